/*
 * Connects a browser to the frame system in both directions. Frame messages become browser input
 * and sizes, while the browser's reports become repaints, child frames and page loads. The view
 * registers for the player's notices on construction and turns them into calls of the script
 * functions the page has named. A view that makes its own browser holds back addresses until
 * BrowserReady, whereas an adopted browser is used at once. The dialog and the host create a view
 * as their child and handle only layout, size limits and the passing on of addresses.
 */
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Engine/TovekWeb/WebBrowser.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ui {

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t MOUSE_BUTTONS = 55;
// OnRepaint sets this bit in m_flags and the next advance clears it, so ten repaint reports
// between two advances cost one invalidation.
constexpr uint32_t FLAG_REPAINT = 1;
constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t LOADING_STYLES = 0x210;
constexpr uint32_t ERROR_STYLES = 8;
// Measured from the page's top, while frames are placed from the bottom. Layout converts it: in a
// frame 700 high the doll's y is 700 - 150 - 400 = 150.
constexpr Vec2 PAPER_DOLL_POSITION = {0.0f, 150.0f};
constexpr Vec2 PAPER_DOLL_SIZE = {300.0f, 400.0f};
constexpr uint32_t PAGE_MSG_TAB = CTL_DIALOG_PAGE_MSG_TAB_SELECTED;
constexpr uint32_t WEB_DIALOG_BACKGROUND = 14;

// A page's text is outside text: shown as text, never read as markup.
const wchar* Literal(const wchar* text, uint32_t flags = 0) {
    return MarkupQuoteCoded(TEXT_LITERAL, text, flags);
}

// The library's text is UTF-8; what cannot be decoded is left out.
std::u16string FromUtf8(const char* text) {
    const uint32_t bytes = static_cast<uint32_t>(std::strlen(text ? text : ""));
    // Text in UTF-16 never needs more units than it has bytes in UTF-8: a two-byte letter becomes
    // one unit, a four-byte character two. One more is for the terminator, and the resize then
    // cuts the string to the converted length.
    std::u16string out(bytes + 1, u'\0');
    out.resize(StrUtf8ToUtf16(out.data(), text ? text : "", bytes + 1));
    return out;
}

}  // namespace

//============================================================================
// Web view
//============================================================================

CWebView::CWebView() {
    // Each step depends on the one before. An early return leaves the later pointers null, and
    // Unregister and the handlers cope with that.
    ASSERTMSG(!m_player, "!m_player");
    CharClient::CContext* chars = CharClientContext();
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!m_player) {
        LogPrintf(LOG_ERROR, "Web view: no controlled player (m_player)");
        return;
    }
    // Registered before the character is looked up, so a view without a character still hears of
    // the gem balance and of the player's end.
    m_player->RegisterNotify(this);
    m_character = m_player->GetControlledCharacter();
    if (!m_character) {
        LogPrintf(LOG_ERROR, "Web view: no controlled character (character)");
        return;
    }
    m_coreStats = m_character->GetCoreStats();
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    m_inventory = m_character->GetInventory();
    if (m_inventory)
        m_inventory->RegisterNotify(this, WEB_VIEW_INVENTORY_LABEL);
}

CWebView::~CWebView() {
    Unregister();
}

// Runs from Teardown and again from the destructor. Clearing the pointers makes the second run do
// nothing; the inventory is left with the same label it was joined with.
void CWebView::Unregister() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, WEB_VIEW_INVENTORY_LABEL);
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    if (m_player)
        m_player->UnregisterNotify(this);
    m_inventory = nullptr;
    m_coreStats = nullptr;
    m_player = nullptr;
    m_character = nullptr;
}

