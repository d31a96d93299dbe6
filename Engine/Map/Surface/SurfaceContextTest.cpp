/*
 * Checks how a surface context turns a point or a ray into a sound key, using a fake collision
 * scene and a small map file built in memory. The fixture writes the file, parses it, loads the
 * context from it and then points the context at the fake scene. A lookup casts a ray, learns
 * whether it met the model or the terrain, picks an override or a plain surface index, and reads
 * the sound from the attribute table. Tests steer the outcome by changing the fake's part and
 * surface or by removing the scene.
 */
#include "Engine/Map/Map.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Surface/MapSurface.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace NMap {
namespace {

// One model (owner 77) occupying x < 0, terrain elsewhere; no hit below
// z = 1000.
class CFakeCollide final : public ICollideScene {
public:
    // The end point is recorded but has no effect on the result: a start at or above 1000 in value
    // terms is judged by `from.z` alone, and a hit lies 10 further along z.
    uint32_t RayQuery(const Vec3& from, const Vec3& to, uint32_t filter, MapCollideHit* hit) override {
        lastFrom = from;
        lastTo = to;
        lastFilter = filter;
        if (from.z > 1000)
            return 0;
        *hit = {};
        hit->position = {from.x, from.y, from.z + 10};
        if (from.x < 0) {
            hit->owner[0] = 77;
            hit->kind = 3;
            hit->surface = modelSurface;
            hit->part = part;
        } else {
            // The owner, surface and part stay zero here, so a terrain sound has to come from the
            // terrain callbacks of CTestSurfaces.
            hit->kind = SURFACE_HIT_TERRAIN;
        }
        return 1;
    }
    Vec3 lastFrom{}, lastTo{};
    uint32_t lastFilter = 0;
    uint16_t modelSurface = 2;
    uint16_t part = 0;
};

class CTestSurfaces final : public CSurfaceContext {
public:
    CTestSurfaces() : CSurfaceContext(nullptr, RectF{0, 0, 6144, 6144}) {}
    ICollideScene* GetCollide() override { return collide; }
    bool GetTerrainSurface(const Vec2&, uint16_t* index) override {
        *index = terrainSurface;
        return true;
    }
    // At x = 3562, y = 106 this gives tile (37, 1), which is column 5, row 1 of chunk (1, 0).
    bool GetTerrainTile(const Vec2& p, uint32_t* x, uint32_t* y) override {
        *x = static_cast<uint32_t>(p.x / 96);
        *y = static_cast<uint32_t>(p.y / 96);
        return true;
    }
    // Null until a test sets it, which is also how the lookup without a scene is exercised.
    ICollideScene* collide = nullptr;
    uint16_t terrainSurface = 1;
};

struct SurfFile {
    // A surface index is a position in this list, not the first number of an entry: index 1 gives
    // 200 and index 2 gives 300.
    std::vector<MapSurfaceAttributeData> attributes = {{1, 100, 0}, {2, 200, 0}, {3, 300, 0}};
    std::vector<uint32_t> partBits = {0x2};                    // part 1
    std::vector<uint32_t> tileBits = std::vector<uint32_t>(32);  // tile (x 5, y 1) of chunk (1, 0)
    std::vector<MapSurfaceOverrideData> propItems, tileItems;
    std::vector<MapSurfaceOverrideEntryData> props, tiles;
    MapSurfacesData root{};

    // The records point into the member vectors, so they are filled from the innermost outwards
    // and the object must live until the file is written.
    MapTest::Bytes Write() {
        // Bit 37 lands in word 1, bit 5.
        tileBits[(1 * 32 + 5) / 32] |= 1u << ((1 * 32 + 5) % 32);
        propItems = {{900, {1, partBits.data()}}};
        tileItems = {{800, {32, tileBits.data()}}};
        props = {{77, {1, propItems.data()}}};
        tiles = {{1, {1, tileItems.data()}}};
        root.attributeData = {3, attributes.data()};
        root.terrainArray = {1, tiles.data()};
        root.propArray = {1, props.data()};
        return MapTest::WriteMapFile(MapTest::FileType("rmap"),
                                     {{MAP_CHUNK_SURFACE, MAP_SURFACE_CHUNK_VERSION, Layout::MapSurfaces, &root}});
    }
};

class SurfaceContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = SurfFile().Write();
        pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        ASSERT_TRUE(surfaces.Load(pf));
        surfaces.collide = &collide;
    }
    void TearDown() override {
        // A failed assertion in SetUp still leads here, possibly with no pack file.
        if (pf)
            pf->Release();
    }
    MapTest::Bytes file;
    NPackFile::CPackFile* pf = nullptr;
    CFakeCollide collide;
    CTestSurfaces surfaces;
};

