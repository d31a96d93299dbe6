/*
 * Pins the download progress arithmetic and the request rules with hand-worked numbers. The
 * tracking tests run on a fake millisecond clock that they advance themselves, so lags and
 * estimates come out the same on any machine. TrackBegin opens the tracking before an estimate is
 * asked for and TrackEnd closes it. The request tests work on process-wide state (the enable
 * switch, the record lists, the file client), which their fixture puts back after each test.
 */
#include "Game/Download/DownloadRequest.h"
#include "Game/Download/DownloadTrack.h"

#include "Core/Platform/Common/Time.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Shared by the whole process and not set back between tests, so a test may depend on the time it
// adds but not on the absolute value.
std::atomic<uint32_t> s_now{5000};
uint32_t Clock() {
    return s_now.load();
}

class DownloadTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock goes in before TrackBegin, so that a time taken at the start of tracking comes
        // from s_now and not from the real clock.
        TimeSetTestClock(Clock);
        DownloadEnable(1);
        TrackBegin(0, 0);
    }
    void TearDown() override {
        TrackEnd();
        // One test switches downloads off; without this the next test in the process would start
        // with them off.
        DownloadEnable(1);
        TimeSetTestClock(nullptr);
    }
    // Fields not given stay zero: no file in transfer and no waiting task, unless a test sets them
    // afterwards.
    static FcProgress Progress(uint32_t total, uint32_t downloaded, uint32_t expanded, uint64_t bytes) {
        FcProgress p{};
        p.indexTotal = total;
        p.downloadIndex = downloaded;
        p.bloatIndex = expanded;
        p.totalBytes = bytes;
        return p;
    }
};

