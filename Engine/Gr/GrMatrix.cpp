/*
 * Builds, multiplies, checks and inverts 3x4 affine matrices, converts them to 4x4 form and
 * searches bit arrays. The functions that build a matrix set its flags word, the products merge
 * it, and GrMatrixGetScale and the inverse functions read it to choose between cheaper and fuller
 * arithmetic. Rows written by hand therefore need flags that match them, or those functions take
 * the wrong path. The bit search at the end stands apart from the matrices.
 */
#include "Engine/Gr/GrMatrix.h"

#include "Core/Platform/Common/Error.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

float RowLengthSq(const float* row) {
    return row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
}

// m = A x B for affine 3x4 row sets; m must not alias either.
void MulRows(float (*m)[4], const float (*a)[4], const float (*b)[4]) {
    for (int i = 0; i < 3; ++i) {
        const float a0 = a[i][0], a1 = a[i][1], a2 = a[i][2];
        for (int j = 0; j < 4; ++j)
            m[i][j] = a0 * b[0][j] + a1 * b[1][j] + a2 * b[2][j];
        m[i][3] += a[i][3];
    }
}

}  // namespace

void GrMatrixSetIdentity(GrMatrix* m) {
    static constexpr float s_identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    std::memcpy(m->m, s_identity, sizeof(s_identity));
    m->flags = 0;
}

void GrMatrixSetRows(GrMatrix* m, const float* row0, const float* row1, const float* row2) {
    std::memcpy(m->m[0], row0, 16);
    std::memcpy(m->m[1], row1, 16);
    std::memcpy(m->m[2], row2, 16);
    const float(*r)[4] = m->m;
    uint32_t flags = 0;
    if (r[0][1] != 0 || r[0][2] != 0 || r[1][0] != 0 || r[1][2] != 0 || r[2][0] != 0 || r[2][1] != 0)
        flags |= GR_MATRIX_ROTATION;
    const float l0 = RowLengthSq(r[0]), l1 = RowLengthSq(r[1]), l2 = RowLengthSq(r[2]);
    // The lengths are squared, so the tolerance of 0.01 is about half a percent of length.
    // Diagonal rows of 2, 2 and 2 give 4, 4 and 4 and set the scale flag alone; 2, 2 and 3 give 4,
    // 4 and 9, and 9 / 4 = 2.25 adds the non-uniform flag.
    if (std::fabs(l0 - 1.0f) > 0.01f || std::fabs(l1 - 1.0f) > 0.01f || std::fabs(l2 - 1.0f) > 0.01f) {
        flags |= GR_MATRIX_SCALE;
        if (std::fabs(l0) > 0.01f &&
            (std::fabs(std::fabs(l1 / l0) - 1.0f) > 0.01f || std::fabs(std::fabs(l2 / l0) - 1.0f) > 0.01f))
            flags |= GR_MATRIX_NON_UNIFORM_SCALE;
    }
    m->flags = flags;
}

void GrMatrixCopy(GrMatrix* dst, const GrMatrix* src) {
    *dst = *src;
}

void GrMatrixMul(GrMatrix* m, const GrMatrix* a, const GrMatrix* b) {
    ASSERT(m != a && m != b);
    MulRows(m->m, a->m, b->m);
    m->flags = a->flags | b->flags;
}

void GrMatrixMulRows(GrMatrix* m, const GrMatrix* a, const GrRows& rows, uint32_t flags) {
    MulRows(m->m, a->m, rows);
    m->flags = a->flags | flags;
}

void GrMatrixRowsMul(GrMatrix* m, const GrRows& rows, uint32_t flags, const GrMatrix* b) {
    MulRows(m->m, rows, b->m);
    m->flags = b->flags | flags;
}

void GrMatrixPostTranslate(GrMatrix* m, const GrMatrix* a, const Vec3& v) {
    if (m != a)
        *m = *a;
    // This also works when m is a: each row reads its own old translation once and then overwrites
    // nothing but that value.
    for (int i = 0; i < 3; ++i)
        m->m[i][3] = a->m[i][0] * v.x + a->m[i][1] * v.y + a->m[i][2] * v.z + a->m[i][3];
}

