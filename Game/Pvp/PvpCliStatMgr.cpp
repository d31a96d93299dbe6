/*
 * Keeps the scoreboard as arrays sorted by key: teams by id, each team's players by id, statistics
 * by the address of their definition. Lookups are binary searches, so an insertion has to go in at
 * its lower bound. The sorted view is a separate array of pointers into one team's table, built on
 * demand. Adding, removing or moving a player goes through Changed, which drops the view when its
 * own table is touched; plain value and score writes go straight to the record and leave the view
 * standing.
 */
#include "Game/Pvp/PvpCliStatMgr.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace PvpClient {

namespace {

constexpr uint32_t TEAM_TABLE_CAPACITY = 10;

// Null both when there is no content context and when the id is unknown; AddStat and AddStatValue
// then do nothing.
const Content::IContentDef* FindStatDef(uint32_t statId) {
    Content::IContext* content = ContentContext();
    return content ? content->GetPvpStatDef(statId) : nullptr;
}

}  // namespace

CPvpCliStatMgr::CPvpCliStatMgr() {
    m_teamScores.SetGrowStep(21);
    m_noTeamPlayers.SetGrowStep(3);
    m_sortedPlayers.SetGrowStep(64);
    m_sortedPlayers.SetCapacity(10, 0);
    m_statScoreTable.SetGrowStep(21);
    m_statInfo.SetGrowStep(32);
}

CPvpCliStatMgr::~CPvpCliStatMgr() {
    Clear();
}

//============================================================================
// Tables
//============================================================================

CPvpCliStatMgr::PlayerTable* CPvpCliStatMgr::NewTable(uint32_t capacity) {
    PlayerTable* table = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, PlayerTable)();
    table->SetGrowStep(3);
    table->SetCapacity(capacity, 0);
    return table;
}

// Changed has to run while the team is still listed and the table still exists, since it finds the
// sorted team's entry and compares table addresses.
void CPvpCliStatMgr::FreeTable(PlayerTable* table) {
    Changed(table);
    MemDelete(table);
}

// Needed with each insertion or removal of players: either can shift records or move the whole
// table, and the view's pointers would then refer to the wrong record or to freed memory. A table
// other than the sorted team's leaves the view in place.
void CPvpCliStatMgr::Changed(const PlayerTable* table) {
    if (!m_sortedValid)
        return;
    const TeamEntry* sorted = FindTeam(m_sortedTeamId);
    if (!sorted || sorted->players == table) {
        m_sortedValid = false;
        m_sortedPlayers.SetCount(0);
    }
}

// The returned pointer goes into m_teamScores, so it holds only until a team is added or removed.
CPvpCliStatMgr::TeamEntry* CPvpCliStatMgr::FindTeam(uint32_t teamId) {
    TeamEntry* end = m_teamScores.end();
    TeamEntry* at = std::lower_bound(m_teamScores.begin(), end, teamId,
                                     [](const TeamEntry& e, uint32_t id) { return e.teamId < id; });
    return at != end && at->teamId == teamId ? at : nullptr;
}

// With several records of one id, lower_bound makes this the first of them.
PvpPlayerRecord* CPvpCliStatMgr::FindIn(PlayerTable* table, uint32_t playerId) {
    PvpPlayerRecord* end = table->end();
    PvpPlayerRecord* at = std::lower_bound(table->begin(), end, playerId,
                                           [](const PvpPlayerRecord& r, uint32_t id) { return r.playerId < id; });
    return at != end && at->playerId == playerId ? at : nullptr;
}

// A record whose id is already present goes in ahead of the existing one, because lower_bound
// stops at the first equal id. FindIn and RemoveFrom then see the newer record first.
void CPvpCliStatMgr::InsertInto(PlayerTable* table, const PvpPlayerRecord& record) {
    PvpPlayerRecord* at =
        std::lower_bound(table->begin(), table->end(), record.playerId,
                         [](const PvpPlayerRecord& r, uint32_t id) { return r.playerId < id; });
    table->InsertAt(record, static_cast<uint32_t>(at - table->begin()));
}

void CPvpCliStatMgr::RemoveFrom(PlayerTable* table, uint32_t playerId) {
    if (PvpPlayerRecord* record = FindIn(table, playerId))
        table->RemoveAt(static_cast<uint32_t>(record - table->begin()));
}

// Searches teams in ascending id order and returns the first match. Players in the no-team table
// are not found here; callers that want them look there themselves.
PvpPlayerRecord* CPvpCliStatMgr::FindInTeams(uint32_t playerId) {
    for (TeamEntry& team : m_teamScores)
        if (PvpPlayerRecord* record = FindIn(team.players, playerId))
            return record;
    return nullptr;
}

