/*
 * Checks map lights from the bytes of a chunk to the values that reach recording graphics lights.
 * Most tests describe lights in a CLightChunkBuilder, load them through the fixture, run frames at
 * a chosen time of day and compare the recorded state. Time 1 shows group 0, the day, and time 0
 * shows group 1, the night. The light clock is shared by the process and set to 0 by each new
 * context, so tests that predict a curve read it after the frame. The rest covers damaged chunks,
 * edits, portals, volumes and the module's export.
 */
#include "Core/Basics/Math.h"
#include "Core/Basics/Noise.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Light/LightTestSupport.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace LightTest;

namespace {

// Holds the file table for the length of a test and keeps at most one context, which Load
// replaces.
class LightContextTest : public ::testing::Test {
protected:
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override {
        // The context is destroyed while the file table is still held and the recorder, a member,
        // still exists.
        context.reset();
        MapFileTableRelease();
    }

    // Loads the builder's chunk into a new context; the result of Load.
    bool Load(CLightChunkBuilder& b) {
        const Bytes bytes = b.Write();
        NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        EXPECT_NE(pack, nullptr);
        context = std::make_unique<CLightContext>();
        const bool ok = context->Load(pack);
        // The pack goes here and the bytes at the return, so later frames run without the chunk's
        // memory.
        pack->Release();
        return ok;
    }
    // The time selects the blend between day and night; dt drives the clock, the curves and the
    // noise. The default focus is the origin, where most test lights stand.
    void Frame(float time, Vec3 focus = {0, 0, 0}, float dt = 0.1f) { context->Update(focus, dt, time); }

    CFakeLightGraphics graphics;
    CGrLogCapture log;
    std::unique_ptr<CLightContext> context;
};

// A static point light hands over its blended intensity plus one.
constexpr uint32_t STATIC = 0x2;

TEST(LightLayouts, RecordsHaveTheFileSizesOfTheFormat) {
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
    };
    using namespace NMap::Layout;
    const Case cases[] = {
        {PackMapLightsV14, 42},   {PackMapPointLightgroups, 26}, {PackMapSpotLightgroups, 26},
        {PackMapLight, 31},       {PackMapPointLight, 55},       {PackMapCurve, 28},
        {PackMapProtalLight, 34}, {PackMapVolumeLight, 94},      {PackMapVolumeImage, 24},
    };
    for (const Case& c : cases) {
        // The row after the last member describes the layout itself: it carries its name and, in
        // arrayCount, its size in bytes.
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
    }
    // The memory records are the layouts with 8-byte pointers.
    EXPECT_EQ(PackDefSize(PackMapLightsV14, PACK_MEM_POINTER_BYTES), sizeof(MapLightChunkData));
    EXPECT_EQ(PackDefSize(PackMapVolumeLight, PACK_MEM_POINTER_BYTES), sizeof(MapVolumeLightData));
    // Despite its name this layout matches the spot record. Its 55 file bytes are the 31 of a
    // light, 12 for the direction, 8 for two angles and 4 for the texture pointer.
    EXPECT_EQ(PackDefSize(PackMapPointLight, PACK_MEM_POINTER_BYTES), sizeof(MapSpotLightData));
}

TEST_F(LightContextTest, TimeOfDayBlendsTheDayAndNightGroups) {
    CLightChunkBuilder b;
    b.AddPoint(0x10, 1, CLightChunkBuilder::Light({0, 0, 0}, 255, 3, 10, 100, STATIC),
               CLightChunkBuilder::Light({9, 9, 9}, 51, 1, 30, 300, STATIC));
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(graphics.points.size(), 1u);
    FakePoint* gr = graphics.points[0];
    struct Case {
        float time;
        float red, intensity, nearDistance, farDistance;
    };
    // At time 0.5 the red is halfway between 255 and 51, which is 0.6; the intensity is (3 + 1) /
    // 2 = 2 plus the static one, and the distances are 20 and 200.
    const Case cases[] = {{1, 1.0f, 3 + 1, 10, 100}, {0, 0.2f, 1 + 1, 30, 300}, {0.5f, 0.6f, 2 + 1, 20, 200}};
    for (const Case& c : cases) {
        Frame(c.time);
        EXPECT_FLOAT_NEAR(gr->color.x, c.red) << c.time;
        EXPECT_FLOAT_NEAR(gr->intensity, c.intensity) << c.time;
        EXPECT_FLOAT_NEAR(gr->nearDistance, c.nearDistance) << c.time;
        EXPECT_FLOAT_NEAR(gr->farDistance, c.farDistance) << c.time;
        // The night record's position is not used.
        EXPECT_FLOAT_NEAR(gr->position.x, 0) << c.time;
    }
}

TEST_F(LightContextTest, ALightAtMinusOneIsSwitchedOffAndOnAgain) {
    CLightChunkBuilder b;
    b.AddPoint(0x10, 1, CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100, STATIC),
               CLightChunkBuilder::Light({0, 0, 0}, 255, -1, 10, 100, STATIC));
    ASSERT_TRUE(Load(b));
    FakePoint* gr = graphics.points[0];
    Frame(0);
    Frame(0);
    // The recorder notes each switching call, so two frames at -1 must leave a single 0.
    EXPECT_EQ(gr->enabled, (std::vector<uint32_t>{0}));
    // Within 0.0001 of -1 still counts as off; leaving it switches on.
    context->FindLight(0x10)->SetGroupIntensity(-1.00005f, 1);
    Frame(0);
    EXPECT_EQ(gr->enabled, (std::vector<uint32_t>{0}));
    // Time 1 shows the day group with intensity 1, which is outside the band; again only the first
    // of the two frames switches.
    Frame(1);
    Frame(1);
    EXPECT_EQ(gr->enabled, (std::vector<uint32_t>{0, 1}));
}

TEST_F(LightContextTest, TheCurveTypeSelectsItsHighestCurveBit) {
    struct Case {
        uint32_t curveType;
        uint32_t index, flags;
        uint32_t exported;
    };
    // 0x5 has bits 0 and 2, so index 2 is chosen and only 0x4 is exported. Bit 18 is no curve: it
    // becomes flag 2 and is written back beside bit 3, giving 0x40008. Type 0 reads as curve 0 and
    // comes back as 1.
    const Case cases[] = {
        {0, 0, 0, 1},
        {0x5, 2, 0, 0x4},
        {0x20000 | 0x3, 17, 0, 0x20000},
        {0x40000 | 0x8, 3, 2, 0x40008},
    };
    CLightChunkBuilder b;
    uint16_t id = 1;
    for (const Case& c : cases) {
        MapLightCurveData curve = CLightChunkBuilder::DefaultCurve();
        curve.curveType = c.curveType;
        const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
        // The same number serves as guid and broad id, starting at 1 because broad id 0 is
        // reserved.
        b.AddPoint(id, id, l, l, curve);
        ++id;
    }
    ASSERT_TRUE(Load(b));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        CBaseLight* light = context->FindLight(i + 1);
        ASSERT_NE(light, nullptr);
        MapLightCurveRecord record;
        light->GetCurve(&record);
        EXPECT_EQ(record.curveIndex, cases[i].index) << i;
        EXPECT_EQ(record.curveFlags, cases[i].flags) << i;
        MapLightCurveData out{};
        ASSERT_TRUE(light->ExportCurve(&out));
        EXPECT_EQ(out.curveType, cases[i].exported) << i;
    }
}

