/*
 * Passes the Gr calls on to one active driver, s_driver, and answers them with defaults while
 * there is none. GrSetDriver installs a driver; if none is there at creation, GrDeviceCreateObject
 * puts in the null driver. Settings made before either of these are dropped, since only a driver
 * keeps them. The values set by the two Configure functions live apart from the driver and answer
 * metric and adapter queries. At start-up the message box and error layers receive hooks that
 * minimise the window through the same driver.
 */
#include "Engine/Gr/GrDevice.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Gr.h"
#include "Services/MessageBox/MessageBox.h"

namespace {

// The device that creation falls back to while no device driver is
// installed: it keeps its settings, offers no display modes, has every
// capability and draws nothing, so that the client runs without output.
class CNullDriver final : public Gr::IDriver {
public:
    int CreateObject() override { return 1; }
    void Release() override;
    // Reports no mode and leaves the outputs unwritten.
    int EnumModes(uint32_t, uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
    uint32_t GetMode() override { return m_mode; }
    void SetMode(uint32_t mode) override { m_mode = mode; }
    uint32_t GetModeMetric(uint32_t mode, uint32_t metric) override {
        // Values outside the table read as 0, and SetModeMetric ignores them: mode 3 is already
        // outside.
        return mode < MODES && metric < METRICS ? m_metric[mode][metric] : 0;
    }
    void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) override {
        if (mode < MODES && metric < METRICS)
            m_metric[mode][metric] = value;
    }
    uint32_t GetMetric(uint32_t metric) override {
        // Reports both sets of required capabilities, so a check for them passes although nothing
        // is drawn.
        return metric == GR_METRIC_CAPS ? GR_CAPS_REQUIRED_A | GR_CAPS_REQUIRED_B : 0;
    }
    int FlushState() override { return 1; }
    void SetTitle(const char*) override {}
    void Minimize() override {}
    void Clear(uint32_t, uint32_t) override {}
    void Flush() override {}
    void Present() override {}
    float GetStereoParam() override { return 0.0f; }
    uint32_t GetTileCount() override { return 1; }

private:
    static constexpr uint32_t MODES = 3;
    static constexpr uint32_t METRICS = 32;
    uint32_t m_mode = GR_MODE_WINDOWED;
    uint32_t m_metric[MODES][METRICS] = {};
};

// A static object that is never destroyed by Release, so its mode and metrics outlast a release
// and a new creation.
CNullDriver s_nullDriver;
// The active device: the installed driver, or the null device once created.
Gr::IDriver* s_driver;

constexpr uint32_t GR_METRICS = 64;
uint32_t s_metrics[GR_METRICS];

struct AdapterAnswer {
    int succeeds;
    uint32_t value;
    uint64_t videoMemoryBytes;
};
// Zero at start, so adapter queries fail until GrConfigureAdapter is called.
AdapterAnswer s_adapter;

void CNullDriver::Release() {
    // Clears the pointer only while this driver is the active one; a driver installed in the
    // meantime stays.
    if (s_driver == this)
        s_driver = nullptr;
}

}  // namespace

void GrSetDriver(Gr::IDriver* driver) {
    // The driver before is neither released nor told, so ending it is up to the caller. Null is
    // allowed and leaves no active driver.
    s_driver = driver;
}

Gr::IDriver* GrGetDriver() {
    return s_driver;
}

int GrDeviceCreateObject() {
    // An installed driver is kept. The null driver, once chosen here, stays active until it is
    // released or replaced.
    if (!s_driver)
        s_driver = &s_nullDriver;
    return s_driver->CreateObject();
}

void GrDeviceRelease() {
    if (s_driver)
        s_driver->Release();
}

int GrEnumModes(uint32_t adapter, uint32_t index, uint32_t* width, uint32_t* height, uint32_t* bits,
                uint32_t* refresh) {
    return s_driver ? s_driver->EnumModes(adapter, index, width, height, bits, refresh) : 0;
}

uint32_t GrGetMode() {
    return s_driver ? s_driver->GetMode() : GR_MODE_WINDOWED;
}

