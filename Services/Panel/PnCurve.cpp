/*
 * Implements an editor control for keyed curves and a preview control that opens this editor in a
 * pop-up. The editor holds its keys by id in m_keys and marks them unsorted on change; Sort then
 * rebuilds m_sorted, the x-ordered copy that evaluation, hit testing and painting read. A mouse
 * press picks a mode through HitTest, moves act on that mode, and the release reports the result
 * through the notify callback. The owner applies that result to its own key array, which
 * CurveApplyNotify can do, correcting the editor where a position had to be clamped.
 */
#include "Services/Panel/PnCurve.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnPopup.h"
#include "Services/Panel/PnTimer.h"

#include <algorithm>
#include <cmath>

using NPanel::Point;
using NPanel::Rect;

namespace {

// Next id for a key made by CurveApplyNotify. All curves share it, and CurveRaiseKeyIds lifts it
// above ids that came from elsewhere. It starts at 0, so it stays clear of -1, the id of the
// provisional key during an add gesture.
int32_t s_keyIdCounter = 0;

// Both bounds are inclusive, so a key that OnMouseMove has clamped to a limit still passes.
void CheckX(float x) {
    ASSERTMSG(x >= CURVE_X_MIN && x <= CURVE_X_MAX, "position.x >= -1000 && position.x <= 100000");
}

// The multiplication repeats the amount in the three low bytes, so 40 (0x28) becomes 0x282828 and
// each channel gets the same step. An amount above 255 would carry into the next channel.
uint32_t AddToColor(uint32_t color, uint32_t amount) {
    uint32_t out = 0;
    PanelAddColors(&out, color, amount * 0x010101u);
    return out;
}

void Line(NPanel::IPainter* painter, int x0, int y0, int x1, int y1, uint32_t color) {
    const Point a{x0, y0};
    const Point b{x1, y1};
    painter->DrawLine(&a, &b, color);
}

uint32_t PaletteColor(uint32_t index) {
    uint32_t color = 0;
    PanelGetColor(&color, index);
    return color;
}

}  // namespace

