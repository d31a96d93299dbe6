#pragma once
// The player summary the character module keeps in the account preference
// file: chunk "plrs", version 0.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/Packfile/PackTypes.h"

struct __attribute__((packed)) PrefPackPlayerSummaryV0 {
    uint32_t awesomePoints;
    uint8_t legendaryItems;
    uint8_t mapProgress;
    uint32_t pvpGlory;
    uint8_t storyComplete;
    uint32_t tvtKills;
};
static_assert(sizeof(PrefPackPlayerSummaryV0) == 15, "PrefPackPlayerSummaryV0");

inline constexpr uint32_t CHAR_PREF_CHUNK_ID = PackChunkId("plrs");

inline constexpr PackTypeDef PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0[] = {
    {PACK_DEF_DWORD, "awesomePoints", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "legendaryItems", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "mapProgress", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "pvpGlory", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "storyComplete", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "tvtKills", nullptr, 0, nullptr},
    {PACK_DEF_END, "PrefPackPlayerSummaryV0", nullptr, 15, nullptr},
};

// The chunk's versions, for the account file's filter rows.
inline constexpr PackFilterVersion CHAR_PREF_VERSIONS[] = {
    {PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0, nullptr, 0},
};
