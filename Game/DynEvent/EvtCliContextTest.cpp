// The event module as the server's messages drive it: creation, the state
// and flag life of an event, locations, objectives, dependents and reset.

#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Objective/ObjectiveAgents.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace EventClient;
using MsgTest::CWire;

// Turns notifications into text lines, so a test can compare a whole sequence, order included,
// with one vector. A line is the name, the key and any further values, such as "State 4 0>2" for
// event 4 moving from state 0 to 2.
class CRecorder final : public IEventBroadcastNotify {
public:
    void OnEventStarted(uint32_t key) override { Log("Started", key); }
    void OnEventAnnouncement(uint32_t key, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override {
        Log("Announcement", key,
            std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d) + "," +
                std::to_string(e));
    }
    void OnEventNotice(uint32_t key) override { Log("Notice", key); }
    void OnEventsReset() override {
        log.push_back("Reset");
        // An observer has to leave during this callback. One that stays is dropped by the reset
        // with an Error line, which would upset tests that count errors.
        EventClientContext()->RemoveNotify(this);
    }
    void OnEventStopped(uint32_t key, uint32_t value) override { Log("Stopped", key, std::to_string(value)); }
    void OnEventEntered(uint32_t key) override { Log("Entered", key); }
    void OnEventFlag4Set(uint32_t key) override { Log("Flag4", key); }
    void OnEventsRefresh() override { log.push_back("Refresh"); }
    void OnEventAdded(uint32_t key) override { Log("Added", key); }
    void OnEventLeft(uint32_t key) override { Log("Left", key); }
    void OnEventLocationSet(uint32_t key) override { Log("LocationSet", key); }
    void OnEventLocationMoved(uint32_t key) override { Log("LocationMoved", key); }
    void OnEventText3Changed(uint32_t key) override { Log("Text3", key); }
    void OnEventObjectiveAdded(uint32_t key, uint32_t id) override { Log("ObjectiveAdded", key, std::to_string(id)); }
    void OnEventObjectiveUpdated(uint32_t key, uint32_t id) override {
        Log("ObjectiveUpdated", key, std::to_string(id));
    }
    void OnEventNotice2(uint32_t key) override { Log("Notice2", key); }
    void OnEventStateChanged(IEvent* event, uint32_t oldState, uint32_t newState) override {
        Log("State", event->GetEventKey(), std::to_string(oldState) + ">" + std::to_string(newState));
    }
    void OnDungeonTextChanged() override { log.push_back("DungeonText"); }

    // Hands out the lines so far and leaves the log empty, so the next check covers only what
    // happened in between. Tests also call it to throw away the lines from their preparation.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;

private:
    void Log(const char* what, uint32_t key, const std::string& extra = "") {
        log.push_back(std::string(what) + " " + std::to_string(key) + (extra.empty() ? "" : " " + extra));
    }
};

// Drives the module through encoded messages on a game connection instead of calling the context
// directly, so decoding and dispatch are exercised along with it. The recorder is registered
// before each test body runs.
class EventClientTest : public testing::Test {
protected:
    void SetUp() override { Events()->AddNotify(&recorder); }

    // Success says that the connection accepted the message, not that it changed something. A
    // message for an unknown event is dropped with a log line and still succeeds.
    bool Feed(const CWire& wire) { return conn.Feed(wire.bytes).IsSuccess(); }
    bool FeedObjective(const std::vector<uint8_t>& wire) { return conn.Feed(wire).IsSuccess(); }
    // The fixed values come back through the getters: "Two" as the second text, 3 as value 1 and
    // 77 as the icon file id. Each successful create also puts an "Added" line in the recorder.
    void Create(uint32_t key, uint32_t createFlags = 0, const std::u16string& name = u"Name") {
        ASSERT_TRUE(Feed(CWire(0x11e).U32(key).Text(name).Text(u"Two").U32(3).U32(createFlags).U32(77)));
    }
    CWire Key(uint16_t id, uint32_t key) { return std::move(CWire(id).U32(key)); }
    CContext* Events() const { return slots.Events(); }
    IEvent* Get(uint32_t key) const { return Events()->GetEvent(key); }

    // The recorder outlives the slots, whose reset it hears last.
    CRecorder recorder;
    EventTest::CSlots slots;
    MsgTest::CConn conn{MSG_PROTOCOL_GAME};
};

