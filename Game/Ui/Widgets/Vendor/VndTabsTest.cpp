/*
 * Tests the vendor pages with gtest, from the search and purse helpers up to the whole dialog. The
 * plain cases call the helpers directly. VndTabsTest opens a single page with its list replaced by
 * a recorder, or the real dialog where rows matter, against a fake vendor, inventory and sound
 * context. VndSellListTest adds access to the bags' groups and their rows, and the group tests
 * drive that widget alone. The vendor has to be active before a page is opened, because the page
 * registers on creation; later changes reach it through Loaded and through the inventory, core
 * stats and account calls.
 */
#include "Game/Ui/Widgets/Vendor/VndTabs.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Vendor/VndDialog.h"
#include "Game/Ui/Widgets/Vendor/VndDetail.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Vendor/VndGroup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Ui/Widgets/Vendor/VndList.h"
#include "Game/Ui/Widgets/Vendor/VndTestSupport.h"

#include "Engine/Controls/CtlView.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <set>
#include <utility>
#include <vector>

// The preference store's call.
void PrefSetValue(uint32_t pref, uint32_t value);

namespace {

constexpr uint32_t PREF_VALUE_VENDOR_BAG_STATE = 40;

using namespace VndTest;
using namespace Ui::VendorDialog;

// Bags of the given sizes; `sellable` holds the slots with a valued item.
class CSlots final : public IVndSellSlots {
public:
    CSlots(uint32_t count, std::vector<uint32_t> bagSizes, std::set<uint32_t> sellable)
        : m_count(count), m_bags(std::move(bagSizes)), m_sellable(std::move(sellable)) {}
    uint32_t SlotCount() const override { return m_count; }
    // Slots are numbered 20 to a bag whatever the bag's size. With sizes {5, 20}, slots 0 to 4 are
    // usable, 5 to 19 are not, and slot 21 is the second slot of the second bag.
    bool SlotUsable(uint32_t slot) const override { return slot % 20 < BagSize(slot / 20); }
    bool SlotSellable(uint32_t slot) const override { return m_sellable.count(slot) != 0; }
    // A bag beyond the list has size 0, which makes all of its slots unusable.
    uint32_t BagSize(uint32_t bag) const override { return bag < m_bags.size() ? m_bags[bag] : 0; }

private:
    uint32_t m_count;
    std::vector<uint32_t> m_bags;
    std::set<uint32_t> m_sellable;
};

// The search goes forward from the sold slot first and turns back only when nothing follows. The
// table covers both directions with empty slots, hidden bags and short bags, and the cases where
// no slot is found.
TEST(VndInt, NextSellSlotAfterASale) {
    const std::vector<uint32_t> full(8, 20);
    struct Case {
        const char* what;
        CSlots slots;
        // Bit n of the mask shows bag n: 0xFD hides bag 1, so after slot 3 the item in slot 25 is
        // passed and 45 is taken. 0xFE hides bag 0.
        uint32_t mask, sold;
        int32_t expected;
    } cases[] = {
        {"next in the same bag", CSlots(160, full, {3, 5, 9}), 0xFF, 5, 9},
        {"empty slots are passed", CSlots(160, full, {3, 17, 30}), 0xFF, 3, 17},
        {"a hidden bag is skipped", CSlots(160, full, {3, 25, 45}), 0xFD, 3, 45},
        {"a short bag's unusable tail is skipped", CSlots(160, {5, 20, 20, 20, 20, 20, 20, 20}, {2, 21}), 0xFF, 2,
         21},
        {"nothing after: full inventory takes the previous", CSlots(160, full, {3, 100, 150}), 0xFF, 150, 100},
        {"nothing after: smaller inventory takes nothing", CSlots(100, std::vector<uint32_t>(5, 20), {3, 50}), 0xFF,
         50, -1},
        {"only sellable item", CSlots(160, full, {40}), 0xFF, 40, -1},
        {"first slot never searches back", CSlots(160, full, {0}), 0xFF, 0, -1},
        {"backward skips a hidden bag", CSlots(160, full, {5, 30, 70}), 0xFF & ~0x2u, 70, 5},
        {"backward skips a short bag's tail", CSlots(160, {20, 4, 20, 20, 20, 20, 20, 20}, {3, 22, 50}), 0xFF, 50,
         22},
        {"backward stops in a hidden first bag", CSlots(160, full, {5, 70}), 0xFE, 70, -1},
    };
    // The backward search needs the full 160 slots: after a sale from slot 150 it finds 100, but
    // with 100 slots a sale from 50 gives -1 although slot 3 still holds an item. With bag 0
    // hidden, a sale from 70 also gives -1, as slot 5 lies in the hidden bag.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, VndNextSellSlot(c.slots, c.mask, c.sold)) << c.what;
}

TEST(VndInt, NextSellSlotEndsOnInconsistentBagSizes) {
    // A bag that reports more slots than are usable must not stall the
    // backward search.
    class CLying final : public IVndSellSlots {
    public:
        uint32_t SlotCount() const override { return 160; }
        bool SlotUsable(uint32_t slot) const override { return slot % 20 < 2; }
        bool SlotSellable(uint32_t slot) const override { return slot == 21; }
        // Twice the 20 slots a bag spans, while SlotUsable accepts just the first two of each bag,
        // so the reported size cannot be relied on to find a usable slot.
        uint32_t BagSize(uint32_t) const override { return 40; }
    } slots;
    // Going back from 150, the usable slots are those with a remainder of 0 or 1 by 20. The first
    // sellable one among them is 21, the second slot of bag 1.
    EXPECT_EQ(21, VndNextSellSlot(slots, 0xFF, 150));
}

TEST(VndInt, PurseCoversByCurrency) {
    VndPurse purse;
    purse.coins = 100;
    purse.balance = 50;
    purse.karma = 7;
    struct Case {
        // Coins, balance and karma are each tried at exactly what the purse holds and at one more,
        // so an equal amount must pay. Currencies 4 and 9 are refused even at price 0: an unknown
        // currency does not count as free.
        uint32_t currency, price;
        bool covers;
    } cases[] = {
        {0, 100, true}, {0, 101, false}, {1, 50, true}, {1, 51, false}, {3, 7, true}, {3, 8, false},
        {2, 1, false},  // no inventory to hold the currency item
        {4, 0, false},  {9, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.covers, VndPurseCovers(purse, c.currency, c.price, nullptr)) << c.currency << " " << c.price;
    // The low 32 bits of this balance are 0, so a comparison cut to 32 bits would find the purse
    // empty. The purchase amount, which has just 32 bits, is capped at 0xFFFFFFFF instead of
    // wrapping to 0.
    purse.balance = 1ull << 32;
    EXPECT_TRUE(VndPurseCovers(purse, 1, 0xFFFFFFFFu, nullptr));
    EXPECT_EQ(0xFFFFFFFFu, VndPurchaseAmount(purse, 1));
    EXPECT_EQ(100u, VndPurchaseAmount(purse, 0));
    // What the player holds of a currency item is not in the purse. The largest amount is
    // returned, so the buy page's price check lets every such ware through to the vendor.
    EXPECT_EQ(0xFFFFFFFFu, VndPurchaseAmount(purse, 2));
}

class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Stands for a page's list: records the messages the page sends it.
std::vector<std::pair<uint32_t, int32_t>>* s_listMessages = nullptr;
int32_t RecordingListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId >= 71 && hdr.msgId < 100) {
        const int32_t* value = p1.As<const int32_t>();
        // A message without a value is recorded as -1, which is how a rebuild request appears in
        // the expected lists.
        if (s_listMessages)
            s_listMessages->emplace_back(hdr.msgId, value ? *value : -1);
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

class VndTabsTest : public DlgTest::CInventoryFixture {
protected:
    VndTabsTest() = default;
    explicit VndTabsTest(std::vector<std::u16string> texts) : CInventoryFixture(std::move(texts)) {}
    // The contexts and the active vendor are set here, ahead of any page, because CreatePage looks
    // the vendor up once and logs an error without one.
    void SetUp() override {
        CInventoryFixture::SetUp();
        AuContextSet(&m_au);
        VendorClientContextSet(&m_vendor);
        m_vendor.active = &m_instance;
        // The list proc is a plain function with no way to the fixture, so it reaches the log
        // through this global pointer.
        s_listMessages = &m_listMessages;
        m_instance.services = {&m_wares, &m_buyback, &m_sell};
        m_wares.type = 0;
        // The wares have two tabs, so a test picks the item currency with tab index 1. The buyback
        // and sell services start with the coin tab alone.
        m_wares.tabs = {&m_coinTab, &m_itemTab};
        m_buyback.type = VENDOR_SERVICE_TYPE_BUYBACK;
        m_buyback.tabs = {&m_coinTab};
        m_sell.type = 2;
        m_sell.tabs = {&m_coinTab};
    }
    void TearDown() override {
        // The page goes first, while the vendor, the sound context and the character still exist,
        // since its teardown unregisters from them. The validity test covers a page that a test
        // has already destroyed.
        if (m_page && FrameIsValid(m_page))
            FrameDestroy(m_page);
        s_listMessages = nullptr;
        VendorClientContextSet(nullptr);
        AuContextSet(nullptr);
        CInventoryFixture::TearDown();
    }
    // A page of the given proc for the vendor's current service and tab,
    // with a recording list under its list code.
    void OpenPage(FrameProc proc, uint32_t serviceType, uint32_t tab, int32_t listCode) {
        // Service and tab are set before the page is created, so the page and its detail find the
        // right tab from the start.
        m_instance.serviceType = serviceType;
        m_instance.tabIndex = tab;
        m_page = FrameCreate(parent, 0x30, 0, proc, nullptr);
        // The page has just built its real list under this code. That one is removed first, so
        // that a lookup by the code finds the recorder.
        if (const FrameId real = FrameGetChild(m_page, listCode))
            FrameDestroy(real);
        m_list = FrameCreate(m_page, 0x30, listCode, RecordingListProc, nullptr);
    }
    // The recorder sends no notifications of its own, so the tests speak for the list through
    // these helpers. The page reads the key during the call, which is why a pointer to the
    // parameter is enough.
    void Select(int32_t key) const { FrameNotifyParent(m_list, VENDOR_LIST_NOTIFY_SELECTION, 0, &key); }
    void DoubleClick() const { FrameNotifyParent(m_list, VENDOR_LIST_NOTIFY_ACTIVATED, 0, nullptr); }
    void Rebuilt() const { FrameNotifyParent(m_list, VENDOR_LIST_NOTIFY_REBUILT, 0, nullptr); }
    void Press(int32_t buttonCode) const {
        // The click notice goes straight to the page without mouse input, so the tests check the
        // button's state separately with ButtonEnabled.
        FrameNotifyParent(FrameGetChild(m_page, buttonCode), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    bool ButtonEnabled(int32_t buttonCode) const { return FrameIsEnabled(FrameGetChild(m_page, buttonCode)); }
    CharTest::CFakeItem* Valued(uint32_t id, int32_t value, uint32_t slot) {
        // Each item gets a definition of its own, so giving one item a value of 0 leaves the
        // others sellable.
        Content::CItemDef* def = m_defs.Material();
        def->m_Value = value;
        CharTest::CFakeItem* item = NewItem(id, def);
        EXPECT_TRUE(m_inventory->AddInventoryItem(item, slot, 0));
        return item;
    }
    // After the list's view has slid to its new position, the row stands in it.
    void ExpectInView(FrameId view, FrameId rows, FrameId row) {
        ASSERT_NE(0u, row);
        const auto settled = [&] {
            // The rows' frame stands higher than the view by the scroll position: at position 120
            // its top edge lies 120 above the view's top. Within half a unit of that the slide
            // counts as finished.
            const float top = FrameGetRect(view).y1 + static_cast<float>(CtlViewGetScrollData(view).position);
            return std::abs(FrameGetRect(rows).y1 - top) < 0.5f;
        };
        // The list moves over several frames, so the frames are advanced until it rests, for at
        // most five seconds. The assertion after the wait tells a slide that did not finish from a
        // row in the wrong place.
        TestSupport::WaitUntil([&] {
            ui.Advance();
            return settled();
        }, std::chrono::seconds(5));
        ASSERT_TRUE(settled());
        const RectF shown = FrameGetRect(view), at = FrameGetRect(row);
        // With y growing upward, y0 is the bottom edge and y1 the top, so these two lines check
        // that the row is cut off neither below nor above.
        EXPECT_GE(at.y0, shown.y0 - 0.5f);
        EXPECT_LE(at.y1, shown.y1 + 0.5f);
    }
    // Picks the select messages out of the log, so a test can compare keys without listing the
    // rebuild and scroll messages around them.
    std::vector<int32_t> SelectKeysSent() const {
        std::vector<int32_t> keys;
        for (const auto& [msg, value] : m_listMessages)
            if (msg == VENDOR_LIST_MSG_SELECT_KEY)
                keys.push_back(value);
        return keys;
    }

    DlgTest::CPrefScope m_prefs;
    CRecordingAu m_au;
    CTabInfo m_coinTab{1001, 0};
    // The currency item has its own definition. Tests that let the player pay build an item from
    // m_itemTab.item, as an item of another definition would not count.
    CTabInfo m_itemTab{1002, VENDOR_CURRENCY_ITEM, m_defs.Material()};
    CService m_wares, m_buyback, m_sell;
    CInstance m_instance;
    VndTest::CContext m_vendor;
    std::vector<std::pair<uint32_t, int32_t>> m_listMessages;
    FrameId m_page = 0;
    FrameId m_list = 0;
};

TEST_F(VndTabsTest, BuyButtonFollowsTheCoinsTheWareCosts) {
    const Content::CItemDef* ware = m_defs.Material();
    CEntry entry(ware, 50, 0, 3);
    m_instance.entries = {&entry};
    // One coin short of the price of 50.
    m_inventory->SetCoins(49);
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    // Off because nothing is selected; after the selection below it stays off because of the
    // missing coin.
    EXPECT_FALSE(ButtonEnabled(4));
    Select(0);
    EXPECT_FALSE(ButtonEnabled(4));

    // A double click on an unaffordable ware is refused here.
    DoubleClick();
    EXPECT_TRUE(m_instance.bought.empty());
    EXPECT_EQ(std::vector<uint32_t>{VENDOR_SOUND_REFUSED}, m_au.cues);

    // No new selection is made: the coin change travels through the purse watch to UpdateButton,
    // and holding exactly the price is enough.
    m_inventory->SetCoins(50);
    EXPECT_TRUE(ButtonEnabled(4));
    Press(4);
    ASSERT_EQ(1u, m_instance.bought.size());
    EXPECT_EQ(ware, m_instance.bought[0].def);
    EXPECT_EQ(50u, m_instance.bought[0].cost);
    // The entry's quantity is passed on to the vendor together with its cost; the cost is not
    // multiplied by it.
    EXPECT_EQ(3u, m_instance.bought[0].quantity);

    m_inventory->SetCoins(10);
    EXPECT_FALSE(ButtonEnabled(4));
    // Clearing the selection disables the button too.
    m_inventory->SetCoins(100);
    FrameNotifyParent(m_list, VENDOR_LIST_NOTIFY_SELECTION, 0, nullptr);
    EXPECT_FALSE(ButtonEnabled(4));
}

TEST_F(VndTabsTest, ThePageKeepsTenFreeAtTheTopAndTwentyOverTheDetail) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    // y grows upward: the top edge is y1.
    const struct {
        FrameProc proc;
        uint32_t service;
        // The buy page numbers its children 2, 3 and 4, the sell page 0, 1 and 2, so both sets of
        // codes go through the shared layout.
        int32_t list, detail, button;
    } pages[] = {{&VndBuyTabProc, 0, 2, 3, 4}, {&VndSellTabProc, 2, 0, 1, 2}};
    for (const auto& page : pages) {
        OpenPage(page.proc, page.service, 0, page.list);
        FrameSetPlacement(m_page, {0.0f, 0.0f}, {400.0f, 300.0f});
        Frame();
        const RectF content = FrameGetRect(m_page);
        const RectF list = FrameGetRect(FrameGetChild(m_page, page.list));
        const RectF detail = FrameGetRect(FrameGetChild(m_page, page.detail));
        const RectF button = FrameGetRect(FrameGetChild(m_page, page.button));
        // In the 400 by 300 page the list's top is at 290 and the button's right edge at 380, both
        // counted from the page's own corner. The button stands on the bottom edge without a gap.
        EXPECT_NEAR(content.y1 - 10.0f, list.y1, 0.01f) << page.list;
        EXPECT_NEAR(content.y0, button.y0, 0.01f) << page.list;
        EXPECT_NEAR(content.x1 - 20.0f, button.x1, 0.01f) << page.list;
        EXPECT_NEAR(detail.y1 + 20.0f, list.y0, 0.01f) << page.list;
        FrameDestroy(m_page);
        // Reset so that neither the next OpenPage nor TearDown meets the destroyed page.
        m_page = 0;
    }
}

TEST_F(VndTabsTest, BuyButtonForKarmaBalanceAndFreeWares) {
    CEntry karma(m_defs.Material(), 5, 3), free(m_defs.Material(), 0, 0);
    m_instance.entries = {&karma, &free};
    // The button takes its currency from the tab, not from the entry, so the tab is switched to
    // karma along with the ware.
    m_coinTab.currency = VENDOR_CURRENCY_KARMA;
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    Select(0);
    EXPECT_FALSE(ButtonEnabled(4));
    // Karma lives in the core stats, so this change comes in through a different registration than
    // coins do.
    m_character->GetCoreStats()->SetKarma(5);
    EXPECT_TRUE(ButtonEnabled(4));

    // A ware without a price never enables the button, but a double click
    // still asks the vendor.
    Select(1);
    EXPECT_FALSE(ButtonEnabled(4));
    DoubleClick();
    ASSERT_EQ(1u, m_instance.bought.size());
    // The price check asks whether the amount is below the cost, and no unsigned amount is below
    // 0, so a free ware passes even with an empty purse.
    EXPECT_EQ(0u, m_instance.bought[0].cost);

    // A balance of 2^32 or more pays any price.
    CEntry dear(m_defs.Material(), 0xFFFFFFF0u, 1);
    m_instance.entries = {&dear};
    m_coinTab.currency = VENDOR_CURRENCY_BALANCE;
    // Selecting again makes the page read the new entry and the new currency; replacing them in
    // the fake vendor sends no notice.
    Select(0);
    EXPECT_FALSE(ButtonEnabled(4));
    // The account counters come in through the player registration, the third source of the purse
    // watch. The low word is 0, so reading half of the balance would leave the button off.
    m_context->PlayerFind(2)->GetAccountMgr()->SetAccountCounters(1ull << 32, 0);
    EXPECT_TRUE(ButtonEnabled(4));
}

TEST_F(VndTabsTest, ItemCurrencyWareIsAlwaysSentOnDoubleClick) {
    CEntry entry(m_defs.Material(), 4, VENDOR_CURRENCY_ITEM);
    m_instance.entries = {&entry};
    OpenPage(&VndBuyTabProc, 0, 1, 2);
    Select(0);
    // The player holds none of the currency item, so the button is off. The double click below
    // still goes through, because the purchase amount for items is the largest 32-bit value.
    EXPECT_FALSE(ButtonEnabled(4));
    DoubleClick();
    EXPECT_EQ(1u, m_instance.bought.size());
    EXPECT_TRUE(m_au.cues.empty());

    // The vendor's answer picks the cue: a nonzero result plays the done sound and 0 the refused
    // one. No cue has been played before, so the comparison covers exactly these two.
    m_instance.Finished(1);
    m_instance.Finished(0);
    EXPECT_EQ((std::vector<uint32_t>{VENDOR_SOUND_DONE, VENDOR_SOUND_REFUSED}), m_au.cues);
}

TEST_F(VndTabsTest, PagesRebuildTheirListOnTheLoadedTabAndRestoreItsState) {
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    // Scroll position first, selected key second, the order in which the page reads them.
    int32_t saved[2] = {12, 3};
    FrameSendMsg(m_page, VENDOR_PAGE_MSG_RESTORE, saved, nullptr);
    // The vendor's notice makes the page send the rebuild request. The recorder does not answer
    // it, so Rebuilt gives the answer that sets off the restore.
    m_instance.Loaded(0, 0);
    Rebuilt();
    // The key comes before the scroll position, because selecting a row may scroll the list and
    // the saved position must win.
    const std::vector<std::pair<uint32_t, int32_t>> sent = {
        {VENDOR_LIST_MSG_REBUILD, -1}, {VENDOR_LIST_MSG_SELECT_KEY, 3}, {VENDOR_LIST_MSG_SCROLL_TO, 12}};
    EXPECT_EQ(sent, m_listMessages);
    // Used once only.
    Rebuilt();
    EXPECT_EQ(sent.size(), m_listMessages.size());
}

TEST_F(VndTabsTest, SellingSelectsTheNextSellableSlotOnceTheListIsRebuilt) {
    GiveBags({20, 20, 20});
    CharTest::CFakeItem* first = Valued(1, 10, 2);
    Valued(2, 0, 3);  // worthless: passed over
    Valued(3, 10, 45);
    // Slot 22 lies nearer to the sold slot than 45 and is worth as much, but its bag is hidden by
    // the preference below, so the search must go on to the third bag.
    Valued(4, 10, 22);
    PrefSetValue(PREF_VALUE_VENDOR_BAG_STATE, 0b101);  // the second bag is hidden
    OpenPage(&VndSellTabProc, 2, 0, 0);
    // The worthless item can be selected, but its value of 0 keeps the button off.
    Select(3);
    EXPECT_FALSE(ButtonEnabled(2));
    Select(2);
    EXPECT_TRUE(ButtonEnabled(2));
    m_au.cues.clear();
    Press(2);
    EXPECT_EQ(std::vector<ItemClient::IItem*>{first}, m_instance.sold);
    ASSERT_FALSE(m_au.cues.empty());  // the button's click comes first
    EXPECT_EQ(VENDOR_SOUND_SOLD, m_au.cues.back());
    // From slot 2 the search passes 3 for its value and 22 for its hidden bag, which leaves 45.
    // The page holds that slot and sends it once the list reports its rebuild.
    EXPECT_EQ(45, Ui::VendorDialog::CVndSellTabFrame::FromFrameId(m_page)->GetNextSelection());
    Rebuilt();
    EXPECT_EQ(std::vector<int32_t>{45}, SelectKeysSent());
}

// The slot after a sale wins over the selection and scroll saved for the
// tab; those wait for a rebuild with nothing pending.
TEST_F(VndTabsTest, APendingSellSelectionGoesBeforeTheSavedOne) {
    GiveBags({20, 20});
    Valued(1, 10, 2);
    Valued(2, 10, 5);
    OpenPage(&VndSellTabProc, 2, 0, 0);
    // Slot 3 is the saved one and slot 5 is the one the sale will choose, so the key that reaches
    // the list tells which of the two was used.
    int32_t saved[2] = {12, 3};
    FrameSendMsg(m_page, VENDOR_PAGE_MSG_RESTORE, saved, nullptr);
    Select(2);
    Press(2);
    // Drops what was sent before the rebuild, so that the comparison covers the answer to this one
    // notice.
    m_listMessages.clear();
    Rebuilt();
    // No scroll message is sent with it: the saved position belongs to the saved selection and
    // waits along with it.
    EXPECT_EQ((std::vector<std::pair<uint32_t, int32_t>>{{VENDOR_LIST_MSG_SELECT_KEY, 5}}), m_listMessages);
    m_listMessages.clear();
    Rebuilt();
    EXPECT_EQ((std::vector<std::pair<uint32_t, int32_t>>{{VENDOR_LIST_MSG_SELECT_KEY, 3},
                                                         {VENDOR_LIST_MSG_SCROLL_TO, 12}}),
              m_listMessages);
}

TEST_F(VndTabsTest, SellingTheOnlySellableItemSelectsNothing) {
    GiveBags({20, 20});
    Valued(1, 10, 25);
    OpenPage(&VndSellTabProc, 2, 0, 0);
    Select(25);
    DoubleClick();
    // Checked first because -1 is also the value before any sale; it shows that the search ran and
    // found nothing.
    EXPECT_EQ(1u, m_instance.sold.size());
    EXPECT_EQ(-1, Ui::VendorDialog::CVndSellTabFrame::FromFrameId(m_page)->GetNextSelection());
}

TEST_F(VndTabsTest, BuyingBackTheLastEntrySelectsTheOneBefore) {
    CharTest::CFakeItem* a = NewItem(1, m_defs.Material());
    CharTest::CFakeItem* b = NewItem(2, m_defs.Material());
    CEntry first(m_defs.Material(), 5, 0, 1, a), last(m_defs.Material(), 5, 0, 1, b);
    m_instance.entries = {&first, &last};
    // One coin below the price of 5, so the button is off while the double click is still allowed
    // through.
    m_inventory->SetCoins(4);
    OpenPage(&VndBuybackTabProc, 1, 0, 0);
    Select(1);
    EXPECT_FALSE(ButtonEnabled(2));
    // No affordability test on a double click.
    DoubleClick();
    EXPECT_EQ(std::vector<ItemClient::IItem*>{b}, m_instance.boughtBack);
    // Entry 1 is the last of two: 1 + 1 >= 2, so the choice falls on its predecessor, 0.
    EXPECT_EQ(0, Ui::VendorDialog::CVndBuybackTabFrame::FromFrameId(m_page)->GetNextSelection());
    // A middle entry leaves its place to the one behind it.
    m_inventory->SetCoins(5);
    Select(0);
    ASSERT_TRUE(ButtonEnabled(2));
    Press(2);
    EXPECT_EQ((std::vector<ItemClient::IItem*>{b, a}), m_instance.boughtBack);
    // Entry 0 is not the last, so the index stays, and after the rebuild it names the entry that
    // moved up.
    EXPECT_EQ(0, Ui::VendorDialog::CVndBuybackTabFrame::FromFrameId(m_page)->GetNextSelection());
}

TEST_F(VndTabsTest, ItemCurrencyBuybackKeepsTheButtonDisabled) {
    CharTest::CFakeItem* a = NewItem(1, m_defs.Material());
    CEntry entry(m_defs.Material(), 1, VENDOR_CURRENCY_ITEM, 1, a);
    m_instance.entries = {&entry};
    // The buyback page does not count the item currency, so UpdateButton gives up on the tab's
    // currency before it compares any price, and the 1000 coins do not matter.
    m_buyback.tabs = {&m_itemTab};
    m_inventory->SetCoins(1000);
    OpenPage(&VndBuybackTabProc, 1, 0, 0);
    Select(0);
    EXPECT_FALSE(ButtonEnabled(2));
}

TEST_F(VndTabsTest, DroppingAnItemTheVendorBuysSellsIt) {
    GiveBags({20});
    CharTest::CFakeItem* wanted = Valued(1, 10, 0);
    CharTest::CFakeItem* refused = Valued(2, 10, 1);
    // This list names what the fake vendor is willing to buy; both items have a value, so the
    // vendor's word alone separates them.
    m_instance.sellable = {wanted};
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    const FrameId window = CtlDialogGetPageFrame(m_dialog);
    Ui::Inventory::MouseOpMoveItem op = {0, refused, 0};
    int32_t accept = 0;
    // The same record serves the query and the drop. It points at op and accept, so changing the
    // item or resetting the answer below needs no new record.
    FrameDragMsg query = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op, 0, &accept, 0, 0};
    Send(window, FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, accept);
    // A drop can follow a query that was refused, so the window has to make the decision again and
    // sell nothing.
    Send(window, FRAME_MSG_DROP, &query);
    EXPECT_TRUE(m_instance.sold.empty());

    op.item = wanted;
    Send(window, FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_MOVE, accept);
    Send(window, FRAME_MSG_DROP, &query);
    EXPECT_EQ(std::vector<ItemClient::IItem*>{wanted}, m_instance.sold);

    // Another kind of drag is not answered.
    accept = 0;
    query.type = Ui::Inventory::MOUSE_OP_CODE_APPLY_ITEM;
    Send(window, FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, accept);
}

TEST_F(VndTabsTest, WareRowsShowTheirPriceRedUntilThePlayerCanPay) {
    const Content::CItemDef* potion = m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr);
    CEntry cheap(potion, 10, 0), dear(potion, 60, 0);
    m_instance.entries = {&cheap, &dear};
    // Between the two prices of 10 and 60, so one row can be paid and the other cannot.
    m_inventory->SetCoins(20);
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    m_instance.Loaded(0, 0);
    const FrameId window = CtlDialogGetPageFrame(m_dialog);
    const FrameId buyTab = FrameGetChild(window, VENDOR_DIALOG_CHILD_PAGE);
    ASSERT_NE(nullptr, CVndBuyTabFrame::FromFrameId(buyTab));
    // The buy page keeps its list dialog under code 2; the list frame itself is that dialog's
    // page.
    const FrameId listDialog = FrameGetChild(buyTab, 2);
    CVndItemListFrame* list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(listDialog));
    ASSERT_NE(nullptr, list);
    // The row is looked up at each use, so the test does not hold a pointer to a row across
    // changes to the list.
    auto row = [&](int32_t key) {
        return CVndItemListEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(list->GetPage(), key));
    };
    ASSERT_NE(nullptr, row(0));
    ASSERT_NE(nullptr, row(1));
    EXPECT_EQ(VENDOR_PRICE_WHITE, row(0)->GetPriceColor());
    EXPECT_EQ(VENDOR_PRICE_RED, row(1)->GetPriceColor());
    EXPECT_FALSE(row(1)->GetFlags() & VENDOR_ROW_AFFORDABLE);
    EXPECT_TRUE(row(1)->WarningShown());
    EXPECT_FALSE(row(0)->WarningShown());
    // Hovering lights the row; selection wins over it.
    EXPECT_EQ(0u, row(0)->BackgroundTexture());
    Send(row(0)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(110332u, row(0)->BackgroundTexture());
    EXPECT_NE(0u, FrameGetChild(row(0)->ThisFrame(), VENDOR_ROW_CHILD_TOOLTIP)) << "hovering shows the tooltip";
    // Hovering changes the background but must leave the selected flag alone.
    EXPECT_FALSE(row(0)->GetFlags() & VENDOR_ROW_SELECTED);
    FrameSendMsg(row(0)->ThisFrame(), VENDOR_ROW_MSG_SELECT, nullptr, nullptr);
    EXPECT_EQ(110330u, row(0)->BackgroundTexture());
    FrameSendMsg(row(0)->ThisFrame(), VENDOR_ROW_MSG_DESELECT, nullptr, nullptr);
    Send(row(0)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(0u, row(0)->BackgroundTexture());
    // Exactly the higher price. The standing row changes its colour and flag without a rebuild
    // being asked for.
    m_inventory->SetCoins(60);
    EXPECT_EQ(VENDOR_PRICE_WHITE, row(1)->GetPriceColor());
    EXPECT_TRUE(row(1)->GetFlags() & VENDOR_ROW_AFFORDABLE);

    // Selecting a row reaches the buy page, whose button follows the coins.
    int32_t key = 1;
    FrameSendMsg(listDialog, VENDOR_LIST_MSG_SELECT_KEY, &key, nullptr);
    EXPECT_TRUE(row(1)->GetFlags() & VENDOR_ROW_SELECTED);
    // The key went to the list, not to the page, so this shows that the real list reports its
    // selection back to the page.
    EXPECT_EQ(1, CVndBuyTabFrame::FromFrameId(buyTab)->GetSelected());
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(buyTab, 4)));
    // One coin less turns both the page's button and the row's colour, which follow the coins
    // separately.
    m_inventory->SetCoins(59);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(buyTab, 4)));
    EXPECT_EQ(VENDOR_PRICE_RED, row(1)->GetPriceColor());

    // A double click on the row asks to buy it; unaffordable, it is refused.
    m_au.cues.clear();
    FrameMouseMsg click = {0, 1, 0, 0, 1, 1, 0};
    // The mouse message enters at the row and has to pass through the list to the page, where
    // RunAction finds 59 coins against a price of 60.
    Send(row(1)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &click);
    EXPECT_TRUE(m_instance.bought.empty());
    EXPECT_EQ(VENDOR_SOUND_REFUSED, m_au.cues.back());
}

