/*
 * Drives a character's inventory through fake items, agents and a fake host, and checks three
 * kinds of result: the state the inventory reports, the notifications it raises and the messages
 * or chat lines that reach the host. A fixture builds one player character per test and registers
 * a recorder, which turns notifications into short text lines that tests compare in exact order.
 * Item locations and slots appear in those lines as "type:slot" numbers, so 3:5 is slot 5 of the
 * inventory location. Many tests first hand out bags, because inventory slots are unusable without
 * them, and clear the recorded lines or sent messages just before the step they examine.
 * Finalizing the character matters too, since chat announcements of new items start only then.
 */
#include "Game/Char/CharInventory.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CharClient;
using CharTest::CFakeItem;

namespace {

// Records the notifications as short lines.
class CRecorder final : public IInventoryNotify {
public:
    // The flag prints as a digit, so opening reads "overflow 1" and closing "overflow 0".
    void OnOverflowStateChanged(ICharacter*, bool has) override { Say("overflow " + std::to_string(has)); }
    void OnItemEquipped(ICharacter*, uint32_t slot) override { Say("equipped " + std::to_string(slot)); }
    void OnItemUnequipped(ICharacter*, IItem* item, uint32_t slot) override {
        Say("unequipped " + Id(item) + " " + std::to_string(slot));
    }
    // The last number is the location type the item came from, 0 when it has none: "added 30 6:4
    // from 3" is item 30 put in overflow slot 4 out of the inventory.
    void OnItemAdded(ICharacter*, IItem* item, uint32_t type, uint32_t slot, uint32_t source) override {
        Say("added " + Id(item) + " " + std::to_string(type) + ":" + std::to_string(slot) + " from " +
            std::to_string(source));
    }
    void OnItemMoved(ICharacter*, uint32_t st, uint32_t ss, uint32_t dt, uint32_t ds) override {
        Say("moved " + Where(st, ss) + " " + Where(dt, ds));
    }
    void OnItemRemoved(ICharacter*, IItem* item, uint32_t type, uint32_t slot) override {
        Say("removed " + Id(item) + " " + Where(type, slot));
    }
    void OnItemsSwapped(ICharacter*, uint32_t at, uint32_t as, uint32_t bt, uint32_t bs) override {
        Say("swapped " + Where(at, as) + " " + Where(bt, bs));
    }
    void OnBagChanged(ICharacter*, IItem* bag, uint32_t slot) override {
        Say("bag " + Id(bag) + " " + std::to_string(slot));
    }
    void OnEquipmentHiddenChanged(ICharacter*, uint32_t slot, bool hidden) override {
        Say("hidden " + std::to_string(slot) + " " + std::to_string(hidden));
    }
    // The notification carries the previous capacity, not the new one; a test that wants the new
    // one asks the inventory.
    void OnInventorySlotCountChanged(ICharacter*, uint32_t old) override { Say("slots " + std::to_string(old)); }
    void OnEquipSlotAppearanceChanged(ICharacter*, uint32_t slot) override { Say("look " + std::to_string(slot)); }
    void OnActiveWeaponSetChanged(ICharacter*, uint32_t main, uint32_t off) override {
        Say("active " + std::to_string(main) + " " + std::to_string(off));
    }
    // Runs while the inventory is going away, so the recorder drops its registration from inside
    // the callback. The name passed must match the one given to RegisterNotify in the fixture. A
    // recorder that was tied to no inventory has nothing to drop.
    void OnInventoryDestroyed(ICharacter*) override {
        if (inventory)
            inventory->UnregisterNotify(this, u"CharInventoryTest.cpp");
    }

    void Say(const std::string& line) { events.push_back(line); }
    // Null is a legal argument and prints as "none", so a notification without an item still gives
    // a comparable line.
    static std::string Id(IItem* item) { return item ? std::to_string(item->GetId()) : "none"; }
    static std::string Where(uint32_t type, uint32_t slot) { return std::to_string(type) + ":" + std::to_string(slot); }

    // Not owned; set by the fixture before it registers the recorder.
    IInventory* inventory = nullptr;
    std::vector<std::string> events;
};

// Members are built from top to bottom and destroyed in reverse, so their order is part of the
// setup: the host, world and item definitions exist before the context that creates characters,
// and they outlast it.
class InventoryTest : public ::testing::Test {
protected:
    // The player comes first, made with the same number 4 that the agent's word carries, and then
    // the character for that agent. The character is left without core stats, skill bar or
    // finalization, so a test that needs them adds them itself. Fatal assertions cannot be used in
    // a constructor, hence EXPECT_TRUE.
    InventoryTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        inventory = character->GetInventory();
        recorder.inventory = inventory;
        inventory->RegisterNotify(&recorder, u"CharInventoryTest.cpp");
    }
    // The character goes here, in the destructor body, while the recorder is still alive to
    // receive OnInventoryDestroyed. Waiting for the members to be destroyed would take the
    // recorder away first. Characters made by NewMonster are not covered; the test that makes one
    // destroys it.
    ~InventoryTest() override {
        if (character)
            context->CharacterDestroy(character);
    }
    // Five bag slots of 20, each with a 20-slot bag: 100 usable slots.
    void GiveBags(uint32_t bags = 5, int32_t size = 20) {
        // The slot count comes before the bags because it unlocks the bag slots: 20 slots open bag
        // slot 0, 40 open bag slots 0 and 1. SetBag refuses a locked one.
        ASSERT_TRUE(inventory->SetInventorySlotCount(bags * CHAR_INVENTORY_BAG_MAX_SIZE));
        for (uint32_t i = 0; i < bags; ++i) {
            // Ids start at 500 to stay clear of the ids the tests pick for their own items.
            m_items.push_back(std::make_unique<CFakeItem>(500 + i, defs.Bag(size)));
            ASSERT_TRUE(inventory->SetBag(i, m_items.back().get()));
        }
        // Drops the lines caused by the bags, so that a test's first comparison sees only its own
        // steps.
        recorder.events.clear();
    }
    // A finalized monster (agent 8) with one bag of the given size: its
    // equipment answers to the slot fit alone.
    CCharacter* NewMonster(uint32_t bagId, int32_t bagSize) {
        CCharacter* monster = context->CharacterCreate(&m_beast);
        // The steps depend on each other and stop at the first that fails: the slot count needs an
        // inventory, and the bag needs an unlocked slot. Because the function returns a value, it
        // reports through EXPECT_TRUE rather than a fatal assertion.
        const bool made = monster->CreateInventory() &&
                          monster->GetInventory()->SetInventorySlotCount(CHAR_INVENTORY_BAG_MAX_SIZE) &&
                          monster->GetInventory()->SetBag(0, NewItem(bagId, defs.Bag(bagSize))) && monster->Finalize();
        EXPECT_TRUE(made);
        return monster;
    }
    // The fixture owns the item and the caller gets a plain pointer. It stays valid for the whole
    // test, even when the vector grows or the inventory lets the item go, which is why tests can
    // still read an item's counters after removing it.
    CFakeItem* NewItem(uint32_t id, const Content::CItemDef* def) {
        m_items.push_back(std::make_unique<CFakeItem>(id, def));
        return m_items.back().get();
    }
    // Reads the message id from the first two bytes, low byte first, so 0x25 0x00 gives 0x25. A
    // message too short to hold an id yields 0 instead of being skipped, which keeps the positions
    // and the count in step with host.sent.
    std::vector<uint16_t> SentIds() const {
        std::vector<uint16_t> ids;
        for (const auto& wire : host.sent)
            ids.push_back(wire.size() >= 2 ? static_cast<uint16_t>(wire[0] | (wire[1] << 8)) : 0);
        return ids;
    }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CItemDefs defs;
    // Items outlive the character, whose inventory lets them go.
    std::vector<std::unique_ptr<CFakeItem>> m_items;
    // Stands above the context so that it outlives it; monsters made by NewMonster are bound to
    // this agent.
    CharTest::CFakeAgent m_beast{8, CharTest::MonsterWord(7)};
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
    CInventory* inventory = nullptr;
    CRecorder recorder;
};

