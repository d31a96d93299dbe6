// Sts transactions whose replies come in fragments, near their time-out. A
// client manager sends a request with a short time-out to a server manager
// on loopback; the server answers with the input's reply pieces, each after
// a delay: {flags (bit 0 final, bit 1 with a range, high nibble the reply
// number), delay (ms, up to 31), first, last, total (u16 each), length,
// bytes}. The first byte sets the time-out (20 to 275 ms). Whatever comes,
// the transaction ends exactly once, and nothing touches it afterwards.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/StsInetSocket/StsInetSocket.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsServerConfig.h"
#include "Services/StsLib/StsTimer.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Polls about every millisecond. The condition is tested before the clock, so it is tried at least
// once, and one that holds late still counts. The steady clock keeps changes of the system time
// out of the deadline.
template <typename Pred>
bool WaitUntil(Pred pred, uint32_t ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

NetAddress Loopback(uint16_t port) {
    NetAddress addr;
    AddressSetIPv4(INADDR_LOOPBACK, port, &addr);
    return addr;
}

// The server side: remembers the socket and id of the latest request.
class CService final : public IStsInetSocketFactory, public IStsInetSocketNotify {
public:
    // Takes a reference to the newest connection, so that FuzzOne can send on it later, and drops
    // the one held for the connection before.
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override {
        std::lock_guard<std::mutex> lock(mutex);
        if (this->socket)
            this->socket->Release();
        socket->AddRef();
        this->socket = socket;
        return this;
    }
    void OnMessage(IInetMsg* msg) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The id and the count change under one lock, so whoever sees the higher count also reads
        // the id of that request.
        txnId = msg->GetTxnId();
        ++requests;
    }
    void OnClosed() override {}

    std::mutex mutex;
    IStsInetSocket* socket = nullptr;
    uint32_t txnId = 0;
    int requests = 0;
};

class CClient final : public IStsInetSocketFactory, public IStsInetSocketNotify {
public:
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override {
        m_socket = socket;
        return this;
    }
    void OnConnected() override {
        // The flush comes before the count, so FuzzInit, which waits for the count, goes on only
        // after it.
        m_socket->FlushQueued();
        ++connected;
    }
    void OnClosed() override {}
    std::atomic<int> connected{0};

private:
    IStsInetSocket* m_socket = nullptr;
};

// Counts how a transaction ends. Replies with the code -1 do not count as an end and may come in
// any number; exactly one other reply is expected, and then OnTransDone. A callback after that
// fails the check.
class CTrans final : public IStsInetTransNotify {
public:
    void OnTransReply(const NetErrInfo& error, IInetMsg*) override {
        FUZZ_CHECK(!done);
        if (error.code != static_cast<uint32_t>(-1))
            ++ends;
    }
    void OnTransDone() override {
        FUZZ_CHECK(!done);
        ++done;
    }
    std::atomic<int> ends{0};
    std::atomic<int> done{0};
};

class CListen final : public IListenerNotify {
public:
    // Hands on the listening port, which FuzzInit fills in after the listen and before the client
    // connects.
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return TovekSocketAccept(socket, port, addresses, nullptr);
    }
    void OnListenerClosed() override {}
    uint16_t port = 0;
};

// All inputs share these objects and the one connection made in FuzzInit. They are constructed
// before Stop is registered, so they still exist when it runs at exit.
CListen s_listen;
IListener* s_listener = nullptr;
CService s_service;
CClient s_client;
IStsInetSocketManager* s_serverManager = nullptr;
IStsInetSocketManager* s_clientManager = nullptr;
std::string s_logs;

void Stop() {
    // Stopping takes time, so each manager is polled for up to 10 s, the client first. The
    // listener and the Sts services below are shut down only after both.
    for (IStsInetSocketManager* manager : {s_clientManager, s_serverManager}) {
        manager->Stop();
        WaitUntil([&] { return manager->QueryStopped() != 0; }, 10000);
    }
    s_listener->Close();
    s_listener->Release();
    StsConfigMonitorStopAll();
    StsServerConfigStop();
    StsTimerStop();
    std::string cleanup = "rm -rf '" + s_logs + "'";
    (void)system(cleanup.c_str());
}

}  // namespace

