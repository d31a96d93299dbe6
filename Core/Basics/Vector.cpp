/*
 * Implements vector, rectangle, matrix, quaternion and packed-normal arithmetic, writing most
 * results through pointers and keeping no state between calls. Composite 3x4 transforms are built
 * in a fixed order: a rotation builder fills all twelve elements, then ScaleColumns and
 * SetTranslation rewrite their own parts; decomposition undoes this by measuring columns, dividing
 * them out and converting what remains to a quaternion. MathMat34FromQuat and MathMat34ToQuat
 * share one rotation sense, while MathMat34FromAxisAngle and MathMat34FromEuler turn the opposite
 * way for a positive angle. The two inverses report a singular matrix only through the log and an
 * identity result, so a caller that must tell the cases apart has to test beforehand.
 */
#include "Core/Basics/Vector.h"

#include "Core/Platform/Common/Log.h"

#include <bit>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

constexpr float VECTOR_PI = 3.14159265f;
// Minimum length for the normalisations made inside this module. They compare squares, so the
// effective limit on the squared length is 1e-12.
constexpr float VECTOR_UNIT_EPS = 1e-6f;
// Shared by both inverses and MathMat34IsValid. A determinant grows with the cube of a uniform 3x3
// scale: a scale of 1e-5 gives 1e-15 and passes, while 1e-6 gives 1e-18 and counts as singular.
constexpr float VECTOR_SINGULAR_DET = 1e-16f;

// 1/sqrt(x) from the hardware estimate refined by one Newton step.
float RsqrtEstimate(float x) {
#if defined(__SSE__)
    // The hardware estimate is good to about 12 bits; the Newton step below roughly doubles that,
    // still short of an exact square root.
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
#else
    const float r = 1.0f / std::sqrt(x);
#endif
    // x must be above zero. At zero the estimate is infinite and x * (r * r) becomes NaN, so
    // callers need their own length check first.
    return r * (3.0f - x * (r * r)) * 0.5f;
}

Vec3 Scaled(const Vec3& v, float f) {
    return {v.x * f, v.y * f, v.z * f};
}

// The elements of a column lie four apart because rows are stored whole: column 1 is elements 1, 5
// and 9.
Vec3 Column(const Mat34& m, uint32_t j) {
    return {m.m[j], m.m[4 + j], m.m[8 + j]};
}

void SetColumn(Mat34* m, uint32_t j, const Vec3& v) {
    m->m[j] = v.x;
    m->m[4 + j] = v.y;
    m->m[8 + j] = v.z;
}

Vec3 Row(const Mat34& m, uint32_t i) {
    return {m.m[4 * i], m.m[4 * i + 1], m.m[4 * i + 2]};
}

// Leaves element 4i + 3 alone, so replacing the rows of the 3x3 part keeps the translation.
void SetRow(Mat34* m, uint32_t i, const Vec3& v) {
    m->m[4 * i] = v.x;
    m->m[4 * i + 1] = v.y;
    m->m[4 * i + 2] = v.z;
}

// Multiplying columns is the product M . diag(s), so the scale acts along the input axes, before
// the rotation. The translation column is not scaled.
void ScaleColumns(Mat34* m, const Vec3& s) {
    for (uint32_t i = 0; i < 3; ++i) {
        m->m[4 * i] *= s.x;
        m->m[4 * i + 1] *= s.y;
        m->m[4 * i + 2] *= s.z;
    }
}

void SetTranslation(Mat34* m, const Vec3& t) {
    m->m[3] = t.x;
    m->m[7] = t.y;
    m->m[11] = t.z;
}

Vec3 Translation(const Mat34& m) {
    return {m.m[3], m.m[7], m.m[11]};
}

float Determinant33(const Mat34& m) {
    const float* e = m.m;
    return e[0] * (e[5] * e[10] - e[6] * e[9]) + e[1] * (e[6] * e[8] - e[4] * e[10]) +
           e[2] * (e[4] * e[9] - e[5] * e[8]);
}

}  // namespace

//============================================================================
// Vectors
//============================================================================

bool MathIsUnitVector(const Vec3& v, float eps) {
    // Compares squared lengths to avoid a square root. With eps = 0.01 the squared length must lie
    // between 0.9801 and 1.0201.
    const float lengthSq = MathMagnitudeSq(v);
    const float lo = 1.0f - eps;
    const float hi = 1.0f + eps;
    return lo * lo <= lengthSq && lengthSq <= hi * hi;
}

