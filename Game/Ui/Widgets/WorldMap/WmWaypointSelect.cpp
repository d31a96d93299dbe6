/*
 * Builds a small dialog of icon buttons, one per waypoint type, and reports the chosen type with
 * its map point to the window that opened it. WorldMapWaypointPopup creates the dialog and hands
 * the point to the page, which keeps it until a click. Each button's child code is its waypoint
 * type; layout, measuring and click handling all rely on that.
 */
#include "Game/Ui/Widgets/WorldMap/WmWaypointSelect.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Text/Text.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <algorithm>

namespace Ui::WorldMap {

namespace {

constexpr uint32_t BUTTON_STYLES = 48;
constexpr uint32_t DIALOG_STYLES = 52;
constexpr uint32_t PAGE_STYLES = 49;
constexpr uint32_t BUTTON_NOTIFY_CLICK = 3;
// The client marker kind of waypoint type 0.
constexpr uint32_t CLIENT_WAYPOINT_FIRST = 5;

}  // namespace

void CWaypointSelectPage::Create(const FrameParam* createParam) {
    const Vec2* point = createParam ? createParam->As<const Vec2>() : nullptr;
    // Without a point a choice would have no place to refer to, so no buttons are made.
    if (!point) {
        LogPrintf(LOG_ERROR, "WorldMap: a waypoint popup without its point (msg.createParam)");
        return;
    }
    m_mapPoint = *point;
    for (uint32_t type = 0; type < WAYPOINT_POPUP_TYPES; ++type) {
        // Waypoint types map to consecutive marker kinds from 5 upwards, so type 1 asks for kind
        // 6.
        const Content::CMarkerDef* def = MarkerClient::MarkerClientKindDef(CLIENT_WAYPOINT_FIRST + type);
        if (!def) {
            LogPrintf(LOG_ERROR, "WorldMap: no marker definition for waypoint type %u (markerDef)", type);
            // A type without a definition gets no button, but the others keep their codes, so a
            // click still reports the right type.
            continue;
        }
        const wchar* icon = def->GetFileIcon().str;
        CtlBtnIconParams params{WAYPOINT_POPUP_BUTTON_SIZE,
                                WAYPOINT_POPUP_BUTTON_SIZE,
                                {0.0f, 0.0f, WAYPOINT_POPUP_BUTTON_SIZE, WAYPOINT_POPUP_BUTTON_SIZE},
                                {icon, icon, icon, icon}};
        const FrameId button = FrameCreate(ThisFrame(), BUTTON_STYLES, static_cast<int32_t>(type), CtlBtnIconProc, &params);
        // The icon button shows its text as its tooltip.
        if (button && def->m_TextDescription)
            FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(def->m_TextDescription), 0);
    }
}

void CWaypointSelectPage::Layout() {
    float x = 0.0f;
    for (uint32_t type = 0; type < WAYPOINT_POPUP_TYPES; ++type) {
        const FrameId button = FrameGetChild(ThisFrame(), static_cast<int32_t>(type));
        // Skipped types take no space; x moves on only past buttons that exist.
        if (!button)
            continue;
        const Vec2 size = FrameMeasureNativeSize(button, {0.0f, 0.0f});
        FrameSetPlacement(button, {x, 0.0f}, size);
        x += size.x + WAYPOINT_POPUP_SPACING;
    }
}

void CWaypointSelectPage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        Layout();
        return;
    }
    if (msgId != FRAME_MSG_CHILD_NOTIFY)
        return;
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    // Child codes are signed, so negatives are rejected before the code is cast to an unsigned
    // type.
    if (!rec || rec->notifyId != BUTTON_NOTIFY_CLICK || rec->childCode < 0 ||
        rec->childCode >= static_cast<int32_t>(WAYPOINT_POPUP_TYPES))
        return;
    WaypointChoice choice{static_cast<uint32_t>(rec->childCode), m_mapPoint.x, m_mapPoint.y};
    // The dialog's parent is the window.
    const FrameId dialog = FrameGetParent(ThisFrame());
    // Sent before the dialog is closed. The record is a local, so the pointer is valid only while
    // this function runs.
    FrameNotifyParent(dialog, WAYPOINT_POPUP_NOTIFY_CHOSEN, choice.type, &choice);
    FrameClose(dialog);
}

int32_t CWaypointSelectPage::NativeSize(FrameParam p1) {
    // Starts with the gaps between the types, one fewer than their number. Widths are then added
    // up, while the height is that of the tallest button.
    Vec2 size{WAYPOINT_POPUP_SPACING * (WAYPOINT_POPUP_TYPES - 1), 0.0f};
    for (uint32_t type = 0; type < WAYPOINT_POPUP_TYPES; ++type) {
        if (const FrameId button = FrameGetChild(ThisFrame(), static_cast<int32_t>(type))) {
            const Vec2 b = FrameMeasureNativeSize(button, {0.0f, 0.0f});
            size.x += b.x;
            size.y = std::max(size.y, b.y);
        }
    }
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = size;
    return 0;
}

void WorldMapWaypointPopup(FrameId window, Vec2 framePoint, Vec2 mapPoint) {
    // The child code is fixed, so an earlier popup is removed before a new one takes the same code
    // in this window.
    if (const FrameId old = FrameGetChild(window, WORLD_MAP_CHILD_WAYPOINT_POPUP))
        FrameDestroy(old);
    // The page receives a pointer to this function's own parameter and copies the point in Create,
    // so it does not depend on the pointer afterwards.
    const FrameId dialog = CtlDialogCreate(window, DIALOG_STYLES, WORLD_MAP_CHILD_WAYPOINT_POPUP, PAGE_STYLES,
                                           &CWaypointSelectPage::Proc, &mapPoint);
    if (!dialog)
        return;
    CtlDialogSetBackgroundBase(dialog, 28);
    CtlDialogSetBackgroundMask(dialog, 6);
    CtlDialogSetBackgroundMask2(dialog, 6);
    CtlDialogSetBorder(dialog, 2);
    CtlDialogSetMargins(dialog, 5.0f, 5.0f, 5.0f, 5.0f);
    // Placed last, so the dialog is measured after its border and margins have been set.
    FrameSetPlacement(dialog, framePoint, FrameMeasureNativeSize(dialog, {0.0f, 0.0f}));
}

}  // namespace Ui::WorldMap
