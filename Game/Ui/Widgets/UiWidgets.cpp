#include "Game/Ui/Widgets/UiWidgets.h"

namespace {

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t TextStyleSheetPage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}
