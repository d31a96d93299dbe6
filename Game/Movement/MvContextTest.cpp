/*
 * Drives a CContext through its public entry points and checks what reaches the host, the
 * observers and the flags. ContextFixture joins a CFakeHost to a context that is already active,
 * so its tests start with input and end by reading the host's recorded orders. Input from
 * ControlDown turns into orders when Update runs, or when a removed order or a regained control
 * forces one update in between. Tests that need an inactive context or fresh flags build their own
 * pair. The context slot and the tunables are shared by the whole process, so the tests that
 * change them put them back.
 */
#include "Game/Movement/MvFakeHost.h"

#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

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

// The host is declared before the context and so outlives it, which matters because the context
// keeps a raw pointer to it.
struct ContextFixture : testing::Test {
    CFakeHost host;
    CContext context;
    void SetUp() override {
        // Set before Activate, because the tests read this facing back from the context without
        // running an Update first.
        host.agentFacing = Vec3{0, 1, 0};
        context.SetHost(&host);
        context.Activate();
    }
};

TEST_F(ContextFixture, ControlsAreConsumedAndIdleIsReported) {
    CIdleLog log;
    context.AddNotify(&log);
    // Adding the same observer twice must count once: two entries would log each change twice,
    // giving four values instead of the two expected below.
    context.AddNotify(&log);
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    EXPECT_TRUE(consumed);
    // The flag is still true from the previous call, so reading false afterwards proves that
    // ControlDown writes it for a control it does not know, too.
    context.ControlDown(12, &consumed);
    EXPECT_FALSE(consumed);
    context.ControlUp(CONTROL_WALK_FORWARD);
    EXPECT_EQ((std::vector<bool>{false, true}), log.changes) << "one observer, once per change";
    context.RemoveNotify(&log);
    // The context leaves idle again here, but the log stays at two entries: a single RemoveNotify
    // undoes both adds.
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    EXPECT_EQ(2u, log.changes.size());
    EXPECT_FALSE(context.IsIdle());

    // Forward is still held at this point, so being unable to move outweighs the held input.
    // Changing the host's answer alone tells the context nothing; RefreshIdle makes it look.
    host.canMove = false;
    context.RefreshIdle();
    EXPECT_TRUE(context.IsIdle()) << "a character that cannot move is idle";
}

// Only the held controls' releases look at idle again: letting go of
// auto-run or the walk flip does nothing.
TEST_F(ContextFixture, ReleasingAutoRunOrWalkFlipLeavesIdleAlone) {
    CIdleLog log;
    context.AddNotify(&log);
    bool consumed = false;
    context.ControlDown(CONTROL_AUTO_RUN, &consumed);
    context.ControlDown(CONTROL_STRAFE_LEFT, &consumed);
    // Auto-run already ended idle, so the strafe key on top of it reports nothing more.
    ASSERT_EQ((std::vector<bool>{false}), log.changes);
    // From here a fresh look at idle would report true. The log staying at one entry after the
    // next two releases therefore shows that neither of them looked.
    host.canMove = false;
    context.ControlUp(CONTROL_AUTO_RUN);
    context.ControlUp(CONTROL_WALK_FLIP);
    EXPECT_EQ((std::vector<bool>{false}), log.changes);
    context.ControlUp(CONTROL_STRAFE_LEFT);
    EXPECT_EQ((std::vector<bool>{false, true}), log.changes);
    // The log is a local and dies before the fixture's context, so it is taken out while the
    // pointer is still good.
    context.RemoveNotify(&log);
}

