/*
 * Checks the test command table's four rows and how words are matched against them.
 */
#include "Game/AgentView/AgentViewTokens.h"

#include "Core/Basics/Str.h"
#include "Game/AgentView/AgentViewTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::ExpectRows;

TEST(AgentViewTokens, TestCommands) {
    ExpectRows(AgentViewGetTestCmdTable(), AGENT_VIEW_TEST_CMD_ROWS, 4);
    // "head" is the shortest word: longer commands still need their whole word.
    uint32_t value = 0;
    // The row is spelt "enableeffects", so this match shows that case is ignored.
    EXPECT_TRUE(TokenTableFind(AgentViewGetTestCmdTable(), u"EnableEffects", &value));
    EXPECT_EQ(2u, value);
    // A mere beginning of a row's word must not match, nor, below, a row's word with a letter
    // added.
    EXPECT_FALSE(TokenTableFind(AgentViewGetTestCmdTable(), u"enable", &value));
    EXPECT_FALSE(TokenTableFind(AgentViewGetTestCmdTable(), u"heads", &value));
}

}  // namespace
