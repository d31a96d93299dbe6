/*
 * Drives whole frames of the environment blend and checks what comes out, both through the
 * context's getters and through recorders that stand where the graphics device and post-processing
 * would be. A typical test places spheres, gives records to them or to the global environment,
 * sets the time of day, runs one or more frames and compares the results with hand-computed
 * weights. Results belong to the last frame run, so a changed record or time shows only after the
 * next one, except where a setter acts at once. Two conventions run through the numbers: z points
 * down, so a positive eye z is under water, and time 1 is day while 0 is night.
 */
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Model/ModelWind.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// The context starts at time 1 with only its global environment, so a test that places nothing
// sees the global records at full weight. Each test gets a new context, and no weight, clock or
// phase carries over from one to the next.
class EnvContextTest : public testing::Test {
protected:
    // The order matters: the file table is acquired before the context that uses it, and
    // InitAppliers runs before the first frame so that the appliers start from the global
    // environment's records. The null map means that nothing tested here may need one.
    void SetUp() override {
        MapFileTableAcquire();
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        m_context->InitAppliers();
    }
    // Undoes SetUp in reverse, so the context is gone before the file table is released. The
    // recorders are members and outlive both steps.
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    // The id must be free, because CreateEnvironment gives null for a taken one and the result is
    // used unchecked. The weight is 1 up to the inner radius and 0 from the outer one on; with
    // inner 0 and outer 10 it is 1 - d^2 / 100 in between.
    CIEnvironment* Sphere(uint64_t id, Vec3 centre, float inner, float outer) {
        CIEnvironment* env = m_context->CreateEnvironment(id, ENV_ZONE_SHAPE);
        env->SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(centre, inner, outer), true);
        return env;
    }
    // The default eye is 100 above the water. The clock argument is the same in every frame, so dt
    // alone carries time forward between calls.
    void Frame(const Vec3& focus, const Vec3& eye = {0, 0, -100}, float dt = 0.1f) {
        m_context->UpdateFrame(dt, eye, Vec3{1, 0, 0}, focus, 1000);
    }
    // Grey in the three colour channels, with alpha left at its default. Leaving out both
    // distances gives an empty range, which sets no haze distance of its own.
    static MapEnvHaze HazeOf(float r, float nearDist = 0, float farDist = 0) {
        MapEnvHaze h;
        MapEnvHazeDefault(&h);
        h.nearColor[0] = h.nearColor[1] = h.nearColor[2] = r;
        h.distRange[0] = nearDist;
        h.distRange[1] = farDist;
        return h;
    }
    // The same record goes into every group, so the result depends neither on the time of day nor
    // on whether the eye is under water. The flag is added to the present ones, keeping what the
    // environment already supplies.
    void SetHazeAll(CIEnvironment* env, const MapEnvHaze& haze) {
        env->SetFlags(env->GetFlags() | MAP_ENV_DATA_HAZE);
        for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
            env->SetHaze(g, haze);
    }

    // Members rather than locals of SetUp: they must exist before the context is constructed,
    // since it already calls post-processing then.
    EnvTest::CRecordingDevice m_device;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
};

// A new environment context ends the screen effects the last one left,
// before any frame of its own.
TEST_F(EnvContextTest, ANewContextResetsTheScreenEffectsOnce) {
    // No frame has run yet, so this call can come only from making the context. The second count,
    // after a frame, shows that frames do not repeat the reset.
    ASSERT_FALSE(m_postProc.calls.empty());
    EXPECT_EQ(m_postProc.calls.front(), "ResetScreenEffects");
    EXPECT_EQ(std::count(m_postProc.calls.begin(), m_postProc.calls.end(), "ResetScreenEffects"), 1);
    Frame({0, 0, 0});
    EXPECT_EQ(std::count(m_postProc.calls.begin(), m_postProc.calls.end(), "ResetScreenEffects"), 1);
}

