/*
 * Tests the map loader and the module registry it takes its modules from. The fixture registers
 * the real modules behind recording functions, feeds the loader map files built in memory through
 * fake assets, and compares which modules were created and destroyed, and in what order. The
 * recorded events and the id of a module that must fail are globals, because the module functions
 * are plain function pointers; SetUp resets both before each fixture test. The registry tests at
 * the end work on module records directly, without a loader.
 */
#include "Engine/Map/MapLoader.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

namespace {

// Records creation and destruction of every module, passing each on to its
// real record; a module can be made to fail its creation.
std::vector<std::string> s_events;
// The unwrapped records, indexed by module id; the recording functions call through to them.
MapModuleInfo s_real[MODULE_COUNT_MAX];
// The id whose creation is made to fail. MODULE_COUNT_MAX matches no module, as ids lie below it.
uint32_t s_failId = MODULE_COUNT_MAX;

std::string Narrow(const wchar* text) {
    std::string out;
    while (text && *text)
        out += static_cast<char>(*text++);
    return out;
}

// The id is a template argument because a create function is not told which module it stands for.
// The event is recorded before the failure is decided, so a module made to fail still appears
// among the created ones.
template <uint32_t ID>
IMapModule* RecordCreate(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    s_events.push_back("create " + Narrow(s_real[ID].name));
    if (ID == s_failId)
        return nullptr;
    return s_real[ID].create(map, params, packfile);
}
template <uint32_t ID>
void RecordDestroy(IMapModule* module) {
    s_events.push_back("destroy " + Narrow(s_real[ID].name));
    s_real[ID].destroy(module);
}

// Turns a run-time id into functions compiled for that id. The fold compares id with each of IDS
// and assigns on the match, so id 3 yields the two instances for 3. The comma with 0 gives both
// branches of the conditional the type int. An id outside the sequence leaves both pointers null.
template <uint32_t... IDS>
constexpr std::pair<MapModuleCreateFn, MapModuleDestroyFn> Recorder(uint32_t id,
                                                                    std::integer_sequence<uint32_t, IDS...>) {
    std::pair<MapModuleCreateFn, MapModuleDestroyFn> found{};
    ((id == IDS ? (found = {RecordCreate<IDS>, RecordDestroy<IDS>}, 0) : 0), ...);
    return found;
}

// Saves the real record first, since the recording functions look it up by id when they are
// called. The copy differs in its two functions only, so dependencies and map type masks stay the
// real ones.
MapModuleInfo Recorded(const MapModuleInfo& info) {
    s_real[info.id] = info;
    MapModuleInfo recorded = info;
    auto [create, destroy] = Recorder(info.id, std::make_integer_sequence<uint32_t, MODULE_COUNT_MAX>{});
    recorded.create = create;
    recorded.destroy = destroy;
    return recorded;
}

// Names from the events of one kind, in the order they happened. rfind with position 0 matches
// only at the start: for "create", the event "create Water" gives "Water".
std::vector<std::string> Events(const char* kind) {
    std::vector<std::string> names;
    const std::string prefix = std::string(kind) + " ";
    for (const std::string& event : s_events)
        if (event.rfind(prefix, 0) == 0)
            names.push_back(event.substr(prefix.size()));
    return names;
}

const std::vector<std::string> CLIENT_ORDER = {
    "Params", "Block", "Terrain", "Surface", "AREA", "Mission", "Water", "Collide", "Zone", "ToolFs", "MorphRegion",
    "Prop", "River", "Shadow", "CubeMap", "TerrainClient", "Environment", "Decal", "Shore", "Audio", "Light",
};

class MapLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        s_events.clear();
        s_failId = MODULE_COUNT_MAX;
        const MapModuleInfo* builtIns[MAP_BUILT_IN_MODULES];
        MapDataGetBuiltInModules(builtIns);
        MapModuleInfo recorded[MAP_BUILT_IN_MODULES];
        const MapModuleInfo* pointers[MAP_BUILT_IN_MODULES];
        for (uint32_t i = 0; i < MAP_BUILT_IN_MODULES; ++i) {
            recorded[i] = Recorded(*builtIns[i]);
            pointers[i] = &recorded[i];
        }
        const MapModuleInfo extras[] = {Recorded(*CollideModuleInfo()), Recorded(*WaterModuleInfo())};
        // Water and Collide are passed as extras beside the built-ins. The 19 built-in modules of
        // client maps and these two make the 21 names of CLIENT_ORDER.
        m_registry.Init(MAP_BUILT_IN_MODULES, pointers, 2, extras);
        // Has to be filled before ClientMap runs, which writes it into the file.
        m_params = MapTest::Params(RectF{-6144, -3072, 6144, 3072}, 0x11);
        m_assets.Add(u"maps/client.map", ClientMap());
    }

    // The last letter of type picks the map type the file claims: "mapc" for a client map, "maps"
    // for a server map. The chunks are the same either way.
    Bytes ClientMap(const char (&type)[5] = "mapc") {
        EnvTest::CEnvChunkBuilder env;
        const MapPropChunkData props{};
        return MapTest::WriteMapFile(FileType(type), {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &m_params},
                                                      {MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION,
                                                       Layout::PackMapEnvironmentV70, env.Root()},
                                                      {MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &props}});
    }

    // The rectangle passed in is all zero, so the -6144 that a test finds in the map comes from
    // the file's parameter chunk.
    IMapLoader* Start(const wchar* name, uint32_t mapType = MAP_TYPE_CLIENT) {
        return MapLoaderCreate(name, mapType, nullptr, RectF{0, 0, 0, 0}, &m_registry);
    }

    // Updates once per frame until the loader is done or failed.
    uint32_t Run(IMapLoader* loader) {
        // Done and failed are the two highest states, so one comparison ends the loop on either.
        // The frame limit turns a loader that never finishes into a failed expectation instead of
        // an endless test.
        for (uint32_t frame = 0; frame < 200 && loader->GetState() < MAP_LOADER_DONE; ++frame)
            loader->Update(100);
        return loader->GetState();
    }

    CModuleRegistry m_registry;
    MapParamData m_params{};
    MapTest::CFakeAssets m_assets;
    TestSupport::CLogLines m_log;
};

}  // namespace

