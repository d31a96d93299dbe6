#pragma once
// The waypoint selection popup of the world map: a squad leader's click
// offers the four kinds of player waypoint; the chosen one is set at the
// clicked point.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::WorldMap {

constexpr int32_t WORLD_MAP_CHILD_WAYPOINT_POPUP = 0x600000d;
constexpr uint32_t WAYPOINT_POPUP_TYPES = 4;
constexpr float WAYPOINT_POPUP_SPACING = 10.0f;
constexpr float WAYPOINT_POPUP_BUTTON_SIZE = 32.0f;
// The popup tells the window the chosen kind (value) with the point (data).
constexpr uint32_t WAYPOINT_POPUP_NOTIFY_CHOSEN = 3;

struct WaypointChoice {
    uint32_t type;
    float x, y;
};

class IWaypointSelectPage {
protected:
    ~IWaypointSelectPage() = default;
};

class CWaypointSelectPage final : public TFrame<CWaypointSelectPage, IWaypointSelectPage> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    Vec2 GetMapPoint() const { return m_mapPoint; }

private:
    void Layout();

    Vec2 m_mapPoint{};
};

// Replaces the window's popup with one for the map point, placed with its
// lower-left corner at the frame point.
void WorldMapWaypointPopup(FrameId window, Vec2 framePoint, Vec2 mapPoint);

}  // namespace Ui::WorldMap
