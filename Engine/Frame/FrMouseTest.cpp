/*
 * Posts mouse and key events to a small frame tree and checks which frames get which messages, in
 * which order, and which frames survive. FrameMouseTest builds the tree and turns UI positions
 * into event positions, and FrameDragTest adds a drop target and records what the end of a drag
 * delivers. Message handlers are hooked through procs, whose log the tests compare as frame and
 * message pairs. The helpers keep the held-button mask themselves, so presses, moves and releases
 * must be posted in a believable order.
 */
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_LEAVE = 25;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;
constexpr uint32_t EVENT_MOUSE_WHEEL = 28;
// The root size the helpers divide by, so a UI position of 512 is posted as x = 0.5.
constexpr float ROOT_W = 1024.0f;
constexpr float ROOT_H = 768.0f;

// A container filling the root with a left frame, a right frame and, on the
// left frame, a small box; every frame takes hover and the buttons.
class FrameMouseTest : public testing::Test {
protected:
    // The box is placed relative to the left frame and covers 100 to 300 both ways. The tests use
    // (150, 150) for the box, (50, 50) for the left frame and (700, 100) for the right one.
    // Advance runs before any event is posted, so that the placements are in effect.
    FrameMouseTest() {
        container = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
        left = Place(container, 0, 0, 512, 768);
        right = Place(container, 512, 0, 512, 768);
        box = Place(left, 100, 100, 200, 200);
        ui.Advance();
    }
    FrameId Place(FrameId parent, float x, float y, float w, float h, uint32_t styles = 0,
                  uint32_t enable = FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS) {
        // The counter gives each placed frame its own code, so siblings do not share one.
        const FrameId id = FrameCreate(parent, styles, ++m_code, CProcs::Proc(0), 0);
        FrameSetPlacement(id, {x, y}, {w, h});
        FrameMouseEnable(id, enable);
        return id;
    }
    // Pointer at UI position (x, y).
    void Move(float x, float y, uint32_t buttons = 0) {
        // The mask is replaced, not added to, so a move with a button held must pass it: 1 for the
        // left button. Leaving it out tells the router that nothing is held.
        m_buttons = buttons;
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, x / ROOT_W, y / ROOT_H, buttons);
    }
    void Down(uint32_t button, float x, float y) {
        // The bit is set before posting, so the event's state already includes the new button:
        // left then right gives 1, then 5.
        m_buttons |= 1u << button;
        ui.PostMouse(EVENT_MOUSE_DOWN, static_cast<int32_t>(button), x / ROOT_W, y / ROOT_H, m_buttons);
    }
    void Up(uint32_t button, float x, float y) {
        // The bit is cleared before posting, so the release of the last button carries state 0,
        // which lets the focus move.
        m_buttons &= ~(1u << button);
        ui.PostMouse(EVENT_MOUSE_UP, static_cast<int32_t>(button), x / ROOT_W, y / ROOT_H, m_buttons);
    }
    std::string Got(FrameId frame, uint32_t msg) const { return std::to_string(frame) + ":" + std::to_string(msg); }
    // The logged messages as frame:message strings in order of arrival, so one comparison checks
    // receivers, order and the absence of extra messages.
    std::vector<std::string> Seen() const {
        std::vector<std::string> seen;
        for (const CProcs::Entry& e : procs.m_log)
            seen.push_back(Got(e.hdr.frameId, e.hdr.msgId));
        return seen;
    }

    // Declared before ui, so it is built first and destroyed after it.
    CProcs procs;
    CHarness ui;
    FrameId container = 0;
    FrameId left = 0;
    FrameId right = 0;
    FrameId box = 0;

private:
    int32_t m_code = 0;
    uint32_t m_buttons = 0;
};

// The user pointer is the test's own counter, so each test counts separately.
void CountBroadcast(uint32_t, const void*, void* user) {
    ++*static_cast<uint32_t*>(user);
}

}  // namespace

