/*
 * Drives CInstallDlg through its states by calling Update with chosen client states and moving a
 * fake clock, so the intro's times pass without real waiting. Button presses are played by handing
 * OnCommand the ids from DlgInstall.cpp as numbers: 3 accepts the folder, 4 closes a failure view.
 * Results are read from the state, the line's value and the list of controls. The fixture's tests
 * are skipped where SDL has no video; the easing function is tested without the fixture.
 */
#include "Game/DownloadDialog/DlgInstall.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Game/Download/DownloadRequest.h"
#include "Game/Download/DownloadTrack.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

// Runs during static initialization, before main and the tests. The last argument, 0, keeps a
// driver that the environment already names.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Shared by the tests and never set back. That works because the dialog only uses differences from
// times it took itself.
std::atomic<uint32_t> s_now{100000};
uint32_t Clock() {
    return s_now.load();
}

class DlgInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        InputInstallWindowHooks();
        TimeSetTestClock(Clock);
        DownloadEnable(1);
    }
    // gtest calls this even when SetUp skipped the test, so it must not rely on anything SetUp
    // did.
    void TearDown() override {
        TimeSetTestClock(nullptr);
        DownloadSetInstallFolder(nullptr);
    }
    // Connected from the start: the intro's 750 ms, then its glint's 500.
    void RunIntro(IDownload::CInstallDlg* dlg) {
        // The first call takes both start times, the second creates the glint, and the third finds
        // the intro over and picks the next state.
        dlg->Update(FILECLI_STATE_READY, m_progress);
        s_now += 750;
        dlg->Update(FILECLI_STATE_READY, m_progress);
        s_now += 500;
        dlg->Update(FILECLI_STATE_READY, m_progress);
    }
    FcProgress m_progress{};
};

// The samples must rise, as each is compared with the one before; at 1000000 ms the bar has long
// reached its cap. For the slowing, the first second gives 710 steps, the fourth 1648 - 1420 =
// 228.
TEST(DlgIntroBarTest, EasesTowardsFullAndNeverPassesIt) {
    EXPECT_EQ(IDownload::DlgIntroBar(0), 0u);
    uint32_t last = 0;
    for (uint32_t ms : {1u, 100u, 1000u, 4000u, 20000u, 1000000u}) {
        const uint32_t bar = IDownload::DlgIntroBar(ms);
        EXPECT_GE(bar, last) << ms;
        EXPECT_LE(bar, 4096u) << ms;
        last = bar;
    }
    // It slows down: the first second moves it further than the fourth.
    EXPECT_GT(IDownload::DlgIntroBar(1000), IDownload::DlgIntroBar(4000) - IDownload::DlgIntroBar(3000));
}

TEST_F(DlgInstallTest, ConnectFailureShowsItsViewAndOkEndsTheDialog) {
    IDownload::CInstallDlg dlg;
    // A single call goes from STATE_NEW through the connecting view to the failure view, by the
    // fall-through in Update.
    EXPECT_EQ(dlg.Update(FILECLI_STATE_CONNECT_FAILURE, m_progress), 1u);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CONNECT_FAILED);
    EXPECT_FALSE(dlg.IsDone());
    dlg.OnCommand(4);
    EXPECT_EQ(dlg.Update(FILECLI_STATE_CONNECT_FAILURE, m_progress), 0u);
}

