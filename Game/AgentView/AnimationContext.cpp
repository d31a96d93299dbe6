#include "Game/AgentView/AnimationContext.h"

namespace {

Animation::IContext s_builtIn;
Animation::IContext* s_context = &s_builtIn;

}  // namespace

Animation::IContext* AnimationContext() {
    return s_context;
}

void AnimationContextSet(Animation::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
