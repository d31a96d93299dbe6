/*
 * Drives the account storage dialog and its two pages through real frames, with fake content,
 * items and preferences behind them. The base fixture resets the preferences and opens the dialog;
 * the collection fixture adds three collections, stores items in one and opens on the collections
 * tab. Tests then send mouse, drag and layout messages and check three kinds of result: widget
 * state, frame rectangles and the messages recorded in m_host.sent. Tests that count messages
 * clear that list first, so that only their own actions are counted.
 */
#include "Game/Ui/Widgets/AccountStorageDialog/AsDialog.h"

#include "Game/Char/CharAccount.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsBank.h"
#include "Game/Ui/Widgets/AccountStorageDialog/AsCollection.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using namespace Ui::AccountStorageDialog;
using Ui::Bank::CBankPageFrame;
using Ui::Collection::CCollectionPageFrame;

// Collections found by data id.
class CCollections final : public Content::IContext {
public:
    // The content context is one global slot. This object fills it for its lifetime and leaves it
    // null afterwards, without restoring an earlier context.
    CCollections() { ContentContextSet(this); }
    ~CCollections() override { ContentContextSet(nullptr); }
    CCollections(const CCollections&) = delete;
    CCollections& operator=(const CCollections&) = delete;
    const Content::CCollectionDef* Add(uint32_t dataId, std::vector<const Content::CItemDef*> items,
                                       uint32_t flags = 0, uint32_t nameText = 0, uint32_t countText = 0) {
        // The definition keeps a raw pointer into this list, so the list is filled completely
        // before data() is taken and is never changed later.
        auto& entries = m_lists.emplace_back();
        for (uint32_t i = 0; i < items.size(); ++i) {
            Content::CCollectible& entry = m_entries.emplace_back();
            entry.m_Item.ptr = &items[i]->m_header;
            // An entry's slot is its position in the argument list, so the same item may appear
            // twice under different slots.
            entry.m_SlotIndex = static_cast<int32_t>(i);
            entries.push_back(&entry);
        }
        Content::CCollectionDef& def = m_defs.emplace_back();
        def.m_header.m_contentType = Content::CCollectionDef::TYPE;
        def.m_DataId = dataId;
        def.m_Flags = flags;
        def.m_TextName = nameText;
        def.m_TextProgressFormat = countText;
        def.m_Collectible.data = entries.data();
        def.m_Collectible.count = static_cast<uint32_t>(entries.size());
        return &def;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (const Content::CCollectionDef& def : m_defs)
            if (type == Content::CCollectionDef::TYPE && def.m_DataId == dataId)
                return &def.m_header;
        return nullptr;
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type != Content::CCollectionDef::TYPE || *iterator >= m_defs.size())
            return nullptr;
        // The iterator holds the index of the next definition. It moves on only when one is
        // returned, so a call at the end keeps returning null.
        return &m_defs[(*iterator)++].m_header;
    }

private:
    // Deques, because adding at the end leaves existing elements where they are. Definitions,
    // lists and entries point at one another and are handed out by address, which a growing vector
    // would break.
    std::deque<Content::CCollectible> m_entries;
    std::deque<std::vector<const Content::CCollectible*>> m_lists;
    std::deque<Content::CCollectionDef> m_defs;
};

class AccountStorageTest : public DlgTest::CInventoryFixture {
protected:
    AccountStorageTest() = default;
    explicit AccountStorageTest(std::vector<std::u16string> texts) : CInventoryFixture(std::move(texts)) {}
    void SetUp() override {
        // The preferences are reset and initialised before anything else, so a tab stored by an
        // earlier test cannot decide which page opens here.
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20});
        m_player = m_context->PlayerFind(2);
    }
    void TearDown() override {
        CInventoryFixture::TearDown();
        // Reset last: a dialog destroyed during the fixture's TearDown still unregisters its
        // observer and writes its tab to the preferences.
        PrefResetForTest();
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 1, 0, &CAccountStorageDialogFrame::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_storage = CAccountStorageDialogFrame::FromFrameId(m_page);
        // A failed assertion here leaves only Open(), not the test that called it. When Open() is
        // called from SetUp, the failure also keeps the test body from running.
        ASSERT_NE(nullptr, m_storage);
    }
    void Close() {
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
    // Looked up on each call, because a tab switch destroys the page and creates another. An id
    // kept from before the switch would be stale.
    FrameId Tab() const { return FrameGetChild(m_page, ACCOUNT_STORAGE_CHILD_PAGE); }

    McTest::CRecordingMaterialCache m_cache;
    CharClient::CPlayer* m_player = nullptr;
    CAccountStorageDialogFrame* m_storage = nullptr;
};

