#include "Game/Ui/Widgets/UiWidgets.h"

#include "Engine/Frame/FrInput.h"

namespace {

int32_t Empty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

int32_t PerfStatsListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}

int32_t AnnouncementTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    constexpr uint32_t TIMER_DONE = 1;
    constexpr float RUN_SECONDS = 0.5f + 0.5f + 2.0f + 1.0f;
    switch (hdr.msgId) {
        case FRAME_MSG_EX:
            FrameTimerSet(hdr.frameId, TIMER_DONE, RUN_SECONDS);
            return 1;
        case FRAME_MSG_EX + 1:
            FrameTimerKill(hdr.frameId, TIMER_DONE);
            FrameNotifyParent(hdr.frameId, FRAME_NOTIFY_EX, 0, nullptr);
            return 1;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == TIMER_DONE) {
                FrameNotifyParent(hdr.frameId, FRAME_NOTIFY_EX, 0, nullptr);
                return 1;
            }
            break;
        default:
            break;
    }
    return Empty(hdr, p1, p2);
}

int32_t RewardFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Empty(hdr, p1, p2);
}
