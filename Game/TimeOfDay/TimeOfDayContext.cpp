/*
 * Keeps one TimeOfDay::IContext pointer in a file-local slot, which the two free functions read
 * and replace.
 */
#include "Game/TimeOfDay/TimeOfDayContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<TimeOfDay::IContext> s_slot;

}  // namespace

TimeOfDay::IContext* TimeOfDayContext() {
    return s_slot.Get();
}

void TimeOfDayContextSet(TimeOfDay::IContext* context) {
    s_slot.Set(context);
}
