/*
 * Drives the large-scale PvP client module through its public calls and checks three outlets: its
 * getters, the events an observer hears and what it asks of the host. The fixture puts a small
 * fixed content and a recording host in place, then calls OnConnect, which loads the objective
 * types and values from that content. A test then plays server messages into the context and
 * compares state, event order and log lines. The last test feeds raw bytes through a test
 * connection instead, so that decoding is covered too.
 */
#include "Game/Tvt/TvtClient.h"

#include "Core/Common/PropContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace TvtClient;

namespace {

// A TvT definition with objective types 0 (worth 3) and 1 (worth 10), and
// objectives 5 and 6 of type 0, 7 of type 1 and 8 of type 4, which the
// definition does not describe.
class CTvtContent final : public Content::IContext {
public:
    // The numbers are picked to tell results apart: objectives 5, 6 and 7 add up to 3 + 3 + 10 =
    // 16, while 8 adds nothing because type 4 has no entry in the type list.
    CTvtContent() {
        m_types[0].m_Type = 0;
        m_types[0].m_ScoreValue = 3;
        m_types[1].m_Type = 1;
        m_types[1].m_ScoreValue = 10;
        m_typePtrs[0] = &m_types[0];
        m_typePtrs[1] = &m_types[1];
        m_tvt.m_header.m_contentType = Content::CTvtDef::TYPE;
        m_tvt.m_TvtObjectiveTypeInfo = {m_typePtrs, 2};
        // A 4 s pulse: each team earns 16 / 12 per second, so bonuses of
        // 3, 6 and 3 s end at scores 4, 12 and 16.
        m_tvt.m_ScorePulseTime = 4000;
        // Lengths in milliseconds, each counted from the end of the one before: the ends fall at
        // 3, 9 and 12 s, and 16 / 12 points a second turn these into 4, 12 and 16.
        const uint64_t pacing[3] = {3000, 6000, 3000};
        for (uint32_t i = 0; i < 3; ++i) {
            m_bonuses[i].m_Pacing = pacing[i];
            m_bonusPtrs[i] = &m_bonuses[i];
        }
        m_tvt.m_TvtBonus = {m_bonusPtrs, 3};
        const uint32_t ids[4] = {5, 6, 7, 8}, types[4] = {0, 0, 1, 4};
        for (uint32_t i = 0; i < 4; ++i) {
            m_objectives[i].m_header.m_contentType = Content::CTvtObjectiveDef::TYPE;
            m_objectives[i].m_DataId = ids[i];
            m_objectives[i].m_Type = types[i];
        }
    }
    // The caller's iterator is the only cursor: it starts at 0 and is moved on before the return,
    // so each call yields the next definition and null ends the walk.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        if (type == Content::CTvtDef::TYPE)
            return (*iterator)++ == 0 ? &m_tvt.m_header : nullptr;
        if (type == Content::CTvtObjectiveDef::TYPE && *iterator < 4)
            return &m_objectives[(*iterator)++].m_header;
        return nullptr;
    }
    // Shards exist for 1001 to 1003 only, with the id minus 1001 as index. Other world ids used by
    // the tests, such as 0 or 11, find nothing.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        if (type == Content::CShardDef::TYPE && dataId >= 1001 && dataId <= 1003)
            return &shards[dataId - 1001].m_header;
        if (type == Content::CTvtObjectiveDef::TYPE)
            for (Content::CTvtObjectiveDef& objective : m_objectives)
                if (objective.m_DataId == dataId)
                    return &objective.m_header;
        return nullptr;
    }

private:
    Content::CTvtObjectiveTypeInfo m_types[2]{};
    // These pointer arrays back the lists inside m_tvt, which refer to this object's own members.
    // A copy of the content would still point into the original.
    const Content::CTvtObjectiveTypeInfo* m_typePtrs[2];
    Content::CTvtBonus m_bonuses[3]{};
    const Content::CTvtBonus* m_bonusPtrs[3];
    Content::CTvtObjectiveDef m_objectives[4]{};

public:
    // Public so that a test can change the definition midway, for example drop a type or set the
    // pulse to 0.
    Content::CTvtDef m_tvt{};
    Content::CShardDef shards[3]{};
};

