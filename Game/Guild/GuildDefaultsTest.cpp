/*
 * Checks the guild defaults in two settings: the rank table is read in the test process itself,
 * while registration and full start-up run in death-test children. Two helpers fold the checks on
 * the packers and the keyword table into one bool each, because a child can report back only
 * through its exit code. Both helpers need the registration to have run before them in the same
 * process.
 */
#include "Game/Guild/GuildDefaults.h"

#include "Core/Common/Startup.h"
#include "Game/Net/GcPortalPackers.h"
#include "Services/PortalCli/PortalGroupConverters.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TEST(GuildDefaults, RanksHoldTheirTextIdsNumbersAndPermissionsInOrder) {
    struct Case {
        const char* name;
        uint32_t textId;
        uint32_t number;
        std::vector<uint32_t> permissions;
    };
    // The order of permissions is part of the check: the officer's list has 12 before 9, so a
    // table sorted by value would fail at index 9. The leader's empty list stands for a count of 0
    // with a null pointer.
    const Case cases[GUILD_DEFAULT_RANKS] = {
        {"leader", 130853, 7, {}},
        {"officer", 130854, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 16, 11, 17, 18}},
        {"member", 130855, 3, {1, 2, 5, 6, 7, 8, 17}},
    };
    for (uint32_t i = 0; i < GUILD_DEFAULT_RANKS; ++i) {
        const GuildDefaultRank* rank = GuildGetDefaultRank(i);
        EXPECT_STREQ(cases[i].name, rank->name);
        EXPECT_EQ(cases[i].textId, rank->textId);
        EXPECT_EQ(cases[i].number, rank->number);
        // Stops the test on a wrong count, since the loop below indexes both lists up to
        // rank->permissionCount.
        ASSERT_EQ(cases[i].permissions.size(), rank->permissionCount) << rank->name;
        EXPECT_EQ(cases[i].permissions.empty(), rank->permissions == nullptr);
        for (uint32_t p = 0; p < rank->permissionCount; ++p)
            EXPECT_EQ(cases[i].permissions[p], rank->permissions[p]) << rank->name << " " << p;
    }
    EXPECT_STREQ("leader", GuildGetDefaultLeaderRankName());
    EXPECT_STREQ("officer", GuildGetDefaultOfficerRankName());
    EXPECT_STREQ("member", GuildGetDefaultMemberRankName());
}

bool HistoryListKeywordsHold() {
    const TokenTableA* table = GuildHistoryListTokens();
    if (!table->IsBuilt())
        return false;
    const std::pair<const char*, uint32_t> rows[] = {{"inf_combined", 0}, {"influence", 1}, {"motd", 2}, {"upgrades", 3}};
    for (const auto& [keyword, value] : rows) {
        // 99 is no row's value, so a lookup that returns true without writing its result still
        // fails.
        uint32_t found = 99;
        const char* name = nullptr;
        if (!TokenTableFind(table, keyword, &found) || found != value)
            return false;
        if (!TokenTableFindName(table, value, &name) || std::string(name) != keyword)
            return false;
    }
    // "inf" begins two of the keywords, so this fails if the lookup accepts prefixes.
    uint32_t found = 0;
    return !TokenTableFind(table, "inf", &found);
}

// Group type 1 must stay empty, which shows that registration did not spill past type 0.
bool PackersRegistered() {
    return GcGetGroupAppDataKeyPacker(0) && GcGetGroupEventListPacker(0) && GcGetGroupRoleAppDataKeyPacker(0) &&
           PortalGroupGetHistoryListConverter(0) && !GcGetGroupAppDataKeyPacker(1);
}

// Registrations last for the process, so each case runs in a child.
TEST(GuildDefaultsDeathTest, PackersRegisterOnceWithTheirEventListKeywords) {
    EXPECT_EXIT(
        {
            GuildRegisterPortalPackers();
            _exit(PackersRegistered() && HistoryListKeywordsHold() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            GuildRegisterPortalPackers();
            GuildRegisterPortalPackers();
        },
        "!s_groupRoleAppDataKeyPackers\\[groupType\\]");
}

// The program's whole start-up, as far as this program links it, runs the
// guild's registration after the core's and undoes it at exit.
TEST(GuildDefaultsDeathTest, ProgramStartUpRegistersThePackers) {
    // The checks run between start-up and exit; afterwards the keyword table must be unbuilt
    // again, so both halves decide the exit code.
    EXPECT_EXIT(
        {
            StartupRun();
            const bool ok = PackersRegistered() && HistoryListKeywordsHold();
            StartupExit();
            _exit(ok && !GuildHistoryListTokens()->IsBuilt() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
