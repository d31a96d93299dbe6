// The bug submitter: the report as messages 0x85, the screenshot upload in
// pieces to a loopback HTTP server, and every way the upload can end.

#include "Game/Qa/QaCliBugSubmitter.h"
#include "Game/Qa/QaCliContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Event/Event.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/TimeEvent/TimeEvent.h"
#include "Services/WorldState/WorldState.h"
#include "Tests/Peers/HttpServer/HttpServer.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QualityAssuranceClient;

namespace {

// Lets ConnSource, a plain function without captured state, reach the connection of the running
// test.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// One decoded message; it is unrelated to the submitter's own Piece, which is a range of the
// screenshot.
struct Piece {
    uint32_t part;
    std::u16string text;
    uint32_t last;
};

// The 0x85 messages in the bytes sent.
std::vector<Piece> Pieces(const std::vector<uint8_t>& sent) {
    // A message is a 16-bit id, a part byte, 16-bit characters up to a zero, and a last byte. The
    // bytes 85 00 01 64 00 00 00 00 read as part 1, text "d", last 0.
    std::vector<Piece> out;
    size_t at = 0;
    // Values are stored low byte first.
    auto u16 = [&](size_t i) { return static_cast<uint16_t>(sent[i] | sent[i + 1] << 8); };
    while (at + 3 <= sent.size() && u16(at) == 0x85) {
        Piece piece{sent[at + 2], {}, 0};
        at += 3;
        while (at + 2 <= sent.size() && u16(at)) {
            piece.text.push_back(static_cast<char16_t>(u16(at)));
            at += 2;
        }
        // Steps over the text's terminator. A message cut off before its last byte is not added to
        // the result.
        at += 2;
        if (at >= sent.size())
            break;
        piece.last = sent[at++];
        out.push_back(piece);
    }
    // The loop stops at the first id other than 0x85, so foreign or leftover bytes show up here as
    // a failure.
    EXPECT_EQ(at, sent.size()) << "bytes that are not messages 0x85";
    return out;
}

std::u16string Repeat(size_t count, char16_t c) {
    return std::u16string(count, c);
}

// An answer UploadAnswerParse accepts, provided the identifier is 1 to 128 allowed characters. The
// identifier is not the first header, so the search has to go past another one.
Peers::HttpServerReply Accept(const std::string& identifier) {
    return {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\nVLM-Screenshot-Identifier: " + identifier + "\r\n\r\n", false};
}

// Widens character by character, which is right for the ASCII hosts used here.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The client thread's event context, a game connection whose writes are
// captured, and the upload host on a loopback server.
class QaBugSubmitterTest : public testing::Test {
protected:
    void SetUp() override {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        EventResetForTest();
        PrefInit();
        QaRegisterMsgs();
        m_previous = PropContextGet();
        m_events = EventContextCreate(nullptr, 0, nullptr);
        // StartUpload needs a current context; without one the screenshot would be skipped and the
        // upload tests would have nothing to observe.
        PropContextSet(m_events->m_prop);
        // The first frame starts the context's clock, which its timers run on.
        EventContextFrame(TimeGetMs(), m_events);
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        WorldStateSetMapId(812);
        // Empties the capture, so that a test's first Report holds nothing from before its
        // submission.
        m_conn->Sent();
    }
    void TearDown() override {
        // Comes first, while the event context still exists: deleting a submitter destroys its
        // timer and detaches its link from that context.
        CBugSubmitter::AbandonAll(nullptr);
        BugSubmitterSetUploadHost(nullptr);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
        m_conn.reset();
        PropContext* prop = m_events->m_prop;
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        PropContextSet(m_previous);
        EventResetForTest();
    }
    // The ASSERT macros leave just this helper when they fail, not the test that called it.
    void UseServer(const Peers::CHttpServer& server) {
        ASSERT_TRUE(server.IsListening());
        // The server picks its own port, so the host text has to carry it; without one the address
        // would mean port 80.
        const std::string host = "127.0.0.1:" + std::to_string(server.GetPort());
        ASSERT_TRUE(BugSubmitterSetUploadHost(Wide(host).c_str()));
    }
    uint32_t Submit(const std::u16string& description, const std::vector<uint8_t>& screenshot,
                    uint32_t timeoutMs = BUG_SUBMIT_TIMEOUT_MS) {
        // The expected results are empty, so these submissions never produce a message for part 3.
        // An empty vector counts as no screenshot.
        return CBugSubmitter::Start(u"[Bug] Falls", description.c_str(), u"Jump", u"", screenshot.data(),
                             static_cast<uint32_t>(screenshot.size()), timeoutMs);
    }
    // Pumps the client thread until every submission has ended (at most 10 s).
    bool PumpUntilSent() {
        // Posted events and timers are handled inside the frame call, so an upload makes no
        // progress unless the test keeps pumping. Submitters delete themselves, which is why a
        // live count of 0 means the end.
        return TestSupport::WaitUntil([&] {
            EventContextFrame(TimeGetMs(), m_events);
            return CBugSubmitter::GetLiveCount() == 0;
        });
    }
    // Reading takes the captured bytes away, so a second call returns just what was sent since the
    // first.
    std::vector<Piece> Report() { return Pieces(m_conn->Sent()); }
    static std::vector<uint32_t> Parts(const std::vector<Piece>& pieces) {
        std::vector<uint32_t> parts;
        for (const Piece& piece : pieces)
            parts.push_back(piece.part);
        return parts;
    }

    MsgTest::CScope m_scope;
    PropContext* m_previous = nullptr;
    Event::CContext* m_events = nullptr;
    std::unique_ptr<MsgTest::CConn> m_conn;
};

TEST_F(QaBugSubmitterTest, AReportWithoutAScreenshotGoesOutAtOnceInPiecesOf383) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Accept("x"); });
    UseServer(server);
    // 384 characters is one more than a message holds, so the description has to split into 383
    // and 1.
    Submit(Repeat(384, u'd'), {});
    // No frame has been pumped: without a screenshot the submission finishes inside Start.
    EXPECT_EQ(CBugSubmitter::GetLiveCount(), 0u);
    const std::vector<Piece> pieces = Report();
    // Part 3 is empty and part 4 has no identifier: neither sends a message.
    ASSERT_GE(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].part, 0u);
    EXPECT_EQ(pieces[0].text, u"[Bug] Falls");
    EXPECT_EQ(pieces[1].text, Repeat(383, u'd'));
    EXPECT_EQ(pieces[2].text, u"d");
    EXPECT_EQ(pieces[1].part, 1u);
    EXPECT_EQ(pieces[2].part, 1u);
    EXPECT_EQ(pieces[3].part, 2u);
    std::u16string worldState;
    // Index 0 is the subject, 1 and 2 the split description and 3 the reproduction steps, so the
    // world state begins at 4.
    for (size_t i = 4; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].part, 5u);
        EXPECT_LE(pieces[i].text.size(), 383u);
        EXPECT_EQ(pieces[i].last, i + 1 == pieces.size() ? 1u : 0u);
        worldState += pieces[i].text;
    }
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pieces[i].last, 0u);
    EXPECT_NE(worldState.find(u"WorldState"), std::u16string::npos);
    // The map id given to WorldStateSetMapId in SetUp.
    EXPECT_NE(worldState.find(u"812"), std::u16string::npos);
    // A usable host was set, so it is the lack of a screenshot that kept the submitter from
    // connecting.
    EXPECT_EQ(server.GetAcceptedCount(), 0u);
}

