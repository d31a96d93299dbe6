// Sockets, connects and the reactor that finishes their operations.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Linux/SocketInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using Platform::CSocket;
using Platform::SocketConnectOp;
using Platform::SocketOp;
using Platform::SocketWriteOp;

namespace {

// The most events taken in one wait; further ready sockets are reported by the next.
constexpr uint32_t REACTOR_MAX_EVENTS = 64;

SocketLayerState s_layer;

// The reactor: one epoll set, a wake descriptor (its event carries a null
// pointer) and the chain of sockets whose registration ended.
CriticalSection s_reactorLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
// Both descriptors are -1 while the reactor is stopped, which UpdateInterest checks for.
int s_epollFd = -1;
int s_reactorWakeFd = -1;
IThread* s_reactorThread = nullptr;
// The thread's loop condition: set before the thread is created and cleared before it is woken to
// end.
volatile uint32_t s_reactorRunning = 0;
// Linked through m_reactorNext and guarded by s_reactorLock; each entry carries one reference to
// its socket.
CSocket* s_deferred = nullptr;

void WakeFd(int fd) {
    if (fd < 0)
        return;
    // An eventfd takes eight-byte writes and adds them up, so several wakes before the thread
    // looks become one event.
    const uint64_t one = 1;
    ssize_t written;
    do {
        written = write(fd, &one, sizeof(one));
    } while (written < 0 && errno == EINTR);
}

void DrainFd(int fd) {
    // One read resets the eventfd to zero. Without it the level-triggered descriptor would be
    // reported again at once and the loop would spin.
    uint64_t value;
    ssize_t got;
    do {
        got = read(fd, &value, sizeof(value));
    } while (got < 0 && errno == EINTR);
}

// Drops the references that the epoll registrations held. The chain is detached under the lock and
// walked outside it, because a Release may destroy the socket.
void ReleaseDeferred() {
    CSocket* chain;
    {
        CCritSectLock lock(&s_reactorLock);
        chain = s_deferred;
        s_deferred = nullptr;
    }
    while (chain) {
        // Read before Release, after which the socket may be gone.
        CSocket* next = chain->m_reactorNext;
        chain->m_reactorNext = nullptr;
        chain->Release();
        chain = next;
    }
}

uint32_t ReactorThreadProc(IThreadContext*, void*) {
    epoll_event events[REACTOR_MAX_EVENTS];
    while (__atomic_load_n(&s_reactorRunning, __ATOMIC_ACQUIRE)) {
        // Waits without a timeout, so ending the loop takes a write to the wake descriptor. A
        // failed wait gives -1 and simply skips the event loop.
        const int count = epoll_wait(s_epollFd, events, REACTOR_MAX_EVENTS, -1);
        for (int i = 0; i < count; ++i) {
            if (!events[i].data.ptr)
                DrainFd(s_reactorWakeFd);
            else
                static_cast<CSocket*>(events[i].data.ptr)->OnReactorEvent(events[i].events);
        }
        // After the batch: no event of it can still name these sockets.
        ReleaseDeferred();
    }
    // Picks up sockets deferred after the last batch.
    ReleaseDeferred();
    return 0;
}

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

ssize_t SendNoSignal(int fd, const void* data, size_t bytes) {
    ssize_t sent;
    do {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // would end the process.
        sent = send(fd, data, bytes, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

}  // namespace

SocketLayerState& SocketLayer() {
    return s_layer;
}

//============================================================================
// The reactor
//============================================================================

void SocketReactorStart() {
    // Called before each connect and for each accepted socket; only the first call after a stop
    // does the work.
    CCritSectLock lock(&s_reactorLock);
    if (s_reactorThread)
        return;
    s_epollFd = epoll_create1(EPOLL_CLOEXEC);
    s_reactorWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s_epollFd < 0 || s_reactorWakeFd < 0)
        ErrorFatalf(__FILE__, __LINE__, "SocketReactor %d", errno);
    epoll_event ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.events = EPOLLIN;
    // Tells the wake event from socket events, which carry their CSocket.
    ev.data.ptr = nullptr;
    if (epoll_ctl(s_epollFd, EPOLL_CTL_ADD, s_reactorWakeFd, &ev) != 0)
        ErrorFatalf(__FILE__, __LINE__, "SocketReactor %d", errno);
    // Set before the thread exists, or its first check could end the loop at once.
    __atomic_store_n(&s_reactorRunning, 1u, __ATOMIC_RELEASE);
    ThreadCreate(ReactorThreadProc, nullptr, u"SocketReactor", &s_reactorThread);
    // Registered only when the reactor really starts, so a process that uses no sockets has
    // nothing to stop here.
    PlatformSetServiceShutdown(PLATFORM_SERVICE_SOCKETS, SocketShutdown);
}

void SocketReactorStop() {
    IThread* thread;
    {
        CCritSectLock lock(&s_reactorLock);
        thread = s_reactorThread;
        if (!thread)
            return;
        __atomic_store_n(&s_reactorRunning, 0u, __ATOMIC_RELEASE);
        // Still under the lock, where the descriptor is known to be open.
        WakeFd(s_reactorWakeFd);
    }
    // Outside the lock, since the thread takes s_reactorLock in ReleaseDeferred on its way out.
    thread->Stop();
    thread->Release();
    CCritSectLock lock(&s_reactorLock);
    s_reactorThread = nullptr;
    // Closed only after the thread has been stopped, as its loop uses both descriptors.
    close(s_epollFd);
    close(s_reactorWakeFd);
    s_epollFd = -1;
    s_reactorWakeFd = -1;
}

// Takes over the reference that the registration held. An event already fetched may still carry
// the socket's address, so the reactor drops the reference only after its current batch.
void SocketReactorDefer(CSocket* socket) {
    bool running;
    {
        CCritSectLock lock(&s_reactorLock);
        running = s_reactorThread != nullptr;
        if (running) {
            socket->m_reactorNext = s_deferred;
            s_deferred = socket;
            // The thread may be asleep with no event due; the wake lets it release the socket
            // soon.
            WakeFd(s_reactorWakeFd);
        }
    }
    // Without a reactor no batch can name the socket. The release happens outside the lock because
    // it may run the destructor.
    if (!running)
        socket->Release();
}

int SocketReactorFd() {
    return s_epollFd;
}

//============================================================================
// Descriptor helpers
//============================================================================

void SocketApplyBuffers(int fd, uint32_t sendBufferBytes, uint32_t recvBufferBytes) {
    // A socket whose descriptor could not be created comes through here too.
    if (fd < 0)
        return;
    if (sendBufferBytes) {
        // Zero keeps the system's size. Large values are capped, as the option takes an int:
        // 0xFFFFFFFF becomes 2147483647 and not -1.
        const int value = static_cast<int>(std::min<uint32_t>(sendBufferBytes, INT32_MAX));
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value));
    }
    if (recvBufferBytes) {
        const int value = static_cast<int>(std::min<uint32_t>(recvBufferBytes, INT32_MAX));
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value));
    }
}

