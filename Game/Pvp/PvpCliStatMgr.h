/*
 * Declares the scoreboard's record, the interface for reading and updating it, and the one class
 * that implements it. Teams and statistics are set up through the interface, while adding and
 * removing players, their values and the statistic values go through the concrete class. Team and
 * player queries take ids; statistic rows are read by index below GetStatCount. A player's team is
 * not stored in the record but follows from the table that holds it.
 */
#pragma once
// The scoreboard of a PvP match: the teams with their scores, each team's
// players (score and two small values), the players of no known team, one
// team's players sorted by score, and the local player's per-statistic
// totals. The PvP context feeds it from the server's messages.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Content {
class IContentDef;
}

namespace PvpClient {

// Includes the terminator, so a name keeps at most 31 characters.
constexpr uint32_t PVP_PLAYER_NAME_CHARS = 32;
// Stat flag: registered but not scored.
constexpr uint32_t PVP_STAT_FLAG_UNSCORED = 1u << 1;

// Tables of these are sorted by playerId, so the id must not be changed in place.
struct PvpPlayerRecord {
    uint32_t playerId;
    uint32_t value;
    uint32_t score;
    wchar name[PVP_PLAYER_NAME_CHARS];
    uint32_t value2;
};

// The destructor is protected and not virtual: users of the interface cannot delete the object
// through it.
class IPvpCliStatMgr {
public:
    virtual uint32_t GetTeamPlayerCount(uint32_t teamId) = 0;
    virtual uint32_t GetSortedPlayerId(uint32_t teamId, uint32_t index) = 0;
    virtual uint32_t GetSortedPlayerScore(uint32_t teamId, uint32_t index) = 0;
    virtual uint32_t GetStatFlags(const Content::IContentDef* stat) = 0;
    virtual uint32_t GetStatCount() = 0;
    // The text id of the statistic's name.
    virtual uint32_t GetStatName(uint32_t index) = 0;
    virtual uint32_t GetStatEventCount(uint32_t index) = 0;
    virtual uint32_t GetStatTotal(uint32_t index) = 0;
    virtual uint32_t GetTeamIdAt(uint32_t index) = 0;
    virtual uint32_t GetTeamScore(uint32_t teamId) = 0;
    virtual const wchar* GetPlayerName(uint32_t playerId) = 0;
    virtual const wchar* GetSortedPlayerName(uint32_t teamId, uint32_t index) = 0;
    virtual uint32_t GetPlayerValue2(uint32_t playerId) = 0;
    virtual void SetPlayerTeam(uint32_t playerId, uint32_t teamId) = 0;
    virtual void SortTeam(uint32_t teamId) = 0;
    virtual void AddStat(uint32_t statId, uint32_t flags) = 0;
    virtual void AddTeam(uint32_t teamId) = 0;
    virtual void RemoveTeam(uint32_t teamId) = 0;
    virtual void SetTeamScore(uint32_t teamId, uint32_t score) = 0;

protected:
    ~IPvpCliStatMgr() = default;
};

class CPvpCliStatMgr final : public IPvpCliStatMgr {
public:
    CPvpCliStatMgr();
    ~CPvpCliStatMgr();
    // The object owns its team tables through raw pointers, so a copy would delete them a second
    // time.
    CPvpCliStatMgr(const CPvpCliStatMgr&) = delete;
    CPvpCliStatMgr& operator=(const CPvpCliStatMgr&) = delete;

