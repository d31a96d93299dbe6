#pragma once
// Art shared by the game's controls.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

namespace IFrame {
class CImgList;
}

// The highlight of a selectable entry: a bordered frame 2 units outside
// rect on the layer, in the look of selected, under the mouse or both.
// Nothing is drawn when neither flag is set.
void UiArtDrawHighlight(FrameId frameId, const RectF& rect, uint32_t layer, bool selected, bool mouseOver);

// The edge bands of the shared edge art (110742, 512 x 16) around rect on
// the layer, in the colour (0xAARRGGBB).
void UiArtDrawEdgeBands(FrameId frameId, const RectF& rect, uint32_t layer, uint32_t argb);

// An image list cut from the archive art file fileId (as a file-id path);
// null, logged with what, when it cannot be made. The caller holds the
// reference.
IFrame::CImgList* UiArtImgListCreate(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims,
                                     uint32_t fileId, uint32_t imageCount, const char* what);
