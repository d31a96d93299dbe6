/*
 * Drives the downloader end to end against a fake HTTP server and a real archive, with the test
 * thread in the client thread's place. A test usually writes the old versions, links their base
 * ids, loads a manifest, sets the server's answers, then queues requests or adds a batch and calls
 * AssetDownloadAdvance until it returns 1. Results are read back from the archive, the log, the
 * server's request record and the metrics. The downloader's state and limits are global, so the
 * fixture drains it and restores the normal limits after each test. Tests on the held fixture get
 * no answers, which keeps downloads in flight while budget, order and cancelling are examined.
 */
#include "Services/Asset/Http/AssetDeps.h"
#include "Services/Asset/Http/AssetDownloader.h"
#include "Services/Asset/Http/AssetHttpTestSupport.h"
#include "Services/FileDeps/FileDeps.h"

#include <map>
#include <memory>

using namespace AssetTest;

namespace {

class AssetDownloaderTest : public CStreamingFixture {
protected:
    // With the default of 0 the server answers at once; the held fixture below passes another
    // value to keep answers back.
    explicit AssetDownloaderTest(uint32_t holdUntil = 0) : CStreamingFixture(holdUntil) {}

    // The limits are global to the downloader, so each test starts from the full budget, whatever
    // ran before it.
    void SetUp() override {
        CStreamingFixture::SetUp();
        AssetDownloadSetLimits(false);
    }
    // The drain comes first, while the base fixture's server and archive still stand, because
    // downloads left by a test use both. Tests that leave requests running or queued rely on this
    // to end them. The limits are set again for those that chose a single download.
    void TearDown() override {
        AssetDownloadDrain(5000);
        AssetDownloadSetLimits(false);
        CStreamingFixture::TearDown();
    }

