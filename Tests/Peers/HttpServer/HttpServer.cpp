#include "Tests/Peers/HttpServer/HttpServer.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/Peers/PeerListen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

namespace Peers {

namespace {

constexpr int SLICE_MS = 20;

// The Content-Length of a request head; 0 without one.
size_t ContentLength(const std::string& head) {
    const std::string name = "\r\ncontent-length:";
    std::string lower = head;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t at = lower.find(name);
    if (at == std::string::npos)
        return 0;
    return static_cast<size_t>(std::strtoul(head.c_str() + at + name.size(), nullptr, 10));
}

}  // namespace

CHttpServer::CHttpServer(Handler handler, uint32_t holdUntil) : m_handler(std::move(handler)), m_holdUntil(holdUntil) {
    m_listen = ListenLoopback(0, 16, true, &m_port);
    if (m_listen < 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

CHttpServer::~CHttpServer() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        close(m_listen);
}

bool CHttpServer::WaitRequests(size_t count, uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_signal.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_requests.size() >= count; });
}

std::vector<HttpServerRequest> CHttpServer::GetRequests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

uint32_t CHttpServer::GetAcceptedCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_accepted;
}

uint32_t CHttpServer::GetOpenCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_open;
}

void CHttpServer::Flush(Conn& conn) {
    while (!conn.unsent.empty()) {
        const ssize_t n = send(conn.fd, conn.unsent.data(), conn.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0)
            return;
        conn.unsent.erase(0, static_cast<size_t>(n));
    }
}

void CHttpServer::Run() {
    // The server's thread may outlive a client's memory start and end in the
    // same process (a road's pages): its blocks come from the C heap.
    MemSetGlobalNewToSystem(true);
    std::vector<Conn> conns;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_stop)
                break;
        }
        std::vector<pollfd> fds;
        fds.push_back(pollfd{m_listen, POLLIN, 0});
        for (const Conn& conn : conns)
            fds.push_back(pollfd{conn.fd, static_cast<short>(POLLIN | (conn.unsent.empty() ? 0 : POLLOUT)), 0});
        if (poll(fds.data(), fds.size(), SLICE_MS) < 0)
            break;
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard<std::mutex> lock(m_lock);
                conns.push_back(Conn{fd, m_accepted++, {}, {}, false});
                ++m_open;
            }
        }
        for (size_t i = 0; i < conns.size(); ++i) {
            Conn& conn = conns[i];
            const short revents = i + 1 < fds.size() && fds[i + 1].fd == conn.fd ? fds[i + 1].revents : 0;
            bool closed = false;
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t n = recv(conn.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
                if (n <= 0) {
                    closed = true;
                } else {
                    conn.pending.append(buffer, static_cast<size_t>(n));
                    size_t end;
                    while ((end = conn.pending.find("\r\n\r\n")) != std::string::npos) {
                        const std::string head = conn.pending.substr(0, end + 4);
                        const size_t length = ContentLength(head);
                        if (conn.pending.size() - head.size() < length)
                            break;
                        const std::string body = conn.pending.substr(head.size(), length);
                        conn.pending.erase(0, head.size() + length);
                        Answer(conn, head, body);
                    }
                }
            }
            // Held replies go out once enough requests have arrived.
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_requests.size() >= m_holdUntil) {
                    for (auto& held : m_held) {
                        if (held.first == conn.index) {
                            conn.unsent += held.second.bytes;
                            conn.closeAfter = conn.closeAfter || held.second.closeAfter;
                            held.first = SIZE_MAX;
                        }
                    }
                }
            }
            Flush(conn);
            if (conn.closeAfter && conn.unsent.empty())
                closed = true;
            if (closed) {
                close(conn.fd);
                conn.fd = -1;
                std::lock_guard<std::mutex> lock(m_lock);
                --m_open;
            }
        }
        std::erase_if(conns, [](const Conn& conn) { return conn.fd < 0; });
    }
    for (Conn& conn : conns)
        close(conn.fd);
}

void CHttpServer::Answer(Conn& conn, const std::string& head, const std::string& body) {
    const HttpServerRequest request{head, body, conn.index};
    HttpServerReply reply = m_handler(request);
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back(request);
    m_signal.notify_all();
    if (m_requests.size() < m_holdUntil || !m_held.empty()) {
        m_held.emplace_back(conn.index, std::move(reply));
        return;
    }
    conn.unsent += reply.bytes;
    conn.closeAfter = conn.closeAfter || reply.closeAfter;
}

}  // namespace Peers
