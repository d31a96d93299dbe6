/*
 * Tests the streaming backend end to end against a fake asset server, a real archive and captured
 * log lines. The fixtures supply server, archive and manifest; a test writes streams, loads a
 * manifest, sets the server's replies, then loads through the front end or issues HTTP requests
 * directly. Front-end loads are pumped until the notification arrives, while direct requests are
 * polled until they complete or fail. The number of requests the server saw tells whether the
 * archive or the server supplied a file.
 */
#include "Services/Asset/Http/AssetHttpTestSupport.h"

#include <algorithm>

using namespace AssetTest;

namespace {

// Adds a load helper to the streaming fixture. It returns the single notification of a load, or an
// empty call if none came in time, so that a timeout shows as a failed expectation and not as an
// access past the end of the list.
class AssetStreamingTest : public CStreamingFixture {
protected:
    // Loads the id path into a buffer of the size the backend gives.
    LoadNotify::Call Load(uint32_t fileId, uint32_t stream, Bytes* out) {
        const std::u16string path = IdPath(fileId, stream);
        AssetInfo info{};
        EXPECT_TRUE(AssetGetInfo(path.c_str(), &info)) << fileId;
        out->assign(info.bytes, 0);
        LoadNotify notify;
        // The buffer has the size AssetGetInfo reported, which for a streamed file is the
        // manifest's, so a reply of another length is a mismatch. No handle is requested; the
        // notification is the only sign of the end.
        AssetLoad(path.c_str(), static_cast<uint32_t>(info.bytes), out->data(), &notify, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return !notify.calls.empty(); })) << fileId;
        EXPECT_EQ(notify.calls.size(), 1u);
        return notify.calls.empty() ? LoadNotify::Call{} : notify.calls[0];
    }
};

}  // namespace

TEST_F(AssetStreamingTest, LowIdsAndSideStreamsComeFromTheArchiveStreamedFilesFromTheServerOnce) {
    const Bytes low = FileTest::Pattern(40, 1);
    const Bytes side = FileTest::Pattern(30, 2);
    const Bytes remote = FileTest::Pattern(90000, 3);
    // 0xFFF is the last id the archive alone serves.
    WriteStream(0xFFF, low);
    WriteStream(9000, FileTest::Pattern(10, 4));
    WriteStream(9000, side, 1);
    // Each entry gives the base id, the current id and the size. File 20000 is at 20005 now, so
    // the server is asked for 20005 while the caller keeps using 20000.
    LoadManifest({{0xFFF, 0xFFF, 40}, {9000, 9000, 10}, {20000, 20005, static_cast<uint32_t>(remote.size())}});
    m_server.Set(FilePath(20005), {Str(remote), 200, "", 7});

    Bytes got;
    EXPECT_TRUE(Load(0xFFF, 0, &got).succeeded);
    EXPECT_EQ(got, low);
    EXPECT_TRUE(Load(9000, 1, &got).succeeded);
    EXPECT_EQ(got, side);
    // No request at all has reached the server: id 0xFFF is not above the boundary, and stream 1
    // of 9000 is never streamed although its id is above it.
    EXPECT_TRUE(m_server.Heads().empty()) << "the archive served them, unmarked as they are";

    EXPECT_TRUE(Load(20000, 0, &got).succeeded);
    EXPECT_EQ(got, remote);
    EXPECT_EQ(m_server.Count(FilePath(20005)), 1u);
    // Stored under the current id, the base id linked to it, marked.
    EXPECT_EQ(ReadStream(20005), remote);
    EXPECT_EQ(ReadStream(20000), remote);
    uint32_t downloaded = 0;
    // The flag is asked for under the base id, although the backend marks the current id 20005
    // after storing.
    AssetManifestGetInfo(20000, nullptr, &downloaded);
    EXPECT_EQ(downloaded, 1u);

    // The next load comes from the archive.
    EXPECT_TRUE(Load(20000, 0, &got).succeeded);
    EXPECT_EQ(got, remote);
    // The count is still 1, so the second load did not go to the server: the downloaded mark sent
    // it to the archive.
    EXPECT_EQ(m_server.Count(FilePath(20005)), 1u);

    // The request carried the cookie with the token and the host.
    const std::string head = m_server.Heads().at(0);
    EXPECT_NE(head.find("Cookie: "), std::string::npos);
    EXPECT_NE(head.find(TEST_ACCESS_TOKEN), std::string::npos);
    EXPECT_NE(head.find("Connection: keep-alive"), std::string::npos);
}

