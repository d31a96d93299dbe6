/*
 * Checks when the marker tooltip adds an objective row to its text. The fixture gives the
 * controlled player one task with two sub-regions but registers an objective for only one of them,
 * so changing the stub marker's fields reaches each way the lookup can end.
 */
#include "Game/Ui/Widgets/ToolTip/TtMarker.h"

#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Marker/MarkerStub.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe the one combination that finds an objective; a test changes fields to
// break it.
class CRegionMarker final : public MarkerTest::CMarkerStub {
public:
    uint32_t GetTaskRegionId() const override { return task; }
    uint32_t GetSubRegionId() const override { return subRegion; }
    bool IsTaskRegionMarker() const override { return region; }
    uint32_t task = 50, subRegion = 2;
    bool region = true;
};

// The controlled player holds task 50 with sub-regions 1 and 2, whose
// objectives are 11 and 12; only objective 12 exists.
class MarkerTipTest : public SbTest::CControlledFixture {
protected:
    // The base fixture must run first, as it provides the context that holds player 2.
    void SetUp() override {
        CControlledFixture::SetUp();
        CharClient::CTaskMgr* tasks = m_context->PlayerFind(2)->GetTaskMgr();
        ASSERT_TRUE(tasks->CreateTaskRegion(50, 2));
        // The loop gives sub-region 1 the value 11 and sub-region 2 the value 12. Objective 11 is
        // left out on purpose, for the case of an unknown objective.
        for (uint32_t id = 1; id <= 2; ++id)
            ASSERT_TRUE(tasks->AddSubRegion(50, 10 + id, nullptr, 0, u"short", u"long", id));
        objectives.Add(12, 4);
    }
    // The parameter lives only for this call, which is enough because the tip reads it during
    // creation.
    FrameId Open(MarkerClient::IMarker* marker) {
        const Ui::ToolTip::TtMarkerParam param = {text.c_str(), marker};
        return FrameCreate(parent, 0x30, 0, Ui::ToolTip::TtMarkerProc, &param);
    }

    std::u16string text = TextEncodeId(46814);
    CharTest::CPlayerContent content;
    OblTest::CObjectives objectives;
};

TEST_F(MarkerTipTest, ATaskRegionMarkerShowsItsSubRegionsObjectiveUnderTheText) {
    CRegionMarker marker;
    const FrameId tip = Open(&marker);
    const FrameId row = FrameGetChild(tip, 2);
    ASSERT_NE(0u, row);
    // The row listens to its objective exactly once, and destroying the tip must remove that
    // listener, or the objective would keep a pointer to a dead row.
    EXPECT_EQ(1u, objectives.objectives[0].second->listeners.size());
    FrameDestroy(tip);
    EXPECT_TRUE(objectives.objectives[0].second->listeners.empty());
}

// A task of 0 stands for passing no marker. The other cases stop at successive points: the kind
// check, the objective context, the sub-region loop and the task lookup.
TEST_F(MarkerTipTest, WithoutAMatchingObjectiveOnlyTheTextShows) {
    const struct {
        const char* name;
        uint32_t task, subRegion;
        bool region;
    } CASES[] = {
        {"no marker", 0, 0, false},
        {"not a task region", 50, 2, false},
        {"objective the context does not know", 50, 1, true},
        {"sub-region the task does not hold", 50, 3, true},
        {"task the player does not have", 51, 2, true},
    };
    for (const auto& c : CASES) {
        CRegionMarker marker;
        marker.task = c.task;
        marker.subRegion = c.subRegion;
        marker.region = c.region;
        const FrameId tip = Open(c.task ? &marker : nullptr);
        EXPECT_NE(0u, FrameGetChild(tip, 0)) << c.name;
        EXPECT_EQ(0u, FrameGetChild(tip, 2)) << c.name;
        FrameDestroy(tip);
    }
}

}  // namespace
