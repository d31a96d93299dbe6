/*
 * Runs the layout lookups, the coordinate conversions and the floor tracking of CContext against a
 * tiny layout built in memory. CLayout answers the content queries, CHost gives a region and a
 * place for the character, and CFloors records the floor changes it is told of. MapLayoutTest
 * installs the first two as the process-wide content context and host before each test and takes
 * them out afterwards. The tests then move the host's position or edit the rectangles in place and
 * read the results back.
 */
#include "Game/MapLayout/MlCliContext.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Content;
using namespace MapLayoutClient;

// The map that the fixture makes current; the other id shares its region but cannot be converted
// with its own rectangles.
constexpr uint32_t MAP = 30;
constexpr uint32_t EMPTY_MAP = 31;

// One continent, one floor, one region holding map 30 (and map 31, whose
// continent rectangle has no width).
class CLayout final : public Content::IContext {
public:
    // The definitions point at one another and at the arrays in this same object, so a copy would
    // still point into the original. Keep the object in place once it is built.
    CLayout() {
        for (CMapDef* def : {&map, &emptyMap})
            def->m_header.m_contentType = CMapDef::TYPE;
        map.m_DataId = MAP;
        // The same number as the floor built below, but read on its own path: this one answers
        // when there is no region key.
        map.m_WorldMapFloorDefault = 2;
        emptyMap.m_DataId = EMPTY_MAP;
        layoutMap.m_Name = {&map.m_header, 0};
        const float world[4] = {-1000.0f, -500.0f, 3000.0f, 1500.0f};
        const float continent[4] = {100.0f, 200.0f, 300.0f, 400.0f};
        memcpy(layoutMap.m_MapRect, world, sizeof(world));
        memcpy(layoutMap.m_ContinentRectColor, continent, sizeof(continent));
        // Copied before the point of interest is attached, so only map 30 carries one. The copy
        // takes both rectangles, and its x1 is then set to its x0 (100), which leaves a width of
        // 0.
        layoutEmpty = layoutMap;
        layoutEmpty.m_Name = {&emptyMap.m_header, 0};
        layoutEmpty.m_ContinentRectColor[2] = layoutEmpty.m_ContinentRectColor[0];
        poiDef.m_header.m_contentType = CPointOfInterestDef::TYPE;
        poiDef.m_DataId = 77;
        poi.m_Name = {&poiDef.m_header, 0};
        pois[0] = &poi;
        layoutMap.m_PointOfInterest = {pois, 1};
        maps[0] = &layoutMap;
        maps[1] = &layoutEmpty;
        region.m_Map = {maps, 2};
        regions[0] = &region;
        floor.m_Floor = 2;
        floor.m_Region = {regions, 1};
        floors[0] = &floor;
        continent0.m_Floor = {floors, 1};
        continents[0] = &continent0;
        layout.m_header.m_contentType = CMapLayoutDef::TYPE;
        layout.m_Continent = {continents, 1};
    }
    const IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // Only an iterator still at 0 gets the layout, and asking moves it on, so a second call
        // with the same iterator ends the walk. With hasLayout false the iterator is not touched.
        return type == 21 && hasLayout && (*iterator)++ == 0 ? &layout.m_header : nullptr;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // Map definitions are looked up under type 20, while the layout is reached through type 21
        // in Iterate.
        if (type != 20)
            return nullptr;
        return dataId == MAP ? &map.m_header : dataId == EMPTY_MAP ? &emptyMap.m_header : nullptr;
    }

    // Cleared by a test to act as content that holds no layout.
    bool hasLayout = true;
    CMapDef map = {};
    CMapDef emptyMap = {};
    CMapLayoutMap layoutMap = {};
    CMapLayoutMap layoutEmpty = {};
    CPointOfInterestDef poiDef = {};
    CMapLayoutPointOfInterest poi = {};
    // The layout lists hold pointers, so each level needs an array of pointers beside the object
    // itself.
    const CMapLayoutPointOfInterest* pois[1];
    const CMapLayoutMap* maps[2];
    CMapLayoutRegion region = {};
    const CMapLayoutRegion* regions[1];
    CMapLayoutContinentFloor floor = {};
    const CMapLayoutContinentFloor* floors[1];
    CMapLayoutContinent continent0 = {};
    const CMapLayoutContinent* continents[1];
    CMapLayoutDef layout = {};
};

