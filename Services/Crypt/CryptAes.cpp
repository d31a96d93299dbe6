/*
 * Encrypts and decrypts 16-byte AES blocks, with the processor's AES instructions or with lookup
 * tables computed at compile time. SetKey expands the key into two schedules, one for each
 * direction, and has to come before any block is ciphered. EncryptBlock and DecryptBlock then
 * choose the implementation on each call from one flag shared by all objects. Both implementations
 * read the same schedules, so the flag can change between blocks without setting the key again.
 * The array forms size the output and run the block functions over it.
 */
#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Builds for other processors leave this undefined and contain the table code alone.
#define CRYPT_AES_NI 1
#endif

// State and round keys are held as four column words, the column's first
// byte (row 0) lowest, so a word's bytes in memory are the column in order.

namespace {

//============================================================================
// Tables, built at compile time
//============================================================================

constexpr uint8_t GfMul2(uint8_t x) {
    // Doubling in AES's field of 256 elements. The shift is done in int, and the cast drops bit 8;
    // XOR with 0x1B reduces the result when that bit was set. For 0x80: 0x100 ^ 0x1B = 0x11B, cut
    // to 0x1B.
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

// Shift-and-add multiplication where adding is XOR: x doubles for each bit of y and is added in
// where the bit is set. For 2 times 3: r becomes 2, x becomes 4, then r = 2 ^ 4 = 6.
constexpr uint8_t GfMul(uint8_t x, uint8_t y) {
    uint8_t r = 0;
    while (y) {
        if (y & 1)
            r ^= x;
        x = GfMul2(x);
        y >>= 1;
    }
    return r;
}

constexpr std::array<uint8_t, 256> MakeSbox() {
    std::array<uint8_t, 256> s{};
    for (int x = 0; x < 256; ++x) {
        // Multiplicative inverse by search; 0 maps to 0.
        uint8_t inv = 0;
        for (int y = 1; y < 256 && x; ++y) {
            if (GfMul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
                inv = static_cast<uint8_t>(y);
                break;
            }
        }
        uint8_t v = inv;
        uint8_t r = inv;
        // XORs the inverse with itself rotated left by 1, 2, 3 and 4 bits. For x = 1 the inverse
        // is 1, so v = 1 ^ 2 ^ 4 ^ 8 ^ 16 = 0x1F, and the entry is 0x1F ^ 0x63 = 0x7C.
        for (int k = 0; k < 4; ++k) {
            r = static_cast<uint8_t>((r << 1) | (r >> 7));
            v ^= r;
        }
        s[x] = static_cast<uint8_t>(v ^ 0x63);
    }
    return s;
}

// The S-box is a permutation, so this fills each of the 256 entries exactly once: SBOX[1] is 0x7C,
// so entry 0x7C becomes 1.
constexpr std::array<uint8_t, 256> MakeInvSbox(const std::array<uint8_t, 256>& s) {
    std::array<uint8_t, 256> inv{};
    for (int x = 0; x < 256; ++x)
        inv[s[x]] = static_cast<uint8_t>(x);
    return inv;
}

constexpr std::array<uint8_t, 256> SBOX = MakeSbox();
constexpr std::array<uint8_t, 256> INV_SBOX = MakeInvSbox(SBOX);

constexpr uint32_t Column(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3) {
    return uint32_t(r0) | (uint32_t(r1) << 8) | (uint32_t(r2) << 16) | (uint32_t(r3) << 24);
}

// n = 0 is handled apart because shifting a 32-bit value by 32 is undefined; the table builders do
// pass 0 for k = 0.
constexpr uint32_t RolC(uint32_t x, int n) {
    return n ? (x << n) | (x >> (32 - n)) : x;
}

using Table = std::array<std::array<uint32_t, 256>, 4>;

// Row k of a column's input, after the S-box, contributes table k.
constexpr Table MakeEncTables() {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = SBOX[x];
        // The column that a row 0 byte adds through MixColumns, S-box included. Rotating it by 8k
        // bits moves it down k rows, which gives the column for a row k byte. For x = 0, s is 0x63
        // and w is 0xA56363C6; table 1 then holds 0x6363C6A5.
        const uint32_t w = Column(GfMul(s, 2), s, s, GfMul(s, 3));
        for (int k = 0; k < 4; ++k)
            t[k][x] = RolC(w, 8 * k);
    }
    return t;
}

// As MakeEncTables, with the inverse S-box and the InvMixColumns factors 14, 9, 13 and 11. Entry
// 0x63 is 0 in all four tables, since INV_SBOX[0x63] is 0.
constexpr Table MakeDecTables() {
    Table t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = INV_SBOX[x];
        const uint32_t w = Column(GfMul(s, 14), GfMul(s, 9), GfMul(s, 13), GfMul(s, 11));
        for (int k = 0; k < 4; ++k)
            t[k][x] = RolC(w, 8 * k);
    }
    return t;
}

