/*
 * Builds one dialog tab for each service or ware tab of the active vendor and swaps the page shown
 * under them. A tab click just asks the registered instance for that tab; the page changes later,
 * when the instance reports the load through VendorInventoryChanged and ShowTab runs. The records
 * in m_tabData tie the steps together: their index is the dialog's tab id, and they keep scroll
 * and selection while a page does not exist. The frame listens to the context from construction to
 * Teardown, and to one vendor instance at a time in between. Item drags dropped on the window are
 * sold through the active vendor.
 */
#include "Game/Ui/Widgets/Vendor/VndDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Vendor/VndTabs.h"

#include <algorithm>

namespace Ui::VendorDialog {
namespace {

constexpr uint32_t DIALOG_ID = 49;
constexpr float MIN_WIDTH = 500.0f;
constexpr float MIN_HEIGHT = 450.0f;
// NativeSize asks for 500 by 600, while the size adjustment lets the window shrink to 500 by 450.
constexpr float NATIVE_HEIGHT = MIN_HEIGHT + 150.0f;
constexpr uint32_t TEXT_TITLE = 46672;
constexpr uint32_t TITLE_KEY = 117;
constexpr uint32_t BACKGROUND_BASE = 2;
constexpr uint32_t CORNER_ICON = 18;
constexpr uint32_t BACKGROUND_WIPE = 0;
constexpr uint32_t BACKGROUND_MASK = 2;
constexpr uint32_t BACKGROUND_MASK2 = 1;
constexpr uint32_t MOUSE_BUTTONS = 31;
constexpr uint32_t PAGE_STYLES = 0x30;
constexpr uint32_t SERVICE_WARES = 0;

constexpr FrameProc PAGE_BUY = &VndBuyTabProc;
constexpr FrameProc PAGE_SELL = &VndSellTabProc;
constexpr FrameProc PAGE_BUYBACK = &VndBuybackTabProc;

// Create walks these rows from the top, so their order is the order of the tabs, not that of the
// service types in the first column. A vendor with services 0, 1 and 2 gets its ware tabs first,
// then type 2, then type 1. The tab index and the two saved values are set again for each tab in
// AddTab.
constexpr VendorTabRecord SERVICE_TABS[] = {
    {0, 0, PAGE_BUY, 111388, 111388, 111387, 48668, 0, -1},
    {5, 0, PAGE_SELL, 111390, 111390, 111389, 48865, 0, -1},
    {3, 0, PAGE_BUY, 111388, 111388, 111387, 48697, 0, -1},
    {2, 0, PAGE_SELL, 111390, 111390, 111389, 47139, 0, -1},
    {4, 0, PAGE_BUY, 111388, 111388, 111387, 48312, 0, -1},
    {1, 0, PAGE_BUYBACK, 111386, 111386, 111385, 46564, 0, -1},
};

}  // namespace

// The context listener is added before Create runs, so Teardown has to remove it even when Create
// gave up early.
CVendorDialogFrame::CVendorDialogFrame() : CDialogBase(DIALOG_ID) {
    if (VendorClient::IContext* context = VendorClientContext())
        context->AddNotify(this);
}

void CVendorDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    VendorClient::IContext* context = VendorClientContext();
    VendorClient::IVendorInstance* instance = context ? context->GetActiveVendor() : nullptr;
    if (!instance) {
        LogPrintf(LOG_ERROR, "Vendor: window opened without an open vendor (vendorInstance)");
        FrameClose(self);
        return;
    }
    // Listening starts before the dialog is looked up, so the early return below leaves an
    // instance registered; Teardown drops it.
    Register(instance);
    const FrameId dialog = FrameGetParent(self);
    if (!dialog) {
        LogPrintf(LOG_ERROR, "Vendor: window page without a dialog (dialogFrameId != 0u)");
        return;
    }
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetBackgroundWipe(dialog, BACKGROUND_WIPE);
    CtlDialogSetBackgroundMask(dialog, BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, BACKGROUND_MASK2);
    // A service the vendor does not offer yields null and gets no tab, so a tab's id generally
    // differs from its row number here.
    for (const VendorTabRecord& row : SERVICE_TABS) {
        const VendorClient::IVendorServiceInfo* service = instance->GetServiceInfo(row.serviceType);
        if (!service)
            continue;
        if (row.serviceType != SERVICE_WARES) {
            AddTab(row, 0, TextEncodeId(row.textId));
            continue;
        }
        // Service 0 can have several tabs, each with its own name from the server and its own
        // index i. The other services get a single tab with index 0 and the row's text.
        for (uint32_t i = 0; i < service->GetTabInfoCount(); ++i)
            if (const VendorClient::IVendorTabInfo* tab = service->GetTabInfo(i))
                AddTab(row, i, ServerTabName(row, i, tab->GetName()));
    }
    FrameMouseEnable(self, MOUSE_BUTTONS);
}

