#include "Services/Srp/Srp.h"

#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

// The program's start-up builds the group itself, so that no login pays
// for it: nothing builds it before the table runs, and it is built once the
// table has run.
TEST(SrpStartupDeathTest, GroupValuesAreBuiltBeforeTheClientStarts) {
    TestSupport::ExpectStartUpBuilds(
        [] { return TestSupport::StartUpEntryWaits("Services.SrpGroup") && !SrpGroupIsBuiltForTest(); },
        [] { return TestSupport::StartUpEntryRan("Services.SrpGroup") && SrpGroupIsBuiltForTest(); });
}

}  // namespace
