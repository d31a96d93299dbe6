/*
 * Runs connections to servers, or accepted ones, and reports their life to notify objects. A
 * manager files its sockets by server entry and lists the connected ones apart; its sockets share
 * its lock, which must be recursive because locked methods call each other. An outgoing socket
 * starts from its timer: OnTimer leads to Continue, the outcome arrives in OnConnect or
 * OnConnectFailed, and ScheduleReconnect arms the timer again after a failure or disconnect.
 * Closing takes the same road: m_closed is set, the connection ends, and a last timer run calls
 * OnClosed.
 */
#include "Services/StsLib/StsSocket.h"

#include "Core/Basics/Rand.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsPort.h"
#include "Services/StsLib/StsServerConfig.h"

#include <algorithm>
#include <cstring>

namespace {

// The process-wide list of managers.
constinit CriticalSection s_managersLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TList<CStsSocketManager>* s_managers;
volatile uint32_t s_serviceRefs;

// Creates the list on first use, so a manager built during static initialization finds one. Call
// it with s_managersLock held, as the callers here do; the list is never deleted and stays valid
// for managers destroyed at exit.
TList<CStsSocketManager>& Managers() {
    if (!s_managers)
        s_managers = new TList<CStsSocketManager>(ListLinkOffset(&CStsSocketManager::m_managerLink));
    return *s_managers;
}

// A reference on a socket found in a manager's tables (under the manager
// lock). A socket whose last reference is already gone stays in the tables
// until its destructor gets the lock to unlink it; it is not taken back.
bool AddRefIfAlive(CStsSocket* socket) {
    // Tries again when another thread changed the count between the read and the exchange; a plain
    // increment could raise the count from 0 to 1 on a socket already being deleted.
    for (;;) {
        const uint32_t count = socket->m_refCount.count;
        if (!count)
            return false;
        if (AtomicCompareExchange(&socket->m_refCount.count, count, count + 1))
            return true;
    }
}

// Bytewise order of whole entries.
int CompareEntries(const StsServerEntry& a, const StsServerEntry& b) {
    return memcmp(&a, &b, sizeof(StsServerEntry));
}

}  // namespace

// The socket layer's usage reference; the application takes it at start-up.
void StsSocketServiceAddRef() {
    AtomicIncrement(&s_serviceRefs);
}
void StsSocketServiceRelease() {
    if (s_serviceRefs)
        AtomicDecrement(&s_serviceRefs);
}

// Swaps each position with a random one at or after it: with 4 elements the picks are out of 4, 3
// and 2. The same seed and count give the same order.
void StsShuffle(uint32_t seed, uint32_t count, uint32_t elementBytes, void* data) {
    if (count < 2)
        return;
    RandState rand;
    RandSeed(&rand, seed);
    uint8_t* bytes = static_cast<uint8_t*>(data);
    TFArray<uint8_t> temp;
    temp.SetCount(elementBytes);
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t j = i + RandNext(&rand) % (count - i);
        if (j == i)
            continue;
        memcpy(temp.Ptr(), bytes + i * elementBytes, elementBytes);
        memcpy(bytes + i * elementBytes, bytes + j * elementBytes, elementBytes);
        memcpy(bytes + j * elementBytes, temp.Ptr(), elementBytes);
    }
}

IStsSocketNotify::~IStsSocketNotify() {
    RefCountPtrRelease(m_socket);
}

//============================================================================
// CStsSocket
//============================================================================

CStsSocket::CStsSocket(CStsSocketManager* manager, const StsServerEntry& entry, ITovekSocket* conn)
    : m_entry(entry), m_manager(manager) {
    m_remote = entry.address;
    // Bit 0 is a flag, not time: clear here, and set by OnRead once data has come.
    // ScheduleReconnect reads it to tell whether this connection ever received anything; the price
    // is a time off by up to 1 ms.
    m_lastReceive = TimeGetMs() & ~1u;
    // A given connection means an accepted socket, whose timer watches for idleness. Without one
    // the timer is set to 0, and OnTimer makes the first connection attempt.
    if (conn) {
        conn->AddRef();
        m_conn = conn;
        m_connectedFileTime = TimeGetSystemFileTime();
        m_connectedAt = TimeGetMs();
        StsTimerSet(this, static_cast<int32_t>(manager->GetIdleTimeout()));
    } else {
        StsTimerSet(this, 0);
    }
}

CStsSocket::~CStsSocket() {
    // By now OnDisconnect must have dropped the connection and OnTimer cleared the notify;
    // releasing the last reference earlier trips these checks.
    ASSERTMSG(!m_conn, "!m_conn");
    ASSERTMSG(!m_notify, "!m_notify");
    ASSERTMSG(!m_connectId, "!m_connectId");
    ASSERTMSG(!m_connectedLink.IsLinked(), "!m_connectedLink.IsLinked()");
    StsTimerDelete(this);
    m_manager->SocketGone(this);
}

