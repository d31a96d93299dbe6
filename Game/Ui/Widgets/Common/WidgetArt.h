#pragma once
// Art drawn by file id into a widget's content.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// The art of a square file at path, artSize units wide, drawn so that its
// inner rectangle covers rect, on the layer.
void WidgetDrawArt(FrameId frameId, const wchar* path, float artSize, const RectF& inner, const RectF& rect,
                   uint32_t layer = 0);
// The same for the art of a square file of artSize units drawn so that its inner
// rectangle covers rect, on the layer. Nothing when the id names no path.
void WidgetDrawFileArt(FrameId frameId, uint32_t fileId, float artSize, const RectF& inner, const RectF& rect,
                       uint32_t layer = 0);
