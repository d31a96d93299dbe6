#include "Engine/FileCli/FcTestSupport.h"

#include "Services/Compress/CmpCompress.h"
#include "Services/Packfile/PackFilter.h"

#include <memory>

using namespace FileCli;
using namespace FcTest;

namespace {

constexpr uint32_t MASTER_FILE = 300;
constexpr uint32_t BASE = 5000;

std::vector<uint8_t> MasterTable(const std::vector<std::pair<uint32_t, uint32_t>>& files) {
    std::unique_ptr<IFcDeps> table(FcDeps2Create());
    const uint32_t group = table->AddGroup(u"DEFAULT", 0);
    for (const auto& [baseId, fileId] : files)
        table->AddFile(group, baseId, fileId, 0, nullptr);
    TFArray<uint8_t> saved;
    EXPECT_TRUE(table->Save(&saved, PACKFILE_TARGET_DEFAULT));
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

// The client against one server that greets with a master table, which it
// serves when asked.
class FcArchiveTest : public CFileClientFixture {
protected:
    void Connect(const std::vector<std::pair<uint32_t, uint32_t>>& files) {
        StartAgainst(m_server);
        for (const Peers::FilePacket& p : Greet(m_server, 555, MASTER_FILE))
            m_seq = p.sequence;
        Peers::FilePacket request;
        ASSERT_TRUE(ReadRequest(&request));
        ASSERT_EQ(request.U32(0), MASTER_FILE);
        EXPECT_EQ(request.U32(4), 0u);
        Serve(MASTER_FILE, MasterTable(files));
        const bool loaded = WaitFor([] { return FcIsMasterTableLoaded() != 0; });
        if (!loaded)
            FcDumpForTest();
        ASSERT_TRUE(loaded);
    }
    bool ReadRequest(Peers::FilePacket* request) {
        std::vector<Peers::FilePacket> skipped;
        const bool ok = m_server.ReadUntil(3, request, &skipped);
        for (const Peers::FilePacket& p : skipped)
            m_seq = p.sequence;
        if (ok)
            m_seq = request->sequence;
        return ok;
    }
    // Sends a file, compressed against base when one is given.
    void Serve(uint32_t fileId, const std::vector<uint8_t>& data, const std::vector<uint8_t>* base = nullptr,
               bool ieee = false, bool corrupt = false) {
        std::vector<uint8_t> packed(data.size());
        uint32_t packedBytes = 0;
        CmpCompress(packed.data(), &packedBytes, data.data(), static_cast<uint32_t>(data.size()),
                    base ? base->data() : nullptr, base ? static_cast<uint32_t>(base->size()) : 0, 0, nullptr);
        packed.resize(packedBytes);
        uint32_t checksum = Checksum(data, fileId, ieee);
        if (corrupt)
            checksum ^= 1;
        const uint32_t n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> out = Peers::CFileServer::Packet(
            m_seq, 5, Peers::CFileServer::Words({fileId, n, packedBytes, checksum}));
        const std::vector<uint8_t> body = Peers::CFileServer::Packet(m_seq, 6, packed);
        out.insert(out.end(), body.begin(), body.end());
        ASSERT_TRUE(m_server.SendRaw(out));
    }
    void StoreVersion(uint32_t fileId, const std::vector<uint8_t>& data) {
        WriteStream(fileId, data);
        ASSERT_TRUE(m_archive->AddAlias(BASE, fileId));
    }
    bool Held(uint32_t fileId) {
        return WaitFor([&] { return m_archive->StreamExists(fileId, 0) && FcArchiveRecordCountForTest() == 0; });
    }

    Peers::CFileServer m_server;
    uint8_t m_seq = 0xF1;
};

TEST_F(FcArchiveTest, DeltaAgainstTheKeptVersionVerifiedByIeeeCrcIsStoredAndLinked) {
    const std::vector<uint8_t> oldData = FileTest::Pattern(4000, 1);
    std::vector<uint8_t> newData = oldData;
    for (size_t i = 100; i < 200; ++i)
        newData[i] ^= 0x5A;
    StoreVersion(100, oldData);
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 100u);  // the held version is the delta base
    // The old version moved to the kept ids.
    EXPECT_EQ(ReadStream(100 | FCARCHIVE_KEPT_BIT), oldData);
    EXPECT_FALSE(m_archive->StreamExists(100, 0));
    Serve(200, newData, &oldData, true);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), newData);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(BASE, &low, &high));
    EXPECT_EQ(low, 200u);
    EXPECT_EQ(high, BASE);
}

