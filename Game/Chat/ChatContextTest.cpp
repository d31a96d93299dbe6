// Channels, alerts, tabs, the edge table, the 'chat' chunk and the input
// history of the chat context.

#include "Game/Chat/ChatTestSupport.h"

#include "Engine/Text/Text.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using ChatClient::IChannel;
using ChatClient::ITab;
using ChatTest::Str;

// Exercises the chat context through a fixture that gives a test its own context, together with
// recorders for sounds and notifications. Many of the tests begin with PrefLoad and no chunk,
// which lays out two default tabs, then add lines or change tabs and compare the state with what
// the recorders saw. Channels hold lines, tabs hold a channel mask and a target, and an alert on a
// channel counts in the tabs that show it. Saved state goes from the context into chunk bytes,
// through a reset and back. The last two tests need no context and check the tables of channel and
// message type properties.
std::u16string Num(const char* prefix, int value) {
    const std::string text = prefix + std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// GoogleTest builds a new fixture object for a TEST_F, so lines, tabs, history and recorded calls
// do not carry over between tests. That is why a test can expect exact counts, such as a single
// cue, from its start.
class ChatContext : public testing::Test {
protected:
    ChatClient::CContext* Chat() { return m_scope.chat; }
    IChannel* Channel(uint32_t channel) { return Chat()->GetStaticChannel(channel); }
    // Bit n of the mask stands for channel n, so 0x2 is combat and 0x100 is say. The out parameter
    // starts at 0 to give the comparison a defined value.
    uint32_t Mask(ITab* tab) {
        uint32_t mask = 0;
        tab->GetChannelMask(&mask);
        return mask;
    }
    // The result lives in the thread's text pool, so a test that needs it for longer than a call
    // copies it into a string of its own.
    static const wchar* Coded(const wchar* literal) { return ConstChatLiteral(literal); }

    ChatTest::CScope m_scope;
};

TEST_F(ChatContext, AChannelKeepsItsLastHundredLines) {
    IChannel* combat = Channel(CHAT_CHANNEL_COMBAT);
    for (int i = 0; i < 101; ++i)
        combat->AddText(Coded(Num("line ", i).c_str()), CHAT_MSG_TYPE_DEFAULT);
    EXPECT_EQ(100u, combat->GetLineCount());
    EXPECT_EQ(Str(Coded(u"line 1")), Str(combat->GetLine(0).text));
    EXPECT_EQ(Str(Coded(u"line 100")), Str(combat->GetLine(99).text));
    // The lines came in with the default type 17 but are stored with the channel's own type, 2 for
    // combat.
    EXPECT_EQ(CHAT_MSG_TYPE_COMBAT, combat->GetLine(0).type);
    EXPECT_NE(0u, combat->GetLine(0).time);
}

// A local line with a speaker takes both as coded text; a speaker's name or
// a text that is none (a server's chatter can bring either) is logged and
// the line dropped.
TEST_F(ChatContext, ALocalLineWithASpeakerTakesOnlyCodedTexts) {
    struct Case {
        const wchar* text;
        const wchar* name;
        bool shown;
    };
    // These copies must outlive the case table, which holds bare pointers into them; the pool text
    // they come from may be recycled.
    const std::u16string coded(Coded(u"Look!")), speaker(Coded(u"Brin Tallow"));
    const Case cases[] = {
        {coded.c_str(), speaker.c_str(), true},
        {coded.c_str(), u"Brin Tallow", false},
        {u"Look!", speaker.c_str(), false},
    };
    IChannel* speech = Channel(CHAT_CHANNEL_SPEECH);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A new log capture for the case keeps an error of an earlier case out of the count below.
        TestSupport::CLogLines log;
        // Lines of earlier cases stay in the channel, so the check compares growth and not the
        // total.
        const uint32_t before = speech->GetLineCount();
        Chat()->AddChannelLine(CHAT_CHANNEL_SPEECH, CHAT_MSG_TYPE_SPEECH, cases[i].text, cases[i].name, Guid{});
        EXPECT_EQ(before + (cases[i].shown ? 1u : 0u), speech->GetLineCount());
        // A dropped line must leave exactly one error, and a shown line none, so the drop is
        // neither silent nor logged twice.
        EXPECT_EQ(cases[i].shown ? 0u : 1u, log.Count("dropped", LOG_ERROR));
    }
}

