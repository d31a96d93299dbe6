/*
 * Checks what texture transform records evaluate to and how CModel sets up, updates and overrides
 * them, by comparing the rows that reach the recording graphics. Submodels are put straight into a
 * bare model, and a fake graphics model is attached only when a test asks for it, so the order of
 * pinning, setup and update can be varied. Tests set m_animTime directly instead of advancing a
 * clock.
 */
#include "Engine/Model/ModelTexAnim.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// The seed after which the first draw is 37.
constexpr uint32_t SEED_DRAWING_37 = 1573809979;

// Everything not passed in is zero, so the record has no scroll, scale or rotation and drives slot
// 0; a test switches on just the motion it needs.
ModelMaterialTexTransform Flipbook(uint8_t columns, uint8_t rows, uint16_t count, float fps, uint32_t flags = 0) {
    ModelMaterialTexTransform r;
    memset(&r, 0, sizeof(r));
    r.flags = flags;
    r.columns = columns;
    r.rows = rows;
    r.count = count;
    r.fps = fps;
    return r;
}

class ModelTexAnimTest : public testing::Test {
protected:
    void SetUp() override {
        m_model = new CModel(MODEL_MEM_CATEGORY, 2);
        // This is the reference that TearDown gives up.
        m_model->AddRef();
        m_model->SetLoadFinalized(true);
    }
    void TearDown() override { m_model->Release(); }
    // A submodel whose material has the records.
    void Submodel(const std::vector<ModelMaterialTexTransform>& records, uint64_t token = 0) {
        // The bytes have to outlive this call, because the material points at them instead of
        // holding the records.
        std::vector<uint8_t>& bytes = m_bytes.emplace_back(records.size() * sizeof(ModelMaterialTexTransform));
        if (!records.empty())
            memcpy(bytes.data(), records.data(), bytes.size());
        ModelMaterialData& material = m_materials.emplace_back();
        memset(&material, 0, sizeof(material));
        material.token = token;
        material.texTransforms = {static_cast<uint32_t>(records.size()),
                                  reinterpret_cast<ModelMaterialTexTransform*>(bytes.data())};
        ModelSubmodel s = {};
        s.material = &material;
        m_model->m_submodelData.Add(s);
        // Kept in step by hand, as the array is filled without the model's own loading.
        m_model->m_submodelCount = m_model->m_submodelData.Count();
    }
    void Graphics() {
        m_model->m_model = m_graphics.FakeModel();
        // The model is attached without CreateModel, so the count is raised here to balance a
        // later release.
        ++m_graphics.liveModels;
    }
    // Asking for a slot that was never set adds an empty vector to the map. A comparison then
    // fails cleanly, but a test for absence has to use count() instead.
    std::vector<float> Slot(uint32_t submodel, uint32_t slot) { return m_graphics.transforms[{submodel, slot}]; }
    // The two rows of an identity matrix with just the offsets filled in.
    static std::vector<float> Offset(float u, float v) { return {1, 0, 0, u, 0, 1, 0, v}; }

    // A member, so it is destroyed after TearDown has run and is still installed when the model is
    // released.
    CRecordingGraphics m_graphics;
    CModel* m_model = nullptr;
    // Deques keep existing elements in place when one is added at the end; in a vector, a second
    // submodel could leave the first one's pointers dangling.
    std::deque<std::vector<uint8_t>> m_bytes;
    std::deque<ModelMaterialData> m_materials;
};

}  // namespace

// Padding anywhere would move every later field. fps at 9 is not even aligned, and the last float
// at 49 ends at 53, the full size of the record.
TEST_F(ModelTexAnimTest, RecordLayoutIsPacked) {
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, uvIndex), 4u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, count), 7u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, fps), 9u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, scroll), 13u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, scrollFreq), 21u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, scale), 29u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, scaleFreq), 37u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, rotate), 45u);
    EXPECT_EQ(offsetof(ModelMaterialTexTransform, rotate) + sizeof(float), 49u);
}

