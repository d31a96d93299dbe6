/*
 * Pins GuidHash to the byte hash of the GUID's memory, computed in one call and again step by
 * step.
 */
#include "Game/Pvp/PvpUtConfig.h"

#include "Core/Basics/Hash.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(PvpUtConfig, GuidHashIsTheByteHashOfItsSixteenBytes) {
    Guid a{};
    EXPECT_EQ(HashBytes(&a, 16), GuidHash(a));
    Guid b{};
    // Differs from the zero GUID in the last byte alone.
    b.data4[7] = 1;
    EXPECT_NE(GuidHash(a), GuidHash(b));
    // Every byte counts, also the last one.
    uint8_t bytes[16];
    memcpy(bytes, &b, 16);
    uint32_t h = HASH_SEED;
    for (uint8_t x : bytes)
        h = HashByteStep(h, x);
    EXPECT_EQ(h, GuidHash(b));
}
