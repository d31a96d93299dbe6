// The objective kinds with a morale, a capture, items, a scaled percent,
// timers and the large-scale PvP values, as the server's messages drive them.

#include "Game/Objective/ObjectiveKinds.h"
#include "Game/Objective/ObjectiveTestSupport.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace {

using namespace ObjectiveClient;
using namespace ObjectiveTest;

// Content holding definitions of given types and data ids.
class CContent final : public Content::IContext {
public:
    // Adding the same type and id again redirects the lookup to the new definition; pointers
    // handed out earlier stay valid.
    const Content::IContentDef* Add(uint32_t type, uint32_t dataId) {
        // A sector definition serves for every type, because just its header, with the type
        // overwritten, is handed out.
        Content::CSectorDef& def = m_defs.emplace_back();
        def.m_header.m_contentType = type;
        m_byKey[{type, dataId}] = &def.m_header;
        return &def.m_header;
    }
    // Data ids of the data types, uids of the others.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        // A lookup by the wrong kind of id fails the test here instead of passing as a missing
        // definition. A team (107), for example, has to come through FindByUid.
        EXPECT_LT(type, 45u);
        return Find(type, dataId);
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        EXPECT_GE(type, 45u);
        return Find(type, uid);
    }
    const Content::IContentDef* Find(uint32_t type, uint32_t id) {
        auto at = m_byKey.find({type, id});
        return at == m_byKey.end() ? nullptr : at->second;
    }

private:
    // A deque, since growing it at the end does not move its elements; the map and the tests keep
    // pointers into them.
    std::deque<Content::CSectorDef> m_defs;
    std::map<std::pair<uint32_t, uint32_t>, const Content::IContentDef*> m_byKey;
};

class CUpdates final : public IObjectiveNotify {
public:
    // Unregisters itself when the server removes the objective, so a test that ends that way needs
    // no RemoveNotify of its own.
    void OnObjectiveDestroyed(IObjective* objective) override { objective->RemoveNotify(this); }
    void OnObjectiveUpdated(IObjective*) override { ++updates; }
    int updates = 0;
};

class ObjectiveKindsTest : public testing::Test {
protected:
    void SetUp() override { ContentContextSet(&m_content); }
    // Runs before the members are destroyed, so the global content pointer never refers to a dead
    // m_content.
    void TearDown() override { ContentContextSet(nullptr); }
    MsgResult Feed(const std::vector<uint8_t>& wire) { return m_conn.Feed(wire); }
    IObjective* Get(uint32_t id) { return m_slot.Get()->GetObjective(id); }

    CContent m_content;
    AgentTest::CWorldScope m_world;
    // Order matters: false makes the slot use the prop context already current, so m_world has to
    // be declared before it. Destruction runs in reverse, and the objectives go while the world
    // still exists.
    CSlot m_slot{false};
    MsgTest::CConn m_conn{MSG_PROTOCOL_GAME};
};

