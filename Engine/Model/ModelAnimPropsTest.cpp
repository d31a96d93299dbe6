/*
 * Drives animation sampling end to end and checks what it leaves on the model. The first fixture
 * loads a small file with two animations and plays it, or fills a CAnimSampleStateControl by hand
 * and passes it to ApplySampledState. The second fixture builds a bare model over a recording
 * graphics double, so that texture transforms and material constants can be read back as they were
 * sent. Hand-made states follow one order: Plan, Build on an aligned block, add samples, apply,
 * Destroy. Where values should return to their defaults, a test sets MODEL_FLAG_PROPERTIES_DIRTY
 * or calls the reset itself.
 */
#include "Engine/Model/ModelAnimProps.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// "blink" (three seconds) hides the hand from 1.0 to 2.0 and holds it at
// x 1; "far" holds it at x 1,500,000.
std::vector<uint8_t> BlinkFile() {
    // Static, because the track refers to the keys and the record refers to the track by pointer,
    // and both must outlive this call.
    static float keys[2] = {1.0f, 2.0f};
    static ModelVisTrackData hide = {TokenFromStringA("hand"), {2, keys}};
    return HandHoldFile({{"blink", 1.0f, 3.0f}, {"far", 1500000.0f}}, {}, [](size_t i, ModelAnimationData& record) {
        if (i == 0)
            record.visTrackData = {1, &hide};
    });
}

// The request takes the 64-bit name token as two halves, the low 32 bits first.
CModelAnimRequest Request(const char* name) {
    const uint64_t token = TokenFromStringA(name);
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
    return request;
}

