// gr_smoke [--frames N] [--color 0xAARRGGBB] [--draw 0|1] [--hold SECONDS]
// [--save FILE.ppm]:
// opens the graphics device's window over OpenGL and presents N frames
// cleared to the colour. With --draw 1 (the default) each frame also draws,
// through the 2-D renderer and the driver interface, an opaque quad from a
// solid-colour texture and a line of text in the built-in font. The last
// frame's back buffer is read and checked: outside the drawings it holds the
// clear colour, inside the quad the quad's colour, and in the text's box
// pixels of another colour. --hold keeps presenting that frame for a while
// (for a screenshot); --save FILE.ppm writes the frame that was read.
// Exit code 0 when the checks pass.

#include "Core/Basics/Str.h"
#include "Core/Basics/Vector.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Services/JobManager/JobManager.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t WIDTH = 320, HEIGHT = 240;
// The quad and the text box in pixels from the lower-left corner, y up as
// the text is laid out.
constexpr RectF QUAD = {40, 130, 140, 200};
constexpr float TEXT_X = 40, TEXT_Y = 70, TEXT_HEIGHT = 24;
constexpr RectF TEXT_BOX = {TEXT_X, TEXT_Y - 12, 300, TEXT_Y + TEXT_HEIGHT + 8};
// Colour bytes blue, green, red, alpha: an orange quad.
constexpr uint8_t QUAD_BGRA[4] = {0x10, 0x90, 0xF0, 0xFF};
constexpr uint32_t QUAD_ARGB = 0xFFF09010;
const wchar TEXT[] = u"Hello, VlmDemo!";

struct Scene {
    IGrRender2d* render = nullptr;
    CIGrTexture* texture = nullptr;
    CIGrMaterial* material = nullptr;
    // The text's pages go into its material's collage, so it has its own.
    CIGrMaterial* textMaterial = nullptr;
    CIGrFont* font = nullptr;
    uint32_t text = 0;
};

bool MakeScene(Scene* scene) {
    scene->render = GrRender2dCreate();
    scene->texture = GrBuildColorTexture(QUAD_BGRA, 0, 0);
    scene->material = scene->texture ? GrMaterialCreateUi(scene->texture, 0, 0) : nullptr;
    scene->textMaterial = GrMaterialCreateUi(nullptr, 0, 0);
    scene->font = GrFontCreateBuiltIn();
    if (!scene->render || !scene->material || !scene->textMaterial || !scene->font) {
        fprintf(stderr, "gr_smoke: render %p, material %p, font %p\n", static_cast<void*>(scene->render),
                static_cast<void*>(scene->material), static_cast<void*>(scene->font));
        return false;
    }
    const Render2dTextDesc desc = {scene->font,  TEXT,   0, 0xFFFFFFFF, TEXT_HEIGHT, {0, 0, WIDTH, HEIGHT},
                                   sizeof(TEXT) / sizeof(TEXT[0]) - 1};
    scene->text = scene->render->CreateText(desc);
    return true;
}

void DropScene(Scene* scene) {
    if (scene->render) {
        if (scene->text)
            scene->render->DestroyText(scene->text);
        scene->render->Release();
    }
    if (scene->material)
        scene->material->Release();
    if (scene->textMaterial)
        scene->textMaterial->Release();
    if (scene->texture)
        scene->texture->Release();
    if (scene->font)
        scene->font->Release();
}

// Pixels, y up, to clip space, as a row-vector projection.
void PixelProjection(Mat44* view, Mat44* projection) {
    *view = {};
    *projection = {};
    for (uint32_t i = 0; i < 4; ++i)
        view->m[i * 5] = 1.0f;
    projection->m[0] = 2.0f / WIDTH;
    projection->m[5] = 2.0f / HEIGHT;
    projection->m[10] = 1.0f;
    projection->m[12] = -1.0f;
    projection->m[13] = -1.0f;
    projection->m[15] = 1.0f;
}

void DrawScene(Scene* scene) {
    Mat44 view, projection;
    PixelProjection(&view, &projection);
    IGrRender2d* render = scene->render;
    render->Begin(&view, &projection);
    render->SetMaterial(scene->material, static_cast<uint32_t>(RENDER2D_DEFAULT_KEY), 0);
    const float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    render->DrawQuad(QUAD, identity, 1, nullptr);
    render->Flush();
    render->SetMaterial(scene->textMaterial, static_cast<uint32_t>(RENDER2D_DEFAULT_KEY), 0);
    render->DrawText(scene->text, TEXT_X, TEXT_Y);
    render->Flush();
}

// Pixel row is counted from the top, the rectangle from the bottom.
bool Inside(const RectF& r, uint32_t x, uint32_t row) {
    const float y = static_cast<float>(HEIGHT - 1 - row);
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

bool Near(uint32_t a, uint32_t b) {
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2)
            return false;
    }
    return true;
}

RectF Grown(const RectF& r, float by) {
    return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by};
}