TEST_F(FrameMouseTest, ClickOutsideAnEphemeralFrameDestroysItBeforeTheClickButNotOnItsParent) {
    const FrameId ephemeral = Place(left, 300, 300, 100, 100, FRAME_STYLE_EPHEMERAL);
    ui.Advance();
    Down(0, 150, 150);  // the box: not the ephemeral frame's parent
    EXPECT_FALSE(FrameIsValid(ephemeral));
    Up(0, 150, 150);

    const FrameId second = Place(left, 300, 300, 100, 100, FRAME_STYLE_EPHEMERAL);
    ui.Advance();
    Down(0, 50, 50);  // the left frame, its parent
    Up(0, 50, 50);
    Down(0, 350, 350);  // itself
    Up(0, 350, 350);
    EXPECT_TRUE(FrameIsValid(second));
    // Starts true, so the check below also fails if the handler does not run at all.
    bool validAtClick = true;
    procs.On(0, FRAME_MSG_MOUSE_DOWN, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        validAtClick = FrameIsValid(second);
        return 1;
    });
    // The right frame is neither the ephemeral frame nor its parent, so the press destroys the
    // ephemeral frame before the right frame's handler looks.
    Down(0, 700, 100);
    EXPECT_FALSE(validAtClick);
    EXPECT_FALSE(FrameIsValid(second));
}

TEST_F(FrameMouseTest, EscapeDestroysTheEphemeralFrameBeforeAnyKeyRouting) {
    const FrameId ephemeral = Place(left, 300, 300, 100, 100, FRAME_STYLE_EPHEMERAL);
    // The box has the key focus, so a key that is not used up before routing would show in its
    // log.
    FrameSetFocus(box);
    procs.Watch({FRAME_MSG_KEY_DOWN});
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
    EXPECT_FALSE(FrameIsValid(ephemeral));
    ui.PostKey(EVENT_KEY_UP, INPUT_KEY_ESCAPE);
    // The first Escape went to the ephemeral frame. With that gone, the second one is routed
    // normally, which accounts for the single logged entry.
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_KEY_DOWN)}), Seen());
}

TEST_F(FrameMouseTest, ButtonsGoToTheFrameTheyWentDownOnAndTheSecondButtonKeepsTheFocus) {
    procs.Watch({FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_UP, FRAME_MSG_MOUSE_OVER});
    std::vector<uint32_t> inside;
    procs.On(0, FRAME_MSG_MOUSE_UP, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        inside.push_back(p1.As<FrameMouseMsg>()->inside);
        return 0;
    });
    Move(150, 150);
    Down(0, 150, 150);
    // The left button is still held, so the focus stays on the box although the pointer is over
    // the right frame.
    Move(700, 100, 1);
    // The second press happens over the right frame but goes to the box, because the state is 5
    // and not just the right button's bit.
    Down(2, 700, 100);
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    Up(2, 700, 100);
    // The last release frees the focus, which moves to the right frame before the box gets its
    // button up. That gives the order of the last three log entries.
    Up(0, 700, 100);
    EXPECT_EQ(right, FrameGetMouseFocusFrame());
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_MOUSE_OVER), Got(box, FRAME_MSG_MOUSE_DOWN),
                                        Got(box, FRAME_MSG_MOUSE_DOWN), Got(box, FRAME_MSG_MOUSE_UP),
                                        Got(box, FRAME_MSG_MOUSE_OVER), Got(right, FRAME_MSG_MOUSE_OVER),
                                        Got(box, FRAME_MSG_MOUSE_UP)}),
              Seen());
    // Both releases happened over the right frame, so the box is told each time that the pointer
    // is outside.
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), inside);
    EXPECT_TRUE(FrameIsMouseOver(right));
    EXPECT_FALSE(FrameIsMouseOver(box));
}

TEST_F(FrameMouseTest, FrameDisabledWhileAButtonIsHeldIsReleasedAtOnce) {
    procs.Watch({FRAME_MSG_MOUSE_UP});
    Move(150, 150);
    Down(0, 150, 150);
    // Disabling the box sends the release and removes the dispatch record, so the real release
    // below finds no record and the count stays at 1.
    FrameEnable(box, false);
    EXPECT_EQ(1u, procs.CountFor(box, FRAME_MSG_MOUSE_UP));
    Up(0, 150, 150);
    EXPECT_EQ(1u, procs.CountFor(box, FRAME_MSG_MOUSE_UP));
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
}

