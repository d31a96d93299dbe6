#include "Services/Panel/PnCtlColor.h"

#include "Kits/Window/ScreenPixels.h"
#include "Services/Panel/PnCtlColorPick.h"
#include "Services/Panel/PnPopup.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::NColorPick::CColorPick;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

struct Calls {
    std::vector<int> seen;
    static void Record(void* user, const char* name, int argument) {
        (void)name;
        static_cast<Calls*>(user)->seen.push_back(argument);
    }
};

TEST(PanelColorTest, HexconeHsvConvertsBothWays) {
    struct Case {
        float rgb[3];
        float hsv[3];
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},          {{0, 1, 0}, {1.0f / 3, 1, 1}}, {{0, 0, 1}, {2.0f / 3, 1, 1}},
        {{1, 0, 1}, {5.0f / 6, 1, 1}},   {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {{0.5f, 0.25f, 0.25f}, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        float hsv[3];
        float rgb[3];
        ColorRgbToHsv(c.rgb, hsv);
        ColorHsvToRgb(c.hsv, rgb);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_NEAR(hsv[i], c.hsv[i]);
            EXPECT_FLOAT_NEAR(rgb[i], c.rgb[i]);
        }
    }
    const float wrap[3] = {1.0f, 1, 1};  // a hue of 1 is red again
    float rgb[3];
    ColorHsvToRgb(wrap, rgb);
    EXPECT_FLOAT_NEAR(rgb[0], 1.0f);
    EXPECT_FLOAT_NEAR(rgb[1], 0.0f);
}

class ColorPickTest : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        m_root.SetSize(Size{COLOR_PICK_WIDTH, COLOR_PICK_HEIGHT});
        m_root.CreateNativeWindow(0, nullptr);
    }
    void TearDown() override {
        CControl::SetFocusControl(nullptr);
        WindowSetScreenReader(nullptr, nullptr);
    }
    CColorPick* Make(uint8_t* bytes, bool alpha) {
        CControl* pick = PanelColorPickCreate(bytes, alpha);
        pick->SetName("pick");
        pick->SetCallback(Calls::Record, &m_calls);
        pick->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
        m_root.AddChild(pick);
        m_root.Layout();
        m_root.Layout();
        return static_cast<CColorPick*>(pick);
    }
    void Type(CControl* field, const char16_t* text) {
        CControl::SetFocusControl(field);
        for (const char16_t* p = text; *p; ++p)
            m_root.OnChar(*p, 0);
        m_root.OnChar(PANEL_KEY_ENTER, 0);
        m_root.FlushNotifies();
    }

    CPanelTestRoot m_root;
    Calls m_calls;
};

TEST_F(ColorPickTest, FieldsClampAndTheHexTextFollowsTheAlphaFlag) {
    uint8_t bytes[4] = {0x30, 0x20, 0x10, 0x80};  // blue, green, red, alpha
    CColorPick* pick = Make(bytes, false);
    EXPECT_EQ(std::u16string(pick->GetHexText()), u"102030");
    EXPECT_EQ(pick->GetField(COLOR_ALPHA), nullptr);
    Type(pick->GetField(COLOR_HUE), u"400");
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_HUE), 1.0f);
    Type(pick->GetField(COLOR_RED), u"255");
    EXPECT_EQ(bytes[2], 255);
    EXPECT_FALSE(m_calls.seen.empty());
    Type(pick->GetField(COLOR_CHANNELS), u"00ff00");
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_HUE), 1.0f / 3);

    CPanelTestRoot other;
    other.SetSize(Size{COLOR_PICK_WIDTH, COLOR_PICK_HEIGHT});
    uint8_t withAlpha[4] = {0x30, 0x20, 0x10, 0x80};
    CControl* alphaPick = PanelColorPickCreate(withAlpha, true);
    other.AddChild(alphaPick);
    EXPECT_EQ(std::u16string(static_cast<CColorPick*>(alphaPick)->GetHexText()), u"80102030");
    EXPECT_NE(static_cast<CColorPick*>(alphaPick)->GetField(COLOR_ALPHA), nullptr);
}

TEST_F(ColorPickTest, DraggingClampsToTheFieldAndBrightnessModeEndsInGrey) {
    uint8_t bytes[4] = {0, 0, 200, 255};
    CColorPick* pick = Make(bytes, false);
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{100, 100});
    m_root.OnMouseMove(0, Point{-50, 400});  // captured: past the bottom left
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_SATURATION), 0.0f);
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_BRIGHTNESS), 0.0f);
    m_root.OnMouseMove(0, Point{500, -20});  // past the top right
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_SATURATION), 1.0f);
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_BRIGHTNESS), 1.0f);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{500, -20});
    ASSERT_FALSE(m_calls.seen.empty());
    EXPECT_EQ(m_calls.seen.back(), 1);
    EXPECT_EQ(bytes[2], 255);

    // The brightness button: the field's bottom row is the grey of the
    // brightness.
    Type(pick->GetField(COLOR_BRIGHTNESS), u"40");
    CControl* button = pick->GetModeButton(COLOR_BRIGHTNESS);
    const Point at{button->GetPosition().x + 2, button->GetPosition().y + 2};
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    m_root.FlushNotifies();
    ASSERT_EQ(pick->GetMode(), COLOR_BRIGHTNESS);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(pick->GetFieldImage()->pixels);
    const uint32_t grey = static_cast<uint32_t>(0.4f * 255);
    for (int x = 0; x < 256; x += 17)
        EXPECT_EQ(px[255 * 256 + x] & 0xFFFFFF, grey * 0x010101u) << x;
    EXPECT_NE(px[0] & 0xFFFFFF, px[128] & 0xFFFFFF);  // the top row runs through the hues
}

