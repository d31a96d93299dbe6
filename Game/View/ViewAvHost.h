#pragma once
// The agent presentation's host in the running game: the camera position
// from the world view.

#include "Game/AgentView/AgentViewContext.h"

namespace View {

class CAvHost final : public AgentView::IAvHost {
public:
    bool GetCameraPosition(Vec3* position) override;
    bool GetCameraDirection(Vec3* direction) override;
};

}  // namespace View

// The host the view installs while it runs.
View::CAvHost* ViewAvHost();
