/*
 * Converts between slider values and pixels and builds two controls on that, one with a single
 * value and one with a low and a high end. In both, a press captures the mouse, moves write the
 * bound floats before sending notification 0, and the release sends 1. The range slider also picks
 * a mode at the press, which tells Move whether one end or both follow the pointer.
 */
#include "Services/Panel/PnCtlSlider.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnPalette.h"

#include <algorithm>

namespace NPanel {

int32_t SliderValueToPixel(float value, float minimum, float maximum, int32_t width) {
    // Without travel there is nothing to map, and equal limits would divide by zero below.
    if (width <= 2 * SLIDER_TRACK_INSET || minimum == maximum)
        return 0;
    const float v = std::clamp(value, minimum, maximum);
    // The result is the left edge of the thumb, counted from 0. The travel is the width less both
    // insets, so a value halfway through the range lands at half the travel.
    return MathRoundToInt((v - minimum) * static_cast<float>(width - 2 * SLIDER_TRACK_INSET) / (maximum - minimum));
}

// Takes a pointer position, which lies one inset to the right of what SliderValueToPixel returns
// for the same value. A control too narrow for any travel yields the middle of the range.
float SliderPixelToValue(int32_t x, float minimum, float maximum, int32_t width) {
    if (width <= 2 * SLIDER_TRACK_INSET)
        return (minimum + maximum) / 2;
    // The clamp pins the value to an end when a captured pointer leaves the track.
    const float t = std::clamp(static_cast<float>(x - SLIDER_TRACK_INSET) /
                                   static_cast<float>(width - 2 * SLIDER_TRACK_INSET),
                               0.0f, 1.0f);
    return minimum + (maximum - minimum) * t;
}

namespace {

void Line(IPainter* painter, int x0, int y0, int x1, int y1, uint32_t color) {
    const Point a{x0, y0};
    const Point b{x1, y1};
    painter->DrawLine(&a, &b, color);
}

void Groove(IPainter* painter, Size size) {
    const int a = size.cy / 2;
    const Rect groove{0, a - 1, size.cx, a + 2};
    painter->DrawBevel(&groove, SLIDER_GROOVE_COLOR, false, false);
}

}  // namespace

namespace NSlider {

// Without a bound float the slider starts at the minimum. A given pointer is kept and written on
// every update, so it must outlive the control.
CSlider::CSlider(float* bound, float minimum, float maximum)
    : CControl(CONTROL_TYPE_SLIDER),
      m_maximum(maximum),
      m_minimum(minimum),
      m_value(bound ? *bound : minimum),
      m_bound(bound) {
    ASSERTMSG(minimum <= maximum, "minValue <= maxValue");
}

void CSlider::Update(Point point) {
    m_value = SliderPixelToValue(point.x, m_minimum, m_maximum, m_size.cx);
    if (m_bound)
        *m_bound = m_value;
}

CControl* CSlider::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    SetFocusControl(this);
    m_dragging = true;
    SetCapture(true);
    Invalidate();
    // The value jumps to the pointer at the press, before any move.
    Update(point);
    SendNotify(0);
    return this;
}

void CSlider::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    if (!m_dragging)
        return;
    Invalidate();
    Update(point);
    SendNotify(0);
}

void CSlider::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    // Releases that do not end a drag send no final notification.
    if (button != PANEL_BUTTON_LEFT || !m_dragging)
        return;
    m_dragging = false;
    SetCapture(false);
    Invalidate();
    Update(point);
    SendNotify(1);
}

void CSlider::RefreshValue() {
    if (m_bound)
        m_value = *m_bound;
    Invalidate();
}

void CSlider::Paint(IPainter* painter) {
    const int w = m_size.cx;
    const int a = m_size.cy / 2;
    const int p = SliderValueToPixel(m_value, m_minimum, m_maximum, w);
    uint32_t track = 0;
    PanelGetColor(&track, 4);
    Groove(painter, m_size);
    Line(painter, 1, a, w - 2, a, track);
    // The thumb covers p to p + 17. The outer lines stop one pixel short of the corners, which
    // rounds them off, and the black frame sits one pixel inside.
    Line(painter, p + 1, a - 4, p + 16, a - 4, SLIDER_OUTLINE_COLOR);
    Line(painter, p + 1, a + 4, p + 16, a + 4, SLIDER_OUTLINE_COLOR);
    Line(painter, p, a - 3, p, a + 3, SLIDER_OUTLINE_COLOR);
    Line(painter, p + 17, a - 3, p + 17, a + 3, SLIDER_OUTLINE_COLOR);
    Line(painter, p + 1, a - 2, p + 1, a + 2, 0xFF000000);
    Line(painter, p + 16, a - 2, p + 16, a + 2, 0xFF000000);
    Line(painter, p + 2, a - 1, p + 15, a - 1, 0xFF000000);
    Line(painter, p + 2, a + 1, p + 15, a + 1, 0xFF000000);
}

}  // namespace NSlider

