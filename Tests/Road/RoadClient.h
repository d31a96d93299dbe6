#pragma once
// The whole client in the test's process: the program's own start-up on the
// offscreen GL device, driven from the test's thread as a person would
// (SDL input events into the window), with the frame tree and the picture
// read on the client thread between its frames. One start per process.

#include "Engine/Frame/Frame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Road {

// A rect of window pixels, x1 and y1 past its last column and row.
struct PixelRect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// A picture read back from the device: ARGB words, rows from the top.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;

    // Pixels that differ from the first one, for "not a blank screen".
    size_t CountUnlike() const;
    // The share (0 to 1) of the pixels brighter than the grey of that share
    // of white (by their luminance): how much of the screen is drawn rather
    // than left dark.
    double ShareBrighterThan(double grey) const;
    // Pixels within tolerance of the colour in every channel.
    size_t CountNear(uint32_t argb, int32_t tolerance) const;
    // The share (0 to 1) of the rect's pixels (clipped to the picture)
    // within tolerance of the colour in every channel.
    double ShareNear(const PixelRect& rect, uint32_t argb, int32_t tolerance) const;
    // Pixels that differ from the other picture's at the same place (all of
    // them when the sizes differ).
    size_t CountDiffering(const Picture& other) const;
    // The share (0 to 1) of the rect's pixels (clipped to the picture) that
    // differ from what the screen shows around it: the median colour of a
    // band of pixels just outside the rect. A channel differs by more than
    // tolerance.
    double ShareUnlikeSurround(const PixelRect& rect, int32_t tolerance = 40) const;
    // The share of the rect's pixels that differ from the other picture's
    // there; all of them when the sizes differ.
    double ShareDiffering(const Picture& other, const PixelRect& rect, int32_t tolerance = 40) const;
    // The share of the rect's pixels in the colours of the checker the
    // device draws for a texture file that failed to load (greens and blues
    // without red): art that is missing.
    double ShareMissingArt(const PixelRect& rect) const;
    bool WritePng(const std::string& path) const;
};

class CClient {
public:
    CClient() = default;
    ~CClient();
    CClient(const CClient&) = delete;
    CClient& operator=(const CClient&) = delete;

    // Runs the start-up with the launch line (without the program's name);
    // false when the client thread did not come up. A window size given
    // (both nonzero) is the windowed size the client starts with.
    bool Start(const std::u16string& args, uint32_t width = 0, uint32_t height = 0);
    // Asks the client to end as a closed window does and waits for the
    // shutdown; true when every step ran.
    bool Stop();
    bool Started() const { return m_started; }

    // Runs fn on the client thread between two passes and waits for it; at
    // once when called from a function that runs there.
    bool OnClient(const std::function<void()>& fn, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Asks pred on the client thread until it holds.
    bool Until(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(30));

    // Input as a person gives it: characters typed, a key pressed and let go.
    void Type(const std::string& utf8);
    void Press(int32_t sdlKey);
    // A key held down until Release.
    void Hold(int32_t sdlKey);
    void Release(int32_t sdlKey);
    // The mouse moved to that window pixel (and its left button clicked).
    void MoveTo(int32_t x, int32_t y);
    void Click(int32_t x, int32_t y);
    // An SDL mouse button (SDL_BUTTON_LEFT, ...) clicked there.
    void ClickButton(int32_t x, int32_t y, uint8_t button);
    // The left button pressed at one pixel, the pointer moved to the other
    // in steps with the button held, and the button let go there.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

    // The next frame as the device drew it.
    bool Capture(Picture* picture);

private:
    bool m_started = false;
    bool m_stopped = false;
};

// Frame tree helpers, for the client thread.
FrameId RootFrame();
// The current scene frame (the root's child 8), 0 when none.
FrameId SceneFrame();
uint32_t CurrentView();
// The window pixel at the middle of the frame's laid-out rect; false for a
// frame that is not there or has no size.
bool FrameCenterPixel(FrameId frame, int32_t* x, int32_t* y);
// The frame's laid-out rect in window pixels; false as above.
bool FramePixelRect(FrameId frame, PixelRect* rect);

// Writes the picture as <VL_SCREENSHOT_DIR>/<name>.png when the variable is
// set; true when nothing was asked or the file was written.
bool SaveScreen(const Picture& picture, const std::string& name);

}  // namespace Road
