/*
 * Drives the frame system's gamepad and cursor input through a test harness and checks what
 * reaches the frames and the fake graphics device. Gamepad tests post pad events, and the
 * fixture's handlers turn each delivered message into a string, so that one comparison covers
 * target, kind, button and order. Cursor tests post mouse positions and then ask for the active
 * cursor file, the focus frame or the depth, or read the device's log of cursor sets and batches.
 * The cursor and stick state lies behind free functions, so each test depends on its calls running
 * in the order written.
 */
#include "Engine/Event/EventQueue.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

// L1 and L2 are used as logical ids, the first member of a binding. P is the physical button the
// bindings translate, and C is mostly the chord held along with it.
constexpr uint32_t L1 = 90;
constexpr uint32_t L2 = 91;
constexpr uint32_t P = 5;
constexpr uint32_t C = 6;

// The constructor body runs once all the members exist, so its handlers may capture this and write
// to seen. Members are destroyed in reverse order, so procs outlives ui.
class FrameGamepadTest : public testing::Test {
protected:
    FrameGamepadTest() {
        for (uint32_t msg : {FRAME_MSG_GAMEPAD_DOWN, FRAME_MSG_GAMEPAD_UP}) {
            // Slot 0 is the procedure that Create gives its frames, so one pair of handlers
            // records for every frame made through it.
            procs.On(0, msg, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
                const FrameGamepadMsg* m = p1.As<FrameGamepadMsg>();
                // Anything beyond the button shows up as an odd entry.
                seen.push_back(Got(hdr.frameId, hdr.msgId, m->button) +
                               (m->zero || p2.Value() ? " +" + std::to_string(m->zero) : ""));
                return 0;
            });
        }
    }
    // The code rises with each call, so frames under the same parent get different codes, starting
    // at 1.
    FrameId Create(FrameId parent = 0, uint32_t styles = 0) {
        return FrameCreate(parent, styles, ++m_code, CProcs::Proc(0), 0);
    }
    // Button events can leave value at 1. Axis events pass the raw deflection, before the dead
    // zone is applied.
    void Pad(uint32_t id, uint32_t button, float value = 1.0f) {
        const EventPadData data = {0, button, value};
        ui.Post(id, &data, sizeof(data));
    }
    // Both the handler and the expected lists build their entries here, so the two cannot drift
    // apart in format. Button 5 on frame 3 gives "3:", the message number, then ":5".
    std::string Got(FrameId frame, uint32_t msg, uint32_t button) const {
        return std::to_string(frame) + ":" + std::to_string(msg) + ":" + std::to_string(button);
    }

    CProcs procs;
    CHarness ui;
    std::vector<std::string> seen;

private:
    int32_t m_code = 0;
};

// The float form of std::to_string prints six decimals, so a stick 0 at half deflection in x is
// recorded as "0 0.500000 0.000000".
void RecordStick(uint32_t, const void* param, void* user) {
    const FrameGamepadStickMsg* m = static_cast<const FrameGamepadStickMsg*>(param);
    static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(m->stick) + " " + std::to_string(m->x) +
                                                             " " + std::to_string(m->y));
}

// Counts the broadcasts, which carry no parameter.
void CountActive(uint32_t, const void* param, void* user) {
    // A broadcast that came with a parameter would go uncounted, and the expected totals would
    // then fail.
    if (!param)
        ++*static_cast<uint32_t*>(user);
}

}  // namespace

// Two frames are raised above base, which holds the physical button itself, so the translated ids
// are offered to a higher frame first. P alone reaches first as L1, and P with C held reaches
// second as L2. The chord binding stands first in the table and the plain one is the fallback.
TEST_F(FrameGamepadTest, ChordBindingWinsWhileItsChordIsHeld) {
    const FrameId base = Create();
    const FrameId first = Create();
    const FrameId second = Create();
    FrameSetZOrder(first, 1);
    FrameSetZOrder(second, 2);
    FrameGamepadRegister(base, P);
    FrameGamepadRegister(first, L1);
    FrameGamepadRegister(second, L2);
    const FrameGamepadBinding bindings[] = {{L2, P, C}, {L1, P, FRAME_GAMEPAD_NONE}};
    FrameGamepadSetBindings(bindings, 2);
    Pad(EVENT_PAD_DOWN, P);
    Pad(EVENT_PAD_UP, P);
    Pad(EVENT_PAD_DOWN, C);
    Pad(EVENT_PAD_DOWN, P);
    // Bindings changed while P is held: the release still goes where the press went.
    FrameGamepadSetBindings(bindings + 1, 1);
    // The table now maps P to L1 only, yet the expected release is L2 on second: the target is
    // settled at the press and not looked up again.
    Pad(EVENT_PAD_UP, P);
    EXPECT_EQ((std::vector<std::string>{Got(first, FRAME_MSG_GAMEPAD_DOWN, L1), Got(first, FRAME_MSG_GAMEPAD_UP, L1),
                                        Got(second, FRAME_MSG_GAMEPAD_DOWN, L2),
                                        Got(second, FRAME_MSG_GAMEPAD_UP, L2)}),
              seen);
    // Starting from 9 shows that the call writes the index, as the one binding left is at 0.
    uint32_t index = 9;
    const FrameGamepadBinding* found = FrameGamepadFindBinding(P, &index);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(L1, found->logical);
    EXPECT_EQ(0u, index);
    // C served only as a chord in the old table and was never a bound button, so looking it up
    // finds nothing.
    EXPECT_EQ(nullptr, FrameGamepadFindBinding(C, &index));
}