// A tab's name from the server is coded text; one that is not is logged and
// the tab shows its service's own word.
const wchar* CVendorDialogFrame::ServerTabName(const VendorTabRecord& row, uint32_t tabIndex, const wchar* name) {
    // A null or empty name falls through to the service's word without a log line; a filled name
    // that fails the check is logged first.
    if (name && name[0] && TextValidateCoded(name))
        return name;
    if (name && name[0])
        LogPrintf(LOG_ERROR, "Vendor: the name of tab %u from the server is no coded text; the tab shows its service's word",
                  tabIndex);
    return TextEncodeId(row.textId);
}

// The tab id is the vector's size before the push, so id and index in m_tabData agree: after three
// ware tabs the next one gets id 3. ControlMessage relies on this when it uses the selected id as
// an index, so records must not be reordered or erased while the dialog has tabs.
void CVendorDialogFrame::AddTab(const VendorTabRecord& row, uint32_t tabIndex, const wchar* label) {
    VendorTabRecord record = row;
    record.tabIndex = tabIndex;
    record.savedScroll = 0;
    record.savedSelection = -1;
    const int32_t tabId = static_cast<int32_t>(m_tabData.size());
    m_tabData.push_back(record);
    CtlDialogAddTab(FrameGetParent(ThisFrame()), {tabId, row.iconA, 0, row.iconB, row.iconC, label});
}

void CVendorDialogFrame::Teardown() {
    // Unregistering comes first because CloseVendor may report VendorClosed back to this frame,
    // which is still a context listener at that point. With m_registeredInstance null, that report
    // no longer matches and Released does not run in the middle of the teardown.
    Unregister();
    if (VendorClient::IContext* context = VendorClientContext()) {
        context->CloseVendor();
        context->RemoveNotify(this);
    }
}

// Overwrites the stored pointer without telling the earlier instance, so a caller that may already
// have one must call Unregister first, as VendorOpened does.
void CVendorDialogFrame::Register(VendorClient::IVendorInstance* instance) {
    m_registeredInstance = instance;
    instance->AddNotify(this);
}

// Clearing the pointer makes a second call harmless: Teardown can follow Released without removing
// the listener twice.
void CVendorDialogFrame::Unregister() {
    if (m_registeredInstance)
        m_registeredInstance->RemoveNotify(this);
    m_registeredInstance = nullptr;
}

// Runs when the vendor ends before the window does. The parent dialog is closed, not just this
// page, and since it may stay on screen while it wipes out, the tab's page is disabled to take no
// more input.
void CVendorDialogFrame::Released() {
    Unregister();
    const FrameId self = ThisFrame();
    FrameClose(FrameGetParent(self));
    if (const FrameId page = FrameGetChild(self, VENDOR_DIALOG_CHILD_PAGE))
        FrameEnable(page, false);
}

void CVendorDialogFrame::VendorOpened(VendorClient::IVendorInstance* instance) {
    // Being told again of the instance already registered must not add a second listener to it.
    if (!instance || instance == m_registeredInstance)
        return;
    Unregister();
    Register(instance);
}

void CVendorDialogFrame::VendorClosed(VendorClient::IVendorInstance* instance) {
    if (instance && instance == m_registeredInstance)
        Released();
}

void CVendorDialogFrame::VendorInventoryChanged(VendorClient::IVendorInstance* instance) {
    if (!instance || instance != m_registeredInstance) {
        LogPrintf(LOG_ERROR, "Vendor: window told of a vendor it does not show (instance == m_registeredInstance)");
        return;
    }
    const uint32_t serviceType = instance->GetCurrentServiceType();
    const uint32_t tabIndex = instance->GetCurrentTabIndex();
    // Service type and tab index must both match, since the ware tabs share type 0: a report of
    // (0, 2) finds the third ware tab. m_currentTab starts at 0 before a page exists, so the check
    // for a missing page is what lets the first load of tab 0 create one.
    for (uint32_t i = 0; i < m_tabData.size(); ++i) {
        if (m_tabData[i].serviceType == serviceType && m_tabData[i].tabIndex == tabIndex) {
            // The shown tab loaded again (after a sale or purchase): its page
            // rebuilds its own list and keeps what it will select next.
            if (i != m_currentTab || !FrameGetChild(ThisFrame(), VENDOR_DIALOG_CHILD_PAGE))
                ShowTab(i);
            return;
        }
    }
    // The server's tab: one the window has no tab for keeps the page shown.
    LogPrintf(LOG_ERROR, "Vendor: attempted to set an invalid service tab (service %u tab %u)", serviceType,
              tabIndex);
}