void CWebView::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameRegisterMsg(self, FRAME_MSG_TEXT_RELOAD);
    // The parameter points to a variable that holds the browser pointer. A missing parameter and a
    // null pointer in that variable both lead to a new browser.
    WebBrowser::IWebBrowser* const* word = createParam ? createParam->As<WebBrowser::IWebBrowser* const>() : nullptr;
    if (word && *word) {
        // m_waiting stays false on this path, so Load goes straight to the adopted browser.
        m_wp = *word;
        m_wp->SetNotify(this);
        m_browser = m_wp;
        m_wp->SetWindowFlag(1);
        const WebBrowser::WebSize size = m_wp->GetWindowSize();
        // Clamped before the cast, since a width of -1 would otherwise become 4294967295. These
        // numbers serve as the native size until the first layout.
        m_pageWidth = static_cast<uint32_t>(std::max(size.width, 0));
        m_pageHeight = static_cast<uint32_t>(std::max(size.height, 0));
        FrameNotifyParent(self, WEB_VIEW_NOTIFY_ADOPTED, 0, m_wp);
    } else {
        // Set before the browser is created, because the view is handed over as its listener in
        // that call. Set afterwards, it would undo a BrowserReady that arrived during creation,
        // and addresses would be held back for good.
        m_waiting = true;
        m_wp = WebBrowserCreate(u"about:blank", this);
        ASSERTMSG(m_wp, "m_wp");
    }
    FrameMouseEnable(self, MOUSE_BUTTONS);
}

void CWebView::Teardown() {
    if (m_wp) {
        // The member is cleared first, so a handler that runs during the destruction finds no
        // browser and leaves it alone.
        WebBrowser::IWebBrowser* browser = m_wp;
        m_wp = nullptr;
        // An adopted browser answers to the view; it goes with it.
        if (browser->GetNotify() == this)
            browser->SetNotify(nullptr);
        WebBrowserDestroy(browser);
    }
    Unregister();
}

void CWebView::Load(const std::string& url) {
    // If A and then B are asked for while the browser starts, BrowserReady loads B alone.
    if (m_waiting) {
        // Only the newest address counts: two addresses run together would
        // make one wrong one.
        m_pendingUrl = url;
        return;
    }
    WebBrowserLoadUrl(m_wp, url.c_str());
}

void CWebView::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != WEB_VIEW_MSG_LOAD_URL) {
        LogPrintf(LOG_ERROR, "Web view: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
        return;
    }
    // A null address is ignored; the wide text is converted because the browser takes UTF-8.
    if (const wchar* url = p1.As<const wchar>())
        Load(WebBrowser::WebToUtf8(url));
}

// Serves key down, key up and typed characters alike. The key code doubles as the character, cut
// to the width of wchar; a missing record gives an event of zeros, which is still passed on.
WebBrowser::WebKeyEvent CWebView::KeyEvent(FrameParam p1) const {
    const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
    if (!key)
        return {0, 0, 0};
    return {key->key, key->modifiers, static_cast<wchar>(key->key)};
}

