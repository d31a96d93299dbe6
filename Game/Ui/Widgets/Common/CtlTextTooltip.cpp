/*
 * Wraps an inner text control, child 0, in a frame that keeps a tooltip string beside it. Creation
 * makes the inner text from the caller's parameter; later control messages either go down to that
 * child or change the state here. The one piece of state held here is the tooltip string, which is
 * read when a mouse-over message arrives, so a new string takes effect from the next such message.
 */
#include "Game/Ui/Widgets/Common/CtlTextTooltip.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace {

constexpr uint32_t TEXT_STYLES = 0x28;
constexpr int32_t TOOLTIP_CHILD = 1;

class CCtlTextTooltip final : public TCtlInstance<CCtlTextTooltip> {
public:
    void Create(const FrameParam* createParam) {
        FrameMouseEnable(ThisFrame(), 0x10);
        FrameCreate(ThisFrame(), TEXT_STYLES, 0, CtlTextProc, createParam ? *createParam : FrameParam());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The count includes the terminator, so "a" counts 2 and shows, while a cleared array
        // counts 0 and shows nothing.
        if (msgId != FRAME_MSG_MOUSE_OVER || m_tooltip.Count() < 2)
            return;
        if (p1.U32())
            CtlDialogCreateDefault(ThisFrame(), TOOLTIP_CHILD, 0, CtlTextProc, m_tooltip.Ptr());
    }

    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        const uint32_t id = hdr.msgId;
        // Ids up to 91 go to the inner text; 92 and 93 have branches of their own, and a higher id
        // asserts. An id below the range matches no branch and is dropped.
        if (id >= CTL_TEXT_MSG_GET_LINK_RECT && id < CTL_TEXT_TOOLTIP_MSG_SET_TOOLTIP) {
            FrameSendMsg(FrameGetChild(ThisFrame(), 0), id, p1, p2);
        } else if (id == CTL_TEXT_TOOLTIP_MSG_SET_TOOLTIP) {
            SetTooltip(p1.As<const wchar>());
        } else if (id == CTL_TEXT_TOOLTIP_MSG_SET_TEXT_STYLE) {
            CtlTextSetStyle(FrameGetChild(ThisFrame(), 0), p1.I32());
        } else if (id > CTL_TEXT_TOOLTIP_MSG_SET_TEXT_STYLE) {
            ASSERTMSG(false, "Unspported message id");
        }
    }

private:
    void SetTooltip(const wchar* coded) {
        // Emptying first makes null or an empty string clear the tooltip. Otherwise the terminator
        // is copied too, so "ab" stores 3 characters.
        m_tooltip.SetCount(0);
        if (coded && coded[0])
            m_tooltip.Copy(coded, StrLen(coded) + 1);
    }

    TFArray<wchar> m_tooltip;
};

}  // namespace

int32_t CtlTextTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CCtlTextTooltip::Proc(hdr, p1, p2);
}

int32_t CtlSetMsg92(FrameId frameId, FrameParam p1) {
    return FrameSendMsg(frameId, CTL_TEXT_TOOLTIP_MSG_SET_TOOLTIP, p1, nullptr);
}

int32_t CtlSetMsg93(FrameId frameId, FrameParam p1) {
    return FrameSendMsg(frameId, CTL_TEXT_TOOLTIP_MSG_SET_TEXT_STYLE, p1, nullptr);
}
