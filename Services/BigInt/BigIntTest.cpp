#include "Services/BigInt/BigInt.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Words = std::vector<uint32_t>;

// A BigInt that frees itself.
struct Big {
    Big() { BigInit(&b); }
    explicit Big(const Words& w) {
        BigInitBytes(&b, w.data(), static_cast<uint32_t>(w.size() * 4));
    }
    Big(const Big& other) { BigInitCopy(&b, other.b); }
    Big& operator=(const Big&) = delete;
    ~Big() { BigFree(&b); }
    Words Get() const { return Words(b.words, b.words + b.count); }
    BigInt b;
};

// A GMP integer that frees itself.
struct Mpz {
    Mpz() { mpz_init(z); }
    explicit Mpz(const BigInt& b) {
        mpz_init(z);
        mpz_import(z, b.count, -1, 4, 0, 0, b.words);
    }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(z); }
    Words Get() const {
        Words w((mpz_sizeinbase(z, 2) + 31) / 32 + 1);
        size_t count = 0;
        mpz_export(w.data(), &count, -1, 4, 0, 0, z);
        w.resize(mpz_sgn(z) ? count : 0);
        return w;
    }
    mpz_t z;
};

std::string Text(const BigInt& b) {
    Mpz m(b);
    char* s = mpz_get_str(nullptr, 16, m.z);
    std::string out(s);
    void (*freeFn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFn);
    freeFn(s, out.size() + 1);
    return out;
}

// Random operands, normalised, with words that sit on the edges of the
// digit arithmetic (0, 1, all ones, the top bit) mixed into random ones.
Words RandomWords(std::mt19937& rng, uint32_t maxWords) {
    const uint32_t n = rng() % (maxWords + 1);
    Words w(n);
    const uint32_t edges[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFEu};
    const bool edgy = rng() % 3 == 0;
    for (uint32_t& x : w)
        x = edgy && rng() % 2 ? edges[rng() % 6] : static_cast<uint32_t>(rng());
    while (!w.empty() && !w.back())
        w.pop_back();
    return w;
}

TEST(BigIntTest, BytesRoundTrip) {
    const uint8_t five[5] = {1, 0, 0, 0, 2};
    Big a;
    BigFromBytes(&a.b, five, 5);
    EXPECT_EQ(a.Get(), (Words{1, 2}));
    uint32_t byteCount = 0;
    const uint8_t* bytes = BigGetBytes(a.b, &byteCount);
    EXPECT_EQ(byteCount, 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + byteCount), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0}));

    // Zero top bytes are dropped to whole words.
    std::vector<uint8_t> sixtyFour(64, 0xA5);
    for (int i = 60; i < 64; ++i)
        sixtyFour[i] = 0;
    BigFromBytes(&a.b, sixtyFour.data(), 64);
    EXPECT_EQ(a.b.count, 15u);
    BigFromBytes(&a.b, sixtyFour.data(), 3);
    EXPECT_EQ(a.Get(), Words{0xA5A5A5u});
    BigFromBytes(&a.b, nullptr, 0);
    EXPECT_EQ(a.b.count, 0u);

    // Zero has no words; an integer may be refilled from its own bytes.
    BigFromU32(&a.b, 0);
    EXPECT_EQ(a.b.count, 0u);
    BigFromBytes(&a.b, sixtyFour.data(), 64);
    bytes = BigGetBytes(a.b, &byteCount);
    BigFromBytes(&a.b, bytes + 4, byteCount - 4);
    EXPECT_EQ(a.b.count, 14u);
    EXPECT_EQ(a.b.words[0], 0xA5A5A5A5u);
}

TEST(BigIntTest, Compare) {
    const Words zero, one{1}, two{2}, big{0, 1}, bigger{1, 1}, biggest{0, 2};
    const std::vector<Words> ordered = {zero, one, two, big, bigger, biggest};
    for (size_t i = 0; i < ordered.size(); ++i) {
        for (size_t j = 0; j < ordered.size(); ++j) {
            Big a(ordered[i]), b(ordered[j]);
            EXPECT_EQ(BigCompare(a.b, b.b), i < j ? -1 : i > j ? 1 : 0) << i << " " << j;
        }
    }
    const struct {
        Words a;
        uint32_t v;
        int expected;
    } cases[] = {
        {zero, 0, 0}, {zero, 1, -1}, {one, 0, 1}, {one, 1, 0}, {one, 2, -1}, {{7}, 0xFFFFFFFFu, -1},
        {{0xFFFFFFFFu}, 7, 1}, {big, 0xFFFFFFFFu, 1},
    };
    for (const auto& c : cases) {
        Big a(c.a);
        EXPECT_EQ(BigCompareU32(a.b, c.v), c.expected) << c.v;
    }
}