TEST_F(LightContextTest, TheGustStateNeverMovesBackwards) {
    CLightChunkBuilder b;
    // In order: gust, gust frequency, noise, phase, offset, amplitude and the curve bits.
    MapLightCurveData curve{0.5f, 3.0f, 1.0f, 2.0f, 0.25f, 1.0f, 1u << 4};
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
    b.AddPoint(7, 1, l, l, curve);
    ASSERT_TRUE(Load(b));
    auto* light = static_cast<CCurveLight*>(context->FindLight(7));
    float last = light->GetGustState();
    for (int i = 0; i < 500; ++i) {
        Frame(1, {0, 0, 0}, 0.05f);
        const float now = light->GetGustState();
        // The smallest step is 0.01 x frequency 3 x dt 0.05 = 0.0015 a frame; the factor 0.999
        // leaves room for float rounding.
        EXPECT_GE(now - last, 0.01f * 3.0f * 0.05f * 0.999f) << i;
        last = now;
    }
    EXPECT_TRUE(std::isfinite(graphics.points[0]->intensity));
}

TEST_F(LightContextTest, AZeroPhaseCurveStaysFinite) {
    CLightChunkBuilder b;
    // The fourth value, the phase, is 0. The position on the curve is a remainder by the phase
    // divided by the phase, which would be NaN if computed as it stands.
    MapLightCurveData curve{0, 0, 1, 0, 0, 1, 1};
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
    b.AddPoint(7, 1, l, l, curve);
    ASSERT_TRUE(Load(b));
    Frame(1);
    EXPECT_TRUE(std::isfinite(graphics.points[0]->intensity));
}

// The intensity handed over by each mode: a static point light takes its
// blended intensity plus one, whatever its curve; an animated one (and a
// spot light, static flag or not) the curve's value scaled by the
// amplitude; a random flicker the noise's value scaled by the amplitude.
TEST_F(LightContextTest, EachIntensityModeHandsOverItsOwnValue) {
    CLightChunkBuilder b;
    // Phase 4, offset 0.5, amplitude 3 and curve 2; gust and noise are 0, so only the curve itself
    // changes the value.
    const MapLightCurveData curve{0, 0, 0, 4.0f, 0.5f, 3.0f, 1u << 2};
    const MapLightData plain = CLightChunkBuilder::Light({0, 0, 0}, 255, 2, 10, 100);
    const MapLightData fixed = CLightChunkBuilder::Light({0, 0, 0}, 255, 2, 10, 100, STATIC);
    b.AddPoint(1, 1, fixed, fixed, curve);
    b.AddPoint(2, 2, plain, plain, curve);
    const MapSpotLightData spot{fixed, {1, 0, 0}, 0, 1, nullptr};
    b.AddSpot(3, 3, spot, spot, curve);
    const MapLightCurveData flicker{5.0f, 0, 0, 0.25f, 0, 2.0f, 0x40000};
    b.AddPoint(4, 4, plain, plain, flicker);
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(graphics.points.size(), 3u);
    ASSERT_EQ(graphics.spots.size(), 1u);
    // A second noise generator runs in step with the light's own. It must start the same way and
    // take the same steps each frame, or the values drift apart.
    NoiseState noise;
    NoiseInit(&noise);
    for (int frame = 0; frame < 3; ++frame) {
        Frame(1, {0, 0, 0}, 0.25f);
        // Update moves the clock before the lights, so the value read after the frame is the one
        // they used. In the first frame it is 0.25, and d is 0.75 / 4 = 0.1875.
        const float d = std::fmod(0.5f + LightClockGet(), 4.0f) / 4.0f;
        const float animated = (2 + MathCurve(2, d)) * 3;
        NoiseSetFrequency(&noise, 0.25f);
        // The flicker's first value is its rate: 5 x 0.25 advances the noise by 1.25 each frame.
        NoiseAdvance(&noise, 5.0f * 0.25f);
        EXPECT_FLOAT_NEAR(graphics.points[0]->intensity, 3) << frame;
        EXPECT_FLOAT_NEAR(graphics.points[1]->intensity, animated) << frame;
        EXPECT_FLOAT_NEAR(graphics.spots[0]->intensity, animated) << frame;
        // Base intensity 2 plus the noise scaled by the amplitude 2; the static one is not added
        // here.
        EXPECT_FLOAT_NEAR(graphics.points[2]->intensity, 2 + NoiseGetValue(&noise) * 2) << frame;
    }
}

TEST_F(LightContextTest, AHugeFlickerRateStillEndsTheFrame) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
    // Both rates make a noise advance that could not be walked off one unit at a time.
    for (float gust : {1e30f, INFINITY}) {
        MapLightCurveData curve{gust, 0, 0, 0.5f, 0, 1, 0x40000};
        const uint16_t id = gust == INFINITY ? 2 : 1;
        b.AddPoint(id, id, l, l, curve);
    }
    ASSERT_TRUE(Load(b));
    Frame(1);
    Frame(0.5f);
    // Getting here is the real result, since a frame that did not end would hang the test.
    EXPECT_EQ(graphics.points.size(), 2u);
}