TEST_F(EnvContextTest, TheFirstEnvironmentAtHalfWeightOrMoreBecomesCurrent) {
    // Inner 0, outer 10: weight 1 - d^2 / 100.
    Sphere(5, {0, 0, 0}, 0, 10);
    Sphere(6, {0, 0, 0}, 0, 10);
    Sphere(7, {100, 0, 0}, 0, 10);
    const float d07 = std::sqrt(30.0f);  // weight 0.7
    Frame({d07, 0, 0});
    // All three share the focus's cell; the first of the two at 0.7 wins.
    ASSERT_EQ(m_context->Found().Count(), 3u);
    // The test does not assume in which order the partition returns the two equal spheres. It
    // reads the order from Found and skips 7, which is listed for its cell although its weight
    // here is 0.
    uint64_t first = 0;
    for (CIEnvironment* env : m_context->Found())
        if (!first && env->GetId() != 7)
            first = env->GetId();
    EXPECT_EQ(m_context->GetCurrentEnvironmentId(), first);
    const float d04 = std::sqrt(60.0f);  // weight 0.4
    // Sphere 7 is now the heaviest with 0.4, yet it stays below the half needed, so the current id
    // falls back to 0, meaning none.
    Frame({100 + d04, 0, 0});
    EXPECT_EQ(m_context->GetCurrentEnvironmentId(), 0u);
    // A later environment wins only with a larger weight.
    Sphere(8, {d07 + 3, 0, 0}, 0, 10);
    // At the centre of 8 its weight is 1, while 5 and 6 are about 8.48 away and have dropped to
    // about 0.28.
    Frame({d07 + 3, 0, 0});
    EXPECT_EQ(m_context->GetCurrentEnvironmentId(), 8u);
}

TEST_F(EnvContextTest, ShapesAreFoundThroughThePartitionAndLeaveItWithTheirEnvironment) {
    CIEnvironment* far = Sphere(5, {50000, 50000, 0}, 0, 10);
    Sphere(6, {0, 0, 0}, 0, 10);
    // Sphere 6 lies in a distant cell and is not even a candidate, so Found holds one entry. Found
    // is chosen by cell and not by weight, which is why the counts here say where a shape is
    // filed.
    Frame({50000, 50000, 0});
    ASSERT_EQ(m_context->Found().Count(), 1u);
    EXPECT_EQ(m_context->Found()[0], far);
    // A moved shape is filed again.
    far->SetShape(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 0, 10), true);
    Frame({0, 0, 0});
    EXPECT_EQ(m_context->Found().Count(), 2u);
    // The pointer is dead from here on; the next frame shows that neither the partition nor the
    // found list still holds it.
    m_context->DestroyEnvironment(far);
    Frame({0, 0, 0});
    EXPECT_EQ(m_context->Found().Count(), 1u);
}

TEST_F(EnvContextTest, HazeBlendsTheEnvironmentsAndTheGlobalFillsTheRest) {
    SetHazeAll(m_context->Global(), HazeOf(0.2f));
    SetHazeAll(Sphere(5, {0, 0, 0}, 0, 10), HazeOf(0.6f));
    // The sphere gives 0.6 x 0.5 and the global environment the other half, 0.2 x 0.5, together
    // 0.4. The device must receive the same value the applier resolved.
    Frame({std::sqrt(50.0f), 0, 0});  // weight 0.5
    EXPECT_NEAR(m_context->Haze().Resolved().nearColor[0], 0.4f, 1e-5f);
    EXPECT_NEAR(m_device.nearColor[0], 0.4f, 1e-5f);
    EXPECT_TRUE(m_device.hazeWithSun);  // the client-map form
    // The rings blend the same way (here both carry the defaults).
    EXPECT_FLOAT_NEAR(m_context->GetRings().range[1], 20000);
    EXPECT_EQ(m_context->GetRings().lightColors[1][2], 200);
    // Far away only the global environment counts.
    Frame({500, 500, 0});
    EXPECT_NEAR(m_context->Haze().Resolved().nearColor[0], 0.2f, 1e-6f);
    uint8_t bytes[4];
    m_context->GetHazeColor(bytes, 0);
    EXPECT_EQ(bytes[2], 51);  // red, floor(0.2 x 255)
}

