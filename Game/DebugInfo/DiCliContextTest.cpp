// The debug-information context over the game protocol's wire: metrics sent,
// server shapes kept, timed and deleted, agent shapes shown and moved.

#include "Game/DebugInfo/DiCliContext.h"
#include "Game/DebugInfo/DiCliTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrPerf.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Services/Log/LogQueue.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace DebugInfoClient;

namespace {

// ConnSource is a plain function and carries no state, so the fixture leaves its current
// connection here for it to find.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

using DebugInfoTest::Wire;

// A sphere at (1, 2, 3) with radius 4. The id decides where it is kept, and the duration counts
// only for id zero.
Wire Sphere(uint32_t id, uint32_t duration) {
    return std::move(Wire(0x110).U32(id).U32(0xFF0000FFu).U32(duration).F32(1).F32(2).F32(3).F32(4));
}

// Puts a fresh connection and context in place for each test. Feed passes server bytes through the
// registered receivers, which reach the same context that Context() returns.
class DebugInfoTest : public testing::Test {
protected:
    void SetUp() override {
        // Preferences come before the context, because a new context takes its starting shown
        // state from one of them.
        PrefInit();
        // Runs again for each test, which works because the registration itself happens once.
        DebugInfoRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT] = DebugInfoClientContextCreate();
    }
    void TearDown() override {
        void* context = PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT];
        // The slot is emptied before the destroy, so nothing that runs during it can reach a
        // half-destroyed context through the slot.
        PropContextGet()->slot[PROP_SLOT_DEBUG_INFO_CLIENT] = nullptr;
        DebugInfoClientContextDestroy(context);
        // m_conn lives on until the fixture itself goes, so the source and the pointer are cleared
        // here rather than left dangling after that.
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    CContext& Context() { return *static_cast<CContext*>(DebugInfoClientContext()); }
    void Feed(const Wire& wire) { ASSERT_TRUE(m_conn->Feed(wire.bytes).IsSuccess()); }

    // Declared before m_conn so that it outlives the connection: members are destroyed in reverse
    // order.
    MsgTest::CScope m_scope;
    std::unique_ptr<MsgTest::CConn> m_conn;
};

TEST_F(DebugInfoTest, MetricsGoOutAsMessage4fWithAtMostSixteenValues) {
    // Sent() hands over the bytes since the last call, so this drops whatever the setup sent and
    // the next call sees the metric alone.
    m_conn->Sent();
    Context().SendMetric(0x11223344, 7, 9);
    // Little-endian throughout: two bytes of message id, four of metric id, one count byte (2),
    // then two values of four bytes, 15 bytes in all.
    EXPECT_EQ(m_conn->Sent(), (std::vector<uint8_t>{0x4f, 0, 0x44, 0x33, 0x22, 0x11, 2, 7, 0, 0, 0, 9, 0, 0, 0}));
    TestSupport::CLogLines log;
    std::vector<uint32_t> values(20, 1);
    Context().SendMetricValues(5, values.data(), 16);
    // 2 + 4 + 1 + 64 = 71 bytes. Sixteen is the last count that goes out whole, so no error line
    // may appear.
    EXPECT_EQ(m_conn->Sent().size(), 2u + 4 + 1 + 16 * 4);
    EXPECT_FALSE(log.Has("the first 16 are sent", LOG_ERROR)) << "sixteen values fit";
    Context().SendMetricValues(5, values.data(), 20);
    const std::vector<uint8_t> sent = m_conn->Sent();
    ASSERT_EQ(sent.size(), 2u + 4 + 1 + 16 * 4);
    // Byte 6 follows the message id and the metric id: it is the count, which must be the number
    // really sent and not the 20 asked for.
    EXPECT_EQ(sent[6], 16);
    EXPECT_TRUE(log.Has("the first 16 are sent", LOG_ERROR));
    // Without the game connection nothing is sent.
    GcApiSetGameConnSource(nullptr);
    Context().SendMetric(1, 2, 3);
    GcApiSetGameConnSource(ConnSource);
    EXPECT_TRUE(m_conn->Sent().empty());
}

