#pragma once
// The equipment page's two small widgets: the holder of the hero paper
// doll, which answers the dye widgets' request for the doll's composite,
// and the equipment list, a scrolling inventory view of the bag items that
// can be equipped.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class IInventory;
}

// Message of the paper-doll frame: p1 the character (CharClient::ICharacter*).
constexpr uint32_t EQP_DOLL_FRAME_MSG_SET_CHARACTER = 71;
constexpr int32_t EQP_DOLL_FRAME_CHILD_DOLL = 0;

enum : int32_t {
    EQP_LIST_CHILD_DIALOG = 0,
    EQP_LIST_CHILD_EMPTY_TEXT = 1,
};
constexpr uint32_t EQP_LIST_TEXT_EMPTY = 46613;
constexpr uint32_t EQP_LIST_LAST_BAG_SLOT = 160;

int32_t EqpPaperDollFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpEquipmentListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The list's slot 0 operation.
void EqpEquipmentListSetInventory(FrameId list, CharClient::IInventory* inventory);
// The list's inventory view, for tests.
FrameId EqpEquipmentListGetView(FrameId list);