void SocketCloseFd(int fd, bool abortive) {
    if (fd < 0)
        return;
    if (abortive) {
        // Lingering switched on with a time of zero makes close drop unsent data and reset the
        // connection, instead of sending the rest in the background.
        linger value;
        value.l_onoff = 1;
        value.l_linger = 0;
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &value, sizeof(value));
    }
    close(fd);
}

namespace Platform {

//============================================================================
// CSocket: life cycle
//============================================================================

CSocket::CSocket(int handle, ISocketNotify* notify, uint32_t flags, uint32_t sendBufferBytes,
                 uint32_t recvBufferBytes)
    : CIoConn(handle, 0), m_notify(notify), m_socketFlags(flags), m_createTime(TimeGetMs()) {
    // The socket's own reference, given up once in OnIoIdle.
    m_refCount.count = 1;
    // One read operation lives inside the socket and is used again and again, so at most one read
    // may be outstanding.
    IoOpInit(&m_readOp.io, 0, 0, 1, Signal{});
    m_readOp.type = SOCKET_OP_READ;
    SocketApplyBuffers(handle, sendBufferBytes, recvBufferBytes);
    PerfIncrement(PERF_SOCKET_OBJECTS);
}

CSocket::~CSocket() {
    FreeOverflow();
    if (m_bulk)
        MemFree(m_bulk);
    // Reached only when CloseHandle never ran, as that sets the handle to -1.
    if (m_handle >= 0)
        SocketCloseFd(m_handle, true);
    PerfDecrement(PERF_SOCKET_OBJECTS);
}

void CSocket::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CSocket::Release() {
    if (!RefCountDecrement(&m_refCount))
        MemDelete(this);
}

void CSocket::FreeOverflow() {
    if (m_overflow) {
        MemFree(m_overflow);
        m_overflow = nullptr;
        m_overflowBytes = 0;
    }
}

// Hands a finished operation to the socket pool, which then calls OnIoComplete. Results travel in
// the op: bytes on success, an errno value in overlapped.internal on failure.
void CSocket::Post(SocketOp* op, uint32_t bytes) {
    // The key is the address as a CIoConn, the type that the pool associates. If the pool refuses
    // the post, the completion runs right here, since an operation that never completed would keep
    // its I/O reference forever.
    if (!ThreadPoolPost(THREAD_POOL_SOCKET, reinterpret_cast<uintptr_t>(static_cast<CIoConn*>(this)),
                        &op->io.overlapped, bytes))
        DispatchCompletion(&op->io, bytes);
}

// Closes once and makes sure that every parked operation still completes, because each holds an
// I/O reference. Called with the socket's lock held.
void CSocket::CloseHandle(ECloseMode mode) {
    // Set before anything else: completions and events that come later see it and start nothing
    // new.
    if (m_closed)
        return;
    m_closed = 1;
    SocketOp* in = m_armedIn;
    SocketOp* out = m_armedOut;
    m_armedIn = nullptr;
    m_armedOut = nullptr;
    // Remembered, since the flag is cleared below while the registration's reference is passed on
    // only at the end.
    const bool wasRegistered = m_registered;
    if (m_registered) {
        epoll_event ev;
        std::memset(&ev, 0, sizeof(ev));
        // Removed while the descriptor is still open; after close its number may already belong to
        // another file.
        epoll_ctl(SocketReactorFd(), EPOLL_CTL_DEL, m_handle, &ev);
        m_registered = false;
    }
    if (m_handle >= 0) {
        SocketCloseFd(m_handle, mode == CLOSE_ABORTIVE);
        m_handle = -1;
    }
    if (in) {
        // A read gets ECANCELED with 0 bytes, which SocketDispatchRead takes as the end.
        in->io.overlapped.internal = ECANCELED;
        Post(in, 0);
    }
    if (out) {
        out->io.overlapped.internal = ECANCELED;
        // Only a write has this error field; a connect parked here is judged by
        // overlapped.internal.
        if (out->type == SOCKET_OP_WRITE)
            reinterpret_cast<SocketWriteOp*>(out)->error = 1;
        Post(out, 0);
    }
    // A read held back by suspension is not armed, but it took an I/O reference in IssueRead.
    // Completing it with 0 bytes gives that back.
    if (m_socketFlags & FLAG_READ_DUE) {
        m_socketFlags &= ~FLAG_READ_DUE;
        Post(&m_readOp, 0);
    }
    // Comes last, because without a running reactor it drops the reference at once.
    if (wasRegistered)
        SocketReactorDefer(this);
}

void CSocket::Close() {
    Lock();
    CloseHandle(CLOSE_ABORTIVE);
    Unlock();
}

void CSocket::CloseGraceful() {
    Lock();
    CloseHandle(CLOSE_GRACEFUL);
    Unlock();
}

// Ends the socket when no I/O is left: closes the handle, tells the notify and gives up the
// socket's own reference.
void CSocket::OnIoIdle() {
    ISocketNotify* notify = nullptr;
    bool last = false;
    Lock();
    CloseHandle(CLOSE_ABORTIVE);
    // Counted again after the close, which may have posted operations. m_idleDone keeps OnClose
    // and the final Release to one time each.
    if (GetIoCount() == 0 && !m_idleDone) {
        m_idleDone = 1;
        last = true;
        notify = m_notify;
        m_notify = nullptr;
    }
    Unlock();
    if (!last)
        return;
    // Called without the lock, so the notify can do lengthy work or take locks of its own. After a
    // failed connect m_notify is null and there is no OnClose.
    if (notify)
        notify->OnClose(this);
    Release();
}

void CSocket::SetDelay(int delay) {
    Lock();
    if (!m_closed && m_handle >= 0) {
        // The option means the opposite of the parameter: a delay of 0 sets TCP_NODELAY to 1 and
        // sends small packets at once.
        const int value = delay == 0 ? 1 : 0;
        setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value));
    }
    Unlock();
}

