#pragma once
// The zone chunk models' source over the model object: each zone model is a
// model made by ModelCreate, placed at the identity. The model object draws
// one placement a model, so its models report no instancing and the chunk
// models make one model a placement. Instanced ground cover is a model
// object that, once loaded, hands its geometry and textures to one graphics
// model drawing every placement of its run (CZoneGroundCoverModel).
//
// What the model object has no operation for is left undone: a material
// override by name, instance lists and ray tests (which report no hit). The
// scene is not handed on; the model object draws in the graphics scene it
// knows.

#include "Engine/Map/Zones/ZoneChunks.h"
#include "Engine/Model/Model.h"

class CIGrModel;
class CIGrMaterial;
class CIGrGeoset;
class CIGrTexture;

namespace NMap {

class CZoneModelObject : public IZoneModel, public NModel::IModelNotify {
public:
    // Takes over the caller's reference; freed by its last Release.
    explicit CZoneModelObject(NModel::CModel* model);
    virtual ~CZoneModelObject();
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
    bool RayTest(const Vec3& start, const Vec3& end, float* distance) override {
        return m_model->RayTest(start, end, 0.0f, distance, nullptr, nullptr);
    }
    NModel::IModel* GetEngineModel() override { return m_model; }

    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel*) override {}

    NModel::CModel* GetModel() const { return m_model; }

protected:
    NModel::CModel* m_model;  // one reference

private:
    IZoneModelNotify* m_notify = nullptr;
    int32_t m_refs = 1;
};

// Instanced ground cover: the model object loads the file; its cluster
// geometry and textures (a yellow box without them) then go to one graphics
// model of kind 5 in the scene, which draws the run's instances.
class CZoneGroundCoverModel final : public CZoneModelObject {
public:
    CZoneGroundCoverModel(NModel::CModel* model, CIGrScene* scene);
    ~CZoneGroundCoverModel() override;

    bool SupportsInstancing() override { return true; }
    void SetRenderFlags(uint32_t flags) override;
    void SetVisible(uint32_t visible) override;
    void SetFade(float, uint32_t) override {}
    void SetInstances(uint32_t count, const Mat34* matrices, const uint32_t* colours) override;
    void SetEffectConstant(uint32_t token, uint32_t index, const Quat& value, uint32_t flags) override;
    bool BuildGroundCover(uint16_t listFlags, const wchar* material, bool detail, bool nearMaterial) override;
    void SetNearMaterial(bool nearMaterial) override;
    void SetShaderKey(uint32_t low, uint32_t high) override;

    CIGrModel* GetGraphicsModel() const { return m_grModel; }
    CIGrMaterial* GetMaterial() const { return m_material; }

private:
    CIGrMaterial* MakeMaterial(bool nearMaterial) const;

    CIGrScene* m_scene;
    CIGrModel* m_grModel = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrGeoset* m_geoset = nullptr;
    CIGrTexture* m_textures[4] = {};
    uint16_t m_listFlags = 0;
    const wchar* m_materialName = nullptr;
    bool m_detail = false;
    uint32_t m_visible = 1;
    uint32_t m_passFlags = 2;
    uint32_t m_shaderKey[2] = {};  // none set while 0
};

// A zone model over a new model object (ground cover for kind 5).
IZoneModel* ZoneModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint32_t kind, CIGrScene* scene);
// Installs ZoneModelObjectCreate unless a source is installed already.
void ZoneInstallModelObjectSource();
// Frees the zone models whose last reference went while a model object was
// telling of its load (otherwise freed on the next create or release).
void ZoneModelObjectCollect();

}  // namespace NMap
