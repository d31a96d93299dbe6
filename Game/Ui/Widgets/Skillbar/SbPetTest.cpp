#include "Game/Ui/Widgets/Skillbar/SbPet.h"

#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

class SkillbarPetTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 1, &CSkillbarPetFrame::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {400, 60});
    }
    bool Shown(int32_t code) const { return FrameIsShown(FrameGetChild(m_id, code)); }
    FrameId m_id = 0;
};

TEST_F(SkillbarPetTest, WithoutAPetTheSummonButtonStandsInForAttack) {
    // No character: the pet buttons are hidden.
    EXPECT_FALSE(Shown(PET_BAR_CHILD_ATTACK));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SPECIAL));

    ASSERT_TRUE(m_character->CreateKennel(0, 0));
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    Frame();
    EXPECT_FALSE(Shown(PET_BAR_CHILD_ATTACK));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_MODE));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SPECIAL));
    EXPECT_TRUE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_id, PET_BAR_CHILD_SUMMON)));
    EXPECT_NE(nullptr, CtlBtnIconGetTooltip(FrameGetChild(m_id, PET_BAR_CHILD_SUMMON)));
    // The swap button is hidden while no pet is out.
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SWAP));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_COOLDOWN));
    // The summon button takes the attack button's place.
    EXPECT_FLOAT_NEAR(FrameGetPosition(FrameGetChild(m_id, PET_BAR_CHILD_ATTACK)).x,
                    FrameGetPosition(FrameGetChild(m_id, PET_BAR_CHILD_SUMMON)).x);
    EXPECT_EQ(194u, CtlBtnIconGetKey(FrameGetChild(m_id, PET_BAR_CHILD_MODE)));
}

TEST_F(SkillbarPetTest, KennelGoingAwayLeavesTheBarEmpty) {
    ASSERT_TRUE(m_character->CreateKennel(0, 0));
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    ASSERT_TRUE(m_character->DestroyKennel());
    Frame();
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
}

}  // namespace
