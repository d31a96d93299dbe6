/*
 * Runs the renderer against a fake world whose driver records each attempt to make a device and
 * can be told to fail a number of them. The fixture stores a full-screen preference of 1280 x 1024
 * at 75, and the start tests vary the modes on offer, the failures and the safe-mode word around
 * it. Frame tests skip RenderStart, activate the fake driver themselves and call RenderPrepare
 * before RenderFrame. Results are read from the recorded attempts, the event log, the world view's
 * renders and the two static lists filled by callbacks.
 */
#include <gtest/gtest.h>

#include "Engine/Event/Event.h"
#include "Game/Content/Const.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/View/ViewInternal.h"
#include "Game/View/ViewTestSupport.h"
#include "Services/Url/Url.h"
#include "Tests/Support/FloatNear.h"

using namespace ViewTest;

namespace {

// Static because the message hook is a plain function without a context argument. SetUp empties
// it, so counts start at zero in each fixture test.
std::vector<std::string> s_messages;
void RecordModal(const char* title, const char* text, const char* button, uint32_t urlId) {
    s_messages.push_back(std::string(title) + "|" + text + "|" + button + "|" + std::to_string(urlId));
}

// One entry of pass, index and count for each callback, in call order.
std::vector<std::vector<uint32_t>> s_calls;
void OnRendered(uint32_t pass, uint32_t index, uint32_t count) {
    s_calls.push_back({pass, index, count});
}

class ViewRenderTest : public testing::Test {
protected:
    void SetUp() override {
        // The empty timer hooks are in place before PrefInit and the preference writes that
        // follow.
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1280);
        PrefSetValue(PREF_VALUE_SCREEN_SIZE_Y, 1024);
        PrefSetValue(PREF_VALUE_REFRESH, 75);
        PrefSetFlag(PREF_FLAG_WINDOWED, 0);
        ViewSetModalMessageProc(RecordModal);
        s_messages.clear();
        s_calls.clear();
        // The renderer's start makes its own device.
        m_world.driver.Deactivate();
        Log().clear();
    }
    // The message hook, the windowed flag and the frame rate live outside the fixture and would
    // otherwise leak into the next test.
    void TearDown() override {
        ViewSetModalMessageProc(nullptr);
        PrefSetFlag(PREF_FLAG_WINDOWED, 0);
        EventSetFrameRate(0);
    }

    // Needs at least one recorded attempt, since front() on an empty list is undefined.
    const CFakeDriver::Attempt& FirstAttempt() { return m_world.driver.m_attempts.front(); }
    // Applies the driver's settings just before the start, so a test changes the fields of the
    // driver first and then calls this.
    int Start(View::CRenderer* renderer, uint32_t safeMode) {
        m_world.driver.Apply();
        return View::RenderStart(renderer, safeMode);
    }

    // Declared before m_renderer and so destroyed after it: the renderer's destructor can still
    // release its device while the fake world exists.
    CFakeWorld m_world;
    View::CRenderer m_renderer;
};

