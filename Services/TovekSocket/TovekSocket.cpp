/*
 * Wraps platform connections in reference-counted sockets and passes their events to a notify,
 * through a filter once one is set. An outgoing or directly accepted socket has its notify from
 * the start. One accepted without a notify waits on the no-data list until its first read, whose
 * header picks a registered listener as the notify; from then on reads go through ReadThrough. A
 * timer ends sockets that stay silent too long. The list and its timer are shared by all sockets
 * under one lock, and a socket must leave the list before it is disconnected.
 */
#include "Services/TovekSocket/TovekSocket.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Timer/Timer.h"
#include "Services/TovekSocket/TovekSocketInternal.h"

#include <cstring>

//============================================================================
// Default notify bodies, for notifies that only listen
//============================================================================

int ITovekSocketNotify::OnConnect(ITovekSocket*, const TovekConnectInfo*) {
    return 1;
}
void ITovekSocketNotify::OnConnectFailed(const TovekConnectInfo*) {}
int ITovekSocketNotify::OnAccept(ITovekSocket*, const TovekAcceptInfo*) {
    return 0;
}
void ITovekSocketNotify::OnListenerClosed() {}
void ITovekSocketNotify::OnDisconnect(ITovekSocket*) {}
// Leaves *consumed alone. ReadThrough sets it to 0 beforehand, so the bytes count as unused.
int ITovekSocketNotify::OnRead(ITovekSocket*, uint32_t, const void*, uint32_t*) {
    return 1;
}

//============================================================================
// The connection header
//============================================================================

uint32_t TovekSocketConnTypeFromData(uint32_t bytes, const void* data) {
    // With {0, 7, ...} the type is 7 if there are at least 12 bytes and 0 if there are fewer. The
    // length field is not checked here, unlike in TovekSocketParseHeader.
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (bytes >= 1 && p[0])
        return p[0];
    if (bytes >= TOVEK_LONG_HEADER_MIN_BYTES)
        return p[1];
    return 0;
}

int TovekSocketParseHeader(uint32_t bytes, const void* data, TovekHeader* header) {
    // Cleared first, so that each failing return below leaves the header all zero.
    std::memset(header, 0, sizeof(*header));
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!bytes)
        return 0;
    if (p[0]) {
        header->connType = p[0];
        header->headerBytes = 1;
        return 1;
    }
    if (bytes < TOVEK_LONG_HEADER_MIN_BYTES)
        return 0;
    const uint32_t length = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[3]) << 8);
    // The lower bound keeps both ids inside the header, the upper one keeps the header inside the
    // bytes, so callers can subtract headerBytes without going below zero. A length of 16 needs 16
    // bytes present, and the 4 after the ids are skipped.
    if (length < TOVEK_LONG_HEADER_MIN_BYTES || length > bytes)
        return 0;
    uint32_t buildId, programId;
    // Copied rather than read through a cast pointer, as the data may have no alignment.
    std::memcpy(&buildId, p + 4, 4);
    std::memcpy(&programId, p + 8, 4);
    header->connType = p[1];
    header->buildId = buildId;
    header->programId = programId;
    header->headerBytes = length;
    return 1;
}

