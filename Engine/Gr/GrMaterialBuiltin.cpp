// The built-in material files: one texture drawn by our own pixel shaders
// (Data/Shaders, assembled at build time) with the vertex shader the device
// generates. The files are written once by the packfile writer: a GRMT
// chunk of version 4 and a DX9S chunk of one technique, one pass and the
// default effect. The textured variants share one program and differ in
// their GRMT flags.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/GrImage.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>
#include <vector>

namespace vl_shaders {
extern const uint32_t Dx9MatTextured[], Dx9MatTexturedCount, Dx9MatSimple[], Dx9MatSimpleCount, Dx9MatUi[],
    Dx9MatUiCount;
}

namespace {

constexpr uint32_t FORMAT_ARGB_8888 = 2;

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// A material file of one texture: the GRMT values given, one sampler
// (clamped, bilinear, no mips), the pixel shader, and the generated vertex
// shader with the first texture coordinate and the colour word given (none
// for a shader that reads no colour).
constexpr uint32_t TEXGEN_VERTEX_COLOUR = 25u | 1u << 8;
constexpr uint32_t TEXGEN_MODEL_COLOUR = 16u | 1u << 8;
constexpr uint32_t TEXGEN_NONE = 0xFFFFFFFFu;

std::vector<uint8_t> WriteBuiltin(uint8_t sortOrder, uint32_t grmtFlags, const uint32_t* tokens, uint32_t count,
                                  bool blend, uint32_t colour) {
    AmatGr grmt = {1, 1, 0, sortOrder, 0, 0, 0, grmtFlags, 0, {0, 0, 1, 1}};
    // Sampler states: address U and V clamp, magnification and
    // minification linear, no mip filter.
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 3, 3, 2, 2, 0};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(samplerState)}};
    std::vector<uint32_t> shaderTokens(tokens, tokens + count);
    std::vector<DxShaderCode> shaders = {{ArrayOf(shaderTokens), {0, nullptr}, {0, nullptr}, 1}};
    // Source alpha over the target when blending.
    std::vector<uint32_t> renderStates = {0, 0};
    if (blend)
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 5, 6, 1};
    std::vector<uint32_t> samplerIndex = {0};
    // Set 0 into texcoord 0; the colour, four components, next.
    std::vector<uint32_t> texGen = {0u, colour};
    if (colour == TEXGEN_NONE)
        texGen.pop_back();
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, 0};
    return AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
}

enum EBuiltin { TEXTURED, TEXTURED_1, TEXTURED_2, TEXTURED_4, TEXTURED_4_2, SIMPLE, UI, BUILTINS };

const std::vector<uint8_t>& BuiltinFile(EBuiltin which) {
    // Variant 1 serves quads without a vertex colour (frame art, image
    // lists, overlays): the model's colour and opacity tint the texture.
    // The others modulate it by the vertex colour.
    static const std::vector<uint8_t> s_files[BUILTINS] = {
        WriteBuiltin(8, 0x940, vl_shaders::Dx9MatTextured, vl_shaders::Dx9MatTexturedCount, true, TEXGEN_VERTEX_COLOUR),
        WriteBuiltin(8, 0x940, vl_shaders::Dx9MatTextured, vl_shaders::Dx9MatTexturedCount, true, TEXGEN_MODEL_COLOUR),
        WriteBuiltin(8, 0x942, vl_shaders::Dx9MatTextured, vl_shaders::Dx9MatTexturedCount, true, TEXGEN_VERTEX_COLOUR),
        WriteBuiltin(8, 0x950, vl_shaders::Dx9MatTextured, vl_shaders::Dx9MatTexturedCount, true, TEXGEN_VERTEX_COLOUR),
        WriteBuiltin(8, 0x952, vl_shaders::Dx9MatTextured, vl_shaders::Dx9MatTexturedCount, true, TEXGEN_VERTEX_COLOUR),
        WriteBuiltin(1, 0x40, vl_shaders::Dx9MatSimple, vl_shaders::Dx9MatSimpleCount, false, TEXGEN_VERTEX_COLOUR),
        // Text and UI quads: vertices without a colour, so the texture as it
        // is, over the target by its alpha.
        WriteBuiltin(8, 0x940, vl_shaders::Dx9MatUi, vl_shaders::Dx9MatUiCount, true, TEXGEN_NONE),
    };
    return s_files[which];
}

EBuiltin TexturedVariant(uint32_t variantFlags) {
    if ((variantFlags & 4) && (variantFlags & 2))
        return TEXTURED_4_2;
    if (variantFlags & 4)
        return TEXTURED_4;
    if (variantFlags & 2)
        return TEXTURED_2;
    if (variantFlags & 1)
        return TEXTURED_1;
    return TEXTURED;
}

// The white 4 x 4 texture of a material made without one (one reference
// held here for the process's life).
CIGrTexture* WhiteTexture() {
    static CIGrTexture* s_white = [] {
        ImgBits bits = GrImageAlloc(FORMAT_ARGB_8888, Coord2u(4, 4), 1);
        memset(bits[0], 0xFF, 4 * 4 * 4);
        return GrTextureCreate(bits, FORMAT_ARGB_8888, {Coord2u(4, 4), 1, GR_TEXTURE_TRANSFER_OWNERSHIP});
    }();
    return s_white;
}

CIGrMaterial* FromBuiltin(EBuiltin which, CIGrTexture* texture, uint32_t flags, uint32_t sortOrder) {
    ASSERTMSG(sortOrder < GR_SORTS, "sortOrder < GR_SORTS");
    const std::vector<uint8_t>& file = BuiltinFile(which);
    if (file.empty() || !texture)
        return nullptr;
    return GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), 1, &texture, flags, sortOrder);
}

}  // namespace

CIGrMaterial* GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                       uint32_t sortOrder) {
    return FromBuiltin(TexturedVariant(variantFlags), texture ? texture : WhiteTexture(), flags, sortOrder);
}

CIGrMaterial* GrMaterialCreateUi(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder) {
    return FromBuiltin(UI, texture ? texture : WhiteTexture(), flags, sortOrder);
}

const void* GrMaterialUiFile(uint32_t* bytes) {
    const std::vector<uint8_t>& file = BuiltinFile(UI);
    *bytes = static_cast<uint32_t>(file.size());
    return file.empty() ? nullptr : file.data();
}

CIGrMaterial* GrMaterialCreateSimple(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder) {
    return FromBuiltin(SIMPLE, texture ? texture : WhiteTexture(), flags, sortOrder);
}

void GrCollageAssign(CIGrCollage** holder, uint32_t textureCount, CIGrTexture* const* textures) {
    CIGrCollage* collage = GrCollageGet(textureCount, textures);
    if (*holder)
        (*holder)->Release();
    *holder = collage;
}