TEST_F(LightContextTest, ExportWritesTheFileFlagsAndAMinimumFarDistance) {
    CLightChunkBuilder b;
    // Bits 4 and 5 of the file become the light's bits 3 and 2.
    b.AddPoint(1, 1, CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 15, 0x31),
               CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 40, 0x31));
    MapSpotLightData spot{CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 15, 0x10), {0, 1, 0}, 0.1f, 0.5f, nullptr};
    b.AddSpot(2, 2, spot, spot);
    ASSERT_TRUE(Load(b));
    CBaseLight* point = context->FindLight(1);
    // File flags 0x31 are bits 0, 4 and 5; they become 0x1, 0x8 and 0x4, together 0xD.
    EXPECT_EQ(point->GetFlags(), 0x1u | 0x8u | 0x4u);
    // The graphics light takes the light's bits 1 to 3 shifted down by one: 0xD gives 6.
    EXPECT_EQ(graphics.points[0]->flags, (0xDu >> 1) & 7);
    MapLightData out{};
    ASSERT_TRUE(point->ExportGroup(&out, 0));
    // The point light's far distance of 15 is exported as 22, while 40 in the other group stays.
    // The spot light below keeps its 15.
    EXPECT_FLOAT_NEAR(out.farDistance, 22);
    // The added 0x4 is the mark of a point light; a spot light gets 0x8 in its place.
    EXPECT_EQ(out.flags, 0x1u | 0x10u | 0x20u | 0x4u);
    ASSERT_TRUE(point->ExportGroup(&out, 1));
    EXPECT_FLOAT_NEAR(out.farDistance, 40);
    MapSpotLightData spotOut{};
    EXPECT_FALSE(point->ExportSpotGroup(&spotOut, 0));
    CBaseLight* spotLight = context->FindLight(2);
    ASSERT_TRUE(spotLight->ExportSpotGroup(&spotOut, 0));
    EXPECT_FLOAT_NEAR(spotOut.light.farDistance, 15);
    EXPECT_EQ(spotOut.light.flags, 0x10u | 0x8u);
    EXPECT_FLOAT_NEAR(spotOut.direction.y, 1);
}

TEST_F(LightContextTest, ASpotLightTakesTheNightTextureBeforeNoonOfItsTime) {
    CLightChunkBuilder b;
    MapSpotLightData day{CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100), {0, 0, 2}, 0.1f, 0.5f, u"day.dds"};
    MapSpotLightData night = day;
    night.textureName = u"night.dds";
    b.AddSpot(3, 1, day, night);
    ASSERT_TRUE(Load(b));
    FakeSpot* gr = graphics.spots[0];
    // A direction that is not a unit vector becomes (1, 0, 0) at load.
    EXPECT_FLOAT_NEAR(gr->direction.x, 1);
    // The day texture is there before the first frame, so a light has a texture whatever time
    // comes first.
    EXPECT_EQ(gr->texture, "day.dds");
    Frame(0.25f);
    EXPECT_EQ(gr->texture, "night.dds");
    const uint32_t loads = graphics.loads;
    Frame(0.4f);
    // Time 0.4 still belongs to the night, so the texture must not be loaded a second time.
    EXPECT_EQ(graphics.loads, loads);
    // Exactly 0.5 already counts as day.
    Frame(0.5f);
    EXPECT_EQ(gr->texture, "day.dds");
}

TEST_F(LightContextTest, RestoreDefaultsBringsBackTheLoadedValues) {
    CLightChunkBuilder b;
    b.AddPoint(1, 1, CLightChunkBuilder::Light({0, 0, 0}, 200, 3, 10, 100),
               CLightChunkBuilder::Light({0, 0, 0}, 100, 1, 10, 100));
    ASSERT_TRUE(Load(b));
    CBaseLight* light = context->FindLight(1);
    const uint8_t red[3] = {0, 0, 9};
    // One value is changed in each group, so the restore has to reach both: the day's blue goes
    // from 9 back to 200 and the night's intensity from 7 back to 1.
    light->SetGroupColor(red, 0);
    light->SetGroupIntensity(7, 1);
    context->Reset();
    MapLightGroupRecord g0, g1;
    light->GetGroup(&g0, 0);
    light->GetGroup(&g1, 1);
    EXPECT_EQ(g0.color[2], 200);
    EXPECT_FLOAT_NEAR(g1.intensity, 1);
}

//----------------------------------------------------------------------------
// The context against damaged chunks.

TEST_F(LightContextTest, LightsWithBadBroadIdsOrGuidsAreLeftOutAndTheRestLoad) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
    b.AddPoint(1, 1, l, l);
    b.AddPoint(2, 0, l, l);    // the reserved id
    b.AddPoint(3, 9, l, l);    // beyond the largest id
    b.AddPoint(4, 1, l, l);    // taken
    b.AddPoint(1, 2, l, l);    // a guid in use
    b.AddPortal(5, 2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The largest id 2 gives slots 0 to 2, so id 9 lies outside the table.
    b.SetMaxBroadId(2);
    EXPECT_FALSE(Load(b));
    // The guid is checked before the id is taken, so the second record with guid 1 does not use up
    // id 2 and the portal gets it.
    EXPECT_EQ(context->GetLightCount(), 2u);
    EXPECT_NE(context->FindLight(1), nullptr);
    EXPECT_NE(context->FindLight(5), nullptr);
    EXPECT_EQ(context->FindLight(3), nullptr);
    // One error for each of the four refused records.
    EXPECT_EQ(log.Errors().size(), 4u);
    // Id 9 is in the broad phase but holds no light: logged, nothing else.
    Frame(1);
    EXPECT_TRUE(log.Logged("names id 9"));
}

TEST_F(LightContextTest, AnIdWithoutALightDoesNotStopTheLightsAfterIt) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100, STATIC);
    // Id 1 has a box around the focus point but no light, so the walk meets an id it must pass
    // over.
    b.AddBox(1, RectF{-5, -5, 5, 5});
    b.AddPoint(0x20, 2, l, l);
    b.AddPoint(0x30, 3, l, l);
    ASSERT_TRUE(Load(b));
    Frame(1);
    // The recorded values are cleared so that the next frame has to write them again; intensity 1
    // plus the static one gives 2.
    for (FakePoint* p : graphics.points)
        p->intensity = 0;
    Frame(1);
    for (FakePoint* p : graphics.points)
        EXPECT_FLOAT_NEAR(p->intensity, 2);
}

TEST_F(LightContextTest, GroupsWithoutTwoRecordsOrOneCurveAreLeftOut) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100);
    // AddPoint returns the stored record, so its counts can be damaged after the arrays were
    // written.
    b.AddPoint(1, 1, l, l).lights.count = 1;
    b.AddPoint(2, 2, l, l).curves.count = 0;
    b.AddPoint(3, 3, l, l);
    // Load reports the two refused groups although the third light is in place.
    EXPECT_FALSE(Load(b));
    EXPECT_EQ(context->GetLightCount(), 1u);
    EXPECT_TRUE(log.Logged("light.lightCount == MAP_LIGHT_GROUPS"));
    EXPECT_TRUE(log.Logged("light.curveCount == 1"));
}

TEST_F(LightContextTest, AMapWithoutLightsOnlyAdvancesTheClock) {
    // The pack has no light chunk at all, which Load treats as a map without lights and not as an
    // error.
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("mapc"));
    context = std::make_unique<CLightContext>();
    EXPECT_TRUE(context->Load(pack));
    pack->Release();
    EXPECT_EQ(context->GetNextLight(nullptr), nullptr);
    Frame(1, {0, 0, 0}, 0.25f);
    Frame(1, {0, 0, 0}, 0.25f);
    // Two frames of 0.25, counted from the 0 set by the constructor.
    EXPECT_FLOAT_NEAR(LightClockGet(), 0.5f);
    EXPECT_TRUE(log.Errors().empty());
}

