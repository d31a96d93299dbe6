/*
 * Tests the dependency loader and its batches against a real archive, manifest and test server
 * supplied by the fixture. Most tests store a table, load a manifest, open the loader, call
 * Process and compare the requests drained from the batch; the last one fetches its tables from
 * the server, to check the wait for a load and a load that fails. Batches are also driven directly
 * through their callbacks. Each test releases its own loader and batch references.
 */
#include "Services/Asset/Http/AssetDeps.h"
#include "Services/Asset/Http/AssetHttpTestSupport.h"
#include "Services/FileDeps/FileDeps.h"

#include <memory>

using namespace AssetTest;

namespace {

// Below the streaming boundary: read from the archive.
constexpr uint32_t TABLE_ID = 4000;

// Drains the batch: the requests are gone from it afterwards, so a second call on the same batch
// gives an empty list.
std::vector<AssetDownloadRequest> Requests(IAssetDownloadBatch* batch) {
    std::vector<AssetDownloadRequest> requests;
    AssetDownloadRequest request;
    while (batch->GetNextRequest(&request))
        requests.push_back(request);
    return requests;
}

class AssetDepsTest : public CStreamingFixture {
protected:
    void TearDown() override {
        // The patch switch is global and would otherwise stay off for the tests that follow.
        AssetDepsEnablePatches();
        CStreamingFixture::TearDown();
    }

    // Stores a table of the pairs {base, file}.
    void StoreTable(const std::vector<std::pair<uint32_t, uint32_t>>& files) {
        std::unique_ptr<IFcDeps> table(FcDeps2Create());
        const uint32_t group = table->AddGroup(u"DEFAULT", 0);
        for (const auto& [baseId, fileId] : files)
            ASSERT_TRUE(table->AddFile(group, baseId, fileId, 0, nullptr));
        TFArray<uint8_t> bytes;
        ASSERT_TRUE(table->Save(&bytes, 1));
        // Writing under TABLE_ID again replaces the table, which lets a test swap in other bytes.
        WriteStream(TABLE_ID, Bytes(bytes.Ptr(), bytes.Ptr() + bytes.Count()));
    }

    // Opens the table and waits until its load has ended: a load queued
    // after it ends after it.
    IDependencyLoader* Open() {
        IDependencyLoader* loader = nullptr;
        EXPECT_TRUE(AssetDepsOpen(TABLE_ID, &loader));
        IAssetHandle* marker = nullptr;
        AssetInfo info{};
        EXPECT_TRUE(AssetGetInfo(IdPath(TABLE_ID).c_str(), &info));
        // The second load needs a buffer of its own, as the loader owns the first. It is a member
        // so that it outlives this call.
        m_marker.assign(info.bytes, 0);
        AssetLoad(IdPath(TABLE_ID).c_str(), static_cast<uint32_t>(info.bytes), m_marker.data(), nullptr, &marker);
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return marker->IsReady(); }));
        marker->Release();
        return loader;
    }

    Bytes m_marker;
};

}  // namespace

TEST_F(AssetDepsTest, A2500EntryTableTakesThreeCallsAndListsWhatIsMissing) {
    std::vector<std::pair<uint32_t, uint32_t>> files;
    std::vector<AssetManifestRecord> records;
    // Entry i has base 100000 + 2i, file 100001 + 2i and size 10 + i, so each request can be
    // traced back to its entry.
    for (uint32_t i = 0; i < 2500; ++i) {
        files.push_back({100000 + 2 * i, 100001 + 2 * i});
        records.push_back({100000 + 2 * i, 100001 + 2 * i, 10 + i});
    }
    StoreTable(files);
    LoadManifest(records);
    for (uint32_t i = 0; i < 2500; i += 2)
        AssetManifestMarkDownloaded(100001 + 2 * i);  // half are present

    IDependencyLoader* loader = Open();
    // 2500 entries at 1000 per call: 1000, 1000, then 500, which reaches the end.
    EXPECT_EQ(loader->Process(), 0u);
    EXPECT_EQ(loader->Process(), 0u);
    EXPECT_EQ(loader->Process(), 1u);
    EXPECT_FALSE(loader->HasFailed());
    IAssetDownloadBatch* batch = loader->CreateBatch();
    const std::vector<AssetDownloadRequest> requests = Requests(batch);
    ASSERT_EQ(requests.size(), 1250u);
    // Entry 0 is marked as downloaded, so the first request is entry 1: base 100002, file 100003,
    // size 11.
    EXPECT_EQ(requests[0].baseId, 100002u);
    EXPECT_EQ(requests[0].sourceId, 0u);
    EXPECT_EQ(requests[0].targetId, 100003u);
    EXPECT_EQ(requests[0].size, 11u);
    batch->Release();
    loader->Release();
}

