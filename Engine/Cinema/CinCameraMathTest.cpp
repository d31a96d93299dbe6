/*
 * Checks the camera math mostly by geometric properties: perpendicular and unit vectors, and a
 * round trip from direction to angles and back.
 */
#include "Engine/Cinema/CinCameraMath.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST(CinLookAtUpTest, LevelViewLooksWithTheDefaultUp) {
    Vec3 up;
    ASSERT_TRUE(Cinema::CinLookAtUp({0, 0, 0}, {10, 0, 0}, 0, &up));
    EXPECT_FLOAT_NEAR(up.x, 0);
    EXPECT_FLOAT_NEAR(up.y, 0);
    EXPECT_FLOAT_NEAR(up.z, -1);
}

TEST(CinLookAtUpTest, VerticalViewHasNoUp) {
    // Starts non-zero, so the zeros below prove that the failing call writes its output.
    Vec3 up = {1, 1, 1};
    EXPECT_FALSE(Cinema::CinLookAtUp({1, 2, 3}, {1, 2, 30}, 0.5f, &up));
    EXPECT_FLOAT_NEAR(up.x, 0);
    EXPECT_FLOAT_NEAR(up.z, 0);
}

TEST(CinLookAtUpTest, RollTurnsUpAboutTheViewDirection) {
    const Vec3 from = {0, 0, 0}, to = {3, 4, -5};
    const Vec3 d = {3, 4, -5};
    Vec3 level, rolled;
    ASSERT_TRUE(Cinema::CinLookAtUp(from, to, 0, &level));
    ASSERT_TRUE(Cinema::CinLookAtUp(from, to, 0.7f, &rolled));
    EXPECT_NEAR(Dot(level, d), 0, 1e-5f);
    EXPECT_NEAR(Dot(rolled, d), 0, 1e-4f);
    EXPECT_NEAR(Dot(rolled, rolled), 1, 1e-5f);
    // Both vectors have unit length and are perpendicular to the roll axis, so their dot product
    // is the cosine of the angle between them, here 0.7 radians.
    EXPECT_NEAR(Dot(rolled, level), std::cos(0.7f), 1e-5f);
}

}  // namespace

namespace {

TEST(CinAnglesTest, BasisOfADirectionsAnglesPointsAlongIt) {
    // The targets cover different quadrants and slopes: (-3, -4, 0) needs a yaw beyond a right
    // angle, and the negative z of (3, 4, -5) gives a positive pitch.
    const Vec3 targets[] = {{10, 0, 0}, {0, 5, 0}, {-3, -4, 0}, {3, 4, -5}, {1, -1, 2}};
    for (const Vec3& t : targets) {
        float yaw = 0, pitch = 0;
        Cinema::CinDirectionToAngles({0, 0, 0}, t, &yaw, &pitch);
        const Cinema::CinBasis basis = Cinema::CinAnglesToBasis(yaw, pitch, 0);
        const float length = std::sqrt(Dot(t, t));
        EXPECT_NEAR(basis.forward.x, t.x / length, 1e-5f);
        EXPECT_NEAR(basis.forward.y, t.y / length, 1e-5f);
        EXPECT_NEAR(basis.forward.z, t.z / length, 1e-5f);
        EXPECT_NEAR(Dot(basis.up, basis.forward), 0, 1e-5f);
    }
    const Cinema::CinBasis level = Cinema::CinAnglesToBasis(0, 0, 0);
    EXPECT_FLOAT_NEAR(level.up.z, -1);
}

}  // namespace
