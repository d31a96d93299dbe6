#include "Services/Mail/Mail.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Mail/MailBody.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t MAIL_STEPS = 8;
// Reply patterns, by the step that runs when the reply has matched.
const char* const s_patterns[MAIL_STEPS] = {"2?? ", "2?? ", "2?? ", "2?? ", "2?? ", "354 ", "2?? ", "2?? "};

// Results that only mark why an attempt ended.
constexpr uint32_t MAIL_RESULT_DISCONNECTED = 3;
constexpr uint32_t MAIL_RESULT_REFUSED = 5;

bool Matches(const char* pattern, const uint8_t* line, uint32_t bytes) {
    for (uint32_t i = 0; pattern[i]; ++i) {
        if (i >= bytes)
            return false;
        if (pattern[i] != '?' && pattern[i] != static_cast<char>(line[i]))
            return false;
    }
    return true;
}

// Header and command texts lose CR and LF, so that no text of the caller can
// start a header or a command of its own; ";" separates like ",".
std::string HeaderText(const char* text, bool list) {
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\r' || *p == '\n')
            continue;
        out += list && *p == ';' ? ',' : *p;
    }
    return out;
}

bool AppendText(void* context, const char* data, uint32_t bytes) {
    static_cast<std::string*>(context)->append(data, bytes);
    return true;
}

