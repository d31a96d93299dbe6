#pragma once
// What the appearance editor's widgets share: the appearance bytes, the
// race token composite data is looked up under, and the appearance bytes
// an option edits.

#include "Core/Basics/Types.h"

namespace Content {
struct CCharCreateConfigDef;
struct CCharCreateConfigOption;
}  // namespace Content

namespace Ui::CharAppearance {

constexpr uint32_t APPEARANCE_BYTES = 44;
constexpr uint32_t APPEARANCE_RACE = 27;
constexpr uint32_t APPEARANCE_SEX = 29;
// The second appearance index of an option that has none.
constexpr uint32_t APPEARANCE_NONE = 44;

// The editor's backgrounds, frames and marks, whose pictures no content
// names, are plain colours (0xAARRGGBB): a dark veil behind pictures and
// panels, and one light stroke for marks.
constexpr uint32_t APPEARANCE_BACKDROP_COLOR = 0x80101418;
constexpr uint32_t APPEARANCE_MARK_COLOR = 0xFFE6C878;

// The race token of a race and sex; 0 when they name no player species.
uint64_t AppearanceRaceToken(uint32_t race, uint32_t sex);
uint64_t AppearanceRaceTokenOf(const uint8_t data[APPEARANCE_BYTES]);
// The character-creation configuration of a race and sex; null when they
// have none.
const Content::CCharCreateConfigDef* AppearanceConfig(uint32_t race, uint32_t sex);
// The appearance index an option edits and its second index (APPEARANCE_NONE
// for none); false (logged) when its adjustment type is out of range.
bool AppearanceOptionIndexes(const Content::CCharCreateConfigOption* option, uint32_t* primary, uint32_t* second);

}  // namespace Ui::CharAppearance
