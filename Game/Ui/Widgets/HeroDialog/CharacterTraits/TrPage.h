#pragma once
// The traits page of the skills and traits view: the trait points, the
// profession's trait lines and the refund button.

#include "Engine/Frame/Frame.h"

int32_t TrPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
