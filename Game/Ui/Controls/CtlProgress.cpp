/*
 * Draws a progress bar and a frame-by-frame spinner. The bar keeps whole-number value, extra and
 * maximum, turns them into two end positions in units of its width, and either jumps there or lets
 * two springs glide there on the advance message. A new state or a new width goes through
 * Retarget, and drawing reads the springs' current positions. The free functions mostly wrap
 * messages to the bar's proc. The spinner keeps one frame index in its slot record and moves it on
 * with a timer it sets again at each tick.
 */
#include "Game/Ui/Controls/CtlProgress.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t ART_BACKGROUND = 110884;
constexpr uint32_t ART_FILL = 110885;
constexpr uint32_t ART_FILL_EDGE = 110886;
constexpr uint32_t ART_TICK = 110887;
constexpr uint32_t ART_CAP = 110888;
constexpr uint32_t SHADER_FILL = 0x18;
constexpr uint32_t SHADER_CAP = 3;
constexpr Vec2 BAR_ART = {1024.0f, 32.0f};
// The bar regions of the art, with the UI's y axis pointing up.
constexpr RectF BAR_REGION = {0.0f, 7.0f, 1024.0f, 24.0f};
constexpr Vec2 CAP_ART = {16.0f, 32.0f};
constexpr RectF CAP_REGION = {0.0f, 10.0f, 8.0f, 21.0f};
constexpr float CAP_BACK = 8.0f;
constexpr float EDGE_MASK_WIDTH = 16.0f;
constexpr float TICK_WIDTH = 16.0f;
constexpr float DEFAULT_SMOOTH = 2.0f;
// In units of the bar's width, not a ratio: an end closer than this to its target is put on it.
constexpr float SNAP = 0.001f;
constexpr uint32_t TEXT_STYLES = 0x10;
constexpr int32_t TEXT_STYLE = 6;
constexpr uint32_t TEXT_FORMAT = 0x10;
// Room for the longest text: two 10-digit numbers with " / " between them take 23 characters, a
// percentage at most 13.
constexpr uint32_t TEXT_CHARS = 64;

constexpr uint32_t SPINNER_ART = 157150;
constexpr uint32_t SPINNER_BACKGROUND_ART = 111470;
constexpr uint32_t SPINNER_FRAMES = 8;
constexpr float SPINNER_CELL = 64.0f;
// Seconds per picture; 8 pictures make a turn of 0.8 seconds.
constexpr float SPINNER_STEP = 0.1f;
constexpr uint32_t SPINNER_TIMER = 0;

constexpr RectF FULL = {0.0f, 0.0f, 1.0f, 1.0f};

class CProgress final : public TCtlInstance<CProgress> {
public:
    // Both springs share one smooth time, here and in CTL_PROGRESS_MSG_SET_SMOOTH_TIME, so the two
    // ends move at the same pace.
    CProgress() {
        m_bar.m_smoothTime = m_extraEnd.m_smoothTime = DEFAULT_SMOOTH;
        m_colors.Init();
    }

