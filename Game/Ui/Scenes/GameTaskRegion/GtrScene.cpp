/*
 * Presents a task region on the world map: the map visits the region's markers and then a point of
 * interest while a speaker dialog runs. OnTaskRegion supplies the data and the model callbacks
 * gather the markers; Advance then drives a state machine from waiting through fitting, revealing
 * and touring to closing. Layout measures the space below the dialog, which the pan and fit
 * helpers use to aim the map renderer. Once the map stands the scene leaves through it: the map is
 * hidden, Close removes the widgets, and the map's destruction switches the view to gameplay.
 */
#include "Game/Ui/Scenes/GameTaskRegion/GtrScene.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTask.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/GameTaskRegion/GtrWidgets.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapManagers/MmDataManager.h"
#include "Game/Ui/Widgets/ToolTip/TtMarker.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/View/View.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t MAP_STYLES = 0x10;
constexpr uint32_t DIALOG_STYLES = 0x14;
constexpr uint32_t CIRCLE_STYLES = 8;
constexpr int32_t MAP_ORDER = 0;
constexpr int32_t CIRCLE_ORDER = 1;
// Circle codes run from GTR_CHILD_FIRST_CIRCLE to this one, and OnChildNotify recognises a circle
// by that range.
constexpr uint32_t LAST_CIRCLE_CODE = 0xFFFFFF;
constexpr uint32_t KEY_FLAGS = 4;
constexpr uint32_t KEY_CODE_UNBOUND = 9;
constexpr uint32_t TEXT_KEY_HINT = 49092;

// Compared with m_timer, which adds up the seconds Advance receives. Each focus lasts
// FOCUS_SECONDS, so a tour of three markers takes 15 s.
constexpr float MAP_OPENED_SECONDS = 1.5f;
constexpr float REVEAL_PAUSE_SECONDS = 1.0f;
constexpr float FOCUS_SECONDS = 5.0f;
constexpr float RESTORE_PAUSE_SECONDS = 1.0f;
constexpr float CIRCLE_FADE_SECONDS = 0.1f;
constexpr float CIRCLE_PAN_BACK_FADE_SECONDS = 0.25f;
// GtrFitView tries the zooms 0, 0.2, 0.4 and so on up to 2.8; the limit itself is not tried.
constexpr float FIT_ZOOM_STEP = 0.2f;
constexpr float FIT_ZOOM_LIMIT = 3.0f;

constexpr float HINT_BOTTOM = 50.0f;
constexpr float HINT_RIGHT = 100.0f;
constexpr float SPEAKER_MARGIN = 30.0f;
constexpr float LABEL_OFFSET = 100.0f;

// Set when all sectors of the region were revealed on arrival, which also holds for an empty list.
// It leaves out the fitted view at the start and the pan back at the end.
constexpr uint32_t FLAG_SECTORS_REVEALED = 0x1;
// Set by the speaker dialog's done notice, and cleared before the second text is shown so that
// each text is waited for.
constexpr uint32_t FLAG_DIALOG_DONE = 0x2;

Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}

}  // namespace