TEST_F(VndTabsTest, WareRowsMarkWhatTheCharacterCannotUseAndFollowItsLevel) {
    ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(5));
    m_character->GetCoreStats()->SetProfessionValue(1);
    Content::CItemDef* tool = m_defs.Item(ConstItem::ITEM_TYPE_TOOL, nullptr);
    // Three above the character's level of 5, so the tool cannot be used until the level is raised
    // below.
    tool->m_Level = 8;
    CEntry bag(m_defs.Bag(10), 1, 0), potion(m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr), 1, 0),
        material(m_defs.Material(), 1, 0), pick(tool, 1, 0);
    m_instance.entries = {&bag, &potion, &material, &pick};
    // Enough for each of the four wares, so a warning on a row cannot come from its price.
    m_inventory->SetCoins(100);
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    m_instance.Loaded(0, 0);
    const FrameId buyTab = FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE);
    CVndItemListFrame* list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(buyTab, 2)));
    ASSERT_NE(nullptr, list);
    auto row = [&](int32_t key) {
        return CVndItemListEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(list->GetPage(), key));
    };
    // Reads the lowest flag bit of the row's icon, which must agree with the usability the row
    // itself reports.
    auto iconUsable = [&](int32_t key) {
        return (CVndItemIconFrame::FromFrameId(FrameGetChild(row(key)->ThisFrame(), VENDOR_ROW_CHILD_ICON))
                    ->GetFlags() & 1u) != 0;
    };
    for (int32_t key = 0; key < 4; ++key)
        ASSERT_NE(nullptr, row(key)) << key;
    // Bags and consumables always; a material no slot takes and a tool
    // above the character's level are not.
    const uint32_t expected[] = {0, 0, VENDOR_ROW_UNUSABLE, VENDOR_ROW_UNUSABLE};
    for (int32_t key = 0; key < 4; ++key) {
        EXPECT_EQ(expected[key], row(key)->GetUsability()) << key;
        EXPECT_EQ(expected[key] == 0, iconUsable(key)) << key;
        EXPECT_EQ(expected[key] != 0, row(key)->WarningShown()) << "affordable, so only usability marks " << key;
    }
    // Exactly the level the tool asks for. The row and its icon change without a rebuild, and the
    // material stays unusable, as its mark does not depend on the level.
    ASSERT_TRUE(m_character->GetCoreStats()->SetLevel(8));
    EXPECT_EQ(0u, row(3)->GetUsability());
    EXPECT_TRUE(iconUsable(3));
    EXPECT_FALSE(row(3)->WarningShown());
    EXPECT_EQ(VENDOR_ROW_UNUSABLE, row(2)->GetUsability());
}

