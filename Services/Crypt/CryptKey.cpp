/*
 * Derives 20 bytes from a key of any nonzero length. The key is repeated or XOR-folded into one
 * 20-byte block, which then goes through five SHA-1 style rounds with the input words added back
 * at the end.
 */
#include "Services/Crypt/Crypt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

inline uint32_t Rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

void CryptMixKey20(const uint8_t* in, uint8_t* out) {
    ASSERT(in);
    ASSERT(out);
    uint32_t w[5];
    std::memcpy(w, in, sizeof(w));  // little-endian words
    uint32_t a = 0x67452301u, b = 0xEFCDAB89u, c = 0x98BADCFEu, d = 0x10325476u, e = 0xC3D2E1F0u;
    for (int t = 0; t < 5; ++t) {
        const uint32_t temp = Rol(a, 5) + (d ^ (b & (c ^ d))) + e + 0x5A827999u + w[t];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = temp;
    }
    // The result is built in w and copied out last, so out may be the same buffer as in.
    w[0] += a;
    w[1] += b;
    w[2] += c;
    w[3] += d;
    w[4] += e;
    std::memcpy(out, w, sizeof(w));
    MemWipe(w, sizeof(w));
}

void CryptKeyHash20(uint32_t keyBytes, const void* key, TFArray<uint8_t>* out) {
    ASSERT(keyBytes);
    ASSERT(key);
    ASSERT(out);
    const uint8_t* k = static_cast<const uint8_t*>(key);
    uint8_t block[CRYPT_KEY20_BYTES];
    for (uint32_t n = 0; n < CRYPT_KEY20_BYTES; ++n)
        block[n] = k[n % keyBytes];
    // Bytes past the twentieth fold back in: with 41 bytes, block[0] ends as k[0] ^ k[20] ^ k[40].
    for (uint32_t n = CRYPT_KEY20_BYTES; n < keyBytes; ++n)
        block[n % CRYPT_KEY20_BYTES] ^= k[n];
    out->SetCount(CRYPT_KEY20_BYTES);
    CryptMixKey20(block, out->Ptr());
    MemWipe(block, sizeof(block));
}