// A bundle lying in the world is picked up when the owner could carry it:
// one that grants an item needs room for that item, another a skill bar
// whose water state its skills suit.
TEST_F(InventoryTest, ABundleNeedsRoomForWhatItGrantsOrASkillBarThatTakesIt) {
    // A warrior of level 80 may carry bundles.
    ASSERT_TRUE(character->CreateCoreStats());
    character->GetCoreStats()->SetLevel(80);
    character->GetCoreStats()->SetProfessionValue(2);
    Content::CItemDef* granted = defs.Material();
    Content::CItemDef* chest = defs.Weapon(17);
    // Links the bundle to the item it grants. Without this link the bundle would be judged by the
    // skill bar, as the torch below is.
    const_cast<Content::CItemWeapon*>(chest->GetItemWeapon())->m_ItemPickup.ptr = &granted->m_header;
    CFakeItem* lying = NewItem(40, chest);
    // Gives the item an agent location with no agent behind it, which is enough for it to count as
    // lying in the world.
    lying->SetLocationAgent(nullptr);
    EXPECT_FALSE(inventory->CanPickUpBundle(lying)) << "no free slot for the granted item";
    GiveBags(1);
    // The character still has no skill bar here, so a bundle that grants an item is judged by the
    // free slot alone.
    EXPECT_TRUE(inventory->CanPickUpBundle(lying));

    CFakeItem* torch = NewItem(41, defs.Weapon(18));
    torch->SetLocationAgent(nullptr);
    EXPECT_FALSE(inventory->CanPickUpBundle(torch)) << "no skill bar";
    ASSERT_TRUE(character->CreateSkillbar());
    EXPECT_TRUE(inventory->CanPickUpBundle(torch)) << "on land a bundle without skills fits";
    // Only what lies in the world, and only what the bundle slot takes.
    torch->ClearLocation();
    // The same torch was accepted a moment ago, so the missing location is what turns it down.
    EXPECT_FALSE(inventory->CanPickUpBundle(torch));
    CFakeItem* sword = NewItem(42, defs.Weapon(0));
    sword->SetLocationAgent(nullptr);
    EXPECT_FALSE(inventory->CanPickUpBundle(sword));
}

// The developer trait lets armour above the character's level on, and
// nothing else.
TEST_F(InventoryTest, TheDeveloperGearTraitLiftsTheWearerRulesOfArmourOnly) {
    ASSERT_TRUE(character->CreateCoreStats());
    character->GetCoreStats()->SetLevel(10);
    character->GetCoreStats()->SetProfessionValue(2);
    Content::CItemDef* armour = defs.Armor(0, 3);
    armour->m_Level = 80;
    Content::CItemDef* sword = defs.Weapon(0);
    sword->m_Level = 80;
    uint32_t bits = 0;
    EXPECT_FALSE(inventory->CanEquipItemDef(armour, 2, &bits));
    // Asks for this one reason bit and tolerates others beside it.
    EXPECT_NE(0u, bits & 0x10u);
    // The reason argument may be left out when the caller wants only the answer.
    EXPECT_FALSE(inventory->CanEquipItemDef(sword, 29));

    Content::CTraitDef dev{};
    dev.m_header.m_name.full = u"Vlm.Common.Trait.Dev All Gear";
    ASSERT_TRUE(player->GetTraitMgr()->EquipTrait(&dev));
    // Confirms that the trait manager recognises the trait by its full name. Without this check, a
    // failure below could come from the name as well as from the equip rules.
    ASSERT_TRUE(player->GetTraitMgr()->IsDevAllGearEquipped());
    EXPECT_TRUE(inventory->CanEquipItemDef(armour, 2, &bits)) << bits;
    EXPECT_FALSE(inventory->CanEquipItemDef(sword, 29));
}

// The answers are slot numbers and exist even when the slot is empty: with nothing equipped the
// hands are 29 and 30. Slots 29 and 30 belong to the active set 4, and 31 is the main hand of the
// other set.
TEST_F(InventoryTest, ActiveHandsFollowTheOtherSetAndTwoHandedWeapons) {
    const Content::CItemDef* sword = defs.Weapon(0);
    const Content::CItemDef* greatsword = defs.Weapon(6);
    struct Case {
        const char* name;
        const Content::CItemDef* in29;
        const Content::CItemDef* in30;
        const Content::CItemDef* in31;
        uint32_t main, off;
    };
    // In the second case the greatsword in 31 is not borrowed, because slot 30 is held and a
    // two-hander would need that hand, so the main hand stays 29. In the third, slot 30 is empty
    // and 31 is borrowed, yet the off hand is still reported as 30. Only a two-hander in 29 itself
    // makes both answers the same slot.
    const Case cases[] = {
        {"empty main, one-hander in the other set", nullptr, nullptr, sword, 31, 30},
        {"empty main, two-hander there, off hand held", nullptr, sword, greatsword, 29, 30},
        {"empty main, two-hander there, off hand empty", nullptr, nullptr, greatsword, 31, 30},
        {"two-hander in the main hand holds both", greatsword, nullptr, nullptr, 29, 29},
        {"nothing anywhere", nullptr, nullptr, nullptr, 29, 30},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        std::vector<CFakeItem*> placed;
        // The first pair fixes the element type for the braced pairs after it, so it has to be
        // spelled out.
        for (auto [slot, def] : {std::pair{29u, c.in29}, {30u, c.in30}, {31u, c.in31}})
            if (def) {
                placed.push_back(NewItem(++id, def));
                ASSERT_TRUE(inventory->EquipItem(placed.back(), slot));
            }
        ASSERT_TRUE(inventory->SetActiveWeaponSet(4));
        EXPECT_EQ(c.main, inventory->GetActiveMainHandSlot()) << c.name;
        EXPECT_EQ(c.off, inventory->GetActiveOffHandSlot()) << c.name;
        // Empties the slots again, since the cases share one inventory and a leftover weapon would
        // change the next answer.
        for (CFakeItem* item : placed)
            ASSERT_TRUE(inventory->UnequipItem(item));
    }
}

