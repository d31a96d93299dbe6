/*
 * Drives the character host and checks that requests reach the right client module and come back
 * with the right answer. The tests install a recording fake, or a real module context fed by hand,
 * in the module's global place, then call the host directly or through the character module and
 * compare the outcome. Contexts and hosts that point at a test's own objects are taken out again
 * at its end, because those places outlive the test. Fixtures share the setup for preferences,
 * portal users, cameras and map markers.
 */
#include "Game/View/ViewCharHost.h"

#include "Core/Common/PropContext.h"
#include "Engine/Event/EventQueue.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/ArcaneForge/ArcaneForgeTestSupport.h"
#include "Game/Char/CharPref.h"
#include "Game/Char/CharTask.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharPlayer.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/Marker/MarkerTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Portal/PortalTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Preload/PreloadContext.h"
#include "Game/View/ViewTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/View/ViewTvtHost.h"
#include "Game/Tvt/TvtClient.h"
#include "Engine/Agent/AgentTestSupport.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Game/WorldView/WvTweaker.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Both lists are filled by the hooks below and emptied in SetUp, so a test sees only its own sends
// and timers.
std::vector<Bytes> s_sent;
std::vector<uint32_t> s_timers;

// The bytes are copied, so a test can still read them after the sender's call has returned.
void RecordSend(uint32_t bytes, const void* data) {
    const auto* p = static_cast<const uint8_t*>(data);
    s_sent.emplace_back(p, p + bytes);
}

// Only the location is recorded. The delay is ignored and no real timer starts, which is why
// SaveAccount has to fire the save by hand.
void TimerCreate(uint32_t location, float) {
    s_timers.push_back(location);
}

void TimerDestroy(uint32_t) {}

// An account file holding only the player summary.
Bytes AccountFile(const PrefPackPlayerSummaryV0& summary) {
    NPackFile::CPackFile* packFile = PackFileCreate(PackChunkId("acct"));
    packFile->WriteChunk(CHAR_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0, &summary);
    TFArray<uint8_t> written;
    EXPECT_TRUE(packFile->Write(&written));
    // The finished file already lies in its own array, so the pack file can be released before the
    // bytes are copied into the result.
    packFile->Release();
    return Bytes(written.Ptr(), written.Ptr() + written.Count());
}

// The bytes are received first and loaded second; the other way round the load would run without
// them.
void LoadAccount(const Bytes& file) {
    GcApiReceiveConfigData(static_cast<uint32_t>(file.size()), file.data());
    PrefContext()->LoadAccount();
}

// Plays the part of the save timer: it builds the event for the account location and passes it to
// the timer handler directly. The call after it marks the config request as done, since no server
// answers in a test.
void SaveAccount() {
    const EventTimerData data = {PREF_LOCATION_ACCOUNT, 3.0f};
    const EventInfo info = {0, EVENT_TIMER, sizeof(data), nullptr, nullptr};
    PrefContextSaveTimerProc(&info, &data);
    GcApiConfigDataRequestDone(0);
}

class ViewCharHostTest : public ::testing::Test {
protected:
    // The lists are cleared and the hooks set before the host is installed, so preference work
    // done through the host meets the recording functions and not real timers or a real
    // connection.
    void SetUp() override {
        s_sent.clear();
        s_timers.clear();
        PrefInit();
        PrefContextSetTimerHooks(TimerCreate, TimerDestroy);
        GcApiSetConfigDataSendHook(RecordSend);
        CharClient::CharSetHost(ViewCharHost());
    }
    // Unregistering comes first, while the host is still installed, because the character context
    // reaches the preference context through it. The rest takes out the hooks, closes the request
    // and empties the received data, so the next test starts without an account file.
    void TearDown() override {
        CharClientContext()->PrefUnregister();
        CharClient::CharSetHost(nullptr);
        GcApiSetConfigDataSendHook(nullptr);
        GcApiConfigDataRequestDone(0);
        GcApiReceiveConfigData(0, nullptr);
        PrefContextSetTimerHooks(nullptr, nullptr);
    }
};

}  // namespace

TEST_F(ViewCharHostTest, ThePlayerSummaryTravelsWithTheAccountPreferencesWhileRegistered) {
    CharClientContext()->PrefRegister();
    ASSERT_TRUE(ViewCharHost()->IsPrefRegistered());
    // The values follow the order of the summary's fields. The third, mapProgress, is stored as a
    // whole number out of 255: 51 is read as 51 / 255 = 0.2, and the save further down must turn
    // it back into exactly 51.
    LoadAccount(AccountFile({1234567, 2, 51, 89, 4, 99999}));
    const CharClient::PlayerSummary* summary = CharClientContext()->GetPlayerSummary();
    EXPECT_EQ(1234567u, summary->awesomePoints);
    EXPECT_EQ(99999u, summary->tvtKills);
    EXPECT_FLOAT_NEAR(51.0f / 255.0f, summary->mapProgress);

    // The summary goes back into the account file the server keeps.
    SaveAccount();
    ASSERT_EQ(1u, s_sent.size());
    // The file is opened again from the bytes that were sent, so the checks cover what left the
    // client and not what the context still holds in memory.
    NPackFile::CPackFile* saved =
        PackFileFromMemory(NPackFile::PACKFILE_CREATE_READ_ONLY, static_cast<uint32_t>(s_sent[0].size()), s_sent[0].data());
    ASSERT_NE(saved, nullptr);
    uint32_t bytes = 0;
    const auto* chunk = static_cast<const uint8_t*>(saved->LockChunk(CHAR_PREF_CHUNK_ID, 0, &bytes));
    ASSERT_NE(chunk, nullptr);
    PrefPackPlayerSummaryV0 stored;
    // The size is checked before the copy, so a chunk that is too short fails the test instead of
    // being read past its end. Copying into a local struct also avoids relying on the chunk's
    // alignment.
    ASSERT_GE(bytes, sizeof(stored));
    memcpy(&stored, chunk, sizeof(stored));
    EXPECT_EQ(1234567u, stored.awesomePoints);
    EXPECT_EQ(51u, stored.mapProgress);
    saved->UnlockChunk(CHAR_PREF_CHUNK_ID);
    saved->Release();

    // A delayed save is the account location's.
    ViewCharHost()->SaveAccountPrefs(5000);
    // The list covers the time since SetUp, so a single entry also shows that neither the load nor
    // the save above asked for a timer.
    EXPECT_EQ(std::vector<uint32_t>{PREF_LOCATION_ACCOUNT}, s_timers);

    // Once unregistered, the character module hears no more loads.
    CharClientContext()->PrefUnregister();
    EXPECT_FALSE(ViewCharHost()->IsPrefRegistered());
    LoadAccount(AccountFile({7, 0, 0, 0, 0, 0}));
    // The second file says 7. Finding the old 1234567 shows that the load no longer reached the
    // character module.
    EXPECT_EQ(1234567u, CharClientContext()->GetPlayerSummary()->awesomePoints);
}