int CSocket::Duplicate(TSocketByteArray* out, uint32_t) {
    ASSERTMSG(m_socketFlags & FLAG_ENABLE_DUP, "m_flags & FLAG_ENABLE_DUP");
    out->SetCount(0);
    return 0;
}

//============================================================================
// CSocket: the reactor's side
//============================================================================

void CSocket::UpdateInterest() {
    if (m_handle < 0)
        return;
    uint32_t mask = 0;
    if (m_armedIn)
        mask |= EPOLLIN | EPOLLRDHUP;
    if (m_armedOut)
        mask |= EPOLLOUT;
    // Nothing to wait for. The registration may stay, since EPOLLONESHOT has silenced it after its
    // last event.
    if (!mask)
        return;
    epoll_event ev;
    std::memset(&ev, 0, sizeof(ev));
    // One event per arming, so the reactor does not report the socket again while a completion is
    // still being handled. Both directions share the registration, so the mask names all that is
    // parked, not just the newest.
    ev.events = mask | EPOLLONESHOT;
    ev.data.ptr = this;
    const int epollFd = SocketReactorFd();
    int result;
    if (!m_registered) {
        result = epollFd < 0 ? -1 : epoll_ctl(epollFd, EPOLL_CTL_ADD, m_handle, &ev);
        if (result == 0) {
            m_registered = true;
            // Belongs to the registration, whose events carry a bare pointer. CloseHandle passes
            // it to SocketReactorDefer.
            AddRef();
        }
    } else {
        result = epollFd < 0 ? -1 : epoll_ctl(epollFd, EPOLL_CTL_MOD, m_handle, &ev);
    }
    if (result != 0) {
        // Without the reactor nothing would finish them: they fail now.
        const int error = errno ? errno : EBADF;
        SocketOp* in = m_armedIn;
        SocketOp* out = m_armedOut;
        // Cleared before posting, so that a later CloseHandle cannot complete them a second time.
        m_armedIn = nullptr;
        m_armedOut = nullptr;
        if (in) {
            in->io.overlapped.internal = static_cast<uintptr_t>(error);
            Post(in, 0);
        }
        if (out) {
            out->io.overlapped.internal = static_cast<uintptr_t>(error);
            if (out->type == SOCKET_OP_WRITE)
                reinterpret_cast<SocketWriteOp*>(out)->error = 1;
            Post(out, 0);
        }
    }
}

// Parks an operation until the descriptor is ready: reads on the in side, writes and connects on
// the out side, one for each.
void CSocket::Arm(bool out, SocketOp* op) {
    if (out)
        m_armedOut = op;
    else
        m_armedIn = op;
    UpdateInterest();
}

void CSocket::OnReactorEvent(uint32_t events) {
    Lock();
    // The event was fetched before the close; the deferred reference is what keeps this object
    // valid here.
    if (m_closed) {
        Unlock();
        return;
    }
    SocketOp* in = nullptr;
    SocketOp* out = nullptr;
    // A hang-up or error wakes both sides, so each operation finds out through its own system
    // call.
    if (m_armedIn && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) {
        in = m_armedIn;
        m_armedIn = nullptr;
    }
    if (m_armedOut && (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))) {
        out = m_armedOut;
        m_armedOut = nullptr;
    }
    if (in) {
        const int got = Receive();
        if (got >= 0) {
            // Zero bytes are posted as well: they mean that the peer has finished sending.
            Post(in, static_cast<uint32_t>(got));
        } else if (WouldBlock(errno)) {
            // A false alarm: the read is parked again and UpdateInterest below arms it.
            m_armedIn = in;
        } else {
            in->io.overlapped.internal = static_cast<uintptr_t>(errno);
            Post(in, 0);
        }
    }
    if (out) {
        if (out->type == SOCKET_OP_CONNECT) {
            ContinueConnect(reinterpret_cast<SocketConnectOp*>(out));
        } else {
            auto* write = reinterpret_cast<SocketWriteOp*>(out);
            // Only -1 is left to handle here. For 1 the write has been posted, for 0 it has been
            // parked again.
            if (ContinueWrite(write) < 0) {
                write->error = 1;
                write->op.io.overlapped.internal = static_cast<uintptr_t>(errno);
                Post(&write->op, 0);
            }
        }
    }
    // The event used up the one-shot registration, also for a side that was not served, so what is
    // still parked must be armed anew.
    UpdateInterest();
    Unlock();
}

