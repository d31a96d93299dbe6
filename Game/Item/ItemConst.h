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
constexpr uint32_t ITEM_TYPE_BAG = 2;
constexpr uint32_t ITEM_TYPE_CONSUMABLE = 3;
constexpr uint32_t ITEM_TYPE_CONTAINER = 4;
constexpr uint32_t ITEM_TYPE_CRAFTING_MATERIAL = 5;
constexpr uint32_t ITEM_TYPE_GATHERING = 6;
constexpr uint32_t ITEM_TYPE_GIZMO = 7;
constexpr uint32_t ITEM_TYPE_KEY = 8;
constexpr uint32_t ITEM_TYPE_MINI_DECK = 9;
constexpr uint32_t ITEM_TYPE_MINI_ORDER = 10;
constexpr uint32_t ITEM_TYPE_MINIPET = 11;
constexpr uint32_t ITEM_TYPE_PAGE = 12;
constexpr uint32_t ITEM_TYPE_TOOL = 13;
constexpr uint32_t ITEM_TYPE_TRAIT_GUIDE = 14;
constexpr uint32_t ITEM_TYPE_TRINKET = 15;
constexpr uint32_t ITEM_TYPE_TROPHY = 16;
constexpr uint32_t ITEM_TYPE_UPGRADE_COMPONENT = 17;
constexpr uint32_t ITEM_TYPE_WEAPON = 18;

constexpr uint32_t ITEM_TYPES = 19;

// Where an item is: the low 3 bits of its location word; the slot is in
// the other 13.
constexpr uint32_t LOCATION_NONE = 0;
constexpr uint32_t LOCATION_AGENT = 1;
constexpr uint32_t LOCATION_EQUIPMENT = 2;
constexpr uint32_t LOCATION_INVENTORY = 3;
constexpr uint32_t LOCATION_INVENTORY_ACCOUNT = 4;
constexpr uint32_t LOCATION_INVENTORY_BAG_SLOT = 5;
constexpr uint32_t LOCATION_INVENTORY_OVERFLOW = 6;
constexpr uint32_t LOCATIONS = 7;
constexpr uint32_t MAX_LOCATION_CAPACITY = 8191;

constexpr uint32_t MAX_STACK_QUANTITY = 255;
constexpr uint32_t COLOR_SLOTS = 4;
constexpr uint32_t MINI_DECK_MAX_MINIPET_COUNT = 15;
constexpr uint32_t MINI_DECK_MAX_ORDER_COUNT = 20;

// The server's item flag bits.
constexpr uint32_t ITEM_STATE_BIT0 = 0x01;
constexpr uint32_t ITEM_STATE_RENTAL_EXPIRED = 0x02;
constexpr uint32_t ITEM_STATE_RENTED = 0x04;
constexpr uint32_t ITEM_STATE_NOT_TRANSFERABLE = 0x08;
constexpr uint32_t ITEM_STATE_SOULBOUND = 0x10;

// Item definition Flags.
constexpr uint32_t ITEM_FLAG_MONSTER_ONLY = 2;
constexpr uint32_t ITEM_FLAG_NO_SALVAGE = 8;
constexpr uint32_t ITEM_FLAG_NO_SELL = 16;
constexpr uint32_t ITEM_FLAG_NO_TRADE = 32;
constexpr uint32_t ITEM_FLAG_NOT_UPGRADEABLE = 64;
constexpr uint32_t ITEM_FLAG_PVP_ONLY = 128;

// Container and gizmo Flags; gathering Flags; gizmo and tool Type.
constexpr uint32_t ITEM_PART_FLAG_STACKABLE = 1;
constexpr uint32_t ITEM_GATHERING_FLAG_UNLIMITED_USES = 1;
constexpr uint32_t ITEM_PART_TYPE_SALVAGE = 2;
constexpr uint32_t CONSUMABLE_TYPE_MEGAPHONE = 4;
constexpr uint32_t CONSUMABLE_TYPE_TRANSMUTATION = 5;
constexpr uint32_t CONTAINER_TYPE_GIFT_BOX = 1;

