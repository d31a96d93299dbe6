/*
 * Checks the missile's flight against hand-computed positions, times and callback counts. The
 * fixture swaps in a fake world with a scripted floor and a fixed disc offset, so ray casts and
 * random shifts are predictable, and advances an agent world in steps to fire the timers. A
 * separate test puts the built-in world back and runs it against the gadget module's test scope.
 * World z grows downward throughout, so higher means smaller z.
 */
#include "Game/Missile/MissileMotion.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Gadget/GadgetTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace MissileCommon;

// Scripted ray hits, a fixed disc offset and a record of the casts.
class CFakeWorld final : public IMissileWorld {
public:
    bool CastRay(const Point3f& from, const Point3f& to, uint32_t mask, Vec3* hit, Vec3* normal,
                 Agent::IAgent** agent) override {
        casts.push_back({from, to, mask});
        *agent = nullptr;
        if (!groundZ)
            return false;
        // A flat floor at groundZ, hit when the ray crosses it.
        const float lo = std::min(from.z, to.z), hi = std::max(from.z, to.z);
        // The floor has no sideways extent, and a ray that merely touches it counts as a hit. The
        // hit takes x and y from the ray's end, which suffices because HoverVelocity reads just z
        // from it.
        if (*groundZ < lo || *groundZ > hi)
            return false;
        *hit = Vec3{to.x, to.y, *groundZ};
        *normal = Vec3{0, 0, -1};
        return true;
    }
    bool IsFlyingCharacter(Agent::IAgent*) override { return flying; }
    void UnitDisc(float* out) override {
        out[0] = disc[0];
        out[1] = disc[1];
    }
    struct Cast {
        Point3f from, to;
        uint32_t mask;
    };
    std::vector<Cast> casts;
    // Null means no floor. The pointer is not owned, so the pointed-to height must outlive the
    // casts.
    const float* groundZ = nullptr;
    bool flying = false;
    float disc[2] = {0.5f, -0.25f};
};

class CRecordingOwner final : public IMissileMotionNotify {
public:
    void OnMissileMotionStep() override { ++steps; }
    void OnMissileMotionArrived() override { ++arrivals; }
    int steps = 0;
    int arrivals = 0;
};

// A character agent of type 0 whose velocity and position the test sets.
class CTargetAgent final : public AgentTest::CTestAgent {
public:
    CTargetAgent(Agent::CWorld* world, const Agent::AgentCreateParams& p)
        : CTestAgent(world, p, AGENT_CATEGORY_CHAR, Behavior()) {}
    void GetVelocity(Vec3* out) override { *out = velocity; }
    // Built on first use, because the constructor hands it to the base class before this object's
    // own members exist.
    static const AgentBehavior& Behavior() {
        static AgentBehavior s_behavior{};
        return s_behavior;
    }
    Vec3 velocity{};
};

class MissileMotionTest : public ::testing::Test {
protected:
    void SetUp() override { MissileWorldSet(&m_world); }
    // The installed world is a global pointer and m_world dies with the fixture, so the built-in
    // world must return before the next test.
    void TearDown() override { MissileWorldSet(nullptr); }

    // The default type 7 gets no height offset in TargetPosition, so tests can expect the aim to
    // equal the given position.
    CTargetAgent* MakeTarget(AgentId id, const Point3f& position, EAgentType type = 7) {
        const Agent::AgentCreateParams params{id, 0, type, AGENT_FLAG_CREATED, 1.0f, position, nullptr};
        m_scope.World()->PrepareAgentSlot(id);
        return new CTargetAgent(m_scope.World(), params);
    }
    // Rounds up to whole agent steps.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += Agent::AGENT_STEP_MS)
            m_scope.Step();
    }

    // The fixture outlives the motions declared in test bodies, so their destructors still find a
    // world to cancel timers in.
    AgentTest::CWorldScope m_scope;
    CFakeWorld m_world;
    CRecordingOwner m_owner;
};

