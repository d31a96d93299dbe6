#pragma once
// The world map model context: the objects by model type, the trail ring,
// the ping and stroke timers, and its observers.

#include "Engine/Agent/AgentTimer.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace WorldMapModel {

constexpr uint32_t WMM_BIT_OPEN = 0x20;

constexpr uint32_t WMM_KEY_TRAIL = 0;
constexpr uint32_t WMM_KEY_PING_LAST = 0x100000;
constexpr uint32_t WMM_KEY_STROKE_FIRST = 0x100002;
constexpr uint32_t WMM_STROKE_COUNTER_MAX = 0xFFFFF;
constexpr uint32_t WMM_TRAIL_TICK_MS = 1000;
constexpr float WMM_TRAIL_SPACING_SQUARED = 16384.0f;

class CContext final : public Agent::CAgentTimerQueue, public IContext, public IWorldMapModelContext {
public:
    CContext();
    ~CContext() override;

    // The view's hooks.
    void Advance(float seconds, float unscaledSeconds) override;
    void OnEnterWorld() override;
    // The game connection went (a logout or a lost server): the game is left.
    void OnDisconnect() override;

    void ShowCharacter(uint32_t agentId, uint32_t durationMs) override;
    void Update(float elapsedSeconds) override;
    void Close() override;
    uint32_t Open() override;
    void RebuildLabels() override;
    void RefreshBugs() override;
    void AddStrokePoint(uint8_t playerIndex, uint32_t strokeId, const float position[2], uint32_t floor,
                        float initialAge) override;
    bool AddPing(const float position[2], uint32_t coordType, uint32_t floor) override;
    uint32_t GetModelCount() const override;
    IWorldMapLabel* GetNextLabel(uint32_t* index) override;
    IWorldMapMarker* GetNextMarker(uint32_t* index) override;
    IWorldMapModel* GetNextModel(uint32_t* index) override;
    IWorldMapStroke* FindStroke(uint8_t playerIndex, uint32_t strokeId) override;
    void GetMarkersByOwner(uint32_t ownerId, std::vector<IWorldMapMarker*>* outMarkers) override;
    void AddNotify(IWorldMapModelContextNotify* notify) override;
    void RemoveNotify(IWorldMapModelContextNotify* notify) override;
    bool HasMarker(uint32_t markerId) override;

    // What the character module reports (its notify adaptor calls these).
    void OnCharacterCreated(uint32_t agentId);
    void OnCharacterDestroyed(uint32_t agentId);
    void OnAttitudeChanged(uint32_t agentId, uint32_t attitude);
    // The instance module reports a change.
    void RebuildInstanceBoundary();
    // What the marker module reports.
    void OnMarkerAdded(uint32_t markerId) { AddMarkerModel(markerId); }
    void OnMarkerRemoved(uint32_t markerId) { RemoveMarkerModel(markerId); }
    void OnMarkerFloorChanged(uint32_t markerId, uint32_t oldFloor);
    void OnMarkerFlagsChanged(uint32_t markerId);
    void OnMarkerColorChanged(uint32_t markerId);
    // The event module reports a change of an event.
    void OnEventChanged(uint32_t eventId);
    // The crafting manager reports new active disciplines.
    void OnActiveDisciplinesChanged(uint32_t previousMask);
    // What the gadget module reports.
    void OnGadgetAdded(uint32_t agentId);
    void OnGadgetRemoved(uint32_t agentId);
    void OnGadgetChanged(uint32_t agentId);
    // What the portal client reports.
    void OnPortalReset() { RemoveAllPartyMembers(); }
    void OnPartyJoined() { AddPartyMembers(); }
    void OnPartyLeft() { RemoveAllPartyMembers(); }
    void OnPartyMemberChanged(const PartyMemberId& member);
    void OnPartyMemberLeft(const PartyMemberId& member) { RemovePartyMember(member); }

