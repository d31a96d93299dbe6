/*
 * Tests the whole-buffer decoder on streams from a test encoder and on streams written field by
 * field. A test makes bytes or tokens, encodes them and passes the stream to ExpectRoundTrip or
 * ExpectCorrupt. Both go through DecodeBoth, which runs the decoder and its one-step form on heap
 * copies of exact size and demands that they agree. The fixture's log is shared by these helpers,
 * which clear it before decoding and look at it afterwards. Method 0 streams are also compared
 * with the streaming decoder, in the fuzz tests and in the test of bits that begin no code.
 */
#include "Services/Compress/CmpDecompress.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/Compress/CmpTestEncoder.h"
#include "Services/Compress/CmpWide.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace CmpTest;

//============================================================================
// Driving the decoder
//============================================================================

// A copy of exactly the given size, so that the address sanitizer catches
// every access beyond it.
std::unique_ptr<uint8_t[]> Exact(const Bytes& data) {
    // Empty data becomes a null pointer, so the decoder is also called with null and size 0. The
    // copy is then skipped, as memcpy may not be given null even for 0 bytes.
    std::unique_ptr<uint8_t[]> copy(data.empty() ? nullptr : new uint8_t[data.size()]);
    if (copy)
        std::memcpy(copy.get(), data.data(), data.size());
    return copy;
}

// The output is filled in whether or not decoding succeeded. After a failure it is partly
// unwritten memory, so look at ok before comparing it.
struct Result {
    bool ok;
    Bytes output;
};

using Decoder = bool (*)(void*, uint32_t, const void*, uint32_t, const void*, uint32_t);

// SIZE_MAX for compressedBytes means the whole stream. A smaller value shows the decoder only the
// front of it; a larger one would claim bytes that the exact copy does not have.
Result Decode(const Bytes& stream, uint32_t outputBytes, const Bytes& old = {}, size_t compressedBytes = SIZE_MAX,
              Decoder decoder = CmpDecompress) {
    const std::unique_ptr<uint8_t[]> in = Exact(stream);
    const std::unique_ptr<uint8_t[]> oldCopy = Exact(old);
    // The buffer is left uninitialised on purpose of no test: bytes that a failed decode did not
    // reach have no defined value.
    std::unique_ptr<uint8_t[]> out(outputBytes ? new uint8_t[outputBytes] : nullptr);
    const uint32_t inBytes = static_cast<uint32_t>(compressedBytes == SIZE_MAX ? stream.size() : compressedBytes);
    const bool ok = decoder(out.get(), outputBytes, in.get(), inBytes, oldCopy.get(), static_cast<uint32_t>(old.size()));
    Result r{ok, {}};
    if (out)
        r.output.assign(out.get(), out.get() + outputBytes);
    return r;
}

// The decoder beside its one-step form: both fail, or both give the same output.
Result DecodeBoth(const Bytes& stream, uint32_t outputBytes, const Bytes& old = {}) {
    // The one-step form runs first and the decoding loop second, both on the same log. A corrupt
    // stream therefore leaves two lines, which ExpectCorrupt counts on.
    const Result reference = Decode(stream, outputBytes, old, SIZE_MAX, CmpDecompressOneStepAtATime);
    const Result r = Decode(stream, outputBytes, old);
    EXPECT_EQ(r.ok, reference.ok) << "the decoding loop and the one-step form differ";
    // Outputs are compared only when both forms succeed. After a failure the two may have stopped
    // at different places, and the rest of each buffer was never written.
    if (r.ok && reference.ok) {
        EXPECT_TRUE(r.output == reference.output) << "the decoding loop and the one-step form differ";
    }
    return r;
}

class CmpDecompressTest : public testing::Test {
protected:
    // The ASSERT checks in here end only this helper, not the test that called it, so a test that
    // loops over cases goes on with its next case after a failure.
    void ExpectRoundTrip(const Bytes& data, const Bytes& stream, const Bytes& old = {}) {
        // A stream as long as the data would simply be copied and a longer one refused, so in
        // neither case would the format be parsed.
        ASSERT_LT(stream.size(), data.size()) << "not the stored form";
        m_log.Clear();
        const Result r = DecodeBoth(stream, static_cast<uint32_t>(data.size()), old);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.output == data) << "output differs";
        EXPECT_EQ(m_log.Size(), 0u);
    }
    void ExpectCorrupt(const Bytes& stream, uint32_t outputBytes, int method, const Bytes& old = {}) {
        m_log.Clear();
        EXPECT_FALSE(DecodeBoth(stream, outputBytes, old).ok);
        // The whole line has to match, the space at its end included. The method in it is the one
        // read from the stream's header, so this also checks how the header was parsed.
        const std::string line = "2:CmpDecompress(): corrupt data, Method = " + std::to_string(method) + " ";
        EXPECT_EQ(m_log.Lines(), (std::vector<std::string>{line, line})) << "one line from each form";
    }

    TestSupport::CLogLines m_log;
};

