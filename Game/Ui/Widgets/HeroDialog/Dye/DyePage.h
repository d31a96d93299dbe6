#pragma once
// The dye page of the equipment page: a header with the brush, the button
// whose menu picks how the dyes are grouped and the favourites panel, over
// a scrolling view for the dye tray.

#include "Engine/Frame/Frame.h"

#include <cstdint>

enum : int32_t {
    DYE_PAGE_CHILD_HEADER = 0,
    DYE_PAGE_CHILD_VIEW = 1,
};

enum : int32_t {
    DYE_HEADER_CHILD_MENU = 0,
    DYE_HEADER_CHILD_GROUPING = 1,
    DYE_HEADER_CHILD_BRUSH = 2,
    DYE_HEADER_CHILD_FAVORITES = 3,
};

constexpr uint32_t DYE_GROUPING_KINDS = 3;

namespace Ui::DyeUi {

int32_t PageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t HeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t BrushPreviewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The menu text and icon of a grouping kind; false (logged) for another kind.
bool GroupingKindArt(uint32_t kind, uint32_t* text, uint32_t* icon);
// The icon the header's grouping button shows.
uint32_t HeaderGetGroupingIcon(FrameId header);

}  // namespace Ui::DyeUi
