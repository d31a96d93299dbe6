/*
 * Checks the log queue by logging through the core log and reading the lines back through one or
 * several readers. The queue, its reader count and the validation procedure are shared by the
 * whole process, so a reader is created before the lines it should see and destroyed at the end of
 * its test. Drain turns what one reader has left into strings, and Queued uses a reader of its own
 * to show which lines are still held.
 */
#include "Services/Log/LogQueue.h"

#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::ExitedWithCode;

std::string Narrow(const wchar* text) {
    char utf8[4096];
    ErrorNarrow(utf8, sizeof(utf8), text);
    return utf8;
}

// Everything the reader has left to read, as "severity:text" items.
std::vector<std::string> Drain(LogQueue* reader) {
    std::vector<std::string> lines;
    int severity = -1;
    // Narrow copies the text at once, as the next read may free the line behind the pointer.
    while (const wchar* text = LogQueueRead(reader, &severity))
        lines.push_back(std::to_string(severity) + ":" + Narrow(text));
    EXPECT_EQ(severity, LOG_NUM_LOGTYPES);
    return lines;
}

// Every line still queued, seen by a reader that starts at the head.
std::vector<std::string> Queued() {
    // A line outlasts the probe only if another reader still stands in front of it, so the look
    // takes nothing from the others.
    LogQueue* probe = LogQueueCreate(LOG_QUEUE_FLAG_FROM_HEAD);
    std::vector<std::string> lines = Drain(probe);
    LogQueueDestroy(probe);
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LogQueueTest, ReadersStartAtTheHeadOrTheTail) {
    // Lines are kept only while a reader exists, and this one stays ahead of all of them, so a
    // later reader from the head still finds them.
    LogQueue* holder = LogQueueCreate(0);
    LogPrintf(LOG_ERROR, "one");
    LogPrintf(LOG_DEBUG, "two");
    LogPrintf(LOG_REPORT, "three");
    LogQueue* fromTail = LogQueueCreate(0);
    LogQueue* fromHead = LogQueueCreate(LOG_QUEUE_FLAG_FROM_HEAD);
    EXPECT_EQ(Drain(fromTail), Lines{});
    EXPECT_EQ(Drain(fromHead), (Lines{"2:one", "0:two", "4:three"}));

    // Both read what arrives later, once, in order.
    LogPrintf(LOG_PERF, "four");
    EXPECT_EQ(Drain(fromTail), Lines{"1:four"});
    EXPECT_EQ(Drain(fromHead), Lines{"1:four"});
    LogQueueDestroy(fromTail);
    LogQueueDestroy(fromHead);
    EXPECT_EQ(Drain(holder), (Lines{"2:one", "0:two", "4:three", "1:four"}));
    LogQueueDestroy(holder);
}

TEST(LogQueueTest, EmptyQueueGivesNothingUntilLinesArrive) {
    LogQueue* reader = LogQueueCreate(0);
    int severity = -1;
    // An empty read moves the reader to the tail and clears its skip mark, so the first line to
    // arrive is not passed over.
    EXPECT_EQ(LogQueueRead(reader, &severity), nullptr);
    EXPECT_EQ(severity, LOG_NUM_LOGTYPES);
    LogPrintf(LOG_DEBUG, "first");
    LogPrintf(LOG_DEBUG, "second");
    const wchar* text = LogQueueRead(reader, &severity);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Narrow(text), "first");
    EXPECT_EQ(severity, LOG_DEBUG);
    EXPECT_EQ(Drain(reader), Lines{"0:second"});
    LogQueueDestroy(reader);
}

