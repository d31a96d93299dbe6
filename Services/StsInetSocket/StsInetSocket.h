#pragma once
// The Sts message protocol over the Sts socket layer: managers that a
// service creates to talk Sts, their connections, transactions (requests
// that expect replies), replies, reply waiters of routing managers, message
// fragments and queued requests, and the process-wide listener that hands
// accepted text connections to the listening manager of their connection
// type.

#include "Core/Basics/Types.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/NetErr/NetErrInfo.h"
#include "Services/StsLib/StsSocket.h"

#include <cstdarg>

// Module numbers of error records.
constexpr uint32_t STS_INET_MODULE_SOCKET = 9001;
constexpr uint32_t STS_INET_MODULE_LISTEN = 9005;

constexpr uint32_t STS_INET_DEFAULT_TIMEOUT_MS = 30000;
// Requests that cannot be sent fail this long after.
constexpr uint32_t STS_INET_CANCEL_DELAY_MS = 3000;
// Bodies above this travel in fragments.
constexpr uint32_t STS_INET_FRAGMENT_THRESHOLD = 65536;
// The body bytes of one fragment: what the writer's first body block holds.
constexpr uint32_t STS_INET_FRAGMENT_PIECE_BYTES = 4948;
// The largest body that fragments may join to.
constexpr uint32_t STS_INET_FRAGMENT_MAX_TOTAL = 10485760;
// Pieces of a request wait this long for the rest.
constexpr uint32_t STS_INET_INCOMPLETE_WAIT_MS = 30000;
constexpr uint32_t STS_INET_DEFAULT_MAX_UNSENT_BYTES = 10485760;
// Messages above these are sent with a warning line.
constexpr uint32_t STS_INET_LARGE_HEAD_BYTES = 29490;
constexpr uint32_t STS_INET_LARGE_BODY_BYTES = 9437184;
constexpr uint32_t STS_INET_BROADCAST_NEAR_BODY_BYTES = 58981;
// Notify flags: bit 0, the peer speaks HTTP.
constexpr uint32_t STS_INET_NOTIFY_HTTP = 0x1;
// The connection type of HTTP connections without "X-Sts-Connect".
constexpr uint32_t STS_INET_CONNTYPE_HTTP = 300;
// The program's own build number (the program id is STS_PROGRAM_ID_BAKED).
constexpr uint32_t STS_INET_OWN_BUILD = 13373;
constexpr uint32_t STS_INET_PRODUCT_NAME_BYTES = 32;
constexpr uint32_t STS_INET_REPLY_ADDRESS_CHARS = 100;
// Later parser blocks.
constexpr uint32_t STS_INET_PARSER_CHUNK_BYTES = 16384;
// Protocol-error reports: at most one per this many ms.
constexpr uint32_t STS_INET_REPORT_INTERVAL_MS = 60000;

// The connection record: the manager's template and each socket's copy.
struct StsInetConnInfo {
    StsServerEntry identity;
    uint32_t processId;
    char peerProductName[STS_INET_PRODUCT_NAME_BYTES];
    NetAddress remote;
    NetAddress local;
    uint32_t connType;  // 0: the peer speaks HTTP
    uint32_t programId;
    uint32_t buildId;
    uint32_t productType;
    char productName[STS_INET_PRODUCT_NAME_BYTES];
    uint32_t appIndex;
    uint32_t deployment;
    uint32_t epoch;
    uint32_t notifyFlags;
    uint32_t versionFlags;
    // The first message of an accepted connection (the Connect request),
    // kept for hand-off; owned by the record's holder.
    IInetMsg* firstMsg;
};

class IStsInetSocket;
class CStsInetTransaction;

// The requester's object per transaction.
class IStsInetTransNotify {
public:
    virtual ~IStsInetTransNotify() = default;
    // Every reply and the end: code 0 final reply, -1 partial reply, any
    // other code the end without message.
    virtual void OnTransReply(const NetErrInfo& error, IInetMsg* msg) = 0;
    // Once, when the transaction is destroyed; the notify may go then.
    virtual void OnTransDone() {}
    virtual void OnTransMessage(IInetMsg* msg) { (void)msg; }
    virtual void OnTransComplete(const NetErrInfo& error) { (void)error; }