// A screenshot pointer with no bytes is no screenshot: the report goes out
// at once, its four texts in order before the world state.
TEST_F(QaBugSubmitterTest, AnEmptyScreenshotMakesNoConnectionAndTheTextsGoInOrder) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Accept("x"); });
    UseServer(server);
    const uint8_t byte = 1;
    // The pointer is valid but the size is 0. The constructor wants both, so no pieces are made,
    // not even the announce.
    CBugSubmitter::Start(u"[Bug] Falls", u"Down", u"Jump", u"Stand", &byte, 0, BUG_SUBMIT_TIMEOUT_MS);
    EXPECT_EQ(CBugSubmitter::GetLiveCount(), 0u);
    const std::vector<uint32_t> parts = Parts(Report());
    ASSERT_GE(parts.size(), 5u);
    // Part 4 is skipped because there is no identifier. Just the first five are compared, as the
    // world state may take more than one message.
    EXPECT_EQ(std::vector<uint32_t>(parts.begin(), parts.begin() + 5), (std::vector<uint32_t>{0, 1, 2, 3, 5}));
    EXPECT_EQ(server.GetAcceptedCount(), 0u);
}

// A screenshot of exactly one piece is the announce request and one more.
TEST_F(QaBugSubmitterTest, AScreenshotOfOneWholePieceIsTheAnnounceAndOneRequest) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Accept("one"); });
    UseServer(server);
    // The piece loop ends when the offset reaches the size, so exactly 32768 bytes leave no empty
    // piece at the end.
    Submit(u"Falls", std::vector<uint8_t>(SCREENSHOT_CHUNK_BYTES, 3));
    ASSERT_TRUE(PumpUntilSent());
    const std::vector<Peers::HttpServerRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].body, std::string(SCREENSHOT_CHUNK_BYTES, '\3'));
}

