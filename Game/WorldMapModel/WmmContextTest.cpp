/*
 * Runs the world map model's context against a fake world, fake graphics and a clock that the
 * tests move by hand, then checks the models it holds, the events it sends and the timers it
 * keeps. Time has two sources: what is drawn for a ping follows s_now, while the expiry of models
 * runs on StepMs, so a test moves the one it needs. Events read "+type" or "-type" for a model
 * added or removed, and "cleared" for a close. Renderers are locals of a test, and most tests
 * detach them before the models they watch expire.
 */
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace WmmTest;

// The time that the test clock hands out, in milliseconds. StepMs does not move it, so adding to
// it ages a ping's fade and ring but brings no expiry nearer.
uint32_t s_now = 0;
uint32_t TestClock() {
    return s_now;
}

class ContextTest : public ::testing::Test {
protected:
    // The member s is built before this body runs and destroyed after the destructor's body, so
    // the test clock is in place only between the two.
    ContextTest() {
        TimeSetTestClock(TestClock);
        // Set anew for each test, because s_now outlives the fixture and an earlier test may have
        // moved it.
        s_now = 100000;
        s.context->AddNotify(&s.notify);
    }
    ~ContextTest() override { TimeSetTestClock(nullptr); }

    // A failed ASSERT in a helper leaves the helper, not the test that called it, so a refused
    // ping is reported here while the test runs on.
    void Ping(float x = 0, float y = 0) {
        const float at[2] = {x, y};
        ASSERT_TRUE(s.context->AddPing(at, WORLD_MAP_COORD_MAP, 0));
    }
    // The pair of player and id names a stroke: the same pair again adds a point to it, a new pair
    // starts another. The age is in seconds, and a point may start with part of its life already
    // spent.
    void Stroke(uint8_t player, uint32_t id, float x, float y, float age = 0.0f) {
        const float at[2] = {x, y};
        s.context->AddStrokePoint(player, id, at, 0, age);
    }
    uint32_t Count(uint32_t type) { return static_cast<uint32_t>(s.context->Models(type).size()); }

    CScope s;
};

TEST_F(ContextTest, OpenTwiceAndCloseWithoutOpenChangeNothing) {
    // A close with nothing open sends no event at all, not even "cleared".
    s.context->Close();
    EXPECT_TRUE(s.notify.events.empty());
    s.world.Add(7).facts.isControlled = true;
    EXPECT_EQ(0u, s.context->Open());
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_AGENT));
    // The second Open returns a code other than 0 and builds nothing, so there is still one agent
    // and a single "+0" in the events.
    EXPECT_EQ(WMM_ALREADY_OPEN, s.context->Open());
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_AGENT));
    EXPECT_EQ((std::vector<std::string>{"+0"}), s.notify.events);
    s.context->Close();
    // Closing sends one "cleared" for the whole set in place of a "-0" for the agent.
    EXPECT_EQ((std::vector<std::string>{"+0", "cleared"}), s.notify.events);
    EXPECT_EQ(0u, s.context->GetModelCount());
}

// The view drives the model only through its hooks: entering the world
// opens it, a dropped game connection (a logout, a lost server) closes it,
// so the next entry builds afresh.
TEST_F(ContextTest, TheViewsHooksOpenAndCloseTheModel) {
    // Called through the interface, so the test passes by the same virtual hooks that the view
    // uses.
    WorldMapModel::IContext* hooks = s.context;
    s.world.Add(7).facts.isControlled = true;
    hooks->OnEnterWorld();
    ASSERT_TRUE(s.context->IsOpen());
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_AGENT));
    hooks->OnDisconnect();
    EXPECT_FALSE(s.context->IsOpen());
    EXPECT_EQ(0u, s.context->GetModelCount());
    // The trail's timer must go with the models, or it would go on adding points to a closed
    // model.
    EXPECT_FALSE(s.context->HasKey(WMM_KEY_TRAIL));
    hooks->OnEnterWorld();
    EXPECT_TRUE(s.context->IsOpen());
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_AGENT));
}

