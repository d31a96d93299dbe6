/*
 * Runs the game connection against scripted loopback servers and checks what the client posts and
 * sends. Most tests give Join or Run a server script, pump events until the expected one is
 * posted, then compare its payload with the script's values. Finish checks the script's own
 * outcome, so a failure on the server side is reported with its reason. The last test needs no
 * server: it feeds messages straight to the handler and resets the shared state before and after.
 */
#include "Core/Common/PropContext.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Game/Net/GcMsgs.h"
#include "Game/Net/GcTrans.h"
#include "Core/Basics/Str.h"
#include "Services/Msg/MsgSchema.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using GcTest::Bytes16;
using GcTest::CountPosted;
using GcTest::FindPosted;
using Peers::CGcMsgBuilder;
using Peers::CGcServer;
using Peers::GcWireMsg;

// Copies the bytes because a record offset need not be aligned; the caller makes sure that four
// bytes remain at it.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class GcGameTest : public GcTest::CLoopback {};

// Follows one connection from its opening record to its closing report, so the expectations below
// depend on the order in which the script sends its messages.
TEST_F(GcGameTest, JoinOpensTheGameConnectionWithItsRecord) {
    // The builder takes raw message ids: 4 is a round trip, 3 the ping and 5 the game value.
    Join([](CGcServer& s) {
        // Round trips, a ping, then the server's reason and the close.
        if (!s.SendAll({CGcMsgBuilder(4).U32(40).Bytes(), CGcMsgBuilder(4).U32(60).Bytes(),
                        CGcMsgBuilder(4).U32(5001).Bytes(), CGcMsgBuilder(3).Bytes(),
                        CGcMsgBuilder(5).U32(0xABC).Bytes()}))
            return false;
        GcWireMsg rate;
        // Message 2 from the client is its answer to the ping. Waiting for it keeps the closing
        // messages back until the client has handled the round trips sent before the ping. The
        // rate of 40 is the default used when the frame counter gives no time.
        if (!s.ReadUntil(2, &rate) || rate.U32(0) != 40) {
            s.Fail("frame rate");
            return false;
        }
        // The text and code travel in message 2, the status record in message 1; the closing
        // report joins them.
        if (!s.SendAll({CGcMsgBuilder(2).U16(9).Text(u"bye now").Bytes(), CGcMsgBuilder(1).Err(70, 1, 2, 3).Bytes()}))
            return false;
        return true;
    });
    const GcJoinResult join = FindPosted(GC_API_EVENT_GAME_JOIN)->As<GcJoinResult>();
    EXPECT_EQ(0u, join.errInfo.error);
    EXPECT_EQ(11u, join.j1);
    EXPECT_EQ(44u, join.j4);
    // Even if the server's reason has already been read, the connection object remains until its
    // destroyed event.
    EXPECT_NE(nullptr, GcApiGetGameConn());
    // The joined connection sends without coalescing.
    EXPECT_EQ(1, GcTest::ClientNoDelay(m_game.GetPort()));

    // The opening record: kind 5, 72 at 12, J1, 0, J2, J3, ids, J4.
    ASSERT_EQ(84u, m_opening.size());
    EXPECT_EQ(0u, m_opening[0]);
    EXPECT_EQ(5u, m_opening[1]);
    // The header size is a 16-bit value with the low byte first.
    EXPECT_EQ(12u, m_opening[2] | (m_opening[3] << 8));
    EXPECT_EQ(BuildGetId(), U32At(m_opening, 4));
    EXPECT_EQ(ConstGetProgramId(), U32At(m_opening, 8));
    // The length word counts what follows the 12 header bytes: 84 - 12.
    EXPECT_EQ(72u, U32At(m_opening, 12));
    EXPECT_EQ(11u, U32At(m_opening, 16));
    EXPECT_EQ(0u, U32At(m_opening, 20));
    EXPECT_EQ(22u, U32At(m_opening, 24));
    EXPECT_EQ(33u, U32At(m_opening, 28));
    // The portal user id, the last of the three ids; the account and character ids before it are
    // not compared here.
    EXPECT_EQ(std::vector<uint8_t>(Bytes16(0x40)), std::vector<uint8_t>(m_opening.begin() + 64, m_opening.begin() + 80));
    EXPECT_EQ(44u, U32At(m_opening, 80));

    ASSERT_TRUE(Finish(m_game)) << m_game.Failure();
    m_game.Close();
    // This event comes only for a connection that completed its join, so it also shows that the
    // handshake callback marked it as joined.
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_CLOSED) != nullptr; }));
    // 5001 was dropped but still told; 40 and 60 average to 50.
    EXPECT_EQ(3u, CountPosted(GC_API_EVENT_ROUND_TRIP));
    uint32_t latest = 0;
    uint32_t average = 0;
    GcApiGetRoundTrip(&latest, &average);
    // The newest accepted sample is 60; the 5001 sent after it left no trace in the history.
    EXPECT_EQ(60u, latest);
    EXPECT_EQ(50u, average);
    EXPECT_EQ(0xABCu, GcApiGetGameValue());
    // The server's reason, not ErrDisconnected, and its text.
    const GcTest::PostedEvent* closed = FindPosted(GC_API_EVENT_GAME_CLOSED);
    // The size is checked before the bytes are read as a report.
    ASSERT_EQ(sizeof(GcDisconnectReport), closed->data.size());
    const GcDisconnectReport* report = reinterpret_cast<const GcDisconnectReport*>(closed->data.data());
    EXPECT_TRUE(ClientErrEqual(ClientErr(70, 1, 2, 3), report->errInfo));
    EXPECT_EQ(std::u16string(u"bye now"), std::u16string(report->text));
    EXPECT_EQ(9u, report->code);
    // Being destroyed is a separate, later event than being disconnected, so more pumping is
    // needed before the pointer is gone.
    ASSERT_TRUE(m_events.PumpUntil([] { return GcApiGetGameConn() == nullptr; }));
}

