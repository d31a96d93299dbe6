// The driver interface's immediate debug draws on the recording device:
// lines of position and colour, indexed triangles of positions, both with
// the debug matrix in vertex constants 0 to 3.

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LineVertex {
    float x, y, z;
    uint32_t color;
};
// The stride passed by DrawLines is the number 16, so this layout has to match it exactly.
static_assert(sizeof(LineVertex) == 16);

class Dx9DdiDrawF : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, m_device.Get());
        // A translation of (5, 6, 7) followed by a scale of 2 in x and y gives the bottom row (10,
        // 12, 7, 1), which the tests look for in the fourth column of the registers.
        const float view[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
        const float projection[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        Dx9GetDdi()->SetDebugMatrix(view, projection);
        // Drops what the device setup recorded, so the counts cover the test's own calls.
        rd9::RecordClearLog();
    }
    static uint32_t Count(const char* prefix) { return static_cast<uint32_t>(rd9::RecordLines(prefix).size()); }

    CGrTestDevice m_device;
};

TEST_F(Dx9DdiDrawF, LinesDrawFromMemoryWithTheDebugMatrix) {
    const LineVertex lines[4] = {{0, 0, 0, 0xFFFF0000u}, {1, 1, 0, 0xFFFF0000u}, {2, 0, 0, 1}, {3, 1, 0, 1}};
    EXPECT_EQ(static_cast<uint32_t>(GR_RESULT_OK), Dx9GetDdi()->DrawLines(2, lines));
    // Primitive type 2 is the line list, followed by 2 lines and the 16-byte stride.
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitiveUP(2, 2, 16)"}, rd9::RecordLines("DrawPrimitiveUP"));
    EXPECT_EQ(1u, Count("SetVertexDeclaration"));
    EXPECT_TRUE(s_dxContext->inScene);
    // Row 0 of the transposed product: (2, 0, 0, 10).
    const float* row0 = rd9::RecordVertexConstant(0);
    EXPECT_FLOAT_NEAR(2.0f, row0[0]);
    EXPECT_FLOAT_NEAR(10.0f, row0[3]);
    EXPECT_FLOAT_NEAR(12.0f, rd9::RecordVertexConstant(1)[3]);
    // The fourth register gives w, which stays 1 for this projection.
    EXPECT_FLOAT_NEAR(1.0f, rd9::RecordVertexConstant(3)[3]);
    EXPECT_EQ(static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_DIFFUSE), s_dxContext->currentFvf);
}

TEST_F(Dx9DdiDrawF, TrianglesDrawIndexedPositions) {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint32_t indices[3] = {0, 1, 2};
    EXPECT_EQ(static_cast<uint32_t>(GR_RESULT_OK), Dx9GetDdi()->DrawTriangles(3, positions, 1, indices));
    // In order: triangle list, lowest vertex 0, 3 vertices, 1 triangle, 32-bit indices and a
    // stride of 12.
    EXPECT_EQ(std::vector<std::string>{"DrawIndexedPrimitiveUP(4, 0, 3, 1, index32, 12)"},
              rd9::RecordLines("DrawIndexedPrimitiveUP"));
    EXPECT_EQ(static_cast<uint32_t>(D3DFVF_XYZ), s_dxContext->currentFvf);
    // Nothing to draw is no failure and no draw.
    EXPECT_EQ(static_cast<uint32_t>(GR_RESULT_OK), Dx9GetDdi()->DrawTriangles(0, positions, 0, indices));
    // Still the one draw from the first call.
    EXPECT_EQ(1u, Count("DrawIndexedPrimitiveUP"));
}

TEST_F(Dx9DdiDrawF, ALostDeviceDrawsNothing) {
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    rd9::RecordGetScript().lostChecks = 1000;
    rd9::RecordLoseDevice();
    GrPresent();
    // Confirms the setup; on a working device the expectations below would say nothing about loss.
    ASSERT_TRUE(s_dxContext->devLost);
    rd9::RecordClearLog();
    const LineVertex lines[2] = {{0, 0, 0, 1}, {1, 1, 0, 1}};
    // Any result but OK will do, since the test is about the missing draw and not about the exact
    // code.
    EXPECT_NE(static_cast<uint32_t>(GR_RESULT_OK), Dx9GetDdi()->DrawLines(1, lines));
    EXPECT_EQ(0u, Count("DrawPrimitiveUP"));
}

}  // namespace
