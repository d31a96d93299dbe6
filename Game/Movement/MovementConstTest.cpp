/*
 * Compares the filled angle table with known values to within 1e-6, and hands the start-up check
 * two predicates: cos45 still zero, and cos45 near 0.7071.
 */
#include "Game/Movement/MovementConst.h"

#include "Core/Common/Startup.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MovementConst, AnglesHaveTheirValues) {
    const CStartupEntry* entry = StartupTable()->Find("Game.MovementConst");
    ASSERT_NE(nullptr, entry);
    // Init() yields the start-up function and the second call runs it, so the table is filled
    // before it is read.
    entry->Init()();
    const MovementAngles* a = MovementGetAngles();
    const struct {
        const char* name;
        float value;
        double expected;
    } cases[] = {
        {"cos45", a->cos45, 0.70710678},   {"cos30", a->cos30, 0.86602540},     {"sin45", a->sin45, 0.70710678},
        {"sin30", a->sin30, 0.5},          {"cos30Turn", a->cos30Turn, 0.86602540},
        {"cos7_5", a->cos7_5, 0.99144486}, {"cos1", a->cos1, 0.99984770},
        {"cos30TurnCopy", a->cos30TurnCopy, 0.86602540},
    };
    // A wrong row is reported by name and the loop goes on.
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, c.value, 1e-6) << c.name;
}

TEST(MovementConstStartupDeathTest, StartUpSetsTheAngles) {
    TestSupport::ExpectStartUpBuilds([] { return MovementGetAngles()->cos45 == 0.0f; },
                                     [] { return std::fabs(MovementGetAngles()->cos45 - 0.70710678) < 1e-6; });
}

}  // namespace