// Each of the four inner tables takes 1024 bytes, so with this alignment each starts on a 64-byte
// boundary.
alignas(64) constexpr Table TE = MakeEncTables();
alignas(64) constexpr Table TD = MakeDecTables();

inline uint32_t B0(uint32_t w) {
    return w & 0xFF;
}
inline uint32_t B1(uint32_t w) {
    return (w >> 8) & 0xFF;
}
inline uint32_t B2(uint32_t w) {
    return (w >> 16) & 0xFF;
}
inline uint32_t B3(uint32_t w) {
    return w >> 24;
}

uint32_t SubWord(uint32_t w) {
    return Column(SBOX[B0(w)], SBOX[B1(w)], SBOX[B2(w)], SBOX[B3(w)]);
}

// One column of InvMixColumns, slow but used only while a key is set. A column with just a0 = 1
// gives 14, 9, 13, 11 from the lowest byte up, the same factors as in MakeDecTables.
uint32_t InvMixColumn(uint32_t w) {
    const uint8_t a0 = static_cast<uint8_t>(B0(w)), a1 = static_cast<uint8_t>(B1(w));
    const uint8_t a2 = static_cast<uint8_t>(B2(w)), a3 = static_cast<uint8_t>(B3(w));
    return Column(GfMul(a0, 14) ^ GfMul(a1, 11) ^ GfMul(a2, 13) ^ GfMul(a3, 9),
                  GfMul(a0, 9) ^ GfMul(a1, 14) ^ GfMul(a2, 11) ^ GfMul(a3, 13),
                  GfMul(a0, 13) ^ GfMul(a1, 9) ^ GfMul(a2, 14) ^ GfMul(a3, 11),
                  GfMul(a0, 11) ^ GfMul(a1, 13) ^ GfMul(a2, 9) ^ GfMul(a3, 14));
}

//============================================================================
// Table code
//============================================================================

