// The item module's questions about the controlled character, asked through
// real item records while the character module runs.

#include "Game/Char/CharItemRequests.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharModuleContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CharClient;
using ItemTest::U16;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

namespace {

constexpr Content::TypeRecord CONSUMABLE_RECORD = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord UNLOCK_RECORD = {0, u"ConsumableUnlock", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord RECIPE_RECORD = {0, u"ConsumableUnlockCraftingRecipe", 0, 0, nullptr, 0, nullptr};
constexpr Content::TypeRecord DYE_RECORD = {0, u"ConsumableUnlockDye", 0, 0, nullptr, 0, nullptr};
constexpr uint32_t CONSUMABLE_TYPE_UNLOCK = 6;
constexpr uint32_t UNLOCK_BAG_SLOT = 0;
constexpr uint32_t UNLOCK_BANK_TAB = 1;
constexpr uint32_t UNLOCK_RECIPE = 2;
constexpr uint32_t UNLOCK_DYE = 3;

class CharItemRequestsTest : public ::testing::Test {
protected:
    CharItemRequestsTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory());
        EXPECT_TRUE(character->Finalize());
        CharModuleContext()->Start();
    }
    ~CharItemRequestsTest() override { CharModuleContext()->Stop(); }

    // A consumable that unlocks the kind, with the unlock's own part.
    ItemClient::IItem* Unlock(uint32_t itemId, uint32_t kind, const void* part = nullptr) {
        auto* unlock = items.items.Keep(std::make_unique<Content::CItemConsumableUnlock>());
        unlock->m_record = &UNLOCK_RECORD;
        unlock->m_Type = kind;
        unlock->m_TypePart = part;
        auto* consumable = items.items.Keep(std::make_unique<Content::CItemConsumable>());
        consumable->m_record = &CONSUMABLE_RECORD;
        consumable->m_Type = CONSUMABLE_TYPE_UNLOCK;
        consumable->m_TypePart = unlock;
        items.Def(ConstItem::ITEM_TYPE_CONSUMABLE, 100 + itemId, consumable);
        return Create(0x149, itemId, 100 + itemId, {U32(1)});
    }
    ItemClient::IItem* Create(uint16_t msgId, uint32_t itemId, uint32_t defId,
                              std::initializer_list<ItemTest::Field> extra = {}) {
        std::vector<ItemTest::Field> fields = {U32(itemId), U32(defId), U8(0)};
        fields.insert(fields.end(), extra.begin(), extra.end());
        std::vector<uint8_t> wire = Wire(msgId, {});
        for (const ItemTest::Field& field : fields)
            for (uint32_t i = 0; i < field.bytes; ++i)
                wire.push_back(static_cast<uint8_t>(field.value >> (8 * i)));
        EXPECT_TRUE(items.Feed(wire));
        return items.Item(itemId);
    }

    // The host registers the character messages before the item scope's
    // connection takes the game channel.
    CharTest::CHost host;
    ItemTest::CScope items;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
};

TEST_F(CharItemRequestsTest, ABagSlotUnlockIsUsableWhileTheControlledInventoryHasRoomForABag) {
    ItemClient::IItem* unlock = Unlock(1, UNLOCK_BAG_SLOT);
    ASSERT_NE(nullptr, unlock);
    EXPECT_FALSE(unlock->IsUsable());  // no controlled character
    EXPECT_EQ(nullptr, CharItemControlledInventory());

    player->TakeControl(character);
    EXPECT_EQ(character->GetInventory(), CharItemControlledInventory());
    EXPECT_TRUE(unlock->IsUsable());
    character->GetInventory()->SetBagSlotCount(CHAR_INVENTORY_BAGS_MAX);
    EXPECT_FALSE(unlock->IsUsable());
    character->GetInventory()->SetBagSlotCount(CHAR_INVENTORY_BAGS_MAX - 1);
    EXPECT_TRUE(unlock->IsUsable());

    // A stopped module answers nothing.
    CharModuleContext()->Stop();
    EXPECT_FALSE(unlock->IsUsable());
    EXPECT_EQ(nullptr, CharItemControlledInventory());
}