// Regions by x: below 1000 region 1 (floor 2), from 1000 region 2 (floor 3),
// from 2000 region 3 (floor 4, keeps the floor).
class CHost final : public IMapLayoutHost {
public:
    // The key doubles as the region number: x = 999 gives 1, x = 1000 gives 2 and x = 2000 gives
    // 3. The hint plays no part in it.
    uint64_t GetFloorRegionKey(const float* p, int32_t) override { return p[0] < 1000 ? 1 : p[0] < 2000 ? 2 : 3; }
    // The floor is the key plus one, so key 2 gives floor 3. Key 3 reports floor 4 together with
    // the flag that tells the context to stay where it is.
    bool GetFloorRegion(uint64_t key, int32_t* floor, uint32_t* flags) override {
        *floor = static_cast<int32_t>(key) + 1;
        *flags = key == 3 ? MAP_LAYOUT_REGION_KEEPS_FLOOR : 0;
        return true;
    }
    // Answers the same place for whatever character is passed, so a test moves the character by
    // writing to position and hint.
    bool GetCharacterPlace(const CharClient::CCharacter*, float* p, int32_t* hint) override {
        p[0] = position[0];
        p[1] = position[1];
        p[2] = position[2];
        *hint = this->hint;
        return true;
    }
    float position[3] = {0, 0, 0};
    int32_t hint = MAP_LAYOUT_HINT_NONE;
};

class CFloors final : public MapLayoutClient::IContextNotify {
public:
    // Keeps the floor that was left, not the new one; a test reads the new one from
    // GetCurrentFloor.
    void OnFloorChanged(int32_t previous) override { changes.push_back(previous); }
    std::vector<int32_t> changes;
};

// The members are destroyed in reverse order, floors before context and content last. TearDown
// runs before all of that, which is why the observer and both global pointers are released there.
class MapLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContentContextSet(&content);
        MapLayoutSetHost(&host);
        // The current map as the layout code sees it: it chooses the current continent and gives
        // the default floor.
        mission.m_context.m_mapDef = &content.map.m_header;
        mission.SetMap(MAP);
        // Added before any character is followed, so the very first change, from no floor, is
        // recorded too.
        context.AddNotify(&floors);
    }
    void TearDown() override {
        // The context outlives floors, so the observer has to leave the list while it still
        // exists.
        context.RemoveNotify(&floors);
        MapLayoutSetHost(nullptr);
        ContentContextSet(nullptr);
    }
    void Follow() {
        // CHost ignores the character, so a distinct non-null address is enough. It is no real
        // character and must not be read through; being static, it stays the same on each call.
        static int s_character;
        context.SetCharacter(reinterpret_cast<CharClient::CCharacter*>(&s_character));
    }

    CLayout content;
    CHost host;
    MissionTest::CSlot mission;
    MapLayoutClient::CContext context;
    CFloors floors;
};

TEST_F(MapLayoutTest, ContinentAndWorldConvertBothWaysWithYReversed) {
    // (C.x0, C.y1) is (W.x0, W.y0).
    const float corner[3] = {100.0f, 400.0f, 7.0f};
    float world[3];
    MapLayoutContinentToWorld(world, corner, MAP);
    EXPECT_NEAR(-1000.0f, world[0], 1e-3f);
    EXPECT_NEAR(-500.0f, world[1], 1e-3f);
    EXPECT_NEAR(7.0f, world[2], 1e-6f);
    // 150 lies a quarter of the way from 100 to 300, so x = 0.25 * 4000 - 1000 = 0. 250 lies 150
    // of 200 units back from y1 = 400, so y = 0.75 * 2000 - 500 = 1000.
    const float middle[3] = {150.0f, 250.0f, 0.0f};
    MapLayoutContinentToWorld(world, middle, MAP);
    EXPECT_NEAR(0.0f, world[0], 1e-3f);
    EXPECT_NEAR(1000.0f, world[1], 1e-3f);
    // Two floats are enough, since the conversion toward the continent writes no height.
    float back[2];
    MapLayoutWorldToContinent(back, world, MAP);
    EXPECT_NEAR(150.0f, back[0], 1e-3f);
    EXPECT_NEAR(250.0f, back[1], 1e-3f);
}

// The continent rectangle is whole pixels: its corners are cut toward zero
// before either conversion uses them.
TEST_F(MapLayoutTest, ContinentCornersAreWholePixels) {
    // Cut to 100, 200, 300 and 400. Used uncut, the corner below would land near (-1018, -493)
    // instead of (-1000, -500), far outside the tolerance.
    const float fractional[4] = {100.9f, 200.5f, 300.99f, 400.7f};
    memcpy(content.layoutMap.m_ContinentRectColor, fractional, sizeof(fractional));
    const float corner[3] = {100.0f, 400.0f, 0.0f};
    float world[3];
    MapLayoutContinentToWorld(world, corner, MAP);
    EXPECT_NEAR(-1000.0f, world[0], 1e-2f);
    EXPECT_NEAR(-500.0f, world[1], 1e-2f);
    // The opposite world corner, to show that the way back uses the cut corners as well: uncut it
    // would give 300.99 and 200.5.
    const float far[3] = {3000.0f, 1500.0f, 0.0f};
    float continent[2];
    MapLayoutWorldToContinent(continent, far, MAP);
    EXPECT_NEAR(300.0f, continent[0], 1e-3f);
    EXPECT_NEAR(200.0f, continent[1], 1e-3f);
}