TEST_F(ContextTest, OpenBuildsCharactersBoundaryLabelsThenParty) {
    s.world.Add(7).facts.isControlled = true;
    s.world.instance = {{0, 0}, {10, 0}, {10, 10}};
    // The fake world keeps only a pointer to this local, so it has to live for as long as the
    // context may read it.
    WmmContinentLayout continent;
    WmmFloorLayout floor;
    floor.floorId = 1;
    floor.nameTextId = 100;
    continent.floors = {floor};
    s.world.continent = &continent;
    s.world.inParty = true;
    s.world.AddMember(3);
    s.context->Open();
    // The order of the events is the order of the build: agent 0, instance boundary 3, label 4,
    // party member 6.
    EXPECT_EQ((std::vector<std::string>{"+0", "+3", "+4", "+6"}), s.notify.events);
    // Closed by hand while continent still exists: the local goes at the end of the test body,
    // before the fixture destroys s.
    s.context->Close();
}

TEST_F(ContextTest, TrailRingReplacesTheOldestAndWraps) {
    auto& player = s.world.Add(7);
    player.facts.isControlled = true;
    s.context->Open();
    s.notify.events.clear();
    // Standing still adds one point only.
    s.StepMs(3000);
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_PATH));
    // 127 units is too close; 128 is far enough.
    player.position.x = 127;
    // The distance is taken from the last stored point at x = 0, not from where the player stood
    // at the last tick, so slow movement adds up until it reaches 128.
    s.StepMs(1000);
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_PATH));
    player.position.x = 128;
    s.StepMs(1000);
    EXPECT_EQ(2u, Count(WORLD_MAP_MODEL_TYPE_PATH));
    // Two points exist already and this adds 198, which fills the 200 slots exactly. The path
    // index names the slot to be written next, so it is back at 0, where the oldest point lies.
    for (uint32_t i = 2; i < 200; ++i)
        s.context->AddTrailPoint({float(i), 0}, 0);
    EXPECT_EQ(200u, Count(WORLD_MAP_MODEL_TYPE_PATH));
    EXPECT_EQ(0u, s.context->GetPathIndex());
    IWorldMapModel* oldest = s.context->Models(WORLD_MAP_MODEL_TYPE_PATH)[0];
    (void)oldest;
    s.notify.events.clear();
    s.context->AddTrailPoint({1000, 0}, 0);
    // With the ring full, the old point's removal is announced before the new one is added, and
    // the count stays at 200.
    EXPECT_EQ((std::vector<std::string>{"-7", "+7"}), s.notify.events);
    EXPECT_EQ(200u, Count(WORLD_MAP_MODEL_TYPE_PATH));
    EXPECT_EQ(1u, s.context->GetPathIndex());
    // Slot 0 now holds the newest point. Age counts back from it: 0 for the newest, and 199 for
    // slot 1, which has become the oldest.
    auto* newest = static_cast<CWorldMapPath*>(s.context->Models(WORLD_MAP_MODEL_TYPE_PATH)[0]);
    EXPECT_FLOAT_NEAR(1000.0f, newest->GetPoint().x);
    EXPECT_EQ(0u, newest->GetAge());
    EXPECT_EQ(199u, static_cast<CWorldMapPath*>(s.context->Models(WORLD_MAP_MODEL_TYPE_PATH)[1])->GetAge());
    // Writes slots 1 to 199, so the index wraps to 0 again and the newest point, at x = 198, sits
    // in the last slot. The step before index 0 must therefore lead to slot 199.
    for (uint32_t i = 0; i < 199; ++i)
        s.context->AddTrailPoint({float(i), 0}, 0);
    EXPECT_EQ(0u, s.context->GetPathIndex());
    // The tick compares with the newest point, the one before the index.
    player.position.x = 198 + 127;
    s.StepMs(1000);
    EXPECT_EQ(0u, s.context->GetPathIndex());
    player.position.x = 198 + 128;
    s.StepMs(1000);
    EXPECT_EQ(1u, s.context->GetPathIndex());
    // Now the newest is the first slot, not the last: standing on it adds none.
    s.StepMs(1000);
    EXPECT_EQ(1u, s.context->GetPathIndex());
}

