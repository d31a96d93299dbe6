/*
 * Turns the notify objects of the Tovek socket layer into calls of one plain procedure per
 * connection. Each connection has a record that is both the notify the layer calls and the handle
 * the procedure gets; its callbacks repack their arguments into an event and hand back the
 * procedure's answer. Outgoing records also wait in s_pending, under s_socketLock, from the start
 * of the connect to its outcome, and that list is what a cancel searches. Incoming records are
 * made by a port listener that has a procedure, or by the accept route that matches the connection
 * header.
 */
#include "Services/IoSocket/IoSocket.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"

namespace Io {

// One connection: the handle its procedure receives.
class CIoSocketThunkNotify final : public ITovekSocketNotify {
public:
    // userValue comes back only in the connect, failed and accept events; reads and disconnects
    // have just the user word. Accepted records pass 0 as their id.
    CIoSocketThunkNotify(IoSocketNotifyProc notifyProc, void* userValue, IoSocketConnectionId connectionId)
        : m_notifyProc(notifyProc), m_userValue(userValue), m_connectionId(connectionId) {}
    ~CIoSocketThunkNotify() override;
    // A record is known by its address, to the socket as its notify, to the pending list and to
    // its owner as the handle, so it cannot be copied.
    CIoSocketThunkNotify(const CIoSocketThunkNotify&) = delete;
    CIoSocketThunkNotify& operator=(const CIoSocketThunkNotify&) = delete;

    int OnConnect(ITovekSocket* socket, const TovekConnectInfo* info) override;
    void OnConnectFailed(const TovekConnectInfo* info) override;
    int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) override;
    void OnDisconnect(ITovekSocket* socket) override;
    int OnRead(ITovekSocket* socket, uint32_t bytes, const void* data, uint32_t* consumed) override;

    // Null until the connected or accepted event. No reference is added: the pointer is good as
    // long as the record lives.
    ITovekSocket* GetSocket() const { return m_socket; }
    // The acquire load pairs with the release stores: a thread that sees 1 also sees the m_socket
    // written before it.
    bool IsConnected() const { return __atomic_load_n(&m_connected, __ATOMIC_ACQUIRE) != 0; }
    IoSocketNotifyProc GetNotifyProc() const { return m_notifyProc; }
    IoSocketConnectionId GetConnectionId() const { return m_connectionId; }

    // Linked only while the outgoing connect is in flight.
    TLink<CIoSocketThunkNotify> m_pendingLink;
    // Filled in by TovekSocketConnect and used by IoSocketCancelConnect; stays 0 for accepted
    // records.
    uint32_t m_socketCancelId = 0;

private:
    void FillConnectInfo(IoSocketConnectInfo* out, const TovekConnectInfo* info) const;

    volatile uint32_t m_connected = 0;
    IoSocketNotifyProc m_notifyProc;
    void* m_userValue;
    // Holds one reference, taken on connect or accept and dropped in the destructor, so it
    // outlasts the disconnect.
    ITovekSocket* m_socket = nullptr;
    void* m_userWord = nullptr;
    IoSocketConnectionId m_connectionId;
};

// A platform listener's notify: accepted connections become socket records
// of its procedure, or, without one, go to the in-process listener that
// their connection header names.
class CPortListenerNotify final : public IListenerNotify {
public:
    // notifyProc may be null: accepted connections are then routed by their header.
    explicit CPortListenerNotify(IoSocketNotifyProc notifyProc) : m_notifyProc(notifyProc) {}
    ~CPortListenerNotify() override;
    CPortListenerNotify(const CPortListenerNotify&) = delete;
    CPortListenerNotify& operator=(const CPortListenerNotify&) = delete;

    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override;
    void OnListenerClosed() override {}

    // Closes and releases the platform listener.
    void Stop();

    // The requested port at first, then the one the platform really listens on.
    uint32_t m_port = 0;
    IListener* m_listener = nullptr;

private:
    IoSocketNotifyProc m_notifyProc;
};

}  // namespace Io

using Io::CIoSocketThunkNotify;
using Io::CPortListenerNotify;

