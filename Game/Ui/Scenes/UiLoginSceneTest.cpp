#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/View/ViewFakeContext.h"
#include "Services/PortalCli/ClientErr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t LOGIN_STARTED = 0x1000003C;
constexpr uint32_t LOGIN_FAILED = 0x1000003D;

class UiLoginSceneTest : public testing::Test {
protected:
    // The harness's graphics know none of the material cache's materials.
    // The account login page has tests of its own; here the login dialog
    // holds an empty page.
    void SetUp() override {
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        UiLoginSceneSetLoginPageForTest(FrameDefProc);
        UiSceneSetViewForTest(&m_view);
    }
    void TearDown() override {
        UiSceneSetViewForTest(nullptr);
        GrSetDisplayViewport({0, 0, 0, 0});
        UiLoginSceneSetLoginPageForTest(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        ParamResetForTest(nullptr, 0, nullptr);
        LanguageResetForTest();
        PrefResetForTest();
    }
    void Start(std::u16string line) {
        m_line = std::move(line);
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        if (!m_device.Get()) {
            ASSERT_TRUE(m_device.Create());
        }
        // The demo sets its languages, which the preferences keep.
        PrefResetForTest();
        PrefInit();
        m_scene = FrameCreate(0, 0x8, 8, UiSceneLoginProc, nullptr);
        m_ui.Frame();
    }
    void Stop() {
        FrameDestroy(m_scene);
        m_scene = 0;
    }
    // Frames until the dialog is shown; false when a bounded wait runs out.
    bool UntilShown(FrameId dialog) {
        for (int i = 0; i < 4000 && CtlDialogGetWipeState(dialog) != WIPE_STATE_SHOWN; ++i)
            m_ui.Advance(1.0f / 30.0f);
        return CtlDialogGetWipeState(dialog) == WIPE_STATE_SHOWN;
    }

    // A child's notification as the scene receives it.
    void Notify(int32_t code, uint32_t notifyId) {
        const FrameId child = FrameGetChild(m_scene, code);
        ASSERT_NE(0u, child);
        FrameNotifyParent(child, notifyId, 0, nullptr);
    }
    void Relayout() {
        FrameInvalidateLayout(m_scene);
        m_ui.Frame();
    }

    ViewTest::CFakeContext m_view;
    CGrTestDevice m_device{false};
    FrTest::CHarness m_ui;
    std::u16string m_line;
    FrameId m_scene = 0;
};

TEST_F(UiLoginSceneTest, DemoDialogOnlyWithDemoEmailAndNoPressDemo) {
    const struct {
        const char16_t* line;
        int32_t shown;
        int32_t absent;
    } CASES[] = {
        {u"vl", 3, 5},
        {u"vl -demo -email=a@b", 5, 3},
        {u"vl -demo", 3, 5},
        {u"vl -demo -email=a@b -pressdemo", 3, 5},
    };
    for (const auto& c : CASES) {
        Start(c.line);
        EXPECT_NE(0u, FrameGetChild(m_scene, c.shown)) << std::string(c.line, c.line + 8);
        EXPECT_EQ(0u, FrameGetChild(m_scene, c.absent));
        Stop();
    }
}

// The demo's screens speak the demo's language, its text and its voice;
// outside the demo the languages chosen stay. (The demo's language is read
// once for the run: French's 2 when this is the first reading.)
TEST_F(UiLoginSceneTest, TheDemoTakesTheDemoLanguageForTextAndVoice) {
    const struct {
        const char16_t* line;
        bool demo;
    } CASES[] = {{u"vl -demo -demoLang french", true}, {u"vl -demoLang french", false}};
    for (const auto& c : CASES) {
        LanguageResetForTest();
        PrefResetForTest();
        PrefInit();
        ASSERT_TRUE(LanguageTrySet(1, LANGUAGE_USE_TEXT, nullptr));
        ASSERT_TRUE(LanguageTrySet(1, LANGUAGE_USE_VOICE, nullptr));
        Start(c.line);
        const uint32_t want = c.demo ? UiGetDemoLanguage() : 1u;
        EXPECT_NE(1u, UiGetDemoLanguage());
        EXPECT_EQ(want, LanguageGet(LANGUAGE_USE_TEXT)) << c.demo;
        EXPECT_EQ(want, LanguageGet(LANGUAGE_USE_VOICE)) << c.demo;
        Stop();
    }
}

TEST_F(UiLoginSceneTest, WithoutTheCinematicTheLoginDialogWipesInAfterFourSeconds) {
    Start(u"vl");
    const FrameId login = FrameGetChild(m_scene, 3);
    ASSERT_NE(0u, login);
    ASSERT_TRUE(UntilShown(login));
    EXPECT_NEAR(1.0f, CtlDialogGetOpacity(login), 0.01f);

    // Centred at a quarter of the width and a third of the height.
    const Vec2 root = FrameGetRootSize();
    const RectF r = FrameGetRect(login);
    EXPECT_NEAR(0.25f * root.x, (r.x0 + r.x1) / 2.0f, 1.0f);
    EXPECT_NEAR(0.33f * root.y, (r.y0 + r.y1) / 2.0f, 1.0f);
}

// Once the cinematic is ready (here: it could not load) the dialog waits
// 4 s and wipes in over 2 s; the login dialog stands at 0.6 opacity before
// that, the demo dialog is unseen.
TEST_F(UiLoginSceneTest, TheDialogWaitsFourSecondsAndWipesInOverTwo) {
    const struct {
        const char16_t* line;
        int32_t code;
        float baseOpacity;
    } CASES[] = {{u"vl", 3, 0.6f}, {u"vl -demo -email=a@b", 5, 0.0f}};
    for (const auto& c : CASES) {
        Start(c.line);
        const FrameId dialog = FrameGetChild(m_scene, c.code);
        ASSERT_NE(0u, dialog);
        EXPECT_NEAR(c.baseOpacity, CtlDialogGetOpacity(dialog), 0.01f) << c.code;
        float seconds = 0.0f;
        float shownAt = -1.0f;
        float risingAt = -1.0f;
        for (int i = 0; i < 300 && shownAt < 0.0f; ++i) {
            m_ui.Advance(0.05f);
            seconds += 0.05f;
            if (risingAt < 0.0f && CtlDialogGetOpacity(dialog) > c.baseOpacity + 0.001f)
                risingAt = seconds;
            if (CtlDialogGetWipeState(dialog) == WIPE_STATE_SHOWN)
                shownAt = seconds;
        }
        EXPECT_NEAR(4.0f, risingAt, 0.2f) << c.code;
        EXPECT_NEAR(6.0f, shownAt, 0.2f) << c.code;
        EXPECT_NEAR(1.0f, CtlDialogGetOpacity(dialog), 0.01f) << c.code;
        Stop();
    }
}

TEST_F(UiLoginSceneTest, ALoginInProgressDisablesTheSceneUntilItFails) {
    Start(u"vl");
    FrameBroadcastMsg(LOGIN_STARTED, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(m_scene, 1));
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    FrameBroadcastMsg(LOGIN_FAILED, nullptr, nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_scene, 1));
    EXPECT_TRUE(FrameIsEnabled(m_scene));
}

