#pragma once
// What travels on an Sts connection: transaction codes, the "Connect"
// record and the "X-Sts-Connect" header, the error body of failed replies,
// the reply address, and fragments of large bodies (cutting and joining).

#include "Core/Collections/Array.h"
#include "Services/StsInetSocket/StsInetSocket.h"

// Header s of a request: the id and, unless it is the default, the timeout.
void StsInetSetRequestCode(CInetMsgOut* msg, uint32_t txnId, uint32_t timeoutMs);
// The text of header s of a request ("17" or "17;timeout=5000").
void StsInetFormatRequestCode(char* out, uint32_t chars, uint32_t txnId, uint32_t timeoutMs);
// The sequence number a reply carries: routing repliers number their replies
// (sent = numbered replies sent so far), others always send 0.
uint32_t StsInetReplySeq(int routing, int final, uint32_t sent);

// "*<addr> <productType> <appIndex> <deployment> <epoch>".
void StsInetFormatReplyAddress(char* out, uint32_t chars, const NetAddress& local, uint32_t productType,
                               uint32_t appIndex, uint32_t deployment, uint32_t epoch);

// The "Connect" request of a connection: the record is the client's (its
// local address and identity), server the entry it expects to reach.
void StsInetBuildConnect(CInetMsgOut* out, const StsInetConnInfo& info, const StsServerEntry& server);
// Fills the record from a "Connect" request's body; 0 when a required field
// is missing or bad. ownProgramId replaces a Program of -1.
int StsInetReadConnect(IInetMsg* msg, StsInetConnInfo* info, uint32_t ownProgramId);
// Fills the record from header "X-Sts-Connect": 1 read, 0 bad, -1 absent.
int StsInetReadConnectHeader(IInetMsg* msg, StsInetConnInfo* info, uint32_t ownProgramId);

// The error body "Error" of a reply with status 400.
void StsInetWriteErrorBody(CInetMsgOut* out, const NetErrInfo& error);
// Reads a reply's error body; an unreadable body or code -1 becomes
// ErrBadData with "StsInetSocket: invalid transaction reply". The text
// points into the message.
void StsInetReadErrorBody(IInetMsg* msg, NetErrInfo* out);

// Cuts a whole message (head, blank line and body as written) into
// fragments: each repeats the head without its length line, adds header q
// with group when group is not 0, header p with replyAddress when given and
// the head has none, header n, its length and its piece. Fragments are
// appended to out one after another; ends gets the end offset of each.
void StsInetBuildFragments(const uint8_t* message, uint32_t headBytes, uint32_t bodyBytes, uint32_t group,
                           const char* replyAddress, TFArray<uint8_t>* out, TFArray<uint32_t>* ends);
// Inserts a header line right after the start line of a whole message.
void StsInetInsertHeader(TFArray<uint8_t>* message, const char* name, const char* value);

// The body of a message that arrives in fragments.
class CStsInetFragmentBody {
public:
    enum EResult {
        FRAGMENT_BAD = 0,
        FRAGMENT_INCOMPLETE = 1,
        FRAGMENT_COMPLETE = 2,
    };
    // A piece covering [first, last] of total bytes. Refuses totals over the
    // limit, a total that differs from the first piece's, and pieces that do
    // not lie inside one missing range; nothing changes then. The pieces are
    // kept as they arrive and joined when the last gap closes, so a body
    // holds what was received, not the total the peer named.
    EResult Add(uint32_t first, uint32_t last, uint32_t total, const void* data, uint32_t bytes);
    // The joined body, once Add has answered FRAGMENT_COMPLETE.
    const uint8_t* Data() const { return m_body.Ptr(); }
    uint32_t Total() const { return m_total; }
    uint32_t HeldBytes() const { return m_body.Capacity(); }

private:
    struct Range {
        uint32_t first;
        uint32_t end;  // one past the last byte
    };
    struct Piece {
        uint32_t first;
        uint32_t bytes;
        uint32_t at;  // offset in m_body while pieces are gathered
    };
    TFArray<uint8_t> m_body;
    TFArray<Piece> m_pieces;
    TFArray<Range> m_missing;
    uint32_t m_total = 0;
    bool m_started = false;
};

// "bytes a-b/c" of a fragment, checked against its body length; 0 when it
// does not parse or does not fit.
int StsInetReadRange(IInetMsg* msg, uint32_t* first, uint32_t* last, uint32_t* total);