// A movement control breaks off a chase (and the action behind it); the
// run stopping lets go of the chase alone.
TEST_F(ContextFixture, AMovementControlBreaksOffAChaseAndItsAction) {
    // The fake host clears this flag on each release and records a release only while it is set,
    // so the test sets it again before each step that could release.
    host.chasing = true;
    bool consumed = false;
    context.ControlDown(CONTROL_STRAFE_LEFT, &consumed);
    EXPECT_EQ(std::vector<bool>{true}, host.releases);
    context.Update(0.016f);
    ASSERT_FALSE(host.moves.empty());
    // The sum of both axes only asks for some level movement; which way a strafe points depends on
    // the facing and the camera, which this test leaves open.
    EXPECT_GT(std::fabs(host.moves.back().x) + std::fabs(host.moves.back().y), 0.0f) << "the keys steer again";
    context.ControlUp(CONTROL_STRAFE_LEFT);

    host.chasing = true;
    context.ControlDown(12, &consumed);  // not a movement control
    EXPECT_EQ(1u, host.releases.size());
    context.ControlDown(CONTROL_AUTO_RUN, &consumed);  // a movement control too
    EXPECT_TRUE(context.IsAutoRunning());
    host.chasing = true;
    context.StopAutoRun();
    EXPECT_FALSE(context.IsAutoRunning());
    // In order: the strafe key, the auto-run key, then StopAutoRun, whose false leaves the skill
    // bar's action in place. Control 12 added no entry.
    EXPECT_EQ((std::vector<bool>{true, true, false}), host.releases);
}

TEST_F(ContextFixture, UpdateSendsOrdersAndFacingComesFromTheAgent) {
    EXPECT_FLOAT_NEAR(1.0f, context.GetFacing().y);
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("MoveDir"));
    // Forward is +y in the input vector and strafing right is +x, whatever way the character faces
    // in the world.
    EXPECT_FLOAT_NEAR(1.0f, context.GetInputVector().y);

    // On land this control makes the character jump; under water it counts as movement, which the
    // tables in other tests rely on.
    context.ControlDown(CONTROL_MOVE_UP, &consumed);
    context.Update(0.016f);
    EXPECT_EQ(1u, host.Count("Jump"));

    // The request raises FLAG_EVADE, and the order is looked for after the next Update.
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
    // Neither this call nor the one before it may send: the removal above has used up the one
    // immediate update allowed until the next Update, and this order is a secondary one besides.
    context.OnOrderRemoved(true);
    EXPECT_EQ(2u, host.Count("MoveDir")) << "forced, once";
    context.OnAgentControlChanged(1, false);
    // Update allows an immediate run again, so the next removal of a main order takes the count
    // from two to three.
    context.Update(0.016f);
    context.OnOrderRemoved(false);
    EXPECT_EQ(3u, host.Count("MoveDir"));
}

