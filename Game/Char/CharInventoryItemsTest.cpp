// The inventory over the item module's own items, driven by the server's
// messages: an item the server places twice or destroys in place is logged
// and let go, never a fatal stop.

#include "Game/Char/CharInventory.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharInventoryMsgs.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CharClient;
using ItemTest::U16;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

namespace {

constexpr uint32_t AGENT = 3;
// These ids tie the fixture together: the constructor registers a definition under each, and the
// create messages below name the same number, so an id must be registered before a message uses
// it.
constexpr uint32_t PAGE_DEF = 1, BAG_DEF = 2, ARMOR_DEF = 3, RUNE_DEF = 4, TROPHY_DEF = 5;
constexpr uint32_t CREST_UID = 77;
constexpr uint32_t HELM_SLOT = 4;

// Player 4's finalised character (agent 3) with 20 inventory slots, two bag
// slots, four account slots, and the item module's context over a page, a
// bag, an armour piece and a rune that carries a crest.
class InventoryItemsTest : public ::testing::Test {
protected:
    // The checks here are EXPECT because gtest's fatal ASSERT macros cannot be used in a
    // constructor. A failed step therefore does not stop the ones after it.
    InventoryItemsTest() {
        items.Register(defs.Item(ConstItem::ITEM_TYPE_PAGE, nullptr), PAGE_DEF);
        items.Register(defs.Bag(20), BAG_DEF);
        items.Register(defs.Armor(1, 0), ARMOR_DEF);
        items.Register(defs.Component(CREST_UID), RUNE_DEF);
        items.Register(defs.Item(ConstItem::ITEM_TYPE_TROPHY, nullptr), TROPHY_DEF);
        context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->Finalize());
        // The pointer is borrowed from the character. It stops being valid once the character or
        // its inventory is destroyed.
        inventory = character->GetInventory();
        EXPECT_TRUE(inventory->SetInventorySlotCount(20));
        inventory->SetBagSlotCount(2);
        inventory->SetAccountSlotCount(4);
    }
    // The character goes in the destructor body, while the members it works with (agent, context,
    // items, log) are all still alive.
    ~InventoryItemsTest() override { context->CharacterDestroy(character); }

    // A failed ASSERT leaves only this helper, not the test that called it, so the tests check the
    // returned item against null before they use it.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(items.Feed(wire)); }
    // Items of each kind the cases place.
    ItemClient::IItem* Page(uint32_t id) {
        Feed(Wire(0x140, {U32(id), U32(PAGE_DEF), U8(0)}));
        return items.Item(id);
    }
    ItemClient::IItem* Bag(uint32_t id) {
        Feed(Wire(0x142, {U32(id), U32(BAG_DEF), U8(0), U8(0)}));
        return items.Item(id);
    }
    // The last field names the rune's definition, so the helm arrives with the rune already in it.
    // Crests() then reads 1 while the helm is worn.
    ItemClient::IItem* RunedHelm(uint32_t id) {
        Feed(Wire(0x141, {U32(id), U32(ARMOR_DEF), U8(0), U32(0), U16(0), U16(0), U16(0), U16(0), U32(RUNE_DEF)}));
        return items.Item(id);
    }
    uint32_t Crests() const { return inventory->GetEquippedCrestCount(defs.CrestOf(runeDef())); }
    const Content::CItemDef* runeDef() const {
        // This method is const, which makes the items member const too; the cast lifts that for
        // the lookup, which changes nothing the tests look at.
        return Content::ContentDefCast<Content::CItemDef>(
            const_cast<ItemTest::CScope&>(items).content.FindByDataId(Content::CItemDef::TYPE, RUNE_DEF));
    }

