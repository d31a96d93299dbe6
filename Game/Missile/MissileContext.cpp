/*
 * Keeps one Missile::IContext pointer in a file-local slot, written by MissileContextSet and read
 * by MissileContext.
 */
#include "Game/Missile/MissileContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Missile::IContext> s_slot;

}  // namespace

Missile::IContext* MissileContext() {
    return s_slot.Get();
}

void MissileContextSet(Missile::IContext* context) {
    s_slot.Set(context);
}
