#pragma once
// Marker bangs: an icon floating over an agent that carries a marker with a
// bang image, scaled with its depth.

#include "Core/Basics/Vector.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Ui::AgentStatus {

// A bang's size factor k and opacity at depth z.
struct BangScale {
    float k;
    float opacity;
};
BangScale BangScaleForDepth(float z);
// The bang's rect (bottom-left and size) for its anchor and native size.
RectF BangPlace(Vec2 anchor, Vec2 nativeSize, float k);
// The world shader's scale value of a distance-scaled marker at squared
// distance d2 with its kind's (far, near) range.
float BangScaleValue(float d2, float farDistance, float nearDistance);

// The first sub-manager of the floater manager. The marker client has no
// markers to offer yet, so it creates no bangs; it holds its code range.
class CBangManager final : public CFloaterRange {
public:
    void Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
        InitRange(floaterManagerFrameId, first, term);
    }
    void Shutdown() {}
    Vec3 GetChildWorldPosition(FrameId) { return {0.0f, 0.0f, 0.0f}; }
    void Layout(FrameId, const RectF&, const RectF&) {}
};

}  // namespace Ui::AgentStatus
