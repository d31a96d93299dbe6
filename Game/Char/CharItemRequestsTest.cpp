// The item module's questions about the controlled character, asked through
// real item records while the character module runs.

#include "Game/Char/CharItemRequests.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemCharRequests.h"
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

// An unlock item is a chain of parts: a consumable, an unlock and, for recipes and dyes, one part
// more. Each link points to its own record from this group.
constexpr Content::TypeRecord CONSUMABLE_RECORD = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord UNLOCK_RECORD = {0, u"ConsumableUnlock", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord RECIPE_RECORD = {0, u"ConsumableUnlockCraftingRecipe", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord DYE_RECORD = {0, u"ConsumableUnlockDye", 0, 0, nullptr, 0, nullptr};
constexpr uint32_t CONSUMABLE_TYPE_UNLOCK = 6;
// The kinds that Unlock() writes into the unlock part's m_Type.
constexpr uint32_t UNLOCK_BAG_SLOT = 0;
constexpr uint32_t UNLOCK_BANK_TAB = 1;
constexpr uint32_t UNLOCK_RECIPE = 2;
constexpr uint32_t UNLOCK_DYE = 3;

// Runs the character module over a finalized character with an inventory that nobody controls yet.
// A test can so ask its question first without a controlled character and again after
// player->TakeControl(character). The items are made by feeding messages to the item module, so
// IsUsable() and the deck calls travel from real item records to the character module's answers.
class CharItemRequestsTest : public ::testing::Test {
protected:
    // The members are already built when this body runs. The 4 given to PlayerCreate matches the
    // player word that agent carries. The checks are EXPECT because gtest's ASSERT macros return
    // from the function, which a constructor doesn't allow.
    CharItemRequestsTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->Finalize());
        CharModuleContext()->Start();
    }
    // Runs before the members are destroyed, so the module stops while the context and the item
    // scope still exist. A test may have stopped it already, as the bag slot test does, and then
    // this is a second Stop().
    ~CharItemRequestsTest() override { CharModuleContext()->Stop(); }

    // A consumable that unlocks the kind, with the unlock's own part.
    ItemClient::IItem* Unlock(uint32_t itemId, uint32_t kind, const void* part = nullptr) {
        // Built from the inside out: the given part hangs on the unlock, the unlock on the
        // consumable and the consumable on the item definition.
        auto* unlock = items.items.Keep(std::make_unique<Content::CItemConsumableUnlock>());
        unlock->m_record = &UNLOCK_RECORD;
        unlock->m_Type = kind;
        unlock->m_TypePart = part;
        auto* consumable = items.items.Keep(std::make_unique<Content::CItemConsumable>());
        consumable->m_record = &CONSUMABLE_RECORD;
        consumable->m_Type = CONSUMABLE_TYPE_UNLOCK;
        consumable->m_TypePart = unlock;
        // The definition id follows from the item id, so unlocks in one test don't share a
        // definition: items 1 and 2 use 101 and 102.
        items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 100 + itemId, consumable);
        return Create(0x149, itemId, 100 + itemId, {U32(1)});
    }
    // Feeds a create message and gives back the item now found under itemId. Each message begins
    // with the item id, the definition id and a zero byte; extra holds the fields that follow
    // them.
    ItemClient::IItem* Create(uint16_t msgId, uint32_t itemId, uint32_t defId,
                              std::initializer_list<ItemTest::Field> extra = {}) {
        std::vector<ItemTest::Field> fields = {U32(itemId), U32(defId), U8(0)};
        fields.insert(fields.end(), extra.begin(), extra.end());
        std::vector<uint8_t> wire = Wire(msgId, {});
        // Appends each field low byte first, so a four-byte 300 goes out as 44, 1, 0, 0.
        for (const ItemTest::Field& field : fields)
            for (uint32_t i = 0; i < field.bytes; ++i)
                wire.push_back(static_cast<uint8_t>(field.value >> (8 * i)));
        EXPECT_TRUE(items.Feed(wire));
        return items.Item(itemId);
    }

    // The host registers the character messages before the item scope's
    // connection takes the game channel.
    CharTest::CHost host;
    // Members are destroyed in reverse order, so the character context goes before the item scope,
    // and the host goes last.
    ItemTest::CScope items;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    // Both are made through context; the fixture only points to them and never frees them.
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
};

