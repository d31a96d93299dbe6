/*
 * Runs the data manager against a layout assembled in memory and a fake sector module. CLayout
 * builds the content records, CFakeSectors holds the reveal bits and the one listener, and
 * CTestManager overrides the three virtual sources so that a test switches continent or map by
 * assigning a field. A test builds its floors and maps first, takes Continent() last, and then
 * calls the manager, which builds its records on that first call. The fake sectors are declared
 * before the manager so that they still exist when its destructor leaves them.
 */
#include "Game/Ui/Services/WorldMapManagers/MmDataManager.h"

#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>

using namespace Content;
using namespace Ui::WorldMapManagers;

namespace {

void ExpectRect(const RectF& r, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_NEAR(r.x0, x0);
    EXPECT_FLOAT_NEAR(r.y0, y0);
    EXPECT_FLOAT_NEAR(r.x1, x1);
    EXPECT_FLOAT_NEAR(r.y1, y1);
}

// Content records of a test continent, built a piece at a time.
class CLayout {
public:
    // The default clamp of four zeros asks for the whole image. Image names not set here stay
    // null, which the tests use to check for absent images.
    CMapLayoutContinentFloor* AddFloor(int32_t id, int32_t w, int32_t h, std::array<int32_t, 4> clamp = {}) {
        CMapLayoutContinentFloor& floor = m_floors.emplace_back();
        floor.m_Floor = id;
        floor.m_DimsTexture[0] = w;
        floor.m_DimsTexture[1] = h;
        memcpy(floor.m_ClampView, clamp.data(), sizeof(floor.m_ClampView));
        floor.m_FileSectorSatellite = {u"level0", 0};
        floor.m_FileMapParchment = {u"half", 0};
        floor.m_FileBackdropSatellite = {u"base", 0};
        floor.m_FileCloudsHigh = {u"clouds", 0};
        CMapLayoutRegion& region = m_regions.emplace_back();
        m_regionPtrs.push_back(&region);
        // A region pointer array of length one, so the view needs only the address of the newest
        // deque element.
        floor.m_Region = {&m_regionPtrs.back(), 1};
        m_floorPtrs.push_back(&floor);
        // The view is left empty while floors are still being added, because m_floorPtrs is a
        // vector and may move its elements as it grows. Continent() fills it in.
        continent.m_Floor = {nullptr, 0};
        return &floor;
    }
    // A map on the newest floor's region.
    CMapLayoutMap* AddMap(uint32_t mapId, std::array<float, 4> world, std::vector<uint32_t> sectorIds = {},
                          uint64_t interiorId = 0) {
        // The map refers to its definition through the header's address, and the type tag marks
        // that header as a CMapDef for the manager's ContentDefCast.
        CMapDef& def = m_mapDefs.emplace_back();
        def.m_header.m_contentType = CMapDef::TYPE;
        def.m_DataId = mapId;
        CMapLayoutMap& map = m_maps.emplace_back();
        map.m_Name = {&def.m_header, 0};
        memcpy(map.m_MapRect, world.data(), sizeof(map.m_MapRect));
        // A rectangle the manager accepts. A test that needs a bad one changes it through the
        // returned pointer.
        const float continentRect[4] = {0, 0, 1024, 512};
        memcpy(map.m_ContinentRectColor, continentRect, sizeof(continentRect));
        std::vector<const CMapLayoutSector*>& sectors = m_sectorLists.emplace_back();
        for (uint32_t id : sectorIds) {
            CSectorDef& sectorDef = m_sectorDefs.emplace_back();
            sectorDef.m_header.m_contentType = CSectorDef::TYPE;
            sectorDef.m_DataId = id;
            CMapLayoutSector& sector = m_sectors.emplace_back();
            sector.m_Name = {&sectorDef.m_header, 0};
            sector.m_Vertices = {m_square, 4};
            sectors.push_back(&sector);
        }
        // Taken after the loop, since push_back may have moved the pointers while the list grew.
        map.m_Sector = {sectors.data(), static_cast<uint32_t>(sectors.size())};
        // An id of 0 means the map has no interior colour.
        if (interiorId) {
            CMapLayoutInteriorColor& interior = m_interiors.emplace_back();
            interior.m_Id = interiorId;
            interior.m_Ratio = 0.25f;
            interior.m_FileColor = {u"inside", 0};
            m_interiorPtrs.push_back(&interior);
            map.m_InteriorColor = {&m_interiorPtrs.back(), 1};
        }
        // Each added map gets a new list that starts with the region's earlier maps, so order is
        // kept: adding 20 and then 21 leaves the lists {20} and {20, 21}. The old list stays alive
        // in the deque while it is copied from.
        std::vector<const CMapLayoutMap*>& list = m_mapLists.emplace_back(1, &map);
        CMapLayoutRegion* region = &m_regions.back();
        if (region->m_Map.count) {
            // Keep the region's earlier maps.
            list.insert(list.begin(), region->m_Map.data, region->m_Map.data + region->m_Map.count);
        }
        region->m_Map = {list.data(), static_cast<uint32_t>(list.size())};
        return &map;
    }
    // Call this after the last AddFloor; a floor added later empties the view again.
    const CMapLayoutContinent* Continent() {
        continent.m_Floor = {m_floorPtrs.data(), static_cast<uint32_t>(m_floorPtrs.size())};
        return &continent;
    }

