/*
 * Checks how an animation record's property lists are resolved and sampled, using a two-second kit
 * animation built by hand in memory. A typical test fills lists of the zeroed record, has Build
 * resolve them against a small model, plans a sample state in a block of memory, and has Sample
 * add the values at a chosen clock into the state's accumulators, which are then read back. Order
 * matters: the record and the model's components are filled before Build, and the state is planned
 * and built before Sample. The kit control and the plan belong to the fixture and keep their
 * settings between calls within a test. One test goes through a playing model instead, and the
 * model's own lookups of bones, effect items and texture inputs are checked directly.
 */
#include "Engine/Model/ModelAnimSubControl.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Plays two parts: as a group and track index it marks a record without a track, which makes a
// constant, and as a lookup's result it means nothing was found.
constexpr uint32_t NONE = 0xFFFFFFFFu;

// Makes one property record. With NONE for group and track the property is the constant `initial`;
// otherwise the indices pick a vector track of the hand-built animation.
ModelTrackTypeData TrackData(uint8_t type, uint32_t group, uint32_t track, float initial = 0.0f) {
    ModelTrackTypeData data;
    data.type = type;
    data.trackGroupIndex = group;
    data.vectorTrackIndex = track;
    // The four components get the same number, because constant slots are shared by comparing all
    // four: two records of 7 meet in one slot.
    const float values[4] = {initial, initial, initial, initial};
    memcpy(reinterpret_cast<uint8_t*>(&data) + offsetof(ModelTrackTypeData, initialValue), values, sizeof(values));
    return data;
}

// Two vector tracks over two seconds: "glow" 0.2 -> 1.0 and "turn" 0 -> 180
// (degrees), and a constant-free second group of one morph track.
struct Tracks {
    // The three value curves share these key times and run straight between them. At clock 1.0
    // glow is 0.2 + 0.8 * 0.5 = 0.6 and turn is 90; at 1.5 glow is 0.8, turn 135 and smile 0.375.
    // The expected numbers in the tests come from here.
    float times[2] = {0.0f, 2.0f};
    float glow[2] = {0.2f, 1.0f};
    float turn[2] = {0.0f, 180.0f};
    float smile[2] = {0.0f, 0.5f};
    // The tracks point at the arrays of this same object, so those must be declared first, and a
    // copied Tracks would still refer to the original's keys.
    Kit::KitVectorTrack vectors[2] = {{"glow", 1, 2, times, 2, glow}, {"turn", 1, 2, times, 2, turn}};
    Kit::KitVectorTrack morph[1] = {{"smile", 1, 2, times, 2, smile}};
};

// Holds a chain of pointers between its members: the record's data leads to the kit animation,
// that to the two groups, and those to the tracks. The members therefore have to stay in place
// while a test runs.
class ModelAnimSubControlTest : public testing::Test {
protected:
    void SetUp() override {
        // The file must be in the memory assets under this name before ModelCreate asks for it.
        m_assets.Put(u"sub.mdl", HandHoldFile({{"still", 0.0f}}));
        m_model = ModelCreate(u"sub.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        ASSERT_TRUE(m_model->IsReady());
        // Records address tracks by these positions: group 0 has glow at 0 and turn at 1, and
        // group 1 has no vector tracks, just the morph track smile.
        m_groups[0] = {"g", 0, nullptr, 2, m_tracks.vectors};
        m_groups[1] = {"m", 0, nullptr, 1, m_tracks.morph};
        m_kit = {"a", 2.0f, 1.0f / 30, 2, m_groups};
        // Leaves all of the record's lists empty, so that a test sets just the ones it is about.
        // It has to come before the data block is filled in, or it would wipe that too.
        memset(&m_part, 0, sizeof(m_part));
        // The block is the live kit animation itself, not a serialized copy. Build follows this
        // pointer to turn group and track indices into tracks.
        m_part.data = {sizeof(m_kit), reinterpret_cast<uint8_t*>(&m_kit)};
    }
    // Frees the control, if a test asked for one, ahead of the model, then restarts the model
    // system so that the next test finds it initialised.
    void TearDown() override {
        if (m_control)
            Kit::KitFreeControl(m_control);
        m_model->Release();
        ModelShutdown();
        ModelInit();
    }
    // A kit control of the part at local clock t.
    Kit::KitControl* ControlAt(float t) {
        // Created on first use and then handed out again, so a weight set on it stays in force for
        // later calls in the same test. A test that changes the weight must set it back before it
        // counts on full weight.
        if (!m_control)
            m_control = ModelGrannyCreateControl(nullptr, &m_kit, nullptr, nullptr, nullptr, 0, 0.0f, 0.0f, false, 1.0f,
                                                 -1.0f, 0.0f, -1.0f, 0.0f);
        Kit::KitSetControlClock(m_control, t);
        return m_control;
    }
    // A state with a light, a wind and a bone constraint on the hand (bone 1).
    void BuildState(CAnimSampleStateControl& state, std::vector<uint64_t>& block) {
        // Writes just the bone items' fields of the shared plan. Cloud, lightning and streak
        // groups that a test has put into m_plan beforehand stay and are planned along with them.
        m_plan.layerCount = 1;
        // Bone 0 is the root and bone 1 the hand.
        m_plan.boneCount = 2;
        m_plan.lightCount = 1;
        m_plan.lights = m_bones;
        m_plan.windCount = 1;
        m_plan.winds = m_bones;
        m_plan.boneConstraintCount = 1;
        m_plan.boneConstraintBones = &m_bones[0][0];
        // Plan reports how much memory the state needs, and Build then lays the state out in
        // memory owned by the caller. The block must not be resized or freed until the state's
        // Destroy.
        const uint32_t bytes = state.Plan(m_plan);
        // Words of eight bytes give the state aligned storage, and the extra one covers a
        // remainder: 20 bytes take 20 / 8 + 1 = 3 words, or 24 bytes.
        block.resize(bytes / 8 + 1);
        state.Build(bytes, block.data());
    }
    void BuildState() { BuildState(m_state, m_block); }
    // Reads a channel that must have received a value; one that nothing was added to fails the
    // test here. Where an empty channel is expected, the tests call Get themselves.
    float Channel(CFloatAccumulator* acc, uint32_t index) {
        float v = -1.0f;
        EXPECT_TRUE(acc->Get(index, &v)) << "channel " << index;
        return v;
    }

    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    CModel* m_model = nullptr;
    Tracks m_tracks;
    Kit::KitTrackGroup m_groups[2];
    Kit::KitAnimation m_kit;
    ModelAnimationData m_part;
    Kit::KitControl* m_control = nullptr;
    // One row serves as the bone list of the lights and the winds, and its first element also as
    // the list of constrained bones, so all three kinds sit on bone 1.
    const uint32_t m_bones[1][3] = {{1, 0, 0}};
    CAnimSamplePlan m_plan;
    CAnimSampleStateControl m_state;
    // Memory under m_state. It is declared later and so destroyed earlier, which is why tests that
    // build m_state call its Destroy before they end.
    std::vector<uint64_t> m_block;
    const uint64_t m_hand = TokenFromStringA("hand");
};

}  // namespace

