#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace TestSupport {

// A loopback port where a connection is refused. The port stays bound, not
// listening, for the rest of the process, so no other test process can take
// it (a port only bound and closed again can become another listener or
// another connection's source port while the test still counts on it).
inline uint16_t RefusedPort() {
    static std::mutex s_mutex;
    static std::vector<int> s_held;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::lock_guard<std::mutex> lock(s_mutex);
    s_held.push_back(fd);
    return ntohs(address.sin_port);
}

}  // namespace TestSupport
