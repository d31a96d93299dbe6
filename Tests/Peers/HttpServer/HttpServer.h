#pragma once
// A small HTTP server for tests: it listens on 127.0.0.1, serves any number
// of keep-alive connections from one thread and answers each request (its
// head, and the body its Content-Length gives) with the bytes a handler
// gives. Every wait is
// bounded; the server stops when it is destroyed.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Peers {

struct HttpServerReply {
    std::string bytes;        // sent as they stand
    bool closeAfter = false;  // close the connection once they are sent
};

struct HttpServerRequest {
    std::string head;     // the request head with its blank line
    std::string body;     // Content-Length bytes after the head
    uint32_t connection;  // index of the accepted connection, from 0
};

class CHttpServer {
public:
    // handler gets each request in arrival order. With holdUntil above 0 no
    // reply goes out before that many requests have arrived.
    using Handler = std::function<HttpServerReply(const HttpServerRequest& request)>;
    explicit CHttpServer(Handler handler, uint32_t holdUntil = 0);
    ~CHttpServer();
    CHttpServer(const CHttpServer&) = delete;
    CHttpServer& operator=(const CHttpServer&) = delete;

    bool IsListening() const { return m_listen >= 0; }
    uint16_t GetPort() const { return m_port; }
    // Waits until count requests have arrived; false on time-out.
    bool WaitRequests(size_t count, uint32_t ms);
    std::vector<HttpServerRequest> GetRequests() const;
    uint32_t GetAcceptedCount() const;
    // Connections that are open now.
    uint32_t GetOpenCount() const;

private:
    struct Conn {
        int fd;
        uint32_t index;
        std::string pending;
        std::string unsent;
        bool closeAfter = false;
    };

    void Run();
    void Answer(Conn& conn, const std::string& head, const std::string& body);
    void Flush(Conn& conn);

    Handler m_handler;
    uint32_t m_holdUntil;
    int m_listen = -1;
    uint16_t m_port = 0;
    mutable std::mutex m_lock;
    std::condition_variable m_signal;
    bool m_stop = false;
    std::vector<HttpServerRequest> m_requests;
    std::vector<std::pair<size_t, HttpServerReply>> m_held;  // connection slot, reply
    uint32_t m_accepted = 0;
    uint32_t m_open = 0;
    std::thread m_thread;
};

}  // namespace Peers
