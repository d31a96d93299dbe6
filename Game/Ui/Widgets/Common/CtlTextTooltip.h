#pragma once
// A text control with a tooltip: every text-control message goes on to an
// inner text (child 0); message 92 sets the tooltip text shown on hover and
// message 93 the inner text's style.

#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_TEXT_TOOLTIP_MSG_SET_TOOLTIP = 92,
    CTL_TEXT_TOOLTIP_MSG_SET_TEXT_STYLE = 93,
};

// The create parameter: the initial coded text, or none.
int32_t CtlTextTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlSetMsg92(FrameId frameId, FrameParam p1);
int32_t CtlSetMsg93(FrameId frameId, FrameParam p1);
