/*
 * Tests a streaming decompressor by building compressed streams with the CmpTest helpers and
 * decoding them under many divisions of input and output. Drive resets a state, hands it fresh
 * buffers for each call, carries untaken input over to the next call and sorts the run into done,
 * corrupt or stalled; Step functions decide how much a call gets. Valid streams must give their
 * data back, broken ones must fail, and fuzzed ones may do either but must not stall. The loop
 * tests run two states side by side through the same calls and compare them after each one. A
 * state needs a reset and then its total size before the first call on a new stream.
 */
#include "Services/Compress/CmpDict2.h"
#include "Services/Compress/CmpTestEncoder.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace CmpTest;

//============================================================================
// Driving the decoder
//============================================================================

enum EOutcome { OUTCOME_DONE, OUTCOME_CORRUPT, OUTCOME_STALLED };

// The output holds what was written up to the point where the run ended, also for corrupt and
// stalled runs, so it means something only together with the outcome.
struct DriveResult {
    EOutcome outcome;
    Bytes output;
};

using Step = std::function<uint32_t()>;

// Feeds the stream in pieces and gives output space in steps, each call with
// buffers of exactly that size, so that any access beyond them or into an
// earlier call's buffer is caught by the address sanitizer.
DriveResult Drive(CmpDict2State* state, const Bytes& stream, uint32_t total, const Step& inputStep,
                  const Step& outputStep) {
    // The same state object serves several runs, so the reset must wipe out whatever the last one
    // left, including a corrupt state. The total size is set after it, and before the first call.
    CmpDict2Reset(state);
    state->totalUncompressedSize = total;
    DriveResult result{OUTCOME_STALLED, {}};
    Bytes pending;
    size_t fed = 0;
    // A bound for step functions that return 0 now and then: four calls for each byte of input and
    // output, plus 1000 so that tiny streams get enough. For 16 bytes of input and 11 of output
    // that is 4 * 27 + 1000 = 1108 calls.
    const size_t maxCalls = 4 * (stream.size() + total) + 1000;
    for (size_t call = 0; call < maxCalls; ++call) {
        // A step larger than what is left takes the rest. Once the whole stream is fed, pieces are
        // empty and the final flag stays set on all further calls.
        const size_t piece = std::min<size_t>(inputStep(), stream.size() - fed);
        pending.insert(pending.end(), stream.begin() + static_cast<ptrdiff_t>(fed),
                       stream.begin() + static_cast<ptrdiff_t>(fed + piece));
        fed += piece;
        const bool final = fed == stream.size();

        // With nothing pending the decoder gets a null pointer and a count of 0. A null pointer
        // with a count above 0 is misuse and asserts, see MisuseAsserts.
        std::unique_ptr<uint8_t[]> in(pending.empty() ? nullptr : new uint8_t[pending.size()]);
        if (in)
            std::memcpy(in.get(), pending.data(), pending.size());
        // The space may be 0, which gives a null output pointer; such a call can still take input.
        const uint32_t space = outputStep();
        std::unique_ptr<uint8_t[]> out(space ? new uint8_t[space] : nullptr);
        state->input = in.get();
        state->inputBytes = static_cast<uint32_t>(pending.size());
        state->output = out.get();
        state->outputBytes = space;

        const int r = CmpDict2Decode(state, final);

        // The decoder counts the space and the input down as it uses them, so the differences are
        // what this call wrote and took.
        const uint32_t produced = space - state->outputBytes;
        const size_t consumed = pending.size() - state->inputBytes;
        // Pointers and counts must move by the same amount, since a caller may go on from either
        // of them.
        EXPECT_EQ(state->output, out.get() + produced);
        EXPECT_EQ(state->input, in.get() + consumed);
        result.output.insert(result.output.end(), out.get(), out.get() + produced);
        // Bytes that were not taken go first in the next buffer. If 6 bytes are pending and the
        // decoder takes one word of 4, the other 2 are offered again in front of the next piece.
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(consumed));
        // The decoder's own count runs over all calls since the reset, not just this one.
        EXPECT_EQ(state->bytesProduced, result.output.size());
        EXPECT_LE(result.output.size(), total);
        // Failure is looked at before completion, because a stream with input left over can have
        // written all its output and is corrupt all the same.
        if (!r) {
            EXPECT_EQ(CmpDict2Decode(state, final), 0) << "corrupt stays corrupt";
            result.outcome = OUTCOME_CORRUPT;
            return result;
        }
        if (CmpDict2IsDone(state)) {
            EXPECT_EQ(result.output.size(), total);
            result.outcome = OUTCOME_DONE;
            return result;
        }
        // A call without progress proves a stall only when no more input can come and there was
        // room to write. Without the final flag the decoder may be waiting for input, and without
        // space it may be waiting for room.
        if (final && space && !produced && !consumed)
            return result;  // no progress: stalled
    }
    // The call limit ran out; the outcome still has its first value, OUTCOME_STALLED.
    return result;
}

Step Fixed(uint32_t n) {
    return [n] { return n; };
}

// Gives the listed steps once, in order, and then the same value for good. Sequence({5}, total)
// splits a stream after its fifth byte and leaves the rest to the second call.
Step Sequence(std::vector<uint32_t> steps, uint32_t then) {
    // The position is shared because std::function copies what the lambda captured: copies of this
    // step go on from one common position. It also lets the lambda change the position without
    // being mutable.
    auto index = std::make_shared<size_t>(0);
    return [steps, then, index] { return *index < steps.size() ? steps[(*index)++] : then; };
}

// Mostly small pieces, now and then none or a large one.
Step RandomSteps(uint32_t seed, uint32_t small, uint32_t large) {
    // Shared for the same reason as in Sequence: copies continue one random sequence instead of
    // repeating it. The same seed gives the same steps.
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, small, large]() -> uint32_t {
        // Out of ten kinds, 0 gives an empty step, 1 gives 0 to large with both ends included, and
        // the other eight give 1 to small.
        const uint32_t kind = static_cast<uint32_t>((*rng)() % 10);
        if (kind == 0)
            return 0;
        if (kind == 1)
            return static_cast<uint32_t>((*rng)() % (large + 1));
        return static_cast<uint32_t>(1 + (*rng)() % small);
    };
}