namespace TovekSocket {

namespace {

// Guards the no-data list; also taken by the socket destructor.
constinit CriticalSection s_socketLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

// Sockets join at the tail, so the one that has waited longest stands at the head and the timer
// can stop at the first whose time is not up.
struct NoDataList {
    NoDataList() : list(ListLinkOffset(&CTovekSocket::m_noDataLink)) {}
    TList<CTovekSocket> list;
};
NoDataList s_noData;

// Null until the first socket is added and again after shutdown.
ITimer* s_noDataTimer;
// Stays set after shutdown, so a socket added late does not create a second timer.
bool s_noDataStarted;

class CTovekSocketNoDataTimer final : public ITimerNotify {
public:
    int32_t OnTimer() override;
    void OnDelete() override {}
};
CTovekSocketNoDataTimer s_noDataTimerNotify;

void NoDataShutdown();

}  // namespace

//============================================================================
// CTovekSocket
//============================================================================

CTovekSocket::CTovekSocket(ITovekSocketNotify* notify, uint32_t connType, ISocket* platformSocket,
                           uint32_t listenerValue, const NetAddress* addresses)
    : m_socket(platformSocket), m_listenerValue(listenerValue), m_createTime(TimeGetMs()), m_notify(notify),
      m_connType(connType) {
    // The first reference stands for the platform connection. OnClose or OnConnectFailed drops it,
    // or TovekSocketAccept when the notify refuses.
    m_refCount.count = 1;
    if (addresses) {
        m_addresses[0] = addresses[0];
        m_addresses[1] = addresses[1];
    } else {
        AddressClear(&m_addresses[0]);
        AddressClear(&m_addresses[1]);
    }
    if (m_socket)
        m_socket->AddRef();
}

CTovekSocket::~CTovekSocket() {
    // The timer may be walking the list on another thread, so the link is undone under the lock.
    // The filter's reference is not dropped here; that is the job of its Disconnect.
    CriticalSectionEnter(&s_socketLock);
    m_noDataLink.Unlink();
    CriticalSectionLeave(&s_socketLock);
    RefCountPtrRelease(m_socket);
}

void CTovekSocket::Release() {
    if (!RefCountDecrement(&m_refCount))
        MemDelete(this);
}

void CTovekSocket::AddRef() {
    RefCountIncrement(&m_refCount);
}

uint32_t CTovekSocket::GetRefCount() const {
    return m_refCount.count;
}

void CTovekSocket::Disconnect() {
    ASSERTMSG(m_socket, "m_socket");
    // The timer and the shutdown pass both unlink a socket before they end it, so neither can meet
    // it on the list again.
    ASSERTMSG(!m_noDataLink.IsLinked(), "!m_noDataLink.IsLinked()");
    m_socket->Close();
}

void CTovekSocket::SetDelay(int delay) {
    ASSERTMSG(m_socket, "m_socket");
    m_socket->SetDelay(delay);
}

int CTovekSocket::WriteV(uint32_t count, const TovekSocketBuffer* buffers) {
    ASSERTMSG(m_socket, "m_socket");
    if (m_filter)
        return m_filter->Write(m_socket, count, buffers);
    return m_socket->SendBuffers(count, buffers);
}

int CTovekSocket::Write(uint32_t bytes, const void* data) {
    const TovekSocketBuffer buffer = {bytes, data};
    return WriteV(1, &buffer);
}

int CTovekSocket::WriteQueued(ISocketSendNotify* notify, uint32_t bytes, const void* data) {
    ASSERTMSG(m_socket, "m_socket");
    ASSERTMSG(!m_filter, "!m_filter");
    return m_socket->SendNoCopy(notify, bytes, data);
}

int CTovekSocket::Duplicate(TSocketByteArray* out, uint32_t processId) {
    ASSERTMSG(m_socket, "m_socket");
    return m_socket->Duplicate(out, processId);
}

void CTovekSocket::Close() {
    ASSERTMSG(m_socket, "m_socket");
    m_socket->CloseGraceful();
}

void CTovekSocket::SetNotify(ITovekSocketNotify* notify) {
    ASSERTMSG(notify, "notify");
    m_notify = notify;
}

int CTovekSocket::SetFilter(ITovekSocketFilter* filter) {
    ASSERTMSG(filter, "filter");
    RefCountPtrRelease(m_filter);
    m_filter = filter;
    // A count shows ReadThrough that a filter was set even if the new one has the same address as
    // the old. It goes up before Attach, whatever Attach returns.
    ++m_filterSets;
    return filter->Attach(this, m_notify, m_socket);
}

void CTovekSocket::FillAcceptInfo(TovekAcceptInfo* info, const TovekHeader& header, uint32_t bytes,
                                  const uint8_t* data, uint32_t* consumed) const {
    info->remote = m_addresses[0];
    info->local = m_addresses[1];
    info->buildId = header.buildId;
    info->programId = header.programId;
    info->listenerValue = m_listenerValue;
    info->connType = header.connType;
    info->bytes = bytes;
    // Null when nothing follows the header, so the notify never gets a pointer to the end of the
    // buffer.
    info->data = bytes ? data : nullptr;
    info->consumed = consumed;
}

int CTovekSocket::ReadThrough(ITovekSocketNotify* notify, uint32_t bytes, const void* data, uint32_t* consumed) {
    // Say 100 bytes arrive and OnRead uses 20 and installs a filter. The next round gives the
    // filter the other 80; if it takes 50, a third round offers 30, and if it takes none of those
    // the loop ends with 70 consumed.
    const uint8_t* at = static_cast<const uint8_t*>(data);
    uint32_t total = 0;
    for (;;) {
        // Noted before the call, since the call itself may install a filter.
        const uint32_t sets = m_filterSets;
        const uint32_t left = bytes - total;
        uint32_t used = 0;
        const int result = m_filter ? m_filter->Read(notify, this, left, at + total, &used)
                                    : notify->OnRead(this, left, at + total, &used);
        total += used;
        // The bytes behind a message that installed a filter are read through
        // it now, not when more bytes arrive; so are those a filter that holds
        // bytes had no room for, once it took some. A count past the bytes is
        // left for the caller to refuse.
        const bool filterTookSome = m_filter && used;
        // Without a new filter, bytes that a plain notify left unused are waiting for more to
        // arrive, and offering them again at once would loop for ever.
        if (!result || total >= bytes || (sets == m_filterSets && !filterTookSome)) {
            *consumed = total;
            return result;
        }
        // The notify may have handed the socket on as well.
        notify = m_notify;
    }
}

// ISocketNotify

int CTovekSocket::OnConnect(ISocket* socket, const NetAddress* addresses) {
    // Only a socket made by TovekSocketConnect starts without a platform socket. The reference
    // taken here is dropped by the destructor.
    ASSERTMSG(!m_socket, "!m_socket");
    socket->AddRef();
    m_socket = socket;
    m_addresses[0] = addresses[0];
    m_addresses[1] = addresses[1];
    ASSERTMSG(m_notify, "m_notify");
    TovekConnectInfo info;
    info.remote = m_addresses[0];
    info.local = m_addresses[1];
    info.connType = m_connType;
    return m_notify->OnConnect(this, &info);
}

void CTovekSocket::OnConnectFailed(const NetAddress* addresses) {
    ASSERTMSG(m_notify, "m_notify");
    TovekConnectInfo info;
    info.remote = addresses[0];
    info.local = addresses[1];
    info.connType = m_connType;
    m_notify->OnConnectFailed(&info);
    // Drops the first reference and may destroy the socket, so it must come last.
    Release();
}

void CTovekSocket::OnClose(ISocket*) {
    // The notify is null if the connection closed before its header arrived; then there is no one
    // to tell.
    if (ITovekSocketNotify* notify = m_notify) {
        if (m_filter)
            m_filter->Disconnect(notify, this);
        else
            notify->OnDisconnect(this);
    }
    Release();
}

int CTovekSocket::OnRead(ISocket*, uint32_t bytes, const void* data, uint32_t* consumed) {
    // A null notify marks a connection still waiting for its header; once OnFirstRead has set one,
    // later reads take this path.
    if (ITovekSocketNotify* notify = m_notify)
        return ReadThrough(notify, bytes, data, consumed);
    return OnFirstRead(bytes, static_cast<const uint8_t*>(data), consumed);
}

// The first read of a connection accepted without a notify: its header
// names the in-process listener that takes it over.
int CTovekSocket::OnFirstRead(uint32_t bytes, const uint8_t* data, uint32_t* consumed) {
    TovekHeader header;
    const int parsed = TovekSocketParseHeader(bytes, data, &header);
    *consumed = header.headerBytes;

    // A header that is not whole ends the connection, even where a type-0
    // listener would take what it names: its bytes are no one's protocol.
    CTovekListener* listener =
        parsed ? TovekListenerFind(header.connType, header.buildId, header.programId) : nullptr;
    if (!listener) {
        LogPrintf(LOG_ERROR, "TovekSocket: %s, connType %u buildId %u programId %u (%u bytes)",
                  parsed ? "no listener" : "incomplete connection header", header.connType, header.buildId,
                  header.programId, bytes);
        return 0;
    }
    ITovekSocketNotify* notify = listener->GetNotify();
    // Set before OnAccept runs, so that a SetNotify made inside it is not overwritten afterwards.
    m_notify = notify;
    // Off the list before OnAccept, so the timer cannot end a connection that has sent its header.
    CriticalSectionEnter(&s_socketLock);
    s_noData.list.Unlink(this);
    CriticalSectionLeave(&s_socketLock);

    // With 20 bytes and a 12-byte header, 8 are left. If OnAccept uses 3, *consumed is 15 and the
    // other 5 go to ReadThrough; if that uses all of them, *consumed ends at 20.
    const uint32_t restBytes = bytes - header.headerBytes;
    const uint8_t* rest = data + header.headerBytes;
    uint32_t acceptConsumed = 0;
    TovekAcceptInfo info;
    FillAcceptInfo(&info, header, restBytes, rest, &acceptConsumed);
    int result = notify->OnAccept(this, &info);
    if (result) {
        // The count comes from the notify; one larger than the rest would make the subtraction
        // below wrap round.
        if (acceptConsumed > restBytes)
            acceptConsumed = restBytes;
        *consumed += acceptConsumed;
        const uint32_t left = restBytes - acceptConsumed;
        if (left) {
            // OnAccept may have handed the socket to another notify.
            uint32_t readConsumed = 0;
            result = ReadThrough(m_notify, left, rest + acceptConsumed, &readConsumed);
            if (readConsumed > left)
                readConsumed = left;
            *consumed += readConsumed;
        } else {
            result = 1;
        }
    }
    // Held until here so that the listener entry outlives both OnAccept and the read that follows
    // it.
    listener->Release();
    return result;
}

namespace {

//============================================================================
// The no-data list and its timer
//============================================================================

int32_t CTovekSocketNoDataTimer::OnTimer() {
    CCritSectLock lock(&s_socketLock);
    const uint32_t now = TimeGetMs();
    while (CTovekSocket* socket = s_noData.list.Head()) {
        // The unsigned sum may wrap, but the signed difference stays right. A socket created 7000
        // ms ago gives 3000, which is returned; one created 9000 ms ago gives 1000, which is
        // raised to 2000.
        const int32_t remaining = static_cast<int32_t>(socket->GetCreateTime() + TOVEK_NO_DATA_TIMEOUT_MS - now);
        if (remaining > 0)
            return remaining > static_cast<int32_t>(TOVEK_NO_DATA_MIN_RECHECK_MS)
                       ? remaining
                       : static_cast<int32_t>(TOVEK_NO_DATA_MIN_RECHECK_MS);
        s_noData.list.Unlink(socket);
        // Called with the lock held. The lock is recursive, so a destructor that enters it on this
        // thread does not block.
        socket->Disconnect();
    }
    // With the list empty the timer rests until NoDataListAdd sets it again.
    return TIMER_DELAY_NONE;
}

void NoDataShutdown() {
    ITimer* timer;
    {
        // The pointer is taken under the lock, but the timer is closed outside it, because OnTimer
        // needs the same lock. Clearing it also keeps a later add from using a closed timer.
        CCritSectLock lock(&s_socketLock);
        timer = s_noDataTimer;
        s_noDataTimer = nullptr;
    }
    if (timer) {
        timer->Close();
        timer->Release();
    }
    CCritSectLock lock(&s_socketLock);
    while (CTovekSocket* socket = s_noData.list.Head()) {
        s_noData.list.Unlink(socket);
        socket->Disconnect();
    }
}

}  // namespace

void NoDataListAdd(CTovekSocket* socket) {
    CCritSectLock lock(&s_socketLock);
    if (!s_noDataStarted) {
        s_noDataStarted = true;
        TimerCreate(&s_noDataTimerNotify, TIMER_DELAY_NONE, &s_noDataTimer);
        PlatformAddShutdownCallback(NoDataShutdown);
    }
    s_noData.list.InsertTail(socket);
    // Only the first socket on an empty list sets the timer. If A joins at 0 and B at 4000, the
    // pass at 10000 ends A and returns 4000, the time B has left.
    if (s_noData.list.Head() == socket && s_noDataTimer)
        s_noDataTimer->Set(static_cast<int32_t>(TOVEK_NO_DATA_TIMEOUT_MS), false);
}

uint32_t NoDataListCount() {
    CCritSectLock lock(&s_socketLock);
    uint32_t count = 0;
    for (CTovekSocket* socket = s_noData.list.Head(); socket; socket = s_noData.list.Next(socket))
        ++count;
    return count;
}

}  // namespace TovekSocket

