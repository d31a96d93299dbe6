/*
 * Checks the clock and calendar conversions of Time.h against fixed dates, a calendar stepped by
 * hand and the system's own clocks. File times count 100 ns ticks from 1601-01-01, while the
 * second and minute counts start at 2001-01-01. Conversions that have an inverse are run there and
 * back, so an error in either direction shows. Two tests change state of the whole process, the
 * test clock and the TZ variable, and put it back before they end.
 */
#include "Core/Platform/Common/Time.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Formats into a zeroed buffer and returns the text up to its terminator; the formatter's own
// return value goes to result unless that is null. chars is the room the formatter is told it has,
// so it must not exceed the 64 of buffer.
std::u16string Iso(uint64_t fileTime, uint32_t chars = 64, int* result = nullptr) {
    wchar buffer[64] = {};
    const int r = TimeFileTimeToIso8601(buffer, chars, fileTime);
    if (result)
        *result = r;
    return buffer;
}

TEST(TimeTest, SecondsAndMinutesCountFrom2001) {
    EXPECT_EQ(TimeFileTimeToSeconds(TIME_FILETIME_EPOCH_2001), 0u);
    EXPECT_EQ(TimeSecondsToFileTime(0), TIME_FILETIME_EPOCH_2001);
    // The last value is 42949672950000000 ticks, so the multiplication has to be done in 64 bits.
    for (uint32_t seconds : {1u, 59u, 86399u, 1000000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(TimeFileTimeToSeconds(TimeSecondsToFileTime(seconds)), seconds);
        // Parts of a second are dropped.
        EXPECT_EQ(TimeFileTimeToSeconds(TimeSecondsToFileTime(seconds) + 9999999), seconds);
    }
    EXPECT_EQ(TimeFileTimeToMinutes(TIME_FILETIME_EPOCH_2001), 0u);
    // 600000000 ticks after the 2001 epoch, which is exactly 60 seconds. One tick less still
    // belongs to minute 0.
    EXPECT_EQ(TimeFileTimeToMinutes(126227808600000000ull), 1u);
    EXPECT_EQ(TimeFileTimeToMinutes(126227808600000000ull - 1), 0u);
}

TEST(TimeTest, Iso8601TextIsCutLikeTheFormatter) {
    int result = 0;
    EXPECT_EQ(Iso(TIME_FILETIME_EPOCH_2001, 64, &result), u"2001-01-01T00:00:00Z");
    EXPECT_EQ(result, 20);
    // 59 days use up January's 31 and February's 28 and land on March 1; 3661 seconds are 1 h, 1
    // min and 1 s.
    EXPECT_EQ(Iso(TimeSecondsToFileTime(86400 * 59 + 3661)), u"2001-03-01T01:01:01Z");
    // Room for five takes four characters and the terminator. The result is the length written,
    // not the 20 of the full text.
    EXPECT_EQ(Iso(TIME_FILETIME_EPOCH_2001, 5, &result), u"2001");
    EXPECT_EQ(result, 4);
    char narrow[32];
    EXPECT_EQ(TimeFileTimeToIso8601(narrow, sizeof(narrow), 0), 20);
    EXPECT_STREQ(narrow, "1601-01-01T00:00:00Z");
}

TEST(TimeTest, DescRoundTripsThroughFileTime) {
    // The fourth field is the weekday, counted from Sunday as 0: 2000-02-29 was a Tuesday, so it
    // holds 2.
    struct Case {
        TimeDesc desc;
    } cases[] = {
        {{1601, 1, 1, 1, 0, 0, 0}},    {{2001, 1, 1, 1, 0, 0, 0}},   {{2000, 2, 29, 2, 12, 30, 45}},
        {{1900, 3, 1, 4, 23, 59, 59}}, {{2024, 12, 31, 2, 8, 0, 1}}, {{30827, 12, 31, 5, 23, 59, 59}},
        {{1970, 1, 1, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint64_t fileTime = TimeDescToFileTime(c.desc);
        TimeDesc back;
        TimeFileTimeToDesc(&back, fileTime);
        EXPECT_EQ(back.year, c.desc.year);
        EXPECT_EQ(back.month, c.desc.month);
        EXPECT_EQ(back.day, c.desc.day);
        EXPECT_EQ(back.dayOfWeek, c.desc.dayOfWeek) << c.desc.year << "-" << c.desc.month << "-" << c.desc.day;
        EXPECT_EQ(back.hour, c.desc.hour);
        EXPECT_EQ(back.minute, c.desc.minute);
        EXPECT_EQ(back.second, c.desc.second);
    }
    // 0 is the real file time of this midnight and also what an invalid date returns, so a caller
    // can't tell the two apart by the result.
    EXPECT_EQ(TimeDescToFileTime({1601, 1, 1, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(TimeDescToFileTime({2001, 1, 1, 6, 0, 0, 0}), TIME_FILETIME_EPOCH_2001);  // dayOfWeek ignored
}

// Every day from 1601 to 3000, stepped the way a calendar is, at a second of
// the day that changes from day to day, in both directions.
TEST(TimeTest, EveryDayStepsTheCalendar) {
    const auto daysIn = [](int32_t year, int32_t month) {
        // Century years are leap years only when 400 divides them: 1900 gets 28 days, 2000 gets
        // 29.
        if (month == 2)
            return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
        return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
    };
    constexpr uint64_t SECOND = 10000000ull;
    TimeDesc date{1601, 1, 1, 1, 0, 0, 0};  // a Monday
    for (uint64_t day = 0; date.year <= 3000; ++day) {
        // 7919 is prime and doesn't divide 86400, so any 86400 days in a row use each second of
        // the day once. Day 1 gives 7919, which is 02:11:59.
        const uint32_t secondOfDay = static_cast<uint32_t>(day * 7919 % 86400);
        date.hour = static_cast<int32_t>(secondOfDay / 3600);
        date.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
        date.second = static_cast<int32_t>(secondOfDay % 60);
        const uint64_t fileTime = (day * 86400 + secondOfDay) * SECOND;
        TimeDesc got;
        // The last tick of the second must still give that second; rounding up would show here.
        // The way back below expects its first tick.
        TimeFileTimeToDesc(&got, fileTime + SECOND - 1);
        const bool same = got.year == date.year && got.month == date.month && got.day == date.day &&
                          got.dayOfWeek == date.dayOfWeek && got.hour == date.hour && got.minute == date.minute &&
                          got.second == date.second;
        if (!same || TimeDescToFileTime(date) != fileTime) {
            ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day << " " << secondOfDay << ": got "
                          << got.year << "-" << got.month << "-" << got.day << " weekday " << got.dayOfWeek << " "
                          << got.hour << ":" << got.minute << ":" << got.second << ", back "
                          << TimeDescToFileTime(date) << " for " << fileTime;
            // Stops at the first wrong day, since one error could otherwise report hundreds of
            // thousands of days.
            return;
        }
        // The weekday runs on by itself, 6 wrapping to Sunday's 0, whatever month or year begins.
        date.dayOfWeek = (date.dayOfWeek + 1) % 7;
        if (++date.day > daysIn(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
}

// The largest time the system converts, and nothing beyond it.
TEST(TimeTest, DescOfTheLastTimes) {
    // Filled with ones, so that the zeros expected further down must have been written by the
    // call.
    TimeDesc desc{1, 1, 1, 1, 1, 1, 1};
    TimeFileTimeToDesc(&desc, 0x7FFFFFFFFFFFFFFFull);
    EXPECT_EQ(desc.year, 30828);
    EXPECT_EQ(desc.month, 9);
    EXPECT_EQ(desc.day, 14);
    EXPECT_EQ(desc.hour, 2);
    EXPECT_EQ(desc.minute, 48);
    EXPECT_EQ(desc.second, 5);
    // One tick past the largest signed 64-bit value clears the description instead of converting.
    TimeFileTimeToDesc(&desc, 0x8000000000000000ull);
    EXPECT_EQ(desc.year, 0);
    EXPECT_EQ(desc.month, 0);
    EXPECT_EQ(desc.day, 0);
    EXPECT_EQ(desc.dayOfWeek, 0);
    EXPECT_EQ(desc.second, 0);
    EXPECT_DEATH(TimeFileTimeToDesc(nullptr, 0), "desc");
}

TEST(TimeTest, DescToFileTimeRejectsInvalidDates) {
    // Each entry has one part out of range. Year 30828 is refused here although TimeFileTimeToDesc
    // can produce it, so the very last times don't convert back.
    const TimeDesc invalid[] = {
        {2001, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2001, 13, 1, 0, 0, 0, 0},  {2001, 0, 1, 0, 0, 0, 0},
        {2001, 4, 31, 0, 0, 0, 0}, {2001, 1, 0, 0, 0, 0, 0},  {2001, 1, 1, 0, 24, 0, 0},  {2001, 1, 1, 0, 0, 60, 0},
        {2001, 1, 1, 0, 0, 0, 60}, {2001, 1, 1, 0, -1, 0, 0}, {1600, 12, 31, 0, 0, 0, 0}, {30828, 1, 1, 0, 0, 0, 0},
    };
    for (const TimeDesc& desc : invalid)
        EXPECT_EQ(TimeDescToFileTime(desc), 0u) << desc.year << "-" << desc.month << "-" << desc.day;
    // The last day of every month is taken, the one after it is not.
    const int32_t lastDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                     {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
    for (const int32_t year : {2001, 2004}) {
        for (int32_t month = 1; month <= 12; ++month) {
            // The comparison is the row index: 0 for the common year 2001, 1 for the leap year
            // 2004.
            const int32_t last = lastDays[year == 2004][month - 1];
            EXPECT_NE(TimeDescToFileTime({year, month, last, 0, 0, 0, 0}), 0u) << year << "-" << month;
            EXPECT_EQ(TimeDescToFileTime({year, month, last + 1, 0, 0, 0, 0}), 0u) << year << "-" << month;
        }
    }
}

TEST(TimeTest, ClocksFollowTheSystem) {
    const uint32_t seconds = TimeGetSeconds();
    // 978307200 is 2001-01-01 in Unix time. Widening before the addition keeps the sum from
    // wrapping at 32 bits.
    const int64_t unixSeconds = static_cast<int64_t>(seconds) + 978307200;
    EXPECT_LE(std::llabs(unixSeconds - static_cast<int64_t>(time(nullptr))), 1);
    // The two clocks are read at different ticks, so only whole seconds are compared.
    EXPECT_EQ(TimeGetSystemFileTime() / 10000000ull, TimeGetFileTime() / 10000000ull);
    const uint64_t a = TimeGetPerfCounter();
    const uint64_t b = TimeGetPerfCounter();
    EXPECT_LE(a, b);
    EXPECT_EQ(TimeGetPerfFrequency(), 1000000000ull);
}

// The test clock is a plain function without arguments, so the time it reports has to live outside
// it.
uint32_t s_fakeNow = 0;
uint32_t FakeClock() {
    return s_fakeNow;
}

TEST(TimeTest, TestClockReplacesTheMillisecondClock) {
    TimeSetTestClock(FakeClock);
    s_fakeNow = 0xFFFFFFF0u;
    EXPECT_EQ(TimeGetMs(), 0xFFFFFFF0u);
    // Wraps past 32 bits: 0xFFFFFFF0 + 0x20 leaves 0x10, which TimeGetMs must hand on unchanged.
    s_fakeNow += 0x20;
    EXPECT_EQ(TimeGetMs(), 0x10u);
    // Null brings the real clock back; without this, later tests in the process would read the
    // fake one.
    TimeSetTestClock(nullptr);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint32_t real = static_cast<uint32_t>(ts.tv_sec * 1000ull + ts.tv_nsec / 1000000);
    // The system clock was read first, so the unsigned difference is small even across a 32-bit
    // wrap. A TimeGetMs that lagged behind would give a huge one.
    EXPECT_LE(TimeGetMs() - real, 5u);
}

TEST(TimeTest, PerfConversionsDoNotOverflow) {
    EXPECT_EQ(TimeMsToPerfTicks(1500), 1500000000ull);
    EXPECT_EQ(TimeMsToPerfTicks(0xFFFFFFFFu), 4294967295000000ull);
    EXPECT_EQ(TimePerfTicksToMicroseconds(1999), 1u);
    // Ten days of nanoseconds: a 64-bit product with 1,000,000 would overflow.
    const uint64_t tenDays = 864000ull * 1000000000ull;
    EXPECT_EQ(TimePerfTicksToMicroseconds(tenDays), 864000ull * 1000000ull);
    EXPECT_FLOAT_NEAR(TimePerfTicksToSeconds(2500000000ull), 2.5f);
    // The top bit is an unsigned value, not a negative one.
    EXPECT_FLOAT_NEAR(TimePerfTicksToSeconds(0x8000000000000000ull), 9223372036.854775808f);
}

TEST(TimeTest, LocalTimeAddsTheZoneOffset) {
    const char* saved = getenv("TZ");
    // Copied because the setenv below may invalidate the pointer from getenv. Afterwards saved
    // only tells whether TZ was set at all, so an empty value is restored as empty and not unset.
    const std::string savedTz = saved ? saved : "";
    // POSIX writes the offset as what is added to local time to reach UTC, so -2 means two hours
    // ahead of it.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    const uint64_t utc = TimeDescToFileTime({2010, 6, 1, 0, 10, 0, 0});
    const uint64_t local = TimeFileTimeToLocal(utc);
    if (saved)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library read the restored zone; changing the variable alone need not do that.
    tzset();
    EXPECT_EQ(local - utc, 2ull * 3600ull * 10000000ull);
}

}  // namespace
