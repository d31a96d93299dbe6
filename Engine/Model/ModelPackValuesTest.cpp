/*
 * Checks the model file's value helpers against expected results written out by hand: code tables,
 * flag words, vertex byte swaps, packed normals, the skeleton hash and the listing of a bank. Most
 * tests walk a small table of inputs and answers, so a new case is usually one more row. Refusals
 * are checked twice, by the returned value and by the count of Error lines, so a log collector is
 * created before the calls that must fail. The swap is tested both directly and through the pack
 * writer, which reaches it by way of the vertex type definition. Each test builds its own data and
 * depends on no other.
 */
#include "Engine/Model/ModelPackValues.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelPackLayouts.h"
#include "Services/Packfile/PackWriter.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;

// The position of a value in the list is the stored code and the value is the engine's code. For
// spawn shapes, stored 3 must give 3 and stored 4 must give 6.
TEST(ModelPackValues, StoredCodesMapToEngineValuesAndRefuseWhatIsOutOfRange) {
    struct Table {
        uint32_t (*map)(uint32_t);
        std::vector<uint32_t> values;
        // Text expected in the Error line of a refused code; two tables share the same text.
        const char* check;
    };
    const Table tables[] = {
        {ModelFileCurveToEngine, {0, 1, 2}, "curve < arrsize(curves)"},
        {ModelFileSpawnShapeToEngine, {1, 2, 4, 3, 6, 0, 5}, "shape < arrsize(shapes)"},
        {ModelFileObstacleTypeToEngine, {2, 3, 1, 0}, "type < arrsize(types)"},
        {ModelFileAlignmentToEngine, {1, 5, 4, 2, 0, 3}, "type < arrsize(types)"},
    };
    for (const Table& t : tables) {
        for (uint32_t i = 0; i < t.values.size(); ++i)
            EXPECT_EQ(t.map(i), t.values[i]) << t.check << " " << i;
        // Created after the valid codes have been looked up, inside the loop, so each table starts
        // with its own count.
        TestSupport::CLogLines log;
        // The first code past the end catches a bound that is off by one, and 255 a value far
        // outside. Each call must log once, which makes the two lines counted below.
        EXPECT_EQ(t.map(static_cast<uint32_t>(t.values.size())), MODEL_FILE_CODE_INVALID);
        EXPECT_EQ(t.map(255), MODEL_FILE_CODE_INVALID);
        EXPECT_EQ(log.Count(std::string_view(t.check), LOG_ERROR), 2u) << t.check;
    }
    // These two mask instead of refusing: 0xFF keeps its low five bits as 0x1F, or its low six as
    // 0x3F, and nothing is logged or marked invalid.
    EXPECT_EQ(ModelFileAffinityToEngine(0xFFu), 0x1Fu);
    EXPECT_EQ(ModelFileObstacleFlagsToEngine(0xFFu), 0x3Fu);
}

// Sends one stored bit at a time, so a bit that lands in the wrong place can't be hidden by
// another that lands in the right one.
TEST(ModelPackValues, EmitterFlagsMoveBitByBit) {
    // Indexed by stored bit, with the engine's bit as value and -1 for a bit that is dropped.
    // Stored bit 3 becomes engine bit 17, so 0x8 turns into 0x20000.
    const int engineBit[20] = {1, 2, 4, 17, 11, 16, 3, 7, 6, 10, 9, 8, 5, 15, -1, -1, 13, 14, 12, 0};
    for (uint32_t bit = 0; bit < 32; ++bit) {
        // Stored bits 20 to 31 have no entry and must vanish.
        const int expected = bit < 20 ? engineBit[bit] : -1;
        EXPECT_EQ(ModelFileEmitterFlagsToEngine(1u << bit), expected < 0 ? 0u : 1u << expected) << bit;
    }
    EXPECT_EQ(ModelFileEmitterFlagsToEngine((1u << 14) | (1u << 15)), 0u);
    // Eighteen of the twenty listed bits have a target, and the targets are 0 to 17 without gap or
    // repeat, so a full word gives 0x3FFFF.
    EXPECT_EQ(ModelFileEmitterFlagsToEngine(0xFFFFFFFFu), 0x3FFFFu);
    // The second word swaps bits 1 and 2 and keeps 0 and 3 to 7.
    EXPECT_EQ(ModelFileEmitterFlags2ToEngine(0x2u), 0x4u);
    EXPECT_EQ(ModelFileEmitterFlags2ToEngine(0x4u), 0x2u);
    EXPECT_EQ(ModelFileEmitterFlags2ToEngine(0xFFFFFFFFu), 0xFFu);
    // 0x1F9 holds bits 0 and 3 to 8. Bit 8 is dropped and the rest stay where they are, which
    // leaves 0xF9.
    EXPECT_EQ(ModelFileEmitterFlags2ToEngine(0x1F9u), 0xF9u);
}