// The loader is released before the map is deleted, so the map has to live on without it, and the
// destroy events at the end come from the map's own deletion.
TEST_F(MapLoaderTest, AClientMapIsBuiltModuleByModuleInDependencyOrderAndTornDownInReverse) {
    IMapLoader* loader = Start(u"maps/client.map");
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    EXPECT_FLOAT_NEAR(loader->GetProgress(), 0.0f);
    EXPECT_EQ(Run(loader), MAP_LOADER_DONE);
    EXPECT_FLOAT_NEAR(loader->GetProgress(), 1.0f);
    EXPECT_EQ(loader->Update(100), 1u);
    EXPECT_EQ(Events("create"), CLIENT_ORDER);
    EXPECT_TRUE(Events("destroy").empty());

    CMap* map = loader->TakeMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(std::u16string(map->GetName()), u"maps/client.map");
    EXPECT_EQ(map->GetMapType(), MAP_TYPE_CLIENT);
    EXPECT_EQ(map->GetFileMode(), 0u);
    EXPECT_EQ(map->GetModuleCount(), MODULE_COUNT_MAX);
    EXPECT_FLOAT_NEAR(map->GetParams()->rect.x0, -6144.0f);
    EXPECT_EQ(map->GetParamsFlags(), 0x11u);
    EXPECT_EQ(map->GetGuid()[3], 4u);
    EXPECT_TRUE(map->HasModule(MAP_MODULE_WATER));
    EXPECT_FALSE(map->HasModule(MAP_MODULE_OBSTACLE));  // full maps only
    loader->Release();  // the taken map stays

    MemDelete(map);
    std::vector<std::string> reversed(CLIENT_ORDER.rbegin(), CLIENT_ORDER.rend());
    EXPECT_EQ(Events("destroy"), reversed);
}

// A frame's budget that the steps of these small maps never use up, however
// slow the machine.
constexpr uint32_t AMPLE_BUDGET_MS = 60000;

// After the first, spent call, three calls make three state changes: reading to parsed, parsed to
// creating, creating to done. No module may be created before the last of them.
TEST_F(MapLoaderTest, EachFrameStepsAsFarAsTheBudgetAllowsAndAChangeOfStateEndsTheCall) {
    IMapLoader* loader = Start(u"maps/client.map");
    // A spent budget does nothing. A call returns at its change of state,
    // so a budget no step can use up shows where each call stops.
    EXPECT_EQ(loader->Update(0), 0u);
    loader->Update(AMPLE_BUDGET_MS);  // the read finishes: parsed
    EXPECT_EQ(loader->GetState(), MAP_LOADER_PARSED);
    loader->Update(AMPLE_BUDGET_MS);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_CREATING);
    EXPECT_TRUE(s_events.empty());
    loader->Update(AMPLE_BUDGET_MS);  // all modules within one budget, then done
    EXPECT_EQ(loader->GetState(), MAP_LOADER_DONE);
    EXPECT_EQ(Events("create").size(), CLIENT_ORDER.size());
    loader->Release();  // deletes the map that was not taken
    EXPECT_EQ(Events("destroy").size(), CLIENT_ORDER.size());
}

