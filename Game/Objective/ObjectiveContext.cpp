/*
 * Keeps the current objective context in a file-local slot, shared by one setter and getter.
 */
#include "Game/Objective/ObjectiveContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Objective::IContext> s_slot;

}  // namespace

Objective::IContext* ObjectiveContext() {
    return s_slot.Get();
}

void ObjectiveContextSet(Objective::IContext* context) {
    s_slot.Set(context);
}
