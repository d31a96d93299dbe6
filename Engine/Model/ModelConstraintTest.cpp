#include "Engine/Model/ModelConstraint.h"

#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkMath.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Engine/Model/ModelWind.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace NModel;
using namespace ModelTest;
using namespace NModel::IkMath;

namespace {

const std::vector<CTestBone> kChain = {{"root", -1, {0, 0, 0}},
                                       {"chain", 0, {0, 0, -5}},
                                       {"tail", 1, {0, 2, 0}},
                                       {"end", 2, {0, 2, 0}}};

ModelBoneConstraintDesc Desc(const char* bone, uint32_t flags) {
    ModelBoneConstraintDesc d = {};
    d.token = Tok(bone);
    d.flags = flags;
    d.angle[1] = 3.1415927f;
    return d;
}

int s_collisionCalls;
int CountCollision(IModel*, const Vec3&, float, Vec3*, void*) {
    ++s_collisionCalls;
    return 0;
}

void Apply(CModel* model, float elapsed) {
    float offset[4][4];
    ModelGrannyMat34To44(model->m_transform, offset);
    model->BoneConstraintApplyAll(offset, elapsed);
}

// A frame of an animated model: the sampled pose (here the rest pose) is
// taken afresh, then the constraints step.
void Frame(CModel* model, float elapsed) {
    for (uint32_t b = 0; b < model->m_skeleton->BoneCount; ++b) {
        float* position;
        float* orientation;
        ASSERT_TRUE(model->GetLocalBoneTransform(static_cast<int32_t>(b), &position, &orientation));
        const Kit::KitTransform& rest = model->m_skeleton->Bones[b].LocalTransform;
        memcpy(position, rest.Position, sizeof(rest.Position));
        memcpy(orientation, rest.Orientation, sizeof(rest.Orientation));
    }
    Apply(model, elapsed);
}

Vec3 LocalPosition(CModel* model, const char* bone) {
    float* position;
    float* orientation;
    EXPECT_TRUE(model->GetLocalBoneTransform(model->GetBoneIndex(Tok(bone)), &position, &orientation));
    return {position[0], position[1], position[2]};
}

class ModelConstraintTest : public testing::Test {
protected:
    CIkModels m_models;
    CModel* m_model = m_models.Make(u"chain.mdl", kChain);
};

}  // namespace

TEST_F(ModelConstraintTest, ElapsedTimeRunsInStepsOfAFifteenth) {
    ASSERT_TRUE(m_model->AddBoneConstraint(Desc("tail", BONE_CONSTRAINT_COLLISION)));
    m_model->SetBoneCollisionCallback(CountCollision, nullptr);
    const struct {
        float elapsed;
        int steps;
    } cases[] = {{0.2f, 3}, {1.0f, 8}, {0.0f, 1}, {0.05f, 1}};
    for (const auto& c : cases) {
        s_collisionCalls = 0;
        Apply(m_model, c.elapsed);
        EXPECT_EQ(s_collisionCalls, c.steps) << c.elapsed;
    }
}

