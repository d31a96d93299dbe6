/*
 * Plays the server side of one SMTP connection on a thread of its own and records what arrives.
 * The constructor binds the socket and starts Run, which accepts a client, answers it line by line
 * and marks the end in m_done; the destructor waits for that thread. ReadLine keeps bytes beyond
 * the current line in pending for its next call. The test's thread reads the records under m_lock,
 * and they are complete only once WaitDone has returned true.
 */
#include "Tests/Peers/SmtpSink/SmtpSink.h"

#include "Tests/Peers/PeerListen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <strings.h>

namespace Peers {

namespace {

// The longest single poll in ReadLine, so its deadline may be overrun by about this much.
constexpr int SLICE_MS = 50;

bool StartsWithI(const std::string& line, const char* prefix) {
    const size_t n = strlen(prefix);
    return line.size() >= n && strncasecmp(line.c_str(), prefix, n) == 0;
}

}  // namespace

CSmtpSink::CSmtpSink(const SmtpSinkScript& script) : m_script(script) {
    m_listen = ListenLoopback(m_script.port, 1, true, &m_port);
    // Without a socket no thread runs and m_done stays false, so both waits would last their full
    // time.
    if (m_listen < 0)
        return;
    // Started last, since Run uses m_listen; m_thread is also the last member declared, so the
    // lock and the records exist before it.
    m_thread = std::thread([this] { Run(); });
}

CSmtpSink::~CSmtpSink() {
    if (m_thread.joinable()) {
        WaitDone(m_script.timeoutMs);
        // The join is the real wait: the time-out applies to each line read, so a slow client can
        // keep Run going beyond the WaitDone above. The listening socket is closed only afterwards
        // because Run polls it and accepts on it.
        m_thread.join();
    }
    if (m_listen >= 0)
        close(m_listen);
}

bool CSmtpSink::WaitConnected(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    // m_done also ends the wait, so a sink that gave up without a client returns false early.
    // m_connected is not reset, so the answer stays true after the client has left.
    return m_doneSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_connected || m_done; }) &&
           m_connected;
}

bool CSmtpSink::WaitDone(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_doneSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_done; });
}

int CSmtpSink::GetLeadByte() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_leadByte;
}

std::vector<std::string> CSmtpSink::GetCommands() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_commands;
}

std::vector<std::string> CSmtpSink::GetMessageLines() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_message;
}

size_t CSmtpSink::GetLongestBodyLine() const {
    std::lock_guard<std::mutex> lock(m_lock);
    size_t longest = 0;
    bool body = false;
    for (const std::string& line : m_message) {
        // The flag is tested before it is set below, so the blank line that ends the head is not
        // measured. A line "..abc" counts as 4, its stuffed dot left out.
        if (body)
            longest = std::max(longest, line.size() - (line.compare(0, 2, "..") == 0 ? 1 : 0));
        body = body || line.empty();
    }
    return longest;
}

std::string CSmtpSink::GetMessage() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::string text;
    for (size_t i = 0; i < m_message.size(); ++i) {
        if (i)
            text += "\r\n";
        // "..x" becomes ".x". No CRLF follows the last line.
        text += m_message[i].compare(0, 1, ".") == 0 ? m_message[i].substr(1) : m_message[i];
    }
    return text;
}

bool CSmtpSink::MessageEnded() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_messageEnded;
}

void CSmtpSink::Send(int fd, const std::string& text) {
    const std::string line = text + "\r\n";
    size_t sent = 0;
    while (sent < line.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program. send may take only part of the line, hence the loop.
        const ssize_t n = send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

// One line without its line end; false when the client closed or went quiet
// for the script's time-out.
bool CSmtpSink::ReadLine(int fd, std::string& line, std::string& pending, bool first) {
    // The time-out starts anew for each line, not for the whole connection.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_script.timeoutMs);
    for (;;) {
        // Taken off before the search for a line end, so "\x08EHLO a\r\n" leaves 8 in m_leadByte
        // and "EHLO a" as the command.
        if (first && !pending.empty() && pending[0] == 8) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_leadByte = 8;
            pending.erase(0, 1);
        }
        const size_t end = pending.find('\n');
        if (end != std::string::npos && !(first && pending.empty())) {
            // A bare LF ends a line too. What follows it stays in pending, so commands sent in one
            // packet are handled one by one.
            line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, SLICE_MS) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        // An unfinished last line is dropped when the client closes.
        if (n <= 0)
            return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

void CSmtpSink::Run() {
    int fd = -1;
    pollfd p{m_listen, POLLIN, 0};
    // With no client in time, fd stays -1 and Run goes straight to marking the end.
    if (poll(&p, 1, static_cast<int>(m_script.timeoutMs)) > 0)
        fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_connected = true;
            m_doneSignal.notify_all();
        }
        std::string pending;
        std::string line;
        if (m_script.silent) {
            // Until the client gives up.
            ReadLine(fd, line, pending, true);
        } else {
            for (const std::string& greeting : m_script.greeting)
                Send(fd, greeting);
            bool first = true;
            while (ReadLine(fd, line, pending, first)) {
                first = false;
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    // Recorded before the reply goes out, so a client that has its reply can
                    // already find the command in GetCommands. Unknown commands are kept as well.
                    m_commands.push_back(line);
                }
                if (StartsWithI(line, "helo ") || StartsWithI(line, "ehlo ")) {
                    Send(fd, "250 sink.test");
                } else if (StartsWithI(line, "mail from:")) {
                    Send(fd, "250 2.1.0 Ok");
                } else if (StartsWithI(line, "rcpt to:")) {
                    // The order of commands is not checked: DATA is accepted even without a
                    // recipient.
                    Send(fd, m_script.rcptReply);
                } else if (StartsWithI(line, "data") && line.size() == 4) {
                    Send(fd, "354 End data with <CR><LF>.<CR><LF>");
                    bool ended = false;
                    // The lines are stored still dot-stuffed; a later message on the same
                    // connection is appended to the earlier one.
                    while (ReadLine(fd, line, pending, false)) {
                        if (line == ".") {
                            ended = true;
                            break;
                        }
                        std::lock_guard<std::mutex> lock(m_lock);
                        m_message.push_back(line);
                    }
                    {
                        std::lock_guard<std::mutex> lock(m_lock);
                        // Set before the final reply, so a client that has seen the reply finds
                        // MessageEnded true.
                        m_messageEnded = ended;
                    }
                    if (!ended || m_script.closeAfterMessage)
                        break;
                    Send(fd, m_script.messageReply);
                } else if (StartsWithI(line, "quit") && line.size() == 4) {
                    Send(fd, "221 2.0.0 Bye");
                    break;
                } else {
                    Send(fd, "502 5.5.2 Error: command not recognized");
                }
            }
        }
        close(fd);
    }
    // Reached with or without a client, so that waiting tests wake. The connection is already
    // closed by then.
    std::lock_guard<std::mutex> lock(m_lock);
    m_done = true;
    m_doneSignal.notify_all();
}

}  // namespace Peers
