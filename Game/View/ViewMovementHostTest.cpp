/*
 * Drives the built-in movement context through the view's real host, with a controlled character
 * whose agent is a test double that records what it is told. Key presses, frames and server
 * notices go in at one end; the tests read the agent's command texts, vectors and rates at the
 * other. Time is the preference support's fake clock, which moves only when a test or Frame
 * advances it. Some tests ask or notify the host directly, and those about battles and chases put
 * their own context in place of the global one while they run.
 */
#include "Game/View/ViewMovementHost.h"

#include "Game/Char/CharCharacter.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Movement::CONTROL_STRAFE_LEFT;
using Movement::CONTROL_TURN_LEFT;
using Movement::CONTROL_WALK_FORWARD;

// EXPECT_FLOAT_NEAR gets all three components as one array this way, so a single check covers the
// whole vector.
std::array<float, 3> Arr(const Vec3& v) {
    return {v.x, v.y, v.z};
}

// The running game's movement: the built-in context over the view's host,
// with a controlled character of the character module.
class ViewMovementHostTest : public PrefTest::CPrefTest {
protected:
    // The order counts: the character gets its parts before Finalize, and it becomes the
    // controlled one before Activate, since AttachCharacter takes whichever character is
    // controlled at that moment.
    void SetUp() override {
        CPrefTest::SetUp();
        // Any nonzero speed will do; with 0 the host's CanMove would refuse.
        agent.speed = 244.0f;
        character = context->CharacterCreate(&agent);
        ASSERT_TRUE(character->CreateInventory());
        ASSERT_TRUE(character->CreateCoreStats());
        ASSERT_TRUE(character->CreateHealth(100.0f, 100.0f, 0.0f));
        ASSERT_TRUE(character->CreateEndurance(100, 100, 100));
        ASSERT_TRUE(character->Finalize());
        context->SetControlledCharacter(character);
        movement = Movement::MovementBuiltInContext();
        movement->SetHost(ViewMovementHost());
        movement->Activate();
    }
    // The host is a single static object shared by the tests, so it comes off the movement before
    // the fixture's character context and agent are destroyed.
    void TearDown() override {
        movement->SetHost(nullptr);
        CPrefTest::TearDown();
    }

    // Also checks that the movement claims the key, which it does even in the tests where the
    // character then stays put.
    void Press(uint32_t control) {
        bool consumed = false;
        movement->ControlDown(control, &consumed);
        EXPECT_TRUE(consumed) << control;
    }
    // One frame later.
    void Frame(uint32_t ms = 16) {
        // The clock moves before the update, so the movement sees the new time during it. The
        // default of 16 ms reaches Update as 0.016 seconds.
        PrefTest::s_nowMs += ms;
        movement->Update(static_cast<float>(ms) / 1000.0f);
    }
    // Compares whole texts, so a command with arguments must be given with them, as in "abort 0".
    size_t Count(const char* command) const {
        size_t n = 0;
        for (const std::string& c : agent.commands)
            n += c == command;
        return n;
    }

    // Members are built from top to bottom and destroyed in reverse, so this host is there for the
    // whole life of the character context below it.
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CCharAgent agent{4};
    CharClient::CCharacter* character = nullptr;
    Movement::CContext* movement = nullptr;
};

TEST_F(ViewMovementHostTest, HoldingForwardSendsOneMoveAndReleasingItOneStop) {
    Press(CONTROL_WALK_FORWARD);
    // The order goes out in the update, so one frame must pass before the agent has anything to
    // show.
    Frame();
    ASSERT_EQ(agent.moves.size(), 1u);
    // Without a camera the character walks where the camera last looked: +x.
    EXPECT_FLOAT_NEAR(Arr(agent.moves[0]), Arr(Vec3{1, 0, 0}));
    EXPECT_FLOAT_NEAR(Arr(agent.facings[0]), Arr(Vec3{1, 0, 0}));
    EXPECT_EQ(ViewMovementHost()->Attached(), character);
    // Twenty frames of 50 ms make one second of holding the key.
    for (int i = 0; i < 20; ++i)
        Frame(50);
    EXPECT_EQ(agent.moves.size(), 1u);  // a steady direction is sent once

    movement->ControlUp(CONTROL_WALK_FORWARD);
    // The second frame shows that the stop is not repeated; the recorded text for it is "abort 0".
    Frame();
    Frame();
    EXPECT_EQ(Count("abort 0"), 1u);
    EXPECT_TRUE(movement->IsIdle());
}

