/*
 * Builds the row of window buttons under the fixture's parent and checks its measured size, the
 * places and pictures of its buttons, and that a press and release on the close button sets the
 * event loop's exit request.
 */
#include "Game/Ui/Widgets/WindowButtons/WindowButtons.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class WindowButtonsTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        m_row = FrameCreate(parent, 0x10, 4, WindowButtonsWidget, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_row);
        // The exit request is read without naming a frame, so destroying the row does not clear
        // it; the close test relies on starting with none.
        EventResetForTest();
        CFixture::TearDown();
    }
    FrameId Button(int32_t code) const { return FrameGetChild(m_row, code); }
    FrameId m_row = 0;
};

TEST_F(WindowButtonsTest, TheRowMeasuresThreeButtonsAndPlacesThemFromTheRight) {
    const Vec2 native = FrameGetNativeSize(m_row);
    // Three buttons of 20 and two gaps of 5 make 70.
    EXPECT_FLOAT_NEAR(70.0f, native.x);
    EXPECT_FLOAT_NEAR(20.0f, native.y);
    // Child positions are relative to the row, so its own origin of 100, 200 drops out: close
    // stands at 200 - 20 = 180 across and 50 - 20 = 30 up.
    FrameSetPlacement(m_row, {100, 200}, {200, 50});
    Frame();
    // Close at the top right, then the mode and the minimise button, 5 apart.
    EXPECT_FLOAT_NEAR(180.0f, FrameGetPosition(Button(WINDOW_BUTTON_CLOSE)).x);
    EXPECT_FLOAT_NEAR(30.0f, FrameGetPosition(Button(WINDOW_BUTTON_CLOSE)).y);
    EXPECT_FLOAT_NEAR(155.0f, FrameGetPosition(Button(WINDOW_BUTTON_MODE)).x);
    EXPECT_FLOAT_NEAR(130.0f, FrameGetPosition(Button(WINDOW_BUTTON_MINIMISE)).x);
    EXPECT_FLOAT_NEAR(20.0f, FrameGetSize(Button(WINDOW_BUTTON_MINIMISE)).x);
}

// The resting pictures are 0, 2 and 4, and a push adds one, so minimise goes 4, 5, 4.
TEST_F(WindowButtonsTest, PicturesFollowTheStyleAndThePush) {
    EXPECT_EQ(0u, WindowButtonPicture(Button(WINDOW_BUTTON_CLOSE)));
    EXPECT_EQ(2u, WindowButtonPicture(Button(WINDOW_BUTTON_MODE)));
    const FrameId minimise = Button(WINDOW_BUTTON_MINIMISE);
    EXPECT_EQ(4u, WindowButtonPicture(minimise));
    Mouse(minimise, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(5u, WindowButtonPicture(minimise));
    Mouse(minimise, FRAME_MSG_MOUSE_UP, 0, false, 0);
    EXPECT_EQ(4u, WindowButtonPicture(minimise));
}

TEST_F(WindowButtonsTest, CloseAsksTheEventLoopToEnd) {
    EXPECT_FALSE(EventIsExitRequested());
    const FrameId close = Button(WINDOW_BUTTON_CLOSE);
    Mouse(close, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    Mouse(close, FRAME_MSG_MOUSE_UP, 0, true, 0);
    EXPECT_TRUE(EventIsExitRequested());
}

}  // namespace
