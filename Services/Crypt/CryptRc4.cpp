#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace Crypt {

CKeyRc4::~CKeyRc4() {
    MemWipe(m_s, sizeof(m_s));
    m_i = m_j = 0;
}

uint32_t CKeyRc4::GetBlockBytes() {
    return 1;
}

uint32_t CKeyRc4::GetInitVectorBytes() {
    return 0;
}

bool CKeyRc4::SetKey(uint32_t keyBytes, const void* key) {
    ASSERT(keyBytes);
    ASSERT(key);
    const uint8_t* k = static_cast<const uint8_t*>(key);
    for (uint32_t n = 0; n < 256; ++n)
        m_s[n] = static_cast<uint8_t>(n);
    uint8_t j = 0;
    uint32_t at = 0;
    for (uint32_t n = 0; n < 256; ++n) {
        j = static_cast<uint8_t>(j + m_s[n] + k[at]);
        const uint8_t t = m_s[n];
        m_s[n] = m_s[j];
        m_s[j] = t;
        if (++at == keyBytes)
            at = 0;
    }
    m_i = 0;
    m_j = 0;
    return true;
}

void CKeyRc4::SetInitVector(uint32_t, const void*) {
    FATAL("CKeyRc4 does not have an initialization vector");
}

void CKeyRc4::Process(void* dst, uint32_t bytes, const void* src) {
    ASSERT(dst || !bytes);
    ASSERT(src || !bytes);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    uint8_t* s = m_s;
    uint8_t i = static_cast<uint8_t>(m_i);
    uint8_t j = static_cast<uint8_t>(m_j);
    for (uint32_t n = 0; n < bytes; ++n) {
        i = static_cast<uint8_t>(i + 1);
        const uint8_t si = s[i];
        j = static_cast<uint8_t>(j + si);
        const uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        out[n] = static_cast<uint8_t>(in[n] ^ s[static_cast<uint8_t>(si + sj)]);
    }
    m_i = i;
    m_j = j;
}

void CKeyRc4::Encrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    ASSERT(dst);
    dst->SetCount(bytes);
    Process(dst->Ptr(), bytes, src);
}

void CKeyRc4::Decrypt(TFArray<uint8_t>* dst, uint32_t bytes, const void* src) {
    Encrypt(dst, bytes, src);
}

}  // namespace Crypt

Crypt::CKeyRc4* CryptCreateRc4(uint32_t keyBytes, const void* key) {
    Crypt::CKeyRc4* rc4 = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Crypt::CKeyRc4)();
    rc4->SetKey(keyBytes, key);
    return rc4;
}
