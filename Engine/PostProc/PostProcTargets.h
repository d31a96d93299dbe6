#pragma once
// The numbered surfaces of post-processing: render-target textures sized
// from the back buffer, rebuilt when the back buffer, the multisampling or
// the device changes, and bound as targets without repeating a binding.

#include "Core/Basics/Types.h"

class CIGrCamera;
class CIGrModel;
class CIGrTexture;

enum EPostSurface : uint32_t {
    POST_SURFACE_BACK_BUFFER = 0,
    POST_SURFACE_SCENE = 1,
    POST_SURFACE_WORK = 2,
    POST_SURFACE_LIGHT = 3,
    POST_SURFACE_REFLECTION = 4,
    POST_SURFACE_QUARTER_A = 5,
    POST_SURFACE_QUARTER_B = 6,
    POST_SURFACE_SIXTEENTH_A = 7,
    POST_SURFACE_SIXTEENTH_B = 8,
    POST_SURFACE_LINEAR_DEPTH = 9,
    POST_SURFACE_DEPTH = 10,
    POST_SURFACE_QUARTER_DEPTH = 11,
    POST_SURFACE_HISTOGRAM_64 = 12,
    POST_SURFACE_HISTOGRAM_16 = 13,
    POST_SURFACE_HISTOGRAM_SMOOTH = 14,
    POST_SURFACE_256_COLOUR = 15,
    POST_SURFACE_HISTOGRAM_256 = 16,
    POST_SURFACE_1024_COLOUR = 17,
    POST_SURFACE_HISTOGRAM_1024 = 18,
    POST_SURFACE_SHADOW = 19,
    POST_SURFACE_SHADOW_MOMENTS = 20,
    POST_SURFACE_SHADOW_B = 21,
    POST_SURFACE_DEPTH_ID = 22,
    POST_SURFACES = 23,
    POST_SURFACE_NONE = 23,
};

constexpr uint32_t POST_SURFACE_CATEGORY = 0x2B;
constexpr uint32_t POST_SHADOW_SIZE_DEFAULT = 1024;

struct PostProcDims {
    uint32_t width;
    uint32_t height;
};

struct PostProcRect {
    float x0, y0, x1, y1;
};

namespace PostProc {

class IDevice;

// Puts back the device state the passes' drawing changed; called when the
// targets return to the back buffer.
class IStateRestore {
public:
    virtual void RestoreState() = 0;

protected:
    ~IStateRestore() = default;
};

class CRenderTargets {
public:
    explicit CRenderTargets(IDevice* device = nullptr) : m_device(device) {}
    ~CRenderTargets() { Release(); }
    CRenderTargets(const CRenderTargets&) = delete;
    CRenderTargets& operator=(const CRenderTargets&) = delete;

    // Null for 0, 22 and every surface that does not exist.
    CIGrTexture* GetTexture(uint32_t surface) const;
    // From the sizing rules, not from the texture.
    PostProcDims GetDims(uint32_t surface) const;
    float GetScale(float* aspect) const;
    uint32_t GetFloatSurfaces() const { return m_floatSurfaces; }
    // The GR format a surface is made with.
    uint32_t GetFormat(uint32_t surface) const;
    uint32_t Requested() const { return m_requested; }
    bool Failed() const { return m_failed != 0; }
    PostProcDims SceneSize() const { return {m_sceneWidth, m_sceneHeight}; }
    // Moves on whenever the surfaces are made again or released: whatever
    // holds their textures must let them go.
    uint32_t Generation() const { return m_generation; }

    // Adds surfaces (bits only accumulate), clears the failed mark and
    // updates.
    void Request(uint32_t mask);
    // Matches the set to the device; false when it cannot (no surfaces
    // then).
    bool Update();
    void SetShadowSize(uint32_t size);
    uint32_t GetShadowSize() const { return m_shadowSize; }
    void Release();
    PostProcRect GetOutputRect() const;

    void SetColourTarget(CIGrTexture* texture, bool withDepth);
    void SetTargets(uint32_t colourSurface, uint32_t depthSurface);
    void SetTargetAndClear(uint32_t surface, uint32_t clearFlags, uint32_t colour);
    void SetTarget(uint32_t surface, bool withDepth) { SetColourTarget(GetTexture(surface), withDepth); }
    // Back to the back buffer with its depth, the state the passes changed
    // put back, the queue flushed.
    void ResetTarget();
    // Into the surface with depth, at once.
    void DrawModelsToSurface(uint32_t surface, CIGrModel* const* models, uint32_t count);
    // The colour texture bound by the set; null: the back buffer.
    CIGrTexture* ActiveRenderTarget() const { return m_activeSet ? m_activeColour : nullptr; }
    void SetStateRestore(IStateRestore* restore) { m_restore = restore; }
    IStateRestore* GetStateRestore() const { return m_restore; }
    uint32_t RenderCameraToSurface(uint32_t surface, CIGrCamera* camera, bool withDepthOutputs, uint32_t flags);

private:
    IDevice* Device() const;
    void ComputeSceneSize();
    void Make(uint32_t surface);
    void MakeDepth(uint32_t surface, uint32_t format, bool wanted);
    bool Realise();
    void Drop(uint32_t surface);

    IDevice* m_device;
    uint32_t m_failed = 0;
    uint32_t m_computeBound[POST_SURFACES] = {};
    uint32_t m_readableDepth = 0;
    uint32_t m_floatSurfaces = 0;
    uint32_t m_multisample = 0;
    uint32_t m_sceneWidth = 0;
    uint32_t m_sceneHeight = 0;
    float m_aspect = 0.0f;
    float m_scale = 1.0f;
    CIGrTexture* m_textures[POST_SURFACES] = {};
    uint32_t m_backWidth = 0;
    uint32_t m_backHeight = 0;
    uint32_t m_resetCount = 0xFFFFFFFF;
    uint32_t m_shadowSize = POST_SHADOW_SIZE_DEFAULT;
    uint32_t m_requested = 0;
    uint32_t m_generation = 0;
    // The binding last made (null colour: the back buffer).
    CIGrTexture* m_activeColour = nullptr;
    CIGrTexture* m_activeDepth = nullptr;
    bool m_activeSet = false;
    IStateRestore* m_restore = nullptr;
};

}  // namespace PostProc

// The one set the manager uses.
PostProc::CRenderTargets* PostProcRenderTargets();
inline CIGrTexture* PostProcGetTexture(uint32_t surface) {
    return PostProcRenderTargets()->GetTexture(surface);
}
inline PostProcDims PostProcRenderTargetsGetDims(uint32_t surface) {
    return PostProcRenderTargets()->GetDims(surface);
}
inline PostProcRect PostProcGetOutputRect() {
    return PostProcRenderTargets()->GetOutputRect();
}
inline void PostProcSetTargets(uint32_t colourSurface, uint32_t depthSurface) {
    PostProcRenderTargets()->SetTargets(colourSurface, depthSurface);
}
inline void PostProcDrawModelsToSurface(uint32_t surface, CIGrModel* const* models, uint32_t count) {
    PostProcRenderTargets()->DrawModelsToSurface(surface, models, count);
}
inline void PostProcSetShadowSize(uint32_t size) {
    PostProcRenderTargets()->SetShadowSize(size);
}

// The KiB of an image's levels (every level, or only the first), rounded
// down.
uint32_t PostProcImageSizeKb(uint32_t format, uint32_t width, uint32_t height, uint32_t levels, bool allLevels);