// Losing control while any input is held waits for its release; getting
// it back ends the wait and forces the move order out: with the next update
// when an order is queued, at once (and once) otherwise. Kind 1 is not
// the movement control.
TEST_F(ContextFixture, ControlChangesWaitForReleaseAndForceTheNextMove) {
    // In each row, waits tells whether losing control with this input held raises
    // FLAG_WAIT_RELEASE, and moves whether a forced update sends a MoveDir. Turning is input but
    // not movement, so it waits without moving. Control 0 stands for no key at all, and moving up
    // is paired with the under-water group, where it is movement.
    const struct {
        uint32_t control;
        uint32_t group;
        bool waits, moves;
    } holds[] = {
        {0, STATE_GROUP_LAND, false, false},
        {CONTROL_WALK_FORWARD, STATE_GROUP_LAND, true, true},
        {CONTROL_STRAFE_RIGHT, STATE_GROUP_LAND, true, true},
        {CONTROL_MOVE_UP, STATE_GROUP_UNDER_WATER, true, true},
        {CONTROL_TURN_LEFT, STATE_GROUP_LAND, true, false},
    };
    for (const auto& h : holds) {
        // A new host and context for each row, so that flags and held keys from one row cannot
        // reach the next.
        CFakeHost fresh;
        CContext ctx;
        fresh.group = h.group;
        ctx.SetHost(&fresh);
        ctx.Activate();
        bool consumed = false;
        if (h.control)
            ctx.ControlDown(h.control, &consumed);
        // Sends the first MoveDir where the row has one. Later ones repeat an unchanged move, so
        // they appear only when forced.
        ctx.Update(0.016f);
        ctx.OnAgentControlChanged(1, false);
        EXPECT_FALSE(ctx.Flags() & FLAG_WAIT_RELEASE) << h.control;
        ctx.OnAgentControlChanged(0, false);
        EXPECT_EQ((ctx.Flags() & FLAG_WAIT_RELEASE) != 0, h.waits) << h.control;

        // With an order queued, regaining control only raises FLAG_FORCE_SEND and leaves the
        // sending to the next Update.
        fresh.queued = true;
        // Counts orders of every kind, not just moves, so the check below also catches a stop or a
        // turn sent too early.
        const size_t moves = fresh.orders.size();
        ctx.OnAgentControlChanged(1, true);
        EXPECT_EQ((ctx.Flags() & FLAG_WAIT_RELEASE) != 0, h.waits) << h.control;
        ctx.OnAgentControlChanged(0, true);
        EXPECT_FALSE(ctx.Flags() & FLAG_WAIT_RELEASE) << h.control;
        EXPECT_TRUE(ctx.Flags() & FLAG_FORCE_SEND) << h.control;
        EXPECT_EQ(fresh.orders.size(), moves) << "the queued order goes first";
        // For a held forward key the MoveDir count runs 1 after the first Update, 2 after this
        // forced one, 3 after the immediate one below, and stays at 3 on the repeated call.
        const size_t beforeForced = fresh.Count("MoveDir");
        ctx.Update(0.016f);
        EXPECT_FALSE(ctx.Flags() & FLAG_FORCE_SEND) << h.control;
        EXPECT_EQ(fresh.Count("MoveDir"), beforeForced + (h.moves ? 1 : 0)) << "forced: " << h.control;

        // Without a queued order the same call updates at once and raises FLAG_IMMEDIATE_RAN,
        // which holds back a second immediate run before the next Update.
        fresh.queued = false;
        const size_t sent = fresh.Count("MoveDir");
        ctx.OnAgentControlChanged(0, true);
        EXPECT_TRUE(ctx.Flags() & FLAG_IMMEDIATE_RAN) << h.control;
        // Forced: the unchanged move goes out again.
        EXPECT_EQ(fresh.Count("MoveDir"), sent + (h.moves ? 1 : 0)) << h.control;
        ctx.OnAgentControlChanged(0, true);
        EXPECT_EQ(fresh.Count("MoveDir"), sent + (h.moves ? 1 : 0)) << "once: " << h.control;
    }
}

// A removed main order runs one immediate, forced update while the
// character can move; a secondary order or a character that cannot move
// runs none, and a force left from before is spent by it.
TEST_F(ContextFixture, ARemovedMainOrderRunsOneForcedUpdate) {
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    const size_t before = host.orders.size();
    context.OnOrderRemoved(true);
    host.canMove = false;
    context.OnOrderRemoved(false);
    // Compares the whole order log, so neither the secondary order nor the main order removed
    // while the character cannot move may send anything.
    EXPECT_EQ(host.orders.size(), before);
    EXPECT_FALSE(context.Flags() & FLAG_IMMEDIATE_RAN);
    host.canMove = true;
    // The queued order makes the control change below leave its force pending instead of spending
    // it at once.
    host.queued = true;
    context.OnAgentControlChanged(0, true);  // asks to force the next update
    ASSERT_TRUE(context.Flags() & FLAG_FORCE_SEND);
    // The host still reports a queued order, yet the removal sends right away: unlike a control
    // change, it does not wait for the queue. One MoveDir goes out, not two, and the pending force
    // is cleared with it.
    context.OnOrderRemoved(false);
    EXPECT_EQ(host.Count("MoveDir"), 2u) << "forced: the unchanged move goes out again";
    EXPECT_FALSE(context.Flags() & FLAG_FORCE_SEND);
}

