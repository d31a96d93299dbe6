/*
 * Carries Sts messages over the base socket layer. Received bytes run from OnData through Process,
 * which feeds the parser, to Dispatch, which hands each complete message to the service's owner
 * object or, for replies, to the manager. Sends and replies on a socket are passed on to its
 * manager, which holds the transactions, reply waiters, fragments and unsent messages. An accepted
 * connection starts in OnAccept with the record and parser that were announced for this thread
 * through SetCurrentDispatch. To shut down, call Stop, wait until QueryStopped reports 1, then
 * delete the manager.
 */
#include "Services/StsInetSocket/StsInetSocketInternal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsApp.h"
#include "Services/StsLib/StsServerConfig.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace StsInet {

// Callers address these entries by position, so the order here has to match the STS_INET_COUNTER
// index constants. Moving a row makes events count under another row's name.
StsPerfCounter g_counters[STS_INET_COUNTERS] = {
    {0, 0, u"socket inet framing errors", {0}},
    {0, 0, u"socket inet incompletes (current)", {0}},
    {0, 0, u"socket inet incompletes", {0}},
    {0, 0, u"socket inet msgs fragmented", {0}},
    {0, 0, u"trans outstanding (current)", {0}},
    {0, 0, u"trans outstanding (peak)", {0}},
    {0, 0, u"trans timeouts", {0}},
    {0, 0, u"reply waiters (current)", {0}},
    {0, 0, u"reply waiters (peak)", {0}},
};

namespace {

// Shared by all managers of the process: the first constructor to swap in 1 registers the counter
// table, later ones find 1 and skip it.
volatile int32_t s_countersRegistered;

// The listener's hand-over record of the accept now being dispatched on
// this thread: an accept whose data is anything else is not one of ours.
thread_local const StsInetDispatchData* t_dispatch;

// Accepts every peer (a listening manager created without a method).
class CAcceptAll final : public IStsAcceptMethod {
public:
    int OnAccept(const TovekAcceptInfo*) override { return 1; }
    void OnSocketGone(const StsServerEntry&) override {}
};

}  // namespace

// Keeps the pointer, not a copy, so the record has to stay alive while the accept is dispatched.
// The value is per thread; a record set on one thread is not seen by OnAccept on another.
void SetCurrentDispatch(const StsInetDispatchData* data) {
    t_dispatch = data;
}

void CounterIncrement(uint32_t index) {
    StsPerfIncrement(&g_counters[index]);
}
void CounterDecrement(uint32_t index) {
    StsPerfDecrement(&g_counters[index]);
}
void CounterIncrementMax(uint32_t index, uint32_t maxIndex) {
    StsPerfIncrementMax(g_counters, index, maxIndex);
}

uint32_t CurrentThreadId() {
    return static_cast<uint32_t>(syscall(SYS_gettid));
}

// A non-null text is stored with its terminating zero, so "ab" takes three elements. Null leaves
// the array empty, without even a terminator.
void CText::Set(const char* text) {
    m_chars.SetCount(0);
    if (text)
        m_chars.AddArray(text, StrLen(text) + 1);
}

// A null protocol or reply address in the key counts as the empty string, so it matches a record
// that was stored without one. The two numbers are compared first, which spares the string
// compares for most mismatches.
bool StsInetMsgIncomplete::KeyEquals(KeyArg key) const {
    return m_id == key.id && m_seq == key.seq && !StrCmp(m_protocol.Str(), key.protocol ? key.protocol : "") &&
           !StrCmp(m_replyAddress.Str(), key.replyAddress ? key.replyAddress : "");
}

//============================================================================
// CStsInetSocket
//============================================================================

CStsInetSocket::CStsInetSocket(CStsInetSocketManager* manager, const StsServerEntry& entry, ITovekSocket* conn)
    : CStsSocket(manager, entry, conn) {
    m_transActive.Init(ListLinkOffset(&CStsInetTransaction::m_hashLink), nullptr, 32);
}

// Transactions are linked into this socket's table through a member of their own, so one still
// linked here would be left pointing into freed memory.
CStsInetSocket::~CStsInetSocket() {
    ASSERTMSG(!m_transActive.Head(), "!m_transActive.Head()");
}

