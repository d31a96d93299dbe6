#pragma once
// The model effect: an animated model played as an effect (Model), a bolt
// between two models (Flux) or a trail over anchors (Streak). It places its
// model in the map's scene, attaches it to its target, follows a bone of a
// sourced model, hides it far from the camera and ends with its animation
// or its lifetime; with UseRenderTarget it shows a picture of its target.

#include "Engine/Model/Model.h"
#include "Game/Content/ContentPool.h"
#include "Game/Effect/EfEffect.h"

namespace EffectClient {

constexpr uint32_t EFFECT_DEF_CREATE_DETACHED = 0x1;
constexpr uint32_t EFFECT_DEF_REPORT_MAP_WIDE = 0x2;
constexpr uint32_t EFFECT_DEF_ENABLE_DEBUG_VIS = 0x4;
constexpr uint32_t EFFECT_DEF_USE_RENDER_TARGET = 0x8;

// Model flags of the model effect.
constexpr uint32_t EFFECT_MODEL_KEEP_ORIENTATION = 0x1;
constexpr uint32_t EFFECT_MODEL_ATTACH_OPTION = 0x2;
constexpr uint32_t EFFECT_MODEL_PREPARED = 0x4;
constexpr uint32_t EFFECT_MODEL_PLACED = 0x8;
constexpr uint32_t EFFECT_MODEL_RENDER_TARGET_DONE = 0x10;

constexpr uint64_t EFFECT_MODEL_OWN_ATTACH_TOKEN = 0x0000002B061A4C4Full;
constexpr uint64_t EFFECT_MODEL_SCALE_CONSTANT = 0x0015811CE45A4C2Dull;
constexpr uint64_t EFFECT_MODEL_SCALE_BONE = 0x0000047051441D32ull;
constexpr uint64_t EFFECT_MODEL_SOUND_STATE = 0x02D0349D1C5A39E3ull;
constexpr uint64_t EFFECT_MODEL_TEXTURE_TOKEN = 0x000000000002CC22ull;
constexpr uint64_t EFFECT_MODEL_RT_OPTION_FLAG = 0x0038E9605A1198C5ull;
constexpr uint64_t EFFECT_MODEL_RT_HIDE_TARGET_FLAG = 0x0050F2A1489418C5ull;
constexpr uint64_t EFFECT_MODEL_RT_EXTENT_WIDTH = 0x000008A113733028ull;
constexpr uint64_t EFFECT_MODEL_RT_EXTENT_HEIGHT = 0x0002883A4A833028ull;
constexpr uint32_t EFFECT_MODEL_VARIANT_TOKEN = 0x6D657866;
// Shown within this distance of the camera, compared squared.
constexpr float EFFECT_MODEL_VISIBLE_DISTANCE = 833.33f;
constexpr float EFFECT_MODEL_VISIBLE_DISTANCE_SQ = 694444.4375f;
constexpr float EFFECT_MODEL_SCALE_MIN = 0.001f;
constexpr float EFFECT_MODEL_SCALE_MAX = 100.0f;
// The request flag a non-zero animation option sets.
constexpr uint32_t EFFECT_MODEL_REQUEST_ANIM_OPTION = 0x4;

// The model file and sequence of a Flux, Model or Streak definition; an
// empty name for any other.
Content::NameKey EffectModelFile(const Content::CEffectDef* definition, uint64_t* sequence);

class CEffectModel final : public CEffect, public NModel::IModelNotify {
public:
    // Null (nothing made) without a map to put the model in.
    static CEffectModel* Create(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                                bool animOption);
    ~CEffectModel() override;

    // IEffect
    void SetHost(IEffectHost* host, NModel::IModel* target, NModel::IModel* sourced, uint64_t boneToken,
                 bool option1, bool option2) override;
    void SetTransform(const Mat34& transform) override;
    void SetSourceAgent(Agent::IAgent* agent) override { m_sourceAgent.Set(agent); }
    void SetVariant(uint32_t value) override;
    void SetDebugVisible(bool value) override;
    void Retarget(NModel::IModel* target) override;

    // NModel::IModelNotify: the sourced model goes away.
    void OnModelLoaded(NModel::IModel*) override {}
    void OnModelDestroyed(NModel::IModel* notifier) override;

    NModel::IModel* GetModel() const { return m_model; }
    NModel::IModel* GetTarget() const { return m_target; }
    uint32_t GetModelFlags() const { return m_modelFlags; }
    uint32_t GetDuration() const { return m_duration; }
    uint32_t GetElapsed() const { return m_elapsed; }
    float GetScale() const { return m_scale; }
    uint32_t GetSlot() const { return m_slot; }

    // Takes over the caller's reference on the model (see Create).
    CEffectModel(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool animOption,
                 NModel::IModel* model);

private:

    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float dt, const Vec3& cameraPosition) override;
    void OnStop() override;
    void OnRelease() override;
    void OnDetach() override;

    void Place();
    void Prepare();
    void PlaceOnTarget();
    void DrawRenderTarget();
    void SetUpSound();
    void Follow(const Vec3& cameraPosition);
    void BindBolts();
    void DetachTarget();
    void DropSourced();
    void UpdateTransform(const Mat34& world);

    uint32_t m_control = 0;
    float m_scale = 1.0f;
    NModel::IModel* m_model;
    uint32_t m_modelFlags = 0;
    int32_t m_sourceBone = -1;
    uint64_t m_boneToken = 0;
    int32_t m_ownAttach = -1;
    NModel::IModel* m_target = nullptr;
    NModel::IModel* m_sourced = nullptr;
    uint32_t m_duration;
    uint32_t m_elapsed = 0;
    TRef<Agent::IAgent> m_sourceAgent;
    uint32_t m_slot = 0xFFFFFFFFu;
};

}  // namespace EffectClient
