#include "Services/TovekSocket/TovekSocket.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Timer/Timer.h"
#include "Services/TovekSocket/TovekSocketInternal.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TestSupport::CWaitSignal s_signal;

std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// A long-form header: {0, type, u16 length, u32 build, u32 program} and
// length - 12 filler bytes.
std::string LongHeader(uint8_t type, uint16_t length, uint32_t build, uint32_t program) {
    std::string h = Bytes({0, type, length & 0xFF, length >> 8});
    for (uint32_t v : {build, program})
        h += Bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                    static_cast<int>(v >> 24)});
    for (uint32_t i = 12; i < length; ++i)
        h += '#';
    return h;
}

// Records what one notify sees. acceptConsume says how many of the bytes
// after the header OnAccept takes; readConsume how many of each read.
class CRecorder : public ITovekSocketNotify {
public:
    ~CRecorder() override { ReleaseSocket(); }

    int OnConnect(ITovekSocket* socket, const TovekConnectInfo* info) override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        socket->AddRef();
        m_socket = socket;
        m_connType = info->connType;
        m_connectInfo = *info;
        ++m_connects;
        s_signal.cond.notify_all();
        return 1;
    }
    void OnConnectFailed(const TovekConnectInfo* info) override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        m_connectInfo = *info;
        ++m_failures;
        s_signal.cond.notify_all();
    }
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        if (m_acceptResult && socket) {
            socket->AddRef();
            m_socket = socket;
        }
        m_accept = *info;
        m_acceptData.assign(reinterpret_cast<const char*>(info->data), info->bytes);
        m_acceptConsumedOnEntry = *info->consumed;
        *info->consumed = m_overReport || m_acceptConsume < info->bytes ? m_acceptConsume : info->bytes;
        ++m_accepts;
        s_signal.cond.notify_all();
        return m_acceptResult;
    }
    void OnListenerClosed() override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        ++m_listenerClosed;
    }
    void OnDisconnect(ITovekSocket*) override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        ++m_disconnects;
        s_signal.cond.notify_all();
    }
    int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        m_reads.emplace_back(static_cast<const char*>(data), bytes);
        m_readConsumedOnEntry = *consumed;
        *consumed = m_overReport || m_readConsume < bytes ? m_readConsume : bytes;
        s_signal.cond.notify_all();
        return m_readResult;
    }

    void ReleaseSocket() {
        ITovekSocket* socket;
        {
            std::lock_guard<std::mutex> lock(s_signal.mutex);
            socket = m_socket;
            m_socket = nullptr;
        }
        if (socket)
            socket->Release();
    }
    ITovekSocket* Socket() {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        return m_socket;
    }

    uint32_t m_acceptConsume = 0;
    int m_acceptResult = 1;
    uint32_t m_readConsume = 0xFFFFFFFFu;
    int m_readResult = 1;
    // Reports the consume counts above even past the bytes offered.
    bool m_overReport = false;

    ITovekSocket* m_socket = nullptr;
    TovekAcceptInfo m_accept = {};
    std::string m_acceptData;
    std::vector<std::string> m_reads;
    uint32_t m_connType = 0xFFFFFFFFu;
    TovekConnectInfo m_connectInfo = {};
    uint32_t m_acceptConsumedOnEntry = 0xFFFFFFFFu;
    uint32_t m_readConsumedOnEntry = 0xFFFFFFFFu;
    int m_connects = 0;
    int m_failures = 0;
    int m_accepts = 0;
    int m_disconnects = 0;
    int m_listenerClosed = 0;
};

// A platform socket that records what the Tovek socket asks of it.
class CFakeSocket final : public ISocket {
public:
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(m_refs); }
    void Close() override { ++m_closes; }
    void SetDelay(int delay) override { m_delay = delay; }
    int SendBuffers(uint32_t count, const SocketBuffer* buffers) override {
        for (uint32_t i = 0; i < count; ++i)
            m_sent.append(static_cast<const char*>(buffers[i].data), buffers[i].bytes);
        return 1;
    }
    int Send(uint32_t bytes, const void* data) override {
        const SocketBuffer buffer = {bytes, data};
        return SendBuffers(1, &buffer);
    }
    int SendNoCopy(ISocketSendNotify*, uint32_t, const void*) override { return 1; }
    int Duplicate(TSocketByteArray*, uint32_t) override { return 0; }
    void CloseGraceful() override { ++m_graceful; }
    void Reserved() override {}
    void OnSendIssued() override {}

    std::atomic<int> m_refs{1};
    std::atomic<int> m_closes{0};
    int m_graceful = 0;
    int m_delay = -1;
    std::string m_sent;
};

