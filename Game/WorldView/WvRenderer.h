/*
 * Declares one drawing interface with two interchangeable implementations. The game renderer keeps
 * state between calls: a viewport, a camera handle, and a view-projection matrix with its inverse,
 * which a dirty flag marks as out of date. The cinema renderer has no fields of its own; it
 * ignores elapsed time and viewport and reports that no camera is available. A caller therefore
 * has to check IsCameraAvailable before it asks for a world ray.
 */
#pragma once
// The renderers of the world view: the game renderer draws the world
// through the camera manager; the cinema renderer draws cinematic scenes in
// the views that do not show the game.

#include "Core/Basics/Vector.h"

namespace WorldViewInt {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Advance(float elapsed, float realElapsed) = 0;
    virtual uint32_t GetDepthRange(float* zNear, float* zFar) = 0;
    virtual uint32_t IsCameraAvailable() = 0;
    // For the game renderer, eye 0 is the centred view and 1 and 2 are the two stereo eyes,
    // shifted to opposite sides.
    virtual void Render(float elapsed, uint32_t eye, uint32_t worldRenderDisabled) = 0;
    virtual void SetViewport(const RectF& rect) = 0;
    virtual void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) = 0;
    // The distance is signed, so a point behind the eye gives a negative value.
    virtual void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) = 0;
};

class CGameRenderer final : public IRenderer {
public:
    CGameRenderer();
    ~CGameRenderer() override;
    // The camera is held as a raw handle, so a copy would share it with the original.
    CGameRenderer(const CGameRenderer&) = delete;
    CGameRenderer& operator=(const CGameRenderer&) = delete;

    void Advance(float elapsed, float realElapsed) override;
    uint32_t GetDepthRange(float* zNear, float* zFar) override;
    uint32_t IsCameraAvailable() override { return 1; }
    void Render(float elapsed, uint32_t eye, uint32_t worldRenderDisabled) override;
    void SetViewport(const RectF& rect) override { m_viewport = rect; }
    void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) override;
    void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) override;
    uint32_t Prepare(const Vec3& position, float heading, uint32_t loadFlag);
    void AttachViewpoint();

    const RectF& GetViewport() const { return m_viewport; }
    uint32_t IsDirty() const { return m_dirty; }

private:
    struct EyeCamera {
        Vec3 eye;
        Vec3 center;
        Vec3 up;
        float fov;
    };
    EyeCamera GetEyeCamera(uint32_t eye);
    void SetTransforms(const EyeCamera& camera);
    void Refresh();

    Mat44 m_inverseViewProjection;
    // Starts at 1, so a new renderer counts as dirty before its matrices have been built.
    uint32_t m_dirty = 1;
    Mat44 m_viewProjection;
    RectF m_viewport{-1.0f, -1.0f, 1.0f, 1.0f};
    void* m_camera = nullptr;
};

class CCinemaRenderer final : public IRenderer {
public:
    void Advance(float elapsed, float realElapsed) override { (void)elapsed, (void)realElapsed; }
    uint32_t GetDepthRange(float* zNear, float* zFar) override;
    uint32_t IsCameraAvailable() override { return 0; }
    void Render(float elapsed, uint32_t eye, uint32_t worldRenderDisabled) override;
    void SetViewport(const RectF& rect) override { (void)rect; }
    void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) override;
    void ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) override;
};

}  // namespace WorldViewInt
