#include "Engine/Gr/GrTransform.h"

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GrTransform, StacksStartEmptyWithAnIdentityOnTop) {
    // Dirty state first, so that the start-up has something to clear.
    for (uint32_t i = 0; i < GR_TRANSFORM_STACKS; ++i) {
        GrTransformStack* stack = GrGetTransformStack(i);
        stack->depth = 7;
        stack->flags = 3;
        std::memset(&stack->matrix[0], 0xFF, sizeof(GrMatrix));
    }
    const CStartupEntry* entry = StartupTable()->Find("Engine.GrTransformStacks");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_GROUP_ENGINE, entry->Group());
    entry->Init()();
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (uint32_t i = 0; i < GR_TRANSFORM_STACKS; ++i) {
        const GrTransformStack* stack = GrGetTransformStack(i);
        EXPECT_EQ(0u, stack->depth);
        EXPECT_EQ(0u, stack->flags);
        EXPECT_EQ(0u, stack->matrix[0].flags);
        EXPECT_EQ(0, std::memcmp(identity, stack->matrix[0].m, sizeof(identity))) << i;
    }
}

}  // namespace
