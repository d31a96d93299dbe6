#pragma once
// The agent presentation's hosts in the running game: the world view's
// camera, its projection and its shakes; the selection effects' display
// preference and their ring.

#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvSelectionEffect.h"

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

class CAvSelectionHost final : public AgentView::IAvSelectionHost {
public:
    bool PrefFlag(uint32_t flag) override;
    AgentView::IAvRingModel* CreateRingModel() override;
};

}  // namespace View

// The hosts the view installs while it runs.
View::CAvHost* ViewAvHost();
View::CAvSelectionHost* ViewAvSelectionHost();
