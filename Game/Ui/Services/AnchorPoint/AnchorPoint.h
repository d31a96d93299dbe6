#pragma once
// Anchor points: numbered screen positions (root coordinates) that UI
// elements publish for each other. Listeners are told once per frame, by
// AnchorPointUpdate, of every point stored since the last update.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

constexpr uint32_t ANCHOR_POINTS = 54;
// The computed points: the root's centre, and half its width at 0.7 of its
// height.
constexpr uint32_t ANCHOR_POINT_SCREEN_CENTER = 54;
constexpr uint32_t ANCHOR_POINT_SCREEN_UPPER = 55;
constexpr uint32_t ANCHOR_POINT_TERM = 56;
// The caller's flag: the element behind the point is shown.
constexpr uint32_t ANCHOR_POINT_FLAG_SHOWN = 1;
constexpr uint32_t ANCHOR_POINT_FLAG_USABLE_END = 2;
constexpr uint32_t ANCHOR_POINT_HINT_ANCHORS = 38;

struct AnchorPoint {
    Vec2 position;
    uint32_t flags;
};

namespace Ui {

class IAnchorPointNotify {
public:
    virtual ~IAnchorPointNotify() = default;
    virtual void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) = 0;
};

}  // namespace Ui

Vec2* AnchorPointGet(Vec2* out, uint32_t id);
uint32_t AnchorPointGetFlags(uint32_t id);
void AnchorPointSet(uint32_t id, const Vec2& position);
void AnchorPointSetFlags(uint32_t id, uint32_t flags);
void AnchorPointSetWithFlags(uint32_t id, const Vec2& position, uint32_t flags);
// point is in the frame's coordinates.
void AnchorPointSetFromFrame(uint32_t frameId, uint32_t id, const Vec2& point);
void AnchorPointAddNotify(Ui::IAnchorPointNotify* listener);
void AnchorPointRemoveNotify(Ui::IAnchorPointNotify* listener);
// The once-per-frame step: each point stored since the last update is told
// to every listener, in ascending id order.
void AnchorPointUpdate();
// The anchor point id of a hint anchor index (below 38).
uint32_t AnchorPointFromHintAnchor(uint32_t index);
// Every stored point back to (0, 0) with flags 0 (the start-up state).
void AnchorPointClearAll();
