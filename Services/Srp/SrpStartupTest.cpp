#include "Services/Srp/Srp.h"

#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

// The program's start-up builds the group itself, so that no login pays
// for it.
TEST(SrpStartupDeathTest, GroupValuesAreBuiltBeforeTheClientStarts) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Services.SrpGroup"); },
                                     [] { return TestSupport::StartUpEntryRan("Services.SrpGroup"); });
}

}  // namespace