    // Advances (as the client thread does) until the downloader is idle.
    bool AdvanceUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The advance comes before the time check, so even a tiny limit gives the downloader one
        // step. A false return means that work was still left at the limit, not that a download
        // failed.
        while (!AssetDownloadAdvance()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // The pause leaves time for the HTTP, CPU and disk threads, whose results a later
            // advance picks up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    static std::string CompressedPath(uint32_t fileId) { return FilePath(fileId) + "/compressed"; }
    // The source comes before the target: 60001 and 60002 give a path ending in "/60001/60002".
    // The tests count requests by this same string, so a swapped pair would count as no request at
    // all.
    static std::string DeltaPath(uint32_t source, uint32_t target) {
        return "/program/104/0/" + std::to_string(source) + "/" + std::to_string(target);
    }

    // A whole file the server gives in compressed form.
    void ServeWhole(uint32_t fileId, const Bytes& content) {
        m_server.Set(CompressedPath(fileId), {Str(Compressed(content))});
    }
    // A patch from old to content, with checksums (or bad ones).
    void ServePatch(uint32_t source, uint32_t target, const Bytes& old, const Bytes& content, bool goodCrc = true,
                    bool castagnoli = true) {
        // For a bad checksum only this copy is altered. The delta still decodes to the right
        // content, so the failure can come from the verify step alone. The content must not be
        // empty, since its first byte is flipped.
        Bytes checked = content;
        if (!goodCrc)
            checked[0] ^= 1;
        // The body is the content compressed against the old version, so it decodes only with
        // exactly those old bytes as its source.
        m_server.Set(DeltaPath(source, target),
                     {Str(Compressed(content, &old)), 200, CFakeAssetServer::Checksums(checked, target, castagnoli)});
    }
};

}  // namespace

TEST_F(AssetDownloaderTest, NothingToDoIsIdle) {
    EXPECT_EQ(AssetDownloadAdvance(), 1u);
}

TEST_F(AssetDownloaderTest, ABatchOfWholeFilesAndPatchesEndsDoneWithEveryFileCommitted) {
    const Bytes a = FileTest::Pattern(20000, 1);
    const Bytes b(30000, 'b');
    // The new version is 55000 bytes: one byte changed at 100 and 5000 appended, so this patch
    // also covers a result longer than its source. The other patch keeps its length of 4000.
    const Bytes oldC = FileTest::Pattern(50000, 2);
    Bytes c = oldC;
    c[100] ^= 0x55;
    c.insert(c.end(), 5000, 'c');
    const Bytes oldD(4000, 'd');
    Bytes d = oldD;
    d[7] = 'x';
    WriteStream(60001, oldC);
    WriteStream(61001, oldD);
    LoadManifest({{50000, 50001, 20000}, {51000, 51001, 30000}, {60000, 60002, static_cast<uint32_t>(c.size())},
                  {61000, 61002, 4000}});
    // The link makes base id 60000 resolve to version 60001, the state a client is in before an
    // update. The commit has to move it to 60002, which the read of 60000 near the end checks.
    ASSERT_TRUE(AssetArchiveLinkBase(60000, 60001));
    ASSERT_TRUE(AssetArchiveLinkBase(61000, 61001));
    ServeWhole(50001, a);
    ServeWhole(51001, b);
    ServePatch(60001, 60002, oldC, c);
    ServePatch(61001, 61002, oldD, d, true, false);  // CRC-32 (IEEE)

    const AssetDownloadRequest requests[] = {{50000, 0, 50001, 20000},
                                             {51000, 0, 51001, 30000},
                                             {60000, 60001, 60002, static_cast<uint32_t>(c.size())},
                                             {61000, 61001, 61002, 4000}};
    // The metrics are global running counts, so the test compares differences and not absolute
    // values.
    const uint64_t committed = AssetDownloadGetMetric(ASSET_METRIC_FILES_COMMITTED);
    const uint64_t patched = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE);
    const uint32_t kinds[] = {ASSET_METRIC_STORED,    ASSET_METRIC_STORED_FILE,    ASSET_METRIC_STORED_PATCH,
                              ASSET_METRIC_COMMITTED, ASSET_METRIC_COMMITTED_FILE, ASSET_METRIC_COMMITTED_PATCH,
                              ASSET_METRIC_RECEIVED_FILE, ASSET_METRIC_RECEIVED_PATCH, ASSET_METRIC_RECEIVED,
                              ASSET_METRIC_PATCH_SOURCE_READ};
    std::map<uint32_t, uint64_t> before;
    for (const uint32_t kind : kinds)
        before[kind] = AssetDownloadGetMetric(kind);
    const auto added = [&](uint32_t kind) { return AssetDownloadGetMetric(kind) - before[kind]; };
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(requests, 4);
    AssetDownloadAddBatch(batch);
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_TRUE(batch->IsDone());
    EXPECT_FALSE(batch->HasFailed());
    uint32_t completed = 0, total = 0;
    uint64_t bytes = 0;
    batch->GetProgress(&bytes, &completed, &total);
    EXPECT_EQ(completed, 4u);
    EXPECT_EQ(total, 4u);
    EXPECT_GT(bytes, 0u);
    // The batch is released once its results are read; the checks below use only metrics, the
    // archive and the manifest.
    batch->Release();
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_FILES_COMMITTED) - committed, 4u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE) - patched, 2u);
    // Whole files store what they received; patches store the result, packed.
    const uint64_t wholeBytes = Compressed(a).size() + Compressed(b).size();
    EXPECT_EQ(added(ASSET_METRIC_RECEIVED_FILE), wholeBytes);
    EXPECT_EQ(added(ASSET_METRIC_STORED_FILE), wholeBytes);
    // For a patch the received bytes are the size of the delta, recomputed here with the same
    // compression the server's answer was made with.
    EXPECT_EQ(added(ASSET_METRIC_RECEIVED_PATCH), Compressed(c, &oldC).size() + Compressed(d, &oldD).size());
    EXPECT_EQ(added(ASSET_METRIC_RECEIVED), added(ASSET_METRIC_RECEIVED_FILE) + added(ASSET_METRIC_RECEIVED_PATCH));
    // Each patch reads its whole old version once: 50000 + 4000 = 54000 bytes.
    EXPECT_EQ(added(ASSET_METRIC_PATCH_SOURCE_READ), oldC.size() + oldD.size());
    EXPECT_GT(added(ASSET_METRIC_STORED_PATCH), 0u);
    // Less than the 59000 bytes of both results together shows that they were compressed again
    // before being stored.
    EXPECT_LT(added(ASSET_METRIC_STORED_PATCH), c.size() + d.size());
    EXPECT_EQ(added(ASSET_METRIC_STORED), added(ASSET_METRIC_STORED_FILE) + added(ASSET_METRIC_STORED_PATCH));
    // Committed bytes count the unpacked sizes, 20000 + 30000 here, unlike the stored bytes above,
    // which count the packed form.
    EXPECT_EQ(added(ASSET_METRIC_COMMITTED_FILE), 50000u);
    EXPECT_EQ(added(ASSET_METRIC_COMMITTED_PATCH), c.size() + 4000u);
    // 50000 + 55000 + 4000 = 109000 bytes, whole files and patches together.
    EXPECT_EQ(added(ASSET_METRIC_COMMITTED), 50000u + c.size() + 4000u);
    // Every reservation has to be given back when its download ends; a leftover would shrink the
    // budget for all later downloads.
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_MEMORY_RESERVED), 0u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 0u);

    EXPECT_EQ(ReadStream(50001), a);
    EXPECT_EQ(ReadStream(51001), b);
    EXPECT_EQ(ReadStream(60002), c);
    EXPECT_EQ(ReadStream(61002), d);
    EXPECT_EQ(ReadStream(60000), c) << "the base id names the new version";
    EXPECT_FALSE(m_archive->StreamExists(60001, 0)) << "the old version is gone";
    for (uint32_t id : {50001u, 51001u, 60002u, 61002u}) {
        uint32_t downloaded = 0;
        AssetManifestGetInfo(id, nullptr, &downloaded);
        EXPECT_EQ(downloaded, 1u) << id;
    }
}

