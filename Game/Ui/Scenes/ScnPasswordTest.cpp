/*
 * Drives the password-change scene, the persistent layer and the empty and editor scenes as real
 * frames in a test harness, with a recording fake in place of the view. Input is simulated: child
 * notifications are sent with FrameNotifyParent, the view's answers with FrameBroadcastMsg, and
 * keys straight to the frame. Results are read from the existence, rectangle, shown and enabled
 * state of child frames, and from what the fake view recorded. Closes, unlike destroys, take
 * simulated time, so the harness must be advanced before a closed form is gone. The test hooks are
 * process-wide, which is why the fixtures put them back.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/View/ViewFakeContext.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The scene keeps its codes in an unnamed namespace, so they are repeated here and must be changed
// together with it.
constexpr int32_t CHILD_BACK = 0;
constexpr int32_t CHILD_TOGGLE = 1;
constexpr int32_t CHILD_FORM = 3;
constexpr int32_t CHILD_ERROR = 5;
constexpr int32_t CHILD_DONE = 6;

// Builds the scene anew for each test, already laid out once and with its form closed.
class ScnPasswordTest : public testing::Test {
protected:
    void SetUp() override {
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // Set before the scene is created, so whatever it asks of the view reaches the fake.
        UiSceneSetViewForTest(&m_view);
        m_scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiScenePasswordChangeProc, nullptr);
        // One frame runs the first layout; the tests that read rectangles depend on it.
        m_ui.Frame();
    }
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        // The hook holds a pointer to m_view, which dies with the fixture, so it is cleared after
        // the scene is destroyed and before the members go.
        UiSceneSetViewForTest(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_scene, code); }
    // The form exists until its close has run.
    bool FormGone() {
        // Bounded at 200 steps of 0.1 s, 20 simulated seconds, so a form that never closes fails
        // the test instead of hanging it.
        for (int i = 0; i < 200 && Child(CHILD_FORM); ++i)
            m_ui.Advance(0.1f);
        return Child(CHILD_FORM) == 0;
    }

    // Members are destroyed in reverse order: the harness goes first, then the device, the view
    // and the material cache.
    McTest::CRecordingMaterialCache m_materials;
    ViewTest::CFakeContext m_view;
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrameId m_scene = 0;
};

TEST_F(ScnPasswordTest, ThePerformanceOverlayHidesOnlyOutsideModeZeroWithoutModeTwosMetric) {
    constexpr int32_t CHILD_PERF_STATS = 2;
    constexpr uint32_t METRIC = 18;
    const FrameId stats = Child(CHILD_PERF_STATS);
    ASSERT_NE(0u, stats);
    // All pairings of modes 0 to 2 with the metric off and on. Only {1, 0} and {2, 0} hide the
    // overlay, and the metric set is mode 2's in each row.
    const struct {
        uint32_t mode, metric;
        bool shown;
    } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, false}, {1, 1, true}, {2, 0, false}, {2, 1, true}};
    for (const auto& c : cases) {
        GrSetMode(c.mode);
        GrSetModeMetric(2, METRIC, c.metric);
        // The scene decides visibility in its layout alone, so a changed mode has no effect on the
        // overlay until another layout has run.
        FrameInvalidateLayout(m_scene);
        m_ui.Frame();
        EXPECT_EQ(c.shown, FrameIsShown(stats)) << "mode " << c.mode << ", metric " << c.metric;
    }
    // Puts metric and mode back so that neither carries over into what runs later.
    GrSetModeMetric(2, METRIC, 0);
    GrSetMode(GR_MODE_WINDOWED);
}

TEST_F(ScnPasswordTest, TheToggleOpensAndClosesTheForm) {
    ASSERT_NE(0u, Child(CHILD_TOGGLE));
    EXPECT_EQ(0u, Child(CHILD_FORM));
    FrameNotifyParent(Child(CHILD_TOGGLE), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    EXPECT_NE(0u, Child(CHILD_FORM));
    // The repeated notice must leave the open form standing; the second of simulated time would
    // let a wrongly started close finish.
    FrameNotifyParent(Child(CHILD_TOGGLE), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    m_ui.Advance(1.0f);
    EXPECT_NE(0u, Child(CHILD_FORM));
    FrameNotifyParent(Child(CHILD_TOGGLE), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_TRUE(FormGone());
}

// The toggle sits 100 in from the left, centred up and down; the back
// button 100 in from the right and the bottom (the UI's y axis points up).
TEST_F(ScnPasswordTest, TheButtonsKeepAHundredFromTheirEdges) {
    const RectF area = FrameGetRect(m_scene);
    // Leaves room between the two margins of 100, so the buttons' positions can be told apart.
    ASSERT_GT(area.x1 - area.x0, 300.0f);
    const RectF toggle = FrameGetRect(Child(CHILD_TOGGLE));
    const RectF back = FrameGetRect(Child(CHILD_BACK));
    EXPECT_GT(toggle.x1 - toggle.x0, 1.0f);
    EXPECT_GT(back.x1 - back.x0, 1.0f);
    EXPECT_NEAR(100.0f, toggle.x0 - area.x0, 0.5f);
    // The bottom margin must not shift the toggle: in a height of 600 its centre is at 300, not
    // 350.
    EXPECT_NEAR((area.y1 - area.y0) / 2.0f, (toggle.y0 + toggle.y1) / 2.0f - area.y0, 0.5f);
    EXPECT_NEAR(100.0f, area.x1 - back.x1, 0.5f);
    EXPECT_NEAR(100.0f, back.y0 - area.y0, 0.5f);
}

TEST_F(ScnPasswordTest, TheFormHandsThePairToTheViewAndKeepsNothing) {
    // Created before the form is used, so it covers the whole exchange.
    TestSupport::CLogLines log;
    FrameNotifyParent(Child(CHILD_TOGGLE), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    const FrameId form = Child(CHILD_FORM);
    ASSERT_NE(0u, form);
    // Both texts contain "Secret", so one search of the log finds a leak of either.
    std::u16string current = u"old-Secret1";
    std::u16string next = u"new-Secret2";
    Ui::PasswordChangePair pair = {current.c_str(), next.c_str()};
    // Stands in for the form's submit: id 3 with the pair as data, as OnChildNotify expects.
    FrameNotifyParent(form, 3, 0, &pair);
    ASSERT_EQ(1u, m_view.passwordChanges.size());
    EXPECT_EQ(current, m_view.passwordChanges[0].first);
    EXPECT_EQ(next, m_view.passwordChanges[0].second);
    EXPECT_FALSE(log.Has(u"Secret"));
}

TEST_F(ScnPasswordTest, ASuccessClosesTheFormResetsTheToggleAndConfirmsToReEnable) {
    FrameNotifyParent(Child(CHILD_TOGGLE), CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
    // The notice above only tells the scene and need not check the button. Checking it here gives
    // the later reset something to undo.
    FrameSendMsg(Child(CHILD_TOGGLE), CTL_BTN_MSG_SET_CHECKED, 1, nullptr);
    FrameBroadcastMsg(VIEW_MSG_CHANGE_PASSWORD, nullptr, nullptr);
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    FrameBroadcastMsg(VIEW_MSG_MESSAGE19_OK, nullptr, nullptr);
    // Starts at 1, so a query that writes nothing fails the test too.
    uint32_t checked = 1;
    FrameSendMsg(Child(CHILD_TOGGLE), CTL_BTN_MSG_GET_CHECKED, nullptr, &checked);
    EXPECT_EQ(0u, checked);
    EXPECT_TRUE(FormGone());
    const FrameId done = Child(CHILD_DONE);
    ASSERT_NE(0u, done);
    // Success alone does not enable the scene; the confirmation's notice does.
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    FrameNotifyParent(done, 3, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(m_scene));
}

TEST_F(ScnPasswordTest, AFailureShowsTheErrorUntilItCloses) {
    FrameBroadcastMsg(VIEW_MSG_CHANGE_PASSWORD, nullptr, nullptr);
    // The scene copies the first two words into the error it shows.
    const uint32_t failure[4] = {9, 0, 0, 0};
    FrameBroadcastMsg(VIEW_MSG_MESSAGE19_ERROR, failure, nullptr);
    const FrameId error = Child(CHILD_ERROR);
    ASSERT_NE(0u, error);
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    FrameNotifyParent(error, 3, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(m_scene));
    // The error frame's other close notice enables it too.
    FrameBroadcastMsg(VIEW_MSG_CHANGE_PASSWORD, nullptr, nullptr);
    // The first box was notified, not destroyed, so this round also covers an error arriving while
    // an old box may still hold the code.
    FrameBroadcastMsg(VIEW_MSG_MESSAGE19_ERROR, failure, nullptr);
    ASSERT_NE(0u, Child(CHILD_ERROR));
    EXPECT_FALSE(FrameIsEnabled(m_scene));
    FrameNotifyParent(Child(CHILD_ERROR), 4, 0, nullptr);
    EXPECT_TRUE(FrameIsEnabled(m_scene));
}

TEST_F(ScnPasswordTest, BackGoesToCharacterSelect) {
    FrameNotifyParent(Child(CHILD_BACK), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(1, m_view.characterSelects);
}

class ScnPersistentTest : public testing::Test {
protected:
    void SetUp() override {
        // Reset before PrefInit so that preferences start fresh, and again in TearDown so that
        // none are left behind.
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        if (m_layer && FrameIsValid(m_layer))
            FrameDestroy(m_layer);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
    }
    McTest::CRecordingMaterialCache m_materials;
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrameId m_layer = 0;
};

TEST_F(ScnPersistentTest, KeyOneFortyTogglesTheStyleSheet) {
    m_layer = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 5, UiPersistentLayerProc, nullptr);
    m_ui.Frame();
    EXPECT_TRUE(FrameKeyIsRegistered(m_layer, 140, 4));
    FrameKeyMsg key = {140, 0, 0, 0};
    // Sent straight to the layer's frame, past key dispatch; the registration is checked
    // separately above.
    Frame::FrSend(Frame::FrFind(m_layer), FRAME_MSG_KEY_DOWN, &key, 0);
    EXPECT_NE(0u, FrameGetChild(m_layer, 0));
    Frame::FrSend(Frame::FrFind(m_layer), FRAME_MSG_KEY_DOWN, &key, 0);
    EXPECT_EQ(0u, FrameGetChild(m_layer, 0));
    // Another key does nothing; the two accepted broadcasts are taken.
    key.key = 141;
    Frame::FrSend(Frame::FrFind(m_layer), FRAME_MSG_KEY_DOWN, &key, 0);
    EXPECT_EQ(0u, FrameGetChild(m_layer, 0));
    // The layer treats a message it does not know as fatal, so getting past this line is most of
    // the check.
    FrameBroadcastMsg(0x10000049, nullptr, nullptr);
    EXPECT_TRUE(FrameIsValid(m_layer));
}

TEST(ScnEmptyTest, TheEmptyAndEditorScenesCreateNothing) {
    FrTest::CHarness ui;
    TestSupport::CLogLines log;
    for (FrameProc proc : {UiSceneEmptyProc, UiSceneEditorProc}) {
        const FrameId scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, proc, nullptr);
        ui.Frame();
        // No first created child means that the scene made none at all.
        EXPECT_EQ(0u, FrameGetRelative(scene, FRAME_REL_FIRST_CREATED, 0));
        FrameDestroy(scene);
    }
    // The log spans both scenes, but the line asserted is the editor scene's.
    EXPECT_TRUE(log.Has("editor scene is not available", LOG_ERROR));
}

}  // namespace
