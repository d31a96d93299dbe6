#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float EPS = 1e-5f;

struct CRecorder : Ui::IWipeTransitionNotify {
    void OnWipeStateChanged(uint32_t previousState) override { states.push_back(previousState); }
    void OnWipeTweenChanged(float, float) override { ++tweens; }
    std::vector<uint32_t> states;
    uint32_t tweens = 0;
};

struct WipeF : testing::Test {
    WipeF() {
        wipe.Init();
        wipe.Setup(0.5f, 0.25f, &recorder);
    }
    // Steps of dt until the state leaves `from`, at most `limit` steps; the
    // time it took.
    float RunWhile(uint32_t from, float dt, uint32_t limit = 1000) {
        float total = 0.0f;
        for (uint32_t i = 0; i < limit && wipe.GetState() == from; ++i) {
            wipe.Update(dt);
            total += dt;
        }
        return total;
    }
    Ui::CWipeTransition wipe;
    CRecorder recorder;
};

TEST_F(WipeF, AfterInitTheParametersAreZeroAndTheWipeIsHidden) {
    float v[4] = {9, 9, 9, 9};
    wipe.GetShaderParams(v);
    for (float f : v)
        EXPECT_NEAR(0.0f, f, EPS);
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
}

TEST_F(WipeF, WipingInReachesShownAfterItsDurationWithOneStateReport) {
    wipe.SetState(WIPE_STATE_IN);
    ASSERT_EQ(std::vector<uint32_t>{WIPE_STATE_HIDDEN}, recorder.states);
    recorder.states.clear();
    EXPECT_NEAR(0.5f, RunWhile(WIPE_STATE_IN, 0.125f), EPS);
    EXPECT_EQ(WIPE_STATE_SHOWN, wipe.GetState());
    EXPECT_EQ(std::vector<uint32_t>{WIPE_STATE_IN}, recorder.states);
    EXPECT_EQ(4u, recorder.tweens);
    // Shown: nothing moves, nothing is reported.
    wipe.Update(0.125f);
    EXPECT_EQ(4u, recorder.tweens);
}

TEST_F(WipeF, WipingOutKeepsTheInTweenAndEndsHiddenWithBothReset) {
    wipe.SetState(WIPE_STATE_SHOWN);
    wipe.SetState(WIPE_STATE_OUT);
    wipe.Update(0.125f);
    EXPECT_NEAR(1.0f, wipe.GetWipeInTween(), EPS);
    EXPECT_NEAR(0.5f, wipe.GetWipeOutTween(), EPS);
    RunWhile(WIPE_STATE_OUT, 0.125f);
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
    EXPECT_NEAR(0.0f, wipe.GetWipeInTween(), EPS);
    EXPECT_NEAR(0.0f, wipe.GetWipeOutTween(), EPS);
    EXPECT_EQ((std::vector<uint32_t>{WIPE_STATE_HIDDEN, WIPE_STATE_SHOWN, WIPE_STATE_OUT}), recorder.states);
}

TEST_F(WipeF, RequestsThatChangeNoStateCallNoListener) {
    // A hidden wipe does not wipe out.
    wipe.SetState(WIPE_STATE_OUT);
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
    wipe.SetState(WIPE_STATE_SHOWN);
    recorder.states.clear();
    // Shown again: no report, but the tweens go back to their end values.
    wipe.SetState(WIPE_STATE_OUT);
    wipe.Update(0.1f);
    wipe.SetState(WIPE_STATE_IN);
    RunWhile(WIPE_STATE_IN, 0.1f);
    ASSERT_EQ(WIPE_STATE_SHOWN, wipe.GetState());
    recorder.states.clear();
    wipe.SetState(WIPE_STATE_SHOWN);
    EXPECT_TRUE(recorder.states.empty());
    float v[4];
    wipe.GetShaderParams(v);
    EXPECT_NEAR(1.0f, v[0], EPS);
    EXPECT_NEAR(0.0f, v[1], EPS);
}

// A wipe turned round half way goes on from where its tweens are; one that
// is hidden at once still runs its whole wipe-out; a jump to an end state
// sets both tweens.
TEST_F(WipeF, TurningAWipeRoundGoesOnFromItsTweens) {
    wipe.SetState(WIPE_STATE_IN);
    wipe.Update(0.25f);
    ASSERT_NEAR(0.5f, wipe.GetWipeInTween(), EPS);
    wipe.SetState(WIPE_STATE_OUT);
    wipe.Update(0.1f);
    EXPECT_NEAR(0.9f, wipe.GetWipeInTween(), EPS);
    EXPECT_NEAR(0.4f, wipe.GetWipeOutTween(), EPS);
    // Shown at once, mid-wipe.
    wipe.SetState(WIPE_STATE_SHOWN);
    EXPECT_NEAR(1.0f, wipe.GetWipeInTween(), EPS);
    EXPECT_NEAR(0.0f, wipe.GetWipeOutTween(), EPS);

    // Hidden before the wipe-in took a step: the tweens rise together,
    // reaching 1 on the third step of 0.1 s (0.4 each), not before.
    wipe.SetState(WIPE_STATE_HIDDEN);
    wipe.SetState(WIPE_STATE_IN);
    wipe.SetState(WIPE_STATE_OUT);
    std::vector<float> outs;
    for (int i = 0; i < 5 && wipe.GetState() == WIPE_STATE_OUT; ++i) {
        wipe.Update(0.1f);
        outs.push_back(wipe.GetWipeOutTween());
        if (wipe.GetState() == WIPE_STATE_OUT) {
            EXPECT_NEAR(wipe.GetWipeOutTween(), wipe.GetWipeInTween(), EPS) << i;
        }
    }
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
    ASSERT_EQ(3u, outs.size());
    EXPECT_NEAR(0.8f, outs[1], EPS);
}

TEST_F(WipeF, InitForgetsTheWipeAndItsListener) {
    wipe.SetState(WIPE_STATE_IN);
    wipe.Update(0.125f);
    recorder.states.clear();
    recorder.tweens = 0;
    wipe.Init();
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
    EXPECT_NEAR(0.0f, wipe.GetWipeInTween(), EPS);
    wipe.SetState(WIPE_STATE_IN);
    wipe.Update(0.125f);
    EXPECT_TRUE(recorder.states.empty());
    EXPECT_EQ(0u, recorder.tweens);
}

TEST_F(WipeF, AZeroDurationEndsTheWipeOnTheNextStep) {
    wipe.Setup(0.0f, 0.0f, &recorder);
    wipe.SetState(WIPE_STATE_IN);
    wipe.Update(0.0f);
    EXPECT_EQ(WIPE_STATE_SHOWN, wipe.GetState());
    wipe.SetState(WIPE_STATE_OUT);
    wipe.Update(0.016f);
    EXPECT_EQ(WIPE_STATE_HIDDEN, wipe.GetState());
}

}  // namespace
