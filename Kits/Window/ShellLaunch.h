#pragma once
// Opening a file or an address with the user's default program, and the
// system's own message box.

#include "Core/Basics/Types.h"

// Starts "xdg-open target" (an argument vector, never a shell) and lets it
// run on. 1 when the opener was started; 0 for an empty target, a target
// beginning with '-' (it would read as an option) or a failed start, which
// is logged.
int WindowShellOpen(const char* target);

// The launcher receives the argument vector ("xdg-open", target, null) and
// returns 1 when it started the program. Test seam: tests install their own
// so that nothing is really opened. Null restores the default launcher;
// returns the launcher in place before.
using WindowShellLauncher = int (*)(const char* const* argv);
WindowShellLauncher WindowSetShellLauncher(WindowShellLauncher launcher);

// True when a person can see windows: DISPLAY or WAYLAND_DISPLAY is set and
// the video driver is not the offscreen or dummy one.
bool WindowHasDisplay();

// A modal error box with one button. The caption and text always go to
// stderr as well; without a display (no DISPLAY or WAYLAND_DISPLAY, or the
// offscreen or dummy video driver) stderr is all there is.
void WindowShowSystemMessageBox(const char* caption, const char* text);
