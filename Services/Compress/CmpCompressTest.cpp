#include "Services/Compress/CmpCompress.h"

#include "Core/Basics/Hash.h"
#include "Services/Compress/CmpBitWriter.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Compress/CmpDictHash.h"
#include "Services/Compress/CmpHuffman.h"
#include "Services/Compress/CmpTestEncoder.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using CmpTest::Bytes;

//============================================================================
// Driving the compressor
//============================================================================

struct Compressed {
    Bytes bytes;
    uint32_t usedOld;
};

// Compresses from and into buffers of exactly the sizes given, so that the
// address sanitizer sees any access beyond them.
Compressed Compress(const Bytes& data, const Bytes* old = nullptr) {
    std::unique_ptr<uint8_t[]> in(data.empty() ? nullptr : new uint8_t[data.size()]);
    if (in)
        std::memcpy(in.get(), data.data(), data.size());
    std::unique_ptr<uint8_t[]> oldCopy;
    if (old) {
        oldCopy.reset(new uint8_t[std::max<size_t>(old->size(), 1)]);
        if (!old->empty())
            std::memcpy(oldCopy.get(), old->data(), old->size());
    }
    std::unique_ptr<uint8_t[]> out(data.empty() ? nullptr : new uint8_t[data.size()]);
    uint32_t outBytes = 0xDEADBEEF;
    uint32_t usedOld = 0xDEADBEEF;
    CmpCompress(out.get(), &outBytes, in.get(), static_cast<uint32_t>(data.size()), oldCopy.get(),
                old ? static_cast<uint32_t>(old->size()) : 0, 0, &usedOld);
    EXPECT_LE(outBytes, data.size());
    if (outBytes > data.size())
        outBytes = 0;
    return {Bytes(out.get(), out.get() + outBytes), usedOld};
}

bool IsStored(const Compressed& c, const Bytes& data) {
    return c.bytes.size() == data.size();
}

// Decompresses and compares; a stored result must be the data itself.
void ExpectRoundTrip(const Compressed& c, const Bytes& data, const Bytes* old = nullptr) {
    if (IsStored(c, data)) {
        EXPECT_TRUE(c.bytes == data) << "the stored form is not the source";
        return;
    }
    EXPECT_LE(c.bytes.size() + 4, data.size());
    EXPECT_EQ(c.bytes.size() % 4, 0u);
    Bytes out(data.size());
    ASSERT_TRUE(CmpDecompress(out.data(), static_cast<uint32_t>(out.size()), c.bytes.data(),
                              static_cast<uint32_t>(c.bytes.size()), old ? old->data() : nullptr,
                              old ? static_cast<uint32_t>(old->size()) : 0));
    EXPECT_TRUE(out == data) << "the round trip changed the data";
}

uint32_t Crc(const Bytes& bytes) {
    return static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes RunOf(size_t n, uint8_t byte) {
    return Bytes(n, byte);
}

Bytes Ascii(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

// Bytes 32..95 in an order in which no 3 bytes occur twice (a de Bruijn
// sequence of order 3 over 64 symbols): no window match anywhere.
Bytes NoRepeats(size_t n) {
    constexpr int K = 64, ORDER = 3;
    Bytes seq;
    int a[ORDER + 1] = {};
    std::function<void(int, int)> build = [&](int t, int p) {
        if (t > ORDER) {
            if (ORDER % p == 0)
                for (int j = 1; j <= p; ++j)
                    seq.push_back(static_cast<uint8_t>(32 + a[j]));
            return;
        }
        a[t] = a[t - p];
        build(t + 1, p);
        for (int j = a[t - p] + 1; j < K; ++j) {
            a[t] = j;
            build(t + 1, t);
        }
    };
    build(1, 1);
    seq.resize(std::min(n, seq.size()));
    return seq;
}

// Text with a random byte after about one byte in `every`: fewer matches.
Bytes NoisyText(size_t n, uint32_t every) {
    const Bytes text = CmpTest::TextBytes(n, every);
    std::mt19937 rng(every);
    Bytes data;
    for (uint8_t c : text) {
        data.push_back(c);
        if (rng() % every == 0)
            data.push_back(static_cast<uint8_t>(rng()));
    }
    data.resize(n);
    return data;
}

//============================================================================
// Reading the stream back symbol by symbol
//============================================================================

struct Token {
    enum Kind { LITERAL, WINDOW, DELTA } kind;
    uint32_t length;  // bytes of output
    int64_t value;    // literal byte, window d (distance - 1), or delta offset
};

struct Block {
    uint32_t units;
    uint32_t symbols;
};

struct Parsed {
    bool ok = false;
    uint32_t method = 0;
    uint32_t windowMin = 0;
    uint32_t deltaMin = 0;
    std::vector<Block> blocks;
    std::vector<Token> tokens;

    size_t Count(Token::Kind kind, uint32_t length, int64_t value) const {
        size_t n = 0;
        for (const Token& t : tokens)
            n += t.kind == kind && t.length == length && t.value == value;
        return n;
    }
};

// A slow, independent reader of the stream: bits one at a time, codes looked
// up by (bit count, value).
class CParser {
public:
    explicit CParser(const Bytes& stream) : m_stream(stream) {}

    Parsed Parse(size_t outputBytes) {
        Parsed p;
        p.method = Bits(4);
        p.windowMin = Bits(4) + 1;
        if (p.method == 1)
            p.deltaMin = Bits(4) + 1;
        else if (p.method != 0)
            return p;
        size_t produced = 0;
        while (produced < outputBytes) {
            Table litLen, window, delta;
            if (!ReadTable(&litLen) || !ReadTable(&window) || (p.method == 1 && !ReadTable(&delta)))
                return p;
            Block block{Bits(4), 0};
            const uint32_t budget = (block.units + 1) * CMP_BLOCK_UNIT_SYMBOLS;
            while (block.symbols < budget && produced < outputBytes) {
                const int64_t s = Decode(litLen);
                if (s < 0)
                    return p;
                Token t{Token::LITERAL, 1, s};
                if (s >= CMP_LITERALS) {
                    const bool isDelta = s >= CMP_LITLEN_SYMBOLS_WINDOW;
                    const uint32_t lc = static_cast<uint32_t>(s - (isDelta ? CMP_LITLEN_SYMBOLS_WINDOW : CMP_LITERALS));
                    if (lc >= CMP_LENGTH_CODES)
                        return p;
                    t.length = (CMP_LENGTH_BASE[lc] | Bits(s_extraBitsLength[lc])) +
                               (isDelta ? p.deltaMin : p.windowMin);
                    if (!isDelta) {
                        const int64_t dc = Decode(window);
                        if (dc < 0 || dc >= CMP_WINDOW_DISTANCE_CODES)
                            return p;
                        t.kind = Token::WINDOW;
                        t.value = CMP_DISTANCE_BASE[dc] | Bits(s_extraBitsDistance[dc]);
                    } else {
                        const int64_t dc = Decode(delta);
                        if (dc < 0)
                            return p;
                        t.kind = Token::DELTA;
                        const int64_t magnitude = CMP_DELTA_DISTANCE_BASE[dc] + Bits(s_extraBitsDistanceDelta[dc]);
                        t.value = dc & 1 ? -magnitude : magnitude;
                    }
                }
                p.tokens.push_back(t);
                produced += t.length;
                ++block.symbols;
            }
            p.blocks.push_back(block);
        }
        p.ok = produced == outputBytes;
        return p;
    }

private:
    struct Table {
        std::unordered_map<uint64_t, uint32_t> codes;  // bitCount << 32 | value
        int zeroBitSymbol = -1;
    };

    uint32_t Bit() {
        const size_t word = m_bit / 32;
        uint32_t w = 0;
        if (4 * word + 4 <= m_stream.size())
            std::memcpy(&w, m_stream.data() + 4 * word, 4);
        const uint32_t bit = (w >> (31 - m_bit % 32)) & 1;
        ++m_bit;
        return bit;
    }
    uint32_t Bits(uint32_t count) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < count; ++k)
            v = v << 1 | Bit();
        return v;
    }
    int64_t Decode(const Table& table) {
        if (table.zeroBitSymbol >= 0)
            return table.zeroBitSymbol;
        uint32_t value = 0;
        for (uint32_t bits = 1; bits <= CMP_MAX_CODE_BITS; ++bits) {
            value = value << 1 | Bit();
            const auto it = table.codes.find(uint64_t(bits) << 32 | value);
            if (it != table.codes.end())
                return it->second;
        }
        return -1;
    }
    static const std::vector<CmpTest::Code>& RunCodes() { return CmpTest::RunCodes(); }

    bool ReadTable(Table* table) {
        Table runs;
        for (uint32_t v = 0; v < CMP_RUN_SYMBOLS; ++v)
            runs.codes[uint64_t(RunCodes()[v].bits) << 32 | RunCodes()[v].value] = v;
        const uint32_t n = Bits(CMP_SYMBOL_COUNT_BITS);
        std::vector<uint8_t> lengths(n);
        for (int64_t s = int64_t(n) - 1; s >= 0;) {
            const int64_t v = Decode(runs);
            if (v < 0 || (v >> 5) > s)
                return false;
            for (int64_t k = 0; k <= (v >> 5); ++k)
                lengths[static_cast<size_t>(s - k)] = static_cast<uint8_t>(v & 31);
            s -= (v >> 5) + 1;
        }
        bool any = false;
        for (uint8_t length : lengths)
            any |= length != 0;
        if (n && !any) {
            table->zeroBitSymbol = static_cast<int>(n - 1);
            return true;
        }
        const std::vector<CmpTest::Code> codes = CmpTest::CanonicalCodes(lengths);
        for (uint32_t s = 0; s < n; ++s)
            if (codes[s].present)
                table->codes[uint64_t(codes[s].bits) << 32 | codes[s].value] = s;
        return true;
    }

    const Bytes& m_stream;
    size_t m_bit = 0;
};

