// Host-name lookup on the "AddressLookup" thread.
//
// Requests wait in the pending list until the thread has resolved them with
// getaddrinfo. A cancel or the shutdown takes a request out of the list and
// answers it at once; the thread's late result for it finds no request with
// its id and is dropped. Answers run on a Compute pool thread.

#include "Core/Platform/Common/Lookup.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <sys/socket.h>

namespace {

// How long the shutdown waits for answers already queued to be delivered.
constexpr uint32_t LOOKUP_SHUTDOWN_WAIT_MS = 10000;

// The addresses of one host, all of one family.
struct HostEntry {
    int32_t family;
    uint32_t length;
    uint32_t count;
    // Packed with a stride of length bytes: the second IPv4 address starts at byte 4, the second
    // IPv6 address at byte 16. The size allows for the wider kind.
    uint8_t addrs[ADDRESS_LOOKUP_MAX_ADDRESSES * 16];
};

// A request is either in the pending list or owned by a queued answer. Whoever unlinks it under
// the lookup lock must queue its completion, which is why its notify runs once.
struct LookupRequest {
    TLink<LookupRequest> m_link;
    uint32_t port;
    uint32_t error;
    IAddressNotify* notify;
    uint32_t id;
    // Set while the thread owes the request a result; resolving once it
    // has taken the name.
    uint32_t task;
    uint32_t resolving;
    // The caller's text, unchanged; it follows the record.
    const wchar* name;
    char name8[ADDRESS_LOOKUP_NAME_CHARS];
    HostEntry host;
};

// Recursive because AddressLookupAsync calls AddressLookupStart with it held. It guards the
// pending list, the id counter, the thread pointer and the hold flag.
CriticalSection s_lookupLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TList<LookupRequest> s_pending(ListLinkOffset(&LookupRequest::m_link));
uint32_t s_lookupId = 0;
IThread* s_lookupThread = nullptr;
// Set while the thread takes requests.
volatile uint32_t s_lookupRunning = 0;
// Requests made and not yet answered.
volatile int32_t s_outstanding = 0;
// Set by the test seam: the thread takes no new request.
uint32_t s_hold = 0;

// Undoes the placement new in AddressLookupAsync. The count drops last, so a request stops
// counting for the shutdown only after its notify has returned and its memory is freed.
void FreeRequest(LookupRequest* request) {
    request->~LookupRequest();
    MemFree(request);
    AtomicDecrement(&s_outstanding);
}

void AddressLookupComplete(void* data) {
    auto* request = static_cast<LookupRequest*>(data);
    NetAddress addrs[ADDRESS_LOOKUP_MAX_ADDRESSES];
    uint32_t count = 0;
    const HostEntry& host = request->host;
    if (!request->error) {
        if (host.family == AF_INET && host.length == 4) {
            for (uint32_t i = 0; i < host.count && i < ADDRESS_LOOKUP_MAX_ADDRESSES; ++i) {
                uint32_t raw;
                std::memcpy(&raw, host.addrs + i * 4, sizeof(raw));
                // The stored bytes are in network order, while this call gets host order. The IPv6
                // branch copies the bytes as they are and stores the port in network order itself.
                AddressSetIPv4(ntohl(raw), static_cast<uint16_t>(request->port), &addrs[count++]);
            }
        } else if (host.family == AF_INET6 && host.length == 16) {
            for (uint32_t i = 0; i < host.count && i < ADDRESS_LOOKUP_MAX_ADDRESSES; ++i) {
                NetAddress& addr = addrs[count++];
                AddressClear(&addr);
                addr.family = ADDRESS_FAMILY_IPV6;
                std::memcpy(addr.ipv6, host.addrs + i * 16, sizeof(addr.ipv6));
                addr.port = htons(static_cast<uint16_t>(request->port));
            }
        }
    }
    // Runs without the lookup lock. A failed or cancelled lookup arrives as count 0 with a null
    // array, without the error code; the name goes away with the request below.
    request->notify->OnLookup(request->name, count, count ? addrs : nullptr);
    ASSERTMSG(!request->m_link.IsLinked(), "!m_link.IsLinked()");
    PerfDecrement(PERF_ADDRESS_LOOKUPS_PENDING);
    FreeRequest(request);
}

// Under the lookup lock, with the request out of the pending list.
void QueueCompletion(LookupRequest* request) {
    // Once queued, the request belongs to the pool and may be freed at any moment, so callers must
    // not touch it afterwards.
    request->task = 0;
    ThreadPoolQueueCompute(AddressLookupComplete, request);
}

// Under the lookup lock.
void CompleteAllPending(uint32_t error) {
    while (LookupRequest* request = s_pending.Head()) {
        s_pending.Unlink(request);
        request->error = error;
        QueueCompletion(request);
    }
}

LookupRequest* FindPending(uint32_t id) {
    for (LookupRequest* request = s_pending.Head(); request; request = s_pending.Next(request)) {
        if (request->id == id)
            return request;
    }
    return nullptr;
}

void AddAddress(HostEntry* host, const void* bytes) {
    // host->length must be set already, as it is both the compare size and the stride. Repeated
    // addresses are skipped, and those beyond the maximum are dropped without an error.
    for (uint32_t i = 0; i < host->count; ++i) {
        if (!std::memcmp(host->addrs + i * host->length, bytes, host->length))
            return;
    }
    if (host->count < ADDRESS_LOOKUP_MAX_ADDRESSES) {
        std::memcpy(host->addrs + host->count * host->length, bytes, host->length);
        ++host->count;
    }
}

// The host's IPv4 addresses, or its IPv6 addresses when it has none; 0 or
// the lookup's error.
uint32_t Resolve(const char* name, HostEntry* host) {
    host->family = AF_UNSPEC;
    host->length = 0;
    host->count = 0;
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    // Asking for one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    const int status = getaddrinfo(name, nullptr, &hints, &result);
    // The error codes of glibc are negative, so EAI_NONAME, which is -2, is reported as 2. A
    // failed call leaves no list to free.
    if (status != 0)
        return static_cast<uint32_t>(status < 0 ? -status : status);
    for (int pass = 0; pass < 2 && !host->count; ++pass) {
        const int family = pass == 0 ? AF_INET : AF_INET6;
        host->family = family;
        host->length = family == AF_INET ? 4 : 16;
        for (addrinfo* info = result; info; info = info->ai_next) {
            if (info->ai_family != family || !info->ai_addr)
                continue;
            if (family == AF_INET && info->ai_addrlen >= sizeof(sockaddr_in)) {
                sockaddr_in v4;
                std::memcpy(&v4, info->ai_addr, sizeof(v4));
                AddAddress(host, &v4.sin_addr);
            } else if (family == AF_INET6 && info->ai_addrlen >= sizeof(sockaddr_in6)) {
                sockaddr_in6 v6;
                std::memcpy(&v6, info->ai_addr, sizeof(v6));
                AddAddress(host, &v6.sin6_addr);
            }
        }
    }
    freeaddrinfo(result);
    return host->count ? 0 : static_cast<uint32_t>(-EAI_NODATA);
}

uint32_t AddressLookupThreadProc(IThreadContext* context, void* param) {
    Platform::CThread* thread = Platform::CThread::FromContext(context);
    __atomic_store_n(&s_lookupRunning, 1u, __ATOMIC_RELEASE);
    // Must come before the loop first takes the lookup lock: AddressLookupStart holds that lock
    // while it waits for this signal.
    SignalSet(static_cast<Signal*>(param));
    char name[ADDRESS_LOOKUP_NAME_CHARS];
    while (!thread->IsStopRequested()) {
        uint32_t id = 0;
        {
            CCritSectLock lock(&s_lookupLock);
            for (LookupRequest* request = s_hold ? nullptr : s_pending.Head(); request;
                 request = s_pending.Next(request)) {
                if (request->task && !request->resolving) {
                    request->resolving = 1;
                    id = request->id;
                    // The thread keeps the id and its own copy of the name, not the pointer,
                    // because a cancel may free the request while the name is being resolved.
                    StrCopy(name, request->name8, sizeof(name));
                    break;
                }
            }
        }
        if (!id) {
            if (context->Wait(SIGNAL_INFINITE) == THREAD_WAIT_STOP)
                break;
            continue;
        }
        HostEntry host;
        // Runs outside the lock, since getaddrinfo can block for long and cancels and new requests
        // must not wait for it.
        const uint32_t error = Resolve(name, &host);
        CCritSectLock lock(&s_lookupLock);
        LookupRequest* request = FindPending(id);
        if (request && request->resolving) {
            request->host = host;
            request->error = error;
            s_pending.Unlink(request);
            QueueCompletion(request);
        }
    }
    CCritSectLock lock(&s_lookupLock);
    // Answers requests that were added after the shutdown's own sweep, while the thread was still
    // busy.
    CompleteAllPending(ADDRESS_LOOKUP_ERROR_SHUTDOWN);
    __atomic_store_n(&s_lookupRunning, 0u, __ATOMIC_RELEASE);
    return 0;
}

}  // namespace