TEST_F(AccountStorageTest, OpensOnTheTabKeptInThePreference) {
    PrefSetValue(ACCOUNT_STORAGE_PREF_TAB, 1);
    Open();
    EXPECT_EQ(ACCOUNT_STORAGE_TAB_COLLECTIONS, m_storage->GetSelectedTab());
    EXPECT_TRUE(FrameHasClass(Tab(), &CCollectionPageFrame::Proc));
    CtlDialogSelectTab(m_dialog, ACCOUNT_STORAGE_TAB_BANK);
    EXPECT_TRUE(FrameHasClass(Tab(), &CBankPageFrame::Proc));
    // The preference switches the open window too.
    PrefSetValue(ACCOUNT_STORAGE_PREF_TAB, 1);
    // The dialog stores its tab only in Teardown, so switching to the bank left the preference at
    // 1. The write of 1 above must therefore notify observers even though the value is the same.
    EXPECT_EQ(ACCOUNT_STORAGE_TAB_COLLECTIONS, m_storage->GetSelectedTab());
    Close();
    EXPECT_EQ(1u, PrefGetValue(ACCOUNT_STORAGE_PREF_TAB));
}

TEST_F(AccountStorageTest, ATabThatDoesNotExistLeavesTheDefault) {
    // With two tabs, 5 fails the bound in Create and nothing is selected from the preference. The
    // test checks only that the collections page is not the result.
    PrefSetValue(ACCOUNT_STORAGE_PREF_TAB, 5);
    Open();
    EXPECT_NE(ACCOUNT_STORAGE_TAB_COLLECTIONS, m_storage->GetSelectedTab());
    EXPECT_FALSE(FrameHasClass(Tab(), &CCollectionPageFrame::Proc));
}

TEST_F(AccountStorageTest, SidebarShowsOwnedSectionsAndTheNextOne) {
    Open();
    CtlDialogSelectTab(m_dialog, ACCOUNT_STORAGE_TAB_BANK);
    CBankPageFrame* bank = CBankPageFrame::FromFrameId(Tab());
    ASSERT_NE(nullptr, bank);
    struct Case {
        uint32_t sections;
        std::vector<int32_t> types;
    };
    // 0 marks an owned section, 1 the next one and 2 those after it. Three owned sections give
    // three 0s, one 1 and six 2s. With all ten owned there is no next one, and with none owned the
    // first entry is the next.
    for (const Case& c : {Case{3, {0, 0, 0, 1, 2, 2, 2, 2, 2, 2}}, Case{10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2}}}) {
        m_player->GetAccountMgr()->SetBankTabCount(c.sections);
        std::vector<int32_t> types;
        for (uint32_t i = 0; i < Ui::Bank::BANK_SIDEBAR_ENTRIES; ++i)
            types.push_back(bank->GetSidebar()->GetEntryType(i));
        EXPECT_EQ(c.types, types) << c.sections;
    }
}

