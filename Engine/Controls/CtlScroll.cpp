/*
 * Runs a scroll bar as two layered frame procedures: a base that holds range, page, position and
 * mouse state, and a look that draws it. All geometry is worked out in an axis frame where y runs
 * along the bar, so vertical and horizontal bars share one set of sums. Mouse input becomes an
 * action, and an action only notifies the parent; the stored position changes when a set or show
 * message arrives. A spring then carries the displayed value towards the position on each advance,
 * and its rounded changes trigger a redraw and a further notice to the parent.
 */
#include "Engine/Controls/CtlScroll.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float REPEAT_FIRST = 0.5f;
// Time between repeats while a part stays held, once the longer first delay has run out.
constexpr float REPEAT_NEXT = 0.1f;
constexpr float REPEAT_ROUNDING = 1e-4f;

class IScrollBar {
protected:
    // Protected and not virtual, so a bar can't be deleted through this interface.
    ~IScrollBar() = default;
};

// The default part rects in the axis frame.
struct Parts {
    RectF low, high, track, thumb;
};

// Lays out the parts with the minimum at the high-y end. For a bar 16 wide and 116 long, range 0
// to 100 and page 25, the arrows take 16 each, L is 84 and the thumb is 21 long if the minimum
// thumb is no larger. Displayed 0 puts it at 79 to 100, displayed 75 at 16 to 37. With nothing to
// scroll, the arrows are empty and the thumb shrinks to a zero-length line at the middle.
Parts DefaultParts(const RectF& r, uint32_t page, int32_t min, int32_t max, float displayed) {
    const float w = r.x1 - r.x0;
    const int64_t span = static_cast<int64_t>(max) - min;
    const bool scrollable = static_cast<int64_t>(page) < span;
    Parts p;
    const float arrow = scrollable ? w : 0.0f;
    p.low = {r.x0, r.y0, r.x1, r.y0 + arrow};
    p.high = {r.x0, r.y1 - arrow, r.x1, r.y1};
    // The track runs the full length, underneath arrows and thumb, so hit tests and drawing must
    // give those parts precedence.
    p.track = {r.x0 + w / 4, r.y0, r.x0 + 3 * w / 4, r.y1};
    const float L = std::max(0.0f, p.high.y0 - p.low.y1);
    float T = 0.0f, offset = L / 2;
    if (scrollable) {
        T = std::max(std::min(static_cast<float>(page) / static_cast<float>(span) * L, L), CTL_SCROLL_MIN_THUMB);
        // Above zero here, because a scrollable bar has page below span; the division relies on
        // it.
        const float free = static_cast<float>(span - page);
        offset = (L - T) * (displayed - static_cast<float>(min)) / free;
    }
    const float top = p.high.y0 - offset;
    p.thumb = {r.x0, top - T, r.x1, top};
    return p;
}

// The upper edges are excluded, so a point on the border of two touching parts belongs to just
// one, and an empty rect contains nothing.
bool Inside(const RectF& r, Vec2 p) {
    return r.x1 > r.x0 && r.y1 > r.y0 && p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1;
}