void AddressLookupStart() {
    CCritSectLock lock(&s_lookupLock);
    if (s_lookupThread)
        return;
    Signal started;
    SignalCreate(&started, 0, 0, nullptr);
    if (!started.handle)
        ErrorFatalf(__FILE__, __LINE__, "AddressLookup");
    ThreadCreate(AddressLookupThreadProc, &started, u"AddressLookup", &s_lookupThread);
    SignalWait(&started);
    SignalDestroy(&started);
    ASSERTMSG(__atomic_load_n(&s_lookupRunning, __ATOMIC_ACQUIRE), "s_lookupWindow");
    PlatformSetServiceShutdown(PLATFORM_SERVICE_ADDRESS_LOOKUP, AddressLookupShutdown);
}

// Answers everything pending, stops the thread, then polls in 1 ms sleeps, at most 10000 times,
// until the queued answers are delivered. Without a thread it returns at once, so a repeated call
// does nothing.
void AddressLookupShutdown() {
    IThread* thread;
    {
        CCritSectLock lock(&s_lookupLock);
        thread = s_lookupThread;
        if (!thread)
            return;
        CompleteAllPending(ADDRESS_LOOKUP_ERROR_SHUTDOWN);
    }
    // The lock must be free here: the thread takes it to hand in its current result and again on
    // its way out, and could not finish otherwise.
    thread->Stop();
    thread->Release();
    {
        CCritSectLock lock(&s_lookupLock);
        s_lookupThread = nullptr;
        ASSERTMSG(!__atomic_load_n(&s_lookupRunning, __ATOMIC_ACQUIRE), "!s_lookupWindow");
    }
    // The answers are queued to the Compute pool, which stops next.
    for (uint32_t waited = 0; __atomic_load_n(&s_outstanding, __ATOMIC_ACQUIRE) > 0 && waited < LOOKUP_SHUTDOWN_WAIT_MS;
         ++waited)
        ThreadSleep(1);
}