TEST_F(ModelAnimSubControlTest, BoneItemsTakeTheirTracksAndConstantsWeightedByTheMask) {
    // Channels 0 and 1 both read glow and must share a slot, while channel 4 has no track and
    // takes the constant 7.
    ModelTrackTypeData lightData[3] = {TrackData(0, 0, 0), TrackData(4, NONE, NONE, 7.0f), TrackData(1, 0, 0)};
    ModelLightAnimation light = {m_hand, {3, lightData}};
    // Both properties read turn, yet 5 is an angle and 6 is not: at clock 1.0 the first arrives as
    // 90 * pi / 180 = 1.5707963 and the second as plain 90.
    ModelTrackTypeData bcData[2] = {TrackData(5, 0, 1), TrackData(6, 0, 1)};
    ModelBoneConstraintAnim bc = {m_hand, {2, bcData}};
    ModelTrackTypeData windData[1] = {TrackData(2, NONE, NONE, 7.0f)};
    // The model has no bone called tail, so the second wind is skipped.
    ModelWindAnimation winds[2] = {{m_hand, {1, windData}}, {TokenFromStringA("tail"), {1, windData}}};
    m_part.lightAnimData = {1, &light};
    m_part.bcAnim = {1, &bc};
    m_part.windAnimData = {2, winds};
    CAnimSubControlData sub;
    sub.Build(m_model, &m_part, 0.0f, 2.0f);
    // glow, turn and one constant 7 shared by the light and the wind.
    EXPECT_EQ(sub.GetSlots().size(), 3u);
    ASSERT_EQ(sub.GetLightSets().size(), 1u);
    // Build has replaced the record's token with the bone's index, 1 for the hand, and
    // accumulators are found by that index.
    EXPECT_EQ(sub.GetLightSets()[0].key, 1u);

    BuildState();
    sub.Sample(ControlAt(1.0f), nullptr, &m_state);
    CFloatAccumulator* lights = m_state.FindLightAccumulator(1);
    EXPECT_NEAR(Channel(lights, 0), 0.6f, 1e-6);
    EXPECT_NEAR(Channel(lights, 1), 0.6f, 1e-6) << "two properties of one track";
    EXPECT_FLOAT_NEAR(Channel(lights, 4), 7.0f);
    CFloatAccumulator* bcs = m_state.FindBoneConstraintAccumulator(1);
    EXPECT_NEAR(Channel(bcs, 5), 1.5707963f, 1e-5) << "90 degrees as radians";
    EXPECT_NEAR(Channel(bcs, 6), 90.0f, 1e-4) << "not an angle";
    EXPECT_FLOAT_NEAR(Channel(m_state.FindWindAccumulator(1), 2), 7.0f);

    // The state must let go of m_block before the fixture takes the block down.
    m_state.Destroy();

    // A negative weight adds nothing; a state without the items is left alone.
    for (const bool items : {true, false}) {
        CAnimSampleStateControl state;
        std::vector<uint64_t> block;
        if (items) {
            BuildState(state, block);
        } else {
            // Plans bones but no lights, winds or constraints, so looking up their accumulators
            // yields null and Sample has to pass over the sets it resolved.
            CAnimSamplePlan plan;
            plan.layerCount = 1;
            plan.boneCount = 2;
            const uint32_t bytes = state.Plan(plan);
            block.resize(bytes / 8 + 1);
            state.Build(bytes, block.data());
        }
        Kit::KitControl* kit = ControlAt(1.0f);
        // The pass without items runs at full weight, so that it is the missing accumulators, not
        // the weight, that are put to the test.
        Kit::KitSetControlWeight(kit, items ? -0.5f : 1.0f);
        sub.Sample(kit, nullptr, &state);
        if (items) {
            float v;
            EXPECT_FALSE(state.FindLightAccumulator(1)->Get(0, &v));
            EXPECT_FALSE(state.FindBoneConstraintAccumulator(1)->Get(5, &v));
            EXPECT_FALSE(state.FindWindAccumulator(1)->Get(2, &v));
        } else {
            EXPECT_EQ(state.FindLightAccumulator(1), nullptr);
        }
        // The same control serves the next pass and the mask check below, which both need full
        // weight.
        Kit::KitSetControlWeight(kit, 1.0f);
        state.Destroy();
    }

    // A mask that leaves the bone out adds nothing.
    CAnimSampleStateControl masked;
    std::vector<uint64_t> block;
    BuildState(masked, block);
    // One weight per bone: the root counts fully, the hand not at all. The light's weight becomes
    // 1 * 0 = 0, and its channel stays empty instead of holding a 0.
    float weights[2] = {1.0f, 0.0f};
    const Kit::KitTrackMask mask = {1.0f, 2, weights};
    sub.Sample(ControlAt(1.0f), &mask, &masked);
    float v;
    EXPECT_FALSE(masked.FindLightAccumulator(1)->Get(0, &v));
    masked.Destroy();
}