// One byte missing from 500 has to be caught, since the load would otherwise report success with
// an incomplete buffer. Each of the five attempts logs its own mismatch, and the log names the
// current id, 30001 or 0x7531, not the requested 30000.
TEST_F(AssetStreamingTest, ABodyOneByteShortIsTriedFiveTimesThenTheLoadFails) {
    LoadManifest({{30000, 30001, 500}});
    m_server.Set(FilePath(30001), {std::string(499, 'x')});
    Bytes got;
    EXPECT_FALSE(Load(30000, 0, &got).succeeded);
    EXPECT_EQ(m_server.Count(FilePath(30001)), ASSET_HTTP_LOAD_ATTEMPTS);
    EXPECT_EQ(m_log.Count("HTTP request for 0x00007531 served 499 bytes but expected 500 bytes", LOG_ERROR), 5u);
    EXPECT_TRUE(m_log.Has("Retrying download of 0x00007531 (4 / 5)", LOG_ERROR));
    EXPECT_TRUE(m_log.Has("Failed to load file 0x00007531[0]", LOG_ERROR));
    // Only a successful load reaches the storing step, so the archive must not hold a truncated
    // file that later loads would pick up.
    EXPECT_FALSE(m_archive->StreamExists(30001, 0)) << "nothing stored";
}

TEST_F(AssetStreamingTest, AnErrorStatusIsLoggedAsShortEscapedTextAndFails) {
    LoadManifest({{30100, 30100, 8}});
    // The body has two control characters, byte 1 and a line feed, and a long run of z. The log
    // must show them as \x01 and \x0a, so that a server's reply cannot break a log line in two,
    // and must cut the run.
    m_server.Set(FilePath(30100), {std::string("bad\x01\ntext") + std::string(200, 'z'), 500});
    Bytes got;
    EXPECT_FALSE(Load(30100, 0, &got).succeeded);
    EXPECT_TRUE(m_log.Has("CFileRequest::OnHttpData failed for 0x00007594 (status 500): bad\\x01\\x0atextzz", LOG_ERROR));
    for (const std::string& line : m_log.NarrowTexts(LOG_ERROR))
        EXPECT_LT(line.size(), 200u) << "a bounded prefix";
}

TEST_F(AssetStreamingTest, ABodyLongerThanTheFileFailsWithoutWritingPastItsBuffer) {
    LoadManifest({{30200, 30201, 500}});
    // In pieces, so that the first pieces still fit and the excess does not.
    m_server.Set(FilePath(30201), {std::string(600, 'y'), 200, "", 6});
    Bytes got;
    EXPECT_FALSE(Load(30200, 0, &got).succeeded);
    // All 600 bytes are counted although only 500 fit, so the message gives the true length of the
    // reply. The five lines again stand for five attempts.
    EXPECT_EQ(m_log.Count("HTTP request for 0x000075f9 served 600 bytes but expected 500 bytes", LOG_ERROR), 5u);
    EXPECT_FALSE(m_archive->StreamExists(30201, 0));
}

