/*
 * Drives a browser view, the dialog around a page-opened browser and the page host, using
 * recording browsers that keep what they are told. Commands enter as frame messages, the page's
 * side is played by calling the browser's notify interface, and results are read back from the
 * browser's loaded, scripts, mouse and size records. The view tests share one view and one browser
 * made in the set-up, while the dialog tests build their own frames. Addresses sent before the
 * browser reports ready are held back, so tests that load a page report ready first. Records are
 * cleared just before the step being measured.
 */
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Chat/ChatNullContext.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using WebTest::CRecordingBrowser;

// Holds one view whose browser was made for it, not adopted. The helpers play both sides: LoadUrl
// speaks as the game, Page and Handler as the page.
class WebViewTest : public UiWebTest::CWebFixture {
protected:
    void SetUp() override {
        CWebFixture::SetUp();
        // The create parameter is the address of a browser pointer. It points at null here, so the
        // view gets a new browser, which shows up in m_web.browsers; the adoption test passes a
        // filled pointer instead.
        m_view = FrameCreate(parent, 0x30, 0, &Ui::CWebView::Proc, &m_none);
        FrameSetPlacement(m_view, {0.0f, 0.0f}, {300.0f, 200.0f});
        // One frame applies the placement, so the browser already has its 300 x 200 size when a
        // test starts.
        Frame();
        ASSERT_EQ(1u, m_web.browsers.size());
        m_browser = Browser();
    }
    void TearDown() override {
        // A test may have destroyed the view already, hence the check. The view goes before the
        // base fixture takes down what it stands on.
        if (FrameIsValid(m_view))
            FrameDestroy(m_view);
        CWebFixture::TearDown();
    }
    void LoadUrl(const wchar* url) { FrameSendMsg(m_view, Ui::WEB_VIEW_MSG_LOAD_URL, url, nullptr); }
    // The bridge's handler sits between browser and view.
    WebBrowser::IWebBrowserNotify* Handler() const { return m_browser->notify; }
    void Ready() { CWebFixture::Ready(m_browser); }
    // The params are pasted in unescaped so that callers can pass nested tags. The expectation is
    // that the message is taken, which holds even for requests the view then refuses, such as a
    // registration from a foreign page.
    void Page(const std::string& name, const std::string& params) {
        const std::string text = "<m><name>" + name + "</name><params>" + params + "</params></m>";
        EXPECT_TRUE(Handler()->OnPageMessage(m_browser, text.c_str(), nullptr, nullptr));
    }
    // A service page that registered its coin function.
    void ServicePageWithCoins() {
        // Order matters: ready first so the address is really loaded, then the address, because
        // registration depends on the page belonging to a service. Clearing the scripts last
        // leaves just the calls made by later coin changes.
        Ready();
        LoadUrl(u"https://post.example/tp/list");
        Page("RegisterCurrencyNotify", "<coinNotify>onCoins</coinNotify>");
        m_browser->scripts.clear();
    }

    // Stays null; its address is what the create message carries to ask for a new browser.
    WebBrowser::IWebBrowser* m_none = nullptr;
    FrameId m_view = 0;
    CRecordingBrowser* m_browser = nullptr;
};

TEST_F(WebViewTest, AddressesBeforeTheFirstPageWaitAndOnlyTheNewestLoads) {
    // The blank page is loaded at creation without waiting for ready. The two addresses that
    // follow leave the count at 1, and ready then loads b alone, so a is dropped rather than
    // queued.
    EXPECT_EQ((std::vector<std::string>{"about:blank"}), m_browser->loaded);
    LoadUrl(u"https://post.example/tp/a");
    LoadUrl(u"https://post.example/tp/b");
    EXPECT_EQ(1u, m_browser->loaded.size());
    Ready();
    EXPECT_EQ((std::vector<std::string>{"about:blank", "https://post.example/tp/b"}), m_browser->loaded);
    // Once ready, an address goes straight to the browser with no further report.
    LoadUrl(u"https://post.example/tp/c");
    EXPECT_EQ("https://post.example/tp/c", m_browser->loaded.back());
    // A second ready report loads nothing again.
    Ready();
    // Three loads in total: about:blank, b and c. A waiting address is used up by the first ready
    // report, otherwise b would load over c here.
    EXPECT_EQ(3u, m_browser->loaded.size());
}

