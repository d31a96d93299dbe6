/*
 * Drives the context through its public calls and checks three outputs: the events heard by a
 * recorder, the messages caught by the fake hosts and the values of the getters. Most cases start
 * a game, set a timer or a life state and then call Advance with chosen steps, so that time is
 * exact and no real clock is involved. The last fixture feeds raw bytes through a test connection
 * instead, which covers the field tables and the handlers as well. The fixture is built anew for
 * each test, so no state of the context carries over.
 */
#include "Game/Pvp/PvpCliContext.h"

#include "Core/Common/PropContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Param/Param.h"
#include "Game/Pvp/PvpTestSupport.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PvpClient;

namespace {

// Turns callbacks into short strings, so that one vector comparison checks which events came, in
// what order and with which values.
class CRecorder final : public IPvpContextNotify {
public:
    void OnAnnouncementStarted() override { events.push_back("announce"); }
    void OnAnnouncementEnded() override { events.push_back("announce-end"); }
    void OnGameStarted() override { events.push_back("started"); }
    void OnGameTypeChanged() override { events.push_back("type"); }
    void OnCountdownStarted() override { events.push_back("countdown"); }
    void OnRespawnTimerExpired() override { events.push_back("respawn"); }
    void OnPendingRespawnChanged(uint32_t previous) override { events.push_back("pending " + std::to_string(previous)); }
    void OnControlledCharacterEvent() override { events.push_back("character"); }
    void OnDownedTimerExpired() override { events.push_back("downed"); }
    // Written as player, value, flags; the statistic's definition is left out of the string.
    void OnStatEvent(uint32_t playerId, const Content::IContentDef*, uint32_t value, uint32_t flags) override {
        events.push_back("stat " + std::to_string(playerId) + " " + std::to_string(value) + " " + std::to_string(flags));
    }
    // Keeps count and capacity as passed to the update, which can differ from what the stored game
    // holds afterwards.
    void OnGameUpdated(uint32_t, uint32_t, uint32_t count, uint32_t capacity, const Guid&) override {
        events.push_back("game " + std::to_string(count) + "/" + std::to_string(capacity));
    }
    void OnUtConfigListed(const Guid& guid) override { events.push_back("config " + std::to_string(guid.data1)); }
    void OnUtConfigsListed() override { events.push_back("configs"); }
    void OnLeaveOffered() override { events.push_back("leave?"); }
    std::vector<std::string> events;
};

// Sets the first word and leaves the rest zero, so different numbers give different keys.
Guid GuidOf(uint32_t n) {
    Guid guid{};
    guid.data1 = n;
    return guid;
}

class PvpContextTest : public ::testing::Test {
protected:
    // The recorder is declared after the context and is therefore destroyed before it. The
    // destructor body has to take it off the list while both still exist.
    PvpContextTest() { m_context.AddNotify(&m_heard); }
    ~PvpContextTest() override {
        m_context.RemoveNotify(&m_heard);
        // The parameter is not a member of the fixture, so it is set again here to keep the team
        // of one test from reaching the next.
        ParamSetString(PARAM_STRING_TEAM, u"");
    }
    // A controlled player character in the given life state.
    CharClient::CCharacter* Controlled(uint32_t lifeState) {
        // The order matters: the player must exist before PlayerFind(1) can return it, and the
        // agent's PlayerWord(1) ties the character to that same player. The life state comes last
        // and is set without a notification; tests that need the event call Notify themselves.
        m_characters->PlayerCreate(1, u"Ann", Guid{});
        CharClient::CCharacter* character = m_characters->CharacterCreate(&m_agent);
        character->Finalize();
        m_characters->SetControlledCharacter(character);
        m_characters->SetControlledPlayer(m_characters->PlayerFind(1));
        character->SetInitialLifeState(lifeState);
        return character;
    }

