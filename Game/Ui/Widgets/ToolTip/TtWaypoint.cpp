/*
 * Shows a waypoint's name, a note and, with the cost style, a money meter. Create makes the empty
 * children, so it has to run before SetMarker or SetPointOfInterest fills them. SetMarker only
 * finds the point of interest and passes it on; SetPointOfInterest does the filling and may be
 * called again for another one. Layout and measuring walk the same children in the same order.
 */
#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Widgets/Common/Meter.h"

#include <algorithm>

namespace Ui::ToolTip {

namespace {

// Used for the note when the tip has no cost style, so the note child receives a text either way.
constexpr uint32_t TEXT_MISSING = 49789;

}  // namespace

void CWaypoint::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The style decides whether the meter exists at all; later code looks the child up and skips
    // it when absent.
    if (FrameTestStyles(self, WAYPOINT_STYLE_COST))
        FrameCreate(self, 0x130, WAYPOINT_CHILD_COST, &MoneyMeter::Proc, nullptr);
    CtlTextSetStyle(FrameCreate(self, 0x30, WAYPOINT_CHILD_NAME, CtlTextProc, nullptr), 21);
    CtlTextSetStyle(FrameCreate(self, 0x30, WAYPOINT_CHILD_NOTE, CtlTextProc, nullptr), 22);
}

void CWaypoint::SetMarker(const MarkerClient::IMarker* marker) {
    // On a bad marker the tip keeps what it showed before.
    if (!marker || !marker->IsResShrineMarker()) {
        LogPrintf(LOG_ERROR, "Waypoint tooltip: no shrine marker (marker->IsResShrineMarker())");
        return;
    }
    // The cast may yield null for a definition of another kind, which SetPointOfInterest reports.
    SetPointOfInterest(Content::ContentDefCast<Content::CPointOfInterestDef>(marker->GetResShrineDef()));
}

void CWaypoint::SetPointOfInterest(const Content::CPointOfInterestDef* poiDef) {
    if (!poiDef) {
        LogPrintf(LOG_ERROR, "Waypoint tooltip: no point of interest (poiDef)");
        return;
    }
    const FrameId self = ThisFrame();
    const wchar* name = ContentTextToString(poiDef->m_TextName);
    PointOfInterestClient::IContext* pois = PointOfInterestClientContext();
    const PointOfInterestClient::IPointOfInterest* poi = pois ? pois->GetPointOfInterest(poiDef->m_DataId) : nullptr;
    // A point the context doesn't know is no error: it shows under its plain name.
    if (poi) {
        const PointOfInterestClient::IPointOfInterestResurrectionShrine* shrine = poi->GetResurrectionShrine();
        // A point that is no shrine is logged, yet the name, cost and note are still filled in.
        if (!shrine)
            LogPrintf(LOG_ERROR, "Waypoint tooltip: point of interest %u is no shrine (poiShrine)", poiDef->m_DataId);
        else if (!shrine->IsTeamUsable())
            name = TextEncodeIdArgs(WAYPOINT_TEXT_LOCKED, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)});
    }
    CtlTextSetText(FrameGetChild(self, WAYPOINT_CHILD_NAME), name);
    CharClient::CContext* chars = CharClientContext();
    const CharClient::ICharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    // The cost depends on whether the controlled character is dead; no character counts as alive,
    // and without a context the cost is 0. It is stored even when there is no meter, so GetCost
    // answers for a tip of either style.
    m_cost = pois ? pois->GetTravelCost(poiDef->m_DataId, character && character->IsDead()) : 0;
    if (const FrameId meter = FrameGetChild(self, WAYPOINT_CHILD_COST))
        FrameSendMsg(meter, METER_MSG_SET_VALUE, m_cost, nullptr);
    CtlTextSetText(FrameGetChild(self, WAYPOINT_CHILD_NOTE),
                   TextEncodeId(FrameTestStyles(self, WAYPOINT_STYLE_COST) ? WAYPOINT_TEXT_COST : TEXT_MISSING));
}

void CWaypoint::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    RectF margins = rec->content;
    // The order here is the order of placement, name first, and not that of the child codes. All
    // placements share the one margins record, so the order matters.
    for (int32_t code : {WAYPOINT_CHILD_NAME, WAYPOINT_CHILD_COST, WAYPOINT_CHILD_NOTE})
        if (const FrameId child = FrameGetChild(self, code))
            FramePlaceInMargins(child, 0x114, &margins, nullptr);
}

int32_t CWaypoint::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    // Widths take the maximum and heights add up: a name of 80 by 16, a cost of 40 by 12 and a
    // note of 100 by 14 give 100 by 42.
    for (int32_t code : {WAYPOINT_CHILD_NAME, WAYPOINT_CHILD_COST, WAYPOINT_CHILD_NOTE}) {
        if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
            const Vec2 s = FrameGetNativeSize(child);
            size.x = std::max(size.x, s.x);
            size.y += s.y;
        }
    }
    *query->nativeSize = size;
    // The size goes back through the query; the return value carries nothing.
    return 0;
}

}  // namespace Ui::ToolTip
