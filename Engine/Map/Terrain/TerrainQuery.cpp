// Geometric queries over the terrain's pinned heights: the height at a point,
// segment and ray casts, and the circle query.

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Services/GridWalk/GridWalk.h"

#include <cmath>
#include <limits>

namespace NMap {

namespace {

constexpr float NORMALISE_EPSILON = 1e-6f;

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 Scale(const Vec3& a, float f) {
    return {a.x * f, a.y * f, a.z * f};
}
float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Vectors shorter than the epsilon normalise to zero.
Vec3 Normalise(const Vec3& v) {
    const float length = std::sqrt(Dot(v, v));
    if (length < NORMALISE_EPSILON)
        return {0, 0, 0};
    return Scale(v, 1.0f / length);
}

// The heights of pinned chunk (cx, cy), or null.
const float* ChunkBlock(const TrnChunkCache& cache, uint32_t cx, uint32_t cy) {
    // The index is not checked here, so cx and cy must lie within chunkDims.
    return cache.heights[cy * cache.chunkDims.x + cx];
}

// The corners of cell (vx, vy), top-left, top-right, bottom-left,
// bottom-right; false when its chunk is not pinned.
bool CellCorners(const TrnChunkCache& cache, const RectF& rect, uint32_t vx, uint32_t vy, Vec3 corner[4]) {
    const uint32_t cx = vx / MAP_CHUNK_SIZE;
    const uint32_t cy = vy / MAP_CHUNK_SIZE;
    const float* block = ChunkBlock(cache, cx, cy);
    if (!block)
        return false;
    // A cell reaches at most local column and row 31, so its right and lower neighbours are
    // samples 32 of the same block and no second chunk is read. Cell (40, 10) is local (8, 10) of
    // chunk (1, 0), at offset 8 + 10 * 35 = 358.
    const float* h = block + (vx - cx * MAP_CHUNK_SIZE) + (vy - cy * MAP_CHUNK_SIZE) * TRN_BLOCK_STRIDE;
    const float left = rect.x0 + TRN_VERTEX_SPACING * vx;
    // Rows count down from the top edge, so y falls as vy grows.
    const float top = rect.y1 - TRN_VERTEX_SPACING * vy;
    const float right = left + TRN_VERTEX_SPACING;
    const float bottom = top - TRN_VERTEX_SPACING;
    corner[0] = {left, top, h[0]};
    corner[1] = {right, top, h[1]};
    corner[2] = {left, bottom, h[TRN_BLOCK_STRIDE]};
    corner[3] = {right, bottom, h[TRN_BLOCK_STRIDE + 1]};
    return true;
}

struct Plane {
    Vec3 n;
    float d;
};
Plane TrianglePlane(const Vec3& p, const Vec3& q, const Vec3& r) {
    // With the corner orders HitTriangle passes, this product has a negative z: the normals point
    // to -z, out of the ground. Swapping two corners would turn the facing test of the casts
    // round.
    const Vec3 n = Normalise(Cross(Sub(r, q), Sub(p, q)));
    return {n, -Dot(n, p)};
}

// The triangle test of a cast; first: the cell's first triangle.
bool HitTriangle(const Vec3 c[4], bool first, const Vec3& s, const Vec3& e, const Vec3& dir, float minT, float* t) {
    const Plane plane = first ? TrianglePlane(c[0], c[1], c[2]) : TrianglePlane(c[1], c[3], c[2]);
    // Directions leading out of the ground are dropped; one parallel to the plane gives 0 and goes
    // on to the distance tests.
    if (Dot(plane.n, dir) > 0.0f)
        return false;
    // Signed distances of the two ends, positive above ground. Zero is rejected on neither side,
    // so a segment that just touches the plane with an end still counts.
    const float es = Dot(plane.n, s) + plane.d;
    const float ee = Dot(plane.n, e) + plane.d;
    if ((es > 0.0f && ee > 0.0f) || (es < 0.0f && ee < 0.0f))
        return false;
    // Past the sign test equal distances mean both are zero: the segment lies in the plane and
    // hits at its start. Otherwise the signs put the result in 0 to 1, for example 100 and -100
    // give 100 / 200 = 0.5.
    const float hit = es == ee ? 0.0f : es / (es - ee);
    if (hit < minT)
        return false;
    const float px = s.x + hit * (e.x - s.x);
    const float py = s.y + hit * (e.y - s.y);
    const float left = c[0].x, right = c[1].x, top = c[0].y, bottom = c[2].y;
    // Inside the cell, and on the triangle's side of the diagonal: measured
    // from the top-right corner, the first triangle lies where the y offset
    // is at most the x offset.
    if (px < left || px > right || py < bottom || py > top)
        return false;
    // The cell's edges and the diagonal belong to both sides, which leaves no gap for a cast to
    // slip through between neighbouring triangles.
    const float dy = top - py;
    const float dx = right - px;
    if (first ? dy > dx : dy < dx)
        return false;
    *t = hit;
    return true;
}

// Closed intervals: a vertical segment has no extent in x and y, and a level chunk none in z, yet
// both must be able to overlap.
bool Overlaps(float a0, float a1, float b0, float b1) {
    return std::fmax(a0, b0) <= std::fmin(a1, b1);
}

}  // namespace

bool TrnQueryHeight(const TrnChunkCache& cache, const RectF& rect, float x, float y, float* height) {
    *height = 0.0f;
    // The left and bottom edges are in, the right and top ones out. Written as a negation so that
    // a NaN coordinate fails too.
    if (!(x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1))
        return false;
    const uint32_t columns = cache.chunkDims.x;
    const uint32_t rows = cache.chunkDims.y;
    const uint32_t vx = std::min(static_cast<uint32_t>((x - rect.x0) / TRN_VERTEX_SPACING), cache.vertDims.x);
    const uint32_t vy = std::min(static_cast<uint32_t>((rect.y1 - y) / TRN_VERTEX_SPACING), cache.vertDims.y);
    // At y == rect.y0 vy equals the vertex count, one row past the last chunk. Clamping the chunk
    // but not the vertex gives local row 32 there, and the block's border sample serves as the row
    // below it.
    const uint32_t cx = std::min(vx / MAP_CHUNK_SIZE, columns - 1);
    const uint32_t cy = std::min(vy / MAP_CHUNK_SIZE, rows - 1);
    const float* block = ChunkBlock(cache, cx, cy);
    if (!block)
        return false;
    const float* h = block + (vx - cx * MAP_CHUNK_SIZE) + (vy - cy * MAP_CHUNK_SIZE) * TRN_BLOCK_STRIDE;
    const float u = (x - rect.x0 - TRN_VERTEX_SPACING * vx) / TRN_VERTEX_SPACING;
    const float v = (rect.y1 - y - TRN_VERTEX_SPACING * vy) / TRN_VERTEX_SPACING;
    const float h00 = h[0], h10 = h[1], h01 = h[TRN_BLOCK_STRIDE], h11 = h[TRN_BLOCK_STRIDE + 1];
    // u runs right and v down, so u + v < 1 is the top-left triangle. With corners 1670, 1751 and
    // 1677, u = 0.25 and v = 0.5 give 1670 + 20.25 + 3.5 = 1693.75.
    if (u + v < 1.0f)
        *height = h00 + (h10 - h00) * u + (h01 - h00) * v;
    else
        *height = h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
    return true;
}

// Walks the chunks under the segment and, in those that may be hit, their cells, and returns at
// the first triangle hit. It compares no parameters between cells, so the result is the nearest
// hit only as long as the walk goes from start to end.
bool TrnQuerySegmentCast(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& end,
                         const Vec3& direction, float* t, float minT) {
    *t = 0.0f;
    if (!cache.chunkDims.x || !cache.chunkDims.y)
        return false;
    GridWalk chunks;
    GridWalkInit(&chunks, rect, cache.chunkDims.x, cache.chunkDims.y);
    const Vec2 from{start.x, start.y};
    const Vec2 to{end.x, end.y};
    const float lowX = std::fmin(start.x, end.x), highX = std::fmax(start.x, end.x);
    const float lowY = std::fmin(start.y, end.y), highY = std::fmax(start.y, end.y);
    const float lowZ = std::fmin(start.z, end.z), highZ = std::fmax(start.z, end.z);
    for (bool in = GridWalkStart(&chunks, from, to); in; in = GridWalkStep(&chunks)) {
        const uint32_t cx = chunks.column;
        const uint32_t cy = chunks.row;
        const uint32_t index = cy * cache.chunkDims.x + cx;
        // A chunk that is not pinned has no heights to test, so the cast passes over it.
        if (!cache.heights[index])
            continue;
        RectF square;
        GridWalkCell(chunks, &square);
        // The height range spares the cell walk: over level ground at -100 a segment between -500
        // and -200 is done with the chunk here.
        if (!Overlaps(lowX, highX, square.x0, square.x1) || !Overlaps(lowY, highY, square.y0, square.y1) ||
            !Overlaps(lowZ, highZ, cache.minHeights[index], cache.maxHeights[index]))
            continue;
        GridWalk cells;
        // The chunk's square is cut into 32 x 32 cells, so the inner column and row are local and
        // need the chunk's offset added before CellCorners.
        GridWalkInit(&cells, square, MAP_CHUNK_SIZE, MAP_CHUNK_SIZE);
        for (bool cellIn = GridWalkStart(&cells, from, to); cellIn; cellIn = GridWalkStep(&cells)) {
            Vec3 corner[4];
            if (!CellCorners(cache, rect, cx * MAP_CHUNK_SIZE + cells.column, cy * MAP_CHUNK_SIZE + cells.row,
                             corner))
                continue;
            // HitTriangle writes t on success only, so a miss leaves it for the next triangle.
            if (HitTriangle(corner, true, start, end, direction, minT, t) ||
                HitTriangle(corner, false, start, end, direction, minT, t))
                return true;
        }
    }
    *t = 0.0f;
    return false;
}

bool TrnQueryRayCast(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& direction,
                     float* length, float minDistance) {
    // Zero and negative lengths end here, before capped is used as a divisor. On any miss length
    // keeps the caller's value.
    const float capped = std::fmin(*length, TRN_RAY_LENGTH_MAX);
    if (!(capped > 0.0f))
        return false;
    // The parameter is scaled back by capped, so direction must be a unit vector for the lengths
    // to be in world units.
    const Vec3 end = Add(start, Scale(direction, capped));
    float t = 0.0f;
    if (!TrnQuerySegmentCast(cache, rect, start, end, direction, &t, minDistance / capped))
        return false;
    *length = t * capped;
    return true;
}

bool TrnQuerySegmentCastPoints(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& end,
                               float* t) {
    // Only the sign of the direction's dot product matters to the cast. Points closer than the
    // epsilon give a zero direction, which the facing test lets through.
    return TrnQuerySegmentCast(cache, rect, start, end, Normalise(Sub(end, start)), t, 0.0f);
}

namespace {

// The lowest z of triangle p within the disc (relative coordinates, centre
// at the origin); false when the triangle does not touch the disc.
bool TriangleInDisc(const Vec3 p[3], float radius, float* lowest) {
    // Height is linear over a triangle, so its minimum over the part inside the disc lies at a
    // corner in the disc, where an edge crosses the circle, or at the disc's own lowest point. The
    // steps below gather these candidates.
    const float r2 = radius * radius;
    float low = std::numeric_limits<float>::infinity();
    bool touches = false;
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec3& a = p[i];
        if (a.x * a.x + a.y * a.y <= r2) {
            low = std::fmin(low, a.z);
            touches = true;
        }
        const Vec3& b = p[(i + 1) % 3];
        // |a + s (b - a)|^2 = r^2 in x and y.
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float qa = dx * dx + dy * dy;
        const float qb = 2.0f * (a.x * dx + a.y * dy);
        const float qc = a.x * a.x + a.y * a.y - r2;
        const float disc = qb * qb - 4.0f * qa * qc;
        // An edge without extent in x and y would divide by zero; its ends are covered by the
        // corner test. A negative discriminant means the edge's line misses the circle.
        if (qa <= 0.0f || disc < 0.0f)
            continue;
        const float root = std::sqrt(disc);
        for (float s : {(-qb - root) / (2.0f * qa), (-qb + root) / (2.0f * qa)}) {
            if (s >= 0.0f && s <= 1.0f) {
                low = std::fmin(low, a.z + s * (b.z - a.z));
                touches = true;
            }
        }
    }
    // The centre inside the projection, and the plane's lowest point over the
    // disc when it lies in the triangle.
    auto side = [](const Vec3& a, const Vec3& b, float x, float y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    };
    auto inside = [&](float x, float y) {
        const float s0 = side(p[0], p[1], x, y), s1 = side(p[1], p[2], x, y), s2 = side(p[2], p[0], x, y);
        // Either winding is accepted, and points on an edge count as inside.
        return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    };
    const Vec3 n = Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
    // Seen edge-on from above, the triangle has no slope to compute, so the candidates so far
    // decide.
    if (n.z == 0.0f)
        return touches && (*lowest = low, true);
    // z = z0 + gx x + gy y over the plane.
    const float gx = -n.x / n.z, gy = -n.y / n.z;
    const float z0 = p[0].z - gx * p[0].x - gy * p[0].y;
    // A disc wholly inside the triangle meets no corner or edge, and this is the test that finds
    // it.
    if (inside(0.0f, 0.0f)) {
        touches = true;
        low = std::fmin(low, z0);
    }
    // The lowest point lies a full radius from the centre against the gradient. A slope of 0.0376
    // and a radius of 250 put it about 9.4 below the centre's z.
    const float g = std::sqrt(gx * gx + gy * gy);
    if (touches && g > 0.0f) {
        const float x = -radius * gx / g, y = -radius * gy / g;
        if (inside(x, y))
            low = std::fmin(low, z0 + gx * x + gy * y);
    }
    if (touches)
        *lowest = low;
    return touches;
}

}  // namespace