namespace {

// The client (user 1) in party "vlm:p" and squad "vlm:s"; user 5 in the
// party, user 6 in the squad, user 7 in neither.
class ViewCharHostPortalTest : public PortalTest::CPortalFixture {
protected:
    void SetUp() override {
        CPortalFixture::SetUp();
        // The host finds the portal model through this slot. The channels of user 1 are the ones
        // that the other users are measured against.
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, context.get());
        using PortalTest::ChannelXml;
        User(1, "self", ChannelXml("vlm:p", 2, 4) + ChannelXml("vlm:s", 4, 4));
        User(5, "ann", ChannelXml("vlm:p", 2, 3));
        User(6, "bob", ChannelXml("vlm:s", 4, 3));
        User(7, "cy", ChannelXml("vlm:c", 0, 3));
    }
    void TearDown() override {
        // The slot is cleared before the base class tears down, so it does not go on pointing at a
        // portal context that is being taken apart.
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, nullptr);
        CPortalFixture::TearDown();
    }

    // Members are destroyed in reverse order, so the characters go before the message scope that
    // was set up ahead of them.
    MsgTest::CScope scope;
    CharTest::CContextScope characters;
};

TEST_F(ViewCharHostPortalTest, APlayersPartyRelationIsThePortalModels) {
    const uint32_t expected[] = {2, 3, 4, 4};
    const bool inParty[] = {true, false, false, false};
    // The player ids run from 1 to 4; what ties a player to a portal user is the Guid made from
    // this list. User 5 shares the party and gives 2, user 6 shares the squad and gives 3, and
    // user 7 shares neither and gives 4. User 6 also shows that a shared squad alone does not
    // count as being in the client's party.
    const uint8_t users[] = {5, 6, 7, 9};  // 9: no portal user
    for (uint32_t i = 0; i < 4; ++i) {
        CharClient::CPlayer* player = characters->PlayerCreate(i + 1, u"P", PortalTest::Id(users[i]));
        EXPECT_EQ(expected[i], ViewCharHost()->PartyRelation(player)) << int(users[i]);
        EXPECT_EQ(inParty[i], ViewCharHost()->IsInClientParty(player)) << int(users[i]);
    }
}

// A chat channel that keeps the texts added to it.
class CChannel final : public ChatClient::IChannel {
public:
    void GetColor(uint32_t* argb) const override { *argb = 0; }
    uint32_t GetId() const override { return 0; }
    ChatClient::Line GetLine(uint32_t) const override { return {}; }
    uint32_t GetLineCount() const override { return 0; }
    const wchar* GetName() const override { return u""; }
    uint32_t GetType() const override { return CHAT_CHANNEL_PARTY; }
    bool CanSend() const override { return false; }
    bool HasAlert() const override { return false; }
    int32_t Send(const wchar*) override { return 0; }
    // The text is copied, because the tests read it after the host's call has returned. Null is
    // kept as an empty string, since a string cannot be built from a null pointer.
    void AddText(const wchar* text, uint32_t type) override { lines.push_back({text ? text : u"", type}); }
    void AddLine(const wchar*, uint32_t, uint32_t) override {}
    ChatClient::CChannelSimple* AsSimple() override { return nullptr; }
    ChatClient::CChannelPortal* AsPortal() override { return nullptr; }
    ChatClient::CChannelWhisper* AsWhisper() override { return nullptr; }

    std::vector<std::pair<std::u16string, uint32_t>> lines;
};

// The chat module: its party channel, its plain texts by channel and the
// megaphone notifications.
class CChat final : public ViewTest::CFakeChat {
public:
    IChannel* GetStaticChannel(uint32_t channel) override {
        // hasParty takes the party channel away while the chat module stays, which lets a test
        // reach the host's check for a missing channel.
        return channel == CHAT_CHANNEL_PARTY && hasParty ? &party : nullptr;
    }
    void AddChannelText(uint32_t channel, const wchar* text) override { texts.push_back({channel, text}); }
    void NotifyMegaphoneCooldown() override { ++megaphoneNotices; }

    bool hasParty = true;
    CChannel party;
    std::vector<std::pair<uint32_t, std::u16string>> texts;
    uint32_t megaphoneNotices = 0;
};

// A named agent view.
class CAgent final : public IAvAgent {
public:
    // Keeps the pointer and not a copy of the name, so the string has to outlive the view. The
    // tests pass literals or the buffer of a local string.
    CAgent(AgentId id, const wchar* name) : m_id(id), m_name(name) {}
    TRef<IAvAgent>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<IAvAgent>*) override {}
    void ClearRefs() override {}
    const IAvCharacter* AsCharacter() const override { return nullptr; }
    IAvCharacter* AsCharacter() override { return nullptr; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return nullptr; }
    AgentId GetAgentId() override { return m_id; }
    const wchar* GetName() override { return m_name; }
    // The assignment fills the caller's vector and also yields the reference to return. The
    // announcement tests read only the id and the name of a view, so a zero vector will do.
    Vec3& GetVisualPosition(Vec3* out) override { return *out = Vec3{}; }
    Vec3& GetOverheadPosition(Vec3* out) override { return *out = Vec3{}; }
    Vec3& GetDirection(Vec3* out) override { return *out = Vec3{}; }
    float GetFacing() override { return 0.0f; }
    Vec3& GetVelocity(Vec3* out) override { return *out = Vec3{}; }
    Vec3& GetPosition(Vec3* out) override { return *out = Vec3{}; }
    Vec3& GetGroundPosition(Vec3* out) override { return *out = Vec3{}; }

private:
    AgentId m_id;
    const wchar* m_name;
};

class CAgentViews final : public ViewTest::CFakeAgentView {
public:
    // Adds the views in the order of the vector, so a test decides exactly which agents have a
    // view. The pointers are not owned; the views must be alive whenever the host asks for the
    // list.
    void GetAgents(TFArray<IAvAgent*>* out) override {
        for (IAvAgent* agent : agents)
            out->Add(agent);
    }
    std::vector<IAvAgent*> agents;
};