    // Members are built in this order and destroyed in reverse, so the character and PvP hosts and
    // the content exist before the context and outlive it.
    CharTest::CHost m_charHost;
    CharTest::CContextScope m_characters;
    CharTest::CFakeAgent m_agent{7, CharTest::PlayerWord(1)};
    PvpTest::CHost m_host;
    PvpTest::CContent m_content;
    CContext m_context;
    CRecorder m_heard;
};

// The match clock runs only in the match phase, down when the settings say so.
TEST_F(PvpContextTest, TheMatchClockRunsInTheMatchPhaseOnly) {
    // Steps of 600 take 1500 to 900 and 300; the third step is larger than the rest, and the clock
    // must stop at 0 instead of wrapping around as an unsigned value.
    m_context.StartGame(3, 1500, PVP_GAME_FLAG_MATCH_PHASE, PVP_SETTING_CLOCK_COUNTS_DOWN);
    std::vector<uint32_t> clock;
    for (int i = 0; i < 3; ++i) {
        m_context.Advance(600);
        clock.push_back(m_context.GetMatchClock());
    }
    EXPECT_EQ((std::vector<uint32_t>{900, 300, 0}), clock);

    // Without the match-phase flag the clock stands; 0x1c7 starts it, and
    // without the count-down setting it counts up.
    m_context.StartGame(3, 1500, 0, PVP_SETTING_CLOCK_COUNTS_DOWN);
    m_context.Advance(600);
    EXPECT_EQ(1500u, m_context.GetMatchClock());
    // Adds the phase to the running game and keeps its settings, so the clock resumes from 1500
    // and still counts down.
    m_context.StartMatchPhase();
    m_context.Advance(600);
    EXPECT_EQ(900u, m_context.GetMatchClock());
    // A new start replaces both clock and settings: 1500 + 600 = 2100.
    m_context.StartGame(3, 1500, PVP_GAME_FLAG_MATCH_PHASE, 0);
    m_context.Advance(600);
    EXPECT_EQ(2100u, m_context.GetMatchClock());
    // The team change stops it; outside a game nothing runs.
    m_context.SetTeam(501);
    m_context.Advance(600);
    EXPECT_EQ(2100u, m_context.GetMatchClock());
    // The message carries a uid; the context resolves it to the team definition and hands out that
    // pointer.
    EXPECT_EQ(m_content.FindByUid(Content::CTeamDef::TYPE, 501), m_context.GetTeam());
    m_context.ClearGame();
    EXPECT_FALSE(m_context.IsInGame());
    EXPECT_EQ(0u, m_context.GetMatchClock());
}

TEST_F(PvpContextTest, TheTeamOfTheLaunchParameterIsSentOutsideTheLobbyOnly) {
    // The parameter holds a content name. The message must carry the uid it resolves to, 502 in
    // the test content.
    ParamSetString(PARAM_STRING_TEAM, u"vlm.team.BLUE");
    m_context.StartGame(PVP_GAME_TYPE_LOBBY, 0, 0, 0);
    EXPECT_TRUE(m_context.IsLobby());
    EXPECT_TRUE(m_host.sent.empty());
    m_context.StartGame(3, 0, 0, 0);
    ASSERT_EQ((std::vector<uint16_t>{PVP_MSG_TEAM}), m_host.Ids());
    // Two bytes of message id and four of team uid, which is why Word reads at offset 2.
    EXPECT_EQ(6u, m_host.sent[0].size());
    EXPECT_EQ(502u, m_host.Word(0, 2));
    // The type changed twice; a game started twice.
    EXPECT_EQ((std::vector<std::string>{"type", "started", "type", "started"}), m_heard.events);
}

TEST_F(PvpContextTest, CountdownChoiceAndLocalState) {
    m_context.StartGame(3, 0, PVP_GAME_FLAG_2, 0);
    // StartGame takes flag 2 over into the local state without sending it. The SetLocalState call
    // with the same value further down therefore counts as no change.
    EXPECT_EQ(PVP_GAME_FLAG_2, m_context.GetLocalState());
    EXPECT_TRUE(m_context.IsFlag2Only());
    m_heard.events.clear();
    m_context.SetCountdown(500);
    m_context.SetCountdown(800);
    EXPECT_EQ((std::vector<std::string>{"countdown"}), m_heard.events);
    // The countdown alone ends this state; no other message came in between.
    EXPECT_FALSE(m_context.IsFlag2Only());
    // Runs the countdown to exactly 0, which makes the next SetCountdown a new start with an event
    // of its own.
    m_context.Advance(800);
    m_context.SetCountdown(100);
    EXPECT_EQ((std::vector<std::string>{"countdown", "countdown"}), m_heard.events);

    // A choice timer running out sends nothing without a chosen player, and
    // 0x59 once per game with one.
    m_context.SetChoiceTimer(100);
    m_context.Advance(100);
    EXPECT_TRUE(m_host.sent.empty());
    m_context.SetChosenPlayer(44);
    m_context.SetChoiceTimer(100);
    // 150 is past the timer's 100, so the choice goes out here. The second timer and the direct
    // SendChoice call find it already sent.
    m_context.Advance(150);
    m_context.SetChoiceTimer(100);
    m_context.Advance(150);
    m_context.SendChoice();
    ASSERT_EQ((std::vector<uint16_t>{PVP_MSG_CHOICE}), m_host.Ids());
    EXPECT_EQ(44u, m_host.Word(0, 2));
    EXPECT_TRUE(m_context.IsChoiceSent());

    // The local state is sent on a change only.
    m_context.SetLocalState(PVP_GAME_FLAG_2);
    m_context.SetLocalState(1);
    m_context.SetLocalState(1);
    ASSERT_EQ((std::vector<uint16_t>{PVP_MSG_CHOICE, PVP_MSG_LOCAL_STATE}), m_host.Ids());
    // The id is little-endian, 0x91 then 0, followed by the state as a single byte.
    EXPECT_EQ((std::vector<uint8_t>{0x91, 0, 1}), m_host.sent[1]);
}

TEST_F(PvpContextTest, TheRespawnCountdownRunsWhileDeadAndThenAppliesTheChosenPoint) {
    CharClient::CCharacter* character = Controlled(CharClient::CHAR_LIFE_ALIVE);
    m_context.StartGame(3, 0, 0, 0);
    // The time is stored even for a living character and waits for the death to start moving.
    m_context.SetRespawnTimer(1000);
    m_context.Advance(600);
    EXPECT_EQ(1000u, m_context.GetRespawnTimer());  // alive: it does not move
    m_context.SetPendingRespawn(31);
    EXPECT_EQ(0u, m_context.GetPendingRespawn());  // alive: no choice

    character->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    m_context.SetPendingRespawn(31);
    EXPECT_EQ(31u, m_context.GetPendingRespawn());
    // 1000 - 600 = 400, so the chosen point is kept and nothing is sent yet.
    m_context.Advance(600);
    EXPECT_EQ(400u, m_context.GetRespawnTimer());
    EXPECT_TRUE(m_charHost.sent.empty());
    // The step exceeds the 400 left: the timer stops at 0, and the expiry applies the point and
    // clears it.
    m_context.Advance(600);
    EXPECT_EQ(0u, m_context.GetRespawnTimer());
    EXPECT_EQ(0u, m_context.GetPendingRespawn());
    EXPECT_EQ(1u, m_charHost.sent.size());  // the respawn request
    // "pending 0" tells the previous value when point 31 was accepted. The refused choice made
    // while alive left no event, and neither did the clearing after the respawn.
    EXPECT_EQ((std::vector<std::string>{"type", "started", "pending 0", "respawn"}), m_heard.events);
}

// The downed, countdown and choice clocks each run to 0 once, at the exact
// elapsed time, and a choice goes out only when its timer runs out.
TEST_F(PvpContextTest, ClocksRunOutAtTheirExactTimeAndOnce) {
    CharClient::CCharacter* character = Controlled(CharClient::CHAR_LIFE_DEAD);
    m_context.StartGame(3, 0, 0, 0);
    m_heard.events.clear();
    m_context.SetRespawnTimer(600);
    // A step equal to the time left must already expire the timer; waiting for it to go below zero
    // would lose the event.
    m_context.Advance(600);
    EXPECT_EQ((std::vector<std::string>{"respawn"}), m_heard.events);
    EXPECT_TRUE(m_charHost.sent.empty());  // no point was chosen

    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    // The life state alone does not load the timer; the notification does. Both are needed, since
    // Advance checks the state while it counts.
    character->Notify(&CharClient::ICharacterNotify::OnDowned, nullptr);
    m_heard.events.clear();
    m_context.Advance(PVP_DOWNED_TIMER_MS - 1);
    EXPECT_EQ(1u, m_context.GetDownedTimer());
    EXPECT_TRUE(m_heard.events.empty());
    m_context.Advance(1);
    EXPECT_EQ(0u, m_context.GetDownedTimer());
    // A timer that already stands at 0 must not fire again.
    m_context.Advance(5);
    EXPECT_EQ((std::vector<std::string>{"downed"}), m_heard.events);

    m_context.SetCountdown(500);
    m_context.SetCountdown2(300);
    // Both countdowns take the same step independently: 500 - 300 = 200 and 300 - 300 = 0.
    m_context.Advance(300);
    EXPECT_EQ(200u, m_context.GetCountdown());
    EXPECT_EQ(0u, m_context.GetCountdown2());
    m_context.SetCountdown2(300);
    // 400 is more than either has left, 200 and 300, so both must clamp to 0.
    m_context.Advance(400);
    EXPECT_EQ(0u, m_context.GetCountdown());
    EXPECT_EQ(0u, m_context.GetCountdown2());

    // A chosen player without a running choice timer is not sent.
    m_context.SetChosenPlayer(44);
    m_context.Advance(100);
    EXPECT_TRUE(m_host.sent.empty());
    m_context.SetChoiceTimer(100);
    // One millisecond short of 100, the choice must still be held back.
    m_context.Advance(99);
    EXPECT_TRUE(m_host.sent.empty());
    EXPECT_TRUE(m_context.IsChoiceTimerRunning());
    m_context.Advance(1);
    EXPECT_EQ((std::vector<uint16_t>{PVP_MSG_CHOICE}), m_host.Ids());
}

// A respawn point needs a controlled character; a downed one gives up first
// and waits for its death to be placed.
TEST_F(PvpContextTest, ARespawnPointNeedsTheCharacterAndADownedOneGivesUp) {
    m_context.StartGame(3, 0, 0, 0);
    {
        // The capture lives in its own block, so the error expected here stays apart from the log
        // of the rest of the test.
        TestSupport::CLogLines log;
        m_context.SetPendingRespawn(31);
        EXPECT_EQ(1u, log.Count("(character)", LOG_ERROR));
        EXPECT_EQ(0u, m_context.GetPendingRespawn());
    }
    CharClient::CCharacter* character = Controlled(CharClient::CHAR_LIFE_DOWNED);
    // Nothing can be placed while the character is only downed. The call sends the give-up request
    // and keeps 31 for the time after the death.
    m_context.SetPendingRespawn(31);
    EXPECT_EQ(1u, m_charHost.sent.size());  // the give-up request
    EXPECT_EQ(31u, m_context.GetPendingRespawn());
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DEAD);
    // Repeating the same point is not ignored as a duplicate: the character is dead now and the
    // respawn timer is 0, so the point is applied and the second request goes out.
    m_context.SetPendingRespawn(31);
    EXPECT_EQ(2u, m_charHost.sent.size());  // placed at once: no respawn timer
    EXPECT_EQ(0u, m_context.GetPendingRespawn());
}