// eps must be above zero: with eps = 0 a zero vector passes the length test and reaches
// RsqrtEstimate, which yields NaN. The result is only as close to unit length as the refined
// estimate allows.
bool MathNormalize(Vec3* v, float eps) {
    const float lengthSq = MathMagnitudeSq(*v);
    if (lengthSq < eps * eps) {
        *v = {0.0f, 0.0f, 0.0f};
        return false;
    }
    MathScaleVector(v, RsqrtEstimate(lengthSq));
    return true;
}

bool MathNormalizeTo(Vec3* out, const Vec3& v, float eps) {
    *out = v;
    return MathNormalize(out, eps);
}

bool MathVec2NormalizeMin(Vec2* out, const Vec2& v, float eps) {
    const float lengthSq = MathDot(v, v);
    if (lengthSq < eps * eps) {
        *out = {0.0f, 0.0f};
        return false;
    }
    const float r = RsqrtEstimate(lengthSq);
    *out = {v.x * r, v.y * r};
    return true;
}

bool MathNormalizeMin(Vec3* out, const Vec3& v, float eps) {
    *out = v;
    return MathNormalizeMinInPlace(out, eps);
}

bool MathVec2NormalizeMinExact(Vec2* out, const Vec2& v, float eps) {
    *out = v;
    return MathNormalizeMinInPlace(out, eps);
}

// Shares the exact path of MathNormalizeGetLength and drops the length.
bool MathNormalizeMinInPlace(Vec3* v, float eps) {
    float length;
    return MathNormalizeGetLength(v, &length, eps);
}

bool MathNormalizeMinInPlace(Vec2* v, float eps) {
    const float lengthSq = MathDot(*v, *v);
    if (lengthSq < eps * eps) {
        *v = {0.0f, 0.0f};
        return false;
    }
    const float length = MathSqrt(lengthSq);
    *v = {v->x / length, v->y / length};
    return true;
}

// Divides by the true square root, so a vector along an axis comes out with a component of exactly
// 1 or -1 in ordinary ranges. MathVec3ToPacked32 depends on this to reach its full field values.
bool MathNormalizeGetLength(Vec3* v, float* length, float eps) {
    const float lengthSq = MathMagnitudeSq(*v);
    if (lengthSq < eps * eps) {
        *v = {0.0f, 0.0f, 0.0f};
        *length = 0.0f;
        return false;
    }
    *length = MathSqrt(lengthSq);
    *v = {v->x / *length, v->y / *length, v->z / *length};
    return true;
}

//============================================================================
// Rectangles and boxes
//============================================================================