TEST_F(DebugInfoTest, TheReportInPlaySendsTheFrameTimeAndTheMessageRates) {
    m_conn->Sent();
    Context().OnTimer();
    EXPECT_TRUE(m_conn->Sent().empty()) << "not in play";
    // Only the new view matters for the flag here: entering this view sets it, and leaving it
    // further down clears it.
    Context().OnViewChanged(1, VIEW_GAMEPLAY);
    EXPECT_TRUE(Context().GetFlags() & FLAG_IN_PLAY);
    Context().OnTimer();
    const std::vector<uint8_t> sent = m_conn->Sent();
    // Two metrics of two values, 15 bytes each. In the first the metric id is at 2 and the values
    // at 7 and 11; the second starts at 15, so its metric id is at 17.
    ASSERT_EQ(sent.size(), 2u * 15);
    uint32_t metric = 0, frameTime = 0;
    std::memcpy(&metric, &sent[2], 4);
    std::memcpy(&frameTime, &sent[7], 4);
    EXPECT_EQ(METRIC_FRAME_TIME, metric);
    // A count of zero frames cannot divide the second, so the report sends a fixed 40 instead.
    EXPECT_EQ(40u, frameTime) << "no frames counted";
    std::memcpy(&metric, &sent[17], 4);
    EXPECT_EQ(METRIC_MESSAGE_RATES, metric);
    // With frames counted, the frame time is a second over their number.
    // (One frame tells a second of 1000 ms from any other.)
    GrPerfResetForTest();
    uint32_t frames = 0;
    // Ends frames until the window counter reads one. The cap of 30 keeps the loop finite, and the
    // assert after it catches a counter that never gets there.
    for (int i = 0; i < 30 && frames != 1; ++i) {
        GrPerfFrameEnd();
        frames = GrPerfCounterGet(GR_COUNTER_FRAMES, GR_PERIOD_WINDOW);
    }
    ASSERT_EQ(frames, 1u);
    Context().OnTimer();
    const std::vector<uint8_t> counted = m_conn->Sent();
    ASSERT_EQ(counted.size(), 2u * 15);
    // Starts at 1 so that the 0 expected below can only have come from the message.
    uint32_t second = 1;
    std::memcpy(&frameTime, &counted[7], 4);
    std::memcpy(&second, &counted[11], 4);
    EXPECT_EQ(1000u / frames, frameTime);
    EXPECT_EQ(0u, second);
    // The counters are shared by the whole process, so the frames counted here are dropped before
    // other tests run.
    GrPerfResetForTest();
    Context().OnViewChanged(VIEW_GAMEPLAY, 16);
    EXPECT_FALSE(Context().GetFlags() & FLAG_IN_PLAY);
    // Connected, disconnected and connected again; connected twice is a fault.
    TestSupport::CLogLines log;
    Context().OnConnected();
    // The disconnect must clear the connected flag, or the next connect would already log the
    // error.
    Context().OnDisconnected();
    Context().OnConnected();
    EXPECT_TRUE(Context().GetFlags() & FLAG_CONNECTED);
    EXPECT_FALSE(log.Has("connected twice", LOG_ERROR));
    Context().OnConnected();
    EXPECT_TRUE(log.Has("connected twice", LOG_ERROR));
}

// While connected the context keeps the log queue moving: the lines it has
// passed are let go; while not connected they wait.
TEST_F(DebugInfoTest, TheLogQueueIsReadOnlyWhileConnected) {
    // Tells whether the queue still holds a line: a new reader that starts at the head finds
    // something only if an earlier line was not let go.
    const auto queued = [] {
        LogQueue* late = LogQueueCreate(LOG_QUEUE_FLAG_FROM_HEAD);
        int severity = 0;
        const bool any = LogQueueRead(late, &severity) != nullptr;
        LogQueueDestroy(late);
        return any;
    };
    LogPrintf(LOG_ERROR, "DebugInfo test: a line while not connected");
    Context().Advance(16);
    // Advance ran without a connection, so the line must still be there for a later reader.
    EXPECT_TRUE(queued());
    Context().OnConnected();
    LogPrintf(LOG_ERROR, "DebugInfo test: a line while connected");
    Context().Advance(16);
    // Both lines must be gone, the one from before the connection included, since a single line
    // left would make this true.
    EXPECT_FALSE(queued());
}

