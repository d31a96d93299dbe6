#include "Game/Ui/Widgets/AgentStatus/AsBang.h"

#include "Engine/Frame/FrRect.h"

#include <algorithm>

namespace Ui::AgentStatus {

BangScale BangScaleForDepth(float z) {
    const float q = std::max((z - 240.0f) * 0.75f + 240.0f, 0.01f);
    const float k = std::max(std::min(240.0f / q, 10.0f), 0.3f);
    return {k, std::clamp(1.0f - (k - 1.3f) / 1.3f, 0.0f, 1.0f)};
}

RectF BangPlace(Vec2 anchor, Vec2 nativeSize, float k) {
    const Vec2 size = {nativeSize.x * k, nativeSize.y * k};
    const float lift = k < 1.0f ? (k - 1.0f) * 0.75f + 1.0f : k;
    const Vec2 at = FrameRoundToPixel({anchor.x - size.x * 0.5f, anchor.y - size.y + 130.0f * lift});
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

float BangScaleValue(float d2, float farDistance, float nearDistance) {
    const float nearSq = nearDistance * nearDistance;
    const float t = (d2 - nearSq) / (farDistance * farDistance - nearSq);
    return std::clamp(0.5f + (0.05f - 0.5f) * t, 0.0f, 1.0f);
}

}  // namespace Ui::AgentStatus