class CmpDict2Test : public testing::Test {
protected:
    // Tests reuse this one state for many streams, which also checks that a reset after a finished
    // or failed run gives a fresh start.
    std::unique_ptr<CmpDict2State> m_state = std::make_unique<CmpDict2State>();

    // The first call already has the whole stream, the final flag and room for the full output, so
    // a valid stream can end in one call.
    DriveResult DecodeWhole(const Bytes& stream, uint32_t total) {
        return Drive(m_state.get(), stream, total, Fixed(static_cast<uint32_t>(stream.size())), Fixed(total));
    }
    // The assertions leave only this helper, not the test that called it. A test that should stop
    // at the first bad stream has to ask HasFatalFailure afterwards.
    void ExpectRoundTrip(const Bytes& data, const Bytes& stream, const Step& in, const Step& out) {
        const DriveResult r = Drive(m_state.get(), stream, static_cast<uint32_t>(data.size()), in, out);
        ASSERT_EQ(r.outcome, OUTCOME_DONE);
        ASSERT_TRUE(r.output == data) << "output differs";
    }
};

//============================================================================
// The format's fixed code
//============================================================================

TEST(CmpFormatTest, InstructionCodeHasTheCountsAndOrderOfItsDefinition) {
    // Codes per length from 3 to 16 bits, and the bytes in code order.
    const uint32_t counts[] = {3, 4, 4, 8, 7, 6, 10, 16, 13, 7, 6, 4, 8, 160};
    // These are the 96 bytes with codes of 3 to 15 bits, ascending within each length: 8, 9, 10
    // have 3 bits, then 0, 7, 11, 12 have 4.
    const uint8_t listed[] = {8,   9,   10,  0,   7,   11,  12,  6,   41,  42,  224, 4,   5,   32,  40,  43,
                              44,  64,  74,  3,   13,  37,  38,  39,  72,  73,  36,  71,  75,  76,  105, 106,
                              35,  70,  96,  99,  103, 104, 136, 137, 160, 232, 1,   2,   45,  67,  68,  69,
                              101, 102, 128, 135, 138, 168, 169, 192, 201, 233, 14,  77,  100, 107, 108, 132,
                              133, 139, 164, 165, 170, 200, 229, 131, 134, 166, 167, 199, 202, 231, 34,  46,
                              140, 196, 228, 230, 78,  109, 198, 236, 15,  16,  17,  141, 171, 172, 204, 234};
    std::vector<uint8_t> order(std::begin(listed), std::end(listed));
    // The 160 bytes not listed follow in ascending order, and they are the ones with 16 bits. 96 +
    // 160 gives the 256 bytes checked below.
    for (uint32_t b = 0; b < 256; ++b) {
        if (std::find(std::begin(listed), std::end(listed), b) == std::end(listed))
            order.push_back(static_cast<uint8_t>(b));
    }
    std::vector<uint8_t> expectedBits;
    for (uint32_t i = 0; i < sizeof(counts) / sizeof(counts[0]); ++i)
        expectedBits.insert(expectedBits.end(), counts[i], static_cast<uint8_t>(3 + i));
    ASSERT_EQ(order.size(), 256u);
    ASSERT_EQ(expectedBits.size(), 256u);

    // Sorting the bytes by (code length, byte) gives that order.
    std::vector<uint8_t> sorted(256);
    for (uint32_t b = 0; b < 256; ++b)
        sorted[b] = static_cast<uint8_t>(b);
    // The sort has to be stable: bytes of equal length keep their ascending order, which is the
    // second half of the sort key.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](uint8_t a, uint8_t b) { return CMP_RUN_CODE_BITS[a] < CMP_RUN_CODE_BITS[b]; });
    EXPECT_EQ(sorted, order);
    for (uint32_t i = 0; i < 256; ++i)
        EXPECT_EQ(CMP_RUN_CODE_BITS[order[i]], expectedBits[i]) << "byte " << int(order[i]);

    // Complete, with the all-ones codes first and all zeros for byte 255.
    double kraft = 0;
    // Each code of n bits takes 1/2^n of the code space. The sum 3/8 + 4/16 + 4/32 + ... +
    // 160/65536 is 1 when no bit pattern is left over and none is used twice.
    for (uint8_t bits : CMP_RUN_CODE_BITS)
        kraft += 1.0 / double(1u << bits);
    EXPECT_FLOAT_NEAR(kraft, 1.0);
    const std::vector<Code>& codes = RunCodes();
    // Codes count down from all ones. After 111, 110 and 101 the next length appends a bit: 1010
    // would begin with the free 100 pattern's neighbour 101, so the first 4-bit code is one less,
    // 1001.
    const struct {
        uint8_t byte;
        uint32_t bits, value;
    } known[] = {{8, 3, 0b111}, {9, 3, 0b110}, {10, 3, 0b101}, {0, 4, 0b1001},
                 {7, 4, 0b1000}, {11, 4, 0b0111}, {12, 4, 0b0110}, {255, 16, 0}};
    for (const auto& k : known) {
        EXPECT_EQ(codes[k.byte].bits, k.bits) << int(k.byte);
        EXPECT_EQ(codes[k.byte].value, k.value) << int(k.byte);
    }
}

TEST(CmpFormatTest, MatchTablesFollowTheirRules) {
    // Two codes share each number of extra bits. Code 4 starts at 2 << 1 = 4 and code 5 at 3 << 1
    // = 6, both with 1 extra bit, so 4 covers 4 and 5, and 5 covers 6 and 7.
    for (uint32_t d = 4; d < CMP_WINDOW_DISTANCE_CODES; ++d) {
        EXPECT_EQ(CMP_DISTANCE_BASE[d], (2u + (d & 1)) << ((d / 2) - 1));
        EXPECT_EQ(s_extraBitsDistance[d], d / 2 - 1);
    }
    // Each range must end where the next one begins, so that no length is missing. Code 27 is the
    // exception: its range runs to 256 instead of ending at the base of code 28. The last code has
    // no successor and is left out.
    for (uint32_t c = 0; c + 1 < CMP_LENGTH_CODES; ++c)
        EXPECT_EQ(CMP_LENGTH_BASE[c] + (1u << s_extraBitsLength[c]), c == 27 ? 256u : CMP_LENGTH_BASE[c + 1]);
    // The last distance code starts at 3 << 13 = 24576 and has 13 extra bits, so its range ends at
    // 24576 + 8192 = 32768, the window size.
    EXPECT_EQ(CMP_DISTANCE_BASE[29] + (1u << s_extraBitsDistance[29]), CMP_WINDOW_BYTES);
}

