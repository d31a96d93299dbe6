// The chat context's answers to the portal's notifications: its portal
// channels, their lines and the whisper look-ups.

#include "Game/Chat/ChatTestSupport.h"

#include "Engine/Text/Text.h"
#include "Tests/Support/LogLines.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"

#include <gtest/gtest.h>

namespace {

using ChatTest::Str;
using PortalClient::IChannel;
using PortalClient::IGroup;
using PortalClient::IUser;
using PortalClient::ChannelVote;

using ChatTest::CFakeChannel;

class CFakeUser final : public IUser {
public:
    TRef<IUser>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<IUser>*) override {}
    void ClearRefs() override {}
    IGroup* EnumGroups(uint32_t*) const override { return nullptr; }
    IGroup* EnumPendingGroups(uint32_t*) const override { return nullptr; }
    IGroup* EnumMemberGroups(uint32_t*) const override { return nullptr; }
    IChannel* EnumChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* EnumPendingChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* EnumMemberChannels(uint32_t*, uint32_t*) const override { return nullptr; }
    IChannel* GetTeamChannel() const override { return team; }
    IChannel* GetSquadChannel() const override { return squad; }
    uint32_t GetSequence() const override { return 0; }
    CharClient::CPlayer* GetPlayer() const override { return nullptr; }
    uint32_t GetPlayerId() const override { return 0; }
    const Guid& GetUserId() const override { return m_id; }
    const wchar* GetName() const override { return name; }
    uint32_t GetStatus() const override { return status; }
    const wchar* GetGroupRole(const IGroup*, uint32_t*) const override { return nullptr; }
    uint32_t GetChannelRole(const IChannel*) const override { return 0; }
    bool IsInClientGuild() const override { return 0; }
    bool IsClient() const override { return 0; }
    IChannel* GetPartyChannel() const override { return party; }
    bool HasPendingParty() const override { return 0; }
    bool IsInParty() const override { return 0; }
    bool IsInClientParty() const override { return 0; }
    uint32_t InviteToParty() override { return 0; }
    uint32_t KickFromParty() override { return 0; }
    bool IsSquadAdmin() const override { return 0; }
    uint32_t GetAchievementPoints() const override { return 0; }
    uint32_t GetCraftingDiscipline(uint32_t) const override { return 0; }
    uint32_t GetCraftingRating(uint32_t) const override { return 0; }
    uint32_t GetLevel() const override { return 0; }
    uint32_t GetMapId() const override { return 0; }
    const wchar* GetCharacterName() const override { return nullptr; }
    void GetPvpPair(uint32_t*, uint32_t*) const override {}
    uint32_t GetProfession() const override { return 0; }
    uint32_t GetSectorId() const override { return 0; }
    const wchar* GetDisplayName() const override { return nullptr; }
    uint32_t GetIe() const override { return 0; }
    uint32_t GetShard() const override { return 0; }    Guid m_id = {0x77, 1, 2, {3}};
    const wchar* name = u"Ally";
    uint32_t status = 2;
    IChannel* party = nullptr;
    IChannel* squad = nullptr;
    IChannel* team = nullptr;
};

class ChatPortal : public testing::Test {
protected:
    void SetUp() override { Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr); }
    ChatClient::CContext* Chat() { return m_scope.chat; }

    ChatTest::CScope m_scope;
    CFakeUser m_user;
};

