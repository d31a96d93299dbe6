/*
 * Gives post-processing its way to the graphics device. CGrPort forwards each IDevice call to the
 * Gr functions, adding a memory category, a null check or a reordered argument where the two sides
 * differ. PostProcDevice hands out that port unless PostProcDeviceSet has put another in its
 * place. The port keeps no state, so one static object serves every caller.
 */
#include "Engine/PostProc/PostProcDevice.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <cstring>

namespace {


// The device layer. Render-with-targets takes the colour target already
// bound; its screen-copy pair is (colour, scene copy) and the two depth
// outputs go in its extra and stage slots.
class CGrPort final : public PostProc::IDevice {
public:
    bool IsAvailable() override { return GrDeviceIsAvailable(); }
    uint32_t GetMetric(uint32_t metric) override { return GrGetMetric(metric); }
    uint32_t GetResetCount() override { return GrGetDeviceResetCount(); }
    uint32_t GetDebugMode() override { return GrGetDebugMode(); }
    void SetDebugMode(uint32_t mode) override { GrSetDebugMode(mode); }
    CIGrTexture* CreateTarget(Coord2u dims, uint32_t format, uint32_t flags) override {
        // Only the mip-generation bit of flags gets through; any other bit is dropped here.
        return GrTex2dCreateTarget(dims, POST_SURFACE_CATEGORY, format, flags & GR_TEXTURE_AUTOGEN_MIPMAPS, 0);
    }
    CIGrTexture* CreateDepthTarget(uint32_t format, Coord2u dims) override {
        return GrTex2dCreateDepth(format, dims, POST_SURFACE_CATEGORY);
    }
    void ResizeTarget(CIGrTexture* texture, Coord2u dims, uint32_t format) override {
        GrTex2dResizeTarget(texture, dims, format, POST_SURFACE_CATEGORY);
    }
    void ReleaseTexture(CIGrTexture* texture) override {
        // Null is accepted, so a caller can release a texture that was never made.
        if (texture)
            texture->Release();
    }
    CIGrTexture* CreateTexture(const uint32_t* pixels, Coord2u dims) override {
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, POST_SURFACE_CATEGORY);
        if (!bits)
            return nullptr;
        // Four bytes a texel in a single copy, 64 bytes for a 4 by 4 image, so the rows of pixels
        // must be packed with no gaps between them.
        std::memcpy(bits[0], pixels, size_t{dims.x} * dims.y * 4);
        // The ownership flag goes along with the image: nothing here frees bits afterwards.
        return GrTextureCreate(bits, GR_FORMAT_ARGB_8888,
                               {dims, 1, GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                POST_SURFACE_CATEGORY});
    }
    void GetCameraProjection(CIGrCamera* camera, Mat44* projection, float depthRange[2]) override {
        GrCameraGetProjMatrix(camera, projection);
        GrCameraGetDepthRange(camera, depthRange);
    }
    // With no device the answer is 0, the same as for commands that did not go through.
    int Flush() override { return GrDeviceIsAvailable() ? GrFlush() : 0; }
    void SetRenderTarget(CIGrTexture* colour, uint32_t withDepth) override { GrSetRenderTarget(colour, withDepth); }
    void SetRenderTargets(CIGrTexture* colour, CIGrTexture* depth) override {
        const CIGrTexture* targets[1] = {colour};
        GrSetRenderTargets(1, targets, depth);
    }
    void Clear(uint32_t flags, uint32_t colour) override { GrClear(flags, colour); }
    // The device layer keeps no state that depends on the surface set.
    void NoteTargetsChanged() override {}
    void SetShaderConstant(uint32_t id, const float value[4]) override { GrSetShaderConstant(id, value); }
    void SetTexture(CIGrTexture* texture, uint32_t stage) override { GrSetTexture(texture, stage); }
    void Resolve(CIGrTexture* colour, CIGrTexture* depth) override {
        // Either texture may be null, as when only depth is resolved; with both null the device is
        // not called.
        if (colour || depth)
            GrResolveTexture(colour, depth);
    }
    IGrLightBuffer* CreateLightBuffer() override { return GrLightBufferCreate(); }
    // The device's status word: the draw bits of everything drawn since
    // the last clear.
    void ResetDrawnFeatures() override { GrClearStatusFlags(); }
    uint32_t GetDrawnFeatures() override { return GrFlushAndGetStatus(); }
    uint32_t RenderCamera(CIGrCamera* camera, uint32_t flags) override { return GrRenderCamera(camera, flags); }
    void DrawModels(uint32_t count, CIGrModel* const* models) override { GrDrawModels(count, models, nullptr, 0); }
    uint32_t RenderCameraEx(CIGrCamera* camera, CIGrTexture* colour, CIGrTexture* sceneCopy, CIGrTexture* depthA,
                            CIGrTexture* depthB, uint32_t flags) override {
        return GrRenderCameraWithTargets(camera, colour, sceneCopy, depthA, depthB, flags);
    }
};

CGrPort s_grPort;
PostProc::IDevice* s_device = nullptr;

}  // namespace

// A null s_device stands for the built-in port, so the result is never null.
PostProc::IDevice* PostProcDevice() {
    return s_device ? s_device : &s_grPort;
}

// The port is not owned and must stay alive while installed. Release textures made through the old
// port before swapping, since later calls go to the new one.
void PostProcDeviceSet(PostProc::IDevice* device) {
    s_device = device;
}
