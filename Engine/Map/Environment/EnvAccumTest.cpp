/*
 * Feeds hand-made environment records and weights into the accumulators and compares the resolved
 * blend with values worked out by hand. Two endings are covered: Resolve, which demands that full
 * weight was gathered, and ResolveWithFill, which gives the missing weight to a fill record. The
 * colour packing and light direction helpers are also called directly, because the blended results
 * depend on their rounding and angle rules.
 */
#include "Engine/Map/Environment/EnvAccum.h"

#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// Holds the map file table open around each test, since the water test interns material names in
// it. Acquire and release have to stay paired.
class EnvAccumTest : public testing::Test {
protected:
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override { MapFileTableRelease(); }
};

TEST_F(EnvAccumTest, EffectBlendsEveryFieldByWeight) {
    MapEnvEffect a, b;
    MapEnvEffectDefault(&a);
    MapEnvEffectDefault(&b);
    a.focalDepth = 1000;
    b.focalDepth = 5000;
    a.focalRange = 0;
    b.focalRange = 400;
    a.glow[1] = 0.4f;
    b.glow[1] = 0.8f;
    CEnvEffectAccum acc;
    // Weights 0.25 and 0.75 give 1000 x 0.25 + 5000 x 0.75 = 4000 for the depth and 0.1 + 0.6 =
    // 0.7 for the glow. The modifier is blended the same way: 1 x 0.25 + 0 x 0.75.
    acc.Accumulate(a, 1, 0.25f);
    acc.Accumulate(b, 0, 0.75f);
    MapEnvEffect out;
    float mod;
    acc.Resolve(&out, &mod);
    EXPECT_FLOAT_NEAR(out.focalDepth, 4000);
    EXPECT_FLOAT_NEAR(out.focalRange, 300);
    EXPECT_FLOAT_NEAR(out.glow[1], 0.7f);
    EXPECT_FLOAT_NEAR(out.saturation, 1);
    EXPECT_FLOAT_NEAR(mod, 0.25f);
}

TEST_F(EnvAccumTest, FillWithoutContributionGivesTheFillExactly) {
    MapEnvHaze fill;
    MapEnvHazeDefault(&fill);
    fill.distRange[1] = 1234;
    fill.nearColor[0] = 0.3f;
    const float ranges[4] = {1, 2, 3, 4};
    CEnvHazeAccum acc;
    MapEnvHaze out;
    float mod, outRanges[4];
    acc.ResolveWithFill(fill, ranges, &out, &mod, outRanges);
    // A byte comparison leaves no room for rounding, so with nothing accumulated the fill has to
    // come through bit for bit.
    EXPECT_EQ(memcmp(&out, &fill, sizeof(out)), 0);
    EXPECT_FLOAT_NEAR(mod, 1);
    EXPECT_FLOAT_NEAR(outRanges[3], 4);
}

TEST_F(EnvAccumTest, ResolveBelowFullWeightStops) {
    CEnvWindAccum acc;
    MapEnvWind wind{};
    acc.Accumulate(wind, 0.5f);
    MapEnvWind out;
    // Only half the weight was gathered. The second argument is matched against the assertion's
    // output, so rewording that assertion breaks this test.
    EXPECT_DEATH(acc.Resolve(&out), "m_totalWeight >= 1.0f");
}

TEST_F(EnvAccumTest, WaterPicksTheHeaviestEarliestContributor) {
    MapEnvWater a, b, c;
    MapEnvWaterDefault(&a);
    MapEnvWaterDefault(&b);
    MapEnvWaterDefault(&c);
    a.animAmplitude = 1;
    b.animAmplitude = 2;
    c.animAmplitude = 3;
    const wchar* texture = u"Water/a.dds";
    a.material = CMaterialData(u"Water/a.mat", &texture, 1, nullptr, nullptr, 0);
    b.material = CMaterialData(u"Water/b.mat", nullptr, 0, nullptr, nullptr, 0);
    c.material = CMaterialData(u"Water/c.mat", nullptr, 0, nullptr, nullptr, 0);
    a.bumpAmount = 100;
    b.bumpAmount = 200;
    CEnvWaterAccum acc;
    // The two tie at 0.4 and the earlier one keeps the pick, so amplitude and material come from
    // the first record. Plain numbers still blend: 100 x 0.4 + 200 x 0.4 + 0 x 0.2 = 120.
    acc.Accumulate(a, 0.4f);
    acc.Accumulate(b, 0.4f);
    MapEnvWater out;
    MapEnvWaterDefault(&out);
    MapEnvWater fill;
    MapEnvWaterDefault(&fill);
    fill.bumpAmount = 0;
    fill.animAmplitude = 9;
    acc.ResolveWithFill(fill, &out);
    // The fill weighs 0.2: it is lighter, so it picks nothing.
    EXPECT_FLOAT_NEAR(out.animAmplitude, 1);
    EXPECT_EQ(out.material.GetMaterialFile(), FileTableIntern(u"Water/a.mat"));
    EXPECT_FLOAT_NEAR(out.bumpAmount, 120);
    acc.Reset();
    acc.Accumulate(a, 0.4f);
    acc.Accumulate(b, 0.4f);
    // The weights now add up to 1.21, which Resolve accepts, as it only refuses less than 1. A
    // lead of 0.01 is enough to win the pick.
    acc.Accumulate(c, 0.41f);
    acc.Resolve(&out);
    EXPECT_FLOAT_NEAR(out.animAmplitude, 3);
    EXPECT_EQ(out.material.GetMaterialFile(), FileTableIntern(u"Water/c.mat"));
}

