#include "Core/Platform/Common/Log.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/LogFlush.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Line {
    int id;
    int severity;
    std::u16string text;
};

std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
}

template <int ID>
void Record(int severity, const wchar* text) {
    Lines().push_back({ID, severity, text});
}

// Writes each line to stderr, for the death tests.
void PrintLine(int severity, const wchar* text) {
    char utf8[4096];
    StrUtf16ToUtf8(utf8, text, sizeof(utf8));
    fprintf(stderr, "<%s:%s>\n", LogGetTypeName(severity), utf8);
}

// Logging during static construction: the lock, the callback table and the
// repeat list work before any of the log's own globals could have been built.
int s_staticLines = 0;
void CountStatic(int, const wchar*) {
    ++s_staticLines;
}
struct CStaticLogger {
    CStaticLogger() {
        LogAddCallback(CountStatic);
        LogPrintf(LOG_DEBUG, "static %d", 1);
        LogPrintfAt(LOG_DEBUG, __FILE__, __LINE__, u"static %d", 2);
        LogRemoveCallback(CountStatic);
    }
} s_staticLogger;

uint32_t s_fakeNow = 0;
uint32_t FakeClock() {
    return s_fakeNow;
}

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Lines().clear();
    }
    void TearDown() override {
        for (LogCallback callback : {&Record<0>, &Record<1>, &Record<2>, &Record<3>, &Record<4>, &Record<5>}) {
            for (int i = 0; i < 5; ++i) {
                LogRemoveCallback(callback);
                LogRemoveSummedCallback(callback);
            }
        }
        LogResetReportCallback(LogGetReportTestCallback());
        TimeSetTestClock(nullptr);
        Lines().clear();
    }
    static LogCallback LogGetReportTestCallback() {
        return &Record<9>;
    }
};

TEST_F(LogTest, LoggingWorksDuringStaticConstruction) {
    EXPECT_EQ(s_staticLines, 2);
}

TEST_F(LogTest, CallbackTableHoldsFive) {
    LogPrintf(LOG_DEBUG, "nobody listens");
    EXPECT_TRUE(Lines().empty());

    LogAddCallback(Record<0>);
    LogAddCallback(Record<1>);
    LogAddCallback(Record<1>);
    LogAddCallback(Record<2>);
    LogAddCallback(Record<3>);
    LogAddCallback(Record<4>);  // a sixth: ignored
    LogPrintf(LOG_PERF, "x");
    ASSERT_EQ(Lines().size(), 5u);
    const int order[] = {0, 1, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Lines()[i].id, order[i]);
        EXPECT_EQ(Lines()[i].severity, LOG_PERF);
        EXPECT_EQ(Lines()[i].text, u"x");
    }

    // Removing clears the first entry only; the freed slot takes the next one.
    LogRemoveCallback(Record<1>);
    LogRemoveCallback(Record<5>);  // absent: no effect
    LogAddCallback(Record<4>);
    Lines().clear();
    LogPrintf(LOG_FATAL, u"y");
    ASSERT_EQ(Lines().size(), 5u);
    const int after[] = {0, 4, 1, 2, 3};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Lines()[i].id, after[i]);
}

TEST_F(LogTest, FormatsBothWidths) {
    LogAddCallback(Record<0>);
    // 8-bit text keeps only its bytes below 0x80, also those from %S.
    LogPrintf(LOG_DEBUG, "caf\xE9 %s|%S|%d", "\xC3\xA9x", u"\u00E9y", 7);
    LogPrintf(LOG_DEBUG, u"%s %S %d", u"\u00E9\u4E2D", "\xC3\xA9", 8);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].text, u"caf x|y|7");
    EXPECT_EQ(Lines()[1].text, u"\u00E9\u4E2D \u00E9 8");

    // Lines are cut to 1,023 characters.
    const std::string longNarrow(3000, 'n');
    const std::u16string longWide(3000, u'w');
    LogPrintf(LOG_DEBUG, "%s", longNarrow.c_str());
    LogPrintf(LOG_DEBUG, u"%s", longWide.c_str());
    ASSERT_EQ(Lines().size(), 4u);
    EXPECT_EQ(Lines()[2].text, std::u16string(1023, u'n'));
    EXPECT_EQ(Lines()[3].text, std::u16string(1023, u'w'));

    EXPECT_STREQ(LogGetTypeName(LOG_DEBUG), "Debug");
    EXPECT_STREQ(LogGetTypeName(LOG_PERF), "Perf");
    EXPECT_STREQ(LogGetTypeName(LOG_ERROR), "Error");
    EXPECT_STREQ(LogGetTypeName(LOG_FATAL), "Fatal");
    EXPECT_STREQ(LogGetTypeName(LOG_REPORT), "Report");
}