// Each case gets its own event, with keys 1 to 6 in order, because the create flags can be given
// only once per key.
TEST_F(EventClientTest, CreateMapsFlagBitsCopiesTextsAndSortsKeysUnsigned) {
    const struct {
        uint32_t createFlags;
        uint32_t eventFlags;
    } cases[] = {
        {0x35, EVENT_FLAG_DUNGEON | EVENT_FLAG_BIT5 | EVENT_FLAG_BIT6 | EVENT_FLAG_TRACKED},
        {0x01, EVENT_FLAG_DUNGEON},
        {0x04, EVENT_FLAG_BIT5},
        {0x10, EVENT_FLAG_BIT6},
        {0x20, EVENT_FLAG_TRACKED},
        {0xFFFFFFCAu, 0},  // bits 1, 3, 6 and up are ignored
    };
    uint32_t key = 1;
    for (const auto& c : cases) {
        Create(key, c.createFlags);
        auto* event = static_cast<CEvent*>(Get(key));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Flags(), c.eventFlags) << "create flags 0x" << std::hex << c.createFlags;
        ++key;
    }
    // Event 1 was created with 0x35, so the four mapped flags read true, while the flags that
    // later messages control must start out clear.
    const IEvent* first = Get(1);
    EXPECT_TRUE(first->IsDungeonEvent() && first->IsFlagBit5Set() && first->IsFlagBit6Set() && first->IsTracked());
    EXPECT_FALSE(first->IsActive() || first->IsFlagBit2Set() || first->IsFlagBit3Set() || first->IsFlagBit4Set());
    EXPECT_EQ(std::u16string(first->GetNameText()), u"Name");
    EXPECT_EQ(std::u16string(first->GetText2()), u"Two");
    EXPECT_EQ(std::u16string(first->GetText3()), u"");
    EXPECT_EQ(first->GetValue1(), 3u);
    EXPECT_EQ(first->GetIconFileId(), 77u);
    EXPECT_EQ(first->GetLocationType(), LocationType::NONE);
    EXPECT_EQ(first->GetState(), 0u);

    // The largest key is created before the smallest. Comparing keys as signed numbers would put
    // 0x80000000 at the front, and appending in order of arrival would leave 0 at the end.
    Create(0x80000000u);
    Create(0);
    std::vector<uint32_t> order;
    uint32_t index = 0;
    // The loop ends on the null that follows the last event; the index is advanced by the call
    // itself.
    while (IEvent* event = Events()->GetNextEvent(index))
        order.push_back(event->GetEventKey());
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 0x80000000u}));
}

// The log catcher is made after the first create, so it sees only the messages that are meant to
// be dropped.
TEST_F(EventClientTest, SecondCreateAndMessagesForUnknownEventsAreDroppedWithTheirText) {
    Create(5, 0, u"First");
    recorder.Take();
    TestSupport::CLogLines log;
    // The second create differs in name and flags, so the checks below would notice if either had
    // overwritten the first event.
    Create(5, 0x20, u"Second");
    EXPECT_TRUE(log.Has("an event added multiple times to an event group", LOG_ERROR));
    EXPECT_EQ(std::u16string(Get(5)->GetNameText()), u"First");
    EXPECT_FALSE(Get(5)->IsTracked());
    for (uint16_t id : {0x119, 0x11b, 0x11c, 0x11f, 0x120, 0x127})
        EXPECT_TRUE(Feed(Key(id, 9))) << std::hex << id;
    EXPECT_TRUE(Feed(CWire(0x117).U32(9).U32(1)));
    EXPECT_TRUE(Feed(CWire(0x266).U32(9).Text(u"x")));
    EXPECT_TRUE(Feed(CWire(0x126).U32(9).U32(1)));
    EXPECT_TRUE(Feed(CWire(0x11a).U32(9).U32(1)));
    EXPECT_TRUE(Feed(CWire(0x118).U32(9).U32(1).U32(2).U32(3).U32(4).U32(5)));
    // The loop sends six messages and five more follow it, each with one line from Require: 6 + 5
    // = 11. The refused create logged different words, so it is not in this count.
    EXPECT_EQ(log.Count("(eventKey)", LOG_ERROR), 11u);
    // These two ignore an unknown key without a word.
    EXPECT_TRUE(Feed(CWire(0x129).U32(9).U8(4)));
    EXPECT_TRUE(Feed(Key(0x3a, 9)));
    // 11 lines for the unknown key and 1 for the second create make 12. The two messages just
    // above added none.
    EXPECT_EQ(log.Count(LOG_ERROR), 12u);
    // A dropped message must not reach the observers either.
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(Events()->EventCount(), 1u);
}

