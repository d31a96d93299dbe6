// An open vendor as the server's vendor messages describe it, and the
// purchases, sales and tab requests that go out, on the wire.

#include "Game/Vendor/VendorClientContext.h"

#include "Game/Item/ItemTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Game/Vendor/VendorCliMsgs.h"

#include <gtest/gtest.h>

namespace {

using Content::CItemDef;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

// Ids 50 and 51 are defined in SetUp; the tests feed 999 and 777 as ids that have no definition.
constexpr uint32_t NPC = 40;
constexpr uint32_t POTION_DEF = 50;
constexpr uint32_t COIN_DEF = 51;

// Returns a reference to the static pointer, so SetUp and TearDown assign through the call and
// ConnSource, a plain function without a fixture, can read it.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// Appends both strings after the fixed fields, each as a 16-bit count of UTF-16 units and then the
// units, with no terminator: u"Wares" becomes 5 and five units, an empty string just 0.
std::vector<uint8_t> Text(uint16_t msgId, std::initializer_list<ItemTest::Field> fields, const std::u16string& a,
                          const std::u16string& b) {
    std::vector<uint8_t> wire = Wire(msgId, fields);
    for (const std::u16string* text : {&a, &b}) {
        MsgTest::Put16(wire, static_cast<uint32_t>(text->size()));
        for (char16_t c : *text)
            MsgTest::Put16(wire, c);
    }
    return wire;
}

class CVendorRecorder final : public VendorClient::IVendorContextNotify {
public:
    void VendorOpened(VendorClient::IVendorInstance*) override { log.push_back("Opened"); }
    void VendorClosed(VendorClient::IVendorInstance*) override { log.push_back("Closed"); }
    std::vector<std::string> log;
};

// Reads the instance from inside the callback, so the log also shows its state at that moment:
// "Goods 1" means the entry was already in place, and a ", pending" suffix would mean the end was
// announced before the transaction was cleared.
class CInstanceRecorder final : public VendorClient::IVendorInstanceNotify {
public:
    void VendorInventoryChanged(VendorClient::IVendorInstance* vendor) override {
        log.push_back("Goods " + std::to_string(vendor->GetInventoryEntryCount()));
    }
    void VendorTransactionFinished(VendorClient::IVendorInstance* vendor, uint32_t result) override {
        log.push_back("Finished " + std::to_string(result) + (vendor->IsTransactionPending() ? ", pending" : ""));
    }
    std::vector<std::string> log;
};

class Vendor : public testing::Test {
protected:
    void SetUp() override {
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        // The test fills the module slot itself; VendorClientContext() on the next line finds the
        // context there, as no override is set.
        PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = VendorClientContextCreate();
        VendorClientContext()->AddNotify(&m_recorder);
        CItemDef* potion = m_items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, POTION_DEF);
        potion->m_Value = 10;
        potion->m_GoldScale = ConstItem::SCALE_MANUAL;
        m_items.Def(ConstItem::ITEM_TYPE_TROPHY, COIN_DEF);
    }
    void TearDown() override {
        // Has to come before the slot is emptied, because VendorClientContext() looks the context
        // up in that slot.
        VendorClientContext()->RemoveNotify(&m_recorder);
        void* vendor = PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT];
        PropContextGet()->slot[PROP_SLOT_VENDOR_CLIENT] = nullptr;
        // The connection source is detached only after this, since an open vendor tells the server
        // when it is destroyed.
        VendorClientContextDestroy(vendor);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    // Checks only that the connection accepted the bytes. Messages the vendor code ignores pass
    // here too, so tests of dropped input must look at the vendor's state afterwards.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_conn->Feed(wire).IsSuccess()); }
    // Open with one service (0) of two tabs, the second paid with an item.
    void Open() {
        // The vendor must exist before its services, and a service before its tabs. No tab is
        // selected by this sequence, so the current service stays at 6, none, until a test feeds
        // 0x1ef.
        Feed(Wire(0x1ee, {U32(NPC)}));
        Feed(Wire(0x1e6, {U32(NPC), U32(0)}));
        Feed(Text(0x1e7, {U32(NPC), U32(0), U32(0), U32(1), U32(0), U8(3)}, u"Wares", u"Fine goods"));
        // Currency type 2 means payment with an item, and 999 has no definition, so this tab is
        // dropped and "Tokens" gets index 1 instead of 2.
        Feed(Text(0x1e7, {U32(NPC), U32(0), U32(0), U32(2), U32(999), U8(0)}, u"Lost", u""));
        Feed(Text(0x1e7, {U32(NPC), U32(0), U32(0), U32(2), U32(COIN_DEF), U8(0)}, u"Tokens", u""));
        Feed(Wire(0x1eb, {U32(NPC)}));
        // Sent() hands over the bytes and empties the buffer; calling it here leaves each test
        // with only its own traffic.
        m_conn->Sent();
    }
    // Splits the sent bytes into message ids, low byte first. The stream carries no lengths, so
    // the body size is chosen by id: two 0x8b messages fill 12 bytes and are found at 0 and 6. A
    // message with another body size needs its own case here, or every id after it is misread.
    std::vector<uint32_t> SentIds() {
        const std::vector<uint8_t> sent = m_conn->Sent();
        std::vector<uint32_t> ids;
        for (size_t at = 0; at + 2 <= sent.size();) {
            const uint32_t id = sent[at] | (sent[at + 1] << 8);
            ids.push_back(id);
            at += 2 + (id == 0x86 || id == 0x89 ? 20 : id == 0x8b ? 4 : 12);
        }
        return ids;
    }
    VendorClient::IVendorInstance* Active() { return VendorClientContext()->GetActiveVendor(); }

