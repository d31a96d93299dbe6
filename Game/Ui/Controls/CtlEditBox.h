#pragma once
// The game's edit box.

#include "Engine/Frame/Frame.h"

// The game's edit box: the engine's single-line edit control.
int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
