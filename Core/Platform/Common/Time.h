#pragma once
// Clocks and time conversions. FILETIME values are unsigned 64-bit counts of
// 100-nanosecond intervals since 1601-01-01 00:00 UTC. The program's own
// epoch for whole seconds and minutes is 2001-01-01 00:00:00 UTC.

#include "Core/Basics/Types.h"

// Broken-down time; there is no millisecond field.
struct TimeDesc {
    int32_t year;
    int32_t month;      // 1 to 12
    int32_t day;        // 1 to 31
    int32_t dayOfWeek;  // 0 = Sunday
    int32_t hour;
    int32_t minute;
    int32_t second;
};

constexpr uint64_t TIME_FILETIME_EPOCH_2001 = 126227808000000000ull;
constexpr uint64_t TIME_SECONDS_1601_TO_2001 = 12622780800ull;
constexpr uint64_t TIME_FILETIME_PER_SECOND = 10000000ull;

// Clocks.
// The millisecond clock, wrapping every 49.7 days.
uint32_t TimeGetMs();
uint64_t TimeGetFileTime();
uint64_t TimeGetSystemFileTime();
uint32_t TimeGetSeconds();
uint64_t TimeGetPerfCounter();
uint64_t TimeGetPerfFrequency();

// Conversions.
uint64_t TimeFileTimeToLocal(uint64_t fileTime);
// Async-signal-safe.
void TimeFileTimeToDesc(TimeDesc* desc, uint64_t fileTime);
// 0 for a date the calendar rejects; dayOfWeek is ignored.
uint64_t TimeDescToFileTime(const TimeDesc& desc);
uint32_t TimeFileTimeToSeconds(uint64_t fileTime);
uint32_t TimeFileTimeToMinutes(uint64_t fileTime);
uint64_t TimeSecondsToFileTime(uint32_t seconds);
// "%4d-%02d-%02dT%02d:%02d:%02dZ" of the UTC time; returns the formatter's result.
int TimeFileTimeToIso8601(wchar* dst, uint32_t dstChars, uint64_t fileTime);
int TimeFileTimeToIso8601(char* dst, uint32_t dstChars, uint64_t fileTime);
uint64_t TimeMsToPerfTicks(uint32_t ms);
float TimePerfTicksToSeconds(uint64_t ticks);
uint64_t TimePerfTicksToMicroseconds(uint64_t ticks);

// Test seam: while set, TimeGetMs returns clock() instead of the system's
// clock. Null restores the system clock. Signal waits keep the real clock.
void TimeSetTestClock(uint32_t (*clock)());
