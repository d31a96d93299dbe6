/*
 * Declares the PvP module's borders. Callers drive and query the match through IContext, obtained
 * from the inline accessor, which prefers an installed override to the module slot. News flows
 * back to registered IPvpContextNotify listeners, and outgoing messages and leave requests go
 * through IPvpHost. The constants name game types, flag and setting bits, and limits that both
 * sides share.
 */
#pragma once
// The PvP module: the state of a player-versus-player match (game type and
// settings, match clock and countdowns, the player's team, respawn and
// downed countdowns), the scoreboard, the listed games and tournament
// configurations, and the announcement queue. The server drives it; the
// PvP screens follow it through IPvpContextNotify. It lives in module slot
// 42. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

namespace Content {
class IContentDef;
}
namespace PvpCommon {
class IPvpGame;
class IPvpUtConfig;
}  // namespace PvpCommon

namespace PvpClient {

class CPvpCliAnnouncementMgr;
class CPvpCliStatMgr;

// IsInMatch leaves this type out: a player in the lobby is in a game but not in a match.
constexpr uint32_t PVP_GAME_TYPE_LOBBY = 7;
constexpr uint32_t PVP_GAME_TYPE_NONE = 12;
// Bits of the flags word. Numbering starts at bit 1, so a flags value of 0x12 holds flag 1 (2) and
// the match phase flag (16).
constexpr uint32_t PVP_GAME_FLAG_1 = 1u << 1;
constexpr uint32_t PVP_GAME_FLAG_2 = 1u << 2;
constexpr uint32_t PVP_GAME_FLAG_3 = 1u << 3;
constexpr uint32_t PVP_GAME_FLAG_MATCH_PHASE = 1u << 4;
// Bits of the settings word, which is separate from the flags word though the values overlap:
// setting 1 and flag 1 are both 2. StartGame takes both words as uint32_t, with flags first, so
// the compiler does not catch a swap.
constexpr uint32_t PVP_SETTING_1 = 1u << 1;
constexpr uint32_t PVP_SETTING_CLOCK_COUNTS_DOWN = 1u << 2;
constexpr uint32_t PVP_SETTING_5 = 1u << 5;
constexpr uint32_t PVP_SETTING_6 = 1u << 6;
// Milliseconds, like the elapsed time given to Advance: 10000 is ten seconds.
constexpr uint32_t PVP_DOWNED_TIMER_MS = 10000;
constexpr uint32_t PVP_GAME_EVENT_TEXT_CHARS = 64;
constexpr uint32_t PVP_PLAYER_TEXT_CHARS = 32;

// Every callback has an empty body, so a listener overrides just the events it needs. The context
// keeps the pointer given to AddNotify; a listener must call RemoveNotify before it is destroyed.
class IPvpContextNotify {
public:
    virtual void OnGameEvent(uint32_t a, uint32_t b, const wchar* text, uint32_t c) { (void)a, (void)b, (void)text, (void)c; }
    virtual void OnAnnouncementStarted() {}
    virtual void OnAnnouncementEnded() {}
    virtual void OnEvent3() {}
    virtual void OnEvent4() {}
    virtual void OnEvent5() {}
    virtual void OnGamesCleared() {}
    virtual void OnUtConfigsListed() {}
    // The count comes before the capacity, as in UpdateGame.
    virtual void OnGameUpdated(uint32_t typeByte, uint32_t serverValue, uint32_t count, uint32_t capacity,
                               const Guid& guid) {
        (void)typeByte, (void)serverValue, (void)count, (void)capacity, (void)guid;
    }
    virtual void OnMatchPhaseStarted() {}
    virtual void OnUtConfigListed(const Guid& guid) { (void)guid; }
    virtual void OnMatchPhaseEnded() {}
    virtual void OnGameStarted() {}
    virtual void OnFlag2Set() {}
    virtual void OnCountdownStarted() {}
    virtual void OnGameTypeChanged() {}
    virtual void OnTeamChanged(uint32_t teamId) { (void)teamId; }
    virtual void OnChosenPlayerChanged(uint32_t* playerId) { (void)playerId; }
    virtual void OnPlayerValueChanged(uint32_t playerId, uint32_t value) { (void)playerId, (void)value; }
    virtual void OnLeaveOffered() {}
    virtual void OnRespawnTimerExpired() {}
    // The argument carries the old value; GetPendingRespawn gives the current one.
    virtual void OnPendingRespawnChanged(uint32_t previous) { (void)previous; }
    virtual void OnStatEvent(uint32_t playerId, const Content::IContentDef* stat, uint32_t value, uint32_t statFlags) {
        (void)playerId, (void)stat, (void)value, (void)statFlags;
    }
    virtual void OnDownedTimerExpired() {}
    virtual void OnControlledCharacterEvent() {}
    virtual void OnTeamScoreChanged(uint32_t teamId, uint32_t score) { (void)teamId, (void)score; }

protected:
    // Protected and not virtual: a listener cannot be deleted through this interface, so its
    // lifetime stays with its own class.
    ~IPvpContextNotify() = default;
};

class IContext {
public:
    virtual void Advance(uint32_t elapsedMs) = 0;
    virtual void NotifyGameEvent(uint32_t a, uint32_t b, const wchar* text, uint32_t c) = 0;
    virtual void SendRequest57() = 0;
    virtual void StartMatchPhase() = 0;
    virtual void JoinServerFromLaunchParameter() = 0;
    virtual void Reset() = 0;
    virtual void EndMatchPhase() = 0;
    virtual void StartGame(uint32_t gameType, uint32_t clock, uint32_t flags, uint32_t settings) = 0;
    virtual void SetFlag2() = 0;
    virtual void ClearGame() = 0;
    virtual void SetTeam(uint32_t teamId) = 0;
    virtual void SendChoice() = 0;
    virtual void NotifyEvent3() = 0;
    virtual void NotifyEvent4() = 0;
    virtual void NotifyEvent5() = 0;
    virtual void ClearGames() = 0;
    // Count precedes capacity here, while the constructor of CPvpGame takes capacity first. Both
    // are uint32_t, so a call that passes them straight through in this order compiles and swaps
    // them.
    virtual void UpdateGame(uint32_t typeByte, uint32_t serverValue, uint32_t count, uint32_t capacity,
                            const Guid& guid, uint32_t rotationIndex) = 0;
    virtual void ListUtConfigs() = 0;
    virtual void SetFeaturedPlayer(uint32_t playerId) = 0;
    virtual void SetPlayerValue(uint32_t playerId, uint32_t value) = 0;
    virtual void HandleLeave(uint32_t code) = 0;
    virtual void RemovePlayer(uint32_t playerId) = 0;
    virtual void SetPlayerScore(uint32_t playerId, uint32_t score) = 0;
    virtual void HandleStatEvent(uint32_t statId, uint32_t value) = 0;
    virtual void SendRequest58() = 0;
    virtual void SendGameGuid(const Guid& guid) = 0;
    virtual void SendServerIndex(uint32_t index) = 0;
    virtual void SetPendingRespawn(uint32_t pointOfInterestId) = 0;
    virtual void SetStatusValue(uint32_t value) = 0;
    virtual void SetCountdown(uint32_t ms) = 0;
    virtual void SetLocalFlag() = 0;
    virtual void SetCountdown2(uint32_t ms) = 0;
    virtual void SetChosenPlayer(uint32_t playerId) = 0;
    virtual void SetChoiceTimer(uint32_t ms) = 0;
    virtual void SetLocalState(uint32_t state) = 0;
    virtual void SetRespawnTimer(uint32_t ms) = 0;
    virtual void SetTeamScore(uint32_t teamId, uint32_t score) = 0;
    // The second argument has no counterpart in the CUtConfig constructor, which takes the GUID,
    // the name and the config value.
    virtual void AddUtConfig(const Guid& guid, uint32_t ignored, const wchar* name, uint32_t configValue) = 0;
    // The rotation byte precedes the map id here, but CUtConfig::AddRotation takes the map id
    // first; keep the two orders apart when forwarding.
    virtual void AddUtMapRotation(const Guid& guid, uint32_t rotationByte, uint32_t mapId, uint32_t maxPlayers,
                                  uint32_t rotationValue) = 0;
    virtual void AddPlayer(uint32_t teamId, uint32_t playerId, const wchar* name, uint32_t x, uint32_t y) = 0;
    virtual void AddNotify(IPvpContextNotify* notify) = 0;
    virtual void RemoveNotify(IPvpContextNotify* notify) = 0;
    virtual CPvpCliAnnouncementMgr* GetAnnouncements() = 0;
    virtual uint32_t GetStatusValue() const = 0;
    virtual uint32_t GetMatchClock() const = 0;
    virtual const PvpCommon::IPvpGame* FindGame(const Guid& guid) const = 0;
    virtual uint32_t GetCountdown() const = 0;
    virtual uint32_t GetCountdown2() const = 0;
    virtual uint32_t GetChosenPlayer() const = 0;
    virtual const wchar* GetChosenPlayerName() = 0;
    virtual uint32_t GetChoiceTimer() const = 0;
    virtual const wchar* GetFeaturedPlayerName() = 0;
    virtual uint32_t GetRespawnTimer() const = 0;
    virtual uint32_t GetPendingRespawn() const = 0;
    virtual CPvpCliStatMgr* GetStatMgr() = 0;
    virtual const PvpCommon::IPvpUtConfig* FindUtConfig(const Guid& guid) const = 0;
    virtual const Content::IContentDef* GetTeam() const = 0;
    virtual bool IsInGame() const = 0;
    virtual bool IsLobby() const = 0;
    virtual uint32_t GetLocalState() const = 0;
    virtual bool IsSetting5Active() const = 0;
    virtual bool IsFlag2Only() const = 0;
    virtual bool IsMatchPhase() const = 0;
    virtual uint32_t GetLocalFlag() const = 0;
    virtual bool IsChoiceTimerRunning() const = 0;
    virtual bool IsChoiceSent() const = 0;
    virtual uint32_t GetPlayerValue(uint32_t playerId) = 0;
    virtual uint32_t GetSetting1() const = 0;
    virtual bool IsSetting6Active() const = 0;
    virtual bool IsFlag1Only() const = 0;

