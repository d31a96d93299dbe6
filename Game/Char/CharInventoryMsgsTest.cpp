#include "Game/Char/CharInventoryMsgs.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace CharClient;

namespace {

using Bytes = std::vector<uint8_t>;

// Each pair is a value and its width in bytes, written lowest byte first. {1234, 4} gives D2 04 00
// 00, and {5, 1} gives the single byte 05. Bits above the width are cut off.
Bytes Fields(std::initializer_list<std::pair<uint32_t, int>> values) {
    Bytes out;
    for (const auto& [value, bytes] : values)
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return out;
}

// The items the messages name, by id.
class CItems final : public ItemClient::IContext {
public:
    // Installs itself as the context that ItemClientContext() returns and clears it on
    // destruction, so only one may exist at a time.
    CItems() { ItemClientContextSet(this); }
    ~CItems() override { ItemClientContextSet(nullptr); }
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId) override { return nullptr; }
    // Uses find rather than operator[], so asking for an unknown id returns null and does not add
    // an entry.
    ItemClient::IItem* GetItem(uint32_t itemId) override {
        const auto found = byId.find(itemId);
        return found == byId.end() ? nullptr : found->second;
    }
    void Reset() override {}
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}
    // The pointers are not owned here; the fixture's m_items keeps the items alive.
    std::map<uint32_t, ItemClient::IItem*> byId;
};

// Item definitions by data id.
class CDefs final : public Content::IContext {
public:
    // Handlers reach this object through ContentContext(), so it must exist before a message that
    // names a definition is fed.
    CDefs() { ContentContextSet(this); }
    ~CDefs() override { ContentContextSet(nullptr); }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto found = byId.find({type, dataId});
        return found == byId.end() ? nullptr : found->second;
    }
    // The key is type and data id together, since one number may occur under several types. No
    // test here adds an entry, which is why 0x73 finds nothing for 77.
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> byId;
};

// The wording of the lines is part of the tests' expected lists; a change here must be made there
// as well.
class CHeard final : public IInventoryNotify {
public:
    void OnItemAdded(ICharacter*, IItem* item, uint32_t type, uint32_t slot, uint32_t source) override {
        Say("added " + Id(item) + " " + std::to_string(type) + ":" + std::to_string(slot) + " from " +
            std::to_string(source));
    }
    void OnItemRemoved(ICharacter*, IItem* item, uint32_t, uint32_t) override { Say("removed " + Id(item)); }
    // Only the destination is written down; the source type and slot are left unnamed and do not
    // show in the line.
    void OnItemMoved(ICharacter*, uint32_t, uint32_t, uint32_t dt, uint32_t ds) override {
        Say("moved to " + std::to_string(dt) + ":" + std::to_string(ds));
    }
    // A null bag means the slot was emptied and reads as "none".
    void OnBagChanged(ICharacter*, IItem* bag, uint32_t slot) override {
        Say("bag " + Id(bag) + " " + std::to_string(slot));
    }
    void OnCoinsChanged(ICharacter*, uint32_t) override { Say("coins"); }
    void OnGiftItemReceived(ICharacter*, IItem* item) override { Say("gift " + Id(item)); }
    void OnItemAcquired(ICharacter*, IItem* item, uint32_t quantity) override {
        Say("acquired " + Id(item) + " x" + std::to_string(quantity));
    }
    void OnItemDefNotice(ICharacter*, const Content::CItemDef*) override { Say("notice def"); }
    void OnServerNotice(ICharacter*) override { Say("server notice"); }
    void OnEquipmentHiddenChanged(ICharacter*, uint32_t slot, bool hidden) override {
        Say("hidden " + std::to_string(slot) + " " + std::to_string(hidden));
    }
    // Leaves the inventory before it is gone. The fixture destroys the character while this object
    // still lives, so the callback does come. The pointer is null until the fixture sets it.
    void OnInventoryDestroyed(ICharacter*) override {
        if (inventory)
            inventory->UnregisterNotify(this, u"CharInventoryMsgsTest.cpp");
    }
    void Say(const std::string& line) { events.push_back(line); }
    // Hands over the lines and leaves the list empty, so each check sees only what came after the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    static std::string Id(IItem* item) { return item ? std::to_string(item->GetId()) : "none"; }
    IInventory* inventory = nullptr;
    std::vector<std::string> events;
};