CStsInetSocketManager* CStsInetSocket::InetManager() const {
    return static_cast<CStsInetSocketManager*>(GetManager());
}

// The cast holds because CreateSocket pairs each socket with a CStsInetSocketNotify. The result
// can be null, which is why SetFilter and Detach test it.
CStsInetSocketNotify* CStsInetSocket::InetNotify() const {
    return static_cast<CStsInetSocketNotify*>(GetNotify());
}

// The flag makes Process return after the message now being dispatched and leave the bytes behind
// it unused, so that the new filter can read them. Without it the loop would parse those bytes
// unfiltered.
int CStsInetSocket::SetFilter(ITovekSocketFilter* filter) {
    if (CStsInetSocketNotify* notify = InetNotify())
        notify->m_stopAfterMessage = 1;
    return CStsSocket::SetFilter(filter);
}

// While transactions are still active this only marks the socket as deactivated; the base close
// runs on a call that finds the table empty.
void CStsInetSocket::Close() {
    m_deactivated = true;
    if (!m_transActive.Head())
        CStsSocket::Close();
}

// The base class fills the whole structure first; the four fields below then overwrite its values
// with those of the connection record.
void CStsInetSocket::GetInfo(StsSocketInfo* out) {
    CStsSocket::GetInfo(out);
    Lock();
    out->connType = m_info.connType;
    out->identity = m_info.identity;
    out->programId = m_info.programId;
    out->buildId = m_info.buildId;
    Unlock();
}

// Ends nothing by itself: Process and OnAccept look at the flag after a message has been
// dispatched and then return 0. It can therefore be called from inside a message handler.
void CStsInetSocket::Detach() {
    if (CStsInetSocketNotify* notify = InetNotify())
        notify->m_detach = 1;
}

// The lock is held across both steps, so no other holder of it can act between the reply and the
// suspension. The reply comes first, while the socket is still able to send in the normal way.
void CStsInetSocket::Suspend(uint32_t txnId) {
    Lock();
    if (txnId) {
        NetErrInfo success;
        NetErrInfoInit(&success, NET_SUCCESS);
        InetManager()->ReplyOn(this, txnId, success, nullptr);
    }
    CStsSocket::Suspend();
    Unlock();
}

int CStsInetSocket::Duplicate(TSocketByteArray* out, TFArray<uint8_t>* pending, uint32_t processId) {
    // The platform cannot hand a socket to another process, so nothing is
    // ever pending here; a platform that can would add the partly parsed
    // message to pending.
    (void)pending;
    const int result = CStsSocket::Duplicate(out, processId);
    return result;
}

// The record's identity follows only when the base class took the new entry; after a refusal both
// keep their old values. SetIdentityEntry differs in that it changes the record alone.
int CStsInetSocket::UpdateServerEntry(const StsServerEntry& entry) {
    const int taken = ChangeServerEntry(entry);
    if (taken) {
        Lock();
        m_info.identity = entry;
        Unlock();
    }
    return taken;
}

void CStsInetSocket::SetIdentityEntry(const StsServerEntry& entry) {
    Lock();
    m_info.identity = entry;
    Unlock();
}

void CStsInetSocket::GetConnInfo(StsInetConnInfo* out) {
    Lock();
    *out = m_info;
    // The first message belongs to the record's holder. Leaving the pointer in the copy would let
    // the caller use or delete a message it does not own.
    out->firstMsg = nullptr;
    Unlock();
}

void CStsInetSocket::SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                                   const char* replyAddress, uint32_t timeoutMs) {
    InetManager()->RequestOn(this, msg, notify, protocol, replyAddress, timeoutMs);
}

void CStsInetSocket::SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) {
    InetManager()->RequestOn(this, msg, notify, nullptr, nullptr, timeoutMs);
}

void CStsInetSocket::Send(CInetMsgOut* msg) {
    InetManager()->SendOn(this, msg);
}

void CStsInetSocket::SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) {
    InetManager()->ReplyOn(this, txnId, error, msg);
}

void CStsInetSocket::ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReplyErrorV(request, error, format, args);
    va_end(args);
}