//============================================================================
// Valid streams
//============================================================================

TEST_F(CmpDict2Test, RoundTripsDataOfEveryKind) {
    struct Kind {
        const char* name;
        Bytes (*make)(size_t, uint32_t);
    };
    const Kind kinds[] = {{"random", RandomBytes}, {"text", TextBytes},     {"runs", RunBytes},
                          {"skewed", SkewedBytes}, {"far", FarRepeatBytes}};
    // The small sizes end before or soon after a first match is possible; the large ones go past
    // the 64 KB output step and wrap the window.
    const size_t sizes[] = {1, 2, 3, 5, 100, 4096, 65536 + 17, 200000};
    uint32_t seed = 0;
    for (const Kind& kind : kinds) {
        for (size_t size : sizes) {
            for (uint32_t minMatch : {3u, 1u, 6u, 16u}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size) + " min " + std::to_string(minMatch));
                EncodeOptions o;
                o.minMatch = minMatch;
                // A new seed for every combination, so that the same size is tested with different
                // data for each minimum.
                o.seed = ++seed;
                const Bytes data = kind.make(size, seed);
                const Bytes stream = Compress(data, o);
                // Streams are whole 32-bit words. The decoder reads its input in such words, so an
                // odd tail would count as input left over.
                ASSERT_EQ(stream.size() % 4, 0u);
                // Whole input, output in 64 KB steps.
                ExpectRoundTrip(data, stream, Fixed(static_cast<uint32_t>(stream.size())), Fixed(65536));
                // Pieces and steps of every size.
                ExpectRoundTrip(data, stream, RandomSteps(seed, 64, 70000), RandomSteps(seed * 3, 300, 70000));
            }
        }
    }
}

TEST_F(CmpDict2Test, ResumesAtEverySplitOfInputAndOutput) {
    // Literals, an overlapping run, a far and a near match, long and short codes.
    Bytes data = TextBytes(120, 5);
    // A run of one byte is stored as a match that overlaps its own output, which must also survive
    // being cut in the middle.
    data.insert(data.end(), 40, 'z');
    const Bytes tail = TextBytes(60, 9);
    data.insert(data.end(), tail.begin(), tail.end());
    const Bytes stream = Compress(data);
    const uint32_t total = static_cast<uint32_t>(data.size());
    // Shows that matches were found. Without them the splits below would cut through literals
    // only.
    ASSERT_LT(stream.size(), data.size());
    // Both ends are included: with k = 0 the first call has no input at all, and with k equal to
    // the stream's size it has the final flag already. The same holds for m and the output space.
    for (uint32_t k = 0; k <= stream.size(); ++k) {
        for (uint32_t m = 0; m <= total; ++m) {
            SCOPED_TRACE(std::to_string(k) + " / " + std::to_string(m));
            ExpectRoundTrip(data, stream, Sequence({k}, 1u << 30), Sequence({m}, total));
            // Stops at the first failing split, since one error would otherwise be reported for a
            // great many of them.
            if (HasFatalFailure())
                return;
        }
    }
    // A byte of input and a byte of output at a time.
    ExpectRoundTrip(data, stream, Fixed(1), Fixed(1));
    // One side is cut into single bytes while the other has no limit, so waiting for input and
    // waiting for space are tested apart from each other.
    ExpectRoundTrip(data, stream, Fixed(1), Fixed(total));
    ExpectRoundTrip(data, stream, Fixed(static_cast<uint32_t>(stream.size())), Fixed(1));
}

TEST_F(CmpDict2Test, MatchesReachIntoTheWindowOfEarlierCalls) {
    const Bytes data = FarRepeatBytes(150000, 77);
    const Bytes stream = Compress(data);
    // Output steps that make matches straddle calls and the window wrap.
    for (uint32_t step : {65536u, 32768u, 32767u, 40000u, 1000u, 7u}) {
        SCOPED_TRACE(step);
        ExpectRoundTrip(data, stream, Fixed(4096), Fixed(step));
    }
    // The longest distance, reaching exactly to the window's oldest byte.
    Bytes far = RandomBytes(40000, 3);
    std::vector<Token> tokens;
    for (uint8_t b : far)
        tokens.push_back({0, 0, b});
    // A token with a length is a match, one with length 0 a literal. The match begins at position
    // 40000, so its source starts at 40000 - 32768 = 7232.
    tokens.push_back({258, 32768, 0});
    // The size grows with each byte, so the source moves along with the end, as it does in the
    // decoder's copy.
    for (uint32_t k = 0; k < 258; ++k)
        far.push_back(far[far.size() - 32768]);
    const Bytes farStream = EncodeTokens(tokens, {});
    // With 65536 the source is still in the same output buffer. With the smaller steps it was
    // written by an earlier call whose buffer is gone, so it must come from the decoder's own
    // window.
    for (uint32_t step : {65536u, 39999u, 32768u, 30000u, 5000u}) {
        SCOPED_TRACE(step);
        ExpectRoundTrip(far, farStream, Fixed(100000), Fixed(step));
    }
}