// The keys must be in ascending x order, because the interval is found by binary search. Outside
// the keys the curve stays flat at the first or last value, and without keys it is 0.
float CurveEvalLinear(void* user, uint32_t count, float x, const CurveKey* keys) {
    (void)user;
    if (!count)
        return 0.0f;
    // Finds the first key whose x is not below the given x. With keys at 0, 0.5 and 1, x = 0.7
    // ends with lo = 2, so the segment runs from key 1 to key 2.
    uint32_t lo = 0;
    uint32_t hi = count;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (keys[mid].x < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return keys[0].value;
    if (lo >= count || count == 1)
        return keys[count - 1].value;
    // Here a.x < x <= b.x. Two keys with the same x therefore make a step: at that x the first
    // one's value is returned, just above it the line starts from the last one.
    const CurveKey& a = keys[lo - 1];
    const CurveKey& b = keys[lo];
    const float t = b.x != a.x ? (x - a.x) / (b.x - a.x) : 0.0f;
    return a.value + (b.value - a.value) * t;
}

namespace Curve {

// A null eval is replaced by the linear one, so Evaluate can call m_eval without a test. The same
// user pointer goes to both callbacks.
CCurve::CCurve(CurveNotifyFn notify, void* user, CurveEvalFn eval)
    : CControl(NPanel::CONTROL_TYPE_GENERIC), m_notify(notify), m_eval(eval ? eval : CurveEvalLinear), m_user(user) {
    m_sorted.SetGrowStep(21);
}

// The timer and the timeline both hold a raw pointer to this control, so both must be detached
// before the object goes away.
CCurve::~CCurve() {
    if (m_timer)
        PanelTimerStop(m_timer);
    LeaveTimeline();
    m_sorted.Free();
}

void CCurve::LeaveTimeline() {
    if (m_timeline)
        TimelineRemoveListener(m_timeline, OnTimeline, this);
    m_timeline = nullptr;
}

// Looks up the parent chain for the nearest timeline host and starts to follow it. Resizing is the
// trigger, and a curve that already follows a timeline skips the search, so the listener is not
// added twice.
void CCurve::OnSize(NPanel::Size size) {
    CControl::OnSize(size);
    if (m_timeline)
        return;
    for (NPanel::CControl* up = m_parent; up; up = up->GetParent()) {
        if (up->GetType() == NPanel::CONTROL_TYPE_TIMELINE) {
            m_timeline = &static_cast<NPanel::CTimelineHost*>(up)->timeline;
            TimelineAddListener(m_timeline, OnTimeline, this);
            return;
        }
    }
}

// Timeline changes reach the view here. A cursor move repaints only the columns it touched, while
// the other handled codes fall out of the switch to a full repaint.
void CCurve::OnTimeline(void* owner, int code, const void* payload) {
    CCurve* curve = static_cast<CCurve*>(owner);
    switch (code) {
        case NPanel::TIMELINE_CURSOR: {
            const int32_t from = curve->PixelX(curve->m_cursor);
            curve->m_cursor = *static_cast<const float*>(payload);
            const int32_t to = curve->PixelX(curve->m_cursor);
            // Covers the old and the new cursor column with a small margin. A move from pixel 50
            // to 60 invalidates columns 46 to 65.
            const NPanel::Rect columns{std::min(from, to) - 4, 0, std::max(from, to) + 5, curve->m_size.cy};
            curve->InvalidateRect(columns);
            return;
        }
        case NPanel::TIMELINE_GONE:
            curve->LeaveTimeline();
            break;
        case NPanel::TIMELINE_OFFSET:
            curve->m_xOffset = *static_cast<const float*>(payload);
            break;
        case NPanel::TIMELINE_SCALE: {
            const float scale = *static_cast<const float*>(payload);
            // No pointer position comes with a timeline zoom, so the middle row is the one that
            // keeps its value.
            curve->RescaleAround(static_cast<float>(curve->m_size.cy) / 2, scale);
            curve->m_xScale = scale;
            break;
        }
        default: return;
    }
    curve->Invalidate();
}

int CCurve::HasPublicHandle() {
    return 1;
}

// Inverse of XAt, apart from rounding. With an offset of -0.2 and a scale of 300 pixels per unit,
// x = 0 lands on pixel 60 and x = 1 on pixel 360.
int32_t CCurve::PixelX(float x) const {
    return MathRoundToInt((x - m_xOffset) * m_xScale);
}

float CCurve::XAt(float px) const {
    return px / m_xScale + m_xOffset;
}

// Pixel rows grow downwards and values upwards, hence the subtraction. With a height of 101 and a
// view from 0 to 1, c is 100 and the value 0.25 lands on row 75. The max and the substitute span
// of 1 prevent a division by zero for a flat control or view.
int32_t CCurve::PixelY(float value) const {
    const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
    const float span = m_top != m_bottom ? m_top - m_bottom : 1.0f;
    return static_cast<int32_t>(c) - MathRoundToInt(c * (value - m_bottom) / span);
}

// Inverse of PixelY for a view with a nonzero span: in the same example row 75 gives back 0.25.
float CCurve::ValueAt(float py) const {
    const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
    return m_bottom + (m_top - m_bottom) * (c - py) / c;
}

// Rebuilds m_sorted only when a change has set FLAG_UNSORTED, so it is cheap to call before each
// read. Code that changes m_keys must set the flag, or evaluation and painting go on using the old
// keys.
void CCurve::Sort() {
    if (!(m_flags & FLAG_UNSORTED))
        return;
    m_sorted.SetCount(0);
    for (const auto& [id, p] : m_keys)
        m_sorted.Add(CurveKey{id, p.x, p.value});
    // Keys with equal x may end up in either order, as std::sort is not stable.
    std::sort(m_sorted.begin(), m_sorted.end(), [](const CurveKey& a, const CurveKey& b) { return a.x < b.x; });
    m_flags &= ~FLAG_UNSORTED;
}

// The reference is to the internal array, which the next Sort after a change refills.
const TFArray<CurveKey>& CCurve::GetSortedKeys() {
    Sort();
    return m_sorted;
}

float CCurve::Evaluate(float x) {
    Sort();
    return m_eval(m_user, m_sorted.Count(), x, m_sorted.Ptr());
}

void CCurve::SetXRange(float start, float end) {
    if (start == m_xStart && end == m_xEnd)
        return;
    m_xStart = start;
    m_xEnd = end;
    Invalidate();
}

// Also resets the vertical view, centring it on the range. An unchanged range returns early and
// leaves the view as it is.
void CCurve::SetValueRange(float minimum, float maximum) {
    if (minimum == m_rangeMin && maximum == m_rangeMax)
        return;
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    // The visible span shrinks as the horizontal scale grows. For a range of 0 to 1, a scale of 64
    // shows 0 to 1, and a scale of 128 shows 0.25 to 0.75.
    const float span = (maximum - minimum) * 64.0f / m_xScale;
    m_bottom = (minimum + maximum) / 2 - span / 2;
    m_top = m_bottom + span;
    Invalidate();
}

void CCurve::SetView(float bottom, float top, float xOffset, float xScale, float verticalZoom) {
    m_bottom = bottom;
    m_top = top;
    m_xOffset = xOffset;
    m_xScale = xScale;
    m_verticalZoom = verticalZoom;
    Invalidate();
}

// An id that is already present has its position overwritten, so ids stay unique.
void CCurve::AddKey(int32_t id, CurvePos position) {
    CheckX(position.x);
    m_keys[id] = position;
    m_flags |= FLAG_UNSORTED;
    Invalidate();
}

// The key must exist; unlike AddKey this never creates one.
void CCurve::MoveKey(int32_t id, CurvePos position) {
    CheckX(position.x);
    auto found = m_keys.find(id);
    ASSERTMSG(found != m_keys.end(), "p");
    found->second = position;
    m_flags |= FLAG_UNSORTED;
    Invalidate();
}

void CCurve::RemoveKey(int32_t id) {
    auto found = m_keys.find(id);
    ASSERTMSG(found != m_keys.end(), "p");
    m_keys.erase(found);
    // Selection and hover refer to keys by id, so both must drop the id together with the key.
    m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), id), m_selection.end());
    if (m_hasHover && m_hover == id)
        m_hasHover = false;
    m_flags |= FLAG_UNSORTED;
    Invalidate();
}

void CCurve::ClearKeys() {
    m_keys.clear();
    m_selection.clear();
    m_hasHover = false;
    // An empty sorted array already matches the empty map, which is why the unsorted flag can be
    // cleared instead of set.
    m_sorted.Free();
    m_flags &= ~FLAG_UNSORTED;
    Invalidate();
}

// Replaces all keys and with them the selection and hover. A null list just clears, and of two
// entries with the same id the later one wins.
void CCurve::SetKeys(const TFArray<CurveKey>* keys) {
    ClearKeys();
    if (!keys)
        return;
    for (const CurveKey& key : *keys)
        AddKey(key.id, CurvePos{key.x, key.value});
}

bool CCurve::IsSelected(int32_t id) const {
    return std::find(m_selection.begin(), m_selection.end(), id) != m_selection.end();
}

// The payload points straight into m_selection, so it is valid only until the selection changes. A
// receiver that needs the ids longer has to copy them.
void CCurve::ReportSelection() {
    const CurveSelection payload{static_cast<uint32_t>(m_selection.size()), m_selection.data()};
    if (m_notify)
        m_notify(m_user, CURVE_NOTIFY_SELECTION, &payload);
}

