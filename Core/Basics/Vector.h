#pragma once
// Vector algebra: 2- and 3-vectors, float rectangles, 3x4 affine matrices,
// 4x4 matrices, quaternions, and unit vectors packed into 24 and 32 bits.
//
// A 3x4 matrix is row-major (element 4i + j is row i, column j): columns 0 to
// 2 are the transformed x, y and z axes, column 3 the translation, and a
// point p maps to row i . (p, 1). A 4x4 matrix is row-major in the row-vector
// convention (translation in elements 12 to 14), so the 4x4 form of a
// transform is the transpose of its 3x4 form with last column (0, 0, 0, 1).
//
// "eps" arguments are minimum lengths; below them a normalisation gives the
// zero vector. The estimate forms use the hardware reciprocal square root
// refined by one Newton step; the "Exact", "Min" and length forms divide by
// the exact square root.

#include "Core/Basics/Math.h"
#include "Core/Basics/Types.h"

struct Vec2 {
    float x;
    float y;
};

struct Vec3 {
    float x;
    float y;
    float z;
};

// w is the scalar part; the identity is (0, 0, 0, 1).
struct Quat {
    float x;
    float y;
    float z;
    float w;
};

// Valid when x1 >= x0 and y1 >= y0.
struct RectF {
    float x0;
    float y0;
    float x1;
    float y1;
};

struct Mat34 {
    float m[12];
};

struct Mat44 {
    float m[16];
};

static_assert(sizeof(Vec2) == 8);
static_assert(sizeof(Vec3) == 12);
static_assert(sizeof(Quat) == 16);
static_assert(sizeof(RectF) == 16);
static_assert(sizeof(Mat34) == 48);
static_assert(sizeof(Mat44) == 64);

//============================================================================
// Vectors
//============================================================================

inline float MathDot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}