// A speaker with a user id is a link to that user before the text.
TEST_F(ChatContext, ALocalLineWithAUserTakesTheUsersLink) {
    // With a user id the name is passed as plain text and goes into the link, unlike the speaker
    // without an id above, whose name must be coded already.
    const Guid user = {9, 8, 7, {6}};
    const std::u16string text(Coded(u"hello"));
    const std::u16string linked(Str(ChatClient::EncodeLinkedName(u"Ann", user, text.c_str(), 0)));
    // An empty result here would mean that the link could not be encoded, and the comparison at
    // the end would then prove nothing.
    ASSERT_FALSE(linked.empty());
    Chat()->AddChannelLine(CHAT_CHANNEL_SAY, CHAT_MSG_TYPE_SAY, text.c_str(), u"Ann", user);
    IChannel* say = Channel(CHAT_CHANNEL_SAY);
    ASSERT_EQ(1u, say->GetLineCount());
    EXPECT_EQ(linked, Str(say->GetLine(0).text));
}

// Walks one alert through its whole life. The steps build on each other: the masks and the alert
// left by one step are the starting point of the next, so they can't be reordered.
TEST_F(ChatContext, AlertsFollowTheSelectedTab) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    ITab* first = Chat()->GetTab(0);
    ITab* second = Chat()->GetTab(1);
    ASSERT_EQ(first, Chat()->GetSelectedTab());

    // Shown by the selected tab: the sound plays, no alert.
    Channel(CHAT_CHANNEL_SERVER)->AddText(Coded(u"notice"), CHAT_MSG_TYPE_SERVER);
    // Server belongs to the channels shown in both default tabs, and its message type is an
    // alerting one, so cue 23 sounds although no alert is set.
    EXPECT_EQ(std::vector<uint32_t>{23}, m_scope.audio.cues);
    EXPECT_FALSE(Channel(CHAT_CHANNEL_SERVER)->HasAlert());

    // Shown by no tab: nothing at all.
    first->RemoveChannelType(CHAT_CHANNEL_SAY);
    // Clearing the cues first makes the next check speak for the say line alone. The second tab's
    // default mask 0x236 has no say bit, so after the removal no tab shows it.
    m_scope.audio.cues.clear();
    Channel(CHAT_CHANNEL_SAY)->AddText(Coded(u"hello"), CHAT_MSG_TYPE_SAY);
    EXPECT_TRUE(m_scope.audio.cues.empty());
    EXPECT_FALSE(Channel(CHAT_CHANNEL_SAY)->HasAlert());

    // Shown only by the other tab: that tab is alerted, once however many
    // lines come.
    second->AddChannelType(CHAT_CHANNEL_SAY);
    Channel(CHAT_CHANNEL_SAY)->AddText(Coded(u"hello"), CHAT_MSG_TYPE_SAY);
    EXPECT_EQ(std::vector<uint32_t>{23}, m_scope.audio.cues);
    Channel(CHAT_CHANNEL_SAY)->AddText(Coded(u"again"), CHAT_MSG_TYPE_SAY);
    EXPECT_TRUE(Channel(CHAT_CHANNEL_SAY)->HasAlert());
    EXPECT_TRUE(second->HasAlert());
    EXPECT_FALSE(first->HasAlert());
    using Alerts = std::vector<std::pair<bool, bool>>;
    // The pairs hold the state before and after. Two lines came, but the channel went from quiet
    // to alerted once, so there is one pair.
    EXPECT_EQ((Alerts{{false, true}}), m_scope.recorder.channelAlerts);

    // Switching the channel off takes the tab's count with the edge.
    second->RemoveChannelType(CHAT_CHANNEL_SAY);
    // The channel itself stays alerted when the tab stops showing it; the recorder sees a change
    // of the tab but none of the channel.
    EXPECT_FALSE(second->HasAlert());
    EXPECT_EQ((std::vector<bool>{true, false}), m_scope.recorder.tabAlerts);

    // Shown again: the alerted channel counts again; selecting clears it.
    second->AddChannelType(CHAT_CHANNEL_SAY);
    EXPECT_TRUE(second->HasAlert());
    second->Select();
    EXPECT_FALSE(Channel(CHAT_CHANNEL_SAY)->HasAlert());
    EXPECT_FALSE(second->HasAlert());
    // The channel changed twice: set by the first line and cleared by the selection. Removing it
    // from the tab and adding it again left no entry here.
    EXPECT_EQ((Alerts{{false, true}, {true, false}}), m_scope.recorder.channelAlerts);
    // The tab changed four times: set by the line, cleared by the removal, set again by the
    // channel's return and cleared by the selection.
    EXPECT_EQ((Alerts{{false, true}, {true, false}, {false, true}, {true, false}}), m_scope.recorder.tabAlertPairs);

    // The selected tab taking up an alerted channel clears its alert, and
    // with it the other tab's.
    second->RemoveChannelType(CHAT_CHANNEL_SAY);
    first->AddChannelType(CHAT_CHANNEL_SAY);
    Channel(CHAT_CHANNEL_SAY)->AddText(Coded(u"hello"), CHAT_MSG_TYPE_SAY);
    // The second tab is selected by now, so a line shown by the first tab alone alerts that one.
    // Without this state the two checks at the end would pass for nothing.
    ASSERT_TRUE(first->HasAlert());
    second->AddChannelType(CHAT_CHANNEL_SAY);
    EXPECT_FALSE(Channel(CHAT_CHANNEL_SAY)->HasAlert());
    EXPECT_FALSE(first->HasAlert());
}