// A map in no layout, and one whose continent rectangle has no width, use
// the default rectangles (no division by zero).
TEST_F(MapLayoutTest, MapsWithoutAUsableRectangleUseTheDefaults) {
    // x0 with y1 on the continent is x0 with y0 in the world, because the y axes run opposite
    // ways.
    const float corner[3] = {MAP_LAYOUT_DEFAULT_CONTINENT[0], MAP_LAYOUT_DEFAULT_CONTINENT[3], 0.0f};
    // The first id is found in no layout; the second is found, but its rectangle is rejected. Both
    // must end with the same result.
    for (uint32_t mapId : {999u, EMPTY_MAP}) {
        float world[3];
        MapLayoutContinentToWorld(world, corner, mapId);
        EXPECT_NEAR(MAP_LAYOUT_DEFAULT_WORLD[0], world[0], 1e-2f) << mapId;
        EXPECT_NEAR(MAP_LAYOUT_DEFAULT_WORLD[1], world[1], 1e-2f) << mapId;
    }
}

// Either rectangle without a positive width or height converts with the
// default rectangles; the map's own are used only when all four are.
TEST_F(MapLayoutTest, EveryEmptySideOfEitherRectangleFallsBackToTheDefaults) {
    const float world[4] = {-1000.0f, -500.0f, 3000.0f, 1500.0f};
    const float continent[4] = {100.0f, 200.0f, 300.0f, 400.0f};
    // Each case spoils one far edge, first by making it equal to the near edge (size 0) and then
    // by putting it below (negative size). For the world's x1 these are -1000 and -2000 against x0
    // = -1000.
    struct Case {
        int rect;  // 0 world, 1 continent
        int side;  // 2 x1, 3 y1
        float value;
    } cases[] = {
        {0, 2, -1000.0f}, {0, 2, -2000.0f}, {0, 3, -500.0f}, {0, 3, -600.0f},
        {1, 2, 100.0f},   {1, 2, 50.0f},    {1, 3, 200.0f},  {1, 3, 150.0f},
    };
    const float corner[3] = {MAP_LAYOUT_DEFAULT_CONTINENT[0], MAP_LAYOUT_DEFAULT_CONTINENT[3], 0.0f};
    for (const Case& c : cases) {
        // Both rectangles are restored on each pass, so that only the side under test is unusable.
        memcpy(content.layoutMap.m_MapRect, world, sizeof(world));
        memcpy(content.layoutMap.m_ContinentRectColor, continent, sizeof(continent));
        (c.rect == 0 ? content.layoutMap.m_MapRect : content.layoutMap.m_ContinentRectColor)[c.side] = c.value;
        float out[3];
        MapLayoutContinentToWorld(out, corner, MAP);
        EXPECT_NEAR(MAP_LAYOUT_DEFAULT_WORLD[0], out[0], 1e-2f) << c.rect << " " << c.side << " " << c.value;
        EXPECT_NEAR(MAP_LAYOUT_DEFAULT_WORLD[1], out[1], 1e-2f) << c.rect << " " << c.side << " " << c.value;
    }
    // Both usable, however small: the map's own.
    memcpy(content.layoutMap.m_MapRect, world, sizeof(world));
    memcpy(content.layoutMap.m_ContinentRectColor, continent, sizeof(continent));
    // The world is now 1 wide and the continent 1 by 1, with y1 = 201. The point (100, 201) is
    // therefore the corner that maps to (-1000, -500).
    content.layoutMap.m_MapRect[2] = world[0] + 1.0f;
    content.layoutMap.m_ContinentRectColor[2] = continent[0] + 1.0f;
    content.layoutMap.m_ContinentRectColor[3] = continent[1] + 1.0f;
    const float mapCorner[3] = {100.0f, 201.0f, 0.0f};
    float out[3];
    MapLayoutContinentToWorld(out, mapCorner, MAP);
    EXPECT_NEAR(-1000.0f, out[0], 1e-2f);
    EXPECT_NEAR(-500.0f, out[1], 1e-2f);
    // A wide, flat continent rectangle is usable too.
    const float flat[4] = {100.0f, 200.0f, 300.0f, 250.0f};
    memcpy(content.layoutMap.m_MapRect, world, sizeof(world));
    memcpy(content.layoutMap.m_ContinentRectColor, flat, sizeof(flat));
    // y1 is 250 here, a height of 50 against a width of 200.
    const float flatCorner[3] = {100.0f, 250.0f, 0.0f};
    MapLayoutContinentToWorld(out, flatCorner, MAP);
    EXPECT_NEAR(-1000.0f, out[0], 1e-2f);
    EXPECT_NEAR(-500.0f, out[1], 1e-2f);
}

