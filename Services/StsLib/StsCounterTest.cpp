/*
 * Checks the counters' formatting, validation, peak tracking and dump against literal expected
 * texts and numbers. The formatting cases build a record with Make and print it through Format;
 * the dump test registers records in the process-wide list and reads the captured log lines back.
 */
#include "Services/StsLib/StsCounter.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The bit pattern of f, which is the form a float counter keeps in the low 32 bits of its value.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

StsPerfCounter Make(uint32_t flags, uintptr_t value, const wchar* name = u"test") {
    // The braces zero the fields not set below, so userData is 0. Since value shares a union with
    // callback, a callback counter is set up by hand instead.
    StsPerfCounter counter{};
    counter.flags = flags;
    counter.name = name;
    counter.value = value;
    return counter;
}

std::string Format(const StsPerfCounter& counter, int raw = 0, uint32_t size = STS_PERF_FORMAT_BYTES) {
    // The buffer keeps its full length whatever size is passed: a smaller size tests the cutting,
    // a larger one would let the formatter write past the end.
    char out[STS_PERF_FORMAT_BYTES];
    StsPerfFormat(counter, size, out, raw);
    return out;
}

// Doubling makes the result differ from userData, so the test can tell that the callback's return
// value is printed.
uintptr_t Callback(uintptr_t userData) {
    return userData * 2;
}

TEST(StsCounter, FormatsByKindScaleAndUnit) {
    static const char text8[] = "idle";
    static const wchar text16[] = u"Gr\u00FC\u00DFe";
    struct Case {
        uint32_t flags;
        uintptr_t value;
        const char* expected;
    };
    // Negative numbers go through uint32_t so that just the low 32 bits are set, as FormatRaw
    // reads them. The last literal is split before its final e because the hex escape \x9F would
    // otherwise take that e as a further digit.
    const Case cases[] = {
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_KILO | STS_PERF_UNIT_KB, 5242880, "5,120KB"},
        {STS_PERF_KIND_UNSIGNED, 1234567, "1,234,567"},
        {STS_PERF_KIND_UNSIGNED, 999, "999"},
        {STS_PERF_KIND_UNSIGNED, 0xFFFFFFFFu, "4,294,967,295"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_MEGA | STS_PERF_UNIT_MB, 3u << 20, "3MB"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_MINUTES | STS_PERF_UNIT_MIN, 125000, "2min"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_SECONDS | STS_PERF_UNIT_SEC, 4500, "4sec"},
        // Whole minutes and seconds, rounded down.
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_MINUTES, 60000, "1"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_MINUTES, 59999, "0"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_SECONDS, 1000, "1"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_SECONDS, 999, "0"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_MINUTES, static_cast<uint32_t>(-60000), "-1"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_MINUTES, static_cast<uint32_t>(-59999), "0"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_SECONDS, static_cast<uint32_t>(-1000), "-1"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_SECONDS, static_cast<uint32_t>(-999), "0"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_UNIT_PER_SEC, 12, "12/sec"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_UNIT_PERCENT, 50, "50%"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_UNIT_MS, 1500, "1,500ms"},
        {STS_PERF_KIND_UNSIGNED | STS_PERF_UNIT_PER_MIN, 7, "7/min"},
        {STS_PERF_KIND_SIGNED, static_cast<uint32_t>(-1234), "-1,234"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_KILO, static_cast<uint32_t>(-4096), "-4"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_MEGA, static_cast<uint32_t>(-(3 << 20)), "-3"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_MINUTES, static_cast<uint32_t>(-125000), "-2"},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_SECONDS | STS_PERF_UNIT_SEC, static_cast<uint32_t>(-4500), "-4sec"},
        {STS_PERF_KIND_FLOAT, FloatBits(1234.5f), "1,234.500"},
        {STS_PERF_KIND_TEXT, reinterpret_cast<uintptr_t>(text8), "\"idle\""},
        {STS_PERF_KIND_WTEXT, reinterpret_cast<uintptr_t>(text16), "\"Gr\xC3\xBC\xC3\x9F" "e\""},
    };
    for (const Case& c : cases) {
        // The cases share one EXPECT line, so the trace tells which of them failed.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Format(Make(c.flags, c.value)));
    }
}

