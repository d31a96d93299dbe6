/*
 * Runs the renderer manager against fakes and checks where map objects land, when they are shown,
 * and what its listeners and map frame are told. A test manager overrides the hooks that read the
 * game, a fake renderer supplies simple view arithmetic and records requests, and fake models log
 * the calls made on them. The fixture joins these in a 200 x 200 frame and initialises the manager
 * before a test begins. Models reach the manager through its notices: a rebuild only queues them,
 * and Advance then initialises and shows them. Placement and edge clamping are also called
 * directly, often from tables of boundary cases.
 */
#include "Game/Ui/Services/WorldMapManagers/MmRendererManager.h"

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace Ui::WorldMapManagers;
using WorldMapModel::IWorldMapModel;

namespace {

// Map space is view pixels of a 200 x 200 viewport; zoom z shows 200 / 2^z.
class CViewRenderer final : public MmTest::CStubRenderer {
public:
    WorldMap::ViewportSize GetViewportSize() const override { return {200, 200}; }
    Vec2 GetCenter() const override { return centre; }
    void SetCenter(Vec2 point, bool) override { centre = point; }
    float GetTargetZoom() const override { return targetZoom; }
    // Only the target changes here. The current zoom follows in Advance, so a zoom change stays
    // invisible to the manager until the next advance.
    void SetZoom(float z, Vec2 point, bool) override {
        targetZoom = z;
        zoomPoint = point;
    }
    // Centre and zoom are left out on purpose of simple numbers: map point (150, 100) is always
    // fraction (0.75, 0.5), so pans and zooms do not shift objects a test has placed.
    Vec2 MapToViewFraction(Vec2 p) const override { return {p.x / 200.0f, p.y / 200.0f}; }
    Vec2 ViewFractionToMap(Vec2 f) const override { return {f.x * 200.0f, f.y * 200.0f}; }
    // Unlike the fixed conversion above, this one honours the given centre and zoom. At zoom 1 the
    // extent is 100, so fraction 0 around a centre of 100 gives 50, and fraction 1 gives 150.
    Vec2 ViewFractionToMapAt(Vec2 f, Vec2 c, float z) const override {
        const float extent = 200.0f / std::exp2(z);
        return {c.x + (f.x - 0.5f) * extent, c.y + (f.y - 0.5f) * extent};
    }
    // The centre is not moved, so a test reads the fraction it was handed and nothing else
    // changes.
    void PanByViewFraction(Vec2 delta) override { panned.push_back(delta); }
    void Advance(Vec2, float) override {
        zoom = targetZoom;
        ++advances;
    }
    // Key and flags are kept as one triple, so a test can compare a whole call with a single
    // vector.
    void SetInterior(const uint32_t key[2], uint32_t flags) override {
        interiors.push_back({key[0], key[1], flags});
    }
    void ClearInterior() override { ++cleared; }
    // The request is fulfilled at once by setting both ids. A test that writes requestedFloorId
    // alone can therefore tell whether a later call made a new request.
    void RequestFloor(int32_t id) override {
        requestedFloorId = id;
        floorId = id;
    }

    Vec2 centre{100.0f, 100.0f};
    float targetZoom = 0.0f;
    Vec2 zoomPoint{};
    std::vector<Vec2> panned;
    std::vector<std::vector<uint32_t>> interiors;
    int advances = 0;
    int cleared = 0;
};

// The marker module's marker of a fake marker model.
class CClientMarker final : public MarkerTest::CMarkerStub {
public:
    uint32_t GetMarkerType() const override { return type; }
    bool HasDefFlag22() const override { return fixedLayer; }
    bool IsMarkerType0Or1Or10() const override { return type == 0 || type == 1 || type == 10; }

    uint32_t type = 3;
    bool fixedLayer = false;
};

// Links a world map model to its client marker. The size and the model it returns are
// placeholders; the fake model that holds it supplies the real ones.
class CWorldMarker final : public WorldMapModel::IWorldMapMarker {
public:
    void GetSize(float out[2], WorldMapModel::Renderer*) override { out[0] = out[1] = 0.0f; }
    IWorldMapModel* GetModel() override { return nullptr; }
    uint32_t GetMarkerId() const override { return 1; }
    MarkerClient::IMarker* GetClientMarker() const override { return marker; }
    bool IsHighlighted() const override { return false; }
    void SetHighlighted(bool) override {}
    void AddNotify(WorldMapModel::IWorldMapMarkerNotify*) override {}
    void RemoveNotify(WorldMapModel::IWorldMapMarkerNotify*) override {}

    // Stays null until SetMarker is called on the model, so a type 5 model without that call is a
    // marker with no client marker behind it.
    MarkerClient::IMarker* marker = nullptr;
};

// A point-of-interest or sector label of a map.
class CFakeLabel final : public WorldMapModel::IWorldMapLabel {
public:
    void GetSize(float out[2], WorldMapModel::Renderer*) override { out[0] = out[1] = 32.0f; }
    IWorldMapModel* GetModel() override { return nullptr; }
    // Also raises the positioned flag, which is what IsPositionSet reports. A test can preset both
    // fields to imitate a label that already has its place.
    void SetPosition(float x, float y) override {
        position = {x, y};
        positioned = true;
    }
    const WorldMapModel::WmmMapDef* GetMapDef() const override { return mapDef; }
    uint32_t GetNameTextId() const override { return 1; }
    bool IsPositionSet() const override { return positioned; }
    // The type follows from the data: a label with a point-of-interest layout is 2 and any other
    // is 4, including one that has no layout at all.
    uint32_t GetLabelType() const override { return poi ? 2 : 4; }
    const WorldMapModel::WmmFloorLayout* GetContinentFloor() const override { return nullptr; }
    const WorldMapModel::WmmMapLayout* GetMapLayout() const override { return nullptr; }
    const WorldMapModel::WmmPoiLayout* GetPointOfInterestLayout() const override { return poi; }
    const WorldMapModel::WmmRegionLayout* GetRegionLayout() const override { return nullptr; }
    const WorldMapModel::WmmSectorLayout* GetSectorLayout() const override { return sector; }

