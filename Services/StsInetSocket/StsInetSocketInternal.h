#pragma once
// The classes behind the Sts inet interfaces, shared by the module's source
// files.

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/PriQ/PriQ.h"
#include "Services/StsInetSocket/StsInetSocket.h"
#include "Services/StsInetSocket/StsInetWire.h"
#include "Services/StsLib/StsCounter.h"

namespace StsInet {

class CStsInetSocketManager;
class CStsInetSocket;
class CStsInetSocketNotify;

// Owned zero-terminated text.
class CText {
public:
    CText() = default;
    explicit CText(const char* text) { Set(text); }
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;
    void Set(const char* text);
    const char* Get() const { return m_chars.Count() ? m_chars.Ptr() : nullptr; }
    // "" for a null text.
    const char* Str() const { return m_chars.Count() ? m_chars.Ptr() : ""; }

private:
    TFArray<char> m_chars;
};

// Key of transactions, reply waiters and incomplete messages. A null
// protocol in a transaction matches any protocol.
struct StsInetTransHashKey {
    uint32_t id;
    uint32_t seq;
    const char* protocol;
    const char* replyAddress;
};

// A message that arrives in fragments.
struct StsInetMsgIncomplete {
    using KeyArg = const StsInetTransHashKey&;
    static uint32_t KeyHash(KeyArg key) { return HashU32(key.id); }
    bool KeyEquals(KeyArg key) const;

    uint32_t m_id = 0;
    uint32_t m_seq = 0;
    CText m_protocol;
    CText m_replyAddress;
    THashNode<StsInetMsgIncomplete> m_hashNode;
    TPriorityTime<StsInetMsgIncomplete> m_priority;
    CStsInetFragmentBody m_body;
};

using TIncompleteTable = THash<StsInetMsgIncomplete>;

// A message waiting in the manager's unsent list.
struct StsInetQueuedMsg {
    TLink<StsInetQueuedMsg> m_link;
    TFArray<uint8_t> m_text;
    CStsInetTransaction* m_txn = nullptr;
};

// A routing manager's record of a received request.
struct StsInetTransReplyTo {
    using KeyArg = uint32_t;
    static uint32_t KeyHash(uint32_t key) { return HashU32(key); }
    bool KeyEquals(uint32_t key) const { return m_id == key; }

    uint32_t m_id = 0;
    THashNode<StsInetTransReplyTo> m_hashNode;
    TPriorityTime<StsInetTransReplyTo> m_priority;
    uint32_t m_repliesSent = 0;
    uint8_t m_trace[32] = {};
    uint32_t m_requesterTxnId = 0;
    CText m_protocol;
    CText m_replyAddress;
};

}  // namespace StsInet

class CStsInetTransaction {
public:
    using KeyArg = const StsInet::StsInetTransHashKey&;
    static uint32_t KeyHash(KeyArg key) { return HashU32(key.id); }
    bool KeyEquals(KeyArg key) const;

    CStsInetTransaction(StsInet::CStsInetSocketManager* manager, IStsInetTransNotify* notify, const char* protocol,
                        const char* replyAddress);
    ~CStsInetTransaction();
    CStsInetTransaction(const CStsInetTransaction&) = delete;
    CStsInetTransaction& operator=(const CStsInetTransaction&) = delete;

    uint32_t m_id = 0;
    StsInet::CText m_protocol;
    StsInet::CText m_replyAddress;
    THashNode<CStsInetTransaction> m_hashLink;
    TPriorityTime<CStsInetTransaction> m_priority;
    StsInet::CStsInetSocketManager* m_manager;
    IStsInetTransNotify* m_notify;
    StsInet::CStsInetSocket* m_socket = nullptr;
    bool m_done = false;
    uint32_t m_replyCount = 0;
    StsInet::StsInetQueuedMsg* m_queued = nullptr;
    // The table it lives in (a socket's or the manager's), or null.
    THash<CStsInetTransaction>* m_table = nullptr;
    // Receivers handling a reply to it. While any holds it, it is in no
    // queue (Arm only records its due time) and EndTransaction leaves the
    // delete to the last of them.
    uint32_t m_holds = 0;
    bool m_ended = false;
    bool m_notifyDelete = false;
    StsInet::TIncompleteTable m_incompletes;
};

