#pragma once
// Face normals and tangent frames accumulated per corner.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

// Adds the triangle's unnormalised normal (e1 x e2, twice its area long) to
// the normals of its three corners. Callers zero the normals first, call
// this once per triangle and normalise afterwards.
void MeshAddFaceNormal(uint16_t index0, uint16_t index1, uint16_t index2, const Vec3* positions, Vec3* normals);

// Adds the triangle's unit tangent and bitangent to those of its three
// corners. Vertex i uses the texture coordinates uv[i * uvStride].
void MeshAddFaceTangents(uint16_t index0, uint16_t index1, uint16_t index2, const Vec3* positions,
                         uint32_t uvStride, const Vec2* uv, Vec3* tangents, Vec3* bitangents);

// The approximate reciprocal square root the tangent frames use.
float MeshApproxRsqrt(float s);
