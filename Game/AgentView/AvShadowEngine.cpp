/*
 * Builds flat textured squares in the current map's scene for blob shadows and target rings, and
 * answers shadow queries from that map. A model request goes to one of two shared material
 * holders, which loads its material on first need and has a new dynaset model wrapped around it;
 * the caller then places, colours and releases the wrapper. The map is looked up anew for each
 * request, so without one a model, the range or the sun direction comes back as null, zero or
 * false.
 */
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

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

CAvEngineShadowHost s_engineHost;

// The field order must follow the vertex format, since the vertices are passed on as raw memory.
// The assertion below compares the size alone and would not notice two swapped fields.
struct FlatVertex {
    Vec3 position;
    Vec3 normal;
    float u;
    float v;
};
constexpr uint32_t FLAT_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORD0;
static_assert(GrFvfCalcStride(FLAT_FVF) == sizeof(FlatVertex));
constexpr uint32_t FLAT_MATERIAL_FLAGS = 32776;
// As the map's other file textures: on the device, with the file's mips.
constexpr uint32_t FLAT_TEXTURE_FLAGS = 0;
// The square lies a little above the ground (up is -z, in units of its
// scale) so that the ground does not hide it.
constexpr float FLAT_LIFT = -0.02f;
const uint8_t FLAT_WHITE[4] = {255, 255, 255, 255};
constexpr float BLOB_HALF_SIDE = 0.5f;
constexpr float RING_HALF_SIDE = 1.0f;

