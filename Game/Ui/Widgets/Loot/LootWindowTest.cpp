/*
 * Tests the loot window through real dialog and list frames, with fakes standing in for the loot
 * and item contexts. A test fills the fake lootable, opens the window, sends mouse messages or
 * loot notifications, and checks entry codes, heights, visibility and the log of requests. The
 * fakes install themselves as the global contexts when constructed, so they must exist before a
 * window is opened. Notifications are not sent by the fake on its own: each test raises them
 * through Tell.
 */
#include "Game/Ui/Widgets/Loot/LootWindow.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Ui::Loot;
using LootClient::LootEntry;

// Has to equal the id of the fixture's controlled player, since the tests expect entries with this
// id to be own rows.
constexpr uint32_t ME = 2;
constexpr uint32_t OTHER = 9;

// A lootable whose contents the test sets; it records the requests.
class CFakeLoot final : public LootClient::IContext, public LootClient::ILootable {
public:
    // Installing the fake here lets the window and its rows find it through LootClientContext. The
    // destructor clears it again, so no later test sees a dead object.
    CFakeLoot() { LootClientContextSet(this); }
    ~CFakeLoot() override { LootClientContextSet(nullptr); }
    // ILootable
    uint32_t GetCoins() const override { return coins; }
    // at() throws on an index past the end, so a window reading too far fails the test instead of
    // reading stray memory.
    LootEntry GetItem(uint32_t index) const override { return entries.at(index); }
    uint32_t GetItemCount() const override { return static_cast<uint32_t>(entries.size()); }
    uint32_t GetLootType() const override { return lootType; }
    uint32_t GetOpenOnCreate() const override { return 0; }
    AgentId GetAgentId() const override { return 0; }
    bool WasOpened() const override { return true; }
    bool IsTakeAllRequested() const override { return false; }
    bool IsLooting() const override { return true; }
    bool IsFreeAndEmpty() const override { return false; }
    bool GetServerState() const override { return false; }
    void Close() override { log.push_back("Close"); }
    void Open() override {}
    void TakeAll() override { log.push_back("TakeCoins"); }
    void TakeItem(uint32_t itemId) override { log.push_back("Take " + std::to_string(itemId)); }
    void TakeAllMine() override {}
    uint32_t GetId() const override { return 1; }
    uint32_t GetOwner() const override { return ME; }
    // IContext
    void GameJoined() override {}
    void Reset() override {}
    void GameLeft() override {}
    void AddNotify(LootClient::IContextNotify* listener) override { listeners.push_back(listener); }
    void RemoveNotify(LootClient::IContextNotify* listener) override { std::erase(listeners, listener); }
    LootClient::ILootable* FindLootableByAgent(AgentId) override { return this; }
    LootClient::ILootable* GetCurrentLootable() override { return this; }

    // Calls f for each listener registered at the start that is still registered when its turn
    // comes. Listeners added meanwhile are not told.
    template <typename F>
    void Tell(F f) {
        // Handlers change the list while it is being walked: the page's OnLootItemAdded replaces
        // all rows, and a removed item's row unregisters in its destructor. Walking the live
        // vector would use invalid iterators, and the find below skips pointers that have gone.
        const std::vector<LootClient::IContextNotify*> copy = listeners;
        for (LootClient::IContextNotify* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                f(l);
    }

    uint32_t coins = 0;
    uint32_t lootType = 0;
    std::vector<LootEntry> entries;
    std::vector<std::string> log;
    std::vector<LootClient::IContextNotify*> listeners;
};

// The items of the test by id.
class CFakeItems final : public ItemClient::IContext {
public:
    CFakeItems() { ItemClientContextSet(this); }
    ~CFakeItems() override { ItemClientContextSet(nullptr); }
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId) override { return nullptr; }
    // Looks up with find, so an unknown id gives null and adds no entry to the map.
    ItemClient::IItem* GetItem(uint32_t itemId) override {
        auto found = items.find(itemId);
        return found == items.end() ? nullptr : found->second;
    }
    void Reset() override {}
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}
    std::map<uint32_t, ItemClient::IItem*> items;
};

class LootWindowTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        GiveBags({20});
        // Covers the item ids used in the tests, so their rows get a name and do not take the
        // unknown item path.
        for (uint32_t id = 1; id <= 6; ++id)
            m_items.items[id] = NewItem(id, m_defs.Material());
    }
    void TearDown() override {
        // Runs in reverse of SetUp: the fixture shuts down while the preferences still exist. The
        // fake contexts are members and outlive this call.
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    void Open() {
        // The cast is needed because CFakeLoot has two bases and ILootable is the second. Create
        // reads the parameter back as an ILootable, so the pointer must already be adjusted to
        // that base.
        m_dialog = CtlDialogCreate(parent, 0x914, 30, 0, &CDialogPageFrame::Proc, static_cast<LootClient::ILootable*>(&m_loot));
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_window = CDialogPageFrame::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_window);
    }
    // The entry codes of the list, in order.
    std::vector<int32_t> Codes() const { return CtlTest::FrameListCodes(m_window->GetList()); }
    // Uses the same available size as MeasureList, 200 wide and practically unlimited in height,
    // so the sums can be compared.
    float RowHeight(int32_t code) const {
        return FrameMeasureNativeSize(CtlFrameListGetItemFrameId(m_window->GetList(), code), {200, 1.0e9f}).y;
    }

    McTest::CRecordingMaterialCache m_cache;
    CFakeItems m_items;
    CFakeLoot m_loot;
    CDialogPageFrame* m_window = nullptr;
};

