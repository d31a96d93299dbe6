#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Services/NetErr/NetErrName.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program's start-up sorts the table, so that lookups from any thread
// find it sorted; in a child, since the table runs once per process.
TEST(NetErrStartupDeathTest, SortsTheNamesBeforeTheClientStarts) {
    EXPECT_EXIT(
        {
            const CStartupEntry* entry = StartupTable()->Find("Services.NetErrNames");
            bool ok = entry && !entry->HasRun();
            StartupRun();
            ok = ok && entry->HasRun() && !StrCmp(u"ErrLockPending", NetErrGetName(1005)) &&
                 !StrCmp(u"ErrUnknown", NetErrGetName(1004000));
            StartupExit();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
