/*
 * Checks the swap button in three stages: the pure look function against a table of inputs, a bare
 * frame without a character, and a frame bound to a controlled character. The bound tests change
 * the inventory or core stats, or send a click, and then compare what comes out: order signals,
 * chat lines, audio cues and the state of the button. The tests find the button as child 0 of the
 * frame and the overlay as child 1, so the order of these ids matters here.
 */
#include "Game/Ui/Widgets/Skillbar/SbWeaponSwap.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/AgentView/AuContextTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

TEST(WeaponSwapLook, ByActiveSetLevelAndPartner) {
    // Unlock levels: aquatic B 15, terrestrial B 7.
    const struct {
        // The rows list the inputs first and the expected look after them. For instance, set 0 at
        // level 14 is below the aquatic unlock level of 15 and set 4 at level 6 is below the
        // terrestrial 7, so both rows expect the locked art.
        uint32_t set, profession, level;
        bool partnerWeapon;
        // 1.0 is a finished cooldown. The rows with 0.5 expect a disabled button without text that
        // still shows.
        float cooldown;
        uint32_t art, text;
        bool enabled, shown;
    } cases[] = {
        {2, 1, 20, true, 1.0f, WEAPON_SWAP_ART_SET_2, 46392, true, true},
        {6, 1, 20, true, 1.0f, WEAPON_SWAP_ART_SET_6, 48376, true, true},
        {3, 1, 20, true, 1.0f, WEAPON_SWAP_ART_IDLE, 48496, false, true},
        {11, 1, 20, true, 1.0f, WEAPON_SWAP_ART_IDLE, 0, false, false},
        // Professions without weapon swap.
        {4, 3, 20, true, 1.0f, WEAPON_SWAP_ART_IDLE, 46462, false, false},
        {0, 6, 20, true, 1.0f, WEAPON_SWAP_ART_IDLE, 46462, false, false},
        // The B set is still locked.
        {4, 1, 6, true, 1.0f, WEAPON_SWAP_ART_LEVEL_LOCKED, 194442, false, true},
        {0, 1, 14, true, 1.0f, WEAPON_SWAP_ART_LEVEL_LOCKED, 194442, false, true},
        // Set 5's partner is an A set: no lock.
        {5, 1, 6, true, 1.0f, WEAPON_SWAP_ART_READY, 48364, true, true},
        // An empty partner: shown only up to the unlock level.
        {4, 1, 7, false, 1.0f, WEAPON_SWAP_ART_IDLE, 46462, false, true},
        {4, 1, 8, false, 1.0f, WEAPON_SWAP_ART_IDLE, 46462, false, false},
        {4, 1, 20, true, 0.5f, WEAPON_SWAP_ART_IDLE, 0, false, true},
        {9, 1, 20, true, 1.0f, WEAPON_SWAP_ART_READY, 48364, true, true},
        // A set the button does not know goes by the cooldown.
        {12, 1, 20, true, 0.5f, WEAPON_SWAP_ART_IDLE, 0, false, true},
        {12, 1, 20, true, 1.0f, WEAPON_SWAP_ART_READY, 48364, true, true},
    };
    for (const auto& c : cases) {
        // The braces fill WeaponSwapInput by position, with 15 as unlockAquaticB and 7 as
        // unlockTerrestrialB. Swapping two fields of the same type there would still compile but
        // feed wrong inputs here.
        const WeaponSwapLook look =
            SkillbarWeaponSwapLook({c.set, c.profession, c.level, 15, 7, c.partnerWeapon, c.cooldown});
        // The set and level name the failing row. Some rows share both, such as the two for set 12
        // at level 20, and then only the values tell them apart.
        EXPECT_EQ(c.art, look.art) << c.set << " " << c.level;
        EXPECT_EQ(c.text, look.text) << c.set << " " << c.level;
        EXPECT_EQ(c.enabled, look.enabled) << c.set << " " << c.level;
        EXPECT_EQ(c.shown, look.shown) << c.set << " " << c.level;
    }
    // The table has no column for textLevel. At level 6 on set 4 it must be 7, the unlock level
    // and not the character's own.
    EXPECT_EQ(7u, SkillbarWeaponSwapLook({4, 1, 6, 15, 7, true, 1.0f}).textLevel);
    for (uint32_t set : {0u, 1u, 7u, 8u})
        EXPECT_TRUE(SkillbarWeaponSetIsAquatic(set) && !SkillbarWeaponSetIsTerrestrial(set));
    for (uint32_t set : {4u, 5u, 9u, 10u})
        EXPECT_TRUE(SkillbarWeaponSetIsTerrestrial(set) && !SkillbarWeaponSetIsAquatic(set));
}

