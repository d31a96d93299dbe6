/*
 * Maps world rectangles to grid cells and cells to ring slots, and lists the cells that a window
 * move dropped and gained. Init sets the cell size, bounds and ring size that the conversions
 * read, so it has to run before them. The difference function works on two cell rectangles alone
 * and reads no window state.
 */
#include "Engine/Map/TerrainClient/SlidingWindow.h"

#include "Core/Basics/Math.h"

#include <algorithm>

namespace NMap {

void CSlidingWindow::Init(const RectF& world, uint32_t ringW, uint32_t ringH, float size) {
    cellSize = size;
    ringWidth = ringW;
    ringHeight = ringH;
    bounds = {MathRoundToInt(world.x0 / size), MathRoundToInt(world.y0 / size), MathRoundToInt(world.x1 / size),
              MathRoundToInt(world.y1 / size)};
    scrollX = 0;
    scrollY = 0;
}

// A rectangle beyond the bounds comes back inverted: with x bounds -1 to 10, cells 12 to 14 give
// x0 = 12 and x1 = 10, which the append loops treat as empty.
CellRect* CSlidingWindow::RectToCells(CellRect* out, const RectF& rect) const {
    *out = {std::max(MathFloorToInt(rect.x0 / cellSize), bounds.x0),
            std::max(MathFloorToInt(rect.y0 / cellSize), bounds.y0),
            std::min(MathFloorToInt(rect.x1 / cellSize), bounds.x1),
            std::min(MathFloorToInt(rect.y1 / cellSize), bounds.y1)};
    return out;
}

// Cells a whole ring apart share a slot. Subtracting the low bound keeps the offset non-negative
// for cells inside the bounds; a negative coordinate would wrap as unsigned before the modulo.
uint32_t CSlidingWindow::CellIndex(const Cell& cell) const {
    const uint32_t dx = static_cast<uint32_t>(cell.x - bounds.x0);
    const uint32_t dy = static_cast<uint32_t>(cell.y - bounds.y0);
    return dx % ringWidth + ringWidth * (dy % ringHeight);
}

// The origin is where the low corner of the bounds lands, not cell (0, 0).
void CSlidingWindow::CellBounds(const Cell& cell, const Vec2& origin, RectF* out) const {
    out->x0 = static_cast<float>(cell.x - bounds.x0) * cellSize + origin.x;
    out->x1 = out->x0 + cellSize;
    out->y0 = static_cast<float>(cell.y - bounds.y0) * cellSize + origin.y;
    out->y1 = out->y0 + cellSize;
}

namespace {

void AppendCells(int32_t x0, int32_t x1, int32_t y0, int32_t y1, TFArray<Cell>* out) {
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            out->Add(Cell{x, y});
}

// The columns, then the rows over the shared columns, of r outside i.
void AppendOutside(const CellRect& r, const CellRect& i, TFArray<Cell>* out) {
    if (r.x0 != i.x0 || r.x1 != i.x1) {
        if (r.x0 == i.x0)
            AppendCells(i.x1, r.x1, r.y0, r.y1, out);
        else
            AppendCells(r.x0, i.x0, r.y0, r.y1, out);
    }
    // Limited to the shared columns, because the column strip already holds the corner cells.
    if (r.y0 != i.y0 || r.y1 != i.y1) {
        if (r.y0 == i.y0)
            AppendCells(i.x0, i.x1, i.y1, r.y1, out);
        else
            AppendCells(i.x0, i.x1, r.y0, i.y0, out);
    }
}

}  // namespace

void CellRectDiff(const CellRect& oldRect, const CellRect& newRect, TFArray<Cell>* left, TFArray<Cell>* entered) {
    if (oldRect == newRect)
        return;
    const CellRect i{std::max(oldRect.x0, newRect.x0), std::max(oldRect.y0, newRect.y0),
                     std::min(oldRect.x1, newRect.x1), std::min(oldRect.y1, newRect.y1)};
    // Strict comparisons reject rectangles that merely touch: {0,0,5,5} and {2,5,7,10} meet in
    // rows 5 to 5, so both are listed whole.
    if (i.x0 < i.x1 && i.y0 < i.y1) {
        AppendOutside(oldRect, i, left);
        AppendOutside(newRect, i, entered);
        return;
    }
    AppendCells(oldRect.x0, oldRect.x1, oldRect.y0, oldRect.y1, left);
    AppendCells(newRect.x0, newRect.x1, newRect.y0, newRect.y1, entered);
}

}  // namespace NMap
