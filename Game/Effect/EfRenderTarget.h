#pragma once
// The render-target manager's atlas: one 512 x 512 texture cut into nine
// square slots (three each of 256, 128 and 64 pixels), the choice of a slot
// for a picture of a given size, and the texture mapping of a slot.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

class CIGrCamera;
class CIGrScene;
class CIGrTexture;
namespace NModel {
class IModel;
}

namespace EffectClient {

class CContext;

constexpr uint32_t EFFECT_ATLAS_PIXELS = 512;
constexpr uint32_t EFFECT_ATLAS_MIN_SLOT_PIXELS = 64;
// The post-processing flag that is off while effects draw into the atlas.
constexpr uint32_t EFFECT_ATLAS_POSTPROC_FLAG = 0x800;
// The model constant that maps a material's texture coordinates to a slot.
constexpr uint64_t EFFECT_ATLAS_TEXTURE_MAPPING_TOKEN = 0x0A14F20D283298C5ull;

// Models are drawn into the atlas with these draw flags.
constexpr uint32_t EFFECT_ATLAS_DRAW_FLAGS = 0x60;

struct EffectAtlasRect {
    float u0, v0, u1, v1;
};

// How a model is seen in its slot: the box centre, the eye, the
// orthographic rectangle and depth range, the picture's size in pixels on
// the display, and the placement (columns right, forward and up, at the
// centre with the box's largest z).
struct EffectRenderView {
    Vec3 centre;
    Vec3 eye;
    RectF rect;
    float nearZ;
    float farZ;
    float pixelWidth;
    float pixelHeight;
    Mat34 transform;
};

// The view of a model's box from the map camera's side: with option bit 0
// from the horizontal direction to the camera, else along the model's own
// axes (its transform rows). False when the camera sits at the box centre.
bool EffectRenderViewBuild(const Vec3& boxMin, const Vec3& boxMax, const Mat34& modelTransform, uint32_t option,
                           const Vec3& cameraEye, const Vec3& cameraUp, float farDistance, float displayWidth,
                           float displayHeight, EffectRenderView* view);

// The graphics the manager draws with: the current map's scene and camera,
// the atlas texture, the camera and the render target.
class IAtlasDevice {
public:
    // False without a current map with a scene.
    virtual bool MapView(CIGrScene** scene, Vec3* eye, Vec3* up, float* farDistance) = 0;
    virtual void DisplaySize(float* width, float* height) = 0;
    // With a depth buffer of the atlas's size: the device refuses a target
    // larger than the back buffer's own, as in a small window.
    virtual CIGrTexture* CreateAtlas(uint32_t pixels, CIGrTexture** depth) = 0;
    virtual CIGrCamera* CreateCamera() = 0;
    virtual void Release(CIGrTexture* atlas, CIGrTexture* depth, CIGrCamera* camera) = 0;
    virtual void SetCameraScene(CIGrCamera* camera, CIGrScene* scene) = 0;
    // Null: the back buffer with its depth buffer.
    virtual void SetTarget(CIGrTexture* texture, CIGrTexture* depth) = 0;
    // Clears the slot's rectangle of the atlas (0..1 texture units) and
    // draws the model's mesh parts there through the view's orthographic
    // projection.
    virtual void DrawView(CIGrCamera* camera, const EffectRenderView& view, const RectF& slot,
                          NModel::IModel* model) = 0;

protected:
    ~IAtlasDevice() = default;
};

// The graphics device's (null: that one again).
IAtlasDevice* EffectAtlasDevice();
void EffectAtlasDeviceSet(IAtlasDevice* device);

class CRenderTargets {
public:
    explicit CRenderTargets(CContext* context);
    ~CRenderTargets();
    CRenderTargets(const CRenderTargets&) = delete;
    CRenderTargets& operator=(const CRenderTargets&) = delete;

    void BeginFrame();
    void EndFrame();
    bool IsActive() const { return m_active; }

    // Takes the smallest free slot that fits the picture, else the first
    // free one; false when every slot is taken.
    bool Allocate(float pixelWidth, float pixelHeight, EffectAtlasRect* rect, uint32_t* slot);
    void Free(uint32_t slot);
    // Draws the model into a free slot while the frame is open; false
    // (nothing drawn) when none is free or the model has no mesh parts.
    bool DrawModel(NModel::IModel* model, EffectRenderView* view, uint32_t* slot, uint32_t option);
    // The model's material shows the slot under the texture token.
    void SetModelTexture(uint32_t slot, NModel::IModel* model, uint64_t textureToken);
    CIGrTexture* GetAtlas() const { return m_atlas; }
    uint32_t SlotCount() const { return static_cast<uint32_t>(m_offsets.size()); }
    // The 3 x 4 transform of a slot's texture coordinates: rows (w, 0, 0, u),
    // (0, h, 0, 1 - (v + h)), (0, 0, 1, 0).
    Mat34 TextureMapping(uint32_t slot) const;

private:
    CContext* m_context;
    CIGrCamera* m_camera;
    bool m_active = false;
    std::vector<Vec2> m_offsets;
    std::vector<Vec2> m_sizes;
    std::vector<bool> m_used;
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_atlas;
    bool m_savedPostProc = false;
};

}  // namespace EffectClient
