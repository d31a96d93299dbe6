// The road of a server chat line and of the portal's whisper records, and
// the two messages the chat sends, on the wire.

#include "Game/Chat/ChatTestSupport.h"

#include "Core/Basics/Str.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Text/Text.h"
#include "Game/Net/GamePortalEvent.h"
#include "Services/Base64/Base64.h"
#include "Services/Msg/MsgPack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ChatTest::Str;
using MsgTest::Put16;

// Feeds hand-built server messages and portal records to the chat and checks the stored lines,
// then compares sent messages byte by byte. A server line arrives as text pieces that gather in a
// pending buffer, followed by a header that names the channel, type and sender and uses the buffer
// up. Whisper records instead enter through the portal event handler and lead to a whisper channel
// or a feedback line. The helpers below build the wire bytes, the expected texts and the link
// records that the tests compare with.
constexpr Guid BOB = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// Writes the text as 16-bit units with a closing zero, so "hi" takes six bytes. An empty text is
// still the two bytes of the zero.
void PutText(std::vector<uint8_t>& wire, const std::u16string& text) {
    for (char16_t c : text)
        Put16(wire, c);
    Put16(wire, 0);
}

// A message 0xfc with one part of a line. It names no channel; that comes with the header.
std::vector<uint8_t> Piece(const std::u16string& piece) {
    std::vector<uint8_t> wire;
    Put16(wire, 0xfc);
    PutText(wire, piece);
    return wire;
}

// A message 0xfd that ends a line. The sender id goes out as its 16 bytes in memory, and a zero id
// means a sender without a user.
std::vector<uint8_t> LineHeader(uint8_t channel, uint8_t type, const std::u16string& name, const Guid& sender) {
    std::vector<uint8_t> wire;
    Put16(wire, 0xfd);
    wire.push_back(channel);
    wire.push_back(type);
    PutText(wire, name);
    const auto* id = reinterpret_cast<const uint8_t*>(&sender);
    wire.insert(wire.end(), id, id + 16);
    return wire;
}

// Returns a copy because the encoded text is pool text.
std::u16string Hello() {
    return Str(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Hello")}));
}

// The line the client keeps of Hello(): the player's words quoted.
std::u16string QuotedHello() {
    return Str(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"<quote=5>Hello")}));
}

// The Base64 text of a link record, as it must show inside a line.
std::u16string LinkText(const std::vector<uint8_t>& record) {
    TFArray<wchar> encoded;
    Base64Encode(record.data(), static_cast<uint32_t>(record.size()), &encoded);
    std::u16string text(encoded.Ptr(), encoded.Count());
    // The encoder's count may include closing zeros, which would keep the text from being found
    // inside a line.
    while (!text.empty() && !text.back())
        text.pop_back();
    return text;
}

// The layout is the type byte 7, the 16 id bytes and the name with its closing zero, low byte
// first. For "Bob" that makes 1 + 16 + 8 = 25 bytes.
std::vector<uint8_t> UserRecord(const Guid& id, const std::u16string& name) {
    std::vector<uint8_t> record = {7};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
    record.insert(record.end(), bytes, bytes + 16);
    for (char16_t c : name + u'\0') {
        record.push_back(static_cast<uint8_t>(c));
        record.push_back(static_cast<uint8_t>(c >> 8));
    }
    return record;
}

class ChatMsg : public testing::Test {
protected:
    // Success means that the connection took the message, not that a line was stored. Bad headers
    // must pass here as well, since a refused line must not break the connection.
    void Feed(const std::vector<uint8_t>& wire) { EXPECT_TRUE(m_scope.Conn().Feed(wire).IsSuccess()); }
    ChatClient::IChannel* Channel(uint32_t channel) { return m_scope.chat->GetStaticChannel(channel); }

    ChatTest::CScope m_scope;
};

