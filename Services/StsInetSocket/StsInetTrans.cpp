/*
 * Keeps track of requests sent over a set of sockets until each is answered, fails or runs out of
 * time, and carries the matching replies back to the requester's notify. A request goes through
 * RequestOn into a transaction table, directly or by way of the unsent queue that Flush empties;
 * ReceiveReply finds it again by id, and OnTimer ends what is overdue. Bodies above a size limit
 * are cut into fragments on the way out and joined again on the way in, while waiter records
 * remember whom a routed reply must go to. Tables, queues and ids are shared under the manager's
 * lock, which nests, and notifies are called after it has been left.
 */
#include "Services/StsInetSocket/StsInetSocketInternal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsApp.h"

#include <atomic>
#include <cstring>

//============================================================================
// Transactions and the requester's notifies
//============================================================================

CStsInetTransaction::CStsInetTransaction(StsInet::CStsInetSocketManager* manager, IStsInetTransNotify* notify,
                                         const char* protocol, const char* replyAddress)
    : m_manager(manager), m_notify(notify) {
    m_protocol.Set(protocol);
    // A missing address is stored as an empty string, so KeyEquals can compare it directly with
    // the empty address that ReceiveReply uses for replies not addressed to this manager.
    m_replyAddress.Set(replyAddress ? replyAddress : "");
    m_incompletes.Init(ListLinkOffset(&StsInet::StsInetMsgIncomplete::m_hashNode), nullptr, 8);
    StsInet::CounterIncrementMax(StsInet::STS_INET_COUNTER_TRANS_CURRENT, StsInet::STS_INET_COUNTER_TRANS_PEAK);
}

// Expects that the transaction has already left its queue, its table and its delete mark, as the
// asserts state. Fragments still held here are not in the manager's expiry queue, because
// ReceiveReply joins them with expires false, so they can be deleted directly. The socket
// reference released at the end was taken in RequestOn or Flush; a transaction from
// RegisterTransaction has none.
CStsInetTransaction::~CStsInetTransaction() {
    ASSERTMSG(!m_priority.IsLinked(), "!m_priority.IsLinked()");
    ASSERTMSG(!m_hashLink.m_linkToFull.IsLinked(), "!m_hashLink.IsLinked()");
    ASSERTMSG(!m_notifyDelete, "!m_notifyDelete");
    while (StsInet::StsInetMsgIncomplete* record = m_incompletes.Head()) {
        m_incompletes.Remove(record);
        StsInet::CounterDecrement(StsInet::STS_INET_COUNTER_INCOMPLETES_CURRENT);
        delete record;
    }
    StsInet::CounterDecrement(StsInet::STS_INET_COUNTER_TRANS_CURRENT);
    if (StsInet::CStsInetSocket* socket = m_socket) {
        m_socket = nullptr;
        socket->Release();
    }
}

// A null address or protocol in the key skips that test, which is how NextId and
// RegisterTransaction look for an id alone. A transaction stored without a protocol matches a key
// with any protocol, while one stored as "Sts" matches "Sts" or null.
bool CStsInetTransaction::KeyEquals(KeyArg key) const {
    if (m_id != key.id)
        return false;
    if (key.replyAddress && StrCmp(m_replyAddress.Str(), key.replyAddress) != 0)
        return false;
    if (key.protocol && m_protocol.Get() && StrCmp(m_protocol.Get(), key.protocol) != 0)
        return false;
    return true;
}

namespace {

// Completes the request with a bad-data record in place of the reply that the notify's flags do
// not accept. The record holds the text pointer, so text must last through OnTransComplete; the
// callers pass literals.
void Refuse(IStsInetTransNotifyOne* notify, const char* text) {
    NetErrInfo refusal;
    NetErrInfoInit(&refusal, NET_ERR_BAD_DATA);
    refusal.module = STS_INET_MODULE_SOCKET;
    refusal.text = text;
    notify->OnTransComplete(refusal);
}

}  // namespace

// Turns the raw stream of replies into OnTransMessage and OnTransComplete calls. The message's own
// final mark and the error code have to agree: final goes with success, partial goes with pending,
// and anything else is refused as bad data.
void IStsInetTransNotifyOne::OnTransReply(const NetErrInfo& error, IInetMsg* msg) {
    const uint32_t pending = static_cast<uint32_t>(NET_ERR_PENDING);
    if (!msg) {
        if (error.code == static_cast<uint32_t>(NET_SUCCESS)) {
            // A success without a message arises when ReplyOn sends a bare result as an
            // error-style reply. It is passed on if the notify accepts plain results or if the
            // record names no server; otherwise a message was expected and the result is refused.
            if ((m_flags & STS_TRANS_ACCEPT_RESULT) || !error.server)
                OnTransComplete(error);
            else
                Refuse(this, "reply not message");
        } else if (error.code == pending) {
            Refuse(this, "invalid one/many reply");
        } else {
            OnTransComplete(error);
        }
        return;
    }
    // The reply itself says whether it is the last; its record must agree.
    if (msg->IsFinalReply()) {
        if (error.code != static_cast<uint32_t>(NET_SUCCESS)) {
            Refuse(this, "invalid set of replies");
            return;
        }
        // A final reply with sequence 0 stands alone and needs the single flag. One with a
        // sequence, say 3, closes a series and needs the many flag, even if it is the first
        // message the notify sees.
        const uint32_t needed = msg->GetReplySeq() ? STS_TRANS_ACCEPT_MANY : STS_TRANS_ACCEPT_SINGLE;
        if (!(m_flags & needed)) {
            Refuse(this, msg->GetReplySeq() ? "has many replies" : "reply not pass/fail");
            return;
        }
        // The message goes first, because OnTransComplete marks the end of the request for the
        // notify.
        OnTransMessage(msg);
        OnTransComplete(error);
        return;
    }
    if (error.code != pending) {
        Refuse(this, "invalid one/many reply");
        return;
    }
    if (m_flags & STS_TRANS_ACCEPT_MANY)
        OnTransMessage(msg);
    else
        Refuse(this, "has many replies");
}

// Gives null before the request has been bound to a socket, for a registered transaction, and
// after EndTransaction has cleared txn.
IStsInetSocket* IStsInetTransNotifyOne::GetSocket() const {
    return txn && txn->m_socket ? static_cast<IStsInetSocket*>(txn->m_socket) : nullptr;
}

void IStsInetTransNotifyNone::OnTransMessage(IInetMsg*) {
    ASSERTMSG(false, "!\"IStsInetTransNotify::OnTransMessage not implemented\"");
}

namespace {

// Atomic because ReceiveReply reads it at a point where it does not hold the manager's lock.
std::atomic<StsInetReplyFragmentHook> s_replyFragmentHook{nullptr};

}  // namespace

// The hook runs in ReceiveReply after the lock is left and before the fragment is joined, so a
// test can act while the transaction is held but open to other replies. A null hook turns this
// off.
void StsInetSetReplyFragmentHookForTest(StsInetReplyFragmentHook hook) {
    s_replyFragmentHook.store(hook);
}

