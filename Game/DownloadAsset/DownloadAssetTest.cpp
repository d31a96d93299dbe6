/*
 * Checks the streaming start-up road in two halves: the splash dialog by itself, and the steps
 * that ask the asset server for a program, a manifest and files. The dialog tests feed byte and
 * file counts against a clock that moves only by hand, so the shown percent and rate can be worked
 * out exactly. The step tests use a fake server, whose request counts and the captured log lines
 * tell which way a step went. Clock, launch hook, patch settings and the unreachable mark outlive
 * a single test, so they are reset around the tests that use them.
 */
#include "Game/DownloadAsset/DownloadAsset.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Patch/Patch.h"
#include "Game/Download/DownloadTrack.h"
#include "Game/DownloadDialog/DlgFrontEnd.h"
#include "Services/Asset/Http/AssetDeps.h"
#include "Services/Asset/Http/AssetDownloader.h"
#include "Services/Asset/Http/AssetHttpTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>

using namespace AssetTest;

namespace {

// Set during static initialisation, before main, so SDL finds the driver when it first looks. The
// last argument 0 keeps a value that the environment already has.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Tests add milliseconds to this instead of sleeping. It is a global because the clock hook takes
// a plain function, and atomic so that any thread may read it.
std::atomic<uint32_t> s_now{100000};
uint32_t Clock() {
    return s_now.load();
}

bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

std::string Text(uint64_t bytes, double rate) {
    char text[128];
    DaSplashStatusText(bytes, rate, text, sizeof(text));
    return text;
}

TEST(DaSplashTextTest, KilobytesBelow1024KThenMegabytesWithOneDecimal) {
    EXPECT_EQ(Text(1023 * 1024, 2048), "Downloading 1023KB (2KB/sec)");
    // This splash switches at 1024 K (the file-client splash at 1000 K).
    EXPECT_EQ(Text(1000 * 1024, 0), "Downloading 1000KB (0KB/sec)");
    EXPECT_EQ(Text(1024 * 1024, 0), "Downloading 1.0MB (0KB/sec)");
    EXPECT_EQ(Text(1536 * 1024, 0), "Downloading 1.5MB (0KB/sec)");
    // MB is the largest unit, so 3 GB reads 3072.0MB. The rate of 1023 bytes is cut to 0KB, not
    // rounded to 1. The 64-bit 3 is needed because 3 << 30 does not fit a signed int.
    EXPECT_EQ(Text(uint64_t(3) << 30, 1023), "Downloading 3072.0MB (0KB/sec)");
}

class DaSplashDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body and the clock, but TearDown still runs.
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        TimeSetTestClock(Clock);
    }
    void TearDown() override { TimeSetTestClock(nullptr); }
    // Shown, then in the downloading phase.
    static void StartDownloading(CSplashDlg* dlg) {
        // The dialog has to be shown first: this call takes it from new to shown, and only then
        // does the downloading phase begin.
        dlg->Update(0, -1);
        dlg->StartDownloading();
    }
};

