#pragma once
// The point-of-interest icon of the world map: it draws nothing (the
// renderer draws the point's icon) and catches the mouse: its name as a
// tooltip, and link clicks.

#include "Engine/Controls/CtlInstance.h"

namespace Ui::WorldMap {

constexpr uint32_t WORLD_MAP_POI_CHILD_FIRST = 0x2000008;
constexpr uint32_t WORLD_MAP_POI_CHILD_TERM = 0x3000008;
constexpr uint32_t WORLD_MAP_POI_MOUSE = 17;
// Modifier values of a click that put a point's chat link into the chat
// input, or send it.
constexpr uint32_t WORLD_MAP_MODIFIER_INSERT_LINK = 2;
constexpr uint32_t WORLD_MAP_MODIFIER_SEND_LINK = 4;
constexpr int32_t WORLD_MAP_POI_CHILD_TOOLTIP = 0;

// A link click on a point of interest: its chat link goes into the chat
// input (modifier 2) or is sent (4) and the map closes. False for other
// modifiers.
bool WorldMapPoiLinkClick(uint32_t modifiers, uint32_t poiId);

class IPointOfInterestFrame {
protected:
    ~IPointOfInterestFrame() = default;
};

class CPointOfInterestFrame final : public TFrame<CPointOfInterestFrame, IPointOfInterestFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    uint32_t GetPoiId() const { return m_poiId; }

private:
    uint32_t m_poiId = 0;
    uint32_t m_nameTextId = 0;
};

}  // namespace Ui::WorldMap
