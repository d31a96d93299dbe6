/*
 * Exercises frame timers and the dialog handles through the same harness, with handlers registered
 * in procs answering or recording the messages that frames receive. The timer tests set timers,
 * step the clock and compare the recorded firings. The dialog tests post mouse events while a
 * hit-test handler reports whichever element the test has stored, so that element must be set
 * before the event meant to meet it. Results are then read from the frame's position, size, state
 * bits, cursor and pressed or tracked elements.
 */
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;

// Logs the timer messages of frames that use proc 0 as "frame:timer", so the order of firing can
// be compared as plain strings. An entry in elapsed belongs to the entry of fired at the same
// index.
class FrameTimerTest : public testing::Test {
protected:
    FrameTimerTest() {
        procs.On(0, FRAME_MSG_TIMER, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            const FrameTimerMsg* msg = p1.As<FrameTimerMsg>();
            // Logged before onFire runs, so a hook that destroys the frame or sets more timers
            // cannot change what was recorded for this firing.
            fired.push_back(std::to_string(hdr.frameId) + ":" + std::to_string(msg->timerId));
            elapsed.push_back(msg->elapsed);
            if (onFire)
                onFire(hdr.frameId, msg->timerId);
            return 0;
        });
    }
    // The raised code gives each frame made here a different one under the same parent.
    FrameId Create() { return FrameCreate(0, 0, ++m_code, CProcs::Proc(0), 0); }
    std::string T(FrameId frame, uint32_t id) const { return std::to_string(frame) + ":" + std::to_string(id); }

    CProcs procs;
    CHarness ui;
    std::vector<std::string> fired;
    std::vector<float> elapsed;
    std::function<void(FrameId, uint32_t)> onFire;

private:
    int32_t m_code = 0;
};

}  // namespace

// With steps of 0.02 the 0.05 timer stands at 0.02, 0.04 and then 0.06, so it fires in the third
// advance and reports 0.06 rather than its delay.
TEST_F(FrameTimerTest, ZeroSecondTimerFiresAtTheNextAdvanceWithThatStep) {
    const FrameId frame = Create();
    FrameTimerSet(frame, 1, 0.0f);
    FrameTimerSet(frame, 2, 0.05f);
    ui.Advance(0.02f);
    EXPECT_EQ((std::vector<std::string>{T(frame, 1)}), fired);
    EXPECT_FLOAT_NEAR(0.02f, elapsed[0]);
    ui.Advance(0.02f);
    ui.Advance(0.02f);
    EXPECT_EQ((std::vector<std::string>{T(frame, 1), T(frame, 2)}), fired);
    // The accumulated time, past the delay by up to one step.
    EXPECT_FLOAT_NEAR(0.06f, elapsed[1]);
}

// Timer 3 has no delay, yet it must not fire in the advance that delivers timer 1, or a handler
// that keeps setting zero timers would never let the advance end.
TEST_F(FrameTimerTest, TimerSetInsideTheTimerMessageFiresTheAdvanceAfter) {
    const FrameId frame = Create();
    onFire = [](FrameId id, uint32_t timerId) {
        if (timerId == 1)
            FrameTimerSet(id, 3, 0.0f);
    };
    FrameTimerSet(frame, 1, 0.0f);
    ui.Advance();
    EXPECT_EQ((std::vector<std::string>{T(frame, 1)}), fired);
    ui.Advance();
    EXPECT_EQ((std::vector<std::string>{T(frame, 1), T(frame, 3)}), fired);
}

// Setting an id twice adds a second timer instead of replacing the first, so the kill has two to
// remove. The remaining two fire in reverse order of setting: 4, then 2.
TEST_F(FrameTimerTest, KillRemovesEveryTimerWithTheIdAndNewestFiresFirst) {
    const FrameId frame = Create();
    FrameTimerSet(frame, 1, 0.0f);
    FrameTimerSet(frame, 1, 0.0f);
    FrameTimerSet(frame, 2, 0.0f);
    FrameTimerSet(frame, 4, 0.0f);
    FrameTimerKill(frame, 1);
    ui.Advance();
    EXPECT_EQ((std::vector<std::string>{T(frame, 4), T(frame, 2)}), fired);
}

TEST_F(FrameTimerTest, FrameDestroyedByItsTimerLosesItsOtherTimersAndTheOthersRun) {
    const FrameId first = Create();
    const FrameId second = Create();
    FrameTimerSet(first, 1, 0.0f);
    FrameTimerSet(second, 1, 0.0f);
    FrameTimerSet(second, 2, 0.0f);
    // Each frame destroys itself at its first message, so timer 1 of the second frame must vanish
    // unfired while the first frame, visited later in the same advance, still gets its turn.
    onFire = [](FrameId id, uint32_t) { FrameDestroy(id); };
    ui.Advance();
    // The frame that set a timer last is visited first.
    EXPECT_EQ((std::vector<std::string>{T(second, 2), T(first, 1)}), fired);
    ui.Advance();
    // The count stays at 2, which shows that the lost timer was not merely put off to the next
    // advance.
    EXPECT_EQ(2u, fired.size());
}