// A turn to the left has the rate +1. The full command list is compared, so a stray move or face
// order would fail the test as well.
TEST_F(ViewMovementHostTest, TurningInPlaceRotatesAndReleasingStops) {
    Press(CONTROL_TURN_LEFT);
    Frame();
    ASSERT_EQ(agent.rates.size(), 1u);
    EXPECT_FLOAT_NEAR(agent.rates[0], 1.0f);
    movement->ControlUp(CONTROL_TURN_LEFT);
    Frame();
    EXPECT_EQ(agent.commands, (std::vector<std::string>{"rotate", "abort 0"}));
}

TEST_F(ViewMovementHostTest, ACharacterThatCannotMoveSendsNothing) {
    // Each row spoils one condition of CanMove and leaves the others in order, so the row's text
    // names the check at fault.
    struct Case {
        const char* what;
        bool layer0;
        float speed;
        AgentId turret;  // the agent the kennel is busy with
    };
    const Case cases[] = {
        {"no client control of the movement layer", false, 244.0f, 0},
        {"speed 0", true, 0.0f, 0},
        {"manning a turret", true, 244.0f, 9},
    };
    // Needed before the loop, which sets the manned turret through GetKennel(). An agent id of 0
    // stands for no turret.
    ASSERT_TRUE(character->CreateKennel(0, 0));
    for (const Case& c : cases) {
        // Starts each row with an empty record, so nothing sent for the row before can count
        // against it.
        agent.commands.clear();
        agent.layers[0] = c.layer0;
        agent.speed = c.speed;
        character->GetKennel()->SetPetAgent(c.turret);
        Press(CONTROL_WALK_FORWARD);
        Frame();
        Frame();
        EXPECT_EQ(agent.commands, std::vector<std::string>{}) << c.what;
        // The key must come up again, or the next row's press would not be a fresh one.
        movement->ControlUp(CONTROL_WALK_FORWARD);
        Frame();
    }
}

// Each reason to stand still, alone, makes a held forward key idle input; a
// character downed in the water may still swim.
TEST_F(ViewMovementHostTest, EachReasonToStandStillLeavesTheCharacterIdle) {
    // Only FindBattleByCharacter matters to CanMove, which tests the result against null and never
    // looks inside. That is why the object's own address can pose as a battle.
    struct CBattles final : MinipetBattleClient::IContext {
        MinipetBattleClient::IMinipetBattle* FindBattleByCharacter(CharClient::ICharacter*) override {
            return inBattle ? reinterpret_cast<MinipetBattleClient::IMinipetBattle*>(this) : nullptr;
        }
        MinipetBattleClient::IMinipetBattle* GetBattle(uint32_t) override { return nullptr; }
        void AdvanceBattles(float) override {}
        void ClearBattles() override {}
        void AddNotify(MinipetBattleClient::IContextNotify*) override {}
        void RemoveNotify(MinipetBattleClient::IContextNotify*) override {}
        bool inBattle = false;
    } battles;
    // The context is global, while battles lives on this function's stack; it is withdrawn again
    // at the end of the test.
    MinipetBattleClientContextSet(&battles);
    ASSERT_TRUE(character->CreateKennel(0, 0));
    struct Case {
        const char* what;
        uint32_t life;
        uint32_t agentState;
        bool layer0;
        float speed;
        AgentId turret;
        bool battle;
        // The expected outcome: true where the held key should set the character moving.
        bool moves;
    };
    // Apart from the swimming row, each row departs from the first in a single condition. The
    // swimming row changes the life state and the agent state together, to show that water lifts
    // the downed rule.
    const Case cases[] = {
        {"free", CharClient::CHAR_LIFE_ALIVE, Agent::CHAR_STATE_STANDING, true, 244.0f, 0, false, true},
        {"dead", CharClient::CHAR_LIFE_DEAD, Agent::CHAR_STATE_STANDING, true, 244.0f, 0, false, false},
        {"downed on land", CharClient::CHAR_LIFE_DOWNED, Agent::CHAR_STATE_STANDING, true, 244.0f, 0, false, false},
        {"downed in the water", CharClient::CHAR_LIFE_DOWNED, Agent::CHAR_STATE_DEEP_SWIMMING, true, 244.0f, 0,
         false, true},
        {"no movement control", CharClient::CHAR_LIFE_ALIVE, Agent::CHAR_STATE_STANDING, false, 244.0f, 0, false,
         false},
        {"speed 0", CharClient::CHAR_LIFE_ALIVE, Agent::CHAR_STATE_STANDING, true, 0.0f, 0, false, false},
        {"manning a turret", CharClient::CHAR_LIFE_ALIVE, Agent::CHAR_STATE_STANDING, true, 244.0f, 9, false, false},
        {"in a minipet battle", CharClient::CHAR_LIFE_ALIVE, Agent::CHAR_STATE_STANDING, true, 244.0f, 0, true,
         false},
    };
    // A movement record names the state left as well as the one entered, so the last row's state
    // is carried along: the fourth row goes from standing to deep swimming, the fifth back again.
    uint32_t state = Agent::CHAR_STATE_STANDING;
    for (const Case& c : cases) {
        character->SetInitialLifeState(c.life);
        const Agent::AgentStateRecord record{state, 0, c.agentState, 0};
        ASSERT_TRUE(character->OnMovementState(&record)) << c.what;
        state = c.agentState;
        agent.layers[0] = c.layer0;
        agent.speed = c.speed;
        character->GetKennel()->SetPetAgent(c.turret);
        battles.inBattle = c.battle;
        Press(CONTROL_WALK_FORWARD);
        // Checked straight after the press, without a frame: the movement already decides here
        // whether the key counts.
        EXPECT_EQ(movement->IsIdle(), !c.moves) << c.what;
        movement->ControlUp(CONTROL_WALK_FORWARD);
    }
    MinipetBattleClientContextSet(nullptr);
}

