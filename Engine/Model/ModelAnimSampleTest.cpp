/*
 * Checks the weighted accumulators, the two-buffer sampling state built from them, the per-thread
 * scratch block and the shared retargeters, with small inputs whose results can be worked out by
 * hand. A sampling pass runs in a fixed order: Plan gives the byte count, Build carves a block of
 * that size, controls add values to the current buffer, Flatten blends that buffer over the one
 * below, and AdvanceLayer switches buffers. Destroy ends the pass. The helper structs own the
 * memory that the tested objects point into. The death tests match assertion text, so rewording
 * those messages breaks them.
 */
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelRetarget.h"

#include "Kits/Model/ModelKit.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;

namespace {

// An accumulator with its own storage: two runs of count floats, one for the value sums and one
// for the weight sums. The accumulator points into the vector, so a copy of this struct would
// still refer to the original's floats.
struct Accumulator {
    explicit Accumulator(uint32_t count) : storage(2 * count) { acc.Init(count, storage.data(), storage.data() + count); }
    std::vector<float> storage;
    CFloatAccumulator acc;
};

// Also checks that the property has a value. A failed Get leaves the output alone, so -99 in a
// failure message means the property was empty, not that it averaged wrongly.
float Value(const CFloatAccumulator& acc, uint32_t index) {
    float v = -99.0f;
    EXPECT_TRUE(acc.Get(index, &v));
    return v;
}

// One built state over a single block, destroyed at the end.
struct State {
    explicit State(const CAnimSamplePlan& plan) {
        bytes = state.Plan(plan);
        // Dividing by 8 and adding 1 covers any remainder, and also gives a non-empty block when
        // bytes is 0. The uint64_t elements supply the 8-byte alignment Build asks for.
        block.resize(bytes / 8 + 1);
        state.Build(bytes, block.data());
    }
    // The destructor body runs before the members are destroyed, so Destroy still sees the block.
    // Members go in reverse order, which frees the block before the state's own destructor runs;
    // by then the state must already be destroyed.
    ~State() { state.Destroy(); }
    CAnimSampleStateControl state;
    uint32_t bytes;
    std::vector<uint64_t> block;
};

// The returned pointer leads into the pose itself, so tests write through it to play the part of a
// sampled control.
Kit::KitTransform* Bone(Kit::KitLocalPose* pose, uint32_t bone) {
    return Kit::KitGetLocalPoseTransform(pose, bone);
}

}  // namespace

// Property 0 collects 2 * 0.5 + 4 * 1.5 = 7 over a total weight of 2, so its average is 3.5.
// Property 1 received a value but with weight 0, which counts as having none: Get returns false
// and does not write its output.
TEST(FloatAccumulator, AveragesByWeightAndReportsMissingValues) {
    Accumulator a(2);
    a.acc.Add(0, 2.0f, 0.5f);
    a.acc.Add(0, 4.0f, 1.5f);
    EXPECT_FLOAT_NEAR(Value(a.acc, 0), 3.5f);
    a.acc.Add(1, 7.0f, 0.0f);
    float untouched = 42.0f;
    EXPECT_FALSE(a.acc.Get(1, &untouched));
    EXPECT_FLOAT_NEAR(untouched, 42.0f);
    a.acc.Reset();
    EXPECT_FALSE(a.acc.Get(0, &untouched));
}

