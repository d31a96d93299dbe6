#include "Engine/Map/Zones/ZoneModelSource.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapTypes.h"

#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t ZONE_MODEL_ARENA = 2;

// Zone models whose last reference went inside their model object's load
// notification: the model object is still walking its observers then.
// Depth of the load notifications under way; frees wait until it is 0.
uint32_t s_notifyDepth = 0;

TFArray<CZoneModelObject*>& Doomed() {
    static TFArray<CZoneModelObject*> s_doomed;
    return s_doomed;
}

bool IsModelCategory(uint32_t type) {
    return type == 0 || type == 1 || type == 3 || type == 4 || type == 6 || type == 11;
}

}  // namespace

CZoneModelObject::CZoneModelObject(NModel::CModel* model) : m_model(model) {
    m_model->RegisterNotifier(this);
}

CZoneModelObject::~CZoneModelObject() {
    m_model->UnregisterNotifier(this);
    m_model->Release();
}

void CZoneModelObject::Release() {
    ASSERTMSG(m_refs > 0, "m_refs > 0");
    if (--m_refs)
        return;
    if (s_notifyDepth) {
        Doomed().Add(this);
        return;
    }
    MemDelete(this);
    ZoneModelObjectCollect();
}

void CZoneModelObject::SetRenderFlags(uint32_t flags) {
    // Kept on the model object; nothing there draws by them yet.
    m_model->m_renderFlags = flags & 0xFF;
}

void CZoneModelObject::SetRenderType(uint32_t type) {
    if (IsModelCategory(type))
        m_model->SetCategory(type);
}

void CZoneModelObject::SetTransform(const Mat34& matrix) {
    Mat34 copy = matrix;
    m_model->SetTransform(&copy);
}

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
    Release();
    --s_notifyDepth;
}

IZoneModel* ZoneModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint32_t kind, CIGrScene* scene) {
    (void)scene;
    ZoneModelObjectCollect();
    if (kind == ZONE_MODEL_KIND_INSTANCED)
        return nullptr;
    NModel::CModel* model = ModelCreate(fileName, loadFlags, 0, nullptr, ZONE_MEM_CATEGORY, ZONE_MODEL_ARENA);
    if (!model)
        return nullptr;
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneModelObject)(model);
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
        CZoneModelObject* model = doomed[doomed.Count() - 1];
        doomed.SetCount(doomed.Count() - 1);
        MemDelete(model);
    }
}

}  // namespace NMap
