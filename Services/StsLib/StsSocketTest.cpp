#include "Services/StsLib/StsSocket.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsTimer.h"

#include "Tests/Support/RefusedPort.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

using TestSupport::Loopback;
using TestSupport::RefusedPort;
using TestSupport::WaitUntil;

namespace {

// The system's clock, moved on by the test.
std::atomic<uint32_t> s_clockAheadMs{0};
uint32_t ClockAhead() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + s_clockAheadMs;
}

StsServerEntry Entry(uint16_t port, uint32_t productType = 0) {
    StsServerEntry entry;
    memset(&entry, 0, sizeof(entry));
    entry.address = Loopback(port);
    entry.productType = productType;
    return entry;
}

// What the manager's sockets report.
struct Journal {
    std::mutex mutex;
    std::vector<uint16_t> attempts;  // port of each ConnectNeeded
    std::vector<uint32_t> attemptTimes;  // as the socket stored it
    std::string received;
    std::atomic<int> connected{0};
    std::atomic<int> closed{0};
    std::atomic<int> failed{0};
    // Runs in OnClosed before the notify goes (and drops its reference).
    std::function<void(IStsSocket*)> beforeClose;

    size_t Attempts() {
        std::lock_guard<std::mutex> lock(mutex);
        return attempts.size();
    }
};

// Sockets whose memory is not yet freed.
std::atomic<int> s_liveSockets{0};

class CTestSocket final : public CStsSocket {
public:
    CTestSocket(CStsSocketManager* manager, const StsServerEntry& entry, ITovekSocket* conn)
        : CStsSocket(manager, entry, conn) {
        ++s_liveSockets;
    }
    // Runs once the whole destructor chain has finished.
    static void operator delete(void* ptr) {
        ::operator delete(ptr);
        --s_liveSockets;
    }
    int32_t OnTimer() override {
        timerBegan = true;
        return CStsSocket::OnTimer();
    }
    // The time the socket stored for the attempt under way.
    uint32_t AttemptTime() const { return m_lastAttempt; }

    std::atomic<bool> timerBegan{false};
};

class CTestNotify final : public IStsSocketNotify {
public:
    explicit CTestNotify(Journal* journal) : m_journal(journal) {}
    void ConnectNeeded() override {
        StsServerEntry entry;
        m_socket->GetServerEntry(&entry);
        {
            std::lock_guard<std::mutex> lock(m_journal->mutex);
            m_journal->attempts.push_back(AddressGetPort(&entry.address));
            m_journal->attemptTimes.push_back(static_cast<CTestSocket*>(m_socket)->AttemptTime());
        }
        m_socket->Continue(6, "\x09hello");
    }
    int OnData(const StsSocketData& data) override {
        std::lock_guard<std::mutex> lock(m_journal->mutex);
        m_journal->received.append(static_cast<const char*>(data.data), data.bytes);
        *data.used = data.bytes;
        return 1;
    }
    void OnConnected() override { ++m_journal->connected; }
    void OnConnectFailed() override { ++m_journal->failed; }
    void OnClosed() override {
        if (m_journal->beforeClose)
            m_journal->beforeClose(m_socket);
        ++m_journal->closed;
        delete this;
    }

private:
    Journal* m_journal;
};

class CTestManager final : public CStsSocketManager {
public:
    CTestManager(uint32_t flags, Journal* journal) : CStsSocketManager(u"StsSocketTest", flags), m_journal(journal) {}
    void CreateSocket(const StsServerEntry& entry, ITovekSocket* conn, CStsSocket** socket,
                      IStsSocketNotify** notify) override {
        const bool hold = holdUntilFirstTimer.exchange(false);
        // The timers stop while the socket is made, so that its first
        // callback, armed by the constructor, runs on the whole object.
        if (hold)
            StsTimerStop();
        CTestSocket* created = new CTestSocket(this, entry, conn);
        if (hold)
            StsTimerStart();
        CTestNotify* testNotify = new CTestNotify(m_journal);
        created->AddRef();
        testNotify->m_socket = created;
        *socket = created;
        *notify = testNotify;
        // The caller holds the manager lock, so the callback, once begun,
        // waits for the lock until the caller is done.
        if (hold)
            sawFirstTimer = WaitUntil([&] { return created->timerBegan.load(); }, 5000ms);
    }

