#include "Engine/Gr/GrDevice.h"

namespace {

// The device that creation falls back to while no device driver is
// installed: it keeps its settings, offers no display modes, has every
// capability and draws nothing, so that the client runs without output.
class CNullDriver final : public Gr::IDriver {
public:
    int CreateObject() override { return 1; }
    void Release() override;
    int EnumModes(uint32_t, uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
    uint32_t GetMode() override { return m_mode; }
    void SetMode(uint32_t mode) override { m_mode = mode; }
    uint32_t GetModeMetric(uint32_t mode, uint32_t metric) override {
        return mode < MODES && metric < METRICS ? m_metric[mode][metric] : 0;
    }
    void SetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) override {
        if (mode < MODES && metric < METRICS)
            m_metric[mode][metric] = value;
    }
    uint32_t GetMetric(uint32_t metric) override {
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

CNullDriver s_nullDriver;
Gr::IDriver* s_driver;

void CNullDriver::Release() {
    if (s_driver == this)
        s_driver = nullptr;
}

}  // namespace

void GrSetDriver(Gr::IDriver* driver) {
    s_driver = driver;
}

Gr::IDriver* GrGetDriver() {
    return s_driver;
}

int GrDeviceCreateObject() {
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