namespace StsInet {

namespace {

// Writes an address header whose name is a single letter, used both for where a reply should go
// and for whom a message is meant. An empty protocol is left out, and ReceiveReply then falls back
// to "Sts".
void AddReplyTo(CInetMsgOut* msg, char letter, const char* address, const char* protocol) {
    const char name[2] = {letter, 0};
    msg->BeginHeader(name, 1);
    msg->AddValue(address);
    if (protocol && *protocol)
        msg->AddParam("protocol", protocol);
    msg->EndHeader();
}

// Headers can no longer be added after this, so callers set ids and addresses first. The flag test
// lets a message pass through here twice, as when Forward ends the head and WriteOut checks it
// again.
void EnsureHeadEnded(CInetMsgOut* msg) {
    if (!(msg->GetFlags() & HEADER_END_MARK))
        msg->EndHead();
}

// Flattens the message's chunks into one block, which is needed for queued text and for cutting a
// body into fragments.
void CopyWhole(CInetMsgOut* msg, TFArray<uint8_t>* out) {
    out->SetCount(msg->TotalBytes());
    msg->CopyOut(out->Ptr(), out->Count());
}

// Finds the end of the first blank line, counting the blank line as part of the head: "A", CR, LF,
// CR, LF gives 5. Without a blank line the whole text counts as head. Writing the test as i + 3 <
// Count keeps texts shorter than four bytes from wrapping the unsigned limit.
uint32_t HeadLength(const TFArray<uint8_t>& text) {
    for (uint32_t i = 0; i + 3 < text.Count(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n' && text[i + 2] == '\r' && text[i + 3] == '\n')
            return i + 4;
    }
    return text.Count();
}

// Subtracts unsigned and reads the result as signed, so it holds across a wrap of the millisecond
// clock: due 5 and now 0xFFFFFFFB give 10. Times already past give 0. The two values must lie less
// than 2^31 ms apart.
int32_t TimeLeft(uint32_t due, uint32_t now) {
    const int32_t left = static_cast<int32_t>(due - now);
    return left > 0 ? left : 0;
}

// The first "\r"-free line of a message, up to 199 characters.
uint32_t FirstLine(const uint8_t* text, uint32_t bytes) {
    uint32_t n = 0;
    while (n < bytes && n < 199 && text[n] != '\r' && text[n] != '\n')
        ++n;
    return n;
}

}  // namespace

// Steps the counter until it finds an id the table does not hold; call it under the lock. Zero is
// skipped because it means "no transaction" to ReplyOn and ReceiveReply, so 0xFFFFFFFF is followed
// by 1. With a null table the next nonzero number is taken unchecked.
uint32_t CStsInetSocketManager::NextId(uint32_t* counter, THash<CStsInetTransaction>* table) {
    for (;;) {
        uint32_t id = *counter + 1;
        if (!id)
            id = 1;
        *counter = id;
        const StsInetTransHashKey key = {id, 0, nullptr, nullptr};
        if (!table || !table->Find(key))
            return id;
    }
}

void CStsInetSocketManager::ArmTimer(uint32_t due) {
    StsTimerSet(static_cast<IStsTimerNotify*>(this), TimeLeft(due, TimeGetMs()), 1);
}

// Sets a new due time and files the transaction in the cancel or the time-out queue, depending on
// m_done. It is taken out of its old queue first, since it can be in one at a time. A time-out of
// -1 leaves it in neither queue, so it waits without limit.
void CStsInetSocketManager::Arm(CStsInetTransaction* txn, int32_t timeoutMs) {
    if (txn->m_priority.IsLinked())
        txn->m_priority.GetQueue()->Remove(txn->m_priority.GetIndex());
    if (timeoutMs == -1)
        return;
    // Once the manager is no longer running the wait is cut to 1 ms, so a stop does not have to
    // sit out long time-outs.
    if (!QueryRunning())
        timeoutMs = 1;
    const uint32_t due = TimeGetMs() + static_cast<uint32_t>(timeoutMs);
    txn->m_priority.SetTime(due);
    // While a reply is being handled just the due time is noted; LetGoTransaction files the
    // transaction when the last hold goes.
    if (txn->m_holds)
        return;
    (txn->m_done ? m_transCancel : m_transTimeout).Add(txn);
    ArmTimer(due);
}

// Fails a request without calling its notify from inside the caller's own call: the transaction
// goes to the cancel queue and OnTimer reports it after the delay. m_done has to be set before
// Arm, which uses it to choose the queue, and it also makes late replies count as unmatched.
void CStsInetSocketManager::MarkDoneAndCancel(CStsInetTransaction* txn) {
    txn->m_done = true;
    Arm(txn, static_cast<int32_t>(STS_INET_CANCEL_DELAY_MS));
}

// Takes the transaction out of its table and, if that left a deactivated socket with no active
// transactions, closes the socket. m_socket stays set, because its reference is given back in the
// destructor. A null m_table means ReceiveReply or SocketLost has removed it already.
void CStsInetSocketManager::DetachFromSocket(CStsInetTransaction* txn) {
    if (txn->m_table) {
        txn->m_table->Remove(txn);
        txn->m_table = nullptr;
    }
    CStsInetSocket* socket = txn->m_socket;
    if (socket && socket->IsDeactivated() && !socket->IsClosed() && !socket->m_transActive.Head())
        socket->CStsSocket::Close();
}

// Last step for a transaction, entered with the lock left so that OnTransDone can call back into
// the manager. txn is cleared before OnTransDone, so the notify can be used for a new request from
// there, and notify is not touched afterwards.
void CStsInetSocketManager::EndTransaction(CStsInetTransaction* txn, IStsInetTransNotify* notify) {
    if (notify) {
        ASSERTMSG(notify->txn == txn, "notify->txn == this");
        notify->txn = nullptr;
        notify->OnTransDone();
    }
    Lock();
    if (txn->m_priority.IsLinked())
        txn->m_priority.GetQueue()->Remove(txn->m_priority.GetIndex());
    DetachFromSocket(txn);
    if (StsInetQueuedMsg* queued = txn->m_queued)
        DropQueuedMsg(queued, false);
    txn->m_ended = true;
    // Read before Unlock, because a holder may delete the transaction as soon as the lock is free.
    // If it is held, m_ended tells the last LetGoTransaction to do the delete.
    const bool held = txn->m_holds != 0;
    Unlock();
    if (!held)
        delete txn;
}

// Keeps the transaction alive while the lock is left during reply handling. Leaving its queue
// stops OnTimer from failing it, but the due time stays stored for the later requeue. It is a
// count because several replies can be in progress at once.
void CStsInetSocketManager::HoldTransaction(CStsInetTransaction* txn) {
    if (txn->m_priority.IsLinked())
        txn->m_priority.GetQueue()->Remove(txn->m_priority.GetIndex());
    ++txn->m_holds;
    ++m_transHeld;
}

// Entered with the lock held and returns with it released. The last holder either deletes a
// transaction that ended meanwhile or files it again with the rest of its time: due at 5000 and
// let go at 3000, it gets 2000 ms. The caller must not use txn afterwards unless it knows that it
// had not ended.
void CStsInetSocketManager::LetGoTransaction(CStsInetTransaction* txn, bool requeue) {
    --m_transHeld;
    bool last = false;
    if (!--txn->m_holds) {
        last = txn->m_ended;
        if (!last && requeue && !txn->m_priority.IsLinked())
            Arm(txn, TimeLeft(txn->m_priority.GetTime(), TimeGetMs()));
    }
    Unlock();
    if (last)
        delete txn;
}

// Entered with the lock held, leaves it for the notify calls and takes it again before returning,
// so callers must read their queues afresh. m_notify is cleared under the lock first, so a reply
// arriving meanwhile is treated as unmatched. Logging is left out for cancelled requests and while
// stopping.
void CStsInetSocketManager::FailTransaction(CStsInetTransaction* txn, bool fromCancel) {
    DetachFromSocket(txn);
    txn->m_done = true;
    IStsInetTransNotify* notify = txn->m_notify;
    txn->m_notify = nullptr;
    const bool log = !fromCancel && QueryRunning() && !(m_options & STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT_LOGGING);
    const uint32_t id = txn->m_id;
    Unlock();
    if (log)
        LogPrintf(LOG_ERROR, "StsInetSocket: %S, transaction timeout {#%u}", m_name, id);
    CounterIncrement(STS_INET_COUNTER_TRANS_TIMEOUTS);
    NetErrInfo record;
    NetErrInfoInit(&record, NET_ERR_TIMEOUT);
    record.module = STS_INET_MODULE_SOCKET;
    if (notify)
        notify->OnTransReply(record, nullptr);
    EndTransaction(txn, notify);
    Lock();
}

// Ends what is overdue and returns the milliseconds to the next due entry, or -1 if the queues it
// looks at are empty. Cancelled requests go first and are handled even when time-outs are switched
// off by option.
int32_t CStsInetSocketManager::OnTimer() {
    Lock();
    auto due = [](uint32_t time, uint32_t now) { return static_cast<int32_t>(time - now) <= 0; };
    // Top is read again on each pass because FailTransaction leaves the lock, and the queue may
    // change in that time.
    for (;;) {
        CStsInetTransaction* txn = m_transCancel.Top();
        if (!txn || !due(txn->m_priority.GetTime(), TimeGetMs()))
            break;
        m_transCancel.Pop();
        FailTransaction(txn, true);
    }
    int32_t next = -1;
    // Keeps the smallest remaining time: tops with 40 and 15 ms left give 15. A negative next
    // means nothing has been considered yet.
    auto consider = [&](uint32_t time) {
        const int32_t left = TimeLeft(time, TimeGetMs());
        if (next < 0 || left < next)
            next = left;
    };
    // With time-outs disabled, ordinary transactions, waiters and fragments stay untouched while
    // the manager runs. Once it stops, this branch is skipped and they are cleared as usual.
    if (QueryRunning() && (m_options & STS_MGR_OPTION_DISABLE_TRANS_TIMEOUT)) {
        if (CStsInetTransaction* txn = m_transCancel.Top())
            consider(txn->m_priority.GetTime());
        Unlock();
        return next;
    }
    // When the manager has stopped, due times are ignored and the three remaining queues are
    // emptied.
    const bool force = !QueryRunning();
    for (;;) {
        CStsInetTransaction* txn = m_transTimeout.Top();
        if (!txn || (!force && !due(txn->m_priority.GetTime(), TimeGetMs())))
            break;
        m_transTimeout.Pop();
        FailTransaction(txn, false);
    }
    for (;;) {
        StsInetTransReplyTo* waiter = m_waiterQueue.Top();
        if (!waiter || (!force && !due(waiter->m_priority.GetTime(), TimeGetMs())))
            break;
        FreeWaiter(waiter);
    }
    for (;;) {
        StsInetMsgIncomplete* record = m_incompleteQueue.Top();
        if (!record || (!force && !due(record->m_priority.GetTime(), TimeGetMs())))
            break;
        FreeIncomplete(record);
    }
    if (CStsInetTransaction* txn = m_transCancel.Top())
        consider(txn->m_priority.GetTime());
    if (CStsInetTransaction* txn = m_transTimeout.Top())
        consider(txn->m_priority.GetTime());
    if (StsInetTransReplyTo* waiter = m_waiterQueue.Top())
        consider(waiter->m_priority.GetTime());
    if (StsInetMsgIncomplete* record = m_incompleteQueue.Top())
        consider(record->m_priority.GetTime());
    Unlock();
    return next;
}

//============================================================================
// Sending
//============================================================================

void CStsInetSocketManager::WriteMessage(CStsInetSocket* socket, const uint8_t* text, uint32_t headBytes,
                                         uint32_t bodyBytes, bool hasTxn, bool http) {
    if (socket->IsSuspended() || !socket->IsConnected())
        return;
    // This only logs a warning with the message's first line; the message is still sent.
    if (headBytes > STS_INET_LARGE_HEAD_BYTES || bodyBytes >= STS_INET_LARGE_BODY_BYTES) {
        const uint32_t n = FirstLine(text, headBytes);
        LogPrintf(LOG_ERROR, "StsInetSocket: %S, %s (%u head + %u body), %.*s", m_name, "large message warning",
                  headBytes, bodyBytes, static_cast<int>(n), reinterpret_cast<const char*>(text));
    }
    // A body of exactly the threshold still goes out in one piece, and an HTTP message is not
    // split at any size.
    if (bodyBytes <= STS_INET_FRAGMENT_THRESHOLD || http) {
        const TovekSocketBuffer whole = {headBytes + bodyBytes, text};
        socket->SendLocked(1, &whole);
        return;
    }
    // JoinFragment groups pieces by transaction id, or by a sequence number if there is none. A
    // message without a transaction takes its number from the socket's own id counter, so it does
    // not equal the id of a transaction active on that socket.
    const uint32_t group = hasTxn ? 0 : NextId(&socket->m_nextTxnId, &socket->m_transActive);
    const char* replyAddress = (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) ? m_replyAddress : nullptr;
    TFArray<uint8_t> fragments;
    TFArray<uint32_t> ends;
    StsInetBuildFragments(text, headBytes, bodyBytes, group, replyAddress, &fragments, &ends);
    CounterIncrement(STS_INET_COUNTER_FRAGMENTED);
    uint32_t start = 0;
    // ends holds the offset just past each fragment in one shared block. With ends of 100 and 250,
    // bytes 0 to 99 are sent first and then 100 to 249.
    for (uint32_t i = 0; i < ends.Count(); ++i) {
        const TovekSocketBuffer buffer = {ends[i] - start, fragments.Ptr() + start};
        socket->SendLocked(1, &buffer);
        start = ends[i];
    }
}

// Checks that the message suits the peer and chooses between sending the chunks as they are, one
// block, or fragments. Callers hold the lock. isHttpReply is true for calls from ReplyOn, since on
// the listening side an HTTP client can be sent nothing but answers.
void CStsInetSocketManager::WriteOut(CStsInetSocket* socket, CInetMsgOut* msg, bool isHttpReply) {
    EnsureHeadEnded(msg);
    if (socket->PeerIsHttp()) {
        if (!msg->IsHttp()) {
            LogPrintf(LOG_ERROR, "StsInetSocket: non-http response to http client");
            return;
        }
        if (QueryListening() && !isHttpReply) {
            LogPrintf(LOG_ERROR, "StsInetSocket: unrequested response to http client");
            return;
        }
    }
    const uint32_t head = msg->HeaderBytes();
    const uint32_t body = msg->TotalBytes() - head;
    if (body <= STS_INET_FRAGMENT_THRESHOLD || msg->IsHttp()) {
        if (socket->IsSuspended() || !socket->IsConnected())
            return;
        // Oversized messages take the detour through WriteMessage because its warning needs the
        // text in one block.
        if (head > STS_INET_LARGE_HEAD_BYTES || body >= STS_INET_LARGE_BODY_BYTES) {
            TFArray<uint8_t> text;
            CopyWhole(msg, &text);
            WriteMessage(socket, text.Ptr(), head, body, msg->HasHeader(INET_TXN), msg->IsHttp());
            return;
        }
        uint32_t count = 0;
        const ChunkedSpan* spans = msg->GetSpans(&count);
        TFArray<TovekSocketBuffer> buffers;
        for (uint32_t i = 0; i < count; ++i)
            buffers.Add(TovekSocketBuffer{spans[i].length, spans[i].data});
        socket->SendLocked(buffers.Count(), buffers.Ptr());
        return;
    }
    TFArray<uint8_t> text;
    CopyWhole(msg, &text);
    WriteMessage(socket, text.Ptr(), head, body, msg->HasHeader(INET_TXN), false);
}

// Keeps a copy of the text until Flush, with the lock held by the caller. If the manager is not
// running, nothing is stored and the transaction is cancelled instead.
void CStsInetSocketManager::QueueMessage(const uint8_t* text, uint32_t bytes, CStsInetTransaction* txn) {
    if (!QueryRunning()) {
        if (txn && !txn->m_done)
            MarkDoneAndCancel(txn);
        return;
    }
    StsInetQueuedMsg* queued = new StsInetQueuedMsg;
    queued->m_text.AddArray(text, bytes);
    queued->m_txn = txn;
    m_unsentMsgs.InsertTail(queued);
    m_unsentMsgBytes += bytes;
    if (txn)
        txn->m_queued = queued;
    // Makes room from the oldest end: with a limit of 1000, 600 queued bytes plus a new 500 drop
    // the 600 and keep the 500. A message larger than the limit on its own is dropped as well, and
    // its transaction is cancelled.
    while (m_unsentMsgBytes > m_maxUnsentBytes && m_unsentMsgs.Head())
        DropQueuedMsg(m_unsentMsgs.Head(), true);
}

// Breaks the link from transaction to message before the delete, so m_queued does not point at
// freed memory. failTxn is false when EndTransaction calls, since that transaction is already
// ending.
void CStsInetSocketManager::DropQueuedMsg(StsInetQueuedMsg* queued, bool failTxn) {
    m_unsentMsgs.Unlink(queued);
    m_unsentMsgBytes -= queued->m_text.Count();
    if (CStsInetTransaction* txn = queued->m_txn) {
        txn->m_queued = nullptr;
        if (failTxn && !txn->m_done)
            MarkDoneAndCancel(txn);
    }
    delete queued;
}

// Starts a transaction and sends it, queues it or schedules its failure. Failures reach the notify
// later through the timer, not from inside this call. A time-out of 0xFFFFFFFF becomes -1 in Arm
// and means no limit.
void CStsInetSocketManager::RequestOn(CStsInetSocket* socket, CInetMsgOut* msg, IStsInetTransNotify* notify,
                                      const char* protocol, const char* replyAddress, uint32_t timeoutMs) {
    ASSERTMSG(notify, "notify");
    CStsInetTransaction* txn = new CStsInetTransaction(this, notify, protocol, replyAddress);
    // A notify can serve one live transaction at a time; it may be used again once the earlier one
    // has given it up.
    ASSERTMSG(!notify->txn || !notify->txn->m_notify, "!m_notify->txn || !m_notify->txn->m_notify");
    notify->txn = txn;
    const bool routing = (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) != 0;
    // A reply address given by the caller wins over the manager's own, which is added when routing
    // is on. A header already in the message is left as it is.
    if (replyAddress && *replyAddress && !msg->HasHeader(INET_REPLY_TO))
        AddReplyTo(msg, INET_REPLY_TO, replyAddress, protocol);
    else if (routing && !msg->HasHeader(INET_REPLY_TO))
        AddReplyTo(msg, INET_REPLY_TO, m_replyAddress, nullptr);
    Lock();
    // While m_queueing is set no other socket is substituted, so the request joins the queue
    // behind earlier ones instead of overtaking them.
    if (!socket || socket->IsSuspended())
        socket = m_queueing ? nullptr : static_cast<CStsInetSocket*>(FirstConnected());
    if (!socket) {
        if (OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS) {
            EnsureHeadEnded(msg);
            TFArray<uint8_t> text;
            CopyWhole(msg, &text);
            // Armed before queueing because QueueMessage may cancel the transaction at once. In
            // the other order this Arm would replace the cancel delay with the full time-out.
            Arm(txn, static_cast<int32_t>(timeoutMs));
            QueueMessage(text.Ptr(), text.Count(), txn);
        } else {
            MarkDoneAndCancel(txn);
        }
        Unlock();
        return;
    }
    if (!socket->IsConnected() || socket->IsDeactivated()) {
        MarkDoneAndCancel(txn);
        Unlock();
        return;
    }
    if (QueryListening() && socket->PeerIsHttp()) {
        LogPrintf(LOG_ERROR, "StsInetSocket: request to http client");
        MarkDoneAndCancel(txn);
        Unlock();
        return;
    }
    // With the manager table, ids are unique across all sockets and a reply may come in on a
    // different one. Otherwise each socket has its own counter and table.
    const bool managerTrans = (OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS) != 0;
    THash<CStsInetTransaction>* table = managerTrans ? &m_managerTrans : &socket->m_transActive;
    txn->m_id = NextId(managerTrans ? &m_nextManagerTxnId : &socket->m_nextTxnId, table);
    table->Add(txn, CStsInetTransaction::KeyHash({txn->m_id, 0, nullptr, nullptr}));
    txn->m_table = table;
    socket->AddRef();
    txn->m_socket = socket;
    Arm(txn, static_cast<int32_t>(timeoutMs));
    // The id is known only now, and the code must go in before WriteOut, which ends the head.
    StsInetSetRequestCode(msg, txn->m_id, timeoutMs);
    WriteOut(socket, msg, false);
    Unlock();
}

// Sends a message that expects no answer. Without a usable socket it is stored if the manager is
// queueing and dropped otherwise.
void CStsInetSocketManager::SendOn(CStsInetSocket* socket, CInetMsgOut* msg) {
    Lock();
    if (!socket || socket->IsSuspended())
        socket = m_queueing ? nullptr : static_cast<CStsInetSocket*>(FirstConnected());
    if (!socket) {
        if (m_queueing) {
            EnsureHeadEnded(msg);
            TFArray<uint8_t> text;
            CopyWhole(msg, &text);
            QueueMessage(text.Ptr(), text.Count(), nullptr);
        }
        Unlock();
        return;
    }
    WriteOut(socket, msg, false);
    Unlock();
}

// Answers one request with either msg or an error record written as a body. With routing on, txnId
// is the id of a waiter and the requester's own id is taken from it; otherwise it goes into the
// reply unchanged. Id 0 means that no reply is wanted.
void CStsInetSocketManager::ReplyOn(CStsInetSocket* socket, uint32_t txnId, const NetErrInfo& error,
                                    CInetMsgOut* msg) {
    ASSERTMSG(socket || (OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS) ||
                  (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING),
              "socket || (OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS)");
    if (!txnId)
        return;
    Lock();
    NetErrInfo record = error;
    const bool httpPeer = socket && socket->PeerIsHttp();
    bool detach = false;
    // HTTP replies carry no transaction id, so the client matches them by order. If reply 3 comes
    // while 2 is next, an internal error is sent in its place and the connection is marked for
    // detaching.
    if (httpPeer && txnId != socket->m_nextHttpResponse) {
        NetErrInfoInit(&record, NET_ERR_INTERNAL);
        record.module = STS_INET_MODULE_SOCKET;
        record.text = "Out of order http response";
        detach = true;
    }
    const bool final = record.code != static_cast<uint32_t>(NET_ERR_PENDING);
    ASSERTMSG(final || msg, "a partial reply carries a message");
    // A message counts only with success or a partial reply. With an error code the error body
    // goes out and msg is ignored.
    bool useMsg = msg && (!final || record.code == static_cast<uint32_t>(NET_SUCCESS)) && !detach;
    uint32_t replyId = txnId;
    uint32_t seq = 0;
    StsInetTransReplyTo* waiter = nullptr;
    if (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) {
        waiter = m_waiters.Find(txnId);
        // No waiter means that it expired or was already answered, so the reply has nowhere to go.
        if (!waiter) {
            Unlock();
            return;
        }
        // Taken out of both table and queue while in use; it is put back below if more replies are
        // to follow.
        m_waiters.Remove(waiter);
        if (waiter->m_priority.IsLinked())
            m_waiterQueue.Remove(waiter->m_priority.GetIndex());
        replyId = waiter->m_requesterTxnId;
        seq = StsInetReplySeq(1, final, waiter->m_repliesSent);
    }
    const char* toAddress = waiter && *waiter->m_replyAddress.Str() ? waiter->m_replyAddress.Str() : nullptr;
    const char* toProtocol = waiter ? waiter->m_protocol.Get() : nullptr;
    CInetMsgOut* out = nullptr;
    if (useMsg) {
        ASSERTMSG(!msg->IsRequest(), "!msg->IsRequest()");
        if (!(msg->GetFlags() & INET_OUT_FLAG_START))
            msg->StartReplyLine(200, "OK");
        if (!msg->IsHttp())
            msg->SetTxnReply(replyId, final, seq);
        if (toAddress) {
            ASSERTMSG(!msg->HasHeader(INET_TO), "!msg->HasHeader(INET_TO)");
            AddReplyTo(msg, INET_TO, toAddress, toProtocol);
        }
        if (socket && (msg->IsHttp() != 0) != httpPeer) {
            NetErrInfoInit(&record, NET_ERR_INTERNAL);
            record.module = STS_INET_MODULE_SOCKET;
            record.text = httpPeer ? "StsInetSocket: non-http response to http client"
                                   : "StsInetSocket: http response to non-http client";
            LogPrintf(LOG_ERROR, "%s", record.text);
        } else {
            out = msg;
        }
    }
    CInetMsgOut errorMsg(httpPeer ? INET_OUT_HTTP : 0);
    if (!out) {
        if (!record.server)
            record.server = StsAppGetProductType() & 0xFFFF;
        // Status 400 is used even for a bare success. ReceiveReply reads a record from the body of
        // any status of 400 or more, so the success code arrives there without a message.
        errorMsg.StartReplyLine(400, record.code == static_cast<uint32_t>(NET_SUCCESS) ? "Success" : "Error");
        if (!httpPeer)
            errorMsg.SetTxnReply(replyId, 1, seq);
        if (toAddress)
            AddReplyTo(&errorMsg, INET_TO, toAddress, toProtocol);
        StsInetWriteErrorBody(&errorMsg, record);
        out = &errorMsg;
    }
    if (socket) {
        WriteOut(socket, out, true);
        // Counts even when the answer was an error body, so the next request on this connection
        // can be answered in its turn.
        if (httpPeer && !detach)
            ++socket->m_nextHttpResponse;
    } else if (m_queueing) {
        EnsureHeadEnded(out);
        TFArray<uint8_t> text;
        CopyWhole(out, &text);
        QueueMessage(text.Ptr(), text.Count(), nullptr);
    } else if (CStsInetSocket* first = static_cast<CStsInetSocket*>(FirstConnected())) {
        WriteOut(first, out, true);
    }
    if (waiter) {
        // An error body ends the series even if the code was pending, so the waiter is freed.
        // After a real partial reply it goes back with its old due time and one more reply
        // counted.
        if (final || out == &errorMsg) {
            FreeWaiterRecord(waiter);
        } else {
            ++waiter->m_repliesSent;
            m_waiters.Add(waiter, StsInetTransReplyTo::KeyHash(waiter->m_id));
            m_waiterQueue.Add(waiter);
        }
    }
    if (detach && socket && socket->InetNotify())
        socket->InetNotify()->m_detach = 1;
    Unlock();
}

// Sends the queued messages in their original order on the given socket and ends queueing. The
// lock is held throughout, so new messages cannot slip in between.
void CStsInetSocketManager::Flush(CStsInetSocket* socket) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS, "OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS");
    Lock();
    m_queueing = false;
    const bool managerTrans = (OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS) != 0;
    while (StsInetQueuedMsg* queued = m_unsentMsgs.Head()) {
        m_unsentMsgs.Unlink(queued);
        m_unsentMsgBytes -= queued->m_text.Count();
        CStsInetTransaction* txn = queued->m_txn;
        queued->m_txn = nullptr;
        if (txn) {
            txn->m_queued = nullptr;
            // Already cancelled, so nothing is sent; the transaction stays in the cancel queue for
            // OnTimer to report.
            if (txn->m_done) {
                delete queued;
                continue;
            }
            // Time spent in the queue counts against the request: armed for 30000 ms and queued
            // for 12000, it goes out with 18000 left.
            const int32_t left = TimeLeft(txn->m_priority.GetTime(), TimeGetMs());
            if (!socket->IsConnected() || socket->IsDeactivated()) {
                MarkDoneAndCancel(txn);
                delete queued;
                continue;
            }
            THash<CStsInetTransaction>* table = managerTrans ? &m_managerTrans : &socket->m_transActive;
            txn->m_id = NextId(managerTrans ? &m_nextManagerTxnId : &socket->m_nextTxnId, table);
            table->Add(txn, CStsInetTransaction::KeyHash({txn->m_id, 0, nullptr, nullptr}));
            txn->m_table = table;
            socket->AddRef();
            txn->m_socket = socket;
            Arm(txn, left);
            char code[48];
            // The id and the remaining time were unknown when the text was queued, so the request
            // code is inserted into the finished text here. The head length is measured afterwards
            // because the insertion changes it.
            StsInetFormatRequestCode(code, sizeof(code), txn->m_id, static_cast<uint32_t>(left));
            StsInetInsertHeader(&queued->m_text, "s", code);
        }
        const uint32_t head = HeadLength(queued->m_text);
        WriteMessage(socket, queued->m_text.Ptr(), head, queued->m_text.Count() - head, txn != nullptr, false);
        delete queued;
    }
    ASSERTMSG(m_unsentMsgBytes == 0, "!m_unsentMsgBytes");
    Unlock();
}

