#pragma once
// The socket layer's own classes and state, shared by Socket.cpp (sockets,
// connects, the reactor) and Listener.cpp (listeners, the "SocketListen"
// thread).
//
// Sockets are non-blocking. An operation that cannot finish at once is armed
// on the reactor, one epoll thread that finishes it when the socket is ready
// and posts its completion to the Socket pool. Everything that touches a
// socket's descriptor does so under the socket's lock; the reactor holds an
// object reference while a socket is registered with epoll and drops it only
// after the batch of events in which the registration ended, so a late event
// never reaches a destroyed socket.
//
// Lock order: the socket-layer lock before a socket's lock.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/IoConn.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"

namespace Platform {

// A socket whose reads fill the 1,460-byte buffer moves to a buffer of this
// size, so that one completion takes what the socket holds; the notify is
// still offered at most SOCKET_READ_BUFFER_BYTES unconsumed bytes at a time.
constexpr uint32_t SOCKET_READ_BULK_BYTES = 128u * 1024u;

class CSocket;
class CListener;

enum ESocketOpType : uint32_t {
    SOCKET_OP_CONNECT = 0,
    SOCKET_OP_READ = 1,
    SOCKET_OP_WRITE_QUEUED = 2,
    SOCKET_OP_WRITE = 3,
};

struct SocketOp {
    IoOp io;
    uint32_t type;
};

struct SocketConnectOp {
    SocketOp op;
    CSocket* socket;
    uint32_t connectionId;
    // The remote address, then the local one: what the notify receives.
    NetAddress addrs[2];
    uint32_t deadline;
    uint32_t bytes;
    // How many of the first bytes went out; the bytes themselves follow the
    // record.
    uint32_t sent;
    uint32_t connected;
    uint8_t* data;
};

struct SocketWriteOp {
    SocketOp op;
    ISocketSendNotify* sendNotify;
    uint32_t error;
    uint32_t createTime;
    uint32_t filled;
    uint32_t capacity;
    // Copied writes point at the bytes that follow the record.
    const uint8_t* data;
    // How many of the filled bytes went out.
    uint32_t sent;
};

inline SocketOp* SocketOpFromIo(IoOp* io) {
    return reinterpret_cast<SocketOp*>(io);
}

class CSocket final : public CIoConn, public ISocket {
public:
    static constexpr uint32_t FLAG_ENABLE_DUP = SOCKET_FLAG_ENABLE_DUP;
    static constexpr uint32_t FLAG_READ_SUSPENDED = 1u << 1;
    static constexpr uint32_t FLAG_READ_DUE = 1u << 2;

    // handle may be -1 (the socket could not be created).
    CSocket(int handle, ISocketNotify* notify, uint32_t flags, uint32_t sendBufferBytes, uint32_t recvBufferBytes);
    ~CSocket() override;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // ISocket
    void Close() override;
    void SetDelay(int delay) override;
    int SendBuffers(uint32_t bufferCount, const SocketBuffer* buffers) override;
    int Send(uint32_t bytes, const void* data) override;
    int SendNoCopy(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) override;
    int Duplicate(TSocketByteArray* out, uint32_t processId) override;
    void CloseGraceful() override;
    void Reserved() override {}
    void OnSendIssued() override {}
    // CIoConn
    int OnIoComplete(IoOp* op, uint32_t bytes) override;
    void OnIoIdle() override;

    // Starts the connect of SocketConnect.
    void BeginConnect(uint32_t connectionId, const NetAddress* remote, uint32_t bytes, const void* data,
                      uint32_t timeoutMs, const NetAddress* bindAddress, uint16_t bindPort);
    // Starts a socket that a listener accepted, with first bytes (may be 0).
    void StartAccepted(const NetAddress* local, IListenerNotify* listenerNotify, uint32_t bytes, const void* data);
    // Called by the reactor with the events epoll reported.
    void OnReactorEvent(uint32_t events);
    // The reactor's object reference, dropped after the registration ended.
    CSocket* m_reactorNext = nullptr;

    // Test seams: the read state and the operation list.
    uint32_t GetBytesLeft() const { return m_bytesLeft; }
    // Completed reads that brought bytes.
    uint32_t GetReadCompletions() const { return m_readCompletions; }
    uint32_t GetCreateTime() const { return m_createTime; }
    uint32_t IsClosed() const { return m_closed; }

private:
    enum ECloseMode : uint32_t {
        CLOSE_ABORTIVE = 0,
        CLOSE_GRACEFUL = 1,
    };

