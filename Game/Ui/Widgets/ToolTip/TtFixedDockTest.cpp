/*
 * Drives docks through their messages and simulated frame time, and checks what can be seen from
 * outside: visibility, content child, opacity, serial and rectangles. The fixture owns one dock of
 * kind 3 for the timing tests, while the layout tests create their own dock for each kind or case
 * they try. The serial and opacity functions are tested without a frame.
 */
#include "Game/Ui/Widgets/ToolTip/TtFixedDock.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ToolTip;

int32_t ContentProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

class DockTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // A local is enough, as the dock copies the kind while it is created.
        const uint32_t kind = 3;
        m_dock = FrameCreate(parent, 0x30, 0, &CToolTipFixedFrame::Proc, &kind);
    }
    void TearDown() override {
        FrameDestroy(m_dock);
        CFixture::TearDown();
    }
    void Show() {
        const ToolTipDockShow request = {nullptr, ContentProc};
        FrameSendMsg(m_dock, DOCK_MSG_SHOW, &request, nullptr);
    }
    void Release() { FrameSendMsg(m_dock, DOCK_MSG_RELEASE, nullptr, nullptr); }
    uint32_t Serial() const {
        // A start value no test expects, so a query that goes unanswered cannot pass for 0.
        uint32_t serial = 0xDEAD;
        FrameSendMsg(m_dock, DOCK_MSG_GET_SERIAL, &serial, nullptr);
        return serial;
    }
    FrameId Content() const { return FrameGetChild(m_dock, DOCK_CHILD_CONTENT); }
    // Advances the frame system for the time, in steps.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            ui.Frame(0.05f);
    }

    McTest::CRecordingMaterialCache m_cache;
    FrameId m_dock = 0;
};

TEST_F(DockTest, ShowsWipesInAndFadesOutHalfASecondAfterRelease) {
    EXPECT_FALSE(FrameIsShown(m_dock));
    EXPECT_EQ(0u, Serial());
    Show();
    EXPECT_TRUE(FrameIsShown(m_dock));
    EXPECT_EQ(1u, Serial());
    // Longer than the 0.1 s wipe in, so the content has reached full opacity.
    Run(0.3f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(Content()), 0.001f);
    Release();
    // Still within the 0.5 s wait; the 1.0 s run that follows passes the end of the wipe out, at
    // 0.5 + 0.4 = 0.9 s.
    Run(0.3f);
    EXPECT_NE(0u, Content());
    Run(1.0f);
    EXPECT_EQ(0u, Content());
    EXPECT_FALSE(FrameIsShown(m_dock));
    EXPECT_EQ(0u, Serial());
}

TEST_F(DockTest, ShowSoonAfterReleaseReplacesTheContentWithoutFadingOut) {
    Show();
    Run(0.3f);
    const FrameId first = Content();
    Release();
    Run(0.3f);
    Show();
    EXPECT_NE(first, Content());
    // Without the second show, the content would be gone 0.9 s after the release, a point this run
    // passes.
    Run(1.0f);
    EXPECT_NE(0u, Content());
    EXPECT_EQ(2u, Serial());
}

TEST_F(DockTest, SecondReleaseDoesNotRestartTheWait) {
    Show();
    Run(0.3f);
    Release();
    Run(0.3f);
    // If this restarted the wait, the content would last until 0.3 + 0.5 + 0.4 = 1.2 s, beyond the
    // 1.0 s at which it is checked.
    Release();
    // 0.55 s after the first release the wipe-out has begun; 0.4 s later it ends.
    Run(0.7f);
    EXPECT_EQ(0u, Content());
}

// Every kind's art insets scale with the dock, so a dock of any size, down to
// none, keeps its margins the right way round and its content inside them.
TEST_F(DockTest, EveryKindInAnySizeKeepsItsContentInsideTheDock) {
    for (uint32_t kind = 0; kind < TOOL_TIP_DOCK_KINDS; ++kind) {
        // Child code 1, because the fixture's dock holds 0 under the same parent.
        const FrameId dock = FrameCreate(parent, 0x30, 1, &CToolTipFixedFrame::Proc, &kind);
        const ToolTipDockShow request = {nullptr, ContentProc};
        FrameSendMsg(dock, DOCK_MSG_SHOW, &request, nullptr);
        const FrameId content = FrameGetChild(dock, DOCK_CHILD_CONTENT);
        // A size of zero scales the margins to zero, and the lopsided sizes give the two axes very
        // different scales.
        for (const Vec2 size : {Vec2{0.0f, 0.0f}, Vec2{1.0f, 1.0f}, Vec2{3.0f, 200.0f}, Vec2{300.0f, 2.0f},
                                Vec2{409.0f, 480.0f}}) {
            FrameSetPlacement(dock, {0.0f, 0.0f}, size);
            FrameSetPlacement(content, {0.0f, 0.0f}, {1.0f, 1.0f});
            ui.Frame(0.05f);
            const RectF outer = FrameGetRect(dock);
            const RectF inner = FrameGetRect(content);
            EXPECT_TRUE(MathRectIsValid(inner)) << kind << ": " << size.x << " x " << size.y;
            EXPECT_GE(inner.x0, outer.x0 - 0.01f) << kind << ": " << size.x << " x " << size.y;
            EXPECT_GE(inner.y0, outer.y0 - 0.01f) << kind << ": " << size.x << " x " << size.y;
        }
        FrameDestroy(dock);
    }
}

