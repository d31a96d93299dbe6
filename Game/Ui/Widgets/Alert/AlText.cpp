/*
 * Shows a line of text that waits invisible, fades in, holds and fades out, then tells its parent.
 * Creation builds the text child and registers for advance messages, but the clock stands still
 * until the start message. From then on each advance adds its time step and sets the opacity from
 * the total. Reaching the end of the run or receiving the finish message leads to the same closing
 * step.
 */
#include "Game/Ui/Widgets/Alert/AlText.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace {

constexpr float DELAY = 0.5f;
constexpr float FADE_IN = 0.5f;
constexpr float HOLD = 2.0f;
constexpr float FADE_OUT = 1.0f;
// 0.5 + 0.5 + 2 + 1 gives a run of 4.0.
constexpr float RUN = DELAY + FADE_IN + HOLD + FADE_OUT;

class CAlertText final : public TCtlInstance<CAlertText> {
public:
    void Create(const FrameParam* createParam) {
        const AlertTextCreate* record = createParam ? createParam->As<const AlertTextCreate>() : nullptr;
        const FrameId text = FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, nullptr);
        if (record && text) {
            // Byte 3 goes on top: colour bytes 10, 20, 30, FF in hex become FF102030.
            const uint32_t argb = uint32_t(record->colour[3]) << 24 | uint32_t(record->colour[0]) << 16 |
                                  uint32_t(record->colour[1]) << 8 | record->colour[2];
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, record->textFlags, nullptr);
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &argb, nullptr);
            if (record->text)
                CtlTextSetText(text, record->text);
        }
        FrameSetOpacity(ThisFrame(), 0.0f);
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE) {
            const float* dt = p1.As<const float>();
            if (!m_running || !dt)
                return;
            m_time += dt[0];
            FrameSetOpacity(ThisFrame(), AlertTextOpacity(m_time));
            if (m_time >= RUN)
                Finish();
        } else if (msgId == FRAME_MSG_LAYOUT) {
            WidgetCenterFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
        }
    }

    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p1, (void)p2;
        if (hdr.msgId == ALERT_TEXT_MSG_START) {
            m_running = true;
            // Clearing this lets a restarted text notify its parent again.
            m_done = false;
            m_time = 0.0f;
        } else if (hdr.msgId == ALERT_TEXT_MSG_FINISH) {
            Finish();
        }
    }

private:
    // m_done limits the notification to one per start, so a finish message after the run has ended
    // sends nothing.
    void Finish() {
        m_running = false;
        if (m_done)
            return;
        m_done = true;
        FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, nullptr);
    }

    bool m_running = false;
    bool m_done = false;
    float m_time = 0.0f;
};

}  // namespace

float AlertTextOpacity(float t) {
    if (t < DELAY)
        return 0.0f;
    if (t < DELAY + FADE_IN)
        return (t - DELAY) / FADE_IN;
    if (t < DELAY + FADE_IN + HOLD)
        return 1.0f;
    // At t = 3.5 this gives 1 - 0.5 / 1 = 0.5; the clamp keeps a step past 4.0 from going
    // negative.
    return std::clamp(1.0f - (t - DELAY - FADE_IN - HOLD) / FADE_OUT, 0.0f, 1.0f);
}

int32_t AlertTextWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CAlertText::Proc(hdr, p1, p2);
}