    CStsInetTransaction* txn = nullptr;
};

// Shape flags of IStsInetTransNotifyOne.
constexpr uint32_t STS_TRANS_ACCEPT_RESULT = 0x1;   // a result without message
constexpr uint32_t STS_TRANS_ACCEPT_SINGLE = 0x10;  // one final reply message
constexpr uint32_t STS_TRANS_ACCEPT_MANY = 0x100;   // several (partial) reply messages

// Checks each reply against the shapes it accepts; messages go to
// OnTransMessage, the outcome to OnTransComplete.
class IStsInetTransNotifyOne : public IStsInetTransNotify {
public:
    explicit IStsInetTransNotifyOne(uint32_t flags) : m_flags(flags) {}
    void OnTransReply(const NetErrInfo& error, IInetMsg* msg) override;
    // The socket that carries the transaction, or null.
    IStsInetSocket* GetSocket() const;

protected:
    uint32_t m_flags;
};

// For requests without reply message.
class IStsInetTransNotifyNone : public IStsInetTransNotifyOne {
public:
    IStsInetTransNotifyNone() : IStsInetTransNotifyOne(STS_TRANS_ACCEPT_RESULT) {}
    void OnTransMessage(IInetMsg* msg) override;
};

// The service's object per connection.
class IStsInetSocketNotify {
public:
    virtual void OnMessage(IInetMsg* msg) { (void)msg; }
    virtual void OnDisconnected() {}
    // The connection is finished: nothing calls this object afterwards, so
    // it may delete itself.
    virtual void OnClosed() {}
    // Messages no one wanted, every "Ping" among them.
    virtual void OnUnmatched(IInetMsg* msg) { (void)msg; }
    virtual int OnAccept(const StsInetConnInfo& info) {
        (void)info;
        return 1;
    }
    virtual void OnConnected() {}
    virtual void OnConnectFailed() {}
    virtual ~IStsInetSocketNotify() = default;
};

class IStsInetSocketFactory {
public:
    virtual IStsInetSocketNotify* CreateNotify(IStsInetSocket* socket) = 0;
    virtual ~IStsInetSocketFactory() = default;
};

class IStsInetSocket : public IRefCount {
public:
    virtual void Disconnect() = 0;
    // Stops dispatching on this connection.
    virtual void Detach() = 0;
    // A success reply for txnId (when not 0), then the socket is suspended.
    virtual void Suspend(uint32_t txnId) = 0;
    virtual int Duplicate(TSocketByteArray* out, TFArray<uint8_t>* pending, uint32_t processId) = 0;
    virtual void Abort() = 0;
    // Bytes behind the message being dispatched are read through the filter.
    virtual int SetFilter(ITovekSocketFilter* filter) = 0;
    virtual int UpdateServerEntry(const StsServerEntry& entry) = 0;
    virtual void SetIdentityEntry(const StsServerEntry& entry) = 0;
    virtual void GetRemoteAddress(NetAddress* out) = 0;
    virtual void GetConnInfo(StsInetConnInfo* out) = 0;
    virtual void SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                               const char* replyAddress, uint32_t timeoutMs) = 0;
    virtual void SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) = 0;
    virtual void Send(CInetMsgOut* msg) = 0;
    // msg may be null (an error or success record alone).
    virtual void SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) = 0;
    virtual void ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) = 0;
    virtual void ReplyErrorV(IInetMsg* request, const NetErrInfo& error, const char* format, va_list args) = 0;
    // Sends the manager's queued messages on this socket.
    virtual void FlushQueued() = 0;
};