TEST_F(DebugInfoTest, ShapesOfIdZeroExpireAndOthersStayUnderTheirIdUntilDeleted) {
    // Moves the clock off zero, so the sphere expires at 100 + 500 = 600. An expiry that forgot
    // the arrival time would drop it at 500, before the first check.
    Context().Advance(100);
    Feed(Sphere(0, 500));
    EXPECT_EQ(1u, Context().GetTimedShapeCount());
    Context().Advance(499);
    EXPECT_EQ(1u, Context().GetTimedShapeCount());
    Context().Advance(1);
    EXPECT_EQ(0u, Context().GetTimedShapeCount()) << "gone once the clock reached arrival + 500";

    // Shorter durations go first, whatever their arrival order.
    Feed(Sphere(0, 300));
    Feed(Sphere(0, 100));
    // Both arrived at 600 and expire at 900 and 700. At 700 the shorter one goes, though it came
    // second.
    Context().Advance(100);
    EXPECT_EQ(1u, Context().GetTimedShapeCount());
    // One millisecond apart, the later arrival still goes first.
    Feed(Sphere(0, 101));
    Feed(Sphere(0, 100));
    // The clock goes from 700 to 800. The expiries are 801 and 800, with 900 left from before, so
    // exactly one shape goes and two stay.
    Context().Advance(100);
    EXPECT_EQ(2u, Context().GetTimedShapeCount());

    // A nonzero id is kept by id even with a duration of zero. Index 40 needs 41 entries, and the
    // 40 below it are filled with null.
    Feed(Sphere(40, 0));
    const TFArray<CShape*>& byId = Context().GetShapesById();
    ASSERT_EQ(41u, byId.Count());
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(nullptr, byId[i]);
    ASSERT_NE(nullptr, byId[40]);
    EXPECT_NE(nullptr, byId[40]->GetModel());
    // Three deletes that must change nothing: an empty slot, an id far past the end, and 41, the
    // first index past the end.
    Feed(std::move(Wire(0x111).U32(7)));
    Feed(std::move(Wire(0x111).U32(900)));
    Feed(std::move(Wire(0x111).U32(41)));
    EXPECT_NE(nullptr, Context().GetShapesById()[40]);
    // A delete sets the slot to null and leaves the length alone, which is why the count is still
    // 41 further down.
    Feed(std::move(Wire(0x111).U32(40)));
    EXPECT_EQ(nullptr, Context().GetShapesById()[40]);

    // An id the list would have to grow to without bound is refused.
    TestSupport::CLogLines log;
    // Keeping this id would take a list of 2^31 pointers, so it is refused before the list grows.
    Feed(Sphere(0x7FFFFFFF, 0));
    EXPECT_EQ(41u, Context().GetShapesById().Count());
    EXPECT_TRUE(log.Has("above the limit", LOG_ERROR));
    // The limit itself is refused: 4096 is out, and 4095 makes a list of exactly 4096 entries.
    Feed(Sphere(SHAPE_ID_LIMIT, 0));
    EXPECT_EQ(41u, Context().GetShapesById().Count());
    Feed(Sphere(SHAPE_ID_LIMIT - 1, 0));
    EXPECT_EQ(SHAPE_ID_LIMIT, Context().GetShapesById().Count()) << "the last id below the limit is kept";
    // Clearing drops the entries themselves, where a delete only leaves a null behind.
    Context().ClearShapes();
    EXPECT_EQ(0u, Context().GetShapesById().Count());
}