void CStsSocket::Release() {
    if (!RefCountDecrement(&m_refCount))
        delete this;
}
void CStsSocket::AddRef() {
    RefCountIncrement(&m_refCount);
}
uint32_t CStsSocket::GetRefCount() const {
    return m_refCount.count;
}

void CStsSocket::Lock() {
    m_manager->Lock();
}
void CStsSocket::Unlock() {
    m_manager->Unlock();
}

// Ends the connection or attempt without setting m_closed, so an outgoing socket can go on to
// reconnect through ScheduleReconnect. m_conn stays set until OnDisconnect clears it.
void CStsSocket::Disconnect() {
    Lock();
    if (m_connectId)
        SocketCancelConnect(m_connectId);
    if (m_conn)
        m_conn->Disconnect();
    Unlock();
}

// Takes the socket out of sending while its connection stays open, and lets a single-server
// manager move on to the next server at once. OnDisconnect ends the suspension.
void CStsSocket::Suspend() {
    Lock();
    m_suspended = true;
    if (m_connectedLink.IsLinked()) {
        m_connectedLink.Unlink();
        m_manager->OnSocketUnlinked(this);
    }
    m_manager->QueryReconnect(this, 0);
    Unlock();
}

int CStsSocket::Duplicate(TSocketByteArray* out, uint32_t processId) {
    Lock();
    const int result = m_conn ? m_conn->Duplicate(out, processId) : 0;
    Unlock();
    return result;
}

void CStsSocket::Abort() {
    Disconnect();
}

// Takes over the caller's reference on the filter: without a connection to hand it to, it is
// released here.
int CStsSocket::SetFilter(ITovekSocketFilter* filter) {
    Lock();
    int result = 0;
    if (m_conn)
        result = m_conn->SetFilter(filter);
    else if (filter)
        filter->Release();
    Unlock();
    return result;
}

// The caller holds the manager lock. Without a connection the data is dropped, not queued.
void CStsSocket::SendLocked(uint32_t count, const TovekSocketBuffer* buffers) {
    ASSERTMSG(!m_suspended, "!m_suspended");
    if (m_conn)
        m_conn->WriteV(count, buffers);
}

void CStsSocket::Send(uint32_t count, const TovekSocketBuffer* buffers) {
    Lock();
    SendLocked(count, buffers);
    Unlock();
}

void CStsSocket::Send(uint32_t bytes, const void* data) {
    const TovekSocketBuffer buffer = {bytes, data};
    Send(1, &buffer);
}

// Second half of an attempt begun in OnTimer, which sets m_needContinue and checks it on return
// from ConnectNeeded; a notify must therefore call this before ConnectNeeded returns. The bytes go
// along with the connect request.
void CStsSocket::Continue(uint32_t bytes, const void* data) {
    ASSERTMSG(m_needContinue, "m_needContinue");
    m_needContinue = 0;
    Lock();
    StsPortSettings settings;
    StsPortGetSettings(AddressGetPort(&m_entry.address), &settings);
    m_sendBufferBytes = settings.connectSendBufferBytes;
    m_recvBufferBytes = settings.connectRecvBufferBytes;
    m_nagle = settings.connectNagle;
    NetAddress local;
    AddressClear(&local);
    if (StsAppWithConfigFiles())
        StsAppGetLocalAddress(&local);
    uint32_t connectId = 0;
    // Suppose the count is 3 here and OnConnectFailed runs inside the call: it becomes 4, and
    // connectId is not stored. Storing it would leave a finished attempt's id in m_connectId and
    // trip the checks in ScheduleReconnect and the destructor.
    const uint32_t outcomes = m_connectOutcomes;
    TovekSocketConnect(&connectId, &m_entry.address, this, bytes, data, &local, 0, m_sendBufferBytes,
                       m_recvBufferBytes, 0);
    // An outcome reported on this thread already ended the attempt.
    if (outcomes == m_connectOutcomes)
        m_connectId = connectId;
    Unlock();
}

void CStsSocket::GetRemoteAddress(NetAddress* out) {
    Lock();
    *out = m_remote;
    Unlock();
}

void CStsSocket::GetServerEntry(StsServerEntry* out) {
    Lock();
    *out = m_entry;
    Unlock();
}

// The callers here hold the manager lock. A second call does nothing.
void CStsSocket::Close() {
    if (m_closed)
        return;
    m_closed = true;
    if (m_connectId)
        SocketCancelConnect(m_connectId);
    if (m_conn)
        m_conn->Disconnect();
    // With nothing left to wait for, the timer is set to 0 to report OnClosed. Otherwise
    // OnDisconnect or OnConnectFailed gets there through ScheduleReconnect.
    if (!m_connectId && !m_conn)
        StsTimerSet(this, 0);
}