// A type of 17 or more, such as 17 or 20, is replaced by the channel's default type, while a type
// below 17 is kept even where it differs from the default.
TEST_F(ChatContext, LineTypesSettleByChannelKind) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    // The whisper opens its own channel for the peer. It has no fixed number to look it up by, so
    // the test fetches it as the last whisper channel.
    Chat()->OpenWhisper(Guid{1, 2, 3, {4}}, u"Bob");
    IChannel* whisper = Chat()->GetLastWhisperChannel();
    ASSERT_NE(nullptr, whisper);
    whisper->AddText(Coded(u"x"), 20);
    Channel(CHAT_CHANNEL_COMBAT)->AddText(Coded(u"x"), 17);
    Channel(CHAT_CHANNEL_SYSTEM)->AddText(Coded(u"x"), CHAT_MSG_TYPE_ERROR);
    EXPECT_EQ(CHAT_MSG_TYPE_WHISPER, whisper->GetLine(0).type);
    // The display name is coded text that contains the peer's name, so the test searches it
    // instead of comparing the whole.
    EXPECT_NE(std::u16string::npos, Str(whisper->GetName()).find(u"Bob"));
    EXPECT_EQ(CHAT_MSG_TYPE_COMBAT, Channel(CHAT_CHANNEL_COMBAT)->GetLine(0).type);
    EXPECT_EQ(CHAT_MSG_TYPE_ERROR, Channel(CHAT_CHANNEL_SYSTEM)->GetLine(0).type);
    // The whisper is the selected tab's target, and that tab shows it: its
    // alerting line plays the whisper sound and sets no alert.
    EXPECT_EQ(whisper, Chat()->GetSelectedTarget());
    // There is one cue for three lines because the combat and error types do not alert.
    EXPECT_EQ(std::vector<uint32_t>{24}, m_scope.audio.cues);
    EXPECT_FALSE(whisper->HasAlert());
}

