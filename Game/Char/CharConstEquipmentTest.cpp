#include "Game/Char/CharConst.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharSidekick.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemConst.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace CharClient;
using CharTest::CFakeItem;

namespace {

// A player's character of level 80 with its inventory; land set A (main
// hand 29, off hand 30) is active.
class ConstCharEquipmentTest : public ::testing::Test {
protected:
    ConstCharEquipmentTest() {
        player = context->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        EXPECT_TRUE(character->CreateInventory() && character->CreateCoreStats());
        inventory = character->GetInventory();
        EXPECT_TRUE(character->GetCoreStats()->SetLevel(80));
        EXPECT_TRUE(character->GetCoreStats()->SetEffectiveLevel(40));
        EXPECT_TRUE(inventory->SetActiveWeaponSet(4));
    }
    ~ConstCharEquipmentTest() override { context->CharacterDestroy(character); }

    void Equip(const Content::CItemDef* def, uint32_t slot) {
        m_items.push_back(std::make_unique<CFakeItem>(700 + static_cast<uint32_t>(m_items.size()), def));
        ASSERT_TRUE(inventory->EquipItem(m_items.back().get(), slot)) << slot;
    }
    // Items of fixed values (scale mode 0).
    Content::CItemDef* Weapon(int32_t low, int32_t high, int32_t defense) {
        Content::CItemDef* def = defs.Weapon(4);
        auto* weapon = const_cast<Content::CItemWeapon*>(def->GetItemWeapon());
        weapon->m_Power[0] = low;
        weapon->m_Power[1] = high;
        weapon->m_Defense = defense;
        return def;
    }
    Content::CItemDef* Armor(int32_t defense, uint32_t scale = ConstItem::SCALE_MANUAL) {
        Content::CItemDef* def = defs.Armor(0, 3);
        auto* armor = const_cast<Content::CItemArmor*>(def->GetItemArmor());
        armor->m_Defense = defense;
        armor->m_DefenseScale = scale;
        def->m_Level = 80;
        return def;
    }