// Old data whose every 4-byte piece tells its position.
Bytes PositionBytes(size_t n) {
    // Each byte is bits 13 to 20 of the product, so it is the same whether size_t has 32 or 64
    // bits. Bytes 0, 1 and 2 are 0, 187 and 119: a copy from a source that is off by a little
    // gives other bytes and is noticed.
    Bytes data(n);
    for (size_t i = 0; i < n; ++i)
        data[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    return data;
}

// The range must lie within the data: at + length may be at most data.size(), which is not checked
// here.
Bytes Slice(const Bytes& data, size_t at, size_t length) {
    return Bytes(data.begin() + static_cast<ptrdiff_t>(at), data.begin() + static_cast<ptrdiff_t>(at + length));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

//============================================================================
// The stored form and the methods
//============================================================================

TEST_F(CmpDecompressTest, EqualSizesAreAPlainCopy) {
    for (size_t size : {0, 1, 2, 3, 4, 5, 100}) {
        SCOPED_TRACE(size);
        // 0xF in the method's place: nothing is parsed.
        Bytes data = RandomBytes(size, static_cast<uint32_t>(size));
        // Size 0 has no byte to set, and the remainder would divide by zero. From size 4 on the
        // index is 3, the byte that holds the method; sizes 1, 2 and 3 give indexes 0, 1 and 0.
        if (size)
            data[3 % size] = 0xFF;
        const Result r = Decode(data, static_cast<uint32_t>(size));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.output, data);
    }
    EXPECT_EQ(m_log.Size(), 0u);
}

TEST_F(CmpDecompressTest, MethodsAbove1AreCorrupt) {
    // The stream is valid apart from the method put into it below, so nothing else in it can be
    // the reason for the failure.
    const Bytes valid = Compress(TextBytes(3000, 1));
    for (uint32_t method = 2; method < 16; ++method) {
        SCOPED_TRACE(method);
        Bytes stream = valid;
        // The method is the top 4 bits of the first word, its last byte.
        stream[3] = static_cast<uint8_t>((stream[3] & 0x0F) | method << 4);
        ExpectCorrupt(stream, 3000, static_cast<int>(method));
    }
}

TEST_F(CmpDecompressTest, LargerCompressedThanOutputSizeFails) {
    // 8 compressed bytes for 4 bytes of output. ExpectCorrupt does not fit here, because it would
    // ask for the text of the corrupt data line; only one line of error severity is required.
    const Result r = Decode(Bytes(8, 0), 4);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(m_log.Size(), 1u);
    EXPECT_EQ(m_log.Entries()[0].severity, LOG_ERROR);
}

//============================================================================
// Window method
//============================================================================

TEST_F(CmpDecompressTest, RoundTripsWindowStreamsOfEveryKind) {
    struct Kind {
        const char* name;
        Bytes (*make)(size_t, uint32_t);
    };
    const Kind kinds[] = {{"random", RandomBytes}, {"text", TextBytes},     {"runs", RunBytes},
                          {"skewed", SkewedBytes}, {"far", FarRepeatBytes}};
    const size_t sizes[] = {5, 17, 100, 4096, 65536 + 17, 200000};
    uint32_t seed = 0;
    for (const Kind& kind : kinds) {
        for (size_t size : sizes) {
            for (uint32_t minMatch : {3u, 1u, 6u, 16u}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size) + " min " + std::to_string(minMatch));
                EncodeOptions o;
                o.minMatch = minMatch;
                // Each combination gets its own seed, used for the data and for the encoder's
                // choices. The seed also advances for streams that are skipped below, so a case
                // depends only on its place in the loops; a new kind or size shifts the seeds of
                // those after it.
                o.seed = ++seed;
                const Bytes data = kind.make(size, seed);
                const Bytes stream = Compress(data, o);
                if (stream.size() >= data.size())
                    continue;  // would be stored
                ExpectRoundTrip(data, stream);
                // A trailing partial word is not read.
                Bytes tail = stream;
                // Three bytes are less than one 4-byte word, so the result must not change. The
                // longer stream still has to be shorter than the data, or it would no longer be
                // parsed, hence the check that follows.
                tail.insert(tail.end(), {0xAB, 0xCD, 0xEF});
                if (tail.size() < data.size())
                    ExpectRoundTrip(data, tail);
            }
        }
    }
}

TEST_F(CmpDecompressTest, ASingleSymbolBlockConsumesNoBits) {
    // Two blocks of zero-bit literals: the second block's tables follow the
    // first one's block units directly. The first alphabet is sent with all
    // lengths 0 (symbol N - 1 is the one), the second as N = 1.
    CStreamWriter w;
    w.Header(3);
    // The table has symbols 0 to 65 and no lengths, so its last symbol, 'A', is decoded without
    // reading a bit. The empty table after it is the distance table, which no literal needs.
    w.Lengths(std::vector<uint8_t>('A' + 1, 0));
    w.Lengths({});
    w.Units(0);
    w.Lengths({0});
    w.Lengths({});
    // The first block, with units 0, ends after 4096 symbols, which is where the expected output
    // changes from 'A' to 0. This second block has room for the 5000 symbols still due, so the end
    // of the output stops it.
    w.Units(15);
    // 130 bits: nothing for the 9096 symbols.
    EXPECT_EQ(w.BitCount(), 130u);
    const Bytes stream = w.Finish();
    Bytes expected(4096, 'A');
    expected.insert(expected.end(), 5000, 0);
    ExpectRoundTrip(expected, stream);
}

TEST_F(CmpDecompressTest, MatchesAtTheLimitsOfLengthAndDistance) {
    // d = 0 with the longest length repeats the last byte; the longest
    // distance reaches the first byte of a full window.
    const Bytes start = SkewedBytes(CMP_WINDOW_BYTES, 5);
    std::vector<Token> tokens;
    for (uint8_t b : start)
        tokens.push_back(Literal(b));
    // Exactly CMP_WINDOW_BYTES bytes have been written at this point, so this distance leads to
    // index 0. The length 258 is the minimum of 3 plus 255, as 271 below is 16 plus 255.
    tokens.push_back(Match(258, CMP_WINDOW_BYTES));
    tokens.push_back(Match(258, 1));
    tokens.push_back(Match(3, 2));
    const Bytes expected = Expand(tokens);
    // Checks the expected data itself: the first byte of the long match must be the first byte of
    // the output, or the test would not reach the limit it is about.
    EXPECT_EQ(expected[CMP_WINDOW_BYTES], start[0]);
    EncodeOptions o;
    o.units = 15;
    ExpectRoundTrip(expected, EncodeTokens(tokens, o));

    // The largest minimum, 16: lengths up to 271.
    o.minMatch = 16;
    const std::vector<Token> longest = {Literal('y'), Match(271, 1), Match(16, 1), Literal('z'), Match(200, 1)};
    ExpectRoundTrip(Expand(longest), EncodeTokens(longest, o));
}

