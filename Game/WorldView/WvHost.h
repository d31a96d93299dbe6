#pragma once
// What the world view uses of the subsystems below it: the graphics device
// and transforms, the current map, post-processing, the model runtime, the
// preferences, the gamepad, the agent presentation, movement, gadgets, the
// minipet battle and the cinema. The installed host calls the real modules;
// tests install one of their own.

#include "Core/Basics/Vector.h"

class ICollideShapeSphere;
class ICollider;

class IAvAgent;

namespace CharClient {
class CCharacter;
}

namespace WorldViewInt {

class IHost {
public:
    virtual ~IHost() = default;

    // Graphics device (flags 1: colour buffer; colour as R, G, B, A bytes).
    virtual void GrClear(uint32_t flags, uint32_t rgba) = 0;
    virtual void GrFlush() = 0;
    virtual void GrFlushState() = 0;
    virtual uint32_t GrGetMetric(uint32_t metric) = 0;
    virtual void GrSetViewport(const RectF& rect) = 0;
    virtual void GrPerfTaskBegin(const char* name) = 0;
    virtual void GrPerfTaskEnd() = 0;
    // Transforms: the view from eye to target; the projection of a part of
    // the view; a corner of the current frustum.
    virtual void GrViewIdentity() = 0;
    virtual void GrViewLookAt(const Vec3& eye, const Vec3& target, const Vec3& up) = 0;
    virtual void GrWorldIdentity() = 0;
    virtual void GrProjection(const RectF& rect, float fov, float zNear, float zFar) = 0;
    virtual Vec3 GrFrustumCorner(uint32_t atFar, float x, float y) = 0;
    // A graphics camera holding one reference; its frustum follows the
    // current transforms; its view-projection matrix.
    virtual void* GrCameraCreate() = 0;
    virtual void GrCameraRelease(void* camera) = 0;
    virtual void GrCameraSetCurrentFrustum(void* camera) = 0;
    virtual void GrCameraGetViewProjection(void* camera, Mat44* out) = 0;

    // The current map.
    virtual bool MapExists() = 0;
    virtual float MapViewDistance() = 0;
    virtual void MapUpdateCamera(float elapsed, const Vec3& eye, const Vec3& center, const Vec3& up) = 0;
    virtual void MapRenderWorld(float fov, float zFar, uint32_t clear) = 0;
    virtual void MapFinishFrame(uint32_t flag) = 0;
    virtual void MapRenderFrame(float fov, float zFar, uint32_t flag) = 0;
    // The z of the ground under a point.
    virtual float MapGroundHeight(const Vec3& position) = 0;
    virtual void MapSwitchModule(uint32_t id, uint32_t on) = 0;
    // The map's performance-capture camera, when active.
    virtual bool MapCaptureCamera(Vec3* eye, Vec3* center, Vec3* up) = 0;
    // A sphere over the map's collision scene (one reference), or null.
    virtual ICollideShapeSphere* CollideCreateSphere(float radius) = 0;
    // The agent that owns a collider: its type and id (false for none).
    virtual bool CollideAgentOf(ICollider* collider, uint32_t* agentType, uint32_t* agentId) = 0;

    virtual void PostProcBegin(uint32_t clear, uint32_t color) = 0;
    virtual void PostProcEnd() = 0;

    virtual void ModelDebugOverlayDraw() = 0;
    virtual void ModelFilePrepare(uint32_t loadFlag, float seconds) = 0;
    virtual void ModelSetLoadMode(uint32_t mode) = 0;

    virtual uint32_t PrefGetFlag(uint32_t flag) = 0;
    virtual uint32_t PrefGetValue(uint32_t value) = 0;
    virtual void PrefSetValue(uint32_t value, uint32_t data) = 0;

    // Gamepad stick (index 1: the camera stick).
    virtual Vec2 GamepadStick(uint32_t stick) = 0;
    // The frame system's UI input switch and cursor.
    virtual bool FrameIsInputEnabled() = 0;
    virtual void FrameEnableInput(bool enable) = 0;
    virtual bool FrameIsCursorShown() = 0;
    virtual void FrameShowCursor(bool show) = 0;

    virtual IAvAgent* ViewpointAv() = 0;
    virtual IAvAgent* ControlledCharacterAv() = 0;
    // A character's view; null while it has none.
    virtual IAvAgent* CharacterAv(CharClient::CCharacter* character) = 0;
    virtual Vec3 MovementHeading() = 0;
    virtual Vec3 MovementMoveVector() = 0;
    virtual bool GadgetCameraMayPass(uint32_t agentId) = 0;
    virtual bool MinipetBattle(Vec3* position, float* heading) = 0;

    virtual bool CinemaGetCamera(Vec3* eye, Vec3* center, Vec3* up, float* fov) = 0;
    virtual bool CinemaIsCoveringWorld() = 0;
    virtual void CinemaRenderLayer(uint32_t layer) = 0;
    virtual void CinemaSetDepthRange(float zNear, float zFar) = 0;
};

}  // namespace WorldViewInt

WorldViewInt::IHost* WorldViewHost();
// Installs a host (null: the one over the real modules).
void WorldViewHostSet(WorldViewInt::IHost* host);
