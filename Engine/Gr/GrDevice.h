#pragma once
// The graphics device front end: the one active device (GrDeviceCreate),
// its display modes and their numbered metrics, the frame and sub-frame
// bracket, and the flat Gr functions that turn requests into device command
// records (Engine/Gr/Dev). Every function but GrDeviceCreate,
// GrDeviceIsAvailable, GrFlushState, GrQueryAdapter and GrGetVideoMemory
// asserts that a device is active. Everything runs on the device thread.

#include "Core/Basics/Types.h"

class CIGrDevice;
class CFileQueue;
struct GrCmdEnvParams;

// A texture handle of the object layer (Engine/Gr/GrTex.h).
class CIGrTexture;

// Display modes.
constexpr uint32_t GR_MODES = 3;
constexpr uint32_t GR_MODE_FULLSCREEN = 0;
constexpr uint32_t GR_MODE_HIDDEN = 1;
constexpr uint32_t GR_MODE_WINDOWED = 2;
// The mode after construction, before the first GrSetMode.
constexpr uint32_t GR_MODE_NONE = 3;

// Metrics, per mode.
enum EGrMetric : uint32_t {
    GR_METRIC_COLOR_BITS = 0,
    GR_METRIC_BUFFER_PREALLOC = 1,
    GR_METRIC_2 = 2,
    GR_METRIC_DIALOG_BOX_MODE = 3,
    GR_METRIC_GAMMA = 4,
    GR_METRIC_MULTISAMPLE = 5,
    GR_METRIC_OCCLUSION = 6,
    GR_METRIC_WINDOW_X = 7,
    GR_METRIC_WINDOW_Y = 8,
    GR_METRIC_REFRESH_RATE = 9,
    GR_METRIC_SHADER_QUALITY = 10,
    GR_METRIC_WIDTH = 11,
    GR_METRIC_HEIGHT = 12,
    GR_METRIC_STEREO = 13,
    GR_METRIC_FORCED_FILTERING = 14,
    GR_METRIC_TEXTURE_DETAIL = 15,
    GR_METRIC_TRILINEAR = 16,
    GR_METRIC_VSYNC = 17,
    GR_METRIC_BORDERLESS = 18,
    GR_METRIC_DEVICE_ID = 19,
    GR_METRIC_VENDOR_ID = 20,
    GR_METRIC_DEVICE_CAPS = 21,
    GR_METRIC_22 = 22,
    GR_METRIC_FAMILY_LEVEL_A = 23,
    GR_METRIC_FAMILY_LEVEL_B = 24,
    GR_METRIC_TEXTURE_MAX_CX = 25,
    GR_METRIC_TEXTURE_MAX_CY = 26,
    GR_METRIC_VIDEO_MEMORY = 27,
    GR_METRICS = 28,
};

// Dirty-mask bits besides the metrics' own.
constexpr uint32_t GR_DIRTY_CLIP_PLANES = 0x2;
constexpr uint32_t GR_DIRTY_TITLE = 0x8000;
constexpr uint32_t GR_DIRTY_VIEWPORT = 0x20000;

