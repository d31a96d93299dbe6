/*
 * Drives hand-built maps whose modules are small recording classes, and checks what each step of a
 * frame hands on. The recorders write to file-wide records that the fixtures clear in SetUp, and
 * most tests compare whole lists, so the order of calls counts as well as the values. Maps from
 * MakeMap must have their modules freed by the test. The rendering part at the end installs its
 * own post-processing context and uses modules that are members of the fixture. Other tests cover
 * the lifetime of the current map and of the pooled name table.
 */
#include "Engine/Map/Map.h"

#include "Core/Common/PropContext.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelBillboard.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NMap;

namespace {

// What the recording modules were asked: a step name with the frame time and
// the distance it got.
struct Call {
    std::string what;
    float frameTime;
    float distance;
    // Compares the floats exactly, so expected values have to be computed with the same float
    // steps as the map's, as in restartView * 0.333f.
    bool operator==(const Call&) const = default;
};
std::vector<Call> s_calls;
std::vector<std::string> s_zones;

// Catches the name of each performance zone as it opens, once the fixture has installed it with
// GrObjectsSet.
class CZones final : public Gr::IObjects {
public:
    void PerfTaskBegin(const char* zone) override { s_zones.push_back(zone); }
};

class CEnv final : public IEnvContext {
public:
    float GetVisibilityDistance(float) override { return visibility; }
    float GetCurrentValue() override { return value; }
    void Update(float frameTime, const Vec3&, const Vec3&, const Vec3&, IWater*) override {
        s_calls.push_back({"env", frameTime, 0});
    }
    void Reset() override { s_calls.push_back({"env reset", 0, 0}); }
    void GetCurrentWater(MapEnvWaterParams* out) const override {
        // Byte i holds i + 1, so a record that arrives shifted or incomplete differs from what the
        // test expects.
        for (uint32_t i = 0; i < MAP_ENV_WATER_PARAM_BYTES; ++i)
            out->bytes[i] = static_cast<uint8_t>(i + 1);
    }
    float visibility = 1000.0f;
    float value = 0.0f;
};
// Keeps the water record of its last advance.
class CWaterAdvance final : public IWater {
public:
    void Advance(float, const Vec3&, const Vec3&, const MapEnvWaterParams* params) override {
        // Copies the bytes, because the caller's record may be gone by the time the test looks at
        // it.
        record.assign(params->bytes, params->bytes + MAP_ENV_WATER_PARAM_BYTES);
    }
    std::vector<uint8_t> record;
};
class CTerrainClient final : public ITerrainClient {
public:
    float GetBuildDistance() override { return buildDistance; }
    void Animate(float frameTime) override { s_calls.push_back({"terrain", frameTime, 0}); }
    // Farther than CEnv's 1000, so by default the environment limits the view; tests change either
    // one to turn that round.
    float buildDistance = 2000.0f;
};
// What the block, decal and light steps were last given.
struct Steps {
    Vec3 blockFocus{};
    float decalTime = 0, decalRange = 0;
    Vec3 lightFocus{};
    float lightTime = 0, lightValue = 0;
};
Steps s_steps;
class CBlock final : public IBlockContext {
public:
    void Update(const Vec3& focus) override { s_steps.blockFocus = focus; }
};
class CDecal final : public IMapDecal {
public:
    void Advance(float frameTime, const Vec3&, float range) override {
        s_steps.decalTime = frameTime;
        s_steps.decalRange = range;
    }
};
class CLight final : public ILightContext {
public:
    void Advance(const Vec3& focus, float frameTime, float envValue) override {
        s_steps.lightFocus = focus;
        s_steps.lightTime = frameTime;
        s_steps.lightValue = envValue;
    }
};
class CAudio final : public IMapAudio {
public:
    void Update(float frameTime, const Vec3&, const Vec3&, const Vec3&, float audible, const Vec3&) override {
        // Of the arguments only the time and the audible distance are kept, since those are what
        // the tests compare.
        s_calls.push_back({"audio", frameTime, audible});
    }
    void Reset() override { s_calls.push_back({"audio reset", 0, 0}); }
};
class CProp final : public IPropContext {
public:
    void Advance(float frameTime, const Vec3&, const MapParamsRecord*, float distance, uint32_t) override {
        s_calls.push_back({"prop", frameTime, distance});
    }
    void Reset() override { s_calls.push_back({"prop reset", 0, 0}); }
    // The level is stored in the distance field, so detail calls fit the same list as the frame
    // steps.
    void SetDetailLevel(uint32_t level) override { s_calls.push_back({"prop detail", 0, static_cast<float>(level)}); }
};
class CZone final : public IZoneContext {
public:
    void SetDetailLevel(uint32_t level) override { s_calls.push_back({"zone detail", 0, static_cast<float>(level)}); }
};
class CMorph final : public IMorphRegion {};
class CArea final : public IAreaContext {};
class CTerrain final : public ITerrain {
public:
    float GetHeight(const Vec2& point) override {
        asked = point;
        // Packs both coordinates into one number, so the returned height alone shows which point
        // was asked for: (10, 20) gives 10020.
        return point.x * 1000.0f + point.y;
    }
    // Below the limit on the surface chosen by the option.
    float GetHeightAt(const Vec3& point, uint32_t option) override {
        asked = {point.x, point.y};
        // For a limit of -50, option 0 gives -51 and option 1 gives -52, so the result tells which
        // option the map passed.
        return point.z - 1.0f - static_cast<float>(option);
    }
    Vec2 asked{};
};

class MapTest : public testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        s_zones.clear();
        s_steps = {};
        // A bare property context is made current before a test builds its map; the previous one
        // is kept so that TearDown can put it back.
        m_context = PropContextCreate(PROP_CONTEXT_BARE);
        m_previous = PropContextGet();
        PropContextSet(m_context);
        GrObjectsSet(&m_zones);
    }
    void TearDown() override {
        // m_zones is a member of the fixture, so the global pointer to it is cleared before the
        // fixture goes away.
        GrObjectsSet(nullptr);
        ModelResetView();
        // The current map outlives a test unless it is destroyed here. This happens while the
        // test's own property context is still in place, and also after tests that never set a
        // map.
        MapThunkDestroyMap();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }

    // A client map holding the recording modules, owned by the caller.
    CMap* MakeMap(uint32_t fileMode = 1, bool morph = false) {
        auto* map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"test.map", MAP_TYPE_CLIENT, fileMode);
        // The count has to come before the modules, because SetModule stops on an index that is
        // not below it.
        map->SetModuleCount(MODULE_COUNT_MAX - 1);
        auto* params = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMapParams)();
        // The height test depends on these limits: x from -3072 to 6144 and y from -3072 to 3072.
        params->SetRect(RectF{-3072, -3072, 6144, 3072});
        map->SetModule(MAP_MODULE_PARAMS, params);
        map->SetModule(MAP_MODULE_ENVIRONMENT, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CEnv)());
        map->SetModule(MAP_MODULE_TERRAIN_CLIENT, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTerrainClient)());
        map->SetModule(MAP_MODULE_AUDIO, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CAudio)());
        map->SetModule(MAP_MODULE_PROP, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CProp)());
        map->SetModule(MAP_MODULE_ZONE, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZone)());
        map->SetModule(MAP_MODULE_AREA, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CArea)());
        map->SetModule(MAP_MODULE_TERRAIN, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTerrain)());
        map->SetModule(MAP_MODULE_BLOCK, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CBlock)());
        map->SetModule(MAP_MODULE_DECAL, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CDecal)());
        map->SetModule(MAP_MODULE_LIGHT, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CLight)());
        if (morph)
            map->SetModule(MAP_MODULE_MORPH_REGION, MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMorph)());
        return map;
    }
    // Maps made by hand have no registry records: their modules go here.
    static void DeleteModules(CMap* map) {
        for (uint32_t id = 0; id < map->GetModuleCount(); ++id) {
            if (map->HasModule(id)) {
                MemDelete(map->GetModule(id));
                // The slot is cleared after the delete, so the map's destructor finds no pointer
                // to a freed module.
                map->SetModule(id, nullptr);
            }
        }
        MemDelete(map);
    }
    // Position and focus differ only in x, 0 against 100, so a module that was handed the wrong
    // one of the two shows it in x.
    static void Frame(CMap* map, float frameTime) {
        map->Update(frameTime, Vec3{0, 0, -100}, Vec3{100, 0, -100}, Vec3{0, 0, -1});
    }

    CZones m_zones;
    PropContext* m_context = nullptr;
    PropContext* m_previous = nullptr;
};

}  // namespace