TEST_F(ChatMsg, PiecesJoinIntoOneLineOfTheChannelsDefaultType) {
    const std::u16string coded = Hello();
    // Cutting the coded text in the middle makes sure that the pieces are joined before the text
    // is checked.
    const size_t cut = coded.size() / 2;
    Feed(Piece(coded.substr(0, cut)));
    Feed(Piece(coded.substr(cut)));
    Feed(LineHeader(8, 17, u"", Guid{}));

    ChatClient::IChannel* say = Channel(CHAT_CHANNEL_SAY);
    ASSERT_EQ(1u, say->GetLineCount());
    // The header's type 17 asks for the channel's default, which is 11 for say.
    EXPECT_EQ(11u, say->GetLine(0).type);
    EXPECT_EQ(QuotedHello(), Str(say->GetLine(0).text));
    ASSERT_EQ(1u, m_scope.recorder.lines.size());
    EXPECT_EQ(CHAT_CHANNEL_SAY, m_scope.recorder.lines[0].channel);
    // The header used the gathered text up, so the next line starts empty.
    EXPECT_EQ(nullptr, m_scope.chat->PendingText());
}

TEST_F(ChatMsg, PlainCharactersAreNoCodedTextAndSpoilNoLaterLine) {
    Feed(Piece(u"Hel"));
    Feed(Piece(u"lo"));
    Feed(LineHeader(8, 17, u"", Guid{}));
    EXPECT_EQ(0u, Channel(CHAT_CHANNEL_SAY)->GetLineCount());

    // The broken text went with its header: the next line stands alone.
    Feed(Piece(Hello()));
    Feed(LineHeader(8, 17, u"", Guid{}));
    ASSERT_EQ(1u, Channel(CHAT_CHANNEL_SAY)->GetLineCount());
    EXPECT_EQ(QuotedHello(), Str(Channel(CHAT_CHANNEL_SAY)->GetLine(0).text));
}

TEST_F(ChatMsg, PiecesWithoutEndAreDroppedBeforeTheyGrowWithoutBound) {
    const std::vector<uint8_t> piece = Piece(std::u16string(255, u'x'));
    // 300 pieces of 255 characters are 76500, more than the bound of 0x10000 (65536), so some must
    // be dropped on the way.
    for (int i = 0; i < 300; ++i)
        Feed(piece);
    ASSERT_NE(nullptr, m_scope.chat->PendingText());
    EXPECT_LE(std::u16string(m_scope.chat->PendingText()).size(), 0x10000u);
    // This header uses up the oversized rest, which is no coded text, and clears the way for the
    // good line after it.
    Feed(LineHeader(8, 17, u"", Guid{}));
    Feed(Piece(Hello()));
    Feed(LineHeader(8, 17, u"", Guid{}));
    ASSERT_EQ(1u, Channel(CHAT_CHANNEL_SAY)->GetLineCount());
    EXPECT_EQ(QuotedHello(), Str(Channel(CHAT_CHANNEL_SAY)->GetLine(0).text));
}

// The cases run one after another on the same context, so a text left pending by one would spoil
// the next. The check for a null pending text covers that.
TEST_F(ChatMsg, HeadersThatCannotBePostedStoreNothing) {
    struct Case {
        const char* what;
        bool piece;
        uint8_t channel;
        std::u16string name;
    };
    const Case cases[] = {
        {"no pending text", false, 8, u""},
        {"a dynamic channel number", true, 13, u""},
        {"a number past the channels", true, 200, u""},
        {"the guild channel without a guild", true, 6, u""},
        {"a sender name with coded-text markers", true, 8, std::u16string(u"B\x02ob")},
    };
    for (const Case& c : cases) {
        if (c.piece)
            Feed(Piece(Hello()));
        Feed(LineHeader(c.channel, 17, c.name, BOB));
        EXPECT_TRUE(m_scope.recorder.lines.empty()) << c.what;
        EXPECT_EQ(nullptr, m_scope.chat->PendingText()) << c.what;
    }
}

