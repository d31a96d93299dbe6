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
// The entry for an item of that rarity: the first table's, or the second's
// with alternate set; for a second item the first single entry (the second
// with alternate set). A rarity past the table is logged and gives entry 0.
const ItemRarityColor* ItemGetRarityColor(uint32_t rarity, bool secondItem, bool alternate);