TEST_F(CmpDecompressTest, CodesUpTo31BitsDecode) {
    // Literal lengths 1, 2, ..., 30, 31, 31: a complete code with every long length.
    EncodeOptions o;
    // Only literals 0 to 31 get a code below, so a match could not be written with this table.
    o.matches = false;
    // Lengths 1 to 31 use up all of the code space but 1/2^31, and the second 31-bit code fills
    // that. One more code of any length would over-subscribe the table.
    for (uint32_t s = 0; s < 32; ++s)
        o.literalLengths.push_back(static_cast<uint8_t>(s < 31 ? s + 1 : 31));
    Bytes data;
    // Every literal occurs once, so each code length is decoded at least once. These 32 symbols
    // take 1 + 2 + ... + 31 + 31 = 527 bits, more than their own 32 bytes.
    for (uint32_t i = 0; i < 32; ++i)
        data.push_back(static_cast<uint8_t>(i));
    // The skewed bytes that follow make the stream shorter than the data again. Values above 31
    // have no code in this table and are lowered to 31.
    for (uint8_t b : SkewedBytes(3000, 4))
        data.push_back(std::min<uint8_t>(b, 31));
    ExpectRoundTrip(data, Compress(data, o));
}

TEST_F(CmpDecompressTest, NearFlatLiteralCodesDecodeAsOneStepAtATime) {
    // Runs of 8-bit literals that a literal of other bits, a match, a
    // block's or the output's end cuts at every place, in code tables whose
    // 8-bit codes count the literals down with no step, one, a few, as many
    // as the flat range takes and one more.
    const struct {
        const char* name;
        std::vector<uint8_t> lengths;
    } tables[] = {
        {"literals 240-255 of 9 bits", NearFlatLiteralLengths()},
        {"literal 100 of 9 bits", FlatLiteralLengths({100})},
        {"literal 0 of 9 bits", FlatLiteralLengths({0})},
        {"literal 255 of 9 bits", FlatLiteralLengths({255})},
        {"literals 50 and 200 of 9 bits", FlatLiteralLengths({50, 200})},
        {"literals 100 and 101 of 9 bits", FlatLiteralLengths({100, 101})},
        {"16 literals of 9 bits", FlatLiteralLengths(EveryTenthLiteral(16))},
        {"17 literals of 9 bits", FlatLiteralLengths(EveryTenthLiteral(17))},
    };
    EncodeOptions o;
    o.units = 0;  // many block ends
    uint32_t seed = 0;
    for (const auto& table : tables) {
        o.literalLengths = table.lengths;
        for (uint32_t maxGap : {2u, 7u, 40u, 400u, 2000u}) {
            for (size_t size : {5000u, 200000u}) {
                SCOPED_TRACE(std::string(table.name) + ", gaps up to " + std::to_string(maxGap) + ", " +
                             std::to_string(size) + " bytes");
                o.seed = ++seed;
                // The tokens are drawn for this table and have to be encoded with the same one,
                // which o.literalLengths holds. The gap limits range from 2 to 2000, so runs of
                // 8-bit literals are cut after a few symbols as well as after long stretches.
                const std::vector<Token> tokens = FlatTokens(size, maxGap, seed, table.lengths);
                ExpectRoundTrip(Expand(tokens), EncodeTokens(tokens, o));
            }
        }
    }
}

// The wide literal/length table of a code (CmpWide.h), as the decoders build it.
std::vector<uint32_t> WideTable(const std::vector<uint8_t>& lengths) {
    // Must be the same number as the template argument 11 in the test below, which reads this
    // table as one of 2048 entries.
    constexpr uint32_t BITS = 11;
    std::vector<uint32_t> wide(1u << BITS, WIDE_SLOW);
    const std::vector<Code> codes = CanonicalCodes(lengths);
    for (uint32_t s = 0; s < codes.size(); ++s) {
        // Entries of longer codes stay WIDE_SLOW, as do patterns that belong to no code.
        if (!codes[s].present || codes[s].bits > BITS)
            continue;
        // A code is followed by arbitrary bits in the lookup index, so it owns every index that
        // begins with it. An 8-bit code has 1 << 3 = 8 of them: code 5 fills entries 40 to 47. A
        // 9-bit code has 4, an 11-bit code 1.
        const uint32_t span = 1u << (BITS - codes[s].bits);
        for (uint32_t k = 0; k < span; ++k)
            wide[(codes[s].value << (BITS - codes[s].bits)) + k] = CmpLitLenEntry{3}(s, codes[s].bits);
    }
    return wide;
}

