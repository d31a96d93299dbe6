// Box maps, the error and peak fields, and the bintree triangulation of a
// chunk's leaf boxes.
//
// Bintree of a box (numbered as in a box of 32 cells; a box of a cells uses
// nodes below 4a^2 - 2): node 0 is (top left, top right, bottom left) and
// node 1 (bottom right, bottom left, top right), the first vertex being the
// right angle. Node (A, B, C) with M the midpoint of BC has the children
// 2n + 2 = (M, A, B) and 2n + 3 = (M, C, A). A node whose hypotenuse lies
// inside the box shares it with its partner at the same level; splitting
// one splits both.

#include "Engine/Map/TerrainClient/TrnLod.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace NMap {

namespace {

// This gives 4094 nodes. Level L of the bintree holds nodes (2 << L) - 2 up to (4 << L) - 3, so
// the levels run 0-1, 2-5, 6-13 and end with 2046-4093, two triangles per cell. Every number fits
// an int16_t, which leaves -1 free for NO_NODE.
constexpr uint32_t NODES = 4 * TRN_CHUNK_CELLS * TRN_CHUNK_CELLS - 2;
constexpr int16_t NO_NODE = -1;

struct Point {
    uint8_t x;
    uint8_t y;
};

struct Tables {
    TrnBoxInfo boxes[TRN_BOXES];
    Point nodes[NODES][3];
    // The node across the hypotenuse, or NO_NODE when the hypotenuse lies on a side of the box.
    // The numbering does not depend on box size, so smaller boxes use the front part of this table
    // unchanged.
    int16_t partner[NODES];
    // The side node whose hypotenuse midpoint is the point of the 32-cell box.
    int16_t sideNode[TRN_GRID_POINTS];
    uint16_t near[TRN_NEAR_INDEX_COUNT];

