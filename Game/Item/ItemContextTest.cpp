// The item registry fed by the server's item messages on the wire: which
// class each creation makes, what the reports change and announce, and what
// a bad message leaves behind.

#include "Game/Item/ItemTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Game/Composite/CompositeChannels.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Tvt/TvtTestSupport.h"
#include "Services/Token/Token.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace ItemTest;
using ItemClient::IItem;

// The item parts in this file keep a pointer to these records in m_record. As namespace-scope
// constants they outlive every scope and fixture, so no part is left pointing at a dead record.
constexpr TypeRecord GATHERING_RECORD = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord CONTAINER_RECORD = {0, u"ItemContainer", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord TOOL_RECORD = {0, u"Tool", 0, 0, nullptr, 0, nullptr};

// Ids shared by the tests in this file. Definitions that a single test adds on top of the ItemMsg
// fixture take other numbers (110, 111, 120, 130, 131, 140, 141, 200, 201, 300, 301), so they do
// not meet the ones registered in SetUp.
constexpr uint32_t WEAPON_DEF = 100;
constexpr uint32_t POTION_DEF = 101;
constexpr uint32_t BAG_DEF = 102;
constexpr uint32_t COAT_DEF = 103;
constexpr uint32_t PICK_DEF = 104;
constexpr uint32_t DECK_DEF = 105;
constexpr uint32_t BOX_DEF = 106;
constexpr uint32_t RING_DEF = 107;

// Fixture for tests that act through wire messages. SetUp registers one definition for each kind
// used widely, Feed and Create send messages into the registry, and Watch hangs the shared
// recorder on an item so that a test can compare the whole log at its end. It has no agent world;
// tests that need one use ItemAgent.
class ItemMsg : public testing::Test {
protected:
    // gtest runs this before each test on a fresh fixture, so item ids such as 1 can be used again
    // in every test. A kind with data of its own gets its part from items.Keep first, then the
    // definition that refers to it.
    void SetUp() override {
        m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
        m_scope.Def(ITEM_TYPE_CONSUMABLE, POTION_DEF);
        m_scope.Def(ITEM_TYPE_BAG, BAG_DEF);
        m_scope.Register(m_scope.items.Armor(1, 2), COAT_DEF);
        m_scope.Def(ITEM_TYPE_MINI_DECK, DECK_DEF);
        auto* container = m_scope.items.Keep(std::make_unique<CItemContainer>());
        container->m_record = &CONTAINER_RECORD;
        m_scope.Def(ITEM_TYPE_CONTAINER, BOX_DEF, container);
        m_scope.Register(m_scope.items.Trinket(0), RING_DEF);
        auto* gathering = m_scope.items.Keep(std::make_unique<CItemGathering>());
        gathering->m_record = &GATHERING_RECORD;
        // With this flag an item of PICK_DEF has no uses part, although m_Charges is 50 and its
        // creation message carries a number of uses.
        // GatheringToolsAndBagsKeepWhatTheirCreationSays registers a pick without the flag to
        // cover the other case.
        gathering->m_Flags = ITEM_GATHERING_FLAG_UNLIMITED_USES;
        gathering->m_Charges = 50;
        m_scope.Def(ITEM_TYPE_GATHERING, PICK_DEF, gathering);
    }
    // True means that the message was read from the wire, not that it changed anything: refused
    // creations and dropped reports pass here as well. A failing ASSERT leaves just this helper,
    // so the test that called it runs on.
    void Feed(const std::vector<uint8_t>& wire) { ASSERT_TRUE(m_scope.Feed(wire)); }
    // Sends the plain creation 0x140, which carries nothing past id, definition and flags. The
    // flag bits used in this file show as follows: 0x10 makes the item soulbound, 0x04 makes it
    // rented, 0x02 matters together with 0x04, and 0x08 stops trading.
    void Create(uint32_t itemId, uint32_t defId, uint8_t flags = 0) {
        Feed(Wire(0x140, {U32(itemId), U32(defId), U8(flags)}));
    }
    // Listening starts here, after the creation, so nothing told while the item was made is in the
    // log. Returns null for an unknown id. All watched items share one recorder and one log, whose
    // entries do not say which item spoke; they can be told apart by their kind or order.
    IItem* Watch(uint32_t itemId) {
        IItem* item = m_scope.Item(itemId);
        if (item)
            item->AddNotify(&m_recorder);
        return item;
    }

    // Members are destroyed in reverse order: the scope goes first, then the recorder, then the
    // log. Anything the scope still tells while it is torn down therefore reaches a live recorder
    // and a live log. Keep m_scope last.
    std::vector<std::string> m_log;
    CItemRecorder m_recorder{&m_log};
    CScope m_scope;
};

// The message id picks the layout of the wire data, while the definition picks the class. Extra
// fields that the class has no place for, such as the stack of 7 sent for a weapon, are read and
// dropped.
TEST_F(ItemMsg, CreationMakesTheClassOfTheDefinitionWhateverTheVariant) {
    // A stack creation for a weapon definition makes a weapon without a stack.
    Feed(Wire(0x149, {U32(5), U32(WEAPON_DEF), U8(0), U32(7)}));
    IItem* sword = m_scope.Item(5);
    ASSERT_TRUE(sword);
    EXPECT_TRUE(sword->GetItemWeapon());
    EXPECT_FALSE(sword->GetItemStackable());
    EXPECT_EQ(sword->GetCount(), 1u);
    EXPECT_FALSE(m_scope.Item(3));
    // The 7 in the message is a stack size. If the fields were read in the wrong order, an item
    // could turn up under it.
    EXPECT_FALSE(m_scope.Item(7));

    // The same message with a consumable definition does use its last field, so the weapon's count
    // of 1 above comes from the class and not from the message.
    Feed(Wire(0x149, {U32(6), U32(POTION_DEF), U8(0), U32(7)}));
    ASSERT_TRUE(m_scope.Item(6));
    EXPECT_EQ(m_scope.Item(6)->GetCount(), 7u);

    // The weapon creation: after the flags and two further fields come the animation index, one
    // byte, and the team, four bytes. The distinct values 3 and 9 would show a swap, and flag 0x10
    // gives the soulbound state.
    Feed(Wire(0x14c, {U32(8), U32(WEAPON_DEF), U8(0x10), U32(0), U32(0), U8(3), U32(9)}));
    IItem* axe = m_scope.Item(8);
    ASSERT_TRUE(axe);
    EXPECT_EQ(axe->GetItemWeapon()->GetAnimationIndex(), 3u);
    EXPECT_EQ(axe->GetItemWeapon()->GetTeam(), 9u);
    EXPECT_TRUE(axe->IsSoulbound());
}

// Each bad creation is sent while one good item exists, so the test sees both that nothing new is
// kept and that the existing item is left as it was.
TEST_F(ItemMsg, BadCreationsKeepNothingAndChangeNothing) {
    Feed(Wire(0x149, {U32(5), U32(POTION_DEF), U8(0), U32(3)}));
    struct Case {
        const char* what;
        std::vector<uint8_t> wire;
        uint32_t itemId;
    };
    // Each case has one thing wrong and is otherwise a valid message. The stack of 256 is the
    // first value over the limit; 255 is sent after the loop and accepted.
    const Case cases[] = {
        {"id in use", Wire(0x149, {U32(5), U32(WEAPON_DEF), U8(0), U32(9)}), 5},
        {"unknown definition", Wire(0x140, {U32(6), U32(999), U8(0)}), 6},
        {"id 0", Wire(0x140, {U32(0), U32(POTION_DEF), U8(0)}), 0},
        {"stack over 255", Wire(0x149, {U32(7), U32(POTION_DEF), U8(0), U32(256)}), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Feed(c.wire);
        // Id 5 belongs to the good item and must still be there, so it is checked after the loop.
        // Id 0 is not looked up either; the item count below would give away an item kept under
        // it.
        if (c.itemId != 5 && c.itemId) {
            EXPECT_FALSE(m_scope.Item(c.itemId));
        }
    }
    ASSERT_TRUE(m_scope.Item(5));
    // Still 3 and not 9: the second creation for id 5 neither replaced the item nor wrote into it.
    EXPECT_EQ(m_scope.Item(5)->GetCount(), 3u);
    EXPECT_EQ(m_scope.context->GetItemCount(), 1u);

    // Id 7 was refused above with a stack of 256. That it can be created now shows that a refused
    // creation does not hold on to its id.
    Feed(Wire(0x149, {U32(7), U32(POTION_DEF), U8(0), U32(255)}));
    ASSERT_TRUE(m_scope.Item(7));
    EXPECT_EQ(m_scope.Item(7)->GetCount(), 255u);
}

// Ids come from the server and can lie anywhere in 32 bits. Storage indexed directly by id would
// need over four billion places for this one item; the registry has to hold just the entry itself.
TEST_F(ItemMsg, AServerChosenIdOfAnySizeCostsOneEntry) {
    Create(0xFFFFFFF0u, POTION_DEF);
    ASSERT_TRUE(m_scope.Item(0xFFFFFFF0u));
    EXPECT_EQ(m_scope.Item(0xFFFFFFF0u)->GetId(), 0xFFFFFFF0u);
    EXPECT_EQ(m_scope.context->GetItemCount(), 1u);
}

// For each kind the first report repeats the value from the creation or the last report brings
// nothing new, so the final log shows which messages counted as changes. Three items share the
// log, and its order is the order of the messages.
TEST_F(ItemMsg, ReportsChangeTheirKindAndAnnounceOnlyChanges) {
    Feed(Wire(0x142, {U32(1), U32(BAG_DEF), U8(0), U8(2)}));
    Feed(Wire(0x149, {U32(2), U32(POTION_DEF), U8(0), U32(4)}));
    Feed(Wire(0x143, {U32(3), U32(PICK_DEF), U8(0), U8(1), U8(20)}));
    Watch(1);
    Watch(2);
    Watch(3);

    // The bag was created with colour 2. Of the 16-bit field only the low byte is kept: 0x0105
    // gives 5 and is announced, and 0x0205 gives 5 again, so it is no change and stays silent.
    Feed(Wire(0x13b, {U32(1), U16(0x0105)}));
    Feed(Wire(0x13b, {U32(1), U16(0x0205)}));  // the same low byte
    EXPECT_EQ(m_scope.Item(1)->GetItemBag()->GetColor(), 5u);
    // The potion starts at 4. The report of 4 is silent, 9 is a change, and 300 is over the limit
    // of 255 and dropped, which leaves the count at 9.
    Feed(Wire(0x13e, {U32(2), U32(4)}));
    Feed(Wire(0x13e, {U32(2), U32(9)}));
    Feed(Wire(0x13e, {U32(2), U32(300)}));
    EXPECT_EQ(m_scope.Item(2)->GetCount(), 9u);
    // The pick was created with animation index 1, so the first report is silent and the second is
    // told.
    Feed(Wire(0x13a, {U32(3), U8(1)}));
    Feed(Wire(0x13a, {U32(3), U8(4)}));
    // The recorder writes the old count for a quantity (4, before it became 9) but the new index
    // for an animation (4, before it was 1). Keep this in mind when reading the expected logs in
    // the other tests.
    EXPECT_EQ(m_log, (std::vector<std::string>{"BagColor", "Quantity 4", "Animation 4"}));
    // Unlimited uses: no uses part.
    EXPECT_FALSE(m_scope.Item(3)->GetItemUses());
}

// A report can miss in two ways: no such item, or an item whose class lacks the part. Neither may
// fail the feed, since the connection has to go on with the next message.
TEST_F(ItemMsg, ReportsForUnknownItemsOrKindsWithoutThePartAreDropped) {
    Create(1, WEAPON_DEF);
    Watch(1);
    // In the last message, 0x254, the 77 names an agent and not an item; the four zero words after
    // it are the 16 bytes of emblem data.
    const std::vector<uint8_t> wires[] = {
        Wire(0x13e, {U32(1), U32(5)}),           // quantity of a weapon
        Wire(0x13b, {U32(1), U16(3)}),           // bag colour of a weapon
        Wire(0x150, {U32(1), U8(3)}),            // uses of a weapon
        Wire(0x13e, {U32(77), U32(5)}),          // unknown item
        Wire(0x13d, {U32(77), U8(4)}),           // flags of an unknown item
        Wire(0x13f, {U32(77), U32(100)}),        // timer of an unknown item
        Wire(0x14f, {U32(77)}),                  // destroy of an unknown item
        Wire(0x145, {U32(1), U8(3), U16(0)}),    // mini deck slot of a weapon: announced only
        Wire(0x254, {U32(77), U32(0), U32(0), U32(0), U32(0)}),
    };
    for (const auto& wire : wires)
        Feed(wire);
    ASSERT_TRUE(m_scope.Item(1));
    EXPECT_EQ(m_scope.Item(1)->GetCount(), 1u);
    // The one entry comes from the mini deck slot message, which is told to the listeners even
    // though a weapon has no deck. The other messages for item 1 leave no trace.
    EXPECT_EQ(m_log, (std::vector<std::string>{"MiniDeck"}));
}

TEST_F(ItemMsg, FlagsGiveTheRentalStateAndAnnounceItsChanges) {
    struct Case {
        uint8_t flags;
        uint32_t state;
    };
    // Bit 0x04 alone gives state 1, and 0x04 with 0x02 gives state 2. Bit 0x02 without 0x04 means
    // nothing for the rental: 0x02 gives state 0, just as 0x00 does.
    for (const Case& c : {Case{0x04, 1}, Case{0x06, 2}, Case{0x02, 0}, Case{0x00, 0}}) {
        SCOPED_TRACE(c.flags);
        // Frees id 1 for the next round. Without this, the second creation would be refused as an
        // id in use and the loop would go on checking the first item.
        m_scope.context->DestroyAllItems();
        Create(1, POTION_DEF, c.flags);
        EXPECT_EQ(m_scope.Item(1)->GetRentalState(), c.state);
    }
    // The item left by the last round has flags 0x00, so the reports below start from rental state
    // 0.
    Watch(1);
    Feed(Wire(0x13d, {U32(1), U8(0x04)}));
    Feed(Wire(0x13d, {U32(1), U8(0x06)}));
    // 0x0e adds bit 0x08 to 0x06. The rental state stays 2, so no rental change is told, but the
    // flags did change and the listeners get the general notice instead.
    Feed(Wire(0x13d, {U32(1), U8(0x0e)}));
    // Expired: rental state 2 makes the item expired as well.
    EXPECT_EQ(m_log, (std::vector<std::string>{"Rental 0->1", "Rental 1->2", "Changed"}));
    EXPECT_FALSE(m_scope.Item(1)->IsNotExpired());
    EXPECT_FALSE(m_scope.Item(1)->IsItemTradable());
}

TEST_F(ItemMsg, DestroyTellsTheContextFirstThenTheItemsListeners) {
    // Listeners are told while the item is still registered.
    class CRemoved final : public ItemClient::IContextNotify {
    public:
        CRemoved(std::vector<std::string>* log, ItemClient::IContext* items) : m_log(log), m_items(items) {}
        // Looks the item up by id from within the callback. A context that took the item out
        // before telling its listeners would log the other text, and the comparison below would
        // fail.
        void OnItemRemoved(IItem* item) override {
            m_log->push_back(m_items->GetItem(item->GetId()) == item ? "Removed" : "Removed, gone already");
        }
        std::vector<std::string>* m_log;
        ItemClient::IContext* m_items;
    } removed(&m_log, m_scope.context);
    m_scope.context->AddNotify(&removed);
    Create(4, POTION_DEF);
    Watch(4);
    // The context's listener and the item's recorder write to the same log, so the two entries
    // also prove which was told first.
    Feed(Wire(0x14f, {U32(4)}));
    EXPECT_FALSE(m_scope.Item(4));
    EXPECT_EQ(m_log, (std::vector<std::string>{"Removed", "Destroyed"}));

    // Destroying everything tells only the items' own listeners.
    Create(5, POTION_DEF);
    Watch(5);
    // Drops the entries from item 4, so that what follows belongs to item 5 alone. The context
    // listener is still registered here and has to stay silent.
    m_log.clear();
    m_scope.context->DestroyAllItems();
    EXPECT_EQ(m_log, (std::vector<std::string>{"Destroyed"}));
    // The listener lives on this test's stack while the context belongs to the fixture and lives
    // longer, so it is taken off before the test body ends.
    m_scope.context->RemoveNotify(&removed);
}

// A location is a type, an inventory and a slot. The recorder writes the type and slot that the
// item had before the change, so a new item's first move logs 0/0.
TEST_F(ItemMsg, LocationChangesAreAnnouncedWithTheOldPlace) {
    Create(1, POTION_DEF);
    IItem* item = Watch(1);
    // An address with no object behind it. It works because the location is merely stored and
    // compared; code that followed the inventory pointer when an item is placed would crash here.
    auto* bag = reinterpret_cast<CharClient::IInventory*>(0x1000);
    // Of these four calls two are told: the first placing, and the move from slot 4 to slot 8190.
    // The second repeats the same place. Slot 8191 is one past the highest slot accepted, so that
    // call is refused and the item stays at 8190.
    item->SetLocation({LOCATION_INVENTORY, bag, 4});
    item->SetLocation({LOCATION_INVENTORY, bag, 4});
    item->SetLocation({LOCATION_INVENTORY, bag, 8190});
    item->SetLocation({LOCATION_INVENTORY, bag, 8191});
    EXPECT_EQ(m_log, (std::vector<std::string>{"Location 0/0", "Location 3/4"}));
    EXPECT_EQ(item->GetLocationInventory().slot, 8190u);
    // Comes after the log was compared, so the test checks just the resulting type 0 and says
    // nothing about an announcement.
    item->ClearLocation();
    EXPECT_EQ(item->GetLocationType(), 0u);
}

TEST_F(ItemMsg, EachChangeOfOwnerTypeOrSlotAloneIsAnnounced) {
    Create(1, POTION_DEF);
    IItem* item = Watch(1);
    auto* bag = reinterpret_cast<CharClient::IInventory*>(0x1000);
    auto* chest = reinterpret_cast<CharClient::IInventory*>(0x2000);
    struct Step {
        uint32_t type;
        CharClient::IInventory* inventory;
        uint32_t slot;
        // The expected log entry, or null where the step must stay silent.
        const char* told;
    };
    // After the repeat in the second row, each step changes a single part of the place: the slot,
    // then the type, then the owner. The last row moves from bag to chest with type and slot
    // unchanged, which a comparison without the inventory would miss. The entries show the old
    // place, where 3 is the inventory and 2 the equipment.
    const Step steps[] = {
        {LOCATION_INVENTORY, bag, 4, "Location 0/0"},
        {LOCATION_INVENTORY, bag, 4, nullptr},
        {LOCATION_INVENTORY, bag, 5, "Location 3/4"},
        {LOCATION_EQUIPMENT, bag, 5, "Location 3/5"},
        {LOCATION_EQUIPMENT, chest, 5, "Location 2/5"},
    };
    for (const Step& step : steps) {
        // Cleared for each step, so that an announcement is counted against the step that caused
        // it.
        m_log.clear();
        item->SetLocation({step.type, step.inventory, step.slot});
        EXPECT_EQ(m_log, step.told ? std::vector<std::string>{step.told} : std::vector<std::string>{})
            << step.type << "/" << step.slot;
    }
}

// Three items from two definitions. Items 1 and 3 share the rare definition and differ in the
// soulbound flag; item 2 has the plain one, with no text id and no rarity set.
TEST_F(ItemMsg, NameSoulbindingAndTradingFollowTheDefinitionAndFlags) {
    CItemDef* named = m_scope.Register(m_scope.items.Weapon(0), 300);
    // With a text id set, the name is the encoded form of that id. The other definition leaves it
    // unset and has a literal name in its header, which is what GetName must fall back to.
    named->m_TextName = 1234;
    named->m_Rarity = 4;
    CItemDef* plain = m_scope.Register(m_scope.items.Weapon(0), 301);
    plain->m_header.m_name.full = u"Stick";
    Create(1, 300);
    Create(2, 301);
    Create(3, 300, 0x10);
    EXPECT_EQ(std::u16string(m_scope.Item(1)->GetName()), std::u16string(TextEncodeId(1234)));
    const std::u16string literal = m_scope.Item(2)->GetName();
    // Without the fallback, an unset text id would be encoded as text 0, which is not the item's
    // name.
    EXPECT_NE(literal, std::u16string(TextEncodeId(0)));
    // Asks just that the literal be contained in the name, because GetName may wrap it in text
    // coding of its own.
    EXPECT_NE(literal.find(u"Stick"), std::u16string::npos);

    // A rare weapon binds on use until it is bound; a common one never does.
    EXPECT_TRUE(m_scope.Item(1)->RequiresSoulbindBeforeUse());
    // Item 3 has the same rare definition as item 1 but was created with flag 0x10. Being bound
    // already, it has nothing left to bind before use.
    EXPECT_FALSE(m_scope.Item(3)->RequiresSoulbindBeforeUse());
    EXPECT_FALSE(m_scope.Item(2)->RequiresSoulbindBeforeUse());

    struct Case {
        uint8_t flags;
        bool tradable;
    };
    // Counted up before each use, so the items get ids 11 to 14, clear of items 1 to 3 made above.
    uint32_t id = 10;
    // Either of 0x04 and 0x08 is enough to stop trading and mailing; 0x02 by itself changes
    // neither.
    for (const Case& c : {Case{0x00, true}, Case{0x02, true}, Case{0x04, false}, Case{0x08, false}}) {
        Create(++id, POTION_DEF, c.flags);
        IItem* item = m_scope.Item(id);
        // The cast matters for the failure text: a uint8_t would be streamed as a character and
        // not as a number.
        EXPECT_EQ(item->IsItemTradable(), c.tradable) << int(c.flags);
        EXPECT_EQ(item->IsItemMailable(), c.tradable) << int(c.flags);
    }
}

// Covers creations and reports for kinds that the other tests touch little. The tool, the weapon
// and the deck are all watched, and the single log entry expected at the end also proves that the
// team and deck reports were silent.
TEST_F(ItemMsg, BackToolAndTeamMessagesReachTheirKinds) {
    CItemDef* suffix = m_scope.Register(m_scope.items.Component(0), 200);
    m_scope.Def(ITEM_TYPE_BACK, 110);
    auto* toolPart = m_scope.items.Keep(std::make_unique<CItemTool>());
    toolPart->m_record = &TOOL_RECORD;
    // The definition's charges are the maximum number of uses; the creation message gives the
    // number left. Here that is 3 of 5.
    toolPart->m_Charges = 5;
    m_scope.Def(ITEM_TYPE_TOOL, 111, toolPart);

    // The back item's creation carries a look and a suffix after the flags. The look is an armour
    // definition, and a back item accepts it.
    Feed(Wire(0x24d, {U32(1), U32(110), U8(0x10), U32(COAT_DEF), U32(200)}));
    IItem* cape = m_scope.Item(1);
    ASSERT_TRUE(cape);
    EXPECT_TRUE(cape->IsSoulbound());
    EXPECT_EQ(cape->GetArtDef(), m_scope.context->GetItemDef(COAT_DEF));
    EXPECT_EQ(cape->GetItemUpgradeable()->GetSuffixUpgrade(), suffix);

    Feed(Wire(0x14b, {U32(2), U32(111), U8(0), U8(3)}));
    IItem* tool = Watch(2);
    ASSERT_TRUE(tool && tool->GetItemUses());
    EXPECT_EQ(tool->GetItemUses()->GetUses(), 3u);
    EXPECT_EQ(tool->GetItemUses()->GetMaxUses(), 5u);
    // The tool has 3 uses left, so the first report is silent. The second goes to 1 and is logged
    // with the old number, as "Uses 3".
    Feed(Wire(0x150, {U32(2), U8(3)}));
    Feed(Wire(0x150, {U32(2), U8(1)}));
    EXPECT_EQ(tool->GetItemUses()->GetUses(), 1u);

    // The team is taken as it comes and told to nobody.
    Feed(Wire(0x14c, {U32(3), U32(WEAPON_DEF), U8(0), U32(0), U32(0), U8(0), U32(9)}));
    Watch(3);
    // Replaces team 9 from the creation by 4. The item is watched by now, so an announcement would
    // show up in the log compared at the end.
    Feed(Wire(0x237, {U32(3), U32(4)}));
    EXPECT_EQ(m_scope.Item(3)->GetItemWeapon()->GetTeam(), 4u);
    // A mini deck's own report changes nothing.
    Feed(Wire(0x144, {U32(4), U32(DECK_DEF), U8(0)}));
    Watch(4);
    Feed(Wire(0x147, {U32(4)}));
    EXPECT_EQ(m_log, (std::vector<std::string>{"Uses 3"}));
}

// Two boxes have the same definition and still do not stack, because a container is not a
// stackable item. Two potions do, although their counts of 1 and 2 differ. A potion and a box fail
// on the definition.
TEST_F(ItemMsg, StacksNeedAStackableSourceOfTheSameDefinition) {
    Create(1, BOX_DEF);
    Create(2, BOX_DEF);
    Feed(Wire(0x149, {U32(3), U32(POTION_DEF), U8(0), U32(1)}));
    Feed(Wire(0x149, {U32(4), U32(POTION_DEF), U8(0), U32(2)}));
    EXPECT_FALSE(m_scope.context->CanItemsStack(m_scope.Item(1), m_scope.Item(2)));
    EXPECT_EQ(m_scope.Item(1)->GetCount(), 1u);
    EXPECT_TRUE(m_scope.context->CanItemsStack(m_scope.Item(3), m_scope.Item(4)));
    EXPECT_FALSE(m_scope.context->CanItemsStack(m_scope.Item(3), m_scope.Item(1)));
}

TEST_F(ItemMsg, ArmourTakesDyesLookAndUpgradeAndRejectsAForeignLook) {
    auto* suffixDef = m_scope.Register(m_scope.items.Component(0), 200);
    // The armour's creation has, after the flags, a look (0 here, for none), four 16-bit dye
    // indexes and a suffix.
    Feed(Wire(0x141, {U32(1), U32(COAT_DEF), U8(0), U32(0), U16(1), U16(2), U16(3), U16(4), U32(200)}));
    IItem* coat = Watch(1);
    ASSERT_TRUE(coat);
    // GetColors gives a pointer to the four dye indexes, one for each colour slot, so the vectors
    // are built over exactly four elements.
    const uint16_t* colors = coat->GetItemArmor()->GetColors();
    EXPECT_EQ(std::vector<uint16_t>(colors, colors + 4), (std::vector<uint16_t>{1, 2, 3, 4}));
    EXPECT_EQ(coat->GetItemUpgradeable()->GetSuffixUpgrade(), suffixDef);
    EXPECT_FALSE(coat->GetArtDef());

    // The first message repeats the four dyes from the creation and is silent. A change in the
    // last one alone is enough to be told.
    Feed(Wire(0x13c, {U32(1), U16(1), U16(2), U16(3), U16(4)}));
    Feed(Wire(0x13c, {U32(1), U16(1), U16(2), U16(3), U16(9)}));
    // A weapon is no look for armour, so the first message leaves the coat without a look and
    // tells nobody. The second names an armour definition and is taken.
    Feed(Wire(0x14d, {U32(1), U32(WEAPON_DEF)}));
    Feed(Wire(0x14d, {U32(1), U32(COAT_DEF)}));
    // Suffix 200 is already in place from the creation, so this is no change. Suffix 0 then
    // removes it, and the log gets its one upgrade entry.
    Feed(Wire(0x14e, {U32(1), U32(200)}));
    Feed(Wire(0x14e, {U32(1), U32(0)}));
    EXPECT_EQ(m_log, (std::vector<std::string>{"Colors", "Transmuted", "Upgrade"}));
    EXPECT_EQ(coat->GetArtDef(), m_scope.context->GetItemDef(COAT_DEF));
    EXPECT_FALSE(coat->GetItemUpgradeable()->GetSuffixUpgrade());

    // A suffix that is not an upgrade component is not taken.
    Feed(Wire(0x14a, {U32(2), U32(RING_DEF), U8(0), U32(WEAPON_DEF)}));
    // The trinket itself is created; just the unsuitable suffix is left out.
    ASSERT_TRUE(m_scope.Item(2));
    EXPECT_FALSE(m_scope.Item(2)->GetItemUpgradeable()->GetSuffixUpgrade());
}

// The deck has two separate rows of slots: minipets in 0 to 14, reported by 0x145, and battle
// orders in 0 to 19, reported by 0x146.
TEST_F(ItemMsg, MiniDeckSlots) {
    CMinipetBattleOrderDef order{};
    order.m_header.m_contentType = CMinipetBattleOrderDef::TYPE;
    // The content hands out this very object, as the comparison with &order below shows, so the
    // definition must live as long as anything looks it up.
    m_scope.content.Add(CMinipetBattleOrderDef::TYPE, 7, &order.m_header);
    Feed(Wire(0x144, {U32(1), U32(DECK_DEF), U8(0)}));
    IItem* deck = Watch(1);
    Feed(Wire(0x146, {U32(1), U8(19), U16(7)}));
    EXPECT_EQ(deck->GetItemMiniDeck()->GetOrder(19), &order);
    Feed(Wire(0x146, {U32(1), U8(19), U16(8)}));  // unknown order: emptied, not announced
    EXPECT_FALSE(deck->GetItemMiniDeck()->GetOrder(19));
    Feed(Wire(0x145, {U32(1), U8(2), U16(8)}));   // unknown minipet: announced
    Feed(Wire(0x145, {U32(1), U8(15), U16(8)}));  // past the deck
    // Slot 20 is one past the last order slot, so the message is dropped even though order 7 is
    // known.
    Feed(Wire(0x146, {U32(1), U8(20), U16(7)}));
    // One entry is for order 7 placed in slot 19, the other for the unknown minipet in slot 2. An
    // unknown order empties its slot in silence, while an unknown minipet is announced.
    EXPECT_EQ(m_log, (std::vector<std::string>{"MiniDeck", "MiniDeck"}));
    EXPECT_FALSE(deck->GetItemMiniDeck()->MoveFromDeck(deck, 0, 15, 1));
}

// A dye palette of one colour (data id 10) and a team colour, with the look
// each gives cloth.
struct CDyeAndTeamColour {
    // Links the definitions to each other and puts them into the content. The links are addresses
    // of this object's own members, so it must not be copied or moved, and it has to stay alive
    // while the content is in use.
    explicit CDyeAndTeamColour(CContent* content) {
        dyeMaterials[0] = &dyeCloth;
        teamMaterials[0] = &teamCloth;
        dye.m_header.m_contentType = teamColor.m_header.m_contentType = CColorDef::TYPE;
        dye.m_DataId = 10;
        dye.m_Material = {dyeMaterials, 1};
        teamColor.m_Material = {teamMaterials, 1};
        // Only the dye is added to the content by id. The team colour is reached through the
        // pointer in a team definition, so it needs no entry.
        content->Add(CColorDef::TYPE, 10, &dye.m_header);
        entry.m_Name.ptr = &dye.m_header;
        entries[0] = &entry;
        palette.m_header.m_contentType = CColorPaletteDef::TYPE;
        // One entry, so dye index 0 is the dye and any higher index is past the palette.
        palette.m_Color = {entries, 1};
        // The registry finds the dye palette by this name, so the string has to match what the
        // code under test asks for.
        content->AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);
        // The expected looks come from the same conversion that the content code offers, so the
        // tests compare which colour was chosen and do not repeat the arithmetic of the
        // conversion.
        ConstItem::GetColorMaterial(&dye, MATERIAL_CLOTH, &dyeLook);
        ConstItem::GetColorMaterial(&teamColor, MATERIAL_CLOTH, &teamLook);
    }
    // The two materials differ in every number, so a mix-up of dye and team colour shows in each
    // compared field.
    MaterialRecord dyeCloth{nullptr, 40.0f, 90.0f, 10.0f, 70.0f, 60.0f, MATERIAL_CLOTH};
    MaterialRecord teamCloth{nullptr, 200.0f, 30.0f, 99.0f, 20.0f, 180.0f, MATERIAL_CLOTH};
    const MaterialRecord* dyeMaterials[1];
    const MaterialRecord* teamMaterials[1];
    CColorDef dye{}, teamColor{};
    CColorPaletteEntry entry{};
    const CColorPaletteEntry* entries[1];
    CColorPaletteDef palette{};
    ColorMaterial dyeLook{}, teamLook{};
};

// Worn armour takes its wearer's team colour where the team has one for the
// slot; elsewhere, and for armour that is not worn, the dye shows.
class CTeamRequests final : public ItemClient::ICharRequests {
public:
    // Answers for one inventory and returns false for the rest, which stands for a wearer that no
    // known character owns. The controlled character is given the same team as the wearer; away
    // from the large PvP maps that does not keep the team colour from showing.
    bool GetTeams(CharClient::IInventory* inventory, uint32_t* ownerTeam, bool* hasControlled,
                  uint32_t* controlledTeam) override {
        if (inventory != owned)
            return false;
        *ownerTeam = team;
        *hasControlled = true;
        *controlledTeam = team;
        return true;
    }
    CharClient::IInventory* owned = nullptr;
    uint32_t team = 0;
};

TEST_F(ItemMsg, WornArmourShowsTheTeamColourOfItsSlotElseItsDye) {
    // The team colours slot 0 only.
    CDyeAndTeamColour colours(&m_scope.content);
    const ColorMaterial& dyeLook = colours.dyeLook;
    const ColorMaterial& teamLook = colours.teamLook;
    CTeamDef team{};
    team.m_header.m_contentType = CTeamDef::TYPE;
    team.m_ArmorColor1.ptr = &colours.teamColor.m_header;
    // Teams are looked up by uid, which is why this goes in with AddUid and not under a data id as
    // the dye does.
    m_scope.content.AddUid(CTeamDef::TYPE, 501, &team.m_header);
    // A guard on the test's own data: if both looks had the same brightness, the cases below could
    // pass with the wrong colour.
    ASSERT_NE(dyeLook.brightness, teamLook.brightness);

    CTeamRequests requests;
    auto* worn = reinterpret_cast<CharClient::IInventory*>(0x1000);
    auto* stranger = reinterpret_cast<CharClient::IInventory*>(0x2000);
    requests.owned = worn;
    ItemClient::ItemSetCharRequests(&requests);
    // Dye index 0 on slots 0 and 1, an index past the palette on slot 2.
    Feed(Wire(0x141, {U32(1), U32(COAT_DEF), U8(0), U32(0), U16(0), U16(0), U16(5), U16(0), U32(0)}));
    IItem* coat = m_scope.Item(1);
    ASSERT_TRUE(coat);

    struct Case {
        const char* what;
        uint32_t locationType;
        CharClient::IInventory* inventory;
        uint32_t teamUid;
        uint32_t slot;
        const ColorMaterial* expected;
    };
    // "Not placed" has to come first. A case without an inventory does not move the coat, so it is
    // checked wherever the previous case left it. For slot 2 the dye index is 5 with a palette of
    // one, and the team sets nothing there, which leaves the empty look. Team 502 is not in the
    // content, so its wearer falls back to the dye.
    const Case cases[] = {
        {"not placed", 0, nullptr, 501, 0, &dyeLook},
        {"worn, the team's slot", LOCATION_EQUIPMENT, worn, 501, 0, &teamLook},
        {"worn, a slot the team leaves", LOCATION_EQUIPMENT, worn, 501, 1, &dyeLook},
        {"worn, no team colour and no dye", LOCATION_EQUIPMENT, worn, 501, 2, &COLOR_MATERIAL_NONE},
        {"worn by a team the content lacks", LOCATION_EQUIPMENT, worn, 502, 0, &dyeLook},
        {"worn by no known character", LOCATION_EQUIPMENT, stranger, 501, 0, &dyeLook},
        {"carried in the bags", LOCATION_INVENTORY, worn, 501, 0, &dyeLook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        requests.team = c.teamUid;
        // The 3 is the equipment or bag slot that holds the coat. It has nothing to do with
        // c.slot, which is the colour slot asked for below.
        if (c.inventory)
            coat->SetLocation({c.locationType, c.inventory, 3});
        ColorMaterial got{};
        coat->GetItemArmor()->GetColorMaterial(0, 0, c.slot, &got);
        EXPECT_FLOAT_EQ(got.brightness, c.expected->brightness);
        EXPECT_FLOAT_EQ(got.contrast, c.expected->contrast);
        EXPECT_FLOAT_EQ(got.hue, c.expected->hue);
        EXPECT_FLOAT_EQ(got.saturation, c.expected->saturation);
        EXPECT_FLOAT_EQ(got.lightness, c.expected->lightness);
    }
    // The requests object is a local of this test, while the hook is global, so the hook is
    // cleared before the object goes.
    ItemClient::ItemSetCharRequests(nullptr);
}

// What a kind's listeners hear of its reports: the new state is in place
// when they are told, and each change is told once with its old value.
class CStateRecorder final : public ItemClient::IItemNotify {
public:
    // The count is read from the item inside the callback. If listeners were told before the new
    // value was stored, the text would show the old number twice.
    void OnItemQuantityChanged(IItem* item, uint32_t old) override {
        log.push_back("Quantity " + std::to_string(old) + "->" + std::to_string(item->GetCount()));
    }
    void OnItemColorsChanged(IItem* item) override {
        // Logs the last of the four dyes, the one that the test changes between its reports.
        log.push_back("Colors " + std::to_string(item->GetItemArmor()->GetColors()[3]));
    }
    void OnItemTransmuted(IItem* item) override { log.push_back(item->GetArtDef() ? "Look" : "No look"); }
    // Both definitions come as arguments, and Name turns them into words, so the log shows the
    // direction of the change without depending on pointer values.
    void OnItemUpgradeChanged(IItem*, const CItemDef* now, const CItemDef* old) override {
        log.push_back(std::string("Upgrade ") + Name(old) + "->" + Name(now));
    }
    void OnItemUsesChanged(IItem* item, uint32_t old) override {
        // uses of a gathering tool or a tool
        log.push_back("Uses " + std::to_string(old) + "->" + std::to_string(item->GetItemUses()->GetUses()));
    }
    void OnItemAnimationIndexChanged(IItem* item, uint32_t) override {
        log.push_back("Animation " + std::to_string(item->GetItemGathering()->GetAnimationIndex()));
    }
    void OnItemBagColorChanged(IItem* item) override {
        log.push_back("BagColor " + std::to_string(item->GetItemBag()->GetColor()));
    }
    // The recorder is a local in its tests. Taking itself off here lets a test end with
    // DestroyAllItems and leave no item holding a dead listener. It also means that an item must
    // put up with a listener leaving while it is being told.
    void OnItemDestroyed(IItem* item) override { item->RemoveNotify(this); }
    // Null is "none", the definition stored in first is "first", and any other definition counts
    // as "second", so a test must register no more than two.
    const char* Name(const CItemDef* def) const { return !def ? "none" : def == first ? "first" : "second"; }

    const CItemDef* first = nullptr;
    std::vector<std::string> log;
};

TEST_F(ItemMsg, ListenersHearEachChangeOnceWithTheNewStateInPlace) {
    CStateRecorder recorder;
    recorder.first = m_scope.Register(m_scope.items.Component(0), 200);
    m_scope.Register(m_scope.items.Component(0), 201);
    Feed(Wire(0x149, {U32(1), U32(POTION_DEF), U8(0), U32(4)}));
    Feed(Wire(0x141, {U32(2), U32(COAT_DEF), U8(0), U32(0), U16(1), U16(2), U16(3), U16(4), U32(0)}));
    m_scope.Item(1)->AddNotify(&recorder);
    m_scope.Item(2)->AddNotify(&recorder);

    TestSupport::CLogLines log;
    // From 4: the first 4 is silent, 255 is told as 4->255, 256 is refused with an error in the
    // log, and the last 255 is silent because the refused report left the count alone.
    for (uint32_t quantity : {4u, 255u, 256u, 255u})
        Feed(Wire(0x13e, {U32(1), U32(quantity)}));
    EXPECT_TRUE(log.Has("above", LOG_ERROR));
    // The coat starts with 4 as its last dye, so of 4, 9 and 9 just the first 9 is a change.
    for (uint32_t last : {4u, 9u, 9u})
        Feed(Wire(0x13c, {U32(2), U16(1), U16(2), U16(3), U16(last)}));
    Feed(Wire(0x14d, {U32(2), U32(COAT_DEF)}));
    // Starting without a suffix: 200 is told, its repeat is not, 201 replaces the first by the
    // second without passing through "none", and 0 takes the suffix off.
    for (uint32_t suffix : {200u, 200u, 201u, 0u})
        Feed(Wire(0x14e, {U32(2), U32(suffix)}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Quantity 4->255", "Colors 9", "Look", "Upgrade none->first",
                                                      "Upgrade first->second", "Upgrade second->none"}));
    // Destroys the items while the recorder still exists; its OnItemDestroyed then takes it off
    // both of them.
    m_scope.context->DestroyAllItems();
}

// The deck asks the controlled character to place or move a mini item only
// for a slot of the deck's kind.
class CDeckRequests final : public ItemClient::ICharRequests {
public:
    // Returns true every time, so where PlaceMiniItem returns false it was the deck that refused.
    // Refused requests also leave no entry in asked.
    bool RequestPlaceMiniItem(IItem*, IItem*, bool isMinipet, uint32_t slot) override {
        asked.push_back(std::string(isMinipet ? "pet " : "order ") + std::to_string(slot));
        return true;
    }
    // Logs the kind before the slot, so "move 1/14" is kind 1, slot 14.
    bool RequestMoveMiniItem(IItem*, uint32_t, IItem*, uint32_t slot, uint32_t kind) override {
        asked.push_back("move " + std::to_string(kind) + "/" + std::to_string(slot));
        return true;
    }
    std::vector<std::string> asked;
};

TEST_F(ItemMsg, MiniDeckRequestsAndSlotsKeepToTheDecksBounds) {
    CMinipetDef pet{};
    pet.m_header.m_contentType = CMinipetDef::TYPE;
    m_scope.content.Add(CMinipetDef::TYPE, 5, &pet.m_header);
    CMinipetBattleOrderDef order{};
    order.m_header.m_contentType = CMinipetBattleOrderDef::TYPE;
    m_scope.content.Add(CMinipetBattleOrderDef::TYPE, 7, &order.m_header);
    // Two item kinds that can go into a deck. PlaceMiniItem gets no kind from its caller, so the
    // item's own type has to decide between the minipet row and the order row.
    m_scope.Def(ITEM_TYPE_MINIPET, 130);
    m_scope.Def(ITEM_TYPE_MINI_ORDER, 131);
    Feed(Wire(0x144, {U32(1), U32(DECK_DEF), U8(0)}));
    Feed(Wire(0x140, {U32(2), U32(130), U8(0)}));
    Feed(Wire(0x140, {U32(3), U32(131), U8(0)}));
    Create(4, POTION_DEF);
    IItem* deck = Watch(1);
    ItemClient::IItemMiniDeck* mini = deck->GetItemMiniDeck();

    // Each slot report is told once, in order; an unknown order is not.
    struct Report {
        uint16_t msgId;
        uint32_t slot;
        uint32_t defId;
        bool told;
    };
    // An id of 0 or an unknown one empties the slot. For minipets that is told in both cases; for
    // orders the 0 is told, but the unknown order 8 in slot 19 is not. Slots 14 and 19 are the
    // last of their rows.
    const Report reports[] = {
        {0x145, 14, 5, true}, {0x146, 0, 7, true}, {0x146, 19, 8, false}, {0x146, 0, 0, true},
        {0x145, 3, 5, true},  {0x145, 3, 0, true}, {0x145, 14, 9, true},
    };
    for (const Report& r : reports) {
        m_log.clear();
        Feed(Wire(r.msgId, {U32(1), U8(r.slot), U16(r.defId)}));
        EXPECT_EQ(m_log.size(), r.told ? 1u : 0u) << r.msgId << " " << r.slot << " " << r.defId;
    }
    // Each of these slots was filled and then emptied by the reports: order 0 and minipet 3 by an
    // id of 0, minipet 14 by the unknown id 9.
    EXPECT_FALSE(mini->GetOrder(0));
    EXPECT_FALSE(mini->GetMinipet(3));
    EXPECT_FALSE(mini->GetMinipet(14));
    // Fills the edge slots again, so that the reads below find something at 14 and 19 and null one
    // step further on, at 15 and 20.
    Feed(Wire(0x145, {U32(1), U8(14), U16(5)}));
    Feed(Wire(0x146, {U32(1), U8(0), U16(7)}));
    Feed(Wire(0x146, {U32(1), U8(19), U16(7)}));
    EXPECT_EQ(mini->GetMinipet(14), &pet);
    EXPECT_EQ(mini->GetOrder(0), &order);
    EXPECT_FALSE(mini->GetMinipet(15));
    EXPECT_FALSE(mini->GetOrder(20));

    CDeckRequests requests;
    ItemClient::ItemSetCharRequests(&requests);
    struct Place {
        IItem* item;
        uint32_t slot;
        bool asked;
    };
    // The edges for placing: a minipet goes into 14 but not 15, an order into 19 but not 20. The
    // potion is neither, so even slot 0 is refused.
    for (const Place& p : {Place{m_scope.Item(2), 14, true}, Place{m_scope.Item(2), 15, false},
                           Place{m_scope.Item(3), 19, true}, Place{m_scope.Item(3), 20, false},
                           Place{m_scope.Item(4), 0, false}})
        EXPECT_EQ(mini->PlaceMiniItem(p.item, p.slot), p.asked) << p.slot;
    struct Move {
        uint32_t slot;
        uint32_t kind;
        bool asked;
    };
    // Kind 1 is held to the 15 minipet slots and kind 0 to the 20 order slots, so slot 15 is
    // refused for kind 1 and asked for kind 0. Kind 2 is not held to either row: slot 25 is passed
    // on.
    for (const Move& m : {Move{14, 1, true}, Move{15, 1, false}, Move{19, 0, true}, Move{20, 0, false},
                          Move{15, 0, true}, Move{25, 2, true}})
        EXPECT_EQ(mini->MoveFromDeck(deck, 0, m.slot, m.kind), m.asked) << m.slot << "/" << m.kind;
    // Compares the whole list, so a request sent for a refused slot would fail here even if the
    // return value were right.
    EXPECT_EQ(requests.asked, (std::vector<std::string>{"pet 14", "order 19", "move 1/14", "move 0/19", "move 0/15",
                                                        "move 2/25"}));
    ItemClient::ItemSetCharRequests(nullptr);
}

TEST_F(ItemMsg, GatheringToolsAndBagsKeepWhatTheirCreationSays) {
    // Without the unlimited flag, unlike the fixture's pick, so this one does have a uses part,
    // with 50 as its maximum.
    auto* limited = m_scope.items.Keep(std::make_unique<CItemGathering>());
    limited->m_record = &GATHERING_RECORD;
    limited->m_Charges = 50;
    m_scope.Def(ITEM_TYPE_GATHERING, 140, limited);
    // After the flags come the animation index, 2, and the uses left, 20. PICK_DEF gets the same
    // message layout in another test but drops the uses.
    Feed(Wire(0x143, {U32(1), U32(140), U8(0), U8(2), U8(20)}));
    Feed(Wire(0x142, {U32(2), U32(BAG_DEF), U8(0), U8(6)}));
    auto* toolPart = m_scope.items.Keep(std::make_unique<CItemTool>());
    toolPart->m_record = &TOOL_RECORD;
    m_scope.Def(ITEM_TYPE_TOOL, 141, toolPart);
    Feed(Wire(0x14b, {U32(3), U32(141), U8(0), U8(5)}));
    IItem* pick = m_scope.Item(1);
    ASSERT_TRUE(pick && pick->GetItemUses());
    EXPECT_EQ(pick->GetItemGathering()->GetAnimationIndex(), 2u);
    EXPECT_EQ(pick->GetItemUses()->GetUses(), 20u);
    EXPECT_EQ(pick->GetItemUses()->GetMaxUses(), 50u);
    EXPECT_EQ(m_scope.Item(2)->GetItemBag()->GetColor(), 6u);

    CStateRecorder recorder;
    pick->AddNotify(&recorder);
    m_scope.Item(2)->AddNotify(&recorder);
    m_scope.Item(3)->AddNotify(&recorder);
    // Only the step from 20 to 19 is a change; the same value before it and the repeat after it
    // are silent. The two loops further down begin with the created value for the same reason.
    for (uint32_t uses : {20u, 19u, 19u})
        Feed(Wire(0x150, {U32(1), U8(uses)}));
    Feed(Wire(0x150, {U32(3), U8(4)}));
    for (uint32_t index : {2u, 3u})
        Feed(Wire(0x13a, {U32(1), U8(index)}));
    for (uint32_t color : {6u, 7u})
        Feed(Wire(0x13b, {U32(2), U16(color)}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Uses 20->19", "Uses 5->4", "Animation 3", "BagColor 7"}));
    m_scope.context->DestroyAllItems();
}

// The composite part's channels: 0 cloth, 1 leather, 2 metal, 3 of an
// unknown material and without a dye mask;
// only channels 0 and 2 carry a dye mask.
class ItemArmourChannels : public ItemMsg {
protected:
    // Joins the two halves of the set-up: the composite table has an entry under this token, and
    // the armour definition 120 names it as its part.
    static constexpr uint64_t PART_TOKEN = 0x5151;
    // The base SetUp runs first so that the common definitions, COAT_DEF among them, are
    // registered. Then come the composite table, the dye with one material for each known type,
    // and an armour definition that uses the part.
    void SetUp() override {
        ItemMsg::SetUp();
        CpsTest::Race race;
        // The table has this one race and sex, (0, 0). Asking for any other pair finds no part,
        // which the test uses for its unused-channel case.
        race.token = CompositeRaceSexToken(0, 0);
        race.skeleton = u"Skel\\Test.skel";
        race.faces = {TokenFromString(u"FaceA")};
        race.hair = {TokenFromString(u"HairA")};
        // The material types are packed into channelMaterial two bits to a channel, channel 0
        // lowest: 0, 1, 2 and 3 make 0 + 4 + 32 + 192 = 228.
        CpsEntry entry = CpsTest::Entry(PART_TOKEN, 0);
        // Channel 3 names a material type the client does not know.
        entry.channelMaterial = 0u | (1u << 2) | (2u << 4) | (3u << 6);
        entry.channelMasks[0] = u"mask0";
        entry.channelMasks[2] = u"mask2";
        race.entries.push_back(entry);
        CpsTest::Table table;
        table.races.push_back(race);
        table.boneScaleSets.push_back({});
        // The composite data is global and not part of the scope. If loading fails here, gtest
        // does not run the test body, but TearDown still runs.
        ASSERT_TRUE(CpsTest::Load(table.Write()));

        for (uint32_t i = 0; i < 3; ++i) {
            // Brightness (10, 50, 90), hue and saturation differ from one material to the next, so
            // taking the wrong material for a channel shows in the comparison.
            m_materials[i] = {nullptr, 10.0f + 40.0f * i, 100.0f, 5.0f * i, 90.0f - 20.0f * i, 70.0f, MATERIAL_CLOTH + i};
            m_materialPointers[i] = &m_materials[i];
        }
        m_dye.m_header.m_contentType = CColorDef::TYPE;
        m_dye.m_DataId = 10;
        m_dye.m_Material = {m_materialPointers, 3};
        m_scope.content.Add(CColorDef::TYPE, 10, &m_dye.m_header);
        m_entry.m_Name.ptr = &m_dye.m_header;
        m_entries[0] = &m_entry;
        m_palette.m_header.m_contentType = CColorPaletteDef::TYPE;
        m_palette.m_Color = {m_entries, 1};
        m_scope.content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &m_palette.m_header);

        auto* plate = m_scope.items.Keep(std::make_unique<CItemArmor>());
        plate->m_record = &ARMOR_RECORD;
        plate->m_Type = 1;
        plate->m_WeightClass = 3;
        plate->m_CompositeToken = PART_TOKEN;
        m_scope.Register(m_scope.items.Item(ITEM_TYPE_ARMOR, plate), 120);
    }
    // Unloads the global composite data, so a later test does not find this test's table.
    void TearDown() override { CompositeDataUnload(); }

    MaterialRecord m_materials[3];
    const MaterialRecord* m_materialPointers[3];
    CColorDef m_dye{};
    CColorPaletteEntry m_entry{};
    const CColorPaletteEntry* m_entries[1];
    CColorPaletteDef m_palette{};
};

TEST_F(ItemArmourChannels, EachChannelTakesTheDyeForItsMaterialAndItsUsedChannelsGiveTheDyeIds) {
    Feed(Wire(0x141, {U32(1), U32(120), U8(0), U32(0), U16(0), U16(0), U16(0), U16(0), U32(0)}));
    Feed(Wire(0x141, {U32(2), U32(COAT_DEF), U8(0), U32(0), U16(0), U16(0), U16(0), U16(0), U32(0)}));
    const ItemClient::IItemArmor* plated = m_scope.Item(1)->GetItemArmor();
    ASSERT_EQ(plated->GetCompositeToken(), PART_TOKEN);
    // The armour has dye index 0 in every slot, so the differences between the three channels come
    // from the material type alone. Channel 1 has no dye mask and yet gets the leather look: the
    // mask matters for the dye ids, not for this query.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        ColorMaterial expected{}, got{};
        ASSERT_TRUE(ConstItem::GetColorMaterial(&m_dye, MATERIAL_CLOTH + slot, &expected));
        plated->GetColorMaterial(0, 0, slot, &got);
        EXPECT_FLOAT_EQ(got.brightness, expected.brightness) << slot;
        EXPECT_FLOAT_EQ(got.hue, expected.hue) << slot;
        EXPECT_FLOAT_EQ(got.lightness, expected.lightness) << slot;
    }

    // The unknown material shows no dye, and the client goes on.
    ColorMaterial unknown{};
    TestSupport::CLogLines log;
    plated->GetColorMaterial(0, 0, 3, &unknown);
    EXPECT_FLOAT_EQ(unknown.brightness, COLOR_MATERIAL_NONE.brightness);
    EXPECT_FLOAT_EQ(unknown.contrast, COLOR_MATERIAL_NONE.contrast);
    EXPECT_TRUE(log.Has("material type 3", LOG_ERROR));

    // Without a configured default colour the unused channels give 0.
    uint32_t ids[COLOR_SLOTS] = {77, 77, 77, 77};
    // The array is filled with 77 beforehand, so a slot that was not written would show. Channels
    // 0 and 2 have masks and give the dye's data id 10; channels 1 and 3 give the default.
    plated->GetColorIds(0, 0, ids, COLOR_SLOTS);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 4), (std::vector<uint32_t>{10, 0, 10, 0}));
    // Another race has no such part: no channel is used.
    std::fill(ids, ids + 4, 77u);
    plated->GetColorIds(2, 1, ids, COLOR_SLOTS);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 4), (std::vector<uint32_t>{0, 0, 0, 0}));
    // A piece without a composite part has the default on every channel.
    std::fill(ids, ids + 4, 77u);
    // Item 2 is the COAT_DEF armour, which names no composite part. It has dye index 0 in every
    // slot as well, and still gives no dye id.
    m_scope.Item(2)->GetItemArmor()->GetColorIds(0, 0, ids, COLOR_SLOTS);
    EXPECT_EQ(std::vector<uint32_t>(ids, ids + 4), (std::vector<uint32_t>{0, 0, 0, 0}));
}

