#include "Game/Ui/Widgets/InteractButton/InteractButton.h"

#include "Engine/Frame/FrInput.h"
#include "Game/Content/ContentDefs.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Loot/LootStub.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::InteractButton;

TEST(InteractLook, IconsAndTextsByTarget) {
    // A downed foe (hostile or indifferent) is finished; others are named.
    EXPECT_EQ(48691u, InteractLookOfCharacter(true, 1).text);
    EXPECT_EQ(157227u, InteractLookOfCharacter(true, 2).icon);
    EXPECT_EQ(0u, InteractLookOfCharacter(true, 0).text);
    EXPECT_EQ(157246u, InteractLookOfCharacter(false, 1).icon);
    EXPECT_EQ(157241u, InteractLookOfItem().iconHover);
    EXPECT_EQ(47087u, InteractLookOfGadget(true).text);
    EXPECT_EQ(48103u, InteractLookOfGadget(false).text);
}

// A controlled player character with its skill bar, and the button.
class InteractButtonTest : public SbTest::CControlledFixture {
protected:
    InteractButtonTest() : m_other(8, CharTest::PlayerWord(5)) {}
    void SetUp() override {
        CControlledFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 7, &CInteractButtonFrame::Proc, nullptr);
        FrameSetPlacement(m_id, {100, 100}, {243, 71});
        m_button = CInteractButtonFrame::FromFrameId(m_id);
    }
    // Advances in steps of at most a tenth of a second.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.1f)
            ui.Frame(std::min(seconds, 0.1f));
    }

    CharTest::CFakeAgent m_other;
    SbTest::CAbilitySkill m_ability;
    Content::CSkillDef& m_skill = m_ability.skill;
    FrameId m_id = 0;
    CInteractButtonFrame* m_button = nullptr;
};

TEST_F(InteractButtonTest, ReactionSkillWipesOutAfterItsTime) {
    ASSERT_NE(nullptr, m_button);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_HIDDEN), m_button->GetWipe().GetState());
    m_character->GetSkillbar()->SetSlot10Skill(&m_skill, nullptr);
    ASSERT_TRUE(m_button->IsReactionMode());
    EXPECT_EQ(INTERACT_ART_REACTION, m_button->GetArt());
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), m_button->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(231.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
    Run(9.1f);
    EXPECT_NE(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    Run(0.2f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    // Another skill in the slot restarts the time; an emptied slot fires
    // nothing.
    m_character->GetSkillbar()->SetSlot10Skill(nullptr, nullptr);
    EXPECT_FLOAT_NEAR(0.0f, m_button->GetReactionTime());
    EXPECT_EQ(0u, m_button->Use());
}

TEST_F(InteractButtonTest, LateInAWipeOutTheButtonTakesNoInput) {
    m_button->SetTarget(&m_other);
    Run(0.5f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
    EXPECT_EQ(0x17u, FrameMouseGetEnable(m_id) & 0x17u);
    // The target goes: the button wipes out over 0.8 s.
    m_button->SetTarget(nullptr);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id) & 0x17u);
    m_button->SetTarget(&m_other);
    Run(0.5f);
    m_character->GetSkillbar()->SetSlot10Skill(&m_skill, nullptr);
    m_character->GetSkillbar()->SetSlot10Skill(nullptr, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    Run(0.4f);
    EXPECT_EQ(0x17u, FrameMouseGetEnable(m_id) & 0x17u);
    Run(0.2f);
    EXPECT_GT(m_button->GetWipe().GetWipeOutTween(), INTERACT_LATE_WIPE_OUT);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id) & 0x17u);
    EXPECT_EQ(0u, m_button->Use());
}

TEST_F(InteractButtonTest, NativeSizeFollowsTheMode) {
    const Vec2 normal = FrameMeasureNativeSize(m_id, {0, 0});
    EXPECT_FLOAT_NEAR(243.0f, normal.x);
    EXPECT_FLOAT_NEAR(71.0f, normal.y);
    uint32_t result = 7;
    FrameSendMsg(m_id, INTERACT_MSG_RELEASE, &result, nullptr);
    EXPECT_EQ(0u, result);
}

// One lootable with coins, for agent 8.
struct CLoot final : LootTest::CLootStub {
    CLoot() {
        agentId = 8;
        coins = 5;
    }
};

TEST_F(InteractButtonTest, LootComesFirst) {
    m_button->SetTarget(&m_other);
    EXPECT_EQ(157246u, m_button->GetArt());
    CLoot loot;
    LootClientContextSet(&loot);
    m_button->SetTarget(&m_other);
    EXPECT_EQ(InteractLookOfLoot(0).icon, m_button->GetArt());
    LootClientContextSet(nullptr);
}

// The interaction selection names one agent.
class CInteractionSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetInteractionSelection() override { return agent; }
    Agent::IAgent* agent = nullptr;
};

TEST_F(InteractButtonTest, AClickUsesTheTargetThroughTheInteraction) {
    CInteractionSelection selection;
    selection.agent = &m_other;
    AgentSelectionContextSet(&selection);
    CLoot loot;
    loot.serverState = true;
    LootClientContextSet(&loot);
    m_button->SetTarget(&m_other);
    Run(0.5f);
    EXPECT_EQ(1u, m_button->Use());
    EXPECT_EQ(1, loot.opened) << "the target's loot opens";
    // Another agent than the interaction selection starts nothing.
    selection.agent = nullptr;
    EXPECT_EQ(0u, m_button->Use());
    EXPECT_EQ(1, loot.opened);
    LootClientContextSet(nullptr);
    AgentSelectionContextSet(nullptr);
}

TEST(InteractLootTextTest, TheLabelFollowsTheLootType) {
    const uint32_t texts[] = {48703, 48703, 46607, 49514, 46586, 46536, 48703};
    for (uint32_t type = 0; type < 7; ++type)
        EXPECT_EQ(texts[type], InteractLookOfLoot(type).text) << type;
}

}  // namespace
