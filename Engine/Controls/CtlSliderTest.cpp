#include "Engine/Controls/CtlSlider.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

// The track and thumb pieces a slider lays out, caught on their way to its
// own drawing.
std::vector<FrameContentPieceRec> s_pieces;

int32_t PieceRecordingSliderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CONTENT_PIECE)
        if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>();
            piece && (piece->piece == CTL_SLIDER_PIECE_TRACK || piece->piece == CTL_SLIDER_PIECE_THUMB))
            s_pieces.push_back(*piece);
    return CtlSliderProc(hdr, p1, p2);
}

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

// The track runs the slider's length at the default thickness 4 across its
// middle; the thumb (8 x 16) sits on its value's whole unit, from the left
// end or, upright, from the bottom. Track on layer 4, thumb on layer 5.
TEST_F(CtlSliderTest, TrackAndThumbSitOnTheValuesWholeUnit) {
    const struct {
        uint32_t styles;
        Vec2 size;
        int32_t value;
        RectF track, thumb;
    } cases[] = {
        {0, {100, 16}, 0, {0, 6, 100, 10}, {0, 0, 8, 16}},
        {0, {100, 16}, 5, {0, 6, 100, 10}, {46, 0, 54, 16}},
        {0, {100, 24}, 10, {0, 10, 100, 14}, {92, 4, 100, 20}},
        {CTL_SLIDER_STYLE_VERTICAL, {16, 100}, 0, {6, 0, 10, 100}, {4, 0, 12, 16}},
        {CTL_SLIDER_STYLE_VERTICAL, {24, 100}, 5, {10, 0, 14, 100}, {8, 42, 16, 58}},
    };
    for (const auto& c : cases) {
        CtlSliderRange range = {0, 10};
        const FrameId id = FrameCreate(parent, c.styles, 9, PieceRecordingSliderProc, &range);
        FrameSetPlacement(id, {0, 0}, c.size);
        FrameSendMsg(id, CTL_SLIDER_MSG_SET_VALUE, c.value, 0);
        s_pieces.clear();
        Frame();
        ASSERT_EQ(2u, s_pieces.size()) << c.value;
        const FrameContentPieceRec& track = s_pieces[0];
        const FrameContentPieceRec& thumb = s_pieces[1];
        EXPECT_EQ(CTL_SLIDER_PIECE_TRACK, track.piece);
        EXPECT_EQ(4, track.layer);
        EXPECT_EQ(CTL_SLIDER_PIECE_THUMB, thumb.piece);
        EXPECT_EQ(5, thumb.layer);
        const float got[2][4] = {{track.x0, track.y0, track.x1, track.y1}, {thumb.x0, thumb.y0, thumb.x1, thumb.y1}};
        const float want[2][4] = {{c.track.x0, c.track.y0, c.track.x1, c.track.y1},
                                  {c.thumb.x0, c.thumb.y0, c.thumb.x1, c.thumb.y1}};
        for (uint32_t r = 0; r < 2; ++r)
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_FLOAT_NEAR(want[r][i], got[r][i]) << "styles " << c.styles << " value " << c.value
                                                         << (r ? " thumb " : " track ") << i;
        FrameDestroy(id);
    }
}

// A press off the thumb's centre keeps that offset through the drag and
// the release: the thumb does not jump under the pointer.
TEST_F(CtlSliderTest, ADragKeepsThePressesOffsetFromTheThumbsCentre) {
    const FrameId id = Make(0, 100);
    notices.clear();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 7, 8);  // 3 right of the centre at 4
    EXPECT_EQ(0, Value(id));
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 50, 8);
    EXPECT_EQ(47, Value(id));  // int((50 - 3 - 4) / 92 * 100 + 0.5)
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 73, 8);
    EXPECT_EQ(72, Value(id));  // int((73 - 3 - 4) / 92 * 100 + 0.5), set without a change notice
    EXPECT_EQ((Got{{CTL_SLIDER_NOTIFY_PRESSED, 0}, {CTL_SLIDER_NOTIFY_CHANGED, 47}, {CTL_SLIDER_NOTIFY_RELEASED, 72}}),
              Taken());
    // The drag is over: a move without the button moves nothing.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 20, 8);
    EXPECT_EQ(72, Value(id));
}

// Beside the thumb, the held pointer is the target the steps walk to: it
// turns them back when it crosses the thumb; a pointer moved without the
// button held leaves the target alone.
TEST_F(CtlSliderTest, TheHeldPointerIsTheTargetOfTheSteps) {
    const FrameId id = Make(0, 10);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 96, 8);  // target 10
    EXPECT_EQ(1, Value(id));
    FrameTimerKill(id, 0);
    Timer(id);
    FrameTimerKill(id, 0);
    Timer(id);
    EXPECT_EQ(3, Value(id));
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 0, 96, 8);  // no button: the target stays 10
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 4, 8);   // held: the target becomes 0
    for (int i = 0; i < 20 && FrameTimerGetPending(id, 0) >= 0; ++i) {
        FrameTimerKill(id, 0);
        Timer(id);
    }
    EXPECT_EQ(0, Value(id));
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 4, 8);
    EXPECT_LT(FrameTimerGetPending(id, 0), 0.0f);
}

