/*
 * Drives the selection through a fixture whose neighbourhood, sight ray, camera position and
 * observer the tests control. A test places fake agents, gives them characters, changes the
 * selection directly or through input actions, calls Advance, and then compares the getters and
 * the logged reports. Positions, flags and life states are plain test data, so most expected
 * scores are worked out by hand from distances and angles. Derived fixtures add a row of foes and
 * a friend for cycling, or an item on the ground. The neighbourhood and the installed stubs hold
 * plain pointers, so agents leave the list and stubs are uninstalled before they go out of use.
 */
#include "Game/AgentView/AgentSelection.h"

#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Loot/LootStub.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace AgentSelectionInt;
using CharTest::CFakeAgent;

namespace {

// Every report, as "operation previous-id".
class CHeard final : public AgentSelection::IAgentSelectionNotify {
public:
    // Each override passes a fixed word to Log, and these words are what the expected lists below
    // compare, so renaming one means changing those lists too.
    void OnActionChaseSelectionChanged(Agent::IAgent* previous) override { Log("chase", previous); }
    void OnTargetSelectionChanged(Agent::IAgent* previous) override { Log("target", previous); }
    void OnAutoSelectionChanged(Agent::IAgent* previous) override { Log("auto", previous); }
    void OnHostileTargetSelectionChanged(Agent::IAgent* previous) override { Log("hostile", previous); }
    void OnHoverSelectionChanged(Agent::IAgent* previous) override { Log("hover", previous); }
    void OnInteractionSelectionChanged(Agent::IAgent* previous) override { Log("interaction", previous); }
    void OnLockedSelectionChanged(Agent::IAgent* previous) override { Log("locked", previous); }
    void OnSkillTargetSelectionChanged(Agent::IAgent* previous) override { Log("skill", previous); }
    // Turns a report into one line at once, reading the id while the previous agent still exists:
    // a lock moving away from agent 2 gives "locked 2", and a selection that was empty gives
    // "locked -".
    void Log(const char* what, Agent::IAgent* previous) {
        lines.push_back(std::string(what) + " " + (previous ? std::to_string(previous->GetAgentId()) : "-"));
    }
    // Grows in order of arrival over the whole test, so a test clears it just before the step
    // whose reports it wants to compare.
    std::vector<std::string> lines;
};

// The selection with a neighbourhood the test fills: every query answers
// its agents, and the sight ray meets what the test says.
class CNeighbourhood final : public CContext {
public:
    // Not owned. An agent must be taken out before it is destroyed if the selection may query
    // again. The order matters as well, since it decides ties between equal scores.
    std::vector<Agent::IAgent*> agents;
    // The answer of every ray. False means that the ray meets nothing, so by default all foes are
    // in plain sight.
    bool blocked = false;
    // Matters while blocked is true: null stands for the map, an agent for the collider that the
    // ray hit.
    Agent::IAgent* blocker = nullptr;

protected:
    // Ignores the centre and the radius, so agents far out of range are handed over too and the
    // selection's own rules have to reject them.
    void QueryAgents(const Vec3&, float, TFArray<void*>* out) override {
        for (Agent::IAgent* agent : agents)
            out->Add(agent);
    }
    // Ignores both end points, so sight lines and the cursor ray get the same answer. The outputs
    // are filled even when the answer is false, which is why a caller has to go by the return
    // value.
    bool CastRay(const Vec3&, const Vec3&, Vec3* point, Vec3* normal, Agent::IAgent** hit) override {
        *point = hitPoint;
        *normal = Vec3{0.0f, 0.0f, -1.0f};
        *hit = blocker;
        return blocked;
    }

public:
    // Public, unlike the overrides around it, because the hover test moves it to where its blocker
    // stands.
    Vec3 hitPoint{0.0f, 0.0f, 0.0f};

protected:
    // A fixed point is enough, as CastRay does not look at where a ray starts.
    bool GetCameraPosition(Vec3* out) override {
        *out = Vec3{0.0f, 0.0f, -100.0f};
        return true;
    }
};

// A controlled player at the origin and characters around it, each with a
// view; the selection in game mode.
class AgentSelectionTest : public ::testing::Test {
protected:
    // The order counts: the view context is connected and past its load phase before the first
    // character is made, and the controlled character is set before the game mode is entered. The
    // observer registers last, so nothing reported during this setup ends up in heard.
    AgentSelectionTest() {
        av->Connect();
        av->EndLoadPhase();
        characters->PlayerCreate(1, u"Ann", Guid{});
        self = Make(me);
        characters->SetControlledCharacter(self);
        selection.SetContextModeGame();
        selection.RegisterNotify(&heard);
    }
    ~AgentSelectionTest() override {
        // Goes first, so that the clearing done by the mode change below is not logged.
        selection.UnregisterNotify(&heard);
        selection.SetContextModeNull();
        av->Disconnect();
        av->BeginLoadPhase();
    }
    // Creates and finalizes a character for an agent that the test owns. The attitude is left as
    // it comes; tests that depend on it call NotifyAttitude themselves.
    CharClient::CCharacter* Make(CFakeAgent& agent) {
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        character->Finalize();
        return character;
    }

    // Bo (a player) or a monster 90 away with the attitude, marked by
    // setup; whether it, alone in the neighbourhood, is offered for
    // interaction, at half the character reach's score.
    template <typename F>
    void ExpectOfferedAtHalfReach(bool player, uint32_t attitude, F setup, bool offered) {
        me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
        // The check lets a table of cases call this helper repeatedly in one test without creating
        // player 2 twice.
        if (player && !characters->PlayerFind(2))
            characters->PlayerCreate(2, u"Bo", Guid{2, 0, 0, {}});
        CFakeAgent agent(2, player ? CharTest::PlayerWord(2) : CharTest::MonsterWord(1));
        // 90 of the 180 that interaction reaches for characters leaves (180 - 90) / 180 = 0.5, the
        // score expected below.
        agent.position = Point3f{90.0f, 0.0f, 0.0f, 0};
        CharClient::CCharacter* other = Make(agent);
        other->NotifyAttitude(attitude);
        // Runs after the attitude is set and before the first question, so that a case's marks,
        // life state and owner all count.
        setup(other);
        // The rule and the score are asked directly first; the Advance below then checks that the
        // same agent also comes through the search and the publishing.
        EXPECT_EQ(offered, selection.AgentCanBeInteractionSelection(&agent));
        EXPECT_FLOAT_NEAR(offered ? 0.5f : 0.0f, selection.GetInteractionScore(&agent));
        selection.agents = {&agent};
        selection.Advance(0.016f);
        EXPECT_EQ(offered ? &agent : nullptr, selection.GetInteractionSelection());
        // The agent is a local, so the selection has to let go of it, through an empty
        // neighbourhood and one more frame, before its character is destroyed and the agent leaves
        // scope.
        selection.agents.clear();
        selection.Advance(0.016f);
        characters->CharacterDestroy(other);
    }