TEST_F(ItemMsg, ArmourCreatedWithALookKeepsItOnlyWhenItIsArmour) {
    // The fourth field is the look. The first coat names an armour definition and keeps it; the
    // second names a weapon, so it is created without a look.
    Feed(Wire(0x141, {U32(1), U32(COAT_DEF), U8(0), U32(COAT_DEF), U16(0), U16(0), U16(0), U16(0), U32(0)}));
    Feed(Wire(0x141, {U32(2), U32(COAT_DEF), U8(0), U32(WEAPON_DEF), U16(0), U16(0), U16(0), U16(0), U32(0)}));
    EXPECT_EQ(m_scope.Item(1)->GetArtDef(), m_scope.context->GetItemDef(COAT_DEF));
    ASSERT_TRUE(m_scope.Item(2));
    EXPECT_FALSE(m_scope.Item(2)->GetArtDef());
}

// On the large-scale PvP maps only the controlled character's opponents
// wear their team's colour.
class CSides final : public ItemClient::ICharRequests {
public:
    // Knows every inventory, unlike CTeamRequests, and gives the two teams separately. A
    // controlled team of 0 stands for no controlled character.
    bool GetTeams(CharClient::IInventory*, uint32_t* ownerTeam, bool* hasControlled,
                  uint32_t* controlledTeam) override {
        *ownerTeam = owner;
        *hasControlled = controlled != 0;
        *controlledTeam = controlled;
        return true;
    }
    uint32_t owner = 0;
    uint32_t controlled = 0;
};

