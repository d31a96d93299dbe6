#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"

#include "Engine/Frame/FrInternal.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::ObjectiveList;

class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

class OblTaskTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        AuContextSet(&au);
        FrameRegisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &OblTaskTest::OnAnnouncement, this);
        tasks = m_context->PlayerFind(2)->GetTaskMgr();
        ASSERT_TRUE(tasks->CreateTaskRegion(50, 2));
        const std::u16string progress = TextEncodeId(46000);  // the announced text is a coded one
        for (uint32_t id = 1; id <= 2; ++id)
            ASSERT_TRUE(tasks->AddSubRegion(50, 0, nullptr, 0, progress.c_str(), u"long", id));
        ASSERT_TRUE(tasks->TrackSubRegion(50, 1, true));
    }
    void TearDown() override {
        FrameUnregisterBroadcast(Ui::UI_MSG_ANNOUNCEMENT_REQUEST, &OblTaskTest::OnAnnouncement, this);
        CControlledFixture::TearDown();
        AuContextSet(nullptr);
    }
    static void OnAnnouncement(uint32_t, const void* param, void* user) {
        static_cast<OblTaskTest*>(user)->announced.push_back(
            static_cast<const Ui::AnnouncementRequestRec*>(param)->bannerAnchor);
        static_cast<OblTaskTest*>(user)->colours.push_back(OblTest::AnnouncedRgba(param));
        const auto* rec = static_cast<const Ui::AnnouncementRequestRec*>(param);
        static_cast<OblTaskTest*>(user)->placing.push_back({rec->bannerFlags, rec->queueAnchor, rec->queueFlags});
    }
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.5f)
            ui.Frame(std::min(seconds, 0.5f));
    }
    FrameId Row(uint32_t subRegion = 1) const {
        const FrameId entry = FrameGetChild(catalog, OBL_CHILD_TASKS);
        const CharClient::CTaskRegion* region = tasks->GetActiveTaskRegion(50);
        return entry && region ? OblTaskRowOf(entry, region->FindSubRegion(subRegion)) : 0;
    }

    CharTest::CPlayerContent content;
    CRecordingAu au;
    CharClient::CTaskMgr* tasks = nullptr;
    FrameId catalog = 0;
    std::vector<uint32_t> announced;
    std::vector<std::array<uint8_t, 4>> colours;
    std::vector<std::array<uint32_t, 3>> placing;  // banner flags, queue anchor and flags
};

TEST_F(OblTaskTest, TheFourthProgressIsNotAnnouncedButKeepsTheRowOpen) {
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    ASSERT_NE(0u, FrameGetChild(catalog, OBL_CHILD_TASKS));
    ASSERT_NE(0u, Row());
    EXPECT_EQ(std::vector<uint32_t>{148}, au.cues);  // the row came
    // The second sub-region is not where the player is: no row.
    EXPECT_EQ(0u,
              OblTaskRowOf(FrameGetChild(catalog, OBL_CHILD_TASKS), tasks->GetActiveTaskRegion(50)->FindSubRegion(2)));
    for (int i = 0; i < 4; ++i) {
        Run(50.0f);
        ASSERT_TRUE(tasks->NotifySubRegionEvent(50, 1, 0));
    }
    EXPECT_EQ((std::vector<uint32_t>{10, 10, 10}), announced);
    EXPECT_EQ((std::vector<std::array<uint8_t, 4>>(3, OblTest::ANNOUNCED_GOLD)), colours);
    EXPECT_EQ((std::vector<std::array<uint32_t, 3>>(3, {120u, 55u, 24u})), placing);
    Run(50.0f);
    EXPECT_FALSE(OblTaskRowIsCollapsed(Row()));  // 50 s after the fourth progress
    Run(11.0f);
    EXPECT_TRUE(OblTaskRowIsCollapsed(Row()));
    // Leaving the sub-region removes the row at once.
    ASSERT_TRUE(tasks->TrackSubRegion(50, 1, false));
    EXPECT_EQ(0u, Row());
    // The region's entry publishes its hint anchor while it exists.
    EXPECT_EQ(ANCHOR_POINT_FLAG_SHOWN, AnchorPointGetFlags(10));
    FrameDestroy(catalog);
    EXPECT_EQ(0u, AnchorPointGetFlags(10));
}