TEST_F(MissileMotionTest, ArcOfOneStepClearsTrackingAndLandsOnTheTarget) {
    CTargetAgent* target = MakeTarget(5, Point3f{580, 200, -30, 0});
    CMissileMotion motion(Point3f{100, 200, -10, 0}, 0);
    motion.SetOwner(&m_owner);
    motion.LaunchAtAgent(MISSILE_MOTION_ARC, target, 1000.0f, MISSILE_FLAG_TRACK);
    EXPECT_EQ(motion.GetFlags() & MISSILE_FLAG_TRACK, 0u);
    // Halfway the arc is above the straight line (z grows downward).
    EXPECT_LT(motion.PositionAt(0.24f).z, -20.0f);
    Run(480);
    EXPECT_EQ(m_owner.steps, 1);
    const Point3f landed = motion.PositionAt(0.0f);
    EXPECT_NEAR(landed.x, 580.0f, 1e-3f);
    EXPECT_NEAR(landed.y, 200.0f, 1e-3f);
    EXPECT_NEAR(landed.z, -30.0f, 1e-2f);
    // With a target agent no arrival is queued.
    EXPECT_EQ(m_owner.arrivals, 0);
    EXPECT_FALSE(motion.HasKey(MISSILE_TIMER_ARRIVAL));
}

// 1000 units at speed 500 take 2 s. Steps fall at 480, 960, 1440 and 1920 ms, the arrival at 2000
// ms, and the fifth step would come only at 2400 ms.
TEST_F(MissileMotionTest, ArcAtAPointArrivesWhenTheFlightEnds) {
    CMissileMotion motion(Point3f{0, 0, 0, 0}, 0);
    motion.SetOwner(&m_owner);
    motion.LaunchAtPoint(MISSILE_MOTION_ARC, Point3f{1000, 0, 0, 0}, 500.0f, 0);
    // Gravity: the velocity's z grows by g each second.
    EXPECT_FLOAT_NEAR(motion.VelocityAt(1.0f).z - motion.VelocityAt(0.0f).z, MISSILE_GRAVITY);
    Run(1960);
    EXPECT_EQ(m_owner.arrivals, 0);
    Run(80);
    EXPECT_EQ(m_owner.arrivals, 1);
    EXPECT_EQ(m_owner.steps, 4);
}

// After 200 ms at speed 250 the missile is 50 units along x. The second launch goes straight along
// y from there, and no step is counted because the first was due at 480 ms.
TEST_F(MissileMotionTest, RelaunchContinuesFromTheEvaluatedPosition) {
    CMissileMotion motion(Point3f{0, 0, -50, 0}, 0);
    motion.SetOwner(&m_owner);
    motion.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{1000, 0, -50, 0}, 250.0f, 0);
    Run(200);
    const Point3f expected = motion.PositionAt(0.2f);
    EXPECT_NEAR(expected.x, 50.0f, 1e-3f);
    motion.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{50, 1000, -50, 0}, 250.0f, 0);
    const Point3f start = motion.PositionAt(0.0f);
    EXPECT_FLOAT_NEAR(start.x, expected.x);
    EXPECT_FLOAT_NEAR(start.y, expected.y);
    // The new line heads for the new point.
    EXPECT_NEAR(motion.VelocityAt(0.0f).y, 250.0f, 1e-2f);
    EXPECT_EQ(m_owner.steps, 0);
}

// At speed 400 one step covers 48 units and may climb 33.6. From z 0 that falls short of 39, so
// the ordinary hover jumps to the plane at once; the low one reaches -24 through the ground
// probe's limit. Six steps bring x to 288.
TEST_F(MissileMotionTest, HoverStaysAboveTheHoverHeightWithoutGround) {
    struct Case {
        uint32_t kind;
        float height;
        float groundZ;  // NAN: no ground
    };
    const Case cases[] = {
        {MISSILE_MOTION_HOVER, MISSILE_HOVER_HEIGHT, NAN},
        {MISSILE_MOTION_HOVER_LOW, MISSILE_HOVER_HEIGHT_LOW, NAN},
        // Ground far below the plane: the plane's limit still holds.
        {MISSILE_MOTION_HOVER, MISSILE_HOVER_HEIGHT, 400.0f},
    };
    for (const Case& c : cases) {
        m_world.groundZ = std::isnan(c.groundZ) ? nullptr : &c.groundZ;
        CMissileMotion motion(Point3f{0, 0, 0, 0}, 0);
        motion.LaunchAtPoint(c.kind, Point3f{2000, 0, 0, 0}, 400.0f, 0);
        for (int step = 0; step < 6; ++step) {
            Run(120);
            EXPECT_LE(motion.PositionAt(0.0f).z, -c.height + 1e-3f) << c.kind << " step " << step;
        }
        EXPECT_GT(motion.PositionAt(0.0f).x, 100.0f);
        m_world.groundZ = nullptr;
    }
}