// Frees the unsent messages, makes the transactions in the time-out queue due at once and
// disconnects. The transactions are not failed here but by the timer run requested below.
void CStsInetSocketManager::DropQueued() {
    Lock();
    while (StsInetQueuedMsg* queued = m_unsentMsgs.Head()) {
        m_unsentMsgs.Unlink(queued);
        m_unsentMsgBytes -= queued->m_text.Count();
        if (queued->m_txn)
            queued->m_txn->m_queued = nullptr;
        delete queued;
    }
    ASSERTMSG(!m_unsentMsgBytes, "!m_unsentMsgBytes");
    TFArray<CStsInetTransaction*> all;
    // Emptied completely before anything is added back, since adding inside the Pop loop would
    // keep it from ending.
    while (CStsInetTransaction* txn = m_transTimeout.Pop())
        all.Add(txn);
    const uint32_t now = TimeGetMs();
    for (uint32_t i = 0; i < all.Count(); ++i) {
        all[i]->m_priority.SetTime(now);
        m_transTimeout.Add(all[i]);
    }
    StsTimerSet(static_cast<IStsTimerNotify*>(this), 0);
    DisconnectAll();
    Unlock();
}

// Cancels the requests waiting on a lost socket so that their notifies need not wait for the full
// time-out. Those already done are just taken out of the table, as their end is under way.
void CStsInetSocketManager::SocketLost(CStsInetSocket* socket) {
    Lock();
    while (CStsInetTransaction* txn = socket->m_transActive.Head()) {
        socket->m_transActive.Remove(txn);
        txn->m_table = nullptr;
        if (!txn->m_done)
            MarkDoneAndCancel(txn);
    }
    if (OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS) {
        for (CStsInetTransaction* txn = m_managerTrans.Head(); txn;) {
            // Fetched before the removal, which unlinks txn from the table being walked.
            CStsInetTransaction* next = m_managerTrans.Next(txn);
            if (txn->m_socket == socket) {
                m_managerTrans.Remove(txn);
                txn->m_table = nullptr;
                if (!txn->m_done)
                    MarkDoneAndCancel(txn);
            }
            txn = next;
        }
    }
    Unlock();
}

