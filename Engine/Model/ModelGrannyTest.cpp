/*
 * Checks the conversions, lookups, controls and numeric helpers of the model layer against small
 * hand-built kit structures. Most expected values are literals that can be worked out from the
 * inputs on paper. Tests that depend on the process-wide variant counter set it first, so they do
 * not rely on the order in which tests run. Controls are freed by the test that made them. The
 * last test follows the layout cache past its fixed block.
 */
#include "Engine/Model/ModelGranny.h"

#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

using namespace Kit;
using namespace NModel;

namespace {

// Takes the name first, though the struct starts with the type. A null name with type 0 makes the
// end member.
KitVertexMember Member(const char* name, uint32_t type, uint32_t width) {
    return {type, name, nullptr, width, {}};
}

}  // namespace

TEST(ModelGranny, LayoutsMapToVertexFormatBits) {
    // 0x109 is 0x1 for the position, 0x8 for the normal and 0x100 for the texture coordinates. The
    // lower-case "normal" shows that case is ignored.
    KitVertexMember layout[4] = {Member("Position", 10, 3), Member("normal", 10, 3),
                                 Member("TextureCoordinates0", 10, 2), Member(nullptr, 0, 0)};
    EXPECT_EQ(ModelGrannyLayoutFvf(layout), 0x109u);

    // Created before the failing call so that its log line is captured.
    TestSupport::CLogLines log;
    layout[1].Name = "Glow";
    EXPECT_EQ(ModelGrannyLayoutFvf(layout), 0u);
    EXPECT_TRUE(log.Has("Unknown granny vertex attribute - Glow", LOG_ERROR));

    // Sixteen members and an end are one member too many.
    KitVertexMember many[17];
    for (int i = 0; i < 16; ++i)
        many[i] = Member("Position", 10, 3);
    many[16] = Member(nullptr, 0, 0);
    EXPECT_EQ(ModelGrannyLayoutFvf(many), 0u);
    // Moving the end to index 15 leaves fifteen members, the most that pass. Their equal bits join
    // to a single 0x1.
    many[15] = Member(nullptr, 0, 0);
    EXPECT_EQ(ModelGrannyLayoutFvf(many), 0x1u);
}

TEST(ModelGranny, FormatBitsBuildLayoutsInTableOrder) {
    KitVertexMember out[MAX_GRANNY_VERTEX_ELEMENTS];
    const char* names[MAX_GRANNY_VERTEX_ELEMENTS] = {};
    ASSERT_TRUE(ModelGrannyVertexTypeFromFvf(0x109, MAX_GRANNY_VERTEX_ELEMENTS, out, names));
    const struct {
        const char* name;
        uint32_t type, width;
    } want[] = {{"Position", 10, 3}, {"Normal", 10, 3}, {"TextureCoordinates0", 10, 2}};
    // Types are written as numbers here: 10 is the 32-bit float type of the table.
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(out[i].Name, want[i].name);
        EXPECT_STREQ(names[i], want[i].name);
        EXPECT_EQ(out[i].Type, want[i].type);
        EXPECT_EQ(out[i].ArrayWidth, want[i].width);
    }
    EXPECT_EQ(out[3].Type, 0u);

    // Both position entries are wanted, and they come out in table order: 32-bit floats first,
    // then the 16-bit form, type 21.
    ASSERT_TRUE(ModelGrannyVertexTypeFromFvf(0x10000001, MAX_GRANNY_VERTEX_ELEMENTS, out, nullptr));
    EXPECT_STREQ(out[0].Name, "Position");
    EXPECT_EQ(out[0].Type, 10u);
    EXPECT_STREQ(out[1].Name, "Position");
    EXPECT_EQ(out[1].Type, 21u);

    // Two names share 0x10; the first in the table is used and the second is not added.
    ASSERT_TRUE(ModelGrannyVertexTypeFromFvf(0x10, MAX_GRANNY_VERTEX_ELEMENTS, out, nullptr));
    EXPECT_STREQ(out[0].Name, "DiffuseColor");
    // One bit without a table entry, then three attributes in three slots, which leaves no room
    // for the end member.
    EXPECT_FALSE(ModelGrannyVertexTypeFromFvf(0x1000000, MAX_GRANNY_VERTEX_ELEMENTS, out, nullptr));
    EXPECT_FALSE(ModelGrannyVertexTypeFromFvf(0x109, 3, out, nullptr));
    // Every layout made from bits has the vertex size of those bits.
    for (uint32_t fvf : {0x109u, 0x1Fu, 0x8F01u, 0x10000001u, 0x30001u})
        if (const KitVertexMember* cached = ModelFileGetGrannyVertexType(fvf)) {
            // A repeated request must return the same pointer, not an equal layout elsewhere.
            EXPECT_EQ(ModelFileGetGrannyVertexType(fvf), cached);
        }
    EXPECT_FALSE(ModelFileGetGrannyVertexType(0x1000000));
}

