#include "Game/Pvp/PvpCliStatMgr.h"

#include "Game/Pvp/PvpTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PvpClient;

namespace {

class PvpStatMgrTest : public ::testing::Test {
protected:
    std::vector<uint32_t> SortedIds(uint32_t team) {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < m_stats.GetTeamPlayerCount(team); ++i)
            ids.push_back(m_stats.GetSortedPlayerId(team, i));
        return ids;
    }
    PvpTest::CContent m_content;
    CPvpCliStatMgr m_stats;
};

TEST_F(PvpStatMgrTest, PlayersSortByScoreAndTheViewFollowsChanges) {
    m_stats.AddTeam(2);
    m_stats.AddTeam(1);
    EXPECT_EQ(1u, m_stats.GetTeamIdAt(0));
    EXPECT_EQ(2u, m_stats.GetTeamIdAt(1));
    EXPECT_EQ(0u, m_stats.GetTeamIdAt(2));
    const uint32_t scores[3] = {5, 9, 7};
    for (uint32_t i = 0; i < 3; ++i) {
        m_stats.AddPlayer(1, 10 + i, u"P", 0, 0);
        m_stats.SetPlayerScore(10 + i, scores[i]);
    }
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 10}), SortedIds(1));
    // A score change shows at once but reorders only at the next sort.
    m_stats.SetPlayerScore(10, 20);
    EXPECT_EQ(20u, m_stats.GetSortedPlayerScore(1, 2));
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 10}), SortedIds(1));
    m_stats.SortTeam(1);
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12}), SortedIds(1));
    // Another team's change leaves the view alone; a change of this team's
    // table builds it again.
    m_stats.SetPlayerScore(11, 30);
    m_stats.AddPlayer(2, 20, u"Q", 0, 0);
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12}), SortedIds(1));
    m_stats.RemovePlayer(12);
    EXPECT_EQ((std::vector<uint32_t>{11, 10}), SortedIds(1));
    m_stats.RemoveTeam(1);
    EXPECT_EQ(0u, m_stats.GetTeamPlayerCount(1));
    EXPECT_EQ(std::u16string(u"Q"), m_stats.GetSortedPlayerName(2, 0));
}

// A player added to the sorted team is in the view at the next query; a
// removal takes the team's record of the id, else the no-team one.
TEST_F(PvpStatMgrTest, AddingAndRemovingPlayersKeepTheViewAndTablesApart) {
    m_stats.AddTeam(1);
    m_stats.AddPlayer(1, 10, u"A", 0, 0);
    m_stats.SetPlayerScore(10, 5);
    EXPECT_EQ((std::vector<uint32_t>{10}), SortedIds(1));
    m_stats.AddPlayer(1, 11, u"B", 0, 0);
    m_stats.SetPlayerScore(11, 9);
    EXPECT_EQ((std::vector<uint32_t>{11, 10}), SortedIds(1));

    // The same id in a team and out of every team.
    m_stats.AddPlayer(7, 10, u"Out", 6, 0);
    m_stats.RemovePlayer(10);
    EXPECT_EQ(1u, m_stats.GetTeamPlayerCount(1));
    EXPECT_EQ(std::u16string(u"Out"), m_stats.GetPlayerName(10));
    m_stats.RemovePlayer(10);
    EXPECT_EQ(nullptr, m_stats.GetPlayerName(10));
    EXPECT_EQ(0u, m_stats.GetPlayerValue2(10));
    EXPECT_EQ((std::vector<uint32_t>{11}), SortedIds(1));
}

TEST_F(PvpStatMgrTest, PlayersMoveBetweenTeamsAndTheUnknownTeam) {
    m_stats.AddTeam(1);
    m_stats.AddPlayer(1, 5, u"Ann", 3, 4);
    m_stats.AddPlayer(1, 5, u"Ann", 3, 4);
    EXPECT_EQ(2u, m_stats.GetTeamPlayerCount(1));  // no check for a second record
    m_stats.RemovePlayer(5);
    m_stats.SetPlayerScore(5, 12);
    // To a team that is not listed: kept with its values in the no-team table.
    m_stats.SetPlayerTeam(5, 9);
    EXPECT_EQ(0u, m_stats.GetTeamPlayerCount(1));
    EXPECT_EQ(std::u16string(u"Ann"), m_stats.GetPlayerName(5));
    EXPECT_EQ(3u, m_stats.GetPlayerValue2(5));
    EXPECT_EQ(0u, m_stats.GetPlayerValue(5));  // the team tables only
    m_stats.AddTeam(2);
    m_stats.SetPlayerTeam(5, 2);
    EXPECT_EQ(4u, m_stats.GetPlayerValue(5));
    m_stats.SetPlayerTeam(5, 2);
    EXPECT_EQ(1u, m_stats.GetTeamPlayerCount(2));
    EXPECT_EQ(12u, m_stats.GetSortedPlayerScore(2, 0));
    // Names are cut to 31 characters.
    const std::u16string longName(40, u'x');
    m_stats.AddPlayer(2, 6, longName.c_str(), 0, 0);
    EXPECT_EQ(std::u16string(31, u'x'), m_stats.GetPlayerName(6));
}

// The server's mistakes are logged and change nothing.
TEST_F(PvpStatMgrTest, UnknownTeamsAndPlayersAreErrorsNotCrashes) {
    TestSupport::CLogLines log;
    m_stats.AddTeam(1);
    m_stats.AddTeam(1);
    m_stats.RemoveTeam(4);
    m_stats.RemovePlayer(77);
    m_stats.SetPlayerTeam(77, 1);
    EXPECT_EQ(0u, m_stats.GetTeamScore(4));
    EXPECT_EQ(5u, log.Count(LOG_ERROR));
    m_stats.SetTeamScore(4, 10);
    m_stats.SetTeamScore(1, 10);
    EXPECT_EQ(10u, m_stats.GetTeamScore(1));
    EXPECT_EQ(nullptr, m_stats.GetPlayerName(77));
}

TEST_F(PvpStatMgrTest, StatisticsAreRegisteredScoredAndCleared) {
    m_stats.AddStat(1, 0);
    m_stats.AddStat(2, PVP_STAT_FLAG_UNSCORED);
    m_stats.AddStat(99, 0);  // unknown: nothing
    EXPECT_EQ(PVP_STAT_FLAG_UNSCORED, m_stats.GetStatFlags(m_content.Stat(2)));
    ASSERT_EQ(1u, m_stats.GetStatCount());
    EXPECT_EQ(700u, m_stats.GetStatName(0));
    m_stats.AddStatValue(1, 4);
    m_stats.AddStatValue(1, 6);
    m_stats.AddStatValue(2, 6);
    EXPECT_EQ(2u, m_stats.GetStatEventCount(0));
    EXPECT_EQ(10u, m_stats.GetStatTotal(0));
    // Registered again: the totals start over and the flags stay.
    m_stats.AddStat(1, 1);
    EXPECT_EQ(0u, m_stats.GetStatTotal(0));
    EXPECT_EQ(0u, m_stats.GetStatFlags(m_content.Stat(1)));
    m_stats.Clear();
    EXPECT_EQ(0u, m_stats.GetStatCount());
    EXPECT_FALSE(m_stats.IsStatRegistered(m_content.Stat(1)));
}

}  // namespace