// Decides what a press at this point would do: move a key, add one on the curve, or start a
// selection band. Keys are tested before the curve, since a key normally lies on the curve and
// could not be grabbed otherwise.
CCurve::Hit CCurve::HitTest(Point point) {
    Sort();
    const float x = XAt(static_cast<float>(point.x));
    const uint32_t count = m_sorted.Count();
    if (count) {
        uint32_t lo = 0;
        uint32_t hi = count;
        while (lo < hi) {
            const uint32_t mid = (lo + hi) / 2;
            if (m_sorted[mid].x < x)
                lo = mid + 1;
            else
                hi = mid;
        }
        // The search gives the first key at or right of the pointer, and its neighbours on both
        // sides are tested too, as the pointer may be just right of a key. Past the last key the
        // index falls back to count - 1. The first match in x order wins, not the closest.
        const int32_t at = static_cast<int32_t>(lo < count ? lo : count - 1);
        for (int32_t i = at - 1; i <= at + 1; ++i) {
            if (i < 0 || i >= static_cast<int32_t>(count))
                continue;
            const CurveKey& key = m_sorted[static_cast<uint32_t>(i)];
            if (std::abs(PixelX(key.x) - point.x) < CURVE_HIT_PIXELS &&
                std::abs(PixelY(key.value) - point.y) < CURVE_HIT_PIXELS)
                return Hit{MODE_MOVE, key.id, CurvePos{key.x, key.value}};
        }
    }
    const float v = Evaluate(x);
    // The new key starts at the curve's own value and not at the pointer's row, so a plain click
    // does not bend the curve at the moment of the press.
    if (std::abs(PixelY(v) - point.y) < CURVE_HIT_PIXELS)
        return Hit{MODE_ADD, 0, CurvePos{x, v}};
    return Hit{MODE_BAND, 0, CurvePos{x, v}};
}

// Pulls each axis separately onto a nearby range limit, or onto zero if zero lies strictly inside
// the range. Limits are tested first and so win over zero when both are close.
CurvePos CCurve::Snap(CurvePos p) const {
    const auto near = [](float a, float b, float pixelsPerUnit) {
        return std::fabs(a - b) * pixelsPerUnit < static_cast<float>(CURVE_SNAP_PIXELS);
    };
    // Distances are compared in pixels, so the pull feels the same at every zoom. At 300 pixels
    // per unit, a gap of 0.01 counts as 3 pixels.
    const float xUnit = m_xScale;
    const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
    const float vUnit = m_top != m_bottom ? c / std::fabs(m_top - m_bottom) : 0.0f;
    if (near(p.x, m_xStart, xUnit))
        p.x = m_xStart;
    else if (near(p.x, m_xEnd, xUnit))
        p.x = m_xEnd;
    else if (m_xStart < 0 && 0 < m_xEnd && near(p.x, 0, xUnit))
        p.x = 0;
    if (near(p.value, m_rangeMin, vUnit))
        p.value = m_rangeMin;
    else if (near(p.value, m_rangeMax, vUnit))
        p.value = m_rangeMax;
    else if (m_rangeMin < 0 && 0 < m_rangeMax && near(p.value, 0, vUnit))
        p.value = 0;
    return p;
}

// Runs during a gesture so that scrolling goes on while the pointer rests outside the control. It
// relies on m_pointer, which the press and each mouse move refresh.
void CCurve::OnDragTimer(void* owner, uint32_t id) {
    (void)id;
    CCurve* curve = static_cast<CCurve*>(owner);
    // A drag past an edge scrolls a followed timeline.
    if (!curve->m_timeline)
        return;
    if (curve->m_pointer.x >= curve->m_size.cx)
        TimelineScrollForward(curve->m_timeline);
    else if (curve->m_pointer.x < 0)
        TimelineScrollBack(curve->m_timeline);
}

// Starts a gesture: the hit test picks the mode, and the fields set here are what OnMouseMove and
// OnMouseUp work from until the release.
NPanel::CControl* CCurve::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    const Hit hit = HitTest(point);
    m_mode = hit.mode;
    m_gestureId = hit.id;
    // The middle button pans whatever lies under the pointer. In a locked view it keeps the mode
    // from the hit test.
    if (button == NPanel::PANEL_BUTTON_MIDDLE && !(m_flags & FLAG_LOCKED))
        m_mode = MODE_PAN;
    if (m_mode == MODE_NONE)
        return this;
    SetCapture(true);
    m_pointer = point;
    if (button == NPanel::PANEL_BUTTON_RIGHT) {
        if (m_mode == MODE_ADD)
            m_mode = MODE_NONE;
        return this;
    }
    if (m_mode == MODE_BAND) {
        // The anchor is kept in scrolled pixels, so it stays at its place on the curve when the
        // view scrolls during the drag. With offset 2 and scale 100, a press at pixel 30 is stored
        // as 230.
        m_bandAnchor = Point{point.x + MathRoundToInt(m_xOffset * m_xScale), point.y};
        m_flags |= FLAG_BAND;
    }
    if (m_mode == MODE_ADD) {
        CheckX(hit.position.x);
        // A provisional key with id -1 stands in for the new one, so adding can share the drag
        // code with moving. It lives until the release.
        m_keys[-1] = hit.position;
        m_flags |= FLAG_UNSORTED;
        m_gestureId = -1;
    }
    if (m_mode == MODE_ADD || m_mode == MODE_MOVE) {
        // Pressing a key that is already selected keeps the selection, which lets a whole group be
        // dragged. Any other key becomes the only selected one.
        if (!IsSelected(m_gestureId)) {
            m_selection.clear();
            m_selection.push_back(m_gestureId);
            ReportSelection();
            Invalidate();
        }
        // Start position of the grabbed key, needed when Shift restricts the drag to one axis.
        m_grab = m_keys[m_gestureId];
    }
    if (m_mode == MODE_PAN) {
        m_panAnchor = point;
        m_panOffset = m_xOffset;
        m_panBottom = m_bottom;
        m_grab = CurvePos{XAt(static_cast<float>(point.x)), ValueAt(static_cast<float>(point.y))};
    } else if (!m_timer) {
        // Not started for panning. The test for a running timer keeps a second button press from
        // starting another one and losing the first handle.
        m_timer = PanelTimerStart(OnDragTimer, this, CURVE_DRAG_MS);
    }
    return this;
}

