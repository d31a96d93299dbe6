/*
 * Exercises the socket layer over real loopback connections, with raw system sockets playing the
 * peer. The layer calls the recorders, which store what they are told under one shared mutex and
 * wake the test thread; the test waits for a recorded state and then checks it. Some tests also
 * look inside the layer, at pending operations, performance counters and log lines, or replace the
 * millisecond clock to make ages and deadlines exact. The fixture counts live socket objects
 * before and after each test, so every reference a test takes must be dropped before the test
 * passes.
 */
#include "Core/Platform/Common/Socket.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/SocketInternal.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Only a condition that never comes true costs this long; a wait ends as soon as its predicate
// holds.
constexpr auto WAIT_LIMIT = 10000ms;

std::string Text(const NetAddress& addr) {
    char text[80];
    AddressToString8(&addr, sizeof(text), text, ADDRESS_FORMAT_WITH_PORT);
    return text;
}

// Takes the port in host order. Port 0 lets bind pick a free one.
NetAddress Loopback4(uint16_t port) {
    NetAddress addr;
    AddressSetIPv4(INADDR_LOOPBACK, port, &addr);
    return addr;
}

// Builds ::1 by hand: fifteen zero bytes and a final 1. The fields are written directly here, so
// the port has to be put into network order first.
NetAddress Loopback6(uint16_t port) {
    NetAddress addr;
    AddressClear(&addr);
    addr.family = ADDRESS_FAMILY_IPV6;
    addr.ipv6[15] = 1;
    addr.port = htons(port);
    return addr;
}

// One lock and condition for everything a test waits on.
std::mutex s_mutex;
std::condition_variable s_cond;

// The predicate runs with s_mutex held, so it may read recorder fields directly but must not call
// anything that takes s_mutex, such as CSocketRecorder::Socket(). It is tested before the first
// wait, so an event recorded earlier is not missed. On timeout the result is the predicate's last
// value.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = WAIT_LIMIT) {
    std::unique_lock<std::mutex> lock(s_mutex);
    return s_cond.wait_for(lock, limit, pred);
}

// The recorders call this while they hold s_mutex, so a change cannot slip in between a waiter's
// check of its predicate and its going to sleep.
void Signal() {
    s_cond.notify_all();
}

// For conditions that the recorders do not signal; polled without s_mutex.
template <typename Pred>
bool PollUntil(Pred pred, std::chrono::milliseconds limit = WAIT_LIMIT) {
    // The predicate is free to take other locks, such as the socket's own, and it is tried at
    // least once whatever the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Records the events of one socket. consume says how many of the offered
// bytes OnRead takes (all by default); LEAVE_COUNT writes no count.
constexpr uint32_t LEAVE_COUNT = 0xFFFFFFFFu;

// Holds one reference to its socket, taken in OnConnect or by CListenRecorder::OnAccept, and gives
// it back in ReleaseSocket. That keeps the object usable after the connection has closed, so tests
// can still call it. Callbacks write the fields from other threads, hence s_mutex around them.
class CSocketRecorder : public ISocketNotify {
public:
    ~CSocketRecorder() override { ReleaseSocket(); }

    // The pointer leads to two addresses: the remote end first, the local end second.
    int OnConnect(ISocket* socket, const NetAddress* remote) override {
        std::lock_guard<std::mutex> lock(s_mutex);
        socket->AddRef();
        m_socket = socket;
        m_remote = Text(remote[0]);
        m_local = Text(remote[1]);
        ++m_connects;
        Signal();
        return m_readOnConnect;
    }
    void OnConnectFailed(const NetAddress* remote) override {
        std::lock_guard<std::mutex> lock(s_mutex);
        m_remote = Text(remote[0]);
        ++m_connectFailures;
        Signal();
    }
    void OnClose(ISocket*) override {
        std::lock_guard<std::mutex> lock(s_mutex);
        ++m_closes;
        Signal();
    }
    // Three separate records come out of one call: the whole offer in m_offers, the consumed part
    // in m_received, and the count handed back through bytesProcessed. Bytes not consumed
    // therefore show up in several offers but only once in m_received.
    int OnRead(ISocket*, uint32_t bytes, const void* data, uint32_t* bytesProcessed) override {
        if (m_beforeRead)
            m_beforeRead(m_readCalls);
        // Raised before m_consume runs, so inside m_consume the number of the current call is
        // m_readCalls - 1.
        ++m_readCalls;
        std::lock_guard<std::mutex> lock(s_mutex);
        const std::string offered(static_cast<const char*>(data), bytes);
        m_offers.push_back(offered);
        const uint32_t consumed = m_consume ? m_consume(offered) : bytes;
        // With LEAVE_COUNT the caller's variable stays untouched, which lets a test see what the
        // layer assumes when a notify reports nothing.
        if (consumed != LEAVE_COUNT) {
            m_received += offered.substr(0, consumed);
            *bytesProcessed = consumed;
        }
        Signal();
        return m_keepReading;
    }

    // For accepted sockets.
    void Adopt(ISocket* socket) {
        socket->AddRef();
        m_socket = socket;
    }
    void ReleaseSocket() {
        // The pointer is taken out under the lock but released after it, so nothing that the last
        // release sets off runs with s_mutex held. A second call finds null and does nothing,
        // which lets the destructor follow an explicit release.
        ISocket* socket;
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            socket = m_socket;
            m_socket = nullptr;
        }
        if (socket)
            socket->Release();
    }
    // Adds no reference: the pointer is good only until ReleaseSocket. It locks s_mutex, so it
    // cannot be used within a WaitUntil predicate; those read m_socket directly.
    ISocket* Socket() {
        std::lock_guard<std::mutex> lock(s_mutex);
        return m_socket;
    }

    int m_readOnConnect = 1;
    // The result of OnRead; 0 tells the socket to stop reading and close.
    int m_keepReading = 1;
    // Called first in OnRead, without s_mutex, with the count of earlier
    // calls.
    std::function<void(size_t)> m_beforeRead;
    // Changed outside s_mutex, so it is meant for the hooks that run inside OnRead, not for the
    // test thread.
    size_t m_readCalls = 0;
    // Gets the offered bytes and returns how many to report as consumed. It runs with s_mutex held
    // and must not lock it again.
    std::function<uint32_t(const std::string&)> m_consume;
    ISocket* m_socket = nullptr;
    std::string m_remote;
    std::string m_local;
    std::string m_received;
    // Every offer in full, including bytes that were offered before and not consumed.
    std::vector<std::string> m_offers;
    int m_connects = 0;
    int m_connectFailures = 0;
    int m_closes = 0;
};

