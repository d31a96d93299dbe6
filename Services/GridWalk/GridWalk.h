#pragma once
// Visits, in order, the cells of a uniform 2D grid that a segment passes
// through. Rows count from the top edge (largest y) downwards; columns from
// the left.
//
//     GridWalkInit(&walk, rect, columns, rows);
//     for (bool in = GridWalkStart(&walk, from, to); in; in = GridWalkStep(&walk))
//         Visit(walk.column, walk.row);

#include "Core/Basics/Vector.h"

// A cell edge: the points point + vector x t, 0 <= t <= 1.
struct GridWalkEdge {
    Vec2 point;
    Vec2 vector;
};

enum EGridWalkEdge : uint32_t {
    GRIDWALK_EDGE_TOP = 0,     // from (x0, y1) along (+w, 0)
    GRIDWALK_EDGE_BOTTOM = 1,  // from (x1, y0) along (-w, 0)
    GRIDWALK_EDGE_LEFT = 2,    // from (x0, y0) along (0, +h)
    GRIDWALK_EDGE_RIGHT = 3,   // from (x1, y1) along (0, -h)
    GRIDWALK_EDGES = 4,
};

struct GridWalk {
    // When set, only cells inside the window count as inside.
    bool windowEnabled;
    // First column and row, end column and row (ends exclusive).
    uint32_t windowColumn0;
    uint32_t windowRow0;
    uint32_t windowColumn1;
    uint32_t windowRow1;
    // Length of segment still to walk.
    float remaining;
    uint32_t columns;
    uint32_t rows;
    RectF grid;
    Vec2 position;
    // Unit direction, or (0, 0) for a zero-length segment.
    Vec2 direction;
    uint32_t column;
    uint32_t row;
    GridWalkEdge edges[GRIDWALK_EDGES];
    float cellWidth;
    float cellHeight;
};

// Window off, cell sizes computed.
void GridWalkInit(GridWalk* walk, const RectF& grid, uint32_t columns, uint32_t rows);
// True when the walk stands in its first cell; false when the segment misses
// the grid (or its first cell lies outside the window).
bool GridWalkStart(GridWalk* walk, const Vec2& from, const Vec2& to);
// Moves to the next cell; true when that cell is inside, false when the
// segment ends in the current cell or leaves the grid (or the window).
bool GridWalkStep(GridWalk* walk);
// The current cell {x0, y0, x1, y1}.
void GridWalkCell(const GridWalk& walk, RectF* out);
