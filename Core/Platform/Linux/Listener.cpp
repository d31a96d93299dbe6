// Listening sockets and the "SocketListen" thread, which accepts their
// connections and ends connects whose time ran out.

#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/SocketInternal.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using Platform::CListener;
using Platform::CSocket;
using Platform::SocketConnectOp;

namespace {

constexpr int LISTEN_WAIT_MS = 1000;
// The poll timeout also bounds how long an expired connect waits for the next CloseConnects: up to
// a second with listeners to poll, a quarter second without.
constexpr int LISTEN_IDLE_WAIT_MS = 250;

IThread* s_listenThread = nullptr;
volatile uint32_t s_listenRunning = 0;
// It is -1 while there is no thread to wake; opened, used for waking and closed under the layer
// lock.
int s_listenWakeFd = -1;
// Lets Close recognise the listen thread, which must not wait for itself.
thread_local bool s_onListenThread = false;

// Under the layer lock: ends the pending connects whose deadline has passed
// (all of them with all set).
void CloseConnects(bool all) {
    SocketLayerState& layer = SocketLayer();
    const uint32_t now = TimeGetMs();
    while (IoOp* node = layer.connectList.Head()) {
        auto* op = reinterpret_cast<SocketConnectOp*>(node);
        // Stopping at the first one not yet due relies on the list being in deadline order. The
        // signed difference survives a clock wrap: deadline 5 at time 0xFFFFFFFB has 10 ms left.
        if (!all && static_cast<int32_t>(op->deadline - now) > 0)
            break;
        // Unlinked before Close, so the loop moves on to a new head whatever Close does.
        layer.connectList.Unlink(node);
        op->socket->Close();
    }
}

// Each pass does its work under the layer lock, in the order accept, expire connects, apply
// listener changes, and then polls without the lock.
uint32_t ListenThreadProc(IThreadContext*, void*) {
    s_onListenThread = true;
    SocketLayerState& layer = SocketLayer();
    // These pointers hold no references. While s_listenRunning is set, a listed listener is
    // finished only by this thread, which rebuilds the set in the same pass.
    CListener* set[SOCKET_MAX_LISTENERS];
    // Entry 0 is the wake descriptor, so set[i] is polled as fds[i + 1].
    pollfd fds[SOCKET_MAX_LISTENERS + 1];
    uint32_t setCount = 0;
    bool polled = false;
    for (;;) {
        CriticalSectionEnter(&layer.lock);
        // Must come before the rebuild below, because the poll results match the set by index. A
        // listener closed during the poll is passed over.
        if (polled) {
            for (uint32_t i = 0; i < setCount; ++i) {
                if ((fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP)) && !set[i]->m_closed)
                    PerfAdd(PERF_SOCKET_ACCEPTED, set[i]->AcceptAll());
            }
            polled = false;
        }
        CloseConnects(false);
        if (layer.changeCount != layer.appliedCount) {
            const uint32_t change = layer.changeCount;
            setCount = 0;
            for (CListener* listener = layer.listenerList.Head(); listener;) {
                // Read first, because Finish unlinks the listener and may delete it.
                CListener* next = layer.listenerList.Next(listener);
                if (listener->m_closed)
                    listener->Finish();
                else if (setCount < SOCKET_MAX_LISTENERS)
                    set[setCount++] = listener;
                listener = next;
            }
            // Published after the closed listeners are finished, so a thread waiting in Close
            // returns only once its listener's notification has been made.
            __atomic_store_n(&layer.appliedCount, change, __ATOMIC_RELEASE);
        }
        // Read under the same hold of the lock as the changes above, so a listener closed before
        // the stop is still finished on the last pass.
        const uint32_t running = __atomic_load_n(&s_listenRunning, __ATOMIC_ACQUIRE);
        CriticalSectionLeave(&layer.lock);
        if (!running)
            break;

        fds[0].fd = s_listenWakeFd;
        fds[0].events = POLLIN;
        fds[0].revents = 0;
        for (uint32_t i = 0; i < setCount; ++i) {
            fds[i + 1].fd = set[i]->m_handle;
            fds[i + 1].events = POLLIN;
            fds[i + 1].revents = 0;
        }
        // The lock is not held, so other threads can add and close listeners while this one
        // sleeps.
        const int ready = poll(fds, setCount + 1, setCount ? LISTEN_WAIT_MS : LISTEN_IDLE_WAIT_MS);
        if (ready > 0) {
            if (fds[0].revents) {
                uint64_t value;
                // Reading resets the eventfd counter; otherwise the next poll would return at
                // once. The descriptor does not block, and a failed read needs no handling.
                if (read(s_listenWakeFd, &value, sizeof(value)) < 0) {
                }
            }
            polled = true;
        }
    }
    CriticalSectionEnter(&layer.lock);
    // Nobody will watch the deadlines from here on, so the remaining connects end now, due or not.
    CloseConnects(true);
    CriticalSectionLeave(&layer.lock);
    return 0;
}

}  // namespace

