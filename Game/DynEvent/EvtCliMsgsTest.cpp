#include "Game/DynEvent/EvtCliMsgs.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

TEST(EvtCliMsgs, TablesInOrderWordForWord) {
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = EvtCliGetMsgRecvTable(&recvCount);
    EXPECT_EQ(21u, recvCount);
    EXPECT_EQ((std::vector<uint32_t>{
                  0x117, 0x118, 0x119, 0x11A, 0x11B, 0x11C, 0x11D, 0x11E, 0x3A, 0x11F, 0x120,
                  0x121, 0x122, 0x124, 0x123, 0x125, 0x126, 0x266, 0x127, 0x128, 0x129}),
              Ids(recv, recvCount));
    EXPECT_EQ(0x8525C910u, Fnv(recv, recvCount));
    EXPECT_EQ((std::vector<uint32_t>{0x121, 0x404, 0x3, 0x1, 0x1}),
              Words(recv, recvCount, 0x121));
}

// Every schema passes the message layer's checks and lands under its id on
// the game server's channel; a second call registers nothing twice.
TEST(EvtCliMsgs, RegisterOnTheGameChannelOnce) {
    EvtCliRegisterMsgs();
    EvtCliRegisterMsgs();
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = EvtCliGetMsgRecvTable(&recvCount);
    TestSupport::ExpectOnChannel(MSG_PROTOCOL_GAME, recv, recvCount, true);
}

}  // namespace