// Player 4's character (agent 3) with an inventory of one 20-slot bag,
// items 20 and 21 and a second bag 501; a monster (agent 1) without an
// inventory.
class CharInventoryMsgsTest : public ::testing::Test {
protected:
    CharInventoryMsgsTest() {
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        // The monster is finalised without CreateInventory, so messages for agent 1 find a
        // character but no inventory.
        context->CharacterCreate(&monsterAgent)->Finalize();
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->Finalize());
        inventory = character->GetInventory();
        heard.inventory = inventory;
        inventory->RegisterNotify(&heard, u"CharInventoryMsgsTest.cpp");
        EXPECT_TRUE(inventory->SetInventorySlotCount(2 * CHAR_INVENTORY_BAG_MAX_SIZE));
        EXPECT_TRUE(inventory->SetBag(0, Item(500, defs.Bag(20))));
        Item(501, defs.Bag(20));
        Item(20, defs.Material());
        Item(21, defs.Material());
        // Throws away the lines from the setup, such as the one for bag 500, so the tests' lists
        // start with their own messages.
        heard.Take();
    }
    // Destroys the character first, while the agent, the items and the observer it refers to still
    // exist.
    ~CharInventoryMsgsTest() override { context->CharacterDestroy(character); }

    // Each item sits behind a unique_ptr, so its address stays the same when the vector grows and
    // the raw pointers in byId and in the inventory remain valid.
    CharTest::CFakeItem* Item(uint32_t id, const Content::CItemDef* def) {
        m_items.push_back(std::make_unique<CharTest::CFakeItem>(id, def));
        items.byId[id] = m_items.back().get();
        return m_items.back().get();
    }
    // Sends the two-byte id and then the fields as one message. A failed ASSERT ends only this
    // helper; the test goes on.
    void Feed(uint16_t id, const Bytes& fields = {}) {
        Bytes wire;
        MsgTest::Put16(wire, id);
        wire.insert(wire.end(), fields.begin(), fields.end());
        ASSERT_TRUE(conn.Feed(wire).IsSuccess()) << std::hex << id;
    }

    // Must stay the first member: members are built in order, and the table has to be registered
    // before conn opens below.
    bool registered = (CharRegisterMsgs(), CharRegisterInventoryMsgs(), true);
    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CItemDefs defs;
    CItems items;
    CDefs content;
    CHeard heard;
    // Declared ahead of context, so the context is torn down first and the items outlive whatever
    // still points to them.
    std::vector<std::unique_ptr<CharTest::CFakeItem>> m_items;
    CharTest::CContextScope context;
    CharTest::CFakeAgent monsterAgent{1, CharTest::MonsterWord(3)};
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
    CCharacter* character = nullptr;
    CInventory* inventory = nullptr;
};

TEST_F(CharInventoryMsgsTest, ItemsArriveMoveAndLeaveByTheServersWord) {
    // 0x5B: item 20 into slot 2 from location type 7.
    Feed(0x5b, Fields({{3, 4}, {20, 4}, {7, 1}, {2, 4}}));
    EXPECT_EQ(items.GetItem(20), inventory->GetInventorySlotItem(2));
    // 0x63: to inventory slot 5.
    Feed(0x63, Fields({{3, 4}, {20, 4}, {ConstItem::LOCATION_INVENTORY, 1}, {5, 1}}));
    EXPECT_EQ(items.GetItem(20), inventory->GetInventorySlotItem(5));
    // 0x64: gone.
    Feed(0x64, Fields({{3, 4}, {20, 4}}));
    EXPECT_EQ(nullptr, inventory->GetInventorySlotItem(5));
    // The 3 in "3:2" is the location type, the same value 0x63 sends as LOCATION_INVENTORY. The 7
    // from the first message is passed on untouched as the source.
    EXPECT_EQ((std::vector<std::string>{"added 20 3:2 from 7", "moved to 3:5", "removed 20"}), heard.Take());
}