namespace Ui::GameTaskRegion {

class IGameTaskRegionFrame {
public:
    virtual uint32_t GetState() const = 0;

protected:
    // Protected and not virtual: a holder of this interface can ask for the state but cannot
    // delete the frame through it.
    ~IGameTaskRegionFrame() = default;
};

// The view and model registrations last from the constructor to the destructor. The one with the
// task region starts in OnTaskRegion and ends when the region or the scene goes, whichever is
// first.
class CGameTaskRegionFrame final : public TFrame<CGameTaskRegionFrame, IGameTaskRegionFrame>,
                                   public View::IViewContextNotify,
                                   public WorldMapModel::IWorldMapModelContextNotify,
                                   public CharClient::ITaskRegionNotify {
public:
    CGameTaskRegionFrame();
    ~CGameTaskRegionFrame() override;
    CGameTaskRegionFrame(const CGameTaskRegionFrame&) = delete;
    CGameTaskRegionFrame& operator=(const CGameTaskRegionFrame&) = delete;

    // The scene takes no notify interface.
    void SetNotify(void* notify) {
        (void)notify;
        FATAL("0");
    }
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    uint32_t GetState() const override { return m_state; }

    // View::IViewContextNotify
    void OnViewChanged(uint32_t oldView, uint32_t newView) override { (void)oldView, (void)newView; }
    void OnMapTravelled() override {}
    void OnTaskRegion(uint32_t taskRegionId, const wchar* regionCodedText, uint32_t speakerAgentId,
                      uint32_t regionVoiceFile, const uint32_t* sectorIds, uint32_t sectorCount,
                      const Content::CPointOfInterestDef* poiDef, uint32_t poiVoiceFile,
                      const wchar* poiCodedText) override;

    // WorldMapModel::IWorldMapModelContextNotify
    void OnModelsCleared() override;
    void OnModelAdded(WorldMapModel::IWorldMapModel* model) override;
    void OnModelRemoved(WorldMapModel::IWorldMapModel* model) override;

    // CharClient::ITaskRegionNotify
    void OnTaskRegionDestroyed(CharClient::CTaskRegion* region) override;

private:
    struct Circle {
        uint32_t childCode;
        Vec2 position;
    };

    // Gives 0 when no such child stands. Children can go on their own, so the code looks them up
    // by code each time and keeps no frame ids.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Ends the presentation on data it cannot show: through the map's
    // closing when the map stands, else at once.
    void Abandon(const char* what);
    void ShowGameplay();
    void SetState(uint32_t state);
    void OpenMap();
    void Close();
    void Advance(float seconds);
    void OnKey(uint32_t key);
    void OnChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void SortAndBound();
    void ClosingStep();
    void FocusTaskMarker(int32_t index);
    void FocusPointOfInterest(int32_t index);
    // Closes the label that stands and gives the new one's code.
    int32_t NextLabelCode();
    void AddCircle(Vec2 position);
    void FadeCircles(float seconds);
    void PanTo(Vec2 position);
    void PanToFitted();
    void FitView(float width, float height);
    // The marker's position in the renderer's map space.
    bool MarkerPosition(const MarkerClient::IMarker* marker, Vec2* position) const;
    Vec2 PoiPosition(const Content::CMapLayoutPointOfInterest* poi) const;
    bool BelongsHere(const MarkerClient::IMarker* marker) const;
    void AddTaskMarker(WorldMapModel::IWorldMapMarker* wmMarker);

    // An impossible size, so that the first layout counts as a change.
    Vec2 m_size{-1.0f, -1.0f};
    std::vector<Circle> m_circles;
    // Index into m_taskMarkers during the marker tour and into m_mapLayoutPois during the tour of
    // the points of interest; -1 means that nothing has been focused.
    int32_t m_current = -1;
    uint32_t m_flags = 0;
    std::u16string m_regionText;
    uint32_t m_regionVoiceFile = 0;
    // Obtained from the map frame in OpenMap and cleared when that frame reports its destruction.
    // Null means there is no map to aim.
    WorldMapManagers::IRendererManager* m_rendererManager = nullptr;
    std::vector<const Content::CMapLayoutPointOfInterest*> m_mapLayoutPois;
    // Starts inverted, with the minimum above the maximum. The first included point sets both, and
    // FitView takes bounds that are still inverted as holding no point.
    Vec2 m_boundsMin{FLT_MAX, FLT_MAX};
    Vec2 m_boundsMax{-FLT_MAX, -FLT_MAX};
    // Counts up and is not reused, so a new circle cannot collide with an earlier one that is
    // still fading.
    uint32_t m_nextCircleCode = GTR_CHILD_FIRST_CIRCLE;
    std::u16string m_poiText;
    uint32_t m_poiVoiceFile = 0;
    std::vector<uint32_t> m_sectorIds;
    // The space for which the fitted zoom and centre were last worked out. Emptying it makes the
    // next layout work them out again.
    RectF m_fittedRect{};
    Vec2 m_fittedCentre{};
    float m_fittedZoom = 0.0f;
    uint32_t m_speakerAgentId = 0;
    uint32_t m_state = GTR_STATE_WAIT_MARKERS;
    // Entries are not null, since AddTaskMarker turns away markers without a client marker. A
    // second marker for a sub-region replaces the first, so the size can be compared with the
    // region's sub-region count.
    std::vector<WorldMapModel::IWorldMapMarker*> m_taskMarkers;
    CharClient::CTaskRegion* m_taskRegion = nullptr;
    uint32_t m_taskRegionId = 0;
    // Time spent in the current step. While waiting for markers, zero also means that no time has
    // passed yet.
    float m_timer = 0.0f;
    // The speaker dialog's lower edge, from the last layout.
    float m_dialogBottom = 0.0f;
    View::IContext* m_view = nullptr;
    WorldMapModel::IWorldMapModelContext* m_model = nullptr;
};

CGameTaskRegionFrame::CGameTaskRegionFrame() {
    // Paired with the call in the destructor, so the cursor comes back however the scene ends.
    FrameShowCursor(false);
    m_view = UiSceneView();
    if (m_view)
        m_view->AddNotify(this);
    m_model = UiGetWorldMapModel();
    if (m_model)
        m_model->AddNotify(this);
}

CGameTaskRegionFrame::~CGameTaskRegionFrame() {
    FrameShowCursor(true);
    if (m_view)
        m_view->RemoveNotify(this);
    if (m_model)
        m_model->RemoveNotify(this);
    if (m_taskRegion)
        m_taskRegion->UnregisterNotify(this);
    // The scene can end at any step, for example by the skip key after the reveal but before the
    // pan back has refreshed the data. The refresh is therefore repeated here.
    if (WorldMapManagers::CWorldMapDataManager* data = UiGetWorldMapDataManager(); data && SectorClientContext())
        data->RefreshRevealed();
}

void CGameTaskRegionFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // Without this message Advance would not run and the state machine would stay in its first
    // step.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    FrameSetInputGated(id, false);
    FrameKeyRegister(id, GTR_KEY_SKIP, KEY_FLAGS);
}

void CGameTaskRegionFrame::Teardown() {
    // The server hears that the presentation is over.
    CharClient::CContext* chars = CharClientContext();
    // Nothing is sent when there is no controlled player.
    if (CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr)
        player->GetTaskMgr()->SendTaskRequest();
}

void CGameTaskRegionFrame::ShowGameplay() {
    // The view is asked for anew and changed only while it is the point of interest view, so a
    // switch that has already taken place is not overridden.
    if (View::IContext* view = UiSceneView(); view && view->GetView() == VIEW_POINT_OF_INTEREST)
        view->SetView(VIEW_GAMEPLAY);
}

void CGameTaskRegionFrame::Abandon(const char* what) {
    LogPrintf(LOG_ERROR, "Ui: the task region presentation ends early: %s", what);
    if (Child(GTR_CHILD_MAP))
        SetState(GTR_STATE_CLOSING);
    else
        ShowGameplay();  // last: the scene may be gone
}