// The called target is announced on the party channel only for a player
// whose portal user shares a party, and only for a target with a named view.
TEST_F(ViewCharHostPortalTest, ACalledTargetIsAnnouncedToASharedParty) {
    CChat chat;
    CAgentViews views;
    // Agent 40 has no character, so its name must already be coded text to be accepted. The plain
    // word sits inside it as a literal argument, which lets the test search for it later.
    const std::u16string wolf(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Wolf")}));
    CAgent target(40, wolf.c_str());
    views.agents = {&target};
    ChatClientContextSet(&chat);
    AgentViewContextSet(&views);
    CharClient::CPlayer* inParty = characters->PlayerCreate(1, u"P", PortalTest::Id(5));
    CharClient::CPlayer* alone = characters->PlayerCreate(2, u"Q", PortalTest::Id(7));

    // Two calls that must stay silent for different reasons: user 7 shares no party, and agent 41
    // has no view although the caller's party is fine. They run before the good call, so that its
    // one line can be counted.
    ViewCharHost()->AnnounceCalledTarget(alone, 40);
    ViewCharHost()->AnnounceCalledTarget(inParty, 41);  // no view of 41
    EXPECT_TRUE(chat.party.lines.empty());
    ViewCharHost()->AnnounceCalledTarget(inParty, 40);
    ASSERT_EQ(1u, chat.party.lines.size());
    EXPECT_EQ(17u, chat.party.lines[0].second);
    const std::u16string& line = chat.party.lines[0].first;
    EXPECT_TRUE(TextValidateCoded(line.c_str()));
    EXPECT_NE(std::u16string::npos, line.find(u"Wolf"));
    // Now the party and the view are as before and only the channel is missing. The count must
    // stay at 1.
    chat.hasParty = false;
    ViewCharHost()->AnnounceCalledTarget(inParty, 40);
    EXPECT_EQ(1u, chat.party.lines.size());

    // Both contexts are locals of this test, so the global pointers are cleared before they go out
    // of scope.
    AgentViewContextSet(nullptr);
    ChatClientContextSet(nullptr);
}

// A player's name in its view is the player's own words: the called-target
// line shows it as text. Any other name must be coded text; a plain one from
// the server is logged and announces nothing.
TEST_F(ViewCharHostPortalTest, TheCalledTargetsNameIsShownAsTextWhereItIsAPlayers) {
    CChat chat;
    CAgentViews views;
    ChatClientContextSet(&chat);
    AgentViewContextSet(&views);
    CharClient::CPlayer* inParty = characters->PlayerCreate(1, u"P", PortalTest::Id(5));
    characters->PlayerCreate(3, u"Brin Tallow", PortalTest::Id(6));
    // Agent 42 carries the word of player 3, so its character is that player's. Agent 43 carries a
    // monster's word, and agent 44, used further down, gets no character. The three ids cover the
    // three ways in which the host may have to read a name.
    CharTest::CFakeAgent brinAgent(42, CharTest::PlayerWord(3));
    CharTest::CFakeAgent stranger(43, CharTest::MonsterWord(1));
    for (CharTest::CFakeAgent* agent : {&brinAgent, &stranger})
        characters->CharacterCreate(agent)->Finalize();
    const std::u16string oneWord(TextEncodeId(5));  // a coded name of one word
    struct Case {
        AgentId target;
        const wchar* shown;
        // Searched for inside the finished line and not compared with the whole of it, because the
        // line also holds the text around the name.
        const char16_t* expected;  // null: no line
        bool quoted;
        bool logged;
    };
    // Rows one and four show the same words: they are accepted for a player's agent and refused
    // for a monster's. In row two the colour tag stays as typed while the brackets come out
    // escaped. The last row is an empty name, which gives neither a line nor a log entry, unlike
    // the refused names before it.
    const Case cases[] = {
        {42, u"Brin Tallow", u"Brin Tallow", true, false},
        {42, u"<c=#f00>Brin</c> [x]", u"<c=#f00>Brin</c> \\[x\\]", true, false},
        {43, oneWord.c_str(), oneWord.c_str(), false, false},
        {43, u"Brin Tallow", nullptr, false, true},
        {44, u"Brin Tallow", nullptr, false, true},  // a view without a character
        {43, u"", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << std::string(c.shown, c.shown + StrLen(c.shown)));
        CAgent view(c.target, c.shown);
        // The list is replaced in each row before the host reads it, since the view of the row
        // before is gone by then.
        views.agents = {&view};
        chat.party.lines.clear();
        // Made anew for each row, so an error logged by an earlier row cannot satisfy this row's
        // check.
        TestSupport::CLogLines log;
        ViewCharHost()->AnnounceCalledTarget(inParty, c.target);
        EXPECT_EQ(c.logged, log.Has("is no coded text", LOG_ERROR));
        if (!c.expected) {
            EXPECT_TRUE(chat.party.lines.empty());
            continue;
        }
        ASSERT_EQ(1u, chat.party.lines.size());
        const std::u16string& line = chat.party.lines[0].first;
        EXPECT_TRUE(TextValidateCoded(line.c_str()));
        // The quote tag appears only where the name was wrapped as a player's own words. A name
        // that was coded already goes in as it is.
        EXPECT_EQ(c.quoted, line.find(u"<quote=") != std::u16string::npos) << "the name is quoted otherwise";
        EXPECT_NE(std::u16string::npos, line.find(c.expected));
    }
    // With no views installed the built-in ones hold none of these agents: no line.
    AgentViewContextSet(nullptr);
    chat.party.lines.clear();
    ViewCharHost()->AnnounceCalledTarget(inParty, 42);
    EXPECT_TRUE(chat.party.lines.empty());
    // The last row's view went out of scope with the loop, so its pointer is dropped from the
    // list.
    views.agents.clear();
    ChatClientContextSet(nullptr);
}

// A guild context that knows one guild.
class CGuilds final : public GuildClient::IContext {
public:
    GuildClient::IGuild* FindGuild(const Guid& id) override {
        // Compares whole ids byte by byte, so an id that differs in one field, such as 8 in place
        // of 7, finds nothing.
        return std::memcmp(&id, &known, sizeof(Guid)) == 0 ? guild : nullptr;
    }
    Guid known{7, 0, 0, {}};
    // A made-up address that is only compared. The host hands the guild pointer on without reading
    // through it, so no real guild is needed.
    GuildClient::IGuild* guild = reinterpret_cast<GuildClient::IGuild*>(0x2000);
};

TEST_F(ViewCharHostTest, PlayerRecordsReachTheChatAndGuildModules) {
    CChat chat;
    ChatClientContextSet(&chat);
    // These calls go through CharHost, the way the character module makes them, so the test also
    // depends on the fixture having installed the view's host.
    CharClient::CharHost()->OnMegaphoneCooldownChanged();
    EXPECT_EQ(1u, chat.megaphoneNotices);
    const std::u16string line(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"quest 3")}));
    CharClient::CharHost()->PostDebugLine(line.c_str());
    ASSERT_EQ(1u, chat.texts.size());
    EXPECT_EQ(static_cast<uint32_t>(CHAT_CHANNEL_DEV), chat.texts[0].first);
    EXPECT_EQ(line, chat.texts[0].second);
    ChatClientContextSet(nullptr);
    CharClient::CharHost()->OnMegaphoneCooldownChanged();  // no chat module: nothing to tell
    EXPECT_EQ(1u, chat.megaphoneNotices);

    CGuilds guilds;
    GuildClientContextSet(&guilds);
    // The id is built afresh here, so the match rests on its contents and not on the address of
    // the fake's own copy.
    EXPECT_EQ(guilds.guild, CharClient::CharHost()->FindGuild(Guid{7, 0, 0, {}}));
    EXPECT_EQ(nullptr, CharClient::CharHost()->FindGuild(Guid{8, 0, 0, {}}));
    GuildClientContextSet(nullptr);
}

