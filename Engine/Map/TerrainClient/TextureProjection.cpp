/*
 * Rewrites an indexed triangle list so that steep triangles take one texture coordinate from their
 * height, then makes a geoset of the result. The projector first works out from the vertex format
 * where the half-float texture sets lie and which of them are projected. It then goes through the
 * triangles in order, classes each by its normal and emits its corners, reusing a vertex already
 * emitted for the same class. Project has to succeed before the output is read, and the source
 * vertices and parameter arrays must stay in place until it is done.
 */
#include "Engine/Map/TerrainClient/TextureProjection.h"

#include "Core/Basics/Geometry.h"
#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrFvf.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace NMap {

namespace {

constexpr uint32_t CLASSES = 5;

// One entry per source vertex, with an output number for each class it has been emitted for.
// Numbers are stored plus one so that a zeroed entry means not emitted yet.
struct RemapEntry {
    const uint8_t* source;
    uint16_t slot[CLASSES];  // output number + 1, or 0
};

class CTextureProjector {
public:
    CTextureProjector(uint32_t vertexCount, const void* vertices, uint32_t fvf, const uint16_t* indices,
                      uint32_t indexCount, const uint32_t* projectedFlags, const float* offsets, const float* scales,
                      const float* tileSizes)
        : m_vertexCount(vertexCount), m_indices(indices), m_indexCount(indexCount), m_offsets(offsets),
          m_scales(scales) {
        ASSERTMSG(indexCount % 3 == 0, "m_srcIndexCount % 3 == 0");
        const uint32_t setBits = (fvf >> 16) & 0xFF;
        // Bits 16 to 23 of the format stand for the texture sets. The position of the highest one
        // gives the count: 0x30000 has its top bit at 17, and 17 - 15 = 2 sets.
        const uint32_t texCoordCount = setBits ? MathHighBitPos(fvf & GR_FVF_TEXCOORD_F16_BITS) - 15 : 0;
        ASSERTMSG(texCoordCount < MAX_UV_COUNT, "texCoordCount < MAX_UV_COUNT");
        m_stride = GrFvfCalcStride(fvf);
        m_uvOffset = GrFvfCalcFieldOffset(fvf, GR_FVF_TEXCOORD0_F16);
        for (uint32_t set = 0; set < texCoordCount; ++set)
            if (projectedFlags[set])
                m_projected[m_projCount++] = static_cast<uint8_t>(set);
        for (uint32_t k = 0; k < m_projCount; ++k)
            m_reciprocal[k] = 1.0f / tileSizes[k];
        m_outIndices.SetGrowStep(128);
        m_outIndices.Reserve(indexCount + indexCount / 3);
        m_outVertices.SetGrowStep(256);
        m_outVertices.Reserve((vertexCount + vertexCount / 3) * m_stride);
        m_remap.resize(vertexCount);
        // The entries point into the caller's vertex array; nothing is copied until a vertex is
        // emitted.
        for (uint32_t i = 0; i < vertexCount; ++i)
            m_remap[i].source = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(i) * m_stride;
    }

    // False (logged) when the output runs out of vertex numbers.
    bool Project() {
        ASSERTMSG(m_projCount > 0, "m_projCount > 0");
        for (uint32_t t = 0; t < m_indexCount; t += 3) {
            const uint16_t i[3] = {m_indices[t], m_indices[t + 1], m_indices[t + 2]};
            for (uint16_t index : i)
                ASSERTMSG(index < m_vertexCount, "index < m_srcVertexCount");
            Vec3 n;
            MathTriangleNormal(&n, Position(i[0]), Position(i[1]), Position(i[2]));
            uint32_t cls;
            float sign;
            // For a unit normal, 0.5 means a slope of up to 60 degrees counts as flat. Among the
            // steeper ones a tie between x and y goes to y, and a zero normal ends in class 1.
            if (std::fabs(n.z) >= 0.5f) {
                cls = 0, sign = 1.0f;
            } else if (std::fabs(n.y) < std::fabs(n.x)) {
                n.x > 0.0f ? (cls = 4, sign = 1.0f) : (cls = 3, sign = -1.0f);
            } else {
                n.y > 0.0f ? (cls = 2, sign = -1.0f) : (cls = 1, sign = 1.0f);
            }
            for (uint16_t index : i) {
                uint32_t out;
                if (!Emit(index, cls, sign, &out)) {
                    LogPrintf(LOG_ERROR, "TextureProjection: more than %u vertices", TEXTURE_PROJECTION_MAX_VERTICES);
                    return false;
                }
                m_outIndices.Add(static_cast<uint16_t>(out));
            }
        }
        return true;
    }

