/*
 * Shows a colour and lets a picker in a pop-up edit it. The working copy is m_color, in blue,
 * green, red, alpha order; the picker writes straight into it, and OnPicker then carries it to the
 * caller's bytes or floats and passes the notification on. RefreshValue goes the other way and
 * reads the caller's value again. The blended image for colours with alpha is cached, so a change
 * of colour has to drop it before the next Paint.
 */
#include "Services/Panel/PnCtlColor.h"

#include "Services/Panel/PnCtlColorPick.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnPopup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NPanel {
namespace NColor {

namespace {

// Rounds down and clamps: 0.5 gives 127, 1.0 gives 255, and values outside 0 to 1 end at 0 or 255.
uint8_t FloatToByte(float v) {
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::floor(v * 255.0f)), 0, 255));
}

}  // namespace

CColor::CColor(uint8_t* bytes, float* floats, bool alpha)
    : CControl(CONTROL_TYPE_GENERIC), m_alpha(alpha), m_bytes(bytes), m_floats(floats) {
    // Bytes win when both pointers are given. Floats arrive with red first, so red and blue change
    // places.
    if (bytes) {
        std::memcpy(m_color, bytes, 4);
    } else if (floats) {
        m_color[0] = FloatToByte(floats[2]);
        m_color[1] = FloatToByte(floats[1]);
        m_color[2] = FloatToByte(floats[0]);
        m_color[3] = FloatToByte(floats[3]);
    }
}

CColor::~CColor() {
    DropImage();
    ReleasePopup();
}

void CColor::DropImage() {
    if (m_image)
        PanelImageDestroy(m_image);
    m_image = nullptr;
}

void CColor::ReleasePopup() {
    if (m_popup)
        m_popup->Release();
    m_popup = nullptr;
}

CWindow* CColor::GetPopup() const {
    return PanelPopupRoot(m_popup);
}

CControl* CColor::GetPicker() const {
    return m_popup ? PanelFindControl(m_popup, "color") : nullptr;
}

CControl* CColor::OnMouseDown(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    (void)point;
    // While the pop-up is open a press just takes the focus; opening again would release the one
    // in use.
    if (m_open) {
        SetFocusControl(this);
        Invalidate();
        return this;
    }
    // A closed pop-up is still held from last time, so it is released before its pointer is
    // overwritten.
    ReleasePopup();
    // The pop-up hangs from the middle of the lower edge: 50,20 from the corner of a swatch of 100
    // by 20.
    Point corner = GetRootOffset();
    corner.x += m_size.cx / 2;
    corner.y += m_size.cy;
    m_popup = PanelOpenPopup(this, corner, Size{COLOR_PICK_WIDTH, COLOR_PICK_HEIGHT}, OnPopupEvent, this);
    // The picker keeps a pointer to m_color, so the swatch must outlive it. The name is the one
    // GetPicker looks for.
    CControl* picker = PanelAddColorPick(m_popup, "color", nullptr, m_color, m_alpha);
    picker->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    picker->SetCallback(OnPicker, this);
    GetPopup()->Layout();
    m_open = true;
    Invalidate();
    return this;
}

void CColor::OnMouseDoubleClick(int button, int modifiers, Point point) {
    OnMouseDown(button, modifiers, point);
}

void CColor::OnPicker(void* user, const char* name, int argument) {
    (void)name;
    CColor* swatch = static_cast<CColor*>(user);
    // The picker has already stored the new colour in m_color when it calls this.
    if (swatch->m_bytes)
        std::memcpy(swatch->m_bytes, swatch->m_color, 4);
    if (swatch->m_floats) {
        swatch->m_floats[0] = swatch->m_color[2] / 255.0f;
        swatch->m_floats[1] = swatch->m_color[1] / 255.0f;
        swatch->m_floats[2] = swatch->m_color[0] / 255.0f;
        swatch->m_floats[3] = swatch->m_color[3] / 255.0f;
    }
    swatch->DropImage();
    swatch->Invalidate();
    swatch->SendNotify(argument);
}

// The pop-up object lives on until the next opening or the swatch's end: it
// is still answering the close message that called this.
void CColor::OnPopupEvent(void* user, uint32_t event, void* args) {
    (void)args;
    CColor* swatch = static_cast<CColor*>(user);
    // The m_open test makes a repeated close message harmless.
    if (event != PANEL_EVENT_CLOSE || !swatch->m_open)
        return;
    swatch->m_open = false;
    swatch->DropImage();
    swatch->Invalidate();
}

void CColor::RefreshValue() {
    // With neither pointer set, the swatch keeps the colour it has.
    if (m_bytes) {
        std::memcpy(m_color, m_bytes, 4);
    } else if (m_floats) {
        m_color[0] = FloatToByte(m_floats[2]);
        m_color[1] = FloatToByte(m_floats[1]);
        m_color[2] = FloatToByte(m_floats[0]);
        m_color[3] = FloatToByte(m_floats[3]);
    }
    DropImage();
    Invalidate();
}

void CColor::Paint(IPainter* painter) {
    uint32_t face = 0;
    PanelGetColor(&face, 0);
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->DrawBevel(&all, face, !m_open, !m_open);
    Rect inside{1, 1, m_size.cx - 1, m_size.cy - 1};
    if (!m_alpha) {
        const uint32_t color = 0xFF000000u | (static_cast<uint32_t>(m_color[2]) << 16) |
                               (static_cast<uint32_t>(m_color[1]) << 8) | m_color[0];
        painter->FillRect(&inside, color);
        return;
    }
    const int32_t w = m_size.cx - 1;
    const int32_t h = m_size.cy - 1;
    if (w <= 0 || h <= 0)
        return;
    if (!m_image) {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        const uint32_t a = m_color[3];
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                // Bit 3 of x ^ y changes every 8 pixels, giving squares of 8: x 8, y 0 is white,
                // while x 8, y 8 is black again.
                const uint32_t light = ((x ^ y) & 8) ? 255u : 0u;
                uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<uint8_t>((m_color[i] * a + (255 - a) * light + 128) / 255);
                // The blend is already done, so the image itself is opaque.
                p[3] = 0xFF;
            }
        }
        m_image = PanelImageCreate(pixels.data(), Size{w, h});
    }
    painter->DrawImage(&inside, m_image);
}

}  // namespace NColor
}  // namespace NPanel

NPanel::CControl* PanelColorCreate(uint8_t* bytes, bool alpha) {
    return new NPanel::NColor::CColor(bytes, nullptr, alpha);
}

NPanel::CControl* PanelColorCreateFloat(float* rgba) {
    return new NPanel::NColor::CColor(nullptr, rgba, true);
}