TEST_F(VndTabsTest, ReturningToATabReselectsItsWare) {
    CEntry a(m_defs.Material(), 10, 0), b(m_defs.Material(), 20, 0);
    m_instance.entries = {&a, &b};
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    const FrameId window = CtlDialogGetPageFrame(m_dialog);
    m_instance.Loaded(0, 0);
    int32_t key = 1;
    FrameSendMsg(FrameGetChild(FrameGetChild(window, VENDOR_DIALOG_CHILD_PAGE), 2), VENDOR_LIST_MSG_SELECT_KEY, &key,
                 nullptr);
    // Switches to the buyback service, so the buy page closes and its selection has to be kept by
    // the window.
    m_instance.Loaded(1, 0);
    EXPECT_EQ(1, CVendorDialogFrame::FromFrameId(window)->GetTabs()[0].savedSelection);
    m_instance.Loaded(0, 0);
    // The page is looked up again, because the one from before the switch is gone.
    const FrameId buyTab = FrameGetChild(window, VENDOR_DIALOG_CHILD_PAGE);
    ASSERT_NE(nullptr, CVndBuyTabFrame::FromFrameId(buyTab));
    // Key 1 rather than 0, so that a list which simply selected its first ware would not pass.
    EXPECT_EQ(1, CVndBuyTabFrame::FromFrameId(buyTab)->GetSelected());
}

