#include "Game/DownloadDialog/DlgFrontEnd.h"

#include "Engine/Input/Input.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class DlgFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        InputInstallWindowHooks();
    }
};

TEST_F(DlgFrontEndTest, CopyProgressShowsTwoDecimalsAndAnEmptySourceAsComplete) {
    IDownload::CCopyDlg dlg(1024);
    EXPECT_STREQ(dlg.GetShownText(), "Copying DAT file - 0.00%");
    dlg.SetProgress(512, 1024);
    EXPECT_STREQ(dlg.GetShownText(), "Copying DAT file - 50.00%");
    EXPECT_EQ(dlg.GetLineValue(), 2048u);
    dlg.SetProgress(1, 3);
    EXPECT_STREQ(dlg.GetShownText(), "Copying DAT file - 33.33%");
    IDownload::CCopyDlg empty(0);
    empty.SetProgress(0, 0);
    EXPECT_STREQ(empty.GetShownText(), "Copying DAT file - 100.00%");
    EXPECT_EQ(empty.GetLineValue(), 4096u);
}

TEST_F(DlgFrontEndTest, RepairLineGuardsAZeroTotal) {
    IDownload::CRepairDlg dlg;
    dlg.SetProgress(0, 0);
    EXPECT_EQ(dlg.GetLineValue(), 4096u);
    dlg.SetProgress(5, 0);
    EXPECT_EQ(dlg.GetLineValue(), 0u);
    dlg.SetProgress(1, 4);
    EXPECT_EQ(dlg.GetLineValue(), 1024u);
}

// The disc prompt ends with OK, and a window closed during the prompt
// counts as "try again"; the update view comes back either way.
TEST_F(DlgFrontEndTest, DiscPromptEndsWithOkOrACloseAndRestoresTheView) {
    IDownload::CUpdateDlg dlg;
    dlg.SetProgress(140, 100);
    EXPECT_EQ(dlg.GetPercent(), 100u);
    const uint32_t viewControls = dlg.GetControlCount();
    static uint32_t s_passes;
    static uint32_t s_promptControls;
    s_passes = 0;
    dlg.SetPromptObserver([](IDownload::CUpdateDlg* d) {
        s_promptControls = d->GetControlCount();
        if (++s_passes == 3)
            d->OnCommand(1);
    });
    EXPECT_EQ(dlg.WaitForDisc(2), 1u);
    EXPECT_EQ(s_passes, 3u);
    EXPECT_EQ(s_promptControls, viewControls + 3);
    EXPECT_EQ(dlg.GetControlCount(), viewControls);
    EXPECT_EQ(dlg.GetPercent(), 100u);

    dlg.SetPromptObserver([](IDownload::CUpdateDlg* d) { d->Close(); });
    EXPECT_EQ(dlg.WaitForDisc(2), 1u);
    // With the window gone the next prompt cannot ask: the user gave up.
    dlg.SetPromptObserver(nullptr);
    EXPECT_EQ(dlg.WaitForDisc(2), 0u);
}

TEST_F(DlgFrontEndTest, ErrorDialogClosesOnOkAndOffscreenDialogsAreNotShown) {
    IDownload::CErrorDlg dlg("Something failed.");
    EXPECT_FALSE(dlg.IsClosed());
    dlg.OnCommand(1);
    EXPECT_TRUE(dlg.IsClosed());
    // Nobody sees an off-screen window: the front end shows none there.
    EXPECT_FALSE(DlgCanShow());
    DlgAllowOffscreenForTest(true);
    EXPECT_TRUE(DlgCanShow());
    DlgAllowOffscreenForTest(false);
}

}  // namespace
