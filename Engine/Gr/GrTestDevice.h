#pragma once
// For tests: the graphics device over the recording back end. The job
// manager the device's job group needs is started once per test program.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/GrDevice.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Services/JobManager/JobManager.h"

// What the recording back end tells GrQueryAdapter before any device
// exists: an adapter with that video memory, or no library at all.
inline void GrTestDescribeAdapter(bool present, uint64_t videoMemory) {
    Dx9BindSetBackend(rd9::BACKEND_RECORD);
    rd9::RecordGetScript().driverVideoMemory = videoMemory;
    rd9::SetMissingForTest(!present);
    Dx9BindResetForTest();
}

// Starts the job manager once per test program; it runs until the end.
inline void GrTestStartJobs() {
    static const bool s_jobs = (JmStartup(nullptr), true);
    (void)s_jobs;
}

class CGrTestDevice {
public:
    // Resets the recording device's script (presents unpaced) and selects
    // the recording back end; with create, makes a windowed device and
    // applies its state.
    explicit CGrTestDevice(bool create = true) {
        GrTestStartJobs();
        rd9::RecordReset();
        rd9::RecordGetScript().pace = false;
        rd9::SetMissingForTest(false);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
        if (create)
            Create();
    }
    ~CGrTestDevice() { Release(); }
    CGrTestDevice(const CGrTestDevice&) = delete;
    CGrTestDevice& operator=(const CGrTestDevice&) = delete;

    // A windowed device with its state applied; false when that failed.
    bool Create(uint32_t mode = GR_MODE_WINDOWED) {
        m_device = GrDeviceCreate(0, 0);
        if (!m_device)
            return false;
        GrSetMode(mode);
        return GrFlushState() == 1;
    }
    void Release() {
        if (CIGrDevice* device = m_device) {
            m_device = nullptr;
            device->Release();
        }
    }
    CIGrDevice* Get() const { return m_device; }

private:
    CIGrDevice* m_device = nullptr;
};