//============================================================================
// Receiving replies
//============================================================================

void CStsInetSocketManager::ReceiveReply(CStsInetSocket* socket, IInetMsg* msg) {
    // Finds the transaction, checks the reply's order, joins fragments and then calls the notify
    // outside the lock. The two checks below only report; handling continues after them.
    const bool request = msg->GetMethod() != nullptr;
    if (request && msg->IsReply())
        ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: request with reply code");
    if (!msg->IsReply())
        ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: reply without transaction code");
    IStsInetSocketNotify* owner = socket->InetNotify() ? socket->InetNotify()->Owner() : nullptr;
    IInetValue* to = msg->GetFirstValue(INET_TO);
    const char* toAddress = to ? msg->GetPartText(to, nullptr) : nullptr;
    const bool counted = toAddress && !StrCmp(toAddress, m_replyAddress);
    // With this option, messages addressed to the manager go to the socket's owner and are not
    // matched here.
    if (counted && (OptionFlags() & STS_MGR_FLAG_DELIVER_ADDRESSED)) {
        if (owner)
            owner->OnMessage(msg);
        return;
    }
    const char* protocol = request ? msg->GetService() : (to ? msg->GetPartText(to, "protocol") : nullptr);
    if (!protocol || !*protocol)
        protocol = "Sts";
    // An address counts only if it is the manager's own. In other cases the key holds an empty
    // address and matches just those transactions stored without one.
    const StsInetTransHashKey key = {msg->GetTxnId(), 0, protocol, counted ? toAddress : ""};
    const bool managerTrans = (OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS) != 0;
    Lock();
    THash<CStsInetTransaction>* table = managerTrans ? &m_managerTrans : &socket->m_transActive;
    CStsInetTransaction* txn = msg->GetTxnId() ? table->Find(key) : nullptr;
    if (!txn || txn->m_done || !txn->m_notify) {
        Unlock();
        if (owner)
            owner->OnUnmatched(msg);
        return;
    }
    ASSERTMSG(!txn->m_notifyDelete, "!m_notifyDelete");
    if (request) {
        Unlock();
        ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: request with transaction response code");
        return;
    }
    const uint32_t status = msg->GetStatusCode();
    // An error status ends the request even if the reply is not marked final.
    bool final = msg->IsFinalReply() || status >= 400;
    if (final) {
        table->Remove(txn);
        txn->m_table = nullptr;
    }
    const uint32_t seq = msg->GetReplySeq();
    IStsInetTransNotify* notify = txn->m_notify;
    NetErrInfo record;
    // Numbered replies must arrive without gaps. After two counted replies, 3 is expected; a 4
    // ends the request with a time-out error. Sequence 0 is unnumbered and skips the check.
    if (seq > 0 && seq != txn->m_replyCount + 1) {
        if (txn->m_table) {
            txn->m_table->Remove(txn);
            txn->m_table = nullptr;
        }
        if (txn->m_priority.IsLinked())
            txn->m_priority.GetQueue()->Remove(txn->m_priority.GetIndex());
        // Both are set before the lock is left, so another reply with the same id is unmatched
        // while this one is being reported.
        txn->m_done = true;
        txn->m_notify = nullptr;
        Unlock();
        NetErrInfoInit(&record, NET_ERR_TIMEOUT);
        record.module = STS_INET_MODULE_SOCKET;
        notify->OnTransReply(record, nullptr);
        EndTransaction(txn, notify);
        return;
    }
    // The lock is left while the reply is handled: the hold keeps its
    // time-out (or a stop) from ending the transaction meanwhile.
    HoldTransaction(txn);
    StsInetMsgIncomplete* joined = nullptr;
    if (msg->FindHeader(INET_CONTENT_RANGE)) {
        bool pending = false, refused = false;
        Unlock();
        if (StsInetReplyFragmentHook hook = s_replyFragmentHook.load())
            hook();
        // Pieces of a reply live in the transaction itself and have no expiry of their own; the
        // request's time-out covers them.
        joined = JoinFragment(socket, msg, &txn->m_incompletes, false, &pending, &refused);
        Lock();
        if (txn->m_ended) {  // another reply ended it meanwhile
            LetGoTransaction(txn, false);
            if (joined)
                FreeIncomplete(joined);
            return;
        }
        if (refused) {
            if (txn->m_table) {
                txn->m_table->Remove(txn);
                txn->m_table = nullptr;
            }
            txn->m_done = true;
            txn->m_notify = nullptr;
            // Releases the lock, so the report and the notify below run outside it. The
            // transaction has not ended at this point and is therefore still there for
            // EndTransaction.
            LetGoTransaction(txn, false);
            ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: invalid or overlapping message fragment");
            NetErrInfoInit(&record, NET_ERR_BAD_DATA);
            record.module = STS_INET_MODULE_SOCKET;
            notify->OnTransReply(record, nullptr);
            EndTransaction(txn, notify);
            return;
        }
        if (pending) {
            // Still incomplete: back into its table and its queue, with the
            // time it has left.
            if (final && !txn->m_table && !txn->m_done) {
                table->Add(txn, CStsInetTransaction::KeyHash({txn->m_id, 0, nullptr, nullptr}));
                txn->m_table = table;
            }
            LetGoTransaction(txn, true);
            return;
        }
    }
    if (status < 400) {
        NetErrInfoInit(&record, final ? NET_SUCCESS : static_cast<uint32_t>(NET_ERR_PENDING));
        // Clearing it under the lock makes further replies to this request unmatched while the
        // final one is being handled.
        if (final)
            txn->m_notify = nullptr;
        Unlock();
        notify->OnTransReply(record, msg);
    } else {
        StsInetReadErrorBody(msg, &record);
        txn->m_notify = nullptr;
        Unlock();
        notify->OnTransReply(record, nullptr);
    }
    // Freed after the notify has returned, because the message body was set from this record's
    // data.
    if (joined)
        FreeIncomplete(joined);
    Lock();
    // Read before LetGoTransaction, which may delete the transaction if another reply ended it.
    // When ended is true, txn is not touched again.
    const bool ended = txn->m_ended;
    if (!ended && seq)
        ++txn->m_replyCount;
    // A partial reply leaves it waiting for the rest with the time it had.
    LetGoTransaction(txn, !final);
    if (!ended && final)
        EndTransaction(txn, notify);
}

