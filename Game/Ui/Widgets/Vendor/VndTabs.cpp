/*
 * Runs the buy, sell and buyback pages of the vendor window on one shared base. CreatePage
 * registers with the open vendor and builds the list, the detail and a disabled button; the list's
 * notifications then set m_selected, which drives the detail, the button and RunAction. A change
 * at the vendor makes the page ask its list to rebuild, and the list's rebuilt notice is the
 * moment to send it the pending selection and scroll. The sell and buyback pages work out the next
 * key before they send the transaction. Teardown has to drop the vendor registration and, on the
 * buy page, the purse watch.
 */
#include "Game/Ui/Widgets/Vendor/VndTabs.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Vendor/VndDialog.h"
#include "Game/Ui/Widgets/Vendor/VndDetail.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Ui/Widgets/Vendor/VndList.h"

#include <algorithm>

namespace Ui::VendorDialog {
namespace {

constexpr uint32_t TEXT_BUY = 48347;
constexpr uint32_t TEXT_SELL = 49397;
constexpr uint32_t TEXT_BUY_BACK = 47196;
constexpr const wchar* INVENTORY_LABEL = u"VendorDialogBuyTab";
constexpr float EDGE = 10.0f;
// Counted from the page's edge, not from the inset margin: the layout takes just the difference,
// 20 - 10 = 10, off a margin that EDGE has already narrowed.
constexpr float BUTTON_RIGHT = 20.0f;
constexpr float BOTTOM_GAP = 20.0f;

void PlaySound(uint32_t cue) {
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(cue);
}

CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}


// The controlled character's bags as the sell search reads them.
class CInventorySlots final : public IVndSellSlots {
public:
    // Holds a reference, so the inventory must outlive the adapter; RunAction keeps it as a local
    // for a single search.
    explicit CInventorySlots(const CharClient::IInventory& inventory) : m_inventory(inventory) {}
    uint32_t SlotCount() const override {
        // The cap keeps the search within the slots that the sell page's UpdateButton accepts as a
        // selection.
        return std::min(m_inventory.GetInventorySlotCount(), VENDOR_INVENTORY_SLOTS);
    }
    bool SlotUsable(uint32_t slot) const override { return m_inventory.IsInventorySlotUsable(slot); }
    bool SlotSellable(uint32_t slot) const override {
        const ItemClient::IItem* item = m_inventory.GetInventorySlotItem(slot);
        // An empty slot, an item without a definition and an item of value 0 are all passed over
        // by the search.
        return item && item->GetDef() && ConstItem::GetItemValue(item->GetDef()) > 0;
    }
    uint32_t BagSize(uint32_t bag) const override { return m_inventory.GetBagSize(bag); }

private:
    const CharClient::IInventory& m_inventory;
};

}  // namespace

// ---------------------------------------------------------------------------
// Shared page

FrameId CVndTabPage::Child(int32_t code) const {
    return FrameGetChild(PageFrame(), code);
}

// Overwrites the followed instance without leaving the old one, so a caller must unregister first.
// EnabledChanged does, and CreatePage starts from null.
void CVndTabPage::Register(VendorClient::IVendorInstance* instance) {
    m_registeredInstance = instance;
    instance->AddNotify(this);
}

void CVndTabPage::Unregister() {
    if (m_registeredInstance)
        m_registeredInstance->RemoveNotify(this);
    m_registeredInstance = nullptr;
}

// Builds the children even when no vendor is open; the error is logged and the result tells the
// caller. A page left without a vendor can still pick one up later through EnabledChanged.
bool CVndTabPage::CreatePage(const char* pageName) {
    VendorClient::IVendorInstance* instance = VndActiveVendor();
    const FrameId self = PageFrame();
    if (instance)
        Register(instance);
    else
        LogPrintf(LOG_ERROR, "Vendor: page created without an open vendor (%s)", pageName);
    const FrameId list = CtlDialogCreate(self, 0x200, m_children.list, 0, &VndItemListProc, nullptr);
    if (list) {
        CtlDialogSetBackgroundBase(list, 1);
        CtlDialogSetBackgroundMask(list, 1);
        CtlDialogSetBackgroundMask2(list, 2);
        CtlDialogSetMargins(list, 0, 0, 0, 0);
    }
    FrameCreate(self, 0x30, m_children.detail, &VndItemDetailProc, nullptr);
    const FrameId button = FrameCreate(self, 0x30, m_children.button, CtlBtnStandardProc, TextEncodeId(m_buttonText));
    // Nothing is selected yet, so the button stays off until a selection or a purse change runs
    // UpdateButton.
    if (button)
        FrameEnable(button, false);
    return instance != nullptr;
}