TEST(CmpWideTest, FlatCodesCoverTheWidestRangeThatCountsTheLiteralsDown) {
    // Shorter codes have the higher values. The 7-bit code of literal 255 covers the 8-bit
    // patterns 254 and 255, the 253 literals of 8 bits take 1 to 253, and the two 9-bit codes
    // share pattern 0. That is why this case expects first 1 and span 252.
    std::vector<uint8_t> seven = FlatLiteralLengths({253, 254}, false);
    seven[255] = 7;
    // 32 literals of 9 bits, a break after every 7 literals. The case expects no flat range at
    // all; its first and span are placeholders that are not compared.
    std::vector<uint8_t> everyEighth = FlatLiteralLengths({});
    for (uint32_t s = 0; s < CMP_LITERALS; s += 8)
        everyEighth[s] = 9;
    const std::vector<uint8_t> sixteen = FlatLiteralLengths(EveryTenthLiteral(16));
    const std::vector<uint8_t> seventeen = FlatLiteralLengths(EveryTenthLiteral(17));
    // Literal 10j takes 9 bits: the codes from that of literal 10j - 1 up give one less.
    const auto tenths = [](uint32_t from, uint32_t to) {
        std::vector<uint32_t> steps;
        // Counts down so that the steps come out in ascending order, as the table of steps has
        // them. For j = 2, literals 0 to 19 without literal 10 are 19 codes, 255 down to 237, and
        // 255 - 18 = 237. The value of from must be at least 1: j is unsigned and would wrap
        // around below 0.
        for (uint32_t j = to; j >= from; --j)
            steps.push_back(255 - 9 * j);
        return steps;
    };
    // The span is the last code minus the first, so both ends belong to the range: first 1 and
    // span 254 are codes 1 to 255. A step is the lowest code from which the literal is one less.
    // For literals 50 and 200 these are 57, the code of literal 199, and 206, the code of literal
    // 49. Two neighbouring literals of 9 bits give the same step twice.
    const struct {
        const char* name;
        std::vector<uint8_t> lengths;
        bool on;
        uint32_t first, span;
        std::vector<uint32_t> steps;
    } cases[] = {
        {"literal 100 of 9 bits", FlatLiteralLengths({100}), true, 1, 254, {156}},
        {"literal 255 of 9 bits", FlatLiteralLengths({255}), true, 1, 254, {}},
        {"literal 0 of 9 bits", FlatLiteralLengths({0}), true, 1, 254, {}},
        {"every literal of 8 bits", FlatLiteralLengths({}, false), true, 0, 255, {}},
        {"literals 50 and 200 of 9 bits", FlatLiteralLengths({50, 200}), true, 2, 253, {57, 206}},
        {"literals 100 and 101 of 9 bits", FlatLiteralLengths({100, 101}), true, 2, 253, {156, 156}},
        {"a literal of 7 bits above the 8-bit ones", seven, true, 1, 252, {}},
        {"literals 240-255 of 9 bits", NearFlatLiteralLengths(), true, 16, 239, {}},
        {"16 literals of 9 bits", sixteen, true, 16, 239, tenths(1, 16)},
        // Without the 10 codes above the first step.
        {"17 literals of 9 bits", seventeen, true, 17, 228, tenths(2, 17)},
        {"every eighth literal of 9 bits", everyEighth, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> wide = WideTable(c.lengths);
        // The search for a flat range is about the usual literal length, here 8 bits. Another
        // result would make the checks below meaningless, so it ends the test.
        ASSERT_EQ(CmpUsualLiteralBits<11>(wide.data()), 8u);
        const CCmpFlatCodes flat = CmpFindFlatCodes<11>(wide.data());
        EXPECT_EQ(flat.on, c.on);
        if (!c.on)
            continue;
        EXPECT_EQ(flat.first, c.first);
        EXPECT_EQ(flat.span, c.span);
        // The steps that count (not 0), each the same in all its bytes.
        std::vector<uint32_t> steps;
        for (uint32_t k = 0; k < flat.width; ++k) {
            // A step is stored as 16 equal bytes, so the first byte stands for all of them once
            // this has passed.
            EXPECT_EQ(std::count(flat.steps[k], flat.steps[k] + 16, flat.steps[k][0]), 16);
            if (flat.steps[k][0])
                steps.push_back(flat.steps[k][0]);
        }
        EXPECT_EQ(steps, c.steps);
        // Every code in the range gives its literal.
        const std::vector<Code> codes = CanonicalCodes(c.lengths);
        for (uint32_t s = 0; s < CMP_LITERALS; ++s) {
            const uint32_t code = codes[s].value;
            if (codes[s].bits != 8 || code < flat.first || code > flat.first + flat.span)
                continue;
            // With only literal 100 of 9 bits the step is 156. Literal 99 has code 156, which
            // counts the step, and literal 101 has code 155, which does not: 256 - 156 - 1 = 99
            // and 256 - 155 - 0 = 101. An unused step of 0 is counted for every code, so flat.top
            // has to be larger by the number of those.
            uint32_t below = 0;
            for (uint32_t k = 0; k < flat.width; ++k)
                below += code >= flat.steps[k][0] ? 1 : 0;
            EXPECT_EQ((flat.top - code - below) & 0xFF, s) << "code " << code;
        }
    }
}

//============================================================================
// Delta method
//============================================================================

TEST_F(CmpDecompressTest, RoundTripsDeltaStreams) {
    struct Kind {
        const char* name;
        Bytes (*make)(size_t, uint32_t);
    };
    const Kind kinds[] = {{"random", RandomBytes}, {"text", TextBytes}, {"skewed", SkewedBytes}};
    uint32_t seed = 100;
    for (const Kind& kind : kinds) {
        for (size_t size : {300, 5000, 70000, 300000}) {
            for (uint32_t deltaMin : {6u, 1u, 16u}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size) + " delta min " +
                             std::to_string(deltaMin));
                EncodeOptions o;
                o.deltaMin = deltaMin;
                o.seed = ++seed;
                const Bytes old = kind.make(size, seed);
                const Bytes data = EditedBytes(old, seed);
                o.deltaMethod = true;
                const std::vector<Token> tokens = TokenizeDelta(data, old, o);
                // Without a delta match in the tokens the round trip would say nothing about the
                // delta method.
                ASSERT_GT(std::count_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.delta; }), 0);
                // Expands the tokens without any decoder first. If this fails, the tokens are
                // wrong and the decoder is not to blame.
                ASSERT_EQ(Expand(tokens, old, deltaMin), data);
                ExpectRoundTrip(data, EncodeTokens(tokens, o), old);
            }
        }
    }
    // The same data again is nearly all delta matches of the longest length.
    const Bytes old = RandomBytes(100000, 9);
    // The longest delta match is 6 + 255 = 261 bytes, so 100000 bytes need at least 384 matches.
    // The limit of 2000 bytes below leaves about 41 bits for each, tables included; random bytes
    // sent as literals would go far beyond it.
    const Bytes stream = CompressDelta(old, old);
    EXPECT_LT(stream.size(), 2000u);
    ExpectRoundTrip(old, stream, old);
}

