/*
 * Turns the current view and projection into a frustum of world-space points and outward planes,
 * and keeps it until a transform changes. GrTransGetCurrentFrustum builds on demand, taking an
 * object from the spare list or allocating one. GrFrustumDropCurrent ends the caching, and
 * GrFrustumRelease puts the object back on the list once its last holder lets go. The getters read
 * the stored snapshot, so they don't see later transform changes.
 */
#include "Engine/Gr/GrFrustum.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTransform.h"

namespace {

constexpr uint32_t FRUSTUM_CATEGORY = 33;

// The cache owns one reference to current, and the list owns one to each spare. Spares have no id.
// The link is a member of the frustum, so a frustum can be in the list only once.
struct FrustumPool {
    CIGrFrustum* current = nullptr;
    TList<CIGrFrustum> spare{ListLinkOffset(&CIGrFrustum::m_link)};
};

FrustumPool& Pool() {
    static FrustumPool s_pool;
    return s_pool;
}

// The order of the points decides which way the normal faces, so swapping two of them would turn
// the plane inside out. The offset is chosen so that point a gives a distance of 0.
void SetPlane(PlaneF* plane, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n;
    MathTriangleNormal(&n, a, b, c);
    *plane = {n.x, n.y, n.z, -MathDot(n, a)};
}

// Goes back through the projection into view space, then through the view into world space. A w of
// 0 lands at view depth 0 and a w of 1 at the far distance.
Vec3 Unproject(const GrMatrix* view, const GrMatrix* inverse, float x, float y, float w) {
    Vec3 world;
    GrMatrixInvTransformPoint(&world, view, GrMatrixTransformPoint(inverse, {x, y, w}));
    return world;
}

}  // namespace