// A menu whose entry reaches its child from its mouse handlers, as menu
// entries, list rows and slots do; each way of losing the menu while the
// entry holds a mouse role must leave the entry silent once its child is gone.
TEST_F(FrameMouseTest, AFrameBeingDestroyedGetsNoMouseMessagesOnceItsChildrenAreGone) {
    enum Way { CHOICE_DESTROYS_MENU, DESTROYED_WITH_BUTTON_HELD, DESTROYED_DURING_DRAG };
    // The hooks outlive a pass of the loop.
    Way way = CHOICE_DESTROYS_MENU;
    // Declared outside the loop because the hooks capture it by reference and stay installed from
    // one pass to the next.
    FrameId menu = 0;
    uint32_t orphaned = 0;
    for (const Way each : {CHOICE_DESTROYS_MENU, DESTROYED_WITH_BUTTON_HELD, DESTROYED_DURING_DRAG}) {
        SCOPED_TRACE(each);
        way = each;
        orphaned = 0;
        menu = Place(container, 600, 300, 300, 200);
        const FrameId entry = FrameCreate(menu, 0, 1, CProcs::Proc(1), 0);
        // The entry covers 610 to 810 by 310 to 350 in UI positions, so (650, 330) lies on it.
        FrameSetPlacement(entry, {10, 10}, {200, 40});
        FrameMouseEnable(entry, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
        FrameCreate(entry, 0, 1, CProcs::Proc(2), 0);
        ui.Advance();
        // The hooks of the previous pass are still installed while the new menu is built, so
        // anything they counted by now is dropped.
        orphaned = 0;
        const auto reachChild = [&](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            // The child has code 1. Finding none means the handler ran after the children were
            // destroyed, which is the case this test rules out.
            orphaned += FrameGetChild(hdr.frameId, 1) == 0;
            return 0;
        };
        procs.On(1, FRAME_MSG_MOUSE_OVER, reachChild);
        procs.On(1, FRAME_MSG_DRAG_END, reachChild);
        // reachChild is captured by value because it is local to one pass, while this hook stays
        // until the next pass replaces it.
        procs.On(1, FRAME_MSG_MOUSE_UP, [&, reachChild](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
            reachChild(hdr, p1, p2);
            // The menu is destroyed from inside the entry's own release handler, as a menu choice
            // does, while OnUp is still at work on that release.
            if (way == CHOICE_DESTROYS_MENU && p1.As<FrameMouseMsg>()->inside)
                FrameDestroy(menu);
            return 0;
        });
        Move(650, 330);
        ASSERT_EQ(entry, FrameGetMouseFocusFrame());
        Down(0, 650, 330);
        // The size is 0, so the pointer itself is kept. It just has to be some payload, as nothing
        // reads through it.
        if (way == DESTROYED_DURING_DRAG)
            FrameDragStart(entry, 0, 0, 7, &orphaned, 0);
        if (way == CHOICE_DESTROYS_MENU)
            Up(0, 650, 330);
        else
            FrameDestroy(menu);
        EXPECT_FALSE(FrameIsValid(menu));
        EXPECT_EQ(0u, orphaned);
        EXPECT_EQ(0u, FrameGetMouseFocusFrame());
        EXPECT_EQ(0u, FrameDragGetType());
        // The button is still down in the two other cases. Its release must pass quietly, since
        // the frame that took the press no longer exists.
        if (way != CHOICE_DESTROYS_MENU)
            Up(0, 650, 330);
        // The pointer still finds the frames that stay.
        Move(150, 150);
        EXPECT_EQ(box, FrameGetMouseFocusFrame());
        // Leaves the pointer where the next pass puts its entry, so that menu is built under the
        // pointer.
        Move(650, 330);
    }
}

TEST_F(FrameMouseTest, SmallMovesAreRoutedWithoutTheInputBroadcast) {
    uint32_t broadcasts = 0;
    FrameRegisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    procs.Watch({FRAME_MSG_MOUSE_MOVE});
    // The first move always broadcasts, because the last broadcast position starts at infinity.
    Move(150, 150);
    // 0.02 squared is 0.0004, below the limit of 0.0009, so the move is routed without a
    // broadcast.
    Move(150 + 0.02f * ROOT_W, 150);
    // 0.035 from the first move gives 0.001225 and broadcasts. Measured from the second move it
    // would be 0.015 and stay silent, so this also checks that the distance runs from the last
    // broadcast.
    Move(150 + 0.035f * ROOT_W, 150);
    FrameUnregisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    EXPECT_EQ(2u, broadcasts);
    EXPECT_EQ(3u, procs.CountFor(box, FRAME_MSG_MOUSE_MOVE));
}

TEST_F(FrameMouseTest, NothingIsHitWithoutAPositionOrOnAFrameWithoutTheWantedBit) {
    Move(150, 150);
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    // An infinite position hits nothing, so the focus is dropped as if the pointer had left.
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, INFINITY, INFINITY, 0);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    procs.Watch({FRAME_MSG_MOUSE_WHEEL});
    // The wheel event brings its own position, so no move is needed first. No frame at that point
    // takes the wheel yet, and nothing is sent.
    ui.PostMouse(EVENT_MOUSE_WHEEL, 120, 150 / ROOT_W, 150 / ROOT_H, 0);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_MOUSE_WHEEL));
    // The wheel passes through the box, which lies on top but lacks the wheel bit, and reaches the
    // left frame. The call replaces the bits, so the left frame no longer takes hover or buttons.
    FrameMouseEnable(left, FRAME_MOUSE_ENABLE_WHEEL);
    ui.PostMouse(EVENT_MOUSE_WHEEL, -120, 150 / ROOT_W, 150 / ROOT_H, 0);
    EXPECT_EQ((std::vector<std::string>{Got(left, FRAME_MSG_MOUSE_WHEEL)}), Seen());
    ui.PostMouse(EVENT_MOUSE_LEAVE, 0, 0, 0, 0);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
}