TEST_F(EnvContextTest, UnderWaterTheNightWaterModifierScalesHaze) {
    SetHazeAll(m_context->Global(), HazeOf(0.8f));
    // A modifier of 0 would remove the haze completely at night. At time 0.5 it is half in force,
    // giving a factor of 0.5 and 0.8 x 0.5 = 0.4; at time 1 the factor is 1 and the colour is
    // untouched.
    m_context->Global()->SetNightMod(NIGHT_WATER_MOD_HAZE_DATA, 0);
    m_context->SetTime(0.5f);
    Frame({0, 0, 0}, {0, 0, 10});
    EXPECT_NEAR(m_device.nearColor[0], 0.4f, 1e-6f);
    EXPECT_NEAR(m_device.nearColor[3], 1.0f, 1e-6f);  // alpha stays
    m_context->SetTime(1);
    Frame({0, 0, 0}, {0, 0, 10});
    EXPECT_NEAR(m_device.nearColor[0], 0.8f, 1e-6f);
}

TEST_F(EnvContextTest, HazeFarDistanceCountsTheGroundRangeNearTheGround) {
    MapEnvHaze day = HazeOf(0, 100, 1100), night = HazeOf(0, 100, 1100);
    m_context->Global()->SetHaze(MAP_ENV_GROUP_DAY, day);
    m_context->Global()->SetHaze(MAP_ENV_GROUP_NIGHT, night);
    m_context->Global()->SetHaze(MAP_ENV_GROUP_WATER, day);
    // The focus at the centre is inside the inner radius, so this environment has full weight and
    // the global range of 100 to 1100 has no part in the first result.
    CIEnvironment* env = Sphere(5, {0, 0, 0}, 100, 200);
    SetHazeAll(env, HazeOf(0, 300, 2300));
    Frame({0, 0, 0});
    // Resolved (300, 2300) and so are the ground ranges: any height gives
    // 300 + 2000 x 3.9, capped by the far distance.
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(300), 300 + 2000 * 3.9f);
    // The cap is read when the distance is asked for, so it takes effect without another frame:
    // 8100 becomes 5000.
    m_context->SetFarDistance(5000);
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(300), 5000);
    m_context->SetFarDistance(1e6f);
    Frame({500, 500, 0});
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(120), 100 + 1000 * 3.9f);
    // An empty range leaves the far distance.
    SetHazeAll(m_context->Global(), HazeOf(0, 0, 0));
    Frame({500, 500, 0});
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(0), 1e6f);
}

TEST_F(EnvContextTest, GroundRangeCountsHalfAtHeight120) {
    // Under water the haze is the water group's while the ground range
    // comes from the day and night groups.
    CEnvGlobal* global = m_context->Global();
    global->SetHaze(MAP_ENV_GROUP_DAY, HazeOf(0, 300, 2300));
    global->SetHaze(MAP_ENV_GROUP_NIGHT, HazeOf(0, 300, 2300));
    global->SetHaze(MAP_ENV_GROUP_WATER, HazeOf(0, 100, 1100));
    m_context->SetFarDistance(1e6f);
    Frame({0, 0, 0}, {0, 0, 10});
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(300), 100 + 1000 * 3.9f);
    // Halfway between the two ranges: the near distance is (100 + 300) / 2 = 200, the far one
    // (1100 + 2300) / 2 = 1700, and the length 1500. At 300 the water range counts alone, at 0 the
    // ground range alone.
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(120), 200 + 1500 * 3.9f);
    EXPECT_FLOAT_NEAR(m_context->GetHazeFarDistance(0), 300 + 2000 * 3.9f);
}

