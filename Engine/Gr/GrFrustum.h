#pragma once
// View frustums: immutable snapshots of the current view and projection
// with five bounding planes (left, bottom, right, top, far; no near plane),
// the apex and the four far corners, and the depth range. Normals point out:
// p is inside a plane when n . p + d <= 0.
//
// The transforms cache one current frustum; holders (the cache, cameras,
// models) give their reference back through GrFrustumRelease, which returns
// a frustum that nobody else holds to a pool for reuse.

#include "Core/Basics/Geometry.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrMatrix.h"

constexpr uint32_t GR_FRUSTUM_PLANES = 5;
constexpr uint32_t GR_FRUSTUM_POINTS = 5;

class CIGrFrustum : public CIGrIdObject {
public:
    CIGrFrustum() : CIGrIdObject(DDI_IDS) {}

    // From the view, the projection, its inverse and the depth range.
    void Build(const GrMatrix* view, const GrMatrix* projection, const GrMatrix* inverse, const float range[2]);

    GrMatrix m_view;
    GrMatrix m_projection;
    PlaneF m_planes[GR_FRUSTUM_PLANES];
    Vec3 m_points[GR_FRUSTUM_POINTS];
    float m_range[2];
    TLink<CIGrFrustum> m_link;
};

struct GrFrustumExtents {
    float nearZ;
    float farZ;
    // The near face.
    float left;
    float right;
    float top;
    float bottom;
    // 1 for a perspective projection, 0 for an orthographic one.
    uint32_t perspective;
    GrMatrix view;
};

// Gives a holder's reference back: the last one returns the frustum, without
// its id, to the tail of the pool.
void GrFrustumRelease(CIGrFrustum* frustum);
// Releases the cached current frustum (every change of transform 0 or 1).
void GrFrustumDropCurrent();
// Releases the cache and destroys the pooled frustums (the transforms'
// last reference).
void GrFrustumPoolEmpty();
uint32_t GrFrustumPoolCount();

void GrFrustumGetProjMatrix(const CIGrFrustum* frustum, Mat44* out);
void GrFrustumGetViewProjMatrix(const CIGrFrustum* frustum, Mat44* out);
void GrFrustumGetPlanesAndPoints(const CIGrFrustum* frustum, const PlaneF** planes, const Vec3** points);
const Vec3* GrFrustumGetPoints(const CIGrFrustum* frustum);
void GrFrustumGetCullData(const CIGrFrustum* frustum, uint32_t* id, const PlaneF** planes, float* length);
// Row 2 of the view (the view direction and its offset) and far - near.
void GrFrustumGetDepthAxis(const CIGrFrustum* frustum, float row[4], float* length);
void GrFrustumGetExtents(const CIGrFrustum* frustum, GrFrustumExtents* out);

// By id, for the device side: the view and projection 4x4, the eye, the
// depth range and, when extents is given, near, far, left, right, top and
// bottom.
void GrFrustumGetDrawData(uint32_t frustumId, Mat44* view, Mat44* projection, Vec3* eye, float range[2],
                          float* extents);