    void IssueRead();
    // Under the lock: receives into the read buffer behind the held bytes;
    // the count, or -1 with errno.
    int Receive();
    void SocketDispatchRead(uint32_t bytes);
    // Offers the held bytes to the notify, at most SOCKET_READ_BUFFER_BYTES
    // unconsumed ones at a time; false when the socket is to stop reading.
    bool OfferHeld(ISocketNotify* notify);
    // The first data of an accepted socket that did not fit the buffer,
    // offered whole.
    bool OfferOverflow(ISocketNotify* notify, uint32_t bytes);
    // Under the lock: queues bytes behind the outstanding writes; 0 when the
    // backlog rule closed the socket.
    int QueueWrite(uint32_t bytes, const uint8_t* data, SocketWriteOp** created);
    int StartWrite(SocketWriteOp* op);
    void OnConnectDone(SocketConnectOp* op);
    // Under the lock: closes the descriptor once; armed operations complete
    // as failed.
    void CloseHandle(ECloseMode mode);
    // Under the lock: sends what is left of a write; 1 when it is all out
    // (the completion is posted), 0 when armed for the rest, -1 on error.
    int ContinueWrite(SocketWriteOp* op);
    // Under the lock: the connect's next step after connect() or an event.
    void ContinueConnect(SocketConnectOp* op);
    // Under the lock: waits for readiness on the reactor.
    void Arm(bool out, SocketOp* op);
    void UpdateInterest();
    // Posts an operation's completion to the Socket pool; runs it here when
    // the pool is gone.
    void Post(SocketOp* op, uint32_t bytes);
    void FreeOverflow();

    RefCount m_refCount;
    ISocketNotify* m_notify;
    uint32_t m_socketFlags;
    uint32_t m_createTime;
    uint32_t m_bytesLeft = 0;
    SocketOp m_readOp;
    uint8_t m_readBuffer[SOCKET_READ_BUFFER_BYTES];
    // The buffer reads go to: m_readBuffer, or the bulk buffer once a read
    // filled that.
    uint8_t* m_readData = m_readBuffer;
    uint32_t m_readCapacity = SOCKET_READ_BUFFER_BYTES;
    uint8_t* m_bulk = nullptr;
    bool m_wantBulk = false;
    uint32_t m_readCompletions = 0;
    uint32_t m_overflowArena = MEM_ARENA_DEFAULT;
    uint8_t* m_overflow = nullptr;
    uint32_t m_overflowBytes = 0;
    uint32_t m_closed = 0;
    uint32_t m_idleDone = 0;
    // Reactor state, under the lock.
    SocketOp* m_armedIn = nullptr;
    SocketOp* m_armedOut = nullptr;
    bool m_registered = false;
};

class CListener final : public IListener {
public:
    CListener(int handle, const NetAddress* address, uint32_t port, IListenerNotify* notify, uint32_t flags);
    ~CListener() override;

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // IListener
    void SetBuffers(uint32_t sendBufferBytes, uint32_t recvBufferBytes) override;
    void Close() override;
    int AcceptDuplicated(uint32_t sockInfoLen, const void* sockInfo, uint32_t bytes, const void* data) override;
    uint32_t GetPort() override { return m_port; }

    // On the listen thread, under the layer lock: accepts every waiting
    // connection; returns how many.
    uint32_t AcceptAll();
    // On the listen thread, under the layer lock: closes the socket of a
    // listener marked closed and tells its notify.
    void Finish();

    TLink<CListener> m_link;
    uint32_t m_closed = 0;
    int m_handle;

private:
    RefCount m_refCount;
    NetAddress m_address;
    uint32_t m_port;
    IListenerNotify* m_notify;
    uint32_t m_flags;
};

}  // namespace Platform

// The layer-wide state, under the socket-layer lock.
struct SocketLayerState {
    CriticalSection lock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
    // Pending connect operations in deadline order, through their IoOp link.
    TList<IoOp> connectList{ListLinkOffset(&IoOp::link)};
    TList<Platform::CListener> listenerList{ListLinkOffset(&Platform::CListener::m_link)};
    uint32_t changeCount = 0;
    volatile uint32_t appliedCount = 0;
    volatile uint32_t connectionId = 0;
};
SocketLayerState& SocketLayer();

// Under the layer lock: starts the "SocketListen" thread when it does not
// run, and the reactor.
void SocketListenThreadStart();
void SocketListenThreadWake();
void SocketListenThreadStop();
bool SocketIsListenThread();
void SocketReactorStart();
void SocketReactorStop();
// The reactor drops its reference to the socket after the current batch.
void SocketReactorDefer(Platform::CSocket* socket);
int SocketReactorFd();

// A listening socket for the address and port (0: the system's choice,
// written back), or -1.
int ListenSocket(const NetAddress* bindAddress, uint32_t* port, uint32_t sendBufferBytes, uint32_t recvBufferBytes);
// Applies the buffer sizes to a descriptor when nonzero; failures ignored.
void SocketApplyBuffers(int fd, uint32_t sendBufferBytes, uint32_t recvBufferBytes);
// Closes a descriptor; abortive sets a zero linger first.
void SocketCloseFd(int fd, bool abortive);
