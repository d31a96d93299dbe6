#pragma once
// The three transforms through which graphics places geometry (projection,
// view, world), each a stack of matrix slots with a push stack, plus the
// inverse of the projection kept beside it, and the projection's depth
// range. Client thread only; the state is global.
//
// Every operation that makes a matrix takes the next slot (new = current x
// M); the previous slot is never changed, so a pushed slot keeps its value.
// Changes of the projection or the view drop the cached current frustum.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrMatrix.h"

class CIGrFrustum;

constexpr uint32_t GR_TRANSFORM_PROJECTION = 0;
constexpr uint32_t GR_TRANSFORM_VIEW = 1;
constexpr uint32_t GR_TRANSFORM_WORLD = 2;
constexpr uint32_t GR_TRANSFORMS = 3;

constexpr uint32_t GR_TRANS_PUSH_COUNT = 30;
constexpr uint32_t GR_TRANS_MATRIX_COUNT = 96;
// The default depth range of a projection: near = far / 1024.
constexpr float GR_TRANS_DEFAULT_NEAR = 1.0f / 1024.0f;

struct GrTransState {
    uint32_t pushStack[GR_TRANS_PUSH_COUNT];
    uint32_t pushIndex;
    GrMatrix matrix[GR_TRANS_MATRIX_COUNT];
    uint32_t matrixIndex;
};

void GrTransIdentity(uint32_t transform);
void GrTransPush(uint32_t transform);
void GrTransPop(uint32_t transform, uint32_t popCount);
void GrTransTranslate(uint32_t transform, const Vec3& offset);
void GrTransRotate(uint32_t transform, const Vec3& axis, float angle);
void GrTransScale(uint32_t transform, float scale);
void GrTransScaleXyz(uint32_t transform, const Vec3& scale);
void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& offset);
// Scale, then the Euler rotation y x z, then the offset.
void GrTransMulTrs(uint32_t transform, const Vec3& offset, const Vec3& angles, float scale);
// The rows of a rigid matrix.
void GrTransMultiply(uint32_t transform, const float* row0, const float* row1, const float* row2);
void GrTransLookAt(uint32_t transform, const Vec3& eye, const Vec3& target, const Vec3& up);
void GrTransOrtho(uint32_t transform, const RectF& rect, float nearZ, float farZ);
// The rectangle is the cross-section of the volume at the far distance.
void GrTransPerspective(uint32_t transform, const RectF& rect, float nearZ, float farZ);
// A diagonal field of view on the display's aspect, its vertical extent
// clamped to that of 16:9.
void GrTransPerspectiveFovRect(uint32_t transform, const RectF& rect, float fov, float nearZ, float farZ);
void GrTransPerspectiveFov(uint32_t transform, float fov, float nearZ, float farZ);

const GrMatrix* GrTransGetMatrix(uint32_t transform);
const GrMatrix* GrTransGetInverseProjection();
// The top of the depth-range stack: near, far.
const float* GrTransGetDepthRange();
// Rows 0, 1 and 2 of the world or view matrix.
void GrTransGetAxes(uint32_t transform, float* x, float* y, float* z);
// The view 4x4 and the projection 4x4 of the device.
void GrTransGetMatrix4x4(Mat44* view, Mat44* projection);
void GrTransGetProjMatrix4x4(Mat44* projection);
void GrTransTransformPoints(uint32_t transform, uint32_t inverse, uint32_t count, Vec3* points);
// Points of four floats as row vectors times the projection 4x4.
void GrTransTransformPoints4(uint32_t count, float (*points)[4]);
// The world point behind a projected point at the near or the far depth.
void GrTransUnproject(Vec3* out, uint32_t atFar, float x, float y);

// Blocks of 48-byte 3x4 matrices (no flags) for models.
Mat34* GrTransAllocMatrices(uint32_t count);
void GrTransFreeMatrices(void* block);

void GrTransAddRef();
void GrTransRelease();
uint32_t GrTransGetRefCount();

// The current view frustum, built on first use after a change (GrFrustum.h).
CIGrFrustum* GrTransGetCurrentFrustum();

// For tests: the raw state of a transform (3 is the inverse projection).
const GrTransState* GrTransGetState(uint32_t index);