TEST_F(ColorPickTest, SwatchesAreSharedAndTheEyedropperNeedsAlt) {
    uint8_t bytes[4] = {0x11, 0x22, 0x33, 0xFF};
    CColorPick* pick = Make(bytes, false);
    const uint32_t saved = ColorPickSwatches()[4];
    // Right click on swatch 4 (column 1, row 1) stores the colour there.
    m_root.OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{320 + 16 + 3, 184 + 16 + 3});
    EXPECT_EQ(ColorPickSwatches()[4], 0xFF332211u);
    // A left click on swatch 1 (white) takes it.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{320 + 16 + 3, 184 + 3});
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(m_calls.seen.back(), 1);
    ColorPickSwatches()[4] = saved;

    WindowSetScreenReader(
        [](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* argb) {
            for (int i = 0; i < w * h; ++i)
                argb[i] = (w == 1 && x == 10 && y == 20) ? 0xFF804020u : (i == 4 ? 0xFF000000u : 0xFF090909u);
            (void)h;
            return true;
        },
        [](int32_t* x, int32_t* y) {
            *x = 10;
            *y = 20;
            return true;
        });
    SDL_SetModState(KMOD_NONE);
    pick->SampleScreen();
    EXPECT_EQ(bytes[2], 255);  // no Alt: nothing
    SDL_SetModState(KMOD_LALT);
    pick->SampleScreen();
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(bytes[1], 0x40);
    EXPECT_EQ(bytes[0], 0x20);
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_LALT | KMOD_LCTRL));
    pick->SampleScreen();  // the 3 x 3 average: 8 of 9 are 9
    EXPECT_EQ(bytes[2], 8);
    SDL_SetModState(KMOD_NONE);
}

TEST_F(ColorPickTest, SwatchOpensAPickerThatEditsTheBoundFloats) {
    float rgba[4] = {1, 0, 0, 1};
    Calls calls;
    CControl* swatch = PanelColorCreateFloat(rgba);
    swatch->SetName("swatch");
    swatch->SetCallback(Calls::Record, &calls);
    swatch->SetPlacement(10, 10, 74, 32);
    m_root.AddChild(swatch);
    m_root.Layout();
    auto* color = static_cast<NColor::CColor*>(swatch);
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 20});
    ASSERT_TRUE(color->IsOpen());
    NPanel::CWindow* popup = color->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSize().cx, COLOR_PICK_WIDTH);
    ASSERT_NE(color->GetPicker(), nullptr);
    EXPECT_STREQ(color->GetPicker()->GetName(), "color");

    // Dragging in the picker's field notifies 0 on the way and 1 at the end.
    popup->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5 + 255});  // brightness 0
    popup->OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{5, 5 + 255});
    EXPECT_FLOAT_NEAR(rgba[0], 0.0f);
    EXPECT_FLOAT_NEAR(rgba[3], 1.0f);
    ASSERT_GE(calls.seen.size(), 2u);
    EXPECT_EQ(calls.seen.front(), 0);
    EXPECT_EQ(calls.seen.back(), 1);

    // A second click while open does not open another.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 20});
    EXPECT_EQ(color->GetPopup(), popup);
    EXPECT_TRUE(popup->OnClose());
    EXPECT_FALSE(color->IsOpen());
}

TEST(PanelColorSwatchTest, AlphaShowsTheCheckerboardOnlyWhenTransparent) {
    struct Case {
        uint8_t alpha;
        bool checker;
    };
    for (const Case& c : {Case{255, false}, Case{0, true}}) {
        CPanelTestRoot root;
        root.SetSize(Size{40, 20});
        uint8_t bytes[4] = {0, 0, 200, c.alpha};
        CControl* swatch = PanelColorCreate(bytes, true);
        swatch->SetPlacement(0, 0, 40, 20);
        root.AddChild(swatch);
        root.Layout();
        CPanelTestPicture picture(40, 20);
        root.Paint(picture.Painter());
        SCOPED_TRACE(c.alpha);
        // Two points in squares of different shade.
        const uint32_t dark = picture.At(3, 3);
        const uint32_t light = picture.At(12, 3);
        if (c.checker) {
            EXPECT_EQ(dark, 0u);
            EXPECT_EQ(light, 0xFFFFFFu);
        } else {
            EXPECT_EQ(dark, 0xC80000u);
            EXPECT_EQ(light, 0xC80000u);
        }
    }
}

}  // namespace
