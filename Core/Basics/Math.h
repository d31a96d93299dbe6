#pragma once
// Scalar math: fast float-to-integer conversions with range checks, bit
// positions, selection, easing and shape curves, and half floats.
//
// The fast conversions rely on the rounding mode staying at round to nearest,
// ties to even: adding 1.75 x 2^23 (1.5 x 2^23 for the unsigned forms) puts the
// whole part of the value into the low mantissa bits of the sum.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"

#include <bit>
#include <type_traits>

constexpr float MATH_FAST_ROUND_SIGNED = 14680064.0f;    // 1.75 x 2^23
constexpr float MATH_FAST_ROUND_UNSIGNED = 12582912.0f;  // 1.5 x 2^23
constexpr uint32_t MATH_CURVE_COUNT = 18;

// Whole-number rounding for |val| <= 0x1FFFFF, ties to even.
inline int32_t MathRoundToInt(float val) {
    ASSERT(val >= -0x001FFFFF);
    ASSERT(val <= 0x001FFFFF);
    const float sum = val + MATH_FAST_ROUND_SIGNED;
    return static_cast<int32_t>(std::bit_cast<uint32_t>(sum) & 0x003FFFFF) - 0x00200000;
}

inline float MathRound(float val) {
    return static_cast<float>(MathRoundToInt(val));
}

inline int32_t MathFloorToInt(float val) {
    const int32_t r = MathRoundToInt(val);
    return static_cast<float>(r) > val ? r - 1 : r;
}

inline int32_t MathCeilToInt(float val) {
    const int32_t r = MathRoundToInt(val);
    return static_cast<float>(r) < val ? r + 1 : r;
}

inline float MathFloor(float val) {
    return static_cast<float>(MathFloorToInt(val));
}

inline float MathCeil(float val) {
    return static_cast<float>(MathCeilToInt(val));
}

// Unsigned forms for -0.5 <= val <= 0x3FFFFF.
inline uint32_t MathRoundToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    const float sum = val + MATH_FAST_ROUND_UNSIGNED;
    return std::bit_cast<uint32_t>(sum) & 0x003FFFFF;
}

inline uint32_t MathCeilToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    ASSERT(val <= 0x003FFFFF);
    const uint32_t r = std::bit_cast<uint32_t>(val + MATH_FAST_ROUND_UNSIGNED) & 0x003FFFFF;
    return static_cast<float>(r) < val ? r + 1 : r;
}

inline uint32_t MathFloorToUnsigned(float val) {
    ASSERT(val >= 0);
    ASSERT(val <= 0x003FFFFF);
    const uint32_t r = std::bit_cast<uint32_t>(val + MATH_FAST_ROUND_UNSIGNED) & 0x003FFFFF;
    return static_cast<float>(r) > val ? r - 1 : r;
}

// val + 0.5 truncated toward zero.
inline uint32_t MathRoundHalfUpToUnsigned(float val) {
    ASSERT(val >= -0.5f);
    return static_cast<uint32_t>(val + 0.5f);
}

// val + 0.5 truncated toward zero, so -1.7 gives -1.
inline int32_t MathRoundHalfUpToInt(float val) {
    return static_cast<int32_t>(val + 0.5f);
}

// Forms through the C runtime, for values beyond 2^21.
float MathRoundHalfUp(float val);
int32_t MathFloorToIntWide(float val);
uint32_t MathCeilToUnsignedWide(float val);

// Bit positions; the argument must not be 0.
inline uint32_t MathHighBitPos(uint32_t val) {
    return 31u - static_cast<uint32_t>(__builtin_clz(val));
}

inline uint32_t MathLowBitPos(uint32_t val) {
    return static_cast<uint32_t>(__builtin_ctz(val));
}

// True for 0 and for every power of two.
template <typename T>
constexpr bool MathIsPow2(T val) {
    static_assert(std::is_integral_v<T>);
    return (val & (val - 1)) == 0;
}

// b when a - b is at least 0, else a (a NaN difference gives a).
inline float MathMinF(float a, float b) {
    return (a - b >= 0.0f) ? b : a;
}

// a when a - b is at least 0, else b (a NaN difference gives b).
inline float MathMaxF(float a, float b) {
    return (a - b >= 0.0f) ? a : b;
}

// max(a, max(b, max(c, d))).
inline float MathMax4(const float* a, const float* b, const float* c, const float* d) {
    return MathMaxF(*a, MathMaxF(*b, MathMaxF(*c, *d)));
}

// c when a > b, else d.
inline float MathSelectIfGreater(float a, float b, float c, float d) {
    const uint32_t mask = 0u - static_cast<uint32_t>(a > b);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(c) & mask) | (std::bit_cast<uint32_t>(d) & ~mask));
}

// The upper bound first, then the lower one.
template <typename T>
constexpr T MathClamp(T x, std::type_identity_t<T> lo, std::type_identity_t<T> hi) {
    const T upper = (x > hi) ? hi : x;
    return (lo > upper) ? lo : upper;
}

inline float MathSign(float x) {
    if (x == 0.0f)
        return 0.0f;
    return (x > 0.0f) ? 1.0f : -1.0f;
}

inline float MathAbs(float x) {
    return __builtin_fabsf(x);
}

inline float MathSqrt(float x) {
    return __builtin_sqrtf(x);
}

// x minus its truncation, keeping the sign: -1.25 gives -0.25.
inline float MathFrac(float x) {
    return x - __builtin_truncf(x);
}

// True when a and b differ by at most epsilon.
inline bool MathEquals(float a, float b, float epsilon) {
    return MathAbs(a - b) <= epsilon;
}

// 1/x from the hardware estimate refined by one Newton step.
float MathRcp(float x);

// ln x / ln base.
float MathLog(float x, float base);

// 0 below edge0, 1 from edge1 on, the cubic smooth step between.
inline float MathSmoothStep(float x, float edge0, float edge1) {
    if (edge0 > x)
        return 0.0f;
    if (x >= edge1)
        return 1.0f;
    const float t = (x - edge0) / (edge1 - edge0);
    return t * t * (3.0f - 2.0f * t);
}

// The cubic Bezier with control values 0, 0, 1, 1.
inline float MathBezierEase(float t) {
    const float t2 = t * t;
    return 3.0f * t2 * (1.0f - t) + t2 * t;
}

// The shape curve of the index (0 to MATH_CURVE_COUNT - 1) at x.
float MathCurve(uint32_t index, float x);

// acos / asin of x clamped to [-1, 1].
float MathAcosClamped(float x);
float MathAsinClamped(float x);

// Reverses the byte order of each of count words in place.
void ByteSwap32Array(uint32_t count, uint32_t* words);

// Half floats without infinities or NaNs: exponent 31 is ordinary, the
// largest magnitude is 131008 (0x7FFF).
uint16_t MathFloatToHalf(float x);
float MathHalfToFloat(uint16_t h);
