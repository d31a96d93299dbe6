/*
 * Runs real loopback connections through the plain procedure interface and checks ids, events,
 * routing, cancelling and destruction. SideProc is the procedure for both ends: it runs on I/O
 * threads, notes each event in a CSide under s_signal's mutex and wakes the test, which waits for
 * a state of its sides and then reads them under that mutex. An outgoing connection finds its side
 * through the user value, an accepted one through its route's value or s_acceptSide. The sides
 * live on the test's stack, so a test has to wait for the last event of its connections before it
 * returns.
 */
#include "Services/IoSocket/IoSocket.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Linux/SocketInternal.h"
#include "Services/TovekSocket/TovekSocket.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/RefusedPort.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TestSupport::CWaitSignal s_signal;

// What one side of a connection saw through its procedure.
struct CSide {
    // Set by the connected or accepted event and null again once the record is destroyed, so a
    // test may use it only in between.
    IoSocket* handle = nullptr;
    std::vector<IoSocketConnectionId> failedIds;
    std::vector<void*> failedUserValues;
    IoSocketConnectInfo connect = {};
    IoSocketAcceptInfo accept = {};
    std::string acceptData;
    // Each read exactly as it was offered, whereas received gathers only the consumed part. Bytes
    // that come again thus show twice here and once there.
    std::vector<std::string> offers;
    std::string received;
    int connects = 0;
    int accepts = 0;
    int disconnects = 0;
    // Turns false if a disconnect arrives with another handle than the one the side was given.
    bool userWordKept = true;
    // How many bytes of the first read to consume (all by default).
    uint32_t firstReadConsume = 0xFFFFFFFFu;
    uint32_t acceptConsume = 0;
    int acceptResult = 1;
    bool destroyOnDisconnect = true;
};

// The side a procedure reports to: the user value for outgoing
// connections, this for accepted ones.
CSide* s_acceptSide;

// The mutex is held for the whole event, including the destroy on disconnect. A test must
// therefore not wait for an event while it holds the mutex.
int32_t SideProc(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    // Null until the connected or accepted event has stored the side, which is why those events
    // and the failed one take it from their info instead.
    CSide* side = static_cast<CSide*>(*userWord);
    int32_t result = 1;
    switch (event) {
        case IO_SOCKET_EVENT_CONNECT_FAILED:
            side = static_cast<CSide*>(info->connect.userValue);
            EXPECT_EQ(socket, nullptr);
            side->failedIds.push_back(info->connect.connectionId);
            side->failedUserValues.push_back(info->connect.userValue);
            break;
        case IO_SOCKET_EVENT_CONNECTED:
            side = static_cast<CSide*>(info->connect.userValue);
            EXPECT_EQ(*userWord, nullptr);
            *userWord = side;
            side->handle = socket;
            side->connect = info->connect;
            ++side->connects;
            break;
        case IO_SOCKET_EVENT_ACCEPTED:
            // A route passes its own user value; a port listener has none to pass, so its
            // connections fall back to s_acceptSide.
            side = info->accept.userValue ? static_cast<CSide*>(info->accept.userValue) : s_acceptSide;
            EXPECT_EQ(*userWord, nullptr);
            *userWord = side;
            side->handle = socket;
            side->accept = info->accept;
            side->acceptData.assign(reinterpret_cast<const char*>(info->accept.data), info->accept.bytes);
            info->accept.consumed = side->acceptConsume;
            ++side->accepts;
            result = side->acceptResult;
            break;
        case IO_SOCKET_EVENT_READ: {
            if (!side)
                break;
            const std::string offered(reinterpret_cast<const char*>(info->read.data), info->read.bytes);
            // The limit applies to the first read only, while offers is still empty, so the offer
            // is recorded after this choice. With a limit of 2 and 6 bytes offered, 2 are taken
            // and 4 are left to come again.
            const uint32_t take = side->offers.empty() && side->firstReadConsume < info->read.bytes
                                      ? side->firstReadConsume
                                      : info->read.bytes;
            side->offers.push_back(offered);
            side->received += offered.substr(0, take);
            info->read.consumed = take;
            break;
        }
        case IO_SOCKET_EVENT_DISCONNECTED:
            // This event has no info, so the user word is the only way back to the side.
            EXPECT_EQ(info, nullptr);
            if (!side)
                break;
            side->userWordKept = side->userWordKept && side->handle == socket;
            ++side->disconnects;
            if (side->destroyOnDisconnect) {
                // Allowed inside the event, as the record has stopped counting as connected by
                // then. The side's handle is cleared with it because it would dangle.
                IoSocketDestroy(socket);
                side->handle = nullptr;
            }
            break;
    }
    s_signal.cond.notify_all();
    return result;
}