// Holds the bar's state and default behaviour. State changes are sent as messages to its own frame
// instead of being handled directly, which lets a look layered on top take part.
class CScrollBar final : public TFrame<CScrollBar, IScrollBar> {
public:
    void Create(const FrameParam*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        FrameMouseEnable(ThisFrame(), 0x31);
        m_spring.m_smoothTime = CTL_SCROLL_SMOOTH_TIME;
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    bool Horizontal() const { return FrameTestStyles(ThisFrame(), CTL_SCROLL_STYLE_HORIZONTAL) != 0; }
    // Widened to 64 bits because max minus min can exceed the int32_t range.
    int64_t Span() const { return static_cast<int64_t>(m_max) - m_min; }
    bool Scrollable() const { return static_cast<int64_t>(m_page) < Span(); }
    int32_t Displayed() const { return static_cast<int32_t>(std::lround(m_spring.m_value)); }
    // For a horizontal bar the frame's height becomes the axis width and its width the axis
    // length.
    RectF AxisRect() const {
        const RectF r = Ctl::OwnRect(ThisFrame());
        return Horizontal() ? RectF{0, 0, r.y1, r.x1} : r;
    }
    // A horizontal bar is also mirrored: x = 0 maps to the high-y end, which places the minimum at
    // the left. AddPart does the reverse and must stay in step.
    Vec2 ToAxis(float x, float y) const {
        return Horizontal() ? Vec2{y, Ctl::OwnRect(ThisFrame()).x1 - x} : Vec2{x, y};
    }
    // Asks by message for a part's rect, in axis coordinates. The result starts out empty because
    // ControlMessage fills in the default only when no rect has been supplied yet.
    RectF Part(uint32_t msgId) const {
        RectF frameRect = AxisRect();
        RectF out = {0, 0, 0, 0};
        FrameSendMsg(ThisFrame(), msgId, &frameRect, &out);
        ASSERTMSG(MathRectIsValid(out), "MathRectIsValid(voSubclassRect)");
        return out;
    }
    uint32_t PartAt(Vec2 p) const;
    void UpdateHover();
    void SetHovered(uint32_t action);
    void SetPressed(uint32_t action);
    void SetPosition(int32_t position, bool animated);
    void Perform(uint32_t action);
    void Notify(uint32_t id, int32_t value = 0) {
        FrameNotifyParent(ThisFrame(), id, static_cast<uint32_t>(value), nullptr);
    }
    void RangeChanged(bool wasScrollable);

    // Last mouse point in the axis frame; it counts only while m_mouseKnown is set.
    Vec2 m_mouse = {-1e9f, -1e9f};
    uint32_t m_hot = 0;
    uint32_t m_hovered = CTL_SCROLL_ACTION_NONE;
    uint32_t m_pressed = CTL_SCROLL_ACTION_NONE;
    // With page 1 and an empty range, a new bar starts out unscrollable.
    uint32_t m_page = 1;
    int32_t m_position = 0;
    int32_t m_min = 0;
    int32_t m_max = 0;
    CSpringDamper m_spring;
    // Time left before a held part may act again; counted down on each advance.
    float m_repeat = 0.0f;
    // Distance from the mouse to the thumb's centre at the moment of the grab.
    float m_dragOffset = 0.0f;
    int32_t m_lastDisplayed = 0;
    bool m_mouseKnown = false;
};

uint32_t CScrollBar::PartAt(Vec2 p) const {
    if (!m_mouseKnown)
        return CTL_SCROLL_ACTION_NONE;
    // The thumb and arrows are tested before the track because the default track lies under them
    // all. A point left to the track is then split at the thumb's centre into the low and high
    // side.
    const RectF thumb = Part(CTL_SCROLL_MSG_THUMB_RECT);
    if (Inside(thumb, p))
        return CTL_SCROLL_ACTION_THUMB;
    if (Inside(Part(CTL_SCROLL_MSG_LOW_ARROW_RECT), p))
        return CTL_SCROLL_ACTION_LOW_ARROW;
    if (Inside(Part(CTL_SCROLL_MSG_HIGH_ARROW_RECT), p))
        return CTL_SCROLL_ACTION_HIGH_ARROW;
    if (Inside(Part(CTL_SCROLL_MSG_TRACK_RECT), p))
        return p.y < 0.5f * (thumb.y0 + thumb.y1) ? CTL_SCROLL_ACTION_LOW_TRACK : CTL_SCROLL_ACTION_HIGH_TRACK;
    return CTL_SCROLL_ACTION_NONE;
}

void CScrollBar::SetHovered(uint32_t action) {
    if (action == m_hovered)
        return;
    const uint32_t old = m_hovered;
    // Stored before the message goes out, so a handler that queries the state sees the new value
    // and receives the old one as the parameter. SetPressed follows the same order.
    m_hovered = action;
    FrameSendMsg(ThisFrame(), CTL_SCROLL_MSG_HOVERED_CHANGED, old, 0);
}

void CScrollBar::SetPressed(uint32_t action) {
    if (action == m_pressed)
        return;
    const uint32_t old = m_pressed;
    m_pressed = action;
    FrameSendMsg(ThisFrame(), CTL_SCROLL_MSG_PRESSED_CHANGED, old, 0);
}

void CScrollBar::UpdateHover() {
    uint32_t part = Scrollable() ? PartAt(m_mouse) : CTL_SCROLL_ACTION_NONE;
    // While a part is held, no other part can light up. Sliding off the held part clears the
    // hover, which also pauses its repeat in the advance step; sliding back resumes it.
    if (m_pressed != CTL_SCROLL_ACTION_NONE && part != m_pressed)
        part = CTL_SCROLL_ACTION_NONE;
    SetHovered(part);
}

// Clamps so that a whole page still fits: with range 0 to 100 and page 25, a request for 90
// becomes 75. An unscrollable bar holds position 0. The stored position changes at once, while the
// spring either glides there or jumps.
void CScrollBar::SetPosition(int32_t position, bool animated) {
    if (!Scrollable())
        position = 0;
    else
        position = static_cast<int32_t>(
            std::clamp<int64_t>(position, m_min, static_cast<int64_t>(m_max) - static_cast<int64_t>(m_page)));
    if (position != m_position) {
        const int32_t old = m_position;
        m_position = position;
        FrameSendMsg(ThisFrame(), CTL_SCROLL_MSG_POSITION_CHANGED, old, 0);
        if (animated && m_spring.m_smoothTime > 0.0f)
            m_spring.m_target = static_cast<float>(position);
        else
            m_spring.Set(static_cast<float>(position));
    }
    // A held thumb must keep following the mouse, so the position it stands for is compared again
    // after every set. If the parent answers by setting the rounded value, the loop ends, since
    // that lies within one unit of the wanted position.
    if (m_pressed == CTL_SCROLL_ACTION_THUMB)
        Perform(CTL_SCROLL_ACTION_THUMB);
}

void CScrollBar::Perform(uint32_t action) {
    // Taking the larger value keeps the longer first delay set on mouse down, while a later repeat
    // rearms with the short one.
    m_repeat = std::max(m_repeat, REPEAT_NEXT);
    switch (action) {
        case CTL_SCROLL_ACTION_LOW_ARROW:
        case CTL_SCROLL_ACTION_HIGH_ARROW:
        case CTL_SCROLL_ACTION_LOW_TRACK:
        case CTL_SCROLL_ACTION_HIGH_TRACK:
            // Notification ids are the action numbers plus 2, so the two sets of constants have to
            // be changed together.
            Notify(action + 2);
            return;
        case CTL_SCROLL_ACTION_THUMB: {
            const RectF thumb = Part(CTL_SCROLL_MSG_THUMB_RECT);
            const float h = 0.5f * (thumb.y1 - thumb.y0);
            // lo and hi bound the travel of the thumb's centre, not of its edges, hence the half
            // length h on both sides.
            const float lo = Part(CTL_SCROLL_MSG_LOW_ARROW_RECT).y1 + h;
            const float hi = Part(CTL_SCROLL_MSG_HIGH_ARROW_RECT).y0 - h;
            // No travel, as when the thumb fills the space between the arrows; this also keeps the
            // division below from dividing by zero.
            if (!(lo < hi))
                return;
            const float c = std::clamp(m_mouse.y + m_dragOffset, lo, hi);
            const float end = static_cast<float>(static_cast<int64_t>(m_max) - m_page);
            // Inverse of the thumb placement in DefaultParts: lo gives the last position, hi gives
            // the minimum. With lo 26.5, hi 89.5, minimum 0 and end 75, a centre at 58 gives 37.5,
            // sent as 38.
            const float p = end + (static_cast<float>(m_min) - end) * (c - lo) / (hi - lo);
            // Moves of less than one unit are dropped. The bar only asks here; m_position is left
            // for the parent to set.
            if (std::fabs(p - static_cast<float>(m_position)) >= 1.0f)
                Notify(CTL_SCROLL_NOTIFY_POSITION, static_cast<int32_t>(std::lround(p)));
            return;
        }
        default:
            FATAL("No valid case for switch variable 'action'");
    }
}

// Follows a change of page or range. The caller must read Scrollable() before changing the fields,
// since the old answer can't be recovered afterwards.
void CScrollBar::RangeChanged(bool wasScrollable) {
    const bool scrollable = Scrollable();
    if (wasScrollable && !scrollable && m_pressed != CTL_SCROLL_ACTION_NONE) {
        // Mouse up returns early once nothing is pressed, so the smoothing that a thumb grab
        // switched off has to be restored here.
        if (m_pressed == CTL_SCROLL_ACTION_THUMB)
            m_spring.m_smoothTime = CTL_SCROLL_SMOOTH_TIME;
        SetPressed(CTL_SCROLL_ACTION_NONE);
    }
    if (wasScrollable != scrollable)
        UpdateHover();
    // Setting the same position again clamps it to the new limits.
    SetPosition(m_position, true);
}

void CScrollBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    // Copied up front because a notification can end with the frame gone; after that only this
    // local may be used to check.
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_HIT_TEST: {
            const FrameHitTestRec* hit = p1.As<const FrameHitTestRec>();
            if (!hit || !hit->result)
                return;
            const bool known = m_mouseKnown;
            // PartAt reports nothing while the mouse is unknown, so the flag is raised just for
            // this query and then put back. Scrollability isn't checked, so the track of an
            // unscrollable bar still takes hits.
            m_mouseKnown = true;
            *hit->result = PartAt(ToAxis(hit->x, hit->y)) != CTL_SCROLL_ACTION_NONE ? 1 : 0;
            m_mouseKnown = known;
            return;
        }
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0)
                return;
            m_mouse = ToAxis(mouse->x, mouse->y);
            m_mouseKnown = true;
            // The hover must be current before the press, because the press takes its part from
            // m_hovered. An unscrollable bar has no hover and so can't be pressed.
            UpdateHover();
            ASSERTMSG(m_pressed == CTL_SCROLL_ACTION_NONE, "m_pressedAction == CTL_SCROLL_ACTION_NONE");
            SetPressed(m_hovered);
            if (m_pressed == CTL_SCROLL_ACTION_THUMB) {
                // Measured before the spring jumps, so a thumb grabbed in mid-glide is held where
                // it was drawn. A centre at 60 and the mouse at 55 give an offset of 5, which
                // stops the thumb from jumping to centre on the cursor.
                const RectF thumb = Part(CTL_SCROLL_MSG_THUMB_RECT);
                m_dragOffset = 0.5f * (thumb.y0 + thumb.y1) - m_mouse.y;
                m_spring.m_smoothTime = 0.0f;
                m_spring.Set(static_cast<float>(m_position));
            }
            if (m_pressed != CTL_SCROLL_ACTION_NONE) {
                // Has to precede Perform, which would otherwise leave only the short delay.
                m_repeat = REPEAT_FIRST;
                Perform(m_pressed);
            }
            return;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0 || m_pressed == CTL_SCROLL_ACTION_NONE)
                return;
            if (m_pressed == CTL_SCROLL_ACTION_THUMB)
                m_spring.m_smoothTime = CTL_SCROLL_SMOOTH_TIME;
            // Released before UpdateHover, which would otherwise accept no part but the one held.
            SetPressed(CTL_SCROLL_ACTION_NONE);
            m_mouse = ToAxis(mouse->x, mouse->y);
            UpdateHover();
            return;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse)
                return;
            m_mouse = ToAxis(mouse->x, mouse->y);
            m_mouseKnown = true;
            UpdateHover();
            if (m_pressed == CTL_SCROLL_ACTION_THUMB)
                Perform(CTL_SCROLL_ACTION_THUMB);
            return;
        }
        case FRAME_MSG_MOUSE_OVER:
            // Leaving clears the hover but keeps the press, so a held arrow stops repeating until
            // the mouse returns.
            if (!p1.Value()) {
                m_mouseKnown = false;
                SetHovered(CTL_SCROLL_ACTION_NONE);
            }
            return;
        case FRAME_MSG_MOUSE_WHEEL: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse)
                return;
            m_repeat = std::max(m_repeat, REPEAT_NEXT);
            Notify(mouse->button > 0 ? 4 : 3);
            return;
        }
        case FRAME_MSG_ADVANCE: {
            const float* steps = p1.As<const float>();
            const float dt = steps ? steps[1] : 0.0f;
            // Float steps that sum to the delay count as reaching it.
            m_repeat = m_repeat - dt > REPEAT_ROUNDING ? m_repeat - dt : 0.0f;
            // The exact comparison with zero works because the countdown snaps small remainders to
            // 0. Only one repeat happens per advance: with 0.1 left, a step of 0.35 acts once and
            // the surplus is dropped.
            if (m_pressed != CTL_SCROLL_ACTION_NONE && m_pressed != CTL_SCROLL_ACTION_THUMB &&
                m_pressed == m_hovered && m_repeat == 0.0f) {
                Perform(m_pressed);
                if (!FrameIsValid(id))
                    return;
            }
            if (m_spring.m_smoothTime > 0.0f && dt > 0.0f)
                m_spring.Update(dt);
            const int32_t displayed = Displayed();
            // Compares rounded values, so a glide sends a message only when it crosses into
            // another whole unit. The parent is told m_position, the goal of the glide, and not
            // the displayed value.
            if (displayed != m_lastDisplayed) {
                const int32_t old = m_lastDisplayed;
                m_lastDisplayed = displayed;
                FrameSendMsg(id, CTL_SCROLL_MSG_DISPLAYED_CHANGED, old, 0);
                if (FrameIsValid(id))
                    Notify(CTL_SCROLL_NOTIFY_POSITION, m_position);
            }
            return;
        }
        default:
            return;
    }
}