    CMapLayoutContinent continent{};

private:
    // One outline serves every sector, as no test here looks at its shape.
    Float2 m_square[4] = {{{0, 0}}, {{10, 0}}, {{10, 10}}, {{0, 10}}};
    // Records refer to each other by address. A deque does not move its elements when it grows at
    // the end, so those addresses hold; a vector would break them.
    std::deque<CMapLayoutContinentFloor> m_floors;
    std::deque<CMapLayoutRegion> m_regions;
    std::deque<const CMapLayoutRegion*> m_regionPtrs;
    std::vector<const CMapLayoutContinentFloor*> m_floorPtrs;
    std::deque<CMapDef> m_mapDefs;
    std::deque<CMapLayoutMap> m_maps;
    std::deque<std::vector<const CMapLayoutMap*>> m_mapLists;
    std::deque<CSectorDef> m_sectorDefs;
    std::deque<CMapLayoutSector> m_sectors;
    std::deque<std::vector<const CMapLayoutSector*>> m_sectorLists;
    std::deque<CMapLayoutInteriorColor> m_interiors;
    std::deque<const CMapLayoutInteriorColor*> m_interiorPtrs;
};

// Stands in for the sector module with plain fields: a test writes the bits, counts the copies
// taken, and calls the listener directly to play a report.
class CFakeSectors final : public SectorClient::IContext {
public:
    const CSectorDef* GetCurrentSector() const override { return nullptr; }
    void GetRevealBits(std::vector<uint32_t>* out) const override {
        *out = bits;
        // Mutable because the interface's method is const. The count shows whether the manager
        // fetched the bits again.
        ++copies;
    }
    bool IsSectorRevealed(uint32_t) const override { return false; }
    void SetCurrentSector(const CSectorDef*) override {}
    void RevealSector(const CSectorDef*, uint8_t) override {}
    void Reset() override {}
    void AddNotify(SectorClient::ISectorNotify* notify) override { listener = notify; }
    void RemoveNotify(SectorClient::ISectorNotify* notify) override {
        // Only the registered listener can clear the slot, so a null afterwards proves that the
        // manager itself left.
        if (listener == notify)
            listener = nullptr;
    }
    std::vector<uint32_t> bits;
    mutable int copies = 0;
    SectorClient::ISectorNotify* listener = nullptr;
};

// The sector module outlives the manager, which leaves it at destruction.
class CTestManager final : public CWorldMapDataManager, public IWorldMapDataManagerNotify {
public:
    // The manager doubles as its own listener: after AddNotify(&manager) each notice raises the
    // heard count.
    explicit CTestManager(CFakeSectors& s) : sectors(s) {}
    const CMapLayoutContinent* continent = nullptr;
    uint32_t mapId = 0;
    CFakeSectors& sectors;
    int heard = 0;
    void OnRevealedChanged() override { ++heard; }

protected:
    // Read anew at each KeepCurrent, so assigning the field takes effect at the manager's next
    // call.
    const CMapLayoutContinent* LayoutContinent() override { return continent; }
    uint32_t CurrentMapId() override { return mapId; }
    SectorClient::IContext* Sectors() override { return &sectors; }
};

}  // namespace