TEST_F(QaBugSubmitterTest, OnlyTheFinalPieceOfALongWorldStateIsTheLast) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest&) { return Accept("x"); });
    UseServer(server);
    // Four map texts of 127 characters make a world state of several pieces.
    const std::u16string text = Repeat(127, u'm');
    WorldStateSetMapName(text.c_str());
    WorldStateSetMapNamespace(text.c_str());
    WorldStateSetMapSector(text.c_str());
    WorldStateSetMapType(text.c_str());
    // The four names alone come to 508 characters, more than the 383 that fit in one message.
    Submit(u"d", {});
    // The world state is set through free functions and not through the fixture, so the long names
    // are cleared for the tests that follow.
    for (auto* set : {WorldStateSetMapName, WorldStateSetMapNamespace, WorldStateSetMapSector, WorldStateSetMapType})
        set(u"");
    const std::vector<Piece> pieces = Report();
    ASSERT_FALSE(pieces.empty());
    size_t worldPieces = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The comparison adds 1 for a world state piece and 0 for any other.
        worldPieces += pieces[i].part == 5u;
        EXPECT_EQ(pieces[i].last, i + 1 == pieces.size() ? 1u : 0u) << "piece " << i;
    }
    EXPECT_GE(worldPieces, 2u);
    EXPECT_EQ(pieces.back().part, 5u);
}

TEST_F(QaBugSubmitterTest, TextsOf383And384CharactersAreOneAndTwoMessages) {
    // The lengths sit on both sides of one and two full messages, where an error of one in the
    // split would show.
    for (const size_t length : {383u, 384u, 766u, 767u}) {
        Submit(Repeat(length, u'x'), {});
        size_t messages = 0, chars = 0;
        for (const Piece& piece : Report())
            if (piece.part == 1) {
                ++messages;
                chars += piece.text.size();
            }
        // Division rounded up: 383 gives 1, 384 and 766 give 2, and 767 gives 3.
        EXPECT_EQ(messages, (length + 382) / 383) << length;
        EXPECT_EQ(chars, length);
    }
}

TEST_F(QaBugSubmitterTest, AScreenshotGoesUpInPiecesAndItsIdentifierWithTheReport) {
    // Each of the three requests gets a different identifier, so the test can tell which answer
    // fed which later request. The announce is known by its empty body, the full piece by its
    // size, and the rest is the one-byte tail.
    Peers::CHttpServer server([](const Peers::HttpServerRequest& request) {
        static const char* const ids[] = {"first-1", "second_2", "Third3"};
        const size_t index = request.head.find("/0/ ") != std::string::npos && request.body.empty() ? 0
                             : request.body.size() == SCREENSHOT_CHUNK_BYTES                      ? 1
                                                                                                   : 2;
        return Accept(ids[index]);
    });
    UseServer(server);
    // One byte more than a piece, which makes three requests: the announce, 32768 bytes, and 1
    // byte.
    std::vector<uint8_t> screenshot(SCREENSHOT_CHUNK_BYTES + 1);
    for (size_t i = 0; i < screenshot.size(); ++i)
        screenshot[i] = static_cast<uint8_t>(i * 7);
    Submit(u"Falls through the floor", screenshot);
    ASSERT_TRUE(PumpUntilSent());

    const std::vector<Peers::HttpServerRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string host = "127.0.0.1:" + std::to_string(server.GetPort());
    // No identifier is known yet, so its place in the path is empty and two slashes meet.
    EXPECT_EQ(requests[0].head, "POST /screenshot/post//0/ HTTP/1.1\r\nHost: " + host +
                                    "\r\nContent-Type: application/octet-stream\r\nContent-Length: 0\r\n\r\n");
    // The path carries the identifier from the announce's answer; the third request below carries
    // the one from the second answer, together with its offset 32768.
    EXPECT_EQ(requests[1].head.substr(0, requests[1].head.find("\r\n")), "POST /screenshot/post/first-1/0/ HTTP/1.1");
    EXPECT_NE(requests[1].head.find("Content-Length: 32768\r\n"), std::string::npos);
    EXPECT_EQ(requests[1].body, std::string(screenshot.begin(), screenshot.end() - 1));
    EXPECT_EQ(requests[2].head.substr(0, requests[2].head.find("\r\n")),
              "POST /screenshot/post/second_2/32768/ HTTP/1.1");
    EXPECT_EQ(requests[2].body, std::string(1, static_cast<char>(screenshot.back())));
    // The pieces share one socket, so the server must see the same connection number for all of
    // them.
    for (const auto& request : requests)
        EXPECT_EQ(request.connection, 0u);

    const std::vector<Piece> pieces = Report();
    ASSERT_FALSE(pieces.empty());
    bool identifier = false;
    for (const Piece& piece : pieces)
        if (piece.part == 4) {
            // The report names the identifier from the last answer, not one of the two before it.
            EXPECT_EQ(piece.text, u"Third3");
            identifier = true;
        }
    EXPECT_TRUE(identifier);
    EXPECT_EQ(pieces.back().part, 5u);
    EXPECT_EQ(pieces.back().last, 1u);
}

