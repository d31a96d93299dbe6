/*
 * Takes one client map through its whole life: load, pump, make current, apply preferences,
 * update, restart and destroy, then shows that loading an absent file ends in the failed state.
 * The map file is built in memory from three chunks and served by fake assets. The test runs in a
 * property context of its own.
 */
#include "Engine/Map/MapWorld.h"

#include "Core/Common/PropContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/MapTestSupport.h"

#include <gtest/gtest.h>

using namespace NMap;

TEST(MapWorld, TheViewLoadsAClientMapMakesItCurrentAndDestroysIt) {
    // The current map is kept in the thread's context, so this one has to be set before the world
    // is used; the previous one is put back at the end.
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContext* previous = PropContextGet();
    PropContextSet(context);
    MapTest::CFakeAssets assets;
    const MapParamData params = MapTest::Params(RectF{-3072, -3072, 3072, 3072});
    EnvTest::CEnvChunkBuilder env;
    const MapPropChunkData props{};
    assets.Add(u"maps/world.map",
               MapTest::WriteMapFile(MapTest::FileType("mapc"),
                                     {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params},
                                      {MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION, Layout::PackMapEnvironmentV70, env.Root()},
                                      {MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &props}}));

    Map::IContext* world = MapWorld();
    EXPECT_FALSE(world->IsMapCreated());
    EXPECT_EQ(world->GetMapFileName(), nullptr);
    // The world takes over the view's reference to the scene, which the
    // map's cameras draw on the device.
    CGrTestDevice device;
    ASSERT_TRUE(device.Get());
    CIGrScene* scene = GrSceneCreate();
    // One reference goes to LoadStart and one stays with the test, which is why the count must be
    // back at 1 after Destroy.
    scene->AddRef();
    void* loader = world->LoadStart(u"maps/world.map", MAP_TYPE_CLIENT, scene);
    ASSERT_TRUE(loader);
    // Created and failed both end the loop, so the state is asserted afterwards; the cap of 100
    // pumps stops a stuck load from hanging the test.
    for (uint32_t frame = 0; frame < 100 && world->LoadState(loader) < Map::IContext::LOAD_STATE_CREATED; ++frame)
        world->LoadPump(loader, 100);
    ASSERT_EQ(world->LoadState(loader), Map::IContext::LOAD_STATE_CREATED);
    world->MakeCurrent();
    world->ApplyPrefs();
    world->LoadRelease(loader);
    ASSERT_TRUE(world->IsMapCreated());
    EXPECT_EQ(std::u16string(world->GetMapFileName()), u"maps/world.map");
    // Every module of a client map is there and takes a frame.
    NMap::CMap* map = MapThunkGetMap();
    EXPECT_EQ(map->GetScene(), scene);
    EXPECT_EQ(world->GetScene(), scene);
    map->Update(0.1f, Vec3{0, 0, -10}, Vec3{1, 0, -10}, Vec3{0, 0, -1});
    EXPECT_NE(MapThunkGetTerrainClient(), nullptr);
    EXPECT_NE(MapThunkGetCollide(), nullptr);
    world->Restart();
    EXPECT_FALSE(map->GetFlags() & CMap::FLAG_UPDATED);
    world->Destroy();
    EXPECT_FALSE(world->IsMapCreated());
    EXPECT_EQ(scene->GetRefCount(), 1u);
    scene->Release();

    // With a null scene there is no reference to hand over. The failure is read from the loader
    // state, and the handle is released as after a successful load.
    void* missing = world->LoadStart(u"maps/none.map", MAP_TYPE_CLIENT, nullptr);
    EXPECT_EQ(world->LoadState(missing), Map::IContext::LOAD_STATE_FAILED);
    world->LoadRelease(missing);
    PropContextSet(previous);
    PropContextDestroy(context);
}