TEST_F(ModelAnimSubControlTest, KeyedTargetsGatherTextureTransformsConstantsAndMorphs) {
    // An input is given as submodel, texture animation id and input index. Two of the three carry
    // id 3, the one the record animates, so two transform nodes are expected from a single set.
    m_model->m_submodelTextureInputs.Add({2, 3, 1});
    m_model->m_submodelTextureInputs.Add({4, 3, 0});
    m_model->m_submodelTextureInputs.Add({5, 9, 0});
    ModelTrackTypeData uvData[1] = {TrackData(3, 0, 0)};
    ModelUVAnimation uv = {3, {1, uvData}};
    ModelMatConstAnim constant;
    memset(&constant, 0, sizeof(constant));
    constant.materialId = 6;
    constant.constToken = 0xC0;
    constant.trackGroupIndex = 0;
    // Track 1 of group 0 is turn. A material constant takes the value as it is, with no change to
    // radians.
    constant.vectorTrackIndex = 1;
    // Morphs are named by whole track groups. The weight node is then found by the token of the
    // track's own name, smile.
    uint16_t morphGroups[1] = {1};
    m_part.uvAnimData = {1, &uv};
    m_part.matConstAnim = {1, &constant};
    m_part.morphTrackGroups = {1, morphGroups};
    CAnimSubControlData sub;
    sub.Build(m_model, &m_part, 0.0f, 2.0f);
    ASSERT_EQ(sub.GetUvSets().size(), 1u);

    BuildState();
    Kit::KitControl* kit = ControlAt(1.5f);
    // Half weight shows that reading back gives a weighted mean and not a sum: glow is 0.8 at
    // clock 1.5 and is read as (0.8 * 0.5) / 0.5 = 0.8, not 0.4.
    Kit::KitSetControlWeight(kit, 0.5f);
    sub.Sample(kit, nullptr, &m_state);
    ASSERT_EQ(m_state.GetUvTransformNodes().size(), 2u);
    // The node's key has the submodel in its low half and the input index in its high half, here
    // submodel 2 and input 1.
    EXPECT_EQ(m_state.GetUvTransformNodes()[0]->key, 2u | (1ull << 32));
    EXPECT_FLOAT_NEAR(Channel(&m_state.GetUvTransformNodes()[0]->accumulator, 3), 0.8f);
    ASSERT_EQ(m_state.GetMatConstNodes().size(), 1u);
    EXPECT_EQ(m_state.GetMatConstNodes()[0]->key, 0xC0u | (6ull << 32));
    float value[4];
    ASSERT_TRUE(m_state.GetMatConstNodes()[0]->Get(value));
    EXPECT_FLOAT_NEAR(value[0], 135.0f) << "all four values of the track";
    // The track has a single component, so the other values of the slot are 0.
    EXPECT_FLOAT_NEAR(value[1], 0.0f);
    CAnimMorphWeightNode* smile = m_state.FindMorphWeightNode(TokenFromStringA("smile"));
    ASSERT_TRUE(smile);
    float weight;
    ASSERT_TRUE(smile->Get(&weight));
    EXPECT_FLOAT_NEAR(weight, 0.375f);
    m_state.Destroy();

    // Submodels rebuilt without the inputs: nothing to drive.
    m_model->m_submodelTextureInputs.SetCount(0);
    CAnimSampleStateControl rebuilt;
    std::vector<uint64_t> block;
    BuildState(rebuilt, block);
    // The sub control is not built again. It still has its set for id 3, but the search for
    // inputs, made anew in this call, finds none.
    sub.Sample(kit, nullptr, &rebuilt);
    EXPECT_TRUE(rebuilt.GetUvTransformNodes().empty());
    rebuilt.Destroy();
}

