#pragma once
// A small SMTP server for tests: it listens on 127.0.0.1, takes one
// connection, answers it by a script and records what the client sent. Every
// wait is bounded; the server stops by itself.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Peers {

struct SmtpSinkScript {
    // Sent as they stand, each followed by CRLF.
    std::vector<std::string> greeting = {"220 sink.test ESMTP ready"};
    // The reply to the message (after the final "."); unused when the sink
    // closes the connection there.
    std::string messageReply = "250 2.0.0 Ok: queued";
    // The reply to each RCPT TO.
    std::string rcptReply = "250 2.1.5 Ok";
    bool closeAfterMessage = false;
    // Accept the connection and then say nothing.
    bool silent = false;
    // The port to listen on; 0 picks a free one.
    uint16_t port = 0;
    // How long the sink waits for the client at any point.
    uint32_t timeoutMs = 10000;
};

class CSmtpSink {
public:
    explicit CSmtpSink(const SmtpSinkScript& script = SmtpSinkScript());
    ~CSmtpSink();
    CSmtpSink(const CSmtpSink&) = delete;
    CSmtpSink& operator=(const CSmtpSink&) = delete;

    // False when the socket could not be bound (the port is taken).
    bool IsListening() const { return m_listen >= 0; }
    uint16_t GetPort() const { return m_port; }
    // Waits until a client has connected; false on time-out.
    bool WaitConnected(uint32_t ms);
    // Waits until the connection has ended; false on time-out.
    bool WaitDone(uint32_t ms);

    // The byte that came before the dialogue (-1 when none did).
    int GetLeadByte() const;
    // The command lines, without their CRLF, in order.
    std::vector<std::string> GetCommands() const;
    // The message lines as sent (dot-stuffed, without CRLF), up to the
    // terminating ".".
    std::vector<std::string> GetMessageLines() const;
    // The longest message line after the head (dot-stuffing not counted).
    size_t GetLongestBodyLine() const;
    // The message with one leading dot taken from each line, lines joined by
    // CRLF, as a server stores it.
    std::string GetMessage() const;
    // Whether the message ended with a "." line.
    bool MessageEnded() const;

private:
    void Run();
    bool ReadLine(int fd, std::string& line, std::string& pending, bool first);
    void Send(int fd, const std::string& text);

    SmtpSinkScript m_script;
    int m_listen = -1;
    uint16_t m_port = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_doneSignal;
    bool m_connected = false;
    bool m_done = false;
    int m_leadByte = -1;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_message;
    bool m_messageEnded = false;
    std::thread m_thread;
};

}  // namespace Peers
