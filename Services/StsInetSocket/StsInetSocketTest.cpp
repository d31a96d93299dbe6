/*
 * Runs the Sts inet managers and sockets end to end over loopback connections inside one process.
 * The fixture's platform listener hands accepted sockets to the Tovek layer, and a listening
 * manager then makes a scripted service connection that picks its answer by request name. Requests
 * come from a client manager with recording notifies, or from a raw client that writes hand-made
 * text where a test needs odd framing, ids or addresses. Callbacks record under a mutex or in
 * atomics, and the tests wait on those with WaitUntil before reading copies. Managers must be
 * stopped, seen stopped and deleted before the factories and notifies they point to go away.
 */
#include "Services/StsInetSocket/StsInetSocket.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsInetSocket/StsInetSocketInternal.h"
#include "Services/StsInetSocket/StsInetWire.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsServerConfig.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using TestSupport::CLogLines;

using TestSupport::Loopback;
using TestSupport::WaitUntil;

namespace {

// Yields an empty string for a null message, a null body and an empty body alike. A test that must
// tell a missing message from an empty one looks at Reply::hasMessage instead.
std::string Body(IInetMsg* msg) {
    return msg && msg->GetBody() ? std::string(msg->GetBody(), msg->GetBodyLength()) : std::string();
}

// Builds 70000 bytes, more than the 65536 that the SendAll test sees dropped, so the body has to
// be split on the way. Byte i is 'A' + i % 26, for example 'B' at 27, so a piece joined at a wrong
// offset shows up unless the shift is a multiple of 26.
std::string BigBody() {
    std::string body(70000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('A' + i % 26);
    return body;
}

// One application for the whole program: a server mode without ports, so
// that managers may listen; the listening port is the test's own.
class CAppEnvironment final : public testing::Environment {
public:
    // The log folder is set before the application starts, so that log output and the
    // protocol-error dumps land in the temporary directory. That directory is a member and so
    // lasts as long as the environment.
    void SetUp() override {
        ExeSetLogFolder(StrUtf8(m_logs.Path()).c_str());
        StsAppInit(1, u"StsInetTest", 1, APPMODE_SERVER_NO_PORTS, nullptr, 0);
        StsAppStart();
    }
    // The server modes have no shutdown sequence of their own: end the
    // configuration watches and the timers.
    void TearDown() override {
        StsConfigMonitorStopAll();
        StsServerConfigStop();
        StsTimerStop();
    }
    // Widens byte by byte without decoding, so the text has to be plain ASCII for the result to
    // name the same path.
    static std::u16string StrUtf8(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    TestSupport::CTempDir m_logs;
};
// Registered while statics are initialised, hence before the tests are run. googletest takes
// ownership of the object, calls SetUp before the first test and TearDown after the last, and
// deletes it.
CAppEnvironment* const s_app =
    static_cast<CAppEnvironment*>(testing::AddGlobalTestEnvironment(new CAppEnvironment));

// Flips every byte both ways: a stand-in for a cipher.
class CXorFilter final : public ITovekSocketFilter {
public:
    // The filter deletes itself with its last reference. The code that creates one calls AddRef
    // before SetFilter, and Disconnect gives that same reference back.
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            delete this;
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }
    int Attach(ITovekSocket*, ITovekSocketNotify*, ISocket*) override { return 1; }
    // Gathers the buffers into one string first: the caller's buffers are const and stay as they
    // are, and the enciphered bytes leave in a single Send whose result is passed on.
    int Write(ISocket* platformSocket, uint32_t count, const TovekSocketBuffer* buffers) override {
        std::string bytes;
        for (uint32_t i = 0; i < count; ++i)
            bytes.append(static_cast<const char*>(buffers[i].data), buffers[i].bytes);
        for (char& c : bytes)
            c = static_cast<char>(c ^ 0x5A);
        return platformSocket->Send(static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    // Deciphers into a local copy, because the incoming data is const, and passes the copy on as
    // if it had just been read. The cipher keeps the length, so the consumed count set by the
    // inner OnRead is also right for the enciphered bytes and needs no conversion. The copy lives
    // only for the duration of the call.
    int Read(ITovekSocketNotify* notify, ITovekSocket* socket, uint32_t bytes, const void* data,
             uint32_t* consumed) override {
        std::string clear(static_cast<const char*>(data), bytes);
        for (char& c : clear)
            c = static_cast<char>(c ^ 0x5A);
        return notify->OnRead(socket, bytes, clear.data(), consumed);
    }
    // The event is passed on first and the reference given up last, since Release may delete the
    // filter and nothing of it may be touched afterwards.
    void Disconnect(ITovekSocketNotify* notify, ITovekSocket* socket) override {
        notify->OnDisconnect(socket);
        Release();
    }

private:
    RefCount m_refCount;
};

// XOR with the same byte undoes itself, so this one function both enciphers what a test writes and
// deciphers what it receives: 'P' is 0x50, 0x50 ^ 0x5A is 0x0A, and 0x0A ^ 0x5A is 0x50 again. It
// must use the same byte as CXorFilter.
std::string Xor(std::string text) {
    for (char& c : text)
        c = static_cast<char>(c ^ 0x5A);
    return text;
}

//============================================================================
// The scripted service
//============================================================================

struct ServiceRequest {
    std::string service;
    std::string name;
    std::string body;
    // The id to answer under. On a plain manager it is the number the requester wrote; on a
    // routing manager it is the id of the reply waiter, whose requesterTxnId holds the requester's
    // number.
    uint32_t txnId;
    // Zero when the request carried no timeout. A request with the default timeout leaves it out
    // on the wire, so zero has to be read as the default.
    uint32_t timeout;
    bool http;
    std::string method;
};

// State shared by the connections of the managers that use this factory. Connection callbacks fill
// the lists and tests read them, so requests, accepts and lastSocket are touched under the mutex,
// while closed is atomic and can be polled without it.
class CService final : public IStsInetSocketFactory {
public:
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override;

    std::vector<ServiceRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    size_t RequestCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests.size();
    }
    // Returns the pointer without adding a reference. It lasts until that connection closes or a
    // later accept replaces it, so a test that needs the socket beyond that takes a reference of
    // its own, as the idle test does.
    IStsInetSocket* LastSocket() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastSocket;
    }
    // Gives back the reference OnAccept took if no OnClosed of that same connection has done so.
    ~CService() override {
        if (lastSocket)
            lastSocket->Release();
    }

    std::mutex mutex;
    std::vector<ServiceRequest> requests;
    std::vector<StsInetConnInfo> accepts;
    IStsInetSocket* lastSocket = nullptr;
    std::atomic<int> closed{0};
};

// One per accepted connection. It holds its socket as a bare pointer, the counted reference being
// the service's lastSocket, and it deletes itself in OnClosed.
class CServiceConn final : public IStsInetSocketNotify {
public:
    CServiceConn(CService* service, IStsInetSocket* socket) : m_service(service), m_socket(socket) {}

    // Makes this the service's last socket. The new reference is taken before the old one is
    // released, and the swap happens under the mutex so that LastSocket never sees a pointer
    // already given up.
    int OnAccept(const StsInetConnInfo& info) override {
        std::lock_guard<std::mutex> lock(m_service->mutex);
        m_service->accepts.push_back(info);
        m_socket->AddRef();
        if (m_service->lastSocket)
            m_service->lastSocket->Release();
        m_service->lastSocket = m_socket;
        return 1;
    }

    // The script: the request's name chooses the answer. A name without a branch, such as "Silent"
    // or "Next", is recorded and left unanswered, which is how the timeout and waiter tests keep a
    // request open. Recording comes before answering, so a test that has seen a reply also finds
    // its request in the list.
    void OnMessage(IInetMsg* msg) override {
        const std::string name = msg->GetRequest();
        const uint32_t id = msg->GetTxnId();
        {
            // The lock covers only the recording. The replies below go into the socket and the
            // manager, which take the manager's lock, and the test's mutex must not be held across
            // that.
            std::lock_guard<std::mutex> lock(m_service->mutex);
            m_service->requests.push_back(
                ServiceRequest{msg->GetService(), name, Body(msg), id, msg->GetTimeout(), msg->IsHttp() != 0,
                               msg->GetMethod() ? msg->GetMethod() : ""});
        }
        // Replies take the form of the request, so that an HTTP peer gets an HTTP status line and
        // an Sts peer an Sts one.
        const uint32_t form = msg->IsHttp() ? INET_OUT_HTTP : 0;
        NetErrInfo success, pending;
        NetErrInfoInit(&success, NET_SUCCESS);
        NetErrInfoInit(&pending, static_cast<uint32_t>(NET_ERR_PENDING));
        if (name == "Echo") {
            CInetMsgOut out(form);
            const std::string body = Body(msg);
            out.Append(body.data(), static_cast<uint32_t>(body.size()));
            m_socket->SendReply(id, success, &out);
        } else if (name == "Three") {
            // Two pending replies and a final one. On the wire a requester with id 17 sees 17r,
            // 17r and 17R from a plain manager, and 17r1, 17r2 and 17R3 from a routing one.
            for (const char* part : {"p1", "p2"}) {
                CInetMsgOut out(form);
                out.Append(part, 2);
                m_socket->SendReply(id, pending, &out);
            }
            CInetMsgOut out(form);
            out.Append("done", 4);
            m_socket->SendReply(id, success, &out);
        } else if (name == "Fail") {
            // With a null message only the error travels. The client reads back code 10, server 3,
            // module 77 and the text, and its notify gets no message.
            const NetErrInfo error = {10, 3, 77, 5, "no such thing"};
            m_socket->SendReply(id, error, nullptr);
        } else if (name == "Success0") {
            // Code 0 without a message is a bare result: CTransOne reports success when it accepts
            // results and "reply not message" when it accepts only a single message.
            m_socket->SendReply(id, success, nullptr);
        } else if (name == "Twice") {
            // The first success reply ends the client's transaction, so the second finds none
            // under its id and goes to OnUnmatched.
            for (int i = 0; i < 2; ++i) {
                CInetMsgOut out(form);
                out.Append("x", 1);
                m_socket->SendReply(id, success, &out);
            }
        } else if (name == "Filter") {
            // Installed while the message is being handled, so bytes already read behind this
            // message must go through the filter too. No reply is sent, which keeps the
            // connection's output free of plain text in the test that uses it.
            CXorFilter* filter = new CXorFilter;
            filter->AddRef();
            m_socket->SetFilter(filter);
        } else if (name == "Partial") {
            // Sends a pending reply and no final one, so only the timeout can end the transaction.
            CInetMsgOut out(form);
            out.Append("p1", 2);
            m_socket->SendReply(id, pending, &out);
        } else if (name == "Piece") {
            // The first third of a final reply, never followed by the rest.
            CInetMsgOut out(form);
            // The head is composed by hand and sent with Send, since SendReply writes a head of
            // its own and would send a complete reply. The range 0-9/30 declares ten bytes out of
            // thirty, so the client stores the piece and waits.
            out.StartReplyLine(200, "OK");
            out.SetTxnReply(id, 1, 0);
            out.BeginHeader("n", 1);
            out.AddValue("bytes 0-9/30");
            out.EndHeader();
            out.Append("0123456789", 10);
            m_socket->Send(&out);
        } else if (name == "Skip") {
            // Numbers the reply 3 although none was sent before it. The client expects 1 next, and
            // the gap fails the transaction.
            CInetMsgOut out(form);
            out.StartReplyLine(200, "OK");
            out.SetTxnReply(id, 0, 3);
            out.Append("x", 1);
            m_socket->Send(&out);
        }
    }

    // Releases the service's reference only while lastSocket is still this connection; after a
    // later accept, OnAccept has already given it back. The counter rises after that, so whoever
    // sees closed change no longer gets this socket from LastSocket. Members are used before the
    // delete, which must stay last.
    void OnClosed() override {
        {
            std::lock_guard<std::mutex> lock(m_service->mutex);
            if (m_service->lastSocket == m_socket) {
                m_service->lastSocket->Release();
                m_service->lastSocket = nullptr;
            }
        }
        ++m_service->closed;
        delete this;
    }

private:
    CService* m_service;
    IStsInetSocket* m_socket;
};

IStsInetSocketNotify* CService::CreateNotify(IStsInetSocket* socket) {
    return new CServiceConn(this, socket);
}

//============================================================================
// The client side
//============================================================================

class CClient final : public IStsInetSocketFactory {
public:
    IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) override;
    std::atomic<int> connected{0};
    // Unmatched messages other than pings, for example the second reply of "Twice".
    std::atomic<int> unmatched{0};
    std::atomic<int> requests{0};
    std::mutex mutex;
    std::vector<std::string> requestNames;
};

// The client's side of a connection. It holds no reference on the socket and deletes itself in
// OnClosed.
class CClientConn final : public IStsInetSocketNotify {
public:
    CClientConn(CClient* client, IStsInetSocket* socket) : m_client(client), m_socket(socket) {}
    // Flushes the manager's queue before raising the counter. A test that waits for connected
    // therefore sends its next request behind the queued ones, not in between them.
    void OnConnected() override {
        m_socket->FlushQueued();
        ++m_client->connected;
    }
    // Pings also arrive here and depend on timing, so they are left out of the count; otherwise an
    // exact check such as unmatched == 1 could fail at random.
    void OnUnmatched(IInetMsg* msg) override {
        if (StrCmp(msg->GetRequest(), "Ping"))
            ++m_client->unmatched;
    }
    // The name is stored before the counter rises, so a test that waits for requests == 3 finds
    // three names in the list.
    void OnMessage(IInetMsg* msg) override {
        {
            std::lock_guard<std::mutex> lock(m_client->mutex);
            m_client->requestNames.push_back(msg->GetRequest());
        }
        ++m_client->requests;
    }
    void OnClosed() override { delete this; }

private:
    CClient* m_client;
    IStsInetSocket* m_socket;
};

IStsInetSocketNotify* CClient::CreateNotify(IStsInetSocket* socket) {
    return new CClientConn(this, socket);
}

struct Reply {
    uint32_t code;
    uint32_t server;
    uint32_t module;
    std::string text;
    std::string body;
    // Set when the notify got a message. Timeouts, lost connections and bare error replies have
    // none, and body is empty then, just as for a message with an empty body.
    bool hasMessage;
};

// Records what a transaction delivers. Tests create it on their stack and hand out its address, so
// it has to live until the transaction is done.
class CTrans final : public IStsInetTransNotify {
public:
    // Copies the error text and the body, since the tests look at them after the callback has
    // returned. A null text becomes empty. The time kept is that of the latest reply, in the same
    // clock the tests take their start from.
    void OnTransReply(const NetErrInfo& error, IInetMsg* msg) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies.push_back(Reply{error.code, error.server, error.module, error.text ? error.text : "", Body(msg),
                                  msg != nullptr});
        m_lastTime = TimeGetMs();
    }
    // Tests wait for this count and then read the replies, relying on the last OnTransReply to
    // come before it. It is a count and not a flag, so that a transaction ended twice shows as 2.
    void OnTransDone() override { ++done; }
    std::vector<Reply> Replies() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_replies;
    }
    uint32_t LastTime() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastTime;
    }
    std::atomic<int> done{0};