// The arguments are needed twice, for the reply text and for the report. A va_list cannot be read
// again once it has been used, so the first formatting works on a copy.
void CStsInetSocket::ReplyErrorV(IInetMsg* request, const NetErrInfo& error, const char* format, va_list args) {
    char text[NET_ERR_LOG_MESSAGE_CHARS];
    va_list copy;
    va_copy(copy, args);
    StrPrintfV(text, sizeof(text), format, copy);
    va_end(copy);
    ReportProtocolError(request, error, format, args);
    NetErrInfo record = error;
    // A text supplied by the caller wins over the formatted one. The formatted text lives on this
    // function's stack, so the record must not be used after the return.
    if (!record.text)
        record.text = text;
    InetManager()->ReplyOn(this, request->GetTxnId(), record, nullptr);
}

void CStsInetSocket::FlushQueued() {
    InetManager()->Flush(this);
}

//============================================================================
// CStsInetSocketNotify
//============================================================================

CStsInetSocketNotify::CStsInetSocketNotify(CStsInetSocket* socket, IStsInetSocketFactory* factory,
                                           uint32_t parserFirstBlock, bool listening) {
    // The notify holds a reference because it uses the socket in nearly all its callbacks.
    socket->AddRef();
    m_socket = static_cast<CStsSocket*>(socket);
    // These are the manager's own settings, which CreateSocket has just copied into the socket.
    // They are saved here because OnAccept later replaces the socket's record with the peer's and
    // still has to compare the two.
    m_filterConnType = socket->m_info.connType;
    m_filterBuild = socket->m_info.buildId;
    m_filterProgram = socket->m_info.programId;
    m_managerFlags = socket->InetManager()->OptionFlags();
    // A listening socket gets no parser yet: OnAccept takes over the listener's. Until then
    // Process uses no bytes.
    if (!listening)
        m_parser = InetMsgCreate(parserFirstBlock, STS_INET_PARSER_CHUNK_BYTES);
    // Runs last, so the factory sees a socket whose record is filled. Without a factory there is
    // no owner, and each use of m_owner has to allow for null.
    m_owner = factory ? factory->CreateNotify(socket) : nullptr;
}

CStsInetSocketNotify::~CStsInetSocketNotify() {
    delete m_parser;
    m_parser = nullptr;
}

int CStsInetSocketNotify::OnData(const StsSocketData& data) {
    *data.used = 0;
    if (!data.bytes)
        return 1;
    return Process(data.bytes, static_cast<const uint8_t*>(data.data), data.used);
}

// Parses as many messages as the bytes hold and reports how many bytes were used. Suppose 300
// bytes hold two messages of 120 and the first 60 of a third: total goes 120, 240, 300, two
// messages are dispatched, and the parser keeps the last 60 for the next call. Returns 0 after a
// parse error or a Detach, otherwise 1.
int CStsInetSocketNotify::Process(uint32_t bytes, const uint8_t* data, uint32_t* usedOut) {
    // A filter installed before these bytes came has read them already.
    m_stopAfterMessage = 0;
    uint32_t total = 0;
    while (total < bytes && m_parser) {
        int complete = 0;
        uint32_t used = 0;
        // On a failure the bytes of this call are not added to total, so the count ends behind the
        // last successful parse. The error text has to be logged before Reset.
        if (!m_parser->Parse(&complete, &used, data + total, bytes - total)) {
            CounterIncrement(STS_INET_COUNTER_FRAMING_ERRORS);
            LogPrintf(LOG_ERROR, "%s", m_parser->GetError() ? m_parser->GetError() : "StsInetSocket: parse error");
            m_parser->Reset();
            *usedOut = total;
            return 0;
        }
        total += used;
        if (complete) {
            Dispatch(m_parser);
            // Tested before the parser is touched again, since the handler may have detached the
            // connection. The message just handled still counts as used.
            if (m_detach) {
                *usedOut = total;
                return 0;
            }
            m_parser->Reset();
            if (m_stopAfterMessage) {
                *usedOut = total;
                return 1;
            }
        }
        // A parser that takes nothing would be given the same bytes again without end.
        if (!used)
            break;
    }
    *usedOut = total;
    return 1;
}

