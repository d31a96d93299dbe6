#pragma once
// SHA-1 and SHA-256 (FIPS 180).
//
// SHA-1 digests are five 32-bit words H0..H4 in host order: viewed as 20
// bytes, each group of four bytes is the reverse of the usual byte form.
// SHA-256 digests are the usual 32 bytes (big-endian words).

#include "Core/Basics/Types.h"

constexpr uint32_t SHA1_DIGEST_WORDS = 5;
constexpr uint32_t SHA1_DIGEST_BYTES = 20;
constexpr uint32_t SHA256_DIGEST_BYTES = 32;

// SHA-1 message state, held by the caller; the digest words are held apart.
struct ShsInfo {
    uint32_t countLo;  // message length in bits, low word
    uint32_t countHi;  // message length in bits, high word
    uint32_t data[16];  // the block being filled, byte by byte
};
static_assert(sizeof(ShsInfo) == 72, "ShsInfo is 72 bytes");

// digest points to SHA1_DIGEST_WORDS words.
void Sha1Init(ShsInfo* shsInfo, uint32_t* digest);
// buffer may be null only when bytes is 0.
void Sha1Update(ShsInfo* shsInfo, uint32_t* digest, const void* buffer, uint32_t bytes);
// Pads and ends the message; the digest words hold the result.
void Sha1Final(ShsInfo* shsInfo, uint32_t* digest);
void Sha1Compute(uint32_t* digest, uint32_t bytes, const void* buffer);

void Sha256Compute(uint8_t* output, const void* data, uint32_t bytes);
// SHA-256 of the concatenation of count buffers, in order.
void Sha256ComputeV(uint8_t* output, uint32_t count, const void* const* pointers, const uint32_t* lengths);

// The compression paths. Every path gives the same digests; by default the
// fastest the processor has is used: the SHA extensions, else an SSSE3
// message schedule, else portable code.
enum EHashPath : uint32_t {
    HASH_PATH_PORTABLE = 0,
    HASH_PATH_SSSE3 = 1,
    HASH_PATH_SHA_NI = 2,
};
bool HashPathAvailable(EHashPath path);
// Test seam: SHA-1 and SHA-256 take path (which must be available) from now
// on; returns the path used before.
EHashPath HashUsePath(EHashPath path);
