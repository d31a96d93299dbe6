/*
 * Checks the vector, rectangle, matrix, quaternion and packed-normal functions against values
 * worked out by hand or computed a second way. The tests also fix the conventions a caller relies
 * on: a 3x4 matrix acts on column vectors with its translation in elements 3, 7 and 11, a 4x4
 * matrix acts on row vectors with its translation in 12 to 14, and both multiply functions apply
 * their first operand first. Inputs that have no proper answer, such as zero vectors, singular
 * matrices or inverted rectangles, must give a defined fallback or an assert. Tests that expect
 * log output use a fixture that collects the lines, and the rest are free-standing. Shared helpers
 * compare matrices element by element and quaternions as rotations.
 */
#include "Core/Basics/Vector.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/VecNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float PI = 3.14159265f;
// Absorbs the rounding of sine and cosine in float. Checks whose arithmetic is exact pass a
// tolerance of 0 instead.
constexpr float TOL = 1e-5f;

// Prints the index k on failure. Row and column follow from it as k / 4 and k % 4, so element 7 is
// the translation of row 1.
void ExpectMat34Near(const Mat34& a, const Mat34& b, float tol) {
    for (uint32_t k = 0; k < 12; ++k)
        EXPECT_NEAR(a.m[k], b.m[k], tol) << "element " << k;
}

void ExpectMat44Near(const Mat44& a, const Mat44& b, float tol) {
    for (uint32_t k = 0; k < 16; ++k)
        EXPECT_NEAR(a.m[k], b.m[k], tol) << "element " << k;
}

// Equal up to the sign that q and -q share.
void ExpectSameRotation(const Quat& a, const Quat& b, float tol) {
    // A negative 4D dot product means the two lie on opposite halves of the sphere, so b is
    // flipped before comparing. With a = (0, 0, 0, 1) and b = (0, 0, 0, -1) the dot is -1, s is -1
    // and the two match. Tests that care which of q and -q came back must check a component's sign
    // as well.
    const float s = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0.0f) ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, s * b.x, tol);
    EXPECT_NEAR(a.y, s * b.y, tol);
    EXPECT_NEAR(a.z, s * b.z, tol);
    EXPECT_NEAR(a.w, s * b.w, tol);
}

// Lets the tests write rotations with round numbers. The four arguments must not all be zero,
// since n is the divisor.
Quat UnitQuat(float x, float y, float z, float w) {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / n, y / n, z / n, w / n};
}

// A general affine transform: rotation, non-uniform scale and translation.
Mat34 SampleAffine() {
    Mat34 m;
    // The three scales differ and the rotation has no zero component, so a swapped axis or a
    // transposed matrix changes the result. The tests below reuse these numbers as expected
    // values: scale (2, 0.5, 3) and translation (1, -2, 4).
    MathMat34FromQuatScaleTranslation(&m, Vec3{2.0f, 0.5f, 3.0f}, Vec3{1.0f, -2.0f, 4.0f},
                                      UnitQuat(0.3f, -0.5f, 0.2f, 0.8f));
    return m;
}

// Googletest constructs a new fixture for each test, so m_log is built afresh and counts of errors
// do not carry over from one test to the next. Within one test the lines add up.
class VectorLogTest : public testing::Test {
protected:
    // Gives the texts of the error-level lines, so a test can demand both the exact message and
    // that nothing else was logged as an error.
    std::vector<std::u16string> Errors() const { return m_log.Texts(LOG_ERROR); }

    TestSupport::CLogLines m_log;
};

//============================================================================
// Vectors
//============================================================================

TEST(Vector, BasicAlgebra) {
    const Vec3 a = {1.0f, 2.0f, 3.0f};
    const Vec3 b = {-4.0f, 5.0f, 0.5f};
    EXPECT_FLOAT_NEAR(MathMagnitudeSq(a), 14.0f);
    EXPECT_FLOAT_NEAR(MathMagnitude(Vec3{3.0f, 0.0f, 4.0f}), 5.0f);
    // The expected components are written out as products to show the cross product's order; they
    // come to (-14, -12.5, 13). The next check fixes the handedness with x cross y = z.
    EXPECT_VEC_NEAR(MathCross(a, b), 2.0f * 0.5f - 3.0f * 5.0f, 3.0f * -4.0f - 1.0f * 0.5f, 1.0f * 5.0f - 2.0f * -4.0f,
                    0.0f);
    EXPECT_VEC_NEAR(MathCross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), 0.0f, 0.0f, 1.0f, 0.0f);
    // Each component is a + 0.25 * (b - a), for example 1 + 0.25 * -5 = -0.25. All the values are
    // exact in binary, which allows the zero tolerance.
    EXPECT_VEC_NEAR(MathLerp(a, b, 0.25f), -0.25f, 2.75f, 2.375f, 0.0f);
    const Vec2 l = MathVec2Lerp(Vec2{0.0f, 10.0f}, Vec2{4.0f, 2.0f}, 0.5f);
    EXPECT_FLOAT_NEAR(l.x, 2.0f);
    EXPECT_FLOAT_NEAR(l.y, 6.0f);

    Vec3 v = a;
    // MathScaleVector changes its argument and also returns the result, so both v and scaled are
    // checked.
    const Vec3 scaled = MathScaleVector(&v, -2.0f);
    EXPECT_VEC_NEAR(v, -2.0f, -4.0f, -6.0f, 0.0f);
    EXPECT_TRUE(MathVecEqual(v, scaled));
    const Vec3 n = MathNegate(Vec3{0.0f, 1.0f, -2.0f});
    EXPECT_VEC_NEAR(n, 0.0f, -1.0f, 2.0f, 0.0f);
    EXPECT_FALSE(std::signbit(n.x));  // 0 - 0 is +0
    // The comparison has no slack as large as 1e-4: a change of that size in one component already
    // makes the vectors unequal.
    EXPECT_TRUE(MathVecNotEqual(a, Vec3{1.0f, 2.0f, 3.0001f}));
    EXPECT_FALSE(MathVecNotEqual(a, Vec3{1.0f, 2.0f, 3.0f}));
}

TEST(Vector, MinMaxFollowTheScalarRules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec3 a = {1.0f, -5.0f, nan};
    const Vec3 b = {2.0f, -6.0f, 7.0f};
    // The choice is made per component, so lo takes x from a and y from b. The z lane puts NaN in
    // a only, which makes the outcome depend on the operand order.
    const Vec3 lo = MathMinVector(a, b);
    const Vec3 hi = MathMaxVector(a, b);
    EXPECT_FLOAT_NEAR(lo.x, 1.0f);
    EXPECT_FLOAT_NEAR(lo.y, -6.0f);
    EXPECT_TRUE(std::isnan(lo.z));  // a NaN difference gives a for the minimum
    EXPECT_FLOAT_NEAR(hi.x, 2.0f);
    EXPECT_FLOAT_NEAR(hi.y, -5.0f);
    EXPECT_FLOAT_NEAR(hi.z, 7.0f);  // and b for the maximum
}

