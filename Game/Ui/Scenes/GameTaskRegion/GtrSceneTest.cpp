/*
 * Drives the task region scene through its steps with fake services behind it, and checks the map
 * view arithmetic separately. The fixture installs the fakes and makes a region of two sub-regions
 * with a marker for each; Start then creates the scene frame and hands it the region through the
 * view's listener. RunUntil advances the clock and notes the steps passed, while the fakes record
 * marker names, view changes and voice-overs for the tests to compare. The fakes have to be in
 * place before Start and stay until the scene frame is gone.
 */
#include "Game/Ui/Scenes/GameTaskRegion/GtrScene.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTask.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"
#include "Game/View/ViewFakeContext.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Renderer = Ui::WorldMapManagers::IRendererManager;

constexpr uint32_t REGION = 50;
constexpr uint32_t SPEAKER = 77;
constexpr uint32_t SECTOR = 3;
constexpr uint32_t POI = 66;
constexpr uint32_t TASK_REQUEST = 0x44;

// A position marker of a task region; it notes when its name is asked for
// (the tooltip label of a new focus).
class CFakeMarker final : public MarkerTest::CMarkerStub {
public:
    CFakeMarker(uint32_t region, uint32_t subRegion, float x, float y, std::vector<uint32_t>* named)
        : m_region(region), m_subRegion(subRegion), m_x(x), m_y(y), m_named(named) {}
    uint32_t GetClientMarkerType() const override { return 0; }
    const wchar* GetName() const override {
        // The method is const, but the list belongs to the fixture and is reached through a
        // pointer, so it can still grow. The order of entries is the order in which the scene
        // focused the markers.
        m_named->push_back(m_subRegion);
        return u"task";
    }
    uint32_t GetMarkerType() const override { return MarkerCommon::MARKER_TYPE_TASK_REGION; }
    void GetPosition(float out[3]) const override { out[0] = m_x, out[1] = m_y, out[2] = 0.0f; }
    uint32_t GetTaskRegionId() const override { return m_region; }
    uint32_t GetSubRegionId() const override { return m_subRegion; }
    bool IsInRange() const override { return true; }
    bool IsTaskRegionMarker() const override { return true; }

private:
    uint32_t m_region;
    uint32_t m_subRegion;
    float m_x, m_y;
    std::vector<uint32_t>* m_named;
};

// The world map model's object of a marker.
class CFakeWmMarker final : public WorldMapModel::IWorldMapModel, public WorldMapModel::IWorldMapMarker {
public:
    // The marker is borrowed and has to outlive this object; the fixture keeps both kinds in
    // deques for that reason.
    explicit CFakeWmMarker(CFakeMarker* marker) : marker(marker) {}
    void RemoveRenderer(Renderer*) override {}
    void AddRenderer(Renderer*, uint32_t, float) override {}
    CIGrModel* Show(Renderer*) override { return nullptr; }
    void Hide(Renderer*) override {}
    void SetLayer(Renderer*, uint32_t) override {}
    void UpdateOpacity(Renderer*) override {}
    uint32_t GetLayer(Renderer*) override { return 0; }
    float GetOpacity(Renderer*) override { return 1.0f; }
    uint32_t GetType() const override { return WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER; }
    bool IsOnFloor(uint32_t) const override { return true; }
    bool IsShownOnEdge() const override { return false; }
    WorldMapModel::IWorldMapObject* GetObject() override { return nullptr; }
    // One object plays both roles: GetMarker and GetModel lead back to the same instance, so the
    // scene can go from either interface to the other.
    WorldMapModel::IWorldMapMarker* GetMarker() override { return this; }
    CIGrModel* CreateGrModel(Renderer*) override { return nullptr; }
    void GetSize(float out[2], Renderer*) override { out[0] = out[1] = 32.0f; }
    WorldMapModel::IWorldMapModel* GetModel() override { return this; }
    uint32_t GetMarkerId() const override { return 1; }
    MarkerClient::IMarker* GetClientMarker() const override { return marker; }
    bool IsHighlighted() const override { return false; }
    void SetHighlighted(bool) override {}
    void AddNotify(WorldMapModel::IWorldMapMarkerNotify*) override {}
    void RemoveNotify(WorldMapModel::IWorldMapMarkerNotify*) override {}

    CFakeMarker* marker;
};