TEST_F(DebugInfoTest, OutlinesTakeTheCollectedPointsAndEmptyThemEitherWay) {
    // One message carries four points as x, y pairs, here the corners of a unit square.
    Feed(std::move(Wire(0x10f).F32(0).F32(0).F32(1).F32(0).F32(1).F32(1).F32(0).F32(1)));
    EXPECT_EQ(4u, Context().GetOutlinePointCount());
    // Id 3, colour, duration, bottom 0, top 2, then the number of points to take. Taking them
    // empties the collection.
    Feed(std::move(Wire(0x10e).U32(3).U32(0xFFFFFFFFu).U32(0).F32(0).F32(2).U32(4)));
    EXPECT_EQ(0u, Context().GetOutlinePointCount());
    ASSERT_EQ(4u, Context().GetShapesById().Count());
    EXPECT_NE(nullptr, Context().GetShapesById()[3]);

    TestSupport::CLogLines log;
    Feed(std::move(Wire(0x10f).F32(0).F32(0).F32(1).F32(0).F32(1).F32(1).F32(0).F32(1)));
    Feed(std::move(Wire(0x10e).U32(5).U32(0xFFFFFFFFu).U32(0).F32(0).F32(2).U32(5)));
    // A refused outline must drop its points too, or they would be mixed into the next one.
    EXPECT_EQ(0u, Context().GetOutlinePointCount());
    EXPECT_EQ(4u, Context().GetShapesById().Count()) << "five points asked, four collected";
    EXPECT_TRUE(log.Has("no shape", LOG_ERROR));
    TestSupport::CLogLines twoPoints;
    Feed(std::move(Wire(0x10f).F32(0).F32(0).F32(1).F32(0).F32(1).F32(1).F32(0).F32(1)));
    Feed(std::move(Wire(0x10e).U32(6).U32(0xFFFFFFFFu).U32(0).F32(0).F32(2).U32(2)));
    EXPECT_EQ(4u, Context().GetShapesById().Count()) << "an outline needs three points";
    EXPECT_TRUE(twoPoints.Has("an outline of 2 points with 4 collected", LOG_ERROR));
    // Three of four collected points make a shape.
    Feed(std::move(Wire(0x10f).F32(0).F32(0).F32(1).F32(0).F32(1).F32(1).F32(0).F32(1)));
    Feed(std::move(Wire(0x10e).U32(7).U32(0xFFFFFFFFu).U32(0).F32(0).F32(2).U32(3)));
    // Id 7 needs eight entries. The refused ids 5 and 6 had left the list at four, so a refusal
    // does not grow it.
    ASSERT_EQ(8u, Context().GetShapesById().Count());
    EXPECT_NE(nullptr, Context().GetShapesById()[7]);
}

TEST_F(DebugInfoTest, SectorsAndCylindersBecomeShapes) {
    // After id, colour and duration come the position (0, 0, 0), the direction (1, 0), height 2,
    // radius 5 and angle 1.
    Feed(std::move(Wire(0x10c).U32(1).U32(0x00FF00FFu).U32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(2).F32(5).F32(1)));
    // Position (0, 0), bottom 0, top 3 and radius 1: a cylinder has no height field of its own.
    Feed(std::move(Wire(0x10d).U32(2).U32(0x00FF00FFu).U32(0).F32(0).F32(0).F32(0).F32(3).F32(1)));
    ASSERT_EQ(3u, Context().GetShapesById().Count());
    EXPECT_NE(nullptr, Context().GetShapesById()[1]);
    EXPECT_NE(nullptr, Context().GetShapesById()[2]);

    // A number that is not finite makes no shape, and the line says why.
    TestSupport::CLogLines log;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The bad number is the last field of the sector and the first of the cylinder, so both ends
    // of the record are checked.
    Feed(std::move(Wire(0x10c).U32(3).U32(0x00FF00FFu).U32(0).F32(0).F32(0).F32(0).F32(1).F32(0).F32(2).F32(5).F32(inf)));
    Feed(std::move(Wire(0x10d).U32(4).U32(0x00FF00FFu).U32(0).F32(nan).F32(0).F32(0).F32(3).F32(1)));
    EXPECT_EQ(2u, log.Count("numbers that are not finite"));
    // Either outcome counts as no shape: the list never grew to the id, or its slot is null. The
    // length is tested first because the index would otherwise run past the end.
    for (uint32_t id : {3u, 4u})
        EXPECT_TRUE(id >= Context().GetShapesById().Count() || !Context().GetShapesById()[id]) << id;
}

// Counts how often its position is asked for, which is how the tests see a shape move.
struct Owner {
    Vec3 at;
    uint32_t asked = 0;
};
Vec3 OwnerPosition(const void* owner) {
    // Shapes hand the owner back as const. Casting that away is allowed here because the Owner
    // objects in these tests are not const themselves.
    Owner* o = const_cast<Owner*>(static_cast<const Owner*>(owner));
    ++o->asked;
    return o->at;
}