TEST_F(ChatPortal, ACustomChannelIsEnteredOnceAndLeftOnce) {
    CFakeChannel custom(PortalClient::PORTAL_CHANNEL_TYPE_ALL);
    const uint32_t before = Chat()->GetChannelCount();
    Chat()->OnClientChannelJoin(&custom, &m_user, 3);
    Chat()->OnClientChannelJoin(&custom, &m_user, 3);
    EXPECT_EQ(before + 1, Chat()->GetChannelCount());
    uint32_t slot = 0;
    ChatClient::IChannel* chat = Chat()->GetCustomChannelAt(&slot);
    ASSERT_NE(nullptr, chat);
    EXPECT_EQ(CHAT_CHANNEL_CUSTOM, chat->GetType());

    // A line while only the second tab shows the channel alerts that tab;
    // the channel going takes the alert with it.
    ChatClient::ITab* second = Chat()->GetTab(1);
    second->AddChannelType(CHAT_CHANNEL_CUSTOM);
    Chat()->GetTab(0)->RemoveChannelType(CHAT_CHANNEL_CUSTOM);
    Chat()->OnChannelTalk(&custom, &m_user, u"hello all");
    ASSERT_EQ(1u, chat->GetLineCount());
    EXPECT_EQ(CHAT_MSG_TYPE_CUSTOM, chat->GetLine(0).type);
    EXPECT_TRUE(second->HasAlert());
    Chat()->OnClientChannelLeave(&custom);
    EXPECT_EQ(before, Chat()->GetChannelCount());
    EXPECT_FALSE(second->HasAlert());

    // Unknown now: its leave, its talk failure and its lines are dropped.
    Chat()->OnClientChannelLeave(&custom);
    Chat()->OnChannelTalkFailed(&custom, ClientErrInfo{3020, 0, 0, 0});
    Chat()->OnChannelTalk(&custom, &m_user, u"late");
    EXPECT_EQ(before, Chat()->GetChannelCount());
}

TEST_F(ChatPortal, PartySquadAndTeamChannelsFollowTheMembersOwnChannels) {
    CFakeChannel party(PortalClient::PORTAL_CHANNEL_TYPE_PARTY);
    CFakeChannel squad(PortalClient::PORTAL_CHANNEL_TYPE_SQUAD);
    CFakeChannel team(PortalClient::PORTAL_CHANNEL_TYPE_TVT_TEAM);
    CFakeChannel strange(9);
    Chat()->OnClientChannelJoin(&party, &m_user, 3);
    EXPECT_EQ(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY));
    m_user.party = &party;
    m_user.squad = &squad;
    m_user.team = &team;
    Chat()->OnClientChannelJoin(&party, &m_user, 3);
    Chat()->OnClientChannelJoin(&squad, &m_user, 3);
    Chat()->OnClientChannelJoin(&team, &m_user, 3);
    Chat()->OnClientChannelJoin(&strange, &m_user, 3);
    ASSERT_NE(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY));
    ASSERT_NE(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_TEAM));
    ChatClient::IChannel* squadChat = Chat()->GetStaticChannel(CHAT_CHANNEL_SQUAD);
    ASSERT_NE(nullptr, squadChat);

    // Not the squad's admin: the squad channel refuses to send.
    EXPECT_EQ(0, squadChat->Send(u"go"));
    EXPECT_TRUE(squad.talked.empty());
    ASSERT_EQ(1u, squadChat->GetLineCount());
    EXPECT_EQ(Str(TextEncodeId(40289)), Str(squadChat->GetLine(0).text));
    EXPECT_EQ(CHAT_MSG_TYPE_ERROR, squadChat->GetLine(0).type);
    EXPECT_EQ(0, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY)->Send(u"hi party"));
    EXPECT_EQ(std::vector<std::u16string>{u"hi party"}, party.talked);
    // A command is no line of the channel's.
    EXPECT_NE(0, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY)->Send(u"/wave"));
    EXPECT_EQ(std::vector<std::u16string>{u"hi party"}, party.talked);

    Chat()->OnClientChannelLeave(&party);
    EXPECT_EQ(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY));
    EXPECT_NE(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_SQUAD));
}

TEST_F(ChatPortal, BroadcastsGoToShoutAndLookUpsOpenWhispersOnlyForOnlineUsers) {
    Chat()->OnBroadcast(Guid{5, 0, 0, {}}, u"Herald", u"Server restarts soon");
    EXPECT_EQ(1u, Chat()->GetStaticChannel(CHAT_CHANNEL_SHOUT)->GetLineCount());

    // Handles the context did not ask for are none of its business.
    Chat()->OnUserInfoReply(12345, &m_user);
    Chat()->OnRequestResult(12345, ClientErrInfo{0, 0, 0, 0});
    EXPECT_EQ(nullptr, Chat()->GetLastWhisperChannel());
    EXPECT_EQ(0, m_scope.recorder.focusRequests);
}

