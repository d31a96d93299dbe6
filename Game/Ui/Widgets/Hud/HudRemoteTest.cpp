// The HUD remote: the tray's dimming and fades, the downed rule and the
// player flag's label.

#include "Game/Ui/Widgets/Hud/HudRemote.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/View/ViewFakeContext.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Ui::Hud;

// Fixture for the remote's tests. SetUp puts the view, controller and controlled character in
// place but makes no remote, so that a test can still change the character first. Each test calls
// Make() when it is ready.
class HudRemoteTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // Outside the gameplay scene the tray holds the game menu only, so no
        // button of its own raises a flag.
        previousView = ViewSetContextForTest(&view);
        view.view = VIEW_LOGIN;
        UiSetAnimController(&controller);
        controlled.Control();
    }
    void TearDown() override {
        // The remote goes while the controller and the fake view are still installed. It is 0 when
        // a test stopped before Make().
        if (remote)
            FrameDestroy(remote);
        CFixture::TearDown();
        UiSetAnimController(nullptr);
        ViewSetContextForTest(previousView);
    }
    // The ASSERT leaves only this helper, not the test that called it; the test runs on after a
    // failure here.
    void Make() {
        remote = FrameCreate(parent, 0x10, 16, UiHudRemoteProc, nullptr);
        tray = FrameGetChild(remote, HUD_REMOTE_CHILD_TRAY);
        ASSERT_NE(0u, tray);
    }
    // The hover list holds one frame and a closing 0. Leaving is told by naming the parent, a
    // frame other than the tray.
    void Hover(bool over) {
        const FrameId ids[2] = {over ? tray : parent, 0};
        Send(remote, FRAME_MSG_HOVER_CHANGED, ids, 0);
    }
    // Frames until the tray's opacity reaches the value; the seconds taken.
    float FadeTo(float opacity) {
        float seconds = 0.0f;
        // The opacity is looked at before a frame is run, so a tray already at the value gives 0
        // seconds. Only simulated frame time is added up, which keeps the limits in the tests
        // independent of the machine's speed.
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            if (std::fabs(FrameGetOpacity(tray) - opacity) < 1e-3f)
                return true;
            Frame();
            seconds += FrTest::FRAME_SECONDS;
            return false;
        }));
        return seconds;
    }

    ViewTest::CFakeContext view;
    View::IContext* previousView = nullptr;
    HudWidgetTest::CMap current;
    HudWidgetTest::CControlled controlled;
    // These two copy pointers out of controlled, so they must be declared after it: members are
    // initialised in the order of their declaration.
    CharClient::CPlayer* player = controlled.player;
    CharClient::CCharacter* character = controlled.character;
    McTest::CRecordingMaterialCache materials;
    Ui::CController controller;
    FrameId remote = 0;
    FrameId tray = 0;
};

TEST_F(HudRemoteTest, TheTrayRestsDimAndComesUpWhileCalledFor) {
    Make();
    EXPECT_FLOAT_NEAR(0.3f, FrameGetOpacity(tray));

    Hover(true);
    // Both ways cover the same 0.7 of opacity, but the limits differ: the rise must end within
    // 0.45 s, while the fall has to take more than 0.5 s.
    const float up = FadeTo(1.0f);
    EXPECT_GT(up, 0.1f);
    EXPECT_LT(up, 0.45f);
    Hover(false);
    const float down = FadeTo(0.3f);
    EXPECT_GT(down, 0.5f);
    EXPECT_LT(down, 1.05f);

    // Each quick-launch flag calls for it too.
    using Set = void (Ui::CController::*)(bool);
    for (Set set : {&Ui::CController::SetAlertShown, &Ui::CController::SetAnnouncementShown,
                    &Ui::CController::SetLaunchButtonActive}) {
        (controller.*set)(true);
        EXPECT_LT(FadeTo(1.0f), 0.45f);
        (controller.*set)(false);
        // Back to rest before the next flag; from a tray still at 1.0, FadeTo(1.0f) would return 0
        // at once and prove nothing.
        FadeTo(0.3f);
    }
}

