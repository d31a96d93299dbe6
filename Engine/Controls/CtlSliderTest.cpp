#include "Engine/Controls/CtlSlider.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class CtlSliderTest : public CtlTest::CFixture {
protected:
    // 100 x 16 with the default metrics: a track length of 92 along x.
    FrameId Make(int32_t min, int32_t max) {
        CtlSliderRange range = {min, max};
        const FrameId id = FrameCreate(parent, 0, 5, CtlSliderProc, &range);
        FrameSetPlacement(id, {0, 0}, {100, 16});
        Frame();
        return id;
    }
    static int32_t Value(FrameId id) {
        int32_t value = -1;
        FrameSendMsg(id, CTL_SLIDER_MSG_GET_VALUE, 0, &value);
        return value;
    }
    void Timer(FrameId id) {
        FrameTimerMsg msg = {0, FrameTimerGetPending(id, 0)};
        Send(id, FRAME_MSG_TIMER, &msg);
    }
    std::vector<std::pair<uint32_t, uint32_t>> Taken() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const CtlTest::Notice& n : notices)
            out.emplace_back(n.notifyId, n.value);
        notices.clear();
        return out;
    }
    using Got = std::vector<std::pair<uint32_t, uint32_t>>;
};

TEST_F(CtlSliderTest, NativeSizeFollowsTheRange) {
    const FrameId id = Make(0, 10);
    const Vec2 size = FrameMeasureNativeSize(id, {500, 500});
    EXPECT_FLOAT_NEAR(80, size.x);
    EXPECT_FLOAT_NEAR(16, size.y);
}

TEST_F(CtlSliderTest, PressBesideTheThumbStepsNowThenAfterAQuarterThenAtTheRangeRate) {
    const FrameId id = Make(0, 10);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 50, 8);  // fraction (50 - 4) / 92 = 0.5
    EXPECT_EQ((Got{{CTL_SLIDER_NOTIFY_PRESSED, 0}, {CTL_SLIDER_NOTIFY_CHANGED, 1}}), Taken());
    EXPECT_FLOAT_NEAR(0.25f, FrameTimerGetPending(id, 0));
    std::vector<int32_t> values;
    for (int i = 0; i < 10 && FrameTimerGetPending(id, 0) >= 0; ++i) {
        const float delay = FrameTimerGetPending(id, 0);
        FrameTimerKill(id, 0);
        Timer(id);
        values.push_back(Value(id));
        if (FrameTimerGetPending(id, 0) >= 0) {
            EXPECT_FLOAT_NEAR(0.1f, FrameTimerGetPending(id, 0)) << delay;
        }
    }
    // It walks to the press and stops there.
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 5, 5}), values);
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 50, 8);
    EXPECT_EQ(CTL_SLIDER_NOTIFY_RELEASED, Taken().back().first);
}

TEST_F(CtlSliderTest, DragSetsWholeUnitsAndAPressOnTheThumbDoesNotMoveIt) {
    const FrameId id = Make(0, 10);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 6, 8);  // on the thumb {0, 8}, 2 right of its centre
    EXPECT_EQ((Got{{CTL_SLIDER_NOTIFY_PRESSED, 0}}), Taken());
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 6 + 92 * 0.42f, 8);
    EXPECT_EQ(4, Value(id));  // 0 + int(0.42 * 10 + 0.5)
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 6 + 92 * 0.46f, 8);
    EXPECT_EQ(5, Value(id));
    EXPECT_EQ((Got{{CTL_SLIDER_NOTIFY_CHANGED, 4}, {CTL_SLIDER_NOTIFY_RELEASED, 5}}), Taken());
}

