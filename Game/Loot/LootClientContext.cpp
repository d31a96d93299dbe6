/*
 * Reads and replaces the loot context that one file-local slot holds for callers.
 */
#include "Game/Loot/LootClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Loot::IContext> s_slot;

}  // namespace

Loot::IContext* LootClientContext() {
    return s_slot.Get();
}

void LootClientContextSet(Loot::IContext* context) {
    s_slot.Set(context);
}
