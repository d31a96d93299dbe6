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
    EXPECT_FLOAT_NEAR(rgb[2], 0.0f);
}

// Each sixth of the hue circle takes its own order of v, p, q and t (here a
// quarter into each sixth, so that q and t differ), and the inverse finds
// the hue again.
TEST(PanelColorTest, EachSectorOfTheHueCircleOrdersItsChannels) {
    // v 0.8, s 0.5, f 0.25: p 0.4, q 0.7, t 0.5.
    const float expected[6][3] = {{0.8f, 0.5f, 0.4f}, {0.7f, 0.8f, 0.4f}, {0.4f, 0.8f, 0.5f},
                                  {0.4f, 0.7f, 0.8f}, {0.5f, 0.4f, 0.8f}, {0.8f, 0.4f, 0.7f}};
    for (int sector = 0; sector < 6; ++sector) {
        const float hsv[3] = {(static_cast<float>(sector) + 0.25f) / 6, 0.5f, 0.8f};
        float rgb[3] = {-1, -1, -1};
        ColorHsvToRgb(hsv, rgb);
        float back[3];
        ColorRgbToHsv(rgb, back);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rgb[i], expected[sector][i], 1e-5f) << sector << " " << i;
            EXPECT_NEAR(back[i], hsv[i], 1e-5f) << sector << " " << i;
        }
    }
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

// The bar sets the mode's channel from the pointer's height, clamped to the
// bar, the field's picture following; moves tell 0 and the release 1.
TEST_F(ColorPickTest, TheBarSetsTheModesChannelAndTheFieldFollows) {
    uint8_t bytes[4] = {0, 0, 255, 255};  // red
    CColorPick* pick = Make(bytes, false);
    const auto topRight = [&] {
        return reinterpret_cast<const uint32_t*>(pick->GetFieldImage()->pixels)[255] & 0xFFFFFF;
    };
    EXPECT_EQ(topRight(), 0xFF0000u);
    m_calls.seen.clear();
    // Hue mode: 170 of 255 down the bar is a third round, green; the press
    // may fall beside the bar.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{270, 5 + 170});
    EXPECT_NEAR(pick->GetChannel(COLOR_HUE), 1.0f / 3, 1e-5f);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(topRight(), 0x00FF00u);
    m_root.OnMouseMove(0, Point{285, 600});  // past the bottom: hue 0, red
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(topRight(), 0xFF0000u);
    m_root.OnMouseMove(0, Point{285, -40});  // past the top: hue 1, red again
    EXPECT_FLOAT_NEAR(pick->GetChannel(COLOR_HUE), 1.0f);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{285, -40});
    EXPECT_EQ(m_calls.seen, (std::vector<int>{0, 0, 0, 1}));

    // Brightness mode: the bar halves the brightness, red stays red.
    Type(pick->GetField(COLOR_BRIGHTNESS), u"100");
    CControl* button = pick->GetModeButton(COLOR_BRIGHTNESS);
    const Point at{button->GetPosition().x + 2, button->GetPosition().y + 2};
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    m_root.FlushNotifies();
    ASSERT_EQ(pick->GetMode(), COLOR_BRIGHTNESS);
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{285, 5 + 128});
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{285, 5 + 128});
    EXPECT_NEAR(pick->GetChannel(COLOR_BRIGHTNESS), 127.0f / 255, 1e-5f);
    EXPECT_NEAR(bytes[2], 127, 1);  // floor(v * 255) of a float
    EXPECT_EQ(bytes[1], 0);

    // Red mode: the bar sets red itself.
    button = pick->GetModeButton(COLOR_RED);
    const Point red{button->GetPosition().x + 2, button->GetPosition().y + 2};
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, red);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, red);
    m_root.FlushNotifies();
    ASSERT_EQ(pick->GetMode(), COLOR_RED);
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{285, 5 + 55});
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{285, 5 + 55});
    EXPECT_NEAR(bytes[2], 200, 1);
}

// In the saturation mode the field picks hue and brightness, and the bar's
// picture (saturations of that hue) follows.
TEST_F(ColorPickTest, TheFieldOfTheSaturationModeRedrawsTheBar) {
    uint8_t bytes[4] = {0, 0, 255, 255};
    CColorPick* pick = Make(bytes, false);
    CControl* button = pick->GetModeButton(COLOR_SATURATION);
    const Point at{button->GetPosition().x + 2, button->GetPosition().y + 2};
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, at);
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, at);
    m_root.FlushNotifies();
    ASSERT_EQ(pick->GetMode(), COLOR_SATURATION);
    const auto barTop = [&] { return reinterpret_cast<const uint32_t*>(pick->GetBarImage()->pixels)[0] & 0xFFFFFF; };
    EXPECT_EQ(barTop(), 0xFF0000u);
    // x 170 of 255: a third round the hues; the top: full brightness.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5 + 170, 5});
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{5 + 170, 5});
    EXPECT_NEAR(pick->GetChannel(COLOR_HUE), 170.0f / 255, 1e-5f);
    EXPECT_EQ(barTop(), 0x0000FFu);
    EXPECT_EQ(bytes[0], 255);
}

