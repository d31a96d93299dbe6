// The megaphone cool-down as the chat answers it: the controlled player's
// account manager runs it, and a sent megaphone line starts it.

#include "Game/Chat/ChatTestSupport.h"

#include "Engine/Agent/AgentMsg.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

class ChatMegaphone : public testing::Test {
protected:
    // The messages register before the chat's connection holds their channel.
    bool m_registered = (Agent::AgentMsgRegister(), CharClient::CharRegisterMsgs(), true);
    ChatTest::CScope m_scope;
    AgentTest::CWorldScope m_world;
    CharTest::CHost m_host;
    CharTest::CContextScope m_chars;
    CharTest::CFakeAgent m_agent{2, CharTest::PlayerWord(4)};
};

TEST_F(ChatMegaphone, ASentLineStartsTheControlledPlayersCooldown) {
    ChatClient::CContext* chat = m_scope.chat;
    {
        TestSupport::CLogLines log;
        chat->SendMegaphone(7, u"no one listens");  // no controlled player yet
        EXPECT_TRUE(log.Has("without a controlled player", LOG_ERROR));
    }
    EXPECT_EQ(0u, chat->GetMegaphoneCooldown());

    CharClient::CPlayer* player = m_chars->PlayerCreate(4, u"Ann", Guid{4, 0, 0, {}});
    CharClient::CCharacter* character = m_chars->CharacterCreate(&m_agent);
    ASSERT_TRUE(character && character->Finalize());
    player->TakeControl(character);
    ASSERT_EQ(player, m_chars->GetControlledPlayer());
    EXPECT_EQ(0u, chat->GetMegaphoneCooldown());
    EXPECT_FALSE(chat->IsMegaphoneCoolingDown());

    chat->SendMegaphone(7, u"hear me");
    // Without the configuration the cool-down is a minute.
    const uint32_t left = chat->GetMegaphoneCooldown();
    EXPECT_GT(left, 50000u);
    EXPECT_LE(left, 60000u);
    EXPECT_TRUE(chat->IsMegaphoneCoolingDown());
    EXPECT_EQ(player->GetAccountMgr()->GetMegaphoneCooldownRemaining(), left);
}

}  // namespace