// Unlike the active hands, these getters return items, so an empty hand is null. A borrowed
// two-hander also answers for both hands here, where the active off hand slot stays 30.
TEST_F(InventoryTest, SelectedHandsBorrowFromTheOtherSetUnlessATwoHanderWouldCoverAHeldOffHand) {
    const Content::CItemDef* sword = defs.Weapon(0);
    const Content::CItemDef* greatsword = defs.Weapon(6);
    const Content::CItemDef* shield = defs.Weapon(16);
    struct Case {
        const char* name;
        const Content::CItemDef* in[4];  // slots 29, 30, 31, 32
        int main, off;                   // the slot whose item answers, -1 for none
    };
    // Third case traced: 29 is empty, 31 holds a greatsword, but 30 holds a sword, so nothing is
    // borrowed; the main hand is null and the off hand is the item in 30. In the fifth, the
    // greatsword in 29 fills both hands and the shield in 32 is ignored.
    const Case cases[] = {
        {"its own main hand", {sword, nullptr, nullptr, nullptr}, 29, -1},
        {"the other set's main hand", {nullptr, nullptr, sword, nullptr}, 31, -1},
        {"a two-hander there would cover the held off hand", {nullptr, sword, greatsword, nullptr}, -1, 30},
        {"a two-hander there holds both hands", {nullptr, nullptr, greatsword, nullptr}, 31, 31},
        {"its own two-hander holds both hands", {greatsword, nullptr, nullptr, shield}, 29, 29},
        {"the other set's off hand", {nullptr, nullptr, nullptr, shield}, -1, 32},
        {"its own off hand first", {nullptr, sword, nullptr, shield}, -1, 30},
    };
    // Selection 0 is pointed at set 4, slots 29 and 30, once for all the cases; both getters below
    // ask about that same selection 0.
    ASSERT_TRUE(inventory->SetSelectedWeaponSet(0, 4));
    uint32_t id = 30;
    for (const Case& c : cases) {
        // One entry per slot, null where nothing is equipped, so that index 0 is slot 29 and index
        // 3 is slot 32.
        std::vector<CFakeItem*> placed(4, nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            if (c.in[i]) {
                placed[i] = NewItem(++id, c.in[i]);
                ASSERT_TRUE(inventory->EquipItem(placed[i], 29 + i));
            }
        // Turns a slot of the table into the item placed there: 31 becomes placed[2], and -1
        // becomes null.
        auto expected = [&](int slot) { return slot < 0 ? nullptr : placed[slot - 29]; };
        EXPECT_EQ(expected(c.main), inventory->GetSelectedMainHandItem(0)) << c.name;
        EXPECT_EQ(expected(c.off), inventory->GetSelectedOffHandItem(0)) << c.name;
        for (CFakeItem* item : placed)
            if (item)
                ASSERT_TRUE(inventory->UnequipItem(item));
    }
}

TEST_F(InventoryTest, ActiveSlotsAreTheGatheringToolInUseTheOutfitWornAndTheHandsHeld) {
    CFakeItem* sword = NewItem(40, defs.Weapon(0));
    CFakeItem* spare = NewItem(41, defs.Weapon(0));
    ASSERT_TRUE(inventory->EquipItem(sword, 29));
    ASSERT_TRUE(inventory->EquipItem(spare, 31));
    ASSERT_TRUE(inventory->SetActiveWeaponSet(4));
    // Weapons are in both main hands before the table is read, so slot 31 is inactive although it
    // is filled, and slot 30 is inactive because it is empty.
    const struct {
        uint32_t slot;
        bool active;
    } onLand[] = {
        {34, false},  // the tool in use, while not gathering
        {2, true},    // outfit 0's chest
        {15, false},  // town clothing
        {0, false},   // the aquatic head
        {19, true},   // a charm belongs to no weapon set
        {29, true},   // the held main hand
        {31, false},  // the other set's main hand
        {30, false},  // an empty off hand
        {39, false},  // the mining default tool, not in use
        {18, false},  // the last town clothing slot
        {40, false},  // outfit 2's aquatic head
        {47, false},  // outfit 2's last armour slot
    };
    for (const auto& c : onLand)
        EXPECT_EQ(c.active, inventory->IsEquipSlotActive(c.slot)) << c.slot;
    // Slot 34 was inactive in the table above with the same equipment; this flag alone switches it
    // on.
    character->NotifyFlag6(1);  // gathering
    EXPECT_TRUE(inventory->IsEquipSlotActive(34));
    EXPECT_FALSE(inventory->IsEquipSlotActive(35));
    // Exactly one gathering tool counts as in use, so choosing 35 takes the state away from 34.
    ASSERT_TRUE(inventory->SetActiveGatherSlot(35));
    EXPECT_FALSE(inventory->IsEquipSlotActive(34));
    EXPECT_TRUE(inventory->IsEquipSlotActive(35));
    // Outfit 1 is the town clothing: its slot 15 takes over from the chest slot 2 of outfit 0.
    ASSERT_TRUE(inventory->SetActiveOutfit(1));
    EXPECT_FALSE(inventory->IsEquipSlotActive(2));
    EXPECT_TRUE(inventory->IsEquipSlotActive(15));
    // A held off hand, and the second loadout's main hand.
    CFakeItem* shield = NewItem(43, defs.Weapon(16));
    ASSERT_TRUE(inventory->EquipItem(shield, 30));
    EXPECT_TRUE(inventory->IsEquipSlotActive(30));
    CFakeItem* pvp = NewItem(44, defs.Weapon(0));
    ASSERT_TRUE(inventory->EquipItem(pvp, 48));
    // Being filled is not enough: slot 48 belongs to set 7, and set 4 is still active.
    EXPECT_FALSE(inventory->IsEquipSlotActive(48));
    ASSERT_TRUE(inventory->SetActiveWeaponSet(7));
    EXPECT_TRUE(inventory->IsEquipSlotActive(48));
    // The shield is still in slot 30; it stops counting because its set is no longer the active
    // one.
    EXPECT_FALSE(inventory->IsEquipSlotActive(30));
    ASSERT_TRUE(inventory->UnequipItem(shield));
    ASSERT_TRUE(inventory->UnequipItem(pvp));
    // A set of its own in slot 33 is held when that set is active.
    CFakeItem* kit = NewItem(42, defs.Weapon(0));
    ASSERT_TRUE(inventory->EquipItem(kit, 33));
    EXPECT_FALSE(inventory->IsEquipSlotActive(33));
    ASSERT_TRUE(inventory->SetActiveWeaponSet(6));
    EXPECT_TRUE(inventory->IsEquipSlotActive(33));
    EXPECT_FALSE(inventory->IsEquipSlotActive(29));
    // Under water outfit 2 wears its aquatic head.
    ASSERT_TRUE(inventory->SetActiveOutfit(2));
    // The third field carries the movement state; the value 6 makes the character count as under
    // water.
    const Agent::AgentStateRecord swimming{0, 0, 6, 0};
    ASSERT_TRUE(character->OnMovementState(&swimming));
    EXPECT_TRUE(inventory->IsEquipSlotActive(40));
    // Slots 40 and 45 are both head slots of outfit 2, and the water state picks which of them
    // counts.
    EXPECT_FALSE(inventory->IsEquipSlotActive(45));  // the land head
    ASSERT_TRUE(inventory->UnequipItem(kit));
    ASSERT_TRUE(inventory->UnequipItem(sword));
    ASSERT_TRUE(inventory->UnequipItem(spare));
}

TEST_F(InventoryTest, EquippingAWeaponRedrawsTheSlotsItsLookReaches) {
    CFakeItem* greatsword = NewItem(20, defs.Weapon(6));
    CFakeItem* shield = NewItem(21, defs.Weapon(16));
    // The shield sits in the off hand of the other set and is equipped before the lines are
    // cleared. It shows that slot 32 gets no redraw when the greatsword arrives.
    ASSERT_TRUE(inventory->EquipItem(shield, 32));
    recorder.events.clear();
    ASSERT_TRUE(inventory->EquipItem(greatsword, 29));
    // The same hand of the other set, then the partner hand for the
    // two-hander, then the equip itself.
    EXPECT_EQ((std::vector<std::string>{"look 31", "look 30", "equipped 29"}), recorder.events);
    EXPECT_EQ(ConstItem::LOCATION_EQUIPMENT, greatsword->GetLocationType());
    EXPECT_EQ(29u, greatsword->Slot());
    // The inventory watches an item exactly once while it holds it. A second registration would
    // survive the unequip and fail the empty check below.
    EXPECT_EQ(1u, greatsword->observers.size());
    recorder.events.clear();
    ASSERT_TRUE(inventory->UnequipItem(greatsword));
    // Taking the weapon off raises a single line; the redraws of the neighbouring slots come only
    // with equipping.
    EXPECT_EQ((std::vector<std::string>{"unequipped 20 29"}), recorder.events);
    // Counts how often the item was told that it is let go. The fixture still owns the object, so
    // reading it here is valid.
    EXPECT_EQ(1u, greatsword->destroyed);
    EXPECT_TRUE(greatsword->observers.empty());
    EXPECT_EQ(nullptr, inventory->GetEquipmentSlotItem(29));
}

TEST_F(InventoryTest, OverflowOpensWithItsFirstItemAndClosesWithItsLast) {
    CFakeItem* a = NewItem(30, defs.Material());
    CFakeItem* b = NewItem(31, defs.Material());
    ASSERT_TRUE(inventory->AddOverflowItem(a, 4, ConstItem::LOCATION_INVENTORY));
    // The list grows to reach the slot asked for: slot 4 gives five entries, with 0 to 3 empty.
    EXPECT_EQ(5u, inventory->GetOverflowSlotCount());
    EXPECT_EQ(nullptr, inventory->GetOverflowSlotItem(0));
    ASSERT_TRUE(inventory->AddOverflowItem(b, 1, ConstItem::LOCATION_INVENTORY));
    // The item is announced before the state change, and the second item raises no further
    // "overflow 1" because overflow is already open.
    EXPECT_EQ((std::vector<std::string>{"added 30 6:4 from 3", "overflow 1", "added 31 6:1 from 3"}),
              recorder.events);
    recorder.events.clear();
    ASSERT_TRUE(inventory->RemoveItem(a));  // the last entry goes, one item stays
    // The count does not shrink while an item remains: slot 4 is empty now, but b in slot 1 keeps
    // all five entries.
    EXPECT_EQ(5u, inventory->GetOverflowSlotCount());
    ASSERT_TRUE(inventory->RemoveItem(b));  // not in the last entry, yet the last item
    // Closing is reported after the last removal, mirroring the order in which overflow opened.
    EXPECT_EQ((std::vector<std::string>{"removed 30 6:4", "removed 31 6:1", "overflow 0"}), recorder.events);
    EXPECT_EQ(0u, inventory->GetOverflowSlotCount());
    EXPECT_FALSE(inventory->HasOverflowItems());
    EXPECT_EQ(1u, a->destroyed);
    EXPECT_EQ(1u, b->destroyed);
}

TEST_F(InventoryTest, NewItemsAreAnnouncedOnceTheOwnerIsFinalized) {
    GiveBags(1);
    CFakeItem* early = NewItem(40, defs.Weapon(0));
    ASSERT_TRUE(inventory->AddInventoryItem(early, 0, 0));
    EXPECT_TRUE(host.chatLines.empty());  // not finalized yet
    ASSERT_TRUE(character->Finalize());
    CFakeItem* fresh = NewItem(41, defs.Weapon(0));
    CFakeItem* moved = NewItem(42, defs.Weapon(0));
    CFakeItem* stack = NewItem(43, defs.Material());
    stack->stackable = true;
    stack->quantity = 7;
    ASSERT_TRUE(inventory->AddInventoryItem(fresh, 1, 0));
    // Coming from account storage makes this a move rather than a gain, so it raises no chat line;
    // only the item with source 0 does.
    ASSERT_TRUE(inventory->AddInventoryItem(moved, 2, ConstItem::LOCATION_INVENTORY_ACCOUNT));
    ASSERT_TRUE(inventory->AddInventoryItem(stack, 3, 0));  // stacks come with their own message
    ASSERT_EQ(1u, host.chatLines.size());
    EXPECT_EQ(7u, host.chatLines[0].channel);
    EXPECT_EQ(17u, host.chatLines[0].kind);
    TextBuffer name, expected;
    // The item's name has to be encoded first, since the message below embeds it as a parameter
    // next to the count 1.
    TextEncodeIdTo(&name, 0);
    TextEncodeIdArgsTo(&expected, 47271,
                       {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.Ptr()), TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 1)});
    EXPECT_EQ(std::u16string(expected.Ptr()), host.chatLines[0].text);
    // This is the separate message for stacks; it brings the total from one line to two.
    inventory->NotifyItemAcquired(stack, 7);
    EXPECT_EQ(2u, host.chatLines.size());
}

