/*
 * Pins the scalar math to literal results, mostly through small tables of inputs and expected
 * outputs that a loop walks. The cases cluster at the edges: ties, the ends of the fast ranges,
 * NaN, signed zero and crossed bounds. Death tests cover the range checks by matching the text of
 * the failed condition. The half floats are also tested over the whole 16-bit range, first by
 * round trip and then at and around the midpoints between neighbours.
 */
#include "Core/Basics/Math.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

struct FloatToInt {
    float in;
    int32_t out;
};

// Floats from 2^23 to 2^24 are 1 apart, so the addition itself does the rounding: 2.5 + 14680064
// is a tie that lands on the even 14680066, and unmasking gives 2. The inputs of 2097151 and
// -2097151 are the ends of the accepted range.
TEST(MathConvert, RoundToIntTiesToEven) {
    const FloatToInt cases[] = {
        {2.5f, 2},          {3.5f, 4},           {-2.5f, -2},        {0.5f, 0},
        {1.5f, 2},          {-1.5f, -2},         {-0.5f, 0},         {1.4999999f, 1},
        {-3.7f, -4},        {0.0f, 0},           {2097151.0f, 2097151}, {-2097151.0f, -2097151},
        {2097150.5f, 2097150}, {-2097150.5f, -2097150},
    };
    for (const FloatToInt& c : cases) {
        EXPECT_EQ(MathRoundToInt(c.in), c.out) << c.in;
        EXPECT_FLOAT_NEAR(MathRound(c.in), static_cast<float>(c.out)) << c.in;
    }
}

// Floor and ceil correct the ties-to-even result by at most one. For -2.5 the rounding gives -2,
// which floor lowers to -3 and ceil keeps; for 2.5 it gives 2, which floor keeps and ceil raises
// to 3.
TEST(MathConvert, FloorAndCeil) {
    const struct {
        float in;
        int32_t floor;
        int32_t ceil;
    } cases[] = {
        {-1.5f, -2, -1}, {2.0f, 2, 2},     {2.5f, 2, 3},      {-2.5f, -3, -2},      {0.25f, 0, 1},
        {-0.25f, -1, 0}, {3.0001f, 3, 4},  {-7.0f, -7, -7},   {2097150.5f, 2097150, 2097151},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathFloorToInt(c.in), c.floor) << c.in;
        EXPECT_EQ(MathCeilToInt(c.in), c.ceil) << c.in;
        EXPECT_FLOAT_NEAR(MathFloor(c.in), static_cast<float>(c.floor)) << c.in;
        EXPECT_FLOAT_NEAR(MathCeil(c.in), static_cast<float>(c.ceil)) << c.in;
    }
}

TEST(MathConvert, UnsignedForms) {
    // The lowest accepted value: 12582911.5 is a tie that goes to the even 12582912, whose low 22
    // bits are 0.
    EXPECT_EQ(MathRoundToUnsigned(-0.5f), 0u);
    // The highest accepted value fills all 22 bits that the mask keeps; one more would wrap to 0.
    EXPECT_EQ(MathRoundToUnsigned(4194303.0f), 4194303u);
    EXPECT_EQ(MathRoundToUnsigned(2.5f), 2u);
    EXPECT_EQ(MathRoundToUnsigned(3.5f), 4u);
    EXPECT_EQ(MathRoundToUnsigned(0.49f), 0u);
    EXPECT_EQ(MathCeilToUnsigned(-0.4f), 0u);
    EXPECT_EQ(MathCeilToUnsigned(2.1f), 3u);
    EXPECT_EQ(MathCeilToUnsigned(2.0f), 2u);
    EXPECT_EQ(MathFloorToUnsigned(3.9f), 3u);
    EXPECT_EQ(MathFloorToUnsigned(2.5f), 2u);
    EXPECT_EQ(MathFloorToUnsigned(0.0f), 0u);
    EXPECT_EQ(MathFloorToUnsigned(4194302.5f), 4194302u);
}

