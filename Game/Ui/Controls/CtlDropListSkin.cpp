#include "Game/Ui/Controls/CtlDropListSkin.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"

namespace {

constexpr float LABEL_MARGIN = 2.0f;

}  // namespace

int32_t CtlDropListSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlDropListProc);
        case CTL_DROP_LIST_MSG_GET_TEXT_ENTRY_PROC:
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlTextProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LIST_PROC:
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlFrameListProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_PROC:
            if (FrameProc* out = p2.As<FrameProc>())
                *out = CtlViewBaseProc;
            return 0;
        case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS:
            if (RectF* out = p2.As<RectF>())
                *out = {LABEL_MARGIN, LABEL_MARGIN, LABEL_MARGIN, LABEL_MARGIN};
            return 0;
        case CTL_DROP_LIST_MSG_GET_POPUP_RECT:
            // Under the list, as wide as it.
            if (const CtlDropListPopupRect* q = p1.As<const CtlDropListPopupRect>(); q && q->out)
                *q->out = {q->x0, q->y0 - q->nativeHeight, q->x1, q->y0};
            return 0;
        case CTL_DROP_LIST_MSG_POPUP_CHANGED:
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}