class IStsInetSocketEnum {
public:
    virtual void OnSocket(const NetAddress& remote, IStsInetSocketNotify* owner, IStsInetSocket* socket) = 0;
    virtual ~IStsInetSocketEnum() = default;
};

// A transaction that only waits for replies (manager transactions).
struct StsInetTransRegister {
    uint32_t txnId;  // in: 0 to draw one; out: the id
    uint32_t replyCount;
    IStsInetTransNotify* notify;
    const char* protocol;
    const char* replyAddress;
    uint32_t timeoutMs;
    uint8_t trace[32];
};

// A reply waiter of a routing manager.
struct StsInetReplyWaiterInfo {
    uint32_t requesterTxnId;
    const char* replyAddress;  // AddReplyWaiter: in; GetReplyWaiter: copied into replyAddressText
    const char* protocol;
    uint32_t replyCount;
    uint32_t timeoutMs;  // AddReplyWaiter: the timeout; GetReplyWaiter: the time left
    uint8_t trace[32];
    char replyAddressText[STS_INET_REPLY_ADDRESS_CHARS];
    char protocolText[64];
};

class IStsInetSocketManager {
public:
    virtual void Stop() = 0;
    virtual int QueryStopped() = 0;
    virtual void SetOptionFlags(uint32_t flags) = 0;
    virtual void SetIdleTimeout(uint32_t timeoutMs) = 0;
    virtual void SetPingInterval(uint32_t intervalMs) = 0;
    virtual void SetMaxUnsentBytes(uint32_t maxBytes) = 0;
    virtual void ConnectServers(uint32_t count, const StsServerEntry* entries, uint32_t keep) = 0;
    virtual void ConnectAddresses(uint32_t count, const NetAddress* addresses, uint32_t keep) = 0;
    virtual void SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                               const char* replyAddress, uint32_t timeoutMs) = 0;
    virtual void SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) = 0;
    virtual void Send(CInetMsgOut* msg) = 0;
    virtual int RegisterTransaction(StsInetTransRegister* record) = 0;
    virtual uint32_t AddReplyWaiter(const StsInetReplyWaiterInfo& info) = 0;
    virtual void SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) = 0;
    virtual void ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) = 0;
    virtual int GetReplyWaiter(uint32_t id, StsInetReplyWaiterInfo* out) = 0;
    virtual void SetReplyWaiterTimeout(uint32_t id, uint32_t timeoutMs) = 0;
    virtual void Forward(uint32_t waiterId, CInetMsgOut* msg) = 0;
    virtual void SendAll(CInetMsgOut* msg) = 0;
    virtual uint32_t Enum(IStsInetSocketEnum* enumerator, int all, uint32_t maximum) = 0;
    virtual void DropQueued() = 0;
    // Listening managers (server modes): programId STS_PROGRAM_OWN is the
    // program's own id; the accept method may be null (accept every peer).
    virtual void ListenInet(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId, uint32_t programId,
                            const wchar* address) = 0;
    // The value of header p of this manager.
    virtual const char* GetReplyAddress() = 0;
    // Deletes the manager; only once QueryStopped reported 1.
    virtual ~IStsInetSocketManager() = default;
};

// A new running manager. build and program 0: the program's own; appIndex 0:
// the application's.
IStsInetSocketManager* StsInetSocketManagerCreate(const wchar* name, IStsInetSocketFactory* factory,
                                                  uint32_t connType, uint32_t notifyFlags, uint32_t versionFlags,
                                                  uint32_t managerFlags, uint32_t parserFirstBlockBytes,
                                                  uint32_t buildId, uint32_t programId, uint32_t appIndex);

// The portal client's manager settings.
constexpr uint32_t STS_INET_PORTAL_CONNTYPE = 400;
constexpr uint32_t STS_INET_PORTAL_MANAGER_FLAGS = STS_MGR_FLAG_SINGLE_SERVER | STS_MGR_FLAG_QUEUE_TRANSACTIONS;
constexpr uint32_t STS_INET_PORTAL_PARSER_BLOCK_BYTES = 100000;
