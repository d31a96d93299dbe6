/*
 * Checks that a packer can be registered once per slot and then found again: three tables are
 * indexed by group type, and a single slot holds the user packer. Registrations go into
 * process-wide state, so they are made only in death-test children and the parent's tables stay
 * empty. The packers add nothing to their interfaces because the tests only compare their
 * addresses.
 */
#include "Game/Net/GcPortalPackers.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

class CAppDataKey final : public IGcGroupAppDataKeyPacker {};
class CEventList final : public IGcGroupEventListPacker {};
class CRoleAppDataKey final : public IGcGroupRoleAppDataKeyPacker {};
class CUserAppData final : public IGcUserAppDataPacker {};

CAppDataKey s_appDataKey;
CEventList s_eventList;
CRoleAppDataKey s_roleAppDataKey;
CUserAppData s_userAppData;

// Each table refuses a second packer and an unknown group type with its own
// assertion. Every case runs in a child, so the tables start empty.
TEST(GcPortalPackersDeathTest, EachTableAssertsItsOwnMisuse) {
    // reg puts the three setters behind one signature. twice and range are regular expressions
    // matched against the child's error output, which is why brackets and parentheses are escaped.
    struct Case {
        std::function<void(uint32_t)> reg;
        const char* twice;
        const char* range;
    };
    const Case cases[] = {
        {[](uint32_t type) { GamePortalEventSetGroupAppDataKeyPacker(type, &s_appDataKey); },
         "!s_groupAppDataKeyPackers\\[groupType\\]", "groupType < arrsize\\(s_groupAppDataKeyPackers\\)"},
        {[](uint32_t type) { GamePortalEventSetGroupEventListPacker(type, &s_eventList); },
         "!s_groupEventListPackers\\[groupType\\]", "groupType < arrsize\\(s_groupEventListPackers\\)"},
        {[](uint32_t type) { GamePortalEventSetGroupRoleAppDataKeyPacker(type, &s_roleAppDataKey); },
         "!s_groupRoleAppDataKeyPackers\\[groupType\\]", "groupType < arrsize\\(s_groupRoleAppDataKeyPackers\\)"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                c.reg(0);
                c.reg(0);
            },
            c.twice);
        // Type 0 is accepted above and type 1 is already out of range, so each table has exactly
        // one element.
        EXPECT_DEATH(c.reg(1), c.range);
    }
    EXPECT_DEATH(
        {
            GamePortalEventSetUserAppDataPacker(&s_userAppData);
            GamePortalEventSetUserAppDataPacker(&s_userAppData);
        },
        "!s_userAppDataPacker");
}

// Each table hands back the packer registered for group type 0 and nothing
// for a type past the last, whatever the other tables hold.
TEST(GcPortalPackersDeathTest, RegisteredPackersAreFound) {
    // The checks run in the child and come back as its exit code. first is taken before the other
    // two tables are filled, to show that a registration in one table does not appear in another.
    EXPECT_EXIT(
        {
            GamePortalEventSetGroupAppDataKeyPacker(0, &s_appDataKey);
            GamePortalEventSetUserAppDataPacker(&s_userAppData);
            const bool first = GcGetGroupAppDataKeyPacker(0) == &s_appDataKey && !GcGetGroupEventListPacker(0) &&
                               !GcGetGroupRoleAppDataKeyPacker(0) && GcGetUserAppDataPacker() == &s_userAppData;
            GamePortalEventSetGroupEventListPacker(0, &s_eventList);
            GamePortalEventSetGroupRoleAppDataKeyPacker(0, &s_roleAppDataKey);
            const bool all = GcGetGroupEventListPacker(0) == &s_eventList &&
                             GcGetGroupRoleAppDataKeyPacker(0) == &s_roleAppDataKey &&
                             GcGetGroupAppDataKeyPacker(0) == &s_appDataKey;
            const bool past = !GcGetGroupAppDataKeyPacker(1) && !GcGetGroupEventListPacker(1) &&
                              !GcGetGroupRoleAppDataKeyPacker(1);
            _exit(first && all && past ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