class WeaponSwapFrameTest : public CtlTest::CFixture {
protected:
    // As a fixture member it exists before the body creates its frame and until after the body
    // ends.
    McTest::CRecordingMaterialCache materials;
};

TEST_F(WeaponSwapFrameTest, WithoutCharacterTheButtonIsHiddenAndTheOverlayDrawsNothing) {
    const FrameId id = FrameCreate(parent, 0x10, 3, &CSkillbarWeaponSwapFrame::Proc, nullptr);
    // The frame gets an area before Frame() runs, so that the zero material count below does not
    // merely come from an empty rectangle.
    FrameSetPlacement(id, {0, 0}, {40, 40});
    Frame();
    const FrameId button = FrameGetChild(id, 0);
    ASSERT_NE(0u, button);
    EXPECT_FALSE(FrameIsShown(button));
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_EQ(145u, CtlBtnIconGetKey(button));
    EXPECT_EQ(nullptr, CtlBtnIconGetTooltip(button));
    EXPECT_NE(0u, FrameGetChild(id, 1));
    EXPECT_EQ(0u, materials.Count(111794, 9));
}

}  // namespace

namespace {

using namespace Ui::Skillbar;

// A controlled character on terrestrial set 4 whose swap is ready.
class WeaponSwapClickTest : public SbTest::CControlledFixture {
protected:
    // Core stats and inventory are created before message 71 hands over the character, so both
    // exist when the frame receives it. Profession value 1 can swap, unlike 3 and 6 in the table
    // above.
    void SetUp() override {
        CControlledFixture::SetUp();
        ASSERT_TRUE(m_character->CreateCoreStats() && m_character->CreateInventory());
        m_character->GetCoreStats()->SetProfessionValue(1);
        ASSERT_TRUE(Inventory()->SetActiveWeaponSet(4));
        m_frame = FrameCreate(parent, 0x10, 3, &CSkillbarWeaponSwapFrame::Proc, nullptr);
        // The cast settles which pointer type the parameter carries: SetCharacter takes an
        // ICharacter*, whose address may differ from that of the derived object.
        FrameSendMsg(m_frame, 71, static_cast<CharClient::ICharacter*>(m_character), nullptr);
        // Drops whatever the set-up itself sent, so that the tests count only their own signals.
        m_self.signals.clear();
    }
    CharClient::CInventory* Inventory() const { return m_character->GetInventory(); }
    // Sends the button's notification straight to the parent frame, so a click reaches the handler
    // whether or not the button is shown or enabled.
    void Click() {
        const FrameId button = FrameGetChild(m_frame, 0);
        FrameNotifyRec clicked = {button, 0, 3, 0, nullptr};
        Send(m_frame, FRAME_MSG_CHILD_NOTIFY, &clicked, 0);
    }
    // The order signals (channel 3) sent since the set-up.
    std::vector<std::vector<uint8_t>> Orders() const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& [channel, bytes] : m_self.signals)
            if (channel == 3)
                out.push_back(bytes);
        return out;
    }

    ChatTest::CScope chat;
    CharTest::CItemDefs defs;
    FrameId m_frame = 0;
};

