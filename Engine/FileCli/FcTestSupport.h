#pragma once
// Test support for the file client: an archive in a temporary folder, a
// fake clock, and the client started against a loopback file server.

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/FileCli/FcArchive.h"
#include "Engine/FileCli/FcSrv.h"
#include "Engine/FileCli/FileCli.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Peers/FileServer/FileServer.h"

#include <atomic>
#include <ctime>
#include <functional>

namespace FcTest {

// Real time plus the jumps the test makes, so that the timer thread, which
// reads the same clock, still sees time pass.
inline std::atomic<uint32_t> s_offset{1000000};
inline uint32_t FakeClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000) + s_offset.load();
}
inline void Advance(uint32_t ms) {
    s_offset += ms;
}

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
    for (uint32_t waited = 0; waited < timeoutMs; waited += 10) {
        if (condition())
            return true;
        ThreadSleep(10);
    }
    return condition();
}

inline const uint8_t CLIENT_ID[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

struct TaskDone {
    uint32_t sequence;
    uint32_t post;
};
inline std::vector<TaskDone> s_done;
inline void RecordDone(Event::CContext*, uint32_t sequence, uint32_t post) {
    s_done.push_back({sequence, post});
}

inline void EchoLog(int severity, const wchar* text) {
    if (severity != LOG_ERROR || !getenv("FC_TEST_LOG"))
        return;
    std::string line;
    for (const wchar* p = text; *p; ++p)
        line.push_back(static_cast<char>(*p));
    fprintf(stderr, "log: %s\n", line.c_str());
}

class CFileClientFixture : public FileTest::CArchiveFixture {
protected:
    void SetUp() override {
        FileTest::CArchiveFixture::SetUp();
        LogAddCallback(EchoLog);
        TimeSetTestClock(FakeClock);
        s_done.clear();
        FcSetTaskDoneSink(RecordDone);
        FcConfig config;
        config.programId = 104;
        config.programName = u"VlmDemo";
        memcpy(config.clientId, CLIENT_ID, 16);
        m_portFile = FileTest::Widen(m_dir.File("FileClient.ini"));
        config.portFile = m_portFile.c_str();
        FcConfigure(config);
    }
    void TearDown() override {
        FcShutdown();
        FcSetTaskDoneSink(nullptr);
        TimeSetTestClock(nullptr);
        LogRemoveCallback(EchoLog);
        FileTest::CArchiveFixture::TearDown();
    }
    void Start(const std::string& host) {
        const std::u16string wide = FileTest::Widen(host);
        FcInitialize(m_archive, wide.c_str());
    }
    void StartAgainst(Peers::CFileServer& server) {
        ASSERT_TRUE(server.Listening());
        Start("127.0.0.1:" + std::to_string(server.GetPort()));
    }
    // Accepts the connection and greets; returns what the client sent up
    // to its identifier (message 22).
    std::vector<Peers::FilePacket> Greet(Peers::CFileServer& server, uint32_t program, uint32_t master = 0) {
        std::vector<Peers::FilePacket> seen;
        EXPECT_TRUE(server.Accept());
        EXPECT_TRUE(server.Send(0xF1, 2, Peers::CFileServer::Words({7, master, program, 0, 0})));
        Peers::FilePacket id;
        EXPECT_TRUE(server.ReadUntil(22, &id, &seen));
        seen.push_back(id);
        return seen;
    }
    // File begin and data packets for a file stored as it stands.
    static std::vector<uint8_t> FilePackets(uint8_t sequence, uint32_t fileId, const std::vector<uint8_t>& data,
                                            uint32_t checksum, size_t piece = 1400) {
        const uint32_t n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> out =
            Peers::CFileServer::Packet(sequence, 5, Peers::CFileServer::Words({fileId, n, n, checksum}));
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

}  // namespace FcTest
