/*
 * Checks how CModel picks a level of detail, cross-fades between levels and fades as a whole, and
 * also its bounds and ray tests. The level tests attach a graphics model through Submodels, set a
 * target with the camera or SetLod, and then either inspect the target or call Update, which
 * advances the blend and sends techniques to the recording graphics. Submodels has to come first
 * there, because UpdateLod and Update return early without a graphics model.
 */
#include "Engine/Model/Model.h"

#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

using Technique = CRecordingGraphics::Technique;

// A model whose graphics model is the recording one's, with submodels of
// the given levels drawn by one mesh.
class ModelLodTest : public testing::Test {
protected:
    void SetUp() override {
        m_model = new CModel(MODEL_MEM_CATEGORY, 2);
        m_model->AddRef();
    }
    // The level switch is shared by the whole process, so without this reset a case that turns it
    // on would leave later ones at level 0.
    void TearDown() override {
        m_model->Release();
        ModelSetLodDisabled(false);
    }
    // Fills the model directly instead of loading a file. Entries start on the file technique with
    // the same white colour in both slots, so SetLod does not refuse and a plain Update has
    // nothing to send.
    void Submodels(const std::vector<uint32_t>& levels, uint32_t flags = 0) {
        m_model->m_model = m_graphics.FakeModel();
        ++m_graphics.liveModels;
        for (uint32_t level : levels) {
            ModelSubmodel s = {};
            s.level = level;
            s.flags = flags;
            s.fileTechnique = s.technique = MODEL_TECHNIQUE_FILE;
            for (int c = 0; c < 4; ++c)
                s.fileColor[c] = s.color[c] = 1.0f;
            m_model->m_submodelData.Add(s);
            // Minus one means no bone, so the bone bits in Update cannot hide the submodel.
            m_model->m_submodelBones.Add(-1);
        }
        m_model->m_submodelCount = static_cast<uint32_t>(levels.size());
    }
    // The model stands unscaled at the origin unless a case sets a transform, so x is the
    // distance.
    void CameraAt(float x) { m_model->UpdateLod({x, 0, 0}, 1.0f); }
    std::vector<float> Color(uint32_t submodel) {
        return m_graphics.constants[{submodel, MODEL_TECHNIQUE_COLOR_CONSTANT}];
    }

    CRecordingGraphics m_graphics;
    CModel* m_model = nullptr;
};

}  // namespace

// With near 3500, far 7500 and hysteresis 75, the distances 3550 and 7560 fall in the gaps and
// keep whichever level came before, which is why both appear twice, once from each side. Update is
// not called, so no submodel is on a fade technique and SetLod can accept the changes.
TEST_F(ModelLodTest, DistanceChoosesLevelsWithHysteresis) {
    Submodels({0, 1, 2});
    struct Step {
        float distance;
        float target;
    } const steps[] = {{3550, 0}, {3600, 1}, {3550, 1}, {3400, 0}, {3600, 1}, {7560, 1}, {7600, 2}, {7560, 2}};
    for (const Step& step : steps) {
        CameraAt(step.distance);
        EXPECT_FLOAT_NEAR(m_model->m_lodTarget, step.target) << step.distance;
    }
    // A larger model keeps its detail farther away.
    Mat34 doubled;
    MathMat34FromScale(&doubled, {2, 2, 2});
    // Scale 2 moves the limits to 7000 and 15000, so 7600 lies past 7075 and gives level 1 instead
    // of 2.
    m_model->SetTransform(&doubled);
    CameraAt(7600);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 1.0f);
}