// A null chunk is the case of an account without stored chat preferences. Many other tests start
// from the layout checked here, so a change of these defaults reaches them too.
TEST_F(ChatContext, WithoutAChunkTheDefaultLayoutStands) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    ASSERT_EQ(2u, Chat()->GetTabCount());
    // 0x777D is channels 0 to 14 without combat (1), system (7) and squad (11): 0x7FFF - 0x2 -
    // 0x80 - 0x800.
    EXPECT_EQ(0x777Du, Mask(Chat()->GetTab(0)));
    // 0x236 is the mask 0x234 shown in every tab plus the combat bit 0x2.
    EXPECT_EQ(0x236u, Mask(Chat()->GetTab(1)));
    EXPECT_EQ(Chat()->GetTab(0), Chat()->GetSelectedTab());
    EXPECT_EQ(1u, Chat()->GetFilterLevel());
    EXPECT_EQ(1u, Chat()->GetTextSize());
    EXPECT_EQ(CHAT_CHANNEL_SAY, Chat()->GetSelectedTargetType());
    // Every tab has an edge to every channel it shows.
    EXPECT_TRUE(Chat()->TabShowsChannel(Chat()->GetTab(1), Channel(CHAT_CHANNEL_COMBAT)));
    EXPECT_FALSE(Chat()->TabShowsChannel(Chat()->GetTab(1), Channel(CHAT_CHANNEL_SAY)));
}

// A tab's name, mask, text size, options and selection survive the round trip, but a target that
// does not suit a loaded tab comes back as say.
TEST_F(ChatContext, TheChunkKeepsTabsOptionsAndSafeTargets) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    Chat()->SetTextSize(2);
    Chat()->SetOption0();
    Chat()->SetOption3(true);
    ITab* first = Chat()->GetTab(0);
    first->SetName(u"Mine");
    first->AddChannelType(CHAT_CHANNEL_CUSTOM);
    Chat()->OpenWhisper(Guid{9, 9, 9, {9}}, u"Peer");
    // Opening the whisper changed the target of the selected tab, which is still the first. This
    // sets up a target whose channel will be gone after the reset.
    EXPECT_EQ(CHAT_CHANNEL_WHISPER, first->GetTargetType());
    ITab* second = Chat()->GetTab(1);
    // The second tab's mask 0x236 has no squad bit, so this target is a channel the tab does not
    // show.
    second->SetTargetType(CHAT_CHANNEL_SQUAD);
    second->Select();
    // The bytes are taken before the reset, which leaves no tab to save.
    const std::vector<uint8_t> bytes = ChatTest::SaveChunk(Chat());

    Chat()->Reset();
    EXPECT_EQ(0u, Chat()->GetTabCount());
    EXPECT_EQ(nullptr, Chat()->GetSelectedTarget());
    ASSERT_TRUE(ChatTest::LoadChunk(Chat(), bytes));
    ASSERT_EQ(2u, Chat()->GetTabCount());
    // The tabs are new after loading, so the pointers from before the reset must be fetched again.
    first = Chat()->GetTab(0);
    second = Chat()->GetTab(1);
    EXPECT_EQ(u"Mine", Str(first->GetNameRaw()));
    EXPECT_TRUE(first->ShowsChannelType(CHAT_CHANNEL_CUSTOM));
    EXPECT_EQ(0x777Du | (1u << CHAT_CHANNEL_CUSTOM), Mask(first));
    // The whisper channel did not survive the reset, so the tab can't point to it and falls back
    // to say.
    EXPECT_EQ(CHAT_CHANNEL_SAY, first->GetTargetType());
    EXPECT_EQ(CHAT_CHANNEL_SAY, second->GetTargetType());
    EXPECT_EQ(second, Chat()->GetSelectedTab());
    EXPECT_EQ(2u, Chat()->GetTextSize());
    EXPECT_TRUE(Chat()->GetOption0());
    EXPECT_FALSE(Chat()->GetOption2());
    EXPECT_TRUE(Chat()->GetOption3());
}