// Several bindings can match one press. The search must not stop at a match whose logical id
// nobody registered, so L2 has to be found as the second of three, the first of two, or under the
// later of two held chords.
TEST_F(FrameGamepadTest, EveryBindingOfAButtonIsOfferedToItsRegistrant) {
    // Only L2 has a registrant.
    struct Case {
        const char* name;
        std::vector<FrameGamepadBinding> bindings;
        std::vector<uint32_t> chords;  // held, in the order pressed
    };
    // No frame registers L3 in this test, so a binding to it has no taker.
    const uint32_t L3 = 92;
    const uint32_t D = 7;
    const Case cases[] = {
        {"three plain", {{L1, P, FRAME_GAMEPAD_NONE}, {L2, P, FRAME_GAMEPAD_NONE}, {L3, P, FRAME_GAMEPAD_NONE}}, {}},
        {"two under one chord", {{L2, P, C}, {L3, P, C}}, {C}},
        {"the later chord first", {{L2, P, D}, {L3, P, C}}, {C, D}},
    };
    uint32_t active = 0;
    FrameRegisterBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, CountActive, &active);
    for (const Case& c : cases) {
        const FrameId frame = Create();
        FrameGamepadRegister(frame, L2);
        FrameGamepadSetBindings(c.bindings.data(), static_cast<uint32_t>(c.bindings.size()));
        seen.clear();
        active = 0;
        for (uint32_t chord : c.chords)
            Pad(EVENT_PAD_DOWN, chord);
        Pad(EVENT_PAD_DOWN, P);
        Pad(EVENT_PAD_UP, P);
        // The chords are let go so that the next case starts with no button held.
        for (uint32_t chord : c.chords)
            Pad(EVENT_PAD_UP, chord);
        EXPECT_EQ((std::vector<std::string>{Got(frame, FRAME_MSG_GAMEPAD_DOWN, L2), Got(frame, FRAME_MSG_GAMEPAD_UP, L2)}),
                  seen)
            << c.name;
        // Presses count whether or not a frame takes them, and releases do not. The cases expect
        // 1, 2 and 3: one for P and one for each chord.
        EXPECT_EQ(c.chords.size() + 1, active) << c.name;  // every press
        // Without this the frame would stay registered for L2 and compete with the frame of the
        // next case.
        FrameDestroy(frame);
    }
    // The callback writes through a pointer to a local, so it must be unregistered before the test
    // returns.
    FrameUnregisterBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, CountActive, &active);

    // A logical registrant drawn level with the button's own does not take it.
    const FrameId own = Create();
    // Neither frame is given a z order, so nothing ranks one above the other. The binding would
    // send P to level as L1, but own holds P itself and wins the tie.
    const FrameId level = Create();
    FrameGamepadRegister(own, P);
    FrameGamepadRegister(level, L1);
    const FrameGamepadBinding plain = {L1, P, FRAME_GAMEPAD_NONE};
    FrameGamepadSetBindings(&plain, 1);
    seen.clear();
    Pad(EVENT_PAD_DOWN, P);
    Pad(EVENT_PAD_UP, P);
    EXPECT_EQ((std::vector<std::string>{Got(own, FRAME_MSG_GAMEPAD_DOWN, P), Got(own, FRAME_MSG_GAMEPAD_UP, P)}), seen);
}

// The modal frame is made after outside and does not keep the press from it. The single expected
// entry also proves two silences: the repeated press, and the release that comes once the frame is
// disabled.
TEST_F(FrameGamepadTest, ModalFramesDoNotShutOutButtonsButDisabledFramesGetNoRelease) {
    const FrameId outside = Create();
    Create(0, FRAME_STYLE_MODAL);
    FrameGamepadRegister(outside, P);
    Pad(EVENT_PAD_DOWN, P);
    Pad(EVENT_PAD_DOWN, P);  // held: ignored
    FrameEnable(outside, false);
    Pad(EVENT_PAD_UP, P);
    EXPECT_EQ((std::vector<std::string>{Got(outside, FRAME_MSG_GAMEPAD_DOWN, P)}), seen);
}