// Picks the receiver of a complete message. Replies go to the manager, as do messages without a
// method, except on a connection of type 0, where those go to the owner too. Requests for the
// service "Sts" that are not HTTP are handled here and never reach OnMessage.
void CStsInetSocketNotify::Dispatch(IInetMsg* msg) {
    CStsInetSocket* socket = Socket();
    CStsInetSocketManager* manager = socket->InetManager();
    const bool request = msg->GetMethod() != nullptr;
    if (!msg->IsReply() && (request || socket->m_info.connType == 0)) {
        if (StrCmp(msg->GetService(), "Sts") != 0 || msg->IsHttp()) {
            StsInetMsgIncomplete* joined = nullptr;
            if (msg->FindHeader(INET_CONTENT_RANGE)) {
                bool pending = false, refused = false;
                // With pending or refused set there is nothing to deliver for this piece.
                // Otherwise the owner is called below, and the joined record is freed only after
                // that call, so it stays valid while the handler reads the message.
                joined = manager->JoinFragment(socket, msg, &manager->m_incompletes, true, &pending, &refused);
                if (pending || refused)
                    return;
            }
            // The requester's id is replaced by the waiter's, so a later reply can be matched to
            // the waiter. AddWaiterFor has to see the message before its id is overwritten. A
            // request with id 0 expects no reply and gets no waiter.
            if ((m_managerFlags & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) && msg->GetTxnId()) {
                const uint32_t id = manager->AddWaiterFor(msg);
                msg->SetTxnId(id);
            }
            if (socket->PeerIsHttp()) {
                socket->Lock();
                // Id 0 means that no reply is expected, so the counter skips it on wrapping: from
                // 0xFFFFFFFF the first increment gives 0, the second gives 1, and 1 is used.
                const uint32_t id = ++socket->m_nextTxnId ? socket->m_nextTxnId : ++socket->m_nextTxnId;
                socket->Unlock();
                msg->SetTxnId(id);
            }
            if (m_owner)
                m_owner->OnMessage(msg);
            if (joined)
                manager->FreeIncomplete(joined);
            return;
        }
        if (!StrCmp(msg->GetRequest(), "Ping")) {
            if (m_owner)
                m_owner->OnUnmatched(msg);
            return;
        }
        ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: unknown internal message, '%s/%s'",
                             msg->GetService(), msg->GetRequest());
        return;
    }
    manager->ReceiveReply(socket, msg);
}

// The manager handles the loss before the owner hears of it, so the owner's callback runs after
// the manager's own work on this socket.
void CStsInetSocketNotify::OnDisconnected() {
    Socket()->InetManager()->SocketLost(Socket());
    if (m_owner)
        m_owner->OnDisconnected();
}

// The owner may delete itself in OnClosed, so the pointer is dropped without a delete. This object
// is gone afterwards too, and the caller must not touch it again.
void CStsInetSocketNotify::OnClosed() {
    if (m_owner)
        m_owner->OnClosed();
    m_owner = nullptr;
    delete this;
}