    uint32_t OutVertexCount() const { return m_outCount; }
    const TFArray<uint8_t>& OutVertices() const { return m_outVertices; }
    const TFArray<uint16_t>& OutIndices() const { return m_outIndices; }

private:
    Vec3 Position(uint32_t index) const {
        Vec3 p;
        memcpy(&p, m_remap[index].source, sizeof(p));
        return p;
    }

    bool Emit(uint32_t index, uint32_t cls, float sign, uint32_t* out) {
        RemapEntry& entry = m_remap[index];
        if (entry.slot[cls]) {
            *out = entry.slot[cls] - 1u;
            return true;
        }
        // Checked before the count goes up, so the stored number plus one reaches 65535 at most
        // and cannot wrap to 0, which would read as not emitted.
        if (m_outCount >= TEXTURE_PROJECTION_MAX_VERTICES)
            return false;
        entry.slot[cls] = static_cast<uint16_t>(++m_outCount);
        const uint32_t base = m_outVertices.Count();
        m_outVertices.SetCount(base + m_stride);
        // Taken after the array has grown, since growing may move its storage.
        uint8_t* vertex = m_outVertices.Ptr() + base;
        memcpy(vertex, entry.source, m_stride);
        if (cls) {
            // With z 0, tile size 50000, scale 2 and offset 0.5: 125000 / 50000 is 2.5, cut to 2,
            // which gives 2 x 2 - 0.5 = 3.5 for a positive sign and -4.5 for a negative one.
            const float t = Position(index).z + TEXTURE_PROJECTION_HEIGHT_OFFSET;
            for (uint32_t k = 0; k < m_projCount; ++k) {
                const float cut = std::trunc(t * m_reciprocal[k]);
                // 2147483520 is the largest float below 2^31. Anything beyond it, or not a number,
                // has no defined conversion to int32_t and counts as tile 0.
                const int32_t tiles = std::fabs(cut) < 2147483520.0f ? static_cast<int32_t>(cut) : 0;
                const float w = static_cast<float>(tiles) * m_scales[k] * sign - m_offsets[k];
                const uint16_t half = MathFloatToHalf(w);
                // u for the walls facing x, v for those facing y.
                const uint32_t at = m_uvOffset + 4 * m_projected[k] + (cls >= 3 ? 0 : 2);
                memcpy(vertex + at, &half, sizeof(half));
            }
        }
        *out = m_outCount - 1;
        return true;
    }

    uint32_t m_vertexCount;
    const uint16_t* m_indices;
    uint32_t m_indexCount;
    const float* m_offsets;
    const float* m_scales;
    // Set numbers by ordinal; the first m_projCount entries are valid.
    uint8_t m_projected[MAX_UV_COUNT] = {};
    uint32_t m_projCount = 0;
    float m_reciprocal[MAX_UV_COUNT] = {};
    uint32_t m_stride;
    uint32_t m_uvOffset;
    TFArray<uint16_t> m_outIndices;
    TFArray<uint8_t> m_outVertices;
    uint32_t m_outCount = 0;
    std::vector<RemapEntry> m_remap;
};

}  // namespace

CIGrGeoset* TextureProjectionBuild(uint32_t bufferCount, const uint32_t* formats, uint32_t vertexCount,
                                   const void* vertices, uint32_t fvf, const uint16_t* indices, uint32_t indexCount,
                                   const uint32_t* projectedFlags, const float* offsets, const float* scales,
                                   const float* tileSizes, uint32_t category) {
    CTextureProjector projector(vertexCount, vertices, fvf, indices, indexCount, projectedFlags, offsets, scales,
                                tileSizes);
    // The output arrays belong to the projector and go away with it when this function returns.
    if (!projector.Project())
        return nullptr;
    return GrFrameGraphics()->GrGeosetCreateMulti(bufferCount, formats, projector.OutVertexCount(),
                                                  projector.OutVertices().Ptr(), projector.OutIndices().Count(),
                                                  projector.OutIndices().Ptr(), category);
}

}  // namespace NMap
