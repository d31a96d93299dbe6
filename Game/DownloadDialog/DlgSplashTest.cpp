/*
 * Drives the splash and option dialogs through their public calls and checks state, texts and
 * control counts. The fixture replaces the time source with a counter that the test moves by hand,
 * so the redraw interval passes without waiting. Tests are skipped where no video is available.
 */
#include "Game/DownloadDialog/DlgSplash.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Input/Input.h"
#include "Game/Download/DownloadRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

// Runs during static initialisation, before any test touches video. The last argument of 0 keeps a
// driver already set in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

std::atomic<uint32_t> s_now{100000};
uint32_t Clock() {
    return s_now.load();
}

class DlgSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        InputInstallWindowHooks();
        TimeSetTestClock(Clock);
        DownloadEnable(1);
    }
    void TearDown() override { TimeSetTestClock(nullptr); }
};

TEST_F(DlgSplashTest, ProgressTextsThenTheFailureViewAndItsButton) {
    IDownload::CSplashDlg dlg;
    FcProgress progress{};
    EXPECT_EQ(dlg.Update(FILECLI_STATE_LOOKUP, progress), 1u);
    EXPECT_EQ(dlg.GetState(), IDownload::CSplashDlg::STATE_RUNNING);
    EXPECT_TRUE(dlg.IsDone());
    const uint32_t controls = dlg.GetControlCount();
    progress.indexTotal = 10;
    progress.downloadIndex = 2;
    progress.totalBytes = 1000 * 1024;
    // Moves the clock well past the 200 ms redraw interval.
    s_now += 1000;
    dlg.Update(FILECLI_STATE_READY, progress);
    // 1000 * 1024 bytes are 1000 KB, the first value shown in megabytes.
    EXPECT_STREQ(dlg.GetStatusText(), "Downloading 1.0MB (0KB/sec)");
    EXPECT_STREQ(dlg.GetFilesText(), "10 files remaining");
    s_now += 1000;
    dlg.Update(FILECLI_STATE_CONNECT_FAILURE, progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CSplashDlg::STATE_FAILED);
    // The failure panel brings four controls: fill, frame, text and button. The progress controls
    // stay.
    EXPECT_EQ(dlg.GetControlCount(), controls + 4);
    // 6 is the id of the OK button; the press only sets the state, and the next Update returns 0.
    dlg.OnCommand(6);
    EXPECT_EQ(dlg.Update(FILECLI_STATE_CONNECT_FAILURE, progress), 0u);
}

}  // namespace

#include "Game/DownloadDialog/DlgOption.h"

namespace {

TEST_F(DlgSplashTest, OptionDialogHidesRunningOnRequestAndMapsItsButtons) {
    IDownload::COptionDlg full("/opt/VlmDemo", false);
    IDownload::COptionDlg hidden("/opt/VlmDemo", true);
    EXPECT_EQ(full.GetControlCount(), hidden.GetControlCount() + 1);
    auto hasId = [](const IDownload::COptionDlg& dlg, uint32_t id) {
        for (uint32_t i = 0; i < dlg.GetControlCount(); ++i) {
            if (dlg.GetControl(i)->GetId() == id)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasId(full, 1));
    EXPECT_FALSE(hasId(hidden, 1));
    EXPECT_EQ(full.GetChoice(), -1);
    // The choice is the button's id less one, so id 3 gives 2 and id 1 gives 0; -1 means nothing
    // chosen yet.
    full.OnCommand(3);
    EXPECT_EQ(full.GetChoice(), 2);
    full.OnCommand(1);
    EXPECT_EQ(full.GetChoice(), 0);
}

}  // namespace