// Checks the filter by itself first, then the stick broadcasts that use it, then a stick whose
// direction a frame has registered as a button.
TEST_F(FrameGamepadTest, SticksPassTheDeadZoneFilterUnlessTheyAreButtons) {
    struct Case {
        float raw;
        float filtered;
    };
    // What lies beyond the dead zone is stretched back to the full range: (0.65 - 0.3) / (1 - 0.3)
    // = 0.5. Input at the edge, 0.3, still gives 0, the sign is kept, and -1.5 is clamped to -1.
    const Case cases[] = {{0.2f, 0.0f}, {0.3f, 0.0f}, {0.65f, 0.5f}, {1.0f, 1.0f}, {-1.5f, -1.0f}, {-0.65f, -0.5f}};
    for (const Case& c : cases)
        EXPECT_NEAR(c.filtered, FrameGamepadFilter(c.raw, 0.3f), 1e-6f) << c.raw;

    std::vector<std::string> sticks;
    uint32_t active = 0;
    FrameRegisterBroadcast(FRAME_MSG_GAMEPAD_STICK, RecordStick, &sticks);
    FrameRegisterBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, CountActive, &active);
    Pad(EVENT_PAD_AXIS, 21, 0.65f);
    Pad(EVENT_PAD_AXIS, 21, 0.65f);  // unchanged
    Pad(EVENT_PAD_AXIS, 21, 0.0f);   // back to the centre: no activity
    Pad(EVENT_PAD_AXIS, 40, 1.0f);   // not a stick axis
    const FrameId frame = Create();
    // Taking 23 puts stick 0 in button mode, so the full push on axis 22 that follows must produce
    // no stick broadcast.
    FrameGamepadRegister(frame, 23);
    Pad(EVENT_PAD_AXIS, 22, 1.0f);  // first stick in button mode
    Pad(EVENT_PAD_AXIS, 28, -1.0f);
    FrameUnregisterBroadcast(FRAME_MSG_GAMEPAD_STICK, RecordStick, &sticks);
    FrameUnregisterBroadcast(FRAME_MSG_GAMEPAD_ACTIVE, CountActive, &active);
    // Three stick messages but two counts of activity: the return to the centre is reported as a
    // movement without counting as use of the pad.
    EXPECT_EQ((std::vector<std::string>{"0 0.500000 0.000000", "0 0.000000 0.000000", "1 -1.000000 0.000000"}),
              sticks);
    EXPECT_EQ(2u, active);
    EXPECT_FLOAT_NEAR(0.0f, FrameGamepadGetStick(0).y);
    EXPECT_FLOAT_NEAR(-1.0f, FrameGamepadGetStick(1).x);
}