TEST_F(DaSplashDlgTest, PercentNeverMovesBackwardsAndBytesBeforeAnyCountLeaveTheBar) {
    CSplashDlg dlg;
    EXPECT_EQ(dlg.Update(0, -1), 1u);
    EXPECT_EQ(dlg.GetState(), CSplashDlg::STATE_SHOWN);
    dlg.StartDownloading();
    EXPECT_EQ(dlg.GetState(), CSplashDlg::STATE_DOWNLOADING);
    // No file count yet: no division, the bar stays at 0.
    dlg.SetProgress(100, 0);
    EXPECT_EQ(dlg.GetPercent(), 0u);
    s_now += 1000;
    // The largest count seen stands for the whole: 10 left of 10 is 0%, later 5 left is 50% and 1
    // left is 90%.
    dlg.SetProgress(1000, 10);
    EXPECT_EQ(dlg.GetPercent(), 0u);
    EXPECT_STREQ(dlg.GetFilesText(), "10 files remaining");
    s_now += 1000;
    dlg.SetProgress(2000, 5);
    EXPECT_EQ(dlg.GetPercent(), 50u);
    EXPECT_STREQ(dlg.GetFilesText(), "5 files remaining");
    // More files left than before: the bar and the texts stay.
    s_now += 1000;
    // 8 left of 10 would be 20%, less than the 50% already shown.
    dlg.SetProgress(3000, 8);
    EXPECT_EQ(dlg.GetPercent(), 50u);
    EXPECT_STREQ(dlg.GetFilesText(), "5 files remaining");
    s_now += 1000;
    dlg.SetProgress(4000, 1);
    EXPECT_EQ(dlg.GetPercent(), 90u);
    EXPECT_STREQ(dlg.GetFilesText(), "1 file remaining");
    // The same bytes again change nothing.
    dlg.SetProgress(4000, 0);
    // No file left would mean 100%, so 90 shows that an unchanged byte count ends the report
    // before the percent is worked out.
    EXPECT_EQ(dlg.GetPercent(), 90u);
    dlg.SetPhase(20, CSplashDlg::STATE_LOADING);
    EXPECT_STREQ(dlg.GetStatusText(), "Loading");
    EXPECT_STREQ(dlg.GetFilesText(), "");
    // A destroyed window ends the splash.
    dlg.Close();
    // The second call further down shows that the closed state lasts: Update keeps answering 0.
    EXPECT_EQ(dlg.Update(0, -1), 0u);
    EXPECT_EQ(dlg.GetState(), CSplashDlg::STATE_CLOSED);
    EXPECT_EQ(dlg.Update(0, -1), 0u);
}

// The shown rate is a running average in bytes per second: old x 0.99 + measured x 0.01. One fast
// or slow report therefore hardly moves it.
TEST_F(DaSplashDlgTest, TheRateMovesAHundredthOfTheWayTowardsEachMeasurement) {
    CSplashDlg dlg;
    dlg.Update(0, -1);
    dlg.StartDownloading();
    dlg.SetProgress(1024, 4);
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 1KB (0KB/sec)") << "the first report only starts the clock";
    // 100,000 KB in a second: a hundredth of it.
    s_now += 1000;
    dlg.SetProgress(1024 + 102400000, 4);
    // 102,400,000 bytes in 1000 ms, times 0.01, make 1,024,000 bytes per second, which is 1000KB.
    // The total is 97.657MB and reads 97.6, so the decimal is cut too.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 97.6MB (1000KB/sec)");
    // One byte in half a second: the rate keeps 99 hundredths of itself.
    s_now += 500;
    dlg.SetProgress(1025 + 102400000, 4);
    // The measurement is 2 bytes per second: 1,024,000 x 0.99 + 0.02 is about 1,013,760, or 990KB.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 97.6MB (990KB/sec)");
    // Bytes within the same millisecond leave the rate as it is.
    dlg.SetProgress(1026 + 102400000, 4);
    // No time has passed, so there is no interval to divide the new byte by.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 97.6MB (990KB/sec)");
    s_now += 1000;
    dlg.SetProgress(1027 + 102400000, 4);
    // 990 x 0.99 = 980.1, shown as 980.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 97.6MB (980KB/sec)");
}

TEST_F(DaSplashDlgTest, OneFileFillsTheBarAndNoFileLeftShowsNoCount) {
    CSplashDlg dlg;
    StartDownloading(&dlg);
    dlg.SetProgress(1000, 1);
    EXPECT_STREQ(dlg.GetBarText(), "0%");
    EXPECT_STREQ(dlg.GetFilesText(), "1 file remaining");
    // The idle pass draws what is pending and leaves the dialog not dirty, so the mark found after
    // the next report must come from that report.
    dlg.OnIdle();
    ASSERT_FALSE(dlg.IsDirty());
    s_now += 1000;
    dlg.SetProgress(2000, 0);
    // With a largest count of 1 there is no step between 0% and 100%.
    EXPECT_EQ(dlg.GetPercent(), 100u);
    EXPECT_STREQ(dlg.GetBarText(), "100%");
    EXPECT_STREQ(dlg.GetFilesText(), "");
    EXPECT_TRUE(dlg.IsDirty()) << "new bytes are drawn";
}