    const WorldMapModel::WmmMapDef* mapDef = nullptr;
    const WorldMapModel::WmmPoiLayout* poi = nullptr;
    const WorldMapModel::WmmSectorLayout* sector = nullptr;
    bool positioned = false;
    Vec2 position{};
};

// One object stands in for the model, its map object and its model base, so calls made through any
// of the three interfaces share the same position, layer and log. The log keeps the order of
// calls, which lets a test demand, for example, that hide comes before remove.
class CFakeModel final : public IWorldMapModel,
                         public WorldMapModel::IWorldMapObject,
                         public WorldMapModel::IWorldMapModelBase {
public:
    CFakeModel(uint32_t t, Vec2 p) : type(t), position(p) {}
    void RemoveRenderer(WorldMapModel::Renderer*) override { log += "remove;"; }
    // The layer is stored as well as logged, because the tests compare it with the z order of the
    // object's frame.
    void AddRenderer(WorldMapModel::Renderer*, uint32_t l, float) override {
        layer = l;
        log += "add;";
    }
    CIGrModel* Show(WorldMapModel::Renderer*) override {
        log += "show;";
        return nullptr;
    }
    void Hide(WorldMapModel::Renderer*) override { log += "hide;"; }
    void SetLayer(WorldMapModel::Renderer*, uint32_t l) override { layer = l; }
    void UpdateOpacity(WorldMapModel::Renderer*) override {}
    uint32_t GetLayer(WorldMapModel::Renderer*) override { return layer; }
    float GetOpacity(WorldMapModel::Renderer*) override { return opacity; }
    uint32_t GetType() const override { return type; }
    // Being on every floor keeps the floor from deciding visibility, so the tests see only
    // position, size, opacity and marker type at work.
    bool IsOnFloor(uint32_t) const override { return true; }
    bool IsShownOnEdge() const override { return onEdge; }
    WorldMapModel::IWorldMapObject* GetObject() override { return this; }
    WorldMapModel::IWorldMapModelBase* GetModelBase() override { return this; }
    CIGrModel* CreateGrModel(WorldMapModel::Renderer*) override { return nullptr; }
    // Positions are continent coordinates, so the manager passes them through the renderer's FlipY
    // on the way to the frame.
    uint32_t GetCoordType() const override { return WorldMapModel::WORLD_MAP_COORD_CONTINENT; }
    CIGrModel* GetGrModel(WorldMapModel::Renderer*) override { return nullptr; }
    void GetPosition(float out[2], WorldMapModel::Renderer*) override {
        out[0] = position.x;
        out[1] = position.y;
    }
    void GetSize(float out[2], WorldMapModel::Renderer*) override {
        out[0] = size.x;
        out[1] = size.y;
    }
    IWorldMapModel* GetModel() override { return this; }
    // The type alone decides which parts exist: 5 has a marker, 4 has a label, and other types
    // have neither. Types 6 and 9 are used where no marker or label rule should interfere.
    WorldMapModel::IWorldMapMarker* GetMarker() override { return type == 5 ? &worldMarker : nullptr; }
    WorldMapModel::IWorldMapLabel* GetLabel() override { return type == 4 ? &label : nullptr; }
    // A marker model of a marker type; fixed on the lowest marker layer.
    void SetMarker(uint32_t markerType, bool fixedLayer = false) {
        clientMarker.type = markerType;
        clientMarker.fixedLayer = fixedLayer;
        // Points at a member of this same object, so a model must not be copied or moved after
        // this call; the copy would still refer to the marker of the first one.
        worldMarker.marker = &clientMarker;
    }

    uint32_t type;
    Vec2 position;
    Vec2 size{20.0f, 20.0f};
    float opacity = 1.0f;
    // True by default, so an object clamped to the edge is still drawn there. Clearing it makes
    // the object disappear once it lands on the edge.
    bool onEdge = true;
    uint32_t layer = 0;
    std::string log;
    CClientMarker clientMarker;
    CWorldMarker worldMarker;
    CFakeLabel label;
};

// A point-of-interest context that records who listens to it.
class CPoiListeners final : public PointOfInterestClient::IContext {
public:
    // Installs itself as the global context, so it must exist before a manager that is to register
    // with it, and must outlive that manager because the destructor takes the context away again.
    CPoiListeners() { PointOfInterestClientContextSet(this); }
    ~CPoiListeners() override { PointOfInterestClientContextSet(nullptr); }
    void RemoveAll() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* GetPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNext(uint32_t*) override { return nullptr; }
    bool GetRevealCounts(uint32_t, const Content::IContentDef*, uint32_t*, uint32_t*) override { return true; }
    bool IsRevealed(uint32_t) const override { return false; }
    bool IsDefRevealed(const Content::CPointOfInterestDef*) const override { return false; }
    bool HasTeamUsableShrine() const override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override {
        // Removes all entries equal to the listener, so an empty list afterwards proves that the
        // manager unregistered, though not how often it had registered.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), notify), listeners.end());
    }

    std::vector<PointOfInterestClient::IPointOfInterestNotify*> listeners;
};

// The map frame's side of the manager. Its settings are read at each call, so a test can switch
// between compass and full map, or start offering object frames, without building a new manager.
class CFakeParent final : public IRendererParentFrame {
public:
    FrameId GetFrameId() override { return frame; }
    bool IsFullMap() override { return fullMap; }
    Vec2 GetEdgeIconSize() override { return {32.0f, 32.0f}; }
    void OnInteriorEntered(uint32_t flags) override { events.push_back("entered " + std::to_string(flags)); }
    void OnInteriorLeft() override { events.push_back("left"); }
    FrameProc GetObjectFrameSetup(IWorldMapModel*, uint32_t* first, uint32_t* term, uint32_t* mouse) override {
        // Without a procedure the out parameters stay untouched and objects get no UI frame. With
        // one, child codes start at 10, which is where the tests look the frames up.
        if (!proc)
            return nullptr;
        *first = 10;
        *term = 13;
        *mouse = 0;
        return proc;
    }
    bool AcceptModel(IWorldMapModel*) override { return true; }

