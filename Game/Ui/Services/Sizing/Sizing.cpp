/*
 * Measures and places child frames in a single row or in a grid of equal cells. Both layouts take
 * children by code, skip missing ones and, on request, hidden ones, and return the size they
 * occupy. A row is measured first, since its alignment needs the total width, and is then placed
 * from left to right; a grid derives its columns from the rectangle's width. Measuring and placing
 * share the same code, so their sizes agree while the children stay unchanged. The y axis points
 * up: y0 is the bottom edge and y1 the top.
 */
#include "Game/Ui/Services/Sizing/Sizing.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>

namespace {

// Left edge, centred in the band, the used width taken from the rectangle.
constexpr uint32_t ROW_CHILD_PLACE_FLAGS =
    FRAME_MARGINS_PLACE_CONSUME_WIDTH | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;

// Gives 0 for a child that is to be skipped, so callers need one test for both missing and hidden
// children.
FrameId Included(FrameId parent, int32_t code, bool visibleOnly) {
    const FrameId child = FrameGetChild(parent, code);
    if (!child || (visibleOnly && !FrameIsShown(child)))
        return 0;
    return child;
}

// Both the whole array and single entries may be null, meaning no rule. The index is that of the
// code list, so skipped children keep their entries.
FrameMarginsParams* RuleOf(FrameMarginsParams* const* rules, uint32_t index) {
    return rules ? rules[index] : nullptr;
}

// Widths add up while the height is the largest so far. With a rule, a minimum flag takes the
// larger of native and rule size and wins over the fixed flag; a rule with neither flag for an
// axis adds nothing on it. For example, native width 40 with a minimum of 60 adds 60, with a fixed
// 30 adds 30.
void AddChild(Vec2* size, const Vec2& native, const FrameMarginsParams* rule) {
    if (!rule) {
        size->x += native.x;
        size->y = std::max(size->y, native.y);
        return;
    }
    if (rule->inputMask & FrameMarginsParams::INPUT_MIN_WIDTH)
        size->x += std::max(native.x, rule->width);
    else if (rule->inputMask & FrameMarginsParams::INPUT_WIDTH)
        size->x += rule->width;
    if (rule->inputMask & FrameMarginsParams::INPUT_MIN_HEIGHT)
        size->y = std::max({size->y, rule->height, native.y});
    else if (rule->inputMask & FrameMarginsParams::INPUT_HEIGHT)
        size->y = std::max(size->y, rule->height);
}

// Each argument must equal exactly one place flag, so combined flags are rejected. Both are
// checked before returning, so two wrong arguments give two asserts.
bool ValidFlags(uint32_t verticalFlag, uint32_t horizontalFlag) {
    bool valid = true;
    if (verticalFlag != FRAME_MARGINS_PLACE_BOTTOM && verticalFlag != FRAME_MARGINS_PLACE_TOP &&
        verticalFlag != FRAME_MARGINS_PLACE_CENTER) {
        ASSERTMSG(false, "verticalFlag == FRAME_MARGINS_PLACE_BOTTOM || verticalFlag == FRAME_MARGINS_PLACE_TOP || "
                         "verticalFlag == FRAME_MARGINS_PLACE_CENTER");
        valid = false;
    }
    if (horizontalFlag != FRAME_MARGINS_PLACE_LEFT && horizontalFlag != FRAME_MARGINS_PLACE_RIGHT &&
        horizontalFlag != FRAME_MARGINS_PLACE_CENTER) {
        ASSERTMSG(false, "horizontalFlag == FRAME_MARGINS_PLACE_LEFT || horizontalFlag == FRAME_MARGINS_PLACE_RIGHT "
                         "|| horizontalFlag == FRAME_MARGINS_PLACE_CENTER");
        valid = false;
    }
    return valid;
}

struct GridShape {
    uint32_t count;
    uint32_t columns;
    uint32_t rows;
};

// Counts the children with codes from firstCode up to but not including endCode, then finds the
// columns and rows. A zero count or zero columns means that there is nothing to place.
GridShape ShapeOf(FrameId parent, int32_t firstCode, int32_t endCode, const Vec2& cellSize, const RectF& rect,
                  float spacingX, bool visibleOnly) {
    ASSERTMSG(parent, "parentFrameId");
    GridShape shape = {0, 0, 0};
    if (!parent)
        return shape;
    for (int32_t code = firstCode; code < endCode; ++code)
        shape.count += Included(parent, code, visibleOnly) ? 1 : 0;
    if (!shape.count)
        return shape;
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    const float pitch = cellSize.x + spacingX;
    // There is one gap fewer than columns, so one spacing is added to the width before dividing.
    // With width 100, cells of 30 and spacing 5 this is 105 / 35 = 3 columns. The cap below keeps
    // the conversion to an integer in range.
    const float fit = pitch > 0.0f ? (rect.x1 - rect.x0 + spacingX) / pitch : 0.0f;
    // A rectangle narrower than a cell (or an invalid one) holds no column.
    shape.columns = fit >= 1.0f && std::isfinite(fit) ? static_cast<uint32_t>(std::min(fit, 65536.0f)) : 0;
    if (!shape.columns)
        return shape;
    // Rounds up, so a partly filled last row counts: 7 children in 3 columns need (7 + 2) / 3 = 3
    // rows.
    shape.rows = (shape.count + shape.columns - 1) / shape.columns;
    return shape;
}

Vec2 GridSize(const GridShape& shape, const Vec2& cellSize, float spacingX, float spacingY) {
    if (!shape.count || !shape.columns)
        return {0.0f, 0.0f};
    // The width covers all columns that fit, even if the children do not fill one row. The last
    // gap is taken off again: 3 * (30 + 5) - 5 = 100.
    return {shape.columns * (cellSize.x + spacingX) - spacingX, shape.rows * (cellSize.y + spacingY) - spacingY};
}

}  // namespace