void CWebView::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_CHAR:
            if (m_wp)
                m_wp->KeyChar(KeyEvent(p1));
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_KEY_DOWN:
            if (m_wp)
                m_wp->KeyDown(KeyEvent(p1));
            break;
        case FRAME_MSG_KEY_UP:
            if (m_wp)
                m_wp->KeyUp(KeyEvent(p1));
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Only button 0 presses on the page and takes the focus. The frame's y counts from the
            // bottom and the page's from the top: on a page 600 high, a press at y 580 reaches the
            // browser as 20.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0) {
                if (m_wp)
                    m_wp->MouseDown(static_cast<int32_t>(mouse->x),
                                    static_cast<int32_t>(static_cast<float>(m_pageHeight) - mouse->y));
                FrameSetFocus(self);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The browser's focus follows the mouse over the frame here, apart from the frame's
            // own keyboard focus, which a press or OnFocusRequest sets.
            if (m_wp) {
                if (p1.U32())
                    m_wp->Focus();
                else
                    m_wp->Unfocus();
            }
            break;
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && m_wp) {
                const int32_t x = static_cast<int32_t>(mouse->x);
                const int32_t y = static_cast<int32_t>(static_cast<float>(m_pageHeight) - mouse->y);
                if (msgId == FRAME_MSG_MOUSE_MOVE)
                    m_wp->MouseMove(x, y);
                else
                    m_wp->MouseUp(x, y);
            }
            break;
        case FRAME_MSG_MOUSE_WHEEL:
            // For this message the button field carries the wheel's movement, so it is handed over
            // as the amount.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && m_wp)
                m_wp->MouseWheel(mouse->button);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_TIMER:
            // The spinner appears only if a page is still loading when the delay has passed, so
            // quick loads show none. The child check keeps a repeated timer from making a second
            // one.
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
                timer && timer->timerId == WEB_VIEW_LOADING_TIMER && !FrameGetChild(self, WEB_VIEW_CHILD_LOADING))
                FrameCreate(self, LOADING_STYLES, WEB_VIEW_CHILD_LOADING, CtlSpinnerProc, nullptr);
            break;
        case FRAME_MSG_ADVANCE:
            // Compared with the last advance, so the browser is resized only when the visibility
            // changes and not on every advance.
            if (const bool shown = FrameIsVisible(self); shown != m_shown) {
                m_shown = shown;
                ResizeBrowser();
            }
            if (m_flags & FLAG_REPAINT) {
                m_flags &= ~FLAG_REPAINT;
                FrameInvalidateContent(self);
            }
            break;
        case FRAME_MSG_TEXT_RELOAD:
            if (m_wp) {
                const uint32_t language = p1.U32();
                // A language index outside the known range is ignored. The page is reloaded after
                // the change, because the document on show was loaded under the old language.
                if (language < WebBrowser::WEB_LANGUAGES) {
                    WebBrowserSetLanguage(m_wp, language);
                    m_wp->Reload();
                }
            }
            break;
        default:
            break;
    }
}

void CWebView::Layout(const FrameLayoutRec& rec) {
    // Stored before ResizeBrowser, which reads these two fields, as do the conversions of mouse
    // and doll positions. A negative size counts as 0.
    m_pageWidth = static_cast<uint32_t>(std::max(rec.width, 0.0f));
    m_pageHeight = static_cast<uint32_t>(std::max(rec.height, 0.0f));
    ResizeBrowser();
    const FrameId self = ThisFrame();
    if (const FrameId loading = FrameGetChild(self, WEB_VIEW_CHILD_LOADING))
        FrameSetRect(loading, rec.content);
    if (const FrameId doll = FrameGetChild(self, WEB_VIEW_CHILD_PAPER_DOLL)) {
        // The page's coordinates count from its top.
        FrameSetPlacement(doll, {PAPER_DOLL_POSITION.x, rec.height - PAPER_DOLL_POSITION.y - PAPER_DOLL_SIZE.y},
                          PAPER_DOLL_SIZE);
    }
}

void CWebView::ResizeBrowser() {
    // A hidden view gives the browser 0 x 0 but keeps its own page size, so the next advance that
    // finds it visible can restore the full size.
    if (m_wp)
        m_wp->Resize(m_shown ? static_cast<int32_t>(m_pageWidth) : 0, m_shown ? static_cast<int32_t>(m_pageHeight) : 0);
}

int32_t CWebView::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Both sides must be non-zero; a page of 500 x 0 still reports the default square.
    if (m_pageWidth && m_pageHeight)
        *query->nativeSize = {static_cast<float>(m_pageWidth), static_cast<float>(m_pageHeight)};
    else
        *query->nativeSize = {WEB_VIEW_NATIVE_SIZE, WEB_VIEW_NATIVE_SIZE};
    return 0;
}

