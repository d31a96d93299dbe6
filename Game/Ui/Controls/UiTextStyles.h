#pragma once
// The UI context's text-style record: the packed tokens of the 14 text-style
// names, found by token, each standing for its style number 1 to 14.

#include "Core/Basics/Types.h"
#include "Services/Token/Token.h"

constexpr uint32_t UI_TEXT_STYLES = 14;
// The style names, in font-index order; their packed tokens are the font
// table's keys.
inline constexpr const char* UI_TEXT_STYLE_NAMES[UI_TEXT_STYLES] = {
    "BANNER_SUB", "HW",           "HW_LARGE",  "NORMAL",       "NORMAL_EM", "NORMAL_LARGE", "NORMAL_SMALL",
    "HEADING_A",  "HEADING_A_EM", "HEADING_B", "HEADING_B_EM", "HEADING_C", "HEADING_C_EM", "WORLD_MAP_LABEL",
};

// Packed names the world map and the UI context use directly.
constexpr uint64_t UI_TOKEN_WORLD_MAP_LABEL = TokenFromStringA("WORLD_MAP_LABEL");
constexpr uint64_t UI_TOKEN_HEADING_C_EM = TokenFromStringA("HEADING_C_EM");

// The style number (1 to 14) of a packed style name, or 0.
uint32_t UiTextStyleFromToken(uint64_t token);
// The style number of a style name, or 0.
uint32_t UiTextStyleFromName(const char* name);
// The packed name of a font index (below UI_TEXT_STYLES); false for another index.
bool UiFontGetToken(uint32_t index, uint64_t* token);