// The first report only starts the clock, whatever it brings; a clock
// reading 0 counts as started too.
TEST_F(DaSplashDlgTest, TheFirstReportStartsTheClockEvenAtTimeZero) {
    {
        CSplashDlg dlg;
        StartDownloading(&dlg);
        dlg.SetProgress(102400000, 4);
        EXPECT_STREQ(dlg.GetStatusText(), "Downloading 97.6MB (0KB/sec)");
    }
    // The clock value is shared with the tests that follow, so it is put back at the end. The
    // checks in between are EXPECT, which never leave the test early.
    const uint32_t saved = s_now;
    s_now = 0;
    CSplashDlg dlg;
    StartDownloading(&dlg);
    dlg.SetProgress(1, 4);
    // 10,229,759 bytes in the 999 ms after the first report: a hundredth of
    // that rate is just below 100 KB/s.
    s_now = 1000;
    dlg.SetProgress(10229760, 4);
    // The total of 9.756MB is cut to 9.7. A rounded rate would read 100KB here, so 99 pins the cut
    // of the rate as well.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 9.7MB (99KB/sec)");
    s_now = saved;
}

// The steps against a fake asset server, without a splash.
class DaStepsTest : public CStreamingFixture {
protected:
    // An unreachable mark left by an earlier test would keep the steps from asking the server at
    // all. The recorder's fields are static and also keep their values from test to test.
    void SetUp() override {
        CStreamingFixture::SetUp();
        AssetHttpClearUnreachable();
        DaSetLaunchForTest(RecordLaunch);
        s_launched.clear();
        s_signature.clear();
        s_launches = 0;
    }
    // Downloads still under way are drained before the base class takes its server and archive
    // down.
    void TearDown() override {
        DaSetLaunchForTest(nullptr);
        AssetDownloadDrain(5000);
        AssetDownloadSetLimits(false);
        CStreamingFixture::TearDown();
    }
    // Takes the place of starting the new program. The bytes are copied so that a test can compare
    // them after the step has returned; a null signature becomes an empty string. It is static, as
    // are the fields it fills, because the hook is a plain function pointer.
    static uint32_t RecordLaunch(const void* data, uint32_t size, const wchar*, const void* signature,
                                 uint32_t signatureBytes) {
        ++s_launches;
        s_launched.assign(static_cast<const char*>(data), size);
        s_signature = signature ? std::string(static_cast<const char*>(signature), signatureBytes) : std::string();
        return 1;
    }
    // A manifest packfile of build, stored as the archive's file 13.
    void StoreManifest(uint32_t build) {
        // The stored table sends 60000 to 60001 while the server's sends it to 60002, so resolving
        // 60000 tells which manifest was taken.
        const Bytes table = ManifestTable({{60000, 60001, 5}});
        NPackFile::CPackFile* packfile = AssetManifestCreate(table.data(), static_cast<uint32_t>(table.size()), build);
        // A failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(packfile, nullptr);
        TFArray<uint8_t> bytes;
        ASSERT_TRUE(packfile->Write(&bytes));
        packfile->Release();
        WriteStream(DA_MANIFEST_FILE_ID, Bytes(bytes.Ptr(), bytes.Ptr() + bytes.Count()));
        WaitIdle();
    }

    static inline std::string s_launched;
    static inline std::string s_signature;
    static inline uint32_t s_launches = 0;
};

TEST_F(DaStepsTest, ACurrentClientDownloadsNoProgram) {
    // The answer holds the build, the program's file id and its size: build 7 is the running one,
    // so file 5000 is not asked for.
    m_server.Set("/latest/104", {"7 5000 3"});
    EXPECT_EQ(DaSplashUpdateProgram(), 0u);
    EXPECT_EQ(m_server.Count(FilePath(5000)), 0u);
    EXPECT_EQ(s_launches, 0u);
}