TEST_F(CmpDict2Test, AMatchOfDistanceOneRepeatsTheLastByte) {
    // One literal and a match of length 10 give 11 bytes. The match is longer than its distance,
    // so it reads bytes that it has just written itself; a block copy of the source would not do.
    const Bytes stream = EncodeTokens({{0, 0, 'x'}, {10, 1, 0}}, {});
    ExpectRoundTrip(Bytes(11, 'x'), stream, Fixed(64), Fixed(64));
    ExpectRoundTrip(Bytes(11, 'x'), stream, Fixed(1), Fixed(1));
    // The longest length, 258, with minimum 3.
    const Bytes longRun = EncodeTokens({{0, 0, 'y'}, {258, 1, 0}, {258, 1, 0}}, {});
    ExpectRoundTrip(Bytes(517, 'y'), longRun, Fixed(64), Fixed(100));
}

TEST_F(CmpDict2Test, ASingleSymbolAlphabetCostsNoBits) {
    EncodeOptions o;
    o.matches = false;
    const Bytes data(5000, 'Q');
    const Bytes stream = Compress(data, o);
    // Header, two tables and the block units: nothing per symbol.
    EXPECT_LE(stream.size(), 16u);
    ExpectRoundTrip(data, stream, Fixed(static_cast<uint32_t>(stream.size())), Fixed(65536));
    // The input is used up long before the output is complete, so later calls have to go on
    // writing without taking anything.
    ExpectRoundTrip(data, stream, Fixed(1), Fixed(333));
}

TEST_F(CmpDict2Test, CodesUpTo31BitsDecode) {
    // Literal lengths 1, 2, ..., 30, 31, 31: a complete code with the longest codes.
    EncodeOptions o;
    o.matches = false;
    // The lengths 1 to 31 fill all but 1/2^31 of the code space, and the second code of 31 bits
    // fills that.
    for (uint32_t s = 0; s < 32; ++s)
        o.literalLengths.push_back(static_cast<uint8_t>(s < 31 ? s + 1 : 31));
    Bytes data;
    std::mt19937 rng(4);
    // All 32 values are equally likely, although their codes are not, so the longest codes turn up
    // often: about one symbol in 16 takes 31 bits.
    for (uint32_t i = 0; i < 3000; ++i)
        data.push_back(static_cast<uint8_t>(rng() % 32));
    const Bytes stream = Compress(data, o);
    ExpectRoundTrip(data, stream, Fixed(static_cast<uint32_t>(stream.size())), Fixed(65536));
    // Pieces of at most 9 bytes, and now and then none, make the decoder wait for input in the
    // middle of long codes.
    ExpectRoundTrip(data, stream, RandomSteps(1, 9, 100), RandomSteps(2, 9, 100));
}

TEST_F(CmpDict2Test, BlocksEndOnTheirBudgetAndTheSizeEndsTheLast) {
    // Blocks of exactly 4096 symbols, the last one cut short by the size.
    EncodeOptions o;
    o.units = 0;
    o.matches = false;
    // Three full blocks and one that stops after 100 of its 4096 symbols.
    const Bytes data = SkewedBytes(4096 * 3 + 100, 8);
    ExpectRoundTrip(data, Compress(data, o), RandomSteps(3, 100, 5000), Fixed(4096));
    // The output ends exactly with a block's budget.
    const Bytes exact = SkewedBytes(4096 * 2, 9);
    ExpectRoundTrip(exact, Compress(exact, o), Fixed(1 << 20), Fixed(65536));
}

TEST_F(CmpDict2Test, TheFinalFlagSuppliesMissingBitsAsZero) {
    EncodeOptions o;
    o.matches = false;
    const Bytes data(5000, 'Q');
    const Bytes stream = Compress(data, o);
    CmpDict2State* s = m_state.get();
    Bytes out(65536);

    // All the input, not final: the decoder wants 32 bits ahead of a code and waits.
    CmpDict2Reset(s);
    s->totalUncompressedSize = 5000;
    s->input = stream.data();
    s->inputBytes = static_cast<uint32_t>(stream.size());
    s->output = out.data();
    s->outputBytes = static_cast<uint32_t>(out.size());
    // The answer 1 means only that the stream is not corrupt so far; whether it is complete is a
    // separate question for CmpDict2IsDone.
    EXPECT_EQ(CmpDict2Decode(s, 0), 1);
    EXPECT_FALSE(CmpDict2IsDone(s));
    // The input is all taken although the stream is not finished: the last bits wait inside the
    // state.
    EXPECT_EQ(s->inputBytes, 0u);
    // Final: the missing bits read as 0 and the stream completes.
    EXPECT_EQ(CmpDict2Decode(s, 1), 1);
    EXPECT_TRUE(CmpDict2IsDone(s));
    EXPECT_EQ(s->bytesProduced, 5000u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5000), data);

    // Two bytes left and not final: nothing is taken; a later piece completes the word.
    CmpDict2Reset(s);
    s->totalUncompressedSize = 5000;
    s->input = stream.data();
    s->inputBytes = 2;
    s->output = out.data();
    s->outputBytes = static_cast<uint32_t>(out.size());
    EXPECT_EQ(CmpDict2Decode(s, 0), 1);
    EXPECT_EQ(s->inputBytes, 2u);
    EXPECT_EQ(s->input, stream.data());
    EXPECT_EQ(s->bytesProduced, 0u);
    // The input pointer still stands at the start, as nothing was taken, so the count now covers
    // the whole stream, including the first two bytes.
    s->inputBytes = static_cast<uint32_t>(stream.size());
    EXPECT_EQ(CmpDict2Decode(s, 1), 1);
    EXPECT_TRUE(CmpDict2IsDone(s));
}

//============================================================================
// Corrupt streams
//============================================================================

struct CorruptCase {
    const char* name;
    uint32_t total;
    std::function<Bytes()> make;
};

Bytes Finish(CStreamWriter& w) {
    return w.Finish();
}

