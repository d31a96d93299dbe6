/*
 * Tests the turn, flattening, transform and screen helpers on plain values, then the orientation
 * record through a fake host and agent. The fixture builds a small agent world, places the agent
 * and resets the record to it. Each record test then changes the public fields of the fakes, calls
 * OrientationUpdate with a chosen time step and reads the getters. The state timer moves only
 * through Step, independently of the dt given to the update.
 */
#include "Game/AgentView/AvCharOrientation.h"

#include "Core/Common/Startup.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvUtil.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace AgentView;

// Unit vector at the given angle in the xy plane, with z as its slope. The level part is shortened
// to keep length 1: Heading(90, -0.6f) is (0, 0.8, -0.6). z must lie within -1 to 1.
Vec3 Heading(float degrees, float z = 0.0f) {
    const float r = degrees * static_cast<float>(M_PI) / 180.0f;
    const float h = std::sqrt(1.0f - z * z);
    return Vec3{h * std::cos(r), h * std::sin(r), z};
}

float AngleBetween(const Vec3& a, const Vec3& b) {
    // Rounding can push the dot product of two equal unit vectors slightly over 1, where acos
    // would give NaN.
    const float d = std::max(-1.0f, std::min(1.0f, MathDot(a, b)));
    return std::acos(d) * 180.0f / static_cast<float>(M_PI);
}

// Horizontal classes here follow steps of 45 degrees: 45 gives 1, 90 gives 2, 180 gives 4, and -45
// wraps round to 7. The combined class adds the slope. Straight up or down has no horizontal
// class, and the last row shows that a target of length 2 has no class at all.
TEST(AvUtil, ClassifyTurnByAngleAndSlope) {
    struct Case {
        Vec3 from, to;
        uint32_t horizontal, combined;
    };
    const Case cases[] = {
        {Heading(0), Heading(10), 0, 0},
        {Heading(0), Heading(45), 1, 1},
        {Heading(0), Heading(-45), 7, 7},
        {Heading(0), Heading(90), 2, 2},
        {Heading(0), Heading(-90), 6, 6},
        {Heading(0), Heading(135), 3, 3},
        {Heading(0), Heading(-135), 5, 5},
        {Heading(0), Heading(180), 4, 4},
        // Up is minus z.
        {Heading(0), Heading(90, -0.6f), 2, AV_TURN_UP + 2},
        {Heading(0), Heading(90, 0.6f), 2, AV_TURN_DOWN + 2},
        {Heading(0), Vec3{0, 0, -1}, AV_TURN_NONE, AV_TURN_UP_STEEP},
        {Heading(0), Vec3{0, 0, 1}, AV_TURN_NONE, AV_TURN_DOWN_STEEP},
        {Heading(0), Vec3{2, 0, 0}, AV_TURN_NONE, AV_TURN_NONE},
    };
    for (const Case& c : cases) {
        const AvTurn turn = ClassifyTurn(c.from, c.to);
        EXPECT_EQ(turn.horizontal, c.horizontal) << c.to.x << " " << c.to.y << " " << c.to.z;
        EXPECT_EQ(turn.combined, c.combined) << c.to.x << " " << c.to.y << " " << c.to.z;
    }
}

TEST(AvUtil, QuatFromForwardTurnsTheModelForwardOntoIt) {
    for (const Vec3& forward : {Heading(0), Heading(73), Heading(-160), Heading(180), Heading(30, -0.5f)}) {
        const Vec3 back = ForwardFromQuat(QuatFromForward(forward));
        EXPECT_NEAR(back.x, forward.x, 1e-4f);
        EXPECT_NEAR(back.y, forward.y, 1e-4f);
        EXPECT_NEAR(back.z, forward.z, 1e-4f);
    }
    // The matrix is stored in rows of four, so m[3], m[7] and m[11] hold the translation and m[5]
    // is the y part of the Y column. Heading(90) points along y, hence the expected 1.
    Mat34 m{};
    TransformFromForward(&m, Vec3{1, 2, 3}, Heading(90));
    // Minus the Y column is the forward; the translation is the position.
    EXPECT_NEAR(-m.m[5], 1.0f, 1e-5f);
    EXPECT_FLOAT_NEAR(m.m[7], 2.0f);
}

TEST(AvUtil, TransformFromAnglesTurnsAboutTheVerticalFirstAndChecksItsColumns) {
    Mat34 m{};
    ASSERT_TRUE(TransformFromAngles(&m, Vec3{1.0f, 2.0f, 3.0f}, Vec3{0.0f, 0.0f, 1.5707964f}));
    // A quarter turn about z takes x onto y.
    EXPECT_NEAR(0.0f, m.m[0], 1e-5f);
    // Only the size is checked, so this line accepts a quarter turn in either direction.
    EXPECT_NEAR(1.0f, std::fabs(m.m[4]), 1e-5f);
    EXPECT_FLOAT_NEAR(2.0f, m.m[7]);
    EXPECT_FLOAT_NEAR(3.0f, m.m[11]);
    // A NaN angle spoils the matrix columns, which the function must report by returning false.
    const float nan = std::nanf("");
    EXPECT_FALSE(TransformFromAngles(&m, Vec3{}, Vec3{nan, 0.0f, 0.0f}));
}

