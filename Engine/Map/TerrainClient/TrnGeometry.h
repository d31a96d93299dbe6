#pragma once
// The geoset of a terrain chunk: vertices in the vertex format of the
// chunk's material layer (position, optional normal, half-float texture
// coordinate pairs), texture coordinates for the terrain's paged image and
// for tiled detail textures, the index list and a bounding box.

#include "Engine/Map/TerrainClient/TrnLod.h"

class CIGrGeoset;

namespace NMap {

constexpr uint32_t CHUNK_MAX_VERT_SIZE = 80;
constexpr uint32_t TRN_PAGE_TEXELS = 128;
constexpr uint32_t TRN_PAGE_CHUNKS = 512 / TRN_PAGE_TEXELS;
constexpr uint32_t MAP_TRN_UV_SETS = 3;
constexpr uint32_t TRN_MAX_PROJ_SETS = 7;
constexpr uint32_t TRN_PROJ_UVS[TRN_MAX_PROJ_SETS] = {0, 1, 0, 0, 0, 0, 0};
constexpr uint32_t TRN_GEOSET_CATEGORY = 84;
// A near chunk's vertices carry the page set and one or two tiled sets.
constexpr uint32_t TRN_NEAR_MIN_SETS = 2;
constexpr uint32_t TRN_NEAR_MAX_SETS = MAP_TRN_UV_SETS;

struct TrnGeometryInput {
    uint32_t fvf;  // the material layer's format word
    uint8_t tiling[MAP_TRN_UV_SETS];
    uint32_t chunkX;
    uint32_t chunkY;
    float originX;  // the chunk's corner of least x and greatest y
    float originY;
    TrnChunkHeights heights;
    float greatest;
    float least;
    uint32_t noProjection;  // the terrain marks the chunk unprojected
};

// The format with its texture-coordinate field moved to the half-float bits.
uint32_t TrnMoveFvf(uint32_t fvf);
// The number of texture-coordinate sets of a moved format.
uint32_t TrnUvSetCount(uint32_t movedFvf);
// Scale and offset of a texture-coordinate set: (u, v) = (x, y) * scale - offset;
// false for a set the terrain has no coordinates for.
bool TrnUvSet(uint32_t set, const TrnGeometryInput& input, float* scale, float offset[2]);

// Writes the vertices an index list uses, in order of first use, into out
// and renumbers the list; returns the vertex count.
uint32_t TrnFillFar(const TrnGeometryInput& input, uint32_t movedFvf, uint16_t* indices, uint32_t indexCount,
                    uint8_t* out);
// Writes all 33 x 33 vertices in row order; returns 1089, or 0 (logged) for
// a format with fewer or more texture sets than a near chunk draws with.
uint32_t TrnFillNear(const TrnGeometryInput& input, uint32_t movedFvf, uint8_t* out);

// The geoset of the index list (canonical vertex numbers, rewritten for a
// far chunk) with one reference for the caller; null with an Error line
// when the format is not one a terrain vertex can have.
CIGrGeoset* TrnBuildGeoset(const TrnGeometryInput& input, bool nearDetail, uint16_t* indices, uint32_t indexCount);

}  // namespace NMap
