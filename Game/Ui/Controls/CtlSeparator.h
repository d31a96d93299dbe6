#pragma once
// A horizontal separator line between the rows of a list. Least form: a
// thin solid line across the frame, 8 units high.

#include "Engine/Frame/Frame.h"

int32_t UiSeparatorLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
