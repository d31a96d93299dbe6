#pragma once
// The recording back end: a device without a GPU for tests. It draws into
// memory (clears fill the viewport of the back buffer, read-backs copy it),
// logs every call as one line of text, and answers from a script: the
// adapters it describes, device creations and resets that fail, a device
// that is lost, occlusion query answers, and window messages sent to its
// windows. Presents are paced to the refresh rate unless the script turns
// pacing off.

#include "Kits/Gfx/Rd9.h"

#include <deque>
#include <string>
#include <vector>

namespace rd9 {

struct RecordAdapter {
    AdapterIdentifier identifier;
    // The capabilities of the hardware device type; the reference type
    // reports the same without hardware rasterisation.
    Caps caps;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
    bool formatAtoc;
    bool formatInst;
    // Bit n: n samples are available (n = 2, 3, 4); the non-maskable type
    // answers its quality levels, 0 meaning unavailable.
    uint32_t multisampleMask;
    uint32_t nonMaskableQualities;
};

// One occlusion query answer: not ready for that many reads, then samples.
struct RecordQueryAnswer {
    uint32_t notReadyReads;
    uint32_t samples;
};

struct RecordScript {
    std::vector<RecordAdapter> adapters;
    uint64_t driverVideoMemory = 0;
    Rect workArea = {0, 0, 1920, 1040};
    // Frame insets of framed windows (left, top, right, bottom).
    Rect frame = {4, 24, 4, 4};
    bool failWindow = false;
    // Device creations that fail before the next one succeeds.
    uint32_t failCreateDevice = 0;
    // Asked at each creation and reset: 0 refuses the parameters.
    int (*acceptDevice)(const PresentParameters& params) = nullptr;
    uint32_t failReset = 0;
    // While lost, presents answer lost and the cooperative level answers
    // lost for lostChecks tests, then not reset until a reset.
    uint32_t lostChecks = 0;
    std::deque<RecordQueryAnswer> queryAnswers;
    // Valid declarations and device-memory buffers that fail (out of
    // video memory) before the next one succeeds.
    uint32_t failDeclarations = 0;
    // Texture format checks (usage, format: non-zero when supported) and
    // render-target and depth matches; null answers like the OpenGL back
    // end with the DXT extension.
    int (*textureFormat)(uint32_t usage, uint32_t format) = nullptr;
    int (*depthMatch)(uint32_t renderTargetFormat, uint32_t depthFormat) = nullptr;
    // Buffer creations that fail, with this result, before the next one
    // succeeds; system-memory ones too when asked.
    uint32_t failBuffers = 0;
    Result bufferFailure = RESULT_OUT_OF_VIDEO_MEMORY;
    bool failSystemBuffers = false;
    // Buffer locks that fail (invalid call) before the next one succeeds.
    uint32_t failLocks = 0;
    // Shader creations of well-formed tokens that fail (not available)
    // before the next one succeeds.
    uint32_t failShaders = 0;
    uint32_t failTextures = 0;
    uint32_t refreshRate = 0;
    bool pace = true;
    // Every log line is also handed here.
    void (*logHook)(const char* line) = nullptr;
};

// The script (reset to one hardware adapter with shader model 3, a
// 1024 x 768 desktop of X8R8G8B8 and no display modes).
RecordScript& RecordGetScript();
void RecordReset();
RecordAdapter RecordDefaultAdapter();

const std::vector<std::string>& RecordLog();
void RecordClearLog();
// The lines that begin with prefix.
std::vector<std::string> RecordLines(const char* prefix);

// Makes the current device lost (presents fail until a reset).
void RecordLoseDevice();
bool RecordDeviceExists();
// The back buffer's pixel (ARGB), 0 without a device.
uint32_t RecordBackBufferPixel(uint32_t x, uint32_t y);
// The present parameters of the last creation or reset.
PresentParameters RecordLastParameters();
GammaRamp RecordGammaRamp();
// The current device's shader constants and the shaders that are set
// (null without a device or shader).
const float* RecordVertexConstant(uint32_t index);
const float* RecordPixelConstant(uint32_t index);
IVertexShader* RecordVertexShader();
IPixelShader* RecordPixelShader();

struct RecordWindowState {
    bool exists;
    std::string className;
    std::string title;
    uint32_t style;
    bool topmost;
    bool shown;
    bool minimized;
    bool cursorClipped;
    Rect client;
    bool hasCursor;
    int32_t hotX;
    int32_t hotY;
    uint32_t cursor[CURSOR_SIZE * CURSOR_SIZE];
};
// The state of the newest window (exists false when it is gone or none was made).
RecordWindowState RecordWindow();
// Hands a message to the newest window's procedure; 1 when it handled it.
int RecordSendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

}  // namespace rd9