void CVndTabPage::TeardownPage() {
    Unregister();
}

bool CVndTabPage::IsFromRegistered(VendorClient::IVendorInstance* instance, const char* expression) const {
    // The null test matters after Unregister: without it a null instance would equal the null
    // m_registeredInstance and pass as the followed vendor.
    if (instance && instance == m_registeredInstance)
        return true;
    LogPrintf(LOG_ERROR, "Vendor: page told of a vendor it does not follow (%s)", expression);
    return false;
}

void CVndTabPage::RebuildList() {
    if (const FrameId list = Child(m_children.list))
        FrameSendMsg(list, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
}

bool CVndTabPage::SelectedEntryAffordable(bool itemCurrencyCounts) const {
    VendorClient::IVendorInstance* vendor = VndActiveVendor();
    if (!vendor || m_selected < 0)
        return false;
    const VendorClient::IVendorInventoryEntry* entry = vendor->GetInventoryEntry(static_cast<uint32_t>(m_selected));
    const VendorClient::IVendorTabInfo* tab = VndCurrentTab(vendor);
    VndPurse purse;
    // A price of 0 counts as not affordable, so a free ware leaves the button off. The currency is
    // taken from the current tab, while the buy page's RunAction takes it from the entry.
    if (!entry || entry->GetCost() == 0 || !tab || !VndReadPurse(&purse))
        return false;
    if (!itemCurrencyCounts && tab->GetCurrencyType() == VendorClient::VENDOR_CURRENCY_ITEM)
        return false;
    return VndPurseCovers(purse, tab->GetCurrencyType(), entry->GetCost(), tab->GetCurrencyItem());
}

bool CVndTabPage::SelectInList(FrameId list, int32_t* pending) {
    if (*pending == -1)
        return false;
    int32_t key = *pending;
    // The list answers a selected key with its selection notification, so m_selected, the detail
    // and the button follow from ChildNotify and are not set here.
    FrameSendMsg(list, VENDOR_LIST_MSG_SELECT_KEY, &key, nullptr);
    *pending = -1;
    return true;
}

void CVndTabPage::ScrollList(FrameId list) {
    // The pending scroll starts at 0, not -1, so the first call on a fresh page sends the list to
    // position 0. After that a negative value means there is nothing to restore.
    if (m_pendingScroll < 0)
        return;
    int32_t scroll = m_pendingScroll;
    FrameSendMsg(list, VENDOR_LIST_MSG_SCROLL_TO, &scroll, nullptr);
    m_pendingScroll = -1;
}

void CVndTabPage::SetButtonEnabled(bool enabled) {
    if (const FrameId button = Child(m_children.button))
        FrameEnable(button, enabled);
}

void CVndTabPage::EnabledChanged(bool enabled) {
    VendorClient::IVendorInstance* active = VndActiveVendor();
    // Disabling leaves the vendor. Enabling with a different vendor open leaves the old one here
    // and joins the new one below; with the same vendor both steps are skipped, so the page is not
    // registered twice.
    if (!enabled || active != m_registeredInstance)
        Unregister();
    if (enabled && active && active != m_registeredInstance)
        Register(active);
    const FrameId self = PageFrame();
    for (const int32_t code : {m_children.list, m_children.detail, m_children.button})
        if (const FrameId child = FrameGetChild(self, code))
            FrameEnable(child, enabled);
}

void CVndTabPage::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode == m_children.button) {
        if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED && m_selected != -1)
            RunAction();
        return;
    }
    if (rec.childCode != m_children.list)
        return;
    switch (rec.notifyId) {
        case VENDOR_LIST_NOTIFY_ACTIVATED:
            // A double click runs the same action as the button without looking at whether the
            // button is enabled, so each RunAction has to make the checks it needs itself.
            if (m_selected != -1)
                RunAction();
            break;
        case VENDOR_LIST_NOTIFY_REBUILT:
            ListRebuilt(rec.childId);
            break;
        case VENDOR_LIST_NOTIFY_SCROLL:
            // The page keeps no scroll position of its own; it hands the list's report on to its
            // parent unchanged.
            FrameNotifyParent(PageFrame(), VENDOR_PAGE_NOTIFY_SCROLL, rec.value, rec.data);
            break;
        case VENDOR_LIST_NOTIFY_SELECTION: {
            const int32_t* key = static_cast<const int32_t*>(rec.data);
            if (const FrameId detail = Child(m_children.detail))
                FrameSendMsg(detail, VENDOR_DETAIL_MSG_SHOW, const_cast<int32_t*>(key), nullptr);
            // Set before UpdateButton, which reads it. A null key means the selection was cleared
            // and becomes -1.
            m_selected = key ? *key : -1;
            UpdateButton();
            break;
        }
        default:
            break;
    }
}

