/*
 * Stores one hint context pointer in a file-local slot and returns it.
 */
#include "Game/Hint/HintContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Hint::IContext> s_slot;

}  // namespace

Hint::IContext* HintContext() {
    return s_slot.Get();
}

void HintContextSet(Hint::IContext* context) {
    s_slot.Set(context);
}
