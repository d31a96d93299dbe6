/*
 * Loads small skeletons from memory, sets bone controls on them and checks the poses that
 * AnimateNow leaves behind. Local poses show what a control wrote, and world positions show where
 * the bones ended up after the rebuild. The tests reach into the model's arrays and flags
 * directly, both to set up records and to count them. The switches for the test rig and the bone
 * adjustments are global, so the fixture restores them after each test.
 */
#include "Engine/Model/Model.h"

#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// A turn about z. Quaternions hold half the angle, so a quarter turn has z and w both near 0.7071.
Quat Turn(float angle) {
    Quat q;
    MathQuatFromAxisAngle(&q, {0.0f, 0.0f, 1.0f}, angle);
    return q;
}

// Reads the bone straight from the local pose, so it shows the last AnimateNow, not a control
// changed since.
Quat LocalOrientation(CModel* model, uint32_t bone) {
    Quat q;
    memcpy(&q, Kit::KitGetLocalPoseTransform(model->m_localPose, bone)->Orientation, sizeof(q));
    return q;
}

// Keeps the assets in memory and captures the log, so that tests can count reports.
class ModelBoneControlTest : public testing::Test {
protected:
    // Puts the global switches back first, then shuts the runtime down and expects no open model
    // file. The final ModelInit leaves a running runtime for the next test.
    void TearDown() override {
        ModelEnableTestBoneRig(false);
        ModelSetBoneAdjustEnabled(true);
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    // Loads the model at once without automatic play, then plays "hold" itself, so the animation
    // state exists before a test sets controls. With the default names root is bone 0 and L:hand
    // is bone 1.
    CModel* Ready(const char16_t* path, const std::vector<const char*>& names = {"root", "L:hand"}) {
        m_assets.Put(path, HandHoldFile({{"hold", 1.0f}}, names));
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        CModelAnimRequest request;
        // The request takes the 64-bit token as two halves, the low one first.
        request.Set(static_cast<uint32_t>(m_hold), static_cast<uint32_t>(m_hold >> 32));
        model->PlayAnimation(0, &request);
        return model;
    }
    CMemoryAssets m_assets;
    TestSupport::CLogLines m_log;
    const uint64_t m_hold = TokenFromStringA("hold");
    const uint64_t m_hand = TokenFromStringA("L:hand");
};

}  // namespace

TEST_F(ModelBoneControlTest, LocalOrientationControlsBlendAndTurnTheAnimatedBone) {
    CModel* model = Ready(u"turn.mdl");
    const Quat zero = Turn(0.0f), quarter = Turn(1.5707964f);
    model->StartLocalOrientationControl(m_hand, &zero, &quarter, 1.5f);
    model->StartLocalOrientationControl(m_hand, &zero, &quarter, 1.5f);
    ASSERT_EQ(model->m_animState->m_localOrientations.Count(), 1u) << "one control a bone";
    // A reference into the array, so the weight changes below show through it. It must not be read
    // after the "tail" control is added further down.
    const Quat& blended = model->m_animState->m_localOrientations[0].oriL;
    EXPECT_NEAR(blended.z, quarter.z, 1e-6) << "a weight above 1 blends as 1";
    model->SetLocalOrientationControlWeight(m_hand, -1.0f);
    EXPECT_NEAR(blended.z, 0.0f, 1e-6) << "a weight below 0 blends as 0";
    model->SetLocalOrientationControlWeight(m_hand, 1.0f);

    model->AnimateNow();
    const Quat q = LocalOrientation(model, 1);
    // Compared without sign, because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(q.z), quarter.z, 1e-5);
    EXPECT_NEAR(std::fabs(q.w), quarter.w, 1e-5);
    // The root has no control and must stay unturned.
    EXPECT_NEAR(LocalOrientation(model, 0).z, 0.0f, 1e-6);

    // A token without a bone keeps its control but changes nothing.
    model->StartLocalOrientationControl(TokenFromStringA("tail"), &zero, &quarter, 1.0f);
    EXPECT_EQ(model->m_animState->m_localOrientations[1].bone, -1);
    model->StopLocalOrientationControl(m_hand);
    // The second stop finds no control and must not remove the one for "tail".
    model->StopLocalOrientationControl(m_hand);
    EXPECT_EQ(model->m_animState->m_localOrientations.Count(), 1u);
    model->Release();
}