    // Members are built in this order and destroyed in reverse: the selection goes before the
    // character context it listens to. The observer is destroyed before the selection, which is
    // why the destructor above unregisters it by hand.
    CharTest::CHost host;
    CharTest::CContextScope characters;
    AgentView::CContext* av = AgentView::AvContextGet();
    CNeighbourhood selection;
    CHeard heard;
    // Agent 1 carries the word of player 1, the one the constructor creates.
    CFakeAgent me{1, CharTest::PlayerWord(1)};
    // Borrowed from the character context. A test that destroys the controlled character sets this
    // to null afterwards.
    CharClient::CCharacter* self = nullptr;
};

TEST_F(AgentSelectionTest, LockingReportsLockedTargetAndHostileOnceEach) {
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    Make(foe);
    ASSERT_TRUE(selection.AgentCanBeSelection(&foe));
    selection.SetLockedSelection(&foe);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    EXPECT_EQ(&foe, selection.GetTargetSelection());
    std::vector<std::string> expected = {"locked -", "target -"};
    // No attitude is set for this foe, so whether it counts as hostile is read from the selection,
    // and the third report is expected only in that case.
    if (selection.GetHostileTargetSelection())
        expected.push_back("hostile -");
    // The lock is reported before the target that follows from it.
    EXPECT_EQ(expected, heard.lines);

    // The same lock again reports nothing; releasing reports the old value.
    heard.lines.clear();
    selection.SetLockedSelection(&foe);
    EXPECT_TRUE(heard.lines.empty());
    // The end of the lock action, not its beginning, is what releases the lock here.
    EXPECT_TRUE(selection.OnInputActionEnd(AgentSelection::AGENT_SELECTION_ACTION_LOCK, 0));
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    // At least two, because a hostile report may follow. The first two have a fixed order.
    ASSERT_LE(2u, heard.lines.size());
    EXPECT_EQ("locked 2", heard.lines[0]);
    EXPECT_EQ("target 2", heard.lines[1]);
    // 99 is none of the five handled actions, so the call has to say that it did not handle it.
    EXPECT_FALSE(selection.OnInputActionEnd(99, 0));
}

TEST_F(AgentSelectionTest, TheGameRuleKeepsToRangeAndLeavesOutTheControlledAgent) {
    CFakeAgent near(2, CharTest::MonsterWord(1)), edge(3, CharTest::MonsterWord(1)), far(4, CharTest::MonsterWord(1));
    near.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    // Exactly 4000 away on the plane, which is still in. Counting the height of 900 would give
    // about 4100 and leave it out.
    edge.position = Point3f{0.0f, 4000.0f, 900.0f, 0};  // planar distance: z does not count
    // Half a unit past the limit of 4000.
    far.position = Point3f{4000.5f, 0.0f, 0.0f, 0};
    Make(near);
    Make(edge);
    Make(far);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    EXPECT_TRUE(selection.AgentCanBeSelection(&near));
    EXPECT_TRUE(selection.AgentCanBeSelection(&edge));
    EXPECT_FALSE(selection.AgentCanBeSelection(&far));
    EXPECT_FALSE(selection.AgentCanBeSelection(&me));
    EXPECT_TRUE(selection.AgentCanBeActionChaseSelection(&near));

    // No mode but the game selects anything.
    selection.SetContextModeMinipetBattle();
    EXPECT_FALSE(selection.AgentCanBeSelection(&near));
    selection.SetContextModeGame();
    EXPECT_TRUE(selection.AgentCanBeSelection(&near));
}

TEST_F(AgentSelectionTest, AnAgentWhoseViewGoesLeavesEverySelection) {
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    CharClient::CCharacter* character = Make(foe);
    // Setting the chase also sets the lock, which is why the locked selection is expected below
    // without a call to SetLockedSelection.
    selection.SetActionChaseSelection(&foe);
    selection.SetSkillTargetSelection(&foe);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    EXPECT_EQ(&foe, selection.GetActionChaseSelection());
    // Destroying the character takes its view away, and the selections have to be empty right
    // after it, with no Advance in between.
    characters->CharacterDestroy(character);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_EQ(nullptr, selection.GetActionChaseSelection());
    EXPECT_EQ(nullptr, selection.GetSkillTargetSelection());
    EXPECT_EQ(nullptr, selection.GetHostileTargetSelection());
}

TEST_F(AgentSelectionTest, TheAdvanceDropsWhatLeftRangeAndTheBiasDecays) {
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    Make(foe);
    // A lock, or a chase with its lock, that left range goes.
    for (bool chase : {false, true}) {
        SCOPED_TRACE(chase ? "chase" : "lock");
        foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
        if (chase)
            selection.SetActionChaseSelection(&foe);
        else
            selection.SetLockedSelection(&foe);
        // In range the frame must leave the lock alone, and must not turn a plain lock into a
        // chase.
        selection.Advance(0.016f);
        EXPECT_EQ(&foe, selection.GetLockedSelection());
        EXPECT_EQ(chase ? &foe : nullptr, selection.GetActionChaseSelection());
        // 5000 is past the game rule's 4000, so the lock goes although this test installs no
        // camera that could say whether the foe is on screen.
        foe.position = Point3f{5000.0f, 0.0f, 0.0f, 0};
        selection.Advance(0.016f);
        EXPECT_EQ(nullptr, selection.GetLockedSelection());
        EXPECT_EQ(nullptr, selection.GetActionChaseSelection());
    }
    // The neighbourhood is empty, so no auto selection has raised the bias and it rests at 1.
    EXPECT_FLOAT_NEAR(1.0f, selection.GetAutoSelectionBias());

    TFArray<uint32_t> keys;
    // The list starts with a stray entry. Five keys afterwards, with 147 first, show that the call
    // replaces the contents; appending would have given six.
    keys.Add(5);
    selection.GetInputActions(&keys);
    ASSERT_EQ(5u, keys.Count());
    EXPECT_EQ(147u, keys[0]);
    EXPECT_EQ(178u, keys[4]);
}

// What no longer qualifies goes in the advance's order: the interaction
// selection before the lock.
TEST_F(AgentSelectionTest, TheAdvanceDropsTheInteractionSelectionBeforeTheLock) {
    CFakeAgent foe(2, CharTest::MonsterWord(1)), vendor(3, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    vendor.position = Point3f{90.0f, 0.0f, 0.0f, 0};
    CharClient::CCharacter* foeCharacter = Make(foe);
    CharClient::CCharacter* vendorCharacter = Make(vendor);
    // The attitudes decide the roles: 1 makes the foe hostile, while 0 together with the service
    // mark makes the vendor an interaction candidate.
    foeCharacter->NotifyAttitude(1);
    vendorCharacter->NotifyAttitude(0);
    vendorCharacter->SetFlagBit(CharClient::CHAR_FLAG_11, true);
    // The foe is left out of the neighbourhood, so no other living foe is near to take over the
    // lock when it is lost.
    selection.agents = {&vendor};
    selection.SetLockedSelection(&foe);
    selection.Advance(0.016f);
    ASSERT_EQ(&foe, selection.GetLockedSelection());
    ASSERT_EQ(&vendor, selection.GetInteractionSelection());
    heard.lines.clear();
    foeCharacter->SetInitialLifeState(1);     // a dead foe without loot is no target
    vendorCharacter->SetInitialLifeState(1);  // nor a dead vendor a service
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_EQ(nullptr, selection.GetInteractionSelection());
    // The interaction comes first, then the lock with the target and hostile values that depend on
    // it. Each line carries the old id, 3 for the vendor and 2 for the foe.
    EXPECT_EQ((std::vector<std::string>{"interaction 3", "locked 2", "target 2", "hostile 2"}), heard.lines);
    selection.agents.clear();
}

TEST_F(AgentSelectionTest, LeavingTheGameClearsEverySelection) {
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    Make(foe);
    selection.SetLockedSelection(&foe);
    selection.SetContextModeNull();
    EXPECT_EQ(CONTEXT_MODE_NULL, selection.GetContextMode());
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_FALSE(selection.AgentCanBeSelection(&foe));
    // Out of the game a frame looks at nothing.
    selection.agents = {&foe};
    // The foe is in the neighbourhood and in range, so an empty auto selection can only come from
    // the mode.
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetAutoSelection());
    selection.agents.clear();
    // Registering a second time is an error.
    EXPECT_DEATH(selection.RegisterNotify(&heard), "!iterator.IsValid()");
}

// A camera looking along +x that sees every point but those the test hides.
class CCamera final : public AgentView::IAvHost {
public:
    // Installs itself as the view's host for as long as it lives. The destructor sets null rather
    // than an earlier host, so two of these must not overlap.
    CCamera() { AgentView::AvSetHost(this); }
    ~CCamera() override { AgentView::AvSetHost(nullptr); }
    // Leaves the output untouched when no direction is given, so a caller has to check the result
    // before using it.
    bool GetCameraDirection(Vec3* direction) override {
        if (given)
            *direction = look;
        return given;
    }
    // The projection itself succeeds for every point. Being off screen is expressed by x alone: y
    // 500 still gives 0, while y 600, or any point when hidden is set, gives 1.0, which counts as
    // outside.
    bool ProjectToScreen(const Vec3& point, float* x, float* y) override {
        *x = point.y > 500.0f || hidden ? 1.0f : 0.0f;  // past the right edge
        *y = 0.0f;
        return true;
    }
    // Deliberately neither flat nor of unit length. Scoring has to drop the z part and normalize
    // the rest, which leaves straight +x.
    Vec3 look{3.0f, 0.0f, -1.0f};
    bool given = true;
    bool hidden = false;
};

TEST_F(AgentSelectionTest, TheAutoScoreFavoursWhatLiesAheadAndOnScreen) {
    CCamera camera;
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    Make(foe);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    // Relation 7 is the hostile one and weighs 1, all others 0.5. It is read here rather than
    // assumed because the test sets no attitude.
    const float w = self->GetRelationOfAgent(&foe) == 7 ? 1.0f : 0.5f;
    // Moves the foe and asks at once. The score is computed from the current position, so no
    // Advance is needed.
    auto score = [&](float x, float y) {
        foe.position = Point3f{x, y, 0.0f, 0};
        return selection.GetAutoSelectionScore(&foe);
    };
    // Ahead at 1000: near 0, far (18000 - 1000) / 18000, full cone weight.
    EXPECT_FLOAT_NEAR(0.8f * w * (17000.0f / 18000.0f), score(1000.0f, 0.0f));
    // Behind at 100 only the near term counts.
    const float nearScore = 68.0f / 168.0f;
    // The near score 0.405 gives p = 0.8 + 0.2 * (1 - 0.595 * 0.595) = 0.929. With a near score of
    // 0, as at 1000 above, p is just 0.8.
    const float p = 0.8f + 0.2f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    const float behind = p * w * nearScore;
    // 0.929 * 0.405 = 0.376 for a hostile foe passes the cut-off; half of that, 0.188, falls below
    // 0.3 and becomes 0.
    EXPECT_FLOAT_NEAR(behind < 0.3f ? 0.0f : behind, score(-100.0f, 0.0f));
    EXPECT_EQ(0.0f, score(1801.0f, 0.0f));  // beyond the range
    // About 671 away and so well within range; it is the y of 600 that puts it off screen.
    EXPECT_EQ(0.0f, score(300.0f, 600.0f));  // off screen
    // The skill target scores at least 0.4 p w before the cut-off.
    foe.position = Point3f{1000.0f, 0.0f, 0.0f, 0};
    selection.SetSkillTargetSelection(&foe);
    // Both p and the distance score are blended as 0.6 of themselves plus 0.4: for a hostile foe
    // 0.88 * 0.967 = 0.851, up from 0.756 without the skill target.
    const float boosted = (0.6f * 0.8f + 0.4f) * w * (0.6f * (17000.0f / 18000.0f) + 0.4f);
    EXPECT_FLOAT_NEAR(boosted, selection.GetAutoSelectionScore(&foe));
    selection.SetSkillTargetSelection(nullptr);

    // No mode but the game scores anything.
    selection.SetContextModeMinipetBattle();
    EXPECT_EQ(0.0f, score(1000.0f, 0.0f));
}

// Off the camera's line the far term fades with the square of the angle
// inside the 60-degree cone; a foe weighs twice what another does; the
// skill bar's reach shortens the range.
TEST_F(AgentSelectionTest, TheAutoScoreFadesWithTheAngleAndWeighsFoesDouble) {
    CCamera camera;
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = Make(foe);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    const float nearScore = 68.0f / 168.0f;
    const float p = 0.8f + 0.2f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    auto expected = [&](float farScore, float k, float w) {
        // k slides from the near score at 0 to the far score at 1, so an agent outside the cone
        // keeps its near score rather than dropping to zero.
        return p * w * (nearScore + (farScore - nearScore) * k);
    };
    struct Case {
        const char* what;
        float degrees;
        uint32_t attitude;
        float k;
        float w;
    };
    // Halfway out of the 60-degree cone, k is 0.5 squared, 0.25. The expected scores are about
    // 0.924, 0.513, 0.376 and 0.462, all above the cut-off of 0.3, so the cut-off hides none of
    // the weights under test.
    const Case cases[] = {
        {"ahead, hostile", 0.0f, 1, 1.0f, 1.0f},
        {"30 degrees off, hostile", 30.0f, 1, 0.25f, 1.0f},
        {"outside the cone, hostile", 75.0f, 1, 0.0f, 1.0f},
        {"ahead, neutral", 0.0f, 3, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float a = c.degrees * static_cast<float>(M_PI) / 180.0f;
        // Walks the foe around a circle of radius 100, so the near score and p stay fixed and only
        // the angle changes. At 75 degrees y is about 97, still on screen.
        foe.position = Point3f{100.0f * cosf(a), 100.0f * sinf(a), 0.0f, 0};
        character->NotifyAttitude(c.attitude);
        EXPECT_FLOAT_NEAR(expected(17900.0f / 18000.0f, c.k, c.w), selection.GetAutoSelectionScore(&foe));
    }
    // A skill bar without skills reaches 144: ten times that is the far range.
    ASSERT_TRUE(self->CreateSkillbar());
    character->NotifyAttitude(1);
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    // The near term still uses 168; only the far term changes, to 1340 / 1440 = 0.931.
    EXPECT_FLOAT_NEAR(expected(1340.0f / 1440.0f, 1.0f, 1.0f), selection.GetAutoSelectionScore(&foe));
    foe.position = Point3f{150.0f, 0.0f, 0.0f, 0};
    // 150 is past the reach of 144. The near term would still give 18 / 168 here, but being out of
    // range makes the whole score 0.
    EXPECT_FLOAT_NEAR(0.0f, selection.GetAutoSelectionScore(&foe));
}

// Without a planar camera direction (none given, or one straight down)
// nothing lies ahead, whichever way the agent is: only the near term
// counts. The range's edge itself is still in range.
TEST_F(AgentSelectionTest, WithoutAPlanarViewOnlyTheNearTermCountsAndTheRangeEdgeIsIn) {
    CCamera view;
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    Make(foe)->NotifyAttitude(1);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    const float nearScore = 68.0f / 168.0f;
    const float p = 0.8f + 0.2f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    for (bool given : {false, true}) {
        view.given = given;
        // Not used while given is false. When it is given, dropping z leaves a vector of length 0,
        // which must not be normalized into some direction.
        view.look = Vec3{0.0f, 0.0f, -1.0f};
        // Two places at the same distance but a quarter turn apart must score the same, 0.929 *
        // 0.405 = 0.376, which shows that no direction is favoured by default.
        for (const Point3f& at : {Point3f{100.0f, 0.0f, 0.0f, 0}, Point3f{0.0f, 100.0f, 0.0f, 0}}) {
            SCOPED_TRACE(std::string(given ? "straight down" : "no direction") + " " + std::to_string(at.x));
            foe.position = at;
            EXPECT_FLOAT_NEAR(p * nearScore, selection.GetAutoSelectionScore(&foe));
        }
    }
    view.look = Vec3{1.0f, 0.0f, 0.0f};
    foe.position = Point3f{1800.0f, 0.0f, 0.0f, 0};
    // At exactly 1800 the far score is (18000 - 1800) / 18000 = 0.9 and the near score 0, so p is
    // 0.8 and the result 0.72.
    EXPECT_FLOAT_NEAR(0.8f * 0.9f, selection.GetAutoSelectionScore(&foe));
    // Ahead and near, but off the screen's right edge.
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    view.hidden = true;
    // The same place scores about 0.924 when it is visible, so the 0 comes from the screen test
    // alone.
    EXPECT_FLOAT_NEAR(0.0f, selection.GetAutoSelectionScore(&foe));
}

// A new auto selection holds against a rival a little better than it
// until the bias has worn off, 1.1 every 0.2 s.
TEST_F(AgentSelectionTest, ANewAutoSelectionHoldsUntilItsBiasWearsOff) {
    CCamera camera;
    CFakeAgent first(2, CharTest::MonsterWord(1)), rival(3, CharTest::MonsterWord(1));
    Make(first)->NotifyAttitude(1);
    Make(rival)->NotifyAttitude(1);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    first.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    rival.position = Point3f{1000.0f, 0.0f, 0.0f, 0};
    selection.agents = {&first, &rival};
    selection.Advance(0.016f);
    // The first foe scores about 0.924 against 0.756 for the rival at 1000. Becoming the auto
    // selection sets the bias to 1.1.
    ASSERT_EQ(&first, selection.GetAutoSelection());
    EXPECT_FLOAT_NEAR(1.1f, selection.GetAutoSelectionBias());
    ASSERT_LE(2u, heard.lines.size());
    EXPECT_EQ((std::vector<std::string>{"auto -", "target -"}),
              std::vector<std::string>(heard.lines.begin(), heard.lines.begin() + 2));
    rival.position = Point3f{95.0f, 0.0f, 0.0f, 0};  // under 1 % better
    // Makes sure that the rival really is better, about 0.931 to 0.924, a ratio of 1.008; without
    // this the bias would not be what holds it back.
    ASSERT_GT(selection.GetAutoSelectionScore(&rival), selection.GetAutoSelectionScore(&first));
    // A frame of 0.016 s takes off 1.1 * 0.016 / 0.2 = 0.088, so 1.1 becomes 1.012, just above the
    // rival's ratio of 1.008.
    selection.Advance(0.016f);  // the bias is 1.012 now
    EXPECT_EQ(&first, selection.GetAutoSelection());
    heard.lines.clear();
    // Taking off another 0.088 would give 0.924, but the bias stops at 1.0. The ratio of 1.008 now
    // wins, and the new selection starts at 1.1 again.
    selection.Advance(0.016f);  // and 1.0
    EXPECT_EQ(&rival, selection.GetAutoSelection());
    EXPECT_FLOAT_NEAR(1.1f, selection.GetAutoSelectionBias());
    ASSERT_LE(2u, heard.lines.size());
    EXPECT_EQ((std::vector<std::string>{"auto 2", "target 2"}),
              std::vector<std::string>(heard.lines.begin(), heard.lines.begin() + 2));

    // Of two that score the same the first asked wins, even over the current
    // one once its bias has worn off.
    selection.agents.clear();
    // An empty neighbourhood drops the selection, so the tie below starts without a current one.
    selection.Advance(1.0f);
    ASSERT_EQ(nullptr, selection.GetAutoSelection());
    // Mirrored about the camera's line, so distance and angle, and with them the scores, are
    // equal.
    first.position = Point3f{100.0f, 10.0f, 0.0f, 0};
    rival.position = Point3f{100.0f, -10.0f, 0.0f, 0};
    selection.agents = {&first, &rival};
    selection.Advance(0.016f);
    EXPECT_EQ(&first, selection.GetAutoSelection());
    selection.agents = {&rival, &first};
    // A whole second is far more than the bias lasts, so it is back at 1 when the two are compared
    // and the order of asking decides.
    selection.Advance(1.0f);
    EXPECT_EQ(&rival, selection.GetAutoSelection());
    selection.agents.clear();
    selection.Advance(0.016f);
}

TEST_F(AgentSelectionTest, AFarLockIsLetGoOnlyOnceItLeavesTheScreen) {
    CCamera camera;
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    foe.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    Make(foe);
    selection.SetLockedSelection(&foe);
    foe.position = Point3f{3100.0f, 0.0f, 0.0f, 0};  // far, still on screen
    selection.Advance(0.016f);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    // About 3158 away, which is past 3000 but within the game rule's 4000, so it is leaving the
    // screen and not the range that ends the lock.
    foe.position = Point3f{3100.0f, 600.0f, 0.0f, 0};  // far and off screen
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    // 3000 away is far already.
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    // The foe is still far and off screen, yet the lock is accepted. Letting go is left to the
    // next Advance.
    selection.SetLockedSelection(&foe);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    // Exactly the release distance, so the comparison has to include 3000 itself.
    foe.position = Point3f{3000.0f, 0.0f, 0.0f, 0};
    camera.hidden = true;
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
}

TEST_F(AgentSelectionTest, WithNothingInRangeNothingIsSelectedAndNobodyHears) {
    CCamera camera;
    // Several frames, because going from nothing to nothing must stay silent on each of them and
    // not just on the first.
    for (int frame = 0; frame < 3; ++frame)
        selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetAutoSelection());
    EXPECT_EQ(nullptr, selection.GetTargetSelection());
    EXPECT_EQ(nullptr, selection.GetHostileTargetSelection());
    EXPECT_TRUE(heard.lines.empty());
}

// A gadget's attack target that stands where the test puts it, away from
// its engine agent; the gadget is offered for interaction.
class CAttackTargetWorld final : public GadgetTest::CContextStub, public GadgetClient::IGadgetAttackTarget {
public:
    class CGadget final : public GadgetTest::CGadgetStub {
    public:
        bool CanInteract() override { return true; }
        // The gadget module asserts when a gadget without a health meter is
        // asked for it.
        GadgetClient::IHealth* GetHealth() const override {
            // Counts instead of asserting, so a test can read how often the forbidden question was
            // asked. The counter is mutable because this method is const.
            if (!IsCombatant())
                ++healthAskedOfNonCombatant;
            return nullptr;
        }
        mutable int healthAskedOfNonCombatant = 0;
    };
    // Makes the agent an attack target and installs itself as the gadget context; the destructor
    // takes it out again. The agent is not owned and must outlive this object.
    explicit CAttackTargetWorld(CFakeAgent* agent) : m_agent(agent) {
        agent->agentType = AGENT_TYPE_GADGET_ATTACK_TARGET;
        GadgetClientContextSet(this);
    }
    ~CAttackTargetWorld() override { GadgetClientContextSet(nullptr); }
    // Answers for this one agent id, and for none at all once known is false, which plays a target
    // that the gadget module has lost.
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId agentId) override {
        return known && agentId == m_agent->GetAgentId() ? this : nullptr;
    }
    Agent::IAgent* GetAgent() const override { return m_agent; }
    uint64_t GetAttachBone() const override { return 0; }
    // The cast is needed because the method is const but hands out a gadget that can be changed.
    GadgetClient::IGadget* GetOwner() const override { return const_cast<CGadget*>(&gadget); }
    Vec3& GetPosition(Vec3& out) const override { return out = position; }
    bool IsActive() const override { return true; }
    void AddNotify(GadgetClient::IHealthNotify*) override {}
    void RemoveNotify(GadgetClient::IHealthNotify*) override {}

