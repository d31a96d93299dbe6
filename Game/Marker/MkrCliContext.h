#pragma once
// The marker module's context and its markers.

#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Services/TagList/TagList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MarkerClient {

constexpr uint32_t MARKER_MEM_CATEGORY = 128;
// Squared distance beyond which an event marker is out of range (15,000 units).
constexpr float MARKER_EVENT_RANGE_SQUARED = 225000000.0f;
// Definition flags.
constexpr uint32_t MARKER_DEF_ALWAYS_HIDDEN = (1u << 0) | (1u << 1) | (1u << 20) | (1u << 21);
constexpr uint32_t MARKER_DEF_FLAG_22 = 1u << 22;
constexpr uint32_t MARKER_DEF_FLAG_26 = 1u << 26;

// The definition name of a client kind 0..16; null for any other kind.
const wchar* MarkerClientKindDefName(uint32_t clientType);
// The content's definition of a client kind, or null.
const Content::CMarkerDef* MarkerClientKindDef(uint32_t clientType);

class CContext;

// What a marker is made of.
struct MarkerInit {
    AgentId agentId = 0;
    uint32_t dataId = 0;
    uint32_t coordType = MarkerCommon::MARKER_COORD_WORLD;
    int32_t floor = 0;
    uint32_t clientType = MARKER_CLIENT_TYPES;
    uint32_t flags = 0;
    const Content::CMarkerDef* markerDef = nullptr;
    const wchar* name = nullptr;
    float rotation = 0.0f;
    uint32_t subRegionId = 0;
    uint32_t markerType = MarkerCommon::MARKER_TYPE_CLIENT;
    float position[3] = {0, 0, 0};
};

class CMarker final : public IMarker {
public:
    CMarker(CContext* context, const MarkerInit& init);
    CMarker(const CMarker&) = delete;
    CMarker& operator=(const CMarker&) = delete;

    AgentId GetAgentId() const override { return m_agentId; }
    uint32_t GetClientMarkerType() const override { return m_clientType; }
    const wchar* GetName() const override;
    uint32_t GetCoordType() const override { return m_coordType; }
    uint32_t GetEventId() const override { return IsEventMarker() ? m_dataId : 0; }
    int32_t GetFloor() const override { return m_floor; }
    const Content::CMarkerDef* GetMarkerDef() const override { return m_markerDef; }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetMarkerType() const override { return m_markerType; }
    MarkerColor GetColor() const override { return m_color; }
    void GetPosition(float out[3]) const override;
    uint32_t GetQuestId() const override { return IsQuestMarker() ? m_dataId : 0; }
    const Content::IContentDef* GetResShrineDef() const override;
    float GetRotation() const override { return m_rotation; }
    int32_t GetSkillChallengeId() const override {
        return IsSkillChallengeMarker() ? static_cast<int32_t>(m_dataId) : -1;
    }
    uint32_t GetTaskRegionId() const override { return IsTaskRegionMarker() ? m_dataId : 0; }
    uint32_t GetSubRegionId() const override { return IsTaskRegionMarker() ? m_subRegionId : 0; }
    bool IsAgentMarker() const override { return m_agentId != 0; }
    bool IsMarkerType0Or1Or10() const override {
        return m_markerType == MarkerCommon::MARKER_TYPE_0 || m_markerType == MarkerCommon::MARKER_TYPE_QUEST ||
               m_markerType == MarkerCommon::MARKER_TYPE_10;
    }
    bool IsEventEscortLocation() const override;
    bool IsEventMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_EVENT; }
    bool IsHiddenOrFlag2() const override { return (m_flags & MARKER_FLAG_HIDE_A) || IsHidden(); }
    bool IsHidden() const override;
    bool IsHiddenOrFlag4() const override { return (m_flags & MARKER_FLAG_HIDE_B) || IsHidden(); }
    bool IsInRange() const override;
    bool HasDefFlag22() const override { return DefFlags() & MARKER_DEF_FLAG_22; }
    bool IsMarkerType11() const override { return m_markerType == MarkerCommon::MARKER_TYPE_11; }
    bool IsQuestMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_QUEST; }
    bool IsResShrineMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_RES_SHRINE; }
    bool HasDefFlag26() const override { return DefFlags() & MARKER_DEF_FLAG_26; }
    bool IsSkillChallengeMarker() const override { return m_clientType == MARKER_CLIENT_SKILL_CHALLENGE; }
    bool IsTaskRegionMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_TASK_REGION; }
    bool IsMarkerType0() const override { return m_markerType == MarkerCommon::MARKER_TYPE_0; }
    bool IsMarkerType16() const override { return m_markerType == MarkerCommon::MARKER_TYPE_16; }
    void SetFlags(uint32_t bits) override;
    void ClearFlags(uint32_t bits) override;
    void SetPosition(const float position[3]) override;
    void SetMarkerType(uint32_t type) override { m_markerType = type; }
    void SetColor(const MarkerColor& color) override;
    void SetName(const wchar* text) override { m_name = text ? text : u""; }

    // The shown position glides to the target.
    void SetTarget(const float target[3]);
    void SetFloor(int32_t floor);
    // One step of the critically damped smoothing.
    void Smooth(float seconds);
    const float* ShownPosition() const { return m_position; }
    uint32_t DataId() const { return m_dataId; }
    bool HasBang() const;
    bool HasTag() const;