//============================================================================
// The listen thread
//============================================================================

void SocketListenThreadStart() {
    SocketLayerState& layer = SocketLayer();
    // SocketListen already holds this lock when it calls, so the lock has to allow nested entry.
    CCritSectLock lock(&layer.lock);
    if (s_listenThread)
        return;
    s_listenWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s_listenWakeFd < 0)
        ErrorFatalf(__FILE__, __LINE__, "SocketListen %d", errno);
    // Set before the thread exists, since a thread that reads 0 leaves on its first pass.
    __atomic_store_n(&s_listenRunning, 1u, __ATOMIC_RELEASE);
    ThreadCreate(ListenThreadProc, nullptr, u"SocketListen", &s_listenThread);
    PlatformSetServiceShutdown(PLATFORM_SERVICE_SOCKETS, SocketShutdown);
}

void SocketListenThreadWake() {
    // The lock keeps SocketListenThreadStop from closing the descriptor between the test and the
    // write.
    CCritSectLock lock(&SocketLayer().lock);
    if (s_listenWakeFd >= 0) {
        const uint64_t one = 1;
        // The write adds to a counter, so several wakes before the next read end in a single
        // return of poll.
        if (write(s_listenWakeFd, &one, sizeof(one)) < 0) {
        }
    }
}

void SocketListenThreadStop() {
    SocketLayerState& layer = SocketLayer();
    IThread* thread;
    {
        CCritSectLock lock(&layer.lock);
        thread = s_listenThread;
        if (!thread)
            return;
        __atomic_store_n(&s_listenRunning, 0u, __ATOMIC_RELEASE);
    }
    SocketListenThreadWake();
    // The lock must be free here because the thread takes it for its last pass. The descriptor is
    // closed only afterwards, while the thread no longer polls it.
    thread->Stop();
    thread->Release();
    CCritSectLock lock(&layer.lock);
    s_listenThread = nullptr;
    close(s_listenWakeFd);
    s_listenWakeFd = -1;
}

bool SocketIsListenThread() {
    return s_onListenThread;
}

//============================================================================
// Listening sockets
//============================================================================