void CVndTabPage::PageFrameMessage(uint32_t msgId, FrameParam p1) {
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_ENABLED:
            EnabledChanged(p1.U32() != 0);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // y grows upward: y1 is the top edge, y0 the bottom.
                RectF m = rec->content;
                // For a page 400 wide and 300 high the margins become x 10 to 390 with the top at
                // 290. Each placing takes the child's part out of them, so the order counts:
                // button, detail, then the list in what is left.
                m.x0 += EDGE;
                m.x1 -= EDGE;
                m.y1 -= EDGE;
                if (const FrameId button = Child(m_children.button)) {
                    // Narrowed for the button alone: at a width of 400 its right margin is 380,
                    // and 390 again for the detail and the list.
                    m.x1 -= BUTTON_RIGHT - EDGE;
                    FramePlaceInMargins(button, 0x109, &m, nullptr);
                    m.x1 += BUTTON_RIGHT - EDGE;
                }
                if (const FrameId detail = Child(m_children.detail))
                    FramePlaceInMargins(detail, 0x103, &m, nullptr);
                // By now y0 stands at the detail's top edge, so this opens the gap between detail
                // and list. Added earlier, it would lift the detail instead.
                m.y0 += BOTTOM_GAP;
                if (const FrameId list = Child(m_children.list))
                    FramePlaceInMargins(list, 0x42, &m, nullptr);
            }
            break;
        default:
            break;
    }
}

int32_t CVndTabPage::PageNativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 available = {query->availableWidth - 2 * EDGE, query->availableHeight};
    // The starting height equals what the layout takes off vertically, 10 at the top and 20 over
    // the detail. Child heights are added to it, while the width is that of the widest child.
    float width = 5.0f, height = 30.0f;
    for (const int32_t code : {m_children.detail, m_children.button, m_children.list}) {
        const FrameId child = Child(code);
        if (!child)
            continue;
        const Vec2 size = FrameMeasureNativeSize(child, available);
        width = std::max(width, size.x);
        height += size.y;
        // Each child is measured in the height the earlier ones leave, the list last. With 100
        // available, a detail of 75 leaves 25, and a button of 40 would then leave 0 rather than
        // -15.
        available.y = std::max(0.0f, available.y - size.y);
    }
    *query->nativeSize = {width, height};
    return 0;
}

void CVndTabPage::PageControlMessage(uint32_t msgId, FrameParam p1) {
    if (msgId == VENDOR_PAGE_MSG_RESTORE) {
        if (const int32_t* saved = p1.As<const int32_t>()) {
            // The parent passes two values, scroll first and selection second. They are only
            // stored here; ListRebuilt uses them, since the list has no rows to select before
            // that.
            m_pendingScroll = saved[0];
            m_pendingSelection = saved[1];
        }
    } else if (msgId == VENDOR_PAGE_MSG_SAVE) {
        // The list's answer passes through ChildNotify to the parent as a scroll notice; the
        // selection follows from the page itself. The pointer carries the signed value, as -1
        // would read as 0xFFFFFFFF in the unsigned argument.
        if (const FrameId list = Child(m_children.list))
            FrameSendMsg(list, VENDOR_LIST_MSG_REPORT_SCROLL, nullptr, nullptr);
        FrameNotifyParent(PageFrame(), VENDOR_PAGE_NOTIFY_SELECTION, static_cast<uint32_t>(m_selected), &m_selected);
    }
}

