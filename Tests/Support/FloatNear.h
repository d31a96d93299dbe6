#pragma once
// Compares computed floating-point values: equal up to the rounding of the
// computation, whatever path the processor's maths library takes in the
// last bits. Floats agree to 1e-5 and doubles to 1e-9, relative to the
// larger magnitude once it passes 1. Tests that care about a coarser
// tolerance say so with EXPECT_NEAR. Values are taken by copy, so that
// fields of packed records can be compared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <type_traits>

namespace TestSupport {

template <typename A, typename B>
testing::AssertionResult FloatNear(const char* aText, const char* bText, A a, B b) {
    constexpr bool wide = std::is_same_v<A, double> || std::is_same_v<B, double> ||
                          std::is_same_v<A, long double> || std::is_same_v<B, long double>;
    const double x = static_cast<double>(a), y = static_cast<double>(b);
    const double tolerance = (wide ? 1e-9 : 1e-5) * std::max({1.0, std::fabs(x), std::fabs(y)});
    if (x == y || std::fabs(x - y) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::setprecision(wide ? 17 : 9) << aText << " is " << x << " and "
                                       << bText << " is " << y << ": they differ by " << std::fabs(x - y)
                                       << ", more than " << tolerance;
}

}  // namespace TestSupport

#define EXPECT_FLOAT_NEAR(a, b) EXPECT_PRED_FORMAT2(::TestSupport::FloatNear, a, b)
#define ASSERT_FLOAT_NEAR(a, b) ASSERT_PRED_FORMAT2(::TestSupport::FloatNear, a, b)
