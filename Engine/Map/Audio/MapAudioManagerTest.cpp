/*
 * Drives the audio manager frame by frame against a fake backend and a fake listener, and checks
 * which sounds play, at what volume, and how often the grid is queried. The fixture's manager has
 * no map; time of day and area membership reach it through two static variables. Volumes move
 * through faders, so a test first runs enough frames for them to settle and then compares. The
 * chunk tests at the end need no manager: they write a map file in memory, strip or convert it,
 * and read the locked result.
 */
#include "Engine/Map/Audio/MapAudioManager.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Map/Audio/MapAudioLayouts.h"
#include "Engine/Map/Audio/MapAudioTestSupport.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace NMap;
using namespace NMap::MapAudio;
using MapAudioTest::CFakeBackend;
using MapAudioTest::CFakeListenerContext;

namespace {

// A plain function pointer carries no state, so the answer sits in a static. SetUp resets it
// together with s_inArea, so that no test inherits the night or the area of the one before.
float s_dayFactor = 1;
float DayFactor(CMap*) {
    return s_dayFactor;
}
bool s_inArea = false;
bool InArea(CMap*, const Vec3&) {
    return s_inArea;
}

// Mode 1 makes an override weigh against the others; a source does not look at it. Names, priority
// and flags stay zero until a test sets them.
MapAudioRegionRecord Sphere(uint32_t type, Vec3 position, float radius, float fadeBand = 40) {
    MapAudioRegionRecord r{};
    r.regionType = type;
    r.overrideMode = 1;
    r.position = position;
    r.radius = radius;
    r.fadeBand = fadeBand;
    r.exteriorVolume = 1;
    return r;
}

// A sphere override that sets its own volumes (no weighing against the
// others), with one ambient sound.
MapAudioRegionRecord OwnVolumeSphere(Vec3 position, const char16_t* sound) {
    // The wide fade band keeps the sphere audible far from its centre: at a distance of 1500 the
    // weight is 1 - (1500 - 100) / 4000 = 0.65.
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, position, 100, 4000);
    r.overrideMode = 0;
    r.filenameAmbientDay = sound;
    return r;
}

class MapAudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_dayFactor = 1;
        s_inArea = false;
        manager = new CMapAudioManager(nullptr);
        manager->SetDayFactorSource(DayFactor);
        manager->SetAreaQuery(InArea);
        manager->SetSurfaceAmbient(u"sea_day", u"sea_night");
        manager->SetUnderwaterAmbient(u"deep_day", nullptr);
    }
    // The fakes are members and live until the fixture itself is destroyed, so they are still
    // there while the manager shuts down.
    void TearDown() override { delete manager; }

    // The focus is also the listener's position. The default 80 frames of 0.1 add up to 8, long
    // enough for the fades to settle within the tolerances used below.
    void Run(const Vec3& focus, int frames = 80, float radius = 1000) {
        for (int i = 0; i < frames; ++i)
            manager->Update(0.1f, focus, {1, 0, 0}, {0, 0, -1}, radius, focus);
    }

    CFakeListenerContext context;
    CFakeBackend backend;
    CMapAudioManager* manager = nullptr;
};

TEST_F(MapAudioManagerTest, TheListenerIsParkedThenFollowsTheCamera) {
    // No update has run yet, so these values come from constructing the manager.
    EXPECT_FLOAT_NEAR(context.position.x, -1e10f);
    EXPECT_FLOAT_NEAR(context.up.z, -1);
    // Listener and focus differ here, so that a mix-up of the two would show.
    manager->Update(0.1f, {1, 2, 3}, {0, 1, 0}, {0, 0, -1}, 100, {4, 5, 6});
    EXPECT_FLOAT_NEAR(context.position.y, 2);
    EXPECT_FLOAT_NEAR(context.forward.y, 1);
    EXPECT_FLOAT_NEAR(context.focus.z, 6);
}