void AddressLookupAsync(uint32_t* lookupId, const wchar* text, uint16_t defaultPort, IAddressNotify* notify) {
    ASSERT(text);
    ASSERT(notify);
    PlatformInit();
    NetAddress addr;
    // A literal address needs no lookup: notify runs on the caller's thread before this returns,
    // and no id is given out.
    if (AddressParse(&addr, text, defaultPort)) {
        notify->OnLookup(text, 1, &addr);
        return;
    }

    const uint32_t textChars = StrLen(text);
    uint32_t error = 0;
    uint32_t port = defaultPort;
    char name8[ADDRESS_LOOKUP_NAME_CHARS];
    if (textChars >= ADDRESS_LOOKUP_NAME_CHARS)
        error = ADDRESS_LOOKUP_ERROR_INVALID;
    StrCopyToAscii(name8, text, sizeof(name8));
    // With "host:80", "host" is resolved and the port is 80. Port 0 keeps the default, and 70000
    // is an error as it exceeds 0xFFFF. Only name8 is cut, so notify still gets the full text.
    if (char* colon = StrChr(name8, ':')) {
        *colon = 0;
        const uint32_t value = StrToUnsigned(colon + 1, nullptr, 0);
        if (value > 0xFFFF)
            error = ADDRESS_LOOKUP_ERROR_INVALID;
        else if (value)
            port = value;
    }

    const uint32_t nameBytes = (textChars + 1) * static_cast<uint32_t>(sizeof(wchar));
    const uint32_t requestBytes = static_cast<uint32_t>(sizeof(LookupRequest)) + nameBytes;
    void* block = MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, requestBytes, MEM_CATEGORY_NETWORKING);
    auto* request = ::new (block) LookupRequest();
    wchar* name = reinterpret_cast<wchar*>(request + 1);
    std::memcpy(name, text, nameBytes);
    request->name = name;
    request->port = port;
    request->notify = notify;
    StrCopy(request->name8, name8, sizeof(request->name8));
    AtomicIncrement(&s_outstanding);
    PerfIncrement(PERF_ADDRESS_LOOKUPS_PENDING);
    PerfIncrement(PERF_ADDRESS_LOOKUPS_STARTED);

    CCritSectLock lock(&s_lookupLock);
    AddressLookupStart();
    uint32_t id = ++s_lookupId;
    // Id 0 is skipped when the counter wraps, because the thread takes 0 to mean nothing to
    // resolve: after 0xFFFFFFFF comes 1.
    if (!id)
        id = ++s_lookupId;
    request->id = id;
    // Written before the request is queued, so the caller's variable holds the id before the
    // answer can run.
    if (lookupId)
        *lookupId = id;
    // A bad name is also answered through the pool, not from inside this call. It never enters the
    // pending list, so a cancel does not find it.
    if (error) {
        request->error = error;
        QueueCompletion(request);
        return;
    }
    request->task = 1;
    s_pending.InsertTail(request);
    s_lookupThread->Wake();
}

void AddressLookupCancel(uint32_t lookupId) {
    CCritSectLock lock(&s_lookupLock);
    // The notify still runs, with no addresses. An id that is unknown or already answered matches
    // nothing, and the call has no effect.
    if (LookupRequest* request = FindPending(lookupId)) {
        s_pending.Unlink(request);
        request->error = ADDRESS_LOOKUP_ERROR_CANCELLED;
        QueueCompletion(request);
    }
}

void AddressLookupHoldForTest(int hold) {
    CCritSectLock lock(&s_lookupLock);
    s_hold = hold ? 1 : 0;
    // Requests added during the hold have already used their Wake, so lifting the hold needs
    // another. A lookup that was running when the hold began still completes.
    if (!s_hold && s_lookupThread)
        s_lookupThread->Wake();
}