// Takes one event through start, entry, state changes, leave, stop and a new start, then compares
// the complete list of notifications in one go, so that a missing, extra or misplaced one shows.
TEST_F(EventClientTest, LifeOfAnEventTellsStateChangesOnlyWhenTheStateMoves) {
    Create(4);
    Feed(CWire(0x117).U32(4).U32(2));
    EXPECT_TRUE(Get(4)->IsActive());
    Feed(Key(0x11b, 4));
    // The second entry finds the state at 2 already, so the expected list has "Entered 4" twice in
    // a row but only one "State 4 0>2".
    Feed(Key(0x11b, 4));
    EXPECT_TRUE(Get(4)->IsFlagBit3Set());
    Feed(CWire(0x129).U32(4).U8(2));  // its state already
    Feed(CWire(0x129).U32(4).U8(7));
    // The second notice brings the event from 7 back to the active state, which gives "State 4
    // 7>2" ahead of "Notice2 4".
    Feed(Key(0x127, 4));
    Feed(Key(0x11c, 4));
    // Clears the bit that the line before set. It leaves no trace in the expected list, as only
    // setting is told.
    Feed(Key(0x120, 4));
    EXPECT_FALSE(Get(4)->IsFlagBit4Set());
    Feed(CWire(0x118).U32(4).U32(10).U32(20).U32(30).U32(1).U32(2));
    Feed(Key(0x119, 4));
    Feed(CWire(0x11d));
    Feed(CWire(0x266).U32(4).Text(u"Third"));
    EXPECT_EQ(std::u16string(Get(4)->GetText3()), u"Third");
    Feed(Key(0x11f, 4));
    EXPECT_FALSE(Get(4)->IsFlagBit3Set());
    // Enters again so that the stop below has both the active flag and bit 3 to clear.
    Feed(Key(0x11b, 4));
    Feed(CWire(0x11a).U32(4).U32(6));
    EXPECT_FALSE(Get(4)->IsActive());
    EXPECT_FALSE(Get(4)->IsFlagBit3Set());
    EXPECT_EQ(Get(4)->GetState(), EVENT_STATE_ACTIVE);  // a stop keeps the state
    // Started again: the state goes back to 0 without a word.
    Feed(CWire(0x117).U32(4).U32(2));
    EXPECT_EQ(Get(4)->GetState(), 0u);
    // The last two entries are "Stopped 4 6" and "Started 4" with no "State 4 2>0" between them,
    // which shows that the restart resets the state silently.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{
                                   "Added 4", "Started 4", "State 4 0>2", "Entered 4", "Entered 4", "State 4 2>7",
                                   "State 4 7>2", "Notice2 4", "Flag4 4", "Announcement 4 10,20,30,1,2", "Notice 4",
                                   "Refresh", "Text3 4", "State 4 2>0", "Left 4", "State 4 0>2", "Entered 4",
                                   "Stopped 4 6", "Started 4"}));
    Events()->SetEventState(99, 1);  // unknown: nothing
    Events()->SetEventState(4, 0);   // its state: nothing
    EXPECT_TRUE(recorder.log.empty());
}

// Writes down, at each notification, the event's active, bit-3 and bit-4
// flags as the observer then reads them.
class CFlagReader final : public IEventBroadcastNotify {
public:
    void OnEventStarted(uint32_t key) override { Read("Started", key); }
    void OnEventStopped(uint32_t key, uint32_t) override { Read("Stopped", key); }
    void OnEventEntered(uint32_t key) override { Read("Entered", key); }
    void OnEventLeft(uint32_t key) override { Read("Left", key); }
    void OnEventFlag4Set(uint32_t key) override { Read("Flag4", key); }
    void OnEventStateChanged(IEvent* event, uint32_t, uint32_t) override { Read("State", event->GetEventKey()); }
    // Leaves during the reset like the recorder does, in case the test ends before it reaches its
    // own RemoveNotify.
    void OnEventsReset() override { EventClientContext()->RemoveNotify(this); }
    std::vector<std::string> log;

private:
    // Looks the event up by key from inside the callback, as a real observer would. The three
    // places stand for active, bit 3 and bit 4, with a dash for a clear flag, so "A-4" is active,
    // not entered, with bit 4 set.
    void Read(const char* what, uint32_t key) {
        const IEvent* event = EventClientContext()->GetEvent(key);
        log.push_back(std::string(what) + " " + (event->IsActive() ? "A" : "-") + (event->IsFlagBit3Set() ? "3" : "-") +
                      (event->IsFlagBit4Set() ? "4" : "-"));
    }
};

