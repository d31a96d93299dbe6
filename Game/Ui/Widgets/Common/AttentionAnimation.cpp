#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include "Engine/Frame/FrRect.h"

namespace {

int32_t AnimationProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId AttentionAnimationCreate(FrameId parent, int32_t childCode, uint32_t styles, int32_t order) {
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    const FrameId frame = FrameCreate(parent, styles | FRAME_STYLE_PARENT_LAYOUT, childCode, AnimationProc, nullptr);
    if (frame)
        FrameSetZOrder(frame, order);
    return frame;
}

void AttentionAnimationSetCenter(FrameId parent, int32_t childCode, Vec2 point) {
    if (const FrameId frame = FrameGetChild(parent, childCode))
        FrameSetPlacement(frame, point, {1.0f, 1.0f});
}