private:
    std::mutex m_mutex;
    std::vector<Reply> m_replies;
    uint32_t m_lastTime = 0;
};

// The checking notify, recording what reaches its operations.
class CTransOne final : public IStsInetTransNotifyOne {
public:
    // The flags tell the base class which shapes of reply to accept. What it accepts as a message
    // arrives in OnTransMessage; results, and refusals such as "has many replies", arrive in
    // OnTransComplete.
    explicit CTransOne(uint32_t flags) : IStsInetTransNotifyOne(flags) {}
    void OnTransMessage(IInetMsg* msg) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        messages.push_back(Body(msg));
    }
    void OnTransComplete(const NetErrInfo& error) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        completes.push_back({error.code, error.text ? error.text : ""});
    }
    void OnTransDone() override { ++done; }
    std::mutex m_mutex;
    std::vector<std::string> messages;
    // Code and text of each completion. More than one entry is possible: refused partial replies
    // are reported here before the transaction ends.
    std::vector<std::pair<uint32_t, std::string>> completes;
    std::atomic<int> done{0};
};

//============================================================================
// A raw Tovek client, for what a well-behaved manager never sends
//============================================================================

class CRawClient final : public ITovekSocketNotify {
public:
    // The socket was given this object as its notify, so the destructor asks for the disconnect
    // and waits up to three seconds for OnDisconnect before letting go of the reference. Without a
    // socket, as after a failed connect, nothing is waited for.
    ~CRawClient() override {
        if (m_socket) {
            if (!disconnected)
                m_socket->Disconnect();
            WaitUntil([&] { return disconnected.load(); }, 3000ms);
            m_socket->Release();
        }
    }
    // The first bytes go out with the connection itself, since they decide which listener gets it.
    // They are kept in a member because the connect finishes after this call has returned. The
    // local address is loopback too, with the port left to the system.
    void Connect(uint16_t port, const std::string& first) {
        const NetAddress remote = Loopback(port);
        const NetAddress local = Loopback(0);
        m_first = first;
        TovekSocketConnect(nullptr, &remote, this, static_cast<uint32_t>(m_first.size()), m_first.data(), &local, 0,
                           0, 0, 0);
    }
    // The socket is stored before connected is set, so a test that has seen connected can call
    // Write at once. The reference taken here is the one the destructor releases.
    int OnConnect(ITovekSocket* socket, const TovekConnectInfo*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        socket->AddRef();
        m_socket = socket;
        connected = true;
        return 1;
    }
    // A failed connect counts as disconnected, so that a wait for either outcome ends in this case
    // too.
    void OnConnectFailed(const TovekConnectInfo*) override { disconnected = true; }
    void OnDisconnect(ITovekSocket*) override { disconnected = true; }
    // Takes whatever arrives as one growing text without looking for message borders; tests search
    // that text, and a message may still be cut off at its end.
    int OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.append(static_cast<const char*>(data), bytes);
        *consumed = bytes;
        return 1;
    }
    // Does nothing before OnConnect has delivered a socket, so a test waits for connected first or
    // its text is lost.
    void Write(const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_socket)
            m_socket->Write(static_cast<uint32_t>(text.size()), text.data());
    }
    std::string Received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // The values of every header s received so far.
    std::vector<std::string> TxnCodes() {
        // Looks for the header name together with the line end before it, which every header has
        // because a start line precedes it. The four characters matched are skipped, then spaces,
        // and the value runs to the next line end: "s: 17R" gives "17R". Forwarded requests carry
        // the header as well, so their ids are listed along with those of replies. A value whose
        // line end has not arrived is returned as far as it has come.
        const std::string text = Received();
        std::vector<std::string> codes;
        for (size_t at = text.find("\r\ns:"); at != std::string::npos; at = text.find("\r\ns:", at + 1)) {
            size_t start = at + 4;
            while (text[start] == ' ')
                ++start;
            codes.push_back(text.substr(start, text.find("\r\n", start) - start));
        }
        return codes;
    }

    std::atomic<bool> connected{false};
    std::atomic<bool> disconnected{false};

private:
    std::mutex m_mutex;
    ITovekSocket* m_socket = nullptr;
    std::string m_first;
    std::string m_received;
};

