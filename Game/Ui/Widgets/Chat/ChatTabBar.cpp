// The chat window's tab bar. Not built yet: an empty frame in its place.

#include "Game/Ui/Widgets/Chat/ChatWidgets.h"

int32_t UiChatTabBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