TEST_F(AssetDepsTest, HeldVersionsBecomePatchesUnlessDisabledOrNewerThanTheManifest) {
    // One entry for each relation between the held version and the listed one: older, newer and
    // equal.
    StoreTable({{200000, 200005}, {201000, 201005}, {202000, 202005}});
    LoadManifest({{200000, 200005, 50}, {201000, 201005, 60}, {202000, 202005, 70}});
    WriteStream(200003, Bytes(5, 'o'));  // older
    ASSERT_TRUE(AssetArchiveLinkBase(200000, 200003));
    WriteStream(201009, Bytes(5, 'n'));  // newer than the manifest's
    ASSERT_TRUE(AssetArchiveLinkBase(201000, 201009));
    WriteStream(202005, Bytes(70, 'c'));  // current, though unmarked
    ASSERT_TRUE(AssetArchiveLinkBase(202000, 202005));

    for (const bool disabled : {false, true}) {
        // The first pass runs with patches enabled; the second leaves them disabled until
        // TearDown.
        if (disabled)
            AssetDepsDisablePatches();
        IDependencyLoader* loader = Open();
        EXPECT_EQ(loader->Process(), 1u);
        IAssetDownloadBatch* batch = loader->CreateBatch();
        const std::vector<AssetDownloadRequest> requests = Requests(batch);
        // Enabled, the entry held at 202005 is skipped and two remain. Disabled, the archive is
        // not consulted, so all three are requested.
        ASSERT_EQ(requests.size(), disabled ? 3u : 2u);
        EXPECT_EQ(requests[0].sourceId, disabled ? 0u : 200003u);
        EXPECT_EQ(requests[1].sourceId, 0u) << "newer held version: whole file";
        EXPECT_EQ(requests[1].targetId, 201005u);
        batch->Release();
        loader->Release();
    }
}

TEST_F(AssetDepsTest, BadTablesAndMissingManifestEntriesFailTheBatch) {
    TestSupport::CLogLines log;
    // A file the manifest does not know.
    StoreTable({{300000, 300001}});
    // An empty manifest, so the lookup of 300001 fails on the first entry.
    LoadManifest({});
    IDependencyLoader* loader = Open();
    // A failure also returns 1: the result says that the loader has ended, not that it succeeded.
    EXPECT_EQ(loader->Process(), 1u);
    EXPECT_TRUE(loader->HasFailed());
    // 300000 is 0x493e0 in hexadecimal, padded to eight digits by the log format.
    EXPECT_TRUE(log.Has("Manifest is missing information for file 0x000493e0:0x000493e1", LOG_ERROR));
    IAssetDownloadBatch* batch = loader->CreateBatch();
    EXPECT_TRUE(batch->HasFailed());
    batch->Release();
    loader->Release();

    // Bytes that are no table.
    WriteStream(TABLE_ID, Bytes(3, 0));
    // The load itself succeeds here; the three bytes are turned down by the parser.
    loader = Open();
    EXPECT_EQ(loader->Process(), 1u);
    EXPECT_TRUE(loader->HasFailed());
    EXPECT_TRUE(log.Has("Failed to parse dependency-table: error", LOG_ERROR));
    loader->Release();

    // No table at all.
    ASSERT_TRUE(m_archive->DeleteFile(TABLE_ID));
    // Set to null because it still points to the released loader; the call must leave it null when
    // it fails.
    loader = nullptr;
    EXPECT_FALSE(AssetDepsOpen(TABLE_ID, &loader));
    EXPECT_EQ(loader, nullptr);
    EXPECT_TRUE(log.Has("Failed to open dependency-table.", LOG_ERROR));
}