bool TrnQueryCircle(const TrnChunkCache& cache, const RectF& rect, float cx, float cy, float radius, float* height,
                    Vec3* normal) {
    ASSERTMSG(radius >= 0, "circle.radius >= 0");
    // A point query with radius 0 becomes a small disc.
    if (radius < 1.0f)
        radius = 1.0f;
    const float bx0 = std::fmax(cx - radius, rect.x0), bx1 = std::fmin(cx + radius, rect.x1);
    const float by0 = std::fmax(cy - radius, rect.y0), by1 = std::fmin(cy + radius, rect.y1);
    // The circle's box misses the terrain: the normal is left as the caller set it, unlike at the
    // end, where finding no triangle sets it to zero.
    if (!(bx0 <= bx1 && by0 <= by1)) {
        if (height)
            *height = 0.0f;
        return false;
    }
    // Cells under the box, the end exclusive. From x0 = 0, a box from 2904 to 3096 gives
    // floor(30.25) = 30 and ceil(32.25) = 33, so columns 30 to 32, across a chunk border.
    const uint32_t vx0 = static_cast<uint32_t>(std::floor((bx0 - rect.x0) / TRN_VERTEX_SPACING));
    const uint32_t vy0 = static_cast<uint32_t>(std::floor((rect.y1 - by1) / TRN_VERTEX_SPACING));
    const uint32_t vx1 = std::min(static_cast<uint32_t>(std::ceil((bx1 - rect.x0) / TRN_VERTEX_SPACING)),
                                  cache.vertDims.x);
    const uint32_t vy1 = std::min(static_cast<uint32_t>(std::ceil((rect.y1 - by0) / TRN_VERTEX_SPACING)),
                                  cache.vertDims.y);
    float low = std::numeric_limits<float>::infinity();
    Vec3 sum{0, 0, 0};
    bool found = false;
    for (uint32_t vy = vy0; vy < vy1; ++vy) {
        for (uint32_t vx = vx0; vx < vx1; ++vx) {
            Vec3 c[4];
            if (!CellCorners(cache, rect, vx, vy, c))
                continue;
            // TriangleInDisc expects the centre at the origin.
            for (Vec3& corner : c) {
                corner.x -= cx;
                corner.y -= cy;
            }
            const Vec3 triangles[2][3] = {{c[0], c[1], c[2]}, {c[1], c[3], c[2]}};
            for (const auto& tri : triangles) {
                float lowest;
                if (!TriangleInDisc(tri, radius, &lowest))
                    continue;
                found = true;
                low = std::fmin(low, lowest);
                // A touched triangle adds one unit normal however little of it lies in the disc.
                // The corner order makes these point to -z, as in the casts.
                sum = Add(sum, Normalise(Cross(Sub(tri[1], tri[0]), Sub(tri[2], tri[0]))));
            }
        }
    }
    if (height)
        *height = found ? low : 0.0f;
    if (normal)
        *normal = found ? Normalise(sum) : Vec3{0, 0, 0};
    return found;
}

}  // namespace NMap