// A timer fires in the advance whose step brings its elapsed time up to its
// delay, the advance that reaches it exactly included.
TEST_F(FrameTimerTest, TimerFiresInTheAdvanceThatReachesItsDelay) {
    struct Case {
        float delay;
        float step;
        int firesAt;
    };
    // 0.25 and 0.125 are exact in binary, so the first two rows reach the delay with no rounding.
    // In the third, 0.2 falls short and 0.4 passes it; in the last, 0 already meets a delay of 0.
    const Case cases[] = {
        {0.25f, 0.25f, 1},
        {0.25f, 0.125f, 2},
        {0.25f, 0.2f, 2},
        {0.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " by " << c.step);
        fired.clear();
        const FrameId frame = Create();
        FrameTimerSet(frame, 7, c.delay);
        int advances = 0;
        // The limit of five advances turns a timer that never fires into a failed comparison
        // instead of an endless loop.
        while (fired.empty() && advances < 5) {
            ui.Advance(c.step);
            ++advances;
        }
        EXPECT_EQ(c.firesAt, advances);
        FrameDestroy(frame);
    }
}

// EXPECT_DEATH runs its statement in a child process, so the calls that stop there leave no timer
// behind in this one.
TEST_F(FrameTimerTest, BadArgumentsStopTheClient) {
    const FrameId frame = Create();
    EXPECT_DEATH(FrameTimerSet(0, 1, 0.0f), "frameId");
    EXPECT_DEATH(FrameTimerSet(frame, 1, -0.5f), "seconds >= 0");
    // NaN fails every ordered comparison, so the lower-bound assertion is the first to stop it.
    EXPECT_DEATH(FrameTimerSet(frame, 1, std::nanf("")), "seconds >= 0");
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(FrameTimerSet(frame, 1, FLT_MAX), "seconds < \\(float\\)_HUGE");
    EXPECT_DEATH(FrameTimerKill(0, 1), "frameId");
    // The largest delay below the limit is taken.
    FrameTimerSet(frame, 1, std::nextafter(FLT_MAX, 0.0f));
    // A pending timer answers its positive delay; a refused one would give -1.
    EXPECT_LT(0.0f, FrameTimerGetPending(frame, 1));
}

namespace {

// A 400 x 300 dialog at (100, 100) whose hit test names the element the
// test chooses.
class FrameDialogTest : public testing::Test {
protected:
    // The container and the dialog share proc 0, so handlers registered for it can hear from both.
    // Tests that care about one frame must compare hdr.frameId.
    FrameDialogTest() {
        container = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
        dialog = FrameCreate(container, 0, 1, CProcs::Proc(0), 0);
        FrameSetPlacement(dialog, {100, 100}, {400, 300});
        FrameMouseEnable(dialog, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
        procs.On(0, FRAME_MSG_HIT_TEST, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            FrameHitTestRec* rec = p1.As<FrameHitTestRec>();
            // Overwrites a hit only, so a point that misses the frame stays a miss whatever
            // element holds. That is what lets a test move the pointer off the dialog.
            if (*rec->result)
                *rec->result = element;
            return 0;
        });
        procs.On(0, FRAME_MSG_SIZE_QUERY, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            FrameSizeQueryMsg* msg = p1.As<FrameSizeQueryMsg>();
            // Returning with the message untouched is how a dialog leaves the query unanswered.
            if (!answerQuery)
                return 0;
            msg->replacement[0] = replacement[0];
            msg->replacement[1] = replacement[1];
            return 0;
        });
        ui.Advance();
    }
    // Takes the position in units of the 1024 x 768 window with y growing upward, and posts it as
    // fractions of the window. The last argument is the mask of buttons held after the event, with
    // bit 0 for button 0 and bit 1 for button 1: a left press passes 1 and its release 0.
    void Mouse(uint32_t id, int32_t button, float x, float y, uint32_t buttons) {
        ui.PostMouse(id, button, x / 1024.0f, y / 768.0f, buttons);
    }
    // The dialog part's pressed and tracked elements for the frame.
    static std::pair<int32_t, int32_t> Elements(FrameId frame) {
        // Preset to -1, so a zero in the result shows that the call wrote it.
        int32_t click = -1;
        int32_t track = -1;
        FrameDialogGetElements(frame, &click, &track);
        return {click, track};
    }
    // Hover, press, move and release with the left button.
    void Drag(float x0, float y0, float x1, float y1) {
        // The hover comes first so that the element is already tracked when the press arrives. The
        // whole distance is covered by one move, which must pass the dead zone for the handle to
        // act.
        Mouse(EVENT_MOUSE_MOVE, 5, x0, y0, 0);
        Mouse(EVENT_MOUSE_DOWN, 0, x0, y0, 1);
        Mouse(EVENT_MOUSE_MOVE, 5, x1, y1, 1);
        Mouse(EVENT_MOUSE_UP, 0, x1, y1, 0);
    }

    CProcs procs;
    CHarness ui;
    FrameId container = 0;
    FrameId dialog = 0;
    int32_t element = FRAME_ELEMENT_CLIENT;
    // Two zeros keep the proposed size. If either axis is nonzero the pair replaces the size as a
    // whole, the zero included.
    float replacement[2] = {0.0f, 0.0f};
    bool answerQuery = true;
};

}  // namespace

