/*
 * Adapts engine model objects to the zone chunks' model interface. ZoneModelObjectCreate picks
 * either the plain wrapper, which passes settings on to the model object, or the ground-cover one,
 * which keeps the model object hidden and draws through a graphics model that BuildGroundCover
 * makes from its data. The model object reports its load to the wrapper, which passes the news to
 * its observer. A last release during such a report puts the wrapper on a shared list, and
 * ZoneModelObjectCollect empties that list once no report is running.
 */
#include "Engine/Map/Zones/ZoneModelSource.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/Zones/ZoneGroundCover.h"

#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t ZONE_MODEL_ARENA = 2;

// Zone models whose last reference went inside their model object's load
// notification: the model object is still walking its observers then.
// Depth of the load notifications under way; frees wait until it is 0.
uint32_t s_notifyDepth = 0;

// Entries here have a reference count of 0 already and wait only for their delete.
TFArray<CZoneModelObject*>& Doomed() {
    static TFArray<CZoneModelObject*> s_doomed;
    return s_doomed;
}

// SetRenderType drops numbers outside this set, so the model keeps the category it had.
bool IsModelCategory(uint32_t type) {
    return type == 0 || type == 1 || type == 3 || type == 4 || type == 6 || type == 11;
}

}  // namespace

CZoneModelObject::CZoneModelObject(NModel::CModel* model) : m_model(model) {
    m_model->RegisterNotifier(this);
}

// Unregistering comes first: the reference released here need not be the last, and a model that
// lives on must not notify a destroyed observer.
CZoneModelObject::~CZoneModelObject() {
    m_model->UnregisterNotifier(this);
    m_model->Release();
}

void CZoneModelObject::Release() {
    ASSERTMSG(m_refs > 0, "m_refs > 0");
    if (--m_refs)
        return;
    // The depth is shared by all zone models, so the last release of any of them during any load
    // report is queued, not just that of the model reporting.
    if (s_notifyDepth) {
        Doomed().Add(this);
        return;
    }
    MemDelete(this);
    // The object is gone by now, so only a free function may be called here and no member touched.
    ZoneModelObjectCollect();
}

void CZoneModelObject::SetRenderFlags(uint32_t flags) {
    // The passes its graphics models are drawn in.
    m_model->SetPassFlags(flags & 0xFF);
}

void CZoneModelObject::SetRenderType(uint32_t type) {
    if (IsModelCategory(type))
        m_model->SetCategory(type);
}

void CZoneModelObject::SetTransform(const Mat34& matrix) {
    Mat34 copy = matrix;
    m_model->SetTransform(&copy);
}

// The bytes go over in memory order: on a little-endian machine 0x80402010 becomes 0x10, 0x20,
// 0x40, 0x80.
void CZoneModelObject::SetColor(uint32_t rgba) {
    uint8_t bytes[4];
    memcpy(bytes, &rgba, sizeof(bytes));
    m_model->SetColor(bytes, false);
}

uint32_t CZoneModelObject::GetLod(bool* forced) {
    if (forced)
        *forced = (m_model->m_flags & NModel::MODEL_FLAG_NO_LOD) != 0;
    return m_model->GetLodLevel(nullptr);
}

void CZoneModelObject::SetEffectConstant(uint32_t token, uint32_t index, const Quat& value, uint32_t flags) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    m_model->SetEffectConstant(token, index, v, flags != 0);
}

void CZoneModelObject::OnModelLoaded(NModel::IModel*) {
    IZoneModelNotify* notify = m_notify;
    if (!notify)
        return;
    // Whatever the observer releases, this object lives until the model
    // object is done with its observers.
    ++m_refs;
    ++s_notifyDepth;
    notify->OnModelLoaded(this);
    // Must run while the depth is still raised. If the observer dropped the last outside
    // reference, the count has gone 1, 2, 1 and reaches 0 here, and the raised depth queues the
    // object instead of deleting it under the model's walk.
    Release();
    // Nothing is collected at this point, because the model object has yet to finish with its
    // observers.
    --s_notifyDepth;
}

IZoneModel* ZoneModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint32_t kind, CIGrScene* scene) {
    ZoneModelObjectCollect();
    NModel::CModel* model = ModelCreate(fileName, loadFlags, 0, nullptr, ZONE_MEM_CATEGORY, ZONE_MODEL_ARENA);
    if (!model)
        return nullptr;
    if (kind == ZONE_MODEL_KIND_INSTANCED) {
        // The model object itself stays out of sight; its graphics model draws.
        model->SetVisible(false);
        return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneGroundCoverModel)(model, scene);
    }
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneModelObject)(model);
}

//============================================================================
// Instanced ground cover
//============================================================================

CZoneGroundCoverModel::CZoneGroundCoverModel(NModel::CModel* model, CIGrScene* scene)
    : CZoneModelObject(model), m_scene(scene) {
    if (m_scene)
        m_scene->AddRef();
}

// The graphics model leaves the scene and is released before the material, geometry and textures
// it was built from. The base destructor runs afterwards and lets go of the model object.
CZoneGroundCoverModel::~CZoneGroundCoverModel() {
    if (m_grModel) {
        GrModelSetScene(m_grModel, nullptr);
        m_grModel->Release();
    }
    RefCountPtrRelease(m_material);
    RefCountPtrRelease(m_geoset);
    for (CIGrTexture*& t : m_textures)
        RefCountPtrRelease(t);
    if (m_scene)
        m_scene->Release();
}

// The value is stored as well as applied, so flags set before the build reach the graphics model
// when it is made. Unlike the base version, this one does not cut them to one byte.
void CZoneGroundCoverModel::SetRenderFlags(uint32_t flags) {
    m_passFlags = flags;
    if (m_grModel)
        GrModelSetPassFlags(m_grModel, flags);
}

