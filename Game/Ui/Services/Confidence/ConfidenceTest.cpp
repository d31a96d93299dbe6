/*
 * Checks grades at both ends and in the middle of the colour table, and the first value past it.
 */
#include "Game/Ui/Services/Confidence/Confidence.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfidenceColor, TableEndsAndOutOfRange) {
    const struct {
        uint32_t confidence;
        uint32_t argb;
    } cases[] = {{0, 0xFF909090}, {2, 0xFF909090}, {3, 0xFF50E050}, {4, 0xFF96E596}, {6, 0xFFF0F0F0},
                 {7, 0xFFECB8B8}, {11, 0xFFE94040}, {12, 0xFFD900D9}};
    for (const auto& c : cases) {
        uint32_t argb = 0;
        ASSERT_TRUE(ConfidenceColor(c.confidence, &argb)) << c.confidence;
        EXPECT_EQ(c.argb, argb) << c.confidence;
    }
    // An arbitrary start value, which shows that a rejected grade leaves the output untouched.
    uint32_t argb = 7;
    EXPECT_FALSE(ConfidenceColor(13, &argb));
    EXPECT_EQ(7u, argb);
}

}  // namespace