// The answer is worked out anew at each call, so one and the same item changes its answer with
// control, the slot count and the module's state.
TEST_F(CharItemRequestsTest, ABagSlotUnlockIsUsableWhileTheControlledInventoryHasRoomForABag) {
    ItemClient::IItem* unlock = Unlock(1, UNLOCK_BAG_SLOT);
    ASSERT_NE(nullptr, unlock);
    EXPECT_FALSE(unlock->IsUsable());  // no controlled character
    EXPECT_EQ(nullptr, CharItemControlledInventory());

    player->TakeControl(character);
    EXPECT_EQ(character->GetInventory(), CharItemControlledInventory());
    EXPECT_TRUE(unlock->IsUsable());
    // At the maximum no slot can be added; one fewer makes the unlock usable again. The two checks
    // together pin the limit to exactly CHAR_INVENTORY_BAGS_MAX.
    character->GetInventory()->SetBagSlotCount(CHAR_INVENTORY_BAGS_MAX);
    EXPECT_FALSE(unlock->IsUsable());
    character->GetInventory()->SetBagSlotCount(CHAR_INVENTORY_BAGS_MAX - 1);
    EXPECT_TRUE(unlock->IsUsable());

    // A stopped module answers nothing.
    CharModuleContext()->Stop();
    // The player still controls the character here, so the refusal comes from the stopped module
    // alone.
    EXPECT_FALSE(unlock->IsUsable());
    EXPECT_EQ(nullptr, CharItemControlledInventory());
}

TEST_F(CharItemRequestsTest, BankTabAndRecipeUnlocksAskTheControlledPlayer) {
    auto* recipeDef = items.items.Keep(std::make_unique<Content::CCraftingRecipeDef>());
    recipeDef->m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
    recipeDef->m_DataId = 37;
    auto* recipePart = items.items.Keep(std::make_unique<Content::CItemConsumableUnlockCraftingRecipe>());
    recipePart->m_record = &RECIPE_RECORD;
    // The part refers to the recipe by its header, which IsRecipeUnknown() casts back to the full
    // definition to read the data id.
    recipePart->m_CraftingRecipe.ptr = &recipeDef->m_header;
    ItemClient::IItem* bankTab = Unlock(1, UNLOCK_BANK_TAB);
    ItemClient::IItem* recipe = Unlock(2, UNLOCK_RECIPE, recipePart);
    EXPECT_FALSE(bankTab->IsUsable());
    EXPECT_FALSE(recipe->IsUsable());

    player->TakeControl(character);
    // No tab count has been set yet, so a fresh account counts as having room for one more.
    EXPECT_TRUE(bankTab->IsUsable());
    player->GetAccountMgr()->SetBankTabCount(ACCOUNT_BANK_TABS_MAX);
    EXPECT_FALSE(bankTab->IsUsable());

    EXPECT_TRUE(recipe->IsUsable());
    // Known recipes are a bit set in 32-bit words, indexed by data id. Recipe 37 lies in word 1,
    // which covers 32 to 63, at bit 37 - 32 = 5.
    const uint32_t known[2] = {0, 1u << (37 - 32)};
    player->GetCraftingMgr()->SetKnownRecipes(known, 2);
    EXPECT_FALSE(recipe->IsUsable());
}

TEST_F(CharItemRequestsTest, AContainerOpensOnlyWithoutOverflowItems) {
    items.Def(ConstItem::ITEM_TYPE_CONTAINER, 60);
    ItemClient::IItem* box = Create(0x149, 1, 60, {U32(1)});
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->IsUsable());
    player->TakeControl(character);
    EXPECT_TRUE(box->IsUsable());

    // Declared before the item so that the definition outlives it.
    CharTest::CItemDefs defs;
    CharTest::CFakeItem overflow(9, defs.Material());
    ASSERT_TRUE(character->GetInventory()->AddOverflowItem(&overflow, 0, ConstItem::LOCATION_INVENTORY));
    EXPECT_FALSE(box->IsUsable());
    // The fake item is a local and dies before the fixture's inventory, so it has to be out of the
    // inventory by the end of the test.
    ASSERT_TRUE(character->GetInventory()->RemoveItem(&overflow));
    EXPECT_TRUE(box->IsUsable());
}