    // Where the server puts an item.
    enum class Where { Inventory, Overflow, Equipment, Bag, Account };
    // The field order and widths differ by target. A bag message carries the slot before the item,
    // so Place(Where::Bag, 500, 0) sends agent 3, slot 0, item 500, while the others send the item
    // first. The inventory and bag slots are four bytes wide, the other slots one byte.
    std::vector<uint8_t> Place(Where where, uint32_t id, uint32_t slot) {
        switch (where) {
            case Where::Inventory: return Wire(0x5b, {U32(AGENT), U32(id), U8(0), U32(slot)});
            case Where::Overflow: return Wire(0x5d, {U32(AGENT), U32(id), U8(0), U8(slot)});
            case Where::Equipment: return Wire(0x62, {U32(AGENT), U32(id), U8(slot)});
            case Where::Bag: return Wire(0x69, {U32(AGENT), U32(slot), U32(id)});
            case Where::Account:
                return Wire(0x63, {U32(AGENT), U32(id), U8(ConstItem::LOCATION_INVENTORY_ACCOUNT), U8(slot)});
        }
        // Every enumerator returns above; this covers the path the compiler sees after the switch.
        return {};
    }

    // Before the item scope opens its connection.
    bool registered = (CharRegisterMsgs(), CharRegisterInventoryMsgs(), true);
    // Members are built in this order and torn down in reverse, so the log exists before the
    // scopes below and outlives them.
    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope table;
    AgentTest::CWorldScope world;
    ItemTest::CScope items{false};
    CharTest::CItemDefs defs;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{AGENT, CharTest::PlayerWord(4)};
    CCharacter* character = nullptr;
    CInventory* inventory = nullptr;
};

// Each case places a fresh item, sends a second placing for it, and checks that the error is
// logged while location type and slot stay what they were.
TEST_F(InventoryItemsTest, AnItemPlacedAgainIsRefusedWhereItLies) {
    struct Case {
        const char* name;
        Where first;
        uint32_t firstSlot;
        Where second;
        uint32_t secondSlot;
    };
    const Case cases[] = {
        {"inventory, then equipment", Where::Inventory, 2, Where::Equipment, HELM_SLOT},
        {"inventory, then overflow", Where::Inventory, 2, Where::Overflow, 0},
        {"inventory, then another inventory slot", Where::Inventory, 2, Where::Inventory, 3},
        {"equipment, then inventory", Where::Equipment, HELM_SLOT, Where::Inventory, 2},
        {"equipment, then overflow", Where::Equipment, HELM_SLOT, Where::Overflow, 1},
        {"equipment, then a bag slot", Where::Equipment, HELM_SLOT, Where::Bag, 0},
        {"overflow, then equipment", Where::Overflow, 0, Where::Equipment, HELM_SLOT},
        {"a bag slot, then another bag slot", Where::Bag, 0, Where::Bag, 1},
        {"a bag slot, then inventory", Where::Bag, 0, Where::Inventory, 2},
    };
    uint32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any case that touches a bag slot needs a real bag. The id is raised in both branches but
        // only one runs, so it grows by one per case: the first item is 101, and id names this
        // same item for the rest of the loop.
        ItemClient::IItem* item = c.first == Where::Bag || c.second == Where::Bag ? Bag(++id) : Page(++id);
        ASSERT_NE(nullptr, item);
        Feed(Place(c.first, id, c.firstSlot));
        const uint32_t type = item->GetLocationType();
        const uint32_t slot = item->GetLocationInventoryGeneric().slot;
        ASSERT_NE(ConstItem::LOCATION_NONE, type);
        // The log is emptied between the two messages, so the error found below can only come from
        // the second one.
        log.Clear();
        Feed(Place(c.second, id, c.secondSlot));
        EXPECT_TRUE(log.Has("Inventory", LOG_ERROR));
        EXPECT_EQ(type, item->GetLocationType());
        EXPECT_EQ(slot, item->GetLocationInventoryGeneric().slot);
        // The item's own idea of its location is not enough; the inventory must still find it
        // under that slot too.
        EXPECT_EQ(item, inventory->GetItemAt(type, slot));
        // The server takes it away again: it leaves once, by its own slot.
        ASSERT_TRUE(type == ConstItem::LOCATION_EQUIPMENT           ? inventory->UnequipItem(item)
                    : type == ConstItem::LOCATION_INVENTORY_BAG_SLOT ? inventory->RemoveBag(item)
                                                                     : inventory->RemoveItem(item));
        // Removal destroyed the item, so the old pointer must not be used and the check goes by
        // id. It also frees the slot, which later cases use again.
        EXPECT_EQ(nullptr, items.Item(id));
    }
    EXPECT_FALSE(inventory->HasOverflowItems());
}

