#pragma once
// A loopback listener on a plain socket and a free port, so that connects
// complete from its backlog without any accept.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace TestSupport {

class CLoopbackListener {
public:
    CLoopbackListener() {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(listen(m_fd, 64), 0);
        socklen_t length = sizeof(addr);
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
    }
    ~CLoopbackListener() { Close(); }
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;
    void Close() {
        if (m_fd >= 0) {
            shutdown(m_fd, SHUT_RDWR);  // wakes a thread waiting in accept
            close(m_fd);
            m_fd = -1;
        }
    }
    uint16_t Port() const { return m_port; }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

}  // namespace TestSupport