TEST_F(EnvContextTest, SetsTheFrameShaderConstants) {
    m_context->SetTime(0.25f);
    Frame({0, 0, 0});
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_TIME_OF_DAY_HASH], (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_CHAR_LIGHT_ONE_HASH], (std::vector<float>{1, 1, 1, 1}));
    // Looking along +x: right = (0, -1, 0) x ... the light comes from the
    // camera's left, above and ahead.
    const Vec3 d = m_context->GetCharacterLightDir();
    // The factor 0.017453292 turns degrees into radians. Angles of 40 and 30 degrees give about
    // 0.557, 0.663 and 0.5, a vector of length 1; for y and z only the size is checked.
    EXPECT_NEAR(d.x, std::sin(40 * 0.017453292f) * std::cos(30 * 0.017453292f), 1e-5f);
    EXPECT_NEAR(std::fabs(d.y), std::cos(40 * 0.017453292f) * std::cos(30 * 0.017453292f), 1e-5f);
    EXPECT_NEAR(std::fabs(d.z), 0.5f, 1e-5f);
    // The death test runs the call in a child process, so the failed assertion does not touch this
    // test's context. The pattern must match the text of the asserted condition.
    EXPECT_DEATH(m_context->SetTime(1.5f), "time >= 0.0f && time <= 1.0f");
}

TEST_F(EnvContextTest, LeavingAnEnvironmentDropsItsWeights) {
    CIEnvironment* env = Sphere(5, {0, 0, 0}, 0, 10);
    env->SetFlags(MAP_ENV_DATA_CLOUDS);
    MapEnvCloudLayer layer{};
    env->SetCloudLayers(&layer, 1);
    Frame({0, 0, 0});
    EXPECT_FLOAT_NEAR(env->GetCloudWeight(), 1);
    EXPECT_FLOAT_NEAR(env->GetSpawnWeight(), 1);
    // Outside the shape but in its cell: the instance weights drop.
    Frame({500, 0, 0});
    EXPECT_FLOAT_NEAR(env->GetCloudWeight(), 0);
    EXPECT_FLOAT_NEAR(env->GetSpawnWeight(), 1);
    // Out of its cells: all four.
    Frame({0, 0, 0});
    Frame({50000, 0, 0});
    EXPECT_FLOAT_NEAR(env->GetCloudWeight(), 0);
    EXPECT_FLOAT_NEAR(env->GetSpawnWeight(), 0);
}