//============================================================================
// Fragments
//============================================================================

StsInetMsgIncomplete* CStsInetSocketManager::JoinFragment(CStsInetSocket* socket, IInetMsg* msg,
                                                          TIncompleteTable* table, bool expires, bool* pending,
                                                          bool* refused) {
    *pending = false;
    *refused = false;
    // Adds one piece to the record of its message. When the body is complete, msg is changed to
    // look unfragmented and the record is returned for the caller to free; otherwise the result is
    // null and exactly one of pending and refused is set. expires is for records the manager must
    // time out itself, and with it errors are reported here instead of by the caller.
    uint32_t first = 0, last = 0, total = 0;
    if (!StsInetReadRange(msg, &first, &last, &total)) {
        if (expires)
            ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: invalid content range, '%s/%s'",
                                 msg->GetService(), msg->GetRequest());
        *refused = true;
        return nullptr;
    }
    const uint32_t txnId = msg->GetTxnId();
    uint32_t id = txnId;
    if (!id) {
        IInetValue* group = msg->GetFirstValue(INET_SEQUENCE);
        const char* text = group ? msg->GetPartText(group, nullptr) : nullptr;
        // Without a transaction id the sequence header groups the pieces. A missing or zero number
        // leaves nothing to group by, and the piece is refused.
        id = text ? StrToUnsigned(text, nullptr, 10) : 0;
    }
    if (!id) {
        if (expires)
            ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM,
                                 "StsInetSocket: message fragment without txnId or sequence, '%s/%s'",
                                 msg->GetService(), msg->GetRequest());
        *refused = true;
        return nullptr;
    }
    // Pieces of requests are kept per connection as well, so that two peers
    // using the same ids do not mix their bodies.
    char owner[24];
    StrPrintf(owner, sizeof(owner), "%p", static_cast<void*>(socket));
    IInetValue* replyTo = msg->GetFirstValue(INET_REPLY_TO);
    const char* address = replyTo ? msg->GetPartText(replyTo, nullptr) : nullptr;
    const char* protocol = replyTo ? msg->GetPartText(replyTo, "protocol") : nullptr;
    TFArray<char> addressKey;
    // The key text is the socket pointer, a space, the address if there is one, and a closing
    // zero.
    addressKey.AddArray(owner, StrLen(owner));
    addressKey.Add(' ');
    if (address)
        addressKey.AddArray(address, StrLen(address));
    addressKey.Add(0);
    const StsInetTransHashKey key = {id, msg->GetReplySeq(), protocol ? protocol : "", addressKey.Ptr()};
    Lock();
    StsInetMsgIncomplete* record = table->Find(key);
    const bool created = record == nullptr;
    if (record) {
        // Unlinked while the piece is added. A completed record thus leaves here free of table and
        // queue, and an unfinished one is added again below.
        table->Remove(record);
        if (record->m_priority.IsLinked())
            m_incompleteQueue.Remove(record->m_priority.GetIndex());
    } else {
        record = new StsInetMsgIncomplete;
        record->m_id = id;
        record->m_seq = key.seq;
        record->m_protocol.Set(key.protocol);
        record->m_replyAddress.Set(key.replyAddress);
        // Set once, when the first piece arrives; later pieces do not extend the wait.
        record->m_priority.SetTime(TimeGetMs() + STS_INET_INCOMPLETE_WAIT_MS);
        CounterIncrement(STS_INET_COUNTER_INCOMPLETES);
        CounterIncrement(STS_INET_COUNTER_INCOMPLETES_CURRENT);
    }
    const CStsInetFragmentBody::EResult result =
        record->m_body.Add(first, last, total, msg->GetBody(), msg->GetBodyLength());
    if (result == CStsInetFragmentBody::FRAGMENT_COMPLETE) {
        Unlock();
        msg->SetBody(record->m_body.Data(), record->m_body.Total());
        msg->RemoveHeader(INET_CONTENT_RANGE);
        // The sequence header is removed only when it served as the group id.
        if (!txnId)
            msg->RemoveHeader(INET_SEQUENCE);
        return record;
    }
    // A bad first piece leaves no record behind. If earlier pieces exist, the record goes back to
    // its table with what it has.
    if (result == CStsInetFragmentBody::FRAGMENT_BAD && created) {
        Unlock();
        FreeIncomplete(record);
        record = nullptr;
    } else {
        table->Add(record, StsInetMsgIncomplete::KeyHash(key));
        if (expires) {
            m_incompleteQueue.Add(record);
            ArmTimer(record->m_priority.GetTime());
        }
        Unlock();
    }
    if (result == CStsInetFragmentBody::FRAGMENT_BAD) {
        if (expires)
            ReportProtocolErrorF(msg, NET_ERR_BAD_PARAM, "StsInetSocket: bad fragment, '%s/%s'", msg->GetService(),
                                 msg->GetRequest());
        *refused = true;
    } else {
        *pending = true;
    }
    return nullptr;
}