void EncryptTable(const uint32_t* rk, uint32_t rounds, uint8_t* dst, const uint8_t* src) {
    uint32_t s0, s1, s2, s3;
    // memcpy allows an unaligned src, and on a little-endian processor it puts the first byte
    // lowest, as B0 to B3 expect. The whole block is read before dst is written, so the two may be
    // the same buffer.
    std::memcpy(&s0, src, 4);
    std::memcpy(&s1, src + 4, 4);
    std::memcpy(&s2, src + 8, 4);
    std::memcpy(&s3, src + 12, 4);
    s0 ^= rk[0];
    s1 ^= rk[1];
    s2 ^= rk[2];
    s3 ^= rk[3];
    for (uint32_t r = 1; r < rounds; ++r) {
        rk += 4;
        // Row k comes from the column k places to the right, which is ShiftRows; t1 wraps round
        // and takes its row 3 from s0. The t values are needed because all four columns read the
        // old state.
        const uint32_t t0 = TE[0][B0(s0)] ^ TE[1][B1(s1)] ^ TE[2][B2(s2)] ^ TE[3][B3(s3)] ^ rk[0];
        const uint32_t t1 = TE[0][B0(s1)] ^ TE[1][B1(s2)] ^ TE[2][B2(s3)] ^ TE[3][B3(s0)] ^ rk[1];
        const uint32_t t2 = TE[0][B0(s2)] ^ TE[1][B1(s3)] ^ TE[2][B2(s0)] ^ TE[3][B3(s1)] ^ rk[2];
        const uint32_t t3 = TE[0][B0(s3)] ^ TE[1][B1(s0)] ^ TE[2][B2(s1)] ^ TE[3][B3(s2)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last round has no MixColumns, so it uses the plain S-box instead of TE.
    const uint32_t o0 = Column(SBOX[B0(s0)], SBOX[B1(s1)], SBOX[B2(s2)], SBOX[B3(s3)]) ^ rk[0];
    const uint32_t o1 = Column(SBOX[B0(s1)], SBOX[B1(s2)], SBOX[B2(s3)], SBOX[B3(s0)]) ^ rk[1];
    const uint32_t o2 = Column(SBOX[B0(s2)], SBOX[B1(s3)], SBOX[B2(s0)], SBOX[B3(s1)]) ^ rk[2];
    const uint32_t o3 = Column(SBOX[B0(s3)], SBOX[B1(s0)], SBOX[B2(s1)], SBOX[B3(s2)]) ^ rk[3];
    std::memcpy(dst, &o0, 4);
    std::memcpy(dst + 4, &o1, 4);
    std::memcpy(dst + 8, &o2, 4);
    std::memcpy(dst + 12, &o3, 4);
}

// Mirrors EncryptTable with the rows shifted the other way: column 0 takes row 1 from s3, not s1.
// rk is the decryption schedule, already in reverse order, so it is walked forwards here too.
void DecryptTable(const uint32_t* rk, uint32_t rounds, uint8_t* dst, const uint8_t* src) {
    uint32_t s0, s1, s2, s3;
    std::memcpy(&s0, src, 4);
    std::memcpy(&s1, src + 4, 4);
    std::memcpy(&s2, src + 8, 4);
    std::memcpy(&s3, src + 12, 4);
    s0 ^= rk[0];
    s1 ^= rk[1];
    s2 ^= rk[2];
    s3 ^= rk[3];
    for (uint32_t r = 1; r < rounds; ++r) {
        rk += 4;
        const uint32_t t0 = TD[0][B0(s0)] ^ TD[1][B1(s3)] ^ TD[2][B2(s2)] ^ TD[3][B3(s1)] ^ rk[0];
        const uint32_t t1 = TD[0][B0(s1)] ^ TD[1][B1(s0)] ^ TD[2][B2(s3)] ^ TD[3][B3(s2)] ^ rk[1];
        const uint32_t t2 = TD[0][B0(s2)] ^ TD[1][B1(s1)] ^ TD[2][B2(s0)] ^ TD[3][B3(s3)] ^ rk[2];
        const uint32_t t3 = TD[0][B0(s3)] ^ TD[1][B1(s2)] ^ TD[2][B2(s1)] ^ TD[3][B3(s0)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    const uint32_t o0 = Column(INV_SBOX[B0(s0)], INV_SBOX[B1(s3)], INV_SBOX[B2(s2)], INV_SBOX[B3(s1)]) ^ rk[0];
    const uint32_t o1 = Column(INV_SBOX[B0(s1)], INV_SBOX[B1(s0)], INV_SBOX[B2(s3)], INV_SBOX[B3(s2)]) ^ rk[1];
    const uint32_t o2 = Column(INV_SBOX[B0(s2)], INV_SBOX[B1(s1)], INV_SBOX[B2(s0)], INV_SBOX[B3(s3)]) ^ rk[2];
    const uint32_t o3 = Column(INV_SBOX[B0(s3)], INV_SBOX[B1(s2)], INV_SBOX[B2(s1)], INV_SBOX[B3(s0)]) ^ rk[3];
    std::memcpy(dst, &o0, 4);
    std::memcpy(dst + 4, &o1, 4);
    std::memcpy(dst + 8, &o2, 4);
    std::memcpy(dst + 12, &o3, 4);
}

//============================================================================
// The processor's AES instructions
//============================================================================

#ifdef CRYPT_AES_NI
__attribute__((target("aes,sse2"))) void EncryptHw(const uint32_t* rk, uint32_t rounds, uint8_t* dst,
                                                   const uint8_t* src) {
    // One __m128i covers four key words, so k + r is the round key that EncryptTable reads at rk +
    // 4 * r. The target attribute compiles AES instructions into this function alone, so it may
    // run only where DetectHw found them.
    const __m128i* k = reinterpret_cast<const __m128i*>(rk);
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_loadu_si128(k));
    for (uint32_t r = 1; r < rounds; ++r)
        x = _mm_aesenc_si128(x, _mm_loadu_si128(k + r));
    x = _mm_aesenclast_si128(x, _mm_loadu_si128(k + rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), x);
}

__attribute__((target("aes,sse2"))) void DecryptHw(const uint32_t* rk, uint32_t rounds, uint8_t* dst,
                                                   const uint8_t* src) {
    const __m128i* k = reinterpret_cast<const __m128i*>(rk);
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_loadu_si128(k));
    // aesdec expects inner round keys that have been through InvMixColumns, which is how SetKey
    // stores them for DecryptTable as well.
    for (uint32_t r = 1; r < rounds; ++r)
        x = _mm_aesdec_si128(x, _mm_loadu_si128(k + r));
    x = _mm_aesdeclast_si128(x, _mm_loadu_si128(k + rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), x);
}

// Runs while static objects are initialised, possibly before the compiler's own processor
// detection, so __builtin_cpu_init has to come first.
bool DetectHw() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
}

const bool s_hasHw = DetectHw();
#else
const bool s_hasHw = false;
#endif

// Must stay below s_hasHw: variables in one file are initialised in order of definition. Until
// then both are false, so a cipher used by an earlier static object runs the table code.
bool s_useHw = s_hasHw;

}  // namespace

