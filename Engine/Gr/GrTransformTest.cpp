/*
 * Checks the transform stacks, the projection formulas and the 3x4 matrix helpers against values
 * worked out by hand. Tests on the GrTrans fixture begin with slot 1 current and nothing pushed,
 * and the slot numbers they expect count from there. Limits are checked with death tests, whose
 * statement runs in a child process and leaves the stacks of this one unchanged. A test that
 * pushes the projection has to pop it again, because dropping the last reference asserts that a
 * single depth range is left.
 */
#include "Engine/Gr/GrTransform.h"

#include "Core/Common/Startup.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Holds a module reference and starts every transform at identity with
// nothing pushed.
class GrTrans : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken first, because resetting the projection writes the top depth range and that entry
        // exists only once a reference is held.
        GrTransAddRef();
        GrTransResetForTest();
    }
    void TearDown() override { GrTransRelease(); }
};

// The array reference fixes the shape at three rows of four, offset last; a failure prints the row
// and column.
void ExpectRows(const GrMatrix* m, const float (&rows)[3][4], float tolerance = 1e-5f) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(rows[i][j], m->m[i][j], tolerance) << i << "," << j;
    }
}

Vec3 Apply(uint32_t transform, uint32_t inverse, Vec3 p) {
    GrTransTransformPoints(transform, inverse, 1, &p);
    return p;
}

TEST_F(GrTrans, IdentityProjectionGivesTheDefaultDepthMapping) {
    // This is far / (far - near) for near 1/1024 and far 1. Depth comes out as z * k - k / 1024
    // over w = z, which is 0 at the near distance and 1 at the far one.
    const float k = 1.0f / (1.0f - 1.0f / 1024.0f);
    EXPECT_FLOAT_NEAR(GR_TRANS_DEFAULT_NEAR, GrTransGetDepthRange()[0]);
    EXPECT_FLOAT_NEAR(1.0f, GrTransGetDepthRange()[1]);
    Mat44 view, projection;
    GrTransGetMatrix4x4(&view, &projection);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, k, 1, 0, 0, -k / 1024.0f, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_NEAR(expected[i], projection.m[i]) << i;
    // Indices 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_NEAR(i % 5 == 0 ? 1.0f : 0.0f, view.m[i]) << i;
}

TEST_F(GrTrans, SlotsArePushedAndRestored) {
    EXPECT_EQ(1u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
    // Slot 1 was not protected: translated in place.
    EXPECT_EQ(1u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    GrTransPush(GR_TRANSFORM_WORLD);
    // Slot 1 is now saved by the push, so this translation has to move to slot 2; the next one can
    // change slot 2 in place.
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 0, 0});
    EXPECT_EQ(2u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 0, 0});
    EXPECT_EQ(2u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    // A scale takes a new slot even though slot 2 is not saved.
    GrTransScale(GR_TRANSFORM_WORLD, 2.0f);
    EXPECT_EQ(3u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    // The scale is the last factor and so acts on the point first: x = 2 * 1 + 1 + 1 + 1 = 5 and y
    // = 2 * 1 + 2 = 4.
    const Vec3 p = Apply(GR_TRANSFORM_WORLD, 0, {1, 1, 1});
    EXPECT_FLOAT_NEAR(5.0f, p.x);
    EXPECT_FLOAT_NEAR(4.0f, p.y);
    // Falls back to the slot above the pushed one, abandoning slot 3.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    EXPECT_EQ(2u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    // Slot 1 still holds the first translation, untouched by what followed the push.
    ExpectRows(GrTransGetMatrix(GR_TRANSFORM_WORLD), {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}});
}