TEST_F(FcArchiveTest, AskingForAnOlderVersionDropsTheNewerOnes) {
    const std::vector<uint8_t> newer = FileTest::Pattern(500, 2);
    const std::vector<uint8_t> wanted = FileTest::Pattern(600, 3);
    StoreVersion(400, newer);
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    EXPECT_FALSE(m_archive->StreamExists(400, 0));
    Serve(200, wanted);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), wanted);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(BASE, &low, &high));
    EXPECT_EQ(low, 200u);
}

TEST_F(FcArchiveTest, RecordBelowTheThresholdWaitsInItsSavedCopy) {
    const std::vector<uint8_t> data = FileTest::Pattern(1001, 4);
    Connect({{BASE, 200}});
    FcSetMode(2);
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    Serve(200, data);
    ASSERT_TRUE(WaitFor([&] { return m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM) != 0; }));
    // The received (compressed) bytes, zero padding, checksum and sizes.
    const std::vector<uint8_t> saved = ReadStream(200, FCARCHIVE_SAVED_STREAM);
    ASSERT_GE(saved.size(), 12u);
    ASSERT_EQ(saved.size() % 4, 0u);
    FcSavedCopy copy{};
    ASSERT_TRUE(FcSavedCopyParse(saved.data(), static_cast<uint32_t>(saved.size()), &copy));
    EXPECT_EQ(copy.checksum, Checksum(data, 200));
    EXPECT_EQ(copy.outputBytes, 1001u);
    EXPECT_EQ(saved.size(), ((copy.compressedBytes + 3) & ~3u) + 12u);
    for (size_t i = copy.compressedBytes; i < saved.size() - 12; ++i)
        EXPECT_EQ(saved[i], 0) << i;
    EXPECT_FALSE(m_archive->StreamExists(200, 0));
    FcSetMode(0);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), data);
    EXPECT_FALSE(m_archive->StreamExists(200, FCARCHIVE_SAVED_STREAM));
}

TEST_F(FcArchiveTest, InvalidSavedCopyIsRequestedAgainWhole) {
    WriteStream(200, std::vector<uint8_t>(12, 7), FCARCHIVE_SAVED_STREAM);
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    const std::vector<uint8_t> data = FileTest::Pattern(800, 5);
    Serve(200, data);
    ASSERT_TRUE(Held(200));
    EXPECT_EQ(ReadStream(200), data);
}

TEST_F(FcArchiveTest, SecondBadDeliveryOfTheSameFileDropsTheServer) {
    Connect({{BASE, 200}});
    FcRequest(&BASE, 1, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    const std::vector<uint8_t> data = FileTest::Pattern(800, 6);
    Serve(200, data, nullptr, false, true);
    ASSERT_TRUE(ReadRequest(&request));
    EXPECT_EQ(request.U32(0), 200u);
    EXPECT_EQ(request.U32(4), 0u);
    Serve(200, data, nullptr, false, true);
    EXPECT_TRUE(m_server.WaitClosed());
    EXPECT_FALSE(m_archive->StreamExists(200, 0));
}

TEST(FcSavedCopyTest, ValidOnlyWhenTheStatedSizeFits) {
    std::vector<uint8_t> copy;
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    FcSavedCopyWrite(&copy, data, 5, 0xABCD, 9, 5);
    ASSERT_EQ(copy.size(), 8u + 12u);
    FcSavedCopy out{};
    ASSERT_TRUE(FcSavedCopyParse(copy.data(), static_cast<uint32_t>(copy.size()), &out));
    EXPECT_EQ(out.checksum, 0xABCDu);
    EXPECT_EQ(out.dataBytes, 5u);
    struct Case {
        uint32_t bytes;
        uint32_t output;
        uint32_t compressed;
        bool valid;
    };
    const Case cases[] = {
        {0, 1, 1, false},   // 12 bytes: only a trailer
        {1, 1, 1, true},    // 13 bytes with padding is 16
        {4, 9, 5, false},   // stated 5 of 4
        {4, 4, 0, true},    // compressed 0: the output size counts
        {4, 5, 0, false},
        {4, 0, 4, false},   // no output
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.bytes, 9);
        FcSavedCopyWrite(&copy, bytes.data(), c.bytes, 1, c.output, c.compressed);
        EXPECT_EQ(FcSavedCopyParse(copy.data(), static_cast<uint32_t>(copy.size()), &out), c.valid)
            << c.bytes << " " << c.output << " " << c.compressed;
    }
}

TEST(FcChecksumTest, CastagnoliFirstThenIeee) {
    const std::vector<uint8_t> data = FileTest::Pattern(77, 8);
    EXPECT_TRUE(FcVerifyChecksum(data.data(), 77, 42, Checksum(data, 42)));
    EXPECT_TRUE(FcVerifyChecksum(data.data(), 77, 42, Checksum(data, 42, true)));
    EXPECT_FALSE(FcVerifyChecksum(data.data(), 77, 43, Checksum(data, 42)));
}

}  // namespace
