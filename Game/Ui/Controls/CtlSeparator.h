#pragma once
// A separator line between the rows of a list: one black UI material over
// its content rect, turned a quarter with style 0x100 (a vertical line).

#include "Engine/Frame/Frame.h"

// The style of a vertical separator.
constexpr uint32_t UI_SEPARATOR_STYLE_VERTICAL = 0x100;
// The thickness a separator asks for.
constexpr float UI_SEPARATOR_THICKNESS = 2.0f;

int32_t UiSeparatorLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
