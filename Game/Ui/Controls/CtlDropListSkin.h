#pragma once
// The game's drop list: the frame system's drop list with text entries, its
// pop-up opening under it. Until the game's own drop-list art is built it
// draws no art of its own.

#include "Engine/Frame/Frame.h"

int32_t CtlDropListSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
