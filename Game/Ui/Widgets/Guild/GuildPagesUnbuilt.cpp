#include "Game/Ui/Widgets/Guild/GuildPages.h"

// The roster page is not built yet: an empty frame.
int32_t GuildRosterPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