TEST_F(ModelBoneControlTest, BoneTrackingPinsTheBoneAndRefusesBonesOutsideTheSkeleton) {
    m_assets.Put(u"never.mdl", QuadModelFile());
    CModel* never = ModelCreate(u"never.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    // The rest of this part depends on the model having no animation state; with one,
    // ClearBoneTracking would return false for a bone without a record.
    ASSERT_FALSE(never->m_animState);
    EXPECT_TRUE(never->ClearBoneTracking(0)) << "a model that never played";
    Mat34 still;
    MathMat34Identity(&still);
    never->SetBoneTracking(0, &still);
    EXPECT_FALSE(never->m_animState) << "tracking does not start the animation";
    never->Release();

    CModel* model = Ready(u"track.mdl");
    Mat34 pin;
    MathMat34Identity(&pin);
    // Elements 3, 7 and 11 hold the translation, so this pins the bone at (5, 6, 0).
    pin.m[3] = 5.0f;
    pin.m[7] = 6.0f;
    model->SetBoneTracking(1, &pin);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 5.0f, 1e-5);
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 6.0f, 1e-5);
    // The parent sits at the origin, so the local position equals the pinned world position.
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 5.0f, 1e-5)
        << "the local pose follows the pinned world transform";

    // Indices outside the skeleton are refused when set, and logged once.
    model->SetBoneTracking(2, &pin);
    // With two bones, 2 is the first index past the end and -1 the first below the start.
    model->SetBoneTracking(-1, &pin);
    EXPECT_EQ(model->m_animState->m_boneWorldOverrides.Count(), 1u);
    // The flag behind this report lasts for the whole run, so a test that sets a bad index earlier
    // in the same process would use up the single report.
    EXPECT_EQ(m_log.Count("SetBoneTracking: bone", LOG_ERROR), 1u);
    model->AnimateNow();

    EXPECT_TRUE(model->ClearBoneTracking(1));
    // The record is gone but the animation state remains, so this time the answer is false.
    EXPECT_FALSE(model->ClearBoneTracking(1));
    model->Release();
}