namespace {

// Guards the pending-connect list.
constinit CriticalSection s_socketLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

// The links sit inside the records; the offset tells the list where to find them, and a record can
// be unlinked without naming the list.
struct PendingList {
    PendingList() : list(ListLinkOffset(&CIoSocketThunkNotify::m_pendingLink)) {}
    TList<CIoSocketThunkNotify> list;
};
PendingList s_pending;

volatile uint32_t s_connectionId;

// The counter wraps, and 0 has to stay free because it means "all" to a cancel and "accepted" in
// an event. After 0xFFFFFFFF the increment gives 0, the loop runs once more and the id is 1.
IoSocketConnectionId NextConnectionId() {
    IoSocketConnectionId id;
    do {
        id = AtomicIncrement(&s_connectionId);
    } while (!id);
    return id;
}

// Also runs for records that are not linked: accepted ones never were, and the destructor comes
// here again after the outcome or a cancel has already unlinked the record.
void UnlinkPending(CIoSocketThunkNotify* record) {
    CCritSectLock lock(&s_socketLock);
    record->m_pendingLink.Unlink();
}

Io::CTovekListenerNotify s_acceptRoutes;

}  // namespace

//============================================================================
// Socket records
//============================================================================

namespace Io {

CIoSocketThunkNotify::~CIoSocketThunkNotify() {
    UnlinkPending(this);
    RefCountPtrRelease(m_socket);
}

void CIoSocketThunkNotify::FillConnectInfo(IoSocketConnectInfo* out, const TovekConnectInfo* info) const {
    out->userValue = m_userValue;
    out->connectionId = m_connectionId;
    out->remoteAddress = info->remote;
    out->connType = info->connType;
}

// The order matters. The socket is stored before m_connected is set, and both precede the event,
// since the procedure may write to the handle at once. Unlinking first means that a cancel made
// from the event no longer finds this connect. The lock is free again when the procedure runs.
int CIoSocketThunkNotify::OnConnect(ITovekSocket* socket, const TovekConnectInfo* info) {
    socket->AddRef();
    m_socket = socket;
    __atomic_store_n(&m_connected, 1u, __ATOMIC_RELEASE);
    UnlinkPending(this);
    IoSocketEventInfo event;
    FillConnectInfo(&event.connect, info);
    return m_notifyProc(this, IO_SOCKET_EVENT_CONNECTED, &event, &m_userWord);
}

// The procedure gets a null handle because the record is deleted right after the call. The owner
// therefore has nothing to destroy, and the user value and id are its only way to tell which
// connect failed.
void CIoSocketThunkNotify::OnConnectFailed(const TovekConnectInfo* info) {
    UnlinkPending(this);
    IoSocketEventInfo event;
    FillConnectInfo(&event.connect, info);
    m_notifyProc(nullptr, IO_SOCKET_EVENT_CONNECT_FAILED, &event, &m_userWord);
    MemDelete(this);
}

int CIoSocketThunkNotify::OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) {
    // The new reference is taken before the old one is dropped, so the socket survives even if
    // both are the same.
    socket->AddRef();
    RefCountPtrRelease(m_socket);
    m_socket = socket;
    // Connected until the disconnected event, which also follows a refusal,
    // so that the owner destroys accepted records by the same rule.
    __atomic_store_n(&m_connected, 1u, __ATOMIC_RELEASE);
    IoSocketEventInfo event;
    IoSocketAcceptInfo& accept = event.accept;
    accept.userValue = m_userValue;
    accept.connectionId = 0;
    accept.remoteAddress = info->remote;
    accept.connType = info->connType;
    accept.buildId = info->buildId;
    accept.programId = info->programId;
    accept.listenerValue = info->listenerValue;
    accept.data = info->data;
    accept.bytes = info->bytes;
    accept.consumed = 0;
    const int result = m_notifyProc(this, IO_SOCKET_EVENT_ACCEPTED, &event, &m_userWord);
    // The caller may not want the count. It is capped at what was offered: with 5 bytes offered,
    // an answer of 9 is reported as 5.
    if (info->consumed)
        *info->consumed = accept.consumed <= info->bytes ? accept.consumed : info->bytes;
    return result;
}

// The flag is cleared before the event so that the procedure may call IoSocketDestroy from inside
// it, which asserts that the record is no longer connected.
void CIoSocketThunkNotify::OnDisconnect(ITovekSocket*) {
    __atomic_store_n(&m_connected, 0u, __ATOMIC_RELEASE);
    // The procedure may destroy the record: nothing touches it afterwards.
    m_notifyProc(this, IO_SOCKET_EVENT_DISCONNECTED, nullptr, &m_userWord);
}