// Closing a joined connection says goodbye and is told as canceled; a new
// join waits for the old connection to go.
TEST_F(GcGameTest, DisconnectSaysGoodbyeAndTheNextJoinWaits) {
    Join([](CGcServer& s) {
        GcWireMsg goodbye;
        // Message 1 from the client is the goodbye. The script ends well only if it arrives before
        // the connection closes.
        if (!s.ReadUntil(1, &goodbye)) {
            s.Fail("goodbye");
            return false;
        }
        return true;
    });
    ASSERT_NE(nullptr, GcApiGetGameConn());
    GcGameDisconnect();
    // The old connection is still there: a new join waits to start.
    NetAddress address;
    AddressSetIPv4(0x7F000001, 1, &address);
    GcApiGameJoin(1, 2, address, 3, 4);
    ASSERT_NE(nullptr, GcTransHead());
    // The new state shows that Start returned 0: the old connection still holds its transaction
    // id.
    EXPECT_EQ(static_cast<uint32_t>(Gc::GC_TRANS_STATE_NEW), GcTransHead()->m_state);
    // Without this the waiting join would start as soon as the old connection went, and the final
    // count of zero transactions would not be a matter of the close alone.
    GcApiCancelKind(Gc::GC_TRANS_GAME_JOIN);
    ASSERT_TRUE(Finish(m_game)) << m_game.Failure();
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_CLOSED) != nullptr; }));
    const GcDisconnectReport report = FindPosted(GC_API_EVENT_GAME_CLOSED)->As<GcDisconnectReport>();
    // 3 is the game module number, a constant private to GcGameCmd.cpp, and 397 marks the client's
    // own disconnect.
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_CANCELED, CLIENT_PRODUCT_GC, 3, 397), report.errInfo));
    ASSERT_TRUE(m_events.PumpUntil([] { return GcApiGetGameConn() == nullptr && GcTransCount() == 0; }));
}

// A message the client cannot read ends the connection, and the report
// names that message's id, which the disconnect line logs.
TEST_F(GcGameTest, AnUnreadableMessageIsNamedInTheDisconnectReport) {
    // The first message is one the client handles, so the failure comes from the second id alone,
    // for which no handler is registered.
    Join([](CGcServer& s) { return s.Send(CGcMsgBuilder(4).U32(40)) && s.Send(CGcMsgBuilder(32382).U32(7)); });
    ASSERT_TRUE(Finish(m_game)) << m_game.Failure();
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_CLOSED) != nullptr; }));
    const GcDisconnectReport report = FindPosted(GC_API_EVENT_GAME_CLOSED)->As<GcDisconnectReport>();
    // An unreadable message fills only the report's code and text. The status stays the plain
    // disconnect, 182, because the server gave no reason.
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 3, 182), report.errInfo));
    EXPECT_EQ(32382u, report.code);
    EXPECT_EQ(std::u16string(u"ERR_NO_HANDLER"), std::u16string(report.text));
    ASSERT_TRUE(m_events.PumpUntil([] { return GcApiGetGameConn() == nullptr; }));
}

// A game server that cannot be reached: two retries, then the join ends
// with ErrGameConnectFailed.
TEST_F(GcGameTest, UnreachableGameServer) {
    TestSupport::CLogLines log;
    m_game.Close();
    NetAddress address;
    AddressSetIPv4(0x7F000001, 1, &address);
    // The layer is started again with port 1 in place of the loopback game server's port.
    GcApiDestroy();
    GcApiInit(1);
    GcApiGameJoin(1, 2, address, 3, 4);
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_JOIN) != nullptr; }));
    const GcJoinResult join = FindPosted(GC_API_EVENT_GAME_JOIN)->As<GcJoinResult>();
    // 150 is set by the connect-failed event, which the join then ends with.
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_GAME_CONNECT_FAILED, CLIENT_PRODUCT_GC, 3, 150), join.errInfo));
    const std::vector<std::u16string> retries = log.Texts(LOG_ERROR);
    EXPECT_EQ(2, std::count(retries.begin(), retries.end(), u"Retrying server connection"));
    // The failed connection is gone: the next join tries again.
    GcApiGameJoin(1, 2, address, 3, 4);
    // Reaching a second event proves that the failure released the transaction id; otherwise this
    // join would stay waiting in its new state.
    ASSERT_TRUE(m_events.PumpUntil([] { return CountPosted(GC_API_EVENT_GAME_JOIN) == 2; }));
    const GcJoinResult again = FindPosted(GC_API_EVENT_GAME_JOIN, 1)->As<GcJoinResult>();
    EXPECT_TRUE(ClientErrEqual(ClientErr(CLIENT_ERR_GAME_CONNECT_FAILED, CLIENT_PRODUCT_GC, 3, 150), again.errInfo));
}

