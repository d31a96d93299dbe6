/*
 * Builds the trading post window, a web page and a pick-up page stacked in the same area, and
 * shows one of them according to the selected dialog tab. Create makes both children, adds the
 * tabs and selects the first; the selection comes back through ControlMessage to LoadTab, which
 * builds the address and sends it to the web page's host child. SellItem goes round LoadTab to
 * open an address of its own. Both share m_currentTab, which decides whether a tab selection loads
 * anything.
 */
#include "Game/Ui/Widgets/TradingPostDialog/TpDialog.h"

#include "Core/Basics/StrBuf.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/TradingPostDialog/TpMail.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Game/WebBrowser/WebUrl.h"

namespace Ui::TradingPost {

namespace {

// The same text id also labels the TRADING_POST_TAB_MINE row below.
constexpr uint32_t TEXT_TITLE = 47706;
constexpr uint32_t TITLE_KEY = 116;
constexpr uint32_t CORNER_ICON = 1;
constexpr uint32_t BACKGROUND_BASE = 9;
constexpr uint32_t WEB_STYLES = 0x90;
constexpr uint32_t PICKUP_STYLES = 0x88;
constexpr uint32_t HOST_STYLES = 0x38;

struct TabRow {
    int32_t tabId;
    uint32_t iconA, iconB, iconC;
    uint32_t textId;
    const wchar* path;
};
// LoadTab indexes this table by tab id, so the rows must stay in the order of the ids, 0 to 3. A
// null path means that the service address is loaded as it is.
constexpr TabRow TABS[] = {
    {TRADING_POST_TAB_BROWSE, 465233, 111392, 111392, 48347, nullptr},
    {TRADING_POST_TAB_SELL, 465236, 111393, 111393, 49397, u"/sell"},
    {TRADING_POST_TAB_MINE, 465232, 111391, 111391, 47706, u"/me"},
    {TRADING_POST_TAB_PICKUP, 465234, 465235, 465235, 197048, nullptr},
};

}  // namespace

//============================================================================
// Web page
//============================================================================

void CTradingPostWebPage::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), HOST_STYLES, WEB_PAGE_CHILD_HOST, UiWebPageHostProc, nullptr);
}

void CTradingPostWebPage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF margins = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), WEB_PAGE_CHILD_HOST),
                            FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
    }
}

int32_t CTradingPostWebPage::NativeSize(FrameParam p1) {
    // Claims all the space on offer, since a web page has no natural size of its own here. Without
    // a query or a place for the answer nothing is written.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

void CTradingPostWebPage::Navigate(const wchar* url) {
    FrameSendMsg(FrameGetChild(ThisFrame(), WEB_PAGE_CHILD_HOST), WEB_VIEW_MSG_LOAD_URL, url, nullptr);
}

//============================================================================
// Dialog
//============================================================================

void CTradingPostDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    CtlDialogSetCornerIcon(dialog, CORNER_ICON);
    CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 0.0f);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
    // The cast has to come before the change to void*: the class has several bases, and a void*
    // taken straight from this need not point at the ITFrameNotify part.
    void* notify = static_cast<ITFrameNotify*>(this);
    CreateChild<CTradingPostWebPage>(self, WEB_STYLES, TRADING_POST_CHILD_WEB, notify, notify);
    CreateChild<CMail>(self, PICKUP_STYLES, TRADING_POST_CHILD_PICKUP, notify, notify);
    FrameSetSiblingOrder(FrameGetChild(self, TRADING_POST_CHILD_PICKUP), 1, 0);
    for (const TabRow& row : TABS)
        CtlDialogAddTab(dialog, {row.tabId, row.iconA, row.iconC, row.iconA, row.iconB, TextEncodeId(row.textId)});
    // Must come last. Selecting the tab leads to LoadTab, which needs the web child to exist;
    // m_currentTab is still TRADING_POST_TAB_NONE, so the first load is not taken for a repeat.
    CtlDialogSelectTab(dialog, TRADING_POST_TAB_BROWSE);
}