// Transmutability flags.
constexpr uint32_t TRANSMUTABILITY_GOOD = 0;
constexpr uint32_t TRANSMUTABILITY_SAME_ITEM = 0x01;
constexpr uint32_t TRANSMUTABILITY_NOT_TRANSMUTABLE = 0x02;
constexpr uint32_t TRANSMUTABILITY_ITEM_TYPE = 0x04;
constexpr uint32_t TRANSMUTABILITY_PVP = 0x08;
constexpr uint32_t TRANSMUTABILITY_PART_TYPE = 0x10;
constexpr uint32_t TRANSMUTABILITY_WEIGHT_CLASS = 0x20;
constexpr uint32_t TRANSMUTABILITY_MISSING = 0x40;

constexpr uint32_t DEFAULT_COLORS = 4;

// A colour's material values.
struct ColorMaterial {
    float brightness;
    float contrast;
    float hue;
    float saturation;
    float lightness;
};

// The material records of a colour.
constexpr uint32_t MATERIAL_CLOTH = 1;
constexpr uint32_t MATERIAL_LEATHER = 2;
constexpr uint32_t MATERIAL_METAL = 3;
// A colour without a dye.
constexpr ColorMaterial COLOR_MATERIAL_NONE = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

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
bool ItemIsStackable(const Content::CItemDef* itemDef);
bool ItemIsWeaponBundle(const Content::CItemDef* itemDef);
bool ItemIsConsumableType(const Content::CItemDef* itemDef, uint32_t consumableType);
bool ItemIsSalvageItem(const Content::CItemDef* itemDef);
bool ItemIsTransmutationWithSkin(const Content::CItemDef* itemDef);
// Professions 1..8, races 0..4, sex 0 male, 1 female, 2 none.
bool ItemCanBeUsedByProfession(const Content::CItemDef* itemDef, uint32_t profession);
bool ItemCanBeUsedByRace(const Content::CItemDef* itemDef, uint32_t race);
bool ItemCanBeUsedBySex(const Content::CItemDef* itemDef, uint32_t sex);
bool ItemCanTakeUpgrade(const Content::CItemDef* itemDef, const Content::CItemDef* upgradeItemDef);
bool ItemDefIsTradable(const Content::CItemDef* itemDef);
// Writes the uses of a tool or a limited gathering tool; false for others.
bool GetItemUses(const Content::CItemDef* itemDef, uint32_t* uses);
bool ItemDefSoulbindsOnUse(const Content::CItemDef* itemDef);

// The first item default of the content that matches the item's type and
// part type, or null.
const Content::CItemDefaultDef* FindItemDefault(const Content::CItemDef* itemDef);
// The reward table of the salvage entry for the item's level: its own
// entries first, then its item default's; null when none fits.
const Content::IContentDef* GetSalvageTable(const Content::CItemDef* itemDef);
bool ItemIsSalvageable(const Content::CItemDef* itemDef);

uint32_t GetItemTransmutability(const Content::CItemDef* itemDef);
uint32_t GetTransmutability(const Content::CItemDef* aItemDef, const Content::CItemDef* bItemDef);
uint32_t GetTransmutability(const Content::CItemDef* artItemDef, const Content::CItemDef* statsItemDef,
                            const Content::CItemDef* upgradeItemDef);
// A coded text.
const wchar* GetTransmutabilityText(uint32_t flags);

// An amount of the smallest coin in its three coins: copper = amount mod
// 100, silver = amount / 100 mod 100, gold = amount / 10000.
void SplitCoins(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold);
// A coded text of gold, silver and copper.
const wchar* FormatCoins(uint32_t amount);
// The starting dye colours of a race (0..4) and sex (0, 1); a colour the
// table leaves out leaves its record untouched.
void GetDefaultColors(uint32_t race, uint32_t sex, ColorMaterial out[DEFAULT_COLORS]);
// The colour's adjustment for a material (MATERIAL_CLOTH ...), from its
// default material when it lacks that one, neutral when it has neither;
// false, out untouched, for a null colour.
bool GetColorMaterial(const Content::CColorDef* color, uint32_t material, ColorMaterial* out);

uint32_t GetItemValueAtLevel(const Content::CItemDef* itemDef, int32_t level);
uint32_t GetItemValue(const Content::CItemDef* itemDef);
// A vendor inventory entry's price: its own cost, or when it has none its
// item's value times its quantity (0 without an item or a positive quantity).
int64_t GetVendorInventoryPrice(const Content::CVendorInventoryItem* entry);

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