TEST_F(CharInventoryMsgsTest, BagsCoinsAndNoticesReachTheInventory) {
    // 0x69 with item 0 empties the second bag slot after 501 filled it.
    Feed(0x69, Fields({{3, 4}, {1, 4}, {501, 4}}));
    // Both messages aim at bag slot 1, so bag 500 in slot 0 is not touched. They give "bag 501 1"
    // and then "bag none 1".
    Feed(0x69, Fields({{3, 4}, {1, 4}, {0, 4}}));
    Feed(0x6b, Fields({{3, 4}, {1234, 4}}));
    EXPECT_EQ(1234u, inventory->GetCoins());
    // 0x5C and 0x7B name no agent: the controlled character's inventory.
    context->PlayerFind(4)->TakeControl(character);
    Feed(0x5c, Fields({{21, 4}}));
    Feed(0x7b);
    // This one does name an agent, but it also needs a controlled player, so it works only after
    // TakeControl above.
    Feed(0x7f, Fields({{3, 4}, {21, 4}, {3, 1}}));
    // 0x245: hidden equipment words.
    Feed(0x245, Fields({{3, 4}, {1, 1}, {1u << 4, 4}}));
    // The 0x245 body is the agent, a count of 1 and one word with bit 4 set, which is reported as
    // slot 4 hidden.
    const std::vector<std::string> heardLines = heard.Take();
    const std::vector<std::string> expected = {"bag 501 1", "bag none 1", "coins", "gift 21", "server notice",
                                               "acquired 21 x3", "hidden 4 1"};
    EXPECT_EQ(expected, heardLines);
    // The notice is acknowledged at once with client message 0x36.
    ASSERT_FALSE(host.sent.empty());
    // Puts the id together from the first two bytes, low byte first.
    EXPECT_EQ(0x36, host.sent.back()[0] | (host.sent.back()[1] << 8));
}

// Each message's fields land in the value its schema names, in wire order:
// a byte or dword read one field off moves every value after it.
TEST_F(CharInventoryMsgsTest, ServerValuesReachTheirSettersInWireOrder) {
    struct Case {
        uint16_t id;
        Bytes fields;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        uint32_t (*read)(const CInventory&);
        uint32_t expected;
    };
    // The cases run in order on one inventory. The second 0x6c row sends set 5 for locale 1 but
    // reads locale 0, which no message has touched and which therefore still holds
    // CHAR_WEAPON_SETS.
    const Case cases[] = {
        {0x65, Fields({{3, 4}, {6, 1}}), [](const CInventory& i) { return i.GetAccountSlotCount(); }, 6},
        {0x66, Fields({{3, 4}, {2, 1}}), [](const CInventory& i) { return i.GetActiveOutfit(); }, 2},
        {0x67, Fields({{3, 4}, {35, 1}}), [](const CInventory& i) { return i.GetActiveGatherSlot(); }, 35},
        {0x68, Fields({{3, 4}, {5, 1}}), [](const CInventory& i) { return i.GetActiveWeaponSet(); }, 5},
        {0x6a, Fields({{3, 4}, {3, 1}}), [](const CInventory& i) { return i.GetBagSlotCount(); }, 3},
        // Locale 1 is under water: the land set stays.
        {0x6c, Fields({{3, 4}, {1, 1}, {4, 1}}), [](const CInventory& i) { return i.GetSelectedWeaponSet(1); }, 4},
        {0x6c, Fields({{3, 4}, {1, 1}, {5, 1}}), [](const CInventory& i) { return i.GetSelectedWeaponSet(0); },
         CHAR_WEAPON_SETS},
        {0x6d, Fields({{3, 4}, {30, 4}}),
         [](const CInventory& i) {
             // Finds the count as the first slot that does not exist: with 30 slots, 0 to 29 are
             // there and the loop stops at 30.
             uint32_t slots = 0;
             while (i.HasInventorySlot(slots))
                 ++slots;
             return slots;
         },
         30},
        {0x6e, Fields({{3, 4}, {9, 1}}), [](const CInventory& i) { return i.GetTvtSupply(); }, 9},
    };
    log.Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Feed(c.id, c.fields);
        EXPECT_EQ(c.expected, c.read(*inventory));
    }
    // Also shows that none of the values was refused or dropped with an error.
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
}