TEST(Vector, IsUnitVectorBounds) {
    EXPECT_TRUE(MathIsUnitVector(Vec3{0.0f, 1.0f, 0.0f}, 1e-6f));
    // The tolerance applies to the length and not to its square: 1.01 squared is 1.0201, which is
    // 0.0201 away from 1, yet the vector passes with 0.01.
    EXPECT_TRUE(MathIsUnitVector(Vec3{0.0f, 1.01f, 0.0f}, 0.01f));
    EXPECT_TRUE(MathIsUnitVector(Vec3{0.0f, 0.0f, -0.99f}, 0.01f));
    EXPECT_FALSE(MathIsUnitVector(Vec3{0.0f, 1.02f, 0.0f}, 0.01f));
    EXPECT_FALSE(MathIsUnitVector(Vec3{0.5f, 0.5f, 0.0f}, 0.01f));
}

TEST(Vector, NormalizeForms) {
    // The lengths run from about 0.0023 to about 1031, all above the 1e-6 minimum, so each form
    // has to succeed on each case.
    const Vec3 cases[] = {{3.0f, 4.0f, 0.0f}, {1e-3f, -2e-3f, 5e-4f}, {-1000.0f, 1.0f, 250.0f}, {0.0f, 0.0f, 1.0f}};
    for (const Vec3& c : cases) {
        const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
        const float ex = c.x / length, ey = c.y / length, ez = c.z / length;

        Vec3 v = c;
        EXPECT_TRUE(MathNormalize(&v, 1e-6f));
        // MathNormalize and MathNormalizeTo are held to 2e-6, the other three forms to 1e-7. Code
        // that needs the tighter result has to pick one of those three.
        EXPECT_VEC_NEAR(v, ex, ey, ez, 2e-6f);
        Vec3 out;
        EXPECT_TRUE(MathNormalizeTo(&out, c, 1e-6f));
        EXPECT_VEC_NEAR(out, ex, ey, ez, 2e-6f);
        EXPECT_TRUE(MathNormalizeMin(&out, c, 1e-6f));
        EXPECT_VEC_NEAR(out, ex, ey, ez, 1e-7f);
        v = c;
        EXPECT_TRUE(MathNormalizeMinInPlace(&v, 1e-6f));
        EXPECT_VEC_NEAR(v, ex, ey, ez, 1e-7f);
        v = c;
        float got = 0.0f;
        EXPECT_TRUE(MathNormalizeGetLength(&v, &got, 1e-6f));
        // The length reported is the one before normalising; v itself has length 1 by then.
        EXPECT_FLOAT_NEAR(got, length);
        EXPECT_VEC_NEAR(v, ex, ey, ez, 1e-7f);
    }

    // Below the minimum length every form gives zero.
    const Vec3 tiny = {1e-4f, 0.0f, 0.0f};
    Vec3 v = tiny;
    EXPECT_FALSE(MathNormalize(&v, 1e-3f));
    EXPECT_VEC_NEAR(v, 0.0f, 0.0f, 0.0f, 0.0f);
    // The nines make sure the zero is written by the call and is not left over from the initial
    // value.
    Vec3 out = {9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(MathNormalizeTo(&out, tiny, 1e-3f));
    EXPECT_VEC_NEAR(out, 0.0f, 0.0f, 0.0f, 0.0f);
    out = {9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(MathNormalizeMin(&out, tiny, 1e-3f));
    EXPECT_VEC_NEAR(out, 0.0f, 0.0f, 0.0f, 0.0f);
    v = tiny;
    float length = 9.0f;
    EXPECT_FALSE(MathNormalizeGetLength(&v, &length, 1e-3f));
    // On failure the reported length is 0 and not the true 1e-4, so the caller cannot read the
    // short length back from it.
    EXPECT_FLOAT_NEAR(length, 0.0f);
    EXPECT_VEC_NEAR(v, 0.0f, 0.0f, 0.0f, 0.0f);
    // An all-zero vector takes the same path as a short one and must not end in a division by
    // zero.
    v = {};
    EXPECT_FALSE(MathNormalizeMinInPlace(&v, 1e-6f));
    EXPECT_VEC_NEAR(v, 0.0f, 0.0f, 0.0f, 0.0f);
}

// A vector exactly as long as the minimum is still normalised.
TEST(Vector, NormalizeKeepsAVectorAtTheMinimumLength) {
    // 0.5 and its square 0.25 are both exact in binary, so this input sits precisely on the limit
    // whether lengths or squared lengths are compared. Only a strictly shorter vector is refused,
    // as the 0.25 case shows.
    Vec3 v = {0.5f, 0.0f, 0.0f};
    EXPECT_TRUE(MathNormalize(&v, 0.5f));
    EXPECT_VEC_NEAR(v, 1.0f, 0.0f, 0.0f, 2e-6f);
    v = {0.25f, 0.0f, 0.0f};
    EXPECT_FALSE(MathNormalize(&v, 0.5f));
    EXPECT_VEC_NEAR(v, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(Vector, Normalize2dForms) {
    // The length is 10, which gives (-0.6, 0.8) with easy numbers and one negative component.
    const Vec2 c = {-6.0f, 8.0f};
    Vec2 out;
    EXPECT_TRUE(MathVec2NormalizeMin(&out, c, 1e-6f));
    EXPECT_NEAR(out.x, -0.6f, 2e-6f);
    EXPECT_NEAR(out.y, 0.8f, 2e-6f);
    EXPECT_TRUE(MathVec2NormalizeMinExact(&out, c, 1e-6f));
    EXPECT_FLOAT_NEAR(out.x, -0.6f);
    EXPECT_FLOAT_NEAR(out.y, 0.8f);
    Vec2 v = c;
    EXPECT_TRUE(MathNormalizeMinInPlace(&v, 1e-6f));
    EXPECT_FLOAT_NEAR(v.x, -0.6f);
    EXPECT_FLOAT_NEAR(v.y, 0.8f);

    out = {1.0f, 1.0f};
    // The length here is about 1.41e-4, still under the 1e-3 minimum, so the ones placed in out
    // must be replaced by zeros.
    EXPECT_FALSE(MathVec2NormalizeMin(&out, Vec2{1e-4f, 1e-4f}, 1e-3f));
    EXPECT_FLOAT_NEAR(out.x, 0.0f);
    EXPECT_FLOAT_NEAR(out.y, 0.0f);
    out = {1.0f, 1.0f};
    EXPECT_FALSE(MathVec2NormalizeMinExact(&out, Vec2{0.0f, 0.0f}, 1e-6f));
    EXPECT_FLOAT_NEAR(out.x, 0.0f);
    EXPECT_FLOAT_NEAR(out.y, 0.0f);
    v = {1e-4f, 0.0f};
    EXPECT_FALSE(MathNormalizeMinInPlace(&v, 1e-3f));
    EXPECT_FLOAT_NEAR(v.x, 0.0f);
}

//============================================================================
// Rectangles and boxes
//============================================================================

TEST(VectorRect, SizeScaleOverlapIntersect) {
    const RectF r = {1.0f, 2.0f, 5.0f, 4.0f};
    const Vec2 size = MathRectGetSize(r);
    EXPECT_FLOAT_NEAR(size.x, 4.0f);
    EXPECT_FLOAT_NEAR(size.y, 2.0f);
    // Scaling keeps the centre, here (3, 3), and changes the size about it. The width goes from 4
    // to 2, giving x from 2 to 4, and the height from 2 to 6, giving y from 0 to 6.
    const RectF s = MathRectScale(r, Vec2{0.5f, 3.0f});
    EXPECT_FLOAT_NEAR(s.x0, 2.0f);
    EXPECT_FLOAT_NEAR(s.x1, 4.0f);
    EXPECT_FLOAT_NEAR(s.y0, 0.0f);
    EXPECT_FLOAT_NEAR(s.y1, 6.0f);

    // Overlap needs a shared area. The next two rectangles only share an edge, at x = 5 and at y =
    // 4, and do not count.
    EXPECT_TRUE(MathRectOverlaps(r, RectF{4.0f, 3.0f, 9.0f, 9.0f}));
    EXPECT_FALSE(MathRectOverlaps(r, RectF{5.0f, 2.0f, 6.0f, 4.0f}));  // touching edges
    EXPECT_FALSE(MathRectOverlaps(r, RectF{1.0f, 4.0f, 5.0f, 8.0f}));
    EXPECT_FALSE(MathRectOverlaps(r, RectF{6.0f, 0.0f, 7.0f, 9.0f}));

    // The result takes the larger of the two minimums and the smaller of the two maximums: x from
    // max(1, 4) to min(5, 9), y from max(2, 0) to min(4, 3).
    const RectF i = MathRectIntersect(r, RectF{4.0f, 0.0f, 9.0f, 3.0f});
    EXPECT_FLOAT_NEAR(i.x0, 4.0f);
    EXPECT_FLOAT_NEAR(i.y0, 2.0f);
    EXPECT_FLOAT_NEAR(i.x1, 5.0f);
    EXPECT_FLOAT_NEAR(i.y1, 3.0f);
    // Rectangles that do not meet give an inverted result, with x0 = 7 and x1 = 5, not an empty
    // one. Callers must test it with MathRectIsValid before passing it to the size or scale
    // functions, which assert on such a rectangle.
    const RectF apart = MathRectIntersect(r, RectF{7.0f, 0.0f, 9.0f, 1.0f});
    EXPECT_FALSE(MathRectIsValid(apart));
    // A rectangle of zero size is valid; only a maximum below its minimum is not.
    EXPECT_TRUE(MathRectIsValid(RectF{1.0f, 1.0f, 1.0f, 1.0f}));

    EXPECT_VEC_NEAR(MathBoxGetCenter(Vec3{-2.0f, 0.0f, 1.0f}, Vec3{4.0f, 1.0f, 1.0f}), 1.0f, 0.5f, 1.0f, 0.0f);
}

TEST(VectorRectDeathTest, InvalidRectAsserts) {
    // The pattern is a regular expression matched against the output of the dying process, hence
    // the escaped parentheses. The first rectangle is inverted in x and the second in y, so each
    // axis of the check is exercised.
    EXPECT_DEATH(MathRectGetSize(RectF{2.0f, 0.0f, 1.0f, 1.0f}), "MathRectIsValid\\(rect\\)");
    EXPECT_DEATH(MathRectScale(RectF{0.0f, 2.0f, 1.0f, 1.0f}, Vec2{1.0f, 1.0f}), "MathRectIsValid\\(rect\\)");
}

//============================================================================
// 3x4 matrices
//============================================================================

TEST(VectorMat34, RotationsFromQuatAndAxisAngle) {
    Mat34 m;
    const float h = std::sin(PI / 4.0f);
    // A quaternion holds the sine and cosine of half the angle, so PI / 4 here means a quarter
    // turn about z, which carries x to +y.
    MathMat34FromQuat(&m, Quat{0.0f, 0.0f, h, std::cos(PI / 4.0f)});
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 0.0f, 1.0f, 0.0f, TOL);
    MathMat34FromAxisAngle(&m, Vec3{0.0f, 0.0f, 1.0f}, PI / 2.0f);
    // The same axis and angle given to the axis-angle builder turn the other way, x to -y.
    // Exchanging one builder for the other therefore needs the angle or the axis negated.
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 0.0f, -1.0f, 0.0f, TOL);

    // The axis-angle matrix is the transpose of the quaternion's.
    const Vec3 axis = {0.48f, -0.6f, 0.64f};
    Quat q;
    // The axis is already unit length, 0.2304 + 0.36 + 0.4096 = 1, and has no zero component, so
    // the comparison below covers off-diagonal elements that are not zero.
    MathQuatFromAxisAngle(&q, axis, 1.1f);
    Mat34 fromQuat;
    Mat34 fromAxis;
    MathMat34FromQuat(&fromQuat, q);
    MathMat34FromAxisAngle(&fromAxis, axis, 1.1f);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_NEAR(fromAxis.m[4 * i + j], fromQuat.m[4 * j + i], TOL) << i << "," << j;
        // The transpose covers only the 3x3 part; element 3 of each row is the translation and
        // stays 0.
        EXPECT_FLOAT_NEAR(fromAxis.m[4 * i + 3], 0.0f);
    }
}

TEST(VectorMat34, ConstructorsAndTransformPoint) {
    Mat34 m;
    MathMat34Identity(&m);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 2.0f, 3.0f}), 1.0f, 2.0f, 3.0f, 0.0f);
    MathMat34FromTranslation(&m, Vec3{1.0f, -1.0f, 2.0f});
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 2.0f, 3.0f}), 2.0f, 1.0f, 5.0f, 0.0f);
    MathMat34FromScale(&m, Vec3{2.0f, 3.0f, 4.0f});
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 1.0f, 1.0f}), 2.0f, 3.0f, 4.0f, 0.0f);
    // This multiplies into the matrix already there and does not replace it: the diagonal 2, 3, 4
    // becomes 1, 3, 8.
    MathMat34Scale(&m, Vec3{0.5f, 1.0f, 2.0f});
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 1.0f, 1.0f}), 1.0f, 3.0f, 8.0f, 0.0f);

    // Quaternion, scale and translation: scale first, then rotate, then move.
    const Quat q = UnitQuat(0.0f, 0.0f, std::sin(PI / 4.0f), std::cos(PI / 4.0f));
    // (1, 1, 1) scales to (2, 3, 4), a quarter turn about z makes that (-3, 2, 4), and the move
    // adds 10 to x. Rotating before scaling would give a different point because the scales
    // differ.
    MathMat34FromQuatScaleTranslation(&m, Vec3{2.0f, 3.0f, 4.0f}, Vec3{10.0f, 0.0f, 0.0f}, q);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 1.0f, 1.0f}), 10.0f - 3.0f, 2.0f, 4.0f, TOL);
    // This overload takes one scale for all axes: (1, 0, 0) becomes (2, 0, 0), turns to (0, 2, 0)
    // and moves to (0, 7, 0).
    MathMat34FromQuatScaleTranslation(&m, 2.0f, Vec3{0.0f, 5.0f, 0.0f}, q);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 0.0f, 7.0f, 0.0f, TOL);
    MathMat34FromQuatTranslation(&m, q, Vec3{0.0f, 0.0f, -1.0f});
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{0.0f, 1.0f, 0.0f}), -1.0f, 0.0f, -1.0f, TOL);
}

