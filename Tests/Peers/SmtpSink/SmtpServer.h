#pragma once
// A real SMTP server for tests: Python's aiosmtpd, run as a child process on
// a free loopback port. Each message it accepts is stored in its folder with
// its recipients and its body as Python's email package decodes it (quoted-
// printable and all), so a test sees what a reader would.

#include "Tests/Peers/ChildServer/ChildServer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Peers {

struct SmtpServerMessage {
    std::vector<std::string> recipients;
    std::string content;  // as the server took it: dots unstuffed, CR LF
    std::string body;     // the decoded body of a single-part message
};

class CSmtpServer {
public:
    // False when the server did not start; Log() says why.
    bool Start();
    uint16_t GetPort() const { return m_child.GetPort(); }
    std::string Log() const { return m_child.Log(); }
    // Waits until count messages are stored; false on time-out.
    bool WaitMessages(size_t count, uint32_t ms) const;
    SmtpServerMessage GetMessage(size_t index) const;

private:
    CChildServer m_child;
};

}  // namespace Peers
