/*
 * Runs the trading post window against a recording browser and a mail context made of plain
 * vectors, then checks loaded addresses, visible pages, pick-up rows and layout. The fixture opens
 * the dialog while m_mail is already the mail context, so the pick-up page registers with it as it
 * is built. Tests change m_mail's items or coins and call Changed to make the page refresh. Window
 * tests compare the browser's list of loads before and after an action.
 */
#include "Game/Ui/Widgets/TradingPostDialog/TpDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/TradingPostDialog/TpMail.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebTestSupport.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::TradingPost;

// What the trading post holds for the player.
class CPickup final : public MailClient::IContext {
public:
    // Installs itself as the mail context for as long as it lives; pages built in that time find
    // it in their constructor.
    CPickup() { MailClientContextSet(this); }
    ~CPickup() override { MailClientContextSet(nullptr); }
    void Changed() {
        // Goes through a copy, because a listener that adds or removes itself during the call
        // would invalidate the iterators of the real list.
        const std::vector<MailClient::IContextNotify*> copy = listeners;
        for (MailClient::IContextNotify* l : copy)
            l->TradingPostChanged();
    }
    MailClient::IParcel* GetParcelByIndex(uint32_t) override { return nullptr; }
    MailClient::IParcel* GetParcel(uint32_t) override { return nullptr; }
    uint32_t GetParcelCount() override { return 0; }
    int32_t FindParcelIndex(uint32_t) override { return -1; }
    bool CanSellItem(const ItemClient::IItem*) override { return false; }
    const MailClient::MailItem* GetTradingPostItem(uint32_t index) override {
        return index < items.size() ? &items[index] : nullptr;
    }
    uint32_t GetTradingPostCoins() override { return coins; }
    uint32_t GetTradingPostItemCount() override { return static_cast<uint32_t>(items.size()); }
    void RequestTradingPostPickup() override { ++pickups; }
    void Shutdown() override {}
    uint32_t DeleteParcel(uint32_t) override { return 0; }
    uint32_t SendMail(const MailClient::Mail&) override { return 0; }
    bool SellItem(ItemClient::IItem*, uint32_t, uint32_t, uint32_t*) override { return false; }
    void AddNotify(MailClient::IContextNotify* l) override { listeners.push_back(l); }
    void RemoveNotify(MailClient::IContextNotify* l) override {
        // Noted even when the listener is not in the list, so that a page letting go twice shows
        // up as a count of 2.
        removed.push_back(l);
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }

    std::vector<MailClient::MailItem> items;
    uint32_t coins = 0;
    int pickups = 0;
    std::vector<MailClient::IContextNotify*> listeners;
    std::vector<MailClient::IContextNotify*> removed;
};

