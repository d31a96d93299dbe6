#pragma once
// The movement tests' base: the movement code reads the start-up angle
// table, which a test run alone (as CTest runs each) must build itself.

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

namespace MovementTest {

class CAnglesFixture : public testing::Test {
protected:
    void SetUp() override {
        const CStartupEntry* entry = StartupTable()->Find("Game.MovementConst");
        ASSERT_NE(nullptr, entry);
        entry->Init()();
    }
};

}  // namespace MovementTest