void FuzzInit() {
    char folder[] = "/tmp/vl-fuzz-sts-XXXXXX";
    FUZZ_CHECK(mkdtemp(folder));
    s_logs = folder;
    const std::u16string logs(s_logs.begin(), s_logs.end());
    // Set before the app starts, so that its logs go to the temporary folder that Stop removes.
    ExeSetLogFolder(logs.c_str());
    StsAppInit(1, u"StsFuzz", 1, APPMODE_SERVER_NO_PORTS, nullptr, 0);
    StsAppStart();
    const NetAddress bind = Loopback(0);
    FUZZ_CHECK(SocketListen(0, &s_listen, &s_listener, 0, 0, &bind, 0) == 1);
    // Binding to port 0 let the system choose, so the real port is known only now. It must be
    // stored before the client connects, because OnAccept passes it on.
    s_listen.port = static_cast<uint16_t>(s_listener->GetPort());
    s_serverManager = StsInetSocketManagerCreate(u"TestService", &s_service, STS_INET_PORTAL_CONNTYPE, 0, 0, 0, 0,
                                                 0, 0, 0);
    s_serverManager->ListenInet(nullptr, STS_INET_PORTAL_CONNTYPE, 0, STS_PROGRAM_OWN, nullptr);
    s_clientManager = StsInetSocketManagerCreate(u"Cli2PortalAuth", &s_client, STS_INET_PORTAL_CONNTYPE, 0, 0,
                                                 STS_INET_PORTAL_MANAGER_FLAGS, STS_INET_PORTAL_PARSER_BLOCK_BYTES,
                                                 0, 0, 0);
    const NetAddress server = Loopback(s_listen.port);
    s_clientManager->ConnectAddresses(1, &server, 0);
    FUZZ_CHECK(WaitUntil([] { return s_client.connected.load() > 0; }, 10000));
    // Registered last, so Stop finds the managers and the listener created and needs no null
    // checks.
    atexit(Stop);
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint32_t timeoutMs = 20 + in.U8();
    int requests;
    {
        std::lock_guard<std::mutex> lock(s_service.mutex);
        // The count before sending tells this request's arrival from those of earlier inputs,
        // since the service lives through all of them.
        requests = s_service.requests;
    }
    // Lives on this stack frame while the manager calls back into it, so the function must not
    // return before OnTransDone; the wait near the end sees to that.
    CTrans trans;
    CInetMsgOut request;
    request.StartRequest("Fuzz", "Test");
    s_clientManager->SendRequest(&request, &trans, timeoutMs);
    const bool arrived = WaitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(s_service.mutex);
            return s_service.requests > requests;
        },
        5000);
    // When the request does not arrive within 5 s, no reply is sent, and the time-out alone has to
    // end the transaction.
    if (arrived) {
        IStsInetSocket* socket;
        uint32_t txnId;
        {
            std::lock_guard<std::mutex> lock(s_service.mutex);
            socket = s_service.socket;
            // A reference of our own, taken under the lock: the sends below run without the lock,
            // and a new connection would release the one that the service holds.
            socket->AddRef();
            txnId = s_service.txnId;
        }
        // Eight bytes hold the flags, the delay and the three u16 values; the length and the body
        // follow. At most 16 pieces of up to 31 ms keep the sleeps below half a second.
        for (int pieces = 0; in.Left() >= 8 && pieces < 16; ++pieces) {
            const uint8_t flags = in.U8();
            const uint32_t delay = in.U8() % 32;
            // Declarators are evaluated from left to right, so the three values are read in stored
            // order; as arguments of one call their order would not be fixed.
            const uint32_t first = in.U16(), last = in.U16(), total = in.U16();
            const FuzzBytes body = in.Take(in.U8());
            if (delay)
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            CInetMsgOut reply;
            reply.StartReplyLine(200, "OK");
            // For example 0x31 is reply number 3 and final, while 0x10 is number 1 with more to
            // come.
            reply.SetTxnReply(txnId, flags & 1, flags >> 4);
            // The range goes out as read, even when first is above last or last is beyond total.
            if (flags & 2)
                reply.SetContentRange(first, last, total);
            reply.Append(body.data(), static_cast<uint32_t>(body.size()));
            // The transaction may have timed out already; its id is then stale, and the client has
            // to cope with a reply that nobody waits for.
            socket->Send(&reply);
        }
        socket->Release();
    }
    // Every transaction ends: at the latest by its time-out.
    FUZZ_CHECK(WaitUntil([&] { return trans.done.load() > 0; }, timeoutMs + 10000));
    // Looks at both counts once more: one ending reply and one completion, neither missing nor
    // doubled.
    FUZZ_CHECK(trans.ends == 1 && trans.done == 1);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Writes the fields in the order FuzzOne reads them. The length is a single byte, so a body
    // can have at most 255 bytes.
    auto piece = [](FuzzBytes* seed, uint8_t flags, uint8_t delay, uint16_t first, uint16_t last, uint16_t total,
                    const std::string& body) {
        seed->push_back(flags);
        seed->push_back(delay);
        FuzzPut16(seed, first);
        FuzzPut16(seed, last);
        FuzzPut16(seed, total);
        seed->push_back(static_cast<uint8_t>(body.size()));
        FuzzAppend(seed, body.data(), body.size());
    };
    FuzzBytes whole = {200};
    piece(&whole, 1, 0, 0, 0, 0, "done");
    seeds->push_back({"final", whole});
    // Time-out 20 + 100 = 120 ms, with about 6 ms of delays. The pieces come out of order, the
    // middle one last. Ranges include their last byte: 0 to 9 is ten of the 30 bytes.
    FuzzBytes fragments = {100};
    const std::string body = "0123456789abcdefghijABCDEFGHIJ";
    piece(&fragments, 1 | 2, 2, 0, 9, 30, body.substr(0, 10));
    piece(&fragments, 1 | 2, 2, 20, 29, 30, body.substr(20, 10));
    piece(&fragments, 1 | 2, 2, 10, 19, 30, body.substr(10, 10));
    seeds->push_back({"fragments", fragments});
    // Time-out 20 ms: the first half is due after 15 ms, the second only after 25 ms, so the
    // time-out falls between them.
    FuzzBytes late = {0};
    piece(&late, 1 | 2, 15, 0, 4, 10, "abcde");
    piece(&late, 1 | 2, 10, 5, 9, 10, "fghij");
    seeds->push_back({"fragments-at-the-time-out", late});
    // Three numbered replies without ranges; only the third has the final bit, so the first two
    // must not end the transaction.
    FuzzBytes partial = {120};
    piece(&partial, 0x10, 1, 0, 0, 0, "p1");
    piece(&partial, 0x20, 1, 0, 0, 0, "p2");
    piece(&partial, 0x31, 1, 0, 0, 0, "done");
    seeds->push_back({"partial-replies", partial});
}
