#pragma once
// Builds a decal's own triangles from the world triangles near it: faces
// turned away from the decal are dropped, the rest are clipped to the decal
// box, fanned, given two texture-coordinate sets by a planar, spherical or
// cylindrical projection and lifted one unit off the surface along the
// projection axis. Not re-entrant: the scratch arrays are process-wide.

#include <cstddef>
#include <vector>

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

// Vertex format code of DecalVertex for the graphics layer.
constexpr uint32_t DECAL_VERTEX_FORMAT = 0x369;

struct DecalVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 tangent;
    Vec3 binormal;
    Vec2 uv0;
    Vec2 uv1;
};
static_assert(sizeof(DecalVertex) == 64);
static_assert(offsetof(DecalVertex, normal) == 12);
static_assert(offsetof(DecalVertex, tangent) == 24);
static_assert(offsetof(DecalVertex, binormal) == 36);
static_assert(offsetof(DecalVertex, uv0) == 48);
static_assert(offsetof(DecalVertex, uv1) == 56);

enum DecalProjection : uint32_t {
    DECAL_PROJECTION_PLANAR = 0,
    DECAL_PROJECTION_SPHERICAL = 1,
    DECAL_PROJECTION_CYLINDRICAL = 2,
};

// Scale and offset of one texture-coordinate set (u then v); a negative
// offset mirrors that coordinate.
struct DecalUvSet {
    Vec2 scale;
    Vec2 offset;
};

struct DecalMeshParams {
    Vec3 position;     // box centre
    Vec3 halfExtents;  // along axisX, axisY, axisZ
    Vec3 axisX;
    Vec3 axisY;
    Vec3 axisZ;  // projection axis, axisX x axisY, out of the receiving surfaces
    DecalUvSet set0;
    DecalUvSet set1;
    uint32_t projection;  // DecalProjection; any other value builds nothing
    bool deriveFrames;    // frames from the clipped geometry, equal vertices welded
};

// A clip plane: a point p is inside when dot(normal, p) + offset >= 0.
struct DecalPlane {
    Vec3 normal;
    float offset;
};

using DecalPolygon = std::vector<Vec3>;

// The unit vector, or zero when v is shorter than 1e-6.
Vec3 DecalNormalizeOrZero(const Vec3& v);

// Appends the decal triangles of faces (three points per triangle) to the
// output arrays; indices start at baseIndex plus the vertices already there.
void DecalBuildMesh(const DecalMeshParams& params, const std::vector<Vec3>& faces, uint32_t baseIndex,
                    std::vector<DecalVertex>* vertices, std::vector<uint16_t>* indices);

// Clips the polygon to the inside of the plane (points within 1e-8 of it count
// as on the plane).
void DecalClipPolygon(DecalPolygon* polygon, const DecalPlane& plane);

// Gives every triangle's vertices its (unnormalised) face normal and tangent
// frame, then welds the vertices.
void DecalComputeFaceFrames(std::vector<uint16_t>* indices, std::vector<DecalVertex>* vertices, uint32_t baseIndex);

// Merges vertices of equal position and texture coordinates (their frames are
// summed), compacts the array, and normalises and orthogonalises every frame.
void DecalWeldVertices(std::vector<uint16_t>* indices, std::vector<DecalVertex>* vertices, uint32_t baseIndex);
