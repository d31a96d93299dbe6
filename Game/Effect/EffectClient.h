#pragma once
// The effect client's context: the list of live effects it steps every
// frame, what they contribute to the frame (camera shake, post-processing,
// rumble), the server's effect message and the preload counts.

#include "Core/Basics/SpringDamper.h"
#include "Game/Effect/EffectClientHost.h"
#include "Services/TagList/TagList.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Content {
struct CEffectDef;
}
namespace Agent {
class IAgentNotify;
class IAgentStatic;
}
struct AgentBehavior;

// The creation data of an effect agent.
#pragma pack(push, 1)
struct EffectAgentCreateData {
    uint32_t effectUniqueId;
    uint32_t timeToLiveMs;  // 0xFFFFFFFF: unlimited
    uint8_t orientType;
    uint32_t sourceAgentId;  // 0: none
};
#pragma pack(pop)
static_assert(sizeof(EffectAgentCreateData) == 13);

constexpr uint32_t EFFECT_AGENT_TYPE = 5;

// Colours are blue, green, red.
struct EffectColor {
    uint8_t b;
    uint8_t g;
    uint8_t r;
};
static_assert(sizeof(EffectColor) == 3);

constexpr uint32_t EFFECT_POSTPROC_BLOOM = 0x1;
constexpr uint32_t EFFECT_POSTPROC_DISTORTION = 0x2;
constexpr uint32_t EFFECT_POSTPROC_MOTION_BLUR = 0x4;
// Owned by the context's apply step; the adds never touch it.
constexpr uint32_t EFFECT_POSTPROC_APPLY = 0x8;
constexpr uint32_t EFFECT_POSTPROC_TINT = 0x10;

// The post-processing a frame's effects ask for, summed.
struct EffectPostProcAccum {
    float bloomSum;
    float distortionSum;
    uint32_t flags;
    float motionBlurAmountSum;
    float motionBlurScaleSum;
    float tintAmountSum;
    EffectColor tintColor;
    EffectColor tintTargetColor;
    float tintFocusSum;
    float tintSaturationSum;
};
static_assert(offsetof(EffectPostProcAccum, flags) == 8);
static_assert(offsetof(EffectPostProcAccum, tintColor) == 24);
static_assert(offsetof(EffectPostProcAccum, tintTargetColor) == 27);
static_assert(offsetof(EffectPostProcAccum, tintFocusSum) == 32);
static_assert(sizeof(EffectPostProcAccum) == 40);

// A preloaded-model record begins with the effect definition whose model it
// keeps loaded; a lookup key holds only that member.
struct EffectPreloadRecord {
    const Content::CEffectDef* definition;
};

// The post-processing flag the context enables every frame.
constexpr uint32_t EFFECT_POSTPROC_FRAME_FLAG = 0x4000;
// Preference flags that let the gamepad rumble.
constexpr uint32_t EFFECT_PREF_GAMEPAD_RUMBLE = 18;
constexpr uint32_t EFFECT_PREF_GAMEPAD_UI_SHOWN = 19;

namespace EffectClient {

// Compounds, teams and emitters nest their definitions at most this deep.
constexpr uint32_t EFFECT_NESTING_MAX = 16;

class CEffect;
class CRenderTargets;

// What the context reads of the world and where its sums go: the world
// view's camera and shakes, the post-processing layer, the gamepad and the
// preferences.
class IOutputs {
public:
    // The camera position; false without a camera.
    virtual bool CameraPosition(Vec3* position) = 0;
    // The controlled character's agent position; false without one.
    virtual bool ListenerPosition(Vec3* position) = 0;
    virtual void CameraShake(float magnitude) = 0;
    virtual void CameraSpring(float velocity, const float direction[2], float stiffness, float damping) = 0;
    virtual void SetBloom(float amount) = 0;
    virtual void SetDistortion(float amplitude) = 0;
    virtual void SetMotionBlur(float amount, float scale) = 0;
    virtual void SetFadeColors(const EffectColor& color, const EffectColor& target, float amount, float focus,
                               float saturation) = 0;
    virtual void FadeIn(float seconds) = 0;
    virtual void FadeOut(float seconds) = 0;
    virtual void EnablePostProcFlags(uint32_t flags) = 0;
    virtual void DisablePostProcFlags(uint32_t flags) = 0;
    virtual bool TestPostProcFlag(uint32_t flag) = 0;
    virtual void Vibrate(float low, float high) = 0;
    // A model's shader constant, on its linked models too when asked.
    virtual void SetModelConstant(NModel::IModel* model, uint64_t token, const float value[4], bool linked) = 0;
    virtual bool PrefFlag(uint32_t flag) = 0;
    // Whether the agent's character is on another team than the controlled
    // character.
    virtual bool IsEnemy(Agent::IAgent* agent) = 0;
    // A model effect's sound source goes to the view of the agent that
    // caused it.
    virtual void GiveSoundSource(Agent::IAgent* agent, NModel::IModel* model) { (void)agent, (void)model; }

protected:
    ~IOutputs() = default;
};

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void Update(float dt) override;
    IEffect* CreateEffect(const Content::CEffectDef* definition, int32_t timeToLiveMs, bool animOption, bool isLocal,
                          Agent::IAgent* source) override;
    void DestroyEffect(IEffect* effect, bool immediately) override;
    void DestroyAll() override;
    void DestroyEffectsOfHost(IEffectHost* host) override;
    void RetargetEffectsOfHost(IEffectHost* host, NModel::IModel* target) override;
    void Preload(const Content::CEffectDef* definition) override;
    void Rumble(float amount, float smoothTime) override;
    void Unpreload(const Content::CEffectDef* definition) override;
    void AddNotify(IEffectContextNotify* notify) override;
    void RemoveNotify(IEffectContextNotify* notify) override;