TEST_F(ModelConstraintTest, RecordsAreAddedPerBoneAndReadBackWithTheirDefaults) {
    EXPECT_FALSE(m_model->AddBoneConstraint(Desc("root", 0))) << "a root bone has no parent to follow";
    EXPECT_FALSE(m_model->AddBoneConstraint(Desc("nobone", 0)));
    EXPECT_FALSE(m_model->HasBoneConstraints());
    ModelBoneConstraintDesc d = Desc("end", BONE_CONSTRAINT_ANGLE);
    d.gravity = 0.25f;
    d.links.Add({30.0f, 45.0f, {1, 2}, Tok("chain")});
    d.links.Add({0, 0, {1, 2}, Tok("end")});  // itself: no link
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    ASSERT_TRUE(m_model->AddBoneConstraint(Desc("tail", 0)));
    d.drag = 3.0f;
    ASSERT_TRUE(m_model->AddBoneConstraint(d)) << "a bone with a record only updates it";
    ASSERT_EQ(m_model->m_ikc->constraints.Count(), 2u);
    EXPECT_EQ(m_model->m_ikc->constraints[0]->bone, 2) << "sorted by bone";

    m_model->m_ikc->constraints[1]->current[BCP_GRAVITY] = 9.0f;  // as an animation sets it
    TFArray<ModelBoneConstraintDesc> out;
    m_model->GetBoneConstraints(&out);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out[1].token, Tok("end"));
    EXPECT_FLOAT_NEAR(out[1].gravity, 0.25f);
    EXPECT_FLOAT_NEAR(out[1].drag, 3.0f);
    ASSERT_EQ(out[1].links.Count(), 1u);
    EXPECT_NEAR(out[1].links[0].angle, 30.0f, 1e-3f);
    EXPECT_NEAR(out[1].links[0].azimuth, 45.0f, 1e-3f);
    EXPECT_EQ(out[1].links[0].token, Tok("chain"));

    m_model->RemoveBoneConstraint(Tok("tail"));
    ASSERT_EQ(m_model->m_ikc->constraints.Count(), 1u);
    EXPECT_EQ(m_model->m_ikc->constraints[0]->bone, 3);
    m_model->ClearBoneConstraints();
    EXPECT_FALSE(m_model->HasBoneConstraints());
}

TEST_F(ModelConstraintTest, WithoutAngleOrStretchTheBoneKeepsItsRestDirectionAndLength) {
    ModelBoneConstraintDesc d = Desc("tail", 0);
    d.gravity = 1.0f;
    d.wind = 1.0f;
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    for (int frame = 0; frame < 5; ++frame)
        Apply(m_model, 0.1f);
    const Vec3 p = LocalPosition(m_model, "tail");
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
}

TEST_F(ModelConstraintTest, HeavyDragStopsRadialMotionButNotTheSwing) {
    CModel* free = m_models.Make(u"free.mdl", kChain);
    ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_STRETCH);
    d.gravity = 1.0f;
    ASSERT_TRUE(free->AddBoneConstraint(d));
    d.drag = 100.0f;
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    Apply(free, 1.0f / 15);
    Apply(m_model, 1.0f / 15);
    const ModelBoneConstraintRecord* dragged = m_model->m_ikc->constraints[0];
    const ModelBoneConstraintRecord* swinging = free->m_ikc->constraints[0];
    EXPECT_GT(std::fabs(swinging->angularSpeed), 1.0f);
    EXPECT_FLOAT_NEAR(dragged->angularSpeed, swinging->angularSpeed);
    EXPECT_FLOAT_NEAR(dragged->distanceVelocity.x, 0.0f);
    EXPECT_FLOAT_NEAR(dragged->distanceVelocity.y, 0.0f);
    EXPECT_FLOAT_NEAR(dragged->distanceVelocity.z, 0.0f);
}

TEST_F(ModelConstraintTest, ManyLinksAreSolvedFourAtATime) {
    ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE);
    const char* targets[6] = {"root", "chain", "end", "root", "chain", "end"};
    for (const char* t : targets)
        d.links.Add({10.0f, 20.0f, {0.5f, 0.6f}, Tok(t)});
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    EXPECT_EQ(m_model->m_ikc->constraints[0]->links.Count(), 6u);
    Apply(m_model, 0.5f);
    const Vec3 p = LocalPosition(m_model, "tail");
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(ModelConstraintTest, ABlownUpStepIsReportedAndTheBoneReset) {
    ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_STRETCH);
    d.gravity = 3e38f;
    d.distanceOuter[1] = 1e30f;
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    TestSupport::CLogLines log;
    Apply(m_model, 0.2f);
    EXPECT_GE(log.Count("Bad bone constraint transform on bone(tail[2]), flags(5), animated(false)", LOG_ERROR), 1u);
    EXPECT_GE(log.Count("aDistance [", LOG_ERROR), 1u);
    const Vec3 p = LocalPosition(m_model, "tail");
    EXPECT_FLOAT_NEAR(p.x, 0.0f);
    EXPECT_FLOAT_NEAR(p.y, 0.0f);
    EXPECT_FLOAT_NEAR(p.z, 0.0f);
    const ModelBoneConstraintRecord* r = m_model->m_ikc->constraints[0];
    EXPECT_TRUE(std::isfinite(r->worldPosition.x) && std::isfinite(r->distanceVelocity.z));
}