Parsed Parse(const Compressed& c, size_t outputBytes) {
    return CParser(c.bytes).Parse(outputBytes);
}

// Every block ends at the first 4096-symbol mark where it holds 65,536
// symbols or where twice its matches less those at the previous mark reach
// 5,120; blockUnits covers its symbols.
size_t ExpectBlockEnds(const Parsed& p) {
    size_t t = 0;
    size_t checkpointDecided = 0;
    for (size_t b = 0; b < p.blocks.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const Block& block = p.blocks[b];
        EXPECT_EQ(block.units, (block.symbols + 4095) / 4096 - 1);
        uint32_t matches = 0, checkpoint = 0;
        for (uint32_t k = 1; k <= block.symbols; ++k) {
            matches += p.tokens[t++].kind != Token::LITERAL;
            if (k % 4096)
                continue;
            const bool ends = k == 65536 || 2 * matches - checkpoint >= 5120;
            checkpointDecided += !ends && 2 * matches >= 5120;
            if (ends || k == block.symbols) {
                EXPECT_EQ(k, block.symbols) << "the block goes on past where it must end";
                if (b + 1 < p.blocks.size()) {
                    EXPECT_TRUE(ends) << "the block ends where it must not";
                }
                if (k != block.symbols || (b + 1 < p.blocks.size() && !ends))
                    return checkpointDecided;
            }
            checkpoint = matches;
        }
        if (b + 1 < p.blocks.size()) {
            EXPECT_EQ(block.symbols % 4096, 0u);
        }
    }
    return checkpointDecided;
}

//============================================================================
// Round trips and the stored form
//============================================================================

