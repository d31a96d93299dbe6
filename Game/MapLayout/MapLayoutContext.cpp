/*
 * Keeps the map layout context in one slot that the setter fills and the getter reads.
 */
#include "Game/MapLayout/MapLayoutContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<MapLayout::IContext> s_slot;

}  // namespace

MapLayout::IContext* MapLayoutContext() {
    return s_slot.Get();
}

void MapLayoutContextSet(MapLayout::IContext* context) {
    s_slot.Set(context);
}
