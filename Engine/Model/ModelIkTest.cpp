/*
 * Runs the model's aim, eye, foot, arm and terrain IK on small skeletons built from tables and
 * compares the resulting bones with values worked out by hand. A test makes a model, switches on
 * one kind of IK, runs a pass, then reads world positions or the IK records directly. Ground comes
 * from a fake probe that gets its plane through the context pointer and counts its calls. Up is -z
 * and the characters face -y. Presets and once-per-run reports outlive a single test, so tests
 * that register presets clear them at the end.
 */
#include "Engine/Model/ModelIk.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NModel;
using namespace ModelTest;

namespace {

// Radians in one degree: multiply to get radians, divide to get degrees.
constexpr float DEG = 0.0174532924f;

// Each row is a name, the parent's index and the offset from that parent. Summed up, the head is
// at z = -16 and the eyes at (-0.5, -1, -17) and (0.5, -1, -17).
const std::vector<CTestBone> kHead = {
    {"root", -1, {0, 0, 0}},  {"Spine02", 0, {0, 0, -10}}, {"Spine03", 1, {0, 0, -3}},
    {"Head", 2, {0, 0, -3}},  {"EyeL", 3, {-0.5f, -1, -1}}, {"EyeR", 3, {0.5f, -1, -1}},
};

const std::vector<CTestBone> kLegs = {
    {"root", -1, {0, 0, 0}},         {"pelvis", 0, {0, 0, -10}},      {"hipL", 1, {-1, 0, 0}},
    {"kneeL", 2, {0, -1.5f, 5}},     {"ankleL", 3, {0, 1.5f, 4.5f}},  {"hipR", 1, {1, 0, 0}},
    {"kneeR", 5, {0, -1.5f, 5}},     {"ankleR", 6, {0, 1.5f, 4.5f}},
};

// In world space the wrist is at (6, 0, -10) and the hand half a unit beyond it. The elbow is
// slightly off the straight line, which gives the arm its bend.
const std::vector<CTestBone> kArm = {
    {"root", -1, {0, 0, 0}},     {"shoulder", 0, {0, 0, -10}}, {"elbow", 1, {3, 0, 0.5f}},
    {"wrist", 2, {3, 0, -0.5f}}, {"hand", 3, {0.5f, 0, 0}},
};

// Ground: the plane z = groundZ (x < 0: stepZ), answering with normal.
struct Ground {
    float groundZ = 0.0f;
    // The left leg of kLegs stands at x = -1 and so uses this height; the right one at x = 1 uses
    // groundZ.
    float stepZ = 0.0f;
    // Points up, since up is -z.
    Vec3 normal = {0, 0, -1};
    // Lets a test tell whether a pass probed at all.
    int calls = 0;
};

// Cuts the segment with a level plane and returns 0 without writing hit or normal when the plane
// is outside it. The normal is whatever the test chose, so the plane stays level even when it
// reports a slope.
int Probe(const Vec3& from, const Vec3& to, Vec3* hit, Vec3* normal, uint32_t, void* context) {
    Ground* g = static_cast<Ground*>(context);
    ++g->calls;
    // The start point alone picks the side, so a segment that crosses x = 0 still meets one plane.
    const float z = from.x < 0.0f ? g->stepZ : g->groundZ;
    // Sorted, so a segment may run up or down.
    const float lo = std::fmin(from.z, to.z), hi = std::fmax(from.z, to.z);
    if (z < lo || z > hi)
        return 0;
    // The share of the way to the plane: from z = -5 to 5 with the plane at 0 it is 0.5.
    const float t = (z - from.z) / (to.z - from.z);
    *hit = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, z};
    *normal = g->normal;
    return 1;
}

// Turns a direction from the bone's own space to world and leaves the translation out. With {0,
// -1, 0} it tells where a bone faces.
Vec3 WorldAxis(CModel* model, const char* bone, const Vec3& local) {
    Mat34 m;
    EXPECT_TRUE(model->GetWorldBoneMatrix(model->GetBoneIndex(Tok(bone)), &m));
    return {m.m[0] * local.x + m.m[1] * local.y + m.m[2] * local.z,
            m.m[4] * local.x + m.m[5] * local.y + m.m[6] * local.z,
            m.m[8] * local.x + m.m[9] * local.y + m.m[10] * local.z};
}

// Records which legs were reported as planted, in order. The model is given its address, so a test
// has to unregister it before it goes out of scope.
struct FootPlants : IModelNotify {
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootPlant(IModel*, uint32_t leg, const Vec3&, const Vec3&) override { legs.push_back(leg); }
    std::vector<uint32_t> legs;
};

class ModelIkTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so models do not carry over from one to the
    // next.
    CIkModels m_models;
};

}  // namespace

// Covers how the given weights, limits and blends are converted into joint values, and that
// setting the same joints again keeps their turns.
TEST_F(ModelIkTest, AimJointsNormaliseTheirWeightsAndKeepStoredTurns) {
    CModel* model = m_models.Make(u"head.mdl", kHead);
    model->AimIKEnable(true, 0.0f, true);
    const uint64_t tokens[3] = {Tok("Spine02"), Tok("Spine03"), Tok("Head")};
    // The stored weight is a share of what the joints before have left: 0.5 of 1, then 0.5 of the
    // remaining 0.5, which is 1. The negative one is stored by its size and marks its joint
    // noCarry.
    const float weights[3] = {0.5f, 0.5f, -0.25f};
    const float limits[3] = {1, 4, 1};
    const float blends[3] = {0.5f, 1.0f, 0.2f};
    model->AimIKSetParams(0, 0, 3, tokens, weights, limits, blends, true);
    // A reference to the array itself, so the checks after the second call see the new contents.
    const TFArray<ModelIKAimJoint>& joints = model->m_ikc->modelIKData->aimJoints;
    ASSERT_EQ(joints.Count(), 3u);
    EXPECT_FLOAT_NEAR(joints[0].weight, 0.5f);
    EXPECT_FLOAT_NEAR(joints[1].weight, 1.0f) << "the second takes all the first left";
    EXPECT_FLOAT_NEAR(joints[2].weight, 0.25f);
    EXPECT_EQ(joints[2].noCarry, 1u);
    // The limit of 4 given above is cut to the maximum.
    EXPECT_FLOAT_NEAR(joints[1].angleLimit, IK_ANGLE_MAX);
    EXPECT_NEAR(ModelIKBlendFactor(0.1f, joints[1].blendTime), 0.0f, 1e-6f)
        << "a blend value of 1 freezes the joint";
    EXPECT_FLOAT_NEAR(joints[2].blendTime, joints[0].blendTime) << "blend values below 0.5 act as 0.5";

    // Setting the same joints again hands each its stored turn.
    model->m_ikc->modelIKData->aimJoints[0].stored = {0, 0, 0.6f, 0.8f};
    // The turn written just before, (0, 0, 0.6, 0.8), has unit length and differs from the
    // identity, so finding it again shows it was handed over.
    model->AimIKSetParams(0, 0, 3, tokens, weights, limits, blends, false);
    ASSERT_EQ(joints.Count(), 3u);
    EXPECT_FLOAT_NEAR(joints[0].stored.z, 0.6f);
    EXPECT_FLOAT_NEAR(joints[0].lifetime, 0.0f);
}