    const CtlProgressColors& GetColors() const { return m_colors; }

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        // The text child is made here or not at all. SetState expects it whenever one of these
        // styles is set, so the styles have to be chosen at creation.
        if (FrameTestStyles(self, CTL_PROGRESS_STYLE_PERCENT | CTL_PROGRESS_STYLE_FRACTION)) {
            const FrameId text = FrameCreate(self, TEXT_STYLES, CTL_PROGRESS_CHILD_TEXT, CtlTextProc, nullptr);
            CtlTextSetStyle(text, TEXT_STYLE);
            SetTextColor(m_colors.text);
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, TEXT_FORMAT, nullptr);
        }
        // Comes after the text child is made, since SetState writes into it. The width is still 0
        // here, so the ends get their real positions with the first layout.
        if (const CtlProgressState* state = createParam ? createParam->As<const CtlProgressState>() : nullptr)
            SetState(*state);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw({0.0f, 0.0f, rec->width, rec->height});
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    // The ends are stored in units of width, so a new width needs new targets even
                    // when the value stays the same.
                    m_width = rec->width;
                    Retarget();
                    if (const FrameId text = FrameGetChild(ThisFrame(), CTL_PROGRESS_CHILD_TEXT)) {
                        // A copy, because the placing call takes a pointer it may write through
                        // and the record is const.
                        RectF margins = rec->content;
                        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
                    }
                }
                break;
            case FRAME_MSG_ADVANCE:
                if (FrameTestStyles(ThisFrame(), CTL_PROGRESS_STYLE_ANIMATE)) {
                    const float* times = p1.As<const float>();
                    // The second float is the time step; without a record the step is 0.
                    const float dt = times ? times[1] : 0.0f;
                    const bool moved = Step(&m_bar, dt);
                    // Step stands first so that the extra end advances even when the bar has
                    // moved; with the operands swapped, || would skip it. Once both ends rest, no
                    // content is rebuilt.
                    if (Step(&m_extraEnd, dt) || moved)
                        FrameInvalidateContent(ThisFrame());
                }
                break;
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (hdr.msgId) {
            case CTL_PROGRESS_MSG_HAS_VALUE:
                ASSERTMSG(p1.As<uint32_t>(), "hasValue");
                if (uint32_t* out = p1.As<uint32_t>())
                    *out = (m_max || m_value) ? 1 : 0;
                break;
            case CTL_PROGRESS_MSG_GET_RATIO:
                ASSERTMSG(p1.As<float>(), "ratio");
                // The extra amount is not counted. 150 of 100 gives 1, and a maximum of 0 gives 0
                // instead of a division by zero.
                if (float* out = p1.As<float>())
                    *out = m_max ? std::clamp(static_cast<float>(m_value) / static_cast<float>(m_max), 0.0f, 1.0f)
                                 : 0.0f;
                break;
            case CTL_PROGRESS_MSG_SET_STATE:
                if (const CtlProgressState* state = p1.As<const CtlProgressState>())
                    SetState(*state);
                break;
            case CTL_PROGRESS_MSG_SET_COLORS:
                if (const CtlProgressColors* colors = p1.As<const CtlProgressColors>()) {
                    m_colors = *colors;
                    SetTextColor(colors->text);
                    FrameInvalidateContent(ThisFrame());
                }
                break;
            case CTL_PROGRESS_MSG_SET_TICKS:
                // The count travels in the parameter itself, not behind a pointer.
                m_ticks = p1.U32();
                FrameInvalidateContent(ThisFrame());
                break;
            case CTL_PROGRESS_MSG_SET_SMOOTH_TIME:
                // Needs no redraw: the springs use the new time from their next step on.
                if (const float* seconds = p1.As<const float>())
                    m_bar.m_smoothTime = m_extraEnd.m_smoothTime = *seconds;
                break;
            default:
                break;
        }
    }

    // The art's full width by the height of its bar region: 1024 by 24 - 7 = 17.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {BAR_ART.x, BAR_REGION.y1 - BAR_REGION.y0};
        return 0;
    }

    float BarEnd() const { return m_bar.m_value; }
    float ExtraEnd() const { return m_extraEnd.m_value; }