void CWebView::BuildContent(const FrameBuildContentRec& rec) {
    if (!m_wp)
        return;
    WebBrowser::CWebTexture* texture = m_wp->GetTexture();
    const WebBrowser::WebSize* size = m_wp->GetTextureSize();
    // Until the browser has drawn something there is nothing to add. The size test also protects
    // the divisions by the texture's size further down.
    if (!texture || !texture->GetGrTexture() || !size || size->width <= 0 || size->height <= 0)
        return;
    // A material of the frame system's kind: its flags, the default sort.
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    CIGrMaterial* material = gr->GrMaterialCreateTextured(texture->GetGrTexture(), 1, FRAME_MATERIAL_FLAGS, 0);
    if (!material)
        return;
    const Vec2 dims = {static_cast<float>(size->width), static_cast<float>(size->height)};
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterial(material, dims);
    params.SetModelRect({0.0f, 0.0f, rec.width, rec.height});
    // One texel a pixel: only the part of the texture the page fills; the
    // page's first row is the texture's first row.
    const float u = std::min(rec.width / dims.x, 1.0f);
    // With a texture of 1024 x 1024 and a frame of 700 x 600, u is about 0.684 and v about 0.586,
    // so the rectangle runs from 0.414 to 1 vertically. A frame larger than the texture is clamped
    // to 1 and shows the whole texture stretched.
    const float v = std::min(rec.height / dims.y, 1.0f);
    params.SetTextureRect({0.0f, 1.0f - v, u, 1.0f});
    FrameAddContent(ThisFrame(), params);
    // Gives back the reference taken at creation. It has to follow FrameAddContent, which still
    // gets the material through the parameters; the returns above happen before a material exists
    // and owe no release.
    gr->HandleRelease(material);
}

// Does nothing when the child is not there, so callers use it without asking first.
void CWebView::DestroyChild(int32_t code) {
    if (const FrameId child = FrameGetChild(ThisFrame(), code))
        FrameDestroy(child);
}

//----------------------------------------------------------------------------
// The browser's reports
//----------------------------------------------------------------------------

void CWebView::OnConsoleLine(const wchar* source, const wchar* message, int32_t line) {
    TStrBuf<wchar> text;
    text.Printf(u"Web Console: %s:%i - %s", source ? source : u"", line, message ? message : u"");
    std::u16string cut = text.Ptr() ? text.Ptr() : u"";
    // Text of 256 units or more is cut to 255. The cut comes before the quoting, so it cannot
    // split the markup that Literal puts around the text.
    if (cut.size() >= WEB_VIEW_CONSOLE_CHARS)
        cut.resize(WEB_VIEW_CONSOLE_CHARS - 1);
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(WEB_VIEW_CHAT_CHANNEL, Literal(cut.c_str(), MARKUP_QUOTE_ONE_LINE));
}

void CWebView::OnLoadingStarted() {
    // Only the timer starts here; the spinner itself is made in FrameMessage when the timer fires.
    FrameTimerSet(ThisFrame(), WEB_VIEW_LOADING_TIMER, WEB_VIEW_LOADING_DELAY);
}

void CWebView::OnLoadingFinished() {
    // A load may end before or after the delay, so both the timer and the spinner are removed. A
    // tooltip still open at this point goes too.
    FrameTimerKill(ThisFrame(), WEB_VIEW_LOADING_TIMER);
    DestroyChild(WEB_VIEW_CHILD_LOADING);
    DestroyChild(WEB_VIEW_CHILD_TOOLTIP);
}

void CWebView::OnDocumentCommitted(const char* url) {
    (void)url;
    // The functions a page registered are its document's: they go with it,
    // and the next document (of any origin) starts with none.
    m_coinCallback.clear();
    m_gemCallback.clear();
    m_karmaCallback.clear();
    m_inventoryCallback.clear();
}

void CWebView::OnRepaint() {
    m_flags |= FLAG_REPAINT;
}

void CWebView::OnShowText(const char* text) {
    // The spinner would lie over the message, and an earlier error box holds the same child code,
    // so both go before the new box is made.
    DestroyChild(WEB_VIEW_CHILD_LOADING);
    DestroyChild(WEB_VIEW_CHILD_ERROR);
    // Kept in a local because Literal takes a bare pointer, which has to stay valid through the
    // call below.
    const std::u16string wide = FromUtf8(text);
    ErrorCreateSimpleDialog(ThisFrame(), WEB_VIEW_CHILD_ERROR, Literal(wide.c_str()), false, false);
}

