/*
 * Drives the canvas, the server relay and the player path without a running game and checks what
 * they record and send. CTestCanvas replaces the canvas's four outward hooks, so points shown
 * locally land in CFakeModel and outgoing messages land in its sent list. Canvas time passes only
 * through Advance calls with chosen steps, which makes the firing of each timer predictable.
 * CTestPath does the same for the path by supplying the player position itself, and it can also
 * listen to its own points.
 */
#include "Game/Ui/Services/PlayerPath/PlayerPath.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

using Ui::WorldMapCanvas::CANVAS_FLAG_DRAWING_STROKE;
using Ui::WorldMapCanvas::CWorldMapCanvas;

namespace {

// One recorded model call, used for stroke points and pings alike. For a ping, owner holds the
// coordinate type (0 continent pixels, 1 world), and strokeId and age stay zero.
struct Recorded {
    uint8_t owner;
    uint32_t strokeId;
    Vec2 point;
    uint32_t floor;
    float age;
};

// Keeps just the last live end it was given; the other overrides return fixed values because the
// canvas calls nothing but SetLastPoint.
class CFakeStroke final : public WorldMapModel::IWorldMapStroke {
public:
    void SetLastPoint(float x, float y) override { live = {x, y}; }
    uint32_t GetStrokeId() const override { return 0; }
    uint8_t GetPlayerId() const override { return 0; }
    void GetSize(float out[2], WorldMapModel::Renderer*) override { out[0] = out[1] = 0; }
    WorldMapModel::IWorldMapModel* GetModel() override { return nullptr; }
    Vec2 live{};
};

class CFakeModel final : public MmTest::CStubModelContext {
public:
    void AddStrokePoint(uint8_t owner, uint32_t strokeId, const float p[2], uint32_t floor, float age) override {
        strokePoints.push_back({owner, strokeId, {p[0], p[1]}, floor, age});
    }
    bool AddPing(const float p[2], uint32_t coordType, uint32_t floor) override {
        pings.push_back({static_cast<uint8_t>(coordType), 0, {p[0], p[1]}, floor, 0});
        return true;
    }
    // Ignores owner and id and hands out one shared stroke once a point has been recorded; before
    // that the lookup yields null.
    WorldMapModel::IWorldMapStroke* FindStroke(uint8_t, uint32_t) override {
        return strokePoints.empty() ? nullptr : &stroke;
    }

    std::vector<Recorded> strokePoints;
    std::vector<Recorded> pings;
    CFakeStroke stroke;
};

struct Sent {
    uint32_t strokeId;  // 0xFFFFFFFF for pings
    std::vector<Vec2> points;
    int32_t floor;
};

// The hooks are replaced at the level of whole messages, so the canvas's own batching, timers and
// id masking still run. Setting character to false plays a game without a controlled character.
class CTestCanvas final : public CWorldMapCanvas {
public:
    CFakeModel model;
    bool character = true;
    std::vector<Sent> sent;

protected:
    WorldMapModel::IWorldMapModelContext* Model() override { return &model; }
    bool HasCharacter() override { return character; }
    void SendPings(const Vec2* points, uint32_t count, int32_t floor) override {
        sent.push_back({0xFFFFFFFF, {points, points + count}, floor});
    }
    void SendStroke(uint32_t id, const Vec2* points, uint32_t count, int32_t floor) override {
        sent.push_back({id, {points, points + count}, floor});
    }
};

void ExpectPoint(Vec2 p, float x, float y) {
    EXPECT_FLOAT_NEAR(p.x, x);
    EXPECT_FLOAT_NEAR(p.y, y);
}

}  // namespace

