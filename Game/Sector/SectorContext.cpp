/*
 * Keeps the installed sector context in one slot that getter and setter share.
 */
#include "Game/Sector/SectorContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Sector::IContext> s_slot;

}  // namespace

Sector::IContext* SectorContext() {
    return s_slot.Get();
}

void SectorContextSet(Sector::IContext* context) {
    s_slot.Set(context);
}