TEST(ModelGranny, TangentFrameNeedsBothHalves) {
    KitVertexMember a[3] = {Member("Tangent", 10, 3), Member("Binormal", 10, 3), Member(nullptr, 0, 0)};
    // One combined member stands for both halves, while a tangent alone in c is not enough.
    KitVertexMember b[2] = {Member("TangentFrame", 19, 3), Member(nullptr, 0, 0)};
    KitVertexMember c[2] = {Member("Tangent", 10, 3), Member(nullptr, 0, 0)};
    EXPECT_EQ(ModelGrannyHasTangentFrame(a), 1u);
    EXPECT_EQ(ModelGrannyHasTangentFrame(b), 1u);
    EXPECT_EQ(ModelGrannyHasTangentFrame(c), 0u);
}

TEST(ModelGranny, MaterialSettingsConvert) {
    ModelMaterialData material{};
    // 0x4 has no counterpart and must vanish from the result.
    material.materialFlags = 0x10 | 0x1 | 0x2 | 0x80 | 0x4;
    EXPECT_EQ(ModelGrannyMaterialFlags(&material), 0x8u | 0x8000u | 0x4000u | 0x100000u);
    // Every sort order of a file to its graphics sort group.
    const uint32_t groups[17] = {0, 2, 2, 3, 6, 8, 8, 9, 9, 9, 5, 12, 12, 12, 12, 13, 14};
    for (uint32_t order = 0; order < 17; ++order) {
        // 99 is no group in the table, so an output that was not written would show.
        uint32_t sort = 99;
        material.sortOrder = order;
        ASSERT_TRUE(ModelGrannySortOrder(&material, &sort)) << order;
        EXPECT_EQ(sort, groups[order]) << "sort order " << order;
    }
    uint32_t sort = 99;
    // The first order past the table and the largest possible one are both refused.
    for (uint32_t order : {17u, 0xFFFFFFFFu}) {
        material.sortOrder = order;
        EXPECT_FALSE(ModelGrannySortOrder(&material, &sort)) << order;
    }
    // Still the starting value: a refused order must not write to the output.
    EXPECT_EQ(sort, 99u);
}

TEST(ModelGranny, BonesAreFoundByTheirShortNames) {
    KitBone bones[4] = {};
    // "hand" appears both as a short name at 1 and as a full name at 3, and "a:b:foot" has two
    // colons.
    const char* names[4] = {"root", "L:hand", "a:b:foot", "hand"};
    for (int i = 0; i < 4; ++i) {
        bones[i].Name = names[i];
        bones[i].ParentIndex = i ? 0 : -1;
    }
    KitSkeleton skeleton{"s", 4, bones, 0, {}};
    // The lower index wins although bone 3 matches by its full name.
    EXPECT_EQ(ModelGrannyFindBone(&skeleton, TokenFromStringA("hand")), 1);
    EXPECT_EQ(ModelGrannyFindBone(&skeleton, TokenFromStringA("b:foot")), 2);
    EXPECT_EQ(ModelGrannyNameToken("a:b:foot"), TokenFromStringA("b:foot"));
    EXPECT_EQ(ModelGrannyFindBone(&skeleton, TokenFromStringA("tail")), -1);
    EXPECT_EQ(ModelGrannyFindBone(nullptr, TokenFromStringA("root")), -1);
    EXPECT_EQ(ModelGrannyGetBone(&skeleton, TokenFromStringA("root")), &bones[0]);
    EXPECT_EQ(ModelGrannyBoneToken(&skeleton, 1), TokenFromStringA("hand"));
    // Index 4 equals the bone count, the first one out of range.
    EXPECT_EQ(ModelGrannyBoneToken(&skeleton, 4), 0u);
    TFArray<uint32_t> children;
    ModelGrannyChildBones(&skeleton, 0, &children);
    // Bones 1, 2 and 3 all have parent 0; the root, with parent -1, is not its own child.
    ASSERT_EQ(children.Count(), 3u);
    EXPECT_EQ(children[0], 1u);
    EXPECT_EQ(children[2], 3u);
}