    // The render-target manager, while it exists.
    void CreateRenderTargets();
    void DestroyRenderTargets();
    CRenderTargets* GetRenderTargets() const { return m_renderTargets; }

    // What the effects add during a frame.
    void AddBloom(float amount);
    void AddDistortion(float amplitude);
    void AddMotionBlur(float amount, float scale);
    void AddTint(float amount, const EffectColor& color, const EffectColor& targetColor, float focus,
                 float saturation);
    void AddShake(float amplitude);

    // Message 0x112: the observers are asked to play the effect on the
    // target agent; without the target nothing happens.
    void PlayEffectOnAgent(uint32_t sourceAgentId, uint32_t targetAgentId, uint32_t effectDefId,
                           uint32_t timeToLiveMs, uint8_t orientType, uint64_t value);

    const EffectPostProcAccum& GetPostProc() const { return m_postProc; }
    EffectPostProcAccum& PostProc() { return m_postProc; }
    float GetShakeAmplitude() const { return m_shakeAmplitude; }
    IOutputs* Outputs() const { return m_outputs; }
    // The effect of an effect agent the agent world makes (agent type 5):
    // its 13-byte creation data names the definition, the lifetime and the
    // source agent. Null (logged) for data that does not.
    Agent::IAgentNotify* CreateAgentEffect(Agent::IAgent* agent, const AgentBehavior* creationBehavior);
    // The outputs the running game installs (null: none, nothing is shown).
    void SetOutputs(IOutputs* outputs);
    size_t EffectCount() const;
    // The preload count of a definition's model file.
    size_t PreloadCount(const Content::CEffectDef* definition) const;

private:
    struct PreloadEntry {
        const Content::CEffectDef* definition = nullptr;
        void* model = nullptr;
        const wchar* path = nullptr;
        uint32_t refCount = 0;
    };
    void PreloadNested(const Content::CEffectDef* definition, uint32_t depth);
    void ReleasePreloads();

    IEffect* CreateEffectInternal(const Content::CEffectDef* definition, uint32_t timeToLiveMs, bool animOption,
                                  Agent::IAgentStatic* agent, bool isLocal, Agent::IAgent* source);
    void ApplyPostProc();
    void Remove(CEffect* effect);

    std::vector<CEffect*> m_effects;
    TTagList<IEffectContextNotify> m_notify;
    EffectPostProcAccum m_postProc;
    CSpringDamper m_rumble;
    float m_shakeAmplitude = 0.0f;
    IOutputs* m_outputs;
    bool m_walking = false;
    class CAgentFactory;
    CAgentFactory* m_factory = nullptr;
    void* m_factoryContext = nullptr;
    CRenderTargets* m_renderTargets = nullptr;
    // By the hash of the model file's name.
    std::unordered_map<uint32_t, PreloadEntry> m_preloads;
    uint32_t m_creating = 0;
};

}  // namespace EffectClient

// The hash of the FileModel name key of a Flux (4), Model (6) or Streak (10)
// definition; 0 for any other type.
uint32_t PreloadModelKey(const EffectPreloadRecord* record);
// The context in slot 21 of the thread's module table, for installing its
// outputs; without one, the default table's.
EffectClient::CContext* EffectClientModuleContext();
// The slot's create function: a context that makes the effect agents of the
// current agent world.
void* EffectClientContextCreate();
// Registers the server's effect message with the message service (once).
void EffectClientRegisterMsgs();