// The body as the DATA phase sends it, with the final "." line: line ends
// as CR LF, a dot doubled at the start of a line so that no body line ends
// the mail early, quoted-printable when asked.
std::string BodyText(const char* body, bool quoted) {
    std::string out;
    CMailTextWriter writer(AppendText, &out);
    if (quoted)
        writer.StartQuotedPrintable();
    writer.Text(body);
    writer.Finish();
    return out;
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The next recipient of a comma-separated list from offset on, without the
// blanks around it, passing over empty entries: [*start, *end), and in
// *next the offset behind its comma. False when none is left.
bool NextRecipient(const std::string& list, size_t offset, size_t* start, size_t* end, size_t* next) {
    while (offset < list.size()) {
        size_t comma = list.find(',', offset);
        if (comma == std::string::npos)
            comma = list.size();
        size_t first = offset;
        size_t last = comma;
        while (first < last && IsBlank(list[first]))
            ++first;
        while (last > first && IsBlank(list[last - 1]))
            --last;
        offset = comma + 1;
        if (first < last) {
            *start = first;
            *end = last;
            *next = offset;
            return true;
        }
    }
    return false;
}

class CMailTransaction;

CCritSect s_lock;
// Under s_lock: the running transactions.
TList<CMailTransaction>& Transactions();
uint32_t s_count;

class CMailTransaction final : public ISocketNotify, public IAddressNotify {
public:
    TLink<CMailTransaction> m_link;

    // quoted: the body has a line too long for a server.
    CMailTransaction(const char* relay, const char* from, const char* to, const char* replyTo, const char* subject,
                     const char* boundary, const char* body, bool quoted, uint32_t charsetKind, MailCallback callback,
                     void* userData)
        : m_relay(relay ? relay : ""),
          m_from(HeaderText(from, true)),
          m_to(HeaderText(to, true)),
          m_replyTo(HeaderText(replyTo, true)),
          m_subject(HeaderText(subject, false)),
          m_boundary(HeaderText(boundary, false)),
          m_body(BodyText(body, quoted)),
          m_quoted(quoted),
          m_utf8(charsetKind == MAIL_CHARSET_UTF8),
          m_callback(callback),
          m_userData(userData) {}

    void Start() {
        {
            CCritSectLock lock(s_lock);
            Transactions().InsertTail(this);
            ++s_count;
        }
        NetAddress address;
        if (AddressParse8(&address, m_relay.c_str(), MAIL_DEFAULT_PORT)) {
            m_addresses.Add(address);
            NextAttempt();
            return;
        }
        wchar name[ADDRESS_LOOKUP_NAME_CHARS + 1];
        StrUtf8ToUtf16(name, m_relay.c_str(), ADDRESS_LOOKUP_NAME_CHARS + 1);
        AddressLookupAsync(&m_lookupId, name, MAIL_DEFAULT_PORT, this);
    }

    void Fail(uint32_t result) {
        m_result = result;
        Destroy();
    }

    void OnLookup(const wchar*, uint32_t addressCount, const NetAddress* addresses) override {
        if (!addressCount) {
            LogPrintf(LOG_ERROR, "Mail: failed to resolve %s, subject: %s", m_relay.c_str(), m_subject.c_str());
            Fail(MAIL_RESULT_NOT_RESOLVED);
            return;
        }
        for (uint32_t i = 0; i < addressCount; ++i)
            m_addresses.Add(addresses[i]);
        NextAttempt();
    }

    int OnConnect(ISocket* socket, const NetAddress*) override {
        socket->AddRef();
        CCritSectLock lock(s_lock);
        m_socket = socket;
        return 1;
    }

    void OnConnectFailed(const NetAddress*) override { NextAttempt(); }

    void OnClose(ISocket*) override {
        ReleaseSocket();
        if (m_step == MAIL_STEPS - 1 && m_result == MAIL_RESULT_SENT) {
            Destroy();
            return;
        }
        if (m_result != MAIL_RESULT_REFUSED) {
            LogPrintf(LOG_ERROR, "Mail: unexpected disconnection from %s, subject: %s", m_relay.c_str(),
                      m_subject.c_str());
            m_result = MAIL_RESULT_DISCONNECTED;
        }
        NextAttempt();
    }

    int OnRead(ISocket* socket, uint32_t bytes, const void* data, uint32_t* bytesProcessed) override {
        const uint8_t* text = static_cast<const uint8_t*>(data);
        *bytesProcessed = 0;
        while (*bytesProcessed < bytes) {
            const uint8_t* line = text + *bytesProcessed;
            const uint32_t left = bytes - *bytesProcessed;
            const void* end = memchr(line, '\n', left);
            if (!end)
                break;
            const uint32_t lineBytes = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - line);
            if (m_step >= MAIL_STEPS || !Matches(s_patterns[m_step], line, lineBytes)) {
                const uint32_t shown = lineBytes && line[lineBytes - 1] == '\r' ? lineBytes - 1 : lineBytes;
                wchar address[64];
                AddressToString(&m_address, 64, address, 1);
                LogPrintf(LOG_ERROR, "Mail: step %u error '%.*s', relay: [%S], subject: %s", m_step, shown,
                          reinterpret_cast<const char*>(line), address, m_subject.c_str());
                m_result = MAIL_RESULT_REFUSED;
                *bytesProcessed += lineBytes + 1;
                socket->Close();
                return 0;
            }
            *bytesProcessed += lineBytes + 1;
            RunStep(socket);
        }
        return 1;
    }

private:
    void NextAttempt() {
        if (!m_addresses.Count()) {
            LogPrintf(LOG_ERROR, "Mail: unable to mail to %s, subject: %s", m_relay.c_str(), m_subject.c_str());
            Fail(MAIL_RESULT_NOT_ACCEPTED);
            return;
        }
        m_address = m_addresses[m_addresses.Count() - 1];
        m_addresses.Truncate(m_addresses.Count() - 1);
        m_step = 0;
        m_recipient = 0;
        m_result = MAIL_RESULT_SENT;
        SocketConnect(&m_connectionId, &m_address, this, 0, nullptr, 0, nullptr, 0, 0, 0, 0);
    }

    void Send(ISocket* socket, const std::string& text) { socket->Send(static_cast<uint32_t>(text.size()), text.data()); }

    void RunStep(ISocket* socket) {
        switch (m_step) {
            case 0: {
                const size_t at = m_from.find('@');
                Send(socket, "helo " + (at == std::string::npos ? m_from : m_from.substr(at + 1)) + "\r\n");
                m_step = 2;
                break;
            }
            case 2:
                Send(socket, "mail from:<" + m_from + ">\r\n");
                m_step = 3;
                break;
            case 3: {
                // MailSend made sure that the list names one at least.
                size_t start = 0, end = 0, next = 0;
                NextRecipient(m_to, m_recipient, &start, &end, &next);
                Send(socket, "rcpt to:<" + m_to.substr(start, end - start) + ">\r\n");
                if (NextRecipient(m_to, next, &start, &end, &next)) {
                    m_recipient = start;
                } else {
                    m_recipient = 0;
                    m_step = 4;
                }
                break;
            }
            case 4:
                Send(socket, "data\r\n");
                m_step = 5;
                break;
            case 5:
                Send(socket, MailText() + m_body);
                m_step = 6;
                break;
            case 6:
                Send(socket, "quit\r\n");
                m_step = 7;
                break;
            default:
                socket->CloseGraceful();
                break;
        }
    }

    std::string MailText() const {
        std::string text;
        if (!m_replyTo.empty())
            text += "Reply-to: " + m_replyTo + "\r\n";
        text += "From: " + m_from + "\r\nTo: " + m_to + "\r\nSubject: " + m_subject;
        if (!m_boundary.empty()) {
            text += "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/alternative;\r\n     boundary=\"" + m_boundary +
                    "\"\r\n\r\n";
            return text;
        }
        if (m_quoted)
            text += "\r\nMIME-Version: 1.0";
        if (m_utf8)
            text += "\r\nContent-Type: text/plain; charset=\"utf-8\"";
        if (m_quoted)
            text += "\r\nContent-Transfer-Encoding: quoted-printable";
        return text + "\r\n\r\n";
    }

    void ReleaseSocket() {
        ISocket* socket;
        {
            CCritSectLock lock(s_lock);
            socket = m_socket;
            m_socket = nullptr;
        }
        if (socket)
            socket->Release();
    }

    void Destroy() {
        {
            CCritSectLock lock(s_lock);
            Transactions().Unlink(this);
            --s_count;
        }
        if (m_callback)
            m_callback(m_result, m_userData);
        ReleaseSocket();
        delete this;
    }

    std::string m_relay;
    std::string m_from;
    std::string m_to;
    std::string m_replyTo;
    std::string m_subject;
    std::string m_boundary;
    // The body as sent, with its final "." line.
    std::string m_body;
    bool m_quoted;
    bool m_utf8;
    MailCallback m_callback;
    void* m_userData;
    ISocket* m_socket = nullptr;
    uint32_t m_connectionId = 0;
    uint32_t m_lookupId = 0;
    uint32_t m_step = 0;
    size_t m_recipient = 0;
    uint32_t m_result = MAIL_RESULT_SENT;
    TFArray<NetAddress> m_addresses;
    NetAddress m_address{};

public:
    static void* operator new(size_t bytes) { return MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(bytes), 0); }
    static void operator delete(void* block) { MemFree(block); }
};