// Each 0x1c9 leaves the context on the controlled character's list once.
TEST_F(PvpContextTest, ASecondGameStartFollowsTheCharacterOnce) {
    CharClient::CCharacter* character = Controlled(CharClient::CHAR_LIFE_ALIVE);
    m_context.StartGame(3, 0, 0, 0);
    // There is no ClearGame in between, so this start meets a character that the context already
    // follows.
    m_context.StartGame(4, 0, 0, 0);
    m_heard.events.clear();
    // Notify calls the listed observers; a context listed twice would record "character" twice.
    character->Notify(&CharClient::ICharacterNotify::OnDeath, nullptr);
    EXPECT_EQ((std::vector<std::string>{"character"}), m_heard.events);

    // Downed: the 10 s countdown runs while downed and stops silently otherwise.
    character->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    // Loads the timer and adds no event to the list, which is why "downed" directly follows
    // "character" below.
    character->Notify(&CharClient::ICharacterNotify::OnDowned, nullptr);
    EXPECT_EQ(PVP_DOWNED_TIMER_MS, m_context.GetDownedTimer());
    // 9999 + 1 makes exactly 10000, so the event belongs to the last millisecond.
    m_context.Advance(9999);
    m_context.Advance(1);
    EXPECT_EQ((std::vector<std::string>{"character", "downed"}), m_heard.events);
    character->Notify(&CharClient::ICharacterNotify::OnDowned, nullptr);
    character->SetInitialLifeState(CharClient::CHAR_LIFE_ALIVE);
    // The timer was loaded again, but the character is alive. It drops straight to 0 instead of
    // 9999, and the event count stays at 2.
    m_context.Advance(1);
    EXPECT_EQ(0u, m_context.GetDownedTimer());
    EXPECT_EQ(2u, m_heard.events.size());
}