    CGadget gadget;
    Vec3 position{0.0f, 0.0f, 0.0f};
    bool known = true;

private:
    CFakeAgent* m_agent;
};

TEST_F(AgentSelectionTest, AnAttackTargetIsMeasuredWhereTheGadgetModulePlacesIt) {
    CCamera camera;
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    CFakeAgent agent(9, 0, AGENT_CATEGORY_STATIC);
    CAttackTargetWorld world(&agent);
    const float w = self->GetRelationOfAgent(&agent) == 7 ? 1.0f : 0.5f;

    // The agent far beyond range, the target near and ahead: selectable,
    // scored from where the target stands.
    agent.position = Point3f{-5000.0f, 0.0f, 0.0f, 0};
    // The agent's own place, 5000 away and behind, would fail both the range and the cone, so
    // these expectations hold only if the target's position is used.
    world.position = Vec3{1000.0f, 0.0f, 0.0f};
    EXPECT_TRUE(selection.AgentCanBeSelection(&agent));
    EXPECT_FLOAT_NEAR(0.8f * w * (17000.0f / 18000.0f), selection.GetAutoSelectionScore(&agent));
    // Off screen goes by the target too.
    world.position = Vec3{1000.0f, 600.0f, 0.0f};
    EXPECT_EQ(0.0f, selection.GetAutoSelectionScore(&agent));

    // The other way round: the agent at hand, the target out of range.
    agent.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    // 4100 is past the range of 4000 although the agent itself is only 100 away.
    world.position = Vec3{4100.0f, 0.0f, 0.0f};
    EXPECT_FALSE(selection.AgentCanBeSelection(&agent));

    // A locked target is let go once the target, not the agent, is far
    // and out of sight.
    world.position = Vec3{200.0f, 0.0f, 0.0f};
    // Locked at 200 first and moved away afterwards, so that the release in Advance is tested on a
    // lock that was plainly valid.
    selection.SetLockedSelection(&agent);
    // About 3158 away and off screen while the agent still stands at 100, so measuring at the
    // agent would keep the lock.
    world.position = Vec3{3100.0f, 600.0f, 0.0f};
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());

    // A target the gadget module no longer knows is measured at its agent
    // and is not selectable.
    world.known = false;
    // The agent is at 100, well in range, so the refusal comes from the missing attack target and
    // not from the distance.
    EXPECT_FALSE(selection.AgentCanBeSelection(&agent));
    EXPECT_EQ(0.0f, selection.GetAutoSelectionScore(&agent));
}