private:
    // Moves one end towards its target and tells whether a redraw is needed. The step that snaps
    // still answers true, so the final position gets drawn; the next one answers false. The
    // velocity is cleared so that a later target starts from rest.
    static bool Step(CSpringDamper* spring, float dt) {
        if (spring->m_value == spring->m_target)
            return false;
        if (std::fabs(spring->m_value - spring->m_target) < SNAP) {
            spring->m_value = spring->m_target;
            spring->m_velocity = 0.0f;
        } else {
            spring->Update(dt);
        }
        return true;
    }

    // Does nothing for a bar without a text child, so callers need not test the styles.
    void SetTextColor(uint32_t argb) const {
        if (const FrameId text = FrameGetChild(ThisFrame(), CTL_PROGRESS_CHILD_TEXT))
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &argb, nullptr);
    }

    void SetState(const CtlProgressState& state) {
        // The extra amount does not appear in the text, so a change of it alone leaves the text as
        // it is but still moves the end through Retarget.
        const bool changed = state.value != m_value || state.max != m_max;
        m_value = state.value;
        m_extra = state.extra;
        m_max = state.max;
        const FrameId self = ThisFrame();
        if (changed && FrameTestStyles(self, CTL_PROGRESS_STYLE_PERCENT | CTL_PROGRESS_STYLE_FRACTION)) {
            char text[TEXT_CHARS] = {};
            // The fraction wins when both styles are set. The percentage is cut, not rounded: 2 of
            // 3 shows 66%. A maximum of 0 leaves the text empty.
            if (FrameTestStyles(self, CTL_PROGRESS_STYLE_FRACTION) && m_max)
                snprintf(text, sizeof(text), "%u / %u", m_value, m_max);
            else if (FrameTestStyles(self, CTL_PROGRESS_STYLE_PERCENT) && m_max)
                // In 64 bits: a value above 42,949,672 would overflow value x 100.
                snprintf(text, sizeof(text), "%" PRIu64 "%%", uint64_t(m_value) * 100u / m_max);
            wchar wide[TEXT_CHARS] = {};
            // The bound leaves the last element 0, so the text stays terminated. Digits and signs
            // are plain ASCII, so widening them one by one is enough.
            for (uint32_t i = 0; i + 1 < TEXT_CHARS && text[i]; ++i)
                wide[i] = static_cast<wchar>(text[i]);
            const FrameId child = FrameGetChild(self, CTL_PROGRESS_CHILD_TEXT);
            ASSERTMSG(child, "textFrameId");
            if (child)
                CtlTextSetRawText(child, wide);
        }
        Retarget();
        m_started = true;
    }

    // Works out where both ends belong and asks for a redraw. With width 200, value 25, extra 25
    // and maximum 100 the bar ends at 50 and the extra part at 100, as the latter is measured from
    // the bar's start and includes the value.
    void Retarget() {
        // Double, because a float cannot hold every 32-bit value exactly; it also keeps value +
        // extra from wrapping at 32 bits below.
        const double w = m_width;
        m_bar.m_target = m_max ? static_cast<float>(w * m_value / m_max) : 0.0f;
        m_extraEnd.m_target = m_max ? static_cast<float>(w * (double(m_value) + m_extra) / m_max) : 0.0f;
        // Until the first state has been set there is nothing to glide from, so the ends are
        // placed directly even with the animate style.
        if (!FrameTestStyles(ThisFrame(), CTL_PROGRESS_STYLE_ANIMATE) || !m_started) {
            m_bar.Set(m_bar.m_target);
            m_extraEnd.Set(m_extraEnd.m_target);
        }
        FrameInvalidateContent(ThisFrame());
    }

    // The fill up to an end, its edge mask centred on the end.
    void Fill(uint32_t layer, const RectF& mapped, float end, uint32_t colour) const {
        // The rectangle is given to the mask in mask widths. With the end at 100, left is 92, so
        // 92 maps to 0, the end to 0.5 and 108 to 1.
        const float left = end - EDGE_MASK_WIDTH / 2.0f;
        const RectF mask = {(mapped.x0 - left) / EDGE_MASK_WIDTH, 0.0f, (mapped.x1 - left) / EDGE_MASK_WIDTH, 1.0f};
        CtlDialogAddArt(ThisFrame(), {layer, {ART_FILL, ART_FILL_EDGE}, 2, SHADER_FILL, BAR_ART, mapped, colour,
                                      {FULL, mask}, nullptr, nullptr});
    }

    // The end cap, 8 units back from the end and not before the bar's start.
    void Cap(uint32_t layer, const RectF& r, float end, uint32_t colour) const {
        // Here the end counts from r.x0, while Fill takes an absolute x; Draw adds r.x0 for Fill
        // alone.
        const RectF cap = CtlProgressCapRect(r, end);
        // Stays all zero when there is no material cache. The colour reaches the shader through
        // these parameters, which is why the art's own colour below is white.
        float params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (Ui::IMaterialCache* cache = UiGetMaterialCache())
            cache->GetColorParams(params, colour, 1.0f);
        CtlDialogAddArt(ThisFrame(), {layer, {ART_CAP}, 1, SHADER_CAP, CAP_ART, cap, 0xFFFFFFFF, {FULL}, params,
                                      nullptr});
    }

    void Draw(const RectF& r) const {
        const FrameId self = ThisFrame();
        RectF mapped;
        // Places the whole art so that its bar region covers r. Fills and ticks use the same
        // rectangle and so line up with the background.
        MathRectMapExtent(&mapped, r, BAR_ART, BAR_REGION);
        CtlDialogAddArt(self, {0, {ART_BACKGROUND}, 1, UI_SHADER_TEXTURED, BAR_ART, mapped, m_colors.background,
                               {FULL}, nullptr, nullptr});
        if (FrameTestStyles(self, CTL_PROGRESS_STYLE_EXTRA)) {
            // The extra fill starts at the bar's start like the bar itself and lies on a lower
            // layer, so what shows of it is the part past the bar's end.
            Fill(1, mapped, r.x0 + m_extraEnd.m_value, m_colors.extra);
            if (m_extra)
                Cap(2, r, m_extraEnd.m_value, m_colors.extra);
        }
        Fill(3, mapped, r.x0 + m_bar.m_value, m_colors.bar);
        // Tests the value, not the gliding end: a bar set to 0 loses its cap at once while its
        // fill may still be shrinking.
        if (m_value)
            Cap(4, r, m_bar.m_value, m_colors.bar);
        UiArtDrawEdgeBands(self, r, 5, 0xFF000000u);
        // Counts from 1, as CtlProgressTickCenter puts tick 0 on the bar's left edge. With no
        // ticks the loop does not run.
        for (uint32_t k = 1; k <= m_ticks; ++k) {
            const float x = CtlProgressTickCenter(r, k, m_ticks);
            CtlDialogAddArt(self, {6, {ART_TICK}, 1, UI_SHADER_TEXTURED, {TICK_WIDTH, BAR_ART.y},
                                   {x - TICK_WIDTH / 2.0f, mapped.y0, x + TICK_WIDTH / 2.0f, mapped.y1},
                                   m_colors.background, {FULL}, nullptr, nullptr});
        }
    }

    // The state as last set. The maximum may be 0, so each division by it is guarded.
    uint32_t m_value = 0;
    uint32_t m_extra = 0;
    uint32_t m_max = 0;
    CtlProgressColors m_colors = {};
    uint32_t m_ticks = 0;
    // Current and target x of the two ends, from the bar's start in units of its width.
    CSpringDamper m_bar;
    CSpringDamper m_extraEnd;
    // Set by the first SetState and not cleared again; see Retarget.
    bool m_started = false;
    float m_width = 0.0f;
};