TEST_F(ChatContext, StoredValuesOutOfRangeLoadAsDefaults) {
    std::vector<PrefPackChatTabV0> tabs = {
        {200, 0x4, u"Bad target"},
        {3, 0, u"Coded\x02name"},
    };
    // The record points to the tab array and does not own it, so the vector must stay alive and
    // unchanged until the chunk is written.
    PrefPackChatV0 record = {0, 7, 1, 5, {static_cast<uint32_t>(tabs.size()), tabs.data()}};
    NPackFile::CPackFile* packFile = PackFileCreate(PackChunkId("acct"));
    packFile->WriteChunk(CHAT_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_CHAT_V0, &record);
    TFArray<uint8_t> bytes;
    packFile->Write(&bytes);
    packFile->Release();
    ASSERT_TRUE(ChatTest::LoadChunk(Chat(), std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count())));
    ASSERT_EQ(2u, Chat()->GetTabCount());
    EXPECT_EQ(1u, Chat()->GetFilterLevel());
    EXPECT_EQ(CHAT_CHANNEL_SAY, Chat()->GetTab(0)->GetTargetType());
    EXPECT_TRUE(Chat()->GetTab(0)->ShowsChannelType(CHAT_CHANNEL_CUSTOM));
    EXPECT_EQ(CHAT_CHANNEL_SAY, Chat()->GetTab(1)->GetTargetType());
    EXPECT_EQ(u"<<tab>>", Str(Chat()->GetTab(1)->GetNameRaw()));
    // The stored selection is past the tabs: the first stays selected.
    EXPECT_EQ(Chat()->GetTab(0), Chat()->GetSelectedTab());
}

// Closing works down to one tab; the last one refuses, so that a tab remains to be selected.
TEST_F(ChatContext, ClosingTabsSelectsANeighbour) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    Chat()->GetTab(1)->Close();
    ASSERT_EQ(1u, Chat()->GetTabCount());
    Chat()->GetTab(0)->Close();
    EXPECT_EQ(1u, Chat()->GetTabCount());

    ITab* second = Chat()->CreateTab();
    ITab* third = Chat()->CreateTab();
    // A new tab is selected at once and shows the channels of the fixed mask 0x234.
    EXPECT_EQ(third, Chat()->GetSelectedTab());
    EXPECT_EQ(0x234u, Mask(third));
    EXPECT_EQ(CHAT_CHANNEL_SAY, third->GetTargetType());
    third->Close();
    // The closed tab was the selected last one, so the selection moves to the tab before it.
    EXPECT_EQ(second, Chat()->GetSelectedTab());
    EXPECT_EQ(2u, Chat()->GetTabCount());
}

TEST_F(ChatContext, AddingAChannelTypeTargetsItOnlyWhenNoOtherFilterIsShown) {
    ITab* tab = Chat()->CreateTab();
    // Combat is the first filter channel here, but the client can't send to it, so the target
    // stays at say.
    tab->AddChannelType(CHAT_CHANNEL_COMBAT);
    EXPECT_EQ(CHAT_CHANNEL_SAY, tab->GetTargetType());
    ITab* other = Chat()->CreateTab();
    other->AddChannelType(CHAT_CHANNEL_PARTY);
    // A new tab shows none but the fixed channels, and these are no filter channels. Party is
    // therefore the first one and can be sent to, so it becomes the target.
    EXPECT_EQ(CHAT_CHANNEL_PARTY, other->GetTargetType());
    // Combat is already shown, so guild is not the sole filter channel and the target is left
    // alone.
    tab->AddChannelType(CHAT_CHANNEL_GUILD);
    EXPECT_EQ(CHAT_CHANNEL_SAY, tab->GetTargetType());
    // Speech is a filter channel too.
    ITab* speech = Chat()->CreateTab();
    speech->AddChannelType(CHAT_CHANNEL_SPEECH);
    speech->AddChannelType(CHAT_CHANNEL_PARTY);
    EXPECT_EQ(CHAT_CHANNEL_SAY, speech->GetTargetType());
    // Every change of the mask is told with the masks before and after.
    m_scope.recorder.maskChanges.clear();
    speech->RemoveChannelType(CHAT_CHANNEL_PARTY);
    speech->AddChannelType(CHAT_CHANNEL_COMBAT);
    using Masks = std::vector<std::pair<uint32_t, uint32_t>>;
    // 0x635 is 0x234 with speech (0x1) and party (0x400). Removing party gives 0x235, and adding
    // combat (0x2) gives 0x237.
    EXPECT_EQ((Masks{{0x635, 0x235}, {0x235, 0x237}}), m_scope.recorder.maskChanges);
    // A new name is told.
    speech->SetName(u"Talk");
    EXPECT_EQ(u"Talk", Str(speech->GetNameRaw()));
    EXPECT_EQ(1, m_scope.recorder.renames);
}