TEST(VectorMat34, MultiplyAppliesTheFirstOperandFirst) {
    Mat34 translate;
    Mat34 rotate;
    Mat34 m;
    MathMat34FromTranslation(&translate, Vec3{1.0f, 0.0f, 0.0f});
    MathMat34FromQuat(&rotate, Quat{0.0f, 0.0f, std::sin(PI / 4.0f), std::cos(PI / 4.0f)});
    MathMat34Multiply(&m, translate, rotate);
    // (1, 0, 0) moves to (2, 0, 0), then turns to (0, 2, 0).
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 0.0f, 2.0f, 0.0f, TOL);
    // With the operands swapped, (1, 0, 0) first turns to (0, 1, 0) and then moves to (1, 1, 0).
    // The two results differ, so the pair of checks settles the order.
    MathMat34Multiply(&m, rotate, translate);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 1.0f, 1.0f, 0.0f, TOL);

    // A general pair agrees with applying the two in turn.
    const Mat34 a = SampleAffine();
    Mat34 b;
    MathMat34FromEulerScale(&b, Vec3{-3.0f, 0.5f, 2.0f}, 1.5f, Vec3{0.4f, -0.7f, 1.2f});
    MathMat34Multiply(&m, a, b);
    const Vec3 p = {0.3f, -1.7f, 2.2f};
    const Vec3 expected = MathTransformPoint(b, MathTransformPoint(a, p));
    EXPECT_VEC_NEAR(MathTransformPoint(m, p), expected.x, expected.y, expected.z, 1e-4f);
}