TEST(WorldMapCanvas, AShortPressPingsOncePerCooldown) {
    CTestCanvas canvas;
    canvas.BeginStroke({100, 100}, {100, 900}, 2);
    canvas.MoveStroke({110, 110}, {110, 890});  // squared distance 200
    canvas.Release({110, 110}, {110, 890}, 2);
    ASSERT_EQ(canvas.model.pings.size(), 1u);
    EXPECT_EQ(canvas.model.pings[0].owner, 0u);  // continent pixels
    ExpectPoint(canvas.model.pings[0].point, 110, 110);
    EXPECT_TRUE(canvas.model.strokePoints.empty());
    // A second ping within 0.5 s is dropped, locally too.
    canvas.Advance(0.2f);
    // The cooldown still has 0.3 s left here, so this press reaches neither the model nor the
    // queue. The Advance above has already sent the first ping.
    canvas.BeginStroke({300, 300}, {300, 700}, 2);
    canvas.Release({300, 300}, {300, 700}, 2);
    EXPECT_EQ(canvas.model.pings.size(), 1u);
    // 0.2 + 0.31 s exceeds the 0.5 s cooldown, which is then clamped to zero, so the next ping
    // passes.
    canvas.Advance(0.31f);
    canvas.BeginStroke({300, 300}, {300, 700}, 2);
    canvas.Release({300, 300}, {300, 700}, 2);
    EXPECT_EQ(canvas.model.pings.size(), 2u);
    // Both pings went out in the batches that followed them.
    canvas.Advance(0.1f);
    ASSERT_EQ(canvas.sent.size(), 2u);
    EXPECT_EQ(canvas.sent[0].strokeId, 0xFFFFFFFFu);
    EXPECT_EQ(canvas.sent[1].points.size(), 1u);
    EXPECT_EQ(canvas.sent[1].floor, 2);
    // A release without a press does nothing.
    canvas.Advance(1.0f);
    // The full second has ended the cooldown, so only the missing press can stop this ping.
    canvas.Release({0, 0}, {0, 0}, 2);
    EXPECT_EQ(canvas.model.pings.size(), 2u);
}

TEST(WorldMapCanvas, ASixteenPixelMoveDrawsAStroke) {
    CTestCanvas canvas;
    canvas.BeginStroke({100, 100}, {100, 900}, 1);
    // The threshold includes equality, so exactly 16 pixels is enough. Starting adds the press
    // point and the current point at once.
    canvas.MoveStroke({116, 100}, {116, 900});  // squared distance exactly 256
    ASSERT_TRUE(canvas.GetFlag(CANVAS_FLAG_DRAWING_STROKE));
    ASSERT_EQ(canvas.model.strokePoints.size(), 2u);
    ExpectPoint(canvas.model.strokePoints[0].point, 100, 900);
    ExpectPoint(canvas.model.strokePoints[1].point, 116, 900);
    canvas.MoveStroke({130, 100}, {130, 900});
    ExpectPoint(canvas.model.stroke.live, 130, 900);
    // A point every 0.05 s, the batch every 0.1 s.
    canvas.Advance(0.05f);
    EXPECT_EQ(canvas.model.strokePoints.size(), 3u);
    EXPECT_TRUE(canvas.sent.empty());
    canvas.Advance(0.05f);
    ASSERT_EQ(canvas.sent.size(), 1u);
    EXPECT_EQ(canvas.sent[0].strokeId, 0u);
    // Two starting points and two timed ones. The second timed point is in this batch because
    // Advance adds it before sending.
    EXPECT_EQ(canvas.sent[0].points.size(), 4u);
    // Release adds its own closing point and sends without waiting for the timer; the four earlier
    // points have already left the queue.
    canvas.Release({140, 100}, {140, 900}, 1);
    ASSERT_EQ(canvas.sent.size(), 2u);
    EXPECT_EQ(canvas.sent[1].strokeId, 0u);
    ASSERT_EQ(canvas.sent[1].points.size(), 1u);
    ExpectPoint(canvas.sent[1].points[0], 140, 900);
    EXPECT_TRUE(canvas.model.pings.empty());
    // The next stroke takes the next counter value.
    EXPECT_EQ(canvas.GetStrokeCounter(), 1u);
    EXPECT_FALSE(canvas.GetFlag(CANVAS_FLAG_DRAWING_STROKE));
    for (const Recorded& point : canvas.model.strokePoints)
        EXPECT_EQ(point.strokeId, 0u);
}

TEST(WorldMapCanvas, AStrokeTakesAPointEveryTwentiethOfASecondOnly) {
    CTestCanvas canvas;
    canvas.BeginStroke({0, 0}, {0, 0}, 0);
    canvas.MoveStroke({20, 0}, {20, 0});
    // The timer runs 0.03, 0.01, -0.01 and then restarts at 0.05, dropping the overshoot, so a
    // point comes at every third step.
    const size_t after[] = {2, 2, 3, 3, 3, 4};  // after each 0.02 s
    for (size_t expected : after) {
        canvas.Advance(0.02f);
        EXPECT_EQ(canvas.model.strokePoints.size(), expected);
    }
    // Every 0.1 s what gathered goes out in one message.
    CTestCanvas batches;
    batches.BeginStroke({0, 0}, {0, 0}, 0);
    batches.MoveStroke({20, 0}, {20, 0});
    // The point timer fires at every second step and the send timer (0.07, 0.04, 0.01, -0.02) at
    // every fourth, so the messages carry four and then two points.
    const struct {
        size_t points, messages;
    } steps[] = {{2, 0}, {3, 0}, {3, 0}, {4, 1}, {4, 1}, {5, 1}, {5, 1}, {6, 2}};  // after each 0.03 s
    for (const auto& step : steps) {
        batches.Advance(0.03f);
        EXPECT_EQ(batches.model.strokePoints.size(), step.points);
        EXPECT_EQ(batches.sent.size(), step.messages);
    }
}