// One step of a record on "tail" (rest (0, 2, 0) below "chain"), with no
// motion carried over: the result is what its limits make of the start.
Vec3 OneStep(CModel* model, const ModelBoneConstraintDesc& d) {
    EXPECT_TRUE(model->AddBoneConstraint(d));
    Apply(model, 1.0f / 15);
    return LocalPosition(model, "tail");
}

TEST_F(ModelConstraintTest, GravityAndWindPushTheBoneAndTheConeHoldsItsBend) {
    const float wind[3] = {0, 0, 0};
    ModelSetWindForce(wind);
    const struct {
        float gravity;
        float inner, outer, strength;
        float degrees;  // bend from the rest direction after a second
        float tolerance;
    } cases[] = {
        {-1.0f, 0.2f, 0.4f, 0.0f, 0.4f * 57.29578f, 0.1f},   // held at the outer angle
        {-1.0f, 0.2f, 0.4f, 1e4f, 0.2f * 57.29578f, 0.1f},   // pulled back to the inner one
        {-1.0f, 0.3f, 0.3f, 0.0f, 0.3f * 57.29578f, 0.1f},   // one angle: a hard cone
        {-1.0f, 4.0f, 4.0f, 0.0f, 90.0f, 30.0f},             // no cone: it falls
    };
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"cone.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE);
        d.gravity = c.gravity;
        d.angle[0] = c.inner;
        d.angle[1] = c.outer;
        d.angleStrength = c.strength;
        ASSERT_TRUE(model->AddBoneConstraint(d));
        for (int frame = 0; frame < 20; ++frame)
            Frame(model, 0.05f);
        const Vec3 p = LocalPosition(model, "tail");
        EXPECT_NEAR(MathMagnitude(p), 2.0f, 1e-4f) << "the length stays without stretch";
        EXPECT_NEAR(Angle(p, Vec3{0, 1, 0}), c.degrees, c.tolerance) << c.inner << " " << c.outer << " " << c.strength;
        EXPECT_LT(p.z, 0.0f) << "pulled down";
    }

    // One step from rest: gravity 384 units/s² per unit and the wind force
    // a sixtieth per unit move the end by h times the speed.
    const struct {
        float gravity, windScale;
        Vec3 windForce;
        Vec3 moved;  // world move of the end before the length is kept
    } pushes[] = {
        {0.01f, 0.0f, {0, 0, 0}, {0, 0, 0.256f}},
        {-0.01f, 0.0f, {0, 0, 0}, {0, 0, -0.256f}},
        {0.0f, 2.0f, {0, 0, 90.0f}, {0, 0, 0.2f}},
        {0.0f, 1.0f, {-90.0f, 0, 0}, {-0.1f, 0, 0}},
    };
    for (const auto& c : pushes) {
        CModel* model = m_models.Make(u"push.mdl", kChain);
        const float force[3] = {c.windForce.x, c.windForce.y, c.windForce.z};
        ModelSetWindForce(force);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE);
        d.gravity = c.gravity;
        d.wind = c.windScale;
        const Vec3 p = OneStep(model, d);
        const Vec3 expected = Scaled(Vec3{c.moved.x, 2.0f + c.moved.y, c.moved.z},
                                     2.0f / MathMagnitude(Vec3{c.moved.x, 2.0f + c.moved.y, c.moved.z}));
        EXPECT_NEAR(p.x, expected.x, 1e-3f) << c.gravity << " " << c.windScale;
        EXPECT_NEAR(p.y, expected.y, 1e-3f) << c.gravity << " " << c.windScale;
        EXPECT_NEAR(p.z, expected.z, 1e-3f) << c.gravity << " " << c.windScale;
    }
    ModelSetWindForce(wind);
}

