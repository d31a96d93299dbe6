/*
 * Turns mouse input into a clamped position and mirrors it into an optional int of the caller. A
 * press picks one state bit, which then decides what Step does on each timer tick, whether a move
 * drags the thumb and which part is painted as held. SetPosition does the clamping and the write
 * to the bound int, and notifications go out after it, so a listener reads the new value. The
 * release clears the state and stops the timer.
 */
#include "Services/Panel/PnCtlScroll.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTimer.h"

namespace NPanel {

namespace {

// Right and bottom edges are outside, so a point on the border of two touching rectangles belongs
// to one of them.
bool Inside(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A filled arrow with its edges: corners a (apex), b, c; edges a-b, b-c and
// c-a each dark or light.
void DrawArrow(IPainter* painter, const Point corners[3], const bool dark[3], uint32_t fill, uint32_t darkColor,
               uint32_t lightColor) {
    painter->DrawPolygon(3, corners, fill, fill);
    for (int i = 0; i < 3; ++i)
        painter->DrawLine(&corners[i], &corners[(i + 1) % 3], dark[i] ? darkColor : lightColor);
}

}  // namespace

// The pointer is kept and written on later moves, so the int must outlive the bar. Its starting
// value is taken without clamping.
CScrollBar::CScrollBar(bool vertical, int* bound)
    : CControl(CONTROL_TYPE_SCROLL_BAR), m_position(bound ? *bound : 0), m_bound(bound), m_vertical(vertical) {}

CScrollBar::~CScrollBar() {
    // The timer holds this object as its owner, so a tick after destruction would use freed
    // memory.
    StopRepeat();
}

void CScrollBar::SetRange(int range, int page, int line) {
    m_range = range;
    m_page = page;
    m_line = line;
    Invalidate();
}

// The end buttons are squares, as long as the bar is thick.
int CScrollBar::ButtonLength() const {
    return m_vertical ? m_size.cx : m_size.cy;
}

// The thumb takes the same share of the track as the page does of the range. A vertical bar of 20
// by 220 has a track of 180, so range 1000, page 100 and position 500 give a length of 18 starting
// at 20 + 90 = 110. A zero range gives an empty thumb, and the 64-bit products keep large ranges
// from overflowing.
Rect CScrollBar::GetThumb() const {
    const int s = ButtonLength();
    const int t = (m_vertical ? m_size.cy : m_size.cx) - 2 * s;
    int length = 0;
    int start = 0;
    if (m_range) {
        length = static_cast<int>(static_cast<int64_t>(t) * m_page / m_range);
        start = s + static_cast<int>(static_cast<int64_t>(t) * m_position / m_range);
    }
    return m_vertical ? Rect{0, start, m_size.cx, start + length} : Rect{start, 0, start + length, m_size.cy};
}

void CScrollBar::SetPosition(int position) {
    // The last position still shows a full page: range 1000 and page 100 stop at 900. A page
    // larger than the range pins the position to 0.
    const int limit = m_range - m_page > 0 ? m_range - m_page : 0;
    m_position = position < 0 ? 0 : position > limit ? limit : position;
    if (m_bound)
        *m_bound = m_position;
}

void CScrollBar::StopRepeat() {
    if (m_timer) {
        PanelTimerStop(m_timer);
        // Zero means no timer, so a second call does nothing.
        m_timer = 0;
    }
}

// The move depends on the state bit alone, so a held page press keeps paging in the direction
// chosen at the press, wherever the thumb has got to.
void CScrollBar::Step() {
    if (m_state & SCROLL_LINE_BACK)
        SetPosition(m_position - m_line);
    else if (m_state & SCROLL_LINE_FORWARD)
        SetPosition(m_position + m_line);
    else if (m_state & SCROLL_PAGE_BACK)
        SetPosition(m_position - m_page);
    else if (m_state & SCROLL_PAGE_FORWARD)
        SetPosition(m_position + m_page);
    SendNotify(0);
    Invalidate();
}

void CScrollBar::OnRepeat(void* owner, uint32_t id) {
    (void)id;
    static_cast<CScrollBar*>(owner)->Step();
}

void CScrollBar::OnMouseDoubleClick(int button, int modifiers, Point point) {
    // A double click counts as another press, so quick clicks on a button each move the bar.
    OnMouseDown(button, modifiers, point);
}

CControl* CScrollBar::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    const int s = ButtonLength();
    const Rect thumb = GetThumb();
    const Rect first{0, 0, s, s};
    const Rect second = m_vertical ? Rect{0, m_size.cy - m_size.cx, m_size.cx, m_size.cy}
                                   : Rect{m_size.cx - m_size.cy, 0, m_size.cx, m_size.cy};
    const int along = m_vertical ? point.y : point.x;
    const int thumbStart = m_vertical ? thumb.top : thumb.left;
    // The thumb is tested before the buttons and wins where they overlap.
    if (Inside(thumb, point)) {
        m_state = SCROLL_THUMB;
        // Remembers where on the thumb it was grabbed, so that it does not jump to the pointer on
        // the first move.
        m_grab = along - thumbStart;
    } else if (Inside(first, point)) {
        m_state = SCROLL_LINE_BACK;
    } else if (Inside(second, point)) {
        m_state = SCROLL_LINE_FORWARD;
    } else {
        m_state = along < thumbStart ? SCROLL_PAGE_BACK : SCROLL_PAGE_FORWARD;
    }
    // A timer that is still running is kept rather than started twice, as m_timer can hold just
    // one id.
    if (m_timer) {
        Step();
    } else if (m_state != SCROLL_THUMB) {
        const bool line = (m_state & (SCROLL_LINE_BACK | SCROLL_LINE_FORWARD)) != 0;
        m_timer = PanelTimerStart(OnRepeat, this, line ? SCROLL_BUTTON_REPEAT_MS : SCROLL_PAGE_REPEAT_MS);
        // The first step happens at once, without waiting for the first tick.
        Step();
    }
    SendNotify(0);
    SetCapture(true);
    Invalidate();
    return this;
}

void CScrollBar::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    if (m_state != SCROLL_THUMB)
        return;
    const int s = ButtonLength();
    const int t = (m_vertical ? m_size.cy : m_size.cx) - 2 * s;
    // Reverses the thumb formula: on a track of 180 with range 1000, a pointer at 115 with a grab
    // of 5 and a button of 20 gives 90, hence position 500.
    const int p = (m_vertical ? point.y : point.x) - m_grab - s;
    if (t > 0)
        SetPosition(static_cast<int>(static_cast<int64_t>(p) * m_range / t));
    else if (m_bound)
        *m_bound = m_position;
    SendNotify(0);
    Invalidate();
}