    FrameId frame = 0;
    bool fullMap = false;
    FrameProc proc = nullptr;
    std::vector<std::string> events;
};

// Replaces the hooks that read the game with plain fields, so a test changes the world between two
// advances by assigning to them. Data manager and sector context are null, which means the manager
// has to work without either.
class CTestManager final : public CRendererManager {
public:
    // Takes ownership of the raw renderer pointer. The fixture keeps a second, non-owning copy
    // that is valid only while the manager lives.
    CTestManager(IRendererParentFrame* parent, CViewRenderer* renderer)
        : CRendererManager(parent, std::unique_ptr<WorldMap::IWorldMapRenderer>(renderer)) {}

    // The first entry is also the current floor, so the list must not be empty: front() on an
    // empty vector is undefined.
    bool CurrentMapFloors(int32_t* floorId, std::vector<int32_t>* list) override {
        *floorId = floors.front();
        *list = floors;
        return true;
    }
    bool MapDefFloor(uint32_t, int32_t*) override { return false; }
    // The struct keyword is needed because this method has the same name as the type and hides it
    // inside the class.
    bool PlayerPlace(struct PlayerPlace* place) override {
        if (!hasPlayer)
            return false;
        *place = player;
        return true;
    }
    void InteriorKeyAt(const Vec3&, int32_t, int32_t key[2]) override {
        key[0] = interiorKey[0];
        key[1] = interiorKey[1];
        // Counting the calls shows whether the manager skipped the lookup, which its results alone
        // would not reveal.
        ++lookups;
    }
    void InteriorInfo(const int32_t[2], int32_t* floorId, uint32_t* flags) override {
        *floorId = interiorFloor;
        *flags = interiorFlags;
    }
    CWorldMapDataManager* DataManager() override { return nullptr; }
    WorldMapModel::IWorldMapModelContext* Model() override { return &models; }
    SectorClient::IContext* Sectors() override { return nullptr; }
    bool PvpHidesMarkers() override { return pvpGame; }
    // Map 7 is known and its world is map space moved by (100, 0).
    bool ConvertMapWorldToMap(Vec2 p, uint32_t mapId, Vec2* out) override {
        // A failed conversion leaves the output untouched. A label that depends on it has no place
        // and is expected to be left out of the objects.
        if (mapId != 7)
            return false;
        *out = {p.x + 100.0f, p.y};
        return true;
    }

    bool pvpGame = false;
    std::vector<int32_t> floors{1, 2, 3};
    bool hasPlayer = false;
    // Origin and mode 3 equal the manager's own starting values, so a player who has just appeared
    // does not count as having moved or changed mode.
    struct PlayerPlace player{{0.0f, 0.0f, 0.0f}, 3};
    // The pair (-1, -1) means no interior and is also what the manager starts with.
    int32_t interiorKey[2] = {-1, -1};
    int32_t interiorFloor = 1;
    uint32_t interiorFlags = 0;
    int lookups = 0;
    MmTest::CStubModelContext models;
};

// Turns notices into text so that one vector comparison checks their kind, values and order
// together.
class CListener final : public IRendererManagerNotify {
public:
    void OnViewMoved(IRendererManager*, Vec2) override { events.push_back("moved"); }
    void OnZoomChanged(IRendererManager*, float previous) override {
        // The cast drops the fraction, so a previous zoom of 2.5 would be recorded as 2. The tests
        // use whole zooms.
        events.push_back("zoom " + std::to_string(static_cast<int>(previous)));
    }
    void OnPlayerFloorChanged(IRendererManager*, int32_t a, int32_t b) override {
        events.push_back("player floor " + std::to_string(a) + ">" + std::to_string(b));
    }
    void OnFloorChanged(IRendererManager*, int32_t a, int32_t b) override {
        events.push_back("floor " + std::to_string(a) + ">" + std::to_string(b));
    }
    std::vector<std::string> events;
};

// The order of the members matters: the point-of-interest context is built before the manager and
// destroyed after it, so it is there both when the manager registers and when it unregisters.
class RendererManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // The inner call creates a top frame and the outer one the map frame within it. Object
        // frames later become children of the map frame.
        parent.frame = FrameCreate(FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0), 0, 1, FrTest::CProcs::Proc(0), 0);
        renderer = new CViewRenderer;
        manager = std::make_unique<CTestManager>(&parent, renderer);
        // Viewport and parent rectangle have the same size and the scale is 1, so one frame pixel
        // is one map unit. That is why the tests can read positions directly as pixels.
        manager->Init({0.0f, 0.0f}, 0, {200, 200}, {0.0f, 0.0f, 200.0f, 200.0f}, 200.0f, 1.0f);
        manager->AddNotify(&listener);
        // Empties the record, so the events a test sees come from its own calls and not from the
        // set-up.
        listener.events.clear();
    }
    // The listener is declared last and would be destroyed first. Dropping the manager here ends
    // it while the listener, the parent and the models it points to still exist.
    void TearDown() override { manager.reset(); }
    CFakeModel& Make(uint32_t type, Vec2 position) {
        // Each model lives in its own allocation, so the reference returned stays valid when the
        // vector grows with later calls.
        owned.push_back(std::make_unique<CFakeModel>(type, position));
        return *owned.back();
    }
    void AddModels(std::vector<CFakeModel*> list) {
        for (CFakeModel* m : list)
            manager->models.models.push_back(m);
        // The notice makes the manager rebuild its list from the context. The models are in the
        // list after it, but they are not added to the renderer until the next Advance.
        manager->OnRevealBitsReplaced();
    }

    FrTest::CProcs procs;
    FrTest::CHarness ui;
    CPoiListeners pointsOfInterest;
    CFakeParent parent;
    std::vector<std::unique_ptr<CFakeModel>> owned;
    CViewRenderer* renderer = nullptr;
    std::unique_ptr<CTestManager> manager;
    CListener listener;
};

