#include "Game/Effect/EffectContext.h"

namespace {

Effect::IContext s_builtIn;
Effect::IContext* s_context = &s_builtIn;

}  // namespace

Effect::IContext* EffectContext() {
    return s_context;
}

void EffectContextSet(Effect::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
