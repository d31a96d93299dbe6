#pragma once
// The effect component of a model: material, texture and constant overrides
// the game puts on the model's materials (passed on to linked children that
// ask for them), the model's effect constant, and the connections of its
// lightning systems and streaks to bones of other models, which it watches
// so that it hears when they go away.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/Model.h"

class CIGrMaterial;
class CIGrTexture;

namespace NModel {

// A submodel whose material an override replaced.
constexpr uint32_t SUBMODEL_FLAG_MATERIAL_OVERRIDDEN = 0x80;
constexpr uint32_t EFFECT_MAX_OVERRIDE_TEXTURES = 16;

struct ModelMaterialOverride {
    uint64_t materialToken;  // 0: every material of the model
    CIGrMaterial* material;  // reference held, or null
    wchar* name;             // owned, or null
    int32_t textureCount;    // -1: the material's own textures
    CIGrTexture** textures;  // owned array of references, null entries allowed
    uint32_t loadParam1;
    uint32_t loadParam2;
    uint32_t passOn;
};

struct ModelEffectConstantEntry {
    uint32_t token;
    float value[4];
};

struct ModelEffectLightningPoint {
    uint64_t token;
    CModel* target;  // null: this model
    int32_t targetBone;
    int32_t defaultBone;
};

struct ModelEffectLightning {
    uint64_t token;
    void* object;
    TFArray<ModelEffectLightningPoint> points;
};

struct ModelEffectStreakAnchor {
    uint64_t token;
    int32_t bone;
};

struct ModelEffectStreak {
    uint64_t token;
    void* object;
    CModel* attachedTo;  // null: this model
    uint32_t slotCount;
    uint32_t unusedSlots;  // slots left over when fewer anchors were given
    TFArray<ModelEffectStreakAnchor> anchors;
};

struct ModelPendingActionPoint {
    CModel* target;
    uint64_t source;
    uint64_t destination;
};

struct ModelPendingActionGroup {
    uint64_t lightningToken;
    TFArray<ModelPendingActionPoint> points;
};

struct ModelPendingAnchors {
    uint64_t streakToken;
    CModel* target;
    TFArray<uint64_t> tokens;
};

class CEffectComponent final : public IModelNotify {
public:
    explicit CEffectComponent(CModel* model);
    ~CEffectComponent();
    CEffectComponent(const CEffectComponent&) = delete;
    CEffectComponent& operator=(const CEffectComponent&) = delete;

    void OnModelLoaded(IModel* model) override;
    void OnModelDestroyed(IModel* model) override;

    void SetTextureOverride(const wchar* name, uint64_t materialToken, int32_t count, CIGrTexture* const* textures,
                            uint32_t loadParam1, uint32_t loadParam2, uint32_t passOn);
    void SetMaterialOverride(CIGrMaterial* material, uint64_t materialToken, uint32_t passOn);
    void ClearOverride(uint64_t materialToken);
    void SetConstant(uint32_t token, const float value[4], bool overriddenOnly, int32_t submodel);
    void SetEffectConstant(uint32_t token, uint32_t second, const float value[4], bool toChildren);
    void LightningSetActionPoints(uint64_t lightningToken, CModel* target, uint32_t count,
                                  const uint64_t* sourcePoints, const uint64_t* destinationPoints);
    void StreakSetAnchors(uint64_t streakToken, CModel* target, uint32_t count, const uint64_t* anchorTokens);
    // Called when the model's graphics model exists.
    void Loaded();
    void ReapplyConstants();
    // Without a child: onto the model's submodels; with one: to that child
    // only (through its own operations).
    void ApplyOverrides(CModel* child);
    void ApplyEffectConstant(CModel* child);
    void ApplyConstant(uint32_t token, const float value[4], int32_t submodel);

    // Effect items of the model file.
    ModelEffectLightning* AddLightning(uint64_t token, void* object);
    ModelEffectStreak* AddStreak(uint64_t token, void* object, uint32_t slotCount);
    const ModelEffectStreak* FindStreak(const void* object) const;
    void RemoveStreak(const void* object);

    CModel* m_owner;
    uint32_t m_flags = 0;  // bit 0: pass the effect constant on to linked children
    float m_effectTime = 0.0f;  // added by AddEffectTime, spent by the next animate pass
    int32_t m_reserved[3] = {-1, -1, -1};
    TFArray<ModelEffectLightning> m_lightning;
    TFArray<ModelEffectStreak> m_streaks;
    TFArray<ModelEffectConstantEntry> m_constants;  // sorted by token
    TFArray<ModelMaterialOverride> m_overrides;     // sorted by material token
    TFArray<ModelPendingActionGroup> m_pendingPoints;
    TFArray<ModelPendingAnchors> m_pendingAnchors;
    uint32_t m_effectToken = MODEL_TECHNIQUE_FILE;
    uint32_t m_effectSecond = 0;
    float m_effectValue[4] = {0, 0, 0, 0};
    TFArray<CModel*> m_watched;

private:
    void StoreOverride(ModelMaterialOverride entry);
    void Watch(CModel* target);
    void ApplyOverrideToSubmodels(const ModelMaterialOverride& entry);
};

}  // namespace NModel