// Accumulators are carved out of reused memory: Init and Carve start every
// property empty whatever the memory held.
TEST(FloatAccumulator, InitAndCarveStartFromEmptyOverUsedMemory) {
    // Two properties need four floats. If Init left the fives in place, property 0 would have
    // weight 5 and read as 5 / 5 = 1 instead of being empty.
    std::vector<float> used(4, 5.0f);
    CFloatAccumulator acc;
    acc.Init(2, used.data(), used.data() + 2);
    float v = -1.0f;
    EXPECT_FALSE(acc.Get(0, &v));
    acc.Add(1, 3.0f, 2.0f);
    EXPECT_FLOAT_NEAR(Value(acc, 1), 3.0f);

    // With every bit set each float is a NaN, which would survive any later addition, so a sum
    // that Carve failed to clear could not pass the comparisons with 0.
    std::vector<uint64_t> block(CFloatAccumulator::CarvedBytes(3) / 8 + 1, ~0ull);
    CFloatAccumulator* carved = CFloatAccumulator::Carve(block.data(), 3);
    ASSERT_EQ(carved->GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_NEAR(carved->GetValueSum(i), 0.0f) << i;
        EXPECT_FLOAT_NEAR(carved->GetWeightSum(i), 0.0f) << i;
    }
    carved->Add(2, 4.0f, 1.0f);
    EXPECT_FLOAT_NEAR(Value(*carved, 2), 4.0f);
}

TEST(FloatAccumulator, UseOutsideItsPropertiesStops) {
    // Index 2 is the first one past a two-property accumulator, so the bound is tested at its
    // edge. Modulate needs equal counts because it pairs the properties of both sides by index.
    Accumulator a(2), other(3);
    float v = 0;
    EXPECT_DEATH(a.acc.Add(2, 1.0f, 1.0f), "index < m_count");
    EXPECT_DEATH(a.acc.Get(2, &v), "index < m_count");
    EXPECT_DEATH(a.acc.Get(0, nullptr), "value");
    EXPECT_DEATH(a.acc.Modulate(other.acc, 1.0f, nullptr), "counts are equivalent");
}

// Modulate is called on the upper accumulator and leaves the blend there. It mixes averages, not
// sums: at factor 0.25 the result is 2 + 0.25 * (10 - 2) = 4, although the base weighs 3 and the
// upper only 0.5.
TEST(FloatAccumulator, ModulateBlendsOverTheBase) {
    struct Case {
        float factor;
        bool upperHas;
        float expected;
    };
    // Base average 2, upper average 10.
    for (const Case& c : {Case{0.0f, true, 2.0f}, Case{1.0f, true, 10.0f}, Case{0.25f, true, 4.0f},
                          Case{0.5f, false, 2.0f}}) {
        Accumulator base(2), upper(2);
        base.acc.Add(0, 2.0f, 3.0f);
        if (c.upperHas)
            upper.acc.Add(0, 10.0f, 0.5f);
        upper.acc.Add(1, 6.0f, 2.0f);  // only the upper has property 1
        upper.acc.Modulate(base.acc, c.factor, nullptr);
        EXPECT_FLOAT_NEAR(Value(upper.acc, 0), c.expected) << c.factor;
        // A blended property is stored as an average with weight 1, so the weights of the two
        // layers do not carry into the next blend. This also holds when only the base had a value.
        EXPECT_FLOAT_NEAR(upper.acc.GetWeightSum(0), 1.0f);
        EXPECT_FLOAT_NEAR(upper.acc.GetValueSum(1), 12.0f) << "raw sums kept where the base has none";
        EXPECT_FLOAT_NEAR(upper.acc.GetWeightSum(1), 2.0f);
    }
}

TEST(FloatAccumulator, ModulateTakesTheMaskWeightOfEachIndex) {
    Accumulator base(2), upper(2);
    float weights[2] = {1.0f, 0.0f};
    // The mask weight multiplies the factor per index: index 0 gets 1 * 1 and takes the upper
    // value 5, index 1 gets 1 * 0 and stays at the base value 1.
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    for (uint32_t i = 0; i < 2; ++i) {
        base.acc.Add(i, 1.0f, 1.0f);
        upper.acc.Add(i, 5.0f, 1.0f);
    }
    upper.acc.Modulate(base.acc, 1.0f, &mask);
    EXPECT_FLOAT_NEAR(Value(upper.acc, 0), 5.0f);
    EXPECT_FLOAT_NEAR(Value(upper.acc, 1), 1.0f);
}