// The world map model: the region's markers by owner; the first listener
// is the scene (it registers before its map does).
class CModel final : public MmTest::CStubModelContext {
public:
    // Appends to the list without clearing it. Markers come in the order they were added, 901
    // before 902, so a tour that starts with 902 shows that the scene did the sorting.
    void GetMarkersByOwner(uint32_t owner, std::vector<WorldMapModel::IWorldMapMarker*>* out) override {
        for (CFakeWmMarker* m : markers)
            if (m->marker->GetTaskRegionId() == owner)
                out->push_back(m);
    }
    // Registration order is kept because tests send marker events to listeners.front() and rely on
    // that being the scene.
    void AddNotify(WorldMapModel::IWorldMapModelContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(WorldMapModel::IWorldMapModelContextNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    std::vector<CFakeWmMarker*> markers;
    std::vector<WorldMapModel::IWorldMapModelContextNotify*> listeners;
};

// A sector context; like the module's it tells its listeners when it goes.
class CSectors final : public SectorClient::IContext {
public:
    ~CSectors() override {
        // Iterates over a copy, since a listener may call RemoveNotify from its callback and that
        // would change the list under the loop.
        for (SectorClient::ISectorNotify* notify : std::vector<SectorClient::ISectorNotify*>(listeners))
            notify->OnSectorContextDestroyed();
    }
    const Content::CSectorDef* GetCurrentSector() const override { return nullptr; }
    void GetRevealBits(std::vector<uint32_t>* bits) const override { bits->clear(); }
    bool IsSectorRevealed(uint32_t index) const override { return revealed.count(index) != 0; }
    void SetCurrentSector(const Content::CSectorDef*) override {}
    // Does nothing, so revealing a sector during the presentation leaves the revealed set as the
    // test filled it.
    void RevealSector(const Content::CSectorDef*, uint8_t) override {}
    void Reset() override {}
    void AddNotify(SectorClient::ISectorNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(SectorClient::ISectorNotify* notify) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }
    // Sector indices that count as revealed. A test fills this before the scene runs to choose
    // between the path with the fitted view and the one that goes straight to the first marker.
    std::set<uint32_t> revealed;
    std::vector<SectorClient::ISectorNotify*> listeners;
};

// Sub-region definitions by data id with their order values, and a map
// layout holding point of interest 66.
class CContent final : public Content::IContext {
public:
    // Links the layout from the inside out: point, map, region, floor, continent, layout, each
    // holding an array of one pointer to the level below. These pointers aim at the object's own
    // members, so a copy would still refer to the original.
    CContent() {
        using namespace Content;
        poiDef.m_header.m_contentType = CPointOfInterestDef::TYPE;
        poiDef.m_DataId = POI;
        strayPoiDef.m_header.m_contentType = CPointOfInterestDef::TYPE;
        strayPoiDef.m_DataId = POI + 1;
        poi.m_Name = {&poiDef.m_header, 0};
        poi.m_WorldPosition[0] = 40.0f;
        poi.m_WorldPosition[1] = 60.0f;
        pois[0] = &poi;
        layoutMap.m_PointOfInterest = {pois, 1};
        maps[0] = &layoutMap;
        region.m_Map = {maps, 1};
        regions[0] = &region;
        floor.m_Region = {regions, 1};
        floors[0] = &floor;
        continent.m_Floor = {floors, 1};
        continents[0] = &continent;
        layout.m_header.m_contentType = CMapLayoutDef::TYPE;
        layout.m_Continent = {continents, 1};
    }
    void AddSubRegion(uint32_t dataId, int32_t order) {
        // The deque keeps earlier elements where they are when it grows, so definitions already
        // returned by FindByDataId stay valid.
        Content::CTaskSubRegionCommonDef& def = subRegions.emplace_back();
        def.m_header.m_contentType = Content::CTaskSubRegionCommonDef::TYPE;
        def.m_DataId = dataId;
        def.m_Level = order;
    }
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The iterator moves only for the layout type, as the type test comes first. The first
        // call with an iterator of 0 returns the layout and leaves it at 1; the next returns null
        // and ends the walk.
        return type == Content::CMapLayoutDef::TYPE && (*iterator)++ == 0 ? &layout.m_header : nullptr;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Both points have a definition, 66 and 67, though the layout places just 66. That lets a
        // test pass a valid definition whose position cannot be found.
        if (type == Content::CPointOfInterestDef::TYPE && (dataId == POI || dataId == POI + 1))
            return dataId == POI ? &poiDef.m_header : &strayPoiDef.m_header;
        if (type == Content::CTaskSubRegionCommonDef::TYPE)
            for (const auto& def : subRegions)
                if (def.m_DataId == dataId)
                    return &def.m_header;
        return nullptr;
    }

    std::deque<Content::CTaskSubRegionCommonDef> subRegions;
    Content::CPointOfInterestDef poiDef = {};
    // A point of interest that no map layout holds.
    Content::CPointOfInterestDef strayPoiDef = {};
    Content::CMapLayoutPointOfInterest poi = {};
    const Content::CMapLayoutPointOfInterest* pois[1] = {};
    Content::CMapLayoutMap layoutMap = {};
    const Content::CMapLayoutMap* maps[1] = {};
    Content::CMapLayoutRegion region = {};
    const Content::CMapLayoutRegion* regions[1] = {};
    Content::CMapLayoutContinentFloor floor = {};
    const Content::CMapLayoutContinentFloor* floors[1] = {};
    Content::CMapLayoutContinent continent = {};
    const Content::CMapLayoutContinent* continents[1] = {};
    Content::CMapLayoutDef layout = {};
};

// The view: it hands the scene the region, and like the root frame it
// takes the scene away when another view is set.
class CView final : public ViewTest::CFakeContext {
public:
    void AddNotify(View::IViewContextNotify* notify) override { listener = notify; }
    // A listener that is not the current one is ignored, so a late removal cannot drop a newer
    // scene's registration.
    void RemoveNotify(View::IViewContextNotify* notify) override {
        if (listener == notify)
            listener = nullptr;
    }
    void SetView(uint32_t id) override {
        views.push_back(id);
        view = id;
        // The frame goes within this call, so a scene that asks for gameplay no longer exists when
        // SetView returns. Tests can therefore check views and Scene() right after the step that
        // caused the change.
        if (id != VIEW_POINT_OF_INTEREST && scene && FrameIsValid(scene))
            FrameDestroy(scene);
    }
    View::IViewContextNotify* listener = nullptr;
    // Set by Start from the result of FrameCreate, before the region is handed over, so SetView
    // can already take the scene away during OnTaskRegion.
    FrameId scene = 0;
};

// A voice-over that plays until the test ends it.
struct CFakeVoice final : AuTest::ScriptStub {
    // Lowers the count without deleting, since the voice is a member of CFakeAudio. A test can
    // still read refs after the scene has let go.
    void Release() override { --refs; }
    int IsPlaying() override { return playing; }
    void Stop() override { playing = 0; }
    void Start() override { playing = 1; }
    int playing = 0;
};

class CFakeAudio final : public Audio::IContext {
public:
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter*, uint64_t) override {
        voices.push_back(voiceId);
        // Every request adds a reference to the same voice, which the caller has to give back with
        // Release; the voice-over test checks the balance at its end.
        voice.AddRef();
        return &voice;
    }
    CFakeVoice voice;
    std::vector<int> voices;
};