int ListenSocket(const NetAddress* bindAddress, uint32_t* port, uint32_t sendBufferBytes,
                 uint32_t recvBufferBytes) {
    // The port goes both ways: 0 asks the system to choose, and the choice is written back. A
    // failure returns -1 and sets *port to 0.
    const uint32_t requested = *port;
    int family;
    bool dualStack = false;
    if (AddressIsIPv4(bindAddress)) {
        family = AF_INET;
    } else if (AddressIsIPv6(bindAddress)) {
        family = AF_INET6;
    } else if (AddressIsEmpty(bindAddress)) {
        family = AF_INET6;
        // With no address given, one IPv6 socket serves both families if dual stack is available,
        // otherwise an IPv4 socket is used.
        dualStack = EnvIsVistaOrLater() != 0;
        if (!dualStack)
            family = AF_INET;
    } else {
        *port = 0;
        return -1;
    }

    int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 && dualStack) {
        // A system without IPv6 listens on IPv4 alone.
        family = AF_INET;
        dualStack = false;
        fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (fd < 0) {
        *port = 0;
        return -1;
    }
    // Linux gives accepted sockets the buffer sizes of the listening one, so they are set before
    // listen.
    SocketApplyBuffers(fd, sendBufferBytes, recvBufferBytes);
    // Connections of an earlier listener that linger in TIME_WAIT do not
    // keep the port; two listeners on one port are still refused.
    const int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));

    bool ok = true;
    NetAddress bound;
    if (family == AF_INET) {
        AddressSetIPv4(AddressIsIPv4(bindAddress) ? AddressGetIPv4(bindAddress) : 0, static_cast<uint16_t>(requested),
                       &bound);
    } else {
        const int v6Only = dualStack ? 0 : 1;
        // A failure matters only for dual stack, where IPv4 clients could not be relied on to get
        // through.
        if (setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof(v6Only)) != 0 && dualStack) {
            LogPrintf(LOG_ERROR, "setsockopt for IPv6 dual-stack support failed (%u)", static_cast<uint32_t>(errno));
            ok = false;
        }
        if (AddressIsIPv6(bindAddress))
            bound = *bindAddress;
        else
            AddressClear(&bound);
        // Family and port are set after the copy, so the requested port replaces one carried in
        // the address.
        bound.family = ADDRESS_FAMILY_IPV6;
        bound.port = htons(static_cast<uint16_t>(requested));
    }

    if (ok) {
        sockaddr_storage os;
        const uint32_t osBytes = AddressToSockAddr(&bound, reinterpret_cast<sockaddr*>(&os));
        if (bind(fd, reinterpret_cast<sockaddr*>(&os), osBytes) != 0) {
            // Saved first, because the formatting and logging calls may change errno.
            const uint32_t error = static_cast<uint32_t>(errno);
            if (AddressIsEmpty(bindAddress)) {
                LogPrintf(LOG_ERROR, "bind(port %u) failed (%u)", requested, error);
            } else {
                wchar text[ADDRESS_V6_TEXT_CHARS];
                AddressToString(bindAddress, arrsize(text), text, ADDRESS_FORMAT_WITH_PORT);
                LogPrintf(LOG_ERROR, "bind(%S:%u) failed (%u)", text, requested, error);
            }
            ok = false;
        }
    }
    // The system picked the port at bind, so it is asked for the number; an answer of 0 counts as
    // failure.
    if (ok && !requested) {
        sockaddr_storage os;
        socklen_t length = sizeof(os);
        NetAddress actual;
        AddressClear(&actual);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&os), &length) == 0)
            AddressFromSockAddr(&actual, reinterpret_cast<sockaddr*>(&os), length);
        *port = AddressGetPort(&actual);
        if (!*port)
            ok = false;
    }
    if (ok && listen(fd, SOCKET_LISTEN_BACKLOG) != 0)
        ok = false;
    if (!ok) {
        SocketCloseFd(fd, true);
        *port = 0;
        return -1;
    }
    return fd;
}

