/*
 * Keeps the match state per team and the pending upgrade offer, as the server's messages report
 * them. Reload must come before ownership messages: it fills the type table that SetOwner uses to
 * accept an objective and to price it. Setters log and refuse a team out of range, while the
 * per-team getters assert and fall back to 0. Only the offer is announced through the notify
 * interface; the other setters report success by their return value.
 */
#include "Game/Tvt/TvtObjectiveMgr.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace TvtClient {

namespace {

constexpr uint32_t OBJECTIVE_GROWTH = 32;

// A missing type or a score value of 0 or less counts as 0. Casting a negative value directly
// would make it huge: -1 would become 4294967295.
uint32_t ValueOf(const Content::CTvtObjectiveTypeInfo* info) {
    return info && info->GetScoreValue() > 0 ? static_cast<uint32_t>(info->GetScoreValue()) : 0;
}

}  // namespace

CObjectiveMgr::CObjectiveMgr() {
    ResetTeams();
}

void CObjectiveMgr::SetNotify(ITvtCliObjectiveMgrNotify* notify) {
    // Holds only while no listener is set, so a second one is caught here instead of silently
    // replacing the first.
    ASSERTMSG(!m_notify, "!m_notify");
    m_notify = notify;
}

// Leaves secondaryRank and fourthValue as they are; the rest of each record starts afresh.
void CObjectiveMgr::ResetTeams() {
    for (uint32_t i = 0; i < TVT_TEAM_IDS; ++i) {
        Team& team = m_teams[i];
        team.objectives.Free();
        team.objectives.SetGrowStep(OBJECTIVE_GROWTH);
        team.score = 0;
        team.ownedValue = 0;
        // Distinct ranks equal to the index let GetTeamByRank(3) answer 3 before the server has
        // sent any.
        team.rank = team.comparedRank = i;
    }
}

void CObjectiveMgr::Reload() {
    // Cleared first, so a type that the new definition lacks cannot keep a pointer from the
    // previous load. The entries point into the content and are not owned here.
    for (const Content::CTvtObjectiveTypeInfo*& info : m_typeInfoTable)
        info = nullptr;
    m_totalValue = 0;
    const auto* tvt = Content::ContentDefCast<Content::CTvtDef>(ContentContext()->GetTvtDef());
    if (!tvt) {
        LogPrintf(LOG_ERROR, u"%s", u"Tvt: the content has no TvT definition.");
    } else {
        for (uint32_t i = 0; i < tvt->GetTvtObjectiveTypeInfoCount(); ++i) {
            const Content::CTvtObjectiveTypeInfo* info = tvt->GetTvtObjectiveTypeInfo(i);
            // The type is used as an index, so it must be below TVT_OBJECTIVE_TYPES. If two
            // entries share a type, the later one wins.
            if (info && info->GetType() < TVT_OBJECTIVE_TYPES)
                m_typeInfoTable[info->GetType()] = info;
        }
        // Needs the finished type table, hence a second pass. Two objectives worth 3 and one worth
        // 10 make a total of 16.
        uint32_t iterator = 0;
        while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CTvtObjectiveDef::TYPE, &iterator)) {
            const auto* objective = Content::ContentDefCast<Content::CTvtObjectiveDef>(def);
            if (!objective)
                continue;
            const uint32_t type = objective->GetType();
            if (type >= TVT_OBJECTIVE_TYPES || !m_typeInfoTable[type]) {
                LogPrintf(LOG_ERROR, u"Tvt: objective %u has type %u, which the TvT definition does not describe.",
                          objective->GetDataId(), type);
                continue;
            }
            m_totalValue += ValueOf(m_typeInfoTable[type]);
        }
    }
    // Runs even without a definition. Owned values were added up at the old prices, so they must
    // not outlive the table they came from.
    ResetTeams();
}

// Visits every team's list, taking the objective from any other holder and giving it to the new
// one, so at most one team holds it. Returns true as well when the team already had it.
bool CObjectiveMgr::SetOwner(uint32_t team, uint32_t objective) {
    if (team >= TVT_TEAM_IDS) {
        LogPrintf(LOG_ERROR, u"Tvt: objective %u given to team %u, which does not exist.", objective, team);
        return false;
    }
    const auto* def = Content::ContentDefCast<Content::CTvtObjectiveDef>(ContentContext()->GetTvtObjectiveDef(objective));
    const uint32_t type = def ? def->GetType() : TVT_OBJECTIVE_TYPES;
    if (!def || type >= TVT_OBJECTIVE_TYPES || !m_typeInfoTable[type]) {
        LogPrintf(LOG_ERROR, u"Tvt: objective %u is unknown or of an unknown type.", objective);
        return false;
    }
    const uint32_t value = ValueOf(m_typeInfoTable[type]);
    for (uint32_t i = 0; i < TVT_TEAM_IDS; ++i) {
        TFArray<Entry>& list = m_teams[i].objectives;
        // Binary search for the first entry not below the objective, which is both where a match
        // would be and where a new entry keeps the list sorted. In a list of 5 and 7, searching
        // for 6 ends at low = 1, between the two.
        uint32_t low = 0, high = list.Count();
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (list[mid].objective < objective)
                low = mid + 1;
            else
                high = mid;
        }
        // low equals the count when all entries are smaller, so the bound is tested before the
        // entry is read.
        const bool found = low < list.Count() && list[low].objective == objective;
        if (found && i != team) {
            list.RemoveAt(low);
            m_teams[i].ownedValue -= value;
        } else if (!found && i == team) {
            list.InsertAt(Entry{objective, type}, low);
            m_teams[i].ownedValue += value;
        }
    }
    return true;
}