//----------------------------------------------------------------------------
// Edits and the broad phase.

TEST_F(LightContextTest, EditedLightsGetBroadIdsAndReleasedOnesAreReusedNewestFirst) {
    // No Load here: the first CreateLight has to set up the empty broad phase itself.
    context = std::make_unique<CLightContext>();
    CBaseLight* a = context->CreateLight(MAP_LIGHT_POINT, 1);
    CBaseLight* bLight = context->CreateLight(MAP_LIGHT_POINT, 2);
    CBaseLight* c = context->CreateLight(MAP_LIGHT_POINT, 3);
    // Guids are unique across kinds, so a spot light cannot take the guid of a point light.
    EXPECT_EQ(context->CreateLight(MAP_LIGHT_SPOT, 3), nullptr);
    MapLightGroupRecord g{0, {0, 0, 0}, {255, 255, 255, 0}, 1, 0, 0};  // far 0: no width
    for (CBaseLight* light : {a, bLight, c})
        light->SetGroup(g, 0);
    // The list walk visits every light once, also after a removal.
    auto walk = [&] {
        std::vector<uint64_t> guids;
        for (CBaseLight* l = context->GetNextLight(nullptr); l; l = context->GetNextLight(l))
            guids.push_back(l->GetGuid());
        std::sort(guids.begin(), guids.end());
        return guids;
    };
    EXPECT_EQ(walk(), (std::vector<uint64_t>{1, 2, 3}));
    // CreateLight gives no id; the SetGroup calls registered the lights in order and gave 1, 2 and
    // 3.
    EXPECT_EQ(a->GetBroadId(), 1);
    EXPECT_EQ(c->GetBroadId(), 3);
    // The zero-size light is found (its box was widened).
    Frame(1);
    EXPECT_FALSE(graphics.points[0]->enabled.size() > 1);
    context->DestroyLight(a);
    // The free list is now 1, 3. It is used from the back, so d takes 3 and e takes 1 further
    // down.
    context->DestroyLight(c);
    EXPECT_EQ(walk(), (std::vector<uint64_t>{2}));
    CBaseLight* d = context->CreateLight(MAP_LIGHT_POINT, 4);
    d->SetGroup(g, 0);
    EXPECT_EQ(d->GetBroadId(), 3);
    // Moving a registered light updates its box: it is found at the new place.
    g.position = Vec3{50000, 0, 0};
    g.farDistance = 20;
    d->SetGroup(g, 0);
    EXPECT_EQ(d->GetBroadId(), 3);
    CBaseLight* e = context->CreateLight(MAP_LIGHT_POINT, 5);
    e->SetGroup(g, 0);
    EXPECT_EQ(e->GetBroadId(), 1);
    const FakePoint* gr = static_cast<const FakePoint*>(static_cast<CPointLight*>(d)->GetGrLight());
    Frame(1, {50000, 0, 0});
    EXPECT_FLOAT_NEAR(gr->position.x, 50000);
}

TEST_F(LightContextTest, ALinkedGroupEditChangesBothGroups) {
    context = std::make_unique<CLightContext>();
    CBaseLight* light = context->CreateLight(MAP_LIGHT_SPOT, 1);
    // A light made by an edit starts with flag bit 0 set, which links its two groups.
    EXPECT_EQ(light->GetFlags(), 1u);
    MapLightGroupRecord g{0, {1, 2, 3}, {1, 2, 3, 0}, 4, 5, 60};
    light->SetGroup(g, 1);
    MapLightGroupRecord day;
    light->GetGroup(&day, 0);
    // The record was passed in with type 0; the type read back is that of the light, not of the
    // record.
    EXPECT_EQ(day.type, MAP_LIGHT_SPOT);
    EXPECT_FLOAT_NEAR(day.intensity, 4);
    EXPECT_FLOAT_NEAR(day.position.z, 3);
    light->SetSpotGroup({{0, 0, 1}, 0.2f, 0.7f, u"cone.dds"}, 0);
    EXPECT_EQ(graphics.spots[0]->texture, "cone.dds");
    EXPECT_FLOAT_NEAR(graphics.spots[0]->outer, 0.7f);
    MapLightSpotRecord night;
    light->GetSpotGroup(&night, 1);
    EXPECT_FLOAT_NEAR(night.innerAngle, 0.2f);
}

// The curve's wave and gust terms, worked out step by step: the wave is
// 0.5 x noise x sin(2 pi d) x cos(pi d + 0.7); the gust state walks by its
// frequency times the slope of the gust shape (a falling slope counts half,
// never less than 0.01).
TEST_F(LightContextTest, TheCurveAddsItsWaveAndGustTerms) {
    struct Case {
        float phase, offset;
    };
    // The two lights share gust, noise and amplitude and differ in phase and offset, so one gust
    // state serves both.
    const Case cases[] = {{4.0f, 0.5f}, {0.5f, 0.1f}};
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 2, 10, 100);
    for (uint16_t i = 0; i < std::size(cases); ++i)
        b.AddPoint(i + 1, i + 1, l, l, MapLightCurveData{0.5f, 10.0f, 0.8f, cases[i].phase, cases[i].offset, 3.0f, 1});
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(graphics.points.size(), std::size(cases));
    // Sine and the cosine product each stay within -1 to 1, so the shape lies between 1/6 and 5/6.
    const auto shape = [](double x) { return (std::sin(1 - x) + std::cos(x) * std::cos(1.357 * x + 1.8) + 3) / 6; };
    // The derivative of shape. The factor 0.73692 is 1 / 1.357, so together with the outer 1.357
    // it leaves cos(x - 1) with weight 1.
    const auto slope = [](double x) {
        return -(std::sin(x) * std::cos(1.357 * x + 1.8) +
                 1.357 * (0.73692 * std::cos(x - 1) + std::cos(x) * std::sin(1.357 * x + 1.8))) /
               6;
    };
    const double pi = 3.14159265358979;
    double gust = 0;
    // Far enough for the slope to turn both ways.
    for (int frame = 0; frame < 60; ++frame) {
        Frame(1, {0, 0, 0}, 0.25f);
        double g = slope(gust);
        // At gust 0 the slope is about -0.31; flipped and halved it is 0.155, and the first frame
        // moves the gust by 10 x 0.25 x 0.155, about 0.39.
        if (g < 0)
            g = -0.5 * g;
        // The gust moves before it is used below, as in the light. The lower limit 0.01 means at
        // least 0.025 a frame, so it cannot get stuck where the shape is flat.
        gust += 10.0 * 0.25 * std::max(g, 0.01);
        for (uint32_t i = 0; i < std::size(cases); ++i) {
            // With the clock at 0.25 the first light is at 0.75 / 4 = 0.1875 and the second, whose
            // phase is 0.5, at 0.35 / 0.5 = 0.7.
            const double d = std::fmod(cases[i].offset + LightClockGet(), cases[i].phase) / cases[i].phase;
            const double wave = 0.5 * 0.8 * std::sin(2 * pi * d) * std::cos(pi * d + 0.7);
            const double expected = (2 + MathCurve(0, static_cast<float>(d)) + wave + 0.5 * shape(gust)) * 3;
            // The expected value is worked out in double and the light's in float, hence the wider
            // tolerance.
            EXPECT_NEAR(graphics.points[i]->intensity, expected, 2e-3) << frame << " " << i;
        }
    }
}