// Without a gesture this only tracks the hovered key and repaints when it changes. During a
// gesture it updates keys or view and repaints on each move.
void CCurve::OnMouseMove(int modifiers, Point point) {
    m_pointer = point;
    switch (m_mode) {
        case MODE_NONE: {
            const Hit hit = HitTest(point);
            if (hit.mode == MODE_MOVE) {
                if (!m_hasHover || m_hover != hit.id) {
                    m_hasHover = true;
                    m_hover = hit.id;
                    Invalidate();
                }
            } else if (m_hasHover) {
                m_hasHover = false;
                Invalidate();
            }
            return;
        }
        case MODE_ADD:
        case MODE_MOVE: {
            auto grabbed = m_keys.find(m_gestureId);
            if (grabbed == m_keys.end())
                break;
            // Only the grabbed key is snapped. The other selected keys get the same delta and keep
            // their distance to it.
            const CurvePos p =
                Snap(CurvePos{XAt(static_cast<float>(point.x)), ValueAt(static_cast<float>(point.y))});
            // The delta is taken from the key's present position, not from the start of the drag,
            // because the keys are changed in place on each move.
            CurvePos delta{p.x - grabbed->second.x, p.value - grabbed->second.value};
            if (modifiers & NPanel::PANEL_MOUSE_SHIFT) {
                // Shift keeps the axis with the larger movement since the press and returns the
                // other one to its starting value. Both are measured in pixels, as x and value
                // have different units: 30 pixels across and 12 up gives a purely horizontal move.
                const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
                const float vUnit = m_top != m_bottom ? c / std::fabs(m_top - m_bottom) : 0.0f;
                const float movedX = std::fabs(p.x - m_grab.x) * m_xScale;
                const float movedV = std::fabs(p.value - m_grab.value) * vUnit;
                if (movedX < movedV)
                    delta.x = m_grab.x - grabbed->second.x;
                else
                    delta.value = m_grab.value - grabbed->second.value;
            }
            for (const int32_t id : m_selection) {
                auto key = m_keys.find(id);
                if (key == m_keys.end())
                    continue;
                // Each key is clamped by itself, so it stays in the range CheckX demands. Keys of
                // a group can therefore move closer together at a limit.
                key->second.x = std::clamp(key->second.x + delta.x, CURVE_X_MIN, CURVE_X_MAX);
                key->second.value += delta.value;
            }
            m_flags |= FLAG_UNSORTED;
            break;
        }
        case MODE_PAN: {
            // Computed from the anchor, so rounding does not build up over many moves. From offset
            // 2 at scale 100, dragging 50 pixels to the right gives 1.5.
            const float offset = m_panOffset + static_cast<float>(m_panAnchor.x - point.x) / m_xScale;
            // With a timeline the offset is handed to it, and m_xOffset is left for OnTimeline to
            // set.
            if (m_timeline)
                TimelineSetOffset(m_timeline, offset);
            else
                m_xOffset = offset;
            const float span = m_top - m_bottom;
            const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
            // Dragging down raises the bottom value, so the curve follows the pointer. The top is
            // derived from it, which keeps the span.
            m_bottom = m_panBottom - static_cast<float>(m_panAnchor.y - point.y) / c * span;
            m_top = m_bottom + span;
            break;
        }
        default:
            break;
    }
    Invalidate();
}

// Ends the gesture: a band becomes a selection, while an add, move or delete is reported to the
// owner. Mode, gesture id and timer are reset last, after the callbacks have run.
void CCurve::OnMouseUp(int button, int modifiers, Point point) {
    (void)modifiers;
    SetCapture(false);
    if (m_flags & FLAG_BAND) {
        m_flags &= ~FLAG_BAND;
        Sort();
        // Band and keys are compared in scrolled pixels, the unit in which the anchor was stored.
        // The borders count as inside.
        const int32_t scroll = MathRoundToInt(m_xOffset * m_xScale);
        const int32_t left = std::min(m_bandAnchor.x, point.x + scroll);
        const int32_t right = std::max(m_bandAnchor.x, point.x + scroll);
        const int32_t top = std::min(m_bandAnchor.y, point.y);
        const int32_t bottom = std::max(m_bandAnchor.y, point.y);
        const bool had = !m_selection.empty();
        m_selection.clear();
        for (const CurveKey& key : m_sorted) {
            const int32_t kx = MathRoundToInt(key.x * m_xScale);
            const int32_t ky = PixelY(key.value);
            if (kx >= left && kx <= right && ky >= top && ky <= bottom)
                m_selection.push_back(key.id);
        }
        // Going from an empty selection to an empty one is not reported.
        if (had || !m_selection.empty())
            ReportSelection();
        Invalidate();
    }
    if (m_mode == MODE_ADD) {
        // The provisional key goes before the notification, so the owner's handler can add the
        // real key under its own id. If the handler adds none, nothing remains on the curve.
        // Releasing the right button ends the gesture without a notification.
        RemoveKey(-1);
        if (button != NPanel::PANEL_BUTTON_RIGHT) {
            m_flags |= FLAG_UNSORTED;
            const CurvePos p =
                Snap(CurvePos{XAt(static_cast<float>(point.x)), ValueAt(static_cast<float>(point.y))});
            if (m_notify)
                m_notify(m_user, CURVE_NOTIFY_ADD, &p);
            SendNotify(1);
            Invalidate();
        }
    } else if (m_mode == MODE_MOVE) {
        // The ids are copied because the handler may call RemoveKey, which erases from m_selection
        // while the payload is still being read. Selected ids without a key are left out.
        std::vector<int32_t> ids;
        std::vector<CurvePos> positions;
        for (const int32_t id : m_selection) {
            auto key = m_keys.find(id);
            if (key == m_keys.end())
                continue;
            ids.push_back(id);
            positions.push_back(key->second);
        }
        const bool erase = button == NPanel::PANEL_BUTTON_RIGHT;
        if (erase) {
            m_selection.clear();
            Invalidate();
        }
        const CurveKeyList payload{static_cast<uint32_t>(ids.size()), ids.data(), positions.data()};
        // A move has already been applied to this control's keys and the owner only has to catch
        // up. For a delete the keys are still here, and it is up to the handler to call RemoveKey.
        if (m_notify)
            m_notify(m_user, erase ? CURVE_NOTIFY_DELETE : CURVE_NOTIFY_MOVED, &payload);
        SendNotify(1);
    }
    m_mode = MODE_NONE;
    m_gestureId = 0;
    if (m_timer) {
        PanelTimerStop(m_timer);
        m_timer = 0;
    }
}

