// The connection layer: server connection objects by id, the choice and
// lookup of the authentication server per datacenter, connects with
// retries, and the socket notify procedure, which runs on the socket
// threads and only posts events to the client thread.

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Event/Event.h"
#include "Game/Content/ConstProgram.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcRandom.h"
#include "Game/Net/GcTrans.h"
#include "Services/DnsName/DnsName.h"
#include "Services/DnsName/EntropyPool.h"
#include "Services/IoAddress/IoAddress.h"

#include <cstring>

namespace Gc {

// One connection from its first connect attempt to its end. The initial reference belongs to the
// socket callbacks and is dropped by the final connect-failed event or the disconnected event. A
// second one, marked by m_recordRef, travels with the connected event until GcConnClaimRecordRef
// hands it to the claimer. Fields are changed under Lock().
class GcServerConn {
public:
    volatile int32_t m_refCount = 1;
    uint32_t m_id = 0;
    TLink<GcServerConn> m_link;
    uint32_t protocol = 0;
    uint32_t m_datacenter = GC_DATACENTER_NONE;
    // Nonzero only while a connect is pending; both outcomes reset it to 0.
    IoSocketConnectionId m_connectId = 0;
    IoSocket* m_socket = nullptr;
    // Further attempts left after a failure, so a start value of 2 allows three attempts in all.
    uint32_t m_retries = 0;
    NetAddress m_address;
    // Kept for the object's life, because each retry passes the same bytes to the connect call
    // again.
    TFArray<uint8_t> m_openingData;
    // A reference taken for the server record that event 5 will create.
    bool m_recordRef = false;
    // The socket's disconnected event has come.
    bool m_disconnected = false;

    GcServerConn() {
        memset(&m_address, 0, sizeof(m_address));
        m_openingData.SetGrowStep(256);
    }
    ~GcServerConn() {
        ASSERTMSG(!m_refCount, "!m_refCount");
        IoSocketDestroy(m_socket);
    }
    GcServerConn(const GcServerConn&) = delete;
    GcServerConn& operator=(const GcServerConn&) = delete;
};

}  // namespace Gc

using Gc::GcServerConn;

