/*
 * Checks that text ids become valid coded strings that differ by id, and that milliseconds round
 * half away from zero.
 */
#include "Game/Content/ContentValue.h"

#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(ContentValue, TextFieldsBecomeCodedStringsOfTheirIdAndTimesRoundHalfAway) {
    EXPECT_EQ(std::u16string(ContentTextToString(0)), u"");
    // Copied into a string, so the later calls cannot affect the comparison.
    const std::u16string coded = ContentTextToString(49780);
    EXPECT_TRUE(TextValidateCoded(coded.c_str()));
    EXPECT_EQ(coded, std::u16string(TextEncodeId(49780)));
    EXPECT_NE(coded, std::u16string(ContentTextToString(49781)));

    EXPECT_EQ(ContentTimeToSeconds(1500), 2);
    EXPECT_EQ(ContentTimeToSeconds(1499), 1);
    EXPECT_EQ(ContentTimeToSeconds(-1500), -2);
}
