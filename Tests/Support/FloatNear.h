#pragma once
// Compares computed floating-point values: equal up to the rounding of the
// computation, whatever path the processor's maths library takes in the
// last bits. Floats agree to 1e-5 and doubles to 1e-9, relative to the
// larger magnitude once it passes 1; vectors and arrays agree element by
// element. Tests that care about a coarser tolerance say so with
// EXPECT_NEAR. An infinity is near only the same infinity, and not a number
// is near nothing. Values are taken by copy, so that fields of packed
// records can be compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <optional>
#include <type_traits>
#include <vector>

namespace TestSupport {

template <typename A, typename B>
testing::AssertionResult FloatNear(const char* aText, const char* bText, A a, B b) {
    constexpr bool wide = std::is_same_v<A, double> || std::is_same_v<B, double> ||
                          std::is_same_v<A, long double> || std::is_same_v<B, long double>;
    const double x = static_cast<double>(a), y = static_cast<double>(b);
    const double tolerance = (wide ? 1e-9 : 1e-5) * std::max({1.0, std::fabs(x), std::fabs(y)});
    if (x == y || (std::isfinite(x) && std::isfinite(y) && std::fabs(x - y) <= tolerance))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::setprecision(wide ? 17 : 9) << aText << " is " << x << " and "
                                       << bText << " is " << y << ": they differ by " << std::fabs(x - y)
                                       << ", more than " << tolerance;
}

// Sequences of values agree in length and element by element.
template <typename A, typename B>
testing::AssertionResult FloatNear(const char* aText, const char* bText, const std::vector<A>& a,
                                   const std::vector<B>& b) {
    if (a.size() != b.size())
        return testing::AssertionFailure() << aText << " has " << a.size() << " values and " << bText << " has "
                                           << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        const testing::AssertionResult near = FloatNear(aText, bText, a[i], b[i]);
        if (!near)
            return testing::AssertionFailure() << "at " << i << ": " << near.message();
    }
    return testing::AssertionSuccess();
}

template <typename A, size_t N, typename B, size_t M>
testing::AssertionResult FloatNear(const char* aText, const char* bText, const std::array<A, N>& a,
                                   const std::array<B, M>& b) {
    return FloatNear(aText, bText, std::vector<A>(a.begin(), a.end()), std::vector<B>(b.begin(), b.end()));
}

// A value that may be missing is compared once it is there.
template <typename A, typename B>
testing::AssertionResult FloatNear(const char* aText, const char* bText, const std::optional<A>& a, const B& b) {
    if (!a)
        return testing::AssertionFailure() << aText << " has no value";
    return FloatNear(aText, bText, *a, b);
}

}  // namespace TestSupport

#define EXPECT_FLOAT_NEAR(a, b) EXPECT_PRED_FORMAT2(::TestSupport::FloatNear, a, b)
#define ASSERT_FLOAT_NEAR(a, b) ASSERT_PRED_FORMAT2(::TestSupport::FloatNear, a, b)
