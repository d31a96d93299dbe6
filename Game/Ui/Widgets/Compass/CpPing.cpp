/*
 * Draws a ping on the compass edge as a solid marker whose opacity follows the ping's fade.
 * ControlMessage turns the per-frame ADVANCE message on when the icon reaches the edge and off
 * when it leaves. While it is on, each ADVANCE invalidates the content, and the next build reads
 * the fade afresh.
 */
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Compass/CpArt.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/WorldMapModel/WmmKinds.h"

#include <algorithm>
#include <cmath>

namespace Ui::Compass {

using namespace WorldMapModel;

uint32_t CpPingColor(float fade) {
    // The clamp keeps alpha within 0 to 255, so the shift into the top byte cannot overflow. A
    // fade of 0.5 gives lround(127.5) = 128, hence 0x80FF0000.
    const float clamped = std::clamp(fade, 0.0f, 1.0f);
    const auto alpha = static_cast<uint32_t>(std::lround(clamped * 255.0f));
    return alpha * 0x1000000u + 0xFF0000u;
}

void CPingFrame::Create(const FrameParam* createParam) {
    IWorldMapModel* model = nullptr;
    WorldMapManagers::IRendererManager* manager = nullptr;
    if (CpIconTake(createParam, WORLD_MAP_MODEL_TYPE_PING, &model, &manager))
        m_ping = model->GetPing();
}

void CPingFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && m_onEdge && m_ping)
            CpDrawSolid(ThisFrame(), CpPingColor(m_ping->GetFade()), rec->content);
    }
}

void CPingFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != WorldMapManagers::RENDERER_OBJECT_MSG_ON_EDGE)
        return;
    const bool onEdge = p1.Value() != 0;
    FrameInvalidateContent(ThisFrame());
    // ADVANCE is registered and unregistered on a change of state only, which keeps the two calls
    // paired.
    if (onEdge == m_onEdge)
        return;
    m_onEdge = onEdge;
    if (onEdge)
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    else
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

}  // namespace Ui::Compass