// Observers hear of a start, entry, leave, stop or flag once the event's
// flags already hold the change.
TEST_F(EventClientTest, ObserversHearAChangeOnceTheEventsFlagsHoldIt) {
    CFlagReader reader;
    // The reader is a local and dies before the fixture's context, so it has to be removed at the
    // end of the test.
    Events()->AddNotify(&reader);
    Create(4);
    Feed(CWire(0x117).U32(4).U32(2));
    Feed(Key(0x11b, 4));
    Feed(Key(0x11c, 4));
    Feed(Key(0x11f, 4));
    Feed(Key(0x11b, 4));
    Feed(CWire(0x11a).U32(4).U32(6));
    // Entering shows "State A3-", so bit 3 is set before the state change is told. Leaving shows
    // "State A-4", so it is cleared before that too. "Stopped --4" shows that a stop leaves bit 4
    // alone.
    EXPECT_EQ(reader.log, (std::vector<std::string>{"Started A--", "State A3-", "Entered A3-", "Flag4 A34", "State A-4",
                                                    "Left A-4", "State A34", "Entered A34", "Stopped --4"}));
    Events()->RemoveNotify(&reader);
}

TEST_F(EventClientTest, PolygonTakesTheFirstCountedPointsAndNeverReadsBeyondThem) {
    Create(1);
    Create(2);
    Create(3);
    recorder.Take();
    // Three messages of four points give 12. Point n is (n, 100 + n), so a swapped, skipped or
    // repeated coordinate shows in the comparison below. Message 2, point 1, for example, is point
    // 9 with (9, 109).
    for (int m = 0; m < 3; ++m) {
        CWire points(0x123);
        for (int p = 0; p < 4; ++p)
            points.F32(float(m * 4 + p)).F32(float(100 + m * 4 + p));
        Feed(points);
    }
    EXPECT_EQ(Events()->PendingPointCount(), 12u);
    TestSupport::CLogLines quiet;
    // Asks for 10 of the 12 pending points, a count that ends in the middle of the third message.
    Feed(CWire(0x124).U32(1).F32(5.0f).F32(6.0f).U32(10));
    const LocationPoly* poly = Get(1)->GetPoly();
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(Get(1)->GetLocationType(), LocationType::POLY);
    ASSERT_EQ(poly->PointCount(), 10u);
    // Coordinates lie flat as x, y pairs, so point i is at 2i and 2i + 1.
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_FLOAT_NEAR(poly->points[2 * i], float(i));
        EXPECT_FLOAT_NEAR(poly->points[2 * i + 1], float(100 + i));
    }
    EXPECT_FLOAT_NEAR(poly->values[1], 6.0f);
    EXPECT_EQ(Events()->PendingPointCount(), 0u);  // the other two went too

    // Nothing is pending now, and 0 points asked for is not more than 0 available. The event gets
    // an empty polygon rather than none.
    Feed(CWire(0x124).U32(2).F32(0).F32(0).U32(0));
    ASSERT_NE(Get(2)->GetPoly(), nullptr);
    EXPECT_EQ(Get(2)->GetPoly()->PointCount(), 0u);
    EXPECT_EQ(quiet.Count(LOG_ERROR), 0u);  // as many points as asked for, or fewer, is no fault

    TestSupport::CLogLines log;
    Feed(CWire(0x123).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8));
    // The count is cut from 1000 to the 4 that arrived. The polygon is still set, but with an
    // Error line.
    Feed(CWire(0x124).U32(3).F32(0).F32(0).U32(1000));
    EXPECT_TRUE(log.Has("asks for 1000 points where 4 arrived", LOG_ERROR));
    ASSERT_NE(Get(3)->GetPoly(), nullptr);
    EXPECT_EQ(Get(3)->GetPoly()->PointCount(), 4u);
    EXPECT_TRUE(recorder.log.empty());  // a polygon tells no one
}

TEST_F(EventClientTest, PendingPointsStopGrowingAtTheirBound) {
    TestSupport::CLogLines log;
    const CWire points = std::move(CWire(0x123).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8));
    // 4096 / 4 + 3 = 1027 messages. The first 1024 fill the list exactly to its bound, and the
    // last 3 are refused with one Error line each.
    for (uint32_t i = 0; i < EVENT_PENDING_POINTS_MAX / 4 + 3; ++i)
        Feed(points);
    EXPECT_EQ(Events()->PendingPointCount(), EVENT_PENDING_POINTS_MAX);
    EXPECT_EQ(log.Count("polygon points pending", LOG_ERROR), 3u);
}

