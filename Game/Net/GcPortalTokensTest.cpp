#include "Game/Net/GcPortalTokens.h"

#include "Core/Basics/Str.h"
#include "Game/Net/GcPortalTokenRows.h"

#include <gtest/gtest.h>

namespace {

// Every row is found by its keyword and by its value; where rows share a
// keyword or a value the first one wins.
template <typename C, size_t N>
void ExpectRows(const TTokenTable<C>* table, const TTokenPair<C> (&rows)[N], size_t expectedRows) {
    EXPECT_EQ(expectedRows, N);
    for (size_t i = 0; i < N; ++i) {
        size_t byKey = 0;
        while (StrCmpI(rows[byKey].string, rows[i].string))
            ++byKey;
        size_t byValue = 0;
        while (rows[byValue].value != rows[i].value)
            ++byValue;
        uint32_t value = 0;
        EXPECT_TRUE(TokenTableFind(table, rows[i].string, &value)) << i;
        EXPECT_EQ(rows[byKey].value, value) << i;
        const C* key = nullptr;
        EXPECT_TRUE(TokenTableFindName(table, rows[i].value, &key)) << i;
        EXPECT_EQ(rows[byValue].string, key) << i;
    }
}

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
    EXPECT_EQ(nullptr, key);
    uint32_t value = 0;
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
    EXPECT_FALSE(TokenTableFindName(GcGetRoleFlagTable(), 3, nullptr));
}

}  // namespace
