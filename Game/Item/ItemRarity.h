#pragma once
// The colours of the item rarities, with their text form "#RRGGBB".

#include "Core/Basics/Types.h"

// Rarity values 0 to 6: Junk, Basic, Common, Uncommon, Rare, Exotic, Legendary.
constexpr uint32_t ITEM_RARITIES = 7;
constexpr uint32_t ITEM_RARITY_TEXT_CHARS = 16;

struct ItemRarityColor {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;
    wchar text[ITEM_RARITY_TEXT_CHARS];
};

// Writes every entry's text from its colour; at start-up.
void ItemRarityColorsInit();
namespace Content {
struct CItemDef;
}

namespace ConstItem {

// The normal colour of a rarity and its text. A rarity past the table is
// logged and gives Junk's.
const ItemRarityColor* GetRarityColor(uint32_t rarity);
const wchar* GetRarityColorText(uint32_t rarity);
// The colour text of an item's name: the rarity's, or with an appearance
// definition the one colour of items shown with another's look; the dim
// column when dim is set.
const wchar* GetItemNameColorText(const Content::CItemDef* itemDef, const Content::CItemDef* artItemDef, bool dim);

}  // namespace ConstItem