int CStsInetSocketNotify::OnAccept(const TovekAcceptInfo* accept) {
    // Only the listener's own hand-over, on this thread, is one: anything
    // else reaching a listening manager is refused.
    const StsInetDispatchData* current = t_dispatch;
    // The data must be the very record set for this thread, not just one of the same size. The
    // separate null test is needed because a null data pointer would equal a null t_dispatch.
    if (!accept || accept->bytes != sizeof(StsInetDispatchData) || accept->data != (const uint8_t*)current ||
        !current) {
        LogPrintf(LOG_ERROR, "StsInetSocket: accepted connection without a connect record");
        return 0;
    }
    StsInetDispatchData* dispatch = const_cast<StsInetDispatchData*>(current);
    CStsInetSocket* socket = Socket();
    socket->Lock();
    // Read before the record is copied, as it decides further down whether the parser's message
    // still has to be dispatched. The socket's copy gives the pointer up because the message stays
    // with the dispatch record.
    IInetMsg* firstMsg = dispatch->info.firstMsg;
    socket->m_info = dispatch->info;
    socket->m_info.firstMsg = nullptr;
    socket->Unlock();
    delete m_parser;
    m_parser = dispatch->parser;
    // The parser moves to this object, whose destructor deletes it. Clearing the listener's
    // pointer keeps it from having two owners.
    dispatch->parser = nullptr;
    const StsInetConnInfo& info = socket->m_info;
    const uint32_t ownProgram = StsServerGetProgramId();
    const uint32_t filterProgram = m_filterProgram == STS_PROGRAM_OWN ? ownProgram : m_filterProgram;
    // A filter of 0 accepts any value. With connection type 400 and build 0, a peer of type 400
    // passes whatever its build, while one of type 300 is refused. STS_PROGRAM_OWN has been turned
    // into the real program id above, since a peer sends the real one.
    if ((m_filterConnType && m_filterConnType != info.connType) || (m_filterBuild && m_filterBuild != info.buildId) ||
        (filterProgram && filterProgram != info.programId))
        return 0;
    if (m_owner && !m_owner->OnAccept(info))
        return 0;
    // The parser arrives still holding the message the listener parsed. Without a separate first
    // message that one is a normal message for this connection and is dispatched now, before Reset
    // discards it.
    if (!firstMsg)
        Dispatch(m_parser);
    if (m_detach)
        return 0;
    m_parser->Reset();
    // Bytes that came behind the first message are parsed at once. The count is added to what the
    // listener has already consumed, not stored over it.
    if (dispatch->bytes) {
        uint32_t used = 0;
        const int result = Process(dispatch->bytes, dispatch->data, &used);
        *dispatch->consumed += used;
        return result;
    }
    return 1;
}

void CStsInetSocketNotify::OnConnected() {
    if (m_owner)
        m_owner->OnConnected();
}

void CStsInetSocketNotify::OnConnectFailed() {
    if (m_owner)
        m_owner->OnConnectFailed();
}

// The request carries no transaction id, so no reply is awaited. On the receiving side Dispatch
// passes it to the owner's OnUnmatched.
void CStsInetSocketNotify::Ping() {
    CInetMsgOut out;
    out.StartRequest("Ping", "Sts");
    out.EndHead();
    Socket()->Send(&out);
}

// Supplies the first bytes of an outgoing connection. An HTTP peer gets none and is only marked as
// such; any other peer gets a Connect request built from the socket's record.
void CStsInetSocketNotify::ConnectNeeded() {
    CStsInetSocket* socket = Socket();
    if (socket->m_info.connType == 0) {
        socket->m_info.notifyFlags |= STS_INET_NOTIFY_HTTP;
        socket->Continue(0, nullptr);
        return;
    }
    CInetMsgOut out;
    StsInetBuildConnect(&out, socket->m_info, socket->Entry());
    out.EndHead();
    TFArray<uint8_t> text;
    if (m_managerFlags & STS_MGR_FLAG_CONNTYPE_PREFIX) {
        // Only the low byte of the type is sent as the prefix: 400 is 0x190, so the byte is 0x90.
        ASSERTMSG(socket->m_info.connType > 0xFF, "accept.connType > MAX_BYTE");
        text.Add(static_cast<uint8_t>(socket->m_info.connType & 0xFF));
    }
    const uint32_t at = text.Count();
    // SetCount may move the array, so the pointer is fetched after it. With a prefix byte and a
    // 250-byte request, at is 1 and the array grows to 251, which sends both in one piece.
    text.SetCount(at + out.TotalBytes());
    out.CopyOut(text.Ptr() + at, out.TotalBytes());
    socket->Continue(text.Count(), text.Ptr());
}

//============================================================================
// CStsInetSocketManager
//============================================================================

