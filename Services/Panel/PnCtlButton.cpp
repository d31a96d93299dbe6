/*
 * Draws and runs a push button whose face is computed pixel by pixel from two palette colours.
 * Paint builds the face when none is cached, and a change of pressed state, size or palette throws
 * it away. The left mouse button or the space key presses the button, and letting go posts
 * notification 1.
 */
#include "Services/Panel/PnCtlButton.h"

#include "Core/Basics/Str.h"
#include "Services/Panel/PnPalette.h"

namespace NPanel {

namespace {

constexpr uint32_t PANEL_BLACK = 0;
constexpr int32_t PANEL_FACE_MIN = 5;
constexpr int32_t PANEL_CAPTION_INSET = 3;

// Returns color times numerator / denominator, so 62, 100 darkens and 217, 100 brightens.
// PanelScaleColor takes the numerator before the colour, unlike this wrapper.
uint32_t Scaled(uint32_t color, uint32_t numerator, uint32_t denominator) {
    uint32_t out = 0;
    PanelScaleColor(&out, numerator, color, denominator);
    return out;
}

}  // namespace

// Null text is stored as an empty string. The terminator is copied too, so the array holds at
// least one element and its pointer can be used as a string.
void PanelCopyText(TFArray<wchar>* out, const wchar* text) {
    const wchar* source = text ? text : u"";
    out->SetCount(0);
    out->AddArray(source, StrLen(source) + 1);
}

// Returns null unless both sides are at least 6 pixels, the room needed for three fixed pixels at
// each end. Otherwise the caller owns the image and must destroy it.
PanelImage* PanelButtonFaceCreate(Size size, uint32_t face, bool pressed) {
    const int32_t w = size.cx;
    const int32_t h = size.cy;
    if (w <= PANEL_FACE_MIN || h <= PANEL_FACE_MIN)
        return nullptr;
    uint32_t back = 0;
    PanelGetColor(&back, 8);
    const uint32_t highlight = pressed ? Scaled(face, 62, 100) : Scaled(face, 217, 100);
    const uint32_t inner = pressed ? Scaled(face, 62, 100) : Scaled(face, 168, 100);
    TFArray<uint32_t> pixels;
    pixels.SetCount(static_cast<uint32_t>(w * h));
    // Writes one row: three pixels at each end, with the middle colour filling x = 3 to w - 4. At
    // w = 6 there is no middle.
    auto row = [&](int32_t y, uint32_t l0, uint32_t l1, uint32_t l2, uint32_t middle, uint32_t r0, uint32_t r1,
                   uint32_t r2) {
        uint32_t* p = pixels.Ptr() + static_cast<size_t>(y) * w;
        p[0] = l0;
        p[1] = l1;
        p[2] = l2;
        for (int32_t x = 3; x <= w - 4; ++x)
            p[x] = middle;
        p[w - 3] = r0;
        p[w - 2] = r1;
        p[w - 1] = r2;
    };
    row(0, back, Scaled(back, 83, 100), Scaled(back, 73, 100), Scaled(back, 69, 100), Scaled(back, 73, 100),
        Scaled(back, 83, 100), back);
    row(1, Scaled(back, 83, 100), Scaled(back, 45, 100), Scaled(back, 16, 100), PANEL_BLACK, Scaled(back, 16, 100),
        Scaled(back, 93, 100), Scaled(back, 124, 100));
    row(2, Scaled(back, 73, 100), Scaled(back, 16, 100), Scaled(face, 75, 100), highlight, Scaled(face, 42, 100),
        Scaled(back, 16, 100), Scaled(back, 140, 100));
    // The rows between the three top and three bottom ones fade from 100 percent of the face
    // colour towards 60. With h = 16, n is 10 and p runs from 100 down to 64. With h = 6 the loop
    // is skipped, so n = 0 never divides.
    const int32_t n = h - 6;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = static_cast<uint32_t>((n - i) * 40 / n + 60);
        row(3 + i, Scaled(back, 69, 100), PANEL_BLACK, inner, Scaled(face, p, 100), Scaled(face, 68, 225),
            PANEL_BLACK, Scaled(back, 148, 100));
    }
    row(h - 3, Scaled(back, 73, 100), Scaled(back, 16, 100), Scaled(face, 39, 100), Scaled(face, 58, 100),
        Scaled(face, 24, 225), Scaled(back, 16, 100), Scaled(back, 140, 100));
    row(h - 2, Scaled(back, 81, 97), Scaled(back, 90, 97), Scaled(back, 16, 97), PANEL_BLACK, Scaled(back, 16, 97),
        Scaled(back, 135, 100), Scaled(back, 120, 100));
    row(h - 1, back, Scaled(back, 120, 97), Scaled(back, 136, 97), Scaled(back, 144, 97), Scaled(back, 136, 97),
        Scaled(back, 120, 100), back);
    PanelImage* image = PanelImageCreate(pixels.Ptr(), size);
    pixels.Free();
    return image;
}

