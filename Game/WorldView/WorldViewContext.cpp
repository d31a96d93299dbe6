/*
 * Adapts the view's interface to the world view, which lives only between Start and Stop. Each
 * call first checks that the world view exists, so a call that comes too early or too late does
 * nothing, or gives a fallback answer if it has to return something. Renderer choice goes to the
 * world view's internal context, the rest to the world view itself. The slot at the end hands out
 * this bridge unless another context was installed.
 */
#include "Game/WorldView/WorldViewContext.h"

#include "Core/Common/ContextSlot.h"
#include "Game/WorldView/WvContext.h"

namespace {

// The view's calls, carried to the world view: start and stop create and
// destroy it; the camera mode of a view picks the renderer (0 none, 1 the
// cinema renderer, 2 the game renderer once one is prepared).
class CBridge final : public WorldViewDrive::IContext {
public:
    void Start() override {
        // A second Start keeps the world view that is already there.
        if (!WorldViewExists())
            WorldViewCreate();
    }
    void Stop() override {
        if (WorldViewExists())
            WorldViewDestroy();
    }
    void Advance(float seconds, float unscaledSeconds) override {
        if (WorldViewExists())
            WorldView()->Advance(seconds, unscaledSeconds);
    }
    void Render(float frameSeconds, uint32_t pass) override {
        if (WorldViewExists())
            WorldView()->Render(frameSeconds, pass);
    }
    void GetProjection(float* value0, float* value1) override {
        // Without a world view the answer is 1 and 2, not the 0 and 0 of the interface's default
        // body.
        if (WorldViewExists()) {
            WorldView()->GetDepthRange(value0, value1);
            return;
        }
        *value0 = 1.0f;
        *value1 = 2.0f;
    }
    void SetViewport(float left, float top, float right, float bottom) override {
        const float rect[4] = {left, top, right, bottom};
        if (WorldViewExists())
            WorldView()->SetViewport(rect);
    }
    void PlaceCamera(const float* position, float facing) override {
        if (WorldViewExists())
            WorldView()->PrepareGameRenderer(position, facing, 1);
    }
    void SetCameraMode(uint32_t mode) override {
        if (!WorldViewExists())
            return;
        WorldViewInt::CContext* context = WorldViewContextGet();
        switch (mode) {
            case 1:
                context->UseCinemaRenderer();
                break;
            case 2:
                // With no game renderer in use or prepared, the request is dropped and the current
                // renderer stays. PlaceCamera is the call here that asks for one to be prepared,
                // so it has to come first.
                if (context->GetRendererKind() == WV_RENDERER_GAME || context->GetPreparedGameRenderer())
                    context->UseGameRenderer();
                break;
            // Mode 0 lands here, and so does any value other than 1 and 2.
            default:
                context->ReleaseRenderers();
                break;
        }
    }
    void TurnCamera(float yaw, float pitch) override {
        if (WorldViewExists() && WorldView()->IsCameraAvailable())
            WorldView()->SetCameraYawPitch(yaw, pitch);
    }
    bool GetCamera(float* position, float* direction) override {
        // On false, position and direction are left unwritten.
        if (!WorldViewExists() || !WorldView()->IsCameraAvailable())
            return false;
        Vec3 eye, center;
        float fov;
        WorldView()->GetCameraPose(1, &eye, &center, &fov);
        position[0] = eye.x;
        position[1] = eye.y;
        position[2] = eye.z;
        // Not normalized: eye (0, 0, -100) and center (0, 300, -100) give (0, 300, 0).
        direction[0] = center.x - eye.x;
        direction[1] = center.y - eye.y;
        direction[2] = center.z - eye.z;
        return true;
    }
    void DisableWorldRender() override {
        if (WorldViewExists())
            WorldView()->DisableWorldRender();
    }
    void EnableWorldRender() override {
        if (WorldViewExists())
            WorldView()->EnableWorldRender();
    }
    void OnMapDestroyed() override {
        if (WorldViewExists())
            WorldView()->ReleaseRenderers();
    }
    void ReleaseMapCollision() override {
        if (WorldViewExists())
            WorldView()->ReleaseMapCollision();
    }
};

TContextSlot<WorldViewDrive::IContext, CBridge> s_slot;

}  // namespace

WorldViewDrive::IContext* WorldViewContext() {
    return s_slot.Get();
}

void WorldViewContextSet(WorldViewDrive::IContext* context) {
    s_slot.Set(context);
}