CStsInetSocketManager::CStsInetSocketManager(const wchar* name, IStsInetSocketFactory* factory, uint32_t connType,
                                             uint32_t notifyFlags, uint32_t versionFlags, uint32_t managerFlags,
                                             uint32_t parserFirstBlock, uint32_t buildId, uint32_t programId,
                                             uint32_t appIndex)
    : CStsSocketManager(name, managerFlags), m_factory(factory), m_parserFirstBlock(parserFirstBlock) {
    if (!m_parserFirstBlock)
        m_parserFirstBlock = INET_MSG_SPARE_BYTES;
    StsInetConnInfo& t = m_template;
    // Fields not set below, such as remote, identity and firstMsg, stay zero until a socket fills
    // in its own copy.
    memset(&t, 0, sizeof(t));
    t.processId = StsAppGetProcessId();
    StsAppGetLocalAddress(&t.local);
    // The port goes in after the address call, which would otherwise overwrite it.
    AddressSetPort(static_cast<uint16_t>(StsAppGetPort()), &t.local);
    t.connType = connType;
    t.programId = programId;
    t.buildId = buildId;
    t.productType = StsAppGetProductType();
    StrUtf16ToUtf8(t.productName, StsAppGetProductName(), STS_INET_PRODUCT_NAME_BYTES);
    t.appIndex = appIndex ? appIndex : StsAppGetAppIndex();
    t.deployment = StsAppGetDeployment();
    t.epoch = StsAppGetEpoch();
    t.notifyFlags = notifyFlags;
    t.versionFlags = versionFlags;
    // Built from the template, so it has to come after the fields above have been filled.
    StsInetFormatReplyAddress(m_replyAddress, sizeof(m_replyAddress), t.local, t.productType, t.appIndex,
                              t.deployment, t.epoch);
    m_managerTrans.Init(ListLinkOffset(&CStsInetTransaction::m_hashLink), nullptr, 64);
    // Both queues link transactions through the same member, so a transaction can be in just one
    // of them at a time. Stop relies on this when it sorts them anew.
    m_transCancel.SetLinkOffset(ListLinkOffset(&CStsInetTransaction::m_priority));
    m_transTimeout.SetLinkOffset(ListLinkOffset(&CStsInetTransaction::m_priority));
    m_waiters.Init(ListLinkOffset(&StsInetTransReplyTo::m_hashNode), nullptr, 64);
    m_waiterQueue.SetLinkOffset(ListLinkOffset(&StsInetTransReplyTo::m_priority));
    m_incompletes.Init(ListLinkOffset(&StsInetMsgIncomplete::m_hashNode), nullptr, 16);
    m_incompleteQueue.SetLinkOffset(ListLinkOffset(&StsInetMsgIncomplete::m_priority));
    m_unsentMsgs.SetLinkOffset(ListLinkOffset(&StsInetQueuedMsg::m_link));
    m_queueing = (managerFlags & STS_MGR_FLAG_QUEUE_TRANSACTIONS) != 0;
    // Type 0 means an HTTP peer, and the largest interval, about 49.7 days, in effect turns the
    // Sts pings off.
    if (connType == 0)
        m_pingIntervalMs = 0xFFFFFFFFu;
    if (!AtomicExchange(&s_countersRegistered, 1))
        StsPerfRegister(STS_INET_COUNTERS, g_counters);
}

// The timer goes first, so that its callback cannot run on a manager being torn down. Transactions
// and queued messages must be gone already, while waiters and fragments may remain and are freed
// here. Both loops end because freeing a record also unlinks it.
CStsInetSocketManager::~CStsInetSocketManager() {
    StsTimerDelete(static_cast<IStsTimerNotify*>(this));
    ASSERTMSG(!m_transTimeout.Count(), "!m_transTimeout.Root()");
    ASSERTMSG(!m_transCancel.Count(), "!m_transCancel.Root()");
    ASSERTMSG(!m_unsentMsgs.Head(), "!m_unsentMsgs.Head()");
    while (StsInetTransReplyTo* waiter = m_waiters.Head())
        FreeWaiter(waiter);
    while (StsInetMsgIncomplete* record = m_incompletes.Head())
        FreeIncomplete(record);
    delete m_ownAcceptMethod;
}

void CStsInetSocketManager::CreateSocket(const StsServerEntry& entry, ITovekSocket* conn, CStsSocket** socketOut,
                                         IStsSocketNotify** notifyOut) {
    CStsInetSocket* socket = new CStsInetSocket(this, entry, conn);
    // Has to happen before the notify is created, because its constructor reads the filter values
    // and the factory may read the record.
    socket->m_info = m_template;
    socket->m_info.identity.address = entry.address;
    socket->m_info.remote = entry.address;
    CStsInetSocketNotify* notify = new CStsInetSocketNotify(socket, m_factory, m_parserFirstBlock, conn != nullptr);
    *socketOut = socket;
    *notifyOut = notify;
}