TEST(WorldMapDataManager, FloorsTakeTheirViewAndImageSizesFromTheLayout) {
    CLayout layout;
    layout.AddFloor(1, 4096, 2048);
    // The interior id carries 7 in its high half and 3 in its low half, to show the order in which
    // the key is split.
    layout.AddMap(10, {-1000, -1000, 1000, 1000}, {}, 0x0000000700000003ull);
    layout.AddFloor(2, 4096, 2048, {100, 50, 5000, 3000});  // past the right and bottom edges
    layout.AddMap(20, {0, 0, 100, 100});
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    const DataContinent* continent = manager.GetContinent();
    ASSERT_NE(continent, nullptr);
    ASSERT_EQ(continent->floorCount, 2u);
    const DataFloor& first = continent->floors[0];
    ExpectRect(first.clampedView, 0, 0, 4096, 2048);
    EXPECT_EQ(std::u16string(first.levels[0].image), u"level0");
    // From 4096 x 2048: level 1 is 4096 / 2 = 2048 wide, level 2 is 2048 / 4 = 512 high, level 3
    // is 4096 / 8 = 512 wide, and the base is 4096 / 32 = 128 by 2048 / 32 = 64.
    EXPECT_EQ(first.levels[0].width, 4096u);
    EXPECT_EQ(first.levels[0].secondWidth, 2048u);
    EXPECT_EQ(first.levels[1].width, 2048u);
    EXPECT_EQ(first.levels[2].height, 512u);
    EXPECT_EQ(first.levels[3].width, 512u);
    EXPECT_EQ(first.base.width, 128u);
    EXPECT_EQ(first.base.height, 64u);
    // AddFloor sets no region image, so the missing name has to arrive as null.
    EXPECT_EQ(first.levels[2].image, nullptr);
    EXPECT_EQ(std::u16string(first.cloudImage0), u"clouds");
    ASSERT_EQ(first.interiorCount, 1u);
    EXPECT_EQ(first.interiors[0].key[0], 3u);
    EXPECT_EQ(first.interiors[0].key[1], 7u);
    EXPECT_FLOAT_NEAR(first.interiors[0].scale, 0.25f);
    ASSERT_EQ(first.mapCount, 1u);
    EXPECT_EQ(first.maps[0].mapId, 10u);
    EXPECT_EQ(first.maps[0].continentRect[2], 1024);
    // (max(100, 0), max(2048 - 3000, 0), min(5000, 4096), min(2048 - 50, 2048))
    ExpectRect(continent->floors[1].clampedView, 100, 0, 4096, 1998);
}