// A filter that adds 1 to every byte it writes and subtracts 1 from every
// byte it reads.
class CShiftFilter final : public ITovekSocketFilter {
public:
    explicit CShiftFilter(bool* destroyed) : m_destroyed(destroyed) {}
    ~CShiftFilter() override { *m_destroyed = true; }
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(m_refs); }
    int Attach(ITovekSocket*, ITovekSocketNotify* notify, ISocket* platformSocket) override {
        m_attachedNotify = notify;
        m_attachedSocket = platformSocket;
        return 7;
    }
    int Write(ISocket* platformSocket, uint32_t count, const TovekSocketBuffer* buffers) override {
        std::string out;
        for (uint32_t i = 0; i < count; ++i)
            out.append(static_cast<const char*>(buffers[i].data), buffers[i].bytes);
        for (char& c : out)
            ++c;
        return platformSocket->Send(static_cast<uint32_t>(out.size()), out.data());
    }
    int Read(ITovekSocketNotify* notify, ITovekSocket* socket, uint32_t bytes, const void* data,
             uint32_t* consumed) override {
        std::string plain(static_cast<const char*>(data), bytes);
        for (char& c : plain)
            --c;
        return notify->OnRead(socket, bytes, plain.data(), consumed);
    }
    void Disconnect(ITovekSocketNotify* notify, ITovekSocket* socket) override {
        ++m_disconnects;
        notify->OnDisconnect(socket);
        Release();
    }

    int m_refs = 1;
    int m_disconnects = 0;
    bool* m_destroyed;
    ITovekSocketNotify* m_attachedNotify = nullptr;
    ISocket* m_attachedSocket = nullptr;
};

// Wraps a fake platform socket as an accepted connection.
ISocketNotify* AcceptFake(CFakeSocket* fake, ITovekSocketNotify* notify) {
    NetAddress addresses[2] = {TestSupport::Loopback(40000), TestSupport::Loopback(8020)};
    return TovekSocketAccept(fake, 8020, addresses, notify);
}

// Offers bytes as a platform read.
int Read(ISocketNotify* socket, const std::string& bytes, uint32_t* consumed) {
    *consumed = 0;
    return socket->OnRead(nullptr, static_cast<uint32_t>(bytes.size()), bytes.data(), consumed);
}

// The run's log lines.
std::optional<TestSupport::CLogLines> s_log;

class TovekEnvironment : public testing::Environment {
public:
    void SetUp() override { s_log.emplace(); }
    void TearDown() override {
        PlatformShutdown();
        s_log.reset();
    }
};
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new TovekEnvironment);

class TovekSocketTest : public testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(TovekSocketNoDataCountForTest(), 0u);
        EXPECT_EQ(TovekListenerLiveCountForTest(), 0u);
    }
};

//============================================================================
// The connection header
//============================================================================

TEST(TovekHeaderTest, ParseForms) {
    struct Case {
        const char* name;
        std::string bytes;
        int parsed;
        TovekHeader header;
    };
    const Case cases[] = {
        {"short", "GET /", 1, {71, 0, 0, 1}},
        {"long 12", LongHeader(9, 12, 13373, 104), 1, {9, 13373, 104, 12}},
        {"long 16 with payload", LongHeader(9, 16, 1, 2) + "abc", 1, {9, 1, 2, 16}},
        {"long, type 0", LongHeader(0, 12, 5, 6), 1, {0, 5, 6, 12}},
        {"long 300", LongHeader(9, 300, 7, 8), 1, {9, 7, 8, 300}},
        {"length below 12", LongHeader(9, 12, 1, 2).replace(2, 1, 1, '\x0B'), 0, {}},
        {"length past the bytes", LongHeader(9, 16, 1, 2).substr(0, 15), 0, {}},
        {"eleven bytes", LongHeader(9, 12, 1, 2).substr(0, 11), 0, {}},
        {"one zero byte", std::string(1, '\0'), 0, {}},
        {"nothing", "", 0, {}},
    };
    for (const Case& c : cases) {
        // Exactly the case's bytes on the heap, so that a look past them is caught.
        const std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
        TovekHeader header;
        std::memset(&header, 0xCC, sizeof(header));
        EXPECT_EQ(TovekSocketParseHeader(static_cast<uint32_t>(bytes.size()), bytes.data(), &header), c.parsed)
            << c.name;
        EXPECT_EQ(header.connType, c.header.connType) << c.name;
        EXPECT_EQ(header.buildId, c.header.buildId) << c.name;
        EXPECT_EQ(header.programId, c.header.programId) << c.name;
        EXPECT_EQ(header.headerBytes, c.header.headerBytes) << c.name;
    }
}

