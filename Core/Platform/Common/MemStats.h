#pragma once
// The live totals of an arena: what its callers hold now.

#include "Core/Basics/Types.h"

struct MemArenaStats {
    uint32_t blocks;
    uint64_t bytes;
};

// Zero for an arena that does not exist.
MemArenaStats MemArenaGetStats(uint32_t memArena);