// Button mode belongs to the whole stick and lasts while at least one frame holds one of its
// directions. Here 30, 31 and 33 are directions of stick 1, while axes 28 and 29 feed its x and y.
TEST_F(FrameGamepadTest, ButtonModeFollowsTheStickRegistrationsAndDeadZoneStaysInRange) {
    // A deflected stick reads 0 once a frame takes one of its directions, and
    // reads its axes again once no frame holds any of them.
    Pad(EVENT_PAD_AXIS, 28, 1.0f);
    Pad(EVENT_PAD_AXIS, 29, 0.65f);
    EXPECT_FLOAT_NEAR(1.0f, FrameGamepadGetStick(1).x);
    EXPECT_FLOAT_NEAR(0.5f, FrameGamepadGetStick(1).y);
    const FrameId first = Create();
    const FrameId second = Create();
    FrameGamepadRegister(first, P);
    FrameGamepadRegister(first, 33);
    FrameGamepadRegister(first, 31);
    FrameGamepadRegister(second, 30);
    EXPECT_FLOAT_NEAR(0.0f, FrameGamepadGetStick(1).x);
    EXPECT_FLOAT_NEAR(0.0f, FrameGamepadGetStick(1).y);
    // Two of the three registrations go, one by an unregister call and one with its frame. The one
    // left is enough to keep both axes reading 0.
    FrameGamepadUnregister(first, 31);
    FrameDestroy(second);
    Pad(EVENT_PAD_AXIS, 29, -1.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGamepadGetStick(1).y);  // first still holds 33
    FrameGamepadUnregister(first, 33);
    // The value posted in button mode is posted again, and now it shows in the stick.
    Pad(EVENT_PAD_AXIS, 29, -1.0f);
    EXPECT_FLOAT_NEAR(-1.0f, FrameGamepadGetStick(1).y);
    Pad(EVENT_PAD_DOWN, P);  // first keeps its other button
    Pad(EVENT_PAD_UP, P);
    EXPECT_EQ((std::vector<std::string>{Got(first, FRAME_MSG_GAMEPAD_DOWN, P), Got(first, FRAME_MSG_GAMEPAD_UP, P)}),
              seen);
    // Destroying the frame must drop its direction as well, or the axis posted next would still
    // read 0.
    FrameGamepadRegister(first, 30);
    FrameDestroy(first);
    Pad(EVENT_PAD_AXIS, 28, 0.65f);
    EXPECT_FLOAT_NEAR(0.5f, FrameGamepadGetStick(1).x);

    // The dead zone takes values in [0, 1) only.
    const FrameId third = Create();
    // UnregisterAll has to release stick 0 from button mode, or the readings of axis 21 below
    // would be 0.
    FrameGamepadRegister(third, 24);
    FrameGamepadUnregisterAll(third);
    // 0.5 is taken, while 1.0 and -0.1 are refused and leave it in force: (0.75 - 0.5) / (1 - 0.5)
    // = 0.5. At 1 that scale would divide by zero.
    FrameGamepadSetDeadZone(0.5f);
    FrameGamepadSetDeadZone(1.0f);
    FrameGamepadSetDeadZone(-0.1f);
    Pad(EVENT_PAD_AXIS, 21, 0.75f);
    EXPECT_FLOAT_NEAR(0.5f, FrameGamepadGetStick(0).x);
    // Zero is the lowest value allowed and lets the raw 0.25 through unchanged.
    FrameGamepadSetDeadZone(0.0f);
    Pad(EVENT_PAD_AXIS, 21, 0.25f);
    EXPECT_FLOAT_NEAR(0.25f, FrameGamepadGetStick(0).x);
}

// Both frames hold P and top wins it by z order. Once top is destroyed its pending release is
// dropped, not handed to below, which never saw that press. Below still gets the release of C,
// because held buttons are tracked one by one.
TEST_F(FrameGamepadTest, AFrameDestroyedWhileItsButtonIsHeldGetsNoRelease) {
    const FrameId below = Create();
    const FrameId top = Create();
    FrameSetZOrder(top, 1);
    FrameGamepadRegister(below, P);
    FrameGamepadRegister(below, C);
    FrameGamepadRegister(top, P);
    Pad(EVENT_PAD_DOWN, C);
    Pad(EVENT_PAD_DOWN, P);
    FrameDestroy(top);
    Pad(EVENT_PAD_UP, P);
    Pad(EVENT_PAD_UP, C);  // another frame's held button keeps its release
    // The next press finds the one left.
    Pad(EVENT_PAD_DOWN, P);
    Pad(EVENT_PAD_UP, P);
    EXPECT_EQ((std::vector<std::string>{Got(below, FRAME_MSG_GAMEPAD_DOWN, C), Got(top, FRAME_MSG_GAMEPAD_DOWN, P),
                                        Got(below, FRAME_MSG_GAMEPAD_UP, C), Got(below, FRAME_MSG_GAMEPAD_DOWN, P),
                                        Got(below, FRAME_MSG_GAMEPAD_UP, P)}),
              seen);
}

// Hides add up: the two hides and first show leave one hide standing, so the cursor is still
// hidden, and the second show brings it back. The message comes at the first hide with 0 and at
// the last show with 1, and the calls between send nothing.
TEST(FrameCursorTest, HidingTwiceNeedsTwoShowsAndTheBroadcastComesOnlyAtCrossings) {
    CProcs procs;
    CHarness ui;
    std::vector<std::string> shown;
    const FrameMsgHandler record = [](uint32_t, const void*, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back("x");
    };
    const FrameId frame = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    FrameRegisterMsg(frame, FRAME_MSG_CURSOR_SHOWN);
    procs.Watch({FRAME_MSG_CURSOR_SHOWN});
    (void)record;
    FrameShowCursor(false);
    FrameShowCursor(false);
    FrameShowCursor(true);
    EXPECT_FALSE(FrameIsCursorShown());
    FrameShowCursor(true);
    EXPECT_TRUE(FrameIsCursorShown());
    ASSERT_EQ(2u, procs.m_log.size());
    EXPECT_EQ(0u, procs.m_log[0].p1);
    EXPECT_EQ(1u, procs.m_log[1].p1);
}