    Tables() {
        boxes[0] = TrnBoxInfo{0, 0, 32, 0xF, 0};
        // Ascending order matters: a parent's position, size and triOffset must be filled in
        // before its children are derived from them.
        for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b) {
            const TrnBoxInfo& p = boxes[b];
            const uint8_t s = p.size / 2;
            for (uint32_t k = 0; k < 4; ++k) {
                TrnBoxInfo& c = boxes[4 * b + 1 + k];
                c.x = static_cast<uint8_t>(p.x + (k & 1 ? s : 0));
                c.y = static_cast<uint8_t>(p.y + (k & 2 ? s : 0));
                c.size = s;
                c.edges = static_cast<uint8_t>((c.x == 0 ? 1 : 0) | (c.x + s == 32 ? 2 : 0) | (c.y == 0 ? 4 : 0) |
                                               (c.y + s == 32 ? 8 : 0));
                // A box of s cells owns 4s^2 bits, and the four children divide the range of their
                // parent between them. Ranges of a box and its descendants therefore overlap,
                // while those of the leaves of one map never do. Four boxes of 16 start at bits 0,
                // 1024, 2048 and 3072.
                c.triOffset = static_cast<uint16_t>(p.triOffset + k * 4 * s * s);
            }
        }
        nodes[0][0] = {0, 0}, nodes[0][1] = {32, 0}, nodes[0][2] = {0, 32};
        nodes[1][0] = {32, 32}, nodes[1][1] = {0, 32}, nodes[1][2] = {32, 0};
        for (uint32_t n = 0; 2 * n + 3 < NODES; ++n) {
            const Point a = nodes[n][0], b = nodes[n][1], c = nodes[n][2];
            const Point m{static_cast<uint8_t>((b.x + c.x) / 2), static_cast<uint8_t>((b.y + c.y) / 2)};
            nodes[2 * n + 2][0] = m, nodes[2 * n + 2][1] = a, nodes[2 * n + 2][2] = b;
            nodes[2 * n + 3][0] = m, nodes[2 * n + 3][1] = c, nodes[2 * n + 3][2] = a;
        }
        std::fill(std::begin(sideNode), std::end(sideNode), NO_NODE);
        // Partners share a hypotenuse: its midpoint and direction name it.
        static int16_t s_byMid[TRN_GRID_POINTS][4];
        // Each level is paired separately, with the lookup cleared first, so a node can only find
        // a partner of its own level.
        for (uint32_t level = 0; (2u << level) - 2 < NODES; ++level) {
            for (auto& m : s_byMid)
                m[0] = m[1] = m[2] = m[3] = NO_NODE;
            const uint32_t first = (2u << level) - 2, end = std::min<uint32_t>((4u << level) - 2, NODES);
            for (uint32_t n = first; n < end; ++n) {
                const Point b = nodes[n][1], c = nodes[n][2];
                // On the last level the hypotenuse is the diagonal of a single cell and its
                // midpoint is not a grid point. The integer division rounds it down to the cell's
                // top left point, which still gives each cell its own entry.
                const uint32_t mid = (b.y + c.y) / 2 * TRN_GRID_SIDE + (b.x + c.x) / 2;
                const bool onSide = (b.x == c.x && (b.x == 0 || b.x == 32)) || (b.y == c.y && (b.y == 0 || b.y == 32));
                partner[n] = NO_NODE;
                if (onSide) {
                    sideNode[mid] = static_cast<int16_t>(n);
                    continue;
                }
                const int32_t dx = c.x - b.x, dy = c.y - b.y;
                // Partners run along the shared hypotenuse in opposite directions, so the slot
                // must not depend on which end is B. Comparing the signs of dx and dy achieves
                // that: (16, 16) and (-16, -16) both give slot 2.
                const uint32_t slot = dy == 0 ? 0 : dx == 0 ? 1 : (dx > 0) == (dy > 0) ? 2 : 3;
                if (s_byMid[mid][slot] != NO_NODE) {
                    partner[n] = s_byMid[mid][slot];
                    partner[s_byMid[mid][slot]] = static_cast<int16_t>(n);
                } else {
                    s_byMid[mid][slot] = static_cast<int16_t>(n);
                }
            }
        }
        // Both triangles of a cell are wound alike and share the diagonal from top right to bottom
        // left, as nodes 0 and 1 do. Row 1 starts with x = 31, so v = 64. 1024 cells of 6 indices
        // fill the array exactly.
        uint32_t i = 0;
        for (uint32_t y = 0; y < TRN_CHUNK_CELLS; ++y) {
            for (uint32_t step = 0; step < TRN_CHUNK_CELLS; ++step) {
                const uint32_t x = y % 2 ? TRN_CHUNK_CELLS - 1 - step : step;
                const uint16_t v = static_cast<uint16_t>(TRN_GRID_SIDE * y + x);
                const uint16_t tris[6] = {v,
                                          static_cast<uint16_t>(v + 1),
                                          static_cast<uint16_t>(v + 33),
                                          static_cast<uint16_t>(v + 1),
                                          static_cast<uint16_t>(v + 34),
                                          static_cast<uint16_t>(v + 33)};
                for (uint16_t t : tris)
                    near[i++] = t;
            }
        }
    }
};

// The tables are built on the first call and stay unchanged afterwards, so references and pointers
// into them remain valid.
const Tables& T() {
    static const Tables s_tables;
    return s_tables;
}

}  // namespace

const TrnBoxInfo& TrnBox(uint32_t box) {
    return T().boxes[box];
}

const uint16_t* TrnNearIndices() {
    return T().near;
}

// The linear term rules near the camera and the fourth power far away; they are equal at about d =
// 21544. For d = 10000 the sum is 1000 + 10000, giving 2.2; for d = 100000 it is 10000000 +
// 100000, giving 2020.
float TrnDistanceMetric(float d) {
    const float d2 = d * d;
    return (d2 * d2 * 1e-13f + d) * 0.0002f;
}

