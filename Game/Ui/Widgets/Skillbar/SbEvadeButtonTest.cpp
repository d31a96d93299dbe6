#include "Game/Ui/Widgets/Skillbar/SbEvadeButton.h"

#include "Game/Content/CfgTable.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Ui::Skillbar::CSkillbarEvadeButtonFrame;

class EvadeButtonTest : public SbTest::CControlledFixture {};

TEST_F(EvadeButtonTest, EnabledFromTheDodgeCost) {
    const uint32_t cost = ConfigGetInt(Ui::Skillbar::EVADE_CONFIG_DODGE_COST);
    ASSERT_GT(cost, 0u);
    ASSERT_TRUE(m_character->CreateEndurance(cost - 1, 100, 100));
    const FrameId id = FrameCreate(parent, 0x10, 1, &CSkillbarEvadeButtonFrame::Proc, nullptr);
    const FrameId button = FrameGetChild(id, 0);
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_EQ(146u, CtlBtnIconGetKey(button));
    FrameSendMsg(id, 71, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    EXPECT_FALSE(FrameIsEnabled(button));
    m_character->GetEndurance()->SetPoints(cost);
    EXPECT_TRUE(FrameIsEnabled(button));
    ASSERT_TRUE(m_character->DestroyEndurance());
    EXPECT_FALSE(FrameIsEnabled(button));
}

}  // namespace