TEST(WorldMapCanvas, OnlyAPressDrawsAndTimedPointsFollowThePointer) {
    CTestCanvas canvas;
    // Moving with nothing pressed, however far, draws nothing.
    canvas.MoveStroke({100, 100}, {100, 900});
    EXPECT_FALSE(canvas.GetFlag(CANVAS_FLAG_DRAWING_STROKE));
    EXPECT_TRUE(canvas.model.strokePoints.empty());
    // While drawing, the timed point and the closing point are where the
    // pointer went last.
    canvas.BeginStroke({0, 0}, {0, 1000}, 3);
    canvas.MoveStroke({20, 0}, {20, 1000});
    canvas.MoveStroke({40, 0}, {40, 960});
    canvas.Advance(0.05f);
    ASSERT_EQ(canvas.model.strokePoints.size(), 3u);
    ExpectPoint(canvas.model.strokePoints[2].point, 40, 960);
    canvas.MoveStroke({60, 0}, {60, 940});
    // EndStroke gets no position, so the closing point comes from the last move.
    canvas.EndStroke();
    ASSERT_EQ(canvas.model.strokePoints.size(), 4u);
    ExpectPoint(canvas.model.strokePoints[3].point, 60, 940);
    EXPECT_EQ(canvas.model.strokePoints[3].floor, 3u);
    // The closing batch carries the stroke's own id; the next stroke gets
    // the next one.
    ASSERT_EQ(canvas.sent.size(), 1u);
    // Two starting points, one timed and one closing. Just 0.05 s has passed, so the send timer
    // has not fired and all four go in a single message.
    EXPECT_EQ(canvas.sent[0].strokeId, 0u);
    EXPECT_EQ(canvas.sent[0].points.size(), 4u);
    EXPECT_EQ(canvas.GetStrokeCounter(), 1u);
}

// Both presses begin on floor 2 and end on another, so a floor taken from the press would show.
// The ping waits for the send timer, whereas the stroke is sent by Release itself.
TEST(WorldMapCanvas, TheReleaseFloorIsTheFloorSent) {
    CTestCanvas canvas;
    canvas.BeginStroke({0, 0}, {0, 0}, 2);
    canvas.Release({0, 0}, {0, 0}, 5);
    canvas.Advance(0.1f);
    ASSERT_EQ(canvas.sent.size(), 1u);
    EXPECT_EQ(canvas.sent[0].floor, 5);
    canvas.BeginStroke({0, 0}, {0, 0}, 2);
    canvas.MoveStroke({20, 0}, {20, 0});
    canvas.Release({20, 0}, {20, 0}, 6);
    ASSERT_EQ(canvas.sent.size(), 2u);
    EXPECT_EQ(canvas.sent[1].floor, 6);
}

