#include "Engine/Model/ModelConstraint.h"

#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelIkTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NModel;
using namespace ModelTest;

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

TEST(ModelBoneConstraintCurve, CurvesOfTheFiveKinds) {
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_LINEAR, 0.25f), 0.25f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_CONSTANT, 0.25f), 1.0f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SQRT, 0.25f), 0.5f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SQUARE, 0.5f), 0.25f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SMOOTHSTEP, 0.5f), 0.5f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(BONE_CURVE_SMOOTHSTEP, 2.0f), 1.0f);
    EXPECT_FLOAT_NEAR(BoneConstraintCurve(9, 0.1f), 1.0f);
}