TEST(MathConvert, HalfUpAndRuntimeForms) {
    // -1.7 + 0.5 is -1.2, which truncates to -1; MathRoundHalfUp below floors the same sum to -2.
    EXPECT_EQ(MathRoundHalfUpToInt(-1.7f), -1);
    EXPECT_EQ(MathRoundHalfUpToInt(-0.4f), 0);
    EXPECT_EQ(MathRoundHalfUpToInt(2.5f), 3);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(-0.5f), 0u);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(2.5f), 3u);
    EXPECT_EQ(MathRoundHalfUpToUnsigned(1e8f), 100000000u);
    EXPECT_FLOAT_NEAR(MathRoundHalfUp(2.5f), 3.0f);
    EXPECT_FLOAT_NEAR(MathRoundHalfUp(-2.5f), -2.0f);
    EXPECT_FLOAT_NEAR(MathRoundHalfUp(-1.7f), -2.0f);
    // Beyond the fast range.
    EXPECT_EQ(MathFloorToIntWide(-5000000.5f), -5000001);
    EXPECT_EQ(MathFloorToIntWide(1e9f), 1000000000);
    // Above the int32_t range, so this fails if the conversion ever goes through a signed 32-bit
    // value.
    EXPECT_EQ(MathCeilToUnsignedWide(3e9f), 3000000000u);
    EXPECT_EQ(MathCeilToUnsignedWide(0.5f), 1u);
    EXPECT_EQ(MathCeilToUnsignedWide(-0.5f), 0u);
}

// The second argument is a pattern searched for in the dying process's error output, so rewording
// an ASSERT condition in Math.h breaks these tests. The floor and ceil cases die in
// MathRoundToInt, which they call first.
TEST(MathConvertDeathTest, RangeChecks) {
    EXPECT_DEATH(MathRoundToInt(2097152.0f), "val <= 0x001FFFFF");
    EXPECT_DEATH(MathFloorToInt(-2097152.0f), "val >= -0x001FFFFF");
    EXPECT_DEATH(MathCeil(3e6f), "val <= 0x001FFFFF");
    EXPECT_DEATH(MathRoundToUnsigned(-0.6f), "val >= -0.5f");
    EXPECT_DEATH(MathCeilToUnsigned(4194304.0f), "val <= 0x003FFFFF");
    EXPECT_DEATH(MathFloorToUnsigned(-0.25f), "val >= 0");
    EXPECT_DEATH(MathRoundHalfUpToUnsigned(-1.0f), "val >= -0.5f");
    EXPECT_DEATH(MathCeilToUnsignedWide(-1.0f), "val > -1");
}

TEST(MathBits, HighAndLowBitPositions) {
    const struct {
        uint32_t in;
        uint32_t high;
        uint32_t low;
    } cases[] = {
        {1, 0, 0}, {0x80000000u, 31, 31}, {12, 3, 2}, {0xFFFFFFFFu, 31, 0}, {0x00010100u, 16, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathHighBitPos(c.in), c.high) << c.in;
        EXPECT_EQ(MathLowBitPos(c.in), c.low) << c.in;
    }
    // 0 counts as a power of two here because 0 & (0 - 1) is 0.
    EXPECT_TRUE(MathIsPow2(0u));
    EXPECT_TRUE(MathIsPow2(1u));
    EXPECT_TRUE(MathIsPow2(0x80000000u));
    EXPECT_FALSE(MathIsPow2(12u));
}