// A ping's key also names its expiry timer. Keys run up to 0x100000 and then go on from 1, which
// keeps them out of the range that strokes use.
TEST_F(ContextTest, PingKeysStartAtTwoAndWrapToOne) {
    Ping();
    EXPECT_EQ(2u, s.context->GetLastPingKey());
    EXPECT_TRUE(s.context->HasKey(2));
    s.context->SetLastPingKeyForTest(0x100000 - 1);
    Ping();
    EXPECT_EQ(0x100000u, s.context->GetLastPingKey());
    Ping();
    EXPECT_EQ(1u, s.context->GetLastPingKey());
    EXPECT_EQ(3u, Count(WORLD_MAP_MODEL_TYPE_PING));
    const float at[2] = {0, 0};
    // A coordinate type that is not accepted makes AddPing return false and add nothing, so the
    // count below is still 3.
    EXPECT_FALSE(s.context->AddPing(at, 2, 0));
    EXPECT_EQ(3u, Count(WORLD_MAP_MODEL_TYPE_PING));
    // The last key's ping expires as the others do.
    s.StepMs(3040);
    EXPECT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_PING));
}

TEST_F(ContextTest, PingLivesThreeSecondsFadingInTheLast) {
    CRenderer renderer;
    Ping();
    auto* ping = static_cast<CWorldMapPing*>(s.context->Models(WORLD_MAP_MODEL_TYPE_PING)[0]);
    ping->AddRenderer(&renderer, 4, 0.0f);
    CIGrModel* model = ping->Show(&renderer);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(WMM_TEX_PING, s.graphics.Get(model).fileId);
    EXPECT_EQ(0xFFFF0000u, s.graphics.Get(model).color);
    CWorldMapPingRing* ring = ping->FindRing(&renderer);
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(5u, renderer.scene.at(ring));  // one layer above the ping
    // At 1500 ms the ring is halfway through its second pulse: scale 0.5, opacity 1 - 0.5 x 0.5 =
    // 0.75. The age comes from the clock; Update is told of 16 ms only and serves to pass the new
    // values on to the graphics.
    s_now += 1500;
    s.context->Update(0.016f);
    EXPECT_FLOAT_NEAR(0.5f, ring->GetRingScale());
    EXPECT_EQ(191u, s.graphics.Get(ring->GetGrModel(&renderer)).opacity);  // (1 - 0.25) x 255
    // At 2500 ms the ping itself is half a second into its last second, so it has the same 0.75
    // that the ring had before.
    s_now += 1000;
    s.context->Update(0.016f);
    EXPECT_FLOAT_NEAR(0.75f, ping->GetOpacity(&renderer));
    EXPECT_EQ(191u, s.graphics.Get(model).opacity);
    ping->RemoveRenderer(&renderer);
    s.notify.events.clear();
    // The 2500 ms added to s_now did not count towards the expiry: the ping is still there after
    // 2960 ms of steps and gone after 3040.
    s.StepMs(2960);
    EXPECT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_PING));
    s.StepMs(80);
    EXPECT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_PING));
    EXPECT_EQ((std::vector<std::string>{"-8"}), s.notify.events);
    EXPECT_EQ(0u, s.graphics.Live());
}