// Each case breaks the patch at another stage: the lookup of the source, the receipt of the delta,
// its decoding, or the check of the result. All four must end alike, with one failure logged and
// counted, and the whole file fetched and stored.
TEST_F(AssetDownloaderTest, AFailedPatchIsNotStoredAndTheWholeFileComesInstead) {
    const Bytes old(8000, 'o');
    Bytes content = old;
    content[10] = 'n';
    struct Case {
        const char* name;
        uint32_t source, target;
        const char* line;
        const char* failedAt;  // the state the failure line names
    };
    const Case cases[] = {
        {"zero-length", 70001, 70002, "Received zero-length patch for 0x00011171->0x00011172", "state: 2]"},
        {"bad checksum", 71001, 71002, "Patch result for 0x0001155a fails its checksums", "state: 4]"},
        {"undecodable", 73001, 73002, "Patch failed for", "state: 3]"},
        {"source missing", 75001, 75002, "Failed to retrieve size of file 0x000124f9[0]", "state: 0]"},
    };
    // The archive and server are shared by all cases, so each has its own ids. The log is cleared
    // each time, or the count of exactly one failure line would include earlier cases.
    for (const Case& c : cases) {
        m_log.Clear();
        // Without the write and the link, the archive has no source version for the patch to start
        // from.
        if (strcmp(c.name, "source missing")) {
            WriteStream(c.source, old);
            ASSERT_TRUE(AssetArchiveLinkBase(c.source - 1, c.source));
        }
        LoadManifest({{c.source - 1, c.target, 8000}});
        if (!strcmp(c.name, "zero-length"))
            m_server.Set(DeltaPath(c.source, c.target), {""});
        else if (!strcmp(c.name, "bad checksum"))
            ServePatch(c.source, c.target, old, content, false);
        else if (!strcmp(c.name, "undecodable"))
            m_server.Set(DeltaPath(c.source, c.target),
                         {std::string(50, '\xff'), 200, CFakeAssetServer::Checksums(content, c.target)});
        else
            ServePatch(c.source, c.target, old, content);
        ServeWhole(c.target, content);
        const uint64_t failed = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED);
        // An empty batch serves here only as the listener that tallies outcomes. It is not added
        // to the downloader; the request goes in through AssetDownloadQueue.
        IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
        AssetDownloadQueue({c.source - 1, c.source, c.target, 8000}, batch, false);
        ASSERT_TRUE(AdvanceUntilIdle()) << c.name;
        EXPECT_TRUE(m_log.Has(c.line, LOG_ERROR)) << c.name;
        EXPECT_EQ(m_log.Count("Patch failed for", LOG_ERROR), 1u) << c.name;
        EXPECT_TRUE(m_log.Has(c.failedAt, LOG_ERROR)) << c.name;
        EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED) - failed, 1u) << c.name;
        // The failed patch marks the batch as failed for good, even though the whole file then
        // completes. HasFailed therefore does not mean that the file is missing.
        EXPECT_TRUE(batch->HasFailed()) << c.name;
        uint32_t completed = 0;
        batch->GetProgress(nullptr, &completed, nullptr);
        EXPECT_EQ(completed, 1u) << "the whole file completed: " << c.name;
        batch->Release();
        EXPECT_EQ(m_server.Count(CompressedPath(c.target)), 1u) << c.name;
        EXPECT_EQ(ReadStream(c.target), content) << c.name;
        // The size of the source is looked up before the delta is requested, so a missing source
        // costs no patch transfer.
        if (!strcmp(c.name, "source missing")) {
            EXPECT_EQ(m_server.Count(DeltaPath(c.source, c.target)), 0u) << "no patch asked for";
        }
    }
}