void CScrollBar::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    (void)point;
    // A release with no press behind it is ignored.
    if (button != PANEL_BUTTON_LEFT || !m_state)
        return;
    m_state = 0;
    SendNotify(1);
    SetCapture(false);
    Invalidate();
    StopRepeat();
}

bool CScrollBar::OnMouseWheel(int delta, int modifiers, Point point) {
    (void)modifiers;
    (void)point;
    // Half the delta is the distance, and a negative delta moves forward: -240 adds 120. The
    // division drops fractions, so a delta of 1 moves nothing.
    SetPosition(m_position - delta / 2);
    SendNotify(1);
    Invalidate();
    return true;
}

void CScrollBar::RefreshValue() {
    if (m_bound)
        m_position = *m_bound;
    Invalidate();
}

void CScrollBar::Paint(IPainter* painter) {
    uint32_t face = 0;
    uint32_t arrow = 0;
    PanelGetColor(&face, 0);
    PanelGetColor(&arrow, 4);
    uint32_t track = 0;
    uint32_t light = 0;
    uint32_t dark = 0;
    PanelScaleColor(&track, 2, face, 3);
    PanelScaleColor(&light, 170, face, 99);
    PanelScaleColor(&dark, 41, face, 99);
    const Rect all{0, 0, m_size.cx, m_size.cy};
    painter->PushClip();
    painter->ClipRect(&all);
    painter->DrawBevel(&all, track, false, true);
    const Rect thumb = GetThumb();
    painter->DrawBevel(&thumb, face, !(m_state & SCROLL_THUMB), true);
    const int s = ButtonLength();
    const Rect buttons[2] = {Rect{0, 0, s, s}, m_vertical ? Rect{0, m_size.cy - m_size.cx, m_size.cx, m_size.cy}
                                                          : Rect{m_size.cx - m_size.cy, 0, m_size.cx, m_size.cy}};
    // The order matches that of the buttons array.
    const uint32_t held[2] = {SCROLL_LINE_BACK, SCROLL_LINE_FORWARD};
    for (int i = 0; i < 2; ++i) {
        const Rect& r = buttons[i];
        painter->DrawBevel(&r, face, !(m_state & held[i]), true);
        const int l = r.left;
        const int t = r.top;
        const int d = r.right - r.left;
        // Corners lie on the quarter lines of the button, the apex first. For d = 20 the up arrow
        // runs from (10, 5) to (15, 15) and (5, 15), relative to the button.
        Point corners[3];
        // Edges a-b, b-c, c-a: dark or light.
        bool darkEdges[3];
        if (m_vertical && i == 0) {
            corners[0] = {l + d / 2, t + d / 4};
            corners[1] = {l + 3 * d / 4, t + 3 * d / 4};
            corners[2] = {l + d / 4, t + 3 * d / 4};
            darkEdges[0] = false, darkEdges[1] = false, darkEdges[2] = true;
        } else if (m_vertical) {
            corners[0] = {l + d / 2, t + 3 * d / 4};
            corners[1] = {l + 3 * d / 4, t + d / 4};
            corners[2] = {l + d / 4, t + d / 4};
            darkEdges[0] = false, darkEdges[1] = true, darkEdges[2] = true;
        } else if (i == 0) {
            corners[0] = {l + d / 4, t + d / 2};
            corners[1] = {l + 3 * d / 4, t + d / 4};
            corners[2] = {l + 3 * d / 4, t + 3 * d / 4};
            darkEdges[0] = true, darkEdges[1] = false, darkEdges[2] = false;
        } else {
            corners[0] = {l + 3 * d / 4, t + d / 2};
            corners[1] = {l + d / 4, t + d / 4};
            corners[2] = {l + d / 4, t + 3 * d / 4};
            darkEdges[0] = true, darkEdges[1] = true, darkEdges[2] = false;
        }
        DrawArrow(painter, corners, darkEdges, arrow, dark, light);
    }
    painter->PopClip();
}

}  // namespace NPanel

NPanel::CControl* PanelScrollBarCreate(bool vertical, int* bound) {
    return new NPanel::CScrollBar(vertical, bound);
}

void PanelScrollBarSetRange(NPanel::CControl* bar, int range, int page, int line) {
    // Checks the type before the cast below relies on it.
    ASSERT(bar->GetType() == NPanel::CONTROL_TYPE_SCROLL_BAR);
    static_cast<NPanel::CScrollBar*>(bar)->SetRange(range, page, line);
}