TEST_F(ItemMsg, OnTheLargePvpMapsOnlyOpponentsWearTheirTeamsColour) {
    CDyeAndTeamColour colours(&m_scope.content);
    // The red and blue teams by their content names, both with colours.
    CTeamDef red{}, blue{};
    const wchar* const names[2] = {u"Vlm.Common.Team.PvP Red Team", u"Vlm.Common.Team.PvP Blue Team"};
    CTeamDef* teams[2] = {&red, &blue};
    for (uint32_t i = 0; i < 2; ++i) {
        teams[i]->m_header.m_contentType = CTeamDef::TYPE;
        // The uid is written into the header as well as used as the content key, so a team found
        // by name and a team found by uid can be recognised as the same one.
        teams[i]->m_header.m_uid = 601 + i;
        teams[i]->m_ArmorColor1.ptr = &colours.teamColor.m_header;
        m_scope.content.AddUid(CTeamDef::TYPE, 601 + i, &teams[i]->m_header);
        m_scope.content.AddAnyType(names[i], &teams[i]->m_header);
    }
    const ColorMaterial& dyeLook = colours.dyeLook;
    const ColorMaterial& teamLook = colours.teamLook;

    TvtTest::CWorldMapHost map;
    // The host that makes the client believe it is on such a map is in place before the client is
    // created, and the client goes into the global slot where the armour code can find it.
    TvtClient::TvtSetHost(&map);
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = TvtClientCreate();
    CSides sides;
    ItemClient::ItemSetCharRequests(&sides);
    Feed(Wire(0x141, {U32(1), U32(COAT_DEF), U8(0), U32(0), U16(0), U16(0), U16(0), U16(0), U32(0)}));
    IItem* coat = m_scope.Item(1);
    coat->SetLocation({LOCATION_EQUIPMENT, reinterpret_cast<CharClient::IInventory*>(0x1000), 3});
    struct Case {
        const char* what;
        uint32_t owner;
        uint32_t controlled;
        const ColorMaterial* expected;
    };
    // The wearer is red, 601, throughout. Blue, 602, sees the team colour and red sees the dye.
    // With nobody controlled the team colour shows, but a controlled character of team 999,
    // neither red nor blue, sees the dye.
    for (const Case& c : {Case{"an opponent", 601, 602, &teamLook}, Case{"a team mate", 601, 601, &dyeLook},
                          Case{"nobody controlled", 601, 0, &teamLook},
                          Case{"the controlled one of no side", 601, 999, &dyeLook}}) {
        sides.owner = c.owner;
        sides.controlled = c.controlled;
        ColorMaterial got{};
        coat->GetItemArmor()->GetColorMaterial(0, 0, 0, &got);
        EXPECT_FLOAT_EQ(got.brightness, c.expected->brightness) << c.what;
        EXPECT_FLOAT_EQ(got.hue, c.expected->hue) << c.what;
    }
    // All three hooks are global and point at locals or at the client made here. They are undone
    // before the locals go, and the client is destroyed while its host is still set.
    ItemClient::ItemSetCharRequests(nullptr);
    TvtClientDestroy(PropContextGet()->slot[PROP_SLOT_TVT_CLIENT]);
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
    TvtClient::TvtSetHost(nullptr);
}

