/*
 * Checks a frame's state word and the messages that go with its changes: shown, enabled, focus,
 * user data, input gating and drawing flags. The frames share procedure 0 of one message recorder,
 * so the order in which several frames are told things can be read from a single log. A typical
 * test builds a small frame tree, watches some messages, makes changes, then compares the log and
 * the queried state with what is expected. Some cases destroy frames or move the focus from inside
 * a message handler, where the change still under way has to notice it.
 */
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <functional>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

class FrameStateTest : public testing::Test {
protected:
    // Members are destroyed in reverse order, so ui stops the frame system while the recorder
    // still exists. Keep procs declared first.
    CProcs procs;
    CHarness ui;

    // A handler set with procs.On(0, ...) runs for every frame made here, so it has to look at
    // hdr.frameId when it means one of them.
    FrameId Create(FrameId parent, int32_t code, uint32_t styles = 0) {
        return FrameCreate(parent, styles, code, CProcs::Proc(0), 0);
    }
    // Writes an entry as id:message(p1) and adds p2 just when it is not zero: frame 7 told 27 with
    // p1 1 and p2 0 gives 7:27(1).
    std::vector<std::string> Seen() const {
        std::vector<std::string> seen;
        for (const CProcs::Entry& e : procs.m_log)
            seen.push_back(std::to_string(e.hdr.frameId) + ":" + std::to_string(e.hdr.msgId) + "(" +
                           std::to_string(e.p1) + (e.p2 ? "," + std::to_string(e.p2) : "") + ")");
        return seen;
    }
};

}  // namespace

TEST_F(FrameStateTest, ShowAndEnableChangeStateFirstAndOnlyOnAChange) {
    const FrameId parent = Create(0, 1);
    const FrameId child = Create(parent, 1);
    const std::string p = std::to_string(parent);
    procs.Watch({FRAME_MSG_VISIBLE, FRAME_MSG_SHOWN, FRAME_MSG_ENABLED});
    // The state has to change before message 50 goes out: the handler asks FrameIsShown and
    // expects the value that p1 brings.
    procs.On(0, FRAME_MSG_SHOWN, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        EXPECT_EQ(p1.U32() != 0, FrameIsShown(hdr.frameId));
        return 5;
    });
    // A new frame is already shown, so this call changes nothing and returns 0. The hide after it
    // returns the 5 from the handler of message 50, and the repeated hide returns 0 again.
    EXPECT_EQ(0, FrameShow(parent, true));
    EXPECT_EQ(5, FrameShow(parent, false));
    EXPECT_EQ(0, FrameShow(parent, false));
    // Hidden parent: the child is still shown but not visible, and is not told.
    EXPECT_TRUE(FrameIsShown(child));
    EXPECT_FALSE(FrameIsVisible(child));
    EXPECT_FALSE(FrameIsVisible(parent));
    FrameEnable(parent, false);
    FrameEnable(parent, false);
    EXPECT_FALSE(FrameIsEnabled(parent));
    // FrameIsEnabled looks at the frame's own bit, so a disabled parent does not alter the child's
    // answer.
    EXPECT_TRUE(FrameIsEnabled(child));
    FrameEnable(parent, true);
    // Three of the six calls changed something: the hide gives two entries, 60 before 50, and the
    // disable and the enable give one apiece.
    EXPECT_EQ((std::vector<std::string>{p + ":60(0)", p + ":50(0)", p + ":13(0)", p + ":13(1)"}), Seen());
    EXPECT_EQ(FRAME_STATE_INITIAL | FRAME_STATE_CREATED | FRAME_STATE_HIDDEN, FrameGetState(parent));
}