TEST_F(CtlSliderTest, TheThumbsCentreFollowsThePointerAlongItsTrack) {
    // Range {0, 100}: one unit per 0.92 along the 92 of track, so the half
    // thumb taken off the pointer shows in the value.
    const FrameId flat = Make(0, 100);
    Mouse(flat, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 4, 8);  // the thumb's centre
    Mouse(flat, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 50, 8);
    EXPECT_EQ(50, Value(flat));
    Mouse(flat, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 27, 8);
    EXPECT_EQ(25, Value(flat));
    Mouse(flat, FRAME_MSG_MOUSE_UP, 0, true, 0, 27, 8);

    // Upright: 16 x 100, the 16-high thumb at the bottom, 84 of track.
    CtlSliderRange range = {0, 100};
    const FrameId upright = FrameCreate(parent, CTL_SLIDER_STYLE_VERTICAL, 6, CtlSliderProc, &range);
    FrameSetPlacement(upright, {0, 0}, {16, 100});
    Frame();
    Mouse(upright, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 8, 8);
    Mouse(upright, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 8, 50);
    EXPECT_EQ(50, Value(upright));
    Mouse(upright, FRAME_MSG_MOUSE_UP, 0, true, 0, 8, 50);

    // A slider no wider than its thumb has no track: it stays at its minimum.
    range = {3, 9};
    const FrameId narrow = FrameCreate(parent, 0, 7, CtlSliderProc, &range);
    FrameSetPlacement(narrow, {0, 0}, {8, 16});
    Frame();
    Mouse(narrow, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 4, 8);
    Mouse(narrow, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 40, 8);
    EXPECT_EQ(3, Value(narrow));
    Mouse(narrow, FRAME_MSG_MOUSE_UP, 0, true, 0, 40, 8);
    EXPECT_EQ(3, Value(narrow));
}

TEST_F(CtlSliderTest, APressPastTheEndStepsToTheEndAndStops) {
    const FrameId id = Make(0, 2);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 99, 8);
    EXPECT_EQ(1, Value(id));
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1, 300, 8);  // the held pointer goes on past the end
    for (int i = 0; i < 5 && FrameTimerGetPending(id, 0) >= 0; ++i) {
        FrameTimerKill(id, 0);
        Timer(id);
    }
    EXPECT_EQ(2, Value(id));
    EXPECT_LT(FrameTimerGetPending(id, 0), 0.0f) << "no timer once the thumb is at the end";
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, false, 0, 300, 8);
}

TEST_F(CtlSliderTest, KeysStepOneUnitAndStopAtTheEnds) {
    const FrameId id = Make(0, 2);
    notices.clear();
    Key(id, FRAME_MSG_KEY_DOWN, 30);
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    Key(id, FRAME_MSG_KEY_DOWN, 28);
    EXPECT_EQ(2, Value(id));
    Key(id, FRAME_MSG_KEY_DOWN, 29);
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    Key(id, FRAME_MSG_KEY_DOWN, 31);
    EXPECT_EQ(0, Value(id));
    EXPECT_EQ((Got{{4, 1}, {4, 2}, {4, 1}, {4, 0}}), Taken());
}

TEST_F(CtlSliderTest, EmptyRangeKeepsTheThumbAtTheStartAndNeverSteps) {
    const FrameId id = FrameCreate(parent, 0, 5, CtlSliderProc, 0);  // range {0, 0}
    FrameSetPlacement(id, {0, 0}, {100, 16});
    Frame();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 80, 8);
    EXPECT_LT(FrameTimerGetPending(id, 0), 0.0f);
    Timer(id);
    Key(id, FRAME_MSG_KEY_DOWN, 30);
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 90, 8);
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 90, 8);
    FrameSendMsg(id, CTL_SLIDER_MSG_SET_VALUE, 0, 0);
    Frame();
    EXPECT_EQ(0, Value(id));
    EXPECT_FLOAT_NEAR(0, FrameMeasureNativeSize(id, {500, 500}).x);
    CtlSliderRange range = {3, 3};
    FrameSendMsg(id, CTL_SLIDER_MSG_SET_RANGE, &range, 0);
    EXPECT_EQ(3, Value(id));
}

TEST_F(CtlSliderTest, PiecesDrawTrackAndThumbGreyedWhenDisabled) {
    const FrameId id = Make(0, 10);
    Frame();
    EXPECT_EQ((std::vector<uint32_t>{0xFFC8C8C8u, 0xFF808080u}), DrawnColours());
    FrameEnable(id, false);
    FrameInvalidateContent(id);
    Frame();
    EXPECT_EQ((std::vector<uint32_t>{0xFFC8C8C8u, 0xFFC8C8C8u}), DrawnColours());
}

}  // namespace