// Two joints get the same target and differ in their blend value, 0.5 against 1, so a difference
// in their turn comes from the blend.
TEST_F(ModelIkTest, AimTurnsTheBlendingJointAndLeavesTheFrozenOne) {
    CModel* model = m_models.Make(u"head.mdl", kHead);
    model->AimIKEnable(true, 0.0f, true);
    const uint64_t tokens[2] = {Tok("Spine03"), Tok("Head")};
    const float weights[2] = {0.5f, 0.5f};
    const float limits[2] = {1, 1};
    const float blends[2] = {0.5f, 1.0f};
    model->AimIKSetParams(0, 0, 2, tokens, weights, limits, blends, false);
    // Level with the head at z = -16 and 45 degrees to the side of its facing, so the turn asked
    // for is a sideways one.
    model->AimIKSetTargetPoint(Vec3{20, -20, -16});
    const Vec3 before = WorldAxis(model, "Spine03", Vec3{0, -1, 0});
    ModelIKAnimate(model, 0.1f, true);
    const TFArray<ModelIKAimJoint>& joints = model->m_ikc->modelIKData->aimJoints;
    EXPECT_GT(Angle(before, WorldAxis(model, "Spine03", Vec3{0, -1, 0})), 1.0f);
    // The last part of a turn's quaternion is 1 for no turn, so a smaller value means the joint
    // has turned.
    EXPECT_LT(joints[0].stored.w, 0.9999f) << "the blending joint stores a turn";
    EXPECT_NEAR(joints[1].stored.w, 1.0f, 1e-6f) << "the frozen joint stores none";
    float* position;
    float* orientation;
    // Reads the local turn. The head's world turn would also contain what Spine03 passes down to
    // it.
    ASSERT_TRUE(model->GetLocalBoneTransform(model->GetBoneIndex(Tok("Head")), &position, &orientation));
    EXPECT_NEAR(orientation[3], 1.0f, 1e-6f) << "the frozen joint keeps its animated turn";
}