uint8_t ColourByte(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

//============================================================================
// The flat model
//============================================================================

CAvEngineFlatModel* CAvEngineFlatModel::Create(CIGrMaterial* material, CIGrScene* scene, float halfSide) {
    CIGrAppDynaset* dynaset = nullptr;
    CIGrModel* model = AvCreateDynasetModel(FLAT_FVF, material, scene, &dynaset);
    if (!model)
        return nullptr;
    const Vec3 up{0.0f, 0.0f, -1.0f};
    const float h = halfSide;
    // The corners run around the square, and the indices split it along the diagonal from 0 to 2.
    // Corners 0 and 2 also hold the smallest and largest x and y, which the SetVertices call below
    // relies on, so the order cannot be changed freely.
    const FlatVertex vertices[4] = {
        {{-h, -h, FLAT_LIFT}, up, 0.0f, 0.0f},
        {{h, -h, FLAT_LIFT}, up, 1.0f, 0.0f},
        {{h, h, FLAT_LIFT}, up, 1.0f, 1.0f},
        {{-h, h, FLAT_LIFT}, up, 0.0f, 1.0f},
    };
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GrAppDynasetSetIndices(dynaset, 6, indices);
    GrAppDynasetSetVertices(dynaset, 4, vertices[0].position, vertices[2].position, vertices);
    GrModelSetColor(model, FLAT_WHITE);
    // Starts hidden, as it has no placement yet.
    GrModelEnable(model, 0);
    return new CAvEngineFlatModel(dynaset, model);
}

void CAvEngineFlatModel::Release() {
    // Ends the wrapper for both interfaces: the graphics objects go first, then the object itself,
    // so no pointer to it may be used afterwards.
    AvReleaseDynasetModel(m_model, m_dynaset);
    delete this;
}

void CAvEngineFlatModel::Enable(bool on) {
    GrModelEnable(m_model, on ? 1 : 0);
}

void CAvEngineFlatModel::SetOpacity(uint8_t alpha) {
    GrModelSetOpacity(m_model, alpha);
}

void CAvEngineFlatModel::SetColor(const float rgba[4]) {
    const uint8_t colour[4] = {ColourByte(rgba[0]), ColourByte(rgba[1]), ColourByte(rgba[2]), ColourByte(rgba[3])};
    GrModelSetColor(m_model, colour);
}

void CAvEngineFlatModel::SetTransform(const Vec3& position, float angle, float scale) {
    // Rotation and scale share the upper left terms, with the position in the last column. A
    // quarter turn at scale 46 gives c = 0 and s = 46, which takes the point (1, 0) to (0, 46).
    const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    Mat34 transform;
    MathMat34Identity(&transform);
    transform.m[0] = c;
    transform.m[1] = -s;
    transform.m[4] = s;
    transform.m[5] = c;
    // The height is scaled too, so the lift grows with the square: 0.02 * 46 = 0.92 units above
    // the ground.
    transform.m[10] = scale;
    transform.m[3] = position.x;
    transform.m[7] = position.y;
    transform.m[11] = position.z;
    GrModelSetWorldTransforms(m_model, 1, &transform);
    // A kept model outlives a map: it goes into the scene of the current one.
    NMap::CMap* map = MapThunkGetMap();
    // Without a map the model keeps the scene it had.
    if (CIGrScene* scene = map ? map->GetScene() : nullptr)
        GrModelSetScene(m_model, scene);
}

//============================================================================
// The flat models' materials
//============================================================================

void CAvFlatMaterial::SetFiles(const wchar* material, const wchar* texture) {
    // Stores just the names. A material already loaded, or a failed attempt, stands until Release.
    const wchar* const textures[1] = {texture};
    m_files.Set(material, textures);
}

bool CAvFlatMaterial::GetFiles(const wchar** material, const wchar** texture) const {
    // On false the outputs are left untouched. On true they point into the stored names, so they
    // hold only until these are set again.
    if (m_files.material.empty() || m_files.textures[0].empty())
        return false;
    *material = m_files.material.c_str();
    *texture = m_files.textures[0].c_str();
    return true;
}

CAvEngineFlatModel* CAvFlatMaterial::CreateModel(float halfSide) {
    const wchar* material = nullptr;
    const wchar* file = nullptr;
    if (!m_material && !m_loadTried && GetFiles(&material, &file)) {
        // Set before loading, so a failed load is not repeated for each model. While the files are
        // unset it stays false, and names set later are still tried.
        m_loadTried = true;
        CIGrTexture* texture = GrTex2dCreateFromFile(file, FLAT_TEXTURE_FLAGS);
        if (texture)
            m_material = GrMaterialLoad(material, 1, &texture, FLAT_MATERIAL_FLAGS, GR_SORT_DEFAULT);
        // The material holds the texture.
        RefCountPtrRelease(texture);
    }
    if (!m_material) {
        if (!m_unsetSaid)
            LogPrintf(LOG_ERROR, "AgentView: no %s is drawn: [%s] sets no material and texture that could be made",
                      m_what, m_section);
        m_unsetSaid = true;
        return nullptr;
    }
    // Checked after loading: without a map there is no model, but the material is kept for the
    // next request.
    NMap::CMap* map = MapThunkGetMap();
    return map ? CAvEngineFlatModel::Create(m_material, map->GetScene(), halfSide) : nullptr;
}

void CAvFlatMaterial::Release() {
    RefCountPtrRelease(m_material);
    // Both flags go back with the material, so a later request may load again and log a failure
    // again.
    m_loadTried = false;
    m_unsetSaid = false;
}

CAvFlatMaterial* AvBlobMaterial() {
    // Constructed on the first call and the same object ever after, so its users share one
    // material.
    static CAvFlatMaterial s_material("blob shadow", "Game.Shadows");
    return &s_material;
}

CAvFlatMaterial* AvRingMaterial() {
    static CAvFlatMaterial s_material("target ring", "Game.TargetRing");
    return &s_material;
}

IAvRingModel* AvEngineCreateRingModel() {
    // The conversion to the interface keeps null as null, so a failed creation reaches the caller
    // as such.
    return AvRingMaterial()->CreateModel(RING_HALF_SIDE);
}

//============================================================================
// The engine host
//============================================================================

IAvShadowModel* CAvEngineShadowHost::CreateBlobModel() {
    return AvBlobMaterial()->CreateModel(BLOB_HALF_SIDE);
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
    // A map may lack the environment module, so both are checked; on false the direction is not
    // written.
    NMap::IEnvContext* environment = map ? map->Module<NMap::IEnvContext>(NMap::MAP_MODULE_ENVIRONMENT) : nullptr;
    if (!environment)
        return false;
    *direction = environment->GetSunDirection();
    return true;
}

CAvEngineShadowHost* AvShadowEngineHost() {
    return &s_engineHost;
}

void AvShadowInstallEngineHost() {
    AvSetShadowHost(&s_engineHost);
}

void AvShadowRemoveEngineHost() {
    // Another host installed in the meantime stays in place; the materials are released in either
    // case.
    if (AvShadowHost() == &s_engineHost)
        AvSetShadowHost(nullptr);
    AvBlobMaterial()->Release();
    AvRingMaterial()->Release();
}

}  // namespace AgentView
