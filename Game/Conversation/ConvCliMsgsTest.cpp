/*
 * Pins the conversation messages' tables by their ids, counts and hashes, and checks that
 * registering them puts each schema on the game channel.
 */
#include "Game/Conversation/ConvCliMsgs.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

TEST(ConvCliMsgs, TablesInOrderWordForWord) {
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = ConvCliGetMsgSendTable(&sendCount);
    EXPECT_EQ(2u, sendCount);
    EXPECT_EQ((std::vector<uint32_t>{0x4D, 0x4E}),
              Ids(send, sendCount));
    EXPECT_EQ(0xF7D4E2BFu, Fnv(send, sendCount));
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = ConvCliGetMsgRecvTable(&recvCount);
    EXPECT_EQ(9u, recvCount);
    EXPECT_EQ((std::vector<uint32_t>{0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0x1F5}),
              Ids(recv, recvCount));
    EXPECT_EQ(0x2F4CDE2Fu, Fnv(recv, recvCount));
    // The line message 0x108 is also compared word by word, so a failure shows which word of its
    // schema changed, where a hash shows only that something did.
    EXPECT_EQ((std::vector<uint32_t>{0x108, 0x404, 0x404, 0x404, 0x404, 0x104, 0x404, 0x404, 0x404, 0x404, 0x104,
                                     0x20017, 0x404, 0x404, 0x4017, 0x8017}),
              Words(recv, recvCount, 0x108));
}

// Every schema passes the message layer's checks and lands under its id on
// the game server's channel; a second call registers nothing twice.
TEST(ConvCliMsgs, RegisterOnTheGameChannelOnce) {
    ConvCliRegisterMsgs();
    // Registration has to bear repeating: ConvTest::CScope registers each time one is built, and
    // the module's start-up code registers as well.
    ConvCliRegisterMsgs();
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = ConvCliGetMsgSendTable(&sendCount);
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = ConvCliGetMsgRecvTable(&recvCount);
    TestSupport::ExpectOnChannel(MSG_PROTOCOL_GAME, send, sendCount, recv, recvCount, true);
}

}  // namespace
