#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

class FrameStateTest : public testing::Test {
protected:
    CProcs procs;
    CHarness ui;

    FrameId Create(FrameId parent, int32_t code, uint32_t styles = 0) {
        return FrameCreate(parent, styles, code, CProcs::Proc(0), 0);
    }
    std::vector<std::string> Seen() const {
        std::vector<std::string> seen;
        for (const CProcs::Entry& e : procs.m_log)
            seen.push_back(std::to_string(e.hdr.frameId) + ":" + std::to_string(e.hdr.msgId) + "(" +
                           std::to_string(e.p1) + ")");
        return seen;
    }
};

}  // namespace

TEST_F(FrameStateTest, ShowAndEnableChangeStateFirstAndOnlyOnAChange) {
    const FrameId parent = Create(0, 1);
    const FrameId child = Create(parent, 1);
    const std::string p = std::to_string(parent);
    procs.Watch({FRAME_MSG_VISIBLE, FRAME_MSG_SHOWN, FRAME_MSG_ENABLED});
    procs.On(0, FRAME_MSG_SHOWN, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        EXPECT_EQ(p1.U32() != 0, FrameIsShown(hdr.frameId));
        return 5;
    });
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
    EXPECT_TRUE(FrameIsEnabled(child));
    FrameEnable(parent, true);
    EXPECT_EQ((std::vector<std::string>{p + ":60(0)", p + ":50(0)", p + ":13(0)", p + ":13(1)"}), Seen());
    EXPECT_EQ(FRAME_STATE_INITIAL | FRAME_STATE_CREATED | FRAME_STATE_HIDDEN, FrameGetState(parent));
}

TEST_F(FrameStateTest, EffectiveEnabledStopsAtPopupsAndTips) {
    const FrameId top = Create(0, 1);
    const FrameId popup = Create(top, 1, FRAME_STYLE_POPUP);
    const FrameId inside = Create(popup, 1);
    const FrameId plain = Create(top, 2);
    FrameEnable(top, false);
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
    FrameSetFocus(grandchild);
    EXPECT_TRUE(FrameHasFocus(grandchild));
    EXPECT_EQ(grandchild, FrameGetFocusFrame());
    FrameKillFocus(sibling);
    EXPECT_EQ(grandchild, FrameGetFocusFrame());
    FrameKillFocus(0);
    FrameKillFocus(top);
    EXPECT_EQ(0u, FrameGetFocusFrame());
    EXPECT_FALSE(FrameHasFocus(grandchild));
    const std::string g = std::to_string(grandchild);
    EXPECT_EQ((std::vector<std::string>{g + ":27(1)", g + ":27(0)"}), Seen());

    // Moving the focus tells the old frame first; destroying the focus
    // frame leaves no focus.
    FrameSetFocus(sibling);
    procs.Watch({FRAME_MSG_FOCUS});
    FrameSetFocus(middle);
    EXPECT_EQ((std::vector<std::string>{std::to_string(sibling) + ":27(0)", std::to_string(middle) + ":27(1)"}),
              Seen());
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
    FrameSetInputGated(id, false);
    FrameSetOwnOpacity(id, true);
    FrameSetOwnBatch(id, true);
    const uint32_t state = FrameGetState(id);
    EXPECT_FALSE(state & FRAME_STATE_INPUT_GATED);
    EXPECT_TRUE(state & FRAME_STATE_OWN_OPACITY);
    EXPECT_TRUE(state & FRAME_STATE_OWN_BATCH);
}

TEST_F(FrameStateTest, InputSwitchNestsAndLeavesGatedFramesOutOfTheFrameList) {
    const FrameId gated = Create(0, 1);
    const FrameId open = Create(0, 2);
    FrameSetInputGated(open, false);
    ui.Frame();
    auto listed = [this](FrameId id) {
        const std::vector<FrameId> list = ui.DrawList();
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    EXPECT_TRUE(listed(gated));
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