// The run's log lines.
std::optional<TestSupport::CLogLines> s_log;

class IoSocketEnvironment : public testing::Environment {
public:
    void SetUp() override { s_log.emplace(); }
    void TearDown() override {
        // The platform goes down while the log capture still exists, so that lines logged during
        // the shutdown still have a receiver.
        PlatformShutdown();
        s_log.reset();
    }
};
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new IoSocketEnvironment);

TEST(IoSocketTest, ConnectionIdsAreNeverZeroAcrossTheWrap) {
    const NetAddress remote = TestSupport::Loopback(TestSupport::RefusedPort());
    CSide side;
    // The three connects count up to 0xFFFFFFFF, then over 0, which is skipped, to 1, and then to
    // 2.
    IoSocketSetConnectionIdForTest(0xFFFFFFFEu);
    std::vector<IoSocketConnectionId> ids;
    for (int i = 0; i < 3; ++i) {
        IoSocketConnectionId id = 0;
        IoSocketConnect(&id, &remote, SideProc, &side, nullptr, 0, nullptr, 0, 0, 0, 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<IoSocketConnectionId>{0xFFFFFFFFu, 1, 2}));
    // Waiting for all three failures also keeps side alive until the last event that points to it.
    ASSERT_TRUE(s_signal.Until([&] { return side.failedIds.size() == 3; }));
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    std::vector<IoSocketConnectionId> failed = side.failedIds;
    // The failures may arrive in any order, so the ids are compared sorted; as unsigned values,
    // 0xFFFFFFFF comes last.
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<IoSocketConnectionId>{1, 2, 0xFFFFFFFFu}));
    for (void* userValue : side.failedUserValues)
        EXPECT_EQ(userValue, &side);
    EXPECT_EQ(side.connects, 0);
}

TEST(IoSocketTest, EventsOfAConnection) {
    CSide server;
    // Makes the server leave part of its first read, so that the rest must be offered again.
    server.firstReadConsume = 2;
    s_acceptSide = &server;
    const NetAddress bind = TestSupport::Loopback(0);
    Io::CPortListenerNotify* listener = IoSocketListen(0, SideProc, 0, 0, &bind);
    ASSERT_NE(listener, nullptr);
    const uint16_t port = static_cast<uint16_t>(IoSocketListenGetPort(listener));
    ASSERT_NE(port, 0);

    CSide client;
    const NetAddress remote = TestSupport::Loopback(port);
    IoSocketConnectionId id = 0;
    // Six bytes: the value 5 and "hello". The client's connection type is taken from that first
    // byte, while the listener, having a procedure, treats all six as plain data and reports type
    // 0.
    IoSocketConnect(&id, &remote, SideProc, &client, "\x05hello", 6, nullptr, 0, 0, 0, 0);
    // The accept and the first read are separate events, so the wait names both.
    ASSERT_TRUE(s_signal.Until([&] { return client.connects == 1 && server.accepts == 1 && !server.offers.empty(); }));
    {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(client.connect.connectionId, id);
        EXPECT_EQ(client.connect.userValue, &client);
        EXPECT_EQ(client.connect.connType, 5u);
        EXPECT_EQ(ntohs(client.connect.remoteAddress.port), port);
        // A listener with a procedure reads no header: the bytes are its own.
        EXPECT_EQ(server.accept.connectionId, 0u);
        EXPECT_EQ(server.accept.userValue, nullptr);
        EXPECT_EQ(server.accept.connType, 0u);
        EXPECT_EQ(server.accept.listenerValue, port);
        EXPECT_EQ(server.accept.bytes, 0u);
        EXPECT_EQ(server.offers[0], "\x05hello");
    }

    // What the first read left comes again first.
    IoSocketSetDelay(client.handle, 0);
    EXPECT_EQ(IoSocketWrite(client.handle, " world", 6), 1);
    // The server took 5 and "h" from the first read; the remaining "ello" and the new " world"
    // complete the text without a gap or a repeat.
    ASSERT_TRUE(s_signal.Until([&] { return server.received == "\x05h" "ello world"; }));
    {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        ASSERT_GE(server.offers.size(), 2u);
        // Only the first four bytes are certain: " world" may be part of this offer or come in a
        // later one, depending on timing.
        EXPECT_EQ(server.offers[1].substr(0, 4), "ello");
    }
    EXPECT_EQ(IoSocketWrite(server.handle, "ok", 2), 1);
    ASSERT_TRUE(s_signal.Until([&] { return client.received == "ok"; }));

    IoSocketDisconnect(client.handle);
    // One side's disconnect ends the connection for both, and each end gets its own event.
    ASSERT_TRUE(s_signal.Until([&] { return client.disconnects == 1 && server.disconnects == 1; }));
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    EXPECT_TRUE(client.userWordKept);
    EXPECT_TRUE(server.userWordKept);
    IoSocketListenStop(listener);
    // server is about to go out of scope, and a later accept must not find it.
    s_acceptSide = nullptr;
}

