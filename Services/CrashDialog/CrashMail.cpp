/*
 * Sends a crash report as a mail over SMTP, on a detached thread or on the caller's own.
 * ErrorReportMail copies the settings, the report and the notes into one mapped block, which the
 * SMTP client owns and unmaps. The client resolves the host, connects, then alternates between
 * SmtpSendMail, which sends one step, and SmtpReadReply, which judges the answer. Waits on the
 * socket go through WaitSocket, so one deadline and the handle's cancel flag can end them. A
 * caller polls ErrorMailThreadDone and gives its reference back with ErrorMailThreadKill, after a
 * finished send too.
 */
#include "Services/CrashDialog/CrashMail.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Services/Mail/MailBody.h"

#include <atomic>
#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

using Error::Linux::CErrorReport;

namespace {

constexpr uint32_t MAIL_DOMAIN_CHARS = 128;
// The longest single poll, and so the most by which a stop is noticed late: with 30 ms left to the
// deadline, a wait may end about 70 ms after it.
constexpr int MAIL_POLL_SLICE_MS = 100;
constexpr uint8_t MAIL_PROXY_BYTE = 8;

// Settings.
ErrorMailEndpoint s_mailEndpoints[1] = {{"", ERROR_MAIL_TIMEOUT_MS}};
// These settings are copied into the block when a send starts, so changing them later does not
// reach a mail already under way.
char s_mailDomain[MAIL_DOMAIN_CHARS] = "localhost";
char s_mailSender[ERROR_MAIL_ADDRESS_CHARS] = "";
char s_mailRecipients[ERROR_MAIL_RECIPIENTS_CHARS] = "";

}  // namespace

// The handle shared by the caller and the mail thread. It has its own mapping, apart from the mail
// block, because the block goes when the client ends while the handle must last until both sides
// let go.
struct ErrorMailThread {
    // Starts at 2, one reference for the caller and one for the thread; whoever drops the last one
    // unmaps the handle.
    std::atomic<uint32_t> refs;
    // Set after exitCode, so whoever sees it set also reads the final code.
    std::atomic<uint32_t> done;
    std::atomic<uint32_t> exitCode;
    std::atomic<uint32_t> cancel;
    // Keeps the descriptor from being closed, and its number reused by another file, between the
    // test and the shutdown in ErrorMailThreadKill.
    pthread_mutex_t lock;
    int socket;  // the open connection, under the lock
};

