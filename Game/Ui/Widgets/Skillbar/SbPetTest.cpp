/*
 * Drives the pet bar through its public message and checks which child buttons are shown, enabled
 * and labelled as the kennel changes. Each test prepares the fixture's controlled character, hands
 * it to the bar with PET_BAR_MSG_SET_CHARACTER, and runs Frame() before reading the buttons. The
 * cases cover no kennel, a kennel without an active pet, a destroyed kennel and an active pet.
 * Tests that create a pet end by deactivating it, destroying the bar and then destroying the pet
 * character, in that order.
 */
#include "Game/Ui/Widgets/Skillbar/SbPet.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharKennel.h"
#include "Services/File3/FileArchive.h"
#include "Game/Char/CharSkillbarTestSupport.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

// Every test starts with a bar that has been created and placed but has no character yet.
class SkillbarPetTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 1, &CSkillbarPetFrame::Proc, nullptr);
        FrameSetPlacement(m_id, {0, 0}, {400, 60});
    }
    bool Shown(int32_t code) const { return FrameIsShown(FrameGetChild(m_id, code)); }
    // The controlled character's pet (agent 7), with a skill bar.
    CharClient::CCharacter* MakePet() {
        // The steps depend on each other: the owner is set before Finalize, and the skill bar is
        // created only if Finalize succeeds. A failure at any step gives null, which is why
        // callers assert the result.
        CharClient::CCharacter* pet = m_context->CharacterCreate(&m_petAgent);
        if (!pet)
            return nullptr;
        pet->SetOwner(m_self.GetAgentId());
        return pet->Finalize() && pet->CreateSkillbar() ? pet : nullptr;
    }
    // The pet character is created on this agent, so it is a fixture member that lasts through the
    // whole test body. Its id 7 is the one the tests pass to ActivatePet.
    CharTest::CFakeAgent m_petAgent{7, CharTest::MonsterWord(1)};
    FrameId m_id = 0;
};

TEST_F(SkillbarPetTest, WithoutAPetTheSummonButtonStandsInForAttack) {
    // No character, or one without a kennel: the pet buttons are hidden.
    EXPECT_FALSE(Shown(PET_BAR_CHILD_ATTACK));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SPECIAL));
    // The cast selects the ICharacter base before the pointer goes into an untyped message
    // parameter, where a later conversion could no longer adjust it.
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    Frame();
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SWAP));
    // Taking the character away first means the bar has none while the kennel is created, and the
    // next message hands it a character whose kennel already exists.
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, nullptr, nullptr);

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
    // The key can be read although the mode button is hidden at this point.
    EXPECT_EQ(194u, CtlBtnIconGetKey(FrameGetChild(m_id, PET_BAR_CHILD_MODE)));
}

TEST_F(SkillbarPetTest, KennelGoingAwayLeavesTheBarEmpty) {
    ASSERT_TRUE(m_character->CreateKennel(0, 0));
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    // No new character message follows, so the bar has to drop the kennel by itself.
    ASSERT_TRUE(m_character->DestroyKennel());
    Frame();
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
}