TEST_F(ViewRenderTest, TheStoredFullScreenModeIsUsedOnlyWhenOffered) {
    struct Case {
        const char* name;
        std::vector<CFakeDriver::Mode> modes;
        uint32_t safeMode;
        uint32_t width, height, refresh;
    };
    // Each row lists the modes on offer, the safe-mode word and the expected width, height and
    // rate, where a rate of 0 means none was requested. In the row with neither size offered, 1280
    // x 800 wins by area; in the last row 1920 x 1080 loses despite its area because it exists
    // only at 16 bits.
    const Case cases[] = {
        {"offered", {{1280, 1024, 24, 60}, {1280, 1024, 24, 75}}, 0, 1280, 1024, 75},
        {"refresh not offered", {{1280, 1024, 24, 60}}, 0, 1280, 1024, 0},
        {"size not offered", {{1024, 768, 24, 75}, {800, 600, 24, 60}}, 0, 800, 600, 0},
        // The device reports its 32-bit modes as 24 bits and leaves others out.
        {"offered only at 16 bits", {{1280, 1024, 16, 75}}, 0, 800, 600, 0},
        {"Alt, Ctrl and Shift held", {{1280, 1024, 24, 75}, {800, 600, 24, 60}}, 1, 800, 600, 0},
        // A display of one mode (or none of the two) is filled by its largest.
        {"neither offered", {{1024, 768, 24, 60}, {1280, 800, 24, 60}, {1280, 720, 24, 60}}, 0, 1280, 800, 0},
        {"held, 800 x 600 not offered", {{1280, 800, 24, 60}, {1920, 1080, 16, 60}}, 1, 1280, 800, 0},
    };
    for (const Case& c : cases) {
        m_world.driver.m_modes = c.modes;
        // Cleared for each row so that FirstAttempt belongs to the current one.
        m_world.driver.m_attempts.clear();
        // A fresh renderer per row, whose destructor releases the device before the next row
        // starts.
        View::CRenderer renderer;
        ASSERT_EQ(Start(&renderer, c.safeMode), 1) << c.name;
        ASSERT_FALSE(m_world.driver.m_attempts.empty());
        EXPECT_EQ(FirstAttempt().mode, GR_MODE_FULLSCREEN) << c.name;
        EXPECT_EQ(FirstAttempt().width, c.width) << c.name;
        EXPECT_EQ(FirstAttempt().height, c.height) << c.name;
        // Colour depth 24 is a 32-bit back buffer.
        EXPECT_EQ(FirstAttempt().bits, 32u) << c.name;
        EXPECT_EQ(FirstAttempt().refresh, c.refresh) << c.name;
        EXPECT_STREQ(GrGetWindowTitle(), "Velgrimmar 2");
        EXPECT_EQ(rd9::RecordWindow().title, "Velgrimmar 2");
    }
}

TEST_F(ViewRenderTest, AFailedWindowedDeviceFallsBackThroughTheSafeModes) {
    PrefSetFlag(PREF_FLAG_WINDOWED, 1);
    m_world.driver.m_modes = {{1280, 1024, 24, 75}};
    // Windowed, then all five safe modes fail.
    m_world.driver.m_failures = 6;
    EXPECT_EQ(Start(&m_renderer, 0), 0);
    const std::vector<CFakeDriver::Attempt>& attempts = m_world.driver.m_attempts;
    // One windowed attempt and five safe modes. The stored full-screen mode is not tried because
    // the windowed flag is set.
    ASSERT_EQ(attempts.size(), 6u);
    EXPECT_EQ(attempts[0].mode, GR_MODE_WINDOWED);
    const uint32_t chain[5][3] = {{1024, 768, 32}, {1024, 768, 16}, {800, 600, 32}, {800, 600, 16}, {640, 480, 16}};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(attempts[i + 1].mode, GR_MODE_FULLSCREEN) << i;
        EXPECT_EQ(attempts[i + 1].width, chain[i][0]) << i;
        EXPECT_EQ(attempts[i + 1].height, chain[i][1]) << i;
        EXPECT_EQ(attempts[i + 1].bits, chain[i][2]) << i;
        EXPECT_EQ(attempts[i + 1].refresh, 0u) << i;
    }
    // One message for the whole failed start, not one for each attempt.
    ASSERT_EQ(s_messages.size(), 1u);
    EXPECT_FALSE(GrDeviceIsAvailable());

    // The third safe mode works: the chain stops there.
    m_world.driver.m_attempts.clear();
    // The three failures are used up by the windowed attempt and both 1024 x 768 modes, so the
    // fourth attempt, 800 x 600 at 32 bits, succeeds.
    m_world.driver.m_failures = 3;
    View::CRenderer renderer;
    EXPECT_EQ(Start(&renderer, 0), 1);
    ASSERT_EQ(m_world.driver.m_attempts.size(), 4u);
    EXPECT_EQ(m_world.driver.m_attempts.back().width, 800u);
    EXPECT_EQ(m_world.driver.m_attempts.back().bits, 32u);
}