    // Set: the next socket made returns only once its timer callback began.
    std::atomic<bool> holdUntilFirstTimer{false};
    std::atomic<bool> sawFirstTimer{false};

private:
    Journal* m_journal;
};

class CCountSockets final : public IStsSocketEnum {
public:
    void OnSocket(const NetAddress& remote, IStsSocketNotify*, IStsSocket*) override {
        ports.push_back(AddressGetPort(&remote));
    }
    std::vector<uint16_t> ports;
};

// A Tovek server for connection type 9: records what arrives and can answer.
class CServer final : public ITovekSocketNotify, public IListenerNotify {
public:
    CServer() {
        TovekListenerRegister(9, this, 0, 0);
        const NetAddress bind = Loopback(0);
        EXPECT_EQ(SocketListen(0, this, &m_listener, 0, 0, &bind, 0), 1);
        port = static_cast<uint16_t>(m_listener->GetPort());
    }
    ~CServer() override {
        m_listener->Close();
        m_listener->Release();
        TovekListenerUnregister(9, this, 0, 0);
        if (m_socket)
            m_socket->Release();
    }
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return TovekSocketAccept(socket, port, addresses, nullptr);
    }
    void OnListenerClosed() override {}
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        socket->AddRef();
        if (m_socket)
            m_socket->Release();
        m_socket = socket;
        received.append(reinterpret_cast<const char*>(info->data), info->bytes);
        *info->consumed = info->bytes;
        ++accepts;
        return 1;
    }
    int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        received.append(static_cast<const char*>(data), bytes);
        *consumed = bytes;
        return 1;
    }
    void OnDisconnect(ITovekSocket*) override { ++disconnects; }
    std::string Received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return received;
    }
    void Write(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_socket->Write(static_cast<uint32_t>(text.size()), text.data());
    }
    // Ends the last accepted connection from this side.
    void Drop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_socket->Disconnect();
    }

    uint16_t port = 0;
    std::atomic<int> accepts{0};
    std::atomic<int> disconnects{0};

private:
    std::mutex m_mutex;
    IListener* m_listener = nullptr;
    ITovekSocket* m_socket = nullptr;
    std::string received;
};

// Each test ends with its manager stopped and deleted, every socket of it
// freed and the timers stopped, also when the test body returned early.
class StsSocketTest : public testing::Test {
protected:
    void SetUp() override {
        TimeSetTestClock(nullptr);
        ASSERT_EQ(s_liveSockets, 0);
        StsTimerStart();
    }
    void TearDown() override {
        StopManager();
        if (m_server) {
            EXPECT_TRUE(WaitUntil([&] { return m_server->disconnects >= m_server->accepts; }));
            m_server.reset();
        }
        StsTimerStop();
    }

    CTestManager* NewManager(uint32_t flags) {
        m_manager = new CTestManager(flags, m_journal.get());
        return m_manager;
    }

    // Stops and deletes the manager, then waits until its sockets are freed.
    void StopManager() {
        if (!m_manager)
            return;
        m_manager->Stop();
        const bool stopped = WaitUntil([&] { return m_manager->QueryStopped() != 0; });
        if (!stopped) {
            // Live sockets still use the manager, the journal and the
            // server: leave them to the process rather than freeing them.
            ADD_FAILURE() << "manager did not stop";
            m_manager = nullptr;
            (void)m_journal.release();
            (void)m_server.release();
            return;
        }
        delete m_manager;
        m_manager = nullptr;
        EXPECT_TRUE(WaitUntil([] { return s_liveSockets == 0; })) << s_liveSockets << " sockets left";
    }

    std::unique_ptr<Journal> m_journal = std::make_unique<Journal>();
    CTestManager* m_manager = nullptr;
    std::unique_ptr<CServer> m_server;
};

