/*
 * Works out an item's gold value, defence, weapon power and attribute bonuses from its content
 * definition. Most results are a product of a base number for the level, a factor for the item's
 * type and a factor for its rarity. Where a definition sets its scale to manual, value, defence
 * and power come straight from the stored numbers. Otherwise defence and power take their level
 * from ScaledLevel, which adds a rarity bonus, so rarity counts twice: in the level and in the
 * multiplier. Attribute bonuses are added into an array that the caller supplies. Nothing is kept
 * between calls, and the tables are constant.
 */
#include "Game/Item/ItemConst.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ConstTables.h"
#include "Game/Item/ItemRarity.h"

#include <algorithm>

using namespace Content;

namespace ConstItem {

namespace {

// Rows are armour types, columns weight classes; class 0 gives no defence. The entries are shares
// of the level's base defence: in the last column Coat, Leggings, Gloves, Helm, Boots and
// Shoulders add up to 0.3 + 0.2 + 0.15 + 0.1 + 0.15 + 0.1 = 1.0. Changing one row therefore shifts
// the total of a full set.
constexpr float s_armorDefenseScale[ARMOR_TYPES][ARMOR_WEIGHT_CLASSES] = {
    {0, 0.26f, 0.28f, 0.3f},  // Coat
    {0, 0.16f, 0.18f, 0.2f},  // Leggings
    {0, 0.11f, 0.13f, 0.15f}, // Gloves
    {0, 0.06f, 0.08f, 0.1f},  // Helm
    {0, 0.06f, 0.08f, 0.1f},  // HelmAquatic
    {0, 0.11f, 0.13f, 0.15f}, // Boots
    {0, 0.06f, 0.08f, 0.1f},  // Shoulders
    {0, 0.06f, 0.08f, 0.1f},  // Masque
};

// The last two rarities share 1.0, so between them defence differs only through the level bonus, 4
// against 5.
constexpr float s_defenseRarityMultiplierLut[ITEM_RARITIES] = {0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f};
constexpr float s_powerRarityMultiplierLut[ITEM_RARITIES] = {0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f};
constexpr float s_attributeAdjustmentRarityMultiplierLut[ITEM_RARITIES] = {0.7f, 0.75f, 0.8f, 0.85f,
                                                                           0.9f, 1.0f,  1.0f};
// Far steeper than the other rarity tables: from the lowest to the highest rarity the value grows
// about 33 times.
constexpr float s_valueRarityMultiplierLut[ITEM_RARITIES] = {0.3f, 0.5f, 1.0f, 2.0f, 5.0f, 7.0f, 10.0f};

// Only weapon type 16 gives defence; for every other type the product is 0.
constexpr float s_weaponDefenseScale[WEAPON_TYPES] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0.05f, 0, 0, 0, 0, 0, 0};

struct WeaponPowerScale {
    float scale;
    // A fraction of the power, taken off for the lower bound and added for the upper one. The last
    // weapon type has 0, so its two bounds are equal.
    float spread;
};
constexpr WeaponPowerScale s_weaponPowerScale[WEAPON_TYPES] = {
    {1.0f, 0.05f},  {1.1f, 0.06f}, {1.05f, 0.08f}, {1.0f, 0.05f}, {1.0f, 0.1f},  {1.0f, 0.03f},
    {1.1f, 0.05f},  {1.0f, 0.06f}, {1.0f, 0.08f},  {1.1f, 0.1f},  {1.15f, 0.1f}, {1.0f, 0.06f},
    {1.1f, 0.06f},  {0.9f, 0.03f}, {0.9f, 0.08f},  {0.9f, 0.05f}, {0.9f, 0.06f}, {1.0f, 0.05f},
    {1.0f, 0.05f},  {1.0f, 0.05f}, {1.0f, 0.05f},  {1.0f, 0.05f}, {1.0f, 0.0f},
};

constexpr float s_valueArmorTypeScale[ARMOR_TYPES] = {1.5f, 1.4f, 0.9f, 1.25f, 1.25f, 1.0f, 1.1f, 1.25f};
constexpr float s_valueTrinketTypeScale[TRINKET_TYPES] = {1.25f, 2.0f, 1.5f};
// The 1.5 entries are the types that WeaponTypeIsTwoHanded lists, except type 18. Types 17 and 18
// have factor 0 and so are worth nothing unless their value is manual. Keep the table and that
// list in step when types change.
constexpr float s_valueWeaponTypeScale[WEAPON_TYPES] = {1.0f, 1.5f, 1.5f, 1.5f, 1.0f, 1.0f, 1.5f, 1.0f,
                                                        1.0f, 1.5f, 1.5f, 1.0f, 1.5f, 1.0f, 1.0f, 1.0f,
                                                        1.0f, 0.0f, 0.0f, 1.5f, 1.5f, 1.5f, 1.0f};

constexpr float s_attributeAdjustmentArmorScale[ARMOR_TYPES] = {0.09f, 0.06f, 0.03f, 0.04f,
                                                                0.04f, 0.03f, 0.03f, 0.0f};
constexpr float s_attributeAdjustmentTrinketScale[TRINKET_TYPES] = {0.05f, 0.08f, 0.06f};

uint32_t RarityLevelBonus(uint32_t rarity) {
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < Content::ITEM_RARITIES");
    // Rarities 0 and 1 give no bonus, 2 gives 1 and 6 gives 5. The test also keeps rarity 0 from
    // wrapping round in the unsigned subtraction.
    return rarity >= 2 ? rarity - 1 : 0;
}

// The definition's level raised by the rarity bonus, within 0 and the level
// cap (a content level may be negative).
uint32_t BonusLevel(int32_t level, uint32_t rarity) {
    // Widened to a signed 64-bit sum first: adding the unsigned bonus to a negative 32-bit level
    // would turn it into a huge number, which the clamp would take for the cap. Level -5 with
    // bonus 3 gives -2, and so 0.
    const int64_t raised = int64_t{level} + RarityLevelBonus(rarity);
    return static_cast<uint32_t>(std::clamp<int64_t>(raised, 0, CHAR_MAX_LEVEL_MAX));
}

// The level a scale type asks for; Manual is answered by the caller.
uint32_t ScaledLevel(uint32_t scaleType, const CItemDef* itemDef, uint32_t characterLevel) {
    switch (scaleType) {
    case SCALE_ITEM_LEVEL:
        return BonusLevel(itemDef->GetLevel(), itemDef->GetRarity());
    case SCALE_PLAYER_LEVEL:
        return BonusLevel(static_cast<int32_t>(characterLevel), itemDef->GetRarity());
    default:
        // SCALE_MANUAL lands here as well, which is why GetItemDefense and GetItemPowerRange deal
        // with it before they call.
        DEFAULT_FATAL(scaleType);
        return 0;
    }
}

// The entry of a by-part-type table for the definition's armour or
// trinket part.
float ArmorFactor(const CItemDef* itemDef, const float (&table)[ARMOR_TYPES], const char* assertion) {
    // The definition must have its armour part; callers come here only for ITEM_TYPE_ARMOR. The
    // table is taken as a reference to an array of fixed size, so one of another length does not
    // compile, and the assertion text lets the message name the caller's table.
    const uint32_t type = itemDef->GetItemArmor()->GetType();
    ASSERTMSG(type < ARMOR_TYPES, assertion);
    return table[type];
}

float TrinketFactor(const CItemDef* itemDef, const float (&table)[TRINKET_TYPES], const char* assertion) {
    const uint32_t type = itemDef->GetItemTrinket()->GetType();
    ASSERTMSG(type < TRINKET_TYPES, assertion);
    return table[type];
}

}  // namespace

