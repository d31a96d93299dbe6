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
constexpr float ROOT_W = 1024.0f;
constexpr float ROOT_H = 768.0f;

// A container filling the root with a left frame, a right frame and, on the
// left frame, a small box; every frame takes hover and the buttons.
class FrameMouseTest : public testing::Test {
protected:
    FrameMouseTest() {
        container = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
        left = Place(container, 0, 0, 512, 768);
        right = Place(container, 512, 0, 512, 768);
        box = Place(left, 100, 100, 200, 200);
        ui.Advance();
    }
    FrameId Place(FrameId parent, float x, float y, float w, float h, uint32_t styles = 0,
                  uint32_t enable = FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS) {
        const FrameId id = FrameCreate(parent, styles, ++m_code, CProcs::Proc(0), 0);
        FrameSetPlacement(id, {x, y}, {w, h});
        FrameMouseEnable(id, enable);
        return id;
    }
    // Pointer at UI position (x, y).
    void Move(float x, float y, uint32_t buttons = 0) {
        m_buttons = buttons;
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, x / ROOT_W, y / ROOT_H, buttons);
    }
    void Down(uint32_t button, float x, float y) {
        m_buttons |= 1u << button;
        ui.PostMouse(EVENT_MOUSE_DOWN, static_cast<int32_t>(button), x / ROOT_W, y / ROOT_H, m_buttons);
    }
    void Up(uint32_t button, float x, float y) {
        m_buttons &= ~(1u << button);
        ui.PostMouse(EVENT_MOUSE_UP, static_cast<int32_t>(button), x / ROOT_W, y / ROOT_H, m_buttons);
    }
    std::string Got(FrameId frame, uint32_t msg) const { return std::to_string(frame) + ":" + std::to_string(msg); }
    std::vector<std::string> Seen() const {
        std::vector<std::string> seen;
        for (const CProcs::Entry& e : procs.m_log)
            seen.push_back(Got(e.hdr.frameId, e.hdr.msgId));
        return seen;
    }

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
    bool validAtClick = true;
    procs.On(0, FRAME_MSG_MOUSE_DOWN, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        validAtClick = FrameIsValid(second);
        return 1;
    });
    Down(0, 700, 100);
    EXPECT_FALSE(validAtClick);
    EXPECT_FALSE(FrameIsValid(second));
}

TEST_F(FrameMouseTest, EscapeDestroysTheEphemeralFrameBeforeAnyKeyRouting) {
    const FrameId ephemeral = Place(left, 300, 300, 100, 100, FRAME_STYLE_EPHEMERAL);
    FrameSetFocus(box);
    procs.Watch({FRAME_MSG_KEY_DOWN});
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
    EXPECT_FALSE(FrameIsValid(ephemeral));
    ui.PostKey(EVENT_KEY_UP, INPUT_KEY_ESCAPE);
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
    Move(700, 100, 1);
    Down(2, 700, 100);
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    Up(2, 700, 100);
    Up(0, 700, 100);
    EXPECT_EQ(right, FrameGetMouseFocusFrame());
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_MOUSE_OVER), Got(box, FRAME_MSG_MOUSE_DOWN),
                                        Got(box, FRAME_MSG_MOUSE_DOWN), Got(box, FRAME_MSG_MOUSE_UP),
                                        Got(box, FRAME_MSG_MOUSE_OVER), Got(right, FRAME_MSG_MOUSE_OVER),
                                        Got(box, FRAME_MSG_MOUSE_UP)}),
              Seen());
    EXPECT_EQ((std::vector<uint32_t>{0, 0}), inside);
    EXPECT_TRUE(FrameIsMouseOver(right));
    EXPECT_FALSE(FrameIsMouseOver(box));
}