void TrnComputeErrorField(const TrnChunkHeights& h, uint8_t error[TRN_SPLIT_BOXES]) {
    for (uint32_t b = 0; b < TRN_SPLIT_BOXES; ++b) {
        const TrnBoxInfo& box = TrnBox(b);
        const int32_t a = box.size, bx = box.x, by = box.y;
        const float s = 96.0f * static_cast<float>(a);
        const Vec3 p00{0, 0, h.At(bx, by)}, p10{s, 0, h.At(bx + a, by)};
        const Vec3 p01{0, -s, h.At(bx, by + a)}, p11{s, -s, h.At(bx + a, by + a)};
        // Builds the unit normal and offset of the plane through three points, so that inserting a
        // sample yields its perpendicular distance. The corners differ in x and y by the box side,
        // which keeps nz away from zero before the division, even on flat ground.
        auto plane = [](const Vec3& p, const Vec3& q, const Vec3& r, float n[4]) {
            const Vec3 u{q.x - p.x, q.y - p.y, q.z - p.z}, v{r.x - p.x, r.y - p.y, r.z - p.z};
            float nx = u.y * v.z - u.z * v.y, ny = u.z * v.x - u.x * v.z, nz = u.x * v.y - u.y * v.x;
            const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= length, ny /= length, nz /= length;
            n[0] = nx, n[1] = ny, n[2] = nz, n[3] = -(nx * p.x + ny * p.y + nz * p.z);
        };
        float plane0[4], plane1[4];
        plane(p00, p10, p01, plane0);
        plane(p01, p10, p11, plane1);
        double sum = 0;
        for (int32_t j = 0; j <= a; ++j) {
            for (int32_t i = 0; i <= a; ++i) {
                // Samples past the diagonal from top right to bottom left belong to the second
                // plane. Those on the diagonal may use either, because both planes contain its two
                // end corners.
                const float* n = i + j > a ? plane1 : plane0;
                const float d = n[0] * 96.0f * static_cast<float>(i) - n[1] * 96.0f * static_cast<float>(j) +
                                n[2] * h.At(bx + i, by + j) + n[3];
                sum += static_cast<double>(d) * d;
            }
        }
        // The root of the sum is divided by the number of samples, so one odd sample weighs less
        // in a larger box. A single sample 300 off flat ground gives 1200 / 9, rounded to 133, in
        // a box of 2, but 1200 / 1089, rounded to 1, in the whole chunk.
        const double value = std::nearbyint(4.0 * std::sqrt(sum) / ((a + 1) * (a + 1)));
        // The cap has to come before the cast, since a larger value would not fit the byte.
        error[b] = static_cast<uint8_t>(std::min(255.0, value));
    }
}

void TrnComputePeakField(const TrnChunkHeights& h, uint16_t peak[TRN_SPLIT_BOXES], float* greatest, float* least) {
    float lowest[TRN_SPLIT_BOXES];
    float hi = -INFINITY, lo = INFINITY;
    // Boxes 85 to 340 are those of two cells. Together they cover every grid point of the chunk,
    // so this loop alone settles the height range. The strict comparison keeps the first of equal
    // heights, so a flat box has its peak at its top left point.
    for (uint32_t b = 85; b < TRN_SPLIT_BOXES; ++b) {
        const TrnBoxInfo& box = TrnBox(b);
        lowest[b] = INFINITY;
        for (uint32_t j = 0; j <= 2; ++j) {
            for (uint32_t i = 0; i <= 2; ++i) {
                const uint32_t x = box.x + i, y = box.y + j;
                const float z = h.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
                hi = std::max(hi, z), lo = std::min(lo, z);
                if (z < lowest[b]) {
                    lowest[b] = z;
                    peak[b] = static_cast<uint16_t>(y * TRN_GRID_SIDE + x);
                }
            }
        }
    }
    // Larger boxes take the lowest of their four children without reading heights again. Counting
    // down guarantees that the children, whose numbers are higher, are already done.
    for (uint32_t b = 85; b-- > 0;) {
        uint32_t best = 4 * b + 1;
        for (uint32_t c = 4 * b + 2; c <= 4 * b + 4; ++c)
            if (lowest[c] < lowest[best])
                best = c;
        lowest[b] = lowest[best];
        peak[b] = peak[best];
    }
    *greatest = hi;
    *least = lo;
}

