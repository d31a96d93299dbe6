// The environment's built-in material files and shared sky textures.

#include "Engine/Map/Environment/EnvMaterials.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Map/Environment/CloudLayers.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/ParticleField.h"

#include <cstring>
#include <utility>

namespace vl_shaders {
// The arrays have no bound here, so each comes with its own count of 32-bit tokens. The two must
// be passed on as a pair.
extern const uint32_t Dx9EnvSkyBox[], Dx9EnvSkyBoxCount, Dx9EnvSkyBoxClear[], Dx9EnvSkyBoxClearCount,
    Dx9EnvSkyCard[], Dx9EnvSkyCardCount, Dx9EnvSkyCardClear[], Dx9EnvSkyCardClearCount, Dx9EnvStars[],
    Dx9EnvStarsCount, Dx9EnvSkyFirst[], Dx9EnvSkyFirstCount, Dx9EnvSkySecond[], Dx9EnvSkySecondCount,
    Dx9EnvSkyFade[], Dx9EnvSkyFadeCount, Dx9EnvSkyMarked[], Dx9EnvSkyMarkedCount, Dx9MatTextured[],
    Dx9MatTexturedCount, Dx9EnvParticle0[], Dx9EnvParticle0Count, Dx9EnvParticle1[], Dx9EnvParticle1Count,
    Dx9EnvParticle2[], Dx9EnvParticle2Count, Dx9EnvParticle3[], Dx9EnvParticle3Count, Dx9EnvParticle[],
    Dx9EnvParticleCount, Dx9EnvParticleFade[], Dx9EnvParticleFadeCount, Dx9EnvCloud[], Dx9EnvCloudCount;
}

namespace NMap::IEnv {

namespace {

using namespace vl_shaders;

// Ids of the device's own values (below DX_CONST_COUNT).
constexpr uint32_t ID_PROJECTION = 0;
// The matrices among these ids take four registers each wherever they are bound below.
constexpr uint32_t ID_VIEW = 1;
constexpr uint32_t ID_VIEW_PROJECTION = 2;
constexpr uint32_t ID_WORLD = 3;
constexpr uint32_t ID_WORLD_VIEW_PROJECTION = 5;
constexpr uint32_t ID_HAZE_FAR_COLOR = 56;

// Has to stay a format of four bytes per texel, since SolidTexture works out its offsets and
// copies with that size.
constexpr uint32_t FORMAT_ARGB_8888 = 2;
constexpr uint32_t TEXTURE_CATEGORY = 107;

// Render states 0..63 as two mask words, then the values of the set bits:
// source and destination blend (19, 20), blending (27). The pass flags
// turn the depth writes off.
constexpr uint32_t RS_BLEND = 1u << 19 | 1u << 20 | 1u << 27;
// The Direct3D 9 values for blending by source alpha: the result is source * a + destination * (1
// - a).
constexpr uint32_t BLEND_SRC_ALPHA = 5;
constexpr uint32_t BLEND_INV_SRC_ALPHA = 6;

// A constant of a shader: its token (a device id below DX_CONST_COUNT or a
// name) at a first register, count registers.
struct Constant {
    uint32_t token;
    uint32_t reg;
    uint32_t count;
};

// Holds the address of the count and not its value; Write reads it when a file is built.
struct Program {
    const uint32_t* tokens;
    const uint32_t* count;
};

// Gives a view and not a copy: the vector must stay alive and keep its size until the view has
// been used. An empty vector gives a count of 0 and a null pointer.
template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// One effect: the vertex shader with its constants, the pixel shader, one
// bilinear sampler per texture (clamped, or wrapping when asked), depth
// writes off, and blending by source alpha when asked.
std::vector<uint8_t> Write(Program vs, const std::vector<Constant>& constants, Program ps, uint32_t textures,
                           bool blend, bool wrap = false) {
    const uint8_t count = static_cast<uint8_t>(textures);
    AmatGr grmt = {count, count, 0, 0, 0, 0, 0, 0x40, 0, {0, 0, 1, 1}};
    constexpr uint32_t ADDRESS_WRAP = 1, ADDRESS_CLAMP = 3;
    const uint32_t address = wrap ? ADDRESS_WRAP : ADDRESS_CLAMP;
    // One mask word, then one value for each set bit in rising order. In Direct3D 9 sampler
    // states, bits 1 and 2 are the U and V addressing, and bits 5, 6 and 7 the magnifying,
    // minifying and mip filters: linear, linear and none.
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, address, address, 2, 2, 0};
    std::vector<DxStateBlock> samplers;
    std::vector<uint32_t> samplerIndex;
    for (uint32_t i = 0; i < textures; ++i) {
        // All samplers share the one state array, so every texture of a material gets the same
        // addressing and filters.
        samplers.push_back({i, ArrayOf(samplerState)});
        samplerIndex.push_back(i);
    }
    // Copied because ArrayOf takes a vector that is not const, while the shader arrays are.
    std::vector<uint32_t> vsTokens(vs.tokens, vs.tokens + *vs.count);
    std::vector<uint32_t> psTokens(ps.tokens, ps.tokens + *ps.count);
    std::vector<uint32_t> registers, names;
    for (const Constant& c : constants) {
        // The first register sits in the low 16 bits and the count in the high 16: a matrix at
        // register 0 packs to 0x00040000, a single constant at register 4 to 0x00010004. The name
        // at the same index belongs to it, so both lists must grow together.
        registers.push_back(c.reg | c.count << 16);
        names.push_back(c.token);
    }
    std::vector<DxShaderCode> shaders = {
        {ArrayOf(vsTokens), ArrayOf(registers), ArrayOf(names), 1},
        {ArrayOf(psTokens), {0, nullptr}, {0, nullptr}, static_cast<uint16_t>(psTokens.size() / 4)}};
    // Both mask words are written even when no state is set. With blending the values follow in
    // bit order 19, 20, 27, so 5, 6 and 1 are the source factor, the destination factor and the
    // switch.
    std::vector<uint32_t> renderStates = {0, 0};
    if (blend)
        renderStates = {RS_BLEND, 0, BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, 1};
    std::vector<uint32_t> texGen;
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 1, 0, ArrayOf(texGen),
                       {0, nullptr}, 0, DX_PASS_NO_DEPTH_WRITE};
    // Every view passed here points into a local vector above, so the file must be written before
    // this function returns. A failure is logged and gives an empty file, which EnvMaterialCreate
    // turns into a null material.
    std::vector<uint8_t> file = AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
    if (file.empty())
        LogPrintf(LOG_ERROR, "Environment: a built-in material file could not be written");
    return file;
}