TEST_F(ModelTexAnimTest, FlipbookFrameAndBlendConstantAtAGivenTime) {
    Submodel({Flipbook(4, 2, 8, 2.0f, TEX_TRANSFORM_FLAG_BLEND)});
    Graphics();
    m_model->SetupTextureAnimations();
    ASSERT_EQ(m_model->m_textureAnims.Count(), 1u);
    // 2 fps * 2.6 is 5.2, so frame 5 shows: column 1, row 1 of the 4 by 2 atlas. Frame 6 lies one
    // column to the right, which gives the blend step (0.25, 0), and the fraction 0.2 is the
    // weight.
    m_model->m_animTime = 2.6f;
    m_model->UpdateTextureAnimations();
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.25f, 0.5f));
    const std::vector<float> blend = m_graphics.constants[{0, TEXTURE_FRAME_BLEND_CONSTANT}];
    ASSERT_EQ(blend.size(), 4u);
    EXPECT_FLOAT_NEAR(blend[0], 0.25f);
    EXPECT_FLOAT_NEAR(blend[1], 0.0f);
    // Taking 5 from 5.2 cancels leading digits of the float, hence the wider tolerance.
    EXPECT_NEAR(blend[2], 0.2f, 1e-5f);
    EXPECT_FLOAT_NEAR(blend[3], -1.0f);
}

TEST_F(ModelTexAnimTest, RandomStartFrameComesFromOneDrawOfTheModelsGenerator) {
    m_model->SeedRandom(SEED_DRAWING_37);
    Submodel({Flipbook(4, 4, 16, 0.0f, TEX_TRANSFORM_FLAG_RANDOM_START),
              Flipbook(4, 4, 1, 2.0f, TEX_TRANSFORM_FLAG_RANDOM_START)});
    Graphics();
    m_model->SetupTextureAnimations();
    // 37 mod 16 = 5: column 1, row 1 of the atlas, shown although not animated.
    ASSERT_EQ(m_model->m_textureAnims.Count(), 1u);
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.25f, 0.25f));
    EXPECT_EQ(m_model->m_textureAnims[0].startFrame, 0u);  // one frame: no random start
    // Setting up again draws the same number.
    m_graphics.transforms.clear();
    // The recorded slots were emptied, so a match can come only from this second setup.
    m_model->SetupTextureAnimations();
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.25f, 0.25f));
}

TEST_F(ModelTexAnimTest, ScrollScaleAndRotationOfEachRecordStartFromIdentity) {
    ModelMaterialTexTransform wobble = Flipbook(1, 1, 1, 0.0f);
    wobble.scale[0] = 1.0f;
    wobble.scaleFreq[0] = 1.0f;
    wobble.rotate[0] = 1.0f;
    wobble.rotate[1] = 2.0f;
    ModelMaterialTexTransform scroll = Flipbook(1, 1, 1, 0.0f);
    scroll.scroll[0] = 0.1f;
    scroll.uvIndex = 1;
    Submodel({wobble});
    Submodel({scroll});
    Graphics();
    m_model->SetupTextureAnimations();
    ASSERT_EQ(m_model->m_textureAnims.Count(), 2u);
    m_model->m_animTime = 3.0f;
    m_model->UpdateTextureAnimations();
    // 0.1 * 3 gives the offset 0.3. The scale of 1 shows that nothing of the wobble, evaluated
    // just before, is left in this matrix.
    const std::vector<float> second = Slot(1, 1);
    ASSERT_EQ(second.size(), 8u);
    EXPECT_NEAR(second[3], 0.3f, 1e-6f);
    EXPECT_FLOAT_NEAR(second[7], 0.0f);
    EXPECT_FLOAT_NEAR(second[0], 1.0f);
    // The scale wobble is about the centre and turned about it.
    Mat34 expected;
    ModelTexTransformEvaluate(wobble, 0, 3.0f, &expected, nullptr);
    // The scale is about 1.141 and the angle about -0.279, so both motions are clearly away from
    // rest at this time.
    const float su = 1.0f + std::sin(3.0f);
    const float angle = std::sin(6.0f);
    // The centre (0.5, 0.5) maps to where the scaled centre lands, turned.
    EXPECT_NEAR(expected.m[0], su * std::cos(angle), 1e-5f);
    // The update has to send the same rows as the direct evaluation.
    EXPECT_FLOAT_NEAR(Slot(0, 0), std::vector<float>(expected.m, expected.m + 8));
}

TEST_F(ModelTexAnimTest, ScaleWobbleOfExactlyZeroUsesOne) {
    ModelMaterialTexTransform r = Flipbook(1, 1, 1, 0.0f);
    r.scale[1] = -1.0f;
    r.scaleFreq[1] = 1.0f;
    Mat34 m;
    // The sine is 1 here, so with amplitude -1 the scale comes to 1 - 1 = 0.
    const float halfPi = 1.5707963705062866f;
    ModelTexTransformEvaluate(r, 0, halfPi, &m, nullptr);
    // Checks the premise; without a scale of 0 the fallback would not be reached.
    ASSERT_FLOAT_NEAR(1.0f + std::sin(halfPi) * -1.0f, 0.0f);
    EXPECT_FLOAT_NEAR(m.m[5], 1.0f);
    // The shift is worked out from the replaced scale; with a scale of 0 it would be 0.5.
    EXPECT_FLOAT_NEAR(m.m[7], 0.0f);
}

