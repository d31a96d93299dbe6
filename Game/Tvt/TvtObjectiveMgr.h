#pragma once
// The state of the three teams of the large-scale PvP mode: which
// objectives each holds and what they are worth, each team's score and
// ranks, and the objective-upgrade offer the server may put to the player.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Content {
struct CTvtObjectiveTypeInfo;
}

namespace TvtClient {

// Teams: 0 none, 1 red, 2 blue, 3 green, 4 neutral.
constexpr uint32_t TVT_TEAM_IDS = 5;
constexpr uint32_t TVT_OBJECTIVE_TYPES = 5;
constexpr uint32_t TVT_OFFER_MAX = 8;

class ITvtCliObjectiveMgrNotify {
public:
    virtual void OnOfferClosed() = 0;
    virtual void OnOfferReceived() = 0;

protected:
    ~ITvtCliObjectiveMgrNotify() = default;
};

struct TvtUpgradeOffer {
    uint32_t objective = 0;  // 0: none pending
    uint32_t second = 0;
    TFArray<uint32_t> upgrades;
    TFArray<uint32_t> states;  // the low 7 bits of each state byte
    uint32_t flagMask = 0;     // bit i: state byte i had its top bit set
};

class CObjectiveMgr {
public:
    CObjectiveMgr();
    void SetNotify(ITvtCliObjectiveMgrNotify* notify);
    // Takes the objective types and their values from the content and
    // resets every team.
    void Reload();
    // The objective changes hands; false (logged) for a team or objective
    // that does not exist.
    bool SetOwner(uint32_t team, uint32_t objective);
    bool SetTeamRanks(uint32_t team, uint32_t rank, uint32_t comparedRank, uint32_t secondaryRank,
                      uint32_t fourthValue);
    bool SetTeamScore(uint32_t team, uint32_t score);
    void OnOffer(uint32_t objective, uint32_t second, const uint32_t* upgrades, uint32_t upgradeCount,
                 const uint8_t* states, uint32_t stateCount);
    // False when no offer is pending.
    bool CloseOffer();
    const TvtUpgradeOffer* GetOffer() const { return m_offer.objective ? &m_offer : nullptr; }

    uint32_t GetTotalObjectiveValue() const { return m_totalValue; }
    uint32_t GetTeamRank(uint32_t team) const;
    uint32_t GetTeamComparedRank(uint32_t team) const;
    uint32_t GetTeamScore(uint32_t team) const;
    uint32_t GetTeamObjectiveValue(uint32_t team) const;
    // The first team of that rank; 0 when none has it.
    uint32_t GetTeamByRank(uint32_t rank) const;
    uint32_t GetTeamBySecondaryRank(uint32_t rank) const;
    uint32_t CountTeamObjectives(uint32_t team, uint32_t objectiveType) const;

private:
    struct Entry {
        uint32_t objective;
        uint32_t type;
    };
    struct Team {
        TFArray<Entry> objectives;  // by data id
        uint32_t score = 0;
        uint32_t ownedValue = 0;
        uint32_t comparedRank = 0;
        uint32_t rank = 0;
        uint32_t fourthValue = 0;
        uint32_t secondaryRank = 0;
    };

    const Team* TeamOf(uint32_t team) const;
    void ResetTeams();

    uint32_t m_totalValue = 0;
    ITvtCliObjectiveMgrNotify* m_notify = nullptr;
    Team m_teams[TVT_TEAM_IDS];
    TvtUpgradeOffer m_offer;
    const Content::CTvtObjectiveTypeInfo* m_typeInfoTable[TVT_OBJECTIVE_TYPES] = {};
};

}  // namespace TvtClient