TEST_F(CmpDict2Test, CorruptStreamsFailAndStayFailed) {
    const CorruptCase cases[] = {
        {"repeat below symbol 0", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             w.Bits(1, 16);
             w.Instruction(0, 1);
             return Finish(w);
         }},
        {"over-subscribed lengths", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             // Three codes of 1 bit need 3/2 of the code space, and only two can exist.
             w.Lengths({1, 1, 1});
             return Finish(w);
         }},
        {"more than 512 long codes", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             // 600 codes of 10 bits take 600/1024 of the code space, so the lengths themselves
             // fit. It is the number of long codes that goes over the limit.
             w.Lengths(std::vector<uint8_t>(600, 10));
             return Finish(w);
         }},
        {"literal/length symbol beyond the match table", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             std::vector<uint8_t> lengths(290, 0);
             // Symbol 65 gets a code too, so that the alphabet is complete and a valid literal
             // comes first. The failure then belongs to the second symbol and not to the table.
             lengths[65] = 1;
             lengths[289] = 1;
             w.Lengths(lengths);
             w.Lengths({});
             w.Units(0);
             const std::vector<Code> codes = CanonicalCodes(lengths);
             w.Put(codes[65]);
             w.Put(codes[289]);
             return Finish(w);
         }},
        {"literal/length symbol 285, the first beyond the match table", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             std::vector<uint8_t> lengths(286, 0);
             lengths[65] = 1;
             // Symbols from 256 on are matches, so 284 stands for length code 28, the last one,
             // and 285 would be code 29.
             lengths[285] = 1;
             w.Lengths(lengths);
             w.Lengths({});
             w.Units(0);
             const std::vector<Code> codes = CanonicalCodes(lengths);
             w.Put(codes[65]);
             w.Put(codes[285]);
             return Finish(w);
         }},
        {"distance code 30", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             std::vector<uint8_t> lit(257, 0);
             lit['a'] = 1;
             lit[256] = 1;
             std::vector<uint8_t> dist(31, 0);
             dist[0] = 1;
             // Distance codes 0 to 29 already cover the whole window. Code 30 may have a length in
             // the table; the error comes when it is used.
             dist[30] = 1;
             w.Lengths(lit);
             w.Lengths(dist);
             w.Units(0);
             const std::vector<Code> litCodes = CanonicalCodes(lit), distCodes = CanonicalCodes(dist);
             w.Put(litCodes['a']);
             w.Put(litCodes[256]);
             w.Put(distCodes[30]);
             return Finish(w);
         }},
        {"distance before the start of the output", 10,
         [] { return EncodeTokens({{0, 0, 'a'}, {3, 2, 0}, {0, 0, 'b'}}, {}); }},
        {"match past the end of the output", 5,
         [] { return EncodeTokens({{0, 0, 'a'}, {10, 1, 0}}, {}); }},
        {"long-code bits that match no code", 10,
         [] {
             CStreamWriter w;
             w.Header(3);
             w.Lengths({1, 12});  // codes 1 and 011111111111
             w.Lengths({});
             w.Units(0);
             // Differs from the 12-bit code in its last bit only, so all 12 bits have to be
             // compared to notice it.
             w.Bits(0b011111111110, 12);
             return Finish(w);
         }},
        {"bits that begin no code, then input left over", 16,
         [] { return Bytes{0x06, 0x02, 0x00, 0x02, 0x3c, 0x00, 0x00, 0xa4, 0, 0, 0, 0, 0, 0, 0, 0}; }},
        // One spare word can vanish into the 32 bits read ahead of a code; two cannot.
        {"two words left over", 11,
         [] {
             Bytes b = EncodeTokens({{0, 0, 'x'}, {10, 1, 0}}, {});
             // Eight zero bytes are the two words; the stream without them decodes to its 11 bytes
             // and ends well.
             b.insert(b.end(), 8, 0);
             return b;
         }},
        {"a tail of 3 bytes left over", 11,
         [] {
             Bytes b = EncodeTokens({{0, 0, 'x'}, {10, 1, 0}}, {});
             // Three bytes do not make a word, so they cannot vanish into the bits read ahead as
             // one spare word can.
             b.insert(b.end(), 3, 0);
             return b;
         }},
        {"a tail of 1 byte left over", 11,
         [] {
             Bytes b = EncodeTokens({{0, 0, 'x'}, {10, 1, 0}}, {});
             b.push_back(0);
             return b;
         }},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = c.make();
        EXPECT_EQ(DecodeWhole(stream, c.total).outcome, OUTCOME_CORRUPT);
        EXPECT_EQ(m_state->state, CMP_DICT2_CORRUPT);
        // The verdict must not depend on how the stream is cut up. Drive resets the state first,
        // so this run does not just see the failure of the one before.
        EXPECT_EQ(Drive(m_state.get(), stream, c.total, Fixed(1), Fixed(1)).outcome, OUTCOME_CORRUPT);
    }
}

TEST_F(CmpDict2Test, BitsThatBeginNoCodeGiveSymbol0AndTakeNone) {
    // N = 2 with only symbol 1 coded: 1, 1, then bits that begin no code.
    const Bytes incomplete = {0x06, 0x02, 0x00, 0x02, 0x3c, 0x00, 0x00, 0xa4};
    Bytes expected(16, 0);
    // The other 14 bytes stay 0: the bits that match no code are not taken, so they give symbol 0
    // again and again until the size is reached.
    expected[0] = expected[1] = 1;
    ExpectRoundTrip(expected, incomplete, Fixed(8), Fixed(16));
    ExpectRoundTrip(expected, incomplete, Fixed(1), Fixed(1));
    // An empty literal/length alphabet: zero bytes up to the size.
    CStreamWriter w;
    w.Header(3);
    w.Lengths({});
    w.Lengths({});
    w.Units(0);
    const Bytes empty = w.Finish();
    // 70000 bytes are far more than one block holds, and only one was written. The tables of the
    // later blocks are read from zero bits and are empty again.
    ExpectRoundTrip(Bytes(70000, 0), empty, Fixed(1), RandomSteps(5, 300, 70000));
}

