/*
 * Exercises map environments through a real context: how records are evaluated by time of day,
 * water and bind target, how weights are taken, kept and passed on, and how the context creates,
 * orders, links and splits environments. Most tests go through a fixture whose global environment
 * carries all flags, so a record that a test switches off in its own environment is still answered
 * from there. Haze serves as the sample record, because one number put into it can be read back
 * from its red channel. The last test needs no context and checks the triangle table of a bare
 * shape environment, including its areas.
 */
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapShape.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// Holds one context per test. Environments come from that context and are deleted with it, so the
// tests keep plain pointers and free nothing themselves.
class EnvironmentTest : public testing::Test {
protected:
    // The file table is acquired before the context exists and released after it is gone, because
    // environments pool the file names of their records. TearDown has to mirror this order.
    void SetUp() override {
        MapFileTableAcquire();
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        // All flag bits are set so that the global environment can stand in for whatever record a
        // test takes away from its own environment.
        global().SetFlags(0xFFFFFFFFu);
    }
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    CEnvGlobal& global() { return *m_context->Global(); }
    // The sphere is passed with adopt set, so the environment owns it and the caller must not
    // delete it.
    CIEnvironment* Shape(uint64_t id, Vec3 centre, float inner, float outer) {
        CIEnvironment* env = m_context->CreateEnvironment(id, ENV_ZONE_SHAPE);
        env->SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(centre, inner, outer), true);
        return env;
    }
    // One number drives two fields, so that a blend can be checked in either: 0.8 gives a red of
    // 0.8 and a distRange[1] of 800. The defaults fill the rest.
    static MapEnvHaze HazeOf(float r) {
        MapEnvHaze h;
        MapEnvHazeDefault(&h);
        h.nearColor[0] = r;
        h.distRange[1] = r * 1000;
        return h;
    }

    // As fixture members these are constructed before SetUp and destroyed after TearDown, so they
    // outlive the context.
    EnvTest::CRecordingDevice m_device;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
};

// Day and night carry different reds, so the result shows the mix: at time 0.25 it is 0.2 + 0.25 *
// (0.8 - 0.2) = 0.35. The water case uses time 0.5, where the day and night mix would give 0.5, so
// the 0.6 can only come from the water group.
TEST_F(EnvironmentTest, DayAndNightMixByTimeAndWaterReplacesBoth) {
    CIEnvironment* env = Shape(5, {0, 0, 0}, 1, 2);
    env->SetFlags(MAP_ENV_DATA_HAZE);
    env->SetHaze(MAP_ENV_GROUP_DAY, HazeOf(0.8f));
    env->SetHaze(MAP_ENV_GROUP_NIGHT, HazeOf(0.2f));
    env->SetHaze(MAP_ENV_GROUP_WATER, HazeOf(0.6f));
    struct Case {
        bool inWater;
        float time;
        float red;
    } cases[] = {{false, 1, 0.8f}, {false, 0, 0.2f}, {false, 0.5f, 0.5f}, {false, 0.25f, 0.35f}, {true, 0.5f, 0.6f}};
    for (const Case& c : cases) {
        MapEnvHaze out;
        env->EvaluateHaze(global(), c.inWater, c.time, &out);
        EXPECT_FLOAT_NEAR(out.nearColor[0], c.red) << c.time;
    }
    // Without the record the global environment answers.
    global().SetHaze(MAP_ENV_GROUP_DAY, HazeOf(0.1f));
    // Clearing the flags leaves the haze values in place. The red of 0.1 rather than 0.8 shows
    // that the flag, not the stored record, decides whether the environment answers for itself.
    env->SetFlags(0);
    MapEnvHaze out;
    env->EvaluateHaze(global(), false, 1, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.1f);
}