TEST_F(CharInventoryMsgsTest, BagsMoveBetweenBagSlotsAndStorageByTheServersWord) {
    ASSERT_TRUE(inventory->SetInventorySlotCount(2 * CHAR_INVENTORY_BAG_MAX_SIZE + 2));
    inventory->SetBagSlotCount(2);
    // The swap needs bag 501 to lie in storage first; slot 3 is the place bag 500 must end up in.
    ASSERT_TRUE(inventory->AddInventoryItem(items.GetItem(501), 3, 0));
    log.Clear();
    // 0x6F: bag 501 from storage slot 3 swaps with the bag in bag slot 0.
    Feed(0x6f, Fields({{3, 4}, {0, 4}, {501, 4}}));
    EXPECT_EQ(items.GetItem(501), inventory->GetBag(0));
    EXPECT_EQ(items.GetItem(500), inventory->GetInventorySlotItem(3));
    // 0x72: bag slot 0 into storage slot 41.
    Feed(0x72, Fields({{3, 4}, {0, 4}, {41, 4}}));
    EXPECT_EQ(nullptr, inventory->GetBag(0));
    EXPECT_EQ(items.GetItem(501), inventory->GetInventorySlotItem(41));
    // 0x5D: item 20 into overflow slot 1; 0x70 moves item 21 onto its place.
    Feed(0x5d, Fields({{3, 4}, {20, 4}, {7, 1}, {1, 1}}));
    EXPECT_EQ(items.GetItem(20), inventory->GetOverflowSlotItem(1));
    // Item 21 needs a place of its own before 0x70 can move it to where item 20 lies.
    ASSERT_TRUE(inventory->AddInventoryItem(items.GetItem(21), 4, 0));
    Feed(0x70, Fields({{3, 4}, {21, 4}, {20, 4}}));
    EXPECT_EQ(items.GetItem(21), inventory->GetOverflowSlotItem(1));
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
}

// Every case must leave no line with the observer and exactly one error in the log.
TEST_F(CharInventoryMsgsTest, MessagesNamingNothingKnownAreDropped) {
    struct Case {
        uint16_t id;
        Bytes fields;
    };
    // The last two cases depend on no one having taken control in this fixture. For 0x7f the item
    // 21 is known, so the missing player is the only reason for the drop.
    const Case cases[] = {
        {0x5b, Fields({{3, 4}, {99, 4}, {7, 1}, {2, 4}})},  // unknown item
        {0x5b, Fields({{1, 4}, {20, 4}, {7, 1}, {2, 4}})},  // a monster without an inventory
        {0x5b, Fields({{42, 4}, {20, 4}, {7, 1}, {2, 4}})},  // no such agent
        {0x69, Fields({{3, 4}, {1, 4}, {99, 4}})},          // an unknown bag is not an empty slot
        {0x70, Fields({{3, 4}, {20, 4}, {99, 4}})},         // the destination item is unknown
        {0x73, Fields({{3, 4}, {77, 4}})},                  // no such item definition
        {0x7f, Fields({{3, 4}, {21, 4}, {1, 1}})},          // no controlled player yet
        {0x5c, Fields({{21, 4}})},                          // no controlled character yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        log.Clear();
        Feed(c.id, c.fields);
        EXPECT_TRUE(heard.Take().empty());
        // Exactly one line, because a handler stops at the first thing it cannot find. For 0x70
        // the source 20 is known and only destination 99 is logged.
        EXPECT_EQ(1u, log.Count(LOG_ERROR));
    }
    // The 0x69 case aimed at bag slot 1, and nothing was put there.
    EXPECT_EQ(nullptr, inventory->GetBag(1));
}

}  // namespace
