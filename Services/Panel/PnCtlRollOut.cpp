/*
 * Builds a collapsible section whose height comes from its children. ArrangeChildren stores that
 * height, CalcRect reports it to the parent, and SetOpen flips the state, arranges again and
 * rewrites the bottom placement before a new layout is asked for. Presses on the header strip lead
 * to SetOpen, while presses below it reach the base class only when the section is open.
 */
#include "Services/Panel/PnCtlRollOut.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnPalette.h"

#include <algorithm>

namespace NPanel {
namespace NRollOut {

CRollOut::CRollOut(const wchar* title) : CControl(CONTROL_TYPE_GENERIC) {
    ASSERTMSG(title, "title");
    m_title = title;
}

CRollOut::~CRollOut() = default;

bool CRollOut::IsCollapsed() {
    return !IsOpen();
}

Rect* CRollOut::CalcRect(Rect* out, Size parent) {
    CControl::CalcRect(out, parent);
    // The bottom edge from the placement is dropped in favour of the height left by the last
    // ArrangeChildren, which is 0 before the first one.
    out->bottom = out->top + m_contentHeight;
    return out;
}

void CRollOut::ArrangeChildren() {
    if (!IsOpen()) {
        m_contentHeight = ROLL_OUT_HEADER;
        return;
    }
    m_contentHeight = 0;
    for (CControl* child = m_children.Head(); child; child = m_children.Next(child)) {
        Rect r{};
        child->CalcRect(&r, m_size);
        // Children measure themselves as if there were no header, then move down past it and lose
        // 4 pixels on each side: left 0 and right 100 become x 4 and width 92.
        child->Place(Point{r.left + 4, r.top + ROLL_OUT_HEADER}, Size{r.right - r.left - 8, r.bottom - r.top});
        m_contentHeight = std::max(m_contentHeight, r.bottom + ROLL_OUT_HEADER);
    }
    m_contentHeight += 4;
}

void CRollOut::SetOpen(bool open) {
    if (open == IsOpen())
        return;
    // The toggle is correct only because equal states have returned above.
    m_flags ^= 1;
    // Must come before y1 is computed, which reads the fresh m_contentHeight.
    ArrangeChildren();
    const int32_t top = PLACE_OFFSET(m_placement.y0);
    m_placement.y1 = PLACE(PLACE_NEAR, top + (open ? m_contentHeight : ROLL_OUT_HEADER));
    InvalidateLayout();
}

CControl* CRollOut::OnMouseDown(int button, int modifiers, Point point) {
    if (point.y <= ROLL_OUT_HEADER - 1) {
        SetOpen(!IsOpen());
        return this;
    }
    // While closed, a press below the header is not taken.
    return IsOpen() ? CControl::OnMouseDown(button, modifiers, point) : nullptr;
}

void CRollOut::OnMouseDoubleClick(int button, int modifiers, Point point) {
    if (point.y <= ROLL_OUT_HEADER - 1) {
        SetOpen(!IsOpen());
        return;
    }
    if (IsOpen())
        CControl::OnMouseDoubleClick(button, modifiers, point);
}

void CRollOut::Paint(IPainter* painter) {
    uint32_t f = 0;
    uint32_t header = 0;
    uint32_t sign = 0;
    PanelGetColor(&f, 0);
    PanelGetColor(&header, 12);
    PanelGetColor(&sign, 11);
    uint32_t frame = 0;
    PanelScaleColor(&frame, 2, f, 3);
    const int32_t w = m_size.cx;
    if (IsOpen()) {
        const Rect box{1, 8, w - 1, m_size.cy};
        painter->DrawBevel(&box, frame, false, false);
    }
    const Rect head{1, 1, w - 1, ROLL_OUT_HEADER};
    painter->DrawBevel(&head, header, !IsOpen(), true);
    painter->PushClip();
    const Rect signClip{3, 3, w - 3, 14};
    painter->ClipRect(&signClip);
    painter->PushTransform();
    const Point at{5, 5};
    painter->Translate(&at);
    const Point h0{0, 3};
    const Point h1{6, 3};
    painter->DrawLine(&h0, &h1, sign);
    // The extra vertical stroke turns the minus into a plus while closed.
    if (!IsOpen()) {
        const Point v0{3, 0};
        const Point v1{3, 6};
        painter->DrawLine(&v0, &v1, sign);
    }
    painter->PopTransform();
    painter->PopClip();
    const Point titleAt{18, 2};
    painter->DrawText(m_title.c_str(), &titleAt, sign);
    if (IsOpen()) {
        painter->PushClip();
        const Rect own{0, 0, w, m_size.cy};
        painter->ClipRect(&own);
        CControl::Paint(painter);
        painter->PopClip();
    }
}

}  // namespace NRollOut
}  // namespace NPanel

NPanel::CControl* PanelRollOutCreate(const wchar* title) {
    return new NPanel::NRollOut::CRollOut(title);
}

// The control must be a roll-out, as the cast does not check it.
void RollOutSetOpen(NPanel::CControl* rollOut, bool open) {
    static_cast<NPanel::NRollOut::CRollOut*>(rollOut)->SetOpen(open);
}
