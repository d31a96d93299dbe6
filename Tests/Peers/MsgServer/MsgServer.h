#pragma once
// A fake message server for tests: it listens on 127.0.0.1, takes one
// connection and speaks the server's side of the message connection. It has
// key parameters of its own (a 512-bit prime modulus, generator 2 and a
// public value) and knows the private value behind them. Every wait is
// bounded.

#include <cstdint>
#include <string>
#include <vector>

namespace Peers {

class CMsgServer {
public:
    // The key parameter record the client is given: {u32 type 1, u32 g,
    // 64-byte modulus, 64-byte public value}, little-endian.
    static constexpr uint32_t KEY_PARAMS_BYTES = 136;

    CMsgServer();
    // Listens on that port of that loopback address (host order) instead:
    // a server the client reaches at a fixed port.
    CMsgServer(uint32_t hostAddress, uint16_t port);
    ~CMsgServer();
    CMsgServer(const CMsgServer&) = delete;
    CMsgServer& operator=(const CMsgServer&) = delete;

    bool IsListening() const { return m_listen >= 0; }
    uint16_t GetPort() const { return m_port; }
    uint32_t GetAddress() const { return m_address; }
    const uint8_t* GetKeyParams() const { return m_keyParams; }

    // Accepts the connection (ending one still open) and reads the
    // connection header's bytes.
    bool Accept(uint32_t headerBytes, uint32_t timeoutMs);
    // Whether another client waits to be accepted (does not wait).
    bool ConnectionWaiting() const;
    bool IsConnected() const { return m_conn >= 0; }
    // Whether the connection has bytes to read (or has closed) within the
    // time; nothing is read.
    bool WaitReadable(uint32_t timeoutMs) const;
    // Reads the connect packet [0][n + 2][n bytes] and takes its public
    // value; the shared value follows from it. False on time-out or when
    // the packet is not a connect packet.
    bool ReadConnect(uint32_t timeoutMs);
    const std::vector<uint8_t>& GetClientPublic() const { return m_clientPublic; }

    // The 22-byte encrypt packet (with a fresh random payload) that keys
    // both streams; the streams start when it is made.
    std::vector<uint8_t> MakeEncryptPacket();
    // Enciphers with the stream toward the client.
    std::vector<uint8_t> Encipher(const std::vector<uint8_t>& plain);
    // Writes bytes as they stand, in one write.
    bool Send(const std::vector<uint8_t>& bytes);
    // Reads exactly bytes bytes and deciphers them with the stream from the
    // client; false on time-out or close.
    bool ReadPlain(uint32_t bytes, uint32_t timeoutMs, std::vector<uint8_t>* out);
    // Reads raw bytes; false on time-out or close.
    bool ReadRaw(uint32_t bytes, uint32_t timeoutMs, std::vector<uint8_t>* out);
    // Ends the connection.
    void Close();

    // The 20-byte connection key, for checks.
    const uint8_t* GetConnectionKey() const { return m_connKey; }

private:
    struct Rc4 {
        uint32_t i = 0;
        uint32_t j = 0;
        uint8_t s[256] = {};
        void Init(const uint8_t key[20]);
        void Process(uint8_t* data, size_t bytes);
    };

    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
    uint32_t m_address = 0x7F000001;
    uint8_t m_keyParams[KEY_PARAMS_BYTES] = {};
    std::vector<uint8_t> m_modulus;     // little-endian
    std::vector<uint8_t> m_private;     // little-endian
    std::vector<uint8_t> m_clientPublic;
    uint8_t m_shared[20] = {};          // first 20 little-endian bytes of the shared value
    uint8_t m_connKey[20] = {};
    Rc4 m_toClient;
    Rc4 m_fromClient;
    uint32_t m_nonce = 0x13572468;
};

}  // namespace Peers
