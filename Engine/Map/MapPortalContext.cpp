/*
 * Holds the current portal context in a slot that the setter fills and the getter reads.
 */
#include "Engine/Map/MapPortalContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<MapPortal::IContext> s_slot;

}  // namespace

MapPortal::IContext* MapPortalContext() {
    return s_slot.Get();
}

void MapPortalContextSet(MapPortal::IContext* context) {
    s_slot.Set(context);
}