class CListenRecorder : public IListenerNotify {
public:
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* peer) override {
        std::lock_guard<std::mutex> lock(s_mutex);
        // As in OnConnect, two addresses arrive together: the peer's, then the local one.
        m_peers.push_back(Text(peer[0]));
        m_locals.push_back(Text(peer[1]));
        CSocketRecorder* notify = nullptr;
        // Connection n gets entry n. A null entry, or a connection beyond the end of the list,
        // leaves notify null and so refuses the connection.
        if (m_next < m_accepted.size()) {
            notify = m_accepted[m_next];
            if (notify) {
                // The recorder's reference is taken before its notify is returned, so tests may
                // wait for m_socket to become non-null and then use the socket at once.
                socket->AddRef();
                notify->m_socket = socket;
            }
        }
        // Refused connections advance the index too, which keeps the entries in step with the
        // connections.
        ++m_next;
        if (m_onAccept)
            m_onAccept(socket);
        Signal();
        return notify;
    }
    void OnListenerClosed() override {
        std::lock_guard<std::mutex> lock(s_mutex);
        ++m_closed;
        Signal();
    }

    // The notify of each accepted connection in turn (null refuses it).
    std::vector<CSocketRecorder*> m_accepted;
    std::function<void(ISocket*)> m_onAccept;
    size_t m_next = 0;
    std::vector<std::string> m_peers;
    std::vector<std::string> m_locals;
    int m_closed = 0;
};

class CSendRecorder : public ISocketSendNotify {
public:
    int OnSendComplete(ISocket*, int success, uint32_t bytes, const void* data) override {
        std::lock_guard<std::mutex> lock(s_mutex);
        m_success = success;
        m_bytes = bytes;
        m_data = data;
        ++m_calls;
        Signal();
        return m_keepOpen;
    }
    // The result of OnSendComplete; 0 asks for the socket to be closed.
    int m_keepOpen = 1;
    // Starts at a value that is neither success nor failure, so a completion that never came
    // cannot pass for either.
    int m_success = -1;
    uint32_t m_bytes = 0;
    const void* m_data = nullptr;
    int m_calls = 0;
};

// Raw peers on the other side of the tested socket.
int RawConnect(const NetAddress& addr, int recvBuffer = 0) {
    const int fd = socket(AddressIsIPv4(&addr) ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Has to be set before connect, because TCP settles its window scaling in the handshake. A
    // small buffer makes the tested side run out of room early, so its writes pile up.
    if (recvBuffer)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &recvBuffer, sizeof(recvBuffer));
    // Bounds each recv to ten seconds, so a missing answer fails a check and does not hang the
    // test.
    timeval timeout = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_storage os;
    const uint32_t bytes = AddressToSockAddr(&addr, reinterpret_cast<sockaddr*>(&os));
    if (connect(fd, reinterpret_cast<sockaddr*>(&os), bytes) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A raw IPv4 loopback listener; its port in port.
int RawListen(uint16_t* port, int backlog = 8) {
    // The kernel completes handshakes for a listening socket by itself, so a connect to this port
    // can succeed without an accept, as long as the backlog has room.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const NetAddress addr = Loopback4(0);
    sockaddr_storage os;
    const uint32_t bytes = AddressToSockAddr(&addr, reinterpret_cast<sockaddr*>(&os));
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&os), bytes));
    EXPECT_EQ(0, listen(fd, backlog));
    // The bind used port 0, so the port the kernel picked has to be read back.
    socklen_t length = sizeof(os);
    getsockname(fd, reinterpret_cast<sockaddr*>(&os), &length);
    NetAddress bound;
    AddressFromSockAddr(&bound, reinterpret_cast<sockaddr*>(&os), length);
    *port = AddressGetPort(&bound);
    return fd;
}

int RawAccept(int listenFd) {
    // accept itself would block without limit; the poll caps the wait at ten seconds.
    pollfd p = {listenFd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1)
        return -1;
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    timeval timeout = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    return fd;
}