TEST_F(MapAudioManagerTest, ARegionAtTheOriginIsFound) {
    // The cell rectangle of a focus at the origin is all zeros.
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_SOURCE, {0, 0, 0}, 50);
    r.filenameSourceDay = u"fountain";
    ASSERT_EQ(manager->AddRegion(r, 7), 7u);
    Run({0, 0, 0}, 20, 100);
    EXPECT_TRUE(backend.IsPlaying(u"fountain"));
    EXPECT_EQ(manager->GetActiveCount(), 1u);
}

TEST_F(MapAudioManagerTest, MovingWithinOneCellNeverQueriesAgain) {
    // With a radius of 500 the first three positions reach no further than 1500 from the origin on
    // either axis. That is less than half a cell of 3072, so they share one rectangle.
    Run({100, 100, 0}, 1, 500);
    EXPECT_EQ(manager->GetQueryCount(), 1u);
    Run({1000, -1000, 0}, 1, 500);
    Run({400, 300, 0}, 1, 500);
    EXPECT_EQ(manager->GetQueryCount(), 1u);
    Run({4000, 0, 0}, 1, 500);
    EXPECT_EQ(manager->GetQueryCount(), 2u);
    // The new cell is kept: a move within it does not query again.
    Run({4100, 100, 0}, 1, 500);
    EXPECT_EQ(manager->GetQueryCount(), 2u);
    // A new region makes the next update query again.
    manager->AddRegion(Sphere(MAP_AUDIO_SPHERE_SOURCE, {4000, 0, 0}, 10), 1);
    Run({4000, 0, 0}, 1, 500);
    EXPECT_EQ(manager->GetQueryCount(), 3u);
}

TEST_F(MapAudioManagerTest, ARegionLeavingTheQueryPlaysOnUntilItFallsSilent) {
    MapAudioRegionRecord r = OwnVolumeSphere({6144, 0, 0}, u"cave");
    manager->AddRegion(r, 3);
    Run({6144, 0, 0}, 40, 500);
    EXPECT_TRUE(backend.IsPlaying(u"cave"));
    // Two cells away the region is out of the query but still heard.
    manager->Update(0.1f, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, 500, {6144 + 2 * 3072, 0, 0});
    // The focus is now 6144 from the centre, beyond 100 + 4000, so the weight is already 0. What
    // is still heard is the fader on its way down.
    EXPECT_EQ(manager->GetActiveCount(), 0u);
    EXPECT_EQ(manager->GetFadingCount(), 1u);
    EXPECT_TRUE(backend.IsPlaying(u"cave"));
    // Falling silent has to do two things: release the sound and take the region off the fading
    // list.
    Run({6144 + 2 * 3072, 0, 0}, 200, 500);
    EXPECT_FALSE(backend.IsPlaying(u"cave"));
    EXPECT_EQ(manager->GetFadingCount(), 0u);
}

// A region back in the query before it fell silent leaves the fading list
// (it is updated once a frame again), and fades out anew when it leaves.
TEST_F(MapAudioManagerTest, ARegionBackInTheQueryLeavesTheFadingListAndFadesAgainWhenItLeaves) {
    MapAudioRegionRecord r = OwnVolumeSphere({6144, 0, 0}, u"cave");
    manager->AddRegion(r, 3);
    Run({6144, 0, 0}, 40, 500);
    // Into the next cells with the region still in the query: it stays
    // active and does not fade.
    Run({6144 + 1536, 0, 0}, 1, 2000);
    // The focus is 1536 from the region and the query reaches 2000, so the new query finds it
    // again. A region found by both the old and the new query must not be put on the fading list.
    EXPECT_EQ(manager->GetActiveCount(), 1u);
    EXPECT_EQ(manager->GetFadingCount(), 0u);
    const Vec3 away{6144 + 2 * 3072, 0, 0};
    // A single frame is enough to leave the query but too short to finish the fade, so the region
    // comes back while it still plays.
    Run(away, 1, 500);
    ASSERT_EQ(manager->GetFadingCount(), 1u);
    Run({6144, 0, 0}, 1, 500);
    EXPECT_EQ(manager->GetFadingCount(), 0u);
    EXPECT_EQ(manager->GetActiveCount(), 1u);
    EXPECT_TRUE(backend.IsPlaying(u"cave"));
    Run(away, 1, 500);
    EXPECT_EQ(manager->GetFadingCount(), 1u);
    Run(away, 200, 500);
    EXPECT_FALSE(backend.IsPlaying(u"cave"));
    EXPECT_EQ(manager->GetFadingCount(), 0u);
}