TEST(BigIntTest, ArithmeticMatchesGmp) {
    std::mt19937 rng(112);
    for (int round = 0; round < 3000; ++round) {
        // The first rounds are long enough to need scratch off the stack.
        const uint32_t maxWords = round < 40 ? 200 : 40;
        Big a(RandomWords(rng, maxWords)), b(RandomWords(rng, round % 4 ? maxWords : 3));
        Mpz za(a.b), zb(b.b), want;
        Big r;
        const std::string at = Text(a.b) + " " + Text(b.b);

        BigAdd(&r.b, a.b, b.b);
        mpz_add(want.z, za.z, zb.z);
        ASSERT_EQ(r.Get(), want.Get()) << "add " << at;

        const bool aLarger = BigCompare(a.b, b.b) >= 0;
        ASSERT_EQ(aLarger, mpz_cmp(za.z, zb.z) >= 0) << at;
        BigSub(&r.b, aLarger ? a.b : b.b, aLarger ? b.b : a.b);
        mpz_sub(want.z, aLarger ? za.z : zb.z, aLarger ? zb.z : za.z);
        ASSERT_EQ(r.Get(), want.Get()) << "sub " << at;

        BigMul(&r.b, a.b, b.b);
        mpz_mul(want.z, za.z, zb.z);
        ASSERT_EQ(r.Get(), want.Get()) << "mul " << at;

        BigSquare(&r.b, a.b);
        mpz_mul(want.z, za.z, za.z);
        ASSERT_EQ(r.Get(), want.Get()) << "square " << at;

        const uint32_t v = round % 5 ? static_cast<uint32_t>(rng()) : (round % 2 ? 0u : 0xFFFFFFFFu);
        BigMulU32(&r.b, a.b, v);
        mpz_mul_ui(want.z, za.z, v);
        ASSERT_EQ(r.Get(), want.Get()) << "mulU32 " << at << " " << v;

        const uint32_t bits = rng() % 32;
        BigShiftLeft(&r.b, a.b, bits);
        mpz_mul_2exp(want.z, za.z, bits);
        ASSERT_EQ(r.Get(), want.Get()) << "shl " << bits << " " << at;
        BigShiftRight(&r.b, a.b, bits);
        mpz_fdiv_q_2exp(want.z, za.z, bits);
        ASSERT_EQ(r.Get(), want.Get()) << "shr " << bits << " " << at;

        if (b.b.count) {
            Big q, rem;
            BigDivMod(&q.b, a.b, b.b, &rem.b);
            Mpz wq, wr;
            mpz_fdiv_qr(wq.z, wr.z, za.z, zb.z);
            ASSERT_EQ(q.Get(), wq.Get()) << "quotient " << at;
            ASSERT_EQ(rem.Get(), wr.Get()) << "remainder " << at;
            BigMod(&r.b, a.b, b.b);
            ASSERT_EQ(r.Get(), wr.Get()) << "mod " << at;

            Big c(RandomWords(rng, 40));
            Mpz zc(c.b);
            BigMulMod(&r.b, a.b, c.b, b.b);
            mpz_mul(want.z, za.z, zc.z);
            mpz_fdiv_r(want.z, want.z, zb.z);
            ASSERT_EQ(r.Get(), want.Get()) << "mulmod " << at << " " << Text(c.b);

            // One operand given twice squares it.
            BigMulMod(&r.b, c.b, c.b, b.b);
            mpz_mul(want.z, zc.z, zc.z);
            mpz_fdiv_r(want.z, want.z, zb.z);
            ASSERT_EQ(r.Get(), want.Get()) << "mulmod square " << at << " " << Text(c.b);
        }
    }
}

// Divisions whose estimated digits need the most correction: divisors with
// a small or an all-ones top word, and dividends just around multiples.
TEST(BigIntTest, DivisionEdgesMatchGmp) {
    std::mt19937 rng(5);
    for (int round = 0; round < 2000; ++round) {
        Words d = RandomWords(rng, 6);
        if (d.empty())
            d.push_back(1);
        d.back() = round % 3 == 0 ? 1 : round % 3 == 1 ? 0xFFFFFFFFu : 0x80000000u;
        Big divisor(d), q0(RandomWords(rng, 6)), r0;
        // a = q0 * d + (d - 1, 0 or a random remainder)
        Big a, one(Words{1});
        BigMul(&a.b, q0.b, divisor.b);
        if (round % 2) {
            BigSub(&r0.b, divisor.b, one.b);
            BigAdd(&a.b, a.b, r0.b);
        }
        Mpz za(a.b), zd(divisor.b), wq, wr;
        mpz_fdiv_qr(wq.z, wr.z, za.z, zd.z);
        Big q, rem;
        BigDivMod(&q.b, a.b, divisor.b, &rem.b);
        ASSERT_EQ(q.Get(), wq.Get()) << Text(a.b) << " / " << Text(divisor.b);
        ASSERT_EQ(rem.Get(), wr.Get()) << Text(a.b) << " % " << Text(divisor.b);
    }
}