// A second login started before the first one's answer leaves one cancel
// box, which the answer takes away: no box stays behind to hold the keys.
TEST_F(UiLoginSceneTest, ASecondLoginStartedLeavesOneCancelBoxThatTheAnswerRemoves) {
    Start(u"vl");
    FrameBroadcastMsg(LOGIN_STARTED, nullptr, nullptr);
    const FrameId first = FrameGetChild(m_scene, 1);
    ASSERT_NE(0u, first);
    FrameBroadcastMsg(LOGIN_STARTED, nullptr, nullptr);
    EXPECT_EQ(first, FrameGetChild(m_scene, 1));
    uint32_t failed[4] = {5, 0, 0, 0};
    FrameBroadcastMsg(LOGIN_FAILED, failed, nullptr);
    m_ui.Frame();
    EXPECT_EQ(0u, FrameGetChild(m_scene, 1));
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsEnabled(m_scene));
}

TEST_F(UiLoginSceneTest, TheAdapterNoticeOnlyForADeviceWithoutIdentity) {
    // A device that gives no identity reports zeros.
    rd9::RecordGetScript().adapters.at(0).identifier.vendorId = 0;
    rd9::RecordGetScript().adapters.at(0).identifier.driverVersion = 0;
    Start(u"vl");
    EXPECT_NE(0u, FrameGetChild(m_scene, 2));
    Stop();
    m_device.Release();
    rd9::RecordGetScript().adapters.at(0).identifier.vendorId = 0x10DE;
    rd9::RecordGetScript().adapters.at(0).identifier.driverVersion = 0x0006000E000A0001ull;
    Start(u"vl");
    EXPECT_EQ(0u, FrameGetChild(m_scene, 2));
}

