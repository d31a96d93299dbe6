#include "Game/Account/AcctCliMsgs.h"

#include "Game/Account/AcctCli.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

TEST(AcctCliMsgs, TablesInOrderWordForWord) {
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = AcctCliGetMsgRecvTable(&recvCount);
    EXPECT_EQ(2u, recvCount);
    EXPECT_EQ((std::vector<uint32_t>{0x6, 0x7}),
              Ids(recv, recvCount));
    EXPECT_EQ(0xE4C37D39u, Fnv(recv, recvCount));
    EXPECT_EQ((std::vector<uint32_t>{0x7, 0x7A17}),
              Words(recv, recvCount, 0x7));
}

// Every schema passes the message layer's checks and lands under its id on
// the game server's channel; a second call registers nothing twice.
TEST(AcctCliMsgs, RegisterOnTheGameChannelOnce) {
    AcctCliRegisterMsgs();
    AcctCliRegisterMsgs();
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = AcctCliGetMsgRecvTable(&recvCount);
    TestSupport::ExpectOnChannel(MSG_PROTOCOL_GAME, recv, recvCount, false);
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    // Messages 6 and 7 go to the module's handlers, into structures of the id
    // and three numbers or 122 characters.
    const Msg::CmdRecvEntry* value = channel->GetCmdRecv(ACCT_CLI_MSG_VALUE);
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(AcctCliRecvValue, value->dispatch);
    EXPECT_EQ(sizeof(AcctCliValueMsg), value->structBytes);
    const Msg::CmdRecvEntry* text = channel->GetCmdRecv(ACCT_CLI_MSG_TEXT);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(AcctCliRecvText, text->dispatch);
    EXPECT_EQ(sizeof(AcctCliTextMsg), text->structBytes);
    MsgChannelRelease(channel);
}

}  // namespace