//============================================================================
// Spinner
//============================================================================

struct SpinnerRecord {
    // Index of the picture shown, from 0 to SPINNER_FRAMES - 1.
    uint32_t frame = 0;
};

// The background is stretched over the frame, while the picture keeps its 64 by 64 size and is
// centred: in a frame of 100 by 80 it starts at 18, 8.
void DrawSpinner(const FrameMsgHdr& hdr, const SpinnerRecord& rec, const FrameBuildContentRec& content) {
    const RectF r = {0.0f, 0.0f, content.width, content.height};
    if (FrameTestStyles(hdr.frameId, CTL_SPINNER_STYLE_BACKGROUND))
        CtlDialogAddArt(hdr.frameId, {0, {SPINNER_BACKGROUND_ART}, 1, UI_SHADER_TEXTURED, {SPINNER_CELL, SPINNER_CELL},
                                      r, 0x80000000u, {FULL}, nullptr, nullptr});
    RectF cell;
    // The atlas is one row of 8 cells, 512 by 64, so picture 3 covers x from 192 to 256.
    UiAtlasCellUvRect(&cell, rec.frame, {SPINNER_CELL * SPINNER_FRAMES, SPINNER_CELL}, {SPINNER_CELL, SPINNER_CELL});
    const float x = (r.x0 + r.x1 - SPINNER_CELL) / 2.0f;
    const float y = (r.y0 + r.y1 - SPINNER_CELL) / 2.0f;
    CtlDialogAddArt(hdr.frameId, {1, {SPINNER_ART}, 1, UI_SHADER_TEXTURED, {SPINNER_CELL * SPINNER_FRAMES, SPINNER_CELL},
                                  {x, y, x + SPINNER_CELL, y + SPINNER_CELL}, 0xFFFFFFFF, {cell}, nullptr, nullptr});
}

}  // namespace

