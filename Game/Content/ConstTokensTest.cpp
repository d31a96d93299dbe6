/*
 * Checks that the map type table holds its 13 rows and resolves keywords to values and back.
 */
#include "Game/Content/ConstTokens.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ConstTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::ExpectRows;

TEST(ConstTokens, MapTypes) {
    ExpectRows(ConstGetMapTypeTable(), CONST_MAP_TYPE_ROWS, 13);
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(ConstGetMapTypeTable(), u"TvtRedHome", &value));
    EXPECT_EQ(12u, value);
    const wchar* key = nullptr;
    EXPECT_TRUE(TokenTableFindName(ConstGetMapTypeTable(), 0, &key));
    EXPECT_EQ(0, StrCmp(key, u"AutoRedirect"));
    // The values run from 0 to 12, so 13 is the first without a name.
    EXPECT_FALSE(TokenTableFindName(ConstGetMapTypeTable(), 13, nullptr));
}

}  // namespace