TEST_F(ModelLodTest, CrossFadeBlendsTwoLevelsOverHalfASecond) {
    Submodels({0, 1, 2});
    m_model->SetLod(1);
    EXPECT_FLOAT_NEAR(m_model->m_lodBlendTime, 0.5f);
    EXPECT_EQ(m_model->Update(0.25f), 1u);
    EXPECT_FLOAT_NEAR(m_model->m_lod, 0.5f);
    // Level 0 fades away from the change, level 1 towards it.
    EXPECT_EQ(m_graphics.techniques[0], (Technique{MODEL_TECHNIQUE_DITHER_FADE, 1}));
    EXPECT_FLOAT_NEAR(Color(0), (std::vector<float>{1, 1, 1, 0.5f}));
    EXPECT_EQ(m_graphics.techniques[1], (Technique{MODEL_TECHNIQUE_DITHER_FADE, 1}));
    EXPECT_FLOAT_NEAR(Color(1), (std::vector<float>{0, 1, 1, 0.5f}));
    // The weight of level 2 is 0.5 - 1, clamped to 0, so it stays off until m_lod passes 1.
    EXPECT_FALSE(m_graphics.enabled[2]);
    // The second quarter brings the blend time to 0 and m_lod to the target, so the outgoing
    // submodel is switched off and 0 is returned.
    EXPECT_EQ(m_model->Update(0.25f), 0u);
    EXPECT_FLOAT_NEAR(m_model->m_lod, 1.0f);
    EXPECT_FALSE(m_graphics.enabled[0]);
    EXPECT_TRUE(m_graphics.enabled[1]);
    EXPECT_EQ(m_graphics.techniques[1], (Technique{MODEL_TECHNIQUE_FILE, 0}));
    EXPECT_EQ(m_model->Update(0.016f), 0u);
}

// Covers what makes SetLod refuse or alter a request: a submodel on a fade technique, a partial
// model fade, and a sampled model with level meshes. The first two are undone before the next
// check, so that they cannot hide its result.
TEST_F(ModelLodTest, LevelChangesWaitWhileFadingAndFollowTheModelFlags) {
    Submodels({0, 1, 2});
    const float alpha[4] = {1, 1, 1, 0.5f};
    m_model->SetSubmodelTechnique(0, MODEL_TECHNIQUE_ALPHA_FADE, MODEL_TECHNIQUE_ALPHA_FADE_PARAM, alpha);
    m_model->SetLod(2);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 0.0f);
    m_model->SetSubmodelTechnique(0, MODEL_TECHNIQUE_FILE, 0, nullptr);
    m_model->SetFade(0.5f, 0);
    m_model->SetLod(2);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 0.0f);
    m_model->SetFade(1.0f, 0);
    // A sampled model whose file has level meshes stays at full detail.
    m_model->m_flags |= MODEL_FLAG_SAMPLED | MODEL_FLAG_HAS_LOD1;
    m_model->SetLod(1);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 0.0f);
    m_model->m_flags &= ~MODEL_FLAG_HAS_LOD1;
    m_model->m_flags |= MODEL_FLAG_HAS_LOD2;
    m_model->SetLod(2);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 1.0f);
    m_model->m_flags |= MODEL_FLAG_KEEP_LOD;
    m_model->SetLod(2);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 2.0f);
}

TEST_F(ModelLodTest, WithoutBlendTheLevelSwitchesAtOnce) {
    Submodels({0, 1, 2});
    m_model->EnableLodBlend(false);
    m_model->SetLod(1);
    // With blending off, m_lod takes the target in one Update whatever the time step, so nothing
    // is left unfinished and 0 comes back.
    EXPECT_EQ(m_model->Update(0.016f), 0u);
    EXPECT_FLOAT_NEAR(m_model->m_lod, 1.0f);
    for (const auto& [submodel, technique] : m_graphics.techniques)
        EXPECT_EQ(technique.technique, MODEL_TECHNIQUE_FILE) << submodel;
    // With level changes off the model shows level 0.
    ModelSetLodDisabled(true);
    // The target is still 1 here; Update shows level 0 by overriding its local copy.
    m_model->Update(0.016f);
    EXPECT_FLOAT_NEAR(m_model->m_lod, 0.0f);
    EXPECT_TRUE(m_graphics.enabled[0]);
}