void CStsSocket::GetInfo(StsSocketInfo* out) {
    memset(out, 0, sizeof(*out));
    Lock();
    out->managerName = m_manager->GetName();
    out->listening = m_manager->QueryListening() ? 1 : 0;
    if (m_closed)
        out->state = STS_SOCKET_STATE_CLOSED;
    else if (m_deactivated)
        out->state = STS_SOCKET_STATE_DEACTIVATED;
    else if (m_needContinue)
        out->state = STS_SOCKET_STATE_WAITING_CONNECT_DATA;
    else if (m_conn)
        out->state = STS_SOCKET_STATE_CONNECTED;
    else
        out->state = STS_SOCKET_STATE_NOT_CONNECTED;
    out->lastReceiveMs = m_lastReceive;
    out->connectedFileTime = m_connectedFileTime;
    out->identity = m_entry;
    Unlock();
}

// Does what the socket's state calls for: pings an open outgoing connection, starts a missing one,
// closes an idle accepted one, or finishes a closed socket. Returns the milliseconds until the
// next run, or STS_TIMER_DISARM when it has nothing further to time.
int32_t CStsSocket::OnTimer() {
    Lock();
    if (!m_closed) {
        const bool listening = m_manager->QueryListening() != 0;
        if (!listening && m_conn) {
            // Copied so that the notify is called without the lock held; a slow callback then does
            // not hold up the manager's other sockets.
            const bool suspended = m_suspended;
            IStsSocketNotify* notify = m_notify;
            Unlock();
            if (suspended)
                return STS_TIMER_DISARM;
            if (notify)
                notify->Ping();
            return static_cast<int32_t>(m_manager->GetPingInterval());
        }
        if (!listening) {
            ASSERTMSG(!m_connectId, "!m_connectId");
            // Decided here, under the lock, whatever armed the timer: a
            // socket made anew for a server that an earlier socket tried
            // moments ago waits out the rest of the spacing too.
            if (const uint32_t left = SpacingLeft()) {
                Unlock();
                return static_cast<int32_t>(left);
            }
            // Bit 0 is set so that a tick count of 0 is not mistaken for no attempt. The manager
            // keeps the time as well, because it must outlive this socket.
            m_lastAttempt = TimeGetMs() | 1;
            m_manager->NoteAttempt(m_entry, m_lastAttempt);
            IStsSocketNotify* notify = m_notify;
            Unlock();
            m_needContinue = 1;
            if (notify)
                notify->ConnectNeeded();
            else
                Continue(0, nullptr);
            ASSERTMSG(!m_needContinue, "!m_needContinue");
            return STS_TIMER_DISARM;
        }
        // Read as signed, so the result holds across a wrap of the tick count. With a timeout of
        // 60000, a last receive at 1001 and now at 31001, 30000 ms are left.
        const int32_t left = static_cast<int32_t>(m_manager->GetIdleTimeout() + m_lastReceive - TimeGetMs());
        if (left > 0) {
            Unlock();
            return left;
        }
        if (m_manager->GetOptions() & STS_MGR_OPTION_DISABLE_IDLE_DISCONNECT) {
            Unlock();
            return static_cast<int32_t>(m_manager->GetIdleTimeout());
        }
        m_closed = true;
        if (m_connectId)
            SocketCancelConnect(m_connectId);
        if (m_conn)
            m_conn->Disconnect();
    }
    if (m_conn || m_connectId) {
        Unlock();
        return STS_TIMER_DISARM;
    }
    // Cleared first, so a later timer run does not report OnClosed again and the destructor's
    // check holds.
    IStsSocketNotify* notify = m_notify;
    m_notify = nullptr;
    Unlock();
    // The notify's reference may be the socket's last: nothing of this
    // object is touched afterwards.
    if (notify)
        notify->OnClosed();
    return STS_TIMER_DISARM;
}

// Runs under the lock once an attempt or connection is over and its field cleared. Either the
// socket tries its server again after the spacing, or it closes and the timer reports it.
void CStsSocket::ScheduleReconnect() {
    ASSERTMSG(!m_conn, "!m_conn");
    ASSERTMSG(!m_connectId, "!m_connectId");
    // Established means that the connection outlasted STS_SOCKET_ESTABLISHED_MS, for which
    // OnDisconnect zeroes m_lastAttempt, and that data came in. Such a server is tried again
    // instead of passing to the next.
    const int established = !m_lastAttempt && (m_lastReceive & 1);
    // QueryReconnect stays last: it may open a socket to the next server, which must not happen
    // for a socket that is closed, deactivated or accepted.
    if (m_deactivated || m_closed || m_manager->QueryListening() || !m_manager->QueryReconnect(this, established)) {
        m_closed = true;
        StsTimerSet(this, 0);
        return;
    }
    StsTimerSet(this, static_cast<int32_t>(SpacingLeft()));
}

