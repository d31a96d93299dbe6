/*
 * Draws a shrine as an icon on the world map and runs the dialog that asks whether to travel or
 * respawn there. CWorldMapResShrineFrame keeps itself placed and shown through Place, to which its
 * notifications about view, zoom, floor and shrine state lead. A single click starts a timer, and
 * when it fires the parent gets the shrine dialog message; a double click sends the travel request
 * directly. WorldMapShrineDialog opens a CShrineDialogPage, which asks ShrineDialogViewOf and
 * ShrineDialogNotice what to show. Teardown undoes the registrations made in Create.
 */
#include "Game/Ui/Widgets/WorldMap/WmResShrine.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Services/WorldMapManagers/MmResShrineManager.h"
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/ToolTip/TtWaypoint.h"

#include <algorithm>

namespace Ui::WorldMap {

namespace {

constexpr uint32_t CHILD_STYLES = 48;
constexpr uint32_t COST_STYLES = 304;
constexpr float WARNING_SIZE = 32.0f;
constexpr uint32_t WARNING_ART = 0xFFE0A000;
constexpr float ROW_GAP = 5.0f;
// Map flag bit 0 marks maps whose shrines lead out of them.
constexpr uint32_t MAP_FLAG_NOTICE = 0x1;

// A missing or hidden child measures zero, so Measure and Layout can add up sizes without asking
// which children exist.
Vec2 NativeOf(FrameId frame, Vec2 available) {
    return frame && FrameIsShown(frame) ? FrameMeasureNativeSize(frame, available) : Vec2{0.0f, 0.0f};
}

// The warning beside the cost: the player cannot pay from the inventory.
class CShrineWarning final : public TCtlInstance<CShrineWarning> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 16); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawSolid(ThisFrame(), WARNING_ART, rec->content);
        } else if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value() != 0 && !FrameGetChild(ThisFrame(), 0)) {
            // The text takes child code 0, which the condition above tests, so a second mouse-over
            // while it is open creates no other.
            CtlDialogCreateDefault(ThisFrame(), 0, 0, CtlTextProc, TextEncodeId(SHRINE_TEXT_NO_FUNDS));
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            *rec->nativeSize = {WARNING_SIZE, WARNING_SIZE};
        return 0;
    }
};

}  // namespace

// Decides what the dialog shows without touching a frame. Free travel still needs an inventory.
// Example: cost 100 with 60 in the inventory and 50 in the account shows the cost and the warning,
// yet travel is enabled, because 110 covers it.
ShrineDialogView ShrineDialogViewOf(uint32_t cost, uint32_t mode, bool hasInventory, uint32_t inventoryCoins,
                                    uint32_t accountCoins) {
    ShrineDialogView view{};
    if (mode == SHRINE_MODE_RESPAWN)
        view.title = SHRINE_TEXT_RESPAWN;
    else
        view.title = cost ? SHRINE_TEXT_TRAVEL_COST : SHRINE_TEXT_TRAVEL_FREE;
    view.showCost = cost != 0;
    // The warning looks at the inventory alone, while travel below also counts the account.
    view.showWarning = cost != 0 && inventoryCoins < cost;
    // In 64 bits: two purses near the cap must not wrap.
    view.travelEnabled = hasInventory && uint64_t{inventoryCoins} + accountCoins >= cost;
    return view;
}

// Returns the text id of the notice, or 0 for none. The flag test comes first, so a move from a
// flagged instance to an unflagged map gets the flagged notice. With no current map there is no
// notice; an unknown destination counts as another map.
uint32_t ShrineDialogNotice(const Content::CMapDef* current, const Content::CMapDef* destination) {
    if (current && destination && (current->GetFlags() & MAP_FLAG_NOTICE) && !(destination->GetFlags() & MAP_FLAG_NOTICE))
        return SHRINE_TEXT_NOTICE_FLAGGED;
    // Leaving an instance: for another map, or one of another type.
    const bool otherMap = !destination || (current && destination->m_DataId != current->m_DataId);
    // destination is dereferenced only when otherMap is false, which implies that it is not null.
    if (current && current->GetType() == MISSION_MAP_TYPE_INSTANCE &&
        (otherMap || destination->GetType() != MISSION_MAP_TYPE_INSTANCE))
        return SHRINE_TEXT_NOTICE_INSTANCE;
    return 0;
}