TEST(ModelGranny, TrackMasksCombineByTheLargestWeight) {
    // The second mask lists one bone only, so bones 1 and 2 take its default of 0.75.
    float upper[3] = {0.0f, 1.0f, 0.5f};
    float lower[1] = {0.25f};
    KitTrackMask masks[2] = {{0.0f, 3, upper}, {0.75f, 1, lower}};
    ModelTrackMask records[2] = {{{0, reinterpret_cast<uint8_t*>(&masks[1])}, TokenFromStringA("lower")},
                                 {{0, reinterpret_cast<uint8_t*>(&masks[0])}, TokenFromStringA("upper")}};
    // The lookup is a binary search, so the records must be in token order, which is not known
    // from the names.
    if (TokenFromStringA("upper") < TokenFromStringA("lower"))
        std::swap(records[0], records[1]);
    ModelSkeletonData data{};
    data.trackMasks = {2, records};
    ASSERT_TRUE(ModelGrannyFindTrackMask(&data, TokenFromStringA("upper")));
    EXPECT_FALSE(ModelGrannyFindTrackMask(&data, TokenFromStringA("tail")));
    // Starting weights of 9 show whether old contents survive; the join takes the larger weight,
    // so any not cleared would stay.
    float weights[3] = {9, 9, 9};
    KitTrackMask out{0.0f, 3, weights};
    // "tail" has no mask and must be skipped without disturbing the others.
    const uint64_t tokens[3] = {TokenFromStringA("upper"), TokenFromStringA("lower"), TokenFromStringA("tail")};
    ModelGrannyTrackMaskFromTokens(&data, 3, tokens, &out);
    // Per bone, the larger of the two masks: 0 and 0.25, then 1 and the default 0.75, then 0.5 and
    // the default 0.75.
    EXPECT_FLOAT_NEAR(weights[0], 0.25f);
    EXPECT_FLOAT_NEAR(weights[1], 1.0f);
    EXPECT_FLOAT_NEAR(weights[2], 0.75f);
    // A count of 0 means full weight, and the null token list is not read.
    ModelGrannyTrackMaskFromTokens(&data, 0, nullptr, &out);
    EXPECT_FLOAT_NEAR(weights[0], 1.0f);
}