TEST_F(ModelConstraintTest, StretchKeepsTheLengthInsideItsLimits) {
    // "chain" hangs 5 below the root: gravity down stretches it, up
    // compresses it; the direction is held without the angle flag. Frames
    // of one step each, from the animated pose.
    const struct {
        float gravity;
        float innerStart, innerLimit, outerStart, outerLimit, strength;
        float length;
    } cases[] = {
        {-1.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 5.5f},  // stretched to the outer limit
        {0.1f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 4.0f},   // compressed to the inner limit
        {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f},  // no outer limit: rest length
        {0.1f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 5.0f},   // no inner limit: rest length
        {-1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 5.5f},  // start at the limit: still held there
    };
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"stretch.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("chain", BONE_CONSTRAINT_STRETCH);
        d.gravity = c.gravity;
        d.distanceInner[0] = c.innerStart;
        d.distanceInner[1] = c.innerLimit;
        d.distanceOuter[0] = c.outerStart;
        d.distanceOuter[1] = c.outerLimit;
        d.distanceInnerStrength = d.distanceOuterStrength = c.strength;
        ASSERT_TRUE(model->AddBoneConstraint(d));
        for (int frame = 0; frame < 20; ++frame)
            Frame(model, 0.05f);
        const Vec3 p = LocalPosition(model, "chain");
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, -c.length, 1e-3f) << c.gravity << " " << c.innerLimit << " " << c.outerLimit;
    }

    // Within the start nothing pulls; past it the strength pulls back by
    // h times the curve each step.
    CModel* model = m_models.Make(u"soft.mdl", kChain);
    ModelBoneConstraintDesc d = Desc("chain", BONE_CONSTRAINT_STRETCH);
    d.gravity = -0.01f;  // 0.256 down in one step
    d.distanceOuter[0] = 0.1f;
    d.distanceOuter[1] = 1.0f;
    d.distanceOuterStrength = 1.5f;
    d.distanceOuterType = BONE_CURVE_CONSTANT;
    const Vec3 p = [&] {
        EXPECT_TRUE(model->AddBoneConstraint(d));
        Apply(model, 1.0f / 15);
        return LocalPosition(model, "chain");
    }();
    EXPECT_NEAR(p.z, -(5.256f - 0.1f), 1e-3f) << "pulled back by 1.5/15";
}

TEST_F(ModelConstraintTest, TwistIsHeldWithinItsLimits) {
    // The rest tangent of "tail" is (0, 0, -1); the last step's tangent is
    // set twisted about the bone by theta.
    const struct {
        float theta, inner, outer, strength;
        uint8_t type;
        float kept;  // twist after one step
    } cases[] = {
        {1.0f, 0.2f, 0.5f, 0.0f, BONE_CURVE_LINEAR, 0.5f},    // clamped to the outer limit
        {0.1f, 0.2f, 0.5f, 0.0f, BONE_CURVE_LINEAR, 0.1f},    // inside: left alone
        {0.4f, 0.2f, 0.5f, 3.0f, BONE_CURVE_CONSTANT, 0.2f},  // pulled by strength/15 = 0.2
        {0.4f, 0.2f, 0.5f, 3.0f, BONE_CURVE_LINEAR, 0.4f - 0.2f / 0.3f * 0.2f},  // by the curve's share
        {0.4f, 0.3f, 0.3f, 0.0f, BONE_CURVE_LINEAR, 0.3f},    // one limit: a hard stop
    };
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"twist.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_TWIST);
        d.twist[0] = c.inner;
        d.twist[1] = c.outer;
        d.twistStrength = c.strength;
        d.twistType = c.type;
        ASSERT_TRUE(model->AddBoneConstraint(d));
        ModelBoneConstraintRecord* r = model->m_ikc->constraints[0];
        ASSERT_NEAR(r->tangent.z, -1.0f, 1e-4f);
        r->worldTangent = Vec3{std::sin(c.theta), 0, -std::cos(c.theta)};
        Apply(model, 1.0f / 15);
        EXPECT_NEAR(Angle(r->worldTangent, r->tangent), c.kept * 57.29578f, 0.05f) << c.theta << " " << c.inner;
        EXPECT_NEAR(r->worldTangent.y, 0.0f, 1e-4f) << "still about the bone";
        const Vec3 p = LocalPosition(model, "tail");
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    }
}