// Writes all three results in each case, with false and 0 for whatever is missing. The inventory
// hangs from the character but the account from the player, so one can be there without the other.
// The return value tells whether there is a controlled character.
bool CShrineDialogPage::PlayerCoins(bool* hasInventory, uint32_t* inventoryCoins, uint32_t* accountCoins) {
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    const CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    *hasInventory = inventory != nullptr;
    *inventoryCoins = inventory ? inventory->GetCoins() : 0;
    *accountCoins = player ? player->GetAccountMgr()->GetBankCoins() : 0;
    return character != nullptr;
}

void CShrineDialogPage::Create(const FrameParam* createParam) {
    const ShrineDialogParam* param = createParam ? createParam->As<const ShrineDialogParam>() : nullptr;
    if (!param || !param->pointOfInterest || param->mode >= 2) {
        LogPrintf(LOG_ERROR, "WorldMap: a shrine dialog without a shrine or with mode %u", param ? param->mode : 0u);
        return;
    }
    m_cost = param->cost;
    m_mode = param->mode;
    // This may be null. The dialog is built all the same, with a title that has no name, and
    // Travel then refuses.
    m_definition = Content::ContentDefCast<Content::CPointOfInterestDef>(param->pointOfInterest->GetName());
    uint32_t nameId = 0;
    if (m_definition)
        m_definition->GetTextName(&nameId);

    bool hasInventory = false;
    uint32_t inventoryCoins = 0, accountCoins = 0;
    PlayerCoins(&hasInventory, &inventoryCoins, &accountCoins);
    // The balances are read once, so the warning and the button state are those at the time of
    // opening.
    const ShrineDialogView view = ShrineDialogViewOf(m_cost, m_mode, hasInventory, inventoryCoins, accountCoins);

    const FrameId self = ThisFrame();
    const wchar* title = nameId ? TextEncodeIdArgs(view.title, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(nameId))})
                                : TextEncodeId(view.title);
    FrameCreate(self, CHILD_STYLES, SHRINE_CHILD_TITLE, CtlTextProc, title);
    if (view.showCost)
        if (const FrameId cost = FrameCreate(self, COST_STYLES, SHRINE_CHILD_COST, &MoneyMeter::Proc, nullptr))
            FrameSendMsg(cost, METER_MSG_SET_VALUE, m_cost, nullptr);
    if (view.showWarning)
        FrameCreate(self, CHILD_STYLES, SHRINE_CHILD_WARNING, &CShrineWarning::Proc, nullptr);
    FrameCreate(self, CHILD_STYLES, SHRINE_CHILD_CANCEL, CtlBtnStandardProc, TextEncodeId(SHRINE_TEXT_CANCEL));
    if (const FrameId travel = FrameCreate(self, CHILD_STYLES, SHRINE_CHILD_TRAVEL, CtlBtnStandardProc,
                                           TextEncodeId(SHRINE_TEXT_TRAVEL)))
        FrameEnable(travel, view.travelEnabled);
    const auto* current = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    const auto* destination = m_definition ? Content::ContentDefCast<Content::CMapDef>(m_definition->GetMap()) : nullptr;
    if (const uint32_t notice = ShrineDialogNotice(current, destination)) {
        const wchar* coded = notice == SHRINE_TEXT_NOTICE_INSTANCE
                                 ? TextEncodeIdArgs(notice, {TextParamString(TEXT_PARAM_LITERAL_FIRST, SHRINE_NOTICE_INSTANCE)})
                                 : TextEncodeId(notice);
        if (const FrameId text = FrameCreate(self, 0, SHRINE_CHILD_NOTICE, CtlTextProc, coded)) {
            uint32_t color = SHRINE_NOTICE_COLOR;
            FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        }
    }
}

void CShrineDialogPage::Travel() {
    if (!m_definition) {
        LogPrintf(LOG_ERROR, "WorldMap: travel to a shrine without a definition");
        return;
    }
    // Without a controlled character nothing is sent and the dialog stays open.
    const CharClient::CContext* chars = CharClientContext();
    if (!chars || !chars->GetControlledCharacter())
        return;
    CharClient::CharSendPointOfInterest(m_definition->GetDataId());
    // A dead or downed character does not count as having used map travel, so the hint is told
    // only of the others.
    const CharClient::CCharacter* character = chars->GetControlledCharacter();
    if (!character->IsDead() && !character->IsDowned())
        if (HintClient::IContext* hints = HintClientContext())
            hints->OnMapTravelUsed();
    // The dialog's parent is the window.
    const FrameId dialog = FrameGetParent(ThisFrame());
    // The window is told before the dialog closes, while the frame that sends the notification
    // still stands.
    FrameNotifyParent(dialog, SHRINE_NOTIFY_TRAVELLED, 0, nullptr);
    FrameClose(dialog);
}

