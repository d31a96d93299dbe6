/*
 * Skins a vertical scroll bar whose y grows upward, and a view that uses such bars; range, page
 * and position stay with the scroll control and are asked for by message. The same geometry
 * functions answer the control's rectangle messages and place the art, so the two stay in step.
 * Hover and press changes only move spring targets; the advance message steps the springs and asks
 * for a redraw, and drawing passes their current values on as shader parameters. The inactive
 * spring snaps to its first target, whether a draw or an advance comes first.
 */
#include "Game/Ui/Controls/CtlScrollSkin.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t ELEMENTS = 6;
// Leaves room for every thumb piece: two caps of 2 and a centre of 32 take 36, so each of the two
// stretched pieces keeps 4.
constexpr float MIN_THUMB = 44.0f;
constexpr float INACTIVE_SMOOTH = 0.15f;
constexpr float HOVER_SMOOTH = 0.07f;
constexpr float PRESSED_SMOOTH = 0.04f;
constexpr float GLOW_SECONDS = 0.4f;
constexpr float NATIVE = 20.0f;

constexpr uint32_t ART_LOW_ARROW = 110156;
constexpr uint32_t ART_HIGH_ARROW = 110157;
constexpr uint32_t ART_TRACK = 110158;
constexpr uint32_t ART_THUMB_LOW_CAP = 110159;
constexpr uint32_t ART_THUMB_LOW = 110160;
constexpr uint32_t ART_THUMB_CENTRE = 110161;
constexpr uint32_t ART_THUMB_HIGH_CAP = 110163;
constexpr uint32_t ART_THUMB_HIGH = 110164;

enum EVisual : uint32_t { VISUAL_HOVERED = 0, VISUAL_PRESSED = 1, VISUAL_IDLE = 2 };

uint32_t Get(FrameId id, uint32_t msgId) {
    // Starts at 0 so that a message that writes no answer reads as zero.
    uint32_t value = 0;
    FrameSendMsg(id, msgId, nullptr, &value);
    return value;
}

// Page, range span and shown position, and whether the bar can scroll.
struct Extent {
    float page;
    float span;
    float position;
    bool canScroll;
};

// The comparison is made on the integers, before the conversion to float. A page as large as the
// span, or an empty range, cannot scroll.
Extent ExtentOf(FrameId id) {
    CtlScrollRange range = {0, 0};
    FrameSendMsg(id, CTL_SCROLL_MSG_GET_RANGE, nullptr, &range);
    const uint32_t page = Get(id, CTL_SCROLL_MSG_GET_PAGE);
    const uint32_t span = static_cast<uint32_t>(range.max - range.min);
    return {static_cast<float>(page), static_cast<float>(span),
            static_cast<float>(Get(id, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION)), page < span};
}

// A square at the bottom end, as high as the bar is wide. Without scrolling it collapses to zero
// height at the bar's edge, which hands its room to the track.
RectF LowArrow(const RectF& b, bool canScroll) {
    RectF r = {b.x0, b.y0, b.x1, b.y0 + (b.x1 - b.x0)};
    if (!canScroll)
        r.y1 = r.y0;
    return r;
}

RectF HighArrow(const RectF& b, bool canScroll) {
    RectF r = {b.x0, b.y1 - (b.x1 - b.x0), b.x1, b.y1};
    if (!canScroll)
        r.y0 = r.y1;
    return r;
}

// Position 0 puts the thumb against the high arrow, and a growing position moves it down. For a 20
// x 240 bar with page 50, span 200 and position 75, the length is 200, the thumb 50 and the offset
// 75 / 150 * 150 = 75, giving y 95 to 145.
RectF Thumb(const RectF& b, const Extent& e) {
    const RectF u = LowArrow(b, e.canScroll);
    const RectF d = HighArrow(b, e.canScroll);
    // The floor keeps the length from being less than the smallest thumb, so length - t below
    // cannot turn negative.
    const float length = std::max(d.y0 - u.y1, MIN_THUMB);
    float t = 0.0f;
    float f = length / 2.0f;
    // Both divisions need page < span: an empty range would divide by zero in the first, a page
    // equal to the span in the second. Otherwise the thumb stays a zero-height rectangle in the
    // middle of the length.
    if (e.canScroll) {
        t = std::max(std::min(e.page / e.span * length, length), MIN_THUMB);
        f = e.position / (e.span - e.page) * (length - t);
    }
    return {b.x0, d.y0 - f - t, b.x1, d.y0 - f};
}

// Written as a negated test so that a NaN coordinate also counts as empty.
bool IsEmpty(const RectF& r) {
    return !(r.x0 < r.x1 && r.y0 < r.y1);
}

