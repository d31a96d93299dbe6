#pragma once
// The server side of the SRP-6a login, computed with OpenSSL's big numbers
// (independent of the client's own integers): the group's N comes from
// OpenSSL's table of standard groups, the verifier from the user's password.

#include <cstdint>
#include <string>
#include <vector>

namespace TestPeers {

class CSrpServer {
public:
    CSrpServer(const std::string& user, const std::string& password, const std::vector<uint8_t>& salt);
    // The server of a user whose verifier (little-endian over its
    // significant words) and salt the client registered.
    static CSrpServer* FromVerifier(const std::string& user, const std::vector<uint8_t>& verifier,
                                    const std::vector<uint8_t>& salt);
    ~CSrpServer();
    CSrpServer(const CSrpServer&) = delete;
    CSrpServer& operator=(const CSrpServer&) = delete;

    // [u32 salt length][salt][u32 B length][B], B from a fresh private value.
    std::vector<uint8_t> SaltAndB();
    // Checks the client's [A][M1][1] reply; on success the proof M2 for the
    // client and the session key are made.
    bool VerifyClientReply(const std::vector<uint8_t>& reply, std::vector<uint8_t>* proof);
    const std::vector<uint8_t>& SessionKey() const { return m_key; }
    // The verifier, little-endian over its significant words.
    std::vector<uint8_t> Verifier() const;
    // N, most significant byte first.
    static std::vector<uint8_t> PrimeBigEndian();

private:
    struct Numbers;
    Numbers* m_numbers;
    std::string m_user;
    std::vector<uint8_t> m_salt;
    std::vector<uint8_t> m_key;
};

}  // namespace TestPeers