// Two regions fading together, the quieter one first in the fading list:
// it leaves the list first, and the other keeps fading until it is silent
// too.
TEST_F(MapAudioManagerTest, TwoFadingRegionsFallSilentEachInItsTime) {
    // Seen from the origin the cave has weight 1 and the creek, 1500 away, has 0.65, so the two
    // fades start from different levels.
    MapAudioRegionRecord loud = OwnVolumeSphere({0, 0, 0}, u"cave");
    MapAudioRegionRecord quiet = OwnVolumeSphere({1500, 0, 0}, u"creek");
    manager->AddRegion(loud, 3);
    manager->AddRegion(quiet, 4);
    Run({0, 0, 0}, 40, 2000);
    ASSERT_TRUE(backend.IsPlaying(u"cave"));
    ASSERT_TRUE(backend.IsPlaying(u"creek"));
    // The quiet region leaves the query first, the loud one a frame later.
    Run({-1000, 0, 0}, 1, 2000);
    // From -1000 a radius of 2000 ends at x = 1000, short of the creek's near edge at 1400, while
    // the cave at the origin is still within reach.
    ASSERT_EQ(manager->GetFadingCount(), 1u);
    const Vec3 away{-20000, 0, 0};
    Run(away, 1, 2000);
    ASSERT_EQ(manager->GetFadingCount(), 2u);
    bool oneLeft = false;
    // Stops when both are silent. The limit of 300 frames turns a region that never falls silent
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 300 && manager->GetFadingCount(); ++i) {
        Run(away, 1, 2000);
        oneLeft = oneLeft || manager->GetFadingCount() == 1;
    }
    EXPECT_TRUE(oneLeft) << "the two regions fell silent in the same frame";
    EXPECT_EQ(manager->GetFadingCount(), 0u);
    EXPECT_FALSE(backend.IsPlaying(u"cave"));
    EXPECT_FALSE(backend.IsPlaying(u"creek"));
}

TEST_F(MapAudioManagerTest, OneWeightedOverrideAtHalfWeightTakesAQuarterAndLeavesHalfTheBed) {
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, {0, 0, 0}, 100, 40);
    r.filenameAmbientDay = u"grove";
    manager->AddRegion(r, 1);
    // At radius + fadeBand / 2 the weight is 0.5.
    Run({120, 0, 0});
    CMapAudioRegion* region = manager->FindRegion(1);
    EXPECT_FLOAT_NEAR(region->GetLastWeight(), 0.5f);
    // A sum of weights below 1 is its own scale, so the single override gets 0.5 * 0.5 = 0.25,
    // while the bed keeps 1 - 0.5 = 0.5.
    EXPECT_FLOAT_NEAR(region->GetVolumeSlot(2), 0.25f);
    // The slots are set directly, but the players' values approach them through faders, hence the
    // wider tolerance.
    EXPECT_NEAR(manager->Surface().Day().GetValue(), 0.5f, 0.01f);
    EXPECT_NEAR(region->Pair().Day().GetValue(), 0.25f, 0.01f);
}

TEST_F(MapAudioManagerTest, TwoFullOverridesShareTheAmbienceAndSilenceTheBedAndALowerPriorityGetsNothing) {
    for (uint64_t guid : {1, 2}) {
        MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, {0, 0, 0}, 100);
        r.filenameAmbientDay = guid == 1 ? u"a" : u"b";
        r.priority = 5;
        manager->AddRegion(r, guid);
    }
    MapAudioRegionRecord low = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, {0, 0, 0}, 100);
    low.filenameAmbientDay = u"low";
    low.priority = 1;
    manager->AddRegion(low, 3);
    Run({0, 0, 0});
    // The two weights of 1 add up to 2 and are scaled by 1 / 2. The third sphere holds the focus
    // just as fully, but its priority 1 is below 5, so it adds nothing to the sum.
    EXPECT_FLOAT_NEAR(manager->FindRegion(1)->GetVolumeSlot(2), 0.5f);
    EXPECT_FLOAT_NEAR(manager->FindRegion(2)->GetVolumeSlot(2), 0.5f);
    EXPECT_FLOAT_NEAR(manager->FindRegion(3)->GetVolumeSlot(2), 0);
    EXPECT_FALSE(backend.IsPlaying(u"low"));
    // The level computed for the bed is 1 - 2 = -1, which has to come out as silence.
    EXPECT_FALSE(manager->Surface().Day().IsPlaying());
}