TEST_F(AssetDepsTest, AnEmptyBatchIsDoneAtOnce) {
    IAssetDownloadBatch* batch = AssetDepsCreateBatch(nullptr, 0);
    EXPECT_TRUE(batch->IsDone());
    // The downloader takes its own reference, finds no request on the first advance and lets the
    // batch go, so nothing is left and the result is 1.
    AssetDownloadAddBatch(batch);
    EXPECT_EQ(AssetDownloadAdvance(), 1u);
    batch->Release();
}

TEST_F(AssetDepsTest, TheBatchCountsItsDownloadsAndFailsOnAFailedOrCancelledOne) {
    // The fields are base, source, target and size: first a whole file (source 0), then a patch
    // from 19 to 21.
    const AssetDownloadRequest given[2] = {{10, 0, 11, 100}, {20, 19, 21, 200}};
    enum { COMPLETE, FAILED, CANCELLED };
    for (const int end : {COMPLETE, FAILED, CANCELLED}) {
        SCOPED_TRACE(end);
        IAssetDownloadBatch* batch = AssetDepsCreateBatch(given, 2);
        AssetDownloadRequest request{};
        ASSERT_TRUE(batch->GetNextRequest(&request));
        EXPECT_EQ(request.targetId, 11u);
        ASSERT_TRUE(batch->GetNextRequest(&request));
        EXPECT_EQ(request.sourceId, 19u);
        EXPECT_FALSE(batch->GetNextRequest(&request));
        // The OR of the four fields is 0 only if each of them is 0.
        EXPECT_EQ(request.baseId | request.sourceId | request.targetId | request.size, 0u) << "zeroed at the end";

        // The two amounts are added up whatever file they belong to: 40 + 2 = 42.
        batch->OnDownloadProgress(11, 40);
        batch->OnDownloadProgress(21, 2);
        batch->OnDownloadComplete(11, 100);
        // One of two requests has completed, so the batch is still open.
        EXPECT_FALSE(batch->IsDone());
        if (end == COMPLETE)
            batch->OnDownloadComplete(21, 200);
        else if (end == FAILED)
            batch->OnDownloadFailed(21, 200);
        else
            batch->OnDownloadCancelled(21, 200);
        uint64_t bytes = 0;
        uint32_t completed = 0;
        uint32_t total = 0;
        batch->GetProgress(&bytes, &completed, &total);
        // Each output may be null; this call must simply write nothing.
        batch->GetProgress(nullptr, nullptr, nullptr);
        EXPECT_EQ(bytes, 42u);
        EXPECT_EQ(total, 2u);
        // A failed or cancelled download does not raise the count, so it stays at 1 of 2 and
        // IsDone stays false.
        EXPECT_EQ(completed, end == COMPLETE ? 2u : 1u);
        EXPECT_EQ(batch->IsDone(), end == COMPLETE);
        EXPECT_EQ(batch->HasFailed(), end != COMPLETE);
        batch->Release();
    }
}

TEST_F(AssetDepsTest, EachCallExaminesAThousandEntriesAndABatchTakesWhatWasCollectedSoFar) {
    std::vector<std::pair<uint32_t, uint32_t>> files;
    std::vector<AssetManifestRecord> records;
    // One entry more than a single call examines; with exactly 1000 the first call would already
    // return 1.
    for (uint32_t i = 0; i < 1001; ++i) {
        files.push_back({400000 + 2 * i, 400001 + 2 * i});
        records.push_back({400000 + 2 * i, 400001 + 2 * i, 5});
    }
    StoreTable(files);
    LoadManifest(records);

    IDependencyLoader* loader = Open();
    EXPECT_EQ(loader->Process(), 0u);
    // Taken while the loader is still half way, so it holds the first 1000 entries only.
    IAssetDownloadBatch* batch = loader->CreateBatch();
    EXPECT_EQ(Requests(batch).size(), 1000u);
    batch->Release();

    EXPECT_EQ(loader->Process(), 1u);
    EXPECT_EQ(loader->Process(), 1u) << "done stays done";
    batch = loader->CreateBatch();
    const std::vector<AssetDownloadRequest> rest = Requests(batch);
    ASSERT_EQ(rest.size(), 1u);
    // The entry left over has index 1000, hence file 400001 + 2000 = 402001.
    EXPECT_EQ(rest[0].targetId, 400001u + 2 * 1000);
    batch->Release();
    // Nothing was collected since the last batch, so this one is empty.
    batch = loader->CreateBatch();
    EXPECT_TRUE(Requests(batch).empty());
    batch->Release();
    loader->Release();
}