// A result is packed only if checksums verified it and packing makes it smaller. The first case
// has a highly compressible result but no checksums, the second has checksums but noise as
// content. Neither counts as a failed patch.
TEST_F(AssetDownloaderTest, APatchResultIsStoredUnpackedWhenPackingDoesNotPayOrNothingWasVerified) {
    struct Case {
        const char* name;
        uint32_t source, target;
        bool checksums;
        uint32_t seed;  // 0: a run of one byte, else a noise pattern
    };
    const Case cases[] = {
        {"no checksums", 72001, 72002, false, 0},
        {"incompressible result", 74001, 74002, true, 7},
    };
    for (const Case& c : cases) {
        const Bytes old = c.seed ? FileTest::Pattern(6000, c.seed) : Bytes(6000, 'o');
        Bytes content = old;
        content[10] ^= 0x21;
        WriteStream(c.source, old);
        ASSERT_TRUE(AssetArchiveLinkBase(c.source - 1, c.source));
        LoadManifest({{c.source - 1, c.target, 6000}});
        if (c.checksums)
            ServePatch(c.source, c.target, old, content);
        else
            m_server.Set(DeltaPath(c.source, c.target), {Str(Compressed(content, &old))});
        const uint64_t stored = AssetDownloadGetMetric(ASSET_METRIC_STORED_PATCH);
        const uint64_t done = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE);
        const uint64_t failed = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED);
        IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
        AssetDownloadQueue({c.source - 1, c.source, c.target, 6000}, batch, false);
        ASSERT_TRUE(AdvanceUntilIdle()) << c.name;
        EXPECT_FALSE(batch->HasFailed()) << c.name;
        batch->Release();
        // Exactly 6000, the full size of the result, shows that it was stored unpacked.
        EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_STORED_PATCH) - stored, 6000u) << c.name;
        EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE) - done, 1u) << c.name;
        EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED), failed) << c.name;
        EXPECT_EQ(m_server.Count(CompressedPath(c.target)), 0u) << "no whole file: " << c.name;
        EXPECT_EQ(ReadStream(c.target), content) << c.name;
    }
}

// A 404 is retried until ASSET_DOWNLOAD_FILE_TRIES requests have been made, and each try logs its
// own failure line.
TEST_F(AssetDownloaderTest, AWholeFileFailingFiveTimesReportsFailedOnce) {
    LoadManifest({{80000, 80001, 100}});
    m_server.Set(CompressedPath(80001), {"", 404});
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    AssetDownloadQueue({80000, 0, 80001, 100}, batch, false);
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_EQ(m_server.Count(CompressedPath(80001)), ASSET_DOWNLOAD_FILE_TRIES);
    EXPECT_TRUE(batch->HasFailed());
    // The log names base and target in hexadecimal: 80000 is 0x00013880 and 80001 is 0x00013881.
    EXPECT_EQ(m_log.Count("Download failed [0x00013880:0x00013881", LOG_ERROR), 5u);
    batch->Release();
    EXPECT_FALSE(m_archive->StreamExists(80001, 0));
}