//============================================================================
// Teams and players
//============================================================================

void CPvpCliStatMgr::AddTeam(uint32_t teamId) {
    if (FindTeam(teamId)) {
        LogPrintf(LOG_ERROR, "Pvp: team %u added twice; dropped.", teamId);
        return;
    }
    TeamEntry* at = std::lower_bound(m_teamScores.begin(), m_teamScores.end(), teamId,
                                     [](const TeamEntry& e, uint32_t id) { return e.teamId < id; });
    // The new team starts with score 0 and an empty table. Players added earlier under this id
    // stay in the no-team table until SetPlayerTeam moves them.
    m_teamScores.InsertAt({teamId, 0, NewTable(TEAM_TABLE_CAPACITY)}, static_cast<uint32_t>(at - m_teamScores.begin()));
}

void CPvpCliStatMgr::RemoveTeam(uint32_t teamId) {
    TeamEntry* team = FindTeam(teamId);
    if (!team) {
        LogPrintf(LOG_ERROR, "Pvp: removal of team %u, which does not exist; dropped.", teamId);
        return;
    }
    // The table goes first, while its entry is still listed. The team's players are deleted with
    // it, not moved to the no-team table.
    FreeTable(team->players);
    m_teamScores.RemoveAt(static_cast<uint32_t>(team - m_teamScores.begin()));
}

void CPvpCliStatMgr::SetTeamScore(uint32_t teamId, uint32_t score) {
    if (TeamEntry* team = FindTeam(teamId))
        team->score = score;
}

uint32_t CPvpCliStatMgr::GetTeamScore(uint32_t teamId) {
    if (const TeamEntry* team = FindTeam(teamId))
        return team->score;
    LogPrintf(LOG_ERROR, "Pvp: Tried to get score for a team that didn't exist (%u).", teamId);
    return 0;
}

// The index follows ascending team id, not the order of adding: after AddTeam(2) and AddTeam(1),
// index 0 gives 1, index 1 gives 2 and index 2 gives 0.
uint32_t CPvpCliStatMgr::GetTeamIdAt(uint32_t index) {
    return index < m_teamScores.Count() ? m_teamScores[index].teamId : 0;
}

uint32_t CPvpCliStatMgr::GetTeamPlayerCount(uint32_t teamId) {
    const TeamEntry* team = FindTeam(teamId);
    return team ? team->players->Count() : 0;
}

void CPvpCliStatMgr::AddPlayer(uint32_t teamId, uint32_t playerId, const wchar* name, uint32_t value2,
                               uint32_t value) {
    TeamEntry* team = FindTeam(teamId);
    // A team that is not listed is no error here: the player is kept in the no-team table, though
    // the team id itself is not stored.
    PlayerTable* table = team ? team->players : &m_noTeamPlayers;
    // Zero initialisation gives the new player a score of 0 until SetPlayerScore is called.
    PvpPlayerRecord record{};
    record.playerId = playerId;
    record.value = value;
    record.value2 = value2;
    StrCopy(record.name, name ? name : u"", PVP_PLAYER_NAME_CHARS);
    Changed(table);
    InsertInto(table, record);
}

// Team records take precedence over the no-team one, and a single call removes one record. If
// several teams hold the id, the one with the highest team id loses it, because the loop keeps the
// last match.
void CPvpCliStatMgr::RemovePlayer(uint32_t playerId) {
    TeamEntry* last = nullptr;
    for (TeamEntry& team : m_teamScores)
        if (FindIn(team.players, playerId))
            last = &team;
    if (last) {
        Changed(last->players);
        RemoveFrom(last->players, playerId);
        return;
    }
    if (!FindIn(&m_noTeamPlayers, playerId)) {
        LogPrintf(LOG_ERROR, "Pvp: removal of player %u, who is on no scoreboard; dropped.", playerId);
        return;
    }
    Changed(&m_noTeamPlayers);
    RemoveFrom(&m_noTeamPlayers, playerId);
}

// Looks in the no-team table first and then in the teams by ascending id, the reverse of
// RemovePlayer's preference. An unlisted target means the no-team table, so this also takes
// players off a team.
void CPvpCliStatMgr::SetPlayerTeam(uint32_t playerId, uint32_t teamId) {
    PlayerTable* source = nullptr;
    uint32_t sourceTeam = 0;
    bool sourceIsTeam = false;
    if (FindIn(&m_noTeamPlayers, playerId)) {
        source = &m_noTeamPlayers;
    } else {
        for (TeamEntry& team : m_teamScores)
            if (FindIn(team.players, playerId)) {
                source = team.players;
                sourceTeam = team.teamId;
                sourceIsTeam = true;
                break;
            }
    }
    if (!source) {
        LogPrintf(LOG_ERROR, "Pvp: player %u moved to team %u is on no scoreboard; dropped.", playerId, teamId);
        return;
    }
    if (sourceIsTeam && sourceTeam == teamId)
        return;
    TeamEntry* target = FindTeam(teamId);
    PlayerTable* targetTable = target ? target->players : &m_noTeamPlayers;
    // Reached when a player without a team is sent to another unlisted team: both sides are the
    // no-team table and there is nothing to move.
    if (targetTable == source)
        return;
    // The whole record is copied, so name, score and both values survive the move.
    const PvpPlayerRecord moved = *FindIn(source, playerId);
    Changed(targetTable);
    Changed(source);
    InsertInto(targetTable, moved);
    RemoveFrom(source, playerId);
}