TEST_F(InventoryTest, MovesSwapOccupiedSlotsAndPlaceItemsWithoutALocation) {
    GiveBags(1);
    CFakeItem* a = NewItem(50, defs.Material());
    CFakeItem* b = NewItem(51, defs.Material());
    CFakeItem* c = NewItem(52, defs.Material());
    ASSERT_TRUE(inventory->AddInventoryItem(a, 0, 0));
    ASSERT_TRUE(inventory->AddInventoryItem(b, 1, 0));
    recorder.events.clear();
    // Traced: a goes from 0 to 5, then b goes from 1 onto the occupied 5, which sends a back to 1.
    // The slots end with b in 5 and a in 1, and both items must report those slots themselves.
    ASSERT_TRUE(inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY, 5));
    ASSERT_TRUE(inventory->MoveItem(b, ConstItem::LOCATION_INVENTORY, 5));
    ASSERT_TRUE(inventory->MoveItem(c, ConstItem::LOCATION_INVENTORY, 9));  // no location: added
    EXPECT_EQ((std::vector<std::string>{"moved 3:0 3:5", "swapped 3:1 3:5", "added 52 3:9 from 0"}), recorder.events);
    EXPECT_EQ(b, inventory->GetInventorySlotItem(5));
    EXPECT_EQ(a, inventory->GetInventorySlotItem(1));
    EXPECT_EQ(1u, a->Slot());
    EXPECT_EQ(5u, b->Slot());
    // A move the model cannot make changes nothing.
    recorder.events.clear();
    EXPECT_FALSE(inventory->MoveItem(a, ConstItem::LOCATION_INVENTORY, 400));
    // The target slot is in range, but a material is no piece of equipment.
    EXPECT_FALSE(inventory->MoveItem(a, ConstItem::LOCATION_EQUIPMENT, 2));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(a, inventory->GetInventorySlotItem(1));
    // Each refused move logs one error, so a refusal that stays silent fails here.
    EXPECT_EQ(2u, log.Count("refused", LOG_ERROR));
}