// Reads until count bytes or the end of the stream.
std::string RawRead(int fd, size_t count) {
    // Never takes more than count bytes from the socket; later ones stay there for the next call.
    std::string data;
    char buffer[65536];
    while (data.size() < count) {
        const ssize_t got = recv(fd, buffer, std::min(sizeof(buffer), count - data.size()), 0);
        // The end of the stream, an error and the receive timeout all stop the loop, so the result
        // can be short and callers compare it with what they expected.
        if (got <= 0)
            break;
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;
}

// True when the peer ended the connection (end of stream or reset).
bool RawSeesEnd(int fd) {
    // Waits for the end, up to the receive timeout. A byte that still arrives, or a timeout, gives
    // false, so all expected data must be read before this is called.
    char byte;
    const ssize_t got = recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

void RawSend(int fd, const std::string& data) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
    // the whole test process.
    ASSERT_EQ(static_cast<ssize_t>(data.size()), send(fd, data.data(), data.size(), MSG_NOSIGNAL));
}

std::string Pattern(size_t bytes) {
    // Letters step by 7 through the alphabet: a, h, o and so on. Every 251 bytes the i / 251 term
    // moves the cycle on by one: byte 251 is (1757 + 1) % 26 = 16, a 'q' where plain stepping
    // gives 'p'. The whole repeats only after 3,263 bytes, so lost or swapped blocks in a long
    // stream are noticed.
    std::string data(bytes, '\0');
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return data;
}

// The platform state is shared by the whole process, so each test starts from a usable platform
// and shuts it down at the end. Recorders are locals of the test body; their destructors have
// already run when TearDown starts, even if a failed ASSERT left the test early.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (PlatformGetState() == PLATFORM_STATE_SHUT_DOWN)
            PlatformResetForTest();
        m_log.Clear();
        // A baseline, so the later checks compare with this count and do not rely on it being
        // zero.
        m_socketsBefore = PerfGet(PERF_SOCKET_OBJECTS);
    }
    void TearDown() override {
        // Every socket of the test is destroyed once its last reference goes.
        const bool gone = WaitUntilGone();
        // Follows the wait, so that gone tells whether the test's own releases were enough, not
        // what shutdown cleared away. The result is only checked after the reset, when the
        // platform is ready for the next test either way.
        PlatformShutdown();
        PlatformResetForTest();
        EXPECT_TRUE(gone) << "sockets alive: " << PerfGet(PERF_SOCKET_OBJECTS) - m_socketsBefore;
        EXPECT_TRUE(SocketLayer().connectList.IsEmpty());
        EXPECT_TRUE(SocketLayer().listenerList.IsEmpty());
    }

    bool WaitUntilGone() {
        // 1,000 rounds of 10 ms give about ten seconds, the same order as WAIT_LIMIT.
        for (int i = 0; i < 1000; ++i) {
            if (PerfGet(PERF_SOCKET_OBJECTS) == m_socketsBefore)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // A listener on a port the system chose.
    IListener* Listen(CListenRecorder* notify, uint32_t sendBuffer = 0, const NetAddress* bind = nullptr) {
        // Returns null on failure after recording it; ASSERT cannot be used in a function that
        // returns a value, so callers assert on the result. The caller owns the reference and
        // normally hands it to CloseListener.
        IListener* listener = nullptr;
        EXPECT_EQ(1, SocketListen(0, notify, &listener, sendBuffer, 0, bind, 0));
        EXPECT_NE(nullptr, listener);
        if (listener) {
            EXPECT_NE(0u, listener->GetPort());
        }
        return listener;
    }

    void CloseListener(IListener* listener, CListenRecorder* notify) {
        // No wait follows: OnListenerClosed must have run by the time Close returns. It takes
        // s_mutex, so the caller must not hold that here.
        listener->Close();
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            EXPECT_EQ(1, notify->m_closed);
        }
        listener->Release();
    }

    uint32_t m_socketsBefore = 0;
    TestSupport::CLogLines m_log;
};

bool HasIpv6Loopback() {
    // Creating an IPv6 socket can succeed on a machine where ::1 is not configured; only the bind
    // shows whether the address is usable.
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const NetAddress addr = Loopback6(0);
    sockaddr_storage os;
    const uint32_t bytes = AddressToSockAddr(&addr, reinterpret_cast<sockaddr*>(&os));
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&os), bytes) == 0;
    close(fd);
    return ok;
}

}  // namespace

TEST_F(SocketTest, ListenConnectExchangeAndClose) {
    std::vector<NetAddress (*)(uint16_t)> families = {Loopback4};
    if (HasIpv6Loopback())
        families.push_back(Loopback6);
    CListenRecorder listenNotify;
    // One listener serves every round, so the IPv4 and IPv6 connections both arrive at the same
    // port.
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const uint16_t port = static_cast<uint16_t>(listener->GetPort());

    for (size_t round = 0; round < families.size(); ++round) {
        const NetAddress remote = families[round](port);
        CSocketRecorder server;
        CSocketRecorder client;
        {
            // The listener is already live and may call OnAccept on another thread, so the list is
            // changed under the lock, and before the connect that needs the entry.
            std::lock_guard<std::mutex> lock(s_mutex);
            listenNotify.m_accepted.push_back(&server);
        }
        uint32_t id = 0;
        // The five bytes travel with the connect. The server has to receive them without any Send
        // from the client.
        SocketConnect(&id, &remote, &client, 5, "hello", 0, nullptr, 0, 0, 0, 0);
        EXPECT_NE(0u, id);
        ASSERT_TRUE(WaitUntil([&] { return client.m_connects == 1 && server.m_received == "hello"; }));
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            EXPECT_EQ(Text(remote), client.m_remote);
            EXPECT_NE(0u, client.m_local.size());
            // The local address must carry the real port the system assigned; a text ending in
            // ":0" would mean it was read before the connection had one.
            EXPECT_NE(client.m_local.substr(client.m_local.size() - 2), ":0");
            ASSERT_EQ(round + 1, listenNotify.m_peers.size());
            const std::string peer = listenNotify.m_peers[round];
            // IPv4 peers of the dual-stack listener arrive as IPv4.
            EXPECT_EQ(Text(remote).substr(0, 4), peer.substr(0, 4));
            // Address and port agree on both sides, which ties this accept to this client.
            EXPECT_EQ(client.m_local, peer);
        }
        ASSERT_EQ(1, server.Socket()->Send(5, "world"));
        ASSERT_TRUE(WaitUntil([&] { return client.m_received == "world"; }));

        client.Socket()->Close();
        ASSERT_TRUE(WaitUntil([&] { return client.m_closes == 1 && server.m_closes == 1; }));
        // The recorder's reference keeps the closed socket object alive, so the call is valid and
        // is simply refused with 0.
        EXPECT_EQ(0, client.Socket()->Send(3, "abc"));
        client.ReleaseSocket();
        server.ReleaseSocket();
        // The recorders are about to go out of scope, and the next round should start with no
        // socket of this one left.
        ASSERT_TRUE(WaitUntilGone());
    }
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, ConnectToAClosedPortFailsAndNeverCloses) {
    uint16_t port = 0;
    // Listening and closing again yields a port that was free a moment ago and now has no
    // listener.
    close(RawListen(&port));
    CSocketRecorder client;
    const NetAddress remote = Loopback4(port);
    const uint32_t pendingBefore = PerfGet(PERF_SOCKET_CONNECTS_PENDING);
    SocketConnect(nullptr, &remote, &client, 3, "abc", 0, nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return client.m_connectFailures == 1; }));
    // With the socket object gone no late callback can change the counters, so the zeros checked
    // below are final.
    ASSERT_TRUE(WaitUntilGone());
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(0, client.m_connects);
    EXPECT_EQ(0, client.m_closes);
    EXPECT_EQ(Text(remote), client.m_remote);
    EXPECT_EQ(pendingBefore, PerfGet(PERF_SOCKET_CONNECTS_PENDING));
}

