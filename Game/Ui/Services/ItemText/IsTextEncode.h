#pragma once
// Coded texts of item definitions as a character sees them: the name in its
// rarity colour and the description block (type line, weapon strength,
// defense, attributes, upgrade bonuses, requirements, description). Free
// functions without state; every result lives in the thread's text pool.
//
// An upgrade component is the item definition of the component (its
// UpgradeComponent part gives the bonus set, suffix and attributes).

#include "Core/Basics/Types.h"

namespace CharClient {
class ICharacter;
class ICoreStats;
class IInventory;
}  // namespace CharClient
namespace Content {
struct CItemDef;
}
namespace ItemClient {
class IItem;
}

namespace Ui {

constexpr uint32_t IS_TEXT_COLOR_FORM_NORMAL = 0;
constexpr uint32_t IS_TEXT_COLOR_FORM_DIM = 1;

const wchar* IsTextEncodeItemDescription(const Content::CItemDef* itemDef, const Content::CItemDef* artDef,
                                         const Content::CItemDef* upgrade, CharClient::ICharacter* character,
                                         bool compare, const Content::CItemDef* compareTo);
const wchar* IsTextEncodeItemInstanceDescription(ItemClient::IItem* item, const Content::CItemDef* upgrade,
                                                 CharClient::ICharacter* character, bool compare,
                                                 const Content::CItemDef* compareTo);

// count >= 1; the first in the normal colour form, the second dim.
const wchar* IsTextEncodeItemName(const Content::CItemDef* itemDef, const Content::CItemDef* artDef, uint32_t count);
const wchar* IsTextEncodeItemNameDim(const Content::CItemDef* itemDef, const Content::CItemDef* artDef,
                                     uint32_t count);
const wchar* IsTextEncodeItemNameEx(const Content::CItemDef* itemDef, const Content::CItemDef* artDef,
                                    const Content::CItemDef* upgrade, uint32_t count, uint32_t colorForm);
// The count comes from the stack unless single is set.
const wchar* IsTextEncodeItemInstanceName(ItemClient::IItem* item, uint32_t colorForm, bool single);
const wchar* IsTextEncodeItemInstanceName(ItemClient::IItem* item, uint32_t colorForm);

const wchar* IsTextEncodeTypeLine(const Content::CItemDef* itemDef, const Content::CItemDef* artDef, bool unusable);
const wchar* IsTextEncodeItemTypeText(const Content::CItemDef* itemDef);
const wchar* IsTextEncodeWeaponTypeName(uint32_t weaponType);
// The empty text when the definition has no defense at the level.
const wchar* IsTextEncodeDefense(const Content::CItemDef* itemDef, uint32_t level, bool compare,
                                 const Content::CItemDef* compareTo);
const wchar* IsTextEncodeStatLine(uint32_t attribute, uint32_t value, bool compare, uint32_t compareValue);
const wchar* IsTextEncodeItemRequirements(const Content::CItemDef* itemDef, CharClient::IInventory* inventory,
                                      const CharClient::ICoreStats* coreStats);
const wchar* IsTextEncodeWeaponStrengthCompare(const Content::CItemDef* weaponDef, const Content::CItemDef* artDef,
                                               uint32_t level, bool compare, const Content::CItemDef* compareTo);
// compareCount >= 1; the compared range spans the whole list.
const wchar* IsTextEncodeWeaponStrengthList(const Content::CItemDef* weaponDef, const Content::CItemDef* artDef,
                                            uint32_t level, bool compare, const Content::CItemDef* const* compareList,
                                            uint32_t compareCount);

// Rarity colour strings: Common's, and Common's or Junk's by the flag.
const wchar* IsTextEncodeEnabledColor();
const wchar* IsTextEncodeStateColor(bool enabled);

}  // namespace Ui