TEST_F(WeaponSwapClickTest, ClickSwapsToAPartnerSetThatHoldsAWeapon) {
    CharTest::CFakeItem sword(21, defs.Weapon(1));
    // Slot 31 belongs to the partner of the active set 4, whereas slot 29 used further down
    // belongs to set 4 itself.
    ASSERT_TRUE(Inventory()->EquipItem(&sword, 31));
    Click();
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{2}}), Orders());
    EXPECT_TRUE(chat.recorder.lines.empty());
    // The item lives on the stack, so it has to leave the inventory before the test returns.
    ASSERT_TRUE(Inventory()->UnequipItem(&sword));
}

TEST_F(WeaponSwapClickTest, AProfessionThatCannotSwapHidesTheButtonAtOnce) {
    CharTest::CFakeItem sword(21, defs.Weapon(1));
    ASSERT_TRUE(Inventory()->EquipItem(&sword, 31));
    const FrameId button = FrameGetChild(m_frame, 0);
    // Proves that the button starts out shown, so the check after the profession change sees a
    // real transition. No Frame() call comes between, so the change notification itself must
    // refresh the button.
    EXPECT_TRUE(FrameIsShown(button));
    m_character->GetCoreStats()->SetProfessionValue(3);
    EXPECT_FALSE(FrameIsShown(button));
    ASSERT_TRUE(Inventory()->UnequipItem(&sword));
}

TEST_F(WeaponSwapClickTest, EmptyPartnerSetSaysSoAndSwapsNothing) {
    CharTest::CFakeItem sword(21, defs.Weapon(1));
    // The active set's own weapon does not count.
    ASSERT_TRUE(Inventory()->EquipItem(&sword, 29));
    Click();
    EXPECT_TRUE(Orders().empty());
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(1u, chat.recorder.lines.size());
    EXPECT_EQ(static_cast<uint32_t>(CHAT_CHANNEL_SYSTEM), chat.recorder.lines[0].channel);
    ASSERT_TRUE(Inventory()->UnequipItem(&sword));
}

TEST_F(WeaponSwapClickTest, InventoryNoticesSoundAndRefreshTheButton) {
    AuTest::CCues audio;
    Inventory()->AcknowledgeServerNotice();
    // Comparing the whole vector also proves that the cue played exactly once.
    EXPECT_EQ((std::vector<uint32_t>{66}), audio.cues);
    audio.cues.clear();
    ASSERT_TRUE(Inventory()->SetActiveWeaponSet(5));
    EXPECT_EQ((std::vector<uint32_t>{67}), audio.cues);

    // An outfit change lays the button out again: a tooltip wiped by hand
    // comes back.
    const FrameId button = FrameGetChild(m_frame, 0);
    ASSERT_NE(nullptr, CtlBtnIconGetTooltip(button));
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, static_cast<const wchar*>(nullptr), nullptr);
    ASSERT_EQ(nullptr, CtlBtnIconGetTooltip(button));
    ASSERT_TRUE(Inventory()->SetActiveOutfit(1));
    EXPECT_NE(nullptr, CtlBtnIconGetTooltip(button));
}

TEST_F(WeaponSwapClickTest, SpecialSetsAreLeftAndSetThreeStays) {
    // No weapon is equipped in this test, so leaving set 2 must not depend on a filled partner
    // set, and it sends the same order as an ordinary swap.
    ASSERT_TRUE(Inventory()->SetActiveWeaponSet(2));
    Click();
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{2}}), Orders());
    m_self.signals.clear();
    ASSERT_TRUE(Inventory()->SetActiveWeaponSet(3));
    Click();
    // Looks at the raw signals instead of Orders(), so a signal on another channel would fail the
    // test too.
    EXPECT_TRUE(m_self.signals.empty());
    EXPECT_TRUE(chat.recorder.lines.empty());
}

}  // namespace