// Events 1, 2 and 3 get a cylinder, a sphere and a polygon, while event 4 stays without a location
// to test the refused move.
TEST_F(EventClientTest, ALocationIsSetOnceAndMovesOnlyCylindersAndSpheres) {
    Create(1);
    Create(2);
    Create(3);
    Create(4);
    recorder.Take();
    Feed(CWire(0x121).U32(1).F32(1).F32(2).F32(3).F32(40).F32(50));
    Feed(CWire(0x125).U32(2).F32(4).F32(5).F32(6).F32(70));
    Feed(CWire(0x123).F32(1).F32(1).F32(2).F32(2).F32(3).F32(3).F32(4).F32(4));
    Feed(CWire(0x124).U32(3).F32(0).F32(0).U32(4));
    TestSupport::CLogLines log;
    // Three attempts to replace an existing location follow, each with a shape other than the
    // present one, then one for an unknown event. That explains the counts of 3 and 1. The 9s
    // would show up in the values if one of them got through.
    Feed(CWire(0x125).U32(1).F32(9).F32(9).F32(9).F32(9));
    Feed(CWire(0x121).U32(2).F32(9).F32(9).F32(9).F32(9).F32(9));
    Feed(CWire(0x124).U32(1).F32(9).F32(9).U32(0));
    Feed(CWire(0x124).U32(9).F32(9).F32(9).U32(0));  // no such event
    EXPECT_EQ(log.Count("(!m_locationPtr)", LOG_ERROR), 3u);
    EXPECT_EQ(log.Count("(eventKey)", LOG_ERROR), 1u);
    EXPECT_EQ(Get(1)->GetLocationType(), LocationType::CYLINDER);
    EXPECT_EQ(Get(1)->GetSphere(), nullptr);
    EXPECT_EQ(Get(1)->GetPoly(), nullptr);

    // Event 4 has nothing to move, which gives the Error line checked next and no "LocationMoved
    // 4" in the recorder.
    for (uint32_t key : {1u, 2u, 3u, 4u})
        Feed(CWire(0x122).U32(key).F32(-1).F32(-2).F32(-3));
    EXPECT_TRUE(log.Has("No valid case for switch variable 'm_locationType'", LOG_ERROR));
    const LocationCylinder* cylinder = Get(1)->GetCylinder();
    ASSERT_NE(cylinder, nullptr);
    // A move replaces the position only; the sizes 40 and 50 given at the start must survive it.
    EXPECT_FLOAT_NEAR(cylinder->position[2], -3.0f);
    EXPECT_FLOAT_NEAR(cylinder->values[0], 40.0f);
    EXPECT_FLOAT_NEAR(cylinder->values[1], 50.0f);
    ASSERT_NE(Get(2)->GetSphere(), nullptr);
    EXPECT_FLOAT_NEAR(Get(2)->GetSphere()->position[0], -1.0f);
    EXPECT_FLOAT_NEAR(Get(2)->GetSphere()->value, 70.0f);
    // The polygon's first coordinate is still 1 although its move was accepted and announced.
    EXPECT_FLOAT_NEAR(Get(3)->GetPoly()->points[0], 1.0f);
    // There is one "LocationSet", for the cylinder, because setting a sphere or polygon is silent.
    // The refused replacements and the failed move add nothing.
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"LocationSet 1", "LocationMoved 1", "LocationMoved 2",
                                                        "LocationMoved 3"}));
}

