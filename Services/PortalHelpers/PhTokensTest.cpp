#include "Services/PortalHelpers/PhTokens.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Services/PortalHelpers/PhTokenRows.h"

#include "Tests/Support/TokenTableCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

using TestSupport::ExpectRows;

template <typename C>
std::basic_string<C> Key(const TTokenTable<C>* table, uint32_t value) {
    const C* key = nullptr;
    return TokenTableFindName(table, value, &key) ? std::basic_string<C>(key) : std::basic_string<C>();
}

TEST(PhTokens, EveryTableHasItsRows) {
    ExpectRows(PhGetGateMsgTable(), PH_GATE_MSG_ROWS, 4);
    ExpectRows(PhGetServiceTable(), PH_SERVICE_ROWS, 10);
    ExpectRows(PhGetServerTypeTableA(), PH_SERVER_TYPE_ROWS_A, 59);
    ExpectRows(PhGetServerTypeTable(), PH_SERVER_TYPE_ROWS, 59);
    ExpectRows(PhGetPresenceRequestTable(), PH_PRESENCE_REQUEST_ROWS, 6);
    ExpectRows(PhGetPresenceStateTable(), PH_PRESENCE_STATE_ROWS, 3);
    ExpectRows(PhGetChannelRequestTable(), PH_CHANNEL_REQUEST_ROWS, 7);
    ExpectRows(PhGetChannelMsgTable(), PH_CHANNEL_MSG_ROWS, 2);
    ExpectRows(PhGetGroupRequestTable(), PH_GROUP_REQUEST_ROWS, 7);
}

// "ConfigSrv" stands twice: its keyword finds the first row, and both of
// its values name it. "GuildSrv" and "ReplicationSrv" swap their places.
TEST(PhTokens, ServerTypesInBothWidths) {
    const TokenTableA* narrow = PhGetServerTypeTableA();
    const TokenTable* wide = PhGetServerTypeTable();
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(narrow, "ConfigSrv", &value));
    EXPECT_EQ(21u, value);
    EXPECT_TRUE(TokenTableFind(wide, u"configsrv", &value));
    EXPECT_EQ(21u, value);
    EXPECT_EQ("ConfigSrv", Key(narrow, 36));
    EXPECT_EQ(u"ConfigSrv", Key(wide, 36));
    EXPECT_EQ("ConfigSrv", Key(narrow, 21));
    EXPECT_EQ("GuildSrv", Key(narrow, 39));
    EXPECT_EQ(u"ReplicationSrv", Key(wide, 38));
    EXPECT_EQ("FileSrv", Key(narrow, 1));
    EXPECT_EQ(u"TradeSrv", Key(wide, 59));
    EXPECT_FALSE(TokenTableFindName(narrow, 0, nullptr));
    EXPECT_FALSE(TokenTableFindName(wide, 60, nullptr));
}

TEST(PhTokens, NamesOnTheWire) {
    uint32_t value = 0;
    EXPECT_TRUE(TokenTableFind(PhGetServiceTable(), "Game.vlm.Econ", &value));
    EXPECT_EQ(10u, value);
    EXPECT_EQ("Auth2f", Key(PhGetServiceTable(), 2));
    // Presence requests: two values stand out of row order.
    EXPECT_EQ("SetStatus", Key(PhGetPresenceRequestTable(), 3));
    EXPECT_EQ("SetUserData", Key(PhGetPresenceRequestTable(), 4));
    EXPECT_EQ("away", Key(PhGetPresenceStateTable(), 2));
    EXPECT_EQ("JoinExisting", Key(PhGetChannelRequestTable(), 3));
    EXPECT_EQ("Talk", Key(PhGetChannelMsgTable(), 2));
    EXPECT_FALSE(TokenTableFindName(PhGetChannelMsgTable(), 0, nullptr));
    EXPECT_EQ("GroupInfo", Key(PhGetGroupRequestTable(), 7));
    EXPECT_EQ("Whisper", Key(PhGetGateMsgTable(), 4));
    EXPECT_FALSE(TokenTableFind(PhGetGroupRequestTable(), "Talk", nullptr));
}

// After the program's start-up, and gone after its exit; run in a child, as
// both last for the process.
TEST(PhTokensDeathTest, BuiltAtStartUpAndFreedAtExit) {
    EXPECT_EXIT(
        {
            StartupRun();
            uint32_t value = 0;
            const TokenTableA* types = PhGetServerTypeTableA();
            bool ok = types->IsBuilt() && TokenTableFind(types, "ConfigSrv", &value) && value == 21 &&
                      Key(types, 36) == "ConfigSrv";
            StartupExit();
            ok = ok && !PhGetServerTypeTableA()->IsBuilt() && !PhGetGroupRequestTable()->IsBuilt();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