inline float MathDot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float MathMagnitudeSq(const Vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

inline float MathMagnitude(const Vec3& v) {
    return MathSqrt(MathMagnitudeSq(v));
}

inline Vec3 MathCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3 MathLerp(const Vec3& a, const Vec3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

inline Vec2 MathVec2Lerp(const Vec2& a, const Vec2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Scales v in place; returns the result.
inline Vec3 MathScaleVector(Vec3* v, float f) {
    v->x *= f;
    v->y *= f;
    v->z *= f;
    return *v;
}

inline Vec3 MathNegate(const Vec3& v) {
    return {0.0f - v.x, 0.0f - v.y, 0.0f - v.z};
}

// Per component by MathMinF / MathMaxF.
inline Vec3 MathMinVector(const Vec3& a, const Vec3& b) {
    return {MathMinF(a.x, b.x), MathMinF(a.y, b.y), MathMinF(a.z, b.z)};
}

inline Vec3 MathMaxVector(const Vec3& a, const Vec3& b) {
    return {MathMaxF(a.x, b.x), MathMaxF(a.y, b.y), MathMaxF(a.z, b.z)};
}

inline bool MathVecEqual(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool MathVecNotEqual(const Vec3& a, const Vec3& b) {
    return !MathVecEqual(a, b);
}

// (1 - eps)^2 <= |v|^2 <= (1 + eps)^2.
bool MathIsUnitVector(const Vec3& v, float eps);

// Estimate forms: false and the zero vector when |v| < eps.
bool MathNormalize(Vec3* v, float eps);
bool MathNormalizeTo(Vec3* out, const Vec3& v, float eps);
bool MathVec2NormalizeMin(Vec2* out, const Vec2& v, float eps);

// Exact forms: false and the zero vector when |v| < eps.
bool MathNormalizeMin(Vec3* out, const Vec3& v, float eps);
bool MathVec2NormalizeMinExact(Vec2* out, const Vec2& v, float eps);
bool MathNormalizeMinInPlace(Vec3* v, float eps);
bool MathNormalizeMinInPlace(Vec2* v, float eps);
// Also writes the length, 0 below eps.
bool MathNormalizeGetLength(Vec3* v, float* length, float eps);

// row i . p + translation i.
inline Vec3 MathTransformPoint(const Mat34& m, const Vec3& p) {
    const float* e = m.m;
    return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
            e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
}

//============================================================================
// Rectangles and boxes
//============================================================================

inline bool MathRectIsValid(const RectF& rect) {
    return rect.x1 >= rect.x0 && rect.y1 >= rect.y0;
}

Vec2 MathRectGetSize(const RectF& rect);
// Same centre, each half extent multiplied by its factor.
RectF MathRectScale(const RectF& rect, const Vec2& factors);
// Touching edges do not overlap.
bool MathRectOverlaps(const RectF& a, const RectF& b);
// Invalid (minimum above maximum) when the rectangles do not overlap.
RectF MathRectIntersect(const RectF& a, const RectF& b);

// min + (max - min) x 0.5 per component.
Vec3 MathBoxGetCenter(const Vec3& min, const Vec3& max);

//============================================================================
// 3x4 matrices
//============================================================================

void MathMat34Identity(Mat34* m);
void MathMat34FromTranslation(Mat34* m, const Vec3& t);
void MathMat34FromScale(Mat34* m, const Vec3& s);
// Multiplies column j of the 3x3 part by component j of s.
void MathMat34Scale(Mat34* m, const Vec3& s);
// The transform that applies a, then b (m = b . a); m must be neither.
void MathMat34Multiply(Mat34* m, const Mat34& a, const Mat34& b);

void MathMat34FromQuat(Mat34* m, const Quat& q);
void MathMat34FromQuatTranslation(Mat34* m, const Quat& q, const Vec3& t);
// The rotation's columns scaled by s, translation t.
void MathMat34FromQuatScaleTranslation(Mat34* m, const Vec3& s, const Vec3& t, const Quat& q);
void MathMat34FromQuatScaleTranslation(Mat34* m, float s, const Vec3& t, const Quat& q);
// The transpose of MathMat34FromQuat of the same axis and angle.
void MathMat34FromAxisAngle(Mat34* m, const Vec3& axis, float angle);

// Angles (x, y, z) in radians.
void MathMat34FromEuler(Mat34* m, const Vec3& angles);
void MathMat34FromEuler(Mat34* m, float x, float y, float z);
// The Euler matrix with every column scaled, and the translation.
void MathMat34FromEulerScale(Mat34* m, const Vec3& translation, float scale, const Vec3& angles);
void MathMat34FromScaleTranslationEuler(Mat34* m, const Vec3& scale, const Vec3& translation, const Vec3& angles);
void MathMat34ToEuler(const Mat34& m, Vec3* angles);

// The lengths of columns 0, 1 and 2.
void MathMat34GetScale(const Mat34& m, Vec3* scale);
// Divides each column by its length (no guard against zero columns).
void MathMat34RemoveScale(Mat34* m, Vec3* scale);
// The length of the longest row of the 3x3 part.
float MathMat34GetMaxRowLength(const Mat34& m);
void MathMat34Decompose(const Mat34& m, Vec3* scale, Vec3* translation, Quat* rotation);
void MathMat34Decompose(const Mat34& m, Vec3* translation, Quat* rotation);
// Scale is the mean column length; the angles are taken from m unscaled.
void MathMat34DecomposeEuler(const Mat34& m, float* scale, Vec3* translation, Vec3* angles);

// In place; a singular matrix is logged and becomes the identity.
void MathMat34Inverse(Mat34* m);
// |det| of the 3x3 part above 1e-16 and |translation|^2 below 1e20.
bool MathMat34IsValid(const Mat34& m);
// Columns (normalised hint x y, y, normalised x x y), translation position.
void MathMat34FromBasis(Mat34* m, const Vec3& position, const Vec3& yAxis, const Vec3& hint);
void MathMat34Orthonormalize(Mat34* m);
void MathMat34FromMat44Transposed(Mat34* m, const Mat44& m44);

//============================================================================
// 4x4 matrices
//============================================================================

void MathMat44Identity(Mat44* m);
void MathMat44Transpose(Mat44* m);
void MathMat44FromMat34(Mat44* m, const Mat34& m34);
// m = a . b: a, then b; m must be neither.
void MathMat44Multiply(Mat44* m, const Mat44& a, const Mat44& b);
// In place; a singular matrix is logged and becomes the identity.
void MathMat44Inverse(Mat44* m);

//============================================================================
// Quaternions
//============================================================================

// The Hamilton product a (x) b.
void MathQuatMultiply(Quat* out, const Quat& a, const Quat& b);
// No zero check.
void MathQuatNormalize(Quat* out, const Quat& q);
// The identity for an axis shorter than 1e-7.
void MathQuatFromAxisAngle(Quat* out, const Vec3& axis, float angle);
void MathQuatFromEuler(Quat* out, const Vec3& angles);
void MathMat34ToQuat(const Mat34& m, Quat* out);
void MathQuatNlerp(Quat* out, const Quat& a, const Quat& b, float t);
// Not renormalised.
void MathQuatSlerp(Quat* out, const Quat& a, const Quat& b, float t);
// The angle lies in (-pi, pi).
void MathQuatToAxisAngle(const Quat& q, Vec3* axis, float* angle);
// Axis (1, 0, 0) and angle 0 for parallel vectors and for zero ones.
void MathRotationBetween(const Vec3& from, const Vec3& to, Vec3* axis, float* angle);
void MathQuatFromVectors(Quat* out, const Vec3& from, const Vec3& to);

//============================================================================
// Packed unit vectors
//============================================================================

// 24 bits: x in bits 16 to 23, y in 8 to 15, z in 0 to 7, each
// floor((0.5 + 0.49999952 c) x 256).
uint32_t MathVec3ToPackedNormal(const Vec3& v);
Vec3 MathVec3FromPackedNormal(uint32_t word);
// 32 bits: x and y x 1023 in 11-bit fields at bits 0 and 11, z x 511 in a
// 10-bit field at bit 22, two's complement.
uint32_t MathVec3ToPacked32(const Vec3& v);
Vec3 MathVec3FromPacked32(uint32_t word);