TEST_F(SocketTest, ConnectsThatCannotStartFailThroughTheNotify) {
    CSocketRecorder empty;
    // A cleared address has no family to open a socket for, so this connect fails before it
    // reaches the network.
    NetAddress nowhere;
    AddressClear(&nowhere);
    SocketConnect(nullptr, &nowhere, &empty, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return empty.m_connectFailures == 1; }));
    EXPECT_TRUE(m_log.Has("BeginConnect: Invalid address family", LOG_ERROR));

    // The local end cannot be bound: the port is taken.
    uint16_t taken = 0;
    const int fd = RawListen(&taken);
    uint16_t target = 0;
    const int targetFd = RawListen(&target);
    CSocketRecorder bound;
    const NetAddress remote = Loopback4(target);
    const NetAddress local = Loopback4(0);
    // The local address itself has port 0; the port to bind comes from the separate argument. The
    // target does listen, so only the local bind can make this fail.
    SocketConnect(nullptr, &remote, &bound, 0, nullptr, 0, &local, taken, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return bound.m_connectFailures == 1; }));
    EXPECT_TRUE(m_log.Has("bind(port " + std::to_string(taken) + ") failed (", LOG_ERROR));
    close(fd);
    close(targetFd);
    std::lock_guard<std::mutex> lock(s_mutex);
    // The counters never go down, so a sum of zero means each of the four is zero.
    EXPECT_EQ(0, empty.m_closes + bound.m_closes + empty.m_connects + bound.m_connects);
}

TEST_F(SocketTest, CancelledConnectFails) {
    uint16_t port = 0;
    const int fd = RawListen(&port);
    CSocketRecorder client;
    const NetAddress remote = Loopback4(port);
    uint32_t id = 0;
    {
        // Holding the layer lock keeps the connect pending while it is
        // cancelled, however fast loopback answers.
        CCritSectLock lock(&SocketLayer().lock);
        SocketConnect(&id, &remote, &client, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
        ASSERT_NE(0u, id);
        // No connect has this id; the call must leave the pending one alone.
        SocketCancelConnect(id + 1);
        SocketCancelConnect(id);
    }
    ASSERT_TRUE(WaitUntil([&] { return client.m_connectFailures == 1; }));
    // The id is finished by now. Cancelling it again must not report a second failure.
    SocketCancelConnect(id);
    close(fd);
    ASSERT_TRUE(WaitUntilGone());
    std::lock_guard<std::mutex> lock(s_mutex);
    EXPECT_EQ(0, client.m_connects);
    EXPECT_EQ(0, client.m_closes);
}

TEST_F(SocketTest, ConnectTimesOutWhenThePeerDoesNotAnswer) {
    // A loopback listener whose accept queue is full leaves new connects
    // unanswered.
    uint16_t port = 0;
    // A backlog of 0 keeps the accept queue tiny, so a few connects fill it.
    const int fd = RawListen(&port, 0);
    const NetAddress remote = Loopback4(port);
    std::vector<int> fillers;
    bool silent = false;
    for (int i = 0; i < 8 && !silent; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_storage os;
        const uint32_t bytes = AddressToSockAddr(&remote, reinterpret_cast<sockaddr*>(&os));
        // The socket is non-blocking, so connect normally reports that it is still in progress;
        // the poll below decides what became of it.
        connect(filler, reinterpret_cast<sockaddr*>(&os), bytes);
        fillers.push_back(filler);
        pollfd p = {filler, POLLOUT, 0};
        // Not writable within 300 ms means the handshake got no answer: the queue is full and the
        // next connect will hang as well.
        silent = poll(&p, 1, 300) == 0;
    }
    if (!silent) {
        for (int filler : fillers)
            close(filler);
        close(fd);
        GTEST_SKIP() << "loopback answers every connect here";
    }
    CSocketRecorder client;
    const auto start = std::chrono::steady_clock::now();
    SocketConnect(nullptr, &remote, &client, 0, nullptr, 500, nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return client.m_connectFailures == 1; }, 5000ms));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The clock was read before the connect, and 50 ms are allowed for coarse timing. The upper
    // bound is the 500 ms timeout, up to 1,000 ms until the next check, and a further second for a
    // busy machine.
    EXPECT_GE(elapsed, 450ms);
    // The check runs at least every second.
    EXPECT_LE(elapsed, 2500ms);
    for (int filler : fillers)
        close(filler);
    close(fd);
}