TEST_F(AgentSelectionTest, AGadgetThatIsNoCombatantIsNeverAskedForItsHealth) {
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    CFakeAgent agent(9, 0, AGENT_CATEGORY_STATIC);
    CAttackTargetWorld world(&agent);
    agent.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    world.position = Vec3{100.0f, 0.0f, 0.0f};
    // The target has to pass without its health being known. Refusing it would also leave the
    // counter at 0, so both expectations are needed.
    EXPECT_TRUE(selection.AgentCanBeSelection(&agent));
    EXPECT_EQ(0, world.gadget.healthAskedOfNonCombatant);
}

TEST_F(AgentSelectionTest, ALivingFriendlyCharacterWithAServiceMarkIsOfferedForInteraction) {
    using CharClient::CHAR_FLAG_11;
    using CharClient::CHAR_FLAG_12;
    struct Case {
        const char* what;
        bool player;
        bool mastered;
        uint32_t lifeState;
        uint32_t attitude;
        uint32_t marks;
        bool offered;
    };
    // The first three rows show that either mark is enough and that a neutral attitude is
    // accepted. Each later row breaks one condition; apart from the one without a mark they all
    // carry one, so the mark cannot be the reason for the refusal.
    const Case cases[] = {
        {"monster mark", false, false, 0, 0, CHAR_FLAG_11, true},
        {"character mark", false, false, 0, 0, CHAR_FLAG_12, true},
        {"both marks, neutral", false, false, 0, 3, CHAR_FLAG_11 | CHAR_FLAG_12, true},
        {"no mark", false, false, 0, 0, 0, false},
        {"hostile", false, false, 0, 1, CHAR_FLAG_11, false},
        {"indifferent", false, false, 0, 2, CHAR_FLAG_12, false},
        {"dead", false, false, 1, 0, CHAR_FLAG_11, false},
        {"downed", false, false, 2, 0, CHAR_FLAG_12, false},
        {"someone's pet", false, true, 0, 0, CHAR_FLAG_11 | CHAR_FLAG_12, false},
        {"a player", true, false, 0, 0, CHAR_FLAG_12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectOfferedAtHalfReach(
            c.player, c.attitude,
            [&](CharClient::CCharacter* other) {
                other->SetInitialLifeState(c.lifeState);
                // The marks are bits, so both can be set in one call, and 0 sets none.
                other->SetFlagBit(c.marks, true);
                if (c.mastered)
                    other->SetOwner(me.GetAgentId());
            },
            c.offered);
    }
}

TEST_F(AgentSelectionTest, TwoPlayersInteractOnlyWhenBothCarryTheInteractionMark) {
    using CharClient::CHAR_FLAG_10;
    struct Case {
        const char* what;
        bool player;
        uint32_t attitude;
        bool otherMarked;
        bool selfMarked;
        bool offered;
    };
    // The hostile pair is offered as well, so attitude does not matter between two marked players.
    // The last row shows that the mark does nothing for a monster.
    const Case cases[] = {
        {"both marked", true, 0, true, true, true},
        {"both marked, hostile", true, 1, true, true, true},
        {"only the other marked", true, 0, true, false, false},
        {"only the controlled one marked", true, 0, false, true, false},
        {"a marked monster", false, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set here for each row, outside the setup function, because that one is handed only the
        // other character.
        self->SetFlagBit(CHAR_FLAG_10, c.selfMarked);
        ExpectOfferedAtHalfReach(
            c.player, c.attitude,
            [&](CharClient::CCharacter* other) { other->SetFlagBit(CHAR_FLAG_10, c.otherMarked); }, c.offered);
    }
    self->SetFlagBit(CHAR_FLAG_10, false);
}

// A vendor within reach and a foe far off; while the kennel is busy with
// an agent, only that agent is offered, at full score wherever it is, even
// while the controlled character is down; once the kennel lets go the
// usual rules apply again.
TEST_F(AgentSelectionTest, ABusyKennelOffersOnlyItsAgent) {
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    CFakeAgent vendor(2, CharTest::MonsterWord(1));
    vendor.position = Point3f{90.0f, 0.0f, 0.0f, 0};
    CFakeAgent foe(3, CharTest::MonsterWord(2));
    foe.position = Point3f{1000.0f, 0.0f, 0.0f, 0};
    Make(vendor)->SetFlagBit(CharClient::CHAR_FLAG_11, true);
    Make(foe)->NotifyAttitude(1);
    // The kennel must exist before the loop below, which uses GetKennel without a check.
    ASSERT_TRUE(self->CreateKennel(0, 0));
    selection.agents = {&vendor, &foe};
    // The downed rows separate scoring from publishing. With the kennel idle the vendor keeps its
    // score of 0.5 while nothing is offered; with the kennel busy the offer is made all the same.
    // The foe at 1000 is far past the reach of 180, so its score of 1 can only come from the
    // kennel.
    const struct {
        const char* what;
        AgentId busyWith;
        uint32_t selfLifeState;
        Agent::IAgent* offered;
        float vendorScore, foeScore;
    } cases[] = {
        {"kennel idle", 0, 0, &vendor, 0.5f, 0.0f},
        {"busy with the foe", 3, 0, &foe, 0.0f, 1.0f},
        {"busy while downed", 3, 2, &foe, 0.0f, 1.0f},
        {"idle while downed", 0, 2, nullptr, 0.5f, 0.0f},
        {"busy with the vendor", 2, 0, &vendor, 1.0f, 0.0f},
        {"idle again", 0, 0, &vendor, 0.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An id of 0 means that the kennel is busy with nobody.
        self->GetKennel()->SetPetAgent(c.busyWith);
        self->SetInitialLifeState(c.selfLifeState);
        EXPECT_FLOAT_NEAR(c.vendorScore, selection.GetInteractionScore(&vendor));
        EXPECT_FLOAT_NEAR(c.foeScore, selection.GetInteractionScore(&foe));
        EXPECT_EQ(c.foeScore > 0.0f, selection.AgentCanBeInteractionSelection(&foe));
        selection.Advance(0.016f);
        EXPECT_EQ(c.offered, selection.GetInteractionSelection());
    }
    selection.agents.clear();
    self->GetKennel()->SetPetAgent(0);
    self->SetInitialLifeState(0);
    selection.Advance(0.016f);
}

// Foes at 100, 200 and 300 ahead and a friend at 150, all in view.
class AgentCycleTest : public AgentSelectionTest {
protected:
    AgentCycleTest() {
        me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
        // Indexed like the agents: the friend comes last although it stands between the first two
        // foes, so nearest first is not the same as list order.
        const float x[] = {100.0f, 200.0f, 300.0f, 150.0f};
        for (uint32_t i = 0; i < 4; ++i) {
            agents[i].position = Point3f{x[i], 0.0f, 0.0f, 0};
            CharClient::CCharacter* character = Make(agents[i]);
            // The first three get the hostile attitude 1, the friend 0.
            character->NotifyAttitude(i < 3 ? 1 : 0);
            selection.agents.push_back(&agents[i]);
        }
    }
    // Expects the action to be handled even when no target is found; in that case the result is
    // null. It returns the lock because that is what cycling moves.
    Agent::IAgent* Step(uint32_t action, uint32_t flags = 0) {
        EXPECT_TRUE(selection.OnInputActionBegin(action, flags));
        return selection.GetLockedSelection();
    }

    CCamera camera;
    CFakeAgent agents[4] = {{2, CharTest::MonsterWord(1)},
                            {3, CharTest::MonsterWord(1)},
                            {4, CharTest::MonsterWord(1)},
                            {5, CharTest::MonsterWord(1)}};
    CFakeAgent& a = agents[0];
    CFakeAgent& b = agents[1];
    CFakeAgent& c = agents[2];
    CFakeAgent& friendly = agents[3];
};

TEST_F(AgentCycleTest, CyclingWalksTheFoesNearestFirstWrapsAndGoesBackWithTheModifier) {
    using namespace AgentSelection;
    // Only asks. It neither locks nor starts a history, so the walk below still begins from
    // nothing.
    EXPECT_EQ(&a, selection.FindCycleCandidate(AGENT_SELECTION_CYCLE_ENEMIES));
    EXPECT_EQ(&friendly, selection.FindCycleCandidate(AGENT_SELECTION_CYCLE_ALLIES));
    // The score falls in a straight line over the cycle range of 3000: 0.967 for a, 0.933 for b
    // and 0.9 for c, which gives the order of the walk.
    EXPECT_FLOAT_NEAR(1.0f - 200.0f / 3000.0f, selection.GetCycleScore(&b, AGENT_SELECTION_CYCLE_ENEMIES));
    EXPECT_EQ(0.0f, selection.GetCycleScore(&friendly, AGENT_SELECTION_CYCLE_ENEMIES));

    EXPECT_EQ(&a, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH));
    EXPECT_EQ(&b, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES));
    EXPECT_EQ(&c, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES));
    EXPECT_EQ(&a, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES));  // round again
    // Going round reuses the entries already visited, so the history stays at three and a is not
    // added twice.
    EXPECT_EQ(3u, selection.GetCycleHistoryCount());
    // The walk stands on a, the first entry, so one step back wraps to the last, c, and the next
    // one reaches b.
    EXPECT_EQ(&c, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES, AGENT_SELECTION_FLAG_REVERSE));
    EXPECT_EQ(&b, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES, AGENT_SELECTION_FLAG_REVERSE));
    // Friends have their own walk, which starts afresh.
    EXPECT_EQ(&friendly, Step(AGENT_SELECTION_ACTION_CYCLE_ALLIES_FRESH));
    // Just the friend: the three foes were dropped when the mode changed.
    EXPECT_EQ(1u, selection.GetCycleHistoryCount());
    // Releasing the lock ends the walk.
    EXPECT_TRUE(selection.OnInputActionEnd(AGENT_SELECTION_ACTION_LOCK, 0));
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_EQ(0u, selection.GetCycleHistoryCount());
}