// Title, cost and warning share a row, the notice goes under it and the buttons at the bottom.
// Example: title 120 by 20, cost 60 by 18, warning 32 by 32, notice 200 by 16 and two buttons of
// 80 by 24 give a width of 120 + 5 + 60 + 32 = 217 and a height of 32 + 16 + 24 = 72.
Vec2 CShrineDialogPage::Measure() const {
    const FrameId self = ThisFrame();
    const Vec2 any{10000.0f, 10000.0f};
    const Vec2 title = NativeOf(FrameGetChild(self, SHRINE_CHILD_TITLE), any);
    const Vec2 cost = NativeOf(FrameGetChild(self, SHRINE_CHILD_COST), any);
    const Vec2 warning = NativeOf(FrameGetChild(self, SHRINE_CHILD_WARNING), any);
    const Vec2 notice = NativeOf(FrameGetChild(self, SHRINE_CHILD_NOTICE), any);
    const Vec2 cancel = NativeOf(FrameGetChild(self, SHRINE_CHILD_CANCEL), any);
    const Vec2 travel = NativeOf(FrameGetChild(self, SHRINE_CHILD_TRAVEL), any);
    // The gap counts only with a cost beside the title. The warning follows the cost directly, as
    // in Layout.
    const float rowWidth = title.x + (cost.x > 0.0f ? ROW_GAP + cost.x : 0.0f) + warning.x;
    const float rowHeight = std::max({title.y, cost.y, warning.y});
    const float buttons = std::max(cancel.y, travel.y);
    return {std::max({rowWidth, notice.x, cancel.x + travel.x}), rowHeight + notice.y + buttons};
}

void CShrineDialogPage::Layout(float width, float height) {
    const FrameId self = ThisFrame();
    const Vec2 any{width, height};
    const FrameId title = FrameGetChild(self, SHRINE_CHILD_TITLE);
    const FrameId cost = FrameGetChild(self, SHRINE_CHILD_COST);
    const FrameId warning = FrameGetChild(self, SHRINE_CHILD_WARNING);
    const Vec2 titleSize = NativeOf(title, any), costSize = NativeOf(cost, any), warningSize = NativeOf(warning, any);
    const float row = std::max({titleSize.y, costSize.y, warningSize.y});
    // Heights grow upwards, so the first row is the strip from height - row to height. A placed
    // child takes its width off the left of the strip, which leaves the rest for the next one.
    RectF strip = {0.0f, height - row, width, height};
    if (title)
        FramePlaceInMargins(title, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &strip, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &strip, ROW_GAP);
    if (cost)
        FramePlaceInMargins(cost, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &strip, nullptr);
    if (warning)
        FramePlaceInMargins(warning, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &strip, nullptr);
    RectF rest = {0.0f, 0.0f, width, height - row};
    if (const FrameId notice = FrameGetChild(self, SHRINE_CHILD_NOTICE))
        FramePlaceInMargins(notice, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &rest, nullptr);
    // Cancel is placed first and so ends up at the far right, with travel to its left. Swapping
    // the two calls would swap the buttons.
    if (const FrameId cancel = FrameGetChild(self, SHRINE_CHILD_CANCEL))
        FramePlaceInMargins(cancel, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &rest, nullptr);
    if (const FrameId travel = FrameGetChild(self, SHRINE_CHILD_TRAVEL))
        FramePlaceInMargins(travel, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &rest, nullptr);
}

void CShrineDialogPage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            // A button's notification names it by child code. Cancel closes the parent, the dialog
            // around this page, and not the page alone.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId == FRAME_NOTIFY_EX) {
                if (rec->childCode == SHRINE_CHILD_CANCEL)
                    FrameClose(FrameGetParent(ThisFrame()));
                else if (rec->childCode == SHRINE_CHILD_TRAVEL)
                    Travel();
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->width, rec->height);
            break;
        default:
            break;
    }
}

int32_t CShrineDialogPage::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = Measure();
    return 0;
}

//============================================================================
// Shrine icon
//============================================================================

