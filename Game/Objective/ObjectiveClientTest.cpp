// The objective registry and the counter, cull and event-status kinds as the
// server's messages drive them.

#include "Game/Objective/ObjectiveTestSupport.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace ObjectiveClient;
using namespace ObjectiveTest;

// Writes each callback as one line of text, so a test can compare what was heard and in what order
// in a single check. It takes itself off the objective when told of the destruction, so a recorder
// that hears it needs no RemoveNotify at the end of the test.
class CRecorder final : public IObjectiveNotify {
public:
    explicit CRecorder(bool leaveOnUpdate = false) : m_leaveOnUpdate(leaveOnUpdate) {}
    void OnObjectiveDestroyed(IObjective* objective) override {
        log.push_back("Destroyed " + std::to_string(objective->GetUniqueId()));
        objective->RemoveNotify(this);
    }
    void OnObjectiveStateChanged(IObjective*, uint32_t state) override { log.push_back("State " + std::to_string(state)); }
    void OnObjectiveUpdated(IObjective* objective) override {
        log.push_back("Updated");
        // Leaving from inside the callback changes the observer list while the objective is still
        // walking it.
        if (m_leaveOnUpdate)
            objective->RemoveNotify(this);
    }
    std::vector<std::string> log;

private:
    bool m_leaveOnUpdate;
};

// Runs the message handlers end to end: a test feeds wire bytes to the connection and reads the
// result from the slot's context. Members are destroyed in reverse order, so the connection goes
// before the slot.
class ObjectiveClientTest : public testing::Test {
protected:
    MsgResult Feed(const std::vector<uint8_t>& wire) { return m_conn.Feed(wire); }
    // Looks the id up anew on each call, so it gives null as soon as the objective is gone.
    IObjective* Get(uint32_t id) { return m_slot.Get()->GetObjective(id); }
    CSlot m_slot;
    MsgTest::CConn m_conn{MSG_PROTOCOL_GAME};
};

TEST_F(ObjectiveClientTest, RegistrySortsUnsignedAndRejectsASecondCreate) {
    // The high id is created first. Compared as signed it would be negative and sort before 7 and
    // 9; the expected order 7, 9, 0x80000001 holds only for unsigned ids.
    Feed(Wire(0x1a0, {U32(0x80000001u), Text{u"A"}, U32(0), U32(5)}));
    Feed(Wire(0x1a0, {U32(7), Text{u"B"}, U32(0), U32(5)}));
    Feed(Wire(0x229, {U32(9), U8(0), Text{u""}}));
    EXPECT_EQ(m_slot.Get()->Ids(), (std::vector<uint32_t>{7, 9, 0x80000001u}));
    TestSupport::CLogLines log;
    // Id 7 is live as a cull, and this creation is for a counter. The different kind lets the type
    // check below tell which of the two objects stayed.
    Feed(Wire(0x199, {U32(7), Text{u"C"}, U32(0), U32(20), U32(10), U32(0)}));
    EXPECT_EQ(log.Count("!findResult", LOG_ERROR), 1u);
    ASSERT_NE(Get(7), nullptr);
    EXPECT_EQ(Get(7)->GetType(), OBJECTIVE_TYPE_CULL);
    EXPECT_EQ(m_slot.Get()->Count(), 3u);
}