namespace {

// Three system cursors with files and two hoverable frames side by side:
// the left one at x 0-100, the right one at x 200-300.
struct CursorFrames {
    // The tests unpack this by position, so the first name in their structured bindings is the
    // left frame and the second the right one.
    FrameId left;
    FrameId right;
};

// Other cursor slots get no file, and tests use slots 1 and 2 to reach the built-in image.
CursorFrames MakeCursorFrames() {
    FrameSetSysCursorFile(0, u"Arrow.tga", 0, 0);
    FrameSetSysCursorFile(3, u"SizeWE.tga", 16, 16);
    FrameSetSysCursorFile(5, u"Hand.tga", 4, 1);
    const FrameId container = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    const CursorFrames frames = {FrameCreate(container, 0, 1, CProcs::Proc(0), 0),
                                 FrameCreate(container, 0, 2, CProcs::Proc(0), 0)};
    // The arguments are a position and a size, so {200, 0} with {100, 100} covers x 200 to 300.
    FrameSetPlacement(frames.left, {0, 0}, {100, 100});
    FrameSetPlacement(frames.right, {200, 0}, {100, 100});
    FrameMouseEnable(frames.left, FRAME_MOUSE_ENABLE_HOVER);
    FrameMouseEnable(frames.right, FRAME_MOUSE_ENABLE_HOVER);
    return frames;
}

}  // namespace

// Art set on a frame beats the selected system cursor while the pointer is over that frame.
TEST(FrameCursorTest, FrameArtWinsOverTheDialogCursorsWhileTheMouseIsOverIt) {
    CProcs procs;
    CHarness ui;
    const auto [plain, own] = MakeCursorFrames();
    FrameSetCursor(own, 5);
    ui.Advance();
    int32_t hx = 0;
    int32_t hy = 0;
    // Mouse positions are fractions of a 1024 by 768 screen, so this is pixel (250, 50), inside
    // the right frame.
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    EXPECT_EQ(std::u16string(u"Hand.tga"), FrameGetActiveCursorFile(&hx, &hy));
    EXPECT_EQ(4, hx);
    FrameSelectSysCursor(3);
    EXPECT_EQ(std::u16string(u"Hand.tga"), FrameGetActiveCursorFile(&hx, &hy));
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    // Cursor 3 was selected over the other frame, yet entering a frame without art shows system
    // cursor 0. Selecting 3 again while here does take effect.
    EXPECT_EQ(std::u16string(u"Arrow.tga"), FrameGetActiveCursorFile(&hx, &hy));
    FrameSelectSysCursor(3);
    EXPECT_EQ(std::u16string(u"SizeWE.tga"), FrameGetActiveCursorFile(&hx, &hy));
    EXPECT_EQ(16, hy);
    // The frame's art goes with it; the current system cursor comes back.
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    // The frame goes while the pointer is on it, and the last selection, 3, is what returns.
    FrameDestroy(own);
    EXPECT_EQ(std::u16string(u"SizeWE.tga"), FrameGetActiveCursorFile(&hx, &hy));
    // A system cursor without a file gives the frame the built-in image.
    FrameSetCursor(plain, 1);
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    EXPECT_EQ(std::u16string(u""), FrameGetActiveCursorFile(&hx, &hy));
}