// The longer wait of two records, this socket's and the manager's for the same entry; 0 means go
// ahead. An attempt 300 ms ago leaves the spacing less 300.
uint32_t CStsSocket::SpacingLeft() const {
    const uint32_t now = TimeGetMs();
    uint32_t left = 0;
    for (const uint32_t last : {m_lastAttempt, m_manager->LastAttempt(m_entry)}) {
        if (!last)
            continue;
        // A stored time has bit 0 set, so it may lie 1 ms ahead of now.
        int32_t since = static_cast<int32_t>(now - last);
        // An attempt stored as 1001 at time 1000 gives -1. Read as unsigned it would look like a
        // very long wait and allow a retry at once.
        if (since < 0)
            since = 0;
        if (static_cast<uint32_t>(since) < STS_SOCKET_RECONNECT_SPACING_MS)
            left = std::max(left, STS_SOCKET_RECONNECT_SPACING_MS - static_cast<uint32_t>(since));
    }
    return left;
}

int CStsSocket::OnConnect(ITovekSocket* socket, const TovekConnectInfo* info) {
    Lock();
    ASSERTMSG(!m_conn, "!m_conn");
    socket->AddRef();
    m_conn = socket;
    m_connectId = 0;
    ++m_connectOutcomes;
    m_connectedFileTime = TimeGetSystemFileTime();
    m_connectedAt = TimeGetMs();
    // Clears the received flag, so data from an earlier connection does not count for this one.
    m_lastReceive = m_lastReceive & ~1u;
    if (info)
        m_remote = info->remote;
    m_manager->Connected().InsertTail(this);
    StsTimerSet(this, static_cast<int32_t>(m_manager->GetPingInterval()));
    if (m_nagle == 0)
        socket->SetDelay(0);
    const bool closed = m_closed;
    const bool deactivated = m_deactivated;
    IStsSocketNotify* notify = m_notify;
    Unlock();
    if (deactivated && !closed)
        LogPrintf(LOG_ERROR, "StsSocket: reconnecting deactivated socket");
    if (notify)
        notify->OnConnected();
    if (closed || deactivated) {
        // Not kept: end it so that the disconnect path runs.
        socket->Disconnect();
        return 0;
    }
    return 1;
}

void CStsSocket::OnConnectFailed(const TovekConnectInfo*) {
    Lock();
    IStsSocketNotify* notify = m_notify;
    Unlock();
    if (notify)
        notify->OnConnectFailed();
    // The lock was given up for the notify, which may have closed the socket meanwhile;
    // ScheduleReconnect reads m_closed afresh. It also asserts that m_connectId is 0, so the id is
    // cleared before the call.
    Lock();
    m_connectId = 0;
    ++m_connectOutcomes;
    ScheduleReconnect();
    Unlock();
}

void CStsSocket::OnDisconnect(ITovekSocket*) {
    Lock();
    // Leaves the connected list before the notify hears of it, so SendAll and SendFirst no longer
    // pick this socket.
    if (m_connectedLink.IsLinked()) {
        m_connectedLink.Unlink();
        m_manager->OnSocketUnlinked(this);
    }
    IStsSocketNotify* notify = m_notify;
    Unlock();
    if (notify)
        notify->OnDisconnected();
    Lock();
    m_suspended = false;
    ITovekSocket* conn = m_conn;
    m_conn = nullptr;
    // A long-lived connection wipes the socket's own attempt time; a short one keeps it, so a
    // server that hangs up early still meets the spacing.
    if (TimeGetMs() - m_connectedAt > STS_SOCKET_ESTABLISHED_MS)
        m_lastAttempt = 0;
    ScheduleReconnect();
    Unlock();
    if (conn)
        conn->Release();
}

int CStsSocket::OnRead(ITovekSocket*, uint32_t bytes, const void* data, uint32_t* consumed) {
    // Sets bit 0, the mark that data has come, and restarts the idle timeout that OnTimer
    // computes.
    m_lastReceive = TimeGetMs() | 1;
    IStsSocketNotify* notify = m_notify;
    if (!notify) {
        *consumed = bytes;
        return 1;
    }
    const StsSocketData record = {bytes, data, consumed};
    return notify->OnData(record);
}

// Narrows a socket's entry when more is known of its server. Address and port must agree, and a
// word may change only from 0: 400, 0, 17, 0 accepts 400, 2, 17, 5 but not 401, 2, 17, 5.
int CStsSocket::ChangeServerEntry(const StsServerEntry& entry) {
    Lock();
    int taken = AddressEqual(&entry.address, &m_entry.address) &&
                AddressGetPort(&entry.address) == AddressGetPort(&m_entry.address);
    const uint32_t* oldWords = &m_entry.productType;
    const uint32_t* newWords = &entry.productType;
    for (uint32_t i = 0; taken && i < 4; ++i)
        taken = !oldWords[i] || oldWords[i] == newWords[i];
    if (taken) {
        CStsSocket* other = m_manager->Table().Find(entry);
        while (other && (other == this || other->m_closed))
            other = nullptr;
        if (other) {
            Close();
            taken = 0;
        } else {
            m_entry = entry;
            // The table files a socket under the hash of its entry, so a changed entry has to be
            // filed anew.
            m_manager->Refile(this);
        }
    }
    Unlock();
    return taken;
}

