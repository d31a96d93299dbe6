// Chat links put into the chat input or sent on the selected tab's target.

#include "Game/Ui/Controls/CtlChatLink.h"

#include "Game/Chat/ChatTestSupport.h"
#include "Game/DataLink/DlApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the inserted texts in order, copying each one, so a test can compare the whole list at
// the end.
class CInserted final : public ChatClient::IContextNotify {
public:
    void InputTextInserted(const wchar* text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

// Needs an id that the encoder accepts: its result is not looked at and Str() goes straight into a
// string.
std::u16string Encoded(int (*encode)(TStrBuf<wchar>*, uint32_t), uint32_t id) {
    TStrBuf<wchar> text;
    encode(&text, id);
    return text.Str();
}

// Builds the expected message: two fixed bytes, the text as 16-bit units with the low byte first,
// a zero unit, then the channel. "A" gives 49 00 41 00 00 00 and the channel byte.
std::vector<uint8_t> ChannelText(const std::u16string& text, uint8_t channel) {
    std::vector<uint8_t> bytes = {0x49, 0x00};
    for (char16_t c : text + u'\0') {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(channel);
    return bytes;
}

class ChatLinkAction : public testing::Test {
protected:
    void SetUp() override { m_scope.chat->AddNotify(&m_inserted); }
    // m_inserted is declared after m_scope and so destroyed before it; unhooking here keeps the
    // chat from holding a pointer to a dead object.
    void TearDown() override { m_scope.chat->RemoveNotify(&m_inserted); }

    ChatTest::CScope m_scope;
    CInserted m_inserted;
};

TEST_F(ChatLinkAction, InsertGivesTheBareLinkToTheInput) {
    ChatInsertItemLink(5);
    ChatInsertPoiLink(6);
    ChatInsertSkillLink(7);
    const std::vector<std::u16string> expected = {Encoded(DataLinkEncodeItem, 5), Encoded(DataLinkEncodePoi, 6),
                                                  Encoded(DataLinkEncodeSkill, 7)};
    EXPECT_EQ(expected, m_inserted.texts);
    EXPECT_TRUE(m_scope.Conn().Sent().empty());
}

TEST_F(ChatLinkAction, SendPutsTheBracketedLinkOnTheSelectedTarget) {
    // Without a selected tab there is no target: nothing goes out.
    ASSERT_EQ(nullptr, m_scope.chat->GetSelectedTarget());
    ChatSendItemLink(5);
    EXPECT_TRUE(m_scope.Conn().Sent().empty());

    m_scope.chat->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    ChatClient::ITab* tab = m_scope.chat->GetTab(0);
    ASSERT_NE(nullptr, tab);
    tab->Select();
    tab->SetTargetType(CHAT_CHANNEL_SAY);
    ASSERT_NE(nullptr, m_scope.chat->GetSelectedTarget());
    const uint8_t channel = CHAT_CHANNEL_SAY;
    ChatSendItemLink(5);
    // Each comparison expects just the message of the latest send, not a running total.
    EXPECT_EQ(ChannelText(u"[" + Encoded(DataLinkEncodeItem, 5) + u"]", channel), m_scope.Conn().Sent());
    // An id with four different non-zero bytes: if it were narrowed on the way, another link would
    // come out.
    ChatSendSkillLink(0x01020304);
    EXPECT_EQ(ChannelText(u"[" + Encoded(DataLinkEncodeSkill, 0x01020304) + u"]", channel), m_scope.Conn().Sent());
    ChatSendPoiLink(9);
    EXPECT_EQ(ChannelText(u"[" + Encoded(DataLinkEncodePoi, 9) + u"]", channel), m_scope.Conn().Sent());
    EXPECT_TRUE(m_inserted.texts.empty());
}

// Uses no fixture, so no scope is made here; the test passes if both calls simply return.
TEST(ChatLinkActionWithoutChat, NothingHappensWithoutAChatContext) {
    ChatSendItemLink(5);
    ChatInsertItemLink(5);
}

}  // namespace

// A chat scope for tests whose headers cannot take the chat test support.
namespace UiControlsTest {

// The caller owns the scope and gives it back through ChatScopeDestroy.
ChatTest::CScope* ChatScopeCreate() {
    return new ChatTest::CScope();
}

void ChatScopeDestroy(ChatTest::CScope* scope) {
    delete scope;
}

ChatClient::IContext* ChatScopeContext(ChatTest::CScope* scope) {
    return scope->chat;
}

}  // namespace UiControlsTest
