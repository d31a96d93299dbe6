#include "Game/AgentView/AgentSelection.h"

#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AgentSelectionInt;
using CharTest::CFakeAgent;

namespace {

// Every report, as "operation previous-id".
class CHeard final : public AgentSelection::IAgentSelectionNotify {
public:
    void OnActionChaseSelectionChanged(Agent::IAgent* previous) override { Log("chase", previous); }
    void OnTargetSelectionChanged(Agent::IAgent* previous) override { Log("target", previous); }
    void OnAutoSelectionChanged(Agent::IAgent* previous) override { Log("auto", previous); }
    void OnHostileTargetSelectionChanged(Agent::IAgent* previous) override { Log("hostile", previous); }
    void OnHoverSelectionChanged(Agent::IAgent* previous) override { Log("hover", previous); }
    void OnInteractionSelectionChanged(Agent::IAgent* previous) override { Log("interaction", previous); }
    void OnLockedSelectionChanged(Agent::IAgent* previous) override { Log("locked", previous); }
    void OnSkillTargetSelectionChanged(Agent::IAgent* previous) override { Log("skill", previous); }
    void Log(const char* what, Agent::IAgent* previous) {
        lines.push_back(std::string(what) + " " + (previous ? std::to_string(previous->GetAgentId()) : "-"));
    }
    std::vector<std::string> lines;
};

// A controlled player at the origin and characters around it, each with a
// view; the selection in game mode.
class AgentSelectionTest : public ::testing::Test {
protected:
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
        selection.UnregisterNotify(&heard);
        selection.SetContextModeNull();
        av->Disconnect();
        av->BeginLoadPhase();
    }
    CharClient::CCharacter* Make(CFakeAgent& agent) {
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        character->Finalize();
        return character;
    }

    CharTest::CHost host;
    CharTest::CContextScope characters;
    AgentView::CContext* av = AgentView::AvContextGet();
    CContext selection;
    CHeard heard;
    CFakeAgent me{1, CharTest::PlayerWord(1)};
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
    if (selection.GetHostileTargetSelection())
        expected.push_back("hostile -");
    EXPECT_EQ(expected, heard.lines);

    // The same lock again reports nothing; releasing reports the old value.
    heard.lines.clear();
    selection.SetLockedSelection(&foe);
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_TRUE(selection.OnInputActionEnd(AgentSelection::AGENT_SELECTION_ACTION_LOCK, 0));
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    ASSERT_LE(2u, heard.lines.size());
    EXPECT_EQ("locked 2", heard.lines[0]);
    EXPECT_EQ("target 2", heard.lines[1]);
    EXPECT_FALSE(selection.OnInputActionEnd(99, 0));
}

TEST_F(AgentSelectionTest, TheGameRuleKeepsToRangeAndLeavesOutTheControlledAgent) {
    CFakeAgent near(2, CharTest::MonsterWord(1)), edge(3, CharTest::MonsterWord(1)), far(4, CharTest::MonsterWord(1));
    near.position = Point3f{100.0f, 0.0f, 0.0f, 0};
    edge.position = Point3f{0.0f, 4000.0f, 900.0f, 0};  // planar distance: z does not count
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
    selection.SetActionChaseSelection(&foe);
    selection.SetSkillTargetSelection(&foe);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    EXPECT_EQ(&foe, selection.GetActionChaseSelection());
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
    selection.SetLockedSelection(&foe);
    selection.Advance(0.016f);
    EXPECT_EQ(&foe, selection.GetLockedSelection());
    foe.position = Point3f{5000.0f, 0.0f, 0.0f, 0};
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
    EXPECT_FLOAT_NEAR(1.0f, selection.GetAutoSelectionBias());

    TFArray<uint32_t> keys;
    keys.Add(5);
    selection.GetInputActions(&keys);
    ASSERT_EQ(5u, keys.Count());
    EXPECT_EQ(147u, keys[0]);
    EXPECT_EQ(178u, keys[4]);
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
    // Registering a second time is an error.
    EXPECT_DEATH(selection.RegisterNotify(&heard), "!iterator.IsValid()");
}

// A camera looking along +x that sees every point but those the test hides.
class CCamera final : public AgentView::IAvHost {
public:
    CCamera() { AgentView::AvSetHost(this); }
    ~CCamera() override { AgentView::AvSetHost(nullptr); }
    bool GetCameraDirection(Vec3* direction) override {
        *direction = Vec3{3.0f, 0.0f, -1.0f};
        return true;
    }
    bool ProjectToScreen(const Vec3& point, float* x, float* y) override {
        *x = point.y > 500.0f ? 1.0f : 0.0f;  // past the right edge
        *y = 0.0f;
        return true;
    }
};

TEST_F(AgentSelectionTest, TheAutoScoreFavoursWhatLiesAheadAndOnScreen) {
    CCamera camera;
    CFakeAgent foe(2, CharTest::MonsterWord(1));
    Make(foe);
    me.position = Point3f{0.0f, 0.0f, 0.0f, 0};
    const float w = self->GetRelationOfAgent(&foe) == 7 ? 1.0f : 0.5f;
    auto score = [&](float x, float y) {
        foe.position = Point3f{x, y, 0.0f, 0};
        return selection.GetAutoSelectionScore(&foe);
    };
    // Ahead at 1000: near 0, far (18000 - 1000) / 18000, full cone weight.
    EXPECT_FLOAT_NEAR(0.8f * w * (17000.0f / 18000.0f), score(1000.0f, 0.0f));
    // Behind at 100 only the near term counts.
    const float nearScore = 68.0f / 168.0f;
    const float p = 0.8f + 0.2f * (1.0f - (1.0f - nearScore) * (1.0f - nearScore));
    const float behind = p * w * nearScore;
    EXPECT_FLOAT_NEAR(behind < 0.3f ? 0.0f : behind, score(-100.0f, 0.0f));
    EXPECT_EQ(0.0f, score(1801.0f, 0.0f));  // beyond the range
    EXPECT_EQ(0.0f, score(300.0f, 600.0f));  // off screen
    // The skill target scores at least 0.4 p w before the cut-off.
    foe.position = Point3f{1000.0f, 0.0f, 0.0f, 0};
    selection.SetSkillTargetSelection(&foe);
    const float boosted = (0.6f * 0.8f + 0.4f) * w * (0.6f * (17000.0f / 18000.0f) + 0.4f);
    EXPECT_FLOAT_NEAR(boosted, selection.GetAutoSelectionScore(&foe));
    selection.SetSkillTargetSelection(nullptr);

    // No mode but the game scores anything.
    selection.SetContextModeMinipetBattle();
    EXPECT_EQ(0.0f, score(1000.0f, 0.0f));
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
    foe.position = Point3f{3100.0f, 600.0f, 0.0f, 0};  // far and off screen
    selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetLockedSelection());
}

TEST_F(AgentSelectionTest, WithNothingInRangeNothingIsSelectedAndNobodyHears) {
    CCamera camera;
    for (int frame = 0; frame < 3; ++frame)
        selection.Advance(0.016f);
    EXPECT_EQ(nullptr, selection.GetAutoSelection());
    EXPECT_EQ(nullptr, selection.GetTargetSelection());
    EXPECT_EQ(nullptr, selection.GetHostileTargetSelection());
    EXPECT_TRUE(heard.lines.empty());
}

}  // namespace
