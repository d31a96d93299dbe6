#pragma once
// Level of detail of a terrain chunk. Its 32 x 32 cells are covered by a
// quadtree of square boxes (the box map) that the camera distance and the
// height error of each box split; each leaf box is drawn with a bintree of
// right triangles, refined along the box sides exactly as far as needed for
// every vertex on a side to be a vertex of the boxes on both sides of it.
//
// Boxes are numbered breadth first: box 0 is the chunk, the children of box
// b are 4b + 1 (top left), 4b + 2 (top right), 4b + 3 (bottom left) and
// 4b + 4 (bottom right). Boxes below TRN_SPLIT_BOXES can split and carry an
// error. Grid points are (x, y) with x, y in 0..32, y growing toward smaller
// world y; a point's canonical vertex number is 33y + x.

#include "Core/Basics/Types.h"

namespace NMap {

constexpr uint32_t TRN_CHUNK_CELLS = 32;
constexpr uint32_t TRN_GRID_SIDE = TRN_CHUNK_CELLS + 1;
constexpr uint32_t TRN_GRID_POINTS = TRN_GRID_SIDE * TRN_GRID_SIDE;
constexpr uint32_t TRN_BOXES = 1365;
constexpr uint32_t TRN_SPLIT_BOXES = 341;
constexpr uint32_t TRN_BOX_BYTES = 172;
constexpr uint32_t TRN_TRI_BYTES = 512;
constexpr uint32_t TRN_BOX_MAP_BYTES = TRN_BOX_BYTES + TRN_TRI_BYTES;
constexpr uint32_t TRN_FULL_LEAVES = 1024;
constexpr uint32_t TRN_FULL_SIGNATURE = 0xFFFFFFFFu;
// Bytes of the fields block: 341 peaks (u16), then 341 errors.
constexpr uint32_t TRN_FIELDS_BYTES = 1023;
constexpr uint32_t TRN_ERROR_FIELD_OFFSET = 682;
constexpr uint32_t TRN_NEAR_INDEX_COUNT = 6144;
constexpr uint32_t TRN_ERROR_SPLIT = 40;
constexpr uint32_t TRN_ERROR_MERGE = 6;

// Directions toward a neighbour chunk; the opposite of d is d ^ 1.
enum : uint32_t { TRN_DIR_LEFT = 0, TRN_DIR_RIGHT = 1, TRN_DIR_TOP = 2, TRN_DIR_BOTTOM = 3, TRN_DIRECTIONS = 4 };

struct TrnBoxInfo {
    uint8_t x;
    uint8_t y;
    uint8_t size;
    uint8_t edges;  // bit d: the box touches chunk side d
    uint16_t triOffset;
};
const TrnBoxInfo& TrnBox(uint32_t box);

// (d^4 * 1e-13 + d) * 0.0002 for a camera distance d.
float TrnDistanceMetric(float distance);

// The heights of a chunk: the 35 x 35 block addressed at vertex (0, 0).
struct TrnChunkHeights {
    const float* origin;
    float At(int32_t x, int32_t y) const { return origin[x + y * 35]; }
};

// The error of every splittable box: the root mean square distance of its
// samples from its two corner planes, scaled and capped at 255.
void TrnComputeErrorField(const TrnChunkHeights& heights, uint8_t error[TRN_SPLIT_BOXES]);
// The peak (vertex number of the smallest height) of every splittable box,
// and the chunk's height range.
void TrnComputePeakField(const TrnChunkHeights& heights, uint16_t peak[TRN_SPLIT_BOXES], float* greatest,
                         float* least);

class CTrnBoxMap {
public:
    // Only the root, a leaf.
    void Clear();
    // Every splittable box split: 1024 leaves of one cell.
    void SetFull();
    bool IsPresent(uint32_t box) const {
        return box == 0 || (m_data[1 + (box - 1) / 8] >> ((box - 1) % 8) & 1);
    }
    bool IsSplit(uint32_t box) const { return box < TRN_SPLIT_BOXES && IsPresent(4 * box + 1); }
    void Split(uint32_t box);
    uint32_t Count() const { return m_count; }
    bool SameAs(const CTrnBoxMap& other) const {
        return m_count == other.m_count && m_signature == other.m_signature;
    }
    // The leaves, in a path order in which consecutive boxes share a side.
    uint32_t ListLeaves(uint16_t* out) const;
    // Per side d, bit i: grid point i along it is a corner of a leaf there.
    void SideCorners(uint64_t out[TRN_DIRECTIONS]) const;