std::vector<std::u16string> Texts() {
    std::vector<std::u16string> texts;
    for (const Line& line : Lines())
        texts.push_back(line.text);
    return texts;
}
using T = std::vector<std::u16string>;

TEST_F(LogTest, RepeatsFromOnePlaceAreCountedForTenSeconds) {
    static const char file[] = "RepeatTest.cpp";
    static const char sameName[] = "RepeatTest.cpp";
    LogAddCallback(Record<0>);
    TimeSetTestClock(FakeClock);
    s_fakeNow = 1000;

    LogPrintfAt(LOG_DEBUG, file, 10, "value %d", 1);
    s_fakeNow += 4000;
    LogPrintfAt(LOG_DEBUG, file, 10, "value %d", 1);
    s_fakeNow += 4000;
    LogPrintfAt(LOG_DEBUG, file, 10, u"value %d", 1);  // same text from a 16-bit format
    EXPECT_EQ(Texts(), T{u"value 1"});

    // Another text, line or file pointer is another line.
    LogPrintfAt(LOG_DEBUG, file, 10, "value %d", 2);
    LogPrintfAt(LOG_DEBUG, file, 11, "value %d", 1);
    LogPrintfAt(LOG_DEBUG, file, 12, "other");
    LogPrintfAt(LOG_DEBUG, sameName, 10, "value %d", 1);
    EXPECT_EQ(Lines().size(), 5u);

    // The first entry's time is not refreshed by the repeats: 10 s after it
    // its count is written and the text comes through again.
    s_fakeNow = 1000 + 9999;
    LogPrintfAt(LOG_DEBUG, file, 10, "value %d", 1);
    EXPECT_EQ(Lines().size(), 5u);
    Lines().clear();
    s_fakeNow = 1000 + 10000;
    LogPrintfAt(LOG_DEBUG, file, 10, "value %d", 1);
    EXPECT_EQ(Texts(), (T{u"value 1 (repeated 3 times)", u"value 1"}));

    // The window also holds across the wrap of the millisecond clock.
    Lines().clear();
    s_fakeNow = 0xFFFFF000u;
    LogPrintfAt(LOG_DEBUG, file, 20, "wrap");
    s_fakeNow = 0x00001000u;  // 8,192 ms later
    LogPrintfAt(LOG_DEBUG, file, 20, "wrap");
    EXPECT_EQ(Lines().size(), 1u);
    s_fakeNow = 0x00002000u;  // 12,288 ms after the first
    LogPrintfAt(LOG_DEBUG, file, 20, "wrap");
    EXPECT_EQ(Texts(), (T{u"wrap", u"wrap (repeated 1 times)", u"wrap"}));
}

// A lookup that fails every frame, beside another: each is written once,
// and its count when its window ends or the log is flushed.
TEST_F(LogTest, InterleavedRepeatsFromTwoPlacesAreCounted) {
    static const char file[] = "FrameTest.cpp";
    LogAddCallback(Record<0>);
    TimeSetTestClock(FakeClock);
    s_fakeNow = 100000;
    for (int frame = 0; frame < 300; ++frame) {
        LogPrintfAt(LOG_ERROR, file, 1, "no level table row %d", 7);
        LogPrintfAt(LOG_ERROR, file, 2, "no skill %d", 9);
        s_fakeNow += 16;  // 4.8 s in all
    }
    EXPECT_EQ(Texts(), (T{u"no level table row 7", u"no skill 9"}));
    LogFlush();
    EXPECT_EQ(Texts(), (T{u"no level table row 7", u"no skill 9", u"no level table row 7 (repeated 299 times)",
                          u"no skill 9 (repeated 299 times)"}));
    // Flushed counts start again; the entries still drop within their window.
    Lines().clear();
    LogPrintfAt(LOG_ERROR, file, 1, "no level table row %d", 7);
    LogFlush();
    EXPECT_EQ(Texts(), T{u"no level table row 7 (repeated 1 times)"});
    Lines().clear();
    LogFlush();
    EXPECT_TRUE(Lines().empty());
}