//============================================================================
// Box maps
//============================================================================

void CTrnBoxMap::Clear() {
    memset(m_data, 0, sizeof(m_data));
    m_data[0] = 0xFF;
    m_count = 1;
    m_signature = 0;
}

void CTrnBoxMap::SetFull() {
    memset(m_data, 0xFF, sizeof(m_data));
    m_count = TRN_FULL_LEAVES;
    // The signature is assigned here, not summed by Split, so a map split box by box down to
    // single cells need not compare the same as this one.
    m_signature = TRN_FULL_SIGNATURE;
}

void CTrnBoxMap::Split(uint32_t box) {
    ASSERTMSG(IsPresent(box), "m_boxMap[offset] & mask");
    ASSERTMSG(box < TRN_SPLIT_BOXES, "box < TRN_SPLIT_BOXES");
    // The presence bits of children 4b + 1 to 4b + 4 form one half of a byte. For box 3 they are
    // children 13 to 16, the high half of byte 2.
    m_data[1 + box / 2] |= static_cast<uint8_t>(box % 2 ? 0xF0 : 0x0F);
    m_count += 3;
    // One leaf becomes four, hence 3 more. The running count enters the signature, which makes it
    // depend on the order of splits. Splitting the same box twice would count it twice; the
    // assertions do not catch that, so callers must check IsSplit.
    m_signature += (m_count ^ box) | (box << 16);
}

uint32_t CTrnBoxMap::ListLeaves(uint16_t* out) const {
    // Each box is walked from an entry corner to an exit corner next to it
    // (a Hilbert curve); the root's children form a loop.
    struct Entry {
        uint16_t box;
        int8_t in[2];
        int8_t out[2];
    };
    // The walk is depth first and each split box replaces one entry with four. Starting from the
    // root's four children, with splits at sizes 16, 8, 4 and 2, at most 16 entries are held.
    Entry stack[64];
    uint32_t top = 0, count = 0;
    if (!IsSplit(0)) {
        out[0] = 0;
        return 1;
    }
    const Entry root[4] = {{1, {0, 16}, {16, 16}}, {2, {16, 16}, {32, 16}}, {4, {32, 16}, {16, 16}},
                           {3, {16, 16}, {0, 16}}};
    for (uint32_t k = 4; k-- > 0;)
        stack[top++] = root[k];
    while (top) {
        const Entry e = stack[--top];
        if (!IsSplit(e.box)) {
            out[count++] = e.box;
            continue;
        }
        const TrnBoxInfo& box = TrnBox(e.box);
        const int8_t h = static_cast<int8_t>(box.size / 2);
        auto quadrant = [&](const int8_t* p) { return (p[0] > box.x ? 1 : 0) + (p[1] > box.y ? 2 : 0); };
        const int q0 = quadrant(e.in), q3 = quadrant(e.out);
        // Entry and exit corners differ in one axis only. The path enters at q0, moves across the
        // other axis to q1, along the axis to q2 and back to q3. Box 1, entered at (0, 16) and
        // left at (16, 16), has q0 = 2 and q3 = 3, so its children come in the order 7, 5, 6, 8.
        const int axisBit = q0 ^ q3;  // 1: x, 2: y
        const int otherBit = axisBit ^ 3;
        const int q1 = q0 ^ otherBit, q2 = q3 ^ otherBit;
        const int a = axisBit == 1 ? 0 : 1, b = 1 - a;
        const int8_t dirA = static_cast<int8_t>(q3 & axisBit ? h : -h);
        const int8_t dirB = static_cast<int8_t>(q1 & otherBit ? h : -h);
        Entry children[4];
        const int quads[4] = {q0, q1, q2, q3};
        int8_t point[2] = {e.in[0], e.in[1]};
        // Each child starts at the point where the previous one ended. For box 1 these points are
        // (0, 16), (0, 8), (8, 8), (16, 8) and finally (16, 16), the exit of the box itself.
        for (int i = 0; i < 4; ++i) {
            children[i].box = static_cast<uint16_t>(4 * e.box + 1 + quads[i]);
            children[i].in[0] = point[0], children[i].in[1] = point[1];
            if (i == 0)
                point[b] = static_cast<int8_t>(point[b] + dirB);
            else if (i < 3)
                point[a] = static_cast<int8_t>(point[a] + dirA);
            else
                point[0] = e.out[0], point[1] = e.out[1];
            children[i].out[0] = point[0], children[i].out[1] = point[1];
        }
        for (int i = 4; i-- > 0;)
            stack[top++] = children[i];
    }
    return count;
}