TEST_F(MapTest, TheFirstUpdateAfterCreationOrAResetAddsTenSecondsAndShortensTheView) {
    CMap* map = MakeMap();
    // View distance: the nearer of the environment's 1000 and the terrain's 2000.
    const float restartView = 1000.0f * 0.7f;
    Frame(map, 0.5f);
    // The list gives the order within a frame: audio, environment, terrain, props. The props get
    // the whole view distance of 700 and the audio 0.333 of it, about 233; the time is 0.5 + 10.
    EXPECT_EQ(s_calls, (std::vector<Call>{{"audio", 10.5f, restartView * 0.333f},
                                          {"env", 10.5f, 0},
                                          {"terrain", 10.5f, 0},
                                          {"prop", 10.5f, restartView}}));
    EXPECT_TRUE(map->GetFlags() & CMap::FLAG_UPDATED);
    s_calls.clear();
    Frame(map, 0.5f);
    // The second frame is an ordinary one: plain frame time and the full 1000.
    EXPECT_EQ(s_calls, (std::vector<Call>{{"audio", 0.5f, 1000.0f * 0.333f},
                                          {"env", 0.5f, 0},
                                          {"terrain", 0.5f, 0},
                                          {"prop", 0.5f, 1000.0f}}));
    s_calls.clear();
    map->ResetModules();
    // A reset goes through props, environment and audio in this order, which is not the order of a
    // frame. The frame after it is again treated as the first, so 0.25 becomes 10.25.
    EXPECT_EQ(s_calls, (std::vector<Call>{{"prop reset", 0, 0}, {"env reset", 0, 0}, {"audio reset", 0, 0}}));
    s_calls.clear();
    Frame(map, 0.25f);
    EXPECT_EQ(s_calls[0], (Call{"audio", 10.25f, restartView * 0.333f}));
    s_calls.clear();
    // Gives the restart values in one call, although the frame before it had already used up the
    // effect of the reset.
    map->UpdateRestart(0.25f, Vec3{0, 0, -100}, Vec3{100, 0, -100}, Vec3{0, 0, -1});
    EXPECT_EQ(s_calls[0], (Call{"audio", 10.25f, restartView * 0.333f}));
    Vec3 position, focus, up;
    map->GetCameraRaw(&position, &focus, &up);
    EXPECT_FLOAT_NEAR(focus.x, 100.0f);
    DeleteModules(map);
}