// Sends from op->sent onwards. Returns 1 when all is sent and the completion posted, 0 when parked
// for later, and -1 with errno set when the caller must complete the write.
int CSocket::ContinueWrite(SocketWriteOp* op) {
    while (op->sent < op->filled) {
        const ssize_t sent = SendNoSignal(m_handle, op->data + op->sent, op->filled - op->sent);
        if (sent > 0) {
            // If 600 of 1000 bytes go out and the next send would block, the write is parked with
            // sent at 600, and the next event sends the other 400.
            op->sent += static_cast<uint32_t>(sent);
        } else if (sent < 0 && WouldBlock(errno)) {
            Arm(true, &op->op);
            return 0;
        } else {
            if (!sent)
                errno = EPIPE;
            return -1;
        }
    }
    Post(&op->op, op->filled);
    return 1;
}

// Finishes the connection and then sends the first data that came with it. The operation completes
// once, after the last of that data or at the first error.
void CSocket::ContinueConnect(SocketConnectOp* op) {
    if (!op->connected) {
        int error = 0;
        socklen_t length = sizeof(error);
        // For a non-blocking connect a writable socket only means that the attempt is over;
        // SO_ERROR tells how it ended.
        if (getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error) {
            op->op.io.overlapped.internal = static_cast<uintptr_t>(error);
            Post(&op->op, 0);
            return;
        }
        // Remembered, so that an event for more of the first data skips the check above.
        op->connected = 1;
    }
    while (op->sent < op->bytes) {
        const ssize_t sent = SendNoSignal(m_handle, op->data + op->sent, op->bytes - op->sent);
        if (sent > 0) {
            op->sent += static_cast<uint32_t>(sent);
        } else if (sent < 0 && WouldBlock(errno)) {
            Arm(true, &op->op);
            return;
        } else {
            op->op.io.overlapped.internal = static_cast<uintptr_t>(sent < 0 ? errno : EPIPE);
            Post(&op->op, 0);
            return;
        }
    }
    Post(&op->op, op->bytes);
}

//============================================================================
// CSocket: connecting
//============================================================================

void CSocket::BeginConnect(uint32_t connectionId, const NetAddress* remote, uint32_t bytes, const void* data,
                           uint32_t timeoutMs, const NetAddress* bindAddress, uint16_t bindPort) {
    auto* op = static_cast<SocketConnectOp*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(SocketConnectOp)) + bytes, MEM_CATEGORY_NETWORKING));
    IoOpInit(&op->op.io, 0, 0, 1, Signal{});
    op->op.type = SOCKET_OP_CONNECT;
    op->socket = this;
    op->connectionId = connectionId;
    op->addrs[0] = *remote;
    // addrs[0] is the remote side. addrs[1] is the local one, known only after connecting.
    AddressClear(&op->addrs[1]);
    op->deadline = TimeGetMs() + timeoutMs;
    op->bytes = bytes;
    op->sent = 0;
    op->connected = 0;
    op->data = reinterpret_cast<uint8_t*>(op + 1);
    if (bytes)
        std::memcpy(op->data, data, bytes);
    PerfIncrement(PERF_SOCKET_CONNECTS_PENDING);
    PerfIncrement(PERF_SOCKET_CONNECTS_STARTED);

    NetAddress bindAddr;
    if (bindAddress)
        bindAddr = *bindAddress;
    else
        AddressClear(&bindAddr);

    bool ok = false;
    // Reported when the address family is wrong, the descriptor is missing or the pool refuses the
    // socket.
    int error = EINVAL;
    // Runs once; each break leaves ok false and skips the remaining steps.
    do {
        if (!AddressIsIPv4(remote) && !AddressIsIPv6(remote)) {
            LogPrintf(LOG_ERROR, "BeginConnect: Invalid address family");
            break;
        }
        if (m_handle < 0 || !ThreadPoolAssociate(THREAD_POOL_SOCKET, this))
            break;
        NetAddress local;
        AddressClear(&local);
        if (AddressIsIPv4(remote)) {
            // Without a usable bind address the socket binds to any local address, with bindPort
            // still applied.
            AddressSetIPv4(AddressIsIPv4(&bindAddr) ? AddressGetIPv4(&bindAddr) : 0, bindPort, &local);
        } else {
            local.family = ADDRESS_FAMILY_IPV6;
            local.port = htons(bindPort);
            if (AddressIsIPv6(&bindAddr)) {
                std::memcpy(local.ipv6, bindAddr.ipv6, sizeof(local.ipv6));
                local.scopeId = bindAddr.scopeId;
            }
        }
        sockaddr_storage os;
        const uint32_t osBytes = AddressToSockAddr(&local, reinterpret_cast<sockaddr*>(&os));
        if (bind(m_handle, reinterpret_cast<sockaddr*>(&os), osBytes) != 0) {
            error = errno;
            LogPrintf(LOG_ERROR, "bind(port %u) failed (%u)", static_cast<uint32_t>(bindPort),
                      static_cast<uint32_t>(error));
            break;
        }
        ok = true;
    } while (false);

    if (ok) {
        // Released before the socket's lock is taken: SocketCancelConnect takes them in the order
        // layer, then socket, and the reverse order could deadlock.
        CCritSectLock lock(&s_layer.lock);
        SocketReactorStart();
        SocketListenThreadStart();
        // After the last entry whose deadline is not later than this one.
        IoOp* after = nullptr;
        // The list stays sorted by deadline. Searching from the tail is short when timeouts are
        // alike, since new connects then belong at the end.
        for (IoOp* node = s_layer.connectList.Tail(); node; node = s_layer.connectList.Prev(node)) {
            const auto* other = reinterpret_cast<const SocketConnectOp*>(node);
            // The signed difference survives the wrap of the millisecond clock: 0xFFFFFFF0 less
            // 0x10 is -32, so the deadline before the wrap counts as earlier. Equal deadlines keep
            // their starting order.
            if (static_cast<int32_t>(other->deadline - op->deadline) <= 0) {
                after = node;
                break;
            }
        }
        if (after)
            s_layer.connectList.InsertAfter(&op->op.io, after);
        else
            s_layer.connectList.InsertHead(&op->op.io);
    }

    Lock();
    // The connect is already in the list here, so a cancel may have closed the socket in between.
    if (ok && !m_closed) {
        sockaddr_storage os;
        const uint32_t osBytes = AddressToSockAddr(remote, reinterpret_cast<sockaddr*>(&os));
        int result;
        do {
            result = connect(m_handle, reinterpret_cast<sockaddr*>(&os), osBytes);
        } while (result != 0 && errno == EINTR);
        // It can succeed at once, for example to the same machine, and the first data then goes
        // out right away.
        if (result == 0) {
            op->connected = 1;
            ContinueConnect(op);
        } else if (errno == EINPROGRESS) {
            Arm(true, &op->op);
        } else {
            error = errno;
            ok = false;
        }
    } else {
        ok = false;
    }
    if (!ok) {
        op->op.io.overlapped.internal = static_cast<uintptr_t>(error);
        Post(&op->op, 0);
    }
    Unlock();
}