// What a ping and its ring tell each renderer: the ping's place, floor and
// 64-unit size at the renderer's icon scale; the ring's 256-unit red icon
// at the ping's place and rotation, scaled by its pulse from the moment it
// is made; each renderer keeps its own ring when another goes.
TEST_F(ContextTest, PingAndItsRingAnswerEachRenderer) {
    CRenderer a, b;
    // The icon scale goes into the size the ping answers, 64 x 2 = 128, but not into the graphics
    // model, which stays 64 wide and gets its scale separately.
    a.iconScale = 2.0f;
    const float at[2] = {30.0f, 40.0f};
    ASSERT_TRUE(s.context->AddPing(at, WORLD_MAP_COORD_MAP, 7));
    auto* ping = static_cast<CWorldMapPing*>(s.context->Models(WORLD_MAP_MODEL_TYPE_PING)[0]);
    EXPECT_TRUE(ping->IsOnFloor(7));
    EXPECT_FALSE(ping->IsOnFloor(8));
    EXPECT_TRUE(ping->IsShownOnEdge());
    ping->AddRenderer(&a, 4, 0.5f);
    // The second renderer joins half a second late, and its ring has to start at 0.5 and not at
    // the beginning of a pulse, so that both rings beat together.
    s_now += 500;
    ping->AddRenderer(&b, 6, 0.0f);
    float out[2] = {};
    ping->GetSize(out, &a);
    EXPECT_FLOAT_NEAR(128.0f, out[0]);
    EXPECT_FLOAT_NEAR(128.0f, out[1]);
    ping->GetPosition(out, &a);
    EXPECT_FLOAT_NEAR(30.0f, out[0]);
    EXPECT_FLOAT_NEAR(40.0f, out[1]);
    CIGrModel* model = ping->Show(&a);
    ASSERT_NE(nullptr, model);
    EXPECT_FLOAT_NEAR(64.0f, s.graphics.Get(model).width);
    EXPECT_FLOAT_NEAR(64.0f, s.graphics.Get(model).height);
    ASSERT_NE(nullptr, ping->Show(&b));

    CWorldMapPingRing* ringA = ping->FindRing(&a);
    CWorldMapPingRing* ringB = ping->FindRing(&b);
    ASSERT_TRUE(ringA && ringB);
    EXPECT_NE(ringA, ringB);
    EXPECT_FLOAT_NEAR(0.5f, ringB->GetRingScale());  // made 500 ms into the pulse
    const FakeModel& ring = s.graphics.Get(ringA->GetGrModel(&a));
    EXPECT_EQ(WMM_TEX_PING_RING, ring.fileId);
    EXPECT_FLOAT_NEAR(256.0f, ring.width);
    EXPECT_FLOAT_NEAR(256.0f, ring.height);
    EXPECT_EQ(0xFFFF0000u, ring.color);
    EXPECT_EQ(WORLD_MAP_COORD_MAP, ringA->GetCoordType());
    ringA->GetPosition(out, &a);
    EXPECT_FLOAT_NEAR(30.0f, out[0]);
    EXPECT_FLOAT_NEAR(40.0f, out[1]);
    EXPECT_FLOAT_NEAR(ping->GetRotation(&a), ringA->GetRotation(&a));
    s_now += 250;
    s.context->Update(0.016f);
    EXPECT_FLOAT_NEAR(2.0f * 0.75f, ringA->GetScale(&a));  // 750 ms into the pulse
    EXPECT_FLOAT_NEAR(0.75f, ringB->GetScale(&b));

    // Hiding or removing one renderer leaves the other's ring in its scene.
    EXPECT_EQ(5u, a.scene.at(ringA));
    ping->Hide(&a);
    EXPECT_EQ(0u, a.scene.count(ringA));
    EXPECT_EQ(7u, b.scene.at(ringB));
    // Shown again so that the ring is back in the scene when the renderer is removed; otherwise
    // the check after it would pass on the effect of Hide alone.
    ping->Show(&a);
    ping->RemoveRenderer(&a);
    EXPECT_EQ(0u, a.scene.count(ringA));
    EXPECT_EQ(ringB, ping->FindRing(&b));
    EXPECT_EQ(nullptr, ping->FindRing(&a));
    EXPECT_EQ(1u, b.scene.count(ringB));
    ping->RemoveRenderer(&b);
    EXPECT_EQ(0u, b.scene.count(ringB));
    s.StepMs(3040);
    EXPECT_EQ(0u, s.graphics.Live());
}