// Clouds, particle fields and sky cards share out the weights alike: what
// the environments at the focus take the global one does not get, and an
// environment left behind (or whose shape the focus left) shows none.
TEST_F(EnvContextTest, EveryInstanceWeightFollowsTheFocusAndTheGlobalTakesWhatIsLeft) {
    MapEnvCloudLayer layer{};
    MapEnvParticleField field{};
    MapEnvSkyCard card{};
    CIEnvironment* env = Sphere(5, {0, 0, 0}, 0, 10);
    env->SetFlags(MAP_ENV_DATA_CLOUDS | MAP_ENV_DATA_PARTICLE_FIELDS | MAP_ENV_DATA_SKY_CARDS);
    // The cast gives both list elements the same type, which the braced list needs to be looped
    // over.
    for (CIEnvironment* e : {env, static_cast<CIEnvironment*>(m_context->Global())}) {
        e->SetCloudLayers(&layer, 1);
        e->SetParticleFields(&field, 1);
        e->SetSkyCards(&card, 1);
    }
    // The cases run in order on one context and depend on each other: the spawn weight of 0.6 in
    // the second is what the first left behind. The global column is 1 minus the environment's
    // weight, while the global spawn weight stays 1 throughout.
    struct Case {
        Vec3 focus;
        float env, spawn, global;
    } cases[] = {
        {{std::sqrt(40.0f), 0, 0}, 0.6f, 0.6f, 0.4f},  // inside at 0.6
        {{500, 0, 0}, 0, 0.6f, 1},                     // in its cell, outside its shape
        {{std::sqrt(40.0f), 0, 0}, 0.6f, 0.6f, 0.4f},
        {{50000, 0, 0}, 0, 0, 1},                      // out of its cells
    };
    for (const Case& k : cases) {
        Frame(k.focus);
        EXPECT_NEAR(env->GetCloudWeight(), k.env, 1e-5f) << k.focus.x;
        EXPECT_NEAR(env->GetParticleFieldWeight(), k.env, 1e-5f) << k.focus.x;
        EXPECT_NEAR(env->GetSkyCardWeight(), k.env, 1e-5f) << k.focus.x;
        EXPECT_NEAR(env->GetSpawnWeight(), k.spawn, 1e-5f) << k.focus.x;
        const CEnvGlobal* global = m_context->Global();
        EXPECT_NEAR(global->GetCloudWeight(), k.global, 1e-5f) << k.focus.x;
        EXPECT_NEAR(global->GetParticleFieldWeight(), k.global, 1e-5f) << k.focus.x;
        EXPECT_NEAR(global->GetSkyCardWeight(), k.global, 1e-5f) << k.focus.x;
        EXPECT_NEAR(global->GetSpawnWeight(), 1.0f, 1e-5f);
    }
}

TEST_F(EnvContextTest, AWeightOfExactlyHalfMakesCurrentAndAHeavierLaterOneTakesOver) {
    // Inner 0, outer 10 at (5, 5): weight (100 - 50) / 100, exactly 0.5.
    Sphere(5, {0, 0, 0}, 0, 10);
    // The squared distance is 25 + 25 = 50, with whole numbers all through. A focus at sqrt(50) on
    // one axis could round to just under one half and miss the limit.
    Frame({5, 5, 0});
    EXPECT_EQ(m_context->GetCurrentEnvironmentId(), 5u);
    // Same centre, two sizes, in both orders: the heavier is current.
    for (bool smallFirst : {true, false}) {
        // Both ids must be free before Sphere uses them again. In the first pass there is no
        // environment 6 yet, so the second call also covers destroying what a failed lookup
        // returns.
        m_context->DestroyEnvironment(m_context->FindEnvironment(5));
        m_context->DestroyEnvironment(m_context->FindEnvironment(6));
        Sphere(5, {0, 0, 0}, 0, smallFirst ? 10.0f : 20.0f);
        Sphere(6, {0, 0, 0}, 0, smallFirst ? 20.0f : 10.0f);
        // At distance 5 the weights are 1 - 25 / 100 and 1 - 25 / 400. Both pass one half, so the
        // heavier must win whether it was created first or second.
        Frame({5, 0, 0});  // 0.75 and 0.9375
        EXPECT_EQ(m_context->GetCurrentEnvironmentId(), smallFirst ? 6u : 5u);
    }
}

TEST_F(EnvContextTest, TwoCloudEnvironmentsDriveTheGlobalCloudWeightNegative) {
    MapEnvCloudLayer layer{};
    for (uint64_t id : {5u, 6u}) {
        CIEnvironment* env = Sphere(id, {0, 0, 0}, 0, 10);
        env->SetFlags(MAP_ENV_DATA_CLOUDS);
        env->SetCloudLayers(&layer, 1);
    }
    m_context->Global()->SetCloudLayers(&layer, 1);
    // Each environment's weight is taken off the global one in turn, 1 - 0.6 - 0.6 = -0.2, and the
    // result is not held at 0. Code that reads this weight has to expect negative values.
    Frame({std::sqrt(40.0f), 0, 0});  // 0.6 each
    EXPECT_NEAR(m_context->Global()->GetCloudWeight(), -0.2f, 1e-5f);
}