TEST(ViewCharHostMovementTest, FacingAnAgentIsTheLocalMovementsTurn) {
    struct CMovement final : Movement::IContext {
        // Records each pointer it is given, so the test can tell how often the host called and
        // with which agent.
        void FaceAgent(Agent::IAgent* agent) override { faced.push_back(agent); }
        std::vector<Agent::IAgent*> faced;
    } movement;
    CharTest::CFakeAgent target{7, 0};
    ViewCharHost()->FaceAgent(&target);  // no movement module: nothing to turn
    MovementContextSet(&movement);
    ViewCharHost()->FaceAgent(&target);
    MovementContextSet(nullptr);
    // The list holds the target once although FaceAgent was called twice: the call made before the
    // context was set left no trace.
    EXPECT_EQ((std::vector<Agent::IAgent*>{&target}), movement.faced);
}

using ViewCharHostCameraTest = WvTest::CWorldViewTest;

TEST_F(ViewCharHostCameraTest, TheControlledFacingTurnsTheCameraAndKeepsItsPitch) {
    ViewCharHost()->SetCameraHeading(0.75f);  // no camera yet: nothing to turn
    Prepare();
    // The host is given only a yaw, so a pitch that is still 0.25 afterwards shows that it was
    // read and written back. The heading is a level unit vector: yaw 0.75 gives x = cos 0.75,
    // about 0.732, and y = sin 0.75, about 0.682.
    WorldView()->SetCameraYawPitch(0.0f, 0.25f);
    ViewCharHost()->SetCameraHeading(0.75f);
    Vec3 heading{};
    WorldView()->GetCameraHeading(&heading);
    EXPECT_NEAR(std::cos(0.75f), heading.x, 1e-5f);
    EXPECT_NEAR(std::sin(0.75f), heading.y, 1e-5f);
    EXPECT_NEAR(0.25f, WorldView()->GetCameraPitch(), 1e-5f);
}

TEST_F(ViewCharHostCameraTest, TheCameraDirectionLooksAlongItsHeading) {
    Vec3 direction{};
    EXPECT_FALSE(ViewCharHost()->GetCameraDirection(&direction)) << "no camera yet";
    Prepare();
    WorldView()->SetCameraYawPitch(0.75f, 0.25f);
    // 200 steps of 0.05 add up to 10. The direction comes from the eased pose and the heading from
    // the target angles, so comparing them too early would show a difference.
    for (int i = 0; i < 200; ++i)
        Manager()->Advance(0.05f, 0.05f);  // the pose eases to the camera's angles
    ASSERT_TRUE(ViewCharHost()->GetCameraDirection(&direction));
    // The direction has the length from eye to look-at point, and the pitch shortens its level
    // part further. Dividing x and y by their own length makes them comparable with the heading,
    // and the assert keeps that division away from zero.
    const float level = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    ASSERT_GT(level, 1e-3f);
    Vec3 heading{};
    WorldView()->GetCameraHeading(&heading);
    EXPECT_NEAR(heading.x, direction.x / level, 1e-3f);
    EXPECT_NEAR(heading.y, direction.y / level, 1e-3f);
}

// A transformation's camera sets the tweaker's distance range; the saved
// pair brings it back.
TEST_F(ViewCharHostCameraTest, TheCameraDistanceIsTheTweakersDistanceRange) {
    float saved[2] = {};
    ASSERT_TRUE(ViewCharHost()->GetCameraDistance(saved));
    // Read straight from the tweaker, so it serves as an independent check of the pair that the
    // host returned.
    const Vec2 before = CameraSettings()->GetDistanceRange();
    EXPECT_FLOAT_NEAR(before.x, saved[0]);
    EXPECT_FLOAT_NEAR(before.y, saved[1]);
    // Two different values, so that a swap would show: 120 must arrive in x and 240 in y.
    const float near[2] = {120.0f, 240.0f};
    ViewCharHost()->SetCameraDistance(near);
    EXPECT_FLOAT_NEAR(120.0f, CameraSettings()->GetDistanceRange().x);
    EXPECT_FLOAT_NEAR(240.0f, CameraSettings()->GetDistanceRange().y);
    float now[2] = {};
    ASSERT_TRUE(ViewCharHost()->GetCameraDistance(now));
    EXPECT_FLOAT_NEAR(240.0f, now[1]);
    // Puts back the range that was read at the start, the way a caller would after a temporary
    // change.
    ViewCharHost()->SetCameraDistance(saved);
    EXPECT_FLOAT_NEAR(before.x, CameraSettings()->GetDistanceRange().x);
    WorldViewDestroy();  // no tweaker: no camera, nothing set
    EXPECT_FALSE(ViewCharHost()->GetCameraDistance(now));
    ViewCharHost()->SetCameraDistance(near);
}

}  // namespace