TList<CMailTransaction>& Transactions() {
    static TList<CMailTransaction> s_list(ListLinkOffset(&CMailTransaction::m_link));
    return s_list;
}

}  // namespace

void MailSend(const char* relay, const char* from, const char* to, const char* replyTo, const char* subject,
              const char* boundary, const char* body, const char* auth, uint32_t charsetKind, MailCallback callback,
              void* userData) {
    // A line over the limit goes quoted-printable; a multipart body carries
    // its own part headers and cannot be encoded whole.
    const bool tooLong = MailLongestLine(body) > MAIL_LINE_LIMIT;
    size_t start, end, next;
    const char* refusal = nullptr;
    if (auth && *auth)
        refusal = "credentials are not sent over a plain connection";  // the relay is reached without TLS
    else if (tooLong && !HeaderText(boundary, false).empty())
        refusal = "a multipart body has a line of more than 998 characters";
    else if (!NextRecipient(HeaderText(to, true), 0, &start, &end, &next))
        refusal = "no recipient";
    if (refusal) {
        LogPrintf(LOG_ERROR, "Mail: %s, relay: %s, subject: %s", refusal, relay ? relay : "", subject ? subject : "");
        if (callback)
            callback(MAIL_RESULT_NOT_ACCEPTED, userData);
        return;
    }
    CMailTransaction* transaction = new CMailTransaction(relay, from, to, replyTo, subject, boundary, body, tooLong,
                                                         charsetKind, callback, userData);
    transaction->Start();
}

void MailSendReport(const char* relay, const char* from, const char* to, const char* subject, const char* body) {
    MailSend(relay, from, to, "", subject, "", body, "", MAIL_CHARSET_UTF8, nullptr, nullptr);
}

uint32_t MailPendingCount() {
    CCritSectLock lock(s_lock);
    return s_count;
}