// Placing sends 0x33 {mini, type (1 minipet, 0 order), deck, slot}; moving
// sends 0x34 {source deck, target deck, kind, source slot, target slot}.
TEST_F(CharItemRequestsTest, MiniDeckRequestsGoOutForTheControlledCharacter) {
    items.Def(ConstItem::ITEM_TYPE_MINI_DECK, 70);
    items.Def(ConstItem::ITEM_TYPE_MINIPET, 71);
    items.Def(ConstItem::ITEM_TYPE_MINI_ORDER, 72);
    // The four item ids differ, so in the expected bytes each id shows which argument ended up
    // where.
    ItemClient::IItem* deck = Create(0x144, 11, 70);
    ItemClient::IItem* other = Create(0x144, 12, 70);
    ItemClient::IItem* pet = Create(0x140, 13, 71);
    ItemClient::IItem* order = Create(0x140, 14, 72);
    ASSERT_TRUE(deck && other && pet && order && deck->GetItemMiniDeck());
    ItemClient::IItemMiniDeck* mini = deck->GetItemMiniDeck();

    EXPECT_FALSE(mini->PlaceMiniItem(pet, 3));  // no controlled character
    // The deck the call is made on is the target, and the deck passed in is the source.
    EXPECT_FALSE(mini->MoveFromDeck(other, 2, 5, 1));
    EXPECT_TRUE(host.sent.empty());

    player->TakeControl(character);
    // Drops whatever was sent up to this point, so the comparison below sees the deck requests
    // alone.
    host.sent.clear();
    EXPECT_TRUE(mini->PlaceMiniItem(pet, 3));
    EXPECT_TRUE(mini->PlaceMiniItem(order, 19));
    EXPECT_TRUE(mini->MoveFromDeck(other, 2, 5, 1));
    // Leaves no trace in the sent messages either: the expected list holds three entries for four
    // calls.
    EXPECT_FALSE(mini->MoveFromDeck(other, 2, 15, 1));  // past the minipet slots
    // Ids are four bytes, low byte first. In the first message 13 is the pet, 1 its type, 11 the
    // deck and 3 the slot. The order item differs by its type 0. In the move, source deck 12 comes
    // before target deck 11, followed by kind 1, source slot 2 and target slot 5.
    const std::vector<std::vector<uint8_t>> expected = {
        {0x33, 0, 13, 0, 0, 0, 1, 11, 0, 0, 0, 3},
        {0x33, 0, 14, 0, 0, 0, 0, 11, 0, 0, 0, 19},
        {0x34, 0, 12, 0, 0, 0, 11, 0, 0, 0, 1, 2, 5},
    };
    EXPECT_EQ(expected, host.sent);
}

// Meets the conditions one at a time: control, a place in the world, a profession and level, then
// a skill bar. Each refusal on the way shows that the conditions met so far aren't enough, and
// only the last step turns the answer to true.
TEST_F(CharItemRequestsTest, ABundleInTheWorldIsAskedOfTheControlledInventory) {
    CharTest::CItemDefs defs;
    CharTest::CFakeItem bundle(5, defs.Weapon(ConstItem::WEAPON_TYPE_BUNDLE_LARGE));
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));
    player->TakeControl(character);
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));  // not lying in the world
    bundle.LieInTheWorld();
    // Without core stats the player has no profession to wield it with.
    TestSupport::CLogLines log;
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));
    ASSERT_TRUE(character->CreateCoreStats());
    character->GetCoreStats()->SetProfessionValue(1);
    ASSERT_TRUE(character->GetCoreStats()->SetLevel(80));
    // The skill bar says whether the bundle suits the character's water state.
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));
    ASSERT_TRUE(character->CreateSkillbar());
    EXPECT_TRUE(CharItemAcceptsBundle(&bundle));
}

