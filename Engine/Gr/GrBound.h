#pragma once
// Bounds: every bound is kept as a box (centre and half extents) and as the
// sphere around it. Also the 16-bit packed boxes in which models keep the
// local bounds of their geometry groups, and box arithmetic on centre and
// extent vectors of four floats (the fourth lanes are carried, not used).

#include "Core/Basics/Geometry.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

// At least one extent component is at most the radius plus this.
constexpr float GR_BOUND_TOLERANCE = 1.0f;

struct GrBound {
    Vec3 m_boxExtent;
    Vec3 m_center;
    // Set to 1 by the model layer when it stores a world bound.
    uint32_t m_valid;
    float m_sphereRadius;
};
static_assert(sizeof(GrBound) == 32);

struct BoundsVec4 {
    float x, y, z, w;
};

// A box as a centre and an extent.
struct BoundsBox {
    BoundsVec4 center;
    BoundsVec4 extent;
};

// Centre then extent, each three half floats whose exponent 31 is an
// ordinary exponent (the largest magnitude is 131008).
struct GrPackedBox {
    uint16_t center[3];
    uint16_t extent[3];
};
static_assert(sizeof(GrPackedBox) == 12);

void GrBoundSetMinMax(GrBound* bound, const Vec3& min, const Vec3& max);
// Reads x, y, z at the start of each stride; count 0 gives all zeros.
void GrBoundSetPoints(GrBound* bound, uint32_t count, const void* first, uint32_t stride);
// Centre and radius.
void GrBoundSetSphere(GrBound* bound, const float sphere[4]);
void GrBoundSetSpheres(GrBound* bound, uint32_t count, const float (*spheres)[4]);
void GrBoundSetCenterExtent(GrBound* bound, const BoundsVec4& center, const BoundsVec4& extent);

// Along a ray of unit direction to the sphere: 0 from inside, +infinity on
// a miss.
float GrBoundRayDistance(const GrBound* bound, const Vec3& origin, const Vec3& dir);
// 1 when the sphere touches the cone whose radius at distance t is t x spread.
uint32_t GrBoundTestCone(const GrBound* bound, const Vec3& origin, const Vec3& dir, float spread);
// 1 when the sphere touches the ray widened by radius.
uint32_t GrBoundTestCapsule(const GrBound* bound, const Vec3& origin, const Vec3& dir, float radius);
// Planes left, bottom, right, top, far (0 and 2, 1 and 3 opposite); length
// far - near. 1 when inside or crossing, with the depth in 0..1 when asked.
uint32_t GrBoundTestFrustum(const GrBound* bound, const PlaneF* planes, float length, float* depth);

inline float BoundsPlaneDistance(const PlaneF& plane, const Vec3& p) {
    return plane.nx * p.x + plane.ny * p.y + plane.nz * p.z + plane.d;
}

Vec3 BoundsHalfToVec(const uint16_t half[3]);
void BoundsVecToHalf(const Vec3& v, uint16_t half[3]);

BoundsBox BoundsFromMinMax(const BoundsVec4& min, const BoundsVec4& max);
BoundsVec4 BoundsTransformPoint(const Mat34& m, const BoundsVec4& p);
BoundsBox BoundsTransformBox(const BoundsBox& box, const Mat34& m);
BoundsBox BoundsUnion(const BoundsBox& a, const BoundsBox& b);
BoundsBox BoundsUnpack(const GrPackedBox& packed);
void BoundsPack(const BoundsBox& box, GrPackedBox* packed);
// The packed box enclosing a run of packed boxes (count > 0).
void BoundsPackGroups(const GrPackedBox* run, uint32_t count, GrPackedBox* dest);

// A running min/max box.
struct BoundsMinMax {
    float lo[3];
    float hi[3];

    void Clear();
    bool IsEmpty() const { return lo[0] > hi[0]; }
    void AddBox(const BoundsBox& box);
    void AddPoint(const Vec3& p);
    BoundsBox ToBox() const;
};