bool CObjectiveMgr::SetTeamRanks(uint32_t team, uint32_t rank, uint32_t comparedRank, uint32_t secondaryRank,
                                 uint32_t fourthValue) {
    if (team >= TVT_TEAM_IDS) {
        LogPrintf(LOG_ERROR, u"Tvt: ranks of team %u, which does not exist.", team);
        return false;
    }
    Team& record = m_teams[team];
    record.rank = rank;
    record.comparedRank = comparedRank;
    record.secondaryRank = secondaryRank;
    record.fourthValue = fourthValue;
    return true;
}

bool CObjectiveMgr::SetTeamScore(uint32_t team, uint32_t score) {
    if (team >= TVT_TEAM_IDS) {
        LogPrintf(LOG_ERROR, u"Tvt: score of team %u, which does not exist.", team);
        return false;
    }
    m_teams[team].score = score;
    return true;
}

void CObjectiveMgr::OnOffer(uint32_t objective, uint32_t second, const uint32_t* upgrades, uint32_t upgradeCount,
                            const uint8_t* states, uint32_t stateCount) {
    m_offer.objective = objective;
    // Emptied before the new upgrades are added, so none of the previous offer remain.
    m_offer.upgrades.SetCount(0);
    if (upgradeCount)
        m_offer.upgrades.AddArray(upgrades, upgradeCount);
    m_offer.states.SetCount(stateCount);
    m_offer.flagMask = 0;
    for (uint32_t i = 0; i < stateCount; ++i) {
        // Splits the byte: 0x85 is stored as 5 and sets the mask bit of its position.
        m_offer.states[i] = states[i] & 0x7F;
        if (states[i] & 0x80)
            m_offer.flagMask |= 1u << i;
    }
    m_offer.second = second;
    // Told last, so a listener that calls GetOffer sees the complete offer.
    if (m_notify)
        m_notify->OnOfferReceived();
}

bool CObjectiveMgr::CloseOffer() {
    if (!m_offer.objective)
        return false;
    // Objective 0 marks the offer as gone. It is set before the notification, so the listener
    // already finds none pending.
    m_offer.objective = 0;
    if (m_notify)
        m_notify->OnOfferClosed();
    return true;
}

const CObjectiveMgr::Team* CObjectiveMgr::TeamOf(uint32_t team) const {
    ASSERTMSG(team < TVT_TEAM_IDS, "tvtTeam < TVT_TEAM_IDS");
    return team < TVT_TEAM_IDS ? &m_teams[team] : nullptr;
}

uint32_t CObjectiveMgr::GetTeamRank(uint32_t team) const {
    const Team* record = TeamOf(team);
    return record ? record->rank : 0;
}

uint32_t CObjectiveMgr::GetTeamComparedRank(uint32_t team) const {
    const Team* record = TeamOf(team);
    return record ? record->comparedRank : 0;
}

uint32_t CObjectiveMgr::GetTeamScore(uint32_t team) const {
    const Team* record = TeamOf(team);
    return record ? record->score : 0;
}

uint32_t CObjectiveMgr::GetTeamObjectiveValue(uint32_t team) const {
    const Team* record = TeamOf(team);
    return record ? record->ownedValue : 0;
}

uint32_t CObjectiveMgr::GetTeamByRank(uint32_t rank) const {
    ASSERTMSG(rank < TVT_TEAM_IDS, "rank < TVT_TEAM_IDS");
    for (uint32_t i = 0; i < TVT_TEAM_IDS; ++i)
        if (m_teams[i].rank == rank)
            return i;
    // Also the answer when team 0 has the rank, so callers cannot tell the two apart. On a tie the
    // lowest team number wins.
    return 0;
}

uint32_t CObjectiveMgr::GetTeamBySecondaryRank(uint32_t rank) const {
    ASSERTMSG(rank < TVT_TEAM_IDS, "rank < TVT_TEAM_IDS");
    for (uint32_t i = 0; i < TVT_TEAM_IDS; ++i)
        if (m_teams[i].secondaryRank == rank)
            return i;
    return 0;
}

uint32_t CObjectiveMgr::CountTeamObjectives(uint32_t team, uint32_t objectiveType) const {
    const Team* record = TeamOf(team);
    uint32_t count = 0;
    if (record)
        for (const Entry& entry : record->objectives)
            if (entry.type == objectiveType)
                ++count;
    return count;
}

}  // namespace TvtClient
