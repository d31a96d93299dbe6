#pragma once
// A fake file server for the file client's tests: listens on 127.0.0.1,
// accepts connections one at a time, reads the connect data and the
// client's packets and writes the server's packets. Every wait is bounded.

#include <cstdint>
#include <string>
#include <vector>

namespace Peers {

struct FilePacket {
    uint8_t sequence = 0;
    uint8_t id = 0;
    std::vector<uint8_t> payload;
    uint32_t U32(size_t offset) const;
};

class CFileServer {
public:
    CFileServer();
    ~CFileServer();
    CFileServer(const CFileServer&) = delete;
    CFileServer& operator=(const CFileServer&) = delete;

    bool Listening() const { return m_listen >= 0; }
    uint16_t GetPort() const { return m_port; }

    // Accepts the next connection (closing the one before) and reads its
    // 21 bytes of connect data.
    bool Accept(uint32_t timeoutMs = 5000);
    const std::vector<uint8_t>& ConnectData() const { return m_connectData; }

    bool Read(FilePacket* out, uint32_t timeoutMs = 5000);
    // Reads until a packet of that id; the others go to skipped.
    bool ReadUntil(uint8_t id, FilePacket* out, std::vector<FilePacket>* skipped = nullptr,
                   uint32_t timeoutMs = 5000);
    // True when the client closed the connection within the time.
    bool WaitClosed(uint32_t timeoutMs = 5000);

    bool Send(uint8_t sequence, uint8_t id, const std::vector<uint8_t>& payload);
    bool SendRaw(const std::vector<uint8_t>& bytes);
    void Close();

    // Packet bytes.
    static std::vector<uint8_t> Packet(uint8_t sequence, uint8_t id, const std::vector<uint8_t>& payload);
    static std::vector<uint8_t> Words(const std::vector<uint32_t>& words);

private:
    bool ReadBytes(uint8_t* out, size_t bytes, uint32_t timeoutMs);

    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
    std::vector<uint8_t> m_connectData;
};

}  // namespace Peers
