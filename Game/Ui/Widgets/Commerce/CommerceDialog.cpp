/*
 * Fills a dialog's page with one web view that the store and exchange tabs share. Creation dresses
 * the surrounding dialog, adds the web view, then the tabs, and finally selects the store. A tab
 * selection comes back as a control message and ends in LoadTab, which gets the service's address,
 * sends the view there and records the tab as current. The page value is only stored by its
 * setter, so the view receives it with the next load.
 */
#include "Game/Ui/Widgets/Commerce/CommerceDialog.h"

#include "Core/Basics/StrBuf.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"
#include "Game/WebBrowser/WebBrowser.h"

namespace Ui::Commerce {

namespace {

constexpr uint32_t TEXT_TITLE = 49046;
constexpr uint32_t TITLE_KEY = 154;
constexpr uint32_t CORNER_ICON = 1;
constexpr uint32_t BACKGROUND_BASE = 9;
constexpr uint32_t WEB_STYLES = 0x90;

struct TabRow {
    int32_t tabId;
    uint32_t icon;
    uint32_t textId;
    bool disabled;
    uint32_t service;
};
// LoadTab indexes this table by tab id, so row 0 must stay the store and row 1 the exchange.
constexpr TabRow TABS[] = {
    {COMMERCE_TAB_STORE, 111392, 48872, false, WebBrowser::WEB_SERVICE_CASH_SHOP},
    {COMMERCE_TAB_EXCHANGE, 111391, 46229, true, WebBrowser::WEB_SERVICE_EXCHANGE},
};

}  // namespace

void CCommerceDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 0.0f);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
    void* notify = static_cast<ITFrameNotify*>(this);
    CreateChild<CCommerceWebPage>(self, WEB_STYLES, COMMERCE_CHILD_WEB, notify, notify);
    for (const TabRow& row : TABS) {
        CtlDialogAddTab(dialog, {row.tabId, row.icon, row.icon, row.icon, row.icon, TextEncodeId(row.textId)});
        CtlDialogSetTabDisabled(dialog, row.tabId, row.disabled);
    }
    // Selecting comes last: the load it sets off looks up the web child, and the tab must already
    // exist.
    CtlDialogSelectTab(dialog, COMMERCE_TAB_STORE);
}

void CCommerceDialogFrame::LoadTab(int32_t tab) {
    // The current tab is not loaded again, and the id test keeps a value such as 7 from indexing
    // past the two rows.
    if (tab == m_currentTab || (tab != COMMERCE_TAB_STORE && tab != COMMERCE_TAB_EXCHANGE))
        return;
    TStrBuf<wchar> url;
    WebBrowserGetServiceUrl(&url, TABS[tab].service);
    if (CCommerceWebPage* page = CCommerceWebPage::FromFrameId(FrameGetChild(ThisFrame(), COMMERCE_CHILD_WEB))) {
        page->Navigate(url.Ptr() ? url.Ptr() : u"");
        page->SetPageValue(m_pageValue);
    }
    m_currentTab = tab;
}

void CCommerceDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            WidgetFitFirstChild(ThisFrame(), rec);
}

int32_t CCommerceDialogFrame::NativeSize(FrameParam p1) {
    return UiWebServiceWindowNativeSize(ThisFrame(), p1);
}

void CCommerceDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        if (const int32_t* tab = p1.As<const int32_t>())
            LoadTab(*tab);
}

}  // namespace Ui::Commerce