// Server messages that break the model's rules are refused and change
// nothing.
TEST_F(InventoryTest, ServerChangesThatBreakTheRulesAreRefused) {
    GiveBags(1);
    CFakeItem* a = NewItem(60, defs.Material());
    CFakeItem* b = NewItem(61, defs.Material());
    ASSERT_TRUE(inventory->AddInventoryItem(a, 3, 0));
    recorder.events.clear();
    EXPECT_FALSE(inventory->AddInventoryItem(b, 3, 0));      // occupied
    // The single bag holds 20 slots, numbered 0 to 19, so 20 is the first one past the end.
    EXPECT_FALSE(inventory->AddInventoryItem(b, 20, 0));     // past the slots
    EXPECT_FALSE(inventory->AddInventoryItem(b, 200, 0));    // past every slot
    EXPECT_FALSE(inventory->AddAccountItem(b, 0, 0));        // no account slots yet
    // The overflow list grows to the slot it is given, as another test shows, so a huge slot
    // number has to be turned down before anything grows.
    EXPECT_FALSE(inventory->AddOverflowItem(b, 0x7FFFFFFF, 0));
    EXPECT_FALSE(inventory->EquipItem(b, 59));
    EXPECT_FALSE(inventory->RemoveItem(b));                  // held nowhere
    EXPECT_FALSE(inventory->SetInventorySlotCount(2));       // slot 3 is occupied
    EXPECT_FALSE(inventory->SetInventorySlotCount(161));
    EXPECT_FALSE(inventory->SetSelectedWeaponSet(0, 2));     // reached only as the active set
    EXPECT_FALSE(inventory->SetActiveWeaponSet(11));
    EXPECT_FALSE(inventory->SetActiveOutfit(4));
    EXPECT_FALSE(inventory->SetActiveGatherSlot(33));
    // GiveBags(1) unlocks bag slot 0 only.
    EXPECT_FALSE(inventory->SetBag(5, b));                   // a locked bag slot
    EXPECT_FALSE(inventory->SwapBag(0, a));                  // not a bag
    EXPECT_FALSE(inventory->MoveBagToInventory(1, 0));       // no bag there
    const uint32_t words[5] = {};
    // Five words are more than the call accepts; one and two words are accepted elsewhere in these
    // tests.
    EXPECT_FALSE(inventory->SetHiddenEquipment(words, 5));
    EXPECT_TRUE(recorder.events.empty());
    // Counts every error line, whatever its text: one for each of the 17 refusals above. Adding or
    // dropping a refusal means changing this number as well.
    EXPECT_EQ(17u, log.Count("", LOG_ERROR));
    // The refused item must look untouched: no location set and no observer left behind from a
    // half-finished add.
    EXPECT_EQ(ConstItem::LOCATION_NONE, b->GetLocationType());
    EXPECT_TRUE(b->observers.empty());
    EXPECT_EQ(20u, inventory->GetInventoryCapacity());
}

TEST_F(InventoryTest, ABagOverADifferentBagLetsTheOldOneGo) {
    // Forty slots unlock bag slots 0 and 1. Bag slot 0 stays empty at first, so the capacity comes
    // from bag slot 1 alone.
    ASSERT_TRUE(inventory->SetInventorySlotCount(40));
    CFakeItem* small = NewItem(70, defs.Bag(8));
    CFakeItem* large = NewItem(71, defs.Bag(15));
    ASSERT_TRUE(inventory->SetBag(1, small));
    EXPECT_EQ(8u, inventory->GetInventoryCapacity());
    recorder.events.clear();
    ASSERT_TRUE(inventory->SetBag(1, large));
    // No line is raised for the bag that leaves; the new bag and the old capacity of 8 are all
    // that listeners hear. The release is logged as an error, which is checked below.
    EXPECT_EQ((std::vector<std::string>{"bag 71 1", "slots 8"}), recorder.events);
    EXPECT_EQ(1u, small->destroyed);
    EXPECT_TRUE(small->observers.empty());
    EXPECT_EQ(ConstItem::LOCATION_NONE, small->GetLocationType());
    EXPECT_EQ(1u, log.Count("the old bag is released", LOG_ERROR));
    EXPECT_EQ(15u, inventory->GetInventoryCapacity());
    // A bag slot covers a fixed run of 20 slot numbers whatever the size of its bag. Bag slot 1
    // starts at 20, so 15 slots make 20 to 34 usable and 35 not.
    EXPECT_TRUE(inventory->IsInventorySlotUsable(34));
    EXPECT_FALSE(inventory->IsInventorySlotUsable(35));
    // A bag taken from the inventory leaves its slot.
    CFakeItem* third = NewItem(72, defs.Bag(4));
    ASSERT_TRUE(inventory->AddInventoryItem(third, 20, 0));
    recorder.events.clear();
    ASSERT_TRUE(inventory->SetBag(0, third));
    // The bag leaves its inventory slot before it is set, so no listener sees it in two places.
    // The capacity reported is the 15 from before the change.
    EXPECT_EQ((std::vector<std::string>{"removed 72 3:20", "bag 72 0", "slots 15"}), recorder.events);
    EXPECT_EQ(nullptr, inventory->GetInventorySlotItem(20));
    // Moving from an inventory slot to a bag slot keeps exactly one observer, neither lost nor
    // doubled.
    EXPECT_EQ(1u, third->observers.size());
}