// The press is at x 499. At 502 the pointer has gone 3 units and nothing starts; at 504 it has
// gone 5 and the resize begins. The size counts from the press, not from the edge of the dead
// zone, so 549 gives 400 + 50 = 450.
TEST_F(FrameDialogTest, ResizeStartsPastTheDeadZoneAndTakesTheSizeQueryAnswer) {
    element = FRAME_ELEMENT_SIZE_RIGHT;
    procs.Watch({FRAME_MSG_SIZE_START, FRAME_MSG_SIZE_END});
    Mouse(EVENT_MOUSE_MOVE, 5, 499, 200, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 499, 200, 1);
    // The cursor of a horizontal resize shows before any resize has started.
    EXPECT_EQ(3u, FrameGetSysCursor());
    Mouse(EVENT_MOUSE_MOVE, 5, 502, 200, 1);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_SIZE_START));
    EXPECT_FLOAT_NEAR(400.0f, FrameGetSize(dialog).x);
    Mouse(EVENT_MOUSE_MOVE, 5, 504, 200, 1);
    Mouse(EVENT_MOUSE_MOVE, 5, 549, 200, 1);
    // Two moves past the dead zone still give a single start message.
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_SIZE_START));
    EXPECT_TRUE(FrameGetState(dialog) & FRAME_STATE_SIZING);
    EXPECT_NEAR(450.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(300.0f, FrameGetSize(dialog).y, 0.01f);
    // From here the answer is (300, 0), so the proposed width of 460 is dropped and the height
    // becomes 0.
    replacement[0] = 300.0f;
    Mouse(EVENT_MOUSE_MOVE, 5, 559, 200, 1);
    EXPECT_NEAR(300.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(0.0f, FrameGetSize(dialog).y, 0.01f);
    Mouse(EVENT_MOUSE_UP, 0, 559, 200, 0);
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_SIZE_END));
    EXPECT_FALSE(FrameGetState(dialog) & FRAME_STATE_SIZING);
}

TEST_F(FrameDialogTest, EachHandleMovesItsOwnEdges) {
    // The 400 x 300 dialog with its bottom-left corner at (100, 100); the
    // pointer moves 50 right and 40 up.
    const struct {
        int32_t element;
        float x, y, width, height;
    } CASES[] = {
        {FRAME_ELEMENT_SIZE_TOP_LEFT, 150, 100, 350, 340},  {FRAME_ELEMENT_SIZE_TOP_RIGHT, 100, 100, 450, 340},
        {FRAME_ELEMENT_SIZE_BOTTOM_RIGHT, 100, 140, 450, 260}, {FRAME_ELEMENT_SIZE_BOTTOM_LEFT, 150, 140, 350, 260},
        {FRAME_ELEMENT_SIZE_TOP, 100, 100, 400, 340},       {FRAME_ELEMENT_SIZE_RIGHT, 100, 100, 450, 300},
        {FRAME_ELEMENT_SIZE_BOTTOM, 100, 140, 400, 260},    {FRAME_ELEMENT_SIZE_LEFT, 150, 100, 350, 300},
    };
    for (const auto& c : CASES) {
        // Undoes the previous row's drag, so every row starts from the same rectangle.
        FrameSetPlacement(dialog, {100, 100}, {400, 300});
        ui.Advance();
        element = c.element;
        // The press is in the middle of the dialog, not on an edge: the element reported by the
        // hit test picks the handle, and only the pointer's movement counts. For the top-left
        // handle, 50 right takes 50 off the width and moves x to 150, while 40 up adds 40 to the
        // height and leaves y at 100.
        Drag(300, 250, 350, 290);
        EXPECT_NEAR(c.x, FrameGetPosition(dialog).x, 0.01f) << "element " << c.element;
        EXPECT_NEAR(c.y, FrameGetPosition(dialog).y, 0.01f) << "element " << c.element;
        EXPECT_NEAR(c.width, FrameGetSize(dialog).x, 0.01f) << "element " << c.element;
        EXPECT_NEAR(c.height, FrameGetSize(dialog).y, 0.01f) << "element " << c.element;
    }
}

// Moving 800 right would take the width far below zero, so it stops at 10. The position follows
// the 390 actually lost and not the 800 moved, 100 + 390 = 490, which leaves the right edge at
// 500.
TEST_F(FrameDialogTest, LeftEdgeKeepsTheMinimumWidthAndMovesByTheWidthChange) {
    element = FRAME_ELEMENT_SIZE_LEFT;
    Mouse(EVENT_MOUSE_MOVE, 5, 100, 200, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 100, 200, 1);
    Mouse(EVENT_MOUSE_MOVE, 5, 900, 200, 1);
    EXPECT_NEAR(10.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(490.0f, FrameGetPosition(dialog).x, 0.01f);
}

TEST_F(FrameDialogTest, MoveHandleMovesAfterTheDeadZone) {
    element = FRAME_ELEMENT_MOVE;
    procs.Watch({FRAME_MSG_MOVE_START, FRAME_MSG_MOVE_END});
    Mouse(EVENT_MOUSE_MOVE, 5, 200, 350, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 200, 350, 1);
    // 3 right and 2 up is still inside the dead zone, so the position must not change yet.
    Mouse(EVENT_MOUSE_MOVE, 5, 203, 352, 1);
    EXPECT_NEAR(100.0f, FrameGetPosition(dialog).x, 0.01f);
    // Measured from the press at (200, 350), this is 50 right and 20 down, which takes the corner
    // from (100, 100) to (150, 80).
    Mouse(EVENT_MOUSE_MOVE, 5, 250, 330, 1);
    EXPECT_TRUE(FrameIsMoving(dialog));
    EXPECT_NEAR(150.0f, FrameGetPosition(dialog).x, 0.01f);
    EXPECT_NEAR(80.0f, FrameGetPosition(dialog).y, 0.01f);
    EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
    Mouse(EVENT_MOUSE_UP, 0, 250, 330, 0);
    EXPECT_FALSE(FrameIsMoving(dialog));
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_MOVE_START));
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_MOVE_END));
}

