#pragma once
// The page procedures of the guild window's tabs.

#include "Engine/Frame/Frame.h"

int32_t GuildMainPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildRosterPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildInfluencePageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildRanksPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
