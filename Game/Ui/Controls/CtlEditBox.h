#pragma once
// The game's edit box.

#include "Engine/Frame/Frame.h"

// The game's edit box: for now the engine's auto-complete edit (a single-line
// edit that offers the candidates it is given, message 88), without the
// game's own look.
int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
