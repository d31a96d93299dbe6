/*
 * Runs a slider frame: turns presses, drags, timer ticks and arrow keys into a position along a
 * track, and reports the resulting integer to the parent. Messages enter through CtlSliderProc,
 * which keeps a SliderRecord in the frame's slot from create to destroy. The position is held as a
 * fraction from 0 to 1; Value rounds it to an integer and Layout turns it into rectangles. User
 * input reaches the fraction through SetFraction, which may notify the parent. Since the parent
 * may destroy the slider during a notice, code that continues afterwards must check FrameIsValid
 * before touching the record.
 */
#include "Engine/Controls/CtlSlider.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr uint32_t KEY_DOWN = 28;
constexpr uint32_t KEY_LEFT = 29;
constexpr uint32_t KEY_RIGHT = 30;
constexpr uint32_t KEY_UP = 31;
constexpr uint32_t STEP_TIMER = 0;

struct Geometry {
    RectF track;
    RectF thumb;
    Vec2 thumbSize;
    Vec2 trackLength;
};

// State of one slider. The range keeps max >= min, which both places that store it enforce.
struct SliderRecord {
    uint32_t flags = 0;  // bit 0 dragging
    // Pointer coordinate minus thumb centre at the press, along the slider's axis; used while bit
    // 0 is set.
    float dragOffset = 0.0f;
    FrameId frame = 0;
    CtlSliderRange range = {0, 0};
    // The unrounded position, 0 to 1. It may lie between two units during a drag.
    float fraction = 0.0f;
    // The fraction that timed steps walk to after a press beside the thumb.
    float target = 0.0f;
    // This and trackLength are written by Layout and read by FractionAt, which runs Layout first
    // so they match the current size and metrics.
    Vec2 thumbSize = {0, 0};
    Vec2 trackLength = {0, 0};
};

// The span of the range; a range of one value has none, and then the thumb
// rests at the start, nothing steps and the value is the minimum.
int64_t Span(const SliderRecord* rec) {
    // Widened before subtracting, because a range from the lowest to the highest int32_t has a
    // span that 32 bits cannot hold.
    return static_cast<int64_t>(rec->range.max) - rec->range.min;
}

// Fills in the defaults (track 4 thick, thumb 16 high and 8 wide), then lets the frame's own procs
// overwrite them by message.
CtlSliderMetrics Metrics(FrameId id) {
    CtlSliderMetrics m = {4, 16, 8};
    FrameSendMsg(id, CTL_SLIDER_MSG_GET_METRICS, 0, &m);
    return m;
}

bool Vertical(FrameId id) {
    return FrameTestStyles(id, CTL_SLIDER_STYLE_VERTICAL) != 0;
}

int32_t Value(const SliderRecord* rec) {
    const int64_t span = Span(rec);
    if (span <= 0)
        return rec->range.min;
    // Adding 0.5 before the cast rounds to the nearest unit, as the fraction is not negative: 0.42
    // of a span of 10 gives 4.7, so 4.
    return static_cast<int32_t>(rec->range.min + static_cast<int64_t>(rec->fraction * static_cast<float>(span) + 0.5f));
}