TEST_F(EnvironmentTest, BindTargetFadesInByTheCurrentFraction) {
    CIEnvironment* env = Shape(5, {0, 0, 0}, 1, 2);
    CIEnvironment* script = m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT);
    env->SetFlags(MAP_ENV_DATA_HAZE);
    script->SetFlags(MAP_ENV_DATA_HAZE);
    // All three groups get the same haze, so that time and water cannot affect the result and only
    // the fade between 0.8 and 0.4 is measured.
    for (uint32_t g = 0; g < 3; ++g) {
        env->SetHaze(g, HazeOf(0.8f));
        script->SetHaze(g, HazeOf(0.4f));
    }
    env->SetBindTarget(9);
    MapEnvHaze out;
    env->EvaluateHaze(global(), false, 1, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.8f);  // fraction 0, goal 0: own
    env->StartTransition(2, 0.7f);
    env->EvaluateHaze(global(), false, 1, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.4f);  // fraction 0, goal 0.7: the target's
    env->StartTransition(2, 1);
    // Half a second of a two second transition moves the fraction to 0.25, which gives a red of
    // 0.75 * 0.8 + 0.25 * 0.4 = 0.7.
    env->AdvanceTransition(0.5f);  // 0.25
    env->EvaluateHaze(global(), false, 1, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.75f * 0.8f + 0.25f * 0.4f);
    float ranges[4];
    env->GetHazeDistRanges(ranges);
    // Index 1 is the far distance by day. It fades with the same fraction as the colour: 600 + 100
    // = 700.
    EXPECT_FLOAT_NEAR(ranges[1], 0.75f * 800 + 0.25f * 400);
}

// Both shapes start the same transition, but only the one with a bind target advances. The second
// half checks the limits of StartTransition.
TEST_F(EnvironmentTest, TransitionsMoveOnlyWithABindTarget) {
    CIEnvironment* bound = Shape(5, {0, 0, 0}, 1, 2);
    CIEnvironment* free = Shape(6, {0, 0, 0}, 1, 2);
    m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT);
    bound->SetBindTarget(9);
    bound->StartTransition(2, 1);
    free->StartTransition(2, 1);
    // Each step adds 0.5 / 2 = 0.25. The fifth step finds the goal already reached and must not go
    // beyond it.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1, 1};
    for (float f : expected) {
        bound->AdvanceTransition(0.5f);
        free->AdvanceTransition(0.5f);
        EXPECT_FLOAT_NEAR(bound->GetFraction(), f);
        EXPECT_FLOAT_NEAR(free->GetFraction(), 0);
    }
    // The time is held between 0.0001 and 100 and the goal between 0 and 1. The lower bound keeps
    // the time above zero, so that a step can be divided by it.
    bound->StartTransition(0, 2);
    EXPECT_FLOAT_NEAR(bound->GetTransitionTime(), 0.0001f);
    EXPECT_FLOAT_NEAR(bound->GetGoal(), 1);
    bound->StartTransition(500, -1);
    EXPECT_FLOAT_NEAR(bound->GetTransitionTime(), 100);
    EXPECT_FLOAT_NEAR(bound->GetGoal(), 0);
}

TEST_F(EnvironmentTest, WeightsAreTakenOnlyWithTheirRecords) {
    CIEnvironment* env = Shape(5, {0, 0, 0}, 1, 2);
    // A newly created environment has no flags, so it refuses the weight.
    EXPECT_FALSE(env->SetParticleFieldWeight(1.7f));
    env->SetFlags(MAP_ENV_DATA_PARTICLE_FIELDS | MAP_ENV_DATA_CLOUDS);
    // Taking a weight and storing it are separate results: with the flag set the call returns
    // true, yet the stored weight stays 0 until there is a field to draw. Once there is one, 1.7
    // is limited to 1.
    EXPECT_TRUE(env->SetParticleFieldWeight(1.7f));
    EXPECT_FLOAT_NEAR(env->GetParticleFieldWeight(), 0);  // no fields
    MapEnvParticleField field{};
    env->SetParticleFields(&field, 1);
    env->SetParticleFieldWeight(1.7f);
    EXPECT_FLOAT_NEAR(env->GetParticleFieldWeight(), 1);
    EXPECT_TRUE(env->SetCloudWeight(0.6f));
    // The sky card flag was not among the two set above, so this weight is still refused.
    EXPECT_FALSE(env->SetSkyCardWeight(0.6f));
    // A script keeps the largest weight it was given and takes none.
    CEnvScript* script = static_cast<CEnvScript*>(m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT));
    // The false return tells the caller that the weight was not taken, although the script has
    // recorded it. Of 0.3, 0.7 and 0.2 the largest remains, whatever the order of the calls.
    EXPECT_FALSE(script->SetCloudWeight(0.3f));
    script->SetCloudWeight(0.7f);
    script->SetCloudWeight(0.2f);
    EXPECT_FLOAT_NEAR(script->CollectedWeights()[0], 0.7f);
}