// The arrow keys are the slider's own; other keys go on to the default
// handling. Upright, the native size runs along y.
TEST_F(CtlSliderTest, ArrowKeysAreTakenAndAnUprightSliderMeasuresAlongY) {
    const FrameId id = Make(0, 10);
    EXPECT_EQ(1, Key(id, FRAME_MSG_KEY_DOWN, 30));
    EXPECT_EQ(1, Key(id, FRAME_MSG_KEY_DOWN, 29));
    EXPECT_EQ(0, Key(id, FRAME_MSG_KEY_DOWN, 13));
    CtlSliderRange range = {0, 10};
    const FrameId upright = FrameCreate(parent, CTL_SLIDER_STYLE_VERTICAL, 6, CtlSliderProc, &range);
    Frame();
    const Vec2 size = FrameMeasureNativeSize(upright, {500, 500});
    EXPECT_FLOAT_NEAR(8, size.x);
    EXPECT_FLOAT_NEAR(40, size.y);
}

// A press counts as on the thumb from its left and bottom edges up to, not
// including, its right and top ones: only then does the pointer drag it. A
// release before the next step kills the step timer.
TEST_F(CtlSliderTest, APressIsOnTheThumbInsideItsEdgesAndAReleaseEndsTheSteps) {
    const struct {
        float x, y;
        bool onThumb;
    } presses[] = {{46, 8, true}, {53.9f, 8, true}, {54, 8, false}, {45.9f, 8, false},
                   {50, 0, true}, {50, 15.9f, true}, {50, 16, false}};
    for (const auto& press : presses) {
        const FrameId id = Make(0, 10);
        FrameSendMsg(id, CTL_SLIDER_MSG_SET_VALUE, 5, 0);  // the thumb {46, 0, 54, 16}
        Frame();
        Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, press.x, press.y);
        EXPECT_EQ(5, Value(id)) << press.x << ", " << press.y;  // half a unit or less away: no step
        Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, press.x + 30, press.y);
        EXPECT_EQ(press.onThumb ? 8 : 5, Value(id)) << press.x << ", " << press.y;
        Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, press.x + 30, press.y);
        FrameDestroy(id);
    }
    const FrameId id = Make(0, 10);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 96, 8);
    EXPECT_GE(FrameTimerGetPending(id, 0), 0.0f);
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 96, 8);
    EXPECT_LT(FrameTimerGetPending(id, 0), 0.0f);
    EXPECT_EQ(1, Value(id));
}

// A value set by a key or a drag is drawn at the next frame.
TEST_F(CtlSliderTest, AChangedValueIsDrawnAtTheNextFrame) {
    CtlSliderRange range = {0, 10};
    const FrameId id = FrameCreate(parent, 0, 9, PieceRecordingSliderProc, &range);
    FrameSetPlacement(id, {0, 0}, {100, 16});
    Frame();
    Key(id, FRAME_MSG_KEY_DOWN, 30);
    s_pieces.clear();
    Frame();
    ASSERT_EQ(2u, s_pieces.size());
    EXPECT_FLOAT_NEAR(9.2f, s_pieces[1].x0);
}

// A parent may destroy the slider on any of its notices: the slider then
// stops at once, touching nothing of its own.
TEST_F(CtlSliderTest, AParentThatDestroysTheSliderOnANoticeEndsItsHandling) {
    enum Event { PRESS_ON_THUMB, PRESS_BESIDE, TIMER, DRAG, RELEASE, KEY };
    for (const Event event : {PRESS_ON_THUMB, PRESS_BESIDE, TIMER, DRAG, RELEASE, KEY}) {
        const FrameId id = Make(0, 10);
        const uint32_t fatal = event == PRESS_ON_THUMB || event == PRESS_BESIDE ? CTL_SLIDER_NOTIFY_PRESSED
                               : event == RELEASE                            ? CTL_SLIDER_NOTIFY_RELEASED
                                                                              : CTL_SLIDER_NOTIFY_CHANGED;
        if (event == TIMER) {
            Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 96, 8);
        } else if (event == DRAG || event == RELEASE) {
            Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 4, 8);
        }
        onNotice = [id, fatal](const CtlTest::Notice& n) {
            if (n.notifyId == fatal && FrameIsValid(id))
                FrameDestroy(id);
        };
        switch (event) {
            case PRESS_ON_THUMB:
                Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 4, 8);
                break;
            case PRESS_BESIDE:
                Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 96, 8);
                break;
            case TIMER:
                FrameTimerKill(id, 0);
                Timer(id);
                break;
            case DRAG:
                Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1, 60, 8);
                break;
            case RELEASE:
                Mouse(id, FRAME_MSG_MOUSE_UP, 0, true, 0, 60, 8);
                break;
            case KEY:
                Key(id, FRAME_MSG_KEY_DOWN, 30);
                break;
        }
        EXPECT_FALSE(FrameIsValid(id)) << event;
        onNotice = nullptr;
        if (FrameIsValid(id))
            FrameDestroy(id);
    }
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
