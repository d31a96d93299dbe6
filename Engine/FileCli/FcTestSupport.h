/*
 * Sets up the file client for a test, with controlled time, captured completion reports and a
 * loopback peer that plays the file server. The base fixture installs the clock, the report sink
 * and the configuration before a test starts the client, and takes them away after shutting it
 * down. The derived fixture goes on to greet the client, answer its request for the master table
 * and wait until that table is loaded, so a test begins with a connected client. Replies reuse the
 * sequence number of the latest packet read from the client, which is why the reading helpers
 * record it. Completion reports collect in one list under a mutex, and tests poll copies of it.
 */
#pragma once
// Test support for the file client: an archive in a temporary folder, a
// fake clock, and the client started against a loopback file server.

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/FileCli/FcArchive.h"
#include "Engine/FileCli/FcSrv.h"
#include "Engine/FileCli/FileCli.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Crc/Crc.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Peers/FileServer/FileServer.h"

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>

namespace FcTest {

// Real time plus the jumps the test makes, so that the timer thread, which
// reads the same clock, still sees time pass.
inline std::atomic<uint32_t> s_offset{1000000};
// Milliseconds as a 32-bit count that wraps: 5 s and 250000000 ns give 5250, plus the starting
// offset of 1000000 makes 1005250. Compare differences of two readings rather than their absolute
// values.
inline uint32_t FakeClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000) + s_offset.load();
}
// The jump is added to an atomic, so a thread reading the clock sees the time before it or after
// it. Fixture set-up does not reset the offset, so jumps add up over the tests of one process.
inline void Advance(uint32_t ms) {
    s_offset += ms;
}

// The four id bytes, lowest first, are run through the CRC after the data, so equal content under
// two file ids gets two checksums. Id 300 (0x12C) adds the bytes 2C 01 00 00.
inline uint32_t Checksum(const std::vector<uint8_t>& data, uint32_t fileId, bool ieee = false) {
    uint8_t id[4] = {static_cast<uint8_t>(fileId), static_cast<uint8_t>(fileId >> 8),
                     static_cast<uint8_t>(fileId >> 16), static_cast<uint8_t>(fileId >> 24)};
    const uint32_t n = static_cast<uint32_t>(data.size());
    if (ieee)
        return CrcCompute(CrcCompute(0, data.data(), n), id, 4);
    return Crc32cCompute(Crc32cCompute(0, data.data(), n), id, 4);
}

// Waits (10 ms steps, at most timeoutMs of real time) for the condition.
inline bool WaitFor(const std::function<bool()>& condition, uint32_t timeoutMs = 5000) {
    // Counts the nominal sleeps instead of reading a clock, so a call to Advance does not shorten
    // the wait.
    for (uint32_t waited = 0; waited < timeoutMs; waited += 10) {
        if (condition())
            return true;
        ThreadSleep(10);
    }
    // A last look after the final sleep; with a timeout of 0 it is the sole check.
    return condition();
}