TEST_F(CmpDict2Test, FiveHundredAndTwelveLongCodesAreAllowed) {
    // One 1-bit code and 512 codes of 10 bits: a complete code at the limit.
    std::vector<uint8_t> lengths(812, 0);
    lengths['A'] = 1;
    // 812 - 300 = 512 codes take 512/1024, the other half beside the 1-bit code. Symbols 300 to
    // 811 lie beyond the match table, which is allowed as long as none of them is decoded.
    for (uint32_t s = 300; s < 812; ++s)
        lengths[s] = 10;
    CStreamWriter w;
    w.Header(3);
    w.Lengths(lengths);
    w.Lengths({});
    w.Units(0);
    const std::vector<Code> codes = CanonicalCodes(lengths);
    for (int i = 0; i < 5; ++i)
        w.Put(codes['A']);
    const DriveResult r = DecodeWhole(w.Finish(), 5);
    EXPECT_EQ(r.outcome, OUTCOME_DONE);
    EXPECT_EQ(r.output, Bytes(5, 'A'));
}

// The size reached as a block runs out ends the stream there: what follows
// is left over, not the next block's tables.
TEST_F(CmpDict2Test, TheSizeReachedAtABlocksEndEndsTheStream) {
    std::vector<uint8_t> lengths(256, 0);
    lengths['x'] = 1;
    // The second symbol is never sent. It makes the alphabet complete with codes of 1 bit, so that
    // each 'x' takes a bit of the stream, unlike in an alphabet of one symbol.
    lengths['y'] = 1;
    CStreamWriter w;
    w.Header(3);
    w.Lengths(lengths);
    w.Lengths({});
    w.Units(0);
    const std::vector<Code> codes = CanonicalCodes(lengths);
    for (uint32_t i = 0; i < CMP_BLOCK_UNIT_SYMBOLS; ++i)
        w.Put(codes['x']);
    const Bytes stream = w.Finish();
    const DriveResult r = DecodeWhole(stream, CMP_BLOCK_UNIT_SYMBOLS);
    EXPECT_EQ(r.outcome, OUTCOME_DONE);
    EXPECT_EQ(r.output, Bytes(CMP_BLOCK_UNIT_SYMBOLS, 'x'));
    Bytes tail = stream;
    // Two words, because a single one could disappear into the bits read ahead and go unnoticed.
    tail.insert(tail.end(), 8, 0);
    EXPECT_EQ(DecodeWhole(tail, CMP_BLOCK_UNIT_SYMBOLS).outcome, OUTCOME_CORRUPT);

    // A call that runs out of input, wherever in the stream, answers 1.
    std::vector<uint8_t> out(CMP_BLOCK_UNIT_SYMBOLS);
    // Cuts the stream after each number of bytes short of all of them and starts over for each,
    // without the final flag. Running out of input must count as waiting, neither as corrupt nor
    // as done.
    for (uint32_t bytes = 0; bytes < stream.size(); ++bytes) {
        CmpDict2Reset(m_state.get());
        m_state->totalUncompressedSize = CMP_BLOCK_UNIT_SYMBOLS;
        m_state->input = stream.data();
        m_state->inputBytes = bytes;
        m_state->output = out.data();
        m_state->outputBytes = static_cast<uint32_t>(out.size());
        EXPECT_EQ(CmpDict2Decode(m_state.get(), 0), 1) << bytes;
        EXPECT_FALSE(CmpDict2IsDone(m_state.get())) << bytes;
    }
}

TEST_F(CmpDict2Test, AnAlphabetOfOneSymbolWithALengthIsAllowed) {
    // N = 1 with a 3-bit code: the code 111 decodes, nothing else does.
    CStreamWriter w;
    w.Header(3);
    w.Lengths({3});
    w.Lengths({});
    w.Units(0);
    // The longest run of ones is the first code, as in the instruction code. Written twice it
    // gives symbol 0 twice.
    w.Bits(0b111, 3);
    w.Bits(0b111, 3);
    const Bytes stream = w.Finish();
    const DriveResult r = DecodeWhole(stream, 2);
    EXPECT_EQ(r.outcome, OUTCOME_DONE);
    EXPECT_EQ(r.output, Bytes(2, 0));
}

//============================================================================
// Fuzzing: every stream ends in an error or in exactly the size
//============================================================================

void ExpectEnds(const DriveResult& r, uint32_t total) {
    ASSERT_NE(r.outcome, OUTCOME_STALLED);
    if (r.outcome == OUTCOME_DONE) {
        ASSERT_EQ(r.output.size(), total);
    }
}