void CPvpCliStatMgr::SetPlayerValue(uint32_t playerId, uint32_t value) {
    if (PvpPlayerRecord* record = FindInTeams(playerId))
        record->value = value;
}

// The view holds pointers to the records, so a new score is visible through it at once, but the
// order stays as it was until SortTeam runs or the view is rebuilt.
void CPvpCliStatMgr::SetPlayerScore(uint32_t playerId, uint32_t score) {
    if (PvpPlayerRecord* record = FindInTeams(playerId))
        record->score = score;
}

// Reads team tables only: a player in the no-team table gives 0 even though the record still holds
// its value, which shows again once the player joins a listed team.
uint32_t CPvpCliStatMgr::GetPlayerValue(uint32_t playerId) {
    const PvpPlayerRecord* record = FindInTeams(playerId);
    return record ? record->value : 0;
}

// The pointer goes into the player's record, so use it before the tables change. Null means the id
// is in no table.
const wchar* CPvpCliStatMgr::GetPlayerName(uint32_t playerId) {
    const PvpPlayerRecord* record = FindInTeams(playerId);
    if (!record)
        record = FindIn(&m_noTeamPlayers, playerId);
    return record ? record->name : nullptr;
}

uint32_t CPvpCliStatMgr::GetPlayerValue2(uint32_t playerId) {
    const PvpPlayerRecord* record = FindInTeams(playerId);
    if (!record)
        record = FindIn(&m_noTeamPlayers, playerId);
    return record ? record->value2 : 0;
}

//============================================================================
// The sorted view
//============================================================================

void CPvpCliStatMgr::SortTeam(uint32_t teamId) {
    // The old view is dropped before the lookup, so an unknown team leaves it empty and invalid
    // instead of showing another team's players.
    m_sortedPlayers.SetCount(0);
    m_sortedValid = false;
    TeamEntry* team = FindTeam(teamId);
    if (!team) {
        LogPrintf(LOG_ERROR, "Pvp: sort of team %u, which does not exist.", teamId);
        return;
    }
    m_sortedTeamId = teamId;
    for (const PvpPlayerRecord& record : *team->players)
        m_sortedPlayers.Add(&record);
    // Highest score first: ids 10, 11 and 12 with scores 5, 9 and 7 come out as 11, 12, 10.
    // std::sort is not stable, so players with equal scores have no fixed order.
    std::sort(m_sortedPlayers.begin(), m_sortedPlayers.end(),
              [](const PvpPlayerRecord* a, const PvpPlayerRecord* b) { return a->score > b->score; });
    m_sortedValid = true;
}

// Rebuilds the view only when it is invalid or belongs to another team, so reading one team's rows
// in a loop sorts once, while alternating between two teams sorts on each switch.
const PvpPlayerRecord* CPvpCliStatMgr::Sorted(uint32_t teamId, uint32_t index) {
    if (!m_sortedValid || m_sortedTeamId != teamId)
        SortTeam(teamId);
    // Still invalid after SortTeam means the team does not exist, and the getters turn the null
    // into 0 or a null name.
    if (!m_sortedValid)
        return nullptr;
    ASSERTMSG(index < m_sortedPlayers.Count(), "index < m_count");
    return index < m_sortedPlayers.Count() ? m_sortedPlayers[index] : nullptr;
}

uint32_t CPvpCliStatMgr::GetSortedPlayerId(uint32_t teamId, uint32_t index) {
    const PvpPlayerRecord* record = Sorted(teamId, index);
    return record ? record->playerId : 0;
}

uint32_t CPvpCliStatMgr::GetSortedPlayerScore(uint32_t teamId, uint32_t index) {
    const PvpPlayerRecord* record = Sorted(teamId, index);
    return record ? record->score : 0;
}

const wchar* CPvpCliStatMgr::GetSortedPlayerName(uint32_t teamId, uint32_t index) {
    const PvpPlayerRecord* record = Sorted(teamId, index);
    return record ? record->name : nullptr;
}

