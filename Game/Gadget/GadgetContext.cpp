#include "Game/Gadget/GadgetContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Gadget::IContext> s_slot;

}  // namespace

Gadget::IContext* GadgetContext() {
    return s_slot.Get();
}

void GadgetContextSet(Gadget::IContext* context) {
    s_slot.Set(context);
}
