#include "Game/WorldMapModel/WorldMapModelContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<WorldMapModel::IContext> s_slot;

}  // namespace

WorldMapModel::IContext* WorldMapModelContext() {
    return s_slot.Get();
}

void WorldMapModelContextSet(WorldMapModel::IContext* context) {
    s_slot.Set(context);
}
