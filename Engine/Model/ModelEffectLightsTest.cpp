/*
 * Drives the wind and light managers through their free functions and checks the graphics calls
 * they cause. The fixture gives each test fresh managers and a recording graphics object, whose
 * level decides how many entries are served. Most tests fill blocks, step the time by hand and
 * compare the log since the last look, so the order of calls matters as well as their values.
 * Other tests check the priority formula, the allowed counts and the file record layout directly.
 */
#include "Engine/Model/ModelEffectLights.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

using namespace NModel;
using namespace ModelTest;

namespace {

// Unit length, as the direction term of the priority expects.
const Vec3 FORWARD = {1, 0, 0};
const Vec3 ORIGIN = {0, 0, 0};

class ModelEffectLightsTest : public testing::Test {
protected:
    // The managers are process-wide, so anything left from earlier is removed first. Init must
    // follow because an update asserts that its manager exists.
    void SetUp() override {
        ModelEffectWindShutdown();
        ModelEffectLightShutdown();
        ModelEffectWindInit();
        ModelEffectLightInit();
    }
    // The managers go first, since their destructors release the objects still held by entries;
    // only then can the live count be 0.
    void TearDown() override {
        ModelEffectWindShutdown();
        ModelEffectLightShutdown();
        EXPECT_EQ(m_graphics.liveEffects, 0);
    }
    // Takes near before far, while the struct starts with far, intensity and near. The whole block
    // is assigned because Acquire doesn't clear it.
    ModelEffectWindData* Wind(float nearDistance, float farDistance, float intensity, const Vec3& position) {
        ModelEffectWindData* data = ModelEffectWindAcquire();
        EXPECT_TRUE(data);
        *data = {farDistance, intensity, nearDistance, position, nullptr};
        return data;
    }
    // The calls logged since the last look.
    std::vector<std::string> Calls() {
        // Copies the log from the last seen position and moves that position to the end. A bare
        // call to this method therefore discards the calls made so far.
        std::vector<std::string> calls(m_graphics.calls.begin() + static_cast<long>(m_seen), m_graphics.calls.end());
        m_seen = m_graphics.calls.size();
        return calls;
    }
    void UpdateWinds(float dt) { ModelEffectWindUpdate(FORWARD, ORIGIN, dt); }

    CRecordingGraphics m_graphics;
    size_t m_seen = 0;
};

}  // namespace

TEST_F(ModelEffectLightsTest, PriorityWeighsSizeStrengthClosenessAndDirection) {
    // h is 8000, so size gives 3; intensity 2 is capped and gives 3; 24000 beyond h leaves no
    // closeness; facing gives 5.
    const ModelEffectWindData ahead = {16000, 2, 0, {32000, 0, 0}, nullptr};
    EXPECT_FLOAT_NEAR(ModelEffectWindPriority(ahead, FORWARD, ORIGIN), 11.0f);
    // Only the direction changes sign, from +5 to -5, which takes 10 off the score.
    const ModelEffectWindData behind = {16000, 2, 0, {-32000, 0, 0}, nullptr};
    EXPECT_FLOAT_NEAR(ModelEffectWindPriority(behind, FORWARD, ORIGIN), 1.0f);
    // At the view position: full closeness, no direction.
    const ModelEffectWindData here = {0, 0, 0, {0, 0, 0}, nullptr};
    EXPECT_FLOAT_NEAR(ModelEffectWindPriority(here, FORWARD, ORIGIN), 8.0f);
    // A light's strength is the mean of its colour bytes times its intensity.
    ModelEffectLightData light = {{255, 0, 0}, 0, 3, 0, {0, 0, 0}, nullptr};
    // One full byte of three has mean 1/3, and intensity 3 lifts the strength to exactly 1, the
    // cap.
    EXPECT_NEAR(ModelEffectLightPriority(light, FORWARD, ORIGIN), 8.0f + 3.0f * (1.0f / 3.0f) * 3.0f, 1e-5f);
}