TEST_F(AgentCycleTest, AFoeHiddenBehindSomethingElseIsPassedOver) {
    using namespace AgentSelection;
    selection.blocked = true;
    selection.blocker = nullptr;  // the map
    EXPECT_EQ(nullptr, selection.FindCycleCandidate(AGENT_SELECTION_CYCLE_ENEMIES));
    EXPECT_EQ(nullptr, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH));
    // Every ray now ends at b, so a and c are hidden behind it while b, being the agent hit,
    // counts as seen.
    selection.blocker = &b;  // the ray meets b itself
    EXPECT_EQ(&b, selection.FindCycleCandidate(AGENT_SELECTION_CYCLE_ENEMIES));
    // Off screen counts as hidden too.
    selection.blocked = false;
    // A y of 600 puts a off screen, which leaves b as the nearest foe in view.
    a.position = Point3f{100.0f, 600.0f, 0.0f, 0};
    EXPECT_EQ(&b, Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH));
}

TEST_F(AgentCycleTest, WhenTheReachedFoeGoesTheLockMovesAlongTheHistory) {
    using namespace AgentSelection;
    Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES_FRESH);
    Step(AGENT_SELECTION_ACTION_CYCLE_ENEMIES);
    ASSERT_EQ(&b, selection.GetLockedSelection());
    // b is taken out first, so that no query made while it is being destroyed can return it.
    selection.agents = {&a, &c, &friendly};
    characters->CharacterDestroy(characters->CharacterFindByAgent(&b));
    // Nothing after b: back to a.
    EXPECT_EQ(&a, selection.GetLockedSelection());
    EXPECT_EQ(&a, selection.GetCycleCursor());
    selection.agents = {&c, &friendly};
    characters->CharacterDestroy(characters->CharacterFindByAgent(&a));
    // With a gone the history is empty, and c is not picked up although it is a living foe 200
    // from where a stood. Losing a view does not start a new search.
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_EQ(0u, selection.GetCycleHistoryCount());
}

