#pragma once
// Animation state machines. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace CharCommon {
struct AbilityAnimationRecord;
}

namespace Animation {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // The ability animation of an animation token and a variant token; null
    // when there is none. Least form: the module's animations are not built.
    virtual const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t variantToken) {
        (void)token, (void)variantToken;
        return nullptr;
    }
};

}  // namespace Animation

Animation::IContext* AnimationContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AnimationContextSet(Animation::IContext* context);
