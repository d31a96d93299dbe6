/*
 * Runs the wide match copy and the byte-at-a-time copy, which defines the result, on equal buffers
 * of random history and requires the same bytes up to the match's end.
 */
#include "Services/Compress/CmpMatchCopy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(CmpMatchCopyTest, WideCopiesGiveTheBytesOfTheOneAtATimeCopy) {
    std::mt19937 rng(1);
    constexpr uint32_t BEFORE = 300;
    // Distances 1 to 7 take the pattern branch, 8 to 15 the 8-byte moves, 16 to 40 the 16-byte
    // moves.
    for (uint32_t distance = 1; distance <= 40; ++distance) {
        for (uint32_t length = 1; length <= 280; ++length) {
            std::vector<uint8_t> expected(BEFORE + length + CMP_COPY_SLACK);
            for (uint32_t i = 0; i < BEFORE; ++i)
                expected[i] = static_cast<uint8_t>(rng());
            std::vector<uint8_t> wide = expected;
            CmpCopyMatchBytes(expected.data() + BEFORE, distance, length);
            CmpCopyMatchWide(wide.data() + BEFORE, distance, length);
            // The slack is left out, as the wide copy may leave other bytes there.
            ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + BEFORE + length, wide.begin()))
                << "distance " << distance << " length " << length;
        }
    }
    // Long distances move 16 bytes at a time.
    for (uint32_t distance : {100u, 258u, 32768u}) {
        std::vector<uint8_t> expected(distance + 300 + CMP_COPY_SLACK);
        for (uint32_t i = 0; i < distance; ++i)
            expected[i] = static_cast<uint8_t>(rng());
        std::vector<uint8_t> wide = expected;
        CmpCopyMatchBytes(expected.data() + distance, distance, 258);
        // 258 is 16 x 16 + 2, so the 17th move ends 14 bytes past the match, inside the slack.
        CmpCopyMatchWide(wide.data() + distance, distance, 258);
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + distance + 258, wide.begin()));
    }
}

}  // namespace
