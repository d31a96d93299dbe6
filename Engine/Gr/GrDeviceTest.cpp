/*
 * Tests the device front end against a stub driver, against the null device and with no driver at
 * all, then checks that start-up connects the window hooks. The installed driver is state shared
 * by the whole process, so the tests that run in it remove theirs at the end.
 */
#include <gtest/gtest.h>

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrDevice.h"

#include <unistd.h>

namespace {

// Stub with recognisable answers: a metric reads as ten times its number, and the mode starts at
// 7, which is no display mode, so reading back another value shows that GrSetMode arrived.
class CCountingDriver final : public Gr::IDriver {
public:
    int CreateObject() override { return 1; }
    void Release() override {}
    int EnumModes(uint32_t, uint32_t, uint32_t*, uint32_t*, uint32_t*, uint32_t*) override { return 0; }
    uint32_t GetMode() override { return mode; }
    void SetMode(uint32_t value) override { mode = value; }
    uint32_t GetModeMetric(uint32_t, uint32_t) override { return 0; }
    void SetModeMetric(uint32_t, uint32_t, uint32_t) override {}
    uint32_t GetMetric(uint32_t metric) override { return metric * 10; }
    // The first flush fails and later ones succeed, so two calls in a row show that the result is
    // passed through each time.
    int FlushState() override { return ++flushes == 1 ? 0 : 1; }
    void SetTitle(const char*) override {}
    void Minimize() override { ++minimized; }
    void Clear(uint32_t, uint32_t) override {}
    void Flush() override {}
    void Present() override {}
    float GetStereoParam() override { return 0.0f; }
    uint32_t GetTileCount() override { return 4; }

    uint32_t mode = 7;
    int flushes = 0;
    int minimized = 0;
};

TEST(GrDevice, TheFrontEndForwardsToTheInstalledDriver) {
    CCountingDriver driver;
    GrSetDriver(&driver);
    EXPECT_EQ(GrFlushState(), 0);
    EXPECT_EQ(GrFlushState(), 1);
    GrSetMode(GR_MODE_FULLSCREEN);
    EXPECT_EQ(GrGetMode(), GR_MODE_FULLSCREEN);
    GrMinimizeWindow();
    EXPECT_EQ(driver.minimized, 1);
    EXPECT_EQ(GrGetMetric(21), 210u);
    EXPECT_EQ(GrGetTileCount(), 4u);
    // The driver lives on this test's stack and must be uninstalled before the function returns.
    GrSetDriver(nullptr);
    // Without a driver the configured metrics answer again.
    GrConfigureMetric(21, 5);
    EXPECT_EQ(GrGetMetric(21), 5u);
    // Configured metrics outlast the driver, so the value is put back to 0 for later tests.
    GrConfigureMetric(21, 0);
}

TEST(GrDevice, CreatingTheDeviceWithoutADriverGivesTheNullDeviceUntilReleased) {
    // Creation falls back to the null device only when no driver is installed, so a driver left
    // over from another test would spoil this one.
    ASSERT_EQ(GrGetDriver(), nullptr);
    uint32_t w, h, b, r;
    EXPECT_EQ(GrEnumModes(0, 0, &w, &h, &b, &r), 0);
    EXPECT_EQ(GrFlushState(), 0);
    ASSERT_EQ(GrDeviceCreateObject(), 1);
    EXPECT_NE(GrGetDriver(), nullptr);
    EXPECT_EQ(GrEnumModes(0, 0, &w, &h, &b, &r), 0);
    EXPECT_EQ(GrFlushState(), 1);
    const uint32_t caps = GrGetMetric(GR_METRIC_CAPS);
    // One bit from each mask is enough to pass.
    EXPECT_TRUE((caps & GR_CAPS_REQUIRED_A) && (caps & GR_CAPS_REQUIRED_B));
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_WIDTH, 640);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_MODE_METRIC_WIDTH), 640u);
    // Out-of-range modes and metrics are refused, not written.
    GrSetModeMetric(9, 99, 1);
    EXPECT_EQ(GrGetModeMetric(9, 99), 0u);
    GrDeviceRelease();
    EXPECT_EQ(GrGetDriver(), nullptr);
    EXPECT_EQ(GrFlushState(), 0);
}

// Only an active device has a window to minimise, and only a full-screen
// one stands in the crash dialog's way.
TEST(GrDevice, TheWindowHooksActOnTheActiveDevice) {
    // With no driver installed, both calls must simply return.
    GrMinimizeGameWindow();
    GrHideFullScreenWindow();
    CCountingDriver driver;
    GrSetDriver(&driver);
    driver.mode = GR_MODE_WINDOWED;
    GrHideFullScreenWindow();
    EXPECT_EQ(driver.minimized, 0);
    GrMinimizeGameWindow();
    EXPECT_EQ(driver.minimized, 1);
    driver.mode = GR_MODE_FULLSCREEN;
    GrHideFullScreenWindow();
    // The count is 2: one from the explicit minimise above, one from hiding the full-screen
    // window.
    EXPECT_EQ(driver.minimized, 2);
    GrSetDriver(nullptr);
}

// The program's start-up installs them where the crash report and the
// message boxes call; in a child, since the table runs once per process.
TEST(GrDeviceDeathTest, StartUpInstallsTheWindowHooks) {
    // A failed expectation inside the child would not reach the parent, so the results gather in
    // ok and travel as the exit code. The count must stay 0 before StartupRun, become 1 after it,
    // and stay 1 once StartupExit has run.
    EXPECT_EXIT(
        {
            CCountingDriver driver;
            driver.mode = GR_MODE_FULLSCREEN;
            GrSetDriver(&driver);
            ErrorHideMainWindow();
            bool ok = driver.minimized == 0;
            StartupRun();
            ErrorHideMainWindow();
            ok = ok && driver.minimized == 1;
            StartupExit();
            ErrorHideMainWindow();
            ok = ok && driver.minimized == 1;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
