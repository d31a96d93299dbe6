/*
 * Runs both confirmations against a controlled character and fake items, with no server behind
 * them. Each test places items in the inventory, opens a dialog through its frame procedure and
 * plays the player's part by sending the button notifications itself. Results are read from the
 * ids of sent messages, the observer lists of the fake items, the dialog manager's open state and
 * the error log. Dialogs close with a wipe that the tests do not wait for, so they destroy the
 * frame by hand before opening the next one.
 */
#include "Game/Ui/Widgets/Dialog/DlgItemConfirm.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using CharTest::CFakeItem;

class DlgItemConfirmTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        // The base set-up creates m_inventory, so it has to run before the bag is given. One bag
        // of 20 makes slots 0 to 19 available to Held.
        CInventoryFixture::SetUp();
        GiveBags({20});
    }
    // The fixture owns the item; the returned pointer is borrowed. Tests set its flags after it
    // has been placed and before the dialog opens, since Create reads them at once.
    CFakeItem* Held(uint32_t id, const Content::CItemDef* def, uint32_t slot) {
        CFakeItem* item = NewItem(id, def);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    void OpenUpgrade(CFakeItem* target, CFakeItem* upgrade) {
        // A local array will do, as the page reads it during the create call. The children are
        // found on the page, not on the dialog around it, hence the separate m_page.
        const void* items[2] = {target, upgrade};
        m_dialog = CtlDialogCreate(parent, 0x16, 28, 0, DlgItemUpgradeProc, items);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    void OpenSoulbind(CFakeItem* item, uint32_t type, int32_t slot) {
        const DlgItemSoulbindParam param = {item, type, slot};
        // This one is a plain frame without a dialog page, so m_page is left as it was.
        m_dialog = FrameCreate(parent, 0, 27, DlgItemSoulbindProc, &param);
    }
    // The buttons sit on the box's own page, and the click is reported from there. Destroying the
    // box stands in for the end of its wipe, and that is what tells the widget to go.
    void AnswerSoulbind(int32_t button) {
        const FrameId box = FrameGetChild(m_dialog, ITEM_SOULBIND_CHILD_BOX);
        ASSERT_NE(0u, box);
        FrameNotifyParent(FrameGetChild(CtlDialogGetPageFrame(box), button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        // The box wipes out, then goes.
        if (FrameIsValid(box))
            FrameDestroy(box);
    }
    // Sends the page the notification a clicked button would send, without any mouse input.
    void Press(int32_t code) const {
        FrameNotifyParent(FrameGetChild(m_page, code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    // The dialogs' observers of an item, beside the inventory's own.
    size_t Watchers(const CFakeItem* item) const {
        // The inventory observes the items it holds, so it is counted out: a list with the
        // inventory and one dialog gives 2 - 1 = 1. The cast matters because the list stores
        // interface pointers, and the comparison has to be made on that type.
        return item->observers.size() -
               std::count(item->observers.begin(), item->observers.end(),
                          static_cast<ItemClient::IItemNotify*>(m_inventory));
    }
    // The first observer that is not the inventory, or null when no dialog watches the item.
    ItemClient::IItemNotify* Watcher(const CFakeItem* item) const {
        for (ItemClient::IItemNotify* notify : item->observers)
            if (notify != static_cast<ItemClient::IItemNotify*>(m_inventory))
                return notify;
        return nullptr;
    }
    // A component that fits every weapon and armour.
    const Content::CItemDef* Component() {
        const Content::CItemDef* def = m_defs.Component(7);
        // The definition is handed out as const, so the cast is needed to set all 32 flag bits.
        const_cast<Content::CItemUpgradeComponent*>(def->GetItemUpgradeComponent())->m_Flags = 0xFFFFFFFFu;
        return def;
    }
    // Compares in coded form, so the tests need no translated text. Empty when the page has no
    // question.
    std::u16string Question() const {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_page, ITEM_UPGRADE_CHILD_QUESTION)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
};

TEST_F(DlgItemConfirmTest, TheQuestionNamesBothItemsAndSaysWhetherAnUpgradeIsReplaced) {
    const Content::CItemDef* component = Component();
    for (const bool holdsOne : {false, true}) {
        // Both passes share one inventory, so ids and slots move on: 10 and 20 in slots 0 and 1,
        // then 11 and 21 in slots 2 and 3.
        CFakeItem* target = Held(10 + holdsOne, m_defs.Weapon(0), 2 * holdsOne);
        target->upgradeable = true;
        target->suffix = holdsOne ? component : nullptr;
        CFakeItem* upgrade = Held(20 + holdsOne, component, 2 * holdsOne + 1);
        // A stack of three shows that the component is named as a single piece, while the target's
        // name uses the default form.
        upgrade->stackable = true;
        upgrade->quantity = 3;
        OpenUpgrade(target, upgrade);
        const std::u16string expected = TextEncodeIdArgs(
            holdsOne ? 47392 : 48277,
            {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                             Ui::IsTextEncodeItemInstanceName(upgrade, Ui::IS_TEXT_COLOR_FORM_NORMAL, true)),
             TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1,
                             Ui::IsTextEncodeItemInstanceName(target, Ui::IS_TEXT_COLOR_FORM_NORMAL))});
        EXPECT_EQ(expected, Question()) << holdsOne;
        EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(28));
        FrameDestroy(m_dialog);
        EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(28));
        // Destroying the frame must release both items, or they would keep a pointer to a page
        // that is gone.
        EXPECT_EQ(0u, Watchers(target) + Watchers(upgrade));
    }
}

TEST_F(DlgItemConfirmTest, ApplySendsTheUpgradeAndCancelSendsNothing) {
    CFakeItem* target = Held(10, m_defs.Weapon(0), 0);
    target->upgradeable = true;
    CFakeItem* upgrade = Held(11, Component(), 1);
    OpenUpgrade(target, upgrade);
    // Cancel goes first, while the list of sent messages is still empty; after it, one apply must
    // account for the whole list.
    Press(ITEM_UPGRADE_CHILD_CANCEL);
    EXPECT_TRUE(Closing());
    EXPECT_TRUE(SentIds().empty());
    FrameDestroy(m_dialog);
    OpenUpgrade(target, upgrade);
    Press(ITEM_UPGRADE_CHILD_APPLY);
    EXPECT_TRUE(Closing());
    EXPECT_EQ(std::vector<uint16_t>{CharClient::CHAR_CMSG_APPLY_UPGRADE}, SentIds());
}

TEST_F(DlgItemConfirmTest, EitherItemGoingOrTheCharacterGoingClosesTheUpgradeDialog) {
    CFakeItem* target = Held(10, m_defs.Weapon(0), 0);
    target->upgradeable = true;
    CFakeItem* upgrade = Held(11, Component(), 1);
    for (CFakeItem* gone : {target, upgrade}) {
        OpenUpgrade(target, upgrade);
        ASSERT_EQ(1u, Watchers(gone));
        // The callback is called directly and the item itself stays alive, so the same pair can be
        // used to open the dialog again in the next pass.
        Watcher(gone)->OnItemDestroyed(gone);
        EXPECT_EQ(0u, Watchers(gone));
        EXPECT_TRUE(Closing());
        FrameDestroy(m_dialog);
    }
    OpenUpgrade(target, upgrade);
    // The third opening covers the character. Its pointer is cleared because the context has just
    // destroyed it.
    m_context->CharacterDestroy(m_character);
    m_character = nullptr;
    EXPECT_TRUE(Closing());
}

TEST_F(DlgItemConfirmTest, ItemsThatCannotTakeAnUpgradeLeaveTheDialogOutWithAnErrorLine) {
    CFakeItem* plain = Held(10, m_defs.Weapon(0), 0);  // not upgradeable
    CFakeItem* component = Held(11, Component(), 1);
    CFakeItem* material = Held(12, m_defs.Material(), 2);
    CFakeItem* target = Held(13, m_defs.Weapon(0), 3);
    target->upgradeable = true;
    // The first pair fails because the target takes no upgrade, the second because a material is
    // not a component. They reach the two different checks in Create.
    const std::pair<CFakeItem*, CFakeItem*> cases[] = {{plain, component}, {target, material}};
    for (const auto& [first, second] : cases) {
        // The log keeps growing across cases, so the count is taken before each one and must rise
        // by exactly one.
        const size_t before = m_log.NarrowTexts(LOG_ERROR).size();
        OpenUpgrade(first, second);
        EXPECT_TRUE(Closing());
        EXPECT_EQ(0u, FrameGetChild(m_page, ITEM_UPGRADE_CHILD_QUESTION));
        EXPECT_EQ(before + 1, m_log.NarrowTexts(LOG_ERROR).size());
        if (FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        // The page registers before it checks the pair, so this proves that the early way out lets
        // go of the items too.
        EXPECT_EQ(0u, Watchers(first) + Watchers(second));
    }
}

TEST_F(DlgItemConfirmTest, SoulbindConfirmActsByDestinationAndTheWidgetGoesWithItsBox) {
    CFakeItem* bag = Held(10, m_defs.Bag(10), 0);
    CFakeItem* bound = Held(11, m_defs.Material(), 1);
    bound->soulbindBeforeUse = true;
    CFakeItem* loose = Held(12, m_defs.Material(), 2);
    // One row is a destination, an answer and the full list of message ids expected from it; an
    // empty list means that nothing may be sent.
    struct Case {
        const char* name;
        CFakeItem* item;
        uint32_t type;
        int32_t slot;
        int32_t button;
        std::vector<uint16_t> sent;
    };
    // The first and last rows differ in the button alone, and the two automatic rows differ only
    // in whether the item binds before use. In each pair, one input decides what is sent.
    const Case cases[] = {
        {"bag slot", bag, ConstItem::LOCATION_INVENTORY_BAG_SLOT, 1, CTL_MESSAGE_BOX_CHILD_BTN_1,
         {CharClient::CHAR_CMSG_EQUIP_BAG}},
        {"automatic, fits nowhere, binds on use", bound, ConstItem::LOCATIONS, -1, CTL_MESSAGE_BOX_CHILD_BTN_1,
         {CharClient::CHAR_CMSG_SOULBIND}},
        {"automatic, fits nowhere", loose, ConstItem::LOCATIONS, -1, CTL_MESSAGE_BOX_CHILD_BTN_1, {}},
        {"declined", bag, ConstItem::LOCATION_INVENTORY_BAG_SLOT, 1, CTL_MESSAGE_BOX_CHILD_BTN_2, {}},
    };
    for (const Case& c : cases) {
        // Cleared per row, so that SentIds holds the messages of this answer and no earlier ones.
        m_host.sent.clear();
        OpenSoulbind(c.item, c.type, c.slot);
        EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(27)) << c.name;
        AnswerSoulbind(c.button);
        EXPECT_EQ(c.sent, SentIds()) << c.name;
        EXPECT_FALSE(FrameIsValid(m_dialog)) << c.name;
        EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(27)) << c.name;
        EXPECT_EQ(0u, Watchers(c.item)) << c.name;
    }
}

TEST_F(DlgItemConfirmTest, TheSoulboundItemGoingDestroysTheWidget) {
    CFakeItem* item = Held(10, m_defs.Material(), 0);
    OpenSoulbind(item, ConstItem::LOCATIONS, -1);
    ASSERT_EQ(1u, Watchers(item));
    Watcher(item)->OnItemDestroyed(item);
    // Unlike the upgrade page, this frame is gone as soon as the callback returns, so validity is
    // checked and not a wipe.
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_EQ(0u, Watchers(item));
}


TEST_F(DlgItemConfirmTest, TheUpgradeButtonsStandCentredUnderTheQuestion) {
    CFakeItem* target = Held(10, m_defs.Weapon(0), 0);
    target->upgradeable = true;
    OpenUpgrade(target, Held(11, Component(), 1));
    const float width = 600.0f;
    // The content area is the whole 600 by 200, so positions can be compared with the width
    // directly.
    const FrameLayoutRec layout = {width, 200.0f, {0.0f, 0.0f, width, 200.0f}};
    Send(m_page, FRAME_MSG_LAYOUT, &layout);
    const FrameId apply = FrameGetChild(m_page, ITEM_UPGRADE_CHILD_APPLY);
    const FrameId cancel = FrameGetChild(m_page, ITEM_UPGRADE_CHILD_CANCEL);
    const float applyLeft = FrameGetPosition(apply).x;
    const float cancelRight = FrameGetPosition(cancel).x + FrameGetSize(cancel).x;
    // Equal space on both sides. With buttons of 100, for example, Apply would start at 197.5 and
    // Cancel end at 402.5, and 600 - 402.5 is 197.5 again.
    EXPECT_FLOAT_NEAR(applyLeft, width - cancelRight);
    // The 5 is DLG_GAP, the space between Apply's right edge and Cancel's left.
    EXPECT_FLOAT_NEAR(applyLeft + FrameGetSize(apply).x + 5.0f, FrameGetPosition(cancel).x);
}

}  // namespace