bool ShrineIconOverlaps(const RectF& rect, Vec2 parentSize) {
    // Strict comparisons, so an icon that only touches an edge is outside: in a parent 400 wide,
    // x0 = 400 fails and x0 = 399 passes.
    return rect.x1 > 0.0f && rect.y1 > 0.0f && rect.x0 < parentSize.x && rect.y0 < parentSize.y;
}

void CWorldMapResShrineFrame::Create(const FrameParam* createParam) {
    const auto* param = createParam ? createParam->As<const WorldMapManagers::ResShrineCreateParam>() : nullptr;
    if (!param || !param->pointOfInterest || !param->rendererManager || param->mode >= WorldMapManagers::RES_SHRINE_MODES) {
        LogPrintf(LOG_ERROR, "WorldMap: a shrine icon without a shrine, a renderer or a valid mode");
        FrameShow(ThisFrame(), false);
        return;
    }
    // Kept as a pointer and passed on when the dialog is asked for, so the layout entry must
    // outlive the icon.
    m_pointOfInterest = static_cast<const Content::CMapLayoutPointOfInterest*>(param->pointOfInterest);
    m_definition = Content::ContentDefCast<Content::CPointOfInterestDef>(m_pointOfInterest->GetName());
    if (m_definition && m_definition->GetType() != POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE) {
        LogPrintf(LOG_ERROR, "WorldMap: a shrine icon for a point of interest of type %u", m_definition->GetType());
        // The icon is still placed and drawn without a definition, but it has no tooltip, ignores
        // clicks and costs 0.
        m_definition = nullptr;
    }
    m_mode = param->mode;
    m_rendererManager = param->rendererManager;
    const float* world = m_pointOfInterest->GetWorldPosition();
    // Only the first two coordinates are used. The position on the map is fixed from here; Place
    // converts it to the current view each time.
    m_mapPosition = m_rendererManager->WorldToMap({world[0], world[1]});
    m_rendererManager->AddNotify(this);
    if ((m_pvp = PvpClientContext()) != nullptr) {
        m_pvp->AddNotify(this);
        // A respawn may have been chosen before this icon existed, so the mark is set now and not
        // just on the next change.
        FollowSpawnPoint();
    }
    // Shrines of the current map, and flagged ones, follow their records.
    const Content::IContentDef* current = MissionGetMapDef();
    if (m_definition && ((current && m_definition->GetMap() == current) || (m_definition->GetFlags() & 0x1)))
        if ((m_points = PointOfInterestClientContext()) != nullptr)
            m_points->AddNotify(this);
    FrameMouseEnable(ThisFrame(), SHRINE_ICON_MOUSE_FLAGS);
    Place();
}

// The PvP and point of interest contexts are called only if they are still the ones registered
// with, so a replaced context is not reached through the old pointer. The pointers are then
// cleared, and a second call does nothing.
void CWorldMapResShrineFrame::Teardown() {
    if (m_rendererManager)
        m_rendererManager->RemoveNotify(this);
    m_rendererManager = nullptr;
    if (m_pvp && m_pvp == PvpClientContext())
        m_pvp->RemoveNotify(this);
    m_pvp = nullptr;
    if (m_points && m_points == PointOfInterestClientContext())
        m_points->RemoveNotify(this);
    m_points = nullptr;
}

void CWorldMapResShrineFrame::OnShrineTeamChanged(PointOfInterestClient::IPointOfInterest* point,
                                                  const Content::CTeamDef* previousTeam) {
    (void)previousTeam;
    OnShrineEnabledChanged(point);
}

void CWorldMapResShrineFrame::OnShrineEnabledChanged(PointOfInterestClient::IPointOfInterest* point) {
    if (point && m_definition && point->GetDef() == m_definition)
        Place();
}

void CWorldMapResShrineFrame::FollowSpawnPoint() {
    const bool spawn = m_pvp && m_definition && m_pvp->GetPendingRespawn() == m_definition->GetDataId();
    // No change means no redraw. The mark affects the colour only, so a change needs new content
    // but no new placement.
    if (spawn == IsSpawnPoint())
        return;
    m_flags = spawn ? (m_flags | FLAG_SPAWN_POINT) : (m_flags & ~FLAG_SPAWN_POINT);
    FrameInvalidateContent(ThisFrame());
}

void CWorldMapResShrineFrame::OnPendingRespawnChanged(uint32_t previous) {
    (void)previous;
    FollowSpawnPoint();
}