// A tracked bone's local pose is its pin seen from its parent's pin, so the
// rebuilt world pose puts it back where it was pinned and takes its
// untracked children along.
TEST_F(ModelBoneControlTest, BoneTrackingUnderATrackedParentKeepsBothPins) {
    CModel* model = Ready(u"chain.mdl", {"root", "arm", "hand"});
    Mat34 root, arm, hand;
    // The pins go in from parent to child, so each parent's world matrix is already its pin when
    // the child's local transform is worked out.
    MathMat34FromQuatTranslation(&root, Turn(0.0f), {1.0f, 0.0f, 0.0f});
    MathMat34FromQuatTranslation(&arm, Turn(1.5707964f), {5.0f, 6.0f, 0.0f});
    MathMat34FromQuatScaleTranslation(&hand, 2.0f, {5.0f, 7.0f, 0.0f}, Turn(1.5707964f));
    model->SetBoneTracking(0, &root);
    model->SetBoneTracking(1, &arm);
    model->SetBoneTracking(2, &hand);
    model->SetBoneTracking(2, &hand);
    EXPECT_EQ(model->m_animState->m_boneWorldOverrides.Count(), 3u) << "one record a bone";
    model->AnimateNow();
    const struct {
        uint32_t bone;
        float x, y;
    } locals[] = {{0, 1.0f, 0.0f}, {1, 4.0f, 6.0f}, {2, 1.0f, 0.0f}};
    for (const auto& l : locals) {
        const float* local = Kit::KitGetLocalPoseTransform(model->m_localPose, l.bone)->Position;
        EXPECT_NEAR(local[0], l.x, 1e-5) << "bone " << l.bone;
        EXPECT_NEAR(local[1], l.y, 1e-5) << "bone " << l.bone;
    }
    const Quat turn = LocalOrientation(model, 2);
    // Hand and arm are pinned with the same quarter turn, so the hand's own turn is the identity,
    // with w at 1 or -1.
    EXPECT_NEAR(std::fabs(turn.w), 1.0f, 1e-5) << "the hand turns with the arm, its scale left out";
    Mat34 world;
    ASSERT_TRUE(model->GetWorldBoneMatrix(2, &world));
    EXPECT_NEAR(world.m[3], 5.0f, 1e-5);
    EXPECT_NEAR(world.m[7], 7.0f, 1e-5);
    // The length of the first column is the scale along x. The pin asked for 2, but tracking drops
    // scale, so the rebuilt bone has 1.
    EXPECT_NEAR(std::hypot(world.m[0], world.m[4], world.m[8]), 1.0f, 1e-5);

    // A matrix that is no transform pins the bone to the identity, and the
    // caller's copy is reset too; the report comes once.
    Mat34 broken = arm;
    broken.m[0] = std::nanf("");
    model->SetBoneTracking(1, &broken);
    EXPECT_TRUE(MathMat34IsValid(broken));
    EXPECT_FLOAT_NEAR(broken.m[0], 1.0f);
    // The call above reset this copy to the identity, so it has to be broken again to reach the
    // report a second time.
    broken.m[0] = std::nanf("");
    model->SetBoneTracking(1, &broken);
    EXPECT_EQ(m_log.Count("SetBoneTracking, ", LOG_ERROR), 1u);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 0.0f, 1e-5);
    // The hand's local transform is worked out again from the arm's new place, so moving the arm
    // does not move the hand.
    EXPECT_NEAR(model->GetWorldBonePosition(2).y, 7.0f, 1e-5) << "the hand keeps its own pin";

    model->SetBoneTracking(1, &arm);
    EXPECT_TRUE(model->ClearBoneTracking(2));
    model->AnimateNow();
    // Without its pin the hand takes its animated local position again, which puts it on the arm
    // at (5, 6).
    EXPECT_NEAR(model->GetWorldBonePosition(2).x, 5.0f, 1e-5) << "an untracked child follows its pinned parent";
    EXPECT_NEAR(model->GetWorldBonePosition(2).y, 6.0f, 1e-5);
    model->Release();
}

TEST_F(ModelBoneControlTest, BoneAdjustmentsFollowTheirSwitch) {
    CModel* model = Ready(u"adjust.mdl");
    ModelBoneAdjust adjust = {};
    // The word names bone 1 and asks for the position only, so the orientation below is not
    // applied.
    adjust.word = 1u | BONE_ADJUST_POSITION;
    adjust.position = {0.0f, 2.0f, 0.0f};
    adjust.orientation = {0, 0, 0, 1};
    MathMat34Identity(&adjust.matrix);
    model->m_boneAdjusts.Add(adjust);
    model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 2.0f, 1e-5);
    ModelSetBoneAdjustEnabled(false);
    model->AnimateNow();
    // The offset disappears with the switch, which shows that it does not pile up from one
    // AnimateNow to the next.
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 0.0f, 1e-5);
    model->Release();
}