TEST_F(DebugInfoTest, AgentShapesFollowTheirOwnerWhileShown) {
    const uint8_t colour[4] = {0, 255, 255, 64};
    Owner a{{1, 2, 3}}, b{{4, 5, 6}};
    Context().SetShapesShown(false);
    Context().AddAgentShape(&a, colour, 30.0f, 100.0f, OwnerPosition);
    Context().AddAgentShape(&b, colour, 30.0f, 100.0f, OwnerPosition);
    ASSERT_EQ(2u, Context().GetAgentShapes().Count());
    // A hidden shape has no model at all, rather than one that is merely not drawn.
    EXPECT_EQ(nullptr, Context().GetAgentShapes()[0]->GetModel());
    Context().Advance(16);
    EXPECT_EQ(0u, a.asked) << "hidden shapes do not move";

    Context().SetShapesShown(true);
    EXPECT_NE(nullptr, Context().GetAgentShapes()[0]->GetModel());
    // Showing a shape already asks for the position once, so the base count is taken after it and
    // the next frame must add exactly one.
    const uint32_t asked = a.asked;
    Context().Advance(16);
    EXPECT_EQ(asked + 1, a.asked);
    Context().SetShapesShown(false);
    EXPECT_EQ(nullptr, Context().GetAgentShapes()[0]->GetModel());
    Context().SetShapesShown(true);
    EXPECT_NE(nullptr, Context().GetAgentShapes()[0]->GetModel()) << "shown again: a new model";

    Context().RemoveAgentShapes(&a);
    ASSERT_EQ(1u, Context().GetAgentShapes().Count());
    // Removal goes by owner pointer, and b's shape moves up to index 0.
    EXPECT_EQ(&b, Context().GetAgentShapes()[0]->GetOwner());
    TestSupport::CLogLines log;
    // Without an owner the position callback would have nothing to ask, so the shape is refused
    // and the list keeps its one entry.
    Context().AddAgentShape(nullptr, colour, 1.0f, 1.0f, OwnerPosition);
    EXPECT_EQ(1u, Context().GetAgentShapes().Count());
    EXPECT_TRUE(log.Has("without owner", LOG_ERROR));
}

TEST_F(DebugInfoTest, TheShapesPreferenceDecidesWhetherNewAgentShapesShowAtOnce) {
    const uint8_t colour[4] = {0, 255, 255, 64};
    Owner owner{{1, 2, 3}};
    Context().AddAgentShape(&owner, colour, 30.0f, 100.0f, OwnerPosition);
    EXPECT_EQ(nullptr, Context().GetAgentShapes()[0]->GetModel()) << "the preference starts clear";

    PrefSetFlag(PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN, 1);
    // The fixture's context was made while the flag was clear, so the set flag needs a second
    // context to show its effect.
    void* shown = DebugInfoClientContextCreate();
    // Back through IContext first, since that is the type the void pointer was made from.
    auto* context = static_cast<CContext*>(static_cast<IContext*>(shown));
    context->AddAgentShape(&owner, colour, 30.0f, 100.0f, OwnerPosition);
    EXPECT_NE(nullptr, context->GetAgentShapes()[0]->GetModel());
    const uint32_t asked = owner.asked;
    context->Advance(16);
    EXPECT_EQ(asked + 1, owner.asked) << "shown shapes follow their owner every frame";
    DebugInfoClientContextDestroy(shown);
    // The flag outlives this context, so it goes back to the clear state that other tests start
    // from.
    PrefSetFlag(PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN, 0);
}