// Each test must release its models itself, since the teardown expects no model file to be left.
class ModelAnimPropsTest : public testing::Test {
protected:
    // Runs while m_assets and m_log still exist, as fixture members are destroyed only after
    // TearDown. The final ModelInit brings the runtime up again for the test that follows.
    void TearDown() override {
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // Loads at once, so the model can be used without waiting, and without auto play, so that only
    // the animations a test asks for run. The caller owns the returned reference and gives it back
    // with Release.
    CModel* Ready() {
        m_assets.Put(u"blink.mdl", BlinkFile());
        CModel* model = ModelCreate(u"blink.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                    MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        return model;
    }
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
};

}  // namespace

TEST_F(ModelAnimPropsTest, VisibilityTracksHideTheBoneFromTheFirstKeyToTheSecond) {
    CModel* model = Ready();
    CModelAnimRequest blink = Request("blink");
    model->PlayAnimation(0, &blink);
    // Steps of 0.5 add up exactly in binary, so the times 1.0 and 2.0 fall right on the keys. The
    // first key already hides the bone and the second already shows it.
    const float steps[] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const bool shown[] = {true, false, false, true, true};  // at 0.5, 1.0, 1.5, 2.0, 2.5
    for (size_t i = 0; i < 5; ++i) {
        // UpdateAnimation only moves the time here; the visibility is read after AnimateNow has
        // sampled that time.
        model->UpdateAnimation(steps[i]);
        model->AnimateNow();
        EXPECT_EQ(model->IsBoneShown(1), shown[i]) << "at " << 0.5 * (i + 1);
        EXPECT_TRUE(model->IsBoneShown(0)) << "a bone without a track stays shown";
    }
    model->Release();
}

TEST_F(ModelAnimPropsTest, TextureRowsTurnAndScaleAroundTheCentre) {
    // The accumulator works in these two arrays, so they have to stay alive as long as it is used.
    float values[5], weights[5];
    CFloatAccumulator channels;
    channels.Init(5, values, weights);
    channels.Reset();
    float rows[8];
    ModelAnimTextureRows(channels, rows);
    const float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_NEAR(rows[i], identity[i]) << "channels without weight keep their defaults";

    // A quarter turn in radians. Measured from the centre, (1, 0.5) is (0.5, 0), which turns to
    // (0, 0.5) and so lands on (0.5, 1).
    channels.Add(0, 1.5707964f, 1.0f);
    ModelAnimTextureRows(channels, rows);
    // The centre stays where it is; (1, 0.5) turns to (0.5, 1).
    auto apply = [&](float u, float v, float* ou, float* ov) {
        *ou = rows[0] * u + rows[1] * v + rows[3];
        *ov = rows[4] * u + rows[5] * v + rows[7];
    };
    float u, v;
    apply(0.5f, 0.5f, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-6);
    EXPECT_NEAR(v, 0.5f, 1e-6);
    apply(1.0f, 0.5f, &u, &v);
    EXPECT_NEAR(u, 0.5f, 1e-6);
    EXPECT_NEAR(v, 1.0f, 1e-6);

    // The reset takes the angle's weight away, so the turn is gone and scale v counts as 1 again.
    // Doubling u around the centre leaves 0.5 where it is, so only the offsets show: u becomes 0.5
    // + 0.25 = 0.75 and v becomes 0.5 - 0.25 = 0.25.
    channels.Reset();
    channels.Add(1, 2.0f, 1.0f);  // scale u
    channels.Add(3, 0.25f, 1.0f);  // offset u
    channels.Add(4, 0.25f, 1.0f);  // offset v moves down
    ModelAnimTextureRows(channels, rows);
    apply(0.5f, 0.5f, &u, &v);
    EXPECT_NEAR(u, 0.75f, 1e-6);
    EXPECT_NEAR(v, 0.25f, 1e-6);
}

// Follows one light through four states: shown, hidden with its bone, shown again, and asked to
// move beyond the accepted range. The light keeps its last good position in the last state while
// the log names the animations at work.
TEST_F(ModelAnimPropsTest, LightsFollowTheirBoneAndStayWhenItGoesOutOfRange) {
    // The out-of-range message is expected exactly once below, so the reports start afresh here.
    ModelResetAnimateReports();
    CModel* model = Ready();
    const ModelEffectLight light = {TokenFromStringA("hand"), {255, 128, 0}, 300, 2, 10};
    model->BuildLights(1, &light);
    CModelAnimRequest blink = Request("blink");
    model->PlayAnimation(0, &blink);
    model->UpdateAnimation(0.5f);
    model->AnimateNow();
    ModelEffectLightData* held = model->m_lightEntries[0].data;
    ASSERT_TRUE(held);
    EXPECT_FLOAT_NEAR(held->position.x, 1.0f);
    EXPECT_EQ(held->color[1], 128);

    // Hidden with its bone, made again from the record when it shows.
    model->UpdateAnimation(1.0f);  // 1.5: hidden
    model->AnimateNow();
    EXPECT_FALSE(model->m_lightEntries[0].data);
    model->UpdateAnimation(1.0f);  // 2.5: shown
    model->AnimateNow();
    // The entry is read again rather than through held, because its data was null while the bone
    // was hidden and the old pointer may no longer be valid.
    ASSERT_TRUE(model->m_lightEntries[0].data);
    EXPECT_FLOAT_NEAR(model->m_lightEntries[0].data->farDistance, 300.0f);
    EXPECT_FLOAT_NEAR(model->m_lightEntries[0].data->position.x, 1.0f);

    // This animation holds the hand at x 1,500,000. The light must stay at x 1, the position from
    // the last pass that was in range.
    CModelAnimRequest far = Request("far");
    model->PlayAnimation(0, &far);
    model->UpdateAnimation(0.5f);
    model->AnimateNow();
    ASSERT_TRUE(model->m_lightEntries[0].data);
    EXPECT_FLOAT_NEAR(model->m_lightEntries[0].data->position.x, 1.0f) << "out of range: the light stays";
    // The log texts are matched letter for letter, so a change to a message has to be made here
    // too.
    EXPECT_EQ(m_log.Count("Light position out of range, dumping list of active anims", LOG_ERROR), 1u);
    EXPECT_TRUE(m_log.Has("m_transform.posiiton"));
    EXPECT_TRUE(m_log.Has("   Control(Standard): name(far) "));
    // The pose check after sampling names the playing controls.
    EXPECT_TRUE(m_log.Has("Post Animate[blink|w:"));
    // The earlier animation is still listed in front of this one, so both controls are named
    // although the new one has reached weight 1.
    EXPECT_TRUE(m_log.Has("][far|w:1.00|t:3.00|f:r|L:0]: \nbone(1,L:hand), \n"));
    model->Release();
}

// Skips playback and feeds known channel values straight into ApplySampledState, so each parameter
// can be traced to one channel. Wind channels 0, 1 and 2 are far distance, intensity and near
// distance.
TEST_F(ModelAnimPropsTest, SampledLightAndWindChannelsSetTheirParameters) {
    CModel* model = Ready();
    const ModelEffectLight light = {TokenFromStringA("hand"), {0, 0, 0}, 300, 2, 10};
    const ModelEffectWind wind = {0, 500, 3, 50};
    model->BuildLights(1, &light);
    model->BuildWinds(1, &wind);
    // The first number of each row is the bone: the light follows bone 1, the hand, and the wind
    // bone 0. Plan keeps the pointers to these rows, so they must outlive the state.
    const uint32_t lightBones[1][3] = {{1, 0, 0}};
    const uint32_t windBones[1][3] = {{0, 0, 0}};
    CAnimSamplePlan plan;
    plan.layerCount = 1;
    plan.boneCount = 2;
    plan.lightCount = 1;
    plan.lights = lightBones;
    plan.windCount = 1;
    plan.winds = windBones;
    CAnimSampleStateControl state;
    const uint32_t bytes = state.Plan(plan);
    // Words of 64 bits give the 8-byte alignment that Build asserts. The extra word covers the
    // remainder: 20 bytes need 20 / 8 + 1 = 3 words.
    std::vector<uint64_t> block(bytes / 8 + 1);
    state.Build(bytes, block.data());
    CFloatAccumulator* lightChannels = state.GetLightAccumulator(0);
    lightChannels->Add(0, 0.5f, 1.0f);   // red 127.5 rounds to 128
    // The weight of 2 must not change the result: a value of 1 still gives 255.
    lightChannels->Add(2, 1.0f, 2.0f);   // blue
    lightChannels->Add(4, 7.0f, 1.0f);   // intensity
    state.GetWindAccumulator(0)->Add(0, 600.0f, 1.0f);
    state.GetWindAccumulator(0)->Add(1, 4.0f, 1.0f);
    state.GetWindAccumulator(0)->Add(2, 80.0f, 1.0f);
    model->ApplySampledState(state);
    const ModelEffectLightData* held = model->m_lightEntries[0].data;
    ASSERT_TRUE(held);
    EXPECT_EQ(held->color[0], 128);
    EXPECT_EQ(held->color[1], 0) << "a channel without weight leaves its value";
    EXPECT_EQ(held->color[2], 255);
    EXPECT_FLOAT_NEAR(held->intensity, 7.0f);
    EXPECT_FLOAT_NEAR(held->farDistance, 300.0f);
    ASSERT_TRUE(model->m_windEntries[0].data);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->farDistance, 600.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->intensity, 4.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->nearDistance, 80.0f);

