/*
 * Assembles the inventory window from a button bar, an item page and one sidebar entry per
 * unlocked bag slot. Create builds the bar and the page, and SetPlayer later connects them to a
 * character's inventory and adds the bag slots. The bar and the dialog register for inventory
 * notifications separately: the bar keeps its slot count current, while the dialog adds entries
 * for newly unlocked bag slots and closes when the inventory goes away. Clicks on sidebar entries
 * come back as control messages and scroll the page.
 */
#include "Game/Ui/Widgets/Inventory/InvDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharNotify.h"
#include "Game/Item/ItemConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

#include <algorithm>

namespace Ui::Inventory {

namespace {

constexpr const wchar* BAR_TAG = u"InventoryButtonBar";
constexpr uint32_t TEXT_SORT = 49120;
constexpr uint32_t TEXT_HERO = 46243;
constexpr uint32_t SORT_ART[4] = {111727, 111728, 111729, 111727};
constexpr uint32_t HERO_ART[4] = {111734, 111735, 111736, 111734};
constexpr uint32_t PREF_HERO_TAB = 23;
constexpr uint32_t SORT_METHOD = 1;
constexpr uint32_t STYLE_NO_UNLOCK = 0x100;
constexpr float BAR_GAP = 10.0f;
constexpr float PAGE_MIN_WIDTH = 250.0f;
constexpr float BUTTON_SIZE = 32.0f;

// The row with the slot count, the sort button and the hero button. It holds an inventory pointer
// that may be null, and SetInventory is the one place that changes it, so registration and pointer
// stay in step. The count is fetched afresh on every relevant notification instead of being
// adjusted by hand.
class CButtonBarFrame final : public TCtlInstance<CButtonBarFrame>, public CharClient::IInventoryNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId text = FrameCreate(self, 0x30, BUTTON_BAR_CHILD_TEXT, CtlTextProc, nullptr);
        FrameMouseEnable(text, 0);
        const FrameId sort = FrameCreate(self, 0, BUTTON_BAR_CHILD_SORT, CtlBtnIconProc, nullptr);
        CtlBtnIconSetFiles(sort, SORT_ART, BUTTON_SIZE);
        FrameSendMsg(sort, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_SORT), nullptr);
        const FrameId hero = FrameCreate(self, 0, BUTTON_BAR_CHILD_HERO, CtlBtnIconProc, nullptr);
        CtlBtnIconSetFiles(hero, HERO_ART, BUTTON_SIZE);
        FrameSendMsg(hero, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_HERO), nullptr);
    }
    // Passing null removes the registration, so the inventory does not keep a pointer to a bar
    // that is gone.
    void Teardown() { SetInventory(nullptr); }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId != BUTTON_BAR_MSG_SET_INVENTORY) {
            LogPrintf(LOG_ERROR, "InventoryButtonBar: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
            return;
        }
        // A null inventory is valid here and disconnects the bar.
        SetInventory(p1.As<CharClient::IInventory>());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (!rec || rec->notifyId != 3)
                return;
            // Sorting needs an inventory. The hero button works without one, since it touches just
            // the preference and the dialog manager.
            if (rec->childCode == BUTTON_BAR_CHILD_SORT && m_inventory) {
                m_inventory->SortInventory(SORT_METHOD);
            } else if (rec->childCode == BUTTON_BAR_CHILD_HERO) {
                // The tab preference is stored before the window is opened, so the value is
                // already in place when OpenHero runs.
                PrefSetValue(PREF_HERO_TAB, 0);
                if (CDialogMgr* mgr = UiGetDialogMgr())
                    mgr->OpenHero();
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
            if (!rec)
                return;
            // The children are placed one after another in a shared margins rectangle, so their
            // order decides the result. The hero button comes first, then a gap of 10 is taken
            // from the right, and the sort button is placed in what remains.
            RectF margins = rec->content;
            FramePlaceInMargins(FrameGetChild(self, BUTTON_BAR_CHILD_TEXT), 0x85, &margins, nullptr);
            FramePlaceInMargins(FrameGetChild(self, BUTTON_BAR_CHILD_HERO), 0x89, &margins, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, BAR_GAP);
            FramePlaceInMargins(FrameGetChild(self, BUTTON_BAR_CHILD_SORT), 0x89, &margins, nullptr);
        }
    }

    // Takes the full width on offer and the height of the tallest child. The loop depends on the
    // child codes from text to hero being consecutive.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        float height = 0.0f;
        for (int32_t code = BUTTON_BAR_CHILD_TEXT; code <= BUTTON_BAR_CHILD_HERO; ++code)
            height = std::max(height, FrameGetNativeSize(FrameGetChild(ThisFrame(), code)).y);
        *query->nativeSize = {query->availableWidth, height};
        return 0;
    }

    void OnItemAdded(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t, uint32_t) override { Refresh(); }
    void OnItemMoved(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) override { Refresh(); }
    void OnItemRemoved(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t) override { Refresh(); }
    void OnInventorySlotCountChanged(CharClient::ICharacter*, uint32_t) override { Refresh(); }
    void OnInventoryDestroyed(CharClient::ICharacter*) override { SetInventory(nullptr); }

