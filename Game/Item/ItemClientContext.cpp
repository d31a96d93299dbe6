/*
 * Passes reads and replacement of the item context on to one file-local slot.
 */
#include "Game/Item/ItemClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Item::IContext> s_slot;

}  // namespace

Item::IContext* ItemClientContext() {
    return s_slot.Get();
}

void ItemClientContextSet(Item::IContext* context) {
    s_slot.Set(context);
}
