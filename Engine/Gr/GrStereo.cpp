/*
 * Keeps a stereo driver, the mode's stereo metric and the shaders' parameter texture in step. A
 * manager is created with the device, and its driver handle is made later, by the first update
 * that has a texture. Each update publishes the metric and the stored convergence, reads the
 * driver's values, refills the texture if they differ from the manager's copy, and binds it.
 * Activation needs that handle, so it has no effect before such an update. The display viewport
 * depends on the driver but not on a manager.
 */
#include "Engine/Gr/GrStereo.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <atomic>
#include <cstring>

namespace {

constexpr uint32_t MOSAIC_VIEWPORTS = 16;

// Borrowed, never deleted here. It must outlive the managers whose handles it made, because
// destroying a handle goes through it.
IGrStereoDriver* s_driver = nullptr;
// Process-wide rather than per manager, so a new device does not bring the message back.
std::atomic<bool> s_invalidArgumentLogged{false};

// Writes 12 bytes and leaves a texel's fourth float alone. Copying bytes puts no alignment demand
// on the image.
void PutFloats(uint8_t* at, float x, float y, float z) {
    const float values[3] = {x, y, z};
    memcpy(at, values, sizeof(values));
}

}  // namespace

void GrStereoSetDriver(IGrStereoDriver* driver) {
    s_driver = driver;
}

IGrStereoDriver* GrStereoGetDriver() {
    return s_driver;
}

void GrStereoResetForTest() {
    s_invalidArgumentLogged = false;
}

// The image must hold GR_STEREO_STAGING_BYTES. With eye separation 6.5 and separation 50, s is
// 3.25: the left eye gets -3.25 and the right 3.25. Offset 128 is texel 8 at 16 bytes each.
void GrStereoWriteStaging(uint8_t* image, float eyeSeparation, float separation, float convergence) {
    const float s = eyeSeparation * separation * 0.01f;
    PutFloats(image, -s, convergence, 1.0f);
    PutFloats(image + 128, s, convergence, -1.0f);
    const GrStereoImageHeader header = {GR_STEREO_SIGNATURE, GR_STEREO_STAGING_WIDTH, GR_STEREO_STAGING_HEIGHT, 16, 0};
    memcpy(image + GR_STEREO_STAGING_PITCH, &header, sizeof(header));
}

GrStereoManager* GrStereoCreate(GrStereoManager* old) {
    GrStereoDestroy(old);
    GrStereoManager* manager = new GrStereoManager;
    if (s_driver)
        s_driver->SetUp(1);
    return manager;
}

void GrStereoDestroy(GrStereoManager* manager) {
    if (!manager)
        return;
    // The flag, not the pointer's value, tells whether there is a handle to give back.
    if (manager->handleMade && s_driver)
        s_driver->DestroyHandle(manager->handle);
    delete manager;
}

void GrStereoActivate(GrStereoManager* manager, uint32_t devCaps, uint32_t mode) {
    if (!(devCaps & GR_DEVCAP_STEREO) || mode != GR_MODE_FULLSCREEN)
        return;
    ASSERTMSG(s_driver, "IDxBindNvApiIsLoaded()");
    if (!s_driver || !manager || !manager->handleMade)
        return;
    bool active = false;
    // A failed query counts as off, whatever the driver wrote to the output.
    if (s_driver->IsActivated(manager->handle, &active) != GR_STEREO_OK)
        active = false;
    uint32_t wish;
    // With no wish stored for the mode, the driver's present state becomes the wish and the driver
    // is left as it is.
    if (!GrGetModeMetricIfPresent(mode, GR_METRIC_STEREO, &wish)) {
        GrSetModeMetricEx(mode, GR_METRIC_STEREO, active ? 1 : 0, 0);
        return;
    }
    // Any nonzero wish means on. The driver is called just when wish and state disagree, so
    // repeated calls are harmless.
    if ((wish != 0) != active) {
        if (wish)
            s_driver->Activate(manager->handle);
        else
            s_driver->Deactivate(manager->handle);
    }
}

