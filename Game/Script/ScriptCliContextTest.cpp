// The chat lines of the server's script trace messages.

#include "Game/Script/ScriptCliContext.h"

#include "Engine/Text/Text.h"
#include "Game/Chat/ChatNullContext.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using ScriptClient::ScriptTraceLine;

// The values 2 and 255 show that anything nonzero counts as True, not just 1. The end message,
// 0x1df, expects an empty line.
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
    // The prefix "Handler: " is 9 characters long, so the 300-character text yields 9 + 244 = 253.
    EXPECT_EQ(ScriptTraceLine(0x1de, longText.c_str(), 0).size(), 9u + ScriptClient::SCRIPT_TRACE_CHARS);
}

// Without a chat context each line is logged and every message handled.
TEST(ScriptTrace, MessagesAreHandledWithoutChat) {
    // Registration takes effect once per process, so each test can call it without depending on
    // which runs first.
    ScriptClientRegisterMsgs();
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    TestSupport::CLogLines log;
    // The fields follow the condition table: id, dword, string, byte. The handlers never use the
    // dword, so 9 is arbitrary; the byte 2 must come out as True.
    std::vector<uint8_t> wire = MsgTest::CWire(0x1dc).U32(9).TextZ(u"Ok").U8(2).bytes;
    // All three messages go in as one buffer, so a table that consumed the wrong number of bytes
    // would upset the messages behind it.
    for (const MsgTest::CWire& next : {MsgTest::CWire(0x1df).U32(9), MsgTest::CWire(0x1e0).U32(9).U32(250)})
        wire.insert(wire.end(), next.bytes.begin(), next.bytes.end());
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    const std::vector<std::string> lines = log.NarrowTexts(LOG_ERROR);
    // Three messages give two lines, since the end message in the middle logs nothing.
    ASSERT_EQ(lines.size(), 2u);
    // The log puts its own words before the trace line, hence a search instead of an exact match.
    EXPECT_NE(lines[0].find("        Ok evaluated True"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("    Sleep for 250"), std::string::npos) << lines[1];
}

// Each traced line goes to the chat's channel 2 as literal text; the end
// message prints nothing.
TEST(ScriptTrace, LinesReachTheChatsSecondChannelAsLiteralText) {
    ChatTest::CChannelLines chat;
    ChatClientContextSet(&chat);
    ScriptClientRegisterMsgs();
    MsgTest::CScope table;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // The angle brackets would show up as a difference below if the text were treated as markup on
    // its way to the chat.
    std::vector<uint8_t> wire = MsgTest::CWire(0x1de).U32(9).TextZ(u"<b>OnEnter</b>").bytes;
    for (const MsgTest::CWire& next : {MsgTest::CWire(0x1df).U32(9), MsgTest::CWire(0x1dd).U32(9).U8(0)})
        wire.insert(wire.end(), next.bytes.begin(), next.bytes.end());
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    // The chat is a local object, so it is uninstalled before the first ASSERT, which could leave
    // the test early and keep a dangling pointer installed.
    ChatClientContextSet(nullptr);
    const std::u16string expected[] = {u"Handler: <b>OnEnter</b>", u"    Condition block evaluated False"};
    ASSERT_EQ(chat.lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(chat.lines[i].first, 2u);
        // The expected text is built with the same text id and parameter number as in Print, so a
        // change to either there must be repeated here.
        EXPECT_EQ(chat.lines[i].second, std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, expected[i].c_str())})));
    }
}

}  // namespace