// The distance of a light follows its three colour bytes directly at offset 11, where an unpacked
// struct would pad to 12.
TEST_F(ModelEffectLightsTest, FileRecordsArePacked) {
    EXPECT_EQ(offsetof(ModelEffectWind, farDistance), 8u);
    EXPECT_EQ(offsetof(ModelEffectWind, intensity), 12u);
    EXPECT_EQ(offsetof(ModelEffectWind, nearDistance), 16u);
    EXPECT_EQ(offsetof(ModelEffectLight, color), 8u);
    EXPECT_EQ(offsetof(ModelEffectLight, farDistance), 11u);
    EXPECT_EQ(offsetof(ModelEffectLight, intensity), 15u);
    EXPECT_EQ(offsetof(ModelEffectLight, nearDistance), 19u);
}

TEST_F(ModelEffectLightsTest, AllowedCountsFollowTheEffectLevel) {
    // The index is the level; level 4 shows that the counts stop growing after 3.
    const uint32_t winds[] = {0, 0, 2, 4, 4};
    const uint32_t lights[] = {3, 3, 6, 9, 9};
    for (uint32_t level = 0; level < 5; ++level) {
        EXPECT_EQ(ModelEffectWindsAllowed(level), winds[level]) << level;
        EXPECT_EQ(ModelEffectLightsAllowed(level), lights[level]) << level;
    }
}

