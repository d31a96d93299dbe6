#pragma once
// Reading the desktop's pixels under the mouse, for colour eyedroppers. It
// works on an X11 display only; elsewhere (Wayland, headless) every read
// fails and one log line says so.

#include "Core/Basics/Types.h"

// The mouse position on the desktop; false when it cannot be read.
bool WindowGetCursorScreenPosition(int32_t* x, int32_t* y);
// The width x height pixels from desktop (x, y), row by row as 0xFFRRGGBB;
// false when they cannot be read.
bool WindowReadScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* argb);

// Tests: a reader and a cursor in place of the desktop's (null restores).
using WindowScreenReadFn = bool (*)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t* argb);
using WindowCursorReadFn = bool (*)(int32_t* x, int32_t* y);
void WindowSetScreenReader(WindowScreenReadFn reader, WindowCursorReadFn cursor);
