/*
 * Keeps the current Marker::IContext in one file-local slot behind a getter and a setter.
 */
#include "Game/Marker/MarkerContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Marker::IContext> s_slot;

}  // namespace

Marker::IContext* MarkerContext() {
    return s_slot.Get();
}

void MarkerContextSet(Marker::IContext* context) {
    s_slot.Set(context);
}