TEST_F(ModelEffectLightsTest, BestWindsAreServedAndFadeInWithOnlyChangedParameters) {
    Wind(0, 16000, 2, {32000, 0, 0});   // priority 11
    Wind(0, 16000, 2, {-32000, 0, 0});  // priority 1: waits
    // Size 0.375, strength 1.5, full closeness 8 because it lies within h, and facing 5.
    Wind(0, 2000, 0.5f, {1000, 0, 0});  // priority 14.875
    // No winds are allowed at this level, so three held records still cause no calls.
    m_graphics.level = 1;
    UpdateWinds(0.016f);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ModelEffectWindEntryCount(), 0u);

    m_graphics.level = 2;
    UpdateWinds(0.016f);
    // Just the creation is logged: an entry that takes a record in one update is first advanced in
    // the next.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create wind", "create wind"}));
    // A fade time of 0.05 gives weight 0.5. The first entry took the best record, so wind#0 is the
    // one with priority 14.875.
    UpdateWinds(0.05f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetDistances(0,2000)", "wind#0 SetPosition(1000,0,0)",
                                                 "wind#0 SetStrength(0.25)", "wind#1 SetDistances(0,16000)",
                                                 "wind#1 SetPosition(32000,0,0)", "wind#1 SetStrength(1)"}));
    // The time adds up to 0.11 and the weight is capped at 1, so both winds reach their full
    // intensity. Distances and positions are unchanged and aren't sent again.
    UpdateWinds(0.06f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetStrength(0.5)", "wind#1 SetStrength(2)"}));
    UpdateWinds(0.016f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ModelEffectLightsTest, ReleasedWindFadesOutAndItsObjectServesTheNextRecord) {
    m_graphics.level = 2;
    ModelEffectWindData* first = Wind(0, 16000, 2, {32000, 0, 0});
    // Occupies the second entry throughout, so the record acquired later has to wait for the entry
    // of the released wind.
    Wind(0, 16000, 2, {-32000, 0, 0});
    UpdateWinds(0.016f);
    UpdateWinds(0.1f);  // on at a fade time of 0.1: the release fades it from 0.2
    Calls();
    ModelEffectWindRelease(first);
    EXPECT_EQ(ModelEffectWindRecordsInUse(), 1u);
    // The fade time drops from 0.2 to 0.1, which is weight 0.5 of the last strength 2.
    UpdateWinds(0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetStrength(1)"}));
    Wind(0, 100, 1, {10, 0, 0});
    UpdateWinds(0.1f);
    // Switched off at the end of the fade; the entry takes a record only later.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetEnabled(0)"}));
    UpdateWinds(0.016f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetEnabled(1)"}));
    // 0.016 on the new fade in gives weight 0.16 for intensity 1.
    UpdateWinds(0.016f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetDistances(0,100)", "wind#0 SetPosition(10,0,0)",
                                                 "wind#0 SetStrength(0.16)"}));
}

TEST_F(ModelEffectLightsTest, RecordsAreLimitedAndALoweredLevelDropsEntriesAtOnce) {
    std::vector<ModelEffectWindData*> held;
    for (uint32_t i = 0; i < MAX_EFFECT_WIND_RECORDS; ++i)
        held.push_back(Wind(0, 100, 1, {static_cast<float>(i), 0, 0}));
    // All 30 records are lent out, so one more request gets null.
    EXPECT_FALSE(ModelEffectWindAcquire());
    // A record held but not served is only freed.
    ModelEffectWindRelease(held.back());
    held.pop_back();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ModelEffectWindRecordsInUse(), MAX_EFFECT_WIND_RECORDS - 1);
    // The record just freed is the only one available, so the pool is full again.
    held.push_back(ModelEffectWindAcquire());
    EXPECT_TRUE(held.back());

    m_graphics.level = 3;
    UpdateWinds(0.016f);
    EXPECT_EQ(ModelEffectWindEntryCount(), 4u);
    Calls();
    m_graphics.level = 1;
    // The four entries go in a single update with no fade steps, yet the 30 records stay held by
    // their owners.
    UpdateWinds(0.016f);
    EXPECT_EQ(ModelEffectWindEntryCount(), 0u);
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wind#0 Release()"), 1);
    EXPECT_EQ(m_graphics.liveEffects, 0);
    EXPECT_EQ(ModelEffectWindRecordsInUse(), MAX_EFFECT_WIND_RECORDS);
    // The waiting records are served again when the level allows.
    m_graphics.level = 2;
    // The entries are new and have no objects, so two winds are created again.
    UpdateWinds(0.016f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create wind", "create wind"}));
    ModelEffectWindRelease(nullptr);
}

TEST_F(ModelEffectLightsTest, LightColourBytesTurnIntoTheColourVectorWithTheFadedIntensity) {
    m_graphics.level = 1;
    ModelEffectLightData* light = ModelEffectLightAcquire();
    ASSERT_TRUE(light);
    *light = {{0, 0, 255}, 500, 4, 100, {5, 6, 7}, nullptr};
    ModelEffectLightUpdate(FORWARD, ORIGIN, 0.016f);
    EXPECT_EQ(ModelEffectLightEntryCount(), 3u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create light"}));
    // A step of 0.2 would give weight 2; it is capped, so the light gets its full intensity 4 in
    // one update.
    ModelEffectLightUpdate(FORWARD, ORIGIN, 0.2f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"light#0 SetDistances(100,500)", "light#0 SetPosition(5,6,7)",
                                                 "light#0 SetColor(1,0,0,4)"}));
    // The holder writes straight into the block and the next update notices the difference;
    // nothing else has to be called.
    light->color[1] = 255;
    ModelEffectLightUpdate(FORWARD, ORIGIN, 0.016f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"light#0 SetColor(1,1,0,4)"}));
    ModelEffectLightRelease(light);
    // Half the fade is over, so intensity 4 becomes 2. The colour comes from the entry's own copy,
    // as the record is already free.
    ModelEffectLightUpdate(FORWARD, ORIGIN, 0.1f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"light#0 SetColor(1,1,0,2)"}));
}

// The model runtime's frame hands the managers the game's time: nothing
// fades while the game stands still, and a slowed game fades slower.
TEST_F(ModelEffectLightsTest, TheFrameFadesLightsAndWindsByTheScaledTime) {
    ModelEffectLightData* light = ModelEffectLightAcquire();
    ASSERT_TRUE(light);
    *light = {{0, 0, 255}, 500, 4, 100, {5, 6, 7}, nullptr};
    Wind(0, 16000, 2, {32000, 0, 0});
    m_graphics.level = 2;
    ModelUpdate(false, 0.016f, 1.0f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create light", "create wind"}));
    // An update with a step of 0 would already have handed over distances and positions, so the
    // empty log shows that the managers weren't updated at all.
    ModelUpdate(false, 0.1f, 0.0f);
    EXPECT_TRUE(Calls().empty());
    // 0.1 at scale 0.25 is a step of 0.025 and weight 0.25: the light's 4 becomes 1 and the wind's
    // 2 becomes 0.5.
    ModelUpdate(false, 0.1f, 0.25f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"light#0 SetDistances(100,500)", "light#0 SetPosition(5,6,7)",
                                                 "light#0 SetColor(1,0,0,1)", "wind#1 SetDistances(0,16000)",
                                                 "wind#1 SetPosition(32000,0,0)", "wind#1 SetStrength(0.5)"}));
    ModelEffectLightRelease(light);
}

