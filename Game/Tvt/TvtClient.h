#pragma once
// The client module of the large-scale PvP mode, in which three teams fight
// over the objectives of several maps: what the server tells of the match
// (objective owners, scores and ranks, two countdowns, the teams' worlds,
// the player's team, a pending upgrade offer), the player's upgrade choice,
// and the team-based names of players on those maps. One context per prop
// context, in its slot 57.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Tvt/TvtObjectiveMgr.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CTvtBonus;
struct CTvtObjectiveUpgradeInfo;
}  // namespace Content

namespace TvtClient {

// The large-scale PvP map types.
constexpr uint32_t TVT_MAP_TYPE_WORLD = 9;
constexpr uint32_t TVT_MAP_TYPE_BLUE_HOME = 10;
constexpr uint32_t TVT_MAP_TYPE_GREEN_HOME = 11;
constexpr uint32_t TVT_MAP_TYPE_RED_HOME = 12;

// Messages to the server: the offer declined (the id alone) and an upgrade chosen.
constexpr uint16_t TVT_MSG_CANCEL_UPGRADE = 158;
constexpr uint16_t TVT_MSG_CHOOSE_UPGRADE = 169;
// The announcement's text.
constexpr uint32_t TVT_ANNOUNCEMENT_TEXT = 176950;

class ITvtContextNotify {
public:
    // A voiced banner (key, order, text, value) for the alerts; this module
    // raises none.
    virtual void OnBanner(uint32_t key, uint32_t order, const wchar* text, uint32_t value) {
        (void)key;
        (void)order;
        (void)text;
        (void)value;
    }
    virtual void OnObjectiveOwnerChanged() {}
    virtual void OnTeamRanksChanged() {}
    virtual void OnTeamScoreChanged() {}
    virtual void OnUpgradeOfferClosed() {}
    virtual void OnUpgradeOfferReceived() {}

protected:
    ~ITvtContextNotify() = default;
};

// What the module asks of the rest of the client: the current map's type,
// the controlled character's team, the game connection and local chat.
class ITvtHost {
public:
    // The current map's type; 13 without a map.
    virtual uint32_t CurrentMapType() = 0;
    // The team content uid of the controlled character; false without one.
    virtual bool ControlledCharacterTeam(uint32_t* teamUid) = 0;
    virtual void SendGameMessage(const void* message, uint32_t bytes) = 0;
    // A local chat line (channel 4, line kind 6, no sender).
    virtual void PostLocalChat(const wchar* codedText) = 0;
    // Whether the character module has a controlled player.
    virtual bool HasControlledPlayer() = 0;
    // The portal client's three requests of the channel hook; each answers
    // its request number (0: none was made).
    virtual uint32_t PortalRequestForObject(const Guid& objectId) = 0;
    virtual uint32_t PortalRequestForChannel() = 0;
    virtual uint32_t PortalRequest() = 0;

protected:
    ~ITvtHost() = default;
};

class CContext final : private ITvtCliObjectiveMgrNotify {
public:
    CContext();
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(uint32_t ms);
    void OnConnect();
    // With a controlled player: the portal request for the content
    // object's identifier, else for the current channel when the flag word
    // is not 0, else the plain one.
    void OnChannelHook(uint16_t flagWord, const Content::IContentDef* contentObject);
    void CancelUpgradeOffer();
    void ChooseUpgrade(uint32_t upgrade);
    void OnObjectiveOwner(uint32_t team, uint32_t objective);
    void SetOrbResetTime(uint32_t ms) { m_orbResetMs = ms; }
    void OnTeamRanks(uint32_t team, uint32_t rank, uint32_t comparedRank, uint32_t secondaryRank,
                     uint32_t fourthValue);
    void SetScoreTime(uint32_t ms, uint32_t value);
    void OnTeamScore(uint32_t team, uint32_t score);
    void CloseUpgradeOffer();
    void SetMatchWorlds(uint32_t playerTeam, uint32_t world1, uint32_t world2, uint32_t world3);
    void OnAnnouncement(uint32_t value);
    void OnUpgradeOffer(uint32_t objective, uint32_t second, const uint32_t* upgrades, uint32_t upgradeCount,
                        const uint8_t* states, uint32_t stateCount);
    void AddObserver(ITvtContextNotify* notify);
    void RemoveObserver(ITvtContextNotify* notify);

    const TvtUpgradeOffer* GetUpgradeOffer() const { return m_objectives.GetOffer(); }
    // The last bonus of the TvT definition whose running end the player's
    // team's score has reached; null below the first end, without bonuses
    // or without a usable definition (logged).
    const Content::CTvtBonus* GetCurrentBonus() const;
    uint32_t GetTotalObjectiveValue() const { return m_objectives.GetTotalObjectiveValue(); }
    uint32_t GetPlayerTeam() const;
    uint32_t GetOrbResetTimeLeft() const { return m_orbResetMs; }
    uint32_t GetScoreTimeLeft() const { return m_scoreMs; }
    // The ShardDef of the team's world, or null.
    const Content::IContentDef* GetTeamWorld(uint32_t team) const;
    const CObjectiveMgr& Objectives() const { return m_objectives; }
    bool IsTvtMap() const;

private:
    void OnOfferClosed() override;
    void OnOfferReceived() override;
    template <typename F>
    void Notify(F&& call);

    CObjectiveMgr m_objectives;
    uint32_t m_scoreMs = 0;
    uint32_t m_scoreValue = 0;
    uint32_t m_orbResetMs = 0;
    uint32_t m_playerTeam = 0;
    uint32_t m_worlds[TVT_TEAM_IDS] = {};
    TTagList<ITvtContextNotify> m_notify;
};

// The host the module uses (null: the built-in one, which sends on the game
// connection and knows no map or character).
void TvtSetHost(ITvtHost* host);
ITvtHost* TvtHost();

}  // namespace TvtClient

// The calling thread's context (prop slot 57), or null without one.
TvtClient::CContext* TvtClientModule();
// The slot's create and destroy functions.
void* TvtClientCreate();
void TvtClientDestroy(void* context);

// The team index (1..4) of a team content uid; 0 for any other.
uint32_t TvtTeamIndex(uint32_t teamUid);
bool TvtIsEnemyTeam(uint32_t myTeam, uint32_t otherTeam);
// The coded name of a player of that team on a map of that type; null for
// teams other than red, blue and green.
const wchar* TvtTeamPlayerName(uint32_t mapType, uint32_t teamUid);
// The upgrade of a line at a level (1..count); null outside.
const Content::CTvtObjectiveUpgradeInfo* TvtUpgradeAtLevel(const Content::IContentDef* lineDef, uint32_t level);
// The tables of the module's messages, registered on the game channel at start-up.
void TvtClientRegisterMsgs();