TEST_F(SocketTest, UnconsumedBytesAreOfferedAgainFirst) {
    CListenRecorder listenNotify;
    CSocketRecorder server;
    int call = 0;
    // Three bytes, then nothing (a notify that writes no count consumed
    // nothing), then all.
    server.m_consume = [&](const std::string& offered) -> uint32_t {
        ++call;
        // Offer 1 has 10 bytes and loses 3, leaving "3456789". Offer 2 adds "abcde" and loses
        // none, so offer 3 holds all 12 of those bytes plus "xy".
        return call == 1 ? 3u : call == 2 ? LEAVE_COUNT : static_cast<uint32_t>(offered.size());
    };
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
    ASSERT_GE(fd, 0);
    RawSend(fd, "0123456789");
    // Each send waits for the previous offer; sent together, the pieces could merge into one read
    // and the offers would no longer be predictable.
    ASSERT_TRUE(WaitUntil([&] { return server.m_offers.size() == 1; }));
    RawSend(fd, "abcde");
    ASSERT_TRUE(WaitUntil([&] { return server.m_offers.size() == 2; }));
    RawSend(fd, "xy");
    ASSERT_TRUE(WaitUntil([&] { return server.m_offers.size() == 3; }));
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        EXPECT_EQ("0123456789", server.m_offers[0]);
        EXPECT_EQ("3456789abcde", server.m_offers[1]);
        EXPECT_EQ("3456789abcdexy", server.m_offers[2]);
        EXPECT_EQ("0123456789abcdexy", server.m_received);
    }
    close(fd);
    ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, AFullBufferThatIsNotConsumedEndsTheSocketSilently) {
    CListenRecorder listenNotify;
    CSocketRecorder server;
    server.m_consume = [](const std::string&) -> uint32_t { return 0; };
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
    ASSERT_GE(fd, 0);
    // 100 bytes more than the buffer holds. The first 1,000 go out alone so that the buffer is
    // partly full and unconsumed when the rest arrives.
    const std::string data = Pattern(SOCKET_READ_BUFFER_BYTES + 100);
    RawSend(fd, data.substr(0, 1000));
    ASSERT_TRUE(WaitUntil([&] { return !server.m_offers.empty(); }));
    RawSend(fd, data.substr(1000));
    ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
    // Either kind of end counts here, since closing a TCP socket with unread bytes sends a reset,
    // not an orderly end of stream.
    EXPECT_TRUE(RawSeesEnd(fd));
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        // The last offer is exactly one full buffer; the 100 bytes beyond it were never offered.
        EXPECT_EQ(data.substr(0, SOCKET_READ_BUFFER_BYTES), server.m_offers.back());
    }
    // Running out of room this way is a plain close, unlike the bounds error that
    // FirstBytesBeyondTheBufferAreBoundsChecked expects in the log.
    EXPECT_FALSE(m_log.Has("SocketDispatchRead error", LOG_ERROR));
    close(fd);
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, QueuedSendsCoalesceAndLeaveInOrder) {
    CListenRecorder listenNotify;
    CSocketRecorder server;
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify, 4096);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())), 4096);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.m_socket != nullptr; }));
    // The internal class gives access to the socket's lock and its list of operations, which the
    // public interface does not offer.
    auto* socket = static_cast<Platform::CSocket*>(server.Socket());

    // More than the two socket buffers hold: the rest becomes one write
    // that stays outstanding while the peer does not read.
    const std::string big = Pattern(8u << 20);
    const uint32_t queuedBefore = PerfGet(PERF_SOCKET_BYTES_QUEUED);
    ASSERT_EQ(1, socket->Send(static_cast<uint32_t>(big.size()), big.data()));
    ASSERT_EQ(1, socket->Send(10, "AAAAAAAAAA"));
    ASSERT_EQ(1, socket->Send(10, "BBBBBBBBBB"));
    // Fills the queued write to its 4,096 bytes; the rest, from where the
    // fill stopped, becomes the next write.
    std::string tail = Pattern(5000);
    // Reversed, so the tail does not look like the start of big and a write sent out of order
    // shows in the comparison.
    std::reverse(tail.begin(), tail.end());
    ASSERT_EQ(1, socket->Send(static_cast<uint32_t>(tail.size()), tail.data()));
    {
        socket->Lock();
        std::vector<std::pair<uint32_t, uint32_t>> ops;
        // Sends and completions change this list on other threads, so it is walked under the
        // socket's lock and only copied values leave the block.
        for (IoOp* io = socket->FirstOp(); io; io = socket->NextOp(io)) {
            auto* write = reinterpret_cast<Platform::SocketWriteOp*>(io);
            ops.emplace_back(write->op.type, write->filled);
        }
        socket->Unlock();
        const uint32_t queued = static_cast<uint32_t>(Platform::SOCKET_OP_WRITE_QUEUED);
        // How much of big the kernel took at once varies, so the first entry is compared with its
        // own size and only its type counts. The second holds 10 + 10 bytes and 4,076 of the tail,
        // 4,096 in all; the third holds the remaining 5,020 - 4,096 = 924.
        EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{static_cast<uint32_t>(Platform::SOCKET_OP_WRITE),
                                                               ops.empty() ? 0u : ops[0].second},
                                                              {queued, SOCKET_WRITE_MIN_BYTES},
                                                              {queued, 5020u - SOCKET_WRITE_MIN_BYTES}}),
                  ops);
    }
    // Only writes not yet issued count as queued.
    EXPECT_EQ(queuedBefore + 5020u, PerfGet(PERF_SOCKET_BYTES_QUEUED));
    const std::string expected = big + "AAAAAAAAAABBBBBBBBBB" + tail;
    const std::string got = RawRead(fd, expected.size());
    EXPECT_EQ(expected.size(), got.size());
    // Compared as a bool, so a mismatch does not print two strings of 8 MB.
    EXPECT_TRUE(got == expected);
    // Having read every byte does not mean the last write has been completed and unlinked yet, and
    // no recorder signals that, so the list is polled until it is empty.
    ASSERT_TRUE(PollUntil([&] {
        socket->Lock();
        const bool idle = socket->FirstOp() == nullptr;
        socket->Unlock();
        return idle;
    }));
    EXPECT_EQ(queuedBefore, PerfGet(PERF_SOCKET_BYTES_QUEUED));

    // Nothing is queued any more, so the peer should see the end without further data.
    server.Socket()->CloseGraceful();
    EXPECT_TRUE(RawSeesEnd(fd));
    ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
    close(fd);
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

uint32_t s_testNow = 0;
uint32_t TestClock() {
    // Socket threads may read the clock while the test moves it, hence the atomic load and stores.
    return __atomic_load_n(&s_testNow, __ATOMIC_ACQUIRE);
}

// The millisecond clock stands still at s_testNow while it lives.
struct CTestClock {
    explicit CTestClock(uint32_t now) {
        // The time is stored before the clock is installed, so the first reading already sees it.
        __atomic_store_n(&s_testNow, now, __ATOMIC_RELEASE);
        TimeSetTestClock(TestClock);
    }
    ~CTestClock() { TimeSetTestClock(nullptr); }
};