// consumed starts at 0, so a procedure that leaves it alone has used nothing. The answer is capped
// at bytes: of 6 offered, 2 used leaves 4 to come again, and 7 counts as 6.
int CIoSocketThunkNotify::OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) {
    IoSocketEventInfo event;
    IoSocketReadInfo& read = event.read;
    read.reserved0 = nullptr;
    read.reserved1 = 0;
    read.data = static_cast<const uint8_t*>(data);
    read.bytes = bytes;
    read.consumed = 0;
    const int result = m_notifyProc(this, IO_SOCKET_EVENT_READ, &event, &m_userWord);
    *consumed = read.consumed <= bytes ? read.consumed : bytes;
    return result;
}

//============================================================================
// Listening
//============================================================================

CPortListenerNotify::~CPortListenerNotify() {
    Stop();
}

void CPortListenerNotify::Stop() {
    // The member is cleared before closing, so a second call does nothing. IoSocketListenStop
    // depends on this, as the destructor calls Stop again.
    if (IListener* listener = m_listener) {
        m_listener = nullptr;
        listener->Close();
        listener->Release();
    }
}

// Records made here have a null user value, so the procedure tells its connections apart by handle
// or user word. A null record asks TovekSocketAccept to go by the connection header.
ISocketNotify* CPortListenerNotify::OnAccept(ISocket* socket, const NetAddress* addresses) {
    CIoSocketThunkNotify* record = nullptr;
    if (m_notifyProc)
        record = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CIoSocketThunkNotify)(m_notifyProc, nullptr, 0);
    return TovekSocketAccept(socket, m_port, addresses, record);
}

//============================================================================
// Accept routes
//============================================================================

CTovekListenerNotify::CTovekListenerNotify() : m_routes(ListLinkOffset(&Route::link)) {}

// Takes no lock, so accepts through this object must have ended before it is destroyed.
CTovekListenerNotify::~CTovekListenerNotify() {
    while (Route* route = m_routes.Head()) {
        m_routes.Unlink(route);
        delete route;
    }
}

// Duplicates are not detected: of two routes that match the same connection, the one added first
// gets it.
void CTovekListenerNotify::AddRoute(uint8_t connType, uint32_t buildId, uint32_t programId,
                                    IoSocketNotifyProc notifyProc, void* userValue) {
    ASSERTMSG(notifyProc, "notifyProc");
    Route* route = new Route;
    route->connType = connType;
    route->buildId = buildId;
    route->programId = programId;
    route->notifyProc = notifyProc;
    route->userValue = userValue;
    CCritSectLock lock(m_lock);
    m_routes.InsertTail(route);
}

// The lock covers only the search. The procedure and its value are copied out, so the event runs
// unlocked and may add routes itself.
int CTovekListenerNotify::OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info) {
    IoSocketNotifyProc notifyProc = nullptr;
    void* userValue = nullptr;
    {
        CCritSectLock lock(m_lock);
        for (Route* route = m_routes.Head(); route; route = m_routes.Next(route)) {
            // A route with type 71 and ids 0, 0 takes every connection of type 71; with build id 5
            // it takes only that build. The narrower route must therefore be added first, or the
            // wider one hides it.
            if (route->connType == info->connType && (!route->buildId || route->buildId == info->buildId) &&
                (!route->programId || route->programId == info->programId)) {
                notifyProc = route->notifyProc;
                userValue = route->userValue;
                break;
            }
        }
    }
    if (!notifyProc) {
        LogPrintf(LOG_DEBUG, "Socket OnSocketAccept can't find connType %u buildId %u programId %u", info->connType,
                  info->buildId, info->programId);
        return 0;
    }
    CIoSocketThunkNotify* record =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CIoSocketThunkNotify)(notifyProc, userValue, 0);
    // From here on reads and the disconnect go to the record. This comes before the accepted
    // event, in which the procedure may already use the handle. The record stays with its owner
    // even when the procedure refuses.
    socket->SetNotify(record);
    return record->OnAccept(socket, info);
}

}  // namespace Io

Io::CTovekListenerNotify* IoSocketGetAcceptRoutes() {
    return &s_acceptRoutes;
}

//============================================================================
// Flat functions
//============================================================================