private:
    uint32_t DefFlags() const;

    CContext* m_context;
    AgentId m_agentId;
    uint32_t m_dataId;
    uint32_t m_coordType;
    int32_t m_floor;
    uint32_t m_clientType;
    uint32_t m_flags;
    const Content::CMarkerDef* m_markerDef;
    MarkerColor m_color = {{255, 255, 255, 255}};
    std::u16string m_name;
    float m_rotation;
    uint32_t m_subRegionId;
    uint32_t m_markerType;
    float m_smoothTime = 1.0f;
    float m_position[3];
    float m_target[3];
    float m_velocity[3] = {0, 0, 0};
};

// The context follows the controlled character: a change of its value (its
// display options) re-announces every shown marker. It follows the
// controlled player's skill manager and, once the continent's markers are
// built, the sector module, for the skill-challenge markers. Registered with
// the portal client, it has the player drop its squad markers when the
// client leaves or joins a squad.
class CContext : public IContext,
                 public CharClient::IContextNotify,
                 public CharClient::ICharacterNotify,
                 public CharClient::ISkillMgrNotify,
                 public SectorClient::ISectorNotify,
                 public PortalClient::IContextNotify {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    bool HasAgentClientMarker(AgentId agent, uint32_t clientType) override;
    IMarker* NextAgentBangMarker(uint32_t& iterator) override;
    IMarker* NextMarker(uint32_t& iterator) override;
    IMarker* GetAgentBangMarker(AgentId agent) override;
    IMarker* GetAgentMarker(AgentId agent) override;
    void GetEventMarkers(uint32_t eventId, std::vector<IMarker*>* out) override;
    void GetTaskRegionMarkers(uint32_t taskRegionId, std::vector<IMarker*>* out) override;
    void AddNotify(IMarkerNotify* notify) override;
    void RemoveNotify(IMarkerNotify* notify) override;
    void Update(float seconds) override;
    IMarker* AddAgentClientMarker(AgentId agent, uint32_t clientType, uint32_t hidden) override;
    IMarker* AddClientMarker(const float* position, const Content::CMarkerDef* markerDef, uint32_t coordType,
                             uint32_t markerType) override;
    IMarker* AddClientMarkerByKind(const float* position, uint32_t clientType) override;
    IMarker* AddQuestMarker(const float* position, const Content::CMarkerDef* markerDef,
                            const Content::IContentDef* questDef) override;
    void RemoveAgentClientMarker(AgentId agent, uint32_t clientType) override;
    void RemoveAgentClientMarkers(AgentId agent) override;
    void RemoveClientMarker(IMarker* marker) override;
    void RegisterPortalNotify() override;
    void Reset() override;

    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // A new controlled player's record: the continent's markers are built.
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::ICharacterNotify
    void OnDisplayOptionsChanged(CharClient::ICharacter* character) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // CharClient::ISkillMgrNotify
    void OnSkillChallengeChanged(CharClient::CSkillMgr* mgr) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // SectorClient::ISectorNotify
    void OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) override;
    void OnSectorContextDestroyed() override;
    bool IsSectorRegistered() const { return (m_flags & BIT_SECTOR_REGISTERED) != 0; }
    // PortalClient::IContextNotify
    void OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientChannelLeave(PortalClient::IChannel* channel) override;
    bool IsPortalRegistered() const { return (m_flags & BIT_PORTAL_REGISTERED) != 0; }

    // What the server's messages drive; false (logged) when not applied.
    struct ServerMarker {
        uint32_t dataId;
        uint32_t markerId;
        const Content::CMarkerDef* markerDef;
        uint8_t markerType;
        uint8_t flags;
        int32_t floor;
        MarkerColor color;
        const wchar* name;
        float position[3];
    };
    bool AddAgentMarker(const ServerMarker& marker, AgentId agent);
    bool AddPositionMarker(const ServerMarker& marker, uint32_t coordType, float rotation, uint32_t subRegionId);
    bool RemoveMarker(AgentId agent, uint32_t markerId);
    bool MoveMarker(uint32_t markerId, AgentId agent, const float position[3], uint8_t jump);
    // Position markers first, then every agent's server markers; null when
    // no marker has the id.
    CMarker* FindMarker(uint32_t markerId);
    bool SetMarkerFloor(uint32_t markerId, int32_t floor);

    // Every shown marker reported removed then added, for observers to
    // filter again.
    void Reannounce();

    template <typename F, typename... A>
    void Tell(F func, A&&... args) {
        m_notify.ForEach(func, std::forward<A>(args)...);
    }

    uint32_t AgentRecordCount() const { return static_cast<uint32_t>(m_agentMarkers.size()); }
    uint32_t PositionMarkerCount() const { return static_cast<uint32_t>(m_positionMarkers.size()); }
    uint32_t ClientMarkerCount() const { return static_cast<uint32_t>(m_clientMarkers.size()); }
    uint32_t SubRegionMarkerCount() const { return static_cast<uint32_t>(m_subRegionMarkers.size()); }

