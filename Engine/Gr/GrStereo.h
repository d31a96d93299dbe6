#pragma once
// Stereo 3D and the display viewport of a spanned desktop, through a stereo
// driver. Linux has none: without a driver the device reports no stereo
// capability, the update does nothing and the display viewport stays empty.
// The driver's calls, and the parameter texture the shaders read on sampler
// 10, sit behind IGrStereoDriver so that a fake can exercise the rest.

#include "Core/Basics/Types.h"
#include "Engine/Gr/GrDevice.h"

constexpr uint32_t GR_STEREO_SAMPLER = 10;
// Driver results.
constexpr int32_t GR_STEREO_OK = 0;
constexpr int32_t GR_STEREO_INVALID_ARGUMENT = -5;
constexpr int32_t GR_STEREO_MOSAIC_NOT_ACTIVE = -176;

// The staging image the parameter texture is filled from: 16 x 2 texels of
// four floats, rows of 256 bytes. Row 0 holds the eyes' parameters (texel 0
// left, texel 8 right), row 1 starts with the driver's image header.
constexpr uint32_t GR_STEREO_STAGING_WIDTH = 16;
constexpr uint32_t GR_STEREO_STAGING_HEIGHT = 2;
constexpr uint32_t GR_STEREO_STAGING_PITCH = 256;
constexpr uint32_t GR_STEREO_STAGING_BYTES = GR_STEREO_STAGING_PITCH * GR_STEREO_STAGING_HEIGHT;
constexpr uint32_t GR_STEREO_SIGNATURE = 0x4433564Eu;  // "NV3D" in memory order

struct GrStereoImageHeader {
    uint32_t signature;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
    uint32_t flags;
};
static_assert(sizeof(GrStereoImageHeader) == 20);

class IGrStereoDriver {
public:
    virtual ~IGrStereoDriver() = default;
    virtual int32_t SetUp(uint32_t mode) = 0;
    virtual int32_t CreateHandle(void** handle) = 0;
    virtual void DestroyHandle(void* handle) = 0;
    virtual int32_t IsActivated(void* handle, bool* active) = 0;
    virtual int32_t Activate(void* handle) = 0;
    virtual int32_t Deactivate(void* handle) = 0;
    virtual int32_t GetEyeSeparation(void* handle, float* value) = 0;
    virtual int32_t GetSeparation(void* handle, float* value) = 0;
    virtual int32_t GetConvergence(void* handle, float* value) = 0;
    virtual int32_t CaptureImage(void* handle) = 0;
    virtual int32_t GetPrimaryDisplay(uint32_t* displayId) = 0;
    // The rectangles of the spanned desktop's displays for a resolution.
    virtual int32_t GetMosaicViewports(uint32_t displayId, uint32_t width, uint32_t height, GrRect* viewports,
                                       uint32_t capacity, uint32_t* count) = 0;
    // The 8 x 1 parameter texture (default pool): made when missing,
    // filled from a staging image, bound to a sampler, released.
    virtual bool HasTexture() = 0;
    virtual bool CreateTexture() = 0;
    virtual int32_t UpdateTexture(const uint8_t* staging) = 0;
    virtual void BindTexture(uint32_t sampler) = 0;
    virtual void ReleaseTexture() = 0;
};

struct GrStereoManager {
    float eyeSeparation = 0;
    float separation = 0;
    float convergence = 0;
    void* handle = nullptr;
    bool handleMade = false;
    bool active = false;
    bool lastLost = true;  // so that the first update fills the texture
};

// The driver the device uses (null: none, as on Linux).
void GrStereoSetDriver(IGrStereoDriver* driver);
IGrStereoDriver* GrStereoGetDriver();

// Writes the staging image for the eyes' parameters.
void GrStereoWriteStaging(uint8_t* image, float eyeSeparation, float separation, float convergence);

// At device creation: the old manager goes (its handle first) and a new one
// is made; the driver's stereo set-up runs with 1.
GrStereoManager* GrStereoCreate(GrStereoManager* old);
void GrStereoDestroy(GrStereoManager* manager);
// Activation as metric 13 of the mode asks (full screen only).
void GrStereoActivate(GrStereoManager* manager, uint32_t devCaps, uint32_t mode);
// The end of a frame with the device-lost state of this frame.
void GrStereoUpdate(GrStereoManager* manager, uint32_t devCaps, uint32_t mode, bool lost);
// Before a reset: the parameter texture is in the default pool.
void GrStereoReleaseTexture();
// Alt+S.
void GrStereoCapture(GrStereoManager* manager);
// The display viewport after a device rectangle of width x height was
// computed; stored in the front end and returned.
GrRect GrStereoUpdateDisplayViewport(bool fullScreen, uint32_t width, uint32_t height);
// For tests: the invalid-argument message shows again.
void GrStereoResetForTest();