TEST(TovekHeaderTest, OutgoingConnTypeFromConnectData) {
    struct Case {
        std::string data;
        uint32_t connType;
    };
    const Case cases[] = {
        {"\x05", 5},
        {"G" + std::string(20, '\0'), 71},
        {LongHeader(9, 12, 0, 0), 9},
        // The second byte counts only when there are 12 bytes.
        {LongHeader(9, 12, 0, 0).substr(0, 11), 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const std::vector<char> data(c.data.begin(), c.data.end());
        EXPECT_EQ(TovekSocketConnTypeFromData(static_cast<uint32_t>(data.size()), data.data()), c.connType)
            << c.data.size();
    }
}

//============================================================================
// Accepted connections without a notify: the header picks the listener
//============================================================================

TEST_F(TovekSocketTest, HeaderBytesAcceptAndReadAreConsumedInTurn) {
    struct Case {
        const char* name;
        uint32_t connType, buildId, programId;
        std::string bytes;
        uint32_t acceptConsume, readConsume;
        std::string acceptData;
        std::vector<std::string> reads;
        uint32_t consumed;
        bool overReport = false;
    };
    const Case cases[] = {
        // The letter G is a one-byte header of type 71.
        {"short", 71, 0, 0, "GET / HTTP", 2, 0xFFFFFFFFu, "ET / HTTP", {" / HTTP"}, 10},
        // Four header bytes after the program id are skipped.
        {"long 16", 9, 13373, 104, LongHeader(9, 16, 13373, 104) + "abcdef", 1, 2, "abcdef", {"bcdef"}, 16 + 1 + 2},
        {"accept takes all", 9, 0, 0, LongHeader(9, 12, 0, 0) + "xy", 2, 0, "xy", {}, 14},
        {"header alone", 71, 0, 0, "G", 0, 0, "", {}, 1},
        // A notify that claims more than it was offered consumes what was there.
        {"accept claims too much", 71, 0, 0, "Gab", 50, 0, "ab", {}, 3, true},
        {"read claims too much", 71, 0, 0, "Gab", 0, 50, "ab", {"ab"}, 3, true},
    };
    for (const Case& c : cases) {
        CRecorder listener;
        listener.m_acceptConsume = c.acceptConsume;
        listener.m_readConsume = c.readConsume;
        listener.m_overReport = c.overReport;
        TovekListenerRegister(c.connType, &listener, c.buildId, c.programId);
        CFakeSocket fake;
        ISocketNotify* socket = AcceptFake(&fake, nullptr);
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(TovekSocketNoDataCountForTest(), 1u) << c.name;

        uint32_t consumed = 0;
        EXPECT_EQ(Read(socket, c.bytes, &consumed), 1) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
        EXPECT_EQ(listener.m_accepts, 1) << c.name;
        EXPECT_EQ(listener.m_accept.connType, c.connType) << c.name;
        EXPECT_EQ(listener.m_accept.buildId, c.buildId) << c.name;
        EXPECT_EQ(listener.m_accept.programId, c.programId) << c.name;
        EXPECT_EQ(listener.m_accept.listenerValue, 8020u) << c.name;
        EXPECT_EQ(listener.m_acceptData, c.acceptData) << c.name;
        EXPECT_EQ(listener.m_reads, c.reads) << c.name;
        EXPECT_EQ(listener.m_acceptConsumedOnEntry, 0u) << c.name;
        if (!c.reads.empty())
            EXPECT_EQ(listener.m_readConsumedOnEntry, 0u) << c.name;
        EXPECT_EQ(TovekSocketNoDataCountForTest(), 0u) << c.name;

        // Later reads go straight to the listener's notify.
        EXPECT_EQ(Read(socket, "more", &consumed), 1) << c.name;
        EXPECT_EQ(listener.m_reads.back(), "more") << c.name;

        socket->OnClose(nullptr);
        EXPECT_EQ(listener.m_disconnects, 1) << c.name;
        listener.ReleaseSocket();
        EXPECT_EQ(fake.m_refs, 1) << c.name << ": the platform socket's reference is given back";
        TovekListenerUnregister(c.connType, &listener, c.buildId, c.programId);
        EXPECT_EQ(listener.m_listenerClosed, 1) << c.name;
    }
}

TEST_F(TovekSocketTest, ListenerLookupRules) {
    struct Entry {
        uint32_t connType, buildId, programId;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        Entry connection;
        int expected;  // index of the entry that gets it, -1 for none
    };
    const Case cases[] = {
        {"zero ids serve every build and program", {{9, 0, 0}}, {9, 1, 2}, 0},
        {"an exact entry serves only its ids", {{9, 5, 7}}, {9, 5, 8}, -1},
        {"the first that matches, in order", {{9, 5, 0}, {9, 0, 0}}, {9, 6, 2}, 1},
        {"both ids checked", {{9, 5, 7}, {9, 0, 7}}, {9, 5, 7}, 0},
        {"type 0 catches the rest", {{0, 0, 0}, {8, 0, 0}}, {9, 1, 2}, 0},
        {"own type before type 0", {{0, 0, 0}, {9, 0, 0}}, {9, 1, 2}, 1},
        {"other types never", {{8, 0, 0}}, {9, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        std::vector<CRecorder> notifies(c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i)
            TovekListenerRegister(c.entries[i].connType, &notifies[i], c.entries[i].buildId, c.entries[i].programId);
        TovekAcceptInfo info = {};
        uint32_t consumed = 0;
        info.connType = c.connection.connType;
        info.buildId = c.connection.buildId;
        info.programId = c.connection.programId;
        info.consumed = &consumed;
        int result = -5;
        ITovekSocketNotify* found = TovekListenerDispatch(&result, nullptr, &info);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr) << c.name;
            EXPECT_EQ(result, 0) << c.name;
        } else {
            EXPECT_EQ(found, &notifies[static_cast<size_t>(c.expected)]) << c.name;
            EXPECT_EQ(result, 1) << c.name;
        }
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(notifies[i].m_accepts, static_cast<int>(i) == c.expected ? 1 : 0) << c.name << " " << i;
            TovekListenerUnregister(c.entries[i].connType, &notifies[i], c.entries[i].buildId,
                                    c.entries[i].programId);
        }
    }
}