void CGameTaskRegionFrame::OnTaskRegion(uint32_t taskRegionId, const wchar* regionCodedText, uint32_t speakerAgentId,
                                        uint32_t regionVoiceFile, const uint32_t* sectorIds, uint32_t sectorCount,
                                        const Content::CPointOfInterestDef* poiDef, uint32_t poiVoiceFile,
                                        const wchar* poiCodedText) {
    // Each check that fails ends the presentation and leaves the function, with the members set so
    // far left as they are. The region text, voice and speaker are stored before m_taskRegion, so
    // they are in place by the time Advance can open the map.
    if (!regionCodedText)
        return Abandon("regionCodedText");
    if (!speakerAgentId)
        return Abandon("speakerAgentId");
    m_regionText = regionCodedText;
    m_regionVoiceFile = regionVoiceFile;
    m_speakerAgentId = speakerAgentId;
    if (poiDef) {
        if (!poiCodedText)
            return Abandon("poiCodedText");
        // The definition alone has no place on the map; the layout entry found by its data id
        // supplies the world position.
        const Content::CMapLayoutPointOfInterest* layout = MapLayoutFindLayoutPoi(poiDef->GetDataId(), nullptr);
        if (!layout)
            return Abandon("mapLaypointPoi");
        m_mapLayoutPois.push_back(layout);
        m_poiText = poiCodedText;
        m_poiVoiceFile = poiVoiceFile;
    }
    if (sectorIds)
        m_sectorIds.insert(m_sectorIds.end(), sectorIds, sectorIds + sectorCount);
    SectorClient::IContext* sectors = SectorClientContext();
    // With an empty list this is true even without a sector context; with sectors but no context
    // it is false.
    const bool allRevealed = std::all_of(m_sectorIds.begin(), m_sectorIds.end(), [sectors](uint32_t sector) {
        return sectors && sectors->IsSectorRevealed(sector);
    });
    m_flags = allRevealed ? m_flags | FLAG_SECTORS_REVEALED : m_flags & ~FLAG_SECTORS_REVEALED;

    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    if (!player)
        return Abandon("player");
    // A second call may name another region, so the old registration is dropped before the pointer
    // is replaced.
    if (m_taskRegion)
        m_taskRegion->UnregisterNotify(this);
    m_taskRegion = player->GetTaskMgr()->GetActiveTaskRegion(taskRegionId);
    if (!m_taskRegion)
        return Abandon("m_taskRegion");
    m_taskRegion->RegisterNotify(this);
    // Both the region and its id must be set before the markers are added, because BelongsHere
    // tests them.
    m_taskRegionId = taskRegionId;

    // Markers that came before this call were turned away by BelongsHere, as no region was known.
    // They are fetched here, and later ones arrive through OnModelAdded.
    if (m_model) {
        std::vector<WorldMapModel::IWorldMapMarker*> markers;
        m_model->GetMarkersByOwner(taskRegionId, &markers);
        for (WorldMapModel::IWorldMapMarker* wmMarker : markers)
            AddTaskMarker(wmMarker);
    }
    // Fewer markers than sub-regions are allowed here, since Advance waits for the rest. More
    // could never match the count it waits for.
    if (m_taskMarkers.size() > m_taskRegion->GetSubRegionCount())
        return Abandon("m_taskMarkers.Count() <= m_taskRegion->GetSubRegionCount()");
}

// False as long as no region is held, so markers arriving before OnTaskRegion are not kept.
bool CGameTaskRegionFrame::BelongsHere(const MarkerClient::IMarker* marker) const {
    return m_taskRegion && marker->IsTaskRegionMarker() && marker->GetTaskRegionId() == m_taskRegionId;
}

// A marker of an entry's sub-region takes that entry's place.
void CGameTaskRegionFrame::AddTaskMarker(WorldMapModel::IWorldMapMarker* wmMarker) {
    const MarkerClient::IMarker* marker = wmMarker ? wmMarker->GetClientMarker() : nullptr;
    if (!marker || !BelongsHere(marker))
        return;
    // Replacing in place keeps the count right when a marker is reported twice or is created again
    // for the same sub-region. Adding it instead would push the size past the expected count and
    // end the presentation.
    for (WorldMapModel::IWorldMapMarker*& entry : m_taskMarkers) {
        const MarkerClient::IMarker* known = entry->GetClientMarker();
        if (entry == wmMarker || (known && known->GetSubRegionId() == marker->GetSubRegionId())) {
            entry = wmMarker;
            return;
        }
    }
    m_taskMarkers.push_back(wmMarker);
}

void CGameTaskRegionFrame::OnModelsCleared() {
    // Every object goes without a removal of its own.
    m_taskMarkers.clear();
}

void CGameTaskRegionFrame::OnModelAdded(WorldMapModel::IWorldMapModel* model) {
    if (!model) {
        LogPrintf(LOG_ERROR, "Ui: a world map object without a model (model)");
        return;
    }
    // Other kinds of map objects arrive through the same callback and are passed over without a
    // log line.
    if (model->GetType() != WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER)
        return;
    WorldMapModel::IWorldMapMarker* wmMarker = model->GetMarker();
    if (!wmMarker || !wmMarker->GetClientMarker()) {
        LogPrintf(LOG_ERROR, "Ui: a world map marker without its marker (%s)", wmMarker ? "marker" : "wmMarker");
        return;
    }
    AddTaskMarker(wmMarker);
}

void CGameTaskRegionFrame::OnModelRemoved(WorldMapModel::IWorldMapModel* model) {
    WorldMapModel::IWorldMapMarker* wmMarker = model ? model->GetMarker() : nullptr;
    if (!wmMarker)
        return;
    // A marker that was not held is simply not found. While the scene still waits, a removal
    // lowers the count and the map stays unopened until another marker fills it.
    m_taskMarkers.erase(std::remove(m_taskMarkers.begin(), m_taskMarkers.end(), wmMarker), m_taskMarkers.end());
}

void CGameTaskRegionFrame::OnTaskRegionDestroyed(CharClient::CTaskRegion* region) {
    region->UnregisterNotify(this);
    // Clearing the pointer keeps the destructor from calling a region that is gone. A marker tour
    // entered later through SetState then finds no region and is abandoned.
    if (region == m_taskRegion)
        m_taskRegion = nullptr;
}