    uint8_t m_data[TRN_BOX_MAP_BYTES];
    uint32_t m_count = 1;
    uint32_t m_signature = 0;
};

// Evaluates the box map for the camera: cornerMetric holds the distance
// metric at grid points (0,0), (32,0), (0,32) and (32,32). Returns the edge
// mask (bit d) of the boxes whose split changed against previous.
uint32_t TrnEvaluateBoxMap(const uint8_t error[TRN_SPLIT_BOXES], const float cornerMetric[4],
                           const CTrnBoxMap& previous, CTrnBoxMap* out);

// The bintree triangulation of one chunk's leaves. Begin lists the leaves
// and gives every leaf its two halves; Require adds grid points on leaf
// sides (points on the chunk border come from the neighbours) and refines
// until every vertex on a leaf side is a vertex of every leaf that shares it.
class CTrnTriangulation {
public:
    void Begin(const CTrnBoxMap& map);
    // Requires the points of the mask along chunk side d; true when the
    // triangulation gained a vertex anywhere.
    bool RequireSide(uint32_t side, uint64_t mask);
    // Requires points along chunk side d that the neighbour there has, and
    // remembers them as the neighbour's, so they are never sent back; true
    // when the triangulation gained a vertex.
    bool Receive(uint32_t side, uint64_t mask);
    // The vertices the triangulation has along chunk side d.
    uint64_t Side(uint32_t side) const;
    // Those of them the neighbour across side d does not already have: the
    // side's vertices less the ones received from there.
    uint64_t Splits(uint32_t side) const { return Side(side) & ~m_received[side]; }
    // Three canonical vertex numbers per triangle; returns the index count.
    uint32_t Emit(uint16_t* out) const;
    uint32_t TriangleCount() const;

private:
    void Require(uint32_t x, uint32_t y);
    void Settle();
    void InsertIntoLeaf(uint32_t box, uint32_t x, uint32_t y);
    void ForceSplit(uint32_t box, uint32_t node);
    bool Exists(uint32_t box, uint32_t node) const;
    bool NodeSplit(uint32_t box, uint32_t node) const;
    void SetExists(uint32_t box, uint32_t node);
    uint32_t EmitNode(uint32_t box, uint32_t node, uint16_t* out) const;

    uint8_t m_triBits[TRN_TRI_BYTES];
    uint16_t m_leafOfCell[TRN_CHUNK_CELLS * TRN_CHUNK_CELLS];
    uint16_t m_leaves[TRN_FULL_LEAVES];
    uint32_t m_leafCount = 0;
    uint8_t m_required[TRN_GRID_POINTS];
    uint16_t m_queue[TRN_GRID_POINTS];
    uint32_t m_queueCount = 0;
    uint32_t m_vertexCount = 0;
    uint64_t m_received[TRN_DIRECTIONS] = {};
};

// Every point of a side: a chunk drawn at full resolution.
constexpr uint64_t TRN_FULL_SIDE = (1ull << TRN_GRID_SIDE) - 1;

// Triangulates a group of chunks so that neighbours share the same vertices
// along their common sides: neighbours[i][d] is the index of the chunk
// across side d of chunk i, or -1. Each chunk takes the leaf corners of its
// neighbours' box maps along its sides, then the vertices their
// triangulations put there, until no side changes. A null triangulation
// stands for a chunk drawn at full resolution: every point of its sides is
// a vertex.
void TrnTriangulateGroup(uint32_t count, const CTrnBoxMap* const* maps, const int32_t (*neighbours)[TRN_DIRECTIONS],
                         CTrnTriangulation* const* out);

// The fixed full-resolution index list: rows 0 to 31, even rows left to
// right and odd rows right to left.
const uint16_t* TrnNearIndices();

}  // namespace NMap
