#pragma once
// The graphics transform stacks: four stacks of 3x4 matrices, each with
// its depth and flag words, ready with an identity on top before the client
// starts.

#include "Core/Basics/Types.h"

// A 3x4 affine matrix (rows of four floats) and its flags word.
struct GrMatrix {
    float m[3][4];
    uint32_t flags;
};
static_assert(sizeof(GrMatrix) == 52);

// 12 floats of the identity, flags 0.
void GrMatrixSetIdentity(GrMatrix* matrix);

constexpr uint32_t GR_TRANSFORM_STACKS = 4;
constexpr uint32_t GR_TRANSFORM_STACK_DEPTH = 96;

struct GrTransformStack {
    uint32_t depth;
    uint32_t flags;
    GrMatrix matrix[GR_TRANSFORM_STACK_DEPTH];
};

// Entry index (below GR_TRANSFORM_STACKS).
GrTransformStack* GrGetTransformStack(uint32_t index);