TEST_F(QaBugSubmitterTest, AnUploadThatFailsSendsTheReportWithoutAnIdentifier) {
    // The first five answers end their head and are refused for the status or the identifier. The
    // last never ends its head, and is given up once more than 1024 bytes have gathered.
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
        {"no identifier", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
        {"empty identifier", "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: \r\n\r\n"},
        {"a path in the identifier", "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: ../../admin\r\n\r\n"},
        {"a space in the identifier", "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: a HTTP/1.0\r\n\r\n"},
        {"an endless head", "HTTP/1.1 200 OK\r\nX: " + std::string(4000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Peers::CHttpServer server([&](const Peers::HttpServerRequest&) { return Peers::HttpServerReply{c.reply}; });
        UseServer(server);
        TestSupport::CLogLines log;
        // Ten bytes would take two requests, the announce and one piece.
        Submit(u"Falls", std::vector<uint8_t>(10, 1));
        ASSERT_TRUE(PumpUntilSent());
        // The bad answer to the announce ends the upload, so the piece itself is never sent.
        EXPECT_EQ(server.GetRequests().size(), 1u);
        const std::vector<Piece> pieces = Report();
        // The report still goes out from its first part, just without part 4.
        EXPECT_EQ(Parts(pieces).front(), 0u);
        for (const Piece& piece : pieces)
            EXPECT_NE(piece.part, 4u);
        EXPECT_EQ(pieces.back().last, 1u);
        EXPECT_TRUE(log.Has("Qa:", LOG_ERROR));
    }
}

TEST_F(QaBugSubmitterTest, AnIdentifierFromALaterPieceIsNotSentWhenTheUploadStopsEarly) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest& request) {
        // The announce is accepted, so the submitter does hold an identifier when the next answer
        // is refused.
        if (request.body.empty())
            return Accept("announced");
        return Peers::HttpServerReply{"HTTP/1.1 500 Internal Server Error\r\n\r\n"};
    });
    UseServer(server);
    Submit(u"Falls", std::vector<uint8_t>(3, 1));
    ASSERT_TRUE(PumpUntilSent());
    EXPECT_EQ(server.GetRequests().size(), 2u);

    for (const Piece& piece : Report())
        EXPECT_NE(piece.part, 4u);
}