// The output must be a separate object from both operands, for 3x4 and 4x4 matrices alike. Code
// that accumulates a product needs a temporary.
TEST(VectorMat34DeathTest, MultiplyRejectsAliasedOutput) {
    Mat34 a;
    Mat34 b;
    MathMat34Identity(&a);
    MathMat34Identity(&b);
    EXPECT_DEATH(MathMat34Multiply(&a, a, b), "m != &a");
    EXPECT_DEATH(MathMat34Multiply(&b, a, b), "m != &b");
    Mat44 c;
    Mat44 d;
    MathMat44Identity(&c);
    MathMat44Identity(&d);
    EXPECT_DEATH(MathMat44Multiply(&c, c, d), "m != &a");
    EXPECT_DEATH(MathMat44Multiply(&d, c, d), "m != &b");
}

TEST(VectorMat34, EulerRoundTrips) {
    // x stays inside a quarter turn either way because it is recovered through an arc sine, while
    // y and z may go past it, as 2.5 and -3 do. Angles outside these ranges would come back as a
    // different triple for the same rotation.
    const Vec3 cases[] = {{0.1f, 0.2f, 0.3f}, {-0.5f, 2.5f, -3.0f}, {1.2f, -1.0f, 0.0f}};
    for (const Vec3& angles : cases) {
        Mat34 m;
        MathMat34FromEuler(&m, angles);
        Vec3 back;
        MathMat34ToEuler(m, &back);
        EXPECT_VEC_NEAR(back, angles.x, angles.y, angles.z, 1e-5f);
        Mat34 separate;
        MathMat34FromEuler(&separate, angles.x, angles.y, angles.z);
        // Zero tolerance: the overload with three floats must give exactly the same elements as
        // the one with a vector.
        ExpectMat34Near(m, separate, 0.0f);
    }

    // At the poles y is 0 and the matrix from the angles found is the same.
    const Vec3 poles[] = {{PI / 2.0f, 0.4f, 0.3f}, {-PI / 2.0f, 0.4f, 0.3f}};
    for (const Vec3& angles : poles) {
        Mat34 m;
        MathMat34FromEuler(&m, angles);
        // Element 6 holds the sine of x. PI / 2 as a float is not exactly a quarter turn, so the
        // element is set to exactly 1 or -1 to be sure the pole case is the one taken.
        m.m[6] = (angles.x > 0.0f) ? 1.0f : -1.0f;
        Vec3 back;
        MathMat34ToEuler(m, &back);
        // At a pole y and z turn about the same axis, so only their combination can be recovered.
        // The angles found need not equal the 0.4 and 0.3 put in, which is why the test rebuilds
        // the matrix and compares that.
        EXPECT_FLOAT_NEAR(back.y, 0.0f);
        EXPECT_NEAR(back.x, angles.x, 1e-6f);
        Mat34 again;
        MathMat34FromEuler(&again, back);
        ExpectMat34Near(again, m, 1e-5f);
    }
}

TEST(VectorMat34, EulerScaleForms) {
    Mat34 rotation;
    const Vec3 angles = {0.3f, -0.2f, 0.9f};
    MathMat34FromEuler(&rotation, angles);
    Mat34 m;
    MathMat34FromScaleTranslationEuler(&m, Vec3{2.0f, 3.0f, 4.0f}, Vec3{7.0f, 8.0f, 9.0f}, angles);
    for (uint32_t i = 0; i < 3; ++i) {
        // Each scale factor multiplies a whole column, which is what scaling before rotating means
        // for column vectors. The translation checked afterwards is not scaled.
        EXPECT_FLOAT_NEAR(m.m[4 * i], rotation.m[4 * i] * 2.0f);
        EXPECT_FLOAT_NEAR(m.m[4 * i + 1], rotation.m[4 * i + 1] * 3.0f);
        EXPECT_FLOAT_NEAR(m.m[4 * i + 2], rotation.m[4 * i + 2] * 4.0f);
    }
    EXPECT_FLOAT_NEAR(m.m[3], 7.0f);
    EXPECT_FLOAT_NEAR(m.m[7], 8.0f);
    EXPECT_FLOAT_NEAR(m.m[11], 9.0f);

    float scale = 0.0f;
    Vec3 translation;
    Vec3 back;
    MathMat34DecomposeEuler(m, &scale, &translation, &back);
    // One number cannot describe a non-uniform scale: columns of length 2, 3 and 4 are reported as
    // (2 + 3 + 4) / 3 = 3.
    EXPECT_FLOAT_NEAR(scale, 3.0f);  // the mean of the column lengths
    EXPECT_VEC_NEAR(translation, 7.0f, 8.0f, 9.0f, 0.0f);

    MathMat34FromEulerScale(&m, Vec3{1.0f, 2.0f, 3.0f}, 2.0f, angles);
    MathMat34DecomposeEuler(m, &scale, &translation, &back);
    EXPECT_NEAR(scale, 2.0f, 1e-5f);
    EXPECT_VEC_NEAR(translation, 1.0f, 2.0f, 3.0f, 0.0f);
    // A uniform scale leaves the angles readable; they are taken unscaled, so
    // x comes from asin of the scaled element.
    EXPECT_NEAR(back.x, std::asin(2.0f * std::sin(angles.x)), 1e-5f);
    // The common factor 2 drops out of y and z, which come back as given. The x above does not: 2
    // * sin(0.3) is about 0.591, whose arc sine is about 0.632, not 0.3. Callers that want x must
    // decompose an unscaled matrix.
    EXPECT_NEAR(back.y, angles.y, 1e-5f);
    EXPECT_NEAR(back.z, angles.z, 1e-5f);
}