TEST_F(FrameStateTest, EffectiveEnabledStopsAtPopupsAndTips) {
    const FrameId top = Create(0, 1);
    const FrameId popup = Create(top, 1, FRAME_STYLE_POPUP);
    const FrameId inside = Create(popup, 1);
    const FrameId plain = Create(top, 2);
    FrameEnable(top, false);
    // The walk up from inside ends at popup, so the disabled top does not count. plain has no
    // popup in between and reaches top. The popup's own bit is still part of the walk, as the last
    // check shows.
    EXPECT_TRUE(Frame::FrIsEffectivelyEnabled(Frame::FrFromId(inside)));
    EXPECT_FALSE(Frame::FrIsEffectivelyEnabled(Frame::FrFromId(plain)));
    FrameEnable(popup, false);
    EXPECT_FALSE(Frame::FrIsEffectivelyEnabled(Frame::FrFromId(inside)));
}

TEST_F(FrameStateTest, KillFocusReachesDownToTheFocusFrame) {
    const FrameId top = Create(0, 1);
    const FrameId middle = Create(top, 1);
    const FrameId grandchild = Create(middle, 1);
    const FrameId sibling = Create(top, 2);
    procs.Watch({FRAME_MSG_FOCUS});
    FrameSetFocus(grandchild);
    // Setting the focus where it already is sends nothing, so the log below holds a single 27(1).
    FrameSetFocus(grandchild);
    EXPECT_TRUE(FrameHasFocus(grandchild));
    EXPECT_EQ(grandchild, FrameGetFocusFrame());
    // sibling is neither the focus frame nor an ancestor of it, so the focus stays.
    FrameKillFocus(sibling);
    EXPECT_EQ(grandchild, FrameGetFocusFrame());
    FrameKillFocus(0);
    // top is two levels above the focus frame, yet the focus is cleared. The 27(0) goes to
    // grandchild, which had the focus, and not to the frames above it.
    FrameKillFocus(top);
    EXPECT_EQ(0u, FrameGetFocusFrame());
    EXPECT_FALSE(FrameHasFocus(grandchild));
    const std::string g = std::to_string(grandchild);
    EXPECT_EQ((std::vector<std::string>{g + ":27(1)", g + ":27(0)"}), Seen());

    // Moving the focus tells the old frame first; destroying the focus
    // frame leaves no focus.
    FrameSetFocus(sibling);
    // Watching again starts an empty log, which keeps the 27(1) just sent to sibling out of the
    // expected text.
    procs.Watch({FRAME_MSG_FOCUS});
    FrameSetFocus(middle);
    EXPECT_EQ((std::vector<std::string>{std::to_string(sibling) + ":27(0)", std::to_string(middle) + ":27(1)"}),
              Seen());
    EXPECT_FALSE(FrameHasFocus(sibling));
    EXPECT_TRUE(FrameHasFocus(middle));
    FrameDestroy(middle);
    EXPECT_EQ(0u, FrameGetFocusFrame());
}

TEST_F(FrameStateTest, UserDataAndWidgetFlags) {
    const FrameId id = Create(0, 1);
    int value = 0;
    EXPECT_EQ(nullptr, FrameGetUserData(id));
    FrameSetUserData(id, &value);
    EXPECT_EQ(&value, FrameGetUserData(id));
    EXPECT_TRUE(FrameGetState(id) & FRAME_STATE_INPUT_GATED);
    // Comparing the whole word afterwards shows that the gate bit is gone and that TEXT and
    // CREATED, present since creation, survive all three setters.
    FrameSetInputGated(id, false);
    FrameSetOwnOpacity(id, true);
    FrameSetOwnBatch(id, true);
    EXPECT_EQ(FRAME_STATE_TEXT | FRAME_STATE_CREATED | FRAME_STATE_OWN_OPACITY | FRAME_STATE_OWN_BATCH,
              FrameGetState(id));
}

