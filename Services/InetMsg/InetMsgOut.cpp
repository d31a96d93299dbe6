// The internet message writer.

#include "Services/InetMsg/InetMsgOut.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/InetMsg/InetMsgInternal.h"

namespace {

// Builds one outgoing Sts or HTTP message from a head buffer and a separate body buffer, and hands
// both out as a list of memory pieces. Head writing is a small state machine: a start line, then
// header lines opened, given values and closed, then EndHead. The body comes before EndHead,
// because the length or chunk size in the head is counted from it. Positions remembered in the
// head let a header be added or the transaction value be rewritten after the head was ended. A
// writer bound to a message can pass on its raw bytes until a header change forces the head to be
// rebuilt.
constexpr uint32_t NUMBER_CHARS = 64;

// A negative length means the text is zero-terminated and is measured here; null text then counts
// as empty.
uint32_t Measure(const char* text, int32_t length) {
    if (length >= 0)
        return static_cast<uint32_t>(length);
    return text ? StrLen(text) : 0;
}

// Empty text passes, so callers that need at least one character, such as BeginHeader and
// AddParam, test the length themselves.
bool AllOfClass(const char* text, uint32_t length, uint8_t flags) {
    for (uint32_t i = 0; i < length; ++i) {
        if (!(InetHeaderClass(static_cast<uint8_t>(text[i])) & flags))
            return false;
    }
    return true;
}

// The text may lack a terminator, as with a one-letter header name, so the precision bounds what
// is printed.
void LogInvalid(const char* text, uint32_t length) {
    LogPrintf(LOG_ERROR, "InetMsgOut: invalid header text, %.*s", static_cast<int>(length), text ? text : "");
}

// Picks by range, not by exact code: 404 gives "Bad Request" and 503 gives "Server Error".
const char* DefaultReason(uint32_t code) {
    if (code < 200)
        return "Informational";
    if (code < 300)
        return "OK";
    if (code < 400)
        return "Redirection";
    if (code < 500)
        return "Bad Request";
    return "Server Error";
}

// Reads the decimal value of a Content-Length line "name: digits\r\n".
int32_t LineValue(const char* line, uint32_t length) {
    // For "name: 120\r\n" the scan passes the colon and the blank, reads 120 and stops at the
    // "\r". A line without digits gives 0.
    uint32_t i = 0;
    while (i < length && line[i] != ':')
        ++i;
    ++i;
    while (i < length && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    int64_t value = 0;
    while (i < length && line[i] >= '0' && line[i] <= '9') {
        value = value * 10 + (line[i] - '0');
        // Clamping inside the loop keeps the 64-bit value from overflowing however many digits
        // follow, and makes the final cast fit an int32_t.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
        ++i;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

// Service "Auth", request "Login", number 7 with a final reply and seq 3 give "/Auth/Login#7R3".
// The suffix is added after the encoding, so its "#" stays a plain separator. Without a number the
// reply arguments have no effect.
void InetFormatPath(char* out, uint32_t outSize, const char* request, const char* service, uint32_t number,
                    int withReply, int final, uint32_t seq) {
    ASSERT(out && outSize);
    TFArray<char> text;
    text.Add('/');
    InetPercentEncode(&text, service ? service : "", service ? StrLen(service) : 0);
    text.Add('/');
    InetPercentEncode(&text, request ? request : "", request ? StrLen(request) : 0);
    if (number) {
        char digits[NUMBER_CHARS];
        StrPrintf(digits, NUMBER_CHARS, "#%u", number);
        text.AddArray(digits, StrLen(digits));
        if (withReply) {
            text.Add(final ? 'R' : 'r');
            if (seq) {
                StrPrintf(digits, NUMBER_CHARS, "%u", seq);
                text.AddArray(digits, StrLen(digits));
            }
        }
    }
    // One byte is kept for the terminator, which is why outSize must not be 0. The cut goes by
    // bytes and may fall inside a percent escape.
    const uint32_t n = text.Count() < outSize - 1 ? text.Count() : outSize - 1;
    MemCopy(out, text.Ptr(), n);
    out[n] = 0;
}

//============================================================================
// Construction
//============================================================================

CInetMsgOut::CInetMsgOut(uint32_t flags)
    : RapidXml::CXBuilderBase(INET_OUT_BODY_INLINE, m_bodyStorage, INET_OUT_BODY_CHUNK) {
    m_head.Init(INET_OUT_HEAD_INLINE, m_headStorage, INET_OUT_HEAD_CHUNK);
    if (flags & INET_OUT_HTTP)
        m_flags |= INET_OUT_FLAG_HTTP;
    // Chunked HTTP sets both flags, while an Sts chunk sets just the chunk flag; the later code
    // tells the two apart with IsHttp.
    if (flags & INET_OUT_HTTP_CHUNKED)
        m_flags |= INET_OUT_FLAG_HTTP | INET_OUT_FLAG_CHUNK;
    if (flags & INET_OUT_STS_CHUNK)
        m_flags |= INET_OUT_FLAG_CHUNK;
}

// The message is held by plain pointer, and a pending body is referenced without copying, so the
// message must outlive the use of this writer.
CInetMsgOut::CInetMsgOut(IInetMsg* message, uint32_t flags) : CInetMsgOut(flags) {
    ASSERT(message);
    m_msg = message;
    CInetMsg* impl = InetMsgImpl(message);
    if (impl->IsBodyPending()) {
        m_reuseBody = impl->PeekBody(&m_reuseLength);
        m_contentLength = message->GetContentLength();
        m_flags |= INET_OUT_FLAG_REUSE_BODY;
        // The head stays at its start state here, so the caller writes its own start line and
        // headers and then calls EndHead.
        if (flags & INET_OUT_BODY_ONLY)
            return;
        uint32_t rawLength = 0;
        // The raw head can be passed on when message and writer are both HTTP or both Sts.
        // Otherwise the head is written again in the writer's own form below.
        if (impl->GetRawHead(&rawLength) && (message->IsHttp() != 0) == IsHttp()) {
            // Nothing is put in m_head on this path. The flags mark the head as complete, and
            // GetSpans takes its bytes from the message.
            m_flags |= INET_OUT_FLAG_START | HEADER_END_MARK | INET_OUT_FLAG_RAW;
            if (message->GetMethod())
                m_flags |= INET_OUT_FLAG_REQUEST;
            m_headState = HEAD_HEADER;
            return;
        }
        InetMsgOutCopyHead(this, message);
        EndHead();
        return;
    }
    // The body is written before the head is copied, since EndHead derives the length from the
    // bytes already in the body buffer.
    if (RapidXml::IXElem* xml = impl->PeekXml()) {
        ElemCopy(xml);
        Append("\n", 1);
    } else {
        uint32_t length = 0;
        if (const char* body = impl->PeekBody(&length); body && length)
            Append(body, length);
    }
    if (flags & INET_OUT_BODY_ONLY)
        return;
    InetMsgOutCopyHead(this, message);
    EndHead();
}

CInetMsgOut::~CInetMsgOut() {
    m_head.Destroy();
}

// Also drops the binding to a message, so a reused writer starts with an empty body of its own.
void CInetMsgOut::Reset() {
    m_head.Clear();
    RapidXml::CXBuilderBase::Reset();
    m_flags &= INET_OUT_FLAG_HTTP | INET_OUT_FLAG_CHUNK;
    m_headState = HEAD_STARTLINE;
    m_headerDef = nullptr;
    m_headerLine = 0;
    m_headerSkip = false;
    m_headerMask = 0;
    m_txnValuePos = 0;
    m_txnValueLength = 0;
    m_lenPos = 0;
    m_lenLength = 0;
    m_contentLength = 0;
    m_headEndPos = 0;
    m_reopened = false;
    m_savedEnd.SetCount(0);
    m_msg = nullptr;
    m_reuseBody = nullptr;
    m_reuseLength = 0;
}

//============================================================================
// Head
//============================================================================

void CInetMsgOut::HeadAppend(const char* text, uint32_t length) {
    // Skipping zero lengths means a null pointer with length 0, as from an empty header value,
    // never reaches the buffer.
    if (length)
        m_head.Append(text, length);
}

void CInetMsgOut::HeadAppend(const char* text) {
    HeadAppend(text, StrLen(text));
}

// Bit 0 of the mask stands for 'a', so 's' is bit 18. EndHeader sets a bit when a line is
// completed, so a header still being written or one that was dropped does not count.
bool CInetMsgOut::HasHeader(char letter) const {
    if (letter >= 'A' && letter <= 'Z')
        letter = static_cast<char>(letter - 'A' + 'a');
    if (letter < 'a' || letter > 'z')
        return false;
    return (m_headerMask >> (letter - 'a')) & 1;
}

bool CInetMsgOut::IsHttpChunkMiddle() const {
    // EndHead stores the data size plus 2 for an HTTP chunk, so more than 2 means the chunk
    // carries data. An empty chunk has exactly 2 and may still take header lines.
    return IsHttp() && IsChunk() && !(m_flags & INET_OUT_FLAG_START) && m_contentLength > 2;
}

void CInetMsgOut::StartRequestLine(const char* method, const char* target, const char* protocol) {
    ASSERTMSG(m_headState == HEAD_STARTLINE, "m_headState == HEAD_STARTLINE");
    ASSERT(method && target);
    HeadAppend(method);
    HeadAppend(" ", 1);
    // Bytes that cannot stand in a request target (controls, space, 0x7F and
    // up) are escaped, so that a target can never end the line.
    const uint32_t targetLength = StrLen(target);
    for (uint32_t i = 0; i < targetLength; ++i) {
        // The unsigned cast matters: as a signed char, a byte from 0x80 up would be negative and
        // not compare as intended.
        const uint8_t ch = static_cast<uint8_t>(target[i]);
        // "/a b" becomes "/a%20b". A "%" is left as it is, so a path already encoded by
        // InetFormatPath is not encoded twice.
        if (ch <= 0x20 || ch >= 0x7F) {
            char escape[4];
            StrPrintf(escape, sizeof(escape), "%%%02X", ch);
            HeadAppend(escape, 3);
        } else {
            m_head.AppendByte(ch);
        }
    }
    HeadAppend(" ", 1);
    HeadAppend(protocol ? protocol : IsHttp() ? "HTTP/1.1" : "STS/1.0");
    HeadAppend("\r\n", 2);
    m_flags |= INET_OUT_FLAG_START | INET_OUT_FLAG_REQUEST;
    m_headState = HEAD_HEADER;
}

void CInetMsgOut::StartReplyLine(uint32_t code, const char* reason, const char* protocol) {
    ASSERTMSG(m_headState == HEAD_STARTLINE, "m_headState == HEAD_STARTLINE");
    // The three-digit range is required for HTTP alone; an Sts status can be any number.
    if (IsHttp())
        ASSERTMSG(code >= 100 && code <= 999, "code >= 100 && code <= 999");
    char line[NUMBER_CHARS];
    HeadAppend(protocol ? protocol : IsHttp() ? "HTTP/1.1" : "STS/1.0");
    StrPrintf(line, NUMBER_CHARS, " %u ", code);
    HeadAppend(line);
    const char* text = reason ? reason : DefaultReason(code);
    const uint32_t length = StrLen(text);
    for (uint32_t i = 0; i < length; ++i) {
        // A reason never ends the line early.
        const char ch = text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
        m_head.AppendByte(static_cast<uint8_t>(ch));
    }
    HeadAppend("\r\n", 2);
    m_flags |= INET_OUT_FLAG_START;
    m_headState = HEAD_HEADER;
}

// An Sts call with request "Login" and service "Auth" writes "P /Auth/Login STS/1.0". The path
// buffer limits the target to 199 characters.
void CInetMsgOut::StartRequest(const char* request, const char* service) {
    char path[INET_OUT_PATH_CHARS];
    InetFormatPath(path, INET_OUT_PATH_CHARS, request, service, 0, 0, 0, 0);
    StartRequestLine(IsHttp() ? "POST" : "P", path, nullptr);
}

// Cuts off the end of a finished head, such as the blank line, and keeps those bytes so that a new
// header lands in front of them. EndHeader puts them back. A chunk with data but no start line has
// no room for headers, hence the assertion.
void CInetMsgOut::ReopenHead() {
    ASSERTMSG(!IsHttpChunkMiddle(), "!IsHttpChunkMiddle()");
    const uint32_t count = m_head.GetCount();
    m_savedEnd.SetCount(count - m_headEndPos);
    m_head.Read(m_savedEnd.Ptr(), m_headEndPos, count - m_headEndPos);
    m_head.Truncate(m_headEndPos);
    m_flags &= ~HEADER_END_MARK;
    m_reopened = true;
}

void CInetMsgOut::RecreateHead() {
    ASSERT(m_msg);
    // These flags must go first. With the raw flag left on, BeginHeader would call back into this
    // method; with the start flag on, InetMsgOutCopyHead would write no start line; with the end
    // mark on, the copied headers would try to reopen the head.
    m_flags &= ~(INET_OUT_FLAG_RAW | INET_OUT_FLAG_START | INET_OUT_FLAG_REQUEST | HEADER_END_MARK);
    m_head.Clear();
    m_headState = HEAD_STARTLINE;
    m_headerMask = 0;
    m_lenPos = m_lenLength = 0;
    m_txnValuePos = m_txnValueLength = 0;
    m_reopened = false;
    InetMsgOutCopyHead(this, m_msg);
    EndHead();
}

void CInetMsgOut::BeginHeader(const char* name, int32_t nameLength) {
    // A chunk need not have a start line, so headers may come first.
    if (IsChunk() && m_headState == HEAD_STARTLINE)
        m_headState = HEAD_HEADER;
    ASSERTMSG(m_headState == HEAD_HEADER, "m_headState == HEAD_HEADER");
    // The raw check comes before the end-mark check because RecreateHead finishes the new head,
    // which then has to be reopened for this header.
    if (m_flags & INET_OUT_FLAG_RAW)
        RecreateHead();
    if (m_flags & HEADER_END_MARK)
        ReopenHead();
    const uint32_t length = Measure(name, nameLength);
    const InetHeaderDef* def = InetFindHeaderDef(name, static_cast<int32_t>(length));
    m_headerDef = def;
    // EndHeader cuts the head back to this position if the line turns out to have no usable name
    // or value.
    m_headerLine = m_head.GetCount();
    m_headState = HEAD_FIRST_VALUE;
    // HTTP uses the full name from the header table, so a header given by its letter is spelled
    // out; Sts writes the name as the caller passed it.
    const char* written = IsHttp() && def->name ? def->name : name;
    const uint32_t writtenLength = IsHttp() && def->name ? def->nameLength : length;
    // An empty or malformed name puts the header in skip mode. The state still advances, so the
    // caller's AddValue and EndHeader calls remain valid and leave nothing behind.
    m_headerSkip = !writtenLength || !AllOfClass(written, writtenLength, INET_HDR_TOKEN);
    if (m_headerSkip) {
        LogInvalid(name, length);
        return;
    }
    // One position is remembered for the length header and one for the transaction header, so
    // neither may appear twice.
    if (def->type == TYP_LENGTH)
        ASSERTMSG(!HasHeader(INET_CONTENT_LENGTH), "!m_lenPos");
    if (def->type == TYP_TXN)
        ASSERTMSG(!HasHeader(INET_TXN), "!m_txnValuePos");
    HeadAppend(written, writtenLength);
    HeadAppend(IsHttp() ? ": " : ":");
    // The length position is the start of its line, as EndHeader parses the whole line; the
    // transaction position is the start of the value, as SetTxnValue replaces just that part.
    if (def->type == TYP_LENGTH)
        m_lenPos = m_headerLine;
    if (def->type == TYP_TXN)
        m_txnValuePos = m_head.GetCount();
}

void CInetMsgOut::AddValue(const char* text, int32_t length) {
    ASSERTMSG(m_headState == HEAD_FIRST_VALUE || m_headState == HEAD_VALUE, "m_headState >= HEAD_FIRST_VALUE");
    if (m_headerSkip)
        return;
    const uint32_t count = Measure(text, length);
    const bool multi = m_headerDef->type == TYP_MULTI;
    if (m_headState == HEAD_VALUE)
        ASSERTMSG(multi, "m_headerDef->type == TYP_MULTI");
    // A rejected value leaves the state unchanged, so a header with no accepted value is removed
    // by EndHeader. An empty value passes and keeps its line.
    if (!multi && !AllOfClass(text, count, INET_HDR_VALUE)) {
        LogInvalid(text, count);
        return;
    }
    if (m_headState == HEAD_VALUE)
        HeadAppend(",", 1);
    // Values of a multi-value header share one line, as in "a,b", so a comma inside a value goes
    // through InetQuoteValue to keep it apart from the separators.
    if (multi) {
        TFArray<char> quoted;
        InetQuoteValue(&quoted, text ? text : "", count, ",");
        HeadAppend(quoted.Ptr(), quoted.Count());
    } else {
        HeadAppend(text, count);
    }
    m_headState = HEAD_VALUE;
}

void CInetMsgOut::AddValueInt(int32_t value) {
    char digits[NUMBER_CHARS];
    StrPrintf(digits, NUMBER_CHARS, "%d", value);
    AddValue(digits, -1);
}

// Unlike AddValue, this passes ';' to the quoting as well, because AddParam uses that character to
// attach parameters. Quoting applies to any header type here.
void CInetMsgOut::AddListValue(const char* text, int32_t length) {
    ASSERTMSG(m_headState == HEAD_FIRST_VALUE || m_headState == HEAD_VALUE, "m_headState >= HEAD_FIRST_VALUE");
    if (m_headerSkip)
        return;
    if (m_headState == HEAD_VALUE) {
        ASSERTMSG(m_headerDef->type == TYP_MULTI, "m_headerDef->type == TYP_MULTI");
        HeadAppend(",", 1);
    }
    TFArray<char> quoted;
    InetQuoteValue(&quoted, text ? text : "", Measure(text, length), ",;");
    HeadAppend(quoted.Ptr(), quoted.Count());
    m_headState = HEAD_VALUE;
}

void CInetMsgOut::AddParam(const char* name, const char* value, int32_t nameLength, int32_t valueLength) {
    ASSERTMSG(m_headState == HEAD_VALUE, "m_headState == HEAD_VALUE");
    ASSERTMSG(m_headerDef->type == TYP_SINGLE || m_headerDef->type == TYP_MULTI,
              "m_headerDef->type == TYP_SINGLE || m_headerDef->type == TYP_MULTI");
    if (m_headerSkip)
        return;
    const uint32_t count = Measure(name, nameLength);
    // A bad parameter name drops that parameter; the header and its earlier values stay.
    if (!count || !AllOfClass(name, count, INET_HDR_TOKEN)) {
        LogInvalid(name, count);
        return;
    }
    HeadAppend(";", 1);
    HeadAppend(name, count);
    // A null value writes the bare name, as in ";name"; an empty string still writes the "=".
    if (value) {
        HeadAppend("=", 1);
        TFArray<char> quoted;
        InetQuoteValue(&quoted, value, Measure(value, valueLength), ",;");
        HeadAppend(quoted.Ptr(), quoted.Count());
    }
}

void CInetMsgOut::EndHeader() {
    ASSERTMSG(m_headState == HEAD_FIRST_VALUE || m_headState == HEAD_VALUE, "m_headState >= HEAD_FIRST_VALUE");
    const InetHeaderDef* def = m_headerDef;
    // Without an accepted value or a valid name the whole line is cut away, and a remembered
    // position pointing into it is cleared.
    if (m_headState == HEAD_FIRST_VALUE || m_headerSkip) {
        m_head.Truncate(m_headerLine);
        if (def->type == TYP_LENGTH)
            m_lenPos = 0;
        if (def->type == TYP_TXN)
            m_txnValuePos = 0;
    } else {
        // Measured before the line end is added, so a later replacement leaves the "\r\n" in
        // place.
        if (def->type == TYP_TXN)
            m_txnValueLength = m_head.GetCount() - m_txnValuePos;
        HeadAppend("\r\n", 2);
        if (def->letter)
            m_headerMask |= 1u << (def->letter - 'a');
        // The length was supplied as text, so the finished line is read back and parsed. Read
        // copies it into one array first, since the head buffer can consist of several pieces.
        // EndHead compares the result with the body size.
        if (def->type == TYP_LENGTH) {
            m_lenLength = m_head.GetCount() - m_lenPos;
            TFArray<char> line;
            line.SetCount(m_lenLength);
            m_head.Read(line.Ptr(), m_lenPos, m_lenLength);
            m_contentLength = LineValue(line.Ptr(), m_lenLength);
        }
    }
    m_headerDef = nullptr;
    m_headerSkip = false;
    m_headState = HEAD_HEADER;
    // For a reopened head, the new line becomes part of the head and the saved end follows it. If
    // the end started at 40 and the line takes 10 bytes, it now starts at 50.
    if (m_reopened) {
        m_headEndPos = m_head.GetCount();
        HeadAppend(m_savedEnd.Ptr(), m_savedEnd.Count());
        m_savedEnd.SetCount(0);
        m_flags |= HEADER_END_MARK;
        m_reopened = false;
    }
}

void CInetMsgOut::AddHeaderLine(const char* name, const char* value) {
    BeginHeader(name, -1);
    AddValue(value, -1);
    EndHeader();
}

void CInetMsgOut::AddHeaderInt(char letter, int32_t value) {
    // The letter has no terminator, so the length 1 must be passed explicitly.
    BeginHeader(&letter, 1);
    AddValueInt(value);
    EndHeader();
}

void CInetMsgOut::AddHeaderLetter(char letter, const char* text, int32_t length) {
    BeginHeader(&letter, 1);
    AddValue(text, length);
    EndHeader();
}

// Adds the transaction header the first time and afterwards replaces its value in place, even in a
// finished head. The replacement text is not checked for valid characters; both callers build it
// from numbers.
void CInetMsgOut::SetTxnValue(const char* text, uint32_t length) {
    ASSERTMSG(m_headState == HEAD_HEADER, "m_headState == HEAD_HEADER");
    ASSERTMSG(!IsChunk(), "!IsChunk()");
    // A raw head has no recorded value position, so it is rebuilt before the header is looked up.
    if (m_flags & INET_OUT_FLAG_RAW)
        RecreateHead();
    if (!HasHeader(INET_TXN)) {
        BeginHeader("s", 1);
        AddValue(text, static_cast<int32_t>(length));
        EndHeader();
        return;
    }
    const uint32_t at = m_txnValuePos;
    const uint32_t oldLength = m_txnValueLength;
    m_head.Replace(at, oldLength, text, length);
    const int64_t diff = static_cast<int64_t>(length) - static_cast<int64_t>(oldLength);
    // Positions behind the value shift by the change in length: replacing "7" with "12r" moves a
    // head end at 40 to 42. Positions before it, or still 0, stay put.
    auto move = [at, diff](uint32_t& pos) {
        if (pos > at)
            pos = static_cast<uint32_t>(static_cast<int64_t>(pos) + diff);
    };
    move(m_lenPos);
    move(m_headEndPos);
    m_txnValueLength = length;
}

// Id 12 with timeout 30 gives "12;timeout=30", and without a timeout "12". Id 0 gives an empty
// value, which blanks an existing one but keeps the header line.
void CInetMsgOut::SetTxnRequest(uint32_t txnId, uint32_t timeout) {
    char text[NUMBER_CHARS] = "";
    if (txnId) {
        if (timeout)
            StrPrintf(text, NUMBER_CHARS, "%u;timeout=%u", txnId, timeout);
        else
            StrPrintf(text, NUMBER_CHARS, "%u", txnId);
    }
    SetTxnValue(text, StrLen(text));
}

// Id 12 as a final reply with seq 3 gives "12R3"; a reply that is not final and has no seq gives
// "12r".
void CInetMsgOut::SetTxnReply(uint32_t txnId, int final, uint32_t seq) {
    char text[NUMBER_CHARS] = "";
    if (txnId) {
        if (seq)
            StrPrintf(text, NUMBER_CHARS, "%u%c%u", txnId, final ? 'R' : 'r', seq);
        else
            StrPrintf(text, NUMBER_CHARS, "%u%c", txnId, final ? 'R' : 'r');
    }
    SetTxnValue(text, StrLen(text));
}

void CInetMsgOut::SetContentRange(uint32_t first, uint32_t last, uint32_t total) {
    ASSERTMSG(!HasHeader(INET_CONTENT_RANGE), "!HasHeader(INET_CONTENT_RANGE)");
    char text[NUMBER_CHARS];
    StrPrintf(text, NUMBER_CHARS, "bytes %u-%u/%u", first, last, total);
    AddHeaderLetter(INET_CONTENT_RANGE, text, -1);
}

uint32_t CInetMsgOut::BodyBytes() const {
    if (m_flags & INET_OUT_FLAG_REUSE_BODY)
        return m_reuseLength;
    return m_buffer->GetCount();
}

// Call this once the body is complete: the byte count taken here goes into the head. Plain
// messages get a length header and a blank line, HTTP chunks a hexadecimal size line, and Sts
// chunks neither.
void CInetMsgOut::EndHead() {
    if (IsChunk() && m_headState == HEAD_STARTLINE)
        m_headState = HEAD_HEADER;
    ASSERTMSG(m_headState == HEAD_HEADER, "m_headState == HEAD_HEADER");
    if (m_flags & INET_OUT_FLAG_RAW) {
        m_flags |= HEADER_END_MARK;
        return;
    }
    ASSERTMSG(!(m_flags & HEADER_END_MARK), "!(m_flags & HEADER_END_MARK)");
    const uint32_t count = BodyBytes();
    if (!HasHeader(INET_CONTENT_LENGTH)) {
        m_contentLength = static_cast<int32_t>(count);
        if (!IsChunk()) {
            AddHeaderInt(INET_CONTENT_LENGTH, static_cast<int32_t>(count));
        } else if (!IsHttp()) {
            // An Sts chunk without a length header ends right after its header lines, with no
            // blank line.
            m_headEndPos = m_head.GetCount();
            m_flags |= HEADER_END_MARK;
            return;
        } else {
            ASSERTMSG(!(m_flags & INET_OUT_FLAG_REUSE_BODY), "!(m_flags & INET_OUT_FLAG_REUSE_BODY)");
            char sizeLine[NUMBER_CHARS];
            // The size is hexadecimal and counts the data alone: 26 bytes give "1a". It is
            // formatted before the closing line break is added to the body.
            StrPrintf(sizeLine, NUMBER_CHARS, "%x\r\n", count);
            if (m_flags & INET_OUT_FLAG_START) {
                AddHeaderLine("Transfer-Encoding", "chunked");
                m_headEndPos = m_head.GetCount();
                // The first chunk needs the blank line and its size line in the head. With no data
                // both are left out, since a zero size would end the chunked body; the "\r\n"
                // added to the body then serves as the blank line.
                if (count) {
                    HeadAppend("\r\n", 2);
                    HeadAppend(sizeLine);
                }
            } else if (count) {
                ASSERTMSG(m_head.GetCount() == 0, "m_head.GetCount() == 0");
                HeadAppend(sizeLine);
                m_headEndPos = m_head.GetCount();
            } else {
                // An empty later chunk ends the body. Its "0" line goes in front of header lines
                // already written, which makes them trailer fields.
                m_head.Insert(0, sizeLine, StrLen(sizeLine));
                m_headEndPos = m_head.GetCount();
            }
            // Closes the chunk's data, or ends the head or trailer when there is none. It sits in
            // the body buffer, so the byte totals include it.
            m_buffer->Append("\r\n", 2);
            m_contentLength = static_cast<int32_t>(count) + 2;
            m_flags |= HEADER_END_MARK;
            return;
        }
    } else {
        // A length header written by the caller must agree with the actual body size.
        ASSERTMSG(m_contentLength == static_cast<int32_t>(count), "m_contentLength == count");
    }
    m_headEndPos = m_head.GetCount();
    HeadAppend("\r\n", 2);
    m_flags |= HEADER_END_MARK;
}

//============================================================================
// Output
//============================================================================

uint32_t CInetMsgOut::HeaderBytes() const {
    // While the raw flag is set m_head is empty, so the size has to come from the message.
    if (m_flags & INET_OUT_FLAG_RAW) {
        uint32_t length = 0;
        if (InetMsgImpl(m_msg)->GetRawHead(&length))
            return length;
    }
    return m_head.GetCount();
}

uint32_t CInetMsgOut::TotalBytes() const {
    return HeaderBytes() + BodyBytes();
}

// The pieces point into the head, the body and possibly the bound message, and the list itself is
// reused. Take the result as valid until the next call or change to any of them.
const ChunkedSpan* CInetMsgOut::GetSpans(uint32_t* pieceCount) {
    ASSERTMSG(m_flags & HEADER_END_MARK, "m_flags & HEADER_END_MARK");
    m_pieces.SetCount(0);
    auto add = [this](const void* data, uint32_t length) {
        if (length)
            m_pieces.Add(ChunkedSpan{length, static_cast<const uint8_t*>(data)});
    };
    if (m_flags & INET_OUT_FLAG_RAW) {
        CInetMsg* impl = InetMsgImpl(m_msg);
        uint32_t length = 0;
        // When the message still has all its bytes in one block, a single piece covers head and
        // body.
        if (const char* whole = impl->GetRawWhole(&length)) {
            add(whole, length);
        } else if (const char* head = impl->GetRawHead(&length)) {
            add(head, length);
            add(m_reuseBody, m_reuseLength);
        } else {
            // The message changed since it was bound: write its head anew.
            RecreateHead();
        }
        // RecreateHead clears the raw flag, so a flag still set means the pieces above are
        // complete. Otherwise the list is built from the new head below.
        if (m_flags & INET_OUT_FLAG_RAW) {
            *pieceCount = m_pieces.Count();
            return m_pieces.Ptr();
        }
        m_pieces.SetCount(0);
    }
    uint32_t count = 0;
    const ChunkedSpan* spans = m_head.GetSpans(0, m_head.GetCount(), &count);
    for (uint32_t i = 0; i < count; ++i)
        add(spans[i].data, spans[i].length);
    if (m_flags & INET_OUT_FLAG_REUSE_BODY) {
        add(m_reuseBody, m_reuseLength);
    } else {
        spans = m_buffer->GetSpans(0, m_buffer->GetCount(), &count);
        for (uint32_t i = 0; i < count; ++i)
            add(spans[i].data, spans[i].length);
    }
    *pieceCount = m_pieces.Count();
    return m_pieces.Ptr();
}

uint32_t CInetMsgOut::CopyOut(void* dst, uint32_t count) {
    uint32_t pieces = 0;
    const ChunkedSpan* spans = GetSpans(&pieces);
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint32_t copied = 0;
    for (uint32_t i = 0; i < pieces && copied < count; ++i) {
        // With pieces of 40 and 100 bytes and a count of 60, this copies 40 and then 20.
        const uint32_t n = spans[i].length < count - copied ? spans[i].length : count - copied;
        MemCopy(out + copied, spans[i].data, n);
        copied += n;
    }
    return copied;
}

int CInetMsgOut::FitsLimits(int* nearLimit) const {
    const uint32_t head = HeaderBytes();
    const uint32_t body = BodyBytes();
    // Both limits are exclusive. A message that does not fit reports nearLimit as 0, so the return
    // value must be checked as well.
    const int fits = head < INET_MAX_HEAD_BYTES && body < INET_MAX_BODY_BYTES;
    if (nearLimit)
        *nearLimit = fits && (head >= INET_OUT_HEAD_NEAR || body >= INET_OUT_BODY_NEAR);
    return fits;
}

//============================================================================
// Copies of received messages
//============================================================================

void InetMsgOutCopyHead(CInetMsgOut* out, IInetMsg* message) {
    ASSERT(out && message);
    const bool sameFamily = (message->IsHttp() != 0) == out->IsHttp();
    // The protocol text is carried over between messages of the same kind; otherwise null selects
    // the writer's default.
    const char* protocol = sameFamily && *message->GetProtocol() ? message->GetProtocol() : nullptr;
    // A start line the caller has already written is kept, and just the headers are copied.
    if (!(out->GetFlags() & INET_OUT_FLAG_START)) {
        if (message->GetMethod())
            out->StartRequestLine(message->GetMethod(), message->GetUri(), protocol);
        else if (out->IsHttp() && (message->GetStatusCode() < 100 || message->GetStatusCode() > 999)) {
            // An Sts status may be any number; HTTP cannot carry it.
            LogPrintf(LOG_ERROR, "InetMsgOut: status code %u cannot be written as HTTP",
                      message->GetStatusCode());
            out->StartReplyLine(500, nullptr, protocol);
        } else {
            out->StartReplyLine(message->GetStatusCode(), message->GetReason(), protocol);
        }
    }
    for (IInetHeader* header = message->GetFirstHeader(); header; header = header->GetNext()) {
        const InetHeaderDef* def =
            InetFindHeaderDef(header->GetName(), static_cast<int32_t>(header->GetNameLength()));
        // The length is left to EndHead, because the body may have been written anew with a
        // different size. The transaction header is rebuilt below from the parsed fields.
        if (def->type == TYP_LENGTH || def->type == TYP_TXN)
            continue;
        if (def->type == TYP_MULTI) {
            out->BeginHeader(header->GetName(), static_cast<int32_t>(header->GetNameLength()));
            for (IInetValue* value = header->GetFirstValue(); value; value = value->GetNext())
                out->AddValue(value->GetText(), static_cast<int32_t>(value->GetLength()));
            out->EndHeader();
            continue;
        }
        // A single-value header that was given several values gets one line
        // per value.
        for (IInetValue* value = header->GetFirstValue(); value; value = value->GetNext()) {
            out->BeginHeader(header->GetName(), static_cast<int32_t>(header->GetNameLength()));
            out->AddValue(value->GetText(), static_cast<int32_t>(value->GetLength()));
            out->EndHeader();
        }
    }
    // An id of 0 means no transaction, so no header is written for it.
    if (message->GetTxnId()) {
        if (message->IsReply())
            out->SetTxnReply(message->GetTxnId(), message->IsFinalReply(), message->GetReplySeq());
        else
            out->SetTxnRequest(message->GetTxnId(), message->GetTimeout());
    }
}

// Appends to whatever the array already holds. The body goes into a temporary writer first, with
// XML indented for reading, so the length shown is that of the indented text and not of the
// received bytes.
void InetMsgToText(TFArray<uint8_t>* out, IInetMsg* message, const char* firstLine) {
    ASSERT(out && message);
    if (firstLine) {
        out->AddArray(reinterpret_cast<const uint8_t*>(firstLine), StrLen(firstLine));
        out->AddArray(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    }
    CInetMsgOut writer(message->IsHttp() ? INET_OUT_HTTP : 0);
    const char* body = message->GetBody();
    const uint32_t bodyLength = message->GetBodyLength();
    if (const RapidXml::IXElem* xml = message->GetXml()) {
        writer.SetIndentStep(2);
        writer.ElemCopy(xml);
        writer.Append("\n", 1);
    } else if (body && bodyLength) {
        writer.Append(body, bodyLength);
    }
    InetMsgOutCopyHead(&writer, message);
    writer.EndHead();
    uint32_t count = 0;
    const ChunkedSpan* spans = writer.GetSpans(&count);
    for (uint32_t i = 0; i < count; ++i)
        out->AddArray(spans[i].data, spans[i].length);
    out->AddArray(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    // The zero is added and then taken off the count, which leaves a terminator just behind the
    // text without counting it.
    out->Add(0);
    out->SetCount(out->Count() - 1);
}