// The swatch grid's edges: 3 columns and 4 rows of 16 from (320, 184); a
// left click takes the swatch's colour, channel by channel, and redraws the
// field.
TEST_F(ColorPickTest, TheSwatchGridTakesClicksOnlyInsideItsCells) {
    uint8_t bytes[4] = {0, 0, 255, 255};
    CColorPick* pick = Make(bytes, false);
    uint32_t* swatches = ColorPickSwatches();
    const uint32_t saved0 = swatches[0], saved11 = swatches[11];
    swatches[0] = 0xFF123456u;
    swatches[11] = 0xFF00FF00u;
    // The bound colour as 0xRRGGBB.
    const auto bound = [&] { return static_cast<uint32_t>(bytes[2]) << 16 | bytes[1] << 8 | bytes[0]; };
    struct Case {
        Point at;
        uint32_t colour;  // the bound colour after the click
    };
    // The first click takes the colour and redraws the field at once: its
    // top right is the pure hue.
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{320, 184});
    m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{320, 184});
    EXPECT_NEAR(pick->GetChannel(COLOR_RED), 0x12 / 255.0f, 1e-6f);
    EXPECT_NEAR(pick->GetChannel(COLOR_GREEN), 0x34 / 255.0f, 1e-6f);
    EXPECT_NEAR(pick->GetChannel(COLOR_BLUE), 0x56 / 255.0f, 1e-6f);
    float hsv[3];
    const float rgb[3] = {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f};
    ColorRgbToHsv(rgb, hsv);
    const float pure[3] = {hsv[0], 1, 1};
    float top[3];
    ColorHsvToRgb(pure, top);
    const uint32_t expected = (static_cast<uint32_t>(top[0] * 255) << 16) | (static_cast<uint32_t>(top[1] * 255) << 8) |
                              static_cast<uint32_t>(top[2] * 255);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(pick->GetFieldImage()->pixels)[255] & 0xFFFFFF, expected);
    // Clicks beside the grid leave the bound colour as it is.
    bytes[0] = bytes[1] = 0;
    bytes[2] = 255;
    const Case cases[] = {
        {{319, 190}, 0xFF0000u},       // left of the grid
        {{320 + 48, 190}, 0xFF0000u},  // right of it
        {{330, 184 + 64}, 0xFF0000u},  // below it
        {{330, 183}, 0xFF0000u},       // above it
        {{320, 184}, 0x123456u},       // the first cell's corner
        {{320 + 47, 184 + 63}, 0x00FF00u},  // the last cell's corner
    };
    for (const Case& c : cases) {
        m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, c.at);
        m_root.OnMouseUp(PANEL_BUTTON_LEFT, 0, c.at);
        EXPECT_EQ(bound(), c.colour) << c.at.x << "," << c.at.y;
    }
    // A right click stores the current colour, green, whole into a cell.
    m_root.OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{320 + 3, 184 + 3});
    EXPECT_EQ(swatches[0], 0xFF00FF00u);
    swatches[0] = saved0;
    swatches[11] = saved11;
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

// The swatch shows its bound floats as bytes (blue, green, red, alpha, each
// floor(v * 255)), reads them again on refresh, and writes the picker's
// colour back to them channel by channel with the picker's argument.
TEST_F(ColorPickTest, TheSwatchReadsAndWritesItsBoundFloats) {
    float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    Calls calls;
    CControl* swatch = PanelColorCreateFloat(rgba);
    swatch->SetCallback(Calls::Record, &calls);
    swatch->SetPlacement(10, 10, 74, 32);
    m_root.AddChild(swatch);
    m_root.Layout();
    auto* color = static_cast<NColor::CColor*>(swatch);
    const auto shown = [&] {
        const uint8_t* c = color->GetColor();
        return std::vector<int>{c[0], c[1], c[2], c[3]};
    };
    EXPECT_EQ(shown(), (std::vector<int>{191, 127, 63, 255}));
    rgba[0] = 1.0f;
    rgba[1] = 0.0f;
    rgba[2] = 0.5f;
    rgba[3] = 0.0f;
    swatch->RefreshValue();
    EXPECT_EQ(shown(), (std::vector<int>{127, 0, 255, 0}));
    rgba[3] = 0.5f;
    swatch->RefreshValue();
    EXPECT_EQ(shown()[3], 127);

    uint32_t* swatches = ColorPickSwatches();
    const uint32_t saved = swatches[0];
    swatches[0] = 0xFF336699u;
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 20});
    ASSERT_TRUE(color->IsOpen());
    color->GetPopup()->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{320, 184});
    swatches[0] = saved;
    EXPECT_FLOAT_NEAR(rgba[0], 0x33 / 255.0f);
    EXPECT_FLOAT_NEAR(rgba[1], 0x66 / 255.0f);
    EXPECT_FLOAT_NEAR(rgba[2], 0x99 / 255.0f);
    EXPECT_NEAR(rgba[3], 127 / 255.0f, 1e-6f);  // a swatch keeps the alpha, as a byte
    EXPECT_EQ(shown(), (std::vector<int>{0x99, 0x66, 0x33, 127}));
    ASSERT_FALSE(calls.seen.empty());
    EXPECT_EQ(calls.seen.back(), 1);
    EXPECT_TRUE(color->GetPopup()->OnClose());
}