TEST_F(PvpContextTest, StatEventsNeedAPlayerAndARegisteredStatistic) {
    TestSupport::CLogLines log;
    // Fails because there is no controlled player yet. The same call after Controlled fails
    // because statistic 1 is not registered, which gives the two errors.
    m_context.HandleStatEvent(1, 5);
    Controlled(CharClient::CHAR_LIFE_ALIVE);
    m_context.HandleStatEvent(1, 5);
    EXPECT_EQ(2u, log.Count(LOG_ERROR));
    m_context.GetStatMgr()->AddStat(1, 0);
    m_context.HandleStatEvent(1, 5);
    m_context.HandleStatEvent(1, 7);
    EXPECT_EQ((std::vector<std::string>{"stat 1 5 0", "stat 1 7 0"}), m_heard.events);
    // The argument is not the statistic's id, which is 1. Two events were counted, and their
    // values add up to 5 + 7 = 12.
    EXPECT_EQ(2u, m_context.GetStatMgr()->GetStatEventCount(0));
    EXPECT_EQ(12u, m_context.GetStatMgr()->GetStatTotal(0));
}

TEST_F(PvpContextTest, GamesAndTournamentConfigurations) {
    m_context.UpdateGame(1, 77, 3, 8, GuidOf(1), 2);
    m_context.UpdateGame(1, 77, 8, 10, GuidOf(1), 0);
    const PvpCommon::IPvpGame* game = m_context.FindGame(GuidOf(1));
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(8u, game->GetCount());
    EXPECT_EQ(8u, game->GetCapacity());  // a known game takes only the count
    // The second update passed rotation 0, yet the 2 from the first one stays.
    EXPECT_EQ(2u, game->GetRotationIndex());
    EXPECT_EQ(1u, game->GetConstantOne());
    // Full means that the count has reached the stored capacity, 8 of 8; the 10 of the second
    // update plays no part.
    EXPECT_TRUE(game->IsFull());
    m_context.UpdateGame(1, 77, 7, 8, GuidOf(2), 0);
    EXPECT_FALSE(m_context.FindGame(GuidOf(2))->IsFull());
    m_context.ClearGames();
    EXPECT_EQ(nullptr, m_context.FindGame(GuidOf(1)));

    // A name of 63 characters comes back with 62, so the test pins the cut at the end of the name
    // buffer.
    const std::u16string name63(63, u'n');
    m_context.AddUtConfig(GuidOf(5), 0, name63.c_str(), 9);
    m_context.AddUtMapRotation(GuidOf(5), 1, 300, 10, 4);
    ASSERT_EQ(1u, m_context.FindUtConfig(GuidOf(5))->GetRotationCount());
    EXPECT_EQ(std::u16string(62, u'n'), m_context.FindUtConfig(GuidOf(5))->GetName());
    const PvpCommon::IPvpUtMapRotationData* rotation = m_context.FindUtConfig(GuidOf(5))->GetRotation(0);
    EXPECT_EQ(300u, rotation->GetMapId());
    EXPECT_EQ(10u, rotation->GetMaxPlayers());
    EXPECT_EQ(1u, rotation->GetExtraFlag());
    // An index past the last rotation gives null and no error.
    EXPECT_EQ(nullptr, m_context.FindUtConfig(GuidOf(5))->GetRotation(1));
    // A configuration sent again is replaced, without its rotations.
    m_context.AddUtConfig(GuidOf(5), 0, u"Arena", 9);
    EXPECT_EQ(0u, m_context.FindUtConfig(GuidOf(5))->GetRotationCount());
    // A rotation of an unknown configuration is dropped with an error.
    TestSupport::CLogLines log;
    m_context.AddUtMapRotation(GuidOf(6), 1, 300, 10, 4);
    EXPECT_TRUE(log.Has("config != NULL", LOG_ERROR));
    m_heard.events.clear();
    m_context.ListUtConfigs();
    // One event per configuration, then a closing one that tells observers the list is complete.
    EXPECT_EQ((std::vector<std::string>{"config 5", "configs"}), m_heard.events);
}