TEST_F(GrTrans, SlotAndPushLimitsStop) {
    // Slots 2 to 95 are the 94 operations after the identity; the 95th fails.
    for (int i = 0; i < 94; ++i)
        GrTransScale(GR_TRANSFORM_WORLD, 1.5f);
    EXPECT_EQ(95u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    EXPECT_DEATH(GrTransScale(GR_TRANSFORM_WORLD, 1.5f), "m_matrixIndex != MATRIX_COUNT");
    // The push stack has 30 entries and entry 0 is the base, so 29 pushes fit and the next one
    // stops.
    for (int i = 0; i < 29; ++i)
        GrTransPush(GR_TRANSFORM_VIEW);
    EXPECT_DEATH(GrTransPush(GR_TRANSFORM_VIEW), "m_pushIndex != PUSH_COUNT");
    GrTransPop(GR_TRANSFORM_VIEW, 29);
    // With all pushes undone, popping none and popping one too many fail on different assertions.
    EXPECT_DEATH(GrTransPop(GR_TRANSFORM_VIEW, 0), "popCount");
    EXPECT_DEATH(GrTransPop(GR_TRANSFORM_VIEW, 1), "m_pushIndex >= popCount");
}

TEST_F(GrTrans, ScaleAndRotationChecks) {
    // The difference of 0.005 squares to 0.000025, below the limit of 0.0001, so the scale still
    // counts as uniform; 0.02 below squares to 0.0004 and does not.
    GrTransScaleXyz(GR_TRANSFORM_WORLD, {2, 2, 2.005f});
    EXPECT_EQ(GR_MATRIX_SCALE, GrTransGetMatrix(GR_TRANSFORM_WORLD)->flags);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransScaleXyz(GR_TRANSFORM_WORLD, {2, 2, 2.02f});
    EXPECT_EQ(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE, GrTransGetMatrix(GR_TRANSFORM_WORLD)->flags);
    // The check is on the squared length, so 1.019 passes and 1.021 is just over the tolerance of
    // 0.02.
    GrTransRotate(GR_TRANSFORM_WORLD, {std::sqrt(1.019f), 0, 0}, 0.5f);
    // The expected text is a regular expression, so its brackets are escaped.
    EXPECT_DEATH(GrTransRotate(GR_TRANSFORM_WORLD, {std::sqrt(1.021f), 0, 0}, 0.5f), "fabs\\(magSq - 1.0f\\)");
    EXPECT_DEATH(GrTransScale(GR_TRANSFORM_VIEW, 2.0f), "transform != GR_TRANSFORM_VIEW");
    EXPECT_DEATH(GrTransScale(GR_TRANSFORM_WORLD, 0.0f), "scale > 0");
    EXPECT_DEATH(GrTransScaleXyz(GR_TRANSFORM_WORLD, {1, -1, 1}), "scale.y > 0");
    // Index 3 exists as the inverse projection's state, but is refused as a transform.
    EXPECT_DEATH(GrTransTranslate(3, {0, 0, 0}), "transform < GR_TRANSFORMS");
}

TEST_F(GrTrans, ProjectionKeepsItsInverse) {
    // Every operation on the projection keeps inverse x projection = identity.
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-3, -1, 5, 2}, 0.5f, 100.0f);
    GrTransTranslate(GR_TRANSFORM_PROJECTION, {1, 2, 3});
    GrTransRotate(GR_TRANSFORM_PROJECTION, {0, 0.6f, 0.8f}, 0.3f);
    GrTransScaleXyz(GR_TRANSFORM_PROJECTION, {2, 3, 4});
    GrTransMulTrs(GR_TRANSFORM_PROJECTION, {1, -1, 2}, {0.1f, 0.2f, 0.3f}, 1.5f);
    // A quarter turn about z with an offset; GrTransMultiply relies on such orthonormal rows for
    // its inverse.
    const float rigid[3][4] = {{0, 1, 0, 4}, {-1, 0, 0, 5}, {0, 0, 1, 6}};
    GrTransMultiply(GR_TRANSFORM_PROJECTION, rigid[0], rigid[1], rigid[2]);
    // The view direction (3, 4, 0) is perpendicular to up and five long, so normalising matters
    // here.
    GrTransLookAt(GR_TRANSFORM_PROJECTION, {1, 2, 3}, {4, 6, 3}, {0, 0, 1});
    GrTransScaleTranslate(GR_TRANSFORM_PROJECTION, {2, 2, 0.5f}, {0, 0, 1});
    GrMatrix product;
    // The factors do not commute, so a new inverse multiplied in on the wrong side would show up
    // here.
    GrMatrixMul(&product, GrTransGetInverseProjection(), GrTransGetMatrix(GR_TRANSFORM_PROJECTION));
    ExpectRows(&product, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 1e-4f);
    // The depth range follows the scale-translate: (n - tz) / sz.
    EXPECT_FLOAT_NEAR(-1.0f, GrTransGetDepthRange()[0]);
    // The operations before the scale-translate left the range at 0.5 to 100: (0.5 - 1) / 0.5 = -1
    // and (100 - 1) / 0.5 = 198.
    EXPECT_FLOAT_NEAR(198.0f, GrTransGetDepthRange()[1]);
    // A push keeps a copy of the range; the pop brings the old one back.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    // Writes its own range over the pushed copy, leaving the saved one beneath.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 10, 10}, 1, 50);
    EXPECT_FLOAT_NEAR(50.0f, GrTransGetDepthRange()[1]);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    EXPECT_FLOAT_NEAR(198.0f, GrTransGetDepthRange()[1]);
    // The inverse must have gone back to its matching slot together with the projection.
    GrMatrixMul(&product, GrTransGetInverseProjection(), GrTransGetMatrix(GR_TRANSFORM_PROJECTION));
    ExpectRows(&product, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 1e-4f);
}

