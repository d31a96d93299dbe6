#pragma once
// The effect module as the agent views use it: effects, the hosts they
// start on and call back into, and the context that creates, stops and
// preloads them. Least form: until the effect module is built, the
// installed context creates no effect.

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

constexpr uint32_t EFFECT_TYPE_MATERIAL = 5;

class IEffect : public IRefTarget<IEffect> {
public:
    // Starts on a host: the model, the target model, the attach token and
    // the two start flags.
    virtual void Start(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                       bool flag1, bool flag2) = 0;
    // Finishes its own way.
    virtual void End() = 0;
    virtual bool IsEnding() = 0;
    // A material effect writes its material again.
    virtual void Reapply() = 0;
    virtual void SetTransform(const Mat34& transform) = 0;
    virtual const Content::CEffectDef* GetDefinition() = 0;
    virtual uint32_t GetType() = 0;
    // A material effect's kind and priority; false for other effects.
    virtual bool GetMaterial(uint32_t* kind, int32_t* priority) = 0;
    // The definition's attach-bone token (0: the origin).
    virtual uint64_t GetAttachBone() = 0;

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
    virtual void OnEffectCreated(const EffectRequest& request) = 0;

protected:
    ~IEffectContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // duration: -1 until stopped, 0 the definition's own length, else ms.
    virtual IEffect* CreateEffect(const Content::CEffectDef* definition, int32_t duration, bool loop,
                                  bool controlled, Agent::IAgent* source) = 0;
    virtual void StopEffect(IEffect* effect, bool immediately) = 0;
    virtual void StopHostEffects(IEffectHost* host) = 0;
    virtual void SetHostModel(IEffectHost* host, NModel::IModel* model) = 0;
    // Reference-counted preloads of a definition's model files.
    virtual void Preload(const Content::CEffectDef* definition) = 0;
    virtual void ReleasePreload(const Content::CEffectDef* definition) = 0;
    // The gamepad rumble: a strength decaying to 0 over the smooth time.
    virtual void Rumble(float strength, float smoothTime) = 0;
    virtual void RegisterNotify(IEffectContextNotify* notify) = 0;
    virtual void UnregisterNotify(IEffectContextNotify* notify) = 0;
};

}  // namespace EffectClient

EffectClient::IContext* EffectClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void EffectClientContextSet(EffectClient::IContext* context);
