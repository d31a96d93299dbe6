#pragma once
// The keywords of the portal events the game-client connection reads.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Membership states of a group member.
inline constexpr TokenPairA GC_GROUP_STATE_ROWS[] = {
    {"none", 0}, {"requested", 1}, {"invited", 2}, {"member", 3}, {"admin", 4},
};

// Channel names and the kinds they stand for; two names share kind 2.
inline constexpr TokenPairA GC_CHANNEL_KIND_ROWS[] = {
    {"vlm:All", 0}, {"grp:Member", 1}, {"vlm:Party.Ui?", 2}, {"vlm:Pvp.Ui?", 2}, {"vlm:Squad?", 4},
    {"vlm:Team?", 5}, {"vlm:Tvt?", 6},
};

// Role flags of channel and group members, one bit each.
inline constexpr TokenPairA GC_ROLE_FLAG_ROWS[] = {
    {"Admin", 1}, {"Applied", 2}, {"Design", 4}, {"Invited", 8}, {"Join", 16}, {"Listen", 32},
    {"PeerAdmin", 64}, {"Talk", 128},
};
