/*
 * Tests the conversion of a content map layout into the model's continent, first alone and then
 * through the character world and the world map model. CContinentContent acts as the installed
 * content context and serves a small hand-made layout. The first two tests call
 * WmmContinentFromContent on it directly and check names, points, outlines and opacities. The
 * CharWorldLayoutTest fixture adds the mission, sector and other modules, so that its tests can
 * reveal a sector and see the change in the labels. Contexts are installed through global setters,
 * so each scope has to clear what it set.
 */
#include "Game/WorldMapModel/WmmContentLayout.h"

#include "Core/Common/PropContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Poi/PoiTestSupport.h"
#include "Game/Sector/SectorClient.h"
#include "Game/WorldMapModel/WmmCharWorld.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace Content;
using namespace WorldMapModel;

// The ids differ from each other and from the text ids used below, so a field filled from the
// wrong source shows up as a wrong number.
constexpr uint32_t MAP_CURRENT = 10;
constexpr uint32_t SECTOR_ID = 30;
constexpr uint32_t POI_ID = 40;

// One continent of one floor and region holding the current map, which has
// a sector with its outline, a sector without definition and a point of
// interest.
class CContinentContent final : public Content::IContext {
public:
    // The layout is wired with raw pointers to this object's own members, which is why copying is
    // deleted: a copy would point into the original.
    CContinentContent() {
        ContentContextSet(this);
        CMapLayoutMap& map = m_layout.AddMap(0, MAP_CURRENT);
        map.m_TextLabel = 501;
        map.m_CoordLabel[0] = 150;
        map.m_CoordLabel[1] = 160;
        map.m_OpacityMap = 0.5f;
        sectorDef.m_header.m_contentType = CSectorDef::TYPE;
        sectorDef.m_DataId = SECTOR_ID;
        // The reference points at the definition's header, whose content type was set just above
        // so that the typed cast can recognise it.
        sector.m_Name = {&sectorDef.m_header, 0};
        sector.m_TextLabel = 301;
        sector.m_CoordLabel[0] = 2.0f;
        sector.m_Vertices = {vertices, 3};
        // No m_Name is set, so its reference stays null from the zero initialisation and the
        // builder has to drop this sector.
        orphan.m_TextLabel = 302;
        sectors[0] = &sector;
        sectors[1] = &orphan;
        map.m_Sector = {sectors, 2};
        poiDef.m_header.m_contentType = CPointOfInterestDef::TYPE;
        poiDef.m_DataId = POI_ID;
        poiDef.m_TextName = 401;
        poi.m_Name = {&poiDef.m_header, 0};
        poi.m_WorldPosition[0] = 5.0f;
        poi.m_WorldPosition[1] = 6.0f;
        poi.m_CoordLabel[1] = -3.0f;
        pois[0] = &poi;
        map.m_PointOfInterest = {pois, 1};
        m_layout.Link();
        m_layout.Floor(0).m_Floor = 2;
        m_layout.Floor(0).m_TextLabel = 101;
        // Converted to unsigned, -1 is the value the first test compares with
        // WMM_LABEL_POINT_UNSET.
        m_layout.Floor(0).m_CoordLabel[0] = m_layout.Floor(0).m_CoordLabel[1] = -1;
    }
    ~CContinentContent() override { ContentContextSet(nullptr); }
    CContinentContent(const CContinentContent&) = delete;
    CContinentContent& operator=(const CContinentContent&) = delete;

    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // Yields the one layout and then ends: the first call finds the iterator at 0 and moves it
        // to 1, the second finds 1 and returns null. For another type the iterator is left
        // untouched.
        return type == CMapLayoutDef::TYPE && (*iterator)++ == 0 ? m_layout.Layout() : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Map definitions alone can be looked up by id; the sector and the point of interest are
        // reached through the references in the layout.
        return type == CMapDef::TYPE ? m_layout.MapDef(dataId) : nullptr;
    }
    // The same type for every map; the first test expects this 2 in the built definition, which
    // shows that the context was asked.
    uint32_t GetMapContentType(uint32_t) override { return 2; }

    MapLayoutTest::CLayout m_layout;
    CSectorDef sectorDef = {};
    CMapLayoutSector sector = {}, orphan = {};
    const CMapLayoutSector* sectors[2] = {};
    Float2 vertices[3] = {{{0, 0}}, {{6, 0}}, {{0, 6}}};
    CPointOfInterestDef poiDef = {};
    CMapLayoutPointOfInterest poi = {};
    const CMapLayoutPointOfInterest* pois[1] = {};
};

