/*
 * Derives a frame class from the text control and, on creation, runs the default handling first,
 * so that style 15 is set on a frame already created.
 */
#include "Game/Ui/Controls/CtlTextStyle15.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"

int32_t CtlTextStyle15Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextProc);
        case FRAME_MSG_CREATE: {
            const int32_t result = FrameDefProc(hdr, p1, p2);
            CtlTextSetStyle(hdr.frameId, CTL_TEXT_STYLE_15);
            return result;
        }
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}