// Covers both headers present, each one missing, an empty value and a value that is no number. The
// first case also shows the accepted forms: a negative decimal, -7, and hexadecimal, where 0x10
// gives 16. Bad or missing checksums do not fail the request; GetChecksums just returns false.
TEST_F(AssetStreamingTest, ChecksumsCountOnlyWhenBothHeadersCarryANumber) {
    struct Case {
        const char* headers;
        bool present;
        int32_t raw, ext;
    };
    const Case cases[] = {
        {"X-Tovek-Checksum-Raw: -7\r\nX-Tovek-Checksum-Ext: 0x10\r\n", true, -7, 16},
        {"X-Tovek-Checksum-Raw: 5\r\n", false, 0, 0},
        {"X-Tovek-Checksum-Ext: 5\r\n", false, 0, 0},
        {"X-Tovek-Checksum-Raw: \r\nX-Tovek-Checksum-Ext: 5\r\n", false, 0, 0},
        {"X-Tovek-Checksum-Raw: 5\r\nX-Tovek-Checksum-Ext: five\r\n", false, 0, 0},
    };
    uint32_t fileId = 60000;
    for (const Case& c : cases) {
        // The id is raised before use, so the five cases run on 60001 to 60005 and none can meet
        // the reply set for another.
        const std::string path = FilePath(++fileId) + "/compressed";
        m_server.Set(path, {"body", 200, c.headers});
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestCompressed(fileId, 0, nullptr, &request);
        ASSERT_NE(request, nullptr);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsComplete() || request->IsFailed(); })) << path;
        ASSERT_TRUE(request->IsComplete()) << c.headers;
        int32_t raw = 99, ext = 99;
        EXPECT_EQ(request->GetChecksums(&raw, &ext), c.present) << c.headers;
        if (c.present) {
            EXPECT_EQ(raw, c.raw);
            EXPECT_EQ(ext, c.ext);
        }
        uint32_t size = 0;
        // TakeData passes ownership of the body to the caller, who frees it with MemFree. A second
        // call gives null and sets the size to 0, so the body cannot be freed twice.
        void* body = request->TakeData(&size);
        EXPECT_EQ(std::string(static_cast<const char*>(body), size), "body");
        EXPECT_EQ(request->TakeData(&size), nullptr) << "handed over once";
        EXPECT_EQ(size, 0u);
        MemFree(body);
        request->Release();
    }

    // A whole file keeps them too.
    m_server.Set(FilePath(60200), {"12345678", 200, cases[0].headers});
    Bytes buffer(8, 0);
    IAssetHttpRequest* file = nullptr;
    // A file request writes into the caller's buffer, here exactly the 8 bytes of the body, so
    // nothing has to be taken or freed afterwards.
    AssetHttpRequestFile(60200, buffer.data(), 8, nullptr, &file);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return file->IsComplete() || file->IsFailed(); }));
    ASSERT_TRUE(file->IsComplete());
    int32_t raw = 0, ext = 0;
    EXPECT_TRUE(file->GetChecksums(&raw, &ext));
    EXPECT_EQ(raw, -7);
    EXPECT_EQ(ext, 16);
    EXPECT_EQ(Str(buffer), "12345678");
    file->Release();

    // An empty body completes; a bad status fails as bad data.
    m_server.Set(FilePath(60100) + "/compressed", {""});
    m_server.Set(FilePath(60101) + "/compressed", {"busy", 503});
    for (const uint32_t fileId : {60100u, 60101u}) {
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestCompressed(fileId, 0, nullptr, &request);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsComplete() || request->IsFailed(); })) << fileId;
        NetErrInfo error{};
        request->GetError(&error);
        if (fileId == 60100) {
            ASSERT_TRUE(request->IsComplete());
            // The size starts at 9 so that the check for 0 proves that TakeData wrote it.
            uint32_t size = 9;
            MemFree(request->TakeData(&size));
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(error.code, 0u);
        } else {
            EXPECT_TRUE(request->IsFailed());
            EXPECT_EQ(error.code, static_cast<uint32_t>(NET_ERR_BAD_DATA));
        }
        request->Release();
    }
}

