#pragma once
// Measuring and placing child frames of one parent: as one row with size
// rules, spacing and alignment inside a margins rectangle, or as a grid of
// equal cells that fills the rectangle's width. No state is kept.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

struct FrameMarginsParams;

// Child codes of a row.
struct SizingCodeArray {
    const int32_t* codes;
    uint32_t count;
};

// The size of the row of the children with the codes (missing ones skipped,
// hidden ones too when visibleOnly); with place, the children are placed in
// rect: vertically at the bottom, top or centre band (FRAME_MARGINS_PLACE_*),
// horizontally from the left, the right or centred. rules may be null, and
// each rule too.
Vec2 SizingLayoutRow(FrameId parent, const RectF& rect, const int32_t* codes, uint32_t count, uint32_t verticalFlag,
                     uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules,
                     bool place);
Vec2 SizingPlaceRow(FrameId parent, const RectF& rect, const int32_t* codes, uint32_t count, uint32_t verticalFlag,
                    uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules);
Vec2 SizingPlaceRowArray(FrameId parent, const RectF& rect, const SizingCodeArray& codes, uint32_t verticalFlag,
                         uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules);
Vec2 SizingMeasureRowArray(FrameId parent, const SizingCodeArray& codes, float spacing, bool visibleOnly,
                           FrameMarginsParams* const* rules);

// The grid of the children with codes first to end - 1 in cells of cellSize:
// as many columns as fit the rectangle's width. Placing fills rows from the
// top down, or from the bottom up when bottomUp.
Vec2 SizingMeasureGrid(FrameId parent, int32_t firstCode, int32_t endCode, const Vec2& cellSize, const RectF& rect,
                       float spacingX, float spacingY, bool visibleOnly);
Vec2 SizingPlaceGrid(FrameId parent, int32_t firstCode, int32_t endCode, const Vec2& cellSize, const RectF& rect,
                     float spacingX, float spacingY, bool visibleOnly, bool bottomUp);
