/*
 * Checks the item formulas against figures worked out by hand or rebuilt from the content tables.
 * Definitions come from a small helper over the shared test builder, which sets rarity, level and
 * item-level scaling and hands back a copy. The copy still points at the builder's type part, so a
 * test changes that part through the helper's last-part accessors and the copy sees it. Order
 * matters there: a part must be edited before the next item of its kind is built.
 */
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemTestSupport.h"

#include "Game/Content/ConstTables.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Content;
using namespace ConstItem;

namespace {

// Scaled definitions by value, over the module's test builder.
class CItems : public ItemTest::CItems {
public:
    CItemDef Armor(uint32_t type, uint32_t weight, uint32_t rarity, int32_t level) {
        CItemDef* item = Scaled(ItemTest::CItems::Armor(type, weight), rarity, level);
        // The part is kept writable so that a test can change its scale after the definition has
        // been copied; the copy shares the part by pointer.
        m_lastArmor = const_cast<CItemArmor*>(item->GetItemArmor());
        m_lastArmor->m_DefenseScale = SCALE_ITEM_LEVEL;
        return *item;
    }
    CItemDef Weapon(uint32_t type, uint32_t rarity, int32_t level) {
        CItemDef* item = Scaled(ItemTest::CItems::Weapon(type), rarity, level);
        m_lastWeapon = const_cast<CItemWeapon*>(item->GetItemWeapon());
        m_lastWeapon->m_DefenseScale = SCALE_ITEM_LEVEL;
        m_lastWeapon->m_PowerScale = SCALE_ITEM_LEVEL;
        return *item;
    }
    CItemDef Component(const IContentDef* upgrade) {
        // The qualified name matters: a plain Component(0) would pick this method with a null
        // upgrade and recurse without end.
        CItemDef* item = Scaled(ItemTest::CItems::Component(0), 2, 0);
        const_cast<CItemUpgradeComponent*>(item->GetItemUpgradeComponent())->m_Upgrade.ptr = upgrade;
        return *item;
    }
    static CItemDef Item(uint32_t type, const void* part, uint32_t rarity, int32_t level) {
        CItemDef item{};
        item.m_Type = type;
        item.m_TypePart = part;
        item.m_Rarity = rarity;
        item.m_Level = level;
        item.m_GoldScale = SCALE_ITEM_LEVEL;
        return item;
    }
    CItemArmor* LastArmor() { return m_lastArmor; }
    CItemWeapon* LastWeapon() { return m_lastWeapon; }

private:
    static CItemDef* Scaled(CItemDef* item, uint32_t rarity, int32_t level) {
        item->m_Rarity = rarity;
        item->m_Level = level;
        item->m_GoldScale = SCALE_ITEM_LEVEL;
        return item;
    }
    CItemArmor* m_lastArmor = nullptr;
    CItemWeapon* m_lastWeapon = nullptr;
};

TEST(ItemConst, CoinValueByRarityLevelAndType) {
    CItems items;
    const CItemDef coat = items.Armor(0, 1, 2, 10);
    EXPECT_EQ(23u, GetItemValue(&coat));  // ceil(1.0 x 15 x 1.5)
    EXPECT_EQ(0u, GetItemValueAtLevel(&coat, 0));

    // The rarity bonus leaves the value alone: a Legendary level-98 hammer
    // is worth 10 x floor(147) x 1.5.
    const CItemDef legendary = items.Weapon(1, 6, 98);
    EXPECT_EQ(2205u, GetItemValue(&legendary));
    const CItemDef bundle = items.Weapon(WEAPON_TYPE_BUNDLE_SMALL, 4, 50);
    EXPECT_EQ(0u, GetItemValue(&bundle));

    CItemDef consumable = CItems::Item(ITEM_TYPE_CONSUMABLE, nullptr, 0, 7);
    // The base is the level times 1.5 rounded down, so 7 gives floor(10.5) = 10, and only the
    // final product is rounded up.
    EXPECT_EQ(2u, GetItemValue(&consumable));  // ceil(0.3 x 10 x 0.5) = ceil(1.5)

    CItemDef manual = CItems::Item(ITEM_TYPE_CONSUMABLE, nullptr, 2, 40);
    // With the manual scale the stored value is returned as it stands, so neither the item's level
    // 40 nor a passed level 0 changes it.
    manual.m_GoldScale = SCALE_MANUAL;
    manual.m_Value = 77;
    EXPECT_EQ(77u, GetItemValue(&manual));
    EXPECT_EQ(77u, GetItemValueAtLevel(&manual, 0));
}

TEST(ItemConst, DefenceScalesWithLevelBonusAndCap) {
    CItems items;
    // Legendary (bonus 5) at level 98 counts as level 100.
    const CItemDef legendary = items.Armor(0, 3, 6, 98);
    // 98 + 5 = 103 is cut to 100 before the table lookup. The character level 1 plays no part
    // under item-level scaling.
    const int32_t atCap = static_cast<int32_t>(std::ceil(ConstTableGetPlayerItemDefense(100) * 0.3f * 1.0f));
    EXPECT_EQ(atCap, GetItemDefense(&legendary, 1));
    EXPECT_EQ(GetArmorDefense(0, 3, 6, 100), GetItemDefense(&legendary, 1));

    // Player-level scaling takes the character's level plus the bonus.
    const CItemDef rare = items.Armor(2, 2, 4, 1);
    items.LastArmor()->m_DefenseScale = SCALE_PLAYER_LEVEL;
    // Rarity 4 adds 3, so character level 40 reads the table at 43; the item's own level 1 is not
    // used.
    EXPECT_EQ(GetArmorDefense(2, 2, 4, 43), GetItemDefense(&rare, 40));

    const CItemDef manual = items.Armor(0, 3, 2, 50);
    items.LastArmor()->m_DefenseScale = SCALE_MANUAL;
    items.LastArmor()->m_Defense = 321;
    EXPECT_EQ(321, GetItemDefense(&manual, 80));

    for (uint32_t level : {0u, 50u, 100u})
        EXPECT_EQ(0, GetArmorDefense(0, 0, 5, level)) << "clothing at " << level;

    // Exotic (bonus 4) at item level 30 counts as level 34.
    const CItemDef shield = items.Weapon(WEAPON_TYPE_SHIELD, 5, 30);
    EXPECT_EQ(static_cast<int32_t>(std::ceil(ConstTableGetPlayerItemDefense(34) * 0.05f)),
              GetItemDefense(&shield, 30));
    const CItemDef sword = items.Weapon(0, 5, 30);
    EXPECT_EQ(0, GetItemDefense(&sword, 30));

    CItemDef trinket = CItems::Item(ITEM_TYPE_TRINKET, nullptr, 2, 30);
    EXPECT_EQ(0, GetItemDefense(&trinket, 30));
}

TEST(ItemConst, WeaponPowerRange) {
    CItems items;
    const CItemDef rifle = items.Weapon(10, 3, 20);
    // GetWeaponPower takes a level with the rarity bonus already in it: item level 20 plus 2 for
    // rarity 3 gives 22, which GetItemPowerRange must work out by itself.
    const float power = GetWeaponPower(3, 10, 22, false);
    EXPECT_FLOAT_NEAR(1.15f * ConstTableGetPlayerItemPower(22) * 0.85f, power);
    const PowerRange range = GetItemPowerRange(&rifle, 1, false);
    // The range reaches a tenth of the power to each side, both ends rounded up: a power of 50.5
    // would give 45.45 and 55.55, so 46 and 56.
    EXPECT_EQ(static_cast<int32_t>(std::ceil(power - power * 0.1f)), range.min);
    EXPECT_EQ(static_cast<int32_t>(std::ceil(power + power * 0.1f)), range.max);

    const float monster = GetWeaponPower(3, 10, 22, true);
    EXPECT_FLOAT_NEAR(1.15f * ConstTableGetMonsterPower(22) * 0.85f, monster);

    const PowerRange toy = GetWeaponPowerRange(WEAPON_TYPE_TOY, 123.4f);
    EXPECT_EQ(toy.min, toy.max);

    const CItemDef manual = items.Weapon(0, 2, 10);
    items.LastWeapon()->m_PowerScale = SCALE_MANUAL;
    items.LastWeapon()->m_Power[0] = 11;
    items.LastWeapon()->m_Power[1] = 19;
    const PowerRange manualRange = GetItemPowerRange(&manual, 5, false);
    EXPECT_EQ(11, manualRange.min);
    EXPECT_EQ(19, manualRange.max);

    const CItemDef coat = items.Armor(0, 1, 2, 10);
    const PowerRange none = GetItemPowerRange(&coat, 10, false);
    EXPECT_EQ(0, none.min);
    EXPECT_EQ(0, none.max);
    // The character level is asserted even for an item that is no weapon: the coat gives {0, 0} at
    // level 10 but still stops the program at level 0.
    EXPECT_DEATH(GetItemPowerRange(&coat, 0, false), "characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX");

    // A negative content level scales as level 0, after its rarity bonus
    // (rare: 2) is added.
    const CItemDef floor = items.Weapon(10, 1, 0);
    const CItemDef sunk = items.Weapon(10, 1, -1000);
    const CItemDef lifted = items.Weapon(10, 3, -2);
    EXPECT_EQ(GetItemPowerRange(&floor, 1, false).max, GetItemPowerRange(&sunk, 1, false).max);
    EXPECT_EQ(GetItemPowerRange(&floor, 1, false).min, GetItemPowerRange(&sunk, 1, false).min);
    EXPECT_EQ(GetItemDefense(&floor, 1), GetItemDefense(&sunk, 1));
    const CItemDef sunkRare = items.Weapon(10, 3, -1000);
    EXPECT_EQ(GetItemPowerRange(&lifted, 1, false).max, GetItemPowerRange(&sunkRare, 1, false).max);
}

TEST(ItemConst, UpgradeAttributesOfDefaultUpgradeAndComponent) {
    CItems items;
    const CItemDef staff = items.Weapon(12, 4, 50);  // two-handed: 0.16
    items.LastWeapon()->m_Upgrade.ptr = items.Upgrade({{1, 1.0f}, {4, 0.5f}});
    const float adjustment = GetAttributeAdjustment(&staff);
    // Level 50 plus the rarity bonus 3 reads the base table at 53. The dagger below differs only
    // in its type and gets half the two-handed factor.
    EXPECT_FLOAT_NEAR(ConstTableGetItemUpgradeAttributeBase(53) * (0.9f * 0.16f), adjustment);
    const CItemDef dagger = items.Weapon(5, 4, 50);
    EXPECT_FLOAT_NEAR(adjustment / 2, GetAttributeAdjustment(&dagger));

    const CItemDef component = items.Component(items.Upgrade({{4, 2.0f}}));
    int32_t values[ATTRIBUTES] = {};
    GetItemAttributes(&staff, &component, values);
    EXPECT_EQ(static_cast<int32_t>(std::lround(adjustment)), values[1]);
    // Each entry is rounded before it is added: an adjustment of 10.7 gives 5.35 -> 5 and 21.4 ->
    // 21, in total 26, where rounding the sum 26.75 would give 27. The component's entry uses the
    // staff's adjustment too.
    EXPECT_EQ(static_cast<int32_t>(std::lround(adjustment * 0.5f) + std::lround(adjustment * 2.0f)), values[4]);
    EXPECT_EQ(0, values[2]);

    // No default upgrade: only the component counts.
    const CItemDef plain = items.Weapon(12, 4, 50);
    int32_t only[ATTRIBUTES] = {};
    GetItemAttributes(&plain, &component, only);
    EXPECT_EQ(static_cast<int32_t>(std::lround(adjustment * 2.0f)), only[4]);
    EXPECT_EQ(0, only[1]);

    // An attribute past the list in the content is skipped, not written.
    const CItemDef odd = items.Component(items.Upgrade({{8, 1.0f}, {2, 1.0f}}));
    // One slot more than the attribute list has: attribute 8 would land in it. The entry after the
    // bad one must still be added.
    int32_t guarded[ATTRIBUTES + 1] = {};
    GetItemAttributes(&plain, &odd, guarded);
    EXPECT_EQ(0, guarded[ATTRIBUTES]);
    EXPECT_EQ(static_cast<int32_t>(std::lround(adjustment)), guarded[2]);
}

TEST(ItemConst, TwoHandedWeaponTypes) {
    const bool twoHanded[WEAPON_TYPES] = {false, true,  true,  true,  false, false, true,  false,
                                          false, true,  true,  false, true,  false, false, false,
                                          false, false, true,  true,  true,  true,  false};
    for (uint32_t type = 0; type < WEAPON_TYPES; ++type)
        EXPECT_EQ(twoHanded[type], WeaponTypeIsTwoHanded(type)) << type;
}

TEST(ItemConst, TableBoundsAreAsserted) {
    // Each call passes the first index past one table, with the other arguments in range, so the
    // named assertion is the one that fires. Rarities run from 0 to 6.
    EXPECT_DEATH(GetArmorDefense(8, 0, 0, 1), "armorType < arrsize");
    EXPECT_DEATH(GetArmorDefense(0, 4, 0, 1), "weightClass < arrsize");
    EXPECT_DEATH(GetWeaponDefense(23, 0, 1), "weaponType < arrsize");
    EXPECT_DEATH(GetWeaponPower(7, 0, 1, false), "rarity < arrsize");
}

}  // namespace

