#pragma once
// A bank of the equipment page: a grid of equipment slot widgets for a list
// of equipment slots, filled row by row from the top.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

// Bank style: small slots.
constexpr uint32_t EQP_BANK_STYLE_SMALL = 0x100;
constexpr float EQP_BANK_SLOT_SMALL = 44.0f;
constexpr float EQP_BANK_SLOT_LARGE = 54.0f;
constexpr float EQP_BANK_SPACING = 5.0f;

// Message 71 of a bank: its inventory and its slots, once. The list is not
// copied and must outlive the bank.
constexpr uint32_t EQP_BANK_MSG_SETUP = 71;
struct EqpBankSetup {
    CharClient::CInventory* inventory;
    const uint32_t* slots;
    uint32_t count;
};

int32_t EqpBankProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The columns of a bank of count slots of size s in width w: at least one.
uint32_t EqpBankColumns(uint32_t count, float slotSize, float width);