// The same 45 degrees ends at 30 sideways but at 10 upward, while 5 degrees is inside the edge and
// stays as it is.
TEST_F(ModelIkTest, EyesStopAtTheirEllipticEdge) {
    struct Case {
        Vec3 direction;
        float expected;
    } const cases[] = {
        {{std::sin(45 * DEG), -std::cos(45 * DEG), 0}, 30.0f},
        {{0, -std::cos(45 * DEG), -std::sin(45 * DEG)}, 10.0f},
        {{std::sin(5 * DEG), -std::cos(5 * DEG), 0}, 5.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own model and name: heada, headb, headc.
        const std::u16string path = u"head" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".mdl";
        CModel* model = m_models.Make(path.c_str(), kHead);
        model->AimIKEnable(true, 0.0f, true);
        model->AimIKEnableEyes(true);
        // The middle between the two eyes. Both are expected to turn by the same angle, measured
        // from here: the left eye aiming for itself at the 5 degree target would need nearly 8.
        const Vec3 centre = {0, -1, -17};
        model->AimIKSetTargetPoint(Vec3{centre.x + 10 * c.direction.x, centre.y + 10 * c.direction.y,
                                        centre.z + 10 * c.direction.z});
        ModelIKAnimate(model, 0.1f, true);
        EXPECT_NEAR(Angle(Vec3{0, -1, 0}, WorldAxis(model, "EyeL", Vec3{0, -1, 0})), c.expected, 0.05f);
        EXPECT_NEAR(Angle(Vec3{0, -1, 0}, WorldAxis(model, "EyeR", Vec3{0, -1, 0})), c.expected, 0.05f);
    }
}

// An unknown key is recorded as the request and changes nothing else; a known one is applied, and
// applying it a second time leaves later changes alone.
TEST_F(ModelIkTest, PresetsApplyOnceAndUnknownKeysAreOnlyRequested) {
    CModel* model = m_models.Make(u"head.mdl", kHead);
    model->AimIKEnable(true, 0.0f, true);
    const uint64_t tokens[1] = {Tok("Head")};
    const float one[1] = {1.0f};
    ModelIKPresetDesc desc = {Tok("look"), 0, 0, 1.0f, 0.5f, 3.0f, 2.0f, one, one, one, 1 | 4};
    ModelIKRegisterPreset(1, tokens, desc);
    model->AimIKSetPreset(Tok("unknown"));
    // 0 stands for no preset applied.
    EXPECT_EQ(model->AimIKGetPreset(), 0u);
    EXPECT_EQ(model->m_ikc->modelIKData->requestedPreset, Tok("unknown"));
    ModelIKApplyPreset(model, Tok("look"));
    EXPECT_EQ(model->AimIKGetPreset(), Tok("look"));
    float yaw, lower, upper, nearDistance;
    model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    EXPECT_FLOAT_NEAR(yaw, 1.0f);
    EXPECT_FLOAT_NEAR(upper, 0.5f);
    // Overwrites the preset's values, so that applying it again would show up in the yaw.
    model->AimIKSetParams2(0.1f, 0.1f, 0.1f, 0.0f);
    ModelIKApplyPreset(model, Tok("look"));
    model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
    EXPECT_FLOAT_NEAR(yaw, 0.1f) << "the applied preset is not applied again";
    // The presets are registered outside the model and would still be there for the next test.
    ModelIKClearPresets();
}

// On level ground the solve must change nothing, which checks the signs of offsets and heights
// against each other. A second model then stands on ground that reports a 50 degree slope.
TEST_F(ModelIkTest, FeetStayOnFlatGroundAndTiltAtMost35Degrees) {
    CModel* model = m_models.Make(u"legs.mdl", kLegs);
    Ground ground;
    FootPlants plants;
    model->RegisterNotifier(&plants);
    model->FootIKEnable(Probe, &ground);
    const uint64_t ankles[2] = {Tok("ankleL"), Tok("ankleR")};
    model->FootIKSetParams(2, ankles, 0, 1.0f, nullptr);
    model->FootIKSetActive(1);
    // Taken before the pass, as the solve writes into the same pose.
    const Vec3 left = m_models.BoneAt(model, "ankleL");
    ModelIKAnimate(model, 0.1f, true);
    // The count is 0 until the first solve has accepted the legs, so this shows that the solver
    // ran.
    EXPECT_EQ(model->m_ikc->modelIKData->legCount, 2u);
    // Each ankle is 0.5 above the root and 0.5 above the ground, so both corrections are 0.
    EXPECT_FLOAT_NEAR(model->m_ikc->modelIKData->pelvisDrop, 0.0f);
    const Vec3 after = m_models.BoneAt(model, "ankleL");
    EXPECT_NEAR(after.x, left.x, 1e-3f);
    EXPECT_NEAR(after.y, left.y, 1e-3f);
    EXPECT_NEAR(after.z, left.z, 1e-3f);
    // Both feet stand on the ground, but a biped reports one plant per pass.
    EXPECT_EQ(plants.legs, std::vector<uint32_t>{0}) << "the first plant is the next stepping leg's";
    model->UnregisterNotifier(&plants);

    CModel* tilted = m_models.Make(u"tilted.mdl", kLegs);
    // Leans along x, so the tilt turns about y. That moves the ankle's x axis, the one the foot's
    // turn is taken from and the one measured below.
    ground.normal = {std::sin(50 * DEG), 0, -std::cos(50 * DEG)};
    tilted->FootIKEnable(Probe, &ground);
    tilted->FootIKSetParams(2, ankles, 0, 1.0f, nullptr);
    tilted->FootIKSetActive(1);
    ModelIKAnimate(tilted, 0.1f, true);
    EXPECT_NEAR(Angle(Vec3{1, 0, 0}, WorldAxis(tilted, "ankleL", Vec3{1, 0, 0})), 35.0f, 0.05f);
}

// The left foot's ground is 10 lower, more than the pelvis may go down.
TEST_F(ModelIkTest, APelvisDropsHalfALegForADeepStepAndTheOtherFootStopsAtItsLiftLimit) {
    CModel* model = m_models.Make(u"legs.mdl", kLegs);
    Ground ground;
    ground.stepZ = 10.0f;
    model->FootIKEnable(Probe, &ground);
    const uint64_t ankles[2] = {Tok("ankleL"), Tok("ankleR")};
    model->FootIKSetParams(2, ankles, 0, 1.0f, nullptr);
    model->FootIKSetActive(1);
    ModelIKAnimate(model, 0.1f, true);
    const ModelIKData* ik = model->m_ikc->modelIKData;
    // The left foot asks for 10, and half of its 9.96 leg is 4.98.
    EXPECT_NEAR(ik->pelvisDrop, 0.5f * ik->legLength[0], 1e-4f);
    EXPECT_GT(m_models.BoneAt(model, "ankleL").z, 0.0f) << "the left foot reaches down the step";
    // The right foot would have to rise back to the ground: it stops at its
    // lift limit, halfway between its dropped ankle and hip heights.
    const float drop = ik->pelvisDrop;
    // With the drop of 4.98 the hip is at -5.02 and the ankle at 4.48, so the middle is about
    // -0.27. The ground at 0 would have asked for -0.5.
    EXPECT_NEAR(m_models.BoneAt(model, "ankleR").z, ((-10.0f + drop) + (-0.5f + drop)) * 0.5f, 0.01f);
}

// Covers two separate checks: the setters cut long lists to four, and the first solve refuses a
// biped that does not have two legs.
TEST_F(ModelIkTest, AnkleListsAreCutToFourAndOddBipedsStayUnsolved) {
    CModel* model = m_models.Make(u"legs.mdl", kLegs);
    Ground ground;
    model->FootIKEnable(Probe, &ground);
    TestSupport::CLogLines log;
    // The tokens are counted here, not resolved, so repeated and unknown ones do no harm to this
    // part.
    const uint64_t six[6] = {Tok("ankleL"), Tok("ankleR"), Tok("ankleL"), Tok("ankleR"), Tok("a"), Tok("b")};
    const float limits[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    model->FootIKSetParams(6, six, 0, 1.0f, limits);
    EXPECT_EQ(model->m_ikc->modelIKData->deferredAnkleBoneCount, 4u);
    // The limits are cut along with the tokens, and the fourth still belongs to the fourth leg.
    EXPECT_FLOAT_NEAR(model->m_ikc->modelIKData->footLiftLimit[3], 0.4f);
    EXPECT_EQ(log.Count("6 ankle tokens, only the first 4 are used", LOG_ERROR), 1u);
    // This setter has to cut the list as well.
    model->FootIKSetAnkleTokens(6, six);
    EXPECT_EQ(model->m_ikc->modelIKData->deferredAnkleBoneCount, 4u);

    // Three passes the cut but is no valid biped.
    model->FootIKSetAnkleTokens(3, six);
    model->FootIKSetActive(1);
    ModelIKAnimate(model, 0.1f, true);
    // The second pass is refused again but must not log again.
    ModelIKAnimate(model, 0.1f, true);
    EXPECT_EQ(log.Count("a biped needs 2 ankle bones, 3 given", LOG_ERROR), 1u);
    EXPECT_EQ(model->m_ikc->modelIKData->legCount, 0u);
}

// Level ground must leave all four feet where they are, through the body tilt, the leg placement
// and the foot roll.
TEST_F(ModelIkTest, AQuadrupedOnFlatGroundKeepsItsFeet) {
    // Legs bend about x; the hips sit at their body bones (zero-length
    // clavicle and shoulder chains stay as they are).
    std::vector<CTestBone> bones = {{"root", -1, {0, 0, 0}}, {"chest", 0, {0, 0, -10}}, {"hips", 0, {0, 5, -10}}};
    const char* legs[4][3] = {{"hipFL", "kneeFL", "ankleFL"},
                              {"hipFR", "kneeFR", "ankleFR"},
                              {"hipBL", "kneeBL", "ankleBL"},
                              {"hipBR", "kneeBR", "ankleBR"}};
    for (int leg = 0; leg < 4; ++leg) {
        // The index the hip is about to get, taken before it is added. The knee names it as its
        // parent, and the ankle names base + 1.
        const int32_t base = static_cast<int32_t>(bones.size());
        // The front legs hang from the chest and the back legs from the hips bone.
        bones.push_back({legs[leg][0], leg < 2 ? 1 : 2, {0, 0, 0}});
        bones.push_back({legs[leg][1], base, {0, -1.5f, 5}});
        bones.push_back({legs[leg][2], base + 1, {0, 1.5f, 4.5f}});
    }
    CModel* model = m_models.Make(u"quad.mdl", bones);
    Ground ground;
    model->FootIKEnable(Probe, &ground);
    const uint64_t ankles[4] = {Tok("ankleFL"), Tok("ankleFR"), Tok("ankleBL"), Tok("ankleBR")};
    model->FootIKSetParams(4, ankles, 0, 1.0f, nullptr);
    // These become the quad legs. The other two are the front kind, and the first solve needs
    // both.
    const uint32_t backLegs[2] = {2, 3};
    // The hip bones serve as clavicles too, each sitting exactly on its body bone.
    const char* clavicles[4] = {"hipFL", "hipFR", "hipBL", "hipBR"};
    // The leg offsets lie in the y-z plane, so x is the axis the knees bend about.
    const uint64_t axes[4] = {IK_KNEE_AXIS_X, IK_KNEE_AXIS_X, IK_KNEE_AXIS_X, IK_KNEE_AXIS_X};
    EXPECT_EQ(model->FootIKSetKneeAxii(4, axes), 4u);
    // The two body probe points are at root height, under the chest at y = 0 and under the hips at
    // y = 5. Both hit z = 0, so the slope found is level.
    model->FootIKSetQuadParamsByName(0.5f, 2, backLegs, Vec3{0, 0, 0}, Vec3{0, 5, 0}, "chest", "hips", 4, clavicles,
                                     0.5f, 0.5f, 0.9f);
    model->FootIKSetActive(1);
    std::vector<Vec3> before;
    for (const auto& leg : legs)
        before.push_back(m_models.BoneAt(model, leg[2]));
    ModelIKAnimate(model, 0.1f, true);
    const ModelIKData* ik = model->m_ikc->modelIKData;
    ASSERT_EQ(ik->legCount, 4u);
    // The first solve has replaced itself with the quadruped solver.
    EXPECT_EQ(ik->footSolve, &ModelIKFootSolveQuad);
    // One bit per leg: all four found ground.
    EXPECT_EQ(ik->plantedMask, 0xfu);
    for (int leg = 0; leg < 4; ++leg) {
        const Vec3 after = m_models.BoneAt(model, legs[leg][2]);
        EXPECT_NEAR(after.x, before[leg].x, 0.05f) << leg;
        EXPECT_NEAR(after.y, before[leg].y, 0.05f) << leg;
        EXPECT_NEAR(after.z, before[leg].z, 0.05f) << leg;
    }
}

// Follows one arm through its life: defined, switched on, at its goal, fading out, off and freed.
TEST_F(ModelIkTest, ArmsReachTheirGoalAndFadeBackToTheAnimation) {
    CModel* model = m_models.Make(u"arm.mdl", kArm);
    model->ArmIKSetArm(0, Tok("hand"), Vec3{1, 0, 0}, 0.0f);
    EXPECT_FALSE(model->ArmIKIsActive()) << "defined arms wait for ArmIKEnable";
    // Within reach: the wrist has to go to (3.5, 2, -10), about 4 from the shoulder, and the arm
    // is about 6 long.
    const Vec3 goal = {4, 2, -10};
    model->ArmIKSetTarget(0, goal);
    model->ArmIKEnable(0, true, 0.0f, false);
    EXPECT_TRUE(model->ArmIKIsActive());
    // The goal is for the hand. The wrist stays half a unit behind it, as in the skeleton.
    const Vec3 offset = {-0.5f, 0, 0};
    ModelIKAnimate(model, 0.1f, true);
    const Vec3 wrist = m_models.BoneAt(model, "wrist");
    EXPECT_NEAR(wrist.x, goal.x + offset.x, 1e-3f);
    EXPECT_NEAR(wrist.y, goal.y + offset.y, 1e-3f);
    EXPECT_NEAR(wrist.z, goal.z + offset.z, 1e-3f);

    // Switching off with a time starts a fade instead of dropping the arm at once.
    model->ArmIKEnable(0, false, 0.5f, false);
    EXPECT_TRUE(model->ArmIKIsFadingOut());
    // Read before the pass, because it is the position the fade blends toward.
    const Vec3 hand = m_models.BoneAt(model, "hand");
    ModelIKAnimate(model, 0.1f, true);
    const ModelIKArm& arm = model->m_ikc->armData->arms[0];
    // The step is taken off first, so 0.5 - 0.1 = 0.4 s are left and the share kept is 0.1 to the
    // power 0.25.
    const float f = std::pow(0.1f, 0.1f / 0.4f);
    EXPECT_NEAR(f, 0.562f, 0.001f);
    EXPECT_NEAR(arm.fadeOutRemaining, 0.4f, 1e-6f);
    EXPECT_NEAR(arm.currentPosition.x, f * goal.x + (1 - f) * hand.x, 1e-4f);
    EXPECT_NEAR(arm.currentPosition.y, f * goal.y + (1 - f) * hand.y, 1e-4f);
    // A frame without time spends none of the fade.
    ModelIKAnimate(model, 0.0f, false);
    EXPECT_NEAR(arm.fadeOutRemaining, 0.4f, 1e-6f);
    // 0.6 s in all, more than the 0.4 s still left.
    for (int i = 0; i < 6; ++i)
        ModelIKAnimate(model, 0.1f, true);
    EXPECT_FALSE(model->ArmIKIsFadingOut());
    EXPECT_FALSE(model->ArmIKIsActive());
    EXPECT_EQ(arm.enabled, 0u) << "the fade's end switches the arm off";
    EXPECT_NEAR(arm.fadeOutRemaining, 0.0f, 1e-6f);
    // Frees the arm records, so `arm` must not be read after this call.
    model->ArmIKEnableAll(false, 0.0f);
    EXPECT_EQ(model->m_ikc->armData, nullptr);
}

// Arm 0 names a bone that the skeleton lacks and arm 1 a real one. The first must wait without
// disturbing the second.
TEST_F(ModelIkTest, ArmsBlendTowardTheirGoalEvenInAFrameWithoutTimeAndArmsWithoutTheirHandWait) {
    CModel* model = m_models.Make(u"armblend.mdl", kArm);
    model->ArmIKSetArm(0, Tok("missing"), Vec3{1, 0, 0}, 0.0f);
    model->ArmIKSetArm(1, Tok("hand"), Vec3{1, 0, 0}, 0.0f);
    const Vec3 goal = {4, 2, -10};
    model->ArmIKSetTarget(0, goal);
    model->ArmIKSetTarget(1, goal);
    model->ArmIKEnable(0, true, 0.0f, false);
    // A blend-in over 0.5 s, so one pass of 0.1 s leaves the arm on its way.
    model->ArmIKEnable(1, true, 0.5f, false);
    const Vec3 start = m_models.BoneAt(model, "hand");
    ModelIKAnimate(model, 0.1f, true);
    const ModelIKArm& waiting = model->m_ikc->armData->arms[0];
    // The token stays unresolved and the position is still at its initial zero, although the arm
    // is enabled and has a goal.
    EXPECT_EQ(waiting.handBone, -1);
    EXPECT_FLOAT_NEAR(waiting.currentPosition.x, 0.0f);
    EXPECT_FLOAT_NEAR(waiting.currentPosition.z, 0.0f);
    const ModelIKArm& arm = model->m_ikc->armData->arms[1];
    // About 0.631: the hand starts at x = 6.5 and the goal is at 4, so the first pass reaches
    // about 5.58.
    const float f = std::pow(0.1f, 0.1f / 0.5f);
    const Vec3 first = {f * start.x + (1 - f) * goal.x, f * start.y + (1 - f) * goal.y, f * start.z + (1 - f) * goal.z};
    EXPECT_NEAR(arm.currentPosition.x, first.x, 1e-4f);
    EXPECT_NEAR(arm.currentPosition.y, first.y, 1e-4f);
    // Makes sure that there is still a way to go; at the goal, the next check would pass without
    // any blending.
    ASSERT_GT(std::fabs(first.x - goal.x) + std::fabs(first.y - goal.y), 0.5f);
    // A frame without time blends as 0.0001 s.
    ModelIKAnimate(model, 0.0f, false);
    // About 0.9995, which moves x by roughly 0.0007. That is far above the tolerance of 1e-5, so a
    // frame that did not blend would fail.
    const float g = std::pow(0.1f, 0.0001f / 0.5f);
    EXPECT_NEAR(arm.currentPosition.x, g * first.x + (1 - g) * goal.x, 1e-5f);
    EXPECT_NEAR(arm.currentPosition.y, g * first.y + (1 - g) * goal.y, 1e-5f);
}

TEST_F(ModelIkTest, TerrainTiltFollowsTheSlopeWithinItsClamps) {
    // The free case follows the whole slope of 30 degrees. In the clamped one the normal's y part
    // is cut to sin 10 while its z part stays cos 30, which gives about 11.3 degrees.
    struct Case {
        bool clamped;
        float expected;
    } const cases[] = {{false, 30.0f},
                       {true, std::atan(std::sin(10 * DEG) / std::cos(30 * DEG)) / DEG}};
    int n = 0;
    for (const Case& c : cases) {
        const std::u16string path = u"slope" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".mdl";
        CModel* model = m_models.Make(path.c_str(), kLegs);
        Ground ground;
        // Unit length, leaning along y by 30 degrees.
        ground.normal = {0, std::sin(30 * DEG), -std::cos(30 * DEG)};
        ASSERT_TRUE(model->TerrainOrientEnable(true));
        model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 19.685f, 39.37f, 0.01f, &ground, 0.5f);
        if (c.clamped) {
            // The axis that the normal leans along, so the clamp acts on this slope.
            const Vec3 axis = {0, 1, 0};
            const float ten = 10 * DEG;
            model->TerrainOrientSetClamps(1, &axis, &ten, &ten);
            Vec3 outAxis;
            float lower, upper;
            model->TerrainOrientGetClamps(1, &outAxis, &lower, &upper);
            EXPECT_NEAR(lower, ten, 1e-5f);
            EXPECT_NEAR(upper, ten, 1e-5f);
        }
        // Three seconds of passes, so that fade and smoothing have run out before the angle is
        // measured.
        for (int frame = 0; frame < 30; ++frame)
            ModelIKAnimate(model, 0.1f, true);
        EXPECT_EQ(model->m_ikc->terrainOrientData->state, 2u);
        // The model's up, the negated z axis of its own placement, which is what the terrain pass
        // turns here.
        const Vec3 up = {-model->m_transform.m[2], -model->m_transform.m[6], -model->m_transform.m[10]};
        EXPECT_NEAR(Angle(Vec3{0, 0, -1}, up), c.expected, 0.05f);
    }
}

// The animate pass orients the model to the terrain after a move: a pass
// with no move and no samples leaves the ground unprobed. (Turning the
// model's own placement is a move; here the turn goes to an object.)
TEST_F(ModelIkTest, TerrainIsProbedByAPassAfterAMoveOnly) {
    CModel* model = m_models.Make(u"walker.mdl", kLegs);
    Ground ground;
    ASSERT_TRUE(model->TerrainOrientEnable(true));
    model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 19.685f, 39.37f, 0.01f, &ground, 0.5f);
    // Only its address is used, as the receiver of the turn.
    int object = 0;
    model->TerrainOrientSetObject(&object);
    // With neither IK nor constraints on, the probe calls counted below come from the terrain pass
    // alone.
    ASSERT_FALSE(model->IKIsActive() || model->HasBoneConstraints());
    Mat34 at;
    MathMat34Identity(&at);
    // Two moves, to show that a later one wakes the probe again after passes that stood still.
    for (const float x : {5.0f, 6.0f}) {
        SCOPED_TRACE(x);
        at.m[3] = x;
        const int before = ground.calls;
        // A static model is posed at its new place at once.
        model->SetTransform(&at);
        model->AnimateNow();
        const int moved = ground.calls;
        EXPECT_GT(moved, before);
        model->AnimateNow();
        model->AnimateNow();
        EXPECT_EQ(ground.calls, moved) << "no move, no samples";
    }
}