namespace StsInet {

// The record an Sts listener hands to the manager that takes a connection.
struct StsInetDispatchData {
    IInetMsg* parser;  // set to null by the taker
    StsInetConnInfo info;
    uint32_t bytes;  // bytes of the batch behind the first message
    const uint8_t* data;
    uint32_t* consumed;
};

class CStsInetSocket final : public CStsSocket, public IStsInetSocket {
public:
    CStsInetSocket(CStsInetSocketManager* manager, const StsServerEntry& entry, ITovekSocket* conn);
    ~CStsInetSocket() override;

    // IRefCount (both bases)
    void Release() override { CStsSocket::Release(); }
    void AddRef() override { CStsSocket::AddRef(); }
    uint32_t GetRefCount() const override { return CStsSocket::GetRefCount(); }
    // Both bases
    void Disconnect() override { CStsSocket::Disconnect(); }
    void Abort() override { CStsSocket::Abort(); }
    int SetFilter(ITovekSocketFilter* filter) override;
    void GetRemoteAddress(NetAddress* out) override { CStsSocket::GetRemoteAddress(out); }
    // CStsSocket
    using CStsSocket::Send;
    using CStsSocket::Suspend;
    void Close() override;
    int HasTransactions() override { return m_transActive.Head() != nullptr; }
    void GetInfo(StsSocketInfo* out) override;
    // IStsInetSocket
    void Detach() override;
    void Suspend(uint32_t txnId) override;
    int Duplicate(TSocketByteArray* out, TFArray<uint8_t>* pending, uint32_t processId) override;
    using CStsSocket::Duplicate;
    int UpdateServerEntry(const StsServerEntry& entry) override;
    void SetIdentityEntry(const StsServerEntry& entry) override;
    void GetConnInfo(StsInetConnInfo* out) override;
    void SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                       const char* replyAddress, uint32_t timeoutMs) override;
    void SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) override;
    void Send(CInetMsgOut* msg) override;
    void SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) override;
    void ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) override;
    void ReplyErrorV(IInetMsg* request, const NetErrInfo& error, const char* format, va_list args) override;
    void FlushQueued() override;

    CStsInetSocketManager* InetManager() const;
    CStsInetSocketNotify* InetNotify() const;
    bool PeerIsHttp() const { return (m_info.notifyFlags & STS_INET_NOTIFY_HTTP) != 0; }

    StsInetConnInfo m_info = {};
    THash<CStsInetTransaction> m_transActive;
    uint32_t m_nextTxnId = 0;
    uint32_t m_nextHttpResponse = 1;
};

class CStsInetSocketNotify final : public IStsSocketNotify {
public:
    CStsInetSocketNotify(CStsInetSocket* socket, IStsInetSocketFactory* factory, uint32_t parserFirstBlock,
                         bool listening);
    ~CStsInetSocketNotify() override;

    int OnData(const StsSocketData& data) override;
    void OnDisconnected() override;
    void OnClosed() override;
    int OnAccept(const TovekAcceptInfo* accept) override;
    void OnConnected() override;
    void OnConnectFailed() override;
    void Ping() override;
    void ConnectNeeded() override;

    CStsInetSocket* Socket() const { return static_cast<CStsInetSocket*>(static_cast<CStsSocket*>(m_socket)); }
    IStsInetSocketNotify* Owner() const { return m_owner; }
    // The message being parsed (null once the socket is finished).
    IInetMsg* Parser() const { return m_parser; }

    uint32_t m_filterConnType = 0;
    uint32_t m_filterBuild = 0;
    uint32_t m_filterProgram = 0;
    IStsInetSocketNotify* m_owner = nullptr;
    IInetMsg* m_parser = nullptr;
    uint32_t m_managerFlags = 0;
    volatile int m_detach = 0;
    volatile int m_stopAfterMessage = 0;

private:
    int Process(uint32_t bytes, const uint8_t* data, uint32_t* used);
    void Dispatch(IInetMsg* msg);
};

class CStsInetSocketManager final : public CStsSocketManager, public IStsInetSocketManager, public IStsTimerNotify {
public:
    CStsInetSocketManager(const wchar* name, IStsInetSocketFactory* factory, uint32_t connType,
                          uint32_t notifyFlags, uint32_t versionFlags, uint32_t managerFlags,
                          uint32_t parserFirstBlock, uint32_t buildId, uint32_t programId, uint32_t appIndex);
    ~CStsInetSocketManager() override;