TEST_F(EnvironmentTest, InheritCopiesOnlyWhatTheMaskLeaves) {
    CIEnvironment* env = Shape(5, {0, 0, 0}, 1, 2);
    // CreateEnvironment hands out environments without flags, although the member's own initial
    // value has all bits set. Inherit therefore starts from an empty set here.
    EXPECT_EQ(env->GetFlags(), 0u);
    MapEnvParticleFieldCutout cutout{{1, 2, 3, 4}, {}, {}};
    global().SetParticleFieldCutouts(&cutout, 1);
    global().SetHaze(MAP_ENV_GROUP_NIGHT, HazeOf(0.3f));
    // The mask names what must not be copied. The global environment has all flags, so the haze
    // arrives with its flag, while the cut-outs leave neither flag nor entries behind.
    env->Inherit(global(), MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS);
    EXPECT_TRUE(env->Has(MAP_ENV_DATA_HAZE));
    EXPECT_FALSE(env->Has(MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS));
    EXPECT_EQ(env->GetParticleFieldCutouts().Count(), 0u);
    MapEnvHaze out;
    env->GetHaze(MAP_ENV_GROUP_NIGHT, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.3f);
    // There are two lighting characters, so 2 is the first index out of range. The pattern is
    // matched against the text of the failed assertion, which makes the name of the checked
    // variable part of this test.
    EXPECT_DEATH(env->GetLightingChar(2), "group < arrsize\\(m_lightingChar\\)");
}

// Sets up a chain: shape 5 is bound to script 9, which is bound to script 10. Cut-outs and weights
// are then followed one link along it.
TEST_F(EnvironmentTest, ScriptsCollectBoundCutoutsAndForwardTheirShare) {
    CEnvScript* script = static_cast<CEnvScript*>(m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT));
    CEnvScript* outer = static_cast<CEnvScript*>(m_context->CreateEnvironment(10, ENV_ZONE_SCRIPT));
    CIEnvironment* a = Shape(5, {0, 0, 0}, 1, 2);
    MapEnvParticleFieldCutout cutouts[2] = {{{1}, {}, {}}, {{2}, {}, {}}};
    a->SetParticleFieldCutouts(cutouts, 2);
    a->SetBindTarget(9);
    script->SetBindTarget(10);
    // Resolving is what fills the scripts from their bound environments; setting the targets alone
    // only stores ids. The shape's two cut-outs join script 9, and script 10 lists script 9 as its
    // one bound environment.
    m_context->ResolveBindTargets();
    EXPECT_EQ(script->GetParticleFieldCutouts().Count(), 2u);
    EXPECT_EQ(outer->BoundEnvironments().Count(), 1u);
    // The shortest time with a one second step completes the transition at once. At a fraction of
    // 1 the whole collected 0.8 goes to the outer script and nothing stays.
    script->StartTransition(0.0001f, 1);
    script->AdvanceTransition(1);
    ASSERT_FLOAT_NEAR(script->GetFraction(), 1);
    script->SetCloudWeight(0.8f);
    script->ForwardWeightsToTarget();
    EXPECT_FLOAT_NEAR(outer->CollectedWeights()[0], 0.8f);
    EXPECT_FLOAT_NEAR(script->CollectedWeights()[0], 0);
}

