// Floor changers from the server's list: their end markers and the path
// search from one floor to another.

#include "Game/MapLayout/MlCliContext.h"

#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace MapLayoutClient;

FloorChangerRecord Changer(int32_t bottom, int32_t top, float bottomX, float topX, uint8_t type = 0) {
    return {bottom, top, {bottomX, 0, 0}, {topX, 0, 0}, type};
}

std::vector<int32_t> Bottoms(const TFArray<IFloorChanger*>& path) {
    std::vector<int32_t> floors;
    for (IFloorChanger* changer : path)
        floors.push_back(changer->GetBottomFloor());
    return floors;
}

class FloorChangers : public testing::Test {
protected:
    bool Find(float fromX, int32_t fromFloor, float toX, int32_t toFloor) {
        const float from[3] = {fromX, 0, 0};
        const float to[3] = {toX, 0, 0};
        return m_changers.FindPath(from, fromFloor, to, toFloor, &m_path);
    }
    CFloorChangers m_changers;
    TFArray<IFloorChanger*> m_path;
};

TEST_F(FloorChangers, PathRunsThroughTheChainInTheOrderToTake) {
    const FloorChangerRecord records[] = {Changer(1, 2, 10, 20), Changer(0, 1, 0, 10)};
    m_changers.Set(records, 2);
    ASSERT_TRUE(Find(20, 2, 0, 0));
    ASSERT_EQ(m_path.Count(), 2u);
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(m_path[0]->GetTopFloor(), 2);
    ASSERT_TRUE(Find(0, 0, 20, 2));
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{0, 1}));
    // Equal floors: an empty path.
    EXPECT_TRUE(Find(0, 1, 5, 1));
    EXPECT_EQ(m_path.Count(), 0u);
    // Nothing leaves floor 3, nothing reaches floor 5.
    EXPECT_FALSE(Find(0, 3, 0, 5));
    EXPECT_FALSE(Find(0, 0, 0, -1) && m_path.Count());
}

TEST_F(FloorChangers, ChangerAboveTheGoalFloorIsNeverUsed) {
    // The short way climbs to floor 3 first; only the 0->1->2 chain is allowed.
    const FloorChangerRecord records[] = {Changer(0, 3, 0, 0), Changer(3, 2, 0, 0), Changer(0, 1, 0, 100),
                                          Changer(1, 2, 100, 0)};
    m_changers.Set(records, 4);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    ASSERT_EQ(m_path.Count(), 2u);
    EXPECT_EQ(m_path[0]->GetTopFloor(), 1);
    EXPECT_EQ(m_path[1]->GetTopFloor(), 2);
    EXPECT_FLOAT_NEAR(m_path[1]->GetBottomPosition()[0], 100.0f);
}

TEST_F(FloorChangers, NodeReachedAgainTakesTheNewerParentEvenWhenWorse) {
    // A (0->1, top 1) pops first and reaches C at cost 0; B (0->1, top 2)
    // pops before C and reaches it again at cost 1: C keeps B.
    const FloorChangerRecord records[] = {Changer(0, 1, 0, 1), Changer(0, 1, 0, 2), Changer(1, 2, 1, 100)};
    m_changers.Set(records, 3);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    ASSERT_EQ(m_path.Count(), 2u);
    EXPECT_FLOAT_NEAR(m_path[0]->GetTopPosition()[0], 2.0f);
    EXPECT_EQ(m_path[1]->GetTopFloor(), 2);
}

// The node of the smallest estimate pops first; a node reached again moves
// to its new place in the queue; a new search forgets the last one's parents.
TEST_F(FloorChangers, TheSmallestEstimatePopsFirstAndReachedNodesMove) {
    {
        // Two ways straight up: the far one is listed first.
        const FloorChangerRecord records[] = {Changer(0, 1, 100, 100), Changer(0, 1, 1, 1)};
        m_changers.Set(records, 2);
        ASSERT_TRUE(Find(0, 0, 0, 1));
        ASSERT_EQ(m_path.Count(), 1u);
        EXPECT_FLOAT_NEAR(m_path[0]->GetBottomPosition()[0], 1.0f);
        // Equal tops: the way from the start decides.
        const FloorChangerRecord same[] = {Changer(0, 1, 100, 0), Changer(0, 1, 1, 0)};
        m_changers.Set(same, 2);
        ASSERT_TRUE(Find(0, 0, 0, 1));
        ASSERT_EQ(m_path.Count(), 1u);
        EXPECT_FLOAT_NEAR(m_path[0]->GetBottomPosition()[0], 1.0f);
    }
    // A pops first (estimate 10) and queues Y (60) before X (70); B (55)
    // then reaches X at 5 and Y at 125: X moves to the front and is taken.
    const FloorChangerRecord records[] = {Changer(0, 1, 0, 10), Changer(0, 1, 0, -55), Changer(1, 2, -60, 0),
                                          Changer(1, 2, 10, 60)};
    m_changers.Set(records, 4);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    ASSERT_EQ(m_path.Count(), 2u);
    EXPECT_FLOAT_NEAR(m_path[0]->GetTopPosition()[0], -55.0f);
    EXPECT_FLOAT_NEAR(m_path[1]->GetBottomPosition()[0], -60.0f);
    // From floor 1 the same changer is the whole path.
    ASSERT_TRUE(Find(-60, 1, 0, 2));
    ASSERT_EQ(m_path.Count(), 1u);
    EXPECT_FLOAT_NEAR(m_path[0]->GetBottomPosition()[0], -60.0f);
}