// A progress is announced by its own task's row only (the catalog's refresh
// reopens every row, so the timers are no sign). A row made again on
// re-entry announces afresh.
TEST_F(OblTaskTest, AProgressIsAnnouncedByItsOwnRowOnly) {
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    ASSERT_TRUE(tasks->TrackSubRegion(50, 2, true));
    const FrameId first = Row(1);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, Row(2));
    ASSERT_TRUE(tasks->NotifySubRegionEvent(50, 2, 0));
    EXPECT_EQ(1u, announced.size());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(tasks->NotifySubRegionEvent(50, 1, 0));
    ASSERT_EQ(4u, announced.size());  // row 1's three of its own
    ASSERT_TRUE(tasks->TrackSubRegion(50, 1, false));
    ASSERT_TRUE(tasks->TrackSubRegion(50, 1, true));
    ASSERT_NE(0u, Row(1));
    EXPECT_NE(first, Row(1));
    ASSERT_TRUE(tasks->NotifySubRegionEvent(50, 1, 0));
    EXPECT_EQ(5u, announced.size());
    FrameDestroy(catalog);
}

// The catalog's refresh reaches the first region's entry only: a row of a
// second region stays open after its progress by its own refresh.
TEST_F(OblTaskTest, ASecondRegionsRowStaysOpenAfterItsProgress) {
    ASSERT_TRUE(tasks->CreateTaskRegion(51, 1));
    const std::u16string progress = TextEncodeId(46001);
    ASSERT_TRUE(tasks->AddSubRegion(51, 0, nullptr, 0, progress.c_str(), u"long", 1));
    ASSERT_TRUE(tasks->TrackSubRegion(51, 1, true));
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    const FrameId entry = FrameGetChild(catalog, OBL_CHILD_TASKS + 1);
    ASSERT_NE(0u, entry);
    const FrameId row = OblTaskRowOf(entry, tasks->GetActiveTaskRegion(51)->FindSubRegion(1));
    ASSERT_NE(0u, row);
    Run(50.0f);
    ASSERT_TRUE(tasks->NotifySubRegionEvent(51, 1, 0));
    Run(50.0f);
    EXPECT_FALSE(OblTaskRowIsCollapsed(row));
    Run(11.0f);
    EXPECT_TRUE(OblTaskRowIsCollapsed(row));
    FrameDestroy(catalog);
}

// The row's attention ring sits on its title's left edge from the first
// layout on.
TEST_F(OblTaskTest, TheRowsAttentionRingSitsOnItsTitlesLeftEdge) {
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    FrameSetPlacement(catalog, {0, 0}, {300, 600});
    ui.Frame(0.05f);
    const FrameId row = Row();
    ASSERT_NE(0u, row);
    OblTest::ExpectRingOnLeftEdge(FrameGetChild(row, 0), FrameGetChild(row, 1));
    FrameDestroy(catalog);
}

uint32_t MouseBits(FrameId frame) {
    const Frame::CFrame* found = Frame::FrFind(frame);
    return found ? found->mouseEnable : ~0u;
}