void CWebView::OnFocusRequest() {
    FrameSetFocus(ThisFrame());
}

void CWebView::OnFocusCycle() {
    FrameKillFocus(ThisFrame());
}

bool CWebView::OnPageMessage(WebBrowser::IWebBrowser* browser, const char* message, const wchar* a, const wchar* b) {
    (void)message, (void)a, (void)b;
    // Only browsers made through the bridge get their page's messages read;
    // an adopted window's page asks nothing of the game.
    if (browser && browser->GetNotify() == this)
        LogPrintf(LOG_ERROR, "Web view: a message from a page the game did not open is ignored");
    return false;
}

void CWebView::OnNewBrowser(WebBrowser::IWebBrowser* browser) {
    if (!browser)
        return;
    if (IDialogMgrCommand* mgr = UiGetDialogMgr())
        mgr->OpenWebDialog(browser);
}

//----------------------------------------------------------------------------
// The page's requests
//----------------------------------------------------------------------------

void CWebView::OnItemTooltipRequested(uint32_t itemId) {
    // Item and text tooltips share one child code, so at most one is open and either cancel
    // removes it. Because the old one goes before the lookup, an unknown item id leaves no tooltip
    // at all.
    DestroyChild(WEB_VIEW_CHILD_TOOLTIP);
    Content::IContext* content = ContentContext();
    const auto* def = content ? Content::ContentDefCast<Content::CItemDef>(content->GetItemDef(itemId)) : nullptr;
    if (!def) {
        LogPrintf(LOG_ERROR, "Web view: could not find itemDef with itemId %u", itemId);
        return;
    }
    ItemToolTipCreateParams params;
    params.itemDef = def;
    CtlDialogCreateDefault(ThisFrame(), WEB_VIEW_CHILD_TOOLTIP, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
}

void CWebView::OnItemTooltipCancelled() {
    DestroyChild(WEB_VIEW_CHILD_TOOLTIP);
}

void CWebView::OnTextTooltipRequested(const wchar* text) {
    DestroyChild(WEB_VIEW_CHILD_TOOLTIP);
    // The dialog is created with an empty text page, and the text is set on its content frame
    // afterwards.
    const FrameId dialog = CtlDialogCreateDefault(ThisFrame(), WEB_VIEW_CHILD_TOOLTIP, 0, CtlTextProc, nullptr);
    if (const FrameId page = CtlTooltipGetContent(dialog))
        CtlTextSetText(page, Literal(text));
}

void CWebView::OnTextTooltipCancelled() {
    DestroyChild(WEB_VIEW_CHILD_TOOLTIP);
}

void CWebView::OnCurrencyNotifyRegistered(const wchar* coinFunction, const wchar* gemFunction,
                                          const wchar* karmaFunction) {
    // Each registration replaces all three names. A null becomes an empty name, which
    // CallWithValue takes as not registered, so a page can drop one currency by passing null for
    // it.
    m_coinCallback = coinFunction ? coinFunction : u"";
    m_gemCallback = gemFunction ? gemFunction : u"";
    m_karmaCallback = karmaFunction ? karmaFunction : u"";
}

void CWebView::OnInventoryNotifyRegistered(const wchar* function) {
    m_inventoryCallback = function ? function : u"";
}

void CWebView::OnNetErrorShown(const WebBrowser::WebNetError& error) {
    // Two numbers share each word, the first in the low 16 bits and the second above them:
    // errorCode 5 with product 2 gives 5 + 2 * 65536 = 131077. The braces make the compiler refuse
    // a field that would not fit 32 unsigned bits, so the shift works on a full-width value.
    UiClientError record = {};
    record.error[0] = uint32_t{error.errorCode} | uint32_t{error.product} << 16;
    record.error[1] = uint32_t{error.module} | uint32_t{error.line} << 16;
    ErrorShowDialog(ThisFrame(), WEB_VIEW_CHILD_ERROR, record, 0, u"OnErrorShowNetBasic");
}

void CWebView::OnCharacterHidden() {
    DestroyChild(WEB_VIEW_CHILD_PAPER_DOLL);
}

void CWebView::OnCharacterShown(const WebBrowser::WebRect& rect) {
    const FrameId self = ThisFrame();
    FrameId doll = FrameGetChild(self, WEB_VIEW_CHILD_PAPER_DOLL);
    // Made on the first request only; later requests find the child and just move it. The
    // character is therefore handed over once, at creation.
    if (!doll) {
        doll = FrameCreate(self, CHILD_STYLES, WEB_VIEW_CHILD_PAPER_DOLL, &HeroDialog::CPaperDoll::Proc, nullptr);
        if (HeroDialog::CPaperDoll* object = HeroDialog::CPaperDoll::FromFrameId(doll))
            object->SetCharacter(m_character);
    }
    ASSERTMSG(doll, "paperDoll");
    if (!doll)
        return;
    // A rectangle whose edges are swapped gives 0 and not a negative size.
    const float width = std::max(rect.right - rect.left, 0.0f);
    const float height = std::max(rect.bottom - rect.top, 0.0f);
    // The rectangle's bottom edge, counted from the page's top, becomes the frame's lower edge: on
    // a page 600 high, top 100 and bottom 300 give y 300 and height 200.
    FrameSetPlacement(doll, {rect.left, static_cast<float>(m_pageHeight) - rect.bottom}, {width, height});
}

void CWebView::OnTabUrlSet(uint32_t tab, const wchar* url) {
    // The page names the address: only the game's own services are loaded.
    if (!WebBrowserIsServiceUrl(url)) {
        LogPrintf(LOG_ERROR, "Web view: a tab's address outside the game's services is not loaded");
        return;
    }
    // The view's parent is its container, so the tab message goes one level higher. It carries the
    // address of a local, which the receiver may use only during the call.
    const FrameId grandparent = FrameGetParent(FrameGetParent(ThisFrame()));
    const int32_t tabId = static_cast<int32_t>(tab);
    if (grandparent)
        FrameSendMsg(grandparent, PAGE_MSG_TAB, &tabId, nullptr);
    WebBrowserLoadUrl(m_wp, WebBrowser::WebToUtf8(url).c_str());
}

void CWebView::BrowserReady() {
    // Only the first report after creation does anything; an adopted browser never waits, so its
    // reports end here.
    if (!m_waiting)
        return;
    m_waiting = false;
    if (m_pendingUrl.empty() || !m_wp)
        return;
    // Taken into a local so that a Load made while this address is being loaded cannot change the
    // text in use. The clear is needed because a moved-from string is not guaranteed to be empty.
    const std::string url = std::move(m_pendingUrl);
    m_pendingUrl.clear();
    WebBrowserLoadUrl(m_wp, url.c_str());
}

//----------------------------------------------------------------------------
// The player's state
//----------------------------------------------------------------------------

void CWebView::CallWithValue(const std::u16string& function, uint32_t value) {
    // An empty name means the page has registered nothing, or that a new document has dropped the
    // registration.
    if (function.empty() || !m_wp)
        return;
    TStrBuf<wchar> argument;
    // Printed as unsigned, so an amount above 2147483647 does not reach the page as a negative
    // number.
    argument.Printf(u"%u", value);
    WebBrowserCallJs(m_wp, function.c_str(), argument.Ptr());
}

// The page is told only that something changed, not what. A page without a registered function
// costs nothing here.
void CWebView::InventoryChanged() {
    if (!m_inventoryCallback.empty() && m_wp)
        WebBrowserCallInventoryFunction(m_wp, m_inventoryCallback.c_str());
}

void CWebView::OnCommerceBalanceChanged(CharClient::CPlayer* player) {
    if (player)
        CallWithValue(m_gemCallback, player->GetAccountMgr()->GetCommerceBalance());
}

void CWebView::OnPlayerDestroyed(CharClient::CPlayer* player) {
    // Another player's end is ignored. Clearing the pointer keeps Unregister from calling into the
    // destroyed player later.
    if (player && player == m_player) {
        m_player->UnregisterNotify(this);
        m_player = nullptr;
    }
}

// This handler and those down to OnItemDefNotice drop their arguments and end in the same page
// call. A swap of two items is one notice and so one call.
void CWebView::OnItemEquipped(CharClient::ICharacter*, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemUnequipped(CharClient::ICharacter*, ItemClient::IItem*, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemAdded(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemMoved(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemRemoved(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemQuantityChanged(CharClient::ICharacter*, ItemClient::IItem*, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemsSwapped(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) {
    InventoryChanged();
}
void CWebView::OnServerNotice(CharClient::ICharacter*) {
    InventoryChanged();
}
void CWebView::OnGiftItemReceived(CharClient::ICharacter*, ItemClient::IItem*) {
    InventoryChanged();
}
void CWebView::OnBagChanged(CharClient::ICharacter*, ItemClient::IItem*, uint32_t) {
    InventoryChanged();
}
void CWebView::OnSelectedWeaponSetChanged(CharClient::ICharacter*, uint32_t, uint32_t) {
    InventoryChanged();
}
void CWebView::OnItemDefNotice(CharClient::ICharacter*, const Content::CItemDef*) {
    InventoryChanged();
}

void CWebView::OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) {
    (void)oldCoins;
    // The page gets the amount now held, read from the inventory; the old amount in the notice is
    // not used.
    CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr;
    if (inventory)
        CallWithValue(m_coinCallback, inventory->GetCoins());
}

void CWebView::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    // The pointer must be gone before the view's own teardown, which would otherwise leave a
    // destroyed inventory. Nothing here registers with another one, since that happens only in the
    // constructor.
    if (m_inventory)
        m_inventory->UnregisterNotify(this, WEB_VIEW_INVENTORY_LABEL);
    m_inventory = nullptr;
}

void CWebView::OnKarmaChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    // As with coins, the current value is read from the character and the previous one is dropped.
    const CharClient::ICoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (stats)
        CallWithValue(m_karmaCallback, stats->GetKarma());
}

void CWebView::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    (void)character;
    // Leaves and forgets the stats while they can still be reached, so that Unregister skips them
    // afterwards.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
}

//============================================================================
// Web dialog
//============================================================================

void CWebDialog::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    WebBrowser::IWebBrowser* const* word = createParam ? createParam->As<WebBrowser::IWebBrowser* const>() : nullptr;
    WebBrowser::IWebBrowser* browser = word ? *word : nullptr;
    // The view receives the address of this local, never null itself, and reads it while it is
    // being created. If no browser came with the dialog, the pointer in it is null and the view
    // makes its own.
    FrameCreate(self, CHILD_STYLES, 0, &CWebView::Proc, &browser);
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 10.0f);
        CtlDialogSetBackgroundBase(dialog, WEB_DIALOG_BACKGROUND);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
    }
    // m_registered records whether there was an event client to join, so that Teardown leaves only
    // what was really joined.
    if (EventClient::IContext* events = EventClientContext()) {
        events->AddNotify(this);
        m_registered = true;
    }
}