TEST_F(FrameMouseTest, ADisabledFrameTakesNoClickAndAModalFrameHidesWhatLiesBelow) {
    procs.Watch({FRAME_MSG_MOUSE_DOWN});
    FrameEnable(box, false);
    // The disabled box ends the search, so the left frame below it, which does take buttons, must
    // not get the press either.
    Down(0, 150, 150);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    EXPECT_TRUE(Seen().empty());
    Up(0, 150, 150);

    // A modal frame over everything, taking no mouse input itself.
    Place(container, 0, 0, 1024, 768, FRAME_STYLE_MODAL, 0);
    ui.Advance();
    // The right frame lies here and would take the press. The modal frame has no mouse bits of its
    // own but still ends the search above it.
    Down(0, 600, 300);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    EXPECT_TRUE(Seen().empty());
    Up(0, 600, 300);
}

TEST_F(FrameMouseTest, ExtraButtonsArriveAsKeys) {
    // 110 and 111 are FRAME_KEY_MOUSE_FIRST plus the button numbers 3 and 4.
    FrameKeyRegister(right, 110, 0);
    FrameKeyRegister(right, 111, 0);
    procs.Watch({FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP, FRAME_MSG_MOUSE_DOWN});
    // The pointer is over the box, but the key goes to the right frame, which registered for it.
    // MOUSE_DOWN is watched too, so the comparison also shows that no button message is sent.
    Down(3, 150, 150);
    Up(3, 150, 150);
    Down(4, 150, 150);
    EXPECT_EQ((std::vector<std::string>{Got(right, FRAME_MSG_KEY_DOWN), Got(right, FRAME_MSG_KEY_UP),
                                        Got(right, FRAME_MSG_KEY_DOWN)}),
              Seen());
}

