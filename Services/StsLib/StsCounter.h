#pragma once
// Performance counters of the Sts library. Owners keep arrays of counter
// records and register them once; the application's shutdown writes every
// counter with a value to the log ("Counter; name; value") and drops them.

#include "Core/Basics/Types.h"

// Returns the value of a callback counter (a number in the low 32 bits, or
// a text pointer for the text kinds).
using StsPerfCallback = uintptr_t (*)(uintptr_t userData);

// One counter: user data, flags, name, and the value or its callback.
struct StsPerfCounter {
    uintptr_t userData;
    uint32_t flags;
    const wchar* name;
    union {
        // Numbers in the low 32 bits (a float kind: its bits); the text
        // kinds: a pointer to 8-bit or wide text.
        uintptr_t value;
        StsPerfCallback callback;
    };
};

// Flags. Top byte 0x80: value is a callback called with the user data.
constexpr uint32_t STS_PERF_FLAG_CALLBACK = 0x80000000u;
// Kinds (mask 0xF000).
constexpr uint32_t STS_PERF_KIND_MASK = 0xF000;
constexpr uint32_t STS_PERF_KIND_UNSIGNED = 0x0000;  // "%u"
constexpr uint32_t STS_PERF_KIND_SIGNED = 0x1000;    // "%d"
constexpr uint32_t STS_PERF_KIND_FLOAT = 0x2000;     // "%.03f"
constexpr uint32_t STS_PERF_KIND_TEXT = 0x3000;      // 8-bit text, quoted
constexpr uint32_t STS_PERF_KIND_WTEXT = 0x4000;     // wide text as UTF-8, quoted
// Scales (mask 0xF0000), numbers only.
constexpr uint32_t STS_PERF_SCALE_MASK = 0xF0000;
constexpr uint32_t STS_PERF_SCALE_KILO = 0x10000;    // / 1024
constexpr uint32_t STS_PERF_SCALE_MEGA = 0x20000;    // / 1048576
constexpr uint32_t STS_PERF_SCALE_MINUTES = 0x30000; // / 60000
constexpr uint32_t STS_PERF_SCALE_SECONDS = 0x40000; // / 1000
// Units (mask 0xF00).
constexpr uint32_t STS_PERF_UNIT_MASK = 0xF00;
constexpr uint32_t STS_PERF_UNIT_PER_SEC = 0x100;    // "/sec"
constexpr uint32_t STS_PERF_UNIT_PERCENT = 0x200;    // "%"
constexpr uint32_t STS_PERF_UNIT_SEC = 0x300;        // "sec"
constexpr uint32_t STS_PERF_UNIT_KB = 0x400;         // "KB"
constexpr uint32_t STS_PERF_UNIT_MB = 0x500;         // "MB"
constexpr uint32_t STS_PERF_UNIT_MS = 0x600;         // "ms"
constexpr uint32_t STS_PERF_UNIT_MIN = 0x700;        // "min"
constexpr uint32_t STS_PERF_UNIT_PER_MIN = 0x800;    // "/min"

// The buffer StsPerfDump formats each value into.
constexpr uint32_t STS_PERF_FORMAT_BYTES = 512;

// Nonzero when the kind, scale and unit are known and the float and text
// kinds carry no scale.
int StsPerfValidCounter(const StsPerfCounter& counter);
// Appends each record's address to the process-wide list; an invalid record
// fails the assertion "ValidCounter(perfs[i])". The records must outlive the
// next StsPerfDump.
void StsPerfRegister(uint32_t count, StsPerfCounter* counters);
// Interlocked increment of counters[index]; when the new value exceeds
// counters[maxIndex], that one takes it (a current count and its peak).
void StsPerfIncrementMax(StsPerfCounter* counters, uint32_t index, uint32_t maxIndex);
// Interlocked changes of a counter's value.
void StsPerfIncrement(StsPerfCounter* counter);
void StsPerfDecrement(StsPerfCounter* counter);
// Empties the list and logs "Counter; name; value" (severity 1) for every
// counter whose value is not 0 (text kinds: not empty).
void StsPerfDump();
// The value scaled and printed by kind into out (size bytes, always
// terminated); unless raw, digits are grouped by thousands with "," and the
// unit is appended. Returns the bytes written, the terminator not counted.
uint32_t StsPerfFormat(const StsPerfCounter& counter, uint32_t size, char* out, int raw = 0);
// Groups the first run of digits of text by thousands into out (size bytes).
uint32_t StsPerfGroupThousands(const char* text, uint32_t size, char* out);
