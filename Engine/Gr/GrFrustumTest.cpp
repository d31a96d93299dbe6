/*
 * Checks frustum geometry, caching and extents by setting the global transforms and reading back
 * the frustum they produce. The expected numbers follow from simple rectangles, which
 * GrTransPerspective takes at the far distance. The pool test walks a frustum through cache,
 * outside holder and spare list, and relies on the order of those steps.
 */
#include "Engine/Gr/GrFrustum.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTransform.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The device is a member, so it exists before SetUp and outlasts TearDown; building a frustum
// asserts that a device is available. The reset keeps one test's transforms from reaching the
// next.
class GrFrustumF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransAddRef();
        GrTransResetForTest();
    }
    void TearDown() override { GrTransRelease(); }

    CGrTestDevice m_device;
};

// Signed distance: positive outside the plane, zero or negative inside.
float Distance(const PlaneF& plane, const Vec3& p) {
    return plane.nx * p.x + plane.ny * p.y + plane.nz * p.z + plane.d;
}

TEST_F(GrFrustumF, CentredPerspectivePlanes) {
    // The rectangle reaches 100 to each side at distance 100, so the sides slope at 45 degrees and
    // the left normal is about (-0.707, 0, -0.707).
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 0.1f, 100);
    const CIGrFrustum* f = GrTransGetCurrentFrustum();
    EXPECT_EQ(DDI_ID_FRUSTUM, f->GetIdKind());
    const PlaneF& left = f->m_planes[0];
    EXPECT_LT(left.nx, 0);
    EXPECT_LT(left.nz, 0);
    EXPECT_NEAR(-std::sqrt(0.5f), left.nx, 1e-6f);
    EXPECT_GT(f->m_planes[2].nx, 0);  // right
    EXPECT_LT(f->m_planes[1].ny, 0);  // bottom
    EXPECT_GT(f->m_planes[3].ny, 0);  // top
    const PlaneF& far = f->m_planes[4];
    EXPECT_NEAR(0, far.nx, 1e-6f);
    EXPECT_NEAR(0, far.ny, 1e-6f);
    EXPECT_NEAR(1, far.nz, 1e-6f);
    EXPECT_NEAR(-100, far.d, 1e-4f);
    for (float z : {1.0f, 50.0f, 99.0f}) {
        for (const PlaneF& plane : f->m_planes)
            EXPECT_LE(Distance(plane, {0, 0, z}), 0);
    }
    EXPECT_GT(Distance(far, {0, 0, 101}), 0);
    // At depth 50 the left side is at x = -50, so x = -60 is outside by about 7.07.
    EXPECT_GT(Distance(left, {-60, 0, 50}), 0);
    // Apex and corners.
    EXPECT_NEAR(0, f->m_points[0].z, 1e-6f);
    EXPECT_NEAR(-100, f->m_points[1].x, 1e-4f);
    EXPECT_NEAR(-100, f->m_points[1].y, 1e-4f);
    EXPECT_NEAR(100, f->m_points[3].z, 1e-4f);
    float row[4], length;
    GrFrustumGetDepthAxis(f, row, &length);
    EXPECT_FLOAT_NEAR(99.9f, length);
    EXPECT_FLOAT_NEAR(1.0f, row[2]);
}

TEST_F(GrFrustumF, CacheAndPoolReuseTheLongestWaiting) {
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-1, -1, 1, 1}, 0.1f, 10);
    CIGrFrustum* a = GrTransGetCurrentFrustum();
    EXPECT_EQ(a, GrTransGetCurrentFrustum());
    const uint32_t idA = a->GetId();
    // A camera holds a; the change only drops the cache's reference.
    a->AddRef();
    GrTransPush(GR_TRANSFORM_VIEW);
    CIGrFrustum* b = GrTransGetCurrentFrustum();
    EXPECT_NE(a, b);
    EXPECT_EQ(idA, a->GetId());
    // A world change keeps the cache.
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 0, 0});
    EXPECT_EQ(b, GrTransGetCurrentFrustum());
    // Counted while b is cached and a is held, so neither is included and the two releases below
    // add exactly 2.
    const uint32_t pooled = GrFrustumPoolCount();
    GrTransTranslate(GR_TRANSFORM_VIEW, {1, 0, 0});  // b goes to the pool
    GrFrustumRelease(a);                             // then a, behind it
    EXPECT_EQ(DDI_INVALID_ID, a->GetId());
    EXPECT_EQ(pooled + 2, GrFrustumPoolCount());
    CIGrFrustum* c = GrTransGetCurrentFrustum();
    // Frustums left from earlier would be ahead of b in the list, so the identity of c is certain
    // only if the pool was empty.
    if (pooled == 0) {
        EXPECT_EQ(b, c);
    }
    EXPECT_NE(DDI_INVALID_ID, c->GetId());
    GrTransPop(GR_TRANSFORM_VIEW, 1);
}