TEST_F(CmpDict2Test, RandomStreamsEndInAnErrorOrTheSize) {
    std::mt19937 rng(2024);
    for (uint32_t i = 0; i < 1500; ++i) {
        SCOPED_TRACE(i);
        Bytes stream = RandomBytes(rng() % 400, rng());
        // Plausible headers and small symbol counts get deeper into the decoder.
        if (stream.size() >= 8 && rng() % 2) {
            stream[3] = static_cast<uint8_t>(rng() % 16);
            stream[2] = 0;
            stream[1] = static_cast<uint8_t>(rng() % 2);
        }
        // The size is at least 1, since the decoder asserts on a total of 0.
        const uint32_t total = 1 + rng() % 50000;
        ExpectEnds(Drive(m_state.get(), stream, total, RandomSteps(rng(), 16, 500), RandomSteps(rng(), 500, 70000)),
                   total);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(CmpDict2Test, MutatedStreamsEndInAnErrorOrTheSize) {
    std::mt19937 rng(99);
    struct Sample {
        Bytes data;
        Bytes stream;
    };
    std::vector<Sample> samples;
    samples.push_back({TextBytes(20000, 1), {}});
    samples.push_back({SkewedBytes(9000, 2), {}});
    samples.push_back({FarRepeatBytes(50000, 3), {}});
    samples.push_back({RunBytes(30000, 4), {}});
    // The streams are made once and copied for each round, so damage from one round does not pile
    // up in the next.
    for (Sample& s : samples)
        s.stream = Compress(s.data);
    for (uint32_t i = 0; i < 1200; ++i) {
        SCOPED_TRACE(i);
        const Sample& sample = samples[i % samples.size()];
        Bytes stream = sample.stream;
        uint32_t total = static_cast<uint32_t>(sample.data.size());
        switch (const uint32_t kind = rng() % 5) {
            case 3:  // another size
                // From 1 to twice the true size, so the stream may have input left over or end too
                // early for the size.
                total = 1 + rng() % (2 * total);
                break;
            default:  // flipped bits, a cut, inserted bytes or a run of random bytes
                DamageStream(stream, rng, kind);
                break;
        }
        const DriveResult r =
            Drive(m_state.get(), stream, total, RandomSteps(rng(), 4096, 70000), RandomSteps(rng(), 4096, 70000));
        ExpectEnds(r, total);
        // The assertion in ExpectEnds returns only from there, so the loop has to check for it
        // here.
        if (HasFatalFailure())
            return;
    }
}

//============================================================================
// The decoding loop against the decoder one state at a time
//============================================================================

// Drives the decoder and its one-step form through the same calls (the same
// pieces of input and output space, fresh buffers of exactly that size) and
// requires the same outcome of every call: result, input taken, bytes
// written, and the decoder's state. Returns the outcome.
EOutcome ExpectSameAsOneStep(const Bytes& stream, uint32_t total, const Step& inputStep, const Step& outputStep) {
    auto fast = std::make_unique<CmpDict2State>();
    auto slow = std::make_unique<CmpDict2State>();
    for (CmpDict2State* s : {fast.get(), slow.get()}) {
        CmpDict2Reset(s);
        s->totalUncompressedSize = total;
    }
    Bytes pending;
    size_t fed = 0;
    const size_t maxCalls = 4 * (stream.size() + total) + 1000;
    for (size_t call = 0; call < maxCalls; ++call) {
        const size_t piece = std::min<size_t>(inputStep(), stream.size() - fed);
        pending.insert(pending.end(), stream.begin() + static_cast<ptrdiff_t>(fed),
                       stream.begin() + static_cast<ptrdiff_t>(fed + piece));
        fed += piece;
        const bool final = fed == stream.size();
        // Steps are drawn once per call and used for both decoders. Drawing inside the loop below
        // would advance the step function twice and give them different buffers.
        const uint32_t space = outputStep();
        int results[2];
        Bytes written[2];
        size_t consumed[2];
        CmpDict2State* states[2] = {fast.get(), slow.get()};
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<uint8_t[]> in(pending.empty() ? nullptr : new uint8_t[pending.size()]);
            if (in)
                std::memcpy(in.get(), pending.data(), pending.size());
            std::unique_ptr<uint8_t[]> out(space ? new uint8_t[space] : nullptr);
            CmpDict2State* s = states[k];
            s->input = in.get();
            s->inputBytes = static_cast<uint32_t>(pending.size());
            s->output = out.get();
            s->outputBytes = space;
            results[k] = k == 0 ? CmpDict2Decode(s, final) : CmpDict2DecodeOneStepAtATime(s, final);
            consumed[k] = pending.size() - s->inputBytes;
            written[k].assign(out.get(), out.get() + (space - s->outputBytes));
            // The buffers are freed at the end of this turn, so the state must not keep pointers
            // into them.
            s->input = nullptr;
            s->output = nullptr;
        }
        const CmpDict2State& a = *fast;
        const CmpDict2State& b = *slow;
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(consumed[0], consumed[1]);
        EXPECT_TRUE(written[0] == written[1]) << "output differs";
        EXPECT_EQ(a.state, b.state);
        EXPECT_EQ(a.bytesProduced, b.bytesProduced);
        // The bits read ahead must agree as well. If one form had read a word more than the other,
        // a later call could take different input or miss input left over.
        EXPECT_EQ(a.bitCount, b.bitCount);
        EXPECT_EQ(a.bitBuffer, b.bitBuffer);
        EXPECT_EQ(a.blockSymbolsLeft, b.blockSymbolsLeft);
        // The pending fields are compared just in the states named here, and the distance only
        // during a copy; elsewhere the two forms may leave different old values in them.
        if (a.state == CMP_DICT2_COPY || a.state == CMP_DICT2_LITERAL) {
            EXPECT_EQ(a.pending, b.pending);
        }
        if (a.state == CMP_DICT2_COPY) {
            EXPECT_EQ(a.pendingDistance, b.pendingDistance);
        }
        // Any earlier failure in the test ends the run, and OUTCOME_STALLED makes a caller that
        // expects OUTCOME_DONE fail too.
        if (testing::Test::HasFailure())
            return OUTCOME_STALLED;
        // The amounts taken are known to be equal here, so one shared pending buffer serves both
        // decoders.
        pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(consumed[0]));
        if (!results[0])
            return OUTCOME_CORRUPT;
        // Asking one state is enough, as the states were just found equal.
        if (CmpDict2IsDone(fast.get()))
            return OUTCOME_DONE;
        if (final && space && written[0].empty() && !consumed[0])
            return OUTCOME_STALLED;
    }
    return OUTCOME_STALLED;
}

