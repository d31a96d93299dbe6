#include "Game/Char/CharCreateContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<CharCreate::IContext> s_slot;

}  // namespace

CharCreate::IContext* CharCreateContext() {
    return s_slot.Get();
}

void CharCreateContextSet(CharCreate::IContext* context) {
    s_slot.Set(context);
}