TEST_F(ChatMsg, ASenderBecomesAUserLinkOrAnNpcLinkBeforeTheText) {
    Feed(Piece(Hello()));
    Feed(LineHeader(8, 17, u"Bob", BOB));
    Feed(Piece(Hello()));
    Feed(LineHeader(8, 17, u"Guard", Guid{}));

    ChatClient::IChannel* say = Channel(CHAT_CHANNEL_SAY);
    ASSERT_EQ(2u, say->GetLineCount());
    const std::u16string lineText = Str(TextEncodeId(47557));
    // The last unit of the encoded id is cut off, because in a line with arguments something else
    // follows the id at that place.
    const std::u16string lineId = lineText.substr(0, lineText.size() - 1);
    const std::u16string user = Str(say->GetLine(0).text);
    EXPECT_TRUE(TextValidateCoded(user.c_str()));
    EXPECT_EQ(0u, user.find(lineId));
    const size_t link = user.find(LinkText(UserRecord(BOB, u"Bob")));
    ASSERT_NE(std::u16string::npos, link);
    // The link must come before the words, as the sender stands in front of the text.
    EXPECT_LT(link, user.find(u"Hello"));

    const std::u16string npc = Str(say->GetLine(1).text);
    EXPECT_TRUE(TextValidateCoded(npc.c_str()));
    EXPECT_EQ(0u, npc.find(lineId));
    // The second sender has a zero id, so the line must not carry a user link under that name.
    EXPECT_EQ(std::u16string::npos, npc.find(LinkText(UserRecord(BOB, u"Guard"))));
    // A link of type 3 carries the name as coded text, unlike the user record, which holds it
    // plain.
    const std::u16string name = Str(ConstChatLiteral(u"Guard"));
    std::vector<uint8_t> record = {3};
    for (char16_t c : name + u'\0') {
        record.push_back(static_cast<uint8_t>(c));
        record.push_back(static_cast<uint8_t>(c >> 8));
    }
    EXPECT_NE(std::u16string::npos, npc.find(LinkText(record)));
}

TEST_F(ChatMsg, ChannelTextAndMegaphoneGoOutByteForByte) {
    EXPECT_EQ(0, m_scope.chat->SendChannelText(CHAT_CHANNEL_SHOUT, u"hi"));
    // The text comes before the channel: 0x49, "hi" with its zero, then 9 for shout.
    std::vector<uint8_t> expected = {0x49, 0x00, 'h', 0, 'i', 0, 0, 0, 9};
    EXPECT_EQ(expected, m_scope.Conn().Sent());

    m_scope.chat->SendMegaphone(0x01020304, u"yo");
    // The number goes out low byte first, ahead of the text. The comparison also shows that the
    // earlier message is no longer in the sent bytes.
    expected = {0x48, 0x00, 0x04, 0x03, 0x02, 0x01, 'y', 0, 'o', 0, 0, 0};
    EXPECT_EQ(expected, m_scope.Conn().Sent());

    // A command is not chat: nothing goes out.
    EXPECT_NE(0, m_scope.chat->SendChannelText(CHAT_CHANNEL_SAY, u"/.shout"));
    EXPECT_TRUE(m_scope.Conn().Sent().empty());
}

//============================================================================
// Portal whisper records (client event 30)
//============================================================================

class ChatWhisper : public ChatMsg {
protected:
    // Puts the message head and the record into one buffer, as the handler expects them, and calls
    // it directly without the event queue.
    void Post(uint32_t code, const std::vector<uint8_t>& record) {
        std::vector<uint8_t> data(sizeof(EventMessageHead));
        const EventMessageHead head = {code, 0, static_cast<uint32_t>(record.size())};
        memcpy(data.data(), &head, sizeof(head));
        data.insert(data.end(), record.begin(), record.end());
        EventInfo info = {0, EVENT_MESSAGE, static_cast<uint32_t>(data.size()), nullptr, nullptr};
        ChatClient::ChatOnEventMessage(&info, data.data());
    }
    static std::vector<uint8_t> Whisper(const wchar* name, const wchar* text) {
        return ChatTest::PackWhisper(BOB, name, text);
    }
    static std::vector<uint8_t> Result(uint16_t code, const wchar* name, const wchar* text) {
#pragma pack(push, 1)
        // The fields are packed without padding, so the code lies at offset 6 after the 2-byte id
        // and the 4-byte value. Their order must match what PackRecord reads.
        struct {
            uint16_t id;
            uint32_t value;
            uint64_t result;
            Guid peer;
            uint8_t center[16];
            const wchar* name;
            const wchar* text;
            const wchar* away;
            const wchar* channel;
        } record = {0xFFFF, 0, code, BOB, {}, name, text, u"", u""};
#pragma pack(pop)
        return ChatTest::PackRecord(GC_PORTAL_EVENT_WHISPER_RESULT, &record);
    }
    // The default layout provides a selected tab, whose target the whisper tests watch.
    void SetUp() override { m_scope.chat->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr); }
};