// A row closed by its timer still takes clicks on its title. A click on the
// title, or a press on the closed row, opens or closes it on a map of type 5
// only, and a click's close takes the title's clicks away.
TEST_F(OblTaskTest, AClickTogglesTheRowOnMapType5Only) {
    MissionTest::CSlot mission;
    mission.SetMap(30);
    OblTest::CObjectives objectives;
    OblTest::CFakeObjective& counter = objectives.Add(0, 4);  // the sub-regions' objective
    counter.target = 3;
    counter.bar = true;
    for (const uint32_t mapType : {5u, 4u, 6u}) {
        SCOPED_TRACE(mapType);
        content.mapType = mapType;
        catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
        FrameSetPlacement(catalog, {0, 0}, {300, 600});
        const FrameId row = Row();
        ASSERT_NE(0u, row);
        const FrameId title = FrameGetChild(row, 1);
        const FrameId objective = FrameGetChild(row, OBL_TASK_ROW_OBJECTIVE);
        ASSERT_TRUE(title && objective);
        Run(0.5f);
        const float open = FrameGetSize(row).y;
        const float objectiveHeight = FrameGetSize(objective).y;
        ASSERT_GT(objectiveHeight, 1.0f);
        Run(61.0f);
        ASSERT_TRUE(OblTaskRowIsCollapsed(row));
        EXPECT_FALSE(FrameIsShown(objective));
        EXPECT_EQ(0x11u, MouseBits(title));
        EXPECT_NEAR(open - objectiveHeight - 5.0f, FrameGetSize(row).y, 0.5f);

        const bool toggles = mapType == 5;
        FrameNotifyParent(objective, 3, 0, nullptr);  // not the title
        EXPECT_TRUE(OblTaskRowIsCollapsed(row));
        Mouse(title, FRAME_MSG_MOUSE_DOWN, 0, true);
        EXPECT_EQ(!toggles, OblTaskRowIsCollapsed(row));
        EXPECT_EQ(toggles, FrameIsShown(objective));
        Mouse(title, FRAME_MSG_MOUSE_DOWN, 0, true);
        EXPECT_TRUE(OblTaskRowIsCollapsed(row));
        EXPECT_EQ(toggles ? 0u : 0x11u, MouseBits(title));
        Mouse(row, FRAME_MSG_MOUSE_DOWN, 1, true);  // not the left button
        EXPECT_TRUE(OblTaskRowIsCollapsed(row));
        Mouse(row, FRAME_MSG_MOUSE_DOWN, 0, true);
        EXPECT_EQ(!toggles, OblTaskRowIsCollapsed(row));
        EXPECT_EQ(0x11u, MouseBits(title));
        // A progress opens the row wherever it is.
        ASSERT_TRUE(tasks->NotifySubRegionEvent(50, 1, 0));
        EXPECT_FALSE(OblTaskRowIsCollapsed(row));
        Run(0.5f);
        EXPECT_NEAR(open, FrameGetSize(row).y, 0.5f);
        FrameDestroy(catalog);
    }
}

