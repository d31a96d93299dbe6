#include "Game/View/ViewAvHost.h"

#include "Game/WorldView/WorldViewContext.h"
#include "Game/WorldView/WvContext.h"

namespace View {

bool CAvHost::GetCameraPosition(Vec3* position) {
    float eye[3] = {};
    float direction[3] = {};
    if (!WorldViewContext()->GetCamera(eye, direction))
        return false;
    *position = Vec3{eye[0], eye[1], eye[2]};
    return true;
}

bool CAvHost::GetCameraDirection(Vec3* direction) {
    float eye[3] = {};
    float forward[3] = {};
    if (!WorldViewContext()->GetCamera(eye, forward))
        return false;
    *direction = Vec3{forward[0], forward[1], forward[2]};
    return true;
}

bool CAvHost::ProjectToScreen(const Vec3& point, float* x, float* y) {
    // Only the game renderer has a world camera to project with.
    if (!WorldViewExists())
        return false;
    WorldViewInt::CContext* view = WorldViewContextGet();
    if (view->GetRendererKind() != WV_RENDERER_GAME || !view->GetRenderer() || !view->IsCameraAvailable())
        return false;
    Vec2 screen{};
    float depth = 0.0f;
    view->ProjectToScreen(point, &screen, &depth);
    if (!(depth > 0.0f))
        return false;
    *x = screen.x;
    *y = screen.y;
    return true;
}

void CAvHost::ShakeCamera(float magnitude, float holdSeconds, float fadeSeconds) {
    // The simple shake: an amplitude held for a time, then faded out.
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->StartCameraShake(0, magnitude, 0.0f, holdSeconds, fadeSeconds);
}

}  // namespace View

View::CAvHost* ViewAvHost() {
    static View::CAvHost s_host;
    return &s_host;
}
