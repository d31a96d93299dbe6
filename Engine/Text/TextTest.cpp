#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

TEST(TextValidateLiteralTest, MarkersBelowTenAreRejected) {
    EXPECT_EQ(1, TextValidateLiteral(u""));
    EXPECT_EQ(1, TextValidateLiteral(u"Plain text\nwith a line feed"));
    EXPECT_EQ(1, TextValidateLiteral(u"\x000A\x00FF\xFFFF"));
    EXPECT_EQ(0, TextValidateLiteral(u"ab\x0001"));
    EXPECT_EQ(0, TextValidateLiteral(u"\x0009"));
}

TEST(TextValidateLiteralDeathTest, NullAsserts) {
    EXPECT_DEATH(TextValidateLiteral(nullptr), "literalString");
}