// The three replies cover the forms of the log line: a short body is quoted whole, an empty one
// leaves out the colon and text, and 300 characters are cut to 64 followed by three dots.
TEST_F(AssetStreamingTest, AFileRequestRefusedByStatusLogsWhatTheServerSaid) {
    struct Case {
        uint32_t fileId;
        FakeReply reply;
        std::string line;
    };
    const Case cases[] = {
        {0x7001, {"short", 500}, "CFileRequest::OnHttpData failed for 0x00007001 (status 500): short"},
        {0x7002, {"", 404}, "CFileRequest::OnHttpData failed for 0x00007002 (status 404)"},
        {0x7003, {std::string(300, 'w'), 403, "", 4},
         "CFileRequest::OnHttpData failed for 0x00007003 (status 403): " + std::string(64, 'w') + "..."},
    };
    for (const Case& c : cases) {
        m_server.Set(FilePath(c.fileId), c.reply);
        Bytes buffer(8, 0);
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestFile(c.fileId, buffer.data(), 8, nullptr, &request);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsFailed(); })) << c.line;
        NetErrInfo error{};
        request->GetError(&error);
        EXPECT_EQ(error.code, static_cast<uint32_t>(NET_ERR_BAD_DATA));
        // The buffer must still be all zero: the body of an error reply goes to the log and not
        // into the file's memory, even when it would fit, as the 5 bytes of the first case would.
        EXPECT_EQ(buffer, Bytes(8, 0));
        request->Release();
        const std::vector<std::string> lines = m_log.NarrowTexts(LOG_ERROR);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
    }
}

namespace {

// The server answers nothing before three requests have arrived.
class AssetStreamingHeldTest : public CStreamingFixture {
protected:
    AssetStreamingHeldTest() : CStreamingFixture(3) {}
};

}  // namespace

// Both cancelled requests are already at the server when Cancel is called, so their answers do
// arrive later and have to be dropped. The buffer belongs to the caller, who may reuse it after
// cancelling; a late write would damage it.
TEST_F(AssetStreamingHeldTest, ACancelledRequestIgnoresItsAnswerAndNeverWritesItsBuffer) {
    m_server.Set(FilePath(50000), {std::string(64, 'f')});
    m_server.Set(FilePath(50001) + "/compressed", {"packed"});
    m_server.Set("/latest/104", {"9 5050 3000"});
    Bytes buffer(64, 0);
    IAssetHttpRequest* file = nullptr;
    AssetHttpRequestFile(50000, buffer.data(), 64, nullptr, &file);
    IAssetHttpRequest* compressed = nullptr;
    AssetHttpRequestCompressed(50001, 0, nullptr, &compressed);
    // Waiting for both requests to arrive makes sure that sent requests are cancelled, not ones
    // still queued. The server holds its answers, so neither can end before Cancel.
    ASSERT_TRUE(m_server.Peer().WaitRequests(2, 5000));
    EXPECT_TRUE(file->Cancel());
    EXPECT_FALSE(file->Cancel()) << "once";
    EXPECT_TRUE(compressed->Cancel());

    // The third request lets every answer go out.
    IAssetHttpRequest* latest = nullptr;
    AssetHttpRequestLatest(nullptr, &latest);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        // A count of 1 means that only this test's reference is left, so no later answer can touch
        // the buffer and the checks below are final.
        return latest->IsComplete() && file->GetRefCount() == 1 && compressed->GetRefCount() == 1;
    })) << "the service let go of both cancelled requests";
    EXPECT_EQ(buffer, Bytes(64, 0));
    // Cancelling is a third way to end: the request reports neither completion nor failure, so
    // code that polls only those two would wait forever.
    EXPECT_FALSE(file->IsComplete() || file->IsFailed());
    EXPECT_FALSE(compressed->IsComplete() || compressed->IsFailed());
    EXPECT_FALSE(latest->Cancel()) << "an ended request cannot be cancelled";
    file->Release();
    compressed->Release();
    latest->Release();
}