TEST(VectorMat34, ScaleQueriesAndDecompose) {
    const Mat34 m = SampleAffine();
    Vec3 scale;
    MathMat34GetScale(m, &scale);
    EXPECT_VEC_NEAR(scale, 2.0f, 0.5f, 3.0f, 1e-5f);

    Mat34 unscaled = m;
    // This divides the scale out of the matrix and also hands it back, so the caller can put it on
    // again later. The lengths measured afterwards must all be 1.
    MathMat34RemoveScale(&unscaled, &scale);
    EXPECT_VEC_NEAR(scale, 2.0f, 0.5f, 3.0f, 1e-5f);
    Vec3 unit;
    MathMat34GetScale(unscaled, &unit);
    EXPECT_VEC_NEAR(unit, 1.0f, 1.0f, 1.0f, 1e-5f);

    Mat34 rows;
    MathMat34FromScale(&rows, Vec3{1.0f, 2.0f, 0.5f});
    // The change also makes column 1 (2, 2, 0), of length about 2.83. The expected root of 5 is
    // therefore met only if rows are measured, unlike in MathMat34GetScale, which measures
    // columns.
    rows.m[1] = 2.0f;  // row 0 = (1, 2, 0): length sqrt 5
    EXPECT_FLOAT_NEAR(MathMat34GetMaxRowLength(rows), std::sqrt(5.0f));

    Vec3 translation;
    Quat rotation;
    MathMat34Decompose(m, &scale, &translation, &rotation);
    EXPECT_VEC_NEAR(scale, 2.0f, 0.5f, 3.0f, 1e-5f);
    EXPECT_VEC_NEAR(translation, 1.0f, -2.0f, 4.0f, 0.0f);
    ExpectSameRotation(rotation, UnitQuat(0.3f, -0.5f, 0.2f, 0.8f), 1e-5f);
    Quat rotation2;
    MathMat34Decompose(m, &translation, &rotation2);
    // The overload without a scale must still remove it before reading the rotation, and has to
    // agree exactly with the full one.
    ExpectSameRotation(rotation2, rotation, 0.0f);
}

TEST_F(VectorLogTest, Mat34InverseAndValidity) {
    Mat34 m;
    MathMat34FromScale(&m, Vec3{2.0f, 2.0f, 2.0f});
    MathMat34Inverse(&m);
    Mat34 expected;
    MathMat34FromScale(&expected, Vec3{0.5f, 0.5f, 0.5f});
    ExpectMat34Near(m, expected, 1e-7f);

    const Mat34 a = SampleAffine();
    Mat34 inv = a;
    // The inverse is made in place, so a copy is inverted and a is kept for the product and the
    // validity check.
    MathMat34Inverse(&inv);
    Mat34 product;
    MathMat34Multiply(&product, a, inv);
    // From here on expected holds the identity. It serves both for the product and as the fallback
    // for the singular matrix below.
    MathMat34Identity(&expected);
    ExpectMat34Near(product, expected, 1e-5f);
    EXPECT_TRUE(MathMat34IsValid(a));
    EXPECT_TRUE(Errors().empty());

    // A zero column: logged, and the identity comes back.
    Mat34 singular = a;
    // Elements 1, 5 and 9 form column 1, so the matrix flattens y and its determinant is 0.
    singular.m[1] = singular.m[5] = singular.m[9] = 0.0f;
    EXPECT_FALSE(MathMat34IsValid(singular));
    MathMat34Inverse(&singular);
    ExpectMat34Near(singular, expected, 0.0f);
    EXPECT_EQ(Errors(), std::vector<std::u16string>{u"Matrix is not invertible."});

    // A determinant of exactly 1e-16 is still inverted.
    Mat34 thin;
    MathMat34FromScale(&thin, Vec3{1e-16f, 1.0f, 1.0f});
    MathMat34Inverse(&thin);
    // The inverse element is near 1e16, too large for an absolute tolerance, so it is multiplied
    // back by 1e-16 and compared with 1.
    EXPECT_NEAR(thin.m[0] * 1e-16f, 1.0f, 1e-6f);
    // The one error is still that of the singular matrix above; inverting thin must not have added
    // another.
    EXPECT_EQ(Errors().size(), 1u);

    Mat34 far;
    MathMat34FromTranslation(&far, Vec3{1e10f, 0.0f, 0.0f});
    // A translation of 1e10 is already rejected while 9e9 passes. Validity therefore covers the
    // size of the elements as well as whether the matrix can be inverted.
    EXPECT_FALSE(MathMat34IsValid(far));
    MathMat34FromTranslation(&far, Vec3{9e9f, 0.0f, 0.0f});
    EXPECT_TRUE(MathMat34IsValid(far));
}

TEST(VectorMat34, BasisAndOrthonormalize) {
    Mat34 m;
    const Vec3 y = {0.0f, 0.0f, 1.0f};
    // The arguments are origin, y axis and a hint that need not be unit length. Here hint x y is
    // (3, 0, 0), normalised to (1, 0, 0), and x x y gives z = (0, -1, 0). The three points below
    // each read one column plus the origin.
    MathMat34FromBasis(&m, Vec3{1.0f, 2.0f, 3.0f}, y, Vec3{0.0f, 3.0f, 0.0f});
    // x = normalised hint x y, z = x x y.
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{1.0f, 0.0f, 0.0f}), 2.0f, 2.0f, 3.0f, TOL);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{0.0f, 1.0f, 0.0f}), 1.0f, 2.0f, 4.0f, TOL);
    EXPECT_VEC_NEAR(MathTransformPoint(m, Vec3{0.0f, 0.0f, 1.0f}), 1.0f, 1.0f, 3.0f, TOL);

    // The rows are neither unit length nor perpendicular to each other, and the translation is (5,
    // 6, 7).
    Mat34 skew = {{1.0f, 0.2f, 0.0f, 5.0f, 0.1f, 2.0f, 0.3f, 6.0f, 0.0f, 0.1f, 3.0f, 7.0f}};
    MathMat34Orthonormalize(&skew);
    const Vec3 r0 = {skew.m[0], skew.m[1], skew.m[2]};
    const Vec3 r1 = {skew.m[4], skew.m[5], skew.m[6]};
    const Vec3 r2 = {skew.m[8], skew.m[9], skew.m[10]};
    EXPECT_NEAR(MathMagnitude(r0), 1.0f, TOL);
    EXPECT_NEAR(MathMagnitude(r1), 1.0f, TOL);
    EXPECT_NEAR(MathMagnitude(r2), 1.0f, TOL);
    EXPECT_NEAR(MathDot(r0, r1), 0.0f, TOL);
    EXPECT_NEAR(MathDot(r0, r2), 0.0f, TOL);
    EXPECT_NEAR(MathDot(r1, r2), 0.0f, TOL);
    // Row 2 keeps its direction.
    const float n2 = std::sqrt(0.01f + 9.0f);
    // Row 2 is only divided by its length, about 3.0017, and the other rows are made perpendicular
    // to it. The translation must come through untouched.
    EXPECT_VEC_NEAR(r2, 0.0f, 0.1f / n2, 3.0f / n2, TOL);
    EXPECT_FLOAT_NEAR(skew.m[3], 5.0f);
    EXPECT_FLOAT_NEAR(skew.m[7], 6.0f);
    EXPECT_FLOAT_NEAR(skew.m[11], 7.0f);
}

//============================================================================
// 4x4 matrices
//============================================================================