    // The marker rule: an object unless the marker's event is not active,
    // the filter or the marker hides it, or it has one already.
    bool AddMarkerModel(uint32_t markerId);
    CWorldMapMarker* CreateMarkerModel(uint32_t markerId);
    bool RemoveMarkerModel(uint32_t markerId);
    CWorldMapMarker* FindMarkerModel(uint32_t markerId);
    CWorldMapResourceNode* CreateResourceNodeModel(uint32_t agentId);
    void RemoveResourceNodeModel(uint32_t agentId);
    CWorldMapResourceNode* FindResourceNodeModel(uint32_t agentId);
    void AddPartyMember(const PartyMemberId& member);
    void AddPartyMembers();
    void RemovePartyMember(const PartyMemberId& member);
    void RemoveAllPartyMembers();
    CWorldMapParty* FindPartyModel(const PartyMemberId& member);

    CWorldMapAgent* CreateAgentModel(uint32_t agentId);
    CWorldMapAgent* FindAgentModel(uint32_t agentId);
    void RemoveAgentModelById(uint32_t agentId);
    void AddTrailPoint(Vec2 position, uint32_t floor);

    // Stores and announces a label made by the population rules.
    void AddLabel(CWorldMapLabel* label);
    CWorldMapLabel* FindLabelByName(uint32_t textId);
    CWorldMapLabel* FindSectorLabel(const WmmSectorLayout* sector);
    // Every map label recolours its level line.
    void UpdateMapLabelColors();
    // The labels of the current continent, unique by name.
    void BuildLabels();
    void AddSectorLabel(uint32_t floor, const WmmSectorLayout* sector, const WmmMapDef* mapDef);
    void AddPointOfInterestLabel(uint32_t floor, const WmmPoiLayout* pointOfInterest, const WmmMapDef* mapDef);
    // What the sector and point-of-interest modules report: one became
    // known, or a general change.
    void OnSectorDiscovered(uint32_t sectorId);
    void OnSectorsChanged();
    void OnPointOfInterestKnown(uint32_t poiId);
    void OnPointsOfInterestChanged();

    bool IsOpen() const { return (m_flags & WMM_BIT_OPEN) != 0; }
    uint32_t GetPathIndex() const { return m_pathIndex; }
    uint32_t GetLastPingKey() const { return m_lastPingKey; }
    uint32_t GetStrokeCounter() const { return m_strokeCounter; }
    const std::vector<IWorldMapModel*>& Models(uint32_t type) const { return m_models[type]; }
    // Test seams.
    void SetLastPingKeyForTest(uint32_t key) { m_lastPingKey = key; }
    void SetStrokeCounterForTest(uint32_t counter) { m_strokeCounter = counter; }

    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    struct PingData final : IParam {
        explicit PingData(CWorldMapPing* p) : ping(p) {}
        CWorldMapPing* ping;
    };

    void Add(IWorldMapModel* model);
    // Takes the object at the index out (the last moved into its place),
    // announces it and destroys it.
    void RemoveAt(uint32_t type, uint32_t index);
    bool Remove(IWorldMapModel* model);
    // Every object of the type, last first, each announced and destroyed.
    void RemoveAllOf(uint32_t type);
    // The objects of the type that match, in order, the others keeping theirs.
    template <typename T, typename P>
    void RemoveInOrderIf(uint32_t type, P match);
    // Calls visit(floor id, map layout) for every map of the current continent.
    template <typename F>
    void ForEachMap(F visit);
    template <typename L>
    CWorldMapLabel* NamedLabel(uint32_t floor, const L* layout);
    // The labels of the continent's sector or point-of-interest layouts that match.
    template <typename P>
    void AddSectorLabelsIf(P which);
    template <typename P>
    void AddPointOfInterestLabelsIf(P which);
    template <typename T, typename P>
    T* FindOf(uint32_t type, P match);
    void DestroyAll();
    void TrailTick();
    CWorldMapStroke* CreateStroke(uint8_t playerIndex, uint32_t strokeId, uint32_t floor);

    uint32_t m_flags = 0;
    TTagList<IWorldMapModelContextNotify> m_notifier{2};
    uint32_t m_lastPingKey = 1;
    uint32_t m_strokeCounter = 0;
    std::vector<IWorldMapModel*> m_models[WORLD_MAP_MODEL_TYPES];
    uint32_t m_pathIndex = 0;
};

// The built-in context.
CContext* WmmContext();

}  // namespace WorldMapModel