TEST_F(GrTrans, ProjectionFormulas) {
    // 2 / 200 = 0.01, 2 / 100 = 0.02, both offsets are -1, and depth is 1 / 10.
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 200, 100}, 1, 10);
    const GrMatrix* m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    ExpectRows(m, {{0.01f, 0, 0, -1}, {0, 0.02f, 0, -1}, {0, 0, 0.1f, 0}});
    // Orthographic, scale and non-uniform scale together.
    EXPECT_EQ(0x16u, m->flags);
    // Needed before each new projection, since the builders multiply onto the current matrix.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-2, -1, 2, 1}, 1, 10);
    m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    ExpectRows(m, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.1f, 0}});
    // The rectangle is centred on the axis, so the shear flag stays clear.
    EXPECT_EQ(6u, m->flags);
    // The near point maps to depth 0 and the far one to 1.
    float points[2][4] = {{0, 0, 1, 1}, {0, 0, 10, 1}};
    GrTransTransformPoints4(2, points);
    // GrTransTransformPoints4 does not divide by w, so the test does.
    EXPECT_NEAR(0.0f, points[0][2] / points[0][3], 1e-6f);
    EXPECT_NEAR(1.0f, points[1][2] / points[1][3], 1e-6f);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {0, -1, 2, 1}, 1, 10);
    m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    EXPECT_EQ(0xEu, m->flags);
    // -(0 + 2) / (2 * 10) = -0.1; this off-centre rectangle is also what sets the shear flag
    // above.
    EXPECT_FLOAT_NEAR(-0.1f, m->m[0][2]);
}

TEST_F(GrTrans, LookAtLooksAlongZ) {
    GrTransLookAt(GR_TRANSFORM_VIEW, {1, 2, 3}, {1, 2, 13}, {0, 1, 0});
    // The axes of this view match the world's, so only the eye is subtracted: (2, 3, 8) - (1, 2,
    // 3) = (1, 1, 5).
    const Vec3 p = Apply(GR_TRANSFORM_VIEW, 0, {2, 3, 8});
    EXPECT_NEAR(1.0f, p.x, 1e-5f);
    EXPECT_NEAR(1.0f, p.y, 1e-5f);
    EXPECT_NEAR(5.0f, p.z, 1e-5f);
    // The view has no stored inverse, so this goes through GrMatrixInvTransformPoint.
    const Vec3 back = Apply(GR_TRANSFORM_VIEW, 1, p);
    EXPECT_NEAR(8.0f, back.z, 1e-5f);
    EXPECT_DEATH(GrTransLookAt(GR_TRANSFORM_VIEW, {}, {0, 0, 1}, {0, 1.1f, 0}), "upMag");
}