    // In a match: in a game that is not the lobby.
    bool IsInMatch() const { return IsInGame() && !IsLobby(); }

protected:
    // Protected, so code that gets the context from PvpClientContext cannot delete it.
    ~IContext() = default;
};

// Test seam of PvpClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

// What the module needs of the game connection and the view. The built-in
// host sends on the game connection and cannot leave the game (logged);
// the view installs its own.
class IPvpHost {
public:
    // Public and virtual, unlike the destructors of the interfaces above, so a host may be deleted
    // through IPvpHost.
    virtual ~IPvpHost() = default;
    // The message is raw bytes with its length; the pointer is const, so a host that wants to keep
    // the message copies it.
    virtual void SendGameMessage(const void* message, uint32_t bytes);
    virtual void LeaveGame();
};

// Setting a host does not tie its lifetime to the module: one that goes away first has to be
// replaced, as the test host does by setting null in its destructor.
void PvpSetHost(IPvpHost* host);
IPvpHost* PvpHost();

}  // namespace PvpClient

// The PvP context of the thread's module table (slot 42), or null.
inline PvpClient::IContext* PvpClientContext() {
    // Tested first, so an override works on a thread that has no module table at all.
    if (PvpClient::s_contextOverride)
        return PvpClient::s_contextOverride;
    // A thread without a module table yields null, as does an empty slot, so callers check the
    // result. The cast is unchecked: the slot must hold a pointer that was stored as an IContext.
    PropContext* prop = PropContextGet();
    return prop ? static_cast<PvpClient::IContext*>(prop->slot[PROP_SLOT_PVP_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void PvpClientContextSet(PvpClient::IContext* context) {
    // The override is a plain pointer shared by all threads and is not owned here. Whoever
    // installs a context passes null before destroying it.
    PvpClient::s_contextOverride = context;
}

// Create and destroy form a pair working on an untyped pointer, which lets the module table handle
// the context without knowing its class.
void* PvpClientContextCreate();
void PvpClientContextDestroy(void* context);
// Registers the PvP messages with the message layer; later calls do nothing.
void PvpClientRegisterMsgs();
