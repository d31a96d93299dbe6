#pragma once
// A text control that takes text style 15 when it is made.

#include "Engine/Frame/Frame.h"

constexpr int32_t CTL_TEXT_STYLE_15 = 15;

int32_t CtlTextStyle15Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