TEST_F(ModelLodTest, FadeAndHiddenModelsAreDrawnAsAsked) {
    Submodels({0});
    m_model->SetFade(0.0f, 0);
    // A fade of 0 disables the whole model, recorded under key -1, and returns 0. The forced
    // hiding at the end of this case returns 1 instead.
    EXPECT_EQ(m_model->Update(0.016f), 0u);
    EXPECT_FALSE(m_graphics.enabled[-1]);
    m_model->SetFade(0.25f, 1);
    m_model->Update(0.016f);
    EXPECT_TRUE(m_graphics.enabled[0]);
    EXPECT_EQ(m_graphics.techniques[0], (Technique{MODEL_TECHNIQUE_DITHER_FADE, 1}));
    EXPECT_FLOAT_NEAR(Color(0), (std::vector<float>{0, 0, 0, 0.25f}));
    m_model->SetFade(0.25f, 0);
    m_model->Update(0.016f);
    EXPECT_EQ(m_graphics.techniques[0], (Technique{MODEL_TECHNIQUE_ALPHA_FADE, MODEL_TECHNIQUE_ALPHA_FADE_PARAM}));
    EXPECT_FLOAT_NEAR(Color(0), (std::vector<float>{1, 1, 1, 0.25f}));
    // Back to opaque: the file's technique once, then nothing more to send.
    m_model->SetFade(1.0f, 0);
    m_model->Update(0.016f);
    EXPECT_EQ(m_graphics.techniques[0], (Technique{MODEL_TECHNIQUE_FILE, 0}));
    const uint32_t calls = m_graphics.techniqueCalls;
    m_model->Update(0.016f);
    EXPECT_EQ(m_graphics.techniqueCalls, calls);
    m_model->m_flags |= MODEL_FLAG_FORCE_HIDDEN;
    EXPECT_EQ(m_model->Update(0.016f), 1u);
    EXPECT_FALSE(m_graphics.enabled[-1]);
}

TEST_F(ModelLodTest, DistancesResetToTheDefaultsAndTheirOverrides) {
    m_model->SetLodDistances(-5.0f, 200000.0f);
    float nearDistance, farDistance;
    m_model->GetLodDistances(&nearDistance, &farDistance);
    EXPECT_FLOAT_NEAR(nearDistance, 0.0f);
    EXPECT_FLOAT_NEAR(farDistance, MODEL_LOD_DISTANCE_MAX);
    m_model->m_flags |= MODEL_FLAG_REPLACED_GEOMETRY;
    m_model->ResetLodDistances();
    m_model->GetLodDistances(&nearDistance, &farDistance);
    EXPECT_FLOAT_NEAR(nearDistance, 800.0f);
    EXPECT_FLOAT_NEAR(farDistance, 1800.0f);
    EXPECT_TRUE(m_model->m_lodNearDefault && m_model->m_lodFarDefault);
    // The override replaces the far default alone; near keeps its default of 3500.
    m_model->m_lodFarOverride = 5000.0f;
    m_model->m_flags &= ~MODEL_FLAG_REPLACED_GEOMETRY;
    m_model->ResetLodDistances();
    m_model->GetLodDistances(&nearDistance, &farDistance);
    EXPECT_FLOAT_NEAR(nearDistance, 3500.0f);
    EXPECT_FLOAT_NEAR(farDistance, 5000.0f);
    EXPECT_FALSE(m_model->m_lodFarDefault);
}

TEST_F(ModelLodTest, ScreenSizeModeComparesTheSphereAgainstTheDistances) {
    Submodels({0, 1, 2});
    // A far value not above 1 selects the screen-size mode. Sizes 0.6, 0.3 and 0.1 then fall above
    // near, between the two limits, and below far by more than the band.
    m_model->SetLodDistances(0.5f, 0.2f);
    m_graphics.sphereRadius = 1.0f;
    // size = 1 / (distance x 0.767327).
    CameraAt(1.0f / (0.6f * MODEL_LOD_SCREEN_FACTOR));
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 0.0f);
    CameraAt(1.0f / (0.3f * MODEL_LOD_SCREEN_FACTOR));
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 1.0f);
    CameraAt(1.0f / (0.1f * MODEL_LOD_SCREEN_FACTOR));
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 2.0f);
}

