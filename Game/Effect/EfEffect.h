#pragma once
// The effect base: definition, host, lifetime flags and the running,
// stopping and finished phases; and the kinds that act on the player's
// view: camera shake, camera spring push and post-processing.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/AgentObjects.h"
#include "Game/Effect/EffectClient.h"

#include <memory>
#include <vector>

namespace Content {
struct CEffectShake;
struct CEffectShakeSpring;
struct CEffectPostProc;
struct CEffectMaterial;
}

namespace EffectClient {

constexpr uint32_t EFFECT_FLAG_STOPPED = 0x1;
constexpr uint32_t EFFECT_FLAG_RELEASED = 0x2;
constexpr uint32_t EFFECT_FLAG_UNLIMITED = 0x4;
constexpr uint32_t EFFECT_LIFETIME_UNLIMITED = 0xFFFFFFFFu;

// Whole milliseconds of a frame time (0 for none or a negative one).
uint32_t EffectMs(float dt);

class CEffect : public IEffect, public Agent::IAgentStaticNotify {
public:
    CEffect(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs);
    virtual ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // IEffect
    TRef<IEffect>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IEffect>* first) override { m_refFirst = first; }
    void SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                 bool flag1, bool flag2) override;
    void Stop() override;
    bool IsStopped() override { return (m_flags & EFFECT_FLAG_STOPPED) != 0; }
    void Reapply() override {}
    void SetTransform(const Mat34& transform) override;
    const Content::CEffectDef* GetDef() override { return m_definition; }
    uint32_t GetType() override;
    bool GetMaterial(uint32_t* kind, int32_t* priority) override;
    uint64_t GetAttachBone() override { return 0; }
    void Release() override;

    // The host's model changed: the effect plays on the new one.
    virtual void Retarget(NModel::IModel* target) { (void)target; }
    void Detach();
    IEffectHost* GetHost() const { return m_host; }
    // One frame; true when the effect has finished.
    bool Step(float dt, const Vec3& cameraPosition);
    // The static agent of the agent world the effect belongs to.
    void SetAgent(Agent::IAgentStatic* agent) { m_agent = agent; }
    Agent::IAgentStatic* GetAgent() const { return m_agent; }

    // Agent::IAgentNotify: the agent world places the effect agent, or it goes.
    void OnAgentCreated() override;
    void OnAgentDestroy() override;

protected:
    virtual void OnUpdate(float dt, const Vec3& cameraPosition) = 0;
    virtual bool OnUpdateStopping(float dt, const Vec3& cameraPosition) = 0;
    virtual void OnStop() {}
    virtual void OnRelease() {}
    virtual void OnSetHost(NModel::IModel* model, NModel::IModel* targetModel) { (void)model, (void)targetModel; }
    virtual void OnDetach() {}
    // The placement the transform gives.
    virtual void OnPlace(const Vec3& position) { (void)position; }

    bool Unlimited() const { return (m_flags & EFFECT_FLAG_UNLIMITED) != 0; }
    CContext* m_context;
    const Content::CEffectDef* m_definition;
    uint32_t m_flags = 0;

private:
    TRef<IEffect>* m_refFirst = nullptr;
    Agent::IAgentStatic* m_agent = nullptr;
    IEffectHost* m_host = nullptr;
};

// The camera shake: an envelope of delay, attack, decay, sustain and release.
class CEffectShake final : public CEffect {
public:
    CEffectShake(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool isLocal);

    uint32_t GetPhase() const { return m_phase; }
    float GetMagnitude() const { return m_spring.m_value; }

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float dt, const Vec3& cameraPosition) override;
    void OnStop() override;
    void OnSetHost(NModel::IModel* model, NModel::IModel* targetModel) override;
    void OnPlace(const Vec3& position) override { m_position = position; }
    void Enter(uint32_t phase, uint64_t ms, float current, float target);
    void Apply();
    bool Heard() const;

    const Content::CEffectShake* m_shake;
    uint32_t m_elapsed = 0;
    bool m_local;
    Vec3 m_position{0, 0, 0};
    CSpringDamper m_spring{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_phase = 0;
};