// With a record, its usable state decides. Without one, a shrine of the current map is unavailable
// and a shrine of another map available.
bool ShrineIconAvailable(bool hasRecord, bool recordUsable, bool onCurrentMap) {
    return hasRecord ? recordUsable : !onCurrentMap;
}

// A scale of 2 halves the icon's size in both directions. Zero or a negative scale is taken as 1,
// which avoids a division by zero.
Vec2 ShrineIconSize(float iconScale) {
    const float scale = iconScale > 0.0f ? iconScale : 1.0f;
    return {SHRINE_ICON_WIDTH / scale, SHRINE_ICON_HEIGHT / scale};
}

bool CWorldMapResShrineFrame::Available() const {
    // A shrine without a definition cannot be looked up, and it is not hidden for that.
    if (!m_definition)
        return true;
    PointOfInterestClient::IContext* points = PointOfInterestClientContext();
    const PointOfInterestClient::IPointOfInterest* record =
        points ? points->GetPointOfInterest(m_definition->GetDataId()) : nullptr;
    // A record that is no resurrection shrine leaves this null and so counts as not usable.
    const PointOfInterestClient::IPointOfInterestResurrectionShrine* shrine =
        record ? record->GetResurrectionShrine() : nullptr;
    const Content::IContentDef* current = MissionGetMapDef();
    const bool onCurrentMap = current && m_definition->GetMap() == current;
    return ShrineIconAvailable(record != nullptr, shrine && shrine->IsUsable(), onCurrentMap);
}

void CWorldMapResShrineFrame::ShowTooltip() {
    if (!m_definition || FrameGetChild(ThisFrame(), SHRINE_ICON_CHILD_TOOLTIP))
        return;
    const FrameId dialog = CtlDialogCreateDefault(ThisFrame(), SHRINE_ICON_CHILD_TOOLTIP, SHRINE_ICON_TOOLTIP_STYLES,
                                                  &ToolTip::CWaypoint::Proc, nullptr);
    if (ToolTip::CWaypoint* page = ToolTip::CWaypoint::FromFrameId(CtlTooltipGetContent(dialog)))
        page->SetPointOfInterest(m_definition);
}

// Works out place and visibility together: map position to view fraction to frame coordinates,
// then a rectangle around that centre. An icon with a definition shows only if it is on the
// manager's floor, overlaps the parent and is available. Once the manager has gone this does
// nothing.
void CWorldMapResShrineFrame::Place() {
    if (!m_rendererManager)
        return;
    const Vec2 size = ShrineIconSize(m_rendererManager->GetScale());
    const Vec2 centre = m_rendererManager->ViewFractionToFrame(m_rendererManager->MapToViewFraction(m_mapPosition));
    const RectF rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, centre.x + size.x * 0.5f,
                        centre.y + size.y * 0.5f};
    FrameSetPlacement(ThisFrame(), {rect.x0, rect.y0}, size);
    const FrameId parent = FrameGetParent(ThisFrame());
    const bool onFloor = !m_definition || m_definition->GetFloor() == m_rendererManager->GetFloorId();
    FrameShow(ThisFrame(),
              onFloor && ShrineIconOverlaps(rect, parent ? FrameGetSize(parent) : Vec2{0.0f, 0.0f}) && Available());
}

// Moves, zooms and floor changes are each answered by a full Place, which reads the new state from
// the manager, so the other arguments are not needed.
void CWorldMapResShrineFrame::OnViewMoved(WorldMapManagers::IRendererManager* manager, Vec2 centre) {
    (void)centre;
    if (manager == m_rendererManager)
        Place();
}

void CWorldMapResShrineFrame::OnZoomChanged(WorldMapManagers::IRendererManager* manager, float previousZoom) {
    (void)previousZoom;
    if (manager == m_rendererManager)
        Place();
}

void CWorldMapResShrineFrame::OnFloorChanged(WorldMapManagers::IRendererManager* manager, int32_t previousFloor,
                                             int32_t floor) {
    (void)previousFloor, (void)floor;
    if (manager == m_rendererManager)
        Place();
}

void CWorldMapResShrineFrame::OnManagerDestroyed(WorldMapManagers::IRendererManager* manager) {
    // From here Place does nothing and Teardown does not call the destroyed manager.
    if (manager == m_rendererManager)
        m_rendererManager = nullptr;
}

