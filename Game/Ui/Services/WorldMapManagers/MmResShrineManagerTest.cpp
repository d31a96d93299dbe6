/*
 * Checks the shrine manager from two sides. The first group of tests overrides its questions about
 * points, unlocking and PvP with plain members and looks at child codes, z-orders, opacity and the
 * mode rule. The second group runs the manager unchanged against small content, mission and
 * point-of-interest contexts. Both watch frame creation through a handler on test proc 1, which
 * notes the creation parameters in a list the tests compare. The test contexts install themselves
 * globally in their constructors, so they must exist before a manager is built.
 */
#include "Game/Ui/Services/WorldMapManagers/MmResShrineManager.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

using namespace Ui::WorldMapManagers;

namespace {

// The shrine frames are created under the frame this returns; it is 0 until SetUp has made the
// parent.
class CParentManager final : public MmTest::CStubRendererManager {
public:
    uint32_t GetParentFrameId() override { return parent; }
    FrameId parent = 0;
};

// Answers from its lists what the base class would ask the game, so a test decides which points
// exist and which are unlocked.
class CShrines final : public CWorldMapResShrineManager {
public:
    std::vector<ShrinePoint> points;
    std::vector<uint32_t> unlocked;
    bool pvpAllows = true;
    // The notification is protected in the manager; this opens it to the tests.
    void Reveal(const Content::CPointOfInterestDef* def) { OnPointOfInterestRevealed(def, 0); }

protected:
    // Ignores the choice between the current maps and the whole continent: both get the same list,
    // and what the caller had in the vector is replaced.
    void ContinentPoints(bool, std::vector<ShrinePoint>* out) override { *out = points; }
    bool IsUnlocked(uint32_t id) override { return std::count(unlocked.begin(), unlocked.end(), id) != 0; }
    bool PvpAllowsShrines() override { return pvpAllows; }
};

// Values copied out of a creation message, so that a test can compare them after the frame has
// been made.
struct Created {
    FrameId frame;
    int32_t childCode;
    uint32_t mode;
    const void* point;
};

class ResShrineTest : public testing::Test {
protected:
    void SetUp() override {
        // The message's first parameter points to a FrameParam that in turn holds the pointer to
        // the ResShrineCreateParam, hence two casts with a null check on both.
        procs.On(1, FRAME_MSG_CREATE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            const FrameParam* create = p1.As<const FrameParam>();
            const auto* param = create ? create->As<const ResShrineCreateParam>() : nullptr;
            if (param)
                created.push_back({hdr.frameId, FrameGetChildCode(hdr.frameId), param->mode, param->pointOfInterest});
            return 0;
        });
        // The parent runs proc 0, so its own creation does not reach the handler on proc 1 and the
        // list holds shrines alone.
        manager.parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
        for (uint32_t i = 0; i < 4; ++i)
            shrines.points.push_back({i + 1, 1, &pois[i]});
        // Point 9 has another type but is unlocked like the rest, so its type is what must keep it
        // out. The tests that expect four frames rely on this.
        shrines.points.push_back({9, 2, &pois[4]});
        shrines.unlocked = {1, 2, 3, 4, 9};
    }
    // The parent goes while the procs and the harness, both fixture members, are still alive.
    void TearDown() override { FrameDestroy(manager.parent); }
    // Both ranges exclude their end: codes 100 to 102 serve three shrines, and the layers from 500
    // are more than four shrines use up.
    void Init(uint32_t mode) { shrines.Init(&manager, 100, 103, 500, 600, FrTest::CProcs::Proc(1), mode); }
    // The point-of-interest context tells that a shrine became available.
    void Reveal(uint32_t id) {
        // Carries just the content type, id and point type; the id has to match an entry of the
        // points list for a frame to come of it.
        Content::CPointOfInterestDef def{};
        def.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        def.m_DataId = id;
        def.m_Type = 1;
        shrines.Reveal(&def);
    }
    // Finds a frame by its child code. The tests ask for 101 because four shrines in a range of
    // three take 100 twice.
    FrameId Shrine(int32_t code) const { return FrameGetChild(manager.parent, code); }

    FrTest::CProcs procs;
    FrTest::CHarness ui;
    CParentManager manager;
    // Their addresses alone matter, as distinct pointers to recognise a point by.
    int pois[5] = {};
    // Declared after the manager it keeps a pointer to, so it is destroyed first.
    CShrines shrines;
    std::vector<Created> created;
};

