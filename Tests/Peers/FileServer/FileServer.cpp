/*
 * Plays the server side of a packet protocol over one loopback connection at a time. A test calls
 * Accept, which takes in the connect data, and then reads and sends packets on that connection
 * until Close or the next Accept. Reads go through poll with a deadline, so a silent client makes
 * them return false instead of hanging. Packets have a four-byte header of sequence, id and a
 * little-endian size that includes the header.
 */
#include "Tests/Peers/FileServer/FileServer.h"

#include "Tests/Peers/PeerListen.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace Peers {

namespace {

// Rounds up by one so that 0 means the deadline has passed: with 0.4 ms left the result is 1, and
// callers do not give up early.
uint32_t Left(std::chrono::steady_clock::time_point end) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end)
        return 0;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1;
}

}  // namespace

// Little-endian; bytes beyond the payload count as zero, so the payload 01 02 read at offset 0
// gives 0x0201.
uint32_t FilePacket::U32(size_t offset) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < payload.size(); ++i)
        value |= uint32_t(payload[offset + i]) << (8 * i);
    return value;
}

CFileServer::CFileServer() {
    m_listen = ListenLoopback(0, 8, true, &m_port);
}

CFileServer::~CFileServer() {
    Close();
    if (m_listen >= 0)
        close(m_listen);
}

bool CFileServer::Accept(uint32_t timeoutMs) {
    Close();
    if (m_listen < 0)
        return false;
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutMs)) <= 0)
        return false;
    m_conn = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_conn < 0)
        return false;
    m_connectData.assign(21, 0);
    // Gets the full timeout again, so Accept can take up to twice the given time.
    return ReadBytes(m_connectData.data(), m_connectData.size(), timeoutMs);
}

bool CFileServer::ReadBytes(uint8_t* out, size_t bytes, uint32_t timeoutMs) {
    // One deadline covers the whole block, however many pieces TCP delivers it in.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t got = 0;
    while (got < bytes) {
        pollfd p{m_conn, POLLIN, 0};
        const uint32_t left = Left(end);
        if (!left || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        const ssize_t n = recv(m_conn, out + got, bytes - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

bool CFileServer::Read(FilePacket* out, uint32_t timeoutMs) {
    if (m_conn < 0)
        return false;
    uint8_t header[4];
    if (!ReadBytes(header, 4, timeoutMs))
        return false;
    const uint32_t size = header[2] | header[3] << 8;
    // A smaller size would make the subtraction below wrap around. The header 07 02 0C 00 gives
    // size 12, so 8 payload bytes follow.
    if (size < 4)
        return false;
    out->sequence = header[0];
    out->id = header[1];
    out->payload.assign(size - 4, 0);
    return size == 4 || ReadBytes(out->payload.data(), size - 4, timeoutMs);
}

bool CFileServer::ReadUntil(uint8_t id, FilePacket* out, std::vector<FilePacket>* skipped, uint32_t timeoutMs) {
    // The deadline is shared by the packets, so a stream of others cannot extend it. Read gets
    // what is left.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const uint32_t left = Left(end);
        if (!left || !Read(out, left))
            return false;
        if (out->id == id)
            return true;
        if (skipped)
            skipped->push_back(*out);
    }
}

bool CFileServer::WaitClosed(uint32_t timeoutMs) {
    if (m_conn < 0)
        return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{m_conn, POLLIN, 0};
        const uint32_t left = Left(end);
        if (!left || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        // Data still queued is read and thrown away, because the end of the stream shows only
        // behind it. A receive error, such as a reset, also counts as closed.
        uint8_t sink[4096];
        const ssize_t n = recv(m_conn, sink, sizeof(sink), 0);
        if (n <= 0)
            return true;
    }
}

bool CFileServer::SendRaw(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (m_conn >= 0 && sent < bytes.size()) {
        // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error result instead of a SIGPIPE that would end the test.
        const ssize_t n = send(m_conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return m_conn >= 0;
}

bool CFileServer::Send(uint8_t sequence, uint8_t id, const std::vector<uint8_t>& payload) {
    return SendRaw(Packet(sequence, id, payload));
}

void CFileServer::Close() {
    if (m_conn >= 0)
        close(m_conn);
    // Marks the connection as gone, so a repeated Close does not close a descriptor number that is
    // in use elsewhere by then.
    m_conn = -1;
}

std::vector<uint8_t> CFileServer::Packet(uint8_t sequence, uint8_t id, const std::vector<uint8_t>& payload) {
    // The size field has 16 bits, so a payload may have at most 65531 bytes. For 300 bytes the
    // size is 304 (0x0130), written as 30 01.
    const size_t size = payload.size() + 4;
    std::vector<uint8_t> out(size);
    out[0] = sequence;
    out[1] = id;
    out[2] = static_cast<uint8_t>(size);
    out[3] = static_cast<uint8_t>(size >> 8);
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

// The counterpart of FilePacket::U32: the words 1 and 0x200 become 01 00 00 00 00 02 00 00, and
// U32(4) reads 0x200 back.
std::vector<uint8_t> CFileServer::Words(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    return out;
}

}  // namespace Peers
