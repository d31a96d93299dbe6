/*
 * Pins the message tables to their expected content and checks that the message layer accepts
 * them. The first two tests read the tables directly through the getters; the last two register
 * them, look the channel up and dispatch messages through its entries. Each of the latter does its
 * own registration, so the tests do not depend on the order they run in. The portal handler is
 * process-wide state, which the last test installs and clears again.
 */
#include "Game/Net/GcMsgTables.h"

#include "Game/Net/GcMsgs.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/Peers/GcServer/GcServer.h"

#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace {

using TestSupport::Fnv;
using TestSupport::Ids;
using TestSupport::Words;

// Checks each table in three steps: the row count, the ids in order, and one Fnv value for the
// table. The id list shows which row was moved or lost; the Fnv value is there for changes that
// leave the ids as they were.
TEST(GcMsgTables, TablesInOrderWordForWord) {
    uint32_t count = 0;
    const MsgCmdSendDef* gameSend = GcMsgGetGameSendTable(&count);
    EXPECT_EQ(2u, count);
    EXPECT_EQ((std::vector<uint32_t>{0x1, 0x2}), Ids(gameSend, count));
    EXPECT_EQ(0xE34CB44Du, Fnv(gameSend, count));
    // Every getter overwrites count, so the checks of one table must be finished before the next
    // getter is called.
    const MsgCmdRecvDef* gameRecv = GcMsgGetGameRecvTable(&count);
    EXPECT_EQ(6u, count);
    EXPECT_EQ((std::vector<uint32_t>{0x1, 0x2, 0x1E5, 0x3, 0x4, 0x5}), Ids(gameRecv, count));
    EXPECT_EQ(0x66E1CF02u, Fnv(gameRecv, count));
    const MsgCmdSendDef* authSend = GcMsgGetAuthSendTable(&count);
    EXPECT_EQ(31u, count);
    EXPECT_EQ((std::vector<uint32_t>{
                  0x0, 0x1, 0x2, 0xF, 0x1E, 0x35, 0x3, 0x15, 0x32, 0x36, 0x5, 0xC, 0x22, 0x20,
                  0x21, 0x26, 0x28, 0x7, 0x8, 0x9, 0xA, 0x2A, 0x31, 0xB, 0x29, 0xD, 0x16, 0x23,
                  0x10, 0x14, 0x1C}),
              Ids(authSend, count));
    EXPECT_EQ(0x40B3FD04u, Fnv(authSend, count));
    const MsgCmdRecvDef* authRecv = GcMsgGetAuthRecvTable(&count);
    EXPECT_EQ(22u, count);
    EXPECT_EQ((std::vector<uint32_t>{
                  0x0, 0x1, 0x3, 0x4, 0x11, 0x16, 0x5, 0xE, 0x18, 0x27, 0x25, 0x7, 0x28, 0x1A, 0x9,
                  0x8, 0x1B, 0x17, 0x2, 0x1E, 0x20, 0x1F}),
              Ids(authRecv, count));
    EXPECT_EQ(0x8AB738DFu, Fnv(authRecv, count));
}

// The login reply of the authentication server; the game server's message 3
// has no fields; message 0 travels both ways on the authentication channel.
TEST(GcMsgTables, SampleSchemas) {
    uint32_t count = 0;
    const MsgCmdRecvDef* authRecv = GcMsgGetAuthRecvTable(&count);
    // Words looks a schema up by its id, not by its row: 0x11 is the fifth row of the table.
    EXPECT_EQ((std::vector<uint32_t>{0x11, 0x404, 0x1005, 0x1005, 0x404, 0x404, 0x404, 0x404, 0x2005, 0x1901B, 0x6,
                                     0x2005}),
              Words(authRecv, count, 0x11));
    EXPECT_EQ((std::vector<uint32_t>{0x0, 0x404}), Words(authRecv, count, 0));
    // A message without fields is its id word alone. The message sent under the same id does have
    // fields, so this also tells the two directions apart.
    EXPECT_EQ((std::vector<uint32_t>{0x1E}), Words(authRecv, count, 0x1E));
    const MsgCmdSendDef* authSend = GcMsgGetAuthSendTable(&count);
    EXPECT_EQ((std::vector<uint32_t>{0x0, 0x404}), Words(authSend, count, 0));

    const MsgCmdRecvDef* gameRecv = GcMsgGetGameRecvTable(&count);
    EXPECT_EQ((std::vector<uint32_t>{0x3}), Words(gameRecv, count, 0x3));
    EXPECT_EQ((std::vector<uint32_t>{0x1E5, 0x404, 0x204, 0x204, 0x204, 0x204}), Words(gameRecv, count, 0x1E5));
    const MsgCmdSendDef* gameSend = GcMsgGetGameSendTable(&count);
    EXPECT_EQ((std::vector<uint32_t>{0x1}), Words(gameSend, count, 0x1));

    // These two arrays hold field commands without a leading id and belong to no table, so they
    // are compared directly and not through Words.
    EXPECT_EQ((std::vector<uint32_t>{0x404}), std::vector<uint32_t>(std::begin(GC_MSG_FIELDS_ONE),
                                                                      std::end(GC_MSG_FIELDS_ONE)));
    EXPECT_EQ((std::vector<uint32_t>{0x404, 0x804, 0x804}),
              std::vector<uint32_t>(std::begin(GC_MSG_FIELDS_THREE), std::end(GC_MSG_FIELDS_THREE)));
}