TEST_F(ModelBoneControlTest, TestRigScalesTheNeckOnce) {
    // Switched on before the model is created and animated, so that the first AnimateNow installs
    // the rig.
    ModelEnableTestBoneRig();
    CModel* model = Ready(u"rig.mdl", {"root", "neck01", "head"});
    model->AnimateNow();
    ASSERT_EQ(model->m_boneScales.Count(), 1u);
    EXPECT_EQ(model->m_boneScales[0].bone, 1);
    EXPECT_EQ(model->m_boneScales[0].flags, BONE_SCALE_SCALE);
    const ModelBoneScale& neck = model->m_boneScales[0];
    // Both arrays run in the same order: rotation x, y, z, w, then scale, then position scale.
    const float expected[] = {0, 0, 0, 1, 2, 2, 2, -0.9f, 0, 0};
    const float actual[] = {neck.rotation.x, neck.rotation.y, neck.rotation.z, neck.rotation.w, neck.scale.x,
                            neck.scale.y,    neck.scale.z,    neck.positionScale.x, neck.positionScale.y,
                            neck.positionScale.z};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_FLOAT_NEAR(actual[i], expected[i]) << "word " << i;
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_TEST_RIG_DONE);
    // With the scales emptied by hand, a second installation would bring the neck record back; the
    // done flag prevents it.
    model->m_boneScales.SetCount(0);
    model->AnimateNow();
    EXPECT_EQ(model->m_boneScales.Count(), 0u) << "once a model";

    CModel* plain = Ready(u"plain.mdl");
    plain->AnimateNow();
    // This skeleton has no neck01, so the rig adds nothing although it is switched on.
    EXPECT_EQ(plain->m_boneScales.Count(), 0u);
    model->Release();
    plain->Release();
}

// The rig bends the head on its neck; a head hung elsewhere gets only the
// neck scaling.
TEST_F(ModelBoneControlTest, TestRigConstrainsAHeadOnTheNeck) {
    ModelEnableTestBoneRig();
    const uint64_t head = TokenFromStringA("head");
    const struct {
        const char16_t* path;
        std::vector<const char*> bones;
        bool constrained;
    } cases[] = {
        {u"neck.mdl", {"root", "neck01", "head"}, true},
        {u"rootneck.mdl", {"neck01", "head"}, true},
        {u"jaw.mdl", {"root", "neck01", "jaw", "head"}, false},
        {u"headless.mdl", {"root", "neck01", "jaw"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bones.size());
        CModel* model = Ready(c.path, c.bones);
        ModelBoneConstraintDesc old = {};
        old.token = TokenFromStringA("neck01");
        // In the two-bone skeleton neck01 is the root, so there the model's own constraint is
        // allowed to be refused.
        ASSERT_TRUE(model->AddBoneConstraint(old) || c.bones.size() == 2);
        // A scale the model already had. The count of 1 after animating shows that the rig
        // replaced it instead of adding a second.
        model->m_boneScales.Add(ModelBoneScale{0, BONE_SCALE_SCALE, {0, 0, 0, 1}, {3, 3, 3}, {0, 0, 0}, {}});
        model->AnimateNow();
        EXPECT_EQ(model->m_boneScales.Count(), 1u);
        TFArray<ModelBoneConstraintDesc> constraints;
        model->GetBoneConstraints(&constraints);
        // One constraint in either outcome: the rig clears the old one before adding its own for
        // the head, or leaves the old one alone.
        ASSERT_EQ(constraints.Count(), 1u);
        if (!c.constrained) {
            EXPECT_EQ(constraints[0].token, old.token) << "the model's own constraints stay";
            model->Release();
            continue;
        }
        const ModelBoneConstraintDesc& d = constraints[0];
        EXPECT_EQ(d.token, head);
        EXPECT_EQ(d.flags, BONE_CONSTRAINT_ANGLE);
        // The rig sets no curve type, so this is the value its zeroed description starts with, as
        // are the gravity, twist and links below.
        EXPECT_EQ(d.angleType, BONE_CURVE_LINEAR);
        EXPECT_FLOAT_NEAR(d.drag, 1.0f);
        EXPECT_FLOAT_NEAR(d.angleStrength, 4.0f);
        EXPECT_FLOAT_NEAR(d.angle[0], 0.0f);
        EXPECT_FLOAT_NEAR(d.angle[1], 0.7f);
        EXPECT_FLOAT_NEAR(d.gravity, 0.0f);
        EXPECT_FLOAT_NEAR(d.twistStrength, 0.0f);
        EXPECT_EQ(d.links.Count(), 0u);
        model->Release();
    }
}