TEST_F(ModelConstraintTest, LinksKeepTheirTargetWithinDistanceAndPerpendicularOnesDoNotAdd) {
    // A link to "chain" (the parent) straight along -y measures -2 at rest.
    // Stretch with far limits lets the length follow the links.
    const struct {
        std::vector<ModelBoneConstraintLinkDesc> links;
        Vec3 position;
    } cases[] = {
        {{{0, 0, {-1.5f, -1.0f}, 0}}, {0, 1.5f, 0}},                               // too near: pushed
        {{{0, 0, {-3.0f, -2.5f}, 0}}, {0, 2.5f, 0}},                               // too far: pulled
        {{{0, 0, {-3.0f, -1.0f}, 0}}, {0, 2.0f, 0}},                               // inside: left
        {{{0, 0, {-1.5f, -1.0f}, 0}, {0, 0, {-1.5f, -1.0f}, 0}}, {0, 1.0f, 0}},    // same way: they add
        {{{0, 0, {-1.5f, -1.0f}, 0}, {0, 90.0f, {0.3f, 1.0f}, 0}}, {0, 0, 0}},     // perpendicular: the larger
    };
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"link.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_STRETCH);
        d.distanceInner[0] = d.distanceInner[1] = 10.0f;
        d.distanceOuter[0] = d.distanceOuter[1] = 10.0f;
        for (ModelBoneConstraintLinkDesc link : c.links) {
            link.token = Tok("chain");
            d.links.Add(link);
        }
        const Vec3 p = OneStep(model, d);
        if (c.links.size() == 2 && c.links[1].azimuth != 0.0f) {
            const ModelBoneConstraintLinkEntry& side = model->m_ikc->constraints[0]->links[1];
            EXPECT_NEAR(std::fabs(side.direction.x), 1.0f, 1e-4f);
            // 0.5 along -y and 0.3 along the side: moved 0.5 along their sum.
            const Vec3 sum = {side.direction.x * 0.3f, -0.5f, 0};
            const Vec3 expected = Add(Vec3{0, 2, 0}, Scaled(sum, 0.5f / MathMagnitude(sum)));
            EXPECT_NEAR(p.x, expected.x, 1e-3f);
            EXPECT_NEAR(p.y, expected.y, 1e-3f);
            EXPECT_NEAR(p.z, 0.0f, 1e-3f);
            continue;
        }
        EXPECT_NEAR(p.x, c.position.x, 1e-3f) << c.links[0].distance[0];
        EXPECT_NEAR(p.y, c.position.y, 1e-3f) << c.links[0].distance[0];
        EXPECT_NEAR(p.z, c.position.z, 1e-3f) << c.links[0].distance[0];
    }
}

