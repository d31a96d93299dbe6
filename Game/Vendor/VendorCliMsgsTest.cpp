/*
 * Pins the vendor message tables to known contents and checks that registration puts them on the
 * game channel. The tables are read through the public getters, so the tests see the same
 * definitions that the message layer receives.
 */
#include "Game/Vendor/VendorCliMsgs.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

TEST(VendorCliMsgs, TablesInOrderWordForWord) {
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = VendorCliGetMsgSendTable(&sendCount);
    EXPECT_EQ(5u, sendCount);
    EXPECT_EQ((std::vector<uint32_t>{0x86, 0x87, 0x89, 0x8A, 0x8B}),
              Ids(send, sendCount));
    // The id list catches a missing or reordered row; the hash over the table also catches a
    // changed field command, so an intended schema change needs a new value here.
    EXPECT_EQ(0x8A37A2C6u, Fnv(send, sendCount));
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = VendorCliGetMsgRecvTable(&recvCount);
    EXPECT_EQ(12u, recvCount);
    EXPECT_EQ((std::vector<uint32_t>{
                  0x1E6, 0x1E7, 0x1E8, 0x1E9, 0x1EA, 0x1EB, 0x1EC, 0x1ED, 0x1EE, 0x1EF, 0x1F0,
                  0x1F1}),
              Ids(recv, recvCount));
    EXPECT_EQ(0x4CD65D6Fu, Fnv(recv, recvCount));
    // Spelled out in full because it is the longest schema and the one VendorCliRecvMsg copies
    // into its own structure.
    EXPECT_EQ((std::vector<uint32_t>{0x1E7, 0x404, 0x404, 0x404, 0x404, 0x404, 0x104, 0x4017, 0x20017}),
              Words(recv, recvCount, 0x1E7));
}

// Every schema passes the message layer's checks and lands under its id on
// the game server's channel; a second call registers nothing twice.
TEST(VendorCliMsgs, RegisterOnTheGameChannelOnce) {
    VendorCliRegisterMsgs();
    VendorCliRegisterMsgs();
    uint32_t sendCount = 0;
    const MsgCmdSendDef* send = VendorCliGetMsgSendTable(&sendCount);
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = VendorCliGetMsgRecvTable(&recvCount);
    TestSupport::ExpectOnChannel(MSG_PROTOCOL_GAME, send, sendCount, recv, recvCount, true);
}

}  // namespace