    uint32_t GetTeamPlayerCount(uint32_t teamId) override;
    uint32_t GetSortedPlayerId(uint32_t teamId, uint32_t index) override;
    uint32_t GetSortedPlayerScore(uint32_t teamId, uint32_t index) override;
    uint32_t GetStatFlags(const Content::IContentDef* stat) override;
    // Counts scored statistics only, the valid range for the index of GetStatName,
    // GetStatEventCount and GetStatTotal.
    uint32_t GetStatCount() override { return m_statScoreTable.Count(); }
    uint32_t GetStatName(uint32_t index) override;
    uint32_t GetStatEventCount(uint32_t index) override;
    uint32_t GetStatTotal(uint32_t index) override;
    uint32_t GetTeamIdAt(uint32_t index) override;
    uint32_t GetTeamScore(uint32_t teamId) override;
    const wchar* GetPlayerName(uint32_t playerId) override;
    const wchar* GetSortedPlayerName(uint32_t teamId, uint32_t index) override;
    uint32_t GetPlayerValue2(uint32_t playerId) override;
    void SetPlayerTeam(uint32_t playerId, uint32_t teamId) override;
    void SortTeam(uint32_t teamId) override;
    void AddStat(uint32_t statId, uint32_t flags) override;
    void AddTeam(uint32_t teamId) override;
    void RemoveTeam(uint32_t teamId) override;
    void SetTeamScore(uint32_t teamId, uint32_t score) override;

    // Does not check for an existing record: adding the same id twice to a team gives two records
    // and a player count of 2.
    void AddPlayer(uint32_t teamId, uint32_t playerId, const wchar* name, uint32_t value2, uint32_t value);
    void RemovePlayer(uint32_t playerId);
    void SetPlayerValue(uint32_t playerId, uint32_t value);
    void SetPlayerScore(uint32_t playerId, uint32_t score);
    uint32_t GetPlayerValue(uint32_t playerId);
    void AddStatValue(uint32_t statId, uint32_t value);
    // Drops teams, players and statistics alike; statistics must be registered again before they
    // count.
    void Clear();
    // Whether the statistic was registered with AddStat (GetStatFlags of an
    // unregistered one is an error).
    bool IsStatRegistered(const Content::IContentDef* stat) const;

private:
    using PlayerTable = TFArray<PvpPlayerRecord>;
    struct TeamEntry {
        uint32_t teamId;
        uint32_t score;
        // Owned, and held by pointer so that the records stay where they are when entries shift in
        // m_teamScores. The sorted view depends on that.
        PlayerTable* players;
    };
    struct StatScore {
        // Number of AddStatValue calls since the last registration, whatever their values.
        uint32_t count;
        const Content::IContentDef* def;
        uint32_t total;
    };
    struct StatInfo {
        uint32_t flags;
        const Content::IContentDef* def;
    };

    TeamEntry* FindTeam(uint32_t teamId);
    static PvpPlayerRecord* FindIn(PlayerTable* table, uint32_t playerId);
    static void InsertInto(PlayerTable* table, const PvpPlayerRecord& record);
    static void RemoveFrom(PlayerTable* table, uint32_t playerId);
    PvpPlayerRecord* FindInTeams(uint32_t playerId);
    PlayerTable* NewTable(uint32_t capacity);
    void FreeTable(PlayerTable* table);
    // A change of this table leaves the sorted view to be built again.
    void Changed(const PlayerTable* table);
    // Null for an unknown team or an index past its last player.
    const PvpPlayerRecord* Sorted(uint32_t teamId, uint32_t index);
    StatScore* FindStatScore(const Content::IContentDef* def);
    StatScore* StatAt(uint32_t index);

    // Ascending by teamId with no duplicates, as AddTeam refuses a second entry.
    TFArray<TeamEntry> m_teamScores;
    PlayerTable m_noTeamPlayers;
    // Borrowed pointers into the sorted team's table, usable only while m_sortedValid is true.
    TFArray<const PvpPlayerRecord*> m_sortedPlayers;
    // Has meaning only together with m_sortedValid; Clear leaves the old id in place.
    uint32_t m_sortedTeamId = 0;
    bool m_sortedValid = false;
    // Ascending by definition address, one row for each scored statistic.
    TFArray<StatScore> m_statScoreTable;
    // Holds scored and unscored statistics, so it can be longer than m_statScoreTable.
    TFArray<StatInfo> m_statInfo;
};

}  // namespace PvpClient
