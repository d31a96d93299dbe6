/*
 * Checks the base content without a sequence or a scene file: a group of tracks is built in
 * memory, a small derived content records the triggers it is handed, and the tests step time by
 * hand through UpdateContent. InitContent comes first in each test, because it binds the tracks
 * that the later calls read.
 */
#include "Engine/Cinema/CinContent.h"

#include "Engine/Cinema/CinSceneFile.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Cinema;

struct Recording : CContent {
    using CContent::CContent;
    std::vector<std::pair<uint32_t, float>> triggers;
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override { triggers.push_back({id, key.time}); }
};

// A track group built in memory, as a loaded chunk holds it.
struct Group {
    // 190 lies outside the half circle on purpose, so that the wrap shows.
    std::vector<CurveKeyData> angle = {{0, 190, 0, 0}, {10, 190, 0, 0}};
    std::vector<CurveKeyData> pitch = {{0, 90, 0, 0}};
    std::vector<CurveKeyData> second = {{0, 5, 0, 0}};
    std::vector<CurveKeyData> visible = {{0, 0.3f, 0, 0}};
    std::vector<FlagKeyData> steps = {{1, 5}, {2, 7}};
    std::vector<TriggerKeyData> keys = {{0.5f, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1.0f, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                        {1.5f, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    // Two records share id 12, to show which one a look-up returns.
    std::vector<PropertyData> props = {{7, nullptr, 12}, {8, nullptr, 12}};
    std::vector<TrackData> tracks;
    TrackGroupData data = {};

    Group() {
        tracks = {
            {0, {2, angle.data()}, {0, nullptr}, {0, nullptr}, 29},
            {0, {1, pitch.data()}, {0, nullptr}, {0, nullptr}, 27},
            {0, {1, second.data()}, {0, nullptr}, {0, nullptr}, 27},
            {0, {1, visible.data()}, {0, nullptr}, {0, nullptr}, 23},
            {0, {0, nullptr}, {2, steps.data()}, {0, nullptr}, 10},
            {0, {0, nullptr}, {0, nullptr}, {3, keys.data()}, 34},
            // Curve keys on a step property: the step keys (none) are read.
            {0, {1, second.data()}, {0, nullptr}, {0, nullptr}, 0},
        };
        // The records point into the vectors above and contents keep a reference to data, so the
        // group must outlive them and a changed vector needs its track entry set again.
        data = {0x99, 0, {2, props.data()}, {static_cast<uint32_t>(tracks.size()), tracks.data()}, 11};
    }
};

TEST(CinContent, PropertiesFollowTheirModesKindsAndDefaults) {
    Group g;
    Recording c(nullptr, g.data, 11);
    c.InitContent(false);
    c.UpdateContent(0.0f, 0.25f);
    // 190 - 360 = -170.
    EXPECT_FLOAT_NEAR(c.GetValue(29), -170.0f);  // wrapped
    EXPECT_FLOAT_NEAR(c.GetValue(27), 85.0f);    // clamped; the first track of two
    EXPECT_FLOAT_NEAR(c.GetValue(23), 0.0f);     // a step property with curve keys: its default
    EXPECT_FLOAT_NEAR(c.GetValue(13), 75.0f);    // no track: the default
    EXPECT_FLOAT_NEAR(c.GetValue(0), 1.0f);      // wrong key kind: the default
    // Before the first key at 1 the first value, 5, already holds; at exactly 2 the new value, 7,
    // counts.
    const struct {
        float t;
        float step;
    } steps[] = {{0, 5}, {1, 5}, {1.5f, 5}, {2, 7}, {9, 7}};
    for (const auto& s : steps) {
        c.UpdateContent(s.t, s.t);
        EXPECT_FLOAT_NEAR(c.GetValue(10), s.step) << s.t;
    }
}

TEST(CinContent, TriggersOfTheWindowReachTheKindOnceAndInOrder) {
    Group g;
    Recording c(nullptr, g.data, 11);
    c.InitContent(false);
    c.UpdateContent(0.0f, 1.0f);
    ASSERT_EQ(c.triggers.size(), 1u);
    EXPECT_FLOAT_NEAR(c.triggers[0].second, 0.5f);
    // A key at exactly the previous time fires; one at the present time
    // waits for the next window.
    c.UpdateContent(1.0f, 1.5f);
    // An empty window fires nothing, so the key at 1.5 is left for the next call and arrives once.
    c.UpdateContent(1.5f, 1.5f);
    c.UpdateContent(1.5f, 3.0f);
    ASSERT_EQ(c.triggers.size(), 3u);
    EXPECT_EQ(c.triggers[1].first, 34u);
    EXPECT_FLOAT_NEAR(c.triggers[1].second, 1.0f);
    EXPECT_FLOAT_NEAR(c.triggers[2].second, 1.5f);

    EXPECT_EQ(c.FindTrigger(0.2f, 34), nullptr);
    ASSERT_NE(c.FindTrigger(1.2f, 34), nullptr);
    // The key at 1.0 is the last one not after 1.2, and its flags1 is 2.
    EXPECT_EQ(c.FindTrigger(1.2f, 34)->flags1, 2u);
    EXPECT_EQ(c.FindTrigger(1.2f, 3), nullptr);
}

TEST(CinContent, StaticPropertiesAndTheSoloRule) {
    Group g;
    Recording c(nullptr, g.data, 11);
    c.InitContent(true);
    // The sequence has a solo group and this is not it.
    EXPECT_TRUE(c.IsDisabled());
    EXPECT_EQ(c.FindStatic(12).value, 7u);
    EXPECT_EQ(c.FindStatic(13).value, 0u);
    EXPECT_EQ(c.FindStatic(13).pathVal, nullptr);
    EXPECT_FLOAT_NEAR(c.GetFade(), 1.0f);
    // The flag is set before a second content is initialised, since InitContent applies the solo
    // rule.
    g.data.flags = CIN_GROUP_SOLO;
    Recording solo(nullptr, g.data, 11);
    solo.InitContent(true);
    EXPECT_FALSE(solo.IsDisabled());
}

TEST(CinContent, AHugeAngleFromTheFileWrapsAtOnce) {
    Group g;
    // Taking off 360 at a time would need over eight million steps. Floats of this size lie 256
    // apart, so only the range of the result is checked.
    g.angle = {{0, 3.0e9f, 0, 0}};
    // The key count drops from two to one, so the track entry is written anew.
    g.tracks[0].curveKey = {1, g.angle.data()};
    Recording c(nullptr, g.data, 11);
    c.InitContent(false);
    c.UpdateContent(0, 0.1f);
    EXPECT_GE(c.GetValue(29), -180.0f);
    EXPECT_LE(c.GetValue(29), 180.0f);
}

}  // namespace