TEST(VectorMat44, ConventionsAgreeWithMat34) {
    const Mat34 a = SampleAffine();
    Mat34 b;
    MathMat34FromEulerScale(&b, Vec3{-3.0f, 0.5f, 2.0f}, 1.5f, Vec3{0.4f, -0.7f, 1.2f});
    Mat44 a44;
    Mat44 b44;
    MathMat44FromMat34(&a44, a);
    MathMat44FromMat34(&b44, b);
    // The conversion transposes: the translation moves from the last column of the 3x4 matrix to
    // the last row of the 4x4 one. Element 3 is then 0 and element 15 is 1.
    EXPECT_FLOAT_NEAR(a44.m[12], a.m[3]);
    EXPECT_FLOAT_NEAR(a44.m[13], a.m[7]);
    EXPECT_FLOAT_NEAR(a44.m[14], a.m[11]);
    EXPECT_FLOAT_NEAR(a44.m[3], 0.0f);
    EXPECT_FLOAT_NEAR(a44.m[15], 1.0f);

    // "a, then b" means the same product in both conventions.
    Mat34 ab;
    MathMat34Multiply(&ab, a, b);
    Mat44 ab44;
    MathMat44Multiply(&ab44, a44, b44);
    Mat34 back;
    // Transposing back gives a 3x4 matrix again, so the two products can be compared element by
    // element.
    MathMat34FromMat44Transposed(&back, ab44);
    ExpectMat34Near(back, ab, 1e-4f);

    // A row vector through the 4x4 matrix is the point through the 3x4 one.
    const Vec3 p = {0.5f, -2.0f, 1.0f};
    const float* e = a44.m;
    // Written out by hand so that the check does not depend on a 4x4 transform function: each
    // result sums one column of the matrix weighted by p, plus the translation row.
    const Vec3 row = {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
                      p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]};
    const Vec3 col = MathTransformPoint(a, p);
    EXPECT_VEC_NEAR(row, col.x, col.y, col.z, 1e-5f);

    Mat44 t = a44;
    MathMat44Transpose(&t);
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j)
            EXPECT_FLOAT_NEAR(t.m[4 * i + j], a44.m[4 * j + i]);
    }
}

TEST_F(VectorLogTest, Mat44Inverse) {
    Mat44 identity;
    MathMat44Identity(&identity);

    Mat44 mirror = identity;
    // A negative determinant is a valid one. A singularity test that compared the signed value
    // with a small limit would wrongly refuse this mirror.
    mirror.m[0] = -1.0f;  // determinant -1
    mirror.m[13] = 3.0f;
    Mat44 inv = mirror;
    MathMat44Inverse(&inv);
    Mat44 product;
    MathMat44Multiply(&product, mirror, inv);
    ExpectMat44Near(product, identity, 1e-6f);
    EXPECT_FLOAT_NEAR(inv.m[0], -1.0f);
    // Undoing the mirror leaves x negated, and undoing the move by 3 in y gives -3.
    EXPECT_FLOAT_NEAR(inv.m[13], -3.0f);

    // A projection-like matrix with every element set.
    const Mat44 general = {{2.0f, 0.5f, -1.0f, 0.25f, 0.0f, 1.5f, 0.3f, -0.2f, 1.0f, -0.4f, 3.0f, 0.7f, 4.0f, 2.0f,
                            -1.0f, 1.0f}};
    inv = general;
    MathMat44Inverse(&inv);
    MathMat44Multiply(&product, general, inv);
    ExpectMat44Near(product, identity, 1e-5f);
    // The product is checked on both sides, since the two orders combine the elements differently.
    MathMat44Multiply(&product, inv, general);
    ExpectMat44Near(product, identity, 1e-5f);
    EXPECT_TRUE(Errors().empty());

    Mat44 singular = general;
    for (uint32_t i = 0; i < 4; ++i)
        singular.m[4 * i + 1] = 0.0f;  // a zero column
    MathMat44Inverse(&singular);
    ExpectMat44Near(singular, identity, 0.0f);
    // Exactly one message is expected, so the two successful inversions before it must have logged
    // no error.
    EXPECT_EQ(Errors(), std::vector<std::u16string>{u"Matrix is not invertible."});
}

//============================================================================
// Quaternions
//============================================================================

TEST(VectorQuat, MultiplyComposesRotations) {
    const Quat a = UnitQuat(0.1f, 0.7f, -0.3f, 0.6f);
    const Quat b = UnitQuat(-0.4f, 0.2f, 0.5f, 0.3f);
    Quat ab;
    MathQuatMultiply(&ab, a, b);
    Mat34 ma;
    Mat34 mb;
    Mat34 mab;
    Mat34 composed;
    MathMat34FromQuat(&ma, a);
    MathMat34FromQuat(&mb, b);
    MathMat34FromQuat(&mab, ab);
    // a (x) b turns by b first, then by a.
    MathMat34Multiply(&composed, mb, ma);
    ExpectMat34Near(mab, composed, 1e-5f);

    Quat i;
    MathQuatMultiply(&i, Quat{1.0f, 0.0f, 0.0f, 0.0f}, Quat{0.0f, 1.0f, 0.0f, 0.0f});
    ExpectSameRotation(i, Quat{0.0f, 0.0f, 1.0f, 0.0f}, 0.0f);  // i j = k
}

TEST(VectorQuat, NormalizeAndAxisAngle) {
    Quat n;
    // The length is 5, so (0, 3, 0, 4) becomes (0, 0.6, 0, 0.8).
    MathQuatNormalize(&n, Quat{0.0f, 3.0f, 0.0f, 4.0f});
    EXPECT_NEAR(n.y, 0.6f, 2e-6f);
    EXPECT_NEAR(n.w, 0.8f, 2e-6f);

    Quat q;
    MathQuatFromAxisAngle(&q, Vec3{0.0f, 2.0f, 0.0f}, 1.0f);  // the axis need not be unit
    EXPECT_NEAR(q.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.y, std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.5f), 1e-6f);
    // An axis of length 1e-8 is too short to give a direction, so the result is the identity and
    // the angle is ignored.
    MathQuatFromAxisAngle(&q, Vec3{1e-8f, 0.0f, 0.0f}, 1.0f);
    ExpectSameRotation(q, Quat{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // The helper above also accepts (0, 0, 0, -1), so the sign of w is checked separately.
    EXPECT_FLOAT_NEAR(q.w, 1.0f);

    Vec3 axis;
    float angle;
    const Vec3 unit = {0.48f, -0.6f, 0.64f};
    MathQuatFromAxisAngle(&q, unit, 2.0f);
    MathQuatToAxisAngle(q, &axis, &angle);
    EXPECT_NEAR(angle, 2.0f, 1e-5f);
    EXPECT_VEC_NEAR(axis, unit.x, unit.y, unit.z, 1e-5f);
    // Beyond a half turn the angle comes back negative.
    MathQuatFromAxisAngle(&q, unit, 4.0f);
    MathQuatToAxisAngle(q, &axis, &angle);
    // The half angle of 2 radians has a negative cosine, so w is negative. The result is about
    // -2.283 about the same axis, the equal turn the short way round, and not 4 about it or 2.283
    // about the reversed axis.
    EXPECT_NEAR(angle, 4.0f - 2.0f * PI, 1e-5f);
    EXPECT_VEC_NEAR(axis, unit.x, unit.y, unit.z, 1e-5f);
    // No rotation: the default axis; w past 1 is clamped.
    MathQuatToAxisAngle(Quat{0.0f, 0.0f, 0.0f, 1.0001f}, &axis, &angle);
    // Without the clamp the arc cosine of 1.0001 would be NaN. Rounding can push w of a unit
    // quaternion slightly past 1, so this input is realistic.
    EXPECT_FLOAT_NEAR(angle, 0.0f);
    EXPECT_VEC_NEAR(axis, 1.0f, 0.0f, 0.0f, 0.0f);
}

TEST(VectorQuat, FromEuler) {
    Quat q;
    MathQuatFromEuler(&q, Vec3{0.6f, 0.0f, 0.0f});
    // One angle at a time shows which component each one feeds: 0.6 about x gives sin(0.3) in x
    // and cos(0.3) in w.
    ExpectSameRotation(q, Quat{std::sin(0.3f), 0.0f, 0.0f, std::cos(0.3f)}, 1e-6f);
    MathQuatFromEuler(&q, Vec3{0.0f, 0.6f, 0.0f});
    ExpectSameRotation(q, Quat{0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)}, 1e-6f);
    MathQuatFromEuler(&q, Vec3{0.0f, 0.0f, 0.6f});
    ExpectSameRotation(q, Quat{0.0f, 0.0f, std::sin(0.3f), std::cos(0.3f)}, 1e-6f);

    const double x = 0.05, y = -0.35, z = 0.6;  // half angles
    const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
                 sz = std::sin(z);
    MathQuatFromEuler(&q, Vec3{0.1f, -0.7f, 1.2f});
    // With all three angles set the order of the turns matters, and these products fix it. The
    // components are compared directly, so the overall sign of the quaternion is fixed too. The
    // reference is computed in double to keep its own rounding out of the comparison.
    EXPECT_NEAR(q.x, cz * cy * sx + sz * sy * cx, 1e-6);
    EXPECT_NEAR(q.y, cz * sy * cx - sz * cy * sx, 1e-6);
    EXPECT_NEAR(q.z, sz * cy * cx - cz * sy * sx, 1e-6);
    EXPECT_NEAR(q.w, sz * sy * sx + cz * cy * cx, 1e-6);
}