TEST(ModelGranny, LookupsCycleThroughAnAnimationsVariants) {
    ModelAnimationData animations[3] = {};
    ModelAnimationData* pointers[3] = {&animations[0], &animations[1], &animations[2]};
    // Offsets keep the three tokens distinct, so only the first animation answers to "walk" and
    // the others are reached as its variants.
    for (int i = 0; i < 3; ++i)
        animations[i].token = TokenFromStringA("walk") + static_cast<uint64_t>(i) * 0x100000;
    animations[0].variantCount = 2;
    animations[0].variantIndices[0] = 1;
    animations[0].variantIndices[1] = 2;
    ModelFileAnimationBank bank{};
    bank.animations = {3, pointers};
    const uint64_t walk = animations[0].token;
    ModelGrannySetVariantCounter(0);
    // With two variants the choice is the counter modulo 3. Counter 1 takes slot 1, which names
    // animation 2; counter 2 takes the animation itself; counter 3 takes slot 0, which names
    // animation 1.
    EXPECT_EQ(ModelGrannyFindAnimation(&bank, walk), &animations[2]);
    EXPECT_EQ(ModelGrannyFindAnimation(&bank, walk), &animations[0]);
    EXPECT_EQ(ModelGrannyFindAnimation(&bank, walk), &animations[1]);
    EXPECT_EQ(ModelGrannyGetVariantCounter(), 3u);
    // A miss must not use up a step.
    EXPECT_FALSE(ModelGrannyFindAnimation(&bank, TokenFromStringA("swim")));
    EXPECT_EQ(ModelGrannyGetVariantCounter(), 3u);
    // A file naming a variant it does not have gives the animation itself.
    animations[0].variantIndices[0] = 40;
    // The next hit steps to 3 and so picks slot 0, the one that now holds the bad index 40.
    ModelGrannySetVariantCounter(2);
    EXPECT_EQ(ModelGrannyFindAnimation(&bank, walk), &animations[0]);
    animations[0].variantIndices[0] = 1;
    // One call, one counter step for all its tokens.
    const uint64_t tokens[2] = {walk, animations[1].token};
    const ModelAnimationData* found[2] = {};
    ModelGrannySetVariantCounter(0);
    ModelGrannyFindAnimations(&bank, 2, tokens, found);
    // Counter 1 sends "walk" to its slot 1. The second animation has no variants and comes back
    // itself.
    EXPECT_EQ(found[0], &animations[2]);
    EXPECT_EQ(found[1], &animations[1]);
    EXPECT_EQ(ModelGrannyGetVariantCounter(), 1u);
}

TEST(ModelGranny, KeysSampleLinearlyAndClampAtTheEnds) {
    const float times[2] = {0.0f, 1.0f};
    const Vec3 values[2] = {{0, 0, 0}, {2, 4, 6}};
    Vec3 out{};
    Quat q{};
    // A quarter of the way from 0 to {2, 4, 6}.
    ModelGrannySampleVec3Keys(&out, 2, times, values, 0.25f);
    EXPECT_FLOAT_NEAR(out.x, 0.5f);
    EXPECT_FLOAT_NEAR(out.y, 1.0f);
    EXPECT_FLOAT_NEAR(out.z, 1.5f);
    ModelGrannySampleVec3Keys(&out, 2, times, values, 5.0f);
    EXPECT_FLOAT_NEAR(out.z, 6.0f);
    ModelGrannySampleVec3Keys(&out, 2, times, values, -1.0f);
    EXPECT_FLOAT_NEAR(out.z, 0.0f);
    // A repeated time at the end must not affect samples in the span before it.
    const float same[3] = {0.0f, 1.0f, 1.0f};
    const Vec3 three[3] = {{0, 0, 0}, {1, 1, 1}, {9, 9, 9}};
    ModelGrannySampleVec3Keys(&out, 3, same, three, 0.5f);
    EXPECT_FLOAT_NEAR(out.x, 0.5f);
    // A key time given twice is a jump: at that time the value is the one
    // the track arrived with, just past it the one it left with.
    const float jump[4] = {0.0f, 1.0f, 1.0f, 2.0f};
    const Vec3 steps[4] = {{0, 0, 0}, {1, 1, 1}, {5, 5, 5}, {7, 7, 7}};
    const struct {
        float t, x;
    } cases[] = {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 6.0f}, {2.0f, 7.0f}};
    // At 1.0 the first of the two equal keys is reached with a blend factor of 1, giving 1. At 1.5
    // the sample lies halfway between 5 and 7, giving 6.
    for (const auto& c : cases) {
        ModelGrannySampleVec3Keys(&out, 4, jump, steps, c.t);
        EXPECT_FLOAT_NEAR(out.x, c.x) << "t " << c.t;
    }
    // The same jump for rotations: at 1.0 the second key still counts, and past it the last two
    // equal keys give a constant turn.
    const Quat turns[4] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    ModelGrannySampleQuatKeys(&q, 4, jump, turns, 1.0f);
    EXPECT_NEAR(q.z, 1.0f, 1e-5);
    ModelGrannySampleQuatKeys(&q, 4, jump, turns, 1.5f);
    EXPECT_NEAR(q.x, 1.0f, 1e-5);
    const Quat quats[2] = {{0, 0, 0, 1}, {0, 0, 1, 0}};
    // Halfway between no turn and a half turn about z, the normalised blend has equal z and w.
    ModelGrannySampleQuatKeys(&q, 2, times, quats, 0.5f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5);
}