// A changer back down to the start floor leads nowhere new, and a changer
// past the goal floor is not taken midway however cheap.
TEST_F(FloorChangers, NoChangerIsTakenTwiceOrPastTheGoal) {
    const FloorChangerRecord back[] = {Changer(0, 1, 0, 10), Changer(1, 0, 10, 0), Changer(1, 2, 10, 100)};
    m_changers.Set(back, 3);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{0, 1}));
    const FloorChangerRecord past[] = {Changer(0, 1, 0, 0), Changer(1, 3, 0, 0), Changer(3, 2, 0, 0),
                                       Changer(1, 2, 0, 500)};
    m_changers.Set(past, 4);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{0, 1}));
    // A start-floor changer is reached only as a start: the one straight
    // to the goal keeps no parent although a way down passes its floor.
    const FloorChangerRecord down[] = {Changer(0, 1, 0, 10), Changer(0, 2, 500, 0), Changer(1, 0, 10, 0),
                                       Changer(1, 2, 10, 1000)};
    m_changers.Set(down, 4);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{0}));
    EXPECT_EQ(m_path[0]->GetTopFloor(), 2);
    // A changer that stays on its floor is taken once.
    const FloorChangerRecord level[] = {Changer(0, 1, 0, 10), Changer(1, 1, 10, 10), Changer(1, 2, 10, 1000)};
    m_changers.Set(level, 3);
    ASSERT_TRUE(Find(0, 0, 0, 2));
    EXPECT_EQ(Bottoms(m_path), (std::vector<int32_t>{0, 1, 1}));
}

TEST_F(FloorChangers, UnknownTypeIsLeftOutAndASecondListReplacesTheFirst) {
    TestSupport::CLogLines log;
    const FloorChangerRecord first[] = {Changer(0, 1, 0, 1, 4), Changer(1, 2, 0, 1, 5), Changer(1, 2, 0, 1, 255)};
    m_changers.Set(first, 3);
    EXPECT_EQ(m_changers.Count(), 1u);
    EXPECT_EQ(log.Count("(type)", LOG_ERROR), 2u);
    EXPECT_FALSE(Find(0, 0, 0, 2));
    const FloorChangerRecord second[] = {Changer(5, 6, 0, 1, 2)};
    m_changers.Set(second, 1);
    EXPECT_EQ(m_changers.Count(), 1u);
    EXPECT_FALSE(Find(0, 0, 0, 1));
    EXPECT_TRUE(Find(0, 5, 0, 6));
}

TEST(FloorChangerMarkers, TypesPickTheirConfigurationIds) {
    const uint32_t expected[][2] = {{48, 47}, {56, 49}, {51, 50}, {53, 52}, {55, 54}};
    for (uint32_t type = 0; type < 5; ++type) {
        uint32_t bottom = 0, top = 0;
        ASSERT_TRUE(FloorChangerMarkerConfigs(type, &bottom, &top));
        EXPECT_EQ(bottom, expected[type][0]);
        EXPECT_EQ(top, expected[type][1]);
    }
    uint32_t bottom = 0, top = 0;
    EXPECT_FALSE(FloorChangerMarkerConfigs(5, &bottom, &top));
}

// The server's list on the wire: a byte count of 33-byte records.
std::vector<uint8_t> Wire(const std::vector<FloorChangerRecord>& records) {
    std::vector<uint8_t> wire = {static_cast<uint8_t>(ML_MSG_FLOOR_CHANGERS & 0xFF),
                                 static_cast<uint8_t>(ML_MSG_FLOOR_CHANGERS >> 8),
                                 static_cast<uint8_t>(records.size())};
    for (const FloorChangerRecord& record : records) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        wire.insert(wire.end(), bytes, bytes + sizeof(record));
    }
    return wire;
}

TEST(FloorChangerMessage, ListReachesTheContextAndResetDropsIt) {
    MsgTest::CScope scope;
    MlCliRegisterMsgs();
    void*& slot = PropContextGet()->slot[PROP_SLOT_MAP_LAYOUT_CLIENT];
    const bool owned = !slot;
    if (owned)
        slot = MlCliContextCreate();
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        auto* context = static_cast<CContext*>(MapLayoutClientContext());
        EXPECT_TRUE(conn.Feed(Wire({Changer(0, 1, 0, 10), Changer(1, 2, 10, 20, 3)})).IsSuccess());
        EXPECT_EQ(context->FloorChangers().Count(), 2u);
        const float from[3] = {20, 0, 0};
        const float to[3] = {0, 0, 0};
        TFArray<IFloorChanger*> path;
        EXPECT_TRUE(context->FindFloorPath(from, 2, to, 0, &path));
        EXPECT_EQ(Bottoms(path), (std::vector<int32_t>{1, 0}));
        // More than 200 records end the message, not the list held.
        EXPECT_FALSE(conn.Feed(Wire(std::vector<FloorChangerRecord>(201, Changer(0, 1, 0, 1)))).IsSuccess());
        EXPECT_EQ(context->FloorChangers().Count(), 2u);
        context->Disconnect();
        EXPECT_EQ(context->FloorChangers().Count(), 0u);
    }
    if (owned) {
        void* context = slot;
        slot = nullptr;
        MlCliContextDestroy(context);
    }
}

}  // namespace