TEST(ItemDyes, TheTableIsSortedAndSearchedForTheNextLargerId) {
    // The first use, whichever it is, builds the table.
    for (const bool indexFirst : {true, false}) {
        // A new scope for each round, so the table is built again and each of the two lookups gets
        // to be the first use once.
        CScope scope;
        CColorDef colors[3] = {};
        CColorPaletteEntry entries[3] = {};
        const CColorPaletteEntry* entryPointers[3];
        // Out of order on purpose. Sorted, the table is 10, 20, 30, which is colors[1], colors[2],
        // colors[0].
        const uint32_t ids[3] = {30, 10, 20};
        for (int i = 0; i < 3; ++i) {
            colors[i].m_header.m_contentType = CColorDef::TYPE;
            colors[i].m_DataId = ids[i];
            scope.content.Add(CColorDef::TYPE, ids[i], &colors[i].m_header);
            entries[i].m_Name.ptr = &colors[i].m_header;
            entryPointers[i] = &entries[i];
        }
        CColorPaletteDef palette{};
        palette.m_header.m_contentType = CColorPaletteDef::TYPE;
        palette.m_Color = {entryPointers, 3};
        scope.content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);

        struct Case {
            uint32_t colorId;
            uint32_t index;
        };
        // An id between two entries gives the next larger one: 15 gives index 1 (20) and 25 gives
        // index 2 (30). An id past the largest, such as 40, gives 0 and not an index past the end.
        auto checkIndexes = [&] {
            for (const Case& c :
                 {Case{10, 0}, Case{15, 1}, Case{20, 1}, Case{25, 2}, Case{30, 2}, Case{40, 0}, Case{1, 0}})
                EXPECT_EQ(scope.context->GetDyeIndex(c.colorId), c.index) << c.colorId;
        };
        if (indexFirst)
            checkIndexes();
        EXPECT_EQ(scope.context->GetDyeColorDef(0), &colors[1]);
        EXPECT_EQ(scope.context->GetDyeColorDef(2), &colors[0]);
        EXPECT_FALSE(scope.context->GetDyeColorDef(3));
        if (!indexFirst)
            checkIndexes();
    }
}

