#pragma once
// Drawing and geometry helpers of the UI widgets: a nine-part bordered
// image, decorative edge bands, a two-layer corner glow, texture-coordinate
// rotations and atlas cells, rectangle mappings, colour blends and a
// clamped spring step. The drawing helpers add items to a frame's content.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

struct FrameContentParams;

// A spring whose value stays in 0..1 and snaps to its target within the
// snap distance.
struct UiClampedSpring {
    CSpringDamper spring;
    float snapDistance;
};

// Nine items: corners keep their texel size, edges stretch along one axis,
// the centre along both. The template's model rectangle must be at least
// the two borders wide and high.
void UiCommonDrawNineSlice(uint32_t frameId, const FrameContentParams& item, float borderX, float borderY);
// A band of the template's image along each edge of its model rectangle,
// tiled from a start that depends on the frame id.
void UiCommonDrawEdgeBands(uint32_t frameId, const FrameContentParams& item);
// The glow around a rectangle, on two layers, with an opacity of 0..1.
void UiCommonDrawCornerGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const RectF& rect,
                            float opacity);

// 3 x 4 texture matrices: a rotation about the texture's centre by an
// angle, or by quarter turns.
float* UiUvRotateAngle(float out[12], float radians);
float* UiUvRotateQuarter(float out[12], uint32_t quarterTurns);
// The texture rectangle of cell n of an atlas of equal cells, left to right
// and from the top row down (v grows upwards).
RectF* UiAtlasCellUvRect(RectF* out, uint32_t cell, const Vec2& imageSize, const Vec2& cellSize);

RectF* MathRectDivide(RectF* out, const Vec2& size, const RectF& rect);
RectF* MathRectLerp(RectF* out, const RectF& a, const RectF& b, float t);
// The rectangle (0, 0)-(size) carried from the space of a into that of b.
RectF* MathRectMapExtent(RectF* out, const RectF& b, const Vec2& size, const RectF& a);
// rect in the unit space of frame.
RectF* MathRectToUnit(RectF* out, const RectF& frame, const RectF& rect);

// Colours are 0xAARRGGBB words.
uint32_t* UiColorLerp(uint32_t* out, uint32_t a, uint32_t b, float t);
// Saturation about the luminance, then a tint of the parts near a key
// colour; each adjustment only when given.
uint32_t* UiColorAdjust(uint32_t* out, uint32_t colour, const float* saturation, const uint32_t* key,
                        const uint32_t* tint);
void UiSpringStepClamped(UiClampedSpring* spring, float seconds);

// Art files and shader of the corner glow.
constexpr uint32_t UI_CORNER_GLOW_FILES[4] = {110820, 110821, 110818, 110819};
constexpr uint32_t UI_CORNER_GLOW_SHADER = 25;