TEST(StsShuffleTest, PermutesDeterministicallyAndLeavesShortListsAlone) {
    std::vector<uint32_t> one = {7};
    StsShuffle(123, 1, sizeof(uint32_t), one.data());
    EXPECT_EQ(one, std::vector<uint32_t>{7});

    std::vector<uint32_t> a(50), b(50);
    std::iota(a.begin(), a.end(), 0u);
    std::iota(b.begin(), b.end(), 0u);
    StsShuffle(99, 50, sizeof(uint32_t), a.data());
    StsShuffle(99, 50, sizeof(uint32_t), b.data());
    EXPECT_EQ(a, b);
    std::vector<uint32_t> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> expected(50);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(sorted, expected);
    EXPECT_NE(a, expected);
    std::vector<uint32_t> c(50);
    std::iota(c.begin(), c.end(), 0u);
    StsShuffle(100, 50, sizeof(uint32_t), c.data());
    EXPECT_NE(a, c);
}

// "port/productType/state" of each listed socket, sorted.
class CSocketStates final : public IStsSocketEnum {
public:
    void OnSocket(const NetAddress&, IStsSocketNotify*, IStsSocket* socket) override {
        StsSocketInfo info;
        socket->GetInfo(&info);
        rows.push_back(Row(AddressGetPort(&info.identity.address), info.identity.productType, info.state));
    }
    std::vector<std::string> Sorted() const {
        std::vector<std::string> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    static std::string Row(uint16_t port, uint32_t productType, uint32_t state) {
        return std::to_string(port) + "/" + std::to_string(productType) + "/" + std::to_string(state);
    }
    std::vector<std::string> rows;
};

TEST_F(StsSocketTest, DuplicateEntriesShareOneSocketAndDroppedEntriesClose) {
    Journal& journal = *m_journal;
    CTestManager* manager = NewManager(0);
    const uint16_t p1 = RefusedPort(), p2 = RefusedPort();
    const StsServerEntry list[] = {Entry(p1), Entry(p2), Entry(p1), Entry(p2, 5), Entry(p1)};
    auto expect = [&](uint32_t p2State) {
        std::vector<std::string> rows = {CSocketStates::Row(p1, 0, STS_SOCKET_STATE_NOT_CONNECTED),
                                         CSocketStates::Row(p2, 0, p2State), CSocketStates::Row(p2, 5, p2State)};
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // The held lock keeps the sockets' timers from running between the
    // steps: a kept but deactivated socket would close after its next
    // failed attempt, which makes the counts depend on timing.
    manager->Lock();
    manager->ConnectServers(5, list, 0);
    CSocketStates all;
    EXPECT_EQ(manager->Enum(&all, 0, 0), 3u);
    EXPECT_EQ(all.Sorted(), expect(STS_SOCKET_STATE_NOT_CONNECTED));

    // A list without p2's entries closes their sockets; the keep flag only
    // deactivates them.
    manager->ConnectServers(1, list, 1);
    CSocketStates kept;
    EXPECT_EQ(manager->Enum(&kept, 0, 0), 3u);
    EXPECT_EQ(kept.Sorted(), expect(STS_SOCKET_STATE_DEACTIVATED));
    manager->ConnectServers(1, list, 0);
    CSocketStates dropped;
    EXPECT_EQ(manager->Enum(&dropped, 0, 0), 3u);
    EXPECT_EQ(dropped.Sorted(), expect(STS_SOCKET_STATE_CLOSED));
    manager->Unlock();

    EXPECT_TRUE(WaitUntil([&] { return journal.closed == 2; }));
    CCountSockets left;
    EXPECT_TRUE(WaitUntil([&] {
        left.ports.clear();
        return manager->Enum(&left, 0, 0) == 1;
    }));
    ASSERT_EQ(left.ports.size(), 1u);
    EXPECT_EQ(left.ports[0], p1);
    StopManager();
    EXPECT_EQ(journal.closed, 3);
}

// The last reference of a closing socket goes on the timer thread while the
// socket is still in the manager's table; its destructor then waits for the
// manager lock. An enumeration holding the lock meanwhile must not take the
// socket back (its release would free it under the waiting destructor).
TEST_F(StsSocketTest, EnumSkipsASocketWhoseLastReferenceIsGone) {
    Journal& journal = *m_journal;
    // Shared with the hook, which may outlive the test body when it fails.
    struct Handshake {
        std::atomic<IStsSocket*> closing{nullptr};
        std::atomic<bool> held{false};
    };
    const auto shake = std::make_shared<Handshake>();
    std::atomic<IStsSocket*>& closing = shake->closing;
    std::atomic<bool>& held = shake->held;
    journal.beforeClose = [shake](IStsSocket* socket) {
        shake->closing = socket;
        WaitUntil([&] { return shake->held.load(); }, 5000ms);
    };
    CTestManager* manager = NewManager(0);
    const StsServerEntry entry = Entry(RefusedPort());
    manager->ConnectServers(1, &entry, 0);
    manager->Stop();
    ASSERT_TRUE(WaitUntil([&] { return closing.load() != nullptr; }));

    manager->Lock();
    held = true;
    // The destructor cannot get past the lock, so the socket stays readable.
    const bool dying = WaitUntil([&] { return closing.load()->GetRefCount() == 0; }, 5000ms);
    CCountSockets seen;
    const uint32_t count = manager->Enum(&seen, 0, 0);
    manager->Unlock();
    EXPECT_TRUE(dying);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(seen.ports.empty());
    EXPECT_TRUE(WaitUntil([&] { return manager->QueryStopped() != 0; }));
    EXPECT_EQ(journal.closed, 1);
}

TEST_F(StsSocketTest, SingleServerFailsOverThroughTheShuffledListAndWraps) {
    Journal& journal = *m_journal;
    CTestManager* manager = NewManager(STS_MGR_FLAG_SINGLE_SERVER);
    const uint16_t ports[] = {RefusedPort(), RefusedPort(), RefusedPort()};
    const StsServerEntry list[] = {Entry(ports[0]), Entry(ports[1]), Entry(ports[2])};
    manager->ConnectServers(3, list, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.Attempts() >= 4; }));
    std::vector<uint16_t> attempts;
    std::vector<uint32_t> times;
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        attempts = journal.attempts;
        times = journal.attemptTimes;
    }
    // Going round the list does not shorten the spacing of one server's attempts.
    ASSERT_GE(times.size(), 4u);
    EXPECT_GE(times[3] - times[0], STS_SOCKET_RECONNECT_SPACING_MS);
    // One server at a time: every server once, then the first again.
    std::vector<uint16_t> firstThree(attempts.begin(), attempts.begin() + 3);
    std::sort(firstThree.begin(), firstThree.end());
    std::vector<uint16_t> expected(ports, ports + 3);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(firstThree, expected);
    EXPECT_EQ(attempts[3], attempts[0]);
    // Sockets of servers left behind close on their timers, so how many are
    // still listed depends on timing; open ones are never more than one (a
    // closed socket does not reopen).
    struct COpen final : IStsSocketEnum {
        void OnSocket(const NetAddress&, IStsSocketNotify*, IStsSocket* socket) override {
            StsSocketInfo info;
            socket->GetInfo(&info);
            ++listed;
            open += info.state != STS_SOCKET_STATE_CLOSED;
        }
        uint32_t listed = 0;
        uint32_t open = 0;
    } live;
    manager->Enum(&live, 0, 0);
    EXPECT_GE(live.listed, 1u);
    EXPECT_LE(live.open, 1u);
    StopManager();
}

