#pragma once
// The weapon sets of the equipment page: the land sets A and B (main and
// off hand in a column) and the aquatic sets side by side, each with a
// weapon-swap button. Set B shows only for professions that have it.

#include "Engine/Frame/Frame.h"

#include <cstdint>

enum : int32_t {
    EQP_WEAPONS_CHILD_A_MAIN = 0,
    EQP_WEAPONS_CHILD_A_OFF = 1,
    EQP_WEAPONS_CHILD_SWAP = 2,
    EQP_WEAPONS_CHILD_B_MAIN = 3,
    EQP_WEAPONS_CHILD_B_OFF = 4,
    EQP_WEAPONS_CHILD_A_LABEL = 5,
    EQP_WEAPONS_CHILD_B_LABEL = 6,
};
enum : int32_t {
    EQP_AQUATIC_CHILD_A = 0,
    EQP_AQUATIC_CHILD_B = 1,
    EQP_AQUATIC_CHILD_SWAP = 2,
    EQP_AQUATIC_CHILD_A_LABEL = 3,
    EQP_AQUATIC_CHILD_B_LABEL = 4,
};

// Message 71 of both: p1 the inventory (CharClient::CInventory*).
constexpr uint32_t EQP_WEAPONS_MSG_SETUP = 71;

int32_t EqpWeaponSetsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t EqpWeaponSetsAquaticProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