// The error box's detail line carries the record's error words in their
// order, and names no message.
TEST_F(UiLoginSceneTest, LoginFailureShowsTheErrorUnlessItsCodeIsOne) {
    Start(u"vl");
    uint32_t quiet[4] = {1, 0, 0, 0};
    FrameBroadcastMsg(0x1000003D, quiet, nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_scene, 0));
    const ClientErrInfo failed = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 4, 182);
    FrameBroadcastMsg(0x1000003D, &failed, nullptr);
    const FrameId box = FrameGetChild(FrameGetChild(m_scene, 0), 0);
    ASSERT_NE(0u, box);
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(CtlDialogGetPageFrame(box), CTL_MESSAGE_BOX_CHILD_TEXT), CTL_TEXT_MSG_GET_CODED_TEXT,
                 nullptr, &coded);
    const std::u16string shown = coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    EXPECT_NE(std::u16string::npos, shown.find(u"7:11:4:182:")) << std::string(shown.begin(), shown.end());
    EXPECT_EQ(std::u16string::npos, shown.find(u"Bad Message"));
}

TEST_F(UiLoginSceneTest, LoginChildrenAndWindowButtonsOnlyBesideTheLoginDialog) {
    Start(u"vl");
    EXPECT_NE(0u, FrameGetChild(m_scene, 4));
    EXPECT_NE(0u, FrameGetChild(m_scene, 6));
    Stop();
    Start(u"vl -demo -email=a@b");
    EXPECT_EQ(0u, FrameGetChild(m_scene, 4));
    EXPECT_NE(0u, FrameGetChild(m_scene, 6));
}

// The network-cancel box's cancel cancels the login and disables the box;
// the demo dialog's start starts the demo login.
// Other notifications, or these from the other child, change nothing.
TEST_F(UiLoginSceneTest, TheCancelAndDemoStartNotificationsReachTheView) {
    const struct {
        const char16_t* line;
        int32_t code;
        uint32_t notifyId;
        int cancels;
        int demoLogins;
    } CASES[] = {
        {u"vl", 1, 5, 1, 0},
        {u"vl", 1, 3, 0, 0},
        {u"vl -demo -email=a@b", 5, 3, 0, 1},
        {u"vl -demo -email=a@b", 5, 5, 0, 0},
        {u"vl -demo -email=a@b", 1, 3, 0, 0},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.code << "/" << c.notifyId);
        m_view.loginCancels = 0;
        m_view.demoLogins = 0;
        Start(c.line);
        FrameBroadcastMsg(LOGIN_STARTED, nullptr, nullptr);
        const FrameId cancel = FrameGetChild(m_scene, 1);
        ASSERT_NE(0u, cancel);
        const FrameId demo = FrameGetChild(m_scene, 5);
        if (demo) {
            ASSERT_TRUE(UntilShown(demo));
        }
        Notify(c.code, c.notifyId);
        EXPECT_EQ(c.cancels, m_view.loginCancels);
        EXPECT_EQ(c.demoLogins, m_view.demoLogins);
        EXPECT_EQ(c.cancels == 0, FrameIsEnabled(cancel));
        Stop();
    }
}