// Counts the voice-overs made when the speaker's voice is stopped.
struct CVoiceStops final : CharClient::ICharacterNotify {
    explicit CVoiceStops(const CFakeAudio* audio) : audio(audio) {}
    // Stores how many voice-overs existed at that moment. A 0 means the stop came before the first
    // one was made, which is how the order of the two events is tested.
    void OnVoiceStop(CharClient::ICharacter*) override { madeAtStop.push_back(audio->voices.size()); }
    const CFakeAudio* audio;
    std::vector<size_t> madeAtStop;
};

// What Start passes to the scene. The defaults describe a region with no sectors to reveal, no
// point of interest and voice file 0, so a test names just the parts it is about.
struct Region {
    uint32_t id = REGION;
    const uint32_t* sectors = nullptr;
    uint32_t sectorCount = 0;
    const Content::CPointOfInterestDef* poi = nullptr;
    const wchar* poiText = nullptr;
    uint32_t voiceFile = 0;
};

class GtrSceneTest : public testing::Test {
protected:
    // Everything the scene looks up goes in before a frame exists, because the scene may read it
    // as early as the call that hands over the region.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        ContentContextSet(&m_content);
        SectorClientContextSet(&m_sectors);
        UiSetWorldMapModel(&m_model);
        UiSceneSetViewForTest(&m_view);
        m_view.view = VIEW_POINT_OF_INTEREST;
        // Sub-region 901 comes after 902 in the tour.
        m_content.AddSubRegion(901, 2);
        // The order values run against both the ids and the order of insertion, so neither of
        // those could give the expected tour of 902, then 901.
        m_content.AddSubRegion(902, 1);
        m_player = CharClientContext()->PlayerCreate(7, u"Tester", Guid{});
        CharClientContext()->SetControlledPlayer(m_player);
        CharClient::CTaskMgr* tasks = m_player->GetTaskMgr();
        ASSERT_TRUE(tasks->CreateTaskRegion(REGION, 0));
        // The region holds exactly two sub-regions. The scene compares its marker count with this
        // number, so a third marker or a missing one changes the outcome.
        for (uint32_t sub : {901u, 902u})
            ASSERT_TRUE(tasks->AddSubRegion(REGION, 0, nullptr, 0, u"short", u"long", sub));
        AddMarker(901, 100.0f, 200.0f);
        AddMarker(902, 300.0f, 250.0f);
    }
    void TearDown() override {
        // The scene goes first, while the model, sectors, content and player it may still use are
        // installed. The validity test covers the usual case where SetView has already destroyed
        // the frame.
        if (m_view.scene && FrameIsValid(m_view.scene))
            FrameDestroy(m_view.scene);
        CharClientContext()->SetControlledPlayer(nullptr);
        CharClientContext()->PlayerDestroy(m_player);
        UiSceneSetViewForTest(nullptr);
        UiSetWorldMapModel(nullptr);
        SectorClientContextSet(nullptr);
        ContentContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
    }
    CFakeWmMarker* AddMarker(uint32_t subRegion, float x, float y, bool known = true) {
        CFakeMarker* marker = &m_markers.emplace_back(REGION, subRegion, x, y, &m_named);
        CFakeWmMarker* wm = &m_wmMarkers.emplace_back(marker);
        // With known false the marker is left out of the model's list, so the scene can learn of
        // it only when the test sends OnModelAdded.
        if (known)
            m_model.markers.push_back(wm);
        return wm;
    }
    void Start(const Region& region = {}) {
        m_view.scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneTaskRegionProc, nullptr);
        // The scene has to register with the view while its frame is being created; otherwise
        // there would be no one to give the region to. A failed assertion here leaves Start but
        // not the calling test.
        ASSERT_NE(nullptr, m_view.listener);
        m_view.listener->OnTaskRegion(region.id, u"region text", SPEAKER, region.voiceFile, region.sectors,
                                      region.sectorCount,
                                      region.poi, 0, region.poiText);
    }
    FrameId Scene() const { return FrameIsValid(m_view.scene) ? m_view.scene : 0; }
    FrameId Child(int32_t code) const { return Scene() ? FrameGetChild(Scene(), code) : 0; }
    // GTR_STATES stands for no scene, so a predicate that waits for a particular step simply stays
    // false once the frame is gone.
    uint32_t State() const { return Scene() ? GtrSceneGetState(Scene()) : GTR_STATES; }
    // Runs frames of 0.1 s until pred holds, noting each step the scene
    // passes; false when pred still fails after the limit.
    bool RunUntil(const std::function<bool()>& pred, int frames = 3000) {
        // The predicate is tried before the clock moves, so a condition that already holds costs
        // no time. The default limit of 3000 frames is 300 s of presentation; a limit of 30 is 3
        // s.
        for (int i = 0; i < frames; ++i) {
            Note();
            if (pred())
                return true;
            m_ui.Advance(0.1f);
        }
        // The last Advance has not been looked at yet, so the step and the predicate are checked
        // once more after the loop.
        Note();
        return pred();
    }
    void Note() {
        const uint32_t state = State();
        // Repeats of the same step are folded into one entry and a missing scene adds nothing, so
        // m_states reads as the path taken and ends with the last step seen before the frame went.
        if (state != GTR_STATES && (m_states.empty() || m_states.back() != state))
            m_states.push_back(state);
    }
    size_t TaskRequests() const {
        // The size test comes first so that the two leading bytes are not read from a shorter
        // message.
        return std::count_if(m_host.sent.begin(), m_host.sent.end(),
                             [](const std::vector<uint8_t>& m) { return m.size() >= 2 && m[0] == TASK_REQUEST && m[1] == 0; });
    }
    void PressSkip() {
        // The key is sent straight to the scene frame below, which would work without a
        // registration, so this checks separately that the scene has claimed it.
        EXPECT_TRUE(FrameKeyIsRegistered(Scene(), GTR_KEY_SKIP, 4));
        FrameKeyMsg key = {GTR_KEY_SKIP, 0, 0, 0};
        Frame::FrSend(Frame::FrFind(Scene()), FRAME_MSG_KEY_DOWN, &key, 0);
    }
    bool MapOpen() const {
        // 7 is neither yes nor no: if the map leaves the message unanswered, the result is not
        // taken for an open map.
        uint32_t open = 7;
        FrameSendMsg(Child(GTR_CHILD_MAP), Ui::WorldMap::WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
        return open == 1;
    }

    // Members are destroyed last to first, so the view, model, sectors and content go before the
    // frame harness does. This is why TearDown destroys the scene itself instead of leaving it to
    // the harness.
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    McTest::CRecordingMaterialCache m_materials;
    WorldMapTest::CRecordingGraphics m_graphics;
    CharTest::CHost m_host;
    CContent m_content;
    CSectors m_sectors;
    CModel m_model;
    CView m_view;
    CharClient::CPlayer* m_player = nullptr;
    // Deques, because the map objects point at markers and the model points at map objects: adding
    // one during a test must not move the others, as a growing vector would.
    std::deque<CFakeMarker> m_markers;
    std::deque<CFakeWmMarker> m_wmMarkers;
    std::vector<uint32_t> m_named;
    std::vector<uint32_t> m_states;
};