TEST_F(ModelAnimSubControlTest, EntriesTheFileGetsWrongAreLoggedAndSkipped) {
    // The four bad entries each trip a different check: type 6 is past the light properties, track
    // 5 past the group's two tracks, group 4 past the animation's two groups, and the fourth entry
    // has an empty list. The good one comes last, to show that the walk goes on after an error.
    ModelTrackTypeData badType[1] = {TrackData(6, NONE, NONE, 1.0f)};
    ModelTrackTypeData badTrack[1] = {TrackData(0, 0, 5)};
    ModelTrackTypeData badGroup[1] = {TrackData(0, 4, 0)};
    ModelTrackTypeData good[1] = {TrackData(0, 0, 0)};
    ModelLightAnimation lights[5] = {{m_hand, {1, badType}},
                                     {m_hand, {1, badTrack}},
                                     {m_hand, {1, badGroup}},
                                     {m_hand, {0, nullptr}},
                                     {m_hand, {1, good}}};
    m_part.lightAnimData = {5, lights};
    CAnimSubControlData sub;
    sub.Build(m_model, &m_part, 0.0f, 2.0f);
    EXPECT_EQ(sub.GetLightSets().size(), 1u);
    EXPECT_TRUE(m_log.Has("type < MODEL_ANIM_LIGHT_PROPERTY_TYPES"));
    EXPECT_TRUE(m_log.Has("trackIndex < group->VectorTrackCount"));
    EXPECT_TRUE(m_log.Has("groupIndex < data.animation->TrackGroupCount"));
    EXPECT_TRUE(m_log.Has("lightAnim.lightTrackDataCount"));
    // The one slot is glow. The bad type came with a constant 1, which would show up here as a
    // second slot.
    EXPECT_EQ(sub.GetSlots().size(), 1u) << "a skipped entry leaves no slot";
}

TEST_F(ModelAnimSubControlTest, APlayedAnimationsTracksReachTheLightAndTheBoneConstraint) {
    // The function that patches the record captures nothing, so the light and constraint records
    // it names must be static. The arrays they lead to are static as well and stay valid for as
    // long as the file's record points at them.
    static float times[2] = {0.0f, 2.0f};
    static float red[2] = {0.2f, 1.0f};
    static Kit::KitVectorTrack vectors[1] = {{"red", 1, 2, times, 2, red}};
    static ModelTrackTypeData lightData[1] = {TrackData(0, 0, 0)};
    static ModelLightAnimation light = {TokenFromStringA("hand"), {1, lightData}};
    // The light's channel 0 and the constraint's gravity read the same track, so one value has to
    // arrive in two different kinds of target.
    static ModelTrackTypeData bcData[1] = {TrackData(BCP_GRAVITY, 0, 0)};
    static ModelBoneConstraintAnim bc = {TokenFromStringA("hand"), {1, bcData}};
    HandHold hold{"glow", 1.0f, 2.0f};
    hold.vectorCount = 1;
    hold.vectors = vectors;
    m_assets.Put(u"glow.mdl", HandHoldFile({hold}, {}, [](size_t, ModelAnimationData& record) {
        record.lightAnimData = {1, &light};
        record.bcAnim = {1, &bc};
    }));
    CModel* model = ModelCreate(u"glow.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY,
                                2);
    const ModelEffectLight effect = {TokenFromStringA("hand"), {0, 0, 0}, 300, 2, 10};
    // The light and the constraint exist before the animation starts, because a part's lists are
    // resolved once and entries without a target would be dropped.
    model->BuildLights(1, &effect);
    ModelBoneConstraintDesc constraint = {};
    constraint.token = TokenFromStringA("hand");
    ASSERT_TRUE(model->AddBoneConstraint(constraint));
    CModelAnimRequest request;
    const uint64_t glow = TokenFromStringA("glow");
    // The request takes the animation's token as two 32-bit halves, the low one first.
    request.Set(static_cast<uint32_t>(glow), static_cast<uint32_t>(glow >> 32));
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(1.0f);
    model->AnimateNow();
    ASSERT_TRUE(model->m_lightEntries[0].data);
    // At one second the track gives 0.2 + 0.8 * 0.5 = 0.6, and the colour is stored as a byte: 0.6
    // * 255 = 153. The light was built black, so the red can only come from the animation.
    EXPECT_EQ(model->m_lightEntries[0].data->color[0], 153) << "0.6 of full red";
    EXPECT_NEAR(model->m_ikc->constraints[0]->current[BCP_GRAVITY], 0.6f, 1e-6) << "and the constraint's gravity";
    model->Release();
}