// ---------------------------------------------------------------------------
// Buy page

CVndBuyTabFrame::CVndBuyTabFrame() : CVndTabPage({2, 3, 4}, TEXT_BUY), CVndPurseWatch(INVENTORY_LABEL) {}

void CVndBuyTabFrame::Create(const FrameParam*) {
    CreatePage("m_registeredInstance != NULL");
}

void CVndBuyTabFrame::Teardown() {
    TeardownPage();
    // The purse watch does not unregister in its destructor, so leaving this out would leave the
    // inventory, core stats and player with a pointer to a destroyed page.
    Unwatch();
}

void CVndBuyTabFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    PageFrameMessage(msgId, p1);
}

void CVndBuyTabFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    PageControlMessage(hdr.msgId, p1);
}

void CVndBuyTabFrame::VendorInventoryChanged(VendorClient::IVendorInstance* instance) {
    if (IsFromRegistered(instance, "instance == m_registeredInstance"))
        RebuildList();
}

void CVndBuyTabFrame::VendorTransactionFinished(VendorClient::IVendorInstance* instance, uint32_t result) {
    if (IsFromRegistered(instance, "instance == m_registeredInstance"))
        PlaySound(result ? VENDOR_SOUND_DONE : VENDOR_SOUND_REFUSED);
}

void CVndBuyTabFrame::PurseChanged(uint32_t) {
    // A change in any currency re-tests the button. Unwatch clears the inventory first, so a
    // change that arrives while the other two are being dropped no longer touches the page.
    if (m_registeredInventory)
        UpdateButton();
}

void CVndBuyTabFrame::UpdateButton() {
    SetButtonEnabled(SelectedEntryAffordable(true));
}

void CVndBuyTabFrame::RunAction() {
    if (!m_registeredInstance || m_selected < 0)
        return;
    const VendorClient::IVendorInventoryEntry* entry =
        m_registeredInstance->GetInventoryEntry(static_cast<uint32_t>(m_selected));
    if (!entry || !entry->GetItemDef())
        return;
    VndPurse purse;
    if (!VndReadPurse(&purse)) {
        LogPrintf(LOG_ERROR, "Vendor: purchase without a controlled character (character)");
        return;
    }
    // The amount is capped to 32 bits, and for the item currency it is 0xFFFFFFFF, so item-priced
    // wares pass and the vendor decides. A cost of 0 passes as well. A shortfall is refused here
    // without asking the vendor.
    if (VndPurchaseAmount(purse, entry->GetCurrencyType()) < entry->GetCost()) {
        PlaySound(VENDOR_SOUND_REFUSED);
        return;
    }
    m_registeredInstance->Buy(entry->GetItemDef(), entry->GetCost(), entry->GetQuantity());
}

void CVndBuyTabFrame::ListRebuilt(FrameId list) {
    // The selection goes first because selecting a key can scroll the list to it; the saved
    // position then has the last word.
    SelectInList(list, &m_pendingSelection);
    ScrollList(list);
}

// ---------------------------------------------------------------------------
// Sell page

CVndSellTabFrame::CVndSellTabFrame() : CVndTabPage({0, 1, 2}, TEXT_SELL) {}

void CVndSellTabFrame::VendorInventoryChanged(VendorClient::IVendorInstance* instance) {
    if (IsFromRegistered(instance, "instance == m_registeredVendorInstance"))
        RebuildList();
}

