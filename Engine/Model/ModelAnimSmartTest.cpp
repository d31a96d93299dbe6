#include "Engine/Model/ModelAnimSmart.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NModel;

TEST(ModelAnimSmartClock, DurationsFollowTheRequestedLengthAndTheRate) {
    struct Case {
        float length, requestLength, rate, localClock;
        float duration, left;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 1.0f, 0.5f, 2.0f, 1.5f},        // one pass
        {2.0f, 5.0f, 1.0f, 2.5f, 6.0f, 3.5f},        // ceil(5 / 2) = 3 passes, in the second
        {2.0f, 5.0f, 2.0f, 0.0f, 3.0f, 3.0f},        // twice as fast
        {2.0f, 1.5f, 1.0f, 0.5f, 2.0f, 1.5f},        // less than a pass plays the pass
        {2.0f, 5.0f, -1.0f, 3.0f, 6.0f, 3.0f},       // backwards: what lies behind
        {2.0f, 0.0f, -1.0f, -1.0f, 2.0f, 0.0f},      // backwards, before the start
        {2.0f, 0.0f, 1.0f, 4.0f, 2.0f, 0.0f},        // past the end
        {2.0f, -1.0f, 1.0f, 0.0f, INFINITY, INFINITY},  // forever
        {2.0f, -5.0f, 1.0f, 0.0f, INFINITY, INFINITY},  // forever, however negative
        {2.0f, 0.0f, 0.0f, 0.0f, INFINITY, INFINITY},
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},        // an animation without length
    };
    for (const Case& c : cases) {
        CModelAnimSmartClock clock(c.length, c.requestLength, c.rate, 0.0f);
        clock.SetLocalClock(c.localClock);
        EXPECT_FLOAT_NEAR(clock.GetDuration(), c.duration) << c.requestLength << " at rate " << c.rate;
        EXPECT_FLOAT_NEAR(clock.GetDurationLeft(), c.left) << c.requestLength << " at " << c.localClock;
    }
}

TEST(ModelAnimSmartClock, TheLocalClockRunsAtTheRateAndClampsToOnePass) {
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.5f, 10.0f);
    clock.SetTime(12.0f);
    EXPECT_FLOAT_NEAR(clock.GetLocalClock(false), 3.0f);
    EXPECT_FLOAT_NEAR(clock.GetLocalClock(true), 2.0f);
    clock.SetLocalClock(-1.0f);
    EXPECT_FLOAT_NEAR(clock.GetLocalClock(true), 0.0f);
}

// Easing from the current value continues the ramp at the same slope.
TEST(ModelAnimSmartClock, EasesFromTheCurrentValueKeepTheirSlope) {
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 9.0f);
    clock.SetWeight(0.8f);
    EXPECT_FLOAT_NEAR(clock.GetEaseMultiplier(), 1.0f) << "no ease: full weight";
    EXPECT_FLOAT_NEAR(clock.EaseIn(2.0f, false), 11.0f);
    clock.SetTime(10.0f);
    ASSERT_FLOAT_NEAR(clock.GetEaseMultiplier(), 0.5f);
    EXPECT_FLOAT_NEAR(clock.GetEffectiveWeight(), 0.4f);

    EXPECT_FLOAT_NEAR(clock.EaseOut(1.0f, true), 11.0f);
    float start, end;
    clock.GetEaseOutWindow(&start, &end);
    EXPECT_FLOAT_NEAR(start, 9.0f);
    EXPECT_FLOAT_NEAR(end, 11.0f);
    EXPECT_FALSE(clock.IsEasingIn());
    EXPECT_FLOAT_NEAR(clock.GetEaseMultiplier(), 0.5f);
    clock.SetTime(10.5f);
    EXPECT_NEAR(clock.GetEaseMultiplier(), 0.25f, 1e-5f);

    // Back in from a quarter: the window starts where a full ramp would.
    clock.EaseIn(1.0f, true);
    clock.GetEaseInWindow(&start, &end);
    EXPECT_NEAR(start, 10.5f - 0.25f * 1.0f / 0.75f, 1e-5f);
    EXPECT_FLOAT_NEAR(end, 11.5f);
    EXPECT_NEAR(clock.GetEaseMultiplier(), 0.25f, 1e-5f);
    // A full multiplier gives an empty window.
    CModelAnimSmartClock full(2.0f, -1.0f, 1.0f, 3.0f);
    full.EaseIn(1.0f, true);
    full.GetEaseInWindow(&start, &end);
    EXPECT_FLOAT_NEAR(start, end);
}

TEST(ModelAnimSmartClock, CompletionIsInfiniteAndReportedUntilSet) {
    TestSupport::CLogLines log;
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 0.0f);
    EXPECT_FALSE(clock.HasCompletion());
    EXPECT_FLOAT_NEAR(clock.GetCompletionTime(), INFINITY);
    EXPECT_EQ(log.Count("SmartDeferredControl::GetCompletionTime called when complete not set, returning #INF."),
              1u);
    clock.CompleteAt(1.0f);
    EXPECT_FALSE(clock.IsComplete());
    clock.SetTime(1.5f);
    EXPECT_TRUE(clock.IsComplete());
    EXPECT_FLOAT_NEAR(clock.GetCompletionTime(), 1.0f);
    EXPECT_EQ(log.Count("SmartDeferredControl"), 1u);
}