TEST_F(AccountStorageTest, DepositsBeyondTheCharactersCoinsOrTheLimitSendNothing) {
    Open();
    CtlDialogSelectTab(m_dialog, ACCOUNT_STORAGE_TAB_BANK);
    CBankPageFrame* bank = CBankPageFrame::FromFrameId(Tab());
    ASSERT_NE(nullptr, bank);
    // The two refusals have different causes. 501 is more than the 500 coins carried. 101 is
    // affordable but would bring the bank to 1,000,000,001, while 100 lands exactly on
    // 1,000,000,000 and is sent.
    m_inventory->SetCoins(500);
    m_player->GetAccountMgr()->SetBankCoins(999'999'900);
    m_host.sent.clear();
    bank->Deposit(501);
    bank->Deposit(101);
    EXPECT_TRUE(m_host.sent.empty());
    bank->Deposit(100);
    bank->Withdraw(600);
    // Exactly two messages in this order: 18 from the deposit of 100, then 19 from the withdrawal
    // of 600.
    EXPECT_EQ((std::vector<uint16_t>{18, 19}), SentIds());
}

// The sidebar, the meter and the coins stand in the left 250, the bank's
// bags from 265 on; smaller windows still get valid rects.
TEST_F(AccountStorageTest, BankPageSplitsAtItsSidebarAndLaysOutSmallWindows) {
    Open();
    CtlDialogSelectTab(m_dialog, ACCOUNT_STORAGE_TAB_BANK);
    const FrameId page = Tab();
    ASSERT_NE(nullptr, CBankPageFrame::FromFrameId(page));
    // Reads the rectangle anew on each call, so the loops below see the layout of the size just
    // set.
    const auto child = [&](int32_t code) { return FrameGetRect(FrameGetChild(page, code)); };
    FrameSetPlacement(m_dialog, {0, 0}, {900, 600});
    Frame();
    const RectF box = FrameGetRect(page);
    const RectF sidebar = child(Ui::Bank::BANK_CHILD_SIDEBAR), meter = child(Ui::Bank::BANK_CHILD_METER);
    const RectF coins = child(Ui::Bank::BANK_CHILD_CURRENCY), bags = child(Ui::Bank::BANK_CHILD_INVENTORY);
    EXPECT_NEAR(box.x0 + 265.0f, bags.x0, 0.01f);
    EXPECT_NEAR(box.x1, bags.x1, 0.01f);
    EXPECT_NEAR(box.x0 + 250.0f, sidebar.x1, 0.01f);
    // y grows upwards, so y1 is the top edge. The sidebar starts at the top of the page, the
    // meter's top lies 5 below the sidebar's bottom, and the coins follow directly under the
    // meter.
    EXPECT_NEAR(box.y1, sidebar.y1, 0.01f);
    EXPECT_NEAR(sidebar.y0 - 5.0f, meter.y1, 0.01f);
    EXPECT_NEAR(meter.y0, coins.y1, 0.01f);
    EXPECT_NEAR(box.x0 + 250.0f, meter.x1, 0.01f);
    EXPECT_NEAR(box.x0 + 250.0f, coins.x1, 0.01f);
    // 200 is narrower than the 250 column, and 270 leaves at most 5 for the bags that start at
    // 265. The low heights squeeze the stacked left column instead.
    for (const Vec2& size : {Vec2{0, 0}, Vec2{5, 5}, Vec2{200, 600}, Vec2{270, 40}, Vec2{900, 20}}) {
        FrameSetPlacement(m_dialog, {0, 0}, size);
        Frame();
        for (int32_t code = 0; code < 4; ++code)
            EXPECT_TRUE(MathRectIsValid(child(code))) << size.x << " x " << size.y << " child " << code;
    }
    // The page itself handed less room than its sidebar and gap.
    for (const RectF& content : {RectF{0, 0, 0, 0}, RectF{0, 0, 300, 3}, RectF{0, 0, 20, 400}}) {
        // The layout message goes straight to the page, past the dialog's own sizing. The
        // rectangles start at 0, so x1 and y1 also serve as width and height. 300 by 3 is wide
        // enough but lower than the gap of 5; 20 by 400 is the reverse.
        FrameLayoutRec layout = {content.x1, content.y1, content};
        Send(page, FRAME_MSG_LAYOUT, &layout);
        for (int32_t code = 0; code < 4; ++code)
            EXPECT_TRUE(MathRectIsValid(child(code))) << content.x1 << " x " << content.y1 << " child " << code;
    }
}

