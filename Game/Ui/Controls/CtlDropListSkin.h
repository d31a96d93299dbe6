#pragma once
// The game's looks of the frame system's drop list: the basic drop list and
// the filter drop list (whose background and edge light up on a spring
// while the mouse is over it or its pop-up is open). Each names the procs
// of the pop-up list, its view and its entries, gives the border around the
// selection label, places the pop-up below the control (above it when the
// room below is short) and draws the closed control.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// Entry text colours (0xAARRGGBB).
constexpr uint32_t CTL_DROP_LIST_TEXT_NORMAL = 0xFFF0F0F0u;
constexpr uint32_t CTL_DROP_LIST_TEXT_SELECTED = 0xFFB8EAFFu;
// An entry with this style takes no mouse input.
constexpr uint32_t CTL_DROP_LIST_ENTRY_STYLE_NO_MOUSE = 0x100;
constexpr float CTL_DROP_LIST_POPUP_HEIGHT_LIMIT = 300.0f;

int32_t CtlDropListBasicProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlDropListFilterProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The pop-up's view: a scrolling view over a dark background.
int32_t CtlDropListPopupViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The pop-up rectangle for a control rectangle (in the control's frame) and
// the list's native size.
RectF CtlDropListPlacePopup(FrameId control, const RectF& rect, Vec2 listSize);
// The filter drop list's highlight amount (0 to 1; 0 for another frame).
float CtlDropListGetHighlight(FrameId dropList);
// A frame-list sort handler over two entry frames: 1 when the first entry's
// text comes after the second's in natural order (digit runs as numbers).
int32_t CtlDropListSortByText(FrameId first, FrameId second);