// Sets the vertical span from value range, vertical zoom and horizontal scale, while the value at
// the given pixel row stays where it is.
void CCurve::RescaleAround(float row, float scale) {
    const float span = (m_rangeMax - m_rangeMin) * m_verticalZoom / scale;
    const float c = static_cast<float>(std::max(m_size.cy - 1, 1));
    const float k = c - row;
    // The old value at the row, less the part of the new span below it. With c = 100, row 25 and a
    // view from 0 to 2, the row shows 1.5; a new span of 1 gives 0.75 to 1.75, which again puts
    // 1.5 on row 25. If the span is unchanged, so is the bottom.
    m_bottom = m_bottom + (m_top - m_bottom) * k / c - k * span / c;
    m_top = m_bottom + span;
}

// Ctrl zooms the value axis alone. Without it both axes zoom, since the vertical span depends on
// the horizontal scale. The point under the pointer stays in place.
bool CCurve::OnMouseWheel(int delta, int modifiers, Point point) {
    if (m_flags & FLAG_LOCKED)
        return true;
    // Integer division drops partial notches, so a delta of 60 does nothing and 240 counts as two.
    const int d = delta / 120;
    if (!d)
        return true;
    // d notches zoom by 1.5 d.
    const float factor = CURVE_ZOOM_STEP * static_cast<float>(std::abs(d));
    if (modifiers & NPanel::PANEL_MOUSE_CTRL) {
        // The vertical zoom multiplies the visible span, so zooming in divides it, the reverse of
        // the horizontal scale.
        m_verticalZoom = d > 0 ? m_verticalZoom / factor : m_verticalZoom * factor;
        m_verticalZoom = std::clamp(m_verticalZoom, CURVE_VZOOM_MIN, CURVE_VZOOM_MAX);
        RescaleAround(static_cast<float>(point.y), m_xScale);
    } else {
        const float old = m_xScale;
        const float scale = std::clamp(d > 0 ? old * factor : old / factor, CURVE_SCALE_MIN, CURVE_SCALE_MAX);
        RescaleAround(static_cast<float>(point.y), scale);
        // Solves for the offset that gives the same x at the pointer under both scales. At pixel
        // 200, going from scale 100 and offset 0 to scale 150 gives an offset of about 0.667, and
        // x is 2 before and after.
        const float offset = m_xOffset + static_cast<float>(point.x) / old - static_cast<float>(point.x) / scale;
        // A followed timeline takes scale and offset together, and this control's own copies
        // change in OnTimeline.
        if (m_timeline) {
            TimelineSetView(m_timeline, scale, offset);
        } else {
            m_xOffset = offset;
            m_xScale = scale;
        }
    }
    Invalidate();
    return true;
}