class CollectionTest : public AccountStorageTest {
protected:
    CollectionTest() = default;
    explicit CollectionTest(std::vector<std::u16string> texts) : AccountStorageTest(std::move(texts)) {}
    void SetUp() override {
        AccountStorageTest::SetUp();
        m_material = m_defs.Material();
        m_weapon = m_defs.Weapon(1);
        // Entries 0 and 2 hold the same material, and entry 1 a weapon. Collection 8 differs by
        // its flag of 1, which keeps it out of the sidebar. Collection 9 has the long count line.
        m_collection = m_content.Add(7, {m_material, m_weapon, m_material}, 0, m_nameText, m_countText);
        m_content.Add(8, {m_weapon}, 1);
        m_content.Add(9, {m_weapon, m_weapon}, 0, m_nameText, m_wideCountText);
        // Entries 0 and 1 stored, entry 2 empty.
        const uint32_t bits = 0x3;
        const uint8_t stored[2] = {200, 2};
        // One word of bits and one count for each set bit: 0x3 marks entries 0 and 1, which store
        // 200 and 2.
        ASSERT_TRUE(m_player->GetCollectionMgr()->AddCollection(m_collection, &bits, 1, stored, 2));
        m_player->GetCollectionMgr()->SetCurrentCollection(7);
        // The current collection and the tab are both chosen before Open(), so the dialog comes up
        // directly on the collections page that the lines below expect.
        PrefSetValue(ACCOUNT_STORAGE_PREF_TAB, 1);
        Open();
        CCollectionPageFrame* page = CCollectionPageFrame::FromFrameId(Tab());
        ASSERT_NE(nullptr, page);
        // The grid and the sidebar are reached through the page, which a tab switch destroys. A
        // test that leaves this tab has to fetch them again.
        m_grid = page->GetEntries();
        ASSERT_NE(nullptr, m_grid);
        m_sidebar = page->GetSidebar();
        ASSERT_NE(nullptr, m_sidebar);
    }

    // SetUp reads these text ids, so a derived fixture has to set them in its constructor. Left at
    // 0, they give collections without name or count text.
    uint32_t m_nameText = 0, m_countText = 0, m_wideCountText = 0;
    CCollections m_content;
    const Content::CItemDef* m_material = nullptr;
    const Content::CItemDef* m_weapon = nullptr;
    const Content::CCollectionDef* m_collection = nullptr;
    Ui::Collection::CCollectionFrame* m_grid = nullptr;
    Ui::Collection::CCollectionSidebar* m_sidebar = nullptr;
};