TEST_F(GtrSceneTest, ARegionWithoutAPointOfInterestToursItsMarkersInOrderThenShowsGameplay) {
    const uint32_t sectors[] = {SECTOR};
    Start({REGION, sectors, 1});
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MAP_OPENED; }));
    EXPECT_NE(0u, Child(GTR_CHILD_MAP));
    EXPECT_NE(0u, Child(GTR_CHILD_SPEAKER));
    EXPECT_NE(0u, Child(GTR_CHILD_KEY_HINT));
    // The sector is still hidden here, so no marker has been focused while the map is standing;
    // compare the test with revealed sectors, where 902 is named before the tour.
    EXPECT_TRUE(m_named.empty());

    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MARKER_TOUR; }));
    // The lower order value comes first, each with its label and circle.
    EXPECT_EQ(std::vector<uint32_t>{902}, m_named);
    EXPECT_NE(0u, Child(GTR_CHILD_LABEL_A));
    EXPECT_NE(0u, Child(GTR_CHILD_FIRST_CIRCLE));
    ASSERT_TRUE(RunUntil([&] { return m_named.size() == 2; }));
    EXPECT_EQ((std::vector<uint32_t>{902, 901}), m_named);
    EXPECT_NE(0u, Child(GTR_CHILD_LABEL_B));
    EXPECT_NE(0u, Child(GTR_CHILD_FIRST_CIRCLE + 1));
    // The circles draw over the map.
    m_materials.requests.clear();
    // The recorded requests were emptied just before, so the count below covers this one frame and
    // not the drawing done earlier.
    m_ui.Frame();
    EXPECT_LT(0u, m_materials.Count(55046, 39));

    // The voice-over file 0 finished the dialog at once: after the last
    // marker the map pans back and closes, and gameplay follows.
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
    EXPECT_EQ(0u, Scene());
    EXPECT_EQ((std::vector<uint32_t>{GTR_STATE_WAIT_MARKERS, GTR_STATE_MAP_OPENED, GTR_STATE_FITTING,
                                     GTR_STATE_REVEAL_PAUSE, GTR_STATE_MARKER_TOUR, GTR_STATE_MARKERS_DONE,
                                     GTR_STATE_PAN_BACK, GTR_STATE_RESTORE_PAUSE, GTR_STATE_CLOSING}),
              m_states);
    // The server heard once that the presentation is over.
    EXPECT_EQ(1u, TaskRequests());
}