// Fails without a renderer or a marker and leaves position untouched, so callers must look at the
// result before using it.
bool CGameTaskRegionFrame::MarkerPosition(const MarkerClient::IMarker* marker, Vec2* position) const {
    if (!m_rendererManager || !marker)
        return false;
    float p[3];
    // The height in p[2] is not used. Coordinates not marked as continent ones are converted as
    // world coordinates.
    marker->GetPosition(p);
    *position = marker->GetCoordType() == MarkerCommon::MARKER_COORD_CONTINENT
                    ? m_rendererManager->ContinentToMap({p[0], p[1]})
                    : m_rendererManager->WorldToMap({p[0], p[1]});
    return true;
}

Vec2 CGameTaskRegionFrame::PoiPosition(const Content::CMapLayoutPointOfInterest* poi) const {
    // The renderer is not checked here: callers must have made sure that it is set.
    const float* world = poi->GetWorldPosition();
    return m_rendererManager->WorldToMap({world[0], world[1]});
}

// The markers in their sub-regions' order; the bounds hold every marker
// and point of interest.
void CGameTaskRegionFrame::SortAndBound() {
    Content::IContext* content = ContentContext();
    // The level is looked up once per marker and kept beside it, so the comparison below needs no
    // lookups.
    std::vector<std::pair<int32_t, WorldMapModel::IWorldMapMarker*>> keyed;
    for (WorldMapModel::IWorldMapMarker* wmMarker : m_taskMarkers) {
        const MarkerClient::IMarker* marker = wmMarker->GetClientMarker();
        const auto* def = Content::ContentDefCast<Content::CTaskSubRegionCommonDef>(
            marker && content ? content->GetTaskSubRegionCommonDef(marker->GetSubRegionId()) : nullptr);
        if (!def)
            LogPrintf(LOG_ERROR, "Ui: a task marker without its sub-region definition (taskSubRegion1 && taskSubRegion2)");
        // A marker without a definition counts as level 0 and is kept, so the list does not change
        // its size.
        keyed.emplace_back(def ? def->GetLevel() : 0, wmMarker);
    }
    // Stable, so markers of equal level keep their order: levels 3, 1, 3 become 1, 3, 3 with the
    // two 3s in the order they were held.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_taskMarkers[i] = keyed[i].second;

    const auto include = [this](Vec2 p) {
        m_boundsMin = {std::min(m_boundsMin.x, p.x), std::min(m_boundsMin.y, p.y)};
        m_boundsMax = {std::max(m_boundsMax.x, p.x), std::max(m_boundsMax.y, p.y)};
    };
    for (WorldMapModel::IWorldMapMarker* wmMarker : m_taskMarkers)
        if (Vec2 p; MarkerPosition(wmMarker->GetClientMarker(), &p))
            include(p);
    if (m_rendererManager)
        for (const Content::CMapLayoutPointOfInterest* poi : m_mapLayoutPois)
            include(PoiPosition(poi));
    // The fitted view is worked out again for the bounds.
    m_fittedRect = {};
    // Layout calls FitView, which now sees an empty rectangle and fits the view to the new bounds.
    FrameInvalidateLayout(ThisFrame());
}

void CGameTaskRegionFrame::OpenMap() {
    const FrameId id = ThisFrame();
    const FrameId map = FrameCreate(id, MAP_STYLES, GTR_CHILD_MAP, &WorldMap::CWorldMapFrame::Proc, nullptr);
    // The renderer stays null, and SetState ends the presentation because of that.
    if (!map)
        return;
    uint32_t hidden = 0;
    FrameSendMsg(map, WorldMap::WORLD_MAP_MSG_SHOW_CLOSE_BUTTON, &hidden, nullptr);
    FrameMouseEnable(map, 0);
    FrameSetZOrder(map, MAP_ORDER);
    // The map loses its own keys and gets back just the one that closes it. Closing by that key
    // reaches the scene as an open notice with value 0.
    FrameKeyUnregisterAll(map);
    FrameKeyRegister(map, WorldMap::WORLD_MAP_KEY_CLOSE, KEY_FLAGS);
    m_rendererManager = WorldMap::WorldMapGetRenderer(map);

    uint32_t enumIndex = 0;
    // Used for the hint when no key is found for the skip action.
    uint32_t key = KEY_CODE_UNBOUND;
    if (uint32_t bound = 0; FrameKeyGetOsKey(GTR_KEY_SKIP, &enumIndex, &bound))
        key = bound;
    const FrameId hint = CtlDialogCreate(id, DIALOG_STYLES, GTR_CHILD_KEY_HINT, 0, CtlTextProc, nullptr);
    if (const FrameId text = hint ? CtlDialogGetPageFrame(hint) : 0)
        CtlTextSetText(text, TextEncodeIdArgs(TEXT_KEY_HINT, {TextParamString(13, ConstKeyGetText(key))}));

    // The text pointer leads into m_regionText, a member, so it stays valid after this function
    // returns as long as that string is not assigned again.
    const GtrDialogParams speaker = {m_regionText.c_str(), m_speakerAgentId, m_regionVoiceFile};
    CtlDialogCreate(id, DIALOG_STYLES, GTR_CHILD_SPEAKER, 0, GtrDialogProc, &speaker);
}

// Runs the entry action of a step and only then stores it. An entry that fails does not store the
// requested state. Advance sets m_state directly where a step has no entry action or has already
// carried it out.
void CGameTaskRegionFrame::SetState(uint32_t state) {
    if (state >= GTR_STATES) {
        LogPrintf(LOG_ERROR, "Ui: task region step %u does not exist (state < STATES)", state);
        return;
    }
    // Repeating the current state does nothing, which ends the recursion when the map's hiding
    // notice leads to Close and back here.
    if (state == m_state)
        return;
    switch (state) {
        case GTR_STATE_MAP_OPENED:
            OpenMap();
            if (!m_rendererManager)
                return Abandon("m_rendererManager");
            break;
        case GTR_STATE_MARKER_TOUR:
            if (!m_taskRegion || !m_rendererManager)
                return Abandon(m_taskRegion ? "m_rendererManager" : "m_taskRegion");
            // The region already shows its sectors, so this path focuses the first marker without
            // fitting or revealing first.
            m_timer = 0.0f;
            FocusTaskMarker(0);
            break;
        case GTR_STATE_CLOSING: {
            const FrameId map = Child(GTR_CHILD_MAP);
            // Without a map nothing could report its hiding, so the state stays as it was.
            if (!map)
                return;
            FadeCircles(CIRCLE_FADE_SECONDS);
            // Set first: the map reports its hiding at once.
            m_state = GTR_STATE_CLOSING;
            uint32_t shown = 0;
            FrameSendMsg(map, WorldMap::WORLD_MAP_MSG_SET_OPEN, &shown, nullptr);
            return;
        }
        default:
            break;
    }
    m_state = state;
}