TEST_F(CollectionTest, SidebarListsShownCollectionsAndAClickShowsOne) {
    ASSERT_NE(nullptr, m_sidebar->GetItem(7));
    EXPECT_EQ(nullptr, m_sidebar->GetItem(8));
    ASSERT_NE(nullptr, m_sidebar->GetItem(9));
    EXPECT_TRUE(m_sidebar->GetItem(7)->IsHighlighted());
    // Hovering the current collection keeps its highlight.
    Send(m_sidebar->GetItem(7)->ThisFrame(), FRAME_MSG_MOUSE_OVER, 0u);
    EXPECT_TRUE(m_sidebar->GetItem(7)->IsHighlighted());
    Mouse(m_sidebar->GetItem(9)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(9u, m_player->GetCollectionMgr()->GetCurrentCollection());
    // The grid follows the click: collection 9 has two entries where collection 7 had three.
    EXPECT_EQ(2u, m_grid->GetCollectionDef()->GetCollectibleCount());
    EXPECT_FALSE(m_sidebar->GetItem(7)->IsHighlighted());
}

TEST_F(CollectionTest, ThreeEntriesLayOutFiveColumnsWide) {
    // 1000 has room for far more than five cells of 54, so the five come from the small number of
    // entries. With 40 entries the width decides: nine cells and eight gaps of 10 take 566 of 600,
    // and a tenth cell would need 630.
    EXPECT_EQ(5u, Ui::Collection::CollectionGridColumns(1000.0f, 54.0f, 3));
    EXPECT_EQ(9u, Ui::Collection::CollectionGridColumns(600.0f, 54.0f, 40));
    const Vec2 size = FrameMeasureNativeSize(m_grid->ThisFrame(), {1000.0f, 600.0f});
    // Five columns although only three entries exist: 40 around the grid, 40 of gaps and 270 of
    // cells make 350. The height is that of a single row, 94.
    EXPECT_NEAR(40.0f + 4 * 10.0f + 5 * 54.0f, size.x, 0.01f);
    EXPECT_NEAR(40.0f + 54.0f, size.y, 0.01f);
}

TEST_F(CollectionTest, ACellsQuantityIsTheItemCountTextAboveItsIconAndOverlayBetween) {
    const FrameId cell = m_grid->GetSlot(0)->ThisFrame();
    const FrameId count = FrameGetChild(cell, Ui::Collection::COLLECTION_SLOT_CHILD_COUNT);
    const CtlText::CCtlText* text = CtlText::CCtlText::FromFrameId(count);
    ASSERT_NE(nullptr, text);
    EXPECT_TRUE(FrameIsShown(count));  // 200 stored
    EXPECT_EQ(3, text->TextStyle());
    EXPECT_EQ(0xFFFAEBA5u, text->BaseState().textColor);
    // Only this one format bit is compared; the others are free to differ.
    EXPECT_EQ(0x10u, text->GetTextFormat() & 0x10u);
    const std::vector<int32_t> orders = {
        FrameGetZOrder(FrameGetChild(cell, Ui::Collection::COLLECTION_SLOT_CHILD_ICON)), FrameGetZOrder(count),
        FrameGetZOrder(FrameGetChild(cell, Ui::Collection::COLLECTION_SLOT_CHILD_OVERLAY))};
    // The count is drawn over the icon and under the overlay, so the three orders have to be 0, 1
    // and 2 in this sequence.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), orders);
}

TEST_F(CollectionTest, DoubleClickWithdrawsTheStackOrOneItem) {
    m_host.sent.clear();
    FrameMouseMsg msg = {0, 1, 0, 0, 1, 1, 0};
    Send(m_grid->GetSlot(0)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &msg);
    Send(m_grid->GetSlot(1)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &msg);
    // An entry that stores nothing withdraws nothing.
    Send(m_grid->GetSlot(2)->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &msg);
    ASSERT_EQ(2u, m_host.sent.size());
    // The last value of each message is the quantity. The material goes out as its whole stack of
    // 200, while the weapon entry stores 2 and gives up one.
    EXPECT_EQ(200, m_host.sent[0].back());
    EXPECT_EQ(1, m_host.sent[1].back());
    EXPECT_EQ(0u, m_grid->GetSlot(2)->GetQuantity());
}

TEST_F(CollectionTest, ContextMenuWithdrawsAndAnEmptyEntryOffersNone) {
    const FrameId cell = m_grid->GetSlot(0)->ThisFrame();
    Mouse(cell, FRAME_MSG_MOUSE_DOWN, 1, true, 2, 10.0f, 10.0f);
    const FrameId menu = FrameGetChild(cell, 3);
    ASSERT_NE(0u, menu);
    m_host.sent.clear();
    // Sends the notification that a menu choice would raise, without clicking an item inside the
    // menu.
    FrameNotifyParent(menu, 3, 0, nullptr);
    ASSERT_EQ(1u, m_host.sent.size());
    EXPECT_EQ(200, m_host.sent[0].back());
    const FrameId empty = m_grid->GetSlot(2)->ThisFrame();
    Mouse(empty, FRAME_MSG_MOUSE_DOWN, 1, true, 2, 10.0f, 10.0f);
    // The menu is created as child 3 of the clicked cell, so an id of 0 here means that none was
    // opened.
    EXPECT_EQ(0u, FrameGetChild(empty, 3));
}

TEST_F(CollectionTest, ABagStackDraggedOverItsEntryIsHighlightedAndDeposited) {
    CharTest::CFakeItem* stack = NewItem(40, m_material);
    stack->stackable = true;
    stack->quantity = 10;
    ASSERT_TRUE(m_inventory->AddInventoryItem(stack, 3, 0));
    Ui::Inventory::MouseOpMoveItem op = {0, stack, 10};
    FrameDragStateMsg running = {1, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op};
    Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_STATE, &running);
    // The material matches entry 0, so that cell lights up, while the weapon in entry 1 stays
    // dark.
    EXPECT_TRUE(m_grid->GetSlot(0)->IsHighlighted());
    EXPECT_FALSE(m_grid->GetSlot(1)->IsHighlighted());
    int32_t effect = 0;
    FrameDragMsg query = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op, 0, &effect, 0, 0};
    Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_QUERY, &query);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_MOVE, effect);
    m_host.sent.clear();
    // The drop carries the effect that the query returned, as a real drag would: first ask what is
    // possible, then act on it.
    FrameDragMsg drop = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op, effect, &effect, 0, 0};
    Send(m_grid->ThisFrame(), FRAME_MSG_DROP, &drop);
    EXPECT_EQ(1u, m_host.sent.size());
    FrameDragStateMsg ended = {0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &op};
    Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_STATE, &ended);
    EXPECT_FALSE(m_grid->GetSlot(0)->IsHighlighted());
    // An item no entry holds is refused.
    CharTest::CFakeItem* other = NewItem(41, m_defs.Bag(4));
    Ui::Inventory::MouseOpMoveItem stranger = {0, other, 1};
    // Cleared because it still holds the move effect from the accepted drag, which would otherwise
    // look like an answer to this query.
    effect = 0;
    FrameDragMsg refused = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM, &stranger, 0, &effect, 0, 0};
    Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_QUERY, &refused);
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, effect);
}