// A ware selected below the list's visible part scrolls into view, wherever
// the window stands.
TEST_F(VndTabsTest, ASelectedWareOutOfSightScrollsIntoView) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    // The vendor holds plain pointers, so this vector owns the entries. Each is allocated on its
    // own, which keeps its address fixed while the vector grows.
    std::vector<std::unique_ptr<CEntry>> wares;
    for (int i = 0; i < 30; ++i)
        wares.push_back(std::make_unique<CEntry>(m_defs.Material(), 10, 0));
    for (const auto& ware : wares)
        m_instance.entries.push_back(ware.get());
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    FrameSetPlacement(m_dialog, {240.0f, 130.0f}, {500.0f, 450.0f});
    m_instance.Loaded(0, 0);
    ui.Advance();
    const FrameId window = CtlDialogGetPageFrame(m_dialog);
    const FrameId listDialog = FrameGetChild(FrameGetChild(window, VENDOR_DIALOG_CHILD_PAGE), 2);
    const FrameId view = FrameGetChild(CtlDialogGetPageFrame(listDialog), 0);
    const FrameId rows = CtlViewGetPageFrameId(view);
    ASSERT_NE(0u, rows);
    // From the top to the last ware, back to the first and then to the middle, so the list has to
    // scroll both down and up.
    for (const int32_t key : {29, 0, 17}) {
        // Names the key in a failure, as the checks themselves sit in the shared helper.
        SCOPED_TRACE(key);
        FrameSendMsg(listDialog, VENDOR_LIST_MSG_SELECT_KEY, &key, nullptr);
        ExpectInView(view, rows, CtlFrameListGetItemFrameId(rows, key));
    }
}

TEST_F(VndTabsTest, SellTabRowsAreNotMarkedRed) {
    CEntry dear(m_defs.Material(), 60, 0);
    m_instance.entries = {&dear};
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    m_instance.Loaded(0, 0);
    const FrameId buyTab = FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE);
    CVndItemListFrame* list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(buyTab, 2)));
    ASSERT_NE(nullptr, list);
    FrameId row = CtlFrameListGetItemFrameId(list->GetPage(), 0);
    ASSERT_NE(0u, row);
    // The vendor's service changes under the row: the same shortfall is
    // not a warning on the sell side.
    m_instance.serviceType = 2;
    // Two 32-bit halves, the low one first. {0, 0} falls short of the price of 60, while {0, 1}
    // stands for 2^32 and covers it even though its low half is 0.
    uint32_t amount[2] = {0, 0};
    FrameSendMsg(row, VENDOR_ROW_MSG_AFFORD, amount, nullptr);
    EXPECT_EQ(VENDOR_PRICE_WHITE, CVndItemListEntryFrame::FromFrameId(row)->GetPriceColor());
    // The row still records that the amount falls short; on the sell side this just does not turn
    // into a colour or a warning.
    EXPECT_FALSE(CVndItemListEntryFrame::FromFrameId(row)->GetFlags() & VENDOR_ROW_AFFORDABLE);
    EXPECT_FALSE(CVndItemListEntryFrame::FromFrameId(row)->WarningShown());
    // A balance at or above 2^32 pays.
    amount[1] = 1;
    FrameSendMsg(row, VENDOR_ROW_MSG_AFFORD, amount, nullptr);
    EXPECT_TRUE(CVndItemListEntryFrame::FromFrameId(row)->GetFlags() & VENDOR_ROW_AFFORDABLE);
}