// GUIDs are whole keys: games whose GUIDs differ in any one word are two
// games, and each update is told with its values.
TEST_F(PvpContextTest, GamesAreKeyedByTheirWholeGuid) {
    // Word 0 is data1, which GuidOf already varies, so the loop covers the other three words.
    for (uint32_t word = 1; word < 4; ++word) {
        Guid a = GuidOf(1);
        Guid b = a;
        // Changes the last byte of the word, at offset 7, 11 or 15. A comparison or hash that
        // stops early would take both GUIDs for one game.
        reinterpret_cast<uint8_t*>(&b)[word * 4 + 3] = 0x80;
        // The first GUID is the same in each pass, so without this it would count as a known game
        // from the second pass on.
        m_context.ClearGames();
        m_heard.events.clear();
        m_context.UpdateGame(1, 77, 3, 8, a, 0);
        m_context.UpdateGame(1, 77, 5, 9, b, 0);
        ASSERT_NE(nullptr, m_context.FindGame(a)) << word;
        ASSERT_NE(nullptr, m_context.FindGame(b)) << word;
        EXPECT_EQ(3u, m_context.FindGame(a)->GetCount()) << word;
        EXPECT_EQ(9u, m_context.FindGame(b)->GetCapacity()) << word;
        EXPECT_EQ((std::vector<std::string>{"game 3/8", "game 5/9"}), m_heard.events) << word;
    }
}