// Device capability bits (metric 21).
enum EGrDevCap : uint32_t {
    GR_DEVCAP_BLEND_1010102 = 0x1,
    GR_DEVCAP_ALPHA_TO_COVERAGE = 0x2,
    GR_DEVCAP_CUBE_MIPMAP = 0x4,
    GR_DEVCAP_DEPTH_TEXTURE = 0x8,
    GR_DEVCAP_DEPTH_TEXTURE_RAWZ = 0x10,
    GR_DEVCAP_ANISOTROPIC = 0x20,
    GR_DEVCAP_TRILINEAR = 0x40,
    GR_DEVCAP_GAMMA = 0x80,
    GR_DEVCAP_HARDWARE = 0x100,
    GR_DEVCAP_INSTANCING = 0x200,
    GR_DEVCAP_MULTISAMPLE_1 = 0x400,
    GR_DEVCAP_MULTISAMPLE_2 = 0x800,
    GR_DEVCAP_MULTISAMPLE_3 = 0x1000,
    GR_DEVCAP_NONPOW2 = 0x2000,
    GR_DEVCAP_BLEND_FLOAT16 = 0x4000,
    GR_DEVCAP_PS_1_1 = 0x8000,
    GR_DEVCAP_PS_1_4 = 0x10000,
    GR_DEVCAP_PS_2_0 = 0x20000,
    GR_DEVCAP_PS_3_0 = 0x40000,
    GR_DEVCAP_REFERENCE = 0x80000,
    GR_DEVCAP_RENDER_TARGETS = 0x100000,
    GR_DEVCAP_RENDER_TARGET_ALPHA = 0x200000,
    GR_DEVCAP_SHADOWMAP = 0x400000,
    GR_DEVCAP_STENCIL = 0x800000,
    GR_DEVCAP_STEREO = 0x1000000,
    GR_DEVCAP_VS_1_1 = 0x2000000,
    GR_DEVCAP_VS_2_0 = 0x4000000,
    GR_DEVCAP_VS_3_0 = 0x8000000,
    GR_DEVCAP_VERTEX_TEXTURE_RG16F = 0x10000000,
    GR_DEVCAP_VERTEX_TEXTURE_RG32F = 0x20000000,
    GR_DEVCAP_VALID = 0x80000000,
};

// Clear flags.
constexpr uint32_t GR_CLEAR_COLOR = 1;
constexpr uint32_t GR_CLEAR_DEPTH = 2;
constexpr uint32_t GR_CLEAR_STENCIL = 4;

constexpr uint32_t GR_DEBUGS = 9;
constexpr uint32_t GR_MAX_CLIP_PLANES = 1;
constexpr uint32_t GR_PIXEL_STAGES = 7;
constexpr uint32_t GR_VERTEX_STAGES = 2;
constexpr uint32_t GR_MAX_RENDER_TARGETS = 4;

// A rectangle in fractions of the target: x0, y0 (top left) to x1, y1.
struct GrRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

// Creation and the active device.
// The device with one reference for the caller, or null (no device stays
// active then).
CIGrDevice* GrDeviceCreate(uint32_t kind, uint32_t deviceIndex);
bool GrDeviceIsAvailable();
CIGrDevice* GrGetActiveDevice();

// Frames.
// Submits the queues; the submission's result (1 success, 0 failure).
int GrFlush();
void GrPresent();
// Applies the changed state (creating or resetting the device); 1 on
// success, 0 on failure and without a device.
int GrFlushState();
uint32_t GrFlushAndGetStatus();
// The active device's status word (asserts a device).
uint32_t GrGetDeviceStatus();
void GrAddStatusFlags(uint32_t bits);
void GrClearStatusFlags();
// When nothing is drawn this frame: waits for the display's next refresh.
void GrWaitForVerticalBlank();

// Display modes and metrics.
void GrSetMode(uint32_t mode);
void GrSetModeEx(uint32_t mode, uint32_t invalidate);
uint32_t GrGetMode();
int GrGetModeIfValid(uint32_t* mode);
void GrSetDebugMode(uint32_t mode);
uint32_t GrGetDebugMode();
void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value);
void GrSetModeMetricEx(uint32_t mode, uint32_t metric, uint32_t value, uint32_t apply);
// 0 when absent (and for a mode without metrics).
uint32_t GrGetMetric(uint32_t metric);
uint32_t GrGetModeMetric(uint32_t mode, uint32_t metric);
int GrGetMetricIfPresent(uint32_t metric, uint32_t* value);
// The device layer's reader of any mode: no state is applied first.
int GrGetModeMetricIfPresent(uint32_t mode, uint32_t metric, uint32_t* value);
void GrGetRenderSize(uint32_t* width, uint32_t* height);
float GrGetAspectRatio();
uint32_t GrGetShaderQuality();

