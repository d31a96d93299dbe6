/*
 * Turns mouse messages on a map icon into chat links and a name tooltip. Create copies the point's
 * id and name text from the label's layout, and FrameMessage works from those two numbers alone. A
 * link click also broadcasts a request that closes the map.
 */
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"
#include "Game/WorldMapModel/WmmLabel.h"

namespace Ui::WorldMap {

bool WorldMapPoiLinkClick(uint32_t modifiers, uint32_t poiId) {
    // The values are compared whole, not as bits: 2 inserts, 4 sends, and both together (6) match
    // neither and return false.
    if (modifiers == WORLD_MAP_MODIFIER_INSERT_LINK)
        ChatInsertPoiLink(poiId);
    else if (modifiers == WORLD_MAP_MODIFIER_SEND_LINK)
        ChatSendPoiLink(poiId);
    else
        return false;
    // The broadcast passes the address of a zero, which receivers read as the request to close.
    uint32_t close = 0;
    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &close, nullptr);
    return true;
}

void CPointOfInterestFrame::Create(const FrameParam* createParam) {
    using namespace WorldMapModel;
    const auto* param = createParam ? createParam->As<const WorldMapManagers::RendererObjectParam>() : nullptr;
    IWorldMapLabel* label = param && param->model ? param->model->GetLabel() : nullptr;
    const WmmPoiLayout* layout = label ? label->GetPointOfInterestLayout() : nullptr;
    // Leaving here keeps m_poiId at 0, which makes FrameMessage ignore everything.
    if (!layout) {
        LogPrintf(LOG_ERROR, "WorldMap: a point-of-interest icon without its point (pointOfInterest)");
        return;
    }
    m_poiId = layout->poiId;
    m_nameTextId = layout->nameTextId;
}

void CPointOfInterestFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (!m_poiId)
        return;
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
            WorldMapPoiLinkClick(mouse->modifiers, m_poiId);
    } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value() != 0 && m_nameTextId) {
        // The tooltip is a child under a fixed code, so a repeated hover message finds it and
        // makes no second one.
        if (!FrameGetChild(ThisFrame(), WORLD_MAP_POI_CHILD_TOOLTIP))
            CtlDialogCreateDefault(ThisFrame(), WORLD_MAP_POI_CHILD_TOOLTIP, 0, CtlTextProc, TextEncodeId(m_nameTextId));
    }
}

}  // namespace Ui::WorldMap