CTradingPostWebPage* CTradingPostDialogFrame::WebPage() const {
    return CTradingPostWebPage::FromFrameId(FrameGetChild(ThisFrame(), TRADING_POST_CHILD_WEB));
}

void CTradingPostDialogFrame::LoadTab(int32_t tab) {
    // Selecting the current tab again does not reload the page. SellItem relies on this too.
    if (tab == m_currentTab)
        return;
    // Guards the index into TABS: 0 to 3 pass, while TRADING_POST_TAB_NONE (4) is logged and
    // refused once another tab is current.
    if (tab < TRADING_POST_TAB_BROWSE || tab > TRADING_POST_TAB_PICKUP) {
        LogPrintf(LOG_ERROR, "Trading post: tab %d does not exist (0)", tab);
        return;
    }
    TStrBuf<wchar> url;
    WebBrowserGetServiceUrl(&url, WebBrowser::WEB_SERVICE_TRADING_POST);
    const FrameId self = ThisFrame();
    FrameShow(FrameGetChild(self, TRADING_POST_CHILD_WEB), tab != TRADING_POST_TAB_PICKUP);
    FrameShow(FrameGetChild(self, TRADING_POST_CHILD_PICKUP), tab == TRADING_POST_TAB_PICKUP);
    if (const wchar* path = TABS[tab].path)
        WebUrlAppendPath(&url, path);
    // Runs for the pick-up tab as well: its path is null, so the hidden web page goes back to the
    // plain service address.
    if (CTradingPostWebPage* page = WebPage()) {
        page->Navigate(url.Ptr() ? url.Ptr() : u"");
        page->SetPageValue(m_pageValue);
    }
    // Set at the end, so a refused tab leaves the previous one current.
    m_currentTab = tab;
}

void CTradingPostDialogFrame::SellItem(ItemClient::IItem* item) {
    if (!item)
        return;
    // Has to be set before the tab is selected. The selection calls LoadTab, which then sees its
    // own tab as current and returns; otherwise "/sell" would be loaded first and the item's page
    // after it.
    m_currentTab = TRADING_POST_TAB_SELL;
    CtlDialogSelectTab(FrameGetParent(ThisFrame()), TRADING_POST_TAB_SELL);
    const FrameId self = ThisFrame();
    // LoadTab was skipped, so the switch from the pick-up page to the web page is made here.
    FrameShow(FrameGetChild(self, TRADING_POST_CHILD_WEB), true);
    FrameShow(FrameGetChild(self, TRADING_POST_CHILD_PICKUP), false);
    TStrBuf<wchar> url;
    WebBrowserGetServiceUrl(&url, WebBrowser::WEB_SERVICE_TRADING_POST);
    WebUrlAppendPath(&url, u"/item/sell");
    // The query's own marks stay as they are; only the value is escaped.
    TStrBuf<wchar> id;
    // Item 42 gives "/item/sell?itemId=42" after the service address.
    id.Printf(u"%u", item->GetId());
    url.PrintfAppend(u"?itemId=");
    WebUrlAppendEscaped(&url, id.Ptr());
    if (CTradingPostWebPage* page = WebPage())
        page->Navigate(url.Ptr());
}

void CTradingPostDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        const FrameId self = ThisFrame();
        for (int32_t code : {TRADING_POST_CHILD_WEB, TRADING_POST_CHILD_PICKUP}) {
            // A fresh copy for each child, because placing a frame may use up the margins it is
            // given; both children are to fill the whole content area.
            RectF margins = rec->content;
            FramePlaceInMargins(FrameGetChild(self, code),
                                FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
        }
    }
}

int32_t CTradingPostDialogFrame::NativeSize(FrameParam p1) {
    return UiWebServiceWindowNativeSize(ThisFrame(), p1);
}

void CTradingPostDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != CTL_DIALOG_PAGE_MSG_TAB_SELECTED)
        return;
    // The message carries a pointer to the tab id; a message without one is ignored.
    if (const int32_t* tab = p1.As<const int32_t>())
        LoadTab(*tab);
}

}  // namespace Ui::TradingPost