// The per-bar state: springs that ease each element's look, and a glow for the whole bar. Hover
// and press are not stored here; they are asked for again whenever a target is chosen.
class CScrollSkin : public TCtlInstance<CScrollSkin> {
public:
    CScrollSkin() {
        // Only a starting value: Advance sets the real smooth times before each update. The
        // inactive spring is left out because its zero smooth time marks that it has not been
        // advanced yet.
        for (auto& element : m_elements)
            element[0].m_smoothTime = element[1].m_smoothTime = 1.0f;
    }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
        } else if (msgId == FRAME_MSG_ADVANCE) {
            if (const float* times = p1.As<const float>())
                Advance(times[1]);
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId id = ThisFrame();
        if (hdr.msgId == CTL_SCROLL_MSG_HOVERED_CHANGED || hdr.msgId == CTL_SCROLL_MSG_PRESSED_CHANGED) {
            // Both the element named in the message and the one the bar reports now get new
            // targets, so one can fade out while the other fades in. If they are the same element,
            // the second call changes nothing.
            UpdateTargets(p1.U32());
            UpdateTargets(Get(id, hdr.msgId == CTL_SCROLL_MSG_HOVERED_CHANGED ? CTL_SCROLL_MSG_GET_HOVERED
                                                                               : CTL_SCROLL_MSG_GET_PRESSED));
        }
    }

    // An element out of range reads as 0 for hover and press; the inactive and glow values belong
    // to the whole bar and are filled in regardless.
    void State(uint32_t element, float out[4]) const {
        out[0] = element < ELEMENTS ? m_elements[element][0].m_value : 0.0f;
        out[1] = element < ELEMENTS ? m_elements[element][1].m_value : 0.0f;
        out[2] = m_inactive.m_value;
        out[3] = m_glow;
    }

