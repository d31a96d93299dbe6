/*
 * Reads the cursor's position and rectangles of screen pixels, through functions the program has
 * installed or else through SDL and X11. The X11 library and a display connection are opened at
 * the first pixel read that needs them and kept in file-wide state, so later reads reuse the
 * outcome, good or bad. The message that pixels cannot be read is logged once per process.
 */
#include "Kits/Window/ScreenPixels.h"

#include "Core/Platform/Common/Log.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>

namespace {

WindowScreenReadFn s_reader = nullptr;
WindowCursorReadFn s_cursor = nullptr;
bool s_unavailableLogged = false;

// libX11, loaded when first needed so that nothing links it.
struct X11 {
    bool tried = false;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    XImage* (*getImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Window (*defaultRoot)(Display*) = nullptr;
};

X11 s_x11;

// The 8 bits of a channel that a mask picks out of a pixel.
uint32_t MaskedChannel(unsigned long pixel, unsigned long mask) {
    // Counting the trailing zeros of 0 is undefined, so an empty mask has to leave first.
    if (!mask)
        return 0;
    const unsigned long value = (pixel & mask) >> __builtin_ctzl(mask);
    const int bits = __builtin_popcountl(mask);
    // Wider channels drop their low bits and narrower ones move up: ten bits 0x3FF give 0xFF, five
    // bits 0x1F give 0xF8.
    return static_cast<uint32_t>(bits >= 8 ? value >> (bits - 8) : value << (8 - bits)) & 0xFF;
}

void LogUnavailable() {
    if (s_unavailableLogged)
        return;
    s_unavailableLogged = true;
    LogPrintf(LOG_ERROR, "Screen pixels cannot be read here (video driver %s); the eyedropper does nothing",
              SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
}

bool OpenX11() {
    if (s_x11.tried)
        return s_x11.display != nullptr;
    // Set ahead of the checks, so a failure at any step below is remembered and not tried again.
    s_x11.tried = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11"))
        return false;
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    s_x11.openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    s_x11.getImage = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(lib, "XGetImage"));
    s_x11.defaultRoot = reinterpret_cast<Window (*)(Display*)>(dlsym(lib, "XDefaultRootWindow"));
    if (!s_x11.openDisplay || !s_x11.getImage || !s_x11.defaultRoot)
        return false;
    // A null name takes the display from the DISPLAY variable. This connection is separate from
    // the one SDL holds.
    s_x11.display = s_x11.openDisplay(nullptr);
    return s_x11.display != nullptr;
}

}  // namespace

// Passing null for either function brings back the built-in way for that one.
void WindowSetScreenReader(WindowScreenReadFn reader, WindowCursorReadFn cursor) {
    s_reader = reader;
    s_cursor = cursor;
}

bool WindowGetCursorScreenPosition(int32_t* x, int32_t* y) {
    if (s_cursor)
        return s_cursor(x, y);
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    int gx = 0;
    int gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    *x = gx;
    *y = gy;
    return true;
}

// The caller's buffer must hold width * height values; they are written row by row from the top
// left, without padding.
bool WindowReadScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* argb) {
    if (s_reader)
        return s_reader(x, y, width, height, argb);
    if (width <= 0 || height <= 0 || !OpenX11()) {
        LogUnavailable();
        return false;
    }
    XImage* image = s_x11.getImage(s_x11.display, s_x11.defaultRoot(s_x11.display), x, y,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t col = 0; col < width; ++col) {
            // Going through the image's own function pointer needs no further symbol from the
            // library and leaves the image's depth and byte order to X11.
            const unsigned long pixel = image->f.get_pixel(image, col, row);
            const uint32_t r = MaskedChannel(pixel, image->red_mask);
            const uint32_t g = MaskedChannel(pixel, image->green_mask);
            const uint32_t b = MaskedChannel(pixel, image->blue_mask);
            // Alpha is set to opaque; pure red comes out as 0xFFFF0000.
            argb[row * width + col] = 0xFF000000u | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
        }
    }
    // Frees the pixel data along with the image structure.
    image->f.destroy_image(image);
    return true;
}