TEST_F(CmpDecompressTest, DeltaOffsetZeroCopiesFromTheAlignedPosition) {
    // In each pair here the negative offset has the code after the positive one. The largest
    // offsets end at code 123, and CorruptStreamsFail expects 124 to be refused as the first code
    // without a value.
    EXPECT_EQ(DeltaCode(0), 1u);
    EXPECT_EQ(DeltaCode(1), 2u);
    EXPECT_EQ(DeltaCode(-1), 3u);
    EXPECT_EQ(DeltaCode(0x7FFFFFFF), 122u);
    EXPECT_EQ(DeltaCode(-0x7FFFFFFF), 123u);
    const Bytes old = PositionBytes(1000);
    EncodeOptions o;
    o.deltaMethod = true;
    // Three literals move the aligned position to 3.
    const std::vector<Token> tokens = {Literal(1), Literal(2), Literal(3), DeltaOffset(200, 0)};
    ExpectRoundTrip(Concat({{1, 2, 3}, Slice(old, 3, 200)}), EncodeTokens(tokens, o), old);
}

TEST_F(CmpDecompressTest, DeltaAlignmentFollowsOnlyNearSources) {
    // After a delta match whose source lies within deltaMin + 255 of the
    // last delta source, the aligned position is that match's end; after a
    // far one it only moves by the match's length. An offset of 0 then shows
    // where it is.
    const Bytes old = PositionBytes(5000);
    constexpr uint32_t LENGTH = 200;
    struct Case {
        uint32_t deltaMin;
        int64_t firstSource;   // after two literals; the last delta source is 0
        int64_t secondSource;  // -1: none; else after the first, which is far from 0
        bool near;             // the last delta match was near the one before it
    };
    // The limit is deltaMin + 255: 261 for 6, 271 for 16 and 256 for 1, each tried at the limit
    // and one past it. With a second match the distance is counted from the first source, 1000, in
    // both directions: 739 and 1261 are 261 away and near, 738 and 1262 are far. So a far match
    // does become the last delta source.
    const Case cases[] = {
        {6, 261, -1, true},     {6, 262, -1, false},     {16, 271, -1, true},     {16, 272, -1, false},
        {6, 1000, 739, true},   {6, 1000, 738, false},   {6, 1000, 1261, true},   {6, 1000, 1262, false},
        {1, 1000, 1256, true},  {1, 1000, 1257, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deltaMin) + ": " + std::to_string(c.firstSource) + " " +
                     std::to_string(c.secondSource));
        EncodeOptions o;
        o.deltaMethod = true;
        o.deltaMin = c.deltaMin;
        // The two literals put the aligned position at 2, so an offset of firstSource - 2 reads
        // from firstSource.
        std::vector<Token> tokens = {Literal(7), Literal(8), DeltaOffset(LENGTH, c.firstSource - 2)};
        Bytes expected = Concat({{7, 8}, Slice(old, static_cast<size_t>(c.firstSource), LENGTH)});
        int64_t last = c.firstSource;
        uint32_t matches = 1;
        if (c.secondSource >= 0) {
            // In the cases with a second match the first one was far, so the aligned position only
            // moved on by its length, to 2 + 200 = 202.
            tokens.push_back(DeltaOffset(LENGTH, c.secondSource - (2 + LENGTH)));
            expected = Concat({expected, Slice(old, static_cast<size_t>(c.secondSource), LENGTH)});
            last = c.secondSource;
            ++matches;
        }
        // First source 261 was near, so the aligned position is 261 + 200 = 461; with 262 it is 2
        // + 200 = 202. After two matches of which the last was far it is 402.
        const int64_t aligned = c.near ? last + LENGTH : 2 + matches * LENGTH;
        tokens.push_back(DeltaOffset(LENGTH, 0));
        expected = Concat({expected, Slice(old, static_cast<size_t>(aligned), LENGTH)});
        ExpectRoundTrip(expected, EncodeTokens(tokens, o), old);
    }
}

TEST_F(CmpDecompressTest, WindowMatchesAndLiteralsMoveTheAlignment) {
    const Bytes old = PositionBytes(2000);
    EncodeOptions o;
    o.deltaMethod = true;
    // 1 literal + a window match of 250: aligned at 251.
    const std::vector<Token> tokens = {Literal(5), Match(250, 1), DeltaOffset(200, 0), DeltaOffset(200, -5)};
    // The first delta match copies old bytes 251 to 450 and leaves the aligned position at 451, so
    // the offset of -5 reads from 446.
    const Bytes expected = Concat({Bytes(251, 5), Slice(old, 251, 200), Slice(old, 446, 200)});
    ExpectRoundTrip(expected, EncodeTokens(tokens, o), old);
}

//============================================================================
// Corrupt data
//============================================================================

struct CorruptCase {
    const char* name;
    uint32_t outputBytes;
    // Not an input: the method that the log line must name, which has to agree with the header
    // that make writes.
    int method;
    // The stream is built when the case runs, so a failure in building it is reported under that
    // case's name.
    std::function<Bytes()> make;
    Bytes old = {};
};

// A method-0 stream whose literal/length table has the given lengths and
// whose only symbols are the given codes.
Bytes LiteralCodes(const std::vector<uint8_t>& lengths, const std::vector<Code>& codes, bool delta = false) {
    // The fields must come in this order: header, literal/length table, distance table, for the
    // delta method also the delta table, then the block units and the symbols.
    CStreamWriter w;
    if (delta) {
        w.HeaderDelta(3, 6);
    } else {
        w.Header(3);
    }
    w.Lengths(lengths);
    w.Lengths({});
    if (delta)
        w.Lengths({});
    w.Units(0);
    // The patterns are written as given, without a look at the table. A case can therefore send
    // bits that are no code, or no symbols at all.
    for (const Code& c : codes)
        w.Put(c);
    return w.Finish();
}