void CWebDialog::Teardown() {
    if (!m_registered)
        return;
    // Asked for again and not remembered, because the event client may have gone before the
    // dialog.
    if (EventClient::IContext* events = EventClientContext())
        events->RemoveNotify(this);
    m_registered = false;
}

void CWebDialog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Messages other than layout leave the record null and end at the test below.
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    // A copy, because the placing call takes a pointer it may write through and the layout record
    // is const.
    RectF margins = rec->content;
    FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT,
                        &margins, nullptr);
}

int32_t CWebDialog::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {WEB_DIALOG_NATIVE_WIDTH, WEB_DIALOG_NATIVE_HEIGHT};
    return 0;
}

void CWebDialog::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != CTL_DIALOG_PAGE_MSG_SIZE_ADJUST)
        return;
    // The proposed width and height are corrected in place: 350 x 500 becomes 400 x 500. There is
    // no upper limit.
    if (float* size = p1.As<float>()) {
        size[0] = std::max(size[0], WEB_DIALOG_MIN_WIDTH);
        size[1] = std::max(size[1], WEB_DIALOG_MIN_HEIGHT);
    }
}

void CWebDialog::OnEventsReset() {
    // The dialog goes at once, inside the reset: its teardown leaves the
    // event client, which forgets whoever stays.
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    // Destroying the dialog takes this page with it; without a parent the page destroys itself.
    // This object may be gone afterwards, so nothing of it may be used after the call.
    FrameDestroy(dialog ? dialog : self);
}