TEST(WorldMapCanvas, PointsWaitForACharacterAndGoInMessagesTheyFit) {
    CTestCanvas canvas;
    canvas.character = false;
    canvas.BeginStroke({0, 0}, {0, 0}, 0);
    canvas.MoveStroke({20, 0}, {20, 0});
    // Each step adds one timed point to the two starting ones, giving 302. The send timer fires
    // meanwhile, but without a character nothing is sent or cleared.
    for (int i = 0; i < 300; ++i)
        canvas.Advance(0.05f);
    EXPECT_TRUE(canvas.sent.empty());
    EXPECT_EQ(canvas.PendingStrokePoints(), 302u);
    canvas.character = true;
    // EndStroke adds a closing point, making 303, and flushes at once: 255 fill the first message
    // and 48 are left for the second.
    canvas.EndStroke();
    ASSERT_EQ(canvas.sent.size(), 2u);
    EXPECT_EQ(canvas.sent[0].points.size(), 255u);
    EXPECT_EQ(canvas.sent[1].points.size(), 48u);
    EXPECT_EQ(canvas.GetStrokeCounter(), 1u);
    EXPECT_FALSE(canvas.GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
}

// The counter itself goes past 255. Each of the 257 strokes yields one message, so sent[255] has
// id 255 and the last, with counter 256, goes out as 0.
TEST(WorldMapCanvas, StrokeIdsOnTheWireWrapAtEightBits) {
    CTestCanvas canvas;
    for (int i = 0; i < 257; ++i) {
        canvas.BeginStroke({0, 0}, {0, 0}, 0);
        canvas.MoveStroke({20, 0}, {20, 0});
        canvas.Release({20, 0}, {20, 0}, 0);
    }
    EXPECT_EQ(canvas.GetStrokeCounter(), 257u);
    EXPECT_EQ(canvas.sent.back().strokeId, 0u);
    EXPECT_EQ(canvas.sent[255].strokeId, 255u);
}

TEST(WorldMapCanvas, IncomingPointsReachTheModel) {
    CTestCanvas canvas;
    const Vec2 points[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    canvas.AddStrokePoints(3, 9, points, 4, 1);
    ASSERT_EQ(canvas.model.strokePoints.size(), 4u);
    // Four points share the 0.1 s send interval in steps of 0.025 s.
    const float ages[4] = {0.1f, 0.075f, 0.05f, 0.025f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas.model.strokePoints[i].owner, 3u);
        EXPECT_EQ(canvas.model.strokePoints[i].strokeId, 9u);
        EXPECT_FLOAT_NEAR(canvas.model.strokePoints[i].age, ages[i]);
    }
    // A count of zero from outside does nothing.
    canvas.AddStrokePoints(3, 9, nullptr, 0, 1);
    EXPECT_EQ(canvas.model.strokePoints.size(), 4u);
    canvas.AddPings(points, 2, 5);
    canvas.AddPing({7, 8}, 5);
    ASSERT_EQ(canvas.model.pings.size(), 3u);
    EXPECT_EQ(canvas.model.pings[0].owner, 0u);
    EXPECT_EQ(canvas.model.pings[2].owner, 1u);  // world coordinates
    EXPECT_EQ(canvas.model.pings[2].floor, 5u);
    EXPECT_TRUE(canvas.sent.empty());
}

// What the server relays of others' pings and strokes, as the character
// client tells it, reaches the model while the relay listens.
TEST(WorldMapCanvas, TheServersPingsAndStrokesReachTheModelThroughTheRelay) {
    CharTest::CContextScope chars;
    CTestCanvas canvas;
    // Declared after the client and the canvas, so it is destroyed before either; its destructor
    // still calls Listen.
    Ui::WorldMapCanvas::CServerRelay relay(&canvas);
    relay.Listen(chars.Get());
    const CharClient::CharPing one[1] = {{7, 8}};
    const CharClient::CharPing three[3] = {{1, 2}, {3, 4}, {5, 6}};
    const CharClient::CharStrokePoint stroke[2] = {{10, 11}, {12, 13}};
    chars->NotifyPing(one, 1, 5, 1);
    chars->NotifyPing(three, 3, 2, 0);
    chars->NotifyPingStroke(9, 3, stroke, 2, 4);
    // This call and the next three have a zero count or null points and must leave no record.
    chars->NotifyPing(three, 0, 2, 0);  // none
    chars->NotifyPing(one, 0, 5, 1);
    chars->NotifyPing(nullptr, 3, 5, 0);
    chars->NotifyPingStroke(9, 3, nullptr, 2, 4);
    struct Ping {
        uint32_t coordinates;  // 1 world, 0 continent pixels
        Vec2 point;
        uint32_t floor;
    };
    const Ping pings[] = {{1, {7, 8}, 5}, {0, {1, 2}, 2}, {0, {3, 4}, 2}, {0, {5, 6}, 2}};
    ASSERT_EQ(canvas.model.pings.size(), std::size(pings));
    for (size_t i = 0; i < std::size(pings); ++i) {
        EXPECT_EQ(canvas.model.pings[i].owner, pings[i].coordinates) << i;
        ExpectPoint(canvas.model.pings[i].point, pings[i].point.x, pings[i].point.y);
        EXPECT_EQ(canvas.model.pings[i].floor, pings[i].floor) << i;
    }
    ASSERT_EQ(canvas.model.strokePoints.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(canvas.model.strokePoints[i].owner, 3u);
        EXPECT_EQ(canvas.model.strokePoints[i].strokeId, 9u);
        EXPECT_EQ(canvas.model.strokePoints[i].floor, 4u);
        ExpectPoint(canvas.model.strokePoints[i].point, stroke[i].x, stroke[i].y);
    }
    EXPECT_TRUE(canvas.sent.empty());
    relay.Listen(nullptr);
    chars->NotifyPing(one, 1, 5, 1);
    EXPECT_EQ(canvas.model.pings.size(), std::size(pings));
}

namespace {

// Plays both the path and its listener. With hasAgent false the position query fails, and Advance
// then records nothing.
class CTestPath final : public Ui::CPlayerPath, public Ui::IPlayerPathNotify {
public:
    bool hasAgent = true;
    Vec2 position{};
    std::vector<Vec2> heard;
    void OnPointAdded(Vec2 point) override { heard.push_back(point); }

protected:
    bool GetPlayerPosition(Vec2* out) override {
        *out = position;
        return hasAgent;
    }
};

}  // namespace

TEST(PlayerPath, TheRingKeepsTheNewest500PointsOldestFirst) {
    CTestPath path;
    path.AddNotify(&path);
    path.hasAgent = false;
    path.Advance();
    EXPECT_EQ(path.GetCount(), 0u);
    path.hasAgent = true;
    // The 501 positions lie exactly 128 apart, the smallest distance that is recorded. They are
    // one more than the ring holds, so the point at 0 is pushed out, while the listener has heard
    // all 501.
    for (int i = 0; i < 501; ++i) {
        path.position = {static_cast<float>(i) * 128, 0};
        path.Advance();
    }
    EXPECT_EQ(path.GetCount(), 500u);
    EXPECT_EQ(path.heard.size(), 501u);
    Vec2 p;
    path.GetPoint(&p, 0);
    ExpectPoint(p, 128, 0);
    path.GetPoint(&p, 499);
    ExpectPoint(p, 500 * 128, 0);
    // Closer than 128 units to the newest point: nothing recorded.
    path.position = {500 * 128 + 127, 0};
    path.Advance();
    EXPECT_EQ(path.heard.size(), 501u);
    path.position = {500 * 128 + 128, 0};
    path.Advance();
    path.GetPoint(&p, 0);
    ExpectPoint(p, 256, 0);
    // A second point has been pushed out, so index i holds (i + 2) * 128, from 256 at index 0 up
    // to 64128 at index 499.
    for (uint32_t i = 0; i < 500; ++i) {
        path.GetPoint(&p, i);
        EXPECT_FLOAT_NEAR(p.x, (i + 2) * 128.0f) << i;
    }
    path.RemoveNotify(&path);
    // Removing a listener that is no longer registered stops the program. The death check runs in
    // a child process, so the test itself carries on.
    EXPECT_DEATH(path.RemoveNotify(&path), "iterator.IsValid");
}

namespace {

// Writes its id to a log shared with other listeners, so one list shows the order across them.
class COrderedListener final : public Ui::IPlayerPathNotify {
public:
    COrderedListener(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
    void OnPointAdded(Vec2) override { m_log->push_back(m_id); }

private:
    std::vector<int>* m_log;
    int m_id;
};

}  // namespace

TEST(PlayerPath, BeforeTheRingFillsPointsComeInRecordingOrderToEachListenerInTurn) {
    CTestPath path;
    std::vector<int> heard;
    COrderedListener first(&heard, 1), second(&heard, 2);
    path.AddNotify(&first);
    path.AddNotify(&second);
    // 100 units along each axis is more than 128 away; 90 along each is not.
    const Vec2 steps[] = {{0, 0}, {100, 100}, {190, 190}, {200, 200}};
    // (190, 190) is about 127.3 from (100, 100) and is skipped. (200, 200) is measured from the
    // last recorded point, not the skipped one, so at about 141.4 it is kept.
    for (Vec2 step : steps) {
        path.position = step;
        path.Advance();
    }
    ASSERT_EQ(path.GetCount(), 3u);
    Vec2 p;
    const Vec2 kept[] = {{0, 0}, {100, 100}, {200, 200}};
    for (uint32_t i = 0; i < 3; ++i) {
        path.GetPoint(&p, i);
        ExpectPoint(p, kept[i].x, kept[i].y);
    }
    // Three recorded points, each told to the first listener and then the second; the skipped step
    // notifies neither.
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2, 1, 2}), heard);
    // Adding a listener twice and reading at the count both stop the program; valid indices here
    // are 0 to 2. As this happens in child processes, each listener is still registered once for
    // the removal below.
    EXPECT_DEATH(path.AddNotify(&first), "!iterator.IsValid");
    EXPECT_DEATH(path.GetPoint(&p, 3), "index < m_count");
    path.RemoveNotify(&first);
    path.RemoveNotify(&second);
}
