/*
 * Checks the stored palette number, the capping of the colour arithmetic and the notice that
 * controls get of a switch. The palette outlives a single test, so the tests that switch it save
 * the number first and set it back at the end.
 */
#include "Services/Panel/PnPalette.h"

#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

TEST(PanelPaletteTest, SetStoresTheNumberAndShowsItModuloSix) {
    const uint32_t start = PanelGetPaletteNumber();
    PanelSetPalette(7);
    EXPECT_EQ(PanelGetPaletteNumber(), 7u);
    uint32_t color = 0;
    PanelGetColor(&color, 0);
    EXPECT_EQ(color, 0xFF51493Fu);  // palette 1
    // (7 + 1) % 6 = 2.
    PanelCyclePalette();
    EXPECT_EQ(PanelGetPaletteNumber(), 2u);
    EXPECT_EQ(PanelGetPalette()[0], 0xFF335478u);
    // Six steps lead once round, back to palette 2.
    for (int i = 0; i < 6; ++i)
        PanelCyclePalette();
    EXPECT_EQ(PanelGetPalette()[12], 0xFF294064u);
    PanelSetPalette(start);
}

TEST(PanelPaletteTest, ScaleAndAddSaturate) {
    uint32_t out = 0;
    PanelScaleColor(&out, 5, 0xFF335478, 4);
    EXPECT_EQ(out, 0xFF3F6996u);
    PanelScaleColor(&out, 170, 0x00335478, 99);
    EXPECT_EQ(out >> 16, 0xFF57u);  // alpha forced, red 0x33 -> 0x57
    // Even the smallest channel overflows: 0x40 * 4 = 256, capped at 255.
    PanelScaleColor(&out, 4, 0x00FF8040, 1);
    EXPECT_EQ(out, 0xFFFFFFFFu);
    PanelAddColors(&out, 0xFFFFFFFF, 0x12345678);
    EXPECT_EQ(out, 0xFFFFFFFFu);
    PanelAddColors(&out, 0x01020304, 0x10F0FE01);
    EXPECT_EQ(out, 0x11F2FF05u);
    PanelAddColors(&out, 0x80808080, 0x80808080);  // 0x100 in every channel stays in it
    EXPECT_EQ(out, 0xFFFFFFFFu);
    PanelAddColors(&out, 0, 2);
    EXPECT_EQ(out, 2u);
}

// A palette switch reaches every control of every panel window.
TEST(PanelPaletteTest, ASwitchTellsTheControlsOfEveryWindow) {
    struct CProbe : NPanel::CControl {
        CProbe() : CControl(NPanel::CONTROL_TYPE_GENERIC) {}
        void OnPaletteChanged() override { ++changes; }
        int changes = 0;
    };
    const uint32_t start = PanelGetPaletteNumber();
    CPanelTestPanel panel(60, 40);
    // Handed to the panel and not deleted here; its counter is read while the panel still exists.
    CProbe* probe = new CProbe;
    PanelAddControl(panel.Handle(), "probe", nullptr, probe);
    PanelSetPalette(4);
    EXPECT_EQ(probe->changes, 1);
    // Goes from palette 4 to 5 and adds exactly one more notice.
    PanelCyclePalette();
    EXPECT_EQ(probe->changes, 2);
    PanelSetPalette(start);
}

}  // namespace