// A literal 'a', then a match whose distance symbol is code `symbol` of a
// distance table of symbolCount symbols (window) or of the delta table.
Bytes DistanceSymbol(uint32_t symbolCount, uint32_t symbol, bool delta) {
    CStreamWriter w;
    if (delta)
        w.HeaderDelta(3, 6);
    else
        w.Header(3);
    // The last symbol is the first length code of the kind wanted: the one right after the
    // literals for a window match, the one right after the window method's symbols for a delta
    // match.
    std::vector<uint8_t> lit(delta ? CMP_LITLEN_SYMBOLS_WINDOW + 1 : CMP_LITERALS + 1, 0);
    lit['a'] = 1;
    lit.back() = 1;
    // Symbol 0 and the tested symbol get one bit each, which makes a complete table. The stream
    // can then fail only over the symbol's missing value. The symbol must not be 0 and must be
    // below symbolCount.
    std::vector<uint8_t> dist(symbolCount, 0);
    dist[0] = 1;
    dist[symbol] = 1;
    w.Lengths(lit);
    w.Lengths(delta ? std::vector<uint8_t>{} : dist);
    if (delta)
        w.Lengths(dist);
    w.Units(0);
    const std::vector<Code> litCodes = CanonicalCodes(lit), distCodes = CanonicalCodes(dist);
    w.Put(litCodes['a']);
    w.Put(litCodes.back());
    w.Put(distCodes[symbol]);
    return w.Finish();
}

TEST_F(CmpDecompressTest, CorruptStreamsFail) {
    EncodeOptions deltaOptions;
    deltaOptions.deltaMethod = true;
    // The size matters for the delta cases. Delta(250, 750) ends at 1000, the end of this data,
    // and is accepted at the bottom of the test; Delta(250, 751) needs one byte more. After one
    // literal the aligned position is 1, so an offset of -2 means source -1.
    const Bytes old = PositionBytes(1000);
    const CorruptCase cases[] = {
        {"repeat below symbol 0", 1000, 0,
         [] {
             CStreamWriter w;
             w.Header(3);
             w.Bits(1, 16);
             w.Instruction(0, 1);
             return w.Finish();
         }},
        {"over-subscribed lengths", 1000, 0, [] { return LiteralCodes({1, 1, 1}, {}); }},
        {"over-subscribed long lengths", 1000, 0,
         [] {
             std::vector<uint8_t> lengths(1, 1);
             lengths.insert(lengths.end(), 2049, 12);  // 2048 fit beside the 1-bit code
             return LiteralCodes(lengths, {});
         }},
        {"a pattern of the wide primary table below every code", 1000, 0,
         [] {
             // Codes 1 (symbol 0) and 0111111111 (symbol 1); 0111111110 is none.
             return LiteralCodes({1, 10}, {{10, 0b0111111110, true}});
         }},
        {"a long pattern below every code of its length", 1000, 0,
         [] {
             // Codes 1 (symbol 0) and 011111111111 (symbol 1); 011111111110 is none.
             return LiteralCodes({1, 12}, {{12, 0b011111111110, true}});
         }},
        {"length code 29 in method 0", 1000, 0,
         [] {
             // One symbol more than method 0 has, so the last one is the first symbol past its
             // alphabet. It gets a 1-bit code beside 'a', which keeps the table itself valid.
             std::vector<uint8_t> lengths(CMP_LITLEN_SYMBOLS_WINDOW + 1, 0);
             lengths['a'] = 1;
             lengths.back() = 1;
             const std::vector<Code> codes = CanonicalCodes(lengths);
             return LiteralCodes(lengths, {codes['a'], codes.back()});
         }},
        {"length code 29 in method 1", 1000, 1,
         [] {
             std::vector<uint8_t> lengths(CMP_LITLEN_SYMBOLS_DELTA + 1, 0);
             lengths['a'] = 1;
             lengths.back() = 1;
             const std::vector<Code> codes = CanonicalCodes(lengths);
             return LiteralCodes(lengths, {codes['a'], codes.back()}, true);
         },
         old},
        {"the first long code of a symbol without a value", 1000, 0,
         [] {
             // 599 codes of 12 bits; those from symbol 285 on have no value.
             // Symbol 100 has the only 13-bit code, stored next to them.
             std::vector<uint8_t> lengths(600, 12);
             lengths[0] = 1;
             lengths[100] = 13;
             const std::vector<Code> codes = CanonicalCodes(lengths);
             // The bad code is the last symbol of the output.
             std::vector<Code> symbols(998, codes[0]);
             // The 998 symbols before and this literal make 999 bytes, so symbol 285 stands where
             // the 1000th and last byte is due. Its code is 12 bits long and does not fit an
             // 11-bit table.
             symbols.push_back(codes[255]);
             symbols.push_back(codes[285]);
             return LiteralCodes(lengths, symbols);
         }},
        {"the last long code of a symbol without a value", 1000, 0,
         [] {
             std::vector<uint8_t> lengths(600, 12);
             lengths[0] = 1;
             const std::vector<Code> codes = CanonicalCodes(lengths);
             return LiteralCodes(lengths, {codes[1], codes[599]});
         }},
        {"distance code 30", 1000, 0, [] { return DistanceSymbol(31, 30, false); }},
        {"distance code 31", 1000, 0, [] { return DistanceSymbol(32, 31, false); }},
        {"delta code 124", 1000, 1, [] { return DistanceSymbol(125, 124, true); }, old},
        {"delta code 200", 1000, 1, [] { return DistanceSymbol(201, 200, true); }, old},
        {"a match first", 1000, 0, [] { return EncodeTokens({Match(3, 1)}, {}); }},
        {"distance before the start of the output", 1000, 0,
         [] { return EncodeTokens({Literal('a'), Match(3, 2), Literal('b')}, {}); }},
        {"match past the end of the output", 300, 0,
         [] { return EncodeTokens({Literal('a'), Match(258, 1), Match(258, 1)}, {}); }},
        {"window match past the end in method 1", 300, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), Match(258, 1), Match(258, 1)}, deltaOptions); }, old},
        {"delta match past the end of the output", 300, 1,
         [deltaOptions] {
             // The first match ends at 259 of 300 bytes and is fine; the second would end at 517.
             return EncodeTokens({Literal('a'), DeltaOffset(258, 0), DeltaOffset(258, 0)}, deltaOptions);
         },
         old},
        {"delta source before the old source", 1000, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), DeltaOffset(10, -2)}, deltaOptions); }, old},
        {"delta source past the old source", 1000, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), Delta(250, 751)}, deltaOptions); }, old},
        {"delta match without an old source", 1000, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), DeltaOffset(10, 0)}, deltaOptions); }},
        {"the largest delta offset", 1000, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), DeltaOffset(10, 0x7FFFFFFF)}, deltaOptions); }, old},
        {"the largest negative delta offset", 1000, 1,
         [deltaOptions] { return EncodeTokens({Literal('a'), DeltaOffset(10, -0x7FFFFFFF)}, deltaOptions); }, old},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = c.make();
        // With a stream of the output's size the decoder would copy it and return true, whatever
        // the stream contains.
        ASSERT_LT(stream.size(), c.outputBytes) << "would be the stored form";
        ExpectCorrupt(stream, c.outputBytes, c.method, c.old);
    }
    // A delta match that ends exactly at the old source's end is fine.
    const std::vector<Token> last = {Literal('a'), Delta(250, 750), Literal('b')};
    ExpectRoundTrip(Expand(last, old), EncodeTokens(last, deltaOptions), old);
}