TEST_F(EnvAccumTest, RingColoursTruncateAndWaterColoursRound) {
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    uint8_t floor[4], round[4];
    EnvPackColorFloor4(half, floor);
    EnvPackColorRound4(half, round);
    // 0.5 x 255 is 127.5, the value where truncating and rounding part.
    EXPECT_EQ(floor[0], 127);
    EXPECT_EQ(round[0], 128);
    // Through the accumulators: black and white at equal weights.
    MapEnvColoredLightRings black, white;
    MapEnvColoredLightRingsDefault(&black);
    MapEnvColoredLightRingsDefault(&white);
    memset(black.lightColors, 0, sizeof(black.lightColors));
    memset(white.lightColors, 255, sizeof(white.lightColors));
    CEnvRingsAccum rings;
    rings.Accumulate(black, 1, 0.5f);
    rings.Accumulate(white, 1, 0.5f);
    MapEnvColoredLightRings out;
    float mod;
    // The weights already reach 1, so the black fill adds nothing and white at half weight
    // truncates to 127.
    rings.ResolveWithFill(black, &out, &mod);
    EXPECT_EQ(out.lightColors[3][2], 127);
    MapEnvWater w0, w1, wout;
    MapEnvWaterDefault(&w0);
    MapEnvWaterDefault(&w1);
    MapEnvWaterDefault(&wout);
    memset(w0.patternColor, 0, 4);
    memset(w1.patternColor, 255, 4);
    CEnvWaterAccum water;
    water.Accumulate(w0, 0.5f);
    water.Accumulate(w1, 0.5f);
    water.Resolve(&wout);
    EXPECT_EQ(wout.patternColor[1], 128);
    // Unpacking swaps blue and red.
    const uint8_t bgra[4] = {10, 20, 30, 40};
    float rgba[4];
    EnvUnpackColor4(bgra, rgba);
    EXPECT_FLOAT_NEAR(rgba[0], 30 / 255.0f);
    EXPECT_FLOAT_NEAR(rgba[2], 10 / 255.0f);
}

TEST_F(EnvAccumTest, ColourPackingRejectsChannelsAboveOne) {
    const float bright[4] = {0.2f, 1.5f, 0.2f, 0.2f};
    uint8_t out[4];
    EXPECT_DEATH(EnvPackColorRound4(bright, out), "color <= 1.0f");
    // Blending can overshoot by a rounding step; that counts as 1.
    const float hair[4] = {1.00001f, 1, 1, 1};
    EnvPackColorFloor4(hair, out);
    EXPECT_EQ(out[2], 255);
}

TEST_F(EnvAccumTest, CharacterLightingCountsDisabledWeightButNotItsValues) {
    MapEnvLightingChar on{1, 0.5f, 2, 0.4f, 1, 0.2f};
    MapEnvLightingChar off{0, 1, 1, 0, 1, 0};
    CEnvLightingCharAccum acc;
    // The disabled record carries full weight, which satisfies Resolve, yet its sun scale of 1
    // must not show up in the result.
    acc.Accumulate(off, 1);
    MapEnvLightingChar out;
    acc.Resolve(&out);
    EXPECT_EQ(out.enabled, 0u);
    EXPECT_FLOAT_NEAR(out.sunScale, 0);
    acc.Reset();
    acc.Accumulate(on, 0.5f);
    acc.ResolveWithFill(off, &out);
    // One enabled contributor is enough to enable the result. The disabled fill adds no values, so
    // the sun scale is 0.5 x 2 = 1 and the saturation 0.5 x 0.5 = 0.25.
    EXPECT_EQ(out.enabled, 1u);
    EXPECT_FLOAT_NEAR(out.sunScale, 1);
    EXPECT_FLOAT_NEAR(out.saturation, 0.25f);
}

TEST_F(EnvAccumTest, LightingLeavesPresentFlagsAndSkyLeavesFlags) {
    MapEnvLighting a;
    MapEnvLightingDefault(&a);
    a.present[3] = 0;
    CEnvLightingAccum acc;
    acc.Accumulate(a, 1, 1);
    MapEnvLighting out;
    MapEnvLightingDefault(&out);
    float mod;
    acc.Resolve(&out, &mod);
    // The contributor cleared this flag, but the output keeps the value it had before the resolve.
    EXPECT_EQ(out.present[3], 1);
    // Azimuths are not wrapped to a single turn: 516 stays 516.
    EXPECT_FLOAT_NEAR(out.azimuths[4], 516);
    MapEnvSky sky, skyOut;
    MapEnvSkyDefault(&sky);
    MapEnvSkyDefault(&skyOut);
    sky.flags = 1;
    skyOut.flags = 7;
    CEnvSkyAccum skyAcc;
    skyAcc.Accumulate(sky, 1, 0.5f);
    float presence;
    skyAcc.ResolveWithFill(sky, 0, &skyOut, &presence);
    EXPECT_EQ(skyOut.flags, 7u);
    // Presence 1 at weight 0.5 plus the fill's presence 0 at the remaining 0.5.
    EXPECT_FLOAT_NEAR(presence, 0.5f);
    EXPECT_FLOAT_NEAR(skyOut.dayHazeFalloff, 16);
}

TEST_F(EnvAccumTest, DefaultLightFourPointsLikeAzimuth156) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    float d[3], e[3];
    // 516 - 360 = 156, so both calls describe one direction. The tolerance covers the rounding of
    // sine and cosine at the larger angle.
    MapEnvLightDirection(l.azimuths[4], l.elevations[4], d);
    MapEnvLightDirection(156, 15, e);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d[i], e[i], 1e-5f);
    // At elevation 90 the direction is +z whatever the azimuth.
    MapEnvLightDirection(0, 90, d);
    EXPECT_NEAR(d[2], 1, 1e-6f);
    EXPECT_NEAR(d[0], 0, 1e-6f);
}

}  // namespace