// For the summed sinks, a line that came within the last 10 s is counted,
// whatever came between: written once, then its count once the window has
// passed or on a flush. Plain callbacks see every line.
TEST_F(LogTest, RepeatsWithinTheWindowAreCountedForTheSummedSinks) {
    LogAddSummedCallback(Record<0>);
    LogAddCallback(Record<1>);
    TimeSetTestClock(FakeClock);
    s_fakeNow = 5000;
    LogFlush();
    // Two lookups that fail every frame, beside one another.
    for (int frame = 0; frame < 3; ++frame) {
        LogPrintf(LOG_ERROR, "lookup %d failed", 4);
        LogPrintf(LOG_ERROR, "no row %d", 7);
        s_fakeNow += 16;
    }
    LogPrintf(LOG_DEBUG, "lookup %d failed", 4);  // another severity is another line
    std::vector<Line> summed, plain;
    for (const Line& line : Lines())
        (line.id == 0 ? summed : plain).push_back(line);
    EXPECT_EQ(plain.size(), 7u);
    ASSERT_EQ(summed.size(), 3u);
    EXPECT_EQ(summed[0].text, u"lookup 4 failed");
    EXPECT_EQ(summed[1].text, u"no row 7");
    EXPECT_EQ(summed[2].text, u"lookup 4 failed");
    EXPECT_EQ(summed[2].severity, LOG_DEBUG);
    LogRemoveCallback(Record<1>);
    Lines().clear();
    LogFlush();
    EXPECT_EQ(Texts(), (T{u"lookup 4 failed (repeated 2 times)", u"no row 7 (repeated 2 times)"}));
    EXPECT_EQ(Lines()[0].severity, LOG_ERROR);
    // After a flush the same line is written again.
    LogPrintf(LOG_ERROR, "no row %d", 7);
    EXPECT_EQ(Texts().back(), u"no row 7");

    // A line repeated for a long time: its count, and the line anew, every
    // 10 s.
    LogFlush();
    Lines().clear();
    for (int i = 0; i < 25; ++i) {
        LogPrintf(LOG_DEBUG, "every second");
        s_fakeNow += 1000;
    }
    LogFlush();
    EXPECT_EQ(Texts(), (T{u"every second", u"every second (repeated 9 times)", u"every second",
                          u"every second (repeated 9 times)", u"every second", u"every second (repeated 4 times)"}));

    // More distinct lines than the table holds: the oldest goes with its
    // count, and comes through again.
    Lines().clear();
    LogPrintf(LOG_DEBUG, "first");
    LogPrintf(LOG_DEBUG, "first");
    for (int i = 0; i < 16; ++i)
        LogPrintf(LOG_DEBUG, "line %d", i);
    LogPrintf(LOG_DEBUG, "first");
    ASSERT_EQ(Lines().size(), 19u);
    EXPECT_EQ(Lines()[16].text, u"first (repeated 1 times)");
    EXPECT_EQ(Lines()[17].text, u"line 15");
    EXPECT_EQ(Lines()[18].text, u"first");
    LogFlush();

    // A long line keeps its count whole.
    Lines().clear();
    const std::string longText(2000, 'x');
    LogPrintf(LOG_DEBUG, "%s", longText.c_str());
    LogPrintf(LOG_DEBUG, "%s", longText.c_str());
    LogFlush();
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].text.size(), LOG_LINE_CHARS - 1);
    EXPECT_EQ(Lines()[1].text.size(), LOG_LINE_CHARS - 1);
    const std::u16string suffix = u" (repeated 1 times)";
    EXPECT_EQ(Lines()[1].text.substr(Lines()[1].text.size() - suffix.size()), suffix);
}

TEST_F(LogTest, RepeatTestIsNotAFormat) {
    static const char file[] = "PercentTest.cpp";
    LogAddCallback(Record<0>);
    LogPrintfAt(LOG_DEBUG, file, 1, "%s", "100% sure %d %s");
    LogPrintfAt(LOG_DEBUG, file, 2, u"%s", u"%n%%");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].text, u"100% sure %d %s");
    EXPECT_EQ(Lines()[1].text, u"%n%%");
}

std::atomic<int> s_threadLines{0};
void CountThreadLine(int, const wchar*) {
    s_threadLines.fetch_add(1);
}

TEST_F(LogTest, RepeatsFromManyThreadsComeThroughOnce) {
    static const char file[] = "ThreadTest.cpp";
    TimeSetTestClock(FakeClock);
    s_fakeNow = 50000;
    s_threadLines = 0;
    LogAddCallback(CountThreadLine);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                LogPrintfAt(LOG_DEBUG, file, 5, "line %d", i % 50);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    LogRemoveCallback(CountThreadLine);
    EXPECT_EQ(s_threadLines.load(), 50);
}