// Turning its own placement keeps the model's passes going while the tilt
// still changes (a fade, a slow smoothing); once it has settled, a pass
// without a move or samples probes nothing.
TEST_F(ModelIkTest, ATiltOfItsOwnPlacementKeepsPassesGoingUntilItSettles) {
    // A slope across both axes under a turned model, and one that tilts
    // about a single axis only.
    struct Case {
        Vec3 normal;
        float yaw;
    } const cases[] = {{{0.2f, 0.45f, -0.87f}, 37 * DEG}, {{std::sin(30 * DEG), 0, -std::cos(30 * DEG)}, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::u16string path = u"tilted" + std::u16string(1, static_cast<char16_t>(u'a' + n++)) + u".mdl";
        CModel* model = m_models.Make(path.c_str(), kLegs);
        Ground ground;
        ground.normal = c.normal;
        // The first case's normal is only roughly of unit length, and the slope is computed from
        // its z.
        MathNormalize(&ground.normal, 1e-6f);
        // The angle between the normal and straight up.
        const float slope = std::acos(-ground.normal.z) / DEG;
        ASSERT_TRUE(model->TerrainOrientEnable(true));
        model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 19.685f, 39.37f, 0.01f, &ground, 0.5f);
        ASSERT_FALSE(model->IKIsActive() || model->HasBoneConstraints());
        // Reads the placement anew at each call, so the loops below see each pass's result.
        auto tilt = [&] {
            const Vec3 up = {-model->m_transform.m[2], -model->m_transform.m[6], -model->m_transform.m[10]};
            return Angle(Vec3{0, 0, -1}, up);
        };
        // Works in three stages: passes until the tilt is near the expected angle, passes until
        // the model is no longer marked as moved, then three more that must neither probe nor
        // change the tilt.
        auto settle = [&](float expected) {
            // Both loops stop at 200 passes, so a tilt that does not settle fails a check instead
            // of hanging the test.
            for (int pass = 0; pass < 200 && std::fabs(tilt() - expected) > 0.05f; ++pass) {
                // Each pass is given its 0.1 s by hand.
                model->m_animPendingTime = 0.1f;
                model->Animate();
            }
            EXPECT_NEAR(tilt(), expected, 0.05f);
            for (int pass = 0; pass < 200 && (model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY); ++pass) {
                model->m_animPendingTime = 0.1f;
                model->Animate();
            }
            const int settled = ground.calls;
            for (int pass = 0; pass < 3; ++pass) {
                model->m_animPendingTime = 0.1f;
                model->Animate();
            }
            EXPECT_EQ(ground.calls, settled) << "a settled tilt is no move";
            EXPECT_NEAR(tilt(), expected, 0.05f);
        };
        Mat34 at;
        MathMat34Identity(&at);
        const float yaw = c.yaw;
        // A turn about z by the case's yaw; the tilt has to come on top of it.
        at.m[0] = at.m[5] = std::cos(yaw);
        at.m[1] = -std::sin(yaw);
        at.m[4] = std::sin(yaw);
        at.m[3] = 5.0f;
        model->SetTransform(&at);
        {
            SCOPED_TRACE("fading in");
            settle(slope);
            EXPECT_EQ(model->m_ikc->terrainOrientData->state, 2u);
        }
        // A new slope, found at the next move, is followed at the smoothing
        // rate over the passes after it.
        ground.normal = {0, std::sin(20 * DEG), -std::cos(20 * DEG)};
        // The value that was 0.01 is now 0.5, which slows the smoothing enough for the new slope
        // to take several passes.
        model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 19.685f, 39.37f, 0.5f, &ground, 0.5f);
        at.m[3] = 6.0f;
        model->SetTransform(&at);
        EXPECT_NEAR(tilt(), slope, 0.05f) << "a pass without time keeps the smoothed slope";
        {
            SCOPED_TRACE("a new slope");
            settle(20.0f);
        }
        // Switched off, the fade starts at the next move and runs out over the
        // passes after it; the move after that is placed as it is given.
        model->TerrainOrientEnable(false);
        at.m[3] = 7.0f;
        model->SetTransform(&at);
        // State 0 is off, reached when the fade has run out.
        for (int pass = 0; pass < 200 && model->m_ikc->terrainOrientData->state; ++pass) {
            model->m_animPendingTime = 0.1f;
            model->Animate();
        }
        EXPECT_EQ(model->m_ikc->terrainOrientData->state, 0u);
        at.m[3] = 8.0f;
        model->SetTransform(&at);
        EXPECT_NEAR(tilt(), 0.0f, 0.05f);
    }
}