// Computes the rectangles from the current frame size and also refreshes the sizes cached in the
// record.
Geometry Layout(SliderRecord* rec) {
    const FrameId id = rec->frame;
    const CtlSliderMetrics m = Metrics(id);
    const RectF own = Ctl::OwnRect(id);
    const float w = own.x1, h = own.y1;
    Geometry g;
    g.thumbSize = {m.thumbWidth, m.thumbHeight};
    // The thumb's leading edge can travel the frame's length less the thumb: 100 wide with a thumb
    // of 8 leaves 92. A frame smaller than its thumb gets 0, not a negative length.
    g.trackLength = {std::max(0.0f, w - m.thumbWidth), std::max(0.0f, h - m.thumbHeight)};
    const int64_t span = Span(rec);
    // The thumb is placed on a whole unit even when the fraction lies between units: 0.42 of a
    // span of 10 gives 4 units, so x = 4 * 92 / 10 = 36.8.
    const float units = span > 0 ? std::round(rec->fraction * static_cast<float>(span)) : 0.0f;
    const float t = m.trackThickness;
    if (!Vertical(id)) {
        g.track = {0, h / 2 - t / 2, w, h / 2 + t / 2};
        const float x = span > 0 ? units * g.trackLength.x / static_cast<float>(span) : 0.0f;
        g.thumb = {x, h / 2 - m.thumbHeight / 2, x + m.thumbWidth, h / 2 + m.thumbHeight / 2};
    } else {
        g.track = {w / 2 - t / 2, 0, w / 2 + t / 2, h};
        const float y = span > 0 ? units * g.trackLength.y / static_cast<float>(span) : 0.0f;
        g.thumb = {w / 2 - m.thumbWidth / 2, y, w / 2 + m.thumbWidth / 2, y + m.thumbHeight};
    }
    rec->thumbSize = g.thumbSize;
    rec->trackLength = g.trackLength;
    return g;
}

float Along(FrameId id, const FrameMouseMsg* mouse) {
    return Vertical(id) ? mouse->y : mouse->x;
}

// Gives the fraction that would centre the thumb on the coordinate, hence the half thumb taken
// off: 50 on a track length of 92 with a thumb of 8 gives (50 - 4) / 92 = 0.5. Coordinates past
// either end are clamped.
float FractionAt(SliderRecord* rec, float coordinate) {
    Layout(rec);
    const bool vertical = Vertical(rec->frame);
    const float length = vertical ? rec->trackLength.y : rec->trackLength.x;
    const float thumb = vertical ? rec->thumbSize.y : rec->thumbSize.x;
    // With no room to travel, the result is the start; this also avoids dividing by zero.
    if (length <= 0.0f)
        return 0.0f;
    return std::clamp((coordinate - thumb / 2) / length, 0.0f, 1.0f);
}

// Stores the clamped fraction and asks for a redraw, but notifies only when the rounded value
// differs. The notice comes last because the record may be gone when it returns.
void SetFraction(SliderRecord* rec, float f, bool notify) {
    if (Span(rec) <= 0)
        f = 0.0f;
    f = std::clamp(f, 0.0f, 1.0f);
    if (f == rec->fraction)
        return;
    const int32_t old = Value(rec);
    rec->fraction = f;
    FrameInvalidateContent(rec->frame);
    const int32_t value = Value(rec);
    if (notify && value != old)
        FrameNotifyParent(rec->frame, CTL_SLIDER_NOTIFY_CHANGED, static_cast<uint32_t>(value), nullptr);
}

// One unit towards the target; false when that would not come closer, or
// when the parent destroyed the slider on the change (and the record with
// it).
bool Step(SliderRecord* rec) {
    const int64_t span = Span(rec);
    if (span <= 0)
        return false;
    const float unit = 1.0f / static_cast<float>(span);
    const float candidate = rec->fraction + (rec->target > rec->fraction ? unit : -unit);
    // Stops within half a unit of the target instead of swinging around it: at 0.5 with target
    // 0.54 and unit 0.1, the candidate 0.6 is 0.06 away against 0.04 now.
    if (std::fabs(candidate - rec->target) >= std::fabs(rec->fraction - rec->target))
        return false;
    // Copied out because the record cannot be read once SetFraction has notified.
    const FrameId frame = rec->frame;
    SetFraction(rec, candidate, true);
    return FrameIsValid(frame);
}

// Adds to the unrounded fraction, so an offset between units survives a key step; SetFraction
// stops it at the ends.
void StepBy(SliderRecord* rec, int32_t units) {
    const int64_t span = Span(rec);
    if (span <= 0)
        return;
    SetFraction(rec, rec->fraction + static_cast<float>(units) / static_cast<float>(span), true);
}