// The "Connect" request of a peer claiming the given address.
std::string ConnectText(uint32_t address, uint32_t connType, uint32_t process = 77) {
    // The record starts zeroed and only some fields are filled, so the text is the same on each
    // run. The address is a number in host order: 0x0A090909 stands for 10.9.9.9. Passing 0 as the
    // process leaves out a field the listener insists on.
    StsInetConnInfo info;
    memset(&info, 0, sizeof(info));
    AddressSetIPv4(address, 0, &info.local);
    info.connType = connType;
    info.productType = 5;
    info.appIndex = 1;
    info.epoch = 1;
    info.processId = process;
    StsServerEntry server;
    memset(&server, 0, sizeof(server));
    CInetMsgOut out;
    StsInetBuildConnect(&out, info, server);
    // The head must be ended before TotalBytes is asked for, because the buffer is sized from it
    // and CopyOut fills exactly that many bytes.
    out.EndHead();
    std::string text(out.TotalBytes(), '\0');
    out.CopyOut(text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// Writes a request by hand with its id and body length. For instance, Echo with id 9 and "split
// body" becomes the line P /Test/Echo STS/1.0, then s:9, l:10, an empty line and the ten bytes.
std::string RawRequest(const std::string& name, uint32_t txnId, const std::string& body) {
    return "P /Test/" + name + " STS/1.0\r\ns:" + std::to_string(txnId) + "\r\nl:" + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

//============================================================================
// The fixture: a platform listener, a listening service manager and a
// client manager "Cli2PortalAuth"
//============================================================================

class StsInetLoopbackTest : public testing::Test, public IListenerNotify {
protected:
    // The report's rate limit belongs to the process, not to a manager. Without the reset, a
    // report in one test could silence the one a later test waits for.
    void SetUp() override {
        StsInetReportResetForTest();
        // Port 0 lets the system pick a free port, which is read back once the listener is open.
        // Test programs running side by side therefore do not compete for a number.
        const NetAddress bind = Loopback(0);
        ASSERT_EQ(SocketListen(0, this, &m_listener, 0, 0, &bind, 0), 1);
        m_port = static_cast<uint16_t>(m_listener->GetPort());
    }

    // A manager is asked to stop, waited for until its sockets are gone, and only then deleted;
    // the listener closes after the managers. Tests that delete a manager themselves set its
    // pointer to null so that it is skipped here.
    void TearDown() override {
        for (IStsInetSocketManager* manager : {m_client, m_server, m_httpServer}) {
            if (!manager)
                continue;
            manager->Stop();
            const bool stopped = WaitUntil([&] { return manager->QueryStopped() != 0; });
            EXPECT_TRUE(stopped) << (manager == m_client ? "client" : "server");
            if (!stopped) {
                // A manager that does not finish stopping is usually held by a socket, so the
                // state and reference count of the remaining ones are printed to show which.
                struct CDump final : IStsInetSocketEnum {
                    void OnSocket(const NetAddress&, IStsInetSocketNotify*, IStsInetSocket* socket) override {
                        StsSocketInfo info;
                        static_cast<StsInet::CStsInetSocket*>(socket)->GetInfo(&info);
                        printf("socket state %u refs %u\n", info.state, socket->GetRefCount());
                    }
                } dump;
                manager->Enum(&dump, 0, 0);
            }
            delete manager;
        }
        m_listener->Close();
        m_listener->Release();
    }

    // Hands the accepted platform socket to the Tovek layer, which reads the first bytes and looks
    // for a listener of that connection type. The fixture takes no part in the connection after
    // that.
    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return TovekSocketAccept(socket, m_port, addresses, nullptr);
    }
    void OnListenerClosed() override {}

    // The flags go to the manager and switch on routing, manager transactions or the connection
    // type prefix. A test may call this again after it has stopped and deleted the earlier server.
    void StartServer(uint32_t flags = 0) {
        m_server = StsInetSocketManagerCreate(u"TestService", &m_service, STS_INET_PORTAL_CONNTYPE, 0, 0, flags, 0, 0,
                                              0, 0);
        m_server->ListenInet(nullptr, STS_INET_PORTAL_CONNTYPE, 0, STS_PROGRAM_OWN, nullptr);
    }
    // Only creates the manager. Nothing connects before Connect is called, so requests made in
    // between wait in the unsent queue.
    void StartClient() {
        m_client = StsInetSocketManagerCreate(u"Cli2PortalAuth", &m_clientFactory, STS_INET_PORTAL_CONNTYPE, 0, 0,
                                              STS_INET_PORTAL_MANAGER_FLAGS, STS_INET_PORTAL_PARSER_BLOCK_BYTES, 0,
                                              0, 0);
    }
    void Connect() {
        const NetAddress server = Loopback(m_port);
        m_client->ConnectAddresses(1, &server, 0);
    }
    // Sends a request to the service "Test" through the client manager, which must exist. The
    // message is a local, so the manager has to be finished with it when SendRequest returns,
    // while the notify must outlive the transaction.
    void Request(const char* name, IStsInetTransNotify* notify, uint32_t timeoutMs = STS_INET_DEFAULT_TIMEOUT_MS,
                 const std::string& body = "") {
        CInetMsgOut msg;
        msg.StartRequest(name, "Test");
        msg.Append(body.data(), static_cast<uint32_t>(body.size()));
        m_client->SendRequest(&msg, notify, timeoutMs);
    }

    CLogLines m_log;
    IListener* m_listener = nullptr;
    uint16_t m_port = 0;
    // The managers keep pointers to these factories. TearDown deletes the managers while the
    // members still exist, and an order that let the factories go first would leave those pointers
    // dangling.
    CService m_service;
    CClient m_clientFactory;
    IStsInetSocketManager* m_server = nullptr;
    IStsInetSocketManager* m_client = nullptr;
    IStsInetSocketManager* m_httpServer = nullptr;
};

// Requests made without a connection are queued, and the connection's own record has to reach the
// server before them. That record shows up in accepts and not among the requests, so exactly three
// requests are expected, in the order they were made.
TEST_F(StsInetLoopbackTest, ConnectComesFirstAndQueuedRequestsFollowInOrder) {
    StartServer();
    StartClient();
    CTrans trans[3];
    for (int i = 0; i < 3; ++i)
        Request("Echo", &trans[i], STS_INET_DEFAULT_TIMEOUT_MS, "body " + std::to_string(i));
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return trans[0].done && trans[1].done && trans[2].done; }));

    {
        std::lock_guard<std::mutex> lock(m_service.mutex);
        ASSERT_EQ(m_service.accepts.size(), 1u);
        const StsInetConnInfo& info = m_service.accepts[0];
        EXPECT_EQ(info.connType, 400u);
        EXPECT_EQ(info.programId, 104u);
        // StartClient names neither build nor program, so the values checked here are defaults
        // filled in on the way to the server.
        EXPECT_EQ(info.buildId, 13373u);
        EXPECT_EQ(info.processId, static_cast<uint32_t>(getpid()));
    }
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].name, "Echo");
        EXPECT_EQ(requests[i].body, "body " + std::to_string(i));
        // Queued requests go out with the time their transactions have left;
        // a request sent within the same millisecond carries the default,
        // which the wire leaves out.
        const uint32_t timeout = requests[i].timeout ? requests[i].timeout : STS_INET_DEFAULT_TIMEOUT_MS;
        // The lower bound leaves five seconds of the default thirty for the connection to be made
        // while the requests wait.
        EXPECT_GT(timeout, 25000u);
        EXPECT_LE(timeout, 30000u);
        const std::vector<Reply> replies = trans[i].Replies();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].code, 0u);
        EXPECT_EQ(replies[0].body, "body " + std::to_string(i));
        EXPECT_EQ(trans[i].done, 1);
    }
    EXPECT_EQ(m_clientFactory.connected, 1);
}

// The service records "Silent" and never answers. The timeout of 5000 differs from the default, so
// the test shows both that the value travels to the server and that the client ends the
// transaction by it.
TEST_F(StsInetLoopbackTest, UnansweredRequestTimesOutWithItsOwnTimeout) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CTrans trans;
    const uint32_t start = TimeGetMs();
    Request("Silent", &trans, 5000);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }, 9000ms));
    const std::vector<Reply> replies = trans.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 42u);
    EXPECT_EQ(replies[0].module, 9001u);
    EXPECT_FALSE(replies[0].hasMessage);
    // The bound lies 100 ms below the timeout, so that small differences in when the clock is read
    // do not matter.
    EXPECT_GE(trans.LastTime() - start, 4900u);
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].timeout, 5000u);
    EXPECT_TRUE(m_log.Has("2:StsInetSocket: Cli2PortalAuth, transaction timeout {#" +
                               std::to_string(requests[0].txnId) + "}"));
}

// With timeouts disabled a transaction outlives its time: 400 ms pass on a timeout of 100 and it
// stays open. The second SetOptionFlags replaces the whole set, leaving only the logging option,
// so the request then times out without a log line.
TEST_F(StsInetLoopbackTest, TimeoutOptionsHoldAndSilenceTimeouts) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    m_client->SetOptionFlags(STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT | STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT_LOGGING);
    CTrans held;
    Request("Silent", &held, 100);
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 1; }));
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(held.done, 0);
    // Clearing the option re-arms the timer for the overdue request.
    m_client->SetOptionFlags(STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT_LOGGING);
    // Two seconds are far below the default timeout, so the request can only end in time if
    // clearing the option makes the manager look at overdue transactions again.
    ASSERT_TRUE(WaitUntil([&] { return held.done == 1; }, 2000ms));
    ASSERT_EQ(held.Replies().size(), 1u);
    EXPECT_EQ(held.Replies()[0].code, 42u);
    EXPECT_FALSE(m_log.Has("transaction timeout"));
}

// The requests have the default timeout of thirty seconds, so ending after about three shows that
// the lost connection ended them. The server side drops the connection, and the client's manager
// then reconnects by itself.
TEST_F(StsInetLoopbackTest, LostConnectionFailsOpenTransactionsThreeSecondsLater) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CTrans trans[3];
    for (CTrans& t : trans)
        Request("Silent", &t);
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 3; }));
    // Taken before the disconnect, so the measured span cannot come out shorter than the real
    // delay and the lower bound stays meaningful.
    const uint32_t dropped = TimeGetMs();
    m_service.LastSocket()->Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return trans[0].done && trans[1].done && trans[2].done; }));
    for (CTrans& t : trans) {
        const std::vector<Reply> replies = t.Replies();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].code, 42u);
        const uint32_t after = t.LastTime() - dropped;
        EXPECT_GE(after, 2900u);
        EXPECT_LT(after, 6000u);
    }
    // A request made while reconnecting waits in the queue and goes out once
    // the connection is back.
    CTrans later;
    Request("Echo", &later, STS_INET_DEFAULT_TIMEOUT_MS, "again");
    ASSERT_TRUE(WaitUntil([&] { return later.done == 1; }, 12000ms));
    ASSERT_EQ(later.Replies().size(), 1u);
    EXPECT_EQ(later.Replies()[0].body, "again");
}