TEST_F(FrameMouseTest, TipStaysWhileTheMouseIsOverItsParentAndClosesWhenItLeaves) {
    Move(150, 150);
    const FrameId tip = FrameCreate(box, FRAME_STYLE_TIP, 9, CProcs::Proc(0), 0);
    FrameMouseEnable(tip, FRAME_MOUSE_ENABLE_HOVER);
    // Still on the box, the tip's parent, so the tip is kept.
    Move(160, 160);
    EXPECT_TRUE(FrameIsValid(tip));
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    // The focus moves to the left frame, which is not the tip's parent, so the tip closes.
    Move(50, 50);
    EXPECT_FALSE(FrameIsValid(tip));
}

// The tip frame and what lies in it are never under the pointer: the frame
// below keeps the mouse and the tip stays open.
TEST_F(FrameMouseTest, TheTipAndItsChildrenAreNeverHit) {
    Move(150, 150);
    const FrameId tip = FrameCreate(box, FRAME_STYLE_TIP, 9, CProcs::Proc(0), 0);
    // Gives the tip a size of its own, so that it covers an area in which it could be hit.
    procs.On(0, FRAME_MSG_NATIVE_SIZE, [tip](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.frameId == tip)
            *p1.As<FrameNativeSizeRec>()->nativeSize = {60, 60};
        return 0;
    });
    FrameMouseEnable(tip, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
    const FrameId inner = FrameCreate(tip, 0, 1, CProcs::Proc(0), 0);
    FrameSetPlacement(inner, {0, 0}, {60, 60});
    FrameMouseEnable(inner, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
    ui.Advance();
    const RectF at = FrameRectToScreen(tip, {0, 0, 60, 60});
    ASSERT_LT(at.x0, at.x1);
    const float x = (at.x0 + at.x1) / 2;
    const float y = (at.y0 + at.y1) / 2;
    // The tip's centre must lie over the box, which covers 100 to 300; otherwise the move below
    // would not show that the tip is passed over in favour of the frame under it.
    ASSERT_TRUE(x > 100 && x < 300 && y > 100 && y < 300) << x << " " << y;
    Move(x, y);
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    EXPECT_TRUE(FrameIsValid(tip));
}

// A press and a release each send the input broadcast; the press reaches
// its frame as inside, the release leaves the frame with no held button,
// and a click on the ephemeral frame itself keeps it.
TEST_F(FrameMouseTest, APressAndAReleaseBroadcastAndTheReleaseClearsTheFramesButtons) {
    uint32_t broadcasts = 0;
    FrameRegisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    std::vector<std::string> got;
    // One hook per message, each capturing its own msg, records what the frame is told about
    // inside and held buttons.
    for (uint32_t msg : {FRAME_MSG_MOUSE_DOWN, FRAME_MSG_MOUSE_UP}) {
        procs.On(0, msg, [&got, msg](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            const FrameMouseMsg* m = p1.As<FrameMouseMsg>();
            got.push_back(std::to_string(msg) + " inside " + std::to_string(m->inside) + " held " +
                          std::to_string(m->buttonState));
            return 0;
        });
    }
    Move(150, 150);
    // The move has already broadcast once, so the count starts afresh for the press and the
    // release.
    broadcasts = 0;
    Down(0, 150, 150);
    EXPECT_EQ(1u, broadcasts);
    Up(0, 150, 150);
    EXPECT_EQ(2u, broadcasts);
    FrameUnregisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    // The frame's button bit is set before the press is sent and cleared before the release is
    // sent, so the handler reads 1 and then 0.
    EXPECT_EQ((std::vector<std::string>{std::to_string(FRAME_MSG_MOUSE_DOWN) + " inside 1 held 1",
                                        std::to_string(FRAME_MSG_MOUSE_UP) + " inside 1 held 0"}),
              got);

    // The menu covers 522 to 622 by 10 to 110 in UI positions, so the click at (600, 50) is on the
    // menu itself.
    const FrameId menu = Place(right, 10, 10, 100, 100, FRAME_STYLE_EPHEMERAL);
    ui.Advance();
    Move(600, 50);
    Down(0, 600, 50);
    Up(0, 600, 50);
    EXPECT_TRUE(FrameIsValid(menu));
}

// The mouse test tree with the box as the drag source and the right frame as the one drop target.
// The accept member is the answer the right frame gives, and the end and drop hooks keep what they
// were sent.
class FrameDragTest : public FrameMouseTest {
protected:
    FrameDragTest() {
        // The right frame gives up the button bits, so in these tests a press or a release over it
        // does not hit it.
        FrameMouseEnable(right, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_DROP);
        procs.On(0, FRAME_MSG_DRAG_QUERY, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            // Only the right frame writes an answer. For any other target the value stays at the 0
            // set before the query, which is a refusal.
            if (hdr.frameId == right)
                *p1.As<FrameDragMsg>()->acceptOut = accept;
            return 0;
        });
        procs.On(0, FRAME_MSG_DRAG_END, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            endAccept = p1.As<FrameDragMsg>()->accept;
            endData = p1.As<FrameDragMsg>()->data;
            return 0;
        });
        procs.On(0, FRAME_MSG_DROP, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            dropData = p1.As<FrameDragMsg>()->data;
            // The value is read inside the handler, because a copy owned by the drag is freed
            // before DragEnd returns.
            dropValue = dropData ? *static_cast<const int*>(dropData) : -1;
            return 0;
        });
        procs.Watch({FRAME_MSG_DRAG_END, FRAME_MSG_DROP});
    }
    // Starts a drag of type 7 with the left button already down on the box. Size 0 passes the
    // payload by pointer, without a copy.
    void StartOnBox(uint32_t flags) {
        Move(150, 150);
        Down(0, 150, 150);
        FrameDragStart(box, 0, flags, 7, &payload, 0);
        EXPECT_TRUE(FrameIsDragSource(box));
        EXPECT_EQ(7u, FrameDragGetType());
    }

    int32_t accept = 1;
    // A value no drag here ends with, so a missing end message shows up in the checks.
    int32_t endAccept = -5;
    void* endData = nullptr;
    void* dropData = nullptr;
    int dropValue = -1;
    int payload = 42;
};