    // A new play: the wind takes its file values again, the light keeps its own.
    model->m_flags |= MODEL_FLAG_PROPERTIES_DIRTY;
    // Destroy clears the plan, so Plan has to run again before Build. The same plan needs the same
    // number of bytes, so the block serves twice. No samples are added this time, so the wind
    // values below can only come from the file record.
    state.Destroy();
    state.Plan(plan);
    state.Build(bytes, block.data());
    model->ApplySampledState(state);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->farDistance, 500.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->intensity, 3.0f);
    EXPECT_FLOAT_NEAR(model->m_windEntries[0].data->nearDistance, 50.0f);
    EXPECT_FLOAT_NEAR(held->intensity, 7.0f);
    state.Destroy();
    model->Release();
}

// The list starts with one target, frown. Sampling a target that is not in the list appends it, so
// smile ends up second.
TEST_F(ModelAnimPropsTest, SampledMorphWeightsChangeTheTargetsTheyName) {
    CModel* model = Ready();
    const uint64_t smile = TokenFromStringA("smile"), frown = TokenFromStringA("frown");
    const ModelMorphWeight start[1] = {{frown, 0.5f, 0}};
    model->SetMorphWeights(1, start);
    CAnimSamplePlan plan;
    plan.layerCount = 1;
    plan.boneCount = 2;
    CAnimSampleStateControl state;
    const uint32_t bytes = state.Plan(plan);
    std::vector<uint64_t> block(bytes / 8 + 1);
    state.Build(bytes, block.data());
    state.GetMorphWeightNode(smile)->Add(0.25f, 1.0f);
    // Differs from the current 0.5 by only 0.0005, which is below the threshold for a change.
    state.GetMorphWeightNode(frown)->Add(0.5005f, 1.0f);
    // Cleared so that the flag seen afterwards must come from this pass, where the new smile
    // weight is the change.
    model->m_flags &= ~MODEL_FLAG_MORPHS_DIRTY;
    model->ApplySampledState(state);
    ASSERT_EQ(model->m_morphWeights.Count(), 2u);
    EXPECT_FLOAT_NEAR(model->m_morphWeights[0].weight, 0.5f) << "a change under 0.001 is not made";
    EXPECT_EQ(model->m_morphWeights[1].key, smile);
    EXPECT_FLOAT_NEAR(model->m_morphWeights[1].weight, 0.25f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_MORPHS_DIRTY);

    // A node without weight sets its target to 0.
    state.Destroy();
    CAnimSampleStateControl next;
    // Plan is evaluated as an argument, so it has finished before Build starts to carve the block.
    next.Build(next.Plan(plan), block.data());
    // Adding with weight 0 creates the node but leaves it without weight, which differs from
    // having no node at all.
    next.GetMorphWeightNode(frown)->Add(1.0f, 0.0f);
    model->ApplySampledState(next);
    EXPECT_FLOAT_NEAR(model->m_morphWeights[0].weight, 0.0f);
    next.Destroy();
    model->Release();
}

