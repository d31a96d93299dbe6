#pragma once
// Game-client transactions: every request of the client to the
// authentication server or a game server is one transaction on one
// first-in first-out list. Only the head runs; a small state machine takes
// it through its start, the wait for its connection, the send and the wait
// for the reply, and its completion publishes the result as an application
// event. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Services/PortalCli/ClientErr.h"

namespace Gc {

// Transaction kinds (the low 16 bits of the type word).
enum EGcTransKind : uint32_t {
    GC_TRANS_ACCOUNT_LOGIN = 7,
    GC_TRANS_ACCOUNT_SET_CONFIG_DATA = 11,
    GC_TRANS_CHARACTER_DELETE = 14,
    GC_TRANS_GAME_REDIRECT = 17,
    GC_TRANS_GAME_JOIN = 18,
    GC_TRANS_CHARACTER_SELECT = 19,
};

// Flags (the high bits of the type word) and the cancel-mask bit.
constexpr uint32_t GC_TRANS_FLAG_ANY = 0x80000000u;
constexpr uint32_t GC_TRANS_FLAG_GAME = 0x40000000u;
constexpr uint32_t GC_TRANS_MASK_CLOSE_GAME = 0x20000000u;
constexpr uint32_t GC_TRANS_FLAG_STATUS_REFRESH = 0x10000000u;

// The servers a transaction talks to.
constexpr uint32_t GC_PROTOCOL_GAME = 0;
constexpr uint32_t GC_PROTOCOL_AUTH = 3;

enum EGcTransState : uint32_t {
    GC_TRANS_STATE_NEW = 0,
    GC_TRANS_STATE_REPLIED = 1,
    GC_TRANS_STATE_WAIT_CONN = 2,
    GC_TRANS_STATE_WAIT_REPLY = 3,
};

class GcTrans {
public:
    GcTrans(uint32_t type, uint32_t protocol);
    // Unlinks from the list.
    virtual ~GcTrans();
    GcTrans(const GcTrans&) = delete;
    GcTrans& operator=(const GcTrans&) = delete;

    // Nonzero lets the transaction go on to wait for its connection; 0 asks
    // again on the next pump. The base makes sure an authentication
    // connection is (being) set up.
    virtual int Start();
    virtual void Send() = 0;
    virtual void Complete() = 0;
    // A text the server sent for the transaction (debug trace).
    virtual void LogReceive(const wchar* text);
    // An address and a value from a reply; ignored by the base.
    virtual void SetAddress(const NetAddress& address, uint32_t value);

    uint32_t Kind() const { return m_type & 0xFFFF; }

    TLink<GcTrans> m_link;
    uint32_t m_type;
    uint32_t protocol;
    uint32_t m_state = GC_TRANS_STATE_NEW;
    ClientErrInfo m_errInfo;
    uint32_t m_connId = 0;
    uint32_t m_transId = 0;
    // When it started (left state 0), in TimeGetMs milliseconds.
    uint32_t m_startMs = 0;
};

// A started transaction that has not ended after this long ends with
// CLIENT_ERR_TIMEOUT: a server that takes the connection and says nothing.
constexpr uint32_t GC_TRANS_TIMEOUT_MS = 30000;

}  // namespace Gc

// Takes the transaction, gives it the next id (0 is never used), appends it
// and runs the pump.
void GcTransAdd(Gc::GcTrans* trans);
// Runs the head through the state machine; a completed head is deleted and
// the next one runs, until the head stays or the list is empty.
void GcTransPump();
// Every transaction whose flags share a bit with the mask's high 16 bits, or
// whose kind is the mask's low 16 bits, is cancelled; with
// GC_TRANS_MASK_CLOSE_GAME the game connection is closed too. They complete
// on their next pump.
void GcTransCancel(uint32_t mask);
// Deletes every transaction without completing it.
void GcTransDeleteAll();
// The transaction with that id, or null.
Gc::GcTrans* GcTransFind(uint32_t transId);
// The transaction with that id while it waits for its reply (and, when kind
// is not 0, is of that kind), or null.
Gc::GcTrans* GcTransFindWaiting(uint32_t transId, uint32_t kind);
// A reply ends the transaction with the record.
void GcTransReply(Gc::GcTrans* trans, const ClientErrInfo& errInfo);
// Runs the pump when the head has waited past its time-out (every poll).
void GcTransCheckTimeout();
// Whether a transaction of that kind is on the list.
bool GcTransHasKind(uint32_t kind);
// The number of transactions on the list.
uint32_t GcTransCount();
Gc::GcTrans* GcTransHead();

// Test seams: the connection status sources of the two protocols (null
// restores the real ones), and the next id (the counter's value).
using GcTransStatusFn = ClientErrInfo (*)(uint32_t* connId);
void GcTransSetStatusSourcesForTest(GcTransStatusFn auth, GcTransStatusFn game);
void GcTransSetNextIdForTest(uint32_t counter);
// Test seam: the time-out (0 restores GC_TRANS_TIMEOUT_MS).
void GcTransSetTimeoutForTest(uint32_t ms);