// The world item agent: made by the agent world's factory for agents of the
// item type, linked with its item, and taking it along when it goes.
class ItemAgent : public testing::Test {
protected:
    // Makes an agent through the same factory lookup that the agent world uses. The item id goes
    // in as the agent's class data, and the creation data is a 4-byte time in milliseconds. The
    // slot must be prepared before the factory runs. The agent is not yet in the world; the caller
    // decides when to call EnterWorld.
    AgentTest::CTestAgent* MakeAgent(AgentId agentId, uint32_t itemId, uint32_t timeMs) {
        const Agent::AgentCreateParams params{agentId, itemId, AGENT_TYPE_ITEM, AGENT_FLAG_CREATED,
                                              1.0f,    Point3f{0, 0, 0, 0}, nullptr};
        AgentBehavior behavior{};
        behavior.byteCount = 4;
        memcpy(behavior.data.bytes, &timeMs, 4);
        m_world.World()->PrepareAgentSlot(agentId);
        return static_cast<AgentTest::CTestAgent*>(
            Agent::AgentGetClassCreate(AGENT_CATEGORY_STATIC)(m_world.World(), params, behavior));
    }

    // Declared before the item scope, so the agent world is there first and goes last.
    AgentTest::CWorldScope m_world;
    CScope m_scope{false};
};

