#pragma once
// The inventory item slot: a frame bound to one place of an inventory
// (location and index) that shows the item there. Least form: the item's
// icon through an item image (child 0), at a fixed size; no dragging, use
// or tooltip yet.

#include "Engine/Frame/Frame.h"

namespace CharClient {
class IInventory;
}

struct InventorySlotParam {
    CharClient::IInventory* inventory;
    uint32_t index;
    uint32_t locationType;
};

constexpr float INVENTORY_SLOT_SIZE = 40.0f;

int32_t InventorySlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
