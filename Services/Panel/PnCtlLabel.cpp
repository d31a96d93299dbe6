#include "Services/Panel/PnCtlLabel.h"

#include "Services/Panel/PnCtlButton.h"
#include "Services/Panel/PnPalette.h"

namespace NPanel {
namespace NLabel {

CLabel::CLabel(const wchar* text) : CControl(CONTROL_TYPE_GENERIC) {
    PanelCopyText(&m_text, text);
}

CLabel::~CLabel() {
    m_text.Free();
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
