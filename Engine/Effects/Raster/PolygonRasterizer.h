#pragma once
// Turns polygons given as integer edge lists into a one-bit-per-pixel
// coverage mask, stored as 8 x 8 blocks, and expands it into 8-bit images.
// Edges leave signed marks (3-bit counters, mod 8) in 32 x 64 pixel tiles; a
// horizontal scan per tile row turns the marks into inside masks.

#include <vector>

#include "Core/Basics/Types.h"

struct RasterPoint {
    int32_t x;
    int32_t y;
};

struct RasterDims {
    uint32_t x;
    uint32_t y;
};

class CPolygonRasterizer {
public:
    static constexpr uint32_t TILE_CX = 32;
    static constexpr uint32_t TILE_CY = 64;

    explicit CPolygonRasterizer(RasterDims dims);

    // dims.x must be a multiple of 32 and dims.y of 64.
    void SetDims(RasterDims dims);
    RasterDims GetDims() const { return m_dims; }
    // Adds an edge; clips it to the raster (an edge left of the raster moves
    // onto column 0, where it still closes the spans to its right).
    void AddEdge(RasterPoint p0, RasterPoint p1);
    // Rasterises the pending edges into the coverage (a union with what
    // earlier calls since the last Clear resolved).
    void Resolve();
    // image: dims.x * dims.y bytes, row-major; covered pixels become 255.
    void ExpandToBytes(uint8_t* image) const;
    void Clear();

    // Readers: the block mask (bit 8 * column + row) and the block flags.
    uint64_t GetBlock(uint32_t blockX, uint32_t blockY) const;
    bool IsBlockFull(uint32_t blockX, uint32_t blockY) const;
    bool IsBlockPartial(uint32_t blockX, uint32_t blockY) const;
    bool IsCovered(uint32_t x, uint32_t y) const;
    uint32_t GetPendingPointCount() const { return (uint32_t)m_pending.size(); }

private:
    struct Tile {
        // Three bit planes per column: bit r of each plane is row r's counter.
        uint64_t c0[TILE_CX];
        uint64_t c1[TILE_CX];
        uint64_t c2[TILE_CX];
    };

    void Clip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool downward);
    void RasterizeEdge(RasterPoint p0, RasterPoint p1);
    void ScanTile(Tile* tile, uint64_t* carry);
    void WriteTile(const Tile& tile, uint32_t tx, uint32_t ty);
    uint32_t BlockIndex(uint32_t blockX, uint32_t blockY) const { return blockY * (m_dims.x / 8) + blockX; }

    std::vector<uint64_t> m_coverage;
    std::vector<uint32_t> m_fullBlocks;
    std::vector<uint32_t> m_partialBlocks;
    std::vector<uint32_t> m_tileDirty;
    std::vector<Tile> m_tiles;
    uint32_t m_minX = 0;
    uint32_t m_minY = 0;
    uint32_t m_maxX = 0;
    uint32_t m_maxY = 0;
    RasterDims m_dims = {0, 0};
    std::vector<RasterPoint> m_pending;
};
