/*
 * Checks the equipment slot widget by sending frame messages straight to it and reading back its
 * child frames, its inspection functions and the client messages a fake host records. The table
 * tests call the free lookup functions with no frame at all. The fixture tests build one slot over
 * the inherited inventory, change the inventory, level, item lifetime or dye mode behind it, and
 * look at what the slot shows or sends. A drop is sent without a query before it, so the two paths
 * are checked apart. Anchor points and the dye manager are shared beyond a single slot, so the
 * tests that use them clear or reset them.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Tests/Support/FloatNear.h"

#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeTestSupport.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Inventory;

constexpr uint32_t MAIN_HAND_B = 31;  // weapon set 5, locked below the unlock level
constexpr uint32_t MAIN_HAND_A = 29;  // weapon set 4, never locked

// Keeps one slot widget at a time in m_slot. Query, QueryMove and DropMove send to that frame, so
// MakeSlot has to run first. A test that destroys its slot sets m_slot back to 0 before it goes
// on.
class EqpSlotTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        m_character->GetCoreStats()->SetProfessionValue(1);
        // Level 80 is well above the default unlock level of 7, so lockable slots start open; a
        // test of the lock lowers the level itself.
        ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(80));
    }
    void TearDown() override {
        // The drag test ends with its drag still running, so the drag is cancelled while its
        // source frame still exists.
        FrameDragCancel();
        // The slot was handed m_inventory, which the base fixture provides, so it goes before the
        // base tears down. A test may have destroyed it already, hence the check.
        if (m_slot && FrameIsValid(m_slot))
            FrameDestroy(m_slot);
        CInventoryFixture::TearDown();
    }
    FrameId MakeSlot(uint32_t equipSlot) {
        m_slot = FrameCreate(parent, 0x30, 40, EqpSlotProc, nullptr);
        // The set-up struct is a local, so the pointer sent is good only for the length of the
        // send.
        const EqpSlotSetup setup = {m_inventory, equipSlot};
        FrameSendMsg(m_slot, EQP_SLOT_MSG_SETUP, &setup, nullptr);
        // The size of 64 by 64 puts the slot's centre at (32, 32) in its own coordinates, which
        // the anchor test relies on. The frame run afterwards lets the placement take effect
        // before a test looks.
        FrameSetPlacement(m_slot, {100.0f, 100.0f}, {64.0f, 64.0f});
        ui.Frame();
        return m_slot;
    }
    // Asks the slot what a drag of this type and data would do. The slot answers through the
    // effect pointer; if it writes nothing, the result stays 0.
    int32_t Query(uint32_t type, void* data) const {
        int32_t effect = 0;
        FrameDragMsg msg = {0, 0, type, data, 0, &effect, 0, 0};
        Send(m_slot, FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    }
    int32_t QueryMove(ItemClient::IItem* item) const {
        MouseOpMoveItem op = {0, item, 0};
        return Query(MOUSE_OP_CODE_MOVE_ITEM, &op);
    }
    // Sends the drop with an effect of the caller's choosing, passed both as a value and by
    // pointer. No query comes first, so a test can pair an item the slot would refuse with an
    // accepted effect and see whether the drop handler checks for itself.
    void DropMove(ItemClient::IItem* item, int32_t effect) const {
        MouseOpMoveItem op = {0, item, 0};
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, effect, &effect, 0, 0};
        Send(m_slot, FRAME_MSG_DROP, &msg);
    }
    // Reads the coded text rather than the displayed one, so it can be compared directly with what
    // the text encoders return. An empty array gives an empty string, as there would be no
    // terminated text to read from its pointer.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    CharTest::CFakeItem* Weapon(uint32_t id) { return NewItem(id, m_defs.Weapon(1)); }
    // A weapon in the bags, where a drag of it starts.
    CharTest::CFakeItem* CarriedWeapon(uint32_t id, uint32_t bagSlot) {
        // Bags are given only when there is no first bag, so a test that has set up its own keeps
        // them. The slot count is tested first, so GetBag(0) is not asked when there are no bag
        // slots.
        if (!m_inventory->GetBagSlotCount() || !m_inventory->GetBag(0))
            GiveBags({4});
        CharTest::CFakeItem* item = Weapon(id);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, bagSlot, 0));
        return item;
    }

    McTest::CRecordingMaterialCache m_cache;
    // 0 stands for no slot, which TearDown then skips.
    FrameId m_slot = 0;
};

// Slot 24 turns from 111076 to 111077 when its set is not the active one, while slot 0 has 54225
// either way, so the flag matters only for some slots. Slots 24 and 49 share all their art but not
// their name.
TEST(EqpSlotTables, NamesAndArtFollowTheSlotTables) {
    struct Case {
        uint32_t slot, text, empty, filledActive, filledIdle;
    };
    const Case cases[] = {
        {0, 47887, 157165, 54225, 54225},  {40, 47887, 157165, 54225, 54225},
        {14, 48183, 54230, 54225, 54225},  {24, 46345, 111075, 111076, 111077},
        {49, 46901, 111075, 111076, 111077}, {29, 48473, 54241, 54242, 54243},
        {53, 47708, 54244, 54245, 54246},  {34, 47778, 111067, 54225, 54225},
        {36, 47712, 111069, 54225, 54225}, {58, 47438, 54239, 54225, 54225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(c.text, EqpSlotNameText(c.slot));
        EXPECT_EQ(c.empty, EqpSlotEmptyArt(c.slot));
        EXPECT_EQ(c.filledActive, EqpSlotFilledArt(c.slot, true));
        EXPECT_EQ(c.filledIdle, EqpSlotFilledArt(c.slot, false));
    }
}

TEST(EqpSlotTables, SlotsWithoutAWidgetHaveNoNameOrArtAndAreLogged) {
    TestSupport::CLogLines log;
    // These numbers lie in gaps between the slots that have widgets, and 1000 lies far beyond
    // them. Name and art come back as 0 and the tooltip as null, so a caller has to test the
    // tooltip pointer before reading it.
    for (uint32_t slot : {8u, 13u, 26u, 28u, 37u, 39u, 59u, 1000u}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(0u, EqpSlotNameText(slot));
        EXPECT_EQ(0u, EqpSlotEmptyArt(slot));
        EXPECT_EQ(nullptr, EqpSlotTooltipText(slot, 80));
    }
    EXPECT_TRUE(log.Has("has no slot widget"));
}

TEST(EqpSlotTables, OnlyTheBSetsLockBelowTheirUnlockLevel) {
    for (uint32_t set : {1u, 5u, 8u, 10u})
        EXPECT_EQ(EQP_SLOT_UNLOCK_LEVEL_DEFAULT, EqpSlotUnlockLevel(set)) << set;
    for (uint32_t set : {0u, 2u, 3u, 4u, 6u, 7u, 9u})
        EXPECT_EQ(0u, EqpSlotUnlockLevel(set)) << set;
    struct Case {
        uint32_t slot, level;
        bool locked;
    };
    // The slot opens at the unlock level itself: slot 31 is locked at 6 and open at 7. Slots 29,
    // 24, 50 and 0 are open even at level 1, since an unlock level of 0 means no lock.
    const Case cases[] = {{25, 6, true}, {31, 6, true}, {32, 6, true},  {49, 6, true}, {52, 6, true},
                          {53, 6, true}, {31, 7, false}, {49, 7, false}, {29, 1, false}, {24, 1, false},
                          {50, 1, false}, {0, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.locked, EqpSlotIsLocked(c.slot, c.level)) << c.slot << " at level " << c.level;
}

TEST(EqpSlotTables, LandAndWaterBSetsReadTheirOwnUnlockLevel) {
    SkTest::CSkillContent content;
    // Two different values tell the two settings apart. Sets 5 and 10 read 3, sets 1 and 8 read
    // 20, so at level 5 slot 31 is open (5 is not below 3) and slot 25 is locked (5 is below 20).
    content.SetInt(Content::CfgKey(u"Configuration.Weapon Slot Unlock Terrestrial B"), 3);
    content.SetInt(Content::CfgKey(u"Configuration.Weapon Slot Unlock Aquatic B"), 20);
    for (uint32_t set : {5u, 10u})
        EXPECT_EQ(3u, EqpSlotUnlockLevel(set)) << set;
    for (uint32_t set : {1u, 8u})
        EXPECT_EQ(20u, EqpSlotUnlockLevel(set)) << set;
    EXPECT_FALSE(EqpSlotIsLocked(31, 5));
    EXPECT_TRUE(EqpSlotIsLocked(25, 5));
}

TEST_F(EqpSlotTest, ALockedSlotShowsTheLockArtNamesTheLevelAndRefusesWeapons) {
    ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(6));
    MakeSlot(MAIN_HAND_B);
    CharTest::CFakeItem* sword = CarriedWeapon(700, 0);
    EXPECT_EQ(EQP_SLOT_ART_LOCKED, EqpSlotGetBackgroundArt(m_slot));
    // The tooltip function returns a pointer, so both sides are put into strings to compare the
    // characters and not the addresses.
    const std::u16string locked = EqpSlotTooltipText(MAIN_HAND_B, 6);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(EQP_SLOT_TEXT_LOCKED,
                                              {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 7)})),
              locked);
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, QueryMove(sword));
    // The drop claims a move although the query has just refused it. The drop handler must apply
    // the lock again, or an equip message would be recorded here.
    DropMove(sword, MOUSE_OP_EFFECT_MOVE);
    EXPECT_TRUE(m_host.sent.empty());

    // The same widget stays alive and no frame is run, so the new level has to show in its art and
    // its drag answer at once.
    ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(7));
    EXPECT_EQ(EqpSlotEmptyArt(MAIN_HAND_B), EqpSlotGetBackgroundArt(m_slot));
    EXPECT_EQ(std::u16string(TextEncodeId(EqpSlotNameText(MAIN_HAND_B))),
              std::u16string(EqpSlotTooltipText(MAIN_HAND_B, 7)));
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, QueryMove(sword));
}

TEST_F(EqpSlotTest, ADroppedWeaponIsEquippedAndItsOwnItemIsRefused) {
    MakeSlot(MAIN_HAND_A);
    CharTest::CFakeItem* sword = CarriedWeapon(700, 0);
    CharTest::CFakeItem* worn = Weapon(701);
    ASSERT_TRUE(m_inventory->EquipItem(worn, MAIN_HAND_A));
    // The worn item is a fitting weapon, so it is refused because it already sits in this slot,
    // not because of its kind. The coat below is refused because it does not fit a weapon slot.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, QueryMove(worn));
    EXPECT_EQ(MOUSE_OP_EFFECT_MOVE, QueryMove(sword));
    CharTest::CFakeItem* coat = NewItem(702, m_defs.Armor(1, 1));
    ASSERT_TRUE(m_inventory->AddInventoryItem(coat, 1, 0));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, QueryMove(coat));

    // The effect carried by the drop decides: with none, even a fitting weapon sends nothing. The
    // same drop with the move effect then gives exactly one equip message.
    DropMove(sword, MOUSE_OP_EFFECT_NONE);
    EXPECT_TRUE(m_host.sent.empty());
    DropMove(sword, MOUSE_OP_EFFECT_MOVE);
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_EQUIP_ITEM}), SentIds());
}

TEST_F(EqpSlotTest, TheSlotFollowsEquipsAndFillsItsArt) {
    MakeSlot(MAIN_HAND_A);
    // The image child exists from the set-up on and is shown or hidden with the item, so a missing
    // item is seen by its visibility, not by a missing child.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_slot, EQP_SLOT_CHILD_IMAGE)));
    EXPECT_EQ(EqpSlotEmptyArt(MAIN_HAND_A), EqpSlotGetBackgroundArt(m_slot));
    CharTest::CFakeItem* sword = Weapon(700);
    // No frame runs between the equip and the checks, so the slot must follow the inventory's
    // change right away.
    ASSERT_TRUE(m_inventory->EquipItem(sword, MAIN_HAND_A));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_slot, EQP_SLOT_CHILD_IMAGE)));
    // Asks which weapon set is selected instead of assuming one, because slot 29 has 54242 as its
    // filled art in the active set and 54243 otherwise.
    const bool active = m_inventory->IsEquipSlotInSelectedWeaponSet(MAIN_HAND_A);
    EXPECT_EQ(EqpSlotFilledArt(MAIN_HAND_A, active), EqpSlotGetBackgroundArt(m_slot));
    ASSERT_TRUE(m_inventory->UnequipItem(sword));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_slot, EQP_SLOT_CHILD_IMAGE)));
    EXPECT_EQ(EqpSlotEmptyArt(MAIN_HAND_A), EqpSlotGetBackgroundArt(m_slot));
}

TEST_F(EqpSlotTest, TheCountdownWakesPerMinuteAboveTwoMinutesAndBlinksBelowOne) {
    MakeSlot(MAIN_HAND_A);
    CharTest::CFakeItem* sword = Weapon(700);
    // The lifetime is set before the equip, because the text and the timer are checked straight
    // after it with no frame between.
    sword->timeRemaining = 125000;
    ASSERT_TRUE(m_inventory->EquipItem(sword, MAIN_HAND_A));
    const FrameId text = FrameGetChild(m_slot, EQP_SLOT_CHILD_LIFETIME);
    EXPECT_TRUE(FrameIsShown(text));
    EXPECT_EQ(std::u16string(ConstTimeFormatDuration(125)), Coded(text));
    // 125 seconds are 5 past the two minute mark, so the next wake is due in 5 seconds and not in
    // a full minute.
    EXPECT_NEAR(5.0f, FrameTimerGetPending(m_slot, 0), 0.001f);
    EXPECT_EQ(EQP_SLOT_COLOR_NORMAL, EqpSlotGetLifetimeColor(m_slot));

    struct Step {
        uint32_t ms, color;
    };
    // The item's remaining time is set by hand before each frame, to the value the slot should
    // then read.
    sword->timeRemaining = 120000;
    ui.Frame(5.0f);  // the minute timer
    EXPECT_EQ(std::u16string(ConstTimeFormatDuration(120)), Coded(text));
    // Below one minute the colour goes by the whole second, odd normal and even alert: 59999 ms is
    // second 59 and normal, 58000 is 58 and alert, 1500 is 1 and normal, 999 is 0 and alert. At
    // 119000 the blink has not begun.
    for (const Step& s : {Step{119000, EQP_SLOT_COLOR_NORMAL}, Step{59999, EQP_SLOT_COLOR_NORMAL},
                          Step{58000, EQP_SLOT_COLOR_ALERT}, Step{1500, EQP_SLOT_COLOR_NORMAL},
                          Step{999, EQP_SLOT_COLOR_ALERT}}) {
        SCOPED_TRACE(s.ms);
        sword->timeRemaining = s.ms;
        ui.Frame();  // at two minutes and below every frame reads the lifetime
        EXPECT_EQ(s.color, EqpSlotGetLifetimeColor(m_slot));
        EXPECT_EQ(std::u16string(ConstTimeFormatDuration(s.ms / 1000)), Coded(text));
    }
    // The text goes away only at 0 ms; at 999 ms it was still up, reading zero seconds.
    sword->timeRemaining = 0;
    ui.Frame();
    EXPECT_FALSE(FrameIsShown(text));
}

TEST_F(EqpSlotTest, AMoveOfAtMostTheRootOfTenDoesNotStartADrag) {
    MakeSlot(MAIN_HAND_A);
    ASSERT_TRUE(m_inventory->EquipItem(Weapon(700), MAIN_HAND_A));
    FrameMouseMsg press = {0, 0, 10, 10, 1, 1, 0};
    Send(m_slot, FRAME_MSG_MOUSE_DOWN, &press);
    FrameMouseMsg near = {0, 0, 11, 13, 1, 1, 0};  // squared distance 10
    Send(m_slot, FRAME_MSG_MOUSE_MOVE, &near);
    EXPECT_FALSE(FrameIsDragSource(m_slot));
    // From the press at (10, 10) this is 3.17 to the side, and 3.17 squared is about 10.05, just
    // over the limit of 10 that the move before only reached.
    FrameMouseMsg far = {0, 0, 13.17f, 10, 1, 1, 0};
    Send(m_slot, FRAME_MSG_MOUSE_MOVE, &far);
    EXPECT_TRUE(FrameIsDragSource(m_slot));
    EXPECT_EQ(static_cast<uint32_t>(MOUSE_OP_CODE_MOVE_ITEM), FrameDragGetType());
}

TEST_F(EqpSlotTest, TheBorderFollowsHoverAndAnEmptySlotNamesItselfInItsTooltip) {
    MakeSlot(MAIN_HAND_A);
    Send(m_slot, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(157298u, EqpSlotGetBorderArt(m_slot));
    EXPECT_NE(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_TOOLTIP));
    // The item arrives while the pointer is still over the slot. The border has to change from the
    // empty to the filled hover art without another mouse message.
    ASSERT_TRUE(m_inventory->EquipItem(Weapon(700), MAIN_HAND_A));
    EXPECT_EQ(157299u, EqpSlotGetBorderArt(m_slot));
    Send(m_slot, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(0u, EqpSlotGetBorderArt(m_slot));
    // The tooltip child lives only while the pointer is over the slot, so its absence is the sign
    // that it closed.
    EXPECT_EQ(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_TOOLTIP));
}

TEST_F(EqpSlotTest, TheMenuOffersFittingBagItemsAndUnequipOnlyWithRoom) {
    // Two places, both filled below, leave no free inventory slot, which the unequip check at the
    // end depends on.
    GiveBags({2});
    CharTest::CFakeItem* spare = Weapon(710);
    ASSERT_TRUE(m_inventory->AddInventoryItem(spare, 0, 0));
    ASSERT_TRUE(m_inventory->AddInventoryItem(NewItem(711, m_defs.Armor(1, 1)), 1, 0));
    MakeSlot(MAIN_HAND_A);
    // The right button pressed opens nothing yet; let go over the slot, the
    // menu.
    FrameMouseMsg press = {2, 0, 10, 10, 1, 4, 0};
    Send(m_slot, FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_MENU));
    // Nor does it let go outside the slot, let go with the left button still
    // held, or the left button let go.
    for (FrameMouseMsg other : {FrameMouseMsg{2, 0, 10, 10, 0, 0, 0}, FrameMouseMsg{2, 0, 10, 10, 1, 1, 0},
                                FrameMouseMsg{0, 0, 10, 10, 1, 0, 0}}) {
        // Each of these releases misses one condition: the first is outside, the second has a
        // button still held, the third is of button 0. The menu needs button 2 let go inside with
        // nothing held.
        Send(m_slot, FRAME_MSG_MOUSE_UP, &other);
        EXPECT_EQ(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_MENU))
            << "button " << other.button << ", inside " << other.inside << ", held " << other.buttonState;
    }
    FrameMouseMsg right = {2, 0, 10, 10, 1, 0, 0};
    Send(m_slot, FRAME_MSG_MOUSE_UP, &right);
    FrameId menu = FrameGetChild(m_slot, EQP_SLOT_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // Entry ids are 2 plus the bag slot: the weapon in bag slot 0 is entry 2, and the coat in bag
    // slot 1, which would be entry 3, is left out because it does not fit.
    EXPECT_NE(0u, FrameGetChild(menu, EQP_SLOT_MENU_EQUIP_FIRST + 0));
    EXPECT_EQ(0u, FrameGetChild(menu, EQP_SLOT_MENU_EQUIP_FIRST + 1));
    EXPECT_EQ(0u, FrameGetChild(menu, EQP_SLOT_MENU_HIDE));

    FrameNotifyRec chosen = {menu, EQP_SLOT_CHILD_MENU, 3, EQP_SLOT_MENU_EQUIP_FIRST + 0, nullptr};
    Send(m_slot, FRAME_MSG_CHILD_NOTIFY, &chosen);
    // Choosing the entry only sends the request. The spare weapon stays in its bag, so the bags
    // are still full further down.
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_EQUIP_ITEM}), SentIds());

    // Full bags: a filled slot offers no unequip.
    ASSERT_TRUE(m_inventory->EquipItem(Weapon(712), MAIN_HAND_A));
    Send(m_slot, FRAME_MSG_MOUSE_UP, &right);
    // The menu is fetched again, as the second release may have built a new frame for it.
    menu = FrameGetChild(m_slot, EQP_SLOT_CHILD_MENU);
    ASSERT_NE(0u, menu);
    // Makes sure there really is no room, so that the missing unequip entry below has that cause.
    ASSERT_EQ(0u, m_inventory->GetFreeInventorySlotCount());
    EXPECT_EQ(0u, FrameGetChild(menu, EQP_SLOT_MENU_UNEQUIP));
}

TEST_F(EqpSlotTest, AnAnchorPointFollowsTheSlotsCentreAndIsLetGoWithIt) {
    // Anchor points are not owned by one slot, so what earlier tests left behind is cleared before
    // the flags are read.
    AnchorPointClearAll();
    MakeSlot(31);
    FrameSendMsg(m_slot, EQP_SLOT_MSG_SET_ANCHOR, 50u, nullptr);
    EXPECT_EQ(1u, AnchorPointGetFlags(50));
    // The flag is set as soon as the message arrives, but the position is read only after a frame
    // has run.
    ui.Frame();
    Vec2 point = {};
    AnchorPointGet(&point, 50);
    const Vec2 centre = FrameClientToScreen(m_slot, {32.0f, 32.0f});
    EXPECT_FLOAT_NEAR(centre.x, point.x);
    EXPECT_FLOAT_NEAR(centre.y, point.y);
    // Another point takes over; the first is let go.
    FrameSendMsg(m_slot, EQP_SLOT_MSG_SET_ANCHOR, 51u, nullptr);
    EXPECT_EQ(0u, AnchorPointGetFlags(50));
    EXPECT_EQ(1u, AnchorPointGetFlags(51));
    FrameDestroy(m_slot);
    // With m_slot at 0, TearDown does not touch the destroyed frame.
    m_slot = 0;
    EXPECT_EQ(0u, AnchorPointGetFlags(51));
}

// A dye manager whose dye mode the test switches.
class CDyeMode final : public Ui::CManager {
public:
    bool IsPreviewing() const override { return on; }
    CharClient::ICharacter* GetCharacter() const override { return character; }
    // The list holds plain pointers it does not own, and a listener added twice would be called
    // twice. Listeners have to remove themselves before they go away.
    void AddNotify(Ui::IDyeManagerNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(Ui::IDyeManagerNotify* notify) override { std::erase(listeners, notify); }
    // Switches the mode first and notifies second, so a listener that asks IsPreviewing from its
    // callback gets the new answer.
    void Set(bool mode) {
        on = mode;
        // Walks a copy of the list, because a listener may add or remove itself in the callback,
        // which would invalidate the iteration over the original.
        for (Ui::IDyeManagerNotify* n : std::vector<Ui::IDyeManagerNotify*>(listeners))
            mode ? n->OnPreviewStarted() : n->OnPreviewStopped();
    }
    bool on = false;
    CharClient::ICharacter* character = nullptr;
    std::vector<Ui::IDyeManagerNotify*> listeners;
};

TEST_F(EqpSlotTest, DyeModeGivesADyeablePieceItsTrayAndLeavingItFadesTheTrayOut) {
    CDyeMode dyes;
    dyes.character = m_character;
    // The manager set here is a local of the test, so it must be taken back before the test
    // returns.
    UiSetDyeManager(&dyes);
    DyeTest::CWorld world(2);
    // Two bits are set for two channels, and the tray's child 1 is therefore the second and last
    // square.
    world.channels = 0b0011;
    CharTest::CFakeItem* coat = NewItem(720, m_defs.Armor(1, 1));
    // The definition is handed out as const, so the cast is needed to edit the test's armor in
    // place, before the coat is equipped.
    const_cast<Content::CItemArmor*>(coat->GetDef()->GetItemArmor())->m_CompositeToken = 99;
    world.item = coat;
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    MakeSlot(2);
    EXPECT_EQ(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_DYE_TRAY));
    dyes.Set(true);
    const FrameId tray = FrameGetChild(m_slot, EQP_SLOT_CHILD_DYE_TRAY);
    ASSERT_NE(0u, tray);
    EXPECT_NE(0u, FrameGetChild(tray, 1));  // two channels, two squares
    dyes.Set(false);
    // The tray is still the same frame right after the mode ends, because it fades out over time
    // and no frame has run yet.
    EXPECT_EQ(tray, FrameGetChild(m_slot, EQP_SLOT_CHILD_DYE_TRAY));
    // A slot that is not dyeable gets none.
    FrameDestroy(m_slot);
    m_slot = 0;
    // The mode is on before the new slot exists, so the slot has to ask for the mode at its set-up
    // and cannot count on the start notification.
    dyes.Set(true);
    MakeSlot(29);
    EXPECT_EQ(0u, FrameGetChild(m_slot, EQP_SLOT_CHILD_DYE_TRAY));
    // The slot must go here and not in TearDown: the local manager is gone by then, and a slot
    // still in its listener list would have to sign off from a dead object.
    FrameDestroy(m_slot);
    m_slot = 0;
    EXPECT_TRUE(dyes.listeners.empty());
    UiSetDyeManager(nullptr);
}

TEST_F(EqpSlotTest, AnUpgradeComponentIsOfferedOnlyToAPieceThatTakesIt) {
    constexpr uint32_t COMPONENT_ARMOR_LIGHT = 2;
    MakeSlot(2);
    CharTest::CFakeItem* coat = NewItem(730, m_defs.Armor(1, 1));
    MouseOpApplyItem fits = {NewItem(731, m_defs.Component(5))};
    // The flag is written into the component's definition, so the component that must be refused
    // is made from another one, number 6.
    const_cast<Content::CItemUpgradeComponent*>(fits.item->GetDef()->GetItemUpgradeComponent())->m_Flags =
        COMPONENT_ARMOR_LIGHT;
    MouseOpApplyItem heavy = {NewItem(732, m_defs.Component(6))};
    // An empty slot takes nothing.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(MOUSE_OP_CODE_APPLY_ITEM, &fits));
    ASSERT_TRUE(m_inventory->EquipItem(coat, 2));
    EXPECT_EQ(MOUSE_OP_EFFECT_APPLY, Query(MOUSE_OP_CODE_APPLY_ITEM, &fits));
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(MOUSE_OP_CODE_APPLY_ITEM, &heavy));
}

}  // namespace

TEST_F(EqpSlotTest, ASalvageKitDroppedOnAWornPieceAsksToSalvageIt) {
    static constexpr Content::TypeRecord GIZMO_RECORD = {0, u"Gizmo", 0, 0, nullptr, 0, nullptr};
    Content::CItemGizmo salvage = {&GIZMO_RECORD, 0, ConstItem::ITEM_PART_TYPE_SALVAGE, nullptr};
    // Differs from the salvage gizmo only in its part type, so a refusal of this one shows that
    // the part type is checked and not just the item type.
    Content::CItemGizmo other = {&GIZMO_RECORD, 0, ConstItem::ITEM_PART_TYPE_SALVAGE + 1, nullptr};
    GiveBags({4});
    CharTest::CFakeItem* kit = NewItem(740, m_defs.Item(ConstItem::ITEM_TYPE_GIZMO, &salvage));
    CharTest::CFakeItem* toy = NewItem(741, m_defs.Item(ConstItem::ITEM_TYPE_GIZMO, &other));
    ASSERT_TRUE(m_inventory->AddInventoryItem(kit, 0, 0));
    ASSERT_TRUE(m_inventory->AddInventoryItem(toy, 1, 0));
    MakeSlot(2);
    // Like DropMove, but for an item applied to the slot. The tool and the effect are chosen
    // apart, so a refused tool can still arrive with the apply effect.
    auto drop = [&](CharTest::CFakeItem* tool, int32_t effect) {
        MouseOpApplyItem op = {tool};
        FrameDragMsg msg = {0, 0, MOUSE_OP_CODE_APPLY_ITEM, &op, effect, &effect, 0, 0};
        Send(m_slot, FRAME_MSG_DROP, &msg);
    };
    MouseOpApplyItem held = {kit};
    // An empty slot has nothing to salvage.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(MOUSE_OP_CODE_APPLY_ITEM, &held));
    // The drop comes with the apply effect although the slot is empty, so the handler must look
    // for a worn piece itself before it sends anything.
    drop(kit, MOUSE_OP_EFFECT_APPLY);
    EXPECT_TRUE(m_host.sent.empty());

    // A coat with a salvage table for its level.
    Content::CItemDef* coat = m_defs.Armor(1, 1);
    coat->m_Rarity = 1;
    static constexpr Content::TypeRecord SALVAGE_RECORD = {0, u"Salvage", 0, 0, nullptr, 0, nullptr};
    Content::CItemSalvage table = {&SALVAGE_RECORD, 80, 0, {}};
    table.m_Name.ptr = m_defs.CrestOf(m_defs.Component(1));
    const Content::CItemSalvage* tables[] = {&table};
    auto* armor = const_cast<Content::CItemArmor*>(coat->GetItemArmor());
    // The armor definition only points to the local array and table, so both must outlive the
    // checks below. Pointer and count are set together, before the coat is equipped.
    armor->m_Salvage.data = tables;
    armor->m_Salvage.count = 1;
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(742, coat), 2));
    EXPECT_EQ(MOUSE_OP_EFFECT_APPLY, Query(MOUSE_OP_CODE_APPLY_ITEM, &held));
    MouseOpApplyItem notAKit = {toy};
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(MOUSE_OP_CODE_APPLY_ITEM, &notAKit));
    // Refused by the salvage check, dropped without the effect, or as a move:
    // nothing is asked.
    drop(toy, MOUSE_OP_EFFECT_APPLY);
    drop(kit, MOUSE_OP_EFFECT_NONE);
    DropMove(kit, MOUSE_OP_EFFECT_APPLY);
    EXPECT_TRUE(m_host.sent.empty());
    // A drag without its data asks nothing.
    EXPECT_EQ(MOUSE_OP_EFFECT_NONE, Query(MOUSE_OP_CODE_APPLY_ITEM, nullptr));
    int32_t effect = MOUSE_OP_EFFECT_APPLY;
    FrameDragMsg empty = {0, 0, MOUSE_OP_CODE_APPLY_ITEM, nullptr, effect, &effect, 0, 0};
    // The effect says apply but the data pointer is null, so the drop handler must test the data
    // before reading the tool from it.
    Send(m_slot, FRAME_MSG_DROP, &empty);
    EXPECT_TRUE(m_host.sent.empty());
    drop(kit, MOUSE_OP_EFFECT_APPLY);
    // A salvage tool dropped the same way salvages too.
    static constexpr Content::TypeRecord TOOL_RECORD = {0, u"Tool", 0, 0, nullptr, 0, nullptr};
    // Has the same part type as the kit but the tool item type, so both item types have to lead to
    // the salvage request.
    Content::CItemTool tool = {&TOOL_RECORD, 0, ConstItem::ITEM_PART_TYPE_SALVAGE, nullptr};
    CharTest::CFakeItem* pick = NewItem(743, m_defs.Item(ConstItem::ITEM_TYPE_TOOL, &tool));
    ASSERT_TRUE(m_inventory->AddInventoryItem(pick, 2, 0));
    drop(pick, MOUSE_OP_EFFECT_APPLY);
    // Nothing had been sent before the kit's accepted drop, so the two messages are one from the
    // kit and one from the tool.
    EXPECT_EQ((std::vector<uint16_t>{CharClient::CHAR_CMSG_SALVAGE, CharClient::CHAR_CMSG_SALVAGE}), SentIds());
}