class TradingPostTest : public UiWebTest::CWebFixture {
protected:
    void SetUp() override {
        CWebFixture::SetUp();
        // Creation already selects the first tab, so a load has been asked for before SetUp goes
        // on.
        m_dialog = CtlDialogCreate(parent, 0x904, 47, 0, &CTradingPostDialogFrame::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_post = CTradingPostDialogFrame::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_post);
        ASSERT_EQ(1u, m_web.browsers.size());
        Ready(Browser());
    }
    const std::vector<std::string>& Loaded() const { return Browser()->loaded; }
    FrameId Web() const { return FrameGetChild(m_page, TRADING_POST_CHILD_WEB); }
    FrameId Pickup() const { return FrameGetChild(m_page, TRADING_POST_CHILD_PICKUP); }
    FrameId List() const { return CMail::FromFrameId(Pickup())->GetList(); }
    uint32_t Rows() const {
        // Tries the item codes 0 to 7 and counts those that have a frame. Codes may have gaps, so
        // the result is a number of rows and not the highest code; rows with a code of 8 or more
        // are not seen.
        uint32_t rows = 0;
        for (int32_t i = 0; i < 8; ++i)
            rows += CtlFrameListGetItemFrameId(List(), i) != 0;
        return rows;
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so it outlasts the
    // window's use of it.
    CPickup m_mail;
    CTradingPostDialogFrame* m_post = nullptr;
};

TEST_F(TradingPostTest, OpensOnTheServiceAddressWithThePickupPageHidden) {
    // The first tab has no path of its own, hence the bare address.
    EXPECT_EQ(Utf8(POST), Loaded().back());
    EXPECT_TRUE(FrameIsShown(Web()));
    EXPECT_FALSE(FrameIsShown(Pickup()));
    EXPECT_EQ(TRADING_POST_TAB_BROWSE, m_post->GetCurrentTab());
}

TEST_F(TradingPostTest, EachTabLoadsItsPathAndTheCurrentOneNothing) {
    struct Case {
        int32_t tab;
        std::string url;
        bool webShown;
    };
    const std::string base = Utf8(POST);
    // The order matters: browse is current after SetUp, so it cannot come first without being
    // skipped as a repeat, and it comes last to be the current tab for the check below. The
    // pick-up case expects the bare address because the hidden web page is still sent there.
    for (const Case& c : {Case{TRADING_POST_TAB_SELL, base + "/sell", true}, Case{TRADING_POST_TAB_MINE, base + "/me", true},
                          Case{TRADING_POST_TAB_PICKUP, base, false}, Case{TRADING_POST_TAB_BROWSE, base, true}}) {
        CtlDialogSelectTab(m_dialog, c.tab);
        EXPECT_EQ(c.url, Loaded().back()) << c.tab;
        EXPECT_EQ(c.webShown, FrameIsShown(Web())) << c.tab;
        EXPECT_EQ(!c.webShown, FrameIsShown(Pickup())) << c.tab;
    }
    const size_t loads = Loaded().size();
    const int32_t current = TRADING_POST_TAB_BROWSE;
    // Sent straight to the page, so that the dialog control cannot filter out the repeated
    // selection and LoadTab's own check is what gets tested.
    FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &current, nullptr);
    EXPECT_EQ(loads, Loaded().size());
}

TEST_F(TradingPostTest, SellItemOpensTheItemsSellPageFromAnyTab) {
    // Starting from the pick-up tab makes SellItem change the visible page as well as the address.
    CtlDialogSelectTab(m_dialog, TRADING_POST_TAB_PICKUP);
    CharTest::CFakeItem* item = NewItem(42, m_defs.Material());
    const size_t loads = Loaded().size();
    m_post->SellItem(item);
    EXPECT_EQ(Utf8(POST) + "/item/sell?itemId=42", Loaded().back());
    // Exactly one load: the tab change inside SellItem must not load "/sell" on the way.
    EXPECT_EQ(loads + 1, Loaded().size());
    EXPECT_EQ(TRADING_POST_TAB_SELL, CtlDialogGetSelectedTab(m_dialog));
    EXPECT_TRUE(FrameIsShown(Web()));
    EXPECT_FALSE(FrameIsShown(Pickup()));
}

TEST_F(TradingPostTest, PickupPageListsWhatIsHeldAndTakesItAll) {
    UiWebTest::CItemContent content;
    content.Add(m_defs.Material(), 7);
    content.Add(m_defs.Material(), 8);
    EXPECT_EQ(0u, Rows());
    // Ids 7 and 8 are known to the content and 999 is not, with the unknown one in the middle to
    // show that the row after it survives.
    m_mail.items = {{7, 3, 0}, {999, 1, 0}, {8, 1, 0}};
    m_mail.coins = 250;
    m_mail.Changed();
    // The row of the item the content does not know is left out.
    EXPECT_EQ(2u, Rows());
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(List(), 0));
    // Rows carry their index in the held items as code. Dropping 999 at index 1 leaves codes 0 and
    // 2, so code 1 finds nothing while the count is 2.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(List(), 1));
    EXPECT_TRUE(m_log.Has("pick-up item 999 is unknown"));
    m_mail.items.clear();
    m_mail.Changed();
    EXPECT_EQ(0u, Rows());
    // The list is empty by now; the button asks for the pick-up without looking at what is held.
    FrameNotifyParent(FrameGetChild(Pickup(), MAIL_CHILD_TAKE), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1, m_mail.pickups);
}