// Each flag bit of the file on its own: bits 0 and 1 are kept, bit 4 is the
// light's bit 3 and bit 5 its bit 2; the graphics light takes bits 1-3; the
// export writes them back with the kind's bit.
TEST_F(LightContextTest, EachFileFlagBitMapsOnItsOwn) {
    struct Case {
        uint32_t file, light, graphics, point, spot;
    };
    // For file bit 0x10 the light holds 0x8, the graphics light 0x8 >> 1 = 4, and the exports are
    // 0x14 for a point and 0x18 for a spot light.
    const Case cases[] = {
        {0x00, 0x0, 0, 0x04, 0x08}, {0x01, 0x1, 0, 0x05, 0x09}, {0x02, 0x2, 1, 0x06, 0x0A},
        {0x10, 0x8, 4, 0x14, 0x18}, {0x20, 0x4, 2, 0x24, 0x28},
    };
    CLightChunkBuilder b;
    uint16_t id = 1;
    for (const Case& c : cases) {
        const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100, c.file);
        b.AddPoint(id, id, l, l);
        // The offset of 100 keeps guids and broad ids of the spot lights apart from those of the
        // point lights.
        b.AddSpot(id + 100, id + 100, MapSpotLightData{l, {1, 0, 0}, 0, 1, nullptr},
                  MapSpotLightData{l, {1, 0, 0}, 0, 1, nullptr});
        ++id;
    }
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(graphics.points.size(), std::size(cases));
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        CBaseLight* point = context->FindLight(i + 1);
        CBaseLight* spot = context->FindLight(i + 101);
        ASSERT_NE(point, nullptr);
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(point->GetFlags(), c.light) << i;
        EXPECT_EQ(graphics.points[i]->flags, c.graphics) << i;
        MapLightData out{};
        ASSERT_TRUE(point->ExportGroup(&out, 0));
        EXPECT_EQ(out.flags, c.point) << i;
        MapSpotLightData spotOut{};
        // Spot flags are read from group 1 and point flags from group 0, so both groups are
        // covered.
        ASSERT_TRUE(spot->ExportSpotGroup(&spotOut, 1));
        EXPECT_EQ(spotOut.light.flags, c.spot) << i;
    }
}

// A light whose groups are not linked changes only the edited group; the
// other takes its position and nothing else.
TEST_F(LightContextTest, AnUnlinkedGroupEditLeavesTheOtherGroup) {
    CLightChunkBuilder b;
    b.AddPoint(1, 1, CLightChunkBuilder::Light({0, 0, 0}, 10, 1, 10, 100),
               CLightChunkBuilder::Light({0, 0, 0}, 20, 2, 11, 110));
    ASSERT_TRUE(Load(b));
    CBaseLight* light = context->FindLight(1);
    // Bit 0 is clear, which keeps the groups separate; the created light further down starts with
    // it set.
    ASSERT_EQ(light->GetFlags(), 0u);
    light->SetGroup(MapLightGroupRecord{0, {5, 6, 7}, {1, 2, 3, 0}, 4, 5, 60}, 1);
    MapLightGroupRecord day, night;
    light->GetGroup(&day, 0);
    light->GetGroup(&night, 1);
    EXPECT_FLOAT_NEAR(night.intensity, 4);
    EXPECT_FLOAT_NEAR(night.nearDistance, 5);
    EXPECT_FLOAT_NEAR(night.farDistance, 60);
    EXPECT_EQ(night.color[2], 3);
    EXPECT_FLOAT_NEAR(day.intensity, 1);
    EXPECT_EQ(day.color[2], 10);
    EXPECT_FLOAT_NEAR(day.farDistance, 100);
    // The position belongs to the light as a whole, so the day group follows an edit of the night
    // group.
    EXPECT_FLOAT_NEAR(day.position.x, 5);
    EXPECT_FLOAT_NEAR(day.position.z, 7);
    // A linked edit fills both groups and nothing beyond them.
    CBaseLight* linked = context->CreateLight(MAP_LIGHT_POINT, 2);
    linked->SetGroup(MapLightGroupRecord{0, {2, 3, 4}, {1, 2, 3, 0}, 4, 5, 60}, 0);
    MapLightCurveRecord record;
    linked->GetCurve(&record);
    // Phase 1 and noise 0 are the curve values the light was created with; the group edit must not
    // have touched them.
    EXPECT_FLOAT_NEAR(record.phase, 1);
    EXPECT_FLOAT_NEAR(record.noise, 0);
}

// Switching at -1: only a change into or out of the 0.0001 band around -1
// switches the graphics light; moves inside or outside the band do not.
TEST_F(LightContextTest, OnlyCrossingTheBandAroundMinusOneSwitchesTheLight) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100, STATIC);
    b.AddPoint(0x10, 1, l, l);
    ASSERT_TRUE(Load(b));
    CBaseLight* light = context->FindLight(0x10);
    FakePoint* gr = graphics.points[0];
    struct Step {
        float intensity;
        std::vector<uint32_t> enabled;
    };
    // A light starts switched on, so -0.5 records nothing. -1.00005 and -0.99995 are both 0.00005
    // from -1 and count as off, while 0 and -0.5 are outside the band.
    const Step steps[] = {
        {-0.5f, {}},         {-1.0f, {0}},        {-1.00005f, {0}}, {-1.0f, {0}},
        {-0.5f, {0, 1}},     {0.0f, {0, 1}},      {-0.99995f, {0, 1, 0}},
    };
    for (const Step& s : steps) {
        // STATIC leaves bit 0 clear, so the groups are not linked and each has to be set.
        light->SetGroupIntensity(s.intensity, 0);
        light->SetGroupIntensity(s.intensity, 1);
        Frame(1);
        EXPECT_EQ(gr->enabled, s.enabled) << s.intensity;
    }
    // A frame that takes no time changes nothing.
    light->SetGroupIntensity(5, 0);
    // With dt 0 the new intensity 5 is not handed over, and the value of the last step plus the
    // static one remains.
    Frame(1, {0, 0, 0}, 0);
    EXPECT_FLOAT_NEAR(gr->intensity, -0.99995f + 1);
}