TEST_F(AssetDownloaderTest, WithOneDownloadAtATimeTheSecondWaitsForTheFirst) {
    const Bytes a(1000, 'a');
    const Bytes b(1000, 'b');
    LoadManifest({{81000, 81001, 1000}, {82000, 82001, 1000}});
    ServeWhole(81001, a);
    ServeWhole(82001, b);
    AssetDownloadSetLimits(true);
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    AssetDownloadQueue({81000, 0, 81001, 1000}, batch, false);
    AssetDownloadQueue({82000, 0, 82001, 1000}, batch, false);
    // The first advance starts one download and leaves the other queued; it returns 0 because work
    // remains.
    EXPECT_EQ(AssetDownloadAdvance(), 0u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 1u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_QUEUED), 1u);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    uint32_t secondSeenWhileFirstRan = 0;
    while (!AssetDownloadAdvance() && std::chrono::steady_clock::now() < end) {
        ASSERT_LE(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 1u);
        uint32_t completed = 0;
        batch->GetProgress(nullptr, &completed, nullptr);
        // Adds one for each pass in which the server has already seen the second request while
        // nothing has completed. Any overlap, however short, that a pass catches makes the sum
        // nonzero.
        secondSeenWhileFirstRan += completed == 0 && m_server.Count(CompressedPath(82001)) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(secondSeenWhileFirstRan, 0u);
    uint32_t completed = 0;
    batch->GetProgress(nullptr, &completed, nullptr);
    EXPECT_EQ(completed, 2u);
    batch->Release();
    EXPECT_EQ(ReadStream(82001), b);
}

// 3 * 50 MiB = 150 MiB, more than the budget of 128 MiB. If such a request had to fit it could
// never start and would block the queue for good, so it is let in when nothing else runs.
TEST_F(AssetDownloaderTest, ARequestLargerThanTheWholeBudgetRunsAlone) {
    // A patch reserves three times its size: over the budget for 50 MiB.
    const uint32_t huge = 50u << 20;
    LoadManifest({{83000, 83001, huge}, {84000, 84001, 10}});
    m_server.Set(DeltaPath(83000, 83001), {"", 404});
    m_server.Set(CompressedPath(83001), {"", 404});
    m_server.Set(CompressedPath(84001), {"", 404});
    // The 50 MiB exist only as a number in the manifest and the request. The stored source is 16
    // bytes and the server answers 404, so no large buffer has to be filled for the test.
    WriteStream(83000, Bytes(16, 's'));
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    AssetDownloadQueue({83000, 83000, 83001, huge}, batch, false);
    AssetDownloadQueue({84000, 0, 84001, 10}, batch, false);
    AssetDownloadAdvance();
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 1u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_QUEUED), 1u) << "the small one waits";
    // The patch fails, falls back to its whole file, and both whole files then use up their tries,
    // so the queue must empty although nothing succeeds.
    ASSERT_TRUE(AdvanceUntilIdle(std::chrono::seconds(60)));
    EXPECT_FALSE(m_log.Has("Download-queue is stalled"));
    batch->Release();
}

namespace {

// The server holds every answer until the test ends.
class AssetDownloaderHeldTest : public AssetDownloaderTest {
protected:
    // With answers held back, the running, queued and reserved figures cannot change because a
    // transfer happened to finish between two checks.
    AssetDownloaderHeldTest() : AssetDownloaderTest(1000) {}
};

// Counts a download's outcomes and the references it holds.
struct CountingNotify final : IAssetDownloadNotify {
    // The count starts at 1 for the test's own reference, so a final value of 1 means that the
    // downloader returned each one it took.
    uint32_t refs = 1, complete = 0, failed = 0, cancelled = 0;
    // Only counts down and deletes nothing, because the tests keep this object on the stack.
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return refs; }
    void OnDownloadProgress(uint32_t, uint32_t) override {}
    void OnDownloadComplete(uint32_t, uint32_t) override { ++complete; }
    void OnDownloadFailed(uint32_t, uint32_t) override { ++failed; }
    void OnDownloadCancelled(uint32_t, uint32_t) override { ++cancelled; }
};

}  // namespace