TEST_F(RendererManagerTest, CompassPutsAFarObjectOnItsCircularEdge) {
    manager->SetEdgeCircle({100.0f, 100.0f}, 100.0f);
    CFakeModel far(5, {250.0f, 100.0f});
    Vec2 p{}, s{};
    bool onEdge = false;
    // The object is 150 from the centre. With size 20 and edge information wanted, the limit is
    // 100 + 10 - 18 = 92, so it is pulled back along its direction to the radius, at x = 200. The
    // nearer object, at 50, stays put.
    ASSERT_TRUE(manager->Place(&far, &p, &s, &onEdge));
    EXPECT_TRUE(onEdge);
    EXPECT_FLOAT_NEAR(200.0f, p.x);
    EXPECT_FLOAT_NEAR(100.0f, p.y);
    EXPECT_FLOAT_NEAR(20.0f, s.x);

    // Inside the circle it stays where it is; on the full map the edge is not applied.
    CFakeModel near(5, {150.0f, 100.0f});
    ASSERT_TRUE(manager->Place(&near, &p, &s, &onEdge));
    EXPECT_FALSE(onEdge);
    EXPECT_FLOAT_NEAR(150.0f, p.x);
    parent.fullMap = true;
    ASSERT_TRUE(manager->Place(&far, &p, &s, &onEdge));
    EXPECT_FALSE(onEdge);
    EXPECT_FLOAT_NEAR(250.0f, p.x);
}

TEST_F(RendererManagerTest, RectangularEdgeSlidesAnOutsidePointAlongItsRay) {
    manager->SetEdgeRectangle({0.0f, 0.0f, 200.0f, 100.0f});
    Vec2 p{400.0f, 50.0f};
    // The edge shrinks by half the object's size to 10..190 by 10..90. The ray from the centre
    // (100, 50) to (400, 50) is horizontal and leaves that area at x = 190.
    EXPECT_TRUE(manager->ClampToEdge(&p, {20.0f, 20.0f}, 0));
    EXPECT_FLOAT_NEAR(190.0f, p.x);
    EXPECT_FLOAT_NEAR(50.0f, p.y);
    Vec2 inside{100.0f, 50.0f};
    EXPECT_FALSE(manager->ClampToEdge(&inside, {20.0f, 20.0f}, 0));
}

TEST_F(RendererManagerTest, WheelZoomStepsOneLevelWithinItsLimitsKeepingThePointerPoint) {
    renderer->centre = {100.0f, 100.0f};
    renderer->targetZoom = 2.0f;
    // A positive wheel delta lowers the zoom level. The pointer is at view fraction 0.5, where the
    // extent cancels out, so the point to keep is the centre at any zoom.
    manager->WheelZoom(120, {100.0f, 100.0f}, 3.0f, 1.0f);
    EXPECT_FLOAT_NEAR(1.0f, renderer->targetZoom);
    // The centre of the view stays in place.
    EXPECT_FLOAT_NEAR(100.0f, renderer->zoomPoint.x);
    renderer->targetZoom = 0.0f;
    // Already at the lower limit of 0, another notch the same way must not go below it.
    manager->WheelZoom(120, {0.0f, 0.0f}, 3.0f, 1.0f);
    EXPECT_FLOAT_NEAR(0.0f, renderer->targetZoom);
    renderer->targetZoom = 3.0f;
    // A negative delta raises the level. Two notches from 3 would pass the maximum, so the level
    // stays at 3.
    manager->WheelZoomToLevel(-240, {0.0f, 0.0f}, 3, 1.0f);
    EXPECT_FLOAT_NEAR(3.0f, renderer->targetZoom);
}

TEST_F(RendererManagerTest, FloorStepsClampToTheMapsFloorsAndOnlyAChangeIsTold) {
    manager->SetFloor(2);
    EXPECT_EQ((std::vector<std::string>{"floor 0>2"}), listener.events);
    listener.events.clear();
    // Steps move through the map's list {1, 2, 3} and stop at its ends: five down from 2 gives 1,
    // and five up from there gives 3.
    manager->StepFloor(-5);
    EXPECT_EQ(1, renderer->requestedFloorId);
    manager->StepFloor(5);
    EXPECT_EQ(3, renderer->requestedFloorId);
    listener.events.clear();
    // Asking for the floor that is already requested must stay silent, or listeners would react to
    // a change that did not happen.
    manager->SetFloor(3);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(3, renderer->requestedFloorId);
    // Floor 9 is not in the map's list, so there is no neighbour to step to. The step is expected
    // to request nothing, which leaves the 9 in place.
    renderer->requestedFloorId = 9;
    manager->StepFloor(-1);
    EXPECT_EQ(9, renderer->requestedFloorId);
}

TEST_F(RendererManagerTest, ViewMovesAreToldForPansAndJumpsOnly) {
    // An empty pan is dropped before it reaches the renderer, so neither a pan nor a notice
    // results.
    manager->PanByFramePixels({0.0f, 0.0f});
    EXPECT_TRUE(renderer->panned.empty());
    EXPECT_TRUE(listener.events.empty());
    manager->PanByFramePixels({20.0f, 0.0f});
    ASSERT_EQ(1u, renderer->panned.size());
    // 20 pixels of a frame 200 wide is a tenth of the view; the renderer is given fractions, not
    // pixels.
    EXPECT_FLOAT_NEAR(0.1f, renderer->panned[0].x);
    manager->SetCenter({5.0f, 5.0f}, false);
    // Still the single notice from the pan: an animated move of the centre does not announce
    // itself, while the immediate one below adds the second.
    EXPECT_EQ(1u, listener.events.size());
    manager->SetCenter({6.0f, 6.0f}, true);
    EXPECT_EQ((std::vector<std::string>{"moved", "moved"}), listener.events);
}