TEST(CmpDict2LoopTest, GivesWhatTheStepsGiveOnEveryKindOfStream) {
    struct Sample {
        const char* name;
        Bytes data;
        EncodeOptions options;
    };
    std::vector<Sample> samples;
    samples.push_back({"text", TextBytes(300000, 1), {}});
    samples.push_back({"skewed", SkewedBytes(100000, 2), {}});
    samples.push_back({"far repeats", FarRepeatBytes(200000, 3), {}});
    samples.push_back({"runs", RunBytes(100000, 4), {}});
    samples.push_back({"random", RandomBytes(70000, 5), {}});
    EncodeOptions longest;
    longest.minMatch = 16;
    samples.push_back({"minimum 16", TextBytes(100000, 6), longest});
    EncodeOptions longCodes;
    longCodes.matches = false;
    for (uint32_t k = 0; k < 32; ++k)
        longCodes.literalLengths.push_back(static_cast<uint8_t>(k < 31 ? k + 1 : 31));
    Bytes small;
    std::mt19937 rng(7);
    for (uint32_t i = 0; i < 60000; ++i)
        small.push_back(static_cast<uint8_t>(rng() % 32));
    samples.push_back({"codes of up to 31 bits", small, longCodes});
    EncodeOptions nearFlat;
    nearFlat.literalLengths = NearFlatLiteralLengths();
    // The shortest blocks, so that new tables and block ends interrupt the decoding as often as
    // possible.
    nearFlat.units = 0;
    for (uint32_t maxGap : {2u, 7u, 40u, 400u, 2000u})
        samples.push_back({"near-flat literals", Expand(NearFlatTokens(100000, maxGap, maxGap)), nearFlat});
    // 8-bit codes that count the literals down with no step, one, a few and
    // more than the flat range takes, and blocks of literals only.
    std::vector<uint8_t> seven = FlatLiteralLengths({253, 254}, false);
    // Still a complete code: 253 literals of 8 bits, two of 9 and one of 7 take 253/256 + 1/256 +
    // 2/256 = 1.
    seven[255] = 7;
    const std::pair<const char*, std::vector<uint8_t>> flatTables[] = {
        {"literal 100 of 9 bits", FlatLiteralLengths({100})},
        {"literals 50 and 200 of 9 bits", FlatLiteralLengths({50, 200})},
        {"16 literals of 9 bits", FlatLiteralLengths(EveryTenthLiteral(16))},
        {"17 literals of 9 bits", FlatLiteralLengths(EveryTenthLiteral(17))},
        {"every literal of 8 bits, no matches", FlatLiteralLengths({}, false)},
        {"a literal of 7 bits, no matches", seven},
    };
    for (const auto& [name, lengths] : flatTables) {
        EncodeOptions flat;
        flat.literalLengths = lengths;
        // A table that stops after the literals has no symbols for matches, so the encoder must
        // not look for any.
        flat.matches = lengths.size() > CMP_LITERALS;
        flat.units = 0;
        for (uint32_t maxGap : {7u, 400u})
            samples.push_back({name, Expand(FlatTokens(100003, maxGap, maxGap + 1, lengths)), flat});
    }
    uint32_t seed = 10;
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const Bytes stream = Compress(sample.data, sample.options);
        const uint32_t total = static_cast<uint32_t>(sample.data.size());
        const uint32_t streamBytes = static_cast<uint32_t>(stream.size());
        // As the archive file layer reads: chunks of input, a 64 KiB window.
        EXPECT_EQ(ExpectSameAsOneStep(stream, total, Fixed(65532), Fixed(65536)), OUTCOME_DONE);
        // One call with everything, the longest uninterrupted run the loop can get.
        EXPECT_EQ(ExpectSameAsOneStep(stream, total, Fixed(streamBytes), Fixed(total)), OUTCOME_DONE);
        for (int k = 0; k < 3; ++k) {
            ++seed;
            EXPECT_EQ(ExpectSameAsOneStep(stream, total, RandomSteps(seed, 300, 70000), RandomSteps(seed + 1, 600, 70000)),
                      OUTCOME_DONE);
        }
        // Checked after each sample, so the trace names the first one that fails.
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(CmpDict2LoopTest, GivesWhatTheStepsGiveOnDamagedStreams) {
    std::mt19937 rng(5);
    const Bytes text = TextBytes(100000, 8);
    const Bytes streams[] = {Compress(text), Compress(FarRepeatBytes(100000, 9)), Compress(RunBytes(50000, 10))};
    for (uint32_t i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        Bytes stream = streams[i % 3];
        // The size belongs to the stream chosen above. As 6 is a multiple of 3, each kind of
        // damage meets one fixed stream: added bytes and other sizes the text, flipped bits and
        // random runs the far repeats, cuts the runs.
        uint32_t total = i % 3 == 0 ? 100000 : i % 3 == 1 ? 100000 : 50000;
        switch (i % 6) {
            case 0:  // words and tails left over
                stream.insert(stream.end(), 1 + rng() % 12, static_cast<uint8_t>(rng()));
                break;
            case 1:  // flipped bits
                DamageStream(stream, rng, 0);
                break;
            case 2:  // truncated
                DamageStream(stream, rng, 1);
                break;
            case 3:  // another size
                total = 1 + rng() % (2 * total);
                break;
            case 4:  // a longer run of random bytes
            {
                const size_t at = rng() % stream.size();
                // Overwrites at least one byte and at most 64, and stops at the end of the stream.
                for (size_t k = at; k < std::min(stream.size(), at + 1 + rng() % 64); ++k)
                    stream[k] = static_cast<uint8_t>(rng());
                break;
            }
            default:  // a random stream
                // At least 4 bytes, so that bytes 2 and 3 exist for the plausible header below.
                // The size stays at 50000.
                stream = RandomBytes(4 + rng() % 3000, rng());
                stream[3] = static_cast<uint8_t>(rng() % 16);
                stream[2] = 0;
                break;
        }
        // The outcome is ignored on purpose: an error, an end or a stall are all fine here, as
        // long as both forms agree on it at each call.
        ExpectSameAsOneStep(stream, total, RandomSteps(rng(), 2000, 70000), RandomSteps(rng(), 3000, 70000));
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(CmpDict2DeathTest, MisuseAsserts) {
    auto state = std::make_unique<CmpDict2State>();
    CmpDict2Reset(state.get());
    uint8_t buffer[8];
    state->input = nullptr;
    state->inputBytes = 4;
    state->output = buffer;
    state->outputBytes = 8;
    state->totalUncompressedSize = 8;
    // The call dies in a child process, so the state here is unchanged and can be set up for the
    // next case. The text is matched against the assertion's message, so renaming a field in the
    // decoder means changing it here as well.
    EXPECT_DEATH(CmpDict2Decode(state.get(), 1), "state->input");
    // Each case first repairs the misuse of the one before, so that just one rule is broken at a
    // time.
    state->input = buffer;
    state->output = nullptr;
    EXPECT_DEATH(CmpDict2Decode(state.get(), 1), "state->output");
    state->output = buffer;
    state->totalUncompressedSize = 0;
    EXPECT_DEATH(CmpDict2Decode(state.get(), 1), "state->totalUncompressedSize > 0");
    state->totalUncompressedSize = 8;
    // A value that the decoder's switch has no case for, on top of otherwise valid arguments.
    state->state = 14;
    EXPECT_DEATH(CmpDict2Decode(state.get(), 1), "No valid case for switch variable 'state->state'");
}

}  // namespace
