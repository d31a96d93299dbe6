#include "Engine/FileCli/FcTestSupport.h"

#include "Core/Basics/Str.h"
#include "Services/IoAddress/IoAddress.h"
#include "Tests/Support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace FileCli;
using namespace FcTest;

namespace {

class FcSrvTest : public CFileClientFixture {};

bool PortInUse(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool used = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return used;
}

TEST_F(FcSrvTest, GreetingMakesTheServerCurrentAndNamesTheProgramFile) {
    Peers::CFileServer server;
    StartAgainst(server);
    const std::vector<Peers::FilePacket> sent = Greet(server, 555);
    const uint8_t connect[21] = {1, 0, 0, 0, 0, 0xF1, 0, 16, 0, 104, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(server.ConnectData(), std::vector<uint8_t>(connect, connect + 21));
    // The window of mode 0 is the one the connection starts with: no
    // message 16, only the identifier.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 22);
    EXPECT_EQ(sent[0].payload, std::vector<uint8_t>(CLIENT_ID, CLIENT_ID + 16));
    uint32_t program = 0;
    ASSERT_TRUE(WaitFor([&] { return FcGetState(&program) == FILECLI_STATE_READY; }));
    EXPECT_EQ(program, 555u);
    // The reduced mode's window differs: message 16 carries it.
    FcSetMode(FCMODE_REDUCED_WINDOW);
    Peers::FilePacket window;
    ASSERT_TRUE(server.ReadUntil(16, &window));
    EXPECT_EQ(window.U32(0), 4u);
    EXPECT_EQ(window.U32(4), 512u);
}

TEST_F(FcSrvTest, ProgramFileIsRequestedReassembledStoredAndLinked) {
    Peers::CFileServer server;
    StartAgainst(server);
    Greet(server, 555);
    ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
    const uint32_t task = FcRequestProgramFile();
    // Running: not ready, though the server named the program file.
    EXPECT_EQ(FcGetTaskState(task), FILECLI_STATE_CONNECTED);
    Peers::FilePacket request;
    ASSERT_TRUE(server.ReadUntil(3, &request));
    ASSERT_EQ(request.payload.size(), 8u);
    EXPECT_EQ(request.U32(0), 555u);
    EXPECT_EQ(request.U32(4), 0u);
    // The request started a round-trip probe: it carries the next sequence.
    EXPECT_EQ(request.sequence, 0xF2);

    const std::vector<uint8_t> image = FileTest::Pattern(3000, 5);
    // Pieces of 1457 and 1456 payload bytes: packets of 1461 (gathered) and
    // 1460 (in place) bytes.
    const std::vector<uint8_t> stream = FilePackets(0xF2, 555, image, Checksum(image, 555), 1457);
    const uint32_t gathered = FcSrvGetGatheredForTest();
    ASSERT_TRUE(server.SendRaw(stream));
    FcProgress progress{};
    ASSERT_TRUE(WaitFor([&] { return FcGetTaskState(task) == FILECLI_STATE_READY; }));
    FcGetProgress(&progress);
    EXPECT_EQ(progress.bloatIndex, 1u);
    EXPECT_EQ(FcSrvGetGatheredForTest() - gathered, 2u);  // two of 1461, one of 90 in place
    EXPECT_EQ(ReadStream(555), image);
    FileId low = 0, high = 0;
    ASSERT_TRUE(m_archive->GetIdRange(FILECLI_BASE_PROGRAM, &low, &high));
    EXPECT_EQ(high, 4098u > 555u ? 4098u : 555u);
    EXPECT_EQ(low, 555u);
    // Idle with the file complete: the bytes are acknowledged.
    Peers::FilePacket ack;
    ASSERT_TRUE(server.ReadUntil(7, &ack));
    EXPECT_EQ(ack.U32(0), 3000u);
    FcGetProgress(&progress);
    EXPECT_EQ(progress.totalBytes, 3000u);
    EXPECT_EQ(progress.indexTotal, 1u);
    EXPECT_EQ(progress.downloadIndex, 1u);
    EXPECT_EQ(progress.bloatIndex, 1u);
}

// While a file comes in, the bytes are acknowledged each time a window's
// worth (16384) is unacknowledged; the rest once the file is complete and
// the client idle.
TEST_F(FcSrvTest, FileBytesAreAcknowledgedByTheWindowAndAtTheEnd) {
    Peers::CFileServer server;
    StartAgainst(server);
    Greet(server, 555);
    ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
    const uint32_t task = FcRequestProgramFile();
    Peers::FilePacket request;
    ASSERT_TRUE(server.ReadUntil(3, &request));
    const std::vector<uint8_t> image = FileTest::Pattern(40 * 1024, 6);
    ASSERT_TRUE(server.SendRaw(FilePackets(0xF2, 555, image, Checksum(image, 555), 1024)));
    std::vector<uint32_t> acks;
    std::vector<uint8_t> sequences;
    Peers::FilePacket ack;
    while (acks.size() < 3 && server.ReadUntil(7, &ack)) {
        acks.push_back(ack.U32(0));
        sequences.push_back(ack.sequence);
    }
    EXPECT_EQ(acks, (std::vector<uint32_t>{16384, 16384, 8192}));
    // The first full window starts a round-trip probe: the request's probe
    // ended with the first data packet, so the acknowledgement goes out
    // with the next sequence, and no second probe starts before it ends.
    EXPECT_EQ(sequences, (std::vector<uint8_t>{0xF3, 0xF3, 0xF3}));
    ASSERT_TRUE(WaitFor([&] { return FcGetTaskState(task) == FILECLI_STATE_READY; }));
    EXPECT_EQ(ReadStream(555), image);
}

// A file that ends while others are still asked for is acknowledged with
// the next one, once the client is idle.
class FcSrvAckTest : public CMasterTableFixture {};

TEST_F(FcSrvAckTest, AFileThatEndsWhileOthersAreOutstandingWaitsForTheNextAcknowledgement) {
    Connect({{5000, 200}, {5001, 201}});
    const uint32_t both[] = {5000, 5001};
    FcRequest(both, 2, 1);
    Peers::FilePacket request;
    ASSERT_TRUE(ReadRequest(&request));
    const std::vector<uint8_t> first = FileTest::Pattern(3000, 1);
    const std::vector<uint8_t> second = FileTest::Pattern(2000, 2);
    ASSERT_TRUE(m_server.SendRaw(FilePackets(m_seq, 200, first, Checksum(first, 200))));
    ASSERT_TRUE(m_server.SendRaw(FilePackets(m_seq, 201, second, Checksum(second, 201))));
    Peers::FilePacket ack;
    ASSERT_TRUE(m_server.ReadUntil(7, &ack));
    EXPECT_EQ(ack.U32(0), 5000u);
}

TEST_F(FcSrvTest, ProtocolViolationsDropTheServer) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> begin = Peers::CFileServer::Packet(0xF2, 5, Peers::CFileServer::Words({555, 10, 10, 0}));
    std::vector<uint8_t> pastSize = begin;
    const std::vector<uint8_t> data = Peers::CFileServer::Packet(0xF2, 6, std::vector<uint8_t>(11, 1));
    pastSize.insert(pastSize.end(), data.begin(), data.end());
    std::vector<uint8_t> emptyData = begin;
    const std::vector<uint8_t> empty = Peers::CFileServer::Packet(0xF2, 6, {});
    emptyData.insert(emptyData.end(), empty.begin(), empty.end());
    std::vector<uint8_t> twice = begin;
    twice.insert(twice.end(), begin.begin(), begin.end());
    const Case cases[] = {
        {"data past the announced size", pastSize},
        {"a second begin", twice},
        {"an empty data packet", emptyData},
        {"a sequence two ahead", Peers::CFileServer::Packet(0xF3, 1, {0, 0, 0, 0})},
        {"an invalid id", Peers::CFileServer::Packet(0xF1, 4, {0, 0, 0, 0})},
        {"a greeting too short", Peers::CFileServer::Packet(0xF1, 2, {0, 0, 0, 0})},
        {"a zero output size", Peers::CFileServer::Packet(0xF2, 5, Peers::CFileServer::Words({555, 0, 10, 0}))},
        {"a file too large", Peers::CFileServer::Packet(0xF2, 5,
                                                       Peers::CFileServer::Words({555, 0x3F00001, 10, 0}))},
    };
    Peers::CFileServer server;
    StartAgainst(server);
    for (const Case& c : cases) {
        Greet(server, 555);
        ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
        if (FcGetRequestedCountForTest() == 0)
            FcRequestProgramFile();
        Peers::FilePacket request;
        ASSERT_TRUE(server.ReadUntil(3, &request)) << c.what;
        ASSERT_TRUE(server.SendRaw(c.bytes)) << c.what;
        EXPECT_TRUE(server.WaitClosed()) << c.what;
        // The next attempt may start 10 s after the loss.
        ASSERT_TRUE(WaitFor([] { return FcSrvGetLiveSocketsForTest() == 0; })) << c.what;
        Advance(10001);
        FcSrvTimerTick();
    }
}

TEST_F(FcSrvTest, SilentServerIsDroppedAfterThirtySecondsWithRequestsOutstanding) {
    Peers::CFileServer server;
    StartAgainst(server);
    Greet(server, 555);
    ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
    FcRequestProgramFile();
    Peers::FilePacket request;
    ASSERT_TRUE(server.ReadUntil(3, &request));
    // The clock is real time plus the offset: two seconds short leaves room
    // for a loaded machine.
    Advance(28000);
    FcSrvTimerTick();
    EXPECT_FALSE(server.WaitClosed(200));
    Advance(2000);
    FcSrvTimerTick();
    EXPECT_TRUE(server.WaitClosed());
    // It is tried again 10 s later and the request goes out again.
    ASSERT_TRUE(WaitFor([] { return FcSrvGetLiveSocketsForTest() == 0; }));
    Advance(10001);
    FcSrvTimerTick();
    Greet(server, 555);
    const bool again = server.ReadUntil(3, &request);
    if (!again)
        FcDumpForTest();
    ASSERT_TRUE(again);
    EXPECT_EQ(request.U32(0), 555u);
}

TEST_F(FcSrvTest, IdleServerSurvivesFiveMinutesAndGetsAKeepAlive) {
    Peers::CFileServer server;
    StartAgainst(server);
    Greet(server, 555);
    ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
    Advance(300000);
    FcSrvTimerTick();
    Peers::FilePacket keepAlive;
    ASSERT_TRUE(server.ReadUntil(8, &keepAlive));
    EXPECT_TRUE(keepAlive.payload.empty());
    Advance(60000);
    FcSrvTimerTick();
    EXPECT_TRUE(server.WaitClosed());
}

// The port that reached a server is kept in the port file, whose folder is
// made when missing (any characters in its path), and read at the next start.
TEST_F(FcSrvTest, TheWorkingPortIsSavedAndReadAtTheNextStart) {
    const std::string file = m_dir.File("home") + "/VlmDem\xC3\xB6/FileClient.ini";
    std::u16string wide(file.size() + 1, u'\0');
    StrUtf8ToUtf16(wide.data(), file.c_str(), static_cast<uint32_t>(wide.size()));
    FcConfig config = FcGetConfig();
    config.portFile = wide.c_str();
    FcConfigure(config);
    Peers::CFileServer server;
    StartAgainst(server);
    Greet(server, 555);
    ASSERT_TRUE(WaitFor([] { return FcGetState(nullptr) == FILECLI_STATE_READY; }));
    EXPECT_EQ(FcGetClientPort(), server.GetPort());
    for (uint32_t tick = 0; tick < 17; ++tick)
        FcSrvTimerTick();
    EXPECT_EQ(TestSupport::ReadFileText(file), "[File]\nClientPort=" + std::to_string(server.GetPort()) + "\n");
    FcShutdown();
    Start("127.0.0.1:1");
    EXPECT_EQ(FcGetClientPort(), server.GetPort());
}

// A failed attempt switches the next one to the other of 6112 and 80; a
// server named with any other port goes on with 80.
TEST_F(FcSrvTest, FailedAttemptSwitchesBetweenTheTwoPorts) {
    if (PortInUse(FCSRV_PORT_PRIMARY) || PortInUse(FCSRV_PORT_SECONDARY))
        GTEST_SKIP() << "something listens on port 6112 or 80 of this machine";
    const struct {
        const char* host;
        uint16_t ports[3];
    } cases[] = {
        {"127.0.0.1", {6112, 80, 6112}},
        {"127.0.0.1:1", {1, 80, 6112}},
    };
    for (const auto& c : cases) {
        Start(c.host);
        NetAddress address;
        ASSERT_TRUE(IoAddressParse(&address, u"127.0.0.1", 0));
        for (uint32_t attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(WaitFor([&] {
                if (FcSrvGetAttemptCountForTest(&address) > attempt)
                    return true;
                Advance(10001);
                FcSrvTimerTick();
                return false;
            })) << c.host << " " << attempt;
            EXPECT_EQ(FcSrvGetAttemptPortForTest(&address), c.ports[attempt]) << c.host << " " << attempt;
        }
        FcShutdown();
    }
}

TEST(FcSrvSelectTest, FasterServerReplacesTheCurrentOnlyByFiftyMilliseconds) {
    struct Case {
        uint32_t currentMs;
        uint32_t bestMs;
        uint32_t otherAge;  // the age of the last attempt of the unanswered group-1 server
        bool replace;
        const char* what;
    };
    const Case cases[] = {
        {150, 101, 0, false, "49 ms faster"},
        {150, 100, 0, true, "50 ms faster"},
        {400, 300, 0, false, "not under 200 ms and a group unsettled"},
        {400, 300, 5000, true, "not under 200 ms, every group settled"},
        {400, 300, 10000, false, "the attempt is too old to settle its group"},
    };
    for (const Case& c : cases) {
        const FcSrvCandidate servers[] = {
            {0, true, c.currentMs, 20000},
            {2, true, c.bestMs, 20000},
            {1, false, 0, c.otherAge},
        };
        ASSERT_EQ(FcSrvFindBest(servers, 3), 1) << c.what;
        EXPECT_EQ(FcSrvShouldReplace(servers, 3, 0, 1), c.replace) << c.what;
    }
}

// Round trips against a threshold of 500 ms: at most 500 is fast, from 1000
// slow, between them neutral. Four fast in a row double the window, four
// slow halve it, within 512 to 32768; a result of the other kind, or a
// neutral one, starts the count again.
TEST(FcSrvWindowTest, FourLikeRoundTripsInARowDoubleOrHalveTheWindow) {
    const struct {
        const char* what;
        uint32_t window;
        std::vector<uint32_t> elapsed;
        uint32_t expected;
        uint32_t changes;
    } cases[] = {
        {"three fast", 1024, {100, 200, 300}, 1024, 0},
        {"four fast, the last at the threshold", 1024, {100, 200, 300, 500}, 2048, 1},
        {"eight fast", 512, {0, 0, 0, 0, 0, 0, 0, 0}, 2048, 2},
        {"a neutral one between", 1024, {0, 0, 0, 501, 0, 0, 0}, 1024, 0},
        {"neutral just under twice", 1024, {999, 999, 999, 999}, 1024, 0},
        {"four slow, the first at twice", 4096, {1000, 1500, 5000, 1000}, 2048, 1},
        {"a slow one between fast ones", 1024, {0, 0, 0, 1000, 0, 0, 0}, 1024, 0},
        {"fast again after the slow one", 1024, {0, 0, 0, 1000, 0, 0, 0, 0}, 2048, 1},
        {"slow after fast starts over", 1024, {0, 1000, 1000, 1000, 1000}, 1024, 0},
        {"then one more slow", 1024, {0, 1000, 1000, 1000, 1000, 1000}, 512, 1},
        {"fast after slow starts over", 1024, {1000, 0, 0, 0, 0}, 1024, 0},
        {"then one more fast", 1024, {1000, 0, 0, 0, 0, 0}, 2048, 1},
        {"the largest window stays", 32768, {0, 0, 0, 0}, 32768, 0},
        {"four fast at the largest count as done", 32768, {0, 0, 0, 0, 1000, 1000, 1000, 1000}, 16384, 1},
        {"up to the largest", 16384, {0, 0, 0, 0}, 32768, 1},
        {"the smallest window stays", 512, {1000, 1000, 1000, 1000}, 512, 0},
        {"down to the smallest", 1024, {1000, 1000, 1000, 1000}, 512, 1},
    };
    for (const auto& c : cases) {
        FcSrvRoundTrips trips = {0, 0, c.window};
        uint32_t changes = 0;
        for (uint32_t elapsed : c.elapsed)
            changes += FcSrvJudgeRoundTrip(&trips, elapsed, 500) ? 1 : 0;
        EXPECT_EQ(trips.window, c.expected) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

TEST(FcSrvSelectTest, NamesMapToTheirGroups) {
    const uint32_t groups[] = {0, 1, 2, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (uint32_t n = 1; n <= 12; ++n)
        EXPECT_EQ(FcSrvGroupOfName(n), groups[n - 1]) << n;
}

}  // namespace
