/*
 * Accumulates triangle normals and tangent frames into vertex arrays owned by the caller, one
 * triangle per call. Both routines only add to what the arrays hold, so a vertex shared by several
 * triangles ends with their sum. Nothing checks the indices or array sizes.
 */
#include "Engine/Model/Mesh.h"

#include <cstring>

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

void AddTo(Vec3* v, const Vec3& add) {
    v->x += add.x;
    v->y += add.y;
    v->z += add.z;
}

Vec3 Scaled(const Vec3& v, float scale) {
    return {v.x * scale, v.y * scale, v.z * scale};
}

}  // namespace

// The sum is weighted by area because the cross product keeps its length; swapping two indices
// flips its sign.
void MeshAddFaceNormal(uint16_t index0, uint16_t index1, uint16_t index2, const Vec3* positions, Vec3* normals) {
    const Vec3 e1 = Sub(positions[index1], positions[index0]);
    const Vec3 e2 = Sub(positions[index2], positions[index0]);
    const Vec3 n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    AddTo(&normals[index0], n);
    AddTo(&normals[index1], n);
    AddTo(&normals[index2], n);
}

float MeshApproxRsqrt(float s) {
    uint32_t bits;
    memcpy(&bits, &s, sizeof(bits));
    // Halving the negated exponent gives a first guess: for s = 4, (0xBE800000 - 0x40800000) >> 1
    // is 0x3F000000, or 0.5.
    const uint32_t estimate = (0xBE800000u - bits) >> 1;
    float y0;
    memcpy(&y0, &estimate, sizeof(y0));
    return y0 * (1.47f - 0.47f * s * y0 * y0);
}

void MeshAddFaceTangents(uint16_t index0, uint16_t index1, uint16_t index2, const Vec3* positions,
                         uint32_t uvStride, const Vec2* uv, Vec3* tangents, Vec3* bitangents) {
    const Vec3 e1 = Sub(positions[index1], positions[index0]);
    const Vec3 e2 = Sub(positions[index2], positions[index0]);
    const Vec2& uv0 = uv[static_cast<size_t>(index0) * uvStride];
    const Vec2& uv1 = uv[static_cast<size_t>(index1) * uvStride];
    const Vec2& uv2 = uv[static_cast<size_t>(index2) * uvStride];
    const float du1 = uv1.x - uv0.x;
    const float dv1 = uv1.y - uv0.y;
    const float du2 = uv2.x - uv0.x;
    const float dv2 = uv2.y - uv0.y;
    // The small constant keeps the divisions finite when the texture triangle has no area and the
    // rest is 0.
    const float d = du1 * dv2 - dv1 * du2 + 0.000001f;
    const Vec3 t = {(dv2 * e1.x - dv1 * e2.x) / d, (dv2 * e1.y - dv1 * e2.y) / d, (dv2 * e1.z - dv1 * e2.z) / d};
    const Vec3 b = {(du1 * e2.x - du2 * e1.x) / d, (du1 * e2.y - du2 * e1.y) / d, (du1 * e2.z - du2 * e1.z) / d};
    // Unit length makes triangles count equally whatever their size, unlike the normals.
    const Vec3 tu = Scaled(t, MeshApproxRsqrt(t.x * t.x + t.y * t.y + t.z * t.z));
    const Vec3 bu = Scaled(b, MeshApproxRsqrt(b.x * b.x + b.y * b.y + b.z * b.z));
    AddTo(&tangents[index0], tu);
    AddTo(&tangents[index1], tu);
    AddTo(&tangents[index2], tu);
    AddTo(&bitangents[index0], bu);
    AddTo(&bitangents[index1], bu);
    AddTo(&bitangents[index2], bu);
}