// The dialog stands at a quarter of the width and a third of the height of
// the display viewport, or of the scene when the viewport is no rectangle.
TEST_F(UiLoginSceneTest, TheLoginDialogStandsInTheViewportOrElseInTheScene) {
    Start(u"vl");
    const FrameId login = FrameGetChild(m_scene, 3);
    ASSERT_NE(0u, login);
    const Vec2 root = FrameGetRootSize();
    const struct {
        GrRect viewport;
        RectF area;
    } CASES[] = {
        {{100.0f, 50.0f, 500.0f, 350.0f}, {100.0f, 50.0f, 500.0f, 350.0f}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, root.x, root.y}},
        {{100.0f, 50.0f, 100.0f, 350.0f}, {0.0f, 0.0f, root.x, root.y}},
        {{100.0f, 50.0f, 500.0f, 50.0f}, {0.0f, 0.0f, root.x, root.y}},
    };
    for (const auto& c : CASES) {
        GrSetDisplayViewport(c.viewport);
        Relayout();
        const RectF r = FrameGetRect(login);
        EXPECT_NEAR(c.area.x0 + 0.25f * (c.area.x1 - c.area.x0), (r.x0 + r.x1) / 2.0f, 1.0f) << c.viewport.x1;
        EXPECT_NEAR(c.area.y0 + 0.33f * (c.area.y1 - c.area.y0), (r.y0 + r.y1) / 2.0f, 1.0f) << c.viewport.y1;
    }
}

// The tray stands at the top left of the viewport, the window buttons at
// the top right of the scene and the adapter notice at its bottom right.
TEST_F(UiLoginSceneTest, TheTrayButtonsAndNoticeStandInTheirCorners) {
    auto& identifier = rd9::RecordGetScript().adapters.at(0).identifier;
    const auto kept = identifier;
    identifier.vendorId = 0;
    identifier.driverVersion = 0;
    // Borderless from the first layout on.
    ASSERT_TRUE(m_device.Create());
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 1);
    Start(u"vl");
    GrSetDisplayViewport({100.0f, 50.0f, 500.0f, 350.0f});
    Relayout();
    const Vec2 root = FrameGetRootSize();
    const FrameId tray = FrameGetChild(m_scene, 6);
    const FrameId buttons = FrameGetChild(m_scene, 4);
    const FrameId notice = FrameGetChild(m_scene, 2);
    ASSERT_NE(0u, tray);
    ASSERT_NE(0u, buttons);
    ASSERT_NE(0u, notice);
    EXPECT_NEAR(100.0f, FrameGetRect(tray).x0, 0.01f);
    EXPECT_NEAR(350.0f, FrameGetRect(tray).y1, 0.01f);
    ASSERT_TRUE(FrameIsShown(buttons));
    EXPECT_NEAR(root.x, FrameGetRect(buttons).x1, 0.01f);
    EXPECT_NEAR(root.y, FrameGetRect(buttons).y1, 0.01f);
    EXPECT_NEAR(root.x, FrameGetRect(notice).x1, 0.01f);
    EXPECT_NEAR(0.0f, FrameGetRect(notice).y0, 0.01f);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
    identifier = kept;
}

// A bordered window has buttons of its own: the scene's window buttons
// show only full screen or in a borderless window.
TEST_F(UiLoginSceneTest, TheWindowButtonsShowFullScreenOrInABorderlessWindow) {
    Start(u"vl");
    const FrameId buttons = FrameGetChild(m_scene, 4);
    ASSERT_NE(0u, buttons);
    const struct {
        uint32_t mode;
        uint32_t borderless;
        bool shown;
    } CASES[] = {
        {GR_MODE_WINDOWED, 0, false},
        {GR_MODE_WINDOWED, 1, true},
        {GR_MODE_FULLSCREEN, 0, true},
        {GR_MODE_HIDDEN, 0, false},
    };
    for (const auto& c : CASES) {
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, c.borderless);
        GrSetMode(c.mode);
        Relayout();
        EXPECT_EQ(c.shown, FrameIsShown(buttons)) << c.mode << " " << c.borderless;
    }
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
    GrSetMode(GR_MODE_WINDOWED);
}

}  // namespace