// A bind target must exist, must be a script and must not lead back to its start. Links that break
// this are set to 0 and each is logged once.
TEST_F(EnvironmentTest, DanglingNonScriptAndCyclicBindTargetsAreCleared) {
    TestSupport::CLogLines log;
    CIEnvironment* a = Shape(5, {0, 0, 0}, 1, 2);
    CIEnvironment* b = Shape(6, {0, 0, 0}, 1, 2);
    CIEnvironment* s1 = m_context->CreateEnvironment(7, ENV_ZONE_SCRIPT);
    CIEnvironment* s2 = m_context->CreateEnvironment(8, ENV_ZONE_SCRIPT);
    global().SetBindTarget(5);  // the global environment's too
    a->SetBindTarget(99);  // missing
    b->SetBindTarget(5);   // not a script
    s1->SetBindTarget(8);
    s2->SetBindTarget(7);  // a cycle
    m_context->ResolveBindTargets();
    EXPECT_EQ(a->GetBindTarget(), 0u);
    EXPECT_EQ(b->GetBindTarget(), 0u);
    EXPECT_EQ(global().GetBindTarget(), 0u);
    // Cutting one link is enough to end the cycle. The test accepts either one, so the order in
    // which scripts are visited is left open.
    EXPECT_EQ((s1->GetBindTarget() == 0) + (s2->GetBindTarget() == 0), 1);
    // One line each for the missing target, the shape as target, the global environment and the
    // cut link of the cycle.
    EXPECT_EQ(log.Count("bind target", LOG_ERROR), 4u);
    // Evaluating the survivors ends.
    MapEnvHaze out;
    // A goal above 0 makes evaluation look at the bind target even while the fraction is still 0,
    // so an uncut cycle would be followed here.
    s1->StartTransition(1, 0.5f);
    s1->EvaluateHaze(global(), false, 1, &out);
    s2->EvaluateHaze(global(), false, 1, &out);
}

// A script passes part of its collected weights to its target, so it has to come first, or its
// share would reach a script that was already handled. With 9 bound to 7 and 7 bound to 8, the
// order must be 9, 7, 8, which ascending ids would not give.
TEST_F(EnvironmentTest, ScriptsAreOrderedBeforeTheScriptsTheyBindTo) {
    CIEnvironment* s1 = m_context->CreateEnvironment(7, ENV_ZONE_SCRIPT);
    CIEnvironment* s2 = m_context->CreateEnvironment(8, ENV_ZONE_SCRIPT);
    CIEnvironment* s3 = m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT);
    s1->SetBindTarget(8);
    s3->SetBindTarget(7);
    m_context->SortScripts();
    const TFArray<CEnvScript*>& order = m_context->Scripts();
    auto at = [&](CIEnvironment* env) {
        for (uint32_t i = 0; i < order.Count(); ++i)
            if (order[i] == env)
                return i;
        // Not found: a value beyond the indices that three scripts can take.
        return 99u;
    };
    EXPECT_LT(at(s3), at(s1));
    EXPECT_LT(at(s1), at(s2));
}

TEST_F(EnvironmentTest, CreatingTakesFreeIdsAndRefusesTakenOnesAndOtherKinds) {
    EXPECT_TRUE(m_context->CreateEnvironment(1, ENV_ZONE_SHAPE));
    EXPECT_FALSE(m_context->CreateEnvironment(1, ENV_ZONE_SCRIPT));
    EXPECT_FALSE(m_context->CreateEnvironment(4, ENV_ZONE_GLOBAL));
    // An id of 0 asks for a free one. Id 1 is taken and the refused id 4 created nothing, so the
    // result is 2.
    CIEnvironment* next = m_context->CreateEnvironment(0, ENV_ZONE_SHAPE);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetId(), 2u);
    // A null start gives the first environment, and the last one is followed by null. The walk
    // begins at id 1, so it does not return the global environment.
    EXPECT_EQ(m_context->GetNextEnvironment(nullptr)->GetId(), 1u);
    EXPECT_EQ(m_context->GetNextEnvironment(next), nullptr);
    EnvInfo info;
    next->GetInfo(&info);
    EXPECT_EQ(info.shapeType, ENV_INFO_NO_SHAPE);
}

