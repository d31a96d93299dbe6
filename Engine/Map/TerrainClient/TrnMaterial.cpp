// Terrain materials and texture animation.

#include "Engine/Map/TerrainClient/TrnMaterial.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrFrameLeast.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Map/MapTypes.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

void CopyName(TFArray<wchar>* out, const wchar* name) {
    out->SetCount(0);
    if (name)
        out->AddArray(name, StrLen(name) + 1);
}

const Vec3 ROTATION_AXIS{0, 0, -1};

}  // namespace

void TrnTextureAnimation::Init(const TrnAnimation& animation) {
    params = animation;
    velocity = Vec3{animation.scaleSpeed[0], animation.scaleSpeed[1], 0};
    MathQuatFromAxisAngle(&step, ROTATION_AXIS, animation.rotation);
    MathMat34FromQuatScaleTranslation(&matrix, 1.0f, Vec3{0, 0, 0}, Quat{0, 0, 0, 1});
}

void TrnTextureAnimation::Advance(float seconds) {
    Vec3 s, t;
    Quat q;
    MathMat34Decompose(matrix, &s, &t, &q);
    s = Vec3{s.x + velocity.x * seconds, s.y + velocity.y * seconds, s.z + velocity.z * seconds};
    if (s.x > params.xScaleRange[1] || s.x < params.xScaleRange[0])
        velocity.x = -velocity.x;
    if (s.y > params.yScaleRange[1] || s.y < params.yScaleRange[0])
        velocity.y = -velocity.y;
    s.x = std::clamp(s.x, params.xScaleRange[0], params.xScaleRange[1]);
    s.y = std::clamp(s.y, params.yScaleRange[0], params.yScaleRange[1]);
    t.x = std::fmod(t.x + seconds * params.translation[0], 1.0f);
    t.y = std::fmod(t.y + seconds * params.translation[1], 1.0f);
    Quat turned;
    MathQuatMultiply(&turned, q, step);
    MathMat34FromQuatScaleTranslation(&matrix, s, t, turned);
}

CTrnMaterialMgr::~CTrnMaterialMgr() {
    for (Material* material : m_materials)
        MemDelete(material);
}

void CTrnMaterialMgr::Initialise(uint32_t chunksX, uint32_t chunksY) {
    m_dimsX = chunksX;
    m_dimsY = chunksY;
    m_materials.SetCount(chunksX * chunksY);
    for (Material*& material : m_materials)
        material = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, Material)();
}

const CTrnMaterialMgr::Material& CTrnMaterialMgr::At(uint32_t x, uint32_t y) const {
    ASSERTMSG(x < m_dimsX, "coord.x < m_gridDims.x");
    ASSERTMSG(y < m_dimsY, "coord.y < m_gridDims.y");
    return *m_materials[y * m_dimsX + x];
}

void CTrnMaterialMgr::SetLayer(uint32_t x, uint32_t y, uint32_t layer, uint32_t fvf, const wchar* materialFile,
                               uint32_t textureCount, const wchar* const* textureFiles) {
    ASSERTMSG(layer < TRN_LAYERS, "layer < TRN_LAYERS");
    Layer& target = const_cast<Material&>(At(x, y)).layers[layer];
    target.flags = fvf & TRN_LAYER_FLAG_MASK;
    CopyName(&target.materialFile, materialFile);
    target.textures.SetCount(textureCount);
    for (uint32_t i = 0; i < textureCount; ++i)
        CopyName(&target.textures[i], textureFiles[i]);
}

void CTrnMaterialMgr::SetTiling(uint32_t x, uint32_t y, const uint8_t tiling[MAP_TRN_UV_SETS]) {
    std::copy(tiling, tiling + MAP_TRN_UV_SETS, const_cast<Material&>(At(x, y)).tiling);
}

void CTrnMaterialMgr::SetAnimation(uint32_t x, uint32_t y, const TrnAnimation& animation) {
    const_cast<Material&>(At(x, y)).animation = animation;
}

uint32_t CTrnMaterialMgr::GetFvf(uint32_t x, uint32_t y, bool nearDetail) const {
    return At(x, y).layers[nearDetail ? TRN_LAYER_NEAR : TRN_LAYER_FAR].flags;
}

uint8_t CTrnMaterialMgr::GetTiling(uint32_t x, uint32_t y, uint32_t set) const {
    ASSERTMSG(set < MAP_TRN_UV_SETS, "uvSet < MAP_TRN_UV_SETS");
    return At(x, y).tiling[set];
}

const TrnAnimation& CTrnMaterialMgr::GetAnimation(uint32_t x, uint32_t y) const {
    return At(x, y).animation;
}

CIGrMaterial* CTrnMaterialMgr::BuildLayer(const Layer& layer, uint32_t flags) const {
    if (!layer.materialFile.Count())
        return nullptr;
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    TFArray<CIGrTexture*> textures;
    for (const TFArray<wchar>& file : layer.textures) {
        CIGrTexture* texture = gr->GrTex2dCreateFromFile(file.Ptr(), TRN_TEXTURE_FLAGS, TRN_TEXTURE_CATEGORY);
        if (!texture)
            texture = gr->GrBuildColorTexture(TRN_MISSING_TEXTURE_COLOUR, 0, TRN_TEXTURE_CATEGORY);
        textures.Add(texture);
    }
    CIGrMaterial* material =
        GrMaterialLoad(layer.materialFile.Ptr(), textures.Count(), textures.Ptr(), flags, GR_SORT_DEFAULT);
    for (CIGrTexture* texture : textures)
        if (texture)
            gr->HandleRelease(texture);
    return material;
}

void CTrnMaterialMgr::BuildMaterials(uint32_t x, uint32_t y, bool nearDetail, bool animated, CIGrMaterial** material,
                                     CIGrMaterial** fader) const {
    const Material& m = At(x, y);
    const uint32_t flags = nearDetail && animated ? TRN_MATERIAL_FLAGS_ANIMATED : TRN_MATERIAL_FLAGS;
    *material = BuildLayer(m.layers[nearDetail ? TRN_LAYER_NEAR : TRN_LAYER_FAR], flags);
    if (!*material) {
        Gr::IFrameGraphics* gr = GrFrameGraphics();
        CIGrTexture* colour = gr->GrBuildColorTexture(TRN_MISSING_MATERIAL_COLOUR, 0, TRN_TEXTURE_CATEGORY);
        *material = GrMaterialCreateSimple(colour, TRN_SOLID_MATERIAL_FLAGS, GR_SORT_DEFAULT);
        if (colour)
            gr->HandleRelease(colour);
    }
    *fader = BuildLayer(m.layers[TRN_LAYER_FADER], TRN_MATERIAL_FLAGS);
}

}  // namespace NMap