TEST_F(ModelAnimSubControlTest, VisibilityBonesAreResolvedOncePerAnimationAndHideBetweenKeyPairs) {
    EXPECT_EQ(m_model->GetVisTrackBones(&m_part), nullptr) << "no visibility tracks";
    EXPECT_EQ(m_model->GetVisTrackBones(nullptr), nullptr);
    float keys[2] = {1.0f, 2.0f};
    ModelVisTrackData tracks[2] = {{m_hand, {2, keys}}, {TokenFromStringA("tail"), {2, keys}}};
    // The resolved bones are kept under this token, so it has to be set before the first lookup
    // that has tracks.
    m_part.token = TokenFromStringA("blink");
    m_part.visTrackData = {2, tracks};
    const CModelVisTrackBones* bones = m_model->GetVisTrackBones(&m_part);
    ASSERT_TRUE(bones);
    // A track whose bone is missing keeps its place as -1, so that the list stays parallel to the
    // track records.
    EXPECT_EQ(bones->bones, (std::vector<int32_t>{1, -1}));
    // The same token and count again: the bones are not looked up again,
    // though these records name other ones.
    ModelVisTrackData again[2] = {tracks[1], tracks[0]};
    m_part.visTrackData = {2, again};
    EXPECT_EQ(m_model->GetVisTrackBones(&m_part), bones) << "kept for the token";
    // Resolved afresh, the swapped records would give -1, 1. The unchanged 1, -1 shows that the
    // kept list was used.
    EXPECT_EQ(bones->bones, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(bones->tracks, again) << "the second call's tracks replace the first's";
    m_part.visTrackData = {1, tracks + 1};
    EXPECT_EQ(m_model->GetVisTrackBones(&m_part)->bones, (std::vector<int32_t>{-1})) << "a new count resolves again";
    // The root hides from 0.25 to 0.5, from 0.75 to 1.25 and from 1.5 on.
    float rootKeys[6] = {0.25f, 0.5f, 0.75f, 1.25f, 1.5f, 5.0f};
    // The count goes from one to three, which makes the lookup resolve the bones again and so
    // takes in the root.
    ModelVisTrackData three[3] = {tracks[0], tracks[1], {TokenFromStringA("root"), {6, rootKeys}}};
    m_part.visTrackData = {3, three};

    CAnimSubControlData sub;
    sub.Build(m_model, &m_part, 0.0f, 2.0f);
    // The clocks sit on the edges of the intervals. A hiding key counts and a showing key does
    // not: at 0.5 the root is visible again, at 1.0 the hand is already hidden, at 1.5 the root's
    // third interval begins, and at 1.99 the hand is still just short of its key at 2.0.
    struct Case {
        float clock;
        float handHide, rootHide;
    } const cases[] = {{0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.5f, 1.0f, 1.0f}, {1.99f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        // A fresh state for each clock, since values added to one state would be averaged over the
        // cases.
        CAnimSampleStateControl state;
        std::vector<uint64_t> block;
        BuildState(state, block);
        sub.Sample(ControlAt(c.clock), nullptr, &state);
        EXPECT_FLOAT_NEAR(Channel(state.GetVisibilityAccumulator(), 1), c.handHide) << c.clock;
        EXPECT_FLOAT_NEAR(Channel(state.GetVisibilityAccumulator(), 0), c.rootHide) << c.clock;
        state.Destroy();
    }
}

// Clouds, lightning bolts and streak anchors: an entry finds its items by its
// bone's token (the first match of a cloud or lightning, every anchor of a
// streak; a bone without an item, or no bone, is skipped), each item gets
// the entry's pairs, and the mask weighs each item by its own bone.
TEST_F(ModelAnimSubControlTest, EffectItemsFindTheirItemsByTokenAndTakeTheirWeight) {
    // No bone and no effect item carries tail, so its records must be left out.
    const uint64_t root = TokenFromStringA("root"), tail = TokenFromStringA("tail");
    ModelCloudComponent clouds;
    clouds.clouds.resize(2);
    clouds.clouds[0].emitters.resize(2);
    clouds.clouds[0].emitters[0].bone = 1;
    clouds.clouds[0].emitters[0].token = m_hand;
    clouds.clouds[0].emitters[1].bone = 1;
    clouds.clouds[0].emitters[1].token = m_hand;
    clouds.clouds[1].emitters.resize(1);
    clouds.clouds[1].emitters[0].bone = 0;
    clouds.clouds[1].emitters[0].token = root;
    // The hand has no bolt.
    ModelLightningComponent lightnings;
    lightnings.systems.resize(2);
    lightnings.systems[0].bolts.resize(2);
    lightnings.systems[0].bolts[0].bone = 0;
    lightnings.systems[0].bolts[0].token = root;
    lightnings.systems[0].bolts[1].bone = 0;
    lightnings.systems[0].bolts[1].token = root;
    lightnings.systems[1].bolts.resize(1);
    // A bolt without a bone has token 0, and no record asks for that token.
    lightnings.systems[1].bolts[0].bone = -1;
    lightnings.systems[1].bolts[0].token = 0;
    // Streaks on the hand, without a bone and on the root.
    ModelStreakComponent streaks;
    streaks.streaks.resize(3);
    streaks.streaks[0].bone = 1;
    streaks.streaks[0].token = m_hand;
    // Bone and token come first in an anchor: anchor 0 is on the root, anchors 1 and 2 are on the
    // hand. The doubled hand shows that anchors, unlike emitters and bolts, are all matched.
    streaks.streaks[0].anchors = {{0, root, 0, 0, 0}, {1, m_hand, 1, 0, 0}, {1, m_hand, 2, 0, 0}};
    // The streak is looked up by its own token before its anchors are, so an anchor on the hand
    // does not make this one reachable.
    streaks.streaks[1].bone = -1;
    streaks.streaks[1].token = 0;
    streaks.streaks[1].anchors = {{1, m_hand, 0, 0, 0}};
    streaks.streaks[2].bone = 0;
    streaks.streaks[2].token = root;
    streaks.streaks[2].anchors = {{1, m_hand, 0, 0, 0}};

    // The cloud's constant 0 is no track's slot.
    ModelTrackTypeData cloudData[2] = {TrackData(0, 0, 0), TrackData(9, NONE, NONE, 0.0f)};
    ModelCloudAnim cloudAnim[3] = {{m_hand, {2, cloudData}}, {root, {2, cloudData}}, {tail, {2, cloudData}}};
    // Bolt property 26 reads turn and keeps its degrees, unlike the angle of a bone constraint.
    ModelTrackTypeData boltData[1] = {TrackData(26, 0, 1)};
    ModelLightningAnim boltAnim[2] = {{root, {1, boltData}}, {m_hand, {1, boltData}}};
    ModelTrackTypeData rootAnchorData[1] = {TrackData(6, 0, 0)};
    ModelTrackTypeData handAnchorData[1] = {TrackData(7, 0, 0)};
    // Property 8 is past the anchor properties. The whole record has to go, leaving neither a set
    // nor a slot for its constant 1.
    ModelTrackTypeData badAnchorData[1] = {TrackData(8, NONE, NONE, 1.0f)};
    ModelAnchorAnim anchors[3] = {
        {root, {1, rootAnchorData}}, {m_hand, {1, handAnchorData}}, {m_hand, {1, badAnchorData}}};
    // The streak for tail is not found, so this constant 3 must never reach the slots. The slot
    // count below would be four if it did.
    ModelTrackTypeData tailData[1] = {TrackData(7, NONE, NONE, 3.0f)};
    ModelAnchorAnim tailAnchors[1] = {{m_hand, {1, tailData}}};
    ModelStreakAnim streakAnim[3] = {{m_hand, {3, anchors}}, {tail, {1, tailAnchors}}, {root, {1, anchors + 1}}};
    m_part.cloudAnim = {3, cloudAnim};
    m_part.lightningAnim = {2, boltAnim};
    m_part.streakAnim = {3, streakAnim};

    CAnimSubControlData bare;
    bare.Build(m_model, &m_part, 0.0f, 2.0f);
    EXPECT_TRUE(bare.GetCloudSets().empty() && bare.GetLightningSets().empty() && bare.GetStreakSets().empty())
        << "a model without effects";
    // Only the hand has an emitter: the root's search runs to the end.
    ModelCloudComponent handOnly;
    handOnly.clouds.resize(1);
    handOnly.clouds[0].emitters.resize(1);
    handOnly.clouds[0].emitters[0].bone = 1;
    handOnly.clouds[0].emitters[0].token = m_hand;
    // The model just borrows these components, which live on the test's stack.
    m_model->m_cloudc = &handOnly;
    CAnimSubControlData one;
    one.Build(m_model, &m_part, 0.0f, 2.0f);
    EXPECT_EQ(one.GetCloudSets().size(), 1u);

    m_model->m_cloudc = &clouds;
    m_model->m_lightningc = &lightnings;
    m_model->m_streakc = &streaks;
    CAnimSubControlData sub;
    sub.Build(m_model, &m_part, 0.0f, 2.0f);
    // Taken away again before the locals die and the model is released. The sets hold group, item
    // and bone numbers, so sampling below works without the components.
    m_model->m_cloudc = nullptr;
    m_model->m_lightningc = nullptr;
    m_model->m_streakc = nullptr;

    EXPECT_EQ(sub.GetSlots().size(), 3u) << "glow, turn and the constant 0; nothing of the skipped tail";
    const auto items = [](const std::vector<CAnimEffectSet>& sets) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const CAnimEffectSet& set : sets)
            out.push_back({set.group, set.item});
        return out;
    };
    using Items = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(items(sub.GetCloudSets()), (Items{{0, 0}, {1, 0}}));
    EXPECT_EQ(items(sub.GetLightningSets()), (Items{{0, 0}})) << "the hand has no bolt";
    // Order follows the records: the root record gives anchor 0 of streak 0, the hand record
    // anchors 1 and 2, and the last streak record, which reuses the hand's anchor record, gives
    // anchor 0 of streak 2.
    EXPECT_EQ(items(sub.GetStreakSets()), (Items{{0, 0}, {0, 1}, {0, 2}, {2, 0}})) << "none of a bad record";

    // One array supplies several bone lists: from its start it reads 0, 1, 1 for the first streak,
    // and from its second element 1, 1 for the first cloud's two emitters.
    const uint32_t bones[3] = {0, 1, 1};
    const CAnimSampleGroup cloudGroups[2] = {{2, bones + 1}, {1, bones}};
    // The bolts are planned with counts and no bone lists. The root's mask still decides over the
    // bolt in the cases below, so its weight comes from the bone kept in the resolved set.
    const CAnimSampleGroup boltGroups[2] = {{2, nullptr}, {1, nullptr}};
    const CAnimSampleGroup streakGroups[3] = {{3, bones}, {1, bones + 1}, {1, bones + 1}};
    m_plan.cloudCount = 2;
    m_plan.clouds = cloudGroups;
    m_plan.lightningCount = 2;
    m_plan.lightnings = boltGroups;
    m_plan.streakCount = 3;
    m_plan.streaks = streakGroups;
    struct Case {
        float weight;
        float rootMask;
    } const cases[] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {-0.5f, 1.0f}};
    for (const Case& c : cases) {
        CAnimSampleStateControl state;
        std::vector<uint64_t> block;
        BuildState(state, block);
        float weights[2] = {c.rootMask, 1.0f};
        const Kit::KitTrackMask mask = {1.0f, 2, weights};
        Kit::KitControl* kit = ControlAt(1.0f);
        Kit::KitSetControlWeight(kit, c.weight);
        sub.Sample(kit, &mask, &state);
        const bool hand = c.weight > 0, rootOn = hand && c.rootMask > 0;
        // The value of a channel, or -1 when nothing reached it.
        const auto value = [](CFloatAccumulator* acc, uint32_t type) {
            // Get leaves v alone when nothing was added, so -1 tells an empty channel from a real
            // 0, such as the cloud's constant in channel 9.
            float v = -1.0f;
            acc->Get(type, &v);
            return v;
        };
        SCOPED_TRACE(testing::Message() << "weight " << c.weight << " root mask " << c.rootMask);
        EXPECT_NEAR(value(state.GetCloudEmitterAccumulator(0, 0), 0), hand ? 0.6f : -1.0f, 1e-6);
        EXPECT_NEAR(value(state.GetCloudEmitterAccumulator(0, 0), 9), hand ? 0.0f : -1.0f, 1e-6);
        EXPECT_NEAR(value(state.GetCloudEmitterAccumulator(0, 1), 0), -1.0f, 1e-6) << "the first emitter only";
        EXPECT_NEAR(value(state.GetCloudEmitterAccumulator(1, 0), 0), rootOn ? 0.6f : -1.0f, 1e-6);
        EXPECT_NEAR(value(state.GetLightningBoltAccumulator(0, 0), 26), rootOn ? 90.0f : -1.0f, 1e-4) << "in degrees";
        EXPECT_NEAR(value(state.GetLightningBoltAccumulator(0, 1), 26), -1.0f, 1e-6) << "the first bolt only";
        EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(0, 0), 6), rootOn ? 0.6f : -1.0f, 1e-6);
        EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(0, 0), 7), -1.0f, 1e-6);
        for (uint32_t anchor = 1; anchor < 3; ++anchor) {
            // Property 7 belongs to the hand's record and 6 to the root's, so anchors 1 and 2 get
            // the former and must not see the latter.
            EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(0, anchor), 7), hand ? 0.6f : -1.0f, 1e-6) << anchor;
            EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(0, anchor), 6), -1.0f, 1e-6) << anchor;
        }
        EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(1, 0), 7), -1.0f, 1e-6) << "a streak without a bone";
        EXPECT_NEAR(value(state.GetStreakAnchorAccumulator(2, 0), 7), hand ? 0.6f : -1.0f, 1e-6);
        state.Destroy();
    }

    // A negative weight after a positive one still adds nothing.
    {
        CAnimSampleStateControl state;
        std::vector<uint64_t> block;
        BuildState(state, block);
        Kit::KitControl* kit = ControlAt(1.0f);
        Kit::KitSetControlWeight(kit, 1.0f);
        sub.Sample(kit, nullptr, &state);
        kit = ControlAt(0.0f);
        // The clock moves to 0 as well, so that a wrongly added pass would show: glow is 0.2
        // there, and the mean would become (0.6 - 0.5 * 0.2) / (1 - 0.5) = 1.0 instead of 0.6.
        Kit::KitSetControlWeight(kit, -0.5f);
        sub.Sample(kit, nullptr, &state);
        EXPECT_NEAR(Channel(state.GetCloudEmitterAccumulator(0, 0), 0), 0.6f, 1e-6);
        EXPECT_NEAR(Channel(state.GetLightningBoltAccumulator(0, 0), 26), 90.0f, 1e-4);
        EXPECT_NEAR(Channel(state.GetStreakAnchorAccumulator(0, 1), 7), 0.6f, 1e-6);
        state.Destroy();
    }

    // A state planned with fewer items than the sets name: those are left out.
    const CAnimSampleGroup none[3] = {{0, bones}, {0, bones}, {0, bones}};
    // The group counts of 2, 2 and 3 stay as they were; it is the groups that no longer have
    // items.
    m_plan.clouds = m_plan.lightnings = m_plan.streaks = none;
    CAnimSampleStateControl shrunk;
    std::vector<uint64_t> block;
    BuildState(shrunk, block);
    sub.Sample(ControlAt(1.0f), nullptr, &shrunk);
    EXPECT_EQ(shrunk.GetCloudEmitterCount(0), 0u);
    shrunk.Destroy();
}