// The steps that wait take their time: the map stands 1.5 s before the
// pan, the revealed sectors 1 s before the tour, each marker 5 s, and the
// real sectors 1 s before the map closes. The wait for markers checks them
// from its second update on.
TEST_F(GtrSceneTest, EachWaitingStepLastsItsTime) {
    const uint32_t sectors[] = {SECTOR};
    Start({REGION, sectors, 1});
    std::vector<std::pair<uint32_t, int>> entered;  // state, updates before it
    int updates = 0;
    for (; updates < 600 && Scene(); ++updates) {
        // Adds an entry when the step differs from the last one, with the number of updates
        // already run. A step's length is then the next entry's number minus its own: entered at 2
        // and followed at 17 gives 15.
        if (entered.empty() || entered.back().first != State())
            entered.emplace_back(State(), updates);
        m_ui.Advance(0.1f);
    }
    ASSERT_FALSE(Scene());
    const auto lasted = [&](uint32_t state) {
        for (size_t i = 0; i + 1 < entered.size(); ++i)
            if (entered[i].first == state)
                return entered[i + 1].second - entered[i].second;
        // Reached for a step that was not entered and also for the last one, which has no
        // successor to measure against. CLOSING is such a step and is therefore not among the
        // cases.
        return -1;
    };
    // Steps of 0.1 s: a wait of n seconds ends on update 10 n or the next.
    const struct {
        uint32_t state;
        int updates;
        // Allows for 0.1 s steps that do not add up exactly in floating point, which can push the
        // end of a wait to the next update. The tour's 101 is two markers of 50 updates each, plus
        // one.
        int slack;
    } CASES[] = {
        {GTR_STATE_WAIT_MARKERS, 2, 0},
        {GTR_STATE_MAP_OPENED, 15, 0},
        {GTR_STATE_REVEAL_PAUSE, 10, 1},
        {GTR_STATE_MARKER_TOUR, 101, 1},
        {GTR_STATE_RESTORE_PAUSE, 10, 1},
    };
    for (const auto& c : CASES)
        EXPECT_NEAR(c.updates, lasted(c.state), c.slack) << c.state;
}

// A region that goes while the map opens ends the presentation there.
TEST_F(GtrSceneTest, ARegionGoneBeforeTheTourClosesTheMap) {
    m_sectors.revealed = {SECTOR};
    const uint32_t sectors[] = {SECTOR};
    Start({REGION, sectors, 1});
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MAP_OPENED; }));
    // The region disappears during the 1.5 s the map stands, after the scene has accepted it. The
    // step list below shows that neither the fitting nor the tour is entered.
    m_player->GetTaskMgr()->ResetTaskRegions();
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
    EXPECT_EQ((std::vector<uint32_t>{GTR_STATE_WAIT_MARKERS, GTR_STATE_MAP_OPENED, GTR_STATE_CLOSING}), m_states);
}

// A marker of a sub-region the region lacks, come while the scene waits,
// ends the presentation.
TEST_F(GtrSceneTest, AMarkerBeyondTheRegionsSubRegionsEndsTheWait) {
    Start();
    TestSupport::CLogLines log;
    // Sent before the first update, so the scene has three markers for two sub-regions when it
    // first compares the counts. 903 is also not one of the region's sub-regions, so it cannot
    // replace an existing entry.
    m_model.listeners.front()->OnModelAdded(AddMarker(903, 0.0f, 0.0f, false));
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }, 10));
    EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
    EXPECT_EQ(0u, Scene());
    EXPECT_TRUE(log.Has("m_taskMarkers.Count() == m_taskRegion->GetSubRegionCount()", LOG_ERROR));
}

TEST_F(GtrSceneTest, RevealedSectorsSkipTheFittedViewAndTheFirstMarkerComesAtOnce) {
    m_sectors.revealed = {SECTOR};
    const uint32_t sectors[] = {SECTOR};
    Start({REGION, sectors, 1});
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_FITTING; }));
    // Focused at 1.5 s already; focusing it again after the pause only pans.
    EXPECT_EQ(std::vector<uint32_t>{902}, m_named);
    EXPECT_NE(0u, Child(GTR_CHILD_LABEL_A));
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MARKER_TOUR; }));
    EXPECT_EQ(std::vector<uint32_t>{902}, m_named);
    // Two focus calls on the same marker would show as a second circle. Its absence, with the
    // single name above, proves that the repeated focus only moved the map.
    EXPECT_EQ(0u, Child(GTR_CHILD_FIRST_CIRCLE + 1));
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    EXPECT_EQ((std::vector<uint32_t>{902, 901}), m_named);
    // Nothing to pan back to: the map closes after the last marker.
    EXPECT_EQ((std::vector<uint32_t>{GTR_STATE_WAIT_MARKERS, GTR_STATE_MAP_OPENED, GTR_STATE_FITTING,
                                     GTR_STATE_REVEAL_PAUSE, GTR_STATE_MARKER_TOUR, GTR_STATE_MARKERS_DONE,
                                     GTR_STATE_CLOSING}),
              m_states);
}