TEST_F(SocketTest, PendingConnectsAreKeptInDeadlineOrder) {
    // The clock stands 1,500 ms before it wraps: the later deadlines wrap
    // past 0 and still sort after the earlier ones.
    CTestClock clock(0xFFFFFFFFu - 1500u);
    uint16_t port = 0;
    const int fd = RawListen(&port);
    const NetAddress remote = Loopback4(port);
    // Equal deadlines keep the order of their connects; 1,000 and 1,001 ms
    // differ by one.
    const uint32_t timeouts[] = {3000, 1001, 3000, 2000, 1000};
    CSocketRecorder clients[std::size(timeouts)];
    uint32_t ids[std::size(timeouts)] = {};
    std::vector<uint32_t> order;
    {
        // Held from the first connect to the last cancel, so no connect can complete and leave the
        // list before its order has been read.
        CCritSectLock lock(&SocketLayer().lock);
        for (size_t i = 0; i < std::size(timeouts); ++i)
            SocketConnect(&ids[i], &remote, &clients[i], 0, nullptr, timeouts[i], nullptr, 0, 0, 0, 0);
        for (IoOp* node = SocketLayer().connectList.Head(); node; node = SocketLayer().connectList.Next(node))
            order.push_back(reinterpret_cast<Platform::SocketConnectOp*>(node)->connectionId);
        for (uint32_t id : ids)
            SocketCancelConnect(id);
    }
    // By timeout: 1,000, 1,001, 2,000, then the two of 3,000 in the order they were made, entry 0
    // before entry 2.
    EXPECT_EQ((std::vector<uint32_t>{ids[4], ids[1], ids[3], ids[0], ids[2]}), order);
    for (CSocketRecorder& client : clients)
        ASSERT_TRUE(WaitUntil([&] { return client.m_connectFailures == 1; }));
    close(fd);
}

TEST_F(SocketTest, AnOldBacklogIsDroppedAndTheSocketClosed) {
    // The clock moves only when the test stores a new time, so the ages below are exact however
    // long the test really takes.
    CTestClock clock(1000000u);
    CListenRecorder listenNotify;
    CSocketRecorder server;
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify, 4096);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())), 4096);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.m_socket != nullptr; }));
    ISocket* socket = server.Socket();
    const std::string big = Pattern(8u << 20);
    // This write is issued at once and stays outstanding because the peer does not read. Later
    // sends have to queue behind it.
    ASSERT_EQ(1, socket->Send(static_cast<uint32_t>(big.size()), big.data()));
    // The oldest write not yet issued is queued a minute after the socket
    // was made.
    __atomic_store_n(&s_testNow, 1000000u + 60000u, __ATOMIC_RELEASE);
    ASSERT_EQ(1, socket->Send(10, "AAAAAAAAAA"));
    // A millisecond short of both ages: still kept.
    __atomic_store_n(&s_testNow, 1000000u + 179999u, __ATOMIC_RELEASE);
    // The socket is 179,999 ms old here and the first queued write 179,999 - 60,000 = 119,999 ms.
    ASSERT_EQ(1, socket->Send(10, "BBBBBBBBBB"));
    EXPECT_FALSE(m_log.Has("Backlog", LOG_PERF));
    const uint32_t dropsBefore = PerfGet(PERF_SOCKET_BACKLOG_DROPS);
    // Two minutes in the queue on a socket three minutes old.
    __atomic_store_n(&s_testNow, 1000000u + SOCKET_BACKLOG_SOCKET_AGE_MS, __ATOMIC_RELEASE);
    // The send that finds the backlog too old is itself refused, and it is what closes the socket.
    EXPECT_EQ(0, socket->Send(10, "CCCCCCCCCC"));
    EXPECT_EQ(dropsBefore + 1, PerfGet(PERF_SOCKET_BACKLOG_DROPS));
    // q is the age of the oldest queued write, 180,000 - 60,000; i is the age of the socket.
    EXPECT_TRUE(m_log.Has("Backlog, q:120000, i:180000", LOG_PERF));
    ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
    EXPECT_EQ(0, socket->Send(1, "x"));
    close(fd);
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, ADirectSendThatFailsClosesTheSocket) {
    // OnRead holds the read while the peer resets the connection, so the
    // socket is still open when the send meets the reset.
    CListenRecorder listenNotify;
    CSocketRecorder server;
    // Atomic because the test and the thread inside OnRead share them without s_mutex;
    // m_beforeRead runs before that lock is taken, so the test can go on using the recorder
    // meanwhile.
    std::atomic<bool> entered{false}, open{false};
    server.m_beforeRead = [&](size_t) {
        entered = true;
        // Held until the test lets go, or for long enough that a failed
        // check does not leave the socket's thread waiting for good.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!open && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
    };
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
    ASSERT_GE(fd, 0);
    RawSend(fd, "x");
    ASSERT_TRUE(PollUntil([&] { return entered.load(); }));
    // Lingering switched on with zero seconds makes close send a reset in place of an orderly end.
    const linger reset = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(fd);
    auto* socket = static_cast<Platform::CSocket*>(server.Socket());
    ASSERT_NE(nullptr, socket);
    ASSERT_TRUE(PollUntil([&] {
        socket->Lock();
        // No events are requested: poll reports hang-ups and errors regardless. This makes sure
        // the reset has arrived before the send below is tried.
        pollfd p = {socket->GetHandle(), 0, 0};
        const bool reset = poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
        socket->Unlock();
        return reset;
    }));
    // The error shows up in the call itself, so it returns 0, the socket is closed on return, and
    // no operation is left behind for the refused bytes.
    EXPECT_EQ(0, socket->Send(3, "abc"));
    EXPECT_TRUE(socket->IsClosed());
    socket->Lock();
    EXPECT_EQ(nullptr, socket->FirstOp());
    socket->Unlock();
    // OnRead must be let go before the test ends, as it still uses the recorder and these flags;
    // waiting for OnClose makes sure it is through.
    open = true;
    ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, SendNoCopyReportsItsCompletion) {
    CListenRecorder listenNotify;
    CSocketRecorder server;
    listenNotify.m_accepted.push_back(&server);
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WaitUntil([&] { return server.m_socket != nullptr; }));
    // The send works from the caller's memory, so the bytes must stay in place until the
    // completion arrives; static storage guarantees that.
    static const char payload[] = "caller-owned bytes";
    CSendRecorder sent;
    ASSERT_EQ(1, server.Socket()->SendNoCopy(&sent, sizeof(payload) - 1, payload));
    ASSERT_TRUE(WaitUntil([&] { return sent.m_calls == 1; }));
    EXPECT_EQ(1, sent.m_success);
    EXPECT_EQ(sizeof(payload) - 1, sent.m_bytes);
    // Compares addresses, not contents: the completion must hand back the very pointer that was
    // sent, so the caller can tell which buffer is free again.
    EXPECT_EQ(payload, sent.m_data);
    EXPECT_EQ(std::string(payload), RawRead(fd, sizeof(payload) - 1));

    // A receiver that answers 0 closes the socket.
    CSendRecorder closing;
    closing.m_keepOpen = 0;
    ASSERT_EQ(1, server.Socket()->SendNoCopy(&closing, 4, "last"));
    ASSERT_TRUE(WaitUntil([&] { return closing.m_calls == 1 && server.m_closes == 1; }));
    EXPECT_EQ(1, closing.m_success);
    // The close is abortive: the reset may discard "last" at the peer before
    // it is read, so the bytes themselves are not checked here.
    EXPECT_EQ(0, server.Socket()->SendNoCopy(&sent, 1, "x"));
    close(fd);
    server.ReleaseSocket();
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, ARefusedAcceptClosesTheConnectionAtOnce) {
    CListenRecorder listenNotify;
    // A null entry makes OnAccept return null, and no recorder takes a reference, so the layer
    // alone has to end the connection.
    listenNotify.m_accepted.push_back(nullptr);
    IListener* listener = Listen(&listenNotify);
    ASSERT_NE(nullptr, listener);
    const uint32_t acceptedBefore = PerfGet(PERF_SOCKET_ACCEPTED);
    const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(RawSeesEnd(fd));
    // A refused connection counts as accepted as well. The counter may move after the peer has
    // seen the end, so it is polled.
    EXPECT_TRUE(PollUntil([&] { return PerfGet(PERF_SOCKET_ACCEPTED) == acceptedBefore + 1; }));
    close(fd);
    CloseListener(listener, &listenNotify);
}