Vec2 MathRectGetSize(const RectF& rect) {
    ASSERT(MathRectIsValid(rect));
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

// Works from the centre outward. The rectangle (0, 0, 4, 2) with factors (0.5, 2) has centre (2,
// 1) and new half extents 1 and 2, giving (1, -1, 3, 3). A negative factor swaps the edges and
// yields an invalid rectangle.
RectF MathRectScale(const RectF& rect, const Vec2& factors) {
    ASSERT(MathRectIsValid(rect));
    const float cx = rect.x0 + (rect.x1 - rect.x0) * 0.5f;
    const float cy = rect.y0 + (rect.y1 - rect.y0) * 0.5f;
    const float hx = (rect.x1 - rect.x0) * 0.5f * factors.x;
    const float hy = (rect.y1 - rect.y0) * 0.5f * factors.y;
    return {cx - hx, cy - hy, cx + hx, cy + hy};
}

// The strict comparison also means that a rectangle of zero width or height overlaps nothing, not
// even a rectangle around it.
bool MathRectOverlaps(const RectF& a, const RectF& b) {
    return MathMaxF(a.x0, b.x0) < MathMinF(a.x1, b.x1) && MathMaxF(a.y0, b.y0) < MathMinF(a.y1, b.y1);
}

// For x ranges 0 to 2 and 5 to 7 the result has x0 = 5 and x1 = 2, which MathRectIsValid rejects.
// Rectangles that merely touch give a zero-width or zero-height result that is still valid,
// although MathRectOverlaps is false for them.
RectF MathRectIntersect(const RectF& a, const RectF& b) {
    return {MathMaxF(a.x0, b.x0), MathMaxF(a.y0, b.y0), MathMinF(a.x1, b.x1), MathMinF(a.y1, b.y1)};
}

Vec3 MathBoxGetCenter(const Vec3& min, const Vec3& max) {
    return {min.x + (max.x - min.x) * 0.5f, min.y + (max.y - min.y) * 0.5f, min.z + (max.z - min.z) * 0.5f};
}

//============================================================================
// 3x4 matrices
//============================================================================

void MathMat34Identity(Mat34* m) {
    *m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
}

void MathMat34FromTranslation(Mat34* m, const Vec3& t) {
    MathMat34Identity(m);
    SetTranslation(m, t);
}

void MathMat34FromScale(Mat34* m, const Vec3& s) {
    *m = {{s.x, 0.0f, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, 0.0f, s.z, 0.0f}};
}

void MathMat34Scale(Mat34* m, const Vec3& s) {
    ScaleColumns(m, s);
}

// Each output row combines the rows of a, weighted by one row of b. The rows are written as they
// are computed, so an output sharing storage with an input would feed finished elements into later
// ones; hence the two asserts.
void MathMat34Multiply(Mat34* m, const Mat34& a, const Mat34& b) {
    ASSERT(m != &a);
    ASSERT(m != &b);
    const float* x = a.m;
    const float* y = b.m;
    float* r = m->m;
    for (uint32_t i = 0; i < 3; ++i) {
        const float b0 = y[4 * i];
        const float b1 = y[4 * i + 1];
        const float b2 = y[4 * i + 2];
        r[4 * i] = b0 * x[0] + b1 * x[4] + b2 * x[8];
        r[4 * i + 1] = b0 * x[1] + b1 * x[5] + b2 * x[9];
        r[4 * i + 2] = b0 * x[2] + b1 * x[6] + b2 * x[10];
        // The translation of a is carried through the 3x3 part of b before the translation of b is
        // added, as expected when a acts first.
        r[4 * i + 3] = b0 * x[3] + b1 * x[7] + b2 * x[11] + y[4 * i + 3];
    }
}

// q must have unit length, since the formula does not divide by its norm. A quarter turn about z,
// q = (0, 0, 0.7071, 0.7071), gives e[1] = -1 and e[4] = 1, so the x axis maps to y.
void MathMat34FromQuat(Mat34* m, const Quat& q) {
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    float* e = m->m;
    e[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    e[1] = 2.0f * x * y - 2.0f * z * w;
    e[2] = 2.0f * x * z + 2.0f * y * w;
    e[3] = 0.0f;
    e[4] = 2.0f * x * y + 2.0f * z * w;
    e[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    e[6] = 2.0f * y * z - 2.0f * x * w;
    e[7] = 0.0f;
    e[8] = 2.0f * x * z - 2.0f * y * w;
    e[9] = 2.0f * y * z + 2.0f * x * w;
    e[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    e[11] = 0.0f;
}

void MathMat34FromQuatTranslation(Mat34* m, const Quat& q, const Vec3& t) {
    MathMat34FromQuat(m, q);
    SetTranslation(m, t);
}

// The rotation has to come first because it writes all twelve elements, including a zero
// translation. Scaling and translation then touch separate columns.
void MathMat34FromQuatScaleTranslation(Mat34* m, const Vec3& s, const Vec3& t, const Quat& q) {
    MathMat34FromQuat(m, q);
    ScaleColumns(m, s);
    SetTranslation(m, t);
}

void MathMat34FromQuatScaleTranslation(Mat34* m, float s, const Vec3& t, const Quat& q) {
    MathMat34FromQuatScaleTranslation(m, Vec3{s, s, s}, t, q);
}

// axis must have unit length; it is not normalised here. A positive angle about z gives e[1] =
// +sin and e[4] = -sin, the reverse of MathMat34FromQuat.
void MathMat34FromAxisAngle(Mat34* m, const Vec3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    const float ax = axis.x;
    const float ay = axis.y;
    const float az = axis.z;
    float* e = m->m;
    e[0] = c + ax * ax * k;
    e[1] = ax * ay * k + az * s;
    e[2] = ax * az * k - ay * s;
    e[3] = 0.0f;
    e[4] = ax * ay * k - az * s;
    e[5] = c + ay * ay * k;
    e[6] = ay * az * k + ax * s;
    e[7] = 0.0f;
    e[8] = ax * az * k + ay * s;
    e[9] = ay * az * k - ax * s;
    e[10] = c + az * az * k;
    e[11] = 0.0f;
}

// Equals the product Y . X . Z acting on column vectors: the z turn applies first, then x, then y,
// each in the sense of MathMat34FromAxisAngle. Element 6 is the bare sine of x, which is what
// MathMat34ToEuler starts from.
void MathMat34FromEuler(Mat34* m, float x, float y, float z) {
    const float cx = std::cos(x);
    const float sx = std::sin(x);
    const float cy = std::cos(y);
    const float sy = std::sin(y);
    const float cz = std::cos(z);
    const float sz = std::sin(z);
    float* e = m->m;
    e[0] = cy * cz - sx * sy * sz;
    e[1] = sx * sy * cz + cy * sz;
    e[2] = -cx * sy;
    e[3] = 0.0f;
    e[4] = -cx * sz;
    e[5] = cx * cz;
    e[6] = sx;
    e[7] = 0.0f;
    e[8] = sx * cy * sz + sy * cz;
    e[9] = sy * sz - sx * cy * cz;
    e[10] = cx * cy;
    e[11] = 0.0f;
}

void MathMat34FromEuler(Mat34* m, const Vec3& angles) {
    MathMat34FromEuler(m, angles.x, angles.y, angles.z);
}

void MathMat34FromEulerScale(Mat34* m, const Vec3& translation, float scale, const Vec3& angles) {
    MathMat34FromScaleTranslationEuler(m, Vec3{scale, scale, scale}, translation, angles);
}

void MathMat34FromScaleTranslationEuler(Mat34* m, const Vec3& scale, const Vec3& translation, const Vec3& angles) {
    MathMat34FromEuler(m, angles);
    ScaleColumns(m, scale);
    SetTranslation(m, translation);
}

// Inverts MathMat34FromEuler for a pure rotation. The x angle comes back between -pi/2 and pi/2,
// so an input beyond that range returns as a different but equivalent triple.
void MathMat34ToEuler(const Mat34& m, Vec3* angles) {
    const float* e = m.m;
    // At sin x = 1 the y and z turns share an axis and only their sum is defined: e[0] is cos(y +
    // z) and e[8] is sin(y + z). y is set to 0 and z takes the whole sum. At sin x = -1 the same
    // elements hold the cosine and sine of y - z, so z takes the negated angle. These tests also
    // keep asin within its domain.
    if (e[6] >= 1.0f) {
        *angles = {VECTOR_PI * 0.5f, 0.0f, std::atan2(e[8], e[0])};
    } else if (e[6] <= -1.0f) {
        *angles = {-VECTOR_PI * 0.5f, 0.0f, -std::atan2(e[8], e[0])};
    } else {
        *angles = {std::asin(e[6]), std::atan2(-e[2], e[10]), std::atan2(-e[4], e[5])};
    }
}

// Lengths carry no sign, so a mirrored axis reports a positive scale and the mirroring stays in
// the 3x3 part.
void MathMat34GetScale(const Mat34& m, Vec3* scale) {
    *scale = {MathMagnitude(Column(m, 0)), MathMagnitude(Column(m, 1)), MathMagnitude(Column(m, 2))};
}

void MathMat34RemoveScale(Mat34* m, Vec3* scale) {
    MathMat34GetScale(*m, scale);
    ScaleColumns(m, Vec3{MathRcp(scale->x), MathRcp(scale->y), MathRcp(scale->z)});
}

// The length of row i is the farthest the image of a unit sphere reaches along output axis i, so
// this is the greatest such reach. Squares are compared so that a single square root is enough.
float MathMat34GetMaxRowLength(const Mat34& m) {
    const float r0 = MathMagnitudeSq(Row(m, 0));
    const float r1 = MathMagnitudeSq(Row(m, 1));
    const float r2 = MathMagnitudeSq(Row(m, 2));
    return MathSqrt(MathMaxF(r0, MathMaxF(r1, r2)));
}

void MathMat34Decompose(const Mat34& m, Vec3* scale, Vec3* translation, Quat* rotation) {
    *translation = Translation(m);
    // Works on a copy because m is const and MathMat34ToQuat needs unit columns. Every column must
    // have some length, since RemoveScale takes reciprocals of the lengths.
    Mat34 unscaled = m;
    MathMat34RemoveScale(&unscaled, scale);
    MathMat34ToQuat(unscaled, rotation);
}

void MathMat34Decompose(const Mat34& m, Vec3* translation, Quat* rotation) {
    Vec3 scale;
    MathMat34Decompose(m, &scale, translation, rotation);
}

void MathMat34DecomposeEuler(const Mat34& m, float* scale, Vec3* translation, Vec3* angles) {
    *translation = Translation(m);
    Vec3 s;
    MathMat34GetScale(m, &s);
    *scale = (s.x + s.y + s.z) / 3.0f;
    MathMat34ToEuler(m, angles);
}

// Inverts the 3x3 part as its adjugate over the determinant, then derives the translation from
// that result.
void MathMat34Inverse(Mat34* m) {
    const float* e = m->m;
    const float a = e[0], b = e[1], c = e[2];
    const float d = e[4], f = e[5], g = e[6];
    const float h = e[8], i = e[9], k = e[10];
    // The three cofactors of row 0 serve twice: for the determinant and as column 0 of the
    // inverse.
    const float c00 = f * k - g * i;
    const float c01 = g * h - d * k;
    const float c02 = d * i - f * h;
    const float det = a * c00 + b * c01 + c * c02;
    if (MathAbs(det) < VECTOR_SINGULAR_DET) {
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "Matrix is not invertible.");
        MathMat34Identity(m);
        return;
    }
    const float r = 1.0f / det;
    Mat34 inv;
    float* o = inv.m;
    o[0] = c00 * r;
    o[1] = (c * i - b * k) * r;
    o[2] = (b * g - c * f) * r;
    o[4] = c01 * r;
    o[5] = (a * k - c * h) * r;
    o[6] = (c * d - a * g) * r;
    o[8] = c02 * r;
    o[9] = (b * h - a * i) * r;
    o[10] = (a * f - b * d) * r;
    // Solving q = R p + t for p gives R^-1 q - R^-1 t, so the new translation needs the finished
    // 3x3 inverse. With a uniform scale of 2 and translation (4, 0, 0), the inverse has scale 0.5
    // and translation (-2, 0, 0).
    const Vec3 t = Translation(*m);
    o[3] = -(o[0] * t.x + o[1] * t.y + o[2] * t.z);
    o[7] = -(o[4] * t.x + o[5] * t.y + o[6] * t.z);
    o[11] = -(o[8] * t.x + o[9] * t.y + o[10] * t.z);
    *m = inv;
}

// Both comparisons are false for NaN, so a matrix with a NaN in it is reported as invalid.
bool MathMat34IsValid(const Mat34& m) {
    return MathAbs(Determinant33(m)) > VECTOR_SINGULAR_DET && MathMagnitudeSq(Translation(m)) < 1e20f;
}

// yAxis is stored as given, so it should already have unit length. The z column points against the
// part of hint perpendicular to yAxis: y = (0, 1, 0) with hint (0, 0, 1) gives x = (-1, 0, 0) and
// z = (0, 0, -1). A hint parallel to yAxis leaves both the x and z columns zero.
void MathMat34FromBasis(Mat34* m, const Vec3& position, const Vec3& yAxis, const Vec3& hint) {
    Vec3 xAxis = MathCross(hint, yAxis);
    MathNormalize(&xAxis, VECTOR_UNIT_EPS);
    Vec3 zAxis = MathCross(xAxis, yAxis);
    MathNormalize(&zAxis, VECTOR_UNIT_EPS);
    SetColumn(m, 0, xAxis);
    SetColumn(m, 1, yAxis);
    SetColumn(m, 2, zAxis);
    SetTranslation(m, position);
}

// Row 2 keeps its direction, row 1 is bent to be perpendicular to it, and the old row 0 is
// ignored, so a mirrored matrix comes out as a proper rotation. Rows 1 and 2 must not be parallel
// or zero.
void MathMat34Orthonormalize(Mat34* m) {
    Vec3 row2 = Row(*m, 2);
    MathNormalize(&row2, VECTOR_UNIT_EPS);
    Vec3 row0 = MathCross(Row(*m, 1), row2);
    MathNormalize(&row0, VECTOR_UNIT_EPS);
    // Needs no normalising, being the cross product of two perpendicular unit vectors.
    const Vec3 row1 = MathCross(row2, row0);
    SetRow(m, 0, row0);
    SetRow(m, 1, row1);
    SetRow(m, 2, row2);
}

// Undoes MathMat44FromMat34. Column 3 of the 4x4 matrix is dropped, so a projective part is lost.
void MathMat34FromMat44Transposed(Mat34* m, const Mat44& m44) {
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 4; ++j)
            m->m[4 * i + j] = m44.m[4 * j + i];
    }
}

//============================================================================
// 4x4 matrices
//============================================================================

void MathMat44Identity(Mat44* m) {
    *m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
}

void MathMat44Transpose(Mat44* m) {
    for (uint32_t i = 0; i < 4; ++i) {
        // Starting past the diagonal visits each pair once; a full loop would swap every pair
        // back.
        for (uint32_t j = i + 1; j < 4; ++j) {
            const float t = m->m[4 * i + j];
            m->m[4 * i + j] = m->m[4 * j + i];
            m->m[4 * j + i] = t;
        }
    }
}

void MathMat44FromMat34(Mat44* m, const Mat34& m34) {
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 3; ++i)
            m->m[4 * j + i] = m34.m[4 * i + j];
        m->m[4 * j + 3] = (j == 3) ? 1.0f : 0.0f;
    }
}