using TovekSocket::CTovekSocket;

//============================================================================
// Connecting and accepting
//============================================================================

void TovekSocketConnect(uint32_t* connectId, const NetAddress* remoteAddress, ITovekSocketNotify* notify,
                        uint32_t connectDataBytes, const void* connectData, const NetAddress* localAddress,
                        uint32_t timeoutMs, uint32_t sendBufferBytes, uint32_t recvBufferBytes, uint32_t flags) {
    ASSERTMSG(notify, "notify");
    const uint32_t connType = TovekSocketConnTypeFromData(connectDataBytes, connectData);
    CTovekSocket* socket =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CTovekSocket)(notify, connType, nullptr, 0, nullptr);
    // An all-zero address counts as none, so both forms of "any" reach the platform as null with
    // port 0.
    const NetAddress* bind = localAddress && !AddressIsEmpty(localAddress) ? localAddress : nullptr;
    const uint16_t bindPort = bind ? AddressGetPort(bind) : 0;
    SocketConnect(connectId, remoteAddress, socket, connectDataBytes, connectData, timeoutMs, bind, bindPort,
                  sendBufferBytes, recvBufferBytes, flags);
}

ISocketNotify* TovekSocketAccept(ISocket* platformSocket, uint32_t listenerValue, const NetAddress* addresses,
                                 ITovekSocketNotify* notify) {
    ASSERTMSG(platformSocket, "socket");
    CTovekSocket* socket = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CTovekSocket)(
        notify, 0, platformSocket, listenerValue, addresses);
    if (notify) {
        uint32_t consumed = 0;
        TovekAcceptInfo info;
        // No header was read, so the type and both ids are 0 and there are no bytes to consume.
        socket->FillAcceptInfo(&info, TovekHeader{}, 0, nullptr, &consumed);
        if (!notify->OnAccept(socket, &info)) {
            // OnAccept may have handed the socket to another notify.
            socket->GetNotify()->OnDisconnect(socket);
            socket->Release();
            return nullptr;
        }
        return socket;
    }
    // The list takes no reference; the destructor unlinks a socket that goes away while still
    // waiting.
    TovekSocket::NoDataListAdd(socket);
    return socket;
}

uint32_t TovekSocketNoDataCountForTest() {
    return TovekSocket::NoDataListCount();
}