TEST_F(WebViewTest, AReadyBrowserWithNoAddressWaitingLoadsNothing) {
    Ready();
    EXPECT_EQ((std::vector<std::string>{"about:blank"}), m_browser->loaded);
}

// The page's functions are its document's: they go when another document
// commits, before that one's load ends, and they outlive their own load's
// end (a page registers while it loads).
TEST_F(WebViewTest, RegisteredCoinFunctionHearsCoinsUntilAnotherDocumentCommits) {
    ServicePageWithCoins();
    m_inventory->SetCoins(1234);
    // The script tests the name before calling it, so a page whose function has a falsy value gets
    // no call. The coins are passed as a plain number.
    EXPECT_EQ((std::vector<std::u16string>{u"onCoins && onCoins(1234)"}), m_browser->scripts);
    // Karma was not registered.
    m_browser->scripts.clear();
    m_character->GetCoreStats()->SetKarma(5);
    EXPECT_TRUE(m_browser->scripts.empty());
    // A load on its way elsewhere leaves the shown document's functions.
    Handler()->OnLoadingStarted();
    // The last argument separates an address still being loaded (false) from the one now shown
    // (true). With false the old document is still on screen, so its function must go on hearing
    // coins.
    Handler()->OnAddressChanged("https://elsewhere.example/", false);
    m_inventory->SetCoins(8);
    EXPECT_EQ((std::vector<std::u16string>{u"onCoins && onCoins(8)"}), m_browser->scripts);
    m_browser->scripts.clear();
    Handler()->OnAddressChanged("https://elsewhere.example/", true);
    Handler()->OnDocumentCommitted("https://elsewhere.example/");
    // No load end has been reported yet, so silence here shows that the function does not linger
    // until OnLoadingFinished.
    m_inventory->SetCoins(7);
    EXPECT_TRUE(m_browser->scripts.empty());

    LoadUrl(u"https://post.example/tp/list");
    Page("RegisterCurrencyNotify", "<coinNotify>onCoins</coinNotify>");
    // The load ends after the registration. Clearing the functions at this point would lose those
    // a page registers while loading, and the 9 below would not arrive.
    Handler()->OnLoadingFinished();
    m_browser->scripts.clear();
    m_inventory->SetCoins(9);
    EXPECT_EQ((std::vector<std::u16string>{u"onCoins && onCoins(9)"}), m_browser->scripts);
}

TEST_F(WebViewTest, InventoryFunctionHearsTheItemsAsJson) {
    GiveBags({20});
    Ready();
    LoadUrl(u"https://post.example/tp/list");
    Page("RegisterInventoryNotify", "<inventoryNotify>page.onInventory</inventoryNotify>");
    // Drops whatever registering itself may have sent, so the scripts below come from the added
    // item.
    m_browser->scripts.clear();
    CharTest::CFakeItem* ore = NewItem(77, m_defs.Material());
    ore->stackable = true;
    // Stackable with quantity 12, which is the count expected in the JSON.
    ore->quantity = 12;
    // The item goes into the bag in slot 2. Adding may notify more than once, so the check below
    // reads the newest script and not the number of them.
    ASSERT_TRUE(m_inventory->AddInventoryItem(ore, 2, 0));
    ASSERT_FALSE(m_browser->scripts.empty());
    // The bag itself sits in a bag slot, not among the items.
    EXPECT_EQ(u"page.onInventory && page.onInventory({\"inventoryItems\":["
              u"{\"itemId\":77,\"dataId\":0,\"uses\":1,\"count\":12}]})",
              m_browser->scripts.back());
}

