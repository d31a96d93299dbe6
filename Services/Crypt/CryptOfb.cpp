/*
 * Turns a block cipher into a byte stream by full-block cipher feedback. Each byte is XORed with a
 * key-stream byte in m_shift, and the ciphertext byte takes its place there; once the block is
 * used up, it is encrypted again to give the next key stream. SetInitVector must come before any
 * data. m_position carries over between calls, so a message may be cut anywhere.
 */
#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace Crypt {

// Takes ownership of key, which the destructor deletes. m_aes stays null for any other cipher, and
// that selects the generic path.
CCryptOfb::CCryptOfb(ICrypt* key) : m_key(key), m_aes(dynamic_cast<CKeyAes*>(key)) {
    ASSERT(m_key);
}

CCryptOfb::~CCryptOfb() {
    if (m_shift.Count())
        MemWipe(m_shift.Ptr(), m_shift.Count());
    m_position = 0;
    MemDelete(m_key);
}

uint32_t CCryptOfb::GetBlockBytes() {
    return 1;
}

uint32_t CCryptOfb::GetInitVectorBytes() {
    return m_key->GetBlockBytes();
}

// m_shift and m_position are left alone, so key stream already made is used up before the new key
// has an effect.
bool CCryptOfb::SetKey(uint32_t keyBytes, const void* key) {
    return m_key->SetKey(keyBytes, key);
}

void CCryptOfb::SetInitVector(uint32_t initVectorBytes, const void* initVector) {
    ASSERT(initVectorBytes == GetInitVectorBytes());
    if (m_aes) {
        m_shift.SetCount(CKeyAes::BLOCK_SIZE);
        m_aes->EncryptBlock(m_shift.Ptr(), static_cast<const uint8_t*>(initVector));
    } else {
        m_key->Encrypt(&m_shift, initVectorBytes, initVector);
    }
    m_position = 0;
}

void CCryptOfb::Advance() {
    if (++m_position == m_shift.Count()) {
        m_position = 0;
        if (m_aes) {
            m_aes->EncryptBlock(m_shift.Ptr(), m_shift.Ptr());
        } else {
            // Copied so that the source does not overlap the array Encrypt writes.
            const TFArray<uint8_t> block(m_shift);
            m_key->Encrypt(&m_shift, block.Count(), block.Ptr());
        }
    }
}

void CCryptOfb::Crypt(uint8_t* out, uint32_t bytes, const uint8_t* in, bool encrypt) {
    uint32_t i = 0;
    // Whole AES blocks at a time once the stream is at a block boundary.
    if (m_aes) {
        for (; i < bytes && m_position; ++i) {
            // The register takes ciphertext in both directions: the output when encrypting, the
            // input when decrypting. It is worked out before out[i] is written, so out may be in.
            const uint8_t c = encrypt ? static_cast<uint8_t>(in[i] ^ m_shift[m_position]) : in[i];
            out[i] = static_cast<uint8_t>(in[i] ^ m_shift[m_position]);
            m_shift[m_position] = c;
            Advance();
        }
        uint8_t* s = m_shift.Ptr();
        // Either m_position is 0 here or no bytes are left, so a whole block lines up with the
        // start of m_shift.
        for (; bytes - i >= CKeyAes::BLOCK_SIZE; i += CKeyAes::BLOCK_SIZE) {
            uint64_t p[2], k[2];
            std::memcpy(p, in + i, 16);
            std::memcpy(k, s, 16);
            const uint64_t o[2] = {p[0] ^ k[0], p[1] ^ k[1]};
            std::memcpy(out + i, o, 16);
            std::memcpy(s, encrypt ? o : p, 16);
            m_aes->EncryptBlock(s, s);
        }
    }
    for (; i < bytes; ++i) {
        const uint8_t c = encrypt ? static_cast<uint8_t>(in[i] ^ m_shift[m_position]) : in[i];
        out[i] = static_cast<uint8_t>(in[i] ^ m_shift[m_position]);
        m_shift[m_position] = c;
        Advance();
    }
}

void CCryptOfb::Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    dst->SetCount(bytes);
    EncryptBytes(dst->Ptr(), bytes, src);
}

void CCryptOfb::Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    dst->SetCount(bytes);
    DecryptBytes(dst->Ptr(), bytes, src);
}

void CCryptOfb::EncryptBytes(uint8_t* out, uint32_t bytes, const void* src) {
    ASSERT(m_shift.Count());
    ASSERT(src || !bytes);
    Crypt(out, bytes, static_cast<const uint8_t*>(src), true);
}

void CCryptOfb::DecryptBytes(uint8_t* out, uint32_t bytes, const void* src) {
    ASSERT(m_shift.Count());
    ASSERT(src || !bytes);
    Crypt(out, bytes, static_cast<const uint8_t*>(src), false);
}

}  // namespace Crypt

Crypt::CCryptOfb* CryptCreateOfb(ICrypt* key) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Crypt::CCryptOfb)(key);
}