TEST_F(CharItemRequestsTest, BankTabAndRecipeUnlocksAskTheControlledPlayer) {
    auto* recipeDef = items.items.Keep(std::make_unique<Content::CCraftingRecipeDef>());
    recipeDef->m_header.m_contentType = Content::CCraftingRecipeDef::TYPE;
    recipeDef->m_DataId = 37;
    auto* recipePart = items.items.Keep(std::make_unique<Content::CItemConsumableUnlockCraftingRecipe>());
    recipePart->m_record = &RECIPE_RECORD;
    recipePart->m_CraftingRecipe.ptr = &recipeDef->m_header;
    ItemClient::IItem* bankTab = Unlock(1, UNLOCK_BANK_TAB);
    ItemClient::IItem* recipe = Unlock(2, UNLOCK_RECIPE, recipePart);
    EXPECT_FALSE(bankTab->IsUsable());
    EXPECT_FALSE(recipe->IsUsable());

    player->TakeControl(character);
    EXPECT_TRUE(bankTab->IsUsable());
    player->GetAccountMgr()->SetBankTabCount(ACCOUNT_BANK_TABS_MAX);
    EXPECT_FALSE(bankTab->IsUsable());

    EXPECT_TRUE(recipe->IsUsable());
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

    CharTest::CItemDefs defs;
    CharTest::CFakeItem overflow(9, defs.Material());
    ASSERT_TRUE(character->GetInventory()->AddOverflowItem(&overflow, 0, ConstItem::LOCATION_INVENTORY));
    EXPECT_FALSE(box->IsUsable());
    ASSERT_TRUE(character->GetInventory()->RemoveItem(&overflow));
    EXPECT_TRUE(box->IsUsable());
}

// Placing sends 0x33 {mini, type (1 minipet, 0 order), deck, slot}; moving
// sends 0x34 {source deck, target deck, kind, source slot, target slot}.
TEST_F(CharItemRequestsTest, MiniDeckRequestsGoOutForTheControlledCharacter) {
    items.Def(ConstItem::ITEM_TYPE_MINI_DECK, 70);
    items.Def(ConstItem::ITEM_TYPE_MINIPET, 71);
    items.Def(ConstItem::ITEM_TYPE_MINI_ORDER, 72);
    ItemClient::IItem* deck = Create(0x144, 11, 70);
    ItemClient::IItem* other = Create(0x144, 12, 70);
    ItemClient::IItem* pet = Create(0x140, 13, 71);
    ItemClient::IItem* order = Create(0x140, 14, 72);
    ASSERT_TRUE(deck && other && pet && order && deck->GetItemMiniDeck());
    ItemClient::IItemMiniDeck* mini = deck->GetItemMiniDeck();

    EXPECT_FALSE(mini->PlaceMiniItem(pet, 3));  // no controlled character
    EXPECT_FALSE(mini->MoveFromDeck(other, 2, 5, 1));
    EXPECT_TRUE(host.sent.empty());

    player->TakeControl(character);
    host.sent.clear();
    EXPECT_TRUE(mini->PlaceMiniItem(pet, 3));
    EXPECT_TRUE(mini->PlaceMiniItem(order, 19));
    EXPECT_TRUE(mini->MoveFromDeck(other, 2, 5, 1));
    EXPECT_FALSE(mini->MoveFromDeck(other, 2, 15, 1));  // past the minipet slots
    const std::vector<std::vector<uint8_t>> expected = {
        {0x33, 0, 13, 0, 0, 0, 1, 11, 0, 0, 0, 3},
        {0x33, 0, 14, 0, 0, 0, 0, 11, 0, 0, 0, 19},
        {0x34, 0, 12, 0, 0, 0, 11, 0, 0, 0, 1, 2, 5},
    };
    EXPECT_EQ(expected, host.sent);
}

TEST_F(CharItemRequestsTest, ABundleInTheWorldIsAskedOfTheControlledInventory) {
    CharTest::CItemDefs defs;
    CharTest::CFakeItem bundle(5, defs.Weapon(ConstItem::WEAPON_TYPE_BUNDLE_LARGE));
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));
    ASSERT_TRUE(character->CreateCoreStats());
    character->GetCoreStats()->SetProfessionValue(1);
    ASSERT_TRUE(character->GetCoreStats()->SetLevel(80));
    player->TakeControl(character);
    EXPECT_FALSE(CharItemAcceptsBundle(&bundle));  // not lying in the world
    bundle.LieInTheWorld();
    EXPECT_TRUE(CharItemAcceptsBundle(&bundle));
}

}  // namespace