// The listeners' shutdown check is in the platform's list from start-up on.
TEST(TovekListenerStartUpTest, TheShutdownCheckIsAddedAtStartUp) {
    TestSupport::ExpectStartUpBuilds(
        [] { return TestSupport::StartUpEntryWaits("Services.TovekSocket.ListenerShutdown"); },
        [] { return TestSupport::StartUpEntryRan("Services.TovekSocket.ListenerShutdown"); });
}

TEST_F(TovekSocketTest, UnregisterNeedsTheExactKeyAndNotify) {
    CRecorder a, b;
    TovekListenerRegister(9, &a, 0, 0);
    TovekListenerRegister(9, &a, 0, 0);  // a second entry
    EXPECT_EQ(TovekListenerLiveCountForTest(), 2u);

    TovekListenerUnregister(9, &a, 1, 2);  // 0 matches only 0 here
    TovekListenerUnregister(9, &b, 0, 0);  // another notify
    EXPECT_EQ(TovekListenerLiveCountForTest(), 2u);
    EXPECT_EQ(a.m_listenerClosed, 0);

    TovekListenerUnregister(9, &a, 0, 0);
    EXPECT_EQ(a.m_listenerClosed, 1);
    EXPECT_EQ(TovekListenerLiveCountForTest(), 1u);
    TovekListenerUnregister(9, &a, 0, 0);
    EXPECT_EQ(a.m_listenerClosed, 2);
    TovekListenerUnregister(9, &a, 0, 0);  // nothing left: ignored

    // The unregistered entries no longer take connections.
    TovekAcceptInfo info = {};
    info.connType = 9;
    int result = -1;
    EXPECT_EQ(TovekListenerDispatch(&result, nullptr, &info), nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(a.m_accepts, 0);
}

TEST_F(TovekSocketTest, EntryHeldByADispatchClosesWhenTheDispatchEnds) {
    // An entry unregistered while a connection's accept runs is closed only
    // after that accept returns.
    struct CUnregisteringNotify : CRecorder {
        int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override {
            TovekListenerUnregister(9, this, 0, 0);
            closedDuringAccept = m_listenerClosed;
            return CRecorder::OnAccept(socket, info);
        }
        int closedDuringAccept = -1;
    } notify;
    TovekListenerRegister(9, &notify, 0, 0);
    TovekAcceptInfo info = {};
    uint32_t consumed = 0;
    info.connType = 9;
    info.consumed = &consumed;
    int result = 0;
    EXPECT_EQ(TovekListenerDispatch(&result, nullptr, &info), &notify);
    EXPECT_EQ(notify.closedDuringAccept, 0);
    EXPECT_EQ(notify.m_listenerClosed, 1);
}

TEST_F(TovekSocketTest, BadHeadersEndTheConnection) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    };
    const Case cases[] = {
        {"no listener for the type", "Q", "no listener, connType 81"},
        {"long header split after its first read", LongHeader(9, 16, 0, 0).substr(0, 14),
         "incomplete connection header"},
        {"long header shorter than 12", LongHeader(9, 12, 0, 0).replace(2, 1, 1, '\x08'),
         "incomplete connection header"},
    };
    CRecorder listener;
    TovekListenerRegister(9, &listener, 0, 0);
    for (const Case& c : cases) {
        CFakeSocket fake;
        ISocketNotify* socket = AcceptFake(&fake, nullptr);
        uint32_t consumed = 0;
        EXPECT_EQ(Read(socket, c.bytes, &consumed), 0) << c.name;
        EXPECT_TRUE(s_log->Has(c.log)) << c.name;
        // The platform ends the socket; no notify hears of it.
        socket->OnClose(nullptr);
        EXPECT_EQ(fake.m_refs, 1) << c.name;
    }
    EXPECT_EQ(listener.m_accepts, 0);
    EXPECT_EQ(listener.m_disconnects, 0);
    TovekListenerUnregister(9, &listener, 0, 0);
}