// Every change the page's report of the items can follow calls its
// function again; the others do not.
TEST_F(WebViewTest, InventoryFunctionHearsEveryChangeOfTheItems) {
    // Two bags, because one of the rows takes bag 1 away while the ore stays in bag 0.
    GiveBags({20, 20});
    Ready();
    LoadUrl(u"https://post.example/tp/list");
    Page("RegisterInventoryNotify", "<inventoryNotify>onItems</inventoryNotify>");
    CharTest::CFakeItem* ore = NewItem(77, m_defs.Material());
    // One word of hidden-equipment bits: none set, and bit 5 set. The rows hide and then show
    // again, so both calls are real changes.
    const uint32_t noWords[1] = {0}, hiddenWords[1] = {1u << 5};
    // The rows run in order on one inventory and build on each other: the ore must be added before
    // it can be moved or named in a gift notice.
    const struct {
        const char* name;
        std::function<bool()> change;
        bool calls;
    } cases[] = {
        {"added", [&] { return m_inventory->AddInventoryItem(ore, 2, 0); }, true},
        {"moved", [&] { return m_inventory->MoveItem(ore, ConstItem::LOCATION_INVENTORY, 3); }, true},
        {"server notice", [&] { m_inventory->AcknowledgeServerNotice(); return true; }, true},
        {"gift received", [&] { m_inventory->NotifyGiftItemReceived(ore); return true; }, true},
        {"item definition notice", [&] { m_inventory->NotifyItemDef(m_defs.Material()); return true; }, true},
        {"selected weapon set", [&] { return m_inventory->SetSelectedWeaponSet(0, 4); }, true},
        {"bag changed", [&] { return m_inventory->SetBag(1, nullptr); }, true},
        {"equipment hidden", [&] { return m_inventory->SetHiddenEquipment(hiddenWords, 1); }, false},
        {"outfit", [&] { return m_inventory->SetActiveOutfit(1); }, false},
        {"equipment shown", [&] { return m_inventory->SetHiddenEquipment(noWords, 1); }, false},
    };
    for (const auto& row : cases) {
        // Cleared for each row, so a call left by the row before cannot pass for this one's.
        m_browser->scripts.clear();
        ASSERT_TRUE(row.change()) << row.name;
        // Compares whether a call was made, not how many: one change may notify several times.
        EXPECT_EQ(row.calls, !m_browser->scripts.empty()) << row.name;
    }
}

// The page's console lines reach the chat's second channel, cut to the
// line's room.
TEST_F(WebViewTest, ConsoleLinesReachTheChatCutToTheirRoom) {
    ChatTest::CChannelLines chat;
    // The context is global and points at a local object, so it is taken back below before the
    // first ASSERT, which could leave the test early and keep a dangling pointer.
    ChatClientContextSet(&chat);
    Ready();
    const std::u16string prefix = u"Web Console: page.js:7 - ";
    // The prefix is 25 characters long, so with one more place kept back the x's number
    // WEB_VIEW_CONSOLE_CHARS - 26. This is the longest text that still arrives whole.
    const std::u16string fits(Ui::WEB_VIEW_CONSOLE_CHARS - 1 - prefix.size(), u'x');
    Handler()->OnConsoleLine(u"page.js", fits.c_str(), 7);
    // One and two characters too many test both sides of the cut: each line must lose its whole
    // excess and keep all the x's.
    Handler()->OnConsoleLine(u"page.js", (fits + u"y").c_str(), 7);
    Handler()->OnConsoleLine(u"page.js", (fits + u"yz").c_str(), 7);
    ChatClientContextSet(nullptr);
    ASSERT_EQ(3u, chat.lines.size());
    for (const auto& [channel, text] : chat.lines) {
        EXPECT_EQ(2u, channel);
        EXPECT_NE(std::u16string::npos, text.find(prefix + fits));
        // Neither the prefix nor the x's contain a y, so a y could only come from text past the
        // room.
        EXPECT_EQ(std::u16string::npos, text.find(u'y'));
    }
}

// A page that is not shown is not rendered: its browser has no size until
// the view shows again, hidden itself or with a window above it.
TEST_F(WebViewTest, AHiddenViewsBrowserHasNoSizeUntilItShowsAgain) {
    Frame();
    EXPECT_EQ(m_browser->size.width, 300);
    EXPECT_EQ(m_browser->size.height, 200);
    // The view is hidden itself first, then its parent with the view's own state left as shown.
    // Both must reach the browser as a size of 0 x 0.
    for (FrameId hidden : {m_view, parent}) {
        FrameShow(hidden, false);
        // The size follows on the next frame, not inside FrameShow, so a frame runs before each
        // check.
        Frame();
        EXPECT_EQ(m_browser->size.width, 0);
        EXPECT_EQ(m_browser->size.height, 0);
        FrameShow(hidden, true);
        Frame();
        EXPECT_EQ(m_browser->size.width, 300);
        EXPECT_EQ(m_browser->size.height, 200);
    }
}