TEST_F(MissileMotionTest, HoverFollowsTheGroundAtItsHeight) {
    const float ground = -100.0f;
    m_world.groundZ = &ground;
    CMissileMotion motion(Point3f{0, 0, -139, 0}, 0);
    motion.LaunchAtPoint(MISSILE_MOTION_HOVER, Point3f{2000, 0, -139, 0}, 400.0f, 0);
    Run(240);
    EXPECT_NEAR(motion.PositionAt(0.0f).z, ground - MISSILE_HOVER_HEIGHT, 1e-2f);
    ASSERT_FALSE(m_world.casts.empty());
    EXPECT_EQ(m_world.casts.front().mask, MISSILE_RAY_MASK);
}

TEST_F(MissileMotionTest, NearTargetsGetTheDiscOffset) {
    CMissileMotion atPoint(Point3f{10, 10, 0, 0}, 0);
    atPoint.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{10.005f, 10, 0, 0}, 100.0f, 0);
    EXPECT_FLOAT_NEAR(atPoint.GetTargetPoint().x, 10.505f);
    EXPECT_FLOAT_NEAR(atPoint.GetTargetPoint().y, 9.75f);

    CMissileMotion farPoint(Point3f{10, 10, 0, 0}, 0);
    farPoint.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{10.5f, 10, 0, 0}, 100.0f, 0);
    EXPECT_FLOAT_NEAR(farPoint.GetTargetPoint().x, 10.5f);

    CTargetAgent* target = MakeTarget(6, Point3f{10.5f, 10, 0, 0});
    CMissileMotion atAgent(Point3f{10, 10, 0, 0}, 0);
    atAgent.LaunchAtAgent(MISSILE_MOTION_LINE, target, 100.0f, MISSILE_FLAG_TRACK);
    EXPECT_FLOAT_NEAR(atAgent.GetTargetPoint().x, 11.0f);
}

TEST_F(MissileMotionTest, LeadTargetAimsAheadAndStaysFiniteForFastTargets) {
    CTargetAgent* target = MakeTarget(7, Point3f{100, 0, 0, 0});
    target->velocity = Vec3{0, 50, 0};
    CMissileMotion slow(Point3f{0, 0, 0, 0}, 0);
    slow.LaunchAtAgent(MISSILE_MOTION_LINE, target, 100.0f, 0);
    // (100, 50 t) at distance 100 t: t = 2 / sqrt(3).
    const float t = 2.0f / std::sqrt(3.0f);
    EXPECT_NEAR(slow.GetTargetPoint().y, 50.0f * t, 1e-2f);

    // Now the target outruns the missile. The squared speed is raised to one above the target's,
    // the root comes out at 100 s, and the cap of 10 s puts the aim at y 10000.
    target->velocity = Vec3{0, 1000, 0};
    CMissileMotion fast(Point3f{0, 0, 0, 0}, 0);
    fast.LaunchAtAgent(MISSILE_MOTION_LINE, target, 10.0f, 0);
    EXPECT_TRUE(std::isfinite(fast.GetTargetPoint().y));
    EXPECT_LE(fast.GetTargetPoint().y, 1000.0f * MISSILE_LEAD_MAX_SECONDS + 1.0f);
}

TEST_F(MissileMotionTest, CharacterTargetsAreAimedAtAnEighthOfTheirHeight) {
    CTargetAgent* target = MakeTarget(8, Point3f{300, 0, -10, 0}, AGENT_TYPE_CHAR);
    const Point3f aim = CMissileMotion::TargetPosition(target);
    EXPECT_FLOAT_NEAR(aim.z, -10.0f - 0.125f * target->GetHeight());
    m_world.flying = true;
    // The flying offset of 0.2 comes on top of the 0.125.
    EXPECT_FLOAT_NEAR(CMissileMotion::TargetPosition(target).z, -10.0f - 0.325f * target->GetHeight());
}

// Zero speed, an unknown kind and a NaN coordinate are refused in turn. Each must log one error
// and leave the motion unlaunched with no timer queued.
TEST_F(MissileMotionTest, UnsoundLaunchesAreLoggedAndIgnored) {
    TestSupport::CLogLines log;
    CMissileMotion motion(Point3f{0, 0, 0, 0}, 0);
    motion.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{100, 0, 0, 0}, 0.0f, 0);
    motion.LaunchAtPoint(7, Point3f{100, 0, 0, 0}, 10.0f, 0);
    motion.LaunchAtPoint(MISSILE_MOTION_LINE, Point3f{NAN, 0, 0, 0}, 10.0f, 0);
    EXPECT_EQ(motion.GetMotion(), MISSILE_MOTION_NONE);
    EXPECT_EQ(motion.Count(), 0u);
    EXPECT_EQ(log.Count(LOG_ERROR), 3u);
}

