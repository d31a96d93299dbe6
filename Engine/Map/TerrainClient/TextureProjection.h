#pragma once
// Texture projection: an indexed triangle list whose texture coordinates
// follow a horizontal grid becomes a geoset in which steep triangles take a
// height-based coordinate in their projected sets. Triangles are classed by
// their normal (0 flat, 1 and 2 facing -y and +y, 3 and 4 facing -x and +x);
// a vertex shared by triangles of different classes gets one copy per class.

#include "Core/Basics/Types.h"

class CIGrGeoset;

namespace NMap {

constexpr uint32_t MAX_UV_COUNT = 8;
// Output vertex numbers are 16 bits wide.
constexpr uint32_t TEXTURE_PROJECTION_MAX_VERTICES = 65535;
// Heights are offset by this before they are cut into tiles.
constexpr float TEXTURE_PROJECTION_HEIGHT_OFFSET = 125000.0f;

// The geoset with one reference for the caller, or null (logged) when the
// output would need more than 65,535 vertices. offsets, scales and tileSizes
// are indexed by the ordinal of each projected set.
CIGrGeoset* TextureProjectionBuild(uint32_t bufferCount, const uint32_t* formats, uint32_t vertexCount,
                                   const void* vertices, uint32_t fvf, const uint16_t* indices, uint32_t indexCount,
                                   const uint32_t* projectedFlags, const float* offsets, const float* scales,
                                   const float* tileSizes, uint32_t category);

}  // namespace NMap