TEST_F(InventoryTest, EquippedUpgradesCountTheirCrests) {
    Content::CItemDef* sigil = defs.Component(77);
    const Content::IContentDef* crest = defs.CrestOf(sigil);
    CFakeItem* first = NewItem(80, defs.Weapon(0));
    CFakeItem* second = NewItem(81, defs.Armor(0, 3));
    // The upgrades are set before equipping, because equipping is what counts them.
    first->suffix = sigil;
    second->suffix = sigil;
    ASSERT_TRUE(inventory->EquipItem(first, 29));
    ASSERT_TRUE(inventory->EquipItem(second, 2));
    EXPECT_EQ(2u, inventory->GetEquippedCrestCount(crest));
    // The comparison is strict: a count of 2 is above 1, and at the end a count of 0 is not above
    // 0.
    EXPECT_TRUE(inventory->HasEquippedCrestCountAbove(crest, 1));
    // The upgrade leaves the equipped item.
    inventory->OnItemUpgradeChanged(second, nullptr, sigil);
    EXPECT_EQ(1u, inventory->GetEquippedCrestCount(crest));
    // The fake does not change by itself. Its field is brought into line with the notification, so
    // that the item no longer shows an upgrade that has already been counted off.
    second->suffix = nullptr;
    ASSERT_TRUE(inventory->UnequipItem(first));
    EXPECT_EQ(0u, inventory->GetEquippedCrestCount(crest));
    EXPECT_FALSE(inventory->HasEquippedCrestCountAbove(crest, 0));
    EXPECT_EQ(0u, log.Count("", LOG_ERROR));
}

TEST_F(InventoryTest, HiddenEquipmentTellsEachChangedBitLowestFirst) {
    // Each word covers 32 slots: bit 8 of the second word is slot 32 + 8 = 40.
    const uint32_t first[2] = {1u << 5, 1u << 8};
    ASSERT_TRUE(inventory->SetHiddenEquipment(first, 2));
    EXPECT_EQ((std::vector<std::string>{"hidden 5 1", "hidden 40 1"}), recorder.events);
    recorder.events.clear();
    // Setting the same bits again succeeds but changes nothing, so no line is raised.
    ASSERT_TRUE(inventory->SetHiddenEquipment(first, 2));
    EXPECT_TRUE(recorder.events.empty());
    // A shorter array clears what it leaves out: with only one word given, slot 40 becomes visible
    // again. The lines come in slot order, 5, 17, 40, with shown and hidden slots mixed.
    const uint32_t second[1] = {1u << 17};
    ASSERT_TRUE(inventory->SetHiddenEquipment(second, 1));
    EXPECT_EQ((std::vector<std::string>{"hidden 5 0", "hidden 17 1", "hidden 40 0"}), recorder.events);
    EXPECT_TRUE(inventory->IsEquipSlotHidden(17));
    EXPECT_FALSE(inventory->IsEquipSlotHidden(40));
    EXPECT_FALSE(inventory->IsEquipSlotHidden(58));
}

TEST_F(InventoryTest, RoomForStacksCountsTheSpaceLeftOnExistingStacks) {
    // Two usable slots: the stack takes one, which leaves exactly one free.
    GiveBags(1, 2);
    const Content::CItemDef* ore = defs.Material();
    CFakeItem* stack = NewItem(90, ore);
    stack->stackable = true;
    stack->quantity = 250;
    ASSERT_TRUE(inventory->AddInventoryItem(stack, 0, 0));
    // 5 go onto the stack, 295 need two more slots: one is free.
    EXPECT_FALSE(inventory->CanAddItemDef(ore, 300));
    // A stack holds 255 here: 5 top up the existing stack, and the other 255 fill the one free
    // slot exactly.
    EXPECT_TRUE(inventory->CanAddItemDef(ore, 260));
    // Fits into the existing stack without using a free slot.
    EXPECT_TRUE(inventory->CanAddItemDef(ore, 4));
    // The larger bag replaces the old one while the stack stays in slot 0. Two slots are free now,
    // enough for the 295 left over from 300.
    ASSERT_TRUE(inventory->SetBag(0, NewItem(91, defs.Bag(3))));
    EXPECT_TRUE(inventory->CanAddItemDef(ore, 300));
    EXPECT_FALSE(inventory->CanAddItemDef(defs.Weapon(18), 1));  // a bundle never fits
    EXPECT_EQ(250u, inventory->CountItemDef(ore));
    EXPECT_TRUE(inventory->HasItemCount(ore, 250));
    // Asks for one more than the 250 carried.
    EXPECT_FALSE(inventory->CanRemoveItemQuantity(ore, 251));
}

TEST_F(InventoryTest, EquippingInCombatIsRefusedAndTold) {
    GiveBags(1);
    ASSERT_TRUE(character->Finalize());
    CFakeItem* sword = NewItem(100, defs.Weapon(0));
    // The source matters: the character is finalized, so adding the sword with source 0 would
    // raise a chat line for a new item and upset the count of one below.
    ASSERT_TRUE(inventory->AddInventoryItem(sword, 0, ConstItem::LOCATION_INVENTORY));
    character->NotifyFlag4(1);  // in combat
    uint32_t bits = 0;
    EXPECT_FALSE(inventory->CanEquipItem(sword, 29, &bits));
    // Compared as a whole, so combat must be the sole reason given; the sword does fit slot 29.
    EXPECT_EQ(0x4000u, bits);
    host.sent.clear();
    // The request is judged on the client first. A refusal sends nothing to the server and tells
    // the player in chat instead.
    EXPECT_FALSE(inventory->RequestEquipItem(sword, 29));
    EXPECT_TRUE(host.sent.empty());
    ASSERT_EQ(1u, host.chatLines.size());
    EXPECT_EQ(4u, host.chatLines[0].channel);
    EXPECT_EQ(6u, host.chatLines[0].kind);
    EXPECT_EQ(std::u16string(TextEncodeId(169522)), host.chatLines[0].text);
    // Out of combat the slot fit decides: a sword is no chest piece.
    character->NotifyFlag4(0);
    EXPECT_FALSE(inventory->CanEquipItem(sword, 2, &bits));
    EXPECT_NE(0u, bits & CHAR_EQUIP_REASON_SLOT);
}