TEST_F(CmpDecompressTest, BitsThatBeginNoCodeGiveSymbol0AndTakeNone) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    // 16 bytes, because the hand-written stream below has 8 and must be shorter than its output.
    Bytes twoOnes(16, 0);
    twoOnes[0] = twoOnes[1] = 1;
    // The streams for the 1000-byte outputs end after the tables or after the one code for 'b'.
    // Missing bits read as 0, zeros begin no code here, and since symbol 0 takes no bits the same
    // thing happens for each byte up to the end. The output stays below the 4096 symbols of one
    // block, so no new tables are looked for.
    Bytes afterB(1000, 0);
    afterB[0] = 'b';
    // Codes 1 ('a') and 0111111111 ('b'): no code begins with 00000000.
    std::vector<uint8_t> lengths('b' + 1, 0);
    lengths['a'] = 1;
    lengths['b'] = 10;
    const Case cases[] = {
        // N = 2 with only symbol 1 coded: 1, 1, then bits that begin no code.
        {"only the last of two symbols coded", {0x06, 0x02, 0x00, 0x02, 0x3c, 0x00, 0x00, 0xa4}, twoOnes},
        {"an empty literal/length alphabet", LiteralCodes({}, {}), Bytes(1000, 0)},
        {"no code begins with the first bits", LiteralCodes(lengths, {}), Bytes(1000, 0)},
        {"a long code, then bits that begin none", LiteralCodes(lengths, {{10, 0b0111111111, true}}), afterB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRoundTrip(c.expected, c.stream);
        // The streaming decoder gives the same bytes.
        auto state = std::make_unique<CmpDict2State>();
        CmpDict2Reset(state.get());
        state->totalUncompressedSize = static_cast<uint32_t>(c.expected.size());
        Bytes out(c.expected.size());
        state->input = c.stream.data();
        state->inputBytes = static_cast<uint32_t>(c.stream.size());
        state->output = out.data();
        state->outputBytes = static_cast<uint32_t>(out.size());
        // The whole stream and room for the whole output are given at once, so this single call
        // has to finish the job.
        EXPECT_EQ(CmpDict2Decode(state.get(), 1), 1);
        EXPECT_TRUE(CmpDict2IsDone(state.get()));
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(CmpDecompressTest, MoreValuelessSymbolsThanTheAlphabetAreAllowedUnused) {
    // A table may name symbols without a value; only decoding one is corrupt.
    std::vector<uint8_t> lengths(5000, 0);
    lengths['a'] = 1;
    lengths['b'] = 2;
    // This symbol has no value, but its 2-bit code completes the table: 1/2 + 1/4 + 1/4. It is
    // never among the symbols written below.
    lengths[4999] = 2;
    const std::vector<Code> codes = CanonicalCodes(lengths);
    std::mt19937 rng(3);
    Bytes data;
    std::vector<Code> symbols;
    // 'a' is drawn about two times in three and takes 1 bit, 'b' takes 2, so the symbols need
    // roughly 2700 bits for 2000 bytes. All of them fit into one block of 4096.
    for (uint32_t i = 0; i < 2000; ++i) {
        data.push_back(rng() % 3 ? 'a' : 'b');
        symbols.push_back(codes[data.back()]);
    }
    ExpectRoundTrip(data, LiteralCodes(lengths, symbols));
}

//============================================================================
// Fuzzing: every stream ends in false or in the exact output
//============================================================================

// Runs the decoder and, for method 0, the streaming decoder on the same
// stream: when the streaming decoder completes, both must give the same bytes.
void CheckStream(const Bytes& stream, uint32_t outputBytes, const Bytes& old, CmpDict2State* state) {
    const Result r = DecodeBoth(stream, outputBytes, old);
    // The two whole-buffer forms have been compared by now, whatever the method. The streaming
    // decoder gets no old source, so only method 0 goes on; a stream under 4 bytes has no complete
    // header word to read the method from.
    if (stream.size() < 4 || (stream[3] >> 4) != CMP_METHOD_WINDOW)
        return;
    // The caller uses one state for all its streams, so what the last stream left behind has to be
    // cleared first.
    CmpDict2Reset(state);
    state->totalUncompressedSize = outputBytes;
    const std::unique_ptr<uint8_t[]> in = Exact(stream);
    Bytes out(outputBytes);
    state->input = in.get();
    state->inputBytes = static_cast<uint32_t>(stream.size());
    state->output = out.data();
    state->outputBytes = outputBytes;
    // The check goes one way only. If the streaming decoder does not complete, nothing is asked of
    // the other decoder, which may still have succeeded.
    if (CmpDict2Decode(state, 1) && CmpDict2IsDone(state)) {
        ASSERT_TRUE(r.ok) << "the streaming decoder completed";
        ASSERT_TRUE(r.output == out) << "the decoders differ";
    }
}

class CmpDecompressFuzzTest : public CmpDecompressTest {
protected:
    std::unique_ptr<CmpDict2State> m_state = std::make_unique<CmpDict2State>();
};

TEST_F(CmpDecompressFuzzTest, RandomStreamsEndInFalseOrTheOutput) {
    std::mt19937 rng(2024);
    const Bytes old = RandomBytes(3000, 1);
    for (uint32_t i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        // At least 4 bytes, so the header bytes set below exist.
        Bytes stream = RandomBytes(4 + rng() % 400, rng());
        // Plausible headers and small symbol counts get deeper into the decoder.
        if (rng() % 4) {
            // A top byte below 32 gives method 0 (0 to 15) or method 1 (16 to 31). The rounds that
            // skip this keep random headers, most of which name a method that does not exist.
            stream[3] = static_cast<uint8_t>(rng() % 32);
            stream[2] = static_cast<uint8_t>(rng() % 4);
            stream[1] = 0;
        }
        // Larger than the stream by 1 to 50000 bytes, so the stream is always parsed and never
        // copied.
        const uint32_t outputBytes = static_cast<uint32_t>(stream.size() + 1 + rng() % 50000);
        // Every other round has no old source, so streams with method 1 are also tried with null
        // and size 0.
        CheckStream(stream, outputBytes, i % 2 ? old : Bytes{}, m_state.get());
        // An ASSERT in CheckStream returns only from CheckStream. Without this the loop would go
        // on and report failures for many more streams.
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CmpDecompressFuzzTest, MutatedAndTruncatedStreamsEndInFalseOrTheOutput) {
    std::mt19937 rng(99);
    struct Sample {
        Bytes data;
        Bytes old;
        Bytes stream;
    };
    std::vector<Sample> samples;
    samples.push_back({TextBytes(20000, 1), {}, {}});
    samples.push_back({SkewedBytes(9000, 2), {}, {}});
    samples.push_back({FarRepeatBytes(50000, 3), {}, {}});
    samples.push_back({RunBytes(30000, 4), {}, {}});
    const Bytes textOld = TextBytes(30000, 5);
    samples.push_back({EditedBytes(textOld, 6), textOld, {}});
    const Bytes randomOld = RandomBytes(20000, 7);
    samples.push_back({EditedBytes(randomOld, 8), randomOld, {}});
    // The old data decides the method: a sample without it becomes a method 0 stream, one with it
    // a delta stream. Each stream is valid until a round changes its own copy.
    for (Sample& s : samples)
        s.stream = s.old.empty() ? Compress(s.data) : CompressDelta(s.data, s.old);
    // The time covers the rounds below with all their decoders, and the clock does not follow
    // changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        const Sample& sample = samples[i % samples.size()];
        Bytes stream = sample.stream;
        uint32_t outputBytes = static_cast<uint32_t>(sample.data.size());
        Bytes old = sample.old;
        // Six kinds: 3 and 4 leave the stream as it is and change what goes with it, while 0, 1, 2
        // and 5 are passed on to DamageStream.
        switch (const uint32_t kind = rng() % 6) {
            case 3:  // another size
                // Starts one above the stream's size, so this kind is never skipped below. Sizes
                // both smaller and larger than the real one come up.
                outputBytes = static_cast<uint32_t>(stream.size() + 1 + rng() % (2 * outputBytes));
                break;
            case 4:  // another old source, shorter or longer
                // From 0 to twice the old size plus 1 byte. A sample without old data gets 0 or 1
                // byte, an old source of 30000 up to 60001.
                old = RandomBytes(rng() % (2 * (sample.old.size() + 1)), rng());
                break;
            default:  // flipped bits, a cut, inserted bytes or a run of random bytes
                DamageStream(stream, rng, kind);
                break;
        }
        // Inserted bytes can make the stream as long as the output. It would then be copied or
        // refused without being parsed.
        if (stream.size() >= outputBytes)
            continue;
        CheckStream(stream, outputBytes, old, m_state.get());
        if (HasFatalFailure())
            return;
    }
    // Decoding is bounded by the output: no stream makes it spin.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
}

//============================================================================
// Preconditions
//============================================================================

TEST(CmpDecompressDeathTest, MisuseAsserts) {
    // Each call breaks one precondition, so the message names the assertion that ended it. The
    // expected texts are regular expressions, which is why the bars are escaped.
    uint8_t buffer[64] = {};
    EXPECT_DEATH(CmpDecompress(nullptr, 8, buffer, 4, nullptr, 0), "outputData \\|\\| !outputBytes");
    EXPECT_DEATH(CmpDecompress(buffer, 8, nullptr, 4, nullptr, 0), "compressedData \\|\\| !compressedBytes");
    EXPECT_DEATH(CmpDecompress(buffer, 8, buffer + 32, 4, nullptr, 4), "oldSourceData \\|\\| !oldSourceBytes");
    EXPECT_DEATH(CmpDecompress(buffer, 16, buffer + 8, 4, nullptr, 0), "the output overlaps the compressed data");
    // The compressed data at 32 to 35 lies clear of the output. The old source starts at 15, the
    // last byte of the 16-byte output, so an overlap of a single byte has to be noticed.
    EXPECT_DEATH(CmpDecompress(buffer, 16, buffer + 32, 4, buffer + 15, 4), "the output overlaps the old source");
}

}  // namespace
