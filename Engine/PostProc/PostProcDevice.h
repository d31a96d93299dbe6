#pragma once
// What post-processing asks of the graphics device: metrics, render-target
// textures, target binding, clears and camera renders. The built-in port
// goes to the device layer; tests install their own.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/Img/ImgFormat.h"

class CIGrCamera;
class CIGrModel;
class CIGrTexture;
class IGrLightBuffer;

namespace PostProc {

class IDevice {
public:
    virtual ~IDevice() = default;
    virtual bool IsAvailable() = 0;
    virtual uint32_t GetMetric(uint32_t metric) = 0;
    virtual uint32_t GetResetCount() = 0;
    virtual uint32_t GetDebugMode() = 0;
    virtual void SetDebugMode(uint32_t mode) = 0;
    // Render targets of the surface set (memory category 0x2B); null when
    // the device cannot make one.
    virtual CIGrTexture* CreateTarget(Coord2u dims, uint32_t format, uint32_t flags) = 0;
    virtual CIGrTexture* CreateDepthTarget(uint32_t format, Coord2u dims) = 0;
    virtual void ResizeTarget(CIGrTexture* texture, Coord2u dims, uint32_t format) = 0;
    virtual void ReleaseTexture(CIGrTexture* texture) = 0;
    // A texture of ARGB words, rows from the top, no mip levels.
    virtual CIGrTexture* CreateTexture(const uint32_t* pixels, Coord2u dims) = 0;
    // The camera's projection and its near and far distances.
    virtual void GetCameraProjection(CIGrCamera* camera, Mat44* projection, float depthRange[2]) = 0;
    // 1 when the queued commands went through.
    virtual int Flush() = 0;
    virtual void SetRenderTarget(CIGrTexture* colour, uint32_t withDepth) = 0;
    virtual void SetRenderTargets(CIGrTexture* colour, CIGrTexture* depth) = 0;
    virtual void Clear(uint32_t flags, uint32_t colour) = 0;
    virtual void NoteTargetsChanged() = 0;
    virtual void SetShaderConstant(uint32_t id, const float value[4]) = 0;
    virtual void SetTexture(CIGrTexture* texture, uint32_t stage) = 0;
    virtual void Resolve(CIGrTexture* colour, CIGrTexture* depth) = 0;
    virtual IGrLightBuffer* CreateLightBuffer() = 0;
    // The drawn-feature bits since the last reset (0x40, 0x80: a selected
    // object was drawn).
    virtual void ResetDrawnFeatures() = 0;
    virtual uint32_t GetDrawnFeatures() = 0;
    virtual uint32_t RenderCamera(CIGrCamera* camera, uint32_t flags) = 0;
    // Into the bound targets at once, with no texture and no flags.
    virtual void DrawModels(uint32_t count, CIGrModel* const* models) = 0;
    virtual uint32_t RenderCameraEx(CIGrCamera* camera, CIGrTexture* colour, CIGrTexture* sceneCopy,
                                    CIGrTexture* depthA, CIGrTexture* depthB, uint32_t flags) = 0;
};

}  // namespace PostProc

PostProc::IDevice* PostProcDevice();
// Installs a port in place of the built-in one (null: built-in again).
void PostProcDeviceSet(PostProc::IDevice* device);