// A stroke's answers: its floor, the moved last point, no size of its own,
// its place as the renderer's conversion of the origin, and one dynamic set
// of format 17 per renderer, released with it.
TEST_F(ContextTest, StrokeAnswersAndKeepsADynamicSetPerRenderer) {
    CRenderer a, b;
    a.scale = 2.0f;
    const float at[2] = {1.0f, 1.0f};
    s.context->AddStrokePoint(1, 5, at, 7, 0.0f);
    auto* stroke = static_cast<CWorldMapStroke*>(s.context->FindStroke(1, 5));
    ASSERT_NE(nullptr, stroke);
    EXPECT_TRUE(stroke->IsOnFloor(7));
    EXPECT_FALSE(stroke->IsOnFloor(0));
    EXPECT_FALSE(stroke->IsShownOnEdge());
    // Moves the point that is there and adds none, so the stroke still has one point until the
    // next call to Stroke.
    stroke->SetLastPoint(9.0f, 11.0f);
    EXPECT_FLOAT_NEAR(9.0f, stroke->Points().back().x);
    EXPECT_FLOAT_NEAR(11.0f, stroke->Points().back().y);
    float out[2] = {};
    stroke->GetSize(out, &a);
    EXPECT_FLOAT_EQ(WORLD_MAP_UNSET, out[0]);
    EXPECT_FLOAT_EQ(WORLD_MAP_UNSET, out[1]);
    // Filled with 5 first, so that the zeros below can only come from GetPosition.
    out[0] = out[1] = 5.0f;
    stroke->GetPosition(out, &a);
    EXPECT_FLOAT_NEAR(0.0f, out[0]);
    EXPECT_FLOAT_NEAR(0.0f, out[1]);

    stroke->AddRenderer(&a, 0, 0.0f);
    stroke->AddRenderer(&b, 0, 0.0f);
    EXPECT_EQ(2, s.graphics.liveDynasets);
    EXPECT_EQ(WMM_FVF_STROKE, s.graphics.dynasetFormat);
    CIGrAppDynaset* setB = stroke->FindDynaset(&b);
    ASSERT_NE(nullptr, setB);
    EXPECT_NE(stroke->FindDynaset(&a), setB);
    ASSERT_NE(nullptr, stroke->Show(&b));
    // A band needs two points. Two points give 8 samples for the segment and one for the end, 9
    // rows of 3 vertices, hence the 27 below.
    Stroke(1, 5, 80, 0);
    s.context->Update(0.05f);
    GrAppDynasetData* data = GrAppDynasetGetData(setB);
    EXPECT_EQ(27u, data->vertexCount);
    // Both locks must have been released once the geometry is written.
    EXPECT_EQ(0, data->flags & (APP_DYNASET_FLAG_VERTICES_LOCKED | APP_DYNASET_FLAG_INDICES_LOCKED));
    stroke->RemoveRenderer(&a);
    EXPECT_EQ(1, s.graphics.liveDynasets);
    EXPECT_EQ(setB, stroke->FindDynaset(&b));
    EXPECT_EQ(nullptr, stroke->FindDynaset(&a));
    // Renderer b is still attached here, so it is the stroke's own end that has to release the
    // last set.
    s.StepMs(3040);
    EXPECT_EQ(nullptr, s.context->FindStroke(1, 5));
    EXPECT_EQ(0, s.graphics.liveDynasets);
}

TEST_F(ContextTest, StrokePointsExtendTheirStrokeAndReArmItsExpiry) {
    Stroke(1, 5, 0, 0);
    Stroke(2, 5, 0, 0);  // another player: another stroke
    EXPECT_EQ(2u, Count(WORLD_MAP_MODEL_TYPE_STROKE));
    // Both strokes would expire at 3000 ms. The point added at 2000 ms moves the first one's end
    // to 5000, so at 3500 only the second is gone, and at 5100 the first is too.
    s.StepMs(2000);
    Stroke(1, 5, 80, 0);
    auto* stroke = static_cast<CWorldMapStroke*>(s.context->FindStroke(1, 5));
    ASSERT_NE(nullptr, stroke);
    EXPECT_EQ(2u, stroke->Points().size());
    s.StepMs(1500);
    EXPECT_EQ(stroke, static_cast<CWorldMapStroke*>(s.context->FindStroke(1, 5)));
    EXPECT_EQ(nullptr, s.context->FindStroke(2, 5));
    s.StepMs(1600);
    EXPECT_EQ(nullptr, s.context->FindStroke(1, 5));
    // A stroke lives 3000 ms after its last point, to the step.
    Stroke(3, 9, 0, 0);
    s.StepMs(2960);
    EXPECT_NE(nullptr, s.context->FindStroke(3, 9));
    s.StepMs(40);
    EXPECT_EQ(nullptr, s.context->FindStroke(3, 9));
}