TEST_F(LogTest, ReportLinesGoToTheReportCallback) {
    LogAddCallback(Record<0>);
    LogSetReportCallback(Record<9>);
    LogPrintf(LOG_REPORT, "report %d", 1);
    LogPrintf(LOG_ERROR, "error");  // not a Report line
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0].id, 9);
    EXPECT_EQ(Lines()[0].severity, LOG_REPORT);
    EXPECT_EQ(Lines()[0].text, u"report 1");
    EXPECT_EQ(Lines()[1].id, 0);
    EXPECT_EQ(Lines()[2].id, 0);
    EXPECT_EQ(Lines()[2].severity, LOG_ERROR);

    // Resetting with another callback leaves the report callback in place.
    LogResetReportCallback(Record<8>);
    Lines().clear();
    LogPrintf(LOG_REPORT, u"again");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0].id, 9);

    LogResetReportCallback(Record<9>);
    Lines().clear();
    LogPrintf(LOG_REPORT, u"to the ring");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].id, 0);
}

// Error lines reach the error path's notify as UTF-8.
void ExpectNotify(const char* text) {
    if (!strcmp(text, "bad \xC3\xA9 thing 3"))
        fprintf(stderr, "notify-ok\n");
    else
        fprintf(stderr, "notify-other\n");
}
uint32_t KeepGoing(IErrorReportInfo*) {
    return 0;
}

using LogDeathTest = LogTest;

TEST_F(LogDeathTest, ErrorLinesGoToTheErrorNotify) {
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(KeepGoing, ExpectNotify, 0, 0);
            LogPrintf(LOG_DEBUG, "not an error");
            LogPrintf(LOG_ERROR, u"bad \u00E9 thing %d", 3);
            fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "^notify-ok\n$");
}

// The program's exit flushes the ring; without Report lines it ends quietly.
TEST_F(LogDeathTest, TheProgramsExitFlushesTheReportRing) {
    EXPECT_DEATH(
        {
            StartupRun();
            LogAddCallback(PrintLine);
            LogPrintf(LOG_REPORT, "late");
            StartupExit();
        },
        // The start-up's crash report takes the assertion's text.
        "<Report:late>\n<Error:late>\n");
    EXPECT_EXIT(
        {
            StartupRun();
            LogPrintfAt(LOG_DEBUG, __FILE__, __LINE__, "a place");
            StartupExit();
            fprintf(stderr, "exited\n");
            fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "exited\n$");
}

TEST_F(LogDeathTest, ReportRingFlushesTheLastTenAtExit) {
    EXPECT_DEATH(
        {
            LogAddCallback(PrintLine);
            for (int i = 0; i <= 10; ++i)
                LogPrintf(LOG_REPORT, "R%d", i);
            fprintf(stderr, "flush\n");
            LogReportRingFlush();
        },
        "<Report:R10>\nflush\n<Error:R1>\n<Error:R2>\n<Error:R3>\n<Error:R4>\n<Error:R5>\n<Error:R6>\n<Error:R7>\n"
        "<Error:R8>\n<Error:R9>\n<Error:R10>\n.*Reporting Errors");
    // A ring holding fewer lines starts at its oldest; an empty ring asserts
    // nothing.
    EXPECT_DEATH(
        {
            LogAddCallback(PrintLine);
            LogPrintf(LOG_REPORT, "first");
            LogPrintf(LOG_REPORT, "second");
            LogReportRingFlush();
        },
        "<Report:second>\n<Error:first>\n<Error:second>\n.*Reporting Errors");
    EXPECT_EXIT(
        {
            LogReportRingFlush();
            fprintf(stderr, "flushed\n");
            fflush(stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "^flushed\n$");
}

TEST_F(LogDeathTest, MisuseAsserts) {
    EXPECT_DEATH(LogPrintf(5, "x"), "severity >= 0 && severity < LOG_NUM_LOGTYPES");
    EXPECT_DEATH(LogPrintfAt(-1, __FILE__, __LINE__, u"x"), "severity >= 0 && severity < LOG_NUM_LOGTYPES");
    EXPECT_DEATH(LogGetTypeName(LOG_NUM_LOGTYPES), "severity < static_cast<int>\\(arrsize\\(s_types\\)\\)");
    EXPECT_DEATH(LogAddCallback(nullptr), "callback");
    EXPECT_DEATH(LogPrintf(LOG_DEBUG, static_cast<const char*>(nullptr)), "format");
}

}  // namespace
