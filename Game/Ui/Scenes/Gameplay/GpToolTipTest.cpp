/*
 * Tests the tooltip docks inside a live frame tree. The fixture's scene handlers pass the three
 * broadcasts to m_tips, so most requests travel the whole way from broadcast to dock. The
 * creation, serial and layout tests use the real docks, while the request test puts recording
 * frames under the same child codes to see what arrives.
 */
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedDock.h"

#include "Tests/Support/LogLines.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using Ui::Gameplay::CToolTip;

// Dock n is child FIRST_CODE + n on layer FIRST_LAYER + n, so dock 4 is child 700038 on layer
// 400023.
constexpr uint32_t FIRST_CODE = 700034;
constexpr uint32_t FIRST_LAYER = 400019;

class GpToolTipTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override {
        // Init registers the scene's frame for the broadcasts, not the CToolTip object, so the
        // scene has to forward them.
        m_procs.On(0, Ui::Gameplay::TOOL_TIP_MSG_SHOW, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            return m_tips.OnMessage(hdr.msgId, p1.As<void>());
        });
        m_procs.On(0, Ui::Gameplay::TOOL_TIP_MSG_HIDE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            return m_tips.OnMessage(hdr.msgId, p1.As<void>());
        });
        m_procs.On(0, Ui::Gameplay::TOOL_TIP_MSG_UPDATE, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
            return m_tips.OnMessage(hdr.msgId, p1.As<void>());
        });
        m_tips.Init({m_scene, FIRST_CODE, 800034, FIRST_LAYER, 500019});
        // This order lies past the end of the layer range, 500019, so dock 3 stays in front of the
        // other six.
        m_tips.SetDockOrder(3, 800030);
    }
    void TearDown() override { DestroyScene(); }
    // Control messages that reached the docks: {dock, message}.
    std::vector<std::pair<uint32_t, uint32_t>> DockMessages() const {
        // The list keeps the order of the log, so comparing it also checks the order in which
        // requests arrived.
        std::vector<std::pair<uint32_t, uint32_t>> seen;
        for (const auto& e : m_procs.m_log)
            for (uint32_t dock = 0; dock < 7; ++dock)
                if (e.hdr.frameId == Child(FIRST_CODE + dock) && e.hdr.msgId >= FRAME_MSG_EX)
                    seen.push_back({dock, e.hdr.msgId});
        return seen;
    }

    CToolTip m_tips;
};

TEST_F(GpToolTipTest, CreatesSevenDocksInTheirLayersWithDockThreeInFront) {
    for (uint32_t dock = 0; dock < 7; ++dock) {
        const FrameId frame = Child(FIRST_CODE + dock);
        ASSERT_NE(0u, frame) << dock;
        EXPECT_EQ(dock == 3 ? 800030 : static_cast<int32_t>(FIRST_LAYER + dock), FrameGetZOrder(frame));
    }
    // Code 7 past the first must be empty, which shows that no eighth dock was made.
    EXPECT_EQ(0u, Child(FIRST_CODE + 7));
    EXPECT_EQ(Child(FIRST_CODE + 3), FrameGetRelative(m_scene, FRAME_REL_LAST_DEPTH, 0));
}

