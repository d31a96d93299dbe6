#pragma once
// What the model content's draw asks of the graphics and post-processing
// layers: its scene and camera, constants, the post-processing flags,
// shadows, targets and the camera renders of its passes. The built-in one
// goes to those layers; tests install a recording one.

#include "Core/Basics/Types.h"

class CIGrModel;

namespace Cinema {

class ICinModelDraw {
public:
    virtual ~ICinModelDraw() = default;
    // A graphics scene and a camera on it, each with one reference.
    virtual void* CreateScene() = 0;
    virtual void* CreateCamera(void* scene) = 0;
    virtual void ReleaseScene(void* scene) = 0;
    virtual void ReleaseCamera(void* camera) = 0;
    // Rows 0 to 2 of the view transform.
    virtual void ViewAxes(float x[4], float y[4], float z[4]) = 0;
    // The world point through the present view and projection, in pixels
    // of the screen (width, height); false when it falls outside.
    virtual bool Project(const float world[3], float width, float height, float out[2]) = 0;
    virtual void SetShaderConstant(uint32_t id, const float value[4]) = 0;
    virtual void SetModelConstant(CIGrModel* model, uint32_t id, const float value[4]) = 0;
    virtual bool TestFlag(uint32_t flags) = 0;
    virtual void EnableFlags(uint32_t flags) = 0;
    virtual void DisableFlags(uint32_t flags) = 0;
    virtual void SetShadowSize(uint32_t size) = 0;
    virtual void BacklightShadows(const float lightDir[3], uint32_t count, CIGrModel* const* models,
                                  const float rect[4], bool clear) = 0;
    virtual void RenderShadows(const float lightDir[3], uint32_t count, float scale, CIGrModel* const* models) = 0;
    virtual void SetCurrentFrustum(void* camera) = 0;
    virtual void PerfBegin(const char* zone) = 0;
    virtual void PerfEnd() = 0;
    // Surfaces by their post-processing numbers (23: none).
    virtual void Copy(uint32_t from, uint32_t to) = 0;
    virtual void BlendScaled(uint32_t from, uint32_t to, float opacity, float scale) = 0;
    virtual void SetTargets(uint32_t colour, uint32_t depth) = 0;
    virtual void SetTargetAndClear(uint32_t surface, uint32_t clearFlags) = 0;
    virtual void RenderScene(void* camera, uint32_t surface, uint32_t passes) = 0;
    virtual void Clear(uint32_t flags, uint32_t colour) = 0;
    virtual void RenderCamera(void* camera, uint32_t flags) = 0;
    virtual void Resolve(uint32_t colour, uint32_t depth) = 0;
    // The light buffer rendered for the camera into target, reading depth,
    // the shadow map (23: none) and the normals.
    virtual void RenderLightBuffer(void* camera, uint32_t depth, uint32_t target, uint32_t shadow,
                                   uint32_t normals) = 0;
    virtual uint32_t SurfaceWidth(uint32_t surface) = 0;
    // Binds a surface's texture to a stage (23 unbinds it).
    virtual void BindSurface(uint32_t surface, uint32_t stage) = 0;
    virtual void RenderCameraToSurface(uint32_t surface, void* camera, uint32_t flags) = 0;
};

ICinModelDraw* CinModelDraw();
// Installs a draw in place of the built-in one (null: that one again).
void CinModelDrawSet(ICinModelDraw* draw);

}  // namespace Cinema