namespace ISliderRange {

// A bound pointer must lead to two floats, the low end first, and both are read here and written
// by Move.
CSliderRange::CSliderRange(float* bound, float minimum, float maximum)
    : CControl(CONTROL_TYPE_SLIDER),
      m_maximum(maximum),
      m_minimum(minimum),
      m_low(bound ? bound[0] : minimum),
      m_high(bound ? bound[1] : maximum),
      m_bound(bound) {
    ASSERTMSG(minimum <= maximum, "minValue <= maxValue");
}

CControl* CSliderRange::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    SetFocusControl(this);
    SetCapture(true);
    const float v = SliderPixelToValue(point.x, m_minimum, m_maximum, m_size.cx);
    const int32_t pl = Pixel(m_low);
    const int32_t ph = Pixel(m_high);
    // Joins both ends at the high value with equal offsets, so that they travel as one point.
    auto together = [&] {
        m_low = m_high;
        m_mode = SLIDER_RANGE_BOTH;
        m_lowOffset = m_high - v;
        m_highOffset = m_high - v;
    };
    // A press between the ends drags the whole span and stores the distance of each end from the
    // pointer. Ends closer than 5 pixels are merged first.
    if (m_low < v && v < m_high) {
        if (ph - pl < 5)
            m_low = m_high;
        m_mode = SLIDER_RANGE_BOTH;
        m_lowOffset = m_low - v;
        m_highOffset = m_high - v;
    } else if (v <= m_low) {
        // Pressing at or below the low end moves that end, unless the high end is less than 5
        // pixels away, in which case both are taken together.
        if (ph - Pixel(v) < 5)
            together();
        else
            m_mode = SLIDER_RANGE_LOW;
    } else {
        // The mirror case above the high end, with the same 5 pixel threshold.
        if (Pixel(v) - pl > 4)
            m_mode = SLIDER_RANGE_HIGH;
        else
            together();
    }
    // A single end snaps to the pointer at once, while a dragged span stays put because its
    // offsets cancel out.
    Move(v, 0);
    Invalidate();
    return this;
}

void CSliderRange::Move(float v, int notify) {
    switch (m_mode) {
    case SLIDER_RANGE_LOW:
        // One end can meet the other but not pass it, which keeps low <= high.
        m_low = std::clamp(v, m_minimum, m_high);
        break;
    case SLIDER_RANGE_HIGH:
        m_high = std::clamp(v, m_low, m_maximum);
        break;
    case SLIDER_RANGE_BOTH:
        // The span stops at a limit without changing its width. With limits 0 and 100 and ends 20
        // and 40 grabbed at 30, the offsets are -10 and 10; a pointer at 5 gives 0 and 20, and one
        // at 95 gives 80 and 100.
        if (m_lowOffset + v < m_minimum) {
            m_low = m_minimum;
            m_high = m_highOffset + (m_minimum - m_lowOffset);
        } else if (v + m_highOffset > m_maximum) {
            m_high = m_maximum;
            m_low = m_lowOffset + (m_maximum - m_highOffset);
        } else {
            m_low = m_lowOffset + v;
            m_high = m_highOffset + v;
        }
        break;
    default:
        break;
    }
    // The release arrives with the mode already cleared, so notify has to let it through.
    if (m_mode != SLIDER_RANGE_NONE || notify) {
        if (m_bound) {
            m_bound[0] = m_low;
            m_bound[1] = m_high;
        }
        SendNotify(notify);
    }
}

void CSliderRange::OnMouseMove(int modifiers, Point point) {
    (void)modifiers;
    if (m_mode == SLIDER_RANGE_NONE)
        return;
    Move(SliderPixelToValue(point.x, m_minimum, m_maximum, m_size.cx), 0);
    Invalidate();
}

void CSliderRange::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    if (button != PANEL_BUTTON_LEFT)
        return;
    // Cleared before Move, so the release leaves both ends where the last move put them and just
    // reports them.
    m_mode = SLIDER_RANGE_NONE;
    SetCapture(false);
    Move(SliderPixelToValue(point.x, m_minimum, m_maximum, m_size.cx), 1);
    Invalidate();
}

void CSliderRange::RefreshValue() {
    if (m_bound) {
        m_low = m_bound[0];
        m_high = m_bound[1];
    }
    Invalidate();
}

void CSliderRange::Paint(IPainter* painter) {
    const int w = m_size.cx;
    const int a = m_size.cy / 2;
    const int pl = Pixel(m_low);
    const int ph = Pixel(m_high);
    uint32_t back = 0;
    uint32_t span = 0;
    PanelGetColor(&back, 0);
    PanelGetColor(&span, 4);
    Groove(painter, m_size);
    Line(painter, 1, a, w - 2, a, back);
    Line(painter, pl + 1, a, ph + 17, a, span);
    // The low marker points right and the high one left, with tips at pl + 9 and ph + 9, so the
    // tips touch when the two values are equal.
    const Point low[3] = {{pl, a - 4}, {pl + 9, a}, {pl, a + 4}};
    const Point high[3] = {{ph + 17, a - 4}, {ph + 9, a}, {ph + 17, a + 4}};
    painter->DrawPolygon(3, low, 0xFF000000, back);
    painter->DrawPolygon(3, high, 0xFF000000, back);
    Line(painter, pl + 1, a - 5, ph + 16, a - 5, SLIDER_OUTLINE_COLOR);
    Line(painter, pl + 1, a + 4, ph + 16, a + 4, SLIDER_OUTLINE_COLOR);
}

}  // namespace ISliderRange
}  // namespace NPanel

NPanel::CControl* PanelSliderCreate(float* bound, float minimum, float maximum) {
    return new NPanel::NSlider::CSlider(bound, minimum, maximum);
}

// The float pointer may be null, and the ends then start at the two limits.
NPanel::CControl* PanelSliderRangeCreate(float* bound, float minimum, float maximum) {
    return new NPanel::ISliderRange::CSliderRange(bound, minimum, maximum);
}