// The registers must match those the vertex shader reads: 0 to 3 for the matrix, then one each.
// Without haze only the far colour in register 7 is left out; the sky haze constant is bound
// either way.
std::vector<Constant> SkyBoxConstants(bool haze) {
    std::vector<Constant> c = {{ID_WORLD_VIEW_PROJECTION, 0, 4},
                               {ENV_CONST_SKY_HAZE, 4, 1},
                               {ENV_CONST_SKY_SUN_DIR, 5, 1},
                               {ENV_CONST_SKY_SUN_COLOR, 6, 1}};
    if (haze)
        c.push_back({ID_HAZE_FAR_COLOR, 7, 1});
    return c;
}

// Registers 4 and 8 stay unbound without haze, so all the others keep the same place in both
// variants. World, view and projection are bound separately, at 10 to 13, 14 to 17 and 18 to 21.
std::vector<Constant> SkyCardConstants(bool haze) {
    std::vector<Constant> c = {{ENV_CONST_SKY_CARD, 5, 1},      {ENV_CONST_SKY_SUN_DIR, 6, 1},
                               {ENV_CONST_SKY_SUN_COLOR, 7, 1}, {ENV_TIME_OF_DAY_HASH, 9, 1},
                               {ID_WORLD, 10, 4},               {ID_VIEW, 14, 4},
                               {ID_PROJECTION, 18, 4}};
    if (haze) {
        c.push_back({ENV_CONST_SKY_HAZE, 4, 1});
        c.push_back({ID_HAZE_FAR_COLOR, 8, 1});
    }
    return c;
}