TEST_F(FrameMouseTest, FrameDisabledWhileAButtonIsHeldIsReleasedAtOnce) {
    procs.Watch({FRAME_MSG_MOUSE_UP});
    Move(150, 150);
    Down(0, 150, 150);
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
    FrameId menu = 0;
    uint32_t orphaned = 0;
    for (const Way each : {CHOICE_DESTROYS_MENU, DESTROYED_WITH_BUTTON_HELD, DESTROYED_DURING_DRAG}) {
        SCOPED_TRACE(each);
        way = each;
        orphaned = 0;
        menu = Place(container, 600, 300, 300, 200);
        const FrameId entry = FrameCreate(menu, 0, 1, CProcs::Proc(1), 0);
        FrameSetPlacement(entry, {10, 10}, {200, 40});
        FrameMouseEnable(entry, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_BUTTONS);
        FrameCreate(entry, 0, 1, CProcs::Proc(2), 0);
        ui.Advance();
        orphaned = 0;
        const auto reachChild = [&](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            orphaned += FrameGetChild(hdr.frameId, 1) == 0;
            return 0;
        };
        procs.On(1, FRAME_MSG_MOUSE_OVER, reachChild);
        procs.On(1, FRAME_MSG_DRAG_END, reachChild);
        procs.On(1, FRAME_MSG_MOUSE_UP, [&, reachChild](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
            reachChild(hdr, p1, p2);
            if (way == CHOICE_DESTROYS_MENU && p1.As<FrameMouseMsg>()->inside)
                FrameDestroy(menu);
            return 0;
        });
        Move(650, 330);
        ASSERT_EQ(entry, FrameGetMouseFocusFrame());
        Down(0, 650, 330);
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
        if (way != CHOICE_DESTROYS_MENU)
            Up(0, 650, 330);
        // The pointer still finds the frames that stay.
        Move(150, 150);
        EXPECT_EQ(box, FrameGetMouseFocusFrame());
        Move(650, 330);
    }
}

TEST_F(FrameMouseTest, SmallMovesAreRoutedWithoutTheInputBroadcast) {
    uint32_t broadcasts = 0;
    FrameRegisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    procs.Watch({FRAME_MSG_MOUSE_MOVE});
    Move(150, 150);
    Move(150 + 0.02f * ROOT_W, 150);
    Move(150 + 0.035f * ROOT_W, 150);
    FrameUnregisterBroadcast(FRAME_MSG_MOUSE_INPUT, CountBroadcast, &broadcasts);
    EXPECT_EQ(2u, broadcasts);
    EXPECT_EQ(3u, procs.CountFor(box, FRAME_MSG_MOUSE_MOVE));
}

TEST_F(FrameMouseTest, NothingIsHitWithoutAPositionOrOnAFrameWithoutTheWantedBit) {
    Move(150, 150);
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    ui.PostMouse(EVENT_MOUSE_MOVE, 5, INFINITY, INFINITY, 0);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    procs.Watch({FRAME_MSG_MOUSE_WHEEL});
    ui.PostMouse(EVENT_MOUSE_WHEEL, 120, 150 / ROOT_W, 150 / ROOT_H, 0);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_MOUSE_WHEEL));
    FrameMouseEnable(left, FRAME_MOUSE_ENABLE_WHEEL);
    ui.PostMouse(EVENT_MOUSE_WHEEL, -120, 150 / ROOT_W, 150 / ROOT_H, 0);
    EXPECT_EQ((std::vector<std::string>{Got(left, FRAME_MSG_MOUSE_WHEEL)}), Seen());
    ui.PostMouse(EVENT_MOUSE_LEAVE, 0, 0, 0, 0);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
}

TEST_F(FrameMouseTest, ADisabledFrameTakesNoClickAndAModalFrameHidesWhatLiesBelow) {
    procs.Watch({FRAME_MSG_MOUSE_DOWN});
    FrameEnable(box, false);
    Down(0, 150, 150);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    EXPECT_TRUE(Seen().empty());
    Up(0, 150, 150);

    // A modal frame over everything, taking no mouse input itself.
    Place(container, 0, 0, 1024, 768, FRAME_STYLE_MODAL, 0);
    ui.Advance();
    Down(0, 600, 300);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    EXPECT_TRUE(Seen().empty());
    Up(0, 600, 300);
}

