#pragma once
// The process-wide palette of 13 tool-panel colours (0xAARRGGBB), one of six
// built-in palettes. Roles: 0 input background, 2 text, 4 highlight, 7 window
// border, 8 panel background and outline, 9 caption text, 10 caption
// background.

#include "Core/Basics/Types.h"

constexpr uint32_t PANEL_PALETTE_COLORS = 13;
constexpr uint32_t PANEL_PALETTES = 6;
constexpr uint32_t PANEL_PALETTE_START = 2;

const uint32_t* PanelGetPalette();
void PanelGetColor(uint32_t* out, uint32_t index);
// Blue, green and red times numerator / denominator, each at most 255;
// alpha 255.
void PanelScaleColor(uint32_t* out, uint32_t numerator, uint32_t color, uint32_t denominator);
// Each of the four channels a + b, at most 255.
void PanelAddColors(uint32_t* out, uint32_t a, uint32_t b);
// The next palette; every window repaints.
void PanelCyclePalette();
// Stores number as it is and shows palette number % 6; every window
// repaints.
void PanelSetPalette(uint32_t number);
uint32_t PanelGetPaletteNumber();