// The content stands in the corner of the art's content rectangle that its
// kind places it in, scaled with the dock.
TEST_F(DockTest, TheContentTakesItsKindsCornerOfTheArtsContentRectangle) {
    struct Case {
        uint32_t kind;
        Vec2 size;
        Vec2 corner;  // the content's top left (kinds 1, 2) or top right
    };
    // Kind 2 at 818 x 109 has scales 2 and 0.5: the left is 22 * 2 = 44 and the top 109 - 15 * 0.5
    // = 101.5. Kind 5 at 204.5 x 436 is measured at its right edge: 204.5 - 22 * 0.5 = 193.5.
    for (const Case& c : {Case{0, {295, 480}, {288, 473}}, Case{0, {590, 240}, {576, 236.5f}},
                          Case{1, {409, 218}, {22, 203}}, Case{2, {818, 109}, {44, 101.5f}},
                          Case{3, {409, 218}, {387, 203}}, Case{5, {204.5f, 436}, {193.5f, 406}},
                          Case{6, {256, 64}, {234, 49}}}) {
        const FrameId dock = FrameCreate(parent, 0x30, 1, &CToolTipFixedFrame::Proc, &c.kind);
        const ToolTipDockShow request = {nullptr, ContentProc};
        FrameSendMsg(dock, DOCK_MSG_SHOW, &request, nullptr);
        FrameSetPlacement(dock, {0.0f, 0.0f}, c.size);
        ui.Frame(0.05f);
        const RectF outer = FrameGetRect(dock);
        const RectF inner = FrameGetRect(FrameGetChild(dock, DOCK_CHILD_CONTENT));
        const float x = c.kind == 1 || c.kind == 2 ? inner.x0 : inner.x1;
        // Dividing by the pixel size brings the frame rectangles to the units of the sizes above.
        const float ps = FrameGetPixelSize();
        EXPECT_NEAR(c.corner.x, (x - outer.x0) / ps, 0.6f) << c.kind << ": " << c.size.x << " x " << c.size.y;
        EXPECT_NEAR(c.corner.y, (inner.y1 - outer.y0) / ps, 0.6f) << c.kind << ": " << c.size.x << " x " << c.size.y;
        FrameDestroy(dock);
    }
}

TEST(DockSerial, SkipsZeroWhenItWraps) {
    EXPECT_EQ(1u, ToolTipDockNextSerial(0));
    EXPECT_EQ(6u, ToolTipDockNextSerial(5));
    EXPECT_EQ(1u, ToolTipDockNextSerial(0xFFFFFFFFu));
}

TEST(DockOpacity, ContentFollowsBothTweens) {
    struct Case {
        uint32_t state;
        float in, out, opacity;
    };
    // The first two cases carry tweens that would give the opposite opacity if the state did not
    // settle it; state 5 lies beyond the last one, and an in tween of 0.5 comes before the fade
    // starts at 0.6.
    for (const Case& c : {Case{DOCK_STATE_SHOWN, 0.0f, 1.0f, 1.0f}, Case{DOCK_STATE_HIDDEN, 1.0f, 0.0f, 0.0f},
                          Case{5, 1.0f, 0.0f, 0.0f}, Case{DOCK_STATE_APPEARING, 0.5f, 0.0f, 0.0f},
                          Case{DOCK_STATE_APPEARING, 0.8f, 0.0f, 0.5f}, Case{DOCK_STATE_DISAPPEARING, 1.0f, 0.2f, 0.5f},
                          Case{DOCK_STATE_RELEASED, 1.0f, 0.0f, 1.0f}}) {
        EXPECT_NEAR(c.opacity, ToolTipDockContentOpacity(c.state, c.in, c.out), 0.001f) << c.state << " " << c.in;
    }
}

}  // namespace