TEST_F(DaStepsTest, ANewerBuildIsDownloadedWithItsSignatureAndHandedToTheLaunch) {
    m_server.Set("/latest/104", {"8 5000 3"});
    m_server.Set(FilePath(5000), {"new"});
    // The signature is a request of its own beside the program's file, and its 64 bytes must reach
    // the launch unchanged.
    const std::string signature(64, 's');
    m_server.Set(FilePath(5000) + "/signature", {signature});
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_EQ(s_launches, 1u);
    EXPECT_EQ(s_launched, "new");
    EXPECT_EQ(s_signature, signature);
}

TEST_F(DaStepsTest, AnImageWithoutAValidSignatureIsNeitherWrittenNorStarted) {
    // Null removes the recorder, so the built-in launch runs and its signature check is put to the
    // test. The program path and lock folder point into the test's own folder.
    DaSetLaunchForTest(nullptr);
    const std::u16string program = FileTest::Widen(m_dir.File("VlmDemo"));
    PatchSetProgramPath(program.c_str());
    PatchSetLockFolder(m_dir.Path().c_str());
    ASSERT_TRUE(PatchSetPublicKeyHex("1111111111111111111111111111111111111111111111111111111111111111"));
    m_server.Set("/latest/104", {"8 5000 3"});
    m_server.Set(FilePath(5000), {"new"});
    // No signature, then one that does not verify.
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_EQ(m_log.Count("came without its signature"), 1u);
    m_server.Set(FilePath(5000) + "/signature", {std::string(64, 's')});
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    // Both runs log this line, the one with no signature and the one with a wrong signature, hence
    // 2.
    EXPECT_EQ(m_log.Count("has no valid signature"), 2u);
    // With neither a write error nor a file on disk, the refusal must have come before any
    // writing.
    EXPECT_EQ(m_log.Count("Unable to write patch file"), 0u);
    EXPECT_FALSE(Exists(m_dir.File("VlmDemo.tmp")));
    EXPECT_FALSE(Exists(m_dir.File("VlmDemo.000")));
    // These three settings belong to the process, so they are cleared for the tests that follow.
    PatchSetPublicKeyHex(nullptr);
    PatchSetProgramPath(nullptr);
    PatchSetLockFolder(nullptr);
}

TEST_F(DaStepsTest, AnUnreachableServerEndsTheStartWithoutADownload) {
    // No "/latest" answer: every attempt fails and the server counts as
    // unreachable.
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_TRUE(AssetHttpIsUnreachable());
    EXPECT_EQ(s_launches, 0u);
}

TEST_F(DaStepsTest, AStoredManifestOfAnotherBuildIsIgnoredAndTheDownloadedOneStored) {
    StoreManifest(TEST_BUILD - 1);
    const Bytes table = ManifestTable({{60000, 60002, 5}});
    m_server.Set("/manifest/program/104/7", {Str(table)});
    EXPECT_EQ(DaSplashLoadManifest(1), 0u);
    EXPECT_EQ(m_server.Count("/manifest/program/104/7"), 1u);
    EXPECT_EQ(AssetManifestGetCount(), 100001u);
    uint32_t current = 0;
    EXPECT_TRUE(AssetManifestResolve(60000, &current));
    EXPECT_EQ(current, 60002u);
    // The store has to finish before the reload. The reset then drops the manifest in memory, so
    // the second load can succeed only through the stored copy.
    WaitIdle();
    // The stored copy is now this build's: the next start asks no server.
    AssetManifestReset();
    EXPECT_EQ(DaSplashLoadManifest(1), 0u);
    EXPECT_EQ(m_server.Count("/manifest/program/104/7"), 1u);
    EXPECT_EQ(AssetManifestGetCount(), 100001u);
}

