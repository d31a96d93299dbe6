#pragma once
// Frame rects and placement. UI space has y up: a rect's y0 is its bottom
// edge; the root is {0, 0, root width, root height} in UI units, at least
// 1024 x 768, and one pixel is FrameGetPixelSize() units. A layout pass, once
// per advance, turns placements into rects.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

// Every coordinate and size given to the layout lies within this.
constexpr float SIZE_LIMIT = 2097151.0f;
// Rects or sizes closer than this in every coordinate are equal.
constexpr float FRAME_RECT_EPSILON = 0.1f;
// An available size of 0 or less means this much.
constexpr float FRAME_SIZE_UNLIMITED = 100000.0f;
// The smallest root, and the caps of the other side when a display is scaled up.
constexpr float FRAME_ROOT_MIN_WIDTH = 1024.0f;
constexpr float FRAME_ROOT_MIN_HEIGHT = 768.0f;
constexpr float FRAME_ROOT_MAX_SCALED_HEIGHT = 76800.0f;
constexpr float FRAME_ROOT_MAX_SCALED_WIDTH = 102400.0f;

// Anchor flags of a placement.
enum EFramePin : uint32_t {
    FRAME_PIN_LEFT = 1,
    FRAME_PIN_BOTTOM = 2,
    FRAME_PIN_RIGHT = 4,
    FRAME_PIN_TOP = 8,
};

struct FramePlacement {
    uint32_t anchors;
    float left;
    float bottom;
    float right;
    float top;
};

// Margins flags; the edge flags of FrameMarginsConsume use the same values.
enum EFrameMargins : uint32_t {
    FRAME_MARGINS_PLACE_BOTTOM = 1,
    FRAME_MARGINS_PLACE_CENTER = 2,
    FRAME_MARGINS_PLACE_LEFT = 4,
    FRAME_MARGINS_PLACE_RIGHT = 8,
    FRAME_MARGINS_PLACE_TOP = 0x10,
    FRAME_MARGINS_PLACE_FILL_WIDTH = 0x20,
    FRAME_MARGINS_PLACE_FILL_HEIGHT = 0x40,
    FRAME_MARGINS_PLACE_CONSUME_WIDTH = 0x80,
    FRAME_MARGINS_PLACE_CONSUME_HEIGHT = 0x100,
};
constexpr uint32_t FRAME_MARGINS_EDGE_FLAGS = 0x1d;

struct FrameMarginsParams {
    enum : uint32_t {
        INPUT_WIDTH = 1,
        INPUT_MIN_WIDTH = 2,
        INPUT_HEIGHT = 4,
        INPUT_MIN_HEIGHT = 8,
        INPUT_ILLEGAL_BIT_FIRST = 16,
    };
    uint32_t inputMask;
    float width;
    float height;
    float placedX;
    float placedY;
    float placedWidth;
    float placedHeight;
};

// Message records of the rect layer.
struct FrameHitTestRec {
    float x, y;  // relative to the frame's rect origin
    float width, height;
    int32_t* result;
};
struct FrameConstrainRec {
    RectF bounds;
    RectF requested;
    RectF* adjusted;
};
struct FrameRectChangedRec {
    float x, y;  // origin relative to the parent's rect origin
    float width, height;
    float parentWidth, parentHeight;
};
struct FrameLayoutRec {
    float width, height;
    RectF content;
};
struct FrameNativeSizeRec {
    float availableWidth, availableHeight;
    Vec2* nativeSize;
};

void FrameSetPlacement(FrameId frameId, Vec2 position, Vec2 size);
void FrameSetRect(FrameId frameId, const RectF& rect);
void FrameSetScrollOffset(FrameId frameId, Vec2 offset);
void FrameGetPlacement(FrameId frameId, FramePlacement* position);
Vec2 FrameGetPosition(FrameId frameId);
// The size of the placement rect (not the laid-out rect).
Vec2 FrameGetSize(FrameId frameId);
Vec2 FrameGetRootSize();
float FrameGetPixelSize();
// The laid-out rect and the clip rect, root coordinates.
RectF FrameGetRect(FrameId frameId);
RectF FrameGetClipRect(FrameId frameId);
Vec2 FrameGetNativeSize(FrameId frameId);
Vec2 FrameMeasureNativeSize(FrameId frameId, Vec2 available);
void FrameInvalidateLayout(FrameId frameId);
void FrameInvalidateNativeSize(FrameId frameId);
void FramePlaceInMargins(FrameId frameId, uint32_t marginsFlags, RectF* margins, FrameMarginsParams* params);
void FrameMeasureInMargins(FrameId frameId, uint32_t marginsFlags, RectF* margins, Vec2* occupiedDims,
                           FrameMarginsParams* params);
void FrameMarginsConsume(uint32_t edgeFlags, RectF* margins, float amount);
Vec2 FrameClientToScreen(FrameId frameId, Vec2 point);
Vec2 FrameScreenToClient(FrameId frameId, Vec2 point);
RectF FrameRectToScreen(FrameId frameId, const RectF& rect);
RectF FrameRectToClient(FrameId frameId, const RectF& rect);
Vec2 FrameRoundToPixel(Vec2 point);
bool FrameIsAncestorOf(FrameId frameId, FrameId otherId);
bool FrameRectsEqual(const RectF& a, const RectF& b);
// The point (root coordinates) tested against the frame and its clip; the
// frame's proc may change the answer (message 17).
int32_t FrameHitTest(FrameId frameId, Vec2 point);