//============================================================================
// Statistics
//============================================================================

bool CPvpCliStatMgr::IsStatRegistered(const Content::IContentDef* stat) const {
    for (const StatInfo& info : m_statInfo)
        if (info.def == stat)
            return true;
    return false;
}

uint32_t CPvpCliStatMgr::GetStatFlags(const Content::IContentDef* stat) {
    for (const StatInfo& info : m_statInfo)
        if (info.def == stat)
            return info.flags;
    LogPrintf(LOG_ERROR, "Pvp: flags of a statistic that was never registered (statInfo).");
    return 0;
}

// Null for a statistic registered as unscored as well as for an unregistered one, as neither has a
// row in this table.
CPvpCliStatMgr::StatScore* CPvpCliStatMgr::FindStatScore(const Content::IContentDef* def) {
    StatScore* end = m_statScoreTable.end();
    StatScore* at = std::lower_bound(m_statScoreTable.begin(), end, def,
                                     [](const StatScore& s, const Content::IContentDef* d) { return s.def < d; });
    return at != end && at->def == def ? at : nullptr;
}

// Rows are ordered by definition address, so an index says nothing about the order of
// registration, and a newly scored statistic can shift the indexes of others.
CPvpCliStatMgr::StatScore* CPvpCliStatMgr::StatAt(uint32_t index) {
    ASSERTMSG(index < m_statScoreTable.Count(), "index < m_statScoreTable.Count()");
    return index < m_statScoreTable.Count() ? &m_statScoreTable[index] : nullptr;
}

uint32_t CPvpCliStatMgr::GetStatName(uint32_t index) {
    const StatScore* stat = StatAt(index);
    const auto* def = stat ? Content::ContentDefCast<Content::CPvpStatDef>(stat->def) : nullptr;
    // Stays 0 when the index is out of range or the cast gives no definition.
    uint32_t textId = 0;
    if (def)
        def->GetTextName(&textId);
    return textId;
}

uint32_t CPvpCliStatMgr::GetStatEventCount(uint32_t index) {
    const StatScore* stat = StatAt(index);
    return stat ? stat->count : 0;
}

uint32_t CPvpCliStatMgr::GetStatTotal(uint32_t index) {
    const StatScore* stat = StatAt(index);
    return stat ? stat->total : 0;
}

void CPvpCliStatMgr::AddStat(uint32_t statId, uint32_t flags) {
    const Content::IContentDef* def = FindStatDef(statId);
    if (!def)
        return;
    // The flags of the first registration stay: AddStat(1, 0) followed by AddStat(1, 1) still
    // reports 0.
    if (!IsStatRegistered(def)) {
        StatInfo* at = std::lower_bound(m_statInfo.begin(), m_statInfo.end(), def,
                                        [](const StatInfo& s, const Content::IContentDef* d) { return s.def < d; });
        m_statInfo.InsertAt({flags, def}, static_cast<uint32_t>(at - m_statInfo.begin()));
    }
    // An unscored statistic is registered, so GetStatFlags answers for it, but it gets no score
    // row and GetStatCount leaves it out.
    if (flags & PVP_STAT_FLAG_UNSCORED)
        return;
    StatScore* score = FindStatScore(def);
    if (!score) {
        StatScore* at = std::lower_bound(m_statScoreTable.begin(), m_statScoreTable.end(), def,
                                         [](const StatScore& s, const Content::IContentDef* d) { return s.def < d; });
        score = &m_statScoreTable.InsertAt({0, def, 0}, static_cast<uint32_t>(at - m_statScoreTable.begin()));
    }
    // Reached for existing rows too, so registering a statistic again restarts its totals.
    score->count = 0;
    score->total = 0;
}

void CPvpCliStatMgr::AddStatValue(uint32_t statId, uint32_t value) {
    const Content::IContentDef* def = FindStatDef(statId);
    if (!def)
        return;
    // Values for statistics without a score row are ignored. Adding 4 and then 6 gives a count of
    // 2 and a total of 10.
    if (StatScore* score = FindStatScore(def)) {
        ++score->count;
        score->total += value;
    }
}

void CPvpCliStatMgr::Clear() {
    // The team tables are separate allocations and must be deleted before the count is reset,
    // which drops the last pointers to them. With the counts at 0 a second call finds nothing to
    // free, so the destructor can follow an explicit Clear.
    for (TeamEntry& team : m_teamScores)
        MemDelete(team.players);
    m_teamScores.SetCount(0);
    m_noTeamPlayers.SetCount(0);
    m_sortedPlayers.SetCount(0);
    m_sortedValid = false;
    m_statScoreTable.SetCount(0);
    m_statInfo.SetCount(0);
}

}  // namespace PvpClient