bool WeaponTypeIsTwoHanded(uint32_t weaponType) {
    switch (weaponType) {
    // The answer doubles the attribute factor in GetAttributeAdjustment, so a type added here also
    // gains stronger upgrades.
    case 1: case 2: case 3: case 6: case 9: case 10: case 12: case 18: case 19: case 20: case 21:
        return true;
    default:
        return false;
    }
}

uint32_t GetItemValueAtLevel(const CItemDef* itemDef, int32_t level) {
    ASSERTMSG(itemDef, "itemDef");
    // A manual value ignores the level argument, as well as type and rarity.
    if (itemDef->GetGoldScale() == SCALE_MANUAL)
        return static_cast<uint32_t>(itemDef->GetValue());
    // Rounded down before the other factors, so odd levels lose a half: level 5 gives 7, not 7.5.
    // The level is used as passed, without the rarity bonus that defence and power get.
    const int32_t levelFactor = MathFloorToInt(static_cast<float>(level) * 1.5f);
    float typeFactor = 1.0f;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        typeFactor = ArmorFactor(itemDef, s_valueArmorTypeScale, "armorType < arrsize(s_valueArmorTypeScale)");
        break;
    case ITEM_TYPE_CONSUMABLE:
        typeFactor = 0.5f;
        break;
    case ITEM_TYPE_CRAFTING_MATERIAL:
        typeFactor = 0.25f;
        break;
    case ITEM_TYPE_TRINKET:
        typeFactor =
            TrinketFactor(itemDef, s_valueTrinketTypeScale, "trinketType < arrsize(s_valueTrinketTypeScale)");
        break;
    case ITEM_TYPE_WEAPON: {
        const uint32_t type = itemDef->GetItemWeapon()->GetType();
        ASSERTMSG(type < WEAPON_TYPES, "weaponType < arrsize(s_valueWeaponTypeScale)");
        typeFactor = s_valueWeaponTypeScale[type];
        break;
    }
    // Types without a case keep the factor 1.0, so level and rarity alone decide their value.
    default:
        break;
    }
    const uint32_t rarity = itemDef->GetRarity();
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < arrsize(s_valueRarityMultiplierLut)");
    // Level 5, rarity 4 and weapon type 1 give 7 * 5.0 = 35, then 35 * 1.5 = 52.5, rounded up to
    // 53.
    const float byLevel = s_valueRarityMultiplierLut[rarity] * static_cast<float>(levelFactor);
    return static_cast<uint32_t>(MathCeilToInt(byLevel * typeFactor));
}