TEST_F(SurfaceContextTest, TheRayRunsFromAboveToBelowWithTheSurfaceFilter) {
    uint64_t sound = 1;
    EXPECT_TRUE(surfaces.GetSurfaceSound({10, 10, 50}, &sound, false));
    EXPECT_EQ(sound, 200u);  // terrain surface 1
    // The ray starts 10 before the point and ends 100 after it; z grows downwards.
    EXPECT_FLOAT_NEAR(collide.lastFrom.z, 40);
    EXPECT_FLOAT_NEAR(collide.lastTo.z, 150);
    EXPECT_EQ(collide.lastFilter, 0x600u);
    EXPECT_FALSE(surfaces.GetSurfaceSound({10, 10, 2000}, &sound, false));
    EXPECT_EQ(sound, 0u);
}

TEST_F(SurfaceContextTest, TheMapAnswersTheSurfaceKeyThroughItsSurfaceModule) {
    CMap* map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"maps/s.map", MAP_TYPE_CLIENT, 0);
    map->SetModuleCount(MODULE_COUNT_MAX - 1);
    EXPECT_EQ(MapSurfaceQuery(map, {10, 10, 50}), 0u) << "no surface module";
    map->SetModule(MAP_MODULE_SURFACE, &surfaces);
    EXPECT_EQ(MapSurfaceQuery(map, {10, 10, 50}), 200u);    // terrain surface 1
    EXPECT_EQ(MapSurfaceQuery(map, {10, 10, 2000}), 0u);    // nothing below the point
    EXPECT_EQ(MapSurfaceQuery(nullptr, {10, 10, 50}), 0u);
    // The fixture owns the surface context, so it is detached before the map is deleted.
    map->SetModule(MAP_MODULE_SURFACE, nullptr);
    MemDelete(map);
}

TEST_F(SurfaceContextTest, ModelPartAndTileOverrides) {
    uint64_t sound = 0;
    // A model hit: part 1 has an override, part 0 takes the model's index
    // and never reaches the tile table.
    collide.part = 1;
    EXPECT_TRUE(surfaces.GetSurfaceSound({-5, 96 + 10, 0}, &sound, false));
    EXPECT_EQ(sound, 900u);
    // With the last argument true the override 900 is passed over and model surface 2 gives 300.
    EXPECT_TRUE(surfaces.GetSurfaceSound({-5, 96 + 10, 0}, &sound, true));
    EXPECT_EQ(sound, 300u);
    collide.part = 0;
    EXPECT_TRUE(surfaces.GetSurfaceSound({-5, 96 + 10, 0}, &sound, false));
    EXPECT_EQ(sound, 300u);
    // Terrain in chunk (1, 0), cell (37, 1): tile index 1 * 32 + 5.
    const Vec3 tilePoint{3072 + 5 * 96 + 10, 96 + 10, 0};
    EXPECT_TRUE(surfaces.GetSurfaceSound(tilePoint, &sound, false));
    EXPECT_EQ(sound, 800u);
    EXPECT_TRUE(surfaces.GetSurfaceSound(tilePoint, &sound, true));
    EXPECT_EQ(sound, 200u);
    // The neighbouring tile has no override.
    EXPECT_TRUE(surfaces.GetSurfaceSound({tilePoint.x + 96, tilePoint.y, 0}, &sound, false));
    EXPECT_EQ(sound, 200u);
}

TEST_F(SurfaceContextTest, RayQueriesAndIndicesOutOfRange) {
    uint64_t sound = 0;
    Vec3 at{};
    EXPECT_TRUE(surfaces.GetSurfaceSoundAlongRay({10, 10, 0}, {10, 10, 100}, &sound, &at, false));
    EXPECT_EQ(sound, 200u);
    // The given ray is used unshifted: start 0 plus the fake's 10.
    EXPECT_FLOAT_NEAR(at.z, 10);
    EXPECT_FALSE(surfaces.GetSurfaceSoundAlongRay({10, 10, 2000}, {10, 10, 3000}, &sound, &at, false));
    // One past the last of the three attributes, so the lookup must fail even though the ray hits.
    collide.modelSurface = 3;
    EXPECT_FALSE(surfaces.GetSurfaceSound({-5, 10, 0}, &sound, true));
    EXPECT_FALSE(surfaces.GetSurfaceSoundAlongRay({-5, 10, 0}, {-5, 10, 100}, nullptr, nullptr, true));
    surfaces.collide = nullptr;
    // Without a scene the point lookup falls back to the terrain, while the ray lookup has nothing
    // to hit.
    EXPECT_TRUE(surfaces.GetSurfaceSound({10, 10, 0}, &sound, false));
    EXPECT_EQ(sound, 200u);
    EXPECT_FALSE(surfaces.GetSurfaceSoundAlongRay({10, 10, 0}, {10, 10, 100}, &sound, nullptr, false));
}

TEST(SurfaceContextLoadTest, WithoutAChunkNothingIsFound) {
    const MapTest::Bytes file = MapTest::WriteMapFile(MapTest::FileType("rmap"), {});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    CTestSurfaces surfaces;
    EXPECT_TRUE(surfaces.Load(pf));
    uint64_t sound = 5;
    EXPECT_FALSE(surfaces.GetSurfaceSound({0, 0, 0}, &sound, false));
    // A failed lookup clears the output, hence the start value of 5.
    EXPECT_EQ(sound, 0u);
    pf->Release();
}

}  // namespace
}  // namespace NMap