TEST(VectorQuat, MatrixToQuatEveryBranch) {
    // Positive trace, then x, y and z as the largest diagonal element.
    const Quat cases[] = {
        UnitQuat(0.1f, 0.2f, 0.3f, 0.9f),
        UnitQuat(0.9f, 0.2f, -0.1f, 0.1f),
        UnitQuat(0.1f, -0.9f, 0.3f, 0.05f),
        UnitQuat(-0.2f, 0.1f, 0.95f, 0.1f),
        Quat{1.0f, 0.0f, 0.0f, 0.0f},
        Quat{0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const Quat& q : cases) {
        // For a unit quaternion the trace is 4 * w * w - 1, so it is positive only when w is
        // beyond 0.5 in magnitude. The first case has w near 0.92 and a trace near 2.4; the second
        // has w near 0.11 and a trace near -0.95, which leaves x as the largest diagonal element.
        Mat34 m;
        MathMat34FromQuat(&m, q);
        Quat back;
        MathMat34ToQuat(m, &back);
        ExpectSameRotation(back, q, 1e-5f);
    }
}

TEST(VectorQuat, NlerpAndSlerp) {
    const Quat a = UnitQuat(0.0f, 0.0f, 0.0f, 1.0f);
    Quat b;
    MathQuatFromAxisAngle(&b, Vec3{0.0f, 0.0f, 1.0f}, 1.0f);
    const Quat negB = {-b.x, -b.y, -b.z, -b.w};

    Quat out;
    // b and -b are the same rotation, but the dot of a with -b is negative, about -0.878. The
    // blend has to flip the second input to stay on the short arc, so both passes must give the
    // same rotations.
    for (const Quat& other : {b, negB}) {
        MathQuatSlerp(&out, a, other, 0.0f);
        ExpectSameRotation(out, a, 1e-6f);
        EXPECT_GT(out.w, 0.0f);  // a itself, not -a
        MathQuatSlerp(&out, a, other, 1.0f);
        ExpectSameRotation(out, b, 1e-6f);
        MathQuatSlerp(&out, a, other, 0.5f);
        Quat half;
        MathQuatFromAxisAngle(&half, Vec3{0.0f, 0.0f, 1.0f}, 0.5f);
        ExpectSameRotation(out, half, 1e-6f);
        // At the midpoint the normalised linear blend equals the spherical one by symmetry. At
        // other fractions the two differ slightly, so the linear form is checked only here and at
        // 0.
        MathQuatNlerp(&out, a, other, 0.5f);
        ExpectSameRotation(out, half, 1e-6f);
        MathQuatNlerp(&out, a, other, 0.0f);
        ExpectSameRotation(out, a, 1e-6f);
        EXPECT_GT(out.w, 0.0f);
    }

    // Nearly equal quaternions blend linearly and are not renormalised.
    const Quat c = {0.0f, 0.0f, 0.0f, 1.0f};
    const Quat d = {0.0f, 0.0f, 0.02f, 0.9998f};
    MathQuatSlerp(&out, c, d, 0.5f);
    EXPECT_FLOAT_NEAR(out.z, 0.01f);
    // The blend has a length of about 0.99995. Renormalising it would give w near 0.99995, so the
    // expected 0.9999 shows the step is left out.
    EXPECT_FLOAT_NEAR(out.w, 0.9999f);
    // A dot of exactly 0.9995 already blends linearly: the arc's weights
    // would give a w about 1.2e-4 larger.
    const Quat e = {0.0f, 0.0f, 0.0f, 0.9995f};
    MathQuatSlerp(&out, c, e, 0.5f);
    // The tolerance of 2e-5 is well below the 1.2e-4 between the two methods, so only the linear
    // result passes.
    EXPECT_NEAR(out.w, 0.99975f, 2e-5f);
}

TEST(VectorQuat, RotationBetween) {
    Vec3 axis;
    float angle;
    // Opposite vectors have a zero cross product and so no axis of their own. On the x axis a
    // cross product with x is zero as well, which leaves the fixed z axis.
    MathRotationBetween(Vec3{2.0f, 0.0f, 0.0f}, Vec3{-1.0f, 0.0f, 0.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, PI);
    EXPECT_VEC_NEAR(axis, 0.0f, 0.0f, 1.0f, 0.0f);

    // Opposite vectors off the x axis: the unit axis from x over from.
    MathRotationBetween(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, -3.0f, 0.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, PI);
    EXPECT_VEC_NEAR(axis, 0.0f, 0.0f, -1.0f, 1e-6f);
    // The fallback axis is from x x, normalised: (0.6, 0.8, 0) crossed with (1, 0, 0) is (0, 0,
    // -0.8), which becomes (0, 0, -1).
    MathRotationBetween(Vec3{0.6f, 0.8f, 0.0f}, Vec3{-0.6f, -0.8f, 0.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, PI);
    EXPECT_VEC_NEAR(axis, 0.0f, 0.0f, -1.0f, 1e-6f);
    MathRotationBetween(Vec3{0.0f, 0.6f, 0.8f}, Vec3{0.0f, -0.6f, -0.8f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, PI);
    EXPECT_VEC_NEAR(axis, 0.0f, 0.8f, -0.6f, 1e-6f);

    // Below a right angle the angle is the arc sine itself.
    MathRotationBetween(Vec3{1.0f, 0.0f, 0.0f}, Vec3{1.0f, 1.0f, 0.0f}, &axis, &angle);
    EXPECT_NEAR(angle, PI / 4.0f, 1e-6f);
    EXPECT_VEC_NEAR(axis, 0.0f, 0.0f, 1.0f, 1e-6f);

    // Two unit vectors at a right angle whose cross product rounds to just
    // over 1: held at 1, so the angle is a right angle, not NaN.
    MathRotationBetween(Vec3{-922.0f, 340.0f, 508.0f}, Vec3{-340.0f, -920.0f, -1.0f}, &axis, &angle);
    // The dot is 172 against a product of lengths near 1.085e6, so the true angle is about 1.6e-4
    // short of a right angle. The tolerance of 1e-3 allows for that.
    EXPECT_NEAR(angle, PI / 2.0f, 1e-3f);
    EXPECT_NEAR(MathMagnitude(axis), 1.0f, 1e-6f);

    // Parallel vectors whose unit forms' dot rounds below 1 keep the defaults.
    MathRotationBetween(Vec3{1.0f, 2.0f, 3.0f}, Vec3{3.0f, 6.0f, 9.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, 0.0f);
    EXPECT_VEC_NEAR(axis, 1.0f, 0.0f, 0.0f, 0.0f);

    // Parallel and zero vectors keep the defaults.
    MathRotationBetween(Vec3{0.0f, 1.0f, 0.0f}, Vec3{0.0f, 5.0f, 0.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, 0.0f);
    EXPECT_VEC_NEAR(axis, 1.0f, 0.0f, 0.0f, 0.0f);
    MathRotationBetween(Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 5.0f, 0.0f}, &axis, &angle);
    EXPECT_FLOAT_NEAR(angle, 0.0f);
    EXPECT_VEC_NEAR(axis, 1.0f, 0.0f, 0.0f, 0.0f);

    // General pairs, below and above a right angle: the rotation carries from onto to.
    const Vec3 pairs[][2] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 0.0f}},
        {{1.0f, 2.0f, -0.5f}, {0.3f, -1.0f, 2.0f}},
        {{1.0f, 0.1f, 0.0f}, {-1.0f, 0.2f, 0.3f}},
    };
    for (const auto& pair : pairs) {
        MathRotationBetween(pair[0], pair[1], &axis, &angle);
        // The axis must be unit length although the inputs are not. The second pair's dot is -2.7,
        // so its angle is obtuse, where an arc sine alone would give the supplement.
        EXPECT_NEAR(MathMagnitude(axis), 1.0f, 1e-5f);
        Quat q;
        MathQuatFromVectors(&q, pair[0], pair[1]);
        Mat34 m;
        MathMat34FromQuat(&m, q);
        Vec3 turned = MathTransformPoint(m, pair[0]);
        Vec3 to = pair[1];
        MathNormalizeMinInPlace(&turned, 1e-6f);
        // A rotation keeps lengths, so turned still has the length of from. Both vectors are
        // normalised because only their directions can agree.
        MathNormalizeMinInPlace(&to, 1e-6f);
        EXPECT_VEC_NEAR(turned, to.x, to.y, to.z, 1e-4f);
    }
}

//============================================================================
// Packed unit vectors
//============================================================================

TEST(VectorPack, PackedNormal24) {
    // x goes in the high byte, y in the middle and z in the low one, with -1 at 0x00, 0 at 0x80
    // and 1 at 0xFF.
    EXPECT_EQ(MathVec3ToPackedNormal(Vec3{1.0f, 0.0f, -1.0f}), 0xFF8000u);
    EXPECT_EQ(MathVec3ToPackedNormal(Vec3{0.0f, 0.0f, 0.0f}), 0x808080u);
    EXPECT_EQ(MathVec3ToPackedNormal(Vec3{-1.0f, 1.0f, 0.5f}), 0x00FFBFu);  // floor(0.75 x 256) = 192 - 1
    // Slightly past the ends stays at the end byte rather than wrapping.
    EXPECT_EQ(MathVec3ToPackedNormal(Vec3{1.01f, -1.01f, 0.0f}), 0xFF0080u);

    // Unpacking normalises: the bytes stand for roughly (1, 0, -1), which comes back divided by
    // the root of 2. A packed vector that was not unit length therefore loses its length.
    const Vec3 n = MathVec3FromPackedNormal(0xFF8000u);
    EXPECT_NEAR(n.x, 0.7071f, 0.01f);
    EXPECT_NEAR(n.z, -0.7071f, 0.01f);
    EXPECT_NEAR(MathMagnitude(n), 1.0f, 1e-5f);

    const Vec3 dirs[] = {{0.0f, 0.0f, 1.0f}, {0.6f, -0.8f, 0.0f}, {-0.48f, 0.6f, 0.64f}};
    for (const Vec3& d : dirs) {
        const Vec3 back = MathVec3FromPackedNormal(MathVec3ToPackedNormal(d));
        // One byte step is about 0.0078 of the range from -1 to 1, which sets the tolerance.
        EXPECT_VEC_NEAR(back, d.x, d.y, d.z, 0.01f);
    }
}

TEST(VectorPack, Packed32) {
    // The word has x in bits 0 to 10, y in 11 to 21 and z in 22 to 31, each a signed field. All
    // eleven x bits set mean -1, so the field must be sign-extended. The result is -1/1023 and not
    // -1, which shows that this unpacking does not normalise.
    const Vec3 x = MathVec3FromPacked32(0x7FFu);
    EXPECT_FLOAT_NEAR(x.x, -1.0f / 1023.0f);
    EXPECT_FLOAT_NEAR(x.y, 0.0f);
    EXPECT_FLOAT_NEAR(x.z, 0.0f);

    EXPECT_EQ(MathVec3ToPacked32(Vec3{1.0f, 0.0f, 0.0f}), 1023u);
    // -1 is stored as -1023 in two's complement: 2048 - 1023 = 1025 = 0x401. For the ten-bit z
    // field further down it is 1024 - 511 = 513 = 0x201.
    EXPECT_EQ(MathVec3ToPacked32(Vec3{-1.0f, 0.0f, 0.0f}), 0x401u);
    EXPECT_EQ(MathVec3ToPacked32(Vec3{0.0f, 2.0f, 0.0f}), 1023u << 11);  // normalised first
    EXPECT_EQ(MathVec3ToPacked32(Vec3{0.0f, 0.0f, 1.0f}), 511u << 22);
    EXPECT_EQ(MathVec3ToPacked32(Vec3{0.0f, 0.0f, -1.0f}), 0x201u << 22);
    EXPECT_EQ(MathVec3ToPacked32(Vec3{0.0f, 0.0f, 0.0f}), 0u);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the fields
    // are formed. It packs as 0, the same word as the zero vector.
    EXPECT_EQ(MathVec3ToPacked32(Vec3{NAN, 0.0f, 0.0f}), 0u);

    const Vec3 dirs[] = {{0.6f, -0.8f, 0.0f}, {-0.48f, 0.6f, -0.64f}, {0.0f, -1.0f, 0.0f}};
    for (const Vec3& d : dirs) {
        const Vec3 back = MathVec3FromPacked32(MathVec3ToPacked32(d));
        // The coarsest field is z with steps of 1/511, about 0.002, so 0.004 leaves room for
        // rounding in the normalise step as well.
        EXPECT_VEC_NEAR(back, d.x, d.y, d.z, 0.004f);
    }
}

}  // namespace