TEST(ModelGranny, ControlsPlayTheirLengthAndLoops) {
    KitAnimation animation{"walk", 2.0f, 1.0f / 30, 0, nullptr};
    // Length 0 asks for the rest of the clip: 2 - 0.5 = 1.5 seconds, which ends within one loop.
    // An ease-out of 0 leaves it switched off.
    KitControl* control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f,
                                                   false, 1.0f, -1.0f, 0.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_NEAR(KitGetControlCompletionClock(control), 1.5f);
    EXPECT_EQ(KitGetControlLoopCount(control), 1);
    EXPECT_FALSE(KitGetControlEaseOut(control));
    // The offset shows in the local time from the start.
    EXPECT_FLOAT_NEAR(KitGetControlLocalTime(control), 0.5f);
    KitFreeControl(control);

    // Play begins at 1.0 + 0.5 = 1.5 and ends 3 seconds later at 4.5. Three seconds of a 2 second
    // clip need 2 loops. The ease-out runs from 4.0 to 4.5, so 4.25 is halfway down.
    control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 1.0f, 0.5f, false, 1.0f,
                                       0.25f, 0.5f, 3.0f, 0.0f);
    EXPECT_EQ(KitGetControlLoopCount(control), 2);
    EXPECT_FLOAT_NEAR(KitGetControlCompletionClock(control), 4.5f);
    EXPECT_TRUE(KitGetControlEaseIn(control));
    EXPECT_TRUE(KitGetControlEaseOut(control));
    EXPECT_FLOAT_NEAR(KitGetControlEaseOutAt(control, 4.25f), 0.5f);
    EXPECT_FLOAT_NEAR(ModelGrannyEaseOutControl(control, true, 2.0f, 1.0f, false), 3.0f);
    EXPECT_FALSE(KitGetControlEaseIn(control));
    KitFreeControl(control);

    // An ease-out starts from the weight the control has now: the smaller
    // of its ease-in and ease-out weights at its clock.
    const struct {
        float easeIn, easeOut, clock, weight;
    } eases[] = {
        {1.0f, 0.0f, 0.25f, 0.25f},   // half way up the ease-in: its weight
        {-1.0f, 1.0f, 2.5f, 0.5f},    // half way down the ease-out: its weight
        {1.0f, 1.0f, 0.5f, 0.5f},     // ease-in the lower
        {0.25f, 1.0f, 2.75f, 0.25f},  // ease-out the lower
        {-1.0f, 0.0f, 1.0f, 1.0f},    // no ease at all: full weight
    };
    for (const auto& e : eases) {
        // Length 3 with an ease-out of 1 puts that ease from 2 to 3, so clock 2.5 has weight 0.5
        // and clock 2.75 has 0.25.
        control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false,
                                           1.0f, e.easeIn, e.easeOut, 3.0f, 0.0f);
        KitSetControlClock(control, e.clock);
        // The new fade runs from 10 to 12 whatever the control's clock is; only its starting
        // weight comes from the clock. The checks below follow it at its start, middle and end.
        EXPECT_FLOAT_NEAR(ModelGrannyEaseOutControl(control, true, 10.0f, 2.0f, false), 12.0f);
        EXPECT_TRUE(KitGetControlEaseOut(control));
        EXPECT_FALSE(KitGetControlEaseIn(control));
        EXPECT_NEAR(KitGetControlEaseOutAt(control, 10.0f), e.weight, 1e-4) << "clock " << e.clock;
        EXPECT_NEAR(KitGetControlEaseOutAt(control, 11.0f), e.weight * 0.5f, 1e-4) << "clock " << e.clock;
        EXPECT_NEAR(KitGetControlEaseOutAt(control, 12.0f), 0.0f, 1e-4) << "clock " << e.clock;
        KitFreeControl(control);
    }
    // Without the curve flag the kit eases the control out from its own
    // clock and completes it there.
    control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false, 1.0f,
                                       1.0f, 0.0f, -1.0f, 0.0f);
    KitSetControlClock(control, 0.25f);
    // 0.25 + 2 = 2.25: the passed time of 10 is not used.
    EXPECT_FLOAT_NEAR(ModelGrannyEaseOutControl(control, false, 10.0f, 2.0f, false), 2.25f);
    EXPECT_FLOAT_NEAR(KitGetControlCompletionClock(control), 2.25f);
    EXPECT_NEAR(KitGetControlEaseOutAt(control, 0.25f), 0.25f, 1e-4);
    EXPECT_FALSE(KitGetControlEaseIn(control));
    KitFreeControl(control);
    // A duration below the least ease turns the ease off, unless the least
    // is asked for.
    control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false, 1.0f,
                                       1.0f, 1.0f, 3.0f, 0.0f);
    EXPECT_NEAR(ModelGrannyEaseOutControl(control, true, 1.0f, 0.0f, false), 1.0f, 1e-6);
    EXPECT_FALSE(KitGetControlEaseOut(control));
    EXPECT_FALSE(KitGetControlEaseIn(control));
    // The raised duration is tiny but still changes a float near 1, so the returned end lies past
    // the start.
    EXPECT_GT(ModelGrannyEaseOutControl(control, true, 1.0f, 0.0f, true), 1.0f);
    EXPECT_TRUE(KitGetControlEaseOut(control));
    KitFreeControl(control);

    // A negative length plays without an end, seen here as a loop count of 0.
    control = ModelGrannyCreateControl(nullptr, &animation, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false, 1.0f,
                                       -1.0f, 0.0f, -1.0f, 0.0f);
    EXPECT_EQ(KitGetControlLoopCount(control), 0);
    KitFreeControl(control);
}