TEST_F(QaBugSubmitterTest, ARefusedConnectionOrASilentServerStillSendsTheReport) {
    {
        // Nothing listens on the port once the server is gone.
        uint16_t port;
        {
            Peers::CHttpServer gone([](const Peers::HttpServerRequest&) { return Accept("x"); });
            port = gone.GetPort();
        }
        ASSERT_TRUE(BugSubmitterSetUploadHost(Wide("127.0.0.1:" + std::to_string(port)).c_str()));
        Submit(u"Refused", std::vector<uint8_t>(5, 2));
        // The pump gives up after 10 s and the upload timer runs for 60 s, so this passes through
        // the failed connect and not through the timeout.
        ASSERT_TRUE(PumpUntilSent());
        EXPECT_EQ(Report().back().last, 1u);
    }
    {
        // An empty reply sends nothing back, so the submitter is left waiting for an answer.
        Peers::CHttpServer silent([](const Peers::HttpServerRequest&) { return Peers::HttpServerReply{}; });
        UseServer(silent);
        TestSupport::CLogLines log;
        // The 200 ms limit is what ends this upload.
        Submit(u"Silent", std::vector<uint8_t>(5, 2), 200);
        ASSERT_TRUE(PumpUntilSent());
        EXPECT_TRUE(log.Has("did not end in time", LOG_ERROR));
        const std::vector<Piece> pieces = Report();
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces[1].text, u"Silent");
        // Finishing detaches the link, which closes its socket; the server should see that
        // connection go.
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return silent.GetOpenCount() == 0; }));
    }
}

TEST_F(QaBugSubmitterTest, AnAnswerInTwoReadsIsTakenOnceItsHeadHasEnded) {
    Peers::CHttpServer server([](const Peers::HttpServerRequest& request) {
        // The announce is answered below, by hand.
        return request.body.empty() ? Peers::HttpServerReply{} : Accept("whole");
    });
    UseServer(server);
    const uint32_t id = Submit(u"Split", std::vector<uint8_t>(4, 3));
    auto pump = [&] { EventContextFrame(TimeGetMs(), m_events); };
    // Waits until the announce has arrived, so the link holds a connected socket when the fed
    // answer makes it send the next piece.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        pump();
        return server.GetRequests().size() == 1;
    }));
    const std::string answer = "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: split-9\r\n\r\n";
    // Leaves off the last three bytes, so the first part holds the whole identifier but just one
    // character of the closing "\r\n\r\n". The head must still count as unfinished.
    const size_t half = answer.size() - 3;
    ASSERT_NE(CBugSubmitter::Get(id), nullptr);
    CBugSubmitter::Get(id)->OnData(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<uint32_t>(half));
    // Looked up again instead of keeping the pointer, since OnData may delete the submitter. Being
    // found shows that the half answer neither failed nor finished it.
    ASSERT_NE(CBugSubmitter::Get(id), nullptr);
    CBugSubmitter::Get(id)->OnData(reinterpret_cast<const uint8_t*>(answer.data()) + half,
                                   static_cast<uint32_t>(answer.size() - half));
    // The completed answer sent the four-byte piece to the real server, whose "whole" then ends
    // the upload.
    ASSERT_TRUE(PumpUntilSent());
    const std::vector<Peers::HttpServerRequest> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].head.substr(0, requests[1].head.find("\r\n")), "POST /screenshot/post/split-9/0/ HTTP/1.1");
    EXPECT_EQ(requests[1].body, std::string(4, '\3'));
    bool identifier = false;
    for (const Piece& piece : Report())
        identifier = identifier || (piece.part == 4 && piece.text == u"whole");
    EXPECT_TRUE(identifier);
}

TEST_F(QaBugSubmitterTest, AnUploadStillGoingWhenItsContextEndsIsGivenUpCleanly) {
    Peers::CHttpServer silent([](const Peers::HttpServerRequest&) { return Peers::HttpServerReply{}; });
    UseServer(silent);
    Submit(u"Late", std::vector<uint8_t>(5, 2));
    // The upload must be waiting for its answer when the context goes, so the test first sees the
    // request arrive.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        EventContextFrame(TimeGetMs(), m_events);
        return silent.GetRequests().size() == 1;
    }));
    TestSupport::CLogLines log;
    // Destroying the context has to give up the running submission without sending its report,
    // unlike a timeout or refusal.
    QualityAssuranceClientContextDestroy(QualityAssuranceClientContextCreate());
    EXPECT_EQ(CBugSubmitter::GetLiveCount(), 0u);
    EXPECT_TRUE(log.Has("is not sent", LOG_ERROR));
    // Frames go on after the submitter is gone, so events that arrive late must find no one under
    // its id.
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        EventContextFrame(TimeGetMs(), m_events);
        return silent.GetOpenCount() == 0;
    }));
    // Not even the texts of the abandoned report may have gone out.
    EXPECT_TRUE(m_conn->Sent().empty());
}