void DrawPiece(FrameId id, const FrameContentPieceRec* piece) {
    uint32_t colour = 0xFFC8C8C8u;
    // A disabled slider's thumb keeps the track's colour.
    if (piece->piece == CTL_SLIDER_PIECE_THUMB && FrameIsEnabled(id))
        colour = 0xFF808080u;
    Ctl::AddColorQuad(id, {piece->x0, piece->y0, piece->x1, piece->y1}, colour, static_cast<uint32_t>(piece->layer));
}

}  // namespace

int32_t CtlSliderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    SliderRecord* rec = hdr.param ? static_cast<SliderRecord*>(*hdr.param) : nullptr;
    const FrameId id = hdr.frameId;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        rec = Ctl::NewSlotRecord<SliderRecord>(hdr);
        rec->frame = id;
        // The create parameter arrives behind a pointer to a FrameParam. Without one the range
        // stays {0, 0}; a max below min is raised to min.
        if (const FrameParam* param = p1.As<const FrameParam>(); param && *param) {
            const CtlSliderRange* range = param->As<const CtlSliderRange>();
            rec->range = {range->min, std::max(range->min, range->max)};
        }
        FrameMouseEnable(id, 0x11);
        return FrameDefProc(hdr, p1, p2);
    }
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_CONTENT_PIECE: {
            const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>();
            if (piece && (piece->piece == CTL_SLIDER_PIECE_TRACK || piece->piece == CTL_SLIDER_PIECE_THUMB)) {
                DrawPiece(id, piece);
                return 0;
            }
            break;
        }
        case FRAME_MSG_BUILD_CONTENT: {
            const Geometry g = Layout(rec);
            const float track[4] = {g.track.x0, g.track.y0, g.track.x1, g.track.y1};
            const float thumb[4] = {g.thumb.x0, g.thumb.y0, g.thumb.x1, g.thumb.y1};
            // The last argument is the piece's layer, not the array's length: the thumb's 5 puts
            // it on a different layer from the track's 4.
            FrameSendContentMsg(id, CTL_SLIDER_PIECE_TRACK, 0, track, 4);
            if (FrameIsValid(id))
                FrameSendContentMsg(id, CTL_SLIDER_PIECE_THUMB, 0, thumb, 5);
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case FRAME_MSG_NATIVE_SIZE: {
            FrameDefProc(hdr, p1, p2);
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (!query || !query->nativeSize)
                return 0;
            const CtlSliderMetrics m = Metrics(id);
            // Each unit asks for half the cross size along the axis: a span of 10 with height 16
            // measures 80 x 16.
            const float span = static_cast<float>(std::max<int64_t>(Span(rec), 0));
            if (!Vertical(id)) {
                const float h = std::max(m.trackThickness, m.thumbHeight);
                *query->nativeSize = {span * h / 2, h};
            } else {
                const float w = std::max(m.trackThickness, m.thumbWidth);
                *query->nativeSize = {w, span * w / 2};
            }
            return 0;
        }
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg* key = p1.As<const FrameKeyMsg>();
            if (!key)
                break;
            // Down and right raise the value whatever the orientation. A handled key returns 1;
            // others go to the default proc.
            if (key->key == KEY_DOWN || key->key == KEY_RIGHT)
                StepBy(rec, 1);
            else if (key->key == KEY_LEFT || key->key == KEY_UP)
                StepBy(rec, -1);
            else
                break;
            return 1;
        }
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0)
                break;
            // Sent before the layout, so a range or value the parent sets in response is already
            // used for the hit test below.
            FrameNotifyParent(id, CTL_SLIDER_NOTIFY_PRESSED, 0, nullptr);
            if (!FrameIsValid(id))
                return 0;
            const Geometry g = Layout(rec);
            const float at = Along(id, mouse);
            if (mouse->x >= g.thumb.x0 && mouse->x < g.thumb.x1 && mouse->y >= g.thumb.y0 && mouse->y < g.thumb.y1) {
                const float centre = Vertical(id) ? 0.5f * (g.thumb.y0 + g.thumb.y1) : 0.5f * (g.thumb.x0 + g.thumb.x1);
                // Keeps the grab point for the drag: pressing at 7 on a thumb centred at 4 stores
                // 3, so moving to 50 centres the thumb at 47.
                rec->dragOffset = at - centre;
                rec->flags |= 1;
                // Uses the thumb's drawn centre, so a fraction between units settles on the unit
                // shown.
                SetFraction(rec, FractionAt(rec, at - rec->dragOffset), true);
            } else {
                rec->target = FractionAt(rec, at);
                // The first step is immediate; the timer starts only if it moved and the frame
                // survived.
                if (Step(rec))
                    FrameTimerSet(id, STEP_TIMER, CTL_SLIDER_FIRST_REPEAT);
            }
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case FRAME_MSG_TIMER: {
            const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
            // Step runs first, so the span is read only while the frame exists. The delay of 1 /
            // span, 0.1 for a span of 10, makes crossing the full range take about the same time
            // for any span.
            if (timer && timer->timerId == STEP_TIMER && Step(rec))
                FrameTimerSet(id, STEP_TIMER, 1.0f / static_cast<float>(Span(rec)));
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case FRAME_MSG_MOUSE_MOVE: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse)
                break;
            if (rec->flags & 1)
                SetFraction(rec, FractionAt(rec, Along(id, mouse) - rec->dragOffset), true);
            else if (mouse->buttonState & 1)
                rec->target = FractionAt(rec, Along(id, mouse));
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case FRAME_MSG_MOUSE_UP: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            if (!mouse || mouse->button != 0)
                break;
            if (rec->flags & 1) {
                // Applied without a change notice, since the release notice below carries the
                // final value.
                SetFraction(rec, FractionAt(rec, Along(id, mouse) - rec->dragOffset), false);
                // Cleared before the release notice, after which the record may no longer exist.
                rec->flags &= ~1u;
            } else {
                FrameTimerKill(id, STEP_TIMER);
            }
            FrameNotifyParent(id, CTL_SLIDER_NOTIFY_RELEASED, static_cast<uint32_t>(Value(rec)), nullptr);
            if (!FrameIsValid(id))
                return 0;
            break;
        }
        case CTL_SLIDER_MSG_SET_RANGE: {
            const CtlSliderRange* range = p1.As<const CtlSliderRange>();
            if (range) {
                // The fraction is kept, so the value scales with the range: 5 in 0 to 10 becomes
                // 50 in 0 to 100, without a notice.
                rec->range = {range->min, std::max(range->min, range->max)};
                if (Span(rec) <= 0)
                    rec->fraction = 0.0f;
                FrameInvalidateContent(id);
                FrameInvalidateNativeSize(id);
            }
            break;
        }
        case CTL_SLIDER_MSG_SET_VALUE: {
            const int32_t value = p1.I32();
            ASSERTMSG(value >= rec->range.min, "value >= m_range.min");
            ASSERTMSG(value <= rec->range.max, "value <= m_range.max");
            const int64_t span = Span(rec);
            // Out-of-range values are also clamped, in 64 bits so that subtracting the minimum
            // cannot overflow. The parent gets no notice of a value set this way.
            const int64_t clamped = std::clamp<int64_t>(value, rec->range.min, rec->range.max);
            SetFraction(rec, span > 0 ? static_cast<float>(clamped - rec->range.min) / static_cast<float>(span) : 0.0f,
                        false);
            break;
        }
        case CTL_SLIDER_MSG_GET_RANGE:
            ASSERTMSG(p2.As<void>(), "range");
            if (CtlSliderRange* out = p2.As<CtlSliderRange>())
                *out = rec->range;
            break;
        case CTL_SLIDER_MSG_GET_VALUE:
            ASSERTMSG(p2.As<void>(), "value");
            if (int32_t* out = p2.As<int32_t>())
                *out = Value(rec);
            break;
        // Leaves the caller's structure untouched, so the defaults filled in by Metrics stand.
        case CTL_SLIDER_MSG_GET_METRICS:
            // A derived proc answered first when it has metrics of its own.
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