// Works on the terrain record directly, so that the fade can be put at a chosen point without
// running passes.
TEST_F(ModelIkTest, TerrainSwitchesFadeBothWaysAndSpineListsStopAtAZeroToken) {
    CModel* model = m_models.Make(u"legs.mdl", kLegs);
    model->TerrainOrientEnable(true);
    ModelIKTerrainOrientData* t = model->m_ikc->terrainOrientData;
    EXPECT_TRUE(model->TerrainOrientIsEnabled());
    // Three quarters of the fade-in are still to come, so the tilt is a quarter on and needs only
    // that quarter to go back.
    t->fadeRemaining = 0.75f;
    model->TerrainOrientEnable(false);
    // 3 is fading out. It no longer counts as enabled, as the check below shows.
    EXPECT_EQ(t->state, 3u);
    EXPECT_FLOAT_NEAR(t->fadeRemaining, 0.25f) << "the fade reverses from where it was";
    EXPECT_FALSE(model->TerrainOrientIsEnabled());

    // The zero ends the list, so the third token is ignored although the count given is 3.
    const uint64_t tokens[3] = {Tok("pelvis"), 0, Tok("hipL")};
    model->TerrainOrientSetSpineBones(3, tokens);
    EXPECT_EQ(t->spineTokens.Count(), 1u);
    // An empty list starts a fade of the model's own fade length.
    model->TerrainOrientSetSpineBones(0, nullptr);
    EXPECT_FLOAT_NEAR(t->spineFadeDuration, t->fadeDuration);
    // Two seconds of fading, after which the old tokens must be gone.
    for (int frame = 0; frame < 20; ++frame)
        ModelIKSpineCounterRotate(model, 0.1f);
    EXPECT_EQ(t->spineTokens.Count(), 0u);
}

