/*
 * Walks a segment through a uniform grid by repeatedly intersecting its ray with the edges of the
 * current cell. Start moves the position to the point of entry if needed, finds the cell there and
 * builds its four edges. Each step then crosses one edge, changes the column or row by one and
 * slides the edges along. Position, remaining length, cell indices and edges must change together,
 * since the next step computes from all of them.
 */
#include "Services/GridWalk/GridWalk.h"

#include "Core/Basics/Geometry.h"

#include <cfloat>

namespace {

// The four edges of the rectangle x0, y0, x1, y1.
void SetEdges(GridWalkEdge* edges, float x0, float y0, float x1, float y1) {
    const float w = x1 - x0;
    const float h = y1 - y0;
    // The edges run clockwise, so the left edge starts at the lower left corner and the right edge
    // at the upper right; GridWalkCell relies on this.
    edges[GRIDWALK_EDGE_TOP] = {{x0, y1}, {w, 0.0f}};
    edges[GRIDWALK_EDGE_BOTTOM] = {{x1, y0}, {-w, 0.0f}};
    edges[GRIDWALK_EDGE_LEFT] = {{x0, y0}, {0.0f, h}};
    edges[GRIDWALK_EDGE_RIGHT] = {{x1, y1}, {0.0f, -h}};
}

// The distance along the walk's ray at which it crosses the edge, when that
// lies within [0, bound].
bool Crosses(const GridWalk& walk, const GridWalkEdge& edge, float bound, float* distance) {
    float t;
    float d;
    if (!MathLineIntersect2d(edge.point, edge.vector, walk.position, walk.direction, &t, &d))
        return false;
    // Both ends are inclusive, so a corner counts for both of its edges and a segment ending
    // exactly on an edge crosses it. Written as a negation, the test also rejects NaN.
    if (!(t >= 0.0f && t <= 1.0f && d >= 0.0f && d <= bound))
        return false;
    *distance = d;
    return true;
}

void MoveBy(GridWalk* walk, float distance) {
    walk->position.x += walk->direction.x * distance;
    walk->position.y += walk->direction.y * distance;
    walk->remaining -= distance;
}

// Only the points move; the vectors stay valid because the cells are all the same size.
void ShiftEdges(GridWalk* walk, float dx, float dy) {
    for (GridWalkEdge& edge : walk->edges) {
        edge.point.x += dx;
        edge.point.y += dy;
    }
}

// Stepping left of column 0 or above row 0 wraps the unsigned index to 0xFFFFFFFF, which fails the
// upper comparison. An enabled window replaces the test against the grid's counts.
bool IsInside(const GridWalk& walk) {
    if (walk.windowEnabled) {
        return walk.column >= walk.windowColumn0 && walk.column < walk.windowColumn1 && walk.row >= walk.windowRow0 &&
               walk.row < walk.windowRow1;
    }
    return walk.column < walk.columns && walk.row < walk.rows;
}

}  // namespace

// Clears the whole walk, so a window has to be set after this call and before GridWalkStart.
void GridWalkInit(GridWalk* walk, const RectF& grid, uint32_t columns, uint32_t rows) {
    *walk = {};
    walk->windowEnabled = false;
    walk->columns = columns;
    walk->rows = rows;
    walk->grid = grid;
    walk->cellWidth = (grid.x1 - grid.x0) / static_cast<float>(columns);
    walk->cellHeight = (grid.y1 - grid.y0) / static_cast<float>(rows);
}

