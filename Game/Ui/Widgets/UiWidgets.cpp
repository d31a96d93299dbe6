#include "Game/Ui/Widgets/UiWidgets.h"

namespace {

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId ReconnectDialogCreate(FrameId parent, int32_t childCode, uint32_t mode, const wchar* codedText) {
    (void)mode, (void)codedText;
    return FrameCreate(parent, 0, childCode, Empty, nullptr);
}

int32_t WindowButtonsWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t PerfStatsOverlayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t TextStyleSheetPage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}