TEST_F(AssetDownloaderHeldTest, CancelledDownloadsReportOnceAsCancelled) {
    CountingNotify counts;
    LoadManifest({{85000, 85001, 100}, {86000, 86001, 100}, {87000, 87001, 100}});
    AssetDownloadQueue({85000, 0, 85001, 100}, &counts, false);
    AssetDownloadQueue({86000, 0, 86001, 100}, &counts, false);
    // This advance starts the first two. The third is queued after it, so it is still waiting when
    // the drain begins.
    AssetDownloadAdvance();
    AssetDownloadQueue({87000, 0, 87001, 100}, &counts, false);  // still waiting
    // Makes sure that a request has reached the server, so the drain interrupts a real transfer
    // and not only downloads that are about to start.
    EXPECT_TRUE(m_server.Peer().WaitRequests(1, 5000));
    AssetDownloadDrain(5000);
    EXPECT_EQ(counts.cancelled, 2u) << "the running two; the waiting one is dropped unreported";
    EXPECT_EQ(counts.complete + counts.failed, 0u);
    EXPECT_EQ(counts.refs, 1u) << "every reference given back";
    EXPECT_EQ(AssetDownloadAdvance(), 1u);
}

TEST_F(AssetDownloaderHeldTest, APatchCancelledWhileItsDeltaIsFetchedEndsCancelledWithoutItsWholeFile) {
    CountingNotify counts;
    const Bytes old(3000, 'q');
    WriteStream(88001, old);
    ASSERT_TRUE(AssetArchiveLinkBase(88000, 88001));
    LoadManifest({{88000, 88002, 3000}});
    const uint64_t done = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE);
    const uint64_t failed = AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED);
    AssetDownloadQueue({88000, 88001, 88002, 3000}, &counts, false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The source is read from the archive before the delta is requested, so it takes repeated
    // advances until the request reaches the server. The short wait doubles as the pause between
    // them.
    while (!m_server.Peer().WaitRequests(1, 1) && std::chrono::steady_clock::now() < end)
        AssetDownloadAdvance();
    ASSERT_EQ(m_server.Count(DeltaPath(88001, 88002)), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AssetDownloadAdvance(), 0u) << "the delta is still on its way";
    // A patch reserves three times its target size, 3 * 3000, and holds all of it while the delta
    // is on its way.
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_MEMORY_RESERVED), 9000u);
    AssetDownloadDrain(5000);
    EXPECT_EQ(counts.cancelled, 1u);
    EXPECT_EQ(counts.complete + counts.failed, 0u);
    EXPECT_EQ(counts.refs, 1u);
    EXPECT_EQ(m_server.Count(CompressedPath(88002)), 0u) << "a cancelled patch does not fall back";
    // A cancelled patch counts neither as done nor as failed, so both metrics keep their earlier
    // values.
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_DONE), done);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_PATCHES_FAILED), failed);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_MEMORY_RESERVED), 0u);
    EXPECT_EQ(AssetDownloadAdvance(), 1u);
}

// Runs the same checks with both CRC variants, since AssetPatchVerify finds out from the raw
// checksum alone which one the server used.
TEST(AssetPatchVerifyTest, EitherCrcVariantVerifiesAndTheExtensionCoversTheTargetId) {
    const Bytes data = FileTest::Pattern(1000, 3);
    for (bool castagnoli : {true, false}) {
        uint32_t (*crc)(uint32_t, const void*, uint32_t) = castagnoli ? Crc32cCompute : CrcCompute;
        const uint32_t raw = crc(0, data.data(), 1000);
        // The target id 0x12345678 as four little-endian bytes, lowest first. The extended
        // checksum continues from the raw one over these bytes.
        const uint8_t id[4] = {0x78, 0x56, 0x34, 0x12};
        const uint32_t ext = crc(raw, id, 4);
        EXPECT_TRUE(AssetPatchVerify(data.data(), 1000, 0x12345678, int32_t(raw), int32_t(ext))) << castagnoli;
        // The data is right but the id is off by one: the raw checksum matches and the extended
        // one does not. This is what rejects a valid result delivered for another file.
        EXPECT_FALSE(AssetPatchVerify(data.data(), 1000, 0x12345679, int32_t(raw), int32_t(ext))) << castagnoli;
        // One byte short, so the raw checksum matches neither variant.
        EXPECT_FALSE(AssetPatchVerify(data.data(), 999, 0x12345678, int32_t(raw), int32_t(ext))) << castagnoli;
    }
}