void CTrnBoxMap::SideCorners(uint64_t out[TRN_DIRECTIONS]) const {
    uint16_t leaves[TRN_FULL_LEAVES];
    const uint32_t count = ListLeaves(leaves);
    for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
        out[d] = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TrnBoxInfo& box = TrnBox(leaves[i]);
        for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d) {
            if (!(box.edges >> d & 1))
                continue;
            const uint32_t start = d < TRN_DIR_TOP ? box.y : box.x;
            // Points run from 0 to 32, so a mask needs 33 bits and the shift must be done in 64. A
            // chunk whose root is a leaf gets bits 0 and 32 on every side.
            out[d] |= 1ull << start | 1ull << (start + box.size);
        }
    }
}

// Walks down from the root, choosing for each box a wanted size w from the distance, then
// correcting it by the errors; the box splits when w ends below its own size. A result of 0 does
// not prove the map unchanged, because a box that touches no chunk side adds nothing to the mask.
uint32_t TrnEvaluateBoxMap(const uint8_t error[TRN_SPLIT_BOXES], const float m[4], const CTrnBoxMap& previous,
                           CTrnBoxMap* out) {
    ASSERTMSG(&previous != out, "rhs != this");
    out->Clear();
    uint32_t edges = 0;
    uint16_t stack[TRN_SPLIT_BOXES];
    uint32_t top = 0;
    stack[top++] = 0;
    while (top) {
        const uint32_t b = stack[--top];
        const TrnBoxInfo& box = TrnBox(b);
        const uint32_t a = box.size;
        ASSERTMSG(a >= 2, "boxSize >= 2");
        const float fx = box.x / 32.0f, fy = box.y / 32.0f;
        const float metric = (m[0] * (1 - fx) + m[1] * fx) * (1 - fy) + (m[2] * (1 - fx) + m[3] * fx) * fy;
        const float f = std::clamp(metric * 2.0f / 3.0f, 0.0f, 64.0f);
        // Twice the whole part of f plus one is rounded down to a power of two. A metric of 12
        // gives f = 8, then 17, then w = 16; a metric of 1.4 gives f below 1 and w = 1.
        uint32_t w = 1u << MathHighBitPos(2 * static_cast<uint32_t>(f) + 1);
        w = std::min(w, a);
        if (w < a) {
            uint32_t e = b;
            while (TrnBox(e).size > w)
                e = 4 * e + 1;
            // Climbs from the first descendant of size w back toward b, doubling w while the four
            // children at each step can merge. Only the line of first children is examined, so
            // errors elsewhere in the box have no influence here.
            while (w < a) {
                const uint32_t p = (e - 1) / 4;
                bool merge = true;
                for (uint32_t c = 4 * p + 1; c <= 4 * p + 4; ++c) {
                    // Single cells have no entry in the error array and count as 0.
                    const uint32_t child = w == 1 ? 0 : error[c];
                    // The subtraction is unsigned on purpose of the test: a child with a larger
                    // error than its parent wraps to a huge number and blocks the merge. With a
                    // parent of 20, children from 14 to 20 merge, while 13 and 21 do not.
                    if (static_cast<uint32_t>(error[p] - child) > TRN_ERROR_MERGE)
                        merge = false;
                }
                if (!merge)
                    break;
                w *= 2;
                e = p;
            }
        }
        // A large error overrides both the distance and a merge that has just succeeded: a box
        // that reached its full size with error 41 still splits, one with 40 stays whole.
        if (w == a && error[b] > TRN_ERROR_SPLIT)
            w /= 2;
        if (w < a) {
            if (!out->IsSplit(b))
                out->Split(b);
            if (!previous.IsSplit(b))
                edges |= box.edges;
            // Children are pushed last to first so that they are visited in number order. Since
            // the signature depends on split order, this fixed order is what lets equal results
            // compare the same. Children of a box of two cells are single cells and cannot split.
            if (a > 2)
                for (uint32_t c = 4; c >= 1; --c)
                    stack[top++] = static_cast<uint16_t>(4 * b + c);
        } else if (previous.IsSplit(b)) {
            // Descendants that were split before are not visited, but none is missed: a descendant
            // touches a chunk side only if this box touches it too.
            edges |= box.edges;
        }
    }
    return edges;
}