TEST_F(EnvironmentTest, SplittingACompoundGivesEachChildAnEnvironment) {
    CIEnvironment* env = m_context->CreateEnvironment(3, ENV_ZONE_SHAPE);
    CMapCompound* compound = MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapCompound)();
    compound->AddChild(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 1, 2));
    compound->AddChild(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{50, 0, 0}, 1, 2));
    env->SetShape(compound, true);
    env->SetFlags(MAP_ENV_DATA_HAZE);
    env->SetHaze(MAP_ENV_GROUP_DAY, HazeOf(0.9f));
    env->SplitCompound();
    // The two children plus the compound's own environment, which stays. The global environment is
    // not counted.
    EXPECT_EQ(m_context->EnvironmentCount(), 3u);
    CIEnvironment* child = m_context->GetNextEnvironment(env);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetShape(-1)->QueryType(), MAP_SHAPE_SPHERE);
    MapEnvHaze out;
    child->GetHaze(MAP_ENV_GROUP_DAY, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 0.9f);
    // The child shapes were moved to the new environments, not copied, so the compound is left
    // empty and each sphere has a single owner.
    EXPECT_EQ(AsCompound(env->GetShape(-1))->ChildCount(), 0u);
}

// A polygon environment's triangle table: made once, its running areas by
// Heron's formula, appended whole on every call; other shapes and polygons
// that do not triangulate give none.
TEST(EnvShapeTriangles, APolygonGivesItsTrianglesWithRunningAreas) {
    // No context is attached: the triangle table depends on the shape alone.
    CEnvShape env;
    const Vec2 square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    env.SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapPoly)(square, 4, 0, 0, Vec2{-10, 10}), true);
    std::vector<EnvTriangle> list;
    // Starts at a value that no area can have, so that the check shows the total was written.
    float total = -1;
    ASSERT_TRUE(env.GetTriangles(&list, &total));
    EXPECT_FLOAT_NEAR(total, 100);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_NEAR(list[0].runningArea, 50);
    EXPECT_FLOAT_NEAR(list[1].runningArea, 100);
    for (const EnvTriangle& t : list)
        for (const Vec2& c : t.corners)
            EXPECT_TRUE((c.x == 0 || c.x == 10) && (c.y == 0 || c.y == 10));
    // The list is not cleared between the calls, so the same two triangles are appended again and
    // it holds four. The total stays that of the table, not of the list.
    ASSERT_TRUE(env.GetTriangles(&list, &total));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_FLOAT_NEAR(total, 100);

    // A new shape drops the table.
    const Vec2 triangle[3] = {{0, 0}, {4, 0}, {0, 3}};
    env.SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapPoly)(triangle, 3, 0, 0, Vec2{-10, 10}), true);
    list.clear();
    ASSERT_TRUE(env.GetTriangles(&list, &total));
    // Right-angled with legs 4 and 3: 4 * 3 / 2 = 6. A table kept from the square would still give
    // 100.
    EXPECT_FLOAT_NEAR(total, 6);

    // A clockwise, concave polygon: its ears still cover its area.
    const Vec2 ell[6] = {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}};
    env.SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapPoly)(ell, 6, 0, 0, Vec2{-10, 10}), true);
    list.clear();
    ASSERT_TRUE(env.GetTriangles(&list, &total));
    // Six corners give 6 - 2 = 4 triangles. The area is the 20 by 20 square without its 10 by 10
    // corner: 400 - 100 = 300. Ears cut across the notch would change that sum.
    EXPECT_EQ(list.size(), 4u);
    EXPECT_FLOAT_NEAR(total, 300);

    CEnvShape round;
    round.SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 1, 2), true);
    list.clear();
    // The total still holds 300 from the polygon before, so this also checks that a refusal resets
    // it to 0.
    EXPECT_FALSE(round.GetTriangles(&list, &total));
    EXPECT_TRUE(list.empty());
    EXPECT_FLOAT_NEAR(total, 0.0f);

    CEnvShape flat;
    const Vec2 line[3] = {{0, 0}, {1, 0}, {2, 0}};
    flat.SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapPoly)(line, 3, 0, 0, Vec2{-10, 10}), true);
    // Collinear corners cover no area, whether or not they triangulate.
    flat.GetTriangles(&list, &total);
    EXPECT_FLOAT_NEAR(total, 0.0f);
}

}  // namespace