// The checks of the read-back frame; 0 when they pass. The quad's edge
// pixels may fall either way, so a pixel-wide border is not looked at.
int Check(const std::vector<uint32_t>& pixels, uint32_t clear, bool drawn) {
    uint32_t outsideWrong = 0, quadRight = 0, quadPixels = 0, textMarked = 0;
    const RectF quadInner = Grown(QUAD, -1), quadOuter = Grown(QUAD, 1);
    for (uint32_t row = 0; row < HEIGHT; ++row)
        for (uint32_t x = 0; x < WIDTH; ++x) {
            const uint32_t pixel = pixels[row * WIDTH + x];
            const bool isClear = Near(pixel, clear);
            if (drawn && Inside(quadOuter, x, row)) {
                if (Inside(quadInner, x, row)) {
                    ++quadPixels;
                    quadRight += Near(pixel, QUAD_ARGB) ? 1 : 0;
                }
            } else if (drawn && Inside(TEXT_BOX, x, row)) {
                textMarked += isClear ? 0 : 1;
            } else {
                outsideWrong += isClear ? 0 : 1;
            }
        }
    printf("gr_smoke: %s, %u pixels outside the drawings differ from 0x%08X (first 0x%08X)", SDL_GetCurrentVideoDriver(),
           outsideWrong, clear, pixels[0]);
    if (drawn)
        printf("; quad %u of %u pixels 0x%08X; text %u pixels marked", quadRight, quadPixels, QUAD_ARGB, textMarked);
    printf("\n");
    if (outsideWrong)
        return 1;
    if (drawn && (quadRight != quadPixels || textMarked < 100))
        return 1;
    return 0;
}

bool SavePpm(const char* path, const std::vector<uint32_t>& pixels) {
    FILE* file = fopen(path, "wb");
    if (!file) {
        fprintf(stderr, "gr_smoke: cannot create %s\n", path);
        return false;
    }
    fprintf(file, "P6\n%u %u\n255\n", WIDTH, HEIGHT);
    for (uint32_t pixel : pixels) {
        const uint8_t rgb[3] = {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
        fwrite(rgb, 3, 1, file);
    }
    return fclose(file) == 0;
}

// Errors of the layers go to stderr, so that a failed run says why.
void LogToStderr(int severity, const wchar* text) {
    if (severity != LOG_ERROR)
        return;
    char line[1024];
    StrUtf16ToUtf8(line, text, sizeof(line));
    fprintf(stderr, "gr_smoke: %s: %s\n", LogGetTypeName(severity), line);
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t frames = 3;
    uint32_t color = 0xFF2080C0;
    bool draw = true;
    double hold = 0;
    const char* save = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--frames"))
            frames = static_cast<uint32_t>(strtoul(argv[i + 1], nullptr, 0));
        else if (!strcmp(argv[i], "--color"))
            color = static_cast<uint32_t>(strtoul(argv[i + 1], nullptr, 0));
        else if (!strcmp(argv[i], "--draw"))
            draw = strtoul(argv[i + 1], nullptr, 0) != 0;
        else if (!strcmp(argv[i], "--hold"))
            hold = strtod(argv[i + 1], nullptr);
        else if (!strcmp(argv[i], "--save"))
            save = argv[i + 1];
    }
    if (!frames)
        frames = 1;
    StartupRun();
    LogAddCallback(LogToStderr);
    JmStartup(nullptr);
    Dx9BindSetBackend(rd9::BACKEND_GL);
    CIGrDevice* device = GrDeviceCreate(0, 0);
    if (!device) {
        fprintf(stderr, "gr_smoke: no graphics device\n");
        JmShutdown();
        return 2;
    }
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, WIDTH);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, HEIGHT);
    GrSetWindowTitle(u"gr_smoke");
    GrSetMode(GR_MODE_WINDOWED);
    int status = 0;
    if (GrFlushState() != 1) {
        fprintf(stderr, "gr_smoke: the device could not be made\n");
        status = 2;
    }
    Scene scene;
    if (!status && draw && !MakeScene(&scene))
        status = 2;
    std::vector<uint32_t> pixels(WIDTH * HEIGHT);
    const uint64_t holdUntil = SDL_GetTicks64() + static_cast<uint64_t>(hold * 1000);
    bool failed = status != 0;
    for (uint32_t frame = 0; !failed; ++frame) {
        SDL_PumpEvents();
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, color);
        if (draw)
            DrawScene(&scene);
        if (frame + 1 == frames) {
            if (GrReadPixels(GR_FORMAT_ARGB_8888, WIDTH, HEIGHT, pixels.data()) != 1) {
                fprintf(stderr, "gr_smoke: the back buffer could not be read\n");
                status = 1;
                break;
            }
            status = Check(pixels, color, draw);
            if (save && !SavePpm(save, pixels))
                status = 1;
        }
        GrPresent();
        if (frame + 1 >= frames && SDL_GetTicks64() >= holdUntil)
            break;
    }
    DropScene(&scene);
    device->Release();
    JmShutdown();
    LogRemoveCallback(LogToStderr);
    // The start-up's exit functions are left to the process's end: the
    // graphics driver's libraries keep objects in the program's memory.
    return status;
}
