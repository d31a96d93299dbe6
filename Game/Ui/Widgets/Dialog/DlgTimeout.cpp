/*
 * Wraps a message box in a frame that owns the timer and answers to the parent. The countdown
 * frame keeps a copy of the message and encodes the text anew at each tick, while the seconds left
 * travel as the id of the running timer. A click and an expired count end alike: the parent is
 * notified first, then the frame destroys itself if it still exists. The cancel frame is a plain
 * procedure without state, and it stays until its owner destroys it.
 */
#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlMessageBox.h"

#include <algorithm>

namespace {

constexpr int32_t CHILD_BOX = 0;
constexpr uint32_t BOX_STYLES = CTL_MESSAGE_BOX_STYLE_STAY_OPEN;
constexpr uint32_t TEXT_COUNTDOWN = 47111;
constexpr uint32_t TEXT_NET_CANCEL = 47265;
constexpr uint32_t TEXT_CANCEL = 49022;
constexpr float TICK_SECONDS = 1.0f;

// Lives on the stack of DlgTimeoutCreate, so Create has to take what it needs before FrameCreate
// returns.
struct TimeoutParam {
    const wchar* message;
    const wchar* firstLabel;
    const wchar* secondLabel;
    uint32_t seconds;
};

uint32_t CodedLength(const wchar* text) {
    uint32_t length = 0;
    while (text[length])
        ++length;
    return length;
}

class CDlgTimeout final : public TCtlInstance<CDlgTimeout> {
public:
    CDlgTimeout() { m_message.SetGrowStep(128); }

    void Create(const FrameParam* createParam) {
        const TimeoutParam* param = createParam ? createParam->As<const TimeoutParam>() : nullptr;
        ASSERTMSG(param, "msg.createParam");
        if (!param)
            return;
        const wchar* message = param->message ? param->message : u"";
        // The extra element is for the terminator, which the copy below includes because Countdown
        // passes the buffer on as a string. A null message becomes an empty one with a count of 1.
        m_message.SetCount(CodedLength(message) + 1);
        std::copy(message, message + m_message.Count(), m_message.Ptr());
        FrameMouseEnable(ThisFrame(), 0);
        CtlMessageBoxCreate3(ThisFrame(), BOX_STYLES, CHILD_BOX, Countdown(param->seconds), param->firstLabel,
                             param->secondLabel);
        // The timer's id is the number of seconds left, so Tick gets the count back from the
        // message and no field holds it. A start value of 0 still waits for one tick before it
        // answers.
        FrameTimerSet(ThisFrame(), param->seconds, TICK_SECONDS);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_TIMER) {
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>())
                Tick(timer->timerId, timer->elapsed);
        } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                BoxAnswered(*rec);
        }
    }

private:
    const wchar* Countdown(uint32_t seconds) const {
        return TextEncodeIdArgs(TEXT_COUNTDOWN, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, m_message.Ptr()),
                                                 TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, seconds)});
    }

    // With 5 left and 2.6 seconds elapsed, 3 are taken and 2 remain. The minimum keeps the
    // unsigned subtraction from wrapping: with 1 left and 3 seconds elapsed, just 1 is taken. An
    // elapsed time that rounds to 0 leaves the count as it is and sets the timer again.
    void Tick(uint32_t remaining, float elapsed) {
        // A late timer takes every whole second that has passed.
        const uint32_t passed = std::min(MathRoundToUnsigned(std::max(elapsed, 0.0f)), remaining);
        remaining -= passed;
        if (const FrameId box = FrameGetChild(ThisFrame(), CHILD_BOX))
            FrameSendMsg(box, CTL_MESSAGE_BOX_MSG_SET_TEXT, Countdown(remaining), nullptr);
        if (remaining == 0) {
            // The id is saved first because the parent may destroy this frame while it handles the
            // notification; after that call the code uses the saved id and no member.
            const FrameId self = ThisFrame();
            FrameNotifyParent(self, CTL_MESSAGE_BOX_NOTIFY_BTN_2, 0, nullptr);
            if (FrameIsValid(self))
                FrameDestroy(self);
            return;
        }
        FrameTimerSet(ThisFrame(), remaining, TICK_SECONDS);
    }

    // Passes the value and data of the box on unchanged, whereas an expired count sends 0 and
    // null. Notifications other than the two buttons are dropped.
    void BoxAnswered(const FrameNotifyRec& rec) {
        if (rec.childCode != CHILD_BOX ||
            (rec.notifyId != CTL_MESSAGE_BOX_NOTIFY_BTN_1 && rec.notifyId != CTL_MESSAGE_BOX_NOTIFY_BTN_2))
            return;
        const FrameId self = ThisFrame();
        FrameNotifyParent(self, rec.notifyId, rec.value, rec.data);
        if (FrameIsValid(self) && !FrameIsDestroying(self))
            FrameDestroy(self);
    }

    // Countdown reads the message from here at each tick, long after the caller's pointer was
    // handed in.
    TFArray<wchar> m_message;
};

int32_t NetCancelProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            FrameMouseEnable(hdr.frameId, 0);
            const FrameId box = CtlMessageBoxCreate2(hdr.frameId, BOX_STYLES, CHILD_BOX, TextEncodeId(TEXT_NET_CANCEL),
                                                     TextEncodeId(TEXT_CANCEL));
            // Hidden and disabled together until the timer handler reverses both.
            FrameShow(box, false);
            FrameEnable(box, false);
            // Even with a delay of 0 the box is shown by the timer handler and not here, so it is
            // still hidden when creation returns.
            FrameTimerSet(hdr.frameId, TIMER_ENABLE_CANCEL,
                          ParamGetFlag(PARAM_FLAG_FAST_CANCEL) ? 0.0f : DLG_NET_CANCEL_DELAY);
            break;
        }
        case FRAME_MSG_TIMER: {
            const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
            if (!timer || timer->timerId != TIMER_ENABLE_CANCEL)
                FATAL("msg.code == TIMER_ENABLE_CANCEL");
            if (const FrameId box = FrameGetChild(hdr.frameId, CHILD_BOX)) {
                FrameEnable(box, true);
                FrameShow(box, true);
            }
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // The box's one button answers as the second button. Nothing is destroyed here, unlike
            // in BoxAnswered.
            if (rec && rec->childCode == CHILD_BOX && rec->notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_2)
                FrameNotifyParent(hdr.frameId, CTL_MESSAGE_BOX_NOTIFY_BTN_2, rec->value, rec->data);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId DlgTimeoutCreate(FrameId parent, int32_t childCode, const wchar* message, const wchar* firstLabel,
                         const wchar* secondLabel, uint32_t seconds) {
    const TimeoutParam param = {message, firstLabel, secondLabel, seconds};
    return FrameCreate(parent, 0, childCode, &CDlgTimeout::Proc, &param);
}

FrameId DlgNetCancelCreate(FrameId parent, int32_t childCode) {
    return FrameCreate(parent, 0, childCode, NetCancelProc, nullptr);
}