TEST_F(ObjectiveClientTest, AMessageWithATextLongerThanSevenWordsIsDroppedAndTheConnectionStays) {
    const std::u16string fits = u"Wolves!";  // seven words and the terminator
    const std::u16string over = u"Wolves!!";
    // The lambdas capture nothing, so they convert to plain function pointers and one loop can
    // drive message layouts that differ.
    const struct {
        uint16_t msgId;
        std::vector<uint8_t> (*wire)(uint32_t id, const std::u16string& text);
    } kinds[] = {
        {0x199, [](uint32_t id, const std::u16string& t) {
             return Wire(0x199, {U32(id), Text{t}, U32(0), U32(20), U32(0), U32(0)});
         }},
        {0x1a0, [](uint32_t id, const std::u16string& t) { return Wire(0x1a0, {U32(id), Text{t}, U32(0), U32(5)}); }},
        {0x229, [](uint32_t id, const std::u16string& t) { return Wire(0x229, {U32(id), U8(0), Text{t}}); }},
        // The second of two texts.
        {0x192, [](uint32_t id, const std::u16string& t) {
             return Wire(0x192, {U32(id), Text{u"M"}, Text{t}, U32(3)});
         }},
        {0x1a6, [](uint32_t id, const std::u16string& t) {
             return Wire(0x1a6, {U32(id), Text{u""}, Text{t}, U32(1), U32(5), U32(2)});
         }},
    };
    // Each kind uses two ids, the odd one for the dropped text and the even one for the kept text:
    // 101 and 102 for the first row, up to 109 and 110 for the fifth.
    uint32_t id = 100;
    for (const auto& kind : kinds) {
        // A fresh log for each kind keeps the expected count at one line every time round.
        TestSupport::CLogLines log;
        const uint32_t dropped = ++id;
        // Dropping the message still counts as success for the connection; only the missing
        // objective and the log line show it.
        EXPECT_TRUE(Feed(kind.wire(dropped, over)).IsSuccess()) << std::hex << kind.msgId;
        EXPECT_EQ(nullptr, Get(dropped)) << std::hex << kind.msgId;
        EXPECT_EQ(1u, log.Count("text of more than 7 words dropped", LOG_ERROR)) << std::hex << kind.msgId;
        // The same connection goes on with the next message.
        const uint32_t kept = ++id;
        EXPECT_TRUE(Feed(kind.wire(kept, fits)).IsSuccess()) << std::hex << kind.msgId;
        EXPECT_NE(nullptr, Get(kept)) << std::hex << kind.msgId;
    }
    // 102 is the kept id of the first row, 0x199, so the objective is a counter and GetCounter can
    // be used. The text must come through whole at the full seven words.
    ASSERT_NE(nullptr, Get(102));
    EXPECT_EQ(fits, std::u16string(Get(102)->GetCounter()->GetText()));
}

TEST_F(ObjectiveClientTest, StateAndRemovalReachObserversAndBadIdsAreDropped) {
    Feed(Wire(0x1a0, {U32(7), Text{u"Cull"}, U32(0), U32(5)}));
    CRecorder recorder;
    Get(7)->AddNotify(&recorder);
    Feed(Wire(0x1ae, {U32(7), U8(2)}));
    // The same state sent again is told again, which is why "State 2" is expected twice below.
    Feed(Wire(0x1ae, {U32(7), U8(2)}));
    EXPECT_EQ(Get(7)->GetState(), 2u);
    {
        TestSupport::CLogLines log;
        // Id 8 was never created, so this state change and the removal after it give the two
        // objectiveData lines. Id 0 fails the earlier objectiveUniqueId check, and the count sent
        // to the cull fails on its kind.
        Feed(Wire(0x1ae, {U32(8), U8(1)}));
        Feed(Wire(0x1b7, {U32(8)}));
        Feed(Wire(0x19f, {U32(0), U32(1), U32(1)}));
        Feed(Wire(0x198, {U32(7), U32(1)}));  // a cull is no counter
        EXPECT_EQ(log.Count("(objectiveData)", LOG_ERROR), 2u);
        EXPECT_EQ(log.Count("(objectiveUniqueId)", LOG_ERROR), 1u);
        EXPECT_EQ(log.Count("(objectiveCounter)", LOG_ERROR), 1u);
    }
    Feed(Wire(0x1b7, {U32(7)}));
    EXPECT_EQ(Get(7), nullptr);
    // None of the four dropped messages left a trace here. The recorder left the objective by
    // itself on "Destroyed 7".
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"State 2", "State 2", "Destroyed 7"}));
}

