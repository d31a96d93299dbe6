// The built-in water material files: our pixel shaders (Data/Shaders,
// assembled at build time) for the view above and below the surface, with
// the vertex shader the device generates for five texture coordinates
// (world position, world normal, direction to the eye, vertex colour, clip
// position). The seven frame constants of the water reach registers c0 to
// c6 by their tokens. Samplers: 0 the scene behind the water (clamped), 1
// the wave normal map and 2 the pattern (both wrapped).

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Map/Water/Water.h"

namespace vl_shaders {
extern const uint32_t Dx9WaterSurface[], Dx9WaterSurfaceCount, Dx9WaterUnder[], Dx9WaterUnderCount;
}

namespace NMap::NWater {

namespace {

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

std::vector<uint8_t> WriteWaterMaterial(const uint32_t* tokens, uint32_t count) {
    AmatGr grmt = {3, 3, 0, 0, 0, 0, 0, 0x40, 0, {0, 0, 1, 1}};
    // Address U and V (clamp 3, wrap 1), magnification and minification
    // linear, no mip filter.
    std::vector<uint32_t> clamp = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 2, 2, 0};
    std::vector<uint32_t> wrap = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 1, 1, 2, 2, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(clamp)}, {1, ArrayOf(wrap)}, {2, ArrayOf(wrap)}};
    std::vector<uint32_t> shaderTokens(tokens, tokens + count);
    std::vector<uint32_t> registers, names;
    for (uint32_t i = 0; i < WATER_CONSTANTS; ++i) {
        registers.push_back(i | 1u << 16);
        names.push_back(WATER_CONSTANT_TOKENS[i]);
    }
    std::vector<DxShaderCode> shaders = {{ArrayOf(shaderTokens), ArrayOf(registers), ArrayOf(names), 40}};
    std::vector<uint32_t> renderStates = {0, 0};
    std::vector<uint32_t> samplerIndex = {0, 1, 2};
    std::vector<uint32_t> texGen(WATER_TEXGEN, WATER_TEXGEN + WATER_TEXGEN_WORDS);
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, 0};
    return AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
}

}  // namespace

const std::vector<uint8_t>& WaterMaterialFile(bool surface) {
    static const std::vector<uint8_t> s_surface =
        WriteWaterMaterial(vl_shaders::Dx9WaterSurface, vl_shaders::Dx9WaterSurfaceCount);
    static const std::vector<uint8_t> s_under =
        WriteWaterMaterial(vl_shaders::Dx9WaterUnder, vl_shaders::Dx9WaterUnderCount);
    return surface ? s_surface : s_under;
}

}  // namespace NMap::NWater