// Only two of the three awaited requests are sent, so the server never answers and the failure can
// come only from HttpRequestFailAll, the call the backend registers for shutdown. One request has
// a notify and one has none; both must fail with the same error.
TEST_F(AssetStreamingHeldTest, PendingRequestsFailAsDisconnectedAtShutdown) {
    struct ErrorNotify : IAssetHttpNotify {
        // Atomic because the test only polls, without pumping, so the callback may run on another
        // thread.
        std::atomic<uint32_t> code{0};
        void OnRequestComplete(void* data, uint32_t) override { MemFree(data); }
        void OnRequestError(const NetErrInfo* error) override { code = error->code; }
    } notify;
    Bytes buffer(8, 0);
    IAssetHttpRequest* file = nullptr;
    AssetHttpRequestFile(50100, buffer.data(), 8, &notify, &file);
    IAssetHttpRequest* latest = nullptr;
    AssetHttpRequestLatest(nullptr, &latest);
    ASSERT_TRUE(m_server.Peer().WaitRequests(2, 5000));
    HttpRequestFailAll();
    for (IAssetHttpRequest* request : {file, latest}) {
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return request->IsFailed(); }));
        NetErrInfo error{};
        request->GetError(&error);
        EXPECT_EQ(error.code, static_cast<uint32_t>(NET_ERR_DISCONNECTED));
        EXPECT_FALSE(request->Cancel());
        request->Release();
    }
    EXPECT_EQ(buffer, Bytes(8, 0));
    EXPECT_EQ(notify.code.load(), static_cast<uint32_t>(NET_ERR_DISCONNECTED)) << "the owner is told";
}

// Follows the fallback from archive to server. The archive's 200 bytes are marked downloaded, so
// the load reads them first; the manifest asks for 500, the read fails on the size, and the file
// is fetched and stored over the bad copy.
TEST_F(AssetStreamingTest, AStreamedFileDamagedInTheArchiveIsFetchedAgain) {
    const Bytes remote = FileTest::Pattern(500, 5);
    WriteStream(40000, FileTest::Pattern(200, 6));  // the wrong length
    LoadManifest({{40000, 40000, 500}});
    AssetPcMarkArchived();
    uint32_t downloaded = 0;
    AssetManifestGetInfo(40000, nullptr, &downloaded);
    ASSERT_EQ(downloaded, 1u) << "marked from the archive's list";
    m_server.Set(FilePath(40000), {Str(remote)});
    Bytes got;
    EXPECT_TRUE(Load(40000, 0, &got).succeeded);
    EXPECT_EQ(got, remote);
    EXPECT_EQ(m_server.Count(FilePath(40000)), 1u);
    EXPECT_TRUE(m_log.Has("File size mismatch from archive for 0x00009c40[0]", LOG_ERROR));
    // The fetched copy took the damaged one's place: the next load reads it.
    EXPECT_EQ(ReadStream(40000), remote);
    EXPECT_TRUE(Load(40000, 0, &got).succeeded);
    EXPECT_EQ(got, remote);
    EXPECT_EQ(m_server.Count(FilePath(40000)), 1u);
}

