/*
 * Checks the map's ambient sound from the single player up to the shared override mix, with sounds
 * going to a recording back end in the tests that need to see what plays. Time moves only when a
 * test calls Advance or Update, so the number and size of the steps decide how far a fader gets.
 * Where a fake back end is used it is declared before the players and regions, so it outlives the
 * sounds they release on destruction. The resolver is handed hand-written entries and judged by
 * the volume it returns and the slots it writes into the regions.
 */
#include "Engine/Map/Audio/MapAudioRegion.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Map/Audio/MapAudioTestSupport.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NMap::MapAudio;
using MapAudioTest::CFakeBackend;

namespace {

// The default 60 steps of 0.1 add up to 6, twelve times the fader's smooth time of 0.5, so values
// have settled before a test looks at them.
void RunPair(CDayNightPair& pair, float dayFactor, int frames = 60) {
    for (int i = 0; i < frames; ++i)
        pair.Advance(0.1f, dayFactor);
}

TEST(MapAudioPlayer, APairWithOnlyADaySoundPlaysItAtNightToo) {
    CFakeBackend backend;
    CDayNightPair pair;
    pair.SetSounds(u"birds", nullptr, false);
    pair.SetVolume(0.8f);
    // At day factor 0 the night player is the active one, but it has no name, so the day player
    // takes the volume of 0.8 instead.
    RunPair(pair, 0.0f);
    EXPECT_EQ(backend.playing, (std::vector<std::u16string>{u"birds"}));
    EXPECT_NEAR(pair.Day().GetValue(), 0.8f, 0.01f);
}

TEST(MapAudioPlayer, TheDaySoundIsActiveFromHalfDay) {
    struct Case {
        float dayFactor;
        const char16_t* sound;
    };
    // The two factors sit on either side of the 0.5 threshold, which itself belongs to the day.
    // Each case gets a new back end and pair, so no fader value carries over.
    for (const Case& c : {Case{0.5f, u"day"}, Case{0.49f, u"night"}}) {
        CFakeBackend backend;
        CDayNightPair pair;
        pair.SetSounds(u"day", u"night", false);
        pair.SetVolume(1);
        RunPair(pair, c.dayFactor);
        EXPECT_EQ(backend.playing, (std::vector<std::u16string>{c.sound})) << c.dayFactor;
    }
}

TEST(MapAudioPlayer, AFadedOutPlayerReleasesItsSoundAndStartsAgainWhenRaised) {
    CFakeBackend backend;
    CMapAudioPlayer player;
    // Silent: nothing is made yet, but the sound counts as set.
    EXPECT_TRUE(player.SetSound(u"wind", true));
    EXPECT_TRUE(backend.playing.empty());
    player.SetTarget(1);
    player.Advance(0.1f);
    EXPECT_EQ(backend.playing.size(), 1u);
    EXPECT_TRUE(backend.lastPositional);
    player.SetTarget(0);
    // The fader needs many steps to sink to the audible limit. The cap of 200 steps ends the loop
    // with a failed check instead of a hang if the sound is never released.
    for (int i = 0; i < 200 && player.IsPlaying(); ++i)
        player.Advance(0.1f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(backend.playing.empty());
    // The name survives the fade-out, so raising the target is enough to start the sound again,
    // without another SetSound. It is a new sound, which is why the start count reaches 2.
    player.SetTarget(1);
    player.Advance(0.1f);
    EXPECT_EQ(backend.started, 2u);
    // A name that cannot be played leaves the player silent with no name.
    CGrLogCapture log;
    EXPECT_FALSE(player.SetSound(u"bad-name", true));
    EXPECT_FALSE(player.HasName());
    EXPECT_TRUE(backend.playing.empty());
    EXPECT_FALSE(player.SetSound(nullptr, false));
}

TEST(MapAudioPlayer, ASoundSetAgainKeepsPlayingAndANewNameOrModeStartsAnother) {
    CFakeBackend backend;
    CMapAudioPlayer player;
    // The fader rises even with no sound set. It is already audible when the name arrives, so
    // SetSound itself starts the sound and no further Advance is needed before counting.
    player.SetTarget(1);
    player.Advance(0.1f);
    EXPECT_TRUE(player.SetSound(u"wind", true));
    EXPECT_TRUE(player.SetSound(u"wind", true));
    EXPECT_EQ(backend.started, 1u) << "the same name and mode keep the sound";
    // Only the positional mode differs here. The mode is given when a sound starts, so the old
    // sound is released and a second one started, leaving a single "wind" in the list.
    EXPECT_TRUE(player.SetSound(u"wind", false));
    EXPECT_EQ(backend.started, 2u);
    EXPECT_FALSE(backend.lastPositional);
    EXPECT_EQ(backend.playing, (std::vector<std::u16string>{u"wind"}));
    // Names are cut to 259 characters.
    for (size_t length : {259u, 260u, 300u}) {
        // The limit is one below MAP_AUDIO_NAME_CHARS: 259 characters pass whole, while 260 and
        // 300 both come out as 259. A cut name still plays and counts as a success.
        EXPECT_TRUE(player.SetSound(std::u16string(length, u'a').c_str(), false));
        ASSERT_EQ(backend.playing.size(), 1u);
        EXPECT_EQ(backend.playing[0].size(), std::min<size_t>(length, 259)) << length;
    }
    EXPECT_FALSE(player.SetSound(u"", false));
    EXPECT_TRUE(backend.playing.empty());
    // Capturing starts just before the refused name, so the single error counted belongs to it,
    // and its text has to contain that name.
    CGrLogCapture log;
    EXPECT_FALSE(player.SetSound(u"bad-name", false));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("bad-name"), std::string::npos) << log.Errors()[0];
}

TEST(MapAudioRegion, OverrideWeightsFadeAcrossTheBand) {
    struct Case {
        MapAudioShape shape;
        Vec3 focus;
        float weight;
    };
    MapAudioShape sphere;
    sphere.type = MAP_AUDIO_SPHERE_OVERRIDE;
    sphere.radius = 100;
    MapAudioShape cylinder;
    cylinder.type = MAP_AUDIO_CYLINDER_OVERRIDE;
    cylinder.radius = 100;
    cylinder.height = 40;
    MapAudioShape polygon;
    polygon.type = MAP_AUDIO_POLYGON_OVERRIDE;
    polygon.points = {{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}};
    polygon.height = 20;
    // With a band of 40 the weight is 1 - distance / 40. The sphere at x 120 is 20 outside, giving
    // 0.5, and at 141 it is past the band. The cylinder's height is centred on its position: 40
    // reaches z 20, so z 30 is 10 outside and gives 0.75. The polygon's height runs down from its
    // points: from z 10 with height 20, z 0 is inside and z 30 is 20 above.
    const Case cases[] = {
        {sphere, {50, 0, 0}, 1},         {sphere, {120, 0, 0}, 0.5f},      {sphere, {141, 0, 0}, 0},
        {cylinder, {0, 0, 30}, 0.75f},   {cylinder, {110, 0, 0}, 0.75f},   {polygon, {50, 50, 0}, 1},
        {polygon, {50, -20, 0}, 0.5f},   {polygon, {50, 50, 30}, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MapAudioOverrideWeight(c.shape, 40, c.focus), c.weight, 1e-5f)
            << c.shape.type << " " << c.focus.x << " " << c.focus.y << " " << c.focus.z;
}

TEST(MapAudioRegion, RegionsWithUnknownKindsOrNoFadeBandAreRefused) {
    CGrLogCapture log;
    MapAudioShape shape;
    // 7 is the first value past the valid kinds. The fade band of 1 is acceptable, so the kind
    // alone causes the refusal.
    shape.type = 7;
    EXPECT_EQ(CMapAudioRegion::Create(1, shape, 1, nullptr), nullptr);
    shape.type = MAP_AUDIO_SPHERE_OVERRIDE;
    EXPECT_EQ(CMapAudioRegion::Create(2, shape, 0, nullptr), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Logged("Map Audio Region: "));
    // A band of 0 is refused only for overrides; the same shape as a source is created. Slots run
    // from 0 to 2, so 3 is turned down.
    shape.type = MAP_AUDIO_SPHERE_SOURCE;
    std::unique_ptr<CMapAudioRegion> source(CMapAudioRegion::Create(3, shape, 0, nullptr));
    EXPECT_NE(source, nullptr);
    EXPECT_FALSE(source->SetVolumeSlot(1, 3));
}

TEST(MapAudioRegion, SourcesAreSilentUnderwaterUnlessAllowedAndFollowTheFocus) {
    CFakeBackend backend;
    MapAudioShape shape;
    shape.type = MAP_AUDIO_SPHERE_SOURCE;
    shape.radius = 10;
    std::unique_ptr<CMapAudioRegion> region(CMapAudioRegion::Create(1, shape, 0, nullptr));
    region->SetSounds(u"stream", nullptr, nullptr);
    for (int i = 0; i < 30; ++i)
        region->Update(true, 0.1f, {100, 0, 0}, 1);
    EXPECT_TRUE(backend.playing.empty());
    region->SetFlags(MAP_AUDIO_FLAG_UNDERWATER);
    for (int i = 0; i < 30; ++i)
        region->Update(true, 0.1f, {100, 0, 0}, 1);
    EXPECT_EQ(backend.playing.size(), 1u);
    // The focus is at x 100 and the sphere has radius 10 around the origin, so the nearest point,
    // where the sound is placed, is x 10.
    EXPECT_FLOAT_NEAR(backend.lastPosition.x, 10);
    // Disabling keeps the underwater flag, and the updates below are above water, so the disabled
    // flag alone silences the source. It fades rather than stops at once, hence the 100 steps.
    region->SetEnabled(false);
    for (int i = 0; i < 100; ++i)
        region->Update(false, 0.1f, {100, 0, 0}, 1);
    EXPECT_TRUE(backend.playing.empty());
}

// A polygon source sounds where the focus is while the focus lies inside
// it (by winding, so the wound-twice centre of a star counts), else at the
// nearest point of its outline.
TEST(MapAudioRegion, APolygonSourceKeepsTheFocusItWindsAround) {
    MapAudioShape shape;
    shape.type = MAP_AUDIO_POLYGON_SOURCE;
    shape.height = 1;
    for (const Vec2& p : MapTest::StarOutline(10))
        shape.points.push_back(Vec3{p.x, p.y, 0});
    const Vec3 centre = MapAudioNearestPoint(shape, {0, 0, -0.5f});
    EXPECT_FLOAT_NEAR(centre.x, 0.0f);
    EXPECT_FLOAT_NEAR(centre.y, 0.0f);
    EXPECT_FLOAT_NEAR(centre.z, -0.5f);
    // The height of 1 reaches down from z 0, so z 3 lies above the body and the result is brought
    // back to z 0.
    const Vec3 far = MapAudioNearestPoint(shape, {0, -20, 3});
    EXPECT_LT(far.y, -5.0f);  // on the outline below the centre
    EXPECT_GT(far.y, -10.0f);
    EXPECT_FLOAT_NEAR(far.z, 0.0f);
}

TEST(MapAudioRegion, WeightedOverridesRegisterAndOthersTakeTheirWeight) {
    struct Sink : IMapAudioOverrideSink {
        void AddOverride(const MapAudioOverride& e) override { entries.push_back(e); }
        std::vector<MapAudioOverride> entries;
    } sink;
    MapAudioShape shape;
    shape.type = MAP_AUDIO_SPHERE_OVERRIDE;
    shape.radius = 100;
    // The region keeps the pointer to the sink, so the sink is declared first and outlives it.
    std::unique_ptr<CMapAudioRegion> region(CMapAudioRegion::Create(1, shape, 40, &sink));
    region->SetSounds(u"cave", nullptr, u"drips");
    region->SetOverride(1, 0.3f, 2);
    // The focus is 20 outside the radius with a band of 40, so the weight is 1 - 20 / 40 = 0.5. A
    // day sound without a night one is enough for hasAmbient.
    region->Update(false, 0.1f, {120, 0, 0}, 1);
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_FLOAT_NEAR(sink.entries[0].weight, 0.5f);
    EXPECT_FLOAT_NEAR(sink.entries[0].priority, 2);
    EXPECT_TRUE(sink.entries[0].hasAmbient && sink.entries[0].hasInterior);
    // At 500 the weight is 0: no entry is added, and the region's interior slot is silent.
    region->Update(false, 0.1f, {500, 0, 0}, 1);
    EXPECT_EQ(sink.entries.size(), 1u);
    EXPECT_FLOAT_NEAR(region->GetVolumeSlot(1), 0.0f);
    // In mode 0 the region does not go through the sink; it puts its own weight of 0.5 straight
    // into the ambient slot.
    region->SetOverride(0, 0, 0);
    region->Update(false, 0.1f, {120, 0, 0}, 1);
    EXPECT_FLOAT_NEAR(region->GetVolumeSlot(2), 0.5f);
}

TEST(MapAudioRegion, OverridesOfTheHighestPriorityShareTheAmbience) {
    MapAudioShape shape;
    shape.type = MAP_AUDIO_SPHERE_OVERRIDE;
    shape.radius = 10;
    // The resolver is called directly, so no sink is needed. The entries below list region,
    // weight, priority, exterior volume, ambient and interior.
    std::unique_ptr<CMapAudioRegion> r1(CMapAudioRegion::Create(1, shape, 5, nullptr));
    std::unique_ptr<CMapAudioRegion> r2(CMapAudioRegion::Create(2, shape, 5, nullptr));
    std::unique_ptr<CMapAudioRegion> low(CMapAudioRegion::Create(3, shape, 5, nullptr));
    // One at 0.5 with an ambient sound only.
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({{r1.get(), 0.5f, 0, 0, true, false}}, true), 0.5f);
    // The region's slot is 0.5 * 0.5 = 0.25, while the map-wide ambience keeps 1 - 0.5 = 0.5.
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(2), 0.25f);
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(1), 0);
    // Two at 1 share it; the map-wide volume is not clamped. A lower
    // priority gets nothing.
    low->SetVolumeSlot(1, 2);
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({{r1.get(), 1, 2, 0, true, false},
                                              {r2.get(), 1, 2, 0, true, false},
                                              {low.get(), 1, 1, 0, true, false}},
                                             true),
                    -1);
    // Each region gets half, and the map-wide volume is 1 - (1 + 1) = -1.
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(2), 0.5f);
    EXPECT_FLOAT_NEAR(r2->GetVolumeSlot(2), 0.5f);
    // This slot held 1 before the call, so reading 0 shows that the resolver writes the losing
    // regions too.
    EXPECT_FLOAT_NEAR(low->GetVolumeSlot(2), 0);
    // Interiors: the exterior volume scales the map-wide ambience in an
    // area; outside every area interiors are silent and it does not apply.
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({{r1.get(), 0.5f, 0, 0.4f, false, true}}, true), 0.4f);
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(1), 0.25f);
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({{r1.get(), 0.5f, 0, 0.4f, false, true}}, false), 1);
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(1), 0);
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({}, true), 1);
    // Beside an ambient-only region the interior share is the interior
    // region's alone; the exterior volume is the interiors' mean.
    EXPECT_FLOAT_NEAR(MapAudioResolveOverrides({{r1.get(), 0.5f, 0, 0.4f, false, true},
                                                {r2.get(), 0.5f, 0, 0.9f, true, false}},
                                               true),
                      0.4f * (1 - 0.5f));
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(1), 0.25f);
    EXPECT_FLOAT_NEAR(r1->GetVolumeSlot(2), 0);
    EXPECT_FLOAT_NEAR(r2->GetVolumeSlot(1), 0);
    // The ambient sound of the second region is also heard from within the interior, so its 0.5 *
    // 0.5 is scaled by the exterior volume 0.4, giving 0.1.
    EXPECT_FLOAT_NEAR(r2->GetVolumeSlot(2), 0.5f * (0.5f * 0.4f));
}

}  // namespace
