#include "Game/Movement/MvFakeHost.h"

#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Movement;
using MovementTest::CFakeHost;

class CIdleLog final : public IMovementNotify {
public:
    void OnIdleChanged(bool idle) override { changes.push_back(idle); }
    std::vector<bool> changes;
};

struct ContextFixture : testing::Test {
    CFakeHost host;
    CContext context;
    void SetUp() override {
        host.agentFacing = Vec3{0, 1, 0};
        context.SetHost(&host);
        context.Activate();
    }
};

TEST_F(ContextFixture, ControlsAreConsumedAndIdleIsReported) {
    CIdleLog log;
    context.AddNotify(&log);
    context.AddNotify(&log);
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    EXPECT_TRUE(consumed);
    context.ControlDown(12, &consumed);
    EXPECT_FALSE(consumed);
    context.ControlUp(CONTROL_WALK_FORWARD);
    EXPECT_EQ((std::vector<bool>{false, true}), log.changes) << "one observer, once per change";
    context.RemoveNotify(&log);
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    EXPECT_EQ(2u, log.changes.size());
    EXPECT_FALSE(context.IsIdle());

    host.canMove = false;
    context.RefreshIdle();
    EXPECT_TRUE(context.IsIdle()) << "a character that cannot move is idle";
}

TEST_F(ContextFixture, UpdateSendsOrdersAndFacingComesFromTheAgent) {
    EXPECT_FLOAT_NEAR(1.0f, context.GetFacing().y);
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("MoveDir"));
    EXPECT_FLOAT_NEAR(1.0f, context.GetInputVector().y);

    context.ControlDown(CONTROL_MOVE_UP, &consumed);
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("Jump"));

    EXPECT_TRUE(context.RequestEvade());
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("Evade"));
}

TEST_F(ContextFixture, OneImmediateUpdateBetweenUpdates) {
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    ASSERT_EQ(1u, host.Count("MoveDir"));
    context.OnOrderRemoved(false);
    context.OnAgentControlChanged(0, true);
    context.OnOrderRemoved(true);
    EXPECT_EQ(2u, host.Count("MoveDir")) << "forced, once";
    context.OnAgentControlChanged(1, false);
    context.Update(0.016f);
    context.OnOrderRemoved(false);
    EXPECT_EQ(3u, host.Count("MoveDir"));
}

TEST_F(ContextFixture, DuelingCameraFollowsTargetAndPreference) {
    host.hasTarget = true;
    host.toTarget = Vec3{100, 0, 0};
    context.OnSelectionChanged();
    ASSERT_FALSE(host.modes.empty());
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, false), host.modes.back()) << "preference clear";
    host.cameraDueling = true;
    context.PrefFlagChanged(4, true);
    EXPECT_FALSE(host.modes.back().second) << "another preference";
    context.PrefFlagChanged(5, true);
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, true), host.modes.back());
    EXPECT_EQ(2u, host.Count("CameraTarget"));

    // The turn keys now strafe around the target.
    bool consumed = false;
    context.ControlDown(CONTROL_TURN_RIGHT, &consumed);
    context.Update(0.016f);
    EXPECT_FLOAT_NEAR(1.0f, context.GetInputVector().x);
    EXPECT_FLOAT_NEAR(0.0f, context.GetTurnInput());

    host.hasTarget = false;
    context.OnSelectionChanged();
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, false), host.modes.back());
}

TEST_F(ContextFixture, DeactivateKeepsTheFacingAndDropsInput) {
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    context.OnAgentFacingSet(Vec3{0, 0, 0});  // ignored
    context.OnAgentFacingSet(Vec3{-2, 0, 0});
    context.Deactivate();
    EXPECT_EQ(1u, host.Count("Detach"));
    EXPECT_FLOAT_NEAR(-1.0f, context.GetFacing().x);
    EXPECT_FLOAT_NEAR(0.0f, context.GetInputVector().y);
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("MoveDir")) << "inactive";

    uint32_t count = 0;
    const uint32_t* controls = nullptr;
    context.GetControls(&count, &controls);
    ASSERT_EQ(10u, count);
    EXPECT_EQ(128u, controls[0]);
    EXPECT_EQ(201u, controls[9]);
    context.GetButtons(&count, &controls);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(133u, controls[0]);
}

}  // namespace

