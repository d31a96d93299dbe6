/*
 * Checks the segment's drawing rules in two ways: the pass builder is called directly with chosen
 * states, times and fills, and a live frame is then driven by messages and frame ticks. The direct
 * calls need no frame, since state, mode, time, fill and opacity are all arguments. The frame test
 * follows one segment from idle through running and finished to stopped.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::SkillProgress;

TEST(SkillProgressSegment, PassesByState) {
    SegmentPass p[SEGMENT_PASSES_MAX];
    ASSERT_EQ(1u, SkillProgressSegmentPasses(SEGMENT_STATE_IDLE, 5, 0, 0, 0.5f, p));
    EXPECT_EQ(111807u, p[0].file);
    EXPECT_FLOAT_NEAR(0.25f, p[0].alpha);

    ASSERT_EQ(4u, SkillProgressSegmentPasses(SEGMENT_STATE_RUNNING, 0, 0, 0.4f, 1.0f, p));
    EXPECT_EQ(111809u, p[1].file);
    EXPECT_FLOAT_NEAR(0.4f, p[1].fraction);
    EXPECT_TRUE(p[2].glow && p[3].glow);
    ASSERT_EQ(4u, SkillProgressSegmentPasses(SEGMENT_STATE_RUNNING, 1, 0, 0.4f, 1.0f, p));
    EXPECT_EQ(111810u, p[1].file);

    // Finished: the fill fades over 0.7 s, the second glow over 0.4 s; a
    // cast segment (mode 0) keeps its fill.
    ASSERT_EQ(4u, SkillProgressSegmentPasses(SEGMENT_STATE_FINISHED, 1, 0.35f, 1.0f, 1.0f, p));
    // At 0.35 s the 0.7 s fade is half done, while the 0.4 s fade has 1 - 0.35 / 0.4 = 0.125 left.
    EXPECT_FLOAT_NEAR(0.5f, p[1].alpha);
    EXPECT_FLOAT_NEAR(0.5f, p[2].alpha);
    EXPECT_NEAR(0.125f, p[3].alpha, 1e-5f);
    SkillProgressSegmentPasses(SEGMENT_STATE_FINISHED, 0, 0.35f, 1.0f, 1.0f, p);
    EXPECT_FLOAT_NEAR(1.0f, p[1].alpha);

    // Stopped: a flash, a settling, then the stopped look.
    EXPECT_EQ(7u, SkillProgressSegmentPasses(SEGMENT_STATE_STOPPED, 1, 0.075f, 1.0f, 1.0f, p));
    // The three sample times land in different phases: 0.075 s gives seven passes, 0.9 s five and
    // 2.0 s two.
    EXPECT_FLOAT_NEAR(0.5f, p[3].param);
    EXPECT_TRUE(p[4].paramsD);
    EXPECT_EQ(5u, SkillProgressSegmentPasses(SEGMENT_STATE_STOPPED, 1, 0.9f, 1.0f, 1.0f, p));
    EXPECT_FLOAT_NEAR(0.25f, p[1].alpha);
    EXPECT_EQ(2u, SkillProgressSegmentPasses(SEGMENT_STATE_STOPPED, 1, 2.0f, 1.0f, 1.0f, p));
    EXPECT_EQ(111809u, p[1].file);

    uint32_t files[2];
    EXPECT_TRUE(SkillProgressSegmentArt(4, files));
    EXPECT_EQ(111819u, files[0]);
    // Valid modes run from 0 to SEGMENT_MODES - 1, so 6 is the first one refused.
    EXPECT_FALSE(SkillProgressSegmentArt(6, files));
}

class SegmentFrameTest : public CtlTest::CFixture {
protected:
    McTest::CRecordingMaterialCache materials;
};

TEST_F(SegmentFrameTest, RunsFinishesAndStops) {
    const FrameId id = FrameCreate(parent, 0x10, 1, &CSkillProgressSegmentFrame::Proc, nullptr);
    FrameSetPlacement(id, {0, 0}, {200, 50});
    CSkillProgressSegmentFrame* segment = CSkillProgressSegmentFrame::FromFrameId(id);
    // With a span of 0.5 s, the first tick of 0.25 s fills half; the second brings the time to
    // 0.75 s, which must be held at 1.
    const SegmentData data = {0.0f, 0.5f, 0.5f};
    FrameSendMsg(id, SEGMENT_MSG_SET_DATA, &data, nullptr);
    // Finishing an idle segment changes nothing.
    FrameSendMsg(id, SEGMENT_MSG_FINISH, nullptr, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_IDLE), segment->GetState());
    FrameSendMsg(id, SEGMENT_MSG_START, nullptr, nullptr);
    ui.Frame(0.25f);
    EXPECT_NEAR(0.5f, segment->Fraction(), 1e-4f);
    ui.Frame(0.5f);
    EXPECT_FLOAT_NEAR(1.0f, segment->Fraction());
    FrameSendMsg(id, SEGMENT_MSG_FINISH, nullptr, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_FINISHED), segment->GetState());
    // Dropping the earlier requests makes the count below cover a single frame of the finished
    // state.
    materials.requests.clear();
    ui.Frame();
    EXPECT_EQ(1u, materials.Count(111807, 33));
    FrameSendMsg(id, SEGMENT_MSG_STOP, nullptr, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(SEGMENT_STATE_STOPPED), segment->GetState());
}

}  // namespace