TEST_F(ViewRenderTest, FullScreenFailureGoesOnWindowed) {
    m_world.driver.m_modes = {{1280, 1024, 24, 75}};
    // Only the full-screen attempt fails. The windowed one then succeeds, so the safe modes are
    // not reached and two attempts are recorded.
    m_world.driver.m_failures = 1;
    EXPECT_EQ(Start(&m_renderer, 0), 1);
    ASSERT_EQ(m_world.driver.m_attempts.size(), 2u);
    EXPECT_EQ(m_world.driver.m_attempts[0].mode, GR_MODE_FULLSCREEN);
    EXPECT_EQ(m_world.driver.m_attempts[1].mode, GR_MODE_WINDOWED);
}

// The device itself refuses an adapter below shader model 3 in every mode,
// so the renderer's own capability check never fails behind it: such an
// adapter ends with the no-device message, as does a missing library.
TEST_F(ViewRenderTest, AnAdapterBelowShaderModelThreeOrNoLibraryFailWithTheNoDeviceMessage) {
    m_world.driver.m_pixelShaderVersion = 0xFFFF0200;
    EXPECT_EQ(Start(&m_renderer, 0), 0);
    // Full screen, windowed and the five safe modes: every step of the chain was tried.
    EXPECT_EQ(m_world.driver.m_attempts.size(), 7u);
    ASSERT_EQ(s_messages.size(), 1u);
    EXPECT_FALSE(GrDeviceIsAvailable());

    m_world.driver.m_pixelShaderVersion = 0xFFFF0300;
    m_world.driver.m_createObject = 0;
    m_world.driver.m_attempts.clear();
    View::CRenderer renderer;
    EXPECT_EQ(Start(&renderer, 0), 0);
    // Without the device object RenderStart gives up in its first step, before modes are read or
    // attempted.
    EXPECT_TRUE(m_world.driver.m_attempts.empty());
    ASSERT_EQ(s_messages.size(), 2u);
    // Both failures end in FailStart, so the two messages are identical although the causes
    // differ.
    EXPECT_EQ(s_messages[0], s_messages[1]);
}

// The failed start's message box names the failure and links the support
// page of a failed graphics start; its button reads OK.
TEST_F(ViewRenderTest, TheNoDeviceMessageLinksTheGraphicsStartSupportPage) {
    m_world.driver.m_createObject = 0;
    EXPECT_EQ(Start(&m_renderer, 0), 0);
    ASSERT_EQ(s_messages.size(), 1u);
    // The parts follow the order in which RecordModal joins them: title, text, button and link id.
    EXPECT_EQ(s_messages[0], std::string(ConstGetTextEmb(TEXTEMB_ERROR_TITLE)) + "|" +
                                 ConstGetTextEmb(TEXTEMB_3D_INIT_FAILURE) + "|" + ConstGetTextEmb(TEXTEMB_OK) +
                                 "|" + std::to_string(URL_ID_3D_INIT_FAILURE));
}