// Gravity goes from its default 0.25 to the sampled 4 and back to 0.25 on the reset, while drag
// shows that parameters without samples are left alone.
TEST_F(ModelAnimPropsTest, SampledBoneConstraintChannelsSetTheCurrentParametersUntilTheReset) {
    CModel* model = Ready();
    ModelBoneConstraintDesc desc = {};
    desc.token = TokenFromStringA("hand");
    desc.gravity = 0.25f;
    ASSERT_TRUE(model->AddBoneConstraint(desc));
    ModelBoneConstraintRecord* record = model->m_ikc->constraints[0];
    // Accumulator 0 belongs to bone 1, so the lookup by bone below finds it through this array.
    const uint32_t bones[1] = {1};
    CAnimSamplePlan plan;
    plan.layerCount = 1;
    plan.boneCount = 2;
    plan.boneConstraintCount = 1;
    plan.boneConstraintBones = bones;
    CAnimSampleStateControl state;
    const uint32_t bytes = state.Plan(plan);
    std::vector<uint64_t> block(bytes / 8 + 1);
    state.Build(bytes, block.data());
    state.FindBoneConstraintAccumulator(1)->Add(BCP_GRAVITY, 4.0f, 1.0f);
    const float drag = record->current[BCP_DRAG];
    // With the flag set, the pass would also reset animated properties; clearing it leaves the
    // sampled channels as the one source of change.
    model->m_flags &= ~MODEL_FLAG_PROPERTIES_DIRTY;
    model->ApplySampledState(state);
    EXPECT_FLOAT_NEAR(record->current[BCP_GRAVITY], 4.0f);
    EXPECT_FLOAT_NEAR(record->current[BCP_DRAG], drag) << "a channel without weight leaves its parameter";
    model->ResetAnimatedProperties();
    EXPECT_FLOAT_NEAR(record->current[BCP_GRAVITY], 0.25f) << "back to the default";
    state.Destroy();
    model->Release();
}