// Four shrines take the codes 100, 101, 102 and then 100 again, while the layers run on, which
// gives the second shrine z-order 501.
TEST_F(ResShrineTest, UnlockedShrinesTakeCodesInTurnAndTheFourthReusesTheFirst) {
    Init(1);
    ASSERT_EQ(4u, created.size());
    EXPECT_EQ(100, created[0].childCode);
    EXPECT_EQ(102, created[2].childCode);
    EXPECT_EQ(100, created[3].childCode);
    EXPECT_EQ(&pois[3], created[3].point);
    EXPECT_EQ(1u, created[0].mode);
    EXPECT_EQ(501, FrameGetZOrder(Shrine(101)));

    // The same point of interest told again makes no second frame.
    Reveal(shrines.points[1].id);
    EXPECT_EQ(4u, created.size());
}

TEST_F(ResShrineTest, OpacityFollowsTheFactorAndFadesWithTheZoom) {
    // Below zoom 1 the opacity is held at 1, also for negative zooms; between 1 and 2 it falls in
    // a straight line.
    EXPECT_FLOAT_NEAR(1.0f, ResShrineZoomOpacity(-1.0f));
    EXPECT_FLOAT_NEAR(1.0f, ResShrineZoomOpacity(1.0f));
    EXPECT_FLOAT_NEAR(0.5f, ResShrineZoomOpacity(1.5f));
    EXPECT_FLOAT_NEAR(0.0f, ResShrineZoomOpacity(2.0f));
    Init(0);
    // The factor starts at 0, so shrines stay invisible until SetOpacity is called, whatever the
    // zoom.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Shrine(101)));
    manager.renderer.zoom = 1.5f;
    shrines.SetOpacity(0.8f);
    // Factor times zoom opacity: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(Shrine(101)));
    manager.renderer.zoom = 0.0f;
    shrines.OnZoomChanged(&manager, 1.5f);
    EXPECT_FLOAT_NEAR(0.8f, FrameGetOpacity(Shrine(101)));
    // Another manager's notice changes nothing.
    MmTest::CStubRendererManager other;
    // Zoom 2 would bring the opacity to 0 if the notice were obeyed, so an unchanged 0.8 shows
    // that the sender is compared.
    manager.renderer.zoom = 2.0f;
    shrines.OnZoomChanged(&other, 0.0f);
    EXPECT_FLOAT_NEAR(0.8f, FrameGetOpacity(Shrine(101)));
}

TEST_F(ResShrineTest, LayersComeInTurnAndStartAgainPastTheirRange) {
    // Ten codes for four shrines keep the codes from wrapping, so that just the layer range of two
    // does.
    shrines.Init(&manager, 100, 110, 500, 502, FrTest::CProcs::Proc(1), 0);
    ASSERT_EQ(4u, created.size());
    const int32_t layers[] = {500, 501, 500, 501};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layers[i], FrameGetZOrder(created[i].frame)) << i;
}

TEST_F(ResShrineTest, AZoomChangeSetsTheOpacityUnlessItStaysNothing) {
    Init(0);
    const FrameId frame = Shrine(101);
    // Stops the test here when there is no frame, since the later checks would say nothing about
    // one.
    ASSERT_NE(0u, frame);
    // With the factor 0 both opacities are 0: the frame is left as it is.
    FrameSetOpacity(frame, 0.7f);
    manager.renderer.zoom = 0.0f;
    shrines.OnZoomChanged(&manager, 1.5f);
    EXPECT_FLOAT_NEAR(0.7f, FrameGetOpacity(frame));
    // Coming in from a zoom where they were gone, the shrines appear.
    shrines.SetOpacity(1.0f);
    // Set to 0 by hand so that the 1 expected below can come from the zoom notice alone, not from
    // SetOpacity.
    FrameSetOpacity(frame, 0.0f);
    // The previous zoom 2 gives opacity 0 and the present zoom 0 gives 1; as one of them is not 0,
    // the frame is updated.
    shrines.OnZoomChanged(&manager, 2.0f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(frame));
}

// Mode 1 asks the PvP rule and mode 0 does not: with the rule refusing, Init creates nothing, yet
// the same point is added after the change of mode.
TEST_F(ResShrineTest, ThePvpRuleHoldsBackTravelShrinesButNotRespawnOnes) {
    shrines.pvpAllows = false;
    Init(1);
    EXPECT_TRUE(created.empty());
    // Not remembered: once the mode allows it the shrine is added.
    shrines.SetMode(0);
    Reveal(shrines.points[0].id);
    ASSERT_EQ(1u, created.size());
    EXPECT_EQ(0u, created[0].mode);
}

}  // namespace