// Without the alpha flag the inside is the colour, opaque, inside the
// bevel's one-pixel edge; the picker's alpha field reaches the bound alpha.
TEST_F(ColorPickTest, TheSwatchWithoutAlphaFillsItsInside) {
    uint8_t bytes[4] = {0, 0, 200, 0};
    CControl* swatch = PanelColorCreate(bytes, false);
    swatch->SetPlacement(0, 0, 40, 20);
    m_root.AddChild(swatch);
    m_root.Layout();
    CPanelTestPicture picture(40, 20);
    swatch->Paint(picture.Painter());
    for (const Point at : {Point{1, 1}, Point{20, 10}, Point{38, 18}})
        EXPECT_EQ(picture.At(at.x, at.y), 0xC80000u) << at.x << "," << at.y;
    EXPECT_NE(picture.At(0, 0), 0xC80000u);
    EXPECT_NE(picture.At(39, 19), 0xC80000u);

    uint8_t withAlpha[4] = {0, 0, 200, 10};
    CControl* second = PanelColorCreate(withAlpha, true);
    second->SetPlacement(0, 30, 40, 50);
    m_root.AddChild(second);
    m_root.Layout();
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 35});
    auto* color = static_cast<NColor::CColor*>(second);
    ASSERT_TRUE(color->IsOpen());
    auto* pick = static_cast<CColorPick*>(color->GetPicker());
    ASSERT_NE(pick->GetField(COLOR_ALPHA), nullptr);
    CControl::SetFocusControl(pick->GetField(COLOR_ALPHA));
    NPanel::CWindow* popup = color->GetPopup();
    for (const char16_t* p = u"77"; *p; ++p)
        popup->OnChar(*p, 0);
    popup->OnChar(PANEL_KEY_ENTER, 0);
    popup->FlushNotifies();
    EXPECT_EQ(withAlpha[3], 77);
    EXPECT_EQ(withAlpha[2], 200);
    CControl::SetFocusControl(nullptr);
    EXPECT_TRUE(popup->OnClose());
}

// Bound bytes: read at creation and on refresh, written back as they are.
TEST_F(ColorPickTest, TheSwatchOfBytesFollowsItsBytes) {
    uint8_t bytes[4] = {1, 2, 3, 4};
    CControl* swatch = PanelColorCreate(bytes, false);
    swatch->SetPlacement(10, 10, 74, 32);
    m_root.AddChild(swatch);
    m_root.Layout();
    auto* color = static_cast<NColor::CColor*>(swatch);
    EXPECT_EQ(color->GetColor()[2], 3);
    bytes[2] = 200;
    bytes[3] = 9;
    swatch->RefreshValue();
    EXPECT_EQ(color->GetColor()[2], 200);
    EXPECT_EQ(color->GetColor()[3], 9);
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{20, 20});
    ASSERT_TRUE(color->IsOpen());
    color->GetPopup()->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{320 + 16, 184});  // white
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_TRUE(color->GetPopup()->OnClose());
}

// Half alpha over the checkerboard: each channel is c * a + (255 - a) * the
// square's shade, rounded; the swatch's bevel is raised while closed and
// sunken while its picker is open.
TEST_F(ColorPickTest, TheSwatchBlendsHalfAlphaAndSinksWhileOpen) {
    uint8_t bytes[4] = {0, 0, 200, 128};
    CControl* swatch = PanelColorCreate(bytes, true);
    swatch->SetPlacement(0, 0, 40, 20);
    m_root.AddChild(swatch);
    m_root.Layout();
    CPanelTestPicture closed(40, 20);
    swatch->Paint(closed.Painter());
    EXPECT_EQ(closed.At(3, 3), 0x640000u);   // dark square: 200 * 128 / 255 = 100
    EXPECT_EQ(closed.At(12, 3), 0xE37F7Fu);  // light square: 227, 127, 127
    m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 5});
    auto* color = static_cast<NColor::CColor*>(swatch);
    ASSERT_TRUE(color->IsOpen());
    CPanelTestPicture open(40, 20);
    swatch->Paint(open.Painter());
    const auto brightness = [](uint32_t rgb) { return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb >> 16); };
    EXPECT_GT(brightness(closed.At(0, 0)), brightness(open.At(0, 0))) << "raised: lit at the top left";
    EXPECT_LT(brightness(closed.At(39, 19)), brightness(open.At(39, 19))) << "raised: shaded at the bottom right";
    EXPECT_TRUE(color->GetPopup()->OnClose());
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