// Draws from back to front: grid, range and zero lines, curve, keys, cursor and selection band.
// Sorting first makes m_sorted usable for the whole pass.
void CCurve::Paint(NPanel::IPainter* painter) {
    Sort();
    const int32_t w = m_size.cx;
    const int32_t h = m_size.cy;
    const uint32_t b = PaletteColor(3);
    const Rect all{0, 0, w, h};
    painter->DrawBevel(&all, b, false, true);
    const Rect valid{PixelX(m_xStart), PixelY(m_rangeMax), PixelX(m_xEnd), PixelY(m_rangeMin)};
    if (valid.left < valid.right && valid.top < valid.bottom)
        painter->FillRect(&valid, AddToColor(b, 40));
    painter->PushClip();
    painter->ClipRect(&all);

    // The grid.
    if (m_xScale > 0) {
        // Doubles or halves the step until the lines are 60 to 120 pixels apart. At scale 300 it
        // goes from 1 to 0.5 to 0.25, which is 75 pixels. The test for a positive scale is needed,
        // as the doubling loop would never end at zero.
        float step = 1.0f;
        while (step * m_xScale > 120.0f)
            step /= 2;
        while (step * m_xScale < 60.0f)
            step *= 2;
        const float left = XAt(0);
        const float right = std::ceil(XAt(static_cast<float>(w)));
        float x = std::floor(left / step) * step;
        if (!(x > 0))
            x -= step;
        // The guard ends the loop even when the step is too small to change x in float arithmetic.
        for (int guard = 0; x <= right && guard < 4096; x += step, ++guard) {
            const int32_t px = PixelX(x);
            Line(painter, px, 0, px, h - 1, AddToColor(b, 20));
        }
    }
    const float c = static_cast<float>(std::max(h - 1, 1));
    const float valueSpan = m_top - m_bottom;
    if (valueSpan > 0 && m_rangeMax > m_rangeMin) {
        const float pixelsPerValue = c / valueSpan;
        // Starts from a quarter of the value range, so the lines divide the range evenly, and then
        // aims at the same spacing as the vertical grid. For a range of 1 at 100 pixels per unit,
        // 0.25 grows to 1.
        float step = (m_rangeMax - m_rangeMin) / 4;
        for (int guard = 0; step * pixelsPerValue > 120.0f && guard < 64; ++guard)
            step /= 2;
        for (int guard = 0; step * pixelsPerValue < 60.0f && guard < 64; ++guard)
            step *= 2;
        const uint32_t text = PaletteColor(1);
        const int32_t half = painter->GetTextHeight(u"0.") / 2;
        float v = std::floor(m_top / step) * step;
        // Runs one step past the bottom, so a label whose line lies just below the edge can still
        // show its upper half.
        for (int guard = 0; v >= m_bottom - step && guard < 4096; v -= step, ++guard) {
            const int32_t py = PixelY(v);
            Line(painter, 0, py, w - 1, py, AddToColor(b, 20));
            for (int q = 1; q < 4; ++q) {
                const int32_t minor = PixelY(v - step * static_cast<float>(q) / 4);
                Line(painter, 0, minor, w - 1, minor, AddToColor(b, 10));
            }
            wchar label[32];
            StrPrintf(label, 32, u"%g", static_cast<double>(v));
            const Point at{w - 4 - painter->GetTextWidth(label), py - half};
            painter->DrawText(label, &at, text);
        }
    }
    const auto band = [&](bool vertical, int32_t at, int thickness, uint32_t color) {
        const Rect r = vertical ? Rect{at - thickness / 2, 0, at - thickness / 2 + thickness, h}
                                : Rect{0, at - thickness / 2, w, at - thickness / 2 + thickness};
        painter->FillRect(&r, color);
    };
    band(true, PixelX(m_xStart), 3, AddToColor(b, 25));
    band(false, PixelY(m_rangeMin), 3, AddToColor(b, 25));
    band(true, PixelX(m_xEnd), 3, AddToColor(b, 25));
    band(false, PixelY(m_rangeMax), 3, AddToColor(b, 25));
    band(false, PixelY(0), 5, AddToColor(b, 30));
    band(true, PixelX(0), 5, AddToColor(b, 30));

    // The curve, column by column.
    const uint32_t curveColor = PaletteColor(4);
    // Starting at the value of column 0 makes the first segment a single point. Joining each
    // column to the one before leaves no gaps on steep parts.
    Point previous{0, PixelY(Evaluate(XAt(0)))};
    for (int32_t i = 0; i < w; ++i) {
        const Point p{i, PixelY(Evaluate(XAt(static_cast<float>(i))))};
        painter->DrawLine(&previous, &p, curveColor);
        previous = p;
    }

    // The keys.
    const uint32_t keyColor = PaletteColor(1);
    for (const CurveKey& key : m_sorted) {
        const int32_t px = PixelX(key.x);
        if (px < -2)
            continue;
        // The keys are in x order, so all that follow lie beyond the right edge too. Those left of
        // the view can only be skipped one by one.
        if (px > w - 2)
            break;
        // Holds as long as each change to m_keys sets FLAG_UNSORTED.
        ASSERTMSG(m_keys.count(key.id), "point");
        const int32_t py = PixelY(key.value);
        const bool hovered = m_hasHover && m_hover == key.id;
        if (!hovered && !IsSelected(key.id)) {
            const Rect square{px - 2, py - 2, px + 2, py + 2};
            painter->FillRect(&square, keyColor);
        } else {
            const Rect ring{px - 5, py - 5, px + 6, py + 6};
            painter->DrawEllipse(&ring, keyColor, PaletteColor(hovered ? 0 : 4));
        }
    }

    const int32_t cursor = PixelX(m_cursor);
    if (cursor >= 0 && cursor < w) {
        const Point top{cursor, 0};
        const Point bottom{cursor, h - 1};
        painter->DrawXorLine(&top, &bottom);
    }
    if (m_flags & FLAG_BAND) {
        painter->PushClip();
        const Rect inner{1, 1, w, h};
        painter->ClipRect(&inner);
        const int32_t scroll = MathRoundToInt(m_xOffset * m_xScale);
        // Turns the stored anchor back into control pixels with the present scroll. An anchor of
        // 230 with a scroll of 250 is drawn at -20, left of the visible area.
        const Point a{m_bandAnchor.x - scroll, m_bandAnchor.y};
        const Point corners[4] = {a, {m_pointer.x, a.y}, m_pointer, {a.x, m_pointer.y}};
        for (int i = 0; i < 4; ++i)
            painter->DrawXorLine(&corners[i], &corners[(i + 1) % 4]);
        painter->PopClip();
    }
    painter->PopClip();
}

//============================================================================
// Preview
//============================================================================

namespace {

constexpr int32_t PREVIEW_POPUP_WIDTH = 427;
constexpr int32_t PREVIEW_POPUP_HEIGHT = 158;

}  // namespace

// The key array is borrowed, not copied: the control reads and edits it in place, so it must
// outlive the control. Without an array the control shows its own m_copy.
CCurvePreview::CCurvePreview(const wchar* title, uintptr_t data, CurveEvalFn eval, CurveNotifyFn notify, void* user,
                             TFArray<CurveKey>* keys)
    : CControl(NPanel::CONTROL_TYPE_GENERIC),
      m_eval(eval ? eval : CurveEvalLinear),
      m_title(title ? title : u""),
      m_data(data),
      m_notify(notify),
      m_user(user),
      m_keys(keys) {
    m_copy.SetGrowStep(21);
}

CCurvePreview::~CCurvePreview() {
    ReleasePopup();
    m_copy.Free();
}

int CCurvePreview::HasPublicHandle() {
    return 1;
}

// Gives up the editor reference that PanelCurveCreate added, then the pop-up. Safe to repeat,
// since both pointers are nulled.
void CCurvePreview::ReleasePopup() {
    if (m_editor) {
        m_editor->Release();
        m_editor = nullptr;
    }
    if (m_popup)
        m_popup->Release();
    m_popup = nullptr;
}

NPanel::CWindow* CCurvePreview::GetPopup() const {
    return NPanel::PanelPopupRoot(m_popup);
}

void CCurvePreview::SetKeys(const TFArray<CurveKey>* keys) {
    if (keys == m_keys) {
        m_copy = *m_keys;
        return;
    }
    // The caller's array is rewritten as well as the copy, because the pop-up editor loads its
    // keys from m_keys.
    if (m_keys)
        m_keys->SetCount(0);
    m_copy.SetCount(0);
    if (keys) {
        for (const CurveKey& key : *keys) {
            CheckX(key.x);
            if (m_keys)
                m_keys->Add(key);
            m_copy.Add(key);
        }
    }
    m_changed |= 1;
    Invalidate();
}