// The map is hidden: every widget of the presentation goes.
void CGameTaskRegionFrame::Close() {
    // When the map was closed by its own key the scene is not yet closing and this catches up.
    // When the scene began the closing itself, the call returns at once.
    SetState(GTR_STATE_CLOSING);
    for (int32_t code : {GTR_CHILD_SPEAKER, GTR_CHILD_LABEL_A, GTR_CHILD_LABEL_B, GTR_CHILD_KEY_HINT})
        if (const FrameId child = Child(code))
            FrameClose(child);
    // Destroying a circle sends a notice that erases it from m_circles, which would upset a loop
    // over the member itself. The loop therefore runs over a copy.
    const std::vector<Circle> circles = m_circles;
    for (const Circle& circle : circles)
        if (const FrameId child = Child(static_cast<int32_t>(circle.childCode)))
            FrameDestroy(child);
}

void CGameTaskRegionFrame::ClosingStep() {
    for (int32_t code : {GTR_CHILD_LABEL_A, GTR_CHILD_LABEL_B})
        if (const FrameId child = Child(code))
            FrameClose(child);
    // Nothing was revealed for show in this case, so there is no fitted view to return to and no
    // data to restore.
    if (m_flags & FLAG_SECTORS_REVEALED) {
        SetState(GTR_STATE_CLOSING);
        return;
    }
    // The state is set directly, and Advance takes PAN_BACK further once the renderer has stopped
    // moving.
    PanToFitted();
    m_state = GTR_STATE_PAN_BACK;
}

void CGameTaskRegionFrame::Advance(float seconds) {
    // The circles are placed by Layout, so it has to run again while the map moves under them.
    if (!m_circles.empty() && m_rendererManager && m_rendererManager->IsAnimating())
        FrameInvalidateLayout(ThisFrame());
    switch (m_state) {
        case GTR_STATE_WAIT_MARKERS:
            // The first step with time in it only starts the clock; the markers are counted from
            // the following one.
            if (m_timer == 0.0f) {
                m_timer += seconds;
            } else if (m_taskRegion) {
                const size_t expected = m_taskRegion->GetSubRegionCount();
                if (m_taskMarkers.size() > expected)
                    return Abandon("m_taskMarkers.Count() == m_taskRegion->GetSubRegionCount()");
                // A region without sub-regions expects 0 markers and goes on at once with an empty
                // tour.
                if (m_taskMarkers.size() == expected) {
                    SetState(GTR_STATE_MAP_OPENED);
                    if (m_state != GTR_STATE_MAP_OPENED)
                        return;
                    // Sorting waits for this point because the bounds need the renderer that
                    // opening the map has just provided.
                    SortAndBound();
                    m_timer = 0.0f;
                }
            }
            break;
        case GTR_STATE_MAP_OPENED:
            m_timer += seconds;
            if (m_timer >= MAP_OPENED_SECONDS) {
                // Sectors already revealed: the first marker is focused right away. Otherwise the
                // map goes to the view that Layout fitted around all markers, so that the coming
                // reveal can be seen whole.
                if (m_flags & FLAG_SECTORS_REVEALED) {
                    SetState(GTR_STATE_MARKER_TOUR);
                    // When the region has gone, the call ends in closing and not in the tour, and
                    // the assignment below must not overwrite that.
                    if (m_state != GTR_STATE_MARKER_TOUR)
                        return;
                } else {
                    PanToFitted();
                }
                // Both ways wait here until the renderer has stopped moving.
                m_state = GTR_STATE_FITTING;
            }
            break;
        case GTR_STATE_FITTING:
            if (m_rendererManager && !m_rendererManager->IsAnimating()) {
                m_timer = 0.0f;
                // The sectors are added for this presentation only: the refresh in PAN_BACK or in
                // the destructor brings the data back in line.
                if (WorldMapManagers::CWorldMapDataManager* data = UiGetWorldMapDataManager())
                    data->AddRevealed(m_sectorIds.data(), static_cast<uint32_t>(m_sectorIds.size()));
                m_state = GTR_STATE_REVEAL_PAUSE;
            }
            break;
        case GTR_STATE_REVEAL_PAUSE:
            m_timer += seconds;
            if (m_timer >= REVEAL_PAUSE_SECONDS) {
                m_timer = 0.0f;
                // On the path with sectors already revealed the first marker is focused a second
                // time here. Its index equals m_current, so it gets no second label or circle and
                // the map merely pans to it again.
                FocusTaskMarker(0);
                m_state = GTR_STATE_MARKER_TOUR;
            }
            break;
        case GTR_STATE_MARKER_TOUR:
            m_timer += seconds;
            if (m_timer >= FOCUS_SECONDS) {
                m_timer = 0.0f;
                // With two markers the index goes from 0 to 1 after 5 s, and after 10 s there is
                // no next one. With none, m_current is still -1 and the tour ends after a single
                // wait of 5 s.
                if (static_cast<size_t>(m_current + 1) < m_taskMarkers.size())
                    FocusTaskMarker(m_current + 1);
                else
                    m_state = GTR_STATE_MARKERS_DONE;
            }
            break;
        case GTR_STATE_MARKERS_DONE:
            // The map may be through with the markers before the speaker is through with the text,
            // so the tour ends only when both are.
            if (!(m_flags & FLAG_DIALOG_DONE))
                break;
            if (m_mapLayoutPois.empty()) {
                ClosingStep();
                break;
            }
            // Cleared before the new text is sent, so that a done notice coming during the send is
            // not lost.
            m_flags &= ~FLAG_DIALOG_DONE;
            m_timer = 0.0f;
            // The index now counts points of interest. Without the reset, a tour of one marker
            // would leave it at 0, and point 0 would pass for already focused and get no label or
            // circle.
            m_current = -1;
            FocusPointOfInterest(0);
            if (const FrameId speaker = Child(GTR_CHILD_SPEAKER)) {
                const GtrDialogText text = {m_poiText.c_str(), m_poiVoiceFile};
                FrameSendMsg(speaker, GTR_DIALOG_MSG_SHOW_TEXT, &text, nullptr);
            }
            m_state = GTR_STATE_POI_TOUR;
            break;
        case GTR_STATE_POI_TOUR:
            m_timer += seconds;
            if (m_timer >= FOCUS_SECONDS) {
                m_timer = 0.0f;
                if (static_cast<size_t>(m_current + 1) < m_mapLayoutPois.size())
                    FocusPointOfInterest(m_current + 1);
                else
                    m_state = GTR_STATE_POI_DONE;
            }
            break;
        case GTR_STATE_POI_DONE:
            // As after the markers, the speaker has to finish the text before the scene goes on.
            if (m_flags & FLAG_DIALOG_DONE)
                ClosingStep();
            break;
        case GTR_STATE_PAN_BACK:
            if (m_flags & FLAG_SECTORS_REVEALED) {
                SetState(GTR_STATE_CLOSING);
            } else if (m_rendererManager && !m_rendererManager->IsAnimating()) {
                // The circles fade before the data is refreshed, and the pause that follows leaves
                // the restored map in view for a second.
                FadeCircles(CIRCLE_PAN_BACK_FADE_SECONDS);
                if (WorldMapManagers::CWorldMapDataManager* data = UiGetWorldMapDataManager(); data && SectorClientContext())
                    data->RefreshRevealed();
                m_timer = 0.0f;
                m_state = GTR_STATE_RESTORE_PAUSE;
            }
            break;
        case GTR_STATE_RESTORE_PAUSE:
            m_timer += seconds;
            if (m_timer >= RESTORE_PAUSE_SECONDS)
                SetState(GTR_STATE_CLOSING);
            break;
        default:
            break;
    }
}

