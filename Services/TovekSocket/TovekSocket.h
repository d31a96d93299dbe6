#pragma once
// Tovek sockets: one platform connection wrapped in a reference-counted
// object, with a notify interface for its owner, an optional filter through
// which every byte passes in both directions, and the connection header by
// which a connecting peer names its connection type, build and program, so
// that one listening port serves several in-process listeners.
//
// Connection header (the first bytes a connecting peer sends, little-endian):
// - short form: one nonzero byte, the connection type;
// - long form: {0, type, u16 header length >= 12, u32 build id, u32 program
//   id, header length - 12 further bytes, skipped}.
// The header is consumed; what follows belongs to the connection's protocol.
// An outgoing connection takes its own type from its connect data the same
// way: the first byte when nonzero, else the second when the data holds at
// least 12 bytes, else 0.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Socket.h"

class ITovekSocket;
class ITovekSocketFilter;

// The long form's header length is at least this.
constexpr uint32_t TOVEK_LONG_HEADER_MIN_BYTES = 12;
// An accepted connection that has sent no header is ended this long after
// its acceptance.
constexpr uint32_t TOVEK_NO_DATA_TIMEOUT_MS = 10000;
// The no-data timer looks at its list again at least this long after a pass
// that found a socket still waiting.
constexpr uint32_t TOVEK_NO_DATA_MIN_RECHECK_MS = 2000;

// A gather-write buffer: {byte count, data}.
using TovekSocketBuffer = SocketBuffer;

// What an outgoing connect reports.
struct TovekConnectInfo {
    NetAddress remote;
    NetAddress local;
    uint32_t connType;
};

// What an accepted connection reports. data and bytes are what followed the
// connection header in the first read; the notify stores in *consumed (0 on
// entry) how many of them it used.
struct TovekAcceptInfo {
    NetAddress remote;
    NetAddress local;
    uint32_t buildId;
    uint32_t programId;
    uint32_t listenerValue;
    uint32_t connType;
    uint32_t bytes;
    const uint8_t* data;
    uint32_t* consumed;
};

// Implemented by the socket's owner; no reference is held on it, and it
// outlives the sockets that report to it. The bodies here serve notifies
// that only listen.
class ITovekSocketNotify {
public:
    // Nonzero starts reading.
    virtual int OnConnect(ITovekSocket* socket, const TovekConnectInfo* info);
    virtual void OnConnectFailed(const TovekConnectInfo* info);
    // Nonzero keeps the connection. Refuses by default.
    virtual int OnAccept(ITovekSocket* socket, const TovekAcceptInfo* info);
    // The in-process listener entry that named this notify was destroyed.
    virtual void OnListenerClosed();
    virtual void OnDisconnect(ITovekSocket* socket);
    // Stores the bytes used in *consumed; the rest is offered again, first,
    // with the next bytes. Nonzero keeps reading.
    virtual int OnRead(ITovekSocket* socket, uint32_t bytes, const void* data, uint32_t* consumed);
    virtual ~ITovekSocketNotify() = default;
};

// A transform over every byte of a socket (a cipher).
class ITovekSocketFilter : public IRefCount {
public:
    // Called once, by SetFilter.
    virtual int Attach(ITovekSocket* socket, ITovekSocketNotify* notify, ISocket* platformSocket) = 0;
    // Transforms the buffers and writes them to the platform socket.
    virtual int Write(ISocket* platformSocket, uint32_t count, const TovekSocketBuffer* buffers) = 0;
    // Transforms received bytes and hands them to notify->OnRead; returns the
    // result reading goes on by.
    virtual int Read(ITovekSocketNotify* notify, ITovekSocket* socket, uint32_t bytes, const void* data,
                     uint32_t* consumed) = 0;
    // Passes the end of the connection to notify->OnDisconnect and drops the
    // reference that the socket held on the filter.
    virtual void Disconnect(ITovekSocketNotify* notify, ITovekSocket* socket) = 0;
};

class ITovekSocket : public IRefCount {
public:
    // Abortive close; the notify's OnDisconnect follows.
    virtual void Disconnect() = 0;
    // 0 sends small writes at once (TCP no-delay), 1 lets the system
    // coalesce them.
    virtual void SetDelay(int delay) = 0;
    // Through the filter when one is set.
    virtual int WriteV(uint32_t count, const TovekSocketBuffer* buffers) = 0;
    virtual int Write(uint32_t bytes, const void* data) = 0;
    // The platform's write of caller-owned memory; bypasses the filter, so
    // it is refused on a filtered socket.
    virtual int WriteQueued(ISocketSendNotify* notify, uint32_t bytes, const void* data) = 0;
    // The platform's duplication for another process.
    virtual int Duplicate(TSocketByteArray* out, uint32_t processId) = 0;
    // Graceful close.
    virtual void Close() = 0;
    virtual void SetNotify(ITovekSocketNotify* notify) = 0;
    // The socket takes over the caller's reference on the filter, then calls
    // its Attach and returns that result.
    virtual int SetFilter(ITovekSocketFilter* filter) = 0;
};

// Creates a socket for notify and starts the platform connect, which sends
// the connect data with it. connectId (may be null) receives the platform's
// id for SocketCancelConnect. localAddress (null or all zero: any) is the
// bind address; the option words are the platform's time-out, send and
// receive buffer sizes and flags (0: defaults).
void TovekSocketConnect(uint32_t* connectId, const NetAddress* remoteAddress, ITovekSocketNotify* notify,
                        uint32_t connectDataBytes, const void* connectData, const NetAddress* localAddress,
                        uint32_t timeoutMs, uint32_t sendBufferBytes, uint32_t recvBufferBytes, uint32_t flags);

// Wraps a socket that a platform listener accepted; addresses are remote,
// then local. With a notify, its OnAccept runs at once; without one, the
// connection must announce itself with the connection header within
// TOVEK_NO_DATA_TIMEOUT_MS. Returns the ISocketNotify the platform socket is
// to report to, or null when the notify refused the connection.
ISocketNotify* TovekSocketAccept(ISocket* platformSocket, uint32_t listenerValue, const NetAddress* addresses,
                                 ITovekSocketNotify* notify);

// In-process listeners, found by connection type; build id and program id 0
// match any value. A second registration of the same key adds a second entry.
void TovekListenerRegister(uint32_t connType, ITovekSocketNotify* notify, uint32_t buildId, uint32_t programId);
// Removes the entry whose key matches exactly (0 only matches 0) and whose
// notify is the given one; its notify's OnListenerClosed runs once the last
// reference on the entry is gone.
void TovekListenerUnregister(uint32_t connType, ITovekSocketNotify* notify, uint32_t buildId, uint32_t programId);
// Hands an accepted socket to the in-process listener for the info's
// connection type, build id and program id (failing that, to one of type 0):
// calls its OnAccept, writes the result and returns the notify; with none,
// writes 0 and returns null.
ITovekSocketNotify* TovekListenerDispatch(int* result, ITovekSocket* socket, const TovekAcceptInfo* info);

// The connection type an outgoing connection takes from its connect data.
uint32_t TovekSocketConnTypeFromData(uint32_t bytes, const void* data);

// A parsed connection header; all zero when the bytes hold none.
struct TovekHeader {
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    uint32_t headerBytes;
};
// Parses the header at the start of bytes; 0 when it is incomplete or
// malformed (the header is then all zero).
int TovekSocketParseHeader(uint32_t bytes, const void* data, TovekHeader* header);
