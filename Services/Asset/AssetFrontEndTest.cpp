/*
 * Runs the asset front end against real archive streams and disk files, then against small
 * backends made of lambdas. Loads are carried out on a loader thread, while their notifies arrive
 * on the test's thread when it pumps or shuts down. Tests that depend on queue order first block
 * the worker through a gate: 1 means the worker is held, and the test writes 2 to let it go.
 * Buffers and notifies are locals, so a test has to see a load end or be cancelled before they
 * leave scope.
 */
#include "Services/Asset/AssetTestSupport.h"
#include "Services/Asset/Local/AssetLocal.h"

#include <sys/stat.h>

#include <cstring>

using namespace AssetTest;

namespace {

// Puts the default backend over the fixture's archive. The base SetUp runs first, and the base
// TearDown undoes the initialization with AssetShutdown before the archive fixture itself is torn
// down.
class AssetFrontEndTest : public CAssetArchiveFixture {
protected:
    void SetUp() override {
        CAssetArchiveFixture::SetUp();
        AssetDefaultInitialize();
    }
};

}  // namespace

TEST_F(AssetFrontEndTest, LoadsFromArchiveAndDiskReachTheNotifyOnlyThroughThePump) {
    const Bytes archived = FileTest::Pattern(70000, 1);
    WriteStream(5000, archived);
    // Stream 1 of the same id gets 33 bytes against 70000 in stream 0, so a load that ignored the
    // stream number would fail the size check.
    WriteStream(5000, FileTest::Pattern(33, 2), 1);
    const std::string diskPath = m_dir.File("loose.bin");
    const Bytes loose = FileTest::Pattern(1234, 3);
    FileTest::WriteDisk(diskPath, loose);
    const std::u16string diskWide = FileTest::Widen(diskPath);

    struct Case {
        std::u16string path;
        Bytes expected;
    };
    const Case cases[] = {
        {IdPath(5000), archived},
        {IdPath(5000, 1), FileTest::Pattern(33, 2)},
        {diskWide, loose},
    };
    for (const Case& c : cases) {
        AssetInfo info{};
        ASSERT_TRUE(AssetGetInfo(c.path.c_str(), &info));
        // The reported size sets the buffer and the load's length below, so a wrong one has to
        // stop the case here.
        ASSERT_EQ(info.bytes, c.expected.size());
        Bytes buffer(info.bytes);
        LoadNotify notify;
        IAssetHandle* handle = nullptr;
        AssetLoad(c.path.c_str(), static_cast<uint32_t>(buffer.size()), buffer.data(), &notify, &handle);
        ASSERT_NE(handle, nullptr);
        // Waits without pumping: the handle turns ready on the loader's side alone, which leaves
        // the notify still to be delivered and makes the next check meaningful.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return handle->IsReady(); }));
        EXPECT_TRUE(notify.calls.empty()) << "delivered only by the pump";
        ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
        ASSERT_EQ(notify.calls.size(), 1u);
        EXPECT_TRUE(notify.calls[0].succeeded);
        EXPECT_EQ(notify.calls[0].buffer, buffer.data());
        EXPECT_EQ(buffer, c.expected);
        EXPECT_FALSE(handle->HasFailed());
        // The handle handed out by AssetLoad carries a reference for the caller, to be dropped
        // even after the load has ended.
        handle->Release();
    }
    // A null info asks only whether the file exists.
    EXPECT_FALSE(AssetGetInfo(IdPath(5001).c_str(), nullptr));
    EXPECT_FALSE(AssetGetInfo((diskWide + u".none").c_str(), nullptr));

    // An empty archive file completes without any data.
    WriteStream(5002, {});
    AssetInfo info{};
    ASSERT_TRUE(AssetGetInfo(IdPath(5002).c_str(), &info));
    EXPECT_EQ(info.bytes, 0u);
    // A marker byte: a load of length 0 must still notify success but may not write even one byte.
    uint8_t untouched = 0xEE;
    LoadNotify notify;
    // The null last argument declines a handle; the notify alone then tells of the end.
    AssetLoad(IdPath(5002).c_str(), 0, &untouched, &notify, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
    EXPECT_TRUE(notify.calls[0].succeeded);
    EXPECT_EQ(untouched, 0xEE);
}

TEST_F(AssetFrontEndTest, AFileNoSourceHasEndsAsFailedAndItsNotifyHearsIt) {
    // Missing from the archive, short in the archive, missing on disk and
    // short on disk.
    WriteStream(6000, FileTest::Pattern(100, 4));
    const std::string shortDisk = m_dir.File("short.bin");
    FileTest::WriteDisk(shortDisk, FileTest::Pattern(10, 5));
    struct Case {
        std::u16string path;
        uint32_t size;
        const char* line;
    };
    // The log shows the id in hexadecimal and the stream in brackets: 6001 is 0x1771, 6000 is
    // 0x1770. The second case asks for 150 bytes of a 100-byte stream, the last for 11 bytes of a
    // 10-byte file.
    const Case cases[] = {
        {IdPath(6001), 10, "Failed to load file 0x00001771[0]"},
        {IdPath(6000), 150, "File size mismatch from archive for 0x00001770[0]; expected = 150, actual = 100"},
        {FileTest::Widen(m_dir.File("none.bin")), 4, "from disk."},
        {FileTest::Widen(shortDisk), 11, "from disk."},
    };
    for (const Case& c : cases) {
        // Both disk cases look for the same text, so a line left from the earlier one would
        // satisfy the later one.
        m_log.Clear();
        Bytes buffer(c.size);
        LoadNotify notify;
        AssetLoad(c.path.c_str(), c.size, buffer.data(), &notify, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
        ASSERT_EQ(notify.calls.size(), 1u);
        EXPECT_FALSE(notify.calls[0].succeeded);
        EXPECT_TRUE(m_log.Has(c.line, LOG_ERROR)) << c.line;
    }
    // The short archive file is dropped, so that it is fetched again.
    EXPECT_FALSE(m_archive->StreamExists(6000, 0));
}

TEST_F(AssetFrontEndTest, AnArchiveFileLongerThanTheLoadFailsWithoutOverrunningTheBuffer) {
    WriteStream(6100, FileTest::Pattern(5000, 6));
    // The load is told of 100 bytes; the 16 behind them are guard bytes that keep 0xEE unless the
    // 5000-byte stream runs over.
    std::vector<uint8_t> buffer(100 + 16, 0xEE);
    LoadNotify notify;
    AssetLoad(IdPath(6100).c_str(), 100, buffer.data(), &notify, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
    EXPECT_FALSE(notify.calls[0].succeeded);
    for (size_t i = 100; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
    // A stream that is too long is reported with actual = 0, unlike the short one above, whose 100
    // bytes are named.
    EXPECT_TRUE(m_log.Has("File size mismatch from archive for 0x000017d4[0]; expected = 100, actual = 0", LOG_ERROR));
    EXPECT_FALSE(m_archive->StreamExists(6100, 0)) << "deleted, to be fetched again";
}

TEST_F(AssetFrontEndTest, StoringAVersionDropsTheOlderOnesAndLinksTheBaseToIt) {
    const Bytes first = FileTest::Pattern(40, 1);
    const Bytes second = FileTest::Pattern(50, 2);
    // Starts at a value no lookup here returns, which proves that a failed lookup writes 0 instead
    // of leaving the variable alone.
    uint32_t current = 9;
    EXPECT_FALSE(AssetArchiveGetCurrentVersion(7000, &current));
    EXPECT_EQ(current, 0u);

    // The first id is the base, the second the version stored under it.
    ASSERT_TRUE(AssetArchiveStoreFile(7000, 7001, static_cast<uint32_t>(first.size()), first.data()));
    EXPECT_TRUE(AssetArchiveGetCurrentVersion(7000, &current));
    EXPECT_EQ(current, 7001u);
    EXPECT_EQ(ReadStream(7000), first) << "the base id names the stored version";

    // Stored as the archive keeps it: content this short stays uncompressed.
    ASSERT_TRUE(AssetArchiveStoreCompressed(7000, 7002, static_cast<uint32_t>(second.size()), second.data(),
                                            static_cast<uint32_t>(second.size())));
    EXPECT_FALSE(m_archive->StreamExists(7001, 0)) << "the older version is dropped";
    EXPECT_TRUE(AssetArchiveGetCurrentVersion(7000, &current));
    EXPECT_EQ(current, 7002u);
    EXPECT_EQ(ReadStream(7002), second);
    EXPECT_EQ(ReadStream(7000), second);

    // A base that is its own current version: every other id goes, no link.
    ASSERT_TRUE(AssetArchiveStoreFile(7002, 7002, static_cast<uint32_t>(first.size()), first.data()));
    EXPECT_FALSE(m_archive->StreamExists(7000, 0));
    EXPECT_EQ(ReadStream(7002), first);
    EXPECT_TRUE(AssetArchiveGetCurrentVersion(7002, &current));
    EXPECT_EQ(current, 7002u);

    AssetInfo info{};
    EXPECT_TRUE(AssetArchiveGetInfo(7002, 0, &info));
    EXPECT_EQ(info.bytes, first.size());
    // The failed query has to clear info: it still holds the 40 bytes found for 7002.
    EXPECT_FALSE(AssetArchiveGetInfo(7001, 0, &info));
    EXPECT_EQ(info.bytes, 0u);
}

TEST_F(AssetFrontEndTest, ACancelledQueuedLoadIsNeverLoadedNorNotifiedAndANullNotifyIsFine) {
    WriteStream(5100, FileTest::Pattern(64, 7));
    std::atomic<int> gate{0};
    // With the loader held, both loads are sure to be waiting when Cancel is called; otherwise the
    // first might already have started.
    HoldLoaderThread(&gate);
    Bytes cancelled(64, 0);
    Bytes silent(64, 0);
    LoadNotify notify;
    IAssetHandle* first = nullptr;
    IAssetHandle* second = nullptr;
    AssetLoad(IdPath(5100).c_str(), 64, cancelled.data(), &notify, &first);
    AssetLoad(IdPath(5100).c_str(), 64, silent.data(), nullptr, &second);
    EXPECT_TRUE(first->Cancel());
    EXPECT_FALSE(first->Cancel()) << "once";
    gate = 2;
    // The second load was queued behind the first, so once it is ready the loader has passed the
    // place of the cancelled one. The pump that follows would deliver a wrong notify if there were
    // one.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return second->IsReady(); }));
    AssetPumpNotifications();
    EXPECT_TRUE(notify.calls.empty());
    // A cancelled handle does not become ready, so waiting on IsReady after a successful Cancel
    // would not end.
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(cancelled, Bytes(64, 0));
    EXPECT_EQ(silent, FileTest::Pattern(64, 7));
    EXPECT_FALSE(second->Cancel()) << "a finished load cannot be withdrawn";
    // Cancelling does not give up the caller's reference; both handles are released alike.
    first->Release();
    second->Release();
}

TEST_F(AssetFrontEndTest, WorkItemsRunOnTheirQueuesAndOnlyQueuedOnesCanBeWithdrawn) {
    std::atomic<int> gate{0};
    std::atomic<int> ran{0};
    struct Ctx {
        std::atomic<int>* gate;
        std::atomic<int>* ran;
    } ctx{&gate, &ran};
    AssetWorkItem blocker;
    blocker.proc = [](void* c) {
        auto* x = static_cast<Ctx*>(c);
        *x->gate = 1;
        // The wait is bounded at 2000 rounds of 5 ms, about 10 seconds, so that a test that fails
        // before opening the gate does not block the worker for good.
        for (int i = 0; i < 2000 && *x->gate != 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++*x->ran;
    };
    blocker.context = &ctx;
    // Copied for its context; only the procedure is replaced.
    AssetWorkItem queued = blocker;
    queued.proc = [](void* c) { ++*static_cast<Ctx*>(c)->ran; };
    AssetWorkQueueDisk(&blocker);
    // Cancel may refuse the blocker only once the worker has taken it, and gate 1 is the sign of
    // that.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return gate == 1; }));
    AssetWorkQueueDisk(&queued);
    EXPECT_FALSE(AssetWorkCancel(&blocker)) << "taken by the worker";
    EXPECT_TRUE(AssetWorkCancel(&queued));
    gate = 2;
    // The count of 1 comes from the blocker alone, as the withdrawn item must not add to it.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ran == 1; }));

    AssetWorkItem cpu = queued;
    AssetWorkQueueCpu(&cpu);
    // The item lives on this stack frame, so the test has to wait for it to run before returning.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return ran == 2; }));
}

TEST_F(AssetFrontEndTest, ShutdownRunsQueuedLoadsAndDeliversThem) {
    WriteStream(5200, FileTest::Pattern(300, 8));
    std::atomic<int> gate{0};
    HoldLoaderThread(&gate);
    Bytes buffer(300);
    LoadNotify notify;
    AssetLoad(IdPath(5200).c_str(), 300, buffer.data(), &notify, nullptr);
    // The gate is opened before the shutdown, which would otherwise wait on the held loader. No
    // pump is called here: the shutdown itself delivers the notify.
    gate = 2;
    AssetShutdown();
    ASSERT_EQ(notify.calls.size(), 1u);
    EXPECT_TRUE(notify.calls[0].succeeded);
    EXPECT_FALSE(AssetIsInitialized());
    AssetShutdown();  // again: nothing
}

TEST(AssetLocalTest, LongPathsAreUsedWholeForReadsAndWrites) {
    TestSupport::CTempDir dir;
    std::string folder = dir.Path();
    // Grows by 41 characters a round, one directory at a time, since mkdir creates just the last
    // part. Names of 40 characters keep the single parts short while the whole path passes 300.
    while (folder.size() < 300) {
        folder += "/" + std::string(40, 'd');
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    }
    const std::u16string path = FileTest::Widen(folder + "/file.bin");
    ASSERT_GT(path.size(), 260u);
    const Bytes data = FileTest::Pattern(77, 9);
    ASSERT_TRUE(AssetLocalWrite(path.c_str(), 77, data.data()));
    AssetInfo info{};
    ASSERT_TRUE(AssetLocalGetInfo(path.c_str(), &info));
    EXPECT_EQ(info.bytes, 77u);
    EXPECT_EQ(FileTest::ReadDisk(folder + "/file.bin"), data);
    // The path cut at 259 characters names no file.
    EXPECT_FALSE(AssetLocalGetInfo(path.substr(0, 259).c_str(), nullptr));
    TestSupport::CLogLines log;
    // The parent directory does not exist, so the open fails and the write reports false.
    EXPECT_FALSE(AssetLocalWrite(FileTest::Widen(folder + "/none/x.bin").c_str(), 1, "x"));
    EXPECT_TRUE(log.Has("Failed to open '", LOG_ERROR));
}

// The default backend registers a write function that refuses to write.
TEST_F(AssetFrontEndTest, TheDefaultBackendDoesNotWrite) {
    const std::u16string path = FileTest::Widen(m_dir.File("written.bin"));
    const uint8_t bytes[4] = {1, 2, 3, 4};
    TestSupport::CLogLines log;
    // One disk path and one archive id, so that both kinds of target are seen to be refused.
    EXPECT_FALSE(AssetWrite(path.c_str(), 4, bytes));
    EXPECT_FALSE(AssetWrite(IdPath(5300).c_str(), 4, bytes));
    EXPECT_EQ(2u, log.Count("Not implemented.")) << "each refusal is logged";
    struct stat st;
    EXPECT_NE(0, stat(m_dir.File("written.bin").c_str(), &st));
}

// A backend without a write function is taken, with a log line, and a write
// through it fails instead of being tried.
TEST(AssetBackendTest, ABackendWithoutAWriteFunctionIsTakenAndRefusesWrites) {
    TestSupport::CLogLines log;
    // The lambdas capture nothing, which lets them convert to the plain function pointers a
    // backend consists of.
    AssetSetBackend([](const wchar*, AssetInfo*) { return true; },
                    [](const wchar*, uint32_t, void*, IAssetLoadNotify*, IAssetHandle**) {}, nullptr);
    EXPECT_TRUE(AssetHasBackend());
    EXPECT_EQ(1u, log.Count("No write-function provided for Asset backend."));
    EXPECT_TRUE(AssetGetInfo(u"any", nullptr));
    const uint8_t byte = 1;
    EXPECT_FALSE(AssetWrite(u"any", 1, &byte));
    EXPECT_TRUE(log.Has("the backend cannot write files"));
    // Shutting down also removes the backend, so the next registration starts without one.
    AssetShutdown();
    EXPECT_FALSE(AssetHasBackend());

    AssetSetBackend([](const wchar*, AssetInfo*) { return false; },
                    [](const wchar*, uint32_t, void*, IAssetLoadNotify*, IAssetHandle**) {},
                    [](const wchar*, uint32_t, const void*) { return true; });
    // The log still holds the first backend's line, so a count of 1 means that this registration
    // added none.
    EXPECT_EQ(1u, log.Count("No write-function provided for Asset backend.")) << "a write function is given";
    EXPECT_TRUE(AssetWrite(u"any", 1, &byte));
    AssetShutdown();
}

// A shutdown that waits over 99 ms for the loader thread says so, with the
// loads still in flight when it began.
TEST(AssetBackendTest, ASlowShutdownIsLoggedWithTheLoadsInFlight) {
    struct CSlowLoader : Asset::CAssetLoader {
        // Far past the 99 ms the shutdown is allowed, however late the
        // test's thread gets to the shutdown on a loaded machine.
        void Load() override { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }
    };
    TestSupport::CLogLines log;
    AssetInitialize();
    std::atomic<int> gate{0};
    HoldLoaderThread(&gate);
    // The slow loader waits behind the held one, so it is still outstanding when the shutdown
    // begins; its 600 ms then exceed the limit.
    AssetQueueLoader(new CSlowLoader);
    gate = 2;
    AssetShutdown();
    EXPECT_EQ(1u, log.Count("Asset took a long time to shut down"));
    // The slow loader, and the holding one unless it has ended.
    EXPECT_TRUE(log.Has("for at least 1 loads). We're still working") ||
                log.Has("for at least 2 loads). We're still working"))
        << log.Lines().back();

    // A quick one is not logged.
    AssetInitialize();
    AssetShutdown();
    // The log was not cleared, so the unchanged count shows the second shutdown added no line.
    EXPECT_EQ(1u, log.Count("Asset took a long time to shut down"));
}
