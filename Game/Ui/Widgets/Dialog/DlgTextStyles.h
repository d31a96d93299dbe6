#pragma once
// The developer page that lists every text style with a sample and its
// definition, then a sample of each colour tag of the text markup.

#include "Core/Basics/Str.h"
#include "Engine/Frame/Frame.h"

constexpr int32_t TEXT_STYLES_CHILD_VIEW = 0;

// The definition of a text style (name, font, effects, colour, line height)
// appended to out.
void DlgTextStylesDescribe(uint32_t style, TStrArray16* out);
// The effects line: "    * Effects: 0x11 (Bold, Shadow)" and a line end.
void DlgTextStylesAppendEffects(uint32_t effects, TStrArray16* out);

int32_t DlgTextStylesProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
