#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include "Engine/Frame/FrRect.h"

namespace {

int32_t AttentionProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId AttentionAnimationCreate(FrameId parentId, int32_t childCode, uint32_t style, int32_t order) {
    if (const FrameId old = FrameGetChild(parentId, childCode))
        FrameDestroy(old);
    const FrameId id = FrameCreate(parentId, style & ~0xFFFFu, childCode, &AttentionProc, nullptr);
    if (id)
        FrameSetZOrder(id, order);
    return id;
}

void AttentionAnimationSetCenter(FrameId parentId, int32_t childCode, const Vec2& point) {
    if (const FrameId id = FrameGetChild(parentId, childCode))
        FrameSetPlacement(id, {point.x - 0.5f, point.y - 0.5f}, {1.0f, 1.0f});
}
