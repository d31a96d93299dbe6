#include "Game/AgentView/AvShadowEngine.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPref.h"
#include "Game/AgentView/AvUtil.h"

namespace AgentView {

namespace {

CAvEngineShadowHost s_engineHost;

using BlobFiles = AvMaterialFiles<1>;
BlobFiles& Blobs() {
    static BlobFiles s_files;
    return s_files;
}

struct BlobVertex {
    Vec3 position;
    Vec3 normal;
    float u;
    float v;
};
constexpr uint32_t BLOB_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0;
static_assert(GrFvfCalcStride(BLOB_FVF) == sizeof(BlobVertex));
constexpr uint32_t BLOB_MATERIAL_FLAGS = 32776;
// As the map's other file textures: on the device, with the file's mips.
constexpr uint32_t BLOB_TEXTURE_FLAGS = 0;
// The square lies a little above the ground (up is -z) so that the ground
// does not hide it; its side is one unit, scaled by the placement.
constexpr float BLOB_LIFT = -0.02f;
const uint8_t BLOB_WHITE[4] = {255, 255, 255, 255};

}  // namespace

void AvSetShadowBlobFiles(const wchar* material, const wchar* texture) {
    const wchar* const textures[1] = {texture};
    Blobs().Set(material, textures);
}

bool AvGetShadowBlobFiles(const wchar** material, const wchar** texture) {
    const BlobFiles& files = Blobs();
    if (files.material.empty() || files.textures[0].empty())
        return false;
    *material = files.material.c_str();
    *texture = files.textures[0].c_str();
    return true;
}

//============================================================================
// The blob model
//============================================================================

CAvEngineShadowModel* CAvEngineShadowModel::Create(CIGrMaterial* material, CIGrScene* scene) {
    CIGrAppDynaset* dynaset = nullptr;
    CIGrModel* model = AvCreateDynasetModel(BLOB_FVF, material, scene, &dynaset);
    if (!model)
        return nullptr;
    const Vec3 up{0.0f, 0.0f, -1.0f};
    const BlobVertex vertices[4] = {
        {{-0.5f, -0.5f, BLOB_LIFT}, up, 0.0f, 0.0f},
        {{0.5f, -0.5f, BLOB_LIFT}, up, 1.0f, 0.0f},
        {{0.5f, 0.5f, BLOB_LIFT}, up, 1.0f, 1.0f},
        {{-0.5f, 0.5f, BLOB_LIFT}, up, 0.0f, 1.0f},
    };
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GrAppDynasetSetIndices(dynaset, 6, indices);
    GrAppDynasetSetVertices(dynaset, 4, vertices[0].position, vertices[2].position, vertices);
    GrModelSetColor(model, BLOB_WHITE);
    GrModelEnable(model, 0);
    return new CAvEngineShadowModel(dynaset, model);
}

void CAvEngineShadowModel::Release() {
    AvReleaseDynasetModel(m_model, m_dynaset);
    delete this;
}

void CAvEngineShadowModel::SetVisible(bool on) {
    GrModelEnable(m_model, on ? 1 : 0);
}

void CAvEngineShadowModel::SetOpacity(uint8_t alpha) {
    GrModelSetOpacity(m_model, alpha);
}

void CAvEngineShadowModel::SetPlacement(const Vec3& position, float scale) {
    Mat34 transform;
    MathMat34Identity(&transform);
    transform.m[0] = transform.m[5] = transform.m[10] = scale;
    transform.m[3] = position.x;
    transform.m[7] = position.y;
    transform.m[11] = position.z;
    GrModelSetWorldTransforms(m_model, 1, &transform);
    // A pooled blob outlives a map: it goes into the scene of the current one.
    NMap::CMap* map = MapThunkGetMap();
    if (CIGrScene* scene = map ? map->GetScene() : nullptr)
        GrModelSetScene(m_model, scene);
}

//============================================================================
// The engine host
//============================================================================

IAvShadowModel* CAvEngineShadowHost::CreateBlobModel() {
    if (!m_material && !m_loadTried) {
        m_loadTried = true;
        const wchar* material = nullptr;
        const wchar* file = nullptr;
        if (AvGetShadowBlobFiles(&material, &file)) {
            CIGrTexture* texture = GrTex2dCreateFromFile(file, BLOB_TEXTURE_FLAGS);
            if (texture)
                m_material = GrMaterialLoad(material, 1, &texture, BLOB_MATERIAL_FLAGS, GR_SORT_DEFAULT);
            // The material holds the texture.
            RefCountPtrRelease(texture);
            if (!m_material)
                LogPrintf(LOG_ERROR,
                          "AgentView: the blob shadow's material could not "
                          "be made: no blob is drawn");
        }
    }
    if (!m_material) {
        if (!m_unsetSaid)
            LogPrintf(LOG_ERROR,
                      "AgentView: characters show no blob shadow: "
                      "[Game.Shadows] sets no blob material");
        m_unsetSaid = true;
        return nullptr;
    }
    NMap::CMap* map = MapThunkGetMap();
    return map ? CAvEngineShadowModel::Create(m_material, map->GetScene()) : nullptr;
}

uint32_t CAvEngineShadowHost::GetShadowPref(uint32_t pref) {
    // The map's preferences are 1 to 7 but for 5, which has none.
    if (pref < MAP_PREF_REFLECTIONS || pref > MAP_PREF_PROP_DETAIL || pref == MAP_PREF_NONE)
        return 0;
    return MapGetPref(pref);
}

float CAvEngineShadowHost::GetShadowRange() {
    NMap::CMap* map = MapThunkGetMap();
    return map ? map->GetShadowValue() : 0.0f;
}

bool CAvEngineShadowHost::GetSunDirection(Vec3* direction) {
    NMap::CMap* map = MapThunkGetMap();
    NMap::IEnvContext* environment = map ? map->Module<NMap::IEnvContext>(NMap::MAP_MODULE_ENVIRONMENT) : nullptr;
    if (!environment)
        return false;
    *direction = environment->GetSunDirection();
    return true;
}

void CAvEngineShadowHost::ReleaseBlobMaterial() {
    RefCountPtrRelease(m_material);
    m_loadTried = false;
    m_unsetSaid = false;
}

CAvEngineShadowHost* AvShadowEngineHost() {
    return &s_engineHost;
}

void AvShadowInstallEngineHost() {
    AvSetShadowHost(&s_engineHost);
}

void AvShadowRemoveEngineHost() {
    if (AvShadowHost() == &s_engineHost)
        AvSetShadowHost(nullptr);
    s_engineHost.ReleaseBlobMaterial();
}

}  // namespace AgentView
