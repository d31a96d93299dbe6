/*
 * Holds the PvP context in a file-local slot behind a getter and setter.
 */
#include "Game/Pvp/PvpContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Pvp::IContext> s_slot;

}  // namespace

Pvp::IContext* PvpContext() {
    return s_slot.Get();
}

void PvpContextSet(Pvp::IContext* context) {
    s_slot.Set(context);
}