TEST(BigIntTest, PowModMatchesGmp) {
    std::mt19937 rng(6);
    for (int round = 0; round < 60; ++round) {
        const uint32_t modWords = round < 20 ? 16 : round < 40 ? 32 : 1 + rng() % 5;
        Words mw(modWords);
        for (uint32_t& x : mw)
            x = static_cast<uint32_t>(rng());
        mw.back() |= 1u << (rng() % 32);
        if (round % 2)
            mw[0] |= 1;  // odd, like a prime modulus
        else
            mw[0] &= ~1u;
        Big m(mw), base(RandomWords(rng, modWords + 2)), e(RandomWords(rng, round % 7 ? 16 : 1));
        Mpz zm(m.b), zb(base.b), ze(e.b), want;
        Big r;
        BigPowMod(&r.b, base.b, e.b, m.b);
        mpz_powm(want.z, zb.z, ze.z, zm.z);
        ASSERT_EQ(r.Get(), want.Get()) << Text(base.b) << " ^ " << Text(e.b) << " % " << Text(m.b);

        // Small bases take the two-bit path, large ones the one-bit path;
        // the small modulus sends even small bases down the one-bit one.
        for (uint32_t g : {0u, 1u, 2u, 3u, 1625u, 1626u, 0x10000u, 0xFFFFFFFFu}) {
            BigPowModU32(&r.b, g, e.b, m.b);
            Mpz zg;
            mpz_set_ui(zg.z, g);
            mpz_powm(want.z, zg.z, ze.z, zm.z);
            ASSERT_EQ(r.Get(), want.Get()) << g << " ^ " << Text(e.b) << " % " << Text(m.b);
        }
    }

    // Exponent 0 gives 1; a base of 0 gives 0; a base above the modulus is
    // reduced first.
    Big zero, m(Words{0x12345677u, 0x9}), big(Words{5, 0, 0, 0x77}), three(Words{3}), r;
    BigPowMod(&r.b, big.b, zero.b, m.b);
    EXPECT_EQ(r.Get(), Words{1});
    BigPowModU32(&r.b, 9, zero.b, m.b);
    EXPECT_EQ(r.Get(), Words{1});
    BigPowMod(&r.b, zero.b, three.b, m.b);
    EXPECT_EQ(r.Get(), Words{});
    Big reduced;
    BigMod(&reduced.b, big.b, m.b);
    Big viaReduced;
    BigPowMod(&viaReduced.b, reduced.b, three.b, m.b);
    BigPowMod(&r.b, big.b, three.b, m.b);
    EXPECT_EQ(r.Get(), viaReduced.Get());
}

