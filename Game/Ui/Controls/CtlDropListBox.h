#pragma once
// The game's drop list.

#include "Engine/Frame/Frame.h"

// The game's drop list: for now the engine's drop list with plain text
// entries, its pop-up below it and no look of its own (least form until the
// drop list look is built).
int32_t CtlDropListBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