// Asked afresh at each use, so the dialog and a double click get the price of that moment. Without
// a context or a definition it is 0.
uint32_t CWorldMapResShrineFrame::Cost() const {
    PointOfInterestClient::IContext* points = PointOfInterestClientContext();
    return points && m_definition ? points->GetTravelCost(m_definition->GetDataId(), m_mode == SHRINE_MODE_RESPAWN) : 0;
}

void CWorldMapResShrineFrame::OnClick(const FrameMouseMsg& mouse) {
    if (mouse.button != 0 || !m_definition)
        return;
    // Comes before the rest, so a click used for a link neither travels nor chooses a respawn.
    if (WorldMapPoiLinkClick(mouse.modifiers, m_definition->GetDataId()))
        return;
    // On a PvP map the click chooses where to respawn.
    if (MissionIsPvpMap() && !MissionIsPvpLobbyMap() && m_pvp && m_pvp == PvpClientContext()) {
        m_pvp->SetPendingRespawn(m_definition->GetDataId());
        return;
    }
    // A single click waits for the timer, so that a double click can still travel without the
    // dialog opening first.
    if (!(mouse.doubleClick & 1)) {
        FrameTimerSet(ThisFrame(), SHRINE_ICON_TIMER_CLICK, SHRINE_ICON_CLICK_SECONDS);
        return;
    }
    // A double click pays from the inventory alone.
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // Returning here leaves the timer of the first click alone. With cost 50, 30 in the inventory
    // and 40 in the account, the dialog can still open and allow the travel, as 70 covers it.
    if (!inventory || inventory->GetCoins() < Cost())
        return;
    CharClient::CharSendPointOfInterest(m_definition->GetDataId());
    // The first click's timer would otherwise open the dialog after the travel request.
    FrameTimerKill(ThisFrame(), SHRINE_ICON_TIMER_CLICK);
    FrameNotifyParent(ThisFrame(), SHRINE_NOTIFY_TRAVELLED, 0, nullptr);
}

void CWorldMapResShrineFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawSolid(ThisFrame(), IsSpawnPoint() ? 0xFF80E080u : m_over ? 0xFFFFE9A0u : 0xFFE8C060u,
                                rec->content, 1);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                OnClick(*mouse);
            break;
        case FRAME_MSG_MOUSE_OVER:
            m_over = p1.Value() != 0;
            if (m_over)
                ShowTooltip();
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_SHOWN:
            // Place has the last word: an icon shown from elsewhere is hidden again if it is off
            // the view, on another floor or unavailable.
            if (p1.Value() != 0)
                Place();
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
                timer && timer->timerId == SHRINE_ICON_TIMER_CLICK) {
                FrameTimerKill(ThisFrame(), SHRINE_ICON_TIMER_CLICK);
                WorldMapShrineDialogMsg msg{Cost(), 1, m_mode, m_pointOfInterest};
                FrameSendMsg(FrameGetParent(ThisFrame()), WORLD_MAP_MSG_SHRINE_DIALOG, &msg, nullptr);
            }
            break;
        default:
            break;
    }
}

void CWorldMapResShrineFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == SHRINE_ICON_MSG_SET_MODE) {
        const uint32_t* mode = p1.As<const uint32_t>();
        // The new mode takes effect with the next Cost and the next dialog; placement does not
        // depend on it. An invalid one leaves the old in force.
        if (mode && *mode < WorldMapManagers::RES_SHRINE_MODES)
            m_mode = *mode;
        else
            LogPrintf(LOG_ERROR, "WorldMap: a shrine mode request without a valid mode");
    }
}

int32_t CWorldMapResShrineFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = {SHRINE_ICON_WIDTH, SHRINE_ICON_HEIGHT};
    return 0;
}

void WorldMapShrineDialog(FrameId window, bool open, const ShrineDialogParam& param) {
    // The old dialog goes first, even when a missing shrine then stops the new one, so the child
    // code is free and no dialog for another shrine stays open.
    if (const FrameId old = FrameGetChild(window, WORLD_MAP_CHILD_SHRINE_DIALOG))
        FrameDestroy(old);
    if (!open)
        return;
    if (!param.pointOfInterest) {
        LogPrintf(LOG_ERROR, "WorldMap: a shrine dialog request without a shrine");
        return;
    }
    CtlDialogCreate(window, WORLD_MAP_SHRINE_DIALOG_STYLES, WORLD_MAP_CHILD_SHRINE_DIALOG, 0, &CShrineDialogPage::Proc,
                    &param);
}

}  // namespace Ui::WorldMap
