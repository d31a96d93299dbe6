// Terrain chunk vertices and geosets.

#include "Engine/Map/TerrainClient/TrnGeometry.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Map/TerrainClient/TextureProjection.h"

#include <cmath>
#include <cstring>

namespace NMap {

namespace {

// Turns one chunk's height grid into a vertex buffer and hands it, with its index list, to the
// graphics layer as a geoset with bounds. TrnBuildGeoset drives the work: it moves the format
// word, fills a static scratch buffer through the near or far filler, then creates the geoset
// directly or through texture projection. Both fillers first have MakeLayout check the moved
// format and cache per-set scale and offset, which WriteVertex then applies to each grid point. A
// vertex count of zero stops the build before anything is created.
constexpr float WORLD_UV_SCALE = 96.0f;

struct Layout {
    uint32_t fvf;
    uint32_t stride;
    uint32_t sets;
    bool normal;
    float scale[TRN_MAX_PROJ_SETS];
    float offset[TRN_MAX_PROJ_SETS][2];
};

// False (logged) for a format that a terrain vertex cannot have.
bool MakeLayout(const TrnGeometryInput& input, uint32_t movedFvf, Layout* out) {
    out->fvf = movedFvf;
    out->sets = TrnUvSetCount(movedFvf);
    out->normal = (movedFvf & GR_FVF_NORMAL) != 0;
    out->stride = GrFvfCalcStride(movedFvf);
    constexpr uint32_t refused =
        GR_FVF_GROUP | GR_FVF_DIFFUSE | GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    // Nothing but position, normal and half-float sets, in that order.
    const uint32_t plain = 12 + (out->normal ? 12 : 0) + 4 * out->sets;
    // The stride must equal the plain sum, so a component that the flag list does not name is
    // still caught: with a normal and two sets it must be 12 + 12 + 8 = 32. The limit on sets also
    // keeps the loop below inside the scale and offset arrays.
    if (!(movedFvf & GR_FVF_POSITION) || (movedFvf & refused) || out->stride > CHUNK_MAX_VERT_SIZE ||
        out->stride != plain || out->sets > TRN_MAX_PROJ_SETS) {
        LogPrintf(LOG_ERROR, "Terrain: chunk [%u, %u] has a vertex format 0x%08x it cannot draw", input.chunkX,
                  input.chunkY, input.fvf);
        return false;
    }
    for (uint32_t s = 0; s < out->sets; ++s) {
        if (!TrnUvSet(s, input, &out->scale[s], out->offset[s])) {
            LogPrintf(LOG_ERROR, "Terrain: chunk [%u, %u] asks for texture set %u, which it has no coordinates for",
                      input.chunkX, input.chunkY, s);
            return false;
        }
    }
    return true;
}

// Central differences over the neighbouring points, so heights are read one step beyond the grid,
// from -1 to 33. The neighbours lie 192 apart; dividing by 96 doubles the slope, which the z of -2
// matches. A rise of 192 between them along x gives (2, 0, -2), normalized to about (0.707, 0,
// -0.707). The y difference is reversed because rows run towards smaller world y.
Vec3 VertexNormal(const TrnChunkHeights& h, int32_t x, int32_t y) {
    const float nx = (h.At(x + 1, y) - h.At(x - 1, y)) / 96.0f;
    const float ny = (h.At(x, y - 1) - h.At(x, y + 1)) / 96.0f;
    const float length = std::sqrt(nx * nx + ny * ny + 4.0f);
    return length < 1e-6f ? Vec3{0, 0, 0} : Vec3{nx / length, ny / length, -2.0f / length};
}

void WriteVertex(const TrnGeometryInput& input, const Layout& layout, uint32_t x, uint32_t y, uint8_t* out) {
    const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    const float position[3] = {input.originX + 96.0f * static_cast<float>(x),
                               input.originY - 96.0f * static_cast<float>(y), input.heights.At(ix, iy)};
    memcpy(out, position, 12);
    out += 12;
    if (layout.normal) {
        const Vec3 n = VertexNormal(input.heights, ix, iy);
        const float normal[3] = {n.x, n.y, n.z};
        memcpy(out, normal, 12);
        out += 12;
    }
    for (uint32_t s = 0; s < layout.sets; ++s) {
        const uint16_t uv[2] = {
            MathFloatToHalf(static_cast<float>(x) * layout.scale[s] - layout.offset[s][0]),
            MathFloatToHalf(static_cast<float>(y) * layout.scale[s] - layout.offset[s][1]),
        };
        memcpy(out, uv, 4);
        out += 4;
    }
}

}  // namespace

uint32_t TrnMoveFvf(uint32_t fvf) {
    return (fvf | (fvf & GR_FVF_TEXCOORD_BITS) << 8) & ~GR_FVF_TEXCOORD_BITS;
}

uint32_t TrnUvSetCount(uint32_t movedFvf) {
    return GR_FVF_TEXCOORD_COUNT_F16(movedFvf);
}

bool TrnUvSet(uint32_t set, const TrnGeometryInput& input, float* scale, float offset[2]) {
    const float n = static_cast<float>(TRN_PAGE_CHUNKS);
    const float px = static_cast<float>(input.chunkX % TRN_PAGE_CHUNKS) / n;
    const float py = static_cast<float>(input.chunkY % TRN_PAGE_CHUNKS) / n;
    switch (set) {
    // Insets the chunk by half a texel at both ends so that filtering stays within its own part of
    // the page. With 4 chunks of 128 texels, chunkX 5 has px 0.25, and u runs from 0.25 + 1/1024
    // at x = 0 to 0.25 + 255/1024 at x = 32.
    case 0: {
        const float p = static_cast<float>(TRN_PAGE_TEXELS);
        const float o = -1.0f / (2.0f * p) / n;
        *scale = (1.0f - 1.0f / p) / 32.0f / n;
        offset[0] = o - px;
        offset[1] = o - py;
        return true;
    }
    case 1:
    // Centres the coordinates on the chunk: a tiling of 8 runs from -4 to 4.
    case 2: {
        const float tiling = input.tiling[set];
        *scale = tiling / 32.0f;
        offset[0] = offset[1] = tiling / 2.0f;
        return true;
    }
    case 3:
    case 5:
        *scale = WORLD_UV_SCALE;
        offset[0] = -px;
        offset[1] = -py;
        return true;
    // Set 4 ends up here, so MakeLayout refuses a format with five or more sets.
    default:
        return false;
    }
}

uint32_t TrnFillFar(const TrnGeometryInput& input, uint32_t movedFvf, uint16_t* indices, uint32_t indexCount,
                    uint8_t* out) {
    Layout layout;
    if (!MakeLayout(input, movedFvf, &layout))
        return 0;
    uint16_t renumber[TRN_GRID_POINTS];
    // 0xFFFF marks a point not yet written; it cannot clash with a new number, as the grid has
    // only 1089 points.
    memset(renumber, 0xFF, sizeof(renumber));
    uint32_t count = 0;
    for (uint32_t i = 0; i < indexCount; ++i) {
        const uint16_t v = indices[i];
        // Indices 66, 68, 66 become 0, 1, 0, and vertex 0 is taken from column 0, row 2. Each
        // incoming index must be below TRN_GRID_POINTS.
        if (renumber[v] == 0xFFFF) {
            renumber[v] = static_cast<uint16_t>(count);
            WriteVertex(input, layout, v % TRN_GRID_SIDE, v / TRN_GRID_SIDE, out + count * layout.stride);
            ++count;
        }
        indices[i] = renumber[v];
    }
    return count;
}

uint32_t TrnFillNear(const TrnGeometryInput& input, uint32_t movedFvf, uint8_t* out) {
    Layout layout;
    if (!MakeLayout(input, movedFvf, &layout))
        return 0;
    if (layout.sets < TRN_NEAR_MIN_SETS || layout.sets > TRN_NEAR_MAX_SETS) {
        LogPrintf(LOG_ERROR, "Terrain: chunk [%u, %u] has %u texture sets in its near format 0x%08x, not %u to %u",
                  input.chunkX, input.chunkY, layout.sets, input.fvf, TRN_NEAR_MIN_SETS, TRN_NEAR_MAX_SETS);
        return 0;
    }
    for (uint32_t y = 0; y < TRN_GRID_SIDE; ++y)
        for (uint32_t x = 0; x < TRN_GRID_SIDE; ++x)
            WriteVertex(input, layout, x, y, out + (y * TRN_GRID_SIDE + x) * layout.stride);
    return TRN_GRID_POINTS;
}

CIGrGeoset* TrnBuildGeoset(const TrnGeometryInput& input, bool nearDetail, uint16_t* indices, uint32_t indexCount) {
    const uint32_t fvf = TrnMoveFvf(input.fvf);
    // Shared by all calls, so only one build may run at a time. It holds a full grid at the
    // largest stride MakeLayout accepts.
    static uint8_t s_scratch[CHUNK_MAX_VERT_SIZE * TRN_GRID_POINTS];
    memset(s_scratch, 0, sizeof(s_scratch));
    const uint32_t vertexCount =
        nearDetail ? TrnFillNear(input, fvf, s_scratch) : TrnFillFar(input, fvf, indices, indexCount, s_scratch);
    if (!vertexCount)
        return nullptr;
    CIGrGeoset* geoset = nullptr;
    const uint32_t sets = TrnUvSetCount(fvf);
    // Projection takes its scale and offset from set 1, which a format with fewer than two sets
    // lacks.
    if (input.noProjection || sets < 2) {
        geoset = GrFrameGraphics()->GrGeosetCreateMulti(1, &fvf, vertexCount, s_scratch, indexCount, indices,
                                                        TRN_GEOSET_CATEGORY);
    } else {
        float scale = 0, offset[2] = {};
        TrnUvSet(1, input, &scale, offset);
        const float tile = WORLD_UV_SCALE;
        geoset = TextureProjectionBuild(1, &fvf, vertexCount, s_scratch, fvf, indices, indexCount, TRN_PROJ_UVS,
                                        offset, &scale, &tile, TRN_GEOSET_CATEGORY);
    }
    if (!geoset)
        return nullptr;
    const float halfZ = (input.greatest - input.least) / 2.0f;
    // Centre, half extents and radius. The chunk spans 32 steps of 96, or 3072, hence 1536; y is
    // subtracted because the origin holds the greatest y. The radius reaches the box corners,
    // about 2172 for a flat chunk.
    const float bounds[1][7] = {{input.originX + 1536.0f, input.originY - 1536.0f,
                                 (input.greatest + input.least) / 2.0f, 1536.0f, 1536.0f, halfZ,
                                 std::sqrt(2.0f * 1536.0f * 1536.0f + halfZ * halfZ)}};
    GrGeosetSetBounds(geoset, bounds, 1);
    return geoset;
}

}  // namespace NMap