// Every rebuild empties the page; with a vendor the list then reports the
// cleared selection and the rebuild, whatever its service built, and
// without one it reports nothing.
TEST_F(VndTabsTest, ListRebuildsByServiceAndReportsOnlyWithAVendor) {
    GiveBags({20});
    CharTest::CFakeItem* item = Valued(1, 10, 2);
    m_instance.sellable = {item};
    CEntry ware(m_defs.Material(), 5, 0);
    // The same ware twice: wares are keyed by their index, so equal entries still make two rows.
    m_instance.entries = {&ware, &ware};
    CService sellMore, bagSlots, other;
    sellMore.type = 5;
    bagSlots.type = 3;
    other.type = 6;
    // Three more service types beside those of the fixture, each with a tab of its own, so that
    // the list can be rebuilt for them.
    for (CService* s : {&sellMore, &bagSlots, &other}) {
        s->tabs = {&m_coinTab};
        m_instance.services.push_back(s);
    }
    m_instance.serviceType = 0;
    FrTest::CProcs procs;
    // The list's parent uses the recording proc, so the notifications of the list end up in its
    // log.
    const FrameId holder = FrameCreate(parent, 0x30, 0, FrTest::CProcs::Proc(0), nullptr);
    const FrameId listFrame = FrameCreate(holder, 0x30, 0, &VndItemListProc, nullptr);
    CVndItemListFrame* list = CVndItemListFrame::FromFrameId(listFrame);
    ASSERT_NE(nullptr, list);
    const auto notices = [&procs] {
        std::vector<uint32_t> ids;
        for (const FrTest::CProcs::Entry& e : procs.m_log)
            ids.push_back(e.notify.notifyId);
        return ids;
    };
    // The order is part of the check: the cleared selection is reported first, so a page that
    // restores a key on the rebuilt notice does not have it wiped afterwards.
    const std::vector<uint32_t> reported = {VENDOR_LIST_NOTIFY_SELECTION, VENDOR_LIST_NOTIFY_REBUILT};
    // Buy services list the wares by index, sell services the bags by
    // position, and the last service lists nothing.
    const struct {
        uint32_t service;
        std::vector<int32_t> keys;
    } cases[] = {{0, {0, 1}}, {3, {0, 1}}, {2, {0}}, {5, {0}}, {6, {}}, {0, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        m_instance.serviceType = c.service;
        // Watched anew for each case, so the log holds the notices of one rebuild and can be
        // compared as a whole.
        procs.Watch({FRAME_MSG_CHILD_NOTIFY});
        FrameSendMsg(listFrame, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
        EXPECT_EQ(c.keys, VndFrameListKeys(list->GetPage()));
        EXPECT_EQ(reported, notices());
    }
    m_instance.entries.clear();
    procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    FrameSendMsg(listFrame, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
    EXPECT_TRUE(VndFrameListKeys(list->GetPage()).empty());
    EXPECT_EQ(reported, notices()) << "an empty tab still reports";
    // Filled again before the vendor goes away, so the empty list afterwards is the work of the
    // rebuild and not left over from the empty tab.
    m_instance.entries = {&ware};
    FrameSendMsg(listFrame, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
    m_vendor.active = nullptr;
    procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    FrameSendMsg(listFrame, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
    EXPECT_TRUE(VndFrameListKeys(list->GetPage()).empty());
    EXPECT_TRUE(notices().empty());
    // Destroyed while procs and the local entries and services still exist, as the frames refer to
    // them.
    FrameDestroy(holder);
}

// Only the wares follow an item currency as items come and go; the other
// buy services take no affordability from items.
TEST_F(VndTabsTest, OnlyTheWaresFollowAnItemCurrency) {
    GiveBags({20});
    CEntry ware(m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr), 1, VENDOR_CURRENCY_ITEM);
    m_instance.entries = {&ware};
    CService upgrades;
    upgrades.type = 3;
    // The same item-currency tab as the wares use, so the service type is the one difference
    // between the two cases.
    upgrades.tabs = {&m_itemTab};
    m_instance.services.push_back(&upgrades);
    const struct {
        uint32_t service, tab;
        bool follows;
    } cases[] = {{0, 1, true}, {3, 0, false}};
    // Counted up across the cases, so the second token does not reuse the id of the first.
    uint32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        m_instance.serviceType = c.service;
        m_instance.tabIndex = c.tab;
        const FrameId listFrame = FrameCreate(parent, 0x30, 5, &VndItemListProc, nullptr);
        CVndItemListFrame* list = CVndItemListFrame::FromFrameId(listFrame);
        ASSERT_NE(nullptr, list);
        FrameSendMsg(listFrame, VENDOR_LIST_MSG_REBUILD, nullptr, nullptr);
        // Fetches the row anew each time and treats a missing one as not affordable, after
        // reporting it.
        const auto affordable = [&list] {
            const auto* row = CVndItemListEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(list->GetPage(), 0));
            EXPECT_NE(nullptr, row);
            return row && (row->GetFlags() & VENDOR_ROW_AFFORDABLE) != 0;
        };
        EXPECT_FALSE(affordable());
        CharTest::CFakeItem* token = NewItem(id++, m_itemTab.item);
        ASSERT_TRUE(m_inventory->AddInventoryItem(token, 3, 0));
        // The price is one item, so a single token is enough for the wares; the row of the other
        // service must stay as it was.
        EXPECT_EQ(c.follows, affordable());
        ASSERT_TRUE(m_inventory->RemoveItem(token));
        EXPECT_FALSE(affordable());
        // Removed so that the next case can create its list under the same child code and the old
        // list no longer hears of the inventory.
        FrameDestroy(listFrame);
    }
}

// Items gained and lost while the vendor is open reach the list: an
// item-currency ware follows the player's count, and a sell list shows
// the new item.
TEST_F(VndTabsTest, ItemsGainedReachTheOpenList) {
    GiveBags({20});
    const Content::CItemDef* potion = m_defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr);
    CEntry ware(potion, 1, VENDOR_CURRENCY_ITEM);
    m_instance.entries = {&ware};
    m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
    // Service 0 with tab 1 is the wares' tab in the item currency.
    m_instance.Loaded(0, 1);
    const FrameId buyTab = FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE);
    CVndItemListFrame* list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(buyTab, 2)));
    ASSERT_NE(nullptr, list);
    const auto row = [&list] {
        return CVndItemListEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(list->GetPage(), 0));
    };
    ASSERT_NE(nullptr, row());
    EXPECT_EQ(VENDOR_PRICE_RED, row()->GetPriceColor());
    CharTest::CFakeItem* token = NewItem(1, m_itemTab.item);  // one of the tab's currency item
    ASSERT_TRUE(m_inventory->AddInventoryItem(token, 3, 0));
    EXPECT_EQ(VENDOR_PRICE_WHITE, row()->GetPriceColor());
    EXPECT_TRUE(row()->GetFlags() & VENDOR_ROW_AFFORDABLE);
    ASSERT_TRUE(m_inventory->RemoveItem(token));
    EXPECT_EQ(VENDOR_PRICE_RED, row()->GetPriceColor());

    m_instance.Loaded(2, 0);
    const FrameId sellTab = FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE);
    // On the sell page the list has code 0, where the buy page uses 2.
    list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(FrameGetChild(sellTab, 0)));
    ASSERT_NE(nullptr, list);
    // A sell row is found in two steps, first the group of bag 0 and then the slot in it. A
    // missing group gives 0, the same as a missing row.
    const auto sellRow = [&list](int32_t slot) {
        const CVndItemListEntryHeaderedListFrame* group =
            CVndItemListEntryHeaderedListFrame::FromFrameId(CtlFrameListGetItemFrameId(list->GetPage(), 0));
        return group ? CtlFrameListGetItemFrameId(group->GetEntries(), slot) : 0;
    };
    EXPECT_EQ(0u, sellRow(7));
    Content::CItemDef* def = m_defs.Material();
    def->m_Value = 10;
    CharTest::CFakeItem* gained = NewItem(2, def);
    // The vendor must be willing to buy the item before it is added, because the list decides
    // about the row when the inventory tells it of the new item.
    m_instance.sellable = {gained};
    ASSERT_TRUE(m_inventory->AddInventoryItem(gained, 7, 0));
    EXPECT_NE(0u, sellRow(7)) << "an item gained shows at once";
}

}  // namespace

namespace {

class VndSellListTest : public VndTabsTest {
protected:
    VndSellListTest() = default;
    explicit VndSellListTest(std::vector<std::u16string> texts) : VndTabsTest(std::move(texts)) {}
    void OpenSell() {
        m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &VendorDialogProc, nullptr);
        m_instance.Loaded(2, 0);
        // The page here belongs to the dialog, so m_page is left at 0 and the inherited TearDown
        // does not destroy the page on its own.
        m_page = 0;
        m_sellTab = FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE);
        m_listDialog = FrameGetChild(m_sellTab, 0);
        m_list = CVndItemListFrame::FromFrameId(CtlDialogGetPageFrame(m_listDialog));
        ASSERT_NE(nullptr, m_list);
    }
    // Groups are keyed by the index of their bag.
    CVndItemListEntryHeaderedListFrame* Group(int32_t bag) const {
        return CVndItemListEntryHeaderedListFrame::FromFrameId(CtlFrameListGetItemFrameId(m_list->GetPage(), bag));
    }
    // The slot is the number in the whole inventory, not the place in the bag: the sixth slot of
    // the second bag is Row(1, 25).
    CVndItemListEntryFrame* Row(int32_t bag, int32_t slot) const {
        CVndItemListEntryHeaderedListFrame* group = Group(bag);
        return group ? CVndItemListEntryFrame::FromFrameId(CtlFrameListGetItemFrameId(group->GetEntries(), slot))
                     : nullptr;
    }
    // Goes through the real list, which then tells the page, so Selected shows what arrived after
    // the round trip.
    void SelectSlot(int32_t slot) const { FrameSendMsg(m_listDialog, VENDOR_LIST_MSG_SELECT_KEY, &slot, nullptr); }
    int32_t Selected() const { return CVndSellTabFrame::FromFrameId(m_sellTab)->GetSelected(); }

    FrameId m_sellTab = 0;
    FrameId m_listDialog = 0;
    // Hides the FrameId of the same name in VndTabsTest. The inherited Select, DoubleClick and
    // Rebuilt use that other member, which no test on this fixture sets.
    CVndItemListFrame* m_list = nullptr;
};

// On the sell side the rows stand in their bags' groups.
TEST_F(VndSellListTest, ASelectedItemOutOfSightScrollsIntoView) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    GiveBags({20, 20, 20});
    // Fills the three bags completely, so the groups are much higher than the view and the chosen
    // rows start out of sight.
    for (uint32_t slot = 0; slot < 60; ++slot)
        m_instance.sellable.push_back(Valued(100 + slot, 10, slot));
    OpenSell();
    FrameSetPlacement(m_dialog, {240.0f, 130.0f}, {500.0f, 450.0f});
    ui.Advance();
    const FrameId view = FrameGetChild(m_list->ThisFrame(), 0);
    // One slot from each bag, the last, the first and then the middle one. Dividing by 20 gives
    // the bag: 45 is in 2, 2 in 0 and 30 in 1.
    for (const int32_t slot : {45, 2, 30}) {
        SCOPED_TRACE(slot);
        SelectSlot(slot);
        ExpectInView(view, m_list->GetPage(), Row(slot / 20, slot)->ThisFrame());
    }
}

// The list keeps 10 free round its view, a bag's rows stand 15 in from its
// header, and a row keeps 3 round its parts, 10 between icon, name and price.
TEST_F(VndSellListTest, ListGroupAndRowKeepTheirInsetsAndGaps) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    GiveBags({20});
    m_instance.sellable.push_back(Valued(1, 10, 0));
    OpenSell();
    FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {600.0f, 500.0f});
    Frame();
    const RectF list = FrameGetRect(m_list->ThisFrame()), view = FrameGetRect(FrameGetChild(m_list->ThisFrame(), 0));
    EXPECT_NEAR(list.x0 + 10.0f, view.x0, 0.01f);
    EXPECT_NEAR(list.y0 + 10.0f, view.y0, 0.01f);
    EXPECT_NEAR(list.x1 - 10.0f, view.x1, 0.01f);
    EXPECT_NEAR(list.y1 - 10.0f, view.y1, 0.01f);
    ASSERT_NE(nullptr, Row(0, 0));
    // Measured from the group's own left edge, so the check holds wherever the list has placed the
    // group.
    EXPECT_NEAR(FrameGetRect(Group(0)->ThisFrame()).x0 + 15.0f, FrameGetRect(Group(0)->GetEntries()).x0, 0.01f);
    const FrameId row = Row(0, 0)->ThisFrame();
    const RectF box = FrameGetRect(row), icon = FrameGetRect(FrameGetChild(row, VENDOR_ROW_CHILD_ICON));
    const RectF name = FrameGetRect(FrameGetChild(row, VENDOR_ROW_CHILD_NAME));
    const RectF price = FrameGetRect(FrameGetChild(row, VENDOR_ROW_CHILD_PRICE));
    EXPECT_NEAR(box.x0 + 3.0f, icon.x0, 0.01f);
    EXPECT_NEAR((box.y0 + box.y1) * 0.5f, (icon.y0 + icon.y1) * 0.5f, 0.01f);
    EXPECT_NEAR(icon.x1 + 10.0f, name.x0, 0.01f);
    // Two distances add up on the right: the row's inset of 3 and a gap of 10, so the price ends
    // 13 from the row's edge.
    EXPECT_NEAR(box.x1 - 3.0f - 10.0f, price.x1, 0.01f);
    // The name and its ellipsis share the list's style; the ellipsis takes
    // no clicks from the row.
    const FrameId plain = FrameCreate(parent, 0x430, 99, CtlTextProc, nullptr);
    // Comparing with a plain text control by exclusive or leaves just the format bits that differ,
    // here 0x40, without fixing the control's own defaults.
    const uint32_t plainFormat = CtlText::CCtlText::FromFrameId(plain)->GetTextFormat();
    FrameDestroy(plain);
    for (const int32_t code : {VENDOR_ROW_CHILD_NAME, VENDOR_ROW_CHILD_ELLIPSIS}) {
        CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(row, code));
        ASSERT_NE(nullptr, text) << code;
        EXPECT_EQ(3, text->TextStyle()) << code;
        EXPECT_EQ(0x40u, text->GetTextFormat() ^ plainFormat) << code;
    }
    EXPECT_EQ(0u, FrameMouseGetEnable(FrameGetChild(row, VENDOR_ROW_CHILD_ELLIPSIS)));
}

