/*
 * Shows a marker's coded text and, for a task-region marker, a row with the matching objective.
 * Create builds the children once from the parameter; layout and measuring later find them again
 * by child code, so the frame stores no state of its own. MarkerObjective goes from the controlled
 * player's task through the sub-region to the objective, and a null at the end of that path leaves
 * the tip with its text only.
 */
#include "Game/Ui/Widgets/ToolTip/TtMarker.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTask.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Ui/Widgets/ObjectiveList/OblObjective.h"

#include <algorithm>

namespace Ui::ToolTip {

namespace {

constexpr int32_t CHILD_TEXT = 0;
constexpr int32_t CHILD_OBJECTIVE = 2;
constexpr int32_t TEXT_STYLE = 22;

// The objective of the task-region marker's sub-region, from the
// controlled player's task of the marker; null when there is none.
ObjectiveClient::IObjective* MarkerObjective(const MarkerClient::IMarker& marker) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player) {
        LogPrintf(LOG_ERROR, "Ui: a task-region marker tooltip without a controlled player (player)");
        return nullptr;
    }
    // The task may be null when the player doesn't hold it; the loop condition then skips the
    // search and null is returned.
    const CharClient::CTaskRegion* task = player->GetTaskMgr()->GetActiveTaskRegion(marker.GetTaskRegionId());
    const uint32_t regionId = marker.GetSubRegionId();
    for (uint32_t i = 0; task && i < task->GetSubRegionCount(); ++i) {
        const CharClient::CTaskSubRegion* subRegion = task->GetSubRegion(i);
        // The sub-region is matched by its data id, but the objective is looked up by its value.
        // If sub-region 2 has the value 12, a marker for sub-region 2 leads to objective 12.
        if (!subRegion || subRegion->GetSubRegionDataId() != regionId)
            continue;
        ObjectiveClient::IContext* objectives = ObjectiveClientContext();
        // The first match settles the result: when its objective is unknown the search doesn't go
        // on to later sub-regions.
        return objectives ? objectives->GetObjective(subRegion->GetSubRegionValue()) : nullptr;
    }
    return nullptr;
}

class CMarkerTip final : public TCtlInstance<CMarkerTip> {
public:
    void Create(const FrameParam* createParam) {
        const TtMarkerParam* param = createParam ? createParam->As<const TtMarkerParam>() : nullptr;
        // A tip without text stays an empty frame. The layout and measuring code below therefore
        // checks for each child before using it.
        if (!param || !param->codedText) {
            LogPrintf(LOG_ERROR, "Ui: a marker tooltip without its text (createParams.codedText)");
            return;
        }
        const FrameId text = FrameCreate(ThisFrame(), 0x30, CHILD_TEXT, CtlTextProc, nullptr);
        CtlTextSetStyle(text, TEXT_STYLE);
        CtlTextSetText(text, param->codedText);
        // The marker is optional, so it is tested before it is asked for its kind.
        if (param->marker && param->marker->IsTaskRegionMarker())
            Ui::ObjectiveList::ObjectiveRowCreate(ThisFrame(), CHILD_OBJECTIVE, MarkerObjective(*param->marker), 0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The parameter is read as a layout record for the layout message only; for other messages
        // p1 may hold something else.
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (!rec)
            return;
        // A local copy, passed by address to both placements. The objective goes first, and the
        // text is placed in the margins as that call leaves them.
        RectF margins = rec->content;
        if (const FrameId objective = FrameGetChild(ThisFrame(), CHILD_OBJECTIVE))
            FramePlaceInMargins(objective, 0x105, &margins, nullptr);
        if (const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT))
            FramePlaceInMargins(text, 0x6, &margins, nullptr);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const FrameId text = FrameGetChild(ThisFrame(), CHILD_TEXT);
        // Without a text child the caller's size is left untouched.
        if (!query || !query->nativeSize || !text)
            return 0;
        Vec2 size = FrameMeasureNativeSize(text, {query->availableWidth, query->availableHeight});
        if (const FrameId objective = FrameGetChild(ThisFrame(), CHILD_OBJECTIVE)) {
            const Vec2 row = FrameMeasureNativeSize(objective, {query->availableWidth, query->availableHeight});
            // The two are stacked, so the wider width counts and the heights add up: a text of 120
            // by 20 over a row of 90 by 30 gives 120 by 50.
            size = {std::max(size.x, row.x), size.y + row.y};
        }
        *query->nativeSize = size;
        return 0;
    }
};

}  // namespace

int32_t TtMarkerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CMarkerTip::Proc(hdr, p1, p2);
}

}  // namespace Ui::ToolTip
