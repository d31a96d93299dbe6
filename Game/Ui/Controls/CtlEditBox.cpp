#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlShared.h"

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlEditAutoCompleteProc);
    return FrameDefProc(hdr, p1, p2);
}