// Keeps one word per notification in order of arrival, so a single comparison checks which events
// came, how many and in what order.
class CRecorder final : public ITvtContextNotify {
public:
    void OnObjectiveOwnerChanged() override { events.push_back("owner"); }
    void OnTeamRanksChanged() override { events.push_back("ranks"); }
    void OnTeamScoreChanged() override { events.push_back("score"); }
    void OnUpgradeOfferClosed() override { events.push_back("closed"); }
    void OnUpgradeOfferReceived() override { events.push_back("offer"); }
    std::vector<std::string> events;
};

// Stands in for the game around the module: the public fields are the answers a test sets
// beforehand, the vectors and the chat counter record what the module asked for.
class CHost final : public ITvtHost {
public:
    uint32_t CurrentMapType() override { return mapType; }
    bool ControlledCharacterTeam(uint32_t* teamUid) override {
        *teamUid = team;
        // Team 0 doubles as having no character team, so the default host answers false.
        return team != 0;
    }
    void SendGameMessage(const void* message, uint32_t bytes) override {
        const uint8_t* p = static_cast<const uint8_t*>(message);
        sent.emplace_back(p, p + bytes);
    }
    void PostLocalChat(const wchar*) override { ++chatLines; }
    bool HasControlledPlayer() override { return controlledPlayer; }
    uint32_t PortalRequestForObject(const Guid& objectId) override {
        requests.push_back("object " + std::to_string(objectId.data1));
        return 1;
    }
    uint32_t PortalRequestForChannel() override {
        requests.emplace_back("channel");
        return 2;
    }
    uint32_t PortalRequest() override {
        requests.emplace_back("plain");
        return 3;
    }
    bool controlledPlayer = false;
    std::vector<std::string> requests;
    // 13 lies just past the PvP map types 9 to 12, so by default the player's team is the one
    // given to SetMatchWorlds.
    uint32_t mapType = 13;
    uint32_t team = 0;
    std::vector<std::vector<uint8_t>> sent;
    int chatLines = 0;
};

class TvtTest : public ::testing::Test {
protected:
    // The content must be installed before OnConnect, because the reload reads it at once and
    // would otherwise not find these objectives.
    void SetUp() override {
        ContentContextSet(&m_content);
        TvtSetHost(&m_host);
        m_context.AddObserver(&m_recorder);
        // Added a second time on purpose: the event lists below hold each event once, so a
        // repeated observer must not be told twice.
        m_context.AddObserver(&m_recorder);
        m_context.OnConnect();
    }
    void TearDown() override {
        TvtSetHost(nullptr);
        ContentContextSet(nullptr);
    }
    const CObjectiveMgr& Mgr() const { return m_context.Objectives(); }

    // Declared first so that it already listens when SetUp loads the content; the log line about
    // objective 8 comes from there.
    TestSupport::CLogLines m_log;
    CTvtContent m_content;
    CHost m_host;
    CRecorder m_recorder;
    // Declared last and so destroyed first, while the content, host and recorder it was given
    // still exist.
    TvtClient::CContext m_context;
};

