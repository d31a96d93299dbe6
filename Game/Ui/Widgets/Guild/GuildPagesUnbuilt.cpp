#include "Game/Ui/Widgets/Guild/GuildPages.h"

// The roster and ranks pages are not built yet: an empty frame each.
int32_t GuildRosterPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
int32_t GuildRanksPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}