namespace {

// Identifies the constant both in the material's file data and in the low half of a material
// constant node's key.
constexpr uint32_t GLOW = 40;

// A bare model with a graphics model: submodel 0's material (id 7) has the
// file constant GLOW = 1, submodel 1's material has id 8.
class ModelAnimGraphicsTest : public testing::Test {
protected:
    void SetUp() override {
        m_model = new CModel(MODEL_MEM_CATEGORY, 2);
        m_model->AddRef();
        m_model->SetLoadFinalized(true);
        memset(m_materials, 0, sizeof(m_materials));
        m_constant = {GLOW, {1, 1, 1, 1}, 0};
        m_materials[0].constants = {1, &m_constant};
        const uint32_t ids[2] = {7, 8};
        for (uint32_t s = 0; s < 2; ++s) {
            memcpy(reinterpret_cast<uint8_t*>(&m_materials[s]) + offsetof(ModelMaterialData, materialId), &ids[s],
                   sizeof(ids[s]));
            ModelSubmodel submodel = {};
            // The submodels point into the fixture's own materials, which outlive the model
            // because TearDown releases it before the members go.
            submodel.material = &m_materials[s];
            m_model->m_submodelData.Add(submodel);
        }
        m_model->m_submodelCount = 2;
        m_model->m_model = m_graphics.FakeModel();
        ++m_graphics.liveModels;
        m_plan.layerCount = 1;
        m_plan.boneCount = 1;
    }
    void TearDown() override { m_model->Release(); }

    // One pass: submodel 0 slot 1 shifted by u 0.25, the slot that the
    // fixed transform holds turned, GLOW of material id (7 unless given)
    // set to 0.5.
    void Pass(bool driven, uint32_t materialId = 7) {
        // Each pass uses a fresh state. With driven false it holds no nodes at all, yet applying
        // it still lets the model carry out a pending reset.
        CAnimSampleStateControl state;
        const uint32_t bytes = state.Plan(m_plan);
        std::vector<uint64_t> block(bytes / 8 + 1);
        state.Build(bytes, block.data());
        if (driven) {
            // The low 32 bits of the key are the submodel and the high 32 bits the slot: first
            // submodel 0 slot 1, then submodel 1 slot 2.
            state.GetUvTransformNode(0u | (1ull << 32))->accumulator.Add(3, 0.25f, 1.0f);
            state.GetUvTransformNode(1u | (2ull << 32))->accumulator.Add(0, 1.0f, 1.0f);
            const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
            state.GetMatConstNode(GLOW | (static_cast<uint64_t>(materialId) << 32))->Add(half, 1.0f);
            // Since 15 - 7 = 8 and 15 - 8 = 7, this names the other material. Its weight is 0, so
            // the node exists but must not reach that material's submodel.
            state.GetMatConstNode(GLOW | (static_cast<uint64_t>(15 - materialId) << 32))->Add(half, 0.0f);
        }
        m_model->ApplySampledState(state);
        state.Destroy();
    }
    // Returns -1 when no constant was recorded for the submodel, a value that no test writes.
    float Glow(uint32_t submodel) {
        auto found = m_graphics.constants.find({submodel, GLOW});
        return found == m_graphics.constants.end() ? -1.0f : found->second[0];
    }
    // An empty result means that no transform is recorded for the slot.
    std::vector<float> Slot(uint32_t submodel, uint32_t slot) {
        auto found = m_graphics.transforms.find({submodel, slot});
        return found == m_graphics.transforms.end() ? std::vector<float>{} : found->second;
    }

    CRecordingGraphics m_graphics;
    CModel* m_model = nullptr;
    ModelMaterialData m_materials[2];
    ModelConstantData m_constant;
    CAnimSamplePlan m_plan;
};

}  // namespace