bool GridWalkStart(GridWalk* walk, const Vec2& from, const Vec2& to) {
    const RectF& grid = walk->grid;
    // A grid without cells or without area holds no point.
    if (walk->columns == 0 || walk->rows == 0 || !(grid.x1 > grid.x0 && grid.y1 > grid.y0))
        return false;

    Vec3 direction = {to.x - from.x, to.y - from.y, 0.0f};
    float length;
    MathNormalizeGetLength(&direction, &length, 1e-6f);
    walk->direction = {direction.x, direction.y};
    walk->remaining = length;
    walk->position = from;

    const Vec2& p = walk->position;
    // Half-open: a start on the right or top edge takes the crossing path below and enters at
    // distance 0.
    const bool inside = grid.x0 <= p.x && p.x < grid.x1 && grid.y0 <= p.y && p.y < grid.y1;
    if (!inside) {
        if (walk->direction.x == 0.0f && walk->direction.y == 0.0f)
            return false;
        GridWalkEdge edges[GRIDWALK_EDGES];
        SetEdges(edges, grid.x0, grid.y0, grid.x1, grid.y1);
        // The best distance so far is the bound for the next edge, so the nearest crossing wins.
        // From (-1, 2.5) to (5, 2.5) on a 0 to 4 grid, the left edge at 1 beats the right edge at
        // 5.
        float best = FLT_MAX;
        bool found = false;
        for (const GridWalkEdge& edge : edges) {
            float d;
            if (Crosses(*walk, edge, best, &d)) {
                best = d;
                found = true;
            }
        }
        if (!found || best > walk->remaining)
            return false;
        MoveBy(walk, best);
    }

    // Rounding in the move can leave the position slightly outside; clamping keeps the quotients
    // below from going negative.
    walk->position.x = MathClamp(walk->position.x, grid.x0, grid.x1);
    walk->position.y = MathClamp(walk->position.y, grid.y0, grid.y1);
    const uint32_t column = MathFloorToUnsigned((walk->position.x - grid.x0) / walk->cellWidth);
    const uint32_t row = MathFloorToUnsigned((grid.y1 - walk->position.y) / walk->cellHeight);
    // A position on the right or bottom edge gives an index equal to the count, such as 4 of 4,
    // and belongs to the last cell.
    walk->column = (column < walk->columns) ? column : walk->columns - 1;
    walk->row = (row < walk->rows) ? row : walk->rows - 1;
    // Only the first cell is tested: a segment that would reach the window later is refused too.
    if (walk->windowEnabled && !IsInside(*walk))
        return false;

    const float x0 = grid.x0 + static_cast<float>(walk->column) * walk->cellWidth;
    const float y1 = grid.y1 - static_cast<float>(walk->row) * walk->cellHeight;
    SetEdges(walk->edges, x0, y1 - walk->cellHeight, x0 + walk->cellWidth, y1);
    return true;
}

// Tests only the edges ahead, by the signs of the direction, so the edge just crossed is not met
// again. If the segment ends in the cell, the walk is unchanged; if it leaves, the column or row
// already names the cell outside.
bool GridWalkStep(GridWalk* walk) {
    const float dx = walk->direction.x;
    const float dy = walk->direction.y;
    float d;
    // Vertical moves first: a segment through a corner moves vertically.
    if (dy > 0.0f && Crosses(*walk, walk->edges[GRIDWALK_EDGE_TOP], walk->remaining, &d)) {
        --walk->row;
        MoveBy(walk, d);
        ShiftEdges(walk, 0.0f, walk->cellHeight);
    } else if (dy < 0.0f && Crosses(*walk, walk->edges[GRIDWALK_EDGE_BOTTOM], walk->remaining, &d)) {
        ++walk->row;
        MoveBy(walk, d);
        ShiftEdges(walk, 0.0f, -walk->cellHeight);
    } else if (dx > 0.0f) {
        if (!Crosses(*walk, walk->edges[GRIDWALK_EDGE_RIGHT], walk->remaining, &d))
            return false;
        ++walk->column;
        MoveBy(walk, d);
        ShiftEdges(walk, walk->cellWidth, 0.0f);
    } else if (dx < 0.0f && Crosses(*walk, walk->edges[GRIDWALK_EDGE_LEFT], walk->remaining, &d)) {
        --walk->column;
        MoveBy(walk, d);
        ShiftEdges(walk, -walk->cellWidth, 0.0f);
    } else {
        return false;
    }
    return IsInside(*walk);
}

void GridWalkCell(const GridWalk& walk, RectF* out) {
    const Vec2& lowerLeft = walk.edges[GRIDWALK_EDGE_LEFT].point;
    const Vec2& upperRight = walk.edges[GRIDWALK_EDGE_RIGHT].point;
    *out = {lowerLeft.x, lowerLeft.y, upperRight.x, upperRight.y};
}
