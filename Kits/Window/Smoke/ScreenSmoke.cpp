// Smoke check of the desktop pixel read on a real X11 display (run under
// Xvfb): a window filled with a known colour is read back through the
// root window. Exit code 0 on success.

#include "Kits/Window/ScreenPixels.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main() {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "no X11 video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Screen", 40, 40, 64, 64, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    int result = 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface) {
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xC0, 0x20, 0x40));
            SDL_UpdateWindowSurface(window);
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        uint32_t block[9] = {};
        const bool read = WindowReadScreenPixels(x + 31, y + 31, 3, 3, block);
        if (getenv("VL_SMOKE_DEBUG"))
            std::fprintf(stderr, "read %d at %d,%d: %08x\n", read, x, y, block[4]);
        if (read && block[4] == 0xFFC02040u && block[0] == block[8]) {
            result = 0;
            break;
        }
        SDL_Delay(20);
    }
    if (result)
        std::fprintf(stderr, "the window's colour was not read back\n");
    // SDL stays up: its quit unloads the X11 libraries it opened, whose
    // blocks the leak checker could then no longer place.
    SDL_DestroyWindow(window);
    return result;
}
