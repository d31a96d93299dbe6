#include "Services/PortalCli/PortalCliTokens.h"

#include "Core/Basics/Str.h"
#include "Services/PortalCli/PortalCliTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::ExpectRows;

TEST(PortalCliTokens, EveryTableHasItsRows) {
    ExpectRows(PortalCliGetAccountRequestTable(), PORTAL_CLI_ACCOUNT_REQUEST_ROWS, 30);
    ExpectRows(PortalCliGetAuthzRequestTable(), PORTAL_CLI_AUTHZ_REQUEST_ROWS, 2);
    ExpectRows(PortalCliGetChannelRequestTable(), PORTAL_CLI_CHANNEL_REQUEST_ROWS, 7);
    ExpectRows(PortalCliGetGroupRequestTable(), PORTAL_CLI_GROUP_REQUEST_ROWS, 4);
}

// The account requests are not in value order.
TEST(PortalCliTokens, RequestNames) {
    const struct {
        const char* name;
        uint32_t value;
    } cases[] = {{"BanUser", 1},        {"ChangeMyPassword", 6},  {"ChangeLoginName", 2},
                 {"RequestGameToken", 25}, {"ResendMail", 26},    {"SetRole", 30}};
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_TRUE(TokenTableFind(PortalCliGetAccountRequestTable(), c.name, &value)) << c.name;
        EXPECT_EQ(c.value, value) << c.name;
        const char* key = nullptr;
        EXPECT_TRUE(TokenTableFindName(PortalCliGetAccountRequestTable(), c.value, &key));
        EXPECT_STREQ(c.name, key);
    }
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(PortalCliGetAuthzRequestTable(), "waitforauthz", &value));
    EXPECT_EQ(2u, value);
    // The same word has its own value in each service's table.
    EXPECT_TRUE(TokenTableFind(PortalCliGetChannelRequestTable(), "SetRole", &value));
    EXPECT_EQ(6u, value);
    EXPECT_TRUE(TokenTableFind(PortalCliGetGroupRequestTable(), "SetRole", &value));
    EXPECT_EQ(4u, value);
    EXPECT_FALSE(TokenTableFindName(PortalCliGetGroupRequestTable(), 0, nullptr));
}

}  // namespace