TEST(AnimSampleState, PlanMatchesTheCarvedBlock) {
    CAnimSamplePlan plan;
    plan.layerCount = 3;
    plan.boneCount = 10;
    CAnimSampleStateControl state;
    const uint32_t p = Kit::KitLocalPoseBytes(10);
    const uint32_t h = static_cast<uint32_t>(sizeof(CFloatAccumulator));
    // Three layers are planned but only two buffers exist. The block holds three poses, one result
    // pose per buffer and one additive pose shared by both, plus a visibility accumulator per
    // buffer with two floats for each of the 10 bones, which is 80 bytes.
    EXPECT_EQ(state.Plan(plan), 3 * p + 2 * (h + 80));
    EXPECT_EQ(state.GetBufferCount(), 2u);

    // Every list kind: the plan is exactly what Build consumes, so a block
    // one byte short stops at the last step.
    const uint32_t emitters[2] = {1, 2}, anchors[1] = {3};
    // The state keeps pointers to these lists rather than copies, so they have to stay alive and
    // unchanged for as long as the state is used.
    const CAnimSampleGroup clouds[2] = {{2, emitters}, {1, emitters}};
    const CAnimSampleGroup bolts[1] = {{4, nullptr}};
    const CAnimSampleGroup streaks[1] = {{1, anchors}};
    const uint32_t constraintBones[2] = {4, 5};
    const uint32_t lights[1][3] = {{6, 0, 0}};
    const uint32_t winds[2][3] = {{7, 0, 0}, {8, 0, 0}};
    plan.boneConstraintCount = 2;
    plan.boneConstraintBones = constraintBones;
    plan.cloudCount = 2;
    plan.clouds = clouds;
    plan.lightningCount = 1;
    plan.lightnings = bolts;
    plan.streakCount = 1;
    plan.streaks = streaks;
    plan.lightCount = 1;
    plan.lights = lights;
    plan.windCount = 2;
    plan.winds = winds;
    const uint32_t bytes = state.Plan(plan);
    // Each accumulator costs its header h plus 8 bytes per property, for example 19 * 8 = 152 for
    // a bone constraint. The term 8 * 4 is one pointer for each of the two clouds, the lightning
    // and the streak. The emitters of both clouds add up to 3.
    EXPECT_EQ(bytes, 3 * p + 2 * (h + 80 + 2 * (h + 152) + (h + 48) + 2 * (h + 24) + 8 * 4 + 3 * (h + 80) +
                                  4 * (h + 216) + (h + 64)));
    std::vector<uint64_t> block(bytes / 8 + 1);
    // The statement runs in a child process, so this process's block is untouched and can be
    // handed to the full-size Build below.
    EXPECT_DEATH(
        {
            CAnimSampleStateControl shortState;
            shortState.Plan(plan);
            shortState.Build(bytes - 8, block.data());
        },
        "Cannot advance memory beyond limit");
    // The Find calls look up by bone and the Get calls by position in the planned list: bone 6 is
    // light 0 and bone 8 is wind 1. A bone that no item uses, such as 9 for the constraints, gives
    // null.
    state.Build(bytes, block.data());
    EXPECT_EQ(state.FindLightAccumulator(6), state.GetLightAccumulator(0));
    EXPECT_EQ(state.FindWindAccumulator(8), state.GetWindAccumulator(1));
    EXPECT_EQ(state.FindBoneConstraintAccumulator(9), nullptr);
    EXPECT_EQ(state.GetCloudEmitterBone(0, 1), 2u);
    EXPECT_EQ(state.GetStreakAnchorBone(0, 0), 3u);
    EXPECT_EQ(state.GetLightningBoltAccumulator(0, 3)->GetCount(), MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES);
    // Buffer 0's last wind is followed by buffer 1's two, which end the block.
    auto* last = reinterpret_cast<uint8_t*>(state.GetWindAccumulator(1)) +
                 CFloatAccumulator::CarvedBytes(MODEL_ANIM_WIND_PROPERTY_TYPES);
    EXPECT_EQ(last + 2 * CFloatAccumulator::CarvedBytes(MODEL_ANIM_WIND_PROPERTY_TYPES),
              reinterpret_cast<uint8_t*>(block.data()) + bytes);
    // This state is not wrapped in the State helper, so it must be destroyed by hand; its
    // destructor stops the program otherwise.
    state.Destroy();
}