TEST_F(ViewRenderTest, ATiledRenderCallsBackOncePerTileInRowOrder) {
    // RenderStart is not called in this test, so the driver has to be activated by hand.
    m_world.driver.Activate();
    GrSetTileCount(3);
    View::CContext context;
    context.SetRenderCallback(OnRendered, VIEW_RENDER_TILED | VIEW_RENDER_SWITCH);
    View::RenderPrepare(&context.m_renderer, 0.016f);
    View::RenderFrame(&context.m_renderer);
    // Three tiles a side make nine callbacks. The last value passed is the 3 per side, not the
    // total of 9.
    ASSERT_EQ(s_calls.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(s_calls[i], (std::vector<uint32_t>{0, i, 3})) << i;
    const auto& viewports = m_world.worldView.m_viewports;
    // Nine tiles and the final reset to the whole view.
    ASSERT_EQ(viewports.size(), 10u);
    // Tile 0 is the top left, tile 5 the right of the middle row.
    EXPECT_FLOAT_NEAR(viewports[0].left, -1.0f);
    // The fake names the fourth SetViewport argument bottom and the second one top, so the upper
    // edge of a tile is found in bottom.
    EXPECT_FLOAT_NEAR(viewports[0].bottom, 1.0f);
    // Index 5 is row 1, column 2: left is -1 + 2 * 2/3 = 1/3, and the lower edge is 1 - 2 * 2/3 =
    // -1/3.
    EXPECT_NEAR(viewports[5].left, 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(viewports[5].top, -1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_NEAR(viewports[9].left, -1.0f);
    EXPECT_FLOAT_NEAR(viewports[9].top, -1.0f);
    EXPECT_FLOAT_NEAR(viewports[9].right, 1.0f);
    EXPECT_FLOAT_NEAR(viewports[9].bottom, 1.0f);
    // The switch goes off around the render; the callback is used once.
    EXPECT_LT(IndexOf("Gr.SwitchOff"), IndexOf("Gr.SwitchOn"));
    // A second frame without a new callback must leave this list empty.
    s_calls.clear();
    View::RenderPrepare(&context.m_renderer, 0.016f);
    View::RenderFrame(&context.m_renderer);
    EXPECT_TRUE(s_calls.empty());
    // The tile count is not part of the fixture, so it is put back for the tests that follow.
    GrSetTileCount(1);
}

TEST_F(ViewRenderTest, AStereoPairRendersBothEyes) {
    m_world.driver.Activate();
    View::CContext context;
    context.SetRenderCallback(OnRendered, VIEW_RENDER_STEREO);
    View::RenderPrepare(&context.m_renderer, 0.016f);
    View::RenderFrame(&context.m_renderer);
    ASSERT_EQ(s_calls.size(), 2u);
    EXPECT_EQ(s_calls[0], (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(s_calls[1], (std::vector<uint32_t>{2, 0, 1}));
    ASSERT_EQ(m_world.worldView.m_renders.size(), 2u);
    EXPECT_EQ(m_world.worldView.m_renders[0].pass, 1u);
    EXPECT_EQ(m_world.worldView.m_renders[1].pass, 2u);
    // The world advances with the first eye only; the second repeats the same moment.
    EXPECT_FLOAT_NEAR(m_world.worldView.m_renders[1].seconds, 0.0f);
}

TEST_F(ViewRenderTest, MinimisedFramesCarryTheirTimeAndTheFirstFrameBackClears) {
    m_world.driver.Activate();
    View::RenderPrepare(&m_renderer, 0.016f);
    View::RenderFrame(&m_renderer);
    Log().clear();
    View::RenderSetDrawable(&m_renderer, 0, 0);
    // Emptied here so that the count of three below covers only the hidden frames.
    rd9::RecordClearLog();
    for (int i = 0; i < 3; ++i) {
        View::RenderPrepare(&m_renderer, 0.5f);
        View::RenderFrame(&m_renderer);
    }
    EXPECT_EQ(IndexOf("Gr.Present"), -1);
    // Each frame that draws nothing still waits for the display's refresh.
    EXPECT_EQ(rd9::RecordLines("WaitForVerticalBlank").size(), 3u);
    View::RenderSetDrawable(&m_renderer, 640, 480);
    m_world.worldView.m_renders.clear();
    View::RenderPrepare(&m_renderer, 0.5f);
    View::RenderFrame(&m_renderer);
    EXPECT_EQ(Log().front(), "Frame.PrepareRender");
    EXPECT_EQ(Log()[1], "Gr.Clear");
    ASSERT_EQ(m_world.worldView.m_renders.size(), 1u);
    // Three hidden frames of 0.5 s and the current 0.5 s.
    EXPECT_FLOAT_NEAR(m_world.worldView.m_renders[0].seconds, 2.0f);
    // A new size while the area stays drawable clears nothing.
    Log().clear();
    View::RenderSetDrawable(&m_renderer, 800, 600);
    View::RenderPrepare(&m_renderer, 0.016f);
    View::RenderFrame(&m_renderer);
    EXPECT_EQ(IndexOf("Gr.Clear"), -1);
    EXPECT_NE(IndexOf("Gr.Present"), -1);
    // Minimised and restored before the next prepare: the old frame time
    // is not drawn again.
    View::RenderSetDrawable(&m_renderer, 0, 0);
    View::RenderSetDrawable(&m_renderer, 800, 600);
    m_world.worldView.m_renders.clear();
    // There is deliberately no RenderPrepare before this call. Losing the drawable state set the
    // frame time to 0, so RenderFrame only waits.
    View::RenderFrame(&m_renderer);
    EXPECT_TRUE(m_world.worldView.m_renders.empty());
    // At most 60 s are passed on.
    View::RenderSetDrawable(&m_renderer, 0, 480);
    // Collected while hidden, since a width of 0 alone makes the area undrawable. The cap is
    // applied at the next drawable prepare, which adds 0 s and yields 60.
    View::RenderPrepare(&m_renderer, 100.0f);
    View::RenderSetDrawable(&m_renderer, 640, 480);
    View::RenderPrepare(&m_renderer, 0.0f);
    EXPECT_FLOAT_NEAR(m_renderer.m_frameSeconds, 60.0f);
}

TEST_F(ViewRenderTest, TheDisplayModeTableKeepsEachRefreshRateOnce) {
    // 800 x 600 at 60 is listed twice, so the second one takes the duplicate path of the table.
    m_world.driver.m_modes = {{800, 600, 24, 60}, {800, 600, 24, 75}, {800, 600, 24, 60}, {1024, 768, 24, 60}};
    ASSERT_EQ(Start(&m_renderer, 0), 1);
    EXPECT_TRUE(View::RenderHasMode(&m_renderer, {800, 600, 24}, 75));
    // A rate of 0 matches a listed size at any rate, while the unlisted 85 above 75 does not
    // match.
    EXPECT_TRUE(View::RenderHasMode(&m_renderer, {800, 600, 24}, 0));
    EXPECT_FALSE(View::RenderHasMode(&m_renderer, {800, 600, 24}, 85));
    EXPECT_FALSE(View::RenderHasMode(&m_renderer, {800, 600, 16}, 0));
    EXPECT_TRUE(View::RenderHasMode(&m_renderer, {1024, 768, 24}, 60));
}

TEST_F(ViewRenderTest, ADeviceWithoutDisplayModesLetsTheClientRun) {
    // The mode table is empty and offers no largest mode either, so the 800 x 600 default stands
    // and the start still succeeds.
    ASSERT_EQ(Start(&m_renderer, 0), 1);
    EXPECT_TRUE(s_messages.empty());
    // The stored 1280 x 1024 is not offered by a device without modes.
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH), 800u);
    View::RenderPrepare(&m_renderer, 0.016f);
    View::RenderFrame(&m_renderer);
    EXPECT_NE(IndexOf("Gr.Present"), -1);
    // The renderer's destructor calls this again later and then finds no device to release.
    View::RenderReleaseDevice(&m_renderer);
    EXPECT_FALSE(GrDeviceIsAvailable());
}

TEST_F(ViewRenderTest, TheSafeModeWordGivenToTheRendererStartWins) {
    m_world.driver.m_modes = {{1280, 1024, 24, 75}, {800, 600, 24, 60}};
    // This test starts through the view context and not through the fixture's Start, so it applies
    // the driver settings itself.
    m_world.driver.Apply();
    ViewCreate(VIEW_CONTEXT_DEFAULT);
    ASSERT_EQ(ViewGetContext()->StartRenderer(1), 1);
    EXPECT_EQ(FirstAttempt().width, 800u);
    m_world.driver.m_attempts.clear();
    // With the started flag cleared, the same context can start its renderer a second time, now
    // without safe mode, and the stored size is used.
    View::ViewGetDefaultContext()->m_flags &= ~View::FLAG_RENDERER_STARTED;
    ASSERT_EQ(ViewGetContext()->StartRenderer(0), 1);
    EXPECT_EQ(FirstAttempt().width, 1280u);
    ViewDestroy();
}

TEST(ViewHeadlessDeathTest, TheHeadlessContextIsRefused) {
    // The death assertion runs the call in a child process, so the fatal error does not end the
    // test run.
    EXPECT_DEATH(ViewCreate(VIEW_CONTEXT_HEADLESS), "Not supported in this configuration!");
}

}  // namespace
