/*
 * Runs the world map window of the interface. Frame messages arrive in FrameMessage and
 * ControlMessage and become calls on the renderer manager, the open and close transition, the
 * off-screen picture and the child frames. Create builds the renderer manager first because the
 * transition and the shrines are handed it, and Teardown undoes that work in an order that keeps
 * their pointers valid. Input, drag and drawing state share one flag word, which SetOpen partly
 * clears when the window starts to close. Closing is gradual: the transition runs on with the
 * advance messages, and its end destroys the frame.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Comm/CommCli.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/Pref.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/Ui/Widgets/WorldMap/WmDecorations.h"
#include "Game/Ui/Widgets/WorldMap/WmProgress.h"
#include "Game/Ui/Widgets/WorldMap/WmResShrine.h"
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"
#include "Game/Ui/Widgets/WorldMap/WmWaypointSelect.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace Ui::WorldMap {

namespace {

constexpr uint32_t KEY_FLAGS = 4;
// Size Create falls back on when the frame reports a side shorter than 1, so the renderer is not
// set up with an empty viewport.
constexpr float DEFAULT_WIDTH = 1024.0f;
constexpr float DEFAULT_HEIGHT = 768.0f;

// Ground position of the controlled agent, with the height dropped. Without a character context or
// an agent it gives the origin, so a caller that centres on the result must expect (0, 0).
Vec2 PlayerWorldPosition() {
    CharClient::CContext* chars = CharClientContext();
    Agent::IAgent* agent = chars ? chars->GetControlledAgent() : nullptr;
    if (!agent)
        return {0.0f, 0.0f};
    Point3f position{};
    agent->GetPosition(&position);
    return {position.x, position.y};
}

// Margins of the window's own widgets: top, right, bottom.
constexpr float MARGIN_TOP = 10.0f;
constexpr float MARGIN_RIGHT = 12.0f;
constexpr float MARGIN_BOTTOM = 24.0f;
// The floor changer stands this far up, above the close button.
constexpr float FLOOR_CHANGER_BOTTOM = 53.0f;

}  // namespace

// Part of the picture's texture that fills the frame at a given scale, centred on the middle. A
// scale of 2 gives half = 0.25 and so the square from 0.25 to 0.75: the middle half is stretched
// over the whole frame.
RectF WorldMapPictureRect(float scale) {
    // Written as a negated comparison so that a NaN scale also yields the whole picture. Scales of
    // 1 and below do too, so no texture coordinate leaves the range 0 to 1.
    if (!(scale > 1.0f))
        return {0.0f, 0.0f, 1.0f, 1.0f};
    const float half = 0.5f / scale;
    return {0.5f - half, 0.5f - half, 0.5f + half, 0.5f + half};
}

// Turns a viewport in screen pixels into fractions of the screen. Edges at 240 and 1680 on a
// screen 1920 wide become 0.125 and 0.875. Input that cannot be used falls back to the whole
// screen.
RectF WorldMapViewportFraction(const RectF& displayViewport, Vec2 screenSize) {
    const RectF whole{0.0f, 0.0f, 1.0f, 1.0f};
    // An empty or inverted viewport or a screen without size gives the whole screen without a log
    // entry, since NativeSize passes zeros when there is no graphics device. The negations catch
    // NaN too, and the divisions below never see a zero.
    if (!(displayViewport.x0 < displayViewport.x1 && displayViewport.y0 < displayViewport.y1) ||
        !(screenSize.x > 0.0f && screenSize.y > 0.0f))
        return whole;
    const RectF f{displayViewport.x0 / screenSize.x, displayViewport.y0 / screenSize.y,
                  displayViewport.x1 / screenSize.x, displayViewport.y1 / screenSize.y};
    // A viewport that has an area but reaches outside the screen is unexpected, so unlike the
    // empty case it is logged before the fallback.
    if (!(f.x0 >= 0.0f && f.y0 >= 0.0f && f.x1 <= 1.0f && f.y1 <= 1.0f)) {
        LogPrintf(LOG_ERROR, "WorldMap: the display viewport (%g, %g)-(%g, %g) lies off the %g x %g screen", displayViewport.x0,
                  displayViewport.y0, displayViewport.x1, displayViewport.y1, screenSize.x, screenSize.y);
        return whole;
    }
    return f;
}

CWorldMapFrame::~CWorldMapFrame() {
    Teardown();
}

// Builds the window in dependency order: size, renderer manager, floors, transition, picture,
// children, then the bindings to the character and its context. The steps after the manager use it
// without checking for its failure.
void CWorldMapFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Set directly rather than through SetOpen, which would start the transition before Init has
    // given it a renderer.
    m_flags |= FLAG_OPEN;
    RegisterInput();
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    Vec2 size = FrameGetSize(ThisFrame());
    // The negated test also replaces a NaN size. Past it both sides are at least 1, so the
    // rounding below cannot give zero.
    if (!(size.x >= 1.0f && size.y >= 1.0f))
        size = {DEFAULT_WIDTH, DEFAULT_HEIGHT};
    const ::WorldMap::ViewportSize render{static_cast<uint32_t>(std::lround(size.x)),
                                          static_cast<uint32_t>(std::lround(size.y))};
    m_rendererManager = RendererManagerCreate(this, render);
    m_rendererManager->Init(PlayerWorldPosition(), 0, render, {0.0f, 0.0f, size.x, size.y}, WORLD_MAP_TILING_SIZE, 1.0f);
    m_rendererManager->EnableSectorOutlines(PrefGetFlag(PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN) != 0);
    FrameRegisterMsg(ThisFrame(), UI_MSG_WORLD_MAP_FOCUS);
    // The map stays drawn while the interface is switched off.
    FrameSetInputGated(ThisFrame(), false);
    FrameRegisterMsg(ThisFrame(), PREF_MSG_FLAG_CHANGED);
    // The floor list comes from the map definition. SetFloors ignores a list of one floor or none,
    // so a flat map gets no floor changer.
    if (const auto* mapDef = ContentDefCast<Content::CMapDef>(MissionGetMapDef())) {
        std::vector<int32_t> floors;
        for (uint32_t i = 0; i < mapDef->GetWorldMapFloorGroupCount(); ++i)
            floors.push_back(mapDef->GetWorldMapFloorGroup(i));
        SetFloors(floors, m_rendererManager->GetFloorId());
    }
    // Init must come before StartOpening, and the opacity is copied to the frame right after it so
    // that the first drawing already matches the start of the transition.
    m_transition.Init(m_rendererManager->GetRenderer(), WORLD_MAP_TRANSITION_SECONDS, this);
    m_transition.StartOpening();
    FrameSetOpacity(ThisFrame(), m_transition.GetOpacity());
    PreparePicture(render);
    CreateChildren();
    const Vec2 root = FrameGetRootSize();
    m_cursor = {root.x * 0.5f, root.y * 0.5f};
    // The shrine manager does not exist yet, so SetDefeated merely records the state here. The
    // shrine Init below then picks its mode from that record.
    BindCharacter();
    // BindCharacter writes 0 or 1 when it finds a character. A 2 left at this point means that
    // none was found, and it counts as not defeated.
    if (m_defeated == 2)
        m_defeated = 0;
    m_shrines = std::make_unique<WorldMapManagers::CWorldMapResShrineManager>();
    m_shrines->Init(m_rendererManager, WORLD_MAP_SHRINE_CHILD_FIRST, WORLD_MAP_SHRINE_CHILD_TERM,
                    WORLD_MAP_SHRINE_LAYER_FIRST, WORLD_MAP_SHRINE_LAYER_TERM, &CWorldMapResShrineFrame::Proc,
                    IsDefeated() ? SHRINE_MODE_RESPAWN : SHRINE_MODE_TRAVEL);
    // The flag remembers that the notify was really added, so Teardown does not try to remove one
    // that never was.
    if (CharClient::CContext* chars = CharClientContext()) {
        chars->AddNotify(static_cast<CharClient::IContextNotify*>(this));
        m_contextBound = true;
    }
    FrameNotifyParent(ThisFrame(), WORLD_MAP_NOTIFY_OPEN, 1, nullptr);
}

// Attaches to the controlled character and reads its present state. It does not release an earlier
// binding, so UnbindCharacter has to run first once something is bound. Without a character the
// defeated state keeps its last value.
void CWorldMapFrame::BindCharacter() {
    CharClient::CContext* chars = CharClientContext();
    m_character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!m_character)
        return;
    m_character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_health = m_character->GetHealth();
    if (m_health)
        m_health->RegisterNotify(this);
    // The notices report later changes, so the starting values for life and water are read here.
    // Otherwise a map opened by a dead player would begin in travel mode.
    SetDefeated(!m_character->IsAlive());
    if (m_rendererManager)
        m_rendererManager->SetBlendTarget(m_character->IsInWater());
}

// Raises a screen alert when the bound character loses health while the map is open. The source
// may be null; such damage still counts.
void CWorldMapFrame::OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind,
                                   const Content::CSkillDef* skill, Agent::IAgent* source, uint32_t detail) {
    (void)kind, (void)skill, (void)detail;
    if (!character || character != m_character) {
        LogPrintf(LOG_ERROR, "WorldMap: a health notice of another character (character == m_character)");
        return;
    }
    // Damage lowers the health.
    const float amount = -delta;
    // A delta of -25 becomes an amount of 25 and passes, while healing gives a negative amount and
    // stops here. The time test limits how often the alert repeats: m_sinceAlert is reset below
    // and grows again with each advance message.
    if (!(m_sinceAlert > WORLD_MAP_ALERT_SECONDS) || !(amount > 0.0f) || !IsDefeated() || !IsOpen())
        return;
    // Damage the character's own agent causes raises no alert.
    if (source && source == character->GetAgent())
        return;
    UiScreenAlertRec alert{0, WORLD_MAP_ALERT_TEXT, 55, 55, 0, WORLD_MAP_ALERT_COLOR};
    FrameBroadcastMsg(UI_MSG_SCREEN_ALERT, &alert, nullptr);
    m_sinceAlert = 0.0f;
}

// Moves the view to a requested point. A record out of range is logged and dropped whole, before
// the manager is touched.
void CWorldMapFrame::OnFocus(const UiWorldMapFocusRec& rec) {
    if (rec.coordMode >= WORLD_MAP_COORD_COUNT || rec.zoom >= static_cast<uint32_t>(WORLD_MAP_ZOOM_COUNT)) {
        LogPrintf(LOG_ERROR, "WorldMap: a focus request out of range (coordMode < WORLD_MAP_COORD_COUNT, %u, %u)",
                  rec.coordMode, rec.zoom);
        return;
    }
    if (!m_rendererManager)
        return;
    const Vec2 point{rec.x, rec.y};
    const bool immediate = rec.extra != 0;
    // Mode 0 gives the point in continent coordinates. In the other modes it is a world point,
    // read in the map named by the record, or handed over without a map id when the record names
    // none.
    if (rec.coordMode == 0)
        m_rendererManager->CenterOnContinentPoint(point, immediate);
    else if (rec.map)
        m_rendererManager->CenterOnMapWorldPoint(point, rec.map->m_DataId, immediate);
    else
        m_rendererManager->CenterOnWorldPoint(point, immediate);
}

// Follows later changes of the same two preferences that Create and CreateChildren read once, so
// the cursor and the sector outlines stay in step with the settings.
void CWorldMapFrame::OnPrefFlag(uint32_t pref, uint32_t value) {
    if (pref == PREF_FLAG_GAMEPAD_UI_SHOWN)
        FrameShow(FrameGetChild(ThisFrame(), WORLD_MAP_CHILD_CURSOR), value != 0);
    else if (pref == PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN && m_rendererManager)
        m_rendererManager->EnableSectorOutlines(value != 0);
}

// Both ways of placing a waypoint end here: the direct click and the popup's answer. The kind is
// checked against the limit because the popup's value arrives through a message.
void CWorldMapFrame::SetWaypoint(uint32_t type, Vec2 mapPoint) {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player || type >= CharClient::PLAYER_WAYPOINT_TYPES)
        return;
    const float at[2] = {mapPoint.x, mapPoint.y};
    player->SetWaypoint(at, type);
}

// A squad admin gets the popup, whose choice comes back through OnChildNotify; anyone else sets
// kind 0 at once. The manager is not checked here because OnMouse has done so.
void CWorldMapFrame::WaypointClick(Vec2 point) {
    // The map point is fixed at the time of the click and travels with the popup, so the waypoint
    // does not depend on where the view stands when the choice is made.
    const Vec2 map = m_rendererManager->FrameToMap(point);
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    if (user && user->IsSquadAdmin())
        WorldMapWaypointPopup(ThisFrame(), point, map);
    else
        SetWaypoint(0, map);
}

// Undoes BindCharacter. It copes with either half missing, and clearing both pointers makes a
// second call harmless, as happens when the character is destroyed before Teardown runs.
void CWorldMapFrame::UnbindCharacter() {
    if (m_health)
        m_health->UnregisterNotify(this);
    if (m_character)
        m_character->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_health = nullptr;
    m_character = nullptr;
}

// Records the state and passes it on to the shrines if they exist. During Create they do not, and
// their Init reads the state instead.
void CWorldMapFrame::SetDefeated(bool defeated) {
    m_defeated = defeated ? 1 : 0;
    if (m_shrines)
        m_shrines->SetMode(defeated ? SHRINE_MODE_RESPAWN : SHRINE_MODE_TRAVEL);
}

// Notices are matched against the bound character, so one about another character, or a null one,
// changes nothing.
void CWorldMapFrame::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    (void)record;
    if (character && character == m_character)
        SetDefeated(true);
}

// Being downed counts as a defeat for the map: the shrines switch to respawn mode just as on
// death, and OnRevive turns them back.
void CWorldMapFrame::OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) {
    OnDeath(character, record);
}

void CWorldMapFrame::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState, (void)value;
    if (character && character == m_character)
        SetDefeated(false);
}

// Entering or leaving the water shows up as a change of state group, so the blend target is worked
// out again from the character on each such notice.
void CWorldMapFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    if (character && character == m_character && m_rendererManager)
        m_rendererManager->SetBlendTarget(m_character->IsInWater());
}

// Lets go of both pointers while the notice is being handled, so that neither Teardown nor a later
// change of character touches a destroyed object.
void CWorldMapFrame::OnDestroy(CharClient::ICharacter* character) {
    if (character && character == m_character)
        UnbindCharacter();
}

// The health object can go before its character. Only m_health is cleared; the character's own
// notify stays until UnbindCharacter.
void CWorldMapFrame::OnHealthDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_health)
        m_health->UnregisterNotify(this);
    m_health = nullptr;
}

// The old binding is released through the stored pointers, so the previous character in the notice
// is not needed. The order matters: BindCharacter overwrites those pointers.
void CWorldMapFrame::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    UnbindCharacter();
    BindCharacter();
}

// Creates the fixed child frames. A child that fails to appear is skipped and the others are still
// made, which is why Layout looks each one up before placing it.
void CWorldMapFrame::CreateChildren() {
    const FrameId self = ThisFrame();
    if (const FrameId border = FrameCreate(self, 0, WORLD_MAP_CHILD_BORDER, &CWmMapTrim::Proc, nullptr))
        FrameSetZOrder(border, WORLD_MAP_Z_BORDER);
    if (const FrameId cursor = FrameCreate(self, 0, WORLD_MAP_CHILD_CURSOR, &CWmGamepadCursor::Proc, nullptr)) {
        FrameSetZOrder(cursor, WORLD_MAP_Z_CURSOR);
        // The gamepad cursor is drawn over the map, so its mouse input is off and the mouse stays
        // with the map beneath.
        FrameMouseEnable(cursor, 0);
        FrameShow(cursor, PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN) != 0);
    }
    if (const FrameId close = FrameCreate(self, 0, WORLD_MAP_CHILD_CLOSE_BUTTON, &CWmCloseButton::Proc, nullptr))
        FrameSetZOrder(close, WORLD_MAP_Z_CLOSE_BUTTON);
    // Two panels of the same kind, told apart by their child code and by the definition they
    // count: the current map's, or null for the whole world.
    CreateProgress(WORLD_MAP_CHILD_PROGRESS_MAP, MissionGetMapDef());
    CreateProgress(WORLD_MAP_CHILD_PROGRESS_WORLD, nullptr);
}

// Wraps a progress page in a dialog frame. Styling and placement go to the dialog, while the map
// definition goes to the page inside it.
void CWorldMapFrame::CreateProgress(int32_t childCode, const Content::IContentDef* mapDef) {
    constexpr uint32_t DIALOG_STYLES = 0x30, PAGE_STYLES = 0x30, BORDER_NONE = 0;
    const FrameId dialog =
        CtlDialogCreate(ThisFrame(), DIALOG_STYLES, childCode, PAGE_STYLES, &CWorldMapProgressFrame::Proc, nullptr);
    if (!dialog)
        return;
    CtlDialogSetBorder(dialog, BORDER_NONE);
    FrameSetZOrder(dialog, WORLD_MAP_Z_PROGRESS);
    CWorldMapProgressFrame* page = CWorldMapProgressFrame::FromFrameId(CtlDialogGetPageFrame(dialog));
    if (!page)
        return;
    // The definition is set before HasContent is asked below, because the answer depends on it.
    page->SetMap(mapDef);
    // The world's panel always shows; a map's only with something to count.
    if (childCode == WORLD_MAP_CHILD_PROGRESS_MAP)
        FrameShow(dialog, page->HasContent());
}

// Routes the children's notices. The child code and the notify id must both match, since ids are
// small numbers that different children may share. The close button, the shrine dialog and any
// shrine child can close the map; the popup delivers a waypoint.
void CWorldMapFrame::OnChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode == WORLD_MAP_CHILD_CLOSE_BUTTON && rec.notifyId == WM_CLOSE_BUTTON_NOTIFY_CLOSE)
        SetOpen(false);
    else if (rec.childCode == WORLD_MAP_CHILD_SHRINE_DIALOG && rec.notifyId == SHRINE_NOTIFY_TRAVELLED)
        SetOpen(false);
    else if (static_cast<uint32_t>(rec.childCode) >= WORLD_MAP_SHRINE_CHILD_FIRST &&
             static_cast<uint32_t>(rec.childCode) < WORLD_MAP_SHRINE_CHILD_TERM && rec.notifyId == SHRINE_NOTIFY_TRAVELLED)
        SetOpen(false);
    else if (rec.childCode == WORLD_MAP_CHILD_WAYPOINT_POPUP && rec.notifyId == WAYPOINT_POPUP_NOTIFY_CHOSEN)
        if (const auto* choice = static_cast<const WaypointChoice*>(rec.data))
            SetWaypoint(choice->type, {choice->x, choice->y});
}

// The frame content holds the picture's material and size, so it is rebuilt when Prepare returns
// true, and left alone otherwise.
void CWorldMapFrame::PreparePicture(const ::WorldMap::ViewportSize& size) {
    if (m_picture.Prepare(size))
        FrameInvalidateContent(ThisFrame());
}

// Redraws the map into its texture once per advance. Nothing is drawn before the texture and the
// manager exist or while the frame is hidden.
void CWorldMapFrame::RenderPicture() {
    if (!m_picture.Texture() || !m_rendererManager || !FrameIsShown(ThisFrame()))
        return;
    m_picture.Render(m_rendererManager);
    // The transition's scale moves the shown part of the picture.
    if (m_transition.GetScale() != m_shownScale) {
        // The exact comparison works because the stored value is a plain copy. Once the transition
        // has settled, the content is no longer rebuilt on every tick.
        m_shownScale = m_transition.GetScale();
        FrameInvalidateContent(ThisFrame());
    }
}

// Places the picture over the whole frame. The frame area stays the same during a transition; the
// texture rectangle alone shrinks or grows with the scale. Without a material the frame gets no
// content.
void CWorldMapFrame::BuildContent(const FrameBuildContentRec& rec) {
    if (!m_picture.Material())
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(m_picture.Material(), {static_cast<float>(m_picture.Size().width),
                                               static_cast<float>(m_picture.Size().height)});
    content.SetModelRect(rec.content);
    content.SetTextureRect(WorldMapPictureRect(m_transition.GetScale()));
    FrameAddContent(ThisFrame(), content);
}

// Creates the floor changer for a map with at least two floors. A changer that already exists ends
// the call, which also keeps the manager's notify from being added twice.
void CWorldMapFrame::SetFloors(const std::vector<int32_t>& floors, int32_t current) {
    if (floors.size() <= 1 || !m_rendererManager || FloorChanger())
        return;
    const FrameId frame = FrameCreate(ThisFrame(), 0xb0, WORLD_MAP_CHILD_FLOOR_CHANGER, &CFloorChanger::Proc, nullptr);
    CFloorChanger* changer = CFloorChanger::FromFrameId(frame);
    if (!changer)
        return;
    FrameSetZOrder(frame, WORLD_MAP_Z_FLOOR_CHANGER);
    changer->SetOwner(this);
    // The changer must start on a floor it lists. With floors 3 and 5 and a current floor of 7,
    // the first one, 3, is selected.
    const int32_t selected = std::find(floors.begin(), floors.end(), current) != floors.end() ? current : floors[0];
    changer->SetFloors(static_cast<uint32_t>(floors.size()), floors.data(), selected, selected);
    // From here on OnFloorChanged keeps the changer in step with the manager. Teardown removes the
    // notify again.
    m_rendererManager->AddNotify(this);
}

// Looked up by child code on each call instead of being stored, so no pointer can outlive the
// child. Null means the map has no changer.
CFloorChanger* CWorldMapFrame::FloorChanger() const {
    return CFloorChanger::FromFrameId(FrameGetChild(ThisFrame(), WORLD_MAP_CHILD_FLOOR_CHANGER));
}

void CWorldMapFrame::FloorChosen(int32_t floor) {
    if (m_rendererManager)
        m_rendererManager->SetFloor(floor);
}

// Handles a floor change reported by the manager, moving both the player's mark and the selection
// to the new floor.
void CWorldMapFrame::OnFloorChanged(WorldMapManagers::IRendererManager* manager, int32_t previousFloor, int32_t floor) {
    (void)manager, (void)previousFloor;
    if (CFloorChanger* changer = FloorChanger()) {
        changer->SetPlayerFloor(floor);
        changer->SelectFloor(floor);
    }
}

// Steps the manager and the changer by the same amount to keep them together. Without a changer
// the floor keys and the wheel steps do nothing, so a map with a single floor ignores them.
void CWorldMapFrame::StepFloor(int32_t delta) {
    CFloorChanger* changer = FloorChanger();
    if (!changer || !m_rendererManager)
        return;
    m_rendererManager->StepFloor(delta);
    changer->StepFloor(delta);
}

// Releases what Create and the bindings set up, and makes sure the world is drawn again even if
// the map goes away while fully open. It also runs from the destructor on a window whose Create
// never ran, so each step checks for missing parts.
void CWorldMapFrame::Teardown() {
    ShowWorld(true);
    m_picture.Release();
    UnbindCharacter();
    // The shrines were given the manager's pointer in Init, so they have to go before the manager
    // is destroyed below.
    m_shrines.reset();
    if (m_contextBound) {
        // The context is fetched again rather than kept, as it may already be gone when the window
        // is torn down.
        if (CharClient::CContext* chars = CharClientContext())
            chars->RemoveNotify(static_cast<CharClient::IContextNotify*>(this));
        m_contextBound = false;
    }
    if (!m_rendererManager)
        return;
    m_rendererManager->RemoveNotify(this);
    RendererManagerDestroy(m_rendererManager);
    m_rendererManager = nullptr;
    m_transition.ReleaseCamera();
}

// Claims keys, gamepad buttons and the mouse. Create and each reopening call it, since SetOpen
// gives all of them up on closing. The waypoint key is not in the list: OnMouse asks for its state
// at the moment of the release.
void CWorldMapFrame::RegisterInput() {
    for (uint32_t key : {WORLD_MAP_KEY_TELEPORT, WORLD_MAP_KEY_DRAW, WORLD_MAP_KEY_CLOSE, WORLD_MAP_KEY_RECENTRE, WORLD_MAP_KEY_ZOOM_IN, WORLD_MAP_KEY_ZOOM_OUT,
                         WORLD_MAP_KEY_FLOOR_DOWN, WORLD_MAP_KEY_FLOOR_UP})
        FrameKeyRegister(ThisFrame(), key, KEY_FLAGS);
    for (uint32_t button : {WORLD_MAP_PAD_CLOSE, WORLD_MAP_PAD_RECENTRE, WORLD_MAP_PAD_ZOOM_OUT, WORLD_MAP_PAD_ZOOM_IN,
                            WORLD_MAP_PAD_CLOSE_ALT})
        FrameGamepadRegister(ThisFrame(), button);
    FrameMouseEnable(ThisFrame(), WORLD_MAP_MOUSE_FLAGS);
}

// Apart from closing, the buttons are translated into their keys, so the gamepad obeys the same
// zoom limits and defeat checks as the keyboard.
void CWorldMapFrame::OnGamepad(uint32_t button) {
    switch (button) {
        case WORLD_MAP_PAD_CLOSE:
        case WORLD_MAP_PAD_CLOSE_ALT:
            if (FrameIsShown(ThisFrame()))
                SetOpen(false);
            break;
        case WORLD_MAP_PAD_RECENTRE:
            OnKey(WORLD_MAP_KEY_RECENTRE);
            break;
        case WORLD_MAP_PAD_ZOOM_IN:
            OnKey(WORLD_MAP_KEY_ZOOM_IN);
            break;
        case WORLD_MAP_PAD_ZOOM_OUT:
            OnKey(WORLD_MAP_KEY_ZOOM_OUT);
            break;
        default:
            LogPrintf(LOG_ERROR, "WorldMap: an unknown gamepad button %u", button);
            break;
    }
}

// Stick 0 moves the cursor and stick 1 the map. Both are multiplied by the elapsed time, so the
// speed does not depend on the frame rate.
void CWorldMapFrame::AdvanceGamepad(float dt) {
    const FrameId cursor = FrameGetChild(ThisFrame(), WORLD_MAP_CHILD_CURSOR);
    const Vec2 move = FrameGamepadGetStick(0);
    if (cursor && FrameIsShown(cursor) && (move.x != 0.0f || move.y != 0.0f)) {
        m_cursor.x += move.x * dt * WORLD_MAP_PAD_CURSOR_SPEED;
        m_cursor.y += move.y * dt * WORLD_MAP_PAD_CURSOR_SPEED;
        FrameSetPlacement(cursor, m_cursor, FrameGetSize(cursor));
    }
    const Vec2 pan = FrameGamepadGetStick(1);
    // PanByFramePixels moves the picture along with the given offset, as a mouse drag does. The
    // signs are turned so that pushing the stick right moves the view right and the picture left.
    if (m_rendererManager && (pan.x != 0.0f || pan.y != 0.0f))
        m_rendererManager->PanByFramePixels({-pan.x * dt * WORLD_MAP_PAD_PAN_SPEED, -pan.y * dt * WORLD_MAP_PAD_PAN_SPEED});
}

// Carries out the keys that act once when pressed. The drawing and teleport keys are held keys and
// are handled in FrameMessage before this is reached.
void CWorldMapFrame::OnKey(uint32_t key) {
    if (!m_rendererManager)
        return;
    const int32_t level = m_rendererManager->GetZoomLevel();
    switch (key) {
        case WORLD_MAP_KEY_CLOSE:
            SetOpen(false);
            break;
        case WORLD_MAP_KEY_FLOOR_DOWN:
            StepFloor(-1);
            break;
        case WORLD_MAP_KEY_FLOOR_UP:
            StepFloor(+1);
            break;
        case WORLD_MAP_KEY_RECENTRE:
            m_rendererManager->CenterOnWorldPoint(PlayerWorldPosition(), false);
            break;
        case WORLD_MAP_KEY_ZOOM_IN:
            // Level 0 is the closest view and levels rise on the way out, so zooming in needs a
            // level above 0 and zooming out one below the last. Both zoom about the middle of the
            // view, and neither works while the player is defeated.
            if (level > 0 && !IsDefeated())
                m_rendererManager->ZoomIn(m_rendererManager->ViewFractionToMap({0.5f, 0.5f}));
            break;
        case WORLD_MAP_KEY_ZOOM_OUT:
            if (level < WORLD_MAP_ZOOM_COUNT - 1 && !IsDefeated())
                m_rendererManager->ZoomOut(m_rendererManager->ViewFractionToMap({0.5f, 0.5f}));
            break;
        default:
            break;
    }
}

// Lets the drawing key change what a held left button does in mid-press. Pressing it turns a drag
// into a stroke, and letting it go ends the stroke and turns the press into a drag.
void CWorldMapFrame::OnDrawKey(bool down) {
    // Repeated messages for a key already held are ignored; otherwise each of them would begin a
    // new stroke.
    if (down == ((m_flags & FLAG_DRAW_KEY) != 0))
        return;
    if (down) {
        m_flags |= FLAG_DRAW_KEY;
        if (m_flags & FLAG_LEFT_HELD) {
            // The stroke starts at the last stored mouse position because a key message carries no
            // point.
            if (m_rendererManager)
                m_rendererManager->BeginStroke(m_lastMouse);
            m_flags &= ~FLAG_DRAGGING;
            FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_NORMAL);
        }
    } else {
        m_flags &= ~FLAG_DRAW_KEY;
        if (m_flags & FLAG_LEFT_HELD) {
            if (m_rendererManager)
                m_rendererManager->EndStroke();
            m_flags |= FLAG_DRAGGING;
            FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_DRAG);
        }
    }
}

// Turns mouse messages into zooming, panning, drawing and clicks. A left press is undecided at
// first: it becomes a drag once the pointer has moved far enough, or a stroke while the drawing
// key is held.
void CWorldMapFrame::OnMouse(uint32_t msgId, const FrameMouseMsg& mouse) {
    if (!m_rendererManager)
        return;
    const Vec2 point{mouse.x, mouse.y};
    const bool drawing = (m_flags & FLAG_DRAW_KEY) != 0;
    const bool rightDown = (mouse.buttonState & FRAME_MOUSE_ENABLE_RIGHT) != 0;
    if (msgId == FRAME_MSG_MOUSE_WHEEL) {
        // The drawing key turns the wheel into floor steps, even mid-transition.
        if (drawing)
            StepFloor(mouse.button < 0 ? -1 : +1);
        else if (!m_transition.IsInTransition())
            m_rendererManager->WheelZoom(mouse.button, point, WORLD_MAP_WHEEL_MAX, WORLD_MAP_WHEEL_STEP);
        return;
    }
    // The wheel has been dealt with above; other mouse messages are dropped until the transition
    // has settled.
    if (m_transition.IsInTransition())
        return;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (mouse.button == 0) {
                // A second press message without a release between them does not start another
                // stroke.
                if (!(m_flags & FLAG_LEFT_HELD)) {
                    m_flags |= FLAG_LEFT_HELD;
                    if (drawing && !rightDown)
                        m_rendererManager->BeginStroke(point);
                }
                m_lastMouse = point;
            } else if (mouse.button == 2) {
                // Button 2 drags at once, with no distance to cover first. The position has to be
                // stored here, or the first move would pan by the distance from some older point.
                m_lastMouse = point;
                m_flags |= FLAG_DRAGGING;
                FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_DRAG);
            }
            break;
        case FRAME_MSG_MOUSE_MOVE:
            // A running drag is tested before the left button, as both flags are set once a left
            // press has become a drag. Storing the point after each pan makes the next offset
            // start from there.
            if (m_flags & FLAG_DRAGGING) {
                m_rendererManager->PanByFramePixels({point.x - m_lastMouse.x, point.y - m_lastMouse.y});
                m_lastMouse = point;
            } else if (m_flags & FLAG_LEFT_HELD) {
                if (drawing) {
                    m_rendererManager->MoveStroke(point);
                    m_lastMouse = point;
                } else {
                    // The stored point stays at the press until the limit is passed, so several
                    // small moves add up. Squares are compared to spare the root: a move of 3 by 4
                    // is measured as 25. The next pan then covers the whole distance since the
                    // press, and the map catches up with the pointer.
                    const float dx = point.x - m_lastMouse.x, dy = point.y - m_lastMouse.y;
                    if (dx * dx + dy * dy > WORLD_MAP_DRAG_START_SQ) {
                        m_flags |= FLAG_DRAGGING;
                        FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_DRAG);
                    }
                }
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            if (mouse.button == 0) {
                m_flags &= ~FLAG_LEFT_HELD;
                if (drawing && !rightDown)
                    m_rendererManager->ReleaseStroke(point);
                // The two actions use different coordinates for the same point: teleporting needs
                // world coordinates, a waypoint needs map coordinates.
                if (m_flags & FLAG_TELEPORT_KEY)
                    WorldMapTeleport(m_rendererManager->FrameToWorld(point));
                if (FrameIsKeyDown(WORLD_MAP_KEY_WAYPOINT))
                    WaypointClick(point);
            }
            // The drag ends when neither left nor right is still down. Letting go of one of two
            // held buttons therefore keeps the map panning.
            if (!(mouse.buttonState & (FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_RIGHT))) {
                m_flags &= ~(FLAG_DRAGGING | FLAG_LEFT_HELD);
                FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_NORMAL);
            }
            break;
        default:
            break;
    }
}

// Places the children and fits the picture to the new size. The order of placement matters,
// because the progress panels use up part of the shared margins.
void CWorldMapFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    if (const FrameId border = FrameGetChild(self, WORLD_MAP_CHILD_BORDER))
        FrameSetPlacement(border, {0.0f, 0.0f}, {rec.width, rec.height});
    if (m_rendererManager && rec.width > 0.0f && rec.height > 0.0f) {
        const ::WorldMap::ViewportSize render{static_cast<uint32_t>(std::lround(rec.width)),
                                              static_cast<uint32_t>(std::lround(rec.height))};
        // The manager and the picture are given the same size, so what is drawn matches the
        // texture it is drawn into.
        m_rendererManager->SetParentRect(render, {0.0f, 0.0f, rec.width, rec.height}, 1.0f);
        PreparePicture(render);
    }
    RectF margins = {0.0f, 0.0f, rec.width, rec.height};
    // A window of 1024 by 768 is left with 1012 by 734 after the three margins, as no left margin
    // is taken.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, MARGIN_TOP);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, MARGIN_RIGHT);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, MARGIN_BOTTOM);
    // The close button and the shrine dialog are placed before the progress panels shrink the
    // margins, so the panels do not push them about.
    if (const FrameId close = FrameGetChild(self, WORLD_MAP_CHILD_CLOSE_BUTTON))
        FramePlaceInMargins(close, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
    if (const FrameId dialog = FrameGetChild(self, WORLD_MAP_CHILD_SHRINE_DIALOG))
        FramePlaceInMargins(dialog, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    // Consuming the height takes each panel's room out of the margins. The map's panel thus lands
    // below the world's, with the spacing between them.
    constexpr uint32_t PLACE_PROGRESS =
        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    if (const FrameId world = FrameGetChild(self, WORLD_MAP_CHILD_PROGRESS_WORLD))
        FramePlaceInMargins(world, PLACE_PROGRESS, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, WORLD_MAP_PROGRESS_SPACING);
    if (const FrameId map = FrameGetChild(self, WORLD_MAP_CHILD_PROGRESS_MAP))
        FramePlaceInMargins(map, PLACE_PROGRESS, &margins, nullptr);
    if (const FrameId changer = FrameGetChild(self, WORLD_MAP_CHILD_FLOOR_CHANGER)) {
        // A fresh rectangle of the full window, because the panels have already used up height in
        // the shared one.
        RectF room = {0.0f, 0.0f, rec.width, rec.height};
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &room, FLOOR_CHANGER_BOTTOM);
        FramePlaceInMargins(changer, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &room, nullptr);
    }
}

// Starts opening or closing; asking for the state already set does nothing. The flag changes as
// soon as closing begins, so a request to open during the closing transition turns it round. The
// parent is told at the start of the change, not at its end.
void CWorldMapFrame::SetOpen(bool open) {
    if (open == IsOpen())
        return;
    if (open) {
        m_flags |= FLAG_OPEN;
        m_transition.StartOpening();
        FrameShow(ThisFrame(), true);
        FrameSetOpacity(ThisFrame(), m_transition.GetOpacity());
        RegisterInput();
    } else {
        // Once input is given up below, the releases that would clear these held states may not
        // arrive, so they are cleared here.
        m_flags &= ~(FLAG_OPEN | FLAG_DRAGGING | FLAG_LEFT_HELD | FLAG_DRAW_KEY);
        m_transition.StartClosing();
        FrameKeyUnregisterAll(ThisFrame());
        FrameGamepadUnregisterAll(ThisFrame());
        FrameMouseEnable(ThisFrame(), 0);
    }
    FrameNotifyParent(ThisFrame(), WORLD_MAP_NOTIFY_OPEN, open ? 1 : 0, nullptr);
}

// Hiding stops the advance messages, and with them rendering and transitions. Showing starts them
// again and resets the view: closest zoom, centred on the player, without a glide, and the cursor
// in the middle.
void CWorldMapFrame::OnShown(bool shown) {
    if (!shown) {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        return;
    }
    if (m_rendererManager) {
        m_rendererManager->SetZoomLevel(0, m_rendererManager->GetCenter(), true);
        m_rendererManager->CenterOnWorldPoint(PlayerWorldPosition(), true);
    }
    // SetOpen starts the opening before it shows the frame, so a transition already under way is
    // not started a second time.
    if (m_transition.GetState() != TRANSITION_OPENING)
        m_transition.StartOpening();
    const Vec2 root = FrameGetRootSize();
    m_cursor = {root.x * 0.5f, root.y * 0.5f};
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

int32_t CWorldMapFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 root = FrameGetRootSize();
    // Without a device the viewport and the metrics are zero. The screen then takes the root's
    // size and the empty viewport counts as the whole screen, so the answer is the full root.
    const GrRect display = GrGetActiveDevice() ? GrGetDisplayViewport() : GrRect{};
    Vec2 screen{static_cast<float>(GrGetActiveDevice() ? GrGetMetric(GR_METRIC_WIDTH) : 0u),
                static_cast<float>(GrGetActiveDevice() ? GrGetMetric(GR_METRIC_HEIGHT) : 0u)};
    if (!(screen.x > 0.0f && screen.y > 0.0f))
        screen = root;
    const RectF f = WorldMapViewportFraction({display.x0, display.y0, display.x1, display.y1}, screen);
    *rec->nativeSize = {root.x * (f.x1 - f.x0), root.y * (f.y1 - f.y0)};
    return 0;
}

// Unpacks each message's record and passes it on. A message that arrives without its record is
// ignored.
void CWorldMapFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_SHOWN:
            OnShown(p1.Value() != 0);
            break;
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>()) {
                // The drawing and teleport keys matter for as long as they are held, so they are
                // kept as flags that the key-up message clears. Other keys act once, on the way
                // down.
                if (key->key == WORLD_MAP_KEY_DRAW)
                    OnDrawKey(true);
                else if (key->key == WORLD_MAP_KEY_TELEPORT)
                    m_flags |= FLAG_TELEPORT_KEY;
                else
                    OnKey(key->key);
            }
            break;
        case FRAME_MSG_GAMEPAD_DOWN:
            if (const FrameGamepadMsg* pad = p1.As<const FrameGamepadMsg>())
                OnGamepad(pad->button);
            break;
        case FRAME_MSG_KEY_UP:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>(); key && key->key == WORLD_MAP_KEY_DRAW)
                OnDrawKey(false);
            else if (key && key->key == WORLD_MAP_KEY_TELEPORT)
                m_flags &= ~FLAG_TELEPORT_KEY;
            break;
        case FRAME_MSG_MOUSE_OVER:
            // When the pointer leaves the window, a stroke in progress is ended and the cursor
            // returns to normal.
            if (p1.Value() == 0) {
                FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_NORMAL);
                if (m_rendererManager)
                    m_rendererManager->EndStroke();
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
        case FRAME_MSG_MOUSE_MOVE:
        case FRAME_MSG_MOUSE_UP:
        case FRAME_MSG_MOUSE_WHEEL:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                OnMouse(msgId, *mouse);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                OnChildNotify(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                // Input comes first, then the manager, then the picture, so that a pan made in
                // this tick is already visible in the picture drawn for it.
                AdvanceGamepad(times[0]);
                m_sinceAlert += times[0];
                if (m_rendererManager)
                    m_rendererManager->Advance(times[0]);
                RenderPicture();
                // Last: a finished close destroys this frame.
                m_transition.Advance(times[0]);
            }
            break;
        default:
            break;
    }
}

// Handles the two messages Create registered for, then the requests sent to this window. Requests
// pass a pointer, either to their value or to a slot for the answer, and most log an error when it
// is missing.
void CWorldMapFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == UI_MSG_WORLD_MAP_FOCUS) {
        if (const auto* rec = p1.As<const UiWorldMapFocusRec>())
            OnFocus(*rec);
        return;
    }
    if (hdr.msgId == PREF_MSG_FLAG_CHANGED) {
        if (const auto* change = p1.As<const PrefMsgValue>())
            OnPrefFlag(change->pref, change->value);
        return;
    }
    switch (hdr.msgId) {
        case WORLD_MAP_MSG_SHRINE_DIALOG:
            if (const auto* msg = p1.As<const WorldMapShrineDialogMsg>())
                WorldMapShrineDialog(ThisFrame(), msg->open != 0, {msg->cost, msg->mode, msg->pointOfInterest});
            else
                LogPrintf(LOG_ERROR, "WorldMap: a shrine dialog request without its record");
            break;
        case WORLD_MAP_MSG_GET_RENDERER:
            // The slot can receive null, as when the manager has not been created or is already
            // gone.
            if (auto** out = p1.As<WorldMapManagers::IRendererManager*>())
                *out = m_rendererManager;
            else
                LogPrintf(LOG_ERROR, "WorldMap: a renderer request without an answer slot");
            break;
        case WORLD_MAP_MSG_SET_OPEN:
            if (const uint32_t* open = p1.As<const uint32_t>())
                SetOpen(*open != 0);
            else
                LogPrintf(LOG_ERROR, "WorldMap: an open request without a value");
            break;
        case WORLD_MAP_MSG_SHOW_CLOSE_BUTTON:
            if (const uint32_t* show = p1.As<const uint32_t>())
                FrameShow(FrameGetChild(ThisFrame(), WORLD_MAP_CHILD_CLOSE_BUTTON), *show != 0);
            else
                LogPrintf(LOG_ERROR, "WorldMap: a close-button request without a value");
            break;
        case WORLD_MAP_MSG_IS_OPEN:
            if (uint32_t* out = p1.As<uint32_t>())
                *out = IsOpen() ? 1 : 0;
            break;
        case WORLD_MAP_MSG_ZOOM_IN_AT:
            if (const Vec2* point = p1.As<const Vec2>()) {
                // Obeys the same limits as the zoom key, but zooms about the given map point
                // instead of the middle of the view.
                if (m_rendererManager && m_rendererManager->GetZoomLevel() > 0 && !IsDefeated())
                    m_rendererManager->ZoomIn(*point);
            } else {
                LogPrintf(LOG_ERROR, "WorldMap: a zoom request without a point");
            }
            break;
        default:
            break;
    }
}

// Picks the frame procedure for a model object, with the range of child codes and the mouse flags
// for it. Null means the object gets no frame, and the three outputs are then left unwritten.
FrameProc CWorldMapFrame::GetObjectFrameSetup(WorldMapModel::IWorldMapModel* model, uint32_t* childCodeFirst,
                                              uint32_t* childCodeTerm, uint32_t* mouseFlags) {
    using namespace WorldMapModel;
    if (!model)
        return nullptr;
    switch (model->GetType()) {
        case WORLD_MAP_MODEL_TYPE_MARKER: {
            const MarkerFacts marker = Compass::CpMarkerFactsOf(model);
            // Markers flagged as bringing their own icon get no frame here.
            if (marker.defFlags & Compass::CP_MARKER_DEF_OWN_ICON)
                return nullptr;
            *childCodeFirst = WORLD_MAP_MARKER_CHILD_FIRST;
            *childCodeTerm = WORLD_MAP_MARKER_CHILD_TERM;
            *mouseFlags = marker.kind == 0 ? WORLD_MAP_MARKER_MOUSE_TYPE_0 : WORLD_MAP_MARKER_MOUSE;
            return &Compass::CMarkerFrame::Proc;
        }
        case WORLD_MAP_MODEL_TYPE_PARTY:
            *childCodeFirst = WORLD_MAP_PARTY_CHILD_FIRST;
            *childCodeTerm = WORLD_MAP_PARTY_CHILD_TERM;
            *mouseFlags = WORLD_MAP_MARKER_MOUSE;
            return &Compass::CPartyMemberFrame::Proc;
        case WORLD_MAP_MODEL_TYPE_LABEL: {
            IWorldMapLabel* label = model->GetLabel();
            // Points of interest are the one kind of label that becomes a frame.
            if (!label || label->GetLabelType() != WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
                return nullptr;
            *childCodeFirst = WORLD_MAP_POI_CHILD_FIRST;
            *childCodeTerm = WORLD_MAP_POI_CHILD_TERM;
            *mouseFlags = WORLD_MAP_POI_MOUSE;
            return &CPointOfInterestFrame::Proc;
        }
        default:
            // Fog bugs get no frame: the model holds no bug objects.
            return nullptr;
    }
}

// Decides which objects the map takes at all: no null, no resource nodes, and no marker hidden on
// the map. Passing here does not promise a frame, since GetObjectFrameSetup may still return null.
bool CWorldMapFrame::AcceptModel(WorldMapModel::IWorldMapModel* model) {
    if (!model || model->GetType() == WorldMapModel::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE)
        return false;
    if (model->GetType() == WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER)
        return !Compass::CpMarkerFactsOf(model).hiddenOnMap;
    return true;
}

void CWorldMapFrame::OnOpacityChanged(float previous) {
    (void)previous;
    FrameSetOpacity(ThisFrame(), m_transition.GetOpacity());
}

// The world is not drawn while the map covers it fully.
void CWorldMapFrame::ShowWorld(bool show) {
    IWorldView* view = WorldViewFind();
    if (show) {
        // The flag pairs each switching off with one switching on, so repeated calls do not pile
        // up on the view. It is set only when a view was really switched off, and cleared even if
        // that view has since gone.
        if (!(m_flags & FLAG_WORLD_HIDDEN))
            return;
        m_flags &= ~FLAG_WORLD_HIDDEN;
        if (view)
            view->EnableWorldRender();
    } else if (view && !(m_flags & FLAG_WORLD_HIDDEN)) {
        m_flags |= FLAG_WORLD_HIDDEN;
        view->DisableWorldRender();
    }
}

// The shrines fade with the late phase of the transition rather than with the frame's opacity.
void CWorldMapFrame::OnLatePhaseChanged(float previous) {
    (void)previous;
    if (m_shrines)
        m_shrines->SetOpacity(m_transition.GetLatePhase());
}

// The world is drawn again as soon as the map leaves the open state, so that it is there behind
// the fading window. It is switched off once the map is fully open.
void CWorldMapFrame::OnStateChanged(int32_t previous) {
    if (previous == TRANSITION_OPEN && (m_flags & FLAG_WORLD_HIDDEN))
        ShowWorld(true);
    else if (m_transition.GetState() == TRANSITION_OPEN)
        ShowWorld(false);
}

// Reached through the transition's Advance when closing has finished. The frame is destroyed here,
// so nothing may use the object afterwards.
void CWorldMapFrame::OnClosed() {
    FrameDestroy(ThisFrame());
}

// Rounds a world point to whole numbers for the teleport command: (12.6, -3.4) becomes 13 and -3.
// For a NaN or infinite coordinate it returns false and leaves the outputs as they were.
bool WorldMapTeleportPoint(Vec2 world, int32_t* x, int32_t* y) {
    if (!std::isfinite(world.x) || !std::isfinite(world.y))
        return false;
    // A double holds this limit exactly, whereas a float would round it up to 2147483648, outside
    // the range of a 32-bit integer. Clamping before the rounding keeps lround in range where long
    // has 32 bits.
    constexpr double LIMIT = 2147483647.0;
    *x = static_cast<int32_t>(std::lround(std::clamp(static_cast<double>(world.x), -LIMIT, LIMIT)));
    *y = static_cast<int32_t>(std::lround(std::clamp(static_cast<double>(world.y), -LIMIT, LIMIT)));
    return true;
}

// Sends the point as a command line, such as "/.t 13, -3". A point that cannot be converted sends
// nothing.
void WorldMapTeleport(Vec2 world) {
    int32_t x = 0, y = 0;
    if (WorldMapTeleportPoint(world, &x, &y))
        CommProcessFormat(u"/.t %i, %i", x, y);
}

// Opens or closes the scene's map, creating it on the first request to open. An existing map is
// told through a message, even if it is just closing; a request to close without a map does
// nothing. A new map needs no open message, as Create opens it.
void WorldMapRequest(FrameId scene, int32_t childCode, bool open) {
    if (const FrameId map = FrameGetChild(scene, childCode)) {
        WorldMapSetOpen(map, open);
        return;
    }
    if (!open)
        return;
    if (const FrameId map =
            FrameCreate(scene, WORLD_MAP_FRAME_STYLES, childCode, &CWorldMapFrame::Proc, nullptr))
        FrameSetZOrder(map, WORLD_MAP_Z_ORDER);
}

// The pointer starts as null, so a frame that does not answer gives null. The window keeps
// ownership and destroys the manager in its Teardown, so the result must not be kept beyond the
// window's life.
WorldMapManagers::IRendererManager* WorldMapGetRenderer(FrameId frame) {
    WorldMapManagers::IRendererManager* manager = nullptr;
    FrameSendMsg(frame, WORLD_MAP_MSG_GET_RENDERER, &manager, nullptr);
    return manager;
}

// The handler reads the state through a pointer, so the address of a local value is sent and not
// the value itself; a plain 0 would look like a missing record.
void WorldMapSetOpen(FrameId frame, bool open) {
    uint32_t value = open ? 1 : 0;
    FrameSendMsg(frame, WORLD_MAP_MSG_SET_OPEN, &value, nullptr);
}

}  // namespace Ui::WorldMap