TEST(WorldMapDataManager, BrokenLayoutDataIsLoggedAndLeftOut) {
    CLayout layout;
    // The right side is cut to the image's 4096 while the left stays at 5000, which inverts the
    // rectangle.
    layout.AddFloor(1, 4096, 2048, {5000, 0, 6000, 100});  // left of nothing: empty view
    layout.AddMap(10, {0, 0, 100, 100});
    layout.AddFloor(2, 0, 2048);
    layout.AddFloor(3, 1024, 1024);
    layout.AddMap(30, {0, 0, 0, 100});  // no width
    layout.AddMap(31, {0, 0, 100, 100});
    // The world rectangle is a good one, so the map gets past that check and fails on its
    // continent rectangle.
    layout.AddMap(32, {0, 0, 100, 100})->m_ContinentRectColor[1] = -1;
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    // Capture starts before GetContinent because the records are built, and the errors logged,
    // inside that call.
    TestSupport::CLogLines log;
    const DataContinent* continent = manager.GetContinent();
    ASSERT_EQ(continent->floorCount, 1u);
    // Floors 1 and 2 were rejected, so floor 3 has moved up to index 0. Map 31 takes index 0 in
    // the same way after map 30 fails.
    EXPECT_EQ(continent->floors[0].floorId, 3);
    ASSERT_EQ(continent->floors[0].mapCount, 1u);
    EXPECT_EQ(continent->floors[0].maps[0].mapId, 31u);
    EXPECT_EQ(log.Count("empty view rectangle", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("image of 0 x 2048", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("empty world rectangle", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("map 32 has a continent rectangle corner out of range", LOG_ERROR), 1u);
}

TEST(WorldMapDataManager, MissingMapsFallBackToTheFirstMapForGood) {
    CLayout layout;
    // Has no maps at all, so the fallback must pass over it to floor 2.
    layout.AddFloor(1, 1024, 1024);
    layout.AddFloor(2, 1024, 1024);
    layout.AddMap(20, {0, 0, 100, 100});
    layout.AddMap(21, {0, 0, 200, 200});
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    const DataMap* map21 = manager.GetDataMap(2, 21);
    ASSERT_NE(map21, nullptr);
    EXPECT_EQ(map21->mapId, 21u);
    // Unknown on that floor, or the floor unknown: the first map of a floor
    // that has any, the same for that key afterwards.
    const DataMap* fallback = manager.GetDataMap(1, 21);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->mapId, 20u);
    EXPECT_EQ(manager.GetDataMap(1, 21), fallback);
    // Neither the floor nor the map exists; the answer is still the first map of the first floor
    // that has one.
    EXPECT_EQ(manager.GetDataMap(9, 99)->mapId, 20u);
}

TEST(WorldMapDataManager, WithoutMapsOrContinentThereIsNoMap) {
    CFakeSectors sectors;
    CTestManager manager(sectors);
    EXPECT_EQ(manager.GetContinent(), nullptr);
    // Without a continent the lookup returns before it logs or caches, so the same key is searched
    // again below.
    EXPECT_EQ(manager.GetDataMap(1, 1), nullptr);
    CLayout layout;
    layout.AddFloor(1, 1024, 1024);
    manager.continent = layout.Continent();
    TestSupport::CLogLines log;
    EXPECT_EQ(manager.GetDataMap(1, 1), nullptr);
    // Counted before GetSectorState, whose own lookup finds no map either and would log a second
    // line.
    EXPECT_EQ(log.Count("no floor of the continent has a map", LOG_ERROR), 1u);
    EXPECT_EQ(manager.GetSectorState(1).currentMap, nullptr);
}

TEST(WorldMapDataManager, RevealsGrowTheBitsWithinTheContinentsSectors) {
    CLayout layout;
    layout.AddFloor(1, 1024, 1024);
    layout.AddMap(10, {0, 0, 100, 100}, {3, 70});
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    manager.AddNotify(&manager);
    // Added twice on purpose: the count of 1 below shows that a duplicate is not heard twice.
    manager.AddNotify(&manager);
    const uint32_t ids[] = {3, 70};
    manager.AddRevealed(ids, 2);
    EXPECT_EQ(manager.heard, 1);
    // Sector 70 lies in word 70 / 32 = 2, so three words are enough.
    EXPECT_EQ(manager.GetRevealed().size(), 3u);
    EXPECT_TRUE(manager.IsRevealed(70));
    // Shares word 2 with sector 70, one bit lower, so this tests the single bit and not just the
    // word.
    EXPECT_FALSE(manager.IsRevealed(69));
    // The sector module reports one reveal at a time.
    ASSERT_NE(manager.sectors.listener, nullptr);
    CSectorDef sector{};
    sector.m_DataId = 70;
    manager.sectors.listener->OnSectorRevealed(&sector, 0);
    // Sector 70 was revealed already; an accepted report is passed on all the same.
    EXPECT_EQ(manager.heard, 2);
    {
        // An id the layout does not hold never sizes the array.
        TestSupport::CLogLines log;
        sector.m_DataId = 0xFFFFFFF0u;
        manager.sectors.listener->OnSectorRevealed(&sector, 0);
        manager.sectors.listener->OnSectorRevealed(nullptr, 0);
        // Neither the refused id nor the null sector sends a notice.
        EXPECT_EQ(manager.heard, 2);
        EXPECT_EQ(manager.GetRevealed().size(), 3u);
        EXPECT_EQ(log.Count("reveal ignored", LOG_ERROR), 1u);
        EXPECT_EQ(log.Count("sectorDef != NULL", LOG_ERROR), 1u);
    }
    // A refresh copies the module's set, cut to the continent's sectors.
    manager.sectors.bits = {0x1, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    manager.sectors.listener->OnRevealBitsReplaced();
    EXPECT_EQ(manager.heard, 3);
    EXPECT_EQ(manager.GetRevealed(), (std::vector<uint32_t>{0x1, 0, 0}));
    manager.RemoveNotify(&manager);
    manager.AddRevealed(ids, 1);
    // The reveal still takes place, but the listener removed just before no longer hears it.
    EXPECT_EQ(manager.heard, 3);
    manager.sectors.listener->OnSectorContextDestroyed();
    // The manager left the fake during the call and forgot it, so its destructor has no context to
    // leave.
    EXPECT_EQ(manager.sectors.listener, nullptr);
}

TEST(WorldMapDataManager, SectorStateFollowsTheMapNotTheFloor) {
    CLayout layout;
    layout.AddFloor(1, 1024, 1024);
    layout.AddMap(10, {0, 0, 100, 100});
    layout.AddFloor(2, 1024, 1024);
    layout.AddMap(11, {0, 0, 100, 100});
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    manager.mapId = 10;
    SectorState state = manager.GetSectorState(1);
    ASSERT_NE(state.currentMap, nullptr);
    EXPECT_EQ(state.currentMap->mapId, 10u);
    // The first call always copies the bits, whatever the map id.
    EXPECT_EQ(manager.sectors.copies, 1);
    state = manager.GetSectorState(2);
    // Floor 2 was asked for, but the map id is still 10, so the stored map comes back and no
    // second copy is made.
    EXPECT_EQ(state.currentMap->mapId, 10u);
    EXPECT_EQ(manager.sectors.copies, 1);
    manager.mapId = 11;
    EXPECT_EQ(manager.GetSectorState(2).currentMap->mapId, 11u);
    // The changed map id caused both the new lookup and the second copy.
    EXPECT_EQ(manager.sectors.copies, 2);
}

// Only a content rectangle of all zeros means the whole image; one corner
// value set is a rectangle of its own (left out when it is empty).
TEST(WorldMapDataManager, OnlyAnAllZeroContentRectangleTakesTheWholeImage) {
    // The rows on a 4096 x 2048 image: {0, 0, 0, 1000} flips to (0, 1048, 0, 2048), which has no
    // width and is still kept, while {100, 0, 0, 0} has its left side at 100 and its right at 0,
    // is inverted, and is left out.
    const struct {
        std::array<int32_t, 4> clamp;
        bool kept;
        float x0, y0, x1, y1;
    } rows[] = {
        {{0, 0, 0, 0}, true, 0, 0, 4096, 2048},
        {{0, 0, 0, 1000}, true, 0, 1048, 0, 2048},
        {{0, 0, 2000, 0}, true, 0, 2048, 2000, 2048},
        {{0, 50, 0, 0}, false, 0, 0, 0, 0},
        {{100, 0, 0, 0}, false, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        CLayout layout;
        layout.AddFloor(1, 4096, 2048, r.clamp);
        layout.AddMap(10, {0, 0, 100, 100});
        CFakeSectors sectors;
        CTestManager manager(sectors);
        manager.continent = layout.Continent();
        TestSupport::CLogLines log;
        const DataContinent* continent = manager.GetContinent();
        ASSERT_NE(continent, nullptr);
        // The printed clamp values tell which row failed.
        ASSERT_EQ(continent->floorCount, r.kept ? 1u : 0u) << r.clamp[0] << " " << r.clamp[1];
        if (r.kept)
            ExpectRect(continent->floors[0].clampedView, r.x0, r.y0, r.x1, r.y1);
    }
}

// Maps are looked up on their own floor, the first floor included; a miss
// takes the first map of the first floor; answers stay cached across
// continents.
TEST(WorldMapDataManager, MapsAreFoundOnEveryFloorAndCachedAcrossContinents) {
    CLayout layout;
    layout.AddFloor(1, 1024, 1024);
    layout.AddMap(10, {0, 0, 100, 100});
    layout.AddMap(11, {0, 0, 100, 100});
    layout.AddFloor(2, 1024, 1024);
    layout.AddMap(20, {0, 0, 100, 100});
    CFakeSectors sectors;
    CTestManager manager(sectors);
    manager.continent = layout.Continent();
    const DataMap* eleven = manager.GetDataMap(1, 11);
    ASSERT_NE(eleven, nullptr);
    EXPECT_EQ(eleven->mapId, 11u);
    EXPECT_EQ(manager.GetDataMap(9, 99)->mapId, 10u);
    CLayout other;
    other.AddFloor(1, 1024, 1024);
    other.AddMap(30, {0, 0, 100, 100});
    manager.continent = other.Continent();
    // This call makes the manager notice the new continent and rebuild.
    EXPECT_EQ(manager.GetContinent()->floors[0].maps[0].mapId, 30u);
    // The same pointer as before: the first continent's records stay in the heap, and the cached
    // key is not looked up again.
    EXPECT_EQ(manager.GetDataMap(1, 11), eleven);
    // A key not asked for before, so it is searched for in the new continent.
    EXPECT_EQ(manager.GetDataMap(1, 30)->mapId, 30u);
}