TEST_F(ViewMovementHostTest, ADoubleTapEvadesOnlyWithThePreference) {
    // The preference value doubles as the number of evades expected: 0 with it off, 1 with it on.
    for (uint32_t pref : {0u, 1u}) {
        agent.commands.clear();
        PrefSetFlag(PREF_FLAG_DOUBLE_TAP_TO_EVADE, pref);
        Press(CONTROL_STRAFE_LEFT);
        movement->ControlUp(CONTROL_STRAFE_LEFT);
        // The second press comes 150 ms after the first, close enough to count as a double tap.
        PrefTest::s_nowMs += 150;
        Press(CONTROL_STRAFE_LEFT);
        Frame();
        EXPECT_EQ(Count("timed 800 3"), pref) << "preference " << pref;
        if (pref) {
            // The evade goes first, to the left of the agent's facing.
            EXPECT_EQ(agent.commands.front(), "timed 800 3");
            // With x as forward, left is +y.
            EXPECT_FLOAT_NEAR(Arr(agent.timedDirection), Arr(Vec3{0, 1, 0}));
        }
        movement->ControlUp(CONTROL_STRAFE_LEFT);
        Frame();
        // Puts a full second between the passes, so the last press of one cannot pair up with the
        // first of the next.
        PrefTest::s_nowMs += 1000;
    }
}

TEST_F(ViewMovementHostTest, TheCharacterIsInTheAirWhileFallingOrRising) {
    // Sliding and walking keep the feet on land; swimming is not in the air.
    const bool airborne[] = {false, false, false, true, true, false, false, false, false};
    for (uint32_t state = 0; state < 9; ++state) {
        agent.state = state;
        // The host reads the state from the agent at each call, so no notice or frame is needed in
        // between.
        EXPECT_EQ(ViewMovementHost()->IsAirborne(), airborne[state]) << "agent state " << state;
    }
}

