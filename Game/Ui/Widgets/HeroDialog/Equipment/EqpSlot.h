#pragma once
// An equipment slot widget of the equipment page: one equipment slot of an
// inventory. Least form: it keeps its inventory and slot and draws nothing.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

// Message 71 of a slot: its inventory and equipment slot.
constexpr uint32_t EQP_SLOT_MSG_SETUP = 71;
struct EqpSlotSetup {
    CharClient::CInventory* inventory;
    uint32_t equipSlot;
};

int32_t EqpSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The equipment slot a slot widget shows (CHAR_EQUIP_SLOTS before its set-up).
uint32_t EqpSlotGetEquipSlot(FrameId slot);
