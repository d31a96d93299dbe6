/*
 * Lays children out in a row with at most two passes: one at natural widths and, if they overrun
 * the offer, one scaled down. CalcRect has to run first, because it leaves the offered width in
 * m_width, which ArrangeChildren then replaces with the width used.
 */
#include "Services/Panel/PnCtlRowLayout.h"

#include <algorithm>

namespace NPanel {
namespace NRowLayout {

Rect* CRowLayout::CalcRect(Rect* out, Size parent) {
    m_width = parent.cx;
    return CColumnLayout::CalcRect(out, parent);
}

void CRowLayout::ArrangeChildren() {
    const int32_t offered = m_width;
    int64_t scaleNum = 1;
    int64_t scaleDen = 1;
    bool squeezed = false;
    for (;;) {
        int32_t x = 0;
        m_contentHeight = 0;
        for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
            Rect r{};
            child->CalcRect(&r, m_size);
            int32_t width = static_cast<int32_t>((r.right - r.left) * scaleNum / scaleDen);
            if (squeezed && !m_children.Next(child))
                width -= 6;
            child->Place(Point{x, 0}, Size{width, r.bottom - r.top});
            x += width + LAYOUT_GAP;
            m_contentHeight = std::max(m_contentHeight, r.bottom - r.top);
        }
        // With 150 offered and children of 100 and 96, the first pass takes 200, so the second
        // gives 75 and 72 - 6 = 66.
        if (squeezed || !offered || offered >= x - LAYOUT_GAP || x - LAYOUT_GAP <= 0) {
            m_width = x + LAYOUT_GAP;
            return;
        }
        scaleNum = offered;
        scaleDen = x - LAYOUT_GAP;
        squeezed = true;
    }
}

}  // namespace NRowLayout
}  // namespace NPanel

NPanel::CControl* PanelRowCreate() {
    return new NPanel::NRowLayout::CRowLayout;
}