// Each layer must be flattened exactly once before the next one starts. The last case uses a bare
// state, without the helper that would call Destroy, so that leaving the scope reaches the
// destructor's check.
TEST(AnimSampleState, DestroyIsRequiredAndOrderIsChecked) {
    CAnimSamplePlan plan;
    plan.layerCount = 2;
    plan.boneCount = 2;
    EXPECT_DEATH({ State s(plan); s.state.AdvanceLayer(); }, "Cannot advance layer until state is flattened");
    EXPECT_DEATH(
        {
            State s(plan);
            s.state.Flatten(1.0f, nullptr, false);
            s.state.Flatten(1.0f, nullptr, false);
        },
        "Cannot flatten already flattened state");
    EXPECT_DEATH(
        {
            std::vector<uint64_t> block(1024);
            CAnimSampleStateControl state;
            state.Build(state.Plan(plan), block.data());
        },
        "needs to be destroyed");
}

TEST(AnimSampleState, UpperLayerBlendsOverTheBase) {
    const uint32_t lightBones[2][3] = {{0, 0, 0}, {1, 0, 0}};
    CAnimSamplePlan plan;
    plan.layerCount = 2;
    plan.boneCount = 2;
    plan.lightCount = 2;
    plan.lights = lightBones;
    // Declared after the light list, so the state is destroyed while the list it points to still
    // exists.
    State s(plan);
    CAnimSampleStateControl& st = s.state;

    Bone(st.GetResultPose(), 0)->Position[0] = 2.0f;
    Bone(st.GetResultPose(), 1)->Position[0] = 2.0f;
    st.GetVisibilityAccumulator()->Add(0, 1.0f, 2.0f);
    st.GetLightAccumulator(0)->Add(0, 4.0f, 1.0f);
    st.GetLightAccumulator(1)->Add(0, 4.0f, 1.0f);
    st.GetMorphWeightNode(11)->Add(0.2f, 1.0f);
    st.GetMorphWeightNode(12)->Add(0.6f, 2.0f);
    const float red[4] = {1, 0, 0, 1};
    st.GetMatConstNode(21)->Add(red, 0.5f);
    // Nothing lies below layer 0, so this Flatten blends nothing and the raw weight sums stay, as
    // the visibility weight of 2 shows.
    st.Flatten(1.0f, nullptr, false);
    EXPECT_FLOAT_NEAR(Bone(st.GetResultPose(1), 0)->Position[0], 2.0f) << "layer 0 copied to the other buffer";
    EXPECT_FLOAT_NEAR(st.GetVisibilityAccumulator()->GetWeightSum(0), 2.0f) << "layer 0 keeps raw sums";

    st.AdvanceLayer();
    ASSERT_EQ(st.GetCurrentBuffer(), 1u);
    float scratch;
    EXPECT_FALSE(st.GetLightAccumulator(0)->Get(0, &scratch)) << "the upper buffer starts empty";
    // Keyed nodes belong to one buffer, so key 11 from layer 0 is not found here until the upper
    // layer asks for its own node.
    EXPECT_EQ(st.FindMorphWeightNode(11), nullptr);

    Bone(st.GetResultPose(), 0)->Position[0] = 6.0f;
    Bone(st.GetResultPose(), 1)->Position[0] = 6.0f;
    st.GetLightAccumulator(0)->Add(0, 8.0f, 1.0f);
    st.GetLightAccumulator(1)->Add(0, 8.0f, 1.0f);
    st.GetMorphWeightNode(11)->Add(1.0f, 1.0f);
    st.GetMorphWeightNode(13)->Add(0.5f, 4.0f);
    float weights[2] = {1.0f, 0.0f};
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    // Bone 0 blends with 0.5 * 1 and bone 1 with 0.5 * 0. Positions become 2 + 0.5 * (6 - 2) = 4
    // and 2, and each light follows the mask weight of its bone: 4 + 0.5 * (8 - 4) = 6 for light
    // 0, while light 1 stays at 4.
    st.Flatten(0.5f, &mask, false);

    EXPECT_FLOAT_NEAR(Bone(st.GetResultPose(), 0)->Position[0], 4.0f);
    EXPECT_FLOAT_NEAR(Bone(st.GetResultPose(), 1)->Position[0], 2.0f) << "masked-out bone keeps the base";
    EXPECT_FLOAT_NEAR(Value(*st.GetLightAccumulator(0), 0), 6.0f);
    EXPECT_FLOAT_NEAR(Value(*st.GetLightAccumulator(1), 0), 4.0f) << "light on a masked-out bone";
    EXPECT_FLOAT_NEAR(Value(*st.GetVisibilityAccumulator(), 0), 1.0f) << "base-only property copied up";
    EXPECT_FLOAT_NEAR(st.GetVisibilityAccumulator()->GetWeightSum(0), 1.0f);
    float morph = 0.0f;
    ASSERT_TRUE(st.FindMorphWeightNode(11)->Get(&morph));
    // Morph weights have no bone, so only the factor counts: 0.2 + 0.5 * (1.0 - 0.2) = 0.6.
    EXPECT_FLOAT_NEAR(morph, 0.6f);
    ASSERT_NE(st.FindMorphWeightNode(12), nullptr) << "a node only below moves up";
    // A node found only below is moved with its sums as they were, so its weight stays 2. That
    // differs from a fixed accumulator's base-only property, which is copied up with weight 1.
    EXPECT_FLOAT_NEAR(st.FindMorphWeightNode(12)->weight, 2.0f);
    EXPECT_FLOAT_NEAR(st.FindMorphWeightNode(13)->weight, 4.0f) << "upper-only node keeps raw sums";
    ASSERT_EQ(st.GetMatConstNodes().size(), 1u);
    EXPECT_EQ(st.GetMatConstNodes()[0]->key, 21u);

    // A third layer goes back to buffer 0, which starts empty and recycles
    // its nodes; factor 0 leaves the second layer's result.
    st.AdvanceLayer();
    // The buffer is the layer index mod 2, so layer 2 reuses the memory of layer 0. Values left
    // from layer 0 would otherwise mix into this layer's sums.
    ASSERT_EQ(st.GetCurrentBuffer(), 0u);
    EXPECT_FALSE(st.GetLightAccumulator(0)->Get(0, &scratch));
    EXPECT_TRUE(st.GetMorphWeightNodes().empty());
    CAnimMorphWeightNode* recycled = st.GetMorphWeightNode(99);
    EXPECT_FLOAT_NEAR(recycled->weight, 0.0f);
    EXPECT_EQ(recycled->key, 99u);
    // The current buffer received no pose or light values, so the 4 and 6 checked next can only
    // come from the result in buffer 1.
    st.Flatten(0.0f, nullptr, false);
    EXPECT_FLOAT_NEAR(Bone(st.GetResultPose(), 0)->Position[0], 4.0f);
    EXPECT_FLOAT_NEAR(Value(*st.GetLightAccumulator(0), 0), 6.0f);
}