uint32_t GetItemValue(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    return GetItemValueAtLevel(itemDef, itemDef->GetLevel());
}

int64_t GetVendorInventoryPrice(const Content::CVendorInventoryItem* entry) {
    // A cost set on the entry is the price for the whole entry: it is not multiplied by the
    // quantity. Zero means that the price is worked out from the item.
    if (entry->GetCost())
        return entry->GetCost();
    const auto* item = Content::ContentDefCast<CItemDef>(entry->GetName());
    // An entry that names no item, or has no positive quantity, is priced at 0.
    if (!item || entry->GetQuantity() <= 0)
        return 0;
    // Widened before the multiplication, since the product can pass 32 bits: 3,000,000 * 2,000 is
    // 6,000,000,000.
    return static_cast<int64_t>(GetItemValue(item)) * entry->GetQuantity();
}

// Expects a level that already includes the rarity bonus; the rarity passed here picks only the
// multiplier.
int32_t GetArmorDefense(uint32_t armorType, uint32_t weightClass, uint32_t rarity, uint32_t level) {
    ASSERTMSG(armorType < ARMOR_TYPES, "armorType < arrsize(s_armorDefenseScale)");
    ASSERTMSG(weightClass < ARMOR_WEIGHT_CLASSES, "weightClass < arrsize(s_armorDefenseScale[0])");
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < arrsize(s_defenseRarityMultiplierLut)");
    const float scaled =
        static_cast<float>(ConstTableGetPlayerItemDefense(level)) * s_armorDefenseScale[armorType][weightClass];
    // Rounded up once, at the end. With a base of 100, a Helm of weight class 1 and rarity 2 give
    // 100 * 0.06 * 0.8 = 4.8, so 5. Any positive product therefore gives at least 1.
    return MathCeilToInt(scaled * s_defenseRarityMultiplierLut[rarity]);
}

int32_t GetWeaponDefense(uint32_t weaponType, uint32_t rarity, uint32_t level) {
    ASSERTMSG(weaponType < WEAPON_TYPES, "weaponType < arrsize(s_weaponDefenseScale)");
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < arrsize(s_defenseRarityMultiplierLut)");
    const float scaled = static_cast<float>(ConstTableGetPlayerItemDefense(level)) * s_weaponDefenseScale[weaponType];
    return MathCeilToInt(scaled * s_defenseRarityMultiplierLut[rarity]);
}

// Does not look at the defence scale, so a manual definition gets a table result here;
// GetItemDefense is the one that respects the stored number.
int32_t GetItemDefenseAtLevel(uint32_t level, const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    switch (itemDef->GetType()) {
    case ITEM_TYPE_WEAPON:
        return GetWeaponDefense(itemDef->GetItemWeapon()->GetType(), itemDef->GetRarity(), level);
    case ITEM_TYPE_ARMOR: {
        const CItemArmor* armor = itemDef->GetItemArmor();
        return GetArmorDefense(armor->GetType(), armor->GetWeightClass(), itemDef->GetRarity(), level);
    }
    default:
        return 0;
    }
}