TEST_F(ItemAgent, TheAgentLinksItsItemAndRemovesItWhenItGoes) {
    m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
    m_scope.Register(m_scope.items.Armor(1, 1), COAT_DEF);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(9), U32(WEAPON_DEF), U8(0)})));
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(10), U32(COAT_DEF), U8(0)})));
    std::vector<std::string> log;
    CItemRecorder recorder(&log);
    m_scope.Item(9)->AddNotify(&recorder);

    AgentTest::CTestAgent* agent = MakeAgent(3, 9, 2500);
    agent->EnterWorld(0.0f);
    // Found by agent id, and just from EnterWorld on. The time comes back in seconds: 2500 ms from
    // the creation data are 2.5.
    ItemClient::CItemAgent* itemAgent = m_scope.context->GetItemAgentByAgentId(3);
    ASSERT_TRUE(itemAgent);
    EXPECT_EQ(itemAgent->GetItem(), m_scope.Item(9));
    EXPECT_NEAR(itemAgent->GetTime(), 2.5f, 1e-6f);
    EXPECT_TRUE(itemAgent->CanPickUp());
    EXPECT_EQ(m_scope.Item(9)->GetLocationType(), LOCATION_AGENT);

    AgentTest::CTestAgent* coat = MakeAgent(4, 10, 0);
    coat->EnterWorld(0.0f);
    ASSERT_TRUE(m_scope.context->GetItemAgentByAgentId(4));
    // Armour can lie in the world like a weapon but cannot be picked up.
    EXPECT_FALSE(m_scope.context->GetItemAgentByAgentId(4)->CanPickUp());

    // An agent whose item is unknown gets no item agent.
    AgentTest::CTestAgent* stray = MakeAgent(5, 77, 0);
    EXPECT_FALSE(stray->GetNotify());
    EXPECT_FALSE(m_scope.context->GetItemAgentByAgentId(5));
    EXPECT_FALSE(m_scope.context->GetItemAgentByAgentId(99));
    // Nor does one whose item has not entered the world yet.
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(11), U32(COAT_DEF), U8(0)})));
    AgentTest::CTestAgent* waiting = MakeAgent(6, 11, 0);
    EXPECT_FALSE(m_scope.context->GetItemAgentByAgentId(6));
    // This agent never entered the world and had no item agent to be found, yet its end still
    // removes item 11.
    waiting->DestroyAgent();
    EXPECT_FALSE(m_scope.Item(11));

    agent->DestroyAgent();
    EXPECT_FALSE(m_scope.Item(9));
    EXPECT_EQ(log, (std::vector<std::string>{"Destroyed"}));
}