TEST_F(SocketTest, ListenFailuresAndTheLastRelease) {
    CListenRecorder first;
    IListener* listener = Listen(&first);
    ASSERT_NE(nullptr, listener);
    const uint32_t port = listener->GetPort();

    CListenRecorder second;
    // Starts out non-null, so the check below proves that a failed listen writes null.
    IListener* again = reinterpret_cast<IListener*>(1);
    EXPECT_EQ(0, SocketListen(port, &second, &again, 0, 0, nullptr, 0));
    EXPECT_EQ(nullptr, again);
    EXPECT_TRUE(m_log.Has("bind(port " + std::to_string(port) + ") failed (", LOG_ERROR));
    const NetAddress loopback = Loopback4(0);
    // An address that carries its own port 0 still binds to the port argument. The log line shows
    // both, the address with its 0 and then the port.
    EXPECT_EQ(0, SocketListen(port, &second, &again, 0, 0, &loopback, 0));
    EXPECT_TRUE(m_log.Has("bind(127.0.0.1:0:" + std::to_string(port) + ") failed (", LOG_ERROR));
    // 65,536 is one more than the largest port; it must be refused, not cut down to 16 bits, where
    // it would become 0 and mean any free port.
    EXPECT_EQ(0, SocketListen(0x10000, &second, &again, 0, 0, nullptr, 0));

    // Without Close, the last release ends the listener on the listen thread.
    listener->Release();
    // Unlike after Close, the end comes from another thread here, so it has to be waited for.
    ASSERT_TRUE(WaitUntil([&] { return first.m_closed == 1; }));
    IListener* reused = nullptr;
    // The port may become free only a little after the notification, so the listen is repeated
    // until it succeeds.
    ASSERT_TRUE(PollUntil([&] { return SocketListen(port, &second, &reused, 0, 0, nullptr, 0) == 1; }));
    CloseListener(reused, &second);
}

TEST_F(SocketTest, FirstBytesBeyondTheBufferAreBoundsChecked) {
    // The sockets are constructed directly here, with no SocketListen or SocketConnect before
    // them, so the platform is started by hand.
    PlatformInit();
    struct Case {
        uint32_t bytes;
        bool consumeAll;
        bool error;
    };
    // The read buffer holds 1,460 bytes. 3,000 consumed whole leave nothing to store; 3,000 with
    // only 10 consumed leave 2,990, which do not fit and are an error; 1,000 with 10 consumed
    // leave 990, which fit.
    const Case cases[] = {{3000, true, false}, {3000, false, true}, {1000, false, false}};
    uint16_t port = 0;
    const int listenFd = RawListen(&port);
    for (const Case& c : cases) {
        const int peer = RawConnect(Loopback4(port));
        ASSERT_GE(peer, 0);
        const int fd = RawAccept(listenFd);
        ASSERT_GE(fd, 0);
        // An error line from the previous case must not satisfy this one.
        m_log.Clear();
        CListenRecorder listenNotify;
        CSocketRecorder server;
        server.m_consume = [&](const std::string& offered) -> uint32_t {
            return c.consumeAll ? static_cast<uint32_t>(offered.size()) : 10u;
        };
        listenNotify.m_accepted.push_back(&server);
        const std::string first = Pattern(c.bytes);
        // The socket takes over fd, so only the peer's descriptor is closed by the test.
        auto* socket = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, Platform::CSocket)(fd, nullptr, 0, 0, 0);
        const NetAddress local = Loopback4(port);
        // Does the work of an accept: the listener's notify is asked for a recorder, which then
        // gets the first bytes as one offer, even where they exceed the buffer.
        socket->StartAccepted(&local, &listenNotify, c.bytes, first.data());
        ASSERT_TRUE(WaitUntil([&] { return !server.m_offers.empty(); }));
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            EXPECT_EQ(first, server.m_offers[0]);
        }
        if (c.consumeAll) {
            // Shows that ordinary reading goes on after an oversized first offer.
            RawSend(peer, "more");
            ASSERT_TRUE(WaitUntil([&] { return server.m_offers.size() == 2; }));
            EXPECT_EQ("more", server.m_offers[1]);
            close(peer);
            ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
        } else if (c.error) {
            ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
            EXPECT_TRUE(m_log.Has("SocketDispatchRead error for ", LOG_ERROR));
            close(peer);
        } else {
            // The rest moves to the front of the buffer and comes again.
            RawSend(peer, "z");
            ASSERT_TRUE(WaitUntil([&] { return server.m_offers.size() == 2; }));
            // 990 bytes are left after the first 10, so the second offer has 991 with the new one
            // at its end.
            EXPECT_EQ(first.substr(10) + "z", server.m_offers[1]);
            close(peer);
            ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
        }
        server.ReleaseSocket();
    }
    close(listenFd);
}