TEST_F(ChatWhisper, AnIncomingWhisperKeepsTheTargetAndASentOneTakesIt) {
    ChatClient::ITab* tab = m_scope.chat->GetSelectedTab();
    ASSERT_NE(nullptr, tab);
    Post(GC_PORTAL_EVENT_WHISPER, Whisper(u"Bob", u"psst"));
    ChatClient::IChannel* whisper = m_scope.chat->GetLastWhisperChannel();
    ASSERT_NE(nullptr, whisper);
    EXPECT_EQ(CHAT_CHANNEL_WHISPER, whisper->GetType());
    ASSERT_EQ(1u, whisper->GetLineCount());
    EXPECT_EQ(CHAT_MSG_TYPE_WHISPER, whisper->GetLine(0).type);
    // An incoming whisper opens the channel but must not redirect what the player is typing.
    EXPECT_EQ(CHAT_CHANNEL_SAY, tab->GetTargetType());

    // Code 0 reports a whisper that was delivered. It has the same peer, so its line joins the
    // existing channel, which now becomes the tab's target.
    Post(GC_PORTAL_EVENT_WHISPER_RESULT, Result(0, u"Bob", u"back"));
    EXPECT_EQ(whisper, m_scope.chat->GetLastWhisperChannel());
    EXPECT_EQ(2u, whisper->GetLineCount());
    EXPECT_EQ(whisper, tab->GetTarget());
}

TEST_F(ChatWhisper, FailedWhispersTellTheFeedbackChannel) {
    Post(GC_PORTAL_EVENT_WHISPER_RESULT, Result(3002, u"Nobody", u"hi"));
    Post(GC_PORTAL_EVENT_WHISPER_RESULT, Result(3007, u"Sleeper", u"hi"));
    Post(GC_PORTAL_EVENT_WHISPER_RESULT, Result(1234, u"Other", u"hi"));
    ChatClient::IChannel* feedback = m_scope.chat->GetStaticChannel(CHAT_CHANNEL_FEEDBACK);
    // Three failures give two lines: 3002 and 3007 have texts of their own, while 1234 leaves
    // none. No failure opens a whisper channel.
    ASSERT_EQ(2u, feedback->GetLineCount());
    EXPECT_EQ(Str(TextEncodeId(56776)), Str(feedback->GetLine(0).text));
    EXPECT_EQ(Str(TextEncodeId(140390)), Str(feedback->GetLine(1).text));
    EXPECT_EQ(CHAT_MSG_TYPE_ERROR, feedback->GetLine(1).type);
    EXPECT_EQ(nullptr, m_scope.chat->GetLastWhisperChannel());
}

TEST_F(ChatWhisper, RecordsThatDoNotUnpackOrCarryMarkersAreDropped) {
    std::vector<uint8_t> cut = Whisper(u"Bob", u"psst");
    // Half a record ends in the middle of its fields, so it can't be unpacked.
    cut.resize(cut.size() / 2);
    Post(GC_PORTAL_EVENT_WHISPER, cut);
    Post(GC_PORTAL_EVENT_WHISPER, {});
    Post(GC_PORTAL_EVENT_WHISPER, Whisper(u"B\x01ob", u"psst"));
    // The markers are refused in the text of a sent whisper as well as in the name of an incoming
    // one.
    Post(GC_PORTAL_EVENT_WHISPER_RESULT, Result(0, u"Bob", u"\x02"));
    EXPECT_EQ(nullptr, m_scope.chat->GetLastWhisperChannel());
    EXPECT_TRUE(m_scope.recorder.lines.empty());
}

}  // namespace