// A click on the move handle that stays in the dead zone neither starts nor
// ends a move.
TEST_F(FrameDialogTest, AClickOnTheMoveHandleMovesNothing) {
    element = FRAME_ELEMENT_MOVE;
    procs.Watch({FRAME_MSG_MOVE_START, FRAME_MSG_MOVE_END});
    Drag(200, 350, 202, 351);
    // The log is expected to hold only the two watched messages, so an empty log means that
    // neither was sent.
    EXPECT_TRUE(procs.m_log.empty());
    EXPECT_NEAR(100.0f, FrameGetPosition(dialog).x, 0.01f);
}

// The press is remembered as the clicked element, and the release closes the dialog only if the
// pointer is then over that same element. Both halves run on one dialog, so the first, released
// elsewhere, must leave it valid for the second.
TEST_F(FrameDialogTest, CloseButtonClosesOnlyWhenReleasedOnIt) {
    element = FRAME_ELEMENT_CLOSE;
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 480, 380, 1);
    int32_t click = 0;
    int32_t track = 0;
    FrameDialogGetElements(dialog, &click, &track);
    EXPECT_EQ(FRAME_ELEMENT_CLOSE, click);
    // Stands for the pointer sliding off the button: the point is still inside the dialog, but the
    // hit test now names another element.
    element = FRAME_ELEMENT_CLIENT;
    Mouse(EVENT_MOUSE_MOVE, 5, 470, 370, 1);
    Mouse(EVENT_MOUSE_UP, 0, 470, 370, 0);
    EXPECT_TRUE(FrameIsValid(dialog));
    element = FRAME_ELEMENT_CLOSE;
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 480, 380, 1);
    Mouse(EVENT_MOUSE_UP, 0, 480, 380, 0);
    EXPECT_FALSE(FrameIsValid(dialog));
}

// A dialog moved by its handle is held by its distance below the parent's
// top, so a taller window leaves it where it was put.
TEST_F(FrameDialogTest, AMovedDialogKeepsItsPlaceBelowTheTopWhenTheWindowGrows) {
    element = FRAME_ELEMENT_MOVE;
    Drag(200, 350, 250, 330);
    ui.Advance();
    // The drag lowers the dialog by 20, so its top goes from 400 to 380, which is 388 below the
    // top of the 768 high window.
    EXPECT_NEAR(380.0f, FrameGetRect(dialog).y1, 0.01f);
    ui.PostResize(1024, 868);
    ui.Advance();
    const RectF rect = FrameGetRect(dialog);
    EXPECT_NEAR(150.0f, rect.x0, 0.01f);
    // The window is now 868 high, and 868 - 388 = 480. The left edge and the height stay as they
    // were.
    EXPECT_NEAR(480.0f, rect.y1, 0.01f);
    EXPECT_NEAR(300.0f, rect.y1 - rect.y0, 0.01f);
}

