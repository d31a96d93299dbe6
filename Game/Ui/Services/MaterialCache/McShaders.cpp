// The 40 built-in UI shaders. Each row is a material file of its own: a
// GRMT chunk and a DX9S chunk of one technique ("medium_base") with one
// pass, whose pixel shader is one of our UI programs (Data/Shaders/Ui*.asm,
// assembled at build time; one texture is the device's built-in textured
// program) sampling the row's textures from texture sets 0 upwards, the
// content colour following them. The content item's parameter vector
// reaches c0. Rows of one texture count share their program, except the
// state shader (2), the wipe shaders (9, and 10 for the screen-edge bands),
// the dimming shader (13), the fills (20 flat, 21 in the world, 39 for
// the loading bar, the downed bar and the task circle) and the meters'
// wipes (27, and 31 for their edges and the buttons' glows).

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McShaders.h"
#include "Game/Ui/Services/MaterialCache/McWipe.h"

#include <vector>

namespace vl_shaders {
extern const uint32_t Dx9MatTextured[], Dx9MatTexturedCount, UiTex2[], UiTex2Count, UiTex3[], UiTex3Count, UiTex4[], UiTex4Count,
    UiState[], UiStateCount, UiWipe[], UiWipeCount, UiFill[], UiFillCount, UiDim[], UiDimCount, UiMeter[],
    UiMeterCount;
}

namespace {

constexpr uint32_t UI_VERTEX_FLAGS_UNPACKED = 0x2;

struct ShaderRow {
    uint8_t textureCount;
    bool keepsMips;
};

constexpr ShaderRow SHADER_ROWS[MATERIAL_SHADERS] = {
    {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false},  // 0-7
    {1, false}, {2, false}, {2, false}, {1, false}, {1, false}, {1, false}, {4, false}, {4, false},  // 8-15
    {2, false}, {2, false}, {1, false}, {2, false}, {2, false}, {2, false}, {1, false}, {3, false},  // 16-23
    {2, false}, {2, false}, {2, false}, {3, false}, {3, false}, {2, false}, {3, false}, {3, false},  // 24-31
    {3, false}, {3, true},  {3, true},  {1, false}, {2, false}, {1, false}, {1, false}, {2, false},  // 32-39
};

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// The program of a shader row, and whether it reads the content's param
// vector (c0).
void ProgramOf(uint32_t shader, const uint32_t** tokens, uint32_t* count, bool* readsParam) {
    *readsParam = true;
    if (shader == UI_SHADER_STATE) {
        *tokens = vl_shaders::UiState, *count = vl_shaders::UiStateCount;
        return;
    }
    if (shader == UI_SHADER_WIPE || shader == UI_SHADER_WIPE_BANDS) {
        *tokens = vl_shaders::UiWipe, *count = vl_shaders::UiWipeCount;
        return;
    }
    if (shader == UI_SHADER_METER || shader == UI_SHADER_METER_EDGE) {
        *tokens = vl_shaders::UiMeter, *count = vl_shaders::UiMeterCount;
        return;
    }
    if (shader == UI_SHADER_DIMMED) {
        *tokens = vl_shaders::UiDim, *count = vl_shaders::UiDimCount;
        return;
    }
    if (shader == UI_SHADER_BAR_FILL || shader == UI_SHADER_BAR_FILL_WORLD || shader == UI_SHADER_FILL) {
        *tokens = vl_shaders::UiFill, *count = vl_shaders::UiFillCount;
        return;
    }
    switch (SHADER_ROWS[shader].textureCount) {
    case 1:
        *tokens = vl_shaders::Dx9MatTextured, *count = vl_shaders::Dx9MatTexturedCount;
        *readsParam = false;
        break;
    case 2:
        *tokens = vl_shaders::UiTex2, *count = vl_shaders::UiTex2Count;
        *readsParam = false;
        break;
    case 3:
        *tokens = vl_shaders::UiTex3, *count = vl_shaders::UiTex3Count;
        *readsParam = false;
        break;
    default:
        *tokens = vl_shaders::UiTex4, *count = vl_shaders::UiTex4Count;
        break;
    }
}

std::vector<uint8_t> WriteShaderFile(uint32_t shader) {
    const ShaderRow& row = SHADER_ROWS[shader];
    const uint8_t textures = row.textureCount;
    AmatGr grmt = {textures, textures, 0, UI_MATERIAL_SORT_ORDER, 0, 0, 0, 0x940, 0, {0, 0, 1, 1}};
    // Per sampler: address U and V clamped, magnification and minification
    // linear, and a linear mip filter for the rows that keep mip maps.
    std::vector<std::vector<uint32_t>> samplerStates;
    std::vector<DxStateBlock> samplers;
    std::vector<uint32_t> samplerIndex;
    std::vector<uint32_t> texGen;
    samplerStates.reserve(textures);
    for (uint32_t i = 0; i < textures; ++i) {
        samplerStates.push_back({1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 2, 2, row.keepsMips ? 2u : 0u});
        samplers.push_back({i, ArrayOf(samplerStates.back())});
        samplerIndex.push_back(i);
        texGen.push_back(i);
    }
    // The content colour, four components, after the texture sets: the
    // model's colour (the object colour), which the frame sets from the
    // content item; UI quads carry no vertex colour.
    texGen.push_back(16u | 1u << 8);
    const uint32_t* tokens;
    uint32_t count;
    bool readsParam;
    ProgramOf(shader, &tokens, &count, &readsParam);
    std::vector<uint32_t> shaderTokens(tokens, tokens + count);
    // Only a program that reads the param asks for it: a quad without one
    // (an image's) would be told at every draw that it is not set.
    std::vector<uint32_t> registers, names;
    if (readsParam) {
        registers.push_back(0u | 1u << 16);
        names.push_back(FRAME_CONTENT_PARAM_CONSTANT);
    }
    std::vector<DxShaderCode> shaders = {{ArrayOf(shaderTokens), ArrayOf(registers), ArrayOf(names), 16}};
    // Source alpha over the target.
    std::vector<uint32_t> renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 5, 6, 1};
    // Vertex flag 0x2: the sets go to consecutive outputs, unpacked, where
    // the programs read them (set i in texcoord i, the colour after them).
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, UI_VERTEX_FLAGS_UNPACKED, 0};
    DxEffect* effects[1] = {&effect};
    DxPass pass = {{1, effects}};
    DxTechnique technique = {"medium_base", {1, &pass}, 0x300, 0x300};
    const DxShaderFileData root = {ArrayOf(samplers), ArrayOf(shaders), {1, &technique}};
    return AmatWriteFile(grmt, root);
}

}  // namespace

const std::vector<uint8_t>& UiShaderFile(uint32_t shader) {
    static const std::vector<std::vector<uint8_t>> s_files = [] {
        std::vector<std::vector<uint8_t>> files(MATERIAL_SHADERS);
        for (uint32_t i = 0; i < MATERIAL_SHADERS; ++i)
            files[i] = WriteShaderFile(i);
        return files;
    }();
    return s_files[shader];
}

uint32_t UiShaderTextureCount(uint32_t shader) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    return shader < MATERIAL_SHADERS ? SHADER_ROWS[shader].textureCount : 0;
}

bool UiShaderKeepsMips(uint32_t shader) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    return shader < MATERIAL_SHADERS && SHADER_ROWS[shader].keepsMips;
}