// Unlinks through the record's own links, because it may be in a transaction's table or in one of
// the manager's, and the caller need not know which. A record that is in no table or queue is
// accepted too.
void CStsInetSocketManager::FreeIncomplete(StsInetMsgIncomplete* record) {
    Lock();
    if (record->m_hashNode.m_linkToFull.IsLinked()) {
        record->m_hashNode.m_linkToFull.Unlink();
        record->m_hashNode.m_linkToSlot.Unlink();
    }
    if (record->m_priority.IsLinked())
        m_incompleteQueue.Remove(record->m_priority.GetIndex());
    CounterDecrement(STS_INET_COUNTER_INCOMPLETES_CURRENT);
    Unlock();
    delete record;
}

//============================================================================
// Reply waiters and manager transactions
//============================================================================

uint32_t CStsInetSocketManager::AddWaiterFor(IInetMsg* msg) {
    // Remembers who sent a request, so that a later reply can be led back to them. The returned id
    // is local to this manager and is the one to pass to SendReply or Forward. A request without a
    // time-out gets the default.
    StsInetReplyWaiterInfo info = {};
    info.requesterTxnId = msg->GetTxnId();
    IInetValue* replyTo = msg->GetFirstValue(INET_REPLY_TO);
    info.replyAddress = replyTo ? msg->GetPartText(replyTo, nullptr) : nullptr;
    info.protocol = replyTo ? msg->GetPartText(replyTo, "protocol") : nullptr;
    info.timeoutMs = msg->GetTimeout() ? msg->GetTimeout() : STS_INET_DEFAULT_TIMEOUT_MS;
    return AddWaiterRecord(info);
}