int32_t GetItemDefense(const CItemDef* itemDef, uint32_t characterLevel) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(characterLevel > 0, "characterLevel > 0");
    ASSERTMSG(characterLevel <= CHAR_MAX_LEVEL_MAX, "characterLevel <= CHAR_MAX_LEVEL_MAX");
    uint32_t scaleType;
    // Both variables are set in the two cases below, and the default returns before either is
    // read. A new case has to set both.
    int32_t manualDefense;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        scaleType = itemDef->GetItemArmor()->GetDefenseScale();
        manualDefense = itemDef->GetItemArmor()->GetDefense();
        break;
    case ITEM_TYPE_WEAPON:
        scaleType = itemDef->GetItemWeapon()->GetDefenseScale();
        manualDefense = itemDef->GetItemWeapon()->GetDefense();
        break;
    default:
        return 0;
    }
    // Must come before ScaledLevel, which treats the manual scale as a fatal error.
    if (scaleType == SCALE_MANUAL)
        return manualDefense;
    return GetItemDefenseAtLevel(ScaledLevel(scaleType, itemDef, characterLevel), itemDef);
}

// Takes rarity before weapon type, the reverse of GetWeaponDefense. Both are uint32_t, so swapped
// arguments would compile without complaint. The result stays unrounded, which leaves the rounding
// to GetWeaponPowerRange.
float GetWeaponPower(uint32_t rarity, uint32_t weaponType, uint32_t level, bool useMonsterTable) {
    ASSERTMSG(weaponType < WEAPON_TYPES, "weaponType < arrsize(s_weaponPowerScale)");
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < arrsize(s_powerRarityMultiplierLut)");
    // The flag changes only the base table; the weapon and rarity factors apply to both.
    const uint32_t base = useMonsterTable ? ConstTableGetMonsterPower(level) : ConstTableGetPlayerItemPower(level);
    const float scaled = s_weaponPowerScale[weaponType].scale * static_cast<float>(base);
    return scaled * s_powerRarityMultiplierLut[rarity];
}

PowerRange GetWeaponPowerRange(uint32_t weaponType, float power) {
    ASSERTMSG(weaponType < WEAPON_TYPES, "weaponType < arrsize(s_weaponPowerScale)");
    const float spread = power * s_weaponPowerScale[weaponType].spread;
    // Both bounds round up. Power 110 with weapon type 0 has a spread of 5.5, so 104.5 and 115.5
    // become 105 and 116.
    return {MathCeilToInt(power - spread), MathCeilToInt(power + spread)};
}

PowerRange GetItemPowerRange(const CItemDef* itemDef, uint32_t characterLevel, bool useMonsterTable) {
    ASSERTMSG(itemDef, "itemDef");
    ASSERTMSG(characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX,
              "characterLevel > 0 && characterLevel <= CHAR_MAX_LEVEL_MAX");
    if (itemDef->GetType() != ITEM_TYPE_WEAPON)
        return {0, 0};
    const CItemWeapon* weapon = itemDef->GetItemWeapon();
    // The two stored bounds are used as they stand, with no rarity, spread or level applied.
    if (weapon->GetPowerScale() == SCALE_MANUAL)
        return {weapon->GetPower()[0], weapon->GetPower()[1]};
    const uint32_t level = ScaledLevel(weapon->GetPowerScale(), itemDef, characterLevel);
    return GetWeaponPowerRange(weapon->GetType(),
                               GetWeaponPower(itemDef->GetRarity(), weapon->GetType(), level, useMonsterTable));
}