TEST(IoSocketTest, ConnectionHeaderPicksTheAcceptRoute) {
    CSide routed;
    routed.acceptConsume = 2;
    Io::CTovekListenerNotify routes;
    routes.AddRoute(71, 0, 0, SideProc, &routed);
    // The registration names the object that gets connections of this type; routes then looks for
    // a fitting route of its own.
    TovekListenerRegister(71, &routes, 0, 0);
    TovekListenerRegister(52, &routes, 0, 0);  // no route for this one
    const NetAddress bind = TestSupport::Loopback(0);
    // Without a procedure the listener makes no records itself, so the first bytes of each
    // connection decide where it goes.
    Io::CPortListenerNotify* listener = IoSocketListen(0, nullptr, 0, 0, &bind);
    ASSERT_NE(listener, nullptr);
    const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(IoSocketListenGetPort(listener)));

    CSide client, unrouted;
    // The first byte, "G", is 71 and names the route. The accepted event gets the other five
    // bytes, "ET /x", and uses two, so the first read starts at " /x".
    IoSocketConnect(nullptr, &remote, SideProc, &client, "GET /x", 6, nullptr, 0, 0, 0, 0);
    // "4" is 52, a type that is registered but has no route: the connection is refused, and its
    // client sees a connect followed by a disconnect.
    IoSocketConnect(nullptr, &remote, SideProc, &unrouted, "4xyz", 4, nullptr, 0, 0, 0, 0);
    // The client's own connect event may come after the server side's.
    ASSERT_TRUE(s_signal.Until([&] {
        return routed.accepts == 1 && !routed.offers.empty() && unrouted.disconnects == 1 && client.connects == 1;
    }));
    {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(routed.accept.userValue, &routed);
        EXPECT_EQ(routed.accept.connType, 71u);
        EXPECT_EQ(routed.acceptData, "ET /x");
        EXPECT_EQ(routed.offers[0], " /x");
        EXPECT_EQ(client.connect.connType, 71u);
        EXPECT_EQ(unrouted.connect.connType, 52u);
    }
    EXPECT_TRUE(s_log->Has("0:Socket OnSocketAccept can't find connType 52 buildId 0 programId 0"));

    IoSocketDisconnect(client.handle);
    ASSERT_TRUE(s_signal.Until([&] { return client.disconnects == 1 && routed.disconnects == 1; }));
    IoSocketListenStop(listener);
    // Both registrations hold the address of routes, so they must go before it leaves scope.
    TovekListenerUnregister(71, &routes, 0, 0);
    TovekListenerUnregister(52, &routes, 0, 0);
}

// Behaves like SideProc but has an address of its own, and cancelling matches on that address.
int32_t OtherProc(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    return SideProc(socket, event, info, userWord);
}