TEST_F(AssetDownloaderHeldTest, TheBudgetTakesWhatFitsExactlyAndAnOversizedRequestWaitsWhileOthersRun) {
    // The budget is not a multiple of three: a whole file of 11 bytes leaves
    // room for a patch of exactly a third of the rest.
    const uint32_t whole = 11;
    // (134217728 - 11) / 3 = 44739239 with no remainder, and 11 + 3 * 44739239 fills the budget to
    // the last byte. The assertion below guards this if the capacity is ever changed.
    const uint32_t patch = static_cast<uint32_t>((ASSET_DOWNLOAD_CAPACITY - whole) / 3);
    ASSERT_EQ(whole + 3ull * patch, ASSET_DOWNLOAD_CAPACITY);
    LoadManifest({{90000, 90001, whole}, {91000, 91002, patch}, {92000, 92001, 1}});
    WriteStream(91001, Bytes(16, 's'));
    ASSERT_TRUE(AssetArchiveLinkBase(91000, 91001));
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    AssetDownloadQueue({90000, 0, 90001, whole}, batch, false);
    AssetDownloadQueue({91000, 91001, 91002, patch}, batch, false);
    AssetDownloadQueue({92000, 0, 92001, 1}, batch, false);
    EXPECT_EQ(AssetDownloadAdvance(), 0u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 2u);
    // A reservation that fills the budget exactly is accepted; the limit itself still counts as
    // fitting.
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_MEMORY_RESERVED), ASSET_DOWNLOAD_CAPACITY);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_QUEUED), 1u) << "one byte more does not fit";
    // Cancels both running downloads and the waiting one, so that the second half starts from an
    // empty budget.
    AssetDownloadDrain(5000);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_MEMORY_RESERVED), 0u);

    // Over the whole budget: it waits while anything else runs.
    AssetDownloadQueue({90000, 0, 90001, whole}, batch, false);
    // As a patch this asks for three times the whole capacity. Running alone is its only way in,
    // and the 11-byte file ahead of it is held in flight, so it has to stay queued.
    AssetDownloadQueue({91000, 91001, 91002, static_cast<uint32_t>(ASSET_DOWNLOAD_CAPACITY)}, batch, false);
    AssetDownloadAdvance();
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 1u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_QUEUED), 1u);
    batch->Release();
}

// One refill takes a single request from each batch, so a long batch cannot keep a later one
// waiting until it is finished. Of the four requests two are taken: one runs, one is queued, and
// the others stay in their batches.
TEST_F(AssetDownloaderHeldTest, BatchesAreServedInTurnOneRequestEachPerRefill) {
    LoadManifest({{93000, 93001, 10}, {93100, 93101, 10}, {94000, 94001, 10}, {94100, 94101, 10}});
    const AssetDownloadRequest first[] = {{93000, 0, 93001, 10}, {93100, 0, 93101, 10}};
    const AssetDownloadRequest second[] = {{94000, 0, 94001, 10}, {94100, 0, 94101, 10}};
    IAssetDownloadBatch* a = AssetDepsCreateBatch(first, 2);
    IAssetDownloadBatch* b = AssetDepsCreateBatch(second, 2);
    AssetDownloadAddBatch(a);
    AssetDownloadAddBatch(b);
    // Set before the first advance, so only one of the two requests taken can start and the other
    // is seen waiting.
    AssetDownloadSetLimits(true);
    AssetDownloadAdvance();
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_RUNNING), 1u);
    EXPECT_EQ(AssetDownloadGetMetric(ASSET_METRIC_QUEUED), 1u) << "one from each batch";
    ASSERT_TRUE(m_server.Peer().WaitRequests(1, 5000));
    // The space after the path is the one that follows it in the HTTP request line; it keeps a
    // longer path with the same beginning from matching.
    EXPECT_NE(m_server.Heads().at(0).find(CompressedPath(93001) + " "), std::string::npos)
        << "the first batch's first request leads";
    a->Release();
    b->Release();
}