TEST(CmpCompress, RoundTripsACorpus) {
    struct Case {
        std::string name;
        Bytes data;
        bool stored;
    };
    const Bytes mixed = Concat({CmpTest::TextBytes(400000, 3), CmpTest::RandomBytes(100000, 4),
                                CmpTest::RunBytes(300000, 5), CmpTest::SkewedBytes(300000, 6),
                                CmpTest::TextBytes(200000, 3)});
    const std::vector<Case> cases = {
        {"empty", {}, true},
        {"1 byte", {7}, true},
        {"2 bytes", {7, 7}, true},
        {"3 bytes", {7, 7, 7}, true},
        {"4 bytes", {7, 7, 7, 7}, true},
        {"run of 40", RunOf(40, 'x'), false},
        {"text 65532", CmpTest::TextBytes(65532, 1), false},
        {"text 65533", CmpTest::TextBytes(65533, 1), false},
        {"text 200000", CmpTest::TextBytes(200000, 2), false},
        {"random 100000", CmpTest::RandomBytes(100000, 2), true},
        {"runs", CmpTest::RunBytes(150000, 3), false},
        {"skewed bytes, long codes", CmpTest::SkewedBytes(120000, 4), false},
        {"repeats up to 32768 back", CmpTest::FarRepeatBytes(200000, 5), false},
        {"no repeated 3 bytes", NoRepeats(70000), false},
        {"1 MiB of one byte", RunOf(1 << 20, 0xA5), false},
        {"mixed, 1.3 MB", mixed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compressed out = Compress(c.data);
        EXPECT_EQ(out.usedOld, 0u);
        EXPECT_EQ(IsStored(out, c.data), c.stored);
        ExpectRoundTrip(out, c.data);
    }
}

// The window table's size follows the data size; matches must work on both
// sides of every step.
TEST(CmpCompress, RoundTripsAroundTheTableSizes) {
    for (size_t n : {5, 6, 7, 8, 9, 100, 511, 512, 513, 1023, 1024, 1025, 4095, 4096, 4097, 8191, 8192, 8193, 16383,
                     16384, 16385, 32768, 32769}) {
        SCOPED_TRACE(n);
        for (bool text : {true, false}) {
            const Bytes data = text ? CmpTest::TextBytes(n, 9) : CmpTest::RunBytes(n, 9);
            ExpectRoundTrip(Compress(data), data);
        }
    }
}

TEST(CmpCompress, IncompressibleDataIsStored) {
    for (size_t n : {5, 64, 1000, 65536, 300000}) {
        SCOPED_TRACE(n);
        const Bytes data = CmpTest::RandomBytes(n, static_cast<uint32_t>(n));
        const Compressed c = Compress(data);
        EXPECT_EQ(c.bytes, data);
    }
}

// The compressed form is kept when it saves 4 bytes or more, and only then.
// Random bytes and then a run: as the run grows one byte at a time the
// output mostly keeps its size, so the saving passes through 3 and 4.
TEST(CmpCompress, KeepsTheCompressedFormFromFourBytesSaved) {
    const Bytes head = CmpTest::RandomBytes(60, 77);
    bool sawFour = false;
    for (size_t run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        const Bytes data = Concat({head, RunOf(run, 'r')});
        const Compressed c = Compress(data);
        ExpectRoundTrip(c, data);  // a kept form saves at least 4 bytes
        sawFour |= !IsStored(c, data) && data.size() - c.bytes.size() == 4;
    }
    EXPECT_TRUE(sawFour) << "no input compressed to exactly 4 bytes less";
}

//============================================================================
// What the window method emits
//============================================================================

// 100 equal bytes: a literal and one match of 99 from one byte back. The
// expected stream is built by the test encoder from the hand-derived lengths:
// 'a' and the length-99 symbol both get 1 bit, the lone distance code 0 bits.
TEST(CmpCompress, ARunIsALiteralAndAMatchOneByteBack) {
    const Bytes data = RunOf(100, 'a');
    const Compressed c = Compress(data);

    const uint32_t value = 99 - 3;
    const uint32_t lc = s_codeLength[value];
    std::vector<uint8_t> litLen(CMP_LITERALS + lc + 1, 0);
    litLen['a'] = 1;
    litLen[CMP_LITERALS + lc] = 1;
    CmpTest::CStreamWriter w;
    w.Header(3);
    w.Lengths(litLen);
    w.Lengths({0});  // distance code 0 alone
    w.Units(0);
    const std::vector<CmpTest::Code> codes = CmpTest::CanonicalCodes(litLen);
    w.Put(codes['a']);
    w.Put(codes[CMP_LITERALS + lc]);
    w.Bits(value - CMP_LENGTH_BASE[lc], s_extraBitsLength[lc]);
    EXPECT_EQ(c.bytes, w.Finish());
    ExpectRoundTrip(c, data);
}

TEST(CmpCompress, ALongRunIsMatchesOf258AtDistanceOne) {
    const Bytes data = RunOf(1 << 20, 0x5A);
    const Compressed c = Compress(data);
    const Parsed p = Parse(c, data.size());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.method, 0u);
    EXPECT_EQ(p.windowMin, 3u);
    ASSERT_GE(p.tokens.size(), 3u);
    EXPECT_EQ(p.tokens[0].kind, Token::LITERAL);
    EXPECT_EQ(p.tokens[0].value, 0x5A);
    // 1 + 4064 x 258 + 63 bytes.
    EXPECT_EQ(p.Count(Token::WINDOW, 258, 0), 4064u);
    ASSERT_EQ(p.tokens.size(), 4066u);
    EXPECT_EQ(p.tokens.back().kind, Token::WINDOW);
    EXPECT_EQ(p.tokens.back().length, 63u);
    EXPECT_EQ(p.tokens.back().value, 0);
    // Nearly all matches: every block ends at its first mark.
    for (size_t b = 0; b + 1 < p.blocks.size(); ++b)
        EXPECT_EQ(p.blocks[b].symbols, 4096u) << b;
    ExpectBlockEnds(p);
}

// With no match anywhere, blocks fill to 65,536 symbols.
TEST(CmpCompress, LiteralBlocksHold65536Symbols) {
    const Bytes data = NoRepeats(64 * 64 * 64);
    ASSERT_EQ(data.size(), 262144u);
    const Compressed c = Compress(data);
    const Parsed p = Parse(c, data.size());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.tokens.size(), data.size());
    ASSERT_EQ(p.blocks.size(), 4u);
    for (const Block& b : p.blocks) {
        EXPECT_EQ(b.symbols, 65536u);
        EXPECT_EQ(b.units, 15u);
    }
    // 64 equally frequent bytes: 6 bits each.
    EXPECT_LT(c.bytes.size(), data.size() * 6 / 8 + 1000);
    ExpectRoundTrip(c, data);
}

// Mixed data: blocks end at marks where matches pile up. With a third of the
// symbols matches, marks come where the count alone would end the block but
// less the previous mark's it does not; the fixture must reach such marks.
TEST(CmpCompress, BlocksEndWhereMatchesPileUp) {
    const std::vector<Bytes> inputs = {
        CmpTest::TextBytes(300000, 31),
        Concat({NoRepeats(9000), RunOf(200000, 'q'), NoRepeats(30000), CmpTest::TextBytes(100000, 3)}),
        CmpTest::SkewedBytes(200000, 33),
        NoisyText(300000, 3),
        NoisyText(300000, 5),
    };
    size_t checkpointDecided = 0;
    for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE(k);
        const Compressed c = Compress(inputs[k]);
        const Parsed p = Parse(c, inputs[k].size());
        ASSERT_TRUE(p.ok);
        EXPECT_GT(p.blocks.size(), 1u);
        checkpointDecided += ExpectBlockEnds(p);
    }
    EXPECT_GT(checkpointDecided, 0u);
}

