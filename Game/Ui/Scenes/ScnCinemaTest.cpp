/*
 * Runs the cinematic scene in a frame test harness against a fake cinematic and a fake client, and
 * checks its buttons, clicks, fade and cursor. A test first sets the fakes' fields and then calls
 * Start, because the scene reads them when it is created. Mouse events and button presses go in
 * through the frame system, and the results are read from the fake's counters and from the frames.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These repeat the child codes of the scene's own source, where they sit in an unnamed namespace,
// and have to change together with them.
constexpr int32_t CHILD_KIND_BUTTON = 0;
constexpr int32_t CHILD_GO_ON = 1;
constexpr int32_t CHILD_SKIP = 2;
constexpr uint32_t EVENT_MOUSE_DOWN = 24;
constexpr uint32_t EVENT_MOUSE_MOVE = 26;
constexpr uint32_t EVENT_MOUSE_UP = 27;

// Counts what the scene asks for: resumes for Continue, skips for Stop, kindActions for NextLine.
// UsesAlternateHint is not overridden, so the interface's default picks the skip text.
class CFakeCinematic final : public CinematicClient::ICinemaScene {
public:
    void Continue() override { ++resumes; }
    void Stop() override { ++skips; }
    void NextLine() override { ++kindActions; }
    bool IsLimited() override { return kind4; }
    void AddListener(CinematicClient::ICinematicNotify* notify) override { listener = notify; }
    // Fails the test when the scene removes a listener that is not registered, which includes
    // removing itself twice.
    void RemoveListener(CinematicClient::ICinematicNotify* notify) override {
        EXPECT_EQ(listener, notify);
        listener = nullptr;
    }
    bool HidesControlHints() override { return hidesButtons; }

    bool kind4 = false;
    bool hidesButtons = false;
    uint32_t resumes = 0;
    uint32_t skips = 0;
    uint32_t kindActions = 0;
    CinematicClient::ICinematicNotify* listener = nullptr;
};

class CFakeClient final : public CinematicClient::IContext {
public:
    CinematicClient::ICinemaScene* GetPlayingCinematic() override { return playing; }
    CinematicClient::ICinemaScene* playing = nullptr;
};

class ScnCinemaTest : public testing::Test {
protected:
    void SetUp() override {
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        CinematicClientContextSet(&m_client);
        m_client.playing = &m_cinematic;
    }
    // The scene goes first, while the fake cinematic is still there for it to leave. Tests that
    // destroy the scene themselves set m_scene to 0.
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        CinematicClientContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
    }
    // The launch string is kept in a member so that its buffer outlives this call. It has to be
    // set before ParamInit, and both before the scene is created, since Create reads the
    // parameters.
    void Start(std::u16string line = u"vl") {
        m_line = std::move(line);
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        m_scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 8, UiSceneCinemaProc, nullptr);
        m_ui.Frame();
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_scene, code); }
    void MouseActivity() {
        // Each call goes to the other position, from 0.3 to 0.6 and back, so that the mouse really
        // moves.
        m_mouseX = m_mouseX > 0.5f ? 0.3f : 0.6f;
        m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, m_mouseX, 0.3f, 0);
    }
    // A click in the lower half, away from the buttons.
    void Click(int32_t button) {
        m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, 0.5f, 0.3f, 0);
        m_ui.PostMouse(EVENT_MOUSE_DOWN, button, 0.5f, 0.3f, 1u << button);
        m_ui.PostMouse(EVENT_MOUSE_UP, button, 0.5f, 0.3f, 0);
    }

    McTest::CRecordingMaterialCache m_materials;
    CFakeCinematic m_cinematic;
    CFakeClient m_client;
    CGrTestDevice m_device;
    // Declared after the fakes and the device, so it is destroyed before them.
    FrTest::CHarness m_ui;
    std::u16string m_line;
    FrameId m_scene = 0;
    float m_mouseX = 0.3f;
};

// In the last two cases the kind button stays away although the cinematic is limited, once by the
// cinematic's own answer and once by the launch string.
TEST_F(ScnCinemaTest, TheButtonsFollowTheCinematicAndTheLaunchString) {
    const struct {
        const char16_t* line;
        bool kind4;
        bool hides;
        bool kindButton;
        bool skip;
    } CASES[] = {
        {u"vl", false, false, false, true},
        {u"vl", true, false, true, true},
        {u"vl", true, true, false, false},
        {u"vl -cinema=intro", true, false, false, false},
    };
    for (const auto& c : CASES) {
        m_cinematic.kind4 = c.kind4;
        m_cinematic.hidesButtons = c.hides;
        Start(c.line);
        EXPECT_EQ(c.kindButton, Child(CHILD_KIND_BUTTON) != 0) << std::string(c.line, c.line + 4) << c.kind4 << c.hides;
        EXPECT_EQ(c.skip, Child(CHILD_SKIP) != 0);
        EXPECT_EQ(0u, Child(CHILD_GO_ON));
        FrameDestroy(m_scene);
        m_scene = 0;
        // Destroying the scene must have removed its listener, or the next round would begin with
        // a dangling pointer.
        EXPECT_EQ(nullptr, m_cinematic.listener);
    }
}

// The launch string keeps the other buttons away but not this one. The second OnPaused must not
// add another button, and the second OnContinue must accept that there is none. The press itself
// only resumes; OnContinue removes the button.
TEST_F(ScnCinemaTest, TheGoOnButtonComesAndGoesWithTheCinematicWaiting) {
    Start(u"vl -cinema=intro");
    ASSERT_NE(nullptr, m_cinematic.listener);
    m_cinematic.listener->OnPaused();
    m_cinematic.listener->OnPaused();
    const FrameId goOn = Child(CHILD_GO_ON);
    ASSERT_NE(0u, goOn);
    FrameNotifyParent(goOn, 3, 0, nullptr);
    EXPECT_EQ(1u, m_cinematic.resumes);
    m_cinematic.listener->OnContinue();
    EXPECT_EQ(0u, Child(CHILD_GO_ON));
    m_cinematic.listener->OnContinue();
    EXPECT_EQ(0u, Child(CHILD_GO_ON));
}

TEST_F(ScnCinemaTest, SkipSitsInTheTopRightCornerAndTheOthersCentredBelowTheTop) {
    m_cinematic.kind4 = true;
    Start();
    m_cinematic.listener->OnPaused();
    // The layout that OnPaused asked for runs in this frame.
    m_ui.Frame();
    const RectF area = FrameGetRect(m_scene);
    ASSERT_GT(area.x1 - area.x0, 100.0f);
    const RectF skip = FrameGetRect(Child(CHILD_SKIP));
    EXPECT_GT(skip.x1 - skip.x0, 1.0f);
    EXPECT_NEAR(area.x1 - 15.0f, skip.x1, 0.5f);
    EXPECT_NEAR(area.y1 - 15.0f, skip.y1, 0.5f);
    for (int32_t code : {CHILD_KIND_BUTTON, CHILD_GO_ON}) {
        const RectF button = FrameGetRect(Child(code));
        EXPECT_GT(button.x1 - button.x0, 1.0f) << code;
        EXPECT_NEAR((area.x0 + area.x1) / 2.0f, (button.x0 + button.x1) / 2.0f, 0.5f) << code;
        EXPECT_NEAR(area.y1 - 15.0f, button.y1, 0.5f) << code;
    }
}

// Button 1 must not go on, while button 0 does. After OnCinematicFinished the skip button still
// exists, so it is pressed again to show that the press no longer reaches the cinematic.
TEST_F(ScnCinemaTest, ALeftClickGoesOnUntilTheCinematicHasGone) {
    Start();
    Click(1);
    EXPECT_EQ(0u, m_cinematic.resumes);
    Click(0);
    EXPECT_EQ(1u, m_cinematic.resumes);
    FrameNotifyParent(Child(CHILD_SKIP), 3, 0, nullptr);
    EXPECT_EQ(1u, m_cinematic.skips);
    m_cinematic.listener->OnCinematicFinished();
    EXPECT_EQ(nullptr, m_cinematic.listener);
    Click(0);
    FrameNotifyParent(Child(CHILD_SKIP), 3, 0, nullptr);
    EXPECT_EQ(1u, m_cinematic.resumes);
    EXPECT_EQ(1u, m_cinematic.skips);
}

TEST_F(ScnCinemaTest, FourIdleSecondsFadeTheButtonsAndHideTheCursorOnce) {
    m_cinematic.kind4 = true;
    Start();
    const bool shownBefore = FrameIsCursorShown();
    ASSERT_TRUE(shownBefore);
    float idle = 0.0f;
    // Until 4 s the buttons stay shown.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.25f);
        idle += 0.25f;
        return idle >= 3.75f;
    }));
    EXPECT_NEAR(1.0f, FrameGetOpacity(Child(CHILD_SKIP)), 0.01f);
    EXPECT_TRUE(FrameIsCursorShown());
    // Then both fade out over about a second (a one-second spring is below
    // 0.05 after about 2.4 s), and the cursor hides once.
    float fading = 0.0f;
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.1f);
        fading += 0.1f;
        return FrameGetOpacity(Child(CHILD_SKIP)) < 0.05f;
    }));
    // The count begins at 3.75 s of idle time. The third step reaches 4.05 s and starts the fade,
    // which then needs about 2.4 s, so roughly 2.6 s are expected.
    EXPECT_GT(fading, 1.9f);
    EXPECT_LT(fading, 3.2f);
    EXPECT_NEAR(FrameGetOpacity(Child(CHILD_SKIP)), FrameGetOpacity(Child(CHILD_KIND_BUTTON)), 0.01f);
    EXPECT_FALSE(FrameIsCursorShown());
    // Mouse activity shows both at once; one raise undoes the one lowering.
    MouseActivity();
    // The scene writes the opacity in its Update, so a short step has to pass before it can be
    // read.
    m_ui.Advance(0.05f);
    EXPECT_GT(FrameGetOpacity(Child(CHILD_SKIP)), 0.99f);
    EXPECT_TRUE(FrameIsCursorShown());
    MouseActivity();
    EXPECT_TRUE(FrameIsCursorShown());
}

TEST_F(ScnCinemaTest, DestroyingTheSceneWhileFadedRestoresTheCursor) {
    Start();
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        m_ui.Advance(0.25f);
        return !FrameIsCursorShown();
    }));
    FrameDestroy(m_scene);
    m_scene = 0;
    EXPECT_TRUE(FrameIsCursorShown());
}

TEST_F(ScnCinemaTest, WithoutAPlayingCinematicTheSceneIsEmptyAndLogs) {
    m_client.playing = nullptr;
    TestSupport::CLogLines log;
    Start();
    EXPECT_TRUE(log.Has("no playing cinematic", LOG_ERROR));
    EXPECT_EQ(0u, Child(CHILD_SKIP));
    Click(0);
    // Five seconds pass the idle limit, so the fade also runs with no buttons to set.
    m_ui.Advance(5.0f);
    EXPECT_TRUE(FrameIsValid(m_scene));
}

// The kind button's press is the cinematic's own action; the performance
// list lies above the picture; the fade waits for more than four seconds.
TEST_F(ScnCinemaTest, TheKindButtonActsAndTheFadeWaitsPastFourSeconds) {
    m_cinematic.kind4 = true;
    Start();
    FrameNotifyParent(Child(CHILD_KIND_BUTTON), 3, 0, nullptr);
    EXPECT_EQ(1u, m_cinematic.kindActions);
    EXPECT_EQ(0u, m_cinematic.resumes);
    EXPECT_EQ(0u, m_cinematic.skips);
    ASSERT_NE(0u, Child(3));
    EXPECT_EQ(300013, FrameGetZOrder(Child(3)));

    MouseActivity();
    // The zero step adds no idle time, so the next one brings it to exactly 4.0, which is not yet
    // past the limit. The step to 4.25 is.
    m_ui.Advance(0.0f);
    m_ui.Advance(4.0f);
    EXPECT_TRUE(FrameIsCursorShown());
    m_ui.Advance(0.25f);
    EXPECT_FALSE(FrameIsCursorShown());
}

}  // namespace
