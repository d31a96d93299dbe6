#pragma once
// The web view: one browser's page drawn into a frame, fed the frame's size,
// input and focus, with game UI over the page on the page's request (item
// and text tooltips, the character, error boxes) and the page's registered
// functions called when the player's currencies or inventory change. The
// web dialog (a window showing a browser a page opened) and the web page
// host (the container the trading post and the store put under their
// pages) hold one view each.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/WebBrowser/WebBrowser.h"

#include <string>

struct FrameLayoutRec;
struct FrameBuildContentRec;

namespace Ui {

enum : int32_t {
    WEB_VIEW_CHILD_ERROR = 0,
    WEB_VIEW_CHILD_TOOLTIP = 1,
    WEB_VIEW_CHILD_LOADING = 3,
    WEB_VIEW_CHILD_PAPER_DOLL = 4,
};
// Control message: load a wide URL (p1).
constexpr uint32_t WEB_VIEW_MSG_LOAD_URL = 71;
// Notification to the parent when a browser was adopted (value 0, data the browser).
constexpr uint32_t WEB_VIEW_NOTIFY_ADOPTED = 4;
constexpr uint32_t WEB_VIEW_LOADING_TIMER = 0;
constexpr float WEB_VIEW_LOADING_DELAY = 0.4f;
constexpr float WEB_VIEW_NATIVE_SIZE = 400.0f;
constexpr uint32_t WEB_VIEW_CHAT_CHANNEL = 2;
constexpr uint32_t WEB_VIEW_CONSOLE_CHARS = 256;
constexpr const wchar* WEB_VIEW_INVENTORY_LABEL = u"Commerce Dialog";

class CWebView final : public TCtlInstance<CWebView>,
                       public WebBrowser::IWebBrowserMessageNotify,
                       public CharClient::IPlayerNotify,
                       public CharClient::IInventoryNotify,
                       public CharClient::ICoreStatsNotify {
public:
    CWebView();
    ~CWebView() override;
    CWebView(const CWebView&) = delete;
    CWebView& operator=(const CWebView&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    WebBrowser::IWebBrowser* GetBrowser() const { return m_wp; }
    bool IsWaiting() const { return m_waiting; }

    // IWebBrowserNotify
    void OnConsoleLine(const wchar* source, const wchar* message, int32_t line) override;
    void OnLoadingStarted() override;
    void OnLoadingFinished() override;
    void OnRepaint() override;
    void OnShowText(const char* text) override;
    void OnFocusRequest() override;
    void OnFocusCycle() override;
    bool OnPageMessage(WebBrowser::IWebBrowser* browser, const char* message, const wchar* a,
                       const wchar* b) override;
    void OnNewBrowser(WebBrowser::IWebBrowser* browser) override;
    void OnDocumentCommitted(const char* url) override;
    // IWebBrowserMessageNotify
    void OnItemTooltipRequested(uint32_t itemId) override;
    void OnItemTooltipCancelled() override;
    void OnTextTooltipRequested(const wchar* text) override;
    void OnTextTooltipCancelled() override;
    void OnCurrencyNotifyRegistered(const wchar* coinFunction, const wchar* gemFunction,
                                    const wchar* karmaFunction) override;
    void OnInventoryNotifyRegistered(const wchar* function) override;
    void OnNetErrorShown(const WebBrowser::WebNetError& error) override;
    void OnCharacterHidden() override;
    void OnCharacterShown(const WebBrowser::WebRect& rect) override;
    void OnTabUrlSet(uint32_t tab, const wchar* url) override;
    void BrowserReady() override;
    // IPlayerNotify
    void OnCommerceBalanceChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemMoved(CharClient::ICharacter* character, uint32_t sourceLocationType, uint32_t sourceSlot,
                     uint32_t destLocationType, uint32_t destSlot) override;
    void OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemQuantityChanged(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t value) override;
    void OnItemsSwapped(CharClient::ICharacter* character, uint32_t locationTypeA, uint32_t slotA,
                        uint32_t locationTypeB, uint32_t slotB) override;
    void OnServerNotice(CharClient::ICharacter* character) override;
    void OnGiftItemReceived(CharClient::ICharacter* character, ItemClient::IItem* item) override;
    void OnBagChanged(CharClient::ICharacter* character, ItemClient::IItem* bagItem, uint32_t bagSlot) override;
    void OnSelectedWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                    uint32_t oldOffHandSlot) override;
    void OnItemDefNotice(CharClient::ICharacter* character, const Content::CItemDef* itemDef) override;
    void OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    // ICoreStatsNotify
    void OnKarmaChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    void Load(const std::string& url);
    void CallWithValue(const std::u16string& function, uint32_t value);
    void InventoryChanged();
    void Layout(const FrameLayoutRec& rec);
    void ResizeBrowser();
    void BuildContent(const FrameBuildContentRec& rec);
    void DestroyChild(int32_t code);
    WebBrowser::WebKeyEvent KeyEvent(FrameParam p1) const;
    void Unregister();

    WebBrowser::IWebBrowser* m_wp = nullptr;
    uint32_t m_pageWidth = 0;
    uint32_t m_pageHeight = 0;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::ICharacter* m_character = nullptr;
    CharClient::IInventory* m_inventory = nullptr;
    CharClient::ICoreStats* m_coreStats = nullptr;
    std::u16string m_inventoryCallback;
    uint32_t m_flags = 0;
    std::u16string m_coinCallback;
    std::u16string m_gemCallback;
    std::u16string m_karmaCallback;
    bool m_waiting = false;
    // Whether the view was visible at its last advance: a hidden page is not
    // rendered (its browser has no size meanwhile).
    bool m_shown = true;
    std::string m_pendingUrl;
};

// The window of a browser a page opened: adopts it (create record: a
// pointer to the browser word) and goes when the event client says so.
class CWebDialog final : public TCtlInstance<CWebDialog>,
                         public EventClient::IEventBroadcastNotify,
                         public CDialogBase {
public:
    static constexpr uint32_t DIALOG_ID = 2;
    CWebDialog() : CDialogBase(DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnEventsReset() override;

private:
    bool m_registered = false;
};

constexpr float WEB_DIALOG_MIN_WIDTH = 400.0f;
constexpr float WEB_DIALOG_MIN_HEIGHT = 300.0f;
constexpr float WEB_DIALOG_NATIVE_WIDTH = 700.0f;
constexpr float WEB_DIALOG_NATIVE_HEIGHT = 600.0f;

// The web page host: a view with a new browser (child 1), its size bounded
// to 200..700 x 300..600; control message 71 and notification 3 from a
// child pass a URL to the view.
constexpr int32_t WEB_PAGE_HOST_CHILD_VIEW = 1;
int32_t UiWebPageHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The native size of a service window's page (the trading post, the store):
// 675 x 700 less the margins of its dialog.
constexpr float WEB_SERVICE_WINDOW_WIDTH = 675.0f;
constexpr float WEB_SERVICE_WINDOW_HEIGHT = 700.0f;
int32_t UiWebServiceWindowNativeSize(FrameId page, FrameParam p1);

}  // namespace Ui