void CStsInetSocketManager::OpenListener(uint32_t connType, uint32_t buildId, uint32_t programId,
                                         const wchar* address) {
    ListenOpen(connType, OptionFlags());
    CStsSocketManager::OpenListener(connType, buildId, programId, address);
}

void CStsInetSocketManager::CloseListener(uint32_t connType, uint32_t buildId, uint32_t programId,
                                          const wchar* address) {
    ListenClose(connType, OptionFlags());
    CStsSocketManager::CloseListener(connType, buildId, programId, address);
}

void CStsInetSocketManager::ListenInet(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId,
                                       uint32_t programId, const wchar* address) {
    if (!acceptMethod) {
        // Created on first need, reused by later calls and deleted with the manager, so the base
        // listener can hold the pointer as long as the manager lives.
        if (!m_ownAcceptMethod)
            m_ownAcceptMethod = new CAcceptAll;
        acceptMethod = m_ownAcceptMethod;
    }
    Listen(acceptMethod, connType, buildId, programId, address);
}

// Once the last connected socket is gone, a manager with the queueing option goes back to holding
// requests until there is a connection again.
void CStsInetSocketManager::OnSocketUnlinked(CStsSocket*) {
    if ((OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS) && !FirstConnected())
        m_queueing = true;
}

void CStsInetSocketManager::SetMaxUnsentBytes(uint32_t maxBytes) {
    ASSERTMSG(maxBytes > 0, "maxBytes > 0");
    Lock();
    m_maxUnsentBytes = maxBytes;
    Unlock();
}

// Sets the timer to the earliest deadline among transactions, waiters and fragments. While
// timeouts are disabled it leaves the timer alone.
void CStsInetSocketManager::SetOptionFlags(uint32_t flags) {
    CStsSocketManager::SetOptionFlags(flags);
    if (flags & STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT)
        return;
    Lock();
    const uint32_t now = TimeGetMs();
    uint32_t due = 0;
    bool any = false;
    auto consider = [&](uint32_t time) {
        // The signed difference keeps the order right when the millisecond clock wraps. With due
        // at 0xFFFFFFF0 and time at 0x10 the difference is +0x20, so due rightly stays the earlier
        // one.
        if (!any || static_cast<int32_t>(time - due) < 0)
            due = time;
        any = true;
    };
    if (CStsInetTransaction* txn = m_transTimeout.Top())
        consider(txn->m_priority.GetTime());
    if (StsInetTransReplyTo* waiter = m_waiterQueue.Top())
        consider(waiter->m_priority.GetTime());
    if (StsInetMsgIncomplete* record = m_incompleteQueue.Top())
        consider(record->m_priority.GetTime());
    if (any) {
        const int32_t left = static_cast<int32_t>(due - now);
        StsTimerSet(static_cast<IStsTimerNotify*>(this), left > 0 ? left : 0, 1);
    }
    Unlock();
}

// Makes everything outstanding due now and sets the timer to 0, leaving the actual ending to the
// timer callback. The manager is therefore not finished when this returns; QueryStopped tells when
// it is.
void CStsInetSocketManager::Stop() {
    CStsSocketManager::Stop();
    Lock();
    while (StsInetQueuedMsg* queued = m_unsentMsgs.Head())
        DropQueuedMsg(queued, true);
    const uint32_t now = TimeGetMs();
    TFArray<CStsInetTransaction*> all;
    // Both queues are emptied into an array before anything is added back. Adding inside these
    // loops would keep the queues from ever running empty. The done flag then decides which queue
    // each transaction returns to.
    while (CStsInetTransaction* txn = m_transTimeout.Pop())
        all.Add(txn);
    while (CStsInetTransaction* txn = m_transCancel.Pop())
        all.Add(txn);
    for (uint32_t i = 0; i < all.Count(); ++i) {
        all[i]->m_priority.SetTime(now);
        if (all[i]->m_done)
            m_transCancel.Add(all[i]);
        else
            m_transTimeout.Add(all[i]);
    }
    // Waiters are walked through their table, not through the priority queue, because Update moves
    // entries within the queue.
    for (StsInetTransReplyTo* waiter = m_waiters.Head(); waiter; waiter = m_waiters.Next(waiter)) {
        waiter->m_priority.SetTime(now);
        waiter->m_priority.Update();
    }
    for (StsInetMsgIncomplete* record = m_incompletes.Head(); record; record = m_incompletes.Next(record)) {
        record->m_priority.SetTime(now);
        record->m_priority.Update();
    }
    StsTimerSet(static_cast<IStsTimerNotify*>(this), 0);
    Unlock();
}