// Art given to a frame takes effect at once only if the pointer is on that frame. Otherwise it is
// kept until the pointer arrives.
TEST(FrameCursorTest, AFrameUnderThePointerShowsArtItGetsWhileThere) {
    CProcs procs;
    CHarness ui;
    const auto [frame, other] = MakeCursorFrames();
    ui.Advance();
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    FrameSelectSysCursor(3);
    ASSERT_EQ(std::u16string(u"SizeWE.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // The first art the hovered frame gets shows at once, over the dialog's.
    FrameSetCursor(frame, 5);
    EXPECT_EQ(std::u16string(u"Hand.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // A file set on the frame replaces the system cursor it was given just before.
    FrameSetCursorFile(frame, u"Grab.tga", 2, 2);
    EXPECT_EQ(std::u16string(u"Grab.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    FrameSetCursorFile(other, u"Cross.tga", 1, 1);
    EXPECT_EQ(std::u16string(u"Cross.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // Art given to a frame the pointer is not over waits for the pointer.
    FrameSetCursorFile(frame, u"Grab.tga", 4, 4);
    EXPECT_EQ(std::u16string(u"Cross.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    EXPECT_EQ(std::u16string(u"Grab.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // Off every frame, a frame left behind no longer takes the cursor.
    ui.PostMouse(26, 5, 600 / 1024.0f, 600 / 768.0f);
    FrameSetCursor(other, 5);
    FrameSetCursorFile(frame, u"Grab.tga", 3, 3);
    EXPECT_EQ(std::u16string(u"SizeWE.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
}

TEST(FrameCursorTest, LeavingAFrameGivesTheCursorBackToTheSystemCursors) {
    CProcs procs;
    CHarness ui;
    const auto [plain, own] = MakeCursorFrames();
    FrameSetCursor(own, 5);
    ui.Advance();
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    ASSERT_EQ(std::u16string(u"Hand.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // A hidden cursor is over no frame; shown again, it finds the frame.
    FrameShowCursor(false);
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    FrameShowCursor(true);
    // The focus is checked after an advance, once the harness has had a step in which to find the
    // frame under the resting pointer.
    ui.Advance();
    EXPECT_EQ(own, FrameGetMouseFocusFrame());
    // Off every frame the dialog's cursors show again.
    ui.PostMouse(26, 5, 600 / 1024.0f, 600 / 768.0f);
    FrameSelectSysCursor(3);
    EXPECT_EQ(std::u16string(u"SizeWE.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // A destroyed frame's art in use gives way to the current system cursor.
    FrameSelectSysCursor(0);
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    FrameDestroy(own);
    ui.Advance();
    EXPECT_EQ(std::u16string(u"Arrow.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
    // A frame made in the place of a destroyed one under the pointer is not
    // under the pointer.
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    FrameDestroy(plain);
    ui.Advance();
    const FrameId next = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    // The test has meaning only if the new frame reuses the old id. A focus still remembered by
    // that id would wrongly show the new frame's art.
    ASSERT_EQ(plain, next);
    FrameSetCursor(next, 5);
    EXPECT_EQ(std::u16string(u"Arrow.tga"), FrameGetActiveCursorFile(nullptr, nullptr));
}

// The set is expected only when the art differs from what the device already has, not whenever the
// pointer changes frames.
TEST(FrameCursorTest, HardwareCursorIsNotSetAgainForTheArtAlreadyShown) {
    CProcs procs;
    CHarness ui;
    const auto [left, right] = MakeCursorFrames();
    ui.Frame();
    // The first frame's own cursor set is dropped from the log, so only later ones count.
    ui.gr.m_cursorSets.clear();
    // Frames without art of their own all show system cursor 0.
    ui.PostMouse(26, 5, 50 / 1024.0f, 50 / 768.0f);
    ui.Frame();
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    ui.Frame();
    ui.PostMouse(26, 5, 600 / 1024.0f, 600 / 768.0f);
    ui.Frame();
    EXPECT_TRUE(ui.gr.m_cursorSets.empty());
    FrameSetCursor(right, 5);
    ui.PostMouse(26, 5, 250 / 1024.0f, 50 / 768.0f);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_cursorSets.size());
    EXPECT_EQ(4, ui.gr.m_cursorSets[0].x);
}

// EXPECT_DEATH runs its statement in a child process, so these calls leave the state here
// untouched. The texts are regular expressions matched against the error output, hence the escaped
// brackets.
TEST(FrameCursorTest, BadArgumentsAndASecondDragFrameStopTheProgram) {
    CProcs procs;
    CHarness ui;
    const FrameId frame = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    EXPECT_DEATH(FrameSetSysCursorFile(FRAME_CURSORS, u"Arrow.tga", 0, 0), "cursor < FRAME_CURSORS");
    EXPECT_DEATH(FrameSetSysCursorFile(0, nullptr, 0, 0), "filename");
    EXPECT_DEATH(FrameSetCursor(0, 0), "frameId");
    EXPECT_DEATH(FrameSetCursor(frame, FRAME_CURSORS), "cursor < arrsize\\(s_sysArt\\)");
    EXPECT_DEATH(FrameSetCursorFile(0, u"Arrow.tga", 0, 0), "frameId");
    EXPECT_DEATH(FrameSelectSysCursor(FRAME_CURSORS), "cursor < arrsize\\(s_sysArt\\)");
    EXPECT_DEATH(FrameDragFrameCreate(0, nullptr, 0, {32, 32}, {0, 0}), "frameProc && !s_dragFrame");
    const FrameId drag = FrameDragFrameCreate(0, CProcs::Proc(0), 0, {32, 32}, {16, 16});
    ASSERT_TRUE(FrameIsValid(drag));
    // The same condition as with the null procedure, failing now on its second half because a drag
    // frame is open.
    EXPECT_DEATH(FrameDragFrameCreate(0, CProcs::Proc(0), 0, {32, 32}, {16, 16}), "frameProc && !s_dragFrame");
    // The last cursor asked for stands.
    FrameSelectSysCursor(FRAME_CURSORS - 1);
    EXPECT_EQ(FRAME_CURSORS - 1, FrameGetSysCursor());
    FrameCloseDragFrame();
}

// The curve is a cubic ease in and out over 1/16 second. With u running from 0 to 2, the first
// half is 0.5 * u^3 and the second 0.5 * ((u - 2)^3 + 2), each times the target depth.
TEST(FrameCursorTest, DepthEasesToTheFrameAnswerWithinASixteenthOfASecond) {
    CProcs procs;
    CHarness::Options options;
    options.softwareCursor = true;
    CHarness ui(options);
    const FrameId frame = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    FrameMouseEnable(frame, FRAME_MOUSE_ENABLE_HOVER);
    float under = 2.0f;
    // The frame answers through the float that p2 points to. Capturing under by reference lets the
    // test change the answer later.
    procs.On(0, FRAME_MSG_CURSOR_DEPTH, [&under](const FrameMsgHdr&, FrameParam, FrameParam p2) {
        *p2.As<float>() = under;
        return 0;
    });
    ui.Advance();
    ui.PostMouse(26, 5, 0.5f, 0.5f);
    FrameSetRenderTarget(nullptr, 1.0f, 2.0f, 0.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetCursorDepth());
    ui.Advance(1.0f / 64.0f);
    // A quarter of the time gives u = 0.5 and u^3 = 0.125, so the depth is 0.125 of the way to 2.
    EXPECT_NEAR(0.5f * 0.125f * 2.0f, FrameGetCursorDepth(), 1e-5f);
    ui.Advance(1.0f / 64.0f);
    EXPECT_NEAR(1.0f, FrameGetCursorDepth(), 1e-5f);
    ui.Advance(1.0f / 64.0f);
    // Three quarters gives u = 1.5, and (-0.5)^3 = -0.125, so the depth is 1.875.
    EXPECT_NEAR(0.5f * (-0.125f + 2.0f) * 2.0f, FrameGetCursorDepth(), 1e-5f);
    ui.Advance(1.0f / 16.0f);
    EXPECT_FLOAT_NEAR(2.0f, FrameGetCursorDepth());
    // A new depth eases from the one reached.
    under = 4.0f;
    FrameSetRenderTarget(nullptr, 1.0f, 2.0f, 0.0f);
    ui.Advance(1.0f / 32.0f);
    // Half of the time covers half of the way from 2 to 4. Starting again from 0 would give 2
    // here.
    EXPECT_NEAR(3.0f, FrameGetCursorDepth(), 1e-5f);
}

TEST(FrameCursorTest, DragFrameFollowsThePointerAndOnlyOneExists) {
    CProcs procs;
    CHarness ui;
    ui.PostMouse(26, 5, 0.5f, 0.5f);
    const FrameId drag = FrameDragFrameCreate(0, CProcs::Proc(0), 0, {32, 32}, {16, 16});
    ASSERT_TRUE(FrameIsValid(drag));
    EXPECT_EQ(drag, FrameGetDragFrame());
    ui.Advance();
    // The last argument is the pointer's offset inside the frame, so the left edge is 16 short of
    // the pointer at 512.
    EXPECT_NEAR(512.0f - 16.0f, FrameGetRect(drag).x0, 0.01f);
    ui.PostMouse(26, 5, 0.25f, 0.5f);
    ui.Advance();
    EXPECT_NEAR(256.0f - 16.0f, FrameGetRect(drag).x0, 0.01f);
    EXPECT_NEAR(384.0f - 16.0f, FrameGetRect(drag).y0, 0.01f);
    // The drag frame lies under the pointer but does not become the mouse focus.
    EXPECT_EQ(0u, FrameGetMouseFocusFrame());
    FrameCloseDragFrame();
    EXPECT_FALSE(FrameIsValid(drag));
    EXPECT_EQ(0u, FrameGetDragFrame());
}

// In software mode the cursor is drawn as a model in a batch, and the device cursor is never set.
TEST(FrameCursorTest, SoftwareCursorPutsTheHotspotTexelCentreOnThePointer) {
    CProcs procs;
    CHarness::Options options;
    options.softwareCursor = true;
    CHarness ui(options);
    ui.Frame();
    // Until a file is set the built-in image is drawn.
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    EXPECT_EQ(u"(built-in)", ui.gr.m_batches[0].models[0]->material->texture->fileName);
    EXPECT_TRUE(ui.gr.m_cursorSets.empty());
    FrameSetSysCursorFile(0, u"Arrow.tga", 0, 0);
    ui.PostMouse(26, 5, 0.5f, 0.25f);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    const FrTest::Object* model = ui.gr.m_batches[0].models[0];
    ASSERT_NE(nullptr, model->material);
    ASSERT_NE(nullptr, model->material->texture);
    EXPECT_EQ(u"Arrow.tga", model->material->texture->fileName);
    // The side of the 32-texel image in screen units, used to turn texel positions into model
    // positions.
    const float s = 32.0f * FrameGetPixelSize();
    // The image's top-left texel centre, in model space (v runs downwards).
    Vec3 at = FrTest::CFakeGrDevice::Placed(model, {s * 0.5f / 32.0f, s * (1.0f - 0.5f / 32.0f), 0.0f});
    EXPECT_NEAR(512.0f, at.x, 1e-3f);
    EXPECT_NEAR(192.0f, at.y, 1e-3f);
    FrameSetSysCursorFile(0, u"Cross.tga", 16, 8);
    ui.Frame();
    ASSERT_EQ(1u, ui.gr.m_batches.size());
    model = ui.gr.m_batches[0].models[0];
    // Hotspot (16, 8) has its texel centre at (16.5, 8.5). The pointer has not moved, so that
    // point must now land on the same (512, 192).
    at = FrTest::CFakeGrDevice::Placed(model, {s * 16.5f / 32.0f, s * (1.0f - 8.5f / 32.0f), 0.0f});
    EXPECT_NEAR(512.0f, at.x, 1e-3f);
    EXPECT_NEAR(192.0f, at.y, 1e-3f);
    EXPECT_EQ(u"Cross.tga", model->material->texture->fileName);
    FrameShowCursor(false);
    ui.Frame();
    EXPECT_TRUE(ui.gr.m_batches.empty());
    FrameShowCursor(true);
}

TEST(FrameCursorTest, HardwareCursorIsSetFromTheActiveArtOnlyWhenItChanges) {
    CProcs procs;
    CHarness ui;
    using Set = FrTest::CFakeGrDevice::CursorSet;
    // Returns the sets logged since the last call and empties the log, so each check below covers
    // only the steps just before it. Copying the file name character by character suits the plain
    // ASCII names used here.
    auto sets = [&] {
        std::vector<std::string> out;
        for (const Set& set : ui.gr.m_cursorSets)
            out.push_back(std::string(set.file.begin(), set.file.end()) + " " + std::to_string(set.x) + "," +
                          std::to_string(set.y));
        ui.gr.m_cursorSets.clear();
        return out;
    };
    ui.Frame();
    ui.Frame();
    // The built-in image first, once; no model is drawn for the cursor.
    EXPECT_EQ((std::vector<std::string>{"(built-in) 0,0"}), sets());
    EXPECT_TRUE(ui.gr.m_batches.empty());
    FrameSetSysCursorFile(0, u"Arrow.tga", 3, 4);
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{"Arrow.tga 3,4"}), sets());
    // Hiding clears the device cursor at once; showing sets it again.
    FrameShowCursor(false);
    ui.Frame();
    FrameShowCursor(true);
    ui.Frame();
    // The clear is logged as an entry with no file name, followed by the full set when the cursor
    // shows again.
    EXPECT_EQ((std::vector<std::string>{" 0,0", "Arrow.tga 3,4"}), sets());
    // While hidden a new image waits for the cursor to show.
    FrameShowCursor(false);
    FrameSetSysCursorFile(0, u"Arrow.tga", 3, 3);
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{" 0,0"}), sets());
    FrameShowCursor(true);
    ui.Frame();
    FrameSetSysCursorFile(0, u"Arrow.tga", 3, 4);
    ui.Frame();
    // Both have the same file, so the second entry comes from the changed hotspot alone.
    EXPECT_EQ((std::vector<std::string>{"Arrow.tga 3,3", "Arrow.tga 3,4"}), sets());
    FrameSelectSysCursor(2);  // an art without a file
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{"(built-in) 0,0"}), sets());
    // The same file, in any case, with the same hotspot changes nothing; a
    // new hotspot sets the cursor again from the one texture loaded.
    FrameSelectSysCursor(0);
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{"Arrow.tga 3,4"}), sets());
    // The load count is kept to prove that neither the new spelling nor the new hotspot loads the
    // file again. The log keeps the name as first loaded.
    const uint32_t loaded = ui.gr.m_filesLoaded;
    FrameSetSysCursorFile(0, u"ARROW.TGA", 3, 4);
    ui.Frame();
    EXPECT_TRUE(sets().empty());
    FrameSetSysCursorFile(0, u"ARROW.TGA", 5, 4);
    ui.Frame();
    EXPECT_EQ((std::vector<std::string>{"Arrow.tga 5,4"}), sets());
    EXPECT_EQ(loaded, ui.gr.m_filesLoaded);
}