// The probe is held in three places: the component, the foot record and the terrain record.
// Clearing it through the component has to reach all of them.
TEST_F(ModelIkTest, ClearingTheProbeClearsItEverywhere) {
    CModel* model = m_models.Make(u"legs.mdl", kLegs);
    Ground ground;
    model->IKSetGroundProbe(Probe, &ground);
    model->FootIKEnable(Probe, &ground);
    model->TerrainOrientEnable(true);
    model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 1, 1, 1, &ground, 1);
    model->IKSetGroundProbe(nullptr, nullptr);
    EXPECT_EQ(model->m_ikc->probe, nullptr);
    EXPECT_EQ(model->m_ikc->modelIKData->probe, nullptr);
    EXPECT_EQ(model->m_ikc->terrainOrientData->probe, nullptr);
    EXPECT_TRUE(model->FootIKIsEnabled());
    // The null root is never read, since the step returns at the missing probe first.
    EXPECT_EQ(ModelIKFootStep(model->m_ikc->modelIKData, nullptr, 0.1f), 0);
    // The record stays although nothing uses it any more.
    model->FootIKDisable();
    EXPECT_NE(model->m_ikc->modelIKData, nullptr) << "foot IK clears free-when-idle";
    // The last argument marks the record to be freed when idle, so switching aim off again removes
    // it.
    model->AimIKEnable(true, 0, true);
    model->AimIKEnable(false, 0, true);
    EXPECT_EQ(model->m_ikc->modelIKData, nullptr);
}

