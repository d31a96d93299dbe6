#pragma once
// Screenshots: the rendered frame captured into an image and written to
// the user's "Screens" folder, or handed to a receiver in memory; a stereo
// pair side by side (".jps") or a high-resolution image from tiles. In the
// standard detail mode the map's reflections and terrain quality are raised
// for the shot.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Img/ImgDecode.h"

// Capture flags: 1 goes on to the view's capture unchanged.
constexpr uint32_t SCREENSHOT_FLAG_VIEW_OPTION = 1;
constexpr uint32_t SCREENSHOT_FLAG_STEREOSCOPIC = 2;
constexpr uint32_t SCREENSHOT_FLAG_HIGH_RES = 4;

// 0 standard high detail (initial), 1 the current detail settings.
constexpr uint32_t SCREENSHOT_DETAIL_MODES = 2;
// 0 the player's position, 1 a numbered sequence (initial).
constexpr uint32_t SCREENSHOT_FILENAME_MODES = 2;

// The chat texts of a saved shot (with its path) and of a failed one.
constexpr uint32_t SCREENSHOT_TEXT_SAVED = 48492;
constexpr uint32_t SCREENSHOT_TEXT_FAILED = 48248;

// Starts a capture unless one is running.
void ScreenshotTake(uint32_t flags);
// The encoded image ("jpg", or "jps" for a stereo pair) of the next
// capture; the buffer is freed after the call.
using ScreenshotPostCallback = void (*)(ImgByteArray* image, void* userData);
// 1 when the capture started; 0 while one runs or a receiver waits.
uint32_t ScreenshotSetPostCallback(ScreenshotPostCallback receiver, uint32_t flags, void* userData);
void ScreenshotSetDetailMode(uint32_t mode);
uint32_t ScreenshotGetDetailMode();
void ScreenshotSetFilenameMode(uint32_t mode);
uint32_t ScreenshotGetFilenameMode();
// The path of the next shot in the "Screens" folder, made if missing; 0
// when the folder cannot be made or every number 1 to 999 is taken.
uint32_t ScreenshotMakeFileName(wchar* path, uint32_t chars);

// The view's capture: after each capture render the callback gets (eye,
// tile, tiles per side); eye 0 the single image, 1 and 2 the stereo eyes.
using ScreenshotRenderCallback = void (*)(uint32_t eye, uint32_t tile, uint32_t tilesPerSide);
using ScreenshotCaptureFn = void (*)(ScreenshotRenderCallback callback, uint32_t flags);
// Installed by the UI context over the view (null: captures fail at once).
void ScreenshotSetCapture(ScreenshotCaptureFn capture);

// Test seams: the back-buffer read (null: the device's) and the back-buffer
// size (0: the device's metrics); forgetting a running capture.
using ScreenshotReadBackFn = int (*)(uint32_t width, uint32_t height, void* argb);
void ScreenshotSetReadBackForTest(ScreenshotReadBackFn readBack, uint32_t width, uint32_t height);
void ScreenshotResetForTest();