// The game menu, hero and inventory windows call for the tray; any other
// window neither calls for it nor restarts a fade that is running.
TEST_F(HudRemoteTest, TheMenuHeroAndInventoryWindowsCallForTheTray) {
    Make();
    Ui::CDialogMgr* dialogs = UiGetDialogMgr();
    for (uint32_t dialog : {uint32_t{DIALOG_GAME_MENU}, uint32_t{DIALOG_HERO}, uint32_t{DIALOG_INVENTORY}}) {
        dialogs->DialogOpened(dialog);
        EXPECT_LT(FadeTo(1.0f), 0.45f) << dialog;
        dialogs->DialogClosed(dialog);
        EXPECT_LT(FadeTo(0.3f), 1.05f) << dialog;
    }
    for (uint32_t dialog : {1u, 17u, 19u, 25u, 27u, 31u, 32u, 36u, 50u}) {
        dialogs->DialogOpened(dialog);
        // Ten frames give a wrongly started fade time to show as an opacity above 0.3.
        for (int i = 0; i < 10; ++i)
            Frame();
        EXPECT_FLOAT_NEAR(0.3f, FrameGetOpacity(tray)) << dialog;
        dialogs->DialogClosed(dialog);
    }
    Hover(true);
    // Five frames leave the tray on its way up, so that there is a running fade to disturb.
    for (int i = 0; i < 5; ++i)
        Frame();
    const float rising = FrameGetOpacity(tray);
    EXPECT_GT(rising, 0.35f);
    dialogs->DialogOpened(DIALOG_COMMERCE);
    dialogs->DialogClosed(DIALOG_COMMERCE);
    // No frame has run since the opacity was read, so a drop here could come only from the
    // commerce window's two calls. The next frame must then carry the rise on.
    EXPECT_GE(FrameGetOpacity(tray), rising - 1e-4f);
    Frame();
    EXPECT_GT(FrameGetOpacity(tray), rising);
    Hover(false);
}

TEST_F(HudRemoteTest, ADownedCharacterKeepsTheTrayDim) {
    // Set before Make(), so the remote finds the character already downed when it is created.
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    Make();
    Hover(true);
    controller.SetAlertShown(true);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_NEAR(0.3f, FrameGetOpacity(tray));
    controller.SetAlertShown(false);
}

TEST_F(HudRemoteTest, ThePlayerFlagShowsOneLabelUnderTheTray) {
    Make();
    const float bare = FrameMeasureNativeSize(remote, {1000.0f, 1000.0f}).y;
    EXPECT_EQ(0u, FrameGetChild(remote, HUD_REMOTE_CHILD_LABEL));
    player->SetServerFlag0(1);
    const FrameId label = FrameGetChild(remote, HUD_REMOTE_CHILD_LABEL);
    ASSERT_NE(0u, label);
    // Setting the flag again to the same value must keep the label that is there, hence the
    // comparison of frame ids.
    player->SetServerFlag0(1);
    EXPECT_EQ(label, FrameGetChild(remote, HUD_REMOTE_CHILD_LABEL));
    // The size has been measured once without the label; it is invalidated so that the next
    // measurement takes the label in.
    FrameInvalidateNativeSize(remote);
    const float labelled = FrameMeasureNativeSize(remote, {1000.0f, 1000.0f}).y;
    EXPECT_FLOAT_NEAR(bare + FrameGetNativeSize(label).y, labelled);

    player->SetServerFlag0(0);
    EXPECT_EQ(0u, FrameGetChild(remote, HUD_REMOTE_CHILD_LABEL));
    FrameInvalidateNativeSize(remote);
    EXPECT_FLOAT_NEAR(bare, FrameMeasureNativeSize(remote, {1000.0f, 1000.0f}).y);
}

}  // namespace
