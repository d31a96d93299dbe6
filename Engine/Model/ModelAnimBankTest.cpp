/*
 * Checks the animation bank table in two stages: token and length arrays go straight into
 * BuildTable, and chunks built in memory by CChunk go through ReadChunk, which flattens animations
 * and compounds into such arrays. The last case joins both stages by handing the output of
 * ReadChunk to BuildTable. Sort order, failed lookups, zero tokens, compound sums and damaged
 * records are covered.
 */
#include "Engine/Model/ModelAnimBank.h"

#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace NModel;

namespace {

// An animation chunk held in memory: animations of given durations and
// compounds of given part tokens.
struct CChunk {
    void Animation(uint64_t token, float duration) {
        Kit::KitAnimation& kit = kits.emplace_back();
        kit = {"a", duration, 0.0f, 0, nullptr};
        ModelAnimationData& data = animations.emplace_back();
        memset(&data, 0, sizeof(data));
        data.token = token;
        data.data = {static_cast<uint32_t>(sizeof(kit)), reinterpret_cast<uint8_t*>(&kit)};
        pointers.push_back(&data);
    }
    // Parts beyond the third are not kept: a compound is start, loop and end.
    void Compound(uint64_t token, std::vector<uint64_t> parts) {
        // A shorter list is filled up with token 0, so a compound of two parts has 0 as its third.
        parts.resize(3, 0);
        compounds.push_back({token, parts[0], parts[1], parts[2]});
    }
    // The chunk points into the vectors as they are now. Adding an animation or a compound may
    // move their storage, so Get has to be called again afterwards.
    const ModelFileAnimationBank* Get() {
        memset(&chunk, 0, sizeof(chunk));
        chunk.animations = {static_cast<uint32_t>(pointers.size()), pointers.data()};
        chunk.compoundAnimations = {static_cast<uint32_t>(compounds.size()), compounds.data()};
        return &chunk;
    }
    // A deque leaves its elements in place when it grows at the end, which keeps the addresses
    // stored by Animation valid.
    std::deque<Kit::KitAnimation> kits;
    std::deque<ModelAnimationData> animations;
    std::vector<ModelAnimationData*> pointers;
    std::deque<std::vector<uint64_t>> partLists;
    std::vector<ModelCompoundAnimationData> compounds;
    ModelFileAnimationBank chunk;
};

uint64_t Token(uint32_t high, uint32_t low) {
    // Widened before the shift, since shifting a 32-bit value by 32 bits is undefined.
    return (static_cast<uint64_t>(high) << 32) | low;
}

}  // namespace

TEST(ModelAnimBank, TableSortsByHighWordThenLowWordAndFindsExactTokens) {
    ModelAnimBankDirectory bank(u"bank.mdl");
    // Tells unsigned from signed comparison: as signed words 0x80000000 and 0xFFFFFFFF would be
    // negative and sort first, yet the one must end up last of all and the other after Token(1,
    // 4).
    const uint64_t tokens[] = {Token(2, 1), Token(1, 0xFFFFFFFFu), Token(0x80000000u, 0), Token(1, 4)};
    const float lengths[] = {1.0f, 2.0f, 3.0f, 4.0f};
    bank.BuildTable(4, tokens, lengths);
    ASSERT_EQ(bank.m_entryCount, 4u);
    EXPECT_EQ(bank.m_entries[0].token, Token(1, 4));
    EXPECT_EQ(bank.m_entries[1].token, Token(1, 0xFFFFFFFFu));
    EXPECT_EQ(bank.m_entries[2].token, Token(2, 1));
    EXPECT_EQ(bank.m_entries[3].token, Token(0x80000000u, 0));
    for (uint32_t i = 0; i < 4; ++i) {
        float length = -1.0f;
        EXPECT_TRUE(bank.Find(tokens[i], &length)) << i;
        EXPECT_FLOAT_NEAR(length, lengths[i]);
    }
    float untouched = -7.0f;
    // Token(1, 5) falls between two entries with the same high word, Token(0xFFFFFFFF, 0) past the
    // last entry; neither miss may write the output.
    EXPECT_FALSE(bank.Find(Token(1, 5), &untouched));
    EXPECT_FALSE(bank.Find(Token(0xFFFFFFFFu, 0), &untouched));
    EXPECT_FLOAT_NEAR(untouched, -7.0f);
    EXPECT_TRUE(bank.Find(Token(2, 1), nullptr));
}

