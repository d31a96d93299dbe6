#pragma once
// Checks of message schema tables: the ids in order, one schema's words, a
// hash over every word that pins a whole table, and the tables as a channel
// holds them.

#include "Services/Msg/MsgSchema.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace TestSupport {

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

// Hands the entry's handler a message of only its id (the rest of the
// structure zero), as the message layer does; the handler's result.
template <typename ENTRY>
int32_t DispatchIdOnly(const ENTRY* entry) {
    alignas(8) static uint8_t s_structure[8192];
    memset(s_structure, 0, sizeof(s_structure));
    const uint32_t msgId = entry->cmds[0];
    memcpy(s_structure, &msgId, sizeof(msgId));
    return entry->dispatch(s_structure, nullptr);
}

// Every entry of the tables sits on the protocol's channel (side 0) under its
// id, with its words; with idOnlyTaken, each receive handler also takes a
// message of only its id (as the not-built handlers do).
inline void ExpectOnChannel(uint32_t protocolId, const MsgCmdSendDef* send, uint32_t sendCount,
                            const MsgCmdRecvDef* recv, uint32_t recvCount, bool idOnlyTaken) {
    Msg::IMsgChannel* channel = MsgChannelFind(protocolId, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    for (uint32_t i = 0; i < sendCount; ++i) {
        const Msg::CmdSendEntry* entry = channel->GetCmdSend(send[i].cmds[0]);
        EXPECT_NE(nullptr, entry) << "send " << i;
        if (!entry)
            continue;
        EXPECT_EQ(send[i].cmds, entry->cmds) << "send " << i;
        EXPECT_EQ(send[i].count, entry->count) << "send " << i;
    }
    for (uint32_t i = 0; i < recvCount; ++i) {
        const Msg::CmdRecvEntry* entry = channel->GetCmdRecv(recv[i].cmds[0]);
        EXPECT_NE(nullptr, entry) << "receive " << i;
        if (!entry)
            continue;
        EXPECT_EQ(recv[i].cmds, entry->cmds) << "receive " << i;
        EXPECT_EQ(recv[i].count, entry->count) << "receive " << i;
        if (idOnlyTaken) {
            EXPECT_EQ(1, DispatchIdOnly(entry)) << "receive " << i;
        }
    }
    MsgChannelRelease(channel);
}
// Receive entries only.
inline void ExpectOnChannel(uint32_t protocolId, const MsgCmdRecvDef* recv, uint32_t recvCount, bool idOnlyTaken) {
    ExpectOnChannel(protocolId, nullptr, 0, recv, recvCount, idOnlyTaken);
}

}  // namespace TestSupport
