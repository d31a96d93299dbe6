#pragma once
// The colour chooser of the tool panels: a 256 x 256 field and a bar whose
// meaning follows the selected channel, a preview, twelve swatches shared by
// every picker, number fields per channel, a hexadecimal field and an
// eyedropper that follows the desktop pixel under the mouse while Alt is
// held. It edits four bytes (blue, green, red, alpha) of the caller.

#include "Services/Panel/PnControl.h"

namespace NPanel {

// Channels, also the modes of the bar.
enum EColorChannel : int {
    COLOR_HUE = 0,
    COLOR_SATURATION = 1,
    COLOR_BRIGHTNESS = 2,
    COLOR_RED = 3,
    COLOR_GREEN = 4,
    COLOR_BLUE = 5,
    COLOR_ALPHA = 6,
    COLOR_CHANNELS = 7,
};

constexpr int COLOR_SWATCHES = 12;
constexpr uint32_t COLOR_TEXT_CHARS = 32;
constexpr uint32_t COLOR_EYEDROPPER_MS = 50;
constexpr int32_t COLOR_PICK_WIDTH = 382;
constexpr int32_t COLOR_PICK_HEIGHT = 268;

// Hexcone HSV, all in 0..1.
void ColorHsvToRgb(const float hsv[3], float rgb[3]);
void ColorRgbToHsv(const float rgb[3], float hsv[3]);
// The process-wide swatch colours (0xAARRGGBB).
uint32_t* ColorPickSwatches();

namespace NColorPick {

class CColorPick : public CControl {
public:
    CColorPick(uint8_t* bound, bool alpha);
    ~CColorPick() override;

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    // The channel values {H, S, V, R, G, B, A}.
    float GetChannel(int channel) const { return m_c[channel]; }
    int GetMode() const { return m_mode; }
    const wchar* GetText(int channel) const { return m_texts[channel]; }
    const wchar* GetHexText() const { return m_texts[COLOR_CHANNELS]; }
    // The number field of a channel (null for alpha without the flag), or
    // the hexadecimal field for COLOR_CHANNELS.
    CControl* GetField(int channel) const { return m_fields[channel]; }
    CControl* GetModeButton(int channel) const { return m_buttons[channel]; }
    const PanelImage* GetFieldImage() const { return m_fieldImage; }
    const PanelImage* GetBarImage() const { return m_barImage; }
    // One eyedropper step, as the timer runs it.
    void SampleScreen();

private:
    enum ETarget { TARGET_FIELD = 0, TARGET_BAR = 1, TARGET_NONE = 2 };
    struct FieldLink {
        CColorPick* pick;
        int channel;
    };

    static void OnField(void* user, const char* name, int argument);
    static void OnModeButton(void* user, const char* name, int argument);
    static void OnTimer(void* owner, uint32_t id);
    void SetColor(bool fromHsv, int argument);
    void WriteTexts();
    void MakeImages();
    void Track(Point point);
    bool HsvMode() const { return m_mode <= COLOR_BRIGHTNESS || m_mode == COLOR_ALPHA; }

    bool m_alpha;
    TFArray<uint32_t> m_fieldPixels;
    TFArray<uint32_t> m_barPixels;
    uint32_t m_dirty = 3;
    int m_target = TARGET_NONE;
    CControl* m_fields[COLOR_CHANNELS + 1] = {};
    CControl* m_buttons[COLOR_CHANNELS] = {};
    FieldLink m_links[COLOR_CHANNELS + 1];
    wchar m_texts[COLOR_CHANNELS + 1][COLOR_TEXT_CHARS] = {};
    PanelImage* m_fieldImage = nullptr;
    PanelImage* m_barImage = nullptr;
    int m_mode = COLOR_HUE;
    float m_c[COLOR_CHANNELS] = {};
    uint8_t* m_bound;
    uint32_t m_timer = 0;
};

}  // namespace NColorPick
}  // namespace NPanel

NPanel::CControl* PanelColorPickCreate(uint8_t* bound, bool alpha);