// A listener for type 0 takes every complete header that names no other
// type, but a header that is not complete is no one's protocol.
TEST_F(TovekSocketTest, IncompleteHeaderEndsTheConnectionEvenWithATypeZeroListener) {
    const std::string incomplete[] = {
        LongHeader(9, 16, 0, 0).substr(0, 14),
        LongHeader(0, 12, 5, 6).substr(0, 11),
        LongHeader(0, 12, 5, 6).replace(2, 1, 1, '\x08'),
        std::string(1, '\0'),
    };
    CRecorder catchAll;
    TovekListenerRegister(0, &catchAll, 0, 0);
    for (const std::string& bytes : incomplete) {
        CFakeSocket fake;
        ISocketNotify* socket = AcceptFake(&fake, nullptr);
        uint32_t consumed = 0;
        EXPECT_EQ(Read(socket, bytes, &consumed), 0) << bytes.size() << " bytes";
        EXPECT_EQ(consumed, 0u);
        socket->OnClose(nullptr);
        EXPECT_EQ(fake.m_refs, 1);
    }
    EXPECT_TRUE(s_log->Has("incomplete connection header, connType 0 buildId 0 programId 0 (14 bytes)"));
    EXPECT_EQ(catchAll.m_accepts, 0);
    EXPECT_EQ(catchAll.m_disconnects, 0);

    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, nullptr);
    uint32_t consumed = 0;
    EXPECT_EQ(Read(socket, LongHeader(0, 12, 5, 6) + "abc", &consumed), 1);
    EXPECT_EQ(catchAll.m_accepts, 1);
    EXPECT_EQ(catchAll.m_accept.buildId, 5u);
    EXPECT_EQ(catchAll.m_accept.programId, 6u);
    EXPECT_EQ(catchAll.m_acceptData, "abc");
    catchAll.ReleaseSocket();
    socket->OnClose(nullptr);
    EXPECT_EQ(catchAll.m_disconnects, 1);
    TovekListenerUnregister(0, &catchAll, 0, 0);
}

TEST_F(TovekSocketTest, RefusedHeaderAcceptEndsTheReadAndReportsTheDisconnect) {
    CRecorder listener;
    listener.m_acceptResult = 0;
    TovekListenerRegister(71, &listener, 0, 0);
    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, nullptr);
    uint32_t consumed = 0;
    EXPECT_EQ(Read(socket, "GET", &consumed), 0);
    EXPECT_TRUE(listener.m_reads.empty());
    socket->OnClose(nullptr);
    EXPECT_EQ(listener.m_disconnects, 1);
    EXPECT_EQ(fake.m_refs, 1);
    TovekListenerUnregister(71, &listener, 0, 0);
}

//============================================================================
// Accepted connections with a notify
//============================================================================

TEST_F(TovekSocketTest, NotifyAcceptsAtOnceWithoutHeader) {
    CRecorder notify;
    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, &notify);
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(notify.m_accepts, 1);
    EXPECT_EQ(notify.m_accept.connType, 0u);
    EXPECT_EQ(notify.m_accept.bytes, 0u);
    EXPECT_EQ(notify.m_acceptConsumedOnEntry, 0u);
    EXPECT_EQ(notify.m_accept.listenerValue, 8020u);
    EXPECT_EQ(ntohs(notify.m_accept.remote.port), 40000);
    EXPECT_EQ(TovekSocketNoDataCountForTest(), 0u);
    // A header is not parsed: the bytes belong to the notify.
    uint32_t consumed = 0;
    EXPECT_EQ(Read(socket, "G12", &consumed), 1);
    EXPECT_EQ(consumed, 3u);
    ASSERT_EQ(notify.m_reads.size(), 1u);
    EXPECT_EQ(notify.m_reads[0], "G12");
    socket->OnClose(nullptr);
    notify.ReleaseSocket();
    EXPECT_EQ(fake.m_refs, 1);
}

TEST_F(TovekSocketTest, RefusedAcceptDisconnectsAndReturnsNull) {
    CRecorder notify;
    notify.m_acceptResult = 0;
    CFakeSocket fake;
    EXPECT_EQ(AcceptFake(&fake, &notify), nullptr);
    EXPECT_EQ(notify.m_accepts, 1);
    EXPECT_EQ(notify.m_disconnects, 1);
    EXPECT_EQ(fake.m_refs, 1);
}

//============================================================================
// Filters
//============================================================================

TEST_F(TovekSocketTest, FilterCarriesBothDirectionsAndIsDroppedByTheDisconnect) {
    CRecorder notify;
    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, &notify);
    ITovekSocket* tovek = notify.Socket();
    ASSERT_NE(tovek, nullptr);

    bool destroyed = false;
    auto* filter = new CShiftFilter(&destroyed);
    EXPECT_EQ(tovek->SetFilter(filter), 7);
    EXPECT_EQ(filter->m_attachedNotify, &notify);
    EXPECT_EQ(filter->m_attachedSocket, &fake);

    EXPECT_EQ(tovek->Write(3, "abc"), 1);
    const TovekSocketBuffer buffers[] = {{2, "de"}, {1, "f"}};
    EXPECT_EQ(tovek->WriteV(2, buffers), 1);
    EXPECT_EQ(fake.m_sent, "bcdefg");

    uint32_t consumed = 0;
    EXPECT_EQ(Read(socket, "IJ", &consumed), 1);
    EXPECT_EQ(notify.m_reads.back(), "HI");
    EXPECT_EQ(consumed, 2u);

    socket->OnClose(nullptr);
    EXPECT_EQ(notify.m_disconnects, 1);
    EXPECT_TRUE(destroyed);
    notify.ReleaseSocket();
    EXPECT_EQ(fake.m_refs, 1);
}