// One bad element must reset the whole placement, in each round.
TEST_F(ModelIkTest, AnInvalidPlacementBecomesTheIdentityEveryTimeAndIsReportedOnce) {
    TestSupport::CLogLines log;
    CModel* model = m_models.Make(u"nan.mdl", kLegs);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        model->m_transform.m[3] = std::nanf("");
        // A valid number in an otherwise bad matrix. Finding 1 here afterwards shows that the
        // matrix was replaced as a whole and not only its bad element.
        model->m_transform.m[0] = 5.0f;
        ModelIKTerrainOrientPass(model, 0.1f);
        EXPECT_TRUE(MathMat34IsValid(model->m_transform));
        EXPECT_FLOAT_NEAR(model->m_transform.m[0], 1.0f);
        EXPECT_FLOAT_NEAR(model->m_transform.m[3], 0.0f);
    }
    // Once per run at most, whatever earlier tests have reported.
    EXPECT_LE(log.Count(std::string_view("Pre Terrain Orient xform")), 1u);
}

// The pass checks the world pose only while foot, aim, eyes or an arm is
// on, and reports a bad matrix once per run with what was on. No other test
// of the program spoils a pose under IK, so the report is this test's.
TEST_F(ModelIkTest, ABadWorldMatrixIsCheckedOnlyUnderIkAndReportedOnce) {
    TestSupport::CLogLines log;
    CModel* model = m_models.Make(u"spoilt.mdl", kHead);
    float root[4][4];
    ModelGrannyMat34To44(model->m_transform, root);
    // The root: above every bone that the arm below moves.
    const auto spoil = [&] { Kit::KitGetWorldPose4x4Array(model->m_worldPose)[0][3][0] = std::nanf(""); };
    // An arm that is defined but not enabled: straight to the constraints.
    model->ArmIKSetArm(0, Tok("EyeR"), Vec3{1, 0, 0}, 0.0f);
    // The arm has been defined but not enabled, so the pass must not look at the pose.
    spoil();
    ModelIKPass(model, root, 0.1f);
    EXPECT_FALSE(log.Has(std::string_view("IK (")));
    model->ArmIKEnable(0, true, 0.0f, false);
    model->AimIKEnable(true, 0.0f, false);
    for (int round = 0; round < 2; ++round) {
        // Spoiled again in each round, so that the second pass also has something to find.
        spoil();
        ModelIKPass(model, root, 0.1f);
    }
    // The report names what was on, then the bad bone by index and name.
    EXPECT_EQ(log.Count(std::string_view("IK ( aim arm ): \nbone(0,root), \n"), LOG_ERROR), 1u);
    // Counts lines of this kind whatever they list, so a second report with other contents would
    // fail too.
    EXPECT_EQ(log.Count(std::string_view("IK (")), 1u) << "once per run";
}

