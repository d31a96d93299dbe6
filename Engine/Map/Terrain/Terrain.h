#pragma once
// The terrain of a map: a grid of heights 96 units apart, kept per chunk of
// 32 x 32 cells in blocks of 35 x 35 floats (one border sample all round),
// the per-vertex tile layer and the per-chunk flags and surfaces; and the
// queries over it. Heights are z values and grow downwards.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class IBlockContextTool;

constexpr uint32_t MAP_CHUNK_SIZE = 32;
constexpr float TRN_VERTEX_SPACING = 96.0f;
constexpr uint32_t TRN_BLOCK_STRIDE = 35;
constexpr uint32_t TRN_BLOCK_FLOATS = TRN_BLOCK_STRIDE * TRN_BLOCK_STRIDE;
// A height pointer aims at vertex (0, 0), this many floats into its block.
constexpr uint32_t TRN_BLOCK_ORIGIN = TRN_BLOCK_STRIDE + 1;
constexpr uint32_t MAP_TILE_LAYERS = 4;
constexpr uint32_t TILE_FLAGS_PER_INDEX = 16;
constexpr uint32_t TRN_DIMS_MAX = 4096;
constexpr uint32_t TRN_VERTS_MAX = 16777216;
constexpr float TRN_NEW_MAP_HEIGHT = -100.0f;
constexpr float TRN_RAY_LENGTH_MAX = 40000.0f;
constexpr uint32_t TRN_CHUNK_VERSION = 14;
// Chunks of one block and the "btrn" record of one chunk.
constexpr uint32_t TRN_BLOCK_CHUNKS = 4;
constexpr uint32_t TRN_BTRN_RECORD_BYTES = 24;

struct TrnCoord {
    uint32_t x;
    uint32_t y;
};
// A vertex rectangle; x1 and y1 exclusive.
struct TrnRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

// The chunk cache: per chunk its pinned heights (vertex (0, 0) of its block,
// null when not pinned), its pin count and its height range.
struct TrnChunkCache {
    TrnCoord chunkDims{};
    TrnCoord vertDims{};
    TFArray<float*> heights;
    TFArray<uint32_t> refs;
    TFArray<float> minHeights;
    TFArray<float> maxHeights;
};

// Hands out the heights of a vertex rectangle one run of consecutive samples
// at a time. The right, lower and lower-right neighbours of any sample lie at
// +1, +35 and +36.
struct TrnHeightReader {
    const TrnChunkCache* cache;
    const float* current;
    uint32_t x0, y0, x1, y1;
    uint32_t x, y;
    float* const* chunkCursor;
    const float* runEnd;
    uint32_t runLength;

    void Seek(uint32_t vx, uint32_t vy);
    void Next();

private:
    uint32_t RunLengthAt(uint32_t vx) const;
    uint32_t RowOffset() const;
};

// Walks the samples of one chunk row by row.
struct TrnChunkHeightReader {
    const TrnChunkCache* cache;
    uint32_t chunkX, chunkY;
    const float* block;
    const float* current;
    const float* rowEnd;

    const float* Skip(uint32_t n);
};

// The map manager: heights, tile layers and the chunk table.
class CTerrainMapMgr {
public:
    CTerrainMapMgr(const TrnCoord& vertDims);
    ~CTerrainMapMgr();
    CTerrainMapMgr(const CTerrainMapMgr&) = delete;
    CTerrainMapMgr& operator=(const CTerrainMapMgr&) = delete;

    const TrnChunkCache& Cache() const { return m_cache; }
    uint32_t GetTileLayer(const TrnCoord& vertex) const;
    uint16_t GetSurfaceIndex(const TrnCoord& chunk, uint32_t layer) const;
    uint32_t GetChunkFlags(const TrnCoord& chunk) const;
    bool TestChunkFlags(const TrnCoord& chunk, uint32_t bits) const { return (GetChunkFlags(chunk) & bits) != 0; }
    bool IsPinned(const TrnCoord& chunk) const;
    void PinChunk(const TrnCoord& chunk);
    void UnpinChunk(const TrnCoord& chunk);
    void PinRect(const TrnRect& rect);
    void UnpinRect(const TrnRect& rect);
    // The chunk's 3072-unit square (within the terrain rectangle) and height range.
    void GetChunkBounds(const TrnCoord& chunk, const RectF& terrainRect, RectF* square, float* minHeight,
                        float* maxHeight) const;
    void SetBlockContext(IBlockContextTool* blocks, uint32_t usingBlocks);
    bool UsesBlocks() const { return m_usingBlocks != 0; }