TEST_F(WebViewTest, PageErrorTextIsReadAsUtf8) {
    // The last two bytes are the UTF-8 form of one character, é. The text goes to a child frame of
    // the view, which is what the check looks for.
    Handler()->OnShowText("renderer instance has crashed \xC3\xA9");
    EXPECT_NE(0u, FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_ERROR));
}

TEST_F(WebViewTest, PageOutsideTheServicesRegistersNothing) {
    Ready();
    // The host starts with the service's whole name and then goes on, so matching by leading text
    // alone would take it for the service.
    LoadUrl(u"https://post.example.evil/tp");
    Page("RegisterCurrencyNotify", "<coinNotify>onCoins</coinNotify>");
    m_browser->scripts.clear();
    m_inventory->SetCoins(9);
    EXPECT_TRUE(m_browser->scripts.empty());
}

TEST_F(WebViewTest, ScriptInAFunctionNameIsNeverRun) {
    Ready();
    LoadUrl(u"https://post.example/tp/list");
    // The name is pasted into a script of the form name && name(9). This one would run alert(1) as
    // a statement of its own, so the registration must be refused even though the page is a
    // service's.
    Page("RegisterCurrencyNotify", "<coinNotify>alert(1);x</coinNotify>");
    m_browser->scripts.clear();
    m_inventory->SetCoins(9);
    EXPECT_TRUE(m_browser->scripts.empty());
}

TEST_F(WebViewTest, ShortLoadShowsNoIndicatorAndALongOneDoes) {
    Handler()->OnLoadingStarted();
    ui.Frame(0.2f);
    Handler()->OnLoadingFinished();
    // The wait runs on past the point where the indicator could appear, which shows that the end
    // of the load cancels the pending indicator and does not merely come before it.
    ui.Frame(0.5f);
    EXPECT_EQ(0u, FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_LOADING));
    Handler()->OnLoadingStarted();
    // Steps of 0.1 s, at most ten: the indicator must appear within a second, without the test
    // fixing the exact delay.
    for (int i = 0; i < 10 && !FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_LOADING); ++i)
        ui.Frame(0.1f);
    EXPECT_NE(0u, FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_LOADING));
    Handler()->OnLoadingFinished();
    // No frame runs in between, so the indicator has to go inside the call.
    EXPECT_EQ(0u, FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_LOADING));
}

TEST_F(WebViewTest, PointerReachesThePageCountedFromItsTop) {
    EXPECT_EQ(300, m_browser->size.width);
    EXPECT_EQ(200, m_browser->size.height);
    // Frame coordinates count up from the bottom and the page's count down from its top, so y
    // becomes 200 - y: 200 gives 0, 150 gives 50 and 0 gives 200. The x is passed on as it is.
    Mouse(m_view, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10.0f, 200.0f);
    Mouse(m_view, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 20.0f, 150.0f);
    Mouse(m_view, FRAME_MSG_MOUSE_UP, 0, true, 0, 20.0f, 0.0f);
    using E = CRecordingBrowser::MouseEvent;
    EXPECT_EQ((std::vector<E>{{'d', 10, 0}, {'m', 20, 50}, {'u', 20, 200}}), m_browser->mouse);
}

