#pragma once
// The confirmations of item actions that cannot be undone: applying an
// upgrade component to an item (dialog 28, a dialog page), and equipping or
// using an item that binds to the character on use (dialog 27, a plain
// frame that shows a message box of its own).

#include "Engine/Frame/Frame.h"

enum : int32_t {
    ITEM_UPGRADE_CHILD_APPLY = 0,
    ITEM_UPGRADE_CHILD_CANCEL = 1,
    ITEM_UPGRADE_CHILD_QUESTION = 2,
};
constexpr int32_t ITEM_SOULBIND_CHILD_BOX = 0;

// The upgrade page's create parameter: a pointer to {target item, upgrade
// item}.
int32_t DlgItemUpgradeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The soulbind widget's create parameter.
struct DlgItemSoulbindParam {
    const void* item;
    // ConstItem::LOCATIONS (the slot is chosen here), LOCATION_EQUIPMENT or
    // LOCATION_INVENTORY_BAG_SLOT.
    uint32_t destLocationType;
    int32_t destSlot;
};
int32_t DlgItemSoulbindProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