int32_t CGameTaskRegionFrame::NextLabelCode() {
    // Two codes are used in turn so that the old label can close while the new one stands. The
    // first label gets A; the next closes A and gets B; once A is gone, the third closes B and
    // gets A.
    int32_t code = GTR_CHILD_LABEL_A;
    if (const FrameId a = Child(GTR_CHILD_LABEL_A)) {
        FrameClose(a);
        code = GTR_CHILD_LABEL_B;
    } else if (const FrameId b = Child(GTR_CHILD_LABEL_B)) {
        FrameClose(b);
    }
    // A label still closing under that code makes way.
    if (const FrameId old = Child(code))
        FrameDestroy(old);
    return code;
}

void CGameTaskRegionFrame::AddCircle(Vec2 position) {
    // When the codes are used up, focusing still pans the map but adds no further circle.
    if (m_nextCircleCode > LAST_CIRCLE_CODE)
        return;
    const uint32_t code = m_nextCircleCode++;
    // An entry is made even if the frame cannot be created; the loops over m_circles skip an entry
    // whose child is not there.
    m_circles.push_back({code, position});
    const GtrCircleParams params = {position.x, position.y, m_rendererManager};
    if (const FrameId circle =
            FrameCreate(ThisFrame(), CIRCLE_STYLES, static_cast<int32_t>(code), GtrCircleProc, &params))
        FrameSetZOrder(circle, CIRCLE_ORDER);
}

void CGameTaskRegionFrame::FadeCircles(float seconds) {
    // Only circles at full opacity start to fade. One already faded by the pan back would
    // otherwise jump to full opacity and fade again when closing begins.
    for (const Circle& circle : m_circles)
        if (const FrameId child = Child(static_cast<int32_t>(circle.childCode)); child && FrameGetOpacity(child) == 1.0f)
            FrameFadeOpacity(child, 0, 1.0f, 0.0f, seconds);
}

void CGameTaskRegionFrame::FocusTaskMarker(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_taskMarkers.size()) {
        // An empty list is no error: a region without sub-regions has no marker to focus.
        if (!m_taskMarkers.empty())
            LogPrintf(LOG_ERROR, "Ui: task marker %d is not held (index < m_taskMarkers.Count())", index);
        return;
    }
    MarkerClient::IMarker* marker = m_taskMarkers[index]->GetClientMarker();
    Vec2 position;
    if (!marker || !MarkerPosition(marker, &position)) {
        LogPrintf(LOG_ERROR, "Ui: task marker %d has lost its marker (mcMarker)", index);
        return;
    }
    // Focusing the current index again, as Layout does after a size change, moves the map but
    // keeps the label and circle that stand.
    if (index != m_current) {
        const Ui::ToolTip::TtMarkerParam param = {marker->GetName(), marker};
        CtlDialogCreate(ThisFrame(), DIALOG_STYLES, NextLabelCode(), 0, Ui::ToolTip::TtMarkerProc, &param);
        // Circles of earlier markers are left standing, so they add up over the tour until
        // FadeCircles.
        AddCircle(position);
    }
    PanTo(position);
    m_current = index;
}