TEST_F(MapAudioManagerTest, InteriorsSoundOnlyInsideAMapArea) {
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, {0, 0, 0}, 100);
    r.filenameInterior = u"hall";
    r.exteriorVolume = 0.4f;
    manager->AddRegion(r, 1);
    Run({0, 0, 0});
    // Outside an area the interior sum counts as 0 and the exterior volume is not applied, so the
    // bed stays at 1 although the focus is inside the sphere.
    EXPECT_FALSE(backend.IsPlaying(u"hall"));
    EXPECT_NEAR(manager->Surface().Day().GetValue(), 1, 0.01f);
    s_inArea = true;
    Run({0, 0, 0});
    EXPECT_TRUE(backend.IsPlaying(u"hall"));
    // Inside an area the exterior volume becomes the factor on the bed. The region has no ambient
    // sound that would take a share, so the result is 0.4 * (1 - 0) = 0.4.
    EXPECT_NEAR(manager->Surface().Day().GetValue(), 0.4f, 0.01f);
}

TEST_F(MapAudioManagerTest, AMapWithTheNoAreaFlagKeepsInteriorsSilentWhateverTheAreasSay) {
    // The flag belongs to a map, so this test needs a manager of its own bound to one. The manager
    // is declared after the map and is therefore destroyed before it.
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    CMapAudioManager own(&map);
    own.SetDayFactorSource(DayFactor);
    own.SetAreaQuery(InArea);
    own.SetSurfaceAmbient(u"sea_day", nullptr);
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_OVERRIDE, {0, 0, 0}, 100);
    r.filenameInterior = u"hall";
    r.exteriorVolume = 0.4f;
    own.AddRegion(r, 1);
    auto run = [&own](int frames) {
        for (int i = 0; i < frames; ++i)
            own.Update(0.1f, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}, 1000, {0, 0, 0});
    };
    s_inArea = true;
    // The area function answers yes throughout; the flag is the one thing that differs between the
    // two halves of the test.
    map.SetNoArea(true);
    run(80);
    EXPECT_FALSE(backend.IsPlaying(u"hall"));
    EXPECT_NEAR(own.Surface().Day().GetValue(), 1, 0.01f);
    map.SetNoArea(false);
    run(80);
    EXPECT_TRUE(backend.IsPlaying(u"hall"));
    EXPECT_NEAR(own.Surface().Day().GetValue(), 0.4f, 0.01f);
}

TEST_F(MapAudioManagerTest, UnderTheSeaPlaneTheUnderwaterBedPlays) {
    // The up vector points to negative z, so z grows downwards: 0 still counts as the surface, 0.5
    // lies under it.
    Run({0, 0, 0});
    EXPECT_TRUE(backend.IsPlaying(u"sea_day"));
    EXPECT_FALSE(backend.IsPlaying(u"deep_day"));
    // Anything below the plane is underwater.
    Run({0, 0, 0.5f});
    EXPECT_TRUE(backend.IsPlaying(u"deep_day"));
    EXPECT_FALSE(backend.IsPlaying(u"sea_day"));
    // At night the pair with only a day sound keeps it.
    s_dayFactor = 0;
    Run({0, 0, 10}, 20);
    // A day factor of 0 picks the night player, but that one has no name here, so the pair falls
    // back to the day player and its sound goes on.
    EXPECT_TRUE(backend.IsPlaying(u"deep_day"));
}