TEST(WmmContentLayoutTest, TheContinentCarriesNamesPointsOutlinesAndDefinitions) {
    CContinentContent content;
    TestSupport::CLogLines log;
    const auto* layout = ContentDefCast<CMapLayoutDef>(content.m_layout.Layout());
    ASSERT_NE(nullptr, layout);
    WmmContentContinent continent;
    WmmContinentFromContent(*layout->m_Continent.data[0], &continent);

    ASSERT_EQ(1u, continent.layout.floors.size());
    const WmmFloorLayout& floor = continent.layout.floors[0];
    EXPECT_EQ(2u, floor.floorId);
    EXPECT_EQ(101u, floor.nameTextId);
    // Set to -1 in the content, so this covers the signed to unsigned conversion.
    EXPECT_EQ(WMM_LABEL_POINT_UNSET, floor.labelPoint[0]);
    ASSERT_EQ(1u, floor.regions.size());
    ASSERT_EQ(1u, floor.regions[0].maps.size());
    const WmmMapLayout& map = floor.regions[0].maps[0];
    ASSERT_NE(nullptr, map.mapDef);
    EXPECT_EQ(MAP_CURRENT, map.mapDef->id);
    EXPECT_EQ(2u, map.mapDef->mapType);
    EXPECT_EQ(501u, map.nameTextId);
    EXPECT_EQ(150u, map.labelPoint[0]);
    EXPECT_FLOAT_NEAR(0.5f, map.opacities[1]);

    // The sector without its definition is left out, and said so.
    ASSERT_EQ(1u, map.sectors.size());
    EXPECT_EQ(SECTOR_ID, map.sectors[0].sectorId);
    EXPECT_EQ(301u, map.sectors[0].nameTextId);
    ASSERT_EQ(3u, map.sectors[0].polygon.size());
    // The third vertex is (0, 6), so its y also proves that the order of the outline is kept.
    EXPECT_FLOAT_NEAR(6.0f, map.sectors[0].polygon[2].y);
    EXPECT_FLOAT_NEAR(2.0f, map.sectors[0].offset.x);
    EXPECT_TRUE(log.Has("without its sector"));

    ASSERT_EQ(1u, map.pointsOfInterest.size());
    const WmmPoiLayout& poi = map.pointsOfInterest[0];
    EXPECT_EQ(POI_ID, poi.poiId);
    EXPECT_EQ(401u, poi.nameTextId);
    EXPECT_FLOAT_NEAR(5.0f, poi.worldPoint.x);
    EXPECT_FLOAT_NEAR(6.0f, poi.worldPoint.y);
    EXPECT_FLOAT_NEAR(-3.0f, poi.offset.y);
}