void CIGrFrustum::Build(const GrMatrix* view, const GrMatrix* projection, const GrMatrix* inverse,
                        const float range[2]) {
    AssignId(DDI_ID_FRUSTUM);
    m_view = *view;
    m_projection = *projection;
    m_range[0] = range[0];
    m_range[1] = range[1];
    // Point 0 is the apex; 1 to 4 are the far corners, running bottom left, bottom right, top
    // right, top left. The plane tables below depend on this order.
    static constexpr float s_projected[GR_FRUSTUM_POINTS][3] = {
        {0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (uint32_t i = 0; i < GR_FRUSTUM_POINTS; ++i)
        m_points[i] = Unproject(view, inverse, s_projected[i][0], s_projected[i][1], s_projected[i][2]);
    const Vec3* p = m_points;
    if (!(projection->flags & GR_MATRIX_ORTHO)) {
        // A side plane passes through two far corners and the apex: left uses 1, 4 and 0. The far
        // plane needs three corners only.
        static constexpr uint8_t s_triplets[GR_FRUSTUM_PLANES][3] = {
            {1, 4, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {1, 2, 3}};
        for (uint32_t i = 0; i < GR_FRUSTUM_PLANES; ++i)
            SetPlane(&m_planes[i], p[s_triplets[i][0]], p[s_triplets[i][1]], p[s_triplets[i][2]]);
        return;
    }
    // In an orthographic view the apex is the centre of a face, so a plane through it would cut
    // the box in half. The sides use the corners at depth 0 instead.
    const Vec3 n0 = Unproject(view, inverse, -1, -1, 0);
    const Vec3 n1 = Unproject(view, inverse, 1, -1, 0);
    const Vec3 n2 = Unproject(view, inverse, 1, 1, 0);
    const Vec3 n3 = Unproject(view, inverse, -1, 1, 0);
    SetPlane(&m_planes[0], p[1], p[4], n3);
    SetPlane(&m_planes[1], p[2], p[1], n0);
    SetPlane(&m_planes[2], p[3], p[2], n1);
    SetPlane(&m_planes[3], p[4], p[3], n2);
    SetPlane(&m_planes[4], p[3], p[4], p[1]);
}

// The pointer is borrowed from the cache. A caller that keeps it beyond the next view or
// projection change must AddRef it and later call GrFrustumRelease.
CIGrFrustum* GrTransGetCurrentFrustum() {
    FrustumPool& pool = Pool();
    if (pool.current)
        return pool.current;
    ASSERTMSG(GrDeviceIsAvailable(), "GrDeviceIsAvailable()");
    // Releases add at the tail, so the head is the spare that has waited longest.
    CIGrFrustum* frustum = pool.spare.Head();
    if (frustum) {
        pool.spare.Unlink(frustum);
    } else {
        frustum = MEM_NEW(MEM_ARENA_DEFAULT, FRUSTUM_CATEGORY, CIGrFrustum)();
        // This becomes the cache's reference. A spare already carries its own, so both paths meet
        // the assertion below with a count of 1.
        frustum->AddRef();
    }
    ASSERTMSG(frustum->GetRefCount() == 1, "m_current->GetRefCount() == 1");
    ASSERTMSG(frustum->m_id == DDI_INVALID_ID, "m_id == DDI_INVALID_ID");
    ASSERTMSG(frustum->m_type == DDI_IDS, "m_type == DDI_IDS");
    frustum->Build(GrTransGetMatrix(GR_TRANSFORM_VIEW), GrTransGetMatrix(GR_TRANSFORM_PROJECTION),
                   GrTransGetInverseProjection(), GrTransGetDepthRange());
    pool.current = frustum;
    return frustum;
}

void GrFrustumRelease(CIGrFrustum* frustum) {
    ASSERT(frustum);
    // The last reference is not dropped but passes to the spare list, which is why spares have a
    // count of 1. Calling Release directly on the last reference would bypass the pool.
    if (frustum->GetRefCount() == 1) {
        frustum->ReleaseId();
        Pool().spare.InsertTail(frustum);
        return;
    }
    frustum->Release();
}

void GrFrustumDropCurrent() {
    FrustumPool& pool = Pool();
    if (CIGrFrustum* current = pool.current) {
        // Cleared first, so the cache never points at a frustum that is already in the spare list.
        pool.current = nullptr;
        GrFrustumRelease(current);
    }
}

void GrFrustumPoolEmpty() {
    // Moves the cached frustum to the spare list, if nobody else holds it, so the loop destroys it
    // too.
    GrFrustumDropCurrent();
    FrustumPool& pool = Pool();
    while (CIGrFrustum* curr = pool.spare.Head()) {
        ASSERTMSG(curr->GetId() == DDI_INVALID_ID, "curr->GetId() == DDI_INVALID_ID");
        ASSERTMSG(curr->GetIdKind() == DDI_IDS, "curr->GetType() == DDI_IDS");
        ASSERTMSG(curr->GetRefCount() == 1, "curr->GetRefCount() == 1");
        // Must come before the Release, because the link is inside the object being destroyed.
        pool.spare.Unlink(curr);
        curr->Release();
        ASSERTMSG(curr != pool.spare.Head(), "curr != m_spareList.Head()");
    }
}

uint32_t GrFrustumPoolCount() {
    uint32_t count = 0;
    const TList<CIGrFrustum>& spare = Pool().spare;
    for (const CIGrFrustum* f = spare.Head(); f; f = spare.Next(f))
        ++count;
    return count;
}

void GrFrustumGetProjMatrix(const CIGrFrustum* frustum, Mat44* out) {
    // The perspective conversion also needs the depth range; an orthographic matrix converts as it
    // stands.
    if (frustum->m_projection.flags & GR_MATRIX_ORTHO)
        GrMatrixToMat44(out, &frustum->m_projection);
    else
        GrMatrixProjToMat44(out, &frustum->m_projection, frustum->m_range);
}

void GrFrustumGetViewProjMatrix(const CIGrFrustum* frustum, Mat44* out) {
    Mat44 view, projection;
    GrMatrixToMat44(&view, &frustum->m_view);
    GrFrustumGetProjMatrix(frustum, &projection);
    // Vectors are rows multiplied from the left, so the view comes first.
    MathMat44Multiply(out, view, projection);
}

void GrFrustumGetPlanesAndPoints(const CIGrFrustum* frustum, const PlaneF** planes, const Vec3** points) {
    *planes = frustum->m_planes;
    *points = frustum->m_points;
}

const Vec3* GrFrustumGetPoints(const CIGrFrustum* frustum) {
    return frustum->m_points;
}

void GrFrustumGetCullData(const CIGrFrustum* frustum, uint32_t* id, const PlaneF** planes, float* length) {
    *id = frustum->GetId();
    *planes = frustum->m_planes;
    *length = frustum->m_range[1] - frustum->m_range[0];
}

// The depth of a world point is row[0] * x + row[1] * y + row[2] * z + row[3]; dividing by length
// scales it to the depth range.
void GrFrustumGetDepthAxis(const CIGrFrustum* frustum, float row[4], float* length) {
    for (int j = 0; j < 4; ++j)
        row[j] = frustum->m_view.m[2][j];
    *length = frustum->m_range[1] - frustum->m_range[0];
}

void GrFrustumGetExtents(const CIGrFrustum* frustum, GrFrustumExtents* out) {
    Mat44 projection;
    GrFrustumGetProjMatrix(frustum, &projection);
    const float(*p)[4] = reinterpret_cast<const float(*)[4]>(projection.m);
    out->nearZ = frustum->m_range[0];
    out->farZ = frustum->m_range[1];
    out->perspective = frustum->m_projection.flags & GR_MATRIX_ORTHO ? 0 : 1;
    if (out->perspective) {
        // Solves the projection for the x that lands on the clip edge at the near distance, which
        // is -p[3][2] / p[2][2]. With near 2, p[0][0] = 2 and p[2][0] = -0.2, left is -2 * 0.8 / 2
        // = -0.8 and right is 2 * 1.2 / 2 = 1.2.
        out->left = p[3][2] * (p[2][0] + 1) / (p[2][2] * p[0][0]);
        out->right = p[3][2] * (p[2][0] - 1) / (p[2][2] * p[0][0]);
        out->top = p[3][2] * (p[2][1] - 1) / (p[2][2] * p[1][1]);
        out->bottom = p[3][2] * (p[2][1] + 1) / (p[2][2] * p[1][1]);
    } else {
        // No division by depth here, so the edges are the same at any distance: p[0][0] = 0.1 and
        // p[3][0] = 0 give -10 and 10.
        out->left = -(p[3][0] + 1) / p[0][0];
        out->right = -(p[3][0] - 1) / p[0][0];
        out->top = -(p[3][1] - 1) / p[1][1];
        out->bottom = -(p[3][1] + 1) / p[1][1];
    }
    out->view = frustum->m_view;
}

void GrFrustumGetDrawData(uint32_t frustumId, Mat44* view, Mat44* projection, Vec3* eye, float range[2],
                          float* extents) {
    // An id that finds nothing leaves the outputs untouched, so callers must not rely on them
    // being filled.
    const CIGrFrustum* frustum = static_cast<const CIGrFrustum*>(GrIdLookup(DDI_ID_FRUSTUM, frustumId));
    if (!frustum)
        return;
    GrMatrixToMat44(view, &frustum->m_view);
    GrFrustumGetProjMatrix(frustum, projection);
    GrMatrixInvTransformPoint(eye, &frustum->m_view, {0, 0, 0});
    range[0] = frustum->m_range[0];
    range[1] = frustum->m_range[1];
    if (extents) {
        GrFrustumExtents all;
        GrFrustumGetExtents(frustum, &all);
        const float values[6] = {all.nearZ, all.farZ, all.left, all.right, all.top, all.bottom};
        for (int i = 0; i < 6; ++i)
            extents[i] = values[i];
    }
}
