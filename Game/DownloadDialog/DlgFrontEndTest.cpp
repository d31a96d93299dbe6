#include "Game/DownloadDialog/DlgFrontEnd.h"

#include "Game/DownloadDialog/DlgOption.h"
#include "Kits/Window/InputRecord.h"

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

MessageBox::CCtl* ControlWithId(const MessageBox::CDlg& dlg, uint32_t id) {
    for (uint32_t i = 0; i < dlg.GetControlCount(); ++i) {
        if (dlg.GetControl(i)->GetId() == id)
            return dlg.GetControl(i);
    }
    return nullptr;
}

// Pixels of the rectangle within 8 of the grey level.
uint32_t CountGrey(const CWindow& window, const MessageBox::Rect& rect, int grey) {
    uint32_t count = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            const uint8_t* px = window.GetPixels() + (static_cast<size_t>(y) * window.GetWidth() + x) * 3;
            count += abs(px[0] - grey) <= 8 && abs(px[1] - grey) <= 8 && abs(px[2] - grey) <= 8;
        }
    }
    return count;
}

void Move(MessageBox::CDlg* dlg, int32_t x, int32_t y) {
    InputRecord record{};
    record.type = INPUT_EVENT_MOUSE_MOVE;
    record.x = x;
    record.y = y;
    dlg->OnInput(record);
    dlg->OnIdle();
}

// The option dialog's choices are text buttons: grey, light grey while
// focused, underlined under the pointer, and the pointer resting on one
// moves the focus to it. The dialogs' bevelled buttons are not hot-tracked.
TEST_F(DlgFrontEndTest, OptionChoicesAreTextButtonsAndBevelledButtonsIgnoreThePointer) {
    using namespace MessageBox;
    IDownload::COptionDlg dlg("/opt/velgrimmar", false);
    const Rect run{54, 264, 502, 288};
    const Rect reinstall{54, 288, 502, 312};
    for (uint32_t id : {1u, 2u, 3u}) {
        ASSERT_NE(ControlWithId(dlg, id), nullptr) << id;
        EXPECT_EQ(ControlWithId(dlg, id)->GetFlags() & 0x19u, 0x19u) << id;
    }
    dlg.OnIdle();
    // The background has greys of its own: each state is compared with the
    // one before it.
    ASSERT_TRUE(ControlWithId(dlg, 1)->GetFlags() & CTL_FLAG_FOCUS);
    const uint32_t runFocused = CountGrey(dlg, run, 224);
    const uint32_t plain = CountGrey(dlg, reinstall, 70);
    const uint32_t plainLight = CountGrey(dlg, reinstall, 224);

    Move(&dlg, 100, 300);
    EXPECT_TRUE(ControlWithId(dlg, 2)->GetFlags() & CTL_FLAG_HOT);
    const uint32_t underlined = CountGrey(dlg, reinstall, 70);
    EXPECT_GT(underlined, plain);
    EXPECT_EQ(CountGrey(dlg, reinstall, 224), plainLight) << "hovering is not focus";
    InputRecord timer{};
    timer.type = INPUT_EVENT_TIMER;
    dlg.OnInput(timer);
    dlg.OnIdle();
    EXPECT_TRUE(ControlWithId(dlg, 2)->GetFlags() & CTL_FLAG_FOCUS);
    EXPECT_GT(CountGrey(dlg, reinstall, 224), plainLight);
    EXPECT_LT(CountGrey(dlg, reinstall, 70), underlined);
    EXPECT_LT(CountGrey(dlg, run, 224), runFocused);

    IDownload::CErrorDlg error("Something failed.");
    Move(&error, 420, 270);
    EXPECT_FALSE(ControlWithId(error, 1)->GetFlags() & CTL_FLAG_HOT);
    EXPECT_FALSE(ControlWithId(error, 1)->GetFlags() & CTL_FLAG_TRACKS_MOUSE);
}


// A 2-pixel frame, then the bar from left + 2 to its rounded end, between
// top + 2 and bottom - 2; the rest stays as it was (rows above the text).
TEST_F(DlgFrontEndTest, PercentBarDrawsItsFrameAndItsBar) {
    using namespace MessageBox;
    CDlg dlg("Bar", 200, 60);
    auto* bar = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlProgressPercent)(
        2, Rect{10, 10, 164, 50}, IDownload::DlgBgra(70, 70, 70, 255), IDownload::DlgBgra(0, 0, 0, 255));
    bar->SetValue(50);
    CCtl* const controls[] = {
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CCtlFill)(0, Rect{0, 0, 200, 60}, 0xFFFFFFFFu), bar, nullptr};
    dlg.DlgAddControls(controls);
    dlg.OnIdle();
    auto grey = [&](int32_t x, int32_t y) {
        const uint8_t* px = dlg.GetPixels() + (static_cast<size_t>(y) * dlg.GetWidth() + x) * 3;
        return px[0] == 70 && px[1] == 70 && px[2] == 70;
    };
    const int32_t end = 12 + (150 * 50 + 50) / 100;  // 87
    ASSERT_EQ(bar->BarRight(), end);
    for (int32_t y : {10, 11})
        EXPECT_TRUE(grey(120, y)) << y;  // the top of the frame over the empty part
    for (int32_t y : {48, 49})
        EXPECT_TRUE(grey(120, y)) << y;
    for (int32_t x : {10, 11, 12, end - 1, 162, 163})
        EXPECT_TRUE(grey(x, 13)) << x;
    for (int32_t x : {end, 161})
        EXPECT_FALSE(grey(x, 13)) << x;
    EXPECT_FALSE(grey(9, 13));
    EXPECT_FALSE(grey(12, 9));
    EXPECT_TRUE(grey(12, 47));
    EXPECT_TRUE(grey(20, 12));
    EXPECT_FALSE(grey(end, 47));
}

}  // namespace