TEST_F(ModelAnimGraphicsTest, DrivenTransformsAndConstantsReachTheGraphicsModelUntilANewPlay) {
    Mat34 fixed;
    MathMat34Identity(&fixed);
    fixed.m[3] = 0.125f;
    // The same submodel and slot that Pass turns through its second node, so the two compete.
    m_model->SetTextureTransform(1, 2, fixed);
    const std::vector<float> shifted = {1, 0, 0, 0.25f, 0, 1, 0, 0};
    const std::vector<float> fixedRows = {1, 0, 0, 0.125f, 0, 1, 0, 0};

    Pass(true);
    EXPECT_EQ(Slot(0, 1), shifted);
    EXPECT_EQ(Slot(1, 2), fixedRows) << "a fixed transform wins over a driven one";
    EXPECT_FLOAT_NEAR(Glow(0), 0.5f);
    EXPECT_FLOAT_NEAR(Glow(1), -1.0f) << "another material's submodel keeps its constant";

    Pass(false);
    EXPECT_EQ(Slot(0, 1), shifted) << "no new play: nothing is reset";
    EXPECT_FLOAT_NEAR(Glow(0), 0.5f);

    // A new play: the driven slot goes back to identity, the constant to
    // the file's value, the fixed transform stays; the reset runs once.
    m_model->m_flags |= MODEL_FLAG_PROPERTIES_DIRTY;
    // The pass brings no samples, so what changes now comes from the reset alone.
    Pass(false);
    EXPECT_TRUE(Slot(0, 1).empty());
    EXPECT_EQ(Slot(1, 2), fixedRows);
    EXPECT_FLOAT_NEAR(Glow(0), 1.0f);
    EXPECT_FALSE(m_model->m_flags & MODEL_FLAG_PROPERTIES_DIRTY);
    // Drives the constant again and then runs an empty pass. If the flag were still set, the
    // second pass would bring the file's 1 back instead of leaving 0.5.
    Pass(true);
    Pass(false);
    EXPECT_FLOAT_NEAR(Glow(0), 0.5f);

    // Now submodel 1 is driven and the weightless node falls on material 7.
    Pass(true, 8);
    EXPECT_FLOAT_NEAR(Glow(1), 0.5f);
}

TEST_F(ModelAnimGraphicsTest, HideValuesAboveOneHalfHideTheirBoneForThatPassOnly) {
    // Lives on the stack, so the model must let go of it before TearDown releases the model.
    Kit::KitSkeleton skeleton = {};
    skeleton.BoneCount = 64;
    m_model->m_skeleton = &skeleton;
    m_plan.boneCount = 70;  // more channels than bones: those past the bits are left
    struct Case {
        uint32_t bone;
        float value;
        float weight;
    };
    // Bone 1 sits exactly on one half and stays shown, and bone 35 has no weight and is ignored.
    // Bone 33 lies past the first 32 bits and bone 63 is the last one. Bone 65 is past the
    // skeleton; were its index to wrap at 64, it would wrongly hide bone 1.
    const std::vector<std::vector<Case>> passes = {
        {{0, 0.6f, 1}, {1, 0.5f, 1}, {33, 1.02f, 2}, {35, 1.0f, 0}, {63, 1.0f, 1}, {65, 1.0f, 1}},
        {{1, 0.51f, 1}, {32, 1.0f, 1}},
    };
    // Bones 0, 33 and 63 are missing from the second list, which shows that hiding does not carry
    // over to the next pass.
    const std::vector<std::vector<uint32_t>> hidden = {{0, 33, 63}, {1, 32}};
    for (size_t p = 0; p < passes.size(); ++p) {
        CAnimSampleStateControl state;
        const uint32_t bytes = state.Plan(m_plan);
        std::vector<uint64_t> block(bytes / 8 + 1);
        state.Build(bytes, block.data());
        for (const Case& c : passes[p])
            state.GetVisibilityAccumulator()->Add(c.bone, c.value, c.weight);
        m_model->ApplySampledState(state);
        for (uint32_t b = 0; b < 64; ++b) {
            const bool shown = std::find(hidden[p].begin(), hidden[p].end(), b) == hidden[p].end();
            EXPECT_EQ(m_model->IsBoneShown(static_cast<int32_t>(b)), shown) << "pass " << p << " bone " << b;
        }
        state.Destroy();
    }
    // Detaches the local skeleton before it goes out of scope.
    m_model->m_skeleton = nullptr;
}
