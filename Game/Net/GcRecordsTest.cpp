// The local records of the connection layer in a real archive: the
// datacenter and machine records, and the server data file that the
// authentication server replaces.

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using GcTest::Bytes16;
using GcTest::CountPosted;
using Peers::CGcMsgBuilder;
using Peers::CGcServer;
using Peers::GcWireMsg;

// An archive in a temporary folder, open as the default archive.
class CArchive {
public:
    CArchive() {
        const std::string path = m_dir.File("Local.dat");
        const std::u16string wide(path.begin(), path.end());
        uint32_t error = 0;
        int corrupt = 0;
        m_archive = FileArchiveOpen(wide.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, &corrupt, 1);
        if (m_archive)
            FileSetDefaultArchive(m_archive);
    }
    ~CArchive() {
        if (!m_archive)
            return;
        for (int i = 0; i < 4000 && !m_archive->IsIdle(); ++i)
            ThreadSleep(5);
        m_archive->Release();
    }
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsOpen() const { return m_archive != nullptr; }
    void Write(FileId id, uint32_t stream, const Bytes& data) {
        File::CFileHandle* handle =
            FileOpenStream(m_archive, id, stream, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, handle);
        FileWrite(handle, data.data(), static_cast<uint32_t>(data.size()), 0);
        HandleRelease(handle);
    }
    // The stream's bytes; an empty vector with exists false when it is missing.
    Bytes Read(FileId id, uint32_t stream, bool* exists = nullptr) {
        File::CFileHandle* handle =
            FileOpenStream(m_archive, id, stream, FILE_OPEN_READ, nullptr, nullptr, nullptr, nullptr);
        if (exists)
            *exists = handle != nullptr;
        if (!handle)
            return {};
        uint32_t bytes = 0;
        const void* data = FileReadAll(handle, &bytes);
        Bytes out;
        if (data)
            out.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        FileReleaseData(handle, data);
        HandleRelease(handle);
        return out;
    }

private:
    TestSupport::CTempDir m_dir;
    IArchive* m_archive = nullptr;
};

template <typename T>
Bytes BytesOf(const T& value) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return Bytes(p, p + sizeof(T));
}

struct DatacenterRecord {
    uint32_t datacenter;
    NetAddress address;
    uint32_t seconds;
};

struct MachineRecord {
    uint8_t id[16];
    uint32_t generation;
    uint32_t hash;
};

uint32_t NowSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

class GcRecordsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_archive.IsOpen());
        GcAccountForgetLocalRecordsForTest();
    }
    void TearDown() override { GcAccountForgetLocalRecordsForTest(); }
    CArchive m_archive;
};