TEST_F(ModelTexAnimTest, RecordsOutsideTheFormatAreSafe) {
    TestSupport::CLogLines log;
    // With one column, row and frame assumed, 3 fps * 1.5 gives 4, and 4 modulo 1 is frame 0, so
    // the offset stays zero.
    ModelMaterialTexTransform zero = Flipbook(0, 0, 0, 3.0f, TEX_TRANSFORM_FLAG_RANDOM_START | TEX_TRANSFORM_FLAG_BLEND);
    ModelMaterialTexTransform highSlot = Flipbook(2, 2, 4, 1.0f);
    // The slots run from 0 to 3, so 4 is the first one outside.
    highSlot.uvIndex = 4;
    Submodel({zero, highSlot});
    Graphics();
    m_model->SetupTextureAnimations();
    EXPECT_EQ(m_model->m_textureAnims.Count(), 1u);
    EXPECT_EQ(log.Count("drives slot 4", LOG_ERROR), 1u);
    m_model->m_animTime = 1.5f;
    m_model->UpdateTextureAnimations();
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.0f, 0.0f));
    EXPECT_EQ(m_graphics.transforms.count({0, 4}), 0u);
}

TEST_F(ModelTexAnimTest, PinnedTransformsWinOverAnimationsAndOutliveSetups) {
    Mat34 pinned;
    MathMat34FromTranslation(&pinned, {0.7f, 0.2f, 0.0f});
    Submodel({Flipbook(2, 1, 2, 1.0f)}, 0x1234);
    m_model->SetTextureTransform(0, 0, pinned);
    m_model->SetTextureTransform(0, 0, pinned);
    EXPECT_EQ(m_model->m_fixedTexTransforms.Count(), 1u);
    // Both calls came before a graphics model was attached, so they were stored and not sent.
    EXPECT_EQ(m_graphics.transformCalls, 0u);  // no graphics model yet
    Graphics();
    m_model->SetupTextureAnimations();
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.7f, 0.2f));
    // At time 1 the flipbook is at frame 1 with offset 0.5, so a slot still at 0.7 shows that the
    // pinned transform was sent last.
    m_model->m_animTime = 1.0f;
    m_model->UpdateTextureAnimations();
    EXPECT_FLOAT_NEAR(Slot(0, 0), Offset(0.7f, 0.2f));
    const uint32_t calls = m_graphics.transformCalls;
    // Token 0 matches no material, so nothing is sent and the counter stands still.
    m_model->SetMaterialTextureTransform(0, 1, pinned);
    EXPECT_EQ(m_graphics.transformCalls, calls);
    m_model->SetMaterialTextureTransform(0x1234, 1, pinned);
    EXPECT_FLOAT_NEAR(Slot(0, 1), Offset(0.7f, 0.2f));
    // The single setup made the only clear; pinning and updating replace slots without one.
    EXPECT_EQ(m_graphics.clears, 1u);
}

TEST_F(ModelTexAnimTest, TextureInputsAreDistinctAndStayWithinTheSlots) {
    TestSupport::CLogLines log;
    // Of the four inputs, the second repeats the pair (1, 0) and the third names slot 5, so the
    // first and the last remain.
    ModelTextureData textures[4];
    memset(textures, 0, sizeof(textures));
    textures[0].uvAnimId = 1;
    textures[1].uvAnimId = 1;  // the same pair again
    textures[2].uvAnimId = 2;
    textures[2].uvPSInputIndex = 5;  // no such slot
    textures[3].uvAnimId = 1;
    textures[3].uvPSInputIndex = 3;
    ModelMaterialData material;
    memset(&material, 0, sizeof(material));
    material.textures = {4, textures};
    // Called directly with submodel index 2, although the model has no submodels; the index is
    // just recorded with each input.
    m_model->RecordSubmodelTextureInputs(2, &material);
    ASSERT_EQ(m_model->m_submodelTextureInputs.Count(), 2u);
    EXPECT_EQ(m_model->m_submodelTextureInputs[0].submodel, 2u);
    EXPECT_EQ(m_model->m_submodelTextureInputs[1].uvPSInputIndex, 3u);
    EXPECT_EQ(log.Count("uses texture transform 5, outside the 4 slots", LOG_ERROR), 1u);
}
