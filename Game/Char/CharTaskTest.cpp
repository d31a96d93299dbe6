#include "Game/Char/CharTask.h"

#include "Game/Char/CharTestSupport.h"

#include <gtest/gtest.h>

using namespace CharClient;

namespace {

constexpr uint32_t COUNTS = 0x80;  // the map's tasks count toward completion

struct Counts {
    uint32_t done, total;
    bool complete;
};

// The current continent lists map 1 on two floors, the uncounted map 2 and
// map 4 without tasks; a second continent holds map 3, which shares task 3
// with map 1 and has a task without a sub-region. Tasks 1, 3 and 4 are done.
class TaskCounts : public testing::Test {
protected:
    void SetUp() override {
        host.PlaceMap(0, 1, COUNTS | 0x1);
        host.PlaceMap(0, 2, 0x7F);
        host.PlaceMap(0, 4, COUNTS);
        host.PlaceMap(0, 1);
        host.PlaceMap(1, 3, COUNTS);
        for (uint32_t id : {1, 2, 3})
            host.AddTask(1, id);
        host.AddTask(2, 4);
        host.AddTask(3, 3);
        host.AddTask(3, 5);
        host.AddTask(3, 0);
        const uint32_t done[] = {(1u << 1) | (1u << 3) | (1u << 4)};
        tasks.SetTaskState(0, 3, done, 1);
    }
    static Counts Of(bool (CTaskMgr::*count)(uint32_t*, uint32_t*) const, const CTaskMgr& mgr) {
        Counts c{};
        c.complete = (mgr.*count)(&c.done, &c.total);
        return c;
    }
    Counts Map(const Content::IContentDef* mapDef) {
        Counts c{};
        c.complete = tasks.GetMapTaskCounts(mapDef, &c.done, &c.total);
        return c;
    }
    Counts Map(uint32_t mapId) { return Map(host.MapDef(mapId)); }

    CharTest::CLayoutHost host;
    CTaskMgr tasks;
};

TEST_F(TaskCounts, EachScopeCountsItsMapsTasksAgainstTheCompletedSet) {
    Content::CMapDef outside{};
    outside.m_header.m_contentType = Content::CMapDef::TYPE;
    const Content::IContentDef* elsewhere = &outside.m_header;
    const struct {
        const char* scope;
        Counts got, want;
    } cases[] = {
        // Map 1 twice, by floor; the uncounted map 2 is left out.
        {"continent", Of(&CTaskMgr::GetContinentCompletion, tasks), {4, 6, false}},
        // Every counted map, each task once; the task without a sub-region
        // is none.
        {"world", Of(&CTaskMgr::GetWorldTaskCounts, tasks), {2, 4, false}},
        {"map 1", Map(1), {2, 3, false}},
        // One map's own tasks whether or not they count toward completion.
        {"map 2", Map(2), {1, 1, true}},
        {"map 3", Map(3), {1, 2, false}},
        {"map 4", Map(4), {0, 0, true}},
        {"map outside the layout", Map(elsewhere), {0, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        EXPECT_EQ(c.want.done, c.got.done);
        EXPECT_EQ(c.want.total, c.got.total);
        EXPECT_EQ(c.want.complete, c.got.complete);
    }
    EXPECT_FALSE(tasks.GetContinentCompletion(nullptr, nullptr));
}

TEST_F(TaskCounts, CompletionsAndAResetShowAtOnce) {
    ASSERT_TRUE(tasks.CreateTaskRegion(50, 0));
    // The sub-region that was never added still completes.
    ASSERT_TRUE(tasks.CompleteSubRegion(50, 2, 0, 0, 0));
    EXPECT_TRUE(tasks.GetMapTaskCounts(host.MapDef(1), nullptr, nullptr));
    uint32_t done = 0, total = 0;
    EXPECT_TRUE(tasks.GetContinentCompletion(&done, &total));
    EXPECT_EQ(6u, done);
    EXPECT_FALSE(tasks.GetWorldTaskCounts(&done, &total));
    EXPECT_EQ(3u, done);

    tasks.ResetTaskRegions();
    EXPECT_FALSE(tasks.GetWorldTaskCounts(&done, &total));
    EXPECT_EQ(0u, done);
    EXPECT_EQ(4u, total);
}

TEST(TaskCountsWithoutLayout, NoTasksAreComplete) {
    CharTest::CHost host;
    CTaskMgr tasks;
    uint32_t done = 1, total = 1;
    EXPECT_TRUE(tasks.GetContinentCompletion(&done, &total));
    EXPECT_EQ(0u, done + total);
    done = total = 1;
    EXPECT_TRUE(tasks.GetWorldTaskCounts(&done, &total));
    EXPECT_EQ(0u, done + total);
    done = total = 1;
    EXPECT_TRUE(tasks.GetMapTaskCounts(nullptr, &done, &total));
    EXPECT_EQ(0u, done + total);
}

}  // namespace