TEST_F(ModelConstraintTest, TheResultIsBlendedWithTheAnimatedPose) {
    // A link pushes "tail" from length 2 to 1.5; the blend keeps part of
    // the animated pose, on the bone or through its parent.
    const struct {
        float blend;
        uint32_t flags;
        float length;
    } cases[] = {
        {0.0f, 0, 1.5f},
        {1.0f, 0, 2.0f},
        {0.5f, 0, 1.75f},
        {0.0f, BONE_CONSTRAINT_ON_PARENT, 1.5f},
        {0.5f, BONE_CONSTRAINT_ON_PARENT, 1.75f},
        {1.0f, BONE_CONSTRAINT_ON_PARENT, 2.0f},
    };
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"blend.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_STRETCH | c.flags);
        d.animBlend = c.blend;
        d.distanceInner[0] = d.distanceInner[1] = 10.0f;
        d.distanceOuter[0] = d.distanceOuter[1] = 10.0f;
        d.links.Add({0, 0, {-1.5f, -1.0f}, Tok("chain")});
        const Vec3 p = OneStep(model, d);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.y, c.length, 1e-3f) << c.blend << " " << c.flags;
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
        EXPECT_NEAR(model->GetWorldBonePosition(model->GetBoneIndex(Tok("tail"))).y, c.length, 1e-3f)
            << "the world pose follows";
    }
}

TEST_F(ModelConstraintTest, TheRestPositionIsTakenFirstWhenAsked) {
    for (const bool reset : {false, true}) {
        CModel* model = m_models.Make(u"reset.mdl", kChain);
        float* position;
        float* orientation;
        ASSERT_TRUE(model->GetLocalBoneTransform(model->GetBoneIndex(Tok("tail")), &position, &orientation));
        position[1] = 3.0f;  // as an animation places it
        const Vec3 p = OneStep(model, Desc("tail", reset ? BONE_CONSTRAINT_RESET_POSITION : 0));
        EXPECT_NEAR(p.y, reset ? 2.0f : 3.0f, 1e-4f) << reset;
    }
}

TEST(ModelBoneConstraintCurve, CurvesOfTheFiveKinds) {
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_LINEAR, 0.25f), 0.25f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_CONSTANT, 0.25f), 1.0f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SQRT, 0.25f), 0.5f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SQUARE, 0.5f), 0.25f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SMOOTHSTEP, 0.5f), 0.5f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SMOOTHSTEP, 2.0f), 1.0f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(9, 0.1f), 1.0f);
}

TEST(ModelWindForce, TheMapsWindReachesEveryReader) {
    // The map sets the force as a vector; cloth, clouds and streaks read
    // it as an array, bone constraints as a vector.
    ModelSetWindForce(Vec3{1, 2, 3});
    float out[3];
    ModelGetWindForce(out);
    EXPECT_FLOAT_NEAR(out[0], 1.0f);
    EXPECT_FLOAT_NEAR(out[1], 2.0f);
    EXPECT_FLOAT_NEAR(out[2], 3.0f);
    const float calm[3] = {0, 0, 0};
    ModelSetWindForce(calm);
    EXPECT_FLOAT_NEAR(ModelGetWindForce().z, 0.0f);
}

// Drag scales both velocities of a step by 1 - h * drag; past a full stop the
// radial velocity is zeroed and the swing keeps its speed (a full stop stops
// both); a drag within
// 1e-6 of nothing does nothing.
TEST_F(ModelConstraintTest, DragSlowsBothMotionsByItsFactor) {
    const struct {
        float drag;
        float radial, angular;  // of the undragged step's velocities
    } cases[] = {{0.0f, 1.0f, 1.0f},  {1e-7f, 1.0f, 1.0f}, {0.75f, 0.95f, 0.95f},
                 {7.5f, 0.5f, 0.5f},  {15.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 1.0f}};
    float radial0 = 0.0f, angular0 = 0.0f;
    for (const auto& c : cases) {
        CModel* model = m_models.Make(u"drag.mdl", kChain);
        ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_STRETCH);
        d.gravity = 1.0f;
        d.drag = c.drag;
        d.distanceOuter[1] = 10.0f;
        d.distanceInner[1] = 10.0f;
        ASSERT_TRUE(model->AddBoneConstraint(d));
        Apply(model, 1.0f / 15);
        const ModelBoneConstraintRecord* r = model->m_ikc->constraints[0];
        const float radial = MathMagnitude(r->distanceVelocity);
        if (c.drag == 0.0f) {
            radial0 = radial;
            angular0 = r->angularSpeed;
            ASSERT_GT(radial0, 1.0f);
            ASSERT_GT(angular0, 0.1f);
        }
        EXPECT_NEAR(radial, radial0 * c.radial, radial0 * 1e-4f) << c.drag;
        EXPECT_NEAR(r->angularSpeed, angular0 * c.angular, angular0 * 1e-4f) << c.drag;
    }
}