TEST_F(MapAudioManagerTest, CuesArePlayedAtTheNextUpdateAndUnknownGuidsAreLogged) {
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_SOURCE, {0, 0, 0}, 100);
    r.filenameSourceDay = u"bell";
    manager->AddRegion(r, 9);
    Run({0, 0, 0}, 10);
    manager->SetDebugLog(true);
    CGrLogCapture log;
    manager->CueRegion(9, 0x1234, 0.5f);
    manager->CueRegion(10, 1, 0);
    EXPECT_TRUE(backend.cues.empty());
    Run({0, 0, 0}, 1);
    ASSERT_EQ(backend.cues.size(), 1u);
    EXPECT_EQ(backend.cues[0].name, u"bell");
    EXPECT_EQ(backend.cues[0].cue, 0x1234u);
    EXPECT_TRUE(log.Logged("Cue Audio Region: Map Audio Region:  (9): cueId = "));
    EXPECT_TRUE(log.Logged("Cue Audio Region: Region 10 not found"));
    manager->SetRegionEnabled(9, false);
    EXPECT_TRUE(log.Logged("region is DISABLED"));
    // One more frame adds no cue: the one queued earlier was used up when it was played.
    Run({0, 0, 0}, 1);
    EXPECT_EQ(backend.cues.size(), 1u);
}

TEST_F(MapAudioManagerTest, RemovingRegionsInARectLetsTheActiveSetGoToo) {
    for (uint64_t guid : {1, 2}) {
        MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_SOURCE, {guid == 1 ? 0.0f : 20000.0f, 0, 0}, 100);
        r.filenameSourceDay = guid == 1 ? u"near" : u"far";
        manager->AddRegion(r, guid);
    }
    Run({0, 0, 0}, 10);
    ASSERT_TRUE(backend.IsPlaying(u"near"));
    manager->RemoveRegionsInRect(RectF{-500, -500, 500, 500});
    EXPECT_EQ(manager->FindRegion(1), nullptr);
    EXPECT_NE(manager->FindRegion(2), nullptr);
    // No update runs between the removal and this check, so the removal itself has to release the
    // sound rather than leave it to fade.
    EXPECT_FALSE(backend.IsPlaying(u"near"));
    // The next frames must not reach the destroyed region.
    Run({10, 0, 0}, 5);
    EXPECT_EQ(manager->GetActiveCount(), 0u);
}

TEST_F(MapAudioManagerTest, RegionsReadBackAsAddedAndBadOnesAreRefused) {
    const Vec3 points[] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    MapAudioRegionRecord r{};
    r.regionType = MAP_AUDIO_POLYGON_OVERRIDE;
    r.overrideMode = 1;
    r.filenameAmbientDay = u"marsh";
    r.filenameInterior = u"hut";
    r.exteriorVolume = 0.3f;
    r.priority = -4;
    r.points = points;
    r.pointCount = 3;
    r.fadeBand = 12;
    r.height = 50;
    r.flags = MAP_AUDIO_FLAG_DISABLED | MAP_AUDIO_FLAG_UNDERWATER;
    ASSERT_EQ(manager->AddRegion(r, 40), 40u);
    MapAudioRegionRecord out{};
    ASSERT_TRUE(manager->GetRegion(40, &out));
    EXPECT_EQ(out.regionType, MAP_AUDIO_POLYGON_OVERRIDE);
    EXPECT_EQ(std::u16string(out.filenameAmbientDay), u"marsh");
    // A sound that was never given reads back as null, not as an empty string.
    EXPECT_EQ(out.filenameAmbientNight, nullptr);
    EXPECT_EQ(std::u16string(out.filenameInterior), u"hut");
    EXPECT_EQ(out.pointCount, 3u);
    EXPECT_FLOAT_NEAR(out.points[2].y, 100);
    EXPECT_EQ(out.priority, -4);
    EXPECT_FLOAT_NEAR(out.fadeBand, 12);
    EXPECT_EQ(out.flags, r.flags);
    EXPECT_FALSE(manager->GetRegion(41, &out));

    CGrLogCapture log;
    // Three refusals follow, each returning 0 and logging one error: a guid in use, an unknown
    // kind, and a fade band of 0, by which the override weight would be divided.
    EXPECT_EQ(manager->AddRegion(r, 40), 0u);  // taken
    MapAudioRegionRecord bad = r;
    bad.regionType = 9;
    EXPECT_EQ(manager->AddRegion(bad, 41), 0u);
    bad = r;
    bad.fadeBand = 0;
    EXPECT_EQ(manager->AddRegion(bad, 42), 0u);
    EXPECT_EQ(log.Errors().size(), 3u);
    std::vector<uint64_t> guids;
    manager->GetRegionGuids(&guids);
    EXPECT_EQ(guids, std::vector<uint64_t>{40});
    manager->RemoveRegion(40);
    // Removing a guid that is already gone has to do nothing.
    manager->RemoveRegion(40);
    EXPECT_EQ(manager->FindRegion(40), nullptr);
}