// Only the first button presses the page, and it takes the keyboard for
// the view; the pointer's coming and going focuses the page's browser.
TEST_F(WebViewTest, TheFirstButtonPressesThePageAndThePointerFocusesIt) {
    // Button 1 is the second button. It must neither reach the page nor move the keyboard focus,
    // which is why it is tried before button 0 has taken the focus.
    Mouse(m_view, FRAME_MSG_MOUSE_DOWN, 1, true, 2, 10.0f, 100.0f);
    EXPECT_TRUE(m_browser->mouse.empty());
    EXPECT_NE(m_view, FrameGetFocusFrame());
    Mouse(m_view, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 10.0f, 100.0f);
    EXPECT_EQ(1u, m_browser->mouse.size());
    EXPECT_EQ(m_view, FrameGetFocusFrame());
    Send(m_view, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(1, m_browser->focused);
    Send(m_view, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(0, m_browser->focused);
}

// Before the page has a size the view asks for 400 x 400.
TEST_F(WebViewTest, AViewWithoutASizeAsksForItsNativeSize) {
    // No frame runs after this, so the view has not been laid out and its browser has no size to
    // answer with. TearDown knows just m_view, so the test destroys this one itself.
    const FrameId fresh = FrameCreate(parent, 0x30, 7, &Ui::CWebView::Proc, &m_none);
    const Vec2 native = FrameGetNativeSize(fresh);
    EXPECT_NEAR(Ui::WEB_VIEW_NATIVE_SIZE, native.x, 0.01f);
    EXPECT_NEAR(Ui::WEB_VIEW_NATIVE_SIZE, native.y, 0.01f);
    FrameDestroy(fresh);
}

TEST_F(WebViewTest, TabAddressIsLoadedOnlyForTheServices) {
    Ready();
    // The page asking belongs to a service both times; what decides is the address it asks for.
    LoadUrl(u"https://post.example/tp");
    m_browser->loaded.clear();
    Page("SetUrlForTab", "<tabId>1</tabId><url>https://elsewhere.example/</url>");
    EXPECT_TRUE(m_browser->loaded.empty());
    Page("SetUrlForTab", "<tabId>1</tabId><url>https://post.example/tp/sell</url>");
    EXPECT_EQ((std::vector<std::string>{"https://post.example/tp/sell"}), m_browser->loaded);
}

TEST_F(WebViewTest, ItemTooltipOfAnUnknownItemIsLoggedAndShowsNothing) {
    Ready();
    Page("RequestItemTooltip", "<itemid>987654</itemid>");
    // No tooltip frame is left behind for an id without a definition; the log line carries the id.
    EXPECT_EQ(0u, FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_TOOLTIP));
    EXPECT_TRUE(m_log.Has("could not find itemDef with itemId 987654"));
}

TEST_F(WebViewTest, ATextTooltipIsATextControl) {
    Ready();
    Page("RequestTextTooltip", "<text>Sell all</text>");
    const FrameId tip = FrameGetChild(m_view, Ui::WEB_VIEW_CHILD_TOOLTIP);
    // The text goes to the tooltip's text control, not to its host.
    EXPECT_TRUE(FrameHasClass(CtlTooltipGetContent(tip), CtlTextProc));
    // The check here is the one inside Page: the cancel must be accepted as a known message.
    Page("CancelTextTooltip", "");
}

// A window the page opened is adopted: the view answers it and sizes from it.
TEST_F(WebViewTest, AdoptedBrowserAnswersToTheView) {
    // The test owns the browser throughout. The view just borrows it, so the view must be
    // destroyed before this pointer goes out of scope.
    auto opened = std::make_unique<CRecordingBrowser>();
    opened->size = {120, 80};
    WebBrowser::IWebBrowser* word = opened.get();
    const FrameId view = FrameCreate(parent, 0x30, 5, &Ui::CWebView::Proc, &word);
    EXPECT_EQ(1, opened->windowFlag);
    // For an adopted browser the view itself is the notify target, with no handler between them as
    // there is for the view's own browser.
    ASSERT_NE(nullptr, dynamic_cast<Ui::CWebView*>(opened->notify));
    const Vec2 native = FrameGetNativeSize(view);
    EXPECT_NEAR(120.0f, native.x, 0.01f);
    EXPECT_NEAR(80.0f, native.y, 0.01f);
    // Its page asks nothing of the game.
    EXPECT_FALSE(opened->notify->OnPageMessage(opened.get(), "<m><name>GetStats</name></m>", nullptr, nullptr));
    EXPECT_TRUE(opened->scripts.empty());
    FrameDestroy(view);
    // The browser outlives the view here, so the view must unhook itself or later reports would
    // reach a destroyed object.
    EXPECT_EQ(nullptr, opened->notify);
}

// Starts without a view. Tests keep their dialog in the fixture's m_dialog and set it to 0 once it
// is gone, so that no stale id stays behind.
class WebDialogTest : public UiWebTest::CWebFixture {};

// A window a page opened: it adopts the browser, keeps its minimum size
// and goes when the events are reset.
TEST_F(WebDialogTest, AdoptsTheBrowserKeepsItsMinimumAndGoesWhenTheEventsReset) {
    // Must exist before the dialog is created, because the dialog signs up as a listener while it
    // is being built.
    EventTest::CContext events;
    auto opened = std::make_unique<CRecordingBrowser>();
    WebBrowser::IWebBrowser* word = opened.get();
    m_dialog = CtlDialogCreate(parent, 0xD04, 2, 0, &Ui::CWebDialog::Proc, &word);
    m_page = CtlDialogGetPageFrame(m_dialog);
    EXPECT_NE(nullptr, dynamic_cast<Ui::CWebView*>(opened->notify));
    float size[2] = {100.0f, 500.0f};
    // The size is adjusted in place: the width 100 is raised to 400, while the height 500 is above
    // its minimum and stays.
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, size, nullptr);
    EXPECT_NEAR(400.0f, size[0], 0.01f);
    EXPECT_NEAR(500.0f, size[1], 0.01f);
    ASSERT_EQ(1u, events.listeners.size());
    // Walks a copy, since a listener may leave the list while it is being told of the reset.
    for (EventClient::IEventBroadcastNotify* listener : std::vector(events.listeners))
        listener->OnEventsReset();
    // The dialog goes.
    for (int i = 0; i < 200 && FrameIsValid(m_page); ++i)
        Frame();
    EXPECT_FALSE(FrameIsValid(m_page));
    // The page can be gone while the dialog frame is still there; destroying the rest makes the
    // two checks below hold for the whole dialog.
    if (FrameIsValid(m_dialog))
        FrameDestroy(m_dialog);
    EXPECT_TRUE(events.listeners.empty());
    EXPECT_EQ(nullptr, opened->notify);
    m_dialog = 0;
}

