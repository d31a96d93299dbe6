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
// A solid colour (0xAARRGGBB) over rect, on the layer.
void WidgetDrawSolid(FrameId frameId, uint32_t argb, const RectF& rect, uint32_t layer = 0,
                     Vec2 materialSize = {1.0f, 1.0f});
// One file's picture with the shader over rect, at its material size.
void WidgetDrawPicture(FrameId frameId, const wchar* path, uint32_t shader, Vec2 materialSize, const RectF& rect,
                       uint32_t layer = 0);
// The same by file id; nothing when the id names no path.
void WidgetDrawFilePicture(FrameId frameId, uint32_t fileId, uint32_t shader, Vec2 materialSize, const RectF& rect,
                           uint32_t layer = 0);

// One picture of one or two files with the shader, on its layer, with its
// colour (0xAARRGGBB), parameter vector and texture rectangles.
struct WidgetPicture {
    uint32_t layer;
    const wchar* file0;
    const wchar* file1;
    uint32_t shader;
    RectF rect;
    uint32_t color = 0xFFFFFFFF;
    const float* params = nullptr;
    const RectF* textureRect = nullptr;
    const RectF* textureRect1 = nullptr;
    Vec2 materialSize = {128.0f, 128.0f};
};
void WidgetDrawPictureOf(FrameId frameId, const WidgetPicture& picture);