// The dye palette's colours (ids 30, 10, 20) sort into the item module's
// dye table as 10, 20, 30: a dye's bit in the dye manager is that index.
TEST_F(CharItemRequestsTest, DyesAreCountedByTheItemModulesDyeTable) {
    Content::CColorDef colors[3] = {};
    Content::CColorPaletteEntry entries[3] = {};
    const Content::CColorPaletteEntry* entryPointers[3];
    // Deliberately out of order, so neither the palette position nor the data id could pass for
    // the table index.
    const uint32_t ids[3] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        colors[i].m_header.m_contentType = Content::CColorDef::TYPE;
        colors[i].m_DataId = ids[i];
        items.content.Add(Content::CColorDef::TYPE, ids[i], &colors[i].m_header);
        entries[i].m_Name.ptr = &colors[i].m_header;
        entryPointers[i] = &entries[i];
    }
    // The palette points to entryPointers, those to the entries and those to the colours. All of
    // them are locals that must stay in place for the dye calls below.
    Content::CColorPaletteDef palette{};
    palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
    palette.m_Color = {entryPointers, 3};
    items.content.AddNamed(Content::CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);
    // Named by data id, which is why the array indexes run 1, 2, 0.
    const Content::IContentDef* c10 = &colors[1].m_header;
    const Content::IContentDef* c20 = &colors[2].m_header;
    const Content::IContentDef* c30 = &colors[0].m_header;

    CDyeMgr* dyes = player->GetDyeMgr();
    // In the sorted table 10 has index 0, 20 has index 1 and 30 has index 2, so this mask of 0x5
    // leaves out 20 alone.
    const uint32_t unlocked = (1u << 0) | (1u << 2);  // 10 and 30
    // The first argument counts 32-bit words, not dyes.
    dyes->SetDyes(1, &unlocked);
    EXPECT_TRUE(dyes->IsDyeUnlocked(c10));
    EXPECT_FALSE(dyes->IsDyeUnlocked(c20));
    EXPECT_TRUE(dyes->IsDyeUnlocked(c30));
    EXPECT_EQ(c10, dyes->GetFirstUnlockedDye());
    EXPECT_EQ(c30, dyes->GetNextUnlockedDye(c10));
    // The starting dye needn't be unlocked itself: from the locked 20 at index 1 the search goes
    // on to index 2.
    EXPECT_EQ(c30, dyes->GetNextUnlockedDye(c20));
    // The search ends after the last dye and doesn't wrap around to 10.
    EXPECT_EQ(nullptr, dyes->GetNextUnlockedDye(c30));

    auto* dyePart = items.items.Keep(std::make_unique<Content::CItemConsumableUnlockDye>());
    dyePart->m_record = &DYE_RECORD;
    // The one colour still locked at this point, so the unlock has something to give.
    dyePart->m_Color.ptr = c20;
    ItemClient::IItem* dye = Unlock(1, UNLOCK_DYE, dyePart);
    EXPECT_FALSE(dye->IsUsable());  // no controlled player
    player->TakeControl(character);
    EXPECT_TRUE(dye->IsUsable());
    // Bits 0 to 2 now include 20 at index 1, which leaves the unlock nothing to do.
    const uint32_t all = 0x7;
    dyes->SetDyes(1, &all);
    EXPECT_FALSE(dye->IsUsable());
}

// Keeps the character passed with each notification in order, null included, so a test can check
// both how often it was told and with what.
class CDyesHeard final : public IDyeMgrNotify {
public:
    void OnDyesChanged(ICharacter* owned) override { heard.push_back(owned); }
    std::vector<ICharacter*> heard;
};