// What the item's model is told of its emblem: the agent's data in its own
// form (a 0 byte, then 16 bytes), or the server's message for the agent.
class CEmblemRecorder final : public ItemClient::IItemAgentNotify {
public:
    // The callback gives a bare pointer without a length. Copying exactly 16 bytes relies on the
    // sender having checked the size, which the short cases below put to the test.
    void OnItemAgentData(const uint8_t* data) override { received.emplace_back(data, data + 16); }
    std::vector<std::vector<uint8_t>> received;
};

TEST_F(ItemAgent, EmblemDataReachesTheModelInItsOwnFormOnly) {
    m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(9), U32(WEAPON_DEF), U8(0)})));
    MakeAgent(3, 9, 0)->EnterWorld(0.0f);
    ItemClient::CItemAgent* itemAgent = m_scope.context->GetItemAgentByAgentId(3);
    ASSERT_TRUE(itemAgent);
    CEmblemRecorder recorder;
    itemAgent->AddNotify(&recorder);

    // The bytes run from 0x40 to 0x4F, all different and none of them 0, so data handed on with
    // the leading byte still in front would not compare equal.
    std::vector<uint8_t> emblem(16);
    for (uint32_t i = 0; i < 16; ++i)
        emblem[i] = static_cast<uint8_t>(0x40 + i);
    struct Case {
        const char* what;
        uint8_t first;
        uint32_t bytes;
        bool told;
        bool logged;
    };
    // The form is a 0 byte and 16 more, 17 in all. A first byte of 1 is some other data and is
    // ignored without a log line. With a first byte of 0, sizes of 5 and 8 are too short and log
    // an error. Empty data is ignored in silence.
    for (const Case& c : {Case{"an emblem", 0, 17, true, false}, Case{"another kind of data", 1, 17, false, false},
                          Case{"a short emblem", 0, 5, false, true}, Case{"eight bytes held in place", 0, 8, false, true},
                          Case{"no data", 0, 0, false, false}}) {
        recorder.received.clear();
        TestSupport::CLogLines log;
        std::vector<uint8_t> data{c.first};
        data.insert(data.end(), emblem.begin(), emblem.end());
        AgentBehavior behavior{};
        // The source buffer has 17 bytes in every case; c.bytes decides how many of them the
        // behaviour gets. The behaviour is freed after both calls below have read it.
        AgentBehaviorSetData(&behavior, c.bytes, data.data());
        // Signal and effect both carry emblem data, so a good case is received twice.
        itemAgent->OnSignal(0, &behavior);
        itemAgent->OnEffect(0, &behavior);
        AgentBehaviorFree(&behavior);
        if (c.told)
            EXPECT_EQ(recorder.received, (std::vector<std::vector<uint8_t>>{emblem, emblem})) << c.what;
        else
            EXPECT_TRUE(recorder.received.empty()) << c.what;
        EXPECT_EQ(log.Has("agent data of", LOG_ERROR), c.logged) << c.what;
    }

    recorder.received.clear();
    // The server's message has the agent id and then the 16 bytes directly, without the leading 0
    // of the agent's own form. It arrives once.
    std::vector<uint8_t> wire = Wire(0x254, {U32(3)});
    wire.insert(wire.end(), emblem.begin(), emblem.end());
    ASSERT_TRUE(m_scope.Feed(wire));
    EXPECT_EQ(recorder.received, (std::vector<std::vector<uint8_t>>{emblem}));
    // The recorder dies with this test body, before the fixture's scope, so it is taken off first.
    itemAgent->RemoveNotify(&recorder);
}