// A popup placed partly off the root shows inside it; a move starts from
// where it shows, not from its placement.
TEST_F(FrameDialogTest, ADialogHeldInsideTheRootMovesFromWhereItShows) {
    const FrameId popup = FrameCreate(container, FRAME_STYLE_POPUP, 2, CProcs::Proc(0), 0);
    FrameSetPlacement(popup, {-100, 420}, {400, 300});
    FrameMouseEnable(popup, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
    ui.Advance();
    // The popup is placed at x -100 but shows at 0. Without that shift the rest of the test could
    // not tell the two starting points apart.
    ASSERT_NEAR(0.0f, FrameGetRect(popup).x0, 0.01f);
    element = FRAME_ELEMENT_MOVE;
    Drag(200, 600, 250, 600);
    ui.Advance();
    // 50 from the shown 0 gives 50. Counted from the placement it would be -50, which would show
    // at 0 again.
    EXPECT_NEAR(50.0f, FrameGetRect(popup).x0, 0.01f);
    EXPECT_NEAR(720.0f, FrameGetRect(popup).y1, 0.01f);
}

// A dialog that takes its size from its content is resized from the size it
// shows; the handle's edges move, the others stay.
TEST_F(FrameDialogTest, AResizeOfANativeSizedDialogStartsFromTheSizeItShows) {
    procs.On(0, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        *p1.As<FrameNativeSizeRec>()->nativeSize = {200, 150};
        return 0;
    });
    const FrameId native = FrameCreate(container, 0, 2, CProcs::Proc(0), 0);
    // A zero size in the placement leaves that axis to the content, here 200 x 150, so the right
    // edge shows at 800 and the top at 250.
    FrameSetPlacement(native, {600, 100}, {0, 0});
    FrameMouseEnable(native, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
    ui.Advance();
    ASSERT_NEAR(800.0f, FrameGetRect(native).x1, 0.01f);
    ASSERT_NEAR(250.0f, FrameGetRect(native).y1, 0.01f);
    element = FRAME_ELEMENT_SIZE_BOTTOM_RIGHT;
    // 50 right and 40 down moves the right edge from 800 to 850 and the bottom from 100 to 60,
    // while the left edge at 600 and the top at 250 stay.
    Drag(790, 110, 840, 70);
    ui.Advance();
    const RectF rect = FrameGetRect(native);
    EXPECT_NEAR(600.0f, rect.x0, 0.01f);
    EXPECT_NEAR(850.0f, rect.x1, 0.01f);
    EXPECT_NEAR(60.0f, rect.y0, 0.01f);
    EXPECT_NEAR(250.0f, rect.y1, 0.01f);
}

// A dialog that does not answer the size query takes the size proposed.
TEST_F(FrameDialogTest, AnUnansweredSizeQueryKeepsTheProposedSize) {
    answerQuery = false;
    element = FRAME_ELEMENT_SIZE_TOP_RIGHT;
    // 50 right and 40 up proposes 450 x 340, and with no answer that proposal stands.
    Drag(499, 399, 549, 439);
    EXPECT_NEAR(450.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(340.0f, FrameGetSize(dialog).y, 0.01f);
}

// A size query answered on one axis only still replaces the proposed size.
TEST_F(FrameDialogTest, ASizeQueryAnsweredOnOneAxisReplacesTheSize) {
    element = FRAME_ELEMENT_SIZE_RIGHT;
    // The width is left at 0 in the answer, so the proposed 450 is lost and the width becomes 0.
    replacement[1] = 250.0f;
    Drag(499, 200, 549, 200);
    EXPECT_NEAR(0.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(250.0f, FrameGetSize(dialog).y, 0.01f);
}

// A pointer past the window's edges moves the dialog only as far as the edges.
TEST_F(FrameDialogTest, APointerOutsideTheWindowMovesTheDialogToItsEdge) {
    element = FRAME_ELEMENT_MOVE;
    // The pointer is held to the 1024 x 768 window, so the move counts as 824 right and 418 up:
    // 100 + 824 = 924 and 100 + 418 = 518. The limit is on the pointer, and the dialog itself then
    // reaches past the window's edges.
    Drag(200, 350, 1536, 1152);
    EXPECT_NEAR(924.0f, FrameGetPosition(dialog).x, 0.01f);
    EXPECT_NEAR(518.0f, FrameGetPosition(dialog).y, 0.01f);
}

// A hit test naming an element the dialog part does not know is taken as
// nothing special: the plain cursor, and a press there holds nothing.
TEST_F(FrameDialogTest, AnUnknownElementIsNothingSpecial) {
    // Raised before each hover, so every one is a move to a new point.
    float x = 200;
    for (const int32_t unknown : {12, -1, 99}) {
        SCOPED_TRACE(unknown);
        // Hovering a resize handle first sets cursor 3, so the 0 expected afterwards has to come
        // from the unknown element and not from an earlier state.
        element = FRAME_ELEMENT_SIZE_RIGHT;
        Mouse(EVENT_MOUSE_MOVE, 5, ++x, 250, 0);
        ASSERT_EQ(3u, FrameGetSysCursor());
        element = unknown;
        Mouse(EVENT_MOUSE_MOVE, 5, ++x, 250, 0);
        EXPECT_EQ(0u, FrameGetSysCursor());
        Mouse(EVENT_MOUSE_DOWN, 0, x, 250, 1);
        EXPECT_EQ(0, Elements(dialog).first);
        // 50 units is well past the dead zone, so a handle held by mistake would show in the size
        // or position.
        Mouse(EVENT_MOUSE_MOVE, 5, x + 50, 250, 1);
        Mouse(EVENT_MOUSE_UP, 0, x + 50, 250, 0);
        EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
        EXPECT_NEAR(100.0f, FrameGetPosition(dialog).x, 0.01f);
    }
}

// Another frame going away in the middle of a move leaves the move under way.
TEST_F(FrameDialogTest, AnotherFrameDestroyedDuringAMoveLeavesTheMoveGoing) {
    // Uses proc 1, so its own messages stay away from the handlers of the dialog.
    const FrameId other = FrameCreate(container, 0, 2, CProcs::Proc(1), 0);
    element = FRAME_ELEMENT_MOVE;
    Mouse(EVENT_MOUSE_MOVE, 5, 200, 350, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 200, 350, 1);
    // 20 units is past the dead zone, so the move is already under way when the other frame goes.
    Mouse(EVENT_MOUSE_MOVE, 5, 220, 350, 1);
    FrameDestroy(other);
    // The distance still counts from the press at 200 and not from where the frame was destroyed,
    // giving 100 + 50 = 150.
    Mouse(EVENT_MOUSE_MOVE, 5, 250, 350, 1);
    EXPECT_NEAR(150.0f, FrameGetPosition(dialog).x, 0.01f);
    EXPECT_EQ((std::pair<int32_t, int32_t>{FRAME_ELEMENT_MOVE, FRAME_ELEMENT_MOVE}), Elements(dialog));
    Mouse(EVENT_MOUSE_UP, 0, 250, 350, 0);
    EXPECT_FALSE(FrameIsMoving(dialog));
}

// A dialog that goes away in answer to its own move or resize messages is
// left alone: nothing more is done to it and nothing stays under way.
TEST_F(FrameDialogTest, ADialogDestroyedByItsOwnMoveOrResizeMessageIsLeftAlone) {
    const struct {
        int32_t element;
        uint32_t msgId;
    } CASES[] = {{FRAME_ELEMENT_SIZE_RIGHT, FRAME_MSG_SIZE_START},
                 {FRAME_ELEMENT_SIZE_RIGHT, FRAME_MSG_SIZE_QUERY},
                 {FRAME_ELEMENT_MOVE, FRAME_MSG_MOVE_START}};
    // Declared outside the loop because the handlers capture it by reference and stay registered
    // into the next pass, until they are replaced there.
    FrameId doomed = 0;
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.msgId);
        doomed = FrameCreate(container, 0, 2, CProcs::Proc(0), 0);
        FrameSetPlacement(doomed, {100, 100}, {400, 300});
        FrameMouseEnable(doomed, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
        ui.Advance();
        // Only this case's message destroys it.
        for (const auto& other : CASES)
            procs.On(0, other.msgId, [](const FrameMsgHdr&, FrameParam, FrameParam) { return 0; });
        procs.On(0, c.msgId, [&doomed](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            // The dialog of the fixture shares proc 0, so its messages must not destroy the new
            // frame.
            if (hdr.frameId == doomed)
                FrameDestroy(doomed);
            return 0;
        });
        element = c.element;
        Drag(300, 250, 350, 290);
        EXPECT_FALSE(FrameIsValid(doomed));
        // Asking with the id of a destroyed frame gives zeros, which also shows that no element is
        // still held for it.
        EXPECT_EQ((std::pair<int32_t, int32_t>{0, 0}), Elements(doomed));
        // The fixture's dialog lies under the destroyed one at the same place and must not take
        // over the rest of the drag.
        EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
    }
}

// The pointer leaving the dialog lets its tracked element go with message
// 39; coming back tracks it again; a destroyed dialog is told nothing.
TEST_F(FrameDialogTest, LeavingTheDialogLetsItsTrackedElementGo) {
    std::vector<std::pair<int32_t, int32_t>> tracks;
    // Replaces nothing the fixture needs; it records each change of tracked element as an old and
    // new pair, where 0 means none.
    procs.On(0, FRAME_MSG_TRACK_ELEMENT, [&tracks](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameTrackElementMsg* msg = p1.As<FrameTrackElementMsg>();
        tracks.push_back({msg->oldElement, msg->newElement});
        return 0;
    });
    element = FRAME_ELEMENT_CLOSE;
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    // This point is outside the dialog's 100 to 500 by 100 to 400, so tracking ends although
    // element still names the close button.
    Mouse(EVENT_MOUSE_MOVE, 5, 700, 600, 0);
    EXPECT_EQ(0, Elements(dialog).second);
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    EXPECT_EQ((std::pair<int32_t, int32_t>{0, FRAME_ELEMENT_CLOSE}), Elements(dialog));
    // The close button is tracked again at this point, yet the destruction adds no fourth pair.
    FrameDestroy(dialog);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0, FRAME_ELEMENT_CLOSE}, {FRAME_ELEMENT_CLOSE, 0}, {0, FRAME_ELEMENT_CLOSE}};
    EXPECT_EQ(expected, tracks);
}

