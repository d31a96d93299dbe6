/*
 * Keeps the current effect context in one slot, read and replaced through two functions.
 */
#include "Game/Effect/EffectContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Effect::IContext> s_slot;

}  // namespace

Effect::IContext* EffectContext() {
    return s_slot.Get();
}

void EffectContextSet(Effect::IContext* context) {
    s_slot.Set(context);
}