//============================================================================
// Web page host
//============================================================================

namespace {

constexpr float HOST_MIN_WIDTH = 200.0f;
constexpr float HOST_MAX_WIDTH = 700.0f;
constexpr float HOST_MIN_HEIGHT = 300.0f;
constexpr float HOST_MAX_HEIGHT = 600.0f;

// A container for one view. It hands addresses down from its owner or from a child's notification,
// gives the view all of its content area, and answers size questions for it.
class CWebPageHost final : public TCtlInstance<CWebPageHost> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // A null browser makes the view create one, so addresses sent early are held there until
        // that browser is ready.
        WebBrowser::IWebBrowser* none = nullptr;
        FrameCreate(ThisFrame(), CHILD_STYLES, WEB_PAGE_HOST_CHILD_VIEW, &CWebView::Proc, &none);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The view can be missing, for instance while the host is being built or taken down, so
        // both branches that use it test it first.
        const FrameId view = FrameGetChild(ThisFrame(), WEB_PAGE_HOST_CHILD_VIEW);
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // The view's own notice of an adopted browser has another id and is ignored here.
            if (rec && rec->notifyId == 3 && view)
                FrameSendMsg(view, WEB_VIEW_MSG_LOAD_URL, rec->data, nullptr);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && view) {
                RectF margins = rec->content;
                FramePlaceInMargins(view, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins,
                                    nullptr);
            }
        } else if (msgId == FRAME_MSG_SIZE_QUERY) {
            if (const FrameSizeQueryMsg* query = p1.As<const FrameSizeQueryMsg>(); query && query->replacement) {
                // Each side is bounded separately: a query of 900 x 250 is answered with 700 x
                // 300.
                query->replacement[0] = std::clamp(query->width, HOST_MIN_WIDTH, HOST_MAX_WIDTH);
                query->replacement[1] = std::clamp(query->height, HOST_MIN_HEIGHT, HOST_MAX_HEIGHT);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const FrameId self = ThisFrame();
        Vec2 size = FrameGetNativeSize(FrameGetChild(self, WEB_PAGE_HOST_CHILD_VIEW));
        // A parent that is no dialog leaves the margins 0.
        const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetParent(self));
        // The dialog's margins are taken off the view's native size: a view of 400 with 10 on the
        // left and right gives 380.
        size.x -= margins.left + margins.right;
        size.y -= margins.top + margins.bottom;
        *query->nativeSize = size;
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == WEB_VIEW_MSG_LOAD_URL)
            FrameSendMsg(FrameGetChild(ThisFrame(), WEB_PAGE_HOST_CHILD_VIEW), WEB_VIEW_MSG_LOAD_URL, p1, nullptr);
    }
};

}  // namespace

// Makes the host available outside, since its class is local to the code here.
int32_t UiWebPageHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CWebPageHost::Proc(hdr, p1, p2);
}

int32_t UiWebServiceWindowNativeSize(FrameId page, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // With margins of 10 on each side the page gets 655 x 680, so page and margins together come
    // to the fixed window size.
    const CtlDialogMargins margins = CtlDialogGetMargins(FrameGetParent(page));
    *query->nativeSize = {WEB_SERVICE_WINDOW_WIDTH - margins.left - margins.right,
                          WEB_SERVICE_WINDOW_HEIGHT - margins.top - margins.bottom};
    return 0;
}

}  // namespace Ui