TEST(ModelAnimBank, EmptyNamesAreLoggedOnceEachAndKept) {
    TestSupport::CLogLines log;
    ModelAnimBankDirectory bank(u"creatures/wolf.mdl");
    const uint64_t tokens[] = {0, 7, 0};
    const float lengths[] = {1.0f, 2.0f, 3.0f};
    bank.BuildTable(3, tokens, lengths);
    EXPECT_EQ(log.Count("Animation file creatures/wolf.mdl contains empty animation names.", LOG_ERROR), 2u);
    EXPECT_TRUE(bank.Find(0, nullptr));
    ModelAnimBankDirectory empty(u"empty.mdl");
    empty.BuildTable(0, nullptr, nullptr);
    EXPECT_FALSE(empty.Find(7, nullptr));
}

TEST(ModelAnimBank, CompoundLengthSumsTheFirstThreeMatchingAnimations) {
    CChunk chunk;
    const uint64_t start = TokenFromStringA("start"), loop = TokenFromStringA("loop"), end = TokenFromStringA("end");
    chunk.Animation(start, 0.5f);
    chunk.Animation(loop, 2.0f);
    chunk.Animation(loop, 4.0f);  // a repeated token: the third match
    chunk.Animation(end, 8.0f);   // a fourth match, not counted
    chunk.Compound(TokenFromStringA("whole"), {start, loop, end});
    chunk.Compound(TokenFromStringA("nothing"), {TokenFromStringA("gone"), TokenFromStringA("lost")});
    const ModelFileAnimationBank* data = chunk.Get();
    const uint32_t count = ModelAnimBankDirectory::ChunkEntryCount(data);
    ASSERT_EQ(count, 6u);
    std::vector<uint64_t> tokens(count);
    std::vector<float> lengths(count);
    ModelAnimBankDirectory::ReadChunk(data, tokens.data(), lengths.data());
    EXPECT_FLOAT_NEAR(lengths[1], 2.0f);
    EXPECT_EQ(tokens[4], TokenFromStringA("whole"));
    // 0.5 + 2.0 + 4.0 = 6.5. Matches are taken in the order of the animations, not one for each
    // part, so the repeated loop uses up the third place.
    EXPECT_FLOAT_NEAR(lengths[4], 6.5f);
    EXPECT_FLOAT_NEAR(lengths[5], 0.0f);
    // A record too short for a kit animation has no length.
    chunk.Animation(TokenFromStringA("short"), 9.0f);
    // The duration of 9.0 is still in memory, but 4 bytes cannot hold a kit record. This is the
    // fifth animation, at index 4, and it moves the compounds to 5 and 6.
    chunk.animations.back().data.bytes = 4;
    std::vector<uint64_t> more(7);
    std::vector<float> moreLengths(7);
    ModelAnimBankDirectory::ReadChunk(chunk.Get(), more.data(), moreLengths.data());
    EXPECT_FLOAT_NEAR(moreLengths[4], 0.0f);
}

// Damaged records of a bank file: a missing animation is an empty name of
// no length, and a kit record without data has none.
TEST(ModelAnimBank, MissingAnimationRecordsHaveNoNameAndNoLength) {
    TestSupport::CLogLines log;
    CChunk chunk;
    chunk.Animation(TokenFromStringA("walk"), 1.5f);
    chunk.Animation(TokenFromStringA("run"), 2.5f);
    chunk.pointers[1] = nullptr;
    chunk.Animation(TokenFromStringA("jump"), 3.5f);
    // The byte count stays whole here, so the null pointer alone has to rule the record out.
    chunk.animations.back().data.data = nullptr;
    const ModelFileAnimationBank* data = chunk.Get();
    EXPECT_EQ(ModelAnimationKit(&chunk.animations.back()), nullptr);
    EXPECT_FLOAT_NEAR(ModelAnimationDuration(&chunk.animations.back()), 0.0f);
    uint64_t tokens[3];
    float lengths[3];
    ModelAnimBankDirectory::ReadChunk(data, tokens, lengths);
    EXPECT_EQ(tokens[0], TokenFromStringA("walk"));
    EXPECT_EQ(tokens[1], 0u);
    EXPECT_FLOAT_NEAR(lengths[1], 0.0f);
    EXPECT_FLOAT_NEAR(lengths[2], 0.0f);
    ModelAnimBankDirectory bank(u"damaged.mdl");
    bank.BuildTable(3, tokens, lengths);
    EXPECT_EQ(log.Count("Animation file damaged.mdl contains empty animation names.", LOG_ERROR), 1u);
    float length = -1.0f;
    EXPECT_TRUE(bank.Find(TokenFromStringA("walk"), &length));
    EXPECT_FLOAT_NEAR(length, 1.5f);
}
