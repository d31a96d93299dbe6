/*
 * Holds the client's view of a PvP match and is what the received PvP messages act on. Their
 * handlers call the setters here, which store a value, pass it to the statistics manager or change
 * the game state; Advance then moves the match clock and the millisecond timers by the elapsed
 * time. Observers registered with AddNotify hear of changes and read the new state back through
 * the getters. StartGame opens a game and ClearGame closes it, while the known games and the
 * configurations live in two dictionaries with calls of their own.
 */
#pragma once
// The PvP context (see PvpClientContext.h).

#include "Core/Collections/Dictionary.h"
#include "Game/Char/CharNotify.h"
#include "Game/Pvp/PvpCliAnnouncementMgr.h"
#include "Game/Pvp/PvpCliStatMgr.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Pvp/PvpUtConfig.h"
#include "Services/TagList/TagList.h"

namespace PvpClient {

// Client messages.
constexpr uint16_t PVP_MSG_REQUEST_57 = 0x57;
constexpr uint16_t PVP_MSG_REQUEST_58 = 0x58;
constexpr uint16_t PVP_MSG_CHOICE = 0x59;
constexpr uint16_t PVP_MSG_GAME_GUID = 0x5a;
constexpr uint16_t PVP_MSG_5B = 0x5b;
constexpr uint16_t PVP_MSG_LOCAL_STATE = 0x91;
constexpr uint16_t PVP_MSG_TEAM = 0x94;
constexpr uint16_t PVP_MSG_SERVER_INDEX = 0x95;

class CContext : public IContext,
                       public CharClient::ICharacterNotify,
                       public IPvpCliAnnouncementMgrNotify {
public:
    CContext();
    virtual ~CContext();
    // A copy would duplicate the raw pointers in both dictionaries and in m_character, and the
    // copy would not be on the character's observer list.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void Advance(uint32_t elapsedMs) override;
    void NotifyGameEvent(uint32_t a, uint32_t b, const wchar* text, uint32_t c) override;
    void SendRequest57() override;
    void StartMatchPhase() override;
    void JoinServerFromLaunchParameter() override;
    // Resets the current match through ClearGame. ClearGames, one letter longer, is a different
    // call: it empties the list of games that FindGame searches.
    void Reset() override { ClearGame(); }
    void EndMatchPhase() override;
    void StartGame(uint32_t gameType, uint32_t clock, uint32_t flags, uint32_t settings) override;
    void SetFlag2() override;
    void ClearGame() override;
    // Also stops the match clock at its current value: a clock at 2100 still reads 2100 after a
    // later Advance(600).
    void SetTeam(uint32_t teamId) override;
    void SendChoice() override;
    void NotifyEvent3() override;
    void NotifyEvent4() override;
    void NotifyEvent5() override;
    void ClearGames() override;
    // A GUID that is already known takes only the new count. After 3/8, an update of 8/10 leaves
    // 8/8, and the first rotation index stays.
    void UpdateGame(uint32_t typeByte, uint32_t serverValue, uint32_t count, uint32_t capacity, const Guid& guid,
                    uint32_t rotationIndex) override;
    void ListUtConfigs() override;
    void SetFeaturedPlayer(uint32_t playerId) override { m_featuredPlayerId = playerId; }
    void SetPlayerValue(uint32_t playerId, uint32_t value) override;
    void HandleLeave(uint32_t code) override;
    void RemovePlayer(uint32_t playerId) override { m_statMgr.RemovePlayer(playerId); }
    void SetPlayerScore(uint32_t playerId, uint32_t score) override { m_statMgr.SetPlayerScore(playerId, score); }
    void HandleStatEvent(uint32_t statId, uint32_t value) override;
    void SendRequest58() override;
    void SendGameGuid(const Guid& guid) override;
    void SendServerIndex(uint32_t index) override;
    // Needs a controlled character that is dead or downed; for a living one the call changes
    // nothing. With no respawn timer running, a dead character is placed at once and the pending
    // point returns to 0.
    void SetPendingRespawn(uint32_t pointOfInterestId) override;
    void SetStatusValue(uint32_t value) override { m_statusValue = value; }
    // Reports the start only when no countdown is running, so 500 followed by 800 gives one event
    // and the second call just replaces the time.
    void SetCountdown(uint32_t ms) override;
    void SetLocalFlag() override { m_localFlag = 1; }
    void SetCountdown2(uint32_t ms) override { m_countdown2 = ms; }
    void SetChosenPlayer(uint32_t playerId) override;
    void SetChoiceTimer(uint32_t ms) override { m_choiceTimer = ms; }
    void SetLocalState(uint32_t state) override;
    void SetRespawnTimer(uint32_t ms) override { m_respawnTimer = ms; }
    void SetTeamScore(uint32_t teamId, uint32_t score) override;
    void AddUtConfig(const Guid& guid, uint32_t ignored, const wchar* name, uint32_t configValue) override;
    // The configuration must have been added first; a rotation for an unknown GUID is logged as an
    // error and dropped.
    void AddUtMapRotation(const Guid& guid, uint32_t rotationByte, uint32_t mapId, uint32_t maxPlayers,
                          uint32_t rotationValue) override;
    // Takes the team before the player, the reverse of the order in message 0x1ce.
    void AddPlayer(uint32_t teamId, uint32_t playerId, const wchar* name, uint32_t x, uint32_t y) override {
        m_statMgr.AddPlayer(teamId, playerId, name, x, y);
    }
    void AddNotify(IPvpContextNotify* notify) override;
    void RemoveNotify(IPvpContextNotify* notify) override;
    CPvpCliAnnouncementMgr* GetAnnouncements() override { return &m_announcements; }
    uint32_t GetStatusValue() const override { return m_statusValue; }
    uint32_t GetMatchClock() const override { return m_matchClock; }
    const PvpCommon::IPvpGame* FindGame(const Guid& guid) const override;
    uint32_t GetCountdown() const override { return m_countdown; }
    uint32_t GetCountdown2() const override { return m_countdown2; }
    uint32_t GetChosenPlayer() const override { return m_chosenPlayerId; }
    const wchar* GetChosenPlayerName() override;
    uint32_t GetChoiceTimer() const override { return m_choiceTimer; }
    const wchar* GetFeaturedPlayerName() override;
    uint32_t GetRespawnTimer() const override { return m_respawnTimer; }
    uint32_t GetPendingRespawn() const override { return m_pendingRespawn; }
    CPvpCliStatMgr* GetStatMgr() override { return &m_statMgr; }
    const PvpCommon::IPvpUtConfig* FindUtConfig(const Guid& guid) const override;
    const Content::IContentDef* GetTeam() const override { return m_team; }
    bool IsInGame() const override { return m_gameType != PVP_GAME_TYPE_NONE; }
    bool IsLobby() const override { return m_gameType == PVP_GAME_TYPE_LOBBY; }
    uint32_t GetLocalState() const override { return m_localState; }
    // The setting alone is not enough: the match-phase flag must be set as well, so the answer can
    // change during a game whose settings stay the same.
    bool IsSetting5Active() const override {
        return (m_gameSettings & PVP_SETTING_5) && (m_gameFlags & PVP_GAME_FLAG_MATCH_PHASE);
    }
    // The flags are cumulative here: flag 3 hides flag 2, as flag 2 hides flag 1 in IsFlag1Only.
    bool IsFlag2Only() const override { return (m_gameFlags & PVP_GAME_FLAG_2) && !(m_gameFlags & PVP_GAME_FLAG_3); }
    bool IsMatchPhase() const override { return (m_gameFlags & PVP_GAME_FLAG_MATCH_PHASE) != 0; }
    uint32_t GetLocalFlag() const override { return m_localFlag; }
    bool IsChoiceTimerRunning() const override { return m_choiceTimer != 0; }
    bool IsChoiceSent() const override { return m_choiceSent != 0; }
    uint32_t GetPlayerValue(uint32_t playerId) override { return m_statMgr.GetPlayerValue(playerId); }
    // Returns the masked bit itself, so test it against zero and not against 1.
    uint32_t GetSetting1() const override { return m_gameSettings & PVP_SETTING_1; }
    bool IsSetting6Active() const override {
        return (m_gameSettings & PVP_SETTING_6) && (m_gameFlags & PVP_GAME_FLAG_MATCH_PHASE);
    }
    bool IsFlag1Only() const override { return (m_gameFlags & PVP_GAME_FLAG_1) && !(m_gameFlags & PVP_GAME_FLAG_2); }

    uint32_t GetGameType() const { return m_gameType; }
    uint32_t GetGameFlags() const { return m_gameFlags; }
    uint32_t GetDownedTimer() const { return m_downedTimer; }

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // Loads the downed timer with PVP_DOWNED_TIMER_MS. Advance counts it down while the character
    // stays downed and zeroes it without an event otherwise.
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;

    // IPvpCliAnnouncementMgrNotify
    void OnAnnouncementStarted() override;
    void OnAnnouncementEnded() override;

private:
    template <typename F>
    void Notify(F&& call);
    // Has to leave the context on the character's list a single time even when a second StartGame
    // comes without a ClearGame, or each character event would be reported twice.
    void FollowControlledCharacter();
    void UnfollowCharacter();
    void ApplyPendingRespawn();
    void SendTeamFromLaunchParameter();

    TTagList<IPvpContextNotify> m_notify;
    CPvpCliAnnouncementMgr m_announcements;
    uint32_t m_statusValue = 0;
    uint32_t m_matchClock = 0;
    uint32_t m_countdown = 0;
    uint32_t m_localFlag = 0;
    uint32_t m_countdown2 = 0;
    uint32_t m_featuredPlayerId = 0;
    // Keeps the choice to one message per game, whether the timer or a direct SendChoice triggers
    // it.
    uint32_t m_choiceSent = 0;
    uint32_t m_chosenPlayerId = 0;
    uint32_t m_choiceTimer = 0;
    uint32_t m_localState = 0;
    uint32_t m_gameSettings = 0;
    // PVP_GAME_TYPE_NONE stands for "not in a game"; IsInGame tests nothing else.
    uint32_t m_gameType = PVP_GAME_TYPE_NONE;
    uint32_t m_respawnTimer = 0;
    uint32_t m_gameFlags = 0;
    CPvpCliStatMgr m_statMgr;
    uint32_t m_downedTimer = 0;
    const Content::IContentDef* m_team = nullptr;
    uint32_t m_pendingRespawn = 0;
    // Both dictionaries compare whole GUIDs, so two keys that differ in a single word are two
    // entries.
    TDictionary<Guid, PvpCommon::CPvpGame*, NetGuidTraits> m_games;
    TDictionary<Guid, PvpCommon::CUtConfig*, NetGuidTraits> m_utConfigs;
    // The controlled character this context observes, once.
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace PvpClient