float GetAttributeAdjustment(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    const uint32_t rarity = itemDef->GetRarity();
    ASSERTMSG(rarity < ITEM_RARITIES, "rarity < arrsize(s_attributeAdjustmentRarityMultiplierLut)");
    // Always the item's own level with its rarity bonus; no character level enters here, unlike
    // defence and power.
    const float base = static_cast<float>(ConstTableGetItemUpgradeAttributeBase(BonusLevel(itemDef->GetLevel(), rarity)));
    float factor = 0.0f;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        factor = ArmorFactor(itemDef, s_attributeAdjustmentArmorScale,
                             "armorType < arrsize(s_attributeAdjustmentArmorScale)");
        break;
    case ITEM_TYPE_BACK:
        factor = 0.02f;
        break;
    case ITEM_TYPE_TRINKET:
        factor = TrinketFactor(itemDef, s_attributeAdjustmentTrinketScale,
                               "trinketType < arrsize(s_attributeAdjustmentTrinketScale)");
        break;
    case ITEM_TYPE_WEAPON:
        // A two-handed weapon counts twice as much as a one-handed one, so it equals a pair of
        // them.
        factor = WeaponTypeIsTwoHanded(itemDef->GetItemWeapon()->GetType()) ? 0.16f : 0.08f;
        break;
    // Other types keep factor 0. That includes gathering items: GetDefaultUpgrade can find an
    // upgrade for them, but the adjustment that scales it is 0.
    default:
        break;
    }
    const float multiplier = s_attributeAdjustmentRarityMultiplierLut[rarity] * factor;
    return base * multiplier;
}

// Adds to values and never clears it, so several upgrades can be summed. The array must have
// ATTRIBUTES entries, and the caller sets the starting numbers.
void AddUpgradeAttributes(const CItemUpgradeDef* itemUpgrade, int32_t* values, float adjustment) {
    ASSERTMSG(itemUpgrade, "itemUpgrade");
    for (uint32_t i = 0; i < itemUpgrade->GetAttributeUpgradeCount(); ++i) {
        const CItemUpgradeAttribute* entry = itemUpgrade->GetAttributeUpgrade(i);
        // Content data: an attribute past the list is left out.
        if (entry->GetAttribute() >= ATTRIBUTES) {
            LogPrintf(LOG_ERROR, u"ConstItem: upgrade attribute %u is unknown.", entry->GetAttribute());
            continue;
        }
        // Each entry is rounded before it is added: two entries of 2.4 for the same attribute add
        // 2 + 2 = 4, not 5.
        values[entry->GetAttribute()] += static_cast<int32_t>(MathRoundToUnsigned(entry->GetMultiplier() * adjustment));
    }
}

void GetItemAttributes(const CItemDef* itemDef, const CItemDef* upgradeComponent, int32_t* values) {
    ASSERTMSG(itemDef, "itemDef");
    // Worked out once from the item that carries the upgrades. The component is scaled by this
    // too, so its own level and rarity play no part, and the same component gives more in a
    // stronger item.
    const float adjustment = GetAttributeAdjustment(itemDef);
    if (const CItemUpgradeDef* upgrade = GetDefaultUpgrade(itemDef))
        AddUpgradeAttributes(upgrade, values, adjustment);
    if (upgradeComponent) {
        const CItemUpgradeComponent* component = upgradeComponent->GetItemUpgradeComponent();
        // A definition without a component part, or whose upgrade is of another class, adds
        // nothing and is not reported.
        if (component) {
            if (const auto* upgrade = ContentDefCast<CItemUpgradeDef>(component->GetUpgrade()))
                AddUpgradeAttributes(upgrade, values, adjustment);
        }
    }
}

const CItemUpgradeDef* GetDefaultUpgrade(const CItemDef* itemDef) {
    ASSERTMSG(itemDef, "itemDef");
    // A part the definition lacks gives no upgrade.
    const IContentDef* upgrade = nullptr;
    switch (itemDef->GetType()) {
    case ITEM_TYPE_ARMOR:
        if (const CItemArmor* armor = itemDef->GetItemArmor())
            upgrade = armor->GetUpgrade();
        break;
    case ITEM_TYPE_BACK:
        if (const CItemBack* back = itemDef->GetItemBack())
            upgrade = back->GetUpgrade();
        break;
    case ITEM_TYPE_GATHERING:
        if (const CItemGathering* gathering = itemDef->GetItemGathering())
            upgrade = gathering->GetUpgrade();
        break;
    case ITEM_TYPE_TRINKET:
        if (const CItemTrinket* trinket = itemDef->GetItemTrinket())
            upgrade = trinket->GetUpgrade();
        break;
    case ITEM_TYPE_WEAPON:
        if (const CItemWeapon* weapon = itemDef->GetItemWeapon())
            upgrade = weapon->GetUpgrade();
        break;
    // Types without a built-in upgrade leave here, so callers have to test the result for null, as
    // GetItemAttributes does.
    default:
        return nullptr;
    }
    // The parts hand out the general IContentDef, so the conversion is done once here for all five
    // kinds.
    return ContentDefCast<CItemUpgradeDef>(upgrade);
}

}  // namespace ConstItem