// Hovering shows each element's cursor and tracks it; a pressed handle keeps
// its cursor and track while the pointer crosses other elements, and the
// release takes up the element under the pointer again. A move handle let go
// over the close button closes nothing.
TEST_F(FrameDialogTest, TheCursorAndTrackFollowThePointerUntilAHandleIsPressed) {
    // The diagonal handles share cursors 5 and 6 in opposite pairs, the top and bottom use 4, the
    // sides 3 and the rest 0. The left handle is listed twice so that both rows expecting 0 come
    // after a row that set another cursor.
    const struct {
        int32_t element;
        uint32_t cursor;
    } HOVERS[] = {{FRAME_ELEMENT_SIZE_TOP_LEFT, 6}, {FRAME_ELEMENT_SIZE_TOP_RIGHT, 5},
                  {FRAME_ELEMENT_SIZE_BOTTOM_RIGHT, 6}, {FRAME_ELEMENT_SIZE_BOTTOM_LEFT, 5},
                  {FRAME_ELEMENT_SIZE_TOP, 4}, {FRAME_ELEMENT_SIZE_RIGHT, 3}, {FRAME_ELEMENT_SIZE_BOTTOM, 4},
                  {FRAME_ELEMENT_SIZE_LEFT, 3}, {FRAME_ELEMENT_MOVE, 0}, {FRAME_ELEMENT_SIZE_LEFT, 3},
                  {FRAME_ELEMENT_CLOSE, 0}};
    float x = 200;
    for (const auto& h : HOVERS) {
        element = h.element;
        Mouse(EVENT_MOUSE_MOVE, 5, ++x, 250, 0);
        EXPECT_EQ(h.cursor, FrameGetSysCursor()) << h.element;
        EXPECT_EQ((std::pair<int32_t, int32_t>{0, h.element}), Elements(dialog));
    }
    // The crossed element would show a different cursor or track if the pressed handle did not
    // hold both.
    const struct {
        int32_t pressed;
        uint32_t cursor;
        int32_t crossed;
        uint32_t stateBit;
    } PRESSES[] = {{FRAME_ELEMENT_SIZE_RIGHT, 3, FRAME_ELEMENT_CLIENT, FRAME_STATE_SIZING},
                   {FRAME_ELEMENT_MOVE, 0, FRAME_ELEMENT_SIZE_LEFT, FRAME_STATE_MOVING}};
    // A scrolled dialog clips its children, a bit a handle leaves alone.
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled);
        if (scrolled)
            FrameSetScrollOffset(dialog, {0.0f, 4.0f});
        ASSERT_EQ(scrolled, (FrameGetState(dialog) & FRAME_STATE_CLIP_CHILDREN) != 0);
        for (const auto& p : PRESSES) {
            SCOPED_TRACE(p.pressed);
            element = p.pressed;
            Mouse(EVENT_MOUSE_MOVE, 5, 300, 250, 0);
            // Read after the hover and before the press, so the later comparisons cover the whole
            // state word: the press may add exactly one bit, and the release must take it away
            // again.
            const uint32_t before = FrameGetState(dialog);
            Mouse(EVENT_MOUSE_DOWN, 0, 300, 250, 1);
            element = p.crossed;
            Mouse(EVENT_MOUSE_MOVE, 5, 301, 250, 1);
            // 20 units from the press passes the dead zone, which the move to 301 did not, so the
            // state bit is set by this event.
            Mouse(EVENT_MOUSE_MOVE, 5, 320, 250, 1);
            EXPECT_EQ((std::pair<int32_t, int32_t>{p.pressed, p.pressed}), Elements(dialog));
            EXPECT_EQ(p.cursor, FrameGetSysCursor());
            EXPECT_EQ(before | p.stateBit, FrameGetState(dialog));
            // The release lands on the close button, but the press was on another handle, so the
            // dialog must survive.
            element = FRAME_ELEMENT_CLOSE;
            Mouse(EVENT_MOUSE_UP, 0, 320, 250, 0);
            // The remaining checks and passes use the dialog, so the test stops here if it is
            // gone.
            ASSERT_TRUE(FrameIsValid(dialog));
            EXPECT_EQ(before, FrameGetState(dialog));
            EXPECT_EQ((std::pair<int32_t, int32_t>{0, FRAME_ELEMENT_CLOSE}), Elements(dialog));
            EXPECT_EQ(0u, FrameGetSysCursor());
        }
    }
}

