#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Crypt/CryptRc4Paths.h"

#include <cstring>

namespace Crypt {

namespace {

// One key-stream byte; i has already moved on.
template <typename Index>
inline uint32_t Rc4Step(uint32_t* s, uint32_t i, Index& j) {
    const uint32_t si = s[i];
    j = (j + si) & 255;
    const uint32_t sj = s[j];
    s[i] = sj;
    s[j] = si;
    return s[(si + sj) & 255];
}

}  // namespace

void Rc4ProcessPortable(uint32_t* s, uint32_t* pi, uint32_t* pj, uint8_t* dst, const uint8_t* src, size_t bytes) {
    uint32_t i = *pi, j = *pj;
    for (size_t n = 0; n < bytes; ++n) {
        i = (i + 1) & 255;
        dst[n] = static_cast<uint8_t>(src[n] ^ Rc4Step(s, i, j));
    }
    *pi = i;
    *pj = j;
}

#if defined(__x86_64__) && defined(__GNUC__)
// One step of a round of 8 in the loop below. The key-stream index is the
// byte sum of two values below 256 (the words stay below 256), and the
// key-stream byte goes straight into the low byte of the rotating register.
// The next index's value is read after s[j] is written and before s[x + k]
// is, so that it is right when j was that index.
#define RC4_STEP(off, next, A)                  \
    "addb %b[" A "], %b[j]\n\t"                 \
    "movl (%[s],%[j],4), %k[sj]\n\t"            \
    "movl %k[" A "], (%[s],%[j],4)\n\t"         \
    next                                        \
    "movl %k[sj], " off "(%[s],%[x],4)\n\t"     \
    "addb %b[" A "], %b[sj]\n\t"                \
    "rorq $8, %[stream]\n\t"                    \
    "movb (%[s],%[sj],4), %b[stream]\n\t"
#define RC4_NEXT(off, B) "movl " off "(%[s],%[x],4), %k[" B "]\n\t"
#endif

void Rc4ProcessFast(uint32_t* s, uint32_t* pi, uint32_t* pj, uint8_t* dst, const uint8_t* src, size_t bytes) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Eight bytes per round into one register; the loop-carried chain is
    // one byte add per byte.
    uint64_t i = *pi, j = *pj;
    size_t n = 0;
    // Single bytes until the next index is a multiple of 8, so that no round
    // wraps the index.
    for (; n < bytes && ((i + 1) & 7); ++n) {
        i = (i + 1) & 255;
        dst[n] = static_cast<uint8_t>(src[n] ^ Rc4Step(s, static_cast<uint32_t>(i), j));
    }
    if (n + 8 <= bytes) {
        uint64_t si = s[(i + 1) & 255];
        for (; n + 8 <= bytes; n += 8) {
            const uint64_t x = (i + 1) & 255;
            const uint64_t xNext = (i + 9) & 255;
            uint64_t stream = 0, sn, sj;
            asm(RC4_STEP("0", RC4_NEXT("4", "sn"), "si")
                RC4_STEP("4", RC4_NEXT("8", "si"), "sn")
                RC4_STEP("8", RC4_NEXT("12", "sn"), "si")
                RC4_STEP("12", RC4_NEXT("16", "si"), "sn")
                RC4_STEP("16", RC4_NEXT("20", "sn"), "si")
                RC4_STEP("20", RC4_NEXT("24", "si"), "sn")
                RC4_STEP("24", RC4_NEXT("28", "sn"), "si")
                RC4_STEP("28", "movl (%[s],%[xNext],4), %k[si]\n\t", "sn")
                "rorq $8, %[stream]"
                : [j] "+r"(j), [stream] "+r"(stream), [si] "+r"(si), [sn] "=&r"(sn), [sj] "=&r"(sj),
                  "+m"(*reinterpret_cast<uint32_t(*)[256]>(s))
                : [s] "r"(s), [x] "r"(x), [xNext] "r"(xNext));
            i = (i + 8) & 255;
            uint64_t word;
            std::memcpy(&word, src + n, 8);
            word ^= stream;
            std::memcpy(dst + n, &word, 8);
        }
    }
    for (; n < bytes; ++n) {
        i = (i + 1) & 255;
        dst[n] = static_cast<uint8_t>(src[n] ^ Rc4Step(s, static_cast<uint32_t>(i), j));
    }
    *pi = static_cast<uint32_t>(i);
    *pj = static_cast<uint32_t>(j);
#else
    Rc4ProcessPortable(s, pi, pj, dst, src, bytes);
#endif
}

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
        m_s[n] = n;
    uint32_t j = 0;
    uint32_t at = 0;
    for (uint32_t n = 0; n < 256; ++n) {
        j = (j + m_s[n] + k[at]) & 255;
        const uint32_t t = m_s[n];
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
    Rc4ProcessFast(m_s, &m_i, &m_j, static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(src), bytes);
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