// Colours are 0xAARRGGBB: an opaque dark grey background, white bar and text, cyan for the extra
// part.
void CtlProgressColors::Init() {
    background = 0xFF202020u;
    bar = 0xFFFFFFFFu;
    extra = 0xFF00FFFFu;
    text = 0xFFFFFFFFu;
}

int32_t CtlProgressProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        // Hands out the instance kept in the frame's slot, or null when there is none.
        // CtlProgressGetEnds gets its object through this.
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        default:
            return TCtlInstance<CProgress>::Proc(hdr, p1, p2);
    }
}

bool CtlProgressHasValue(FrameId bar) {
    // Stays 0, and the answer false, if the frame does not handle the message.
    uint32_t has = 0;
    FrameSendMsg(bar, CTL_PROGRESS_MSG_HAS_VALUE, &has, nullptr);
    return has != 0;
}

float CtlProgressGetRatio(FrameId bar) {
    float ratio = 0.0f;
    FrameSendMsg(bar, CTL_PROGRESS_MSG_GET_RATIO, &ratio, nullptr);
    return ratio;
}

void CtlProgressSetState(FrameId bar, const CtlProgressState& state) {
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_STATE, &state, nullptr);
}

void CtlProgressSetValue(FrameId bar, uint32_t value, uint32_t max) {
    // The extra amount is set to 0, so this also removes one set earlier.
    CtlProgressSetState(bar, {value, 0, max});
}

void CtlProgressSetRatio(FrameId bar, float ratio) {
    // Ratios come from game and server data: one outside 0..1 is logged and
    // clamped rather than ending the process.
    if (!(0.0f <= ratio && ratio <= 1.0f)) {
        LogPrintf(LOG_ERROR, "CtlProgressSetRatio: ratio %f outside 0..1", static_cast<double>(ratio));
        // The test above is written so that NaN fails it too; NaN is not greater than 1 and so
        // becomes 0.
        ratio = ratio > 1.0f ? 1.0f : 0.0f;
    }
    // Kept in whole percent: 0.337 becomes 34 of 100, so smaller changes do not move the bar.
    CtlProgressSetState(bar, {static_cast<uint32_t>(std::lround(ratio * 100.0f)), 0, 100});
}

void CtlProgressSetColors(FrameId bar, const CtlProgressColors& colors) {
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_COLORS, &colors, nullptr);
}

CtlProgressColors CtlProgressGetColors(FrameId bar) {
    CtlProgressColors colors;
    // These defaults are the answer when the frame yields no progress object.
    colors.Init();
    if (const CProgress* progress = CProgress::FromFrameId(bar))
        colors = progress->GetColors();
    return colors;
}

void CtlProgressSetTickCount(FrameId bar, uint32_t ticks) {
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_TICKS, ticks, nullptr);
}