// The map kind picks the vertex shader and its constants together, as the clear shaders go with
// the shorter lists. The fades take two textures and the rest one; cards and stars blend, while
// the box does not.
std::vector<uint8_t> WriteSky(EEnvMaterial which, bool clientMap) {
    const Program box = clientMap ? Program{Dx9EnvSkyBox, &Dx9EnvSkyBoxCount}
                                  : Program{Dx9EnvSkyBoxClear, &Dx9EnvSkyBoxClearCount};
    const Program card = clientMap ? Program{Dx9EnvSkyCard, &Dx9EnvSkyCardCount}
                                   : Program{Dx9EnvSkyCardClear, &Dx9EnvSkyCardClearCount};
    const Program first{Dx9EnvSkyFirst, &Dx9EnvSkyFirstCount};
    const Program second{Dx9EnvSkySecond, &Dx9EnvSkySecondCount};
    const Program fade{Dx9EnvSkyFade, &Dx9EnvSkyFadeCount};
    switch (which) {
    case EEnvMaterial::SKY_BOX: return Write(box, SkyBoxConstants(clientMap), first, 1, false);
    case EEnvMaterial::SKY_BOX_FADE: return Write(box, SkyBoxConstants(clientMap), fade, 2, false);
    case EEnvMaterial::SKY_BOX_POST:
        return Write(box, SkyBoxConstants(clientMap), {Dx9EnvSkyMarked, &Dx9EnvSkyMarkedCount}, 1, false);
    case EEnvMaterial::SKY_CARD_DAY: return Write(card, SkyCardConstants(clientMap), first, 1, true);
    case EEnvMaterial::SKY_CARD_NIGHT: return Write(card, SkyCardConstants(clientMap), second, 1, true);
    case EEnvMaterial::SKY_CARD_FADE: return Write(card, SkyCardConstants(clientMap), fade, 2, true);
    // The stars do not depend on clientMap, so both variants hold the same file. Any value without
    // a case of its own ends here too.
    case EEnvMaterial::STARS:
    default:
        return Write({Dx9EnvStars, &Dx9EnvStarsCount}, {{ID_WORLD_VIEW_PROJECTION, 0, 4}, {ENV_CONST_SKY_HAZE, 4, 1}},
                     {Dx9MatTextured, &Dx9MatTexturedCount}, 1, true);
    }
}

// The type indexes the shader table without a check, so callers must keep it below
// ENV_PARTICLE_MATERIAL_TYPES, as the loops in EnvParticleMaterialFile do.
std::vector<uint8_t> WriteParticles(uint32_t row, uint32_t type) {
    static const Program VS[ENV_PARTICLE_MATERIAL_TYPES] = {{Dx9EnvParticle0, &Dx9EnvParticle0Count},
                                                            {Dx9EnvParticle1, &Dx9EnvParticle1Count},
                                                            {Dx9EnvParticle2, &Dx9EnvParticle2Count},
                                                            {Dx9EnvParticle3, &Dx9EnvParticle3Count}};
    std::vector<Constant> c = {{ID_VIEW_PROJECTION, 0, 4}};
    // One register each from 4 on. The view matrix starts at 11, so there is room for seven of
    // them before they would overlap.
    for (uint32_t i = 0; i < PFIELD_FRAME_CONSTANTS; ++i)
        c.push_back({PFIELD_FRAME_CONSTANT_IDS[i], 4 + i, 1});
    c.push_back({ID_VIEW, 11, 4});
    c.push_back({PFIELD_CONST_CUTOUT_COUNT, 15, 1});
    // Three registers for each cutout, starting at 16: row 2 of cutout 1 lands in 16 + 3 + 2 = 21.
    for (uint32_t k = 0; k < PFIELD_MAX_CUTOUTS; ++k)
        for (uint32_t r = 0; r < 3; ++r)
            c.push_back({PFIELD_CUTOUT_ROWS[k][r], 16 + 3 * k + r, 1});
    // Only row 0 uses the fading pixel shader; the vertex shader depends on the type alone.
    const Program ps = row ? Program{Dx9EnvParticle, &Dx9EnvParticleCount}
                           : Program{Dx9EnvParticleFade, &Dx9EnvParticleFadeCount};
    return Write(VS[type], c, ps, 1, true);
}

}  // namespace

// All files of both variants are built on the first call and kept, so the returned reference stays
// valid until the program's statics are destroyed. A file that failed to build stays empty and is
// not tried again.
const std::vector<uint8_t>& EnvMaterialFile(EEnvMaterial which, bool clientMap) {
    static const auto s_files = [] {
        std::vector<std::vector<uint8_t>> files;
        for (uint32_t variant = 0; variant < 2; ++variant)
            for (uint32_t m = 0; m < ENV_MATERIALS; ++m)
                files.push_back(WriteSky(static_cast<EEnvMaterial>(m), variant == 1));
        return files;
    }();
    static const std::vector<uint8_t> s_none;
    const uint32_t m = static_cast<uint32_t>(which);
    // The clear variants come first and those for client maps follow, ENV_MATERIALS further on;
    // this must match the loop order above. A value out of range gives the empty file.
    return m < ENV_MATERIALS ? s_files[(clientMap ? ENV_MATERIALS : 0) + m] : s_none;
}