    TestSupport::CLogLines log;
    CharTest::CHost host;
    MsgTest::CScope scope;
    AgentTest::CWorldScope world;
    CharTest::CItemDefs defs;
    std::vector<std::unique_ptr<CFakeItem>> m_items;
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    CPlayer* player = nullptr;
    CCharacter* character = nullptr;
    CInventory* inventory = nullptr;
};

// Weapons count only in the active hands, the off hand only when it holds
// another item; every other equipped item counts once; the strength of the
// two hands is averaged.
TEST_F(ConstCharEquipmentTest, WeaponsCountInTheActiveHandsAndEverythingElseOnce) {
    EXPECT_EQ(0u, ConstCharSumEquipmentStats(inventory, 80, 80, false));
    EXPECT_EQ(0, ConstCharAverageEquipmentStats(inventory, 80, 80, false).max);
    EXPECT_EQ(0u, ConstCharSumEquipmentStats(nullptr, 80, 80, false));

    Equip(Armor(100), 2);
    Equip(Armor(40), 58);           // the second loadout's neck counts too
    Equip(Weapon(500, 900, 70), 31);  // set B
    Equip(Weapon(300, 300, 60), 24);  // an aquatic weapon
    Equip(Weapon(10, 40, 5), 29);
    EXPECT_EQ(145u, ConstCharSumEquipmentStats(inventory, 80, 80, false));
    CharWeaponStrength strength = ConstCharAverageEquipmentStats(inventory, 80, 80, false);
    EXPECT_EQ(10, strength.min);
    EXPECT_EQ(40, strength.max);

    Equip(Weapon(21, 61, 7), 30);
    // A weapon the server put in another slot (here the aquatic head) counts
    // whole; the hands' average rounds half up.
    Equip(Weapon(100, 200, 3), 0);
    EXPECT_EQ(155u, ConstCharSumEquipmentStats(inventory, 80, 80, false));
    strength = ConstCharAverageEquipmentStats(inventory, 80, 80, false);
    EXPECT_EQ(116, strength.min);
    EXPECT_EQ(251, strength.max);
}

// Level-scaled items: a weapon's strength at the character's level from the
// player tables, or its sidekick strength; an item of a character without
// a level counts at level 1.
TEST_F(ConstCharEquipmentTest, LevelScaledItemsCountAtTheLevelOrAsASidekick) {
    Content::CItemDef* axe = Weapon(0, 0, 0);
    const_cast<Content::CItemWeapon*>(axe->GetItemWeapon())->m_PowerScale = ConstItem::SCALE_ITEM_LEVEL;
    axe->m_Level = 80;
    Equip(axe, 29);
    const ConstItem::PowerRange own = ConstItem::GetItemPowerRange(axe, 80, false);
    const CharWeaponStrength scaled = SidekickWeaponStrength(80, 40, axe);
    ASSERT_NE(own.max, scaled.max);
    ASSERT_NE(own.max, ConstItem::GetItemPowerRange(axe, 80, true).max);
    CharWeaponStrength strength = ConstCharAverageEquipmentStats(inventory, 80, 40, false);
    EXPECT_EQ(own.min, strength.min);
    EXPECT_EQ(own.max, strength.max);
    strength = ConstCharAverageEquipmentStats(inventory, 80, 40, true);
    EXPECT_EQ(scaled.min, strength.min);
    EXPECT_EQ(scaled.max, strength.max);

    const Content::CItemDef* chest = Armor(0, ConstItem::SCALE_PLAYER_LEVEL);
    Equip(chest, 2);
    const uint32_t atOne = static_cast<uint32_t>(ConstItem::GetItemDefense(chest, 1));
    ASSERT_NE(atOne, static_cast<uint32_t>(ConstItem::GetItemDefense(chest, 2)));
    EXPECT_EQ(atOne, ConstCharSumEquipmentStats(inventory, 0, 0, false));
}

// The wrappers add the base and scale while the player is a sidekick,
// unless the caller ignores scaling: a level-scaled chest of a level-80
// character playing at level 40 is then worth its sidekick value.
TEST_F(ConstCharEquipmentTest, TheWrappersAddTheBaseAndScaleOnlyForASidekick) {
    const Content::CItemDef* chest = Armor(0, ConstItem::SCALE_ITEM_LEVEL);
    Equip(chest, 2);
    Equip(Weapon(10, 40, 0), 29);
    Equip(Weapon(20, 60, 0), 30);
    const uint32_t own = static_cast<uint32_t>(ConstItem::GetItemDefense(chest, 80));
    const uint32_t scaled = SidekickItemDefense(80, 40, chest);
    ASSERT_NE(own, scaled);

    EXPECT_EQ(1000 + own, ConstCharGetEquipmentDefense(character, 1000, false));
    CharWeaponStrength strength = ConstCharGetEquipmentStrength(character, 7, false);
    EXPECT_EQ(22, strength.min);
    EXPECT_EQ(57, strength.max);

    player->GetSidekickMgr()->SetSidekick(2, true);
    EXPECT_EQ(1000 + scaled, ConstCharGetEquipmentDefense(character, 1000, false));
    EXPECT_EQ(1000 + own, ConstCharGetEquipmentDefense(character, 1000, true));
    EXPECT_EQ(scaled, ConstCharSumEquipmentStats(inventory, 80, 40, true));
    // A sidekick's state alone does not scale.
    player->GetSidekickMgr()->SetSidekick(2, false);
    EXPECT_EQ(1000 + own, ConstCharGetEquipmentDefense(character, 1000, false));

    // Without core stats, or without a character, only the base is left.
    EXPECT_EQ(9u, ConstCharGetEquipmentDefense(nullptr, 9, false));
    EXPECT_EQ(9, ConstCharGetEquipmentStrength(nullptr, 9, false).max);
    character->DestroyCoreStats();
    EXPECT_EQ(9u, ConstCharGetEquipmentDefense(character, 9, false));
    EXPECT_EQ(9, ConstCharGetEquipmentStrength(character, 9, false).min);
}

// Items whose armour or weapon record is missing, or whose values are
// negative, add nothing; a character without a level counts at level 1.
TEST_F(ConstCharEquipmentTest, BrokenItemsAddNothing) {
    Equip(defs.Item(ConstItem::ITEM_TYPE_ARMOR, nullptr), 2);
    Equip(defs.Item(ConstItem::ITEM_TYPE_WEAPON, nullptr), 29);
    Equip(Armor(-50), 3);
    Equip(Weapon(-5, -1, -3), 30);
    EXPECT_EQ(0u, ConstCharSumEquipmentStats(inventory, 0, 0, false));
    EXPECT_EQ(0u, ConstCharSumEquipmentStats(inventory, 0, 0, true));
    const CharWeaponStrength strength = ConstCharAverageEquipmentStats(inventory, 0, 0, false);
    EXPECT_EQ(0, strength.min);
    EXPECT_EQ(0, strength.max);
}

}  // namespace