namespace {

using namespace Content;

// A shrine's id is its map's id times ten: 100, 110 and 120.
constexpr uint32_t MAP_CURRENT = 10;
constexpr uint32_t MAP_TASKS = 11;
constexpr uint32_t MAP_OTHER = 12;

// One continent of one floor and region with three maps (the current one, a
// map of kind 5 and one of another kind), each with a shrine; the current
// map also has a point of interest of another type.
class CShrineContinent final : public Content::IContext {
public:
    CShrineContinent() {
        // Installs itself as the global content context; the destructor takes it out again.
        ContentContextSet(this);
        for (uint32_t id : {MAP_CURRENT, MAP_TASKS, MAP_OTHER}) {
            m_layout.AddMap(0, id);
            Point(id, id * 10, RES_SHRINE_POI_TYPE);
        }
        // Lies on the current map and differs from shrine 100 by its type, so the type filter is
        // tested on its own.
        Point(MAP_CURRENT, 101, RES_SHRINE_POI_TYPE + 1);
        // The lists are handed over after the last point is in, because a growing vector moves its
        // storage and would leave the map with an old pointer.
        for (auto& [map, list] : pointPtrs)
            map->m_PointOfInterest = {list.data(), static_cast<uint32_t>(list.size())};
        m_layout.Link();
    }
    ~CShrineContinent() override { ContentContextSet(nullptr); }
    CShrineContinent(const CShrineContinent&) = delete;
    CShrineContinent& operator=(const CShrineContinent&) = delete;

    // Yields the single layout on the first step and null afterwards. For other types the iterator
    // is not advanced.
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == CMapLayoutDef::TYPE && (*iterator)++ == 0 ? m_layout.Layout() : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == CMapDef::TYPE ? m_layout.MapDef(dataId) : nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override { return mapId == MAP_TASKS ? 5 : 2; }
    const CPointOfInterestDef* Def(uint32_t id) const {
        for (const CPointOfInterestDef& def : points)
            if (def.m_DataId == id)
                return &def;
        return nullptr;
    }
    // A layout point is matched by the address of its definition's header, not by id, so the id
    // must be one that Point has added.
    const CMapLayoutPointOfInterest* LayoutPoint(uint32_t id) const {
        for (const CMapLayoutPointOfInterest& poi : layoutPoints)
            if (poi.GetName() == &Def(id)->m_header)
                return &poi;
        return nullptr;
    }

private:
    // Makes a definition and the layout point that refers to it. Both live in deques, whose
    // elements keep their address as more are appended; the pointers stored here depend on that.
    void Point(uint32_t mapId, uint32_t id, uint32_t type) {
        CPointOfInterestDef& def = points.emplace_back();
        def = {};
        def.m_header.m_contentType = CPointOfInterestDef::TYPE;
        def.m_DataId = id;
        def.m_Type = type;
        CMapLayoutPointOfInterest& poi = layoutPoints.emplace_back();
        poi = {};
        poi.m_Name = {&def.m_header, 0};
        pointPtrs[m_layout.LayoutMap(mapId)].push_back(&poi);
    }

    MapLayoutTest::CLayout m_layout;
    std::deque<CPointOfInterestDef> points;
    std::deque<CMapLayoutPointOfInterest> layoutPoints;
    std::map<CMapLayoutMap*, std::vector<const CMapLayoutPointOfInterest*>> pointPtrs;
};

// A point-of-interest module that reveals what the test lists and tells its
// one listener of later reveals.
class CReveals final : public PointOfInterestClient::IContext {
public:
    CReveals() { PointOfInterestClientContextSet(this); }
    ~CReveals() override { PointOfInterestClientContextSet(nullptr); }
    CReveals(const CReveals&) = delete;
    CReveals& operator=(const CReveals&) = delete;