// The list, a bag's group, a row and the detail handed less room than their
// insets, gaps and currency block still place their children.
TEST_F(VndSellListTest, LayoutsInLessRoomThanTheirInsetsPlaceValidRects) {
    GiveBags({20});
    m_instance.sellable.push_back(Valued(1, 10, 0));
    OpenSell();
    // The detail builds its icon for a shown item, so something has to be selected before its
    // layout can be checked.
    SelectSlot(0);
    const FrameId detail = FrameGetChild(m_sellTab, 1);
    ASSERT_NE(nullptr, CVndItemDetailFrame::FromFrameId(detail));
    ASSERT_NE(0u, FrameGetChild(detail, VENDOR_DETAIL_CHILD_ICON));
    ASSERT_NE(nullptr, Row(0, 0));
    // Rects grow upward: the description stands 5 below the name, both 5
    // right of the icon, whose top is the strip's.
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {600.0f, 500.0f});
    Frame();
    const RectF icon = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_ICON));
    const RectF name = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_NAME));
    const RectF text = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_DESCRIPTION));
    EXPECT_NEAR(FrameGetRect(detail).y1, icon.y1, 0.01f);
    EXPECT_NEAR(icon.x1 + 5.0f, name.x0, 0.01f);
    EXPECT_NEAR(name.x0, text.x0, 0.01f);
    EXPECT_NEAR(name.y0 - 5.0f, text.y1, 0.01f);
    // The currency block stands at the strip's top right: the player's
    // amount uppermost, the price under it, captions 5 left of the meters.
    const RectF strip = FrameGetRect(detail);
    const RectF amount = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_AMOUNT));
    const RectF amountCaption = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_AMOUNT_CAPTION));
    const RectF price = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_PRICE));
    const RectF priceCaption = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_PRICE_CAPTION));
    // Without a real height the checks below, that the price starts where the amount ends, would
    // also hold for two empty rects.
    ASSERT_GT(amount.y1 - amount.y0, 1.0f);
    ASSERT_LT(2.0f * (amount.y1 - amount.y0), strip.y1 - strip.y0) << "the rows leave room below";
    EXPECT_NEAR(strip.y1, amount.y1, 0.01f);
    EXPECT_NEAR(strip.y1, amountCaption.y1, 0.01f);
    EXPECT_NEAR(amount.y0, price.y1, 0.01f);
    EXPECT_NEAR(amount.y0, priceCaption.y1, 0.01f);
    EXPECT_NEAR(strip.x1, amount.x1, 0.01f);
    EXPECT_NEAR(strip.x1, price.x1, 0.01f);
    EXPECT_NEAR(amount.x0 - 5.0f, amountCaption.x1, 0.01f);
    EXPECT_NEAR(price.x0 - 5.0f, priceCaption.x1, 0.01f);
    const struct {
        const char* name;
        FrameId frame;
    } LAYOUTS[] = {{"list", m_list->ThisFrame()}, {"group", Group(0)->ThisFrame()}, {"row", Row(0, 0)->ThisFrame()},
                   {"detail", detail}};
    // No room at all, a tiny square, a narrow column, a flat strip, and a box that holds the
    // insets but not all the parts.
    const RectF ROOMS[] = {{0, 0, 0, 0}, {0, 0, 4, 4}, {0, 0, 12, 200}, {0, 0, 400, 5}, {0, 0, 60, 75}};
    // Margins pushed past their edge stop the client inside the placing.
    for (const auto& layout : LAYOUTS)
        for (const RectF& room : ROOMS) {
            // The layout message is sent straight to each frame with the small room as its
            // content, past the parents, which would not hand out such sizes by themselves.
            FrameLayoutRec rec = {room.x1, room.y1, room};
            Send(layout.frame, FRAME_MSG_LAYOUT, &rec);
            EXPECT_TRUE(FrameIsValid(layout.frame)) << layout.name << " in " << room.x1 << " x " << room.y1;
        }
}

// Text 1 is a description far wider than the detail.
class VndSellListTextTest : public VndSellListTest {
protected:
    // Text 0 is empty, text 2 has two characters and text 3 has five; the last two serve as a
    // narrow and a wide caption.
    VndSellListTextTest() : VndSellListTest({u"", std::u16string(200, u'w'), u"ww", u"wwwww"}) {}
};

TEST_F(VndSellListTextTest, TheDescriptionWrapsShortOfTheCurrencyBlock) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    GiveBags({20});
    Content::CItemDef* def = m_defs.Material();
    def->m_Value = 10;
    def->m_TextDescription = 1;
    CharTest::CFakeItem* item = NewItem(1, def);
    ASSERT_TRUE(m_inventory->AddInventoryItem(item, 0, 0));
    m_instance.sellable.push_back(item);
    OpenSell();
    SelectSlot(0);
    // The description has to be decoded first, as the wrapping depends on the width of its
    // characters.
    Decode();
    // The test font's characters are 10 wide: the lines take every whole
    // character that fits left of the currency block and its gap of 5,
    // whatever the room left over.
    const FrameId detail = FrameGetChild(m_sellTab, 1);
    // The two widths differ by 2, less than one character, so the space left at the end of a line
    // differs while the rule stays the same.
    for (const float width : {600.0f, 602.0f}) {
        FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {width, 500.0f});
        Frame();
        const RectF text = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_DESCRIPTION));
        const float edge = FrameGetRect(FrameGetChild(detail, VENDOR_DETAIL_CHILD_PRICE_CAPTION)).x0 - 5.0f;
        // Makes sure that the text takes up several characters in a line, since an empty rect
        // would also end left of the block.
        ASSERT_GT(text.x1 - text.x0, 100.0f) << width;
        EXPECT_LE(text.x1, edge + 0.01f) << width;
        // Less than one character of 10 may be left free; with more than that, another would have
        // fitted.
        EXPECT_GT(text.x1, edge - 10.0f) << width;
    }
    // The caption column is as wide as the wider caption, whichever it is.
    for (const uint32_t wider : {VENDOR_DETAIL_CHILD_AMOUNT_CAPTION, VENDOR_DETAIL_CHILD_PRICE_CAPTION}) {
        for (const int32_t code : {VENDOR_DETAIL_CHILD_AMOUNT_CAPTION, VENDOR_DETAIL_CHILD_PRICE_CAPTION})
            CtlTextSetText(FrameGetChild(detail, code), TextEncodeId(static_cast<uint32_t>(code) == wider ? 3 : 2));
        Decode();
        // A step to 601 and back, so that the final placement is a change of size and brings a
        // fresh layout with the new captions.
        FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {601.0f, 500.0f});
        Frame();
        FrameSetPlacement(m_dialog, {0.0f, 0.0f}, {600.0f, 500.0f});
        Frame();
        const float captionWidth = FrameGetNativeSize(FrameGetChild(detail, static_cast<int32_t>(wider))).x;
        // Five characters of 10 make 50, two make 20, so 30 shows that the wide text has arrived.
        ASSERT_GT(captionWidth, 30.0f) << wider;
        for (const int32_t code : {VENDOR_DETAIL_CHILD_AMOUNT_CAPTION, VENDOR_DETAIL_CHILD_PRICE_CAPTION}) {
            const RectF caption = FrameGetRect(FrameGetChild(detail, code));
            EXPECT_NEAR(captionWidth, caption.x1 - caption.x0, 0.01f) << wider << " " << code;
        }
    }
}

TEST_F(VndSellListTest, OneGroupPerBagWithTheItemsTheVendorTakes) {
    // Three bags, of which the last stays empty to see whether it still gets a group.
    GiveBags({20, 20, 20});
    CharTest::CFakeItem* a = Valued(1, 10, 2);
    Valued(2, 10, 3);  // refused by the vendor
    CharTest::CFakeItem* b = Valued(3, 7, 25);
    m_instance.sellable = {a, b};
    OpenSell();
    ASSERT_NE(nullptr, Group(0));
    ASSERT_NE(nullptr, Group(1));
    ASSERT_NE(nullptr, Group(2));
    EXPECT_TRUE(Group(2)->IsEmpty()) << "a bag without sellable items still shows";
    EXPECT_TRUE(Group(2)->IsExpanded());
    EXPECT_NE(nullptr, Row(0, 2));
    // The item has a value of 10 like its neighbour, so the vendor's refusal is what keeps it off
    // the list.
    EXPECT_EQ(nullptr, Row(0, 3));
    EXPECT_NE(nullptr, Row(1, 25));
    // On the sell side a price above the player's coins is not a warning.
    EXPECT_EQ(VENDOR_PRICE_WHITE, Row(1, 25)->GetPriceColor());
}

TEST_F(VndSellListTest, TheVendorsAnswerToASaleSelectsTheNextItem) {
    GiveBags({20});
    CharTest::CFakeItem* a = Valued(1, 10, 2);
    CharTest::CFakeItem* b = Valued(2, 10, 5);
    m_instance.sellable = {a, b};
    OpenSell();
    SelectSlot(2);
    ASSERT_TRUE(FrameIsEnabled(FrameGetChild(m_sellTab, 2)));
    // The search for the next slot runs now and finds 5, but the selection moves once the list has
    // been rebuilt.
    FrameNotifyParent(FrameGetChild(m_sellTab, 2), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(std::vector<ItemClient::IItem*>{a}, m_instance.sold);
    // The same tab loads again with the vendor's answer: the page stays
    // and selects the next item once its list is rebuilt.
    m_instance.Loaded(2, 0);
    EXPECT_EQ(m_sellTab, FrameGetChild(CtlDialogGetPageFrame(m_dialog), VENDOR_DIALOG_CHILD_PAGE));
    EXPECT_EQ(5, Selected());
}

TEST_F(VndSellListTest, OneRowIsSelectedAcrossTheBags) {
    GiveBags({20, 20});
    CharTest::CFakeItem* a = Valued(1, 10, 2);
    CharTest::CFakeItem* b = Valued(2, 10, 25);
    m_instance.sellable = {a, b};
    OpenSell();
    // The two rows sit in different groups, so selecting slot 2 has to clear the mark in a group
    // that does not hold the new row.
    SelectSlot(25);
    EXPECT_EQ(25, Selected());
    EXPECT_TRUE(Row(1, 25)->GetFlags() & VENDOR_ROW_SELECTED);
    SelectSlot(2);
    EXPECT_EQ(2, Selected());
    EXPECT_TRUE(Row(0, 2)->GetFlags() & VENDOR_ROW_SELECTED);
    EXPECT_FALSE(Row(1, 25)->GetFlags() & VENDOR_ROW_SELECTED);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_sellTab, 2)));
}

