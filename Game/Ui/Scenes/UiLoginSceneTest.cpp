#include "Game/Ui/Scenes/UiScenes.h"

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
    }
    void TearDown() override {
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
    // Frames until the dialog is shown; false when a bounded wait runs out.
    bool UntilShown(FrameId dialog) {
        for (int i = 0; i < 4000 && CtlDialogGetWipeState(dialog) != WIPE_STATE_SHOWN; ++i)
            m_ui.Advance(1.0f / 30.0f);
        return CtlDialogGetWipeState(dialog) == WIPE_STATE_SHOWN;
    }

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
        FrameDestroy(m_scene);
        m_scene = 0;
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
        FrameDestroy(m_scene);
        m_scene = 0;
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
    FrameDestroy(m_scene);
    m_scene = 0;
    m_device.Release();
    rd9::RecordGetScript().adapters.at(0).identifier.vendorId = 0x10DE;
    rd9::RecordGetScript().adapters.at(0).identifier.driverVersion = 0x0006000E000A0001ull;
    Start(u"vl");
    EXPECT_EQ(0u, FrameGetChild(m_scene, 2));
}

TEST_F(UiLoginSceneTest, LoginFailureShowsTheErrorUnlessItsCodeIsOne) {
    Start(u"vl");
    uint32_t quiet[4] = {1, 0, 0, 0};
    FrameBroadcastMsg(0x1000003D, quiet, nullptr);
    EXPECT_EQ(0u, FrameGetChild(m_scene, 0));
    uint32_t failed[4] = {5, 0, 0, 0};
    FrameBroadcastMsg(0x1000003D, failed, nullptr);
    EXPECT_NE(0u, FrameGetChild(m_scene, 0));
}

TEST_F(UiLoginSceneTest, LoginChildrenAndWindowButtonsOnlyBesideTheLoginDialog) {
    Start(u"vl");
    EXPECT_NE(0u, FrameGetChild(m_scene, 4));
    EXPECT_NE(0u, FrameGetChild(m_scene, 6));
    FrameDestroy(m_scene);
    m_scene = 0;
    Start(u"vl -demo -email=a@b");
    EXPECT_EQ(0u, FrameGetChild(m_scene, 4));
    EXPECT_NE(0u, FrameGetChild(m_scene, 6));
}

}  // namespace