TEST_F(GtrSceneTest, APointOfInterestFollowsTheMarkersWithItsTextAndItsOwnCircle) {
    // No sectors are passed, so the steps differ from the first test in two ways: the point's two
    // steps appear, and the pan back is left out.
    Start({REGION, nullptr, 0, &m_content.poiDef, u"poi text"});
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_POI_TOUR; }));
    const FrameId page = CtlDialogGetPageFrame(Child(GTR_CHILD_SPEAKER));
    // The speaker dialog shows the point's text in its second text child.
    EXPECT_NE(0u, FrameGetChild(page, 3));
    // Circle codes only grow: two markers, then the point.
    EXPECT_NE(0u, Child(GTR_CHILD_FIRST_CIRCLE + 2));
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    // No sector to reveal: nothing to pan back to.
    const std::vector<uint32_t> expected = {GTR_STATE_WAIT_MARKERS, GTR_STATE_MAP_OPENED,  GTR_STATE_FITTING,
                                            GTR_STATE_REVEAL_PAUSE, GTR_STATE_MARKER_TOUR, GTR_STATE_MARKERS_DONE,
                                            GTR_STATE_POI_TOUR,     GTR_STATE_POI_DONE,    GTR_STATE_CLOSING};
    EXPECT_EQ(expected, m_states);
}

TEST_F(GtrSceneTest, TheSceneWaitsForEveryMarkerAndAMarkerOfAKnownSubRegionReplacesItsEntry) {
    // Takes out 902, which SetUp added last, so the scene starts with one marker for two
    // sub-regions and has to wait.
    m_model.markers.pop_back();
    Start();
    CFakeWmMarker* again = AddMarker(901, 110.0f, 210.0f, false);
    m_model.listeners.front()->OnModelAdded(again);
    // If the second 901 marker were counted as a new one, there would be two and the wait would
    // end. Staying put for 30 updates shows that it took the old entry's place.
    EXPECT_FALSE(RunUntil([&] { return State() != GTR_STATE_WAIT_MARKERS; }, 30));
    CFakeWmMarker* missing = AddMarker(902, 300.0f, 250.0f, false);
    m_model.listeners.front()->OnModelAdded(missing);
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MAP_OPENED; }, 30));
    // A removed marker leaves the tour.
    m_model.listeners.front()->OnModelRemoved(again);
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    // The marker removed was the replacement, not the first 901. Had the first one still been in
    // the entry, 901 would have been named too.
    EXPECT_EQ(std::vector<uint32_t>{902}, m_named);
}

TEST_F(GtrSceneTest, TheSkipKeyEndsThePresentationFromAnyEarlierStep) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MARKER_TOUR; }));
    ASSERT_TRUE(MapOpen());
    PressSkip();
    EXPECT_EQ(GTR_STATE_CLOSING, State());
    // The key closes the map at once, but the view changes later: the scene stays in CLOSING until
    // the map is gone, as the empty view list below confirms.
    EXPECT_FALSE(MapOpen());
    // Pressed again while closing it does nothing.
    PressSkip();
    EXPECT_EQ(GTR_STATE_CLOSING, State());
    EXPECT_TRUE(m_view.views.empty());
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
    // Two key presses and the normal end of closing still produce a single request to the server.
    EXPECT_EQ(1u, TaskRequests());
}

TEST_F(GtrSceneTest, TheSkipKeyAlsoEndsTheWaitForMarkersThatNeverCome) {
    m_model.markers.pop_back();
    Start();
    for (int i = 0; i < 20; ++i)
        m_ui.Advance(0.1f);
    EXPECT_EQ(GTR_STATE_WAIT_MARKERS, State());
    PressSkip();
    // No update runs between the key and this check. While waiting for markers the scene leaves
    // directly, without passing through CLOSING as it does once the map is open.
    EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
    EXPECT_EQ(0u, Scene());
}

