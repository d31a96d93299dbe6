#pragma once
// The waypoint tooltip: a resurrection shrine's name and, with style
// WAYPOINT_STYLE_COST, its travel cost.

#include "Engine/Controls/CtlInstance.h"

namespace Content {
struct CPointOfInterestDef;
}
namespace MarkerClient {
class IMarker;
}

namespace Ui::ToolTip {

constexpr uint32_t WAYPOINT_STYLE_COST = 0x100;
enum : int32_t {
    WAYPOINT_CHILD_COST = 0,
    WAYPOINT_CHILD_NOTE = 1,
    WAYPOINT_CHILD_NAME = 2,
};
constexpr uint32_t WAYPOINT_TEXT_LOCKED = 158831;
constexpr uint32_t WAYPOINT_TEXT_COST = 49036;

class IWaypoint {
public:
    // A resurrection shrine's marker: shows its point of interest.
    virtual void SetMarker(const MarkerClient::IMarker* marker) = 0;
    virtual void SetPointOfInterest(const Content::CPointOfInterestDef* poiDef) = 0;

protected:
    ~IWaypoint() = default;
};

class CWaypoint final : public TFrame<CWaypoint, IWaypoint> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetMarker(const MarkerClient::IMarker* marker) override;
    void SetPointOfInterest(const Content::CPointOfInterestDef* poiDef) override;
    uint32_t GetCost() const { return m_cost; }

private:
    uint32_t m_cost = 0;
};

}  // namespace Ui::ToolTip