TEST_F(VndSellListTest, RemovingTheSelectedItemMovesTheSelectionOn) {
    GiveBags({20, 20});
    CharTest::CFakeItem* a = Valued(1, 10, 21);
    CharTest::CFakeItem* b = Valued(2, 10, 22);
    CharTest::CFakeItem* c = Valued(3, 10, 5);
    m_instance.sellable = {a, b, c};
    OpenSell();
    // Starts on the first item of the second bag, so the first removal can move forward to 22 and
    // the second has to go back across bags.
    SelectSlot(21);
    ASSERT_EQ(21, Selected());
    ASSERT_TRUE(m_inventory->RemoveItem(a));
    EXPECT_EQ(nullptr, Row(1, 21)) << "only the removed row goes";
    ASSERT_NE(nullptr, Row(1, 22));
    EXPECT_EQ(22, Selected());
    // The last row of the last bag hands the selection back to the bag
    // before it.
    ASSERT_TRUE(m_inventory->RemoveItem(b));
    EXPECT_EQ(5, Selected());
}

TEST_F(VndSellListTest, ARowGoingMovesTheSelectionOnlyFromTheSelectedRow) {
    GiveBags({20, 20});
    CharTest::CFakeItem* a = Valued(1, 10, 2);
    CharTest::CFakeItem* b = Valued(2, 10, 5);
    CharTest::CFakeItem* c = Valued(3, 10, 21);
    CharTest::CFakeItem* d = Valued(4, 10, 22);
    m_instance.sellable = {a, b, c, d};
    OpenSell();
    // Nothing selected: no row is selected after one goes.
    const int32_t none = Selected();
    ASSERT_TRUE(m_inventory->RemoveItem(a));
    EXPECT_EQ(none, Selected());
    ASSERT_EQ(nullptr, Row(0, 2));
    EXPECT_FALSE(Row(0, 5)->GetFlags() & VENDOR_ROW_SELECTED);
    EXPECT_FALSE(Row(1, 21)->GetFlags() & VENDOR_ROW_SELECTED);
    // The last row of the last bag hands the selection to the row before
    // it in its bag.
    SelectSlot(22);
    ASSERT_EQ(22, Selected());
    ASSERT_TRUE(m_inventory->RemoveItem(d));
    // The row before it in the same bag, 21, is preferred to slot 5 in the bag before.
    EXPECT_EQ(21, Selected());
    EXPECT_TRUE(Row(1, 21)->GetFlags() & VENDOR_ROW_SELECTED);
}

// Moved or swapped items and a new bag rebuild the sell list, so that no
// row stands for an item that left its slot.
TEST_F(VndSellListTest, MovingItemsOrChangingBagsRebuilds) {
    GiveBags({20});
    CharTest::CFakeItem* sellable = Valued(1, 10, 2);
    Valued(2, 10, 3);  // refused by the vendor
    m_instance.sellable = {sellable};
    OpenSell();
    ASSERT_NE(nullptr, Row(0, 2));
    // A free slot first: the item has not changed, so just a list that notices the move drops the
    // row for slot 2 and shows one for 7.
    ASSERT_TRUE(m_inventory->MoveItem(sellable, ConstItem::LOCATION_INVENTORY, 7));
    EXPECT_EQ(nullptr, Row(0, 2));
    EXPECT_NE(nullptr, Row(0, 7));
    // A swap with the refused item.
    ASSERT_TRUE(m_inventory->MoveItem(sellable, ConstItem::LOCATION_INVENTORY, 3));
    EXPECT_EQ(nullptr, Row(0, 7)) << "the refused item now in slot 7 has no row";
    EXPECT_NE(nullptr, Row(0, 3));
    ASSERT_EQ(nullptr, Group(1));
    // The inventory grows to 40 slots before the second bag is put in, so that the slots of the
    // new bag exist.
    ASSERT_TRUE(m_inventory->SetInventorySlotCount(40));
    ASSERT_TRUE(m_inventory->SetBag(1, NewItem(501, m_defs.Bag(20))));
    EXPECT_NE(nullptr, Group(1));
}

class VndGroupTest : public CtlTest::CFixture {};

TEST_F(VndGroupTest, NestedGroupsCountTheirKeysDown) {
    // No header and expanded. The same record serves the outer group and the nested ones.
    const VndGroupData data = {nullptr, nullptr, 1};
    const FrameId group = FrameCreate(parent, 0x30, 0, &VndGroupProc, &data);
    for (int i = 0; i < 3; ++i)
        FrameSendMsg(group, VENDOR_GROUP_MSG_ADD_GROUP, &data, nullptr);
    const FrameId entries = CVndItemListEntryHeaderedListFrame::FromFrameId(group)->GetEntries();
    // Negative keys keep nested groups apart from rows, whose keys are slot or entry numbers from
    // 0 upward.
    for (const int32_t key : {-1, -2, -3})
        EXPECT_NE(0u, CtlFrameListGetItemFrameId(entries, key)) << key;
    EXPECT_EQ(0u, FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER)) << "no header record, no header";
    FrameDestroy(group);
}

TEST_F(VndGroupTest, ExpandButtonFacesAndCollapsing) {
    // The fields are the title, a user value and whether the header has a button.
    const VndHeaderData header = {u"", 4, 1};
    const VndGroupData data = {&header, nullptr, 1};
    const FrameId group = FrameCreate(parent, 0x30, 0, &VndGroupProc, &data);
    CVndItemListEntryHeaderedListFrame* widget = CVndItemListEntryHeaderedListFrame::FromFrameId(group);
    const FrameId button = FrameGetChild(FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER), 0);
    CVndExpandButtonFrame* expand = CVndExpandButtonFrame::FromFrameId(button);
    ASSERT_NE(nullptr, expand);
    // The face depends on two states, expanded and hovered. The steps below go through all four
    // combinations: hover, collapse by a click, and leave.
    EXPECT_EQ(110768u, expand->GetFace());
    Send(button, FRAME_MSG_MOUSE_OVER, 1u);
    EXPECT_EQ(110767u, expand->GetFace());
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_FALSE(widget->IsExpanded());
    // Collapsing hides the rows' frame and does not destroy it, so its rows are still there when
    // the group is expanded again.
    EXPECT_FALSE(FrameIsShown(widget->GetEntries()));
    EXPECT_EQ(110769u, expand->GetFace());
    Send(button, FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_EQ(110770u, expand->GetFace());
    FrameDestroy(group);
}

TEST_F(VndGroupTest, TheButtonDrawsItsFaceAndTheHeaderItsRule) {
    McTest::CRecordingMaterialCache cache;
    const VndHeaderData header = {u"", 4, 1};
    // The 0 at the end starts the group collapsed, which decides the face drawn below.
    const VndGroupData data = {&header, nullptr, 0};
    const FrameId group = FrameCreate(parent, 0x30, 0, &VndGroupProc, &data);
    const FrameId head = FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER);
    const FrameId button = FrameGetChild(head, 0);
    // One record is used for both frames; each draws into the recording cache, where a count of 1
    // means that the texture was drawn once.
    FrameBuildContentRec rec = {300.0f, 32.0f, {0.0f, 0.0f, 300.0f, 32.0f}, 0, 0};
    Send(button, FRAME_MSG_BUILD_CONTENT, &rec);
    EXPECT_EQ(1u, cache.Count(110770, UI_SHADER_TEXTURED)) << "collapsed, not lit";
    Send(head, FRAME_MSG_BUILD_CONTENT, &rec);
    EXPECT_EQ(1u, cache.Count(110864, UI_SHADER_TEXTURED));
    FrameDestroy(group);
}

// Text 1 decodes to a title 20 high in the test font.
class VndGroupTextTest : public CtlTest::CFixture {
protected:
    VndGroupTextTest() : CFixture({u"", u"Bags"}) {}
};

// The header is as high as its button, or as its title where that is
// taller, at least 16, less 5.
TEST_F(VndGroupTextTest, HeaderHeightFollowsItsButtonAndTitle) {
    struct Case {
        uint32_t hasButton;
        bool titled;
        float height;
    };
    // With the button the height is 32 - 5 = 27, titled or not. Without it the title gives 20 - 5
    // = 15, and with neither the minimum gives 16 - 5 = 11.
    for (const Case& c : {Case{1, true, 27.0f}, Case{0, true, 15.0f}, Case{0, false, 11.0f}, Case{1, false, 27.0f}}) {
        SCOPED_TRACE(testing::Message() << c.hasButton << " " << c.titled);
        const VndHeaderData header = {c.titled ? TextEncodeId(1) : u"", 4, c.hasButton};
        const VndGroupData data = {&header, nullptr, 1};
        const FrameId group = FrameCreate(parent, 0x30, 0, &VndGroupProc, &data);
        // Until the title is decoded it has no size, and the titled cases would measure like the
        // others.
        Decode();
        const FrameId head = FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER);
        EXPECT_FLOAT_NEAR(c.height, FrameMeasureNativeSize(head, {300.0f, 400.0f}).y);
        EXPECT_FLOAT_NEAR(300.0f, FrameMeasureNativeSize(head, {300.0f, 400.0f}).x);
        FrameDestroy(group);
    }
}