namespace {

constexpr uint16_t GC_MODULE_CONN = 5;
constexpr uint32_t AUTH_RETRIES = 1;
constexpr uint32_t GAME_RETRIES = 2;
constexpr uint32_t HOST_CHARS = 128;
// GcConnDestroy gives up waiting (with an Error line) after this long.
constexpr uint32_t DESTROY_WAIT_MS = 30000;

CCritSect& Lock() {
    static CCritSect s_lock;
    return s_lock;
}

TList<GcServerConn>& Conns() {
    static TList<GcServerConn> s_conns(ListLinkOffset(&GcServerConn::m_link));
    return s_conns;
}

// Null before GcConnInit and after GcConnShutdown. In that state nothing is posted, failed
// connects are not retried and lookup results are dropped.
Event::CContext* s_context;
uint16_t s_port;
uint32_t s_datacenter = GC_DATACENTER_NONE;
// One bit per datacenter with a lookup under way, so datacenter numbers must stay below 64.
uint64_t s_lookupPending;
// Holds no reference of its own, so it has to be cleared wherever the object may go away.
GcServerConn* s_currentAuth;
TFArray<NetAddress> s_addresses;
NetAddress s_preferred;
// Set while the address came from GcConnSetAuthServer; datacenter choices are then stored but
// start no lookup and leave the address list alone.
bool s_explicit;
uint32_t s_idCounter;
// Counts connection objects plus running lookups; GcConnDestroy waits for it to reach zero.
volatile int32_t s_live;
GcDatacenterChoice s_choice = {GC_DATACENTER_NONE, {}};

int32_t SocketNotify(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord);

void Post(uint32_t code, const void* data, uint32_t bytes, uint32_t word) {
    // Callers hold the lock.
    if (s_context)
        EventPostToContext(s_context, word, code, bytes, data);
}

// Needs the lock like Post, but reports whether the event was queued, so that the caller can undo
// its step if it was not.
bool PostChecked(uint32_t code, const void* data, uint32_t bytes, uint32_t word) {
    return s_context && EventPostToContext(s_context, word, code, bytes, data);
}

GcServerConn* FindLocked(uint32_t id) {
    for (GcServerConn* conn = Conns().Head(); conn; conn = Conns().Next(conn)) {
        if (conn->m_id == id)
            return conn;
    }
    return nullptr;
}

GcServerConn* CreateLocked(uint32_t protocol, uint32_t datacenter, uint32_t retries, const void* data,
                           uint32_t bytes) {
    GcServerConn* conn = new GcServerConn;
    do {
        // Id 0 is skipped, as events that belong to no connection carry 0. After 0xFFFFFFFF the
        // next candidate is 1, and ids still in use are passed over.
        if (++s_idCounter == 0)
            s_idCounter = 1;
    } while (FindLocked(s_idCounter));
    conn->m_id = s_idCounter;
    conn->protocol = protocol;
    conn->m_datacenter = datacenter;
    conn->m_retries = retries;
    conn->m_openingData.AddArray(static_cast<const uint8_t*>(data), bytes);
    Conns().InsertTail(conn);
    AtomicIncrement(&s_live);
    return conn;
}

// The caller holds the lock and must not touch conn afterwards, since the last release deletes it.
void ReleaseLocked(GcServerConn* conn) {
    if (AtomicDecrement(&conn->m_refCount) != 0)
        return;
    if (conn == s_currentAuth)
        s_currentAuth = nullptr;
    Conns().Unlink(conn);
    delete conn;
    AtomicDecrement(&s_live);
}

// The object itself is the user value, which SocketNotify gets back in info->connect; the initial
// reference keeps it alive until then.
void StartConnectLocked(GcServerConn* conn) {
    IoSocketConnect(&conn->m_connectId, &conn->m_address, SocketNotify, conn, conn->m_openingData.Ptr(),
                    conn->m_openingData.Count(), nullptr, 0, 0, 0, 0);
}

// Only asks for the end: the object stays listed until the resulting socket event releases it.
// Retries are zeroed first, or the failure caused by the cancel would start a new attempt.
void DisconnectLocked(GcServerConn* conn) {
    conn->m_retries = 0;
    if (conn->m_socket)
        IoSocketDisconnect(conn->m_socket);
    else if (conn->m_connectId)
        IoSocketCancelConnect(SocketNotify, conn->m_connectId);
}

// Fills 16 bytes: 0 and 4 in the first two, the 16-bit value 12 at offset 2, the build at 4, the
// program at 8 and the value 4 at 12. Numbers are copied in host byte order.
void AuthOpeningRecord(uint8_t out[16]) {
    memset(out, 0, 16);
    out[1] = 4;
    const uint16_t headerBytes = 12;
    const uint32_t build = BuildGetId();
    const uint32_t program = ConstGetProgramId();
    const uint32_t rest = 4;
    memcpy(out + 2, &headerBytes, 2);
    memcpy(out + 4, &build, 4);
    memcpy(out + 8, &program, 4);
    memcpy(out + 12, &rest, 4);
}

void ConnectAuthLocked() {
    // At most one current authentication connection exists; with no addresses known there is
    // nothing to try.
    if (s_currentAuth || !s_addresses.Count())
        return;
    uint8_t record[16];
    AuthOpeningRecord(record);
    GcServerConn* conn = CreateLocked(Gc::GC_PROTOCOL_AUTH, s_datacenter, AUTH_RETRIES, record, sizeof(record));
    s_currentAuth = conn;
    // The count itself means "no match". With three addresses and no preferred one among them,
    // pick stays 3 and the random remainder below gives 0, 1 or 2.
    uint32_t pick = s_addresses.Count();
    for (uint32_t i = 0; i < s_addresses.Count(); ++i) {
        if (!AddressIsEmpty(&s_preferred) && AddressEqual(&s_addresses[i], &s_preferred) &&
            AddressGetPort(&s_addresses[i]) == AddressGetPort(&s_preferred)) {
            pick = i;
            break;
        }
    }
    if (pick == s_addresses.Count())
        pick = RandNext(GcRand()) % s_addresses.Count();
    conn->m_address = s_addresses[pick];
    StartConnectLocked(conn);
}

void LookupDone(void* userData, const wchar* hostText, uint32_t count, const NetAddress* addresses) {
    (void)hostText;
    // The user data is the datacenter number cast to a pointer by LookupLocked and is never
    // dereferenced.
    const uint32_t datacenter = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(userData));
    {
        CCritSectLock hold(Lock());
        s_lookupPending &= ~(uint64_t{1} << datacenter);
        // A result for a datacenter that has since been left is ignored, though its pending bit is
        // cleared above. A count of 0 empties the list, so no connect starts, but the event is
        // still posted.
        if (datacenter == s_datacenter && s_context) {
            s_addresses.SetCount(0);
            s_addresses.AddArray(addresses, count);
            ConnectAuthLocked();
            Post(GC_EVENT_LOOKUP_DONE, nullptr, 0, 0);
        }
    }
    // Done last and outside the lock, so that when GcConnDestroy sees zero this callback has
    // finished with the shared state.
    AtomicDecrement(&s_live);
}