// Hovering a closed row offers its tip, once; an open row offers none. The
// row measures 15 more than its header, and its objective with 5 more
// while open.
TEST_F(OblTaskTest, AClosedRowOffersItsTipAndMeasuresWithoutItsObjective) {
    OblTest::CObjectives objectives;
    OblTest::CFakeObjective& counter = objectives.Add(0, 4);
    counter.target = 3;
    counter.bar = true;
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    const FrameId row = Row();
    ASSERT_NE(0u, row);
    const auto children = [&] {
        TFArray<FrameId> ids;
        Frame::FrChildIds(Frame::FrFind(row), &ids);
        return ids.Count();
    };
    const auto height = [&] { return FrameMeasureNativeSize(row, {280.0f, 0.0f}).y; };
    const Vec2 level = FrameMeasureNativeSize(FrameGetChild(row, 2), {236.0f, 0.0f});
    const float header =
        std::max(level.y, FrameMeasureNativeSize(FrameGetChild(row, 1), {226.0f - level.x, 0.0f}).y);
    const float bar = FrameMeasureNativeSize(FrameGetChild(row, OBL_TASK_ROW_OBJECTIVE), {255.0f, 0.0f}).y;
    ASSERT_GT(bar, 1.0f);
    EXPECT_NEAR(15.0f + header + bar + 5.0f, height(), 0.01f);
    Mouse(row, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ(0u, FrameGetChild(row, 4));

    Run(61.0f);
    ASSERT_TRUE(OblTaskRowIsCollapsed(row));
    EXPECT_NEAR(15.0f + header, height(), 0.01f);
    Mouse(row, FRAME_MSG_MOUSE_OVER, 0, false);
    EXPECT_EQ(0u, FrameGetChild(row, 4));
    Mouse(row, FRAME_MSG_MOUSE_OVER, 0, true);
    const FrameId tip = FrameGetChild(row, 4);
    ASSERT_NE(0u, tip);
    const uint32_t count = children();
    Mouse(row, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ(count, children());
    EXPECT_EQ(tip, FrameGetChild(row, 4));
    FrameDestroy(catalog);
}

// The region's entry stacks its rows 5 apart and measures them 10 narrower.
TEST_F(OblTaskTest, TheEntryStacksItsRowsFiveApart) {
    OblTest::CObjectives objectives;
    objectives.Add(0, 4).bar = true;
    ASSERT_TRUE(tasks->TrackSubRegion(50, 2, true));
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    FrameSetPlacement(catalog, {0, 0}, {300, 600});
    Run(0.5f);
    const FrameId entry = FrameGetChild(catalog, OBL_CHILD_TASKS);
    const FrameId first = Row(1), second = Row(2);
    ASSERT_TRUE(entry && first && second);
    const float h1 = FrameMeasureNativeSize(first, {290.0f, 0.0f}).y;
    const float h2 = FrameMeasureNativeSize(second, {290.0f, 0.0f}).y;
    ASSERT_GT(h1, 1.0f);
    const Vec2 size = FrameMeasureNativeSize(entry, {300.0f, 0.0f});
    EXPECT_NEAR(300.0f, size.x, 0.01f);
    EXPECT_NEAR(h1 + 5.0f + h2 + 5.0f, size.y, 0.01f);
    // Rects grow upwards: y1 is the top.
    const RectF box = FrameGetRect(entry), a = FrameGetRect(first), b = FrameGetRect(second);
    EXPECT_NEAR(box.y1 - 5.0f, a.y1, 0.5f);
    EXPECT_NEAR(a.y0 - 5.0f, b.y1, 0.5f);
    FrameDestroy(catalog);
}

TEST_F(OblTaskTest, TasksCompletedTogetherAreAnnouncedNewestFirst) {
    catalog = FrameCreate(parent, 0x10, 18, OblCatalogProc, nullptr);
    ASSERT_TRUE(tasks->CompleteSubRegion(50, 1, 1, 2, 3));
    const FrameId first = FrameGetChild(catalog, OBL_CHILD_TASK_COMPLETE);
    ASSERT_NE(0u, first);
    EXPECT_EQ(0u, Row());  // the completed task's row is gone
    ASSERT_TRUE(tasks->CompleteSubRegion(50, 2, 4, 5, 6));
    EXPECT_EQ(first, FrameGetChild(catalog, OBL_CHILD_TASK_COMPLETE));  // it waits
    Mouse(first, FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(first, FRAME_MSG_MOUSE_UP, 0, true);
    const FrameId second = FrameGetChild(catalog, OBL_CHILD_TASK_COMPLETE);
    ASSERT_NE(0u, second);
    EXPECT_NE(first, second);
    FrameDestroy(catalog);
}

TEST_F(OblTaskTest, TheCompletionLinesUpItsNameUnderTheTextAndCentresTheRewards) {
    // Two rewards each time: the meters of the values given, side by side.
    const struct {
        TaskCompleteInfo record;
        int32_t left, right, missing;
    } cases[] = {{{5, 7, 0, 0, u"Clear the fields"}, 3, 4, 5}, {{5, 0, 9, 0, u"Clear the fields"}, 3, 5, 4}};
    for (const auto& c : cases) {
        const FrameId shown = FrameCreate(parent, 0x30, 2, OblTaskCompleteProc, &c.record);
        ASSERT_NE(0u, shown);
        FrameSetPlacement(shown, {200, 100}, {400, 120});
        Run(0.1f);
        const RectF frame = FrameGetRect(shown);
        const RectF text = FrameGetRect(FrameGetChild(shown, 2));
        const RectF name = FrameGetRect(FrameGetChild(shown, 0));
        // Rects grow upwards: y1 is the top.
        EXPECT_NEAR(frame.x0 + 32.0f, text.x0, 0.5f);
        EXPECT_NEAR(frame.y1 - 10.0f, text.y1, 0.5f);
        // The name sits under the completion text, in by 25 more.
        EXPECT_NEAR(text.x0 + 25.0f, name.x0, 0.5f);
        EXPECT_NEAR(text.y0 - 10.0f, name.y1, 0.5f);
        EXPECT_EQ(0u, FrameGetChild(shown, c.missing)) << c.missing;
        const RectF first = FrameGetRect(FrameGetChild(shown, c.left));
        const RectF second = FrameGetRect(FrameGetChild(shown, c.right));
        // 10 apart, centred across the texts' width and in the height left 8 under the name.
        EXPECT_NEAR(first.x1 + 10.0f, second.x0, 0.5f) << c.right;
        EXPECT_NEAR(first.x0 - (frame.x0 + 32.0f), frame.x1 - second.x1, 0.5f) << c.right;
        EXPECT_NEAR((frame.y0 + name.y0 - 8.0f) * 0.5f, (first.y0 + first.y1) * 0.5f, 0.25f) << c.right;
        FrameDestroy(shown);
    }
}

}  // namespace