TEST_F(RendererManagerTest, ObjectsShowWithAFrameAndHideAtTheOpacityFloor) {
    parent.proc = FrTest::CProcs::Proc(1);
    parent.fullMap = true;
    CFakeModel& a = Make(5, {50.0f, 50.0f});
    CFakeModel& b = Make(6, {60.0f, 60.0f});
    CFakeModel& c = Make(5, {70.0f, 70.0f});
    // 0.01 is the opacity floor itself. An object has to be above it to show, so this one is added
    // to the renderer but not shown.
    b.opacity = 0.01f;
    AddModels({&a, &b, &c});
    manager->Advance(0.0f);
    EXPECT_EQ("add;show;", a.log);
    EXPECT_EQ("add;", b.log);
    EXPECT_EQ(2098159u, a.layer);
    // Layers are handed out per type: the second type 5 model lies two above the first, although a
    // type 6 model was added between them.
    EXPECT_EQ(2098161u, c.layer);
    EXPECT_EQ(3146738u, b.layer);
    const FrameId frame = FrameGetChild(parent.frame, 10);
    ASSERT_NE(0u, frame);
    // The frame takes the model's layer as its z order, so frames stack in the same order as the
    // objects drawn by the renderer.
    EXPECT_EQ(static_cast<int32_t>(a.layer), FrameGetZOrder(frame));
    FramePlacement placement{};
    FrameGetPlacement(frame, &placement);
    // The model's position is its centre, so the frame begins half its width to the left: 50 - 10
    // = 40.
    EXPECT_FLOAT_NEAR(40.0f, placement.left);
    EXPECT_NE(0u, FrameGetChild(parent.frame, 11));

    a.opacity = 0.0f;
    manager->Advance(0.0f);
    EXPECT_EQ("add;show;hide;", a.log);
    // Hiding destroys the UI frame instead of merely making it invisible, so the child code no
    // longer resolves.
    EXPECT_EQ(0u, FrameGetChild(parent.frame, 10));
}

TEST_F(RendererManagerTest, RemovingAModelDuringSlicedInitialisationKeepsTheOrder) {
    CFakeModel& a = Make(9, {});
    CFakeModel& b = Make(9, {});
    CFakeModel& c = Make(9, {});
    CFakeModel& d = Make(9, {});
    AddModels({&a, &b, &c, &d});
    ASSERT_TRUE(manager->IsInitPending());
    // While initialisation is pending, the list is worked through by a cursor. Filling the gap
    // with the last object could put an uninitialised one behind that cursor, so the remaining
    // objects have to close up in order.
    manager->OnModelRemoved(&b);
    const auto& objects = manager->Objects();
    ASSERT_EQ(3u, objects.size());
    EXPECT_EQ(&a, objects[0].model);
    EXPECT_EQ(&c, objects[1].model);
    EXPECT_EQ(&d, objects[2].model);
    manager->Advance(0.0f);
    // Four objects fit within one batch of 40, so a single advance finishes the initialisation.
    EXPECT_FALSE(manager->IsInitPending());
    EXPECT_EQ("add;show;", d.log);
    // This model was removed before its turn, so it was never added and must not receive a hide or
    // remove call either.
    EXPECT_EQ("", b.log);

    // Once initialised, a removed model is taken down and the last takes its slot.
    manager->OnModelRemoved(&a);
    EXPECT_EQ("add;show;hide;remove;", a.log);
    EXPECT_EQ(&d, manager->Objects()[0].model);
}

TEST_F(RendererManagerTest, ThePlayerEnteringAnInteriorFollowsItsFloor) {
    manager->hasPlayer = true;
    manager->Advance(0.1f);
    EXPECT_EQ(0, manager->lookups);  // where it started, in the starting mode
    // The position is unchanged, so it is the change of mode from 3 to 0 that makes the manager
    // look up the interior.
    manager->player.mode = 0;
    manager->interiorKey[0] = 7;
    manager->interiorKey[1] = 8;
    manager->interiorFloor = 2;
    manager->interiorFlags = 0x10;
    manager->Advance(0.1f);
    EXPECT_EQ(2, renderer->requestedFloorId);
    // Listeners hear about the floor of the view before the floor of the player.
    EXPECT_EQ((std::vector<std::string>{"floor 0>2", "player floor 0>2"}), listener.events);
    ASSERT_EQ(1u, renderer->interiors.size());
    // The renderer is given a reduced flag of 1, whereas the parent frame below receives the
    // location flags unchanged, as 16.
    EXPECT_EQ((std::vector<uint32_t>{7, 8, 1}), renderer->interiors[0]);
    EXPECT_EQ((std::vector<std::string>{"entered 16"}), parent.events);

    // A small move does not look the interior up again; a large one does.
    manager->player.position = {30.0f, 0.0f, 0.0f};
    manager->Advance(0.1f);
    EXPECT_EQ(1, manager->lookups);
    manager->player.position = {100.0f, 0.0f, 0.0f};
    manager->interiorKey[0] = manager->interiorKey[1] = -1;
    manager->Advance(0.1f);
    // The move to 100 is large enough to cause a second lookup. Its key of (-1, -1) means the
    // player is outside, so the interior is cleared in the renderer and the parent is told.
    EXPECT_EQ(2, manager->lookups);
    EXPECT_EQ(1, renderer->cleared);
    EXPECT_EQ("left", parent.events.back());
}

TEST_F(RendererManagerTest, ZoomChangesReachTheListenersOnTheNextAdvance) {
    manager->hasPlayer = true;
    manager->SetZoom(2.0f, {}, false);
    manager->Advance(0.1f);
    ASSERT_FALSE(listener.events.empty());
    // The notice carries the previous zoom, 0, because the listener can ask the manager for the
    // new one.
    EXPECT_EQ("zoom 0", listener.events[0]);
}

TEST_F(RendererManagerTest, AMarkerAlwaysOnTheEdgeIsClampedOnTheFullMapWithTheEdgeIconSize) {
    parent.fullMap = true;
    manager->SetEdgeRectangle({0.0f, 0.0f, 200.0f, 200.0f});
    // A quest marker (type 1) stays on the edge even on the full map.
    CFakeModel quest(5, {400.0f, 100.0f});
    // Types 0, 1 and 10 carry the flag for always staying on the edge, which overrides the rule
    // that the full map applies no edge.
    quest.SetMarker(1);
    Vec2 p{}, s{};
    bool onEdge = false;
    ASSERT_TRUE(manager->Place(&quest, &p, &s, &onEdge));
    EXPECT_TRUE(onEdge);
    EXPECT_FLOAT_NEAR(184.0f, p.x);  // 200 less half the 32-pixel edge icon
    EXPECT_FLOAT_NEAR(100.0f, p.y);
    EXPECT_FLOAT_NEAR(32.0f, s.x);
    // An event marker (type 3) is left where it is on the full map.
    CFakeModel event(5, {400.0f, 100.0f});
    event.SetMarker(3);
    ASSERT_TRUE(manager->Place(&event, &p, &s, &onEdge));
    EXPECT_FALSE(onEdge);
    EXPECT_FLOAT_NEAR(400.0f, p.x);
    EXPECT_FLOAT_NEAR(20.0f, s.x);
}

