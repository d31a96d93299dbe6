#include "Core/Common/Startup.h"
#include "Services/Srp/Srp.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program's start-up (as far as this program links it) builds the group
// itself, so that no login pays for it; in a child, since the table runs
// once per process.
TEST(SrpStartupDeathTest, GroupValuesAreBuiltBeforeTheClientStarts) {
    EXPECT_EXIT(
        {
            const CStartupEntry* entry = StartupTable()->Find("Services.SrpGroup");
            bool ok = entry && !entry->HasRun();
            StartupRun();
            ok = ok && entry->HasRun();
            StartupExit();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
