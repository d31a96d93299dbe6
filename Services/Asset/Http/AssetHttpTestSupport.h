/*
 * Lets a test script what a loopback server answers and drives the streaming backend against it.
 * The fixture points the backend at the server's port; a GET then reaches Answer, which counts it
 * and looks up the scripted reply under a lock shared with the test's own thread. Replies must be
 * Set before the request that needs them, as an unscripted path gets 404. The free helpers build
 * the bodies, from compressed data to manifest tables big enough to be accepted.
 */
#pragma once
// Test support for the streaming backend: a fake asset server on the
// loopback HTTP test peer, manifest tables and the archive fixture.

#include "Services/Asset/AssetTestSupport.h"
#include "Services/Asset/Http/AssetHttp.h"
#include "Services/Asset/Http/AssetManifest.h"
#include "Services/Asset/Http/AssetPc.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Crc/Crc.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Tests/Peers/HttpServer/HttpServer.h"
#include "Tests/Support/Wait.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace AssetTest {

constexpr const char* TEST_ACCESS_TOKEN = "0123456789abcdef0123456789abcdef";
// FilePath writes this number out as text, so the two must change together.
constexpr uint32_t TEST_PROGRAM = 104;
constexpr uint32_t TEST_BUILD = 7;

struct FakeReply {
    FakeReply(std::string body_ = "", uint32_t status_ = 200, std::string headers_ = "", uint32_t chunks_ = 0)
        : body(std::move(body_)), status(status_), headers(std::move(headers_)), chunks(chunks_) {}
    std::string body;
    uint32_t status;
    std::string headers;  // extra header lines, each ending in "\r\n"
    uint32_t chunks;      // above 0: chunked, in that many pieces
};

// Answers each GET by its path; unknown paths get 404.
class CFakeAssetServer {
public:
    CFakeAssetServer(uint32_t holdUntil = 0)
        : m_server([this](const Peers::HttpServerRequest& request) { return Answer(request); }, holdUntil) {}

    void Set(const std::string& path, FakeReply reply) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_replies[path] = std::move(reply);
    }
    // Requests answered with 404 count too. A path not asked for yet gives 0, because operator[]
    // adds a zero entry.
    uint32_t Count(const std::string& path) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_counts[path];
    }
    std::vector<std::string> Heads() {
        std::vector<std::string> heads;
        for (const auto& request : m_server.GetRequests())
            heads.push_back(request.head);
        return heads;
    }
    std::u16string Host() const { return u"127.0.0.1:" + FileTest::Widen(std::to_string(m_server.GetPort())); }
    Peers::CHttpServer& Peer() { return m_server; }

    static std::string Checksums(const Bytes& data, uint32_t targetId, bool castagnoli = true) {
        uint32_t (*crc)(uint32_t, const void*, uint32_t) = castagnoli ? Crc32cCompute : CrcCompute;
        const uint32_t raw = crc(0, data.data(), static_cast<uint32_t>(data.size()));
        // The id goes in as four little-endian bytes, so 5007 (0x138F) becomes 8F 13 00 00.
        // Seeding the second pass with raw makes Ext depend on the data and the id together.
        const uint8_t id[4] = {static_cast<uint8_t>(targetId), static_cast<uint8_t>(targetId >> 8),
                               static_cast<uint8_t>(targetId >> 16), static_cast<uint8_t>(targetId >> 24)};
        const uint32_t ext = crc(raw, id, 4);
        // The headers carry signed numbers: a CRC of 0xFFFFFFFF is sent as -1.
        return "X-Tovek-Checksum-Raw: " + std::to_string(static_cast<int32_t>(raw)) +
               "\r\nX-Tovek-Checksum-Ext: " + std::to_string(static_cast<int32_t>(ext)) + "\r\n";
    }