TEST_F(EnvContextTest, EffectGoesToPostProcessingAndItsClockWraps) {
    MapEnvEffect effect;
    MapEnvEffectDefault(&effect);
    effect.glow[0] = 0.5f;
    effect.focalDepth = 1234;
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
        m_context->Global()->SetEffect(g, effect);
    // Drops the calls made while the context was set up, so that the comparison below covers
    // exactly one frame, including the order of its calls.
    m_postProc.calls.clear();
    Frame({0, 0, 0});
    EXPECT_EQ(m_postProc.calls, (std::vector<std::string>{"Bloom", "ColourGrade", "DofRange", "ShadowFade",
                                                          "Distortion", "Update"}));
    EXPECT_FLOAT_NEAR(m_postProc.focalDepth, 1234);
    EXPECT_FLOAT_NEAR(m_postProc.distortion[2], 0);  // not under water
    EXPECT_FLOAT_NEAR(m_context->GetGlowBrightness(), 0.5f * 0.33f);
    // The first frame added 0.1, so three steps of 1200 bring the clock to 3600.1 without a wrap.
    // The next frame sets it to 0 instead of adding its 1 second.
    for (int i = 0; i < 3; ++i)
        Frame({0, 0, 0}, {0, 0, -100}, 1200);
    EXPECT_FLOAT_NEAR(m_context->Effect().Clock(), 3600.1f);
    Frame({0, 0, 0}, {0, 0, -100}, 1);
    EXPECT_FLOAT_NEAR(m_context->Effect().Clock(), 0);
    // Under water the distortion follows the view.
    Frame({0, 0, 0}, {0, 0, 5});
    EXPECT_FLOAT_NEAR(m_postProc.distortion[2], 0.15f * 0.25f);
    // Disabled: neutral values, then an update of 0.1.
    m_context->SetEffectEnabled(false);
    EXPECT_FLOAT_NEAR(m_postProc.glow0, 0);
    EXPECT_FLOAT_NEAR(m_postProc.focalDepth, 6000);
    EXPECT_EQ(m_postProc.tint0, 1);
    EXPECT_FLOAT_NEAR(m_postProc.lastDt, 0.1f);
    m_postProc.calls.clear();
    Frame({0, 0, 0});
    EXPECT_EQ(m_postProc.calls, (std::vector<std::string>{"Update"}));
}

TEST_F(EnvContextTest, DisablingHazeClearsTheFogAndEnablingSendsItAgain) {
    SetHazeAll(m_context->Global(), HazeOf(0.3f));
    Frame({0, 0, 0});
    // Kept as a starting count, so the checks below measure only what the switch changes and not
    // how often a frame sends haze.
    const int sent = m_device.hazeCount;
    m_context->SetHazeEnabled(false);
    EXPECT_EQ(m_device.clearCount, 1);
    Frame({0, 0, 0});
    EXPECT_EQ(m_device.hazeCount, sent);
    // Enabling sends the haze resolved earlier straight away, without waiting for a frame, hence
    // exactly one more send with the old colour.
    m_context->SetHazeEnabled(true);
    EXPECT_EQ(m_device.hazeCount, sent + 1);
    EXPECT_NEAR(m_device.nearColor[0], 0.3f, 1e-6f);
}

// Records only the file and the surface number of each send. The file is kept as a pointer and not
// as text, which allows the identity check against the file table.
class CRecordingWater final : public IEnvWaterTarget {
public:
    void SetMaterial(const wchar* file, const wchar* const*, uint32_t, const uint32_t*, const MaterialValue*,
                     uint32_t, uint32_t surface) override {
        sent.push_back({file, surface});
    }
    std::vector<std::pair<const wchar*, uint32_t>> sent;
};

