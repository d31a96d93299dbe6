#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace Crypt {

CCryptOfb::CCryptOfb(ICrypt* key) : m_key(key) {
    ASSERT(m_key);
}

CCryptOfb::~CCryptOfb() {
    MemDelete(m_key);
}

uint32_t CCryptOfb::GetBlockBytes() {
    return 1;
}

uint32_t CCryptOfb::GetInitVectorBytes() {
    return m_key->GetBlockBytes();
}

bool CCryptOfb::SetKey(uint32_t keyBytes, const void* key) {
    return m_key->SetKey(keyBytes, key);
}

void CCryptOfb::SetInitVector(uint32_t initVectorBytes, const void* initVector) {
    ASSERT(initVectorBytes == GetInitVectorBytes());
    m_key->Encrypt(&m_shift, initVectorBytes, initVector);
    m_position = 0;
}

void CCryptOfb::Advance() {
    if (++m_position == m_shift.Count()) {
        m_position = 0;
        const TFArray<uint8_t> block(m_shift);
        m_key->Encrypt(&m_shift, block.Count(), block.Ptr());
    }
}

void CCryptOfb::Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    ASSERT(m_shift.Count());
    dst->SetCount(bytes);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = dst->Ptr();
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t cipher = static_cast<uint8_t>(in[i] ^ m_shift[m_position]);
        m_shift[m_position] = cipher;
        out[i] = cipher;
        Advance();
    }
}

void CCryptOfb::Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    ASSERT(m_shift.Count());
    dst->SetCount(bytes);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = dst->Ptr();
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t cipher = in[i];
        out[i] = static_cast<uint8_t>(cipher ^ m_shift[m_position]);
        m_shift[m_position] = cipher;
        Advance();
    }
}

}  // namespace Crypt