TEST(ObjectiveRemaining, EndMinusNowIsWrapSafeAndNeverNegative) {
    struct Case {
        uint32_t end, now, remaining;
    };
    // The last two cases cross the wrap. 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32, still ahead; the
    // reverse gives 0xFFFFFFE0, whose top bit marks an end already passed, hence 0.
    const Case cases[] = {{1000, 400, 600}, {1001, 1000, 1}, {400, 1000, 0}, {400, 400, 0}, {0x10, 0xFFFFFFF0u, 0x20}, {0xFFFFFFF0u, 0x10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ObjectiveRemainingMs(c.end, c.now), c.remaining) << c.end << " " << c.now;
}

TEST_F(ObjectiveKindsTest, MoraleScaledPercentHoldAndOrbKeepTheServersValues) {
    // The hold message below needs this definition, or objective 3 would not be made.
    m_content.Add(CONTENT_TYPE_TVT_OBJECTIVE, 40);
    Feed(Wire(0x192, {U32(1), Text{u"Morale"}, Text{u""}, U32(3)}));
    Feed(Wire(0x193, {U32(1), U8(200)}));
    const IObjectiveBreakMorale* morale = Get(1)->GetBreakMorale();
    ASSERT_NE(morale, nullptr);
    EXPECT_EQ(morale->GetMorale(), 200u);
    EXPECT_EQ(std::u16string(morale->GetText()), u"Morale");
    EXPECT_EQ(morale->GetSubText(), nullptr);  // empty: not stored
    EXPECT_TRUE(morale->IsFlag0() && morale->IsFlag1());
    Feed(Wire(0x1ad, {U32(2), Text{u"Fear"}, Text{u"Sub"}, U32(1)}));
    Feed(Wire(0x1ac, {U32(2), F32{1.75f}}));
    EXPECT_FLOAT_NEAR(Get(2)->GetIntimidateScaled()->GetPercent(), 1.75f);
    EXPECT_EQ(std::u16string(Get(2)->GetIntimidateScaled()->GetSubText()), u"Sub");
    // Count 1 of 5 at creation; the update must replace both numbers.
    Feed(Wire(0x1f7, {U32(3), U32(40), U32(1), U32(5)}));
    Feed(Wire(0x1f6, {U32(3), U32(4), U32(6)}));
    EXPECT_EQ(Get(3)->GetTvtHold()->GetCount(), 4u);
    EXPECT_EQ(Get(3)->GetTvtHold()->GetTargetCount(), 6u);
    Feed(Wire(0x26d, {U32(4), U32(9), Text{u""}}));
    Feed(Wire(0x26c, {U32(4), U32(11)}));
    EXPECT_EQ(Get(4)->GetTvtOrbResetTimer()->GetValue(), 11u);
    EXPECT_EQ(Get(4)->GetTvtOrbResetTimer()->GetText(), nullptr);
}

TEST_F(ObjectiveKindsTest, MissingRequiredDefinitionsMakeNothing) {
    m_content.Add(CONTENT_TYPE_TVT_OBJECTIVE, 40);
    // Created before the messages are fed, so that their errors are counted.
    TestSupport::CLogLines log;
    Feed(Wire(0x194, {U32(1), U32(77), U32(0), F32{0.5f}, Text{u"Gate"}}));
    Feed(Wire(0x1f7, {U32(2), U32(41), U32(0), U32(1)}));
    Feed(Wire(0x225, {U32(3), U32(40), U32(9), U32(0), U32(1000), U8(1), U8(0)}));
    // Both definitions are missing here, yet just the objective one is reported: it is checked
    // first and ends the attempt. That makes two objective errors (ids 2 and 4) and one for the
    // upgrade line (id 3).
    Feed(Wire(0x225, {U32(4), U32(41), U32(9), U32(0), U32(1000), U8(1), U8(0)}));
    for (uint32_t id : {1u, 2u, 3u, 4u})
        EXPECT_EQ(Get(id), nullptr) << id;
    EXPECT_EQ(log.Count("(m_targetTeam)", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("(m_tvtObjectiveDef)", LOG_ERROR), 2u);
    EXPECT_EQ(log.Count("(m_upgradeLineDef)", LOG_ERROR), 1u);
}

TEST_F(ObjectiveKindsTest, CaptureTeamsComeFromContentAndZeroIsNone) {
    const Content::IContentDef* red = m_content.Add(CONTENT_TYPE_TEAM, 1);
    const Content::IContentDef* blue = m_content.Add(CONTENT_TYPE_TEAM, 2);
    // Target team 1 and flags 2, so bit 1 is set and IsNotFlag1 is false.
    Feed(Wire(0x194, {U32(1), U32(1), U32(2), F32{0.25f}, Text{u""}}));
    const IObjectiveCaptureLocation* capture = Get(1)->GetCaptureLocation();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetTargetTeam(), red);
    EXPECT_EQ(capture->GetPrimaryTeam(), nullptr);
    EXPECT_FALSE(capture->IsNotFlag1());
    // Primary team 2, secondary 0: the zero must come out as null, not as a failed lookup.
    Feed(Wire(0x195, {U32(1), F32{0.75f}, U32(2), U32(0)}));
    EXPECT_EQ(capture->GetPrimaryTeam(), blue);
    EXPECT_EQ(capture->GetSecondaryTeam(), nullptr);
    EXPECT_FLOAT_NEAR(capture->GetProgress(), 0.75f);
}

TEST_F(ObjectiveKindsTest, CollectItemsDurationZeroHasNothingLeft) {
    Feed(Wire(0x197, {U32(1), U32(5), U32(6), Text{u"Pelts"}}));
    const IObjectiveCollectItems* collect = Get(1)->GetCollectItems();
    ASSERT_NE(collect, nullptr);
    // Item 5 was never added to the content; the objective exists all the same.
    EXPECT_EQ(collect->GetItemDef(), nullptr);
    Feed(Wire(0x196, {U32(1), U32(3), U32(4), F32{0.5f}, U32(0)}));
    EXPECT_EQ(collect->GetTimeRemaining(), 0u);
    EXPECT_EQ(collect->GetCount(), 3u);
    Feed(Wire(0x196, {U32(1), U32(3), U32(4), F32{0.5f}, U32(600000)}));
    // This test runs on the real clock, so the bound leaves 100 seconds of slack.
    EXPECT_GT(collect->GetTimeRemaining(), 500000u);
}

// At file level because the clock callback is a lambda without captures.
uint32_t s_clockMs = 0;
// Restores the real clock on scope exit, also when an ASSERT leaves the test early.
struct CTestClock {
    CTestClock() { TimeSetTestClock([] { return s_clockMs; }); }
    ~CTestClock() { TimeSetTestClock(nullptr); }
};

TEST_F(ObjectiveKindsTest, CollectItemsHasNoTimeLeftBeforeItsFirstUpdateAtAnyClock) {
    // The core clock is the machine's uptime: past 2^31 ms (some 25 days)
    // an end time of 0 reads as far ahead to a wrap-safe difference.
    s_clockMs = 0x90000000u;
    const CTestClock clock;
    Feed(Wire(0x197, {U32(1), U32(5), U32(6), Text{u"Pelts"}}));
    const IObjectiveCollectItems* collect = Get(1)->GetCollectItems();
    ASSERT_NE(collect, nullptr);
    // Judged by the end time alone this would be 0x70000000 ms: 0 - 0x90000000 wraps to a value
    // with its top bit clear.
    EXPECT_EQ(collect->GetTimeRemaining(), 0u);
    // An end past the clock's wrap still counts down.
    s_clockMs = 0xFFFFFF00u;
    // The end is 0xFFFFFF00 + 0x300, which wraps to 0x200; at clock 0x100, 0x100 ms are left.
    Feed(Wire(0x196, {U32(1), U32(3), U32(4), F32{0.5f}, U32(0x300)}));
    EXPECT_EQ(collect->GetValue(), 4u);
    EXPECT_FLOAT_NEAR(collect->GetProgress(), 0.5f);
    s_clockMs = 0x100u;
    EXPECT_EQ(collect->GetTimeRemaining(), 0x100u);
    s_clockMs = 0x200u;
    EXPECT_EQ(collect->GetTimeRemaining(), 0u);
}

TEST_F(ObjectiveKindsTest, TimerRunsOnTheWorldClockAndHoldsWhilePaused) {
    Feed(Wire(0x1b4, {U32(1), U32(1), U32(7), Text{u""}}));
    CUpdates updates;
    Get(1)->AddNotify(&updates);
    const IObjectiveTimer* timer = Get(1)->GetTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->GetTimeRemaining(), 0u);
    Feed(Wire(0x1b3, {U32(1), U32(30000), U8(1)}));
    // No step lies between the set and this reading, so it is the time of the paused set.
    const uint32_t start = AgentWorldGetTime();
    for (int i = 0; i < 10; ++i)
        m_world.Step();
    EXPECT_EQ(timer->GetTimeRemaining(), 30000u);
    EXPECT_EQ(updates.updates, 1);
    Feed(Wire(0x1b3, {U32(1), U32(200), U8(0)}));
    m_world.Step();
    // Ten steps took 400 ms, so the second set happened at start + 400. One 40 ms step later, 160
    // of the 200 ms are left.
    EXPECT_EQ(timer->GetTimeRemaining(), 200u - (AgentWorldGetTime() - start - 400u));
    for (int i = 0; i < 10; ++i)
        m_world.Step();
    EXPECT_EQ(timer->GetTimeRemaining(), 0u);
    EXPECT_EQ(updates.updates, 3);  // two sets and the expiry
    // Removed while queued: the world's heap forgets it.
    Feed(Wire(0x1b3, {U32(1), U32(5000), U8(0)}));
    Feed(Wire(0x1b7, {U32(1)}));
    // 200 steps are 8000 ms, well past the 5000 ms at which a forgotten queue entry would have
    // fired.
    for (int i = 0; i < 200; ++i)
        m_world.Step();
    EXPECT_EQ(Get(1), nullptr);
}

