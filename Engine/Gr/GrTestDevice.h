#pragma once
// For tests: the graphics device over the recording back end. The job
// manager the device's job group needs is started once per test program.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Services/JobManager/JobManager.h"

#include <cstdlib>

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

// The graphics device over the OpenGL back end (headless through SDL's
// offscreen driver unless the caller chose a driver), windowed at a size,
// its textures made through the device as in the program; the recording
// back end is selected again when it goes.
class CGrGlTestDevice {
public:
    CGrGlTestDevice() = default;
    ~CGrGlTestDevice() { Release(); }
    CGrGlTestDevice(const CGrGlTestDevice&) = delete;
    CGrGlTestDevice& operator=(const CGrGlTestDevice&) = delete;

    // False when no OpenGL 3.3 device can be had or its state not applied.
    bool Create(uint32_t width, uint32_t height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_textures = true;
        m_device = GrDeviceCreate(0, 0);
        if (!m_device)
            return false;
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, width);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, height);
        GrSetMode(GR_MODE_WINDOWED);
        return GrFlushState() == 1;
    }
    void Release() {
        if (CIGrDevice* device = m_device) {
            m_device = nullptr;
            device->Release();
        }
        if (m_textures) {
            m_textures = false;
            GrTexSetDevice(m_texDevice);
            Dx9BindSetBackend(rd9::BACKEND_RECORD);
            Dx9BindResetForTest();
        }
    }
    CIGrDevice* Get() const { return m_device; }

private:
    CGrTestDevice m_setup{false};
    CIGrDevice* m_device = nullptr;
    IGrTexDevice* m_texDevice = nullptr;
    bool m_textures = false;
};