void CCurvePreview::ClearKeys() {
    if (m_keys)
        m_keys->Free();
    m_copy.Free();
    Invalidate();
}

// The pop-up editor has the preview as its user pointer, so the call is forwarded with the
// caller's own pointer. Thumbnail and editor thus use the same evaluator.
float CCurvePreview::EvalThunk(void* user, uint32_t count, float x, const CurveKey* keys) {
    CCurvePreview* preview = static_cast<CCurvePreview*>(user);
    return preview->m_eval(preview->m_user, count, x, keys);
}

// Edits from the pop-up go into the caller's array first and are then passed on, so the caller's
// handler finds its array up to date. The payload it receives is the editor's own and may hold
// positions that were clamped in the array.
void CCurvePreview::NotifyThunk(void* user, int code, const void* payload) {
    CCurvePreview* preview = static_cast<CCurvePreview*>(user);
    // The caller's data word is the pop-up editor's key limit.
    if (preview->m_keys)
        CurveApplyNotify(preview->m_editor, preview->m_keys, static_cast<uint32_t>(preview->m_data), code,
                         payload);
    if (preview->m_notify)
        preview->m_notify(preview->m_user, code, payload);
    preview->Invalidate();
}

// Closing only clears the open state. Pop-up and editor stay referenced until the next press or
// the destructor releases them.
void CCurvePreview::OnPopupEvent(void* user, uint32_t event, void* args) {
    (void)args;
    CCurvePreview* preview = static_cast<CCurvePreview*>(user);
    if (event != PANEL_EVENT_CLOSE || !preview->m_open)
        return;
    preview->m_open = false;
    preview->Invalidate();
}

// Opens the editor below the control, or just takes the focus if it is open already, so there is
// one pop-up at most.
NPanel::CControl* CCurvePreview::OnMouseDown(int button, int modifiers, Point point) {
    (void)button;
    (void)modifiers;
    (void)point;
    if (m_open) {
        SetFocusControl(this);
        Invalidate();
        return this;
    }
    // Drops the objects left from an earlier pop-up that was closed, before their pointers are
    // overwritten.
    ReleasePopup();
    Point corner = GetRootOffset();
    corner.y += m_size.cy;
    m_popup = NPanel::PanelOpenPopup(this, corner, NPanel::Size{PREVIEW_POPUP_WIDTH, PREVIEW_POPUP_HEIGHT},
                                     OnPopupEvent, this, PANEL_FLAG_OUTLINE);
    m_editor = PanelCurveCreate(m_popup, nullptr, "CurvePopup", NotifyThunk, this, EvalThunk);
    // Must happen before a key can be added, or a new key could get an id that the caller's array
    // already uses.
    CurveRaiseKeyIds(m_keys);
    m_editor->SetKeys(m_keys);
    m_editor->SetXRange(0, 1);
    m_editor->SetValueRange(0, 1);
    // Has to follow SetValueRange, which sets its own vertical view. The limits leave a margin of
    // 0.2 around the 0 to 1 range vertically and to its left. With a vertical zoom of 0,
    // RescaleAround would give an empty span, so this view is meant to stay as set.
    m_editor->SetView(-0.2f, 1.2f, -0.2f, 300.0f, 0.0f);
    m_editor->LockView();
    m_editor->SetPlacement(4, 4, 423, 154);
    GetPopup()->Layout();
    m_open = true;
    Invalidate();
    return this;
}

// The second press of a double click is handled like a single one; if the first opened the pop-up,
// it only moves the focus.
void CCurvePreview::OnMouseDoubleClick(int button, int modifiers, Point point) {
    OnMouseDown(button, modifiers, point);
}

// Draws the curve over x and value from 0 to 1, scaled to the control's size, with the bevel
// showing whether the pop-up is open.
void CCurvePreview::Paint(NPanel::IPainter* painter) {
    // The caller may have changed its array directly, so the copy is refreshed on each paint. The
    // keys are not sorted here; the linear evaluator needs them in x order already.
    if (m_keys)
        m_copy = *m_keys;
    const int32_t w = m_size.cx;
    const int32_t h = m_size.cy;
    const Rect all{0, 0, w, h};
    painter->DrawBevel(&all, PaletteColor(0), !m_open, false);
    const Rect inside{1, 1, w - 1, h - 1};
    painter->FillRect(&inside, PaletteColor(3));
    painter->PushClip();
    painter->ClipRect(&all);
    const uint32_t color = PaletteColor(4);
    const float c = static_cast<float>(h - 1);
    const auto eval = [&](float x) { return m_eval(m_user, m_copy.Count(), x, m_copy.Ptr()); };
    int32_t previous = static_cast<int32_t>((1 - eval(0)) * c);
    for (int32_t i = 0; i < w; ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(w);
        const int32_t y = static_cast<int32_t>((1 - eval(x)) * c);
        // A jump of two rows or more is filled in the previous column up to the row next to the
        // new pixel. From row 10 to row 14, the line covers 10 to 13 and the pixel takes 14.
        if (y - previous >= 2)
            Line(painter, i - 1, previous, i - 1, y - 1, color);
        else if (previous - y >= 2)
            Line(painter, i - 1, previous, i - 1, y + 1, color);
        painter->DrawPixel(i, y, color);
        previous = y;
    }
    const uint32_t keyColor = PaletteColor(9);
    for (const CurveKey& key : m_copy)
        painter->DrawPixel(static_cast<int32_t>(key.x * static_cast<float>(w)),
                           static_cast<int32_t>((1 - key.value) * c), keyColor);
    painter->PopClip();
}

}  // namespace Curve

using Curve::CCurve;
using Curve::CCurvePreview;