void GrMatrixPreTranslate(GrMatrix* m, const GrMatrix* a, const Vec3& v) {
    if (m != a)
        *m = *a;
    m->m[0][3] += v.x;
    m->m[1][3] += v.y;
    m->m[2][3] += v.z;
}

float GrMatrixGetScale(const GrMatrix* m) {
    if (!(m->flags & GR_MATRIX_SCALE))
        return 1.0f;
    float lengthSq = RowLengthSq(m->m[0]);
    if (m->flags & GR_MATRIX_NON_UNIFORM_SCALE)
        lengthSq = std::fmax(lengthSq, std::fmax(RowLengthSq(m->m[1]), RowLengthSq(m->m[2])));
    return std::sqrt(lengthSq);
}

uint32_t GrMatrixIsValid(const GrMatrix* m) {
    ASSERTMSG(!(m->flags & GR_MATRIX_SHEAR), "!(flags & GR_MATRIX_SHEAR)");
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Squares are summed, so a finite entry such as 1e20 fails too: its square overflows a float
    // to infinity.
    for (int i = 0; i < 3; ++i) {
        // NaN fails the comparison as well.
        if (!(RowLengthSq(m->m[i]) < inf) || !(std::fabs(m->m[i][3]) < 1e6f))
            return 0;
    }
    return 1;
}

// dir goes into row 2 unscaled. up must not be parallel to it, as the cross product would be zero
// and have no length to divide by. The last column, -dot(axis, eye), sends eye to the origin.
void GrMatrixLookDir(GrMatrix* m, const Vec3& eye, const Vec3& dir, const Vec3& up) {
    Vec3 r = MathCross(up, dir);
    MathScaleVector(&r, 1.0f / std::sqrt(MathMagnitudeSq(r)));
    Vec3 u = MathCross(dir, r);
    MathScaleVector(&u, 1.0f / std::sqrt(MathMagnitudeSq(u)));
    const Vec3* axes[3] = {&r, &u, &dir};
    for (int i = 0; i < 3; ++i) {
        m->m[i][0] = axes[i]->x;
        m->m[i][1] = axes[i]->y;
        m->m[i][2] = axes[i]->z;
        m->m[i][3] = -MathDot(*axes[i], eye);
    }
    m->flags = GR_MATRIX_ROTATION;
}

void GrMatrixInvertRigidUniform(GrMatrix* m) {
    ASSERTMSG(!(m->flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR)),
              "!(flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))");
    // The copy is needed because the loop overwrites rows that later passes still read. For a
    // rotation times k the inverse is the transpose over k squared: a scale of 2 gives s = 1 / 4,
    // so a diagonal 2 becomes 0.5 and a translation of 6 becomes -(2 * 6) / 4 = -3.
    const GrMatrix a = *m;
    const float s = 1.0f / RowLengthSq(a.m[0]);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m->m[i][j] = a.m[j][i] * s;
        m->m[i][3] = -(a.m[0][i] * a.m[0][3] + a.m[1][i] * a.m[1][3] + a.m[2][i] * a.m[2][3]) * s;
    }
}

namespace {

Vec3 InvRotate(const GrMatrix* m, const Vec3& d) {
    const float(*r)[4] = m->m;
    Vec3 q = {r[0][0] * d.x + r[1][0] * d.y + r[2][0] * d.z, r[0][1] * d.x + r[1][1] * d.y + r[2][1] * d.z,
              r[0][2] * d.x + r[1][2] * d.y + r[2][2] * d.z};
    // Column 0 gives the squared scale, since rows and columns are equally long under a uniform
    // scale; both callers send non-uniform matrices to GeneralInverse instead.
    if (m->flags & GR_MATRIX_SCALE)
        MathScaleVector(&q, 1.0f / (r[0][0] * r[0][0] + r[1][0] * r[1][0] + r[2][0] * r[2][0]));
    return q;
}

Mat34 GeneralInverse(const GrMatrix* m) {
    Mat34 inverse;
    std::memcpy(inverse.m, m->m, sizeof(inverse.m));
    MathMat34Inverse(&inverse);
    return inverse;
}

}  // namespace