TEST_F(SocketTest, WhatTheSocketHoldsIsOfferedFromFewReads) {
    // The first offer holds the socket up while 60,000 bytes arrive; then
    // they come from a read or two, yet the notify still sees at most 1,460
    // unconsumed bytes at a time, oldest first.
    constexpr size_t HELD = 60000;
    const std::string data = Pattern(HELD);
    struct Case {
        const char* name;
        // Bytes taken of an offer, by call (call 0 is the lead byte, always
        // taken).
        std::function<uint32_t(size_t call, const std::string& offered)> consume;
        int stopAtCall;  // OnRead returns 0 there; -1 never
        bool all;        // every byte arrives
    } cases[] = {
        {"everything", [](size_t, const std::string& o) { return static_cast<uint32_t>(o.size()); }, -1, true},
        {"whole messages of 1,000 bytes",
         [](size_t call, const std::string& o) {
             // A 1,460-byte offer yields 1,000 and leaves 460 to be offered again. The lead byte
             // needs its own case, since 1 / 1000 * 1000 is 0 and it would stay at the front of
             // every later offer. 60,000 is a multiple of 1,000, so nothing remains at the end.
             return call ? static_cast<uint32_t>(o.size() / 1000 * 1000) : static_cast<uint32_t>(o.size());
         },
         -1, true},
        {"nothing of a full offer",
         [](size_t call, const std::string& o) { return call < 2 ? static_cast<uint32_t>(o.size()) : 0u; }, -1, false},
        {"a zero result", [](size_t, const std::string& o) { return static_cast<uint32_t>(o.size()); }, 2, false},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported in this round.
        SCOPED_TRACE(c.name);
        m_log.Clear();
        CListenRecorder listenNotify;
        CSocketRecorder server;
        std::atomic<bool> entered{false}, open{false};
        server.m_beforeRead = [&](size_t call) {
            if (call == 0) {
                entered = true;
                while (!open)
                    std::this_thread::sleep_for(1ms);
            }
            // Set before OnRead returns, so this very call already answers 0.
            if (static_cast<int>(call) == c.stopAtCall)
                server.m_keepReading = 0;
        };
        server.m_consume = [&](const std::string& offered) { return c.consume(server.m_readCalls - 1, offered); };
        listenNotify.m_accepted.push_back(&server);
        IListener* listener = Listen(&listenNotify);
        ASSERT_NE(nullptr, listener);
        const int fd = RawConnect(Loopback4(static_cast<uint16_t>(listener->GetPort())));
        ASSERT_GE(fd, 0);
        RawSend(fd, "L");
        ASSERT_TRUE(PollUntil([&] { return entered.load(); }));
        RawSend(fd, data);
        // Gives the 60,000 bytes time to reach the socket while the first offer is still held, so
        // that later reads find them together.
        std::this_thread::sleep_for(50ms);
        open = true;
        if (c.all) {
            // One more than HELD, for the lead byte.
            ASSERT_TRUE(WaitUntil([&] { return server.m_received.size() == HELD + 1; }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
        }
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            for (const std::string& offer : server.m_offers)
                ASSERT_LE(offer.size(), SOCKET_READ_BUFFER_BYTES);
            EXPECT_TRUE(server.m_received == "L" + data.substr(0, server.m_received.size() - 1));
        }
        // The reference held by the recorder keeps the object and its counters readable after the
        // connection has closed.
        auto* socket = static_cast<Platform::CSocket*>(server.Socket());
        ASSERT_NE(nullptr, socket);
        if (c.all) {
            // The lead byte, a full small buffer, then the rest in one go or
            // a few: not one read per 1,460 bytes.
            EXPECT_LE(socket->GetReadCompletions(), 5u);
            close(fd);
            ASSERT_TRUE(WaitUntil([&] { return server.m_closes == 1; }));
        } else if (c.stopAtCall >= 0) {
            // Reading stopped at once, with what the socket held kept.
            std::lock_guard<std::mutex> lock(s_mutex);
            EXPECT_EQ(server.m_offers.size(), 3u);
            // 60,000 - 1,460 = 58,540: only the offer of call 1 has been taken off. The bytes
            // offered in call 2, which answered 0, still count as held.
            EXPECT_EQ(socket->GetBytesLeft(), HELD - SOCKET_READ_BUFFER_BYTES);
        } else {
            // A full offer left as it was ends the socket without a word.
            std::lock_guard<std::mutex> lock(s_mutex);
            // Call 0 took the lead byte and call 1 the first 1,460 bytes of data, so the last
            // offer is the second block of 1,460, of which nothing was taken.
            EXPECT_EQ(data.substr(SOCKET_READ_BUFFER_BYTES, SOCKET_READ_BUFFER_BYTES), server.m_offers.back());
        }
        EXPECT_FALSE(m_log.Has("SocketDispatchRead error", LOG_ERROR));
        if (!c.all)
            close(fd);
        server.ReleaseSocket();
        CloseListener(listener, &listenNotify);
    }
}