// The system's clock, moved on by the test.
std::atomic<uint32_t> s_clockAheadMs{0};
// Milliseconds of the steady clock plus the test's offset, cut to 32 bits. The offset is read on
// each call, so storing a new value moves the time on at once.
uint32_t ClockAhead() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + s_clockAheadMs;
}

// A listening manager's socket that received nothing for the idle timeout
// is disconnected, unless the option turns idle disconnects off. The
// socket's timer is run by the test, on a clock moved ahead.
TEST_F(StsInetLoopbackTest, AcceptedConnectionIdleForTheTimeoutIsDisconnected) {
    // Half the idle time, then more than all of it with the option on, then the same with the
    // option off. The test calls OnTimer itself and reads the answer from its result, which is the
    // time until the next call or the disarm value.
    StartServer();
    StartClient();
    // No ping from the client refreshes the server side meanwhile.
    m_client->SetPingInterval(0xFFFFFFFFu);
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1 && m_service.LastSocket(); }));
    auto* accepted = static_cast<StsInet::CStsInetSocket*>(m_service.LastSocket());
    s_clockAheadMs = 0;
    // The offset is put to zero first, so that installing the clock does not move the time by
    // whatever an earlier use left behind.
    TimeSetTestClock(ClockAhead);

    s_clockAheadMs = STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS / 2;
    // Half the timeout has been used up, so OnTimer returns what is left: more than zero and at
    // most the other half.
    const int32_t left = accepted->OnTimer();
    EXPECT_GT(left, 0);
    EXPECT_LE(left, static_cast<int32_t>(STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS / 2));

    s_clockAheadMs = STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS + 1000;
    m_server->SetOptionFlags(STS_MGR_OPTION_DISABLE_IDLE_DISCONNECT);
    // Past the timeout but with idle disconnects off, the socket asks for another full period and
    // the connection stays open.
    EXPECT_EQ(accepted->OnTimer(), static_cast<int32_t>(STS_SOCKET_DEFAULT_IDLE_TIMEOUT_MS));
    EXPECT_EQ(m_service.closed, 0);

    // The timer thread slept through the clock's jump: the test runs the
    // socket's timer once more itself, on a reference of its own.
    accepted->AddRef();
    m_server->SetOptionFlags(0);
    EXPECT_EQ(accepted->OnTimer(), STS_TIMER_DISARM);
    EXPECT_TRUE(WaitUntil([&] { return !accepted->IsConnected(); }));
    accepted->OnTimer();
    // The real clock comes back before the last wait and before any later test; the jump would
    // otherwise look like elapsed time to other timers.
    TimeSetTestClock(nullptr);
    EXPECT_TRUE(WaitUntil([&] { return m_service.closed == 1; }));
    accepted->Release();
}

// A socket's first transaction gets id 1; the counter passes over 0 when it
// wraps, and over ids whose transactions are still open.
TEST_F(StsInetLoopbackTest, TransactionIdsSkipZeroAndIdsStillInUse) {
    // The unanswered request keeps id 1 in use, which the second half needs in order to show that
    // a wrapped counter passes over it.
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CTrans open;
    Request("Silent", &open);
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 1; }));
    EXPECT_EQ(m_service.Requests()[0].txnId, 1u);

    // Keeps the first socket it is shown and ignores others. The pointer carries no reference,
    // which is why the lock stays held while it is used.
    struct CFirst final : IStsInetSocketEnum {
        void OnSocket(const NetAddress&, IStsInetSocketNotify*, IStsInetSocket* socket) override {
            if (!found)
                found = static_cast<StsInet::CStsInetSocket*>(socket);
        }
        StsInet::CStsInetSocket* found = nullptr;
    } first;
    auto* manager = static_cast<StsInet::CStsInetSocketManager*>(m_client);
    // NextId and the socket's transaction table belong to the manager's lock, so it is held from
    // the enumeration to the last draw.
    manager->Lock();
    m_client->Enum(&first, 1, 0);
    ASSERT_NE(first.found, nullptr);
    // From 0xFFFFFFFE the first draw gives 0xFFFFFFFF. The next one wraps to 0, which is skipped,
    // finds 1 taken by the open request and gives 2.
    uint32_t counter = 0xFFFFFFFEu;
    EXPECT_EQ(manager->NextId(&counter, &first.found->m_transActive), 0xFFFFFFFFu);
    EXPECT_EQ(manager->NextId(&counter, &first.found->m_transActive), 2u);
    EXPECT_EQ(counter, 2u);
    counter = 0xFFFFFFFFu;
    // With a null table there are no ids in use to compare with: after 0xFFFFFFFF only 0 is
    // skipped and 1 is returned.
    EXPECT_EQ(manager->NextId(&counter, nullptr), 1u);
    manager->Unlock();
    // The open request ends with the stop, before its notify goes.
    m_client->Stop();
    EXPECT_TRUE(WaitUntil([&] { return open.done == 1; }));
}

TEST_F(StsInetLoopbackTest, PartialRepliesArriveAsPendingThenSuccess) {
    StartServer();
    StartClient();
    Connect();
    CTrans trans;
    Request("Three", &trans);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }));
    const std::vector<Reply> replies = trans.Replies();
    ASSERT_EQ(replies.size(), 3u);
    const uint32_t pending = static_cast<uint32_t>(NET_ERR_PENDING);
    EXPECT_EQ(replies[0].code, pending);
    EXPECT_EQ(replies[0].body, "p1");
    EXPECT_EQ(replies[1].code, pending);
    EXPECT_EQ(replies[1].body, "p2");
    EXPECT_EQ(replies[2].code, 0u);
    EXPECT_EQ(replies[2].body, "done");
    // A short pause, after which done is checked again: a transaction that partial replies ended
    // more than once would count above 1.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(trans.done, 1);

    // The checking notify: several replies accepted, or each partial one
    // refused as "has many replies" when only a single one is.
    // A replier that does not number its replies ends with an unnumbered
    // final reply, which only the single-reply shape takes.
    CTransOne many(STS_TRANS_ACCEPT_MANY | STS_TRANS_ACCEPT_SINGLE);
    CTransOne single(STS_TRANS_ACCEPT_SINGLE);
    Request("Three", &many);
    Request("Three", &single);
    ASSERT_TRUE(WaitUntil([&] { return many.done == 1 && single.done == 1; }));
    EXPECT_EQ(many.messages, (std::vector<std::string>{"p1", "p2", "done"}));
    ASSERT_EQ(many.completes.size(), 1u);
    EXPECT_EQ(many.completes[0].first, 0u);
    // The two partial replies were refused and only the final, unnumbered one was taken as the
    // single message. Each refusal adds a completion, hence at least two of them.
    EXPECT_EQ(single.messages, (std::vector<std::string>{"done"}));
    ASSERT_GE(single.completes.size(), 2u);
    EXPECT_EQ(single.completes[0], (std::pair<uint32_t, std::string>{4u, "has many replies"}));
}

// Five transactions are open on one connection at once, so the answers also have to find their way
// back by id. The wait includes unmatched, since the second reply of "Twice" arrives after its
// transaction is already done.
TEST_F(StsInetLoopbackTest, ErrorRepliesUnmatchedAndOutOfSequenceReplies) {
    StartServer();
    StartClient();
    Connect();
    CTrans fail, twice, skip;
    CTransOne result(STS_TRANS_ACCEPT_RESULT), noResult(STS_TRANS_ACCEPT_SINGLE);
    Request("Fail", &fail);
    Request("Twice", &twice);
    Request("Skip", &skip);
    Request("Success0", &result);
    Request("Success0", &noResult);
    ASSERT_TRUE(WaitUntil([&] {
        return fail.done && twice.done && skip.done && result.done && noResult.done && m_clientFactory.unmatched;
    }));
    ASSERT_EQ(fail.Replies().size(), 1u);
    const Reply error = fail.Replies()[0];
    EXPECT_EQ(error.code, 10u);
    EXPECT_EQ(error.server, 3u);
    EXPECT_EQ(error.module, 77u);
    EXPECT_EQ(error.text, "no such thing");
    EXPECT_FALSE(error.hasMessage);

    // The second reply of "Twice" found its transaction ended.
    EXPECT_EQ(twice.Replies().size(), 1u);
    EXPECT_EQ(m_clientFactory.unmatched, 1);

    // A reply numbered 3 when none was delivered fails the transaction.
    ASSERT_EQ(skip.Replies().size(), 1u);
    EXPECT_EQ(skip.Replies()[0].code, 42u);

    // An error reply with code 0: success for a notify that takes results,
    // refused for one that expects a message.
    ASSERT_EQ(result.completes.size(), 1u);
    EXPECT_EQ(result.completes[0].first, 0u);
    ASSERT_EQ(noResult.completes.size(), 1u);
    EXPECT_EQ(noResult.completes[0], (std::pair<uint32_t, std::string>{4u, "reply not message"}));
}

// 70000 bytes exceed what goes out in one piece, so both the request and its echo are split and
// joined. The service and the notify must each see a single message with the whole body.
TEST_F(StsInetLoopbackTest, LargeBodiesTravelInFragmentsBothWays) {
    StartServer();
    StartClient();
    Connect();
    const std::string body = BigBody();
    CTrans trans;
    Request("Echo", &trans, STS_INET_DEFAULT_TIMEOUT_MS, body);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Compared as a plain condition, so that a failure does not print two bodies of 70000
    // characters.
    EXPECT_TRUE(requests[0].body == body);
    const std::vector<Reply> replies = trans.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 0u);
    EXPECT_TRUE(replies[0].body == body);
}

