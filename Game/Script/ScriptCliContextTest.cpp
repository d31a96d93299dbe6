// The chat lines of the server's script trace messages.

#include "Game/Script/ScriptCliContext.h"

#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

namespace {

using ScriptClient::ScriptTraceLine;

TEST(ScriptTrace, EachMessageHasItsLine) {
    const struct {
        uint16_t msgId;
        const wchar* text;
        uint32_t value;
        std::u16string line;
    } rows[] = {
        {0x1db, u"Spawn wolves", 0, u"    Spawn wolves"},
        {0x1dc, u"HasItem", 1, u"        HasItem evaluated True"},
        {0x1dc, u"HasItem", 2, u"        HasItem evaluated True"},
        {0x1dc, u"HasItem", 0, u"        HasItem evaluated False"},
        {0x1dd, nullptr, 0, u"    Condition block evaluated False"},
        {0x1dd, nullptr, 255, u"    Condition block evaluated True"},
        {0x1de, u"OnEnter", 0, u"Handler: OnEnter"},
        {0x1e0, nullptr, 1500, u"    Sleep for 1500"},
        {0x1e0, nullptr, 0xFFFFFFFF, u"    Sleep for -1"},
        {0x1df, nullptr, 0, u""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ScriptTraceLine(row.msgId, row.text, row.value), row.line) << std::hex << row.msgId;
    // A text longer than the schema allows is cut at its bound.
    const std::u16string longText(300, u'x');
    EXPECT_EQ(ScriptTraceLine(0x1de, longText.c_str(), 0).size(), 9u + ScriptClient::SCRIPT_TRACE_CHARS);
}

// Without a chat context the lines are logged and every message handled.
TEST(ScriptTrace, MessagesAreHandledWithoutChat) {
    ScriptClientRegisterMsgs();
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    std::vector<uint8_t> wire;
    MsgTest::Put16(wire, 0x1dc);
    MsgTest::Put32(wire, 9);
    MsgTest::Put16(wire, 2);
    MsgTest::Put16(wire, u'O');
    MsgTest::Put16(wire, u'k');
    wire.push_back(2);
    MsgTest::Put16(wire, 0x1df);
    MsgTest::Put32(wire, 9);
    MsgTest::Put16(wire, 0x1e0);
    MsgTest::Put32(wire, 9);
    MsgTest::Put32(wire, 250);
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
}

}  // namespace
