#pragma once
// The effect module as its users see it: effects, the hosts they start on
// and call back into, and the context that creates, steps, stops and
// preloads them.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace Agent {
class IAgent;
}
namespace Content {
struct CEffectDef;
}
namespace NModel {
class IModel;
}

namespace EffectClient {

class IEffectHost;

// Effect types of the definitions.
enum EEffectType : uint32_t {
    EFFECT_TYPE_AUDIO,
    EFFECT_TYPE_COMPOUND,
    EFFECT_TYPE_DECAL,
    EFFECT_TYPE_EMITTER,
    EFFECT_TYPE_FLUX,
    EFFECT_TYPE_MATERIAL,
    EFFECT_TYPE_MODEL,
    EFFECT_TYPE_POSTPROC,
    EFFECT_TYPE_SHAKE,
    EFFECT_TYPE_SHAKE_SPRING,
    EFFECT_TYPE_STREAK,
    EFFECT_TYPE_TEAM,
    EFFECT_TYPES
};

class IEffect : public IRefTarget<IEffect> {
public:
    // Plays on a host: the model, the target model, the attach token and the
    // two attach options (what each means is the kind's).
    virtual void SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                         bool flag1, bool flag2) = 0;
    // Ends its own way.
    virtual void Stop() = 0;
    virtual bool IsStopped() = 0;
    // A material effect writes its material again.
    virtual void Reapply() = 0;
    virtual void SetTransform(const Mat34& transform) = 0;
    virtual const Content::CEffectDef* GetDef() = 0;
    virtual uint32_t GetType() = 0;
    // A material effect's kind and priority; false for other effects.
    virtual bool GetMaterial(uint32_t* kind, int32_t* priority) = 0;
    // The definition's attach-bone token (0: the origin).
    virtual uint64_t GetAttachBone() = 0;
    // Once only: the effect lets its own content run out.
    virtual void Release() {}
    // The agent that caused the effect (a model effect hands its sound to
    // that agent's view).
    virtual void SetSourceAgent(Agent::IAgent* agent) { (void)agent; }
    // A value the effect's model shows by (the emitter's serial number).
    virtual void SetVariant(uint32_t value) { (void)value; }
    virtual void SetDebugVisible(bool value) { (void)value; }

protected:
    ~IEffect() = default;
};

// What an effect asks of the object it is attached to.
class IEffectHost {
public:
    virtual bool IsTopMaterial(IEffect* effect) = 0;
    virtual bool IsActiveMaterial(IEffect* effect) = 0;
    virtual bool IsReady() = 0;
    virtual void PlaceEffect(IEffect* effect, uint32_t kind, const Vec3& point, const Vec3& position) = 0;
    virtual void PlaySound(uint32_t tokenLow, uint32_t tokenHigh) = 0;
    virtual void RemoveMaterial(IEffect* effect) = 0;
    virtual void AddMaterial(IEffect* effect) = 0;
    virtual void AttachModel(IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) = 0;
    virtual void DetachModel(IEffect* effect, uint32_t tokenLow, uint32_t tokenHigh) = 0;

protected:
    ~IEffectHost() = default;
};

// An effect the server started: its definition, source (may be null) and
// target agents, duration, attach kind and attach token.
struct EffectRequest {
    const Content::CEffectDef* definition;
    Agent::IAgent* source;
    Agent::IAgent* target;
    int32_t duration;
    uint32_t attachKind;
    uint64_t attachToken;
};

class IEffectContextNotify {
public:
    // An effect was made with a source agent; `tag` is that agent (and, for
    // an effect agent, in a second call the effect's own agent).
    virtual void OnEffectCreated(IEffect* effect, Agent::IAgent* tag) { (void)effect, (void)tag; }
    // The server asked to play an effect on an agent (message 0x112).
    virtual void OnPlayEffect(Agent::IAgent* source, const Content::CEffectDef* definition, Agent::IAgent* target,
                              uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) {
        (void)source, (void)definition, (void)target, (void)timeToLiveMs, (void)orientType, (void)value;
    }

protected:
    ~IEffectContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // The frame step: every effect advances, finished ones go, and the
    // frame's shake, post-processing and rumble are handed on.
    virtual void Update(float dt) = 0;
    // timeToLiveMs: -1 (0xFFFFFFFF) until stopped, 0 the definition's own
    // length, else ms. Null for a definition whose kind makes no effect.
    virtual IEffect* CreateEffect(const Content::CEffectDef* definition, int32_t timeToLiveMs, bool animOption,
                                  bool isLocal, Agent::IAgent* source) = 0;
    // Without `immediately` the effect stops and ends by itself.
    virtual void DestroyEffect(IEffect* effect, bool immediately) = 0;
    virtual void DestroyAll() = 0;
    virtual void DestroyEffectsOfHost(IEffectHost* host) = 0;
    virtual void RetargetEffectsOfHost(IEffectHost* host, NModel::IModel* target) = 0;
    // Reference-counted preloads of a definition's model files.
    virtual void Preload(const Content::CEffectDef* definition) = 0;
    // The gamepad rumble: a strength decaying to 0 over the smooth time.
    virtual void Rumble(float amount, float smoothTime) = 0;
    virtual void Unpreload(const Content::CEffectDef* definition) = 0;
    virtual void AddNotify(IEffectContextNotify* notify) = 0;
    virtual void RemoveNotify(IEffectContextNotify* notify) = 0;
};

}  // namespace EffectClient

// The installed context, else the one of the thread's module table (slot 21).
EffectClient::IContext* EffectClientContext();
// Installs a context in place of the module table's (null: the table's again).
void EffectClientContextSet(EffectClient::IContext* context);