namespace {

ModelBoneConstraint FileConstraint(const char* bone, float gravity) {
    ModelBoneConstraint c;
    memset(&c, 0, sizeof(c));
    c.token = Tok(bone);
    c.flags = BONE_CONSTRAINT_ANGLE;
    c.gravity = gravity;
    c.angle[1] = 1.0f;
    return c;
}

ModelObstacleData ObstacleOn(uint64_t bone) {
    ModelObstacleData obstacle;
    memset(&obstacle, 0, sizeof(obstacle));
    obstacle.bone = bone;
    obstacle.radius = 1.0f;
    return obstacle;
}

// A further mesh of the quad bound to one bone only.
void AddMeshOn(CModelFileWriter& writer, const char* bone) {
    CQuadMesh quad;
    quad.bindings[0].BoneName = bone;
    quad.mesh.BoneBindingCount = 1;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
}

std::vector<int32_t> ConstrainedBones(const CModel* model) {
    std::vector<int32_t> bones;
    if (model->m_ikc)
        for (const ModelBoneConstraintRecord* r : model->m_ikc->constraints)
            bones.push_back(r->bone);
    return bones;
}

}  // namespace

// The file's constraints are kept only on bones the file uses: bound by a
// mesh (the fixture binds "root" and "chain", a second mesh "loose"), named
// by an effect table (by the name as bones are looked up, or by the name
// after the last ':'), or an ancestor of such a bone. Records come sorted by
// bone; links to no bone are left out.
TEST(ModelConstraintBuild, FileConstraintsAreKeptOnUsedBonesOnly) {
    const std::vector<CTestBone> rig = {{"root", -1, {0, 0, 0}}, {"chain", 0, {0, 0, -5}}, {"tail", 1, {0, 2, 0}},
                                        {"end", 2, {0, 2, 0}},   {"side", 0, {2, 0, 0}},   {"fx:tip", 4, {2, 0, 0}},
                                        {"loose", 0, {0, 3, 0}}, {"fx:l:spark", 0, {1, 1, 0}}, {"spare", 0, {1, 0, 0}}};
    ModelBoneConstraintLink links[2] = {{0, 0, {1, 2}, Tok("end")}, {0, 0, {1, 2}, Tok("nobone")}};
    const ModelObstacleData obstacle = ObstacleOn(Tok("fx:tip"));
    ModelBoneOffsetData offset;
    memset(&offset, 0, sizeof(offset));
    offset.bone = Tok("spark");  // only its name after the last ':'
    CIkModels models;
    CModel* model = models.Make(u"used.mdl", rig, [&](CModelFileWriter& writer) {
        writer.AddObstacle(obstacle);
        writer.AddBoneOffset(offset);
        AddMeshOn(writer, "loose");
        for (const char* bone : {"fx:tip", "tail", "loose", "nobone", "side", "fx:l:spark", "spare", "root"})
            writer.AddBoneConstraint(FileConstraint(bone, 0.5f));
        ModelBoneConstraint linked = FileConstraint("chain", 0.75f);
        linked.links = {2, links};
        writer.AddBoneConstraint(linked);
    });
    ASSERT_TRUE(model->IsReady());
    ASSERT_TRUE(model->HasBoneConstraints());
    const TFArray<ModelBoneConstraintRecord*>& records = model->m_ikc->constraints;
    EXPECT_EQ(ConstrainedBones(model), (std::vector<int32_t>{0, 1, 4, 5, 6, 7}));
    ASSERT_EQ(records.Count(), 6u);
    EXPECT_FLOAT_NEAR(records[1]->current[BCP_GRAVITY], 0.75f);
    ASSERT_EQ(records[1]->links.Count(), 1u);
    EXPECT_EQ(records[1]->links[0].target, 3);
    EXPECT_FLOAT_NEAR(records[2]->defaults[BCP_GRAVITY], 0.5f);
}