// Blocks follow the focus, decals reach half the view distance but at least
// 6144, lights get the focus and the environment's value of the frame.
TEST_F(MapTest, BlocksDecalsAndLightsGetTheFocusTheDecalReachAndTheEnvironmentValue) {
    CMap* map = MakeMap();
    auto* env = static_cast<CEnv*>(map->GetModule(MAP_MODULE_ENVIRONMENT));
    auto* terrain = static_cast<CTerrainClient*>(map->GetModule(MAP_MODULE_TERRAIN_CLIENT));
    env->value = 0.25f;
    // Half of a view distance of at most 1000 is far below 6144, so the minimum decides the decal
    // range here.
    Frame(map, 0.5f);
    EXPECT_FLOAT_NEAR(s_steps.blockFocus.x, 100.0f);
    EXPECT_FLOAT_NEAR(s_steps.decalTime, 10.5f);
    EXPECT_FLOAT_NEAR(s_steps.decalRange, 6144.0f);
    EXPECT_FLOAT_NEAR(s_steps.lightFocus.x, 100.0f);
    EXPECT_FLOAT_NEAR(s_steps.lightTime, 10.5f);
    EXPECT_FLOAT_NEAR(s_steps.lightValue, 0.25f);
    // The view reaches 20000 (the terrain's distance, nearer than the
    // environment's): the decals reach half of it.
    env->visibility = 30000.0f;
    terrain->buildDistance = 20000.0f;
    // No longer a first frame, so the view is not shortened. With the factor 0.7 still applied the
    // range would be 7000, not 10000.
    Frame(map, 0.5f);
    EXPECT_FLOAT_NEAR(s_steps.decalTime, 0.5f);
    EXPECT_FLOAT_NEAR(s_steps.decalRange, 10000.0f);
    DeleteModules(map);
}