TEST_F(ModelAnimSubControlTest, TheDataSourceFindsEffectItemsAndTextureInputsInOrder) {
    const uint64_t root = TokenFromStringA("root"), tail = TokenFromStringA("tail");
    IAnimationDataSource* source = m_model;
    EXPECT_FALSE(source->HasClouds() || source->HasLightning() || source->HasStreaks()) << "no effects";
    ModelCloudComponent emptyClouds;
    m_model->m_cloudc = &emptyClouds;
    EXPECT_FALSE(source->HasClouds()) << "a component without clouds";

    // Two clouds share the root: the first in order answers.
    ModelCloudComponent clouds;
    clouds.clouds.resize(2);
    clouds.clouds[0].emitters.resize(2);
    clouds.clouds[0].emitters[0].token = tail;
    clouds.clouds[0].emitters[1].token = root;
    clouds.clouds[1].emitters.resize(1);
    clouds.clouds[1].emitters[0].token = root;
    ModelLightningComponent lightnings;
    lightnings.systems.resize(2);
    // System 0 has no bolts, so the search has to step over an empty group, and the root's answer
    // is group 1, item 1.
    lightnings.systems[1].bolts.resize(2);
    lightnings.systems[1].bolts[0].token = tail;
    lightnings.systems[1].bolts[1].token = root;
    m_model->m_cloudc = &clouds;
    m_model->m_lightningc = &lightnings;
    struct Case {
        bool cloud;
        uint64_t token;
        uint32_t group, item;
    } cases[] = {{true, root, 0, 1}, {true, tail, 0, 0}, {true, m_hand, NONE, NONE},
                 {false, root, 1, 1}, {false, m_hand, NONE, NONE}};
    for (const Case& c : cases) {
        // Starting from 7 proves that both outputs are written even on a miss, when they become
        // NONE.
        uint32_t group = 7, item = 7;
        if (c.cloud)
            source->GetCloudAndEmitter(c.token, &group, &item);
        else
            source->GetLightningAndBolt(c.token, &group, &item);
        EXPECT_EQ(group, c.group) << c.cloud << " " << c.token;
        EXPECT_EQ(item, c.item) << c.cloud << " " << c.token;
    }

    // Streaks 0 and 2 carry the root; anchors 1 and 2 of streak 2 the hand.
    ModelStreakComponent streaks;
    streaks.streaks.resize(3);
    streaks.streaks[0].token = root;
    streaks.streaks[1].token = tail;
    streaks.streaks[2].token = root;
    streaks.streaks[2].anchors = {{0, root, 0, 0, 0}, {1, m_hand, 1, 0, 0}, {1, m_hand, 2, 0, 0}};
    m_model->m_streakc = &streaks;
    EXPECT_TRUE(source->HasClouds() && source->HasLightning() && source->HasStreaks());
    EXPECT_EQ(source->GetStreak(root), 0u);
    // The search begins after the given index, so the previous result is passed in to walk through
    // the matches: 0, then 2, then NONE.
    EXPECT_EQ(source->GetNextStreak(0, root), 2u);
    EXPECT_EQ(source->GetNextStreak(2, root), NONE) << "after the last";
    EXPECT_EQ(source->GetStreak(m_hand), NONE);
    EXPECT_EQ(source->GetStreakAnchor(2, m_hand), 1u);
    EXPECT_EQ(source->GetNextStreakAnchor(2, 1, m_hand), 2u);
    EXPECT_EQ(source->GetNextStreakAnchor(2, 2, m_hand), NONE);
    EXPECT_EQ(source->GetStreakAnchor(0, m_hand), NONE) << "a streak without anchors";
    // The components are locals and would be gone by the time TearDown releases the model.
    m_model->m_cloudc = nullptr;
    m_model->m_lightningc = nullptr;
    m_model->m_streakc = nullptr;

    // Texture inputs of id 3 at 0 and 2; from the last one nothing is left.
    m_model->m_submodelTextureInputs.Add({2, 3, 1});
    m_model->m_submodelTextureInputs.Add({4, 9, 0});
    m_model->m_submodelTextureInputs.Add({5, 3, 2});
    uint32_t submodel = 7, input = 7;
    // The result is the position in the model's input list, to be handed to the next search, while
    // submodel and input come back through the pointers.
    EXPECT_EQ(source->FindUVAnim(3, &submodel, &input), 0u);
    EXPECT_EQ(submodel, 2u);
    EXPECT_EQ(input, 1u);
    EXPECT_EQ(source->FindNextUVAnim(3, 0, &submodel, &input), 2u);
    EXPECT_EQ(submodel, 5u);
    EXPECT_EQ(input, 2u);
    EXPECT_EQ(source->FindNextUVAnim(3, 2, &submodel, &input), NONE);
    // A search that ends without a match overwrites the outputs, so the earlier 5 and 2 must not
    // be relied on after it.
    EXPECT_EQ(submodel, NONE);
    EXPECT_EQ(input, NONE);
    EXPECT_EQ(source->FindUVAnim(9, &submodel, &input), 1u);
    EXPECT_EQ(source->FindUVAnim(8, &submodel, &input), NONE);
    m_model->m_submodelTextureInputs.SetCount(0);
}
