/*
 * Checks the generator against fixed states, then the shapes and effect helpers built on it. Many
 * tests copy a RandState and step the copy to predict what a function will draw, which also pins
 * how many steps it takes. Statistical checks run from fixed seeds, except those on the shared
 * effects generator, whose state carries over from one test to the next. The effects tests
 * therefore compare with the state found at their start.
 */
#include "Core/Basics/Rand.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// The state whose successor is 0x7FFFFFFF, the largest state.
constexpr uint32_t RAND_BEFORE_LARGEST = 247665088;

TEST(Rand, KnownSequences) {
    RandState rand;
    EXPECT_EQ(RandSeed(&rand, 0), 123459876u);
    EXPECT_EQ(rand.seed, 123459876u);
    EXPECT_EQ(rand.state, 123459876u);
    EXPECT_EQ(RandNext(&rand), 264553971u);
    EXPECT_EQ(RandNext(&rand), 1346969079u);
    EXPECT_EQ(RandNext(&rand), 182032190u);
    // Three draws are done and these 34 make 37, so the next one is the 38th.
    for (int i = 3; i < 37; ++i)
        RandNext(&rand);
    EXPECT_EQ(RandNext(&rand), 1286327072u);  // the 38th
    EXPECT_EQ(RandNext(&rand), 2099406802u);  // textbook MINSTD gives 2099406801

    EXPECT_EQ(RandSeed(&rand, 1), 1u);
    // From state 1 the step is the bare multiplier, as 1 is below the quotient and nothing is
    // subtracted.
    EXPECT_EQ(RandNext(&rand), 48271u);
    EXPECT_EQ(RandNext(&rand), 182605794u);
    EXPECT_EQ(RandNext(&rand), 1291394886u);

    // The largest state equals the modulus, so its difference is 0 and the step falls back to the
    // zero seed.
    rand.state = 0x7FFFFFFF;
    EXPECT_EQ(RandNext(&rand), 123459876u);
    // Here the difference is -1. The textbook correction gives 0x7FFFFFFE, and adding 2^31 gives
    // 0x7FFFFFFF.
    rand.state = RAND_BEFORE_LARGEST;
    EXPECT_EQ(RandNext(&rand), 0x7FFFFFFFu);
}

// Each step is the textbook value, or one more where the negative
// difference is corrected by 2^31.
TEST(Rand, StepIsTextbookOrOneMore) {
    RandState rand;
    RandSeed(&rand, 987654321);
    uint32_t corrected = 0;
    for (int i = 0; i < 200000; ++i) {
        // The product needs about 47 bits, hence the 64-bit type. State 0x7FFFFFFF would give 0
        // here but the zero seed from RandNext, so a new seed or count must not lead through it.
        const uint64_t textbook = static_cast<uint64_t>(rand.state) * 48271 % 0x7FFFFFFF;
        const uint32_t next = RandNext(&rand);
        ASSERT_GE(next, 1u);
        ASSERT_LE(next, 0x7FFFFFFFu);
        ASSERT_TRUE(next == textbook || next == textbook + 1) << i;
        corrected += next != textbook;
    }
    // Makes sure that the corrected branch ran at least once; otherwise the loop would prove only
    // the plain one.
    EXPECT_GT(corrected, 0u);
}

