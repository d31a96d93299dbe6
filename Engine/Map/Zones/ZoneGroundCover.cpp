// The ground-cover materials: a table of built-in entries chosen by what the
// material needs (a normal texture, animated geometry, the near material that
// reads the morph region, no alpha), written once from our shaders in
// Data/Shaders with the vertex shader the device generates; or the layer's
// own material file by name.

#include "Engine/Map/Zones/ZoneGroundCover.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrMaterial.h"

namespace vl_shaders {
extern const uint32_t Dx9GroundCover[], Dx9GroundCoverCount, Dx9GroundCoverOpaque[], Dx9GroundCoverOpaqueCount;
}

namespace NMap {

namespace {

constexpr uint32_t ENTRY_NORMAL = 1, ENTRY_ANIMATED = 2, ENTRY_NEAR = 4, ENTRY_NO_ALPHA = 8;

template <typename T>
PackArray<T> ArrayOf(std::vector<T>& v) {
    return {static_cast<uint32_t>(v.size()), v.empty() ? nullptr : v.data()};
}

// One texture (wrapped, bilinear with mips), the pixel shader, the generated
// vertex shader with the first texture coordinate and the vertex colour;
// blended by source alpha unless opaque.
std::vector<uint8_t> WriteEntry(const uint32_t* tokens, uint32_t count, bool blend) {
    AmatGr grmt = {1, 1, 0, 0, 0, 0, 0, 0x40, 0, {0, 0, 1, 1}};
    std::vector<uint32_t> samplerState = {1u << 1 | 1u << 2 | 1u << 5 | 1u << 6 | 1u << 7, 1, 1, 2, 2, 2};
    std::vector<DxStateBlock> samplers = {{0, ArrayOf(samplerState)}};
    std::vector<uint32_t> shaderTokens(tokens, tokens + count);
    std::vector<DxShaderCode> shaders = {{ArrayOf(shaderTokens), {0, nullptr}, {0, nullptr}, 1}};
    std::vector<uint32_t> renderStates = {0, 0};
    if (blend)
        renderStates = {1u << 19 | 1u << 20 | 1u << 27, 0, 5, 6, 1};
    std::vector<uint32_t> samplerIndex = {0};
    std::vector<uint32_t> texGen = {0u, 25u | 1u << 8};
    DxEffect effect = {DX_EFFECT_KEY_DEFAULT, ArrayOf(renderStates), ArrayOf(samplerIndex), 0, 0xFFFFFFFFu,
                       ArrayOf(texGen), {0, nullptr}, 0, 0};
    std::vector<uint8_t> file = AmatWriteOneEffect(grmt, ArrayOf(samplers), ArrayOf(shaders), effect);
    if (file.empty())
        LogPrintf(LOG_ERROR, "Ground cover: a built-in material file could not be written");
    return file;
}

}  // namespace

const std::vector<uint8_t>& ZoneGroundCoverMaterialFile(uint32_t entry) {
    static const auto s_files = [] {
        const std::vector<uint8_t> blended =
            WriteEntry(vl_shaders::Dx9GroundCover, vl_shaders::Dx9GroundCoverCount, true);
        const std::vector<uint8_t> opaque =
            WriteEntry(vl_shaders::Dx9GroundCoverOpaque, vl_shaders::Dx9GroundCoverOpaqueCount, false);
        // Normal-mapped ground cover has no shader of its own: those entries
        // stay empty. Animated and near entries draw as the plain ones.
        std::vector<std::vector<uint8_t>> files(ZONE_GROUND_COVER_ENTRIES);
        for (uint32_t i = 0; i < ZONE_GROUND_COVER_ENTRIES; ++i)
            if (!(i & ENTRY_NORMAL))
                files[i] = (i & ENTRY_NO_ALPHA) ? opaque : blended;
        return files;
    }();
    static const std::vector<uint8_t> s_none;
    return entry < ZONE_GROUND_COVER_ENTRIES ? s_files[entry] : s_none;
}

uint32_t ZoneGroundCoverEntry(bool normal, bool animated, bool nearMaterial, bool noAlpha) {
    const uint32_t entry = (normal ? ENTRY_NORMAL : 0) | (animated ? ENTRY_ANIMATED : 0) |
                           (nearMaterial ? ENTRY_NEAR : 0) | (noAlpha ? ENTRY_NO_ALPHA : 0);
    if (!ZoneGroundCoverMaterialFile(entry).empty())
        return entry;
    LogPrintf(LOG_ERROR, "Ground cover: bad material usage %s%s%s%s", normal ? "Normal " : "",
              animated ? "Animation " : "", nearMaterial ? "Interaction " : "", noAlpha ? "NoAlpha " : "");
    return 0;
}

uint32_t ZoneGroundCoverMaterialFlags(uint32_t flags, uint16_t listFlags) {
    return flags | 0x8000u | ((listFlags & 0x40) ? 0x20000000u : 0u);
}

CIGrMaterial* ZoneGroundCoverMaterial(const ZoneGroundCoverMaterialParams& params) {
    CIGrTexture* const* textures = params.textures;
    if (!textures || !textures[ZONE_TEXTURE_DIFFUSE]) {
        LogPrintf(LOG_ERROR, "Ground cover: a model without a diffuse texture is not drawn");
        return nullptr;
    }
    const bool normal = (params.listFlags & 0x04) && textures[ZONE_TEXTURE_NORMAL];
    const uint32_t flags = ZoneGroundCoverMaterialFlags(params.flags, params.listFlags);
    uint32_t count = 0;
    while (count < ZONE_GROUND_COVER_TEXTURES && textures[count])
        ++count;
    if (params.material && params.material[0])
        return GrMaterialLoad(params.material, count, textures, flags, 0);
    const uint32_t entry =
        ZoneGroundCoverEntry(normal, params.animated, params.nearMaterial, (params.listFlags & 0x10) != 0);
    const std::vector<uint8_t>& file = ZoneGroundCoverMaterialFile(entry);
    if (file.empty())
        return nullptr;
    // The built-in entries read the diffuse texture only.
    return GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), 1, textures, flags, 0);
}

}  // namespace NMap