    // Declared first because members are initialised in declaration order: the message handlers
    // are registered before the item scope and the connection are built. The comma expression
    // exists only to yield a value.
    bool m_registered = (VendorCliRegisterMsgs(), ItemClientRegisterMsgs(), true);
    ItemTest::CScope m_items;
    std::unique_ptr<MsgTest::CConn> m_conn;
    CVendorRecorder m_recorder;
};

TEST_F(Vendor, OpeningDescribesServicesAndTabsAndShowsTheSelectedTab) {
    Open();
    ASSERT_TRUE(Active());
    VendorClient::IVendorServiceInfo* service = Active()->GetServiceInfo(0);
    ASSERT_TRUE(service);
    // The tab paid with an unknown item is left out: the others move down.
    ASSERT_EQ(service->GetTabInfoCount(), 2u);
    EXPECT_EQ(std::u16string(service->GetTabInfo(0)->GetName()), u"Wares");
    EXPECT_EQ(std::u16string(service->GetTabInfo(0)->GetTextLine()), u"Fine goods");
    EXPECT_EQ(service->GetTabInfo(0)->GetTabByte(), 3u);
    EXPECT_EQ(service->GetTabInfo(1)->GetCurrencyItem(), m_items.context->GetItemDef(COIN_DEF));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Opened"}));

    Active()->SelectTab(0, 1);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x8a}));
    Feed(Wire(0x1ef, {U32(NPC), U32(0), U32(1)}));
    Feed(Wire(0x1e8, {U32(NPC), U32(POTION_DEF), U32(5), U32(30)}));
    Feed(Wire(0x1e8, {U32(NPC), U32(777), U32(5), U32(30)}));          // unknown definition
    Feed(Wire(0x1e8, {U32(NPC + 1), U32(POTION_DEF), U32(5), U32(30)}));  // another vendor
    // Service 0 and tab 1 match the selection made by 0x1ef above. Of the three goods messages
    // only the first names both this vendor and a known definition, hence one entry.
    Feed(Wire(0x1ed, {U32(NPC), U32(0), U32(1)}));
    ASSERT_EQ(Active()->GetInventoryEntryCount(), 1u);
    // The goods message has no currency field; the type comes from the selected tab, "Tokens".
    EXPECT_EQ(Active()->GetInventoryEntry(0)->GetCurrencyType(), VendorClient::VENDOR_CURRENCY_ITEM);
    EXPECT_EQ(Active()->GetInventoryEntry(0)->GetQuantity(), 5u);
    EXPECT_EQ(Active()->GetInventoryEntry(0)->GetCost(), 30u);
    // Tab 1 of service 0 is already shown, so no request goes out.
    Active()->SelectTab(0, 1);
    EXPECT_TRUE(SentIds().empty());
}