// A spot light blends its direction (made unit length, or zero where the
// two cancel), position and cone by the time of day.
TEST_F(LightContextTest, ASpotLightBlendsItsDirectionAndCone) {
    CLightChunkBuilder b;
    const MapSpotLightData day{CLightChunkBuilder::Light({1, 2, 3}, 255, 1, 10, 100), {1, 0, 0}, 0.2f, 0.6f, nullptr};
    const MapSpotLightData night{CLightChunkBuilder::Light({1, 2, 3}, 255, 1, 30, 300), {0, 1, 0}, 0.4f, 1.0f, nullptr};
    const MapSpotLightData back{CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 30, 300), {-1, 0, 0}, 0.4f, 1.0f, nullptr};
    b.AddSpot(1, 1, day, night);
    b.AddSpot(2, 2, day, back);
    ASSERT_TRUE(Load(b));
    ASSERT_EQ(graphics.spots.size(), 2u);
    Frame(0.5f);
    const FakeSpot* gr = graphics.spots[0];
    // Halfway between x and y lies (0.5, 0.5, 0), which has to be brought back to length 1. The
    // cone is the plain mean: 0.3 and 0.8.
    EXPECT_NEAR(gr->direction.x, 0.70710678f, 1e-5f);
    EXPECT_NEAR(gr->direction.y, 0.70710678f, 1e-5f);
    EXPECT_NEAR(gr->direction.z, 0, 1e-6f);
    EXPECT_FLOAT_NEAR(gr->inner, 0.3f);
    EXPECT_FLOAT_NEAR(gr->outer, 0.8f);
    EXPECT_FLOAT_NEAR(gr->nearDistance, 20);
    EXPECT_FLOAT_NEAR(gr->farDistance, 200);
    EXPECT_FLOAT_NEAR(gr->position.y, 2);
    Frame(0);
    EXPECT_FLOAT_NEAR(gr->direction.y, 1);
    EXPECT_FLOAT_NEAR(gr->inner, 0.4f);
    const FakeSpot* cancelled = graphics.spots[1];
    // The last frame was at time 0, so the second light needs another one at 0.5, where (1, 0, 0)
    // and (-1, 0, 0) add up to zero and cannot be made unit length.
    Frame(0.5f);
    EXPECT_FLOAT_NEAR(cancelled->direction.x, 0);
    EXPECT_FLOAT_NEAR(cancelled->direction.y, 0);
    EXPECT_FLOAT_NEAR(cancelled->direction.z, 0);
}

// A night without a texture of its own takes the day's texture away.
TEST_F(LightContextTest, ASpotNightWithoutATextureClearsTheDayTexture) {
    CLightChunkBuilder b;
    MapSpotLightData day{CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100), {1, 0, 0}, 0.1f, 0.5f, u"day.dds"};
    MapSpotLightData night = day;
    night.textureName = nullptr;
    b.AddSpot(3, 1, day, night);
    ASSERT_TRUE(Load(b));
    FakeSpot* gr = graphics.spots[0];
    EXPECT_EQ(gr->texture, "day.dds");
    // Counted from here, so that the projection set at load does not matter.
    const uint32_t projections = gr->projections;
    Frame(0);
    EXPECT_EQ(gr->texture, "");
    // Taking the texture away sets the projection once more, exactly once.
    EXPECT_EQ(gr->projections, projections + 1);
    Frame(1);
    EXPECT_EQ(gr->texture, "day.dds");
}

// The random flicker's frequency is the phase held to 0.0001..1.
TEST_F(LightContextTest, TheFlickerFrequencyIsThePhaseHeldToOne) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({0, 0, 0}, 255, 2, 10, 100);
    // Rate 2, phase 1.5 and amplitude 1; the phase is above the limit on purpose.
    b.AddPoint(1, 1, l, l, MapLightCurveData{2.0f, 0, 0, 1.5f, 0, 1.0f, 0x40000});
    ASSERT_TRUE(Load(b));
    NoiseState noise;
    NoiseInit(&noise);
    for (int frame = 0; frame < 4; ++frame) {
        Frame(1, {0, 0, 0}, 0.5f);
        // The frequency is 1 and not the stored 1.5. With 1.5 the two generators would give
        // different values.
        NoiseSetFrequency(&noise, 1.0f);
        NoiseAdvance(&noise, 2.0f * 0.5f);
        EXPECT_FLOAT_NEAR(graphics.points[0]->intensity, 2 + NoiseGetValue(&noise)) << frame;
    }
}

//----------------------------------------------------------------------------
// Portal lights.

TEST_F(LightContextTest, PortalTriangulationFallsBackToTheFixedLists) {
    struct Case {
        std::vector<Vec3> points;
        std::vector<uint16_t> indices;
    };
    // Points on one line enclose no area, so clipping finds no triangle. Four points then give two
    // fixed triangles, three give one, and fewer give none.
    const Case cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2, 2, 3, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
        {{{0, 0, 0}, {1, 0, 0}}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> indices;
        CPortalLight::Triangulate(c.points.data(), static_cast<uint32_t>(c.points.size()), &indices);
        EXPECT_EQ(indices, c.indices) << c.points.size();
    }
    // An outline too long to clip in reasonable time takes the fixed list.
    std::vector<Vec3> circle;
    // 300 steps of 0.0209 make 6.27, just under a full turn, so the outline does not cross itself.
    for (uint32_t i = 0; i < 300; ++i)
        circle.push_back({std::cos(i * 0.0209f) * 100, std::sin(i * 0.0209f) * 100, 0});
    std::vector<uint16_t> indices;
    CPortalLight::Triangulate(circle.data(), 300, &indices);
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    CPortalLight::Triangulate(circle.data(), 200, &indices);
    // A polygon of n points splits into n - 2 triangles, here 198. The exact size also shows that
    // the list is replaced and not added to.
    EXPECT_EQ(indices.size(), 3u * 198);
}

TEST_F(LightContextTest, PortalTriangulationCoversConcaveAndUprightPolygons) {
    // An L shape on the ground, and a doorway standing in the x-z plane.
    const std::vector<Vec3> shapes[] = {
        {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}},
        {{0, 0, 0}, {0, 0, 30}, {15, 0, 30}, {15, 0, 0}},
    };
    // The L is 20 x 10 plus 10 x 10, the doorway 15 x 30.
    const double areas[] = {300, 450};
    for (uint32_t s = 0; s < 2; ++s) {
        std::vector<uint16_t> indices;
        CPortalLight::Triangulate(shapes[s].data(), static_cast<uint32_t>(shapes[s].size()), &indices);
        ASSERT_EQ(indices.size(), 3 * (shapes[s].size() - 2)) << s;
        double area = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vec3& a = shapes[s][indices[t]];
            const Vec3& b = shapes[s][indices[t + 1]];
            const Vec3& c = shapes[s][indices[t + 2]];
            // Areas are added without sign, so a wrong cut shows: cutting off the L's inner corner
            // would count 50 for that triangle and 350 for the rest, not 300.
            area += 0.5 * MathMagnitude(MathCross(Vec3{b.x - a.x, b.y - a.y, b.z - a.z},
                                                  Vec3{c.x - a.x, c.y - a.y, c.z - a.z}));
        }
        EXPECT_NEAR(area, areas[s], 1e-3) << s;
    }
}