private:
    // Unregisters from the old inventory before the pointer is replaced, then registers with the
    // new one. Setting the same inventory again is harmless, as it is removed and added once.
    void SetInventory(CharClient::IInventory* inventory) {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, BAR_TAG);
        m_inventory = inventory;
        if (m_inventory)
            m_inventory->RegisterNotify(this, BAR_TAG);
        Refresh();
    }
    // Without an inventory it returns early, so the last text stays on display after a disconnect.
    void Refresh() {
        if (!m_inventory)
            return;
        CtlTextSetText(FrameGetChild(ThisFrame(), BUTTON_BAR_CHILD_TEXT),
                       TextEncodeIdArgs(BUTTON_BAR_TEXT_SLOTS,
                                        {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_inventory->GetUsedInventorySlotCount()),
                                         TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, m_inventory->GetInventoryCapacity())}));
    }

    CharClient::IInventory* m_inventory = nullptr;
};

}  // namespace

void CInventoryDialog::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, INVENTORY_DIALOG_CHILD_BUTTONS, &CButtonBarFrame::Proc, nullptr);
    const FrameId page = FrameCreate(self, 0x90, INVENTORY_DIALOG_CHILD_PAGE, &CInventoryPage::Proc,
                                     static_cast<ITFrameNotify*>(this));
    if (CInventoryPage* object = CInventoryPage::FromFrameId(page))
        object->SetLocationType(ConstItem::LOCATION_INVENTORY);
    // The bar and the page exist even without a surrounding dialog; just the frame decoration
    // below is skipped then.
    const FrameId dialog = Dialog();
    if (!dialog)
        return;
    CtlDialogSetBackgroundBase(dialog, 17);
    CtlDialogSetCornerIcon(dialog, 8);
    CtlDialogSetBackgroundWipe(dialog, 0);
    CtlDialogSetBackgroundMask(dialog, 3);
    CtlDialogSetBackgroundMask2(dialog, 4);
    CtlDialogSetMargins(dialog, 10, 15, 10, 17);
    CtlDialogSetTitle(dialog, TextEncodeId(INVENTORY_DIALOG_TEXT_TITLE), 158);
}

// Removes the registration made in SetPlayer under the same tag. After OnInventoryDestroyed the
// character is already null, so nothing is unregistered twice.
void CInventoryDialog::Teardown() {
    if (m_character && m_character->GetInventory())
        m_character->GetInventory()->UnregisterNotify(this, u"InventoryDialog");
    m_character = nullptr;
}

CInventoryPage* CInventoryDialog::GetPage() const {
    return CInventoryPage::FromFrameId(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_PAGE));
}

// Adds a sidebar entry whose code equals the bag index, which lets ControlMessage use the code of
// a clicked entry directly as the bag to scroll to. The entry is created first, then looked up and
// bound by message. The record lives on the stack, which is enough because the slot copies what it
// needs while handling the message. Without a surrounding dialog nothing is added.
void CInventoryDialog::AddBagSlot(uint32_t bagIndex, uint32_t attention) {
    const FrameId dialog = Dialog();
    if (!dialog)
        return;
    CtlDialogAddSidebarEntry(dialog, 0, static_cast<int32_t>(bagIndex), &CBagSlotFrame::Proc, nullptr);
    const BagSlotBind bind = {m_character, bagIndex, attention};
    if (const FrameId entry = CtlDialogGetSidebarEntryFrame(dialog, static_cast<int32_t>(bagIndex)))
        FrameSendMsg(entry, BAG_SLOT_MSG_BIND, &bind, nullptr);
}