TEST(AnimSampleState, EveryKindBlendsByTheMaskWeightOfItsBoneAndBoltsByTheFactorAlone) {
    // Bone 0 fully in the upper layer's mask, bone 1 out of it; every kind
    // has one item on each bone (bolts have none).
    const uint32_t constraintBones[2] = {0, 1};
    const uint32_t lights[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const uint32_t winds[2][3] = {{0, 0, 0}, {1, 0, 0}};
    const uint32_t bones[2] = {0, 1};
    // The same group serves clouds, streaks and lightnings. The lightning therefore has bone
    // indices too, yet the bolts are expected to ignore them and the mask.
    const CAnimSampleGroup groups[1] = {{2, bones}};
    CAnimSamplePlan plan;
    plan.layerCount = 2;
    plan.boneCount = 2;
    plan.boneConstraintCount = 2;
    plan.boneConstraintBones = constraintBones;
    plan.lightCount = 2;
    plan.lights = lights;
    plan.windCount = 2;
    plan.winds = winds;
    plan.cloudCount = 1;
    plan.clouds = groups;
    plan.streakCount = 1;
    plan.streaks = groups;
    plan.lightningCount = 1;
    plan.lightnings = groups;
    State s(plan);
    CAnimSampleStateControl& st = s.state;
    // Each item of one kind: its accumulator in the current buffer.
    const auto items = [&st](uint32_t i) {
        return std::vector<CFloatAccumulator*>{
            st.GetBoneConstraintAccumulator(i), st.GetLightAccumulator(i),         st.GetWindAccumulator(i),
            st.GetCloudEmitterAccumulator(0, i), st.GetStreakAnchorAccumulator(0, i),
            st.GetLightningBoltAccumulator(0, i)};
    };
    // Property 1 exists in every kind, since the smallest, wind, has three.
    const auto fill = [&](float value) {
        for (uint32_t i = 0; i < 2; ++i)
            for (CFloatAccumulator* acc : items(i))
                acc->Add(1, value, 1.0f);
    };
    const float below[4] = {1, 0, 0, 1}, above[4] = {0, 0, 1, 1};
    fill(4.0f);
    st.GetMatConstNode(21)->Add(below, 0.5f);
    st.GetMatConstNode(22)->Add(below, 2.0f);
    // Weight 0 makes a node that exists below but holds no value, which is a different case from a
    // key missing below.
    st.GetMatConstNode(23)->Add(below, 0.0f);
    st.GetUvTransformNode(31)->accumulator.Add(0, 4.0f, 2.0f);
    st.Flatten(1.0f, nullptr, false);
    st.AdvanceLayer();
    fill(8.0f);
    st.GetMatConstNode(21)->Add(above, 3.0f);
    st.GetMatConstNode(23)->Add(above, 3.0f);
    st.GetUvTransformNode(31)->accumulator.Add(0, 8.0f, 1.0f);
    float weights[2] = {1.0f, 0.0f};
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    st.Flatten(0.5f, &mask, false);

    const char* names[6] = {"constraint", "light", "wind", "emitter", "anchor", "bolt"};
    for (uint32_t i = 0; i < 2; ++i) {
        const std::vector<CFloatAccumulator*> got = items(i);
        for (uint32_t k = 0; k < got.size(); ++k) {
            // Index 5 is the bolt, which takes the factor alone and reaches 4 + 0.5 * (8 - 4) = 6
            // for both items. The other kinds keep the lower value 4 on bone 1, where the mask
            // weight is 0.
            const bool masked = i == 1 && k != 5;
            EXPECT_FLOAT_NEAR(Value(*got[k], 1), masked ? 4.0f : 6.0f) << names[k] << " on bone " << i;
            EXPECT_FLOAT_NEAR(got[k]->GetWeightSum(1), 1.0f) << names[k] << " on bone " << i;
        }
    }
    // Constants in both layers move from the lower average toward the upper
    // one; one only below moves up as it was; one without a value below
    // keeps its own sums.
    ASSERT_EQ(st.GetMatConstNodes().size(), 3u);
    for (const CAnimMatConstNode* node : st.GetMatConstNodes()) {
        float value[4];
        ASSERT_TRUE(node->Get(value));
        // Rows are chosen by key minus 21, so the check does not depend on node order. Key 21 lies
        // halfway between (1, 0, 0, 1) and (0, 0, 1, 1), key 22 comes from below unchanged, and
        // key 23 is the upper value alone.
        const float expected[3][4] = {{0.5f, 0, 0.5f, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}};
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_NEAR(value[c], expected[node->key - 21][c]) << node->key << " " << c;
        // Only key 21 was really blended and so has weight 1; the other two keep the weights they
        // were added with.
        const float weight[3] = {1.0f, 2.0f, 3.0f};
        EXPECT_FLOAT_NEAR(node->weight, weight[node->key - 21]) << node->key;
    }
    ASSERT_EQ(st.GetUvTransformNodes().size(), 1u);
    EXPECT_FLOAT_NEAR(Value(st.GetUvTransformNodes()[0]->accumulator, 0), 6.0f);
}

TEST(AnimSampleState, AdditivePoseComposesOnTheRightOnlyWhereSet) {
    CAnimSamplePlan plan;
    plan.layerCount = 1;
    plan.boneCount = 2;
    State s(plan);
    CAnimSampleStateControl& st = s.state;
    // Base bone 0 turned a quarter about z; the additive moves 1 along x in
    // the bone's own frame, so the result moves along y.
    const float half = 0.70710678f;
    // Orientation is a quaternion with its scalar part last, so equal z and w of about 0.7071 make
    // a 90 degree turn about z.
    Kit::KitTransform* base = Bone(st.GetResultPose(), 0);
    base->Orientation[2] = half;
    base->Orientation[3] = half;
    base->Position[0] = 3.0f;
    base->Flags = Kit::KIT_TRANSFORM_HAS_POSITION | Kit::KIT_TRANSFORM_HAS_ORIENTATION;
    Kit::KitTransform* additive = Bone(st.GetAdditivePose(), 0);
    additive->Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
    additive->Position[0] = 1.0f;
    Bone(st.GetAdditivePose(), 1)->Position[0] = 5.0f;  // flags 0: ignored
    // A single layer with nothing below it still gets its additive pose. The x offset of 1 is
    // turned into y, giving (3, 1); composing on the left would give (4, 0).
    st.Flatten(1.0f, nullptr, true);
    EXPECT_NEAR(Bone(st.GetResultPose(), 0)->Position[0], 3.0f, 1e-5);
    EXPECT_NEAR(Bone(st.GetResultPose(), 0)->Position[1], 1.0f, 1e-5);
    EXPECT_FLOAT_NEAR(Bone(st.GetResultPose(), 1)->Position[0], 0.0f);
}

TEST(AnimSampleState, AnUpperLayersAdditivePoseComposesAfterTheBlend) {
    for (const bool additive : {false, true}) {
        CAnimSamplePlan plan;
        plan.layerCount = 2;
        plan.boneCount = 1;
        State s(plan);
        CAnimSampleStateControl& st = s.state;
        st.Flatten(1.0f, nullptr, false);
        st.AdvanceLayer();
        // Both poses are set after AdvanceLayer by naming the buffers: 0 is now the layer below
        // and 1 the current one.
        Kit::KitTransform* base = Bone(st.GetResultPose(0), 0);
        Kit::KitTransform* upper = Bone(st.GetResultPose(1), 0);
        base->Flags = upper->Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
        base->Position[0] = 0.0f;
        upper->Position[0] = 2.0f;
        Kit::KitTransform* add = Bone(st.GetAdditivePose(), 0);
        add->Flags = Kit::KIT_TRANSFORM_HAS_POSITION;
        add->Position[0] = 1.0f;
        // Halfway to the upper pose, then moved by the additive transform.
        st.Flatten(0.5f, nullptr, additive);
        EXPECT_NEAR(Bone(st.GetResultPose(), 0)->Position[0], additive ? 2.0f : 1.0f, 1e-5) << additive;
    }
}

// Earlier pointers are only compared, not read, because a later call may replace the block. The
// write over all 3 MiB checks that the grown block really has that size, and the last call shows
// that a small request does not shrink it.
TEST(AnimSampleState, ScratchBlockIsReusedPerThread) {
    void* first = ModelAnimScratchAcquire(1000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(ModelAnimScratchAcquire(2000), first) << "small growth fits the first block";
    void* big = ModelAnimScratchAcquire(3u << 20);
    memset(big, 0, 3u << 20);
    EXPECT_EQ(ModelAnimScratchAcquire(1000), big);
}

namespace {

// A model whose bones form one chain, each the child of the bone before it, with -1 as the root's
// parent. The model points to the skeleton and the skeleton to the bone array inside this object,
// so it must not be copied or moved while in use. A null name makes a nameless bone.
struct Skeleton {
    explicit Skeleton(std::vector<const char*> names) : bones(names.size()) {
        for (size_t i = 0; i < names.size(); ++i) {
            bones[i] = {};
            bones[i].Name = names[i];
            bones[i].ParentIndex = static_cast<int32_t>(i) - 1;
        }
        skeleton = {"s", static_cast<uint32_t>(bones.size()), bones.data(), 0, {}};
        model = {"m", &skeleton, {}, 0, nullptr, {}};
    }
    std::vector<Kit::KitBone> bones;
    Kit::KitSkeleton skeleton;
    Kit::KitModel model;
};

}  // namespace

TEST(ModelRetargeter, MapsTargetBonesByNameAndIsSharedPerOrderedPair) {
    Skeleton source({"root", "spine", "head"});
    Skeleton target({"root", "tail", "head", "spine"});
    // Retargeters are kept in a registry shared by the whole process, so the counts are compared
    // with the value at the start instead of 0.
    const uint32_t before = RetargeterCount();
    CModelRetargeter* a = RetargeterGet(&source.model, &target.model);
    CModelRetargeter* b = RetargeterGet(&source.model, &target.model);
    CModelRetargeter* reverse = RetargeterGet(&target.model, &source.model);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, reverse);
    EXPECT_EQ(a->GetReferenceCount(), 2u);
    // Indexed by target bone, with source bones as values: the target's "spine" is bone 3 and maps
    // to source bone 1, and "tail" has no partner. The reverse retargeter maps "spine" from 1 to
    // 3.
    const int32_t expected[4] = {0, -1, 2, 1};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(a->Map(i), expected[i]) << i;
    EXPECT_EQ(reverse->Map(1), 3);
    EXPECT_DEATH(a->Map(4), "dest>= 0");
    RetargeterRelease(a);
    // One of the two references to the first pair is still held, so both retargeters remain. A
    // retargeter leaves the registry when its last reference is released.
    EXPECT_EQ(RetargeterCount(), before + 2);
    RetargeterRelease(b);
    RetargeterRelease(reverse);
    EXPECT_EQ(RetargeterCount(), before);
}

// A source with no skeleton or no names in common maps every target bone
// to -1, and a bone without a name matches none.
TEST(ModelRetargeter, TargetBonesTheSourceLacksMapToMinusOne) {
    Skeleton target({"root", nullptr, "head"});
    Skeleton other({"tail", "wing"});
    Skeleton unnamed({nullptr, "head"});
    Kit::KitModel bare = {"bare", nullptr, {}, 0, nullptr, {}};
    const struct {
        const Kit::KitModel* source;
        int32_t expected[3];
    } cases[] = {
        {&bare, {-1, -1, -1}},
        {&other.model, {-1, -1, -1}},
        {&unnamed.model, {-1, -1, 1}},
    };
    for (const auto& c : cases) {
        CModelRetargeter* r = RetargeterGet(c.source, &target.model);
        ASSERT_EQ(r->GetTargetBoneCount(), 3u);
        // Each case uses a different source and releases its retargeter before the next, so the
        // count starts at 1 every time.
        EXPECT_EQ(r->GetReferenceCount(), 1u);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(r->Map(i), c.expected[i]) << c.source->Name << " " << i;
        EXPECT_DEATH(r->Map(-1), "dest>= 0");
        RetargeterRelease(r);
    }
    // A target without a skeleton has no bones to map.
    CModelRetargeter* none = RetargeterGet(&other.model, &bare);
    EXPECT_EQ(none->GetTargetBoneCount(), 0u);
    RetargeterRelease(none);
}