//============================================================================
// The configuration watch
//============================================================================

class CStsManagerConfigWatch final : public IStsConfigNotify {
public:
    explicit CStsManagerConfigWatch(CStsSocketManager* manager) : m_manager(manager) {}
    ~CStsManagerConfigWatch() override { ASSERTMSG(!m_monitor, "!m_monitor"); }
    void OnConfig(const Config::CConfigFile* config) override { m_manager->LoadOptions(config); }
    // Forgetting a detached monitor keeps the manager's destructor from calling Remove on it.
    void OnDetached() override { m_monitor = nullptr; }

    CStsSocketManager* m_manager;
    IStsConfigMonitor* m_monitor = nullptr;
};

void CStsSocketManager::LoadOptions(const void* configData) {
    const Config::CConfigFile* config = static_cast<const Config::CConfigFile*>(configData);
    static const struct {
        const wchar* key;
        uint32_t bit;
    } KEYS[] = {
        {u"DisableTransTimeout", STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT},
        {u"DisableIdleDisconnect", STS_MGR_OPTION_DISABLE_IDLE_DISCONNECT},
        {u"DisableTransTimeoutLogging", STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT_LOGGING},
    };
    // Starts from none, so an option whose key has gone from the configuration is switched off.
    uint32_t flags = 0;
    for (const auto& key : KEYS) {
        if (StsNetworkSetting(config, m_name, key.key, nullptr))
            flags |= key.bit;
    }
    SetOptionFlags(flags);
    ListenParams params;
    // Listening under the program's own id is set up again, because Listen then asks for the id
    // anew; an id given outright stays in force. params is a copy, so Listen can overwrite
    // m_listen while reading the address.
    if (QueryRunning() && QueryListening(&params) && params.programIdGiven == STS_PROGRAM_OWN)
        Listen(m_acceptMethod, params.connType, params.buildId, params.programIdGiven, params.address);
}

//============================================================================
// CStsSocketManager
//============================================================================

CStsSocketManager::CStsSocketManager(const wchar* name, uint32_t managerFlags) : m_managerFlags(managerFlags) {
    StrCopy(m_name, name ? name : u"", STS_MGR_NAME_CHARS + 1);
    m_connsByAddress.Init(ListLinkOffset(&CStsSocket::m_hashNode), nullptr, STS_SOCKET_TABLE_SLOTS);
    m_socketsConnected.SetLinkOffset(ListLinkOffset(&CStsSocket::m_connectedLink));
    CriticalSectionEnter(&s_managersLock);
    Managers().InsertTail(this);
    CriticalSectionLeave(&s_managersLock);
    if (StsAppWithConfigFiles()) {
        m_configWatch = new CStsManagerConfigWatch(this);
        m_configWatch->m_monitor = StsConfigMonitorAdd(u"StServer.ini", m_configWatch);
    }
}

// Stop the manager and poll QueryStopped until it returns 1 before deleting; the checks expect a
// stopped state and an empty table.
CStsSocketManager::~CStsSocketManager() {
    ASSERTMSG(!QueryRunning(), "!QueryRunning()");
    ASSERTMSG(m_state == STS_MGR_STATE_STOPPED, "m_state == STS_MGR_STATE_STOPPED");
    ASSERTMSG(!m_connsByAddress.Head(), "!m_connsByAddress.Head()");
    if (m_configWatch) {
        if (IStsConfigMonitor* monitor = m_configWatch->m_monitor)
            monitor->Remove();
        m_configWatch->m_monitor = nullptr;
        delete m_configWatch;
    }
    CriticalSectionEnter(&s_managersLock);
    m_managerLink.Unlink();
    CriticalSectionLeave(&s_managersLock);
}

void CStsSocketManager::SetOptionFlags(uint32_t flags) {
    m_options = flags;
}

void CStsSocketManager::SetIdleTimeout(uint32_t timeoutMs) {
    ASSERTMSG(timeoutMs > 10 * 1000, "timeoutMs > 10 * 1000");
    m_idleTimeoutMs = timeoutMs;
}

void CStsSocketManager::SetPingInterval(uint32_t intervalMs) {
    ASSERTMSG(intervalMs > 10 * 1000, "intervalMs > 10 * 1000");
    m_pingIntervalMs = intervalMs;
}

int CStsSocketManager::QueryListening(ListenParams* out) {
    Lock();
    const int listening = m_acceptMethod != nullptr;
    if (out)
        *out = m_listen;
    Unlock();
    return listening;
}

