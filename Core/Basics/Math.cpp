/*
 * Wraps C runtime rounding, logarithms and inverse trigonometry, and adds a reciprocal, a byte
 * swap, shape curves and half floats. MathCurve picks a function by index from a table whose
 * entries build on a few shared polynomials and a triangle wave. The half conversions work on the
 * raw bits of the float and mirror each other. Nothing here keeps state between calls.
 */
#include "Core/Basics/Math.h"

#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Floors the sum, so -1.7 gives -2, where MathRoundHalfUpToInt truncates and gives -1.
float MathRoundHalfUp(float val) {
    return std::floor(val + 0.5f);
}

int32_t MathFloorToIntWide(float val) {
    return static_cast<int32_t>(std::floor(val));
}

uint32_t MathCeilToUnsignedWide(float val) {
    ASSERT(val > -1);
    return static_cast<uint32_t>(static_cast<int64_t>(std::ceil(val)));
}

float MathRcp(float x) {
#if defined(__SSE__)
    const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
#else
    const float r = 1.0f / x;
#endif
    // If r is off by a factor of 1 + e, this leaves a factor of 1 - e * e. An x of 0 gives NaN,
    // since r is then infinite.
    return r * (2.0f - x * r);
}

float MathLog(float x, float base) {
    ASSERT(x > 1.0e-10f);
    ASSERT(base > 0);
    // A base near 1 has a logarithm near 0, which would blow up the quotient.
    ASSERT(!MathEquals(base, 1.0f, 0.001f));
    return std::log(x) / std::log(base);
}

float MathAcosClamped(float x) {
    return std::acos(MathClamp(x, -1.0f, 1.0f));
}

float MathAsinClamped(float x) {
    return std::asin(MathClamp(x, -1.0f, 1.0f));
}

void ByteSwap32Array(uint32_t count, uint32_t* words) {
    for (uint32_t i = 0; i < count; ++i)
        words[i] = __builtin_bswap32(words[i]);
}

//============================================================================
// Shape curves
//============================================================================

namespace {

float CurveP(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    return 21.174f * x2 - 1.0347f * x - 40.278f * x3 + 20.139f * x2 * x2;
}

float CurveQ(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    return 16.354f * x3 + 8.0606f * x - 20.059f * x2 - 4.3561f * x2 * x2;
}

float CurveR(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    return 42.667f * x3 + 9.3333f * x - 30.667f * x2 - 21.333f * x2 * x2;
}

float CurveS(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    return 6.3333f * x - 11.4f * x2 + 5.0667f * x3;
}

float CurveT(float x) {
    const float x2 = x * x;
    const float x3 = x * x2;
    return 4.8f * x2 - 0.6f * x - 3.2f * x3;
}

float Triangle(float x) {
    return 1.0f - MathAbs(2.0f * (x - 0.5f));
}

float Curve0(float) {
    return 1.0f;
}
float Curve1(float x) {
    return x;
}
float Curve2(float x) {
    return CurveP(x);
}
// The offset and the scale add up to 1, so a peak of 1 stays at 1 while a value of 0 rises to
// 0.25.
float Curve3(float x) {
    return 0.25f + 0.75f * CurveP(x);
}
float Curve4(float x) {
    return 0.5f + 0.5f * CurveP(x);
}
float Curve5(float x) {
    return 0.75f + 0.25f * CurveP(x);
}
float Curve6(float x) {
    return CurveQ(x);
}
float Curve7(float x) {
    return CurveR(x);
}
float Curve8(float x) {
    return CurveS(x);
}
float Curve9(float x) {
    return x * x;
}
float Curve10(float x) {
    const float x2 = x * x;
    return x2 * x2;
}
float Curve11(float x) {
    return CurveT(x);
}
float Curve12(float x) {
    return 0.25f + 0.75f * CurveT(x);
}
float Curve13(float x) {
    return 0.5f + 0.5f * CurveT(x);
}
float Curve14(float x) {
    return 0.75f + 0.25f * CurveT(x);
}
float Curve15(float x) {
    const float t = Triangle(x);
    return t * t;
}
float Curve16(float x) {
    const float t = Triangle(x);
    const float t2 = t * t;
    return t2 * t2;
}
float Curve17(float x) {
    return Triangle(x);
}

using FCurve = float (*)(float);

// The position is the index passed to MathCurve, so the order must stay. A missing entry would be
// a null pointer.
const FCurve s_curves[MATH_CURVE_COUNT] = {
    Curve0,  Curve1,  Curve2,  Curve3,  Curve4,  Curve5,  Curve6,  Curve7,  Curve8,
    Curve9,  Curve10, Curve11, Curve12, Curve13, Curve14, Curve15, Curve16, Curve17,
};

}  // namespace

float MathCurve(uint32_t index, float x) {
    ASSERT(index < MATH_CURVE_COUNT);
    return s_curves[index](x);
}

//============================================================================
// Half floats
//============================================================================

uint16_t MathFloatToHalf(float x) {
    const uint32_t f = std::bit_cast<uint32_t>(x);
    const uint32_t sign = (f >> 16) & 0x8000;
    const uint32_t m = f & 0x7FFFFFFF;
    // 131040 (0x47FFF000) is midway between 131008 and the next step up, so it and anything larger
    // saturates, infinities and NaNs included.
    if (m > 0x47FFEFFF)
        return static_cast<uint16_t>(sign | 0x7FFF);
    uint32_t v;
    if (m > 0x387FFFFF) {
        // Moves the exponent bias from 127 to 15: 112 << 23 is 0x38000000.
        v = m - 0x38000000;
    } else {
        const uint32_t exponent = m >> 23;
        if (exponent <= 101)
            return static_cast<uint16_t>(sign);
        v = (0x800000 | (m & 0x7FFFFF)) >> (113 - exponent);
    }
    // Adds just under half a step, plus one when the lowest kept bit is set, so ties go to even. A
    // carry out of the mantissa correctly raises the exponent. For 1 + 3 x 2^-11, v is 0x07803000
    // and gives 0x3C02.
    v = (v + 0x0FFF + ((v >> 13) & 1)) >> 13;
    return static_cast<uint16_t>(sign | (v & 0x7FFF));
}

float MathHalfToFloat(uint16_t h) {
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000) << 16;
    uint32_t m = h & 0x03FF;
    int32_t e = (h >> 10) & 0x1F;
    if (!e) {
        // Without this exit the loop below would never find a set bit.
        if (!m)
            return std::bit_cast<float>(sign);
        e = 1;
        // Shifts up to the leading one: h = 1 takes 10 shifts, e ends at -9, and the exponent
        // field of 103 means 2^-24.
        do {
            --e;
            m <<= 1;
        } while (!(m & 0x400));
        m &= 0x3FF;
    }
    return std::bit_cast<float>(sign | (static_cast<uint32_t>(e + 112) << 23) | (m << 13));
}