// One step of lazy evaluation: "abc" matches at the 'a', but "bcdefgh" one
// byte on is longer, so the 'a' goes out as a literal and the longer match
// follows. A match found one byte on that is not longer loses.
TEST(CmpCompress, ALongerMatchOneByteOnWins) {
    const Bytes data = Concat({Ascii("abcQbcdefgh!abcdefgh"), RunOf(300, 'z')});
    const Compressed c = Compress(data);
    const Parsed p = Parse(c, data.size());
    ASSERT_TRUE(p.ok);
    std::vector<Token> expect;
    for (char ch : std::string("abcQbcdefgh!a"))
        expect.push_back({Token::LITERAL, 1, static_cast<uint8_t>(ch)});
    expect.push_back({Token::WINDOW, 7, 8});  // "bcdefgh" from 9 back
    expect.push_back({Token::LITERAL, 1, 'z'});
    expect.push_back({Token::WINDOW, 258, 0});
    expect.push_back({Token::WINDOW, 41, 0});
    ASSERT_EQ(p.tokens.size(), expect.size());
    for (size_t k = 0; k < expect.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(p.tokens[k].kind, expect[k].kind);
        EXPECT_EQ(p.tokens[k].length, expect[k].length);
        EXPECT_EQ(p.tokens[k].value, expect[k].value);
    }
}

//============================================================================
// The delta method
//============================================================================

TEST(CmpCompress, SameDataAsTheOldSourceIsDeltaMatchesAtOffsetZero) {
    const Bytes data = CmpTest::RandomBytes(100000, 41);
    const Compressed c = Compress(data, &data);
    EXPECT_EQ(c.usedOld, 1u);
    const Parsed p = Parse(c, data.size());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.method, 1u);
    EXPECT_EQ(p.windowMin, 3u);
    EXPECT_EQ(p.deltaMin, 6u);
    // 383 x 261 + 37 bytes.
    EXPECT_EQ(p.Count(Token::DELTA, 261, 0), 383u);
    ASSERT_EQ(p.tokens.size(), 384u);
    EXPECT_EQ(p.tokens.back().kind, Token::DELTA);
    EXPECT_EQ(p.tokens.back().length, 37u);
    EXPECT_EQ(p.tokens.back().value, 0);
    EXPECT_LT(c.bytes.size(), 600u);
    ExpectRoundTrip(c, data, &data);
}

// The delta method is chosen only when the sizes are within a factor of 2.
TEST(CmpCompress, OldSourceIsUsedOnlyWithinAFactorOfTwo) {
    const Bytes base = CmpTest::TextBytes(4000, 42);
    struct Case {
        size_t bytes;
        size_t oldBytes;
        uint32_t usedOld;
    };
    for (const Case& k : std::vector<Case>{{1000, 2000, 1},
                                           {1000, 2001, 0},
                                           {1000, 500, 1},
                                           {1000, 499, 0},
                                           {1001, 500, 0},
                                           {1000, 3000, 0},
                                           {1000, 1000, 1}}) {
        SCOPED_TRACE(std::to_string(k.bytes) + " against " + std::to_string(k.oldBytes));
        const Bytes data(base.begin(), base.begin() + static_cast<ptrdiff_t>(k.bytes));
        const Bytes old(base.begin() + 7, base.begin() + 7 + static_cast<ptrdiff_t>(k.oldBytes));
        const Compressed c = Compress(data, &old);
        EXPECT_EQ(c.usedOld, k.usedOld);
        ASSERT_FALSE(IsStored(c, data));
        const Parsed p = Parse(c, data.size());
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.method, k.usedOld);
        ExpectRoundTrip(c, data, k.usedOld ? &old : nullptr);
    }
}

TEST(CmpCompress, AnOldSourceThreeTimesLargerIsIgnored) {
    const Bytes old = CmpTest::TextBytes(300000, 43);
    const Bytes data(old.begin(), old.begin() + 100000);
    const Compressed c = Compress(data, &old);
    EXPECT_EQ(c.usedOld, 0u);
    EXPECT_EQ(Parse(c, data.size()).method, 0u);
    EXPECT_EQ(c.bytes, Compress(data).bytes);
}

// usedOld stays 1 when the delta result falls back to the stored form; an
// empty old source is never used, and no old source gives 0 either way.
TEST(CmpCompress, UsedOldReportsTheMethodChosen) {
    const Bytes random = CmpTest::RandomBytes(5000, 44);
    const Bytes other = CmpTest::RandomBytes(5000, 45);
    const Compressed stored = Compress(random, &other);
    EXPECT_TRUE(IsStored(stored, random));
    EXPECT_EQ(stored.usedOld, 1u);

    const Bytes empty;
    EXPECT_EQ(Compress(empty, &empty).usedOld, 0u);
    EXPECT_EQ(Compress(random, &empty).usedOld, 0u);
    EXPECT_EQ(Compress(random).usedOld, 0u);

    // A null usedOld is allowed.
    Bytes out(random.size());
    uint32_t outBytes = 0;
    CmpCompress(out.data(), &outBytes, random.data(), static_cast<uint32_t>(random.size()), other.data(),
                static_cast<uint32_t>(other.size()), 0, nullptr);
    EXPECT_EQ(outBytes, random.size());
}

// A window match and a delta match of the same length at one place: the
// window match is taken. The block C is in the old source and earlier in the
// new data, each time followed by a different byte.
TEST(CmpCompress, TheWindowWinsATieWithTheOldSource) {
    const Bytes block = CmpTest::RandomBytes(50, 46);
    const Bytes old = Concat({RunOf(300, 'c'), block, {0x01}, RunOf(300, 'd')});
    const Bytes data = Concat({block, {0x02}, RunOf(200, 'a'), block, {0x03}, RunOf(200, 'b')});
    const Compressed c = Compress(data, &old);
    ASSERT_EQ(c.usedOld, 1u);
    const Parsed p = Parse(c, data.size());
    ASSERT_TRUE(p.ok);
    ASSERT_FALSE(p.tokens.empty());
    // The first copy of the block can only come from the old source.
    EXPECT_EQ(p.tokens[0].kind, Token::DELTA);
    EXPECT_EQ(p.tokens[0].length, 50u);
    EXPECT_EQ(p.tokens[0].value, 300);
    size_t at = 0;
    const Token* second = nullptr;
    for (const Token& t : p.tokens) {
        if (at == 251)
            second = &t;
        at += t.length;
    }
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->kind, Token::WINDOW);
    EXPECT_EQ(second->length, 50u);
    EXPECT_EQ(second->value, 250);
    ExpectRoundTrip(c, data, &old);
}

