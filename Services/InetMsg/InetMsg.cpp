// The internet message reader.

#include "Services/InetMsg/InetMsg.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/InetMsg/InetMsgInternal.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/Uri/UriCharClass.h"

#include <new>

namespace {

// Characters of context an error text shows.
constexpr uint32_t ERROR_CONTEXT_CHARS = 50;
// Fifty context bytes take at most 150 characters when each is percent-encoded, so the fixed words
// and the numbers fit beside them.
constexpr uint32_t ERROR_TEXT_CHARS = 512;

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Gives -1 for anything but a hex digit; callers test the sign, since 0 is a valid value.
int HexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Reads decimal digits at pos (bounded by length); saturates.
uint32_t ReadDecimal(const char* text, uint32_t length, uint32_t* pos) {
    // 64 bits hold the step before the clamp, as 0xFFFFFFFF * 10 + 9 still fits. Digits past the
    // limit are consumed all the same. Without a digit the result is 0 and pos does not move,
    // which is how MatchProtocol tells a missing number from a zero.
    uint64_t value = 0;
    while (*pos < length && IsDigit(text[*pos])) {
        value = value * 10 + static_cast<uint32_t>(text[*pos] - '0');
        if (value > 0xFFFFFFFFull)
            value = 0xFFFFFFFFull;
        ++*pos;
    }
    return static_cast<uint32_t>(value);
}

void SkipBlanks(const char* text, uint32_t length, uint32_t* pos) {
    while (*pos < length && IsBlank(text[*pos]))
        ++*pos;
}

// The protocol token at text: "STS/1.0" or "HTTP/1.<digits>". Its length,
// or 0 when there is none.
uint32_t MatchProtocol(const char* text, uint32_t length, uint32_t* major, uint32_t* minor) {
    // Only the prefix is compared, so STS/1.05 matches here with length 7; the callers then demand
    // the space or the CR LF that has to follow.
    if (length >= 7 && MemCompare(text, "STS/1.0", 7) == 0) {
        *major = 1;
        *minor = 0;
        return 7;
    }
    if (length < 5 || MemCompare(text, "HTTP/", 5) != 0)
        return 0;
    uint32_t pos = 5;
    const uint32_t majorStart = pos;
    const uint32_t majorValue = ReadDecimal(text, length, &pos);
    // The major number has to be there and be 1: HTTP/1.1 gives length 8 with minor 1, while
    // HTTP/2.0 and a bare HTTP/1 give 0.
    if (pos == majorStart || majorValue != 1 || pos >= length || text[pos] != '.')
        return 0;
    ++pos;
    const uint32_t minorStart = pos;
    const uint32_t minorValue = ReadDecimal(text, length, &pos);
    if (pos == minorStart)
        return 0;
    *major = 1;
    *minor = minorValue;
    return pos;
}

// Removes the quotes of the quoted string text[0..length) (both quotes
// included) and the backslashes inside into out; the unquoted length.
uint32_t Unquote(const char* text, uint32_t length, char* out) {
    // Walks from behind the opening quote to before the closing one, so the output is never longer
    // than the input. The six characters "a\"b" come out as the three characters a"b. The guard on
    // i + 2 keeps a backslash that stands right before the closing quote instead of stepping onto
    // that quote.
    uint32_t written = 0;
    for (uint32_t i = 1; i + 1 < length; ++i) {
        if (text[i] == '\\' && i + 2 < length)
            ++i;
        out[written++] = text[i];
    }
    return written;
}

// The end of the quoted string that starts at text[pos] (the index behind
// its closing quote), or 0 when it does not end before limit or a CR.
uint32_t QuotedEnd(const char* text, uint32_t limit, uint32_t pos) {
    // A backslash takes the next character with it, so an escaped quote does not end the string. 0
    // can stand for failure because a real end is at least pos + 2.
    for (uint32_t i = pos + 1; i < limit; ++i) {
        if (text[i] == '\r')
            return 0;
        if (text[i] == '\\') {
            ++i;
            if (i >= limit || text[i] == '\r')
                return 0;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace

//============================================================================
// Creation
//============================================================================

namespace {

constexpr uint32_t MSG_ALIGN = 16;

// Rounds the message size up to a multiple of 16, for example 200 to 208, so the pool behind it
// starts aligned. InetMsgCreate and the constructor both use it and have to agree on where the
// pool begins.
uint32_t MsgHeadBytes() {
    return (static_cast<uint32_t>(sizeof(CInetMsg)) + MSG_ALIGN - 1) & ~(MSG_ALIGN - 1);
}

}  // namespace

IInetMsg* InetMsgCreate(uint32_t spareBytes, uint32_t poolChunkBytes) {
    // The parser's document record, its alignment and the spare bytes lie
    // behind the message.
    const uint32_t poolBytes = spareBytes + RapidXml::XParserHeaderSize() + MSG_ALIGN;
    // One block holds the message and, right behind it, the pool. The constructor finds the pool
    // from its own address, so a CInetMsg can only be built in memory that has poolBytes of room
    // after the rounded head.
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, MsgHeadBytes() + poolBytes, MSG_ALIGN, 0, __FILE__, __LINE__,
                            MEM_CATEGORY_NETWORKING, 0);
    return ::new (memory) CInetMsg(poolBytes, poolChunkBytes);
}

CInetMsg::CInetMsg(uint32_t poolBytes, uint32_t poolChunkBytes)
    : m_parser(reinterpret_cast<uint8_t*>(this) + MsgHeadBytes(), poolBytes, poolChunkBytes) {
}

CInetMsg::~CInetMsg() {
    // The headers lie in the parser's pool, so the list lets go of them here, before the members
    // are destroyed.
    m_headers.UnlinkAll();
}

IInetValue* CInetMsg::HeaderValue::GetPrev() const {
    // A value taken out by UnlinkValue has no owner any more and therefore no neighbour.
    return owner ? owner->values.Prev(this) : nullptr;
}

//============================================================================
// Pool, errors, reset
//============================================================================

void* CInetMsg::PoolAlloc(uint32_t bytes) {
    return m_parser.Alloc(bytes ? bytes : 1, false, 16);
}

// Copies length bytes and adds a zero, so the result also serves as a C string. The text may be
// null when length is 0, as it can be for an empty array.
char* CInetMsg::PoolCopy(const char* text, uint32_t length) {
    char* copy = static_cast<char*>(m_parser.Alloc(length + 1, false, 1));
    if (length)
        MemCopy(copy, text, length);
    copy[length] = 0;
    return copy;
}

// Builds the error text and returns 0, so a parse step can end with it directly. The check number
// tells in the text which test failed. The data has to be the start of the head buffer, because
// pos is compared with that buffer's count.
int CInetMsg::Fail(uint32_t check, const char* data, uint32_t pos) {
    // The context ends with the failing character when it was received.
    const uint32_t available = m_headBuf.Count();
    // With 100 bytes received, pos 79 gives end 80 and start 30, which are the 50 bytes up to and
    // including the failing one. A pos behind the received bytes is cut to their count.
    const uint32_t end = pos + 1 < available ? pos + 1 : available;
    const uint32_t start = end > ERROR_CONTEXT_CHARS ? end - ERROR_CONTEXT_CHARS : 0;
    TFArray<char> context;
    if (data && end > start)
        InetFormEncode(&context, data + start, end - start);
    char text[ERROR_TEXT_CHARS];
    StrPrintf(text, ERROR_TEXT_CHARS, "InetMsg {char %u}: parsing error, line %u, last char of {%.*s}", pos, check,
              static_cast<int>(context.Count()), context.Ptr());
    FailText(text);
    return 0;
}

// The text goes to the pool because callers pass stack buffers. The error stays until Reset; while
// it is set, GetBody returns null and GetXml starts no parse.
void CInetMsg::FailText(const char* text) {
    m_error = PoolCopy(text, StrLen(text));
}

// The raw getters hand out received bytes, which no longer describe the message once a header, the
// path, the transaction id or the body changes, so the setters call this.
void CInetMsg::ClearRaw() {
    m_rawValid = false;
    m_wholeContiguous = false;
}

void CInetMsg::Reset() {
    // The list is unlinked before the pool is reset, as its nodes lie in the pool. The pointers
    // into the pool and the head buffer are then put back to defaults; a new field of that kind
    // needs its line here too.
    m_headers.UnlinkAll();
    m_parser.Reset();
    m_protocol = "";
    m_major = 0;
    m_minor = 0;
    m_method = nullptr;
    m_segments.SetCount(0);
    m_query = "";
    m_fragment = "";
    m_uri = nullptr;
    m_statusCode = 0;
    m_reason = "";
    m_txnId = 0;
    m_timeout = 0;
    m_reply = 0;
    m_finalReply = 0;
    m_replySeq = 0;
    // -1 stands for no length seen, which ParseHeaderLine uses to catch a second length header.
    m_contentLength = -1;
    m_lengthSeen = 0;
    m_body = nullptr;
    m_bodyLength = 0;
    m_pendingBody = nullptr;
    m_pendingLength = 0;
    m_bodyPending = false;
    m_xmlTried = false;
    m_xml = nullptr;
    m_error = nullptr;
    m_state = STATE_LINE;
    m_bodyReceived = 0;
    m_bodyBuffer = nullptr;
    m_headBuf.SetCount(0);
    m_headLength = 0;
    ClearRaw();
}

// The bytes run up to and including the blank line, with folded line ends already turned into
// spaces. The result is null before the message is complete and after a change to it.
const char* CInetMsg::GetRawHead(uint32_t* length) const {
    if (!m_rawValid || m_state != STATE_COMPLETE)
        return nullptr;
    *length = m_headLength;
    return m_headBuf.Ptr();
}

// Head and body lie in one piece when the body is empty or had to be gathered behind the head. A
// body taken straight from the caller's data gives null here, although GetRawHead succeeds.
const char* CInetMsg::GetRawWhole(uint32_t* length) const {
    if (!m_rawValid || !m_wholeContiguous || m_state != STATE_COMPLETE)
        return nullptr;
    *length = m_headLength + static_cast<uint32_t>(m_contentLength);
    return m_headBuf.Ptr();
}

// Reads the body without installing it, so the call can be const and leaves the XML tree of an
// earlier body alone. Unlike GetBody it also answers when an error is set.
const char* CInetMsg::PeekBody(uint32_t* length) const {
    if (m_bodyPending) {
        *length = m_pendingLength;
        return m_pendingBody;
    }
    *length = m_bodyLength;
    return m_body;
}

//============================================================================
// Incremental parse
//============================================================================

int CInetMsg::ParseHead(int* complete, uint32_t* used, const void* data, uint32_t dataLen) {
    *complete = 0;
    *used = 0;
    // A finished head takes no more bytes; Reset has to come before the next message.
    if (m_state >= STATE_HEAD_DONE)
        return Fail(1052, m_headBuf.Ptr(), m_headLength);
    // Gather the piece (never more than the head may hold) and scan it in
    // place; continuation lines rewrite bytes of earlier pieces.
    const uint32_t start = m_headLength;
    // The limit check in the loop fires at INET_MAX_HEAD_BYTES - 1, the last byte room allows. A
    // piece cut short by room therefore ends in a finished head or an error, and never in a
    // partial take that looks like success.
    const uint32_t room = INET_MAX_HEAD_BYTES - start;
    const uint32_t take = dataLen < room ? dataLen : room;
    m_headBuf.SetCount(start);
    m_headBuf.AddArray(static_cast<const char*>(data), take);
    // Fetched after AddArray, which may move the buffer.
    char* head = m_headBuf.Ptr();
    for (uint32_t i = 0; i < take; ++i) {
        const uint32_t pos = start + i;
        if (pos + 1 >= INET_MAX_HEAD_BYTES)
            return Fail(1057, head, pos);
        const uint8_t ch = static_cast<uint8_t>(head[pos]);
        // Looks for the blank line that ends the head. The state lives in the object, so a piece
        // may end anywhere, even between a CR and its LF. A CR is accepted only with an LF behind
        // it, which is why the line parsers can step over both with p + 2.
        switch (m_state) {
            case STATE_LINE:
                if (ch == '\r')
                    m_state = STATE_CR;
                else if (ch != '\t' && ch < 0x20)
                    return Fail(987, head, pos);
                break;
            case STATE_CR:
                if (ch != '\n')
                    return Fail(995, head, pos);
                m_state = STATE_LINE_START;
                break;
            case STATE_LINE_START:
                if (ch == ' ' || ch == '\t') {
                    // A blank at the start of a line continues the line before it, so that line's
                    // CR and LF become spaces and the parsers see one long line. Both bytes are in
                    // the buffer even when they came with an earlier piece.
                    head[pos - 2] = ' ';
                    head[pos - 1] = ' ';
                    m_state = STATE_LINE;
                } else if (ch == '\r') {
                    m_state = STATE_END_CR;
                } else if (ch >= 0x20) {
                    m_state = STATE_LINE;
                } else {
                    return Fail(1018, head, pos);
                }
                break;
            case STATE_END_CR:
                if (ch != '\n')
                    return Fail(1029, head, pos);
                m_headLength = pos + 1;
                // Bytes behind the blank line leave the buffer again; the caller learns from used
                // where they start in its own data.
                m_headBuf.SetCount(m_headLength);
                if (!ParseHeadText(m_headBuf.Ptr(), m_headLength))
                    return 0;
                m_state = STATE_HEAD_DONE;
                *complete = 1;
                *used = i + 1;
                return 1;
            default:
                return Fail(1052, head, pos);
        }
    }
    m_headLength = start + take;
    *used = take;
    return 1;
}

int CInetMsg::Parse(int* complete, uint32_t* used, const void* data, uint32_t dataLen) {
    *complete = 0;
    *used = 0;
    const char* in = static_cast<const char*>(data);
    uint32_t taken = 0;
    // For a 100-byte head and a length of 50, a first piece of 120 bytes is used up, with 20 body
    // bytes stored. From a next piece of 40 bytes the call takes 30, reports complete and leaves
    // 10 to the caller. A head already finished through ParseHead enters with taken still 0.
    if (m_state < STATE_HEAD_DONE) {
        int headDone = 0;
        if (!ParseHead(&headDone, &taken, data, dataLen))
            return 0;
        if (!headDone) {
            *used = taken;
            return 1;
        }
    }
    const uint32_t remaining = dataLen - taken;
    if (m_state == STATE_HEAD_DONE) {
        // Checked before room for the body is reserved, so a length out of range costs no memory.
        if (m_contentLength > static_cast<int32_t>(INET_MAX_BODY_BYTES) || m_contentLength < 0)
            return Fail(949, m_headBuf.Ptr(), m_headLength - 1);
        const uint32_t length = static_cast<uint32_t>(m_contentLength);
        if (remaining >= length) {
            // The whole body is at hand and is not copied: the pointer goes into the caller's
            // data, which has to stay valid as long as the body is used. Head and body then lie
            // apart, unless the body is empty.
            m_pendingBody = in + taken;
            m_wholeContiguous = length == 0;
            taken += length;
        } else {
            // The body follows the head in the head buffer, so the whole
            // message lies in one piece.
            m_headBuf.SetCapacity(m_headLength + length, m_headLength);
            m_headBuf.AddArray(in + taken, remaining);
            m_bodyReceived = remaining;
            m_state = STATE_BODY;
            *used = dataLen;
            return 1;
        }
    } else if (m_state == STATE_BODY) {
        const uint32_t length = static_cast<uint32_t>(m_contentLength);
        const uint32_t want = length - m_bodyReceived;
        const uint32_t n = remaining < want ? remaining : want;
        m_headBuf.AddArray(in + taken, n);
        m_bodyReceived += n;
        taken += n;
        if (m_bodyReceived < length) {
            *used = taken;
            return 1;
        }
        // Set only when the last byte is in, because the buffer may have moved while it grew.
        m_pendingBody = m_headBuf.Ptr() + m_headLength;
        m_wholeContiguous = true;
    } else {
        return Fail(1147, m_headBuf.Ptr(), m_headLength ? m_headLength - 1 : 0);
    }
    m_pendingLength = static_cast<uint32_t>(m_contentLength);
    // The body is only marked here; InstallBody takes it over when GetBody, GetBodyLength, GetXml
    // or NewXml is called.
    m_bodyPending = true;
    m_rawValid = true;
    m_state = STATE_COMPLETE;
    *complete = 1;
    *used = taken;
    return 1;
}

// Parse accepts a partial message and bytes left over; here both are errors, as the data has to be
// exactly one message. On a freshly reset object a body that is not empty points into data, which
// then has to outlive its use.
int CInetMsg::ParseWhole(const void* data, uint32_t length) {
    int complete = 0;
    uint32_t used = 0;
    if (!Parse(&complete, &used, data, length))
        return 0;
    if (!complete) {
        FailText("InetMsg: the data ends inside the message");
        return 0;
    }
    if (used != length) {
        FailText("InetMsg: bytes follow the message");
        return 0;
    }
    return 1;
}

// Reads an outgoing message back span by span, as if the spans were received pieces. When the span
// that ends the head also holds the whole body, the body points into that span, so the outgoing
// message has to stay alive while the body is used.
int CInetMsg::ParseOut(CInetMsgOut* messageOut) {
    ASSERT(messageOut);
    uint32_t count = 0;
    const ChunkedSpan* pieces = messageOut->GetSpans(&count);
    int complete = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* bytes = pieces[i].data;
        uint32_t left = pieces[i].length;
        while (left) {
            // Bytes after the end are an error whether they lie in the same span or a later one;
            // empty spans do not get this far.
            if (complete) {
                FailText("InetMsg: bytes follow the message");
                return 0;
            }
            uint32_t used = 0;
            if (!Parse(&complete, &used, bytes, left))
                return 0;
            // A call that takes nothing would otherwise repeat forever on the same bytes.
            if (!used && !complete)
                break;
            bytes += used;
            left -= used;
        }
    }
    if (!complete) {
        FailText("InetMsg: the data ends inside the message");
        return 0;
    }
    return 1;
}

//============================================================================
// Head parse
//============================================================================

int CInetMsg::ParseHeadText(char* head, uint32_t length) {
    m_reply = 0;
    m_finalReply = 0;
    m_contentLength = -1;
    m_txnId = 0;
    m_replySeq = 0;
    uint32_t pos = 0;
    if (!ParseStartLine(head, length, &pos))
        return 0;
    // Each line parser leaves pos right behind its CR LF, so a CR at pos is the blank line.
    while (pos < length && head[pos] != '\r') {
        if (!ParseHeaderLine(head, length, &pos))
            return 0;
    }
    // Whether the header was there has to be kept apart, because -1 is replaced by 0 below. With a
    // transfer encoding on HTTP the length becomes 0 even if one was sent, so Parse completes
    // right behind the head and leaves the body bytes to the caller.
    const bool seenLength = m_contentLength != -1;
    m_lengthSeen = seenLength ? 1 : 0;
    if (!seenLength || (IsHttp() && FindHeader(INET_TRANSFER_ENCODING)))
        m_contentLength = 0;
    return 1;
}

int CInetMsg::ParseStartLine(const char* head, uint32_t length, uint32_t* pos) {
    uint32_t major = 0;
    uint32_t minor = 0;
    // A line that opens with a protocol token is a reply; anything else is tried as a request. In
    // "HTTP/1.1 404 Not Found" the token has 8 characters, the code is read from index 9 and the
    // reason from index 13.
    const uint32_t protoLength = MatchProtocol(head, length, &major, &minor);
    if (!protoLength)
        return ParseRequestLine(head, length, pos);
    // Stored before the status check, because IsHttp reads m_protocol.
    m_protocol = PoolCopy(head, protoLength);
    m_major = major;
    m_minor = minor;
    uint32_t p = protoLength;
    if (p >= length || head[p] != ' ')
        return Fail(1397, head, p);
    ++p;
    m_statusCode = ReadDecimal(head, length, &p);
    if (IsHttp() && (m_statusCode < 100 || m_statusCode > 999))
        return Fail(1403, head, p);
    if (p >= length || head[p] != ' ')
        return Fail(1405, head, p);
    ++p;
    const uint32_t reasonStart = p;
    while (p < length && head[p] != '\r')
        ++p;
    // p counts from the start of the head, so the limit covers the whole line, protocol and code
    // included.
    if (p >= INET_MAX_STATUS_LINE)
        return Fail(1412, head, p);
    m_reason = PoolCopy(head + reasonStart, p - reasonStart);
    *pos = p + 2;
    return 1;
}

int CInetMsg::ParseRequestLine(const char* head, uint32_t length, uint32_t* pos) {
    // Reads method, path, query, fragment and protocol in that order. For "GET /a/../b%20c?x=1#f
    // HTTP/1.1" the method is GET, the only segment left is "b c", the query is "?x=1" and the
    // fragment "#f". Both keep their first character, which GetUri counts on.
    uint32_t p = 0;
    while (p < length && head[p] >= 'A' && head[p] <= 'Z')
        ++p;
    if (p >= length || head[p] != ' ')
        return Fail(1426, head, p);
    if (p > INET_MAX_METHOD_CHARS)
        return Fail(1429, head, p);
    m_method = PoolCopy(head, p);
    ++p;
    if (p >= length || head[p] != '/')
        return Fail(1432, head, p);
    const uint32_t targetStart = p;
    TFArray<char> segment;
    bool lastDropped = false;
    while (p < length && head[p] == '/') {
        ++p;
        segment.SetCount(0);
        while (p < length) {
            const uint8_t ch = static_cast<uint8_t>(head[p]);
            if (ch == '%') {
                // Decoding comes before the dot check below, so %2E%2E acts as a parent step,
                // while %2F puts a slash into the segment without splitting it.
                const int high = p + 1 < length ? HexValue(head[p + 1]) : -1;
                const int low = p + 2 < length ? HexValue(head[p + 2]) : -1;
                if (high < 0 || low < 0)
                    return Fail(1453, head, p);
                segment.Add(static_cast<char>(high * 16 + low));
                p += 3;
            } else if (URI_CHAR_CLASS[ch] & URI_CHAR_PATH) {
                segment.Add(static_cast<char>(ch));
                ++p;
            } else if ((URI_CHAR_CLASS[ch] & URI_CHAR_GEN_DELIM) || ch == ' ') {
                break;
            } else {
                return Fail(1458, head, p);
            }
        }
        const uint32_t n = segment.Count();
        // A "." is left out and a ".." drops the segment before it; with no segment left, ".."
        // drops nothing.
        if (n == 1 && segment[0] == '.') {
            lastDropped = true;
        } else if (n == 2 && segment[0] == '.' && segment[1] == '.') {
            if (m_segments.Count())
                m_segments.SetCount(m_segments.Count() - 1);
            lastDropped = true;
        } else {
            m_segments.Add(PoolCopy(segment.Ptr(), n));
            lastDropped = false;
        }
    }
    // A path that ends in a dot segment gets an empty last segment, as a trailing slash would
    // give: "/a/." becomes "a" and "". After this there is at least one segment.
    if (!m_segments.Count() || lastDropped)
        m_segments.Add(PoolCopy("", 0));
    if (p < length && head[p] == '?') {
        const uint32_t queryStart = p;
        while (p < length && head[p] != ' ' && head[p] != '#') {
            if (head[p] == '\r')
                return Fail(1501, head, p);
            ++p;
        }
        m_query = PoolCopy(head + queryStart, p - queryStart);
    }
    // This measures path and query; the same limit is applied again below with the fragment
    // included.
    if (p - targetStart > INET_MAX_TARGET_CHARS)
        return Fail(1505, head, p);
    if (p < length && head[p] == '#') {
        const uint32_t fragmentStart = p;
        while (p < length && head[p] != ' ') {
            if (head[p] == '\r')
                return Fail(1513, head, p);
            ++p;
        }
        m_fragment = PoolCopy(head + fragmentStart, p - fragmentStart);
    }
    if (p - targetStart > INET_MAX_TARGET_CHARS)
        return Fail(1517, head, p);
    if (p >= length || head[p] != ' ')
        return Fail(1524, head, p);
    ++p;
    uint32_t major = 0;
    uint32_t minor = 0;
    const uint32_t protoLength = MatchProtocol(head + p, length - p, &major, &minor);
    if (!protoLength)
        return Fail(1524, head, p);
    m_protocol = PoolCopy(head + p, protoLength);
    m_major = major;
    m_minor = minor;
    p += protoLength;
    // Nothing may stand between the protocol and the line end, so HTTP/1.1x fails here.
    if (p + 1 >= length || head[p] != '\r' || head[p + 1] != '\n')
        return Fail(1526, head, p);
    *pos = p + 2;
    return 1;
}

// Reads one header line by the type its definition gives. The length and transaction headers only
// fill fields and do not enter the header list, a single-value header keeps its text whole, and
// the others are split at commas. Blanks may stand between the name and the colon.
int CInetMsg::ParseHeaderLine(const char* head, uint32_t length, uint32_t* pos) {
    uint32_t p = *pos;
    const uint32_t nameStart = p;
    while (p < length && !IsBlank(head[p]) && head[p] != ':') {
        if (head[p] == '\r')
            return Fail(1257, head, p);
        ++p;
    }
    const uint32_t nameLength = p - nameStart;
    SkipBlanks(head, length, &p);
    if (p >= length || head[p] != ':')
        return Fail(1261, head, p);
    ++p;
    const InetHeaderDef* def = InetFindHeaderDef(head + nameStart, static_cast<int32_t>(nameLength));

    if (def->type == TYP_LENGTH) {
        // A second length header fails even when it repeats the same value.
        if (m_contentLength != -1)
            return Fail(1270, head, p);
        SkipBlanks(head, length, &p);
        const uint32_t value = ReadDecimal(head, length, &p);
        SkipBlanks(head, length, &p);
        if (p >= length || head[p] != '\r')
            return Fail(1274, head, p);
        // The clamp keeps the field from going negative, so a large value cannot turn into the -1
        // that means no length.
        m_contentLength = value > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(value);
        *pos = p + 2;
        return 1;
    }

    if (def->type == TYP_TXN) {
        // For "17r2;timeout=500" the id is 17, the r marks a reply that is not the final one, the
        // sequence is 2 and the timeout 500. A capital R marks the final reply. Other parameters
        // behind a ';' are skipped, and a stray character outside them fails, blanks included.
        SkipBlanks(head, length, &p);
        m_txnId = ReadDecimal(head, length, &p);
        while (p < length && head[p] != '\r') {
            const char ch = head[p];
            if (ch == ';') {
                if (p + 9 <= length && MemCompare(head + p, ";timeout=", 9) == 0) {
                    p += 9;
                    m_timeout = ReadDecimal(head, length, &p);
                } else {
                    ++p;
                    while (p < length && head[p] != ';' && head[p] != '\r')
                        ++p;
                }
            } else if (ch == 'R' || ch == 'r') {
                ++p;
                m_reply = 1;
                m_finalReply = ch == 'R';
                m_replySeq = ReadDecimal(head, length, &p);
            } else {
                return Fail(1287, head, p);
            }
        }
        if (p + 1 >= length || head[p + 1] != '\n')
            return Fail(1307, head, p);
        *pos = p + 2;
        return 1;
    }

    // A header with a letter form is stored under the letter alone, so both spellings share one
    // entry. Pointing at this local is enough, since NewHeader copies the name into the pool.
    const char letter = def->letter;
    const char* storeName = letter ? &letter : head + nameStart;
    const uint32_t storeLength = letter ? 1 : nameLength;
    Header* header = FindByName(storeName, storeLength);
    if (def->type == TYP_SINGLE) {
        // The first value wins: a repeated line is logged and skipped, and the parse goes on.
        if (header) {
            LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "InetMsg: duplicate header '%.*s'",
                        static_cast<int>(nameLength), head + nameStart);
            while (p < length && head[p] != '\r')
                ++p;
            *pos = p + 2;
            return 1;
        }
        header = NewHeader(storeName, storeLength);
        SkipBlanks(head, length, &p);
        const uint32_t valueStart = p;
        while (p < length && head[p] != '\r')
            ++p;
        // The value runs to the line end, so commas do not split it and blanks at its end stay.
        AddValueTo(header, head + valueStart, p - valueStart);
        *pos = p + 2;
        return 1;
    }
    // Repeated lines of a list header add to the same entry, in the order received.
    if (!header)
        header = NewHeader(storeName, storeLength);
    *pos = p;
    return ParseListValues(header, head, length, pos);
}

// Splits the rest of the line at commas. The line a, "b,c", d="e,f" gives three values: a, then
// b,c without its quotes, then d="e,f" with them. Nothing between two commas gives an empty value,
// and so does a line with nothing behind the colon.
int CInetMsg::ParseListValues(Header* header, const char* head, uint32_t length, uint32_t* pos) {
    uint32_t p = *pos;
    for (;;) {
        SkipBlanks(head, length, &p);
        if (p < length && head[p] == '"') {
            const uint32_t end = QuotedEnd(head, length, p);
            if (!end)
                return Fail(1346, head, p);
            uint32_t after = end;
            SkipBlanks(head, length, &after);
            // A value that opens with a quote has to be the quoted string alone, apart from
            // blanks; "a"x fails.
            if (after >= length || (head[after] != ',' && head[after] != '\r'))
                return Fail(1352, head, after);
            // Unquoting only shrinks the text, so this size also has room for the final zero. The
            // value is added without a text and then pointed at this one, which avoids a second
            // copy.
            char* text = static_cast<char*>(m_parser.Alloc(end - p + 1, false, 1));
            const uint32_t n = Unquote(head + p, end - p, text);
            text[n] = 0;
            HeaderValue* value = AddValueTo(header, nullptr, 0);
            value->text = text;
            value->length = n;
            p = after;
        } else {
            const uint32_t start = p;
            while (p < length && head[p] != ',' && head[p] != '\r') {
                // Quotes inside a value hide commas but stay in the text, because BuildParts needs
                // them later to split at ';'.
                if (head[p] == '"') {
                    const uint32_t end = QuotedEnd(head, length, p);
                    if (!end)
                        return Fail(1367, head, p);
                    p = end;
                } else {
                    ++p;
                }
            }
            AddValueTo(header, head + start, p - start);
        }
        if (p < length && head[p] == ',') {
            ++p;
            continue;
        }
        break;
    }
    *pos = p + 2;
    return 1;
}

//============================================================================
// Headers
//============================================================================

CInetMsg::Header* CInetMsg::FindByName(const char* name, uint32_t length) const {
    // A long name that has a letter form is looked up by its letter, since that is how it is
    // stored. The inner call has length 1 and skips this block, so it goes no deeper.
    if (length > 1) {
        const InetHeaderDef* def = InetFindHeaderDef(name, static_cast<int32_t>(length));
        if (def->letter)
            return FindByName(&def->letter, 1);
    }
    for (Header* header = m_headers.Head(); header; header = m_headers.Next(header)) {
        if (header->nameLength == length && StrCmpI(header->name, name, length) == 0)
            return header;
    }
    return nullptr;
}

CInetMsg::Header* CInetMsg::NewHeader(const char* name, uint32_t length) {
    Header* header = ::new (PoolAlloc(sizeof(Header))) Header();
    char* stored = PoolCopy(name, length);
    // A letter that has a definition is kept in lower case, whichever case came in; other letters
    // keep their own.
    if (length == 1 && stored[0] >= 'A' && stored[0] <= 'Z' && InetFindHeaderLetter(stored[0]))
        stored[0] = static_cast<char>(stored[0] - 'A' + 'a');
    header->name = stored;
    header->nameLength = length;
    m_headers.InsertTail(header);
    return header;
}

CInetMsg::HeaderValue* CInetMsg::AddValueTo(Header* header, const char* text, uint32_t length) {
    HeaderValue* value = ::new (PoolAlloc(sizeof(HeaderValue))) HeaderValue();
    value->text = text ? PoolCopy(text, length) : nullptr;
    value->length = length;
    value->owner = header;
    header->values.InsertTail(value);
    // The joined text is out of date once a value is added; GetHeaderText builds it anew.
    header->joined = nullptr;
    return value;
}

// A header without values does not stay in the list, so FindHeader no longer finds it after its
// last value goes. Clearing the owner makes a second RemoveValue with the same value do nothing.
void CInetMsg::UnlinkValue(Header* header, HeaderValue* value) {
    header->values.Unlink(value);
    value->owner = nullptr;
    header->joined = nullptr;
    if (!header->values.Head())
        m_headers.Unlink(header);
}

IInetHeader* CInetMsg::FindHeader(const char* name) const {
    return name ? FindByName(name, StrLen(name)) : nullptr;
}

IInetHeader* CInetMsg::FindHeader(char letter) const {
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    return FindByName(&letter, 1);
}

IInetValue* CInetMsg::GetFirstValue(const char* name) const {
    const IInetHeader* header = FindHeader(name);
    return header ? header->GetFirstValue() : nullptr;
}

IInetValue* CInetMsg::GetFirstValue(char letter) const {
    const IInetHeader* header = FindHeader(letter);
    return header ? header->GetFirstValue() : nullptr;
}

IInetValue* CInetMsg::AddHeaderDef(const InetHeaderDef* def, const char* name, uint32_t nameLength,
                                    const char* value, uint32_t valueLength) {
    // Stores under the letter when there is one, as ParseHeaderLine does, so added and received
    // values meet in the same entry.
    const char* storeName = def->letter ? &def->letter : name;
    const uint32_t storeLength = def->letter ? 1 : nameLength;
    Header* header = FindByName(storeName, storeLength);
    if (!header)
        header = NewHeader(storeName, storeLength);
    ClearRaw();
    // A null value is stored as an empty text, because AddValueTo would leave the text pointer
    // null.
    return AddValueTo(header, value ? value : "", value ? valueLength : 0);
}

IInetValue* CInetMsg::AddHeader(const char* name, const char* value, int32_t nameLength, int32_t valueLength) {
    ASSERT(name);
    // A negative length means a zero-terminated string that is measured here.
    const uint32_t nameCount = nameLength < 0 ? StrLen(name) : static_cast<uint32_t>(nameLength);
    const uint32_t valueCount = valueLength < 0 ? (value ? StrLen(value) : 0) : static_cast<uint32_t>(valueLength);
    const InetHeaderDef* def = InetFindHeaderDef(name, static_cast<int32_t>(nameCount));
    return AddHeaderDef(def, name, nameCount, value, valueCount);
}

IInetValue* CInetMsg::AddHeader(char letter, const char* value, int32_t valueLength) {
    const InetHeaderDef* def = InetFindHeaderLetter(letter);
    const uint32_t valueCount = valueLength < 0 ? (value ? StrLen(value) : 0) : static_cast<uint32_t>(valueLength);
    // A letter without a definition is itself the header's name.
    if (!def)
        return AddHeaderDef(InetFindHeaderDef(&letter, 1), &letter, 1, value, valueCount);
    return AddHeaderDef(def, def->name, def->nameLength, value, valueCount);
}

void CInetMsg::RemoveHeaders() {
    m_headers.UnlinkAll();
    ClearRaw();
}

void CInetMsg::RemoveHeader(const char* name, int32_t nameLength) {
    ASSERT(name);
    const uint32_t count = nameLength < 0 ? StrLen(name) : static_cast<uint32_t>(nameLength);
    if (Header* header = FindByName(name, count)) {
        m_headers.Unlink(header);
        ClearRaw();
    }
}

void CInetMsg::RemoveHeader(char letter) {
    if (Header* header = static_cast<Header*>(FindHeader(letter))) {
        m_headers.Unlink(header);
        ClearRaw();
    }
}

void CInetMsg::RemoveValue(const char* name, IInetValue* value, int32_t nameLength) {
    ASSERT(name);
    const uint32_t count = nameLength < 0 ? StrLen(name) : static_cast<uint32_t>(nameLength);
    Header* header = FindByName(name, count);
    HeaderValue* item = static_cast<HeaderValue*>(value);
    // The owner check passes over a value that belongs to another header or was already removed,
    // and the raw bytes are given up only on a real change.
    if (header && item && item->owner == header) {
        UnlinkValue(header, item);
        ClearRaw();
    }
}

void CInetMsg::RemoveValue(char letter, IInetValue* value) {
    Header* header = static_cast<Header*>(FindHeader(letter));
    HeaderValue* item = static_cast<HeaderValue*>(value);
    if (header && item && item->owner == header) {
        UnlinkValue(header, item);
        ClearRaw();
    }
}

// Joins the values with a ',' and no blank, and keeps the result until a value is added or
// removed. A rebuilt text is a new pool copy, so a pointer handed out earlier is not overwritten
// by it.
const char* CInetMsg::GetHeaderText(IInetHeader* iheader) {
    if (!iheader)
        return nullptr;
    Header* header = static_cast<Header*>(iheader);
    if (header->joined)
        return header->joined;
    TFArray<char> text;
    for (HeaderValue* value = header->values.Head(); value; value = header->values.Next(value)) {
        if (value != header->values.Head())
            text.Add(',');
        InetQuoteValue(&text, value->text, value->length, ",");
    }
    header->joined = PoolCopy(text.Ptr(), text.Count());
    return header->joined;
}

//============================================================================
// Value parts
//============================================================================

void CInetMsg::BuildParts(HeaderValue* value) {
    // Set first, so the text is split once even when the walk below stops early. For text/html;
    // charset="a;b"; q the parts are an unnamed text/html, charset with a;b, and q with a null
    // value.
    value->partsBuilt = true;
    const char* text = value->text;
    const uint32_t length = value->length;
    uint32_t p = 0;
    SkipBlanks(text, length, &p);

    auto addPart = [this, value](const char* name, uint32_t nameLength, const char* data, uint32_t dataLength,
                                 bool hasValue) {
        Part* part = ::new (PoolAlloc(sizeof(Part))) Part();
        part->name = name ? PoolCopy(name, nameLength) : nullptr;
        part->nameLength = name ? nameLength : 0;
        part->value = hasValue ? PoolCopy(data, dataLength) : nullptr;
        part->valueLength = hasValue ? dataLength : 0;
        value->parts.InsertTail(part);
        return part;
    };
    // A quoted string at p, unquoted into the pool; false when it does not end.
    auto quoted = [this, text, length](uint32_t* at, const char** out, uint32_t* outLength) {
        // The end is found before anything is allocated, and a failure leaves *at alone, so the
        // main value can fall back to its raw text.
        uint32_t end = 0;
        for (uint32_t i = *at + 1; i < length; ++i) {
            if (text[i] == '\\') {
                ++i;
            } else if (text[i] == '"') {
                end = i + 1;
                break;
            }
        }
        if (!end)
            return false;
        char* copy = static_cast<char*>(m_parser.Alloc(end - *at + 1, false, 1));
        *outLength = Unquote(text + *at, end - *at, copy);
        copy[*outLength] = 0;
        *out = copy;
        *at = end;
        return true;
    };
    auto trimmed = [text](uint32_t start, uint32_t end) {
        while (end > start && IsBlank(text[end - 1]))
            --end;
        return end - start;
    };
    // Skips to the next ';' outside quotes.
    auto toSemicolon = [text, length](uint32_t at) {
        bool inQuote = false;
        for (; at < length; ++at) {
            if (inQuote) {
                // A backslash as the last character moves the index past the end, hence the clamp
                // in the return.
                if (text[at] == '\\')
                    ++at;
                else if (text[at] == '"')
                    inQuote = false;
            } else if (text[at] == '"') {
                inQuote = true;
            } else if (text[at] == ';') {
                break;
            }
        }
        return at < length ? at : length;
    };

    const char* unquoted = nullptr;
    uint32_t unquotedLength = 0;
    uint32_t q = p;
    // The main value is the first part and has no name. What stands between a closing quote and
    // the next ';' is dropped. A value whose quote does not close is taken as raw text to the end.
    if (p < length && text[p] == '"' && quoted(&q, &unquoted, &unquotedLength)) {
        Part* main = addPart(nullptr, 0, nullptr, 0, false);
        main->value = unquoted;
        main->valueLength = unquotedLength;
        p = toSemicolon(q);
    } else {
        const uint32_t end = toSemicolon(p);
        addPart(nullptr, 0, text + p, trimmed(p, end), true);
        p = end;
    }
    while (p < length && text[p] == ';') {
        ++p;
        SkipBlanks(text, length, &p);
        const uint32_t nameStart = p;
        while (p < length && text[p] != '=' && text[p] != ';')
            ++p;
        const uint32_t nameLength = trimmed(nameStart, p);
        // A parameter without '=' gets a null value, which GetPartText reports like a missing one.
        // A ';' at the very end adds a part with an empty name.
        if (p >= length || text[p] != '=') {
            addPart(text + nameStart, nameLength, nullptr, 0, false);
            continue;
        }
        ++p;
        SkipBlanks(text, length, &p);
        if (p < length && text[p] == '"') {
            uint32_t at = p;
            // An unclosed quote ends the split: this parameter is left out and the parts before it
            // remain.
            if (!quoted(&at, &unquoted, &unquotedLength))
                return;
            Part* part = addPart(text + nameStart, nameLength, nullptr, 0, false);
            part->value = unquoted;
            part->valueLength = unquotedLength;
            p = toSemicolon(at);
        } else {
            const uint32_t valueStart = p;
            while (p < length && text[p] != ';')
                ++p;
            addPart(text + nameStart, nameLength, text + valueStart, trimmed(valueStart, p), true);
        }
    }
}

IInetPart* CInetMsg::GetValuePart(IInetValue* ivalue, const char* paramName) {
    // Null is accepted, so the result of GetFirstValue can be passed in without a check.
    if (!ivalue)
        return nullptr;
    HeaderValue* value = static_cast<HeaderValue*>(ivalue);
    if (!value->partsBuilt)
        BuildParts(value);
    Part* part = value->parts.Head();
    if (!paramName)
        return part;
    // The search starts behind the main part, whose name is null and could not be compared. Of two
    // parameters with the same name the first one is found.
    for (part = part ? value->parts.Next(part) : nullptr; part; part = value->parts.Next(part)) {
        if (StrCmp(part->name, paramName) == 0)
            return part;
    }
    return nullptr;
}

const char* CInetMsg::GetPartText(IInetValue* value, const char* paramName) {
    const IInetPart* part = GetValuePart(value, paramName);
    return part ? part->GetValue() : nullptr;
}

int32_t CInetMsg::GetPartInt(IInetValue* value, const char* paramName, int32_t defaultValue) {
    const char* text = GetPartText(value, paramName);
    // The default covers a null value, a missing parameter and a parameter without '='.
    return text ? StrToInt(text, nullptr, 0) : defaultValue;
}

//============================================================================
// Path, transaction, body
//============================================================================

const char* CInetMsg::GetService() {
    return m_segments.Count() > 0 ? m_segments[0] : "";
}

const char* CInetMsg::GetRequest() {
    return m_segments.Count() > 1 ? m_segments[1] : "";
}

// The service goes in first although it is the second argument, because GetService reads segment 0
// and GetRequest segment 1. A null becomes an empty text. The query and the fragment stay as they
// are.
void CInetMsg::SetPath(const char* request, const char* service) {
    m_segments.SetCount(0);
    m_segments.Add(PoolCopy(service ? service : "", service ? StrLen(service) : 0));
    m_segments.Add(PoolCopy(request ? request : "", request ? StrLen(request) : 0));
    m_uri = nullptr;
    ClearRaw();
}

const char* CInetMsg::GetPathSegment(uint32_t index) const {
    return index < m_segments.Count() ? m_segments[index] : nullptr;
}

const char* CInetMsg::GetExtension(const char* defaultValue) const {
    if (!m_segments.Count())
        return defaultValue;
    const char* dot = StrChr(m_segments[m_segments.Count() - 1], '.');
    // The result keeps its dot, so /a/b.xml gives ".xml", the form InetIsXmlBody compares with.
    return dot ? dot : defaultValue;
}

const char* CInetMsg::GetUri() {
    if (m_uri)
        return m_uri;
    // Built from the decoded segments, so it can differ from the received target: /a/../b comes
    // back as /b. The query and the fragment are empty or bring their own '?' and '#', and are
    // added unchanged. The text is kept until SetPath or Reset.
    TFArray<char> text;
    for (uint32_t i = 0; i < m_segments.Count(); ++i) {
        text.Add('/');
        InetPercentEncode(&text, m_segments[i], StrLen(m_segments[i]));
    }
    if (!m_segments.Count())
        text.Add('/');
    text.AddArray(m_query, StrLen(m_query));
    text.AddArray(m_fragment, StrLen(m_fragment));
    m_uri = PoolCopy(text.Ptr(), text.Count());
    return m_uri;
}

void CInetMsg::SetTxnId(uint32_t id) {
    m_txnId = id;
    ClearRaw();
}

int CInetMsg::IsHttp() const {
    return StrCmp(m_protocol, "HTTP/", 5) == 0;
}

// Takes over the body that Parse left pending and drops the XML tree, which belonged to the body
// before it. With nothing pending it changes nothing, so the getters can call it each time.
void CInetMsg::InstallBody() {
    if (!m_bodyPending)
        return;
    m_body = m_pendingBody;
    m_bodyLength = m_pendingLength;
    m_xml = nullptr;
    m_xmlTried = false;
    m_bodyPending = false;
}

const char* CInetMsg::GetBody() {
    InstallBody();
    // No raw text is given once an XML tree exists or an error is set, so code that needs both has
    // to call GetBody before GetXml. GetBodyLength has no such condition.
    if (m_xml || m_error)
        return nullptr;
    return m_body;
}

uint32_t CInetMsg::GetBodyLength() {
    InstallBody();
    return m_bodyLength;
}

// Keeps the pointer and copies nothing, so the data has to live as long as the message uses it.
// Clearing the pending mark stops a parsed body from replacing this one at the next InstallBody.
void CInetMsg::SetBody(const void* data, uint32_t length) {
    m_bodyPending = false;
    m_body = static_cast<const char*>(data);
    m_bodyLength = length;
    m_contentLength = static_cast<int32_t>(length);
    m_xml = nullptr;
    m_xmlTried = false;
    ClearRaw();
}

RapidXml::IXElem* CInetMsg::GetXml() {
    InstallBody();
    if (m_xml || m_xmlTried || m_error)
        return m_xml;
    m_xmlTried = true;
    // Only a body whose last byte is a line feed is tried, and that byte is left out of the copy.
    // Any other body gives null without setting an error.
    if (!m_body || !m_bodyLength || m_body[m_bodyLength - 1] != '\n')
        return nullptr;
    // The parser works in place and rewrites the text, so it gets a copy.
    char* text = PoolCopy(m_body, m_bodyLength - 1);
    RapidXml::IXElem* root = m_parser.Parse(text);
    if (!root) {
        const char* where = m_parser.GetErrorPos();
        // Counts from 1, so an error at text + 4 reads as char 5; 0 means the parser named no
        // place.
        const unsigned position = where ? static_cast<unsigned>(where - text) + 1 : 0;
        char line[ERROR_TEXT_CHARS];
        StrPrintf(line, ERROR_TEXT_CHARS, "Error (char %u): %s", position,
                  m_parser.GetError() ? m_parser.GetError() : "");
        FailText(line);
        return nullptr;
    }
    m_xml = root;
    return root;
}

RapidXml::IXElem* CInetMsg::NewXml(const char* rootName) {
    ASSERT(rootName);
    // A pending body is installed first; left for later, InstallBody would drop the new tree.
    InstallBody();
    const char* name = PoolCopy(rootName, StrLen(rootName));
    m_xml = m_parser.CreateRoot(name);
    m_xmlTried = true;
    ClearRaw();
    return m_xml;
}

//============================================================================
// Free functions
//============================================================================

int InetIsXmlBody(IInetMsg* message, int defaultValue) {
    ASSERT(message);
    // A content type decides alone, even against the extension. The path's extension comes next,
    // and the default is used only when there is neither.
    if (IInetValue* value = message->GetFirstValue(INET_CONTENT_TYPE)) {
        const IInetPart* main = message->GetValuePart(value, nullptr);
        return main && InetIsXmlType(main->GetValue(), static_cast<int32_t>(main->GetValueLength()));
    }
    const char* extension = message->GetExtension(nullptr);
    if (!extension)
        return defaultValue;
    return StrCmpI(extension, ".xml") == 0;
}