void CScrollBar::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId id = ThisFrame();
    auto out = [&](uint32_t value) {
        if (uint32_t* p = p2.As<uint32_t>())
            *p = value;
    };
    switch (hdr.msgId) {
        case CTL_SCROLL_MSG_GET_HOT:
            out(m_hot);
            break;
        case CTL_SCROLL_MSG_GET_PAGE:
            out(m_page);
            break;
        case CTL_SCROLL_MSG_GET_POSITION:
            out(static_cast<uint32_t>(m_position));
            break;
        case CTL_SCROLL_MSG_GET_DISPLAYED_POSITION:
            out(static_cast<uint32_t>(Displayed()));
            break;
        case CTL_SCROLL_MSG_GET_RANGE:
            if (CtlScrollRange* r = p2.As<CtlScrollRange>())
                *r = {m_min, m_max};
            break;
        case CTL_SCROLL_MSG_SHOW_RANGE: {
            const CtlScrollRange* t = p1.As<const CtlScrollRange>();
            if (!t)
                break;
            ASSERTMSG(t->max >= t->min, "targetRange.max >= targetRange.min");
            // Both sides true means the range overhangs the visible page at both ends, both false
            // means it is fully visible; either way nothing moves.
            const int64_t a = t->min, b = t->max, p = m_position, c = m_page;
            if ((a < p) == (p + c < b))
                break;
            // Picks the shorter move. With position 50 and page 25, showing 40 to 45 goes to 40,
            // and 80 to 90 goes to 65. A range longer than the page, such as 10 to 60, goes to 35,
            // so the page fills with its nearer end.
            const int64_t target = ((a < p && c < b - a) || (p + c < b && c >= b - a)) ? b - c : a;
            SetPosition(static_cast<int32_t>(target), true);
            if (FrameIsValid(id))
                Notify(CTL_SCROLL_NOTIFY_POSITION, m_position);
            break;
        }
        case CTL_SCROLL_MSG_SET_HOT:
            m_hot = p1.U32();
            break;
        case CTL_SCROLL_MSG_SET_PAGE: {
            const bool was = Scrollable();
            m_page = p1.U32();
            RangeChanged(was);
            break;
        }
        case CTL_SCROLL_MSG_SET_POSITION:
            // The parent isn't notified directly; it hears of the move from the advance step once
            // the displayed value changes. This holds for the immediate form too.
            SetPosition(p1.I32(), true);
            break;
        case CTL_SCROLL_MSG_SET_POSITION_NOW:
            SetPosition(p1.I32(), false);
            break;
        case CTL_SCROLL_MSG_SET_RANGE: {
            const CtlScrollRange* r = p1.As<const CtlScrollRange>();
            if (!r)
                break;
            ASSERTMSG(r->min <= r->max, "range.min <= range.max");
            const bool was = Scrollable();
            m_min = r->min;
            m_max = std::max(r->min, r->max);
            RangeChanged(was);
            break;
        }
        case CTL_SCROLL_MSG_GET_HOVERED:
            out(m_hovered);
            break;
        case CTL_SCROLL_MSG_GET_PRESSED:
            out(m_pressed);
            break;
        case CTL_SCROLL_MSG_HOVERED_CHANGED:
        case CTL_SCROLL_MSG_POSITION_CHANGED:
        case CTL_SCROLL_MSG_DISPLAYED_CHANGED:
        case CTL_SCROLL_MSG_PRESSED_CHANGED:
            // Default answer to each state change: have the content built again with the new
            // state.
            FrameInvalidateContent(id);
            break;
        case CTL_SCROLL_MSG_LOW_ARROW_RECT:
        case CTL_SCROLL_MSG_HIGH_ARROW_RECT:
        case CTL_SCROLL_MSG_TRACK_RECT:
        case CTL_SCROLL_MSG_THUMB_RECT: {
            // Without a look in the chain the bar measures its parts itself.
            const RectF* frameRect = p1.As<const RectF>();
            RectF* rect = p2.As<RectF>();
            // A rect with positive width was already supplied by a look and is kept.
            if (!frameRect || !rect || rect->x1 > rect->x0)
                break;
            // Uses the unrounded spring value, so the thumb glides smoothly between whole
            // positions.
            const Parts parts = DefaultParts(*frameRect, m_page, m_min, m_max, m_spring.m_value);
            // Indexed by message id, so the four rect messages must stay consecutive and in this
            // order.
            const RectF* all[4] = {&parts.low, &parts.high, &parts.track, &parts.thumb};
            *rect = *all[hdr.msgId - CTL_SCROLL_MSG_LOW_ARROW_RECT];
            break;
        }
        default:
            break;
    }
}