void IoSocketConnect(IoSocketConnectionId* connectionId, const NetAddress* remoteAddress, IoSocketNotifyProc notifyProc,
                     void* userValue, const void* connectData, uint32_t connectDataBytes,
                     const NetAddress* localAddress, uint32_t option0, uint32_t option1, uint32_t option2,
                     uint32_t option3) {
    ASSERTMSG(notifyProc, "notifyProc");
    const IoSocketConnectionId id = NextConnectionId();
    // Written before the connect starts, because the outcome may reach the procedure on another
    // thread before this function returns.
    if (connectionId)
        *connectionId = id;
    CIoSocketThunkNotify* record =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CIoSocketThunkNotify)(notifyProc, userValue, id);
    // The connected or failed event takes the same lock, so it cannot
    // overtake the link.
    CCritSectLock lock(&s_socketLock);
    s_pending.list.InsertTail(record);
    // The lock is still held, so a cancel on another thread cannot meet the record before its
    // m_socketCancelId is filled in.
    TovekSocketConnect(&record->m_socketCancelId, remoteAddress, record, connectDataBytes, connectData, localAddress,
                       option0, option1, option2, option3);
}

// Cancelling only unlinks the record and asks the platform to end the connect; the failed event
// that follows reports it and deletes the record. A record already connected is off the list and
// is left alone.
void IoSocketCancelConnect(IoSocketNotifyProc notifyProc, IoSocketConnectionId connectionId) {
    CCritSectLock lock(&s_socketLock);
    CIoSocketThunkNotify* next;
    for (CIoSocketThunkNotify* record = s_pending.list.Head(); record; record = next) {
        // Fetched first, because the record loses its place in the list below and its failed event
        // deletes it.
        next = s_pending.list.Next(record);
        if (record->GetNotifyProc() != notifyProc || (connectionId && record->GetConnectionId() != connectionId))
            continue;
        s_pending.list.Unlink(record);
        ASSERTMSG(record->m_socketCancelId, "m_socketCancelId");
        SocketCancelConnect(record->m_socketCancelId);
    }
}

// Needs a handle that has had its connected or accepted event. After a disconnect the socket
// pointer stays valid until the record is destroyed.
int IoSocketWrite(IoSocket* socket, const void* data, uint32_t bytes) {
    ITovekSocket* tovek = socket->GetSocket();
    ASSERTMSG(tovek, "m_socket");
    return tovek->Write(bytes, data);
}

void IoSocketDisconnect(IoSocket* socket) {
    ITovekSocket* tovek = socket->GetSocket();
    ASSERTMSG(tovek, "m_socket");
    tovek->Disconnect();
}

void IoSocketSetDelay(IoSocket* socket, int delay) {
    ITovekSocket* tovek = socket->GetSocket();
    ASSERTMSG(tovek, "m_socket");
    tovek->SetDelay(delay);
}

void IoSocketDestroy(IoSocket* socket) {
    if (!socket)
        return;
    // A connected socket still reports to the record, so deleting it now would leave the socket
    // calling a dead object.
    ASSERTMSG(!socket->IsConnected(), "!m_connected");
    MemDelete(socket);
}

CPortListenerNotify* IoSocketListen(uint32_t port, IoSocketNotifyProc notifyProc, uint32_t sendBufferBytes,
                                    uint32_t recvBufferBytes, const NetAddress* bindAddress) {
    CPortListenerNotify* listener =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CPortListenerNotify)(notifyProc);
    listener->m_port = port;
    IListener* platform = nullptr;
    // The listener passes itself as the notify, so it must exist before the platform listens. On
    // failure m_listener is still null and the destructor has nothing to close.
    if (!SocketListen(port, listener, &platform, sendBufferBytes, recvBufferBytes, bindAddress, 0)) {
        MemDelete(listener);
        return nullptr;
    }
    listener->m_listener = platform;
    // Read back because a request for port 0 gets a port the system picks.
    listener->m_port = platform->GetPort();
    return listener;
}

// Connections already accepted are not affected: their records do not refer to the listener.
void IoSocketListenStop(CPortListenerNotify* listener) {
    if (!listener)
        return;
    listener->Stop();
    MemDelete(listener);
}

uint32_t IoSocketListenGetPort(const CPortListenerNotify* listener) {
    return listener->m_port;
}

void IoSocketSetConnectionIdForTest(uint32_t value) {
    __atomic_store_n(&s_connectionId, value, __ATOMIC_SEQ_CST);
}