TEST_F(QaBugSubmitterTest, WithoutAnUploadHostTheReportGoesOutWithoutItsScreenshot) {
    BugSubmitterSetUploadHost(nullptr);
    Submit(u"No host", std::vector<uint8_t>(5, 2));
    // StartUpload fails at the missing host, so the submission ends inside Start without a frame.
    EXPECT_EQ(CBugSubmitter::GetLiveCount(), 0u);
    const std::vector<Piece> pieces = Report();
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].text, u"No host");
    // A space, a line break and a slash fail the character check; the empty text fails before it.
    for (const wchar* bad : {u"host name", u"a\r\nb", u"h/p", u""})
        EXPECT_FALSE(BugSubmitterSetUploadHost(bad));
    EXPECT_TRUE(BugSubmitterSetUploadHost(u"uploads.example.net"));
    // Brackets and colons are allowed so that an IPv6 address with a port can be given.
    EXPECT_TRUE(BugSubmitterSetUploadHost(u"[::1]:8080"));
}

TEST_F(QaBugSubmitterTest, WithoutAGameConnectionNothingIsSentAndTheSubmitterEnds) {
    GcApiSetGameConnSource(nullptr);
    TestSupport::CLogLines log;
    // The submission finishes at once, but SendReport finds no connection, logs that and returns.
    Submit(u"Offline", {});
    EXPECT_EQ(CBugSubmitter::GetLiveCount(), 0u);
    EXPECT_TRUE(log.Has("no game connection", LOG_ERROR));
    GcApiSetGameConnSource(ConnSource);
    EXPECT_TRUE(m_conn->Sent().empty());
}

TEST(QaUploadAnswer, IsReadOnceItsHeadHasEndedAndOnlyWithAPlainIdentifier) {
    // The refused cases cover the header after the head's end, a space before the status line,
    // "OKAY" for "OK", a longer header name that ends in the right one, and a percent sign.
    const struct {
        const char* answer;
        EUploadAnswer result;
        const char* identifier;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: ab-9_Z\r\n", EUploadAnswer::INCOMPLETE, ""},
        {"HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: ab-9_Z\r\n\r\n", EUploadAnswer::ACCEPTED, "ab-9_Z"},
        {"HTTP/1.1 200 OK\r\nA: b\r\nVLM-Screenshot-Identifier: q\r\nC: d\r\n\r\nbody", EUploadAnswer::ACCEPTED, "q"},
        {"HTTP/1.1 200 OK\r\n\r\nVLM-Screenshot-Identifier: late\r\n\r\n", EUploadAnswer::REFUSED, ""},
        {" HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: q\r\n\r\n", EUploadAnswer::REFUSED, ""},
        {"HTTP/1.1 200 OKAY\r\nVLM-Screenshot-Identifier: q\r\n\r\n", EUploadAnswer::REFUSED, ""},
        {"HTTP/1.1 200 OK\r\nX-VLM-Screenshot-Identifier: q\r\n\r\n", EUploadAnswer::REFUSED, ""},
        {"HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: a%2F\r\n\r\n", EUploadAnswer::REFUSED, ""},
    };
    for (const auto& c : cases) {
        std::string identifier;
        EXPECT_EQ(UploadAnswerParse(reinterpret_cast<const uint8_t*>(c.answer), static_cast<uint32_t>(strlen(c.answer)),
                                    &identifier),
                  c.result)
            << c.answer;
        // Anything but ACCEPTED must leave the caller's string as it was, here empty.
        EXPECT_EQ(identifier, c.identifier) << c.answer;
    }
    const std::string longest = std::string(SCREENSHOT_IDENTIFIER_MAX, 'a');
    // 128 characters is the longest identifier accepted; one of 129 is refused.
    for (const std::string& id : {longest, longest + "a"}) {
        const std::string answer = "HTTP/1.1 200 OK\r\nVLM-Screenshot-Identifier: " + id + "\r\n\r\n";
        std::string identifier;
        EXPECT_EQ(UploadAnswerParse(reinterpret_cast<const uint8_t*>(answer.data()),
                                    static_cast<uint32_t>(answer.size()), &identifier),
                  id == longest ? EUploadAnswer::ACCEPTED : EUploadAnswer::REFUSED);
    }
}

}  // namespace