private:
    uint32_t Visual(uint32_t element) const {
        const FrameId id = ThisFrame();
        return CtlScrollSkinVisual(element, Get(id, CTL_SCROLL_MSG_GET_HOVERED) == element,
                                   Get(id, CTL_SCROLL_MSG_GET_PRESSED) == element);
    }

    void UpdateTargets(uint32_t element) {
        // Element 0 never gets a target, and the upper bound protects the array index.
        if (element == 0 || element >= ELEMENTS)
            return;
        switch (Visual(element)) {
            case VISUAL_HOVERED:
                m_elements[element][0].m_target = 1.0f;
                m_elements[element][1].m_target = 0.0f;
                break;
            case VISUAL_PRESSED:
                m_elements[element][0].m_target = 0.0f;
                m_elements[element][1].m_target = 1.0f;
                break;
            case VISUAL_IDLE:
                m_elements[element][0].m_target = 0.0f;
                m_elements[element][1].m_target = 0.0f;
                break;
            default:
                FATAL("No valid case for switch variable 'visual'");
        }
    }

    // Before the first advance the value jumps to its target, so a bar that cannot scroll appears
    // inactive at once instead of fading there. Afterwards only the target changes.
    void SetInactiveTarget() {
        m_inactive.m_target = ExtentOf(ThisFrame()).canScroll ? 0.0f : 1.0f;
        if (m_inactive.m_smoothTime == 0.0f) {
            m_inactive.m_value = m_inactive.m_target;
            m_inactive.m_velocity = 0.0f;
        }
    }

    void Advance(float dt) {
        const FrameId id = ThisFrame();
        SetInactiveTarget();
        // Must follow SetInactiveTarget: a smooth time that is no longer zero ends the snapping.
        m_inactive.m_smoothTime = INACTIVE_SMOOTH;
        m_inactive.Update(dt);
        for (auto& element : m_elements) {
            element[0].m_smoothTime = HOVER_SMOOTH;
            element[0].Update(dt);
            element[1].m_smoothTime = PRESSED_SMOOTH;
            element[1].Update(dt);
        }
        // The glow is linear, not a spring: a step of 0.1 s moves it by 0.25. It also fades while
        // the bar is hot once the bar is nearly inactive.
        if (m_inactive.m_value < 0.9f && Get(id, CTL_SCROLL_MSG_GET_HOT) != 0)
            m_glow = std::min(1.0f, m_glow + dt / GLOW_SECONDS);
        else
            m_glow = std::max(0.0f, m_glow - dt / GLOW_SECONDS);
        // Drawn again every frame: a range or page change moves no spring.
        FrameInvalidateContent(id);
    }

    void Piece(uint32_t layer, uint32_t art, uint32_t element, const RectF& model, const RectF& texture,
               Vec2 dims, const float* matrix = nullptr) {
        float params[4];
        // The track keeps its normal look on a bar that cannot scroll; the other pieces take the
        // inactive amount.
        const float inactive = art == ART_TRACK ? 0.0f : m_inactive.m_value;
        UiGetMaterialCache()->GetStateParams(params, m_elements[element][0].m_value, m_elements[element][1].m_value,
                                             inactive, m_glow);
        CtlDialogAddArt(ThisFrame(),
                        {layer, {art}, 1, UI_SHADER_STATE, dims, model, 0xFFFFFFFF, {texture}, params, matrix});
    }

    // A region {x0, y0, x1, y1} of 32 x 32 art (y down) as a texture rectangle.
    static RectF Region(float x0, float y0, float x1, float y1) {
        // The rows flip because texture y grows up: Region(10, 21, 22, 32) gives x 0.3125 to
        // 0.6875 and y 0 to 0.34375.
        return {x0 / 32.0f, 1.0f - y1 / 32.0f, x1 / 32.0f, 1.0f - y0 / 32.0f};
    }

    void Draw(const FrameBuildContentRec& rec) {
        // A draw may come before the first advance, when the inactive value has not been set yet.
        if (m_inactive.m_smoothTime == 0.0f)
            SetInactiveTarget();
        const RectF b = {0.0f, 0.0f, rec.width, rec.height};
        const Extent e = ExtentOf(ThisFrame());
        const RectF u = LowArrow(b, e.canScroll);
        const RectF d = HighArrow(b, e.canScroll);
        const RectF t = Thumb(b, e);
        const Vec2 c = {(b.x0 + b.x1) / 2.0f, (b.y0 + b.y1) / 2.0f};

        // The track art turned along the bar, in two pieces around the thumb.
        const RectF track = {c.x - 8.0f, c.y - 256.0f, c.x + 8.0f, c.y + 256.0f};
        auto trackPiece = [&](uint32_t element, float y0, float y1) {
            // No room between an arrow and the thumb means no piece, as when the thumb rests
            // against the arrow.
            if (y0 >= y1)
                return;
            float turned[12];
            Piece(0, ART_TRACK, element, {track.x0, y0, track.x1, y1}, {}, {512.0f, 16.0f},
                  CtlScrollSkinTrackTransform(turned, c.y, y0, y1));
        };
        // With an empty thumb both pieces end at its middle, so they meet there and leave no gap.
        const float thumbLow = IsEmpty(t) ? (t.y0 + t.y1) / 2.0f : t.y0;
        const float thumbHigh = IsEmpty(t) ? (t.y0 + t.y1) / 2.0f : t.y1;
        trackPiece(CTL_SCROLL_ACTION_LOW_TRACK, u.y1, thumbLow);
        trackPiece(CTL_SCROLL_ACTION_HIGH_TRACK, thumbHigh, d.y0);

        if (!IsEmpty(u))
            Piece(1, ART_LOW_ARROW, CTL_SCROLL_ACTION_LOW_ARROW,
                  {(u.x0 + u.x1) / 2.0f - 6.0f, u.y1 - 11.0f, (u.x0 + u.x1) / 2.0f + 6.0f, u.y1},
                  Region(10.0f, 21.0f, 22.0f, 32.0f), {32.0f, 32.0f});
        if (!IsEmpty(d))
            Piece(1, ART_HIGH_ARROW, CTL_SCROLL_ACTION_HIGH_ARROW,
                  {(d.x0 + d.x1) / 2.0f - 6.0f, d.y0, (d.x0 + d.x1) / 2.0f + 6.0f, d.y0 + 11.0f},
                  Region(10.0f, 0.0f, 22.0f, 11.0f), {32.0f, 32.0f});

        if (IsEmpty(t))
            return;
        const float x0 = (t.x0 + t.x1) / 2.0f - 5.0f;
        const float x1 = x0 + 10.0f;
        const float middle = (t.y0 + t.y1) / 2.0f;
        const uint32_t thumb = CTL_SCROLL_ACTION_THUMB;
        const RectF column = Region(11.0f, 0.0f, 21.0f, 32.0f);
        Piece(2, ART_THUMB_LOW_CAP, thumb, {x0, t.y0, x1, t.y0 + 2.0f}, Region(11.0f, 30.0f, 21.0f, 32.0f),
              {32.0f, 32.0f});
        // The stretched pieces take up whatever the caps and the centre leave; for a thumb 100
        // high that is 50 - 16 - 2 = 32 each.
        Piece(2, ART_THUMB_LOW, thumb, {x0, t.y0 + 2.0f, x1, middle - 16.0f}, column, {32.0f, 32.0f});
        Piece(2, ART_THUMB_CENTRE, thumb, {x0, middle - 16.0f, x1, middle + 16.0f}, column, {32.0f, 32.0f});
        Piece(2, ART_THUMB_HIGH, thumb, {x0, middle + 16.0f, x1, t.y1 - 2.0f}, column, {32.0f, 32.0f});
        Piece(2, ART_THUMB_HIGH_CAP, thumb, {x0, t.y1 - 2.0f, x1, t.y1}, Region(11.0f, 0.0f, 21.0f, 2.0f),
              {32.0f, 32.0f});
    }

    // Indexed by scroll action, then 0 for hover and 1 for press.
    CSpringDamper m_elements[ELEMENTS][2];
    CSpringDamper m_inactive;
    float m_glow = 0.0f;
};

}  // namespace