// Both channels take their tables: every schema passes the message layer's
// checks and lands under its id, message 0 in both directions.
TEST(GcMsgTables, RegisterOnBothChannels) {
    struct Channel {
        uint32_t protocolId;
        const MsgCmdSendDef* send;
        uint32_t sendCount;
        const MsgCmdRecvDef* recv;
        uint32_t recvCount;
    } channels[2] = {};
    channels[0].protocolId = MSG_PROTOCOL_GAME;
    channels[0].send = GcMsgGetGameSendTable(&channels[0].sendCount);
    channels[0].recv = GcMsgGetGameRecvTable(&channels[0].recvCount);
    channels[1].protocolId = MSG_PROTOCOL_AUTH;
    channels[1].send = GcMsgGetAuthSendTable(&channels[1].sendCount);
    channels[1].recv = GcMsgGetAuthRecvTable(&channels[1].recvCount);
    GcMsgRegisterGame();
    GcMsgRegisterAuth();
    // Once per process: a second call registers nothing twice.
    GcMsgRegisterAuth();
    for (const Channel& c : channels) {
        // Each successful find is paired with a MsgChannelRelease once the entries have been used.
        Msg::IMsgChannel* channel = MsgChannelFind(c.protocolId, 0, nullptr);
        ASSERT_NE(nullptr, channel);
        for (uint32_t i = 0; i < c.sendCount; ++i) {
            const Msg::CmdSendEntry* entry = channel->GetCmdSend(c.send[i].cmds[0]);
            ASSERT_NE(nullptr, entry);
            // Compares addresses, not words: the entry must point at the table's own array.
            EXPECT_EQ(c.send[i].cmds, entry->cmds);
        }
        for (uint32_t i = 0; i < c.recvCount; ++i) {
            const Msg::CmdRecvEntry* entry = channel->GetCmdRecv(c.recv[i].cmds[0]);
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(c.recv[i].cmds, entry->cmds);
            // Every handler takes an all-zero message without a connection.
            std::vector<uint8_t> msg(entry->structBytes);
            // The message starts with its id in the first four bytes, and the rest of the buffer
            // stays zero from the vector's construction.
            memcpy(msg.data(), &c.recv[i].cmds[0], 4);
            // The null second argument stands for the missing connection; a handler has to cope
            // with it and still return 1.
            EXPECT_EQ(1, entry->dispatch(msg.data(), nullptr)) << c.recv[i].cmds[0];
        }
        MsgChannelRelease(channel);
    }
    Msg::IMsgChannel* auth = MsgChannelFind(MSG_PROTOCOL_AUTH, 0, nullptr);
    ASSERT_NE(nullptr, auth);
    EXPECT_NE(nullptr, auth->GetCmdSend(0));
    EXPECT_NE(nullptr, auth->GetCmdRecv(0));
    MsgChannelRelease(auth);
}

// The portal context's messages, in the first schema form, sit beside the
// game tables on the game channel; 446 reaches the installed handler with
// its fields where the record puts them, and is dropped without one.
TEST(GcMsgTables, PortalMessagesOnTheGameChannel) {
    // The portal registration runs twice on purpose, to show that the repeat is harmless.
    GcMsgRegisterGame();
    GcMsgRegisterPortal();
    GcMsgRegisterPortal();
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    for (uint32_t id : {128u, 130u, 140u, 123u})
        EXPECT_NE(nullptr, channel->GetSend(id)) << id;
    // A message of the word-array form must still be found, which shows that the portal schemas
    // did not displace the game tables on the shared channel.
    EXPECT_NE(nullptr, channel->GetCmdSend(Gc::GC_GAME_MSG_FRAME_RATE));
    const MsgRecvDef* entry = channel->GetRecv(Gc::GC_PORTAL_MSG_REQUEST_RESULT);
    ASSERT_NE(nullptr, entry);
    // Builds the message as it travels: id 446, the request id, then the words 0xFFFE, 1000, 7 and
    // 66 for error, product, module and line.
    const std::vector<uint8_t> wire = Peers::CGcMsgBuilder(446).U32(0x12345678).Err(0xFFFE, 1000, 7, 66).Bytes();
    TFArray<uint8_t> buffer;
    void* msg = MsgUnpackFromBuffer(&buffer, entry->defArray, wire.data(), static_cast<uint32_t>(wire.size()));
    ASSERT_NE(nullptr, msg);

    // Static, because the handler is a plain function pointer and its lambda can capture nothing.
    // It is cleared explicitly since a static keeps its value when the test is repeated in one
    // process.
    static Gc::MsgPortalRequestResult s_seen;
    s_seen = {};
    // Relies on no handler being installed yet: the dispatch returns 1 and s_seen keeps its id of
    // 0.
    EXPECT_EQ(1, entry->dispatch(0, msg));
    EXPECT_EQ(0u, s_seen.id);
    GcMsgSetPortalResultHandler([](uintptr_t, void* received) -> int32_t {
        memcpy(&s_seen, received, sizeof(s_seen));
        return 1;
    });
    EXPECT_EQ(1, entry->dispatch(0, msg));
    // Uninstalled before the results are checked, so a failing check cannot leave this handler
    // behind for other tests. The checks read the copy in s_seen.
    GcMsgSetPortalResultHandler(nullptr);
    MsgChannelRelease(channel);
    EXPECT_EQ(446u, s_seen.id);
    EXPECT_EQ(0x12345678u, s_seen.requestId);
    // Err() has to give back the four words in the order they were sent, which would fail if two
    // fields of the schema were swapped.
    EXPECT_TRUE(ClientErrEqual(ClientErr(0xFFFE, 1000, 7, 66), s_seen.Err()));
}

}  // namespace