TEST_F(FrameStateTest, InputSwitchNestsAndLeavesGatedFramesOutOfTheFrameList) {
    const FrameId gated = Create(0, 1);
    const FrameId open = Create(0, 2);
    FrameSetInputGated(open, false);
    ui.Frame();
    // Fetches the list anew on each call, with no ui.Frame() in between, so the list has to follow
    // the switch and the gating at once.
    auto listed = [this](FrameId id) {
        const std::vector<FrameId> list = ui.DrawList();
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    EXPECT_TRUE(listed(gated));
    // Requests to turn input off are counted: two off and one on leave one outstanding, so input
    // stays off until the second FrameEnableInput(true).
    FrameEnableInput(false);
    FrameEnableInput(false);
    FrameEnableInput(true);
    EXPECT_FALSE(FrameIsInputEnabled());
    EXPECT_FALSE(listed(gated));
    EXPECT_TRUE(listed(open));
    // Created while input is off: gated until its gating is cleared.
    const FrameId late = Create(0, 3);
    EXPECT_FALSE(listed(late));
    FrameSetInputGated(late, false);
    EXPECT_TRUE(listed(late));
    FrameEnableInput(true);
    EXPECT_TRUE(FrameIsInputEnabled());
    EXPECT_TRUE(listed(gated));
}

TEST_F(FrameStateTest, EachServiceChangesOnlyItsOwnBit) {
    const FrameId id = Create(0, 1);
    const FrameId other = Create(0, 2);
    // Even a zero offset turns on CLIP_CHILDREN, which a new frame lacks. The base state thus has
    // one more bit that a setter overwriting the whole word would lose.
    FrameSetScrollOffset(id, {0.0f, 0.0f});
    const uint32_t base = FrameGetState(id);
    ASSERT_TRUE(base & FRAME_STATE_CLIP_CHILDREN);
    struct Case {
        const char* name;
        std::function<void()> change;
        uint32_t bits;  // set afterwards, beside the base state
    };
    // The cases run in order on the same frame, and each starts from what the one before left.
    // That is why "own batch" expects OWN_OPACITY too, and "not own" has to clear both before
    // "focus".
    const Case cases[] = {
        {"hide", [&] { FrameShow(id, false); }, FRAME_STATE_HIDDEN},
        {"show", [&] { FrameShow(id, true); }, 0},
        {"disable", [&] { FrameEnable(id, false); }, FRAME_STATE_DISABLED},
        {"enable", [&] { FrameEnable(id, true); }, 0},
        {"own opacity", [&] { FrameSetOwnOpacity(id, true); }, FRAME_STATE_OWN_OPACITY},
        {"own batch", [&] { FrameSetOwnBatch(id, true); }, FRAME_STATE_OWN_OPACITY | FRAME_STATE_OWN_BATCH},
        {"not own", [&] { FrameSetOwnOpacity(id, false), FrameSetOwnBatch(id, false); }, 0},
        {"focus", [&] { FrameSetFocus(id); }, FRAME_STATE_FOCUS},
        {"focus moves", [&] { FrameSetFocus(other); }, 0},
        {"focus back", [&] { FrameSetFocus(id); }, FRAME_STATE_FOCUS},
        {"focus killed", [&] { FrameKillFocus(id); }, 0},
        {"other focused", [&] { FrameSetFocus(other); }, 0},
        {"other's focus killed", [&] { FrameKillFocus(other); }, 0},
    };
    procs.Watch({FRAME_MSG_VISIBLE, FRAME_MSG_SHOWN, FRAME_MSG_ENABLED, FRAME_MSG_FOCUS});
    // Taken while other has no focus. The loop adds the focus bit just when other is the focus
    // frame, as after "focus moves".
    const uint32_t otherBase = FrameGetState(other);
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(base | c.bits, FrameGetState(id)) << c.name;
        EXPECT_EQ(otherBase | (FrameGetFocusFrame() == other ? FRAME_STATE_FOCUS : 0), FrameGetState(other))
            << c.name;
    }
    FrameSetInputGated(id, false);
    EXPECT_EQ(base & ~FRAME_STATE_INPUT_GATED, FrameGetState(id));
    // The messages carry only their first parameter.
    for (const CProcs::Entry& e : procs.m_log)
        EXPECT_EQ(0u, e.p2) << e.hdr.frameId << ":" << e.hdr.msgId;
}