// With the disc offset zeroed the target stays straight above the missile, so there is no
// horizontal distance and no flight time. The owner is told inside the launch call, and the later
// position shows no gravity.
TEST_F(MissileMotionTest, ArcWithoutFlightTimeArrivesAtOnce) {
    m_world.disc[0] = 0.0f;
    m_world.disc[1] = 0.0f;
    CMissileMotion motion(Point3f{5, 5, -20, 0}, 0);
    motion.SetOwner(&m_owner);
    motion.LaunchAtPoint(MISSILE_MOTION_ARC, Point3f{5, 5, -60, 0}, 100.0f, 0);
    EXPECT_EQ(m_owner.arrivals, 1);
    EXPECT_FLOAT_NEAR(motion.PositionAt(0.3f).z, -60.0f);
    EXPECT_EQ(motion.Count(), 0u);
}

// The built-in world asks the thread's gadget module: a gadget is aimed
// at the gadget's own position, an attack target at its body with tag 0,
// and a ray passes through a gadget only while it is a living combatant
// without flag bit 6.
TEST(MissileWorldOfGadgets, TheBuiltInWorldAsksTheGadgetModule) {
    MissileWorldSet(nullptr);
    GadgetTest::CScope scope;
    const auto gadgetOf = [&](AgentId id, float healthCurr, float healthMax, uint32_t flags) {
        GadgetTest::Common common;
        common.healthCurr = healthCurr;
        common.healthMax = healthMax;
        common.flags = flags;
        return scope.Gadget(id, 0, GadgetTest::KindRecord(0, common));
    };
    GadgetTest::CStaticAgent* living = gadgetOf(40, 50.0f, 100.0f, 0);
    living->height = 40.0f;
    const Point3f aimed = CMissileMotion::TargetPosition(living);
    EXPECT_FLOAT_NEAR(aimed.x, 10.0f);
    EXPECT_FLOAT_NEAR(aimed.y, 20.0f);
    EXPECT_FLOAT_NEAR(aimed.z, 10.0f);  // the gadget stands half its height above its agent's point
    EXPECT_EQ(aimed.section, 0u);
    // A gadget agent the module made nothing of is aimed at its own point.
    GadgetTest::CStaticAgent* unmade = nullptr;
    {
        TestSupport::CLogLines log;
        unmade = scope.Gadget(45, 0, GadgetTest::Bytes(3, 0));
    }
    ASSERT_EQ(scope.Get(45), nullptr);
    // The gadget lookup fails for this agent, so its own z of 30 stands. The living gadget gave 30
    // - 40 / 2 = 10.
    EXPECT_FLOAT_NEAR(CMissileMotion::TargetPosition(unmade).z, 30.0f);

    GadgetTest::CStaticAgent* target =
        scope.Create(41, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, GadgetTest::AttackTargetRecord(40, 1, 0));
    ASSERT_NE(scope.Context()->GetAttackTarget(41), nullptr);
    // The body carries tag 7, so the check below shows that the aim replaces it with 0.
    target->body = Point3f{1, 2, 3, 7};
    const Point3f atTarget = CMissileMotion::TargetPosition(target);
    EXPECT_FLOAT_NEAR(atTarget.x, 1.0f);
    EXPECT_FLOAT_NEAR(atTarget.z, 3.0f);
    EXPECT_EQ(atTarget.section, 0u);

    const struct {
        Agent::IAgent* agent;
        bool passes;
    } rows[] = {
        {living, true},
        {gadgetOf(42, 50.0f, 100.0f, 0x40), false},  // flag bit 6
        {gadgetOf(43, 0.0f, 100.0f, 0), false},      // dead
        {gadgetOf(44, 0.0f, 0.0f, 0), false},        // no health
        {target, false},                             // no gadget
    };
    for (const auto& row : rows)
        EXPECT_EQ(MissileWorld()->IsPassableGadget(row.agent), row.passes) << row.agent->GetAgentId();
}

}  // namespace
