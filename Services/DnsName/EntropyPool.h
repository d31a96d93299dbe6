#pragma once
// The process-wide entropy pool from which the network layers draw their
// random private values. The buffer's own content is mixed in; the output is
// the buffer, changed in place. Safe to call from any thread.

#include "Core/Basics/Types.h"

// Mixes buffer into the pool and fills it with random bytes. Returns 1, or
// 0 when the system's random source failed (the buffer then holds no
// usable output and must not be used as a secret).
int EntropyPoolGet(uint32_t bytes, void* buffer);
int EntropyPoolGetU32(uint32_t* buffer);