TEST_F(AgentCycleTest, ALockOnAFoeThatDiesPassesToTheNearestFoeAroundIt) {
    selection.SetLockedSelection(&b);
    // The character and its view stay, so it is the Advance below that notices the loss, unlike
    // when a character is destroyed.
    characters->CharacterFindByAgent(&b)->SetInitialLifeState(1);  // dead, no loot
    selection.Advance(0.016f);
    // a and c are both 100 from b; a comes first.
    EXPECT_EQ(&a, selection.GetLockedSelection());
    // A friend's death moves no lock.
    selection.SetLockedSelection(&friendly);
    characters->CharacterFindByAgent(&friendly)->SetInitialLifeState(1);
    selection.Advance(0.016f);
    // a still stands 50 from the friend, well within the retarget range of 500, so the lock could
    // have moved. It stays on the dead friend.
    EXPECT_EQ(&friendly, selection.GetLockedSelection());
}

TEST_F(AgentCycleTest, AFallenFriendWithinReachIsOfferedWhileTheControlledCharacterCanAct) {
    CharClient::CCharacter* fallen = characters->CharacterFindByAgent(&friendly);  // 150 away
    // 150 is within the reach of 180, but a living friend without a mark offers nothing to
    // interact with.
    EXPECT_FALSE(selection.IsInInteractionRange(&friendly));
    fallen->NotifyRevivable(1);
    fallen->SetInitialLifeState(1);
    // 30 / 180, about 0.167. The foe at 100 is closer but alive, so it is no rival.
    EXPECT_FLOAT_NEAR((180.0f - 150.0f) / 180.0f, selection.GetInteractionScore(&friendly));
    EXPECT_FALSE(selection.IsInInteractionRange(&a));  // a living foe
    selection.Advance(0.016f);
    EXPECT_EQ(&friendly, selection.GetInteractionSelection());

    // A dead controlled character is offered nothing; the candidate stays.
    self->SetInitialLifeState(1);
    // The notification is sent by hand and no Advance follows, so the offer has to be withdrawn by
    // the handler itself.
    selection.OnDeath(self, nullptr);
    EXPECT_EQ(nullptr, selection.GetInteractionSelection());
    // Keeping the candidate is what lets OnRevive below bring the offer back without a new search.
    EXPECT_EQ(&friendly, selection.GetRawInteractionSelection());
    self->SetInitialLifeState(0);
    selection.OnRevive(self, 1, 0);
    EXPECT_EQ(&friendly, selection.GetInteractionSelection());

    // Beyond reach nothing is offered.
    friendly.position = Point3f{181.0f, 0.0f, 0.0f, 0};
    // The distance is checked again on each frame: 181 is just past 180.
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetInteractionSelection());
}