TEST_F(ObjectiveKindsTest, APausedTimerHoldsItsTimeAndNeverFiresEvenAfterRunning) {
    // Moves the world clock on first, so the timer is not set at the world's initial time.
    for (int i = 0; i < 5; ++i)
        m_world.Step();
    Feed(Wire(0x1b4, {U32(1), U32(0), U32(0), Text{u""}}));
    CUpdates updates;
    Get(1)->AddNotify(&updates);
    const IObjectiveTimer* timer = Get(1)->GetTimer();
    ASSERT_NE(timer, nullptr);
    Feed(Wire(0x1b3, {U32(1), U32(200), U8(0)}));
    // Pausing has to cancel the expiry that the running set queued, and not just freeze the number
    // shown.
    Feed(Wire(0x1b3, {U32(1), U32(300), U8(1)}));
    // Past both durations on the world clock.
    for (int i = 0; i < 20; ++i)
        m_world.Step();
    EXPECT_EQ(timer->GetTimeRemaining(), 300u);
    EXPECT_EQ(updates.updates, 2);  // the two sets, no expiry
    // updates is a local and dies before the fixture's objectives, so it must be unregistered by
    // hand while the objective still exists.
    Get(1)->RemoveNotify(&updates);
}

TEST_F(ObjectiveKindsTest, UpgradeStartsWithItsFirstUpdateAndFiresOnce) {
    m_content.Add(CONTENT_TYPE_TVT_OBJECTIVE, 40);
    m_content.Add(CONTENT_TYPE_TVT_UPGRADE_LINE, 42);
    Feed(Wire(0x225, {U32(1), U32(40), U32(42), U32(10), U32(1000), U8(2), U8(1)}));
    CUpdates updates;
    Get(1)->AddNotify(&updates);
    const IObjectiveTvtUpgrade* upgrade = Get(1)->GetTvtUpgrade();
    ASSERT_NE(upgrade, nullptr);
    // The 1000 ms from the create message do not count yet.
    EXPECT_EQ(upgrade->GetTimeRemaining(), 0u);
    EXPECT_EQ(upgrade->GetTier(), 2u);
    EXPECT_TRUE(upgrade->IsFlag0());
    Feed(Wire(0x224, {U32(1), U32(20), U32(120)}));
    EXPECT_EQ(upgrade->GetTimeRemaining(), 120u);
    EXPECT_EQ(upgrade->GetProgress(), 20u);
    // Five steps are 200 ms: the 120 ms run out at the third, and the last two show that the
    // expiry does not repeat. The total of 2 is the update and that one expiry.
    for (int i = 0; i < 5; ++i)
        m_world.Step();
    EXPECT_EQ(upgrade->GetTimeRemaining(), 0u);
    EXPECT_EQ(updates.updates, 2);
    Get(1)->RemoveNotify(&updates);
}

TEST_F(ObjectiveKindsTest, UpdatesOfAnotherKindAreDropped) {
    // Makes an objective of the cull kind under id 1, which the three updates below then address
    // as a timer, a morale and an upgrade.
    Feed(Wire(0x1a0, {U32(1), Text{u""}, U32(0), U32(5)}));
    TestSupport::CLogLines log;
    Feed(Wire(0x1b3, {U32(1), U32(10), U8(0)}));
    Feed(Wire(0x193, {U32(1), U8(1)}));
    Feed(Wire(0x224, {U32(1), U32(1), U32(1)}));
    EXPECT_EQ(log.Count("(objectiveTimer)", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("(objectiveBreakMorale)", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("(objectiveTvtUpgrade)", LOG_ERROR), 1u);
    EXPECT_EQ(Get(1)->GetType(), OBJECTIVE_TYPE_CULL);
}

}  // namespace