// Edited versions of old data, across the old-source table sizes (the last
// one above 1 MiB uses the unbounded table), decode against the old data and
// come out smaller than without it.
TEST(CmpCompress, EditedDataRoundTripsAgainstItsOldVersion) {
    for (size_t oldBytes : {300, 700, 1500, 3000, 6000, 12000, 40000, 100000, 500000, 1200000}) {
        SCOPED_TRACE(oldBytes);
        const uint32_t seed = static_cast<uint32_t>(oldBytes);
        const Bytes old = oldBytes < 100000 ? CmpTest::TextBytes(oldBytes, seed)
                                            : Concat({CmpTest::TextBytes(oldBytes / 2, seed),
                                                      CmpTest::RandomBytes(oldBytes / 2, seed)});
        const Bytes data = CmpTest::EditedBytes(old, seed + 1);
        const Compressed c = Compress(data, &old);
        ASSERT_EQ(c.usedOld, 1u);
        ExpectRoundTrip(c, data, &old);
        if (oldBytes >= 3000) {
            EXPECT_LT(c.bytes.size(), Compress(data).bytes.size());
        }
    }
}

//============================================================================
// Huffman codes
//============================================================================

Bytes TableBits(const std::vector<uint32_t>& counts, TFArray<HuffCode>* codes) {
    std::vector<uint8_t> buffer(4096);
    CCmpBitWriter w(buffer.data(), static_cast<uint32_t>(buffer.size()));
    HuffBuildCodes(codes, static_cast<uint32_t>(counts.size()), counts.data(), &w);
    w.Flush();
    EXPECT_FALSE(w.Overflowed());
    return Bytes(buffer.begin(), buffer.begin() + w.BytesStored());
}

