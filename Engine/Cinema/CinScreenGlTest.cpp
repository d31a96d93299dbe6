// The cinema screen's viewport on the OpenGL device (headless through SDL's
// offscreen driver).

#include "Engine/Cinema/CinScreen.h"

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// The picture's rectangle is the display viewport in fractions of the
// back buffer; before a content draws it becomes the device's viewport.
// Without a device there is nothing to set.
TEST(CinScreenGl, ApplyViewportSetsThePictureRectangleOnTheDevice) {
    Cinema::CScreen screen;
    screen.ApplyViewport();
    ASSERT_FALSE(GrDeviceIsAvailable());

    CGrGlTestDevice gl;
    ASSERT_TRUE(gl.Create(160, 120)) << "no OpenGL 3.3 through SDL's video driver";
    screen.Init();
    GrSetDisplayViewport(GrRect{16, 12, 144, 108});
    screen.BeginPass(0);
    screen.ApplyViewport();
    GrFlush();
    const float expected[4] = {0.1f, 0.1f, 0.9f, 0.9f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(s_dxContext->viewport[i], expected[i]) << i;
    screen.Shutdown();
    EXPECT_FALSE(PostProcManager()->IsInitialised());
}

}  // namespace