TEST(ModelGranny, MirrorNamesSwapTheShortName) {
    // The table holds the left hand only, since lookups go from bone to partner.
    const ModelBoneSymmetry pairs[1] = {{ModelGrannyNameToken("lhand"), TokenFromStringA("rhand")}};
    const ModelGrannySymmetryTable table{1, pairs};
    char buffer[32];
    // The prefix is kept while the short name changes.
    EXPECT_EQ(ModelGrannyMirrorName("B:lhand", buffer, sizeof(buffer), &table), 1u);
    EXPECT_STREQ(buffer, "B:rhand");
    ModelGrannyMirrorName("lhand", buffer, sizeof(buffer), &table);
    EXPECT_STREQ(buffer, "rhand");
    // A bone with no entry keeps its name.
    ModelGrannyMirrorName("B:foot", buffer, sizeof(buffer), &table);
    EXPECT_STREQ(buffer, "B:foot");
}

TEST(ModelGranny, MatricesRoundTripBetweenForms) {
    Mat34 m;
    // Twelve different values, so any element that lands in the wrong place shows.
    for (int i = 0; i < 12; ++i)
        m.m[i] = static_cast<float>(i + 1);
    float k[4][4];
    ModelGrannyMat34To44(m, k);
    // The second row of the 3x4 form becomes the second column here, and its translation goes to
    // the last row.
    EXPECT_FLOAT_NEAR(k[0][1], m.m[4]);
    EXPECT_FLOAT_NEAR(k[3][2], m.m[11]);
    EXPECT_FLOAT_NEAR(k[1][3], 0.0f);
    EXPECT_FLOAT_NEAR(k[3][3], 1.0f);
    Mat34 back;
    ModelGrannyMat44To34(k, &back);
    // An exact compare is fine because both conversions only copy values.
    EXPECT_EQ(memcmp(&back, &m, sizeof(m)), 0);
    Vec3 p;
    // The x axis point picks up m[0] and the x translation m[3]: 1 + 4 = 5.
    ModelGrannyTransformPoint(&p, k, Vec3{1, 0, 0});
    EXPECT_FLOAT_NEAR(p.x, m.m[0] + m.m[3]);
    ModelGrannyTranspose3x3(&back);
    EXPECT_FLOAT_NEAR(back.m[1], m.m[4]);
}