// The last argument asks for wrapping, which no other material here does. The pixel shader is the
// one the day card uses, and blending is on.
const std::vector<uint8_t>& EnvCloudMaterialFile() {
    static const std::vector<uint8_t> s_file = Write({Dx9EnvCloud, &Dx9EnvCloudCount},
                                                     {{ID_WORLD_VIEW_PROJECTION, 0, 4},
                                                      {CLOUD_CONST_SCROLL, 4, 1},
                                                      {CLOUD_CONST_DENSITY, 5, 1},
                                                      {CLOUD_CONST_FADE, 6, 1},
                                                      {CLOUD_CONST_LIGHT_DIR, 7, 1},
                                                      {CLOUD_CONST_LIGHT_COLOR, 8, 1},
                                                      {ID_HAZE_FAR_COLOR, 9, 1}},
                                                     {Dx9EnvSkyFirst, &Dx9EnvSkyFirstCount}, 1, true, true);
    return s_file;
}

const std::vector<uint8_t>& EnvParticleMaterialFile(uint32_t row, uint32_t type) {
    static const auto s_files = [] {
        std::vector<std::vector<uint8_t>> files;
        for (uint32_t r = 0; r < ENV_PARTICLE_MATERIAL_ROWS; ++r)
            for (uint32_t t = 0; t < ENV_PARTICLE_MATERIAL_TYPES; ++t)
                files.push_back(WriteParticles(r, t));
        return files;
    }();
    static const std::vector<uint8_t> s_none;
    // Both bounds are tested because the table is flat: a type that is too large would otherwise
    // read an entry of the next row.
    if (row >= ENV_PARTICLE_MATERIAL_ROWS || type >= ENV_PARTICLE_MATERIAL_TYPES)
        return s_none;
    return s_files[row * ENV_PARTICLE_MATERIAL_TYPES + type];
}

// Must agree with the texture counts that WriteSky gives to Write, or the material is created with
// a different number of textures than its file has samplers.
uint32_t EnvMaterialTextureCount(EEnvMaterial which) {
    return which == EEnvMaterial::SKY_BOX_FADE || which == EEnvMaterial::SKY_CARD_FADE ? 2 : 1;
}

// Returns null, without logging, for an empty file or when one of the textures is missing, so a
// failed texture load can be passed straight in. The array must hold at least textureCount
// entries.
CIGrMaterial* EnvMaterialCreate(const std::vector<uint8_t>& file, uint32_t textureCount,
                                CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder) {
    if (file.empty())
        return nullptr;
    for (uint32_t i = 0; i < textureCount; ++i)
        if (!textures[i])
            return nullptr;
    return GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), textureCount, textures, flags,
                            sortOrder);
}

namespace {

// The texel callback is a plain function pointer, so a lambda passed here may not capture
// anything. Returns null when the image memory cannot be had.
CIGrTexture* SolidTexture(uint32_t size, uint32_t (*texel)(uint32_t x, uint32_t y)) {
    ImgBits bits = GrImageAlloc(FORMAT_ARGB_8888, Coord2u(size, size), 1);
    if (!bits)
        return nullptr;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const uint32_t value = texel(x, y);
            // Rows follow one another without padding: with a size of 16, texel (1, 2) starts at
            // byte 4 * (2 * 16 + 1) = 132.
            std::memcpy(bits[0] + 4 * (y * size + x), &value, 4);
        }
    // The ownership flag hands the pixels to the texture, which is why they are not freed here.
    // There is a single level and mip mapping is off.
    return GrTextureCreate(bits, FORMAT_ARGB_8888,
                           {Coord2u(size, size), 1, GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_DISABLE_MIP_MAPPING, TEXTURE_CATEGORY});
}

}  // namespace

// The parity of the two square indices picks the colour: texel (0, 0) gives 0 and is magenta, (4,
// 0) gives 1 and is black, (4, 4) gives 2 and is magenta again.
CIGrTexture* EnvCreateInvalidTexture() {
    // Magenta and black squares of 4 x 4 texels.
    return SolidTexture(16, [](uint32_t x, uint32_t y) { return ((x / 4 + y / 4) & 1) ? 0xFF000000u : 0xFFFF00FFu; });
}

// Each texel is 0, so alpha is 0 as well as the colour, and a material that blends by source alpha
// draws nothing with it where its shader passes that alpha through.
CIGrTexture* EnvCreateTransparentTexture() {
    return SolidTexture(4, [](uint32_t, uint32_t) { return 0u; });
}

}  // namespace NMap::IEnv