uint32_t CStsInetSocketManager::AddWaiterRecord(const StsInetReplyWaiterInfo& info) {
    Lock();
    StsInetTransReplyTo* waiter = new StsInetTransReplyTo;
    uint32_t id = m_nextManagerTxnId;
    do {
        // Skips zero and ids of waiters still pending; 0xFFFFFFFF is followed by 1.
        id = id + 1 ? id + 1 : 1;
    } while (m_waiters.Find(id));
    m_nextManagerTxnId = id;
    waiter->m_id = id;
    waiter->m_requesterTxnId = info.requesterTxnId;
    waiter->m_repliesSent = info.replyCount;
    waiter->m_replyAddress.Set(info.replyAddress ? info.replyAddress : "");
    waiter->m_protocol.Set(info.protocol && *info.protocol ? info.protocol : nullptr);
    memcpy(waiter->m_trace, info.trace, sizeof(waiter->m_trace));
    const uint32_t due = TimeGetMs() + (info.timeoutMs ? info.timeoutMs : STS_INET_DEFAULT_TIMEOUT_MS);
    waiter->m_priority.SetTime(due);
    m_waiters.Add(waiter, StsInetTransReplyTo::KeyHash(id));
    m_waiterQueue.Add(waiter);
    CounterIncrementMax(STS_INET_COUNTER_WAITERS_CURRENT, STS_INET_COUNTER_WAITERS_PEAK);
    ArmTimer(due);
    Unlock();
    return id;
}