namespace IButton {

CButton::CButton(const wchar* caption) : CControl(CONTROL_TYPE_GENERIC) {
    PanelCopyText(&m_caption, caption);
}

CButton::~CButton() {
    PanelImageDestroy(m_face);
    m_caption.Free();
}

// The pressed look is part of the cached pixels, so the face is dropped and the repaint builds a
// new one.
void CButton::SetPressed(bool pressed) {
    m_pressed = pressed;
    PanelImageDestroy(m_face);
    m_face = nullptr;
    Invalidate();
}

bool CButton::OnKeyDown(int key, int modifiers, int repeat) {
    (void)modifiers;
    (void)repeat;
    if (key != PANEL_KEY_SPACE)
        return false;
    SetPressed(true);
    return true;
}

bool CButton::OnKeyUp(int key, int modifiers) {
    (void)modifiers;
    if (key != PANEL_KEY_SPACE)
        return false;
    SetPressed(false);
    // Notifying on release means that holding the key down, with its repeats, still counts as one
    // click.
    PostNotify(1);
    return true;
}

void CButton::OnMouseDoubleClick(int button, int modifiers, Point point) {
    // Without this, the second press of a quick pair would leave m_pressed false and OnMouseUp
    // would ignore its release.
    OnMouseDown(button, modifiers, point);
}

CControl* CButton::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    (void)point;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    // The capture brings the release here even when the pointer has left the button.
    SetCapture(true);
    SetFocusControl(this);
    SetPressed(true);
    return this;
}

void CButton::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT || !m_pressed)
        return;
    SetCapture(false);
    // The point is relative to the button and the far edges are outside: a width of 80 accepts x
    // from 0 to 79. Letting go elsewhere cancels the click.
    if (point.x >= 0 && point.x < m_size.cx && point.y >= 0 && point.y < m_size.cy)
        PostNotify(1);
    SetPressed(false);
}

void CButton::Paint(IPainter* painter) {
    if (!m_face) {
        uint32_t face = 0;
        PanelGetColor(&face, 0);
        m_face = PanelButtonFaceCreate(m_size, face, m_pressed);
    }
    const Rect all{0, 0, m_size.cx, m_size.cy};
    // A button too small for a face draws only its caption.
    if (m_face)
        painter->DrawImage(&all, m_face);
    const int width = painter->GetTextWidth(m_caption.Ptr());
    const int height = painter->GetTextHeight(m_caption.Ptr());
    painter->PushClip();
    const Rect clip{PANEL_CAPTION_INSET, 0, m_size.cx - PANEL_CAPTION_INSET, m_size.cy};
    painter->ClipRect(&clip);
    // Centres the caption. Text 70 wide on a 50 wide button starts at -10, and the clip then shows
    // only x = 3 to 47.
    const Point at{(m_size.cx - width) / 2, (m_size.cy - height) / 2};
    painter->DrawText(m_caption.Ptr(), &at, 0xFFFFFFFF);
    painter->PopClip();
}

// Only drops the cache; the new colours appear with the next paint.
void CButton::OnPaletteChanged() {
    PanelImageDestroy(m_face);
    m_face = nullptr;
}

void CButton::OnSize(Size size) {
    (void)size;
    // The image was made for the old size.
    PanelImageDestroy(m_face);
    m_face = nullptr;
}

}  // namespace IButton

}  // namespace NPanel

// The caller owns the new button until it is added to a parent.
NPanel::CControl* PanelButtonCreate(const wchar* caption) {
    return new NPanel::IButton::CButton(caption);
}