TEST_F(MapAudioManagerTest, SavedEnableStatesAreReappliedToRegionsThatExist) {
    MapAudioRegionRecord r = Sphere(MAP_AUDIO_SPHERE_SOURCE, {0, 0, 0}, 10);
    manager->AddRegion(r, 5);
    manager->SaveEnableState(5, false);
    // There is no region 6, so reapplying has to pass over this state.
    manager->SaveEnableState(6, true);
    manager->Reset();
    EXPECT_TRUE(manager->FindRegion(5)->GetFlags() & MAP_AUDIO_FLAG_DISABLED);
    // Enabling the region directly does not overwrite the saved state, so the second reapply
    // disables it again.
    manager->SetRegionEnabled(5, true);
    manager->ReapplyStates();
    EXPECT_TRUE(manager->FindRegion(5)->GetFlags() & MAP_AUDIO_FLAG_DISABLED);
}

TEST(MapAudioChunk, StripCopiesTheChunkWithoutTheToolAnnotations) {
    MapAudioRegionData region{};
    region.regionType = MAP_AUDIO_SPHERE_OVERRIDE;
    region.filenameAmbientDay = u"Sound/cave.ogg";
    region.guid = 77;
    region.fadeBand = 10;
    const wchar* notes[] = {u"a note"};
    // Each array is given as a count and a pointer. The source holds one tool note, so that a
    // count of 0 in the copy proves it was dropped.
    MapAudioChunkData root{u"Sound/day.ogg", nullptr, nullptr, nullptr, {1, &region}, {1, notes}};
    const auto bytes = MapTest::WriteMapFile(PackChunkId("mapc"),
                                             {{MAP_CHUNK_AUDIO, MAP_AUDIO_CHUNK_VERSION, Layout::MapAudio, &root}});
    NPackFile::CPackFile* source = MapTest::Parse(bytes);
    ASSERT_NE(source, nullptr);
    NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
    EXPECT_EQ(AudioModuleInfo()->exportFn(source, target), 1u);
    // The pointer leads into the locked chunk, so everything is read from it before UnlockChunk.
    auto* copy = static_cast<const MapAudioChunkData*>(target->LockChunk(MAP_CHUNK_AUDIO, MAP_AUDIO_CHUNK_VERSION, nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->audioRegions.count, 1u);
    EXPECT_EQ(copy->audioRegionTools.count, 0u);
    EXPECT_EQ(copy->audioRegions.data[0].guid, 77u);
    target->UnlockChunk(MAP_CHUNK_AUDIO);
    target->Release();
    // Without the chunk nothing is written and nothing fails.
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("mapc"));
    NPackFile::CPackFile* target2 = PackFileCreate(PackChunkId("mapc"));
    EXPECT_EQ(AudioModuleInfo()->exportFn(empty, target2), 1u);
    // A negative version says that the file holds no such chunk.
    EXPECT_LT(target2->GetChunkVersion(MAP_CHUNK_AUDIO), 0);
    empty->Release();
    target2->Release();
    source->Release();
}

}  // namespace