// The end of each connect, good or bad. Frees the op and gives back the I/O reference that
// SocketConnect took.
void CSocket::OnConnectDone(SocketConnectOp* op) {
    {
        CCritSectLock lock(&s_layer.lock);
        s_layer.connectList.Unlink(&op->op.io);
    }
    Lock();
    // All must hold: a socket closed after the connection was made but before this ran still
    // counts as failed.
    const bool connected = !m_closed && m_handle >= 0 && op->op.io.overlapped.internal == 0 && op->connected;
    ISocketNotify* notify = m_notify;
    if (!connected) {
        // Taken away, so a failed connect reports OnConnectFailed and no OnClose after it.
        m_notify = nullptr;
    } else {
        sockaddr_storage os;
        socklen_t length = sizeof(os);
        if (getsockname(m_handle, reinterpret_cast<sockaddr*>(&os), &length) == 0)
            AddressFromSockAddr(&op->addrs[1], reinterpret_cast<sockaddr*>(&os), length);
    }
    Unlock();
    if (!connected) {
        if (notify)
            notify->OnConnectFailed(op->addrs);
    } else if (notify && notify->OnConnect(this, op->addrs)) {
        IssueRead();
    }
    ASSERTMSG(!op->op.io.link.IsLinked(), "!op->link.IsLinked()");
    // The op came from raw memory, so its link has to be destroyed by hand before the free.
    op->op.io.link.~TLink();
    MemFree(op);
    PerfDecrement(PERF_SOCKET_CONNECTS_PENDING);
    // Comes last: if it is the final I/O reference, the socket may not outlive it.
    ReleaseIoRef();
}

//============================================================================
// CSocket: accepted sockets
//============================================================================

void CSocket::StartAccepted(const NetAddress* local, IListenerNotify* listenerNotify, uint32_t bytes,
                            const void* data) {
    // An accepted socket is created without a notify; the listener's OnAccept supplies it.
    ASSERTMSG(!m_notify, "!m_notify");
    // Holds the socket during the setup. Each return below gives it back, which ends a socket that
    // nobody took.
    AddIoRef();
    if (!ThreadPoolAssociate(THREAD_POOL_SOCKET, this)) {
        ReleaseIoRef();
        return;
    }
    SocketReactorStart();
    NetAddress addrs[2];
    AddressClear(&addrs[0]);
    sockaddr_storage os;
    socklen_t length = sizeof(os);
    if (getpeername(m_handle, reinterpret_cast<sockaddr*>(&os), &length) == 0)
        AddressFromSockAddr(&addrs[0], reinterpret_cast<sockaddr*>(&os), length);
    AddressNormalize(&addrs[0], &addrs[0]);
    addrs[1] = *local;
    AttachOp(&m_readOp.io);

    ISocketNotify* notify = listenerNotify->OnAccept(this, addrs);
    if (!notify) {
        ReleaseIoRef();
        return;
    }
    Lock();
    // Set before the first read is issued, since SocketDispatchRead passes data to m_notify.
    m_notify = notify;
    Unlock();
    if (!bytes) {
        IssueRead();
    } else {
        // Data that was received along with the accept is delivered as if a read had just
        // completed. What does not fit the read buffer goes into a block of its own, used for this
        // one completion.
        if (bytes > m_readCapacity) {
            m_overflowArena = MEM_ARENA_DEFAULT;
            m_overflow = static_cast<uint8_t*>(MEM_ALLOC(m_overflowArena, bytes, MEM_CATEGORY_NETWORKING));
            m_overflowBytes = bytes;
            std::memcpy(m_overflow, data, bytes);
        } else {
            std::memcpy(m_readData, data, bytes);
        }
        // Stands in for the reference IssueRead would take, as the completion gives one back.
        AddIoRef();
        Post(&m_readOp, bytes);
    }
    ReleaseIoRef();
}

//============================================================================
// CSocket: reading
//============================================================================

void CSocket::IssueRead() {
    bool release = false;
    Lock();
    if (m_closed) {
        Unlock();
        return;
    }
    // One reference for each outstanding read, given back by its completion or below.
    AddIoRef();
    if (m_socketFlags & FLAG_READ_SUSPENDED) {
        // The read is only noted and keeps its reference; CloseHandle completes it if the socket
        // closes first.
        m_socketFlags |= FLAG_READ_DUE;
        Unlock();
        return;
    }
    // No room: a receive of zero bytes would return 0 and look like the peer's end, so reading
    // stops instead.
    if (m_bytesLeft >= m_readCapacity) {
        release = true;
    } else {
        const int got = Receive();
        if (got >= 0)
            Post(&m_readOp, static_cast<uint32_t>(got));
        else if (WouldBlock(errno))
            Arm(false, &m_readOp);
        else
            release = true;
    }
    Unlock();
    // After Unlock, as the socket may not outlive its last I/O reference.
    if (release)
        ReleaseIoRef();
}