bool CryptAesHasHardware() {
    return s_hasHw;
}

void CryptAesUseHardware(bool use) {
    // Asking for the instructions on a processor that lacks them leaves the table code in use.
    s_useHw = use && s_hasHw;
}

namespace Crypt {

// The encryption schedule begins with the key itself, so both schedules are wiped before their
// memory is released. An object that never had a key has nothing to wipe.
CKeyAes::~CKeyAes() {
    if (m_encKeys.Count())
        MemWipe(m_encKeys.Ptr(), m_encKeys.Bytes());
    if (m_decKeys.Count())
        MemWipe(m_decKeys.Ptr(), m_decKeys.Bytes());
}

uint32_t CKeyAes::GetBlockBytes() {
    return BLOCK_SIZE;
}

uint32_t CKeyAes::GetInitVectorBytes() {
    return 0;
}

// Blocks are ciphered independently, so there is nowhere to keep a vector; GetInitVectorBytes
// returning 0 tells callers not to come here.
void CKeyAes::SetInitVector(uint32_t, const void*) {
    FATAL("CKeyAes does not have an initialization vector");
}

bool CKeyAes::SetKey(uint32_t keyBytes, const void* key) {
    ASSERTMSG(keyBytes == 16 || keyBytes == 24 || keyBytes == 32, "AES key must be 128, 192, or 256 bits");
    ASSERT(key);
    const uint32_t nk = keyBytes / 4;
    // Keys of 4, 6 and 8 words give 10, 12 and 14 rounds, and schedules of 44, 52 and 60 words.
    const uint32_t rounds = nk + 6;
    const uint32_t total = keyBytes + 28;  // 4 * (rounds + 1) words

    // The old schedules are wiped while the arrays still have their old length. Going from a
    // 32-byte key to a 16-byte one shrinks them from 60 words to 44, and a later wipe would miss
    // the tail.
    if (m_encKeys.Count())
        MemWipe(m_encKeys.Ptr(), m_encKeys.Bytes());
    if (m_decKeys.Count())
        MemWipe(m_decKeys.Ptr(), m_decKeys.Bytes());
    m_encKeys.SetCount(total);
    m_decKeys.SetCount(total);
    uint32_t* w = m_encKeys.Ptr();
    std::memcpy(w, key, keyBytes);
    uint8_t rcon = 1;
    for (uint32_t i = nk; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // With the first byte lowest, this right rotation moves each byte up one row, and rcon
            // lands on the first byte. A 16-byte key comes here ten times, with rcon running 1, 2,
            // 4 up to 0x80, then 0x1B and 0x36.
            t = SubWord((t >> 8) | (t << 24)) ^ rcon;
            rcon = GfMul2(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys take this extra substitution, at words 12, 20, 28 and so on.
            // Without the nk > 6 test, 24-byte keys would also match at word 10.
            t = SubWord(t);
        }
        w[i] = w[i - nk] ^ t;
    }

    // The equivalent inverse cipher: rounds in reverse, the inner ones
    // through InvMixColumns.
    uint32_t* d = m_decKeys.Ptr();
    for (uint32_t r = 0; r <= rounds; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            const uint32_t v = w[4 * (rounds - r) + c];
            // The first and last keys are copied as they are, because no InvMixColumns lies
            // outside them. For 10 rounds, d[0..3] is w[40..43], d[4..7] is w[36..39] transformed,
            // and d[40..43] is w[0..3], the key itself.
            d[4 * r + c] = (r == 0 || r == rounds) ? v : InvMixColumn(v);
        }
    }
    // Set once the schedules are complete; a nonzero count is what the block functions take as
    // proof that a key is present.
    m_encRounds = rounds;
    m_decRounds = rounds;
    return true;
}