CStsSocket* CStsSocketManager::FirstConnected() const {
    for (CStsSocket* socket = m_socketsConnected.Head(); socket; socket = m_socketsConnected.Next(socket)) {
        if (!socket->m_suspended && socket->m_conn)
            return socket;
    }
    return nullptr;
}

void CStsSocketManager::Refile(CStsSocket* socket) {
    m_connsByAddress.Remove(socket);
    m_connsByAddress.Add(socket, CStsSocket::KeyHash(socket->m_entry));
}

void CStsSocketManager::SocketGone(CStsSocket* socket) {
    StsServerEntry entry = socket->m_entry;
    Lock();
    m_connsByAddress.Remove(socket);
    IStsAcceptMethod* acceptMethod = m_acceptMethod;
    Unlock();
    if (acceptMethod)
        acceptMethod->OnSocketGone(entry);
}

// Replaces the server list with a shuffled one free of duplicates, then connects to all of it, or
// to one server under STS_MGR_FLAG_SINGLE_SERVER. The rest of the list stays in m_servers for
// QueryReconnect to step through.
void CStsSocketManager::ConnectServers(uint32_t count, const StsServerEntry* entries, uint32_t keep) {
    ASSERTMSG(!QueryListening(), "!QueryListening()");
    RandState rand;
    RandSeed(&rand, static_cast<uint32_t>(TimeGetSystemFileTime()) ^ TimeGetMs());
    Lock();
    m_servers.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t lo = 0, hi = m_servers.Count();
        bool duplicate = false;
        // On a miss lo is the place that keeps the list sorted. Adding B to A, C: mid 1 is C, so
        // hi becomes 1; mid 0 is A, so lo becomes 1, and B goes in at 1.
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            const int cmp = CompareEntries(m_servers[mid], entries[i]);
            if (cmp == 0) {
                duplicate = true;
                break;
            }
            if (cmp < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (!duplicate)
            m_servers.InsertAt(entries[i], lo);
    }
    StsShuffle(RandNext(&rand), m_servers.Count(), sizeof(StsServerEntry), m_servers.Ptr());
    const uint32_t use = (m_managerFlags & STS_MGR_FLAG_SINGLE_SERVER) && m_servers.Count() > 1 ? 1 : m_servers.Count();
    TFArray<StsServerEntry> list;
    list.AddArray(m_servers.Ptr(), use);
    ConnectTo(list.Count(), list.Ptr(), keep);
    Unlock();
}

void CStsSocketManager::ConnectAddresses(uint32_t count, const NetAddress* addresses, uint32_t keep) {
    TFArray<StsServerEntry> entries;
    entries.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        memset(&entries[i], 0, sizeof(StsServerEntry));
        entries[i].address = addresses[i];
    }
    ConnectServers(count, entries.Ptr(), keep);
}

// Marks all sockets deactivated, clears the mark on wanted ones, creates those missing and closes
// the rest. With A and B open and B and C wanted, B stays, C is created and A closes; with bit 0
// of keep set, A stays deactivated until its connection ends.
void CStsSocketManager::ConnectTo(uint32_t count, const StsServerEntry* entries, uint32_t keep) {
    ASSERTMSG(!QueryListening(), "!QueryListening()");
    ASSERTMSG(m_state != STS_MGR_STATE_STOPPED, "m_state != STS_MGR_STATE_STOPPED");
    Lock();
    for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket))
        socket->m_deactivated = true;
    for (uint32_t i = 0; i < count; ++i) {
        CStsSocket* found = nullptr;
        for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
            // A closing socket is not revived; a new one is made beside it.
            if (!socket->m_closed && socket->KeyEquals(entries[i])) {
                found = socket;
                break;
            }
        }
        if (found) {
            found->m_deactivated = false;
            continue;
        }
        CStsSocket* socket = nullptr;
        IStsSocketNotify* notify = nullptr;
        // A new outgoing socket's timer is already set to 0, but OnTimer needs the lock held here,
        // so on another thread it waits until the socket is filed.
        CreateSocket(entries[i], nullptr, &socket, &notify);
        socket->SetNotify(notify);
        m_connsByAddress.Add(socket, CStsSocket::KeyHash(entries[i]));
    }
    if (!(keep & 1)) {
        for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
            if (socket->m_deactivated)
                socket->Close();
        }
    }
    Unlock();
}

void CStsSocketManager::NoteAttempt(const StsServerEntry& entry, uint32_t time) {
    for (ServerAttempt& attempt : m_attempts) {
        if (StsServerEntryEqual(&attempt.entry, &entry)) {
            attempt.time = time;
            return;
        }
    }
    m_attempts.Add(ServerAttempt{entry, time});
}

uint32_t CStsSocketManager::LastAttempt(const StsServerEntry& entry) const {
    for (const ServerAttempt& attempt : m_attempts) {
        if (StsServerEntryEqual(&attempt.entry, &entry))
            return attempt.time;
    }
    return 0;
}

