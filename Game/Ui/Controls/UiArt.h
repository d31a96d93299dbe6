#pragma once
// Art shared by the game's controls.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// The highlight of a selectable entry: a bordered frame 2 units outside
// rect on the layer, in the look of selected, under the mouse or both.
// Nothing is drawn when neither flag is set.
void UiArtDrawHighlight(FrameId frameId, const RectF& rect, uint32_t layer, bool selected, bool mouseOver);
