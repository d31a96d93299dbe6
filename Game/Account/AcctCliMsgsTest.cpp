/*
 * Checks the receive table from three sides: its words against fixed values, its place on the game
 * channel, and its effect when raw bytes are fed through a connection. The broadcast listeners
 * append what they hear to two vectors shared by the file, which the wire test clears before it
 * feeds anything.
 */
#include "Game/Account/AcctCliMsgs.h"

#include "Game/Account/AcctCli.h"

#include "Core/Common/PropContext.h"
#include "Engine/Frame/Frame.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/MsgTableCheck.h"

#include <gtest/gtest.h>

#include <string>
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
    // One fixed hash covers the table, so an intended change to a schema needs this number renewed
    // as well.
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

std::vector<AcctCliValue> s_values;
std::vector<std::u16string> s_texts;

// Copies the value, since the setter broadcasts the address of a local that is gone once the call
// returns.
void HeardValue(uint32_t, const void* param, void*) {
    s_values.push_back(*static_cast<const AcctCliValue*>(param));
}

void HeardText(uint32_t, const void* param, void*) {
    s_texts.emplace_back(static_cast<const wchar*>(param));
}

// The wire forms of messages 6 and 7 through the game connection's
// dispatch: three 16-bit values, and a counted text of fewer than 122 units.
TEST(AcctCliMsgs, WireMessagesReachTheHandlersWithinTheirBounds) {
    AcctCliRegisterMsgs();
    MsgTest::CScope scope;
    PropContext* context = PropContextGet();
    // The thread may already have a table; the test creates one only if the slot is empty and at
    // the end destroys only what it created.
    const bool made = !context->slot[PROP_SLOT_ACCOUNT];
    if (made)
        context->slot[PROP_SLOT_ACCOUNT] = AcctCliCreate();
    FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_VALUE, HeardValue, nullptr);
    FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, HeardText, nullptr);
    s_values.clear();
    s_texts.clear();
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        // Each pair of bytes is one 16-bit number, low byte first: id 6, then 1, 2 and 3, which
        // arrive widened in the 32-bit key, value1 and value2.
        EXPECT_TRUE(conn.Feed({6, 0, 1, 0, 2, 0, 3, 0}).IsSuccess());
        uint32_t count = 0;
        const AcctCliValue* values = AcctCliGetValues(&count);
        ASSERT_EQ(1u, count);
        EXPECT_EQ(1u, values[0].key);
        EXPECT_EQ(2u, values[0].value1);
        EXPECT_EQ(3u, values[0].value2);
        ASSERT_EQ(1u, s_values.size());
        EXPECT_EQ(1u, s_values[0].key);
        EXPECT_EQ(3u, s_values[0].value2);
        // Id 7, a count of 2, then two 16-bit characters. The bytes carry no terminator, yet the
        // listener can read the text as a terminated string.
        EXPECT_TRUE(conn.Feed({7, 0, 2, 0, 'H', 0, 'i', 0}).IsSuccess());
        EXPECT_EQ((std::vector<std::u16string>{u"Hi"}), s_texts);
    }
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        std::vector<uint8_t> tooLong = {7, 0, 122, 0};
        // The count of 122 is matched by 244 bytes of text, so it is the bound that refuses the
        // message and not a lack of data; 122 characters would leave no room for the terminator.
        tooLong.resize(tooLong.size() + 2 * 122, 'a');
        EXPECT_FALSE(conn.Feed(tooLong).IsSuccess());
        // Still only the text from the first connection, so the refused message never reached the
        // handler.
        EXPECT_EQ(1u, s_texts.size());
    }
    FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, HeardText, nullptr);
    FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_VALUE, HeardValue, nullptr);
    if (made) {
        AcctCliDestroy(context->slot[PROP_SLOT_ACCOUNT]);
        context->slot[PROP_SLOT_ACCOUNT] = nullptr;
    }
}

}  // namespace