class CFakeGuild final : public GuildClient::IGuild {
public:
    const Guid& GetGroupId() const override { return id; }
    Guid id = {0x61, 0, 0, {1}};
};

class CFakeGuilds final : public GuildClient::IContext {
public:
    const GuildClient::IGuild* GetPlayerGuild() const override { return guild; }
    GuildClient::IGuild* GetPlayerGuild() override { return guild; }
    GuildClient::IGuild* guild = nullptr;
};

// The guild channel is the chat of the player's own guild's portal channel:
// made once when that channel joins the guild's group, fed only by it and
// gone when it leaves or the player has no guild any more.
TEST_F(ChatPortal, TheGuildChannelFollowsThePlayersOwnGuild) {
    CFakeGuilds guilds;
    CFakeGuild guild;
    GuildClientContextSet(&guilds);
    CFakeChannel own(PortalClient::PORTAL_CHANNEL_TYPE_GUILD);
    own.groupId = guild.id;
    CFakeChannel other(PortalClient::PORTAL_CHANNEL_TYPE_GUILD);
    other.groupId = Guid{0x62, 0, 0, {2}};
    const auto guildChat = [this] { return Chat()->GetStaticChannel(CHAT_CHANNEL_GUILD); };

    // Without a guild, for another guild's group, and for a channel of the
    // guild's group that is no guild channel, there is none.
    Chat()->OnChannelGroupChange(&own, own.groupId);
    EXPECT_EQ(nullptr, guildChat());
    guilds.guild = &guild;
    Chat()->OnChannelGroupChange(&other, other.groupId);
    EXPECT_EQ(nullptr, guildChat());
    CFakeChannel party(PortalClient::PORTAL_CHANNEL_TYPE_PARTY);
    party.groupId = guild.id;
    {
        TestSupport::CLogLines log;
        Chat()->OnChannelGroupChange(&party, party.groupId);
        EXPECT_EQ(nullptr, guildChat());
        EXPECT_EQ(nullptr, Chat()->GetStaticChannel(CHAT_CHANNEL_PARTY));
        EXPECT_TRUE(log.Has("PORTAL_CHANNEL_TYPE_GUILD", LOG_ERROR));
    }
    Chat()->OnChannelGroupChange(&own, own.groupId);
    ChatClient::IChannel* chat = guildChat();
    ASSERT_NE(nullptr, chat);
    EXPECT_EQ(CHAT_CHANNEL_GUILD, chat->GetType());
    const uint32_t channels = Chat()->GetChannelCount();
    // A second notice, a join or another guild channel keeps the one there.
    Chat()->OnChannelGroupChange(&own, own.groupId);
    Chat()->OnClientChannelJoin(&own, &m_user, 4);
    Chat()->OnClientChannelJoin(&other, &m_user, 4);
    EXPECT_EQ(chat, guildChat());
    EXPECT_EQ(channels, Chat()->GetChannelCount());

    // It sends to its portal channel.
    EXPECT_EQ(0, chat->Send(u"hi all"));
    EXPECT_EQ(std::vector<std::u16string>{u"hi all"}, own.talked);

    // Only its own portal channel's lines and failures reach it, each line
    // after its sender's link; a line without sender or text is none.
    {
        TestSupport::CLogLines log;
        Chat()->OnChannelTalk(&other, &m_user, u"not ours");
        Chat()->OnChannelTalkFailed(&other, ClientErrInfo{3020, 0, 0, 0});
        EXPECT_TRUE(log.Has("talk failure", LOG_ERROR));
    }
    Chat()->OnChannelTalk(&own, nullptr, u"nobody");
    Chat()->OnChannelTalk(&own, &m_user, nullptr);
    Chat()->OnChannelTalk(&own, &m_user, u"ours");
    ASSERT_EQ(1u, chat->GetLineCount());
    EXPECT_EQ(Str(ChatClient::EncodeLinkedName(m_user.name, m_user.GetUserId(), ConstChatQuoted(u"ours"), 0)),
              Str(chat->GetLine(0).text));
    Chat()->OnChannelTalkFailed(&own, ClientErrInfo{3021, 0, 0, 0});
    EXPECT_EQ(1u, chat->GetLineCount());
    Chat()->OnChannelTalkFailed(&own, ClientErrInfo{3020, 0, 0, 0});
    ASSERT_EQ(2u, chat->GetLineCount());
    EXPECT_EQ(CHAT_MSG_TYPE_ERROR, chat->GetLine(1).type);

    // Another guild channel leaving takes nothing; its own leaving takes it.
    Chat()->OnClientChannelLeave(&other);
    EXPECT_EQ(chat, guildChat());
    Chat()->OnClientChannelLeave(&own);
    EXPECT_EQ(nullptr, guildChat());
    EXPECT_EQ(channels - 1, Chat()->GetChannelCount());

    // Leaving the guild takes it too.
    Chat()->OnChannelGroupChange(&own, own.groupId);
    ASSERT_NE(nullptr, guildChat());
    Chat()->OnClientGuildChange(nullptr);
    EXPECT_EQ(nullptr, guildChat());
    GuildClientContextSet(nullptr);
}