namespace {

// The character module's hint messages reach the hint context.
class CHintCalls final : public HintClient::CContext {
public:
    // Both overrides write to one list, so the test checks the order of the calls along with their
    // content.
    void OnHintStatusReceived() override { calls.push_back("status"); }
    void ShowHint(uint32_t hintId) override { calls.push_back("show " + std::to_string(hintId)); }
    std::vector<std::string> calls;
};

TEST(ViewCharHostHints, TheHintStatusAndTheServersTipReachTheHintContext) {
    CHintCalls hints;
    HintClientContextSet(&hints);
    ViewCharHost()->RefreshHints();
    ViewCharHost()->NotifyHint(7);
    HintClientContextSet(nullptr);
    EXPECT_EQ((std::vector<std::string>{"status", "show 7"}), hints.calls);
}

// The preloads the server asks for, as the preload module hears them.
class CPreloadCalls final : public IPreloadContext {
public:
    void PreloadClear() override { calls.push_back("clear"); }
    void PreloadCompositeAdd(uint64_t a, uint64_t b, uint64_t c) override { calls.push_back("add " + Tokens(a, b, c)); }
    void PreloadCompositeRemove(uint64_t a, uint64_t b, uint64_t c) override {
        calls.push_back("remove " + Tokens(a, b, c));
    }
    void PreloadModelAdd(const wchar* path, uint32_t flags) override {
        // The flags are part of the record for additions only, because a removal names just the
        // path.
        calls.push_back("add " + Narrow(path) + " " + std::to_string(flags));
    }
    void PreloadModelRemove(const wchar* path) override { calls.push_back("remove " + Narrow(path)); }
    static std::string Tokens(uint64_t a, uint64_t b, uint64_t c) {
        return std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
    }
    // Cuts each UTF-16 unit down to one char, which is enough for the ASCII paths used here.
    static std::string Narrow(const wchar* text) { return std::string(text, text + StrLen(text)); }
    std::vector<std::string> calls;
};

TEST(ViewCharHostPreload, TheServersPreloadsReachThePreloadModule) {
    CPreloadCalls preload;
    PreloadContextSet(&preload);
    // The first value needs 33 bits: 0x100000001 is 4294967297, and it would come out as 1 if a
    // 32-bit type cut it on the way.
    const uint64_t composite[3] = {0x100000001ull, 2, 3};
    ViewCharHost()->PreloadComposite(composite, true);
    ViewCharHost()->PreloadComposite(composite, false);
    Content::CSpeciesDef bear{};
    // The type has to be set, because the host casts the header to a species and treats a mismatch
    // like a missing model file.
    bear.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    bear.m_FileModel = {u"bear.mdl", 0};
    ViewCharHost()->PreloadModel(&bear.m_header, true);
    ViewCharHost()->PreloadModel(&bear.m_header, false);
    // A species without a model file preloads nothing.
    TestSupport::CLogLines log;
    Content::CSpeciesDef ghost{};
    ghost.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    ViewCharHost()->PreloadModel(&ghost.m_header, true);
    PreloadContextSet(nullptr);
    // 141 is PRELOAD_SPECIES_MODEL_FLAGS, 0x8D, in decimal. The ghost's request adds nothing to
    // the list and shows only in the log.
    EXPECT_EQ((std::vector<std::string>{"add 4294967297 2 3", "remove 4294967297 2 3", "add bear.mdl 141",
                                        "remove bear.mdl"}),
              preload.calls);
    EXPECT_TRUE(log.Has("without a model file", LOG_ERROR));
}

// The server's cinematic request (id and flag byte) readies the cinematic
// client's holder.
class CCinematicCalls final : public CinematicClient::IContext {
public:
    void Preload(uint32_t contentId, uint32_t defFlags) override {
        // Keeps id and flags together in one entry, so a pair that was mixed up between two
        // requests would be noticed.
        calls.push_back(std::to_string(contentId) + " " + std::to_string(defFlags));
    }
    std::vector<std::string> calls;
};

TEST(ViewCharHostPreload, TheServersCinematicRequestPreloadsItsScene) {
    CCinematicCalls cinematics;
    CinematicClientContextSet(&cinematics);
    // One request with flags 0 and one with 4, so a host that dropped the flags or sent a fixed
    // value would fail.
    ViewCharHost()->PlayCinematic(31, 0);
    ViewCharHost()->PlayCinematic(32, 4);
    CinematicClientContextSet(nullptr);
    EXPECT_EQ((std::vector<std::string>{"31 0", "32 4"}), cinematics.calls);
}

}  // namespace

namespace {

// The forge request goes out only for four items that fill the entry.
TEST(ViewCharHostForge, AcceptsOnlyFourItemsThatFillTheEntry) {
    ArcaneForgeTest::CForgeContent content;
    const Content::CItemDef* sword = content.Weapon(9, 4);
    const Content::CItemDef* axe = content.Weapon(1, 4);
    // All four ingredient rules ask for the sword, so a set fails as soon as one slot holds
    // something else. The mixed set below has the axe in its second slot.
    const Content::CArcaneForgeEntryDef* entry =
        content.Entry({content.IsItem(sword), content.IsItem(sword), content.IsItem(sword), content.IsItem(sword)}, 5);
    // A host of the test's own is enough, since ForgeAccepts uses no state of the object.
    View::CCharHost host;
    const Content::IContentDef* swords[4] = {&sword->m_header, &sword->m_header, &sword->m_header, &sword->m_header};
    const Content::IContentDef* mixed[4] = {&sword->m_header, &axe->m_header, &sword->m_header, &sword->m_header};
    EXPECT_TRUE(host.ForgeAccepts(&entry->m_header, swords));
    EXPECT_FALSE(host.ForgeAccepts(&entry->m_header, mixed));
    // A sword is an item and no forge entry, so the cast refuses it before the items are looked
    // at.
    EXPECT_FALSE(host.ForgeAccepts(&sword->m_header, swords));
    EXPECT_FALSE(host.ForgeAccepts(&entry->m_header, nullptr));
}

}  // namespace

namespace {

// Marker definitions found by their full name, as a type or as any type.
class CMarkerContent final : public Content::IContext {
public:
    // The object is the global content context for exactly as long as it lives. Copying is
    // switched off because the end of a copy would clear the place while the original is still in
    // use.
    CMarkerContent() { ContentContextSet(this); }
    ~CMarkerContent() override { ContentContextSet(nullptr); }
    CMarkerContent(const CMarkerContent&) = delete;
    CMarkerContent& operator=(const CMarkerContent&) = delete;

    const Content::CMarkerDef* Add(const wchar* name) {
        Content::CMarkerDef& def = markers.emplace_back();
        def = {};
        def.m_header.m_contentType = Content::CMarkerDef::TYPE;
        def.m_header.m_name.full = name;
        return &def;
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        return type == Content::CMarkerDef::TYPE ? FindByNameAnyType(name) : nullptr;
    }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        // The name is tested for null before it is compared, so a lookup without a name finds
        // nothing. The whole name has to match, and the first definition that does is returned.
        for (const Content::CMarkerDef& def : markers)
            if (name.str && std::u16string(def.m_header.m_name.full) == name.str)
                return &def.m_header;
        return nullptr;
    }

    // A deque, because adding at its end leaves references to earlier elements valid. The fixture
    // keeps the pointers that Add returned while more definitions are added.
    std::deque<Content::CMarkerDef> markers;
};

// The client kinds of the shown markers, in the context's order.
std::vector<uint32_t> ShownKinds() {
    std::vector<uint32_t> kinds;
    uint32_t iterator = 0;
    while (MarkerClient::IMarker* marker = MarkerClientContext()->NextMarker(iterator))
        kinds.push_back(marker->GetClientMarkerType());
    // Sorted, so a test can compare with a fixed list whatever order the context hands the markers
    // out in.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

class ViewCharHostMapMarkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only these three definitions exist. A marker kind that needs another one cannot be made,
        // which is what the waypoint of type 1 relies on below.
        waypoint = content.Add(u"Vlm.Common.Marker.Waypoint");
        content.Add(u"Vlm.Common.Marker.Common Marker TvT Squad Defend");
        redirector = content.Add(u"Vlm.Common.Marker.Marker Quest Redirector");
        CharClient::CharSetHost(ViewCharHost());
    }
    void TearDown() override { CharClient::CharSetHost(nullptr); }

    // Declared first and so destroyed last: the definitions outlive the markers and characters
    // that may point at them.
    CMarkerContent content;
    MarkerTest::CScope markers;
    CharTest::CContextScope characters;
    const Content::CMarkerDef* waypoint = nullptr;
    const Content::CMarkerDef* redirector = nullptr;
};

