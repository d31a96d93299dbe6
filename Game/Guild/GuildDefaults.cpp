#include "Game/Guild/GuildDefaults.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Net/GcPortalPackers.h"
#include "Services/PortalCli/PortalGroupConverters.h"

namespace {

constexpr uint32_t GUILD_GROUP_TYPE = 0;

constexpr GuildPermission GUILD_OFFICER_PERMISSIONS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 16, 11, 17, 18};
constexpr GuildPermission GUILD_MEMBER_PERMISSIONS[] = {1, 2, 5, 6, 7, 8, 17};

constexpr GuildDefaultRank GUILD_DEFAULT_RANK_TABLE[GUILD_DEFAULT_RANKS] = {
    {"leader", 130853, 7, nullptr, 0},
    {"officer", 130854, 1, GUILD_OFFICER_PERMISSIONS, arrsize(GUILD_OFFICER_PERMISSIONS)},
    {"member", 130855, 3, GUILD_MEMBER_PERMISSIONS, arrsize(GUILD_MEMBER_PERMISSIONS)},
};

constexpr TokenPairA GUILD_EVENT_LIST_ROWS[] = {
    {"inf_combined", 0},
    {"influence", 1},
    {"motd", 2},
    {"upgrades", 3},
};

constinit TokenTableA s_eventListTokens;

class CGuildRoleAppDataKeyPacker final : public IGcGroupRoleAppDataKeyPacker {};
class CGuildEventListPacker final : public IGcGroupEventListPacker {};
class CGuildAppDataKeyPacker final : public IGcGroupAppDataKeyPacker {};
class CGuildHistoryListConverter final : public IPortalGroupHistoryListConverter {};

CGuildRoleAppDataKeyPacker s_roleAppDataKeyPacker;
CGuildEventListPacker s_eventListPacker;
CGuildAppDataKeyPacker s_appDataKeyPacker;
CGuildHistoryListConverter s_historyListConverter;

void GuildFreeEventListTokens() {
    s_eventListTokens.Free();
}

StartupExitFn GuildStartup() {
    GuildRegisterPortalPackers();
    return GuildFreeEventListTokens;
}
STARTUP_INIT(STARTUP_GAME_GUILD, "Game.Guild", GuildStartup);

}  // namespace

const GuildDefaultRank* GuildGetDefaultRank(uint32_t index) {
    ASSERTMSG(index < GUILD_DEFAULT_RANKS, "index < GUILD_DEFAULT_RANKS");
    return &GUILD_DEFAULT_RANK_TABLE[index];
}

const char* GuildGetDefaultLeaderRankName() {
    return GUILD_DEFAULT_RANK_TABLE[0].name;
}

const char* GuildGetDefaultOfficerRankName() {
    return GUILD_DEFAULT_RANK_TABLE[1].name;
}

const char* GuildGetDefaultMemberRankName() {
    return GUILD_DEFAULT_RANK_TABLE[2].name;
}

const TokenTableA* GuildEventListTokenTable() {
    return &s_eventListTokens;
}

void GuildRegisterPortalPackers() {
    GcRegisterGroupRoleAppDataKeyPacker(GUILD_GROUP_TYPE, &s_roleAppDataKeyPacker);
    GcRegisterGroupEventListPacker(GUILD_GROUP_TYPE, &s_eventListPacker);
    if (!s_eventListTokens.IsBuilt())
        TokenTableInit(&s_eventListTokens, GUILD_EVENT_LIST_ROWS);
    GcRegisterGroupAppDataKeyPacker(GUILD_GROUP_TYPE, &s_appDataKeyPacker);
    PortalGroupRegisterHistoryListConverter(GUILD_GROUP_TYPE, &s_historyListConverter);
}