TEST_F(GtrSceneTest, RegionDataItCannotShowEndsThePresentationWithAnError) {
    struct Case {
        // A case changes the region or the fixture in setUp and names the text of the condition
        // that the error log must contain.
        const char* name;
        std::function<void(Region*)> setUp;
        const char* logged;
    };
    // At the start fewer markers than sub-regions is allowed, since the scene can wait for the
    // rest, so the marker case uses three against two. The region case uses 51 because the player
    // has only region 50.
    const Case CASES[] = {
        {"unknown region", [](Region* r) { r->id = 51; }, "m_taskRegion"},
        {"more markers than sub-regions",
         [this](Region*) { AddMarker(903, 0.0f, 0.0f); },
         "m_taskMarkers.Count() <= m_taskRegion->GetSubRegionCount()"},
        {"point of interest outside the layout",
         [this](Region* r) {
             r->poi = &m_content.strayPoiDef;
             r->poiText = u"poi";
         },
         "mapLaypointPoi"},
        {"point of interest without its text", [this](Region* r) { r->poi = &m_content.poiDef; },
         "poiCodedText"},
        {"no controlled player", [](Region*) { CharClientContext()->SetControlledPlayer(nullptr); },
         "player"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what an earlier one left behind is put back first: the
        // recorded views, the current view and the controlled player.
        m_view.views.clear();
        m_view.view = VIEW_POINT_OF_INTEREST;
        CharClientContext()->SetControlledPlayer(m_player);
        Region region;
        // Has to come before Start, which hands the region over at once; the scene rejects the
        // data inside that call, so the checks below need no frames.
        c.setUp(&region);
        TestSupport::CLogLines log;
        Start(region);
        EXPECT_EQ(std::vector<uint32_t>{VIEW_GAMEPLAY}, m_view.views);
        EXPECT_EQ(0u, Scene());
        EXPECT_TRUE(log.Has(c.logged, LOG_ERROR));
        if (const FrameId scene = Scene())
            FrameDestroy(scene);
        // Drops the third marker added by the marker case; with it still there, the later cases
        // would fail on the marker count instead of on their own condition.
        if (m_model.markers.size() > 2)
            m_model.markers.pop_back();
    }
}

TEST_F(GtrSceneTest, AfterTheLastMarkerTheSceneWaitsForTheSpeakersVoiceOver) {
    CFakeAudio audio;
    AudioContextSet(&audio);
    // The speaker's own voice stops before the voice-over is made.
    CharTest::CFakeAgent speakerAgent(SPEAKER, CharTest::PlayerWord(7));
    CharClient::CCharacter* speaker = CharClientContext()->CharacterCreate(&speakerAgent);
    ASSERT_TRUE(speaker && speaker->Finalize());
    CVoiceStops stops(&audio);
    // Registered before Start so that the stop caused by handing over the region is seen.
    speaker->AddNotify(&stops);
    Region region;
    region.voiceFile = 812;
    Start(region);
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MAP_OPENED; }));
    EXPECT_EQ(std::vector<int>{812}, audio.voices);
    // One stop, with no voice-over made yet: the speaker's own voice is silenced first, and the
    // new one is not cut off by it.
    EXPECT_EQ(std::vector<size_t>{0}, stops.madeAtStop);
    speaker->RemoveNotify(&stops);
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_MARKERS_DONE; }));
    // 50 updates are 5 s. The markers are done, yet the scene keeps waiting because the voice
    // still reports that it is playing.
    for (int i = 0; i < 50; ++i)
        m_ui.Advance(0.1f);
    EXPECT_EQ(GTR_STATE_MARKERS_DONE, State());
    // The speech ends: no point of interest, so straight to the closing.
    audio.voice.playing = 0;
    ASSERT_TRUE(RunUntil([&] { return !m_view.views.empty(); }));
    EXPECT_EQ(GTR_STATE_CLOSING, m_states.back());
    EXPECT_EQ(GTR_STATE_MARKERS_DONE, m_states[m_states.size() - 2]);
    // The context is cleared while the local audio object still exists, and after the scene has
    // gone, so nothing is left holding a pointer to it.
    AudioContextSet(nullptr);
    // The reference handed out by CreateVoiceScript has been given back, leaving the one that
    // remains with the voice itself.
    EXPECT_EQ(1u, audio.voice.refs);
    CharClientContext()->CharacterDestroy(speaker);
}

// The speaker stands 30 in from the top right, the key hint 50 up and 100
// in from the bottom right, and a label hangs from 100 right of the middle
// of the room the speaker leaves.
TEST_F(GtrSceneTest, TheDialogsStandWhereTheLayoutPutsThem) {
    // With the sector already revealed the first label exists by the fitting step, so the dialogs
    // can all be measured at the same moment.
    m_sectors.revealed = {SECTOR};
    const uint32_t sectors[] = {SECTOR};
    Start({REGION, sectors, 1});
    ASSERT_TRUE(RunUntil([&] { return State() == GTR_STATE_FITTING; }));
    m_ui.Frame();
    const RectF scene = FrameGetRect(Scene());
    const RectF speaker = FrameGetRect(Child(GTR_CHILD_SPEAKER));
    const RectF hint = FrameGetRect(Child(GTR_CHILD_KEY_HINT));
    const RectF label = FrameGetRect(Child(GTR_CHILD_LABEL_A));
    EXPECT_NEAR(scene.x1 - 30.0f, speaker.x1, 0.5f);
    EXPECT_NEAR(scene.y1 - 30.0f, speaker.y1, 0.5f);
    EXPECT_NEAR(scene.x1 - 100.0f, hint.x1, 0.5f);
    EXPECT_NEAR(scene.y0 + 50.0f, hint.y0, 0.5f);
    // y grows upwards, so y1 is a top edge and y0 a bottom one. The room runs from the scene's
    // left edge to 30 short of its right, and from its bottom to the speaker's lower edge. In a
    // scene 1024 wide the middle is at 497 and the label starts at 597.
    const float middleX = (scene.x0 + scene.x1 - 30.0f) / 2.0f;
    const float middleY = (scene.y0 + speaker.y0) / 2.0f;
    EXPECT_NEAR(middleX + 100.0f, label.x0, 0.5f);
    EXPECT_NEAR(middleY, label.y1, 0.5f);
}