void CVndSellTabFrame::UpdateButton() {
    bool enabled = false;
    CharClient::CCharacter* character = ControlledCharacter();
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // The selection is an inventory slot number here. Both bounds are tested before the cast,
    // since -1 would turn into a huge slot index.
    if (m_selected >= 0 && m_selected < static_cast<int32_t>(VENDOR_INVENTORY_SLOTS) && inventory) {
        if (const ItemClient::IItem* item = inventory->GetInventorySlotItem(static_cast<uint32_t>(m_selected))) {
            if (!item->GetDef())
                LogPrintf(LOG_ERROR, "Vendor: item without a definition (itemDef != NULL)");
            else
                enabled = ConstItem::GetItemValue(item->GetDef()) != 0;
        }
    }
    SetButtonEnabled(enabled);
}

void CVndSellTabFrame::RunAction() {
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!inventory || !m_registeredInstance || m_selected < 0)
        return;
    const uint32_t selected = static_cast<uint32_t>(m_selected);
    ItemClient::IItem* item = inventory->GetInventorySlotItem(selected);
    if (!item)
        return;
    const CInventorySlots slots(*inventory);
    // Searched while the sold item is still in its slot and the bags are unchanged. The preference
    // value holds one bit per bag, and bags with a clear bit are skipped.
    const int32_t next = VndNextSellSlot(slots, PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE), selected);
    PlaySound(VENDOR_SOUND_SOLD);
    m_registeredInstance->Sell(item);
    // Held until the list is rebuilt. When no sellable slot was found it is -1, and ListRebuilt
    // falls back to the saved selection and scroll.
    m_nextSelection = next;
    // Empties the detail at once; m_selected keeps its value until the list reports a selection.
    if (const FrameId detail = Child(1))
        FrameSendMsg(detail, VENDOR_DETAIL_MSG_SHOW, nullptr, nullptr);
}

void CVndSellTabFrame::ListRebuilt(FrameId list) {
    // A slot chosen by a sale ends the restore here, so the saved selection and scroll stay
    // pending for a later rebuild.
    if (SelectInList(list, &m_nextSelection))
        return;
    SelectInList(list, &m_pendingSelection);
    ScrollList(list);
}

// ---------------------------------------------------------------------------
// Buyback page

CVndBuybackTabFrame::CVndBuybackTabFrame() : CVndTabPage({0, 1, 2}, TEXT_BUY_BACK) {}

void CVndBuybackTabFrame::VendorInventoryChanged(VendorClient::IVendorInstance* instance) {
    if (IsFromRegistered(instance, "instance == m_registeredInstance"))
        RebuildList();
}

void CVndBuybackTabFrame::UpdateButton() {
    SetButtonEnabled(SelectedEntryAffordable(false));
}

// Unlike the buy page, this makes no price check: a double click on an entry the player cannot pay
// still reaches the vendor.
void CVndBuybackTabFrame::RunAction() {
    if (!m_registeredInstance || m_selected < 0)
        return;
    const uint32_t selected = static_cast<uint32_t>(m_selected);
    const VendorClient::IVendorInventoryEntry* entry = m_registeredInstance->GetInventoryEntry(selected);
    ItemClient::IItem* item = entry ? entry->GetItem() : nullptr;
    if (!item)
        return;
    // The entries behind the bought one move up; the last one leaves its
    // predecessor to select.
    const uint32_t count = m_registeredInstance->GetInventoryEntryCount();
    m_nextSelection = m_selected;
    // With three entries, buying back entry 1 keeps 1, and buying back entry 2 gives 3 >= 3 and
    // selects 1. A sole entry 0 keeps 0, as the second test stops it from becoming -1.
    if (selected + 1 >= count && selected != 0)
        m_nextSelection = static_cast<int32_t>(selected) - 1;
    m_registeredInstance->BuyBack(item);
}

void CVndBuybackTabFrame::ListRebuilt(FrameId list) {
    SelectInList(list, &m_nextSelection);
    ScrollList(list);
}

int32_t VndBuyTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndBuyTabFrame>(hdr, p1, p2);
}
int32_t VndSellTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndSellTabFrame>(hdr, p1, p2);
}
int32_t VndBuybackTabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVndBuybackTabFrame>(hdr, p1, p2);
}

}  // namespace Ui::VendorDialog