// EXPECT_DEATH runs its statement in a child process, so the assertion ends only the child, and
// the map and the loader are still here to be freed.
TEST_F(MapLoaderTest, TakingTheMapTwiceStops) {
    IMapLoader* loader = Start(u"maps/client.map");
    ASSERT_EQ(Run(loader), MAP_LOADER_DONE);
    CMap* map = loader->TakeMap();
    EXPECT_DEATH(loader->TakeMap(), "m_map != NULL");
    MemDelete(map);
    loader->Release();
}

// The cases stop the loader at different checks: in the constructor, after the read, at the chunk
// conversion or at the first module. Each expects one matching error line, no destroyed module and
// no map to take.
TEST_F(MapLoaderTest, FilesThatCannotBecomeAClientMapFailWithoutAMap) {
    m_assets.Add(u"maps/server.map", ClientMap("maps"));
    m_assets.Add(u"maps/noparams.map", MapTest::WriteMapFile(FileType("mapc"), {}));
    m_assets.Add(u"maps/garbage.map", Bytes(64, 0x5A));
    // A client letter on a code that is neither kind of map file.
    m_assets.Add(u"maps/odd.map", MapTest::WriteMapFile(FileType("blkc"), {}));
    MapParamData newer = m_params;
    // The parameter chunk has version 1 where the other files write 0, and the conversion refuses
    // it before a module is created.
    m_assets.Add(u"maps/newer.map",
                 MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PARAMS, 1, Layout::MapParam, &newer}}));
    m_assets.Add(u"maps/empty.map", Bytes());
    m_assets.Add(u"maps/unreadable.map", ClientMap());
    m_assets.FailReads(u"maps/unreadable.map");
    struct Case {
        const wchar* name;
        uint32_t mapType;
        // The modules tried, not those that succeeded: for noparams.map, Params is recorded and
        // then fails, with nothing before it to destroy.
        std::vector<std::string> created;
        const char16_t* logged;
    };
    const Case cases[] = {
        {u"maps/client.map", MAP_TYPE_SERVER, {}, u"another map type"},
        {u"maps/server.map", MAP_TYPE_CLIENT, {}, u"another map type"},
        {u"maps/missing.map", MAP_TYPE_CLIENT, {}, u"does not exist"},
        {u"maps/garbage.map", MAP_TYPE_CLIENT, {}, u"no packfile"},
        {u"maps/odd.map", MAP_TYPE_CLIENT, {}, u"no map file of either kind"},
        {u"maps/noparams.map", MAP_TYPE_CLIENT, {"Params"}, u"module Params was not created"},
        {u"maps/newer.map", MAP_TYPE_CLIENT, {}, u"Exe version is behind the latest data version"},
        {u"maps/empty.map", MAP_TYPE_CLIENT, {}, u"does not exist"},
        {u"maps/unreadable.map", MAP_TYPE_CLIENT, {}, u"could not be read"},
        {u"maps/client.map", 7, {}, u"no such map type"},
        {u"maps/client.map", MAP_TYPES, {}, u"no such map type"},
    };
    for (const Case& c : cases) {
        s_events.clear();
        // One log per case, so that the count covers this load only.
        TestSupport::CLogLines log;
        IMapLoader* loader = Start(c.name, c.mapType);
        EXPECT_EQ(Run(loader), MAP_LOADER_FAILED) << Narrow(c.name);
        EXPECT_EQ(loader->Update(100), 1u);
        EXPECT_EQ(Events("create"), c.created) << Narrow(c.name);
        EXPECT_TRUE(Events("destroy").empty()) << Narrow(c.name);
        EXPECT_EQ(log.Count(std::u16string_view(c.logged), LOG_ERROR), 1u) << Narrow(c.name);
        if (c.mapType >= MAP_TYPES) {
            EXPECT_FLOAT_NEAR(loader->GetProgress(), 0.0f) << "a map type without modules";
        }
        EXPECT_DEATH(loader->TakeMap(), "m_map != NULL");
        loader->Release();
    }
}

