#include "Game/DynEvent/EvtCliMsgs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// FNV-1a over each schema's word count and words, in table order.
template <typename DEF>
uint32_t Fnv(const DEF* defs, uint32_t count) {
    uint32_t hash = 0x811C9DC5u;
    auto mix = [&hash](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 0x01000193u;
        }
    };
    for (uint32_t i = 0; i < count; ++i) {
        mix(defs[i].count);
        for (uint32_t w = 0; w < defs[i].count; ++w)
            mix(defs[i].cmds[w]);
    }
    return hash;
}

template <typename DEF>
std::vector<uint32_t> Ids(const DEF* defs, uint32_t count) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < count; ++i)
        ids.push_back(defs[i].cmds[0]);
    return ids;
}

template <typename DEF>
std::vector<uint32_t> Words(const DEF* defs, uint32_t count, uint32_t msgId) {
    for (uint32_t i = 0; i < count; ++i)
        if (defs[i].cmds[0] == msgId)
            return std::vector<uint32_t>(defs[i].cmds, defs[i].cmds + defs[i].count);
    return {};
}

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
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    uint32_t recvCount = 0;
    const MsgCmdRecvDef* recv = EvtCliGetMsgRecvTable(&recvCount);
    for (uint32_t i = 0; i < recvCount; ++i) {
        const Msg::CmdRecvEntry* entry = channel->GetCmdRecv(recv[i].cmds[0]);
        ASSERT_NE(nullptr, entry) << i;
        EXPECT_EQ(recv[i].cmds, entry->cmds);
        EXPECT_EQ(recv[i].count, entry->count);
        EXPECT_EQ(1, entry->dispatch(nullptr, nullptr));
    }
    MsgChannelRelease(channel);
}

}  // namespace