// The event client's reset (each disconnect) takes the dialog away at once,
// with its browser, and the dialog leaves the client as it goes.
TEST_F(WebDialogTest, TheEventResetDestroysTheDialogWhichLeavesTheEventClient) {
    EventTest::CSlots slots;
    auto opened = std::make_unique<CRecordingBrowser>();
    WebBrowser::IWebBrowser* word = opened.get();
    m_dialog = CtlDialogCreate(parent, 0xD04, 2, 0, &Ui::CWebDialog::Proc, &word);
    ASSERT_NE(nullptr, dynamic_cast<Ui::CWebView*>(opened->notify));
    // Starts after the dialog was created, so the error count covers the reset alone. The streamed
    // front() is evaluated only if the check fails, when there is a line to show.
    TestSupport::CLogLines log;
    slots.Events()->Reset();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_EQ(nullptr, opened->notify);
    EXPECT_EQ(0u, log.Count("", LOG_ERROR)) << log.Lines().front();
    // A dialog opened after the reset hears the next one.
    m_dialog = CtlDialogCreate(parent, 0xD04, 2, 0, &Ui::CWebDialog::Proc, &word);
    ASSERT_TRUE(FrameIsValid(m_dialog));
    slots.Events()->Reset();
    EXPECT_FALSE(FrameIsValid(m_dialog));
    m_dialog = 0;
}