TEST(BigIntTest, ResultMayBeAnOperand) {
    std::mt19937 rng(7);
    using Op = std::function<void(BigInt*, const BigInt&, const BigInt&, const BigInt&)>;
    // Which operands each operation reads, so the result is tried in each.
    const struct {
        const char* name;
        bool readsB;
        bool readsM;
        Op op;
    } ops[] = {
        {"add", true, false, [](BigInt* r, const BigInt& a, const BigInt& b, const BigInt&) { BigAdd(r, a, b); }},
        {"mul", true, false, [](BigInt* r, const BigInt& a, const BigInt& b, const BigInt&) { BigMul(r, a, b); }},
        {"square", false, false, [](BigInt* r, const BigInt& a, const BigInt&, const BigInt&) { BigSquare(r, a); }},
        {"mulU32", false, false,
         [](BigInt* r, const BigInt& a, const BigInt&, const BigInt&) { BigMulU32(r, a, 0xDEADBEEFu); }},
        {"shl", false, false, [](BigInt* r, const BigInt& a, const BigInt&, const BigInt&) { BigShiftLeft(r, a, 13); }},
        {"shr", false, false, [](BigInt* r, const BigInt& a, const BigInt&, const BigInt&) { BigShiftRight(r, a, 7); }},
        {"mod", false, true, [](BigInt* r, const BigInt& a, const BigInt&, const BigInt& m) { BigMod(r, a, m); }},
        {"mulmod", true, true,
         [](BigInt* r, const BigInt& a, const BigInt& b, const BigInt& m) { BigMulMod(r, a, b, m); }},
        {"powmod", true, true,
         [](BigInt* r, const BigInt& a, const BigInt& b, const BigInt& m) { BigPowMod(r, a, b, m); }},
        {"quotient", false, true,
         [](BigInt* r, const BigInt& a, const BigInt&, const BigInt& m) { BigDivMod(r, a, m, nullptr); }},
    };
    for (int round = 0; round < 20; ++round) {
        Words aw = RandomWords(rng, 12), bw = RandomWords(rng, 12), mw = RandomWords(rng, 8);
        if (mw.empty())
            mw.push_back(97);
        for (const auto& o : ops) {
            Big r;
            {
                Big a(aw), b(bw), m(mw);
                o.op(&r.b, a.b, b.b, m.b);
                o.op(&a.b, a.b, b.b, m.b);
                EXPECT_EQ(a.Get(), r.Get()) << o.name << " into a";
            }
            if (o.readsB) {
                Big a(aw), b(bw), m(mw);
                o.op(&b.b, a.b, b.b, m.b);
                EXPECT_EQ(b.Get(), r.Get()) << o.name << " into b";
            }
            if (o.readsM) {
                Big a(aw), b(bw), m(mw);
                o.op(&m.b, a.b, b.b, m.b);
                EXPECT_EQ(m.Get(), r.Get()) << o.name << " into m";
            }
        }
        // Quotient and remainder into the dividend and the divisor.
        Big a(aw), m(mw), q, rem;
        BigDivMod(&q.b, a.b, m.b, &rem.b);
        BigDivMod(&a.b, a.b, m.b, &m.b);
        EXPECT_EQ(a.Get(), q.Get());
        EXPECT_EQ(m.Get(), rem.Get());
        Big s(aw);
        BigSub(&s.b, s.b, s.b);
        EXPECT_EQ(s.b.count, 0u);
        Big c(aw);
        BigCopy(&c.b, c.b);
        EXPECT_EQ(c.Get(), aw);
    }
}