// In screen-size mode a level changes only past a band of 0.01 below each
// distance, and the size factor scales the distance.
TEST_F(ModelLodTest, ScreenSizeLevelsHoldWithinTheirBand) {
    Submodels({0, 1, 2});
    m_model->SetLodDistances(0.5f, 0.2f);
    m_graphics.sphereRadius = 1.0f;
    // Inverts the size formula. Dividing by the root of the factor cancels it, so the requested
    // size comes out whatever positive factor is passed.
    auto sizeAt = [&](float size, float factor = 1.0f) {
        // size = 1 / (sqrt(distance^2 x factor) x 0.767327).
        const float distance = 1.0f / (size * MODEL_LOD_SCREEN_FACTOR * std::sqrt(factor));
        m_model->UpdateLod({distance, 0, 0}, factor);
    };
    // The bands run from 0.49 to 0.5 and from 0.19 to 0.2. So 0.495 keeps level 0 on the way out
    // and level 1 on the way back, and 0.195 does the same with 1 and 2.
    struct Step {
        float size;
        float target;
    } const steps[] = {{0.6f, 0}, {0.495f, 0}, {0.485f, 1}, {0.495f, 1}, {0.6f, 0}, {0.205f, 1},
                       {0.195f, 1}, {0.185f, 2}, {0.195f, 2}, {0.205f, 1}, {0.185f, 2}};
    for (const Step& step : steps) {
        sizeAt(step.size);
        EXPECT_FLOAT_NEAR(m_model->m_lodTarget, step.target) << step.size;
    }
    sizeAt(0.6f, 4.0f);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 0.0f) << "the factor is applied";
    // Factor 16 counts the distance four times, so size 0.6 becomes 0.15, which is below 0.19.
    m_model->UpdateLod({1.0f / (0.6f * MODEL_LOD_SCREEN_FACTOR), 0, 0}, 16.0f);
    EXPECT_FLOAT_NEAR(m_model->m_lodTarget, 2.0f) << "a quarter of the size";
}

// At exactly a distance, or a distance and the 75 of hysteresis, the level
// stays as it is.
TEST_F(ModelLodTest, AtTheExactDistancesTheLevelStays) {
    // The comparisons in UpdateLod are strict, so a distance equal to a limit satisfies none of
    // them: 3575 is reached at level 0 and stays 0, 3500 at level 1 and stays 1.
    Submodels({0, 1, 2});
    struct Step {
        float distance;
        float target;
    } const steps[] = {{3400, 0}, {3575, 0}, {3600, 1}, {3500, 1}, {7575, 1}, {7600, 2}, {7500, 2}};
    for (const Step& step : steps) {
        CameraAt(step.distance);
        EXPECT_FLOAT_NEAR(m_model->m_lodTarget, step.target) << step.distance;
    }
}