// The pet's special skill shows its skill's tooltip while the pointer is
// over it, and closes it when the pointer leaves.
TEST_F(SkillbarPetTest, ThePetsSpecialSkillShowsItsTooltipUnderThePointer) {
    CharTest::CSkills skills;
    const Content::CSkillDef* special = skills.Ability(1);
    Content::CCompanionDef companion{};
    companion.m_header.m_contentType = Content::CCompanionDef::TYPE;
    // The special skill is reached from the companion definition, not from the pet's own skill
    // bar, so this link is what the frame has to follow.
    companion.m_DederaPetSpecialSkill.ptr = &skills.EverySlot(special)->m_header;
    CharClient::CCharacter* pet = MakePet();
    ASSERT_TRUE(pet);
    ASSERT_TRUE(m_character->CreateKennel(1, 0));
    CharClient::CKennel* kennel = m_character->GetKennel();
    ASSERT_TRUE(kennel->SetPetSlot(0, u"Rex", &companion, nullptr));
    // Slot 0 is tied to agent 7, the pet made above, before the bar gets the character. The bar
    // must therefore pick up a pet that is already active.
    ASSERT_TRUE(kennel->ActivatePet(0, 7));
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    Frame();
    const FrameId specialFrame = FrameGetChild(m_id, PET_BAR_CHILD_SPECIAL);
    ASSERT_EQ(special, CSkillbarPetSpecialSkillFrame::FromFrameId(specialFrame)->GetSkill());
    // Child 1 of the special skill frame is its tooltip, and a lookup result of 0 means that none
    // is open.
    EXPECT_EQ(0u, FrameGetChild(specialFrame, 1));

    Mouse(specialFrame, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(specialFrame, 1);
    ASSERT_NE(0u, tip);
    const Ui::Tooltip::CSkillTipFrame* page = Ui::Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(tip));
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(special, page->GetSkill());
    // The tip is bound to the controlled character, not to the pet whose skill it describes.
    EXPECT_EQ(static_cast<CharClient::ICharacter*>(m_character), page->GetCharacter());
    // Entering again keeps the open tooltip.
    Mouse(specialFrame, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ(tip, FrameGetChild(specialFrame, 1));
    Mouse(specialFrame, FRAME_MSG_MOUSE_OVER, 0, false);
    // The tooltip need not vanish at once, so frames are run until the child lookup gives 0 or the
    // wait runs out.
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return FrameGetChild(specialFrame, 1) == 0;
    }));

    // The slot count is one past the last valid slot, and together with agent 0 it deactivates the
    // pet. Doing this first, and destroying the bar next, leaves neither of them using the pet
    // character when it is destroyed.
    ASSERT_TRUE(kennel->ActivatePet(CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    FrameDestroy(m_id);
    m_context->CharacterDestroy(pet);
}

// With a pet out the attack and mode buttons stand where the summon button
// stood; the swap button waits for its cooldown, and the mode button shows
// the mode the kennel toggles to.
TEST_F(SkillbarPetTest, WithAPetOutAttackModeAndASwapThatWaitsForItsCooldown) {
    Content::CCompanionDef companion{};
    companion.m_header.m_contentType = Content::CCompanionDef::TYPE;
    ASSERT_TRUE(m_character->CreateKennel(0, 0));
    CharClient::CKennel* kennel = m_character->GetKennel();
    ASSERT_TRUE(kennel->SetPetSlot(0, u"Rex", &companion, nullptr));
    // The partner slot is filled as well, so that there is a second pet to swap to and the swap
    // button can be enabled.
    ASSERT_TRUE(kennel->SetPetSlot(CharDederaPetPartnerSlot(0), u"Max", &companion, nullptr));
    CharClient::CCharacter* pet = MakePet();
    ASSERT_TRUE(pet);
    ASSERT_TRUE(kennel->ActivatePet(0, 7));
    // The kennel already holds the second mode when the bar gets it.
    kennel->SetPetMode(1);
    FrameSendMsg(m_id, PET_BAR_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    Frame();
    // This companion has no special skill set, yet the special child is still expected to be shown
    // and enabled.
    for (const int32_t code : {PET_BAR_CHILD_ATTACK, PET_BAR_CHILD_MODE, PET_BAR_CHILD_SPECIAL, PET_BAR_CHILD_SWAP}) {
        EXPECT_TRUE(Shown(code)) << code;
        EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_id, code))) << code;
    }
    EXPECT_TRUE(Shown(PET_BAR_CHILD_COOLDOWN));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_id, PET_BAR_CHILD_SUMMON)));

    // A cooldown of 60000 ms from now is long enough not to run out during the checks below.
    kennel->StartSwapCooldown(60000, TimeGetMs());
    Frame();
    EXPECT_TRUE(Shown(PET_BAR_CHILD_SWAP));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_id, PET_BAR_CHILD_SWAP)));
    EXPECT_TRUE(Shown(PET_BAR_CHILD_COOLDOWN));

    const FrameId mode = FrameGetChild(m_id, PET_BAR_CHILD_MODE);
    // Both expectation arrays are indexed by the kennel's current mode, so entry 1 is what the
    // button shows while GetPetMode() returns 1.
    const std::u16string texts[2] = {TextEncodeIdArgs(49224, {}), TextEncodeIdArgs(49287, {})};
    // Returns a string copy because the path buffer is local to the lambda.
    const auto icon = [](uint32_t fileId) {
        wchar path[FILE_ID_PATH_CHARS] = {};
        FileMakeIdPath(fileId, path);
        return std::u16string(path);
    };
    const std::u16string icons[2] = {icon(111450), icon(111460)};
    // The mode starts at 1 from SetPetMode. The first press makes it 0, the second makes it 1
    // again, and a third press after the last check leaves it at 0.
    for (const uint32_t want : {1u, 0u, 1u}) {
        EXPECT_EQ(want, kennel->GetPetMode());
        ASSERT_NE(nullptr, CtlBtnIconGetTooltip(mode));
        EXPECT_EQ(texts[want], CtlBtnIconGetTooltip(mode)) << want;
        ASSERT_NE(nullptr, CtlBtnIconGetShownIcon(mode));
        EXPECT_EQ(icons[want], CtlBtnIconGetShownIcon(mode)) << want;
        // Stands in for a press of the button. No Frame() runs before the next round, so the mode,
        // text and icon must all change within this call.
        FrameNotifyParent(mode, 3, 0, nullptr);
    }

    // Losing the pet brings the summon button back and hides the swap.
    ASSERT_TRUE(kennel->ActivatePet(CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS, 0));
    Frame();
    EXPECT_TRUE(Shown(PET_BAR_CHILD_SUMMON));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_ATTACK));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_SWAP));
    // The cooldown started above is still running here, but without an active pet its display must
    // be hidden too.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_id, PET_BAR_CHILD_SWAP)));
    EXPECT_FALSE(Shown(PET_BAR_CHILD_COOLDOWN));
    FrameDestroy(m_id);
    m_context->CharacterDestroy(pet);
}

}  // namespace
