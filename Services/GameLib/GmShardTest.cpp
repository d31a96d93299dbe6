/*
 * Checks ShardIsValid on both sides of each table boundary and at ids far past the table's end.
 */
#include "Services/GameLib/GmShard.h"

#include <gtest/gtest.h>

TEST(GmShardTest, OnlyTheFirst128IdsAreValid) {
    for (uint32_t id : {0u, 1u, 63u, 64u, 127u})
        EXPECT_EQ(ShardIsValid(id), 1u) << id;
    for (uint32_t id : {128u, 191u, 192u, 193u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(ShardIsValid(id), 0u) << id;
}
