/*
 * Stacks a column's children into rows and makes the column as tall as those rows. ArrangeChildren
 * places the children and leaves the total in m_contentHeight; CalcRect and GetPreferredSize read
 * it, so both work from the last arrangement, with 0 before the first.
 */
#include "Services/Panel/PnCtlColumnLayout.h"

#include <algorithm>

namespace NPanel {
namespace NColumnLayout {

Rect* CColumnLayout::CalcRect(Rect* out, Size parent) {
    CControl::CalcRect(out, parent);
    out->bottom = out->top + m_contentHeight;
    return out;
}

Size* CColumnLayout::GetPreferredSize(Size* out) {
    CControl::GetPreferredSize(out);
    out->cy = std::max(out->cy, m_contentHeight);
    return out;
}

void CColumnLayout::ArrangeChildren() {
    const Size available{m_size.cx ? m_size.cx : 512, m_size.cy};
    int32_t y = 0;
    int32_t rowHeight = 0;
    int32_t rowEnd = 0;
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        Rect r{};
        child->CalcRect(&r, available);
        // Children at x = 0 with heights 15 and 20 get y = 4 and y = 4 + 15 + 4 = 23, which makes
        // the content 43 tall. No gap follows the last row.
        if (r.left == 0 || r.left < rowEnd) {
            y += rowHeight + LAYOUT_GAP;
            rowHeight = 0;
            rowEnd = 0;
        }
        rowHeight = std::max(rowHeight, r.bottom - r.top);
        child->Place(Point{r.left, y}, Size{r.right - r.left, r.bottom - r.top});
        rowEnd = std::max(rowEnd, r.right);
    }
    m_contentHeight = y + rowHeight;
}

void CColumnLayout::Paint(IPainter* painter) {
    painter->PushClip();
    const Rect own{0, 0, m_size.cx, m_size.cy};
    painter->ClipRect(&own);
    CControl::Paint(painter);
    painter->PopClip();
}

}  // namespace NColumnLayout
}  // namespace NPanel

NPanel::CControl* PanelColumnCreate() {
    return new NPanel::NColumnLayout::CColumnLayout;
}
