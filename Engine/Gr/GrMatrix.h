#pragma once
// GrMatrix: a 3x4 affine matrix (three rows of four floats, translation in
// the fourth column, implied fourth row (0, 0, 0, 1)) with a flags word that
// says what kind of matrix it is, so that inverses can take fast paths. The
// flags are conservative: a product carries the or of both.
//
// The 4x4 form handed to the device is row-vector (p' = p x M): the
// transpose, with fourth column (0, 0, 0, 1).

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

constexpr uint32_t GR_MATRIX_ROTATION = 0x1;
constexpr uint32_t GR_MATRIX_SCALE = 0x2;
constexpr uint32_t GR_MATRIX_NON_UNIFORM_SCALE = 0x4;
constexpr uint32_t GR_MATRIX_SHEAR = 0x8;
constexpr uint32_t GR_MATRIX_ORTHO = 0x10;

struct GrMatrix {
    float m[3][4];
    uint32_t flags;
};
static_assert(sizeof(GrMatrix) == 52);

using GrRows = float[3][4];

void GrMatrixSetIdentity(GrMatrix* m);
// Copies the rows and works out the rotation and scale flags.
void GrMatrixSetRows(GrMatrix* m, const float* row0, const float* row1, const float* row2);
void GrMatrixCopy(GrMatrix* dst, const GrMatrix* src);
// m = a x b; m is neither a nor b.
void GrMatrixMul(GrMatrix* m, const GrMatrix* a, const GrMatrix* b);
// m = a x B with B the given rows; m.flags = a.flags | flags.
void GrMatrixMulRows(GrMatrix* m, const GrMatrix* a, const GrRows& rows, uint32_t flags);
// m = B x b.
void GrMatrixRowsMul(GrMatrix* m, const GrRows& rows, uint32_t flags, const GrMatrix* b);
// m = a x T(v) and m = T(v) x a; m may be a.
void GrMatrixPostTranslate(GrMatrix* m, const GrMatrix* a, const Vec3& v);
void GrMatrixPreTranslate(GrMatrix* m, const GrMatrix* a, const Vec3& v);
// The largest row length (1 without the scale flag).
float GrMatrixGetScale(const GrMatrix* m);
// 1 when the rows are finite and the translation below 1e6.
uint32_t GrMatrixIsValid(const GrMatrix* m);
// A view matrix looking along the unit direction dir.
void GrMatrixLookDir(GrMatrix* m, const Vec3& eye, const Vec3& dir, const Vec3& up);
// In place, for rigid matrices with at most a uniform scale.
void GrMatrixInvertRigidUniform(GrMatrix* m);
void GrMatrixInvTransformPoint(Vec3* out, const GrMatrix* m, const Vec3& p);
void GrMatrixInvTransformVector(Vec3* out, const GrMatrix* m, const Vec3& v);
inline Vec3 GrMatrixTransformPoint(const GrMatrix* m, const Vec3& p) {
    const float(*r)[4] = m->m;
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + r[0][3],
            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + r[1][3],
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + r[2][3]};
}
void GrMatrixToMat44(Mat44* out, const GrMatrix* m);
// A perspective projection's 4x4 form, mapping depth range[0] to 0 and
// range[1] to 1 after the divide by w.
void GrMatrixProjToMat44(Mat44* out, const GrMatrix* m, const float range[2]);

// The first set bit strictly after index (-1 to start) in words of 32 bits,
// or -1 when none lies in the first wordCount words.
int32_t BitArrayFindNextSetAfter(int32_t index, const uint32_t* words, uint32_t wordCount);
