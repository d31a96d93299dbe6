#pragma once
// The two hash families of the program's hashed containers.
//
// String hash: three words mixed per character through a 16-word table; the
// 8-bit forms sign-extend each character, the 16-bit forms zero-extend it, and
// the folding forms (StrHashI) hash 'a' to 'z' as 'A' to 'Z'. Hashing stops at
// the first zero character or after count characters (HASH_NO_LIMIT: none).
//
// Byte hash: one word mixed per byte through a 256-word table; the keys of
// TDictionary and THashKeyVal. Multi-byte values hash their bytes low byte
// first, which on this (little-endian) machine is also their memory order.
//
// Hash values live only inside the running program; they are never stored or
// sent.

#include "Core/Basics/Types.h"

#include <cstring>

constexpr uint32_t HASH_SEED = 0x325D1EAEu;
constexpr uint32_t HASH_NO_LIMIT = 0xFFFFFFFFu;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the byte hash reads values in memory order");

extern const uint32_t HASH_STR_MIX[16];
extern const uint32_t HASH_BYTE_TABLE[256];

// The first step of the byte hash for each first byte: its result and the
// part of the second step that depends on it, so that the value hashes start
// two steps in.
struct HashByteStart {
    uint32_t hash;
    uint32_t mix;
};
struct HashByteStarts {
    HashByteStart entry[256];
};
extern const HashByteStarts HASH_BYTE_STARTS;

uint32_t StrHash(const char* str, uint32_t count = HASH_NO_LIMIT);
uint32_t StrHash(const wchar* str, uint32_t count = HASH_NO_LIMIT);
uint32_t StrHashI(const char* str, uint32_t count = HASH_NO_LIMIT);
uint32_t StrHashI(const wchar* str, uint32_t count = HASH_NO_LIMIT);

// One step of the byte hash.
inline uint32_t HashByteStep(uint32_t h, uint8_t x) {
    return h + (HASH_BYTE_TABLE[h >> 24] ^ HASH_BYTE_TABLE[x] ^ (h >> 6));
}

// The byte hash carried on over a value's four bytes, low byte first.
inline uint32_t HashU32Step(uint32_t h, uint32_t value) {
    for (uint32_t i = 0; i < 4; ++i)
        h = HashByteStep(h, static_cast<uint8_t>(value >> (8 * i)));
    return h;
}

// The byte hash of any run of bytes; HASH_SEED for none.
inline uint32_t HashBytes(const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t h = HASH_SEED;
    for (uint32_t i = 0; i < bytes; ++i)
        h = HashByteStep(h, p[i]);
    return h;
}

// The byte hash after its first two bytes.
inline uint32_t HashByteStart2(uint8_t x0, uint8_t x1) {
    const HashByteStart& start = HASH_BYTE_STARTS.entry[x0];
    return start.hash + (start.mix ^ HASH_BYTE_TABLE[x1]);
}

inline uint32_t HashU32(uint32_t value) {
    uint32_t h = HashByteStart2(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8));
    h = HashByteStep(h, static_cast<uint8_t>(value >> 16));
    h = HashByteStep(h, static_cast<uint8_t>(value >> 24));
    return h;
}

inline uint32_t HashU32Key(const uint32_t* value) {
    return HashU32(*value);
}

inline uint32_t HashU32Bytes(const void* ptr) {
    uint32_t value;
    std::memcpy(&value, ptr, sizeof(value));
    return HashU32(value);
}

inline uint32_t HashU64(const uint64_t* value) {
    const uint64_t v = *value;
    uint32_t h = HashByteStart2(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8));
    for (unsigned shift = 16; shift < 64; shift += 8)
        h = HashByteStep(h, static_cast<uint8_t>(v >> shift));
    return h;
}

inline uint32_t HashU64Bytes(const void* ptr) {
    uint64_t value;
    std::memcpy(&value, ptr, sizeof(value));
    return HashU64(&value);
}