// Observers that read the objective back see the state they are told of.
TEST_F(ObjectiveClientTest, StateIsStoredBeforeObserversHearIt) {
    class CReader final : public IObjectiveNotify {
    public:
        void OnObjectiveDestroyed(IObjective* objective) override { objective->RemoveNotify(this); }
        // Reads the state from the objective and ignores the argument. Were observers told before
        // the store, the second entry would be the older 2 and not 5.
        void OnObjectiveStateChanged(IObjective* objective, uint32_t) override { read.push_back(objective->GetState()); }
        std::vector<uint32_t> read;
    } reader;
    Feed(Wire(0x1a0, {U32(7), Text{u"Cull"}, U32(0), U32(5)}));
    Get(7)->AddNotify(&reader);
    Feed(Wire(0x1ae, {U32(7), U8(2)}));
    Feed(Wire(0x1ae, {U32(7), U8(5)}));
    EXPECT_EQ(reader.read, (std::vector<uint32_t>{2, 5}));
    // The objective lives on in the slot after this local observer ends, so it must be taken off
    // first or the objective would keep a dangling pointer.
    Get(7)->RemoveNotify(&reader);
}

TEST_F(ObjectiveClientTest, CounterPercentRunsBothWaysAndGuardsItsRange) {
    // After the flags the wire carries the target, then the start: this one counts from 10 up to
    // 20, the next from 20 down to 10.
    Feed(Wire(0x199, {U32(1), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    Feed(Wire(0x199, {U32(2), Text{u"Down"}, U32(OBJECTIVE_COUNTER_BIT_COUNTING_DOWN), U32(10), U32(20), U32(0)}));
    Feed(Wire(0x198, {U32(1), U32(15)}));
    Feed(Wire(0x198, {U32(2), U32(15)}));
    // Both are halfway at 15: (15 - 10) / (20 - 10) going up and (20 - 15) / (20 - 10) going down.
    EXPECT_FLOAT_NEAR(Get(1)->GetCounter()->GetPercent(), 0.5f);
    EXPECT_FLOAT_NEAR(Get(2)->GetCounter()->GetPercent(), 0.5f);
    EXPECT_EQ(Get(1)->GetCounter()->GetCount(), 15u);
    EXPECT_EQ(Get(1)->GetCounter()->GetTargetCount(), 20u);
    EXPECT_EQ(std::u16string(Get(1)->GetCounter()->GetText()), u"Up");
    TestSupport::CLogLines log;
    // Beyond the range: clamped.
    Feed(Wire(0x198, {U32(1), U32(99)}));
    EXPECT_EQ(Get(1)->GetCounter()->GetCount(), 20u);
    EXPECT_FLOAT_NEAR(Get(1)->GetCounter()->GetPercent(), 1.0f);
    Feed(Wire(0x198, {U32(2), U32(3)}));
    // Counting down, the lower bound is the target, so 3 is raised to 10.
    EXPECT_EQ(Get(2)->GetCounter()->GetCount(), 10u);
    EXPECT_EQ(log.Count("clamped", LOG_ERROR), 2u);
    // Start equal to target passes creation and reads as done, not 0/0.
    Feed(Wire(0x199, {U32(3), Text{u""}, U32(0), U32(4), U32(4), U32(0)}));
    Feed(Wire(0x198, {U32(3), U32(4)}));
    EXPECT_FLOAT_NEAR(Get(3)->GetCounter()->GetPercent(), 1.0f);
    // Bad creations make nothing.
    Feed(Wire(0x199, {U32(4), Text{u""}, U32(0), U32(0), U32(0), U32(0)}));
    Feed(Wire(0x199, {U32(5), Text{u""}, U32(OBJECTIVE_COUNTER_BIT_COUNTING_DOWN), U32(0), U32(0), U32(0)}));
    // The scaling flag does not belong in 0x199, and the 0x19b that follows is refused for lacking
    // it. The two before fail on a zero target when counting up and a zero start when counting
    // down. The empty text is not the cause, as counter 3 was made with one.
    Feed(Wire(0x199, {U32(6), Text{u""}, U32(OBJECTIVE_COUNTER_BIT_SCALING), U32(5), U32(0), U32(0)}));
    Feed(Wire(0x19b, {U32(7), Text{u""}, U32(0), U32(0)}));
    for (uint32_t id : {4u, 5u, 6u, 7u})
        EXPECT_EQ(Get(id), nullptr) << id;
}

TEST_F(ObjectiveClientTest, CountsAtAndPastTheirBoundsAndBrokenCountersAreLogged) {
    Feed(Wire(0x199, {U32(1), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    Feed(Wire(0x199, {U32(2), Text{u"Down"}, U32(OBJECTIVE_COUNTER_BIT_COUNTING_DOWN), U32(10), U32(20), U32(0)}));
    // Counting up from 30 to 20: no count can be right.
    Feed(Wire(0x199, {U32(3), Text{u"Odd"}, U32(0), U32(20), U32(30), U32(0)}));
    // From 4 to 4: one count fits.
    Feed(Wire(0x199, {U32(9), Text{u"One"}, U32(0), U32(4), U32(4), U32(0)}));
    CRecorder recorder;
    Get(1)->AddNotify(&recorder);
    struct Case {
        uint32_t id, count, stored;
        bool logged;
    };
    // Both bounds are inside the range, and one step beyond is pulled back to the nearer bound: 9
    // becomes 10 and 21 becomes 20, in either direction. Counter 3 has its range the wrong way
    // round, so 10 is logged but stored as sent.
    const Case cases[] = {
        {1, 10, 10, false}, {1, 20, 20, false}, {1, 9, 10, true},  {1, 21, 20, true},
        {2, 10, 10, false}, {2, 20, 20, false}, {2, 9, 10, true},  {2, 21, 20, true},
        {3, 10, 10, true},  {9, 5, 4, true},
    };
    for (const Case& c : cases) {
        // The log starts empty for each case, so a line from one case cannot count for the next.
        TestSupport::CLogLines log;
        Feed(Wire(0x198, {U32(c.id), U32(c.count)}));
        EXPECT_EQ(Get(c.id)->GetCounter()->GetCount(), c.stored) << c.id << " " << c.count;
        EXPECT_EQ(log.Count("outside", LOG_ERROR), c.logged ? 1u : 0u) << c.id << " " << c.count;
    }
    // Every count is told, clamped or not.
    EXPECT_EQ(recorder.log, std::vector<std::string>(4, "Updated"));
    Get(1)->RemoveNotify(&recorder);
    EXPECT_FLOAT_NEAR(Get(3)->GetCounter()->GetPercent(), 1.0f);

    // A scaling counter takes 0 and 1 as they are.
    Feed(Wire(0x19b, {U32(4), Text{u"S"}, U32(OBJECTIVE_COUNTER_BIT_SCALING), U32(0)}));
    // This log stays open to the end of the test, so the checks on the broken creations below read
    // from it too.
    TestSupport::CLogLines log;
    Feed(Wire(0x19a, {U32(4), F32{1.0f}}));
    EXPECT_FLOAT_NEAR(Get(4)->GetCounter()->GetPercent(), 1.0f);
    Feed(Wire(0x19a, {U32(4), F32{0.0f}}));
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    CRecorder heard;
    // Joins after the values 1 and 0 were sent, so the one "Updated" expected below comes from the
    // clamped 1.5.
    Get(4)->AddNotify(&heard);
    Feed(Wire(0x19a, {U32(4), F32{1.5f}}));
    EXPECT_EQ(log.Count("percent 1.500000", LOG_ERROR), 1u);
    EXPECT_FLOAT_NEAR(Get(4)->GetCounter()->GetPercent(), 1.0f);
    EXPECT_EQ(heard.log, (std::vector<std::string>{"Updated"}));
    Get(4)->RemoveNotify(&heard);

    // Each broken creation names its check.
    Feed(Wire(0x199, {U32(5), Text{u""}, U32(OBJECTIVE_COUNTER_BIT_SCALING), U32(5), U32(0), U32(0)}));
    Feed(Wire(0x199, {U32(6), Text{u""}, U32(0), U32(0), U32(0), U32(0)}));
    Feed(Wire(0x199, {U32(7), Text{u""}, U32(OBJECTIVE_COUNTER_BIT_COUNTING_DOWN), U32(0), U32(0), U32(0)}));
    Feed(Wire(0x19b, {U32(8), Text{u""}, U32(0), U32(0)}));
    for (const char* check : {"(!IsScaling())", "(IsCountingDown() || m_targetCount != 0)",
                              "(!IsCountingDown() || m_startValue != 0)", "(IsScaling())"})
        EXPECT_EQ(log.Count(check, LOG_ERROR), 1u) << check;
}

TEST_F(ObjectiveClientTest, ScalingCounterReportsItsFractionOrItsComplement) {
    Feed(Wire(0x19b, {U32(1), Text{u"S"}, U32(OBJECTIVE_COUNTER_BIT_SCALING), U32(0)}));
    // With both flags set the counter reports what is left: 0.25 sent reads as 1 - 0.25 = 0.75.
    Feed(Wire(0x19b, {U32(2), Text{u"S"}, U32(OBJECTIVE_COUNTER_BIT_SCALING | OBJECTIVE_COUNTER_BIT_COUNTING_DOWN), U32(0)}));
    Feed(Wire(0x19a, {U32(1), F32{0.25f}}));
    Feed(Wire(0x19a, {U32(2), F32{0.25f}}));
    EXPECT_FLOAT_NEAR(Get(1)->GetCounter()->GetPercent(), 0.25f);
    EXPECT_FLOAT_NEAR(Get(2)->GetCounter()->GetPercent(), 0.75f);
    TestSupport::CLogLines log;
    // A scaling counter has no count. Asking for it gives 0 and logs the one !IsScaling() line
    // expected at the end.
    EXPECT_EQ(Get(1)->GetCounter()->GetCount(), 0u);
    Feed(Wire(0x19a, {U32(1), F32{1.5f}}));
    EXPECT_FLOAT_NEAR(Get(1)->GetCounter()->GetPercent(), 1.0f);
    // Comparisons with NaN are false, so a plain range test would let it through. It has to end as
    // 0 and be logged as clamped, like the 1.5 before it.
    Feed(Wire(0x19a, {U32(1), F32{std::nanf("")}}));
    EXPECT_FLOAT_NEAR(Get(1)->GetCounter()->GetPercent(), 0.0f);
    EXPECT_EQ(log.Count("!IsScaling()", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("clamped", LOG_ERROR), 2u);
}

TEST_F(ObjectiveClientTest, CullPercentIsClampedAndNothingOfNothingIsZero) {
    struct Case {
        uint32_t count, target;
        float percent;
    };
    // 7 of 5 would be 1.4 and is held at 1; 2 of 8 is 0.25. A zero target never divides: with any
    // count it reads as full, and with none as 0.
    const Case cases[] = {{7, 5, 1.0f}, {2, 8, 0.25f}, {3, 0, 1.0f}, {0, 0, 0.0f}};
    // The flags value 3 sets the two lowest bits, which the two flag checks below read back.
    Feed(Wire(0x1a0, {U32(1), Text{u"Cull"}, U32(3), U32(5)}));
    // The pointer is taken once and read after each message, so an update has to change the
    // objective in place.
    const IObjectiveCull* cull = Get(1)->GetCull();
    ASSERT_NE(cull, nullptr);
    EXPECT_TRUE(cull->IsFlag0() && cull->IsFlag1());
    for (const Case& c : cases) {
        Feed(Wire(0x19f, {U32(1), U32(c.count), U32(c.target)}));
        EXPECT_FLOAT_NEAR(cull->GetPercent(), c.percent);
    }
}

TEST_F(ObjectiveClientTest, EventStatusInsertsSilentlyThenUpdatesOnceFinalised) {
    Feed(Wire(0x229, {U32(1), U8(2), Text{u"Status"}}));
    CRecorder recorder;
    Get(1)->AddNotify(&recorder);
    Feed(Wire(0x228, {U32(1), U32(30), U8(3)}));
    Feed(Wire(0x228, {U32(1), U32(10), U8(1)}));
    const IObjectiveEventStatus* status = Get(1)->GetEventStatus();
    ASSERT_EQ(status->GetEntryCount(), 2u);
    // Key 30 was sent first, yet 10 is at index 0: entries are ordered by key, not by arrival.
    EXPECT_EQ(status->GetEntryKey(0), 10u);
    EXPECT_EQ(status->GetEntryState(0), 1u);
    EXPECT_EQ(status->GetEntryState(1), 3u);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Updated"}));
    Feed(Wire(0x22a, {U32(1)}));
    Feed(Wire(0x228, {U32(1), U32(30), U8(2)}));
    Feed(Wire(0x228, {U32(1), U32(30), U8(2)}));  // same state: no one hears
    EXPECT_EQ(status->GetEntryCount(), 2u);
    // Key 30 moved from state 3 to state 2 and key 10 is still in state 1, so each of the two
    // tallies is one.
    EXPECT_EQ(status->GetCountState2(), 1u);
    EXPECT_EQ(status->GetCountState1(), 1u);
    TestSupport::CLogLines log;
    // After finalising, an unknown key is refused and not inserted, and a second finalise is
    // refused as well. Each logs its own check.
    Feed(Wire(0x228, {U32(1), U32(99), U8(2)}));
    Feed(Wire(0x22a, {U32(1)}));
    EXPECT_EQ(status->GetEntryState(5), 0u);
    // With two entries, index 2 is the first one past the end. Reads out of range give 0 and a log
    // line.
    EXPECT_EQ(status->GetEntryKey(2), 0u);
    EXPECT_EQ(log.Count("(data)", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("BIT_FINALIZED", LOG_ERROR), 1u);
    EXPECT_EQ(log.Count("index < m_count", LOG_ERROR), 2u);
    // The five messages since the previous check of this log add one notice between them.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Updated", "Updated"}));
    Get(1)->RemoveNotify(&recorder);
}

TEST_F(ObjectiveClientTest, ResetDestroysEveryObjectiveAndLeavingObserversDoNotStopTheWalk) {
    Feed(Wire(0x1a0, {U32(1), Text{u""}, U32(0), U32(5)}));
    Feed(Wire(0x1a0, {U32(2), Text{u""}, U32(0), U32(5)}));
    CRecorder leaver(true), stayer, other;
    // The leaver is added before the stayer, so its removal in the middle of the walk could make
    // the walk skip the stayer. The stayer's two "Updated" entries show that it does not.
    Get(1)->AddNotify(&leaver);
    Get(1)->AddNotify(&stayer);
    Get(2)->AddNotify(&other);
    Feed(Wire(0x19f, {U32(1), U32(1), U32(5)}));
    Feed(Wire(0x19f, {U32(1), U32(2), U32(5)}));
    EXPECT_EQ(leaver.log, (std::vector<std::string>{"Updated"}));
    EXPECT_EQ(stayer.log, (std::vector<std::string>{"Updated", "Updated"}));
    // Each recorder still attached removes itself during this call, so the reset has to cope with
    // observer lists that shrink as it goes.
    m_slot.Get()->Reset();
    EXPECT_EQ(m_slot.Get()->Count(), 0u);
    EXPECT_EQ(Get(1), nullptr);
    EXPECT_EQ(stayer.log.back(), "Destroyed 1");
    EXPECT_EQ(other.log, (std::vector<std::string>{"Destroyed 2"}));
}

}  // namespace
