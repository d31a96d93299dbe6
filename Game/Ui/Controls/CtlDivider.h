#pragma once
// A divider line: the line art in black over the frame, turned a quarter
// with style 0x100 (a vertical divider). It keeps no state.

#include "Engine/Frame/Frame.h"

// The style of a vertical divider.
constexpr uint32_t CTL_DIVIDER_STYLE_VERTICAL = 0x100;
constexpr uint32_t CTL_DIVIDER_ART = 110864;

int32_t CtlDividerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