inline const uint8_t CLIENT_ID[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// One report as the sink received it. The owner is not kept, so a test tells tasks apart by their
// sequence.
struct TaskDone {
    uint32_t sequence;
    uint32_t post;
};
// Guards s_done, so that a report may arrive on another thread while a test polls the list.
inline std::mutex s_doneMutex;
inline std::vector<TaskDone> s_done;
inline void RecordDone(Event::CContext*, uint32_t sequence, uint32_t post) {
    std::lock_guard<std::mutex> hold(s_doneMutex);
    s_done.push_back({sequence, post});
}
// Returns a copy, which the caller can walk without holding the lock while further reports arrive.
inline std::vector<TaskDone> Done() {
    std::lock_guard<std::mutex> hold(s_doneMutex);
    return s_done;
}
inline void ClearDone() {
    std::lock_guard<std::mutex> hold(s_doneMutex);
    s_done.clear();
}

inline void EchoLog(int severity, const wchar* text) {
    if (severity != LOG_ERROR || !getenv("FC_TEST_LOG"))
        return;
    std::string line;
    // Each character is cut to one byte, so text beyond that range comes out altered; this is for
    // reading ASCII messages.
    for (const wchar* p = text; *p; ++p)
        line.push_back(static_cast<char>(*p));
    fprintf(stderr, "log: %s\n", line.c_str());
}

class CFileClientFixture : public FileTest::CArchiveFixture {
protected:
    void SetUp() override {
        // The base goes first because the port file's path below is built from m_dir.
        FileTest::CArchiveFixture::SetUp();
        FileSetDepsReader(FileDepsReadEntries);  // as at start-up
        LogAddCallback(EchoLog);
        TimeSetTestClock(FakeClock);
        ClearDone();
        FcSetTaskDoneSink(RecordDone);
        FcConfig config;
        config.programId = 104;
        config.programName = u"VlmDemo";
        memcpy(config.clientId, CLIENT_ID, 16);
        // The configuration takes a bare pointer, so the widened path is kept in a member; a
        // temporary string would be gone at the end of this statement.
        m_portFile = FileTest::Widen(m_dir.File("FileClient.ini"));
        config.portFile = m_portFile.c_str();
        FcConfigure(config);
    }
    void TearDown() override {
        // The client stops first, while the sink, the clock and the log callback it uses are still
        // in place.
        FcShutdown();
        FcSetTaskDoneSink(nullptr);
        TimeSetTestClock(nullptr);
        LogRemoveCallback(EchoLog);
        FileSetDepsReader(nullptr);
        FileTest::CArchiveFixture::TearDown();
    }
    void Start(const std::string& host) {
        const std::u16string wide = FileTest::Widen(host);
        FcInitialize(m_archive, wide.c_str());
    }
    void StartAgainst(Peers::CFileServer& server) {
        // A failed assertion returns from this function alone; the calling test goes on unless it
        // checks for the failure itself.
        ASSERT_TRUE(server.Listening());
        Start("127.0.0.1:" + std::to_string(server.GetPort()));
    }
    // Accepts the connection and greets; returns what the client sent up
    // to its identifier (message 22).
    std::vector<Peers::FilePacket> Greet(Peers::CFileServer& server, uint32_t program, uint32_t master = 0) {
        std::vector<Peers::FilePacket> seen;
        EXPECT_TRUE(server.Accept());
        // The master table's id precedes the program's: Greet(server, 555, 300) sends the words 7,
        // 300, 555, 0, 0.
        EXPECT_TRUE(server.Send(0xF1, 2, Peers::CFileServer::Words({7, master, program, 0, 0})));
        Peers::FilePacket id;
        EXPECT_TRUE(server.ReadUntil(22, &id, &seen));
        // The identifier is appended last, so a caller that walks the list ends on the sequence of
        // the latest packet.
        seen.push_back(id);
        return seen;
    }
    // File begin and data packets for a file stored as it stands.
    static std::vector<uint8_t> FilePackets(uint8_t sequence, uint32_t fileId, const std::vector<uint8_t>& data,
                                            uint32_t checksum, size_t piece = 1400) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> out =
            Peers::CFileServer::Packet(sequence, 5, Peers::CFileServer::Words({fileId, n, n, checksum}));
        // 3000 bytes in pieces of 1400 give packets of 1400, 1400 and 200 bytes; empty data gives
        // the begin packet alone. The piece size must not be 0, or the loop would not advance.
        for (size_t at = 0; at < data.size(); at += piece) {
            const size_t end = at + piece < data.size() ? at + piece : data.size();
            const std::vector<uint8_t> part(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(end));
            const std::vector<uint8_t> p = Peers::CFileServer::Packet(sequence, 6, part);
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }

    std::u16string m_portFile;
};

// The client against one server that greets with a master table.
inline constexpr uint32_t MASTER_FILE = 300;

// needs: a base id and the one base id it depends on.
inline std::vector<uint8_t> MasterTable(const std::vector<std::pair<uint32_t, uint32_t>>& files,
                                        const std::vector<std::pair<uint32_t, uint32_t>>& needs = {}) {
    std::unique_ptr<IFcDeps> table(FcDeps2Create());
    const uint32_t group = table->AddGroup(u"DEFAULT", 0);
    for (const auto& [baseId, fileId] : files) {
        // Points into the caller's list, which is why the loop takes its entries by reference.
        // When a base id is listed twice the later entry wins: {10, 11} and {10, 12} make 10
        // depend on 12.
        const uint32_t* need = nullptr;
        for (const auto& entry : needs)
            need = entry.first == baseId ? &entry.second : need;
        table->AddFile(group, baseId, fileId, need ? 1 : 0, need);
    }
    TFArray<uint8_t> saved;
    EXPECT_TRUE(table->Save(&saved, PACKFILE_TARGET_DEFAULT));
    return std::vector<uint8_t>(saved.begin(), saved.end());
}

class CMasterTableFixture : public CFileClientFixture {
protected:
    void Connect(const std::vector<std::pair<uint32_t, uint32_t>>& files,
                 const std::vector<std::pair<uint32_t, uint32_t>>& needs = {}) {
        StartAgainst(m_server);
        for (const Peers::FilePacket& p : Greet(m_server, 555, MASTER_FILE))
            m_seq = p.sequence;
        Peers::FilePacket request;
        ASSERT_TRUE(ReadRequest(&request));
        ASSERT_EQ(request.U32(0), MASTER_FILE);
        EXPECT_EQ(request.U32(4), 0u);
        Serve(MASTER_FILE, MasterTable(files, needs));
        const bool loaded = WaitFor([] { return FcIsMasterTableLoaded() != 0; });
        // Dumped ahead of the assertion, which leaves the function when the table did not load.
        if (!loaded)
            FcDumpForTest();
        ASSERT_TRUE(loaded);
        // The table's own task is reported after the table is in place.
        ASSERT_TRUE(WaitFor([] { return !Done().empty(); }));
    }
    // Skipped packets update m_seq too, so it follows the client even when no request (message 3)
    // turns up.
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
        // Taken over the unpacked data, not over the packed bytes that travel.
        uint32_t checksum = Checksum(data, fileId, ieee);
        if (corrupt)
            checksum ^= 1;
        const uint32_t n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> out = Peers::CFileServer::Packet(
            m_seq, 5, Peers::CFileServer::Words({fileId, n, packedBytes, checksum}));
        // The whole packed body goes out as one data packet, unlike the pieces of FilePackets.
        const std::vector<uint8_t> body = Peers::CFileServer::Packet(m_seq, 6, packed);
        out.insert(out.end(), body.begin(), body.end());
        ASSERT_TRUE(m_server.SendRaw(out));
    }
    void StoreVersion(uint32_t fileId, const std::vector<uint8_t>& data) {
        WriteStream(fileId, data);
        ASSERT_TRUE(m_archive->AddAlias(5000, fileId));
    }
    bool Held(uint32_t fileId) {
        // Both conditions must hold in the same poll: the stream may already exist while the
        // archive writer still has records to work off.
        return WaitFor([&] { return m_archive->StreamExists(fileId, 0) && FileCli::FcArchiveRecordCountForTest() == 0; });
    }

    Peers::CFileServer m_server;
    // Starts as the sequence Greet sends with, until a packet from the client replaces it.
    uint8_t m_seq = 0xF1;
};

}  // namespace FcTest
