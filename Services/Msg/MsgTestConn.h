#pragma once
// Test helpers: a connection without a socket, brought into the enciphered
// mode by a hand-made encrypt packet, with the server's two cipher streams
// beside it and every write it makes captured.

#include "Core/Common/PropContext.h"
#include "Services/Msg/MsgInt.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>
#include <string>
#include <vector>

namespace MsgTest {

inline std::vector<std::vector<uint8_t>>& Writes() {
    static std::vector<std::vector<uint8_t>> s_writes;
    return s_writes;
}

inline void CaptureWrite(IoSocket*, const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    Writes().emplace_back(p, p + bytes);
}

// A prop context for the test's thread, with the write capture installed.
class CScope {
public:
    explicit CScope(uint32_t flags = PROP_CONTEXT_INTERACTIVE) {
        m_previous = PropContextGet();
        m_context = PropContextCreate(flags);
        PropContextSet(m_context);
        Writes().clear();
        MsgConnSetWriteHookForTest(CaptureWrite);
    }
    ~CScope() {
        MsgConnSetWriteHookForTest(nullptr);
        Writes().clear();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
        if (m_previous)
            MsgConnSetWriteHookForTest(CaptureWrite);
    }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

private:
    PropContext* m_previous;
    PropContext* m_context;
};

struct EncryptRecord {
    int calls = 0;
    uint16_t status[4] = {};
    const char* failWith = nullptr;
};

inline void RecordEncrypt(MsgResult* result, void* userData, const uint16_t* status) {
    // The user data of these tests points to a word and then the record.
    auto* words = static_cast<uintptr_t*>(userData);
    auto* record = reinterpret_cast<EncryptRecord*>(words[1]);
    ++record->calls;
    memcpy(record->status, status, sizeof(record->status));
    if (record->failWith) {
        result->error = record->failWith;
        result->success = 0;
    }
}

// A connection whose key value is all zero (no key parameters), so that the
// encrypt packet's payload is the connection key.
class CConn {
public:
    explicit CConn(uint32_t protocolId, bool encrypt = true) {
        m_user[0] = 0x5151;
        m_user[1] = reinterpret_cast<uintptr_t>(&m_encrypt);
        mc = MsgConnCreateClient(nullptr, protocolId, RecordEncrypt, 0, nullptr, 20, SEED);
        if (mc && encrypt)
            Encrypt();
    }
    ~CConn() { MsgConnDestroy(mc, false, 0); }
    CConn(const CConn&) = delete;
    CConn& operator=(const CConn&) = delete;

    void Encrypt() {
        std::vector<uint8_t> packet = {1, 22};
        packet.insert(packet.end(), KEY, KEY + 20);
        m_last = Raw(packet);
        Msg::MsgRc4Init(&m_toClient, 20, KEY);
        m_fromClient = m_toClient;
        Writes().clear();
    }

    // Hands bytes as they stand to the dispatch.
    MsgResult Raw(const std::vector<uint8_t>& bytes) { return Raw(bytes, m_user); }
    MsgResult Raw(const std::vector<uint8_t>& bytes, void* userData) {
        MsgResult result{};
        MsgConnDispatch(&result, mc, bytes.data(), static_cast<uint32_t>(bytes.size()), userData);
        return result;
    }
    // Enciphers plain bytes as the server would and dispatches them.
    MsgResult Feed(const std::vector<uint8_t>& plain) { return Feed(plain, m_user); }
    MsgResult Feed(const std::vector<uint8_t>& plain, void* userData) {
        std::vector<uint8_t> wire = plain;
        if (!wire.empty())
            m_toClient.Process(wire.data(), static_cast<uint32_t>(wire.size()), wire.data());
        return Raw(wire, userData);
    }
    // Feeds bytes in pieces of the given size while the connection stays
    // open; false when a failed dispatch gave no error text.
    bool FeedPieces(const uint8_t* data, size_t size, size_t piece) {
        for (size_t at = 0; at < size && MsgConnIsOpen(mc); at += piece) {
            const size_t n = piece < size - at ? piece : size - at;
            const MsgResult result = Feed(std::vector<uint8_t>(data + at, data + at + n));
            if (!result.IsSuccess() && !result.error)
                return false;
        }
        return true;
    }
    // Everything written since the last call, deciphered.
    std::vector<uint8_t> Sent() {
        std::vector<uint8_t> all;
        for (const auto& w : Writes())
            all.insert(all.end(), w.begin(), w.end());
        Writes().clear();
        if (!all.empty())
            m_fromClient.Process(all.data(), static_cast<uint32_t>(all.size()), all.data());
        return all;
    }

    void* UserData() { return m_user; }
    const EncryptRecord& EncryptCalls() const { return m_encrypt; }
    EncryptRecord& EncryptSetup() { return m_encrypt; }
    const MsgResult& EncryptResult() const { return m_last; }

    MsgConn* mc = nullptr;

    static constexpr uint8_t KEY[20] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9,
                                        0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B};
    static constexpr uint8_t SEED[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

private:
    uintptr_t m_user[2];
    EncryptRecord m_encrypt;
    MsgResult m_last{};
    Crypt::CKeyRc4 m_toClient;
    Crypt::CKeyRc4 m_fromClient;
};

// Little-endian byte builders.
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
}

// Wire bytes of a message: the 16-bit id, then fields appended in order;
// a text of the second schema form is its 16-bit character count and the
// characters.
class CWire {
public:
    explicit CWire(uint16_t msgId) { Put16(bytes, msgId); }
    CWire& U8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    CWire& U16(uint32_t v) {
        Put16(bytes, v);
        return *this;
    }
    CWire& U32(uint32_t v) {
        Put32(bytes, v);
        return *this;
    }
    CWire& F32(float v) {
        uint32_t bits;
        memcpy(&bits, &v, sizeof(bits));
        return U32(bits);
    }
    CWire& Text(const std::u16string& text) {
        Put16(bytes, static_cast<uint32_t>(text.size()));
        for (char16_t c : text)
            Put16(bytes, c);
        return *this;
    }
    // A text of the first schema form: the characters and a terminating 0.
    CWire& TextZ(const std::u16string& text) {
        for (char16_t c : text)
            Put16(bytes, c);
        Put16(bytes, 0);
        return *this;
    }
    std::vector<uint8_t> bytes;
};

}  // namespace MsgTest