TEST_F(AssetDepsTest, AHeldVersionWithoutItsDataGivesAWholeFile) {
    StoreTable({{500000, 500005}});
    LoadManifest({{500000, 500005, 50}});
    // The base is linked to 500003, but only stream 1 has data, while a patch reads its source
    // from stream 0.
    WriteStream(500003, Bytes(5, 's'), 1);  // a side stream only
    ASSERT_TRUE(AssetArchiveLinkBase(500000, 500003));

    IDependencyLoader* loader = Open();
    EXPECT_EQ(loader->Process(), 1u);
    IAssetDownloadBatch* batch = loader->CreateBatch();
    const std::vector<AssetDownloadRequest> requests = Requests(batch);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].sourceId, 0u);
    batch->Release();
    loader->Release();
}

namespace {

// The server answers nothing before two requests have arrived.
class AssetDepsHeldTest : public CStreamingFixture {
protected:
    // The 2 is the number of requests the server waits for, which keeps the first table's load
    // open for as long as the test needs.
    AssetDepsHeldTest() : CStreamingFixture(2) {}
};

}  // namespace

TEST_F(AssetDepsHeldTest, AStreamedTableIsReadOnlyOnceLoadedAndOneThatFailsToLoadFailsTheBatch) {
    TestSupport::CLogLines log;
    std::unique_ptr<IFcDeps> table(FcDeps2Create());
    ASSERT_TRUE(table->AddFile(table->AddGroup(u"DEFAULT", 0), 71000, 71001, 0, nullptr));
    TFArray<uint8_t> bytes;
    ASSERT_TRUE(table->Save(&bytes, 1));
    const std::string body(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
    // Both tables are known to the manifest, so opening them succeeds; only the load of 70100 can
    // fail.
    LoadManifest({{70000, 70000, static_cast<uint32_t>(body.size())}, {70100, 70100, 40}, {71000, 71001, 9}});
    m_server.Set(FilePath(70000), {body});  // 70100 is unknown to the server

    IDependencyLoader* held = nullptr;
    ASSERT_TRUE(AssetDepsOpen(70000, &held));
    ASSERT_TRUE(m_server.Peer().WaitRequests(1, 5000));
    // Process must return 0 without touching the buffer while the load is running.
    EXPECT_EQ(held->Process(), 0u) << "the table has not arrived";
    EXPECT_FALSE(held->HasFailed());

    IDependencyLoader* missing = nullptr;
    ASSERT_TRUE(AssetDepsOpen(70100, &missing));
    // The second open supplies the request the server was waiting for. Polling a loader that has
    // ended is harmless, as it keeps returning 1.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return held->Process() && missing->Process(); }));
    EXPECT_FALSE(held->HasFailed());
    IAssetDownloadBatch* batch = held->CreateBatch();
    const std::vector<AssetDownloadRequest> requests = Requests(batch);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].targetId, 71001u);
    batch->Release();

    EXPECT_TRUE(missing->HasFailed());
    EXPECT_TRUE(log.Has("Failed to load dependency-table.", LOG_ERROR));
    // The batch is done and failed at once: it has no requests, and it took over the loader's
    // failure.
    batch = missing->CreateBatch();
    EXPECT_TRUE(batch->HasFailed());
    EXPECT_TRUE(batch->IsDone());
    batch->Release();
    held->Release();
    missing->Release();
}