TEST_F(ViewCharHostMapMarkerTest, WaypointsMakeMarkersOfTheirKindAndFreeThemAgain) {
    CharClient::CPlayer* player = characters->PlayerCreate(1, u"P", Guid{});
    const float first[2] = {10.0f, 20.0f};
    player->SetWaypoint(first, 0);
    // Waypoint type 0 shows up as client marker kind 5. Further down, type 2 shows up as kind 7.
    ASSERT_EQ((std::vector<uint32_t>{5}), ShownKinds());
    uint32_t iterator = 0;
    MarkerClient::IMarker* shown = MarkerClientContext()->NextMarker(iterator);
    EXPECT_EQ(waypoint, shown->GetMarkerDef());
    float at[3];
    shown->GetPosition(at);
    EXPECT_FLOAT_NEAR(10.0f, at[0]);
    EXPECT_FLOAT_NEAR(20.0f, at[1]);

    const float second[2] = {1.0f, 2.0f};
    player->SetWaypoint(second, 2);
    player->SetWaypoint(second, 0);  // replaces the first
    // Three waypoints were set and two markers remain, because the earlier type 0 marker was freed
    // when the new one took its place.
    EXPECT_EQ((std::vector<uint32_t>{5, 7}), ShownKinds());
    EXPECT_EQ(2u, markers.Context()->ClientMarkerCount());

    // A kind without its definition makes no marker; the squad markers go
    // and the type-0 waypoint stays.
    player->SetWaypoint(second, 1);
    EXPECT_EQ(2u, markers.Context()->ClientMarkerCount());
    player->ClearWaypoints();
    EXPECT_EQ((std::vector<uint32_t>{5}), ShownKinds());
    // Destroying the player takes away the last marker, the type 0 one that ClearWaypoints had
    // kept.
    characters->PlayerDestroy(player);
    EXPECT_EQ(0u, markers.Context()->ClientMarkerCount());
}

TEST_F(ViewCharHostMapMarkerTest, QuestMarkersTakeTheConfiguredDefinitionAndTheirQuest) {
    Content::CQuestDef quest{};
    quest.m_header.m_contentType = Content::CQuestDef::TYPE;
    quest.m_DataId = 44;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    // Key 71 leads through the configuration table to the definition named Marker Quest
    // Redirector, and the owner supplies the quest id 44. The checks below look at both.
    const uint32_t handle = ViewCharHost()->CreateMapMarker(at, 71, &quest.m_header);
    ASSERT_NE(0u, handle);
    uint32_t iterator = 0;
    MarkerClient::IMarker* shown = MarkerClientContext()->NextMarker(iterator);
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->IsQuestMarker());
    EXPECT_EQ(redirector, shown->GetMarkerDef());
    EXPECT_EQ(44u, shown->GetQuestId());

    // A second marker, then the first freed twice: the second stays.
    const uint32_t other = ViewCharHost()->CreateMapMarker(at, 5, nullptr);
    ASSERT_NE(0u, other);
    EXPECT_NE(handle, other);
    ViewCharHost()->FreeMapMarker(handle);
    ViewCharHost()->FreeMapMarker(handle);
    // 0 is the value for no marker, so a caller may pass it on without checking and nothing
    // happens.
    ViewCharHost()->FreeMapMarker(0);
    EXPECT_EQ((std::vector<uint32_t>{5}), ShownKinds());
    ViewCharHost()->FreeMapMarker(other);
    EXPECT_EQ(0u, markers.Context()->ClientMarkerCount());

    // Without an owning quest the marker module refuses it.
    EXPECT_EQ(0u, ViewCharHost()->CreateMapMarker(at, 71, &redirector->m_header));
}

// A quest of data id 44 and the current map, floor 0 by default.
class CQuestContent final : public Content::IContext {
public:
    CQuestContent() {
        quest.m_header.m_contentType = Content::CQuestDef::TYPE;
        quest.m_DataId = 44;
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        // Installed last, when both definitions have their content type and will pass the checked
        // casts.
        ContentContextSet(this);
    }
    ~CQuestContent() override { ContentContextSet(nullptr); }
    CQuestContent(const CQuestContent&) = delete;
    CQuestContent& operator=(const CQuestContent&) = delete;

    // Any other type or id gives null, so quest 44 is the only one that can be created from this
    // content.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CQuestDef::TYPE && dataId == 44 ? &quest.m_header : nullptr;
    }

    Content::CQuestDef quest{};
    Content::CMapDef map{};
};

