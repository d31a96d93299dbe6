/*
 * Drives the objective tracker, its event entries, the dungeon panel and the event-complete
 * announcement through a fake event module and synthetic mouse input, then checks frames, rects,
 * cues and draw requests. A test fills the fakes first, creates the frame under test, which picks
 * up what is already there, and then sends later changes through events.Tell. Animations move on
 * with Run, while the wait of the joined line goes by a separate test clock. Fakes such as the
 * quest content and the markers register themselves as global contexts, so they have to be in
 * place before the frame that reads them.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestSupport.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClientTestSupport.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Widgets/ObjectiveList/OblBlocks.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::ObjectiveList;

// Keeps the cues in the order they were played, so a test can compare the whole list and also
// notice an extra or repeated cue.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Knows quests 10 and 11.
class CQuestContent final : public Content::IContext {
public:
    // Both definitions need the quest type in their header and their own data id before the object
    // becomes the global content context. A test therefore declares it ahead of the first quest it
    // starts.
    CQuestContent() {
        for (Content::CQuestDef* def : {&first, &second})
            def->m_header.m_contentType = Content::CQuestDef::TYPE;
        first.m_DataId = 10;
        second.m_DataId = 11;
        ContentContextSet(this);
    }
    // Clears the global pointer, which would otherwise outlive this stack object. Copying is
    // deleted for the same reason: the end of a copy would unregister the original.
    ~CQuestContent() override { ContentContextSet(nullptr); }
    CQuestContent(const CQuestContent&) = delete;
    CQuestContent& operator=(const CQuestContent&) = delete;
    // Another content type, or a quest id other than 10 and 11, gives null, so a test that needs a
    // third quest has to add it here.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type != Content::CQuestDef::TYPE)
            return nullptr;
        return dataId == 10 ? &first.m_header : dataId == 11 ? &second.m_header : nullptr;
    }
    Content::CQuestDef first = {};
    Content::CQuestDef second = {};
};

// Shared by the tests of this file and not reset between them. A test may move it forward and
// compare differences, but must not count on the starting value.
uint32_t s_clockMs = 100000;
uint32_t TestClock() {
    return s_clockMs;
}

// Base fixture for the tests that need real frames. It routes cues, time and announcement requests
// into members that the tests read back.
class OblCatalogTest : public SbTest::CControlledFixture {
protected:
    // The base is set up before the broadcast is registered, and TearDown unregisters the
    // broadcast before the base goes. The cue recorder and the test clock are removed last, so
    // whatever the base tears down still finds both.
    void SetUp() override {
        CControlledFixture::SetUp();
        AuContextSet(&au);
        TimeSetTestClock(&TestClock);
        FrameRegisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &OblCatalogTest::OnAnnouncement, this);
    }
    void TearDown() override {
        FrameUnregisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &OblCatalogTest::OnAnnouncement, this);
        CControlledFixture::TearDown();
        TimeSetTestClock(nullptr);
        AuContextSet(nullptr);
    }
    // A plain callback, so the fixture comes in through the user pointer given at registration.
    // One request appends one element to each of the three vectors, which keeps index i of all
    // three on the same announcement.
    static void OnAnnouncement(uint32_t, const void* param, void* user) {
        static_cast<OblCatalogTest*>(user)->announcements.push_back(
            static_cast<const Ui::AnnouncementRequestRec*>(param)->bannerAnchor);
        static_cast<OblCatalogTest*>(user)->colours.push_back(OblTest::AnnouncedRgba(param));
        const auto* record = static_cast<const Ui::AnnouncementRequestRec*>(param);
        static_cast<OblCatalogTest*>(user)->placements.push_back(
            {record->bannerFlags, record->bannerAnchor, record->queueAnchor, record->queueFlags});
    }
    // Entries for events added earlier exist as soon as this returns. The member holds one tracker
    // at a time, so a test destroys the current one before it calls this again.
    FrameId CreateCatalog() {
        catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
        FrameSetPlacement(catalog, {0, 0}, {300, 600});
        return catalog;
    }
    // When the query fails, the test is marked as failed and the zeroed state is returned, so the
    // checks after it still run on defined values.
    OblCatalogState State() const {
        OblCatalogState state = {};
        EXPECT_TRUE(OblCatalogGetState(catalog, &state));
        return state;
    }
    // Cuts the time into frames of at most 0.05 s, so Run(0.2f) steps about four times and
    // animations advance as in play. The small threshold keeps a rounding remainder from adding a
    // frame of almost no length. The test clock stays where it is.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }

    CRecordingAu au;
    EventTest::CContext events;
    FrameId catalog = 0;
    std::vector<uint32_t> announcements;
    std::vector<std::array<uint8_t, 4>> colours;
    // Banner flags and anchor, queue anchor and flags.
    std::vector<std::array<uint32_t, 4>> placements;
};

TEST_F(OblCatalogTest, AnEmptyTrackerIsTwentyHighAndItsBackgroundAnimatesToNothing) {
    CreateCatalog();
    // The width is the placed 300; the height of 20 is what the tracker asks for without entries.
    // That 20 does not reach the background: its target is 0 here, not 20 / 512.
    const Vec2 size = FrameMeasureNativeSize(catalog, {0, 0});
    EXPECT_FLOAT_NEAR(300.0f, size.x);
    EXPECT_FLOAT_NEAR(20.0f, size.y);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(0.0f, State().heightTarget);
    EXPECT_FLOAT_NEAR(0.0f, State().heightValue);
    FrameDestroy(catalog);
    // Destroying the tracker has to take its listener out of the event module at once, or the next
    // notice would reach a dead frame.
    EXPECT_TRUE(events.listeners.empty());
}

// The tracker in less room than its entries need lays them out in what is
// left and stops nothing.
TEST_F(OblCatalogTest, ATrackerInLessRoomThanItsEntriesNeedLaysThemOutInValidRects) {
    // One event for each list, so both kinds of entry go through the narrow and the flat sizes.
    // The roomy size comes last and shows that the layout recovers from the small ones.
    events.Add(5);
    events.Add(6).tracked = true;
    CreateCatalog();
    for (const Vec2 size : {Vec2{1.0f, 1.0f}, Vec2{15.0f, 600.0f}, Vec2{300.0f, 15.0f}, Vec2{300.0f, 600.0f}}) {
        FrameSetPlacement(catalog, {0.0f, 0.0f}, size);
        Run(0.05f);
        EXPECT_TRUE(WidgetTest::InvalidRectsUnder(catalog).empty()) << size.x << " x " << size.y;
    }
    FrameDestroy(catalog);
}

TEST_F(OblCatalogTest, AnEventGetsOneEntryInItsListHoweverOftenItTurnsActive) {
    // With the fake's defaults an event goes to the second list, tracked moves it to the first,
    // and clearing independent leaves it without an entry, which the code 0 reports.
    events.Add(5);
    EventTest::CEvent& major = events.Add(6);
    major.tracked = true;
    EventTest::CEvent& unlisted = events.Add(7);
    unlisted.independent = false;
    CreateCatalog();
    EXPECT_EQ(1u, State().firstEvents);
    EXPECT_EQ(1u, State().secondEvents);
    EXPECT_EQ(OBL_CHILD_EVENTS_FIRST, OblCatalogEventCode(catalog, 6));
    EXPECT_EQ(OBL_CHILD_EVENTS_SECOND, OblCatalogEventCode(catalog, 5));
    EXPECT_EQ(0, OblCatalogEventCode(catalog, 7));

    // The last two numbers are the old and the new state, 2 being active. Events 5 and 6 already
    // have entries, so hearing again that they turned active must not add another.
    events.Tell([&](EventClient::IEventBroadcastNotify* l) { l->OnEventStateChanged(events.GetEvent(5), 1, 2); });
    events.Tell([&](EventClient::IEventBroadcastNotify* l) { l->OnEventStateChanged(events.GetEvent(6), 1, 2); });
    EXPECT_EQ(1u, State().firstEvents);
    EXPECT_EQ(1u, State().secondEvents);
    // An event the module does not know, and one removed while never listed.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventNotice2(99); });
    // Event 7 is known but has no entry, so its removal must leave the counts alone.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStopped(7, 0); });
    EXPECT_EQ(1u, State().secondEvents);
    // A state other than active removes the entry.
    events.Tell([&](EventClient::IEventBroadcastNotify* l) { l->OnEventStateChanged(events.GetEvent(5), 2, 3); });
    EXPECT_EQ(0u, State().secondEvents);
    EXPECT_EQ(0u, FrameGetChild(catalog, OBL_CHILD_EVENTS_SECOND));
    // A new entry takes the next code.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventNotice2(5); });
    // The code of the removed entry is not given out again: event 5 had 0x10004 and comes back as
    // 0x10005. Callers therefore look a code up by event key and do not keep it across a removal.
    EXPECT_EQ(OBL_CHILD_EVENTS_SECOND + 1, OblCatalogEventCode(catalog, 5));
    FrameDestroy(catalog);
}

TEST_F(OblCatalogTest, AnEntryTakesItsHeightTimesItsOpacity) {
    events.Add(5);
    events.Add(8);
    CreateCatalog();
    Run(0.2f);
    const FrameId first = FrameGetChild(catalog, OblCatalogEventCode(catalog, 5));
    const FrameId second = FrameGetChild(catalog, OblCatalogEventCode(catalog, 8));
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    // Taken while the first entry is at full opacity. Measured during a fade, it would not be the
    // height that the halved opacity is compared with below.
    const float firstHeight = FrameGetRect(first).y1 - FrameGetRect(first).y0;
    const float fullTop = FrameGetRect(second).y1;
    FrameSetOpacity(first, 0.5f);
    // The test asks for the new layout itself, so the result does not hang on whether a change of
    // opacity alone requests one.
    FrameInvalidateLayout(catalog);
    Run(0.1f);
    // The y axis points up and the first entry stands above the second. If the first is 40 high,
    // half opacity makes it take 20, and the top of the second moves up by the 20 set free.
    EXPECT_NEAR(fullTop + firstHeight * 0.5f, FrameGetRect(second).y1, 0.01f);
    // The tracker is as high as its entries take, and its background follows.
    const float height = FrameMeasureNativeSize(catalog, {0, 0}).y;
    EXPECT_GT(height, 20.0f + firstHeight);
    // The background height is kept as a share of 512, so a tracker 256 high has the target 0.5.
    // The value then runs towards the target over the following frames, which is why it is
    // compared only after three seconds.
    EXPECT_FLOAT_NEAR(height / 512.0f, State().heightTarget);
    Run(3.0f);
    EXPECT_FLOAT_NEAR(State().heightTarget, State().heightValue);
    FrameDestroy(catalog);
}

TEST_F(OblCatalogTest, ResultsQueuedTogetherShowTheNewestFirst) {
    events.Add(5).name = u"first";
    events.Add(8).name = u"second";
    CreateCatalog();
    // The fifth number decides whether there is a result to queue: the third call passes 0 and is
    // dropped, which leaves two results and not three.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventAnnouncement(5, 10, 20, 30, 1, 1); });
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventAnnouncement(8, 10, 20, 30, 2, 0); });
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventAnnouncement(8, 10, 20, 30, 0, 1); });  // no part
    EXPECT_EQ(2u, State().queuedResults);
    // Queuing shows nothing by itself; the result appears when OnEventNotice arrives.
    EXPECT_EQ(0u, FrameGetChild(catalog, OBL_CHILD_EVENT_COMPLETE));

    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventNotice(5); });
    FrameId shown = FrameGetChild(catalog, OBL_CHILD_EVENT_COMPLETE);
    ASSERT_NE(0u, shown);
    // The notice names event 5, yet the result of event 8 is shown: the notice releases the queue,
    // and the newest entry is taken whatever key came with it.
    EXPECT_EQ(8u, OblEventCompleteGetKey(shown));
    // Comparing the whole list also shows that the attention effect started with the result plays
    // no cue of its own.
    EXPECT_EQ(std::vector<uint32_t>{9}, au.cues);  // the shown one failed
    EXPECT_NE(0u, FrameGetChild(catalog, OBL_CHILD_ATTENTION));

    // Another ready result while one is shown waits for it.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventNotice(5); });
    EXPECT_EQ(8u, OblEventCompleteGetKey(FrameGetChild(catalog, OBL_CHILD_EVENT_COMPLETE)));
    // A full click, down and up, closes the shown result, and the waiting one is created during
    // that same input. The old frame id is stale afterwards, so the child is looked up again under
    // the unchanged code.
    Mouse(shown, FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(shown, FRAME_MSG_MOUSE_UP, 0, true);
    shown = FrameGetChild(catalog, OBL_CHILD_EVENT_COMPLETE);
    ASSERT_NE(0u, shown);
    EXPECT_EQ(5u, OblEventCompleteGetKey(shown));
    EXPECT_EQ(0u, State().queuedResults);
    FrameDestroy(catalog);
}

TEST_F(OblCatalogTest, TheJoinedLineWaitsTwentySecondsAfterLeavingTheSameEvent) {
    events.Add(5);
    events.Add(6);
    CreateCatalog();
    auto joined = [&](uint32_t key) {
        events.Tell([key](EventClient::IEventBroadcastNotify* l) { l->OnEventEntered(key); });
    };
    auto left = [&](uint32_t key) {
        events.Tell([key](EventClient::IEventBroadcastNotify* l) { l->OnEventLeft(key); });
    };
    // Nothing was joined before, so this one is announced and plays cue 57. It is the reference
    // for the quiet cases that follow.
    joined(5);
    EXPECT_EQ(1u, announcements.size());
    EXPECT_EQ((std::vector<uint32_t>{57}), au.cues);
    joined(6);  // the joined list was not empty
    EXPECT_EQ(1u, announcements.size());
    left(5);
    left(6);
    // Event 6 was left after event 5, yet entering 5 is still quiet. The wait therefore goes by
    // when the event itself was left, not by the most recent leaving of some other event.
    s_clockMs += 10000;
    joined(5);  // left 10 s ago
    EXPECT_EQ(1u, announcements.size());
    left(5);
    // The leaving just before starts the wait anew, so exactly 20000 ms have passed here. The
    // limit belongs to the quiet time; one millisecond more, in the next round, brings the line
    // back.
    s_clockMs += 20000;
    joined(5);  // left 20 s ago: still quiet
    EXPECT_EQ(1u, announcements.size());
    left(5);
    s_clockMs += 20001;
    joined(5);
    EXPECT_EQ(2u, announcements.size());
    // The vector holds banner anchors, so this checks that the line asks for anchor 7.
    EXPECT_EQ(7u, announcements.back());
    EXPECT_EQ((std::vector<std::array<uint8_t, 4>>(2, OblTest::ANNOUNCED_GOLD)), colours);
    // Another event than the one just left is announced at once.
    left(5);
    // Event 6 was left 10000 + 20000 + 20001 = 50001 ms earlier, so its own wait has run out, and
    // the fresh leaving of event 5 does not hold it back.
    joined(6);
    EXPECT_EQ(3u, announcements.size());
    FrameDestroy(catalog);
}

TEST_F(OblCatalogTest, CollapsingAnEventDropsItsRowsAndExpandingMakesThemAnew) {
    OblTest::CObjectives objectives;
    // Of the four objectives given to the event, 40 and 41 have types with a row. 42 and 43 are
    // skipped, so the rows fill the first two codes and the third stays empty.
    objectives.Add(40, 4).target = 3;
    objectives.Add(41, 18);
    objectives.Add(42, 15);                       // a type without a row
    events.Add(5).objectives = {40, 41, 42, 43};  // 43: unknown to the objective module
    CreateCatalog();
    const FrameId entry = FrameGetChild(catalog, OblCatalogEventCode(catalog, 5));
    ASSERT_NE(0u, entry);
    EXPECT_NE(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST));
    EXPECT_NE(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST + 1));
    EXPECT_EQ(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST + 2));
    // The row subscribes to its objective while it exists. Collapsing destroys the row, so the
    // subscription has to go with it.
    EXPECT_EQ(1u, objectives.objectives[0].second->listeners.size());

    // A click on the title collapses; a press on the collapsed entry expands.
    const FrameId title = FrameGetChild(entry, 1);
    ASSERT_NE(0u, title);
    // The button going down is enough to collapse; no release is sent. The second press goes to
    // the entry itself, not to the title.
    Mouse(title, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_TRUE(OblEventFrameIsCollapsed(entry));
    EXPECT_EQ(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST));
    EXPECT_TRUE(objectives.objectives[0].second->listeners.empty());
    Mouse(entry, FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_FALSE(OblEventFrameIsCollapsed(entry));
    EXPECT_EQ(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST));
    // Row codes run on like the entry codes: the first two rows used +0 and +1, the new ones +2
    // and +3. The skipped objectives use up no code, or the second new row would stand further on.
    EXPECT_NE(0u, FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST + 3));
    FrameDestroy(catalog);
    EXPECT_TRUE(objectives.objectives[0].second->listeners.empty());
}

// An event entry's and the dungeon panel's attention rings sit on their
// first objective row's left edge from the first layout on.
TEST_F(OblCatalogTest, TheAttentionRingsSitOnTheFirstRowsLeftEdge) {
    OblTest::CObjectives objectives;
    objectives.Add(40, 4).target = 3;
    objectives.Add(41, 18);
    events.Add(5).objectives = {40, 41};
    CreateCatalog();
    // A single frame on purpose: a ring that is placed one layout late would be caught here.
    ui.Frame(0.05f);
    const FrameId entry = FrameGetChild(catalog, OblCatalogEventCode(catalog, 5));
    ASSERT_NE(0u, entry);
    OblTest::ExpectRingOnLeftEdge(FrameGetChild(entry, 3), FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST));
    // The tracker goes before the dungeon event is added, so the panel below is the one frame
    // reacting to the text change that starts its ring.
    FrameDestroy(catalog);

    EventTest::CEvent& dungeon = events.Add(6);
    dungeon.dungeon = true;
    dungeon.flag3 = true;
    dungeon.objectives = {40};
    const FrameId panel = FrameCreate(parent, 0x10, 1, OblDungeonProc, nullptr);
    FrameSetPlacement(panel, {0, 0}, {300, 400});
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnDungeonTextChanged(); });  // starts the ring
    ui.Frame(0.05f);
    OblTest::ExpectRingOnLeftEdge(FrameGetChild(panel, 2), FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST));
    FrameDestroy(panel);
}

// An event entry's layout: the title in from the left (by 24 more with an
// icon), the level line at the right; 10 below, the description and the
// rows, 25 further in without a first-list banner.
TEST_F(OblCatalogTest, AnEventEntryLaysOutItsHeaderDescriptionAndRows) {
    // The insets add up from the left edge: 10 plus 24 for the icon puts the title at 34, and 25
    // more puts the rows at 59. A first-list event has neither addition, so its title, description
    // and rows all stand at 10.
    OblTest::CObjectives objectives;
    objectives.Add(40, 4).target = 3;
    objectives.Add(41, 18);
    const struct {
        bool tracked;
        float titleInset, rowInset;
    } cases[] = {{false, 34.0f, 59.0f}, {true, 10.0f, 10.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tracked ? "first-list event" : "event");
        // Event 5 is added afresh for each case, because its list is chosen when the tracker is
        // created. The tracker of the case before is already destroyed at this point.
        events.events.clear();
        EventTest::CEvent& event = events.Add(5);
        event.tracked = c.tracked;
        event.objectives = {40, 41};
        event.text3 = u"Hold the bridge.";
        CreateCatalog();
        Run(0.5f);
        const FrameId entry = FrameGetChild(catalog, OblCatalogEventCode(catalog, 5));
        ASSERT_NE(0u, entry);
        const RectF self = FrameGetRect(entry);
        const FrameId title = FrameGetChild(entry, 1), description = FrameGetChild(entry, 4);
        const FrameId first = FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST);
        const FrameId second = FrameGetChild(entry, OBL_OBJECTIVE_ROW_FIRST + 1);
        ASSERT_TRUE(title && description && first && second);
        EXPECT_NEAR(c.titleInset, FrameGetRect(title).x0 - self.x0, 0.01f);
        EXPECT_NEAR(self.y1, FrameGetRect(title).y1, 0.01f) << "the title at the top";
        // The level line exists for the ordinary event and is absent for the first-list one. Each
        // branch checks the case, so a line that is missing or too many fails as well.
        if (const FrameId level = FrameGetChild(entry, 2)) {
            EXPECT_FALSE(c.tracked);
            EXPECT_NEAR(self.x1, FrameGetRect(level).x1, 0.01f);
        } else {
            EXPECT_TRUE(c.tracked);
        }
        // The header is as high as the taller of title and level line. With a title of 18 and a
        // level line of 14, the description starts 28 below the top of the entry.
        const float header = std::max(FrameGetRect(title).y1 - FrameGetRect(title).y0,
                                      FrameGetChild(entry, 2) ? FrameGetRect(FrameGetChild(entry, 2)).y1 -
                                                                    FrameGetRect(FrameGetChild(entry, 2)).y0
                                                              : 0.0f);
        EXPECT_NEAR(self.y1 - header - 10.0f, FrameGetRect(description).y1, 0.01f);
        EXPECT_NEAR(c.rowInset, FrameGetRect(description).x0 - self.x0, 0.01f);
        EXPECT_NEAR(c.rowInset, FrameGetRect(first).x0 - self.x0, 0.01f);
        EXPECT_NEAR(c.rowInset, FrameGetRect(second).x0 - self.x0, 0.01f);
        FrameDestroy(catalog);
    }
}

TEST_F(OblCatalogTest, TheDungeonPanelListsTheDungeonsEventsAndHidesThoseNotShown) {
    OblTest::CObjectives objectives;
    objectives.Add(40, 4).target = 3;
    EventTest::CEvent& shown = events.Add(5);
    shown.dungeon = true;
    shown.objectives = {40};
    shown.name = u"shown";
    EventTest::CEvent& hidden = events.Add(6);
    hidden.dungeon = true;
    events.Add(7);       // no dungeon event
    // Written through a reference taken before further events were added, so Add must not move the
    // events it already holds.
    shown.flag3 = true;  // a row shown with its objectives
    EventTest::CEvent& inactive = events.Add(8);  // no row
    inactive.dungeon = true;
    inactive.active = false;
    EventTest::CEvent& excluded = events.Add(9);  // flag bit 2: no row
    excluded.dungeon = true;
    excluded.flag2 = true;
    const FrameId panel = FrameCreate(parent, 0x30, 1, OblDungeonProc, nullptr);
    // Events 5 and 6 both get a row, though the second is hidden. Events 7, 8 and 9 get none, so
    // the third code stays empty.
    const FrameId first = FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST);
    const FrameId second = FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST + 1);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(0u, FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST + 2));
    EXPECT_EQ(5u, OblDungeonEventKey(first));
    EXPECT_TRUE(FrameIsShown(first));
    EXPECT_NE(0u, FrameGetChild(first, OBL_DUNGEON_OBJECTIVE_FIRST));
    // Neither flag bit 6 nor 3: the row is hidden and builds no objectives.
    EXPECT_FALSE(FrameIsShown(second));
    EXPECT_EQ(0u, FrameGetChild(second, OBL_DUNGEON_OBJECTIVE_FIRST));
    // A change of the events rebuilds the rows.
    events.events.resize(1);
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStopped(6, 0); });
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_NE(0u, FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST));
    EXPECT_EQ(0u, FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST + 1));
    FrameDestroy(panel);
    EXPECT_TRUE(events.listeners.empty());
}

}  // namespace

namespace {

// For a player whose quests have not been reported yet. The content context must already know the
// quest id. Failures are recorded but do not stop the test, since a helper that returns a value
// cannot use ASSERT.
CharClient::CQuestMgr* StartQuest(CharClient::CPlayer* player, uint32_t questId) {
    CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
    EXPECT_TRUE(quests->CreateQuest(questId, false));
    EXPECT_TRUE(quests->SetReported());
    return quests;
}

// Player 2 is the own player of this fixture. The quest content and the PvP context are installed
// before the tracker is created.
TEST_F(OblCatalogTest, AnotherPlayersQuestHasItsOwnEntryAndAPvpGameHidesBoth) {
    CQuestContent content;
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    StartQuest(m_context->PlayerFind(2), 10);
    CreateCatalog();
    const FrameId own = FrameGetChild(catalog, OBL_CHILD_OWN_QUEST);
    ASSERT_TRUE(own);
    EXPECT_FALSE(FrameGetChild(catalog, OBL_CHILD_OTHER_QUEST));

    // A player record that arrives later, whose quests are reported after.
    CharClient::CPlayer* other = m_context->PlayerCreate(5, u"Bob", Guid{5, 0, 0, {}});
    ASSERT_TRUE(other);
    StartQuest(other, 11);
    const FrameId theirs = FrameGetChild(catalog, OBL_CHILD_OTHER_QUEST);
    ASSERT_TRUE(theirs);
    // The same frame id as before: the arrival of the other player's quest adds an entry and does
    // not rebuild the own one.
    EXPECT_EQ(own, FrameGetChild(catalog, OBL_CHILD_OWN_QUEST));
    EXPECT_TRUE(FrameIsShown(own));
    EXPECT_TRUE(FrameIsShown(theirs));

    // The game hides the entries without destroying them; the ids taken earlier are still valid
    // for the two checks below.
    pvp.StartGame(3, 0, 0, 0);
    EXPECT_FALSE(FrameIsShown(own));
    EXPECT_FALSE(FrameIsShown(theirs));
    // The player going away takes its entry; the own one stays.
    m_context->PlayerDestroy(other);
    EXPECT_FALSE(FrameGetChild(catalog, OBL_CHILD_OTHER_QUEST));
    // A quest that starts during the game starts hidden.
    CharClient::CQuestMgr* mine = m_context->PlayerFind(2)->GetQuestMgrForServer();
    // Ending the quest removes the entry even while it is hidden. The quest published next builds
    // a new one, which has to take the running game into account from its creation.
    EXPECT_TRUE(mine->DestroyQuest(10));
    EXPECT_FALSE(FrameGetChild(catalog, OBL_CHILD_OWN_QUEST));
    EXPECT_TRUE(mine->CreateQuest(11, false));
    EXPECT_TRUE(mine->PublishQuest());
    ASSERT_TRUE(FrameGetChild(catalog, OBL_CHILD_OWN_QUEST));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(catalog, OBL_CHILD_OWN_QUEST)));
    FrameDestroy(catalog);
    // The global pointer still refers to the local pvp object, so it is cleared before that object
    // goes out of scope, and after the tracker that reads it.
    PvpClientContextSet(nullptr);
}

}  // namespace

namespace {

TEST_F(OblCatalogTest, AResultWithALevelShowsItsMedalAndTakesClicksOnIt) {
    // No medal, a medal within the range, and a level past the highest, which is drawn like level
    // 3.
    for (uint32_t level : {0u, 2u, 7u}) {
        const EventCompleteInfo record = {1, 0, 0, 0, 5, u"Fight", level};
        const FrameId shown = FrameCreate(parent, 0x30, 2, OblEventCompleteProc, &record);
        FrameSetPlacement(shown, {200, 100}, {280, 80});
        // Drops the requests made so far, so the counts cover what is drawn during the two frames
        // of Run.
        materials.requests.clear();
        Run(0.1f);
        // Redrawn every frame while the rays turn; levels above 3 show medal 3.
        EXPECT_EQ(level == 2, materials.Count(111616, UI_SHADER_TEXTURED) > 0) << level;
        EXPECT_EQ(level == 7, materials.Count(111613, UI_SHADER_TEXTURED) > 0) << level;
        EXPECT_EQ(level != 0, materials.Count(110313, UI_SHADER_TEXTURED) > 0) << level;
        EXPECT_LT(0u, materials.Count(111611, UI_SHADER_TEXTURED)) << level;
        const RectF rect = FrameGetRect(shown);
        // Left of the frame, within the medal block; below the block.
        EXPECT_EQ(level ? 1 : 0, FrameHitTest(shown, {rect.x0 - 40.0f, rect.y1 - 60.0f})) << level;
        // The frame is 80 high, so this point lies 70 below its bottom edge, where even a frame
        // with a medal must not catch the mouse.
        EXPECT_EQ(0, FrameHitTest(shown, {rect.x0 - 40.0f, rect.y1 - 150.0f})) << level;
        EXPECT_EQ(1, FrameHitTest(shown, {rect.x0 + 100.0f, rect.y0 + 10.0f})) << level;
        FrameDestroy(shown);
    }
}

}  // namespace

namespace {

// A marker reduced to the three answers the icon search depends on: its event, its definition, and
// whether it is an escort location.
class CEventMarker final : public MarkerTest::CMarkerStub {
public:
    CEventMarker(uint32_t eventKey, const Content::CMarkerDef* markerDef, bool escortLocation = false)
        : key(eventKey), def(markerDef), escort(escortLocation) {}
    uint32_t GetEventId() const override { return key; }
    const Content::CMarkerDef* GetMarkerDef() const override { return def; }
    bool IsEventEscortLocation() const override { return escort; }
    uint32_t key;
    const Content::CMarkerDef* def;
    bool escort;
};

// A marker module that installs itself as the global context for its lifetime. It holds bare
// pointers to markers and listeners and owns neither.
class CMarkers final : public MarkerTest::CContextStub {
public:
    CMarkers() { MarkerClientContextSet(this); }
    ~CMarkers() override { MarkerClientContextSet(nullptr); }
    CMarkers(const CMarkers&) = delete;
    CMarkers& operator=(const CMarkers&) = delete;
    // Appends to the caller's vector without clearing it, in the order the markers were added,
    // which is what makes one of them the first.
    void GetEventMarkers(uint32_t eventId, std::vector<MarkerClient::IMarker*>* out) override {
        for (MarkerClient::IMarker* marker : markers)
            if (marker->GetEventId() == eventId)
                out->push_back(marker);
    }
    void AddNotify(MarkerClient::IMarkerNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(MarkerClient::IMarkerNotify* notify) override { std::erase(listeners, notify); }
    // Walks a copy of the listeners, because an entry that finds its icon removes itself from the
    // list during the call and would invalidate a loop over the list itself.
    void Add(MarkerClient::IMarker* marker) {
        markers.push_back(marker);
        for (MarkerClient::IMarkerNotify* listener : std::vector(listeners))
            listener->OnMarkerAdded(marker);
    }
    std::vector<MarkerClient::IMarker*> markers;
    std::vector<MarkerClient::IMarkerNotify*> listeners;
};

TEST_F(OblCatalogTest, AnEventWithoutIconTakesItsFirstMarkerIconThatIsNoEscortLocation) {
    // Anchor points are global, so flags left by an earlier test could keep the entries here from
    // taking them.
    AnchorPointClearAll();
    CMarkers markers;
    Content::CMarkerDef icon = {}, bare = {};
    icon.m_FileIcon = {u"event-icon.png", 0};
    // For event 5 the first marker has an icon but is an escort location, and the second has no
    // icon file. Neither may be chosen, and the one of event 6 must not be used for event 5.
    CEventMarker escort(5, &icon, true), noIcon(5, &bare), elsewhere(6, &icon), good(5, &icon);
    markers.Add(&escort);
    markers.Add(&noIcon);
    events.Add(5);
    events.Add(6).objectives.clear();
    CreateCatalog();
    const FrameId entry = FrameGetChild(catalog, OblCatalogEventCode(catalog, 5));
    ASSERT_TRUE(entry);
    EXPECT_EQ(u"", OblEventFrameMarkerFilename(entry));
    // Both entries wait for markers.
    EXPECT_EQ(2u, markers.listeners.size());
    // Gives event 6 its icon, while the entry of event 5 keeps waiting.
    markers.Add(&elsewhere);
    EXPECT_EQ(u"", OblEventFrameMarkerFilename(entry));
    markers.Add(&good);
    EXPECT_EQ(u"event-icon.png", OblEventFrameMarkerFilename(entry));
    EXPECT_EQ(u"event-icon.png", OblEventFrameMarkerFilename(FrameGetChild(catalog, OblCatalogEventCode(catalog, 6))));
    // An entry stops listening once it has an icon, so markers that arrive later can no longer
    // change it.
    EXPECT_TRUE(markers.listeners.empty());
    materials.requests.clear();
    Run(0.05f);
    bool drawn = false;
    for (const auto& request : materials.requests)
        drawn = drawn || (!request.files.empty() && request.files[0] == u"event-icon.png");
    EXPECT_TRUE(drawn);

    // The first entry holds the hint anchors; removing it gives them up.
    EXPECT_TRUE(OblEventFrameHoldsAnchors(entry));
    EXPECT_FALSE(OblEventFrameHoldsAnchors(FrameGetChild(catalog, OblCatalogEventCode(catalog, 6))));
    EXPECT_EQ(ANCHOR_POINT_FLAG_SHOWN, AnchorPointGetFlags(7));
    // Both anchors, 7 and 8, are released while the entry is being removed; no frame runs before
    // the check.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStopped(5, 0); });
    EXPECT_EQ(0u, AnchorPointGetFlags(7));
    EXPECT_EQ(0u, AnchorPointGetFlags(8));
    FrameDestroy(catalog);
}

}  // namespace

namespace {

// Reads the text in its encoded form, so it can be compared with TextEncodeId without any string
// table. The string is built from a bare pointer and relies on the terminator, so an empty array
// is turned into an empty string first.
std::u16string CodedText(FrameId text) {
    TFArray<wchar> coded;
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// The panel announces only events of its own, and its title follows the
// module's text, an emptied one included.
TEST_F(OblCatalogTest, TheDungeonPanelAnnouncesItsEventsAndRetitles) {
    EventTest::CEvent& own = events.Add(5);
    own.dungeon = true;
    own.name = TextEncodeId(50010);
    events.Add(6).name = TextEncodeId(50011);
    events.dungeonText = TextEncodeId(50012);
    const FrameId panel = FrameCreate(parent, 0x30, 1, OblDungeonProc, nullptr);
    const FrameId title = FrameGetChild(panel, 0);
    ASSERT_NE(0u, title);
    EXPECT_EQ(TextEncodeId(50012), CodedText(FrameGetChild(title, 0)));

    // Event 6 is no dungeon event, so its start must neither be announced nor add a row.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStarted(6); });
    EXPECT_TRUE(announcements.empty());
    EXPECT_EQ(0u, FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST + 1));
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStarted(5); });
    ASSERT_EQ(1u, announcements.size());
    // In the order of the record built in OnAnnouncement: no banner flags, banner anchor 5, queue
    // anchor 55, no queue flags.
    EXPECT_EQ((std::array<uint32_t, 4>{0, 5, 55, 0}), placements[0]);
    EXPECT_EQ(OblTest::ANNOUNCED_GOLD, colours[0]);

    // The empty text is the second case because it has to replace the earlier title; a panel that
    // ignored empty texts would keep showing 50013.
    for (const std::u16string text : {std::u16string(TextEncodeId(50013)), std::u16string()}) {
        events.dungeonText = text;
        events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnDungeonTextChanged(); });
        // The title frame is updated in place and not created again.
        EXPECT_EQ(title, FrameGetChild(panel, 0));
        EXPECT_EQ(text, CodedText(FrameGetChild(title, 0)));
    }
    FrameDestroy(panel);
}

// Flag bit 6 shows the row and lets bit 4 ask for its objectives; without
// it bit 3 does both.
TEST_F(OblCatalogTest, ADungeonEventRowShowsItsObjectivesByTheEventsFlags) {
    // In the third case bit 3 is set beside bit 6 and no objectives appear, so bit 3 has no say
    // once bit 6 is set. In the last case bit 4 alone achieves nothing, and the row stays hidden.
    OblTest::CObjectives objectives;
    objectives.Add(40, 4).target = 3;
    const struct {
        bool flag6, flag3, flag4, shown, rows;
    } cases[] = {
        {true, false, false, true, false}, {true, false, true, true, true},   {true, true, false, true, false},
        {false, true, false, true, true},  {false, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 6/3/4: " << c.flag6 << c.flag3 << c.flag4);
        events.events.clear();
        EventTest::CEvent& event = events.Add(5);
        event.dungeon = true;
        event.objectives = {40};
        event.flag6 = c.flag6;
        event.flag3 = c.flag3;
        event.flag4 = c.flag4;
        const FrameId panel = FrameCreate(parent, 0x30, 1, OblDungeonProc, nullptr);
        const FrameId row = FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST);
        ASSERT_NE(0u, row);
        EXPECT_EQ(c.shown, FrameIsShown(row));
        EXPECT_EQ(c.rows, FrameGetChild(row, OBL_DUNGEON_OBJECTIVE_FIRST) != 0);
        FrameDestroy(panel);
    }
}

// Rows stand 25 in from the title, 4 apart, below it by 10; an objective the
// module hides keeps its row hidden and out of the layout.
TEST_F(OblCatalogTest, TheDungeonPanelLaysOutItsEventRows) {
    OblTest::CObjectives objectives;
    objectives.Add(40, 4).target = 3;
    // State 1 is what hides this objective. Its row is still created and keeps the second code,
    // unlike an objective of a type without a row.
    objectives.Add(41, 4).state = 1;
    objectives.Add(42, 4).target = 2;
    for (uint32_t key : {5u, 6u}) {
        EventTest::CEvent& event = events.Add(key);
        event.dungeon = true;
        event.flag3 = true;
        event.objectives = {40, 41, 42};
    }
    const FrameId panel = FrameCreate(parent, 0x30, 1, OblDungeonProc, nullptr);
    FrameSetPlacement(panel, {0, 0}, {300, 400});
    Run(0.05f);
    const RectF self = FrameGetRect(panel);
    const FrameId title = FrameGetChild(panel, 0);
    const FrameId first = FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST);
    const FrameId second = FrameGetChild(panel, OBL_DUNGEON_ROW_FIRST + 1);
    ASSERT_TRUE(title && first && second);
    EXPECT_NEAR(34.0f, FrameGetRect(title).x0 - self.x0, 0.01f);
    EXPECT_NEAR(self.y1, FrameGetRect(title).y1, 0.01f);
    // The title's 34 plus 25.
    EXPECT_NEAR(59.0f, FrameGetRect(first).x0 - self.x0, 0.01f);
    EXPECT_NEAR(FrameGetRect(title).y0 - 10.0f, FrameGetRect(first).y1, 0.01f);
    EXPECT_NEAR(FrameGetRect(first).y0 - 4.0f, FrameGetRect(second).y1, 0.01f);

    const FrameId shown = FrameGetChild(first, OBL_DUNGEON_OBJECTIVE_FIRST);
    const FrameId hidden = FrameGetChild(first, OBL_DUNGEON_OBJECTIVE_FIRST + 1);
    const FrameId last = FrameGetChild(first, OBL_DUNGEON_OBJECTIVE_FIRST + 2);
    ASSERT_TRUE(shown && hidden && last);
    EXPECT_TRUE(FrameIsShown(shown));
    EXPECT_FALSE(FrameIsShown(hidden));
    // The third row follows directly below the first, so the hidden one between them takes neither
    // height nor spacing.
    EXPECT_NEAR(FrameGetRect(shown).y0, FrameGetRect(last).y1, 0.01f) << "no gap for the hidden row";
    const float name = FrameGetRect(FrameGetChild(first, 1)).y1 - FrameGetRect(FrameGetChild(first, 1)).y0;
    const float rows = FrameGetRect(shown).y1 - FrameGetRect(last).y0;
    // A row is as high as its name line plus its visible objectives, with nothing added between
    // them.
    EXPECT_NEAR(name + rows, FrameGetRect(first).y1 - FrameGetRect(first).y0, 0.01f);
    const float titleHeight = FrameGetRect(title).y1 - FrameGetRect(title).y0;
    const float rowHeight = FrameGetRect(first).y1 - FrameGetRect(first).y0;
    // The 4 is counted after the last row too, and 15 closes the panel. With a title of 20 and
    // rows of 50 the sum is 20 + 10 + 2 * 54 + 15 = 153.
    EXPECT_NEAR(titleHeight + 10.0f + 2.0f * (rowHeight + 4.0f) + 15.0f,
                FrameMeasureNativeSize(panel, {300.0f, 0.0f}).y, 0.01f);
    FrameDestroy(panel);
}

TEST_F(OblCatalogTest, TheDungeonPanelTakesItsHintAnchorsOnceTheirHolderGivesThemUp) {
    AnchorPointClearAll();
    // Stands in for another holder of anchor 5. The panel takes its two anchors together or not at
    // all, so anchor 6 stays free as well.
    AnchorPointSetFlags(5, ANCHOR_POINT_FLAG_SHOWN);
    const FrameId panel = FrameCreate(parent, 0x30, 1, OblDungeonProc, nullptr);
    FrameSetPlacement(panel, {10, 10}, {280, 100});
    Run(0.05f);
    EXPECT_FALSE(OblDungeonHoldsAnchors(panel));
    EXPECT_EQ(0u, AnchorPointGetFlags(6));

    AnchorPointSetFlags(5, 0);
    // Clearing the flags does not hand the anchors over; the update does, and the panel holds them
    // right after it without a frame in between.
    AnchorPointUpdate();
    EXPECT_TRUE(OblDungeonHoldsAnchors(panel));
    EXPECT_EQ(ANCHOR_POINT_FLAG_SHOWN, AnchorPointGetFlags(6));
    Vec2 centre = {};
    AnchorPointGet(&centre, 5);
    const RectF rect = FrameGetRect(panel);
    // The anchor lies at the horizontal middle of the panel: for a rect from 10 to 290 that is
    // 150.
    EXPECT_FLOAT_NEAR((rect.x0 + rect.x1) * 0.5f, centre.x);

    // A hidden panel gives the anchors up and takes them back when shown again. Both are checked
    // after a frame has run, whereas destroying it frees them at once.
    FrameShow(panel, false);
    Run(0.05f);
    EXPECT_FALSE(OblDungeonHoldsAnchors(panel));
    EXPECT_EQ(0u, AnchorPointGetFlags(5));
    FrameShow(panel, true);
    Run(0.05f);
    EXPECT_TRUE(OblDungeonHoldsAnchors(panel));
    FrameDestroy(panel);
    EXPECT_EQ(0u, AnchorPointGetFlags(5));
    EXPECT_EQ(0u, AnchorPointGetFlags(6));
}

}  // namespace

namespace {

// A marker with settable answers for the highlight tests; the defaults describe one that belongs
// to no event, is not excluded and is no story marker.
class CMapMarker final : public MarkerTest::CMarkerStub {
public:
    uint32_t GetEventId() const override { return eventKey; }
    bool HasDefFlag22() const override { return excluded; }
    bool IsQuestMarker() const override { return story; }
    uint32_t eventKey = 0;
    bool excluded = false;
    bool story = false;
};

TEST(OblHighlightTest, HoveredEntriesHighlightTheirOwnWorldMapItemsOnly) {
    WmmTest::CScope scope;
    CMapMarker ofEvent, otherEvent, excluded, story;
    ofEvent.eventKey = excluded.eventKey = 5;
    otherEvent.eventKey = 6;
    excluded.excluded = true;
    story.story = true;
    scope.world.eventStates = {{5, 2}, {6, 2}};
    uint32_t id = 1;
    // Ids are given out in this order: 1 is the marker of event 5, 2 that of event 6, 3 the
    // excluded one and 4 the story marker. The expected lists below rely on it.
    for (CMapMarker* marker : {&ofEvent, &otherEvent, &excluded, &story}) {
        WorldMapModel::MarkerFacts& facts = scope.world.AddMarker(id++);
        facts.eventId = marker->eventKey;
        facts.marker = marker;
    }
    // Opened after the markers are in the world, so the items built for the map include them.
    scope.context->Open();
    auto highlighted = [&] {
        std::vector<uint32_t> ids;
        uint32_t index = 0;
        // The index is a cursor that the call moves forward; null ends the walk.
        while (WorldMapModel::IWorldMapMarker* item = scope.context->GetNextMarker(&index))
            if (item->IsHighlighted())
                ids.push_back(item->GetMarkerId());
        return ids;
    };
    // Makes sure the items exist at all, since a missing item would look the same as one that is
    // not highlighted.
    ASSERT_TRUE(scope.context->HasMarker(1) && scope.context->HasMarker(4));
    OblHighlightEventItems(5, true);
    // Marker 3 belongs to event 5 too but is excluded, so it stays dark.
    EXPECT_EQ(std::vector<uint32_t>{1}, highlighted());
    OblHighlightStoryItems(true);
    // The two kinds are independent: switching the story items on leaves the highlight of the
    // event as it was.
    EXPECT_EQ((std::vector<uint32_t>{1, 4}), highlighted());
    OblHighlightEventItems(5, false);
    OblHighlightStoryItems(false);
    EXPECT_TRUE(highlighted().empty());
}

TEST(OblHighlightTest, TheHoverBroadcastCountsTheEntryAndItsTitleAsOne) {
    // The ids are plain numbers without frames behind them, as the function is tested purely on
    // what it compares. It returns 1 on entering the pair of entry and title, -1 on leaving it,
    // and 0 for a move within or outside it; 0 as an id means no frame.
    const FrameId self = 10, title = 11, other = 12;
    auto change = [&](FrameId now, FrameId before) {
        const FrameHoverMsg hover = {now, before};
        return OblHoverChange(self, title, FrameParam(&hover));
    };
    EXPECT_EQ(1, change(self, other));
    EXPECT_EQ(1, change(title, 0));
    EXPECT_EQ(0, change(title, self));
    EXPECT_EQ(0, change(self, title));
    EXPECT_EQ(-1, change(other, title));
    EXPECT_EQ(0, change(other, 0));
}

}  // namespace

namespace {

TEST_F(OblCatalogTest, OnlyFirstListEventsCarryTheBannerAndTheRevealingBackground) {
    events.Add(5).tracked = true;
    CreateCatalog();
    materials.requests.clear();
    Run(0.05f);
    EXPECT_LT(0u, materials.Count(465256, UI_SHADER_TEXTURED));
    EXPECT_LT(0u, materials.Count(465254, 25));
    // Collapsed, the background goes.
    OblEventFrameGet(FrameGetChild(catalog, OblCatalogEventCode(catalog, 5)))->SetCollapsed(true);
    materials.requests.clear();
    Run(0.05f);
    EXPECT_EQ(0u, materials.Count(465254, 25));
    FrameDestroy(catalog);
    events.Add(6);
    CreateCatalog();
    // Event 5 is still in the module and tracked, so the new tracker lists it as well. Taking it
    // out before drawing leaves event 6 alone, which must request neither file.
    events.Tell([](EventClient::IEventBroadcastNotify* l) { l->OnEventStopped(5, 0); });
    materials.requests.clear();
    Run(0.05f);
    EXPECT_EQ(0u, materials.Count(465256, UI_SHADER_TEXTURED));
    EXPECT_EQ(0u, materials.Count(465254, 25));
    FrameDestroy(catalog);
}

}  // namespace

namespace {

// A first-list event's background shows the art's columns 214 to 512 and
// rows 12 to 484 from the top as texture coordinates; its second layer
// reveals from the bottom of that band as the entry grows to 472.
TEST(OblEventBackground, TheLayersShowTheArtsBandInTextureCoordinates) {
    // The expected numbers are texels with y up, so the art's rows from the top are turned over:
    // 512 - 484 = 28 is the bottom of the band and 512 - 12 = 500 its top. Dividing by the art's
    // size gives texture coordinates.
    constexpr float S = Ui::ObjectiveList::OBL_MAJOR_BACKGROUND_SIZE;
    const struct {
        float height;
        float secondTop;  // the second layer's top, in y-up texels
    } cases[] = {{472.0f, 500.0f}, {100.0f, 128.0f}, {0.0f, 28.0f}, {900.0f, 512.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        RectF uv[2];
        // The first layer is the same for every height. The top of the second is 28 plus the
        // height: 100 gives 128, and 0 gives an empty strip at 28. A height of 900 would give 928
        // and is held at 512, the edge of the art, not at the 500 of the first layer.
        Ui::ObjectiveList::OblEventMajorBackgroundUv(c.height, uv);
        EXPECT_FLOAT_NEAR(214.0f / S, uv[0].x0);
        EXPECT_FLOAT_NEAR(28.0f / S, uv[0].y0);
        EXPECT_FLOAT_NEAR(1.0f, uv[0].x1);
        EXPECT_FLOAT_NEAR(500.0f / S, uv[0].y1);
        EXPECT_FLOAT_NEAR(214.0f / S, uv[1].x0);
        EXPECT_FLOAT_NEAR(28.0f / S, uv[1].y0);
        EXPECT_FLOAT_NEAR(1.0f, uv[1].x1);
        EXPECT_FLOAT_NEAR(c.secondTop / S, uv[1].y1);
    }
}

}  // namespace
