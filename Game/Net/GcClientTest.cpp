#include "Game/Net/GcClient.h"

#include "Services/NetErr/NetErrInfo.h"

#include <gtest/gtest.h>

namespace {

// Without a connection nothing is sent, and the caller hears so.
TEST(GcClient, BuiltInClientReportsNoConnection) {
    const NetErrInfo* error = GcClient()->AccountCommand38(1);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, static_cast<uint32_t>(NET_ERR_DISCONNECTED));
    EXPECT_FALSE(GcClient()->SendGameBytes("x", 1));
}

}  // namespace