TEST_F(LightContextTest, APortalBuildsItsGeometryAtActivationAndHasWidenedBounds) {
    CLightChunkBuilder b;
    b.AddPortal(5, 1, {{4, 0, 0}, {4, 10, 0}, {4, 10, 20}, {4, 0, 20}});
    ASSERT_TRUE(Load(b));
    CBaseLight* portal = context->FindLight(5);
    const RectF r = portal->GetBounds2D();
    // The portal stands in the plane x = 4 and has no width there; its bounds run from 4 to 14,
    // while y keeps its own extent.
    EXPECT_FLOAT_NEAR(r.x0, 4);
    EXPECT_FLOAT_NEAR(r.x1, 14);
    EXPECT_FLOAT_NEAR(r.y1, 20);
    // Loading alone makes no graphics portal; the first frame with the portal in range does.
    EXPECT_TRUE(graphics.portals.empty());
    Frame(1);
    ASSERT_EQ(graphics.portals.size(), 1u);
    FakePortal* gr = graphics.portals[0];
    EXPECT_EQ(gr->geosets, 1u);
    // Four corners give two triangles of three indices.
    EXPECT_EQ(graphics.lastIndices.size(), 6u);
    EXPECT_FLOAT_NEAR(gr->fade[0], 1);
    EXPECT_FLOAT_NEAR(gr->params[0], 4);  // darken first
    EXPECT_EQ(gr->enabled, (std::vector<uint32_t>{1}));
    // Moving the focus far away makes the box leave the query, which switches the portal off.
    Frame(1, {1e6f, 0, 0});
    EXPECT_EQ(gr->enabled, (std::vector<uint32_t>{1, 0}));
}

// A portal exports its four floats and a copy of its points from the heap it
// is given; the other kinds export no portal.
TEST_F(LightContextTest, APortalExportsItsFloatsAndACopyOfItsPoints) {
    CLightChunkBuilder b;
    b.AddPortal(5, 1, {{4, 0, 0}, {4, 10, 0}, {4, 10, 20}});
    b.AddPoint(6, 2, CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100),
               CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100));
    ASSERT_TRUE(Load(b));
    TempHeap heap;
    TempHeapInit(&heap, 2, 1);
    MapPortalLightData out{};
    ASSERT_TRUE(context->FindLight(5)->ExportPortal(&out, &heap));
    EXPECT_FLOAT_NEAR(out.fadeCamera, 1);
    EXPECT_FLOAT_NEAR(out.fadeLight, 2);
    EXPECT_FLOAT_NEAR(out.lighten, 3);
    EXPECT_FLOAT_NEAR(out.darken, 4);
    ASSERT_EQ(out.points.count, 3u);
    MapLightPortalRecord record;
    context->FindLight(5)->GetPortal(&record);
    // The addresses must differ: the exported points are a copy and not the portal's own array.
    EXPECT_NE(static_cast<const void*>(out.points.data), static_cast<const void*>(record.points));
    EXPECT_FLOAT_NEAR(out.points.data[2].z, 20);
    EXPECT_FLOAT_NEAR(out.points.data[1].y, 10);
    EXPECT_FALSE(context->FindLight(6)->ExportPortal(&out, &heap));
    // The exported points live in this heap, so the reset comes after the last read of them.
    TempHeapReset(&heap);
}

//----------------------------------------------------------------------------
// Volume lights.

TEST_F(LightContextTest, VolumeLightsBlendTheirIntensityAndFillMissingImagesWithWhite) {
    CLightChunkBuilder b;
    const uint32_t DXT5 = 25;
    // The four images cover an embedded one, a named file, one without a name and one with an
    // unknown format; the last two are to end up white.
    b.AddVolume(9, 1, {0, 0, 0}, {100, 100, 50},
                {b.EmbeddedImage(DXT5, 8, 8, "DXT5"), CLightChunkBuilder::NamedImage(u"sh.dds", 4, 4, "RGBA"),
                 CLightChunkBuilder::NamedImage(nullptr, 0, 0, "RGBA"),
                 CLightChunkBuilder::NamedImage(u"bad.dds", 4, 4, "ABCD")});
    // An unknown image format costs only that image, so the load still succeeds.
    EXPECT_TRUE(Load(b));
    EXPECT_TRUE(log.Logged("No valid case for switch variable 'format'"));
    ASSERT_EQ(graphics.volumes.size(), 1u);
    FakeVolume* gr = graphics.volumes[0];
    Frame(1);
    EXPECT_EQ(gr->setups, 1u);
    EXPECT_EQ(gr->textures[0], "embedded");
    EXPECT_EQ(gr->textures[1], "sh.dds");
    EXPECT_EQ(gr->textures[2], "white");
    EXPECT_EQ(gr->textures[3], "white");
    // The record holds a centre and half sizes: 0 - 50 is the lower edge.
    EXPECT_FLOAT_NEAR(gr->mins.z, -50);
    // The day intensity is 2; the frame at time 0 shows the night's 0.5.
    EXPECT_FLOAT_NEAR(gr->intensity, 2);
    Frame(0);
    EXPECT_FLOAT_NEAR(gr->intensity, 0.5f);
    // Leaving releases the textures; coming back makes them again, the
    // embedded one included.
    Frame(0, {1e6f, 0, 0});
    EXPECT_FALSE(static_cast<CVolumeLight*>(context->FindLight(9))->HasTexture(0));
    Frame(0);
    EXPECT_EQ(gr->setups, 2u);
    EXPECT_EQ(gr->textures[0], "embedded");
}

