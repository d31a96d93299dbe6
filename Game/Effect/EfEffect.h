#pragma once
// The effect base: definition, host, lifetime flags and the running,
// stopping and finished phases; and the kinds that act on the player's
// view: camera shake, camera spring push and post-processing.

#include "Core/Basics/SpringDamper.h"
#include "Game/Effect/EffectClient.h"

namespace Content {
struct CEffectShake;
struct CEffectShakeSpring;
struct CEffectPostProc;
}

namespace EffectClient {

constexpr uint32_t EFFECT_FLAG_STOPPED = 0x1;
constexpr uint32_t EFFECT_FLAG_RELEASED = 0x2;
constexpr uint32_t EFFECT_FLAG_UNLIMITED = 0x4;
constexpr uint32_t EFFECT_LIFETIME_UNLIMITED = 0xFFFFFFFFu;

class CEffect : public IEffect {
public:
    CEffect(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs);
    virtual ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    // IEffect
    TRef<IEffect>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IEffect>* first) override { m_refFirst = first; }
    void Start(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
               bool flag1, bool flag2) override;
    void End() override { Stop(); }
    bool IsEnding() override { return IsStopped(); }
    void Reapply() override {}
    void SetTransform(const Mat34& transform) override;
    const Content::CEffectDef* GetDefinition() override { return m_definition; }
    uint32_t GetType() override;
    bool GetMaterial(uint32_t* kind, int32_t* priority) override;
    uint64_t GetAttachBone() override { return 0; }

    void Stop();
    bool IsStopped() const { return (m_flags & EFFECT_FLAG_STOPPED) != 0; }
    void Detach();
    IEffectHost* GetHost() const { return m_host; }
    // One frame; true when the effect has finished.
    bool Step(float dt, const Vec3& cameraPosition);

protected:
    virtual void OnUpdate(float dt, const Vec3& cameraPosition) = 0;
    virtual bool OnUpdateStopping(float dt, const Vec3& cameraPosition) = 0;
    virtual void OnStop() {}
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

// The effect of a definition's kind; null (logged) for a kind that makes none.
CEffect* EffectCreateKind(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                          bool isLocal);

}  // namespace EffectClient
