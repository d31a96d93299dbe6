#pragma once
// A grid of square cells over the map rectangle and a window of cells that
// follows the camera: world rectangles to cell rectangles, cells to the slots
// of the user's ring table, and the cells that left and entered a moved window.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace NMap {

struct CellRect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    bool operator==(const CellRect&) const = default;
};
struct Cell {
    int32_t x;
    int32_t y;
    bool operator==(const Cell&) const = default;
};

struct CSlidingWindow {
    float cellSize;
    CellRect bounds;
    uint32_t ringWidth;
    uint32_t ringHeight;
    int32_t scrollX;
    int32_t scrollY;

    // The bounds snap to the nearest cell edges.
    void Init(const RectF& world, uint32_t ringW, uint32_t ringH, float size);
    // Low and high edges both floor, then the result is clipped to the bounds.
    CellRect* RectToCells(CellRect* out, const RectF& rect) const;
    uint32_t CellIndex(const Cell& cell) const;
    void CellBounds(const Cell& cell, const Vec2& origin, RectF* out) const;
    void AddScroll(int32_t dx, int32_t dy) {
        scrollX += dx;
        scrollY += dy;
    }
};

// Appends the cells of oldRect not in newRect to left and those of newRect
// not in oldRect to entered, each strip row by row.
void CellRectDiff(const CellRect& oldRect, const CellRect& newRect, TFArray<Cell>* left, TFArray<Cell>* entered);

}  // namespace NMap