// Comparisons with NaN are false, so each function falls through to its second choice: MathMinF
// returns a and MathMaxF returns b. A NaN therefore survives or vanishes depending on which
// argument holds it.
TEST(MathScalar, MinMaxTakeTheSpecifiedSideOnNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_NEAR(MathMinF(1.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathMinF(2.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathMaxF(1.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_NEAR(MathMaxF(2.0f, 1.0f), 2.0f);
    EXPECT_FLOAT_NEAR(MathMaxF(nan, 3.0f), 3.0f);
    EXPECT_TRUE(std::isnan(MathMinF(nan, 3.0f)));
    EXPECT_FLOAT_NEAR(MathMinF(3.0f, nan), 3.0f);
    EXPECT_TRUE(std::isnan(MathMaxF(3.0f, nan)));

    const float v[4] = {1.0f, 7.0f, -2.0f, 5.0f};
    EXPECT_FLOAT_NEAR(MathMax4(&v[0], &v[1], &v[2], &v[3]), 7.0f);
    // The 7 is left out, so the maximum has to come from the last argument.
    EXPECT_FLOAT_NEAR(MathMax4(&v[2], &v[0], &v[2], &v[3]), 5.0f);

    EXPECT_FLOAT_NEAR(MathSelectIfGreater(2.0f, 1.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_FLOAT_NEAR(MathSelectIfGreater(1.0f, 1.0f, 10.0f, 20.0f), 20.0f);
    EXPECT_FLOAT_NEAR(MathSelectIfGreater(nan, 1.0f, 10.0f, 20.0f), 20.0f);
}

TEST(MathScalar, ClampAppliesTheUpperBoundFirst) {
    // The int bounds compile because only x takes part in deducing T.
    EXPECT_FLOAT_NEAR(MathClamp(0.5f, 0, 1), 0.5f);
    EXPECT_FLOAT_NEAR(MathClamp(2.0f, 0, 1), 1.0f);
    EXPECT_FLOAT_NEAR(MathClamp(-2.0f, 0, 1), 0.0f);
    // Crossed bounds: the lower bound wins.
    EXPECT_EQ(MathClamp(5, 3, 1), 3);
    // The upper bound leaves 0 alone, then the lower one lifts it to 3.
    EXPECT_EQ(MathClamp(0, 3, 1), 3);
    EXPECT_EQ(MathClamp(7u, 1u, 4u), 4u);
}

TEST(MathScalar, SignFracRcpLog) {
    EXPECT_FLOAT_NEAR(MathSign(0.0f), 0.0f);
    EXPECT_FLOAT_NEAR(MathSign(-0.0f), 0.0f);
    EXPECT_FLOAT_NEAR(MathSign(3.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathSign(-0.1f), -1.0f);
    EXPECT_FLOAT_NEAR(MathFrac(-1.25f), -0.25f);
    EXPECT_FLOAT_NEAR(MathFrac(2.75f), 0.75f);
    EXPECT_FLOAT_NEAR(MathAbs(-3.0f), 3.0f);
    EXPECT_FLOAT_NEAR(MathSqrt(9.0f), 3.0f);
    // Multiplying back by x makes the tolerance relative, so it suits small and large inputs
    // alike.
    for (float x : {3.0f, 0.1f, -7.0f, 1234.5f})
        EXPECT_NEAR(MathRcp(x) * x, 1.0f, 1e-6f) << x;
    EXPECT_NEAR(MathLog(8.0f, 2.0f), 3.0f, 1e-6f);
    EXPECT_NEAR(MathLog(100.0f, 10.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(MathLog(0.25f, 2.0f), -2.0f, 1e-6f);
    // Just outside the rejected band around 1. The base's logarithm is about 0.0011, so the
    // rounding of the float base is greatly magnified in a result near 630; hence the wide
    // tolerance.
    EXPECT_NEAR(MathLog(2.0f, 1.0011f), std::log(2.0) / std::log(1.0011), 1e-1);
}

TEST(MathScalarDeathTest, LogChecksItsArguments) {
    EXPECT_DEATH(MathLog(0.0f, 2.0f), "x > 1.0e-10f");
    EXPECT_DEATH(MathLog(2.0f, -1.0f), "base > 0");
    // The parentheses are escaped because the pattern is a regular expression.
    EXPECT_DEATH(MathLog(2.0f, 1.0009f), "!MathEquals\\(base, 1.0f, 0.001f\\)");
}

TEST(MathScalar, EasingAndClampedTrig) {
    EXPECT_FLOAT_NEAR(MathSmoothStep(1.0f, 1.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_NEAR(MathSmoothStep(3.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathSmoothStep(0.0f, 1.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_NEAR(MathSmoothStep(9.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathSmoothStep(2.0f, 1.0f, 3.0f), 0.5f);
    // t is 0.25, so the result is 0.0625 * (3 - 0.5) = 0.15625. MathBezierEase is the same
    // polynomial in another form and gives the same value at 0.25 below.
    EXPECT_FLOAT_NEAR(MathSmoothStep(1.5f, 1.0f, 3.0f), 0.15625f);
    EXPECT_FLOAT_NEAR(MathBezierEase(0.0f), 0.0f);
    EXPECT_FLOAT_NEAR(MathBezierEase(1.0f), 1.0f);
    EXPECT_FLOAT_NEAR(MathBezierEase(0.5f), 0.5f);
    EXPECT_FLOAT_NEAR(MathBezierEase(0.25f), 0.15625f);
    EXPECT_FLOAT_NEAR(MathAcosClamped(1.5f), 0.0f);
    EXPECT_FLOAT_NEAR(MathAcosClamped(-2.0f), 3.14159265f);
    EXPECT_FLOAT_NEAR(MathAsinClamped(7.0f), 1.57079633f);
    EXPECT_FLOAT_NEAR(MathAsinClamped(0.5f), 0.52359878f);
}

TEST(MathScalar, ByteSwap32Array) {
    uint32_t words[3] = {0x11223344u, 0xAABBCCDDu, 0x01020304u};
    // A count of 2 must leave the third word untouched.
    ByteSwap32Array(2, words);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xDDCCBBAAu);
    EXPECT_EQ(words[2], 0x01020304u);
}

// Every curve at 0, 1/4, 1/2, 3/4 and 1, worked out in double precision.
TEST(MathCurve, TableOfShapes) {
    const float xs[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Rows follow the order of the curve table in Math.cpp, so a new or moved curve needs its row
    // in the same place.
    const float expected[MATH_CURVE_COUNT][5] = {
        {1, 1, 1, 1, 1},
        {0, 0.25f, 0.5f, 0.75f, 1},
        {0, 0.51402f, 1.00009f, 0.51417f, 0.00030f},
        {0.25f, 0.63552f, 1.00007f, 0.63563f, 0.25022f},
        {0.5f, 0.75701f, 1.00004f, 0.75709f, 0.50015f},
        {0.75f, 0.87851f, 1.00002f, 0.87854f, 0.75007f},
        {0, 0.99998f, 0.78754f, 0.28331f, -0.00050f},
        {0, 0.99998f, 0.99996f, 1.00003f, 0.00030f},
        {0, 0.94999f, 0.94999f, 0.47499f, 0.00000f},
        {0, 0.0625f, 0.25f, 0.5625f, 1},
        {0, 0.00391f, 0.0625f, 0.31641f, 1},
        {0, 0.1f, 0.5f, 0.9f, 1},
        {0.25f, 0.325f, 0.625f, 0.925f, 1},
        {0.5f, 0.55f, 0.75f, 0.95f, 1},
        {0.75f, 0.775f, 0.875f, 0.975f, 1},
        {0, 0.25f, 1, 0.25f, 0},
        {0, 0.0625f, 1, 0.0625f, 0},
        {0, 0.5f, 1, 0.5f, 0},
    };
    for (uint32_t i = 0; i < MATH_CURVE_COUNT; ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(MathCurve(i, xs[j]), expected[i][j], 2e-5f) << "curve " << i << " at " << xs[j];
    // The ease curve dips below 0 and overshoots 1.
    EXPECT_LT(MathCurve(11, 0.05f), 0.0f);
    // By hand: 4.8 * 0.81 - 0.6 * 0.9 - 3.2 * 0.729 = 1.0152.
    EXPECT_GT(MathCurve(11, 0.9f), 1.0f);
}

// Above 65536 the halves are 64 apart, so 70000 becomes 0x7C46, which is 65536 + 70 * 64 = 70016
// on the way back. The smallest halves are 2^-24 apart: 2^-25 is a tie that goes to 0, while 3 x
// 2^-26 is past it and gives 1.
TEST(MathHalf, KnownConversions) {
    const struct {
        float in;
        uint16_t out;
    } cases[] = {
        {1.0f, 0x3C00},
        {65504.0f, 0x7BFF},
        {70000.0f, 0x7C46},
        {131008.0f, 0x7FFF},
        {131040.0f, 0x7FFF},
        {std::numeric_limits<float>::infinity(), 0x7FFF},
        {-std::numeric_limits<float>::infinity(), 0xFFFF},
        {std::numeric_limits<float>::quiet_NaN(), 0x7FFF},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {std::ldexp(1.0f, -46), 0x0000},
        {std::ldexp(1.0f, -25), 0x0000},
        {std::ldexp(3.0f, -26), 0x0001},
        {std::ldexp(1.0f, -24), 0x0001},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1023.0f, -24), 0x03FF},
        // Ties at bit 13 go to the even mantissa.
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},
        {1.0f + std::ldexp(3.0f, -11), 0x3C02},
        {1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -20), 0x3C01},
        // The largest float below the saturation point rounds to 0x7FFF too.
        {131039.99f, 0x7FFF},
        {131007.0f, 0x7FFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathFloatToHalf(c.in), c.out) << c.in;
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x7C46), 70016.0f);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x7C00), 65536.0f);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x7FFF), 131008.0f);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x3C00), 1.0f);
    // Compares bits, since -0.0 == 0.0 would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(MathHalfToFloat(0x8000)), 0x80000000u);
    EXPECT_FLOAT_NEAR(MathHalfToFloat(0x83FF), -std::ldexp(1023.0f, -24));
}

// Every half is exact as a float and converts back to itself.
TEST(MathHalf, EveryHalfRoundTrips) {
    // The counter is 32 bits wide because a 16-bit one could never exceed 0xFFFF and end the loop.
    for (uint32_t h = 0; h <= 0xFFFF; ++h) {
        const float f = MathHalfToFloat(static_cast<uint16_t>(h));
        ASSERT_EQ(MathFloatToHalf(f), h) << std::hex << h;
    }
}

// Midpoints between neighbouring halves round to the even one; values off a
// midpoint round to the nearer half. Denormal halves are rounded after the
// mantissa is shifted down, so there only a clear distance decides.
TEST(MathHalf, MidpointsRoundToEven) {
    // Stops before 0x7FFF, which has no larger neighbour.
    for (uint32_t h = 0; h < 0x7FFF; ++h) {
        const double lo = MathHalfToFloat(static_cast<uint16_t>(h));
        const double hi = MathHalfToFloat(static_cast<uint16_t>(h + 1));
        const float mid = static_cast<float>((lo + hi) / 2);
        // An even h keeps the tie and an odd h gives it up to h + 1, including where h + 1 starts
        // a new exponent.
        ASSERT_EQ(MathFloatToHalf(mid), (h & 1) ? h + 1 : h) << std::hex << h;
        ASSERT_EQ(MathFloatToHalf(static_cast<float>(lo + (hi - lo) * 0.25)), h) << std::hex << h;
        ASSERT_EQ(MathFloatToHalf(static_cast<float>(lo + (hi - lo) * 0.75)), h + 1) << std::hex << h;
        // For h = 0 the midpoint is 2^-25, and the float just above it loses its last bit in the
        // shift, so it still looks like a tie and gives 0. From 0x0400 up nothing is shifted out
        // before rounding.
        if (h >= 0x0400) {
            ASSERT_EQ(MathFloatToHalf(std::nextafter(mid, 0.0f)), h) << std::hex << h;
            // 1e6 only sets the direction; it lies above the largest half, so the step is upward
            // for each h.
            ASSERT_EQ(MathFloatToHalf(std::nextafter(mid, 1e6f)), h + 1) << std::hex << h;
        }
    }
}

}  // namespace
