#include "Game/Ui/Widgets/UiWidgets.h"

#include "Engine/Frame/FrInput.h"

namespace {

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

int32_t ToolTipFixedFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}