TEST_F(StsSocketTest, AttemptsToOneServerAreFiveSecondsApart) {
    Journal& journal = *m_journal;
    CTestManager* manager = NewManager(0);
    const StsServerEntry entry = Entry(RefusedPort());
    manager->ConnectServers(1, &entry, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.Attempts() >= 2; }, 9000ms))
        << "connected " << journal.connected << " failed " << journal.failed;
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        EXPECT_GE(journal.attemptTimes[1] - journal.attemptTimes[0], STS_SOCKET_RECONNECT_SPACING_MS)
            << "ports " << journal.attempts[0] << ", " << journal.attempts[1] << " connected " << journal.connected
            << " failed " << journal.failed << " times " << journal.attemptTimes[0] << " " << journal.attemptTimes[1]
            << " now " << TimeGetMs();
    }
    EXPECT_GE(journal.failed, 1);
    StopManager();
}

// A server dropped from the list and given again gets a new socket, whose
// first timer callback may begin before the list change is done; it still
// waits out the spacing after the old socket's attempt.
TEST_F(StsSocketTest, ServerGivenAgainWaitsOutTheSpacingWhenItsNewTimerRunsAtOnce) {
    Journal& journal = *m_journal;
    CTestManager* manager = NewManager(0);
    const StsServerEntry entry = Entry(RefusedPort());
    manager->ConnectServers(1, &entry, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.failed >= 1; }));
    manager->ConnectServers(0, nullptr, 0);
    // No timer of the old socket is left to hold up the one below.
    ASSERT_TRUE(WaitUntil([&] { return journal.closed == 1 && s_liveSockets == 0; }));

    manager->holdUntilFirstTimer = true;
    manager->ConnectServers(1, &entry, 0);
    ASSERT_TRUE(manager->sawFirstTimer);
    ASSERT_TRUE(WaitUntil([&] { return journal.Attempts() >= 2; }));
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        EXPECT_GE(journal.attemptTimes[1] - journal.attemptTimes[0], STS_SOCKET_RECONNECT_SPACING_MS);
    }
    StopManager();
}