TEST_F(RendererManagerTest, AFixedLayerMarkerLiesOnTheLowestMarkerLayerAndTouchesTheCompassEdgeAtTheRadius) {
    CFakeModel fixed(5, {});
    fixed.SetMarker(3, true);
    CFakeModel plain(5, {});
    plain.SetMarker(3);
    EXPECT_EQ(1004u, manager->GetModelLayer(&fixed));
    EXPECT_EQ(2098159u, manager->GetModelLayer(&plain));
    // 5 is fixed layer (1) plus edge information (4). The same marker with type 10 below also
    // gains always on the edge (2), which makes 7.
    EXPECT_EQ(0x5u, CRendererManager::EdgeFlagsOf(&fixed));
    EXPECT_EQ(0x4u, CRendererManager::EdgeFlagsOf(&plain));
    fixed.SetMarker(10, true);
    EXPECT_EQ(0x7u, CRendererManager::EdgeFlagsOf(&fixed));

    // On a compass edge of radius 100 a fixed marker reaches the edge at the
    // radius and takes the edge icon size there; a plain one reaches it
    // sooner (radius + half its size - 18) and keeps its size.
    manager->SetEdgeCircle({100.0f, 100.0f}, 100.0f);
    fixed.SetMarker(3, true);
    Vec2 p{}, s{};
    bool onEdge = false;
    // Both are 95 from the centre. The fixed marker's limit is 100, so it stays; the plain one's
    // is 100 + 10 - 18 = 92, so it is moved out to the radius.
    fixed.position = plain.position = {195.0f, 100.0f};
    ASSERT_TRUE(manager->Place(&fixed, &p, &s, &onEdge));
    EXPECT_FALSE(onEdge);
    EXPECT_FLOAT_NEAR(195.0f, p.x);
    ASSERT_TRUE(manager->Place(&plain, &p, &s, &onEdge));
    EXPECT_TRUE(onEdge);
    EXPECT_FLOAT_NEAR(200.0f, p.x);
    EXPECT_FLOAT_NEAR(20.0f, s.x);
    // At a distance of 105 the fixed marker passes its limit as well, and its size changes from 20
    // to the 32 of the edge icon.
    fixed.position = {205.0f, 100.0f};
    ASSERT_TRUE(manager->Place(&fixed, &p, &s, &onEdge));
    EXPECT_TRUE(onEdge);
    EXPECT_FLOAT_NEAR(200.0f, p.x);
    EXPECT_FLOAT_NEAR(32.0f, s.x);
}

TEST_F(RendererManagerTest, DuringAPvpGameMarkersOfTypes0And14AreHidden) {
    parent.fullMap = true;
    struct Case {
        uint32_t markerType;
        bool pvpGame;
        bool shown;
    };
    const Case cases[] = {{0, true, false}, {14, true, false}, {3, true, true},
                          {0, false, true}, {14, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.markerType << " pvp " << c.pvpGame);
        CFakeModel& marker = Make(5, {50.0f, 50.0f});
        marker.SetMarker(c.markerType);
        manager->pvpGame = c.pvpGame;
        AddModels({&marker});
        manager->Advance(0.0f);
        // A hidden marker is still added to the renderer; only the show call is withheld.
        EXPECT_EQ(c.shown ? "add;show;" : "add;", marker.log);
        // Emptying the context and rebuilding takes the marker down, so the next case starts with
        // no objects left from this one.
        manager->models.models.clear();
        manager->OnRevealBitsReplaced();
    }
}

TEST_F(RendererManagerTest, ANewRevealedSetOfPointsOfInterestRebuildsTheObjects) {
    ASSERT_EQ(1u, pointsOfInterest.listeners.size());
    CFakeModel& a = Make(9, {50.0f, 50.0f});
    manager->models.models.push_back(&a);
    // Calls through the registered pointer rather than the manager itself, so the test also proves
    // that the registration leads to the right object.
    pointsOfInterest.listeners[0]->OnRevealBitsReplaced();
    manager->Advance(0.0f);
    ASSERT_EQ(1u, manager->Objects().size());
    EXPECT_EQ("add;show;", a.log);
    pointsOfInterest.listeners[0]->OnRevealBitsReplaced();
    // The old object is torn down during the notice. Its replacement is only queued, so no second
    // add appears without another advance.
    EXPECT_EQ("add;show;hide;remove;", a.log);
    manager.reset();
    EXPECT_TRUE(pointsOfInterest.listeners.empty());
}

TEST_F(RendererManagerTest, PointAndSectorLabelsArePlacedInTheContinentOrLeftOut) {
    WorldMapModel::WmmMapDef known, unknown;
    known.id = 7;
    unknown.id = 8;
    WorldMapModel::WmmPoiLayout poi;
    poi.worldPoint = {10.0f, 20.0f};
    poi.offset = {3.0f, 4.0f};
    // An L-shaped outline: its area centroid (5/3, 5/3) is not the mean (2, 2)
    // of its points.
    WorldMapModel::WmmSectorLayout sector;
    // The outline splits into a 4 x 2 block with centre (2, 1) and a 2 x 2 block with centre (1,
    // 3). Weighted by their areas 8 and 4, both coordinates come to 20 / 12 = 5/3.
    sector.polygon = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    sector.offset = {1.0f, 1.0f};
    WorldMapModel::WmmSectorLayout line;
    // Two points enclose no area, so there is no area centroid to place a label at and the label
    // is left out.
    line.polygon = {{0, 0}, {4, 0}};

    auto label = [&](const WorldMapModel::WmmMapDef* mapDef, const WorldMapModel::WmmPoiLayout* at,
                     const WorldMapModel::WmmSectorLayout* outline) -> CFakeModel& {
        CFakeModel& model = Make(4, {});
        model.label.mapDef = mapDef;
        model.label.poi = at;
        model.label.sector = outline;
        return model;
    };
    CFakeModel& poiLabel = label(&known, &poi, nullptr);
    CFakeModel& sectorLabel = label(&known, nullptr, &sector);
    CFakeModel& lineLabel = label(&known, nullptr, &line);
    CFakeModel& elsewhere = label(&unknown, &poi, nullptr);
    CFakeModel& noMap = label(nullptr, &poi, nullptr);
    CFakeModel& placed = label(nullptr, nullptr, nullptr);
    placed.label.positioned = true;
    placed.label.position = {-5.0f, -5.0f};
    AddModels({&poiLabel, &sectorLabel, &lineLabel, &elsewhere, &noMap, &placed});

    std::vector<IWorldMapModel*> kept;
    for (const auto& object : manager->Objects())
        kept.push_back(object.model);
    // Left out are the line without an area, the label on map 8, which cannot be converted, and
    // the one without a map. The label that already had a position needs none of this data and is
    // kept.
    EXPECT_EQ((std::vector<IWorldMapModel*>{&poiLabel, &sectorLabel, &placed}), kept);
    // World x 10 moves by 100 into map space and the layout's offset adds 3, giving 113. For y it
    // is 20 + 4 = 24.
    EXPECT_FLOAT_NEAR(113.0f, poiLabel.label.position.x);
    EXPECT_FLOAT_NEAR(24.0f, poiLabel.label.position.y);
    EXPECT_NEAR(100.0f + 5.0f / 3.0f + 1.0f, sectorLabel.label.position.x, 1e-3f);
    EXPECT_NEAR(5.0f / 3.0f + 1.0f, sectorLabel.label.position.y, 1e-3f);
    EXPECT_FLOAT_NEAR(-5.0f, placed.label.position.x);
}

}  // namespace