// Receives behind the bytes the notify has not consumed yet. Returns the count, 0 at the end of
// the stream, or -1 with errno set.
int CSocket::Receive() {
    const uint32_t space = m_readCapacity - m_bytesLeft;
    ssize_t got;
    do {
        got = recv(m_handle, m_readData + m_bytesLeft, space, 0);
    } while (got < 0 && errno == EINTR);
    // The socket held at least what the small buffer takes: more may follow.
    if (got == static_cast<ssize_t>(space) && !m_bulk)
        m_wantBulk = true;
    return static_cast<int>(got);
}

// Offers the first data of an accepted socket that was too large for the read buffer. False ends
// reading.
bool CSocket::OfferOverflow(ISocketNotify* notify, uint32_t bytes) {
    if (bytes > m_overflowBytes - m_bytesLeft) {
        LogPrintf(LOG_ERROR, "SocketDispatchRead error for %p: %d %d %d\r\n", static_cast<void*>(notify),
                  static_cast<int>(m_bytesLeft), static_cast<int>(bytes), 0);
        return false;
    }
    // Counted as held before the offer, then reduced by what the notify consumed.
    m_bytesLeft += bytes;
    uint32_t bytesProcessed = 0;
    if (!notify || !notify->OnRead(this, m_bytesLeft, m_overflow, &bytesProcessed))
        return false;
    ASSERTMSG(bytesProcessed <= m_bytesLeft, "bytesProcessed <= m_bytesLeft");
    if (bytesProcessed > m_bytesLeft)
        bytesProcessed = m_bytesLeft;
    const uint32_t total = m_bytesLeft;
    m_bytesLeft -= bytesProcessed;
    if (m_bytesLeft) {
        // The rest must move into the ordinary read buffer. It is kept only if the whole amount
        // would have fitted there; otherwise reading ends.
        if (m_bytesLeft > SOCKET_READ_BUFFER_BYTES || total > SOCKET_READ_BUFFER_BYTES) {
            LogPrintf(LOG_ERROR, "SocketDispatchRead error for %p: %d %d %d\r\n", static_cast<void*>(notify),
                      static_cast<int>(m_bytesLeft), static_cast<int>(bytes), static_cast<int>(bytesProcessed));
            return false;
        }
        // A rest that fills the buffer would leave the next receive no room.
        if (m_bytesLeft == SOCKET_READ_BUFFER_BYTES)
            return false;
        std::memmove(m_readData, m_overflow + bytesProcessed, m_bytesLeft);
    }
    FreeOverflow();
    return true;
}

// Offers the held bytes in pieces until they are used up, the notify asks for more, or it refuses.
// False ends reading.
bool CSocket::OfferHeld(ISocketNotify* notify) {
    // The held bytes lie at the start of the buffer; offset counts those
    // consumed in this completion.
    uint32_t offset = 0;
    bool reading = true;
    while (m_bytesLeft) {
        // Even from the bulk buffer the notify never sees more than SOCKET_READ_BUFFER_BYTES at
        // once.
        const uint32_t offered = std::min(m_bytesLeft, SOCKET_READ_BUFFER_BYTES);
        uint32_t bytesProcessed = 0;
        if (!notify || !notify->OnRead(this, offered, m_readData + offset, &bytesProcessed)) {
            reading = false;
            break;
        }
        ASSERTMSG(bytesProcessed <= offered, "bytesProcessed <= m_bytesLeft");
        // Keeps the subtraction below from wrapping should the notify claim more than it was
        // offered.
        if (bytesProcessed > offered)
            bytesProcessed = offered;
        offset += bytesProcessed;
        m_bytesLeft -= bytesProcessed;
        const uint32_t rest = offered - bytesProcessed;
        // A full offer that was not touched: nothing more can come of it.
        if (rest == SOCKET_READ_BUFFER_BYTES) {
            reading = false;
            break;
        }
        // The notify waits for more than the socket held: read on.
        if (rest && rest == m_bytesLeft)
            break;
    }
    // Moves the rest to the front, where Receive expects it. The regions may overlap, hence
    // memmove.
    if (m_bytesLeft && offset)
        std::memmove(m_readData, m_readData + offset, m_bytesLeft);
    return reading;
}

void CSocket::SocketDispatchRead(uint32_t bytes) {
    // End of stream, error and cancelled read all arrive as 0 bytes. No new read follows and the
    // read's reference goes.
    if (!bytes) {
        ReleaseIoRef();
        return;
    }
    ++m_readCompletions;
    ISocketNotify* notify = m_notify;
    bool reading;
    if (m_overflow) {
        reading = OfferOverflow(notify, bytes);
    } else if (bytes > m_readCapacity - m_bytesLeft) {
        LogPrintf(LOG_ERROR, "SocketDispatchRead error for %p: %d %d %d\r\n", static_cast<void*>(notify),
                  static_cast<int>(m_bytesLeft), static_cast<int>(bytes), 0);
        reading = false;
    } else {
        m_bytesLeft += bytes;
        reading = OfferHeld(notify);
    }
    if (!reading) {
        ReleaseIoRef();
        return;
    }
    // No read is outstanding: the buffer may change.
    if (m_wantBulk && !m_bulk) {
        m_wantBulk = false;
        m_bulk = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, SOCKET_READ_BULK_BYTES, MEM_CATEGORY_NETWORKING));
        std::memcpy(m_bulk, m_readData, m_bytesLeft);
        m_readData = m_bulk;
        m_readCapacity = SOCKET_READ_BULK_BYTES;
    }
    // Takes its own reference before this completion gives up the old one, so the count does not
    // touch zero between two reads.
    IssueRead();
    ReleaseIoRef();
}