TEST_F(TradingPostTest, PickupPageLeavesTheMailModuleWithTheWindow) {
    // The pick-up page and the web page's bridge.
    ASSERT_EQ(2u, m_mail.listeners.size());
    FrameDestroy(m_dialog);
    // Cleared so that nothing later uses the id of the destroyed frame.
    m_dialog = 0;
    EXPECT_TRUE(m_mail.listeners.empty());
}

// The page stands 15 in from its edges: the button at the bottom left, the
// coins across the top, the list in between; a row keeps 4 round its image
// and text, the coins 15 round their meter. The row hears its text's
// notices through its text interface, its image's through its own.
TEST_F(TradingPostTest, PickupPageRowsAndCoinsKeepTheirMargins) {
    using TestSupport::FloatNear;
    UiWebTest::CItemContent content;
    content.Add(m_defs.Material(), 7);
    m_mail.items = {{7, 3, 0}};
    m_mail.Changed();
    // The page is brought to the front and one frame is run, so that the rectangles read below
    // come from a finished layout.
    CtlDialogSelectTab(m_dialog, TRADING_POST_TAB_PICKUP);
    Frame();
    const RectF page = FrameGetRect(Pickup());
    const RectF take = FrameGetRect(FrameGetChild(Pickup(), MAIL_CHILD_TAKE));
    const RectF coins = FrameGetRect(FrameGetChild(Pickup(), MAIL_CHILD_COINS));
    const RectF items = FrameGetRect(FrameGetChild(Pickup(), MAIL_CHILD_ITEMS));
    ASSERT_GT(page.x1 - page.x0, 100.0f);
    EXPECT_PRED_FORMAT2(FloatNear, page.x0 + 15, take.x0);
    // The y axis points up: y0 is the bottom edge, so the button sits 15 above the bottom, and the
    // coins end 15 below the top at y1.
    EXPECT_PRED_FORMAT2(FloatNear, page.y0 + 15, take.y0);
    EXPECT_PRED_FORMAT2(FloatNear, page.x0 + 15, coins.x0);
    EXPECT_PRED_FORMAT2(FloatNear, page.x1 - 15, coins.x1);
    EXPECT_PRED_FORMAT2(FloatNear, page.y1 - 15, coins.y1);
    EXPECT_PRED_FORMAT2(FloatNear, page.x0 + 15, items.x0);
    EXPECT_PRED_FORMAT2(FloatNear, page.x1 - 15, items.x1);
    // The list takes what the other two leave, from the top of the button to the bottom of the
    // coins, without a gap.
    EXPECT_PRED_FORMAT2(FloatNear, coins.y0, items.y1);
    EXPECT_PRED_FORMAT2(FloatNear, take.y1, items.y0);

    const FrameId row = CtlFrameListGetItemFrameId(List(), 0);
    CItemEntry* entry = CItemEntry::FromFrameId(row);
    ASSERT_NE(nullptr, entry);
    const FrameId image = FrameGetChild(row, ITEM_ENTRY_CHILD_IMAGE);
    const FrameId text = FrameGetChild(row, ITEM_ENTRY_CHILD_TEXT);
    // The two interfaces are separate bases of the row, so their addresses can differ; comparing
    // against the matching cast shows that each child was given the right one.
    EXPECT_EQ(static_cast<ITFrameNotify*>(entry), Ui::ItemImage::CItemDefImage::FromFrameId(image)->GetNotify());
    EXPECT_EQ(static_cast<ICtlTextNotify*>(entry), CtlText::CCtlText::FromFrameId(text)->GetNotify());
    // 292 by 92 is the row's 300 by 100 less 4 on each side, the same space the row offers its
    // children when it measures itself.
    const Vec2 imageSize = FrameMeasureNativeSize(image, {292, 92});
    const Vec2 textSize = FrameMeasureNativeSize(text, {292, 92});
    const Vec2 rowSize = FrameMeasureNativeSize(row, {300, 100});
    // The extra width is one gap of 4 between image and text plus 4 at either end; the height
    // takes the taller child plus 4 above and below.
    EXPECT_PRED_FORMAT2(FloatNear, imageSize.x + 4 + textSize.x + 8, rowSize.x);
    EXPECT_PRED_FORMAT2(FloatNear, std::max(imageSize.y, textSize.y) + 8, rowSize.y);
    const RectF r = FrameGetRect(row), i = FrameGetRect(image), t = FrameGetRect(text);
    EXPECT_PRED_FORMAT2(FloatNear, r.x0 + 4, i.x0);
    EXPECT_PRED_FORMAT2(FloatNear, i.x1 + 4, t.x0);
    // Image and text are centred on the row's height, whatever their own heights are.
    EXPECT_PRED_FORMAT2(FloatNear, (r.y0 + r.y1) / 2, (i.y0 + i.y1) / 2);
    EXPECT_PRED_FORMAT2(FloatNear, (r.y0 + r.y1) / 2, (t.y0 + t.y1) / 2);

    const FrameId shown = Ui::CInsetView::FromFrameId(FrameGetChild(Pickup(), MAIL_CHILD_COINS))->GetPage();
    const FrameId meter = FrameGetChild(shown, 0);
    const Vec2 meterSize = FrameGetNativeSize(meter);
    const Vec2 coinsSize = FrameGetNativeSize(shown);
    // 15 on both sides makes 30.
    EXPECT_PRED_FORMAT2(FloatNear, meterSize.x + 30, coinsSize.x);
    EXPECT_PRED_FORMAT2(FloatNear, meterSize.y + 30, coinsSize.y);
    const RectF c = FrameGetRect(shown), m = FrameGetRect(meter);
    EXPECT_PRED_FORMAT2(FloatNear, c.x0 + 15, m.x0);
    EXPECT_PRED_FORMAT2(FloatNear, (c.y0 + c.y1) / 2, (m.y0 + m.y1) / 2);
}