// Channels with a fixed number keep their object and id across a reset, so pointers to them stay
// usable. The whisper channel goes, which is the one missing from the count.
TEST_F(ChatContext, ResetKeepsSimpleChannelsAndEmptiesThem) {
    Chat()->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    IChannel* say = Channel(CHAT_CHANNEL_SAY);
    const uint32_t id = say->GetId();
    say->AddText(Coded(u"x"), 17);
    Chat()->OpenWhisper(Guid{5, 5, 5, {5}}, u"Gone");
    const uint32_t channels = Chat()->GetChannelCount();
    Chat()->HistoryAdd(u"old");
    Chat()->Reset();
    EXPECT_EQ(say, Channel(CHAT_CHANNEL_SAY));
    EXPECT_EQ(id, say->GetId());
    EXPECT_EQ(0u, say->GetLineCount());
    EXPECT_EQ(channels - 1, Chat()->GetChannelCount());
    EXPECT_EQ(nullptr, Chat()->GetLastWhisperChannel());
    EXPECT_EQ(nullptr, Chat()->HistoryOlder());
    // No tab between the reset and the next layout: a whisper opens anyway.
    Chat()->OpenWhisper(Guid{6, 6, 6, {6}}, u"New");
    EXPECT_NE(nullptr, Chat()->GetLastWhisperChannel());
}

// The order of calls matters here, as the browse position is shared state that a HistoryAdd, even
// one that stores nothing, resets to its starting point.
TEST_F(ChatContext, HistoryBrowsesFromTheLastUsedEntry) {
    EXPECT_EQ(nullptr, Chat()->HistoryNewer());
    Chat()->HistoryAdd(u"one");
    // A text equal to the newest entry is not stored twice, which is why "two" is followed by a
    // single "one" below.
    Chat()->HistoryAdd(u"one");
    Chat()->HistoryAdd(u"two");
    Chat()->HistoryAdd(u"three");
    EXPECT_EQ(u"three", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"two", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"one", Str(Chat()->HistoryOlder()));
    // At the oldest entry, browsing stays where it is instead of returning null or wrapping round.
    EXPECT_EQ(u"one", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"two", Str(Chat()->HistoryNewer()));
    // The entry browsed to and sent unchanged is not stored again, and the
    // next browse starts from it.
    Chat()->HistoryAdd(u"two");
    EXPECT_EQ(u"two", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"one", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"one", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"two", Str(Chat()->HistoryNewer()));
    EXPECT_EQ(u"three", Str(Chat()->HistoryNewer()));
    EXPECT_EQ(u"three", Str(Chat()->HistoryNewer()));
    // A new text is the newest, and browsing starts from it again.
    Chat()->HistoryAdd(u"four");
    EXPECT_EQ(u"four", Str(Chat()->HistoryOlder()));
    EXPECT_EQ(u"three", Str(Chat()->HistoryOlder()));
    // Browsed back only, and sent unchanged: the same.
    Chat()->HistoryAdd(u"three");
    EXPECT_EQ(u"three", Str(Chat()->HistoryNewer()));
    EXPECT_EQ(u"four", Str(Chat()->HistoryNewer()));
    EXPECT_EQ(u"four", Str(Chat()->HistoryNewer()));
    EXPECT_EQ(u"three", Str(Chat()->HistoryOlder()));
    // No text is no entry.
    Chat()->HistoryAdd(nullptr);
    // A further step back from "three" would give "two". The null text stored nothing but ended
    // the browse, so the next one starts at "three" again.
    EXPECT_EQ(u"three", Str(Chat()->HistoryOlder()));

    for (int i = 0; i < 60; ++i)
        Chat()->HistoryAdd(Num("", i).c_str());
    const wchar* oldest = nullptr;
    for (int i = 0; i < 60; ++i)
        oldest = Chat()->HistoryOlder();
    // Of the entries 0 to 59 the newest 50 remain, so the oldest is 10. The sixty steps go beyond
    // them and rest on it.
    EXPECT_EQ(u"10", Str(oldest));
}

