#pragma once
// The graphics device's driver: what the device front end forwards to.
// While no driver is installed the calls answer as a machine without a
// device would; creating the device object then installs the built-in null
// device (no display modes, every capability, no output) until it is
// released.

#include "Core/Basics/Types.h"

// Device modes.
constexpr uint32_t GR_MODE_FULLSCREEN = 0;
constexpr uint32_t GR_MODE_WINDOWED = 2;

// Mode metrics (per mode).
constexpr uint32_t GR_MODE_METRIC_ENABLED = 1;
constexpr uint32_t GR_MODE_METRIC_4 = 4;
constexpr uint32_t GR_MODE_METRIC_5 = 5;
constexpr uint32_t GR_MODE_METRIC_X = 7;
constexpr uint32_t GR_MODE_METRIC_Y = 8;
constexpr uint32_t GR_MODE_METRIC_WIDTH = 9;
constexpr uint32_t GR_MODE_METRIC_HEIGHT = 10;
constexpr uint32_t GR_MODE_METRIC_CURRENT_WIDTH = 11;
constexpr uint32_t GR_MODE_METRIC_CURRENT_HEIGHT = 12;
constexpr uint32_t GR_MODE_METRIC_BITS = 13;
constexpr uint32_t GR_MODE_METRIC_REFRESH = 14;
constexpr uint32_t GR_MODE_METRIC_10 = 15;
constexpr uint32_t GR_MODE_METRIC_17 = 17;
constexpr uint32_t GR_MODE_METRIC_MAXIMIZED = 18;
constexpr uint32_t GR_MODE_METRIC_TEXTURE_LEVEL = 19;

// Device metrics (GrGetMetric).
constexpr uint32_t GR_METRIC_CAPS = 21;
constexpr uint32_t GR_CAPS_REQUIRED_A = 0x20000;
constexpr uint32_t GR_CAPS_REQUIRED_B = 0x4000000;

namespace Gr {

class IDriver {
public:
    virtual ~IDriver() = default;
    // Creates the device object; 0 on failure.
    virtual int CreateObject() = 0;
    // Releases the device (and its object).
    virtual void Release() = 0;
    // (adapter, index, out width, height, bits, refresh); 0 past the last.
    virtual int EnumModes(uint32_t adapter, uint32_t index, uint32_t* width, uint32_t* height, uint32_t* bits,
                          uint32_t* refresh) = 0;
    virtual uint32_t GetMode() = 0;
    virtual void SetMode(uint32_t mode) = 0;
    virtual uint32_t GetModeMetric(uint32_t mode, uint32_t metric) = 0;
    virtual void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) = 0;
    virtual uint32_t GetMetric(uint32_t metric) = 0;
    // Applies the settings: creates or resets the device; 0 on failure.
    virtual int FlushState() = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual void Minimize() = 0;
    virtual void Clear(uint32_t pass, uint32_t colour) = 0;
    virtual void Flush() = 0;
    virtual void Present() = 0;
    virtual float GetStereoParam() = 0;
    // The tile count of a tiled high-resolution render.
    virtual uint32_t GetTileCount() = 0;
};

}  // namespace Gr

// Installs the driver the front end forwards to (null: none).
void GrSetDriver(Gr::IDriver* driver);
Gr::IDriver* GrGetDriver();

int GrDeviceCreateObject();
void GrDeviceRelease();
int GrEnumModes(uint32_t adapter, uint32_t index, uint32_t* width, uint32_t* height, uint32_t* bits,
                uint32_t* refresh);
uint32_t GrGetMode();
uint32_t GrGetModeMetric(uint32_t mode, uint32_t metric);
void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value);
void GrSetTitle(const char* title);
void GrClear(uint32_t pass, uint32_t colour);
void GrFlush();
void GrPresent();
float GrGetStereoParam();
uint32_t GrGetTileCount();

// What the message boxes and the crash report ask of the device's window,
// installed as their hooks at start-up: minimise it when a device is active
// (before a link opens the browser), and get a full-screen one out of the
// way of the crash dialog.
void GrMinimizeGameWindow();
void GrHideFullScreenWindow();