void MathMat44Multiply(Mat44* m, const Mat44& a, const Mat44& b) {
    ASSERT(m != &a);
    ASSERT(m != &b);
    for (uint32_t i = 0; i < 4; ++i) {
        const float a0 = a.m[4 * i];
        const float a1 = a.m[4 * i + 1];
        const float a2 = a.m[4 * i + 2];
        const float a3 = a.m[4 * i + 3];
        for (uint32_t j = 0; j < 4; ++j)
            m->m[4 * i + j] = a0 * b.m[j] + a1 * b.m[4 + j] + a2 * b.m[8 + j] + a3 * b.m[12 + j];
    }
}

// Expands by 2x2 minors, so the twelve values s and c are shared by the determinant and all
// sixteen cofactors.
void MathMat44Inverse(Mat44* m) {
    const float* a = m->m;
    // 2x2 determinants of rows 0 and 1 (s) and of rows 2 and 3 (c), by column pair
    // 01, 02, 03, 12, 13, 23.
    const float s0 = a[0] * a[5] - a[1] * a[4];
    const float s1 = a[0] * a[6] - a[2] * a[4];
    const float s2 = a[0] * a[7] - a[3] * a[4];
    const float s3 = a[1] * a[6] - a[2] * a[5];
    const float s4 = a[1] * a[7] - a[3] * a[5];
    const float s5 = a[2] * a[7] - a[3] * a[6];
    const float c0 = a[8] * a[13] - a[9] * a[12];
    const float c1 = a[8] * a[14] - a[10] * a[12];
    const float c2 = a[8] * a[15] - a[11] * a[12];
    const float c3 = a[9] * a[14] - a[10] * a[13];
    const float c4 = a[9] * a[15] - a[11] * a[13];
    const float c5 = a[10] * a[15] - a[11] * a[14];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (MathAbs(det) < VECTOR_SINGULAR_DET) {
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "Matrix is not invertible.");
        MathMat44Identity(m);
        return;
    }
    const float r = 1.0f / det;
    // The cofactors keep reading the source through a, so the inverse is gathered separately and
    // stored only when complete.
    Mat44 inv;
    float* o = inv.m;
    o[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * r;
    o[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * r;
    o[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * r;
    o[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * r;
    o[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * r;
    o[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * r;
    o[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * r;
    o[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * r;
    o[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * r;
    o[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * r;
    o[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * r;
    o[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * r;
    o[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * r;
    o[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * r;
    o[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * r;
    o[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * r;
    *m = inv;
}

//============================================================================
// Quaternions
//============================================================================

void MathQuatMultiply(Quat* out, const Quat& a, const Quat& b) {
    *out = {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

void MathQuatNormalize(Quat* out, const Quat& q) {
    const float r = RsqrtEstimate(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    *out = {q.x * r, q.y * r, q.z * r, q.w * r};
}

// Dividing by the length lets the axis have any length above the limit: axis (0, 0, 2) with angle
// pi gives f = 0.5 and the quaternion (0, 0, 1, 0) up to rounding.
void MathQuatFromAxisAngle(Quat* out, const Vec3& axis, float angle) {
    const float length = MathMagnitude(axis);
    if (length > 1e-7f) {
        const float f = std::sin(angle * 0.5f) / length;
        *out = {axis.x * f, axis.y * f, axis.z * f, std::cos(angle * 0.5f)};
    } else {
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

// This is the product qy . qx . qz, so the z turn applies first, then x, then y. Each turn has the
// sense of MathMat34FromQuat, opposite to that of MathMat34FromEuler.
void MathQuatFromEuler(Quat* out, const Vec3& angles) {
    const float cx = std::cos(angles.x * 0.5f);
    const float sx = std::sin(angles.x * 0.5f);
    const float cy = std::cos(angles.y * 0.5f);
    const float sy = std::sin(angles.y * 0.5f);
    const float cz = std::cos(angles.z * 0.5f);
    const float sz = std::sin(angles.z * 0.5f);
    *out = {cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx, sz * cy * cx - cz * sy * sx,
            sz * sy * sx + cz * cy * cx};
}

// m must be a rotation without scale. Each branch first finds a component known to be large and
// divides by it, which keeps the other three accurate.
void MathMat34ToQuat(const Mat34& m, Quat* out) {
    const float* e = m.m;
    const float trace = e[0] + e[5] + e[10];
    if (trace > 0.0f) {
        // For a rotation, trace + 1 is 4w^2, so k is 1 / (4w). The off-diagonal differences are
        // 4xw, 4yw and 4zw, and 0.25 / k gives back w. The branch condition keeps the argument
        // above 1.
        const float k = 0.5f * RsqrtEstimate(trace + 1.0f);
        *out = {k * (e[9] - e[6]), k * (e[2] - e[8]), k * (e[4] - e[1]), 0.25f / k};
    } else if (e[5] < e[0] && e[0] > e[10]) {
        // Here g is four times the component of the largest diagonal element. The floor of 1e-8
        // prevents the root of a negative rounding error and keeps g at 2e-4 or more, so the
        // divisions stay finite.
        const float g = 2.0f * MathSqrt(MathMaxF(e[0] + 1.0f - e[5] - e[10], 1e-8f));
        *out = {g / 4.0f, (e[1] + e[4]) / g, (e[8] + e[2]) / g, (e[9] - e[6]) / g};
    } else if (e[5] > e[10]) {
        const float g = 2.0f * MathSqrt(MathMaxF(e[5] + 1.0f - e[0] - e[10], 1e-8f));
        *out = {(e[1] + e[4]) / g, g / 4.0f, (e[6] + e[9]) / g, (e[2] - e[8]) / g};
    } else {
        const float g = 2.0f * MathSqrt(MathMaxF(e[10] + 1.0f - e[5] - e[0], 1e-8f));
        *out = {(e[8] + e[2]) / g, (e[6] + e[9]) / g, g / 4.0f, (e[4] - e[1]) / g};
    }
}

void MathQuatNlerp(Quat* out, const Quat& a, const Quat& b, float t) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping the weight of b when the dot product is negative
    // takes the shorter way round.
    const float sb = (d < 0.0f) ? -t : t;
    const float sa = 1.0f - t;
    MathQuatNormalize(out, Quat{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb});
}

void MathQuatSlerp(Quat* out, const Quat& a, const Quat& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    // Same shorter-path choice as in MathQuatNlerp, except that a dot product of exactly zero also
    // flips b.
    if (!(d > 0.0f)) {
        d = -d;
        sign = -1.0f;
    }
    float wa;
    float wb;
    // Near d = 1 the sine of theta vanishes, and rounding can push d above 1, where acos is
    // undefined. Linear weights replace the arc there.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        // 1 - d^2 is the squared sine of theta, so r is 1 / sin(theta). For d = 0 and t = 0.5 both
        // weights come to about 0.7071.
        const float r = RsqrtEstimate(1.0f - d * d);
        wa = std::sin((1.0f - t) * theta) * r;
        wb = std::sin(t * theta) * r;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    wb *= sign;
    *out = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

void MathQuatToAxisAngle(const Quat& q, Vec3* axis, float* angle) {
    // A slightly long quaternion would otherwise take acos out of its domain and make the square
    // root below negative.
    const float w = MathClamp(q.w, -1.0f, 1.0f);
    float a = 2.0f * std::acos(w);
    // Takes a full turn off instead of flipping the axis: w = -0.5 gives 4pi/3, which becomes
    // -2pi/3 about the same axis.
    if (a >= VECTOR_PI)
        a -= 2.0f * VECTOR_PI;
    *angle = a;
    const float s = MathSqrt(1.0f - w * w);
    // With almost no rotation the vector part is too small to give a direction, so a fixed unit
    // axis stands in.
    if (s < 0.00001f)
        *axis = {1.0f, 0.0f, 0.0f};
    else
        *axis = {q.x / s, q.y / s, q.z / s};
}

// axis must not be the same object as from or to, because it is written before they are read. The
// axis and angle follow the sense of MathQuatFromAxisAngle, which turns from towards to.
void MathRotationBetween(const Vec3& from, const Vec3& to, Vec3* axis, float* angle) {
    *axis = {1.0f, 0.0f, 0.0f};
    *angle = 0.0f;
    Vec3 f = from;
    Vec3 t = to;
    // Exact: asin loses precision near a right angle.
    if (!MathNormalizeMinInPlace(&f, VECTOR_UNIT_EPS) || !MathNormalizeMinInPlace(&t, VECTOR_UNIT_EPS))
        return;
    const Vec3 n = MathCross(f, t);
    float length = MathMagnitude(n);
    // Rounding can make the cross product of two unit vectors slightly longer than 1, which asin
    // would turn into NaN.
    const bool clamped = length > 1.0f;
    if (clamped)
        length = 1.0f;
    const float d = MathDot(f, t);
    if (length >= 1e-6f) {
        // asin covers only 0 to pi/2, so the sign of the dot product picks the obtuse case: at 120
        // degrees the sine is 0.866, asin gives 60 degrees, and pi - a restores 120.
        const float a = std::asin(length);
        *angle = (d < 0.0f) ? VECTOR_PI - a : a;
        *axis = clamped ? n : Scaled(n, 1.0f / length);
    } else if (d < 0.0f) {
        *angle = VECTOR_PI;
        // Opposite vectors have no unique axis, so any perpendicular one will do. Crossing with x
        // works unless f nearly lies along x; there z serves, being perpendicular to within the
        // 0.999 limit.
        if (MathAbs(f.x) > 0.999f) {
            *axis = {0.0f, 0.0f, 1.0f};
        } else {
            *axis = MathCross(f, Vec3{1.0f, 0.0f, 0.0f});
            MathNormalize(axis, VECTOR_UNIT_EPS);
        }
    }
}

void MathQuatFromVectors(Quat* out, const Vec3& from, const Vec3& to) {
    Vec3 axis;
    float angle;
    MathRotationBetween(from, to, &axis, &angle);
    MathQuatFromAxisAngle(out, axis, angle);
}

//============================================================================
// Packed unit vectors
//============================================================================

namespace {

// The top 8 mantissa bits of 1.5 + 0.49999952 c. The component is held to
// [-1, 1] so that a value past the ends cannot carry into the exponent.
uint32_t PackNormalByte(float c) {
    // The sum stays at or above 1 and below 2, where the exponent is fixed and the mantissa is the
    // fraction itself. c = -1 gives 0, c = 0 gives 128 and c = 1 gives 255.
    const float sum = 1.5f + 0.49999952f * MathClamp(c, -1.0f, 1.0f);
    return (std::bit_cast<uint32_t>(sum) >> 15) & 0xFF;
}

// x c truncated toward zero, c held to [-1, 1] (a NaN gives 0).
int32_t PackSnorm(float c, float scale) {
    // Tested first because converting a NaN to an integer is undefined.
    if (!(c == c))
        return 0;
    return static_cast<int32_t>(MathClamp(c, -1.0f, 1.0f) * scale);
}

float UnpackNormalByte(uint32_t b) {
    return static_cast<float>(b) * 0.00784313f - 1.0f;
}

}  // namespace

uint32_t MathVec3ToPackedNormal(const Vec3& v) {
    return (PackNormalByte(v.x) << 16) | (PackNormalByte(v.y) << 8) | PackNormalByte(v.z);
}

// Renormalises because eight bits per component leave the length off. Zero has no exact code: byte
// 128 decodes to about 0.0039, so a packed zero vector returns as a unit vector along the
// diagonal.
Vec3 MathVec3FromPackedNormal(uint32_t word) {
    Vec3 v = {UnpackNormalByte((word >> 16) & 0xFF), UnpackNormalByte((word >> 8) & 0xFF),
              UnpackNormalByte(word & 0xFF)};
    MathNormalize(&v, VECTOR_UNIT_EPS);
    return v;
}

uint32_t MathVec3ToPacked32(const Vec3& v) {
    // Exact, so that a unit axis keeps its full 1023 or 511.
    Vec3 n;
    MathNormalizeMin(&n, v, VECTOR_UNIT_EPS);
    const int32_t x = PackSnorm(n.x, 1023.0f);
    const int32_t y = PackSnorm(n.y, 1023.0f);
    const int32_t z = PackSnorm(n.z, 511.0f);
    // The masks cut the sign extension that would otherwise spill into neighbouring fields. An x
    // of -1023 is stored as 0x401, and a vector too short to normalise packs to 0.
    return (static_cast<uint32_t>(x) & 0x7FF) | ((static_cast<uint32_t>(y) & 0x7FF) << 11) |
           ((static_cast<uint32_t>(z) & 0x3FF) << 22);
}

Vec3 MathVec3FromPacked32(uint32_t word) {
    // Moves the top bit of the field to bit 31, then shifts right arithmetically to extend the
    // sign: 0x401 comes back as -1023 and decodes to -1. The result is not renormalised, so its
    // length is only close to 1.
    const int32_t x = static_cast<int32_t>(word << 21) >> 21;
    const int32_t y = static_cast<int32_t>(word << 10) >> 21;
    const int32_t z = static_cast<int32_t>(word) >> 22;
    return {static_cast<float>(x) / 1023.0f, static_cast<float>(y) / 1023.0f, static_cast<float>(z) / 511.0f};
}