TEST(BigIntTest, SetBits) {
    const struct {
        uint32_t first, count;
    } cases[] = {{0, 0}, {5, 0}, {0, 1}, {0, 32}, {0, 33}, {31, 1}, {31, 2}, {32, 1}, {3, 90}, {64, 64}, {100, 1}};
    for (const auto& c : cases) {
        Big r(Words{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        BigSetBits(&r.b, c.first, c.count);
        Mpz want;
        for (uint32_t i = 0; i < c.count; ++i)
            mpz_setbit(want.z, c.first + i);
        EXPECT_EQ(r.Get(), want.Get()) << c.first << " " << c.count;
    }
}

TEST(BigIntTest, ExternalStorage) {
    uint32_t words[4] = {5, 6, 0, 0};
    BigInt a;
    BigInit(&a);
    BigAttach(&a, words, 4);
    EXPECT_EQ(a.count, 2u);
    Big b(Words{0xFFFFFFFFu, 0xFFFFFFFFu});
    BigMul(&a, a, b.b);  // fits in four words
    Mpz want;
    mpz_set_str(want.z, "600000004fffffff9fffffffb", 16);  // (6 << 32 | 5) * (2^64 - 1)
    EXPECT_EQ(Words(a.words, a.words + a.count), want.Get());
    EXPECT_EQ(a.words, words);
    BigFree(&a);  // neither frees nor clears the caller's words
    EXPECT_EQ(a.count, 0u);
    EXPECT_EQ(Words(words, words + 4), want.Get());

    BigInit(&a);
    BigAttach(&a, words, 4);
    BigClearWords(&a);
    EXPECT_EQ(a.count, 0u);
    for (uint32_t w : words)
        EXPECT_EQ(w, 0u);
    BigFree(&a);
}

TEST(BigIntTest, RandomBits) {
    // The same seed draws the same numbers and is advanced alike.
    const Words seedWords = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, 0x55555555u};
    Big s1(seedWords), s2(seedWords), r1, r2;
    BigRandomBits(&r1.b, 512, &s1.b);
    BigRandomBits(&r2.b, 512, &s2.b);
    EXPECT_EQ(r1.Get(), r2.Get());
    EXPECT_EQ(s1.Get(), s2.Get());
    EXPECT_EQ(r1.b.count, 16u);
    EXPECT_NE(s1.Get(), seedWords);

    // Each generator's last state went back into the seed, rotated so that
    // the word after the last one used (16 mod 5 = 1) comes first: the high
    // half of the last word a generator made is the low half of its state.
    ASSERT_EQ(s1.b.count, 5u);
    for (uint32_t c = 0; c < 5; ++c) {
        const uint32_t lastWord = c == 0 ? 15 : 10 + c;
        const uint32_t stateAt = (c + 5 - 1) % 5;
        EXPECT_EQ(r1.b.words[lastWord] >> 16, s1.b.words[stateAt] & 0xFFFFu) << c;
        EXPECT_LT(s1.b.words[stateAt], 0x80000000u);
    }
    Big again;
    BigRandomBits(&again.b, 512, &s1.b);
    EXPECT_NE(again.Get(), r1.Get());

    // Results stay below 2^bits and are normalised; a seed without words
    // works as one word of 0.
    for (uint32_t bits : {0u, 1u, 15u, 31u, 32u, 33u, 160u, 511u}) {
        Big seed(Words{0xCAFEF00Du, 7}), r;
        for (int k = 0; k < 20; ++k) {
            BigRandomBits(&r.b, bits, &seed.b);
            Mpz z(r.b);
            EXPECT_LE(mpz_sizeinbase(z.z, 2), bits ? bits : 1u) << bits;
            EXPECT_TRUE(!r.b.count || r.b.words[r.b.count - 1]) << bits;
        }
    }
    Big empty, r;
    BigRandomBits(&r.b, 64, &empty.b);
    EXPECT_EQ(r.b.count, 2u);
    EXPECT_EQ(empty.b.count, 1u);
}

TEST(BigIntTest, RandomBitsDrawsTheSeedGenerators) {
    // Values worked out by hand from the generator: two steps of
    // s = (s * 48271 + s / 44488) mod 2^31 per word, the first pass over the
    // seed words starting from the word XOR 0x3C6EF372.
    struct Case {
        uint32_t bits;
        Words seed;
        Words drawn;
        Words seedAfter;
    };
    const Case cases[] = {
        // Three words from two generators; the last masked to 16 bits; the
        // seed rotated so that word 1 (after the last one used) leads.
        {80, {0x11111111u, 0x22222222u}, {0xF31E6C53u, 0x8D69D852u, 0x6061u}, {0x46268D69u, 0x39043FE7u}},
        // A seed without words works as one word of 0.
        {64, {}, {0x310C0DB4u, 0x03B2DE51u}, {0x055603B2u}},
        // Nothing drawn: the seed stays as it was.
        {0, {0x11111111u, 0x22222222u}, {}, {0x11111111u, 0x22222222u}},
    };
    for (const Case& c : cases) {
        Big seed(c.seed), r;
        BigRandomBits(&r.b, c.bits, &seed.b);
        EXPECT_EQ(r.Get(), c.drawn) << c.bits;
        EXPECT_EQ(seed.Get(), c.seedAfter) << c.bits;
    }

    // A seed longer than the stack scratch: every generator starts from its
    // own word and the rotation keeps all of them.
    Words longSeed(300);
    for (uint32_t i = 0; i < 300; ++i)
        longSeed[i] = i * 0x9E3779B9u + 1;
    Big seed(longSeed), r;
    BigRandomBits(&r.b, 301 * 32, &seed.b);
    ASSERT_EQ(r.b.count, 301u);
    ASSERT_EQ(seed.b.count, 300u);
    // Word 300 continued generator 0, which now sits last after the rotation
    // by one; word 0 came from the same generator's first pass.
    EXPECT_EQ(r.b.words[300] >> 16, seed.b.words[299] & 0xFFFFu);
    EXPECT_NE(r.b.words[0], r.b.words[300]);
}

TEST(BigIntDeathTest, Preconditions) {
    Big zero, one(Words{1}), two(Words{2}), r;
    EXPECT_DEATH(BigDivMod(&r.b, one.b, zero.b, nullptr), "divisor != 0");
    EXPECT_DEATH(BigPowMod(&r.b, one.b, one.b, zero.b), "m != 0");
    EXPECT_DEATH(BigSub(&r.b, one.b, two.b), "a >= b");
    EXPECT_DEATH(BigShiftLeft(&r.b, one.b, 32), "bits < 32");
    EXPECT_DEATH(
        {
            uint32_t words[1] = {0};
            BigInt a;
            BigInit(&a);
            BigAttach(&a, words, 1);
            BigSetBits(&a, 0, 40);
        },
        "external BigInt storage is too small");
    EXPECT_DEATH(BigRandomBits(&r.b, 32, &r.b), "r != seed");
}

}  // namespace