// Takes the first bytes of its first read and installs a filter there,
// handing the socket on when it has someone to hand it to.
class CFilterInstaller final : public CRecorder {
public:
    explicit CFilterInstaller(bool* destroyed) : m_destroyed(destroyed) {}
    int OnRead(ITovekSocket* socket, uint32_t bytes, const void* data, uint32_t* consumed) override {
        const int result = CRecorder::OnRead(socket, bytes, data, consumed);
        if (m_reads.size() != 1)
            return result;
        *consumed = m_installConsume;
        socket->SetFilter(new CShiftFilter(m_destroyed));
        if (m_handOver)
            socket->SetNotify(m_handOver);
        return m_installResult;
    }

    uint32_t m_installConsume = 2;
    int m_installResult = 1;
    ITovekSocketNotify* m_handOver = nullptr;
    bool* m_destroyed;
};

TEST_F(TovekSocketTest, BytesBehindTheReadThatInstallsAFilterGoThroughItInTheSameRead) {
    struct Case {
        const char* what;
        uint32_t installConsume;
        int installResult;
        uint32_t laterConsume;
        bool handOver;
        std::vector<std::string> reads;
        std::vector<std::string> handedReads;
        uint32_t consumed;
        int result;
    } cases[] = {
        {"the rest is read through the filter", 2, 1, 0xFFFFFFFFu, false, {"ABIJ", "HI"}, {}, 4, 1},
        {"a rest the notify waits on stays", 2, 1, 0, false, {"ABIJ", "HI"}, {}, 2, 1},
        {"a read that ends reading stops there", 2, 0, 0xFFFFFFFFu, false, {"ABIJ"}, {}, 2, 0},
        {"no rest, no second read", 4, 1, 0xFFFFFFFFu, false, {"ABIJ"}, {}, 4, 1},
        {"the rest goes to the notify handed the socket", 2, 1, 0xFFFFFFFFu, true, {"ABIJ"}, {"HI"}, 4, 1},
    };
    for (const Case& c : cases) {
        bool destroyed = false;
        CFilterInstaller notify(&destroyed);
        CRecorder handed;
        notify.m_installConsume = c.installConsume;
        notify.m_installResult = c.installResult;
        notify.m_readConsume = c.laterConsume;
        notify.m_handOver = c.handOver ? &handed : nullptr;
        CFakeSocket fake;
        ISocketNotify* socket = AcceptFake(&fake, &notify);
        uint32_t consumed = 0;
        EXPECT_EQ(Read(socket, "ABIJ", &consumed), c.result) << c.what;
        EXPECT_EQ(notify.m_reads, c.reads) << c.what;
        EXPECT_EQ(handed.m_reads, c.handedReads) << c.what;
        EXPECT_EQ(consumed, c.consumed) << c.what;
        socket->OnClose(nullptr);
        EXPECT_TRUE(destroyed) << c.what;
        notify.ReleaseSocket();
    }
}

// A filter that holds up to four bytes, as a deciphering filter does, and
// offers its notify all it holds.
class CHoldingFilter final : public ITovekSocketFilter {
public:
    void Release() override {
        if (!--m_refs)
            delete this;
    }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(m_refs); }
    int Attach(ITovekSocket*, ITovekSocketNotify*, ISocket*) override { return 1; }
    int Write(ISocket* platformSocket, uint32_t count, const TovekSocketBuffer* buffers) override {
        return count ? platformSocket->Send(buffers[0].bytes, buffers[0].data) : 0;
    }
    int Read(ITovekSocketNotify* notify, ITovekSocket* socket, uint32_t bytes, const void* data,
             uint32_t* consumed) override {
        const uint32_t taken = std::min<uint32_t>(bytes, 4 - static_cast<uint32_t>(m_held.size()));
        m_held.append(static_cast<const char*>(data), taken);
        *consumed = taken;
        uint32_t used = 0;
        const int result = notify->OnRead(socket, static_cast<uint32_t>(m_held.size()), m_held.data(), &used);
        m_held.erase(0, used);
        return result;
    }
    void Disconnect(ITovekSocketNotify* notify, ITovekSocket* socket) override {
        notify->OnDisconnect(socket);
        Release();
    }

private:
    int m_refs = 1;
    std::string m_held;
};

// Takes whole two-byte messages only, or nothing.
class CPairReader final : public CRecorder {
public:
    int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        m_reads.emplace_back(static_cast<const char*>(data), bytes);
        *consumed = m_takeNothing ? 0 : bytes & ~1u;
        return 1;
    }
    bool m_takeNothing = false;
};