void GrMatrixInvTransformPoint(Vec3* out, const GrMatrix* m, const Vec3& p) {
    if (m->flags & GR_MATRIX_NON_UNIFORM_SCALE) {
        *out = MathTransformPoint(GeneralInverse(m), p);
        return;
    }
    *out = InvRotate(m, {p.x - m->m[0][3], p.y - m->m[1][3], p.z - m->m[2][3]});
}

void GrMatrixInvTransformVector(Vec3* out, const GrMatrix* m, const Vec3& v) {
    if (m->flags & GR_MATRIX_NON_UNIFORM_SCALE) {
        const Mat34 inverse = GeneralInverse(m);
        const float* r = inverse.m;
        *out = {r[0] * v.x + r[1] * v.y + r[2] * v.z, r[4] * v.x + r[5] * v.y + r[6] * v.z,
                r[8] * v.x + r[9] * v.y + r[10] * v.z};
        return;
    }
    *out = InvRotate(m, v);
}

void GrMatrixToMat44(Mat44* out, const GrMatrix* m) {
    float* p = out->m;
    for (int i = 0; i < 4; ++i) {
        p[4 * i + 0] = m->m[0][i];
        p[4 * i + 1] = m->m[1][i];
        p[4 * i + 2] = m->m[2][i];
        p[4 * i + 3] = 0.0f;
    }
    p[15] = 1.0f;
}

void GrMatrixProjToMat44(Mat44* out, const GrMatrix* m, const float range[2]) {
    const float r = range[0] / range[1];
    const float k = 1.0f / (1.0f - r);
    float(*p)[4] = reinterpret_cast<float(*)[4]>(out->m);
    for (int i = 0; i < 4; ++i) {
        p[i][0] = m->m[0][i];
        p[i][1] = m->m[1][i];
        p[i][3] = m->m[2][i];
        p[i][2] = k * m->m[2][i];
    }
    // Replaces the value the loop left here. With a range of 1 to 100 and a third row of (0, 0,
    // 0.01, 0), r is 0.01 and k about 1.0101. After the division by w = 0.01, depth z becomes
    // 1.0101 * (z - 1) / z, which is 0 at 1 and 1 at 100.
    p[3][2] = k * (m->m[2][3] - r);
    if (p[2][3] != 1.0f) {
        ASSERTMSG(p[2][3] != 0.0f, "m[2][3]");
        const float w = p[2][3];
        for (float& value : out->m)
            value /= w;
        p[2][3] = 1.0f;
    }
    ASSERTMSG(p[0][3] == 0, "m[0][3] == 0");
    ASSERTMSG(p[1][3] == 0, "m[1][3] == 0");
    ASSERTMSG(p[2][3] == 1, "m[2][3] == 1");
    ASSERTMSG(p[3][3] == 0, "m[3][3] == 0");
}

int32_t BitArrayFindNextSetAfter(int32_t index, const uint32_t* words, uint32_t wordCount) {
    const uint32_t start = static_cast<uint32_t>(index + 1);
    uint32_t word = start / 32;
    if (word >= wordCount)
        return -1;
    // Drops the bits up to and including index: after 5, start is 6 and bits 0 to 5 go. After 31,
    // start is 32, so the search opens at bit 0 of word 1.
    uint32_t bits = words[word] & (~0u << (start % 32));
    while (!bits) {
        if (++word >= wordCount)
            return -1;
        bits = words[word];
    }
    return static_cast<int32_t>(word * 32 + static_cast<uint32_t>(__builtin_ctz(bits)));
}