namespace {

TEST(MovementContextSlot, TheBuiltInContextIsTheMovementContext) {
    EXPECT_EQ(static_cast<Movement::IContext*>(Movement::MovementBuiltInContext()), MovementContext());
    Movement::IContext other;
    MovementContextSet(&other);
    Movement::CContext* builtIn = Movement::MovementBuiltInContext();
    EXPECT_NE(static_cast<Movement::IContext*>(builtIn), &other);
    EXPECT_EQ(&other, MovementContext());
    MovementContextSet(nullptr);
    EXPECT_EQ(static_cast<Movement::IContext*>(builtIn), MovementContext());
    EXPECT_TRUE(MovementContext()->IsIdle()) << "no host: idle and inactive";
}

}  // namespace

namespace {

TEST_F(ContextFixture, TheTweakerEditsTheTunablesInItsOwnUnitsAndClosesWithTheContext) {
    const Tunables saved = *MovementTunables();
    context.ToggleTweaker();
    NPanelForm::CPanelForm* form = context.Tweaker().Form();
    ASSERT_NE(form, nullptr);
    CRefObject* panel = form->GetPanel();
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Stop angle", "sld"), u"60"));
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Degrees/sec", "sld"), u"180"));
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Time (ms)", "sld"), u"250"));
    EXPECT_FLOAT_NEAR(MovementTunables()->stopAngleCos, 0.5f);
    EXPECT_FLOAT_NEAR(MovementTunables()->maxRotationRate, 3.1415927f);
    EXPECT_EQ(MovementTunables()->throttlingMs, 250u);
    const bool throttling = MovementTunables()->throttling;
    ASSERT_TRUE(PnFormTest::Press(PnFormTest::Find(panel, u"Enabled", "chk")));
    EXPECT_EQ(MovementTunables()->throttling, !throttling);
    // Dragging past the end stops at the slider's maximum.
    EXPECT_FLOAT_NEAR(PnFormTest::Drag(PnFormTest::Find(panel, u"DeadZone", "sld"), 5.0f, 0.0f, 0.9f), 0.9f);
    EXPECT_FLOAT_NEAR(MovementTunables()->gamepadDeadZone, 0.9f);
    EXPECT_FLOAT_NEAR(MovementTunables()->stopDistance, 50.0f);  // untouched
    context.ToggleTweaker();
    EXPECT_FALSE(context.Tweaker().IsOpen());
    context.ToggleTweaker();
    context.Deactivate();
    EXPECT_FALSE(context.Tweaker().IsOpen());
    *MovementTunables() = saved;
}

}  // namespace

namespace {

// Facing an agent turns only in the horizontal plane, and not at all when
// the character cannot move or stands on the agent.
TEST_F(ContextFixture, FacingAnAgentTurnsHorizontallyWhenTheCharacterCanMove) {
    Agent::IAgent* agent = reinterpret_cast<Agent::IAgent*>(&host);  // only passed on to the host
    host.toAgent = Vec3{30, -40, 500};
    context.FaceAgent(agent);
    ASSERT_EQ(1u, host.faced.size());
    EXPECT_FLOAT_NEAR(0.6f, host.faced[0].x);
    EXPECT_FLOAT_NEAR(-0.8f, host.faced[0].y);
    EXPECT_FLOAT_NEAR(0.0f, host.faced[0].z);
    EXPECT_FLOAT_NEAR(0.6f, context.GetFacing().x) << "the turn becomes the stored facing";

    host.toAgent = Vec3{0, 0, 80};
    context.FaceAgent(agent);
    host.toAgent = Vec3{1, 0, 0};
    host.canMove = false;
    context.FaceAgent(agent);
    host.canMove = true;
    host.hasAgent = false;
    context.FaceAgent(agent);
    context.FaceAgent(nullptr);
    EXPECT_EQ(1u, host.faced.size()) << "straight above, unable to move, no own agent, no agent";
}

}  // namespace