TEST(Rand, ResetRepeatsTheSequence) {
    RandState rand;
    RandSeed(&rand, 42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(RandNext(&rand));
    // Reset restores the seed itself as the state, so the next draw is the first of the sequence
    // again.
    RandReset(&rand);
    EXPECT_EQ(rand.state, 42u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(RandNext(&rand), first[i]);
}

TEST(Rand, UnitFloats) {
    RandState rand;
    // Only the state matters for drawing. The call steps first, so it scales 0x7FFFFFFF, which
    // rounds to 1.0 as a float.
    rand.state = RAND_BEFORE_LARGEST;
    EXPECT_FLOAT_NEAR(RandUnitFloat(&rand), 1.0f);
    rand.state = RAND_BEFORE_LARGEST;
    // The same state with the smaller scale stays below 1, at 1 - 2^-21.
    EXPECT_FLOAT_NEAR(RandUnitFloatBelow1(&rand), 1.0f - std::ldexp(1.0f, -21));
    // The state is now 0x7FFFFFFF, so this draw scales its successor, 123459876.
    EXPECT_FLOAT_NEAR(RandUnitFloatBelow1(&rand), 123459876 * 4.6566106526e-10f);

    RandSeed(&rand, 0);
    EXPECT_FLOAT_NEAR(RandUnitFloat(&rand), 264553971 / 2147483648.0f);
    for (int i = 0; i < 10000; ++i) {
        const float u = RandUnitFloat(&rand);
        ASSERT_GT(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        const float v = RandUnitFloatBelow1(&rand);
        ASSERT_GT(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(Rand, Range) {
    RandState rand;
    RandSeed(&rand, 7);
    for (int i = 0; i < 10; ++i) {
        const uint32_t before = rand.state;
        // A range of one value has span 1 and remainder 0, yet it still takes a step.
        EXPECT_EQ(RandRange(&rand, 5, 5), 5u);
        EXPECT_NE(rand.state, before);
    }
    RandSeed(&rand, 7);
    // The span of 3 to 10 is 10 - 3 + 1 = 8. After the reset, RandRange sees the same state as
    // this draw.
    const uint32_t expected = 3 + RandNext(&rand) % 8;
    RandReset(&rand);
    EXPECT_EQ(RandRange(&rand, 3, 10), expected);

    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        // -5 goes in as 0xFFFFFFFB, and the cast back recovers the sign of the result.
        const int32_t v = static_cast<int32_t>(RandRange(&rand, static_cast<uint32_t>(-5), 5));
        ASSERT_GE(v, -5);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    // -5 to 5 holds 11 values, so both bounds are reached and no value is left out.
    EXPECT_EQ(seen.size(), 11u);

    // The full 32-bit range has no divisor; it still yields the offset state.
    RandSeed(&rand, 7);
    // With bounds 0 and 0xFFFFFFFF the span wraps to 0, and lo + state is the state itself.
    const uint32_t state = RandNext(&rand);
    RandReset(&rand);
    EXPECT_EQ(RandRange(&rand, 0, 0xFFFFFFFFu), state);
}

//============================================================================
// Random geometry
//============================================================================

// Twice the signed area of a, b, p: negative on the right of a->b.
float Side(const float* a, const float* b, const float* p) {
    // For a (0, 0), b (1, 4) and p (3, -1) this is 1 x -1 - 4 x 3 = -13, so p is on the right.
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
}

TEST(RandGeometry, PointsInAClockwiseTriangle) {
    const float a[2] = {0.0f, 0.0f};
    const float b[2] = {1.0f, 4.0f};
    const float c[2] = {3.0f, -1.0f};
    RandState rand;
    RandSeed(&rand, 3);
    float cx = 0, cy = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // The copy is taken before the call and stepped twice, to compare with the state
        // afterwards.
        RandState expected = rand;
        RandNext(&expected);
        RandNext(&expected);
        float p[2];
        RandInTriangle(&rand, p, a, b, c);
        // The count is the same whether or not the point was mirrored, so a redraw in place of the
        // mirroring would fail here.
        ASSERT_EQ(rand.state, expected.state);  // two steps
        // In a clockwise triangle the inside is on the right of each edge. The tolerance allows
        // for rounding of points close to an edge.
        ASSERT_LE(Side(a, b, p), 1e-4f);
        ASSERT_LE(Side(b, c, p), 1e-4f);
        ASSERT_LE(Side(c, a, p), 1e-4f);
        cx += p[0];
        cy += p[1];
    }
    // Uniform: the mean is the centroid.
    EXPECT_NEAR(cx / n, 4.0f / 3.0f, 0.03f);
    // The centroid is ((0 + 1 + 3) / 3, (0 + 4 - 1) / 3) = (4/3, 1). Points crowded towards one
    // corner would shift the mean.
    EXPECT_NEAR(cy / n, 1.0f, 0.03f);

    // Collinear corners are accepted.
    const float d[2] = {2.0f, 8.0f};
    // d is twice b, so the area is 0 and the result must lie on the line y = 4x.
    float p[2];
    RandInTriangle(&rand, p, a, b, d);
    EXPECT_NEAR(p[0] * 4.0f, p[1], 1e-4f);
}

TEST(RandGeometryDeathTest, CounterClockwiseTriangle) {
    // The triangle of the previous test with b and c swapped, which turns the area term from -13
    // to 13.
    const float a[2] = {0.0f, 0.0f};
    const float b[2] = {3.0f, -1.0f};
    const float c[2] = {1.0f, 4.0f};
    RandState rand;
    RandSeed(&rand, 3);
    float p[2];
    // The death test matches the text of the failed condition, so rewording the assertion in
    // RandInTriangle means changing this string too.
    EXPECT_DEATH(RandInTriangle(&rand, p, a, b, c), "det <= 0");
}

TEST(RandGeometry, DiscAndBall) {
    RandState rand;
    RandSeed(&rand, 11);
    int quadrants[4] = {};
    for (int i = 0; i < 4000; ++i) {
        float p[2];
        RandUnitDisc(&rand, p);
        ASSERT_LE(p[0] * p[0] + p[1] * p[1], 1.0f);
        // The x sign counts 2 and the y sign 1, so (-0.5, 0.5) goes to quadrant 2. An even spread
        // puts about 1000 of the 4000 points in each.
        ++quadrants[(p[0] < 0) * 2 + (p[1] < 0)];
    }
    for (int q : quadrants)
        EXPECT_GT(q, 850);

    int octants[8] = {};
    float sumSq = 0;
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        float v[3];
        RandUnitBall(&rand, v);
        const float r2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        ASSERT_LE(r2, 1.0f);
        sumSq += r2;
        // Three signs form an index from 0 to 7, again with about 1000 points expected in each
        // octant.
        ++octants[(v[0] < 0) * 4 + (v[1] < 0) * 2 + (v[2] < 0)];
    }
    for (int o : octants)
        EXPECT_GT(o, 850);
    // Uniform in the ball: E[r^2] = 3/5.
    EXPECT_NEAR(sumSq / n, 0.6f, 0.02f);

    // The first try from a known state: x and y from the next two steps.
    RandSeed(&rand, 0);
    // These states give about (-0.754, 0.254), whose squared length of about 0.63 is accepted at
    // once. A rejected first try would leave later states in p.
    float p[2];
    RandUnitDisc(&rand, p);
    EXPECT_FLOAT_NEAR(p[0], static_cast<float>(264553971 / 1073741824.0 - 1));
    EXPECT_FLOAT_NEAR(p[1], static_cast<float>(1346969079 / 1073741824.0 - 1));
}

//============================================================================
// Effect utilities
//============================================================================

TEST(RandEffects, SpreadValue) {
    RandState* shared = RandEffectsGenerator();
    // The shared state may be read directly here because no other thread is drawing.
    const uint32_t before = shared->state;
    EXPECT_FLOAT_NEAR(RandSpreadValue({2.5f, 0.0f}), 2.5f);
    // A spread of 0 must not consume a draw.
    EXPECT_EQ(shared->state, before);

    // A private copy predicts u without advancing the shared generator.
    RandState expected = *shared;
    const float u = RandUnitFloat(&expected);
    EXPECT_FLOAT_NEAR(RandSpreadValue({2.0f, 3.0f}), u * 3.0f + 2.0f);
    EXPECT_EQ(shared->state, expected.state);
}

TEST(RandEffects, SpreadVector) {
    RandState* shared = RandEffectsGenerator();
    // Starting from 9 shows that the zero case really writes all three outputs.
    float v[3] = {9, 9, 9};
    const uint32_t before = shared->state;
    RandSpreadVector({0.0f, 0.0f}, v);
    EXPECT_EQ(shared->state, before);
    EXPECT_FLOAT_NEAR(v[0], 0.0f);
    EXPECT_FLOAT_NEAR(v[1], 0.0f);
    EXPECT_FLOAT_NEAR(v[2], 0.0f);

    float maxLength = 0;
    for (int i = 0; i < 2000; ++i) {
        // Base 2 and spread 1 give lengths from 2 to 3. The tolerance covers the rounding of the
        // division and the square root.
        RandSpreadVector({2.0f, 1.0f}, v);
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        ASSERT_GE(length, 2.0f - 1e-4f);
        ASSERT_LE(length, 3.0f + 1e-4f);
        RandSpreadVector({3.0f, 0.0f}, v);
        ASSERT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 3.0f, 1e-4f);
        // Base 0 selects the ball branch, where the length may be anything up to the radius.
        RandSpreadVector({0.0f, 0.5f}, v);
        const float r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        ASSERT_LE(r, 0.5f + 1e-6f);
        maxLength = std::max(maxLength, r);
    }
    // About 27% of a uniform ball lies beyond 0.9 of its radius, so 2000 points should easily pass
    // 0.45. A result confined near the centre would fail.
    EXPECT_GT(maxLength, 0.45f);
}

// Concurrent draws from the shared generator take distinct steps of one
// sequence: none is lost or repeated.
TEST(RandEffects, SharedStepIsAtomic) {
    RandState* shared = RandEffectsGenerator();
    // The copy must be taken before the threads start, as it marks the point where their common
    // sequence begins.
    RandState reference = *shared;
    constexpr int THREADS = 4;
    constexpr int DRAWS = 20000;
    // Each thread writes only to its own vector, so the results need no lock.
    std::vector<std::vector<uint32_t>> results(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&results, t] {
            results[t].reserve(DRAWS);
            for (int i = 0; i < DRAWS; ++i)
                results[t].push_back(RandEffectsNext());
        });
    }
    // All threads must finish before their vectors and the shared state are read.
    for (std::thread& thread : threads)
        thread.join();

    std::vector<uint32_t> all;
    for (const auto& r : results)
        all.insert(all.end(), r.begin(), r.end());
    std::vector<uint32_t> expected;
    // One generator alone takes the same 80000 steps, which gives the set of states that the
    // threads should have shared out.
    for (int i = 0; i < THREADS * DRAWS; ++i)
        expected.push_back(RandNext(&reference));
    EXPECT_EQ(shared->state, reference.state);
    // The order in which threads interleave is unknown, so both lists are sorted. A lost or
    // repeated step would still show as a difference.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST(RandFlicker, WaveAndBlend) {
    EXPECT_FLOAT_NEAR(FlickerWave(0.0f), 1.0f);
    EXPECT_FLOAT_NEAR(FlickerWave(0.5f), 0.0f);
    EXPECT_FLOAT_NEAR(FlickerWave(2.0f), 1.0f);
    // At 0.25 and at 1.75 the triangle wave is 0.5, the midpoint that smoothing leaves in place.
    EXPECT_FLOAT_NEAR(FlickerWave(0.25f), 0.5f);
    EXPECT_FLOAT_NEAR(FlickerWave(1.75f), 0.5f);

    Flicker flicker;
    FlickerInit(&flicker);
    // Values outside 0 to 1 are clamped to the nearer end, and those inside are kept.
    FlickerSetBlend(&flicker, 7.0f);
    EXPECT_FLOAT_NEAR(flicker.blend, 1.0f);
    FlickerSetBlend(&flicker, -3.0f);
    EXPECT_FLOAT_NEAR(flicker.blend, 0.0f);
    FlickerSetBlend(&flicker, 0.25f);
    EXPECT_FLOAT_NEAR(flicker.blend, 0.25f);
}

TEST(RandFlicker, InitAndUpdate) {
    Flicker flicker;
    FlickerInit(&flicker);
    EXPECT_FLOAT_NEAR(flicker.time, 0.0f);
    EXPECT_FLOAT_NEAR(flicker.elapsed, 0.0f);
    EXPECT_FLOAT_NEAR(flicker.value, 1.0f);
    EXPECT_FLOAT_NEAR(flicker.blend, 1.0f);
    EXPECT_EQ(flicker.rand.seed, 123459876u);
    // next holds the first draw from the zero seed and prev the second. Neither has the 0.2 that
    // later segments add.
    EXPECT_FLOAT_NEAR(flicker.next, 264553971 / 2147483648.0f);
    EXPECT_FLOAT_NEAR(flicker.prev, 1346969079 / 2147483648.0f);

    const Flicker before = flicker;
    // The step is below the 0.000001 minimum. Flicker consists of 4-byte fields without padding,
    // so comparing bytes is valid.
    FlickerUpdate(&flicker, 0.0000005f);
    EXPECT_EQ(std::memcmp(&before, &flicker, sizeof(flicker)), 0);

    // Blend 1: the clock runs at the caller's rate; within the segment the
    // value cross-fades between the two waves.
    FlickerUpdate(&flicker, 0.05f);
    EXPECT_FLOAT_NEAR(flicker.time, 0.05f);
    EXPECT_FLOAT_NEAR(flicker.elapsed, 0.05f);
    const float c = FlickerWave(flicker.prev * 0.05f);
    const float n = FlickerWave(flicker.next * 0.05f);
    // next is about 0.123, so the segment is still running at 0.05 and t is about 0.41.
    const float t = 0.05f / flicker.next;
    EXPECT_NEAR(flicker.value, c + t * t * (3 - 2 * t) * (n - c), 1e-6f);

    // Passing the segment's length starts a new one of rate 0.2 to 1.2.
    const float oldNext = flicker.next;
    // elapsed is already 0.05, so adding the full length is sure to pass the end.
    FlickerUpdate(&flicker, oldNext);
    EXPECT_FLOAT_NEAR(flicker.prev, oldNext);
    EXPECT_FLOAT_NEAR(flicker.elapsed, 0.0f);
    EXPECT_GE(flicker.next, 0.2f);
    EXPECT_LE(flicker.next, 1.2f);
    // With elapsed at 0 the cross-fade has not begun, so only the wave of prev counts.
    EXPECT_FLOAT_NEAR(flicker.value, FlickerWave(flicker.prev * flicker.time));

    // Blend 0: the clock runs at the rate times |value| + 0.01.
    FlickerSetBlend(&flicker, 0.0f);
    // Both are saved first because the update overwrites them, and the rate depends on the value
    // before the step.
    const float value = flicker.value;
    const float time = flicker.time;
    FlickerUpdate(&flicker, 0.01f);
    EXPECT_FLOAT_NEAR(flicker.time, time + 0.01f * (std::fabs(value) + 0.01f));

    for (int i = 0; i < 10000; ++i) {
        FlickerUpdate(&flicker, 0.016f);
        // The output is a mix of two waves that each stay within 0 to 1, so it cannot exceed 1.
        ASSERT_LE(flicker.value, 1.0f);
    }
}

}  // namespace