TEST_F(Vendor, OneTransactionAtATimeEndedByItsOwnResult) {
    Open();
    const CItemDef* potion = m_items.context->GetItemDef(POTION_DEF);
    Active()->Buy(potion, 30, 5);
    // Ignored while the first purchase waits for its result, which is why a single 0x86 is sent.
    Active()->Buy(potion, 30, 5);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x86}));
    // Transactions are numbered from 1 for each vendor, so a result for number 2 leaves the
    // pending one alone.
    Feed(Wire(0x1f1, {U32(NPC), U32(2), U8(0)}));  // another transaction
    EXPECT_TRUE(Active()->IsTransactionPending());
    Feed(Wire(0x1f1, {U32(NPC), U32(1), U8(0)}));
    EXPECT_FALSE(Active()->IsTransactionPending());

    // Creates item 3, a stack of 4 potions.
    Feed(Wire(0x149, {U32(3), U32(POTION_DEF), U8(0), U32(4)}));
    ItemClient::IItem* stack = m_items.Item(3);
    Active()->Sell(stack);
    const std::vector<uint8_t> sell = m_conn->Sent();
    // Two bytes of id and 20 of body. The total price is the last field, bytes 18 to 21, low byte
    // first.
    ASSERT_EQ(sell.size(), 22u);
    // Quantity 4 at the potion's value each.
    const uint32_t total = sell[18] | (sell[19] << 8) | (sell[20] << 16) | (sell[21] << 24);
    EXPECT_EQ(total, 4 * ConstItem::GetItemValue(potion));
}

// The window hears the goods of the tab it shows and the end of each
// transaction; buying back and selling wait for the one under way.
TEST_F(Vendor, TheWindowHearsItsTabsGoodsAndEachTransactionsEnd) {
    Open();
    CInstanceRecorder window;
    Active()->AddNotify(&window);
    Feed(Wire(0x1ef, {U32(NPC), U32(0), U32(1)}));
    Feed(Wire(0x1e8, {U32(NPC), U32(POTION_DEF), U32(5), U32(30)}));
    Feed(Wire(0x1ed, {U32(NPC), U32(0), U32(0)}));  // another tab's end
    // The tab index is right but the service is not; both must match before the window is told.
    Feed(Wire(0x1ed, {U32(NPC), U32(1), U32(1)}));
    EXPECT_TRUE(window.log.empty());
    Feed(Wire(0x1ed, {U32(NPC), U32(0), U32(1)}));
    // A tab past the service's is not shown; another one clears the goods.
    Feed(Wire(0x1ef, {U32(NPC), U32(0), U32(2)}));
    EXPECT_EQ(Active()->GetCurrentTabIndex(), 1u);
    EXPECT_EQ(Active()->GetInventoryEntryCount(), 1u);
    Active()->SelectTab(0, 0);
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x8a}));
    Feed(Wire(0x1ef, {U32(NPC), U32(0), U32(0)}));
    // Switching tabs empties the goods without a VendorInventoryChanged call: the final log holds
    // just one "Goods" line.
    EXPECT_EQ(Active()->GetInventoryEntryCount(), 0u);
    EXPECT_EQ(Active()->GetCurrentTabIndex(), 0u);

    Feed(Wire(0x149, {U32(3), U32(POTION_DEF), U8(0), U32(4)}));
    ItemClient::IItem* stack = m_items.Item(3);
    Active()->BuyBack(stack);
    Active()->BuyBack(stack);
    Active()->Sell(stack);
    // The first buy-back becomes transaction 1; the second and the sale are dropped, not queued.
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x87}));
    // A non-zero result ends the transaction as well, and the code 7 reaches the listener
    // unchanged.
    Feed(Wire(0x1f1, {U32(NPC), U32(1), U8(7)}));
    Active()->Sell(stack);
    Active()->Buy(m_items.context->GetItemDef(POTION_DEF), 30, 5);
    const std::vector<uint8_t> sell = m_conn->Sent();
    // A purchase is also 22 bytes long, so this size proves that the Buy after the sale sent
    // nothing.
    ASSERT_EQ(sell.size(), 22u);
    EXPECT_EQ(0x89u, sell[0] | (sell[1] << 8));
    EXPECT_EQ(2u, sell[6] | (sell[7] << 8) | (sell[8] << 16) | (sell[9] << 24));  // the next transaction
    Feed(Wire(0x1f1, {U32(NPC), U32(2), U8(0)}));
    EXPECT_EQ(window.log, (std::vector<std::string>{"Goods 1", "Finished 7", "Finished 0"}));
    // The recorder is a local, while the vendor lives until TearDown; left registered, it would be
    // a dangling listener.
    Active()->RemoveNotify(&window);
}