uint32_t Get(FrameId id, uint32_t msgId) {
    // Stays 0 if nothing answers the message.
    uint32_t value = 0;
    FrameSendMsg(id, msgId, 0, &value);
    return value;
}

// Turns an axis rect back into frame coordinates. On a horizontal bar 200 long, a part at y 150 to
// 180 lands at x 20 to 50. Empty parts, such as the arrows of an unscrollable bar, are skipped.
void AddPart(FrameId id, bool horizontal, const RectF& axis, const RectF& part, uint32_t argb, uint32_t layer) {
    if (part.x1 <= part.x0 || part.y1 <= part.y0)
        return;
    // A flat colour looks the same turned; the turned part only moves.
    const RectF r = horizontal ? RectF{axis.y1 - part.y1, part.x0, axis.y1 - part.y0, part.x1} : part;
    Ctl::AddColorQuad(id, r, argb, layer);
}

// An opaque colour from its bytes in memory order: blue, green, red.
uint32_t Rgb(uint32_t b, uint32_t g, uint32_t r) {
    // Rgb(192, 96, 96) gives 0xFF6060C0, a blue tint, because blue is the first argument.
    return 0xFF000000u | r << 16 | g << 8 | b;
}

}  // namespace

int32_t CtlScrollProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CScrollBar::Proc(hdr, p1, p2);
}