TEST_F(FrameDragTest, ReleaseOverAnAcceptingTargetDrops) {
    StartOnBox(0);
    // Mask 1 keeps the left button held, and the target is asked as soon as the pointer is over
    // it.
    Move(700, 100, 1);
    EXPECT_TRUE(FrameIsDragOver(right));
    EXPECT_EQ(1, FrameDragGetAccept());
    Up(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());
    EXPECT_EQ(1, endAccept);
    // A caller's own pointer is not handed to the end and the drop.
    EXPECT_EQ(nullptr, endData);
    EXPECT_EQ(nullptr, dropData);
    EXPECT_FALSE(FrameIsDragSource(box));
    EXPECT_FALSE(FrameIsDragOver(right));

    // The system's own copy is.
    procs.m_log.clear();
    Move(150, 150);
    Down(0, 150, 150);
    FrameDragStart(box, 0, 0, 7, &payload, sizeof(payload));
    // Changed after the start, so the 42 read at the drop must come from the copy made by
    // FrameDragStart.
    payload = 5;
    Move(700, 100, 1);
    Up(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());
    EXPECT_NE(nullptr, endData);
    EXPECT_EQ(endData, dropData);
    EXPECT_EQ(42, dropValue);
}

TEST_F(FrameDragTest, TargetThatDoesNotAcceptGetsNoDrop) {
    // The right frame now answers 0. It is still the drag target, so it is the answer and not a
    // missing target that prevents the drop.
    accept = 0;
    StartOnBox(0);
    Move(700, 100, 1);
    Up(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END)}), Seen());
    EXPECT_EQ(0, endAccept);
}