// The quest markers' first coordinates, in order.
std::vector<float> QuestMarkerXs() {
    // One coordinate is enough to tell the markers apart here: the redirector stands at x 50 and
    // the foot of the stair at x 5. Sorting makes the order of the context irrelevant.
    std::vector<float> xs;
    uint32_t iterator = 0;
    while (MarkerClient::IMarker* marker = MarkerClientContext()->NextMarker(iterator))
        if (marker->IsQuestMarker()) {
            float at[3];
            marker->GetPosition(at);
            xs.push_back(at[0]);
        }
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST(ViewCharHostQuestRoute, ARedirectorOnAnotherFloorLightsTheChangersThatLeadThere) {
    CQuestContent content;
    MarkerTest::CScope markers;
    CharTest::CContextScope characters;
    MissionTest::CSlot mission;
    // A route needs a current map. Without this definition the host would log an error and show
    // nothing.
    mission.m_context.m_mapDef = &content.map.m_header;
    MapLayoutClient::CContext layout;
    // The host finds the map layout through this slot, so it works on the same local object that
    // the test prepares with a floor and a stair.
    PropSetSlot(PROP_SLOT_MAP_LAYOUT_CLIENT, &layout);
    CharClient::CharSetHost(ViewCharHost());
    {
        CharTest::CFakeAgent agent{3, CharTest::PlayerWord(2)};
        CharClient::CPlayer* player = characters->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        ASSERT_TRUE(character && character->Finalize());
        player->TakeControl(character);
        layout.SetCharacter(character);
        // The floor is read with the character already set. Each case below starts from floor 0,
        // so a different value here would make the expected routes meaningless.
        ASSERT_EQ(0, layout.GetCurrentFloor());
        // One stair from floor 0 (its foot at x 5) to floor 1 (its head at x 6).
        const MapLayoutClient::FloorChangerRecord stair = {0, 1, {5, 0, 0}, {6, 0, 0}, 0};
        layout.FloorChangers().Set(&stair, 1);
        // The quest has to exist and the manager has to be reported, or the host would find no
        // active quest and log an error instead of asking for a route.
        CharClient::CQuestMgr* quests = player->GetQuestMgrForServer();
        ASSERT_TRUE(quests->CreateQuest(44, false));
        ASSERT_TRUE(quests->SetReported());

        const float at[3] = {50, 0, 0};
        const uint32_t handle = ViewCharHost()->CreateMapMarker(at, 71, &content.quest.m_header);
        ASSERT_NE(0u, handle);
        MarkerClient::CMarker* redirector = nullptr;
        // The handle does not give access to the marker, so it is looked up in the marker context.
        // It is the only quest marker made so far, which makes the search unambiguous.
        uint32_t iterator = 0;
        while (MarkerClient::IMarker* marker = MarkerClientContext()->NextMarker(iterator))
            if (marker->IsQuestMarker())
                redirector = static_cast<MarkerClient::CMarker*>(marker);
        ASSERT_NE(nullptr, redirector);
        const uint32_t NO_ROUTE = View::CCharHost::QUEST_REDIRECTOR_NO_ROUTE;
        // lit holds the x of each quest marker after the refresh, the redirector's own 50
        // included. For floor 1 the foot of the stair at 5 joins it, while the head at 6 does not.
        // For floor 4 nothing joins it, and the redirector carries the flag for a missing route.
        const struct {
            int32_t floor;
            std::vector<float> lit;
            bool noRoute;
        } cases[] = {
            {1, {5, 50}, false},  // up the stair: its foot is lit
            {0, {50}, false},     // the same floor: no route
            {4, {50}, true},      // no stair leads there
        };
        for (const auto& c : cases) {
            // The markers are not reset between rows, so the second row also shows that the stair
            // lit by the first row has been cleared.
            redirector->SetFloor(c.floor);
            ViewCharHost()->RefreshQuestFloorRoute(handle, at);
            EXPECT_EQ(c.lit, QuestMarkerXs()) << c.floor;
            EXPECT_EQ(c.noRoute, (redirector->GetFlags() & NO_ROUTE) != 0) << c.floor;
        }
        // Without its redirector the quest's route goes.
        redirector->SetFloor(1);
        ViewCharHost()->RefreshQuestFloorRoute(handle, at);
        EXPECT_EQ((std::vector<float>{5, 50}), QuestMarkerXs());
        // The route to floor 1 is up at this point. Freeing the handle removes the redirector, and
        // the refresh that follows must take the lit stair away as well. The redirector pointer is
        // not used after this.
        ViewCharHost()->FreeMapMarker(handle);
        quests->RefreshFloorMarkers();
        EXPECT_TRUE(QuestMarkerXs().empty());
        // The layout is declared outside this block, so it lets go of the character before the
        // player and the agent go.
        layout.SetCharacter(nullptr);
        characters->PlayerDestroy(player);
    }
    CharClient::CharSetHost(nullptr);
    PropSetSlot(PROP_SLOT_MAP_LAYOUT_CLIENT, nullptr);
}

}  // namespace

namespace {

// Two continents: maps 1 and 2 (the current one), then map 3; each map
// holds one task, of the map's id, and counts toward completion.
class CTwoContinents final : public Content::IContext {
public:
    CTwoContinents() {
        for (uint32_t map : {1, 2, 3}) {
            // Map 3 goes to continent index 1, and maps 1 and 2 go to index 0. Map ids start at 1
            // and the arrays at 0, hence the map - 1 below.
            Content::CMapLayoutMap& layoutMap = layout.AddMap(map == 3 ? 1 : 0, map);
            const_cast<Content::CMapDef*>(Content::ContentDefCast<Content::CMapDef>(layout.MapDef(map)))->m_Flags =
                0x80;
            Content::CTaskSubRegionCommonDef& def = subRegions[map - 1];
            def.m_header.m_contentType = Content::CTaskSubRegionCommonDef::TYPE;
            def.m_DataId = map;
            tasks[map - 1].m_CommonSubRegionDef = {&def.m_header, 0};
            taskPtrs[map - 1] = &tasks[map - 1];
            // The task list is a pointer and a length of 1 into taskPtrs, not a copy. That is why
            // the definitions, tasks and pointers are members, living as long as the object that
            // serves the layout.
            layoutMap.m_PacingTask = {&taskPtrs[map - 1], 1};
        }
        // Linking waits until all three maps have been added, and the content is installed only
        // after that.
        layout.Link();
        ContentContextSet(this);
    }
    ~CTwoContinents() override { ContentContextSet(nullptr); }
    CTwoContinents(const CTwoContinents&) = delete;
    CTwoContinents& operator=(const CTwoContinents&) = delete;

    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // The type is tested first, so the iterator moves only when layouts are asked for. The
        // first such call gives the layout and the next gives null, which ends the walk.
        return type == Content::CMapLayoutDef::TYPE && (*iterator)++ == 0 ? layout.Layout() : nullptr;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CMapDef::TYPE ? layout.MapDef(dataId) : nullptr;
    }

    MapLayoutTest::CLayout layout;
    Content::CTaskSubRegionCommonDef subRegions[3]{};
    Content::CMapLayoutPacingTask tasks[3]{};
    const Content::CMapLayoutPacingTask* taskPtrs[3]{};
};

std::vector<uint32_t> LayoutMapIds(bool world) {
    std::vector<uint32_t> ids;
    ViewCharHost()->ForEachLayoutMap(
        world,
        [](void* context, const Content::CMapLayoutMap* map) {
            // The lambda captures nothing, as it must to convert to the plain function pointer
            // that the host takes. The vector travels through the context argument instead.
            static_cast<std::vector<uint32_t>*>(context)->push_back(MapLayoutMapId(map));
        },
        &ids);
    return ids;
}

TEST(ViewCharHostMapLayout, TheTaskCountsReadTheMapLayoutModulesContinents) {
    TestSupport::CLogLines log;
    // Without content there is no layout to walk.
    EXPECT_TRUE(LayoutMapIds(true).empty());
    EXPECT_TRUE(LayoutMapIds(false).empty());

    CTwoContinents content;
    MissionTest::CSlot mission;
    // Map 2 is current and lies on the first continent, which is why the walk with world false
    // finds 1 and 2 but not 3.
    mission.m_context.m_mapDef = content.layout.MapDef(2);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), LayoutMapIds(false));
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), LayoutMapIds(true));
    EXPECT_EQ(content.layout.LayoutMap(3), ViewCharHost()->FindLayoutMap(content.layout.MapDef(3)));
    // A sub-region is content of another type, so the cast to a map definition gives null and the
    // layout is not searched.
    EXPECT_EQ(nullptr, ViewCharHost()->FindLayoutMap(&content.subRegions[0].m_header));
    EXPECT_EQ(nullptr, ViewCharHost()->FindLayoutMap(nullptr));

    // The task manager of the running game counts through them.
    CharClient::CharSetHost(ViewCharHost());
    {
        CharClient::CTaskMgr tasks;
        // Bit 3 marks task 3 as done. That task belongs to map 3 on the other continent, so the
        // current continent counts 0 of 2 and the world 1 of 3, and both calls return false as
        // unfinished. Map 3 taken alone has 1 of 1, and its call returns true.
        const uint32_t done[] = {1u << 3};
        tasks.SetTaskState(0, 1, done, 1);
        uint32_t doneCount = 0, total = 0;
        EXPECT_FALSE(tasks.GetContinentCompletion(&doneCount, &total));
        EXPECT_EQ(0u, doneCount);
        EXPECT_EQ(2u, total);
        EXPECT_FALSE(tasks.GetWorldTaskCounts(&doneCount, &total));
        EXPECT_EQ(1u, doneCount);
        EXPECT_EQ(3u, total);
        EXPECT_TRUE(tasks.GetMapTaskCounts(content.layout.MapDef(3), &doneCount, &total));
    }
    CharClient::CharSetHost(nullptr);
}

}  // namespace

