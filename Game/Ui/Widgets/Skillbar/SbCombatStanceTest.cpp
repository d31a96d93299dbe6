/*
 * Takes the stance button from no character through both stances and back to none, checking its
 * look and the orders its clicks send. Message 71 gives the frame its character, and the signals
 * recorded by the fixture show what was requested.
 */
#include "Game/Ui/Widgets/Skillbar/SbCombatStance.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Skillbar;

class CombatStanceTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        m_frame = FrameCreate(parent, 0x10, 5, &CSkillbarCombatStanceFrame::Proc, nullptr);
        FrameSetPlacement(m_frame, {0, 0}, {40, 40});
    }
    FrameId Button() const { return FrameGetChild(m_frame, 0); }
    std::u16string Tooltip() const {
        const wchar* text = CtlBtnIconGetTooltip(Button());
        return text ? std::u16string(text) : std::u16string();
    }
    void Click() {
        // Child code 0 with notify id 3 is what the frame takes for a click. The record goes
        // straight to the frame, so it arrives even while the button is disabled.
        FrameNotifyRec clicked = {Button(), 0, 3, 0, nullptr};
        Send(m_frame, FRAME_MSG_CHILD_NOTIFY, &clicked, 0);
    }
    FrameId m_frame = 0;
};

TEST_F(CombatStanceTest, ShowsTheStanceAndClicksAskToToggleIt) {
    EXPECT_FALSE(FrameIsShown(Button()));
    EXPECT_FALSE(FrameIsEnabled(Button()));
    EXPECT_EQ(181u, CtlBtnIconGetKey(Button()));
    Click();
    EXPECT_TRUE(m_self.signals.empty());

    FrameSendMsg(m_frame, 71, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    EXPECT_TRUE(FrameIsShown(Button()));
    EXPECT_TRUE(FrameIsEnabled(Button()));
    EXPECT_EQ(std::u16string(TextEncodeId(COMBAT_STANCE_TEXT_OUT)), Tooltip());
    // Emptied so that the counts below start with the next click.
    m_self.signals.clear();
    Click();
    ASSERT_EQ(1u, m_self.signals.size());
    EXPECT_EQ(3u, m_self.signals[0].first);
    // Out of stance a click sends 4; once in stance the next one sends 11.
    EXPECT_EQ(std::vector<uint8_t>{4}, m_self.signals[0].second);

    // The server puts the character in stance: the button follows, and a
    // click now asks to leave it.
    m_character->NotifyFlag5(8);
    EXPECT_EQ(std::u16string(TextEncodeId(COMBAT_STANCE_TEXT_IN)), Tooltip());
    Click();
    ASSERT_EQ(2u, m_self.signals.size());
    EXPECT_EQ(std::vector<uint8_t>{11}, m_self.signals[1].second);

    // A null character hides the button again and ends the listening.
    FrameSendMsg(m_frame, 71, static_cast<CharClient::ICharacter*>(nullptr), nullptr);
    EXPECT_FALSE(FrameIsShown(Button()));
    m_character->NotifyFlag5(0);  // no longer observed
}

}  // namespace
