/*
 * Builds a drop list out of the engine's own pieces: CtlDropListProc is answered as the base, the
 * drop list's questions about procs, margins and the pop-up's place are answered here, and
 * everything else goes to FrameDefProc.
 */
#include "Game/Ui/Controls/CtlDropListBox.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"

int32_t CtlDropListBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlDropListProc);
        case CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC:
            // An asker that passes no output pointer still gets 0, and nothing is written; the
            // other questions below keep to the same rule.
            if (FrameProc* proc = p2.As<FrameProc>())
                *proc = CtlTextProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LIST_PROC:
            if (FrameProc* proc = p2.As<FrameProc>())
                *proc = CtlFrameListProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_PROC:
            if (FrameProc* proc = p2.As<FrameProc>())
                *proc = CtlViewBaseProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
            if (RectF* margins = p2.As<RectF>())
                *margins = {0.0f, 0.0f, 0.0f, 0.0f};
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_RECT:
            // The pop-up takes the control's own width, x0 to x1; the native size counts only for
            // the height.
            if (const CtlDropListPopupRect* q = p1.As<const CtlDropListPopupRect>(); q && q->out)
                *q->out = {q->x0, q->y1, q->x1, q->y1 + q->nativeHeight};
            return 0;
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}