// A record a day old keeps its datacenter but not its address; one just
// below the limit keeps both; a datacenter out of 1..3 is no record.
TEST_F(GcRecordsTest, DatacenterRecordAges) {
    struct Case {
        uint32_t datacenter;
        uint32_t age;
        bool valid;
        bool address;
    };
    const Case cases[] = {{2, 86400, true, false}, {3, 86000, true, true}, {4, 0, false, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        DatacenterRecord record = {};
        record.datacenter = c.datacenter;
        AddressSetIPv4(0x0A000001, 6112, &record.address);
        record.seconds = NowSeconds() - c.age;
        m_archive.Write(2, 2, BytesOf(record));
        GcAccountForgetLocalRecordsForTest();
        uint32_t datacenter = 0;
        NetAddress address;
        ASSERT_EQ(c.valid, GcAccountGetDatacenterRecordForTest(&datacenter, &address)) << c.datacenter;
        if (!c.valid)
            continue;
        EXPECT_EQ(c.datacenter, datacenter);
        EXPECT_EQ(c.address, !AddressIsEmpty(&address)) << c.age;
    }
    // 86399 seconds old still keeps the address: read within the second it
    // was written in (tried again when the clock moved on meanwhile).
    bool sameSecond = false;
    for (int attempt = 0; attempt < 5 && !sameSecond; ++attempt) {
        DatacenterRecord record = {};
        record.datacenter = 1;
        AddressSetIPv4(0x0A000001, 6112, &record.address);
        const uint32_t written = NowSeconds();
        record.seconds = written - 86399;
        m_archive.Write(2, 2, BytesOf(record));
        GcAccountForgetLocalRecordsForTest();
        uint32_t datacenter = 0;
        NetAddress address;
        ASSERT_TRUE(GcAccountGetDatacenterRecordForTest(&datacenter, &address));
        sameSecond = NowSeconds() == written;
        if (sameSecond) {
            EXPECT_EQ(1u, datacenter);
            EXPECT_FALSE(AddressIsEmpty(&address));
        }
    }
    EXPECT_TRUE(sameSecond);
    // Another size is no record.
    m_archive.Write(2, 2, Bytes(35, 1));
    GcAccountForgetLocalRecordsForTest();
    uint32_t datacenter = 0;
    NetAddress address;
    EXPECT_FALSE(GcAccountGetDatacenterRecordForTest(&datacenter, &address));
}

// A record from another computer name is replaced, its generation counted
// up, until that count passes 2; then it is kept.
TEST_F(GcRecordsTest, MachineRecordOfAnotherComputer) {
    wchar name[32];
    EnvGetComputerName(32, name);
    MachineRecord record = {};
    memcpy(record.id, Bytes16(0x11).data(), 16);
    record.hash = StrHashI(name) + 1;
    m_archive.Write(2, 1, BytesOf(record));
    uint8_t id[16];
    for (uint32_t generation = 1; generation <= 3; ++generation) {
        GcAccountForgetLocalRecordsForTest();
        GcAccountGetMachineId(id);
        EXPECT_NE(0, memcmp(id, record.id, 16));
        const Bytes stored = m_archive.Read(2, 1);
        ASSERT_EQ(sizeof(MachineRecord), stored.size());
        MachineRecord written;
        memcpy(&written, stored.data(), sizeof(written));
        EXPECT_EQ(generation, written.generation);
        EXPECT_EQ(StrHashI(name), written.hash);
        EXPECT_EQ(0, memcmp(id, written.id, 16));
        // The next run finds it under another computer name again.
        written.hash += 1;
        memcpy(record.id, written.id, 16);
        m_archive.Write(2, 1, BytesOf(written));
    }
    // Generation 3 is above 2: kept although the name differs.
    GcAccountForgetLocalRecordsForTest();
    GcAccountGetMachineId(id);
    EXPECT_EQ(0, memcmp(id, record.id, 16));
    // The same computer keeps its record.
    MachineRecord same = {};
    memcpy(same.id, Bytes16(0x22).data(), 16);
    same.hash = StrHashI(name);
    m_archive.Write(2, 1, BytesOf(same));
    GcAccountForgetLocalRecordsForTest();
    GcAccountGetMachineId(id);
    EXPECT_EQ(0, memcmp(id, same.id, 16));
}

// The server data file over loopback: the transfer is {size, CRC,
// compressed data} in chunks ended by an empty chunk.
class GcServerDataTest : public GcTest::CLoopback {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_archive.IsOpen());
        GcTest::CLoopback::SetUp();
    }

    static std::vector<Bytes> Transfer(const Bytes& file, bool goodCrc, size_t chunk = 1000) {
        Bytes packed(file.size() * 2 + 64);
        uint32_t packedBytes = static_cast<uint32_t>(packed.size());
        if (!file.empty())
            CmpCompress(packed.data(), &packedBytes, file.data(), static_cast<uint32_t>(file.size()), nullptr, 0, 0,
                        nullptr);
        else
            packedBytes = 0;
        packed.resize(packedBytes);
        const uint32_t size = static_cast<uint32_t>(file.size());
        const uint32_t crc = CrcCompute(0, file.data(), size) + (goodCrc ? 0 : 1);
        Bytes all = BytesOf(size);
        const Bytes crcBytes = BytesOf(crc);
        all.insert(all.end(), crcBytes.begin(), crcBytes.end());
        all.insert(all.end(), packed.begin(), packed.end());
        std::vector<Bytes> msgs;
        for (size_t at = 0; at < all.size(); at += chunk) {
            const size_t n = all.size() - at < chunk ? all.size() - at : chunk;
            msgs.push_back(CGcMsgBuilder(23).Buffer(all.data() + at, n).Bytes());
        }
        msgs.push_back(CGcMsgBuilder(23).U16(0).Bytes());
        return msgs;
    }

    // Opens a session and sends the messages; waits for event 51 count.
    void Serve(const std::vector<std::vector<Bytes>>& transfers) {
        m_auth.Run([transfers](CGcServer& s) {
            std::vector<uint8_t> opening;
            std::vector<GcWireMsg> seen;
            if (!OpenSession(s, &opening, &seen))
                return false;
            for (const std::vector<Bytes>& transfer : transfers) {
                if (!s.SendAll(transfer))
                    return false;
            }
            return true;
        });
        // Any transaction makes the connection.
        GcApiCharacterSelect(u"x");
        ASSERT_TRUE(m_events.PumpUntil([&] { return CountPosted(GC_API_EVENT_SERVER_DATA) == transfers.size(); }));
        ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    }

    CArchive m_archive;
};