TEST_F(AssetStreamingTest, ASideStreamMissingFromTheArchiveIsNotAskedOfTheServer) {
    // The server has main streams only: its bytes would stand in for the
    // side stream and be stored as the main one.
    LoadManifest({{41000, 41000, 64}});
    m_server.Set(FilePath(41000), {std::string(16, 'm')});
    const std::u16string path = IdPath(41000, 1);
    // The size is given by hand, as the archive has no such stream to report one. The server's
    // main stream also has 16 bytes, so a wrong fallback would fit the buffer and succeed, and the
    // checks below would show it.
    Bytes buffer(16);
    LoadNotify notify;
    AssetLoad(path.c_str(), 16, buffer.data(), &notify, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
    EXPECT_FALSE(notify.calls[0].succeeded);
    EXPECT_TRUE(m_server.Heads().empty());
    EXPECT_FALSE(m_archive->StreamExists(41000, 0));
}

// The path yields no file id, so the size query returns false at once. The load still has to
// notify its owner of the failure, or a caller waiting for the notification would hang.
TEST_F(AssetStreamingTest, APathThatIsNoIdPathFailsTheLoad) {
    EXPECT_FALSE(AssetGetInfo(u"maps/some.pf", nullptr));
    LoadNotify notify;
    uint8_t byte = 0;
    AssetLoad(u"maps/some.pf", 1, &byte, &notify, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
    EXPECT_FALSE(notify.calls[0].succeeded);
}

TEST_F(AssetStreamingTest, TheLatestBuildCheckReadsTheServersAnswer) {
    const Bytes exe = FileTest::Pattern(3000, 7);
    // The answer holds the build, the file id of the executable and its size. The build is written
    // in hexadecimal here and in decimal in another test, so both forms must be read.
    m_server.Set("/latest/104", {"0x9 5050 3000"});
    m_server.Set(FilePath(5050), {Str(exe)});
    // Equal builds return 0 and fetch nothing; build 8 below differs from 9, so the check returns
    // 1 and starts the download of file 5050.
    EXPECT_EQ(AssetHttpCheckLatestBuild(9, nullptr, nullptr), 0u) << "current";
    EXPECT_EQ(m_server.Count(FilePath(5050)), 0u);

    struct ExeNotify : IAssetHttpNotify {
        std::atomic<void*> data{nullptr};
        uint32_t size = 0;
        void OnRequestComplete(void* d, uint32_t s) override {
            size = s;
            // The pointer is stored last because the test waits for it to become non-null; by then
            // the size is already set.
            data = d;
        }
        void OnRequestError(const NetErrInfo*) override {}
    } notify;
    IAssetHttpRequest* request = nullptr;
    EXPECT_EQ(AssetHttpCheckLatestBuild(8, &notify, &request), 1u);
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return notify.data.load() != nullptr; }));
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(notify.data.load()), static_cast<uint8_t*>(notify.data.load()) + 3000), exe);
    MemFree(notify.data.load());
    request->Release();
    EXPECT_FALSE(AssetHttpIsUnreachable());

    // Every attempt fails: unreachable.
    m_server.Set("/latest/104", {"", 503});
    EXPECT_EQ(AssetHttpCheckLatestBuild(9, nullptr, nullptr), 1u);
    // The two checks above made one request each, and the failing check adds one for each attempt.
    // Its return value is 1 as well, so only AssetHttpIsUnreachable tells it from a build that is
    // out of date.
    EXPECT_EQ(m_server.Count("/latest/104"), 2u + ASSET_HTTP_LATEST_ATTEMPTS);
    EXPECT_TRUE(AssetHttpIsUnreachable());
    // The flag outlives this test's requests, so it is cleared to keep it from later tests.
    AssetHttpClearUnreachable();
}

TEST(AssetStreamingConfigTest, WithoutAnAccessTokenStreamingSaysItIsNotConfigured) {
    TestSupport::CLogLines log;
    HttpRequestSetAccessToken(nullptr);
    // The host is given and only the token is missing, so it is the token that makes
    // initialization fail.
    EXPECT_FALSE(AssetHttpInitialize(u"127.0.0.1:1", 1, 104));
    EXPECT_TRUE(log.Has("streaming is not configured", LOG_ERROR));
    EXPECT_FALSE(AssetHttpIsConfigured());
}

// Offline (no asset server), every file of the local archive is read from
// it, above the streaming boundary too, without a manifest.
class AssetOfflineTest : public CAssetArchiveFixture {
protected:
    void SetUp() override {
        CAssetArchiveFixture::SetUp();
        AssetPcInitialize(u"", TEST_BUILD, TEST_PROGRAM);
        // The boundary is the usual one, so id 20000 would count as streamable if a server were
        // set. Only the empty host sends it to the archive.
        AssetPcSetArchive(m_archive, 0xFFF);
    }
};

TEST_F(AssetOfflineTest, FilesAboveTheStreamingBoundaryComeFromTheLocalArchive) {
    ASSERT_FALSE(AssetHttpIsConfigured());
    const Bytes high = FileTest::Pattern(70, 5);
    WriteStream(20000, high);
    const std::u16string path = IdPath(20000, 0);
    AssetInfo info{};
    ASSERT_TRUE(AssetGetInfo(path.c_str(), &info));
    ASSERT_EQ(info.bytes, high.size());
    Bytes got(high.size(), 0);
    LoadNotify notify;
    AssetLoad(path.c_str(), static_cast<uint32_t>(got.size()), got.data(), &notify, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !notify.calls.empty(); }));
    EXPECT_TRUE(notify.calls[0].succeeded);
    EXPECT_EQ(got, high);
    // A file the archive lacks is not known.
    EXPECT_FALSE(AssetGetInfo(IdPath(20001, 0).c_str(), &info));
}