TEST(CmpHuffman, LengthsCodesAndTables) {
    struct Case {
        std::string name;
        std::vector<uint32_t> counts;
        std::vector<uint8_t> lengths;  // of the transmitted symbols
    };
    const std::vector<Case> cases = {
        {"nothing used", {0, 0, 0, 0}, {}},
        {"one symbol: a zero-bit code", {0, 0, 0, 0, 0, 3, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"two symbols", {0, 10, 0, 2, 0}, {0, 1, 0, 1}},
        {"1, 1, 2", {1, 1, 2}, {2, 2, 1}},
        // The sum 2 of the two smallest equals the next leaf: leaves go first.
        {"1, 1, 2, 2", {1, 1, 2, 2}, {2, 2, 2, 2}},
        // Equal counts: the smaller symbols get the shorter codes.
        {"five equal", {3, 3, 3, 3, 3}, {2, 2, 2, 3, 3}},
        {"sixteen equal", std::vector<uint32_t>(16, 7), std::vector<uint8_t>(16, 4)},
        {"skewed", {1, 0, 100, 3, 50, 0, 7, 0}, {4, 0, 1, 4, 2, 0, 3}},
        // The two oldest waiting nodes differ (1 and 4): their sum 5, not
        // twice the first, is what the next leaf 4 is weighed against.
        {"1, 4, 4, 4", {1, 4, 4, 4}, {2, 2, 2, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TFArray<HuffCode> codes;
        const Bytes bits = TableBits(k.counts, &codes);
        ASSERT_EQ(codes.Count(), k.lengths.size());
        // Codes: canonical for the lengths; a lone symbol gets 0 bits.
        const std::vector<CmpTest::Code> expect = CmpTest::CanonicalCodes(k.lengths);
        for (uint32_t s = 0; s < codes.Count(); ++s) {
            EXPECT_EQ(codes[s].bitCount, k.lengths[s]) << s;
            if (k.lengths[s]) {
                EXPECT_EQ(codes[s].value, expect[s].value) << s;
            }
        }
        CmpTest::CStreamWriter w;
        w.Lengths(k.lengths);
        EXPECT_EQ(bits, w.Finish());
    }
}

TEST(CmpHuffman, TieRulesOfTheCodeValues) {
    TFArray<HuffCode> codes;
    const uint32_t counts[] = {1, 1, 2};
    HuffBuildCodes(&codes, 3, counts, nullptr);
    ASSERT_EQ(codes.Count(), 3u);
    EXPECT_EQ(codes[2].bitCount, 1u);
    EXPECT_EQ(codes[2].value, 1u);  // "1"
    EXPECT_EQ(codes[0].bitCount, 2u);
    EXPECT_EQ(codes[0].value, 1u);  // "01"
    EXPECT_EQ(codes[1].bitCount, 2u);
    EXPECT_EQ(codes[1].value, 0u);  // "00"
}

// Runs of equal lengths hold at most 8 symbols, from the top symbol down:
// 20 unused symbols between two used ones go as 8, 8 and 4.
TEST(CmpHuffman, RunsHoldAtMostEightLengths) {
    struct Case {
        std::vector<uint32_t> counts;
        std::vector<std::pair<uint32_t, uint32_t>> runs;  // (length, repeat) from the top
    };
    std::vector<uint32_t> gap(22, 0);
    gap.front() = 1;
    gap.back() = 1;
    const std::vector<Case> cases = {
        {gap, {{1, 0}, {0, 7}, {0, 7}, {0, 3}, {1, 0}}},
        {std::vector<uint32_t>(32, 5), {{5, 7}, {5, 7}, {5, 7}, {5, 7}}},
        {std::vector<uint32_t>(9, 0), {}},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        TFArray<HuffCode> codes;
        const Bytes bits = TableBits(cases[k].counts, &codes);
        CmpTest::CStreamWriter w;
        w.Bits(cases[k].runs.empty() ? 0 : static_cast<uint32_t>(cases[k].counts.size()), 16);
        for (const auto& [length, repeat] : cases[k].runs)
            w.Instruction(length, repeat);
        EXPECT_EQ(bits, w.Finish());
    }
}

// For counts whose tree stays within 31 bits the code is a Huffman code:
// complete, and no code of other lengths spends fewer bits on the counts.
TEST(CmpHuffman, CodesAreOptimalAndComplete) {
    std::mt19937 random(20270101);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const uint32_t symbols = 2 + random() % 40;
        std::vector<uint32_t> counts(symbols);
        for (uint32_t& count : counts)
            count = random() % 3 == 0 ? 0 : 1 + random() % (round % 2 ? 1000 : 8);
        std::priority_queue<uint64_t, std::vector<uint64_t>, std::greater<uint64_t>> heap;
        for (uint32_t count : counts)
            if (count)
                heap.push(count);
        if (heap.size() < 2)
            continue;
        uint64_t optimal = 0;
        while (heap.size() > 1) {
            const uint64_t a = heap.top();
            heap.pop();
            const uint64_t b = heap.top();
            heap.pop();
            optimal += a + b;
            heap.push(a + b);
        }
        TFArray<HuffCode> codes;
        HuffBuildCodes(&codes, symbols, counts.data(), nullptr);
        uint64_t cost = 0;
        long double kraft = 0;
        for (uint32_t s = 0; s < codes.Count(); ++s) {
            if (!counts[s])
                continue;
            ASSERT_GT(codes[s].bitCount, 0u) << s;
            cost += static_cast<uint64_t>(counts[s]) * codes[s].bitCount;
            kraft += std::ldexp(1.0L, -static_cast<int>(codes[s].bitCount));
        }
        EXPECT_EQ(cost, optimal);
        EXPECT_FLOAT_NEAR(kraft, 1.0L);
    }
}

// Fibonacci counts make a tree 39 deep; the code is cut to 31 bits, stays
// complete and keeps shorter codes for more frequent symbols, and a stream
// that uses it decodes.
TEST(CmpHuffman, CodesAreLimitedTo31Bits) {
    std::vector<uint32_t> counts(CMP_LITLEN_SYMBOLS_WINDOW, 0);
    uint32_t a = 1, b = 1;
    std::vector<uint32_t> used;
    for (uint32_t s = 0; s < 39; ++s) {
        counts[s] = a;
        used.push_back(s);
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    const uint32_t matchSymbol = CMP_LITERALS + CMP_LENGTH_CODES - 1;  // length 258
    counts[matchSymbol] = a;
    used.push_back(matchSymbol);

    std::vector<uint8_t> buffer(8192);
    CCmpBitWriter w(buffer.data(), static_cast<uint32_t>(buffer.size()));
    w.Write(CMP_METHOD_WINDOW, 4);
    w.Write(2, 4);
    TFArray<HuffCode> litLen, distance;
    HuffBuildCodes(&litLen, CMP_LITLEN_SYMBOLS_WINDOW, counts.data(), &w);
    const uint32_t distanceCounts[CMP_WINDOW_DISTANCE_SYMBOLS] = {1};
    HuffBuildCodes(&distance, CMP_WINDOW_DISTANCE_SYMBOLS, distanceCounts, &w);
    ASSERT_EQ(litLen.Count(), matchSymbol + 1);
    ASSERT_EQ(distance.Count(), 1u);
    EXPECT_EQ(distance[0].bitCount, 0u);

    uint32_t longest = 0;
    long double kraft = 0;
    for (uint32_t s : used) {
        longest = std::max(longest, litLen[s].bitCount);
        kraft += std::ldexp(1.0L, -static_cast<int>(litLen[s].bitCount));
    }
    EXPECT_EQ(longest, 31u);
    EXPECT_FLOAT_NEAR(kraft, 1.0L);
    // The limiting moves the deepest pairs up next to the deepest length
    // that still has codes: twelve codes of 31 bits, then 29, 27 and one
    // code a length from 26 bits down to 2, and the match takes 1 bit.
    std::vector<uint32_t> lengths;
    for (uint32_t s = 0; s < 39; ++s)
        lengths.push_back(litLen[s].bitCount);
    std::vector<uint32_t> expectLengths(12, 31);
    expectLengths.push_back(29);
    expectLengths.push_back(27);
    for (uint32_t length = 26; length >= 2; --length)
        expectLengths.push_back(length);
    EXPECT_EQ(lengths, expectLengths);
    EXPECT_EQ(litLen[matchSymbol].bitCount, 1u);
    for (uint32_t x : used)
        for (uint32_t y : used)
            if (counts[x] > counts[y]) {
                EXPECT_LE(litLen[x].bitCount, litLen[y].bitCount) << x << " " << y;
            }

    // The 39 literals, then 100 matches of 258 bytes at distance 1.
    w.Write(0, 4);
    for (uint32_t s = 0; s < 39; ++s)
        HuffWriteCode(&w, litLen[s]);
    for (int k = 0; k < 100; ++k)
        HuffWriteCode(&w, litLen[matchSymbol]);
    w.Flush();
    ASSERT_FALSE(w.Overflowed());
    Bytes expect;
    for (uint8_t s = 0; s < 39; ++s)
        expect.push_back(s);
    expect.insert(expect.end(), 25800, 38);
    Bytes out(expect.size());
    ASSERT_TRUE(CmpDecompress(out.data(), static_cast<uint32_t>(out.size()), buffer.data(), w.BytesStored(),
                              nullptr, 0));
    EXPECT_EQ(out, expect);
}

//============================================================================
// Match finding
//============================================================================

// The rolling sum gives the hash of the bytes at the ring's place, up to the
// end of the data.
TEST(CmpDictHash, RingHashesAreSumsOfTheByteTable) {
    const Bytes data = CmpTest::TextBytes(40, 51);
    const uint32_t n = static_cast<uint32_t>(data.size());
    CCmpHashRing ring(data.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_EQ(ring.Offset(), i);
        for (uint32_t count = 1; count < 8 && i + count <= n; ++count) {
            uint32_t sum = 0;
            for (uint32_t k = 0; k < count; ++k)
                sum += HASH_BYTE_TABLE[data[i + k]];
            EXPECT_EQ(ring.Hash(count), sum) << i << " " << count;
        }
        ring.Advance(data.data(), n);
    }
}

// Finds the match at pos after inserting everything before it.
struct Found {
    uint32_t length;
    uint32_t distance;
};
Found FindAt(const Bytes& data, uint32_t pos) {
    TDictHashTable<3, 32768> table;
    const uint32_t n = static_cast<uint32_t>(data.size());
    CCmpHashRing ring(data.data(), n);
    table.Insert(data.data(), n, 0, pos, &ring);
    Found f{0, 0};
    table.FindMatch(data.data(), n, pos, ring.Hash(3), &f.length, &f.distance);
    // The compressor's finder, with its chains and without, finds the same.
    for (uint32_t chainsOn : {0u, 1u << 30}) {
        CDictWindowFinder<32768> finder(chainsOn, 0, chainsOn == 0);
        finder.Insert(data.data(), n, 0, pos);
        Found g{0, 0};
        finder.FindMatch(data.data(), n, pos, ring.Hash(3), &g.length, &g.distance);
        EXPECT_EQ(g.length, f.length) << "chains " << (chainsOn == 0);
        if (f.length) {
            EXPECT_EQ(g.distance, f.distance) << "chains " << (chainsOn == 0);
        }
    }
    return f;
}

TEST(CmpDictHash, WindowReachesBack32768Bytes) {
    for (uint32_t back : {32767u, 32768u, 32769u}) {
        SCOPED_TRACE(back);
        Bytes data = CmpTest::RandomBytes(back + 400, back);
        std::copy(data.begin() + 10, data.begin() + 310, data.begin() + 10 + back);
        const Found f = FindAt(data, 10 + back);
        if (back <= 32768) {
            EXPECT_EQ(f.length, 258u);
            EXPECT_EQ(f.distance, back - 1);
        } else {
            EXPECT_LT(f.length, 10u);
        }
    }
}

// Candidates that share the bucket of the bytes at pos, newest first.
std::vector<uint32_t> Candidates(const Bytes& data, uint32_t pos) {
    auto bucket = [&](uint32_t p) {
        return (HASH_BYTE_TABLE[data[p]] + HASH_BYTE_TABLE[data[p + 1]] + HASH_BYTE_TABLE[data[p + 2]]) & 32767;
    };
    std::vector<uint32_t> list;
    for (uint32_t p = pos; p-- > 0;)
        if (p + 3 < data.size() && bucket(p) == bucket(pos))
            list.push_back(p);
    return list;
}

// The walk looks at 255 candidates at most, and stops at a 64-candidate
// mark once it holds a match longer than 9 bytes. Segments "xyz" + a
// different byte each give 3-byte matches; one segment holds the long match.
TEST(CmpDictHash, CandidateWalkLimits) {
    const Bytes tail = Ascii("LONG-MATCH-TAIL-0123456789");
    auto build = [&](uint32_t segments, uint32_t longAt, uint32_t mediumAt, uint32_t mediumLength) {
        Bytes data;
        std::vector<uint32_t> starts;
        for (uint32_t k = 0; k < segments; ++k) {
            starts.push_back(static_cast<uint32_t>(data.size()));
            Bytes seg = Ascii("xyz");
            if (k == longAt) {
                seg.insert(seg.end(), tail.begin(), tail.end());
            } else if (k == mediumAt) {
                seg.insert(seg.end(), tail.begin(), tail.begin() + (mediumLength - 3));
                seg.push_back('#');
            } else {
                seg.push_back(static_cast<uint8_t>(0x80 + k % 100));
                seg.push_back(static_cast<uint8_t>(0x80 + k / 100));
            }
            seg.push_back(static_cast<uint8_t>(k % 31));
            data.insert(data.end(), seg.begin(), seg.end());
        }
        data.insert(data.end(), {'x', 'y', 'z'});
        data.insert(data.end(), tail.begin(), tail.end());
        return std::make_pair(data, starts);
    };
    const uint32_t longLength = 3 + static_cast<uint32_t>(tail.size());

    struct Case {
        std::string name;
        uint32_t rank;          // place of the long match among the candidates, from 1
        uint32_t mediumLength;  // 0: none; else the newest candidate matches this long
        bool found;
    };
    for (const Case& c : std::vector<Case>{{"255th candidate", 255, 0, true},
                                           {"256th candidate", 256, 0, false},
                                           {"100th, after a 9-byte match", 100, 9, true},
                                           {"100th, after a 10-byte match", 100, 10, false},
                                           {"64th, after a 10-byte match", 64, 10, false},
                                           {"63rd, after a 10-byte match", 63, 10, true}}) {
        SCOPED_TRACE(c.name);
        // Put the long match where it ranks as asked; collisions of other
        // bytes with the bucket move ranks, so search for the segment.
        bool built = false;
        for (uint32_t longAt = 0; longAt < 400 && !built; ++longAt) {
            const uint32_t segments = 400;
            const uint32_t mediumAt = c.mediumLength ? segments - 1 : segments;
            if (longAt == mediumAt)
                continue;
            const auto [data, starts] = build(segments, longAt, mediumAt, c.mediumLength);
            const uint32_t pos = static_cast<uint32_t>(data.size() - tail.size() - 3);
            const std::vector<uint32_t> list = Candidates(data, pos);
            const auto it = std::find(list.begin(), list.end(), starts[longAt]);
            if (it == list.end() || static_cast<uint32_t>(it - list.begin()) + 1 != c.rank)
                continue;
            built = true;
            const Found f = FindAt(data, pos);
            if (c.found) {
                EXPECT_EQ(f.length, longLength);
                EXPECT_EQ(f.distance, pos - starts[longAt] - 1);
            } else {
                EXPECT_LT(f.length, longLength);
                EXPECT_EQ(f.length, c.mediumLength ? c.mediumLength : 3u);
            }
        }
        EXPECT_TRUE(built) << "no fixture puts the long match at that rank";
    }
}

//============================================================================
// Pinned output
//============================================================================

TEST(CmpCompress, OutputIsDeterministic) {
    // Pinned results: a change here changes what is stored in archives.
    struct Case {
        std::string name;
        Bytes data;
        Bytes old;
        uint32_t bytes;
        uint32_t crc;
    };
    const Bytes text = CmpTest::TextBytes(100000, 21);
    const Bytes old = CmpTest::TextBytes(80000, 22);
    const std::vector<Case> cases = {
        {"text", text, {}, 14312, 0x644F6B97},
        {"far repeats", CmpTest::FarRepeatBytes(120000, 23), {}, 40436, 0x000848E2},
        {"delta", CmpTest::EditedBytes(old, 24), old, 5700, 0x9D814D20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compressed a = Compress(c.data, c.old.empty() ? nullptr : &c.old);
        const Compressed b = Compress(c.data, c.old.empty() ? nullptr : &c.old);
        EXPECT_TRUE(a.bytes == b.bytes);
        EXPECT_EQ(a.bytes.size(), c.bytes);
        EXPECT_EQ(Crc(a.bytes), c.crc);
    }
}

// The window finder against the bucket walk it stands for: every position
// searched (before it is inserted) gives the same match.
template <uint32_t SIZE>
void ExpectFindersAgree(const Bytes& data, uint32_t chainsOn, uint32_t chainsOff, bool chainsAtStart = true) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    TDictHashTable<3, SIZE> reference;
    CDictWindowFinder<SIZE> finder(chainsOn, chainsOff, chainsAtStart);
    CCmpHashRing ring(data.data(), n);
    for (uint32_t pos = 0; pos + 3 <= n; ++pos) {
        const uint32_t hash = ring.Hash(3);
        ASSERT_EQ(CDictWindowFinder<SIZE>::Hash(data.data() + pos), hash);
        uint32_t length[2] = {};
        uint32_t distance[2] = {};
        reference.FindMatch(data.data(), n, pos, hash, &length[0], &distance[0]);
        finder.FindMatch(data.data(), n, pos, hash, &length[1], &distance[1]);
        ASSERT_EQ(length[1], length[0]) << "at " << pos;
        if (length[0]) {
            ASSERT_EQ(distance[1], distance[0]) << "at " << pos;
        }
        // Asked only for a longer match: the same match when it is longer,
        // else none or one no longer. The bounds around the walk's own match,
        // and one that moves with pos across the early-stop length.
        for (const uint32_t longerThan : {length[0] - 1, length[0], 3 + pos % 24}) {
            if (longerThan > 1000)
                continue;
            uint32_t got = 0;
            uint32_t gotDistance = 0;
            finder.FindMatch(data.data(), n, pos, hash, &got, &gotDistance, longerThan);
            if (length[0] > longerThan) {
                ASSERT_EQ(got, length[0]) << "at " << pos << " longer than " << longerThan;
                ASSERT_EQ(gotDistance, distance[0]) << "at " << pos << " longer than " << longerThan;
            } else {
                ASSERT_LE(got, longerThan) << "at " << pos;
            }
        }
        reference.Insert(data.data(), n, pos, 1, &ring);
        finder.Insert(data.data(), n, pos, 1);
    }
}

Bytes FewLetters(size_t n, uint32_t seed);
Bytes Records(size_t n, uint32_t seed);

TEST(CmpDictHash, TheWindowFinderFindsTheBucketWalksMatches) {
    // Long walks and short ones in turn, so that the chains come and go.
    Bytes turns;
    for (uint32_t k = 0; k < 4; ++k) {
        const Bytes text = CmpTest::TextBytes(60000, 50 + k);
        const Bytes noise = CmpTest::RandomBytes(50000, 60 + k);
        turns.insert(turns.end(), text.begin(), text.end());
        turns.insert(turns.end(), noise.begin(), noise.end());
    }
    const struct {
        const char* name;
        Bytes data;
    } samples[] = {
        {"text", CmpTest::TextBytes(200000, 51)},
        {"turns", turns},
        {"few letters", FewLetters(150000, 52)},
        {"runs", CmpTest::RunBytes(150000, 53)},
        {"far repeats", CmpTest::FarRepeatBytes(150000, 54)},
        {"records", Records(150000, 55)},
        {"zeros", Bytes(70000, 0)},
        {"skewed", CmpTest::SkewedBytes(100000, 56)},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        // As the compressor runs it, with the chains always, and never.
        for (const auto& [on, off] : {std::pair<uint32_t, uint32_t>{CDictWindowFinder<32768>::CHAINS_ON,
                                                                     CDictWindowFinder<32768>::CHAINS_OFF},
                                      {0, 0},
                                      {1u << 30, 0}}) {
            SCOPED_TRACE(on);
            ExpectFindersAgree<32768>(sample.data, on, off, on < (1u << 30));
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
    // The smaller tables, whose walks reach back SIZE bytes.
    const Bytes text = CmpTest::TextBytes(40000, 57);
    ExpectFindersAgree<512>(text, 0, 0);
    ExpectFindersAgree<1024>(text, 0, 0);
    ExpectFindersAgree<4096>(text, 0, 0);
    ExpectFindersAgree<8192>(FewLetters(40000, 58), 0, 0);
    ExpectFindersAgree<16384>(CmpTest::RunBytes(40000, 59), 0, 0);
}

// Data that puts many orderings of a few bytes in one bucket, and records.
Bytes FewLetters(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data(n);
    for (uint8_t& b : data)
        b = "acgt"[rng() % 4];
    return data;
}

Bytes Records(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data;
    for (uint32_t id = 1000; data.size() < n; ++id) {
        uint8_t record[24] = {};
        std::memcpy(record, &id, 4);
        record[4] = static_cast<uint8_t>(rng() % 5);
        const uint32_t value = 100 * (rng() % 50);
        std::memcpy(record + 8, &value, 4);
        data.insert(data.end(), record, record + sizeof(record));
    }
    data.resize(n);
    return data;
}

// The window method on every kind of data and every table size, pinned: the
// match finder may get faster, never find other matches.
TEST(CmpCompress, WindowOutputIsPinned) {
    struct Case {
        const char* name;
        Bytes data;
        uint32_t bytes;
        uint32_t crc;
    };
    const Case cases[] = {
        {"text 500", CmpTest::TextBytes(500, 31), 184, 0xE407D746},
        {"text 1000", CmpTest::TextBytes(1000, 32), 280, 0xA5DDD4DA},
        {"text 4000", CmpTest::TextBytes(4000, 33), 756, 0xA461936D},
        {"text 8000", CmpTest::TextBytes(8000, 34), 1344, 0x314C1861},
        {"text 16000", CmpTest::TextBytes(16000, 35), 2496, 0x76037D6C},
        {"text 300000", CmpTest::TextBytes(300000, 36), 42432, 0x1B836AB0},
        {"skewed", CmpTest::SkewedBytes(200000, 37), 65252, 0x5B9C5F95},
        {"runs", CmpTest::RunBytes(200000, 38), 1148, 0xDF556301},
        {"far repeats", CmpTest::FarRepeatBytes(200000, 39), 47060, 0x5A4DD476},
        {"few letters", FewLetters(200000, 40), 61216, 0x27D55210},
        {"few letters 3000", FewLetters(3000, 41), 1024, 0xBAF739F0},
        {"records", Records(200000, 42), 34736, 0x7469D093},
        {"zeros", Bytes(100000, 0), 84, 0x381AC53C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compressed a = Compress(c.data);
        ASSERT_FALSE(IsStored(a, c.data));
        EXPECT_EQ(a.bytes.size(), c.bytes);
        EXPECT_EQ(Crc(a.bytes), c.crc);
    }
}

//============================================================================
// Preconditions
//============================================================================

TEST(CmpCompressDeathTest, MisuseAsserts) {
    uint8_t buffer[64] = {};
    uint32_t bytes = 0;
    EXPECT_DEATH(CmpCompress(buffer, &bytes, buffer + 32, 16, nullptr, 0, 1, nullptr), "!flags");
    EXPECT_DEATH(CmpCompress(buffer, &bytes, buffer + 8, 16, nullptr, 0, 0, nullptr),
                 "the output overlaps the source");
    EXPECT_DEATH(CmpCompress(buffer, &bytes, buffer + 32, 16, buffer + 15, 16, 0, nullptr),
                 "the output overlaps the old source");
    EXPECT_DEATH(CmpCompress(buffer, &bytes, buffer + 32, 16, nullptr, 4, 0, nullptr),
                 "oldSourceData \\|\\| !oldSourceBytes");
}

}  // namespace