// A deck holding one minipet in slot 2.
class CDeck final : public ItemClient::IItemMiniDeck {
public:
    explicit CDeck(const Content::CMinipetDef* pet) : m_pet(pet) {}
    // Only index 2 yields the minipet, which is how the test tells a drag from a filled slot from
    // one out of an empty slot. The pet is borrowed and has to outlive the deck.
    const Content::CMinipetDef* GetMinipet(uint32_t index) const override { return index == 2 ? m_pet : nullptr; }
    const Content::CMinipetBattleOrderDef* GetOrder(uint32_t) const override { return nullptr; }
    bool PlaceMiniItem(ItemClient::IItem*, uint32_t) override { return false; }
    bool MoveFromDeck(ItemClient::IItem*, uint32_t, uint32_t, uint32_t) override { return false; }

private:
    const Content::CMinipetDef* m_pet;
};

TEST_F(CollectionTest, AMiniDraggedOutOfItsDeckIsDepositedIntoItsEntry) {
    const Content::CItemDef* petItem = m_defs.Item(ConstItem::ITEM_TYPE_MINIPET, nullptr);
    // Added while the page is already open. The weapon takes entry 0 so that the minipet sits in
    // entry 1, and a match on the wrong entry would show.
    const Content::CCollectionDef* pets = m_content.Add(10, {m_weapon, petItem});
    const uint32_t bits = 0;
    // No bit is set, so the count passed is 0. The array exists only to give the call a valid
    // pointer.
    const uint8_t none[1] = {0};
    ASSERT_TRUE(m_player->GetCollectionMgr()->AddCollection(pets, &bits, 1, none, 0));
    m_player->GetCollectionMgr()->SetCurrentCollection(10);
    ASSERT_EQ(pets, m_grid->GetCollectionDef());
    Content::CMinipetDef pet = {};
    pet.m_header.m_contentType = Content::CMinipetDef::TYPE;
    // The minipet refers to its item here, which links the dragged pet to the entry that holds
    // petItem.
    pet.m_Item.ptr = &petItem->m_header;
    CDeck deck(&pet);
    CharTest::CFakeItem* deckItem = NewItem(60, m_defs.Item(ConstItem::ITEM_TYPE_MINI_DECK, nullptr));
    deckItem->miniDeck = &deck;
    auto query = [&](Ui::Inventory::MouseOpMini* op) {
        int32_t effect = 0;
        FrameDragMsg msg = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MINI, op, 0, &effect, 0, 0};
        Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_QUERY, &msg);
        return effect;
    };
    // Both drags name the same pet and the same deck item and differ only in the slot. A refusal
    // of slot 1 therefore comes from looking into the deck, not from the pet.
    Ui::Inventory::MouseOpMini fromSlot2 = {&pet, deckItem, 2}, fromSlot1 = {&pet, deckItem, 1};
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_NONE, query(&fromSlot1)) << "that slot holds no minipet";
    EXPECT_EQ(Ui::Inventory::MOUSE_OP_EFFECT_MOVE, query(&fromSlot2));
    FrameDragStateMsg running = {1, Ui::Inventory::MOUSE_OP_CODE_MINI, &fromSlot2};
    Send(m_grid->ThisFrame(), FRAME_MSG_DRAG_STATE, &running);
    EXPECT_TRUE(m_grid->GetSlot(1)->IsHighlighted());
    EXPECT_FALSE(m_grid->GetSlot(0)->IsHighlighted());
    m_host.sent.clear();
    int32_t effect = Ui::Inventory::MOUSE_OP_EFFECT_MOVE;
    FrameDragMsg drop = {0, 0, Ui::Inventory::MOUSE_OP_CODE_MINI, &fromSlot2, effect, &effect, 0, 0};
    Send(m_grid->ThisFrame(), FRAME_MSG_DROP, &drop);
    ASSERT_EQ(1u, m_host.sent.size());
    // The first value of a message is its id. A deposit out of a deck has its own message, so the
    // count alone would not prove that the right one was sent.
    EXPECT_EQ(CharClient::CHAR_CMSG_DEPOSIT_FROM_MINI_DECK, m_host.sent[0][0]);
}

