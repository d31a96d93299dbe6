#include "Engine/Gr/GrTransform.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"

namespace {

GrTransformStack s_transformStacks[GR_TRANSFORM_STACKS];

StartupExitFn GrTransformStartup() {
    for (GrTransformStack& stack : s_transformStacks) {
        stack.depth = 0;
        stack.flags = 0;
        GrMatrixSetIdentity(&stack.matrix[0]);
    }
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrTransformStacks", GrTransformStartup);

}  // namespace

void GrMatrixSetIdentity(GrMatrix* matrix) {
    ASSERT(matrix);
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 4; ++column)
            matrix->m[row][column] = row == column ? 1.0f : 0.0f;
    }
    matrix->flags = 0;
}

GrTransformStack* GrGetTransformStack(uint32_t index) {
    ASSERTMSG(index < GR_TRANSFORM_STACKS, "index < GR_TRANSFORM_STACKS");
    return &s_transformStacks[index];
}