TEST_F(InventoryTest, AnItemBoundToACharacterIsNotEquippedFromAccountStorage) {
    GiveBags(1);
    // Account slots have to exist before an item can be added to them; without them AddAccountItem
    // refuses.
    inventory->SetAccountSlotCount(10);
    ASSERT_TRUE(character->Finalize());
    // The developer trait lets armour past the wearer rules: only where it
    // lies and how it is bound decide.
    Content::CTraitDef dev{};
    dev.m_header.m_name.full = u"Vlm.Common.Trait.Dev All Gear";
    ASSERT_TRUE(player->GetTraitMgr()->EquipTrait(&dev));
    struct Case {
        bool bound, needsSoulbind, inAccount, equips;
    };
    const Case cases[] = {
        {true, false, true, false},   // bound, in account storage
        {false, true, true, true},    // bound only once used
        {false, false, true, true},   // not bound
        {true, false, false, true},   // bound, carried in the inventory
    };
    uint32_t id = 130, slot = 0;
    for (const Case& c : cases) {
        CFakeItem* coat = NewItem(id++, defs.Armor(0, 3));
        coat->soulboundWithoutBit0 = c.bound;
        coat->soulbindBeforeUse = c.needsSoulbind;
        ASSERT_TRUE(c.inAccount ? inventory->AddAccountItem(coat, slot, 0)
                                : inventory->AddInventoryItem(coat, slot, ConstItem::LOCATION_INVENTORY));
        ++slot;
        // Starts with bits set so that the zero below proves the call wrote to it. Even the
        // refused case gives no reason bits, so a caller cannot tell the cause from them.
        uint32_t bits = 0xFF;
        EXPECT_EQ(c.equips, inventory->CanEquipItem(coat, 2, &bits)) << coat->GetId();
        EXPECT_EQ(0u, bits) << coat->GetId();
    }
}

TEST_F(InventoryTest, OutfitThreeSlotsAreNeverOfferedAndALockedMatchKeepsTheEquipment) {
    GiveBags(1);
    ASSERT_TRUE(character->Finalize());
    Content::CTraitDef dev{};
    dev.m_header.m_name.full = u"Vlm.Common.Trait.Dev All Gear";
    ASSERT_TRUE(player->GetTraitMgr()->EquipTrait(&dev));
    // Armour type, its slot of the first loadout and its slot of outfit 3.
    const uint32_t pieces[][3] = {{0, 2, 8}, {5, 3, 9}, {2, 4, 10}, {3, 5, 11}, {1, 6, 12}, {6, 7, 13}};
    uint32_t id = 140;
    CFakeItem* coat = nullptr;
    for (const auto& [type, worn, outfit] : pieces) {
        CFakeItem* piece = NewItem(id, defs.Armor(type, 3));
        ASSERT_TRUE(inventory->AddInventoryItem(piece, id - 140, ConstItem::LOCATION_INVENTORY));
        ++id;
        // Keeps the first piece, type 0, which fits slot 2 and is tried again in the matches
        // below.
        coat = coat ? coat : piece;
        uint32_t bits = 0xFF;
        // Shows that the piece itself can be worn, so the refusal that follows belongs to the
        // outfit slot.
        EXPECT_TRUE(inventory->CanEquipItem(piece, worn)) << type;
        EXPECT_FALSE(inventory->CanEquipItem(piece, outfit, &bits)) << type;
        EXPECT_EQ(0u, bits) << type;
    }
    // Equipment is locked only by a match on a PvP map that says so.
    const struct {
        bool pvpMap, locked, equips;
        // Both flags are needed for a refusal: locked equipment off a PvP map, or a PvP map
        // without the lock, leaves the coat equippable.
        uint32_t bits;
    } matches[] = {{true, true, false, 0x8000}, {true, false, true, 0}, {false, true, true, 0}};
    for (const auto& m : matches) {
        host.pvpMap = m.pvpMap;
        host.pvpEquipmentLocked = m.locked;
        uint32_t bits = 0xFF;
        EXPECT_EQ(m.equips, inventory->CanEquipItem(coat, 2, &bits)) << m.pvpMap << m.locked;
        EXPECT_EQ(m.bits, bits) << m.pvpMap << m.locked;
    }
}

// The never-offered weapon and default tool slots show against the slots a
// monster's items fit.
TEST_F(InventoryTest, TheSpareWeaponAndDefaultToolSlotsAreNeverOffered) {
    CCharacter* monster = NewMonster(150, 20);
    CInventory* held = monster->GetInventory();
    static constexpr Content::TypeRecord GATHERING = {0, u"Gathering", 0, 0, nullptr, 0, nullptr};
    // The item definitions point into this array, so it has to last until the monster that holds
    // the items is destroyed at the end of the test.
    Content::CItemGathering tools[3]{};
    struct Case {
        const Content::CItemDef* def;
        uint32_t fits, never;
    };
    std::vector<Case> cases = {{defs.Weapon(0), 29, 27}, {defs.Weapon(0), 29, 28}};
    for (uint32_t type = 0; type < 3; ++type) {
        tools[type].m_record = &GATHERING;
        tools[type].m_Type = type;
        // Type 1, for example, fits slot 35 and is checked against the default tool slot 38.
        cases.push_back({defs.Item(ConstItem::ITEM_TYPE_GATHERING, &tools[type]), 34 + type, 37 + type});
    }
    uint32_t id = 151;
    for (const Case& c : cases) {
        CFakeItem* item = NewItem(id, c.def);
        ASSERT_TRUE(held->AddInventoryItem(item, id - 151, ConstItem::LOCATION_INVENTORY));
        ++id;
        // The definition alone passes for this slot, so the refusal of the held item further down
        // comes from the slot never being offered and not from a bad fit.
        ASSERT_TRUE(held->CanEquipItemDef(c.def, c.never)) << c.never;  // the item would fit
        uint32_t bits = 0xFF;
        EXPECT_TRUE(held->CanEquipItem(item, c.fits)) << c.fits;
        EXPECT_FALSE(held->CanEquipItem(item, c.never, &bits)) << c.never;
        EXPECT_EQ(0u, bits) << c.never;
    }
    // An item the inventory does not hold is never offered.
    CFakeItem* elsewhere = NewItem(160, defs.Weapon(0));
    uint32_t bits = 0xFF;
    EXPECT_FALSE(held->CanEquipItem(elsewhere, 29, &bits));
    EXPECT_EQ(0u, bits);
    // The fixture destroys only its own character, so the monster has to go here, while its items
    // and agent still exist.
    context->CharacterDestroy(monster);
}