TEST_F(MapTest, EachStepRunsInItsOwnZoneAndOptionalStepsOnlyWhenTheyApply) {
    // The zones that both setups below open, in frame order. The optional ones are added around
    // them when the expected list is built.
    const std::vector<std::string> tail = {
        "MapAudio",       "MapBlock",          "MapDecal",        "MapEnvironment", "MapLights",
        "MapShadows",     "MapTrnUpdate",      "MapShoreUpdate",  "MapCubeMapAdvance", "MapRiverAdvance",
        "MapWaterAdvance", "MapPropAdvance",   "MapZoneAdvance",  "MapDebugUpdate",
    };
    CMap* map = MakeMap(1, false);
    Frame(map, 0.1f);
    std::vector<std::string> expected = {"MapUpdate"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(s_zones, expected);
    DeleteModules(map);

    s_zones.clear();
    // File mode 0 together with a morph region module opens two more zones, MapAreas ahead of the
    // audio and MapMorphRegion further on.
    map = MakeMap(0, true);
    Frame(map, 0.1f);
    expected = {"MapUpdate", "MapAreas"};
    // The first five end with MapLights, so MapMorphRegion is expected between MapLights and
    // MapShadows.
    expected.insert(expected.end(), tail.begin(), tail.begin() + 5);
    expected.push_back("MapMorphRegion");
    expected.insert(expected.end(), tail.begin() + 5, tail.end());
    EXPECT_EQ(s_zones, expected);
    DeleteModules(map);
}

TEST_F(MapTest, EachFrameAimsTheModelsViewFromTheCameraTowardsItsFocus) {
    CMap* map = MakeMap();
    // The direction is focus minus position brought to length 1. In the last row (0, 3, 4) has
    // length 5 and gives (0, 0.6, 0.8).
    const struct {
        Vec3 position, focus, direction;
    } cases[] = {
        {{0, 0, -100}, {100, 0, -100}, {1, 0, 0}},
        {{10, 20, -5}, {10, -30, -5}, {0, -1, 0}},
        {{0, 0, 0}, {0, 3, 4}, {0, 0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        map->Update(0.1f, c.position, c.focus, Vec3{0, 0, -1});
        Vec3 position, direction;
        ModelGetViewPosition(&position);
        ModelGetViewVector(&direction);
        EXPECT_FLOAT_NEAR(std::vector<float>({position.x, position.y, position.z}),
                          std::vector<float>({c.position.x, c.position.y, c.position.z}));
        EXPECT_FLOAT_NEAR(std::vector<float>({direction.x, direction.y, direction.z}),
                          std::vector<float>({c.direction.x, c.direction.y, c.direction.z}));
    }
    DeleteModules(map);
}

TEST_F(MapTest, TheWaterAdvancesWithTheEnvironmentsWaterRecordOfTheFrame) {
    CMap* map = MakeMap();
    auto* water = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CWaterAdvance)();
    // MakeMap adds no water, so the test supplies it; DeleteModules frees it along with the rest.
    map->SetModule(MAP_MODULE_WATER, water);
    Frame(map, 0.1f);
    ASSERT_EQ(water->record.size(), MAP_ENV_WATER_PARAM_BYTES);
    // The first, the fifth and the last byte are compared. The last comparison holds only while
    // the record has at most 255 bytes, since i + 1 must fit into one byte.
    for (uint32_t i : {0u, 4u, MAP_ENV_WATER_PARAM_BYTES - 1})
        EXPECT_EQ(water->record[i], i + 1) << i;
    DeleteModules(map);
}

TEST_F(MapTest, EachFrameHandsTheModelsAdvancedAndAnimatedSinceTheLastFrameToThePerformanceFigures) {
    ModelTest::CMemoryAssets assets;
    assets.Put(u"counted.mdl", ModelTest::QuadModelFile());
    NModel::CModel* model = ModelCreate(u"counted.mdl", NModel::MODEL_LOAD_NOW | NModel::MODEL_LOAD_NO_AUTO_PLAY, 0,
                                        nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_TRUE(model && model->IsReady());
    CMap* map = MakeMap();
    model->UpdateAnimation(0.1f);  // its first update poses it
    Frame(map, 0.1f);              // whatever came before the map's first frame
    // UpdateAnimation on a posed model counts as an advance and AnimateNow as an animation, so the
    // first row must give 3 and 1. The row of zeros shows that each frame starts counting anew.
    const struct {
        uint32_t advances, animates;
    } frames[] = {{3, 1}, {1, 2}, {0, 0}};
    for (const auto& f : frames) {
        for (uint32_t i = 0; i < f.advances; ++i)
            model->UpdateAnimation(0.1f);
        for (uint32_t i = 0; i < f.animates; ++i)
            model->AnimateNow();
        Frame(map, 0.1f);
        EXPECT_EQ(MapPerfGetModelsAdvanced(), f.advances);
        EXPECT_EQ(MapPerfGetModelsAnimated(), f.animates);
    }
    DeleteModules(map);
    model->Release();
    // The figures are not part of the map and would otherwise stay set for later tests.
    MapPerfSetModelCounts(0, 0);
}

TEST_F(MapTest, DetailLevelsAreClampedAndHeightsAreTakenInsideTheMap) {
    CMap* map = MakeMap();
    map->SetDetailLevel(2);
    map->SetDetailLevel(50);
    map->SetDetailLevel(9);
    // The range is 4 to 20: 2 is raised to 4, 50 is lowered to 20 and 9 passes. Each call reaches
    // the props first and then the zones.
    EXPECT_EQ(s_calls, (std::vector<Call>{{"prop detail", 0, 4},
                                          {"zone detail", 0, 4},
                                          {"prop detail", 0, 20},
                                          {"zone detail", 0, 20},
                                          {"prop detail", 0, 9},
                                          {"zone detail", 0, 9}}));
    // Rectangle (-3072, -3072, 6144, 3072): a point outside is moved 1 inside the nearest edge.
    const struct {
        // The third row lies exactly on a corner and is still moved, so a point on an edge does
        // not count as being 1 inside.
        Vec2 point, clamped;
    } points[] = {
        {{9000, -5000}, {6143, -3071}},
        {{-9000, 5000}, {-3071, 3071}},
        {{-3072, -3072}, {-3071, -3071}},
        {{10, 20}, {10, 20}},
    };
    auto* terrain = static_cast<CTerrain*>(map->GetModule(MAP_MODULE_TERRAIN));
    for (const auto& p : points) {
        // A limit of 0 takes the path without a limit, through GetHeight. The first row becomes
        // (6143, -3071), so the height is 6143000 - 3071 = 6139929.
        EXPECT_FLOAT_NEAR(map->GetTerrainHeightClamped(p.point, 0.0f), p.clamped.x * 1000.0f + p.clamped.y);
        EXPECT_FLOAT_NEAR(std::vector<float>({terrain->asked.x, terrain->asked.y}),
                          std::vector<float>({p.clamped.x, p.clamped.y}))
            << p.point.x << ", " << p.point.y;
    }
    // With a height limit the terrain picks the surface below it, with option 0.
    EXPECT_FLOAT_NEAR(map->GetTerrainHeightClamped(Vec2{9000, 20}, -50.0f), -51.0f);
    // The point is clamped on the path with a limit too.
    EXPECT_FLOAT_NEAR(terrain->asked.x, 6143.0f);
    // HasModule may be asked about an index past the count and answers false, while GetModule and
    // SetModule stop the process on it. The water slot is in range but empty.
    EXPECT_FALSE(map->HasModule(MODULE_COUNT_MAX));
    EXPECT_FALSE(map->HasModule(MAP_MODULE_WATER));
    EXPECT_DEATH(map->GetModule(MODULE_COUNT_MAX), "index < m_count");
    EXPECT_DEATH(map->SetModule(MODULE_COUNT_MAX, nullptr), "index < m_count");
    DeleteModules(map);
}

TEST_F(MapTest, TheCurrentMapIsReplacedAndDestroyedThroughTheThunks) {
    EXPECT_FALSE(MapThunkIsMapCreated());
    CMap* first = MakeMap();
    // From here the map belongs to the thunks, which delete it when it is replaced or destroyed,
    // so the test must not delete it itself.
    MapThunkSetMap(first);
    EXPECT_EQ(MapThunkGetMap(), first);
    EXPECT_NE(MapThunkGetProp(), nullptr);
    EXPECT_NE(MapThunkGetDecal(), nullptr);
    // MakeMap was called without a morph region, and the thunk answers null for a module that is
    // not there.
    EXPECT_EQ(MapThunkGetMorphRegion(), nullptr);
    // Maps made by hand hold modules no registry knows; clear them first.
    for (uint32_t id = 0; id < first->GetModuleCount(); ++id)
        if (first->HasModule(id)) {
            MemDelete(first->GetModule(id));
            first->SetModule(id, nullptr);
        }
    // The test sets no modules on this map, so it needs no clearing before MapThunkDestroyMap
    // deletes it.
    auto* second = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"second.map", MAP_TYPE_CLIENT, 1);
    MapThunkSetMap(second);  // deletes the first
    EXPECT_EQ(MapThunkGetMap(), second);
    EXPECT_EQ(std::u16string(MapThunkGetMap()->GetName()), u"second.map");
    MapThunkDestroyMap();
    EXPECT_FALSE(MapThunkIsMapCreated());
}

TEST_F(MapTest, OnlyMapsWithGraphicsHoldThePooledNameTable) {
    // The test needs to start without a table; a map with graphics left alive by an earlier test
    // would be noticed here.
    ASSERT_FALSE(MapFileTableExists());
    auto* server = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"server.map", MAP_TYPE_SERVER, 1);
    EXPECT_FALSE(MapFileTableExists());
    auto* client = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"client.map", MAP_TYPE_CLIENT, 1);
    auto* full = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"full.map", MAP_TYPE_FULL, 0);
    // Equal names share one pointer for as long as the table lives, and null stays null.
    const wchar* pooled = FileTableIntern(u"textures/rock.dds");
    EXPECT_EQ(FileTableIntern(u"textures/rock.dds"), pooled);
    EXPECT_EQ(FileTableIntern(nullptr), nullptr);
    MemDelete(client);
    // The full map still holds the table, so deleting the client map must not remove it.
    EXPECT_TRUE(MapFileTableExists());
    MemDelete(full);  // the last holder: the table and its names go
    EXPECT_FALSE(MapFileTableExists());
    // The server map never acquired the table, so its destructor must not release it: one release
    // too many stops the process, as the next test shows.
    MemDelete(server);
    EXPECT_FALSE(MapFileTableExists());
}