TEST_F(PvpContextTest, LeaveCodes) {
    // Codes 1 and 2 must not leave by themselves; only code 0 reaches the host. Across all three
    // codes the offer is raised once.
    m_context.HandleLeave(1);
    m_context.HandleLeave(2);
    EXPECT_EQ(0u, m_host.leaves);
    m_context.HandleLeave(0);
    EXPECT_EQ(1u, m_host.leaves);
    EXPECT_EQ((std::vector<std::string>{"leave?"}), m_heard.events);
}

// The wire forms reach the context through the schemas.
class PvpMsgTest : public PvpContextTest {
protected:
    PvpMsgTest() {
        // Runs for each test of this fixture, which is fine because the registration takes effect
        // once per process.
        PvpClientRegisterMsgs();
        // The handlers look the context up for the current thread, so the fixture's own object has
        // to be put there.
        PvpClientContextSet(&m_context);
    }
    // This body runs before the base fixture destroys m_context, so the thread is not left with a
    // pointer to a dead object.
    ~PvpMsgTest() override { PvpClientContextSet(nullptr); }
    // As a member it is built before the constructor body and so before the messages are
    // registered.
    MsgTest::CScope m_scope;
};

TEST_F(PvpMsgTest, GameStartGameUpdateAndPlayerMessagesDecode) {
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    ASSERT_NE(nullptr, conn.mc);
    std::vector<uint8_t> wire;
    // Two bytes of id, one of type, four of clock, one of flags and four of settings, with no
    // padding between them.
    MsgTest::Put16(wire, 0x1c9);
    wire.push_back(3);
    MsgTest::Put32(wire, 1500);
    // This flag byte has to include the match phase, since the clock is expected to move below.
    wire.push_back(0x10);
    MsgTest::Put32(wire, PVP_SETTING_CLOCK_COUNTS_DOWN);
    // 0x1c6: server value, type, count, capacity, guid, rotation, unused.
    MsgTest::Put16(wire, 0x1c6);
    MsgTest::Put32(wire, 77);
    wire.insert(wire.end(), {1, 4, 8});
    // The number 9 and twelve zero bytes form the same 16 bytes as GuidOf(9), the key used for the
    // lookup below.
    MsgTest::Put32(wire, 9);
    wire.insert(wire.end(), 12, 0);
    wire.push_back(2);
    MsgTest::Put32(wire, 0);
    // Adds team 501 before the player who joins it arrives.
    MsgTest::Put16(wire, 0x1d4);
    MsgTest::Put32(wire, 501);
    MsgTest::Put16(wire, 0x1ce);
    MsgTest::Put32(wire, 40);
    MsgTest::Put32(wire, 501);
    for (char16_t c : std::u16string(u"Bo"))
        MsgTest::Put16(wire, c);
    // A 16-bit zero ends the text; the two single bytes after it would otherwise be read as
    // characters.
    MsgTest::Put16(wire, 0);
    // The first byte comes back through GetPlayerValue2 and the second through GetPlayerValue, so
    // a swap would show.
    wire.insert(wire.end(), {3, 6});
    // 0x1d7 for a configuration that does not exist: dropped, the connection stays.
    MsgTest::Put16(wire, 0x1d7);
    // No configuration with this GUID was added, so the handler drops the rotation but must still
    // read the message to its end.
    wire.insert(wire.end(), 16, 0xAB);
    MsgTest::Put32(wire, 1);
    wire.push_back(1);
    MsgTest::Put32(wire, 2);
    MsgTest::Put32(wire, 3);
    // All five messages go in as one buffer. A table with a wrong field size would shift the start
    // of the message after it.
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    m_context.Advance(600);
    EXPECT_EQ(900u, m_context.GetMatchClock());
    const PvpCommon::IPvpGame* game = m_context.FindGame(GuidOf(9));
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(4u, game->GetCount());
    EXPECT_EQ(8u, game->GetCapacity());
    EXPECT_EQ(77u, game->GetServerValue());
    EXPECT_EQ(2u, game->GetRotationIndex());
    EXPECT_EQ(1u, m_context.GetStatMgr()->GetTeamPlayerCount(501));
    EXPECT_EQ(std::u16string(u"Bo"), m_context.GetStatMgr()->GetPlayerName(40));
    EXPECT_EQ(3u, m_context.GetStatMgr()->GetPlayerValue2(40));
    EXPECT_EQ(6u, m_context.GetPlayerValue(40));
}

}  // namespace