// A wind let go while it fades in fades out from where it stood; a new
// scene is handed over once.
TEST_F(ModelEffectLightsTest, AWindReleasedWhileFadingInFadesOutFromItsWeight) {
    m_graphics.level = 2;
    ModelEffectWindData* wind = Wind(0, 100, 8, {10, 0, 0});
    UpdateWinds(0.016f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create wind"}));
    // The managers compare and pass on the scene pointer without reading through it, so any
    // distinct address will do.
    int sceneToken = 0;
    wind->scene = reinterpret_cast<CIGrScene*>(&sceneToken);
    // The steps in this test are binary fractions, which keeps the logged numbers exact: 0.0625
    // gives weight 0.625, and 8 * 0.625 is 5.
    UpdateWinds(0.0625f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetDistances(0,100)", "wind#0 SetPosition(10,0,0)",
                                                 "wind#0 SetScene(scene)", "wind#0 SetStrength(5)"}));
    UpdateWinds(0.03125f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetStrength(7.5)"}));
    ModelEffectWindRelease(wind);
    // The fade time stood at 0.09375 and falls to 0.0625, weight 0.3125. It scales the last
    // strength 7.5, not the intensity 8, which gives 2.34375.
    UpdateWinds(0.03125f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetStrength(2.34375)"}));
    UpdateWinds(0.0625f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"wind#0 SetEnabled(0)"})) << "off when the weight reaches 0";
    // The entry is unused and no record is in use, so the update has nothing to do.
    UpdateWinds(0.03125f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ModelEffectLightsTest, PriorityTermsBetweenTheirBounds) {
    struct Case {
        ModelEffectWindData wind;
        Vec3 viewPosition;
        float priority;
        // Comes last with a default so that most cases can leave it out.
        Vec3 viewVector = FORWARD;
    };
    // h 1000: size 0.125; intensity 0.5; 6000 beyond h: closeness 0.5.
    const Case cases[] = {
        {{2000, 0.5f, 0, {7000, 0, 0}, nullptr}, ORIGIN, 0.375f + 1.5f + 4.0f + 5.0f},
        {{3000, 0.5f, 1000, {7000, 0, 0}, nullptr}, ORIGIN, 0.375f + 1.5f + 4.0f + 5.0f},
        {{2000, 0.5f, 0, {1000, 7000, 0}, nullptr}, {1000, 0, 0}, 0.375f + 1.5f + 4.0f},  // off to the side
        {{2000, 0.5f, 0, {500, 0, 0}, nullptr}, ORIGIN, 0.375f + 1.5f + 8.0f + 5.0f},     // within h
        {{2000, 0.5f, 0, {1000.5f, 0, 0}, nullptr}, ORIGIN, 0.375f + 1.5f + 8.0f * (1.0f - 0.5f / 12000) + 5.0f},
        {{20000, 0.5f, 0, {0, 0, 0}, nullptr}, ORIGIN, 3.0f + 1.5f + 8.0f},  // size 1.25 counts as 1
        {{0, 0, 0, {0, 0, 0}, nullptr}, ORIGIN, 8.0f, {0, 0.6f, 0.8f}},    // at the view: no direction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ModelEffectWindPriority(c.wind, c.viewVector, c.viewPosition), c.priority, 1e-5f)
            << c.wind.position.x << "," << c.wind.position.y;
    // The bytes average 0.4 and intensity 2 makes that 0.8, below the cap; size and direction add
    // nothing.
    const ModelEffectLightData light = {{51, 102, 153}, 0, 2, 0, {0, 0, 0}, nullptr};
    EXPECT_NEAR(ModelEffectLightPriority(light, FORWARD, ORIGIN), 3.0f * 0.8f + 8.0f, 1e-4f);
}
