#include "Tests/Peers/MsgServer/MsgServer.h"

#include "Tests/Peers/PeerListen.h"

#include <arpa/inet.h>
#include <gmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace Peers {

namespace {

// Odd 512-bit start for the modulus search, and the server's private value.
const char* const MODULUS_SEED_HEX =
    "d1f3a5c79b8e6d4f2a1c3e5b7d9f0a2c4e6b8d0f1a3c5e7b9d2f4a6c8e0b1d3f"
    "5a7c9e1b3d5f7a9c0e2b4d6f8a1c3e5b7d9f0a2c4e6b8d0f1a3c5e7b9d2f4a61";
const char* const PRIVATE_HEX = "6a09e667f3bcc908b2fb1366ea957d3e3adec17512775099da2f590b0667322a";
constexpr uint32_t GENERATOR = 2;

// The first capacity bytes of the little-endian form, zero-padded.
void ExportLe(const mpz_t value, uint8_t* out, size_t capacity) {
    memset(out, 0, capacity);
    if (!mpz_sgn(value))
        return;
    std::vector<uint8_t> all((mpz_sizeinbase(value, 2) + 7) / 8);
    size_t count = 0;
    mpz_export(all.data(), &count, -1, 1, 0, 0, value);
    memcpy(out, all.data(), count < capacity ? count : capacity);
}

uint32_t Rol(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Five SHA-1 rounds over the block read as little-endian words, added back.
void MixKey(const uint8_t in[20], uint8_t out[20]) {
    uint32_t w[5];
    for (int i = 0; i < 5; ++i)
        w[i] = in[4 * i] | (in[4 * i + 1] << 8) | (in[4 * i + 2] << 16) | (static_cast<uint32_t>(in[4 * i + 3]) << 24);
    uint32_t a = 0x67452301, b = 0xEFCDAB89, c = 0x98BADCFE, d = 0x10325476, e = 0xC3D2E1F0;
    for (int t = 0; t < 5; ++t) {
        const uint32_t temp = Rol(a, 5) + ((b & c) | (~b & d)) + e + 0x5A827999u + w[t];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = temp;
    }
    const uint32_t add[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) {
        const uint32_t v = w[i] + add[i];
        out[4 * i] = static_cast<uint8_t>(v);
        out[4 * i + 1] = static_cast<uint8_t>(v >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(v >> 16);
        out[4 * i + 3] = static_cast<uint8_t>(v >> 24);
    }
}

// Reads exactly bytes bytes within the time.
bool ReadExact(int fd, uint8_t* out, size_t bytes, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t got = 0;
    while (got < bytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready <= 0)
            continue;
        const ssize_t n = recv(fd, out + got, bytes - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void CMsgServer::Rc4::Init(const uint8_t key[20]) {
    for (int k = 0; k < 256; ++k)
        s[k] = static_cast<uint8_t>(k);
    uint8_t jj = 0;
    for (int k = 0; k < 256; ++k) {
        jj = static_cast<uint8_t>(jj + s[k] + key[k % 20]);
        const uint8_t t = s[k];
        s[k] = s[jj];
        s[jj] = t;
    }
    i = 0;
    j = 0;
}

void CMsgServer::Rc4::Process(uint8_t* data, size_t bytes) {
    for (size_t k = 0; k < bytes; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        const uint8_t t = s[i];
        s[i] = s[j];
        s[j] = t;
        data[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

CMsgServer::CMsgServer() : CMsgServer(0x7F000001, 0) {}

CMsgServer::CMsgServer(uint32_t hostAddress, uint16_t port) : m_address(hostAddress) {
    mpz_t n, priv, pub, g;
    mpz_inits(n, priv, pub, g, nullptr);
    mpz_set_str(n, MODULUS_SEED_HEX, 16);
    mpz_nextprime(n, n);
    mpz_set_str(priv, PRIVATE_HEX, 16);
    mpz_set_ui(g, GENERATOR);
    mpz_powm(pub, g, priv, n);

    m_keyParams[0] = 1;
    m_keyParams[4] = GENERATOR;
    ExportLe(n, m_keyParams + 8, 64);
    ExportLe(pub, m_keyParams + 72, 64);
    m_modulus.assign(m_keyParams + 8, m_keyParams + 72);
    m_private.resize(32);
    ExportLe(priv, m_private.data(), m_private.size());
    mpz_clears(n, priv, pub, g, nullptr);

    m_listen = ListenLoopback(port, 1, port != 0, &m_port, hostAddress);
}

CMsgServer::~CMsgServer() {
    Close();
    if (m_listen >= 0)
        close(m_listen);
}

bool CMsgServer::Accept(uint32_t headerBytes, uint32_t timeoutMs) {
    if (m_listen < 0)
        return false;
    pollfd p{m_listen, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeoutMs)) <= 0)
        return false;
    Close();
    m_conn = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_conn < 0)
        return false;
    std::vector<uint8_t> header;
    return !headerBytes || ReadRaw(headerBytes, timeoutMs, &header);
}

bool CMsgServer::ConnectionWaiting() const {
    pollfd p{m_listen, POLLIN, 0};
    return m_listen >= 0 && poll(&p, 1, 0) > 0;
}

bool CMsgServer::WaitReadable(uint32_t timeoutMs) const {
    pollfd p{m_conn, POLLIN, 0};
    return m_conn >= 0 && poll(&p, 1, static_cast<int>(timeoutMs)) > 0;
}

bool CMsgServer::ReadConnect(uint32_t timeoutMs) {
    uint8_t head[2];
    if (m_conn < 0 || !ReadExact(m_conn, head, 2, timeoutMs) || head[0] != 0 || head[1] < 2)
        return false;
    m_clientPublic.assign(head[1] - 2u, 0);
    if (!m_clientPublic.empty() && !ReadExact(m_conn, m_clientPublic.data(), m_clientPublic.size(), timeoutMs))
        return false;

    mpz_t n, priv, pub, shared;
    mpz_inits(n, priv, pub, shared, nullptr);
    mpz_import(n, m_modulus.size(), -1, 1, 0, 0, m_modulus.data());
    mpz_import(priv, m_private.size(), -1, 1, 0, 0, m_private.data());
    if (!m_clientPublic.empty())
        mpz_import(pub, m_clientPublic.size(), -1, 1, 0, 0, m_clientPublic.data());
    mpz_powm(shared, pub, priv, n);
    ExportLe(shared, m_shared, sizeof(m_shared));
    mpz_clears(n, priv, pub, shared, nullptr);
    return true;
}

std::vector<uint8_t> CMsgServer::MakeEncryptPacket() {
    std::vector<uint8_t> packet(22);
    packet[0] = 1;
    packet[1] = 22;
    for (int k = 0; k < 20; ++k) {
        m_nonce = m_nonce * 1103515245u + 12345u;
        packet[2 + k] = static_cast<uint8_t>(m_nonce >> 16);
        m_connKey[k] = m_shared[k] ^ packet[2 + k];
    }
    uint8_t mixed[20];
    MixKey(m_connKey, mixed);
    m_toClient.Init(mixed);
    m_fromClient.Init(mixed);
    return packet;
}

std::vector<uint8_t> CMsgServer::Encipher(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out = plain;
    m_toClient.Process(out.data(), out.size());
    return out;
}

bool CMsgServer::Send(const std::vector<uint8_t>& bytes) {
    if (m_conn < 0)
        return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(m_conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool CMsgServer::ReadRaw(uint32_t bytes, uint32_t timeoutMs, std::vector<uint8_t>* out) {
    out->assign(bytes, 0);
    return m_conn >= 0 && ReadExact(m_conn, out->data(), bytes, timeoutMs);
}

bool CMsgServer::ReadPlain(uint32_t bytes, uint32_t timeoutMs, std::vector<uint8_t>* out) {
    if (!ReadRaw(bytes, timeoutMs, out))
        return false;
    m_fromClient.Process(out->data(), out->size());
    return true;
}

void CMsgServer::Close() {
    if (m_conn >= 0) {
        close(m_conn);
        m_conn = -1;
    }
}

}  // namespace Peers
