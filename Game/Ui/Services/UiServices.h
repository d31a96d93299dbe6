#pragma once
// What the world map model uses of the game UI: the world map renderers,
// the UI material cache (MaterialCache/McMaterial.h), the confidence
// colours of level differences.

#include "Core/Basics/Types.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace WorldMapModel {
class IWorldMapObject;
class IWorldMapModelContext;
}

namespace Ui {
namespace WorldMapManagers {

// A renderer of world map objects (the world map window, the compass, the
// task region).
class IRendererManager {
public:
    virtual ~IRendererManager() = default;
    virtual void AddToScene(WorldMapModel::IWorldMapObject* object, uint32_t layer) = 0;
    virtual void RemoveFromScene(WorldMapModel::IWorldMapObject* object) = 0;
    virtual void Resort(WorldMapModel::IWorldMapObject* object, uint32_t layer) = 0;
    virtual uint32_t GetVisibleFloor() const = 0;
    virtual uint32_t GetFocusFloor() const = 0;
    virtual float GetDimming() const = 0;
    virtual float GetZoom() const = 0;
    virtual float GetIconScale() const = 0;
    // A position of the coordinate type (0 continent, 1 map) in the
    // renderer's own space.
    virtual void ToRenderer(const float in[2], uint32_t coordType, float out[2]) const = 0;
};

}  // namespace WorldMapManagers

}  // namespace Ui

// The world map model as the world map services reach it: the model's own
// module installs it at start-up (it sits below them yet links against
// them, so they cannot name its getter); null before.
WorldMapModel::IWorldMapModelContext* UiGetWorldMapModel();
void UiSetWorldMapModel(WorldMapModel::IWorldMapModelContext* model);

namespace Agent {
class IAgent;
}

namespace Ui {

// Whether an agent is on the player's side: the agent of the locally
// controlled character, or one its kennel reports as its own; false for
// null.
bool IsOwnSideAgent(Agent::IAgent* agent);

}  // namespace Ui
