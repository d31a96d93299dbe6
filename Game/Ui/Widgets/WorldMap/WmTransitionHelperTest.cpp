/*
 * Checks the transition's timing, its waiting for the view and the order of its callbacks, using a
 * renderer whose bounds the tests set by hand. The helper subclass replaces the world view, sound
 * and player lookups with a log, while the notify classes record callbacks in logs of their own.
 * Tests start a transition, feed seconds to Advance and compare values or logs. With the 0.6 s
 * duration used throughout, 0.3 s is half the progress.
 */
#include "Game/Ui/Widgets/WorldMap/WmTransitionHelper.h"

#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ui::WorldMap;

namespace {

// Current and target bounds start equal, so closing does not wait unless a test moves one of them.
// Zoom and centre calls are only recorded and leave the bounds as they are.
class CBoundsRenderer final : public MmTest::CStubRenderer {
public:
    RectF GetCurrentBounds() const override { return current; }
    RectF GetTargetBounds() const override { return target; }
    void SetZoom(float z, Vec2, bool) override { zoomedTo = z; }
    void SetCenter(Vec2 point, bool) override { centredOn = point; }
    RectF current{0, 0, 100, 100};
    RectF target{0, 0, 100, 100};
    float zoomedTo = -1.0f;
    Vec2 centredOn{};
};

class CHelper final : public CTransitionHelper {
public:
    std::vector<std::string> log;
    bool hasPlayer = true;

protected:
    void SetCamera(bool on) override { log.push_back(on ? "camera on" : "camera off"); }
    // Fade calls are left out of the log, which would otherwise gain an entry for each step that
    // changes the fade; tests read GetFade instead.
    void SetCameraFade(float) override {}
    void PlaySound(uint32_t sound) override { log.push_back("sound " + std::to_string(sound)); }
    bool PlayerMapPoint(Vec2* out) override {
        *out = {7.0f, 8.0f};
        // The point is written even when this returns false, so a caller that ignored the result
        // would centre on 7, 8 and be noticed.
        return hasPlayer;
    }
};

class CNotify final : public ITransitionHelperNotify {
public:
    void OnStateChanged(int32_t previous) override { log.push_back("state from " + std::to_string(previous)); }
    void OnOpened() override { log.push_back("opened"); }
    void OnClosed() override { log.push_back("closed"); }
    std::vector<std::string> log;
};

class TransitionTest : public testing::Test {
protected:
    void SetUp() override { helper.Init(&renderer, 0.6f, &notify); }
    // Declared before the helper, which holds raw pointers to both, so they are destroyed after
    // it.
    CBoundsRenderer renderer;
    CNotify notify;
    CHelper helper;
};

TEST_F(TransitionTest, ValuesFollowTheProgress) {
    helper.StartOpening();
    struct Row {
        float seconds, fade, opacity, scale, late;
    };
    // Cumulative times of the window's 0.6 s duration.
    const Row rows[] = {{0.06f, 0.125f, 0.0f, 20.0f, 0.0f},
                        {0.3f, 0.625f, 0.4444f, 10.5f, 0.0f},
                        {0.54f, 1.0f, 0.8889f, 1.0f, 0.0f},
                        {0.57f, 1.0f, 0.9444f, 1.0f, 0.5f}};
    float elapsed = 0.0f;
    for (const Row& row : rows) {
        // Advance takes a time difference while the rows hold totals: the second row passes 0.3 -
        // 0.06 = 0.24 s and brings progress to 0.5.
        helper.Advance(row.seconds - elapsed);
        elapsed = row.seconds;
        EXPECT_NEAR(row.fade, helper.GetFade(), 1e-3f) << row.seconds;
        EXPECT_NEAR(row.opacity, helper.GetOpacity(), 1e-3f) << row.seconds;
        EXPECT_NEAR(row.scale, helper.GetScale(), 1e-3f) << row.seconds;
        EXPECT_NEAR(row.late, helper.GetLatePhase(), 1e-3f) << row.seconds;
    }
    // Progress stands at 0.95 here, and another 0.1 s overshoots 1, so it is clamped and the state
    // becomes open.
    helper.Advance(0.1f);
    EXPECT_EQ(TRANSITION_OPEN, helper.GetState());
    // OnOpened comes before the state callback of the same change; 3 is closed and 0 is opening.
    EXPECT_EQ((std::vector<std::string>{"state from 3", "opened", "state from 0"}), notify.log);
    EXPECT_EQ((std::vector<std::string>{"camera on", "sound 127"}), helper.log);
}

TEST_F(TransitionTest, ReopeningWhileClosingRunsForwardFromWhereItStands) {
    helper.StartOpening();
    helper.Advance(1.0f);
    helper.StartClosing();
    EXPECT_FLOAT_NEAR(0.0f, renderer.zoomedTo);
    EXPECT_FLOAT_NEAR(7.0f, renderer.centredOn.x);
    // 0.36 / 0.6 takes 0.6 off the full progress and leaves 0.4.
    helper.Advance(0.36f);
    EXPECT_NEAR(0.4f, helper.GetProgress(), 1e-4f);
    helper.StartOpening();
    // The remaining 0.6 of progress needs 0.36 s. After 0.35 s it stands near 0.983, still
    // opening; the extra 0.011 s carries it past 1. A restart from 0 would need the full 0.6 s.
    helper.Advance(0.35f);
    EXPECT_EQ(TRANSITION_OPENING, helper.GetState());
    helper.Advance(0.011f);
    EXPECT_EQ(TRANSITION_OPEN, helper.GetState());
}

TEST_F(TransitionTest, ClosingWaitsForTheViewAndTellsClosedOnce) {
    helper.StartOpening();
    helper.Advance(1.0f);
    // The right and bottom sides are 900 from their target, far beyond the slack, so the first
    // Advance must not move progress.
    renderer.current = {0, 0, 1000, 1000};
    helper.StartClosing();
    // Cleared after the start, so the log below holds only what the closing steps tell.
    notify.log.clear();
    helper.Advance(0.3f);
    EXPECT_FLOAT_NEAR(1.0f, helper.GetProgress());
    // The left side is exactly 125 away, which still lets closing run.
    renderer.current = {125, 0, 100, 100};
    helper.Advance(0.3f);
    EXPECT_FLOAT_NEAR(0.5f, helper.GetProgress());
    helper.Advance(0.3f);
    // Progress reached 0 in the call before. This one finds the state closed and does nothing, so
    // OnClosed is not told twice.
    helper.Advance(0.3f);
    EXPECT_EQ(TRANSITION_CLOSED, helper.GetState());
    EXPECT_EQ((std::vector<std::string>{"closed"}), notify.log);
    EXPECT_EQ("camera off", helper.log.back());
}

TEST_F(TransitionTest, ClosingWithoutAPlayerStillCloses) {
    helper.StartOpening();
    helper.Advance(1.0f);
    helper.hasPlayer = false;
    // A marker unlike the 7, 8 that the lookup writes, to show that SetCenter was not called.
    renderer.centredOn = {-1.0f, -1.0f};
    // The view is far from its target and nothing will bring it back.
    renderer.current = {0, 0, 1000, 1000};
    helper.StartClosing();
    EXPECT_FLOAT_NEAR(-1.0f, renderer.centredOn.x);
    helper.Advance(1.0f);
    EXPECT_EQ(TRANSITION_CLOSED, helper.GetState());
}

// Closing waits while any one side of the view lies more than 125 from its
// target, and runs once every side is within 125.
TEST_F(TransitionTest, ClosingWaitsOnEachSideOfTheView) {
    // Each row puts a single side 126 from its target, one past the slack. The left side is tried
    // in both directions, which a comparison without the absolute value would fail.
    const RectF far[] = {
        {126, 0, 100, 100}, {-126, 0, 100, 100}, {0, 126, 100, 100}, {0, 0, 226, 100}, {0, 0, 100, -26},
    };
    for (const RectF& current : far) {
        // From the second row on, this reverses a close that stands at 0.5; one second is enough
        // to bring progress back to 1.
        helper.StartOpening();
        helper.Advance(1.0f);
        renderer.current = current;
        helper.StartClosing();
        helper.Advance(0.3f);
        EXPECT_FLOAT_NEAR(1.0f, helper.GetProgress()) << current.x0 << ", " << current.y0 << ", " << current.x1 << ", "
                                                      << current.y1;
        renderer.current = {125, -125, 225, -25};
        helper.Advance(0.3f);
        EXPECT_FLOAT_NEAR(0.5f, helper.GetProgress()) << "each side 125 away";
    }
}

class COrderNotify final : public ITransitionHelperNotify {
public:
    void OnOpacityChanged(float) override { log.push_back("opacity"); }
    // to_string has no bool overload, so the flag is promoted to int and logged as 0 or 1.
    void OnInTransitionChanged(bool previous) override { log.push_back("in transition from " + std::to_string(previous)); }
    void OnLatePhaseChanged(float) override { log.push_back("late"); }
    void OnScaleChanged(float) override { log.push_back("scale"); }
    void OnStateChanged(int32_t previous) override { log.push_back("state from " + std::to_string(previous)); }
    void OnOpened() override { log.push_back("opened"); }
    void OnClosed() override { log.push_back("closed"); }
    std::vector<std::string> log;
};

// A step tells what changed, opacity, scale and late phase in that order; a
// change of state tells opened, then the in-transition change, then the state.
TEST(TransitionOrderTest, StepsAndStatesTellTheirChangesInOrder) {
    CBoundsRenderer renderer;
    COrderNotify notify;
    CHelper helper;
    helper.Init(&renderer, 0.6f, &notify);
    using Log = std::vector<std::string>;
    helper.StartOpening();
    EXPECT_EQ((Log{"in transition from 0", "state from 3"}), notify.log);
    notify.log.clear();
    // The scale starts at 1 and jumps to 20 on the first step, while opacity and late phase are
    // still clamped to 0. The fade changes too but has no callback.
    helper.Advance(0.03f);
    EXPECT_EQ((Log{"scale"}), notify.log) << "t 0.05 changes the scale alone";
    notify.log.clear();
    helper.Advance(0.54f);
    EXPECT_EQ((Log{"opacity", "scale", "late"}), notify.log) << "t 0.95";
    notify.log.clear();
    // Scale has been 1 since progress 0.9, so the last step does not report it.
    helper.Advance(0.1f);
    EXPECT_EQ((Log{"opacity", "late", "opened", "in transition from 1", "state from 0"}), notify.log);
    notify.log.clear();
    helper.StartClosing();
    EXPECT_EQ((Log{"in transition from 0", "state from 1"}), notify.log);
    notify.log.clear();
    // One step takes progress from 1 to 0, changing all three values before the close is told.
    helper.Advance(1.0f);
    EXPECT_EQ((Log{"opacity", "scale", "late", "closed"}), notify.log);
    EXPECT_EQ(TRANSITION_CLOSED, helper.GetState());
}

}  // namespace