TEST_F(StsSocketTest, ConnectedSocketCarriesBytesBothWaysAndDropsThemWhileDown) {
    Journal& journal = *m_journal;
    CTestManager* manager = NewManager(0);
    // Nothing connected: the bytes go nowhere.
    manager->SendFirst(4, "lost");
    manager->SendAll(4, "lost");

    m_server = std::make_unique<CServer>();
    CServer& server = *m_server;
    const StsServerEntry entry = Entry(server.port);
    manager->ConnectServers(1, &entry, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.connected == 1 && server.accepts == 1; }));
    manager->SendFirst(5, " one;");
    manager->SendAll(5, " all;");
    ASSERT_TRUE(WaitUntil([&] { return server.Received() == "hello one; all;"; }));
    server.Write("back");
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(journal.mutex);
        return journal.received == "back";
    }));

    CCountSockets connected;
    EXPECT_EQ(manager->Enum(&connected, 1, 0), 1u);
    StsSocketInfo info;
    struct CInfo final : IStsSocketEnum {
        void OnSocket(const NetAddress&, IStsSocketNotify*, IStsSocket* socket) override { socket->GetInfo(out); }
        StsSocketInfo* out;
    } getInfo;
    getInfo.out = &info;
    manager->Enum(&getInfo, 1, 0);
    EXPECT_EQ(info.state, STS_SOCKET_STATE_CONNECTED);
    EXPECT_EQ(info.lastReceiveMs & 1, 1u);
    EXPECT_EQ(info.listening, 0u);
    StopManager();
    EXPECT_TRUE(WaitUntil([&] { return server.disconnects == 1; }));
}

// Each listed socket with its entry's port and state, in listing order.
class CSocketList final : public IStsSocketEnum {
public:
    void OnSocket(const NetAddress&, IStsSocketNotify*, IStsSocket* socket) override {
        StsSocketInfo info;
        socket->GetInfo(&info);
        rows.push_back({AddressGetPort(&info.identity.address), info.state, static_cast<CStsSocket*>(socket)});
    }
    struct Row {
        uint16_t port;
        uint32_t state;
        CStsSocket* socket;
    };
    const Row* Active() const {
        const Row* found = nullptr;
        for (const Row& row : rows) {
            if (row.state != STS_SOCKET_STATE_DEACTIVATED && row.state != STS_SOCKET_STATE_CLOSED) {
                EXPECT_EQ(found, nullptr) << "two active sockets";
                found = &row;
            }
        }
        return found;
    }
    std::vector<Row> rows;
};

