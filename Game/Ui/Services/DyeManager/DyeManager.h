#pragma once
// Dyes: colour definitions of the content handled as pointers, the dye
// palette, the seventeen dyeable equipment slots with their four colour
// channels, and the game side the dye manager and its layout work on (the
// player's dye collection, the preview character's inventory and items, the
// composite data), reached through one installable seam.

#include "Core/Basics/Types.h"
#include "Game/Composite/CompositeAppearance.h"

namespace Content {
struct CColorDef;
struct CColorPaletteDef;
struct CColorPaletteEntry;
struct CItemArmor;
}  // namespace Content
namespace CharClient {
class ICharacter;
class IInventory;
class IInventoryNotify;
}  // namespace CharClient
namespace ItemClient {
class IItem;
}

namespace Ui {
using Dye = const Content::CColorDef*;
}

// Colour channels of a dyeable item.
constexpr uint32_t DYE_SLOT_COUNT = 4;
// Dyeable equipment slots, and the dye slot of any other equipment slot.
constexpr uint32_t DYE_EQUIP_SLOTS = 17;
constexpr uint32_t DYE_SLOT_NONE = 17;
// The equipment slot of a number outside the dye slots.
constexpr uint32_t DYE_EQUIP_SLOT_NONE = 59;
constexpr uint32_t DYE_CHAR_EQUIP_SLOTS = 59;
constexpr uint32_t DYE_DEFAULT_DATA_ID = 1;
constexpr uint32_t DYE_PALETTE_TYPE = 56;
constexpr const wchar* DYE_PALETTE_NAME = u"Vlm.Common.Color.Dye";
// The configuration entry of the identity dye, "Vlm.Common.Color.Dye Identity".
constexpr uint32_t DYE_CONFIG_IDENTITY = 42;
// The material index a material class outside 0..2 gives: no index.
constexpr uint32_t DYE_MATERIAL_INDEX_NONE = 0xFFFFFFFFu;

// The dye slot (0..16) of an equipment slot, DYE_SLOT_NONE for the others.
uint32_t DyeEquipSlotToDyeSlot(uint32_t equipSlot);
// The equipment slot of a dye slot, DYE_EQUIP_SLOT_NONE outside 0..16.
uint32_t DyeDyeSlotToEquipSlot(uint32_t dyeSlot);
bool DyeIsEquipSlotDyeable(uint32_t equipSlot);

// The "Vlm.Common.Color.Dye" palette; null (logged) when the content lacks it.
const Content::CColorPaletteDef* DyeGetPalette();
const Content::CColorPaletteEntry* DyeFindPaletteEntry(Ui::Dye dye, const Content::CColorPaletteDef* palette);
// The dye's display name as coded text.
const wchar* DyeGetName(Ui::Dye dye);
// The five values of the dye's material entry for the index (the entry of
// that type, else its type-0 entry); all zero without an entry.
Composite::DyeColor DyeGetMaterialParams(Ui::Dye dye, uint32_t materialIndex);
// How many of the item's colour channels take dye (0 for no item).
uint32_t DyeCountItemChannels(ItemClient::IItem* item);
uint32_t DyeCountEquipSlotChannels(CharClient::IInventory* inventory, uint32_t equipSlot);
// Colour slot 0..3 is channel 0..3.
uint32_t DyeSlotToColorChannel(uint32_t slot);
// Material class 0, 1, 2 gives index 1, 2, 3; another class (composite data)
// is logged and gives DYE_MATERIAL_INDEX_NONE.
uint32_t DyeMaterialToIndex(uint32_t material);
// The displayed colour {r, g, b, 255}; false (out untouched) without a
// palette.
bool DyeColorToRgb(uint8_t out[4], Ui::Dye dye, uint32_t materialIndex, const Content::CColorPaletteDef* palette);
bool DyeColorToRgbDefault(uint8_t out[4], Ui::Dye dye);
bool DyeColorToRgbMaterial(uint8_t out[4], Ui::Dye dye, uint32_t materialIndex);
// The dye with data id 1 (null when the content lacks it).
Ui::Dye DyeGetDefault();
// The armour's own dye of a channel, or the default dye.
Ui::Dye DyeGetArmorDefault(const Content::CItemArmor* armor, uint32_t channel);
void DyeIdsToDyes(Ui::Dye out[DYE_SLOT_COUNT], const uint32_t ids[DYE_SLOT_COUNT]);
// The content armour of an item, or null.
const Content::CItemArmor* DyeGetItemArmor(ItemClient::IItem* item);

namespace Ui {

// What the dyes need of the game. The built-in one works on the character
// client, the item layer and the composite data; tests install their own.
class IDyeWorld {
public:
    virtual ~IDyeWorld() = default;
    // The controlled player's dye collection, walked from its first dye.
    virtual Dye GetFirstUnlockedDye() = 0;
    virtual Dye GetNextUnlockedDye(Dye dye) = 0;
    // Whether the player of the character owns the dye.
    virtual bool IsDyeUnlocked(CharClient::ICharacter* character, Dye dye) = 0;
    virtual bool HasInventory(CharClient::ICharacter* character) = 0;
    virtual void AddInventoryNotify(CharClient::ICharacter* character, CharClient::IInventoryNotify* notify,
                                    const wchar* name) = 0;
    virtual void RemoveInventoryNotify(CharClient::ICharacter* character, CharClient::IInventoryNotify* notify,
                                       const wchar* name) = 0;
    virtual ItemClient::IItem* GetEquippedItem(CharClient::ICharacter* character, uint32_t equipSlot) = 0;
    // The inventory's dye request: the four data ids (0 for none) and the item.
    virtual void RequestDyeArmor(CharClient::ICharacter* character, const Dye dyes[DYE_SLOT_COUNT],
                                 ItemClient::IItem* item) = 0;
    // The four dye data ids an item has; false when it is no armour.
    virtual bool GetItemDyeIds(CharClient::ICharacter* character, ItemClient::IItem* item,
                               uint32_t out[DYE_SLOT_COUNT]) = 0;
    // The composite module's current model key.
    virtual uint64_t GetModelKey() = 0;
    virtual uint32_t GetChannelMaterialClass(uint32_t channel, uint64_t modelKey, uint64_t appearanceKey) = 0;
    virtual bool IsChannelDyeable(uint32_t channel, uint64_t modelKey, uint64_t appearanceKey) = 0;
};

}  // namespace Ui

Ui::IDyeWorld* DyeWorld();
// Installs a seam in place of the built-in one (null: the built-in one again).
void DyeWorldSet(Ui::IDyeWorld* world);