void CVendorDialogFrame::ShowTab(uint32_t index) {
    if (index >= m_tabData.size())
        return;
    const FrameId self = ThisFrame();
    // The old page answers SAVE with notifications that ChildNotify files under m_currentTab. That
    // index must therefore still name the old tab here, and it moves on at the end of the
    // function.
    if (const FrameId old = FrameGetChild(self, VENDOR_DIALOG_CHILD_PAGE)) {
        FrameSendMsg(old, VENDOR_PAGE_MSG_SAVE, nullptr, nullptr);
        FrameDestroy(old);
    }
    const VendorTabRecord& record = m_tabData[index];
    if (record.page) {
        m_currentServiceType = record.serviceType;
        const FrameId page = FrameCreate(self, PAGE_STYLES, VENDOR_DIALOG_CHILD_PAGE, record.page, nullptr);
        // The pair is a local that lives just as long as this call, so the page has to copy what
        // it wants to keep. It holds scroll first, then selection: a new tab sends {0, -1}.
        int32_t saved[2] = {record.savedScroll, record.savedSelection};
        if (page)
            FrameSendMsg(page, VENDOR_PAGE_MSG_RESTORE, saved, nullptr);
    }
    m_currentTab = index;
}

void CVendorDialogFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode != VENDOR_DIALOG_CHILD_PAGE || m_currentTab >= m_tabData.size())
        return;
    // The notification does not say which tab it belongs to, so the value goes to the current one.
    // The signed cast keeps a selection of -1 intact.
    if (rec.notifyId == VENDOR_PAGE_NOTIFY_SCROLL)
        m_tabData[m_currentTab].savedScroll = static_cast<int32_t>(rec.value);
    else if (rec.notifyId == VENDOR_PAGE_NOTIFY_SELECTION)
        m_tabData[m_currentTab].savedSelection = static_cast<int32_t>(rec.value);
}

ItemClient::IItem* CVendorDialogFrame::SellableDraggedItem(const FrameDragMsg& msg) const {
    // The type has to be checked before the cast, because the drag's data is an untyped pointer
    // whose meaning depends on it.
    if (msg.type != Inventory::MOUSE_OP_CODE_MOVE_ITEM)
        return nullptr;
    const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(msg.data);
    if (!op || !op->item) {
        LogPrintf(LOG_ERROR, "Vendor: item drag without an item (opData.item)");
        return nullptr;
    }
    VendorClient::IContext* context = VendorClientContext();
    VendorClient::IVendorInstance* vendor = context ? context->GetActiveVendor() : nullptr;
    return vendor && vendor->CanSellItem(op->item) ? op->item : nullptr;
}

void CVendorDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // For an item the vendor will not buy, acceptOut is left as the sender set it.
    if (msgId == FRAME_MSG_DRAG_QUERY) {
        const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
        if (msg && msg->acceptOut && SellableDraggedItem(*msg))
            *msg->acceptOut = Inventory::MOUSE_OP_EFFECT_MOVE;
    } else if (msgId == FRAME_MSG_DROP) {
        // The drop repeats the query's test, as the vendor may have closed since. A non-null item
        // also proves that the context and its active vendor exist, which the chained call below
        // depends on.
        const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
        if (ItemClient::IItem* item = msg ? SellableDraggedItem(*msg) : nullptr)
            VendorClientContext()->GetActiveVendor()->Sell(item);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            if (const FrameId page = FrameGetChild(ThisFrame(), VENDOR_DIALOG_CHILD_PAGE))
                FramePlaceInMargins(page, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m,
                                    nullptr);
        }
    }
}

void CVendorDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED) {
        const int32_t* selected = p1.As<const int32_t>();
        // With five tabs the ids 0 to 4 pass; -1 and 9 are ignored, and so is a click after the
        // instance has been released.
        if (!selected || *selected < 0 || static_cast<uint32_t>(*selected) >= m_tabData.size() ||
            !m_registeredInstance)
            return;
        const VendorTabRecord& record = m_tabData[static_cast<uint32_t>(*selected)];
        m_registeredInstance->SelectTab(record.serviceType, record.tabIndex);
    } else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZE_ADJUST) {
        // The parameter points at two floats, width then height, which are changed in place and
        // only ever raised: 400 by 700 becomes 500 by 700.
        if (float* size = p1.As<float>()) {
            size[0] = std::max(size[0], MIN_WIDTH);
            size[1] = std::max(size[1], MIN_HEIGHT);
        }
    }
}

int32_t CVendorDialogFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {MIN_WIDTH, NATIVE_HEIGHT};
    return 0;
}

int32_t VendorDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CVendorDialogFrame>(hdr, p1, p2);
}

}  // namespace Ui::VendorDialog