// Only the left button pressed alone takes a handle, and only its release
// ends the resize; a movement of exactly the dead zone's 4 units is still
// inside it.
TEST_F(FrameDialogTest, OnlyTheLeftButtonAlonePressesAHandle) {
    element = FRAME_ELEMENT_SIZE_RIGHT;
    Mouse(EVENT_MOUSE_MOVE, 5, 499, 200, 0);
    Mouse(EVENT_MOUSE_DOWN, 1, 499, 200, 2);
    // The mask of 3 shows both buttons down, so this left press does not take the handle and the
    // 50 unit move that follows changes nothing.
    Mouse(EVENT_MOUSE_DOWN, 0, 499, 200, 3);
    Mouse(EVENT_MOUSE_MOVE, 5, 549, 200, 3);
    EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
    Mouse(EVENT_MOUSE_UP, 1, 549, 200, 1);
    Mouse(EVENT_MOUSE_UP, 0, 549, 200, 0);
    Mouse(EVENT_MOUSE_MOVE, 5, 499, 200, 0);
    Mouse(EVENT_MOUSE_DOWN, 0, 499, 200, 1);
    // Exactly 4 units from 499: the resize needs more than this to start.
    Mouse(EVENT_MOUSE_MOVE, 5, 503, 200, 1);
    EXPECT_FALSE(FrameGetState(dialog) & FRAME_STATE_SIZING);
    EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
    // Button 1 going down during a held handle neither cancels it nor blocks it. The next move
    // starts the resize, and the release of button 1 leaves it running.
    Mouse(EVENT_MOUSE_DOWN, 1, 503, 200, 3);
    Mouse(EVENT_MOUSE_MOVE, 5, 549, 200, 3);
    Mouse(EVENT_MOUSE_UP, 1, 549, 200, 1);
    EXPECT_TRUE(FrameGetState(dialog) & FRAME_STATE_SIZING);
    Mouse(EVENT_MOUSE_UP, 0, 549, 200, 0);
    EXPECT_FALSE(FrameGetState(dialog) & FRAME_STATE_SIZING);
    // The final width is 400 + (549 - 499) = 450.
    EXPECT_NEAR(450.0f, FrameGetSize(dialog).x, 0.01f);
}

// An edge handle leaves the axis it does not move to the content when the
// dialog's placement leaves it there.
TEST_F(FrameDialogTest, AnEdgeHandleLeavesANativeAxisToTheContent) {
    procs.On(0, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        *p1.As<FrameNativeSizeRec>()->nativeSize = {200, 150};
        return 0;
    });
    const FrameId native = FrameCreate(container, 0, 2, CProcs::Proc(0), 0);
    FrameMouseEnable(native, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
    // The last two columns are the size kept in the placement, where 0 still means that the
    // content decides. The top handle dragged 30 up gives 150 + 30 = 180 in height, while the
    // width shows as 200 but stays 0 in the placement.
    const struct {
        int32_t element;
        float x1, y1;
        float width, height, placedWidth, placedHeight;
    } CASES[] = {{FRAME_ELEMENT_SIZE_TOP, 700, 230, 200, 180, 0, 180},
                 {FRAME_ELEMENT_SIZE_BOTTOM, 700, 170, 200, 180, 0, 180},
                 {FRAME_ELEMENT_SIZE_RIGHT, 740, 200, 240, 150, 240, 0},
                 {FRAME_ELEMENT_SIZE_LEFT, 660, 200, 240, 150, 240, 0}};
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.element);
        // One frame serves all rows, so both axes are handed back to the content before each drag.
        FrameSetPlacement(native, {600, 100}, {0, 0});
        ui.Advance();
        element = c.element;
        Drag(700, 200, c.x1, c.y1);
        // Lays the frame out again, so the rectangle read below reflects the placement the drag
        // left behind.
        ui.Advance();
        const RectF rect = FrameGetRect(native);
        EXPECT_NEAR(c.width, rect.x1 - rect.x0, 0.01f);
        EXPECT_NEAR(c.height, rect.y1 - rect.y0, 0.01f);
        EXPECT_NEAR(c.placedWidth, FrameGetSize(native).x, 0.01f);
        EXPECT_NEAR(c.placedHeight, FrameGetSize(native).y, 0.01f);
    }
}