TEST_F(AssetDownloaderTest, AFailedPatchFallsBackToItsWholeFileAheadOfWhatWaits) {
    const Bytes content(500, 'w');
    const Bytes other(300, 'v');
    WriteStream(95001, Bytes(400, 'o'));
    ASSERT_TRUE(AssetArchiveLinkBase(95000, 95001));
    LoadManifest({{95000, 95002, 500}, {96000, 96001, 300}});
    // An empty body makes the patch fail as soon as it is received.
    m_server.Set(DeltaPath(95001, 95002), {""});
    ServeWhole(95002, content);
    ServeWhole(96001, other);
    // With one download at a time the order of the server's requests is the order of the queue.
    // Here that is the delta, then the fallback put in at the head, then the file that was queued
    // second.
    AssetDownloadSetLimits(true);
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    AssetDownloadQueue({95000, 95001, 95002, 500}, batch, false);
    AssetDownloadQueue({96000, 0, 96001, 300}, batch, false);
    ASSERT_TRUE(AdvanceUntilIdle());
    const std::vector<std::string> heads = m_server.Heads();
    // Exactly three requests: the failed delta is not asked for again, and each whole file
    // succeeds on its first try.
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_NE(heads[0].find(DeltaPath(95001, 95002) + " "), std::string::npos);
    EXPECT_NE(heads[1].find(CompressedPath(95002) + " "), std::string::npos) << "the fallback leads";
    EXPECT_NE(heads[2].find(CompressedPath(96001) + " "), std::string::npos);
    EXPECT_EQ(ReadStream(95002), content);
    batch->Release();
}

TEST_F(AssetDownloaderTest, PruningDeletesOnlyStreamedFilesTheManifestAndTheKeepTableDoNotName) {
    const auto stored = [&](uint32_t id) { return m_archive->StreamExists(id, 0) != 0; };
    WriteStream(3000, Bytes(4, 'l'));  // below the minimum
    // Each base id is linked to the version one above it, as pruning decides by base id: 98000
    // stands for the stored file 98001.
    for (const uint32_t base : {97000u, 98000u, 99000u, 99100u}) {
        WriteStream(base + 1, Bytes(4, 'x'));
        ASSERT_TRUE(AssetArchiveLinkBase(base, base + 1));
    }
    std::unique_ptr<IFcDeps> keep(FcDeps2Create());
    const uint32_t group = keep->AddGroup(u"DEFAULT", 0);
    ASSERT_TRUE(keep->AddFile(group, 99000, 99001, 0, nullptr));
    // The table names 99102 while the archive holds 99101. Sharing the base id is not enough to be
    // kept; the version has to match.
    ASSERT_TRUE(keep->AddFile(group, 99100, 99102, 0, nullptr));  // another version

    // No manifest to trust: nothing goes.
    AssetManifestReset();
    // Against an empty manifest every file would look unknown and be deleted, so pruning stops
    // with an error instead. Even 98001, which nothing names, must survive this call.
    AssetDownloadPrune(0x1000, keep.get());
    EXPECT_TRUE(m_log.Has("Manifest is invalid (has 0 files)", LOG_ERROR));
    EXPECT_TRUE(m_log.Has("Manifest is invalid.", LOG_ERROR));
    for (const uint32_t id : {3000u, 97001u, 98001u, 99001u, 99101u})
        EXPECT_TRUE(stored(id)) << id;

    LoadManifest({{97000, 97001, 4}});
    // The minimum is 0x1000, which is 4096, so file 3000 lies below it and stays although the
    // manifest does not know it.
    AssetDownloadPrune(0x1000, keep.get());
    EXPECT_TRUE(stored(3000));
    EXPECT_TRUE(stored(97001)) << "known to the manifest";
    EXPECT_TRUE(stored(99001)) << "named by the keep table";
    EXPECT_FALSE(stored(98001));
    EXPECT_FALSE(stored(99101)) << "the keep table names another version";
    uint32_t held = 0;
    // Pruning also removes the link of the base id, so 98000 no longer resolves to a version that
    // is gone.
    EXPECT_FALSE(AssetArchiveGetCurrentVersion(98000, &held));

    // Without a table only the manifest protects files, so 99001, kept by the last call, now goes.
    // The minimum of 3000 tests the boundary with a file of exactly that id.
    AssetDownloadPrune(3000, nullptr);
    EXPECT_FALSE(stored(99001)) << "no keep table";
    EXPECT_FALSE(stored(3000)) << "the minimum itself is pruned";
    EXPECT_TRUE(stored(97001));
}