TEST_F(AgentCycleTest, ATransformationOfTheControlledCharacterRepublishesTheInteractionAtOnce) {
    CharClient::CCharacter* fallen = characters->CharacterFindByAgent(&friendly);
    fallen->NotifyRevivable(1);
    fallen->SetInitialLifeState(1);
    selection.Advance(0.016f);
    ASSERT_EQ(&friendly, selection.GetInteractionSelection());
    CharClient::CTransformationMgr* transformations = self->GetTransformationMgr();
    // Characters stay on offer only under a transformation with flag bit 1;
    // no advance runs between the change and the look.
    const struct {
        uint32_t flags;
        bool offered;
    } cases[] = {{0u, false}, {1u, false}, {2u, true}, {3u, true}};
    // Bit 1 has the value 2, so forms 0 and 1 withdraw the offer while 2 and 3 keep it. Bit 0
    // makes no difference for a character.
    for (const auto& c : cases) {
        Content::CTransformationDef form{};
        form.m_Flags = c.flags;
        heard.lines.clear();
        ASSERT_TRUE(transformations->SetTransformation(0, &form));
        EXPECT_EQ(c.offered ? &friendly : nullptr, selection.GetInteractionSelection()) << c.flags;
        ASSERT_TRUE(transformations->SetTransformation(0, nullptr));
        EXPECT_EQ(&friendly, selection.GetInteractionSelection()) << c.flags;
        // Two reports are one for the withdrawal and one for the return. A form that keeps the
        // offer changes nothing and must stay silent.
        EXPECT_EQ(c.offered ? 0u : 2u, heard.lines.size()) << c.flags;
    }
}

TEST_F(AgentCycleTest, UnderATransformationLootStaysOnOfferWhateverTheFormsFlags) {
    LootTest::CLootStub loot;
    loot.agentId = a.GetAgentId();
    LootClientContextSet(&loot);
    // Dead foes are no targets without loot, so the stub has to name this agent before the
    // character dies.
    characters->CharacterFindByAgent(&a)->SetInitialLifeState(1);  // a dead foe with loot, 100 away
    selection.Advance(0.016f);
    ASSERT_EQ(&a, selection.GetInteractionSelection());
    Content::CTransformationDef form{};  // no flag: characters are not offered
    ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, &form));
    EXPECT_EQ(&a, selection.GetInteractionSelection());
    // The rule does not ask whether another loot is open: the loot is there.
    loot.busy = true;
    // Sent by hand to make the selection publish again without an Advance, so the candidate is not
    // searched anew and only the publishing rule sees the busy loot.
    selection.OnProfessionStateChanged(self, 0);
    EXPECT_EQ(&a, selection.GetInteractionSelection());
    ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, nullptr));
    selection.agents.clear();
    selection.Advance(0.016f);
    // The stub is a local, so it is uninstalled before it goes out of scope, after the selection
    // has let go of the foe.
    LootClientContextSet(nullptr);
}

// A sword lying 60 from the controlled character, alone in the
// neighbourhood.
class AgentSelectionItemTest : public AgentSelectionTest {
protected:
    AgentSelectionItemTest() {
        me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
        items.Register(items.items.Weapon(0), 31);
        // The 31 matches the id the weapon was registered under, and the 90 matches the second
        // value the sword's agent is built with.
        EXPECT_TRUE(items.Feed(ItemTest::Wire(0x140, {ItemTest::U32(90), ItemTest::U32(31), ItemTest::U8(0)})));
        sword.agentType = AGENT_TYPE_ITEM;
        sword.position = Point3f{60.0f, 0.0f, 0.0f, 0};
        AgentBehavior behavior{};
        behavior.byteCount = 4;
        itemAgent = ItemClient::CItemAgent::Create(items.context, &sword, &behavior);
        itemAgent->OnAgentEnterWorld();
        // Lets the item be found from its agent's id. The entry is set after the item has entered
        // the world.
        ground.byAgent[sword.GetAgentId()] = itemAgent;
        selection.agents = {&sword};
    }
    ~AgentSelectionItemTest() override {
        // Runs before the base fixture's destructor. The selection lets go of the sword in one
        // empty frame, and only then is the item's agent destroyed.
        selection.agents.clear();
        selection.Advance(0.016f);
        itemAgent->OnAgentDestroy();
    }
    ItemTest::CScope items;
    ItemTest::CGroundItems ground;
    CFakeAgent sword{60, 90, AGENT_CATEGORY_STATIC};
    ItemClient::CItemAgent* itemAgent = nullptr;
};

TEST_F(AgentSelectionItemTest, AnItemIsOfferedWithinItsReachAndUnderAFormOnlyWithFlagBit0) {
    EXPECT_FLOAT_NEAR((120.0f - 60.0f) / 120.0f, selection.GetInteractionScore(&sword));
    selection.Advance(0.016f);
    ASSERT_EQ(&sword, selection.GetInteractionSelection());
    const struct {
        uint32_t flags;
        bool offered;
    } cases[] = {{0u, false}, {2u, false}, {1u, true}, {3u, true}};
    // Items go by bit 0: form 1 keeps the offer and form 2 does not, the reverse of what holds for
    // a character.
    for (const auto& c : cases) {
        Content::CTransformationDef form{};
        form.m_Flags = c.flags;
        ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, &form));
        EXPECT_EQ(c.offered ? &sword : nullptr, selection.GetInteractionSelection()) << c.flags;
        ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, nullptr));
    }
    sword.position = Point3f{120.0f, 0.0f, 0.0f, 0};
    // (120 - 120) / 120, so at exactly its reach an item has nothing left to score.
    EXPECT_FLOAT_NEAR(0.0f, selection.GetInteractionScore(&sword));
}

TEST_F(AgentCycleTest, TheOfferIsPublishedOnlyWhileTheControlledAgentStandsOrWalks) {
    CharClient::CCharacter* fallen = characters->CharacterFindByAgent(&friendly);
    fallen->NotifyRevivable(1);
    fallen->SetInitialLifeState(1);
    // Tries all nine states in a row on one character. Only 0 and 2 publish, so the offer also has
    // to come back after having been withdrawn, as in state 2 after state 1.
    for (uint32_t state = 0; state <= 8; ++state) {
        const Agent::AgentStateRecord record{0, 0, state, 0};
        ASSERT_TRUE(self->OnMovementState(&record)) << state;
        selection.Advance(0.016f);
        EXPECT_EQ(state == 0 || state == 2 ? &friendly : nullptr, selection.GetInteractionSelection()) << state;
        // The candidate is there in every state; the movement state only decides whether it is
        // shown.
        EXPECT_EQ(&friendly, selection.GetRawInteractionSelection()) << state;
    }
}

