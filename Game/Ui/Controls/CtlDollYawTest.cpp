/*
 * Checks the wrap as a plain function, then the control through mouse events posted to a test
 * harness. The fixture creates and places the doll frame and advances the harness before it looks
 * up the control. Yaw carries over from one Drag to the next within a test until ResetYaw clears
 * it.
 */
#include "Game/Ui/Controls/CtlDollYaw.h"

#include "Engine/Frame/FrTestHarness.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t EVENT_MOUSE_RELATIVE = 23;
constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr float ROOT_W = 1024.0f;
constexpr float ROOT_H = 768.0f;

TEST(DollYawWrapTest, OneStepKeepsTheYawInsideBothSignedRanges) {
    // Covers both edges, where exactly 360 or -360 becomes 0, and values such as -200 that must
    // keep their sign instead of becoming 160.
    const struct {
        float in, out;
    } CASES[] = {
        {0.0f, 0.0f},     {359.5f, 359.5f}, {-359.5f, -359.5f}, {360.0f, 0.0f},
        {-360.0f, 0.0f},  {361.0f, 1.0f},   {-361.0f, -1.0f},   {200.0f, 200.0f},
        {-200.0f, -200.0f},
    };
    for (const auto& c : CASES)
        EXPECT_FLOAT_NEAR(c.out, Ui::DollYawWrap(c.in)) << c.in;
}

class DollYawControlTest : public testing::Test {
protected:
    DollYawControlTest() {
        doll = FrameCreate(0, 0, 1, DollYawControlProc, nullptr);
        FrameSetPlacement(doll, {100, 100}, {300, 400});
        ui.Advance();
        control = Ui::CDollYawControl::FromFrameId(doll);
    }
    // Presses the left button over the doll, then drags by dx pixels per step.
    void Drag(std::initializer_list<float> steps) {
        // Positions and drag steps are divided by the root size before posting; (250, 300) lies
        // inside the doll's placement, so the press reaches it.
        ui.PostMouse(EVENT_MOUSE_MOVE, 5, 250 / ROOT_W, 300 / ROOT_H, 0);
        ui.PostMouse(EVENT_MOUSE_DOWN, 0, 250 / ROOT_W, 300 / ROOT_H, 1);
        for (const float dx : steps)
            ui.PostMouse(EVENT_MOUSE_RELATIVE, 5, dx / ROOT_W, 0.0f, 1);
    }

    FrTest::CHarness ui;
    FrameId doll = 0;
    Ui::CDollYawControl* control = nullptr;
};

TEST_F(DollYawControlTest, AHorizontalDragOfFourTurnsOneDegree) {
    ASSERT_NE(nullptr, control);
    EXPECT_FLOAT_NEAR(0.0f, control->GetYaw());
    Drag({4.0f});
    EXPECT_FLOAT_NEAR(1.0f, control->GetYaw());
    // Continues from 1 degree: -12 * 0.25 is -3, which leaves -2.
    Drag({-12.0f});
    EXPECT_FLOAT_NEAR(-2.0f, control->GetYaw());
    control->ResetYaw();
    EXPECT_FLOAT_NEAR(0.0f, control->GetYaw());
}

TEST_F(DollYawControlTest, LongDragsWrapAndKeepTheirSign) {
    ASSERT_NE(nullptr, control);
    // 1400 pixels right is 350 degrees, then 80 more is 370: 10.
    Drag({1400.0f, 80.0f});
    EXPECT_FLOAT_NEAR(10.0f, control->GetYaw());
    control->ResetYaw();
    // -1000 is -250 and stays negative.
    Drag({-1000.0f});
    EXPECT_FLOAT_NEAR(-250.0f, control->GetYaw());
    // -440 adds -110 to the -250 already held, reaching exactly -360, the lower edge that wraps to
    // 0.
    Drag({-440.0f});
    EXPECT_FLOAT_NEAR(0.0f, control->GetYaw());
}

}  // namespace
