#include "Game/AgentView/AnimationContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Animation::IContext> s_slot;

}  // namespace

Animation::IContext* AnimationContext() {
    return s_slot.Get();
}

void AnimationContextSet(Animation::IContext* context) {
    s_slot.Set(context);
}