// An arrow held while the pointer is elsewhere falls back to the hovered look, and a track piece
// shows nothing unless it is both hovered and pressed. The thumb stays pressed even when the
// pointer leaves it during a drag.
uint32_t CtlScrollSkinVisual(uint32_t element, bool hovered, bool pressed) {
    switch (element) {
        case CTL_SCROLL_ACTION_LOW_ARROW:
        case CTL_SCROLL_ACTION_HIGH_ARROW:
            return hovered && pressed ? VISUAL_PRESSED : hovered || pressed ? VISUAL_HOVERED : VISUAL_IDLE;
        case CTL_SCROLL_ACTION_LOW_TRACK:
        case CTL_SCROLL_ACTION_HIGH_TRACK:
            return hovered && pressed ? VISUAL_PRESSED : VISUAL_IDLE;
        default:
            return pressed ? VISUAL_PRESSED : hovered ? VISUAL_HOVERED : VISUAL_IDLE;
    }
}

float* CtlScrollSkinTrackTransform(float out[12], float centreY, float y0, float y1) {
    // Rows of the 3 x 4 transform from the quad's (s, t), t growing down.
    const float top = (centreY + 256.0f - y1) / 512.0f, bottom = (centreY + 256.0f - y0) / 512.0f;
    // The first row runs along the bar and the second across it, which turns the art a quarter.
    // With the centre at 256, y0 = 0 and y1 = 128, the first coordinate goes from 0.75 at the top
    // to 1 at the bottom. Each track piece thus shows its own part of one continuous 512-long
    // strip centred on the bar.
    const float rows[12] = {0.0f, bottom - top, 0.0f, top, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    std::copy(std::begin(rows), std::end(rows), out);
    return out;
}

int32_t CtlScrollSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlScrollProc);
        case FRAME_MSG_GET_OBJECT:
            // The slot is null-checked because the question can come without one; the answer is
            // then null.
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2, [](const FrameNativeSizeRec&) { return Vec2{NATIVE, NATIVE}; });
        case CTL_SCROLL_MSG_LOW_ARROW_RECT:
        case CTL_SCROLL_MSG_HIGH_ARROW_RECT:
        case CTL_SCROLL_MSG_TRACK_RECT:
        case CTL_SCROLL_MSG_THUMB_RECT: {
            const RectF* b = p1.As<const RectF>();
            RectF* out = p2.As<RectF>();
            if (!b || !out)
                return 0;
            // Asked for anew on each message, so the rectangles follow the current range and page.
            // The track answers with the whole bar, including the parts under the arrows and the
            // thumb.
            const Extent e = ExtentOf(hdr.frameId);
            *out = hdr.msgId == CTL_SCROLL_MSG_LOW_ARROW_RECT    ? LowArrow(*b, e.canScroll)
                   : hdr.msgId == CTL_SCROLL_MSG_HIGH_ARROW_RECT ? HighArrow(*b, e.canScroll)
                   : hdr.msgId == CTL_SCROLL_MSG_TRACK_RECT      ? *b
                                                                 : Thumb(*b, e);
            return 0;
        }
        default:
            return TCtlInstance<CScrollSkin>::Proc(hdr, p1, p2);
    }
}

int32_t CtlViewSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlViewBaseProc);
        // Makes the view's bars use the skin above; everything else about the view comes from its
        // base.
        case CTL_VIEW_MSG_GET_BAR_PROC:
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlScrollSkinProc;
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

void CtlScrollSkinGetState(FrameId bar, uint32_t element, float out[4]) {
    // Cleared first so that a frame without an object reads as all zeros. The cast is unchecked,
    // so the frame must be one run by CtlScrollSkinProc.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (const CScrollSkin* object = static_cast<const CScrollSkin*>(FrameGetObject(bar)))
        object->State(element, out);
}