TEST_F(TvtTest, ObjectivesMoveBetweenTeamsWithTheirValue) {
    EXPECT_EQ(16u, m_context.GetTotalObjectiveValue());
    m_context.OnObjectiveOwner(1, 7);
    m_context.OnObjectiveOwner(1, 5);
    m_context.OnObjectiveOwner(1, 5);  // already held: nothing changes
    // Team 1 holds 7 and 5, which is 10 + 3. Counting the repeated call again would give 16.
    EXPECT_EQ(13u, Mgr().GetTeamObjectiveValue(1));
    m_context.OnObjectiveOwner(2, 7);
    EXPECT_EQ(3u, Mgr().GetTeamObjectiveValue(1));
    EXPECT_EQ(10u, Mgr().GetTeamObjectiveValue(2));
    EXPECT_EQ(1u, Mgr().CountTeamObjectives(1, 0));
    EXPECT_EQ(0u, Mgr().CountTeamObjectives(1, 1));
    // Server data outside the match is logged and dropped.
    m_context.OnObjectiveOwner(9, 5);
    m_context.OnObjectiveOwner(1, 99);
    EXPECT_TRUE(m_log.Has("team 9, which does not exist"));
    EXPECT_TRUE(m_log.Has("objective 99 is unknown"));
    // Four accepted calls give four events. The repeat for objective 5 is among them, since
    // SetOwner returns true for an objective already held; the two refused calls add none.
    EXPECT_EQ((std::vector<std::string>{"owner", "owner", "owner", "owner"}), m_recorder.events);  // one a change
    // After a reload every team is reset and ranked by its index.
    m_context.OnTeamRanks(3, 1, 1, 2, 0);
    m_context.OnTeamRanks(1, 3, 3, 1, 0);
    EXPECT_EQ(3u, Mgr().GetTeamByRank(1));
    m_context.OnConnect();
    EXPECT_EQ(3u, Mgr().GetTeamByRank(3));
    EXPECT_EQ(0u, Mgr().GetTeamObjectiveValue(2));
    // No team has secondary rank 4, so this is the fallback value 0 and not a match.
    EXPECT_EQ(0u, Mgr().GetTeamBySecondaryRank(4));
}

// A reload starts every team afresh (team 0 too) and counts the content
// once; objectives of a type the definition lacks, and teams past 4, are
// logged and left out; ranks and scores are kept per team.
TEST_F(TvtTest, ReloadResetsTheTeamsAndServerValuesAreKeptPerTeam) {
    EXPECT_TRUE(m_log.Has("objective 8 has type 4"));
    m_context.OnObjectiveOwner(1, 5);
    m_context.OnObjectiveOwner(1, 7);
    m_context.OnObjectiveOwner(2, 5);  // the first of team 1's two
    EXPECT_EQ(10u, Mgr().GetTeamObjectiveValue(1));
    EXPECT_EQ(3u, Mgr().GetTeamObjectiveValue(2));
    // Objective 8 is present in the content, yet it is refused like a missing one because its type
    // has no entry in the manager's table.
    m_context.OnObjectiveOwner(4, 8);
    EXPECT_TRUE(m_log.Has("objective 8 is unknown"));
    // 5 equals TVT_TEAM_IDS and is the first team number out of range; all three setters must
    // refuse it.
    m_context.OnObjectiveOwner(5, 6);
    m_context.OnTeamScore(5, 9);
    m_context.OnTeamRanks(5, 1, 1, 1, 1);
    EXPECT_EQ(3u, m_recorder.events.size());  // refused: no news
    m_context.OnTeamRanks(0, 4, 3, 2, 0);
    m_context.OnTeamScore(0, 12);
    m_context.OnTeamScore(4, 7);
    EXPECT_EQ(4u, Mgr().GetTeamRank(0));
    EXPECT_EQ(3u, Mgr().GetTeamComparedRank(0));
    EXPECT_EQ(0u, Mgr().GetTeamBySecondaryRank(2));
    EXPECT_EQ(12u, Mgr().GetTeamScore(0));
    EXPECT_EQ(7u, Mgr().GetTeamScore(4));
    EXPECT_EQ(0u, Mgr().GetTeamScore(1));
    EXPECT_EQ((std::vector<std::string>{"owner", "owner", "owner", "ranks", "score", "score"}), m_recorder.events);
    // Team 0 gives up what it held as every team does; secondary ranks are kept.
    m_context.OnObjectiveOwner(0, 6);
    m_context.OnObjectiveOwner(1, 6);
    EXPECT_EQ(0u, Mgr().CountTeamObjectives(0, 0));
    EXPECT_EQ(0u, Mgr().GetTeamObjectiveValue(0));
    m_context.OnTeamRanks(3, 1, 1, 3, 0);
    EXPECT_EQ(3u, Mgr().GetTeamBySecondaryRank(3));
    m_context.OnConnect();
    // Still 16 after a second load: the total starts again from 0 and does not grow to 32.
    EXPECT_EQ(16u, m_context.GetTotalObjectiveValue());
    for (uint32_t team = 0; team < TVT_TEAM_IDS; ++team) {
        EXPECT_EQ(team, Mgr().GetTeamRank(team));
        EXPECT_EQ(team, Mgr().GetTeamComparedRank(team));
        EXPECT_EQ(0u, Mgr().GetTeamScore(team));
        EXPECT_EQ(0u, Mgr().GetTeamObjectiveValue(team));
    }
    EXPECT_EQ(0u, Mgr().CountTeamObjectives(1, 1));
    // A definition without type 1 leaves objective 7 out of the total.
    const Content::CTvtObjectiveTypeInfo* only = m_content.m_tvt.GetTvtObjectiveTypeInfo(0);
    // The list points at a local variable, which is enough because the reload on the next line
    // reads it while it is in scope and keeps the type pointer, not the list.
    m_content.m_tvt.m_TvtObjectiveTypeInfo = {&only, 1};
    m_context.OnConnect();
    EXPECT_EQ(6u, m_context.GetTotalObjectiveValue());
    // Refused now, although the same call worked earlier: the reload emptied the table entry for
    // type 1.
    m_context.OnObjectiveOwner(1, 7);
    EXPECT_EQ(0u, Mgr().GetTeamObjectiveValue(1));
}

