#include "Core/Common/Startup.h"
#include "Services/Srp/Srp.h"

#include <gtest/gtest.h>

namespace {

TEST(SrpStartup, GroupValuesAreBuiltBeforeTheClientStarts) {
    const CStartupEntry* entry = StartupTable()->Find("Services.SrpGroup");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_SERVICES_SRP, entry->Order());
    EXPECT_EQ(STARTUP_GROUP_LATE, entry->Group());
    // Idempotent: a client made afterwards uses the same group.
    EXPECT_EQ(nullptr, entry->Init()());
    EXPECT_EQ(nullptr, entry->Init()());
}

}  // namespace