// Shadow is entry 13 counted from 0, so 14 creations are recorded and 13 modules destroyed. The
// count is taken again after Release, where a module destroyed twice would add to it.
TEST_F(MapLoaderTest, AModuleThatFailsDestroysEveryModuleMadeBeforeItOnce) {
    s_failId = MAP_MODULE_SHADOW;
    IMapLoader* loader = Start(u"maps/client.map");
    EXPECT_EQ(Run(loader), MAP_LOADER_FAILED);
    const auto shadow = std::find(CLIENT_ORDER.begin(), CLIENT_ORDER.end(), "Shadow");
    EXPECT_EQ(Events("create"), std::vector<std::string>(CLIENT_ORDER.begin(), shadow + 1));
    // In list order, each once.
    EXPECT_EQ(Events("destroy"), std::vector<std::string>(CLIENT_ORDER.begin(), shadow));
    loader->Release();
    EXPECT_EQ(Events("destroy").size(), static_cast<size_t>(shadow - CLIENT_ORDER.begin()));
}

// Release drops the last reference, so the destructor runs and polls the read until it is ready.
// Returning earlier would free a buffer that is still being written.
TEST_F(MapLoaderTest, ALoaderReleasedWhileItsReadIsInFlightWaitsForTheRead) {
    IMapLoader* loader = Start(u"maps/client.map");
    EXPECT_EQ(m_assets.Pending(), 1u);
    loader->Release();  // the read writes into the loader's buffer until it ends
    EXPECT_EQ(m_assets.Pending(), 0u);
}

// With the read held back, Update returns without using up its budget and leaves the state alone.
// Once the hold is lifted, the same loader goes on to the end.
TEST_F(MapLoaderTest, WhileItsReadIsInFlightTheLoaderWaits) {
    m_assets.Hold(true);
    IMapLoader* loader = Start(u"maps/client.map");
    EXPECT_EQ(loader->Update(AMPLE_BUDGET_MS), 0u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    m_assets.Hold(false);
    EXPECT_EQ(Run(loader), MAP_LOADER_DONE);
    loader->Release();
}

// Maps other than server maps draw into the scene the loader was given.
TEST_F(MapLoaderTest, AClientMapTakesTheLoadersSceneAndAServerMapDoesNot) {
    m_assets.Add(u"m", ClientMap());  // a name of one letter is a name
    m_assets.Add(u"maps/server.map", ClientMap("maps"));
    const struct {
        const wchar* name;
        uint32_t mapType;
        bool drawn;
    } cases[] = {{u"m", MAP_TYPE_CLIENT, true}, {u"maps/server.map", MAP_TYPE_SERVER, false}};
    CGrTestDevice device;
    for (const auto& c : cases) {
        CIGrScene* scene = GrSceneCreate();
        IMapLoader* loader = MapLoaderCreate(c.name, c.mapType, scene, RectF{0, 0, 0, 0}, &m_registry);
        ASSERT_EQ(Run(loader), MAP_LOADER_DONE) << Narrow(c.name);
        CMap* map = loader->TakeMap();
        EXPECT_EQ(map->GetScene() == scene, c.drawn) << Narrow(c.name);
        loader->Release();
        MemDelete(map);
        scene->Release();
    }
}

// Mask 0x2 covers client maps, so it is the null create function that keeps the first record out
// of the map. The loader moves past it and still creates Params.
TEST(MapLoader, AModuleWithoutACreateOperationIsPassedOver) {
    MapTest::CFakeAssets assets;
    MapParamData params = MapTest::Params(RectF{-6144, -3072, 6144, 3072}, 0);
    assets.Add(u"maps/client.map",
               MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params}}));
    const MapModuleInfo infos[] = {
        {MAP_MODULE_MISSION, u"Nothing", 0x2, {0, 0, 0}, nullptr, nullptr, nullptr},
        *ParamsModuleInfo(),
    };
    CModuleRegistry registry;
    registry.Init(0, nullptr, 2, infos);
    IMapLoader* loader = MapLoaderCreate(u"maps/client.map", MAP_TYPE_CLIENT, nullptr, RectF{0, 0, 0, 0}, &registry);
    for (uint32_t frame = 0; frame < 200 && loader->GetState() < MAP_LOADER_DONE; ++frame)
        loader->Update(100);
    ASSERT_EQ(loader->GetState(), MAP_LOADER_DONE);
    CMap* map = loader->TakeMap();
    EXPECT_FALSE(map->HasModule(MAP_MODULE_MISSION));
    EXPECT_TRUE(map->HasModule(MAP_MODULE_PARAMS));
    loader->Release();
    MemDelete(map);
}

