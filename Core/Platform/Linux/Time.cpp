// Clocks over CLOCK_MONOTONIC and CLOCK_REALTIME; calendar arithmetic of our
// own so that the conversions take no lock and can run in a signal handler.

#include "Core/Platform/Common/Time.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"

#include <ctime>

namespace {

// One tick is one nanosecond, matching the value TimeGetPerfCounter builds.
constexpr uint64_t TIME_PERF_FREQUENCY = 1000000000ull;
constexpr uint64_t TIME_SECONDS_1601_TO_1970 = 11644473600ull;
// The same distance as the seconds above: 134774 * 86400 = 11644473600.
constexpr int64_t TIME_DAYS_1601_TO_1970 = 134774;
constexpr uint64_t TIME_SECONDS_PER_DAY = 86400;
// FileTimeToSystemTime rejects values with the top bit set.
constexpr uint64_t TIME_FILETIME_MAX = 0x7FFFFFFFFFFFFFFFull;

// The pointer itself is volatile, so each call of TimeGetMs reads it anew.
uint32_t (*volatile s_testClock)() = nullptr;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t TimeDaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, which puts the leap day at the very end. 2024-02-29 belongs to
    // year 2023: era 5, year of era 23, day of year 365, day of era 8765, and 730485 + 8765 -
    // 719468 = 19782.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down: year -1
    // falls in era -1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void TimeCivilFromDays(int64_t days, int32_t* year, int32_t* month, int32_t* day) {
    // Reverses TimeDaysFromCivil: 19782 becomes 739250, which is era 5 and day 8765, and ends as
    // 2024-02-29 again.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era:
    // (8765 - 6) / 365 = 23.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    *day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int32_t>(m);
    *year = static_cast<int32_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

bool TimeIsLeapYear(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month has to be 1 to 12, as it indexes the table; TimeDescToFileTime checks it before
// calling.
int32_t TimeDaysInMonth(int32_t year, int32_t month) {
    static const int32_t s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && TimeIsLeapYear(year) ? 29 : s_days[month - 1];
}

uint64_t TimeMonotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

uint32_t TimeGetMs() {
    // Read once into a local, so a clock removed between the test and the call can't lead to a
    // null call.
    if (uint32_t(*clock)() = s_testClock)
        return clock();
    // Wraps to 0 after about 49.7 days, so compare times by unsigned difference.
    return static_cast<uint32_t>(TimeMonotonicNs() / 1000000ull);
}

void TimeSetTestClock(uint32_t (*clock)()) {
    s_testClock = clock;
}

uint64_t TimeGetFileTime() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // File times count 100 ns steps from 1601, hence the added seconds and the division by 100.
    return (static_cast<uint64_t>(ts.tv_sec) + TIME_SECONDS_1601_TO_1970) * TIME_FILETIME_PER_SECOND +
           static_cast<uint64_t>(ts.tv_nsec) / 100u;
}

uint64_t TimeGetSystemFileTime() {
    return TimeGetFileTime();
}

uint32_t TimeGetSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

uint64_t TimeGetPerfCounter() {
    timespec ts;
    // Holds 1 on success, not the return code of clock_gettime.
    const int result = clock_gettime(CLOCK_MONOTONIC, &ts) == 0;
    ASSERT(result);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t TimeGetPerfFrequency() {
    return TIME_PERF_FREQUENCY;
}

uint64_t TimeFileTimeToLocal(uint64_t fileTime) {
    // Signed, because times before 1970 give a negative value.
    const int64_t seconds =
        static_cast<int64_t>(fileTime / TIME_FILETIME_PER_SECOND) - static_cast<int64_t>(TIME_SECONDS_1601_TO_1970);
    const time_t t = static_cast<time_t>(seconds);
    tm local;
    // Uses the offset that applies at the given time, so a summer date is converted with summer
    // time even in winter. If it fails, the input comes back unchanged.
    if (!localtime_r(&t, &local))
        return fileTime;
    // A negative offset becomes a huge unsigned number, and the wrapping addition then subtracts
    // it as intended.
    return fileTime + static_cast<uint64_t>(static_cast<int64_t>(local.tm_gmtoff) *
                                            static_cast<int64_t>(TIME_FILETIME_PER_SECOND));
}

void TimeFileTimeToDesc(TimeDesc* desc, uint64_t fileTime) {
    ASSERT(desc);
    if (fileTime > TIME_FILETIME_MAX) {
        *desc = TimeDesc{};
        return;
    }
    const uint64_t seconds = fileTime / TIME_FILETIME_PER_SECOND;
    // Whole days since 1601-01-01; the date functions count from 1970, so the difference is taken
    // off below.
    const uint64_t days = seconds / TIME_SECONDS_PER_DAY;
    const uint64_t secondOfDay = seconds % TIME_SECONDS_PER_DAY;
    TimeCivilFromDays(static_cast<int64_t>(days) - TIME_DAYS_1601_TO_1970, &desc->year, &desc->month, &desc->day);
    // 1601-01-01 was a Monday.
    desc->dayOfWeek = static_cast<int32_t>((days + 1) % 7);
    desc->hour = static_cast<int32_t>(secondOfDay / 3600);
    // Second 3725 of the day gives hour 1, minute 62 % 60 = 2 and second 5.
    desc->minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    desc->second = static_cast<int32_t>(secondOfDay % 60);
}

// Returns 0 for a date that doesn't exist, such as February 30. The first second of 1601 gives 0
// as well. The weekday is not looked at.
uint64_t TimeDescToFileTime(const TimeDesc& desc) {
    // The range and fields the OS accepts for a system time.
    if (desc.year < 1601 || desc.year > 30827 || desc.month < 1 || desc.month > 12 || desc.day < 1 ||
        desc.day > TimeDaysInMonth(desc.year, desc.month) || desc.hour < 0 || desc.hour > 23 || desc.minute < 0 ||
        desc.minute > 59 || desc.second < 0 || desc.second > 59)
        return 0;
    const int64_t days = TimeDaysFromCivil(desc.year, desc.month, desc.day) + TIME_DAYS_1601_TO_1970;
    const uint64_t seconds = static_cast<uint64_t>(days) * TIME_SECONDS_PER_DAY +
                             static_cast<uint64_t>(desc.hour) * 3600u + static_cast<uint64_t>(desc.minute) * 60u +
                             static_cast<uint64_t>(desc.second);
    return seconds * TIME_FILETIME_PER_SECOND;
}

uint32_t TimeFileTimeToSeconds(uint64_t fileTime) {
    // Meant for times from 2001 on; an earlier one wraps around in the unsigned subtraction.
    return static_cast<uint32_t>((fileTime - TIME_FILETIME_EPOCH_2001) / TIME_FILETIME_PER_SECOND);
}

uint32_t TimeFileTimeToMinutes(uint64_t fileTime) {
    // 600000000 steps of 100 ns are one minute, and 210379680 minutes are the 146097 days from
    // 1601 to 2001.
    return static_cast<uint32_t>(fileTime / 600000000ull - 210379680ull);
}

uint64_t TimeSecondsToFileTime(uint32_t seconds) {
    // Widened before the addition, which would not fit in 32 bits.
    return (static_cast<uint64_t>(seconds) + TIME_SECONDS_1601_TO_2001) * TIME_FILETIME_PER_SECOND;
}

// The Z marks UTC and nothing is converted here, so pass a UTC time and not the result of
// TimeFileTimeToLocal. Fractions of a second are dropped.
int TimeFileTimeToIso8601(char* dst, uint32_t dstChars, uint64_t fileTime) {
    TimeDesc desc;
    TimeFileTimeToDesc(&desc, fileTime);
    return StrPrintf(dst, dstChars, "%4d-%02d-%02dT%02d:%02d:%02dZ", desc.year, desc.month, desc.day, desc.hour,
                     desc.minute, desc.second);
}

int TimeFileTimeToIso8601(wchar* dst, uint32_t dstChars, uint64_t fileTime) {
    TimeDesc desc;
    TimeFileTimeToDesc(&desc, fileTime);
    return StrPrintf(dst, dstChars, u"%4d-%02d-%02dT%02d:%02d:%02dZ", desc.year, desc.month, desc.day, desc.hour,
                     desc.minute, desc.second);
}

// The products go through 128 bits: with a nanosecond counter a 64-bit
// product would overflow after a few hours of uptime.
uint64_t TimeMsToPerfTicks(uint32_t ms) {
    // 5 ms gives 5000000 ticks.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ms) * TIME_PERF_FREQUENCY / 1000u);
}

float TimePerfTicksToSeconds(uint64_t ticks) {
    // Divides in long double and narrows only the result, so a large tick count doesn't lose
    // digits before the division.
    return static_cast<float>(static_cast<long double>(ticks) / static_cast<long double>(TIME_PERF_FREQUENCY));
}

uint64_t TimePerfTicksToMicroseconds(uint64_t ticks) {
    // Rounds down: 1999 ticks are 1 microsecond.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000000u / TIME_PERF_FREQUENCY);
}