TEST(DebugShapes, OutlinePrismsHaveTwoVerticesPerPointAndTwoTrianglesPerSide) {
    const Vec2 triangle[3] = {{0, 0}, {1, 0}, {0, 1}};
    std::vector<GrBuildVertex> vertices;
    std::vector<uint16_t> indices;
    ASSERT_TRUE(OutlinePrismData(triangle, 3, -1.0f, 2.0f, &vertices, &indices));
    ASSERT_EQ(6u, vertices.size());
    // Vertices alternate bottom and top, so 2 and 3 are both the second point, at z -1 and 2.
    EXPECT_EQ(-1.0f, vertices[2].position.z);
    EXPECT_EQ(2.0f, vertices[3].position.z);
    EXPECT_EQ(1.0f, vertices[3].position.x);
    // Six indices a side. The first six join points 0 and 1, and the last six close the ring from
    // point 2 back to point 0.
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 2, 1, 2, 3, 1, 2, 4, 3, 4, 5, 3, 4, 0, 5, 0, 1, 5}));
    EXPECT_FALSE(OutlinePrismData(triangle, 2, 0.0f, 1.0f, &vertices, &indices));
    // The vectors still held the triangle's data, so a refused call must have emptied them.
    EXPECT_TRUE(vertices.empty());
    // Every vertex must have a 16-bit index: 0x7FFF points fit, 0x8000 do not.
    const std::vector<Vec2> many(0x8000, Vec2{1.0f, 2.0f});
    EXPECT_TRUE(OutlinePrismData(many.data(), 0x7FFF, 0.0f, 1.0f, &vertices, &indices));
    // 65534 vertices, the highest index being 65533.
    EXPECT_EQ(2u * 0x7FFF, vertices.size());
    EXPECT_FALSE(OutlinePrismData(many.data(), 0x8000, 0.0f, 1.0f, &vertices, &indices));
}

TEST(DebugShapes, ASectorOutlineIsItsCentreAndSixArcPointsBelowAFullTurn) {
    SectorShape sector = {};
    sector.position[0] = 10.0f;
    sector.position[1] = 20.0f;
    sector.direction[0] = 1.0f;
    sector.radius = 2.0f;
    sector.angle = 1.0f;
    std::vector<Vec2> points;
    SectorOutline(sector, &points);
    // Below a full turn the centre comes first and makes the wedge's tip, so the arc starts at
    // index 1.
    ASSERT_EQ(7u, points.size());
    EXPECT_EQ(10.0f, points[0].x);
    EXPECT_EQ(20.0f, points[0].y);
    // The arc runs from -a/2 to +a/2 round the direction.
    EXPECT_FLOAT_NEAR(10.0f + 2.0f * std::cos(-0.5f), points[1].x);
    // At -0.5 radians and radius 2 the first arc point is about (11.755, 19.041).
    EXPECT_FLOAT_NEAR(20.0f + 2.0f * std::sin(-0.5f), points[1].y);
    // The last arc point mirrors the first: y is about 20.959.
    EXPECT_FLOAT_NEAR(20.0f + 2.0f * std::sin(0.5f), points[6].y);

    // Turned to +y, the arc's first point lies right of the direction.
    sector.direction[0] = 0.0f;
    sector.direction[1] = 1.0f;
    SectorOutline(sector, &points);
    ASSERT_EQ(7u, points.size());
    // The direction (0, 1) turns the offset by a quarter: x is 10 + 0.959 and y is 20 + 1.755,
    // about (10.959, 21.755).
    EXPECT_FLOAT_NEAR(10.0f - 2.0f * std::sin(-0.5f), points[1].x);
    EXPECT_FLOAT_NEAR(20.0f + 2.0f * std::cos(-0.5f), points[1].y);
    sector.direction[0] = 1.0f;
    sector.direction[1] = 0.0f;

    // A full turn is all arc.
    sector.angle = FULL_TURN;
    SectorOutline(sector, &points);
    EXPECT_EQ(6u, points.size());

    // Just above a full turn, about 6.283: still no centre, so point 0 already lies on the arc at
    // -3.15, half the angle.
    sector.angle = 6.3f;
    SectorOutline(sector, &points);
    ASSERT_EQ(6u, points.size());
    EXPECT_FLOAT_NEAR(10.0f + 2.0f * std::cos(-3.15f), points[0].x);
    EXPECT_FLOAT_NEAR(20.0f + 2.0f * std::sin(3.15f), points[5].y);

    uint8_t colour[4];
    ShapeColour(0x11223344u, colour);
    // The highest byte comes first, whatever the byte order of the machine.
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}), std::vector<uint8_t>(colour, colour + 4));
}

}  // namespace