TEST_F(GcServerDataTest, TransfersReplaceOrDeleteTheFileOnlyWhenTheyCheck) {
    Bytes file(3000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>((i * 31) ^ (i >> 3));
    m_archive.Write(10, 0, {9, 9, 9});
    Bytes oversized;
    for (int i = 0; i < 70; ++i)
        oversized.insert(oversized.end(), 1000, static_cast<uint8_t>(i));
    std::vector<Bytes> overflow;
    for (size_t at = 0; at < oversized.size(); at += 4000)
        overflow.push_back(CGcMsgBuilder(23).Buffer(oversized.data() + at, 4000).Bytes());
    overflow.push_back(CGcMsgBuilder(23).U16(0).Bytes());
    const Bytes seven = {1, 0, 0, 0, 0, 0, 0};
    Serve({
        Transfer(file, false),                            // bad CRC: unchanged
        {CGcMsgBuilder(23).U16(0).Bytes()},               // nothing collected
        overflow,                                         // too much: dropped
        {CGcMsgBuilder(23).Buffer(seven.data(), seven.size()).Bytes(),
         CGcMsgBuilder(23).U16(0).Bytes()},               // no whole head
    });
    EXPECT_EQ((Bytes{9, 9, 9}), m_archive.Read(10, 0));
}

// A login that succeeds keeps its datacenter and server address in the
// datacenter record.
TEST_F(GcServerDataTest, ALoginKeepsItsDatacenterAndServer) {
    GcAccountForgetLocalRecordsForTest();
    m_auth.Run([](CGcServer& s) {
        GcWireMsg login;
        if (!GcTest::OpenSessionForLogin(s, &login))
            return false;
        return s.SendAll(GcTest::LoginReplies(login.U32(0), {}));
    });
    GcApiAccountLogin(Bytes16(0x40).data(), Bytes16(0x50).data(), u"Alias", 0);
    ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_ACCOUNT_LOGIN) == 1; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const Bytes record = m_archive.Read(2, 2);
    ASSERT_EQ(sizeof(DatacenterRecord), record.size());
    DatacenterRecord stored;
    memcpy(&stored, record.data(), sizeof(stored));
    EXPECT_EQ(1u, stored.datacenter);
    EXPECT_EQ(m_auth.GetPort(), AddressGetPort(&stored.address));
    GcAccountForgetLocalRecordsForTest();
}

TEST_F(GcServerDataTest, GoodTransferWritesAndEmptyOneDeletes) {
    Bytes file(3000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 13);
    Serve({Transfer(file, true)});
    EXPECT_EQ(file, m_archive.Read(10, 0));
}

TEST_F(GcServerDataTest, SizeZeroWithItsCrcDeletesTheFile) {
    m_archive.Write(10, 0, {9, 9, 9});
    Serve({Transfer({}, true)});
    bool exists = true;
    m_archive.Read(10, 0, &exists);
    EXPECT_FALSE(exists);
}

}  // namespace

// The largest file is 0x8000 bytes; one byte more is refused. The
// transfer may collect 8 + 2 * 0x8000 bytes; one more drops it whole.
TEST_F(GcServerDataTest, TheLargestFileAndTheLargestTransferAreTaken) {
    Bytes largest(0x8000);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = static_cast<uint8_t>((i * 7) ^ (i >> 5));
    Bytes tooLarge = largest;
    tooLarge.push_back(1);
    TestSupport::CLogLines log;
    // A head naming 0x8000 bytes, then bytes that do not unpack.
    auto collected = [](size_t bytes) {
        Bytes all(bytes, 0xA5);
        const uint32_t size = 0x8000;
        memcpy(all.data(), &size, 4);
        std::vector<Bytes> msgs;
        for (size_t at = 0; at < all.size(); at += 4096) {
            const size_t n = all.size() - at < 4096 ? all.size() - at : 4096;
            msgs.push_back(CGcMsgBuilder(23).Buffer(all.data() + at, n).Bytes());
        }
        msgs.push_back(CGcMsgBuilder(23).U16(0).Bytes());
        return msgs;
    };
    Serve({Transfer(tooLarge, true), collected(8 + 2 * 0x8000), collected(8 + 2 * 0x8000 + 1), Transfer(largest, true)});
    EXPECT_EQ(largest, m_archive.Read(10, 0));
    EXPECT_EQ(1u, log.Count("of 32769 bytes is too large"));
    EXPECT_EQ(1u, log.Count("of 32768 bytes was refused"));
    EXPECT_EQ(1u, log.Count("transfer over 65544 bytes was dropped"));
}
