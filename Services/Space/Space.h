#pragma once
// The Space service: scratch blocks of varying size for graphics and model
// code. Released blocks of up to 64 KB are kept and handed out again, the
// largest first; larger ones go back to the memory arena. Any thread.

#include "Core/Basics/Types.h"

// Blocks above this size are never cached.
constexpr uint32_t SPACE_MAX_CACHED_BYTES = 65536;

// A block of at least bytes (more than 0), zero-filled over bytes when
// zeroFill is set.
void* SpaceAlloc(uint32_t bytes, uint32_t zeroFill);
// Releases a block that SpaceAlloc returned.
void SpaceFree(void* ptr);