// A single-server manager asked whether to reconnect moves on to the next
// server of its list, round it and back to the first, unless the connection
// counted as established.
TEST_F(StsSocketTest, QueryReconnectMovesAlongTheListUnlessEstablished) {
    CTestManager* manager = NewManager(STS_MGR_FLAG_SINGLE_SERVER);
    const uint16_t ports[] = {RefusedPort(), RefusedPort(), RefusedPort()};
    const StsServerEntry list[] = {Entry(ports[0]), Entry(ports[1]), Entry(ports[2])};
    // The held lock keeps the sockets' own timers from deciding meanwhile.
    manager->Lock();
    manager->ConnectServers(3, list, 0);
    CSocketList first;
    EXPECT_EQ(manager->Enum(&first, 0, 0), 1u);
    ASSERT_NE(first.Active(), nullptr);
    CStsSocket* start = first.Active()->socket;
    std::vector<uint16_t> visited = {first.Active()->port};

    EXPECT_EQ(manager->QueryReconnect(start, 1), 1u);
    CSocketList same;
    EXPECT_EQ(manager->Enum(&same, 0, 0), 1u);

    CStsSocket* current = start;
    for (int step = 0; step < 3; ++step) {
        EXPECT_EQ(manager->QueryReconnect(current, 0), 0u) << step;
        CSocketList now;
        manager->Enum(&now, 0, 0);
        ASSERT_NE(now.Active(), nullptr) << step;
        current = now.Active()->socket;
        visited.push_back(now.Active()->port);
    }
    // The round ends on the socket it began with, not on a new one.
    EXPECT_EQ(current, start);
    CSocketList all;
    EXPECT_EQ(manager->Enum(&all, 0, 0), 3u);

    // With one server left there is nothing to move on to.
    manager->ConnectServers(1, list, 0);
    CSocketList one;
    manager->Enum(&one, 0, 0);
    ASSERT_NE(one.Active(), nullptr);
    EXPECT_EQ(one.Active()->port, ports[0]);
    EXPECT_EQ(manager->QueryReconnect(one.Active()->socket, 0), 1u);
    manager->Unlock();

    std::vector<uint16_t> round(visited.begin(), visited.begin() + 3);
    std::sort(round.begin(), round.end());
    std::vector<uint16_t> expected(ports, ports + 3);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(round, expected);
    EXPECT_EQ(visited[3], visited[0]);
    StopManager();
}

// A connection that lasted more than ten seconds and carried data counts as
// established: when it ends, a single-server manager tries the same server
// again at once instead of moving on.
TEST_F(StsSocketTest, EstablishedConnectionReconnectsToTheSameServer) {
    Journal& journal = *m_journal;
    s_clockAheadMs = 0;
    TimeSetTestClock(ClockAhead);
    m_server = std::make_unique<CServer>();
    CServer& server = *m_server;
    CTestManager* manager = NewManager(STS_MGR_FLAG_SINGLE_SERVER);
    const uint16_t refused = RefusedPort();
    const StsServerEntry list[] = {Entry(server.port), Entry(refused)};
    manager->ConnectServers(2, list, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.connected == 1 && server.accepts == 1; }, 15000ms));
    server.Write("x");
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(journal.mutex);
        return journal.received == "x";
    }));
    const size_t attemptsBefore = journal.Attempts();
    s_clockAheadMs = STS_SOCKET_ESTABLISHED_MS + 1000;
    server.Drop();
    ASSERT_TRUE(WaitUntil([&] { return server.accepts == 2; }, 10000ms))
        << "attempts " << journal.Attempts() << " failed " << journal.failed;
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        ASSERT_GT(journal.attempts.size(), attemptsBefore);
        for (size_t i = attemptsBefore; i < journal.attempts.size(); ++i)
            EXPECT_EQ(journal.attempts[i], server.port) << i;
    }
    StopManager();
    TimeSetTestClock(nullptr);
}

// A connection that ends within ten seconds does not count as established,
// data or not: the single-server manager moves on to the next server.
TEST_F(StsSocketTest, ShortLivedConnectionMovesToTheNextServer) {
    Journal& journal = *m_journal;
    m_server = std::make_unique<CServer>();
    CServer& server = *m_server;
    CTestManager* manager = NewManager(STS_MGR_FLAG_SINGLE_SERVER);
    const uint16_t refused = RefusedPort();
    const StsServerEntry list[] = {Entry(server.port), Entry(refused)};
    manager->ConnectServers(2, list, 0);
    ASSERT_TRUE(WaitUntil([&] { return journal.connected == 1 && server.accepts == 1; }, 15000ms));
    server.Write("x");
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(journal.mutex);
        return journal.received == "x";
    }));
    const size_t attemptsBefore = journal.Attempts();
    server.Drop();
    ASSERT_TRUE(WaitUntil([&] { return journal.Attempts() > attemptsBefore; }, 10000ms));
    {
        std::lock_guard<std::mutex> lock(journal.mutex);
        EXPECT_EQ(journal.attempts[attemptsBefore], refused);
    }
    StopManager();
}

}  // namespace
