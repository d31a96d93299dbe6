#pragma once
// The zone chunk models' source over the model object: each zone model is a
// model made by ModelCreate, placed at the identity. The model object draws
// one placement a model, so the source makes no instanced models (their
// runs stay empty) and its models report no instancing; the chunk models
// then make one model a placement.
//
// What the model object has no operation for is left undone: a material
// override by name, instance lists and ray tests (which report no hit). The
// scene is not handed on; the model object draws in the graphics scene it
// knows.

#include "Engine/Map/Zones/ZoneChunks.h"
#include "Engine/Model/Model.h"

namespace NMap {

class CZoneModelObject final : public IZoneModel, public NModel::IModelNotify {
public:
    // Takes over the caller's reference; freed by its last Release.
    explicit CZoneModelObject(NModel::CModel* model);
    ~CZoneModelObject();
    CZoneModelObject(const CZoneModelObject&) = delete;
    CZoneModelObject& operator=(const CZoneModelObject&) = delete;

    void AddRef() override { ++m_refs; }
    void Release() override;
    void SetNotify(IZoneModelNotify* notify) override { m_notify = notify; }
    bool IsLoaded() override { return m_model->IsReady(); }
    bool SupportsInstancing() override { return false; }
    void SetRenderFlags(uint32_t flags) override;
    void SetRenderType(uint32_t type) override;
    void SetDebugVisual(uint32_t mode) override { m_model->SetDebugVis(mode); }
    void SetVisible(uint32_t visible) override { m_model->SetVisible(visible != 0); }
    void SetFade(float fade, uint32_t flags) override { m_model->SetFade(fade, flags); }
    void SetMaterialOverride(const wchar*) override {}
    void SetInstances(uint32_t, const Mat34*, const uint32_t*) override {}
    void SetTransform(const Mat34& matrix) override;
    void SetColor(uint32_t rgba) override;
    void UpdateLod(const Vec3& viewer, float scale) override { m_model->UpdateLod(viewer, scale); }
    void SetLod(uint32_t lod) override { m_model->SetLod(lod); }
    uint32_t GetLod(bool* forced) override;
    void SetEffectConstant(uint32_t token, uint32_t index, const Quat& value, uint32_t flags) override;
    bool RayTest(const Vec3&, const Vec3&, float*) override { return false; }

    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel*) override {}

    NModel::CModel* GetModel() const { return m_model; }

private:
    NModel::CModel* m_model;  // one reference
    IZoneModelNotify* m_notify = nullptr;
    int32_t m_refs = 1;
};

// A zone model over a new model object; null for instanced models.
IZoneModel* ZoneModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint32_t kind, CIGrScene* scene);
// Installs ZoneModelObjectCreate unless a source is installed already.
void ZoneInstallModelObjectSource();
// Frees the zone models whose last reference went while a model object was
// telling of its load (otherwise freed on the next create or release).
void ZoneModelObjectCollect();

}  // namespace NMap
