/*
 * Two clocks drive this banner: a chain of timers takes it from fade-in through hold and flight to
 * the end, and the advance message moves the light sweep and the flying text. Sweep and flight
 * share one registration for that message, so the one that ends checks whether the other still
 * needs it. Create leaves the text invisible, and nothing appears until the start message arrives.
 * At the end the parent is notified; the banner does not destroy itself.
 */
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Alert/AlContents.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui {
namespace {

enum : uint32_t {
    TIMER_SHOW = 0,
    TIMER_HOLD = 1,
    TIMER_FLY = 2,
    TIMER_END = 3,
};

}  // namespace

// Without a flag on an axis the text is centred on the point. With p {100, 50} and a text of 40 by
// 20, no flags give {80, 40}, while RIGHT and TOP together give {60, 30}. LEFT and BOTTOM keep the
// coordinate as it is, and RIGHT and TOP win when both flags of an axis are set.
Vec2 AnnouncementAlignedTarget(Vec2 p, Vec2 textSize, uint32_t flags) {
    Vec2 out = p;
    if (flags & ANNOUNCEMENT_ALIGN_RIGHT)
        out.x -= textSize.x;
    else if (!(flags & ANNOUNCEMENT_ALIGN_LEFT))
        out.x -= textSize.x * 0.5f;
    if (flags & ANNOUNCEMENT_ALIGN_TOP)
        out.y -= textSize.y;
    else if (!(flags & ANNOUNCEMENT_ALIGN_BOTTOM))
        out.y -= textSize.y * 0.5f;
    return out;
}

// The path starts at the client origin and is curved, because y uses the square of the eased
// value: at u = 0.5, s is 0.5, so the point is at half of target.x but a quarter of target.y.
// Clamping u holds the text at the target if a late step exceeds one second.
Vec2 AnnouncementFlightPoint(Vec2 target, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    const float s = 3.0f * u * u - 2.0f * u * u * u;
    return {s * target.x, s * s * target.y};
}

int32_t CtlSendMsg72(FrameId frame) {
    return FrameSendMsg(frame, ANNOUNCEMENT_MSG_72, nullptr, nullptr);
}

int32_t CAnnouncementBannerFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CAnnouncementBannerFrame>>(hdr, p1, p2);
}

void CAnnouncementBannerFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    const FrameId text = AlertCreateBannerText(self, CtlTextProc);
    if (text)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &m_color, nullptr);
    const AnnouncementBannerParam* param = createParam ? createParam->As<const AnnouncementBannerParam>() : nullptr;
    if (!param)
        return;
    if (text && (param->flags & ANNOUNCEMENT_TEXT_STYLE_0))
        CtlTextSetStyle(text, 0);
    if (text && param->codedText && param->codedText[0])
        CtlTextSetText(text, param->codedText);
    m_anchor = param->anchor;
    m_flags = param->flags;
    m_color = AnnouncementArgb(param->color);
}

// Counted from here, the fade-in starts at 0.5 s, the hold at 1 s, the flight at 3 s, and the
// parent is notified at 4 s. The sweep covers the first second.
void CAnnouncementBannerFrame::Start() {
    FrameTimerSet(ThisFrame(), TIMER_SHOW, 0.5f);
    if (m_flags & ANNOUNCEMENT_NO_SWEEP)
        return;
    m_sweepTime = 0.0f;
    m_sweep = true;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CAnnouncementBannerFrame::Timer(uint32_t timerId) {
    const FrameId self = ThisFrame();
    const FrameId text = FrameGetChild(self, 0);
    switch (timerId) {
        case TIMER_SHOW:
            if (text)
                FrameFadeOpacity(text, 0, 0.0f, 1.0f, 0.5f);
            FrameTimerSet(self, TIMER_HOLD, 0.5f);
            break;
        case TIMER_HOLD:
            FrameTimerSet(self, TIMER_FLY, 2.0f);
            break;
        case TIMER_FLY:
            if (text)
                FrameFadeOpacity(text, 0, 1.0f, 0.0f, 1.0f);
            FrameTimerSet(self, TIMER_END, 1.0f);
            m_flying = true;
            m_flightTime = 0.0f;
            FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
            break;
        case TIMER_END:
            m_flying = false;
            if (!m_sweep)
                FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            FrameNotifyParent(self, FRAME_NOTIFY_EX, 0, nullptr);
            break;
        default:
            break;
    }
}

void CAnnouncementBannerFrame::Advance(float seconds) {
    const FrameId self = ThisFrame();
    if (m_flying) {
        m_flightTime += seconds;
        Vec2 p = {0.0f, 0.0f};
        const FrameId text = FrameGetChild(self, 0);
        const Vec2 size = text ? FrameGetNativeSize(text) : Vec2{0.0f, 0.0f};
        // The target is worked out again on each step, so a moved anchor, a changed text or a new
        // anchor message takes effect in mid-flight. Without a usable anchor the target stays at
        // the origin.
        if (m_anchor < ANCHOR_POINT_TERM && (AnchorPointGetFlags(m_anchor) & 1)) {
            Vec2 anchor = {};
            AnchorPointGet(&anchor, m_anchor);
            p = AnnouncementAlignedTarget(FrameScreenToClient(self, anchor), size, m_flags);
        }
        if (text)
            FrameSetPlacement(text, AnnouncementFlightPoint(p, m_flightTime), size);
    }
    if (m_sweep) {
        m_sweepTime += seconds;
        if (m_sweepTime >= 1.0f) {
            m_sweep = false;
            if (!m_flying)
                FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        }
        // This also runs on the step that ends the sweep, so the content is built once more
        // without it.
        FrameInvalidateContent(self);
    }
}

void CAnnouncementBannerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>())
                Timer(timer->timerId);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Advance(seconds[0]);
            break;
        default:
            // A null sweep time suppresses the sweep, and the last argument keeps a layout pass
            // from centring the text again while it is flying.
            AlertBannerMessage(ThisFrame(), msgId, p1, m_sweep ? &m_sweepTime : nullptr, !m_flying);
            break;
    }
}

int32_t CAnnouncementBannerFrame::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

void CAnnouncementBannerFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case ANNOUNCEMENT_MSG_START:
            Start();
            break;
        case ANNOUNCEMENT_MSG_SET_TEXT:
            // A null or empty string leaves the current text in place.
            if (const wchar* text = p1.As<const wchar>(); text && text[0])
                if (const FrameId child = FrameGetChild(ThisFrame(), 0))
                    CtlTextSetText(child, text);
            break;
        case ANNOUNCEMENT_MSG_SET_ANCHOR:
            if (const AnnouncementAnchorRec* rec = p1.As<const AnnouncementAnchorRec>()) {
                m_anchor = rec->anchor;
                m_flags = rec->flags;
            }
            break;
        default:
            break;
    }
}

}  // namespace Ui
