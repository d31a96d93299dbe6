// The SMTP replies that both mail clients read: the mail service's
// (MailSend) and the crash report's (ErrorReportMail). A loopback server
// answers the client's commands with the input's replies, taken in turn
// (separated by zero bytes: the greeting first, then one per command, one
// after the message's final "."), and closes when they run out. The mail
// ends, and is reported sent only when the server accepted the message.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/CrashDialog/CrashMail.h"
#include "Services/Mail/Mail.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one connection by the replies; records whether the message's end
// was answered with a 2xx reply.
class CReplyServer {
public:
    // The server listens as soon as the constructor returns: the thread starts last, so a client
    // can connect at once and Run sees the socket and port already set.
    explicit CReplyServer(std::vector<std::string> replies) : m_replies(std::move(replies)) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the system picks a free one at bind, and getsockname reads it
        // back for Endpoint.
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        FUZZ_CHECK(bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0);
        socklen_t length = sizeof(addr);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        FUZZ_CHECK(listen(m_listen, 1) == 0);
        m_thread = std::thread([this] { Run(); });
    }
    ~CReplyServer() {
        // The flag ends Wait within about 20 ms. The join must come before the close, since Run
        // may still be polling the listening socket.
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    std::string Endpoint() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool Accepted() const { return m_accepted; }

private:
    // Polls in slices of 20 ms so that m_stop is noticed soon; 1500 ms makes 75 slices. A hang-up
    // also counts as ready, and the recv that follows then returns zero or less.
    bool Wait(int fd, int ms) {
        pollfd p = {fd, POLLIN, 0};
        for (int waited = 0; waited < ms && !m_stop; waited += 20) {
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }
    // Sends the next reply byte for byte and moves the cursor on, even when the send fails. False
    // means that the replies ran out or the send fell short, and the connection is then closed. An
    // empty reply succeeds without sending anything, so the client goes on waiting.
    bool Reply(int fd, size_t* next) {
        if (*next >= m_replies.size())
            return false;
        const std::string& r = m_replies[(*next)++];
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the process.
        return send(fd, r.data(), r.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(r.size());
    }
    void Run() {
        if (!Wait(m_listen, 5000))
            return;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        size_t next = 0;
        bool data = false;
        std::string pending;
        // The greeting goes out before anything is read, as SMTP has the server speak first.
        bool open = Reply(fd, &next);
        // A client that stays silent is left: it waits on its own time-out.
        while (open && Wait(fd, 1500)) {
            char buffer[4096];
            const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            // TCP keeps no command boundaries: one read may hold half a line or several, so the
            // bytes gather here and the inner loop takes out whatever is complete.
            pending.append(buffer, static_cast<size_t>(got));
            for (;;) {
                if (data) {
                    const size_t end = pending.find("\r\n.\r\n");
                    if (end == std::string::npos)
                        break;
                    pending.erase(0, end + 5);
                    data = false;
                    // Looked up before Reply, which moves next on. Only the first character
                    // decides: "250 queued" accepts the message, "554 rejected" does not.
                    const bool ok = next < m_replies.size() && !m_replies[next].empty() && m_replies[next][0] == '2';
                    open = Reply(fd, &next);
                    // Once set it stays set, and a 2xx reply that could not be sent does not
                    // count.
                    m_accepted = m_accepted || (ok && open);
                    continue;
                }
                const size_t end = pending.find("\r\n");
                if (end == std::string::npos)
                    break;
                // Apart from "data" the command is not looked at: whatever line comes in uses up
                // one reply.
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 2);
                // The message follows a "data" the server took with 354.
                const bool starts = strncasecmp(line.c_str(), "data", 4) == 0 && next < m_replies.size() &&
                                    m_replies[next].compare(0, 3, "354") == 0;
                open = Reply(fd, &next);
                if (!open)
                    break;
                if (starts) {
                    // The line end put in front lets an empty message match too: a lone ".\r\n"
                    // becomes "\r\n.\r\n", the marker searched for above.
                    data = true;
                    // The body may have come in the same read, after an
                    // empty line that ends... the body itself.
                    pending = "\r\n" + pending;
                }
            }
        }
        close(fd);
    }

    std::vector<std::string> m_replies;
    int m_listen = -1;
    uint16_t m_port = 0;
    // Both flags cross threads: the destructor sets m_stop for Run, and Run sets m_accepted for
    // the thread that checks the outcome.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_accepted{false};
    std::thread m_thread;
};

// Splits the input at its zero bytes. There is one more reply than there are zeros, so empty input
// still gives one empty greeting, and two zeros in a row give an empty reply between them.
std::vector<std::string> Replies(const uint8_t* data, size_t size) {
    std::vector<std::string> replies(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i])
            replies.back().push_back(static_cast<char>(data[i]));
        else
            replies.emplace_back();
    }
    return replies;
}

// What the mail service's callback reported; 99 stands until it has been called.
struct Outcome {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> result{99};
};