// What the server's other messages leave: both countdowns run down to 0,
// the teams' worlds, the announcement's chat line, the closed offer; an
// observer removed hears nothing; the PvP maps are types 9 to 12.
TEST_F(TvtTest, CountdownsWorldsAnnouncementAndMapTypes) {
    m_context.SetScoreTime(100, 1);
    m_context.SetOrbResetTime(40);
    m_context.Advance(30);
    EXPECT_EQ(70u, m_context.GetScoreTimeLeft());
    EXPECT_EQ(10u, m_context.GetOrbResetTimeLeft());
    // Only 10 ms were left on the orb countdown; taking 50 from an unsigned value without a stop
    // at 0 would wrap to a huge number.
    m_context.Advance(50);
    EXPECT_EQ(20u, m_context.GetScoreTimeLeft());
    EXPECT_EQ(0u, m_context.GetOrbResetTimeLeft());
    // The worlds are given for teams 1, 2 and 3 in that order. They are deliberately not
    // ascending, so a mix-up between teams shows.
    m_context.SetMatchWorlds(1, 1002, 1003, 1001);
    for (uint32_t team : {1u, 2u, 3u}) {
        const uint32_t world = team == 1 ? 1002 : team == 2 ? 1003 : 1001;
        EXPECT_EQ(&m_content.shards[world - 1001].m_header, m_context.GetTeamWorld(team)) << team;
    }
    EXPECT_EQ(nullptr, m_context.GetTeamWorld(0));
    EXPECT_EQ(nullptr, m_context.GetTeamWorld(TVT_TEAM_IDS));
    m_context.OnAnnouncement(3);
    EXPECT_EQ(1, m_host.chatLines);
    const uint32_t upgrades[1] = {4};
    const uint8_t states[1] = {0};
    m_context.OnUpgradeOffer(5, 0, upgrades, 1, states, 1);
    m_context.CloseUpgradeOffer();
    EXPECT_EQ(nullptr, m_context.GetUpgradeOffer());
    EXPECT_EQ((std::vector<std::string>{"offer", "closed"}), m_recorder.events);
    // One removal is enough even though SetUp added the recorder twice.
    m_context.RemoveObserver(&m_recorder);
    m_context.OnTeamScore(1, 5);
    EXPECT_EQ(2u, m_recorder.events.size());
    // Both edges of the range are tried from each side: 8 and 13 are out, 9 and 12 are in.
    for (const auto& [type, pvp] : {std::pair{8u, false}, {9u, true}, {12u, true}, {13u, false}}) {
        m_host.mapType = type;
        EXPECT_EQ(pvp, m_context.IsTvtMap()) << type;
    }
    // The player's own team must be 1 to 3 to have enemies, so 0, 4 and 5 give false. The other
    // team only has to differ, which is why 6 is an enemy of 2.
    for (const auto& [mine, other, enemy] : {std::tuple{5u, 1u, false}, {4u, 1u, false}, {0u, 1u, false},
                                            {3u, 1u, true}, {2u, 6u, true}})
        EXPECT_EQ(enemy, TvtIsEnemyTeam(mine, other)) << mine << " " << other;
}