TEST_F(TovekSocketTest, BytesAHoldingFilterHadNoRoomForGoThroughItInTheSameRead) {
    CPairReader notify;
    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, &notify);
    notify.Socket()->SetFilter(new CHoldingFilter);
    uint32_t consumed = 0;
    EXPECT_EQ(Read(socket, "ABC", &consumed), 1);
    EXPECT_EQ(consumed, 3u);
    // The filter holds "C" and has room for three: "GH" is a whole message
    // the platform would keep until more bytes came.
    EXPECT_EQ(Read(socket, "DEFGH", &consumed), 1);
    EXPECT_EQ(consumed, 5u);
    EXPECT_EQ(notify.m_reads, (std::vector<std::string>{"ABC", "CDEF", "GH"}));
    // A full filter whose notify takes nothing ends the read.
    notify.m_takeNothing = true;
    notify.m_reads.clear();
    EXPECT_EQ(Read(socket, "IJKLM", &consumed), 1);
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(notify.m_reads, (std::vector<std::string>{"IJKL", "IJKL"}));
    socket->OnClose(nullptr);
    notify.ReleaseSocket();
}

TEST_F(TovekSocketTest, SocketOperationsReachThePlatform) {
    CRecorder notify;
    CFakeSocket fake;
    ISocketNotify* socket = AcceptFake(&fake, &notify);
    ITovekSocket* tovek = notify.Socket();
    tovek->SetDelay(0);
    EXPECT_EQ(fake.m_delay, 0);
    tovek->Write(2, "hi");
    EXPECT_EQ(fake.m_sent, "hi");
    tovek->Close();
    EXPECT_EQ(fake.m_graceful, 1);
    tovek->Disconnect();
    EXPECT_EQ(fake.m_closes, 1);

    // A new notify hears the rest.
    CRecorder other;
    tovek->SetNotify(&other);
    socket->OnClose(nullptr);
    EXPECT_EQ(notify.m_disconnects, 0);
    EXPECT_EQ(other.m_disconnects, 1);
    notify.ReleaseSocket();
    EXPECT_EQ(fake.m_refs, 1);
}

TEST(TovekSocketDeathTest, Misuse) {
    EXPECT_DEATH(
        {
            CRecorder notify;
            CFakeSocket fake;
            AcceptFake(&fake, &notify);
            notify.Socket()->SetNotify(nullptr);
        },
        "notify");
    EXPECT_DEATH(
        {
            CRecorder notify;
            CFakeSocket fake;
            AcceptFake(&fake, &notify);
            bool destroyed = false;
            notify.Socket()->SetFilter(new CShiftFilter(&destroyed));
            notify.Socket()->WriteQueued(nullptr, 1, "x");
        },
        "!m_filter");
    EXPECT_DEATH(
        {
            // Only the no-data timer may end a socket that waits for its header.
            CFakeSocket fake;
            ISocketNotify* socket = AcceptFake(&fake, nullptr);
            static_cast<TovekSocket::CTovekSocket*>(socket)->Disconnect();
        },
        "!m_noDataLink.IsLinked\\(\\)");
}

//============================================================================
// The no-data timer
//============================================================================

std::atomic<uint32_t> s_clock{0};
uint32_t TestClock() {
    return s_clock.load();
}

// Makes the timer thread run a pass at the present test-clock time.
void PokeTimerThread() {
    struct CPoke : ITimerNotify {
        int32_t OnTimer() override {
            fired = true;
            return TIMER_DELAY_NONE;
        }
        void OnDelete() override {}
        std::atomic<bool> fired{false};
    } poke;
    // Due before any other timer, so that it is the root and wakes the thread.
    ITimer* timer = nullptr;
    TimerCreate(&poke, -100000, &timer);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!poke.fired && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(poke.fired);
    timer->Close();
    timer->Release();
}

void At(uint32_t time) {
    s_clock = time;
    PokeTimerThread();
}

TEST_F(TovekSocketTest, SilentSocketsAreDisconnectedTenSecondsAfterAcceptance) {
    const uint32_t t = 0xFFFFF000u;  // across the clock's wrap
    s_clock = t;
    TimeSetTestClock(TestClock);
    CFakeSocket first, second, third;
    ISocketNotify* firstSocket = AcceptFake(&first, nullptr);
    s_clock = t + 500;
    ISocketNotify* secondSocket = AcceptFake(&second, nullptr);
    s_clock = t + 7000;
    ISocketNotify* thirdSocket = AcceptFake(&third, nullptr);

    At(t + 9999);
    EXPECT_EQ(first.m_closes, 0);
    At(t + 10000);
    EXPECT_EQ(first.m_closes, 1);
    EXPECT_EQ(second.m_closes, 0);
    // Due 500 ms later, but the next look is at least two seconds away.
    At(t + 10500);
    EXPECT_EQ(second.m_closes, 0);
    At(t + 11999);
    EXPECT_EQ(second.m_closes, 0);
    At(t + 12000);
    EXPECT_EQ(second.m_closes, 1);
    EXPECT_EQ(third.m_closes, 0);
    At(t + 17000);
    EXPECT_EQ(third.m_closes, 1);
    EXPECT_EQ(TovekSocketNoDataCountForTest(), 0u);

    // A header after that finds the socket already off the list; the
    // platform ends it.
    for (ISocketNotify* socket : {firstSocket, secondSocket, thirdSocket})
        socket->OnClose(nullptr);
    EXPECT_EQ(first.m_refs + second.m_refs + third.m_refs, 3);

    // An empty list leaves the timer idle until the next acceptance.
    CFakeSocket later;
    s_clock = t + 50000;
    ISocketNotify* laterSocket = AcceptFake(&later, nullptr);
    At(t + 59999);
    EXPECT_EQ(later.m_closes, 0);
    At(t + 60000);
    EXPECT_EQ(later.m_closes, 1);
    laterSocket->OnClose(nullptr);
    TimeSetTestClock(nullptr);
}