TEST_F(DownloadTrackTest, RemainingUsesThePriorUntilThirtyTwoFiles) {
    const FcProgress base{};
    struct Case {
        uint32_t total;
        uint32_t downloaded;
        uint64_t bytes;
        uint64_t remaining;
        const char* what;
    };
    const Case cases[] = {
        {10, 0, 0, 10 * 15360 + 131072, "nothing received: the prior per file and the tail once"},
        {10, 10, 50000, 0, "nothing left: no tail"},
        // 16 files of 1000 bytes: (16 x 1000 + 16 x 15360) / 32 = 8180 per file.
        {20, 16, 16000, 4 * 8180 + 131072, "half prior"},
        // 32 files: the prior no longer counts.
        {40, 32, 32000, 8 * 1000 + 131072, "past the prior"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackRemainingBytes(Progress(c.total, c.downloaded, 0, c.bytes), base), c.remaining) << c.what;
    // The file in transfer adds what it still lacks and does not count as left.
    FcProgress p = Progress(10, 0, 0, 300);
    // One of the ten files is in transfer, so nine count at the prior: 138240 + 131072 + 700 =
    // 270012.
    p.fileBytes = 300;
    p.fileSize = 1000;
    EXPECT_EQ(TrackRemainingBytes(p, base), 9 * 15360u + 131072u + 700u);
}

TEST_F(DownloadTrackTest, WhileATaskWaitsTheCounterIsHeld) {
    FcProgress p = Progress(4, 2, 1, 2 * 15360);
    s_now += 1000;
    TrackEstimate(p);
    p.waiting = 1;
    // The first estimate with waiting set is the reference. The record then jumps to all four
    // files done, and the value must not move until waiting is cleared.
    const uint32_t held = TrackEstimate(p);
    EXPECT_GT(held, 0u);
    p.totalBytes *= 4;
    p.downloadIndex = 4;
    p.bloatIndex = 4;
    s_now += 1000;
    EXPECT_EQ(TrackEstimate(p), held);
    p.waiting = 0;
    EXPECT_GT(TrackEstimate(p), held);
}

TEST_F(DownloadTrackTest, ExpansionFasterThanTenMillisecondsPerFileIsHeldBack) {
    FcProgress p = Progress(100, 100, 0, 100 * 15360);
    // Sets the starting point, no file expanded at the current time, against which the next
    // estimate measures the pace.
    TrackEstimate(p);
    // Fifty files in ten steps: a lag of forty, so 10 done of 60 to work.
    p.bloatIndex = 50;
    s_now += 100;
    // The 100 files less the lag of 40 make the 60. The 10 files not held back enter as 11, and
    // the 30 rounds to nearest: (45056 + 30) / 60 = 751.
    EXPECT_EQ(TrackEstimate(p), (11u * 4096u + 30u) / 60u);
    s_now += 2000;
    // Two idle seconds do not pay the lag back: time alone moves nothing here.
    EXPECT_EQ(TrackEstimate(p), (11u * 4096u + 30u) / 60u);
    // Expansion at the allowed pace adds no lag.
    p.bloatIndex = 60;
    s_now += 100;
    // Ten more files in 100 ms is exactly the pace, so the lag stays 40 and 20 done files enter as
    // 21: (86016 + 30) / 60 = 1434.
    EXPECT_EQ(TrackEstimate(p), (21u * 4096u + 30u) / 60u);
}

TEST_F(DownloadTrackTest, DisabledDownloadsShowLoadingAtFullUnlessCancelled) {
    DownloadEnable(0);
    TrackDisplay display{};
    TrackGetProgress(FILECLI_STATE_LOOKUP, FcProgress{}, &display);
    EXPECT_EQ(display.percent, 100u);
    EXPECT_EQ(display.completion, 4096u);
    EXPECT_EQ(display.phase, TRACK_PHASE_LOADING);
    TrackBegin(1, 0);
    TrackGetProgress(FILECLI_STATE_LOOKUP, FcProgress{}, &display);
    EXPECT_EQ(display.percent, 0u);
    EXPECT_EQ(display.packed, 0u);
}

TEST_F(DownloadTrackTest, PhasesFollowTheStateAndTheCounts) {
    struct Case {
        EFileCliState state;
        uint32_t downloaded;
        uint32_t expanded;
        uint32_t phase;
    };
    const Case cases[] = {
        {FILECLI_STATE_LOOKUP, 0, 0, TRACK_PHASE_CONNECTING},
        {FILECLI_STATE_SERVERS_KNOWN, 0, 0, TRACK_PHASE_CONNECTING},
        {FILECLI_STATE_CONNECTED, 1, 0, TRACK_PHASE_DOWNLOADING},
        {FILECLI_STATE_READY, 3, 1, TRACK_PHASE_EXPANDING},
        {FILECLI_STATE_CONNECT_FAILURE, 0, 0, TRACK_PHASE_FAILED},
    };
    for (const Case& c : cases) {
        // Tracking starts afresh for each case, so that the progress of one case cannot carry over
        // into the next.
        TrackBegin(0, 0);
        TrackDisplay display{};
        TrackGetProgress(c.state, Progress(3, c.downloaded, c.expanded, 0), &display);
        EXPECT_EQ(display.phase, c.phase) << c.state;
    }
    TrackBegin(0, 0);
    TrackDisplay display{};
    // No files in total is the edge case of the division: it must read as complete, not as nothing
    // done.
    TrackGetProgress(FILECLI_STATE_READY, Progress(0, 0, 0, 0), &display);
    EXPECT_EQ(display.phase, TRACK_PHASE_LOADING);
    EXPECT_EQ(display.completion, 4096u);
    EXPECT_EQ(display.filesLeft, 0);
}

TEST_F(DownloadTrackTest, StatsReadZeroUntilStored) {
    DownloadStatsResetForTest();
    DownloadStats stats{};
    // A value other than zero beforehand shows that a failed get clears the struct instead of
    // leaving it alone.
    stats.files = 9;
    EXPECT_FALSE(DownloadStatsGet(&stats));
    EXPECT_EQ(stats.files, 0u);
    DownloadStatsSet({0, 0, 12, 0, 1234, 99, 0});
    ASSERT_TRUE(DownloadStatsGet(&stats));
    EXPECT_EQ(stats.files, 12u);
    EXPECT_EQ(stats.bytes, 1234u);
}

class DownloadRequestTest : public ::testing::Test {
protected:
    // There is no SetUp: the tests count on downloads being on when they start, which holds
    // because the fixtures switch them back on when a test ends.
    void TearDown() override {
        DownloadEmptyRequestLists();
        DownloadEnable(1);
        FcShutdown();
    }
};

TEST_F(DownloadRequestTest, FlagsMapToPriorityAndOptions) {
    struct Case {
        uint32_t flags;
        uint32_t mapped;
    };
    // The low part is the priority, 1 without flags, 0 for low and 2 for high, and high wins when
    // both are given. The option bits are joined onto it.
    const Case cases[] = {
        {0, 1},
        {DOWNLOAD_FLAG_HIGH_PRIORITY, 2},
        {DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE, 0},
        {DOWNLOAD_FLAG_HIGH_PRIORITY | DOWNLOAD_FLAG_LOW_PRIORITY, 2},
        {DOWNLOAD_FLAG_ONLY_GIVEN, 1 | FCREQ_FLAG_EXPAND_ONLY_GIVEN},
        {DOWNLOAD_FLAG_WHOLE_TABLE, 1 | FCREQ_FLAG_WHOLE_TABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DownloadMapFlags(c.flags), c.mapped) << c.flags;
}

TEST_F(DownloadRequestTest, MaterialRequestGoesOutAtPriorityTwoUnrecorded) {
    const uint32_t id = 77;
    DownloadQueueRequest(&id, 1, DOWNLOAD_FLAG_HIGH_PRIORITY);
    EXPECT_EQ(DownloadGetRecordCount(0) + DownloadGetRecordCount(1), 0u);
    const uint32_t sequence = DownloadRequest(&id, 1, DOWNLOAD_FLAG_HIGH_PRIORITY);
    // Neither expected result is 9, so a getter that wrote nothing would be caught.
    uint32_t priority = 9, flags = 9;
    ASSERT_TRUE(FcGetTaskForTest(sequence, &priority, &flags));
    EXPECT_EQ(priority, 2u);
    EXPECT_EQ(flags, 0u);
    DownloadQueueRequest(&id, 1, DOWNLOAD_FLAG_CANCELABLE);
    // The extra flag sends the record to the other list, hence one in each and not two in one.
    DownloadQueueRequest(&id, 1, DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA);
    EXPECT_EQ(DownloadGetRecordCount(0), 1u);
    EXPECT_EQ(DownloadGetRecordCount(1), 1u);
    DownloadEnable(0);
    // Switching downloads off also empties both record lists.
    EXPECT_EQ(DownloadGetRecordCount(0) + DownloadGetRecordCount(1), 0u);
}

TEST_F(DownloadRequestTest, DisabledRequestOnlyClearsTheCancelBit) {
    TrackBegin(1, 0);
    DownloadEnable(0);
    const uint32_t id = 5;
    // The clear flag is acted on although downloads are off, while the request itself leaves no
    // record.
    DownloadQueueRequest(&id, 1, DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CLEAR_CANCEL);
    EXPECT_EQ(DownloadGetRecordCount(0), 0u);
    EXPECT_EQ(TrackGetFlags() & TRACK_FLAG_CANCEL, 0u);
    TrackEnd();
}

TEST_F(DownloadRequestTest, RequestsTheRulesForbidAreFailedAssertions) {
    // The threadsafe style runs each death statement in a freshly started child process, so the
    // switches made inside the braces do not reach the rest of this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const uint32_t id = 5;
    EXPECT_DEATH(DownloadRequest(&id, 1, DOWNLOAD_FLAG_LOW_PRIORITY), "DOWNLOAD_FLAG_CANCELABLE_EXTRA");
    EXPECT_DEATH(DownloadRequest(&id, 0, 0), "count && DownloadIsEnabled");
    EXPECT_DEATH(
        {
            DownloadEnable(0);
            DownloadRequest(&id, 1, 0);
        },
        "count && DownloadIsEnabled");
    // Low priority while a loading screen is tracked; other requests go out.
    TrackBegin(0, 1);
    EXPECT_NE(DownloadRequest(&id, 1, DOWNLOAD_FLAG_CANCELABLE), 0u);
    TrackEnd();
    EXPECT_DEATH(
        {
            TrackBegin(0, 1);
            DownloadRequest(&id, 1, DOWNLOAD_FLAG_LOW_PRIORITY | DOWNLOAD_FLAG_CANCELABLE);
        },
        "ITrackIsLoadingScreenActive");
}

}  // namespace
