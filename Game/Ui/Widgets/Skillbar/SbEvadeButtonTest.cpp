/*
 * Checks when the evade button is enabled and which clicks reach the movement context. The first
 * test moves endurance up to the dodge cost and then destroys it; the second installs a context
 * that counts requests and sends click records to the frame.
 */
#include "Game/Ui/Widgets/Skillbar/SbEvadeButton.h"

#include "Game/Content/CfgTable.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Ui::Skillbar::CSkillbarEvadeButtonFrame;

class EvadeButtonTest : public SbTest::CControlledFixture {};

TEST_F(EvadeButtonTest, EnabledFromTheDodgeCost) {
    const uint32_t cost = ConfigGetInt(Ui::Skillbar::EVADE_CONFIG_DODGE_COST);
    // Guards the cost - 1 below: with an unsigned cost of 0 it would wrap to the largest value.
    ASSERT_GT(cost, 0u);
    ASSERT_TRUE(m_character->CreateEndurance(cost - 1, 100, 100));
    const FrameId id = FrameCreate(parent, 0x10, 1, &CSkillbarEvadeButtonFrame::Proc, nullptr);
    const FrameId button = FrameGetChild(id, 0);
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_EQ(146u, CtlBtnIconGetKey(button));
    FrameSendMsg(id, 71, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    EXPECT_FALSE(FrameIsEnabled(button));
    // Goes from one point short to exactly the cost, which already suffices.
    m_character->GetEndurance()->SetPoints(cost);
    EXPECT_TRUE(FrameIsEnabled(button));
    ASSERT_TRUE(m_character->DestroyEndurance());
    EXPECT_FALSE(FrameIsEnabled(button));
}

class CCountingMovement final : public Movement::IContext {
public:
    bool RequestEvade() override {
        ++evades;
        return true;
    }
    int evades = 0;
};

TEST_F(EvadeButtonTest, AClickDodgesOnlyWithACharacter) {
    CCountingMovement movement;
    MovementContextSet(&movement);
    const FrameId id = FrameCreate(parent, 0x10, 1, &CSkillbarEvadeButtonFrame::Proc, nullptr);
    // Sends notify id 3 for the given child code: code 0 is the button, code 1 must be ignored.
    auto click = [&](int32_t code) {
        FrameNotifyRec rec = {FrameGetChild(id, code), code, 3, 0, nullptr};
        Send(id, FRAME_MSG_CHILD_NOTIFY, &rec);
    };
    click(0);
    EXPECT_EQ(0, movement.evades);
    FrameSendMsg(id, 71, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    click(0);
    EXPECT_EQ(1, movement.evades);
    click(1);
    EXPECT_EQ(1, movement.evades);
    // The frame is destroyed and the context cleared before the local movement object goes out of
    // scope.
    FrameDestroy(id);
    MovementContextSet(nullptr);
}

}  // namespace