TEST_F(FrameDragTest, RightButtonDuringALeftDragCancelsIt) {
    StartOnBox(0);
    Move(700, 100, 1);
    // The state is 5, so the right button's bit is set during a left drag. The drag ends as
    // refused even though the target had accepted.
    Down(2, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END)}), Seen());
    EXPECT_EQ(0, endAccept);
    EXPECT_EQ(0u, FrameDragGetType());
}

TEST_F(FrameDragTest, ClickToDropDropsAtTheNextPressAndEscapeCancels) {
    StartOnBox(FRAME_DRAG_CLICK_TO_DROP);
    // For this kind of drag the release of the button does not end it, and the box remains the
    // source.
    Up(0, 150, 150);
    EXPECT_TRUE(FrameIsDragSource(box));
    Move(700, 100);
    // The next press of the same button ends the drag over the accepting right frame, so the drop
    // follows the end message.
    Down(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());

    Up(0, 700, 100);
    procs.m_log.clear();
    const int copied = 9;
    // Started without a button held. Nothing ends such a drag until a button event or a cancel, so
    // it is still running when Escape arrives.
    FrameDragStart(box, 0, 0, 3, &copied, sizeof(copied));
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
    EXPECT_EQ(0u, FrameDragGetType());
    EXPECT_EQ(0, endAccept);
    // With a size given, the end message carries the drag's own copy, so the address differs from
    // the caller's.
    EXPECT_NE(static_cast<const void*>(&copied), endData);
}

TEST_F(FrameDragTest, DestroyedSourceEndsTheDrag) {
    StartOnBox(0);
    Move(700, 100, 1);
    // The right frame had accepted by now, so the missing drop after the release is due to the
    // source being gone.
    FrameDestroy(box);
    EXPECT_EQ(0u, FrameDragGetType());
    EXPECT_FALSE(FrameIsDragOver(right));
    Up(0, 700, 100);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_DROP));
}

// The end of a drag: its state broadcast, the drag frame and a tip closed,
// and the mouse focus worked out again at the next frame advance; a target
// that leaves the accept value alone refuses.
TEST_F(FrameDragTest, TheEndClosesTheDragFrameAndTipAndTheFocusFollowsThePointer) {
    std::vector<std::string> states;
    procs.On(0, FRAME_MSG_DRAG_STATE, [&states](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameDragStateMsg* s = p1.As<FrameDragStateMsg>();
        states.push_back(std::to_string(s->running) + " " + std::to_string(s->type) + (s->data ? " data" : ""));
        return 0;
    });
    // Registers the container for the state message, so that the hook above sees the broadcast.
    FrameRegisterMsg(container, FRAME_MSG_DRAG_STATE);
    // The left frame becomes a second target. The query hook writes nothing for it, so it refuses.
    FrameMouseEnable(left, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_DROP);
    Move(150, 150);
    Down(0, 150, 150);
    FrameDragStart(box, 0, 0, 7, &payload, sizeof(payload));
    EXPECT_EQ(std::vector<std::string>{"1 7 data"}, states);
    const FrameId dragFrame = FrameDragFrameCreate(0, CProcs::Proc(0), 0, {10, 10}, {0, 0});
    std::vector<int32_t> feedback;
    procs.On(0, FRAME_MSG_DRAG_FEEDBACK, [&feedback](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        feedback.push_back(p1.As<FrameDragFrameMsg>()->accept);
        return 0;
    });
    Move(700, 100, 1);
    EXPECT_EQ(1, FrameDragGetAccept());
    // Over another target, a tip that is not the target's closes.
    const FrameId tip = FrameCreate(right, FRAME_STYLE_TIP, 9, CProcs::Proc(0), 0);
    // The target changes from the right frame to the left one. The tip belongs to the right frame
    // and is closed with the change.
    Move(50, 50, 1);
    EXPECT_FALSE(FrameIsValid(tip));
    EXPECT_TRUE(FrameIsDragOver(left));
    EXPECT_EQ(0, FrameDragGetAccept());
    Move(700, 100, 1);
    EXPECT_EQ(1, FrameDragGetAccept());
    const FrameId tipOnTarget = FrameCreate(right, FRAME_STYLE_TIP, 9, CProcs::Proc(0), 0);
    // The target stays the right frame, which is the tip's parent, so the tip remains open. The
    // focus stays with the source for the whole drag.
    Move(710, 110, 1);
    EXPECT_TRUE(FrameIsValid(tipOnTarget));
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    // One feedback message per move since the hook was set: right accepts, left refuses, right
    // accepts twice.
    EXPECT_EQ((std::vector<int32_t>{1, 0, 1, 1}), feedback);
    Up(0, 710, 110);
    EXPECT_EQ((std::vector<std::string>{"1 7 data", "0 7 data"}), states);
    EXPECT_FALSE(FrameIsValid(dragFrame));
    EXPECT_FALSE(FrameIsValid(tipOnTarget));
    // The right frame takes no buttons here, so the release does not give it the focus. The end of
    // the drag marks the state dirty, and the replay looks for hover and finds it.
    ui.Advance();
    EXPECT_EQ(right, FrameGetMouseFocusFrame());
}