//============================================================================
// CSocket: writing
//============================================================================

int CSocket::QueueWrite(uint32_t bytes, const uint8_t* data, SocketWriteOp** created) {
    const uint32_t now = TimeGetMs();
    for (IoOp* io = FirstOp(); io; io = NextOp(io)) {
        const auto* write = reinterpret_cast<const SocketWriteOp*>(io);
        // Skips writes already being sent; the first queued one is the oldest, so looking at that
        // one is enough.
        if (write->op.type != SOCKET_OP_WRITE_QUEUED)
            continue;
        const uint32_t queueAge = now - write->createTime;
        const uint32_t socketAge = now - m_createTime;
        // Both ages must be reached, so a young socket is not dropped for a slow start. The
        // unsigned differences stay right when the clock wraps.
        if (queueAge >= SOCKET_BACKLOG_QUEUE_AGE_MS && socketAge >= SOCKET_BACKLOG_SOCKET_AGE_MS) {
            PerfIncrement(PERF_SOCKET_BACKLOG_DROPS);
            LogPrintf(LOG_PERF, "Backlog, q:%u, i:%u", queueAge, socketAge);
            CloseHandle(CLOSE_ABORTIVE);
            return 0;
        }
        break;
    }
    // Counts all bytes once, wherever they end up; StartWrite subtracts them again through
    // op->filled.
    PerfAdd(PERF_SOCKET_BYTES_QUEUED, bytes);
    if (IoOp* lastIo = LastOp()) {
        auto* last = reinterpret_cast<SocketWriteOp*>(lastIo);
        if (last->op.type == SOCKET_OP_WRITE_QUEUED && last->filled < last->capacity) {
            // With 300 bytes of room and 500 to queue, 300 top up the last write and 200 go into a
            // new one.
            const uint32_t fill = std::min(last->capacity - last->filled, bytes);
            std::memcpy(const_cast<uint8_t*>(last->data) + last->filled, data, fill);
            last->filled += fill;
            data += fill;
            bytes -= fill;
        }
    }
    if (!bytes)
        return 1;
    // Small writes get spare room, so the sends that follow can join them instead of allocating.
    const uint32_t capacity = std::max(bytes, SOCKET_WRITE_MIN_BYTES);
    auto* op = static_cast<SocketWriteOp*>(MEM_ALLOC(
        MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(SocketWriteOp)) + capacity, MEM_CATEGORY_NETWORKING));
    IoOpInit(&op->op.io, 0, 0, 0, Signal{});
    op->op.type = SOCKET_OP_WRITE_QUEUED;
    op->sendNotify = nullptr;
    op->error = 0;
    op->createTime = now;
    op->filled = bytes;
    op->capacity = capacity;
    op->data = reinterpret_cast<uint8_t*>(op + 1);
    op->sent = 0;
    std::memcpy(const_cast<uint8_t*>(op->data), data, bytes);
    op->op.io.ioId = NextIoId();
    AddOp(&op->op.io);
    // Stays untouched when everything fitted into the last write, so the caller must set it to
    // null first.
    if (created)
        *created = op;
    return 1;
}

// Turns a queued write into one in flight. SendBuffers and SendNoCopy call it with the lock
// already held, so the lock has to nest.
int CSocket::StartWrite(SocketWriteOp* op) {
    // Under the lock: QueueWrite fills only writes not yet issued.
    Lock();
    PerfSubtract(PERF_SOCKET_BYTES_QUEUED, op->filled);
    PerfAdd(PERF_SOCKET_BYTES_IN_FLIGHT, op->filled);
    // From here on QueueWrite leaves the write alone. Otherwise filled could change between the
    // counters' add here and subtract in OnIoComplete.
    op->op.type = SOCKET_OP_WRITE;
    AttachOp(&op->op.io);
    if (!m_closed && ContinueWrite(op) >= 0) {
        // Still under the lock: once it drops, the write's completion may
        // close and release the socket on another thread.
        OnSendIssued();
        Unlock();
        return 1;
    }
    op->error = 1;
    // Cancels parked operations only. This write is not parked, so it is posted separately and
    // completes once.
    CloseHandle(CLOSE_ABORTIVE);
    Post(&op->op, 0);
    Unlock();
    return 0;
}

// Sends directly while nothing is waiting and queues only what the kernel did not take. Returns 0
// once the socket is closed or fails.
int CSocket::SendBuffers(uint32_t bufferCount, const SocketBuffer* buffers) {
    ASSERT(bufferCount);
    int result = 1;
    Lock();
    for (uint32_t i = 0; i < bufferCount; ++i) {
        if (m_closed) {
            result = 0;
            break;
        }
        const uint8_t* data = static_cast<const uint8_t*>(buffers[i].data);
        uint32_t bytes = buffers[i].bytes;
        // Asked for each buffer: as soon as one leaves a rest in the queue, the later ones must
        // line up behind it to keep the byte order.
        const bool outstanding = FirstOp() != nullptr;
        if (!outstanding) {
            const ssize_t sent = SendNoSignal(m_handle, data, bytes);
            if (sent >= 0) {
                // If 2000 of 5000 bytes are taken, the other 3000 are copied into a write and
                // started below.
                data += sent;
                bytes -= static_cast<uint32_t>(sent);
            } else if (!WouldBlock(errno)) {
                CloseHandle(CLOSE_ABORTIVE);
                result = 0;
                break;
            }
        }
        if (!bytes)
            continue;
        SocketWriteOp* created = nullptr;
        if (!QueueWrite(bytes, data, &created)) {
            result = 0;
            break;
        }
        // Only the first write is started here; the others wait behind it and reach StartWrite
        // through OnIoComplete.
        if (!outstanding && created && !StartWrite(created)) {
            result = 0;
            break;
        }
    }
    Unlock();
    OnSendIssued();
    return result;
}

