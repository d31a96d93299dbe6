/*
 * Edits one colour held in m_c as fractions from 0 to 1, both as hue, saturation, brightness and
 * as red, green, blue, with alpha beside them. Mouse, text fields, swatches and the screen
 * sampling timer change some channels and call SetColor, which derives the other form, stores the
 * bound bytes, notifies and rewrites the texts. m_mode names the channel on the bar, and
 * FIELD_AXES gives the two that the square field spans. The images are rebuilt by RefreshValue
 * according to m_dirty, so a change marks its bits and calls that last.
 */
#include "Services/Panel/PnCtlColorPick.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/ScreenPixels.h"
#include "Kits/Window/Window.h"
#include "Services/Panel/PnCtlCheckBox.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnCtlLabel.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTimer.h"
#include "Services/Panel/PnWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NPanel {

namespace {

// The field and the bar are 256 pixels high, so a row corresponds to one step of a byte channel.
constexpr Rect FIELD{5, 5, 261, 261};
constexpr Rect BAR{276, 5, 295, 261};
constexpr Rect PREVIEW{311, 5, 377, 38};
constexpr Point SWATCH_ORIGIN{320, 184};
constexpr int32_t SWATCH_SIZE = 16;
constexpr int32_t BAR_WIDTH = 19;
constexpr int32_t BAR_GRAB = 8;

// One table shared by all pickers: a colour stored in one shows up in the others.
uint32_t s_swatches[COLOR_SWATCHES] = {0xFF000000, 0xFFFFFFFF, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080,
                                       0xFF800080, 0xFF008080, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00};

// Offsets from the top left of a marker 9 rows high. The tips, at 7,4 here and 0,4 in the other,
// face the bar.
const Point LEFT_MARKER[7] = {{1, 0}, {3, 0}, {7, 4}, {3, 8}, {1, 8}, {0, 7}, {0, 1}};
const Point RIGHT_MARKER[7] = {{6, 0}, {4, 0}, {0, 4}, {4, 8}, {6, 8}, {7, 7}, {7, 1}};

// The field's x and y channels per mode.
constexpr int FIELD_AXES[COLOR_CHANNELS][2] = {
    {COLOR_SATURATION, COLOR_BRIGHTNESS}, {COLOR_HUE, COLOR_BRIGHTNESS}, {COLOR_HUE, COLOR_SATURATION},
    {COLOR_BLUE, COLOR_GREEN},            {COLOR_BLUE, COLOR_RED},       {COLOR_RED, COLOR_GREEN},
    {COLOR_SATURATION, COLOR_BRIGHTNESS},
};

const wchar* const CHANNEL_LABELS[COLOR_CHANNELS] = {u"H", u"S", u"B", u"R", u"G", u"B", u"A"};

uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::floor(v * 255.0f)), 0, 255));
}

// Blue, green, red, alpha bytes in a word as the images keep them.
uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t HsvPixel(float h, float s, float v) {
    const float hsv[3] = {h, s, v};
    float rgb[3];
    ColorHsvToRgb(hsv, rgb);
    return Pixel(ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]));
}

uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// Right and bottom are excluded, so the field ends at pixel 260.
bool Inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Destroys the old image, so the caller must put the result in place of the pointer it passed.
PanelImage* MakeImage(const TFArray<uint32_t>& pixels, int32_t width, int32_t height, PanelImage* old) {
    if (old)
        PanelImageDestroy(old);
    return PanelImageCreate(pixels.Ptr(), Size{width, height});
}

}  // namespace

// Hue is a fraction of a full turn, cut into six sectors in which one channel rises or falls
// between p and v. Hue 0.25 with full saturation and brightness gives h6 1.5, sector 1, f 0.5 and
// q 0.5, hence red 0.5, green 1, blue 0.
void ColorHsvToRgb(const float hsv[3], float rgb[3]) {
    const float h = hsv[0], s = hsv[1], v = hsv[2];
    if (s <= 0) {
        rgb[0] = rgb[1] = rgb[2] = v;
        return;
    }
    float h6 = h * 6.0f;
    // Hue 1 is the same red as hue 0. Left at 6 it would reach the default case with f 0 and come
    // out magenta.
    if (h6 >= 6.0f)
        h6 = 0;
    const int i = static_cast<int>(std::floor(h6));
    const float f = h6 - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
        case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
        default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
}