// Messages sent to the connections of a manager are limited in size rather than split. An Echo
// goes first, so that the server is known to have accepted the connection before SendAll looks for
// it.
TEST_F(StsInetLoopbackTest, MessageToAllConnectionsIsWarnedNearTheLimitAndDroppedAboveIt) {
    StartServer();
    StartClient();
    Connect();
    CTrans trans;
    Request("Echo", &trans);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }));
    auto sendAll = [&](const char* name, uint32_t bodyBytes) {
        const std::string body(bodyBytes, 'b');
        CInetMsgOut msg;
        msg.StartRequest(name, "Test");
        msg.Append(body.data(), bodyBytes);
        m_server->SendAll(&msg);
    };
    // One byte below the border: 58981 passes silently and 58982 brings the warning. That border
    // is nine tenths of 65536, which is 58982.4, rounded down.
    sendAll("Fits", 58981);
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.requests == 1; }));
    EXPECT_FALSE(m_log.Has("large message warning"));
    sendAll("Near", 58982);
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.requests == 2; }));
    EXPECT_TRUE(m_log.Has("StsInetSocket: TestService, large message warning ("));
    EXPECT_TRUE(m_log.Has("58982 body), P /Test/Near"));
    sendAll("Over", 65536);
    EXPECT_TRUE(m_log.Has("dropped overly large message"));
    // Messages on a connection keep their order. Once "After" has arrived, "Over" can no longer
    // come, so its absence from the names shows that it was dropped, and the connection is still
    // in use.
    sendAll("After", 10);
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.requests == 3; }));
    std::lock_guard<std::mutex> lock(m_clientFactory.mutex);
    EXPECT_EQ(m_clientFactory.requestNames, (std::vector<std::string>{"Fits", "Near", "After"}));
}

// A reply that reaches the client while its time-out passes is handled to
// its end before the time-out is delivered; the time-out is not lost.
std::atomic<CTrans*> s_stallFor{nullptr};
// Minus one means the hook never ran; otherwise it holds the done count at the end of the stall,
// which has to be 0.
std::atomic<int> s_doneWhileStalled{-1};

// Stalls the thread that handles a reply fragment. The exchange takes the target out, so only the
// first fragment waits. The 800 ms outlast the transaction's 300, and the wait ends early only if
// the timeout was delivered while the reply was still being handled.
void StallPastTheTimeout() {
    CTrans* trans = s_stallFor.exchange(nullptr);
    if (!trans)
        return;
    WaitUntil([&] { return trans->done.load() != 0; }, 800ms);
    s_doneWhileStalled = trans->done.load();
}

// The service sends a third of a reply, and the hook holds the client just before that piece is
// joined until the timeout has passed. The transaction is held meanwhile, so the timeout may come
// only afterwards, but it must still come.
TEST_F(StsInetLoopbackTest, ReplyFragmentHandledWhileItsTimeoutPasses) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CTrans trans;
    s_doneWhileStalled = -1;
    s_stallFor = &trans;
    StsInetSetReplyFragmentHookForTest(StallPastTheTimeout);
    Request("Piece", &trans, 300);
    const bool done = WaitUntil([&] { return trans.done == 1; }, 5000ms);
    // Removed before the result is asserted, because a failed ASSERT leaves the test at once and
    // the hook would then stay in place for the following tests.
    StsInetSetReplyFragmentHookForTest(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(s_doneWhileStalled, 0);
    const std::vector<Reply> replies = trans.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 42u);
}

// Handling a fragment takes the transaction out of its timeout queue and puts it back with the
// time it has left. The stored piece must therefore neither cancel the timeout nor push it far
// beyond the original 1500 ms.
TEST_F(StsInetLoopbackTest, IncompleteReplyStillTimesOutWithTheTimeItHad) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CTrans trans;
    const uint32_t start = TimeGetMs();
    Request("Piece", &trans, 1500);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }, 6000ms));
    const std::vector<Reply> replies = trans.Replies();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, 42u);
    const uint32_t after = trans.LastTime() - start;
    EXPECT_GE(after, 1400u);
    EXPECT_LT(after, 3000u);
}

// A notify that takes its time over a partial reply.
class CSlowTrans final : public IStsInetTransNotify {
public:
    // Counts the callbacks that are inside at the same moment; a second one sets overlapped. The
    // 800 ms sleep on a pending reply opens the window in which a timeout of 300 ms could break
    // in.
    void OnTransReply(const NetErrInfo& error, IInetMsg*) override {
        if (++m_inside > 1)
            overlapped = true;
        if (error.code == static_cast<uint32_t>(NET_ERR_PENDING))
            std::this_thread::sleep_for(800ms);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            codes.push_back(error.code);
        }
        --m_inside;
    }
    // Being done while a reply is still being delivered counts as an overlap too.
    void OnTransDone() override {
        if (m_inside)
            overlapped = true;
        ++done;
    }
    std::vector<uint32_t> Codes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return codes;
    }
    std::atomic<int> done{0};
    std::atomic<bool> overlapped{false};

private:
    std::atomic<int> m_inside{0};
    std::mutex m_mutex;
    std::vector<uint32_t> codes;
};

// The timeout passes while the notify sleeps over the partial reply. It has to wait for the
// callback to return, so the codes come in the order pending, then 42, with no overlap.
TEST_F(StsInetLoopbackTest, TimeoutWaitsForThePartialReplyBeingDelivered) {
    StartServer();
    StartClient();
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return m_clientFactory.connected == 1; }));
    CSlowTrans trans;
    CInetMsgOut msg;
    msg.StartRequest("Partial", "Test");
    m_client->SendRequest(&msg, &trans, 300);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }, 5000ms));
    EXPECT_FALSE(trans.overlapped);
    const uint32_t pending = static_cast<uint32_t>(NET_ERR_PENDING);
    EXPECT_EQ(trans.Codes(), (std::vector<uint32_t>{pending, 42u}));
}

//============================================================================
// Peers the managers do not make
//============================================================================

TEST_F(StsInetLoopbackTest, QueueOverflowDropsTheOldestRequest) {
    StartServer();
    StartClient();
    // A body of 150 bytes and its head fit into 300, but two such messages do not, so queueing the
    // second request pushes the first one out. The dropped one is cancelled and reports 42 after
    // about three seconds, while the other stays queued until a connection opens.
    m_client->SetMaxUnsentBytes(300);
    CTrans first, second;
    const uint32_t start = TimeGetMs();
    Request("Echo", &first, STS_INET_DEFAULT_TIMEOUT_MS, std::string(150, 'a'));
    Request("Echo", &second, STS_INET_DEFAULT_TIMEOUT_MS, std::string(150, 'b'));
    ASSERT_TRUE(WaitUntil([&] { return first.done == 1; }));
    ASSERT_EQ(first.Replies().size(), 1u);
    EXPECT_EQ(first.Replies()[0].code, 42u);
    EXPECT_GE(first.LastTime() - start, 2900u);
    EXPECT_EQ(second.done, 0);
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return second.done == 1; }));
    ASSERT_EQ(second.Replies().size(), 1u);
    EXPECT_EQ(second.Replies()[0].body, std::string(150, 'b'));
    EXPECT_EQ(m_service.RequestCount(), 1u);
}

// After Stop a request fails without the three seconds that a cancelled one waits, and a message
// without a transaction is simply not kept. The queue is read under the manager's lock and must be
// empty in both its list and its byte count.
TEST_F(StsInetLoopbackTest, StoppedManagerFailsRequestsAndQueuesNothing) {
    StartClient();
    m_client->Stop();
    CTrans trans;
    const uint32_t start = TimeGetMs();
    Request("Echo", &trans);
    CInetMsgOut plain;
    plain.StartRequest("Note", "Test");
    m_client->Send(&plain);
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }));
    ASSERT_EQ(trans.Replies().size(), 1u);
    EXPECT_EQ(trans.Replies()[0].code, 42u);
    EXPECT_LT(trans.LastTime() - start, 2900u);
    auto* manager = static_cast<StsInet::CStsInetSocketManager*>(m_client);
    manager->Lock();
    EXPECT_FALSE(manager->m_unsentMsgs.Head());
    EXPECT_EQ(manager->m_unsentMsgBytes, 0u);
    manager->Unlock();
}

// Measures one message built just as Request builds it and sets the limit to twice that size. Both
// requests must stay queued, so the limit itself still counts as fitting. EndHead comes before
// TotalBytes, as the size is not final until then.
TEST_F(StsInetLoopbackTest, QueueHoldsUpToItsLimitExactly) {
    StartServer();
    StartClient();
    const std::string body(100, 'a');
    CInetMsgOut probe;
    probe.StartRequest("Echo", "Test");
    probe.Append(body.data(), static_cast<uint32_t>(body.size()));
    probe.EndHead();
    m_client->SetMaxUnsentBytes(2 * probe.TotalBytes());
    CTrans trans[2];
    for (CTrans& t : trans)
        Request("Echo", &t, STS_INET_DEFAULT_TIMEOUT_MS, body);
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return trans[0].done && trans[1].done; }));
    for (CTrans& t : trans) {
        ASSERT_EQ(t.Replies().size(), 1u);
        EXPECT_EQ(t.Replies()[0].code, 0u);
        EXPECT_EQ(t.Replies()[0].body, body);
    }
}