TEST_F(DlgInstallTest, IntroRunsItsCourseThenAskForAFolderThatIsCheckedOnOk) {
    IDownload::CInstallDlg dlg;
    dlg.SetInstalledForTest(0);
    // A client state below FILECLI_STATE_CONNECTED keeps the intro on its easing bar, however long
    // that lasts.
    dlg.Update(FILECLI_STATE_SERVERS_KNOWN, m_progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CONNECTING);
    s_now += 2000;
    dlg.Update(FILECLI_STATE_SERVERS_KNOWN, m_progress);
    EXPECT_EQ(dlg.GetLineValue(), IDownload::DlgIntroBar(2000));
    // Connected: the bar goes on for 750 ms, then the glint for 500 ms.
    dlg.Update(FILECLI_STATE_CONNECTED, m_progress);
    // One millisecond short of the limit, then exactly on it: 750 ms already bring the glint.
    s_now += 749;
    dlg.Update(FILECLI_STATE_CONNECTED, m_progress);
    EXPECT_FALSE(dlg.HasGlint());
    s_now += 1;
    dlg.Update(FILECLI_STATE_CONNECTED, m_progress);
    EXPECT_TRUE(dlg.HasGlint());
    EXPECT_EQ(dlg.GetLineValue(), 4096u);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CONNECTING);
    s_now += 500;
    dlg.Update(FILECLI_STATE_READY, m_progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CHOOSING_FOLDER);

    // A folder that cannot be made sends the player back to the choice.
    TestSupport::CTempDir dir;
    TestSupport::WriteFileText(dir.File("file"), "x");
    // The parent is a plain file, so no folder can be created beneath it.
    const std::string bad = dir.File("file") + "/game";
    // Widens byte by byte, which is right for ASCII paths.
    std::u16string wide(bad.begin(), bad.end());
    DownloadSetInstallFolder(wide.c_str());
    dlg.OnCommand(3);
    // The folder is not checked yet; that is left to the next Update.
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_FOLDER_CHOSEN);
    // OK shows the downloading view at once: the progress line, no buttons.
    bool line = false;
    bool button = false;
    for (uint32_t i = 0; i < dlg.GetControlCount(); ++i) {
        // 5 is ID_LINE, the progress line's id.
        line |= dlg.GetControl(i)->GetId() == 5;
        button |= (dlg.GetControl(i)->GetFlags() & MessageBox::CTL_FLAG_PUSH_BUTTON) != 0;
    }
    EXPECT_TRUE(line);
    EXPECT_FALSE(button);
    dlg.Update(FILECLI_STATE_READY, m_progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CHOOSING_FOLDER);
    EXPECT_FALSE(dlg.IsDone());

    // A failed install shows its view; OK ends the dialog.
    dlg.ShowFailure(9);
    // Text 9 is not the connection text, 8, so the failure counts as one of the install.
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_INSTALL_FAILED);
    dlg.OnCommand(4);
    EXPECT_EQ(dlg.Update(FILECLI_STATE_READY, m_progress), 0u);
}

TEST_F(DlgInstallTest, AnInstalledGameSkipsTheFolderChoice) {
    IDownload::CInstallDlg dlg;
    dlg.SetInstalledForTest(1);
    RunIntro(&dlg);
    // Not STATE_DOWNLOADING yet: an installed game skips the choice, but its folder is still
    // checked on the next Update.
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_FOLDER_CHOSEN);
}

// A folder that can be made starts the download: the line follows the
// tracked completion, and a lost connection shows the failure view.
TEST_F(DlgInstallTest, AUsableFolderStartsTheDownloadWhoseLineFollowsTheProgress) {
    IDownload::CInstallDlg dlg;
    dlg.SetInstalledForTest(0);
    RunIntro(&dlg);
    ASSERT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CHOOSING_FOLDER);
    TestSupport::CTempDir dir;
    // The folder check needs room on the disk; without it the test would fail for a reason it is
    // not about.
    if (!InstallTest::HasRoomForGame(dir.Path()))
        GTEST_SKIP() << "no room for the game's folder check";
    const std::string folder = dir.File("games/velgrimmar");
    const std::u16string wide(folder.begin(), folder.end());
    DownloadSetInstallFolder(wide.c_str());
    dlg.OnCommand(3);
    dlg.Update(FILECLI_STATE_READY, m_progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_DOWNLOADING);
    // IsDone tells that the download stage has been reached, not that the download has finished.
    EXPECT_TRUE(dlg.IsDone());

    m_progress.indexTotal = 8;
    m_progress.downloadIndex = 2;
    m_progress.bloatIndex = 2;
    TrackDisplay display{};
    TrackGetProgress(FILECLI_STATE_READY, m_progress, &display);
    // The expected value comes from the function the dialog itself uses. Being above 0, it cannot
    // be matched by a line that stayed empty.
    ASSERT_GT(display.completion, 0u);
    EXPECT_EQ(dlg.Update(FILECLI_STATE_READY, m_progress), 1u);
    EXPECT_EQ(dlg.GetLineValue(), display.completion);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_DOWNLOADING);
    dlg.Update(FILECLI_STATE_CONNECT_FAILURE, m_progress);
    EXPECT_EQ(dlg.GetState(), IDownload::CInstallDlg::STATE_CONNECT_FAILED);
}

}  // namespace