// The flag entry points act only while a character can move; activating
// twice attaches once and starts from nothing held, with the camera's
// gamepad and key-walk modes off; deactivating or shutting down an inactive
// context does nothing, and an inactive one sends no orders.
TEST_F(ContextFixture, ActivationStartsCleanAndAnInactiveContextSendsNothing) {
    host.canMove = false;
    EXPECT_FALSE(context.RequestEvade());
    EXPECT_FALSE(context.Flags() & FLAG_EVADE);
    host.canMove = true;
    EXPECT_TRUE(context.RequestEvade());
    EXPECT_TRUE(context.Flags() & FLAG_EVADE);

    // The fixture's context is already active, so the inactive behaviour needs a pair of its own.
    CFakeHost fresh;
    CContext ctx;
    ctx.SetHost(&fresh);
    bool consumed = false;
    ctx.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    ctx.Update(0.016f);
    EXPECT_TRUE(fresh.orders.empty()) << "inactive";
    ctx.Deactivate();
    ctx.Shutdown();
    EXPECT_EQ(fresh.Count("Detach"), 0u);
    // Drops whatever was recorded before activation, so that the exact list below holds the modes
    // set by the two Activate calls alone.
    fresh.modes.clear();
    ctx.Activate();
    ctx.Activate();
    EXPECT_EQ(fresh.Count("Attach"), 1u);
    // Two entries and not four: the second Activate does not set the modes again.
    EXPECT_EQ(fresh.modes, (std::vector<std::pair<uint32_t, bool>>{{CAMERA_MODE_GAMEPAD, false},
                                                                  {CAMERA_MODE_KEY_WALK, false}}));
    ctx.Update(0.016f);
    EXPECT_EQ(fresh.Count("MoveDir"), 0u) << "the control held before starts nothing";
    // Shutdown on an active context gives the character back, just as Deactivate does.
    ctx.Shutdown();
    EXPECT_EQ(fresh.Count("Detach"), 1u);
    EXPECT_FALSE(ctx.Flags() & FLAG_ACTIVE);
}

// Death stops the auto-run and the chase; being downed does so only out of
// the water; a pet change stops the character too.
TEST_F(ContextFixture, DeathAndBeingDownedOnLandStopTheAutoRun) {
    const struct {
        int event;  // 0 death, 1 downed, 2 pet changed
        uint32_t group;
        bool stops;
    } cases[] = {{0, STATE_GROUP_LAND, true},        {0, STATE_GROUP_UNDER_WATER, true},
                 {1, STATE_GROUP_LAND, true},        {1, STATE_GROUP_UNDER_WATER, false},
                 {2, STATE_GROUP_LAND, true}};
    // The rows share one context, so auto-run can carry over from row to row; being downed under
    // water leaves it running.
    for (const auto& c : cases) {
        host.group = c.group;
        bool consumed = false;
        // The key is pressed only when auto-run is off, since the row before may have left it on.
        if (!context.IsAutoRunning())
            context.ControlDown(CONTROL_AUTO_RUN, &consumed);
        // Auto-run outlasts its key. Releasing it here means that what keeps the character running
        // is the state, not a held control.
        context.ControlUp(CONTROL_AUTO_RUN);
        ASSERT_TRUE(context.IsAutoRunning());
        host.chasing = true;
        // Taken just before the event, as the order log grows over all the rows.
        const size_t stops = host.Count("MoveStop");
        if (c.event == 0)
            context.OnDeath();
        else if (c.event == 1)
            context.OnDowned();
        else
            context.OnPetChanged();
        EXPECT_EQ(context.IsAutoRunning(), !c.stops) << c.event << " " << c.group;
        EXPECT_EQ(host.chasing, !c.stops) << c.event << " " << c.group;
        // Only the pet change sends a MoveStop from within the event; death and being downed send
        // none at that moment.
        EXPECT_EQ(host.Count("MoveStop"), stops + (c.event == 2 ? 1 : 0)) << c.event;
    }
}