// The counts are for the built-ins alone. Water and Collide are offered after the first Init, one
// through Register and one as an extra of the second Init, and neither may reach the client list.
TEST(MapRegistry, RegisteringAfterInitChangesNothingAndASecondInitOnlySortsAgain) {
    CModuleRegistry registry;
    const MapModuleInfo* builtIns[MAP_BUILT_IN_MODULES];
    MapDataGetBuiltInModules(builtIns);
    registry.Init(MAP_BUILT_IN_MODULES, builtIns, 0, nullptr);
    const uint32_t count = registry.List(MAP_TYPE_CLIENT).Count();
    EXPECT_EQ(count, 19u);
    EXPECT_EQ(registry.List(MAP_TYPE_FULL).Count(), 20u);
    EXPECT_EQ(registry.List(MAP_TYPE_SERVER).Count(), 6u);
    EXPECT_EQ(registry.MaxModuleId(), 31u);
    registry.Register(*WaterModuleInfo());
    registry.Init(0, nullptr, 1, CollideModuleInfo());
    EXPECT_EQ(registry.List(MAP_TYPE_CLIENT).Count(), count);
    EXPECT_TRUE(registry.IsSealed());
}

std::vector<IMapModule*> s_destroyed;
// Notes the pointer and never follows it, which lets a test pass addresses that are no modules.
void RecordDestroyed(IMapModule* module) {
    s_destroyed.push_back(module);
}
// Two modules of client maps, the second after the first; the first's mask
// also has a bit beyond the map types.
const MapModuleInfo TWO_MODULES[] = {
    {6, u"B", 0x2, {0, MapModuleBit(3), 0}, nullptr, RecordDestroyed, nullptr},
    {3, u"A", 0x2 | 0x8, {0, 0, 0}, nullptr, RecordDestroyed, nullptr},
};

// B comes first in the array but depends on id 3, so sorting puts A at index 0 and destruction
// starts with B. The table has 7 entries because the highest id is 6.
TEST(MapRegistry, ModulesAreDestroyedLastFirstAndLeaveTheirEntriesEmpty) {
    CModuleRegistry registry;
    registry.Init(0, nullptr, 2, TWO_MODULES);
    ASSERT_EQ(registry.List(MAP_TYPE_CLIENT).Count(), 2u);
    EXPECT_EQ(registry.List(MAP_TYPE_CLIENT)[0].id, 3u);
    EXPECT_EQ(registry.List(MAP_TYPE_FULL).Count() + registry.List(MAP_TYPE_SERVER).Count(), 0u);
    int a = 0, b = 0;
    IMapModule* modules[7] = {};
    modules[3] = reinterpret_cast<IMapModule*>(&a);
    modules[6] = reinterpret_cast<IMapModule*>(&b);
    s_destroyed.clear();
    registry.DestroyModules(MAP_TYPE_CLIENT, 7, modules);
    EXPECT_EQ(s_destroyed, (std::vector<IMapModule*>{reinterpret_cast<IMapModule*>(&b), reinterpret_cast<IMapModule*>(&a)}));
    EXPECT_EQ(modules[3], nullptr);
    EXPECT_EQ(modules[6], nullptr);
}

// Id 6 needs a table of at least 7 entries; with 6 the assertion has to stop the call.
TEST(MapRegistryDeathTest, DestroyingIntoATableWithoutRoomForAModulesIdStops) {
    CModuleRegistry registry;
    registry.Init(0, nullptr, 2, TWO_MODULES);
    IMapModule* modules[6] = {};
    EXPECT_DEATH(registry.DestroyModules(MAP_TYPE_CLIENT, 6, modules), "ptr->id < moduleCount");
}

// A depends on id 6 and B on id 3, so neither can come first.
TEST(MapRegistryDeathTest, ModulesThatDependOnEachOtherCannotBeSorted) {
    const MapModuleInfo a = {3, u"A", 0x2, {0, MapModuleBit(6), 0}, nullptr, nullptr, nullptr};
    const MapModuleInfo b = {6, u"B", 0x2, {0, MapModuleBit(3), 0}, nullptr, nullptr, nullptr};
    const MapModuleInfo infos[] = {a, b};
    CModuleRegistry registry;
    EXPECT_DEATH(registry.Init(0, nullptr, 2, infos), "Dependency-sorting failed.");
    const MapModuleInfo tooHigh = {MODULE_COUNT_MAX, u"C", 0x2, {0, 0, 0}, nullptr, nullptr, nullptr};
    // The Init that died did so in a child process, so this registry is still unsealed here.
    // MODULE_COUNT_MAX is the smallest id out of range.
    EXPECT_DEATH(registry.Register(tooHigh), "moduleInfo.id < MODULE_COUNT_MAX");
}