TEST_F(GpToolTipTest, RequestsReachTheirDocksAndBadDocksAreRefused) {
    // Test frames in place of the docks show what reaches them.
    for (uint32_t dock = 0; dock < 7; ++dock) {
        // The real dock goes first, because its replacement takes the same child code. CToolTip
        // finds docks by code at each request, so the new frames receive the messages without
        // another Init.
        FrameDestroy(Child(FIRST_CODE + dock));
        FrameCreate(m_scene, 0x30, FIRST_CODE + dock, FrTest::CProcs::Proc(1), nullptr);
    }
    // A foreign child right past the docks must never get a dock request.
    FrameCreate(m_scene, 0, FIRST_CODE + 7, FrTest::CProcs::Proc(2), nullptr);
    m_procs.Watch({FRAME_MSG_EX, FRAME_MSG_EX + 1, FRAME_MSG_EX + 2});
    // Hide names its dock in word 0 and show in word 1, so these address docks 2 and 5.
    const uint32_t hide[3] = {2, 0, 0};
    const uint32_t show[3] = {0, 5, 0};
    Ui::ToolTip::ToolTipDockShow update = {};
    update.dock = 6;
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_HIDE, hide, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_SHOW, show, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_UPDATE, &update, nullptr);
    using P = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ((std::vector<P>{{2, FRAME_MSG_EX}, {5, FRAME_MSG_EX + 1}, {6, FRAME_MSG_EX + 2}}), DockMessages());

    TestSupport::CLogLines log;
    // Watching again has to start from an empty log, or the three accepted requests above would
    // still be listed below.
    m_procs.Watch({FRAME_MSG_EX, FRAME_MSG_EX + 1, FRAME_MSG_EX + 2});
    // Dock 7 is the first number out of range, and FIRST_CODE + 7 is the foreign child, so without
    // the range check the request would reach it.
    const uint32_t badShow[3] = {0, 7, 0};
    Ui::ToolTip::ToolTipDockShow badUpdate = {};
    badUpdate.dock = 7;
    const uint32_t badHide[3] = {9, 0, 0};
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_SHOW, badShow, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_UPDATE, &badUpdate, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_HIDE, badHide, nullptr);
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_HIDE, nullptr, nullptr);
    EXPECT_TRUE(DockMessages().empty());
    // DockMessages looks only at the seven docks, so the foreign child needs a count of its own.
    EXPECT_EQ(0u, m_procs.Count(2, FRAME_MSG_EX + 2));
    EXPECT_TRUE(log.Has("dock 7", LOG_ERROR));
    EXPECT_TRUE(log.Has("without data", LOG_ERROR));
    // An unknown id is turned down before its data is looked at, so null is fine here.
    EXPECT_EQ(0, m_tips.OnMessage(FRAME_MSG_EX + 40, nullptr));
}

// End to end with the real docks: an update shows content on its dock and
// the show request then reads that content's serial.
TEST_F(GpToolTipTest, AnUpdateShowsItsContentOnItsDockAndAShowReadsTheSerial) {
    Ui::ToolTip::ToolTipDockShow update = {nullptr, FrTest::CProcs::Proc(3), 2};
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_UPDATE, &update, nullptr);
    for (uint32_t dock = 0; dock < 7; ++dock)
        EXPECT_EQ(dock == 2, FrameGetChild(Child(FIRST_CODE + dock), 0) != 0) << dock;
    // Word 0 starts at 0, so a serial there afterwards was written by dock 2.
    uint32_t serial[2] = {0, 2};
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_SHOW, serial, nullptr);
    EXPECT_NE(0u, serial[0]);
    // Starting from 99 shows that the empty dock really wrote its 0 and did not just leave the
    // word alone.
    uint32_t other[2] = {99, 4};
    FrameBroadcastMsg(Ui::Gameplay::TOOL_TIP_MSG_SHOW, other, nullptr);
    EXPECT_EQ(0u, other[0]) << "a dock without content reads 0";
}

TEST_F(GpToolTipTest, LayoutPlacesEachDockAtItsSpotInsideItsMargins) {
    const RectF screen = {0.0f, 0.0f, 1000.0f, 800.0f};
    EXPECT_EQ(1, m_tips.Layout(screen));
    m_ui.Advance();
    // Each dock stands at its spot at its kind's size (295 x 480, 409 x 218
    // for kinds 1 to 5, 256 x 64).
    const struct {
        uint32_t dock;
        // Lower left corners, with y growing upwards. Dock 4 stands at 1000 - 409 = 591 and on its
        // bottom margin of 100; dock 6 at 1000 - 256 = 744 and 800 - 250 - 64 = 486; dock 2 is
        // centred at (800 - 218) / 2 = 291.
        float x, y;
    } rows[] = {
        {0, 705, 320}, {1, 0, 482}, {2, 0, 291}, {3, 591, 291}, {4, 591, 100}, {5, 591, 50}, {6, 744, 486},
    };
    for (const auto& row : rows) {
        const RectF r = FrameGetRect(Child(FIRST_CODE + row.dock));
        EXPECT_FLOAT_NEAR(row.x, r.x0) << row.dock;
        EXPECT_FLOAT_NEAR(row.y, r.y0) << row.dock;
    }
    // Margins larger than the rectangle stop at the opposite edge.
    m_tips.Layout({0.0f, 0.0f, 1000.0f, 40.0f});
    m_ui.Advance();
    // With a height of 40, dock 4's bottom margin of 100 stops at 40, and dock 6's top margin of
    // 250 stops at 0.
    EXPECT_FLOAT_NEAR(40.0f, FrameGetRect(Child(FIRST_CODE + 4)).y0);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetRect(Child(FIRST_CODE + 6)).y1);
}

}  // namespace