TEST_F(ContextFixture, DuelingCameraFollowsTargetAndPreference) {
    host.hasTarget = true;
    host.toTarget = Vec3{100, 0, 0};
    context.OnSelectionChanged();
    ASSERT_FALSE(host.modes.empty());
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, false), host.modes.back()) << "preference clear";
    host.cameraDueling = true;
    // The host already answers true here, but only preference 5 makes the context ask again, so
    // the camera mode stays off after this call.
    context.PrefFlagChanged(4, true);
    EXPECT_FALSE(host.modes.back().second) << "another preference";
    context.PrefFlagChanged(5, true);
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, true), host.modes.back());
    EXPECT_TRUE(context.Flags() & FLAG_DUELING);
    EXPECT_EQ(2u, host.Count("CameraTarget"));

    // The turn keys now strafe around the target.
    bool consumed = false;
    // Outside a duel this control gives turn input. With FLAG_DUELING set it becomes a strafe to
    // the right, x = 1, and the turn input stays at 0.
    context.ControlDown(CONTROL_TURN_RIGHT, &consumed);
    context.Update(0.016f);
    EXPECT_FLOAT_NEAR(1.0f, context.GetInputVector().x);
    EXPECT_FLOAT_NEAR(0.0f, context.GetTurnInput());

    // The preference is still on, so losing the target is enough on its own to end the duel.
    host.hasTarget = false;
    context.OnSelectionChanged();
    EXPECT_EQ(std::make_pair(CAMERA_MODE_DUELING, false), host.modes.back());
    EXPECT_FALSE(context.Flags() & FLAG_DUELING);
}

TEST_F(ContextFixture, SelectingAnotherTargetLetsGoOfTheChaseButKeepsItsAction) {
    host.chasing = true;
    host.hasTarget = true;
    // The fake host treats the chased agent as the selection target unless told otherwise, so this
    // selection change must leave the chase alone.
    context.OnSelectionChanged();
    EXPECT_TRUE(host.chasing) << "the chased agent is the target";
    context.PrefFlagChanged(5, true);
    EXPECT_TRUE(host.chasing);

    // Now the chase follows someone other than the selection, and the next selection change lets
    // go of it.
    host.chasedIsTarget = false;
    context.OnSelectionChanged();
    EXPECT_FALSE(host.chasing);
    EXPECT_EQ(std::vector<bool>{false}, host.releases) << "the chased action stays on the skill bar";
}

TEST_F(ContextFixture, DeactivateKeepsTheFacingAndDropsInputAndTheChase) {
    bool consumed = false;
    context.ControlDown(CONTROL_WALK_FORWARD, &consumed);
    context.Update(0.016f);
    // A zero vector has no direction, so it must not replace the facing.
    context.OnAgentFacingSet(Vec3{0, 0, 0});  // ignored
    // Length 2 on purpose: the context stores the facing with unit length, so -2 reads back as -1
    // after Deactivate.
    context.OnAgentFacingSet(Vec3{-2, 0, 0});
    host.chasing = true;
    context.Deactivate();
    EXPECT_EQ(1u, host.Count("Detach"));
    EXPECT_FALSE(host.chasing) << "the chase goes with the character";
    EXPECT_EQ(std::vector<bool>{false}, host.releases);
    EXPECT_FLOAT_NEAR(-1.0f, context.GetFacing().x);
    EXPECT_FLOAT_NEAR(0.0f, context.GetInputVector().y);
    context.Update(0.016f);
    // The one MoveDir was sent before Deactivate; the later Update adds none.
    EXPECT_EQ(1u, host.Count("MoveDir")) << "inactive";

    uint32_t count = 0;
    const uint32_t* controls = nullptr;
    // The lists of controls and buttons can be read from an inactive context as well.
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

// The slot holds a plain pointer for the whole process. Setting null brings the built-in context
// back, and that has to happen before the local context goes out of scope.
TEST(MovementContextSlot, TheBuiltInContextIsTheMovementContext) {
    EXPECT_EQ(static_cast<Movement::IContext*>(Movement::MovementBuiltInContext()), MovementContext());
    Movement::IContext other;
    MovementContextSet(&other);
    Movement::CContext* builtIn = Movement::MovementBuiltInContext();
    EXPECT_NE(static_cast<Movement::IContext*>(builtIn), &other);
    EXPECT_EQ(&other, MovementContext());
    MovementContextSet(nullptr);
    EXPECT_EQ(static_cast<Movement::IContext*>(builtIn), MovementContext());
    // The built-in context has no host here, so its null host answers that there is no character
    // and that it cannot move.
    EXPECT_TRUE(MovementContext()->IsIdle()) << "no host: idle and inactive";
}

}  // namespace