// A manifest that is not found is asked for DA_ATTEMPTS times, while one that arrives but is
// invalid is final after a single request.
TEST_F(DaStepsTest, ManifestFailuresEndTheStartWithAnError) {
    struct Case {
        const char* name;
        FakeReply reply;
        uint32_t requests;
        const char* logged;
    } cases[] = {
        {"not found", {"gone", 404}, DA_ATTEMPTS, "Failed to download manifest."},
        {"too small", {Str(ManifestTable({}, 10))}, 1, "Received invalid manifest."},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts on a fresh fixture. The calls name the base class, so the launch
        // recorder set by DaStepsTest stays in place.
        CStreamingFixture::TearDown();
        CStreamingFixture::SetUp();
        AssetHttpClearUnreachable();
        m_server.Set("/manifest/program/104/7", c.reply);
        const uint32_t before = m_server.Count("/manifest/program/104/7");
        EXPECT_EQ(DaSplashLoadManifest(1), 1u);
        EXPECT_EQ(m_server.Count("/manifest/program/104/7") - before, c.requests);
        EXPECT_GE(m_log.Count(c.logged), 1u);
        // Besides the cause, one of these two closing messages has to be logged; for the 404 case
        // the same line satisfies both checks.
        EXPECT_GE(m_log.Count("Failed to load manifest.") + m_log.Count("Failed to download manifest."), 1u);
    }
}

TEST_F(DaStepsTest, TheStartUpBatchDownloadsWhatIsMissingAndRecordsItsStatistics) {
    LoadManifest({{60000, 60001, 6000}});
    const Bytes content = FileTest::Pattern(6000, 3);
    m_server.Set(FilePath(60001) + "/compressed", {Str(Compressed(content))});
    // The request repeats the manifest entry: 60000 is the id asked for, 60001 the file it now
    // resolves to and 6000 the unpacked size.
    const AssetDownloadRequest request = {60000, 0, 60001, 6000};
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(&request, 1);
    ASSERT_NE(batch, nullptr);
    AssetDownloadAddBatch(batch);
    // Without this, a record left by an earlier run could pass for the one expected here.
    DownloadStatsResetForTest();
    EXPECT_EQ(DaSplashRunBatch(batch), 1u);
    EXPECT_TRUE(batch->IsDone());
    batch->Release();
    WaitIdle();
    EXPECT_EQ(ReadStream(60001), content);
    DownloadStats stats{};
    ASSERT_TRUE(DownloadStatsGet(&stats));
    EXPECT_EQ(stats.source, 1u);
    EXPECT_EQ(stats.files, 1u);
}

// Each attempt asks for the latest build again; a new program that does
// not download is tried five times. A server already known unreachable, or
// one that names a program too large to take, ends the step at once.
TEST_F(DaStepsTest, TheProgramStepRetriesADownloadAndStopsAtANoConnect) {
    m_server.Set("/latest/104", {"8 5000 3"});
    m_server.Set(FilePath(5000), {"gone", 404});
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_EQ(m_server.Count(FilePath(5000)), DA_ATTEMPTS);
    EXPECT_EQ(m_server.Count("/latest/104"), DA_ATTEMPTS);
    EXPECT_EQ(s_launches, 0u);
    EXPECT_EQ(m_log.Count("cannot be reached"), 0u);

    // One byte over the limit: the size in the answer is enough to refuse the program, so the
    // file's request count must not move.
    m_server.Set("/latest/104", {"8 5000 " + std::to_string(ASSET_HTTP_MAX_EXE_BYTES + 1)});
    const uint32_t files = m_server.Count(FilePath(5000));
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_EQ(m_server.Count(FilePath(5000)), files);
    EXPECT_EQ(m_log.Count("cannot be reached"), 1u);

    m_server.Set("/latest/104", {"", 404});
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    ASSERT_TRUE(AssetHttpIsUnreachable());
    const uint32_t asked = m_server.Count("/latest/104");
    EXPECT_EQ(DaSplashUpdateProgram(), 1u);
    EXPECT_EQ(m_server.Count("/latest/104"), asked) << "no request to an unreachable server";
    // One line each from the oversized program, the failed question and the server already known
    // unreachable. The five failed downloads logged none.
    EXPECT_EQ(m_log.Count("cannot be reached"), 3u);
    EXPECT_EQ(s_launches, 0u);
}

uint32_t s_ticks = 1000;
// Each reading moves this clock on by 1, so the elapsed time is above 0 however fast the batch
// runs.
uint32_t Ticking() {
    return s_ticks += 1;
}