TEST_F(AgentCycleTest, TheControlledCharacterGoingTakesTheOfferWithIt) {
    CharClient::CCharacter* fallen = characters->CharacterFindByAgent(&friendly);
    fallen->NotifyRevivable(1);
    fallen->SetInitialLifeState(1);
    selection.Advance(0.016f);
    ASSERT_EQ(&friendly, selection.GetInteractionSelection());
    characters->CharacterDestroy(self);
    // The character is gone, so the fixture's pointer must not be used again.
    self = nullptr;
    // Empty without an Advance, so the selection reacts to the character's end itself.
    EXPECT_EQ(nullptr, selection.GetInteractionSelection());
    selection.agents.clear();
    // Also checks that a frame runs with no controlled character at all.
    selection.Advance(0.016f);
}

TEST_F(AgentCycleTest, InTheLifeForceStateOnlyLootIsOffered) {
    CharClient::CCharacter* fallen = characters->CharacterFindByAgent(&friendly);
    fallen->NotifyRevivable(1);
    fallen->SetInitialLifeState(1);
    ASSERT_TRUE(self->CreateSkillbar());
    // The plain pointer is kept to drive the states below; the test does not delete it.
    auto* thief = new CharClient::CProfessionThief(self);
    ASSERT_TRUE(self->CreateProfession(thief));
    selection.Advance(0.016f);
    // Each change of state publishes again, without an advance.
    for (uint32_t state = 0; state <= 8; ++state) {
        thief->SetState(state);
        // The life force state withdraws the offer, and the state after it, if there is one, has
        // to bring it back without a search.
        EXPECT_EQ(state == CharClient::CHAR_PROFESSION_STATE_LIFE_FORCE ? nullptr : &friendly,
                  selection.GetInteractionSelection())
            << state;
    }
    // A foe's loot stays on offer in that state.
    LootTest::CLootStub loot;
    loot.agentId = a.GetAgentId();
    LootClientContextSet(&loot);
    characters->CharacterFindByAgent(&a)->SetInitialLifeState(1);
    thief->SetState(CharClient::CHAR_PROFESSION_STATE_LIFE_FORCE);
    // The dead foe is a new candidate, so this time a search is needed. At 100 it scores 80 / 180
    // = 0.444, ahead of the fallen friend's 0.167.
    selection.Advance(0.016f);
    EXPECT_EQ(&a, selection.GetInteractionSelection());
    selection.agents.clear();
    selection.Advance(0.016f);
    LootClientContextSet(nullptr);
}

TEST_F(AgentSelectionTest, AResourceNodeStaysOnOfferUnderAnyForm) {
    struct CNode final : GadgetTest::CGadgetStub {
        bool CanInteract() override { return true; }
        uint32_t GetType() const override { return GadgetClient::GADGET_TYPE_RESOURCE_NODE; }
        // Gadgets bring their own reach. With the node 50 away this gives (100 - 50) / 100 = 0.5.
        float GetInteractRadius() const override { return 100.0f; }
        Vec3& GetPosition(Vec3& out) const override { return out = Vec3{50.0f, 0.0f, 0.0f}; }
    } node;
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    CFakeAgent agent(7, 0, AGENT_CATEGORY_STATIC);
    agent.agentType = AGENT_TYPE_GADGET;
    // At 900 the agent would be out of the node's reach, so the score of 0.5 proves whose position
    // is used.
    agent.position = Point3f{900.0f, 0.0f, 0.0f, 0};  // the gadget's own position counts
    GadgetTest::CContextStub gadgets;
    gadgets.Set(7, &node);
    GadgetClientContextSet(&gadgets);
    selection.agents = {&agent};
    EXPECT_FLOAT_NEAR(0.5f, selection.GetInteractionScore(&agent));
    selection.Advance(0.016f);
    ASSERT_EQ(&agent, selection.GetInteractionSelection());
    // No flags at all, the form that withdraws both characters and items.
    Content::CTransformationDef form{};
    ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, &form));
    EXPECT_EQ(&agent, selection.GetInteractionSelection());
    ASSERT_TRUE(self->GetTransformationMgr()->SetTransformation(0, nullptr));
    selection.agents.clear();
    selection.Advance(0.016f);
    GadgetClientContextSet(nullptr);
}

// A camera at the origin looking along +x: a point's screen position is
// its y and z over 1000, its depth its x.
class CScreen final : public AgentView::IAvHost {
public:
    CScreen() { AgentView::AvSetHost(this); }
    ~CScreen() override { AgentView::AvSetHost(nullptr); }
    // Shares the depth version, so that both give the same place for a point.
    bool ProjectToScreen(const Vec3& point, float* x, float* y) override {
        float depth = 0.0f;
        return ProjectToScreenDepth(point, x, y, &depth);
    }
    bool ProjectToScreenDepth(const Vec3& point, float* x, float* y, float* depth) override {
        *x = point.y / 1000.0f;
        *y = point.z / 1000.0f;
        *depth = point.x;
        // A point level with the camera or behind it has no place on the screen.
        return point.x > 0.0f;
    }
    // The ray is the same wherever the cursor is, so what it meets is set by the neighbourhood's
    // blocker and hit point.
    bool GetScreenRay(float, float, Vec3* origin, Vec3* direction) override {
        *origin = Vec3{0.0f, 0.0f, 0.0f};
        *direction = Vec3{1.0f, 0.0f, 0.0f};
        return true;
    }
};

TEST_F(AgentCycleTest, TheHoverIsTheAgentUnderTheCursorWithinTheDepthsTolerance) {
    CScreen screen;
    // The foes stand at y 0; a is moved aside to y 150 (screen 0.15).
    a.position = Point3f{100.0f, 150.0f, 0.0f, 0};
    b.position = Point3f{2000.0f, 400.0f, 0.0f, 0};
    // The hover is updated by the cursor call itself; no Advance is needed before the check.
    selection.SetCursorPosition(0.15f, -0.001f);
    EXPECT_EQ(&a, selection.GetHoverSelection());
    EXPECT_EQ("hover -", heard.lines.back());
    // The tolerance shrinks with depth: at 2000 deep it is 0.105, so b is
    // hovered 0.03 off and not 0.15 off.
    selection.SetCursorPosition(0.43f, 0.0f);
    EXPECT_EQ(&b, selection.GetHoverSelection());
    selection.SetCursorPosition(0.55f, 0.0f);  // 0.15 off b: beyond its tolerance
    EXPECT_EQ(nullptr, selection.GetHoverSelection());

    // The cursor ray meets b: b counts however far off the cursor is.
    selection.blocked = true;
    selection.blocker = &b;
    selection.hitPoint = Vec3{2000.0f, 400.0f, 0.0f};
    // 0.4 off b and far outside any tolerance, so the ray alone makes it the hover.
    selection.SetCursorPosition(0.8f, 0.0f);
    EXPECT_EQ(&b, selection.GetHoverSelection());
    bool hit = false;
    Vec3 point{}, direction{};
    // Also checks that null is accepted for the origin and the normal.
    selection.GetCursorHit(&hit, nullptr, &point, &direction, nullptr);
    EXPECT_TRUE(hit);
    // The host gives a direction of length 1; the selection hands it back scaled to the ray's
    // length of 10000.
    EXPECT_FLOAT_NEAR(10000.0f, direction.x);

    // No hover while a ground target is aimed or hovering is off.
    selection.SetGroundTargeting(true);
    // Right on a, and the ray still meets b, so either could be hovered if no ground target were
    // being aimed.
    selection.SetCursorPosition(0.15f, 0.0f);
    EXPECT_EQ(nullptr, selection.GetHoverSelection());
    selection.SetGroundTargeting(false);
    // Ground targeting is off again and the ray still meets b, so the empty hover after the
    // Advance comes from this switch.
    selection.SetHoverEnabled(false);
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetHoverSelection());
}

}  // namespace