// Chunks of versions 5 and 6 come up to version 7: what they held is
// carried, and the fields they lacked arrive empty.
TEST(MapAudioChunk, OlderVersionsConvertWithTheirRegions) {
    // The version 5 record in memory, without the interior file, the exterior volume and the
    // priority. Its fields have to follow the order of PackMapAudioRegionV5, the table it is
    // written with.
    struct __attribute__((packed)) RegionV5 {
        uint32_t regionType, overrideMode;
        const wchar* files[4];
        PackArray<Vec3> points;
        Vec3 position, orientation;
        float fadeBand, height, radius;
        uint64_t guid;
        uint32_t flags;
    };
    Vec3 points[2] = {{1, 2, 3}, {4, 5, 6}};
    RegionV5 regionV5{2, 1, {u"Sound/src.ogg", u"Sound/amb.ogg", nullptr, nullptr}, {2, points},
                      {7, 8, 9}, {0, 0, 1}, 12, 34, 56, 99, 0x4};
    struct __attribute__((packed)) {
        const wchar* files[4];
        PackArray<RegionV5> regions;
    } rootV5{{u"Sound/day.ogg", nullptr, nullptr, u"Sound/night-water.ogg"}, {1, &regionV5}};
    // Versions 6 and 7 have the same region record, so the current struct serves here; the version
    // 6 root merely lacks the tool array.
    MapAudioRegionData regionV6{};
    regionV6.filenameInterior = u"Sound/inside.ogg";
    regionV6.exteriorVolume = 0.25f;
    regionV6.priority = 3;
    regionV6.guid = 42;
    struct __attribute__((packed)) {
        const wchar* files[4];
        PackArray<MapAudioRegionData> regions;
    } rootV6{{}, {1, &regionV6}};

    for (uint32_t version : {5u, 6u}) {
        const auto bytes = MapTest::WriteMapFile(
            PackChunkId("mapc"), {version == 5 ? MapTest::Chunk{MAP_CHUNK_AUDIO, 5, Layout::MapAudioV5, &rootV5}
                                               : MapTest::Chunk{MAP_CHUNK_AUDIO, 6, Layout::MapAudioV6, &rootV6}});
        NPackFile::CPackFile* pf = MapTest::Parse(bytes);
        ASSERT_NE(pf, nullptr);
        // The filters have to report a conversion; after that the chunk can be locked as version
        // 7.
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
        const auto* chunk = static_cast<const MapAudioChunkData*>(pf->LockChunk(MAP_CHUNK_AUDIO, 7, nullptr));
        ASSERT_NE(chunk, nullptr) << version;
        EXPECT_EQ(chunk->audioRegionTools.count, 0u);
        ASSERT_EQ(chunk->audioRegions.count, 1u);
        // The copy holds the record but not what it points to: names and points still lie in the
        // chunk, so the checks come before the unlock.
        MapAudioRegionData region;
        memcpy(&region, chunk->audioRegions.data, sizeof(region));
        if (version == 5) {
            EXPECT_EQ(std::u16string(chunk->filenameAmbientDaySurface), u"Sound/day.ogg");
            EXPECT_EQ(std::u16string(chunk->filenameAmbientNightUnderwater), u"Sound/night-water.ogg");
            EXPECT_EQ(region.regionType, 2u);
            EXPECT_EQ(region.overrideMode, 1u);
            EXPECT_EQ(std::u16string(region.filenameSourceDay), u"Sound/src.ogg");
            EXPECT_EQ(std::u16string(region.filenameAmbientDay), u"Sound/amb.ogg");
            EXPECT_EQ(region.filenameInterior, nullptr);
            EXPECT_EQ(region.priority, 0);
            ASSERT_EQ(region.points.count, 2u);
            EXPECT_FLOAT_EQ(region.points.data[1].z, 6.0f);
            EXPECT_FLOAT_EQ(region.position.y, 8.0f);
            EXPECT_FLOAT_EQ(region.radius, 56.0f);
            EXPECT_EQ(region.guid, 99u);
            EXPECT_EQ(region.flags, 0x4u);
        } else {
            EXPECT_EQ(std::u16string(region.filenameInterior), u"Sound/inside.ogg");
            EXPECT_FLOAT_EQ(region.exteriorVolume, 0.25f);
            EXPECT_EQ(region.priority, 3);
            EXPECT_EQ(region.guid, 42u);
        }
        pf->UnlockChunk(MAP_CHUNK_AUDIO);
        pf->Release();
    }
}
