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

Quat Turn(float angle) {
    Quat q;
    MathQuatFromAxisAngle(&q, {0.0f, 0.0f, 1.0f}, angle);
    return q;
}

Quat LocalOrientation(CModel* model, uint32_t bone) {
    Quat q;
    memcpy(&q, Kit::KitGetLocalPoseTransform(model->m_localPose, bone)->Orientation, sizeof(q));
    return q;
}

class ModelBoneControlTest : public testing::Test {
protected:
    void TearDown() override {
        ModelSetTestBoneRig(false);
        ModelSetBoneAdjustments(true);
        ModelShutdown();
        EXPECT_EQ(ModelFileManagerGet()->GetFileCount(), 0u);
        ModelInit();
    }
    CModel* Ready(const char16_t* path, const std::vector<const char*>& names = {"root", "L:hand"}) {
        m_assets.Put(path, HandHoldFile({{"hold", 1.0f}}, names));
        CModel* model = ModelCreate(path, MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr, MODEL_MEM_CATEGORY, 2);
        EXPECT_TRUE(model->IsReady());
        CModelAnimRequest request;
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
    const Quat& blended = model->m_animState->m_localOrientations[0].oriL;
    EXPECT_NEAR(blended.z, quarter.z, 1e-6) << "a weight above 1 blends as 1";
    model->SetLocalOrientationControlWeight(m_hand, -1.0f);
    EXPECT_NEAR(blended.z, 0.0f, 1e-6) << "a weight below 0 blends as 0";
    model->SetLocalOrientationControlWeight(m_hand, 1.0f);

    model->AnimateNow();
    const Quat q = LocalOrientation(model, 1);
    EXPECT_NEAR(std::fabs(q.z), quarter.z, 1e-5);
    EXPECT_NEAR(std::fabs(q.w), quarter.w, 1e-5);
    EXPECT_NEAR(LocalOrientation(model, 0).z, 0.0f, 1e-6);

    // A token without a bone keeps its control but changes nothing.
    model->StartLocalOrientationControl(TokenFromStringA("tail"), &zero, &quarter, 1.0f);
    EXPECT_EQ(model->m_animState->m_localOrientations[1].bone, -1);
    model->StopLocalOrientationControl(m_hand);
    model->StopLocalOrientationControl(m_hand);
    EXPECT_EQ(model->m_animState->m_localOrientations.Count(), 1u);
    model->Release();
}

TEST_F(ModelBoneControlTest, BoneTrackingPinsTheBoneAndRefusesBonesOutsideTheSkeleton) {
    m_assets.Put(u"never.mdl", QuadModelFile());
    CModel* never = ModelCreate(u"never.mdl", MODEL_LOAD_NOW | MODEL_LOAD_NO_AUTO_PLAY, 0, nullptr,
                                MODEL_MEM_CATEGORY, 2);
    ASSERT_FALSE(never->m_animState);
    EXPECT_TRUE(never->ClearBoneTracking(0)) << "a model that never played";
    never->Release();

    CModel* model = Ready(u"track.mdl");
    Mat34 pin;
    MathMat34Identity(&pin);
    pin.m[3] = 5.0f;
    pin.m[7] = 6.0f;
    model->SetBoneTracking(1, &pin);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).x, 5.0f, 1e-5);
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 6.0f, 1e-5);
    EXPECT_NEAR(Kit::KitGetLocalPoseTransform(model->m_localPose, 1)->Position[0], 5.0f, 1e-5)
        << "the local pose follows the pinned world transform";

    // Indices outside the skeleton are refused when set, and logged once.
    model->SetBoneTracking(2, &pin);
    model->SetBoneTracking(-1, &pin);
    EXPECT_EQ(model->m_animState->m_boneWorldOverrides.Count(), 1u);
    EXPECT_EQ(m_log.Count("SetBoneTracking: bone", LOG_ERROR), 1u);
    model->AnimateNow();

    EXPECT_TRUE(model->ClearBoneTracking(1));
    EXPECT_FALSE(model->ClearBoneTracking(1));
    model->Release();
}

TEST_F(ModelBoneControlTest, BoneAdjustmentsFollowTheirSwitch) {
    CModel* model = Ready(u"adjust.mdl");
    ModelBoneAdjust adjust = {};
    adjust.word = 1u | BONE_ADJUST_POSITION;
    adjust.position = {0.0f, 2.0f, 0.0f};
    adjust.orientation = {0, 0, 0, 1};
    MathMat34Identity(&adjust.matrix);
    model->m_boneAdjusts.Add(adjust);
    model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 2.0f, 1e-5);
    ModelSetBoneAdjustments(false);
    model->AnimateNow();
    EXPECT_NEAR(model->GetWorldBonePosition(1).y, 0.0f, 1e-5);
    model->Release();
}

TEST_F(ModelBoneControlTest, TestRigScalesTheNeckOnce) {
    ModelSetTestBoneRig(true);
    CModel* model = Ready(u"rig.mdl", {"root", "neck01", "head"});
    model->AnimateNow();
    ASSERT_EQ(model->m_boneScales.Count(), 1u);
    EXPECT_EQ(model->m_boneScales[0].bone, 1);
    EXPECT_EQ(model->m_boneScales[0].flags, BONE_SCALE_SCALE);
    EXPECT_FLOAT_NEAR(model->m_boneScales[0].scale.x, 2.0f);
    EXPECT_TRUE(model->m_flags & MODEL_FLAG_TEST_RIG_DONE);
    model->m_boneScales.SetCount(0);
    model->AnimateNow();
    EXPECT_EQ(model->m_boneScales.Count(), 0u) << "once a model";

    CModel* plain = Ready(u"plain.mdl");
    plain->AnimateNow();
    EXPECT_EQ(plain->m_boneScales.Count(), 0u);
    model->Release();
    plain->Release();
}

// The rig bends the head on its neck; a head hung elsewhere gets only the
// neck scaling.
TEST_F(ModelBoneControlTest, TestRigConstrainsAHeadOnTheNeck) {
    ModelSetTestBoneRig(true);
    const uint64_t head = TokenFromStringA("head");
    const struct {
        const char16_t* path;
        std::vector<const char*> bones;
        bool constrained;
    } cases[] = {
        {u"neck.mdl", {"root", "neck01", "head"}, true},
        {u"jaw.mdl", {"root", "neck01", "jaw", "head"}, false},
        {u"headless.mdl", {"root", "neck01", "jaw"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bones.size());
        CModel* model = Ready(c.path, c.bones);
        ModelBoneConstraintDesc old = {};
        old.token = TokenFromStringA("neck01");
        ASSERT_TRUE(model->AddBoneConstraint(old));
        model->AnimateNow();
        EXPECT_EQ(model->m_boneScales.Count(), 1u);
        TFArray<ModelBoneConstraintDesc> constraints;
        model->GetBoneConstraints(&constraints);
        ASSERT_EQ(constraints.Count(), 1u);
        if (!c.constrained) {
            EXPECT_EQ(constraints[0].token, old.token) << "the model's own constraints stay";
            model->Release();
            continue;
        }
        const ModelBoneConstraintDesc& d = constraints[0];
        EXPECT_EQ(d.token, head);
        EXPECT_EQ(d.flags, BONE_CONSTRAINT_ANGLE);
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
