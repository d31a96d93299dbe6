/*
 * Drives the queued requests one at a time through a state machine, without ever blocking.
 * GcTransAdd appends a transaction and pumps; the pump hands the head to Run, which repeats Step
 * until the head must wait or has a result, then completes and deletes it. Replies and cancels
 * only mark a transaction, and a later pump acts on the mark. An error in m_errInfo or the state
 * GC_TRANS_STATE_REPLIED is what ends one. The list, the counter and the pump flags are shared
 * without locks.
 */
#include "Game/Net/GcTrans.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Net/GcInternal.h"

#include <cstddef>

namespace {

constexpr uint16_t GC_MODULE_TRANS = 1;

TList<Gc::GcTrans>& List() {
    static TList<Gc::GcTrans> s_list(ListLinkOffset(&Gc::GcTrans::m_link));
    return s_list;
}

uint32_t s_transIdCounter;
uint32_t s_timeoutMs = Gc::GC_TRANS_TIMEOUT_MS;
bool s_pumping;
bool s_pumpAgain;

GcTransStatusFn s_authStatus;
GcTransStatusFn s_gameStatus;

ClientErrInfo StatusOf(uint32_t protocol, uint32_t* connId) {
    switch (protocol) {
        case Gc::GC_PROTOCOL_AUTH:
            return s_authStatus ? s_authStatus(connId) : GcAuthGetStatus(connId);
        case Gc::GC_PROTOCOL_GAME:
            *connId = 0;
            return s_gameStatus ? s_gameStatus(connId) : GcGameGetStatus(connId);
        default:
            DEFAULT_FATAL(protocol);
            *connId = 0;
            return ClientErr(CLIENT_ERR_INVALID_PACKET, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 0);
    }
}

// Both waits share one clock, started when Start succeeds: 10 s spent connecting leave 20 s of the
// default 30 for the reply. The unsigned difference survives a wrap of the counter: from
// 0xFFFFFF00 to 0x100 is 512 ms.
bool Overdue(const Gc::GcTrans* trans) {
    return (trans->m_state == Gc::GC_TRANS_STATE_WAIT_CONN || trans->m_state == Gc::GC_TRANS_STATE_WAIT_REPLY) &&
           TimeGetMs() - trans->m_startMs >= s_timeoutMs;
}

// A wait that has lasted past the time-out ends it; false: it goes on waiting.
bool TimedOut(Gc::GcTrans* trans, uint16_t line) {
    if (!Overdue(trans))
        return false;
    LogPrintf(LOG_ERROR, "GcApi: transaction %#x got no answer in %u ms", trans->m_type, s_timeoutMs);
    trans->m_errInfo = ClientErr(CLIENT_ERR_TIMEOUT, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, line);
    return true;
}

// One step of the head; false when it stops to wait.
bool Step(Gc::GcTrans* trans) {
    switch (trans->m_state) {
        case Gc::GC_TRANS_STATE_NEW:
            // The state stays new and the clock has not started, so a transaction whose Start
            // keeps returning 0 never times out.
            if (!trans->Start())
                return false;
            trans->m_startMs = TimeGetMs();
            trans->m_state = Gc::GC_TRANS_STATE_WAIT_CONN;
            return true;
        case Gc::GC_TRANS_STATE_WAIT_CONN: {
            uint32_t connId = 0;
            const ClientErrInfo status = StatusOf(trans->protocol, &connId);
            if (status.error == CLIENT_ERR_SUCCESS) {
                // Remembered so that the reply wait can tell a reconnect from the connection the
                // request went out on.
                trans->m_connId = connId;
                trans->Send();
                // A reply may already have ended it.
                if (trans->m_state == Gc::GC_TRANS_STATE_WAIT_CONN)
                    trans->m_state = Gc::GC_TRANS_STATE_WAIT_REPLY;
                return true;
            }
            if (status.error == CLIENT_ERR_PENDING)
                return TimedOut(trans, 590);
            trans->m_errInfo = status;
            return true;
        }
        case Gc::GC_TRANS_STATE_WAIT_REPLY: {
            uint32_t connId = 0;
            const ClientErrInfo status = StatusOf(trans->protocol, &connId);
            if (status.error == CLIENT_ERR_SUCCESS) {
                // If the request went out on connection 7 and the status now reports 8, its reply
                // can no longer come, so it ends as disconnected.
                if (connId == trans->m_connId)
                    return TimedOut(trans, 596);
                trans->m_errInfo = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 598);
            } else if (status.error == CLIENT_ERR_PENDING) {
                trans->m_errInfo = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 602);
            } else {
                trans->m_errInfo = status;
            }
            return true;
        }
        default:
            DEFAULT_FATAL(m_state);
            return false;
    }
}

// Runs one transaction until it waits or ends; true when it ended and was
// deleted.
bool Run(Gc::GcTrans* trans) {
    // An error set from outside, such as a cancel, ends the loop before the first step, so a
    // transaction cancelled while new completes without Start or Send.
    while (trans->m_errInfo.error == CLIENT_ERR_SUCCESS && trans->m_state != Gc::GC_TRANS_STATE_REPLIED) {
        const uint32_t oldState = trans->m_state;
        if (!Step(trans))
            return false;
        ASSERTMSG(trans->m_errInfo.error || (trans->m_state != oldState), "m_errInfo.error || (m_state != oldState)");
        // A step that reports progress but changed nothing would repeat forever; stopping leaves
        // the head for the next pump.
        if (!trans->m_errInfo.error && trans->m_state == oldState)
            return false;
    }
    const bool refresh =
        trans->m_errInfo.error == CLIENT_ERR_TOKEN_INVALID || (trans->m_type & Gc::GC_TRANS_FLAG_STATUS_REFRESH);
    // The transaction is still the head here, so requests made by Complete queue up behind it.
    // Complete must not delete it, as that happens below.
    trans->Complete();
    if (refresh)
        GcApiUpdateLoggedIn();
    delete trans;
    return true;
}

}  // namespace