    // Shared by both bases.
    void Stop() override;
    int QueryStopped() override;
    void SetOptionFlags(uint32_t flags) override;
    void SetIdleTimeout(uint32_t timeoutMs) override { CStsSocketManager::SetIdleTimeout(timeoutMs); }
    void SetPingInterval(uint32_t intervalMs) override { CStsSocketManager::SetPingInterval(intervalMs); }
    void ConnectServers(uint32_t count, const StsServerEntry* entries, uint32_t keep) override {
        CStsSocketManager::ConnectServers(count, entries, keep);
    }
    void ConnectAddresses(uint32_t count, const NetAddress* addresses, uint32_t keep) override {
        CStsSocketManager::ConnectAddresses(count, addresses, keep);
    }
    using CStsSocketManager::Enum;
    using CStsSocketManager::SendAll;
    // CStsSocketManager
    void CreateSocket(const StsServerEntry& entry, ITovekSocket* conn, CStsSocket** socket,
                      IStsSocketNotify** notify) override;
    void OpenListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar* address) override;
    void CloseListener(uint32_t connType, uint32_t buildId, uint32_t programId, const wchar* address) override;
    void OnSocketUnlinked(CStsSocket* socket) override;
    // IStsInetSocketManager
    void SetMaxUnsentBytes(uint32_t maxBytes) override;
    void SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                       const char* replyAddress, uint32_t timeoutMs) override;
    void SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) override;
    void Send(CInetMsgOut* msg) override;
    int RegisterTransaction(StsInetTransRegister* record) override;
    uint32_t AddReplyWaiter(const StsInetReplyWaiterInfo& info) override;
    void SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) override;
    void ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) override;
    int GetReplyWaiter(uint32_t id, StsInetReplyWaiterInfo* out) override;
    void SetReplyWaiterTimeout(uint32_t id, uint32_t timeoutMs) override;
    void Forward(uint32_t waiterId, CInetMsgOut* msg) override;
    void SendAll(CInetMsgOut* msg) override;
    uint32_t Enum(IStsInetSocketEnum* enumerator, int all, uint32_t maximum) override;
    void DropQueued() override;
    void ListenInet(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId, uint32_t programId,
                    const wchar* address) override;
    const char* GetReplyAddress() override { return m_replyAddress; }
    // IStsTimerNotify
    int32_t OnTimer() override;

    // The transport (StsInetTrans.cpp), under the lock unless noted.
    void RequestOn(CStsInetSocket* socket, CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                   const char* replyAddress, uint32_t timeoutMs);  // takes the lock
    void SendOn(CStsInetSocket* socket, CInetMsgOut* msg);             // takes the lock
    void ReplyOn(CStsInetSocket* socket, uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg);  // takes it
    void Flush(CStsInetSocket* socket);                                // takes the lock
    // Writes a whole message (head then body) on the socket, in fragments
    // when it is large.
    void WriteMessage(CStsInetSocket* socket, const uint8_t* text, uint32_t headBytes, uint32_t bodyBytes,
                      bool hasTxn, bool http);
    // A finished outgoing message: checks, warnings and the write.
    void WriteOut(CStsInetSocket* socket, CInetMsgOut* msg, bool isHttpReply);
    void Arm(CStsInetTransaction* txn, int32_t timeoutMs);
    void MarkDoneAndCancel(CStsInetTransaction* txn);
    uint32_t NextId(uint32_t* counter, THash<CStsInetTransaction>* table);
    void EndTransaction(CStsInetTransaction* txn, IStsInetTransNotify* notify);  // without the lock
    void FailTransaction(CStsInetTransaction* txn, bool fromCancel);            // leaves the lock meanwhile
    void DetachFromSocket(CStsInetTransaction* txn);
    // A receiver's hold on a transaction it handles a reply to: out of its
    // queue until let go, then back with the time it has left (requeue),
    // or deleted when it ended meanwhile. Let go leaves the lock.
    void HoldTransaction(CStsInetTransaction* txn);
    void LetGoTransaction(CStsInetTransaction* txn, bool requeue);
    void SocketLost(CStsInetSocket* socket);  // takes the lock
    void ReceiveReply(CStsInetSocket* socket, IInetMsg* msg);  // without the lock
    // A routing manager's waiter for a received request; the new id.
    uint32_t AddWaiterFor(IInetMsg* msg);
    uint32_t AddWaiterRecord(const StsInetReplyWaiterInfo& info);
    void FreeWaiter(StsInetTransReplyTo* waiter);
    // Deletes a waiter already out of its table and queue.
    void FreeWaiterRecord(StsInetTransReplyTo* waiter);
    void QueueMessage(const uint8_t* text, uint32_t bytes, CStsInetTransaction* txn);
    void DropQueuedMsg(StsInetQueuedMsg* queued, bool failTxn);
    void ArmTimer(uint32_t due);
    // Fragment handling: the joined record (owned by the caller afterwards)
    // or null; *pending set when the piece was stored or refused.
    StsInetMsgIncomplete* JoinFragment(CStsInetSocket* socket, IInetMsg* msg, TIncompleteTable* table,
                                       bool expires, bool* pending, bool* refused);
    void FreeIncomplete(StsInetMsgIncomplete* record);

    IStsInetSocketFactory* m_factory;
    StsInetConnInfo m_template = {};
    uint32_t m_parserFirstBlock;
    char m_replyAddress[STS_INET_REPLY_ADDRESS_CHARS];
    THash<CStsInetTransaction> m_managerTrans;
    uint32_t m_nextManagerTxnId = 0;
    TPriQ<CStsInetTransaction> m_transCancel;
    TPriQ<CStsInetTransaction> m_transTimeout;
    uint32_t m_transHeld = 0;  // transactions out of both queues while a reply is handled
    THash<StsInetTransReplyTo> m_waiters;
    TPriQ<StsInetTransReplyTo> m_waiterQueue;
    TIncompleteTable m_incompletes;
    TPriQ<StsInetMsgIncomplete> m_incompleteQueue;
    TList<StsInetQueuedMsg> m_unsentMsgs;
    uint32_t m_unsentMsgBytes = 0;
    uint32_t m_maxUnsentBytes = STS_INET_DEFAULT_MAX_UNSENT_BYTES;
    bool m_queueing = false;
    IStsAcceptMethod* m_ownAcceptMethod = nullptr;
};