//============================================================================
// Triangulation
//============================================================================

bool CTrnTriangulation::Exists(uint32_t box, uint32_t node) const {
    const uint32_t bit = TrnBox(box).triOffset + node;
    return m_triBits[bit / 8] >> (bit % 8) & 1;
}

void CTrnTriangulation::SetExists(uint32_t box, uint32_t node) {
    const uint32_t bit = TrnBox(box).triOffset + node;
    m_triBits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

bool CTrnTriangulation::NodeSplit(uint32_t box, uint32_t node) const {
    const uint32_t a = TrnBox(box).size;
    // Both children are created together, so looking at one is enough. The bound excludes the
    // finest level, whose child bits would fall outside the box's range; for a single cell it is
    // 0, so no node there splits.
    return node < 2 * a * a - 2 && Exists(box, 2 * node + 2);
}

// Resets everything, including what was received from neighbours, so it must run before
// RequireSide or Receive. The corners are only queued here; Settle follows once the leaf lookup
// and the two halves of every leaf are complete. A small leaf's corner may lie in the middle of a
// larger leaf's side, which then gets refined.
void CTrnTriangulation::Begin(const CTrnBoxMap& map) {
    memset(m_triBits, 0, sizeof(m_triBits));
    memset(m_required, 0, sizeof(m_required));
    memset(m_received, 0, sizeof(m_received));
    m_queueCount = 0;
    m_vertexCount = 0;
    m_leafCount = map.ListLeaves(m_leaves);
    for (uint32_t i = 0; i < m_leafCount; ++i) {
        const uint32_t b = m_leaves[i];
        const TrnBoxInfo& box = TrnBox(b);
        SetExists(b, 0);
        SetExists(b, 1);
        for (uint32_t y = box.y; y < box.y + box.size; ++y)
            for (uint32_t x = box.x; x < box.x + box.size; ++x)
                m_leafOfCell[y * TRN_CHUNK_CELLS + x] = static_cast<uint16_t>(b);
    }
    for (uint32_t i = 0; i < m_leafCount; ++i) {
        const TrnBoxInfo& box = TrnBox(m_leaves[i]);
        Require(box.x, box.y);
        Require(box.x + box.size, box.y);
        Require(box.x, box.y + box.size);
        Require(box.x + box.size, box.y + box.size);
    }
    Settle();
}

void CTrnTriangulation::Require(uint32_t x, uint32_t y) {
    // The flag lets a point enter the queue only once after Begin, so the queue cannot outgrow its
    // one slot per grid point and m_vertexCount counts distinct points.
    uint8_t& flag = m_required[y * TRN_GRID_SIDE + x];
    if (flag)
        return;
    flag = 1;
    ++m_vertexCount;
    m_queue[m_queueCount++] = static_cast<uint16_t>(y * TRN_GRID_SIDE + x);
}

bool CTrnTriangulation::RequireSide(uint32_t side, uint64_t mask) {
    // Only required points are counted; splits in the interior of a leaf do not show. Repeating a
    // mask gains nothing and returns false, which is what lets the group loop come to rest.
    const uint32_t before = m_vertexCount;
    for (uint32_t i = 0; i < TRN_GRID_SIDE; ++i) {
        if (!(mask >> i & 1))
            continue;
        if (side == TRN_DIR_LEFT || side == TRN_DIR_RIGHT)
            Require(side == TRN_DIR_LEFT ? 0 : TRN_CHUNK_CELLS, i);
        else
            Require(i, side == TRN_DIR_TOP ? 0 : TRN_CHUNK_CELLS);
    }
    Settle();
    return m_vertexCount != before;
}

bool CTrnTriangulation::Receive(uint32_t side, uint64_t mask) {
    m_received[side] |= mask;
    return RequireSide(side, mask);
}

uint64_t CTrnTriangulation::Side(uint32_t side) const {
    uint64_t mask = 0;
    for (uint32_t i = 0; i < TRN_GRID_SIDE; ++i) {
        const uint32_t x = side == TRN_DIR_LEFT ? 0 : side == TRN_DIR_RIGHT ? TRN_CHUNK_CELLS : i;
        const uint32_t y = side == TRN_DIR_TOP ? 0 : side == TRN_DIR_BOTTOM ? TRN_CHUNK_CELLS : i;
        if (m_required[y * TRN_GRID_SIDE + x])
            mask |= 1ull << i;
    }
    return mask;
}

// Works until the queue is empty, since inserting a point can split further sides and queue their
// midpoints. Up to four leaves meet at a point; they are found through the cells around it,
// skipping cells outside the chunk and leaves already handled.
void CTrnTriangulation::Settle() {
    while (m_queueCount) {
        const uint32_t p = m_queue[--m_queueCount];
        const uint32_t x = p % TRN_GRID_SIDE, y = p / TRN_GRID_SIDE;
        uint32_t seen[4];
        uint32_t seenCount = 0;
        for (uint32_t k = 0; k < 4; ++k) {
            const int32_t cx = static_cast<int32_t>(x) - (k & 1 ? 0 : 1);
            const int32_t cy = static_cast<int32_t>(y) - (k & 2 ? 0 : 1);
            if (cx < 0 || cy < 0 || cx >= 32 || cy >= 32)
                continue;
            const uint32_t b = m_leafOfCell[cy * TRN_CHUNK_CELLS + cx];
            if (std::find(seen, seen + seenCount, b) != seen + seenCount)
                continue;
            seen[seenCount++] = b;
            InsertIntoLeaf(b, x, y);
        }
    }
}

void CTrnTriangulation::InsertIntoLeaf(uint32_t b, uint32_t x, uint32_t y) {
    const TrnBoxInfo& box = TrnBox(b);
    const uint32_t a = box.size, lx = x - box.x, ly = y - box.y;
    const bool onSide = lx == 0 || lx == a || ly == 0 || ly == a;
    const bool corner = (lx == 0 || lx == a) && (ly == 0 || ly == a);
    if (!onSide || corner)
        return;
    // The tables describe a box of 32, so local coordinates are scaled up. In a leaf of 8, the
    // point (8, 4) on the right side becomes (32, 16), whose side node is 5.
    const uint32_t scale = 32 / a;
    const int16_t node = T().sideNode[ly * scale * TRN_GRID_SIDE + lx * scale];
    ASSERTMSG(node != NO_NODE, "node != NO_NODE");
    ForceSplit(b, static_cast<uint32_t>(node));
}

// Splits node n together with its partner, first creating whichever of them is absent by splitting
// its parent, n / 2 - 1. Each recursive call goes to a coarser level, so it ends at the latest at
// nodes 0 and 1, which every leaf has from Begin.
void CTrnTriangulation::ForceSplit(uint32_t b, uint32_t n) {
    if (NodeSplit(b, n))
        return;
    const TrnBoxInfo& box = TrnBox(b);
    ASSERTMSG(n < 2u * box.size * box.size - 2, "n < 2u * box.size * box.size - 2");
    if (!Exists(b, n))
        ForceSplit(b, n / 2 - 1);
    const int16_t partner = T().partner[n];
    if (partner != NO_NODE && !Exists(b, static_cast<uint32_t>(partner)))
        ForceSplit(b, static_cast<uint32_t>(partner) / 2 - 1);
    if (NodeSplit(b, n))
        return;
    SetExists(b, 2 * n + 2);
    SetExists(b, 2 * n + 3);
    if (partner != NO_NODE) {
        SetExists(b, 2 * static_cast<uint32_t>(partner) + 2);
        SetExists(b, 2 * static_cast<uint32_t>(partner) + 3);
        return;
    }
    // A side was halved: its midpoint is a vertex of the box across it too.
    const uint32_t scale = 32 / box.size;
    const Point m = T().nodes[2 * n + 2][0];
    // This is how refinement travels: reaching a point near the end of a side first halves the
    // whole side, and each such midpoint is queued for the neighbouring leaf.
    Require(box.x + m.x / scale, box.y + m.y / scale);
}

// With a null output it only counts, so a caller can size its buffer first. Both children keep the
// winding of their parent, so all emitted triangles are wound alike.
uint32_t CTrnTriangulation::EmitNode(uint32_t b, uint32_t n, uint16_t* out) const {
    if (NodeSplit(b, n)) {
        const uint32_t first = EmitNode(b, 2 * n + 2, out);
        return first + EmitNode(b, 2 * n + 3, out ? out + first : nullptr);
    }
    if (out) {
        const TrnBoxInfo& box = TrnBox(b);
        const uint32_t scale = 32 / box.size;
        for (uint32_t k = 0; k < 3; ++k) {
            const Point p = T().nodes[n][k];
            // The division is exact, because the nodes a box of this size can use have corners on
            // multiples of the scale.
            out[k] = static_cast<uint16_t>((box.y + p.y / scale) * TRN_GRID_SIDE + box.x + p.x / scale);
        }
    }
    return 3;
}

// The buffer must hold up to 6144 indices: a leaf of a cells yields at most 2a^2 triangles, so a
// chunk never exceeds 2048.
uint32_t CTrnTriangulation::Emit(uint16_t* out) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_leafCount; ++i) {
        count += EmitNode(m_leaves[i], 0, out ? out + count : nullptr);
        count += EmitNode(m_leaves[i], 1, out ? out + count : nullptr);
    }
    return count;
}