void ColorRgbToHsv(const float rgb[3], float hsv[3]) {
    const float mx = std::max({rgb[0], rgb[1], rgb[2]});
    const float mn = std::min({rgb[0], rgb[1], rgb[2]});
    hsv[2] = mx;
    // Black and greys have no hue, and equal channels would make d zero below. Both values become
    // 0, so a hue set earlier is lost when a grey is converted.
    if (mx <= 0 || mx == mn) {
        hsv[0] = hsv[1] = 0;
        return;
    }
    const float d = mx - mn;
    hsv[1] = d / mx;
    float h;
    // The largest channel picks the base of 0, 2 or 4 sectors and the other two the offset from
    // it. Red 0, green 0.5, blue 1 gives 4 - 0.5 = 3.5, which is 0.583 of a turn or 210 degrees.
    if (mx == rgb[0])
        h = (rgb[1] - rgb[2]) / d;
    else if (mx == rgb[1])
        h = 2 + (rgb[2] - rgb[0]) / d;
    else
        h = 4 + (rgb[0] - rgb[1]) / d;
    h /= 6;
    // Negative when red is largest and blue exceeds green: red 1, green 0, blue 0.5 gives -0.083,
    // which wraps to 0.917.
    if (h < 0)
        h += 1;
    // Adding 1 to a tiny negative value can round to exactly 1.
    if (h >= 1)
        h -= 1;
    hsv[0] = h;
}

// Hands out the live table, not a copy; pickers paint from it directly.
uint32_t* ColorPickSwatches() {
    return s_swatches;
}