// The first request expires after 200 ms with no connection to carry it. Its queued message has to
// go with it, otherwise the server would receive a request nobody waits for once Connect succeeds.
TEST_F(StsInetLoopbackTest, QueuedRequestThatTimesOutLeavesTheQueue) {
    StartServer();
    StartClient();
    CTrans expired;
    Request("Echo", &expired, 200, "expired");
    ASSERT_TRUE(WaitUntil([&] { return expired.done == 1; }));
    ASSERT_EQ(expired.Replies().size(), 1u);
    EXPECT_EQ(expired.Replies()[0].code, 42u);
    Connect();
    CTrans later;
    Request("Echo", &later, STS_INET_DEFAULT_TIMEOUT_MS, "later");
    ASSERT_TRUE(WaitUntil([&] { return later.done == 1; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "later");
}

// Both requests start in the manager's queue and move to the socket when the connection opens.
// Their timeout, reply matching and splitting must then work as for requests sent directly.
TEST_F(StsInetLoopbackTest, FlushedRequestsBecomeTransactionsOfTheSocket) {
    StartServer();
    StartClient();
    CTrans silent, large;
    const std::string body = BigBody();
    Request("Silent", &silent, 500);
    Request("Echo", &large, STS_INET_DEFAULT_TIMEOUT_MS, body);
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return silent.done == 1 && large.done == 1; }));
    // The unanswered one still times out once it went out, and the large
    // one went out in fragments.
    ASSERT_EQ(silent.Replies().size(), 1u);
    EXPECT_EQ(silent.Replies()[0].code, 42u);
    ASSERT_EQ(large.Replies().size(), 1u);
    EXPECT_EQ(large.Replies()[0].body, body);
    EXPECT_EQ(m_service.RequestCount(), 2u);
}

TEST_F(StsInetLoopbackTest, DroppingTheQueueFailsWaitingRequestsAtOnceAndDisconnects) {
    StartServer();
    StartClient();
    CTrans queued[2];
    const uint32_t start = TimeGetMs();
    Request("Echo", &queued[0], STS_INET_DEFAULT_TIMEOUT_MS, "first");
    Request("Echo", &queued[1], STS_INET_DEFAULT_TIMEOUT_MS, "second");
    m_client->DropQueued();
    ASSERT_TRUE(WaitUntil([&] { return queued[0].done && queued[1].done; }));
    for (CTrans& t : queued) {
        const std::vector<Reply> replies = t.Replies();
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].code, 42u);
        // Not the three seconds of a cancelled request.
        EXPECT_LT(t.LastTime() - start, 2900u);
    }
    // None of the dropped requests goes out once a connection opens.
    Connect();
    CTrans later;
    Request("Echo", &later, STS_INET_DEFAULT_TIMEOUT_MS, "later");
    ASSERT_TRUE(WaitUntil([&] { return later.done == 1; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "later");
    // Called a second time with a connection open: now nothing waits, and the effect to see is the
    // disconnect, which the service notices as a closed connection.
    m_client->DropQueued();
    EXPECT_TRUE(WaitUntil([&] { return m_service.closed >= 1; }));
}

// The pauses of 30 ms between writes let the pieces reach the server as separate reads. A parser
// that lost its place, or started over on the next read, would drop a request or deliver it twice.
TEST_F(StsInetLoopbackTest, MessagesCutAcrossBatchesAreDispatchedOnce) {
    StartServer();
    const std::string connect = ConnectText(INADDR_LOOPBACK, 400);
    const std::string request = RawRequest("Echo", 9, "split body");
    CRawClient raw;
    // The Connect request itself arrives in two batches, then a request cut
    // inside its head and one cut inside its body.
    raw.Connect(m_port, connect.substr(0, 20));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    std::this_thread::sleep_for(30ms);
    raw.Write(connect.substr(20));
    // The first cut, after 7 characters, leaves "P /Test" and falls inside the start line; the
    // second leaves the last three bytes of the body outstanding.
    for (size_t cut : {size_t(7), request.size() - 3}) {
        std::this_thread::sleep_for(30ms);
        raw.Write(request.substr(0, cut));
        std::this_thread::sleep_for(30ms);
        raw.Write(request.substr(cut));
    }
    ASSERT_TRUE(WaitUntil([&] { return raw.TxnCodes().size() == 2; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const ServiceRequest& r : requests) {
        EXPECT_EQ(r.body, "split body");
        EXPECT_EQ(r.name, "Echo");
    }
    std::lock_guard<std::mutex> lock(m_service.mutex);
    EXPECT_EQ(m_service.accepts.size(), 1u);
}

TEST_F(StsInetLoopbackTest, BytesBehindTheMessageThatInstallsAFilterAreReadThroughIt) {
    StartServer();
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    // One batch: the request that installs the filter, then a request that
    // is already enciphered.
    raw.Write(RawRequest("Filter", 0, "") + Xor(RawRequest("Echo", 4, "first")));
    // The enciphered one is handled without waiting for more bytes.
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 2; }));
    raw.Write(Xor(RawRequest("Echo", 5, "second")));
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 3; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    EXPECT_EQ(requests[0].name, "Filter");
    EXPECT_EQ(requests[1].body, "first");
    EXPECT_EQ(requests[2].body, "second");
    // The request that installs the filter gets no reply, so the server's output is enciphered
    // from its first byte and the whole text can be deciphered at once.
    ASSERT_TRUE(WaitUntil([&] { return Xor(raw.Received()).find("second") != std::string::npos; }));
    EXPECT_NE(Xor(raw.Received()).find("first"), std::string::npos);
    EXPECT_FALSE(m_log.Has("StsInetSocket: unknown internal message"));
}

// Here the filter is set from the test's own thread while the connection is idle. Waiting for the
// plain reply first makes sure that the clear request has been read before the filter takes over;
// the two requests that follow share one enciphered batch.
TEST_F(StsInetLoopbackTest, AFilterInstalledBetweenReadsReadsAWholeBatch) {
    StartServer();
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    raw.Write(RawRequest("Echo", 3, "plain"));
    ASSERT_TRUE(WaitUntil([&] { return raw.Received().find("plain") != std::string::npos; }));
    ASSERT_NE(m_service.LastSocket(), nullptr);
    CXorFilter* filter = new CXorFilter;
    filter->AddRef();
    m_service.LastSocket()->SetFilter(filter);
    raw.Write(Xor(RawRequest("Echo", 4, "first") + RawRequest("Echo", 5, "second")));
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 3; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    EXPECT_EQ(requests[1].body, "first");
    EXPECT_EQ(requests[2].body, "second");
}

// Two listening managers share the registration of the text types. Closing one must leave the
// types in place for the other, and closing the last must remove them, so that a new connection is
// dropped without an answer.
TEST_F(StsInetLoopbackTest, TextTypesStayRegisteredUntilTheLastListeningManagerCloses) {
    StartServer();
    m_httpServer = StsInetSocketManagerCreate(u"TestHttp", &m_service, STS_INET_CONNTYPE_HTTP, 0, 0, 0, 0, 0, 0, 0);
    m_httpServer->ListenInet(nullptr, STS_INET_CONNTYPE_HTTP, 0, 0, nullptr);
    m_httpServer->Stop();
    ASSERT_TRUE(WaitUntil([&] { return m_httpServer->QueryStopped() != 0; }));
    delete m_httpServer;
    m_httpServer = nullptr;
    {
        CRawClient raw;
        raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
        ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
        raw.Write(RawRequest("Echo", 3, "still here"));
        EXPECT_TRUE(WaitUntil([&] { return raw.Received().find("still here") != std::string::npos; }));
    }
    m_server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return m_server->QueryStopped() != 0; }));
    delete m_server;
    m_server = nullptr;
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    EXPECT_TRUE(WaitUntil([&] { return raw.disconnected.load(); }));
    EXPECT_EQ(raw.Received(), "");
}

// The listener checks the connection's first request before any manager gets it. The refused cases
// end in a disconnect, and the accepts count at the end shows that only the last case reached the
// service.
TEST_F(StsInetLoopbackTest, ListenerChecksTheClaimedAddressAndRequiredFields) {
    StartServer();
    struct Case {
        const char* what;
        std::string connect;
        bool accepted;
    } cases[] = {
        {"another host", ConnectText(0x0A090909, 400), false},
        {"no process", ConnectText(INADDR_LOOPBACK, 400, 0), false},
        {"unreadable", "P /a STS/1.0\rX\r\n\r\n", false},
        {"header without address", "P /Test/Echo STS/1.0\r\nX-Sts-Connect: 400;process=5;build=1\r\nl:0\r\n\r\n",
         false},
        {"no manager of the type", ConnectText(INADDR_LOOPBACK, 401), false},
        {"this host", ConnectText(INADDR_LOOPBACK, 400), true},
    };
    for (const Case& c : cases) {
        CRawClient raw;
        raw.Connect(m_port, c.connect);
        // A refused peer may be seen connected first or only disconnected, so either state ends
        // the wait.
        ASSERT_TRUE(WaitUntil([&] { return raw.connected.load() || raw.disconnected.load(); })) << c.what;
        if (!c.accepted) {
            EXPECT_TRUE(WaitUntil([&] { return raw.disconnected.load(); })) << c.what;
            continue;
        }
        raw.Write(RawRequest("Echo", 17, "abc"));
        ASSERT_TRUE(WaitUntil([&] { return raw.Received().find("abc") != std::string::npos; })) << c.what;
        // The rfind from position 0 checks that the text starts with the status line. The code 17R
        // is the requester's id with the mark of a final reply, unnumbered because this manager
        // does not route.
        EXPECT_EQ(raw.Received().rfind("STS/1.0 200 OK\r\n", 0), 0u);
        EXPECT_EQ(raw.TxnCodes(), std::vector<std::string>{"17R"});
    }
    EXPECT_TRUE(m_log.Has("StsInetListen: peer claims address 10.9.9.9 but connects from 127.0.0.1"));
    // Only the missing manager is reported.
    EXPECT_TRUE(
        m_log.Has("10 (0:9005:0): StsInetListen: StsInetListen: no registered service, connType 401, program 104"));
    std::lock_guard<std::mutex> lock(m_service.mutex);
    EXPECT_EQ(m_service.accepts.size(), 1u);
}