TEST_F(GrFrustumF, OrthographicApexIsTheNearFaceCentre) {
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {-10, -5, 10, 5}, 1, 50);
    // Moving the view by -3 puts view depth 0 at world z = 3 and the far distance of 50 at z = 53.
    // The apex is at depth 0, not at the near distance of 1.
    GrTransTranslate(GR_TRANSFORM_VIEW, {0, 0, -3});
    const CIGrFrustum* f = GrTransGetCurrentFrustum();
    EXPECT_NEAR(3, f->m_points[0].z, 1e-5f);
    EXPECT_NEAR(53, f->m_points[3].z, 1e-4f);
    EXPECT_NEAR(10, f->m_points[3].x, 1e-5f);
    // Side planes are parallel to z.
    EXPECT_NEAR(-1, f->m_planes[0].nx, 1e-6f);
    // On the left side x = -10, and -1 * -10 - 10 = 0.
    EXPECT_NEAR(-10, f->m_planes[0].d, 1e-4f);
    EXPECT_NEAR(1, f->m_planes[4].nz, 1e-6f);
    GrFrustumExtents e;
    GrFrustumGetExtents(f, &e);
    EXPECT_EQ(0u, e.perspective);
    EXPECT_NEAR(-10, e.left, 1e-5f);
    EXPECT_NEAR(10, e.right, 1e-5f);
    EXPECT_NEAR(5, e.top, 1e-5f);
    EXPECT_NEAR(-5, e.bottom, 1e-5f);
}

TEST_F(GrFrustumF, DrawDataAndPerspectiveExtents) {
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-40, -20, 60, 30}, 2, 100);
    // The eye looks along +z, so the far distance of 100 is reached at world z = 107, the point
    // projected at the end.
    GrTransLookAt(GR_TRANSFORM_VIEW, {5, 6, 7}, {5, 6, 17}, {0, 1, 0});
    const CIGrFrustum* f = GrTransGetCurrentFrustum();
    Mat44 view, projection;
    Vec3 eye;
    float range[2];
    float extents[6] = {-1, -1, -1, -1, -1, -1};
    // Extents are optional; the other outputs are still filled when the pointer is null.
    GrFrustumGetDrawData(f->GetId(), &view, &projection, &eye, range, nullptr);
    EXPECT_FLOAT_NEAR(-1, extents[0]);
    GrFrustumGetDrawData(f->GetId(), &view, &projection, &eye, range, extents);
    EXPECT_NEAR(5, eye.x, 1e-5f);
    EXPECT_NEAR(7, eye.z, 1e-5f);
    EXPECT_FLOAT_NEAR(2, range[0]);
    EXPECT_FLOAT_NEAR(100, range[1]);
    // The rectangle is given at distance 100 but extents are at the near distance of 2, hence the
    // factor 2 / 100 = 0.02.
    const float expected[6] = {2, 100, -40 * 0.02f, 60 * 0.02f, 30 * 0.02f, -20 * 0.02f};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(expected[i], extents[i], 1e-4f) << i;
    Mat44 viewProj;
    GrFrustumGetViewProjMatrix(f, &viewProj);
    // The eye's view axis point at the far distance lands at depth 1.
    const float p[4] = {5, 6, 107, 1};
    float out[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            out[j] += p[k] * viewProj.m[4 * k + j];
    // The result is still homogeneous, so depth has to be divided by the fourth component before
    // it can be compared with 1.
    EXPECT_NEAR(1.0f, out[2] / out[3], 1e-5f);
}

}  // namespace