TEST_F(FrameMouseTest, ExtraButtonsArriveAsKeys) {
    FrameKeyRegister(right, 110, 0);
    FrameKeyRegister(right, 111, 0);
    procs.Watch({FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP, FRAME_MSG_MOUSE_DOWN});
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
    Move(160, 160);
    EXPECT_TRUE(FrameIsValid(tip));
    EXPECT_EQ(box, FrameGetMouseFocusFrame());
    Move(50, 50);
    EXPECT_FALSE(FrameIsValid(tip));
}

class FrameDragTest : public FrameMouseTest {
protected:
    FrameDragTest() {
        FrameMouseEnable(right, FRAME_MOUSE_ENABLE_HOVER | FRAME_MOUSE_ENABLE_DROP);
        procs.On(0, FRAME_MSG_DRAG_QUERY, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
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
            dropValue = dropData ? *static_cast<const int*>(dropData) : -1;
            return 0;
        });
        procs.Watch({FRAME_MSG_DRAG_END, FRAME_MSG_DROP});
    }
    void StartOnBox(uint32_t flags) {
        Move(150, 150);
        Down(0, 150, 150);
        FrameDragStart(box, 0, flags, 7, &payload, 0);
        EXPECT_TRUE(FrameIsDragSource(box));
        EXPECT_EQ(7u, FrameDragGetType());
    }

    int32_t accept = 1;
    int32_t endAccept = -5;
    void* endData = nullptr;
    void* dropData = nullptr;
    int dropValue = -1;
    int payload = 42;
};

TEST_F(FrameDragTest, ReleaseOverAnAcceptingTargetDrops) {
    StartOnBox(0);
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
    payload = 5;
    Move(700, 100, 1);
    Up(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());
    EXPECT_NE(nullptr, endData);
    EXPECT_EQ(endData, dropData);
    EXPECT_EQ(42, dropValue);
}

TEST_F(FrameDragTest, TargetThatDoesNotAcceptGetsNoDrop) {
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
    Down(2, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END)}), Seen());
    EXPECT_EQ(0, endAccept);
    EXPECT_EQ(0u, FrameDragGetType());
}

TEST_F(FrameDragTest, ClickToDropDropsAtTheNextPressAndEscapeCancels) {
    StartOnBox(FRAME_DRAG_CLICK_TO_DROP);
    Up(0, 150, 150);
    EXPECT_TRUE(FrameIsDragSource(box));
    Move(700, 100);
    Down(0, 700, 100);
    EXPECT_EQ((std::vector<std::string>{Got(box, FRAME_MSG_DRAG_END), Got(right, FRAME_MSG_DROP)}), Seen());

    Up(0, 700, 100);
    procs.m_log.clear();
    const int copied = 9;
    FrameDragStart(box, 0, 0, 3, &copied, sizeof(copied));
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ESCAPE);
    EXPECT_EQ(0u, FrameDragGetType());
    EXPECT_EQ(0, endAccept);
    EXPECT_NE(static_cast<const void*>(&copied), endData);
}

TEST_F(FrameDragTest, DestroyedSourceEndsTheDrag) {
    StartOnBox(0);
    Move(700, 100, 1);
    FrameDestroy(box);
    EXPECT_EQ(0u, FrameDragGetType());
    EXPECT_FALSE(FrameIsDragOver(right));
    Up(0, 700, 100);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_DROP));
}

TEST(FrameMouseOverRecordTest, TheOverFlagReadsAsAMouseRecordAndARecordIsHandedBack) {
    EXPECT_EQ(1u, FrameMouseOverRecord(FrameParam(1u))->inside);
    EXPECT_EQ(0u, FrameMouseOverRecord(FrameParam(0u))->inside);
    const FrameMouseMsg record = {0, 0, 3.0f, 4.0f, 1, 0, 0};
    EXPECT_EQ(&record, FrameMouseOverRecord(&record));
}