TEST_F(ContextTest, StrokeUpdateWritesItsBandIntoEachRenderersDynaset) {
    CRenderer renderer;
    renderer.iconScale = 2.0f;
    Stroke(1, 5, 0, 0);
    auto* stroke = static_cast<CWorldMapStroke*>(s.context->FindStroke(1, 5));
    stroke->AddRenderer(&renderer, 0, 0.0f);
    ASSERT_NE(nullptr, stroke->Show(&renderer));
    s.context->Update(0.1f);  // one point: nothing written
    GrAppDynasetData* data = GrAppDynasetGetData(stroke->FindDynaset(&renderer));
    EXPECT_EQ(0u, data->vertexCount);
    // The point starts at 2.9 s of its 3 s. The next update takes it to 2.95, still alive and
    // drawn, and the one after that to its end.
    Stroke(1, 5, 80, 0, 2.9f);
    s.context->Update(0.05f);
    EXPECT_EQ(27u, data->vertexCount);
    // 8 strips between the 9 rows, with 4 triangles or 12 indices each.
    EXPECT_EQ(96u, data->indexCount);
    const auto* v = reinterpret_cast<const StrokeVertex*>(data->vertices);
    // Vertex 0 is the left side of the first row. The stroke runs along x, so its side lies
    // straight up y by the half width, 2 x 1.5 = 3.
    EXPECT_FLOAT_NEAR(3.0f, v[0].y);  // half width: icon scale x 1.5
    // The point added at 2.9 s expires; the geometry stays as it was.
    s.context->Update(0.05f);
    // Points go by age and not by order: the later point leaves and the first one stays. One point
    // makes no band, so nothing is written over the old geometry.
    EXPECT_EQ(1u, stroke->Points().size());
    EXPECT_EQ(27u, data->vertexCount);
    stroke->RemoveRenderer(&renderer);
}

TEST_F(ContextTest, StrokeCounterWrapsAfterItsLargestId) {
    // The largest id is still given out: only passing it restarts at 0.
    s.context->SetStrokeCounterForTest(0xFFFFE);
    // The stroke takes the counter's value as its id and the counter moves on, so this one has
    // 0xFFFFE and leaves 0xFFFFF for the next.
    Stroke(2, 2, 0, 0);
    EXPECT_EQ(0xFFFFFu, s.context->GetStrokeCounter());
    s.StepMs(3040);
    ASSERT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_STROKE));
    s.context->SetStrokeCounterForTest(0xFFFFF);
    Stroke(1, 1, 0, 0);
    EXPECT_EQ(0xFFFFFu, static_cast<CWorldMapStroke*>(s.context->FindStroke(1, 1))->GetLocalId());
    EXPECT_EQ(0u, s.context->GetStrokeCounter());
    // A stroke's timer key is the first stroke key plus its local id, so the id must wrap for the
    // keys to stay in their range.
    EXPECT_TRUE(s.context->HasKey(WMM_KEY_STROKE_FIRST + 0xFFFFF));
    s.StepMs(3040);
    EXPECT_EQ(nullptr, s.context->FindStroke(1, 1));
}

TEST_F(ContextTest, CloseCancelsTheTimersOfWhatItDestroys) {
    s.context->Open();
    Ping();
    Stroke(1, 1, 0, 0);
    const uint32_t pingKey = s.context->GetLastPingKey();
    ASSERT_TRUE(s.context->HasKey(pingKey));
    s.context->Close();
    EXPECT_EQ(0u, s.context->GetModelCount());
    // No expiry is left that names a freed object (whose address a new
    // object may take).
    EXPECT_FALSE(s.context->HasKey(pingKey));
    EXPECT_FALSE(s.context->HasKey(WMM_KEY_STROKE_FIRST));
    EXPECT_FALSE(s.context->HasKey(WMM_KEY_TRAIL));
    EXPECT_EQ(0u, s.context->Count());
    // Runs past the time at which the ping and the stroke would have expired; a timer left behind
    // would fire here on a destroyed model.
    s.StepMs(4000);
    // Pings are taken while the context is closed, and their timers still run.
    Ping();
    s.StepMs(3040);
    EXPECT_EQ(0u, Count(WORLD_MAP_MODEL_TYPE_PING));
}

