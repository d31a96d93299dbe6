#pragma once
// The game's standard button: the frame system's button with a painted
// face, edge bands and hover and press glows (push buttons), or the game's
// check box and radio button art; click sounds and an optional tooltip.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    // p1: a coded tooltip text, or null for none.
    CTL_BTN_STANDARD_MSG_SET_TOOLTIP = 81,
};
enum : uint32_t {
    CTL_BTN_STANDARD_STYLE_EMPHASISED = 0x200,
    CTL_BTN_STANDARD_STYLE_DIM_UNCHECKED = 0x4000,
};

int32_t CtlBtnStandardProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The glows' progress {hoverIn, hoverOut, pressIn, pressOut}, each 1 when
// at rest; for tests.
void CtlBtnStandardGetGlows(FrameId button, float out[4]);

// A push button's face over its inner rectangle: the quad, and the part
// of the face art (texture 0) and of the end strip (texture 1) it shows.
struct CtlBtnStandardFace {
    RectF quad;
    RectF face;
    RectF strip;
};
CtlBtnStandardFace CtlBtnStandardFaceOf(const RectF& inner);

// The ARGB of a check box's or radio button's label: disabled, hovered,
// else at rest (dimmed for an unchecked check box of the dimmed style).
uint32_t CtlBtnStandardBoxLabelColor(uint32_t styles, bool disabled, bool hovered, bool checked);
