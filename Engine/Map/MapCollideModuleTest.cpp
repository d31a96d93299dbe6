/*
 * Checks the Collide module from outside, through its registration record: create is called
 * directly, the process-wide current scene is inspected, and destroy is called. The first test
 * runs without a map, the second with a hand-built one holding a flat terrain and a parameters
 * module. Both leave no current scene behind, which the first test also requires at its start.
 */
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MapCollideModule, TheModuleMakesTheCurrentCollisionSceneAndDropsItWithTheMap) {
    ASSERT_EQ(MapCollideScene(), nullptr);
    const NMap::MapModuleInfo* info = NMap::CollideModuleInfo();
    NMap::MapCreateParams params{6144.0f, 6144.0f, RectF{0, 0, 3072, 3072}, 0};
    // With a null map the module takes its extent from params and finds no terrain, so the scene
    // is made without terrain blocks.
    NMap::IMapModule* module = info->create(nullptr, &params, nullptr);
    ASSERT_NE(module, nullptr);
    ICollideScene* scene = MapCollideScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->AsCollideScene(), nullptr);
    EXPECT_NE(scene->AsCollideScene()->GetWorld(), nullptr);
    // No terrain module: nothing to hit.
    auto* collide = static_cast<NMap::ICollideScene*>(module);
    NMap::MapCollideHit hit{};
    EXPECT_EQ(collide->RayQuery(Vec3{100, 100, -500}, Vec3{100, 100, 500}, 0, &hit), 0u);
    info->destroy(module);
    EXPECT_EQ(MapCollideScene(), nullptr);
}

// The first case fits the terrain exactly. The second spans 24576 / 96 + 1 = 257 sample columns
// but is clipped to the terrain's data, so it still gives 4 blocks. The last two fail the extent
// checks and give 0.
TEST(MapCollideModule, TerrainBlocksCoverTheTerrainsDataAndARectangleNoTerrainHoldsGetsNone) {
    // A flat terrain of 64 x 64 cells: two blocks a side.
    const uint32_t guid[4] = {7, 5, 3, 1};
    const struct {
        RectF rect;
        uint32_t blocks;
    } cases[] = {
        {RectF{0, 0, 6144, 6144}, 4},
        {RectF{0, 0, 24576, 12288}, 4},
        {RectF{-7e13f, -7e13f, 7e13f, 7e13f}, 0},
        {RectF{0, 0, INFINITY, 6144}, 0},
    };
    for (const auto& c : cases) {
        NMap::CMap* map = MEM_NEW(MEM_ARENA_DEFAULT, NMap::MAP_MEM_CATEGORY, NMap::CMap)(u"maps/c.map",
                                                                                          NMap::MAP_TYPE_CLIENT, 0);
        map->SetModuleCount(NMap::MODULE_COUNT_MAX - 1);
        NMap::ITerrainInternal* terrain = NMap::TerrainCreateFlat(guid, RectF{0, 0, 6144, 6144}, nullptr, 0);
        ASSERT_NE(terrain, nullptr);
        // Terrain and parameters must be in the map before create, because the module reads both
        // while it builds its scene.
        map->SetModule(NMap::MAP_MODULE_TERRAIN, terrain);
        auto* mapParams = MEM_NEW(MEM_ARENA_DEFAULT, NMap::MAP_MEM_CATEGORY, NMap::CMapParams)();
        mapParams->SetRect(c.rect);
        map->SetModule(NMap::MAP_MODULE_PARAMS, mapParams);
        NMap::MapCreateParams params{6144.0f, 6144.0f, c.rect, 0};
        const NMap::MapModuleInfo* info = NMap::CollideModuleInfo();
        NMap::IMapModule* module = info->create(map, &params, nullptr);
        ASSERT_NE(module, nullptr);
        ASSERT_NE(MapCollideScene(), nullptr);
        EXPECT_EQ(MapCollideScene()->AsCollideScene()->GetTerrainCount(), c.blocks) << c.rect.x1;
        // The collide module goes first, while the terrain it looks up through the map still
        // exists.
        info->destroy(module);
        NMap::TerrainModuleInfo()->destroy(terrain);
        map->SetModule(NMap::MAP_MODULE_TERRAIN, nullptr);
        map->SetModule(NMap::MAP_MODULE_PARAMS, nullptr);
        MemDelete(mapParams);
        MemDelete(map);
    }
}

}  // namespace
