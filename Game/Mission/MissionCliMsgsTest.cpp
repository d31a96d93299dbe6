/*
 * Pins the mission module's send and receive message tables and how they reach the game channel.
 * The first test compares counts, id order and contents with fixed values, the second registers in
 * this process and inspects the channel, and the third runs the whole start-up in a child process.
 * A deliberate change to a table has to change the expected numbers here as well.
 */
#include "Game/Mission/MissionCliMsgs.h"

#include "Core/Common/Startup.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <vector>
#include <unistd.h>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

TEST(MissionCliMsgs, TablesInOrderWordForWord) {
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = MissionCliGetMsgSendTable(&sendCount);
    EXPECT_EQ(17u, sendCount);
    // Order counts as well as content: 0xA1 stands before 0x9F and 0xA0, so a table sorted by id
    // would fail here.
    EXPECT_EQ((std::vector<uint32_t>{
                  0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76,
                  0x77, 0xA1, 0x9F, 0xA0}),
              Ids(send, sendCount));
    EXPECT_EQ(0x0C583CB4u, Fnv(send, sendCount));
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = MissionCliGetMsgRecvTable(&recvCount);
    EXPECT_EQ(32u, recvCount);
    EXPECT_EQ((std::vector<uint32_t>{
                  0x173, 0x174, 0x175, 0x176, 0x177, 0x178, 0x179, 0x17A, 0x17B, 0x17C, 0x17D,
                  0x17E, 0x17F, 0x180, 0x181, 0x187, 0x182, 0x184, 0x183, 0x185, 0x186, 0x188,
                  0x189, 0x18A, 0x18B, 0x18C, 0x18D, 0x18E, 0x18F, 0x190, 0x230, 0x231}),
              Ids(recv, recvCount));
    EXPECT_EQ(0x31142DC6u, Fnv(recv, recvCount));
    // One receive schema is spelled out word by word, starting with its own id, so a change in it
    // shows which word differs.
    EXPECT_EQ((std::vector<uint32_t>{0x189, 0x404, 0x204, 0x204, 0x104, 0x104, 0x104, 0x20C, 0x104, 0x104, 0x104,
                                     0x104, 0x104, 0x104, 0x104, 0x204, 0x104, 0x3017}),
              Words(recv, recvCount, 0x189));
}

// Every schema passes the message layer's checks and lands under its id on
// the game server's channel; a second call registers nothing twice.
TEST(MissionCliMsgs, RegisterOnTheGameChannelOnce) {
    MissionCliRegisterMsgs();
    MissionCliRegisterMsgs();
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = MissionCliGetMsgSendTable(&sendCount);
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = MissionCliGetMsgRecvTable(&recvCount);
    TestSupport::ExpectOnChannel(MSG_PROTOCOL_GAME, send, sendCount, recv, recvCount, true);
}

// The program's start-up registers the tables; run in a child, as the
// registration lasts for the process.
TEST(MissionCliMsgsDeathTest, RegisteredAtStartUp) {
    // The child reports only through its exit code: 0 when both messages are found with their
    // counts of 9 and 4, otherwise 1.
    EXPECT_EXIT(
        {
            StartupRun();
            Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
            const bool ok = channel && channel->GetCmdSend(0x6E) && channel->GetCmdSend(0x6E)->count == 9 &&
                            channel->GetCmdRecv(0x231) && channel->GetCmdRecv(0x231)->count == 4;
            MsgChannelRelease(channel);
            StartupExit();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
