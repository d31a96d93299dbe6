/*
 * Keeps the DynEvent context in a file-local slot that the setter fills and the getter reads.
 */
#include "Game/DynEvent/DynEventContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<DynEvent::IContext> s_slot;

}  // namespace

DynEvent::IContext* DynEventContext() {
    return s_slot.Get();
}

void DynEventContextSet(DynEvent::IContext* context) {
    s_slot.Set(context);
}