namespace {

// What the mail thread needs, in one OS block with the report's text after
// it: the report is freed when the dialog ends, and the thread may outlive it.
struct ErrorMailBlock {
    // Points just behind this struct in the same mapping, so it must not be freed on its own.
    const char* report;
    uint32_t reportLength;
    uint32_t port;
    char host[ERROR_MAIL_HOST_CHARS];
    char sender[ERROR_MAIL_ADDRESS_CHARS];  // shown in the body
    char subject[ERROR_MAIL_SUBJECT_CHARS];
    char notes[ERROR_MAIL_NOTES_BYTES];
    char domain[MAIL_DOMAIN_CHARS];
    // The sender in the SMTP command and the From header; the field above may hold the user's
    // reply address instead.
    char from[ERROR_MAIL_ADDRESS_CHARS];
    char recipients[ERROR_MAIL_RECIPIENTS_CHARS];
    uint32_t timeoutMs;
    // The size of the whole mapping, kept because munmap needs it.
    uint64_t blockBytes;
    ErrorMailThread* thread;  // null when run on the caller's thread
};

// Takes zero-filled pages straight from the system, not from the heap. The owner releases them
// with munmap and the same size.
void* OsAllocate(uint64_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

// Uses the monotonic clock, so a change of the system's time of day cannot move a deadline.
uint64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void ReleaseThread(ErrorMailThread* thread) {
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference.
    if (thread && thread->refs.fetch_sub(1) == 1) {
        pthread_mutex_destroy(&thread->lock);
        munmap(thread, sizeof(ErrorMailThread));
    }
}

// Copies text without CR and LF, so that it stays on its line.
void CopyOneLine(char* dst, uint32_t chars, const char* src) {
    // Room for the terminator is kept: with chars at 8, at most 7 characters are copied. A null
    // source gives an empty text. Without the line ends, a setting cannot begin another SMTP
    // command or header line.
    uint32_t n = 0;
    for (; src && *src && n + 1 < chars; ++src) {
        if (*src != '\r' && *src != '\n')
            dst[n++] = *src;
    }
    if (chars)
        dst[n] = 0;
}

//============================================================================
// The connection
//============================================================================

enum ESmtpReply {
    SMTP_REPLY_NONE = 0,   // the connection closed, failed or timed out
    SMTP_REPLY_MATCH = 1,  // a line began with the pattern
    SMTP_REPLY_OTHER = 2,  // a final reply of another code
};

// The connection with the bytes received but not yet used. The buffer outlives a single
// SmtpReadReply call because one recv can bring several lines or a part of one.
struct SmtpConn {
    int fd = -1;
    ErrorMailThread* thread = nullptr;
    // A point in NowMs time, set once for the whole send and not renewed for each wait.
    uint64_t deadline = 0;
    char buffer[SMTP_REPLY_BUFFER_BYTES];
    uint32_t length = 0;
    bool skipLine = false;  // the rest of a matched line is still to come
    bool passedOver = false;  // the last read passed over a line
};

// Without a thread, as in a synchronous send, only the deadline can stop the work. Reaching the
// deadline counts as passing it, so a timeout of 0 stops before the first connection.
bool Stopped(const SmtpConn& conn) {
    return (conn.thread && conn.thread->cancel.load()) || NowMs() >= conn.deadline;
}

// Waits for the socket in slices, so that a stop request or the deadline
// ends the wait.
bool WaitSocket(const SmtpConn& conn, short events) {
    for (;;) {
        // Tested before each poll, so a cancelled send ends here even when the socket is ready.
        if (Stopped(conn))
            return false;
        pollfd p{conn.fd, events, 0};
        const int ready = poll(&p, 1, MAIL_POLL_SLICE_MS);
        // Errors and hang-ups also count as ready; the call that follows the wait on the socket
        // reports them.
        if (ready > 0)
            return true;
        // An elapsed slice (0) or an interrupting signal goes round again to the stop test.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// The socket does not block, so send may take only part of the data: if it takes 600 of 1000
// bytes, the loop goes on with the other 400.
bool SendBytes(SmtpConn& conn, const char* data, uint32_t bytes) {
    while (bytes) {
        // With MSG_NOSIGNAL a connection closed by the server gives an error here instead of
        // SIGPIPE, which by default ends the process.
        const ssize_t sent = send(conn.fd, data, bytes, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            bytes -= static_cast<uint32_t>(sent);
            continue;
        }
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (!WaitSocket(conn, POLLOUT))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

// Sends the pieces in order, without joining them first; the list must end with a null pointer.
bool SmtpSendStrings(SmtpConn& conn, const char* const* pieces) {
    for (; *pieces; ++pieces) {
        if (!SendBytes(conn, *pieces, StrLen(*pieces)))
            return false;
    }
    return true;
}

// Whether a line begins with the pattern, '?' matching any character.
bool LineMatches(const char* line, uint32_t length, const char* pattern) {
    const uint32_t n = StrLen(pattern);
    if (length < n)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (pattern[i] != '?' && pattern[i] != line[i])
            return false;
    }
    return true;
}

// Three digits and a blank: the last line of a reply.
bool IsFinalReply(const char* line, uint32_t length) {
    return length >= 4 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
           line[2] <= '9' && line[3] == ' ';
}

// Moves what follows to the front of the buffer. More bytes than the buffer holds must not be
// dropped, as the unsigned length would wrap.
void Drop(SmtpConn& conn, uint32_t bytes) {
    MemMove(conn.buffer, conn.buffer + bytes, conn.length - bytes);
    conn.length -= bytes;
}

// Looks for a line that begins with the pattern; lines of other kinds are
// passed over, so multi-line replies end at their last line.
ESmtpReply SmtpReadReply(const char* pattern, SmtpConn& conn) {
    const uint32_t patternLength = StrLen(pattern);
    // Cleared on each call, so that SmtpDialogue learns about the latest reply only.
    conn.passedOver = false;
    for (;;) {
        for (;;) {
            uint32_t end = 0;
            while (end < conn.length && conn.buffer[end] != '\n')
                ++end;
            const bool complete = end < conn.length;
            // The beginning of this line was dealt with earlier; its remainder is thrown away up
            // to the line feed, over several reads if need be.
            if (conn.skipLine) {
                if (!complete) {
                    conn.length = 0;
                    break;
                }
                Drop(conn, end + 1);
                conn.skipLine = false;
                continue;
            }
            if (conn.length < patternLength && !complete)
                break;  // too little to tell
            if (LineMatches(conn.buffer, end, pattern)) {
                // A match counts as soon as the pattern's characters are there. If only "250 O"
                // has come, the "K" and the line end are skipped by the next call, so they are not
                // taken for a new reply.
                if (complete) {
                    Drop(conn, end + 1);
                } else {
                    conn.length = 0;
                    conn.skipLine = true;
                }
                return SMTP_REPLY_MATCH;
            }
            if (IsFinalReply(conn.buffer, end)) {
                if (complete)
                    Drop(conn, end + 1);
                else
                    conn.length = 0;
                return SMTP_REPLY_OTHER;
            }
            if (!complete) {
                if (conn.length + 1 < SMTP_REPLY_BUFFER_BYTES && end < 4)
                    break;
                // Long enough to tell it is no reply line: pass over it.
                conn.length = 0;
                // Emptying the buffer and skipping the rest also leaves recv room, however long
                // the line is.
                conn.skipLine = true;
                conn.passedOver = true;
                break;
            }
            Drop(conn, end + 1);
            conn.passedOver = true;
        }
        if (!WaitSocket(conn, POLLIN))
            return SMTP_REPLY_NONE;
        // One byte stays free for the terminator written below.
        const ssize_t got = recv(conn.fd, conn.buffer + conn.length, SMTP_REPLY_BUFFER_BYTES - 1 - conn.length, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // Zero means that the server closed the connection.
        if (got <= 0)
            return SMTP_REPLY_NONE;
        conn.length += static_cast<uint32_t>(got);
        conn.buffer[conn.length] = 0;
    }
}

// The mail writer's sink: the connection.
bool SendToConn(void* context, const char* data, uint32_t bytes) {
    return SendBytes(*static_cast<SmtpConn*>(context), data, bytes);
}

// The values are in sending order, since SmtpSendMail moves on by adding one. SMTP_STEP_RCPT_TO is
// repeated for each recipient, and SMTP_STEPS means that quit has been sent.
enum ESmtpStep {
    SMTP_STEP_HELO = 0,
    SMTP_STEP_MAIL_FROM = 1,
    SMTP_STEP_RCPT_TO = 2,
    SMTP_STEP_DATA = 3,
    SMTP_STEP_MESSAGE = 4,
    SMTP_STEP_QUIT = 5,
    SMTP_STEPS = 6,
};

struct SmtpState {
    uint32_t step = SMTP_STEP_HELO;
    // The part of the block's list still to be sent; null until the MAIL FROM step sets it, so
    // that step must come first.
    const char* recipient = nullptr;
};

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// Tells whether anything but separators is left, so that the end of "one; two; " does not cause
// another command.
bool MoreRecipients(const char* p) {
    for (; *p; ++p) {
        if (!IsBlank(*p) && *p != ';')
            return true;
    }
    return false;
}

// Sends the commands of the current step and advances; false when sending
// failed.
bool SmtpSendMail(SmtpConn& conn, const ErrorMailBlock& block, SmtpState& state) {
    char value[ERROR_MAIL_RECIPIENTS_CHARS];
    switch (state.step) {
        case SMTP_STEP_HELO: {
            CopyOneLine(value, arrsize(value), block.domain);
            const char* pieces[] = {"helo ", value, "\r\n", nullptr};
            // The step advances before the outcome is known; the caller notes the old one to
            // choose the reply it expects.
            ++state.step;
            return SmtpSendStrings(conn, pieces);
        }
        case SMTP_STEP_MAIL_FROM: {
            CopyOneLine(value, arrsize(value), block.from);
            const char* pieces[] = {"mail from:<", value, ">\r\n", nullptr};
            state.recipient = block.recipients;
            ++state.step;
            return SmtpSendStrings(conn, pieces);
        }
        case SMTP_STEP_RCPT_TO: {
            // One address per ';', without the blanks around it; empty
            // entries are passed over.
            const char* p = state.recipient;
            // For " one ; ;two" the first call sends "one" and leaves " ;two". The next call finds
            // the empty entry, moves past its ';', sends "two" and advances the step.
            for (;;) {
                while (IsBlank(*p))
                    ++p;
                const char* end = p;
                while (*end && *end != ';')
                    ++end;
                const char* last = end;
                while (last > p && IsBlank(last[-1]))
                    --last;
                if (last == p && *end) {
                    p = end + 1;
                    continue;
                }
                uint32_t n = static_cast<uint32_t>(last - p);
                if (n > arrsize(value) - 1)
                    n = arrsize(value) - 1;
                MemCopy(value, p, n);
                value[n] = 0;
                // At the end of the list this stays on the terminator instead of going past it.
                state.recipient = *end ? end + 1 : end;
                // While an entry remains the step is kept, so each address gets its own command
                // and its own reply.
                if (!MoreRecipients(state.recipient))
                    ++state.step;
                const char* pieces[] = {"rcpt to:<", value, ">\r\n", nullptr};
                return SmtpSendStrings(conn, pieces);
            }
        }
        case SMTP_STEP_DATA: {
            const char* pieces[] = {"data\r\n", nullptr};
            ++state.step;
            return SmtpSendStrings(conn, pieces);
        }
        case SMTP_STEP_MESSAGE: {
            // Line ends become CRLF and a line that begins with '.' gets a
            // second one, so that no text of the report or the notes can end
            // the message early; a line too long for a server makes the
            // body quoted-printable.
            const char* const body[] = {block.report, "\r\n*--> Email from <--*\r\n", block.sender, "\r\n\r\n",
                                        block.notes};
            // The body is measured before anything is sent, because the headers come first and
            // must already name its encoding.
            CMailLineMeter meter;
            for (const char* piece : body)
                meter.Add(piece);
            const bool quoted = meter.Longest() > MAIL_LINE_LIMIT;
            CMailTextWriter text(SendToConn, &conn);
            text.Text("From: ");
            text.Value(block.from);
            text.Text("\r\nTo: ");
            text.Value(block.recipients);
            text.Text("\r\nSubject: ");
            text.Value(block.subject);
            if (quoted)
                text.Text("\r\nMIME-Version: 1.0");
            text.Text("\r\nContent-Type: text/plain; charset=\"utf-8\"");
            if (quoted)
                text.Text("\r\nContent-Transfer-Encoding: quoted-printable");
            text.Text("\r\n\r\n");
            // Started only after the blank line that ends the headers, which must go out
            // unencoded.
            if (quoted)
                text.StartQuotedPrintable();
            for (const char* piece : body)
                text.Text(piece);
            ++state.step;
            return text.Finish();
        }
        case SMTP_STEP_QUIT: {
            const char* pieces[] = {"quit\r\n", nullptr};
            ++state.step;
            return SmtpSendStrings(conn, pieces);
        }
        default:
            return false;
    }
}

// A connection to one address, or -1.
int Connect(SmtpConn& conn, const sockaddr* address, socklen_t length) {
    // Non-blocking, so that connecting, sending and receiving wait in WaitSocket, where a stop is
    // noticed. SOCK_CLOEXEC keeps the socket out of programs the process starts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (conn.thread) {
        // The flag is tested and the socket published under one lock. As ErrorMailThreadKill sets
        // the flag before taking that lock, either it finds the socket to shut down or the flag is
        // seen here.
        pthread_mutex_lock(&conn.thread->lock);
        const bool cancelled = conn.thread->cancel.load() != 0;
        if (!cancelled)
            conn.thread->socket = fd;
        pthread_mutex_unlock(&conn.thread->lock);
        if (cancelled) {
            close(fd);
            return -1;
        }
    }
    // Must be set before the wait below, which polls conn.fd.
    conn.fd = fd;
    bool connected = connect(fd, address, length) == 0;
    // EINPROGRESS is the usual answer of a non-blocking connect. The socket turns writable on
    // success and on failure alike, so SO_ERROR has to tell which it was.
    if (!connected && errno == EINPROGRESS && WaitSocket(conn, POLLOUT)) {
        int error = 0;
        socklen_t size = sizeof(error);
        connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    if (connected)
        return fd;
    // The socket is withdrawn from the handle before it is closed, so that a kill cannot shut down
    // a descriptor number that has since been reused.
    if (conn.thread) {
        pthread_mutex_lock(&conn.thread->lock);
        conn.thread->socket = -1;
        pthread_mutex_unlock(&conn.thread->lock);
    }
    close(fd);
    conn.fd = -1;
    return -1;
}

// The dialogue on an open connection; true when the mail counts as
// delivered.
bool SmtpDialogue(SmtpConn& conn, const ErrorMailBlock& block) {
    // On a port other than the default, one lead byte goes out before the server's greeting is
    // awaited.
    if (block.port != ERROR_MAIL_DEFAULT_PORT) {
        const char lead = static_cast<char>(MAIL_PROXY_BYTE);
        if (!SendBytes(conn, &lead, 1))
            return false;
    }
    // The server speaks first; no command is sent before its greeting.
    if (SmtpReadReply("2?? ", conn) != SMTP_REPLY_MATCH)
        return false;
    SmtpState state;
    for (;;) {
        // Noted here because SmtpSendMail changes the state, while the reply belongs to the step
        // just sent.
        const uint32_t step = state.step;
        if (!SmtpSendMail(conn, block, state))
            return false;
        // True once quit has gone out; its reply is not awaited.
        if (state.step >= SMTP_STEPS)
            return true;
        // The data command is answered with 354, the go-ahead for the message; the other steps
        // need a code from the 200s.
        const ESmtpReply reply = SmtpReadReply(step == SMTP_STEP_DATA ? "354 " : "2?? ", conn);
        if (reply == SMTP_REPLY_MATCH)
            continue;
        // A server that closes after the message, before its reply, still
        // took it; one that said something else first did not.
        return step == SMTP_STEP_MESSAGE && reply == SMTP_REPLY_NONE && !conn.passedOver;
    }
}

// The SMTP client: 0 when the mail was delivered, 1 otherwise. Frees the
// block.
uint32_t ErrorReportMailThread(ErrorMailBlock* block) {
    SmtpConn conn;
    conn.thread = block->thread;
    // Set before the name lookup, so time spent there comes off the same allowance as the
    // connection and the dialogue.
    conn.deadline = NowMs() + block->timeoutMs;
    bool delivered = false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(block->host, nullptr, &hints, &found) == 0) {
        // Tries the addresses in the order found until one connects, with a stop test before each.
        for (addrinfo* entry = found; entry && !delivered && !Stopped(conn); entry = entry->ai_next) {
            if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in))
                continue;
            sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            // The lookup was made without a service name, so the port is filled in here, in
            // network byte order.
            address.sin_port = htons(static_cast<uint16_t>(block->port));
            if (Connect(conn, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) < 0)
                continue;
            // The first connection decides.
            delivered = SmtpDialogue(conn, *block);
            if (conn.thread) {
                pthread_mutex_lock(&conn.thread->lock);
                conn.thread->socket = -1;
                pthread_mutex_unlock(&conn.thread->lock);
            }
            close(conn.fd);
            conn.fd = -1;
            break;
        }
        freeaddrinfo(found);
    }
    // Reached on success and failure alike: the caller must not touch the block after this
    // function.
    munmap(block, block->blockBytes);
    return delivered ? 0 : 1;
}

void* MailThreadStart(void* arg) {
    auto* block = static_cast<ErrorMailBlock*>(arg);
    pthread_setname_np(pthread_self(), "ErrorMail");
    // Read before the client runs, because the client unmaps the block.
    ErrorMailThread* thread = block->thread;
    const uint32_t exitCode = ErrorReportMailThread(block);
    thread->exitCode.store(exitCode);
    thread->done.store(1);
    // Must come last: if the caller has already let go, this unmaps the handle.
    ReleaseThread(thread);
    return nullptr;
}

}  // namespace

//============================================================================
// Settings
//============================================================================

void ErrorSetReportMail(const char* endpoint, const char* domain, const char* sender, const char* recipients) {
    // A null argument leaves its setting as it was, while an empty text clears it. An empty
    // endpoint makes the endpoint count 0.
    if (endpoint)
        CopyOneLine(s_mailEndpoints[0].address, ERROR_MAIL_ENDPOINT_CHARS, endpoint);
    if (domain)
        CopyOneLine(s_mailDomain, arrsize(s_mailDomain), domain);
    if (sender)
        CopyOneLine(s_mailSender, arrsize(s_mailSender), sender);
    if (recipients)
        CopyOneLine(s_mailRecipients, arrsize(s_mailRecipients), recipients);
}

// Counts for sends started from now on; the block of a running one has its own copy.
void ErrorSetReportMailTimeout(uint32_t ms) {
    s_mailEndpoints[0].timeoutMs = ms;
}

uint32_t ErrorGetMailEndpointCount() {
    return s_mailEndpoints[0].address[0] ? 1 : 0;
}

// Null for an index past the count, so also for index 0 while no address is set. The result points
// at the live setting, not at a copy.
const ErrorMailEndpoint* ErrorGetMailEndpoint(uint32_t index) {
    return index < ErrorGetMailEndpointCount() ? &s_mailEndpoints[index] : nullptr;
}

// Accepts "host" or "host:port": "mail:2525" gives "mail" and 2525, and "mail" gives the default
// port. Fails on an empty host, one that does not fit with its terminator, and a port that is
// zero, above 65535 or followed by other characters. A refused port leaves host already written.
bool ErrorMailParseEndpoint(const char* endpoint, char* host, uint32_t hostChars, uint32_t* port) {
    const char* colon = StrChr(endpoint, ':');
    const uint32_t hostLength = colon ? static_cast<uint32_t>(colon - endpoint) : StrLen(endpoint);
    if (!hostLength || hostLength + 1 > hostChars)
        return false;
    MemCopy(host, endpoint, hostLength);
    host[hostLength] = 0;
    if (!colon) {
        *port = ERROR_MAIL_DEFAULT_PORT;
        return true;
    }
    const char* end = nullptr;
    const uint64_t value = StrToUnsigned64(colon + 1, &end, 0);
    if (end == colon + 1 || *end || !value || value > 65535)
        return false;
    *port = static_cast<uint32_t>(value);
    return true;
}

//============================================================================
// Sending
//============================================================================

ErrorMailThread* ErrorReportMail(const ErrorMailEndpoint* endpoint, IErrorReportInfo* record, CErrorReport* report,
                                 const char* notes, bool synchronous, bool includeReply) {
    // Null is returned for a missing endpoint or report, for a send that could not start and for
    // every synchronous send, where it does not mean failure. The record may be null.
    if (!endpoint || !report)
        return nullptr;
    const uint32_t reportLength = report->GetLength();
    // The struct, the text and its terminator: a report of 1000 bytes adds 1001.
    const uint64_t bytes = sizeof(ErrorMailBlock) + reportLength + 1;
    auto* block = static_cast<ErrorMailBlock*>(OsAllocate(bytes));
    if (!block)
        return nullptr;
    block->blockBytes = bytes;
    // The first byte behind the struct.
    char* text = reinterpret_cast<char*>(block + 1);
    MemCopy(text, report->GetText(), reportLength);
    text[reportLength] = 0;
    block->report = text;
    block->reportLength = reportLength;
    block->timeoutMs = endpoint->timeoutMs;
    // The host is parsed straight into the block, so a bad endpoint shows only now and the block
    // has to be given back.
    if (!ErrorMailParseEndpoint(endpoint->address, block->host, arrsize(block->host), &block->port)) {
        munmap(block, bytes);
        return nullptr;
    }
    StrCopy(block->domain, s_mailDomain, arrsize(block->domain));
    StrCopy(block->from, s_mailSender, arrsize(block->from));
    StrCopy(block->recipients, s_mailRecipients, arrsize(block->recipients));
    const char* reply = ErrorGetReportReplyAddress();
    // The body names the user's reply address only if that is wanted and set; otherwise it names
    // the configured sender.
    CopyOneLine(block->sender, arrsize(block->sender), includeReply && reply && reply[0] ? reply : s_mailSender);

    // "Error:type app:build (file:line)", and " (notes)" with notes.
    const bool hasNotes = notes && notes[0];
    char type[64];
    char app[ERROR_MAIL_ADDRESS_CHARS];
    char file[256];
    CopyOneLine(type, arrsize(type), ErrorTypeName(record ? record->GetType() : ERROR_TYPE_FATAL));
    CopyOneLine(app, arrsize(app), report->GetAppName());
    const char* path = record && record->GetFile() ? record->GetFile() : "";
    // Takes whichever separator comes last, so both path styles work: "src\core/Main.cpp" gives
    // "Main.cpp", and a path without a separator stays whole.
    const char* slash = StrChrR(path, '/');
    const char* backslash = StrChrR(path, '\\');
    const char* base = slash > backslash ? slash : backslash;
    CopyOneLine(file, arrsize(file), base ? base + 1 : path);
    // Without a record the type is that of a fatal error and the place reads "(:0)".
    StrPrintf(block->subject, arrsize(block->subject), "Error:%s %s:%d (%s:%u)%s", type, app,
              static_cast<int>(report->GetBuild()), file, record ? record->GetLine() : 0u, hasNotes ? " (notes)" : "");
    if (hasNotes) {
        char cut[ERROR_MAIL_NOTES_BYTES];
        // The label with its line end takes 13 bytes, the closing line end 2 and the terminator 1.
        // The 16 held back cover them, so long notes lose their own end and not the closing line
        // end.
        StrCopyUtf8Cut(cut, notes, arrsize(cut) - 16);
        StrPrintf(block->notes, arrsize(block->notes), "User notes:\r\n%s\r\n", cut);
    } else {
        block->notes[0] = 0;
    }

    if (synchronous) {
        // With no handle the client takes no lock and cannot be cancelled; it runs until it is
        // done or the deadline stops it, and its result is dropped.
        block->thread = nullptr;
        ErrorReportMailThread(block);
        return nullptr;
    }
    auto* thread = static_cast<ErrorMailThread*>(OsAllocate(sizeof(ErrorMailThread)));
    if (!thread) {
        munmap(block, bytes);
        return nullptr;
    }
    ::new (&thread->refs) std::atomic<uint32_t>(2);
    ::new (&thread->done) std::atomic<uint32_t>(0);
    ::new (&thread->exitCode) std::atomic<uint32_t>(1);
    ::new (&thread->cancel) std::atomic<uint32_t>(0);
    pthread_mutex_init(&thread->lock, nullptr);
    thread->socket = -1;
    // The handle has to be complete and linked before pthread_create, since the new thread may use
    // it at once.
    block->thread = thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins the thread, so the system reclaims it when it ends; the done flag tells the
    // caller instead.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t handle;
    const int started = pthread_create(&handle, &attr, MailThreadStart, block);
    pthread_attr_destroy(&attr);
    // No thread took over its reference or the block, so everything is freed here directly;
    // ReleaseThread would drop only one of the two references.
    if (started != 0) {
        munmap(block, bytes);
        pthread_mutex_destroy(&thread->lock);
        munmap(thread, sizeof(ErrorMailThread));
        return nullptr;
    }
    return thread;
}

// Does not wait, and counts a null handle as not done. When it returns 1, the exit code is 0 for a
// delivered mail and 1 otherwise. The caller's reference stays, so the handle still has to go to
// ErrorMailThreadKill.
int ErrorMailThreadDone(ErrorMailThread* thread, uint32_t* exitCode) {
    if (!thread || !thread->done.load())
        return 0;
    if (exitCode)
        *exitCode = thread->exitCode.load();
    return 1;
}

// Gives up the caller's handle, whether the send is running or finished, and does not wait for the
// thread. The caller must not use the handle afterwards.
void ErrorMailThreadKill(ErrorMailThread* thread) {
    if (!thread)
        return;
    thread->cancel.store(1);
    pthread_mutex_lock(&thread->lock);
    // Shutting the socket down wakes a thread that is polling it. Closing it is left to the mail
    // thread, which still uses the descriptor.
    if (thread->socket >= 0)
        shutdown(thread->socket, SHUT_RDWR);
    pthread_mutex_unlock(&thread->lock);
    ReleaseThread(thread);
}
