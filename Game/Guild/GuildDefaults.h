#pragma once
// The guild module's fixed data: the default ranks of a new guild, the
// keywords of the guild event lists, and its portal packers.

#include "Core/Basics/Types.h"
#include "Services/TokenTable/TokenTable.h"

// Values of the guild-permission enumeration.
using GuildPermission = uint32_t;

struct GuildDefaultRank {
    const char* name;
    uint32_t textId;
    uint32_t number;
    const GuildPermission* permissions;
    uint32_t permissionCount;
};

constexpr uint32_t GUILD_DEFAULT_RANKS = 3;

// 0 leader, 1 officer, 2 member.
const GuildDefaultRank* GuildGetDefaultRank(uint32_t index);
const char* GuildGetDefaultLeaderRankName();
const char* GuildGetDefaultOfficerRankName();
const char* GuildGetDefaultMemberRankName();

// The history-list tag names "inf_combined" 0, "influence" 1, "motd" 2,
// "upgrades" 3; built when the packers register.
const TokenTableA* GuildHistoryListTokens();

// Enters the guild's packers in the portal tables for group type 0; once,
// at start-up. A second call asserts.
void GuildRegisterPortalPackers();
