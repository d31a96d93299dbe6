/*
 * Answers the agent presentation's camera and screen queries from the world view, and supplies its
 * selection effects with a preference and a ring model. Camera position and direction come
 * straight from the world view's GetCamera, while projection and rays go through GameWorldView,
 * which gives null unless the game renderer and its camera are ready. A query that returns false
 * leaves the caller's outputs unwritten.
 */
#include "Game/View/ViewAvHost.h"

#include "Game/AgentView/AvShadowEngine.h"

#include "Game/Pref/Pref.h"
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

// Shares the depth version's checks, so a point without a positive distance fails here too.
bool CAvHost::ProjectToScreen(const Vec3& point, float* x, float* y) {
    float depth = 0.0f;
    return ProjectToScreenDepth(point, x, y, &depth);
}

namespace {

// The world view while the game renderer draws it (only that one has a
// world camera to project and cast rays with), else null.
WorldViewInt::CContext* GameWorldView() {
    // Existence is tested first, since the context is dereferenced right after it is fetched.
    if (!WorldViewExists())
        return nullptr;
    WorldViewInt::CContext* view = WorldViewContextGet();
    if (view->GetRendererKind() != WV_RENDERER_GAME || !view->GetRenderer() || !view->IsCameraAvailable())
        return nullptr;
    return view;
}

}  // namespace

bool CAvHost::ProjectToScreenDepth(const Vec3& point, float* x, float* y, float* depth) {
    WorldViewInt::CContext* view = GameWorldView();
    if (!view)
        return false;
    Vec2 screen{};
    float distance = 0.0f;
    view->ProjectToScreen(point, &screen, &distance);
    // Zero and negative distances are refused; written as a negated comparison, the test refuses
    // NaN as well.
    if (!(distance > 0.0f))
        return false;
    *x = screen.x;
    *y = screen.y;
    *depth = distance;
    return true;
}

bool CAvHost::GetScreenRay(float x, float y, Vec3* origin, Vec3* direction) {
    WorldViewInt::CContext* view = GameWorldView();
    if (!view)
        return false;
    const float point[2] = {x, y};
    view->GetWorldRay(point, origin, direction);
    return true;
}

void CAvHost::ShakeCamera(float magnitude, float holdSeconds, float fadeSeconds) {
    // The simple shake: an amplitude held for a time, then faded out.
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->StartCameraShake(0, magnitude, 0.0f, holdSeconds, fadeSeconds);
}

// PrefFlag hands its flag to PrefGetFlag unconverted, so the two constants must be equal; if they
// drift apart, the build stops here.
static_assert(AgentView::AV_PREF_SELECTION_EFFECTS == PREF_FLAG_SHOW_SELECTION_EFFECTS);

bool CAvSelectionHost::PrefFlag(uint32_t flag) {
    return PrefGetFlag(flag) != 0;
}

AgentView::IAvRingModel* CAvSelectionHost::CreateRingModel() {
    return AgentView::AvEngineCreateRingModel();
}

}  // namespace View

View::CAvHost* ViewAvHost() {
    static View::CAvHost s_host;
    return &s_host;
}

View::CAvSelectionHost* ViewAvSelectionHost() {
    static View::CAvSelectionHost s_host;
    return &s_host;
}
