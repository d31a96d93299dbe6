/*
 * Checks the noise source through its public functions and by reading the state fields directly.
 * The tests cover the value range and step size, repeatability from NoiseInit, the clamped
 * frequency and extreme amounts.
 */
#include "Core/Basics/Noise.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Noise, StaysInUnitRangeAndMovesSmoothly) {
    NoiseState noise;
    NoiseInit(&noise);
    NoiseSetFrequency(&noise, 0.5f);
    float previous = NoiseGetValue(&noise);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        // The steps add up to 20. At frequency 0.5 the rate is at least 0.505, so the phase covers
        // more than 10, or at least eight segments of at most 1.2.
        NoiseAdvance(&noise, 0.001f);
        const float value = NoiseGetValue(&noise);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        // A step of 0.001 along a segment of at least 0.2 moves the smooth
        // step by at most 1.5 x 0.001 / 0.2 of the level difference.
        ASSERT_LT(std::fabs(value - previous), 0.01f) << i;
        previous = value;
        lowest = std::fmin(lowest, value);
        highest = std::fmax(highest, value);
    }
    // It does wander between levels.
    EXPECT_GT(highest - lowest, 0.3f);
}

TEST(Noise, SameStartGivesSameSequenceAndTinyStepsDoNothing) {
    NoiseState a, b;
    NoiseInit(&a);
    NoiseInit(&b);
    const NoiseState before = a;
    NoiseAdvance(&a, 1e-7f);
    NoiseAdvance(&a, -1.0f);
    NoiseAdvance(&a, NAN);
    EXPECT_FLOAT_NEAR(before.phase, a.phase);
    EXPECT_FLOAT_NEAR(before.total, a.total);
    for (int i = 0; i < 100; ++i) {
        NoiseAdvance(&a, 0.05f);
        NoiseAdvance(&b, 0.05f);
        ASSERT_FLOAT_NEAR(NoiseGetValue(&a), NoiseGetValue(&b));
    }
    // 100 steps of 0.05 make 5, so the three rejected amounts left no trace in total.
    EXPECT_FLOAT_NEAR(a.total, 5.0f);
}

TEST(Noise, FrequencyIsClampedAndSpeedsThePhase) {
    NoiseState slow, fast;
    NoiseInit(&slow);
    NoiseInit(&fast);
    NoiseSetFrequency(&slow, -3.0f);
    NoiseSetFrequency(&fast, 7.0f);
    EXPECT_FLOAT_NEAR(slow.frequency, 0.0f);
    EXPECT_FLOAT_NEAR(fast.frequency, 1.0f);
    // At frequency 1 the phase moves by the whole amount.
    NoiseAdvance(&fast, 0.1f);
    // The first segment is about 0.32 long, so 0.1 stays inside it and the phase is not reduced.
    EXPECT_FLOAT_NEAR(fast.phase, 0.1f);
    NoiseAdvance(&slow, 0.1f);
    EXPECT_LT(slow.phase, 0.1f);
}

}  // namespace

TEST(Noise, HugeAndNonFiniteAmountsEndAtOnceInRange) {
    NoiseState noise;
    NoiseInit(&noise);
    NoiseSetFrequency(&noise, 1.0f);
    // The two finite amounts exceed the segment limit and end in the fmod; infinity and NaN return
    // before touching the state.
    for (float amount : {1e9f, 3e38f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        NoiseAdvance(&noise, amount);
        EXPECT_GE(NoiseGetValue(&noise), 0.0f) << amount;
        EXPECT_LE(NoiseGetValue(&noise), 1.0f) << amount;
        EXPECT_LT(noise.phase, noise.interval) << amount;
    }
}