// The returned pointer carries a reference of its own, which the caller must release, as
// CCurvePreview does in ReleasePopup. The control must have a parent once it is added.
CCurve* PanelCurveCreate(CRefObject* panel, const char* parentName, const char* name, CurveNotifyFn notify,
                         void* user, CurveEvalFn eval) {
    CCurve* curve = new CCurve(notify, user, eval);
    PanelAddControl(panel, name, parentName, curve);
    curve->GetParent()->InvalidateLayout();
    curve->AddRef();
    return curve;
}

// CurvePos serves as a plain pair here: x is the start and value the end of the range.
void CurveSetXRange(CCurve* curve, CurvePos range) {
    ASSERTMSG(curve, "ptr");
    curve->SetXRange(range.x, range.value);
}

void CurveSetValueRange(CCurve* curve, CurvePos range) {
    ASSERTMSG(curve, "ptr");
    curve->SetValueRange(range.x, range.value);
}

void CurveLockView(CCurve* curve) {
    ASSERTMSG(curve, "ptr");
    curve->LockView();
}

// Two pairs again: span holds bottom and top, scale holds the horizontal scale and the vertical
// zoom.
void CurveSetView(CCurve* curve, CurvePos span, float xOffset, CurvePos scale) {
    ASSERTMSG(curve, "ptr");
    curve->SetView(span.x, span.value, xOffset, scale.x, scale.value);
}

void CurveAddKey(CCurve* curve, int32_t id, CurvePos position) {
    ASSERTMSG(curve, "ptr");
    curve->AddKey(id, position);
}

void CurveMoveKey(CCurve* curve, int32_t id, CurvePos position) {
    ASSERTMSG(curve, "ptr");
    curve->MoveKey(id, position);
}

void CurveRemoveKey(CCurve* curve, int32_t id) {
    ASSERTMSG(curve, "ptr");
    curve->RemoveKey(id);
}

void CurveClearKeys(CCurve* curve) {
    ASSERTMSG(curve, "ptr");
    curve->ClearKeys();
}

void CurveSetKeys(CCurve* curve, const TFArray<CurveKey>* keys) {
    ASSERTMSG(curve, "ptr");
    curve->SetKeys(keys);
}

// Lifts the shared counter above the highest id in the list and never lowers it. Ids 3 and 7 raise
// it to at least 8.
void CurveRaiseKeyIds(const TFArray<CurveKey>* keys) {
    if (!keys)
        return;
    for (const CurveKey& key : *keys)
        s_keyIdCounter = std::max(s_keyIdCounter, key.id + 1);
}

// Carries out an editor notification on the owner's key array, keeping positions within 0 to 1 and
// the array in x order. The array must exist, while the curve may be null. Codes that change no
// keys, such as a selection, return without sorting.
void CurveApplyNotify(CCurve* curve, TFArray<CurveKey>* keys, uint32_t maximum, int code, const void* payload) {
    const auto clampPos = [](CurvePos p) {
        return CurvePos{std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.value, 0.0f, 1.0f)};
    };
    switch (code) {
        case CURVE_NOTIFY_ADD: {
            // Tested before an id is taken. The editor has already dropped its provisional key, so
            // a refused add leaves no trace.
            if (keys->Count() >= maximum)
                return;
            const CurvePos p = clampPos(*static_cast<const CurvePos*>(payload));
            const int32_t id = s_keyIdCounter++;
            keys->Add(CurveKey{id, p.x, p.value});
            if (curve)
                curve->AddKey(id, p);
            break;
        }
        case CURVE_NOTIFY_DELETE: {
            const CurveKeyList* list = static_cast<const CurveKeyList*>(payload);
            for (uint32_t i = 0; i < list->count; ++i) {
                for (uint32_t k = 0; k < keys->Count(); ++k) {
                    if ((*keys)[k].id == list->ids[i]) {
                        keys->DeleteUnordered(k);
                        break;
                    }
                }
                // The editor does not delete keys by itself on release, so it is done here along
                // with the array.
                if (curve)
                    curve->RemoveKey(list->ids[i]);
            }
            break;
        }
        case CURVE_NOTIFY_MOVED: {
            const CurveKeyList* list = static_cast<const CurveKeyList*>(payload);
            for (uint32_t i = 0; i < list->count; ++i) {
                for (CurveKey& key : *keys) {
                    if (key.id != list->ids[i])
                        continue;
                    const CurvePos p = list->positions[i];
                    key.x = p.x;
                    key.value = p.value;
                    // The editor already shows the dragged position and needs correcting only if
                    // clamping changed it. A key dropped at x = 1.3 is stored as 1 and moved back
                    // to 1 in the editor.
                    const CurvePos inside = clampPos(p);
                    if (inside.x != p.x || inside.value != p.value) {
                        key.x = inside.x;
                        key.value = inside.value;
                        if (curve)
                            curve->MoveKey(key.id, inside);
                    }
                }
            }
            break;
        }
        default:
            return;
    }
    // Adding appends, deleting does not keep the order, and a move can pass other keys, so the
    // order that evaluators rely on is restored at the end.
    std::sort(keys->begin(), keys->end(), [](const CurveKey& a, const CurveKey& b) { return a.x < b.x; });
}

// As with PanelCurveCreate, the caller owns one reference to the result. The key array is not
// copied and must stay alive as long as the preview.
CCurvePreview* PanelCurvePreviewCreate(CRefObject* panel, const char* parentName, const char* name,
                                       const wchar* title, uintptr_t data, CurveEvalFn eval, CurveNotifyFn notify,
                                       void* user, TFArray<CurveKey>* keys) {
    CCurvePreview* preview = new CCurvePreview(title, data, eval, notify, user, keys);
    PanelAddControl(panel, name, parentName, preview);
    preview->GetParent()->InvalidateLayout();
    preview->AddRef();
    return preview;
}

void CurvePreviewSetKeys(CCurvePreview* preview, const TFArray<CurveKey>* keys) {
    ASSERTMSG(preview, "ptr");
    preview->SetKeys(keys);
}

void CurvePreviewClearKeys(CCurvePreview* preview) {
    ASSERTMSG(preview, "ptr");
    preview->ClearKeys();
}