void LookupLocked() {
    // The range test comes first because it also keeps the shift below within bounds. A second
    // lookup for the same datacenter is not started while one is pending.
    if (s_datacenter >= GC_DATACENTERS || (s_lookupPending & (uint64_t{1} << s_datacenter)))
        return;
    s_lookupPending |= uint64_t{1} << s_datacenter;
    wchar host[HOST_CHARS];
    DnsNameFormat(DNS_NAME_BASE_GAME, u"Auth", s_datacenter, ConstGetProgramId(), HOST_CHARS, host);
    // Counted before the start, so the decrement in LookupDone cannot come first.
    AtomicIncrement(&s_live);
    IoAddressLookupStart(nullptr, LookupDone, host, s_port, reinterpret_cast<void*>(uintptr_t{s_datacenter}));
}

// Takes the lock for the whole event, which orders it against the client thread's calls. Connect
// events find the object in info, later ones in userWord, which the connected event fills in.
int32_t SocketNotify(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    CCritSectLock hold(Lock());
    switch (event) {
        case IO_SOCKET_EVENT_CONNECT_FAILED: {
            GcServerConn* conn = static_cast<GcServerConn*>(info->connect.userValue);
            conn->m_connectId = 0;
            // An authentication connection gets one retry and a game connection two. The reference
            // is kept across a retry and dropped only after the last failure.
            if (s_context && conn->m_retries) {
                --conn->m_retries;
                LogPrintf(LOG_ERROR, "Retrying server connection");
                StartConnectLocked(conn);
                return 0;
            }
            if (conn == s_currentAuth)
                s_currentAuth = nullptr;
            const uint32_t protocol = conn->protocol;
            Post(GC_EVENT_CONNECT_FAILED, &protocol, sizeof(protocol), 0);
            // The preferred address is forgotten, so the next authentication connect picks one at
            // random from the list.
            AddressClear(&s_preferred);
            ReleaseLocked(conn);
            return 0;
        }
        case IO_SOCKET_EVENT_CONNECTED: {
            GcServerConn* conn = static_cast<GcServerConn*>(info->connect.userValue);
            conn->m_connectId = 0;
            conn->m_socket = socket;
            *userWord = conn;
            GcConnectEvent record;
            memset(&record, 0, sizeof(record));
            record.socket = socket;
            record.conn = conn;
            record.address = conn->m_address;
            record.protocol = conn->protocol;
            record.connId = conn->m_id;
            // The record is stirred into the pool; the bytes drawn are the
            // client's share of the connection's key.
            memcpy(record.random, &record, sizeof(record.random));
            bool posted = false;
            if (EntropyPoolGet(sizeof(record.random), record.random)) {
                // The reference is taken before posting, since it must already exist when the
                // client thread handles the event. If posting fails it is taken back with a plain
                // decrement, which cannot reach zero because the callbacks' own reference is still
                // held.
                AtomicIncrement(&conn->m_refCount);
                conn->m_recordRef = true;
                posted = PostChecked(GC_EVENT_CONNECTED, &record, sizeof(record), 0);
                if (!posted) {
                    conn->m_recordRef = false;
                    AtomicDecrement(&conn->m_refCount);
                }
            } else {
                LogPrintf(LOG_ERROR, "GcConn: no random bytes for the connection key");
            }
            // This stack copy of the key bytes is cleared whether or not the event was posted.
            MemWipe(record.random, sizeof(record.random));
            // With no event posted, nobody would take the connection up, so it is closed; its
            // disconnected event then releases the object.
            if (!posted)
                IoSocketDisconnect(socket);
            return 1;
        }
        case IO_SOCKET_EVENT_DISCONNECTED: {
            GcServerConn* conn = static_cast<GcServerConn*>(*userWord);
            if (!conn)
                return 0;
            if (conn == s_currentAuth)
                s_currentAuth = nullptr;
            // Remembered for a connected event that is still queued: if the object survives
            // through its record reference, the later claim reports the disconnect.
            conn->m_disconnected = true;
            // The event carries the id and not the pointer, because the object may be deleted on
            // the next line.
            Post(GC_EVENT_DISCONNECTED, nullptr, 0, conn->m_id);
            ReleaseLocked(conn);
            return 0;
        }
        case IO_SOCKET_EVENT_READ: {
            GcServerConn* conn = static_cast<GcServerConn*>(*userWord);
            // If the data cannot be posted, consumed is left untouched and 0 is returned.
            if (!conn || !PostChecked(GC_EVENT_DATA, info->read.data, info->read.bytes, conn->m_id))
                return 0;
            info->read.consumed = info->read.bytes;
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace

// Takes the calling thread's active event context as the target of all later posts, so call it
// with that context active and before the other functions here.
void GcConnInit(uint16_t port) {
    CCritSectLock hold(Lock());
    s_context = EventContextGetActive();
    s_port = port;
    uint32_t seed = 0;
    if (!EntropyPoolGetU32(&seed))
        LogPrintf(LOG_ERROR, "GcConn: no random seed");
    RandSeed(GcRand(), seed);
    s_datacenter = GC_DATACENTER_NONE;
    s_lookupPending = 0;
    s_currentAuth = nullptr;
    s_addresses.SetCount(0);
    AddressClear(&s_preferred);
    s_explicit = false;
    s_choice.datacenter = GC_DATACENTER_NONE;
    AddressClear(&s_choice.address);
}

// A text that parses replaces the address list with that single address and sets datacenter 1.
// Null or unparsable text only ends the explicit mode and returns 0; the list and the datacenter
// stay as they were.
int GcConnSetAuthServer(const wchar* text) {
    NetAddress address;
    CCritSectLock hold(Lock());
    if (text && AddressParse(&address, text, GC_AUTH_DEFAULT_PORT)) {
        LogPrintf(LOG_DEBUG, u"AuthSrv (%s)", text);
        s_datacenter = 1;
        s_addresses.SetCount(0);
        s_addresses.Add(address);
        s_explicit = true;
        return 1;
    }
#ifndef NDEBUG
    LogPrintf(LOG_DEBUG, u"AuthSrv invalid (%s)", text ? text : u"");
#endif
    s_explicit = false;
    return 0;
}

// Returns true only when the datacenter really changed. GC_DATACENTER_NONE keeps the present
// datacenter and preferred address, but still starts a connect or lookup if one is needed.
bool GcConnSetDatacenter(const GcDatacenterChoice& choice) {
    CCritSectLock hold(Lock());
    s_choice = choice;
    if (s_explicit) {
        ConnectAuthLocked();
        return false;
    }
    bool changed = false;
    if (choice.datacenter != GC_DATACENTER_NONE) {
        if (choice.datacenter != s_datacenter) {
            s_datacenter = choice.datacenter;
            // Cleared at once and not when the old connection ends, so a new one can start
            // meanwhile. The old one's later events compare themselves with this pointer and leave
            // the new one alone.
            s_currentAuth = nullptr;
            for (GcServerConn* conn = Conns().Head(); conn; conn = Conns().Next(conn)) {
                if (conn->protocol == Gc::GC_PROTOCOL_AUTH)
                    DisconnectLocked(conn);
            }
            s_addresses.SetCount(0);
            changed = true;
        }
        s_preferred = choice.address;
    }
    // A change has just emptied the list, so it leads to a lookup, and LookupDone then does the
    // connecting.
    if (s_addresses.Count())
        ConnectAuthLocked();
    else
        LookupLocked();
    return changed;
}

// Stores the choice without acting on it; GcConnEnsureAuth applies it later.
void GcConnRememberChoice(const GcDatacenterChoice& choice) {
    CCritSectLock hold(Lock());
    s_choice = choice;
}

void GcConnEnsureAuth() {
    GcDatacenterChoice choice;
    {
        // The choice is copied in its own scope, so the lock is released before
        // GcConnSetDatacenter takes it again.
        CCritSectLock hold(Lock());
        choice = s_choice;
    }
    GcConnSetDatacenter(choice);
}

bool GcConnGetCurrentAuth(GcDatacenterChoice* out) {
    CCritSectLock hold(Lock());
    if (!s_currentAuth)
        return false;
    out->datacenter = s_currentAuth->m_datacenter;
    out->address = s_currentAuth->m_address;
    return true;
}

// The order decides the answer: a pending lookup or a current connection means pending, known
// addresses without a connection mean the connect failed, and an empty list means the name lookup
// gave nothing. A lookup for a datacenter already left also counts as pending.
ClientErrInfo GcConnGetStatus() {
    CCritSectLock hold(Lock());
    if (s_lookupPending || s_currentAuth)
        return ClientErr(CLIENT_ERR_PENDING, CLIENT_PRODUCT_GC, GC_MODULE_CONN, 488);
    if (s_addresses.Count())
        return ClientErr(CLIENT_ERR_AUTH_CONNECT_FAILED, CLIENT_PRODUCT_GC, GC_MODULE_CONN, 490);
    return ClientErr(CLIENT_ERR_DNS_FAILED, CLIENT_PRODUCT_GC, GC_MODULE_CONN, 492);
}

// Returns 1 if the context flag forbids connecting and 0 once the attempt has started; success or
// failure arrives later as an event. The port in the given address is replaced by the one from
// GcConnInit.
int GcConnConnect(uint32_t protocol, const NetAddress& address, const void* data, uint32_t bytes) {
    if (EventContextHasFlag4())
        return 1;
    CCritSectLock hold(Lock());
    GcServerConn* conn = CreateLocked(protocol, GC_DATACENTER_NONE, GAME_RETRIES, data, bytes);
    conn->m_address = address;
    AddressSetPort(s_port, &conn->m_address);
    StartConnectLocked(conn);
    return 0;
}

void GcConnDisconnectProtocol(uint32_t protocol) {
    CCritSectLock hold(Lock());
    for (GcServerConn* conn = Conns().Head(); conn; conn = Conns().Next(conn)) {
        if (conn->protocol == protocol)
            DisconnectLocked(conn);
    }
}

// The context is cleared first, so callbacks from here on neither post nor retry. The lock is let
// go during the cancels because the callbacks they end in take it too. Connections already made
// are disconnected last.
void GcConnShutdown() {
    {
        CCritSectLock hold(Lock());
        s_context = nullptr;
    }
    // Cancelled connects end in their failed events, which retry no more.
    IoSocketCancelConnect(SocketNotify, 0);
    IoAddressLookupCancel(LookupDone, 0);
    CCritSectLock hold(Lock());
    for (GcServerConn* conn = Conns().Head(); conn; conn = Conns().Next(conn))
        DisconnectLocked(conn);
}

// Call after GcConnShutdown, which the assertion checks through the cleared context.
void GcConnDestroy() {
    ASSERTMSG(!s_context, "!s_context");
    {
        // References taken for records whose event 5 was never delivered.
        CCritSectLock hold(Lock());
        for (GcServerConn* conn = Conns().Head(); conn;) {
            // Read before the release, which may delete conn.
            GcServerConn* next = Conns().Next(conn);
            if (conn->m_recordRef) {
                conn->m_recordRef = false;
                ReleaseLocked(conn);
            }
            conn = next;
        }
    }
    uint32_t waited = 0;
    // The lock is not held here, since the callbacks that bring the count down need it. The limit
    // counts sleeps of 10 ms, so 3000 rounds make up the 30000 ms.
    while (__atomic_load_n(&s_live, __ATOMIC_ACQUIRE) != 0) {
        if (waited >= DESTROY_WAIT_MS) {
            LogPrintf(LOG_ERROR, "GcConn: %d connections still live at shutdown", s_live);
            break;
        }
        ThreadSleep(10);
        waited += 10;
    }
    CCritSectLock hold(Lock());
    s_currentAuth = nullptr;
    s_lookupPending = 0;
}

// Hands the reference taken for the connected event to the caller, who then owes a GcConnRelease,
// also when the answer is GC_CLAIM_DISCONNECTED. A second claim gets GC_CLAIM_NONE.
uint32_t GcConnClaimRecordRef(uint32_t connId, const Gc::GcServerConn* conn) {
    CCritSectLock hold(Lock());
    GcServerConn* found = FindLocked(connId);
    // The passed pointer is only compared, never followed, so one to an already deleted object
    // does no harm.
    if (!found || found != conn || !found->m_recordRef)
        return GC_CLAIM_NONE;
    found->m_recordRef = false;
    return found->m_disconnected ? GC_CLAIM_DISCONNECTED : GC_CLAIM_OK;
}

// The caller gives up its reference; if it was the last, the object and its socket are destroyed
// here.
void GcConnRelease(Gc::GcServerConn* conn) {
    CCritSectLock hold(Lock());
    ReleaseLocked(conn);
}
