/*
 * Supplies the display colours for item rarities, both as bytes and as "#RRGGBB" text. The byte
 * values are fixed at compile time, but the text is written by ItemRarityColorsInit at startup, so
 * the text getters must not be used before that. All lookups go through RarityColor and return
 * pointers into static tables, which callers neither free nor change.
 */
#include "Game/Item/ItemRarity.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentDefs.h"

#include <utility>

namespace {

// Colours as red, green, blue; alpha is always 255.
constexpr uint32_t ITEM_RARITY_RGB[ITEM_RARITIES] = {
    0xA9A9A9, 0xFFFFFF, 0x4F9DFE, 0x2DC50E, 0xFFE51F, 0xFDA500, 0xDD2222,
};
constexpr uint32_t ITEM_RARITY_RGB_ALTERNATE[ITEM_RARITIES] = {
    0xA9A9A9, 0xA9A9A9, 0x87B2E7, 0x7DB373, 0xDDD27F, 0xE6BA68, 0xCF5E5E,
};
constexpr uint32_t ITEM_SECOND_RGB = 0xA02EF7;
constexpr uint32_t ITEM_SECOND_RGB_ALTERNATE = 0xA973C2;

// Stores the lowest byte first: 0x4F9DFE gives 0xFE, 0x9D, 0x4F and then 255. The text starts out
// zeroed.
constexpr ItemRarityColor ItemColor(uint32_t rgb) {
    return {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 255, {}};
}

template <size_t... I>
constexpr auto ItemColorTable(const uint32_t (&rgb)[ITEM_RARITIES], std::index_sequence<I...>) {
    // The array is wrapped in a struct because a function cannot return a bare array.
    struct Table {
        ItemRarityColor entry[ITEM_RARITIES];
    };
    // The index pack expands to one ItemColor call per rarity, so it must cover all ITEM_RARITIES
    // indexes; missing ones would leave zeroed entries.
    return Table{{ItemColor(rgb[I])...}};
}

// Not const, because the text is filled in later.
auto s_rarity = ItemColorTable(ITEM_RARITY_RGB, std::make_index_sequence<ITEM_RARITIES>());
auto s_rarityAlternate = ItemColorTable(ITEM_RARITY_RGB_ALTERNATE, std::make_index_sequence<ITEM_RARITIES>());
ItemRarityColor s_second = ItemColor(ITEM_SECOND_RGB);
ItemRarityColor s_secondAlternate = ItemColor(ITEM_SECOND_RGB_ALTERNATE);

void ItemColorWriteText(ItemRarityColor* color) {
    // Two padded digits per component keep the length fixed: 14 becomes 0E, not E. The buffer
    // needs room for seven characters and the terminator.
    StrPrintf(color->text, arrsize(color->text), u"#%02X%02X%02X", color->red, color->green, color->blue);
}

StartupExitFn ItemRarityStartup() {
    ItemRarityColorsInit();
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_ITEM, "Game.ItemRarity", ItemRarityStartup);

}  // namespace

void ItemRarityColorsInit() {
    for (uint32_t i = 0; i < ITEM_RARITIES; ++i) {
        ItemColorWriteText(&s_rarity.entry[i]);
        ItemColorWriteText(&s_rarityAlternate.entry[i]);
    }
    ItemColorWriteText(&s_second);
    ItemColorWriteText(&s_secondAlternate);
}

namespace {

const ItemRarityColor* RarityColor(uint32_t rarity, bool secondItem, bool alternate) {
    // Decided before the range check, so rarity is ignored here and an unknown one is not logged.
    if (secondItem)
        return alternate ? &s_secondAlternate : &s_second;
    // Falls back to entry 0 after logging, so callers never get null.
    if (rarity >= ITEM_RARITIES) {
        LogPrintf(LOG_ERROR, "Item rarity %u is not known", rarity);
        rarity = 0;
    }
    return alternate ? &s_rarityAlternate.entry[rarity] : &s_rarity.entry[rarity];
}

}  // namespace

namespace ConstItem {

const ItemRarityColor* GetRarityColor(uint32_t rarity) {
    return RarityColor(rarity, false, false);
}

const wchar* GetRarityColorText(uint32_t rarity) {
    return RarityColor(rarity, false, false)->text;
}

// Any non-null artItemDef selects the second colour whatever the rarity; dim picks the alternate
// table.
const wchar* GetItemNameColorText(const Content::CItemDef* itemDef, const Content::CItemDef* artItemDef, bool dim) {
    ASSERTMSG(itemDef, "itemDef");
    return RarityColor(itemDef->GetRarity(), artItemDef != nullptr, dim)->text;
}

}  // namespace ConstItem