// The hash identifies a set of names, so it has to sort them first. The later checks pin the exact
// byte sequence, because a change of order or of count width would alter the hash of the same
// skeleton.
TEST(ModelPackValues, SkeletonHashIgnoresBoneOrderButNotCase) {
    // Builds a skeleton in which only the bone names are filled in. The bones live in a local
    // vector, so the hash has to be taken before the lambda returns.
    auto hash = [](std::vector<const char*> names) {
        std::vector<Kit::KitBone> bones(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            bones[i].Name = names[i];
        Kit::KitSkeleton skeleton{"s", static_cast<uint32_t>(bones.size()), bones.data(), 0, {}};
        return ModelSkeletonHash(&skeleton);
    };
    EXPECT_EQ(hash({"root", "Spine", "spine2"}), hash({"spine2", "root", "Spine"}));
    EXPECT_NE(hash({"root", "Spine"}), hash({"root", "spine"}));
    // A repeated name counts: the bone count and the second name both enter the hash.
    EXPECT_NE(hash({"root"}), hash({"root", "root"}));
    // The count's two bytes, then the names in order, without terminators.
    uint32_t h = HASH_SEED;
    // The names "b" and "ab" sort to "ab", "b". The bytes hashed are therefore 2, 0 for the count,
    // low byte first, then a, b, b.
    for (uint8_t c : {uint8_t(2), uint8_t(0), uint8_t('a'), uint8_t('b'), uint8_t('b')})
        h = HashByteStep(h, c);
    EXPECT_EQ(hash({"b", "ab"}), h);
    // Names sort with 'A' to 'Z' lowered and hash as stored.
    auto sequence = [](const char* first, const char* second) {
        // Starts from the count of two, low byte then high byte, and adds both names in the order
        // given, without sorting. It is the reference the real hash is compared with.
        uint32_t x = HashByteStep(HashByteStep(HASH_SEED, 2), 0);
        for (const char* name : {first, second})
            for (const char* c = name; *c; ++c)
                x = HashByteStep(x, static_cast<uint8_t>(*c));
        return x;
    };
    // Pairs picked where other comparisons would go wrong. By raw bytes "B" comes before "a" and
    // "A" before "_", but lowered they come after. "{" and "[" differ by the case bit only and
    // must not be folded together. "Ab" follows "a" because a prefix sorts first.
    const struct {
        const char *a, *b;  // a sorts after b
    } pairs[] = {{"B", "a"}, {"Z", "y"}, {"A", "_"}, {"Z", "_"}, {"A", "`"}, {"@", "?"}, {"{", "["}, {"Ab", "a"}};
    for (const auto& p : pairs) {
        // Both input orders must give the one sorted sequence, so the result can't come from the
        // order of the bones.
        EXPECT_EQ(hash({p.a, p.b}), sequence(p.b, p.a)) << p.a << p.b;
        EXPECT_EQ(hash({p.b, p.a}), sequence(p.b, p.a)) << p.a << p.b;
    }
    // Names that differ only in case keep one order whatever the bones' order.
    EXPECT_EQ(hash({"hand", "Hand"}), sequence("Hand", "hand"));
    // Lowered, the two names are equal, so the tie has to be broken by their stored bytes, where
    // "H" comes before "h".
    EXPECT_EQ(hash({"Hand", "hand"}), sequence("Hand", "hand"));
}

// The vertex is filled with the bytes 0 to 31, so the value of a byte after the swap tells where
// it came from.
TEST(ModelPackValues, VertexSwapTurnsEachComponentForBigEndianTargets) {
    const uint32_t fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x200u;  // two float texture sets
    // Position takes 12 bytes, colour 4 and the two texture sets 8 each. The expected bytes below
    // rest on this stride and on the colour starting at byte 12.
    ASSERT_EQ(GrFvfCalcStride(fvf), 32u);
    std::vector<uint8_t> vertex(32);
    for (uint32_t i = 0; i < 32; ++i)
        vertex[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> data = vertex;
    // Two equal vertices, so that the swap has to step by the stride and treat the second like the
    // first.
    data.insert(data.end(), vertex.begin(), vertex.end());
    // Builds the answer by reversing all eight 4-byte words. With colourReversed false the colour
    // word is then replaced: bytes 12, 13, 14, 15 read 14, 13, 12, 15, so the last one keeps its
    // place.
    auto expected = [&](bool colourReversed) {
        std::vector<uint8_t> v = vertex;
        for (uint32_t w = 0; w < 8; ++w)
            std::reverse(v.begin() + 4 * w, v.begin() + 4 * w + 4);
        if (!colourReversed)  // the colour's first and third bytes trade places
            v[12] = 14, v[13] = 13, v[14] = 12, v[15] = 15;
        std::vector<uint8_t> both = v;
        both.insert(both.end(), v.begin(), v.end());
        return both;
    };
    std::vector<uint8_t> four = data, five = data, one = data;
    EXPECT_TRUE(ModelVertexSwap(fvf, 64, four.data(), 4));
    EXPECT_EQ(four, expected(true));
    EXPECT_TRUE(ModelVertexSwap(fvf, 64, five.data(), 5));
    EXPECT_EQ(five, expected(false));
    // Target 1 isn't swapped, yet the call succeeds. The untouched copy is used again for the
    // refusals below.
    EXPECT_TRUE(ModelVertexSwap(fvf, 64, one.data(), 1));
    EXPECT_EQ(one, data);
    // Both kinds of texture coordinates, or bytes that end inside a vertex.
    TestSupport::CLogLines log;
    // Two vertices of 36 bytes hold both kinds; bit 25 is no component.
    std::vector<uint8_t> mixed(72, 7);
    // The half-float set adds 4 bytes to the 32, and 72 bytes are exactly two such vertices. The
    // length is therefore right and only the mix of both kinds can cause the refusal.
    EXPECT_FALSE(ModelVertexSwap(fvf | GR_FVF_TEXCOORD0_F16, 72, mixed.data(), 4));
    // 60 bytes hold one vertex of 32 and part of a second. The refusal must come before the first
    // one is swapped, as the comparison with data shows.
    EXPECT_FALSE(ModelVertexSwap(fvf, 60, one.data(), 4));
    EXPECT_FALSE(ModelVertexSwap(fvf | (1u << 25), 64, one.data(), 4));
    EXPECT_EQ(one, data);
    EXPECT_EQ(mixed, std::vector<uint8_t>(72, 7));
    // One Error for each of the three refused calls.
    EXPECT_EQ(log.Count(LOG_ERROR), 3u);
    // Half sets swap per 16-bit value, the compressed position too.
    std::vector<uint8_t> half = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // All twenty bytes trade places in pairs, 1, 2 becoming 2, 1. A swap by 4-byte words would
    // give 4, 3, 2, 1 instead.
    EXPECT_TRUE(ModelVertexSwap(GR_FVF_POSITION_COMPRESSED | GR_FVF_TEXCOORD0_F16, 20, half.data(), 4));
    EXPECT_EQ(half, std::vector<uint8_t>({2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16, 15, 18, 17, 20, 19}));
}

// Runs the same swap through the pack writer, which has to find the format in the source record
// while it writes the vertex bytes.
TEST(ModelPackValues, WrittenVertexRecordsAreSwappedByTheirFormat) {
    // One vertex: a position and a colour, each word 0..15 in order.
    struct __attribute__((packed)) VertexRecord {
        // The writer reads this struct by the type definition, so fields must follow one another
        // without padding; hence the packed attribute.
        uint32_t fvf;
        uint32_t bytes;
        uint8_t* vertices;
    };
    uint8_t vertex[16];
    for (uint32_t i = 0; i < 16; ++i)
        vertex[i] = static_cast<uint8_t>(i);
    VertexRecord record{GR_FVF_POSITION | GR_FVF_DIFFUSE, 16, vertex};
    // Writes the record for one target and copies output bytes 12 to 27, where the sixteen vertex
    // bytes lie. If the write fails or the output is shorter, the caller's vector keeps its old
    // content.
    auto written = [&](uint32_t target, std::vector<uint8_t>* bytes) {
        TFArray<uint8_t> out;
        NPackFile::PackWriteOptions options;
        options.target = target;
        options.stripped = true;
        uint32_t table = 0;
        const bool ok = NPackFile::PackWriteRoot(&out, MODEL_PACK_VERTEX_TYPE_DEF, &record, MODEL_PACK_VERTEX_TYPE_DEF,
                                                 options, &table);
        if (ok && out.Count() >= 28)
            bytes->assign(out.Ptr() + 12, out.Ptr() + 28);
        return ok;
    };
    std::vector<uint8_t> plain, four, five;
    ASSERT_TRUE(written(PACKFILE_TARGET_DEFAULT, &plain));
    EXPECT_EQ(plain, std::vector<uint8_t>(vertex, vertex + 16));
    ASSERT_TRUE(written(PACKFILE_TARGET_SWAPPED_A, &four));
    EXPECT_EQ(four, std::vector<uint8_t>({3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}));
    ASSERT_TRUE(written(PACKFILE_TARGET_SWAPPED_B, &five));
    EXPECT_EQ(five, std::vector<uint8_t>({3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 14, 13, 12, 15}));
    // The swap has to work on the written copy. Otherwise the second swapped write would start
    // from data already turned and give the wrong order.
    EXPECT_EQ(vertex[0], 0) << "the record itself is untouched";

    // Bytes that are no whole number of vertices fail the write.
    TestSupport::CLogLines log;
    // One vertex has 16 bytes, so 12 can't be swapped. The default target needs no swap, which is
    // why the same record is still written there.
    record.bytes = 12;
    EXPECT_FALSE(written(PACKFILE_TARGET_SWAPPED_A, &four));
    EXPECT_TRUE(written(PACKFILE_TARGET_DEFAULT, &plain));

    // The routine itself: other targets and empty data pass untouched; a
    // swapped target needs the record and the data.
    record.bytes = 16;
    // The rows fix which check comes first: an unswapped target or zero bytes succeed even without
    // a record, and only after that do missing data or a missing record give 0.
    struct Case {
        uint32_t bytes;
        bool data;
        bool withRecord;
        uint32_t target;
        uint32_t result;
        bool swapped;
    } cases[] = {
        {16, true, true, 1, 1, false},  {16, true, false, 1, 1, false}, {0, false, false, 4, 1, false},
        {16, true, false, 4, 0, false}, {16, false, true, 4, 0, false}, {16, true, true, 4, 1, true},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that an earlier swap can't affect the next row.
        uint8_t bytes[16];
        std::memcpy(bytes, vertex, 16);
        EXPECT_EQ(ModelVertexSwapRoutine(c.bytes, c.data ? bytes : nullptr, c.target, c.withRecord ? &record : nullptr),
                  c.result)
            << c.bytes << " bytes, target " << c.target << (c.withRecord ? "" : ", no record");
        // The first word is 0, 1, 2, 3, so byte 0 reads 3 once swapped and 0 when left alone.
        EXPECT_EQ(bytes[0], c.swapped ? 3 : 0) << c.bytes << " bytes, target " << c.target;
    }
}

TEST(ModelPackValues, PackedNormalsUnpackPerAxisAndTangentFramesStayOrthonormal) {
    // x comes from bits 16 to 23, y from bits 8 to 15 and z from the low byte. 0xFF stands for 1,
    // 0 for -1, and 0x80 lies just above zero, hence the wider tolerance on y.
    const Vec3 x = ModelUnpackNormal(0xFF8080u);
    EXPECT_NEAR(x.x, 1.0f, 1e-3f);
    EXPECT_NEAR(x.y, 0.0f, 1e-2f);
    const Vec3 z = ModelUnpackNormal(0x8080FFu);
    EXPECT_NEAR(z.z, 1.0f, 1e-3f);
    const Vec3 diagonal = ModelUnpackNormal(0x0000FFu);  // (-1, -1, 1) normalised
    EXPECT_NEAR(diagonal.x, -1.0f / std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(diagonal.z, 1.0f / std::sqrt(3.0f), 1e-5f);

    // Each axis is read from its own byte; a short vector still normalises.
    const float third = 1.0f / std::sqrt(3.0f);
    // In 0x808080 each axis is a tiny positive number. Normalising stretches it to the full
    // diagonal, which shows that such a short vector isn't taken for zero.
    const struct {
        uint32_t word;
        Vec3 unit;
    } words[] = {
        {0xFFFF00u, {third, third, -third}},
        {0xFF00FFu, {third, -third, third}},
        {0x808080u, {third, third, third}},
    };
    for (const auto& w : words) {
        const Vec3 v = ModelUnpackNormal(w.word);
        EXPECT_NEAR(v.x, w.unit.x, 1e-5f) << std::hex << w.word;
        EXPECT_NEAR(v.y, w.unit.y, 1e-5f) << std::hex << w.word;
        EXPECT_NEAR(v.z, w.unit.z, 1e-5f) << std::hex << w.word;
    }

    // Normal z and tangent x, with the bitangent left at 0 to reveal whether the call writes that
    // word.
    uint32_t frame[3] = {MathVec3ToPackedNormal({0, 0, 1}), MathVec3ToPackedNormal({1, 0, 0}), 0};
    const uint32_t before[3] = {frame[0], frame[1], frame[2]};
    // Too small a change to count: all three words must stay as they were, the empty bitangent
    // included.
    ModelTangentFramePerturb({0.0001f, 0, 0}, frame);
    EXPECT_EQ(std::vector<uint32_t>(frame, frame + 3), std::vector<uint32_t>(before, before + 3));
    // From normal z and tangent x: the new normal, the tangent made
    // orthogonal to it and their bitangent.
    const float h = std::sqrt(0.5f), a = 3 / std::sqrt(10.0f), c = 1 / std::sqrt(10.0f);
    // Worked for the second row: z plus (1, 0, 0) gives (1, 0, 1), normalised to (h, 0, h). Taking
    // the normal's part out of tangent x leaves (0.5, 0, -0.5), normalised to (h, 0, -h). The
    // cross product of normal and tangent is then (0, 1, 0).
    const struct {
        Vec3 delta, n, t, b;
    } cases[] = {
        {{0, 1, 0}, {0, h, h}, {1, 0, 0}, {0, h, -h}},
        {{1, 0, 0}, {h, 0, h}, {h, 0, -h}, {0, 1, 0}},
        {{0, 3, 0}, {0, a, c}, {1, 0, 0}, {0, c, -a}},
        {{0, 0.5f, -0.5f}, {0, h, h}, {1, 0, 0}, {0, h, -h}},
    };
    for (const auto& k : cases) {
        // Each case starts from the same frame, so the deltas don't add up.
        uint32_t f[3] = {before[0], before[1], before[2]};
        ModelTangentFramePerturb(k.delta, f);
        const Vec3 got[3] = {ModelUnpackNormal(f[0]), ModelUnpackNormal(f[1]), ModelUnpackNormal(f[2])};
        const Vec3 want[3] = {k.n, k.t, k.b};
        for (int i = 0; i < 3; ++i) {
            // Each packed axis has one byte, so an unpacked value is only near the exact one; 0.02
            // leaves room for that rounding.
            EXPECT_NEAR(got[i].x, want[i].x, 0.02f) << k.delta.x << k.delta.y << " " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 0.02f) << k.delta.x << k.delta.y << " " << i;
            EXPECT_NEAR(got[i].z, want[i].z, 0.02f) << k.delta.x << k.delta.y << " " << i;
        }
    }
}

TEST(ModelPackValues, VertexComponentsAreFoundByNameWithoutCase) {
    // Offsets are the summed sizes of the members before: three floats make 12 bytes and four
    // weight bytes bring the indices to 16. The end entry closes the list and has no name to
    // compare.
    const Kit::KitVertexMember layout[] = {
        {Kit::KIT_MEMBER_REAL32, "Position", nullptr, 3, {}},
        {Kit::KIT_MEMBER_NORMAL_UINT8, "BoneWeights", nullptr, 4, {}},
        {Kit::KIT_MEMBER_UINT8, "BoneIndices", nullptr, 4, {}},
        {Kit::KIT_MEMBER_END, nullptr, nullptr, 0, {}},
    };
    EXPECT_EQ(ModelVertexComponentOffset(layout, "position"), 0u);
    EXPECT_EQ(ModelVertexComponentOffset(layout, "boneindices"), 16u);
    EXPECT_EQ(ModelVertexComponentOffset(layout, "TangentFrame"), ~0u);
}

// Durations, speeds and additive flags differ for each animation, so a value in the result shows
// which part it was taken from.
TEST(ModelPackValues, BankListingAddsCompoundsFromTheirFoundParts) {
    float durations[3] = {1.0f, 2.0f, 4.0f};
    Kit::KitAnimation trees[3] = {};
    ModelAnimationData animations[3] = {};
    ModelAnimationData* pointers[3];
    const uint64_t tokens[3] = {TokenFromStringA("start"), TokenFromStringA("loop"), TokenFromStringA("end")};
    for (int i = 0; i < 3; ++i) {
        trees[i].Duration = durations[i];
        animations[i].token = tokens[i];
        // The data block is the kit animation itself, from whose start the duration is read; its
        // size has to cover the structure.
        animations[i].data = {static_cast<uint32_t>(sizeof(trees[i])), reinterpret_cast<uint8_t*>(&trees[i])};
        animations[i].moveSpeed = 10.0f * static_cast<float>(i + 1);
        // The values 0, 1 and 2 show that the field is passed on as stored, not reduced to 0 or 1.
        animations[i].isAdditive = static_cast<uint32_t>(i);
        pointers[i] = &animations[i];
    }
    // Each row holds its own token, then start, loop and end. The third has only its end present
    // and must be left out.
    ModelCompoundAnimationData compounds[3] = {
        {TokenFromStringA("full"), tokens[0], tokens[1], tokens[2]},
        // The loop is missing: speed and additive flag come from the start.
        {TokenFromStringA("noloop"), tokens[0], TokenFromStringA("gone"), tokens[2]},
        {TokenFromStringA("nothing"), TokenFromStringA("gone"), TokenFromStringA("gone"), tokens[2]},
    };
    ModelFileAnimationBank bank{};
    bank.animations = {3, pointers};
    bank.compoundAnimations = {3, compounds};
    TestSupport::CLogLines log;
    TFArray<uint64_t> listed;
    TFArray<float> lengths, speeds;
    TFArray<uint32_t> additive, compound;
    // Three animations and two of the three compounds are listed; the refused one takes no slot.
    EXPECT_EQ(ModelAnimBankList(&bank, &listed, &lengths, &speeds, &additive, &compound), 5u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(listed[i], tokens[i]);
        EXPECT_FLOAT_NEAR(lengths[i], durations[i]);
        EXPECT_FLOAT_NEAR(speeds[i], 10.0f * static_cast<float>(i + 1));
        EXPECT_EQ(additive[i], i);
        EXPECT_EQ(compound[i], 0u) << i;
    }
    EXPECT_EQ(listed[3], compounds[0].token);
    // The lengths add up, 1 + 2 + 4 = 7, while the speed is the loop's 20.
    EXPECT_FLOAT_NEAR(lengths[3], 7.0f);
    EXPECT_FLOAT_NEAR(speeds[3], 20.0f);
    EXPECT_EQ(compound[3], 1u);
    EXPECT_EQ(listed[4], compounds[1].token);
    // Without its loop the compound lasts 1 + 4 = 5, and speed 10 and flag 0 are those of the
    // start.
    EXPECT_FLOAT_NEAR(lengths[4], 5.0f);
    EXPECT_FLOAT_NEAR(speeds[4], 10.0f);
    EXPECT_EQ(additive[4], 0u);
    EXPECT_TRUE(log.Has(u"Invalid compound animation: nothing", LOG_ERROR));
    // Only the token list is required.
    TFArray<uint64_t> only;
    EXPECT_EQ(ModelAnimBankList(&bank, &only, nullptr, nullptr, nullptr, nullptr), 5u);
}