// A small r marks a partial reply and a capital R the final one. A routing manager counts the
// replies of each waiter and appends the number; a plain one keeps no such count. The raw client
// goes out of scope before the server is stopped for the next case.
TEST_F(StsInetLoopbackTest, RoutingReplierNumbersItsReplies) {
    struct Case {
        uint32_t flags;
        std::vector<std::string> codes;
    } cases[] = {
        {STS_MGR_FLAG_ENABLE_TRANS_ROUTING, {"17r1", "17r2", "17R3"}},
        {0, {"17r", "17r", "17R"}},
    };
    for (const Case& c : cases) {
        StartServer(c.flags);
        {
            CRawClient raw;
            raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
            ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
            raw.Write(RawRequest("Three", 17, ""));
            ASSERT_TRUE(WaitUntil([&] { return raw.TxnCodes().size() == 3; }));
            EXPECT_EQ(raw.TxnCodes(), c.codes);
        }
        m_server->Stop();
        ASSERT_TRUE(WaitUntil([&] { return m_server->QueryStopped() != 0; }));
        delete m_server;
        m_server = nullptr;
    }
}

// On a routing manager a received request becomes a reply waiter with an id of its own. The test
// then uses up three waiters in different ways: by forwarding, by a final reply and by letting the
// time run out.
TEST_F(StsInetLoopbackTest, RoutingServerAnswersAndForwardsThroughItsReplyWaiters) {
    StartServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING);
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    // The header p gives the address and protocol that replies are to be routed by, and timeout
    // limits the life of the waiter. The two requests after it have neither and get empty texts
    // and the default time.
    raw.Write("P /Test/Silent STS/1.0\r\ns:17;timeout=5000\r\np:*back;protocol=Auth\r\nl:0\r\n\r\n");
    raw.Write("P /Test/Silent STS/1.0\r\ns:18\r\nl:0\r\n\r\n");
    raw.Write("P /Test/Silent STS/1.0\r\ns:19\r\nl:0\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 3; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    const uint32_t first = requests[0].txnId, second = requests[1].txnId, third = requests[2].txnId;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);

    struct Case {
        uint32_t id;
        uint32_t requester;
        const char* replyAddress;
        const char* protocol;
        uint32_t leftAbove, leftAtMost;
    } cases[] = {
        {first, 17, "*back", "Auth", 0, 5000},
        {second, 18, "", "", 5000, 30000},
    };
    for (const Case& c : cases) {
        StsInetReplyWaiterInfo info;
        ASSERT_EQ(m_server->GetReplyWaiter(c.id, &info), 1) << c.requester;
        EXPECT_EQ(info.requesterTxnId, c.requester);
        EXPECT_STREQ(info.replyAddress, c.replyAddress);
        EXPECT_STREQ(info.protocol, c.protocol);
        EXPECT_EQ(info.replyCount, 0u);
        EXPECT_GT(info.timeoutMs, c.leftAbove);
        EXPECT_LE(info.timeoutMs, c.leftAtMost);
    }

    // The whole head of the request to the given target has arrived.
    auto headArrived = [&](const char* target) {
        const std::string received = raw.Received();
        const size_t at = received.find(target);
        return at != std::string::npos && received.find("\r\n\r\n", at) != std::string::npos;
    };
    // A forwarded request goes under the requester's id, with the time left
    // and the reply address; the waiter is gone after it.
    CInetMsgOut forward;
    forward.StartRequest("Next", "Test");
    m_server->Forward(first, &forward);
    ASSERT_TRUE(WaitUntil([&] { return headArrived("/Test/Next"); }));
    const std::string forwarded = raw.Received();
    EXPECT_NE(forwarded.find("\r\ns:17;timeout="), std::string::npos) << forwarded;
    EXPECT_NE(forwarded.find("\r\np:*back;protocol=Auth\r\n"), std::string::npos) << forwarded;

    // A reply goes under the requester's id; the waiter is gone after it.
    NetErrInfo success;
    NetErrInfoInit(&success, NET_SUCCESS);
    CInetMsgOut reply;
    reply.Append("done", 4);
    m_server->SendReply(second, success, &reply);
    ASSERT_TRUE(WaitUntil([&] { return raw.Received().find("done") != std::string::npos; }));
    // The forwarded request also carries a header s, so it is the first of the two codes and the
    // reply the second. That reply is the waiter's first, and its code has no number.
    const std::vector<std::string> codes = raw.TxnCodes();
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[1], "18R");
    for (uint32_t id : {first, second}) {
        StsInetReplyWaiterInfo info;
        EXPECT_EQ(m_server->GetReplyWaiter(id, &info), 0);
        EXPECT_EQ(info.requesterTxnId, 0u);
    }

    // A waiter's time may be moved on, or run out: then it is freed at once,
    // before a waiter due earlier than it was.
    StsInetReplyWaiterInfo info;
    m_server->SetReplyWaiterTimeout(third, 60000);
    ASSERT_EQ(m_server->GetReplyWaiter(third, &info), 1);
    EXPECT_GT(info.timeoutMs, 30000u);
    raw.Write("P /Test/Silent STS/1.0\r\ns:20;timeout=20000\r\nl:0\r\n\r\n");
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 4; }));
    // With no time left, GetReplyWaiter reports the waiter as gone at once, while the record
    // itself is freed by the timer a little later. The wait below therefore looks into the table,
    // under the manager's lock.
    m_server->SetReplyWaiterTimeout(third, 0);
    EXPECT_EQ(m_server->GetReplyWaiter(third, &info), 0);
    auto* manager = static_cast<StsInet::CStsInetSocketManager*>(m_server);
    EXPECT_TRUE(WaitUntil(
        [&] {
            manager->Lock();
            const bool gone = !manager->m_waiters.Find(third);
            manager->Unlock();
            return gone;
        },
        3000ms));

    // Ids go on from the last one drawn, not from those given back; a waiter
    // given back or run out sends nothing more.
    const uint32_t fourth = m_service.Requests()[3].txnId;
    EXPECT_EQ(fourth, third + 1);
    CInetMsgOut again;
    again.StartRequest("Again", "Test");
    m_server->Forward(first, &again);
    CInetMsgOut late;
    late.Append("late", 4);
    m_server->SendReply(third, success, &late);
    // "Last" is sent behind the two calls that should have no effect. Once it has arrived,
    // anything they had sent would have arrived before it, so searching the text for them is
    // conclusive.
    CInetMsgOut last;
    last.StartRequest("Last", "Test");
    m_server->Forward(fourth, &last);
    ASSERT_TRUE(WaitUntil([&] { return headArrived("/Test/Last"); }));
    const std::string text = raw.Received();
    EXPECT_EQ(text.find("/Test/Again"), std::string::npos);
    EXPECT_EQ(text.find("late"), std::string::npos);
    // A waiter without a reply address forwards none.
    const std::string tail = text.substr(text.find("/Test/Last"));
    EXPECT_NE(tail.find("\r\ns:20;timeout="), std::string::npos) << tail;
    EXPECT_EQ(tail.find("\r\np:"), std::string::npos) << tail;
}

// A service can add waiters itself, for requests it knows of from elsewhere. They take ids from
// the manager's counter and must give back the address, protocol, count and trace they were made
// with.
TEST_F(StsInetLoopbackTest, ReplyWaitersOfTheServiceTakeTheNextIdsAndKeepWhatTheyWereGiven) {
    StartServer(STS_MGR_FLAG_ENABLE_TRANS_ROUTING | STS_MGR_FLAG_MANAGER_TRANS);
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load() && m_service.LastSocket(); }));
    auto* manager = static_cast<StsInet::CStsInetSocketManager*>(m_server);
    manager->Lock();
    // Placed just before the wrap: the first waiter gets 0xFFFFFFFF, then 0 is passed over and the
    // second gets 1.
    manager->m_nextManagerTxnId = 0xFFFFFFFEu;
    manager->Unlock();
    StsInetReplyWaiterInfo info = {};
    info.requesterTxnId = 40;
    info.replyAddress = "*x";
    info.protocol = "Auth";
    info.replyCount = 2;
    info.timeoutMs = 1000;
    // The first and the last byte are marked, so a trace copied only in part would be noticed.
    info.trace[0] = 7;
    info.trace[31] = 9;
    const uint32_t last = m_server->AddReplyWaiter(info);
    const uint32_t wrapped = m_server->AddReplyWaiter(info);
    EXPECT_EQ(last, 0xFFFFFFFFu);
    EXPECT_EQ(wrapped, 1u);

    StsInetReplyWaiterInfo got;
    ASSERT_EQ(m_server->GetReplyWaiter(wrapped, &got), 1);
    EXPECT_EQ(got.requesterTxnId, 40u);
    EXPECT_STREQ(got.replyAddress, "*x");
    EXPECT_STREQ(got.protocol, "Auth");
    EXPECT_EQ(got.replyCount, 2u);
    EXPECT_GT(got.timeoutMs, 0u);
    EXPECT_LE(got.timeoutMs, 1000u);
    EXPECT_EQ(got.trace[0], 7);
    EXPECT_EQ(got.trace[31], 9);

    // Its reply is numbered after the replies it was given as sent.
    NetErrInfo success;
    NetErrInfoInit(&success, NET_SUCCESS);
    CInetMsgOut reply;
    reply.Append("done", 4);
    m_server->SendReply(wrapped, success, &reply);
    ASSERT_TRUE(WaitUntil([&] { return raw.Received().find("done") != std::string::npos; }));
    // The waiter was added with two replies already sent, so this one is the third: 40R3 under the
    // requester's id 40. The reply names its route in the header t, where a forwarded request uses
    // p.
    EXPECT_EQ(raw.TxnCodes(), std::vector<std::string>{"40R3"});
    EXPECT_NE(raw.Received().find("\r\nt:*x;protocol=Auth\r\n"), std::string::npos) << raw.Received();
}