// Sends a redirect request with known values and checks which parts of the result come from the
// server and which stay from the request.
TEST_F(GcGameTest, RedirectTakesTheServersAnswer) {
    m_auth.Run([](CGcServer& s) {
        std::vector<uint8_t> opening;
        std::vector<GcWireMsg> seen;
        if (!OpenSession(s, &opening, &seen))
            return false;
        GcWireMsg redirect;
        if (!s.ReadUntil(41, &redirect))
            return false;
        // Value 0 is the transaction id, so the four request values start at 1.
        if (redirect.U32(1) != 7 || redirect.U32(2) != 8 || redirect.U32(3) != 9 || redirect.U32(4) != 10) {
            s.Fail("redirect values");
            return false;
        }
        NetAddress address;
        AddressSetIPv4(0x0A000002, 5555, &address);
        // Reply 9 must repeat the transaction id, or the client would find no transaction to
        // complete. Three values, the 28-byte address and one last value follow.
        return s.Send(CGcMsgBuilder(9).U32(redirect.U32(0)).U32(101).U32(102).U32(103).Block(&address, 28).U32(104));
    });
    GcRedirectParams params = {};
    params.r3 = 9;
    params.r4 = 10;
    StrCopy(params.characterName, u"Hero", GC_CHAR_NAME_CHARS);
    memcpy(params.characterId, Bytes16(0xC0).data(), 16);
    GcApiGameRedirectTo(7, 8, params);
    // Checked before any pumping: the name is stored by the call itself, not by the server's
    // answer.
    EXPECT_EQ(std::u16string(u"Hero"), std::u16string(GcApiGetLastCharacterName()));
    ASSERT_TRUE(m_events.PumpUntil([] { return FindPosted(GC_API_EVENT_GAME_REDIRECT) != nullptr; }));
    ASSERT_TRUE(Finish(m_auth)) << m_auth.Failure();
    const GcRedirectResult result = FindPosted(GC_API_EVENT_GAME_REDIRECT)->As<GcRedirectResult>();
    EXPECT_EQ(0u, result.errInfo.error);
    // The reply replaces the first three values; the fourth is still the 10 from params.r4.
    EXPECT_EQ((std::vector<uint32_t>{101, 102, 103, 10}), std::vector<uint32_t>(result.r, result.r + 4));
    EXPECT_EQ(104u, result.valueW);
    EXPECT_EQ(5555u, AddressGetPort(&result.address));
    // The reply carries no character id, so this is the one given in the request.
    EXPECT_EQ(0, memcmp(result.characterId, Bytes16(0xC0).data(), 16));
}

// A sample of 5000 ms still counts and a longer one does not; the newest ten
// are kept, so the eleventh pushes the oldest out of the average.
TEST(GcRoundTrip, SamplesUpTo5000CountAndTheNewestTenAreAveraged) {
    // The samples are kept in file-level state that outlives a test, so earlier ones have to be
    // cleared.
    GcGameReset();
    auto sample = [](uint32_t ms) {
        const Gc::MsgU32 msg = {Gc::GC_GAME_MSG_ROUND_TRIP, ms};
        EXPECT_EQ(1, GcGameOnMessage(&msg, nullptr));
    };
    // Starting at 1 shows that the call really writes the zeros for an empty history.
    uint32_t latest = 1;
    uint32_t average = 1;
    GcApiGetRoundTrip(&latest, &average);
    EXPECT_EQ(0u, latest);
    EXPECT_EQ(0u, average);
    sample(5000);
    sample(5001);
    GcApiGetRoundTrip(&latest, &average);
    EXPECT_EQ(5000u, latest);
    EXPECT_EQ(5000u, average);
    // Ten samples fill the history and push the 5000 out: 10 + 20 + ... + 100 = 550, and 550 / 10
    // = 55.
    for (uint32_t ms = 10; ms <= 100; ms += 10)
        sample(ms);
    GcApiGetRoundTrip(&latest, &average);
    EXPECT_EQ(100u, latest);
    EXPECT_EQ(55u, average);
    // Leaves an empty history for whatever test runs next.
    GcGameReset();
}

}  // namespace
