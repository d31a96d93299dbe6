/*
 * Front end for the graphics calls: flushing, minimizing, mode setting and metric reads go to the
 * driver from GrGetDriver when there is one, and otherwise fall back on state kept here. Adapter
 * and video memory queries skip the driver and answer from s_adapter, which GrConfigureAdapter
 * fills. Values set through GrConfigureMetric show up in GrGetMetric only while there is no
 * driver.
 */
#include "Engine/Gr/Gr.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrDevice.h"

namespace {

// The device object arrives with the device driver; nothing creates one yet.
struct CIGrDevice {
    bool InSubFrame() const { return false; }
};

CIGrDevice* s_activeDevice = nullptr;

}  // namespace

bool GrDeviceIsAvailable() {
    return s_activeDevice != nullptr;
}

int GrFlushState() {
    if (Gr::IDriver* driver = GrGetDriver())
        return driver->FlushState();
    if (!s_activeDevice)
        return 0;
    ASSERT(!s_activeDevice->InSubFrame());
    return 1;
}

void GrMinimizeWindow() {
    if (Gr::IDriver* driver = GrGetDriver()) {
        driver->Minimize();
        return;
    }
    ASSERT(s_activeDevice);
    ASSERT(!s_activeDevice->InSubFrame());
}

void GrSetMode(uint32_t mode) {
    if (Gr::IDriver* driver = GrGetDriver()) {
        driver->SetMode(mode);
        return;
    }
    ASSERT(s_activeDevice);
    (void)mode;
}

namespace {

constexpr uint32_t GR_METRICS = 64;
// Static storage starts at zero, so a metric nobody configured reads as 0.
uint32_t s_metrics[GR_METRICS];

struct AdapterAnswer {
    int succeeds;
    uint32_t value;
    uint64_t videoMemoryBytes;
};
AdapterAnswer s_adapter;

}  // namespace

uint32_t GrGetMetric(uint32_t metric) {
    if (Gr::IDriver* driver = GrGetDriver())
        return driver->GetMetric(metric);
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
    // Adapter 0 is the single one known. For adapter 1, or while s_adapter.succeeds is 0, the
    // outputs are set to 0 and so is the result. Either output pointer may be null.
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