namespace {

TEST_F(ContextFixture, TheTweakerEditsTheTunablesInItsOwnUnitsAndClosesWithTheContext) {
    // The tunables are shared by the process, so a copy is taken here and written back at the end
    // for the tests that follow.
    const Tunables saved = *MovementTunables();
    context.ToggleTweaker();
    NPanelForm::CPanelForm* form = context.Tweaker().Form();
    ASSERT_NE(form, nullptr);
    CRefObject* panel = form->GetPanel();
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Stop angle", "sld"), u"60"));
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Degrees/sec", "sld"), u"180"));
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"Time (ms)", "sld"), u"250"));
    // The form shows degrees and the tunables hold what the update works with: 60 degrees becomes
    // its cosine 0.5, 180 degrees per second becomes pi radians per second, and 250 milliseconds
    // is stored unchanged.
    EXPECT_FLOAT_NEAR(MovementTunables()->stopAngleCos, 0.5f);
    EXPECT_FLOAT_NEAR(MovementTunables()->maxRotationRate, 3.1415927f);
    EXPECT_EQ(MovementTunables()->throttlingMs, 250u);
    // The check is made against the value found, so it holds whichever way the setting starts out.
    const bool throttling = MovementTunables()->throttling;
    ASSERT_TRUE(PnFormTest::Press(PnFormTest::Find(panel, u"Enabled", "chk")));
    EXPECT_EQ(MovementTunables()->throttling, !throttling);
    // Dragging past the end stops at the slider's maximum.
    EXPECT_FLOAT_NEAR(PnFormTest::Drag(PnFormTest::Find(panel, u"DeadZone", "sld"), 5.0f, 0.0f, 0.9f), 0.9f);
    EXPECT_FLOAT_NEAR(MovementTunables()->gamepadDeadZone, 0.9f);
    EXPECT_FLOAT_NEAR(MovementTunables()->stopDistance, 50.0f);  // untouched
    context.ToggleTweaker();
    EXPECT_FALSE(context.Tweaker().IsOpen());
    // Opened once more, so that closing it is the work of Deactivate and not of the toggle above.
    context.ToggleTweaker();
    context.Deactivate();
    EXPECT_FALSE(context.Tweaker().IsOpen());
    *MovementTunables() = saved;
}

}  // namespace