// For a waiter that may still be linked. ReplyOn calls FreeWaiterRecord directly, as it has
// already taken the waiter out of the table and the queue.
void CStsInetSocketManager::FreeWaiter(StsInetTransReplyTo* waiter) {
    Lock();
    if (waiter->m_hashNode.m_linkToFull.IsLinked())
        m_waiters.Remove(waiter);
    if (waiter->m_priority.IsLinked())
        m_waiterQueue.Remove(waiter->m_priority.GetIndex());
    FreeWaiterRecord(waiter);
    Unlock();
}

void CStsInetSocketManager::FreeWaiterRecord(StsInetTransReplyTo* waiter) {
    CounterDecrement(STS_INET_COUNTER_WAITERS_CURRENT);
    delete waiter;
}

uint32_t CStsInetSocketManager::AddReplyWaiter(const StsInetReplyWaiterInfo& info) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS, "OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS");
    return AddWaiterRecord(info);
}

// Copies a pending waiter into out and returns 1, or returns 0 with out cleared if the id is
// unknown or its time is up. replyAddress and protocol point at buffers inside out itself, so a
// plain copy of the structure would still refer to the first one.
int CStsInetSocketManager::GetReplyWaiter(uint32_t id, StsInetReplyWaiterInfo* out) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING, "OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING");
    memset(out, 0, sizeof(*out));
    Lock();
    StsInetTransReplyTo* waiter = m_waiters.Find(id);
    // Signed, so a waiter that is overdue but not yet removed by OnTimer shows as zero or less and
    // is treated as gone.
    const int32_t left = waiter ? static_cast<int32_t>(waiter->m_priority.GetTime() - TimeGetMs()) : 0;
    if (!waiter || left <= 0) {
        Unlock();
        return 0;
    }
    out->requesterTxnId = waiter->m_requesterTxnId;
    StrCopy(out->replyAddressText, waiter->m_replyAddress.Str(), sizeof(out->replyAddressText));
    StrCopy(out->protocolText, waiter->m_protocol.Str(), sizeof(out->protocolText));
    out->replyAddress = out->replyAddressText;
    out->protocol = out->protocolText;
    out->replyCount = waiter->m_repliesSent;
    out->timeoutMs = static_cast<uint32_t>(left);
    memcpy(out->trace, waiter->m_trace, sizeof(out->trace));
    Unlock();
    return 1;
}

// Counts the new time from now, not from the old due time. Update must follow SetTime, so that the
// queue is put in order for the changed value. An unknown id is ignored.
void CStsInetSocketManager::SetReplyWaiterTimeout(uint32_t id, uint32_t timeoutMs) {
    Lock();
    if (StsInetTransReplyTo* waiter = m_waiters.Find(id)) {
        const uint32_t due = TimeGetMs() + timeoutMs;
        waiter->m_priority.SetTime(due);
        waiter->m_priority.Update();
        ArmTimer(due);
    }
    Unlock();
}

// Enters a transaction without sending anything, for a request whose replies are to be received
// here. An id of 0 asks for a free one, which is written back to the record; an id already in use
// gives 0 and changes nothing.
int CStsInetSocketManager::RegisterTransaction(StsInetTransRegister* record) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS, "OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS");
    ASSERTMSG(record->notify, "notify");
    Lock();
    uint32_t id = record->txnId;
    if (id) {
        const StsInetTransHashKey key = {id, 0, nullptr, nullptr};
        if (m_managerTrans.Find(key)) {
            Unlock();
            return 0;
        }
    } else {
        id = NextId(&m_nextManagerTxnId, &m_managerTrans);
    }
    CStsInetTransaction* txn = new CStsInetTransaction(this, record->notify, record->protocol, record->replyAddress);
    record->notify->txn = txn;
    txn->m_id = id;
    // Carries on an earlier count: with 2 given here, the next numbered reply must be 3.
    txn->m_replyCount = record->replyCount;
    m_managerTrans.Add(txn, CStsInetTransaction::KeyHash({id, 0, nullptr, nullptr}));
    txn->m_table = &m_managerTrans;
    Arm(txn, static_cast<int32_t>(record->timeoutMs ? record->timeoutMs : STS_INET_DEFAULT_TIMEOUT_MS));
    record->txnId = id;
    Unlock();
    return 1;
}

void CStsInetSocketManager::SendRequestTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                                          const char* replyAddress, uint32_t timeoutMs) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS, "OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS");
    RequestOn(nullptr, msg, notify, protocol, replyAddress, timeoutMs);
}

void CStsInetSocketManager::SendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) {
    RequestOn(nullptr, msg, notify, nullptr, nullptr, timeoutMs);
}

void CStsInetSocketManager::Send(CInetMsgOut* msg) {
    SendOn(nullptr, msg);
}

void CStsInetSocketManager::SendReply(uint32_t txnId, const NetErrInfo& error, CInetMsgOut* msg) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING, "OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING");
    // Held across both calls so that the socket found stays valid until ReplyOn has used it.
    // ReplyOn takes the lock again, so it has to nest. It also copes with a null socket, by
    // queueing if that is switched on.
    Lock();
    CStsInetSocket* socket = static_cast<CStsInetSocket*>(FirstConnected());
    ReplyOn(socket, txnId, error, msg);
    Unlock();
}

// Reports the error locally and sends it to the requester as well. A text already in error is
// kept; otherwise the formatted message is used, whose buffer lasts until SendReply returns.
void CStsInetSocketManager::ReplyError(IInetMsg* request, const NetErrInfo& error, const char* format, ...) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING, "OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING");
    char text[NET_ERR_LOG_MESSAGE_CHARS];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The arguments are read twice, here and by ReportProtocolError, and a va_list cannot be
    // reused after the first reading.
    va_copy(copy, args);
    StrPrintfV(text, sizeof(text), format, copy);
    va_end(copy);
    ReportProtocolError(request, error, format, args);
    va_end(args);
    NetErrInfo record = error;
    if (!record.text)
        record.text = text;
    SendReply(request->GetTxnId(), record, nullptr);
}

// Passes a request on. With a waiter id, the message takes the requester's id, address and
// remaining time, so the reply can go straight to them, and the waiter is dropped. With 0 it is
// sent as it is, and with an unknown id it is discarded.
void CStsInetSocketManager::Forward(uint32_t waiterId, CInetMsgOut* msg) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING, "OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING");
    Lock();
    if (waiterId) {
        StsInetTransReplyTo* waiter = m_waiters.Find(waiterId);
        if (!waiter) {
            Unlock();
            return;
        }
        const int32_t left = TimeLeft(waiter->m_priority.GetTime(), TimeGetMs());
        StsInetSetRequestCode(msg, waiter->m_requesterTxnId, static_cast<uint32_t>(left));
        if (!msg->HasHeader(INET_REPLY_TO) && *waiter->m_replyAddress.Str())
            AddReplyTo(msg, INET_REPLY_TO, waiter->m_replyAddress.Str(), waiter->m_protocol.Get());
        // Comes after the header is written, since that uses the waiter's own strings.
        FreeWaiter(waiter);
    }
    EnsureHeadEnded(msg);
    SendOn(nullptr, msg);
    Unlock();
}

}  // namespace StsInet