TEST_F(FrameDialogTest, TheContentIsBuiltWithThePressedAndTrackedElements) {
    std::vector<std::pair<uint32_t, uint32_t>> built;
    // Starts at -1 so that an origin of 0 must have come from the message.
    RectF content = {-1, -1, -1, -1};
    procs.On(0, FRAME_MSG_BUILD_CONTENT, [&built, &content, this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // The container shares this proc, and its content would add entries to the list.
        if (hdr.frameId == dialog) {
            const FrameBuildContentRec* rec = p1.As<FrameBuildContentRec>();
            built.emplace_back(rec->clickElement, rec->trackElement);
            content = rec->content;
        }
        return 0;
    });
    // Clears the list, then draws one frame after invalidating the dialog. The comparisons expect
    // a single entry, so the content has to be built exactly once for it.
    auto rebuild = [&] {
        built.clear();
        FrameInvalidateContent(dialog);
        ui.Frame();
        return built;
    };
    using Seen = std::vector<std::pair<uint32_t, uint32_t>>;
    element = FRAME_ELEMENT_CLOSE;
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    EXPECT_EQ((Seen{{0u, FRAME_ELEMENT_CLOSE}}), rebuild()) << "hovered";
    // The content rect is the frame's own, from its origin.
    EXPECT_NEAR(0.0f, content.x0, 0.01f);
    EXPECT_NEAR(0.0f, content.y0, 0.01f);
    EXPECT_NEAR(400.0f, content.x1, 0.01f);
    EXPECT_NEAR(300.0f, content.y1, 0.01f);
    Mouse(EVENT_MOUSE_DOWN, 0, 480, 380, 1);
    EXPECT_EQ((Seen{{FRAME_ELEMENT_CLOSE, FRAME_ELEMENT_CLOSE}}), rebuild()) << "pressed";
    element = FRAME_ELEMENT_CLIENT;
    Mouse(EVENT_MOUSE_MOVE, 5, 470, 370, 1);
    // Unlike a held move or resize handle, a pressed close button lets the track follow the
    // pointer; only the clicked element stays.
    EXPECT_EQ((Seen{{FRAME_ELEMENT_CLOSE, FRAME_ELEMENT_CLIENT}}), rebuild()) << "pressed, moved off";
    Mouse(EVENT_MOUSE_UP, 0, 470, 370, 0);
    EXPECT_EQ((Seen{{0u, FRAME_ELEMENT_CLIENT}}), rebuild()) << "released";
    // Another frame's content knows nothing of the dialog's elements.
    const FrameId other = FrameCreate(container, 0, 2, CProcs::Proc(1), 0);
    // Starts at a nonzero value, so the 0 expected at the end also shows that this handler ran.
    uint32_t otherClick = 7;
    procs.On(1, FRAME_MSG_BUILD_CONTENT, [&otherClick](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        otherClick = p1.As<FrameBuildContentRec>()->clickElement + p1.As<FrameBuildContentRec>()->trackElement;
        return 0;
    });
    element = FRAME_ELEMENT_CLOSE;
    Mouse(EVENT_MOUSE_MOVE, 5, 480, 380, 0);
    // The close button is pressed and tracked while the other frame's content is built, so both
    // elements are there to leak into it.
    Mouse(EVENT_MOUSE_DOWN, 0, 480, 380, 1);
    FrameSetPlacement(other, {0, 0}, {50, 50});
    FrameInvalidateContent(other);
    ui.Frame();
    EXPECT_EQ(0u, otherClick);
}

// Of the two timers with id 1, the later one answers although its delay is shorter. The 0.03 step
// fires it, and the earlier one then answers 0.5, its full delay, although 0.03 of that has
// passed.
TEST_F(FrameTimerTest, PendingAnswersTheNewestTimerUntilItFiresOrIsKilled) {
    const FrameId frame = Create();
    EXPECT_FLOAT_NEAR(-1.0f, FrameTimerGetPending(frame, 1));
    FrameTimerSet(frame, 1, 0.5f);
    FrameTimerSet(frame, 1, 0.02f);
    FrameTimerSet(frame, 2, 0.3f);
    EXPECT_FLOAT_NEAR(0.02f, FrameTimerGetPending(frame, 1));
    ui.Advance(0.03f);
    EXPECT_FLOAT_NEAR(0.5f, FrameTimerGetPending(frame, 1));
    FrameTimerKill(frame, 1);
    EXPECT_FLOAT_NEAR(-1.0f, FrameTimerGetPending(frame, 1));
    // Timer 2 was never killed and had not reached its 0.3, so the -1 that follows comes from the
    // destruction of its frame.
    FrameDestroy(frame);
    EXPECT_FLOAT_NEAR(-1.0f, FrameTimerGetPending(frame, 2));
}