namespace Platform {

CListener::CListener(int handle, const NetAddress* address, uint32_t port, IListenerNotify* notify, uint32_t flags)
    : m_handle(handle), m_address(*address), m_port(port), m_notify(notify), m_flags(flags) {
}

CListener::~CListener() {
    // Finish sets the handle to -1, so it is not closed a second time.
    if (m_handle >= 0)
        SocketCloseFd(m_handle, true);
}

void CListener::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CListener::Release() {
    SocketLayerState& layer = SocketLayer();
    bool destroy = false;
    {
        CCritSectLock lock(&layer.lock);
        // The count drops under the layer lock, so the listen thread cannot finish the listener
        // between this and the checks below.
        if (RefCountDecrement(&m_refCount))
            return;
        // The last reference went without a Close, so the listener is closed here. It is not
        // deleted yet: it is still listed, and Finish takes a temporary reference whose release
        // comes back here and destroys it.
        if (!m_closed) {
            m_closed = 1;
            ++layer.changeCount;
            if (!__atomic_load_n(&s_listenRunning, __ATOMIC_ACQUIRE)) {
                // No listen thread to finish it: its last release destroys it.
                Finish();
                return;
            }
        } else {
            // Still listed: the listen thread finishes it and releases it
            // again.
            destroy = !m_link.IsLinked();
        }
    }
    // Once the lock is left, the listen thread may already have deleted the object, so the wake
    // path touches no member.
    if (destroy)
        MemDelete(this);
    else
        SocketListenThreadWake();
}

void CListener::SetBuffers(uint32_t sendBufferBytes, uint32_t recvBufferBytes) {
    CCritSectLock lock(&SocketLayer().lock);
    SocketApplyBuffers(m_handle, sendBufferBytes, recvBufferBytes);
}

// Returns after the listener is finished, except on the listen thread, which finishes it on a
// later pass. Callers must not hold the layer lock, since the listen thread needs it to get there.
void CListener::Close() {
    SocketLayerState& layer = SocketLayer();
    uint32_t target;
    {
        CCritSectLock lock(&layer.lock);
        ASSERT(!m_closed);
        m_closed = 1;
        target = ++layer.changeCount;
        if (!__atomic_load_n(&s_listenRunning, __ATOMIC_ACQUIRE)) {
            // No listen thread to finish it.
            Finish();
            return;
        }
    }
    SocketListenThreadWake();
    if (SocketIsListenThread())
        return;
    // With target 8, an applied count of 7 gives -1 and the wait goes on; 8 gives 0 and ends it.
    // The signed difference allows for wrap, and the second test ends the wait if the thread is
    // being stopped.
    while (static_cast<int32_t>(__atomic_load_n(&layer.appliedCount, __ATOMIC_ACQUIRE) - target) < 0 &&
           __atomic_load_n(&s_listenRunning, __ATOMIC_ACQUIRE))
        ThreadSleep(1);
}

int CListener::AcceptDuplicated(uint32_t sockInfoLen, const void*, uint32_t, const void*) {
    // Only the size is checked; no connection is taken over and the result is 0.
    ASSERTMSG(sockInfoLen == SOCKET_DUPLICATE_INFO_BYTES, "sockInfoLen == sizeof(WSAPROTOCOL_INFO)");
    return 0;
}

uint32_t CListener::AcceptAll() {
    uint32_t count = 0;
    for (;;) {
        sockaddr_storage os;
        socklen_t length = sizeof(os);
        // The listening socket does not block, so an empty queue makes accept4 fail and ends the
        // loop. An interrupted call is repeated; any other error also ends it, with the count so
        // far.
        const int fd = accept4(m_handle, reinterpret_cast<sockaddr*>(&os), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        CSocket* socket = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CSocket)(fd, nullptr, m_flags, 0, 0);
        // The local address is the one the listener was given plus the bound port; it is not asked
        // of the new connection.
        NetAddress local = m_address;
        AddressSetPort(static_cast<uint16_t>(m_port), &local);
        socket->StartAccepted(&local, m_notify, 0, nullptr);
        ++count;
        if (os.ss_family == AF_INET6)
            PerfIncrement(PERF_SOCKET_ACCEPTED_IPV6);
    }
    return count;
}

// Runs under the layer lock with m_closed already set. The extra reference keeps the object alive
// through the callback, which matters when Release got here with the count at zero.
void CListener::Finish() {
    AddRef();
    if (m_handle >= 0) {
        SocketCloseFd(m_handle, false);
        m_handle = -1;
    }
    m_notify->OnListenerClosed();
    // Unlinking comes before Release, which deletes the object only if it is no longer listed.
    SocketLayer().listenerList.Unlink(this);
    Release();
}

}  // namespace Platform

int SocketListen(uint32_t port, IListenerNotify* notify, IListener** listener, uint32_t sendBufferBytes,
                 uint32_t recvBufferBytes, const NetAddress* bindAddress, uint32_t flags) {
    ASSERT(listener);
    ASSERT(notify);
    *listener = nullptr;
    PlatformInit();
    // Checked before ListenSocket narrows the port to 16 bits; 65536 would otherwise turn into 0,
    // "any port".
    if (port > 0xFFFF)
        return 0;
    NetAddress address;
    if (bindAddress)
        address = *bindAddress;
    else
        AddressClear(&address);

    SocketLayerState& layer = SocketLayer();
    CListener* created = nullptr;
    {
        // One hold of the lock covers starting the thread, binding and listing, so the listen
        // thread sees the listener only when it is complete.
        CCritSectLock lock(&layer.lock);
        SocketListenThreadStart();
        uint32_t bound = port;
        const int fd = ListenSocket(&address, &bound, sendBufferBytes, recvBufferBytes);
        if (fd >= 0) {
            created = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CListener)(fd, &address, bound, notify,
                                                                                     flags);
            layer.listenerList.InsertTail(created);
            // Tells the listen thread to rebuild its set; without it the new listener would be
            // listed but not polled.
            ++layer.changeCount;
            // This reference is the caller's, to be given back with Release.
            created->AddRef();
        }
    }
    if (!created)
        return 0;
    *listener = created;
    // Without the wake, a thread already in poll would pick up the new listener only after its
    // timeout.
    SocketListenThreadWake();
    return 1;
}