TEST(LogQueueTest, LineIsFreedOnlyAfterEveryReaderPassedIt) {
    LogQueue* fast = LogQueueCreate(0);
    LogQueue* slow = LogQueueCreate(0);
    LogPrintf(LOG_DEBUG, "a");
    LogPrintf(LOG_DEBUG, "b");
    LogPrintf(LOG_DEBUG, "c");
    EXPECT_EQ(Drain(fast), (Lines{"0:a", "0:b", "0:c"}));
    EXPECT_EQ(Queued(), (Lines{"0:a", "0:b", "0:c"}));

    // The line a reader returned stays valid until its next read.
    int severity;
    const wchar* a = LogQueueRead(slow, &severity);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Queued(), (Lines{"0:a", "0:b", "0:c"}));
    EXPECT_EQ(Narrow(a), "a");
    // This read moves slow past the first line and frees it, since fast is beyond it already; the
    // pointer a must not be used from here on.
    const wchar* b = LogQueueRead(slow, &severity);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Narrow(b), "b");
    EXPECT_EQ(Queued(), (Lines{"0:b", "0:c"}));

    // Once the slow reader goes, nothing holds the rest.
    LogQueueDestroy(slow);
    EXPECT_EQ(Queued(), Lines{});
    LogPrintf(LOG_DEBUG, "d");
    EXPECT_EQ(Queued(), Lines{"0:d"});
    LogQueueDestroy(fast);

    // No reader: lines are not kept.
    LogPrintf(LOG_DEBUG, "e");
    EXPECT_EQ(Queued(), Lines{});
}

TEST(LogQueueTest, LinesFromManyThreadsArriveWholeAndInOrderPerThread) {
    LogQueue* reader = LogQueueCreate(0);
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                LogPrintf(LOG_DEBUG, "%d %d", t, i);
        });
    }
    int next[threads] = {};
    int read = 0;
    // Ends the loop if a line is lost, so that the count below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (read < threads * perThread && std::chrono::steady_clock::now() < deadline) {
        int severity;
        const wchar* text = LogQueueRead(reader, &severity);
        if (!text) {
            std::this_thread::yield();
            continue;
        }
        int t = -1;
        int i = -1;
        ASSERT_EQ(sscanf(Narrow(text).c_str(), "%d %d", &t, &i), 2);
        ASSERT_TRUE(t >= 0 && t < threads);
        EXPECT_EQ(i, next[t]);
        next[t] = i + 1;
        ++read;
    }
    EXPECT_EQ(read, threads * perThread);
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(Drain(reader), Lines{});
    LogQueueDestroy(reader);
}

uint32_t PrintHandler(IErrorReportInfo* info) {
    fprintf(stderr, "assertion: %s\n", info->GetErrorText());
    return 0;
}

int RejectsBad(const wchar* text) {
    return Narrow(text).find("bad") == std::string::npos;
}

// Accepts a line feed (10) but not a tab (9): a tab in a line is stored as '?', and the line then
// passes the second check.
int RejectsMarkers(const wchar* text) {
    for (; *text; ++text) {
        if (*text < 10)
            return 0;
    }
    return 1;
}

// Lines carry outside text: a refused line never ends the process. Control
// characters below 10 are shown as '?'; a line still refused is dropped.
TEST(LogQueueTest, RefusedLinesAreCleanedOrDropped) {
    LogQueueSetValidationProc(RejectsMarkers);
    LogQueue* reader = LogQueueCreate(0);
    LogPrintf(LOG_DEBUG, "tab\there");
    // The check runs when a line is added, so a new procedure leaves lines already queued alone.
    // The text "bad" has no character below 10 to replace, so the second check refuses it too and
    // the line is dropped.
    LogQueueSetValidationProc(RejectsBad);
    LogPrintf(LOG_DEBUG, "good");
    LogPrintf(LOG_DEBUG, "bad");
    LogQueueSetValidationProc(nullptr);
    const Lines lines = Drain(reader);
    LogQueueDestroy(reader);
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("tab?here"));
    EXPECT_NE(std::string::npos, lines[1].find("good"));
}

TEST(LogQueueDeathTest, NullReadersAssert) {
    // The statement runs in a child process, so the handler set there does not reach other tests.
    // The anchored pattern wants the handler's line to be all of stderr.
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintHandler, nullptr, 0, 0);
            LogQueueDestroy(nullptr);
        },
        ExitedWithCode(1), "^assertion: logQ\n$");
}

}  // namespace