// A new offer replaces the last one whole.
TEST_F(TvtTest, ANewOfferReplacesTheLast) {
    const uint32_t first[3] = {1, 2, 3};
    const uint8_t firstStates[2] = {0x80, 0x80};
    // Longer than the next offer and with both top bits set, so anything left over would show: a
    // third upgrade, or a mask of 3.
    m_context.OnUpgradeOffer(7, 4, first, 3, firstStates, 2);
    const uint32_t second[1] = {9};
    const uint8_t secondStates[2] = {0x01, 0x82};
    m_context.OnUpgradeOffer(6, 5, second, 1, secondStates, 2);
    const TvtUpgradeOffer* offer = m_context.GetUpgradeOffer();
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(6u, offer->objective);
    EXPECT_EQ(5u, offer->second);
    ASSERT_EQ(1u, offer->upgrades.Count());
    EXPECT_EQ(9u, offer->upgrades[0]);
    EXPECT_EQ(1u, offer->states[0]);
    EXPECT_EQ(2u, offer->states[1]);
    // Only the second state byte, 0x82, has its top bit set, so bit 1 alone is on and the mask is
    // 2.
    EXPECT_EQ(2u, offer->flagMask);
}

TEST_F(TvtTest, TheOfferIsAnsweredOnlyWhilePending) {
    // With no offer pending both answers are swallowed, and nothing reaches the host.
    m_context.ChooseUpgrade(3);
    m_context.CancelUpgradeOffer();
    EXPECT_TRUE(m_host.sent.empty());
    const uint32_t upgrades[2] = {11, 12};
    const uint8_t states[2] = {0x85, 0x02};
    m_context.OnUpgradeOffer(7, 0, upgrades, 2, states, 2);
    ASSERT_NE(nullptr, m_context.GetUpgradeOffer());
    EXPECT_EQ(5u, m_context.GetUpgradeOffer()->states[0]);
    EXPECT_EQ(1u, m_context.GetUpgradeOffer()->flagMask);
    m_context.ChooseUpgrade(12);
    // Still sends something, which shows that choosing an upgrade leaves the offer open;
    // cancelling is what closes it.
    m_context.CancelUpgradeOffer();
    EXPECT_EQ(nullptr, m_context.GetUpgradeOffer());
    ASSERT_EQ(2u, m_host.sent.size());
    // Low byte first: 169 in 16 bits, then the chosen upgrade 12 in 32 bits. The cancel message
    // below is the 16-bit number alone.
    EXPECT_EQ((std::vector<uint8_t>{169, 0, 12, 0, 0, 0}), m_host.sent[0]);
    EXPECT_EQ((std::vector<uint8_t>{158, 0}), m_host.sent[1]);
    EXPECT_EQ((std::vector<std::string>{"offer", "closed"}), m_recorder.events);
}

TEST_F(TvtTest, CountdownsStopAtZeroAndTheTeamDependsOnTheMap) {
    m_context.SetScoreTime(30, 1);
    m_context.Advance(50);
    EXPECT_EQ(0u, m_context.GetScoreTimeLeft());
    m_context.SetMatchWorlds(2, 1001, 1002, 1003);
    EXPECT_EQ(2u, m_context.GetPlayerTeam());
    // On a large-scale PvP map the team is the character's; without one it is none.
    m_host.mapType = TVT_MAP_TYPE_GREEN_HOME;
    EXPECT_TRUE(m_context.IsTvtMap());
    // The host reports no character team, so the answer is 0 and not the 2 stored by
    // SetMatchWorlds.
    EXPECT_EQ(0u, m_context.GetPlayerTeam());
    EXPECT_TRUE(TvtIsEnemyTeam(1, 2));
    EXPECT_FALSE(TvtIsEnemyTeam(4, 2));
    EXPECT_FALSE(TvtIsEnemyTeam(3, 3));
}