TEST(IoSocketTest, CancelEndsOnlyTheMatchingPendingConnects) {
    // Compared again at the end, to show that the cancelled connects left no socket objects
    // behind.
    const uint32_t socketsBefore = PerfGet(PERF_SOCKET_OBJECTS);
    CSide server;
    s_acceptSide = &server;
    const NetAddress bind = TestSupport::Loopback(0);
    Io::CPortListenerNotify* listener = IoSocketListen(0, SideProc, 0, 0, &bind);
    ASSERT_NE(listener, nullptr);
    const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(IoSocketListenGetPort(listener)));

    CSide first, second, other;
    IoSocketConnectionId firstId = 0, secondId = 0;
    {
        // Holding the socket layer's lock keeps the connects pending,
        // however fast loopback answers.
        CCritSectLock lock(&SocketLayer().lock);
        IoSocketConnect(&firstId, &remote, SideProc, &first, nullptr, 0, nullptr, 0, 0, 0, 0);
        IoSocketConnect(&secondId, &remote, SideProc, &second, nullptr, 0, nullptr, 0, 0, 0, 0);
        IoSocketConnect(nullptr, &remote, OtherProc, &other, nullptr, 0, nullptr, 0, 0, 0, 0);
        IoSocketCancelConnect(OtherProc, secondId);  // another procedure's id: nothing
        IoSocketCancelConnect(SideProc, secondId);
    }
    // Waited for outside the block above, because the held connects cannot finish while this
    // thread has the layer's lock.
    ASSERT_TRUE(s_signal.Until([&] { return second.failedIds.size() == 1 && first.connects == 1; }));
    {
        CCritSectLock lock(&SocketLayer().lock);
        // first is connected and second has failed, so SideProc has nothing pending. other may
        // still be, but it belongs to OtherProc and must connect all the same.
        IoSocketCancelConnect(SideProc, 0);  // none pending any more
    }
    ASSERT_TRUE(s_signal.Until([&] { return other.connects == 1; }));
    {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(second.failedIds[0], secondId);
        EXPECT_EQ(second.connects, 0);
        EXPECT_TRUE(first.failedIds.empty());
        EXPECT_TRUE(other.failedIds.empty());
    }

    // Id 0 cancels every pending connect of the procedure.
    CSide third, fourth;
    {
        CCritSectLock lock(&SocketLayer().lock);
        IoSocketConnect(nullptr, &remote, SideProc, &third, nullptr, 0, nullptr, 0, 0, 0, 0);
        IoSocketConnect(nullptr, &remote, SideProc, &fourth, nullptr, 0, nullptr, 0, 0, 0, 0);
        // Both connects are still held back by the lock, so the one call has to end both.
        IoSocketCancelConnect(SideProc, 0);
    }
    ASSERT_TRUE(s_signal.Until([&] { return third.failedIds.size() == 1 && fourth.failedIds.size() == 1; }));

    IoSocketDisconnect(first.handle);
    IoSocketDisconnect(other.handle);
    // A cancelled connect may still have reached the listener before it was
    // ended; each accepted record is destroyed at its disconnect.
    ASSERT_TRUE(s_signal.Until([&] {
        // At least two accepts, for first and other; a cancelled connect may add more. Whatever
        // the number, every accept needs its disconnect, and the socket count must be back to
        // where it began or lower.
        return first.disconnects == 1 && other.disconnects == 1 && server.accepts >= 2 &&
               server.disconnects == server.accepts && PerfGet(PERF_SOCKET_OBJECTS) <= socketsBefore;
    })) << first.disconnects << " " << other.disconnects << " " << server.accepts << " " << server.disconnects << " "
        << PerfGet(PERF_SOCKET_OBJECTS) << " " << socketsBefore;
    IoSocketListenStop(listener);
    s_acceptSide = nullptr;
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    EXPECT_EQ(third.connects + fourth.connects, 0);
}

TEST(IoSocketTest, RefusedAcceptIsFollowedByTheDisconnect) {
    CSide server;
    // The procedure's 0 refuses the connection. The record still gets a disconnected event, which
    // is where SideProc destroys it.
    server.acceptResult = 0;
    s_acceptSide = &server;
    const NetAddress bind = TestSupport::Loopback(0);
    Io::CPortListenerNotify* listener = IoSocketListen(0, SideProc, 0, 0, &bind);
    ASSERT_NE(listener, nullptr);
    const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(IoSocketListenGetPort(listener)));
    CSide client;
    IoSocketConnect(nullptr, &remote, SideProc, &client, "x", 1, nullptr, 0, 0, 0, 0);
    // The client's end: a reset, or a failed connect when the reset came
    // before its first bytes were out.
    ASSERT_TRUE(s_signal.Until([&] {
        // The client must end exactly once, either by a disconnect or by a failed connect, so the
        // sum of the two is compared with 1.
        return server.disconnects == 1 && client.disconnects + static_cast<int>(client.failedIds.size()) == 1;
    })) << server.disconnects << " " << client.connects << " " << client.disconnects << " " << client.failedIds.size();
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    EXPECT_EQ(server.accepts, 1);
    // A refused connection never gets as far as a read event, even though the client sent a byte.
    EXPECT_TRUE(server.offers.empty());
    IoSocketListenStop(listener);
    s_acceptSide = nullptr;
}

TEST(IoSocketDeathTest, DestroyBeforeTheDisconnect) {
    // The whole setup stands inside the macro, so the listener and the connection belong to the
    // process that is meant to die. The client is connected and has had no disconnect, so the
    // destroy stops at its assertion, whose text is matched here.
    EXPECT_DEATH(
        {
            CSide server;
            s_acceptSide = &server;
            const NetAddress bind = TestSupport::Loopback(0);
            Io::CPortListenerNotify* listener = IoSocketListen(0, SideProc, 0, 0, &bind);
            const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(IoSocketListenGetPort(listener)));
            CSide client;
            IoSocketConnect(nullptr, &remote, SideProc, &client, nullptr, 0, nullptr, 0, 0, 0, 0);
            s_signal.Until([&] { return client.connects == 1; });
            IoSocketDestroy(client.handle);
        },
        "!m_connected");
}

}  // namespace