// Window and device information.
void GrSetWindowTitle(const wchar* title);
// The title in the system's 8-bit code (UTF-8), "Untitled" without one.
const char* GrGetWindowTitle();
// The device window's id, 0 without a window.
uint32_t GrGetWindow();
void GrMinimizeWindow();
uint32_t GrGetParentWindow();
void GrSetDisplayViewport(const GrRect& rect);
GrRect GrGetDisplayViewport();
void GrNoteDeviceReset();
uint32_t GrGetDeviceResetCount();
void GrSetStereoParam(float value);
float GrGetStereoParam();
uint32_t GrGetDeviceKind();
int GrGetAdapterInfo(uint32_t deviceIndex, uint32_t length, wchar* description, uint32_t* devCaps,
                     uint32_t* videoMemory);
int GrGetDisplayMode(uint32_t deviceIndex, uint32_t modeIndex, uint32_t* width, uint32_t* height,
                     uint32_t* colorBits, uint32_t* refreshRate);
void GrGetAdapterId(uint32_t* vendor, uint32_t driverVersion[2]);
void GrResetDevice();
void GrQueueInputMethod(uint32_t command, uint32_t a, uint32_t b);
CFileQueue* GrGetFileQueue();
// The tile count of a tiled high-resolution render (1: one tile).
uint32_t GrGetTileCount();
void GrSetTileCount(uint32_t count);

// State commands.
void GrSetTexture(const CIGrTexture* texture, uint32_t stage);
void GrSetVertexTexture(const CIGrTexture* texture, uint32_t stage);
void GrClear(uint32_t flags, uint32_t color);
void GrSetViewport(const GrRect& viewport);
void GrSetClipPlanes(uint32_t count, const float* planes);
void GrSetRenderTarget(const CIGrTexture* texture, uint32_t useDepthBuffer);
void GrSetRenderTargets(uint32_t count, const CIGrTexture* const* textures, const CIGrTexture* depth);
int GrCopySurface(const CIGrTexture* source, const CIGrTexture* destination);
int GrCopyDepth(const CIGrTexture* depthTarget, const CIGrTexture* depthTexture, const CIGrTexture* destination,
                const float params[2]);
void GrResolveTexture(const CIGrTexture* a, const CIGrTexture* b);
// Reads the current target into bits (width x height pixels of the image
// format, rows of width x bits per pixel / 8 bytes); 1 when read.
int GrReadPixels(uint32_t format, uint32_t width, uint32_t height, void* bits);
GrCmdEnvParams* GrQueueEnvParams();
void GrQueueEnvParams1(const float a[4], const float b[4], const float c[4], const float range0[2],
                       const float range1[2], float s);
void GrQueueEnvParams3(const float a[4], const float b[4], const float c[4], const float range0[2],
                       const float range1[2], const float range2[2], float s);
void GrQueueVector(const float v[3]);
void GrQueueDirection(const float v[3], float s);
void GrSetShaderConstant(uint32_t id, const float value[4]);
// The value of a global shader constant; 0 when the id has none.
int GrGetShaderConstant(uint32_t id, float value[4]);

// Queue records (Engine/Gr/Dev/GrDevCommand.h).
void* GrQueueAlloc(uint32_t queue, uint32_t bytes);
int GrQueueCommit(uint32_t queue);
void GrQueuePerfBegin(const char* name, const uint8_t color[4]);
void GrQueuePerfEnd();

// Before a device exists: the adapter's description through the device
// layer ((adapter, 0, 0, null, out capabilities, out video memory in
// bytes)); non-zero on success, the outputs 0 on failure.
int GrQueryAdapter(uint32_t adapter, uint32_t mode, uint32_t count, const void* reserved, uint32_t* value,
                   uint64_t* videoMemoryBytes);
// The adapter's video memory in bytes, 0 when it cannot be told.
uint64_t GrGetVideoMemory();

// What the message boxes and the crash report ask of the device's window:
// minimise it when a device is active (before a link opens the browser),
// and get a full-screen one out of the way of the crash dialog.
void GrMinimizeGameWindow();
void GrHideFullScreenWindow();