// A map view of 1024 x 768 frame units: a frame point is the frame's
// middle plus (map - centre) times 2^-zoom; zooming keeps the given map
// point where it stands. Every move is at once.
class CProjection final : public MmTest::CStubRendererManager {
public:
    float Scale() const { return std::exp2(-zoom); }
    void SetZoom(float z, Vec2 about, bool) override {
        // The distance from the fixed point to the centre shrinks or grows with the scale. Going
        // from zoom 2 to 0 about (300, 250), the ratio is 0.25 / 1, so a centre of (1000, 1000)
        // moves to (475, 437.5) and the fixed point keeps its place in the frame.
        const float ratio = Scale() / std::exp2(-z);
        centre = {about.x + (centre.x - about.x) * ratio, about.y + (centre.y - about.y) * ratio};
        zoom = z;
    }
    void SetCenter(Vec2 point, bool) override { centre = point; }
    Vec2 GetCenter() override { return centre; }
    float GetCurrentZoom() override { return zoom; }
    Vec2 FrameToMap(Vec2 p) override {
        // The inverse of Frame below. At zoom 2 the scale is 0.25, so with the centre at (1000,
        // 1000) the frame's corner (0, 0) is the map point (-1048, -536).
        return {centre.x + (p.x - 512.0f) / Scale(), centre.y + (p.y - 384.0f) / Scale()};
    }
    Vec2 MapToViewFraction(Vec2 p) override {
        return {(512.0f + (p.x - centre.x) * Scale()) / 1024.0f, (384.0f + (p.y - centre.y) * Scale()) / 768.0f};
    }
    Vec2 ViewFractionToFrame(Vec2 f) override { return {f.x * 1024.0f, f.y * 768.0f}; }
    Vec2 Frame(Vec2 p) { return ViewFractionToFrame(MapToViewFraction(p)); }

    // Starts away from zoom 0 and from the positions used in the tests, so a function that failed
    // to move the view, or to restore it, would be noticed.
    float zoom = 2.0f;
    Vec2 centre{1000.0f, 1000.0f};
};

TEST(GtrSceneViewTest, APanZoomsFullyInWithThePositionHalfwayUpBelowTheDialog) {
    CProjection map;
    // With the dialog's bottom at 400 the focus point is (512, 200), which is 184 below the
    // frame's middle. At zoom 0 the centre therefore has to end at (300, 434), as 384 + 250 - 434
    // = 200.
    GtrPanTo(&map, {300.0f, 250.0f}, {1024.0f, 768.0f}, 400.0f);
    EXPECT_NEAR(0.0f, map.zoom, 1e-6f);
    const Vec2 at = map.Frame({300.0f, 250.0f});
    EXPECT_NEAR(512.0f, at.x, 0.01f);
    EXPECT_NEAR(200.0f, at.y, 0.01f);
}

TEST(GtrSceneViewTest, TheFittedViewIsTheFirstZoomStepShowingTheBoundsAndLeavesTheViewAlone) {
    struct Case {
        // The lower bound is (0, 0) in all the cases, so half of this value is the distance from
        // the middle to the corner being tested. For 1000 high that is 500: at zoom 1.2 it covers
        // 218 of the 200 available, at 1.4 it covers 189 and fits.
        Vec2 boundsMax;
        float zoom;
    } CASES[] = {
        // Half the width must fit in 512 and half the height in 200.
        {{2000.0f, 1000.0f}, 1.4f},
        {{100.0f, 100.0f}, 0.0f},
        // Too large for every step: the last one stands.
        {{1e7f, 1e7f}, 2.8f},
    };
    for (const Case& c : CASES) {
        CProjection map;
        const GtrFittedView fitted = GtrFitView(&map, {0.0f, 0.0f}, c.boundsMax, {1024.0f, 768.0f}, 400.0f);
        EXPECT_NEAR(c.zoom, fitted.zoom, 1e-4f) << c.boundsMax.x;
        // The search may move the renderer while it tries its steps, so the zoom and both centre
        // coordinates are compared with their starting values, within rounding.
        EXPECT_NEAR(2.0f, map.zoom, 1e-5f);
        EXPECT_NEAR(1000.0f, map.centre.x, 1e-2f);
        EXPECT_NEAR(1000.0f, map.centre.y, 1e-2f);
        // Seen from the fitted view the bounds' middle is the focus point.
        map.zoom = fitted.zoom;
        // The returned pair is applied by hand because the function only reports it. For the first
        // case the centre is about (1000, 986): the bounds' middle (1000, 500) plus 184 / 0.379
        // upwards, which puts that middle at 200.
        map.centre = fitted.centre;
        const Vec2 middle = map.Frame({c.boundsMax.x / 2.0f, c.boundsMax.y / 2.0f});
        EXPECT_NEAR(512.0f, middle.x, 0.05f);
        EXPECT_NEAR(200.0f, middle.y, 0.05f);
    }
}

}  // namespace
