/*
 * Checks the portal helpers directly with literal inputs, without a portal context. The cases sit
 * on the edges: markers at the eighth and ninth character, bits outside the masks, role texts with
 * exact and short counts, and the first value past each enumeration.
 */
#include "Game/Portal/PortalUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortalUtil, PrefixesCountWithinEightCharacters) {
    EXPECT_TRUE(PortalNameHasScope(u"abc:name"));
    // The first ':' as the ninth character is no scope.
    EXPECT_FALSE(PortalNameHasScope(u"abcdefgh:name"));
    EXPECT_TRUE(PortalNameHasScope(u"abcdefg:name"));
    EXPECT_EQ(std::u16string(u"name"), std::u16string(PortalNameSkipScope(u"abc:name")));
    // The marker is the tenth character here, so the name comes back whole.
    EXPECT_EQ(std::u16string(u"abcdefghi$x"), std::u16string(PortalNameSkipDataCenter(u"abcdefghi$x")));
    EXPECT_EQ(std::u16string(u"room"), std::u16string(PortalNameSkipDataCenter(u"12$room")));
    EXPECT_FALSE(PortalNameHasDataCenter(nullptr));

    wchar local[PORTAL_USER_LOCAL_NAME_LENGTH];
    PortalMakeLocalUserName(u"Hero", local, PORTAL_USER_LOCAL_NAME_LENGTH);
    EXPECT_EQ(std::u16string(u"vlm:Hero"), std::u16string(local));
    // This name brings its own scope and must not get a second one.
    PortalMakeLocalUserName(u"grp:Hero", local, PORTAL_USER_LOCAL_NAME_LENGTH);
    EXPECT_EQ(std::u16string(u"grp:Hero"), std::u16string(local));
    PortalMakeLocalUserName(nullptr, local, PORTAL_USER_LOCAL_NAME_LENGTH);
    EXPECT_EQ(0, local[0]);
}

TEST(PortalUtil, Conversions) {
    EXPECT_EQ(static_cast<uint32_t>(PORTAL_STATUS_ONLINE), PortalStatusFromNet(0));
    EXPECT_EQ(static_cast<uint32_t>(PORTAL_STATUS_OFFLINE), PortalStatusFromNet(1));
    EXPECT_EQ(static_cast<uint32_t>(PORTAL_STATUS_AWAY), PortalStatusFromNet(2));
    EXPECT_EQ(0u, PortalStatusToNet(PORTAL_STATUS_LOOKING_FOR_GROUP));
    EXPECT_EQ(2u, PortalStatusToNet(PORTAL_STATUS_AWAY));
    EXPECT_TRUE(PortalStatusIsOnline(PORTAL_STATUS_LOOKING_FOR_GROUP));
    EXPECT_FALSE(PortalStatusIsOnline(PORTAL_STATUS_OFFLINE));
    EXPECT_EQ(0u, PortalUserPartsToNet(0x01));
    // Bit 0x01 is lost and the others move down: 0x83 turns into 0x41.
    EXPECT_EQ(0x41u, PortalUserPartsToNet(0x83));
    EXPECT_EQ(0x5u, PortalGroupPartsToNet(0xFD));
    EXPECT_EQ(0x101u, PortalRoleFlagsToNet(0x301));
    EXPECT_TRUE(PortalChannelRoleIsMember(4));
    EXPECT_TRUE(PortalChannelRoleIsPending(1));
    EXPECT_EQ(0x1Au, PortalLeaderForbiddenFlags());
}

TEST(PortalUtil, RoleTexts) {
    EXPECT_TRUE(PortalRoleIsPending(u"applied"));
    EXPECT_FALSE(PortalRoleIsPending(u"Applied"));
    EXPECT_TRUE(PortalRoleIsNone(u""));
    EXPECT_TRUE(PortalRoleIsNone(nullptr));
    EXPECT_TRUE(PortalRoleIsNone(u"none", 5));
    // A count of 4 leaves no room for the terminator, so the text does not match although its
    // letters do.
    EXPECT_FALSE(PortalRoleIsNone(u"none", 4));
    EXPECT_TRUE(PortalRoleIsReal(u"officer"));
    EXPECT_FALSE(PortalRoleIsReal(u"invited"));
    EXPECT_EQ(std::u16string(u"leader"), std::u16string(PortalRoleNameLeader()));
}

// The counted forms: chars counts the terminator, -1 reads to it, and 0
// is no text at all.
TEST(PortalUtil, CountedRoleTexts) {
    // A terminator with text behind it: both the count of 1 and the -1 must stop at the first
    // character and call it empty.
    const wchar emptyThenX[] = {0, u'x', 0};
    struct Case {
        const wchar* role;
        int32_t chars;
        bool none;
        bool pending;
    };
    // The same literal changes its class with the count alone: "applied" is pending with 8 or -1,
    // real with 7 and none with 0.
    const Case cases[] = {
        {u"applied", 8, false, true},  {u"applied", 7, false, false}, {u"applied", -1, false, true},
        {u"applied", 0, true, false},  {u"appliedX", -1, false, false}, {u"x", 0, true, false},
        {u"x", 1, false, false},       {emptyThenX, 1, true, false},  {emptyThenX, -1, true, false},
        {u"none", 5, true, false},     {u"invited", 8, false, true},
    };
    for (const Case& c : cases) {
        // Only for the failure message, so that an empty role can be seen in it.
        const std::u16string shown = c.role[0] ? c.role : u"(empty)";
        EXPECT_EQ(c.none, PortalRoleIsNone(c.role, c.chars)) << std::string(shown.begin(), shown.end()) << " " << c.chars;
        EXPECT_EQ(c.pending, PortalRoleIsPending(c.role, c.chars))
            << std::string(shown.begin(), shown.end()) << " " << c.chars;
        // Real is worked out from the other two columns, which ties the three checks together:
        // each text falls into exactly one class.
        EXPECT_EQ(!c.none && !c.pending, PortalRoleIsReal(c.role, c.chars))
            << std::string(shown.begin(), shown.end()) << " " << c.chars;
    }
    // A marker as the very first character counts.
    EXPECT_TRUE(PortalNameHasScope(u":name"));
    EXPECT_EQ(std::u16string(u"room"), std::u16string(PortalNameSkipDataCenter(u"$room")));
}

TEST(PortalUtilDeathTest, UnknownWireValuesStop) {
    // Each death test runs in a child process, so the stop does not end the other tests. The text
    // is matched against part of the message, here the name of the enumeration.
    EXPECT_DEATH(PortalStatusFromNet(3), "ENetPortalPresStatus");
    EXPECT_DEATH(PortalStatusToNet(4), "EPortalStatus");
    EXPECT_DEATH(PortalGroupTypeFromNet(1), "ENetPortalGroupType");
}

}  // namespace