// A vendor inventory entry costs what it says, or without a cost its item's
// value times its quantity.
TEST(ItemConst, AVendorEntryWithoutACostIsPricedByItsItem) {
    CItems items;
    CItemDef coat = items.Armor(0, 1, 2, 10);  // worth 23
    // The entry refers to its item as a plain content definition, so the type tag decides whether
    // it counts as an item; tag 0 is priced like no item.
    coat.m_header.m_contentType = CItemDef::TYPE;
    CItemDef untyped = coat;
    untyped.m_header.m_contentType = 0;
    // The cost covers the whole entry, so 40 stays 40 for a quantity of 3, while a cost of 0 gives
    // 23 x 3 = 69. A quantity of 0 or less gives 0 and not a negative price.
    const struct {
        const IContentDef* item;
        int32_t cost, quantity;
        int64_t price;
    } cases[] = {
        {&coat.m_header, 40, 3, 40}, {&coat.m_header, 0, 3, 69}, {&coat.m_header, 0, 1, 23}, {&coat.m_header, 0, 0, 0},
        {&coat.m_header, 0, -2, 0},  {&untyped.m_header, 0, 3, 0}, {nullptr, 0, 3, 0},
        {nullptr, 5, 1, 5},
    };
    for (const auto& c : cases) {
        CVendorInventoryItem entry{};
        entry.m_Name = {c.item, 0};
        entry.m_Cost = c.cost;
        entry.m_Quantity = c.quantity;
        EXPECT_EQ(c.price, GetVendorInventoryPrice(&entry)) << c.cost << " " << c.quantity;
    }
}