TEST_F(InventoryItemsTest, AnItemTheServerDestroysInPlaceIsLetGo) {
    const struct {
        const char* name;
        Where where;
        uint32_t slot;
    } cases[] = {
        {"inventory", Where::Inventory, 5},     {"overflow", Where::Overflow, 0}, {"equipment", Where::Equipment, 4},
        {"bag slot", Where::Bag, 1},            {"account", Where::Account, 3},
    };
    uint32_t id = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // The kind follows the target: a bag for the bag slot, the runed helm for equipment so
        // that its crest can be counted, and a page elsewhere.
        ItemClient::IItem* item = c.where == Where::Bag         ? Bag(id)
                                  : c.where == Where::Equipment ? RunedHelm(id)
                                                                : Page(id);
        ASSERT_NE(nullptr, item);
        Feed(Place(c.where, id, c.slot));
        const uint32_t type = item->GetLocationType();
        ASSERT_NE(ConstItem::LOCATION_NONE, type);
        // Seeing 1 here gives the 0 after the destruction a meaning: the worn helm's crest was
        // counted and then taken back.
        if (c.where == Where::Equipment) {
            EXPECT_EQ(1u, Crests());
        }
        log.Clear();
        // This message names only the item, no agent or slot. The item goes while the inventory
        // still holds it, and the inventory must clear its own slot.
        Feed(Wire(0x14f, {U32(id)}));
        EXPECT_EQ(nullptr, items.Item(id));
        EXPECT_TRUE(log.Has("destroyed", LOG_ERROR));
        // The overflow case is left out of the slot lookup; the HasOverflowItems check below
        // covers it.
        if (type != ConstItem::LOCATION_INVENTORY_OVERFLOW) {
            EXPECT_EQ(nullptr, inventory->GetItemAt(type, c.slot));
        }
        EXPECT_EQ(0u, Crests());
        EXPECT_FALSE(inventory->HasOverflowItems());
    }
    // The slots hold nothing stale: the same slots take new items.
    Feed(Place(Where::Inventory, 300, 5));
    // The placing before this line names an id that does not exist yet, so the handler drops it.
    // Only the one after it fills slot 5, which item 201 held in the first case.
    ASSERT_NE(nullptr, Page(300));
    Feed(Place(Where::Inventory, 300, 5));
    EXPECT_EQ(items.Item(300), inventory->GetInventorySlotItem(5));
}

TEST_F(InventoryItemsTest, ABagSlotEmptiedOrCutWhileItHoldsABagLetsTheBagGo) {
    ASSERT_NE(nullptr, Bag(500));
    ASSERT_NE(nullptr, Bag(501));
    Feed(Place(Where::Bag, 500, 0));
    Feed(Place(Where::Bag, 501, 1));
    log.Clear();
    // 0x69 with item 0 empties a slot that still holds bag 500.
    Feed(Place(Where::Bag, 0, 0));
    // Emptying the slot also destroys the bag, so both the slot and the id must come back null.
    EXPECT_EQ(nullptr, inventory->GetBag(0));
    EXPECT_EQ(nullptr, items.Item(500));
    EXPECT_TRUE(log.Has("bag slot 0 held bag 500", LOG_ERROR));
    // Fewer bag slots: bag 501 stays held and goes with the inventory.
    Feed(Wire(0x6a, {U32(AGENT), U8(1)}));
    // The count of 1 leaves only bag slot 0, yet bag 501 from slot 1 is still known to the item
    // module until the inventory is destroyed.
    ASSERT_NE(nullptr, items.Item(501));
    // The fixture's inventory pointer is dead after this call; only the item module is asked from
    // here on.
    ASSERT_TRUE(character->DestroyInventory());
    EXPECT_EQ(nullptr, items.Item(501));
}

