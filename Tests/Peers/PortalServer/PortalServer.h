#pragma once
// A fake portal for tests: it listens on 127.0.0.1 with an Sts manager of
// connection type 400, answers the login requests with the server side of
// SRP (and enciphers the connection after it as the client does), lists
// game accounts, issues game and login tokens, keeps every request it got,
// answers the other requests by a table of canned replies, and sends events
// to the connected client. Its handlers run on the Sts threads.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct NetAddress;

namespace Peers {

struct PortalRequest {
    std::string service;
    std::string name;
    std::string body;
    std::string to;    // header "t"
    std::string from;  // header "f"
    std::string seq;   // header "m"
};

struct PortalAccount {
    std::string password;
    uint8_t userId[16];
    std::vector<std::string> aliases;
    // "AuthType" of the finish reply; 0 for none.
    uint32_t authType = 0;
};

class CPortalServer {
public:
    // The process's Sts library in a server mode, for the tests of a
    // program (once per process, before the first server).
    static void StartStsForTests();
    static void StopStsForTests();

    CPortalServer();
    ~CPortalServer();
    CPortalServer(const CPortalServer&) = delete;
    CPortalServer& operator=(const CPortalServer&) = delete;

    uint16_t GetPort() const { return m_port; }
    void AddAccount(const std::string& loginName, const PortalAccount& account);
    // The reply body of a request name (XML text); an empty text is a
    // success without body; no entry is an error reply 50.
    void SetReply(const std::string& name, const std::string& body);
    void SetErrorReply(const std::string& name, uint32_t code);
    // The request name gets no answer at all.
    void SetSilent(const std::string& name);
    // The request name is answered as it was before its canned reply.
    void ClearReply(const std::string& name);

    std::vector<PortalRequest> Requests();
    size_t CountRequests(const std::string& name);
    bool HasToken() const;
    // Each game token a fresh random one (not the tests' fixed one).
    void UseFreshGameTokens();
    // Whether token is the last game token the portal issued to the user.
    bool IsGameToken(const uint8_t userId[16], const uint8_t token[16]);
    // Sends an event to the connected client; false without a connection.
    bool SendEvent(const std::string& service, const std::string& name, const std::string& from,
                   const std::string& via, const std::string& body);
    // Ends the connection with the client.
    void DropClient();
    uint32_t Logins();
    // The client connections accepted so far.
    uint32_t Connections();
    // Told, on an Sts thread, each login it refuses, in one plain line that
    // names the login and the reason (never the password).
    void SetRefusalNotice(std::function<void(const std::string& line)> notice);

    struct Impl;

private:
    Impl* m_impl;
    uint16_t m_port = 0;
};

}  // namespace Peers