// The header measures its icon row above its count line; the entries take
// what is left below it, and a window too small for either stops nothing.
TEST_F(CollectionTest, HeaderStandsAboveTheEntriesAndSmallWindowsLayOutValidRects) {
    const FrameId page = Tab();
    const FrameId header = FrameGetChild(page, Ui::Collection::COLLECTION_PAGE_CHILD_HEADER);
    const FrameId entries = FrameGetChild(page, Ui::Collection::COLLECTION_PAGE_CHILD_ENTRIES);
    // The entries scroll in the game's view, with its scroll bar.
    EXPECT_TRUE(FrameHasClass(CtlDialogGetPageFrame(entries), CtlViewSkinProc));
    FrameSetPlacement(m_dialog, {0, 0}, {900, 600});
    Frame();
    const RectF top = FrameGetRect(header);
    const RectF below = FrameGetRect(entries);
    // The fixture's collection has no name or count text: the icon row and
    // the gaps alone.
    EXPECT_NEAR(48.0f + 10.0f, top.y1 - top.y0, 0.01f);
    // Without text the header is as wide as it is high: 48 for the icon and 10 for the gap, 58 in
    // all. It does not stretch across the page.
    EXPECT_NEAR(48.0f + 10.0f, top.x1 - top.x0, 0.01f);
    EXPECT_NEAR(FrameGetRect(page).x0 + 265.0f, top.x0, 0.01f);
    // With y growing upwards, the header's lower edge y0 is the upper edge y1 of the entries, with
    // no space between them.
    EXPECT_NEAR(top.y0, below.y1, 0.01f);
    EXPECT_NEAR(top.x0, below.x0, 0.01f);
    const Vec2 sizes[] = {{0.0f, 0.0f}, {5.0f, 5.0f}, {200.0f, 600.0f}, {270.0f, 40.0f}, {900.0f, 20.0f}};
    for (const Vec2& size : sizes) {
        FrameSetPlacement(m_dialog, {0, 0}, size);
        Frame();
        for (const FrameId child : {header, entries, FrameGetChild(page, Ui::Collection::COLLECTION_PAGE_CHILD_SIDEBAR)})
            EXPECT_TRUE(MathRectIsValid(FrameGetRect(child))) << size.x << " x " << size.y << " child " << child;
    }
    // The header itself handed less room than its icon row and gaps.
    for (const RectF& content : {RectF{0, 0, 0, 0}, RectF{0, 0, 5, 5}, RectF{0, 0, 300, 30}, RectF{0, 0, 8, 200}}) {
        FrameLayoutRec layout = {content.x1, content.y1, content};
        Send(header, FRAME_MSG_LAYOUT, &layout);
        for (int32_t code = 0; code < 3; ++code)
            EXPECT_TRUE(MathRectIsValid(FrameGetRect(FrameGetChild(header, code)))) << content.x1 << " x " << content.y1;
    }
}

