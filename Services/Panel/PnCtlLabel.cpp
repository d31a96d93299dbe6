#include "Services/Panel/PnCtlLabel.h"

#include "Services/Panel/PnCtlButton.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnToolTip.h"

namespace NPanel {
namespace NLabel {

CLabel::CLabel(const wchar* text) : CControl(CONTROL_TYPE_GENERIC) {
    PanelCopyText(&m_text, text);
}

CLabel::~CLabel() {
    if (m_tooltip)
        m_tooltip->Release();
    m_text.Free();
}

// A truncated label shows its whole text in a tooltip while the mouse is
// over it.
void CLabel::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    const bool inside = point.x >= 0 && point.x <= m_size.cx && point.y >= 0 && point.y <= m_size.cy;
    if (inside) {
        if (m_textWidth <= m_size.cx || m_tooltip)
            return;
        CControl* root = GetRoot();
        if (root->GetType() != CONTROL_TYPE_WINDOW)
            return;
        m_hover |= 1;
        SetCapture(true);
        // Under the mouse, in the root window's client area.
        const Point offset = GetRootOffset();
        m_tooltip = PanelToolTipCreate(u" ", Point{offset.x + point.x, offset.y + point.y}, 0,
                                       static_cast<CWindow*>(root));
        PanelToolTipSetText(m_tooltip, m_text.Ptr());
        return;
    }
    if (!(m_hover & 1))
        return;
    m_hover &= ~1u;
    SetCapture(false);
    if (m_tooltip) {
        m_tooltip->Release();
        m_tooltip = nullptr;
    }
}

// A panel with its four corner pixels cut, and the text centred on it, or
// from the left and clipped when it is wider than the label.
void CLabel::Paint(IPainter* painter) {
    uint32_t back = 0;
    uint32_t text = 0;
    PanelGetColor(&back, 6);
    PanelGetColor(&text, 5);
    const int32_t w = m_size.cx;
    const int32_t h = m_size.cy;
    const Rect middle{1, 0, w - 1, h};
    const Rect left{0, 1, 1, h - 1};
    const Rect right{w - 1, 1, w, h - 1};
    painter->FillRect(&middle, back);
    painter->FillRect(&left, back);
    painter->FillRect(&right, back);
    const int width = painter->GetTextWidth(m_text.Ptr());
    const int height = painter->GetTextHeight(m_text.Ptr());
    const bool clipped = width > w;
    if (clipped) {
        painter->PushClip();
        const Rect all{0, 0, w, h};
        painter->ClipRect(&all);
    }
    const Point at{clipped ? 0 : (w - width) / 2, (h - height) / 2};
    painter->DrawText(m_text.Ptr(), &at, text);
    if (clipped)
        painter->PopClip();
    m_textWidth = width;
}

}  // namespace NLabel
}  // namespace NPanel

NPanel::CControl* PanelLabelCreate(const wchar* text) {
    return new NPanel::NLabel::CLabel(text);
}