TEST_F(Vendor, SaleNeedsAValuedSellableItemInTheInventory) {
    Open();
    CItemDef* noSell = m_items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 60);
    noSell->m_Value = 10;
    noSell->m_Flags = ConstItem::ITEM_FLAG_NO_SELL;
    m_items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 61);  // worth nothing
    // Nothing backs this address, so it serves only as a pointer value and must not be read
    // through.
    auto* bag = reinterpret_cast<CharClient::IInventory*>(0x1000);
    struct Case {
        uint32_t defId;
        uint32_t location;
        bool sellable;
    };
    const Case cases[] = {{POTION_DEF, ConstItem::LOCATION_INVENTORY, true},
                          {POTION_DEF, ConstItem::LOCATION_INVENTORY_ACCOUNT, false},
                          {60, ConstItem::LOCATION_INVENTORY, false},
                          {61, ConstItem::LOCATION_INVENTORY, false}};
    uint32_t itemId = 10;
    for (const Case& c : cases) {
        Feed(Wire(0x140, {U32(itemId), U32(c.defId), U8(0)}));
        // Items get ids 10 to 13 in case order; item 10, the sellable potion in the inventory, is
        // used again below.
        ItemClient::IItem* item = m_items.Item(itemId++);
        item->SetLocation({c.location, bag, 1});
        EXPECT_EQ(Active()->CanSellItem(item), c.sellable) << c.defId << " at " << c.location;
    }
    // Without filters the potion was sellable. A trophy filter alone shuts out consumables, and
    // the consumable filter lets them in again.
    Feed(Wire(0x1ea, {U32(NPC), U32(ConstItem::ITEM_TYPE_TROPHY)}));
    EXPECT_FALSE(Active()->CanSellItem(m_items.Item(10)));
    Feed(Wire(0x1ea, {U32(NPC), U32(ConstItem::ITEM_TYPE_CONSUMABLE)}));
    EXPECT_TRUE(Active()->CanSellItem(m_items.Item(10)));
}

TEST_F(Vendor, BadServiceTypesAndSequencesAreDropped) {
    Open();
    // 6 is the first value past the valid types 0 to 5; 0xFFFFFFFF would be -1 in a signed
    // comparison and slip under an upper bound.
    Feed(Wire(0x1e6, {U32(NPC), U32(6)}));
    Feed(Wire(0x1e6, {U32(NPC), U32(0xFFFFFFFFu)}));
    // A repeated description must not reset the service: its two tabs are still counted below.
    Feed(Wire(0x1e6, {U32(NPC), U32(0)}));  // described again
    Feed(Text(0x1e7, {U32(NPC), U32(0x40000000u), U32(0), U32(1), U32(0), U8(0)}, u"x", u""));
    Feed(Wire(0x1ef, {U32(NPC), U32(0x7FFFFFFFu), U32(0)}));
    Feed(Wire(0x1ee, {U32(NPC + 1)}));      // another open while one is open
    Feed(Wire(0x1ed, {U32(NPC), U32(3), U32(0)}));
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->GetAgentId(), NPC);
    // The only selection fed named an invalid service, so the current type is still 6, none.
    EXPECT_EQ(Active()->GetCurrentServiceType(), VendorClient::VENDOR_SERVICE_TYPES);
    EXPECT_EQ(Active()->GetServiceInfo(0)->GetTabInfoCount(), 2u);
    EXPECT_FALSE(Active()->GetServiceInfo(6));
}

TEST_F(Vendor, LeavingTheGameTellsTheServerTwiceClosingOnce) {
    Open();
    VendorClientContext()->GameLeft();
    // One 0x8b comes from GameLeft itself and the second from destroying the vendor as it closes.
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x8b, 0x8b}));
    EXPECT_FALSE(Active());
    Open();
    Feed(Wire(0x1f0, {U32(NPC)}));
    // When the server closes the vendor, only the destruction sends 0x8b.
    EXPECT_EQ(SentIds(), (std::vector<uint32_t>{0x8b}));
    // With no vendor open this sends nothing, and the log gains no further "Closed".
    VendorClientContext()->GameLeft();
    EXPECT_TRUE(SentIds().empty());
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Opened", "Closed", "Opened", "Closed"}));
}

}  // namespace