// A transaction can be registered without sending a request. With id 0 the manager draws one and
// writes it into the record, a given id is kept, and an id already in use is refused with 0, after
// which the refused notify hears nothing.
TEST_F(StsInetLoopbackTest, RegisteredTransactionTakesTheRepliesThatNameIt) {
    StartServer(STS_MGR_FLAG_MANAGER_TRANS);
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load() && m_service.LastSocket(); }));
    CTrans drawn, given, clash;
    StsInetTransRegister record = {};
    record.notify = &drawn;
    record.replyCount = 2;
    ASSERT_EQ(m_server->RegisterTransaction(&record), 1);
    const uint32_t drawnId = record.txnId;
    EXPECT_NE(drawnId, 0u);
    record = {};
    record.txnId = drawnId + 5;
    record.notify = &given;
    ASSERT_EQ(m_server->RegisterTransaction(&record), 1);
    EXPECT_EQ(record.txnId, drawnId + 5);
    record = {};
    record.txnId = drawnId;
    record.notify = &clash;
    EXPECT_EQ(m_server->RegisterTransaction(&record), 0);

    // The count it starts with numbers the replies it takes.
    raw.Write("STS/1.0 200 OK\r\ns:" + std::to_string(drawnId) + "R3\r\nl:2\r\n\r\nok");
    raw.Write("STS/1.0 200 OK\r\ns:" + std::to_string(drawnId + 5) + "R\r\nl:3\r\n\r\nyes");
    ASSERT_TRUE(WaitUntil([&] { return drawn.done == 1 && given.done == 1; }));
    ASSERT_EQ(drawn.Replies().size(), 1u);
    EXPECT_EQ(drawn.Replies()[0].code, 0u);
    EXPECT_EQ(drawn.Replies()[0].body, "ok");
    ASSERT_EQ(given.Replies().size(), 1u);
    EXPECT_EQ(given.Replies()[0].body, "yes");
    EXPECT_EQ(clash.done, 0);

    // One that no reply names times out.
    CTrans unanswered;
    record = {};
    record.notify = &unanswered;
    record.timeoutMs = 200;
    ASSERT_EQ(m_server->RegisterTransaction(&record), 1);
    ASSERT_TRUE(WaitUntil([&] { return unanswered.done == 1; }));
    ASSERT_EQ(unanswered.Replies().size(), 1u);
    EXPECT_EQ(unanswered.Replies()[0].code, 42u);
}

// Four pieces of a body of thirty bytes: 0-9, then 5-14, which overlaps and is refused with a log
// line, then 20-29 ahead of its turn, and 10-19, which closes the gap. The refusal must not
// discard the pieces already stored, and the service sees one request.
TEST_F(StsInetLoopbackTest, FragmentedRequestSurvivesAnOverlappingPiece) {
    StartServer();
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    const std::string body = "0123456789abcdefghijABCDEFGHIJ";
    // Both ends are inclusive, so piece(5, 14) holds 14 - 5 + 1 = 10 bytes. The header l gives the
    // length of the piece, while the number after the slash is that of the whole body.
    auto piece = [&](uint32_t first, uint32_t last) {
        return "P /Test/Echo STS/1.0\r\ns:5\r\nn:bytes " + std::to_string(first) + "-" + std::to_string(last) +
               "/30\r\nl:" + std::to_string(last - first + 1) + "\r\n\r\n" + body.substr(first, last - first + 1);
    };
    raw.Write(piece(0, 9));
    raw.Write(piece(5, 14));
    raw.Write(piece(20, 29));
    raw.Write(piece(10, 19));
    ASSERT_TRUE(WaitUntil([&] { return raw.Received().find(body) != std::string::npos; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, body);
    EXPECT_TRUE(m_log.Has("StsInetSocket: bad fragment, 'Test/Echo'"));
}

// The mask is set to 022 so that the file mode checked below comes from the code that creates the
// dump and not from a strict mask in the caller's environment. It is put back after the check.
TEST_F(StsInetLoopbackTest, ProtocolErrorDumpLeavesTheBodyOut) {
    const mode_t savedMask = umask(022);
    StartServer();
    CRawClient raw;
    raw.Connect(m_port, ConnectText(INADDR_LOOPBACK, 400));
    ASSERT_TRUE(WaitUntil([&] { return raw.connected.load(); }));
    raw.Write("P /Sts/Hello STS/1.0\r\nl:13\r\n\r\nsecret-secret");
    ASSERT_TRUE(WaitUntil([&] { return m_log.Has("unknown internal message, 'Sts/Hello'"); }));
    EXPECT_TRUE(m_log.Has("2:10 (0:9001:0): StsInetSocket: unknown internal message, 'Sts/Hello'"));
    char path[512];
    StsInetReportLastFileForTest(path, sizeof(path));
    ASSERT_NE(path[0], 0);
    EXPECT_NE(std::string(path).find("StsInetSocket_"), std::string::npos);
    const std::string dump = TestSupport::ReadFileText(path);
    EXPECT_EQ(dump.rfind("10 (0:9001:0): StsInetSocket: unknown internal message, 'Sts/Hello'\r\n", 0), 0u);
    EXPECT_NE(dump.find("P /Sts/Hello"), std::string::npos);
    // The dump shows the request's head and only the length of its body, 13 bytes, so the text of
    // the body must not be found in it.
    EXPECT_NE(dump.find("13 bytes"), std::string::npos);
    EXPECT_EQ(dump.find("secret"), std::string::npos);
    // Headers may carry login material: the dump is the user's alone.
    struct stat info = {};
    ASSERT_EQ(stat(path, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    umask(savedMask);

    // Within the minute a second report is only skipped.
    m_log.Clear();
    raw.Write("P /Sts/Other STS/1.0\r\nl:0\r\n\r\n");
    raw.Write("P /Sts/Ping STS/1.0\r\nl:0\r\n\r\n");
    // Nothing is expected to appear, so there is no event to wait for; the pause gives both
    // requests time to be handled.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(m_log.Has("unknown internal message"));
}

// The path ends in Connect, but it belongs to the service "Test" and is not taken for a connection
// record. An Sts request that arrives first without such a record goes to the manager listening
// for the HTTP type, as an ordinary request that is not marked as HTTP.
TEST_F(StsInetLoopbackTest, StsRequestWithoutConnectRecordReachesTheManagerOfType300) {
    m_httpServer = StsInetSocketManagerCreate(u"TestHttp", &m_service, STS_INET_CONNTYPE_HTTP, 0, 0, 0, 0, 0, 0, 0);
    m_httpServer->ListenInet(nullptr, STS_INET_CONNTYPE_HTTP, 0, 0, nullptr);
    CRawClient raw;
    raw.Connect(m_port, "P /Test/Connect STS/1.0\r\nl:5\r\n\r\nhello");
    ASSERT_TRUE(WaitUntil([&] { return m_service.RequestCount() == 1; }));
    const std::vector<ServiceRequest> requests = m_service.Requests();
    EXPECT_EQ(requests[0].method, "P");
    EXPECT_EQ(requests[0].service, "Test");
    EXPECT_EQ(requests[0].name, "Connect");
    EXPECT_EQ(requests[0].body, "hello");
    EXPECT_FALSE(requests[0].http);
}

// With the flag on both sides, one byte with the low part of the connection type goes ahead of the
// text. The client is created here rather than by StartClient, which does not set that flag.
TEST_F(StsInetLoopbackTest, ConnectionTypePrefixReachesItsManager) {
    StartServer(STS_MGR_FLAG_CONNTYPE_PREFIX);
    m_client = StsInetSocketManagerCreate(u"Cli2PortalAuth", &m_clientFactory, STS_INET_PORTAL_CONNTYPE, 0, 0,
                                          STS_INET_PORTAL_MANAGER_FLAGS | STS_MGR_FLAG_CONNTYPE_PREFIX,
                                          STS_INET_PORTAL_PARSER_BLOCK_BYTES, 0, 0, 0);
    CTrans trans;
    Request("Echo", &trans, STS_INET_DEFAULT_TIMEOUT_MS, "prefixed");
    Connect();
    ASSERT_TRUE(WaitUntil([&] { return trans.done == 1; }));
    ASSERT_EQ(trans.Replies().size(), 1u);
    EXPECT_EQ(trans.Replies()[0].body, "prefixed");

    // Once the manager closes, its prefix byte is no text connection any more.
    m_server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return m_server->QueryStopped() != 0; }));
    delete m_server;
    m_server = nullptr;
    CRawClient raw;
    // The type 400 is 0x190, so its low byte is 0x90, or 144, the number in the expected log line.
    // With no manager left for it, the Tovek layer turns the connection away before the Sts
    // listener reads the text, hence no report of a missing service.
    raw.Connect(m_port, std::string(1, static_cast<char>(STS_INET_PORTAL_CONNTYPE & 0xFF)) +
                            ConnectText(INADDR_LOOPBACK, STS_INET_PORTAL_CONNTYPE));
    EXPECT_TRUE(WaitUntil([&] { return raw.disconnected.load(); }));
    EXPECT_TRUE(m_log.Has("TovekSocket: no listener, connType 144"));
    EXPECT_FALSE(m_log.Has("no registered service"));
}

// An HTTP request has no connection record either, so its form alone leads it to the manager of
// the HTTP type. The service replies in HTTP form, and the text received must start with an HTTP
// status line.
TEST_F(StsInetLoopbackTest, PlainHttpRequestReachesTheHttpManager) {
    m_httpServer = StsInetSocketManagerCreate(u"TestHttp", &m_service, STS_INET_CONNTYPE_HTTP, 0, 0, 0, 0, 0, 0, 0);
    m_httpServer->ListenInet(nullptr, STS_INET_CONNTYPE_HTTP, 0, 0, nullptr);
    CRawClient raw;
    raw.Connect(m_port, "POST /Test/Echo HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello");
    ASSERT_TRUE(WaitUntil([&] { return raw.Received().find("hello") != std::string::npos; }));
    EXPECT_EQ(raw.Received().rfind("HTTP/1.1 200", 0), 0u) << raw.Received();
    const std::vector<ServiceRequest> requests = m_service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].http);
    EXPECT_EQ(requests[0].body, "hello");
    std::lock_guard<std::mutex> lock(m_service.mutex);
    ASSERT_EQ(m_service.accepts.size(), 1u);
    EXPECT_EQ(m_service.accepts[0].connType, STS_INET_CONNTYPE_HTTP);
}

}  // namespace