TEST_F(InventoryItemsTest, AnItemOnTheGroundIsNotMovedAsIfStored) {
    ItemClient::IItem* page = Page(400);
    ASSERT_NE(nullptr, page);
    Feed(Place(Where::Inventory, 400, 1));
    ASSERT_NE(nullptr, Page(401));
    // Agent 9 is an item agent that stands for item 401, which is how that item comes to have a
    // location on the ground.
    const Agent::AgentCreateParams params{9, 401, AGENT_TYPE_ITEM, AGENT_FLAG_CREATED, 1.0f, Point3f{0, 0, 0, 0},
                                          nullptr};
    AgentBehavior behavior{};
    behavior.byteCount = 4;
    world.World()->PrepareAgentSlot(9);
    auto* ground = static_cast<AgentTest::CTestAgent*>(
        Agent::AgentGetClassCreate(AGENT_CATEGORY_STATIC)(world.World(), params, behavior));
    ground->EnterWorld(0.0f);
    ASSERT_EQ(ConstItem::LOCATION_AGENT, items.Item(401)->GetLocationType());
    log.Clear();
    // The two messages try the ground item in both roles: first as the item moved, to inventory
    // slot 2, then as the destination for page 400. Each must log one error, hence the count of 2.
    Feed(Wire(0x63, {U32(AGENT), U32(401), U8(ConstItem::LOCATION_INVENTORY), U8(2)}));
    Feed(Wire(0x70, {U32(AGENT), U32(400), U32(401)}));
    EXPECT_EQ(2u, log.Count(LOG_ERROR));
    EXPECT_EQ(page, inventory->GetInventorySlotItem(1));
    EXPECT_EQ(nullptr, inventory->GetInventorySlotItem(2));
    // The test made this agent itself, so it also destroys it before the fixture is torn down.
    ground->DestroyAgent();
}

}  // namespace

namespace {

// A trophy, which the client keeps as a stack, made by a record without a
// count holds nothing: asked to discard or move all of it, the inventory
// refuses with a line instead of stopping.
TEST_F(InventoryItemsTest, ADiscardOrMoveOfAStackThatHoldsNothingIsRefused) {
    Feed(Wire(0x140, {U32(11), U32(TROPHY_DEF), U8(0)}));
    ItemClient::IItem* trophy = items.Item(11);
    ASSERT_NE(nullptr, trophy);
    ASSERT_NE(nullptr, trophy->GetItemStackable());
    // This is the precondition of the whole test: passing the full quantity below means passing 0.
    ASSERT_EQ(0u, trophy->GetItemStackable()->GetQuantity());
    Feed(Place(Where::Inventory, 11, 0));
    ASSERT_TRUE(inventory->ContainsItem(trophy));
    inventory->RequestDiscardItem(trophy, trophy->GetItemStackable()->GetQuantity());
    EXPECT_EQ(1u, log.Count("discard of 0 of item 11 refused", LOG_ERROR));
    EXPECT_TRUE(inventory->ContainsItem(trophy));
    // Dragged whole to another slot or to a bag, it is refused as well.
    inventory->RequestMoveItem(trophy, 0, ConstItem::LOCATION_INVENTORY, 1);
    inventory->RequestMoveItemToBag(trophy, 0, 1);
    // The log is not cleared in between, so 2 is the sum of both move requests, one line each.
    EXPECT_EQ(2u, log.Count("move of 0 of item 11 refused", LOG_ERROR));
    EXPECT_TRUE(inventory->ContainsItem(trophy));
}

}  // namespace
