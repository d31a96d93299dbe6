/*
 * Shifts its children up by the scroll position and decides at each arrange whether a scroll bar
 * is needed. The bar writes straight into m_scroll and then calls OnScroll, which arranges the
 * children again at the new offset. The bar is itself a child, so the loops over children have to
 * pass it over.
 */
#include "Services/Panel/PnCtlScrollView.h"

#include "Services/Panel/PnCtlScroll.h"

#include <algorithm>

namespace NPanel {
namespace NScrollView {

namespace {

constexpr int32_t SCROLL_VIEW_BAR = 14;

}  // namespace

CScrollView::CScrollView() : CControl(CONTROL_TYPE_SCROLL_VIEW) {
    m_paintFlags |= CONTROL_PAINT_CLIP_CHILDREN;
    // The bar keeps this address and updates the offset itself.
    m_scrollBar = PanelScrollBarCreate(true, &m_scroll);
    m_scrollBar->SetPlacement(PLACE(PLACE_FAR, -SCROLL_VIEW_BAR), 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    m_scrollBar->SetCallback(OnScroll, this);
    AddChild(m_scrollBar);
}

void CScrollView::OnScroll(void* user, const char* name, int argument) {
    (void)name;
    (void)argument;
    CScrollView* view = static_cast<CScrollView*>(user);
    view->ArrangeChildren();
    view->Invalidate();
}

Rect* CScrollView::CalcRect(Rect* out, Size parent) {
    CControl::CalcRect(out, parent);
    out->bottom = parent.cy;
    return out;
}

// The first pass leaves 14 pixels for the bar. If the content turns out to fit, the offset is
// reset and a second pass gives the children the full width.
void CScrollView::ArrangeChildren() {
    for (int pass = 0; pass < 2; ++pass) {
        const bool withBar = pass == 0;
        int32_t contentBottom = 0;
        for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
            if (child == m_scrollBar)
                continue;
            Rect r{};
            child->CalcRect(&r, m_size);
            child->Place(Point{r.left, r.top - m_scroll},
                         Size{r.right - r.left - (withBar ? SCROLL_VIEW_BAR : 0), r.bottom - r.top});
            contentBottom = std::max(contentBottom, r.bottom);
        }
        if (!withBar)
            break;
        if (m_size.cy < contentBottom) {
            m_scrollBar->Place(Point{m_size.cx - SCROLL_VIEW_BAR, 0}, Size{SCROLL_VIEW_BAR, m_size.cy});
            // The range is the content height and the page the view height, so scrolling stops
            // with the last child at the bottom. A view 400 high has a line step of 300.
            PanelScrollBarSetRange(m_scrollBar, contentBottom, m_size.cy, m_size.cy * 3 / 4);
            return;
        }
        m_scroll = 0;
        // The bar holds its own copy of the position and has to reread the zero.
        m_scrollBar->RefreshValue();
    }
    // An empty size takes the bar out of sight.
    m_scrollBar->Place(Point{0, 0}, Size{0, 0});
}

bool CScrollView::OnMouseWheel(int delta, int modifiers, Point point) {
    // Children get the wheel first, so a nested control can use it up.
    if (CControl::OnMouseWheel(delta, modifiers, point))
        return true;
    return m_scrollBar->OnMouseWheel(delta, modifiers, point);
}

void CScrollView::Paint(IPainter* painter) {
    if (m_layoutDirty) {
        Layout();
        m_layoutDirty = false;
    }
    painter->PushClip();
    const Rect own{0, 0, m_size.cx, m_size.cy};
    painter->ClipRect(&own);
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        if (child != m_scrollBar)
            PaintChild(painter, child);
    }
    // Painted last so that it lies over the children.
    PaintChild(painter, m_scrollBar);
    painter->PopClip();
}

}  // namespace NScrollView
}  // namespace NPanel

NPanel::CControl* PanelScrollViewCreate() {
    return new NPanel::NScrollView::CScrollView;
}