TEST_F(GrTrans, FieldOfViewClampsTheVerticalExtentAt16By9) {
    CGrTestDevice device;
    const float fov = 1.0f, farZ = 100.0f;
    // Half the height at the far distance: the half diagonal divided by the root of aspect squared
    // plus 1.
    const float v169 = std::tan(fov / 2) * farZ / std::sqrt(1.777778f * 1.777778f + 1);
    const struct {
        uint32_t width, height;
        float v;
    } cases[] = {
        {1600, 900, v169},
        {2100, 900, v169},  // wider: the vertical extent of 16:9
        {1200, 900, std::tan(fov / 2) * farZ / std::sqrt((4.0f / 3) * (4.0f / 3) + 1)},
    };
    for (const auto& c : cases) {
        device.Get()->m_renderWidth = c.width;
        device.Get()->m_renderHeight = c.height;
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveFov(GR_TRANSFORM_PROJECTION, fov, farZ / 1024, farZ);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const GrMatrix* m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
        // The volume is 2v high, so the factor is 2 / 2v = 1 / v. The width follows the real
        // aspect even where the height is clamped.
        EXPECT_NEAR(1.0f / c.v, m->m[1][1], 1e-6f) << c.width;
        EXPECT_NEAR(1.0f / (aspect * c.v), m->m[0][0], 1e-6f) << c.width;
    }
    device.Get()->m_renderWidth = device.Get()->m_renderHeight = 0;
}

TEST_F(GrTrans, UnprojectAtFarGivesThePointOnTheAxis) {
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-50, -40, 50, 40}, 0.1f, 100);
    Vec3 p;
    GrTransUnproject(&p, 1, 0, 0);
    EXPECT_FLOAT_NEAR(0.0f, p.x);
    EXPECT_FLOAT_NEAR(0.0f, p.y);
    EXPECT_FLOAT_NEAR(100.0f, p.z);
    // A corner of the projected square comes back as the matching corner of the rectangle at the
    // far distance. The view is identity, so no further change follows.
    GrTransUnproject(&p, 1, 1, -1);
    EXPECT_FLOAT_NEAR(50.0f, p.x);
    EXPECT_FLOAT_NEAR(-40.0f, p.y);
    // Near over far is 0.001, and the inverse multiplies it by 100 to give 0.1.
    GrTransUnproject(&p, 0, 0, 0);
    EXPECT_FLOAT_NEAR(0.1f, p.z);
}

