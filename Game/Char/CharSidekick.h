#pragma once
// Sidekick scaling: item defence and weapon strength of a character that
// plays at an effective level other than its own.

#include "Core/Basics/Types.h"

namespace Content {
struct CItemDef;
}

struct CharWeaponStrength {
    int32_t min;
    int32_t max;
};

// The content's curve "Vlm.Common.Table.SidekickLevelMultipliers" read at
// level - effective level + 79, within 0.1..2.0; 1.0 without the curve.
float SidekickLevelMultiplier(uint32_t level, uint32_t effectiveLevel);
// Levels 1..100. 0 for an item that is neither armour nor weapon, and
// (logged) for one without its armour or weapon record.
uint32_t SidekickItemDefense(uint32_t level, uint32_t effectiveLevel, const Content::CItemDef* itemDef);
// {0, 0} for an item that is not a weapon, and (logged) for a weapon without
// its weapon record or without power at the real level.
CharWeaponStrength SidekickWeaponStrength(uint32_t level, uint32_t effectiveLevel, const Content::CItemDef* itemDef);
