#pragma once
// The platform's TCP layer: event-driven sockets whose completions run on
// the Socket thread pool, and listening sockets served by the "SocketListen"
// thread. A caller starts a connect or a listen with a notify object and is
// called back when the connection is made or fails, when bytes arrive, when a
// send finishes and when the socket is gone.
//
// Received bytes collect in one 1,460-byte buffer per socket and are offered
// to OnRead, which says how many it consumed; the rest is offered again,
// first, with the next bytes. A message larger than the buffer cannot be
// received: peers frame their data to fit. Sends go out strictly in order.
//
// Addresses handed to OnConnect, OnConnectFailed and OnAccept point at two
// NetAddress values: the remote (peer) address, then this side's address.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

struct NetAddress;
template <typename T, bool BYTEWISE>
class TArrayAlloc;
template <typename T, typename A>
class TFArray;
using TSocketByteArray = TFArray<uint8_t, TArrayAlloc<uint8_t, true>>;

// Socket flags: the socket may be duplicated into another process.
constexpr uint32_t SOCKET_FLAG_ENABLE_DUP = 1u << 0;

constexpr uint32_t SOCKET_READ_BUFFER_BYTES = 1460;
// Queued bytes are coalesced into write operations of at least this size.
constexpr uint32_t SOCKET_WRITE_MIN_BYTES = 4096;
constexpr uint32_t SOCKET_LISTEN_BACKLOG = 200;
// The connect time-out that a time-out of 0 means.
constexpr uint32_t SOCKET_CONNECT_TIMEOUT_DEFAULT_MS = 10000;
// A send queue whose oldest unsent write is this old, on a socket at least
// SOCKET_BACKLOG_SOCKET_AGE_MS old, is dropped and the socket closed.
constexpr uint32_t SOCKET_BACKLOG_QUEUE_AGE_MS = 120000;
constexpr uint32_t SOCKET_BACKLOG_SOCKET_AGE_MS = 180000;
constexpr uint32_t SOCKET_MAX_LISTENERS = 64;
// The size of the process information Duplicate writes.
constexpr uint32_t SOCKET_DUPLICATE_INFO_BYTES = 372;

// Performance counters of the socket layer.
constexpr uint32_t PERF_SOCKET_BYTES_IN_FLIGHT = 2;
constexpr uint32_t PERF_SOCKET_BYTES_QUEUED = 3;
constexpr uint32_t PERF_SOCKET_OBJECTS = 4;
constexpr uint32_t PERF_SOCKET_ACCEPTED = 5;
constexpr uint32_t PERF_SOCKET_CONNECTS_PENDING = 6;
constexpr uint32_t PERF_SOCKET_CONNECTS_STARTED = 7;
constexpr uint32_t PERF_SOCKET_BACKLOG_DROPS = 8;
constexpr uint32_t PERF_SOCKET_ACCEPTED_IPV6 = 32;

class ISocket;

struct SocketBuffer {
    uint32_t bytes;
    const void* data;
};

// Receives the end of a SendNoCopy write.
class ISocketSendNotify {
public:
    // bytes and data as given to SendNoCopy. Nonzero keeps the socket open.
    virtual int OnSendComplete(ISocket* socket, int success, uint32_t bytes, const void* data) = 0;

protected:
    ~ISocketSendNotify() = default;
};

class ISocketNotify {
public:
    // Nonzero starts reading.
    virtual int OnConnect(ISocket* socket, const NetAddress* remote) = 0;
    virtual void OnConnectFailed(const NetAddress* remote) = 0;
    // The socket is gone; called once, after its last operation.
    virtual void OnClose(ISocket* socket) = 0;
    // bytes held (oldest first); stores the number consumed. Nonzero goes on
    // reading.
    virtual int OnRead(ISocket* socket, uint32_t bytes, const void* data, uint32_t* bytesProcessed) = 0;
    virtual ~ISocketNotify() = default;
};

class IListenerNotify {
public:
    // The notify of the new socket, or null to refuse it.
    virtual ISocketNotify* OnAccept(ISocket* socket, const NetAddress* peer) = 0;
    virtual void OnListenerClosed() = 0;
    virtual ~IListenerNotify() = default;
};

class ISocket : public IRefCount {
public:
    // Abortive close: the connection is reset.
    virtual void Close() = 0;
    // TCP no-delay becomes (delay == 0).
    virtual void SetDelay(int delay) = 0;
    // 1 when every buffer was sent or queued.
    virtual int SendBuffers(uint32_t bufferCount, const SocketBuffer* buffers) = 0;
    virtual int Send(uint32_t bytes, const void* data) = 0;
    // Writes the caller's memory, which must stay valid until OnSendComplete.
    virtual int SendNoCopy(ISocketSendNotify* notify, uint32_t dataBytes, const void* data) = 0;
    // Not available on this system: empties out and returns 0.
    virtual int Duplicate(TSocketByteArray* out, uint32_t processId) = 0;
    virtual void CloseGraceful() = 0;
    virtual void Reserved() = 0;
    // Called after each batch of writes has been handed to the system.
    virtual void OnSendIssued() = 0;
};

class IListener : public IRefCount {
public:
    virtual void SetBuffers(uint32_t sendBufferBytes, uint32_t recvBufferBytes) = 0;
    // On return the listening socket is closed and OnListenerClosed has run.
    virtual void Close() = 0;
    // Not available on this system: returns 0.
    virtual int AcceptDuplicated(uint32_t sockInfoLen, const void* sockInfo, uint32_t bytes, const void* data) = 0;
    virtual uint32_t GetPort() = 0;
};

// Starts a connect; the outcome arrives as OnConnect or OnConnectFailed on a
// Socket pool thread. connectionId (may be null) receives a nonzero id for
// SocketCancelConnect. bytes of data go out with the connect. timeoutMs 0
// means 10,000 ms. bindAddress (may be null) and bindPort choose the local
// end; buffer sizes of 0 keep the system's.
void SocketConnect(uint32_t* connectionId, const NetAddress* remote, ISocketNotify* notify, uint32_t bytes,
                   const void* data, uint32_t timeoutMs, const NetAddress* bindAddress, uint16_t bindPort,
                   uint32_t sendBufferBytes, uint32_t recvBufferBytes, uint32_t flags);
// A pending connect with that id fails; any other id is ignored.
void SocketCancelConnect(uint32_t connectionId);
// Listens on port (0: one the system chooses) of bindAddress (may be null:
// every address, both IPv4 and IPv6). 1 and a listener with a reference for
// the caller, or 0 and null.
int SocketListen(uint32_t port, IListenerNotify* notify, IListener** listener, uint32_t sendBufferBytes,
                 uint32_t recvBufferBytes, const NetAddress* bindAddress, uint32_t flags);
// Part of the platform's shutdown: every connect and listener must be gone.
void SocketShutdown();