// Passes x and y through as screen coordinates and treats z as depth, so the test rows can be
// written directly in screen terms.
class ScreenHost final : public IAvHost {
public:
    bool ProjectToScreen(const Vec3& point, float* x, float* y) override {
        *x = point.x;
        *y = point.y;
        return point.z > 0.0f;  // depth
    }
};

TEST(AvUtil, IsOnScreenTakesTheHalfOpenSquareInFrontOfTheCamera) {
    ScreenHost host;
    AvSetHost(&host);
    const struct {
        Vec3 point;
        bool on;
    } rows[] = {
        {{0.0f, 0.0f, 1.0f}, true},   {{-1.0f, -1.0f, 1.0f}, true}, {{1.0f, 0.0f, 1.0f}, false},
        {{0.0f, 1.0f, 1.0f}, false},  {{0.0f, 0.0f, -1.0f}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.on, IsOnScreen(row.point)) << row.point.x << " " << row.point.y << " " << row.point.z;
    // The host is a local object, so it has to be unset before the test ends or later calls would
    // reach a dead pointer. The EXPECT checks above do not return early, so this line is reached
    // even when they fail.
    AvSetHost(nullptr);
    EXPECT_FALSE(IsOnScreen(Vec3{0.0f, 0.0f, 1.0f}));  // no camera
}

TEST(AvUtil, Flatten2DDropsTheVerticalPart) {
    // A tilted vector is scaled back to unit length after losing z, so 0.6 becomes 1. The level
    // one below keeps its length of 0.5, and the almost vertical one yields zero.
    const Vec3 tilted = Flatten2D(Vec3{0.6f, 0.0f, 0.8f});
    EXPECT_FLOAT_NEAR(tilted.x, 1.0f);
    EXPECT_FLOAT_NEAR(tilted.z, 0.0f);
    const Vec3 level = Flatten2D(Vec3{0.3f, 0.4f, 0.0f});
    EXPECT_FLOAT_NEAR(level.x, 0.3f);
    const Vec3 none = Flatten2D(Vec3{0.001f, 0.0f, 1.0f});
    EXPECT_FLOAT_NEAR(none.x, 0.0f);
}

// Agent whose facing and velocity are plain fields. Its interpolated position is simply
// m_position, so a moved agent is seen at the new place without stepping the world.
class CFacingAgent final : public AgentTest::CTestAgent {
public:
    CFacingAgent(Agent::CWorld* world, const Agent::AgentCreateParams& p)
        : CTestAgent(world, p, AGENT_CATEGORY_CHAR, Empty()) {}
    void GetFacing(Vec3* out) override { *out = facing; }
    void GetVelocity(Vec3* out) override { *out = velocity; }
    void GetInterpolatedPosition(Point3f* out) override { *out = m_position; }
    static const AgentBehavior& Empty() {
        // Static, so that the reference given to the base class stays valid after the call.
        static AgentBehavior s_empty{};
        return s_empty;
    }
    Vec3 facing{1, 0, 0};
    Vec3 velocity{};
};

// Host that is never locally controlled, so facing and movement come from the agent and the two
// controlled getters go unused. It reports an offset even when that is zero, which leaves the
// model at the agent's position. PlayTurn calls are collected in order.
class CHost final : public IAvCharOrientationHost {
public:
    Agent::IAgent* GetOrientationAgent() override { return agent; }
    uint32_t GetAgentState() override { return state; }
    bool IsPlayer() override { return player; }
    bool IsLocallyControlled() override { return false; }
    Vec3 GetControlledFacing() override { return Vec3{1, 0, 0}; }
    Vec3 GetControlledMoveDirection() override { return Vec3{}; }
    bool GetSpeciesModelOffset(Vec3* out) override {
        *out = offset;
        return true;
    }
    void PlayTurn(uint32_t c) override { turns.push_back(c); }

    Agent::IAgent* agent = nullptr;
    uint32_t state = 1;
    bool player = false;
    Vec3 offset{};
    std::vector<uint32_t> turns;
};

class AvCharOrientationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const CStartupEntry* entry = StartupTable()->Find("Game.AgentViewConst");
        ASSERT_TRUE(entry);
        // Init() returns a function, which the second pair of parentheses calls. It runs here by
        // hand before any update uses the view constants.
        entry->Init()();
        const Agent::AgentCreateParams params{4, 0, 1, AGENT_FLAG_CREATED, 1.0f, Point3f{10, 20, -5, 0}, nullptr};
        m_scope.World()->PrepareAgentSlot(4);
        m_agent = new CFacingAgent(m_scope.World(), params);
        m_host.agent = m_agent;
        // Has to follow the assignment of m_host.agent; with no agent the record would start at
        // the origin instead of at (10, 20, -5).
        m_orientation.OrientationReset();
    }
    // Advances the world in whole steps, rounding up, so at least ms milliseconds pass.
    void Step(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += Agent::AGENT_STEP_MS)
            m_scope.Step();
    }

    // Order matters: members are destroyed in reverse, so the record and its timer go before the
    // host they point to, and the world scope goes last.
    AgentTest::CWorldScope m_scope;
    CFacingAgent* m_agent = nullptr;
    CHost m_host;
    CAvCharOrientation m_orientation{&m_host};
};