void CGameTaskRegionFrame::FocusPointOfInterest(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_mapLayoutPois.size() || !m_rendererManager) {
        LogPrintf(LOG_ERROR, "Ui: point of interest %d is not held (index < m_mapLayoutPois.Count())", index);
        return;
    }
    const Content::CMapLayoutPointOfInterest* poi = m_mapLayoutPois[index];
    const Vec2 position = PoiPosition(poi);
    if (index != m_current) {
        // Taken even when the point has no name, so that the label of the previous point closes
        // and does not stay beside the wrong place.
        const int32_t code = NextLabelCode();
        const auto* def = Content::ContentDefCast<Content::CPointOfInterestDef>(poi->GetName());
        uint32_t name = 0;
        if (def)
            def->GetTextName(&name);
        if (name) {
            const FrameId label = CtlDialogCreate(ThisFrame(), DIALOG_STYLES, code, 0, CtlTextProc, nullptr);
            if (const FrameId text = label ? CtlDialogGetPageFrame(label) : 0)
                CtlTextSetText(text, TextEncodeId(name));
        }
        AddCircle(position);
    }
    PanTo(position);
    m_current = index;
}

void CGameTaskRegionFrame::PanTo(Vec2 position) {
    // The dialog is required because its lower edge, stored by Layout, decides where the focused
    // point should come to stand.
    if (!m_rendererManager || !Child(GTR_CHILD_SPEAKER)) {
        LogPrintf(LOG_ERROR, "Ui: the task region scene pans without its dialog (frameId)");
        return;
    }
    GtrPanTo(m_rendererManager, position, m_size, m_dialogBottom);
}

void CGameTaskRegionFrame::PanToFitted() {
    if (!m_rendererManager)
        return;
    // Zoom and centre are those of the last FitView. The steps that follow wait for IsAnimating to
    // turn false.
    m_rendererManager->SetZoom(m_fittedZoom, m_fittedCentre, false);
    m_rendererManager->SetCenter(m_fittedCentre, false);
}

void CGameTaskRegionFrame::FitView(float width, float height) {
    if (!m_rendererManager || !Child(GTR_CHILD_SPEAKER))
        return;
    const RectF rect = {0.0f, 0.0f, width, m_dialogBottom};
    // The fit tries out views on the live renderer, so it is done again only when the available
    // space has changed or SortAndBound has emptied the rectangle.
    if (rect.x0 == m_fittedRect.x0 && rect.y0 == m_fittedRect.y0 && rect.x1 == m_fittedRect.x1 &&
        rect.y1 == m_fittedRect.y1)
        return;
    m_fittedRect = rect;
    // No marker or point was included, so there is nothing to fit and the current view is kept as
    // the fitted one.
    if (m_boundsMin.x > m_boundsMax.x || m_boundsMin.y > m_boundsMax.y) {
        m_fittedZoom = m_rendererManager->GetCurrentZoom();
        m_fittedCentre = m_rendererManager->GetCenter();
        return;
    }
    const GtrFittedView fitted = GtrFitView(m_rendererManager, m_boundsMin, m_boundsMax, {width, height}, m_dialogBottom);
    m_fittedZoom = fitted.zoom;
    m_fittedCentre = fitted.centre;
}

// The order matters: the speaker is placed first because its lower edge bounds the labels, the pan
// after a size change and the fit at the end.
void CGameTaskRegionFrame::Layout(const FrameLayoutRec& rec) {
    const GrRect viewport = GrGetDisplayViewport();
    RectF area = rec.content;
    // The display's viewport is used when it has an extent; otherwise the content rectangle of the
    // layout record serves.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        area = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    if (const FrameId map = Child(GTR_CHILD_MAP)) {
        RectF margins = area;
        FramePlaceInMargins(map, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    }
    if (const FrameId hint = Child(GTR_CHILD_KEY_HINT)) {
        RectF margins = area;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, HINT_BOTTOM);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, HINT_RIGHT);
        FramePlaceInMargins(hint, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &margins, nullptr);
    }
    RectF remaining = area;
    if (const FrameId speaker = Child(GTR_CHILD_SPEAKER)) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &remaining, SPEAKER_MARGIN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &remaining, SPEAKER_MARGIN);
        FramePlaceInMargins(speaker,
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &remaining, nullptr);
        // y grows upward and placing the dialog took its height from the top, so what remains ends
        // at the dialog's lower edge. The value is the height of the free space below it.
        m_dialogBottom = remaining.y1 - area.y0;
    }
    for (int32_t code : {GTR_CHILD_LABEL_A, GTR_CHILD_LABEL_B}) {
        const FrameId label = Child(code);
        if (!label)
            continue;
        RectF margins = remaining;
        // The label starts 100 right of the middle of the remaining space and at half its height,
        // beside the focused point. In an area 1024 wide the speaker margin leaves 994, so the
        // left margin is 497 + 100 = 597.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, (remaining.x1 - remaining.x0) / 2.0f + LABEL_OFFSET);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, (remaining.y1 - remaining.y0) / 2.0f);
        FramePlaceInMargins(label, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &margins, nullptr);
    }
    const Vec2 size = {rec.width, rec.height};
    if (size.x != m_size.x || size.y != m_size.y) {
        // Stored before focusing again, because PanTo works with m_size.
        m_size = size;
        if (m_state == GTR_STATE_MARKER_TOUR && m_current >= 0)
            FocusTaskMarker(m_current);
        else if (m_state == GTR_STATE_POI_TOUR && m_current >= 0)
            FocusPointOfInterest(m_current);
    }
    // Each circle is placed at the origin in its native size. Since Advance asks for layouts while
    // the map moves, a size that follows the map is picked up here.
    for (const Circle& circle : m_circles)
        if (const FrameId child = Child(static_cast<int32_t>(circle.childCode)))
            FrameSetPlacement(child, {0.0f, 0.0f}, FrameGetNativeSize(child));
    FitView(rec.width, rec.height);
}

