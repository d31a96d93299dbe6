#include "Engine/Map/MapWorld.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Map::IContext> s_slot;

}  // namespace

Map::IContext* MapWorld() {
    return s_slot.Get();
}

void MapWorldSet(Map::IContext* context) {
    s_slot.Set(context);
}