// Connects the window to a player once: a second call asserts and returns without changing
// anything. m_character must be set before AddBagSlot runs, since the bind record takes it from
// there.
void CInventoryDialog::SetPlayer(CharClient::CPlayer* player) {
    ASSERTMSG(!m_character, "!m_character");
    if (m_character || !player)
        return;
    m_character = player->GetControlledCharacter();
    CharClient::IInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    if (inventory)
        inventory->RegisterNotify(this, u"InventoryDialog");
    if (CInventoryPage* page = GetPage())
        page->SetPlayer(player);
    // Sent even when the inventory is null, which the bar accepts. The bag slots below do need an
    // inventory.
    FrameSendMsg(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_BUTTONS), BUTTON_BAR_MSG_SET_INVENTORY, inventory,
                 nullptr);
    if (!inventory)
        return;
    // Limited to the maximum number of bags, beyond which a slot would find no bag for its index.
    const uint32_t bags = std::min(inventory->GetBagSlotCount(), CharClient::CHAR_INVENTORY_BAGS_MAX);
    for (uint32_t i = 0; i < bags; ++i)
        AddBagSlot(i, 0);
}

void CInventoryDialog::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // The child code is signed, so negative values are rejected before the cast to an unsigned
        // bag index.
        if (rec && rec->notifyId == 3 && rec->childCode >= 0 &&
            rec->childCode < static_cast<int32_t>(CharClient::CHAR_INVENTORY_BAGS_MAX))
            if (CInventoryPage* page = GetPage())
                page->ScrollToBag(static_cast<uint32_t>(rec->childCode));
    } else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZE_ADJUST) {
        float* size = p1.As<float>();
        if (!size)
            return;
        // The bar is measured first because its height decides how much is left for the page. With
        // a proposed size of 200 by 400 and a bar 32 high, the page is measured at 250 by 358, as
        // 400 - (32 + 10) = 358.
        const Vec2 bar = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_BUTTONS),
                                                {size[0], size[1]});
        const Vec2 page = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_PAGE),
                                                 {std::max(size[0], PAGE_MIN_WIDTH), size[1] - (bar.y + BAR_GAP)});
        // The width follows the page, while the height can grow but not shrink. With the bar at 32
        // and 400 proposed, a page 380 high gives 380 + 32 + 10 = 422, and a page 300 high leaves
        // it at 400.
        size[0] = page.x;
        size[1] = std::max(size[1], page.y + bar.y + BAR_GAP);
    }
}

void CInventoryDialog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // The bar is placed first and a gap of 10 taken from the top, so the page gets the space that
    // remains.
    RectF margins = rec->content;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_BUTTONS), 0x130, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, BAR_GAP);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), INVENTORY_DIALOG_CHILD_PAGE), 0x60, &margins, nullptr);
}

void CInventoryDialog::OnBagSlotCountChanged(CharClient::ICharacter* character, uint32_t oldCount, uint32_t newCount) {
    if (character != m_character)
        return;
    // The server unlocks one bag slot at a time; another step is logged and
    // every newly unlocked slot still gets its entry.
    if (newCount != oldCount + 1)
        LogPrintf(LOG_ERROR, "InventoryDialog: bag slots went from %u to %u (newUnlockCount - oldUnlockCount == 1)",
                  oldCount, newCount);
    // The style suppresses new entries, though an unexpected step has been logged by then.
    if (FrameTestStyles(ThisFrame(), STYLE_NO_UNLOCK))
        return;
    // Going from 3 to 5 adds entries 3 and 4, both with the attention effect, unlike those added
    // by SetPlayer. If the count drops, the loop does not run and existing entries stay.
    const uint32_t last = std::min(newCount, CharClient::CHAR_INVENTORY_BAGS_MAX);
    for (uint32_t i = oldCount; i < last; ++i)
        AddBagSlot(i, 1);
}

void CInventoryDialog::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    if (m_character->GetInventory())
        m_character->GetInventory()->UnregisterNotify(this, u"InventoryDialog");
    // Cleared before the frame is destroyed, so Teardown finds no character and does not reach for
    // the inventory again. Destroying the frame comes last because no member should be used after
    // it.
    m_character = nullptr;
    FrameDestroy(ThisFrame());
}

int32_t InventoryDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CInventoryDialog::Proc(hdr, p1, p2);
}

}  // namespace Ui::Inventory
