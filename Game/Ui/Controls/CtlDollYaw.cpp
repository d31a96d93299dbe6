/*
 * Accumulates mouse drags into a yaw. Create enables the mouse input, a press captures the mouse,
 * and each relative move adds its scaled x to m_yaw and wraps the sum.
 */
#include "Game/Ui/Controls/CtlDollYaw.h"

#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrInput.h"

namespace {

// Left, right and hover.
constexpr uint32_t DOLL_MOUSE_BUTTONS = FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_RIGHT | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t DOLL_CURSOR_DRAG = 2;

}  // namespace

float Ui::DollYawWrap(float yaw) {
    // A single step lands inside the range only for sums strictly between -720 and 720: 370 gives
    // 10, but 800 would give 440.
    if (yaw >= 360.0f)
        return yaw - 360.0f;
    if (yaw <= -360.0f)
        return yaw + 360.0f;
    return yaw;
}

namespace Ui {

void CDollYawControl::Create(const FrameParam* createParam) {
    (void)createParam;
    m_yaw = 0.0f;
    FrameMouseEnable(ThisFrame(), DOLL_MOUSE_BUTTONS);
    FrameSetCursor(ThisFrame(), DOLL_CURSOR_DRAG);
}

void CDollYawControl::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
    if (!mouse)
        return;
    if (msgId == FRAME_MSG_MOUSE_DOWN)
        EventCaptureMouse(static_cast<uint32_t>(mouse->button));
    else if (msgId == FRAME_MSG_MOUSE_RELATIVE)
        m_yaw = DollYawWrap(m_yaw + mouse->x * DOLL_YAW_PER_DRAG);
}

}  // namespace Ui

int32_t DollYawControlProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CDollYawControl::Proc(hdr, p1, p2);
}