// Moving an equipped item onto an occupied slot sends the other item back
// to the first one's slot, or into the inventory when it cannot go there.
TEST_F(InventoryTest, AMoveBetweenEquipmentSlotsNeedsAPlaceForTheItemItDisplaces) {
    // The bag has a single slot, so one filler item is enough to leave the inventory without room.
    CCharacter* monster = NewMonster(170, 1);
    CInventory* held = monster->GetInventory();
    CFakeItem* sword = NewItem(171, defs.Weapon(0));
    // The sword stays in slot 29 through all the cases; CanEquipItem only answers and moves
    // nothing.
    ASSERT_TRUE(held->EquipItem(sword, 29));
    Content::CItemDef* secondLoadout = defs.Weapon(19);
    secondLoadout->m_Flags = 1u << 7;
    struct Case {
        const char* name;
        const Content::CItemDef* other;
        uint32_t slot;
        bool room, equips;
        uint32_t bits;
    };
    // In the third case the sword fits slot 30, but the other item neither fits 29 nor finds a
    // free slot, and that is reported as a slot reason. In the last, the sword itself does not fit
    // 24, and the displaced item has no place either, which adds the placement bit.
    const Case cases[] = {
        {"the other fits the sword's slot", defs.Weapon(0), 30, false, true, 0},
        {"the other goes to the inventory", defs.Weapon(19), 30, true, true, 0},
        {"the other has nowhere to go", defs.Weapon(19), 30, false, false, CHAR_EQUIP_REASON_SLOT},
        {"the sword does not fit either", secondLoadout, 24, true, false, CHAR_EQUIP_REASON_SLOT},
        {"neither has a place", secondLoadout, 24, false, false,
         CHAR_EQUIP_REASON_SLOT | CHAR_EQUIP_REASON_PLACEMENT},
    };
    CFakeItem* filler = NewItem(172, defs.Material());
    uint32_t id = 173;
    for (const Case& c : cases) {
        // Fills the only inventory slot, so that the displaced item cannot fall back to the
        // inventory.
        if (!c.room)
            ASSERT_TRUE(held->AddInventoryItem(filler, 0, ConstItem::LOCATION_INVENTORY)) << c.name;
        CFakeItem* other = NewItem(id++, c.other);
        ASSERT_TRUE(held->EquipItem(other, c.slot)) << c.name;
        uint32_t bits = 0xFF;
        EXPECT_EQ(c.equips, held->CanEquipItem(sword, c.slot, &bits)) << c.name;
        EXPECT_EQ(c.bits, bits) << c.name;
        ASSERT_TRUE(held->UnequipItem(other)) << c.name;
        // The filler goes out again so that the next case starts with a free slot and can reuse
        // the same item.
        if (!c.room)
            ASSERT_TRUE(held->RemoveItem(filler)) << c.name;
    }
    // An item from the inventory changes places with the one it meets, even
    // with no slot free.
    CFakeItem* spare = NewItem(180, defs.Weapon(0));
    ASSERT_TRUE(held->AddInventoryItem(spare, 0, ConstItem::LOCATION_INVENTORY));
    // This weapon could not go to slot 29 in the cases above, but here it would take inventory
    // slot 0, which the spare leaves.
    ASSERT_TRUE(held->EquipItem(NewItem(181, defs.Weapon(19)), 30));
    uint32_t bits = 0xFF;
    EXPECT_TRUE(held->CanEquipItem(spare, 30, &bits));
    EXPECT_EQ(0u, bits);
    context->CharacterDestroy(monster);
}

TEST_F(InventoryTest, BagRequestsKeepThePreferenceBits) {
    GiveBags(4);
    // Bit n stands for bag slot n, so this value marks bag slot 1.
    host.prefValues[5] = 0b0010;
    // Swapping a bag slot with itself is dropped early: no message goes out and the bits stay as
    // they are.
    inventory->RequestSwapBags(3, 3);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(0b0010u, host.prefValues[5]);
    inventory->RequestSwapBags(1, 3);
    // The mark travels with the bag, from bit 1 to bit 3.
    EXPECT_EQ(0b1000u, host.prefValues[5]);
    EXPECT_EQ(0b1000u, host.prefValues[40]);
    inventory->RequestUnequipBag(3, 10);
    // Taking the bag out of slot 3 clears its bit in both preference values.
    EXPECT_EQ(0u, host.prefValues[5]);
    EXPECT_EQ(0u, host.prefValues[40]);
    inventory->RequestEquipBag(NewItem(110, defs.Bag(5)), 2);
    // Equipping into bag slot 2 sets bit 2.
    EXPECT_EQ(0b0100u, host.prefValues[5]);
    // The three real requests appear in call order: swap, unequip, equip. The swap of 3 with
    // itself left no entry.
    EXPECT_EQ((std::vector<uint16_t>{0x20, 0x25, 0x22}), SentIds());
}

TEST_F(InventoryTest, SortingSendsTheMostValuableFirstIntoTheLowestSlots) {
    GiveBags(1);
    Content::CItemDef* cheap = defs.Material();
    Content::CItemDef* dear = defs.Material();
    cheap->m_Value = 1;
    dear->m_Value = 50;
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(120, cheap), 2, 0));
    ASSERT_TRUE(inventory->AddInventoryItem(NewItem(121, dear), 7, 0));
    // Item 121 is worth 50 and lies in slot 7, item 120 is worth 1 and lies in slot 2. Sorting
    // therefore asks for 121 in slot 0 first and then for 120 in slot 1.
    inventory->SortInventory(0);
    ASSERT_EQ(2u, host.sent.size());
    // 0x1F: item id, quantity, location type, slot.
    EXPECT_EQ((std::vector<uint8_t>{0x1F, 0, 121, 0, 0, 0, 1, 3, 0}), host.sent[0]);
    EXPECT_EQ((std::vector<uint8_t>{0x1F, 0, 120, 0, 0, 0, 1, 3, 1}), host.sent[1]);
}

}  // namespace

// The use request goes out for stored items only; the item's place is the
// server's, so one elsewhere is logged and not sent.
TEST_F(InventoryTest, TheUseRequestSendsStoredItemsOnly) {
    GiveBags(1);
    CFakeItem* potion = NewItem(100, defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr));
    CFakeItem* sword = NewItem(101, defs.Weapon(0));
    CFakeItem* stranger = NewItem(102, defs.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr));
    ASSERT_TRUE(inventory->AddInventoryItem(potion, 4, 0));
    ASSERT_TRUE(inventory->EquipItem(sword, 29));
    // Forgets whatever the setup may have sent, so the counts below cover the requests alone.
    host.sent.clear();
    // RequestSellItem is the call that sends the use message. The potion goes out as the message
    // id followed by its item id, 100, in four bytes with the lowest first; its slot 4 is not part
    // of the message.
    inventory->RequestSellItem(potion);
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ((std::vector<uint8_t>{CHAR_CMSG_USE_ITEM, 0, 100, 0, 0, 0}), host.sent[0]);
    inventory->RequestSellItem(sword);
    inventory->RequestSellItem(stranger);
    // The equipped sword and the item held nowhere add no message, and each leaves one error line
    // in the log.
    EXPECT_EQ(1u, host.sent.size());
    EXPECT_EQ(2u, log.Count("not used", LOG_ERROR));
}