void OnDone(uint32_t result, void* userData) {
    Outcome* outcome = static_cast<Outcome*>(userData);
    // The result is stored before the count goes up, because ServiceMail reads the result as soon
    // as it sees a call.
    outcome->result = result;
    ++outcome->calls;
}

// Mails through the mail service and waits up to 20 s for its callback, which must come exactly
// once. The body has a line with a lone dot: sent unescaped, it would end the message early and
// the server would answer the remaining lines as commands.
void ServiceMail(const std::vector<std::string>& replies) {
    Outcome outcome;
    {
        CReplyServer server(replies);
        MailSend(server.Endpoint().c_str(), "client@game.test", "a@x.test, b@x.test", "r@x.test", "Report", "",
                 "line one\r\n.\r\nline three\nend", "", MAIL_CHARSET_UTF8, OnDone, &outcome);
        for (int i = 0; i < 2000 && !outcome.calls; ++i)
            ThreadSleep(10);
        FUZZ_CHECK(outcome.calls == 1);
        // The check goes one way only: a message may be accepted and still not be reported as
        // sent, for instance when the connection fails afterwards.
        if (outcome.result == MAIL_RESULT_SENT)
            FUZZ_CHECK(server.Accepted());
    }
    // The server is gone by now. This allows up to 5 s for the pending count to reach zero, so
    // that mails of successive inputs overlap less; running out of time is no failure.
    for (int i = 0; i < 500 && MailPendingCount(); ++i)
        ThreadSleep(10);
}

// Sends a made-up assertion report through the crash report's client. No thread at all counts as
// done, with nothing sent.
void CrashMail(const std::vector<std::string>& replies) {
    CReplyServer server(replies);
    ErrorSetReportMail(server.Endpoint().c_str(), "client.test", "crash@client.test", "a@x.test; b@x.test");
    Platform::CErrorReportInfo info;
    info.m_type = ERROR_TYPE_ASSERTION;
    info.m_text = "count < limit";
    info.m_file = "/src/Game/Ui/Widget.cpp";
    info.m_line = 42;
    Error::Linux::CErrorReport* report = ErrorReportCreate(&info, nullptr, nullptr);
    ErrorMailThread* thread = ErrorReportMail(ErrorGetMailEndpoint(0), &info, report, "notes", false, true);
    // Starts as nonzero, because zero is read below as "sent".
    uint32_t exitCode = 2;
    for (int i = 0; thread && i < 2000 && !ErrorMailThreadDone(thread, &exitCode); ++i)
        ThreadSleep(10);
    const bool done = !thread || ErrorMailThreadDone(thread, &exitCode);
    // The thread was given the report, so it is ended before the report is freed. The checks come
    // after both.
    ErrorMailThreadKill(thread);
    ErrorReportFree(report);
    FUZZ_CHECK(done);
    if (thread && exitCode == 0)
        FUZZ_CHECK(server.Accepted());
}

}  // namespace

void FuzzInit() {
    ErrorSetReportReplyAddress(u"player@home.test");
    ErrorSetReportMailTimeout(5000);
}

// Each client gets a server of its own, so both start at the first reply.
void FuzzOne(const uint8_t* data, size_t size) {
    const std::vector<std::string> replies = Replies(data, size);
    ServiceMail(replies);
    CrashMail(replies);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Puts a zero between replies but none after the last, so that Replies gives back the same
    // list.
    auto join = [](std::initializer_list<const char*> replies) {
        FuzzBytes out;
        bool first = true;
        for (const char* r : replies) {
            if (!first)
                out.push_back(0);
            first = false;
            FuzzAppend(&out, r, strlen(r));
        }
        return out;
    };
    // The mails have two recipients, hence three "250 ok": one for the sender and one for each
    // recipient. The 354 then answers "data" and "250 queued" the message.
    seeds->push_back({"accepted", join({"220 sink.test ESMTP\r\n", "250 hello\r\n", "250 ok\r\n", "250 ok\r\n",
                                        "250 ok\r\n", "354 go on\r\n", "250 queued\r\n", "221 bye\r\n"})});
    seeds->push_back({"multiline", join({"220-first\r\n220 second\r\n", "250-a\r\n250-b\r\n250 c\r\n", "250 ok\r\n",
                                         "250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued\r\n"})});
    seeds->push_back({"refused-rcpt", join({"220 x\r\n", "250 x\r\n", "250 x\r\n", "550 no such user\r\n",
                                            "550 no\r\n", "354 x\r\n", "250 x\r\n"})});
    // The seventh reply answers the message itself, so m_accepted stays false and neither client
    // may report success.
    seeds->push_back({"refused-message", join({"220 x\r\n", "250 x\r\n", "250 x\r\n", "250 x\r\n", "250 x\r\n",
                                               "354 x\r\n", "554 rejected\r\n", "221 x\r\n"})});
    // Replies that do not match lines: the greeting is a bare "22", and its remainder goes out
    // only after the client has sent a line.
    seeds->push_back({"split-and-bare-lf", join({"22", "0 x\n250 x\r\n", "2", "50 x\r\n250 x"})});
}
