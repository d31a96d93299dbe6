/*
 * Drives the trimming part on a live scene frame, which SetUp hands over together with a child
 * range and a layer range starting at 200003. The tests read back z-orders, the inner rectangle
 * from Layout and the placed frames. Each test has its own part, and TearDown destroys the scene.
 */
#include "Game/Ui/Scenes/Gameplay/GpWorldTrimming.h"

#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using Ui::Gameplay::CWorldTrimming;

class GpWorldTrimmingTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void SetUp() override { m_part.Init(m_scene, 900036, 1000036, 200003, 300003); }
    void TearDown() override { DestroyScene(); }
    CWorldTrimming m_part;
};

TEST_F(GpWorldTrimmingTest, TheStripsAndTheOverlayTakeTheirLayers) {
    const struct {
        CWorldTrimming::EChild child;
        int32_t layer;
    } rows[] = {{CWorldTrimming::STRIP_BOTTOM, 200004}, {CWorldTrimming::STRIP_LEFT, 200006},
                {CWorldTrimming::STRIP_RIGHT, 200007}, {CWorldTrimming::STRIP_TOP, 200005},
                {CWorldTrimming::DAMAGE, 200003}};
    for (const auto& row : rows) {
        ASSERT_NE(0u, m_part.Child(row.child));
        EXPECT_EQ(row.layer, FrameGetZOrder(m_part.Child(row.child)));
    }
}

TEST_F(GpWorldTrimmingTest, TheInnerRectangleCollapsesOntoTheCentreWhenTooSmall) {
    // Margins are 10 left, right and top and 25 at the bottom. Each edge stops at the centre by
    // itself: 16 by 30 gives x 8 to 8, but y 15 to 20, as only the bottom margin passes 15.
    const struct {
        RectF rect;
        RectF inner;
    } rows[] = {
        {{0, 0, 30, 100}, {10, 25, 20, 90}},
        {{0, 0, 16, 30}, {8, 15, 8, 20}},     // narrower than 20, lower than 35
        {{100, 50, 1124, 818}, {110, 75, 1114, 808}},
        {{5, 5, 5, 5}, {5, 5, 5, 5}},  // a rectangle of no size is still one
    };
    for (const auto& row : rows) {
        RectF inner = {};
        m_part.Layout(row.rect, &inner);
        EXPECT_FLOAT_NEAR(row.inner.x0, inner.x0);
        EXPECT_FLOAT_NEAR(row.inner.y0, inner.y0);
        EXPECT_FLOAT_NEAR(row.inner.x1, inner.x1);
        EXPECT_FLOAT_NEAR(row.inner.y1, inner.y1);
    }
    TestSupport::CLogLines log;
    RectF untouched = {1, 2, 3, 4};
    // x1 lies left of x0, so Layout logs an error and leaves the output as it was.
    m_part.Layout({10, 0, 5, 10}, &untouched);
    EXPECT_TRUE(log.Has("invalid rectangle", LOG_ERROR));
    EXPECT_FLOAT_NEAR(1.0f, untouched.x0);
}

TEST_F(GpWorldTrimmingTest, TheStripsFrameTheRectangle) {
    m_part.Layout({0, 0, 1024, 768}, nullptr);
    // Frames take their placed rectangles in the advance, so FrameGetRect is read only after it. Y
    // grows upwards: the bottom strip ends at 25.
    m_ui.Advance();
    // Without content the strips have no thickness: each sits on its line.
    EXPECT_FLOAT_NEAR(25.0f, FrameGetRect(m_part.Child(CWorldTrimming::STRIP_BOTTOM)).y1);
    EXPECT_FLOAT_NEAR(1024.0f, FrameGetRect(m_part.Child(CWorldTrimming::STRIP_BOTTOM)).x1);
    EXPECT_FLOAT_NEAR(10.0f, FrameGetRect(m_part.Child(CWorldTrimming::STRIP_LEFT)).x1);
    EXPECT_FLOAT_NEAR(1014.0f, FrameGetRect(m_part.Child(CWorldTrimming::STRIP_RIGHT)).x0);
    EXPECT_FLOAT_NEAR(758.0f, FrameGetRect(m_part.Child(CWorldTrimming::STRIP_TOP)).y0);
    EXPECT_FLOAT_NEAR(768.0f, FrameGetRect(m_part.Child(CWorldTrimming::DAMAGE)).y1);
}

}  // namespace