TEST_F(ContextTest, GetNextModelWalksTypesInOrder) {
    s.world.Add(7).facts.isControlled = true;
    s.context->Open();
    Ping();
    Stroke(1, 1, 0, 0);
    // Added last but listed before the ping and the stroke, since the walk goes by type number and
    // not by time of creation.
    s.context->AddTrailPoint({0, 0}, 0);
    uint32_t index = 0;
    std::vector<uint32_t> types;
    while (IWorldMapModel* model = s.context->GetNextModel(&index))
        types.push_back(model->GetType());
    EXPECT_EQ((std::vector<uint32_t>{0, 7, 8, 10}), types);
    // The index is one cursor through all types. It counts the models handed out, and the null at
    // the end does not move it.
    EXPECT_EQ(4u, index);
    EXPECT_EQ(4u, s.context->GetModelCount());
    uint32_t labels = 0;
    EXPECT_EQ(nullptr, s.context->GetNextLabel(&labels));
    EXPECT_EQ(0u, labels);
}

TEST_F(ContextTest, ShownCharactersFollowAttitudeInPvpAndShowForExpires) {
    s.world.Add(1).facts.isControlled = true;
    auto& ally = s.world.Add(2);
    ally.facts.isPlayer = true;
    auto& hostile = s.world.Add(3);
    hostile.facts.isPlayer = true;
    hostile.facts.attitude = 2;
    auto& minion = s.world.Add(4);
    minion.facts.ownedByControlled = true;
    s.context->Open();
    EXPECT_EQ(2u, Count(WORLD_MAP_MODEL_TYPE_AGENT));  // the player and the minion
    // The flag alone changes no model; the ally gets its icon when the context next hears of that
    // character.
    s.world.pvp = true;
    s.context->OnCharacterCreated(2);
    EXPECT_NE(nullptr, s.context->FindAgentModel(2));
    // The fact is changed before the call, so that the world and the argument agree whichever of
    // them the context reads.
    ally.facts.attitude = 1;
    s.context->OnAttitudeChanged(2, 1);
    EXPECT_EQ(nullptr, s.context->FindAgentModel(2));
    ally.facts.attitude = 0;
    s.context->OnAttitudeChanged(2, 0);
    EXPECT_NE(nullptr, s.context->FindAgentModel(2));
    s.context->OnAttitudeChanged(1, 2);  // the controlled character keeps its icon
    EXPECT_NE(nullptr, s.context->FindAgentModel(1));

    // The hostile player would not be shown by the rules, so this icon is a loan with a timer. It
    // is there at 4960 ms and gone by 5040.
    s.context->ShowCharacter(3, 5000);
    CWorldMapAgent* shown = s.context->FindAgentModel(3);
    ASSERT_NE(nullptr, shown);
    CRenderer renderer;
    shown->AddRenderer(&renderer, 0, 0.0f);
    CIGrModel* model = shown->Show(&renderer);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(WMM_TEX_ATTITUDE[2], s.graphics.Get(model).fileId);
    EXPECT_FLOAT_NEAR(16.0f, s.graphics.Get(model).width);
    shown->RemoveRenderer(&renderer);
    s.StepMs(4960);
    EXPECT_NE(nullptr, s.context->FindAgentModel(3));
    s.StepMs(80);
    EXPECT_EQ(nullptr, s.context->FindAgentModel(3));
    // A timer here would take away, after 5 seconds, an icon that the character holds by right.
    s.context->ShowCharacter(2, 5000);  // already shown: no timer
    s.StepMs(5040);
    EXPECT_NE(nullptr, s.context->FindAgentModel(2));
}