TEST_F(ViewMovementHostTest, TheCharactersNoticesReachTheMovementUntilItIsDeactivated) {
    // The agent's set-facing command and its teleport both set the facing.
    character->OnCharSetFacing(Vec3{0, 2, 0}, 0, nullptr);  // server data: not of unit length
    // The facing (0, 2, 0) arrives with twice the unit length and ends up as (0, 1, 0).
    EXPECT_FLOAT_NEAR(Arr(movement->GetFacing()), Arr(Vec3{0, 1, 0}));
    character->OnCharTeleport(Point3f{5, 6, 7, 0}, Vec3{0, -1, 0}, 1, 0, nullptr);
    EXPECT_FLOAT_NEAR(Arr(movement->GetFacing()), Arr(Vec3{0, -1, 0}));

    // From here the host no longer listens, so the two notices that follow must leave the facing
    // at (0, -1, 0), where the teleport put it.
    movement->Deactivate();
    EXPECT_EQ(ViewMovementHost()->Attached(), nullptr);
    character->OnCharTeleport(Point3f{5, 6, 7, 0}, Vec3{-1, 0, 0}, 1, 0, nullptr);
    character->OnCharSetFacing(Vec3{-1, 0, 0}, 0, nullptr);
    EXPECT_FLOAT_NEAR(Arr(movement->GetFacing()), Arr(Vec3{0, -1, 0}));
}

TEST_F(ViewMovementHostTest, APickTeleportsAPlayerWithServerFlag0Only) {
    // The fixture's character has no player, so the test swaps in another. The movement is shut
    // down first and activated again once the new character is the controlled one, so that the
    // host attaches to it.
    movement->Deactivate();
    context->SetControlledCharacter(nullptr);
    CharTest::CCharAgent playerAgent{9};
    // Gives the agent the word of player 5, the same number the player is created with below.
    playerAgent.creationWord = CharTest::PlayerWord(5);
    CharClient::CPlayer* player = context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    CharClient::CCharacter* bo = context->CharacterCreate(&playerAgent);
    ASSERT_TRUE(bo->CreateCoreStats());
    ASSERT_TRUE(bo->CreateHealth(100.0f, 100.0f, 0.0f));
    ASSERT_TRUE(bo->Finalize());
    context->SetControlledCharacter(bo);
    movement->Activate();

    const Movement::PickRecord pick{Movement::PICK_FLAG_FIRST_POINT, Vec3{10, 20, 30}, Vec3{}};
    // The same pick is tried twice with just the player's flag changed between, so the flag alone
    // decides.
    EXPECT_FALSE(movement->TeleportToPick(pick));
    EXPECT_EQ(playerAgent.commands, std::vector<std::string>{});
    player->SetServerFlag0(1);
    EXPECT_TRUE(movement->TeleportToPick(pick));
    ASSERT_EQ(playerAgent.commands, std::vector<std::string>{"teleport 1"});
    EXPECT_FLOAT_NEAR(playerAgent.teleportedTo.x, 10.0f);
    EXPECT_FLOAT_NEAR(playerAgent.teleportedTo.z, 30.0f);
    // playerAgent is local to this test, so the character using it is let go and destroyed here,
    // before the agent goes out of scope.
    movement->Deactivate();
    context->SetControlledCharacter(nullptr);
    context->CharacterDestroy(bo);
}

TEST_F(ViewMovementHostTest, ACharacterGoingAwayIsForgotten) {
    // Control is given up before the characters are destroyed. The host still listens at that
    // point, and it forgets the character through OnDestroy.
    context->SetControlledCharacter(nullptr);
    context->DestroyAll();
    EXPECT_EQ(ViewMovementHost()->Attached(), nullptr);
    // The key is still claimed without a character, but there is nobody to send an order to.
    Press(CONTROL_WALK_FORWARD);
    Frame();
    EXPECT_TRUE(agent.commands.empty());
}

}  // namespace

namespace {

TEST_F(ViewMovementHostTest, ControlTakenAwayWaitsForTheKeysAndControlGivenBackSteersAtOnce) {
    Press(CONTROL_WALK_FORWARD);
    Frame();
    ASSERT_EQ(agent.moves.size(), 1u);
    // The server takes the movement layer (a knockdown): the held key waits.
    agent.layers[0] = false;
    // The agent's layer changes before the notice, because the movement acts within the notice and
    // CanMove asks the agent then.
    character->OnClientControlChanged(0, false);
    EXPECT_TRUE(movement->Flags() & Movement::FLAG_WAIT_RELEASE);
    // Control given back with nothing queued: the move goes out at once.
    agent.layers[0] = true;
    character->OnClientControlChanged(0, true);
    EXPECT_FALSE(movement->Flags() & Movement::FLAG_WAIT_RELEASE);
    // No frame has passed since control came back and the key was never released, so the second
    // move was sent from within the notice.
    EXPECT_EQ(agent.moves.size(), 2u);
    // The other layer changes nothing.
    character->OnClientControlChanged(1, false);
    // Layer 1 is not the movement layer, so losing it does not make the held key wait.
    EXPECT_FALSE(movement->Flags() & Movement::FLAG_WAIT_RELEASE);
}

}  // namespace