// Returns 1 when the socket should try its own server again, 0 when another server has taken its
// place.
uint32_t CStsSocketManager::QueryReconnect(CStsSocket* socket, int established) {
    if (!(m_managerFlags & STS_MGR_FLAG_SINGLE_SERVER) || established || m_servers.Count() <= 1)
        return 1;
    for (uint32_t i = 0; i < m_servers.Count(); ++i) {
        if (StsServerEntryEqual(&m_servers[i], &socket->m_entry)) {
            // Wraps at the end: with 3 servers, index 2 leads to 0. The keep value of 1 makes
            // ConnectTo deactivate the present socket without closing it, so a suspended
            // connection can finish.
            const StsServerEntry next = m_servers[(i + 1) % m_servers.Count()];
            ConnectTo(1, &next, 1);
            return 0;
        }
    }
    LogPrintf(LOG_ERROR, "StsSocket: QueryReconnect, no matching socket");
    return 1;
}

void CStsSocketManager::SendFirst(uint32_t count, const TovekSocketBuffer* buffers) {
    Lock();
    if (CStsSocket* socket = FirstConnected())
        socket->SendLocked(count, buffers);
    Unlock();
}

void CStsSocketManager::SendFirst(uint32_t bytes, const void* data) {
    const TovekSocketBuffer buffer = {bytes, data};
    SendFirst(1, &buffer);
}

void CStsSocketManager::SendAll(uint32_t count, const TovekSocketBuffer* buffers) {
    Lock();
    for (CStsSocket* socket = m_socketsConnected.Head(); socket; socket = m_socketsConnected.Next(socket)) {
        if (!socket->m_suspended)
            socket->SendLocked(count, buffers);
    }
    Unlock();
}

void CStsSocketManager::SendAll(uint32_t bytes, const void* data) {
    const TovekSocketBuffer buffer = {bytes, data};
    SendAll(1, &buffer);
}

// Collects references under the lock and calls the enumerator after dropping it, so a callback
// that closes or releases sockets does not upset the walk. A maximum of 0 means no limit.
uint32_t CStsSocketManager::Enum(IStsSocketEnum* enumerator, int all, uint32_t maximum) {
    TFArray<CStsSocket*> sockets;
    Lock();
    // A listening manager, or a caller asking for all, gets the connected list; otherwise the
    // table is walked, which includes sockets still without a connection.
    if (m_acceptMethod || all) {
        for (CStsSocket* socket = m_socketsConnected.Head(); socket; socket = m_socketsConnected.Next(socket)) {
            if (maximum && sockets.Count() >= maximum)
                break;
            if (AddRefIfAlive(socket))
                sockets.Add(socket);
        }
    } else {
        for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
            if (maximum && sockets.Count() >= maximum)
                break;
            if (AddRefIfAlive(socket))
                sockets.Add(socket);
        }
    }
    Unlock();
    for (uint32_t i = 0; i < sockets.Count(); ++i) {
        NetAddress remote;
        sockets[i]->GetRemoteAddress(&remote);
        enumerator->OnSocket(remote, sockets[i]->m_notify, sockets[i]);
        sockets[i]->Release();
    }
    return sockets.Count();
}

uint32_t CStsSocketManager::EnumAll(IStsSocketEnum* enumerator, uint32_t maximum) {
    uint32_t total = 0;
    CriticalSectionEnter(&s_managersLock);
    for (CStsSocketManager* manager = Managers().Head(); manager; manager = Managers().Next(manager)) {
        // Leaving here matters: with the maximum reached, the difference below would be 0, which
        // Enum takes as no limit. At 7 of 10, Enum is allowed 3 more.
        if (maximum && total >= maximum)
            break;
        total += manager->Enum(enumerator, 1, maximum ? maximum - total : 0);
    }
    CriticalSectionLeave(&s_managersLock);
    return total;
}

// Sockets are not marked closed, so outgoing ones that are still wanted reconnect afterwards.
void CStsSocketManager::DisconnectAll() {
    Lock();
    for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
        if (socket->m_connectId)
            SocketCancelConnect(socket->m_connectId);
        if (socket->m_conn)
            socket->m_conn->Disconnect();
    }
    Unlock();
}

// Runs under the lock. A listening manager passes through STOPPING until OnListenerClosed arrives;
// a connecting one is STOPPED at once, though its sockets may still need time to finish.
void CStsSocketManager::StopLocked() {
    if (m_state != STS_MGR_STATE_RUNNING)
        return;
    if (m_acceptMethod) {
        m_state = STS_MGR_STATE_STOPPING;
        CloseListener(m_listen.connType, m_listen.buildId, m_listen.programId, m_listen.address);
        for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
            if (socket->m_conn)
                socket->m_conn->Disconnect();
            socket->Close();
        }
        return;
    }
    m_state = STS_MGR_STATE_STOPPED;
    for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
        socket->m_deactivated = true;
        socket->Close();
    }
}

