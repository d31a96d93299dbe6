#include "Game/Char/AlertContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Alert::IContext> s_slot;

}  // namespace

Alert::IContext* AlertContext() {
    return s_slot.Get();
}

void AlertContextSet(Alert::IContext* context) {
    s_slot.Set(context);
}