void CtlProgressSetSmoothTime(FrameId bar, float seconds) {
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_SMOOTH_TIME, &seconds, nullptr);
}

// The ticks cut the bar into ticks + 1 equal parts: 3 ticks on a bar from 0 to 200 lie at 50, 100
// and 150.
float CtlProgressTickCenter(const RectF& rect, uint32_t tick, uint32_t ticks) {
    return rect.x0 + static_cast<float>(tick) * (rect.x1 - rect.x0) / static_cast<float>(ticks + 1);
}

RectF CtlProgressCapRect(const RectF& r, float end) {
    // The cap region spans the bar's height; the cap keeps its art's shape.
    RectF cap;
    MathRectMapExtent(&cap, r, CAP_ART, CAP_REGION);
    // A bar 22 high gives scale 22 / 11 = 2 and a cap 32 wide.
    const float scale = (r.y1 - r.y0) / (CAP_REGION.y1 - CAP_REGION.y0);
    const float width = CAP_ART.x * scale;
    // With that cap and r.x0 = 0, an end at 100 puts the right edge at 92 and the left at 60. An
    // end at 20 would give 12, so the right edge is held at 32 and the cap starts at 0. CAP_BACK
    // is not scaled with the height.
    cap.x1 = std::max(r.x0 + width, r.x0 + end - CAP_BACK);
    cap.x0 = cap.x1 - width;
    return cap;
}

// The class is checked before the cast because FrameGetObject returns an untyped pointer. Both
// results are written in every case, 0 when the frame is no progress bar, so neither pointer may
// be null.
void CtlProgressGetEnds(FrameId bar, float* barEnd, float* extraEnd) {
    const CProgress* object =
        bar && FrameHasClass(bar, CtlProgressProc) ? static_cast<const CProgress*>(FrameGetObject(bar)) : nullptr;
    *barEnd = object ? object->BarEnd() : 0.0f;
    *extraEnd = object ? object->ExtraEnd() : 0.0f;
}

int32_t CtlSpinnerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            Ctl::NewSlotRecord<SpinnerRecord>(hdr);
            // The first tick is due without delay; from then on the timer handler sets the next
            // one. The record has to exist before that tick, as the handler skips a frame without
            // one and would then not set the timer again.
            FrameTimerSet(hdr.frameId, SPINNER_TIMER, 0.0f);
            break;
        case FRAME_MSG_DESTROY:
            // The slot can be empty here, so it is tested before the record is freed.
            if (hdr.param && *hdr.param)
                Ctl::FreeSlotRecord(hdr, static_cast<SpinnerRecord*>(*hdr.param));
            return 0;
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2,
                                         [](const FrameNativeSizeRec&) { return Vec2{SPINNER_CELL, SPINNER_CELL}; });
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
                timer && timer->timerId == SPINNER_TIMER && hdr.param && *hdr.param) {
                SpinnerRecord* rec = static_cast<SpinnerRecord*>(*hdr.param);
                // Wraps from 7 back to 0, which keeps the index within the atlas.
                rec->frame = (rec->frame + 1) % SPINNER_FRAMES;
                FrameInvalidateContent(hdr.frameId);
                FrameTimerSet(hdr.frameId, SPINNER_TIMER, SPINNER_STEP);
            }
            return 0;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
                content && hdr.param && *hdr.param)
                DrawSpinner(hdr, *static_cast<const SpinnerRecord*>(*hdr.param), *content);
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Checks the class first, since the object pointer is untyped. A frame that is no spinner gives 0,
// the same as a spinner on its first picture.
uint32_t CtlSpinnerGetFrame(FrameId spinner) {
    const SpinnerRecord* rec = spinner && FrameHasClass(spinner, CtlSpinnerProc)
                                   ? static_cast<const SpinnerRecord*>(FrameGetObject(spinner))
                                   : nullptr;
    return rec ? rec->frame : 0;
}