// Each label opacity shows at the zoom level it is named for: the
// sector's at level 0 (the closest), the map's at 1, the region's at 2 and
// the continent's at 3 (the farthest), for every kind of entry.
TEST(WmmContentLayoutTest, EachLabelOpacityAppliesAtTheZoomLevelItIsNamedFor) {
    CContinentContent content;
    TestSupport::CLogLines log;
    // Four distinct values, so that two swapped levels can't go unnoticed. The lambda is generic
    // because it is applied to different entry types that share these field names.
    auto set = [](auto& entry) {
        entry.m_OpacityContinent = 1.0f;
        entry.m_OpacityRegion = 0.75f;
        entry.m_OpacityMap = 0.5f;
        entry.m_OpacitySector = 0.25f;
    };
    CMapLayoutContinentFloor& floorDef = content.m_layout.Floor(0);
    // The region is reachable through a pointer to const, so a copy is changed instead and the
    // floor is pointed at it. The copy and the array must live until the builder has run.
    CMapLayoutRegion regionDef = *floorDef.m_Region.data[0];
    const CMapLayoutRegion* regions[1] = {&regionDef};
    floorDef.m_Region = {regions, 1};
    set(floorDef);
    set(regionDef);
    set(*content.m_layout.LayoutMap(MAP_CURRENT));
    set(content.sector);
    set(content.poi);
    const auto* layout = ContentDefCast<CMapLayoutDef>(content.m_layout.Layout());
    ASSERT_NE(nullptr, layout);
    WmmContentContinent continent;
    WmmContinentFromContent(*layout->m_Continent.data[0], &continent);

    ASSERT_EQ(1u, continent.layout.floors.size());
    const WmmFloorLayout& floor = continent.layout.floors[0];
    ASSERT_EQ(1u, floor.regions.size());
    const WmmRegionLayout& region = floor.regions[0];
    ASSERT_EQ(1u, region.maps.size());
    const WmmMapLayout& map = region.maps[0];
    ASSERT_EQ(1u, map.sectors.size());
    ASSERT_EQ(1u, map.pointsOfInterest.size());
    const struct {
        const char* kind;
        const WmmLayoutEntry* entry;
    } entries[] = {{"floor", &floor},
                   {"region", &region},
                   {"map", &map},
                   {"sector", &map.sectors[0]},
                   {"point of interest", &map.pointsOfInterest[0]}};
    // Indexed by zoom level, so the order runs from sector to continent, the reverse of the
    // assignments in the lambda.
    const float byLevel[WORLD_MAP_ZOOM_LEVELS] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (const auto& e : entries)
        for (uint32_t level = 0; level < WORLD_MAP_ZOOM_LEVELS; ++level)
            EXPECT_FLOAT_NEAR(byLevel[level], e.entry->opacities[level]) << e.kind << ", zoom level " << level;
}

// A module table of the thread for the mission's slot.
class CPropScope {
public:
    // The previous table is read before the new one is installed; m_previous is declared first and
    // therefore initialised first.
    CPropScope() : m_previous(PropContextGet()), m_prop(PropContextCreate(0)) { PropContextSet(m_prop); }
    ~CPropScope() {
        // The previous table is put back before this one is destroyed, so the current pointer does
        // not refer to a destroyed table.
        PropContextSet(m_previous);
        PropContextDestroy(m_prop);
    }
    CPropScope(const CPropScope&) = delete;
    CPropScope& operator=(const CPropScope&) = delete;

private:
    PropContext* m_previous;
    PropContext* m_prop;
};

// The character world over the content, the mission, the sector module and
// the point-of-interest module.
class CharWorldLayoutTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the content can already resolve the mission's
    // map definition and the sector context has an object to point at.
    CharWorldLayoutTest() {
        mission.SetMap(MAP_CURRENT);
        mission.m_context.m_mapDef = content.FindByDataId(CMapDef::TYPE, MAP_CURRENT);
        SectorClientContextSet(&sectors);
    }
    // Runs before the members are destroyed, so the sector context is cleared while sectors still
    // exists.
    ~CharWorldLayoutTest() override { SectorClientContextSet(nullptr); }

    // Members are built in this order and destroyed in reverse, so the module table and the
    // content exist before the mission and outlast it.
    AgentTest::CWorldScope agents;
    CPropScope prop;
    CContinentContent content;
    MissionTest::CSlot mission;
    SectorClient::CContext sectors;
    PoiTest::CShrines points;
    WmmTest::CGraphics graphics;
    CharTest::CHost host;
    CharTest::CContextScope characters;
};