// The presentation hears of an item lying in the world once it lies there,
// and of its agent going while the item is still known.
TEST_F(ItemAgent, TheWorldEntryAndTheAgentsEndAreTold) {
    class CHeard final : public ItemClient::IContextNotify, public ItemClient::IItemAgentNotify {
    public:
        // Checks the item's place from inside the callback: the location must already be the agent
        // when listeners hear of the entry.
        void OnItemEnteredWorld(IItem* item) override {
            log.push_back(item->GetLocationType() == LOCATION_AGENT ? "Entered, in the world" : "Entered");
        }
        // Asks the context for item 9 while the agent is going, then takes itself off the agent,
        // which will not be there to do it on later.
        void OnItemAgentRemoved() override {
            log.push_back(items->GetItem(9) ? "Agent gone, item kept" : "Agent gone");
            agent->RemoveNotify(this);
        }
        ItemClient::IContext* items = nullptr;
        ItemClient::CItemAgent* agent = nullptr;
        std::vector<std::string> log;
    } heard;
    heard.items = m_scope.context;
    m_scope.context->AddNotify(&heard);
    m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(9), U32(WEAPON_DEF), U8(0)})));
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(10), U32(WEAPON_DEF), U8(0)})));

    // Creation data of another size than the 4-byte time makes no agent.
    const Agent::AgentCreateParams params{4, 10, AGENT_TYPE_ITEM, AGENT_FLAG_CREATED, 1.0f, Point3f{0, 0, 0, 0},
                                          nullptr};
    // Item 10 exists and the agent id is free, so the 3 bytes are the one reason for the refusal.
    // An agent is still returned, but nothing listens on it.
    AgentBehavior shortData{};
    shortData.byteCount = 3;
    m_world.World()->PrepareAgentSlot(4);
    TestSupport::CLogLines log;
    auto* stray = static_cast<AgentTest::CTestAgent*>(
        Agent::AgentGetClassCreate(AGENT_CATEGORY_STATIC)(m_world.World(), params, shortData));
    EXPECT_FALSE(stray->GetNotify());
    EXPECT_TRUE(log.Has("bytes of creation data", LOG_ERROR));

    AgentTest::CTestAgent* agent = MakeAgent(3, 9, 0);
    agent->EnterWorld(0.0f);
    // There is no item agent before EnterWorld, so the entry has to be heard through the context,
    // and the agent's own listener can be added only now.
    heard.agent = m_scope.context->GetItemAgentByAgentId(3);
    ASSERT_TRUE(heard.agent);
    heard.agent->AddNotify(&heard);
    agent->DestroyAgent();
    EXPECT_EQ(heard.log, (std::vector<std::string>{"Entered, in the world", "Agent gone, item kept"}));
    // Just the context registration is left to undo; the one on the agent was removed in
    // OnItemAgentRemoved.
    m_scope.context->RemoveNotify(&heard);
}

TEST_F(ItemAgent, OnlyAWeaponThatIsNotTheMonstersCanBePickedUp) {
    CItemDef* sword = m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
    // WEAPON_DEF + 1 is 101, the number of POTION_DEF. That is free here, because this fixture
    // registers no definitions of its own.
    CItemDef* claw = m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF + 1);
    claw->m_Flags = ITEM_FLAG_MONSTER_ONLY;
    m_scope.Register(m_scope.items.Trinket(0), RING_DEF);
    struct Case {
        uint32_t defId;
        bool canPickUp;
    };
    uint32_t id = 20;
    // The claw is a weapon like the sword and fails on its flag alone; the ring fails because it
    // is no weapon. All three still get an item agent.
    for (const Case& c : {Case{sword->m_DataId, true}, Case{claw->m_DataId, false}, Case{RING_DEF, false}}) {
        ++id;
        ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(id), U32(c.defId), U8(0)})));
        // The same number serves as agent id and item id, 21 to 23. They are separate id spaces,
        // so they do not collide.
        MakeAgent(id, id, 0)->EnterWorld(0.0f);
        ItemClient::CItemAgent* itemAgent = m_scope.context->GetItemAgentByAgentId(id);
        ASSERT_TRUE(itemAgent) << c.defId;
        EXPECT_EQ(itemAgent->CanPickUp(), c.canPickUp) << c.defId;
    }
}

TEST_F(ItemAgent, LyingInTheWorldKeepsTheSlotOfTheLastPlace) {
    m_scope.Register(m_scope.items.Weapon(0), WEAPON_DEF);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(9), U32(WEAPON_DEF), U8(0)})));
    IItem* item = m_scope.Item(9);
    auto* bag = reinterpret_cast<CharClient::IInventory*>(0x1000);
    item->SetLocation({LOCATION_EQUIPMENT, bag, 5});
    // Entering the world changes the location type to the agent but leaves the slot 5 from the
    // equipment in place.
    MakeAgent(3, 9, 0)->EnterWorld(0.0f);
    ASSERT_EQ(item->GetLocationType(), LOCATION_AGENT);
    std::vector<std::string> log;
    CItemRecorder recorder(&log);
    // Added after the item entered the world, so the log starts with the move back into the bag.
    // Its old place reads 1/5: the type of an agent and the slot kept from the equipment.
    item->AddNotify(&recorder);
    item->SetLocation({LOCATION_INVENTORY, bag, 6});
    EXPECT_EQ(log, (std::vector<std::string>{"Location 1/5"}));
    item->RemoveNotify(&recorder);
}

// Both items get the same timer and differ in flag 0x04 alone. Both timers stop when they run out,
// but only the rented item's listeners hear of it.
TEST_F(ItemAgent, ARunOutTimerTellsOnlyOfARentedItem) {
    m_scope.Def(ITEM_TYPE_CONSUMABLE, POTION_DEF);
    std::vector<std::string> rentedLog, ownedLog;
    CItemRecorder rented(&rentedLog), owned(&ownedLog);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(1), U32(POTION_DEF), U8(0x04)})));
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(2), U32(POTION_DEF), U8(0x00)})));
    m_scope.Item(1)->AddNotify(&rented);
    m_scope.Item(2)->AddNotify(&owned);
    // 80 is chosen against the world's step: after one step the time has not run out, after two it
    // has. Another step length would need another value here.
    ASSERT_TRUE(m_scope.Feed(Wire(0x13f, {U32(1), U32(80)})));
    ASSERT_TRUE(m_scope.Feed(Wire(0x13f, {U32(2), U32(80)})));
    m_world.Step();
    EXPECT_TRUE(rentedLog.empty());
    m_world.Step();
    EXPECT_EQ(rentedLog, (std::vector<std::string>{"Changed"}));
    EXPECT_TRUE(ownedLog.empty());
    EXPECT_FALSE(m_scope.Item(1)->IsTimerRunning());
    EXPECT_FALSE(m_scope.Item(2)->IsTimerRunning());
    m_scope.Item(1)->RemoveNotify(&rented);
    m_scope.Item(2)->RemoveNotify(&owned);
}

TEST_F(ItemAgent, TimersRunOnWorldTime) {
    m_scope.Def(ITEM_TYPE_CONSUMABLE, POTION_DEF);
    ASSERT_TRUE(m_scope.Feed(Wire(0x140, {U32(1), U32(POTION_DEF), U8(0x04)})));
    IItem* item = m_scope.Item(1);
    // Without a timer report the remaining time is 0, even for a rented item.
    EXPECT_EQ(item->GetTimeRemaining(), 0u);
    ASSERT_TRUE(m_scope.Feed(Wire(0x13f, {U32(1), U32(5000)})));
    EXPECT_TRUE(item->IsTimerRunning());
    // No world step lies between the report and this check, so the full 5000 is left whatever real
    // time has passed.
    EXPECT_EQ(item->GetTimeRemaining(), 5000u);
}

}  // namespace