uint32_t GrGetModeMetric(uint32_t mode, uint32_t metric) {
    return s_driver ? s_driver->GetModeMetric(mode, metric) : 0;
}

void GrSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) {
    if (s_driver)
        s_driver->SetModeMetric(mode, metric, value);
}

void GrSetTitle(const char* title) {
    if (s_driver)
        s_driver->SetTitle(title);
}

void GrClear(uint32_t pass, uint32_t colour) {
    if (s_driver)
        s_driver->Clear(pass, colour);
}

void GrFlush() {
    if (s_driver)
        s_driver->Flush();
}

void GrPresent() {
    if (s_driver)
        s_driver->Present();
}

float GrGetStereoParam() {
    return s_driver ? s_driver->GetStereoParam() : 0.0f;
}

uint32_t GrGetTileCount() {
    return s_driver ? s_driver->GetTileCount() : 1;
}

bool GrDeviceIsAvailable() {
    return s_driver != nullptr;
}

int GrFlushState() {
    // 0 means that there is no driver to take the state; the null driver answers 1.
    return s_driver ? s_driver->FlushState() : 0;
}

void GrMinimizeWindow() {
    ASSERTMSG(s_driver, "s_activeDevice");
    // Tested again after the assertion, so that a null driver is not called where execution goes
    // on past it.
    if (s_driver)
        s_driver->Minimize();
}

void GrSetMode(uint32_t mode) {
    ASSERTMSG(s_driver, "s_activeDevice");
    if (s_driver)
        s_driver->SetMode(mode);
}

uint32_t GrGetMetric(uint32_t metric) {
    if (s_driver)
        return s_driver->GetMetric(metric);
    // The configured values count only while there is no driver; with one, its own answer is used
    // even if it is 0.
    return metric < GR_METRICS ? s_metrics[metric] : 0;
}

void GrConfigureMetric(uint32_t metric, uint32_t value) {
    ASSERTMSG(metric < GR_METRICS, "metric < GR_METRICS");
    if (metric < GR_METRICS)
        s_metrics[metric] = value;
}

int GrQueryAdapter(uint32_t adapter, uint32_t mode, uint32_t count, const void* reserved, uint32_t* value,
                   uint64_t* videoMemoryBytes) {
    (void)mode;
    (void)count;
    (void)reserved;
    // Only adapter 0 can succeed. On failure the outputs are set to 0, and either pointer may be
    // null.
    const bool ok = adapter == 0 && s_adapter.succeeds;
    if (value)
        *value = ok ? s_adapter.value : 0;
    if (videoMemoryBytes)
        *videoMemoryBytes = ok ? s_adapter.videoMemoryBytes : 0;
    return ok ? 1 : 0;
}

void GrConfigureAdapter(int succeeds, uint32_t value, uint64_t videoMemoryBytes) {
    s_adapter = {succeeds, value, videoMemoryBytes};
}

uint64_t GrGetVideoMemory() {
    return s_adapter.succeeds ? s_adapter.videoMemoryBytes : 0;
}

void GrMinimizeGameWindow() {
    // The hook may run before a device exists, and GrMinimizeWindow asserts that there is one, so
    // this is asked first.
    if (GrDeviceIsAvailable())
        GrMinimizeWindow();
}

void GrHideFullScreenWindow() {
    // A window that does not fill the screen is left as it is.
    if (GrDeviceIsAvailable() && GrGetMode() == GR_MODE_FULLSCREEN)
        GrMinimizeWindow();
}

namespace {

// The layers below reach the device's window through these hooks.
void GrWindowHooksExit() {
    // Both hooks are taken back at exit, so that the layers below do not call into the device
    // after it is shut down.
    MessageBoxSetMinimizeGameWindowHook(nullptr);
    ErrorSetHideMainWindow(nullptr);
}

StartupExitFn GrWindowHooksStartup() {
    MessageBoxSetMinimizeGameWindowHook(GrMinimizeGameWindow);
    ErrorSetHideMainWindow(GrHideFullScreenWindow);
    // The start-up function returns the function that undoes it.
    return GrWindowHooksExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrWindowHooks", GrWindowHooksStartup);

}  // namespace