TEST_F(EnvContextTest, TheWaterMaterialIsSentOncePerView) {
    CRecordingWater water;
    m_context->SetWaterTarget(&water);
    MapEnvWater record;
    MapEnvWaterDefault(&record);
    record.material = CMaterialData(u"Water/sea.mat", nullptr, 0, nullptr, nullptr, 0);
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
        m_context->Global()->SetWater(g, record);
    Frame({0, 0, 0});
    Frame({0, 0, 0});
    ASSERT_EQ(water.sent.size(), 1u);
    EXPECT_EQ(water.sent[0].second, 1u);  // above water
    // Going under water changes the surface from 1 to 0, which forces a second send although the
    // material is the same. The repeated frame after it must send nothing.
    Frame({0, 0, 0}, {0, 0, 10});
    Frame({0, 0, 0}, {0, 0, 10});
    ASSERT_EQ(water.sent.size(), 2u);
    EXPECT_EQ(water.sent[1].second, 0u);
    // Compares pointers: interning the same name again gives the same entry, so equality shows
    // that the material carries the file table's own string.
    EXPECT_EQ(water.sent[1].first, FileTableIntern(u"Water/sea.mat"));
    MapEnvWaterParams params;
    m_context->GetCurrentWater(&params);
    uint32_t flags;
    // The parameters are raw bytes, so the leading four are copied out; reading them through a
    // cast pointer would break the aliasing rules.
    memcpy(&flags, params.bytes, 4);
    EXPECT_EQ(flags, 1u);
}

TEST_F(EnvContextTest, WindWithoutSpeedKeepsALengthOf0001BeforeTheGust) {
    MapEnvWind wind{90, 0, 0, 0, 0, 0, 0};
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
        m_context->Global()->SetWind(g, wind);
    Frame({0, 0, 0});
    // Even at zero speed the wind is not a zero vector. The small length keeps the direction
    // readable, here along +y.
    const float len = std::sqrt(m_device.wind[0] * m_device.wind[0] + m_device.wind[1] * m_device.wind[1] +
                                m_device.wind[2] * m_device.wind[2]);
    EXPECT_NEAR(len, 0.0001f, 1e-7f);
    EXPECT_NEAR(m_device.wind[1], 0.0001f, 1e-7f);  // azimuth 90: along +y
    EXPECT_FLOAT_NEAR(m_device.gust, 0);
    // With a gust the model force grows by it along the direction.
    wind = MapEnvWind{0, 0, 100, 0, 1, 0, 1000};
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
        m_context->Global()->SetWind(g, wind);
    Frame({0, 0, 0});
    EXPECT_NEAR(m_device.wind[0], 1000, 1e-2f);
    EXPECT_GT(m_device.gust, 0);
    // The device gets the wind and the gust separately, whereas the models get one vector. With
    // azimuth 0 both lie along +x and simply add up.
    EXPECT_NEAR(ModelGetWindForce().x, 1000 + m_device.gust, 1e-2f);
}

TEST_F(EnvContextTest, ResetRestartsEveryTransition) {
    CIEnvironment* env = Sphere(5, {0, 0, 0}, 0, 10);
    m_context->CreateEnvironment(9, ENV_ZONE_SCRIPT);
    env->SetBindTarget(9);
    env->StartTransition(1, 1);
    // Leaves the transition part way, so the reset has a running one to restart.
    env->AdvanceTransition(0.5f);
    m_context->ResetEnvironments();
    EXPECT_FLOAT_NEAR(env->GetGoal(), 0);
    EXPECT_FLOAT_NEAR(env->GetFraction(), 0);
}

