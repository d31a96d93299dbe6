// One frame of the performance HUD through the OpenGL device, read back:
// the plot's outline in white, a series in its colour, the background kept.

#include <gtest/gtest.h>

#include "Engine/Gr/Dx9/Dx9Buffer.h"
#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrHud.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include <cstdlib>
#include <vector>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t WIDTH = 800, HEIGHT = 600;

TEST(Dx9PerfHudGl, AFrameOfTheHudReadsBackItsPlot) {
    CGrTestDevice setup(false);
    Dx9BindSetBackend(rd9::BACKEND_GL);
    Dx9BindResetForTest();
    CIGrDevice* device = GrDeviceCreate(0, 0);
    ASSERT_NE(nullptr, device) << "no OpenGL 3.3 through SDL's video driver";
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, WIDTH);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, HEIGHT);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(1, GrFlushState());

    const wchar* const names[1] = {u"Load"};
    const uint32_t colors[1] = {0xFFFF0000u};
    CIGrPerfGraph* graph = GrPerfGraphCreate(u"Load", 1, names, colors, {0, 100}, 0, nullptr);
    ASSERT_NE(nullptr, graph);
    GrSetDebugMode(1);
    const float half[1] = {50};
    GrPerfGraphAddSample(graph, half);
    GrClear(GR_CLEAR_COLOR, 0xFF000000u);
    GrPresent();  // the first draw lays the page out
    // W = 640: 224 points, plot x 4..452, y 120..480; 50 % is y = 300.
    for (uint32_t i = 0; i < 224; ++i)
        GrPerfGraphAddSample(graph, half);
    // The HUD draws from memory, which unbinds stream 0: the draws' cache of
    // what is bound must forget it.
    int bound = 0;
    Dx9DrawStreamState()->stream0 = reinterpret_cast<rd9::IBuffer*>(&bound);
    GrClear(GR_CLEAR_COLOR, 0xFF000000u);
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    ASSERT_EQ(1, GrReadPixels(GR_FORMAT_ARGB_8888, WIDTH, HEIGHT, pixels.data()));
    const auto at = [&](uint32_t x, uint32_t y) { return pixels[y * WIDTH + x] | 0xFF000000u; };
    const auto anyIn = [&](uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t colour) {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
                if (at(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(anyIn(3, 5, 200, 200, 0xFFFFFFFFu)) << "left edge of the plot";
    EXPECT_TRUE(anyIn(200, 200, 119, 121, 0xFFFFFFFFu)) << "top edge of the plot";
    EXPECT_TRUE(anyIn(100, 100, 299, 301, 0xFFFF0000u)) << "the series at 50 %";
    EXPECT_EQ(0xFF000000u, at(600, 560));
    EXPECT_EQ(0xFF000000u, at(200, 250));
    EXPECT_EQ(nullptr, Dx9DrawStreamState()->stream0);

    GrSetDebugMode(0);
    GrPerfGraphRelease(graph);
    GrFlush();
    device->Release();
    Dx9BindSetBackend(rd9::BACKEND_RECORD);
    Dx9BindResetForTest();
}

}  // namespace