TEST_F(EventClientTest, ObjectivesAreFollowedResetOnStartAndMayGoFirst) {
    using ObjectiveTest::Text;
    using ObjectiveTest::U32;
    using ObjectiveTest::Wire;
    Create(1);
    Create(2);
    FeedObjective(Wire(0x199, {U32(50), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    FeedObjective(Wire(0x199, {U32(51), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    recorder.Take();
    TestSupport::CLogLines log;
    // Objective 49 was never created, so the event must stay without objectives.
    Feed(CWire(0x126).U32(1).U32(49));
    EXPECT_TRUE(log.Has("unknown objective 49", LOG_ERROR));
    EXPECT_EQ(Get(1)->GetObjectiveCount(), 0u);
    Feed(CWire(0x126).U32(1).U32(50));
    Feed(CWire(0x126).U32(1).U32(50));  // the same objective twice is followed once
    Feed(CWire(0x126).U32(2).U32(50));
    Feed(CWire(0x126).U32(2).U32(51));
    EXPECT_EQ(Get(1)->GetObjectiveCount(), 2u);
    EXPECT_EQ(Get(1)->GetObjective(1), 50u);
    // Index 2 is one past the two entries, and GetObjective answers 0 there instead of reading
    // beyond the list.
    EXPECT_EQ(Get(1)->GetObjective(2), 0u);
    // One update of objective 50 reaches both events that name it. Event 1 lists it twice but
    // follows it once, so it reports a single "ObjectiveUpdated 1 50".
    FeedObjective(Wire(0x198, {U32(50), U32(15)}));
    EXPECT_EQ(recorder.Take(),
              (std::vector<std::string>{"ObjectiveAdded 1 50", "ObjectiveAdded 1 50", "ObjectiveAdded 2 50",
                                        "ObjectiveAdded 2 51", "ObjectiveUpdated 1 50", "ObjectiveUpdated 2 50"}));
    // Starting hands the event's scale to its objectives.
    auto* objective = dynamic_cast<ObjectiveClient::CObjective*>(slots.Objectives()->GetObjective(51));
    ASSERT_NE(objective, nullptr);
    Feed(CWire(0x117).U32(2).U32(3));
    EXPECT_EQ(objective->GetScale(), 3u);
    recorder.Take();
    // The server removes an objective while its events live, then the
    // objectives go before the events: no event is left pointing at one.
    FeedObjective(Wire(0x1b7, {U32(50)}));
    // The id stays in the list although the objective is gone; only the registration was dropped.
    EXPECT_EQ(Get(1)->GetObjectiveCount(), 2u);
    slots.Objectives()->Reset();
    // Neither of event 2's ids resolves any more. The start skips them and is still announced,
    // with no objective update beside it.
    Feed(CWire(0x117).U32(2).U32(1));
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Started 2"}));
}

TEST_F(EventClientTest, TrackedEventsFollowTheKeysOfTheirEventStatusObjectives) {
    using ObjectiveTest::Text;
    using ObjectiveTest::U32;
    using ObjectiveTest::U8;
    using ObjectiveTest::Wire;
    Create(1, 0x20);  // tracked
    Create(2, 0x00);
    Create(3, 0x01);  // dungeon
    Create(10);
    // Objective 60 is the event-status one and receives entries for keys 30 and 10, in that order.
    // Objective 61 is of another type and must be passed over when dependents are gathered.
    FeedObjective(Wire(0x229, {U32(60), U8(2), Text{u"Status"}}));
    FeedObjective(Wire(0x228, {U32(60), U32(30), U8(3)}));
    FeedObjective(Wire(0x228, {U32(60), U32(10), U8(1)}));
    FeedObjective(Wire(0x1a0, {U32(61), Text{u"Cull"}, U32(0), U32(5)}));
    // Events 1 and 2 get the same two objectives, so the tracked flag is the only thing that can
    // make their results differ.
    for (uint32_t key : {1u, 2u}) {
        Feed(CWire(0x126).U32(key).U32(61));
        Feed(CWire(0x126).U32(key).U32(60));
    }
    // Event 2 is not tracked, so nothing is recorded and key 10 still has no list.
    Feed(Key(0x3a, 2));
    EXPECT_EQ(Events()->GetDependentEvents(10), nullptr);
    // Sent twice on purpose: entries are appended without looking for duplicates, so event 1
    // appears twice under key 10.
    Feed(Key(0x3a, 1));
    Feed(Key(0x3a, 1));
    const std::vector<IEvent*>* dependents = Events()->GetDependentEvents(10);
    ASSERT_NE(dependents, nullptr);
    EXPECT_EQ(*dependents, (std::vector<IEvent*>{Get(1), Get(1)}));
    // Key 30 was recorded before key 10. Finding both shows that the table was kept sorted, while
    // 20, which lies between them, must not return its neighbour.
    ASSERT_NE(Events()->GetDependentEvents(30), nullptr);
    EXPECT_EQ(Events()->GetDependentEvents(20), nullptr);
    EXPECT_EQ(Events()->GetDependentEvents(0), nullptr);  // no key past the status list
    // Three cases: event 10 is named by a tracked event, event 2 is not named and no dungeon
    // event, and event 3 is not named but is a dungeon event.
    EXPECT_FALSE(Get(10)->IsIndependent());
    EXPECT_TRUE(Get(2)->IsIndependent());
    EXPECT_FALSE(Get(3)->IsIndependent());

    // An objective gone from the registry makes 0x3a record nothing.
    Create(5, 0x20);
    Feed(CWire(0x126).U32(5).U32(61));  // the first one goes
    Feed(CWire(0x126).U32(5).U32(60));
    FeedObjective(Wire(0x1b7, {U32(61)}));
    TestSupport::CLogLines log;
    // Objective 61 is event 5's first id and no longer resolves. The check stops there before
    // anything is filed, so key 10 keeps its two entries from event 1.
    Feed(Key(0x3a, 5));
    EXPECT_TRUE(log.Has("(objective)", LOG_ERROR));
    EXPECT_EQ(Events()->GetDependentEvents(10)->size(), 2u);
}

// Event 1 is an idle dungeon event, event 2 a running one and event 3 no dungeon event, so only
// the first meets both conditions for bit 2.
TEST_F(EventClientTest, DungeonTextMarksOnlyInactiveDungeonEvents) {
    Create(1, 0x01);
    Create(2, 0x01);
    Create(3, 0x00);
    Feed(CWire(0x117).U32(2).U32(1));
    recorder.Take();
    Feed(CWire(0x128).Text(u"Depths"));
    EXPECT_EQ(std::u16string(Events()->GetDungeonText()), u"Depths");
    EXPECT_TRUE(Get(1)->IsFlagBit2Set());
    EXPECT_FALSE(Get(2)->IsFlagBit2Set());
    EXPECT_FALSE(Get(3)->IsFlagBit2Set());
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"DungeonText"}));
}

TEST_F(EventClientTest, ResetEmptiesTheModuleAndLetsObserversLeave) {
    Create(1);
    Create(2);
    // Leaves four points waiting, so the test can see that a reset discards them along with the
    // events.
    Feed(CWire(0x123).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(7).F32(8));
    recorder.Take();
    Events()->Reset();
    // One notification covers the whole reset; the two events are not reported one by one. The
    // recorder leaves during it and hears nothing after this.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"Reset"}));
    uint32_t index = 0;
    EXPECT_EQ(Events()->GetNextEvent(index), nullptr);
    EXPECT_EQ(Events()->PendingPointCount(), 0u);
    // An observer that stays is forgotten with an Error line.
    struct CStays final : IEventBroadcastNotify {
    } stubborn;
    // This observer does not react to the reset, so it is still registered when the callbacks are
    // done. The reset takes it out itself, which matters here because the local goes before the
    // fixture's context.
    Events()->AddNotify(&stubborn);
    TestSupport::CLogLines log;
    Events()->Reset();
    EXPECT_TRUE(log.Has("(!m_notifyList.Front())", LOG_ERROR));
    // The module must be usable straight after a reset, including one that had to drop an
    // observer.
    Create(3);
    EXPECT_NE(Get(3), nullptr);
}

// An observer the reset forgot (it stayed) may still leave later, as it
// thinks it is registered, and may come back and hear the events again.
TEST_F(EventClientTest, AnObserverTheResetForgotMayLeaveLaterAndComeBack) {
    struct CStays final : IEventBroadcastNotify {
        void OnEventAdded(uint32_t key) override { added.push_back(key); }
        std::vector<uint32_t> added;
    } stays;
    Events()->AddNotify(&stays);
    Events()->Reset();
    // The observer is no longer in the list, only among the forgotten. Removing it takes it out
    // there and returns before the assertion.
    Events()->RemoveNotify(&stays);
    Events()->AddNotify(&stays);
    Create(4);
    // Exactly one entry shows that coming back registered it once.
    EXPECT_EQ(stays.added, (std::vector<uint32_t>{4}));
    // Forgotten once, it is known again: leaving twice is still a fault.
    Events()->RemoveNotify(&stays);
    // By now it is neither registered nor forgotten, so the assertion ends the process. The death
    // test runs the call in a child process and matches the message.
    EXPECT_DEATH(Events()->RemoveNotify(&stays), "iterator.IsValid");
}

// The game reset takes events before objectives, and the module tables go in
// either order: neither leaves an event registered with a freed objective.
TEST_F(EventClientTest, GameResetInEitherOrderLeavesNoDanglingObserver) {
    using ObjectiveTest::Text;
    using ObjectiveTest::U32;
    using ObjectiveTest::Wire;
    // Both rounds use the same keys, so the second can only work if the first left both modules
    // empty.
    for (bool eventsFirst : {true, false}) {
        Create(1);
        FeedObjective(Wire(0x199, {U32(50), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
        Feed(CWire(0x126).U32(1).U32(50));
        // With events first, the event's destructor unregisters from a live objective. The other
        // way round, the objective tells the event that it is going, and the event's destructor
        // then has nothing left to call.
        if (eventsFirst) {
            Events()->Reset();
            slots.Objectives()->Reset();
        } else {
            slots.Objectives()->Reset();
            Events()->Reset();
        }
        EXPECT_EQ(slots.Objectives()->Count(), 0u);
        EXPECT_EQ(Events()->EventCount(), 0u);
    }
}

}  // namespace

namespace {

// A module table that ends without a game reset still lets observers go.
TEST(EventClientContext, DestroyedWithEventsTellsObserversTheyAreGone) {
    // This context is made by hand and is not the one the fixture's slots provide. The observer
    // therefore keeps its own pointer to it instead of asking for the current context.
    EventTest::CSlots slots;
    void* context = EventClientContextCreate();
    // Goes from void* through IContext*, the type the pointer had when the create function
    // returned it.
    auto* events = static_cast<EventClient::CContext*>(static_cast<EventClient::IContext*>(context));
    events->AddEvent(1, u"A", u"", 0, 0, 0);
    struct CLeaver final : EventClient::IEventBroadcastNotify {
        void OnEventsReset() override {
            ++told;
            module->RemoveNotify(this);
        }
        EventClient::IContext* module = nullptr;
        int told = 0;
    } leaver;
    leaver.module = events;
    events->AddNotify(&leaver);
    // The destructor finds an event and an observer left and runs a reset. The observer removes
    // itself during that call, while the context's lists still exist, and must be told exactly
    // once.
    EventClientContextDestroy(context);
    EXPECT_EQ(leaver.told, 1);
}

// Uses two kinds of objective. The repair one shows the reset through its gadget list, and both
// show the scale.
TEST_F(EventClientTest, StartingResetsEveryObjectiveOfTheEventAndHandsItTheScale) {
    using ObjectiveTest::F32;
    using ObjectiveTest::Text;
    using ObjectiveTest::U32;
    using ObjectiveTest::Wire;
    Create(3);
    FeedObjective(Wire(0x1b2, {U32(60), U32(0)}));  // repair gadgets: its list goes on a reset
    FeedObjective(Wire(0x199, {U32(61), Text{u"Up"}, U32(0), U32(20), U32(10), U32(0)}));
    Feed(CWire(0x126).U32(3).U32(60));
    Feed(CWire(0x126).U32(3).U32(61));
    FeedObjective(Wire(0x1af, {U32(60), U32(10), Text{u"G"}, F32{1.0f}}));
    ObjectiveClient::IObjective* repair = slots.Objectives()->GetObjective(60);
    ASSERT_NE(repair, nullptr);
    // Makes sure there is a gadget to lose; without it the count of 0 after the start would prove
    // nothing.
    ASSERT_EQ(repair->GetRepairGadgets()->GetGadgetCount(), 1u);
    Feed(CWire(0x117).U32(3).U32(4));
    EXPECT_EQ(repair->GetRepairGadgets()->GetGadgetCount(), 0u);
    // Both ids are checked, so a start that stopped after its first objective would fail on 61.
    for (uint32_t id : {60u, 61u}) {
        auto* objective = dynamic_cast<ObjectiveClient::CObjective*>(slots.Objectives()->GetObjective(id));
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetScale(), 4u) << id;
    }
}

// An observer told of a state change finds the event in its new state.
TEST_F(EventClientTest, AStateChangeIsToldOnceTheEventHoldsIt) {
    struct CStateReader final : IEventBroadcastNotify {
        void OnEventStateChanged(IEvent* event, uint32_t, uint32_t newState) override {
            // Compares the event's own state with the announced one at the moment of the call. If
            // observers were told before the state was stored, this would record false.
            seen.push_back(event->GetState() == newState);
        }
        void OnEventsReset() override { EventClientContext()->RemoveNotify(this); }
        std::vector<bool> seen;
    } reader;
    Events()->AddNotify(&reader);
    Create(4);
    Feed(Key(0x11b, 4));
    Feed(CWire(0x129).U32(4).U8(7));
    Feed(Key(0x11f, 4));
    // Three real changes are expected: entry moves 0 to 2, the state message 2 to 7 and leaving 7
    // to 0. The length of the vector checks that none was missed.
    EXPECT_EQ(reader.seen, (std::vector<bool>{true, true, true}));
    // The reader is a local, so it has to leave before it goes out of scope while the fixture's
    // context lives on.
    Events()->RemoveNotify(&reader);
}

}  // namespace