namespace {

// Gives a non-null agent pointer with no agent behind it. It must never be dereferenced; that
// works here because the fake host ignores which agent it is asked about.
Agent::IAgent* SomeAgent() {
    static int agent;
    return reinterpret_cast<Agent::IAgent*>(&agent);
}

TEST_F(ContextFixture, FaceAgentTurnsLevelTowardTheAgentOnlyWhenItCanMove) {
    // The height is dropped before the length is taken: (0, -30) becomes (0, -1), although the
    // offset is mostly upward.
    host.toAgent = Vec3{0, -30, 400};
    context.FaceAgent(SomeAgent());
    ASSERT_EQ(1u, host.faces.size());
    EXPECT_FLOAT_NEAR(-1.0f, host.faces[0].y);
    EXPECT_FLOAT_NEAR(0.0f, host.faces[0].z) << "horizontal only";
    EXPECT_FLOAT_NEAR(-1.0f, context.GetFacing().y);

    // Straight above or below leaves no level direction.
    host.toAgent = Vec3{0, 0, 500};
    context.FaceAgent(SomeAgent());
    // A usable offset again, so a Face order would go out if the null agent, or the character that
    // cannot move, were not refused.
    host.toAgent = Vec3{3, 4, 0};
    context.FaceAgent(nullptr);
    host.canMove = false;
    context.FaceAgent(SomeAgent());
    EXPECT_EQ(1u, host.faces.size());
    EXPECT_FLOAT_NEAR(-1.0f, context.GetFacing().y);
}

TEST_F(ContextFixture, TeleportsGoToThePickedMappedOrHitPoint) {
    // The pick's second point wins over its first.
    const PickRecord picks[] = {
        {PICK_FLAG_SECOND_POINT | PICK_FLAG_FIRST_POINT, Vec3{1, 1, 1}, Vec3{2, 2, 2}},
        {PICK_FLAG_FIRST_POINT, Vec3{1, 1, 1}, Vec3{2, 2, 2}},
        {0x1, Vec3{1, 1, 1}, Vec3{2, 2, 2}},
    };
    EXPECT_TRUE(context.TeleportToPick(picks[0]));
    EXPECT_TRUE(context.TeleportToPick(picks[1]));
    // The third pick has neither point flag set, so its coordinates are ignored and nothing is
    // sent to the host.
    EXPECT_FALSE(context.TeleportToPick(picks[2]));
    ASSERT_EQ(2u, host.teleports.size());
    EXPECT_FLOAT_NEAR(2.0f, host.teleports[0].x);
    EXPECT_FLOAT_NEAR(1.0f, host.teleports[1].x);

    // The map location also turns the camera along its direction.
    host.teleports.clear();
    host.locationPosition = Vec3{10, 20, 30};
    // Yaw is atan2(2, 0), a quarter turn. Pitch is 45 degrees, from a drop of 2 over a level
    // length of 2, and it comes out positive for a direction that points down.
    host.locationDirection = Vec3{0, 2, -2};
    EXPECT_TRUE(context.TeleportToMapLocation(3));
    ASSERT_EQ(1u, host.teleports.size());
    EXPECT_FLOAT_NEAR(20.0f, host.teleports[0].y);
    ASSERT_EQ(1u, host.yawPitch.size());
    EXPECT_FLOAT_NEAR(1.5707964f, host.yawPitch[0].first);
    EXPECT_FLOAT_NEAR(0.7853982f, host.yawPitch[0].second);
    host.hasLocation = false;
    EXPECT_FALSE(context.TeleportToMapLocation(4));
    EXPECT_EQ(1u, host.teleports.size());

    // The screen ray reaches 100000 units through the teleport mask.
    host.rayOrigin = Vec3{5, 0, 0};
    // Length 2, to show that the ray is brought to unit length first: it ends at z = 100000 and
    // not 200000, with x kept at the origin's 5.
    host.rayDirection = Vec3{0, 0, 2};
    EXPECT_FALSE(context.TeleportToScreenPoint(Vec2{0.5f, 0.5f})) << "no hit";
    EXPECT_EQ(7696u, host.castMask);
    EXPECT_FLOAT_NEAR(100000.0f, host.castTo.z);
    EXPECT_FLOAT_NEAR(5.0f, host.castTo.x);
    host.rayHits = true;
    host.rayHit = Vec3{7, 8, 9};
    EXPECT_TRUE(context.TeleportToScreenPoint(Vec2{0.5f, 0.5f}));
    ASSERT_EQ(2u, host.teleports.size());
    EXPECT_FLOAT_NEAR(9.0f, host.teleports[1].z);
    // A ray with no direction casts nothing.
    host.rayDirection = Vec3{0, 0, 0};
    // Cleared so that a cast would show: the fake host overwrites the mask on each one.
    host.castMask = 0;
    EXPECT_FALSE(context.TeleportToScreenPoint(Vec2{0.5f, 0.5f}));
    EXPECT_EQ(0u, host.castMask);
    EXPECT_EQ(2u, host.teleports.size());
    host.rayDirection = Vec3{0, 0, 2};

    // A refused teleport is reported; no character asks nothing.
    host.teleportAllowed = false;
    EXPECT_FALSE(context.TeleportToScreenPoint(Vec2{0.5f, 0.5f}));
    host.hasCharacter = false;
    // The location is available again, which leaves the missing character as the only reason to
    // refuse.
    host.hasLocation = true;
    EXPECT_FALSE(context.TeleportToMapLocation(0));
    EXPECT_FALSE(context.TeleportToScreenPoint(Vec2{0.5f, 0.5f}));
    EXPECT_EQ(3u, host.teleports.size());
}

TEST_F(ContextFixture, SkillStepTakesTheAgentFacingUnlessTheStepKeepsIt) {
    uint8_t steps[2 * 17] = {};
    // A step takes 17 bytes, so index 17 + 5 = 22 is byte 5 of step 1. Its top bit makes the step
    // keep the facing; step 0 stays all zero and takes the agent's.
    steps[17 + 5] = 0x80;  // the second step keeps the facing
    // Differs from the agent's facing of (0, 1, 0), so it shows which of the two the step used.
    context.OnAgentFacingSet(Vec3{1, 0, 0});
    context.OnSkillStep(steps, 2, 1);
    EXPECT_FLOAT_NEAR(1.0f, context.GetFacing().x);
    {
        TestSupport::CLogLines log;
        // Two steps have the indices 0 and 1, so 2 is the first one out of range.
        context.OnSkillStep(steps, 2, 2);  // beyond the steps: logged, ignored
        context.OnSkillStep(nullptr, 0, 0);
        EXPECT_EQ(1u, log.Count("beyond the animation", LOG_ERROR));
        EXPECT_EQ(1u, log.Count("without its animation", LOG_ERROR));
    }
    EXPECT_FLOAT_NEAR(1.0f, context.GetFacing().x);

    // Any one input in hand: the player's facing stays.
    const struct {
        uint32_t control, group;
    } inputs[] = {{CONTROL_TURN_LEFT, STATE_GROUP_LAND},
                  {CONTROL_WALK_FORWARD, STATE_GROUP_LAND},
                  {CONTROL_STRAFE_LEFT, STATE_GROUP_LAND},
                  {CONTROL_MOVE_UP, STATE_GROUP_UNDER_WATER}};
    for (const auto& input : inputs) {
        // Moving up counts as input only under water, so each control comes with the group in
        // which it matters.
        host.group = input.group;
        bool consumed = false;
        context.ControlDown(input.control, &consumed);
        context.Update(0.016f);
        // Read after the Update, because the input itself may have turned the facing; the skill
        // step must leave that result as it is.
        const Vec3 held = context.GetFacing();
        context.OnSkillStep(steps, 2, 0);
        EXPECT_FLOAT_NEAR(held.x, context.GetFacing().x) << input.control;
        EXPECT_FLOAT_NEAR(held.y, context.GetFacing().y) << input.control;
        context.ControlUp(input.control);
        // Lets the released input drop out before the next control is tried.
        context.Update(0.016f);
    }
    host.group = STATE_GROUP_LAND;
    // Points away from the agent again, so that y going from 0 to 1 below can only come from the
    // step.
    context.OnAgentFacingSet(Vec3{1, 0, 0});

    context.OnSkillStep(steps, 2, 0);
    EXPECT_FLOAT_NEAR(1.0f, context.GetFacing().y) << "the agent's facing";
}

}  // namespace