TEST(MapFileTableDeathTest, ReleasingMoreOftenThanAcquiredStops) {
    MapFileTableAcquire();
    MapFileTableRelease();
    // The pair above has brought the holders back to none, so this release finds no table. The
    // expected text is the name of the table variable.
    EXPECT_DEATH(MapFileTableRelease(), "s_fileTable");
}

//============================================================================
// Rendering
//============================================================================

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/MapPref.h"
#include "Engine/PostProc/PostProcContext.h"

namespace {

// One call into the post-processing context. value is the clear colour for "begin", the distance
// without its fraction for "distance", 1 or 0 for "render" with or without a reflection camera,
// and 0 otherwise.
struct RenderCall {
    std::string what;
    uint32_t value;
    bool operator==(const RenderCall&) const = default;
};
std::vector<RenderCall> s_render;

// Records the calls whose order and values the test compares, and checks the arguments that stay
// the same right where they arrive.
class CPostProc final : public PostProc::IContext {
public:
    void BeginScene(uint32_t depth, uint32_t clearColor) override {
        s_render.push_back({"begin", clearColor});
        EXPECT_EQ(depth, 1u);
    }
    uint32_t RenderScene(CIGrCamera* main, CIGrCamera* reflection, uint32_t mode, uint32_t flags) override {
        s_render.push_back({"render", reflection ? 1u : 0u});
        EXPECT_TRUE(main);
        EXPECT_EQ(mode, 23u);
        EXPECT_EQ(flags, 3u);
        // The map has to keep this result, which the test reads back through GetRenderResult.
        return 0x77;
    }
    void End() override { s_render.push_back({"end", 0}); }
    void ResetTarget() override { s_render.push_back({"reset target", 0}); }
    void SetViewDistance(float distance) override { s_render.push_back({"distance", static_cast<uint32_t>(distance)}); }
};

class CHazeEnv final : public IEnvContext {
public:
    void GetHazeColor(uint8_t color[4], uint32_t index) override {
        EXPECT_EQ(index, 1u);
        // Byte 0 ends up lowest in the clear colour, so these bytes are expected as 0x302010; the
        // 0xFF in byte 3 does not appear in it.
        color[0] = 0x10, color[1] = 0x20, color[2] = 0x30, color[3] = 0xFF;
    }
};
class CWater final : public IWater {
public:
    uint32_t TakeReflectionRequest() override { return wants; }
    // Nonzero asks for a reflection. The test switches it off to see that the reflection camera is
    // then left out.
    uint32_t wants = 1;
};

class MapRenderTest : public testing::Test {
protected:
    void SetUp() override {
        PostProcContextSet(&m_postProc);
        s_render.clear();
        m_scene = GrSceneCreate();
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"render.map", MAP_TYPE_CLIENT, 1);
        m_map->SetModuleCount(MODULE_COUNT_MAX - 1);
        // These three modules are members of the fixture and not heap objects, so the map must
        // never delete them.
        m_map->SetModule(MAP_MODULE_ENVIRONMENT, &m_env);
        m_map->SetModule(MAP_MODULE_WATER, &m_water);
        m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, &m_terrainClient);
        m_map->SetScene(m_scene);
    }
    void TearDown() override {
        // Empties the slots before the map is deleted, so its destructor cannot reach modules that
        // the fixture owns.
        for (uint32_t id : {MAP_MODULE_ENVIRONMENT, MAP_MODULE_WATER, MAP_MODULE_TERRAIN_CLIENT})
            m_map->SetModule(id, nullptr);
        MemDelete(m_map);
        m_scene->Release();
        PostProcContextSet(nullptr);
        // The reflection level is process-wide and would carry over into later tests.
        MapSetPref(MAP_PREF_REFLECTIONS, 0);
    }
    // Renders a frame seen from height z (up is -z: z < 0 is above the water).
    uint32_t ReflectionPassed(float z) {
        m_map->UpdateRestart(0.1f, Vec3{0, 0, z}, Vec3{100, 0, z}, Vec3{0, 0, -1});
        // Cleared after the update, so that only the calls made by Render are left to look at.
        s_render.clear();
        m_map->Render(1.0f, 10000.0f, 1);
        for (const RenderCall& call : s_render)
            if (call.what == "render")
                return call.value;
        ADD_FAILURE() << "no render";
        // 2 is neither of the two real answers, so a frame without a render call also fails the
        // caller's comparison.
        return 2;
    }

    // Declared first, so the device exists before the other members and is destroyed after them.
    CGrTestDevice m_device;
    CPostProc m_postProc;
    CHazeEnv m_env;
    CWater m_water;
    CTerrainClient m_terrainClient;
    CIGrScene* m_scene = nullptr;
    CMap* m_map = nullptr;
};

}  // namespace