TEST_F(ContextTest, AgentFloorFollowsZonesAfterSixtyUnits) {
    auto& player = s.world.Add(1);
    player.facts.isControlled = true;
    s.world.floors[1] = 3;
    // The start lies in a zone for which the fake world has no floor, so the agent begins on floor
    // 0.
    player.position = {960, 0, 0};
    s.context->Open();
    CWorldMapAgent* agent = s.context->FindAgentModel(1);
    ASSERT_NE(nullptr, agent);
    EXPECT_EQ(0u, agent->GetFloor());
    player.position.x = 1019;  // 59 units, into zone 1: not checked yet
    s.StepMs(1000);
    EXPECT_EQ(0u, agent->GetFloor());
    // Exactly 60 units from 960, where the floor was last looked up, is enough for a new look, and
    // that finds floor 3 for zone 1.
    player.position.x = 1020;
    s.StepMs(1000);
    EXPECT_EQ(3u, agent->GetFloor());
    EXPECT_EQ((std::vector<uint32_t>{3}), agent->Floors());
}

TEST_F(ContextTest, ControlledIconTurnsWithItsFacingAndScalesWithTheRenderer) {
    s.world.Add(1).facts.isControlled = true;
    s.world.Add(2).facts.isPlayer = true;  // an ally in PvP play
    s.world.pvp = true;
    s.context->Open();
    CWorldMapAgent* player = s.context->FindAgentModel(1);
    CWorldMapAgent* other = s.context->FindAgentModel(2);
    ASSERT_TRUE(player && other);
    CRenderer renderer;
    renderer.iconScale = 1.5f;
    s.world.hasFacing = true;
    s.world.facing = {0, 1};  // map y points the other way on screen
    // The facing (0, 1) has the angle atan2(1, 0) = 1.5707964, negated for the flipped y axis. The
    // other character gets 0 although a facing is set, since only the controlled icon turns.
    EXPECT_FLOAT_NEAR(-1.5707964f, player->GetRotation(&renderer));
    EXPECT_FLOAT_NEAR(0.0f, other->GetRotation(&renderer));
    float size[2];
    player->GetSize(size, &renderer);
    // The controlled icon is 32 x 1.5 = 48. Other icons answer a plain 16 and a scale of twice the
    // default, which becomes 2 x 1.5 = 3 once the zoom is negative.
    EXPECT_FLOAT_NEAR(48.0f, size[0]);
    EXPECT_FLOAT_NEAR(1.5f, player->GetScale(&renderer));
    other->GetSize(size, &renderer);
    EXPECT_FLOAT_NEAR(16.0f, size[0]);
    EXPECT_FLOAT_NEAR(2.0f, other->GetScale(&renderer));
    renderer.zoom = -1.0f;  // the default scale is the icon scale then
    EXPECT_FLOAT_NEAR(3.0f, other->GetScale(&renderer));
}

TEST_F(ContextTest, InstanceMaskIsBuiltOnceForEveryRenderer) {
    s.world.instance = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    s.context->Open();
    ASSERT_EQ(1u, Count(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY));
    auto* mask = static_cast<CWorldMapInstanceBoundary*>(s.context->Models(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY)[0]);
    CRenderer a, b;
    mask->AddRenderer(&a, 0, 0.0f);
    mask->AddRenderer(&b, 0, 0.0f);
    CIGrModel* model = mask->Show(&a);
    ASSERT_NE(nullptr, model);
    mask->Show(&b);
    EXPECT_EQ(WMM_TEX_INSTANCE_MASK, s.graphics.Get(model).fileId);
    // Four outline points give 3 x 4 = 12 vertices and 9 x 4 = 36 indices. Building again for the
    // second renderer must not add to them.
    EXPECT_EQ(12u, s.graphics.mask.size());
    EXPECT_EQ(36u, s.graphics.maskIndices.size());
    EXPECT_EQ(12u, mask->Vertices().size());
    mask->RemoveRenderer(&a);
    mask->RemoveRenderer(&b);
    s.world.instance.clear();
    s.notify.events.clear();
    // With an empty outline the old mask is removed and no new one takes its place, so "-3" has no
    // "+3" after it.
    s.context->RebuildInstanceBoundary();
    EXPECT_EQ((std::vector<std::string>{"-3"}), s.notify.events);
}

// The world map services above reach this model through the UI's slot.
TEST(WmmContextLink, TheUiServicesReachTheBuiltInModel) {
    // Compares the two pointers themselves: both ways must lead to one object, not to two equal
    // ones.
    EXPECT_EQ(UiGetWorldMapModel(), WorldMapModelGet());
}

}  // namespace