// Ending the loop lets the pass finish when enough of it is left, else it
// eases out over what is.
TEST(ModelAnimSmartClock, EndLoopFinishesThePassOrEasesOutOverWhatIsLeft) {
    CModelAnimSmartClock longLeft(2.0f, -1.0f, 1.0f, 5.0f);
    longLeft.SetLocalClock(0.5f);
    EXPECT_TRUE(longLeft.EndLoop(0.25f));
    EXPECT_FLOAT_NEAR(longLeft.GetCompletionTime(), 6.5f);
    float start, end;
    longLeft.GetEaseOutWindow(&start, &end);
    EXPECT_FLOAT_NEAR(start, 6.25f);
    EXPECT_FLOAT_NEAR(end, 6.5f);

    CModelAnimSmartClock shortLeft(2.0f, 0.0f, 1.0f, 5.0f);
    shortLeft.SetLocalClock(1.9f);
    EXPECT_FALSE(shortLeft.EndLoop(0.5f));
    EXPECT_NEAR(shortLeft.GetCompletionTime(), 5.1f, 1e-5f);
    EXPECT_TRUE(shortLeft.IsEasingOut());
}

// The multiplier over time for each kind of window: before, inside, at the
// end and past it; a window without width steps at its start.
TEST(ModelAnimSmartClock, TheEaseMultiplierFollowsItsWindowOverTime) {
    struct Case {
        const char* what;
        bool easeIn;
        float duration;
        float at, multiplier;
    };
    const Case cases[] = {
        {"in, before", true, 2.0f, 9.0f, 0.0f},   {"in, start", true, 2.0f, 10.0f, 0.0f},
        {"in, half", true, 2.0f, 11.0f, 0.5f},    {"in, end", true, 2.0f, 12.0f, 1.0f},
        {"in, after", true, 2.0f, 13.0f, 1.0f},   {"in, no width, before", true, 0.0f, 9.0f, 0.0f},
        {"in, no width", true, 0.0f, 10.0f, 1.0f}, {"out, before", false, 2.0f, 9.0f, 1.0f},
        {"out, start", false, 2.0f, 10.0f, 1.0f}, {"out, half", false, 2.0f, 11.0f, 0.5f},
        {"out, end", false, 2.0f, 12.0f, 0.0f},   {"out, after", false, 2.0f, 13.0f, 0.0f},
        {"out, no width", false, 0.0f, 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 10.0f);
        if (c.easeIn)
            clock.EaseIn(c.duration, false);
        else
            clock.EaseOut(c.duration, false);
        clock.SetTime(c.at);
        EXPECT_NEAR(clock.GetEaseMultiplier(), c.multiplier, 1e-5f) << c.what;
    }
}

// Ending the loop sets the completion either way; the ease-out it starts
// continues from the current multiplier, and the pass ends at the clamped
// local clock's end.
TEST(ModelAnimSmartClock, EndLoopCompletesAndEasesFromWhereTheEaseStands) {
    struct Case {
        const char* what;
        float requestLength, localClock, easeInFirst, easeOut;
        bool endsWithPass;
        float completion;
        float outStart, outEnd;
    };
    // Time 10; an ease-in of 2 s started at 9 stands at 0.5 where asked.
    const Case cases[] = {
        {"exactly the ease-out left", 0.0f, 1.5f, 0.0f, 0.5f, true, 10.5f, 10.0f, 10.5f},
        {"past the pass, looping", -1.0f, 2.5f, 0.0f, 0.25f, true, 10.0f, 9.75f, 10.0f},
        {"less left, from half way in", 0.0f, 1.75f, 2.0f, 0.5f, false, 10.25f, 10.0f - 0.25f, 10.25f},
    };
    for (const Case& c : cases) {
        CModelAnimSmartClock clock(2.0f, c.requestLength, 1.0f, c.easeInFirst > 0.0f ? 9.0f : 10.0f);
        if (c.easeInFirst > 0.0f) {
            clock.EaseIn(c.easeInFirst, false);
            clock.SetTime(10.0f);
        }
        clock.SetLocalClock(c.localClock);
        EXPECT_EQ(clock.EndLoop(c.easeOut), c.endsWithPass) << c.what;
        EXPECT_TRUE(clock.HasCompletion()) << c.what;
        EXPECT_NEAR(clock.GetCompletionTime(), c.completion, 1e-5f) << c.what;
        EXPECT_TRUE(clock.IsEasingOut()) << c.what;
        EXPECT_FALSE(clock.IsEasingIn()) << c.what;
        float start, end;
        clock.GetEaseOutWindow(&start, &end);
        EXPECT_NEAR(start, c.outStart, 1e-5f) << c.what;
        EXPECT_NEAR(end, c.outEnd, 1e-5f) << c.what;
    }
}

// An ease-out replaces a running ease-in, even one that began at the same
// moment and runs longer; from a multiplier of 0 it has nothing to ramp.
TEST(ModelAnimSmartClock, AnEaseOutEndsTheEaseInItInterrupts) {
    CModelAnimSmartClock clock(2.0f, -1.0f, 1.0f, 10.0f);
    clock.EaseIn(10.0f, false);
    clock.EaseOut(1.0f, false);
    clock.SetTime(12.0f);
    EXPECT_NEAR(clock.GetEaseMultiplier(), 0.0f, 1e-6f) << "the old ease-in does not come back";

    CModelAnimSmartClock zero(2.0f, -1.0f, 1.0f, 10.0f);
    zero.EaseIn(2.0f, false);
    EXPECT_FLOAT_NEAR(zero.EaseOut(1.0f, true), 11.0f);
    float start, end;
    zero.GetEaseOutWindow(&start, &end);
    EXPECT_FLOAT_NEAR(start, 10.0f);
    EXPECT_FLOAT_NEAR(end, 10.0f);
    EXPECT_NEAR(zero.GetEaseMultiplier(), 0.0f, 1e-6f);
}
