// gr_smoke [--frames N] [--color 0xAARRGGBB]: opens the graphics device's
// window over OpenGL, clears and presents N frames in the colour, reads the
// back buffer and checks that it holds the colour. Exit code 0 when it does.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Services/JobManager/JobManager.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    uint32_t frames = 3;
    uint32_t color = 0xFF2080C0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--frames"))
            frames = static_cast<uint32_t>(strtoul(argv[i + 1], nullptr, 0));
        else if (!strcmp(argv[i], "--color"))
            color = static_cast<uint32_t>(strtoul(argv[i + 1], nullptr, 0));
    }
    JmStartup(nullptr);
    Dx9BindSetBackend(rd9::BACKEND_GL);
    CIGrDevice* device = GrDeviceCreate(0, 0);
    if (!device) {
        fprintf(stderr, "gr_smoke: no graphics device\n");
        JmShutdown();
        return 2;
    }
    const uint32_t width = 320, height = 240;
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
    GrSetWindowTitle(u"gr_smoke");
    GrSetMode(GR_MODE_WINDOWED);
    int status = 0;
    if (GrFlushState() != 1) {
        fprintf(stderr, "gr_smoke: the device could not be made\n");
        status = 2;
    }
    for (uint32_t frame = 0; frame < frames && !status; ++frame) {
        SDL_PumpEvents();
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, color);
        GrPresent();
    }
    if (!status) {
        std::vector<uint32_t> pixels(width * height);
        if (GrReadPixels(GR_FORMAT_ARGB_8888, width, height, pixels.data()) != 1) {
            fprintf(stderr, "gr_smoke: the back buffer could not be read\n");
            status = 1;
        }
        uint32_t wrong = 0;
        for (uint32_t pixel : pixels)
            wrong += (pixel | 0xFF000000u) != (color | 0xFF000000u) ? 1 : 0;
        printf("gr_smoke: %s, %u frames, %u of %u pixels differ from 0x%08X (first 0x%08X)\n",
               SDL_GetCurrentVideoDriver(), frames, wrong, width * height, color, pixels[0]);
        if (wrong)
            status = 1;
    }
    device->Release();
    JmShutdown();
    return status;
}
