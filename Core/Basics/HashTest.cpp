#include "Core/Basics/Hash.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(HashFunctions, EmptyInputGivesTheSeed) {
    EXPECT_EQ(StrHash(""), 0x325D1EAEu);
    EXPECT_EQ(StrHash(u""), 0x325D1EAEu);
    EXPECT_EQ(StrHashI(""), 0x325D1EAEu);
    EXPECT_EQ(StrHashI(u""), 0x325D1EAEu);
    EXPECT_EQ(HashBytes(nullptr, 0), 0x325D1EAEu);
    EXPECT_EQ(StrHash("abc", 0), 0x325D1EAEu);
}

// Values worked out by hand from the seeds and the mixing table.
TEST(HashFunctions, StringHashKnownValues) {
    EXPECT_EQ(StrHash("abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHash(u"abc"), 0x34EA71C8u);
    EXPECT_EQ(StrHashI("abc"), 0x34EA7428u);
    EXPECT_EQ(StrHash("Hello, World"), 0xFF5D538Au);
    EXPECT_EQ(StrHash(u"\u20AC"), 0xFAF29D81u);
}

TEST(HashFunctions, FoldingCoversAsciiLettersOnly) {
    EXPECT_EQ(StrHashI("ABC"), StrHash("ABC"));
    EXPECT_EQ(StrHashI("abc"), StrHash("ABC"));
    EXPECT_EQ(StrHashI(u"abc"), StrHash(u"ABC"));
    EXPECT_EQ(StrHashI("MiXeD_42"), StrHashI("mIxEd_42"));
    EXPECT_NE(StrHash("abc"), StrHash("ABC"));
    // Neighbours of the letter ranges and non-ASCII letters keep their case.
    for (const char* s : {"@", "[", "`", "{", "\xE9"})
        EXPECT_EQ(StrHashI(s), StrHash(s)) << s;
    EXPECT_EQ(StrHashI(u"\u00E9"), StrHash(u"\u00E9"));
    EXPECT_NE(StrHashI(u"\u00E9"), StrHash(u"\u00C9"));
}

TEST(HashFunctions, EightBitCharactersAreSignExtended) {
    EXPECT_EQ(StrHash("\xE9"), 0x0367A4BDu);
    EXPECT_EQ(StrHash(u"\u00E9"), 0x6F0D9DBDu);
    // 0xFFE9 is what sign extension of 0xE9 gives in the low 16 bits, but the
    // wide form is zero-extended, so the two still differ.
    EXPECT_NE(StrHash("\xE9"), StrHash(u"\uFFE9"));
}

TEST(HashFunctions, CountAndTerminatorLimitTheString) {
    EXPECT_EQ(StrHash("abcdef", 3), StrHash("abc"));
    EXPECT_EQ(StrHash(u"abcdef", 3), StrHash(u"abc"));
    EXPECT_EQ(StrHashI("ABCdef", 3), StrHash("ABC"));
    EXPECT_EQ(StrHash("abc", 100), StrHash("abc"));
    EXPECT_EQ(StrHash("ab\0cd", HASH_NO_LIMIT), StrHash("ab"));
}

TEST(HashFunctions, ByteTableIsFixedAndDistinct) {
    EXPECT_EQ(HASH_BYTE_TABLE[0], 0x2EB3C21Du);
    EXPECT_EQ(HASH_BYTE_TABLE[1], 0xA6F1D482u);
    EXPECT_EQ(HASH_BYTE_TABLE[2], 0xBE24628Fu);
    EXPECT_EQ(HASH_BYTE_TABLE[3], 0x35699E30u);
    EXPECT_EQ(HASH_BYTE_TABLE[0x32], 0x5378CE3Bu);
    std::set<uint32_t> values(HASH_BYTE_TABLE, HASH_BYTE_TABLE + 256);
    EXPECT_EQ(values.size(), 256u);

    // The free entries follow the rule written beside the table.
    uint64_t state = 0x325D1EAE;
    for (unsigned i = 0; i < 256; ++i) {
        if (i < 4 || i == 0x32)
            continue;
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        EXPECT_EQ(HASH_BYTE_TABLE[i], static_cast<uint32_t>(z >> 32)) << i;
    }
}

// The first step reads only the entries the seed's top byte (0x32) and bytes
// 0 to 3 select, so these follow from the fixed entries alone.
TEST(HashFunctions, ByteHashFirstStep) {
    for (uint8_t x = 0; x < 4; ++x) {
        const uint32_t expect = 0x325D1EAEu + (0x5378CE3Bu ^ HASH_BYTE_TABLE[x] ^ (0x325D1EAEu >> 6));
        EXPECT_EQ(HashBytes(&x, 1), expect) << int(x);
    }
}

// The value hashes take their first two steps from a table; they must agree
// with the plain byte hash everywhere.
TEST(HashFunctions, ValueHashesEqualTheByteHash) {
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 200000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const uint32_t v32 = static_cast<uint32_t>(x);
        ASSERT_EQ(HashU32(v32), HashBytes(&v32, 4)) << v32;
        ASSERT_EQ(HashU64(&x), HashBytes(&x, 8)) << x;
    }
    for (uint32_t v : {0u, 0xFFu, 0xFF00u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(HashU32(v), HashBytes(&v, 4)) << v;
        const uint64_t w = (static_cast<uint64_t>(v) << 32) | v;
        EXPECT_EQ(HashU64(&w), HashBytes(&w, 8)) << w;
    }
}

TEST(HashFunctions, ValueHashesReadLowByteFirst) {
    const uint8_t bytes32[] = {0x04, 0x03, 0x02, 0x01};
    const uint32_t v32 = 0x01020304u;
    EXPECT_EQ(HashU32(v32), HashBytes(bytes32, 4));
    EXPECT_EQ(HashU32Key(&v32), HashU32(v32));
    EXPECT_EQ(HashU32Bytes(bytes32), HashU32(v32));
    EXPECT_EQ(HashU32(v32), 0xEC76B726u);
    EXPECT_EQ(HashU32(0), 0x2EDEA965u);

    const uint8_t bytes64[] = {8, 7, 6, 5, 4, 3, 2, 1};
    const uint64_t v64 = 0x0102030405060708ull;
    EXPECT_EQ(HashU64(&v64), HashBytes(bytes64, 8));
    EXPECT_EQ(HashU64Bytes(bytes64), HashU64(&v64));
    EXPECT_EQ(HashU64(&v64), 0xCC454E05u);
    // Unaligned reads.
    uint8_t buffer[12] = {};
    for (int i = 0; i < 8; ++i)
        buffer[3 + i] = bytes64[i];
    EXPECT_EQ(HashU64Bytes(buffer + 3), HashU64(&v64));
    EXPECT_EQ(HashU32Bytes(buffer + 7), HashU32(v32));
}

}  // namespace