namespace Gc {

GcTrans::GcTrans(uint32_t type, uint32_t protocolId)
    : m_type(type), protocol(protocolId), m_errInfo(ClientErr(0, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 503)) {}

GcTrans::~GcTrans() = default;

// Serves the authentication protocol only; a transaction for the game server has to override it.
int GcTrans::Start() {
    ASSERTMSG(protocol == GC_PROTOCOL_AUTH, "protocol == PROTOCOL_AUTH");
    GcConnEnsureAuth();
    return 1;
}

void GcTrans::LogReceive(const wchar* text) {
#ifndef NDEBUG
    LogPrintf(LOG_DEBUG, u"GcApi: %#x received '%s'", m_type, text ? text : u"");
#else
    (void)text;
#endif
}

void GcTrans::SetAddress(const NetAddress& address, uint32_t value) {
    (void)address;
    (void)value;
}

}  // namespace Gc

// The pump may complete and delete the transaction before this returns, so a caller must not count
// on the pointer afterwards.
void GcTransAdd(Gc::GcTrans* trans) {
    ASSERTMSG(trans, "trans");
    if (++s_transIdCounter == 0)
        s_transIdCounter = 1;
    trans->m_transId = s_transIdCounter;
    List().InsertTail(trans);
    GcTransPump();
}

void GcTransPump() {
    // A completion that makes requests of its own runs the pump again from
    // inside; the outer pump takes over the rest.
    if (s_pumping) {
        s_pumpAgain = true;
        return;
    }
    s_pumping = true;
    do {
        // Cleared before the list is run, so that a nested call made during the run is noticed and
        // causes another round.
        s_pumpAgain = false;
        while (Gc::GcTrans* head = List().Head()) {
            if (!Run(head))
                break;
        }
    } while (s_pumpAgain);
    s_pumping = false;
}

// Only marks; the caller has to pump. Flags are tested first, so a transaction matching both ways
// gets 465. Mask 0x60000000 has kind 0, which matches no kind: it cancels by the game flag and
// closes the game connection. Mask 19 has no flags and cancels kind 19 alone.
void GcTransCancel(uint32_t mask) {
    const uint32_t flags = mask & 0xFFFF0000u;
    const uint32_t kind = mask & 0xFFFFu;
    for (Gc::GcTrans* trans = List().Head(); trans; trans = List().Next(trans)) {
        if (trans->m_type & flags)
            trans->m_errInfo = ClientErr(CLIENT_ERR_CANCELED, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 465);
        else if (kind && trans->Kind() == kind)
            trans->m_errInfo = ClientErr(CLIENT_ERR_CANCELED, CLIENT_PRODUCT_GC, GC_MODULE_TRANS, 467);
    }
    if (mask & Gc::GC_TRANS_MASK_CLOSE_GAME)
        GcGameDisconnect();
}

// Ends because the destructor unlinks each transaction. Not for use inside Start, Send or
// Complete, where Run still holds the head.
void GcTransDeleteAll() {
    while (Gc::GcTrans* trans = List().Head())
        delete trans;
}

Gc::GcTrans* GcTransFind(uint32_t transId) {
    for (Gc::GcTrans* trans = List().Head(); trans; trans = List().Next(trans)) {
        if (trans->m_transId == transId)
            return trans;
    }
    return nullptr;
}

Gc::GcTrans* GcTransFindWaiting(uint32_t transId, uint32_t kind) {
    Gc::GcTrans* trans = GcTransFind(transId);
    // A second reply to a transaction already marked as replied finds nothing here, so the first
    // result stands.
    if (!trans || trans->m_state != Gc::GC_TRANS_STATE_WAIT_REPLY)
        return nullptr;
    if (kind && trans->Kind() != kind)
        return nullptr;
    return trans;
}

void GcTransReply(Gc::GcTrans* trans, const ClientErrInfo& errInfo) {
    trans->m_errInfo = errInfo;
    // Needed for a successful reply, whose error 0 alone looks to Run like no result yet.
    trans->m_state = Gc::GC_TRANS_STATE_REPLIED;
}

void GcTransCheckTimeout() {
    // Looking at the head is enough, since those behind it have not started. The pump checks the
    // connection again, so a lost connection is reported in place of the time-out.
    if (const Gc::GcTrans* head = List().Head(); head && Overdue(head))
        GcTransPump();
}

bool GcTransHasKind(uint32_t kind) {
    for (Gc::GcTrans* trans = List().Head(); trans; trans = List().Next(trans)) {
        if (trans->Kind() == kind)
            return true;
    }
    return false;
}

uint32_t GcTransCount() {
    uint32_t count = 0;
    for (Gc::GcTrans* trans = List().Head(); trans; trans = List().Next(trans))
        ++count;
    return count;
}

Gc::GcTrans* GcTransHead() {
    return List().Head();
}

void GcTransSetStatusSourcesForTest(GcTransStatusFn auth, GcTransStatusFn game) {
    s_authStatus = auth;
    s_gameStatus = game;
}

// The counter is raised before use, so the next id is one higher: 0xFFFFFFFE gives 0xFFFFFFFF, and
// the one after that gets 1.
void GcTransSetNextIdForTest(uint32_t counter) {
    s_transIdCounter = counter;
}

void GcTransSetTimeoutForTest(uint32_t ms) {
    s_timeoutMs = ms ? ms : Gc::GC_TRANS_TIMEOUT_MS;
}
