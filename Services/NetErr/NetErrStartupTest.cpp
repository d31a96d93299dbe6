#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Services/NetErr/NetErrName.h"

#include <gtest/gtest.h>

namespace {

TEST(NetErrStartup, SortsTheNamesBeforeTheClientStarts) {
    const CStartupEntry* entry = StartupTable()->Find("Services.NetErrNames");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(STARTUP_SERVICES_NET_ERR, entry->Order());
    EXPECT_EQ(nullptr, entry->Init()());
    EXPECT_EQ(0, StrCmp(u"ErrLockPending", NetErrGetName(1005)));
}

}  // namespace
