#pragma once
// The props' model source over the model object: each prop model is a model
// made by ModelCreate, and each operation of the props goes to it.

#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Model/Model.h"

namespace NMap {

class CPropModelObject final : public IPropModel, public NModel::IModelNotify {
public:
    // Takes over the caller's reference; freed by its last Release.
    explicit CPropModelObject(NModel::CModel* model);
    ~CPropModelObject();
    CPropModelObject(const CPropModelObject&) = delete;
    CPropModelObject& operator=(const CPropModelObject&) = delete;

    void AddRef() override { ++m_refs; }
    void Release() override;
    void SetVisible(uint32_t visible) override;
    void SetColor(const uint8_t rgba[4]) override;
    void SetConstant(uint32_t token, const float value[4], int32_t submodel) override;
    void SetEffectConstant(uint32_t token, uint32_t index, const float value[4]) override;
    void SetRenderFlags(uint32_t flags) override;
    void SetRenderType(uint32_t type) override { m_model->SetCategory(type); }
    void SetDebugVisual(uint32_t mode) override { m_model->SetDebugVis(mode); }
    void SetLodDistances(float nearDistance, float farDistance) override;
    void PlayAnimation(uint64_t token, uint32_t requestFlags, bool once) override;
    void SetScriptValue(float value) override;
    void SetSortOrder(uint32_t layer) override;
    void SetScene(CIGrScene* scene) override;
    void UpdateLod(const Vec3& viewer, float scale) override;
    void SetLod(uint32_t level) override { m_model->SetLod(level); }
    uint32_t GetLod(bool* forced) override;
    void SetFade(float fade, uint32_t flags) override;
    void SetTransform(const Mat34& matrix) override;
    void SetInstances(uint32_t count, const Mat34* matrices) override;
    void SetLoadNotify(IPropModelNotify* notify) override { m_loadNotify = notify; }
    bool GetBoundingBox(Vec3* min, Vec3* max) override;
    bool IsLoaded() override;
    void LoadNow() override { m_model->LoadNow(); }
    void GetBoundingSphere(Vec3* centre, float* radius) override { m_model->GetBoundingSphere(centre, radius); }
    bool HasAnimation(uint64_t token) override;
    uint32_t CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* faces) override;
    bool RayTest(const Vec3& start, const Vec3& end, float* distance, int32_t* instance) override {
        return m_model->RayTest(start, end, 0.0f, distance, nullptr, instance);
    }
    NModel::IModel* GetEngineModel() override { return m_model; }

    NModel::CModel* GetModel() const { return m_model; }

    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel*) override {}

private:
    NModel::CModel* m_model;  // one reference
    IPropModelNotify* m_loadNotify = nullptr;
    int32_t m_refs = 1;
};

// The model texture slot of blit texture k: the token, index 13 + 8k.
constexpr uint32_t PROP_BLIT_TOKEN = 47726160;
// Blit textures load with no flags, in this memory category.
constexpr uint32_t PROP_BLIT_TEXTURE_CATEGORY = 119;
constexpr uint64_t PropBlitId(uint32_t slot) {
    return uint64_t{13 + 8 * slot} << 32 | PROP_BLIT_TOKEN;
}

// A prop model over a new model object (never null: the model object falls
// back to its cube when the file is missing or broken). Each named blit
// texture is loaded and shown in its slot.
IPropModel* PropModelObjectCreate(const wchar* fileName, uint32_t loadFlags, uint64_t permutation,
                                  uint32_t memCategory, const wchar* const* blitTextures);
// Installs PropModelObjectCreate unless a source is installed already.
void PropInstallModelObjectSource();

}  // namespace NMap