// A preset request is applied when nothing was applied or the applied key
// is the one last requested; applying switches aim IK on or off with a
// quarter-second fade, then installs the joints, limits, speed and lock.
TEST_F(ModelIkTest, PresetsInstallTheirParametersAndSwitchAimOnlyWhenFree) {
    CModel* model = m_models.Make(u"presets.mdl", kHead);
    const uint64_t look = Tok("look"), rest = Tok("rest");
    const uint64_t lookJoints[2] = {Tok("Spine03"), Tok("Head")};
    // One set of weights to be normalised and two filler arrays that both presets share.
    const float lookWeights[2] = {1, 3}, ones[2] = {1, 1}, halves[2] = {0.5f, 0.5f};
    // look: normalised weights and a locked offset, aim off; rest: aim on.
    ModelIKRegisterPreset(2, lookJoints, {look, Tok("Head"), 0, 1.0f, 0.5f, 3.0f, 2.0f, ones, lookWeights, halves, 6});
    const uint64_t restJoints[1] = {Tok("Head")};
    const float restWeights[1] = {2};
    // This preset does not normalise, so its weight of 2 is expected to arrive unchanged.
    ModelIKRegisterPreset(1, restJoints, {rest, 0, 0, 0.2f, 0.1f, 5.0f, 0.5f, ones, restWeights, halves, 1});

    // Creates the component but no IK record, which is the state the next check needs.
    model->FootIKSuspend(true);
    model->AimIKSetPreset(look);
    EXPECT_EQ(model->m_ikc->modelIKData, nullptr) << "no record: nothing happens";
    Ground ground;
    // Creates the record that presets are installed into.
    model->FootIKEnable(Probe, &ground);
    ModelIKData* ik = model->m_ikc->modelIKData;
    ASSERT_TRUE(ik);

    // One request and the full state expected after it. The steps build on each other, so their
    // order matters.
    struct Step {
        uint64_t request;
        uint64_t applied, requested;
        bool aimOn;        // AimIKIsEnabled afterwards
        // The last fade times set. They stay after a switch, so the fade-in is still 0.25 when aim
        // has gone off again.
        float fadeIn, fadeOut;
    } const steps[] = {
        {look, look, look, false, 0.0f, 0.0f},          // nothing applied yet; aim already off
        {rest, rest, rest, true, 0.25f, 0.0f},          // aim switched on with a fade-in
        {look, look, look, false, 0.25f, 0.25f},        // and off with a fade-out
        {Tok("unknown"), look, Tok("unknown"), false, 0.25f, 0.25f},
        {rest, look, rest, false, 0.25f, 0.25f},        // applied is not the last request: held
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request == rest ? "rest" : s.request == look ? "look" : "unknown");
        model->AimIKSetPreset(s.request);
        // The pointer taken above is used throughout, so the record must not have been replaced.
        ASSERT_EQ(model->m_ikc->modelIKData, ik);
        EXPECT_EQ(model->AimIKGetPreset(), s.applied);
        EXPECT_EQ(ik->requestedPreset, s.requested);
        EXPECT_EQ(model->AimIKIsEnabled(), s.aimOn);
        EXPECT_FLOAT_NEAR(ik->fadeInTime, s.fadeIn);
        EXPECT_FLOAT_NEAR(ik->fadeOutTime, s.fadeOut);
        float yaw, lower, upper, nearDistance;
        model->AimIKGetParams2(&yaw, &lower, &upper, &nearDistance);
        // Goes by the applied key, not the requested one: in the last two steps the values must
        // still be those of look.
        const bool isLook = s.applied == look;
        EXPECT_FLOAT_NEAR(yaw, isLook ? 1.0f : 0.2f);
        EXPECT_FLOAT_NEAR(lower, isLook ? 0.5f : 0.1f);
        EXPECT_FLOAT_NEAR(upper, isLook ? 0.5f : 0.1f);
        EXPECT_FLOAT_NEAR(nearDistance, isLook ? 3.0f : 5.0f);
        EXPECT_FLOAT_NEAR(ik->maxTargetSpeed, isLook ? 2.0f : 0.5f);
        EXPECT_EQ((ik->flags & IK_TARGET_LOCKED) != 0, isLook);
        EXPECT_EQ(ik->referenceTokenA, isLook ? Tok("Head") : 0u);
        ASSERT_GE(ik->aimJoints.Count(), isLook ? 2u : 1u);
        if (isLook) {
            // 1 and 3 normalised to 1/4, and the rest carried to the next.
            EXPECT_FLOAT_NEAR(ik->aimJoints[0].weight, 0.25f);
            EXPECT_FLOAT_NEAR(ik->aimJoints[1].weight, 1.0f);
        } else {
            EXPECT_EQ(ik->aimJoints[0].token, Tok("Head"));
            // Not normalised and not cut to 1.
            EXPECT_FLOAT_NEAR(ik->aimJoints[0].weight, 2.0f);
        }
    }
    EXPECT_TRUE(ik->freeWhenIdle) << "the preset's switch frees an idle record";
    ModelIKClearPresets();
}

// The component's own switches: the probe is kept with its context, and the
// calls that only clear create nothing.
TEST_F(ModelIkTest, ProbeSuspendAndExtraFlagSwitchesCreateTheComponentOnlyToSetSomething) {
    CModel* model = m_models.Make(u"switches.mdl", kLegs);
    EXPECT_FALSE(model->IKIsActive());
    model->IKSetGroundProbe(nullptr, nullptr);
    model->FootIKSuspend(false);
    model->IKSetExtraFlag(true);
    EXPECT_EQ(model->m_ikc, nullptr) << "clearing and the extra flag create nothing";
    // The getter has to work without a component, and the flag set above was dropped.
    EXPECT_FALSE(model->IKGetExtraFlag());

    // Two grounds, so the component's context can be told from that of the foot and terrain
    // records.
    Ground ground, other;
    model->IKSetGroundProbe(Probe, &ground);
    ASSERT_TRUE(model->m_ikc);
    EXPECT_EQ(model->m_ikc->probe, &Probe);
    EXPECT_EQ(model->m_ikc->probeContext, &ground);
    EXPECT_FALSE(model->IKIsActive()) << "a probe alone is no IK";
    // On, then off, so that no flag is left behind for the check below.
    for (bool on : {true, false}) {
        model->FootIKSuspend(on);
        EXPECT_EQ(model->FootIKIsSuspended(), on);
        model->IKSetExtraFlag(on);
        EXPECT_EQ(model->IKGetExtraFlag(), on);
    }
    EXPECT_EQ(model->m_ikc->flags, 0u);

    model->FootIKEnable(Probe, &other);
    model->TerrainOrientEnable(true);
    model->TerrainOrientSetParams(Probe, Vec3{0, 0, 1}, 1, 1, 1, &other, 1);
    EXPECT_TRUE(model->IKIsActive());
    model->IKSetGroundProbe(nullptr, nullptr);
    // The null checks cover both contexts: `ground` was in the component, `other` in the two
    // records.
    EXPECT_EQ(model->m_ikc->probeContext, nullptr);
    EXPECT_EQ(model->m_ikc->modelIKData->probeContext, nullptr);
    EXPECT_EQ(model->m_ikc->terrainOrientData->context, nullptr);
}
