/*
 * Converts an item's defence and a weapon's strength from a character's real level to the
 * effective level it plays at. The item's scale mode picks the path: direct takes the value at the
 * effective level as it is, relative carries over how the item compares with the norm of the real
 * level, and a different mode takes the effective level's value. Outside direct mode a factor from
 * a content table is applied on top. The functions keep no state between calls.
 */
#include "Game/Char/CharSidekick.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>

using namespace Content;

namespace {

constexpr uint32_t SCALE_DIRECT = 0;
constexpr uint32_t SCALE_RELATIVE = 1;
// Caps both the table factor and the item-to-norm ratio, so a relative value can reach 2.0 * 2.0 =
// 4 times the norm of the effective level.
constexpr float RATIO_MAX = 2.0f;
constexpr int32_t CURVE_CENTRE = 79;

// The clamp keeps an item level of 0 or one above the maximum out of the level lookups.
uint32_t ItemLevel(const CItemDef* itemDef) {
    return static_cast<uint32_t>(std::clamp<int32_t>(itemDef->m_Level, 1, ConstItem::CHAR_MAX_LEVEL_MAX));
}

}  // namespace

float SidekickLevelMultiplier(uint32_t level, uint32_t effectiveLevel) {
    uint32_t isConfiguration = 0;
    const auto* table = ContentDefCast<CTableFloatDef>(
        CfgTableGetDef(CfgKey(u"Table.SidekickLevelMultipliers"), CTableFloatDef::TYPE, &isConfiguration));
    if (!table || isConfiguration || !table->GetDataCount())
        return 1.0f;
    // The subtraction is signed because the effective level can be the higher one: level 1 at
    // effective level 100 gives -20, which is then read as entry 0. Level 80 at effective level 30
    // reads entry 129.
    const int32_t index = static_cast<int32_t>(level) - static_cast<int32_t>(effectiveLevel) + CURVE_CENTRE;
    const float value = ContentTableValue(table, static_cast<uint32_t>(std::max(index, 0)));
    return value <= 0.1f ? 0.1f : std::min(value, RATIO_MAX);
}

uint32_t SidekickItemDefense(uint32_t level, uint32_t effectiveLevel, const CItemDef* itemDef) {
    if (!itemDef)
        return 0;
    const CItemArmor* armor = nullptr;
    const CItemWeapon* weapon = nullptr;
    if (itemDef->GetType() == CHAR_ITEM_TYPE_ARMOR)
        armor = itemDef->GetItemArmor();
    else if (itemDef->GetType() == CHAR_ITEM_TYPE_WEAPON)
        weapon = itemDef->GetItemWeapon();
    else
        return 0;
    if (!armor && !weapon) {
        LogPrintf(LOG_ERROR, u"Sidekick: item %u has no armour or weapon record.", itemDef->GetDataId());
        return 0;
    }
    const uint32_t mode = armor ? armor->GetDefenseScale() : weapon->m_DefenseScale;
    if (mode == SCALE_DIRECT)
        return static_cast<uint32_t>(std::max(ConstItem::GetItemDefense(itemDef, effectiveLevel), 0));
    float value;
    if (mode == SCALE_RELATIVE) {
        const float own = static_cast<float>(ConstItem::GetItemDefense(itemDef, ItemLevel(itemDef)));
        // The lower bound of 1 keeps the division below from dividing by zero. With own 120, 100
        // at the real level and 50 at the effective level, the value is 1.2 * 50 = 60 before the
        // table factor.
        const float normalAtLevel = static_cast<float>(std::max(ConstItem::GetItemDefenseAtLevel(level, itemDef), 1));
        const float normalAtEffective = static_cast<float>(ConstItem::GetItemDefenseAtLevel(effectiveLevel, itemDef));
        value = std::min(own / normalAtLevel, RATIO_MAX) * normalAtEffective;
    } else {
        value = static_cast<float>(ConstItem::GetItemDefense(itemDef, effectiveLevel));
    }
    // Negative defence becomes 0 before the conversion to unsigned, and a fraction rounds up.
    return MathCeilToUnsigned(SidekickLevelMultiplier(level, effectiveLevel) * std::max(value, 0.0f));
}

CharWeaponStrength SidekickWeaponStrength(uint32_t level, uint32_t effectiveLevel, const CItemDef* itemDef) {
    if (!itemDef || itemDef->GetType() != CHAR_ITEM_TYPE_WEAPON)
        return {0, 0};
    const CItemWeapon* weapon = itemDef->GetItemWeapon();
    if (!weapon) {
        LogPrintf(LOG_ERROR, u"Sidekick: weapon item %u has no weapon record.", itemDef->GetDataId());
        return {0, 0};
    }
    const uint32_t type = weapon->m_Type;
    const uint32_t rarity = itemDef->m_Rarity;
    if (weapon->m_PowerScale == SCALE_DIRECT) {
        const ConstItem::PowerRange range = ConstItem::GetItemPowerRange(itemDef, effectiveLevel, false);
        return {range.min, range.max};
    }
    const float atEffective = ConstItem::GetWeaponPower(rarity, type, effectiveLevel, false);
    float power = atEffective;
    if (weapon->m_PowerScale == SCALE_RELATIVE) {
        const float atLevel = ConstItem::GetWeaponPower(rarity, type, level, false);
        // Weapon power has no lower bound of 1 as defence has, so a zero divisor ends the
        // calculation here.
        if (atLevel == 0.0f) {
            LogPrintf(LOG_ERROR, u"Sidekick: weapon item %u has no power at level %u (playerLevelRawPower != 0.0f).",
                      itemDef->GetDataId(), level);
            return {0, 0};
        }
        const float own = ConstItem::GetWeaponPower(rarity, type, ItemLevel(itemDef), false);
        power = std::min(own / atLevel, RATIO_MAX) * atEffective;
    }
    // The factor scales the power before the range is formed, so both ends come from the same
    // scaled power.
    const ConstItem::PowerRange range =
        ConstItem::GetWeaponPowerRange(type, SidekickLevelMultiplier(level, effectiveLevel) * power);
    return {range.min, range.max};
}