void CGameTaskRegionFrame::OnKey(uint32_t key) {
    // A closing under way is not started again, and the key must not cut it short by switching the
    // view.
    if (key != GTR_KEY_SKIP || m_state == GTR_STATE_CLOSING)
        return;
    if (Child(GTR_CHILD_MAP))
        SetState(GTR_STATE_CLOSING);
    else
        ShowGameplay();  // still waiting for the region: nothing to close
}

void CGameTaskRegionFrame::OnChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode == GTR_CHILD_MAP) {
        if (rec.notifyId == FRAME_NOTIFY_DESTROYED) {
            // The renderer goes with the map, so the pointer is cleared before anything else can
            // use it.
            m_rendererManager = nullptr;
            ShowGameplay();  // last: the scene goes with the view
        } else if (rec.notifyId == WorldMap::WORLD_MAP_NOTIFY_OPEN && rec.value == 0) {
            Close();
        }
    } else if (rec.childCode == GTR_CHILD_SPEAKER) {
        if (rec.notifyId == GTR_DIALOG_NOTIFY_DONE)
            m_flags |= FLAG_DIALOG_DONE;
    } else if (rec.childCode >= GTR_CHILD_FIRST_CIRCLE && static_cast<uint32_t>(rec.childCode) <= LAST_CIRCLE_CODE &&
               rec.notifyId == FRAME_NOTIFY_DESTROYED) {
        const uint32_t code = static_cast<uint32_t>(rec.childCode);
        // Keeps the list in step with the frames, whether a circle was destroyed by Close or went
        // in another way.
        m_circles.erase(std::remove_if(m_circles.begin(), m_circles.end(),
                                       [code](const Circle& c) { return c.childCode == code; }),
                        m_circles.end());
    }
}

void CGameTaskRegionFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                OnKey(key->key);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                OnChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        // The first value of the message is the time step in seconds that drives the state
        // machine.
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[0]);
            break;
        default:
            break;
    }
}

}  // namespace Ui::GameTaskRegion

namespace {

// The focus point less the scene's middle.
Vec2 FocusOffset(Vec2 sceneSize, float dialogBottom) {
    // The focus point lies in the middle of the space below the dialog. With a scene 768 high and
    // the dialog's lower edge at 500 it is at 250, and 250 - 384 = -134 puts it 134 below the
    // scene's middle.
    return {0.0f, dialogBottom / 2.0f - sceneSize.y / 2.0f};
}

// The map distance that the scene distance offset spans.
Vec2 MapSpan(Ui::WorldMapManagers::IRendererManager* rm, Vec2 offset) {
    // Converting a point also applies the map's position. Taking the difference of two points
    // removes that and leaves the scale at the current zoom.
    return Sub(rm->FrameToMap(offset), rm->FrameToMap({0.0f, 0.0f}));
}

}  // namespace

// Moves the map so that position comes to stand at the focus point, at zoom 0. The renderer's
// centre is the scene's middle, so the target centre is the position less the map distance from
// the middle to the focus point.
void GtrPanTo(Ui::WorldMapManagers::IRendererManager* rm, Vec2 position, Vec2 sceneSize, float dialogBottom) {
    const float zoom = rm->GetCurrentZoom();
    const Vec2 centre = rm->GetCenter();
    // The distance depends on the zoom, so it has to be measured at the zoom the move will end
    // with.
    rm->SetZoom(0.0f, centre, true);
    const Vec2 target = Sub(position, MapSpan(rm, FocusOffset(sceneSize, dialogBottom)));
    // The trial zoom is undone before the real move begins, so that the movement starts from the
    // view the player sees.
    rm->SetZoom(zoom, centre, true);
    rm->SetZoom(0.0f, target, false);
    rm->SetCenter(target, false);
}

GtrFittedView GtrFitView(Ui::WorldMapManagers::IRendererManager* rm, Vec2 boundsMin, Vec2 boundsMax, Vec2 sceneSize,
                         float dialogBottom) {
    // The view is saved here and put back at the end: the caller gets the fitted values, and the
    // map stays where it was.
    const Vec2 centre = rm->GetCenter();
    const float zoom = rm->GetCurrentZoom();
    const Vec2 middle = {(boundsMin.x + boundsMax.x) / 2.0f, (boundsMin.y + boundsMax.y) / 2.0f};
    const Vec2 offset = FocusOffset(sceneSize, dialogBottom);
    GtrFittedView fitted = {zoom, centre};
    // Steps are multiplied and not summed, so rounding does not build up. The first zoom that
    // holds the bounds is taken; if none does, the last one tried, 2.8, is returned.
    for (int32_t step = 0; static_cast<float>(step) * FIT_ZOOM_STEP < FIT_ZOOM_LIMIT; ++step) {
        fitted.zoom = static_cast<float>(step) * FIT_ZOOM_STEP;
        // Zoom comes first because MapSpan measures at the current zoom, and the centre must be
        // set before the corner is converted.
        rm->SetZoom(fitted.zoom, {0.0f, 0.0f}, true);
        fitted.centre = Sub(middle, MapSpan(rm, offset));
        rm->SetCenter(fitted.centre, true);
        // Only the corner boundsMin is tested. The middle of the bounds sits at the focus point,
        // so the opposite corner mirrors this one about the middle of the free space below the
        // dialog.
        const Vec2 corner = rm->ViewFractionToFrame(rm->MapToViewFraction(boundsMin));
        if (corner.x >= 0.0f && corner.y >= 0.0f)
            break;
    }
    rm->SetCenter(centre, true);
    rm->SetZoom(zoom, centre, true);
    return fitted;
}

int32_t UiSceneTaskRegionProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GameTaskRegion::CGameTaskRegionFrame::Proc(hdr, p1, p2);
}

uint32_t GtrSceneGetState(FrameId scene) {
    const auto* frame = Ui::GameTaskRegion::CGameTaskRegionFrame::FromFrameId(scene);
    // GTR_STATES is one past the last valid state and tells the caller that the id does not belong
    // to this scene.
    return frame ? frame->GetState() : GTR_STATES;
}
