/*
 * Checks the portal command table against its source rows, then tries matching and exact lookup.
 */
#include "Game/Portal/PortalTokens.h"

#include "Core/Basics/Str.h"
#include "Game/Portal/PortalTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::ExpectRows;

TEST(PortalTokens, Commands) {
    ExpectRows(PortalGetCmdTable(), PORTAL_CMD_ROWS, 1);
    const wchar* cursor = u"INFO now";
    // Starts at 1 so that the expected 0 proves the match wrote it.
    uint32_t value = 1;
    EXPECT_TRUE(TokenTableMatch(PortalGetCmdTable(), &cursor, &value));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(u' ', *cursor);
    EXPECT_FALSE(TokenTableFind(PortalGetCmdTable(), u"inf", nullptr));
}

}  // namespace