TEST_F(MapLayoutTest, LookupsWalkTheLayout) {
    bool current = false;
    EXPECT_EQ(&content.layoutMap, MapLayoutFindLayoutMap(MAP, &current));
    EXPECT_TRUE(current);
    EXPECT_EQ(content.continents[0], MapLayoutGetCurrentContinent());
    EXPECT_EQ(&content.floor, MapLayoutFindContinentFloor(2));
    EXPECT_EQ(nullptr, MapLayoutFindContinentFloor(5));
    // current is still true from the lookup before, so the false below shows that a miss resets
    // it.
    EXPECT_EQ(nullptr, MapLayoutFindLayoutMap(999, &current));
    EXPECT_FALSE(current);
    EXPECT_EQ(&content.poi, MapLayoutFindLayoutPoi(77, &current));
    EXPECT_TRUE(current);
    // The flag pointer may be null.
    EXPECT_EQ(nullptr, MapLayoutFindLayoutPoi(78, nullptr));
    // No layout at all is logged and answers none.
    content.hasLayout = false;
    // The floor lookup goes through the current continent, so it fails along with it.
    EXPECT_EQ(nullptr, MapLayoutGetCurrentContinent());
    EXPECT_EQ(nullptr, MapLayoutFindContinentFloor(2));
}

TEST_F(MapLayoutTest, TheFloorIsWorkedOutAgainOnlyAfterSixtyUnits) {
    // Following a character works the floor out at once: position 0 is in region 1, floor 2. That
    // is why the count is already 1 after an Update without a move.
    Follow();
    EXPECT_EQ(2, context.GetCurrentFloor());
    EXPECT_EQ((std::vector<int32_t>{MAP_LAYOUT_FLOOR_NONE}), floors.changes);
    context.Update();
    EXPECT_EQ(1u, context.GetRecomputeCount());

    // 59 squared is 3481, below the limit of 3600, while 61 squared is 3721. Going on to 61 is a
    // step of only 2, so the distance must be taken from the place of the last recomputation, not
    // from the last Update.
    host.position[0] = 59.0f;
    context.Update();
    EXPECT_EQ(1u, context.GetRecomputeCount());
    host.position[0] = 61.0f;
    context.Update();
    EXPECT_EQ(2u, context.GetRecomputeCount());
    // A new hint counts as a move.
    host.hint = 1;
    context.Update();
    EXPECT_EQ(3u, context.GetRecomputeCount());
}

TEST_F(MapLayoutTest, RegionsChangeTheFloorUnlessTheyKeepIt) {
    Follow();
    context.Update();
    EXPECT_EQ(2, context.GetCurrentFloor());
    // Each jump is far longer than 60 units, so each Update asks for the region again.
    host.position[0] = 1500.0f;
    context.Update();
    EXPECT_EQ(3, context.GetCurrentFloor());
    // Region 3 names floor 4, but its flag leaves the context on 3, and the observers hear
    // nothing.
    host.position[0] = 2500.0f;
    context.Update();
    EXPECT_EQ(3, context.GetCurrentFloor());
    EXPECT_EQ((std::vector<int32_t>{MAP_LAYOUT_FLOOR_NONE, 2}), floors.changes);
    // Observers are listed once; removing one that is not listed is ignored.
    CFloors other;
    // This observer lives only to the end of the test body, while the context goes on until the
    // fixture is destroyed, so it must be off the list before then.
    context.AddNotify(&other);
    context.AddNotify(&other);
    context.RemoveNotify(&other);
    context.RemoveNotify(&other);
    context.Disconnect();
    EXPECT_EQ(MAP_LAYOUT_FLOOR_NONE, context.GetCurrentFloor());
}

TEST_F(MapLayoutTest, WithoutARegionTheMapsDefaultFloorHolds) {
    // Starts at a nonzero value to show that the call clears it.
    uint32_t flags = 5;
    EXPECT_EQ(2, MapLayoutFloorFromRegionKey(MAP_LAYOUT_NO_REGION, &flags));
    EXPECT_EQ(0u, flags);
    // Without a current map there is no default floor to read, and the answer is 0.
    mission.m_context.m_mapDef = nullptr;
    EXPECT_EQ(0, MapLayoutFloorFromRegionKey(MAP_LAYOUT_NO_REGION, &flags));
}

}  // namespace