TEST_F(CharWorldLayoutTest, TheCurrentContinentIsBuiltOnceAndRevealsReachTheLabels) {
    WorldMapModel::CContext* model = WmmContext();
    CCharWorld world{characters.Get(), model};
    WmmWorldSet(&world);
    EXPECT_EQ(MAP_CURRENT, world.GetCurrentMapId());
    const WmmContinentLayout* continent = world.GetCurrentContinent();
    ASSERT_NE(nullptr, continent);
    // The same pointer on a second call shows that the continent is kept rather than rebuilt.
    EXPECT_EQ(continent, world.GetCurrentContinent());
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // it.
    uint32_t floor = 7;
    EXPECT_TRUE(world.GetMapDefaultFloor(MAP_CURRENT, &floor));
    EXPECT_EQ(0u, floor);
    EXPECT_FALSE(world.GetMapDefaultFloor(99, &floor));
    // The layout maps world (0, 0)-(1000, 1000) onto continent (100, 100)-(200, 200), y turned.
    Vec2 at{};
    // x is 100 + 500/1000 * 100 = 150. y counts down from the far edge: 200 - 250/1000 * 100 =
    // 175, where an unturned axis would give 125.
    ASSERT_TRUE(world.MapToContinentOf(MAP_CURRENT, {500.0f, 250.0f}, &at));
    EXPECT_FLOAT_NEAR(150.0f, at.x);
    EXPECT_FLOAT_NEAR(175.0f, at.y);

    model->Open();
    // Walks the models from index 0 until null is returned and looks for a label with the text id;
    // models without a label are passed over.
    auto labelled = [&](uint32_t textId) {
        uint32_t index = 0;
        while (IWorldMapModel* m = model->GetNextModel(&index)) {
            if (IWorldMapLabel* label = m->GetLabel(); label && label->GetNameTextId() == textId)
                return true;
        }
        return false;
    };
    // The floor and the map have labels with nothing revealed, while the sector's label, 301, has
    // to wait for its discovery.
    EXPECT_TRUE(labelled(101));
    EXPECT_TRUE(labelled(501));
    EXPECT_FALSE(labelled(301));
    EXPECT_FALSE(world.IsSectorDiscovered(SECTOR_ID));
    // The model stays open here, so the label expected below must come from the reveal itself and
    // not from another Open.
    sectors.RevealSector(&content.sectorDef, 1);
    EXPECT_TRUE(world.IsSectorDiscovered(SECTOR_ID));
    EXPECT_TRUE(labelled(301));
    model->Close();
    model->CancelAll();
    // The world is a local of this test, so the pointer to it is dropped before it goes out of
    // scope.
    WmmWorldSet(nullptr);
}

}  // namespace

namespace {

// A map is discovered once any sector its layout lists is revealed, and its
// label says so when it is built; positions of the current map convert
// with its layout's rectangles.
TEST_F(CharWorldLayoutTest, AMapIsDiscoveredWithAnyOfItsSectorsAndItsPositionsConvert) {
    WorldMapModel::CContext* model = WmmContext();
    CCharWorld world{characters.Get(), model};
    WmmWorldSet(&world);
    // This overload takes no map id and uses the current map; the same point as in the test above
    // must give the same result.
    const Vec2 at = world.MapToContinent({500.0f, 250.0f});
    EXPECT_FLOAT_NEAR(150.0f, at.x);
    EXPECT_FLOAT_NEAR(175.0f, at.y);

    // Opens and closes the model on each call, so the label's state is read after a fresh Open. It
    // also returns false when no label carries 501; the last expectation, which needs true, rules
    // that out.
    auto mapLabelDiscovered = [&] {
        model->Open();
        bool discovered = false;
        uint32_t index = 0;
        while (IWorldMapModel* m = model->GetNextModel(&index)) {
            if (IWorldMapLabel* label = m->GetLabel(); label && label->GetNameTextId() == 501)
                discovered = static_cast<CWorldMapLabel*>(label)->IsSectorDiscovered();
        }
        model->Close();
        return discovered;
    };
    EXPECT_FALSE(world.IsAnySectorDiscovered(MAP_CURRENT));
    EXPECT_FALSE(mapLabelDiscovered());
    sectors.RevealSector(&content.sectorDef, 1);
    EXPECT_TRUE(world.IsAnySectorDiscovered(MAP_CURRENT));
    // No map 99 is in the layout, so the reveal must not count for it.
    EXPECT_FALSE(world.IsAnySectorDiscovered(99));
    EXPECT_TRUE(mapLabelDiscovered());
    model->CancelAll();
    WmmWorldSet(nullptr);
}

}  // namespace
