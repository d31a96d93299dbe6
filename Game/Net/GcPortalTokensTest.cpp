/*
 * Checks the three token tables through their public getters: first every row against the shared
 * row arrays, then lookups by name and by value where the answer is not obvious.
 */
#include "Game/Net/GcPortalTokens.h"

#include "Core/Basics/Str.h"
#include "Game/Net/GcPortalTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::ExpectRows;

TEST(GcPortalTokens, EveryTableHasItsRows) {
    ExpectRows(GcGetGroupStateTable(), GC_GROUP_STATE_ROWS, 5);
    ExpectRows(GcGetChannelKindTable(), GC_CHANNEL_KIND_ROWS, 7);
    ExpectRows(GcGetRoleFlagTable(), GC_ROLE_FLAG_ROWS, 8);
}

// Two channel names share kind 2: the first names it. No name has kind 3.
TEST(GcPortalTokens, ChannelKinds) {
    const TokenTableA* kinds = GcGetChannelKindTable();
    const char* key = nullptr;
    EXPECT_TRUE(TokenTableFindName(kinds, 2, &key));
    EXPECT_STREQ("vlm:Party.Ui?", key);
    EXPECT_FALSE(TokenTableFindName(kinds, 3, &key));
    // A failed lookup also clears the output, which still held the name found for kind 2.
    EXPECT_EQ(nullptr, key);
    uint32_t value = 0;
    // Names match without regard to case, but the question mark is part of the key and must be
    // there.
    EXPECT_TRUE(TokenTableFind(kinds, "vlm:pvp.ui?", &value));
    EXPECT_EQ(2u, value);
    EXPECT_FALSE(TokenTableFind(kinds, "vlm:Pvp.Ui", &value));
}

TEST(GcPortalTokens, StatesAndRoleBits) {
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(GcGetGroupStateTable(), "admin", &value));
    EXPECT_EQ(4u, value);
    const char* key = nullptr;
    EXPECT_TRUE(TokenTableFindName(GcGetRoleFlagTable(), 128, &key));
    EXPECT_STREQ("Talk", key);
    EXPECT_TRUE(TokenTableFindName(GcGetRoleFlagTable(), 64, &key));
    EXPECT_STREQ("PeerAdmin", key);
    // 3 would be Admin and Applied together; only single rows are matched, not combinations.
    EXPECT_FALSE(TokenTableFindName(GcGetRoleFlagTable(), 3, nullptr));
}

}  // namespace
