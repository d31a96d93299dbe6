#pragma once
// The item rules over content item definitions: item and part types, and
// the numeric formulas of coin value, defence, weapon power and upgrade
// attributes. Free functions without state.

#include "Core/Basics/Types.h"
#include "Game/Content/ContentDefs.h"

namespace ConstItem {

// Item types.
constexpr uint32_t ITEM_TYPE_ARMOR = 0;
constexpr uint32_t ITEM_TYPE_BACK = 1;
constexpr uint32_t ITEM_TYPE_CONSUMABLE = 3;
constexpr uint32_t ITEM_TYPE_CRAFTING_MATERIAL = 5;
constexpr uint32_t ITEM_TYPE_GATHERING = 6;
constexpr uint32_t ITEM_TYPE_TRINKET = 15;
constexpr uint32_t ITEM_TYPE_WEAPON = 18;

constexpr uint32_t ARMOR_TYPES = 8;
constexpr uint32_t ARMOR_WEIGHT_CLASSES = 4;
constexpr uint32_t TRINKET_TYPES = 3;
constexpr uint32_t WEAPON_TYPES = 23;
constexpr uint32_t WEAPON_TYPE_SHIELD = 16;
constexpr uint32_t WEAPON_TYPE_BUNDLE_SMALL = 17;
constexpr uint32_t WEAPON_TYPE_BUNDLE_LARGE = 18;
constexpr uint32_t WEAPON_TYPE_TOY = 22;

// Scale types of GoldScale, DefenseScale and PowerScale.
constexpr uint32_t SCALE_MANUAL = 0;
constexpr uint32_t SCALE_ITEM_LEVEL = 1;
constexpr uint32_t SCALE_PLAYER_LEVEL = 2;

// Upgrade attributes: None, Power, Precision, Toughness, Vitality,
// CritDamage, Healing, ConditionDmg.
constexpr uint32_t ATTRIBUTES = 8;

constexpr uint32_t CHAR_MAX_LEVEL_MAX = 100;

struct PowerRange {
    int32_t min;
    int32_t max;
};

bool WeaponTypeIsTwoHanded(uint32_t weaponType);

uint32_t GetItemValueAtLevel(const Content::CItemDef* itemDef, int32_t level);
uint32_t GetItemValue(const Content::CItemDef* itemDef);

int32_t GetArmorDefense(uint32_t armorType, uint32_t weightClass, uint32_t rarity, uint32_t level);
int32_t GetWeaponDefense(uint32_t weaponType, uint32_t rarity, uint32_t level);
int32_t GetItemDefenseAtLevel(uint32_t level, const Content::CItemDef* itemDef);
// characterLevel 1..100.
int32_t GetItemDefense(const Content::CItemDef* itemDef, uint32_t characterLevel);

float GetWeaponPower(uint32_t rarity, uint32_t weaponType, uint32_t level, bool useMonsterTable);
PowerRange GetWeaponPowerRange(uint32_t weaponType, float power);
// characterLevel 1..100; {0, 0} for anything but a weapon.
PowerRange GetItemPowerRange(const Content::CItemDef* itemDef, uint32_t characterLevel, bool useMonsterTable);

float GetAttributeAdjustment(const Content::CItemDef* itemDef);
// Adds each attribute entry's multiplier x adjustment, rounded, to
// values[attribute] (ATTRIBUTES entries).
void AddUpgradeAttributes(const Content::CItemUpgradeDef* itemUpgrade, int32_t* values, float adjustment);
// The bonuses of the definition's default upgrade and of the component's
// upgrade (upgradeComponent may be null).
void GetItemAttributes(const Content::CItemDef* itemDef, const Content::CItemDef* upgradeComponent, int32_t* values);
// The Upgrade of the armour, back, gathering, trinket or weapon part, or null.
const Content::CItemUpgradeDef* GetDefaultUpgrade(const Content::CItemDef* itemDef);

}  // namespace ConstItem