TEST(ViewCharHostPvp, AMatchWhoseSettingHoldsEquipmentLocksItOnlyDuringItsMatchPhase) {
    PvpClient::CContext pvp;
    PvpClientContextSet(&pvp);
    CharClient::CharSetHost(ViewCharHost());
    EXPECT_FALSE(CharClient::CharHost()->IsPvpEquipmentLocked());
    {
        TestSupport::CLogLines log;  // no controlled character to follow
        // Bit 5 of the last argument switches the setting on. The check after this block still
        // expects false, because the lock needs the running match phase as well as the setting.
        pvp.StartGame(3, 0, 0, 1u << 5);
    }
    EXPECT_FALSE(CharClient::CharHost()->IsPvpEquipmentLocked());
    // Only the phase changes here, so the true result that follows comes from the phase together
    // with the setting given at the start.
    pvp.StartMatchPhase();
    EXPECT_TRUE(CharClient::CharHost()->IsPvpEquipmentLocked());
    pvp.SetTeam(0);  // a new team ends the match phase
    EXPECT_FALSE(CharClient::CharHost()->IsPvpEquipmentLocked());
    CharClient::CharSetHost(nullptr);
    PvpClientContextSet(nullptr);
}

namespace {

// The four teams of the large-scale PvP maps by their content names, and
// the map type every map has.
class CTvtContent final : public Content::IContext {
public:
    CTvtContent() {
        // The uids 501 to 504 follow the order of NAMES below: red, blue, green, neutral. The
        // lookup returns teams[i] for NAMES[i], so the two orders must stay the same.
        for (uint32_t i = 0; i < 4; ++i)
            teams[i].m_uid = 501 + i;
        ContentContextSet(this);
    }
    ~CTvtContent() override { ContentContextSet(nullptr); }
    // The map id is ignored, so a test changes the type of the current map just by setting
    // mapType.
    uint32_t GetMapContentType(uint32_t) override { return mapType; }
    const Content::IContentDef* FindByNameAnyType(const Content::NameKey& name) override {
        static const char16_t* const NAMES[4] = {u"Vlm.Common.Team.PvP Red Team", u"Vlm.Common.Team.PvP Blue Team",
                                                 u"Vlm.Common.Team.PvP Green Team",
                                                 u"Vlm.Common.Team.PvP Neutral Team"};
        for (uint32_t i = 0; i < 4; ++i)
            if (name.str && std::u16string(name.str) == NAMES[i])
                return &teams[i];
        return nullptr;
    }
    Content::IContentDef teams[4] = {};
    uint32_t mapType = 0;
};

}  // namespace

// A player whose name the server has not sent is named by its character's
// team on the large-scale PvP maps (the home side's own name on its home
// map), elsewhere by the unnamed text.
TEST(ViewCharHostTvt, ANamelessPlayerOnALargeScalePvpMapBearsItsTeamsName) {
    AgentTest::CWorldScope world;
    CTvtContent content;
    MissionTest::CSlot mission;
    mission.SetMap(40);
    TvtClient::CContext tvt;
    PropSetSlot(PROP_SLOT_TVT_CLIENT, &tvt);
    TvtClient::TvtSetHost(ViewTvtHost());
    CharClient::CharSetHost(ViewCharHost());
    {
        CharTest::CContextScope chars;
        // The empty name makes GetDisplayName look for another text. The agent's word is made from
        // the same id 6, which makes the character this player's own; the assert below checks that
        // link, since there is no team name without an owned character.
        CharClient::CPlayer* player = chars->PlayerCreate(6, u"", Guid{6, 0, 0, {}});
        CharTest::CFakeAgent agent(7, CharTest::PlayerWord(6));
        CharClient::CCharacter* character = chars->CharacterCreate(&agent);
        character->CreateInventory();
        character->Finalize();
        ASSERT_NE(player->GetOwnedCharacter(), nullptr);
        // Each team away from home and on its home map (10 blue, 11 green,
        // 12 red); the neutral team and a character of no team keep the
        // unnamed text, and so does everyone off the large-scale PvP maps.
        constexpr uint32_t UNNAMED = CharClient::PLAYER_TEXT_UNNAMED;
        struct Case {
            uint32_t teamUid;
            uint32_t texts[6];  // map types 9, 10, 11, 12, 8, 13
        };
        // The columns follow MAP_TYPES. Red, uid 501, shows 47136 on types 9, 10 and 11 and its
        // home text 49347 on type 12. Types 8 and 13 lie just outside the range from 9 to 12 and
        // so test both of its ends.
        const Case cases[] = {
            {501, {47136, 47136, 47136, 49347, UNNAMED, UNNAMED}},  // red
            {502, {47046, 49359, 47046, 47046, UNNAMED, UNNAMED}},  // blue
            {503, {47907, 47907, 48073, 47907, UNNAMED, UNNAMED}},  // green
            {504, {UNNAMED, UNNAMED, UNNAMED, UNNAMED, UNNAMED, UNNAMED}},  // neutral
            {77, {UNNAMED, UNNAMED, UNNAMED, UNNAMED, UNNAMED, UNNAMED}},  // no team
        };
        constexpr uint32_t MAP_TYPES[6] = {9, 10, 11, 12, 8, 13};
        for (const Case& c : cases) {
            // The team uid reaches the host as the character's server value, so one call for each
            // row moves the same player to another team.
            character->NotifyServerDef(nullptr, c.teamUid);
            for (uint32_t m = 0; m < 6; ++m) {
                // The map type is changed under an unchanged player and character, so the
                // differences within a row come from the map alone.
                content.mapType = MAP_TYPES[m];
                EXPECT_EQ(std::u16string(TextEncodeId(c.texts[m])), std::u16string(player->GetDisplayName()))
                    << "team " << c.teamUid << ", map type " << MAP_TYPES[m];
            }
        }
    }
    // Taken out only after the inner block has ended, so the hosts and the team module are still
    // in place while the characters are destroyed.
    CharClient::CharSetHost(nullptr);
    TvtClient::TvtSetHost(nullptr);
    PropSetSlot(PROP_SLOT_TVT_CLIENT, nullptr);
}