// A portal client in its module slot that answers look-ups with handles.
class CLookUpPortal final : public CmTest::CFakePortal {
public:
    CLookUpPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = static_cast<PortalClient::IContext*>(this); }
    ~CLookUpPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr; }
    uint32_t RequestUserInfoByName(const wchar* name, uint32_t parts) override {
        requests.push_back(Str(name) + u"/" + std::u16string(1, static_cast<char16_t>(u'0' + parts)));
        return m_next++;
    }
    std::vector<std::u16string> requests;

private:
    uint32_t m_next = 41;
};

// A whisper asked for by name opens when the portal finds the user online,
// once per look-up; an offline user or a failed look-up opens nothing and
// uses its handle up.
TEST_F(ChatPortal, AWhisperLookUpOpensOnlyForAnOnlineUserAndOnlyOnce) {
    CLookUpPortal portal;
    Chat()->RequestWhisper(u"Ally");
    Chat()->RequestWhisper(u"Ally");
    Chat()->RequestWhisper(u"Gone");
    EXPECT_EQ((std::vector<std::u16string>{u"Ally/2", u"Ally/2", u"Gone/2"}), portal.requests);

    m_user.status = PORTAL_STATUS_OFFLINE;
    Chat()->OnUserInfoReply(41, &m_user);
    m_user.status = 2;
    Chat()->OnUserInfoReply(41, &m_user);
    EXPECT_EQ(nullptr, Chat()->GetLastWhisperChannel());
    EXPECT_EQ(0, m_scope.recorder.focusRequests);

    {
        // A failure is no error of the chat's; one that says success is.
        TestSupport::CLogLines log;
        Chat()->OnRequestResult(43, ClientErrInfo{5, 0, 0, 0});
        Chat()->OnRequestResult(43, ClientErrInfo{0, 0, 0, 0});
        EXPECT_EQ(0u, log.Count(LOG_ERROR));
        Chat()->RequestWhisper(u"Odd");
        Chat()->OnRequestResult(44, ClientErrInfo{0, 0, 0, 0});
        EXPECT_TRUE(log.Has("NET_SUCCESS", LOG_ERROR));
    }
    Chat()->OnUserInfoReply(43, &m_user);
    EXPECT_EQ(nullptr, Chat()->GetLastWhisperChannel());
    // A user without a name opens nothing.
    Chat()->RequestWhisper(u"Nameless");
    m_user.name = u"";
    Chat()->OnUserInfoReply(45, &m_user);
    m_user.name = u"Ally";
    EXPECT_EQ(nullptr, Chat()->GetLastWhisperChannel());

    Chat()->OnUserInfoReply(42, &m_user);
    ChatClient::IChannel* whisper = Chat()->GetLastWhisperChannel();
    ASSERT_NE(nullptr, whisper);
    EXPECT_EQ(CHAT_CHANNEL_WHISPER, whisper->GetType());
    EXPECT_EQ(whisper, Chat()->GetSelectedTarget());
    EXPECT_EQ(1, m_scope.recorder.focusRequests);
}

}  // namespace