TEST_F(FrameStateTest, AFrameGoneDuringItsOwnChangeIsToldNothingMore) {
    // Destroyed by its visibility message, its record taken by a new frame:
    // no message 50 follows.
    const FrameId hidden = Create(0, 1);
    procs.On(0, FRAME_MSG_VISIBLE, [this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameDestroy(hdr.frameId);
        Create(0, 2);
        return 0;
    });
    procs.Watch({FRAME_MSG_SHOWN});
    EXPECT_EQ(0, FrameShow(hidden, false));
    // The old id stays invalid although a new frame has taken the record, so an id cannot come to
    // mean the newcomer.
    EXPECT_FALSE(FrameIsValid(hidden));
    // The log covers both frames, so a message 50 sent to the new one through the reused record
    // would show here as well.
    EXPECT_TRUE(Seen().empty());
}

TEST_F(FrameStateTest, AFocusChangeEndsWhenTheOldFocusFrameActsOnIt) {
    const FrameId old = Create(0, 1);
    const FrameId target = Create(0, 2);
    const FrameId third = Create(0, 3);
    // The old frame sets the focus elsewhere as it loses it: that one keeps it.
    FrameSetFocus(old);
    procs.On(0, FRAME_MSG_FOCUS, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.frameId == old && !p1.U32())
            FrameSetFocus(third);
        return 0;
    });
    // This call tells old 27(0), and the handler gives the focus to third in a nested call. Back
    // in the outer call, the change has to stop, or target would take the focus from third.
    FrameSetFocus(target);
    EXPECT_EQ(third, FrameGetFocusFrame());
    EXPECT_FALSE(FrameHasFocus(target));
    EXPECT_TRUE(FrameHasFocus(third));

    // The old frame destroys the new one: no focus is left.
    FrameSetFocus(old);
    // Replaces the earlier handler for this message, so old no longer passes the focus to third.
    procs.On(0, FRAME_MSG_FOCUS, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.frameId == old && !p1.U32())
            FrameDestroy(target);
        return 0;
    });
    procs.Watch({FRAME_MSG_FOCUS});
    FrameSetFocus(target);
    EXPECT_EQ(0u, FrameGetFocusFrame());
    // target is destroyed before its 27(1) could go out, so the loss by old is the one entry.
    EXPECT_EQ((std::vector<std::string>{std::to_string(old) + ":27(0)"}), Seen());
}

TEST_F(FrameStateTest, KillFocusWithoutAFocusFrameOrOnAGoneFrameDoesNothing) {
    const FrameId a = Create(0, 1);
    const FrameId gone = Create(0, 2);
    FrameDestroy(gone);
    FrameKillFocus(a);
    FrameSetFocus(a);
    // The id of a destroyed frame is accepted, and the focus of a is left alone.
    FrameKillFocus(gone);
    EXPECT_EQ(a, FrameGetFocusFrame());
}

TEST(FrameStateDeathTest, QueriesOfFrameZeroAreFatal) {
    // In this style the child process runs the test binary afresh instead of continuing from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void()> calls[] = {
        [] { FrameIsShown(0); },       [] { FrameIsEnabled(0); },     [] { FrameIsVisible(0); },
        [] { FrameHasFocus(0); },      [] { FrameGetState(0); },      [] { FrameGetUserData(0); },
        [] { FrameShow(0, true); },    [] { FrameSetInputGated(0, false); }, [] { FrameSetFocus(0); },
    };
    for (const std::function<void()>& call : calls) {
        // The harness is built inside the statement, so the frame system starts in the child that
        // is expected to die, not in the parent. The child's error output has to contain
        // "frameId".
        EXPECT_DEATH(
            {
                CHarness ui;
                call();
            },
            "frameId");
    }
}