// The statistics record: delta patches off, the bytes received, the time
// since the clock started; afterwards the downloader runs one at a time.
TEST_F(DaStepsTest, TheBatchRecordsItsStatisticsAndEndsWithSingleDownloads) {
    LoadManifest({{60000, 60001, 6000}, {60002, 60003, 3000}});
    m_server.Set(FilePath(60001) + "/compressed", {Str(Compressed(FileTest::Pattern(6000, 3)))});
    m_server.Set(FilePath(60003) + "/compressed", {Str(Compressed(FileTest::Pattern(3000, 5)))});
    const AssetDownloadRequest requests[] = {{60000, 0, 60001, 6000}, {60002, 0, 60003, 3000}};
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(requests, 2);
    ASSERT_NE(batch, nullptr);
    AssetDownloadAddBatch(batch);
    DownloadStatsResetForTest();
    // Noted before the run because the count carries on from earlier downloads; the two files here
    // must add exactly 2.
    const uint64_t committed = AssetDownloadGetMetric(ASSET_METRIC_FILES_COMMITTED);
    AssetDepsDisablePatches();
    TimeSetTestClock(Ticking);
    // The result is kept until the clock and the patches are put back, since a failing ASSERT
    // further down would leave the test with both still changed.
    const uint32_t ok = DaSplashRunBatch(batch);
    TimeSetTestClock(nullptr);
    AssetDepsEnablePatches();
    EXPECT_EQ(ok, 1u);
    batch->Release();
    DownloadStats stats{};
    ASSERT_TRUE(DownloadStatsGet(&stats));
    EXPECT_EQ(stats.noDeltas, 1u);
    // The downloader's counts since the process started.
    EXPECT_EQ(stats.files, committed + 2);
    EXPECT_GT(stats.bytes, 0u);
    EXPECT_EQ(stats.bytes, AssetDownloadGetMetric(ASSET_METRIC_RECEIVED));
    EXPECT_GT(stats.elapsedMs, 0u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING_MAX), 1u);
}

TEST_F(DaStepsTest, AFailedBatchFailsTheStart) {
    LoadManifest({{60000, 60001, 6000}});
    m_server.Set(FilePath(60001) + "/compressed", {"gone", 404});
    const AssetDownloadRequest request = {60000, 0, 60001, 6000};
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(&request, 1);
    ASSERT_NE(batch, nullptr);
    AssetDownloadAddBatch(batch);
    // The download fails for good: the run ends instead of waiting for a
    // batch that can no longer complete.
    EXPECT_EQ(DaSplashRunBatch(batch), 0u);
    // Failed and done are separate answers: a failed batch does not report done, so waiting for
    // done alone would not end.
    EXPECT_TRUE(batch->HasFailed());
    EXPECT_FALSE(batch->IsDone());
    batch->Release();
    EXPECT_EQ(m_log.Count("the start-up download batch failed"), 1u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING_MAX), 1u);
}

// Closing the splash ends the batch's run: the batch leaves the
// downloader unfinished and downloads go back to one at a time.
TEST_F(DaStepsTest, ClosingTheSplashEndsTheBatch) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    LoadManifest({{60000, 60001, 6000}});
    // The server holds the right file, so the 0 from the run comes from the closed splash and not
    // from a failed download.
    m_server.Set(FilePath(60001) + "/compressed", {Str(Compressed(FileTest::Pattern(6000, 3)))});
    const AssetDownloadRequest request = {60000, 0, 60001, 6000};
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(&request, 1);
    ASSERT_NE(batch, nullptr);
    AssetDownloadAddBatch(batch);
    // Lets the splash open on the offscreen driver; it is switched off again once the splash is
    // closed.
    DlgAllowOffscreenForTest(true);
    DaSplashOpen();
    ASSERT_NE(DaSplashGet(), nullptr);
    DaSplashGet()->Close();
    EXPECT_EQ(DaSplashRunBatch(batch), 0u);
    EXPECT_EQ(DaSplashGet()->GetState(), CSplashDlg::STATE_CLOSED);
    DaSplashClose();
    DlgAllowOffscreenForTest(false);
    // The test still holds its reference, so the batch can be asked after the run has let go of
    // it.
    EXPECT_FALSE(batch->IsDone());
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING_MAX), 1u);
    batch->Release();
}

}  // namespace
