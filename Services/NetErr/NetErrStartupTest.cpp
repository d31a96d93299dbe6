#include "Core/Basics/Str.h"
#include "Services/NetErr/NetErrName.h"

#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

// The program's start-up sorts the table, so that lookups from any thread
// find it sorted.
TEST(NetErrStartupDeathTest, SortsTheNamesBeforeTheClientStarts) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Services.NetErrNames"); },
                                     [] {
                                         return TestSupport::StartUpEntryRan("Services.NetErrNames") &&
                                                !StrCmp(u"ErrLockPending", NetErrGetName(1005)) &&
                                                !StrCmp(u"ErrUnknown", NetErrGetName(1004000));
                                     });
}

}  // namespace
