/*
 * Holds the current palette as a number and a pointer to the table row it selects, and does capped
 * arithmetic on packed colours. Cycling and setting update both the number and the pointer before
 * they refresh the windows, so a repaint already finds the new colours. The colour helpers touch
 * none of this state.
 */
#include "Services/Panel/PnPalette.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnWindow.h"

namespace {

constexpr uint32_t PANEL_PALETTE_TABLE[PANEL_PALETTES][PANEL_PALETTE_COLORS] = {
    {0xFF1E1E1E, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0F0F0F, 0xFFFF0B34, 0xFFFFFFFF, 0xFF1E1E1E, 0xFF282828, 0xFF000000,
     0xFFFF0D36, 0xFF000000, 0xFFFFFFFF, 0xFF140A0A},
    {0xFF51493F, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF141414, 0xFFFF9F40, 0xFF000000, 0xFFC8BAA8, 0xFF7C7061, 0xFFBAA992,
     0xFFFFFFFF, 0xFFBAA992, 0xFFC0C0C0, 0xFF47352B},
    {0xFF335478, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF141414, 0xFF26E3F8, 0xFF000000, 0xFFAEBCA9, 0xFF485743, 0xFF789070,
     0xFFFFFFFF, 0xFF789070, 0xFFC0C0C0, 0xFF294064},
    {0xFF4C4C4C, 0xFFC0C0C0, 0xFFFFFFFF, 0xFF141414, 0xFF7393A4, 0xFF000000, 0xFFDAD3B8, 0xFF7C7458, 0xFFBAAF85,
     0xFFFFFFFF, 0xFFBAAF85, 0xFFC0C0C0, 0xFF423838},
    {0xFF6E6E6E, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF505050, 0xFFFF5B84, 0xFFFFFFFF, 0xFF6E6E6E, 0xFF787878, 0xFF505050,
     0xFFFF0000, 0xFF505050, 0xFFFFFFFF, 0xFF645A5A},
    {0xFF4A5869, 0xFFE0D7C1, 0xFFE0D7C1, 0xFF21272E, 0xFF91B500, 0xFFE0D7C1, 0xFF4A5869, 0xFF364352, 0xFF21272E,
     0xFF91B500, 0xFF21272E, 0xFFE0D7C1, 0xFF404455},
};

// Can exceed 5: after PanelSetPalette(7) it stays 7 while the pointer shows row 1.
uint32_t s_paletteNumber = PANEL_PALETTE_START;
const uint32_t* s_palette = PANEL_PALETTE_TABLE[PANEL_PALETTE_START];

}  // namespace

const uint32_t* PanelGetPalette() {
    // The pointer keeps naming the old row after a switch, so fetch it again then.
    return s_palette;
}

void PanelGetColor(uint32_t* out, uint32_t index) {
    ASSERT(index < PANEL_PALETTE_COLORS);
    *out = s_palette[index];
}

void PanelScaleColor(uint32_t* out, uint32_t numerator, uint32_t color, uint32_t denominator) {
    uint32_t result = 0xFF000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        // Multiplies before dividing to keep precision: 51 * 5 / 4 = 63. The product must fit 32
        // bits, and the denominator must not be 0.
        const uint32_t channel = ((color >> shift) & 0xFF) * numerator / denominator;
        result |= (channel > 255 ? 255 : channel) << shift;
    }
    *out = result;
}

void PanelAddColors(uint32_t* out, uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        // Summed outside the packed value, so 0x80 + 0x80 = 256 is capped at 255 and does not
        // carry into the next channel.
        const uint32_t channel = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (channel > 255 ? 255 : channel) << shift;
    }
    *out = result;
}

void PanelCyclePalette() {
    // Brings a larger stored number back into range: from 7 it goes to 2.
    s_paletteNumber = (s_paletteNumber + 1) % PANEL_PALETTES;
    s_palette = PANEL_PALETTE_TABLE[s_paletteNumber];
    NPanel::CWindow::RefreshAllWindows();
}

void PanelSetPalette(uint32_t number) {
    s_paletteNumber = number;
    s_palette = PANEL_PALETTE_TABLE[number % PANEL_PALETTES];
    NPanel::CWindow::RefreshAllWindows();
}

uint32_t PanelGetPaletteNumber() {
    return s_paletteNumber;
}