// Acts on the graphics model alone; showing the model object too would draw its own copy beside
// the instances.
void CZoneGroundCoverModel::SetVisible(uint32_t visible) {
    m_visible = visible;
    if (m_grModel)
        GrModelEnable(m_grModel, visible);
}

// Instances are not remembered: a call before a successful BuildGroundCover has no effect, so the
// run must be handed over after it.
void CZoneGroundCoverModel::SetInstances(uint32_t count, const Mat34* matrices, const uint32_t* colours) {
    if (m_grModel)
        GrModelSetInstances(m_grModel, count, matrices, colours);
}

void CZoneGroundCoverModel::SetEffectConstant(uint32_t token, uint32_t, const Quat& value, uint32_t) {
    if (!m_grModel)
        return;
    const float v[4] = {value.x, value.y, value.z, value.w};
    GrModelSetConstant(m_grModel, token, v);
}

// Works from what BuildGroundCover stored, so that SetNearMaterial can ask for the other variant
// later. With no material name and no list flags, near gives entry 2 | 4 = 6, and detail gives the
// flags 0x100000 | 0x8000 = 0x108000.
CIGrMaterial* CZoneGroundCoverModel::MakeMaterial(bool nearMaterial) const {
    // All instanced ground cover bends: its geometry counts as animated.
    const ZoneGroundCoverMaterialParams params{m_textures, m_listFlags, true, nearMaterial,
                                               m_detail ? ZONE_GROUND_COVER_DETAIL_FLAG : 0u, m_materialName};
    return ZoneGroundCoverMaterial(params);
}

// Once a graphics model exists, further calls return true and ignore their arguments, even if
// these have changed.
bool CZoneGroundCoverModel::BuildGroundCover(uint16_t listFlags, const wchar* material, bool detail,
                                             bool nearMaterial) {
    if (m_grModel)
        return true;
    m_listFlags = listFlags;
    // Only the pointer is kept, and SetNearMaterial reads it again later, so the string must stay
    // valid as long as that can be called.
    m_materialName = material;
    m_detail = detail;
    // Goes in as the size of the array and is read afterwards as the number of slots to take; the
    // slots beyond it are stored as null.
    uint32_t textureCount = ZONE_GROUND_COVER_TEXTURES;
    CIGrGeoset* geoset = nullptr;
    CIGrTexture* textures[ZONE_GROUND_COVER_TEXTURES] = {};
    // The cluster data comes referenced for the caller.
    if (!m_model->GetClusterData(&geoset, textures, &textureCount, nullptr, nullptr, 0) || !geoset) {
        // A stand-in the designers can see.
        const uint8_t yellow[4] = {255, 255, 0, 255};
        geoset = GrBuildBoxGeoset({0, 0, -30}, {30, 30, 0});
        textures[ZONE_TEXTURE_DIFFUSE] = GrBuildColorTextureDefault(yellow);
        textureCount = 1;
    }
    // From here on the references belong to the object, so its destructor releases them even if a
    // later step fails.
    m_geoset = geoset;
    for (uint32_t i = 0; i < ZONE_GROUND_COVER_TEXTURES; ++i)
        m_textures[i] = i < textureCount ? textures[i] : nullptr;
    if (!m_geoset)
        return false;
    m_material = MakeMaterial(nearMaterial);
    if (!m_material)
        return false;
    // GrModelCreate takes an array of base-class pointers, so this local serves as an array of
    // one; the address of m_geoset itself would have the wrong type.
    CIGrIdObject* geometry = m_geoset;
    m_grModel = GrModelCreate(1, &geometry, &m_material, 0, nullptr, nullptr);
    if (!m_grModel)
        return false;
    GrModelSetKind(m_grModel, ZONE_GROUND_COVER_KIND);
    GrModelResetTransform(m_grModel, 0);
    GrModelSetPassFlags(m_grModel, m_passFlags);
    GrModelEnable(m_grModel, m_visible);
    // A low word of 0 means no key, whatever the high word holds.
    if (m_shaderKey[0])
        GrModelSetShaderKey(m_grModel, m_shaderKey[0], m_shaderKey[1]);
    // The model joins the scene last, with its kind, passes, visibility and key already set.
    if (m_scene)
        GrModelSetScene(m_grModel, m_scene);
    return true;
}

void CZoneGroundCoverModel::SetShaderKey(uint32_t low, uint32_t high) {
    m_shaderKey[0] = low;
    m_shaderKey[1] = high;
    if (m_grModel)
        GrModelSetShaderKey(m_grModel, low, high);
}

// Before the build this does nothing and the choice is not stored; BuildGroundCover takes its own.
void CZoneGroundCoverModel::SetNearMaterial(bool nearMaterial) {
    if (!m_grModel)
        return;
    // The new material is made before the old one is let go, so a failure leaves the present one
    // in use.
    CIGrMaterial* material = MakeMaterial(nearMaterial);
    if (!material)
        return;
    GrModelSetMaterial(m_grModel, material);
    RefCountPtrRelease(m_material);
    m_material = material;
}

void ZoneInstallModelObjectSource() {
    if (!ZoneGetModelSource())
        ZoneSetModelSource(ZoneModelObjectCreate);
}

void ZoneModelObjectCollect() {
    if (s_notifyDepth)
        return;
    TFArray<CZoneModelObject*>& doomed = Doomed();
    while (doomed.Count()) {
        // The entry leaves the list before its delete, so the list never holds a freed pointer
        // while a destructor runs.
        CZoneModelObject* model = doomed[doomed.Count() - 1];
        doomed.SetCount(doomed.Count() - 1);
        MemDelete(model);
    }
}

}  // namespace NMap