int CStsInetSocketManager::QueryStopped() {
    if (!CStsSocketManager::QueryStopped())
        return 0;
    Lock();
    // Waiters and fragments do not hold up the stop, since the destructor frees them.
    const int empty = !m_transTimeout.Count() && !m_transCancel.Count() && !m_transHeld;
    Unlock();
    return empty;
}

// Checks the message once, then writes it to each connected socket that is not suspended. A
// message that does not fit is dropped before the first write, so no socket gets it.
void CStsInetSocketManager::SendAll(CInetMsgOut* msg) {
    if (!(msg->GetFlags() & HEADER_END_MARK))
        msg->EndHead();
    int near = 0;
    const int fits = msg->FitsLimits(&near);
    // A head near the limit is warned about by each socket's write.
    if (!fits || (near && msg->HeaderBytes() <= STS_INET_LARGE_HEAD_BYTES)) {
        char firstLine[200];
        TFArray<uint8_t> text;
        text.SetCount(msg->HeaderBytes());
        msg->CopyOut(text.Ptr(), text.Count());
        uint32_t n = 0;
        // Takes the first line for the log, up to the carriage return or 199 characters, which
        // leaves room for the terminating zero.
        while (n < text.Count() && n < 199 && text[n] != '\r')
            ++n;
        memcpy(firstLine, text.Ptr(), n);
        firstLine[n] = 0;
        LogPrintf(LOG_ERROR, "StsInetSocket: %S, %s (%u head + %u body), %.*s", m_name,
                  fits ? "large message warning" : "dropped overly large message", msg->HeaderBytes(),
                  msg->TotalBytes() - msg->HeaderBytes(), static_cast<int>(n), firstLine);
        if (!fits)
            return;
    }
    Lock();
    for (CStsSocket* socket = m_socketsConnected.Head(); socket; socket = m_socketsConnected.Next(socket)) {
        if (!socket->IsSuspended())
            WriteOut(static_cast<CStsInetSocket*>(socket), msg, false);
    }
    Unlock();
}

// The base class reports its own types, so a small adapter turns each callback into the service's
// owner and the socket interface. The adapter lives on this stack frame and is valid only during
// the call.
uint32_t CStsInetSocketManager::Enum(IStsInetSocketEnum* enumerator, int all, uint32_t maximum) {
    class CAdapter final : public IStsSocketEnum {
    public:
        explicit CAdapter(IStsInetSocketEnum* inner) : m_inner(inner) {}
        void OnSocket(const NetAddress& remote, IStsSocketNotify* notify, IStsSocket* socket) override {
            CStsInetSocket* inet = static_cast<CStsInetSocket*>(static_cast<CStsSocket*>(socket));
            CStsInetSocketNotify* inetNotify = static_cast<CStsInetSocketNotify*>(notify);
            // The owner passed on is null when the socket has no notify or the manager was created
            // without a factory.
            m_inner->OnSocket(remote, inetNotify ? inetNotify->Owner() : nullptr, inet);
        }
        IStsInetSocketEnum* m_inner;
    } adapter(enumerator);
    return CStsSocketManager::Enum(&adapter, all, maximum);
}

}  // namespace StsInet

// The caller owns the result and deletes it through the interface. Zero for the parser block or
// the application index is resolved in the constructor.
IStsInetSocketManager* StsInetSocketManagerCreate(const wchar* name, IStsInetSocketFactory* factory,
                                                  uint32_t connType, uint32_t notifyFlags, uint32_t versionFlags,
                                                  uint32_t managerFlags, uint32_t parserFirstBlockBytes,
                                                  uint32_t buildId, uint32_t programId, uint32_t appIndex) {
    return new StsInet::CStsInetSocketManager(name, factory, connType, notifyFlags, versionFlags, managerFlags,
                                              parserFirstBlockBytes, buildId, programId, appIndex);
}