TEST_F(LootWindowTest, HeightCountsFourRowsWithTheCoinsRowAsOne) {
    m_loot.coins = 75;
    m_loot.entries = {{1, ME}, {2, ME}, {3, ME}, {4, ME}, {5, ME}};
    Open();
    // The coins take code 3 and the five items 4 to 8. Only 3 to 6 count towards the height, so
    // the last two items are left out.
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6, 7, 8}), Codes());
    const float want = RowHeight(3) + RowHeight(4) + RowHeight(5) + RowHeight(6);
    EXPECT_NEAR(want, m_window->GetListHeight(), 0.01f);

    m_loot.coins = 0;
    // Entry 5 is already in the vector; the notice only makes the window rebuild. With the coins
    // gone the items move down to codes 3 to 7, and the four counted rows are now all items.
    m_loot.Tell([&](LootClient::IContextNotify* l) { l->OnLootItemAdded(&m_loot, 5, ME); });
    EXPECT_EQ((std::vector<int32_t>{3, 4, 5, 6, 7}), Codes());
    EXPECT_NEAR(RowHeight(3) + RowHeight(4) + RowHeight(5) + RowHeight(6), m_window->GetListHeight(), 0.01f);
}

TEST_F(LootWindowTest, OneSeparatorAfterTheControlledPlayersEntries) {
    const struct {
        std::vector<LootEntry> entries;
        std::vector<int32_t> codes;
    } cases[] = {
        {{{1, ME}, {2, ME}, {3, OTHER}, {4, OTHER}}, {3, 4, LOOT_ENTRY_SEPARATOR, 5, 6}},
        {{{1, OTHER}, {2, ME}}, {3, 4}},
    };
    for (const auto& c : cases) {
        m_loot.entries = c.entries;
        Open();
        EXPECT_EQ(c.codes, Codes());
        // Open creates a new dialog on each pass, so the old one is destroyed first and no longer
        // listens to the fake.
        FrameDestroy(m_dialog);
    }
}

TEST_F(LootWindowTest, OwnRowTakesAndHidesUntilRefusedAndClosingClosesTheLootable) {
    m_loot.entries = {{1, ME}, {2, OTHER}};
    Open();
    const FrameId own = CtlFrameListGetItemFrameId(m_window->GetList(), 3);
    // Code 4 although a separator stands in between, as that uses up no number.
    const FrameId other = CtlFrameListGetItemFrameId(m_window->GetList(), 4);
    EXPECT_TRUE(CEntryItemFrame::FromFrameId(own)->IsForPlayer());
    EXPECT_FALSE(CEntryItemFrame::FromFrameId(other)->IsForPlayer());
    // The first field is the button. With 2 the row must neither send a request nor hide.
    FrameMouseMsg right = {2, 0, 1, 1, 1, 0, 0};
    Send(own, FRAME_MSG_MOUSE_DOWN, &right);
    EXPECT_TRUE(m_loot.log.empty());
    FrameMouseMsg left = {0, 0, 1, 1, 1, 0, 0};
    Send(own, FRAME_MSG_MOUSE_DOWN, &left);
    EXPECT_EQ((std::vector<std::string>{"Take 1"}), m_loot.log);
    EXPECT_FALSE(FrameIsShown(own));
    // A result that is not a refusal must not bring the row back.
    m_loot.Tell([&](LootClient::IContextNotify* l) { l->OnLootEvent(&m_loot, 1, 0); });
    EXPECT_FALSE(FrameIsShown(own));
    m_loot.Tell([&](LootClient::IContextNotify* l) { l->OnLootEvent(&m_loot, 1, 1); });
    EXPECT_TRUE(FrameIsShown(own));
    m_loot.Tell([&](LootClient::IContextNotify* l) { l->OnLootItemRemoved(&m_loot, {1, ME}); });
    // The row destroyed itself on the notice, so its code no longer leads to a frame.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(m_window->GetList(), 3));

    FrameDestroy(m_dialog);
    // Destroying the dialog closes the lootable exactly once, and the empty listener list shows
    // that page and rows have all unregistered.
    EXPECT_EQ((std::vector<std::string>{"Take 1", "Close"}), m_loot.log);
    EXPECT_TRUE(m_loot.listeners.empty());
}

TEST_F(LootWindowTest, LootTypeTexts) {
    // Type 6 stands for the unknown types, for which the function returns 0 and leaves the
    // fallback to the window.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 47872}, {1, 47872}, {2, 46819}, {3, 46936},
                                                   {4, 46335}, {5, 46762}, {6, 0}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(text, LootTypeText(type)) << type;
}

}  // namespace