// Skeletons of more than 64 bones are marked the same way; a mesh binding
// and a table token that name no bone mark nothing.
TEST(ModelConstraintBuild, ALargeSkeletonMarksItsUsedBones) {
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i)
        names.push_back({'b', static_cast<char>('a' + i / 26), static_cast<char>('a' + i % 26)});
    std::vector<CTestBone> rig;
    for (int i = 0; i < 70; ++i)
        rig.push_back({names[i].c_str(), i - 1, {0, 0, i ? 1.0f : 0.0f}});
    CIkModels models;
    CModel* model = models.Make(u"large.mdl", rig, [&](CModelFileWriter& writer) {
        writer.AddObstacle(ObstacleOn(Tok("nobone")));
        AddMeshOn(writer, "nobone");
        for (const char* bone : {"bcr", "bab", "bac"})
            writer.AddBoneConstraint(FileConstraint(bone, 0.0f));
    });
    ASSERT_TRUE(model->IsReady());
    EXPECT_EQ(ConstrainedBones(model), (std::vector<int32_t>{1}));
}

// A pass that samples nothing and follows no move still solves the
// constraints, on the pose the pass began with: the local pose is given
// back afterwards, so that passes do not solve on their own results.
TEST_F(ModelConstraintTest, EveryPassSolvesOnTheKeptLocalPose) {
    ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE);
    d.gravity = -1.0f;
    ASSERT_TRUE(m_model->AddBoneConstraint(d));
    m_model->AnimateNow();
    ASSERT_FALSE(m_model->m_flags & MODEL_FLAG_TRANSFORM_DIRTY);
    const Vec3 rest = m_models.BoneAt(m_model, "tail");
    for (int pass = 0; pass < 3; ++pass) {
        m_model->m_animPendingTime = 0.2f;
        m_model->Animate();
        EXPECT_LT(m_models.BoneAt(m_model, "tail").z, rest.z - 0.01f) << "pass " << pass;
        const Vec3 local = LocalPosition(m_model, "tail");
        EXPECT_NEAR(local.x, 0.0f, 1e-5f) << "pass " << pass;
        EXPECT_NEAR(local.y, 2.0f, 1e-5f) << "pass " << pass;
        EXPECT_NEAR(local.z, 0.0f, 1e-5f) << "pass " << pass;
    }
}

// A pass that samples keeps the constraints' result in the local pose.
TEST(ModelConstraintAnimate, ASampledPassKeepsTheSolvedPose) {
    static float times[2] = {0.0f, 1.0f};
    static float positions[6] = {0, 2, 0, 0, 2, 0};
    static Kit::KitTransformTrack track = {"tail", 2, times, 6, positions, 0, nullptr, 0, nullptr};
    static Kit::KitTrackGroup group = {"g", 1, &track, 0, nullptr};
    const uint64_t hold = Tok("hold");
    CIkModels models;
    CModel* model = models.Make(u"held.mdl", kChain, [&](CModelFileWriter& writer) {
        writer.AddAnimation(hold, {"hold", 1.0f, 1.0f / 30, 1, &group});
    });
    ModelBoneConstraintDesc d = Desc("tail", BONE_CONSTRAINT_ANGLE);
    d.gravity = -1.0f;
    ASSERT_TRUE(model->AddBoneConstraint(d));
    CModelAnimRequest request;
    request.Set(static_cast<uint32_t>(hold), static_cast<uint32_t>(hold >> 32));
    model->PlayAnimation(0, &request);
    model->UpdateAnimation(0.2f);
    model->Animate();
    ASSERT_TRUE(model->m_flags & MODEL_FLAG_SAMPLED);
    EXPECT_LT(LocalPosition(model, "tail").z, -0.01f) << "sampled at rest, then pulled down";
}
