/*
 * Pins down which pairs FloatNear accepts and refuses, for doubles, floats, vectors and optionals.
 * It is called directly with dummy names, not through EXPECT_FLOAT_NEAR, so that a refusal can be
 * the expected result.
 */
#include "Tests/Support/FloatNear.h"

#include <limits>

namespace {

using TestSupport::FloatNear;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr float kInfF = std::numeric_limits<float>::infinity();

struct Case {
    const char* what;
    double a, b;
    bool near;
};

TEST(FloatNearTest, AgreesWithinTheRoundingAndNoFurther) {
    // Below magnitude 1 the bound stays at 1e-9; at 1e6 it grows to 1e-9 * 1e6 = 1e-3, so a gap of
    // 5e-4 passes and 5e-3 fails.
    const Case cases[] = {
        {"equal", 0.25, 0.25, true},
        {"within 1e-9 below one", 0.5, 0.5 + 5e-10, true},
        {"past 1e-9 below one", 0.5, 0.5 + 5e-9, false},
        {"relative once past one", 1e6, 1e6 + 5e-4, true},
        {"past the relative bound", 1e6, 1e6 + 5e-3, false},
        {"both infinite, one sign", kInf, kInf, true},
        {"infinities of both signs", kInf, -kInf, false},
        {"a large value and infinity", 1e300, kInf, false},
        {"zero and infinity", 0.0, kInf, false},
        {"infinity and zero", -kInf, 0.0, false},
        {"not a number and a value", kNan, 1.0, false},
        {"a value and not a number", 1.0, kNan, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(FloatNear("a", "b", c.a, c.b)), c.near) << c.what;
}

TEST(FloatNearTest, FloatsTakeTheCoarserToleranceAndKeepInfinityApart) {
    EXPECT_TRUE(FloatNear("a", "b", 0.5f, 0.5f + 5e-6f));
    EXPECT_FALSE(FloatNear("a", "b", 0.5f, 0.5f + 5e-5f));
    EXPECT_TRUE(FloatNear("a", "b", kInfF, kInfF));
    // The infinite operand makes the tolerance infinite too, and inf <= inf holds, so only the
    // finiteness check refuses this pair.
    EXPECT_FALSE(FloatNear("a", "b", 3.0e38f, kInfF));
}

TEST(FloatNearTest, SequencesAgreeInLengthAndEveryElement) {
    EXPECT_TRUE(FloatNear("a", "b", std::vector<double>{1.0, 2.0}, std::vector<double>{1.0, 2.0}));
    EXPECT_FALSE(FloatNear("a", "b", std::vector<double>{1.0}, std::vector<double>{1.0, 2.0}));
    // The lengths match here, so the refusal has to come from the second element.
    EXPECT_FALSE(FloatNear("a", "b", std::vector<double>{1.0, 2.0}, std::vector<double>{1.0, kInf}));
    // An empty optional is refused before any values are compared.
    EXPECT_FALSE(FloatNear("a", "b", std::optional<double>{}, 1.0));
    EXPECT_TRUE(FloatNear("a", "b", std::optional<double>{2.0}, 2.0));
}

}  // namespace