private:
    struct AgentEntry {
        std::unique_ptr<CMarker> marker;
        uint32_t markerId;
        int32_t markerType;
    };
    struct AgentRecord {
        AgentId agent;
        std::vector<AgentEntry> entries;
    };
    struct ClientAgentRecord {
        AgentId agent;
        std::vector<std::unique_ptr<CMarker>> markers;
    };
    struct PositionEntry {
        uint32_t markerId;
        std::unique_ptr<CMarker> marker;
    };

    AgentRecord* FindAgent(AgentId agent);
    ClientAgentRecord* FindClientAgent(AgentId agent);
    CMarker* TopOf(AgentId agent);
    CMarker* BangOf(AgentId agent);
    void ReportChange(CMarker* oldTop, CMarker* newTop, CMarker* oldBang, CMarker* newBang);
    CMarker* InsertClientMarker(std::unique_ptr<CMarker> marker);
    int32_t FloorOf(const float* position, uint32_t coordType) const;

    void Follow(CharClient::ICharacter* character);
    // The sub-region markers of the continent's other maps, for the player.
    void BuildSubRegionMarkers(const CharClient::CPlayer& player);
    void ClearSubRegionMarkers();
    // The skill challenges of the continent's maps (only the current map on
    // an instance), then the sector registration.
    void BuildChallengeMarkers(const CharClient::CPlayer& player);
    // A kind 13 or 15 marker of a challenge, unless one carries its id.
    void AddChallengeMarker(const Content::CMapLayoutSkillChallenge& challenge, uint32_t mapId);
    bool HasChallengeMarker(uint32_t challengeId) const;
    void FollowSkillMgr(CharClient::CSkillMgr* mgr);
    void UnregisterSector();

    // A squad channel the client joined or left: the squad's markers go.
    void SquadChanged(const PortalClient::IChannel* channel);

    static constexpr uint32_t BIT_SECTOR_REGISTERED = 1u << 0;
    static constexpr uint32_t BIT_PORTAL_REGISTERED = 1u << 1;

    CharClient::CContext* m_characters = nullptr;
    CharClient::ICharacter* m_followed = nullptr;
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    PortalClient::IContext* m_portal = nullptr;
    uint32_t m_flags = 0;
    std::vector<AgentRecord> m_agentMarkers;
    std::vector<PositionEntry> m_positionMarkers;
    std::vector<ClientAgentRecord> m_clientAgentMarkers;
    std::vector<std::unique_ptr<CMarker>> m_clientMarkers;
    std::vector<std::unique_ptr<CMarker>> m_subRegionMarkers;
    TTagList<IMarkerNotify> m_notify;
};

}  // namespace MarkerClient

// Registers the marker messages with the message layer; later calls do nothing.
void MarkerClientRegisterMsgs();