// The next unlocked dye after the last bit of a word is found in the words
// after it; a new set of dyes is told to each observer with the owned
// character.
TEST_F(CharItemRequestsTest, TheNextUnlockedDyeCrossesWordsAndNewDyesAreTold) {
    // A hundred dyes would take four 32-bit words. The test gives three, which leaves indexes 96
    // to 99 past the end of the set.
    constexpr uint32_t COUNT = 100;
    std::vector<Content::CColorDef> colors(COUNT);
    std::vector<Content::CColorPaletteEntry> entries(COUNT);
    std::vector<const Content::CColorPaletteEntry*> entryPointers(COUNT);
    for (uint32_t i = 0; i < COUNT; ++i) {
        colors[i].m_header.m_contentType = Content::CColorDef::TYPE;
        // Ids rise with the index, so sorting leaves the order as it is and color(n) is the dye of
        // bit n.
        colors[i].m_DataId = 1 + i;
        items.content.Add(Content::CColorDef::TYPE, 1 + i, &colors[i].m_header);
        entries[i].m_Name.ptr = &colors[i].m_header;
        entryPointers[i] = &entries[i];
    }
    Content::CColorPaletteDef palette{};
    palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
    palette.m_Color = {entryPointers.data(), COUNT};
    items.content.AddNamed(Content::CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye", &palette.m_header);
    auto color = [&](uint32_t index) { return &colors[index].m_header; };

    CDyeMgr* dyes = player->GetDyeMgr();
    CDyesHeard observer;
    dyes->RegisterNotify(&observer);
    dyes->RegisterNotify(&observer);  // listed once
    EXPECT_EQ(nullptr, dyes->GetFirstUnlockedDye());
    // Word 0 unlocks 5 and 31. Word 1 adds 32 to its bits and unlocks 33, 62 and 63. Word 2 adds
    // 64 and unlocks 64, 66 and 95. Several of them sit on the first or last bit of a word, where
    // a search is easiest to get wrong.
    const uint32_t words[3] = {(1u << 5) | (1u << 31), (1u << 1) | (1u << 30) | (1u << 31), (1u << 0) | (1u << 2) | (1u << 31)};
    // Read now because TakeControl() comes before the second notification, and the first one is
    // compared with the value of this moment.
    ICharacter* ownedFirst = player->GetOwnedCharacter();
    dyes->SetDyes(3, words);
    EXPECT_EQ(color(5), dyes->GetFirstUnlockedDye());
    // dye, the next one unlocked after it
    const std::pair<uint32_t, int32_t> next[] = {{5, 31}, {31, 33}, {32, 33}, {33, 62}, {62, 63},
                                                 {63, 64}, {64, 66}, {66, 95}, {95, -1}, {96, -1}};
    // An expected value of -1 means that no dye follows. From 31, the last bit of word 0, the
    // search must go on in word 1 and find 33; from 63 it finds 64, the first bit of word 2. From
    // 95 there is no further word, and 96 already starts past the end.
    for (auto [dye, after] : next)
        EXPECT_EQ(after < 0 ? nullptr : color(static_cast<uint32_t>(after)), dyes->GetNextUnlockedDye(color(dye)))
            << dye;
    EXPECT_FALSE(dyes->IsDyeUnlocked(color(96)));  // past the words
    for (uint32_t dye : {62u, 64u, 95u, 96u})  // 96 is past the words: nothing to clear
        dyes->ClearDye(dye);
    for (uint32_t dye : {62u, 64u, 95u})
        EXPECT_FALSE(dyes->IsDyeUnlocked(color(dye))) << dye;
    // With 62 cleared, the search from 33 passes on to 63. With 64 cleared, it crosses from 63 to
    // 66, and with 95 cleared nothing is left after 66.
    EXPECT_EQ(color(63), dyes->GetNextUnlockedDye(color(33)));
    EXPECT_EQ(color(66), dyes->GetNextUnlockedDye(color(63)));
    EXPECT_EQ(nullptr, dyes->GetNextUnlockedDye(color(66)));
    player->TakeControl(character);
    // No words and a null pointer make the empty set. It still counts as a new set, so the
    // observer is told again.
    dyes->SetDyes(0, nullptr);
    EXPECT_EQ(nullptr, dyes->GetFirstUnlockedDye());
    // Two entries for two SetDyes() calls: registering twice didn't double them, and the
    // ClearDye() calls told the observer nothing.
    EXPECT_EQ((std::vector<ICharacter*>{ownedFirst, player->GetOwnedCharacter()}), observer.heard);
    // The observer is a local that dies before the dye manager, so it must not stay registered.
    dyes->UnregisterNotify(&observer);
}

}  // namespace

namespace {

// The teams an item's wearer and the controlled character belong to, for
// the armour's team colours.
TEST_F(CharItemRequestsTest, TeamsAreTheWearersAndTheControlledCharacters) {
    uint32_t owner = 0, controlled = 0;
    // Starts as true so that the later check for false proves the call wrote it.
    bool hasControlled = true;
    // Without an inventory there is no owner to ask, and the call fails.
    EXPECT_FALSE(CharItemTeams(nullptr, &owner, &hasControlled, &controlled));

    character->NotifyServerDef(nullptr, 501);
    // The character owns the inventory but nobody controls it: the owner's team is still answered,
    // and the controlled team falls back to 0.
    ASSERT_TRUE(CharItemTeams(character->GetInventory(), &owner, &hasControlled, &controlled));
    EXPECT_EQ(owner, 501u);
    EXPECT_FALSE(hasControlled);
    EXPECT_EQ(controlled, 0u);

    CharTest::CFakeAgent otherAgent{5, CharTest::PlayerWord(6)};
    CPlayer* otherPlayer = context->PlayerCreate(6, u"Bob", Guid{6, 0, 0, {}});
    CCharacter* other = context->CharacterCreate(&otherAgent);
    ASSERT_TRUE(other->CreateInventory());
    ASSERT_TRUE(other->Finalize());
    other->NotifyServerDef(nullptr, 502);
    // Control now lies with a character that isn't the wearer. The different values 501 and 502
    // show that each output comes from its own character.
    otherPlayer->TakeControl(other);
    ASSERT_TRUE(CharItemTeams(character->GetInventory(), &owner, &hasControlled, &controlled));
    EXPECT_EQ(owner, 501u);
    EXPECT_TRUE(hasControlled);
    EXPECT_EQ(controlled, 502u);
}

}  // namespace