// The drawing layer. It names CtlScrollProc as its base and keeps no state of its own, so
// everything it draws is fetched by message.
int32_t CtlScrollLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlScrollProc);
        case CTL_SCROLL_MSG_LOW_ARROW_RECT:
        case CTL_SCROLL_MSG_HIGH_ARROW_RECT:
        case CTL_SCROLL_MSG_TRACK_RECT:
        case CTL_SCROLL_MSG_THUMB_RECT:
            // The base measures the default parts.
            return FrameDefProc(hdr, p1, p2);
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec& query) {
                // Fixed thickness across the bar, all the available room along it.
                return (hdr.styles & CTL_SCROLL_STYLE_HORIZONTAL)
                           ? Vec2{query.availableWidth, CTL_SCROLL_LOOK_THICKNESS}
                           : Vec2{CTL_SCROLL_LOOK_THICKNESS, query.availableHeight};
            });
        case FRAME_MSG_BUILD_CONTENT: {
            const bool horizontal = (hdr.styles & CTL_SCROLL_STYLE_HORIZONTAL) != 0;
            const RectF own = Ctl::OwnRect(id);
            RectF axis = horizontal ? RectF{0, 0, own.y1, own.x1} : own;
            auto part = [&](uint32_t msgId) {
                RectF r = {0, 0, 0, 0};
                FrameSendMsg(id, msgId, &axis, &r);
                return r;
            };
            const RectF low = part(CTL_SCROLL_MSG_LOW_ARROW_RECT), high = part(CTL_SCROLL_MSG_HIGH_ARROW_RECT);
            const RectF track = part(CTL_SCROLL_MSG_TRACK_RECT), thumb = part(CTL_SCROLL_MSG_THUMB_RECT);
            const uint32_t hovered = Get(id, CTL_SCROLL_MSG_GET_HOVERED), pressed = Get(id, CTL_SCROLL_MSG_GET_PRESSED);
            // The track is drawn in two pieces that meet at the thumb's centre, matching the split
            // in PartAt. The clamp keeps both pieces inside the track.
            const float split = std::clamp(0.5f * (thumb.y0 + thumb.y1), track.y0, track.y1);
            auto trackColour = [&](uint32_t action) {
                return pressed == action && hovered == action ? Rgb(32, 32, 32) : Rgb(64, 64, 64);
            };
            AddPart(id, horizontal, axis, {track.x0, track.y0, track.x1, split}, trackColour(3), 0);
            AddPart(id, horizontal, axis, {track.x0, split, track.x1, track.y1}, trackColour(4), 0);
            auto arrowColour = [&](uint32_t action) {
                // An arrow looks fully pressed only with the mouse on it; held with the mouse
                // elsewhere, it drops to the hover colour.
                if (pressed == action && hovered == action)
                    return Rgb(192, 96, 96);
                if (hovered == action || pressed == action)
                    return Rgb(160, 128, 128);
                return Rgb(128, 128, 128);
            };
            AddPart(id, horizontal, axis, low, arrowColour(CTL_SCROLL_ACTION_LOW_ARROW), 1);
            AddPart(id, horizontal, axis, high, arrowColour(CTL_SCROLL_ACTION_HIGH_ARROW), 1);
            // Unlike an arrow, the thumb keeps its pressed colour when the mouse slides off, since
            // the drag goes on.
            const uint32_t thumbColour = pressed == CTL_SCROLL_ACTION_THUMB   ? Rgb(192, 96, 96)
                                         : hovered == CTL_SCROLL_ACTION_THUMB ? Rgb(160, 128, 128)
                                                                              : Rgb(128, 128, 128);
            AddPart(id, horizontal, axis, thumb, thumbColour, 1);
            return FrameDefProc(hdr, p1, p2);
        }
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}