// Each channel's kind: static or dynamic, switchable in a tab, sendable,
// backed by a portal channel, and its lines' default type.
TEST(ChatConst, ChannelsByKind) {
    const struct {
        uint32_t channel;
        bool isStatic, filter, send, portal;
        uint32_t msgType;
    } CHANNELS[] = {
        {0, true, true, false, false, 0},    {1, true, true, false, false, 2},
        {2, true, false, false, false, 4},   {3, true, true, false, false, 5},
        {4, true, false, false, false, 7},   {5, true, false, false, false, 8},
        {6, true, true, true, true, 9},      {7, true, true, false, false, 10},
        {8, true, true, true, false, 11},    {9, true, false, true, false, 12},
        {10, true, true, true, true, 13},    {11, true, true, true, true, 14},
        {12, true, true, true, true, 15},    {13, false, false, true, false, 3},
        {14, false, true, true, false, 16},
    };
    // The expected values are written out as numbers and not derived from the enums, so a
    // renumbered constant fails here.
    for (const auto& c : CHANNELS) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(c.isStatic, ConstChatChannelIsStatic(c.channel));
        EXPECT_EQ(!c.isStatic, ConstChatChannelIsDynamic(c.channel));
        EXPECT_EQ(c.filter, ConstChatChannelIsFilter(c.channel));
        EXPECT_EQ(c.send, ConstChatChannelCanClientSend(c.channel));
        EXPECT_EQ(c.portal, ConstChatChannelIsPortal(c.channel));
        EXPECT_EQ(c.msgType, ConstChatChannelGetMsgType(c.channel));
        // The colour is defined for sendable channels alone, so the others are not asked for one.
        if (c.send) {
            EXPECT_EQ(ConstChatMsgTypeGetColor(c.msgType), ConstChatChannelGetColor(c.channel));
        }
    }
    // 15 is the first number past the channels. 31 and 32 lie on either side of the width of a
    // 32-bit mask, where a shift by the bare channel number would be undefined from 32 on.
    for (uint32_t channel : {15u, 31u, 32u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(ConstChatChannelIsStatic(channel));
        EXPECT_FALSE(ConstChatChannelIsDynamic(channel));
        EXPECT_FALSE(ConstChatChannelIsFilter(channel));
        EXPECT_FALSE(ConstChatChannelCanClientSend(channel));
    }
}

// Which line types alert, and both colours of each.
TEST(ChatConst, MessageTypesAlertAndColour) {
    const struct {
        bool alert;
        uint32_t first, second;
    } TYPES[] = {
        {false, 0xFF88FF88, 0xFFFFFFFF}, {false, 0xFFEF8CFF, 0xFFFFFFFF}, {false, 0xFFAAAAAA, 0xFFAAAAAA},
        {true, 0xFFE055E0, 0xFFFFFFFF},  {false, 0xFFFF6400, 0xFFFF6400}, {false, 0xFFAAAAAA, 0xFFAAAAAA},
        {false, 0xFFFF0000, 0xFFFF0000}, {false, 0xFFD8FE72, 0xFFD8FE72}, {true, 0xFFFFFF00, 0xFFFFFF00},
        {true, 0xFFFFBB66, 0xFFFFBA65},  {false, 0xFF88FF88, 0xFF88FF88}, {true, 0xFF88FF88, 0xFFFFFFFF},
        {true, 0xFF007F46, 0xFFA0A0A0},  {true, 0xFF00DEFF, 0xFF00DEFF},  {true, 0xFFFFFF00, 0xFFFFFF66},
        {true, 0xFFDA1212, 0xFFFFFFFF},  {true, 0xFFFF61F1, 0xFFFD6EF0},
    };
    // The row index is the message type, so rows must stay in enum order.
    for (uint32_t type = 0; type < std::size(TYPES); ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(TYPES[type].alert, ConstChatMsgTypeIsAlert(type));
        EXPECT_EQ(TYPES[type].first, ConstChatMsgTypeGetColor(type));
        EXPECT_EQ(TYPES[type].second, ConstChatMsgTypeGetColor2(type));
    }
    // 17 stands for the channel's default and is no type of its own, so it does not alert.
    EXPECT_FALSE(ConstChatMsgTypeIsAlert(17));
}

}  // namespace
