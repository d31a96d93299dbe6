#pragma once
// What the collision module reads of its map: the extent that the map's
// parameters module gives and the terrain of its terrain module, with the
// terrain's block sampler. The map answers through this interface until its
// module table hands the modules over.

#include "Core/Basics/Vector.h"

namespace MapCollide {

// Terrain block flag: the block has no collision.
constexpr uint32_t TERRAIN_BLOCK_FLAG_NO_COLLISION = 0x4;
// Samples of a terrain block side (32 cells, sharing edges).
constexpr uint32_t TERRAIN_BLOCK_SAMPLES = 33;
constexpr uint32_t TERRAIN_BLOCK_CELLS = 32;
constexpr float TERRAIN_SAMPLE_MAP_UNITS = 96.0f;

class ICollideMapSource {
public:
    // The map's extent rectangle in map units (x0, y0, x1, y1).
    virtual RectF GetExtent() = 0;
    // The terrain's sample rectangle (x0, y0, x1, y1 in samples); false
    // without terrain.
    virtual bool GetTerrainSampleRect(int32_t out[4]) = 0;
    // The flags of block (x / 32, y / 32).
    virtual uint32_t GetTerrainBlockFlags(int32_t blockX, int32_t blockY) = 0;
    // The terrain height in map units at a sample.
    virtual float GetTerrainHeight(int32_t sampleX, int32_t sampleY) = 0;

protected:
    ~ICollideMapSource() = default;
};

// A block sampler: the terrain and the block's first sample.
struct TerrainBlockSampler {
    ICollideMapSource* terrain;
    int32_t sampleX;
    int32_t sampleY;
};

// The terrain height in map units at sample (x, z) of the block.
float TerrainHeightAt(const TerrainBlockSampler& sampler, int32_t x, int32_t z);

constexpr uint32_t MAP_MODULE_COLLIDE = 2;

}  // namespace MapCollide