// One push of the camera's spring for a listener in range.
class CEffectShakeSpring final : public CEffect {
public:
    CEffectShakeSpring(CContext* context, const Content::CEffectDef* definition, bool isLocal);

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnSetHost(NModel::IModel* model, NModel::IModel* targetModel) override;
    void OnPlace(const Vec3& position) override { m_position = position; }

    bool m_local;
    Vec3 m_position;
};

// Bloom, distortion, motion blur and tint blended in, held and blended out.
class CEffectPostProc final : public CEffect {
public:
    CEffectPostProc(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool isLocal);

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnDetach() override { Stop(); }

    uint32_t m_elapsed = 0;
    bool m_local;
};

// Tints its host's model through a model constant, blended in and out; the
// host keeps its material effects by priority and only the first applies.
class CEffectMaterial final : public CEffect {
public:
    CEffectMaterial(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs);
    ~CEffectMaterial() override;
    void SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                 bool flag1, bool flag2) override;
    bool GetMaterial(uint32_t* kind, int32_t* priority) override;
    void Reapply() override { Apply(0.0f); }
    void Retarget(NModel::IModel* target) override;
    bool IsFilePending() const { return m_filePending; }
    // The fade: 1 shows nothing, 0 the full effect.
    float GetFade() const { return m_fade.m_value; }

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float dt, const Vec3& cameraPosition) override;
    void OnStop() override;
    void OnDetach() override;
    void Apply(float dt);
    // A File material puts its material file on the model once it can.
    void Refresh();
    // Holds a reference on the model (null: none).
    void Keep(NModel::IModel* model);

    const Content::CEffectMaterial* m_material;
    uint32_t m_elapsed = 0;
    CSpringDamper m_fade;
    NModel::IModel* m_model = nullptr;
    bool m_filePending = false;
};

// Has its host play a sound once, in its first update.
class CEffectAudio final : public CEffect {
public:
    CEffectAudio(CContext* context, const Content::CEffectDef* definition, bool isLocal);

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnDetach() override { Stop(); }

    bool m_local;
};

// Several effects played together: a Compound's list, or a Team's ally or
// enemy list by the source agent's side.
class CEffectCompound final : public CEffect {
public:
    CEffectCompound(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool animOption,
                    bool isLocal, Agent::IAgent* source);
    ~CEffectCompound() override;
    void SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                 bool flag1, bool flag2) override;
    void SetTransform(const Mat34& transform) override;
    void Reapply() override;
    size_t ChildCount() const { return m_children.size(); }

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnStop() override { EndChildren(); }
    void OnRelease() override;
    void OnDetach() override;
    void EndChildren();
    void AddChildren(const void* list, uint32_t count, uint32_t timeToLiveMs, bool animOption, Agent::IAgent* source);

    std::vector<std::unique_ptr<TRef<IEffect>>> m_children;
    bool m_local;
    uint32_t m_lifetime;
};

// Makes another effect at intervals, at a random offset and turn.
class CEffectEmitter final : public CEffect {
public:
    CEffectEmitter(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool isLocal);
    ~CEffectEmitter() override;
    void SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                 bool flag1, bool flag2) override;
    void SetTransform(const Mat34& transform) override { m_transform = transform; }
    void Retarget(NModel::IModel* target) override;
    uint32_t GetSerial() const { return m_serial; }

private:
    void OnUpdate(float dt, const Vec3& cameraPosition) override;
    bool OnUpdateStopping(float, const Vec3&) override { return true; }
    void OnStop() override { DropModels(); }
    void OnDetach() override { DropModels(); }
    // Drops the target and the sourced model.
    void DropModels();

    uint32_t m_serial;
    uint32_t m_elapsed = 0;
    bool m_local;
    NModel::IModel* m_target = nullptr;
    NModel::IModel* m_sourced = nullptr;
    uint64_t m_boneToken = 0;
    bool m_option1 = false;
    bool m_option2 = false;
    Mat34 m_transform;
};

// The effect of a definition's kind; null (logged) for a kind that makes none.
CEffect* EffectCreateKind(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                          bool animOption, bool isLocal, Agent::IAgent* source);

}  // namespace EffectClient