void CKeyAes::EncryptBlock(uint8_t* dst, const uint8_t* src) const {
    ASSERT(m_encRounds);
#ifdef CRYPT_AES_NI
    if (s_useHw) {
        EncryptHw(m_encKeys.Ptr(), m_encRounds, dst, src);
        return;
    }
#endif
    EncryptTable(m_encKeys.Ptr(), m_encRounds, dst, src);
}

void CKeyAes::DecryptBlock(uint8_t* dst, const uint8_t* src) const {
    ASSERT(m_decRounds);
#ifdef CRYPT_AES_NI
    if (s_useHw) {
        DecryptHw(m_decKeys.Ptr(), m_decRounds, dst, src);
        return;
    }
#endif
    DecryptTable(m_decKeys.Ptr(), m_decRounds, dst, src);
}

// Adds no padding, so the length must be a multiple of 16: 48 bytes run as blocks at 0, 16 and 32.
// Equal source blocks give equal output blocks. dst is resized before src is read, so src has to
// stay valid across that. With 0 bytes src may be null and dst ends up empty.
void CKeyAes::Encrypt(TFArray<uint8_t>* dst, uint32_t sourceBytes, const void* src) {
    ASSERT(!(sourceBytes % BLOCK_SIZE));
    ASSERT(dst);
    ASSERT(src || !sourceBytes);
    dst->SetCount(sourceBytes);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = dst->Ptr();
    for (uint32_t at = 0; at < sourceBytes; at += BLOCK_SIZE)
        EncryptBlock(out + at, in + at);
}

void CKeyAes::Decrypt(TFArray<uint8_t>* dst, uint32_t sourceBytes, const void* src) {
    ASSERT(!(sourceBytes % BLOCK_SIZE));
    ASSERT(dst);
    ASSERT(src || !sourceBytes);
    dst->SetCount(sourceBytes);
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = dst->Ptr();
    for (uint32_t at = 0; at < sourceBytes; at += BLOCK_SIZE)
        DecryptBlock(out + at, in + at);
}

}  // namespace Crypt

Crypt::CKeyAes* CryptCreateAes(uint32_t keyBytes, const void* key) {
    Crypt::CKeyAes* aes = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, Crypt::CKeyAes)();
    // The result needs no check, since SetKey asserts on a wrong key length and otherwise returns
    // true.
    aes->SetKey(keyBytes, key);
    return aes;
}
