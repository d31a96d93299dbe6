#pragma once
// Shard ids: which ids name a shard.

#include "Core/Basics/Types.h"

constexpr uint32_t SHARD_TABLE_ENTRIES = 193;

// 1 for the ids of the shard table's non-zero entries (0 to 127), else 0.
uint32_t ShardIsValid(uint32_t shardId);