uint32_t CTrnTriangulation::TriangleCount() const {
    return Emit(nullptr) / 3;
}

void TrnTriangulateGroup(uint32_t count, const CTrnBoxMap* const* maps, const int32_t (*neighbours)[TRN_DIRECTIONS],
                         CTrnTriangulation* const* out) {
    auto splits = [&](uint32_t i, uint32_t d) { return out[i] ? out[i]->Splits(d) : TRN_FULL_SIDE; };
    TFArray<uint64_t> corners;
    corners.SetCount(count * TRN_DIRECTIONS);
    // All corner masks are gathered before the next loop, which reads those of neighbours with
    // higher indices too. For a null triangulation the map is not read.
    for (uint32_t i = 0; i < count; ++i) {
        if (out[i])
            maps[i]->SideCorners(&corners[i * TRN_DIRECTIONS]);
        else
            for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
                corners[i * TRN_DIRECTIONS + d] = TRN_FULL_SIDE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!out[i])
            continue;
        out[i]->Begin(*maps[i]);
        for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d) {
            const int32_t n = neighbours[i][d];
            if (n >= 0)
                out[i]->Receive(d, corners[static_cast<uint32_t>(n) * TRN_DIRECTIONS + (d ^ 1)]);
        }
    }
    // Sides only gain vertices, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (!out[i])
                continue;
            for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
                if (neighbours[i][d] >= 0)
                    changed |= out[i]->Receive(d, splits(static_cast<uint32_t>(neighbours[i][d]), d ^ 1));
        }
    }
}

}  // namespace NMap
