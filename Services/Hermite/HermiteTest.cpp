#include "Services/Hermite/Hermite.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

Vec3 Eval(const HermiteSegment& segment, float t) {
    Vec3 out;
    HermiteSegmentEval(segment, t, &out);
    return out;
}

TEST(Hermite, EndsAndTangents) {
    HermiteSegment segment;
    const Vec3 p0 = {1.0f, -2.0f, 3.0f};
    const Vec3 p1 = {4.0f, 0.5f, -1.0f};
    const Vec3 m0 = {0.0f, 5.0f, 1.0f};
    const Vec3 m1 = {-2.0f, 1.0f, 0.0f};
    HermiteSegmentInit(&segment, p0, p1, m0, m1);

    const Vec3 start = Eval(segment, 0.0f);
    EXPECT_FLOAT_NEAR(start.x, p0.x);
    EXPECT_FLOAT_NEAR(start.y, p0.y);
    EXPECT_FLOAT_NEAR(start.z, p0.z);
    const Vec3 end = Eval(segment, 1.0f);
    EXPECT_FLOAT_NEAR(end.x, p1.x);
    EXPECT_FLOAT_NEAR(end.y, p1.y);
    EXPECT_FLOAT_NEAR(end.z, p1.z);

    // The derivative's coefficients give the tangents at both ends.
    const float tangent0[3] = {m0.x, m0.y, m0.z};
    const float tangent1[3] = {m1.x, m1.y, m1.z};
    for (uint32_t axis = 0; axis < 3; ++axis) {
        const float* d = segment.derivative[axis];
        const float* p = segment.position[axis];
        EXPECT_FLOAT_NEAR(d[0], tangent0[axis]) << axis;
        EXPECT_FLOAT_NEAR(d[0] + d[1] + d[2], tangent1[axis]) << axis;
        EXPECT_FLOAT_NEAR(d[1], 2.0f * p[2]) << axis;
        EXPECT_FLOAT_NEAR(d[2], 3.0f * p[3]) << axis;
    }

    // Against the Hermite basis functions.
    const float t = 0.3f;
    const float h00 = 2 * t * t * t - 3 * t * t + 1;
    const float h10 = t * t * t - 2 * t * t + t;
    const float h01 = -2 * t * t * t + 3 * t * t;
    const float h11 = t * t * t - t * t;
    const Vec3 mid = Eval(segment, t);
    EXPECT_NEAR(mid.x, h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x, 1e-5f);
    EXPECT_NEAR(mid.y, h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y, 1e-5f);
    EXPECT_NEAR(mid.z, h00 * p0.z + h10 * m0.z + h01 * p1.z + h11 * m1.z, 1e-5f);
}

TEST(Hermite, StraightLineAndZeroTangents) {
    HermiteSegment segment;
    HermiteSegmentInit(&segment, Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 0});
    EXPECT_FLOAT_NEAR(segment.position[0][2], 0.0f);
    EXPECT_FLOAT_NEAR(segment.position[0][3], 0.0f);
    for (float t : {0.0f, 0.25f, 0.7f, 1.0f, 1.5f}) {
        const Vec3 p = Eval(segment, t);
        EXPECT_FLOAT_NEAR(p.x, t);
        EXPECT_FLOAT_NEAR(p.y, 0.0f);
        EXPECT_FLOAT_NEAR(p.z, 0.0f);
    }

    HermiteSegmentInit(&segment, Vec3{2, -4, 6}, Vec3{4, 0, -2}, Vec3{0, 0, 0}, Vec3{0, 0, 0});
    const Vec3 mid = Eval(segment, 0.5f);
    EXPECT_FLOAT_NEAR(mid.x, 3.0f);
    EXPECT_FLOAT_NEAR(mid.y, -2.0f);
    EXPECT_FLOAT_NEAR(mid.z, 2.0f);
}

}  // namespace