TEST_F(TvtTest, CurrentBonusIsTheLastWhoseRunningEndTheScoreReached) {
    m_context.SetMatchWorlds(2, 0, 0, 0);
    const struct {
        // Each threshold is tried at its value and just below it: 11 still gives bonus 0 and 12
        // gives bonus 1. Past the last end the last bonus stays.
        uint32_t score;
        int bonus;  // -1: none
    } cases[] = {{0, -1}, {3, -1}, {4, 0}, {11, 0}, {12, 1}, {15, 1}, {16, 2}, {1000, 2}};
    for (const auto& c : cases) {
        m_context.OnTeamScore(2, c.score);
        const Content::CTvtBonus* expected = c.bonus < 0 ? nullptr : m_content.m_tvt.GetTvtBonus(c.bonus);
        EXPECT_EQ(expected, m_context.GetCurrentBonus()) << c.score;
    }
    // Another team's score does not count.
    m_context.OnTeamScore(2, 0);
    m_context.OnTeamScore(1, 50);
    EXPECT_EQ(nullptr, m_context.GetCurrentBonus());
    // A definition without a pulse has no ladder.
    m_context.OnTeamScore(2, 50);
    // No reload follows, so the bonus lookup has to read the pulse from the definition when asked.
    m_content.m_tvt.m_ScorePulseTime = 0;
    EXPECT_EQ(nullptr, m_context.GetCurrentBonus());
    EXPECT_TRUE(m_log.Has("score pulse is 0 seconds"));
}

TEST_F(TvtTest, ServerPlayerTeamOutsideTheTeamsIsDropped) {
    m_context.SetMatchWorlds(3, 11, 12, 13);
    m_context.SetMatchWorlds(200, 21, 22, 23);
    EXPECT_TRUE(m_log.Has("player team 200, which does not exist"));
    // The refused message leaves the earlier team 3 in place.
    EXPECT_EQ(3u, m_context.GetPlayerTeam());
    // Asking for the bonus reads the team's score: no out-of-range team.
    EXPECT_EQ(nullptr, m_context.GetCurrentBonus());
}

TEST_F(TvtTest, ChannelHookPicksOnePortalRequest) {
    Content::IContentDef object{};
    object.m_guid.data1 = 77;
    m_context.OnChannelHook(1, &object);
    EXPECT_TRUE(m_host.requests.empty());  // no controlled player
    m_host.controlledPlayer = true;
    // An object takes precedence whatever the first argument is. Without one, 0x100 asks for the
    // channel portal and 0 for the plain one.
    m_context.OnChannelHook(1, &object);
    m_context.OnChannelHook(0, &object);
    m_context.OnChannelHook(0x100, nullptr);
    m_context.OnChannelHook(0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"object 77", "object 77", "channel", "plain"}), m_host.requests);
}

// The wire form of the offer reaches the handler through the schemas.
TEST_F(TvtTest, TheOfferMessageDecodesItsTwoSmallArrays) {
    MsgTest::CScope scope;
    // The slot must hold the fixture's context while the message is fed, so that the decoded offer
    // lands in m_context.
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &m_context;
    TvtClientRegisterMsgs();
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    ASSERT_NE(nullptr, conn.mc);
    std::vector<uint8_t> wire;
    // The layout is a 16-bit message number, the objective and the second value in 32 bits each,
    // then two arrays that each start with a one-byte count: three 32-bit upgrades and one state
    // byte.
    MsgTest::Put16(wire, 0x238);
    MsgTest::Put32(wire, 6);
    MsgTest::Put32(wire, 0);
    wire.push_back(3);
    for (uint32_t upgrade : {21u, 22u, 23u})
        MsgTest::Put32(wire, upgrade);
    wire.push_back(1);
    wire.push_back(0x81);
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    const TvtUpgradeOffer* offer = m_context.GetUpgradeOffer();
    ASSERT_NE(nullptr, offer);
    EXPECT_EQ(6u, offer->objective);
    ASSERT_EQ(3u, offer->upgrades.Count());
    EXPECT_EQ(23u, offer->upgrades[2]);
    ASSERT_EQ(1u, offer->states.Count());
    EXPECT_EQ(1u, offer->states[0]);
    EXPECT_EQ(1u, offer->flagMask);
    // The context dies with the fixture, so the shared slot must not keep pointing at it.
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
}

}  // namespace