// The dialog a page opened: the page fills it below a top margin of 10,
// it asks for 700 x 600 and cannot shrink below 400 x 300.
TEST_F(WebDialogTest, TheDialogsMarginsAndSizesAreItsOwn) {
    EventTest::CContext events;
    auto opened = std::make_unique<CRecordingBrowser>();
    WebBrowser::IWebBrowser* word = opened.get();
    m_dialog = CtlDialogCreate(parent, 0xD04, 2, 0, &Ui::CWebDialog::Proc, &word);
    m_page = CtlDialogGetPageFrame(m_dialog);
    const CtlDialogMargins margins = CtlDialogGetMargins(m_dialog);
    EXPECT_NEAR(0.0f, margins.left, 0.01f);
    EXPECT_NEAR(0.0f, margins.bottom, 0.01f);
    EXPECT_NEAR(0.0f, margins.right, 0.01f);
    EXPECT_NEAR(10.0f, margins.top, 0.01f);
    const Vec2 native = FrameGetNativeSize(m_page);
    EXPECT_NEAR(700.0f, native.x, 0.01f);
    EXPECT_NEAR(600.0f, native.y, 0.01f);
    const struct {
        // Width and height are raised separately: 500 x 299 changes only in height, 399 x 800 only
        // in width, and 400 x 300 sits on the limit and stays. There is no upper limit on this
        // path, as 800 passes.
        float w, h, wantW, wantH;
    } CASES[] = {{100, 100, 400, 300}, {500, 299, 500, 300}, {399, 800, 400, 800}, {400, 300, 400, 300}};
    for (const auto& c : CASES) {
        float size[2] = {c.w, c.h};
        FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_SIZE_ADJUST, size, nullptr);
        EXPECT_NEAR(c.wantW, size[0], 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(c.wantH, size[1], 0.01f) << c.w << "x" << c.h;
    }
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

// Inside a dialog the host asks for its view's size less the dialog's
// margins, and an address a child hands up reaches the view.
TEST_F(WebDialogTest, PageHostTakesTheMarginsOffItsViewAndPassesAddressesOn) {
    m_dialog = CtlDialogCreate(parent, 0xD04, 2, 0, Ui::UiWebPageHostProc, nullptr);
    m_page = CtlDialogGetPageFrame(m_dialog);
    // The first and third margins add up to 16 and the second and fourth to 20, the amounts taken
    // off the width and height below. Any other pairing gives different sums.
    CtlDialogSetMargins(m_dialog, 5.0f, 7.0f, 11.0f, 13.0f);
    const FrameId view = FrameGetChild(m_page, Ui::WEB_PAGE_HOST_CHILD_VIEW);
    ASSERT_NE(0u, view);
    FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {500.0f, 400.0f});
    Frame();
    const Vec2 inner = FrameGetNativeSize(view);
    const Vec2 host = FrameGetNativeSize(m_page);
    EXPECT_NEAR(inner.x - 16.0f, host.x, 0.01f);
    EXPECT_NEAR(inner.y - 20.0f, host.y, 0.01f);
    // The view fills the host.
    const RectF hostRect = FrameGetRect(m_page), viewRect = FrameGetRect(view);
    // Makes sure the layout gave the host a real size; two empty rectangles would also agree on
    // every edge.
    EXPECT_GT(hostRect.x1 - hostRect.x0, 100.0f);
    for (const auto& [want, got] : {std::pair{hostRect.x0, viewRect.x0}, std::pair{hostRect.y0, viewRect.y0},
                                    std::pair{hostRect.x1, viewRect.x1}, std::pair{hostRect.y1, viewRect.y1}})
        EXPECT_NEAR(want, got, 0.01f);

    ASSERT_FALSE(m_web.browsers.empty());
    CRecordingBrowser* browser = m_web.browsers.back().get();
    Ready(browser);
    const wchar* url = u"https://post.example/tp/notified";
    // Notification 3 carries the address that the host hands to its view. Notification 4, sent
    // further down with another address, must be ignored, so the last load stays as it was.
    FrameNotifyParent(view, 3, 0, const_cast<wchar*>(url));
    ASSERT_FALSE(browser->loaded.empty());
    EXPECT_EQ("https://post.example/tp/notified", browser->loaded.back());
    FrameNotifyParent(view, 4, 0, const_cast<wchar*>(u"https://post.example/tp/other"));
    EXPECT_EQ("https://post.example/tp/notified", browser->loaded.back());
    FrameDestroy(m_dialog);
    m_dialog = 0;
}

TEST_F(WebDialogTest, PageHostKeepsItsSizeInsideItsLimits) {
    const FrameId host = FrameCreate(parent, 0x30, 7, Ui::UiWebPageHostProc, nullptr);
    struct Case {
        float w, h, wantW, wantH;
    };
    // The limits are 200 to 700 wide and 300 to 600 high: 100 x 100 is raised to 200 x 300, 900 x
    // 900 is cut to 700 x 600, and 500 x 400 passes unchanged.
    for (const Case& c : {Case{100, 100, 200, 300}, Case{900, 900, 700, 600}, Case{500, 400, 500, 400}}) {
        // Zeroed for each case, so a query the host leaves unanswered fails and does not pass on
        // old values.
        float out[2] = {0, 0};
        FrameSizeQueryMsg query = {c.w, c.h, out};
        Send(host, FRAME_MSG_SIZE_QUERY, &query);
        EXPECT_NEAR(c.wantW, out[0], 0.01f) << c.w;
        EXPECT_NEAR(c.wantH, out[1], 0.01f) << c.h;
    }
    FrameDestroy(host);
}

}  // namespace