TEST_F(LightContextTest, VolumeLightsRejectWrongImageCountsAndMismatchedImages) {
    CLightChunkBuilder b;
    const auto named = CLightChunkBuilder::NamedImage(u"a.dds", 4, 4, "RGBA");
    // Three images where four are required: the whole light is refused.
    b.AddVolume(1, 1, {0, 0, 0}, {10, 10, 10}, {named, named, named});
    // The embedded image is 8 x 8 but the record says 4 x 4.
    b.AddVolume(2, 2, {0, 0, 0}, {10, 10, 10}, {named, named, named, named});
    MapVolumeImageData embedded = b.EmbeddedImage(2, 8, 8, "RGBA");
    embedded.dims[0] = embedded.dims[1] = 4;
    b.AddVolume(3, 3, {0, 0, 0}, {10, 10, 10}, {embedded, named, named, named});
    EXPECT_FALSE(Load(b));
    EXPECT_TRUE(log.Logged("light.imageCount == MAP_VOLUME_IMAGE_TYPES"));
    EXPECT_TRUE(log.Logged("dstImage.dims"));
    EXPECT_EQ(context->FindLight(1), nullptr);
    // A mismatched image makes Load return false but does not cost the light, which stays and
    // shows white in that slot.
    EXPECT_NE(context->FindLight(3), nullptr);
    Frame(1);
    EXPECT_EQ(graphics.volumes.back()->textures[0], "white");
}

// A box that runs backwards would stop the graphics light: a loaded one is
// refused, an edited one is not handed over.
TEST_F(LightContextTest, VolumeBoxesThatRunBackwardsAreNotDrawn) {
    CLightChunkBuilder b;
    const auto named = CLightChunkBuilder::NamedImage(u"a.dds", 4, 4, "RGBA");
    // A half size of -10 would put the lower edge above the upper one.
    b.AddVolume(1, 1, {0, 0, 0}, {10, -10, 10}, {named, named, named, named});
    // NaN is refused by the same condition, since NaN >= 0 is false.
    b.AddVolume(2, 2, {0, 0, 0}, {10, 10, std::nanf("")}, {named, named, named, named});
    b.AddVolume(3, 3, {0, 0, 0}, {10, 10, 10}, {named, named, named, named});
    EXPECT_FALSE(Load(b));
    EXPECT_EQ(context->FindLight(1), nullptr);
    EXPECT_EQ(context->FindLight(2), nullptr);
    EXPECT_TRUE(log.Logged("light.extents >= 0"));
    CBaseLight* light = context->FindLight(3);
    ASSERT_NE(light, nullptr);
    Frame(1);
    ASSERT_EQ(graphics.volumes.size(), 1u);
    EXPECT_EQ(graphics.volumes[0]->setups, 1u);
    // x runs from 10 down to 0. The edit is accepted as a value, and the check comes when the box
    // is to be handed over.
    light->SetVolume({{10, 0, 0}, {0, 10, 10}, {}, {1, 1}});
    // Leaving and returning would normally set the graphics light up again; the count staying at 1
    // shows that the box was held back.
    Frame(1, {1e6f, 0, 0});
    Frame(1);
    EXPECT_EQ(graphics.volumes[0]->setups, 1u);
    EXPECT_TRUE(log.Logged("runs backwards and is not drawn"));
}

// Without a recording layer the lights are the graphics layer's own: a
// volume light is made at load and takes its box and textures when it
// comes into view.
TEST(LightGraphicsTest, VolumeLightsAreTheGraphicsLayersOwn) {
    // There is no fixture here, so the table is held by hand, and the inner block destroys the
    // context before it is released.
    MapFileTableAcquire();
    {
        CLightChunkBuilder b;
        const auto white = CLightChunkBuilder::NamedImage(nullptr, 0, 0, "RGBA");
        b.AddVolume(9, 1, {0, 0, 0}, {100, 100, 50}, {white, white, white, white});
        const Bytes bytes = b.Write();
        NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_NE(pack, nullptr);
        auto context = std::make_unique<CLightContext>();
        EXPECT_TRUE(context->Load(pack));
        pack->Release();
        auto* light = static_cast<CVolumeLight*>(context->FindLight(9));
        ASSERT_NE(light, nullptr);
        ASSERT_NE(light->GetGrLight(), nullptr);
        context->Update({0, 0, 0}, 0.1f, 1);
        GrLightVolumeParams params;
        ASSERT_TRUE(GrLightGetVolume(GrLightFrom(light->GetGrLight()), &params));
        EXPECT_NEAR(params.mins.z, -50, 1e-3);
        EXPECT_NEAR(params.maxs.x, 100, 1e-3);
        // Images without a name must still arrive as real textures, so each slot has to be filled.
        for (CIGrTexture* texture : params.textures)
            EXPECT_NE(texture, nullptr);
    }
    MapFileTableRelease();
}

TEST_F(LightContextTest, AnOversizedVolumeEditIsClampedOnItsAxisAroundItsCentre) {
    CLightChunkBuilder b;
    const auto named = CLightChunkBuilder::NamedImage(u"a.dds", 4, 4, "RGBA");
    // Loading keeps a large box as it is.
    b.AddVolume(1, 1, {0, 0, 0}, {6000, 10, 10}, {named, named, named, named});
    ASSERT_TRUE(Load(b));
    CBaseLight* light = context->FindLight(1);
    MapLightVolumeRecord v;
    light->GetVolume(&v);
    EXPECT_FLOAT_NEAR(v.maxs.x, 6000);
    EXPECT_TRUE(log.Errors().empty());
    // On y the half size 5000 is cut to 4608 around the centre 0. On x the half size is 1000
    // around 2000 and stays, which shows that the axes are clamped separately.
    light->SetVolume({{1000, -5000, 0}, {3000, 5000, 100}, {}, {1, 1}});
    light->GetVolume(&v);
    EXPECT_FLOAT_NEAR(v.mins.x, 1000);
    EXPECT_FLOAT_NEAR(v.maxs.x, 3000);
    EXPECT_FLOAT_NEAR(v.mins.y, -4608);
    EXPECT_FLOAT_NEAR(v.maxs.y, 4608);
    EXPECT_FLOAT_NEAR(v.maxs.z, 100);
    // The one error comes from the edit; the loaded box of 6000 raised none. The message gives
    // half sizes from before the clamp.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Light Volume too large, extents size clamped. Was x=1000.000000, y=5000.000000"),
              std::string::npos);
}

//----------------------------------------------------------------------------
// The module.

TEST_F(LightContextTest, TheModuleCopiesTheLightChunkUnchanged) {
    CLightChunkBuilder b;
    const MapLightData l = CLightChunkBuilder::Light({5, 6, 7}, 255, 1, 10, 100);
    b.AddPoint(1, 1, l, l);
    b.AddPortal(2, 2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const Bytes bytes = b.Write();
    NPackFile::CPackFile* source = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
    // Called through the module's table, as a user of the module would reach it; 1 means success.
    EXPECT_EQ(LightModuleInfo()->exportFn(source, target), 1u);
    context = std::make_unique<CLightContext>();
    // The copy is checked by loading it: both lights must be accepted and the point light must
    // still be at height 7.
    EXPECT_TRUE(context->Load(target));
    EXPECT_EQ(context->GetLightCount(), 2u);
    EXPECT_FLOAT_NEAR(context->FindLight(1)->GetCenter().z, 7);
    source->Release();
    target->Release();
}

}  // namespace