    // Loading: false (logged) when a count disagrees with the dimensions.
    bool LoadHeights(uint32_t count, const float* heights);
    bool LoadTileFlags(uint32_t count, const uint32_t* flags);
    struct ChunkEntry {
        uint32_t flags;
        uint16_t surface[MAP_TILE_LAYERS];
    };
    TFArray<ChunkEntry>& ChunkTable() { return m_chunkTable; }
    void FillConstant(float value);
    void UnpinAll();

private:
    // Fills a 1225-float block and its height range.
    void FillChunk(const TrnCoord& chunk, float* block, float* minHeight, float* maxHeight);
    bool FillFromBlock(const TrnCoord& chunk, float* block, float* minHeight, float* maxHeight);
    uint32_t Index(const TrnCoord& chunk) const { return chunk.y * m_cache.chunkDims.x + chunk.x; }

    IBlockContextTool* m_blocks = nullptr;
    uint32_t m_usingBlocks = 0;
    const float* m_chunkData = nullptr;
    TrnChunkCache m_cache;
    TFArray<uint32_t> m_tileFlags;
    TFArray<ChunkEntry> m_chunkTable;
};

class ITerrainInternal : public ITerrain {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual uint32_t GetChunkFlags(const TrnCoord& chunk) const = 0;
    virtual void OpenReader(TrnHeightReader* reader, const TrnRect& rect) const = 0;
    virtual void OpenChunkReader(TrnChunkHeightReader* reader, const TrnCoord& chunk) const = 0;
    // The smallest height (highest ground) and mean unit normal in a circle;
    // true when any triangle touches it. Off the terrain the normal stays.
    virtual bool CircleQuery(float cx, float cy, float radius, float* height, Vec3* normal) const = 0;
    // True and the height inside the terrain rectangle; else false and 0.
    virtual bool HeightAt(float x, float y, float* height) const = 0;
    virtual uint16_t GetSurfaceIndex(const Vec2& position) const = 0;
    virtual bool GetVertexCoord(const Vec2& position, TrnCoord* coord) const = 0;
    // length in: the ray's length (capped at 40000); out: the hit distance.
    virtual bool RayCast(const Vec3& start, const Vec3& direction, float* length, float minDistance) const = 0;
    // t: the hit's parameter, 0 at start and 1 at end.
    virtual bool SegmentCast(const Vec3& start, const Vec3& end, const Vec3& direction, float* t,
                             float minT) const = 0;
    virtual bool SegmentCastPoints(const Vec3& start, const Vec3& end, float* t) const = 0;
    virtual TrnRect GetVertexRect() const = 0;
    virtual TrnCoord GetVertexDims() const = 0;
    virtual TrnCoord GetChunkDims() const = 0;
    virtual CTerrainMapMgr* GetMapMgr() = 0;
    virtual RectF GetRect() const = 0;
};

// The queries over the pinned chunks of a cache whose terrain rectangle is
// rect. A cell is two triangles split from its top-right to its bottom-left
// corner.
bool TrnQueryHeight(const TrnChunkCache& cache, const RectF& rect, float x, float y, float* height);
bool TrnQuerySegmentCast(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& end,
                         const Vec3& direction, float* t, float minT);
bool TrnQueryRayCast(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& direction,
                     float* length, float minDistance);
bool TrnQuerySegmentCastPoints(const TrnChunkCache& cache, const RectF& rect, const Vec3& start, const Vec3& end,
                               float* t);
bool TrnQueryCircle(const TrnChunkCache& cache, const RectF& rect, float cx, float cy, float radius, float* height,
                    Vec3* normal);

// The terrain of a chunk in memory (version 14); null (logged) when the
// chunk's counts disagree with its dimensions. The terrain takes the block
// context when given. A map type of 2 shares one terrain per GUID.
ITerrainInternal* TerrainCreateFromChunk(const void* chunk, uint32_t bytes, const uint32_t guid[4], uint32_t mapType,
                                         const RectF& mapRect, IBlockContextTool* blocks, uint32_t usingBlocks);
// A new map's flat terrain at -100, sized from the map rectangle; null
// (logged) when a side needs more than 4096 vertices.
ITerrainInternal* TerrainCreateFlat(const uint32_t guid[4], const RectF& mapRect, IBlockContextTool* blocks,
                                    uint32_t usingBlocks);
// The vertex count of a side of a new map of that extent.
uint32_t TerrainNewMapDim(float extent);
// The shared terrain of a GUID (with a reference), or null.
ITerrainInternal* TerrainFindShared(const uint32_t guid[4]);

}  // namespace NMap