// Start-up leaves every stack, the inverse projection's too, at one identity
// matrix with nothing pushed, whatever the stacks held before.
TEST(GrTransStartup, EveryStackStartsAtOneIdentityMatrix) {
    // Found by the name given at registration, so the two strings must agree.
    const CStartupEntry* entry = StartupTable()->Find("Engine.GrTransforms");
    ASSERT_TRUE(entry);
    GrTransAddRef();
    GrTransResetForTest();
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransTranslate(GR_TRANSFORM_PROJECTION, {0, 0, 1});
    GrTransTranslate(GR_TRANSFORM_VIEW, {4, 5, 6});
    // Left pushed on purpose, so that start-up has a push index to clear.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, {1, 2, 3});
    // Start-up does not touch the depth ranges, so the extra one must go here or the release at
    // the end would assert.
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    // Init returns the registered function and the second pair of brackets runs it.
    entry->Init()();
    // Runs up to and including GR_TRANSFORMS, to cover the inverse projection.
    for (uint32_t t = 0; t <= GR_TRANSFORMS; ++t) {
        const GrTransState* state = GrTransGetState(t);
        EXPECT_EQ(0u, state->pushIndex) << t;
        EXPECT_EQ(0u, state->matrixIndex) << t;
        EXPECT_EQ(0u, state->matrix[0].flags) << t;
        ExpectRows(&state->matrix[0], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    }
    ExpectRows(GrTransGetMatrix(GR_TRANSFORM_WORLD), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    // The first slot is the base: the next identity takes the one after it.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    EXPECT_EQ(1u, GrTransGetState(GR_TRANSFORM_WORLD)->matrixIndex);
    GrTransRelease();
}

TEST(GrMatrix, SetRowsFlagsAndInverses) {
    GrMatrix m;
    // The middle row's squared length is 1.005, close enough to 1 that no scale is flagged.
    const float r0[4] = {1, 0, 0, 5}, r1[4] = {0, std::sqrt(1.005f), 0, 0}, r2[4] = {0, 0, 1, 0};
    GrMatrixSetRows(&m, r0, r1, r2);
    EXPECT_EQ(0u, m.flags);
    const float s1[4] = {0, 2, 0, 0}, s2[4] = {0, 0, 3, 0};
    GrMatrixSetRows(&m, r0, s1, s2);
    // Adding the rotation flag on both sides makes the comparison ignore whether it is set.
    EXPECT_EQ(GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_ROTATION, m.flags | GR_MATRIX_ROTATION);
    // The rows have lengths 1, 2 and 3, and the largest is reported.
    EXPECT_FLOAT_NEAR(3.0f, GrMatrixGetScale(&m));
    Vec3 p;
    GrMatrixInvTransformPoint(&p, &m, GrMatrixTransformPoint(&m, {1, 2, 3}));
    EXPECT_NEAR(2.0f, p.y, 1e-5f);
    EXPECT_NEAR(3.0f, p.z, 1e-5f);
    // A uniformly scaled rotation inverts in place.
    const float u0[4] = {0, 2, 0, 1}, u1[4] = {-2, 0, 0, 2}, u2[4] = {0, 0, 2, 3};
    GrMatrixSetRows(&m, u0, u1, u2);
    // The inversion overwrites its argument, so a copy keeps m for the forward transform.
    GrMatrix inverse = m;
    GrMatrixInvertRigidUniform(&inverse);
    const Vec3 q = GrMatrixTransformPoint(&inverse, GrMatrixTransformPoint(&m, {4, 5, 6}));
    EXPECT_NEAR(4.0f, q.x, 1e-5f);
    EXPECT_NEAR(6.0f, q.z, 1e-5f);
    GrMatrixInvTransformPoint(&p, &m, GrMatrixTransformPoint(&m, {4, 5, 6}));
    EXPECT_NEAR(5.0f, p.y, 1e-5f);
    // Validity: non-finite rows and far translations fail.
    EXPECT_EQ(1u, GrMatrixIsValid(&m));
    m.m[0][3] = 2e6f;
    EXPECT_EQ(0u, GrMatrixIsValid(&m));
    // Puts the offset back in range, so that the NaN alone makes the next check fail.
    m.m[0][3] = 0;
    m.m[1][1] = std::nanf("");
    EXPECT_EQ(0u, GrMatrixIsValid(&m));
}

TEST(GrMatrix, FindNextSetBitStaysInsideTheWords) {
    // Set bits are 0 and 31 in the first word and 4 in the third, which is 64 + 4 = 68 overall.
    const uint32_t words[3] = {0x80000001u, 0, 0x10u};
    // The search starts after the given bit, so -1 is what includes bit 0.
    EXPECT_EQ(0, BitArrayFindNextSetAfter(-1, words, 3));
    EXPECT_EQ(31, BitArrayFindNextSetAfter(0, words, 3));
    EXPECT_EQ(68, BitArrayFindNextSetAfter(31, words, 3));
    // With two words the search ends at bit 63 and must not find 68.
    EXPECT_EQ(-1, BitArrayFindNextSetAfter(31, words, 2));
    EXPECT_EQ(-1, BitArrayFindNextSetAfter(68, words, 3));
    // Bit 95 is the last of three words, so there is nothing left to look at.
    EXPECT_EQ(-1, BitArrayFindNextSetAfter(95, words, 3));
}

}  // namespace
