#pragma once
// Checks of what the program's start-up table builds. The table runs once
// per process, so each check runs in a child: before() must hold before the
// table has run, after() once it has (as far as the test program links it).

#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace TestSupport {

template <typename Before, typename After>
void ExpectStartUpBuilds(Before before, After after) {
    EXPECT_EXIT(
        {
            bool ok = before();
            StartupRun();
            ok = ok && after();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// An entry of the program's table, by name, that has not run yet.
inline bool StartUpEntryWaits(const char* name) {
    const CStartupEntry* entry = StartupTable()->Find(name);
    return entry && !entry->HasRun();
}

inline bool StartUpEntryRan(const char* name) {
    const CStartupEntry* entry = StartupTable()->Find(name);
    return entry && entry->HasRun();
}

}  // namespace TestSupport