// The source hears each change of the accept value; a press of another
// button during the drag goes on to the source, a press that ends the drag
// goes nowhere, and the target has the last word at the drop.
TEST_F(FrameDragTest, AcceptChangesReachTheSourceAndTheTargetHasTheLastWord) {
    std::vector<int32_t> changes;
    procs.On(0, FRAME_MSG_DRAG_ACCEPT_CHANGED, [&changes](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        changes.push_back(p1.As<FrameDragMsg>()->accept);
        return 0;
    });
    procs.Watch({FRAME_MSG_DRAG_END, FRAME_MSG_DROP, FRAME_MSG_MOUSE_DOWN});
    StartOnBox(0);
    Move(700, 100, 1);
    Move(710, 110, 1);
    // The start over the box finds no target, which changes the answer from -1 to 0, and the first
    // move to the right frame makes it 1. The second move leaves it at 1 and sends nothing.
    EXPECT_EQ((std::vector<int32_t>{0, 1}), changes);
    procs.m_log.clear();
    // The middle button neither cancels nor drops. The left button is still held, so the focus
    // remains on the box and the press goes there, although the pointer is over the right frame.
    Down(1, 710, 110);
    Up(1, 710, 110);
    EXPECT_EQ(std::vector<std::string>{Got(box, FRAME_MSG_MOUSE_DOWN)}, Seen());
    EXPECT_TRUE(FrameIsDragSource(box));
    procs.m_log.clear();
    // Changed after the last move, so just the extra query at the release can pick it up. The drop
    // is refused although the previous answer was 1.
    accept = 0;
    Up(0, 710, 110);
    EXPECT_EQ(std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END)}, Seen());
    EXPECT_EQ(0, endAccept);

    // The right button's cancel and a click-to-drop press are consumed.
    accept = 1;
    StartOnBox(0);
    Move(700, 100, 1);
    procs.m_log.clear();
    // MOUSE_DOWN is watched in this test, so the log with just the end message shows that the
    // cancelling press went to no frame.
    Down(2, 700, 100);
    EXPECT_EQ(std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END)}, Seen());
    Up(2, 700, 100);
    Up(0, 700, 100);
    StartOnBox(FRAME_DRAG_CLICK_TO_DROP);
    Up(0, 150, 150);
    Move(700, 100);
    procs.m_log.clear();
    // The press that drops is used up in the same way: the end and the drop are logged, but no
    // button down.
    Down(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());
}

TEST(FrameMouseOverRecordTest, TheOverFlagReadsAsAMouseRecordAndARecordIsHandedBack) {
    EXPECT_EQ(1u, FrameMouseOverRecord(FrameParam(1u))->inside);
    EXPECT_EQ(0u, FrameMouseOverRecord(FrameParam(0u))->inside);
    const FrameMouseMsg record = {0, 0, 3.0f, 4.0f, 1, 0, 0};
    // The same address comes back, so a record is passed through without being copied.
    EXPECT_EQ(&record, FrameMouseOverRecord(&record));
}