int CSocket::Send(uint32_t bytes, const void* data) {
    ASSERT(bytes);
    const SocketBuffer buffer = {bytes, data};
    return SendBuffers(1, &buffer);
}

// Queues the caller's memory itself, which must therefore stay valid until OnSendComplete.
int CSocket::SendNoCopy(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) {
    ASSERT(dataBytes);
    Lock();
    // No operation exists yet, so this failure brings no OnSendComplete. If StartWrite fails
    // below, the write is posted and the notify does hear of it.
    if (m_closed) {
        Unlock();
        return 0;
    }
    auto* op = static_cast<SocketWriteOp*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(SocketWriteOp)), MEM_CATEGORY_NETWORKING));
    IoOpInit(&op->op.io, 0, 0, 0, Signal{});
    op->op.type = SOCKET_OP_WRITE_QUEUED;
    op->sendNotify = notify;
    op->error = 0;
    op->createTime = TimeGetMs();
    op->filled = dataBytes;
    // Equal to filled, so QueueWrite sees no spare room and never writes into the caller's memory.
    op->capacity = dataBytes;
    op->data = static_cast<const uint8_t*>(data);
    op->sent = 0;
    PerfAdd(PERF_SOCKET_BYTES_QUEUED, dataBytes);
    op->op.io.ioId = NextIoId();
    AddOp(&op->op.io);
    int result = 1;
    // Starts only when it is the first in line; otherwise it waits behind the earlier writes.
    if (FirstOp() == &op->op.io)
        result = StartWrite(op);
    Unlock();
    return result;
}

//============================================================================
// CSocket: completions
//============================================================================

int CSocket::OnIoComplete(IoOp* op, uint32_t bytes) {
    SocketOp* socketOp = SocketOpFromIo(op);
    switch (socketOp->type) {
        case SOCKET_OP_CONNECT:
            OnConnectDone(reinterpret_cast<SocketConnectOp*>(socketOp));
            return 0;
        case SOCKET_OP_READ:
            SocketDispatchRead(bytes);
            return 0;
        // An earlier write has made way, and this one's turn has come.
        case SOCKET_OP_WRITE_QUEUED:
            StartWrite(reinterpret_cast<SocketWriteOp*>(socketOp));
            return 0;
        case SOCKET_OP_WRITE: {
            auto* write = reinterpret_cast<SocketWriteOp*>(socketOp);
            PerfSubtract(PERF_SOCKET_BYTES_IN_FLIGHT, write->filled);
            // The notify learns of success or failure and gets its memory back; returning false
            // closes the socket.
            if (write->sendNotify &&
                !write->sendNotify->OnSendComplete(this, write->error == 0, write->capacity, write->data))
                Close();
            return 1;
        }
        default:
            DEFAULT_FATAL(socketOp->type);
            return 0;
    }
}

}  // namespace Platform

//============================================================================
// Flat functions
//============================================================================

void SocketConnect(uint32_t* connectionId, const NetAddress* remote, ISocketNotify* notify, uint32_t bytes,
                   const void* data, uint32_t timeoutMs, const NetAddress* bindAddress, uint16_t bindPort,
                   uint32_t sendBufferBytes, uint32_t recvBufferBytes, uint32_t flags) {
    ASSERT(remote);
    ASSERT(notify);
    // Brings up the thread pools in case nothing has started the platform yet.
    PlatformInit();
    int family = -1;
    if (AddressIsIPv4(remote))
        family = AF_INET;
    else if (AddressIsIPv6(remote))
        family = AF_INET6;
    // An unknown family still gets a socket object with handle -1, so the error reaches the notify
    // through BeginConnect.
    const int fd = family < 0 ? -1 : socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    CSocket* socket = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_NETWORKING, CSocket)(fd, notify, flags, sendBufferBytes,
                                                                                recvBufferBytes);
    uint32_t id;
    // Zero is skipped when the counter wraps, so no connect has the id 0.
    do {
        id = AtomicIncrement(&s_layer.connectionId);
    } while (!id);
    if (connectionId)
        *connectionId = id;
    // Held for the whole connect and released at the end of OnConnectDone.
    socket->AddIoRef();
    socket->BeginConnect(id, remote, bytes, data, timeoutMs ? timeoutMs : SOCKET_CONNECT_TIMEOUT_DEFAULT_MS,
                         bindAddress, bindPort);
}

// Finds only connects that have not been reported yet; for any other id it does nothing. The
// notify still hears OnConnectFailed, from the completion.
void SocketCancelConnect(uint32_t connectionId) {
    CCritSectLock lock(&s_layer.lock);
    for (IoOp* node = s_layer.connectList.Head(); node; node = s_layer.connectList.Next(node)) {
        auto* op = reinterpret_cast<SocketConnectOp*>(node);
        if (op->connectionId == connectionId) {
            s_layer.connectList.Unlink(node);
            // The socket is valid here: its connect is still listed, and OnConnectDone has to get
            // this lock before it can let go.
            op->socket->Close();
            return;
        }
    }
}

// Registered with the platform as the sockets' service function. Both threads stop before the
// lists are checked.
void SocketShutdown() {
    SocketListenThreadStop();
    SocketReactorStop();
    CCritSectLock lock(&s_layer.lock);
    s_layer.changeCount = 0;
    s_layer.appliedCount = 0;
    // Every connect must have been reported and every listener removed by now.
    ASSERTMSG(!s_layer.connectList.Head(), "!s_connectList.Head()");
    ASSERTMSG(!s_layer.listenerList.Head(), "!s_listenerList.Head()");
}