TEST(StsCounter, RawFormCallbacksAndCutting) {
    const StsPerfCounter kb = Make(STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_KILO | STS_PERF_UNIT_KB, 5242880);
    // The raw form is still scaled, 5242880 >> 10 being 5120, but has neither the comma nor the
    // unit.
    EXPECT_EQ("5120", Format(kb, 1));
    // The result is cut to the buffer and stays terminated.
    EXPECT_EQ("5,1", Format(kb, 0, 4));

    StsPerfCounter counter{};
    counter.flags = STS_PERF_FLAG_CALLBACK | STS_PERF_KIND_UNSIGNED;
    counter.userData = 600;
    counter.callback = Callback;
    EXPECT_EQ("1,200", Format(counter));
}

TEST(StsCounter, ThousandsGroupingKeepsTextAroundTheFirstNumber) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Grouping stops after the first run of digits, so 9999 in the second case and the 25 behind
    // the decimal point keep their form.
    const Case cases[] = {
        {"1234567", "1,234,567"}, {"abc12345xyz 9999", "abc12,345xyz 9999"}, {"", ""}, {"no digits", "no digits"},
        {"100", "100"},           {"-1000.25", "-1,000.25"},
    };
    for (const Case& c : cases) {
        char out[64];
        StsPerfGroupThousands(c.in, sizeof(out), out);
        EXPECT_STREQ(c.out, out) << c.in;
    }
}

TEST(StsCounter, ValidKindsAndScales) {
    struct Case {
        uint32_t flags;
        int valid;
    };
    // The last three entries are one past the highest known kind, scale and unit.
    const Case cases[] = {
        {STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_SECONDS | STS_PERF_UNIT_PER_MIN, 1},
        {STS_PERF_KIND_SIGNED | STS_PERF_SCALE_MEGA, 1},
        {STS_PERF_KIND_FLOAT | STS_PERF_UNIT_MS, 1},
        {STS_PERF_KIND_FLOAT | STS_PERF_SCALE_KILO, 0},
        {STS_PERF_KIND_TEXT | STS_PERF_SCALE_SECONDS, 0},
        {STS_PERF_KIND_WTEXT | STS_PERF_SCALE_MINUTES, 0},
        {0x5000, 0},
        {0x50000, 0},
        {0x900, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, StsPerfValidCounter(Make(c.flags, 0))) << std::hex << c.flags;
}

TEST(StsCounter, IncrementMaxTracksThePeak) {
    StsPerfCounter counters[2] = {Make(0, 0, u"current"), Make(0, 0, u"peak")};
    StsPerfIncrementMax(counters, 0, 1);
    StsPerfIncrementMax(counters, 0, 1);
    EXPECT_EQ(2u, counters[0].value);
    EXPECT_EQ(2u, counters[1].value);
    // The count falls to 1 and climbs back to 2, which does not exceed the peak. The increment
    // after that makes it 3 and raises the peak.
    StsPerfDecrement(&counters[0]);
    StsPerfIncrementMax(counters, 0, 1);
    EXPECT_EQ(2u, counters[0].value);
    EXPECT_EQ(2u, counters[1].value);
    StsPerfIncrementMax(counters, 0, 1);
    EXPECT_EQ(3u, counters[1].value);
}

TEST(StsCounter, DumpWritesCountersWithValuesOnceAndEmptiesTheList) {
    static const char empty[] = "";
    // Two of the four records must be left out of the log: the number 0 and the text whose first
    // character is the terminator.
    StsPerfCounter counters[4] = {
        Make(STS_PERF_KIND_UNSIGNED | STS_PERF_SCALE_KILO | STS_PERF_UNIT_KB, 5242880, u"bytes held"),
        Make(STS_PERF_KIND_UNSIGNED, 0, u"never used"),
        Make(STS_PERF_KIND_TEXT, reinterpret_cast<uintptr_t>(empty), u"empty text"),
        Make(STS_PERF_KIND_SIGNED, static_cast<uint32_t>(-3), u"balance"),
    };
    // The list keeps addresses into this local array, so a dump has to take them out before the
    // test returns.
    StsPerfRegister(4, counters);
    TestSupport::CLogLines log;
    StsPerfDump();
    // The second dump must add no lines; the count of 2 below would be 4 if the list had kept its
    // records.
    StsPerfDump();
    std::vector<std::string> dumped;
    for (const std::string& line : log.NarrowTexts(LOG_PERF)) {
        // The search for the prefix keeps other lines of the same log category out of the count.
        if (line.find("Counter; ") != std::string::npos)
            dumped.push_back(line);
    }
    ASSERT_EQ(2u, dumped.size());
    EXPECT_NE(std::string::npos, dumped[0].find("Counter; bytes held; 5,120KB"));
    EXPECT_NE(std::string::npos, dumped[1].find("Counter; balance; -3"));
}

}  // namespace