void GrStereoUpdate(GrStereoManager* manager, uint32_t devCaps, uint32_t mode, bool lost) {
    if (!(devCaps & GR_DEVCAP_STEREO))
        return;
    ASSERTMSG(manager, "context->devStereoManager");
    if (!manager || !s_driver)
        return;
    IGrStereoDriver* driver = s_driver;
    bool active = false;
    // On a new manager there is no handle to ask yet, so the first update records 0 even if the
    // driver is on.
    if (manager->handleMade && driver->IsActivated(manager->handle, &active) != GR_STEREO_OK)
        active = false;
    GrSetModeMetricEx(mode, GR_METRIC_STEREO, active ? 1 : 0, 0);
    // Uses the state stored by an earlier update, so a new convergence reaches this parameter one
    // update after it reaches the texture.
    GrSetStereoParam(manager->active ? manager->convergence : 1.0f);
    if (!driver->HasTexture() && !driver->CreateTexture()) {
        LogPrintf(LOG_ERROR, "Failed to create stereo texture");
        return;
    }
    // A failed creation leaves the flag clear, and the next update tries again.
    if (!manager->handleMade) {
        if (driver->CreateHandle(&manager->handle) == GR_STEREO_OK)
            manager->handleMade = true;
    }
    float eye = 0, separation = 0, convergence = 0;
    // Asked again because the handle may have been made just above. The three values stay 0 when
    // stereo is off, so a refill then writes zeros.
    if (!manager->handleMade || driver->IsActivated(manager->handle, &active) != GR_STEREO_OK)
        active = false;
    // A failed read leaves the manager, the texture and the binding as they were. The lost state
    // is not stored either, so a pending refill stays pending.
    if (active && (driver->GetEyeSeparation(manager->handle, &eye) != GR_STEREO_OK ||
                   driver->GetSeparation(manager->handle, &separation) != GR_STEREO_OK ||
                   driver->GetConvergence(manager->handle, &convergence) != GR_STEREO_OK))
        return;
    // Refills when stereo was switched, when a value changed while active, or on the first update
    // after a lost device. A new manager starts as lost, which forces its first fill.
    const bool refill = active != manager->active ||
                        (active && (eye != manager->eyeSeparation || separation != manager->separation ||
                                    convergence != manager->convergence)) ||
                        (!lost && manager->lastLost);
    // Must follow the test above, which needs the previous value to see the change from lost to
    // back.
    manager->lastLost = lost;
    if (refill) {
        manager->active = active;
        manager->eyeSeparation = eye;
        manager->separation = separation;
        manager->convergence = convergence;
        uint8_t staging[GR_STEREO_STAGING_BYTES] = {};
        GrStereoWriteStaging(staging, eye, separation, convergence);
        const int32_t result = driver->UpdateTexture(staging);
        if (result != GR_STEREO_OK)
            LogPrintf(LOG_ERROR, "Update stereo surface failed with 0x%08x", static_cast<uint32_t>(result));
    }
    driver->BindTexture(GR_STEREO_SAMPLER);
}

void GrStereoReleaseTexture() {
    if (s_driver)
        s_driver->ReleaseTexture();
}

void GrStereoCapture(GrStereoManager* manager) {
    if (!manager || !s_driver)
        return;
    const int32_t result = s_driver->CaptureImage(manager->handle);
    if (result)
        LogPrintf(LOG_ERROR, "Stereo capture failed: %d", result);
}

GrRect GrStereoUpdateDisplayViewport(bool fullScreen, uint32_t width, uint32_t height) {
    GrRect rect = {0, 0, 0, 0};
    uint32_t display = 0;
    // Without a driver or a primary display the empty rectangle is still stored below, so no
    // earlier viewport lingers.
    if (s_driver && s_driver->GetPrimaryDisplay(&display) == GR_STEREO_OK) {
        GrRect viewports[MOSAIC_VIEWPORTS] = {};
        uint32_t count = 0;
        const int32_t result =
            s_driver->GetMosaicViewports(display, width, height, viewports, MOSAIC_VIEWPORTS, &count);
        if (result == GR_STEREO_OK) {
            // The second display's rectangle; a list without one stays empty.
            if (fullScreen && count > 1)
                rect = viewports[1];
        } else if (result == GR_STEREO_INVALID_ARGUMENT) {
            // The exchange lets one caller log and silences the later ones, even across threads.
            if (!s_invalidArgumentLogged.exchange(true))
                LogPrintf(LOG_ERROR,
                          "NvAPI_Mosaic_GetDisplayViewportsByResolution failed with NVAPI_INVALID_ARGUMENT. "
                          "Inputs w=%u h=%u",
                          width, height);
        } else if (result != GR_STEREO_MOSAIC_NOT_ACTIVE) {
            LogPrintf(LOG_ERROR,
                      "NvAPI_Mosaic_GetDisplayViewportsByResolution failed with %d. Inputs d=%u w=%u h=%u", result,
                      display, width, height);
        }
    }
    GrSetDisplayViewport(rect);
    return rect;
}