// Counters.
enum EStsInetCounter : uint32_t {
    STS_INET_COUNTER_FRAMING_ERRORS,
    STS_INET_COUNTER_INCOMPLETES_CURRENT,
    STS_INET_COUNTER_INCOMPLETES,
    STS_INET_COUNTER_FRAGMENTED,
    STS_INET_COUNTER_TRANS_CURRENT,
    STS_INET_COUNTER_TRANS_PEAK,
    STS_INET_COUNTER_TRANS_TIMEOUTS,
    STS_INET_COUNTER_WAITERS_CURRENT,
    STS_INET_COUNTER_WAITERS_PEAK,
    STS_INET_COUNTERS,
};
extern StsPerfCounter g_counters[STS_INET_COUNTERS];
void CounterIncrement(uint32_t index);
void CounterDecrement(uint32_t index);
void CounterIncrementMax(uint32_t index, uint32_t maxIndex);

uint32_t CurrentThreadId();
// The listener's hand-over record of the accept being dispatched on this
// thread (null outside it).
void SetCurrentDispatch(const StsInetDispatchData* data);

// The protocol-error report of a message: the formatted text with the
// record, once a minute, a dump of the message's head to a file in the log
// folder and one log line.
void ReportProtocolError(IInetMsg* msg, const NetErrInfo& error, const char* format, va_list args);
void ReportProtocolErrorF(IInetMsg* msg, uint32_t code, const char* format, ...);

// The Sts listener (StsInetListen.cpp).
void ListenOpen(uint32_t connType, uint32_t managerFlags);
void ListenClose(uint32_t connType, uint32_t managerFlags);

}  // namespace StsInet

// Test seams: forget the report's rate limit and recent kinds; the name of
// the last dump file written.
void StsInetReportResetForTest();
void StsInetReportLastFileForTest(char* out, uint32_t chars);
// Called, without the lock, just before a reply fragment is joined to its
// transaction.
using StsInetReplyFragmentHook = void (*)();
void StsInetSetReplyFragmentHookForTest(StsInetReplyFragmentHook hook);