private:
    Peers::HttpServerReply Answer(const Peers::HttpServerRequest& request) {
        const size_t start = request.head.find(' ') + 1;
        const std::string path = request.head.substr(start, request.head.find(' ', start) - start);
        FakeReply reply;
        {
            // The reply is copied out under the lock, so a later Set can't change it while the
            // bytes are put together.
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_counts[path];
            auto found = m_replies.find(path);
            if (found != m_replies.end())
                reply = found->second;
            else
                reply.status = 404, reply.body = "no such file";
        }
        std::string bytes = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n" + reply.headers;
        if (!reply.chunks) {
            bytes += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
        } else {
            bytes += "Transfer-Encoding: chunked\r\n\r\n";
            // The + 1 keeps piece above zero and the number of pieces within chunks: 10 bytes in 3
            // give 4, 4 and 2. An empty body sends just the closing zero chunk.
            const size_t piece = reply.body.size() / reply.chunks + 1;
            for (size_t at = 0; at < reply.body.size(); at += piece) {
                const std::string part = reply.body.substr(at, piece);
                char size[16];
                snprintf(size, sizeof(size), "%zx\r\n", part.size());
                bytes += size + part + "\r\n";
            }
            bytes += "0\r\n\r\n";
        }
        return {bytes, false};
    }

    std::mutex m_lock;
    std::map<std::string, FakeReply> m_replies;
    std::map<std::string, uint32_t> m_counts;
    // Declared last, so it is built after the lock and maps that Answer uses and destroyed before
    // them.
    Peers::CHttpServer m_server;
};

inline std::string Str(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline Bytes Compressed(const Bytes& data, const Bytes* old = nullptr) {
    Bytes out(data.size());
    // Goes in as the room in out and comes back as the compressed length, to which out is then
    // cut.
    uint32_t bytes = static_cast<uint32_t>(data.size());
    CmpCompress(out.data(), &bytes, data.data(), static_cast<uint32_t>(data.size()), old ? old->data() : nullptr,
                old ? static_cast<uint32_t>(old->size()) : 0, 0, nullptr);
    out.resize(bytes);
    return out;
}

// The wire table of a manifest: the given records first, then fillers up
// to count records (ids from 0x01000000 up).
inline Bytes ManifestTable(const std::vector<AssetManifestRecord>& records, uint32_t count = 100001) {
    Bytes table(4 + 12 * size_t(count));
    memcpy(table.data(), &count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        // Filler i uses ids 0x01000000 + 2i and the one after it, so fillers share no id with one
        // another or with the small ids the tests choose.
        AssetManifestRecord record =
            i < records.size() ? records[i] : AssetManifestRecord{0x01000000u + 2 * i, 0x01000000u + 2 * i + 1, 10};
        memcpy(table.data() + 4 + 12 * size_t(i), &record, 12);
    }
    return table;
}

inline void LoadManifest(const std::vector<AssetManifestRecord>& records) {
    const Bytes table = ManifestTable(records);
    NPackFile::CPackFile* packfile = AssetManifestCreate(table.data(), static_cast<uint32_t>(table.size()), TEST_BUILD);
    ASSERT_NE(packfile, nullptr);
    ASSERT_TRUE(AssetManifestLoad(packfile));
    // AssetManifestLoad took its own reference; this drops the one from AssetManifestCreate.
    packfile->Release();
}

// An archive, the streaming backend over it and a fake asset server.
class CStreamingFixture : public CAssetArchiveFixture {
protected:
    // holdUntil above 0: the server answers nothing before that many
    // requests have arrived.
    explicit CStreamingFixture(uint32_t holdUntil = 0) : m_server(holdUntil) {}

    void SetUp() override {
        CAssetArchiveFixture::SetUp();
        // AssetHttpInitialize refuses to start without a token, so it is set before the backend
        // comes up.
        ASSERT_EQ(HttpRequestSetAccessToken(TEST_ACCESS_TOKEN), 1);
        AssetPcInitialize(m_server.Host().c_str(), TEST_BUILD, TEST_PROGRAM);
        AssetPcSetArchive(m_archive, 0xFFF);
    }
    void TearDown() override {
        // Open requests are ended first; otherwise the wait below could be held up by a reply that
        // has not arrived.
        HttpRequestFailAll();
        // Every connection ends before the next test (or the process) does.
        EXPECT_TRUE(TestSupport::WaitUntil([] { return HttpRequestConnectionCount() == 0; }));
        // The manifest is process-wide and would otherwise carry over into the next test.
        AssetManifestReset();
        CAssetArchiveFixture::TearDown();
        HttpRequestSetAccessToken(nullptr);
    }
    static std::string FilePath(uint32_t fileId) {
        return "/program/104/0/0/" + std::to_string(fileId);
    }

    CFakeAssetServer m_server;
};

}  // namespace AssetTest