TEST_F(RendererManagerTest, AModelAddedAfterInitialisationIsShownAtOnceWhenVisible) {
    parent.proc = FrTest::CProcs::Proc(1);
    parent.fullMap = true;
    // Rebuilding with an empty list and advancing once completes initialisation, so the models
    // added below take the immediate path instead of waiting in the queue.
    AddModels({});
    manager->Advance(0.0f);
    ASSERT_FALSE(manager->IsInitPending());

    CFakeModel& inside = Make(5, {50.0f, 50.0f});
    CFakeModel& outside = Make(5, {900.0f, 900.0f});
    CFakeModel& faded = Make(5, {60.0f, 60.0f});
    faded.opacity = 0.0f;
    for (CFakeModel* m : {&inside, &outside, &faded}) {
        manager->models.models.push_back(m);
        manager->OnModelAdded(m);
    }
    // Before any further advance: only the visible one is shown, with its frame.
    EXPECT_EQ("add;show;", inside.log);
    EXPECT_EQ("add;", outside.log);
    EXPECT_EQ("add;", faded.log);
    EXPECT_NE(0u, FrameGetChild(parent.frame, 10));
    // Code 11 is unused, which shows that neither the model outside the view nor the faded one was
    // given a frame.
    EXPECT_EQ(0u, FrameGetChild(parent.frame, 11));
}

// Edge flags: 1 fixed layer, 2 always on the edge, 4 wants edge information.
struct EdgeCase {
    const char* name;
    uint32_t flags;
    Vec2 size, position;
    bool onEdge;
    // Where the position should be after clamping. It equals the starting position in rows that
    // must leave the object alone.
    Vec2 placed;
};

TEST_F(RendererManagerTest, TheCircularEdgeTakesObjectsBeyondTheRadiusAndTheirHalfSize) {
    const struct {
        EdgeCase c;
        float radius;
    } cases[] = {
        // Without flags the object leaves when its centre is farther than r + a, a = (w/2 + h/2) / 2 = 15.
        {{"at r + a stays", 0, {40.0f, 20.0f}, {215.0f, 100.0f}, false, {215.0f, 100.0f}}, 100.0f},
        {{"inside r + a stays", 0, {40.0f, 20.0f}, {212.0f, 100.0f}, false, {212.0f, 100.0f}}, 100.0f},
        {{"beyond r + a is clamped", 0, {40.0f, 20.0f}, {218.0f, 100.0f}, true, {200.0f, 100.0f}}, 100.0f},
        {{"wanting edge information, 18 sooner", 4, {40.0f, 20.0f}, {198.0f, 100.0f}, true, {200.0f, 100.0f}},
         100.0f},
        {{"wanting edge information, inside", 4, {40.0f, 20.0f}, {196.0f, 100.0f}, false, {196.0f, 100.0f}}, 100.0f},
        // Fixed layer: on the edge from the radius itself, unless within its own half size.
        {{"fixed at the radius and its half size", 1, {20.0f, 20.0f}, {110.0f, 100.0f}, true, {110.0f, 100.0f}},
         10.0f},
        {{"fixed within its half size", 1, {40.0f, 40.0f}, {115.0f, 100.0f}, false, {115.0f, 100.0f}}, 10.0f},
        {{"fixed just off the centre keeps its direction", 1, {0.0f, 0.0f}, {100.5f, 100.0f}, true, {100.5f, 100.0f}},
         0.5f},
        {{"fixed on the centre of a point circle", 1, {0.0f, 0.0f}, {100.0f, 100.0f}, true, {100.0f, 100.0f}}, 0.0f},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.c.name);
        // The edge is set anew for each row, since the radius varies. With radius 10, a fixed
        // object of size 40 at distance 15 is past the radius but within its own half size of 20,
        // so it stays.
        manager->SetEdgeCircle({100.0f, 100.0f}, row.radius);
        Vec2 p = row.c.position;
        // The position is changed in place, hence the copy above. In the last row the object lies
        // exactly on the centre, where there is no direction to follow, and the result must still
        // be (100, 100).
        EXPECT_EQ(row.c.onEdge, manager->ClampToEdge(&p, row.c.size, row.c.flags));
        EXPECT_FLOAT_NEAR(row.c.placed.x, p.x);
        EXPECT_FLOAT_NEAR(row.c.placed.y, p.y);
    }
}