Vec2 SizingLayoutRow(FrameId parent, const RectF& rect, const int32_t* codes, uint32_t count, uint32_t verticalFlag,
                     uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules,
                     bool place) {
    if (!count || !ValidFlags(verticalFlag, horizontalFlag))
        return {0.0f, 0.0f};
    Vec2 size = {0.0f, 0.0f};
    uint32_t included = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const FrameId child = Included(parent, codes[i], visibleOnly);
        if (!child)
            continue;
        AddChild(&size, FrameGetNativeSize(child), RuleOf(rules, i));
        ++included;
    }
    // Must come before the spacing, as included - 1 would wrap around at zero.
    if (!included)
        return {0.0f, 0.0f};
    size.x += static_cast<float>(included - 1) * spacing;
    if (!place)
        return size;

    // A copy that shrinks as children are placed. For centre alignment it keeps the full height,
    // and each child is centred in it by ROW_CHILD_PLACE_FLAGS.
    RectF band = rect;
    if (verticalFlag == FRAME_MARGINS_PLACE_BOTTOM)
        band.y1 = band.y0 + size.y;
    else if (verticalFlag == FRAME_MARGINS_PLACE_TOP)
        band.y0 = band.y1 - size.y;
    // The width left beside the row. With a band of 200 and a row of 120 it is 80: centring skips
    // 40 on the left, right alignment skips 80.
    const float room = (band.x1 - band.x0) - size.x;
    if (horizontalFlag == FRAME_MARGINS_PLACE_CENTER)
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &band, room * 0.5f);
    else if (horizontalFlag == FRAME_MARGINS_PLACE_RIGHT)
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &band, room);
    for (uint32_t i = 0; i < count; ++i) {
        const FrameId child = Included(parent, codes[i], visibleOnly);
        if (!child)
            continue;
        FramePlaceInMargins(child, ROW_CHILD_PLACE_FLAGS, &band, RuleOf(rules, i));
        // Placing the child has used up its width; this adds the gap before the next one.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &band, spacing);
    }
    return size;
}

Vec2 SizingPlaceRow(FrameId parent, const RectF& rect, const int32_t* codes, uint32_t count, uint32_t verticalFlag,
                    uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules) {
    return SizingLayoutRow(parent, rect, codes, count, verticalFlag, horizontalFlag, spacing, visibleOnly, rules,
                           true);
}

Vec2 SizingPlaceRowArray(FrameId parent, const RectF& rect, const SizingCodeArray& codes, uint32_t verticalFlag,
                         uint32_t horizontalFlag, float spacing, bool visibleOnly, FrameMarginsParams* const* rules) {
    return SizingPlaceRow(parent, rect, codes.codes, codes.count, verticalFlag, horizontalFlag, spacing, visibleOnly,
                          rules);
}

Vec2 SizingMeasureRowArray(FrameId parent, const SizingCodeArray& codes, float spacing, bool visibleOnly,
                           FrameMarginsParams* const* rules) {
    // The empty rectangle is not read, because measuring returns before placement. The centre
    // flags are there to pass the flag check.
    return SizingLayoutRow(parent, RectF{0.0f, 0.0f, 0.0f, 0.0f}, codes.codes, codes.count,
                           FRAME_MARGINS_PLACE_CENTER, FRAME_MARGINS_PLACE_CENTER, spacing, visibleOnly, rules, false);
}

Vec2 SizingMeasureGrid(FrameId parent, int32_t firstCode, int32_t endCode, const Vec2& cellSize, const RectF& rect,
                       float spacingX, float spacingY, bool visibleOnly) {
    return GridSize(ShapeOf(parent, firstCode, endCode, cellSize, rect, spacingX, visibleOnly), cellSize, spacingX,
                    spacingY);
}

Vec2 SizingPlaceGrid(FrameId parent, int32_t firstCode, int32_t endCode, const Vec2& cellSize, const RectF& rect,
                     float spacingX, float spacingY, bool visibleOnly, bool bottomUp) {
    const GridShape shape = ShapeOf(parent, firstCode, endCode, cellSize, rect, spacingX, visibleOnly);
    if (!shape.count || !shape.columns)
        return {0.0f, 0.0f};
    // In the top-down case y starts one step above the first row, and the first child moves it
    // down. With y1 = 100, cell height 20 and spacing 4, y goes from 104 to 80, and the cell spans
    // 80 to 100.
    const float rowStep = cellSize.y + spacingY;
    // Bottom up, the first row stands on y0; top down, the first row's top
    // is y1.
    float y = bottomUp ? rect.y0 - rowStep : rect.y1 + spacingY;
    float x = rect.x0;
    uint32_t index = 0;
    for (int32_t code = firstCode; code < endCode; ++code) {
        const FrameId child = Included(parent, code, visibleOnly);
        if (!child)
            continue;
        // Counts placed children rather than codes, so skipped ones leave no hole in the grid.
        if (index % shape.columns == 0) {
            x = rect.x0;
            y += bottomUp ? rowStep : -rowStep;
        }
        FrameSetPlacement(child, {x, y}, cellSize);
        x += cellSize.x + spacingX;
        ++index;
    }
    return GridSize(shape, cellSize, spacingX, spacingY);
}