TEST_F(EnvContextTest, TheSkyBoxFadesFromDayTowardsNight) {
    Frame({0, 0, 0});
    EXPECT_EQ(m_context->GetSkyShow().kind, EnvSkyShow::MODE);
    EXPECT_EQ(m_context->GetSkyShow().first, ENV_SKY_DAY);
    m_context->SetTime(0.5f);
    // Time 0.5 lies between day and night, so the sky box no longer shows a single mode but a
    // pair, with the fade factor saying how far it has moved.
    Frame({0, 0, 0}, {0, 0, -100}, 0.1f);
    Frame({0, 0, 0}, {0, 0, -100}, 0.5f);
    EXPECT_FLOAT_NEAR(m_context->GetSkyFade(), 0.75f);
    EXPECT_EQ(m_context->GetSkyShow().kind, EnvSkyShow::FADE);
    // A sky flagged environment brings the flagged modes.
    MapEnvSky sky;
    MapEnvSkyDefault(&sky);
    sky.flags = 1;
    m_context->Global()->SetSky(sky);
    m_context->SetTime(0);
    // Ten frames of 0.5 make 5 seconds, enough for the sky presence to reach 1 and for the fade to
    // end in a single mode again.
    for (int i = 0; i < 10; ++i)
        Frame({0, 0, 0}, {0, 0, -100}, 0.5f);
    EXPECT_FLOAT_NEAR(m_context->GetSkyPresence(), 1);
    EXPECT_EQ(m_context->GetSkyShow().kind, EnvSkyShow::MODE);
    EXPECT_EQ(m_context->GetSkyShow().first, ENV_SKY_NIGHT_FLAGGED);
}

TEST_F(EnvContextTest, PhasesAccumulateByTheirRateAtTheTimeOfDay) {
    // The pair of rates is the key: asking again with the same pair returns the same value. The
    // loop below uses 0 as the second rate, so none of its 300 pairs matches this one.
    float* phase = m_context->GetPhase(1, 3);
    EXPECT_EQ(m_context->GetPhase(1, 3), phase);
    // Later phases do not move the first one.
    for (int i = 0; i < 300; ++i)
        m_context->GetPhase(float(i), 0);
    m_context->SetTime(0.5f);
    // At time 0.5 the rate is halfway between 1 and 3, so 2, and a frame of 2 seconds adds 2 x 2 =
    // 4 to a phase that started at 0.
    Frame({0, 0, 0}, {0, 0, -100}, 2);
    EXPECT_FLOAT_NEAR(*phase, 4);
}

}  // namespace

namespace {

TEST(EnvModuleTest, TheModuleMadeByItsRecordReachesTheRenderers) {
    MapFileTableAcquire();
    {
        // The recorders come before the module, whose context calls them as it is made, and the
        // inner block ends their life before the file table is released.
        EnvTest::CRecordingDevice device;
        EnvTest::CRecordingPostProc postProc;
        const MapModuleInfo* info = EnvironmentModuleInfo();
        IMapModule* module = info->create(nullptr, nullptr, nullptr);
        ASSERT_NE(module, nullptr);
        auto* context = static_cast<CEnvContext*>(static_cast<IEnvContext*>(module));
        // Nothing here calls SetServices, so the match shows that the record's create function
        // connected the renderers itself.
        EXPECT_EQ(context->Services(), EnvGrServices());
        info->destroy(module);
    }
    MapFileTableRelease();
}

}  // namespace

TEST_F(EnvContextTest, AnEnvironmentWithoutRingsAddsNothingToTheRings) {
    MapEnvColoredLightRings rings;
    MapEnvColoredLightRingsDefault(&rings);
    // The default for this channel is 200, so any share taken from the global rings would lift the
    // result above 100.
    rings.lightColors[1][2] = 100;
    CIEnvironment* ringed = Sphere(5, {0, 0, 0}, 50, 60);
    ringed->SetFlags(ringed->GetFlags() | MAP_ENV_DATA_COLORED_LIGHT_RINGS);
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
        ringed->SetColoredLightRings(g, rings);
    Sphere(6, {0, 0, 0}, 50, 60);
    // Both at full weight: the ringed one alone makes the rings; the other
    // neither adds the global's rings nor leaves room for them.
    Frame({0, 0, 0});
    EXPECT_EQ(m_context->GetRings().lightColors[1][2], 100);
}