TEST_F(RendererManagerTest, TheRectangularEdgeTakesObjectsPastItsBordersByHalfTheirSize) {
    const EdgeCase cases[] = {
        {"inside by less than half its size", 0, {20.0f, 20.0f}, {205.0f, 50.0f}, false, {205.0f, 50.0f}},
        {"right border", 0, {20.0f, 20.0f}, {210.0f, 50.0f}, true, {190.0f, 50.0f}},
        {"left border", 0, {20.0f, 20.0f}, {-10.0f, 50.0f}, true, {10.0f, 50.0f}},
        {"top border", 0, {20.0f, 20.0f}, {100.0f, -10.0f}, true, {100.0f, 10.0f}},
        {"bottom border", 0, {20.0f, 20.0f}, {100.0f, 110.0f}, true, {100.0f, 90.0f}},
        {"wanting edge information, 18 sooner", 4, {60.0f, 60.0f}, {212.0f, 50.0f}, true, {170.0f, 50.0f}},
        {"fixed ignores the 18", 5, {60.0f, 60.0f}, {212.0f, 50.0f}, false, {212.0f, 50.0f}},
        {"fixed keeps the edge icon inside", 1, {20.0f, 20.0f}, {300.0f, 50.0f}, true, {184.0f, 50.0f}},
        {"always on the edge keeps the edge icon inside", 2, {20.0f, 20.0f}, {300.0f, 50.0f}, true, {184.0f, 50.0f}},
        {"no room inside for it", 0, {220.0f, 20.0f}, {400.0f, 50.0f}, false, {400.0f, 50.0f}},
    };
    // With no edge nothing is on it.
    Vec2 free{400.0f, 50.0f};
    // Has to run before the rectangle is set, because it relies on the manager starting with no
    // edge at all.
    EXPECT_FALSE(manager->ClampToEdge(&free, {20.0f, 20.0f}, 0));
    EXPECT_FLOAT_NEAR(400.0f, free.x);
    manager->SetEdgeRectangle({0.0f, 0.0f, 200.0f, 100.0f});
    for (const EdgeCase& row : cases) {
        SCOPED_TRACE(row.name);
        Vec2 p = row.position;
        // The borders are inclusive here: with half size 10 an object at 210 is already taken and
        // moved to 190. Wanting edge information brings a half size of 30 to 200 + 30 - 18 = 212.
        // An object 220 wide leaves no room, as its inset sides would cross at 110 and 90, so it
        // is not moved.
        EXPECT_EQ(row.onEdge, manager->ClampToEdge(&p, row.size, row.flags));
        EXPECT_FLOAT_NEAR(row.placed.x, p.x);
        EXPECT_FLOAT_NEAR(row.placed.y, p.y);
    }
}

TEST_F(RendererManagerTest, AnObjectIsVisibleWhileAnyOfItTouchesTheParentAndItsFrameIsFourPixels) {
    // The parent is 200 x 200 pixels; positions are pixels here.
    const struct {
        const char* name;
        bool frame;
        Vec2 size, position;
        float opacity;
        bool visible;
    } cases[] = {
        {"inside", true, {20.0f, 20.0f}, {50.0f, 50.0f}, 1.0f, true},
        {"at the opacity floor", true, {20.0f, 20.0f}, {50.0f, 50.0f}, 0.01f, false},
        {"a frame four pixels wide", true, {4.0f, 20.0f}, {50.0f, 50.0f}, 1.0f, true},
        {"a frame below four pixels wide", true, {3.5f, 20.0f}, {50.0f, 50.0f}, 1.0f, false},
        {"a frame below four pixels high", true, {20.0f, 3.5f}, {50.0f, 50.0f}, 1.0f, false},
        {"a frame four pixels high", true, {20.0f, 4.0f}, {50.0f, 50.0f}, 1.0f, true},
        {"no frame, however small", false, {3.5f, 3.5f}, {50.0f, 50.0f}, 1.0f, true},
        {"touching the left", true, {20.0f, 20.0f}, {-10.0f, 50.0f}, 1.0f, true},
        {"past the left", true, {20.0f, 20.0f}, {-10.5f, 50.0f}, 1.0f, false},
        {"touching the top", true, {20.0f, 20.0f}, {50.0f, -10.0f}, 1.0f, true},
        {"past the top", true, {20.0f, 20.0f}, {50.0f, -10.5f}, 1.0f, false},
        {"touching the right", true, {20.0f, 20.0f}, {210.0f, 50.0f}, 1.0f, true},
        {"past the right", true, {20.0f, 20.0f}, {210.5f, 50.0f}, 1.0f, false},
        {"touching the bottom", true, {20.0f, 20.0f}, {50.0f, 210.0f}, 1.0f, true},
        {"past the bottom", true, {20.0f, 20.0f}, {50.0f, 210.5f}, 1.0f, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Type 6 has no marker or label, so neither marker flags nor the PvP rule can affect the
        // outcome.
        CFakeModel model(6, row.position);
        model.size = row.size;
        model.opacity = row.opacity;
        model.onEdge = false;
        // The object is assembled by hand and not registered with the manager. Only its frame bit
        // varies, since the four pixel minimum applies just to objects that have a frame.
        const CRendererManager::MapObject object{RENDERER_MANAGER_NO_CHILD, row.frame ? OBJECT_BIT_HAS_FRAME : 0u, &model};
        Vec2 p{}, s{};
        bool onEdge = false;
        // Touching counts as visible: at x = -10 with half size 10 the right side is exactly at 0
        // and the object shows, while at -10.5 it ends at -0.5 and does not.
        EXPECT_EQ(row.visible, manager->ObjectVisible(object, false, {200.0f, 200.0f}, &p, &s, &onEdge));
    }

    // On the compass's edge an object shows only when it wants to be drawn there, wherever it lies.
    manager->SetEdgeCircle({100.0f, 100.0f}, 50.0f);
    CFakeModel edge(6, {190.0f, 100.0f});
    edge.onEdge = false;
    const CRendererManager::MapObject object{RENDERER_MANAGER_NO_CHILD, OBJECT_BIT_HAS_FRAME, &edge};
    Vec2 p{}, s{};
    bool onEdge = false;
    EXPECT_FALSE(manager->ObjectVisible(object, false, {200.0f, 200.0f}, &p, &s, &onEdge));
    // The edge result is filled in even though the object is refused, so a caller can tell why it
    // is not shown.
    EXPECT_TRUE(onEdge);
    edge.onEdge = true;
    EXPECT_TRUE(manager->ObjectVisible(object, false, {200.0f, 200.0f}, &p, &s, &onEdge));
    EXPECT_TRUE(onEdge);
}
