/*
 * Passes the requests of the model content's draw on to the graphics and post-processing layers,
 * mostly one call for one call. Scenes and cameras travel as untyped handles and are cast back
 * here, and surface numbers become textures where a call below takes textures. The built-in object
 * keeps no state: what a call sets lives in the layers below, so the order of calls is the
 * caller's to keep. CinModelDraw chooses between this object and the draw that CinModelDrawSet
 * installed.
 */
#include "Engine/Cinema/CinModelDraw.h"

#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Engine/PostProc/PostProcDevice.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcShadows.h"
#include "Engine/PostProc/PostProcTargets.h"

namespace Cinema {

namespace {

// The cast is unchecked, so the handle has to be a CIGrCamera pointer, such as CreateCamera
// returns.
CIGrCamera* Camera(void* camera) {
    return static_cast<CIGrCamera*>(camera);
}

// Numbers from POST_SURFACES up skip the lookup and give null, so Resolve, RenderLightBuffer and
// BindSurface can be told to use no texture.
CIGrTexture* Texture(uint32_t surface) {
    return surface < POST_SURFACES ? PostProcGetTexture(surface) : nullptr;
}

class CGrModelDraw final : public ICinModelDraw {
public:
    void* CreateScene() override { return GrSceneCreate(); }
    void* CreateCamera(void* scene) override {
        CIGrCamera* camera = GrCameraCreate();
        GrCameraSetScene(camera, static_cast<CIGrScene*>(scene));
        return camera;
    }
    void ReleaseScene(void* scene) override { static_cast<CIGrScene*>(scene)->Release(); }
    void ReleaseCamera(void* camera) override {
        // The camera leaves its scene before the reference is dropped, so a camera that someone
        // else still holds no longer refers to that scene.
        GrCameraSetScene(Camera(camera), nullptr);
        Camera(camera)->Release();
    }
    void ViewAxes(float x[4], float y[4], float z[4]) override { GrTransGetAxes(GR_TRANSFORM_VIEW, x, y, z); }
    // Returns false without touching out when the point is off the screen. On a 1000 x 500 screen
    // x = 0, y = 0 after the division gives pixel (500, 250), and x = -1, y = 1 gives (0, 0).
    bool Project(const float world[3], float width, float height, float out[2]) override {
        Vec3 p{world[0], world[1], world[2]};
        GrTransTransformPoints(GR_TRANSFORM_VIEW, 0, 1, &p);
        float clip[1][4] = {{p.x, p.y, p.z, 1.0f}};
        GrTransTransformPoints4(1, clip);
        const float w = clip[0][3];
        // A point behind the eye would otherwise be mirrored into the picture by the division. The
        // negated form also turns away NaN, and zero never becomes a divisor.
        if (!(w > 0.0f))
            return false;
        const float x = clip[0][0] / w, y = clip[0][1] / w;
        // The edges count as inside. Depth is not tested, so a point beyond the far plane still
        // projects.
        if (!(x >= -1.0f && x <= 1.0f && y >= -1.0f && y <= 1.0f))
            return false;
        out[0] = width * (x + 1.0f) / 2.0f;
        // Clip space has y upwards and pixels count downwards, hence 1 - y.
        out[1] = height * (1.0f - y) / 2.0f;
        return true;
    }
    void SetShaderConstant(uint32_t id, const float value[4]) override { GrSetShaderConstant(id, value); }
    void SetModelConstant(CIGrModel* model, uint32_t id, const float value[4]) override {
        GrModelSetConstant(model, id, value);
    }
    bool TestFlag(uint32_t flags) override { return PostProcTestFlag(flags); }
    void EnableFlags(uint32_t flags) override { PostProcEnableFlags(flags); }
    void DisableFlags(uint32_t flags) override { PostProcDisableFlags(flags); }
    void SetShadowSize(uint32_t size) override { PostProcSetShadowSize(size); }
    void BacklightShadows(const float lightDir[3], uint32_t count, CIGrModel* const* models, const float rect[4],
                          bool clear) override {
        PostProcBacklightShadows(lightDir, count, models, rect, clear);
    }
    void RenderShadows(const float lightDir[3], uint32_t count, float scale, CIGrModel* const* models) override {
        PostProcRenderShadows(lightDir, count, scale, models);
    }
    void SetCurrentFrustum(void* camera) override { GrCameraSetCurrentFrustum(Camera(camera)); }
    void PerfBegin(const char* zone) override { GrPerfTaskBegin(zone); }
    void PerfEnd() override { GrPerfTaskEnd(); }
    void Copy(uint32_t from, uint32_t to) override { PostProcPasses()->Copy(from, to, false); }
    void BlendScaled(uint32_t from, uint32_t to, float opacity, float scale) override {
        const float s[2] = {scale, scale};
        PostProcPasses()->BlendScaled(from, to, opacity, s, false);
    }
    void SetTargets(uint32_t colour, uint32_t depth) override { PostProcSetTargets(colour, depth); }
    void SetTargetAndClear(uint32_t surface, uint32_t clearFlags) override {
        PostProcRenderTargets()->SetTargetAndClear(surface, clearFlags, 0);
    }
    void RenderScene(void* camera, uint32_t surface, uint32_t passes) override {
        PostProcRenderScene(Camera(camera), nullptr, surface, passes);
    }
    void Clear(uint32_t flags, uint32_t colour) override { PostProcDevice()->Clear(flags, colour); }
    void RenderCamera(void* camera, uint32_t flags) override { PostProcDevice()->RenderCamera(Camera(camera), flags); }
    void Resolve(uint32_t colour, uint32_t depth) override {
        PostProcDevice()->Resolve(Texture(colour), Texture(depth));
    }
    // Without a light buffer nothing is drawn and the target keeps what it had. The inputs are set
    // before Render, which works from them.
    void RenderLightBuffer(void* camera, uint32_t depth, uint32_t target, uint32_t shadow,
                           uint32_t normals) override {
        IGrLightBuffer* buffer = PostProcGetLightBuffer();
        if (!buffer)
            return;
        buffer->SetDepth(Texture(depth));
        buffer->SetTarget(Texture(target));
        buffer->SetShadowTexture(Texture(shadow), 0);
        buffer->SetNormalSpec(Texture(normals));
        buffer->Render(Camera(camera));
    }
    uint32_t SurfaceWidth(uint32_t surface) override { return PostProcRenderTargetsGetDims(surface).width; }
    void BindSurface(uint32_t surface, uint32_t stage) override { PostProcDevice()->SetTexture(Texture(surface), stage); }
    void RenderCameraToSurface(uint32_t surface, void* camera, uint32_t flags) override {
        PostProcRenderTargets()->RenderCameraToSurface(surface, Camera(camera), false, flags);
    }
};

CGrModelDraw s_builtIn;
// Null selects the built-in draw. The pointer is borrowed: whoever installs a draw keeps it alive
// until it is replaced.
ICinModelDraw* s_draw = nullptr;

}  // namespace

// The choice is made at each call, so a pointer kept by a caller does not follow a later
// CinModelDrawSet.
ICinModelDraw* CinModelDraw() {
    return s_draw ? s_draw : &s_builtIn;
}

void CinModelDrawSet(ICinModelDraw* draw) {
    s_draw = draw;
}

}  // namespace Cinema