namespace {

TEST_F(ViewMovementHostTest, FacingAnAgentSendsALevelFaceOrderAndTeleportsAreRefusedWithoutTheRight) {
    CharTest::CFakeAgent other(9, 0);
    // The other agent stands far above. Level facing drops the height of 50 and leaves (3, 4),
    // which at length 5 becomes (0.6, 0.8, 0).
    other.position = Point3f{3.0f, 4.0f, 50.0f, 0};
    movement->FaceAgent(&other);
    EXPECT_EQ(Count("face"), 1u);
    EXPECT_FLOAT_NEAR(Arr(movement->GetFacing()), Arr(Vec3{0.6f, 0.8f, 0}));

    // The player record carries no teleport right: nothing goes out.
    const Movement::PickRecord pick{Movement::PICK_FLAG_FIRST_POINT, Vec3{1, 2, 3}, Vec3{0, 0, 0}};
    EXPECT_FALSE(movement->TeleportToPick(pick));
    EXPECT_FALSE(movement->TeleportToMapLocation(0)) << "no map";
    EXPECT_EQ(Count("face"), 1u);
    // The one command is the face order, so neither refused teleport reached the agent.
    EXPECT_EQ(agent.commands.size(), 1u);
}

// The chase of a skill used out of range ends at a movement key: the
// selection's chase target goes, and so does the skill bar's action.
struct CChaseSelection final : AgentSelection::IAgentSelection {
    // Installs itself for as long as it lives, so a test just declares one. The tests set chased
    // and target directly to stage a situation.
    CChaseSelection() { AgentSelectionContextSet(this); }
    ~CChaseSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetActionChaseSelection() override { return chased; }
    // Counting the calls tells a chase that was cleared from one that was never touched, which a
    // null pointer alone could not.
    void SetActionChaseSelection(Agent::IAgent* agent) override { chased = agent, ++sets; }
    Agent::IAgent* GetTargetSelection() override { return target; }
    Agent::IAgent* chased = nullptr;
    Agent::IAgent* target = nullptr;
    int sets = 0;
};

TEST_F(ViewMovementHostTest, AMovementKeyBreaksOffTheChaseOfASkillUsedOutOfRange) {
    // With a skill bar present, the key press below also runs ReleaseChase's step that clears the
    // skill used out of range.
    ASSERT_TRUE(character->CreateSkillbar());
    CChaseSelection selection;
    CharTest::CCharAgent wolf{9};
    ViewMovementHost()->ReleaseChase(true);
    EXPECT_EQ(0, selection.sets) << "nothing chased: nothing to let go";
    selection.chased = &wolf;
    // The press itself ends the chase; no frame is needed.
    Press(CONTROL_STRAFE_LEFT);
    EXPECT_EQ(nullptr, selection.chased);
    movement->ControlUp(CONTROL_STRAFE_LEFT);
    ASSERT_TRUE(character->DestroySkillbar());
}

// A chase toward the target survives its selection; another target ends it.
TEST_F(ViewMovementHostTest, SelectingAnotherTargetEndsTheChase) {
    CChaseSelection selection;
    CharTest::CCharAgent wolf{9}, bear{10};
    // The chased agent is the selected one, so ChasesOtherThanTarget is false and the chase goes
    // on.
    selection.chased = selection.target = &wolf;
    ViewMovementHost()->OnTargetSelectionChanged(nullptr);
    EXPECT_EQ(&wolf, selection.chased);
    selection.target = &bear;
    // Now the wolf is chased while the bear is selected. The wolf passed as the earlier target
    // plays no part, as the host ignores that argument.
    ViewMovementHost()->OnTargetSelectionChanged(&wolf);
    EXPECT_EQ(nullptr, selection.chased);
}

}  // namespace