TEST_F(AvCharOrientationTest, NonPlayerShowsRestOnlyAfterTheDebounce) {
    m_host.state = 0;
    m_orientation.OrientationUpdate(0.016f);
    // The reset in SetUp took state 1, and the rest reported now has only started the wait.
    EXPECT_EQ(m_orientation.GetAgentState(), 1u);
    // Moving again within 40 ms: the resting state never shows.
    m_host.state = 1;
    m_orientation.OrientationUpdate(0.016f);
    Step(40);
    EXPECT_EQ(m_orientation.GetAgentState(), 1u);
    // Staying at rest shows it once the 40 ms are over.
    m_host.state = 0;
    m_orientation.OrientationUpdate(0.016f);
    Step(40);
    EXPECT_EQ(m_orientation.GetAgentState(), 0u);

    m_host.state = 1;
    // A player skips the wait: the change from 1 to 0 below shows at once, without any Step.
    m_host.player = true;
    m_orientation.OrientationUpdate(0.016f);
    m_host.state = 0;
    m_orientation.OrientationUpdate(0.016f);
    EXPECT_EQ(m_orientation.GetAgentState(), 0u);
}

TEST_F(AvCharOrientationTest, ReversalPlaysATurnAndSnaps) {
    m_agent->facing = Heading(180);
    m_orientation.OrientationUpdate(0.016f);
    ASSERT_EQ(m_host.turns.size(), 1u);
    EXPECT_EQ(m_host.turns[0], 4u);
    // Beyond 85 degrees the model snaps to the new facing.
    EXPECT_NEAR(AngleBetween(m_orientation.GetFacingVector(), Heading(180)), 0.0f, 0.1f);

    // From 180 to 225 is a 45 degree turn, class 1, which plays nothing, so the count stays at
    // one.
    m_agent->facing = Heading(225);
    m_orientation.OrientationUpdate(0.016f);
    EXPECT_EQ(m_host.turns.size(), 1u);
}

TEST_F(AvCharOrientationTest, ModerateTurnsSwingAtTheRotationRate) {
    m_agent->facing = Heading(40);
    m_orientation.OrientationUpdate(0.02f);
    // 15/s for 0.02 s: 30 percent of the way.
    EXPECT_NEAR(AngleBetween(m_orientation.GetFacingVector(), Heading(0)), 12.0f, 0.2f);
    // Each update leaves 70 percent of the remaining angle. After 20 more, the 28 degrees left
    // have shrunk to about 0.02.
    for (int i = 0; i < 20; ++i)
        m_orientation.OrientationUpdate(0.02f);
    EXPECT_NEAR(AngleBetween(m_orientation.GetFacingVector(), Heading(40)), 0.0f, 0.1f);
    EXPECT_TRUE(m_host.turns.empty());
}

TEST_F(AvCharOrientationTest, UnderWaterKeepsTheFacingSlopeOnLandItIsFlattened) {
    m_agent->facing = Heading(0, -0.5f);
    m_host.state = 6;
    // OrientationFacing reads the agent directly, so no update is needed between the two states.
    EXPECT_NEAR(m_orientation.OrientationFacing().z, -0.5f, 1e-5f);
    m_host.state = 1;
    EXPECT_NEAR(m_orientation.OrientationFacing().z, 0.0f, 1e-6f);
}

TEST_F(AvCharOrientationTest, BlendGlidesToTheModelPosition) {
    m_agent->m_position = Point3f{110, 20, -5, 0};
    m_orientation.OrientationStartBlend();
    // Half of the 0.5 s blend is used up, so the model stands midway between x 10 and 110. The
    // next update brings the time left to zero and lands exactly on the target.
    m_orientation.OrientationUpdate(0.25f);
    EXPECT_NEAR(m_orientation.GetModelPosition().x, 60.0f, 1e-3f);
    m_orientation.OrientationUpdate(0.25f);
    EXPECT_NEAR(m_orientation.GetModelPosition().x, 110.0f, 1e-3f);
    // The species offset turns with the facing.
    m_host.offset = Vec3{0, -2, 0};
    // A zero time step is enough, because with no blend running the model goes straight to its
    // target. The model's forward is minus y, so with the agent facing along x the offset of -2 in
    // y becomes +2 in x.
    m_orientation.OrientationUpdate(0.0f);
    const Vec3 placed = m_orientation.GetModelPosition();
    EXPECT_NEAR(placed.x, 112.0f, 1e-3f);
}

}  // namespace