// The low coin unit a pick-up page's coin display shows, and the text of n.
std::u16string ShownLowCoins(FrameId page) {
    // Walks from the page to the inset view, to the coin page inside it, to the meter (child 0)
    // and its low text. An empty text gives an empty string, since a string may not be built from
    // a null pointer.
    const FrameId coins = Ui::CInsetView::FromFrameId(FrameGetChild(page, MAIL_CHILD_COINS))->GetPage();
    TFArray<wchar> low;
    CtlText::CCtlText::FromFrameId(FrameGetChild(FrameGetChild(coins, 0), MONEY_METER_CHILD_LOW_TEXT))
        ->GetCodedText(&low);
    return low.Count() ? std::u16string(low.Ptr()) : std::u16string();
}
std::u16string LowCoins(uint32_t n) {
    return TextEncodeIdArgs(METER_TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)});
}

// The coin display shows what is held; a reset of the mail module lets the
// page go at once, and the page's end does not let go a second time; a page
// made without the mail module lists nothing.
TEST_F(TradingPostTest, PickupCoinsShowAndAResetLetsThePageGoOnce) {
    m_mail.coins = 250;
    m_mail.Changed();
    EXPECT_EQ(0u, m_log.Count("without its item", LOG_ERROR));  // no row past the held ones
    // 250 shows 50 in the low unit, the rest after the hundreds are taken off.
    EXPECT_EQ(LowCoins(50), ShownLowCoins(Pickup()));

    CMail* page = CMail::FromFrameId(Pickup());
    // The conversion gives the same base pointer that the page registered with. After the window
    // is destroyed it is used as a value to compare and is not followed.
    MailClient::IContextNotify* listener = page;
    page->Shutdown();
    EXPECT_EQ(0, std::count(m_mail.listeners.begin(), m_mail.listeners.end(), listener));
    FrameDestroy(m_dialog);
    m_dialog = 0;
    EXPECT_EQ(1, std::count(m_mail.removed.begin(), m_mail.removed.end(), listener));

    m_mail.items = {{7, 3, 0}};
    // The context is absent just while the page is created, so the page does not register. It then
    // shows no coins and no rows, although m_mail holds 250 coins and an item.
    MailClientContextSet(nullptr);
    const FrameId alone = FrameCreate(parent, 0x30, 9, &CMail::Proc, nullptr);
    MailClientContextSet(&m_mail);
    ASSERT_NE(nullptr, CMail::FromFrameId(alone));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(CMail::FromFrameId(alone)->GetList(), 0));
    EXPECT_EQ(LowCoins(0), ShownLowCoins(alone));
    FrameDestroy(alone);
}

}  // namespace