TEST_F(ModelLodTest, BoundsAreZeroWithoutAGraphicsModelOrARadius) {
    m_graphics.sphereCentre = {1.0f, 2.0f, 3.0f};
    m_graphics.sphereRadius = 4.0f;
    m_graphics.worldBoxMin = {-1.0f, -2.0f, -3.0f};
    m_graphics.worldBoxMax = {5.0f, 6.0f, 7.0f};
    // Starting from 9 shows that the zeros are really written and the outputs are not just left
    // alone.
    Vec3 centre = {9.0f, 9.0f, 9.0f}, min = centre, max = centre;
    float radius = 9.0f;
    m_model->GetBoundingSphere(&centre, &radius);
    EXPECT_FLOAT_NEAR(centre.x + centre.y + centre.z + radius, 0.0f) << "no graphics model";
    m_model->GetBounds(&min, &max);
    for (float v : {min.x, min.y, min.z, max.x, max.y, max.z})
        EXPECT_FLOAT_NEAR(v, 0.0f) << "no graphics model";
    Submodels({0});
    m_model->GetBounds(&min, &max);
    EXPECT_FLOAT_NEAR(min.z, -3.0f);
    EXPECT_FLOAT_NEAR(max.x, 5.0f);
    m_model->GetBoundingSphere(&centre, &radius);
    EXPECT_FLOAT_NEAR(centre.x, 1.0f);
    EXPECT_FLOAT_NEAR(centre.y, 2.0f);
    EXPECT_FLOAT_NEAR(centre.z, 3.0f);
    EXPECT_FLOAT_NEAR(radius, 4.0f);
    m_graphics.sphereRadius = std::nanf("");
    m_model->GetBoundingSphere(&centre, &radius);
    EXPECT_FLOAT_NEAR(centre.x + centre.y + centre.z + radius, 0.0f) << "radius not a number";
}

TEST_F(ModelLodTest, ARayTestGoesToTheGraphicsModelAlongTheUnitDirectionNoFartherThanAsked) {
    float distance = 50.0f;
    uint32_t submodel = 9;
    int32_t instance = 9;
    EXPECT_FALSE(m_model->RayTest({0, 0, 0}, {0, 0, 100}, 0.0f, &distance, &submodel, &instance)) << "no graphics model";
    Submodels({0, 0});
    m_graphics.rayHitDistance = 30.0f;
    m_graphics.raySubmodel = 1;
    m_graphics.rayInstance = 4;
    // Equal end points give no direction to normalise, so the call fails. The count of one ray
    // further down confirms that neither refused call reached the graphics.
    EXPECT_FALSE(m_model->RayTest({1, 2, 3}, {1, 2, 3}, 0.0f, &distance, &submodel, &instance)) << "a ray of no length";
    // The segment is 100 long, but the best distance of 50 caps the ray; the hit at 30 then
    // replaces that distance.
    ASSERT_TRUE(m_model->RayTest({0, 0, 10}, {0, 0, 110}, 0.0f, &distance, &submodel, &instance));
    ASSERT_EQ(1u, m_graphics.rays.size());
    EXPECT_FLOAT_NEAR(m_graphics.rays[0].dir.z, 1.0f);
    EXPECT_FLOAT_NEAR(m_graphics.rays[0].origin.z, 10.0f);
    EXPECT_FLOAT_NEAR(m_graphics.rays[0].length, 50.0f) << "the best distance so far bounds the ray";
    EXPECT_FLOAT_NEAR(distance, 30.0f);
    EXPECT_EQ(1u, submodel);
    EXPECT_EQ(4, instance);
    // A nearer best distance misses the hit at 30 and keeps its value.
    distance = 20.0f;
    EXPECT_FALSE(m_model->RayTest({0, 0, 10}, {0, 0, 110}, 2.0f, &distance, &submodel, &instance));
    EXPECT_FLOAT_NEAR(distance, 20.0f);
    EXPECT_FLOAT_NEAR(m_graphics.rays[1].radius, 2.0f);
    // Without a best distance the segment's own length bounds it.
    EXPECT_TRUE(m_model->RayTest({0, 0, 0}, {0, 40, 0}, 0.0f, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_NEAR(m_graphics.rays[2].length, 40.0f);
    EXPECT_FLOAT_NEAR(m_graphics.rays[2].dir.y, 1.0f);
    // A segment shorter than a unit is still a ray.
    m_graphics.rayHitDistance = 0.25f;
    distance = 100.0f;
    EXPECT_TRUE(m_model->RayTest({0, 0, 0}, {0, 0, 0.5f}, 0.0f, &distance, nullptr, nullptr));
    EXPECT_FLOAT_NEAR(distance, 0.25f);
}