    // The id is recorded before the listener is told, so a listener that asks IsRevealed from
    // inside the call already gets true.
    void Reveal(const CPointOfInterestDef* def) {
        revealed.push_back(def->m_DataId);
        if (listener)
            listener->OnPointOfInterestRevealed(def, 1);
    }
    void RemoveAll() override {}
    uint32_t GetTravelCost(uint32_t, bool) override { return 0; }
    PointOfInterestClient::IPointOfInterest* GetPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNext(uint32_t*) override { return nullptr; }
    bool GetRevealCounts(uint32_t, const IContentDef*, uint32_t*, uint32_t*) override { return true; }
    bool IsRevealed(uint32_t id) const override { return std::count(revealed.begin(), revealed.end(), id) != 0; }
    bool IsDefRevealed(const CPointOfInterestDef* def) const override { return IsRevealed(def->m_DataId); }
    bool HasTeamUsableShrine() const override { return false; }
    // Holds one listener: a second AddNotify replaces the first, and RemoveNotify ignores anyone
    // but the present one.
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override { listener = notify; }
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify* notify) override {
        if (listener == notify)
            listener = nullptr;
    }

    std::vector<uint32_t> revealed;
    PointOfInterestClient::IPointOfInterestNotify* listener = nullptr;
};

// Content, mission and reveals are members and so are in place before a test body builds its
// manager, which registers as a listener on construction.
class ResShrineModulesTest : public testing::Test {
protected:
    void SetUp() override {
        mission.SetMap(MAP_CURRENT);
        // The mission needs the map's definition as well as its id, and the definition comes from
        // the content member built before it.
        mission.m_context.m_mapDef = content.FindByDataId(CMapDef::TYPE, MAP_CURRENT);
        procs.On(1, FRAME_MSG_CREATE, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameParam* create = p1.As<const FrameParam>();
            if (const auto* param = create ? create->As<const ResShrineCreateParam>() : nullptr)
                created.push_back(param->pointOfInterest);
            return 0;
        });
        manager.parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    }
    void TearDown() override { FrameDestroy(manager.parent); }

    FrTest::CProcs procs;
    FrTest::CHarness harness;
    CShrineContinent content;
    MissionTest::CSlot mission;
    CReveals reveals;
    CParentManager manager;
    std::vector<const void*> created;
};

// The unlocked shrines of the current map and of the kind-5 maps show at
// once; one revealed later shows when the module tells of it, wherever on
// the continent it lies; other points of interest never do.
TEST_F(ResShrineModulesTest, RevealedShrinesOfTheContinentShowAsTheModuleTellsOfThem) {
    // Written 101u because a braced list in a range loop needs one common element type.
    for (uint32_t id : {MAP_CURRENT * 10, MAP_TASKS * 10, MAP_OTHER * 10, 101u})
        reveals.revealed.push_back(id);
    CWorldMapResShrineManager shrines;
    shrines.Init(&manager, 100, 110, 500, 600, FrTest::CProcs::Proc(1), 0);
    // Shrine 120 is revealed too but is missing here, as its map is neither the current one nor of
    // kind 5. The extra parentheses keep the macro from splitting at the comma.
    EXPECT_EQ((std::vector<const void*>{content.LayoutPoint(MAP_CURRENT * 10), content.LayoutPoint(MAP_TASKS * 10)}),
              created);
    reveals.revealed.clear();
    created.clear();
    reveals.Reveal(content.Def(MAP_OTHER * 10));
    reveals.Reveal(content.Def(101));
    reveals.Reveal(content.Def(MAP_CURRENT * 10));  // shown already
    // Of the three notices one makes a frame: 120 is new, 101 has the wrong type and 100 is
    // already shown.
    EXPECT_EQ((std::vector<const void*>{content.LayoutPoint(MAP_OTHER * 10)}), created);
}

// Under a PvP game other than the lobby, travel mode shows no shrine.
TEST_F(ResShrineModulesTest, APvpGameKeepsTheShrinesOutOfTravelMode) {
    reveals.revealed = {MAP_CURRENT * 10};
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    pvp.StartGame(3, 0, 0, 0);
    {
        // The block ends this manager before the next is built, since the reveals context keeps a
        // single listener.
        CWorldMapResShrineManager shrines;
        shrines.Init(&manager, 100, 110, 500, 600, FrTest::CProcs::Proc(1), 1);
        EXPECT_TRUE(created.empty());
    }
    pvp.StartGame(PvpClient::PVP_GAME_TYPE_LOBBY, 0, 0, 0);
    CWorldMapResShrineManager shrines;
    shrines.Init(&manager, 200, 210, 500, 600, FrTest::CProcs::Proc(1), 1);
    EXPECT_EQ(1u, created.size());
    // The context is a local, so the global pointer to it is cleared before it goes. EXPECT does
    // not leave the function on failure, so this line is still reached.
    PvpClientContextSet(nullptr);
}

}  // namespace