// The collection's name beside its icon and its count line below them.
class CollectionTextTest : public CollectionTest {
protected:
    // A text id is the index in this list: 1 is the name, 2 the short count line and 3 the long
    // one. The ids are set here because SetUp, which runs after the constructor, builds the
    // collections from them.
    CollectionTextTest() : CollectionTest({u"", u"Herbs", u"%num1% of %num2%", u"%num1% of %num2% entries are stored here"}) {
        m_nameText = 1;
        m_countText = 2;
        m_wideCountText = 3;
    }
};

TEST_F(CollectionTextTest, HeaderIsAsWideAsTheIconRowOrTheCountLineAndTallerByTheCountLine) {
    Decode();
    const FrameId header = FrameGetChild(Tab(), Ui::Collection::COLLECTION_PAGE_CHILD_HEADER);
    const FrameId name = FrameGetChild(header, 1), count = FrameGetChild(header, 2);
    const Vec2 room = {900.0f, 600.0f};
    const Vec2 nameSize = FrameMeasureNativeSize(name, room), countSize = FrameMeasureNativeSize(count, room);
    // The asserts make sure that both texts really have a size. Empty texts would let the sums
    // below hold without testing anything.
    ASSERT_GT(nameSize.x, 0.0f);
    ASSERT_GT(countSize.y, 0.0f);
    // The short count line has to be narrower than the icon row, or the width checked next would
    // come from the wrong part.
    ASSERT_LT(countSize.x, 48.0f + nameSize.x + 10.0f);
    const Vec2 size = FrameMeasureNativeSize(header, room);
    EXPECT_NEAR(48.0f + nameSize.x + 10.0f, size.x, 0.01f);
    EXPECT_NEAR(48.0f + countSize.y + 10.0f, size.y, 0.01f);
    FrameSetPlacement(m_dialog, {0, 0}, {900, 600});
    Frame();
    // The count line stands below the icon row, 10 in from the left.
    const RectF box = FrameGetRect(header), line = FrameGetRect(count);
    EXPECT_NEAR(box.y1 - 48.0f, line.y1, 0.01f);
    EXPECT_NEAR(box.x0 + 10.0f, line.x0, 0.01f);
    // The icon and then the name along the top, in a band as high as the icon.
    const RectF icon = FrameGetRect(FrameGetChild(header, 0)), label = FrameGetRect(name);
    EXPECT_NEAR(box.x0, icon.x0, 0.01f);
    EXPECT_NEAR(box.y1, icon.y1, 0.01f);
    EXPECT_NEAR(48.0f, icon.x1 - icon.x0, 0.01f);
    EXPECT_NEAR(48.0f, icon.y1 - icon.y0, 0.01f);
    EXPECT_NEAR(icon.x1, label.x0, 0.01f);
    // The name is centred in the 48 high icon band, so its middle lies 24 below the header's top.
    EXPECT_NEAR(box.y1 - 24.0f, (label.y0 + label.y1) * 0.5f, 0.01f);
    // A count line wider than the icon row sets the width.
    m_player->GetCollectionMgr()->SetCurrentCollection(9);
    Decode();
    const Vec2 wide = FrameMeasureNativeSize(count, room);
    ASSERT_GT(wide.x, 48.0f + FrameMeasureNativeSize(name, room).x + 10.0f);
    EXPECT_NEAR(wide.x, FrameMeasureNativeSize(header, room).x, 0.01f);
}

}  // namespace