//============================================================================
// Over loopback
//============================================================================

class CAcceptor final : public IListenerNotify {
public:
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return TovekSocketAccept(socket, m_port, addresses, m_notify);
    }
    void OnListenerClosed() override {}
    ITovekSocketNotify* m_notify = nullptr;
    uint32_t m_port = 0;
};

TEST_F(TovekSocketTest, LoopbackConnectionRoutedByItsFirstByte) {
    CRecorder server, otherType;
    TovekListenerRegister(71, &server, 0, 0);
    TovekListenerRegister(72, &otherType, 0, 0);
    CAcceptor acceptor;
    IListener* listener = nullptr;
    const NetAddress bind = TestSupport::Loopback(0);
    ASSERT_EQ(SocketListen(0, &acceptor, &listener, 0, 0, &bind, 0), 1);
    acceptor.m_port = listener->GetPort();

    CRecorder client;
    const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(acceptor.m_port));
    const std::string request = "GET / HTTP/1.1\r\n";
    uint32_t connectId = 0;
    TovekSocketConnect(&connectId, &remote, &client, static_cast<uint32_t>(request.size()), request.data(), nullptr,
                       0, 0, 0, 0);
    EXPECT_NE(connectId, 0u);
    ASSERT_TRUE(s_signal.Until([&] { return client.m_connects == 1 && server.m_accepts == 1 && !server.m_reads.empty(); }));
    EXPECT_EQ(client.m_connType, 71u);
    {
        // Remote, then local, in the connect info as on the accepting side.
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(AddressGetPort(&client.m_connectInfo.remote), acceptor.m_port);
        EXPECT_EQ(AddressGetPort(&client.m_connectInfo.local), AddressGetPort(&server.m_accept.remote));
        EXPECT_NE(AddressGetPort(&client.m_connectInfo.local), 0u);
    }
    {
        // The accept consumed nothing, so the read at once offers it all again.
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(server.m_accept.connType, 71u);
        EXPECT_EQ(server.m_accept.listenerValue, acceptor.m_port);
        EXPECT_EQ(server.m_acceptData, request.substr(1));
        ASSERT_FALSE(server.m_reads.empty());
        EXPECT_EQ(server.m_reads[0], request.substr(1));
    }
    ITovekSocket* accepted = server.Socket();
    ASSERT_NE(accepted, nullptr);
    accepted->Write(5, "hello");
    ASSERT_TRUE(s_signal.Until([&] { return !client.m_reads.empty(); }));
    client.Socket()->Disconnect();
    ASSERT_TRUE(s_signal.Until([&] { return client.m_disconnects == 1 && server.m_disconnects == 1; }));
    {
        std::lock_guard<std::mutex> lock(s_signal.mutex);
        EXPECT_EQ(client.m_reads[0], "hello");
        EXPECT_EQ(otherType.m_accepts, 0);
    }
    client.ReleaseSocket();
    server.ReleaseSocket();
    listener->Close();
    listener->Release();
    TovekListenerUnregister(71, &server, 0, 0);
    TovekListenerUnregister(72, &otherType, 0, 0);
}

TEST_F(TovekSocketTest, FailedConnectReportsOnce) {
    // A port that nothing listens on: take one and close it again.
    CAcceptor acceptor;
    IListener* listener = nullptr;
    const NetAddress bind = TestSupport::Loopback(0);
    ASSERT_EQ(SocketListen(0, &acceptor, &listener, 0, 0, &bind, 0), 1);
    const NetAddress remote = TestSupport::Loopback(static_cast<uint16_t>(listener->GetPort()));
    listener->Close();
    listener->Release();

    CRecorder client;
    TovekSocketConnect(nullptr, &remote, &client, 1, "\x09", nullptr, 0, 0, 0, 0);
    ASSERT_TRUE(s_signal.Until([&] { return client.m_failures == 1; }));
    std::this_thread::sleep_for(20ms);
    std::lock_guard<std::mutex> lock(s_signal.mutex);
    EXPECT_EQ(client.m_connects, 0);
    EXPECT_EQ(client.m_disconnects, 0);
    EXPECT_EQ(client.m_connectInfo.connType, 9u);
    EXPECT_EQ(AddressGetPort(&client.m_connectInfo.remote), AddressGetPort(&remote));
}

}  // namespace