TEST_F(MapRenderTest, ThePostProcessingFrameTakesTheHazeAndTheReflectionOnlyWhenItCanBeSeen) {
    ASSERT_TRUE(m_device.Get());
    ASSERT_TRUE(m_map->GetMainCamera() && m_map->GetReflectionCamera() && m_map->GetAuxCamera());
    EXPECT_EQ(m_map->GetScene(), m_scene);
    // A reflection needs three things: a level above 0, a camera above the water and a request
    // from the water. All three hold for the first frame, and each later case takes one away.
    MapSetPref(MAP_PREF_REFLECTIONS, 1);
    EXPECT_EQ(ReflectionPassed(-50.0f), 1u);
    // The distance is 2000, the terrain client's build distance, although Render was given 10000.
    EXPECT_EQ(s_render, (std::vector<RenderCall>{
                            {"begin", 0x302010}, {"distance", 2000}, {"render", 1}, {"end", 0}}));
    EXPECT_EQ(m_map->GetRenderResult(), 0x77u);
    EXPECT_EQ(ReflectionPassed(50.0f), 0u);  // below the water plane
    m_water.wants = 0;
    EXPECT_EQ(ReflectionPassed(-50.0f), 0u);
    m_water.wants = 1;
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
    EXPECT_EQ(ReflectionPassed(-50.0f), 0u);

    s_render.clear();
    // With 0 as the last argument, where the frames above pass 1, neither begin nor end is called,
    // and the target is reset after the render instead.
    m_map->RenderBegin(1.0f, 10000.0f, 0);
    m_map->RenderEnd(0);
    EXPECT_EQ(s_render, (std::vector<RenderCall>{{"distance", 2000}, {"render", 0}, {"reset target", 0}}));
}
