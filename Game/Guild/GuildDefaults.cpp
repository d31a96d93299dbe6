/*
 * Supplies the default guild ranks and connects the guild code to the portal's handling of groups
 * of type 0. At startup it registers one packer each for role app data, event lists and group app
 * data, plus a converter for history list keys; these are thin adapters that forward to free
 * functions. The same registration builds the token table of history list names, which the startup
 * exit function frees.
 */
#include "Game/Guild/GuildDefaults.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Guild/GuildAppData.h"
#include "Game/Net/GcPortalPackers.h"
#include "Services/PortalCli/PortalGroupConverters.h"

namespace {

constexpr uint32_t GUILD_GROUP_TYPE = 0;

constexpr GuildPermission GUILD_OFFICER_PERMISSIONS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 16, 11, 17, 18};
constexpr GuildPermission GUILD_MEMBER_PERMISSIONS[] = {1, 2, 5, 6, 7, 8, 17};

// Row order matters, since the name getters below read rows 0, 1 and 2 as leader, officer and
// member. The leader row carries no permission list, so its pointer is null and its count 0.
constexpr GuildDefaultRank GUILD_DEFAULT_RANK_TABLE[GUILD_DEFAULT_RANKS] = {
    {"leader", 130853, 7, nullptr, 0},
    {"officer", 130854, 1, GUILD_OFFICER_PERMISSIONS, arrsize(GUILD_OFFICER_PERMISSIONS)},
    {"member", 130855, 3, GUILD_MEMBER_PERMISSIONS, arrsize(GUILD_MEMBER_PERMISSIONS)},
};

constexpr TokenPairA GUILD_HISTORY_LIST_ROWS[] = {
    {"inf_combined", 0},
    {"influence", 1},
    {"motd", 2},
    {"upgrades", 3},
};

// Constant initialization lets IsBuilt be asked before any dynamic initializer has run.
constinit TokenTableA s_historyListTokens;

class CGuildRoleAppDataKeyPacker final : public IGcGroupRoleAppDataKeyPacker {
public:
    bool Pack(uint32_t changeId, const RapidXml::IXElem* elem, TFArray<uint8_t>* buffer, const void** data,
              uint32_t* bytes) override {
        return GuildPackRoleAppDataKey(changeId, elem, buffer, data, bytes);
    }
};
class CGuildEventListPacker final : public IGcGroupEventListPacker {
public:
    bool Pack(const RapidXml::IXElem* events, TFArray<uint8_t>* buffer, const void** data, uint32_t* bytes) override {
        // Events carry an age, so the current time is passed in to turn it into an event time: at
        // 10000 seconds, an age of 100 gives 9900.
        return GuildPackEventList(events, buffer, data, bytes, TimeGetSeconds());
    }
};
class CGuildAppDataKeyPacker final : public IGcGroupAppDataKeyPacker {
public:
    bool Pack(uint32_t changeId, const RapidXml::IXElem* elem, TFArray<uint8_t>* buffer, const void** data,
              uint32_t* bytes) override {
        return GuildPackAppDataKey(changeId, elem, buffer, data, bytes);
    }
};
// key is the shard id of the watched lists.
class CGuildHistoryListConverter final : public IPortalGroupHistoryListConverter {
public:
    bool Convert(uint32_t listIndex, uint32_t key, const char** type, char* scope, uint32_t scopeChars,
                 uint32_t* limit) override {
        return GuildHistoryListKey(listIndex, key, type, scope, scopeChars, limit);
    }
};

// Registration hands out the addresses of these four objects, so they have static storage; they
// hold no state of their own.
CGuildRoleAppDataKeyPacker s_roleAppDataKeyPacker;
CGuildEventListPacker s_eventListPacker;
CGuildAppDataKeyPacker s_appDataKeyPacker;
CGuildHistoryListConverter s_historyListConverter;

void GuildFreeHistoryListTokens() {
    s_historyListTokens.Free();
}

StartupExitFn GuildStartup() {
    GuildRegisterPortalPackers();
    return GuildFreeHistoryListTokens;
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

// The table is filled by GuildRegisterPortalPackers, so look names up only after that has run.
const TokenTableA* GuildHistoryListTokens() {
    return &s_historyListTokens;
}

void GuildRegisterPortalPackers() {
    GamePortalEventSetGroupRoleAppDataKeyPacker(GUILD_GROUP_TYPE, &s_roleAppDataKeyPacker);
    GamePortalEventSetGroupEventListPacker(GUILD_GROUP_TYPE, &s_eventListPacker);
    // A repeated registration keeps the table already built.
    if (!s_historyListTokens.IsBuilt())
        TokenTableInit(&s_historyListTokens, GUILD_HISTORY_LIST_ROWS);
    GamePortalEventSetGroupAppDataKeyPacker(GUILD_GROUP_TYPE, &s_appDataKeyPacker);
    PortalGroupRegisterHistoryListConverter(GUILD_GROUP_TYPE, &s_historyListConverter);
}