// Rects grow upward: the header stands at the top, full width, its button
// at its left with the title after it; the rows 15 in from the left fill
// the rest while the group is expanded.
TEST_F(VndGroupTextTest, GroupStacksItsHeaderOverItsIndentedRows) {
    McTest::CRecordingMaterialCache materials;  // the frame pass draws
    const VndHeaderData header = {TextEncodeId(1), 4, 1};
    const VndGroupData data = {&header, nullptr, 1};
    const VndGroupData nested = {&header, nullptr, 1};  // a row 27 high
    const FrameId group = FrameCreate(parent, 0x30, 0, &VndGroupProc, &data);
    FrameSendMsg(group, VENDOR_GROUP_MSG_ADD_GROUP, &nested, nullptr);
    Decode();
    CVndItemListEntryHeaderedListFrame* widget = CVndItemListEntryHeaderedListFrame::FromFrameId(group);
    const FrameId head = FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER);
    // The header and its button come first in the order and the rows and the title second.
    EXPECT_EQ(0, FrameGetZOrder(head));
    EXPECT_EQ(1, FrameGetZOrder(widget->GetEntries()));
    EXPECT_EQ(0, FrameGetZOrder(FrameGetChild(head, 0)));
    EXPECT_EQ(1, FrameGetZOrder(FrameGetChild(head, 1)));

    FrameSetPlacement(group, {0.0f, 0.0f}, {300.0f, 200.0f});
    Frame();
    const RectF self = FrameGetRect(group), top = FrameGetRect(head), rows = FrameGetRect(widget->GetEntries());
    EXPECT_FLOAT_NEAR(self.x0, top.x0);
    EXPECT_FLOAT_NEAR(self.x1, top.x1);
    EXPECT_FLOAT_NEAR(self.y1, top.y1);
    // Of the group's height of 200 the header takes 27, so the rows get the remaining 173, from x
    // 15 to the right edge.
    EXPECT_FLOAT_NEAR(27.0f, top.y1 - top.y0);
    EXPECT_FLOAT_NEAR(self.x0 + 15.0f, rows.x0);
    EXPECT_FLOAT_NEAR(top.y0, rows.y1);
    EXPECT_FLOAT_NEAR(self.y0, rows.y0);
    const RectF button = FrameGetRect(FrameGetChild(head, 0)), title = FrameGetRect(FrameGetChild(head, 1));
    EXPECT_FLOAT_NEAR(top.x0, button.x0);
    EXPECT_FLOAT_NEAR(button.x1, title.x0);
    EXPECT_FLOAT_NEAR((top.y0 + top.y1) / 2.0f, (title.y0 + title.y1) / 2.0f);

    // 285 is the group's width of 300 less the indent of 15, the room the rows really get, so
    // their height is measured under the same conditions as inside the group.
    const Vec2 rowsSize = FrameMeasureNativeSize(widget->GetEntries(), {285.0f, 400.0f});
    Vec2 size = FrameMeasureNativeSize(group, {300.0f, 400.0f});
    EXPECT_FLOAT_NEAR(300.0f, size.x);
    // Shows that the nested group counts in the measurement; with empty rows the sum below would
    // prove little.
    ASSERT_GT(rowsSize.y, 20.0f);
    EXPECT_FLOAT_NEAR(27.0f + rowsSize.y, size.y);
    // Collapsed, the group is its header alone.
    Mouse(FrameGetChild(head, 0), FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(FrameGetChild(head, 0), FRAME_MSG_MOUSE_UP, 0, true);
    ASSERT_FALSE(widget->IsExpanded());
    size = FrameMeasureNativeSize(group, {300.0f, 400.0f});
    EXPECT_FLOAT_NEAR(27.0f, size.y);
    FrameDestroy(group);
}

// A click on the title tells the list with the header's user value.
TEST_F(VndGroupTextTest, TitleClickAndHeaderRequestReachTheParent) {
    const VndHeaderData header = {TextEncodeId(1), 4, 0};
    const VndGroupData data = {&header, nullptr, 1};
    const FrameId group = FrameCreate(parent, 0x30, 7, &VndGroupProc, &data);
    const FrameId head = FrameGetChild(group, VENDOR_GROUP_CHILD_HEADER);
    // The notice is sent in the name of the title, child 1 of the header, so it has to climb
    // through the header and the group.
    FrameNotifyParent(FrameGetChild(head, 1), 6, 0, nullptr);
    ASSERT_FALSE(notices.empty());
    // The notice arrives under the group's own code 7, which tells the receiver which group was
    // meant, and carries the user value 4 of the header.
    EXPECT_EQ(7, notices.back().childCode);
    EXPECT_EQ(VENDOR_GROUP_NOTIFY_TITLE, notices.back().notifyId);
    EXPECT_EQ(4u, notices.back().value);
    FrameDestroy(group);
}

}  // namespace

namespace {

TEST_F(VndTabsTest, DetailShowsTheSelectedWareAndFollowsThePlayersAmount) {
    CEntry dear(m_defs.Material(), 60, 0);
    m_instance.entries = {&dear};
    // Below the price of 60, so the detail starts with a red price.
    m_inventory->SetCoins(20);
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    const FrameId detailFrame = FrameGetChild(m_page, 3);
    CVndItemDetailFrame* detail = CVndItemDetailFrame::FromFrameId(detailFrame);
    ASSERT_NE(nullptr, detail);
    Select(0);
    EXPECT_EQ(60u, detail->GetPrice());
    EXPECT_EQ(VENDOR_PRICE_RED, detail->GetPriceColor());
    ASSERT_NE(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_ICON));
    EXPECT_FALSE(CVndItemIconFrame::FromFrameId(FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_ICON))->GetFlags() &
                 2u);
    // The detail follows the coins by itself; neither the page nor the test selects the ware
    // again.
    m_inventory->SetCoins(60);
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor());
    const FrameId requirements = FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_REQUIREMENTS);
    EXPECT_NE(0u, requirements) << "a ware shows its requirements";
    // The name stands out over the description and the requirements.
    const struct {
        int32_t code;
        int32_t style;
        uint32_t format;
    } texts[] = {{VENDOR_DETAIL_CHILD_NAME, 4, 0x100},
                 {VENDOR_DETAIL_CHILD_DESCRIPTION, 3, 0},
                 {VENDOR_DETAIL_CHILD_REQUIREMENTS, 3, 0}};
    // Formats are compared with a plain text control's.
    const FrameId plain = FrameCreate(parent, 0x30, 99, CtlTextProc, nullptr);
    const uint32_t plainFormat = CtlText::CCtlText::FromFrameId(plain)->GetTextFormat();
    FrameDestroy(plain);
    for (const auto& t : texts) {
        const FrameId frame = FrameGetChild(detailFrame, t.code);
        CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(frame);
        ASSERT_NE(nullptr, text) << t.code;
        EXPECT_TRUE(FrameIsShown(frame)) << t.code;
        EXPECT_EQ(t.style, text->TextStyle()) << t.code;
        // Just the name differs from a plain control, by the bit 0x100; the other two must match
        // it exactly.
        EXPECT_EQ(t.format, text->GetTextFormat() ^ plainFormat) << t.code;
    }

    // Clearing the selection empties the item part and keeps both meters.
    FrameNotifyParent(m_list, VENDOR_LIST_NOTIFY_SELECTION, 0, nullptr);
    EXPECT_EQ(0u, detail->GetPrice());
    EXPECT_EQ(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_ICON));
    EXPECT_NE(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_PRICE));
    EXPECT_NE(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_AMOUNT));
    // Nothing shown, nothing owed.
    m_inventory->SetCoins(0);
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor());
}

// The player's amount beside the price, and the price's colour, follow the
// tab's own currency.
TEST_F(VndTabsTest, DetailAmountAndPriceColourFollowTheTabsCurrency) {
    CEntry ware(m_defs.Material(), 5, 3);
    m_instance.entries = {&ware};
    m_coinTab.currency = VENDOR_CURRENCY_KARMA;
    m_character->GetCoreStats()->SetKarma(2);
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    const FrameId detailFrame = FrameGetChild(m_page, 3);
    CVndItemDetailFrame* detail = CVndItemDetailFrame::FromFrameId(detailFrame);
    ASSERT_NE(nullptr, detail);
    Select(0);
    // Reads the text out of the amount meter in its coded form, so the test needs no decoding. A
    // missing control gives an empty string, which equals none of the numbers.
    const auto shown = [&] {
        TFArray<wchar> coded;
        const FrameId amount = FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_AMOUNT);
        if (CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(FrameGetChild(amount, 0)))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    };
    // Builds the coded text the meter is expected to hold for a value, so both sides are compared
    // in the same form.
    const auto number = [](uint32_t value) {
        return std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
    };
    EXPECT_EQ(number(2), shown());
    EXPECT_EQ(VENDOR_PRICE_RED, detail->GetPriceColor());
    m_character->GetCoreStats()->SetKarma(9);
    EXPECT_EQ(number(9), shown());
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor());
    m_inventory->SetCoins(1);
    EXPECT_EQ(number(9), shown()) << "coins are not this tab's currency";
    m_character->GetCoreStats()->SetKarma(4);
    EXPECT_EQ(VENDOR_PRICE_RED, detail->GetPriceColor());

    // A balance of 2^32 or more pays any price, whatever its low word.
    CEntry dear(m_defs.Material(), 0xFFFFFFF0u, 1);
    m_instance.entries = {&dear};
    m_coinTab.currency = VENDOR_CURRENCY_BALANCE;
    // A new page is opened for the new currency, so its detail is built for the balance from the
    // beginning.
    FrameDestroy(m_page);
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    detail = CVndItemDetailFrame::FromFrameId(FrameGetChild(m_page, 3));
    ASSERT_NE(nullptr, detail);
    Select(0);
    EXPECT_EQ(VENDOR_PRICE_RED, detail->GetPriceColor());
    CharClient::CAccountMgr* account = m_context->PlayerFind(2)->GetAccountMgr();
    // The low word is 5, far below the price, so a comparison by the low word alone would stay
    // red.
    account->SetAccountCounters((1ull << 32) + 5, 0);
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor());
    // The other side of the boundary: a balance without a high word pays when it equals the price,
    // and one less, as below, does not.
    account->SetAccountCounters(0xFFFFFFF0u, 0);
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor()) << "the price exactly";
    account->SetAccountCounters(0xFFFFFFEFu, 0);
    EXPECT_EQ(VENDOR_PRICE_RED, detail->GetPriceColor());
}

TEST_F(VndTabsTest, ATabInACurrencyNoMeterShowsIsLoggedAndLeftOut) {
    CEntry ware(m_defs.Material(), 5, 9);
    m_instance.entries = {&ware};
    // Not one of the currencies the purse knows, so the detail has no meter for it.
    m_coinTab.currency = 9;
    OpenPage(&VndBuyTabProc, 0, 0, 2);
    const FrameId detailFrame = FrameGetChild(m_page, 3);
    EXPECT_TRUE(m_log.Has("unsupported vendor currency"));
    EXPECT_EQ(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_PRICE));
    Select(0);
    // The price is still recorded and the name shown; just the meter is missing. The button stays
    // off, because the purse covers nothing in an unknown currency.
    EXPECT_EQ(5u, CVndItemDetailFrame::FromFrameId(detailFrame)->GetPrice());
    EXPECT_NE(0u, FrameGetChild(detailFrame, VENDOR_DETAIL_CHILD_NAME));
    EXPECT_FALSE(ButtonEnabled(4));
}

TEST_F(VndTabsTest, DetailPricesASoldStackAtItsWholeValue) {
    GiveBags({20});
    CharTest::CFakeItem* item = Valued(1, 6, 4);
    item->stackable = true;
    item->quantity = 5;
    OpenPage(&VndSellTabProc, 2, 0, 0);
    CVndItemDetailFrame* detail = CVndItemDetailFrame::FromFrameId(FrameGetChild(m_page, 1));
    ASSERT_NE(nullptr, detail);
    Select(4);
    // Five pieces worth 6 each give 30; the vendor is offered the whole stack, not a single piece.
    EXPECT_EQ(30u, detail->GetPrice());
    EXPECT_EQ(VENDOR_PRICE_WHITE, detail->GetPriceColor());
    EXPECT_EQ(0u, FrameGetChild(FrameGetChild(m_page, 1), VENDOR_DETAIL_CHILD_REQUIREMENTS)) << "wares only";
}

}  // namespace