void CStsSocketManager::Stop() {
    Lock();
    StopLocked();
    Unlock();
}

void CStsSocketManager::OnListenerClosed() {
    Lock();
    // Listen also closes the old listener when it replaces it. The state is then RUNNING, and
    // clearing m_acceptMethod would shut off the new listener.
    if (m_state == STS_MGR_STATE_STOPPING) {
        m_state = STS_MGR_STATE_STOPPED;
        m_acceptMethod = nullptr;
    }
    Unlock();
}

// Can be polled after Stop: returns 1 once the state is stopped and the table is empty, which is
// what the destructor demands.
int CStsSocketManager::QueryStopped() {
    if (QueryRunning()) {
        ASSERTMSG(!QueryRunning(), "!QueryRunning()");
        return 0;
    }
    Lock();
    if (m_state == STS_MGR_STATE_STOPPED && !m_connsByAddress.Head()) {
        ASSERTMSG(!m_socketsConnected.Head(), "!m_socketsConnected.Head()");
        Unlock();
        return 1;
    }
    for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
        if (socket->m_conn || socket->m_connectId) {
            Unlock();
            return 0;
        }
    }
    for (CStsSocket* socket = m_connsByAddress.Head(); socket; socket = m_connsByAddress.Next(socket)) {
        if (!socket->m_closed)
            ASSERTMSG(socket->m_deactivated && socket->HasTransactions(),
                      "sock->m_deactivated && sock->HasTransactions()");
    }
    Unlock();
    StsAppCheckWatchdog();
    return 0;
}

void CStsSocketManager::Listen(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId,
                               uint32_t programId, const wchar* address) {
    ASSERTMSG(StsAppWithListeners(), "StsAppWithListeners()");
    ASSERTMSG(acceptMethod, "acceptMethod");
    ASSERTMSG(QueryRunning(), "QueryRunning()");
    Lock();
    // The old registration is undone with the values it was made with, so this comes before
    // m_listen is overwritten.
    if (m_acceptMethod)
        CloseListener(m_listen.connType, m_listen.buildId, m_listen.programId, m_listen.address);
    m_listen.connType = connType;
    m_listen.buildId = buildId;
    // The id as given is kept beside the resolved one, so LoadOptions can tell when to resolve it
    // again.
    m_listen.programIdGiven = programId;
    m_listen.programId = programId == STS_PROGRAM_OWN ? StsServerGetProgramId() : programId;
    StrCopy(m_listen.address, address ? address : u"", STS_SERVER_ENTRY_ADDRESS_CHARS + 1);
    m_acceptMethod = acceptMethod;
    OpenListener(m_listen.connType, m_listen.buildId, m_listen.programId, m_listen.address);
    Unlock();
}

void CStsSocketManager::OpenListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar*) {
    TovekListenerRegister(connType, this, buildId, programId);
}

void CStsSocketManager::CloseListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar*) {
    TovekListenerUnregister(connType, this, buildId, programId);
}

int CStsSocketManager::OnAccept(ITovekSocket* conn, const TovekAcceptInfo* info) {
    IStsAcceptMethod* acceptMethod = m_acceptMethod;
    if (!acceptMethod || !QueryRunning() || !acceptMethod->OnAccept(info))
        return 0;
    StsServerEntry entry;
    memset(&entry, 0, sizeof(entry));
    entry.address = info->remote;
    CStsSocket* socket = nullptr;
    IStsSocketNotify* notify = nullptr;
    Lock();
    CreateSocket(entry, conn, &socket, &notify);
    socket->SetNotify(notify);
    socket->m_remote = info->remote;
    Unlock();
    conn->SetNotify(socket);
    // Called without the lock, so by its return the connection may have ended, the entry changed
    // or the manager stopped; the checks below cover these.
    const int taken = notify->OnAccept(info);
    Lock();
    // A connection already lost must stay out of the connected list, as its OnDisconnect has run
    // and would not unlink it.
    if (taken && socket->m_conn && !socket->m_connectedLink.IsLinked())
        m_socketsConnected.InsertTail(socket);
    // ChangeServerEntry may have filed the socket during the callback; a second add would link it
    // twice.
    if (!socket->m_hashNode.m_linkToFull.IsLinked())
        m_connsByAddress.Add(socket, CStsSocket::KeyHash(socket->m_entry));
    if (!taken) {
        // The library closes the refused connection; the socket finishes
        // when its disconnect arrives.
        socket->m_closed = true;
    } else if (!QueryRunning()) {
        // A stop that ran while the connection was being taken did not see
        // this socket: it goes the way the stop sent the others.
        socket->Close();
    }
    Unlock();
    return taken;
}