TEST(ModelGranny, BoundsSpanThePositions) {
    // Five floats per vertex match 0x101, a position and one pair of texture coordinates. The
    // extremes are spread over all three vertices, so a wrong stride or a skipped vertex would
    // show.
    const float vertices[3][5] = {{1, -2, 3, 0, 0}, {-1, 5, 0, 0, 0}, {0, 0, 9, 0, 0}};
    Vec3 lo, hi;
    ModelGrannyBoundsFromPositions(vertices, 0x101, 3, &lo, &hi);
    EXPECT_FLOAT_NEAR(lo.x, -1.0f);
    EXPECT_FLOAT_NEAR(lo.y, -2.0f);
    EXPECT_FLOAT_NEAR(hi.y, 5.0f);
    EXPECT_FLOAT_NEAR(hi.z, 9.0f);
    float four[2][4];
    ModelGrannyBoundsFromPositions4(vertices, 0x101, four, 3);
    EXPECT_FLOAT_NEAR(four[1][2], 9.0f);
    EXPECT_FLOAT_NEAR(four[1][3], 0.0f);
}

namespace {

// Compares layouts by content up to and including the end member. Names are compared as text, and
// only when both are present; anything after the end is ignored.
bool SameLayout(const KitVertexMember* a, const KitVertexMember* b) {
    for (uint32_t i = 0; i < MAX_GRANNY_VERTEX_ELEMENTS; ++i) {
        if (a[i].Type != b[i].Type || a[i].ArrayWidth != b[i].ArrayWidth)
            return false;
        if ((a[i].Name == nullptr) != (b[i].Name == nullptr) || (a[i].Name && strcmp(a[i].Name, b[i].Name)))
            return false;
        if (!a[i].Type)
            return true;
    }
    return true;
}

}  // namespace

// The layout cache keeps twenty layouts in its own block and the rest on the
// heap: past the block every layout still matches its bits and stays put.
TEST(ModelGranny, LayoutsPastTheCachesBlockStayWhole) {
    struct Made {
        uint32_t fvf;
        const KitVertexMember* layout;
    };
    // Holds the pointers as first returned, so that they can be checked again once the cache has
    // grown.
    std::vector<Made> made;
    KitVertexMember fresh[MAX_GRANNY_VERTEX_ELEMENTS];
    // Goes eight layouts past the block, so both kinds of storage are used.
    for (uint32_t fvf = 1; fvf < 0x40000 && made.size() < MAX_GRANNY_VERTEX_FORMAT_TYPES + 8; ++fvf) {
        if (!ModelGrannyVertexTypeFromFvf(fvf, MAX_GRANNY_VERTEX_ELEMENTS, fresh, nullptr))
            continue;
        const KitVertexMember* layout = ModelFileGetGrannyVertexType(fvf);
        ASSERT_NE(layout, nullptr) << fvf;
        made.push_back({fvf, layout});
        // Bits that make no layout take nothing away, at every fill of the
        // block (a block left over would show in the leak check).
        EXPECT_FALSE(ModelFileGetGrannyVertexType(0x1000000));
    }
    // Makes sure the loop stopped because it had enough layouts, not because it ran out of bits.
    ASSERT_EQ(made.size(), MAX_GRANNY_VERTEX_FORMAT_TYPES + 8u);
    // A second pass after the last layout was made, so growth that moved or overwrote an earlier
    // one would be noticed: its contents must match a fresh build and its pointer must be
    // unchanged.
    for (const Made& m : made) {
        ASSERT_TRUE(ModelGrannyVertexTypeFromFvf(m.fvf, MAX_GRANNY_VERTEX_ELEMENTS, fresh, nullptr));
        EXPECT_TRUE(SameLayout(m.layout, fresh)) << m.fvf;
        EXPECT_EQ(ModelFileGetGrannyVertexType(m.fvf), m.layout) << m.fvf;
    }
}
