#pragma once
// Process-wide performance counters: 33 unsigned 32-bit values that the
// thread, file, socket and lookup services change atomically and statistics
// displays read. Counters 30 and 31 are computed on each read: the process's
// total virtual address space and the part of it in use, in MB.

#include "Core/Basics/Types.h"

constexpr uint32_t PERF_COUNTER_COUNT = 33;
constexpr uint32_t PERF_VIRTUAL_TOTAL_MB = 30;
constexpr uint32_t PERF_VIRTUAL_USED_MB = 31;

uint32_t PerfGet(uint32_t perf);
// Returns the previous value.
uint32_t PerfSet(uint32_t perf, uint32_t value);
// Return the new value.
uint32_t PerfIncrement(uint32_t perf);
uint32_t PerfDecrement(uint32_t perf);
void PerfAdd(uint32_t perf, uint32_t value);
void PerfSubtract(uint32_t perf, uint32_t value);

// Rounds a byte count to the nearest MB, as counters 30 and 31 report it.
inline uint32_t PerfBytesToMb(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + (512u << 10)) >> 20);
}