namespace NColorPick {

CColorPick::CColorPick(uint8_t* bound, bool alpha) : CControl(CONTROL_TYPE_GENERIC), m_alpha(alpha), m_bound(bound) {
    m_fieldPixels.SetGrowStep(64);
    m_barPixels.SetGrowStep(64);
    if (bound) {
        m_c[COLOR_BLUE] = bound[0] / 255.0f;
        m_c[COLOR_GREEN] = bound[1] / 255.0f;
        m_c[COLOR_RED] = bound[2] / 255.0f;
        m_c[COLOR_ALPHA] = bound[3] / 255.0f;
    }
    // Both conversions take three floats in a row, so each group of three channels must stay
    // adjacent and in this order in m_c.
    ColorRgbToHsv(&m_c[COLOR_RED], &m_c[COLOR_HUE]);
    m_timer = PanelTimerStart(OnTimer, this, COLOR_EYEDROPPER_MS);
    // The buffers get their full size before RefreshValue, since MakeImages writes through raw
    // pointers and does not grow them.
    m_fieldPixels.SetCount(256 * 256);
    m_barPixels.SetCount(BAR_WIDTH * 256);
    RefreshValue();

    const int32_t x0 = PREVIEW.left;
    int32_t y = 42;
    char name[32];
    for (int channel = 0; channel < COLOR_CHANNELS; ++channel) {
        // The edit field's callback receives the address of this entry, so m_links must stay in
        // place while the child exists.
        m_links[channel] = FieldLink{this, channel};
        if (channel == COLOR_ALPHA && !alpha)
            break;
        // Channel 0 opens the radio group, and the buttons share m_mode as their variable. With no
        // bound int, a button's own state lives in the button.
        CControl* button = PanelCheckBoxCreate(CHECK_BOX_RADIO | (channel ? 0 : CHECK_BOX_GROUP_START), nullptr);
        CheckBoxSetRadio(button, &m_mode, channel);
        PanelMakeUniqueName(name, sizeof(name));
        button->SetName(name);
        button->SetPlacement(static_cast<uint32_t>(x0), static_cast<uint32_t>(y), static_cast<uint32_t>(x0 + 16),
                             static_cast<uint32_t>(y + 14));
        button->SetCallback(OnModeButton, this);
        AddChild(button);
        m_buttons[channel] = button;
        CControl* label = PanelLabelCreate(CHANNEL_LABELS[channel]);
        label->SetPlacement(static_cast<uint32_t>(x0 + 18), static_cast<uint32_t>(y + 1),
                            static_cast<uint32_t>(x0 + 34), static_cast<uint32_t>(y + 13));
        AddChild(label);
        CControl* field = PanelEditCreate(COLOR_TEXT_CHARS, m_texts[channel], 0);
        PanelMakeUniqueName(name, sizeof(name));
        field->SetName(name);
        field->SetPlacement(static_cast<uint32_t>(x0 + 36), static_cast<uint32_t>(y), static_cast<uint32_t>(x0 + 68),
                            static_cast<uint32_t>(y + 14));
        field->SetCallback(OnField, &m_links[channel]);
        AddChild(field);
        m_fields[channel] = field;
        // Rows are 16 apart, with 4 more after brightness to set the two colour forms apart: 42,
        // 58, 74, then 94, 110, 126 and, with alpha, 142.
        y += 16 + (channel == COLOR_BRIGHTNESS ? 4 : 0);
    }
    const int32_t labelTop = y + 1;
    CControl* hash = PanelLabelCreate(u"#");
    hash->SetPlacement(static_cast<uint32_t>(x0), static_cast<uint32_t>(labelTop + 4), static_cast<uint32_t>(x0 + 16),
                       static_cast<uint32_t>(labelTop + 16));
    AddChild(hash);
    // The index one past the last channel stands for the hex field, so the link, text and field
    // arrays need one entry more than there are channels.
    m_links[COLOR_CHANNELS] = FieldLink{this, COLOR_CHANNELS};
    CControl* hex = PanelEditCreate(COLOR_TEXT_CHARS, m_texts[COLOR_CHANNELS], 0);
    PanelMakeUniqueName(name, sizeof(name));
    hex->SetName(name);
    hex->SetPlacement(static_cast<uint32_t>(x0 + 18), static_cast<uint32_t>(labelTop + 3),
                      static_cast<uint32_t>(x0 + 68), static_cast<uint32_t>(labelTop + 17));
    hex->SetCallback(OnField, &m_links[COLOR_CHANNELS]);
    AddChild(hex);
    m_fields[COLOR_CHANNELS] = hex;
    WriteTexts();
}

CColorPick::~CColorPick() {
    // Stopped first, so that no tick samples into a picker that is being taken apart.
    if (m_timer)
        PanelTimerStop(m_timer);
    if (m_fieldImage)
        PanelImageDestroy(m_fieldImage);
    if (m_barImage)
        PanelImageDestroy(m_barImage);
    m_fieldPixels.Free();
    m_barPixels.Free();
}

void CColorPick::WriteTexts() {
    for (int channel = 0; channel < COLOR_CHANNELS; ++channel) {
        if (channel == COLOR_ALPHA && !m_alpha)
            break;
        // Hue is shown in degrees, saturation and brightness in percent, the rest from 0 to 255: a
        // fraction of 0.5 reads 180 as hue and 50 as saturation. OnField divides by the same
        // scales, so the two must change together.
        const float scale = channel == COLOR_HUE ? 360.0f : channel <= COLOR_BRIGHTNESS ? 100.0f : 255.0f;
        StrPrintf(m_texts[channel], COLOR_TEXT_CHARS, u"%.0f", static_cast<double>(m_c[channel] * scale));
        if (m_fields[channel])
            m_fields[channel]->RefreshValue();
    }
    const uint32_t rgb = (static_cast<uint32_t>(ToByte(m_c[COLOR_RED])) << 16) |
                         (static_cast<uint32_t>(ToByte(m_c[COLOR_GREEN])) << 8) | ToByte(m_c[COLOR_BLUE]);
    // Alpha, when shown, takes the two leading digits: opaque red is ffff0000, and without alpha
    // ff0000.
    if (m_alpha)
        StrPrintf(m_texts[COLOR_CHANNELS], COLOR_TEXT_CHARS, u"%08x",
                  (static_cast<uint32_t>(ToByte(m_c[COLOR_ALPHA])) << 24) | rgb);
    else
        StrPrintf(m_texts[COLOR_CHANNELS], COLOR_TEXT_CHARS, u"%06x", rgb);
    if (m_fields[COLOR_CHANNELS])
        m_fields[COLOR_CHANNELS]->RefreshValue();
}

// fromHsv names the form the caller has just changed; the other one is overwritten from it. The
// bound bytes are stored before the notification because a callback may read them, as the colour
// swatch does. Argument 0 is sent during a drag and 1 when it ends. The images are not touched, so
// callers mark m_dirty and refresh.
void CColorPick::SetColor(bool fromHsv, int argument) {
    if (fromHsv)
        ColorHsvToRgb(&m_c[COLOR_HUE], &m_c[COLOR_RED]);
    else
        ColorRgbToHsv(&m_c[COLOR_RED], &m_c[COLOR_HUE]);
    if (m_bound) {
        m_bound[0] = ToByte(m_c[COLOR_BLUE]);
        m_bound[1] = ToByte(m_c[COLOR_GREEN]);
        m_bound[2] = ToByte(m_c[COLOR_RED]);
        m_bound[3] = ToByte(m_c[COLOR_ALPHA]);
    }
    SendNotify(argument);
    WriteTexts();
}

void CColorPick::MakeImages() {
    const uint32_t r = ToByte(m_c[COLOR_RED]), g = ToByte(m_c[COLOR_GREEN]), b = ToByte(m_c[COLOR_BLUE]);
    const uint32_t a = ToByte(m_c[COLOR_ALPHA]);
    // Bit 1 of m_dirty stands for the field, bit 2 for the bar.
    if (m_dirty & 1) {
        uint32_t* px = m_fieldPixels.Ptr();
        const float h = m_c[COLOR_HUE], s = m_c[COLOR_SATURATION], v = m_c[COLOR_BRIGHTNESS];
        if (m_mode <= COLOR_BRIGHTNESS || m_mode == COLOR_ALPHA) {
            // Row 0 is computed in full colour and the rows below are derived from it, which saves
            // a conversion for each pixel. It must therefore stay unchanged while they are filled.
            for (int x = 0; x < 256; ++x) {
                const float t = static_cast<float>(x) / 255.0f;
                px[x] = m_mode == COLOR_SATURATION   ? HsvPixel(t, s, 1)
                        : m_mode == COLOR_BRIGHTNESS ? HsvPixel(t, 1, v)
                                                     : HsvPixel(h, t, 1);
            }
            const uint32_t grey = ToByte(v);
            for (int row = 1; row < 256; ++row) {
                const uint32_t k = static_cast<uint32_t>(std::floor((1.0f - static_cast<float>(row) / 255.0f) * 255.0f));
                for (int x = 0; x < 256; ++x) {
                    const uint32_t p0 = px[x];
                    uint32_t c[3];
                    for (int i = 0; i < 3; ++i) {
                        const uint32_t ch = Channel(p0, 16 - 8 * i);
                        // In brightness mode saturation falls downwards, so the row fades to the
                        // grey of the current brightness: at row 255 a channel of 200 with grey
                        // 100 becomes 100. In the other modes brightness falls and the row fades
                        // to black.
                        c[i] = m_mode == COLOR_BRIGHTNESS
                                   ? (ch * (255 - static_cast<uint32_t>(row)) + grey * static_cast<uint32_t>(row) + 128) / 255
                                   : ch * k / 255;
                    }
                    px[row * 256 + x] = Pixel(c[0], c[1], c[2]);
                }
            }
        } else {
            // Turns the channel numbers into indices of c. In red mode x is blue and y is green,
            // so column 10 of the top row is the current red with green 255 and blue 10.
            const int xc = FIELD_AXES[m_mode][0] - COLOR_RED;
            const int yc = FIELD_AXES[m_mode][1] - COLOR_RED;
            for (int row = 0; row < 256; ++row) {
                for (int x = 0; x < 256; ++x) {
                    uint32_t c[3] = {r, g, b};
                    c[yc] = 255 - static_cast<uint32_t>(row);
                    c[xc] = static_cast<uint32_t>(x);
                    px[row * 256 + x] = Pixel(c[0], c[1], c[2]);
                }
            }
        }
        m_fieldImage = MakeImage(m_fieldPixels, 256, 256, m_fieldImage);
    }
    if (m_dirty & 2) {
        uint32_t* px = m_barPixels.Ptr();
        for (int row = 0; row < 256; ++row) {
            // The top of the bar is the channel's maximum and the bottom is 0, as Track and Paint
            // assume.
            const float t = 1.0f - static_cast<float>(row) / 255.0f;
            for (int x = 0; x < BAR_WIDTH; ++x) {
                uint32_t p = 0;
                switch (m_mode) {
                    case COLOR_HUE: p = HsvPixel(t, 1, 1); break;
                    case COLOR_SATURATION: p = HsvPixel(m_c[COLOR_HUE], t, m_c[COLOR_BRIGHTNESS]); break;
                    case COLOR_BRIGHTNESS: p = HsvPixel(m_c[COLOR_HUE], m_c[COLOR_SATURATION], t); break;
                    case COLOR_RED: p = Pixel(255 - static_cast<uint32_t>(row), g, b); break;
                    case COLOR_GREEN: p = Pixel(r, 255 - static_cast<uint32_t>(row), b); break;
                    case COLOR_BLUE: p = Pixel(r, g, 255 - static_cast<uint32_t>(row)); break;
                    default: {
                        // The alpha bar runs from the solid colour at the top to a bare
                        // checkerboard of 8 pixel squares at the bottom. The light part is already
                        // multiplied by its weight, the row.
                        const uint32_t light = ((x ^ row) & 8) ? 255u * static_cast<uint32_t>(row) : 0u;
                        const uint32_t keep = 255 - static_cast<uint32_t>(row);
                        p = Pixel((r * keep + light + 128) / 255, (g * keep + light + 128) / 255,
                                  (b * keep + light + 128) / 255);
                        break;
                    }
                }
                px[row * BAR_WIDTH + x] = p;
            }
        }
        m_barImage = MakeImage(m_barPixels, BAR_WIDTH, 256, m_barImage);
    }
    (void)a;
    m_dirty = 0;
}

// Rebuilds what is marked and asks for a repaint. The bound bytes are not read again: after
// construction the picker writes to them but takes nothing from them.
void CColorPick::RefreshValue() {
    if (m_dirty)
        MakeImages();
    Invalidate();
}

void CColorPick::OnModeButton(void* user, const char* name, int argument) {
    (void)name;
    (void)argument;
    CColorPick* pick = static_cast<CColorPick*>(user);
    // The radio button has already stored the new m_mode, and both images depend on it.
    pick->m_dirty = 3;
    pick->RefreshValue();
}

void CColorPick::OnField(void* user, const char* name, int argument) {
    (void)name;
    const FieldLink* link = static_cast<const FieldLink*>(user);
    CColorPick* pick = link->pick;
    const int channel = link->channel;
    if (channel == COLOR_CHANNELS) {
        // The hex text is parsed on argument 1 alone; other notifications leave the colour as it
        // is.
        if (argument != 1)
            return;
        char ascii[COLOR_TEXT_CHARS];
        StrCopyToAscii(ascii, pick->m_texts[COLOR_CHANNELS], COLOR_TEXT_CHARS);
        char* end = nullptr;
        // Parsing stops at the first character that is no hex digit, and an empty text gives 0.
        // The text ff8000 sets red to 1, green to 128/255 and blue to 0.
        const uint32_t value = static_cast<uint32_t>(std::strtoul(ascii, &end, 16));
        pick->m_c[COLOR_RED] = ((value >> 16) & 0xFF) / 255.0f;
        pick->m_c[COLOR_GREEN] = ((value >> 8) & 0xFF) / 255.0f;
        pick->m_c[COLOR_BLUE] = (value & 0xFF) / 255.0f;
        pick->m_c[COLOR_ALPHA] = ((value >> 24) & 0xFF) / 255.0f;
        pick->SetColor(false, argument);
    } else {
        const float scale = channel == COLOR_HUE ? 360.0f : channel <= COLOR_BRIGHTNESS ? 100.0f : 255.0f;
        // Out of range input is clamped: a hue of 180 gives 0.5, and 400 gives 1.
        pick->m_c[channel] = std::clamp(StrToFloat(pick->m_texts[channel], nullptr) / scale, 0.0f, 1.0f);
        pick->SetColor(channel <= COLOR_BRIGHTNESS, argument);
    }
    pick->m_dirty = 3;
    pick->RefreshValue();
}

void CColorPick::OnTimer(void* owner, uint32_t id) {
    (void)id;
    static_cast<CColorPick*>(owner)->SampleScreen();
}

void CColorPick::SampleScreen() {
    const uint32_t modifiers = WindowGetKeyModifiers();
    // The timer keeps running, but the screen is read only while Alt is held.
    if (!(modifiers & WINDOW_MOD_ALT))
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (!WindowGetCursorScreenPosition(&x, &y))
        return;
    const bool average = (modifiers & WINDOW_MOD_CTRL) != 0;
    uint32_t pixels[9];
    const int n = average ? 3 : 1;
    // With Ctrl as well, a block of 3 by 3 centred on the cursor is read, hence the start one
    // pixel up and left. A failed read leaves the colour alone.
    if (!WindowReadScreenPixels(average ? x - 1 : x, average ? y - 1 : y, n, n, pixels))
        return;
    uint32_t sum[3] = {0, 0, 0};
    for (int i = 0; i < n * n; ++i) {
        sum[0] += Channel(pixels[i], 16);
        sum[1] += Channel(pixels[i], 8);
        sum[2] += Channel(pixels[i], 0);
    }
    for (int i = 0; i < 3; ++i)
        m_c[COLOR_RED + i] = static_cast<float>(sum[i] / static_cast<uint32_t>(n * n)) / 255.0f;
    SetColor(false, 1);
    m_dirty |= 1;
    RefreshValue();
}

void CColorPick::Track(Point point) {
    if (m_target == TARGET_BAR) {
        // The bar shares its top with the field. Clamping lets a drag run past the ends: above the
        // bar the channel stays at 1, below it at 0.
        const int c = std::clamp(point.y - FIELD.top, 0, 255);
        m_c[m_mode] = 1.0f - static_cast<float>(c) / 255.0f;
        // The bar's picture does not depend on the channel it sets, so the field alone is marked.
        m_dirty |= 1;
        SetColor(m_mode <= COLOR_BRIGHTNESS, 0);
        RefreshValue();
    } else if (m_target == TARGET_FIELD) {
        const int cx = std::clamp(point.x - FIELD.left, 0, 255);
        const int cy = std::clamp(point.y - FIELD.top, 0, 255);
        m_c[FIELD_AXES[m_mode][0]] = static_cast<float>(cx) / 255.0f;
        m_c[FIELD_AXES[m_mode][1]] = 1.0f - static_cast<float>(cy) / 255.0f;
        // A move in the field changes the two channels that the bar's picture is built from,
        // except in hue mode, where the bar shows the same full range of hues.
        if (m_mode != COLOR_HUE)
            m_dirty |= 2;
        SetColor(HsvMode(), 0);
        RefreshValue();
    }
}

CControl* CColorPick::OnMouseDown(int button, int modifiers, Point point) {
    const int col = (point.x - SWATCH_ORIGIN.x) / SWATCH_SIZE;
    const int row = (point.y - SWATCH_ORIGIN.y) / SWATCH_SIZE;
    // The division rounds towards zero, so x 310 would also give column 0; the comparisons with
    // the origin keep such points out.
    if (point.x >= SWATCH_ORIGIN.x && point.y >= SWATCH_ORIGIN.y && col < 3 && row < 4) {
        uint32_t& swatch = s_swatches[row * 3 + col];
        // The left button takes the swatch's colour; any other button stores the current colour in
        // it.
        if (button == PANEL_BUTTON_LEFT) {
            m_c[COLOR_RED] = Channel(swatch, 16) / 255.0f;
            m_c[COLOR_GREEN] = Channel(swatch, 8) / 255.0f;
            m_c[COLOR_BLUE] = Channel(swatch, 0) / 255.0f;
            SetColor(false, 1);
            m_dirty = 3;
            RefreshValue();
        } else {
            swatch = 0xFF000000u | (static_cast<uint32_t>(ToByte(m_c[COLOR_RED])) << 16) |
                     (static_cast<uint32_t>(ToByte(m_c[COLOR_GREEN])) << 8) | ToByte(m_c[COLOR_BLUE]);
            // The table is shared, so pickers in other windows have to repaint too.
            NPanel::CWindow::RefreshAllWindows();
            Invalidate();
        }
        return this;
    }
    // The bar can be grabbed up to 8 pixels to either side, where the markers are.
    const Rect grab{BAR.left - BAR_GRAB, BAR.top, BAR.right + BAR_GRAB, BAR.bottom};
    if (Inside(FIELD, point) || Inside(grab, point)) {
        m_target = Inside(FIELD, point) ? TARGET_FIELD : TARGET_BAR;
        SetCapture(true);
        // The press itself already moves the value, without waiting for a mouse move.
        Track(point);
        return this;
    }
    return CControl::OnMouseDown(button, modifiers, point);
}

void CColorPick::OnMouseMove(int modifiers, Point point) {
    // Does nothing unless a press has set m_target.
    Track(point);
    CControl::OnMouseMove(modifiers, point);
}

void CColorPick::OnMouseUp(int button, int modifiers, Point point) {
    if (m_target != TARGET_NONE) {
        SetCapture(false);
        m_target = TARGET_NONE;
        // Sends the colour once more with argument 1, so a listener can tell the end of the drag
        // from its steps.
        SetColor(HsvMode(), 1);
        return;
    }
    CControl::OnMouseUp(button, modifiers, point);
}

void CColorPick::Paint(IPainter* painter) {
    uint32_t frame = 0;
    uint32_t marker = 0;
    PanelGetColor(&frame, 8);
    PanelGetColor(&marker, 4);
    painter->PushClip();
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->ClipRect(&all);
    painter->DrawBevel(&all, frame, true, false);
    for (const Rect& r : {FIELD, BAR, PREVIEW}) {
        const Rect around{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
        painter->DrawBevel(&around, frame, false, false);
    }
    Rect field = FIELD;
    Rect bar = BAR;
    // The images are drawn as they stand; Paint does not look at m_dirty.
    painter->DrawImage(&field, m_fieldImage);
    painter->DrawImage(&bar, m_barImage);
    const uint32_t current = 0xFF000000u | (static_cast<uint32_t>(ToByte(m_c[COLOR_RED])) << 16) |
                             (static_cast<uint32_t>(ToByte(m_c[COLOR_GREEN])) << 8) | ToByte(m_c[COLOR_BLUE]);
    painter->FillRect(&PREVIEW, current);
    ASSERTMSG(m_mode >= 0 && m_mode < COLOR_CHANNELS, "No valid case for switch variable 'm_mode'");
    // The inverse of the mapping in Track: a value of 1 gives row 0 and a value of 0 gives row
    // 255.
    const int b = static_cast<int>(std::floor((1.0f - m_c[m_mode]) * 255.0f));
    for (int side = 0; side < 2; ++side) {
        Point shape[7];
        // The 5 is the top of the bar and the 4 the row of the tip in the shape. At value 0 the
        // marker starts at 256 and its tip is at 260, the bar's last row.
        const Point at{side ? 297 : 266, 5 + b - 4};
        for (int i = 0; i < 7; ++i) {
            const Point& p = side ? RIGHT_MARKER[i] : LEFT_MARKER[i];
            shape[i] = Point{p.x + at.x, p.y + at.y};
        }
        painter->DrawPolygon(7, shape, 0xFF000000, marker);
    }
    const int mx = static_cast<int>(std::floor(m_c[FIELD_AXES[m_mode][0]] * 255.0f)) + FIELD.left;
    const int my = 255 - static_cast<int>(std::floor(m_c[FIELD_AXES[m_mode][1]] * 255.0f)) + FIELD.top;
    // A second clip keeps the ring from spilling out when the point lies near the field's edge.
    painter->PushClip();
    painter->ClipRect(&FIELD);
    const Rect ring{mx - 5, my - 5, mx + 6, my + 6};
    // White on darker colours and black on brighter ones, so that the ring stands out.
    painter->DrawEllipse(&ring, m_c[COLOR_BRIGHTNESS] <= 0.5f ? 0xFFFFFFFF : 0xFF000000, 0);
    painter->PopClip();
    for (int i = 0; i < COLOR_SWATCHES; ++i) {
        // Three cells to a row, the same order in which OnMouseDown computes the index.
        const Rect cell{SWATCH_ORIGIN.x + (i % 3) * SWATCH_SIZE, SWATCH_ORIGIN.y + (i / 3) * SWATCH_SIZE,
                        SWATCH_ORIGIN.x + (i % 3 + 1) * SWATCH_SIZE, SWATCH_ORIGIN.y + (i / 3 + 1) * SWATCH_SIZE};
        painter->FillRect(&cell, s_swatches[i]);
        painter->DrawBevel(&cell, frame, true, false);
    }
    // The base class paints after the picker's own drawing and before the outer clip is removed.
    CControl::Paint(painter);
    painter->PopClip();
}

}  // namespace NColorPick
}  // namespace NPanel

// The bound bytes may be null; otherwise they must stay valid as long as the picker, which writes
// to them on each change.
NPanel::CControl* PanelColorPickCreate(uint8_t* bound, bool alpha) {
    return new NPanel::NColorPick::CColorPick(bound, alpha);
}
