#pragma once
// The agent presentation's host in the running game: the world view's
// camera, its projection and its shakes.

#include "Game/AgentView/AgentViewContext.h"

namespace View {

class CAvHost final : public AgentView::IAvHost {
public:
    bool GetCameraPosition(Vec3* position) override;
    bool GetCameraDirection(Vec3* direction) override;
    bool ProjectToScreen(const Vec3& point, float* x, float* y) override;
    bool ProjectToScreenDepth(const Vec3& point, float* x, float* y, float* depth) override;
    bool GetScreenRay(float x, float y, Vec3* origin, Vec3* direction) override;
    void ShakeCamera(float magnitude, float holdSeconds, float fadeSeconds) override;
};

}  // namespace View

// The host the view installs while it runs.
View::CAvHost* ViewAvHost();
