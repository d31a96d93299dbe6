#pragma once
// The world map model's world over the character module: the controlled
// character, the characters by agent id and their attitude come from the
// character context; the current map and its continent from the mission and
// the map layout, discovered sectors and known points of interest from
// their modules, PvP play from the PvP module and the mission, the instance
// outline from the instance module, and the marker filter from the marker
// module. The adaptor follows the character context and
// every character it knows, and reports creations, destructions, attitude
// and control changes to a world map model context while that is open (an
// opening model reads the characters itself).

#include "Game/Char/CharClient.h"
#include "Game/Char/CharCrafting.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Sector/SectorClient.h"
#include "Game/WorldMapModel/WmmContentLayout.h"
#include "Game/WorldMapModel/WmmPortalParty.h"
#include "Game/WorldMapModel/WmmWorld.h"

#include <memory>
#include <utility>
#include <vector>

namespace WorldMapModel {

class CContext;

class CCharWorld final : public CNoWorld,
                         public CharClient::IContextNotify,
                         public CharClient::ICharacterNotify,
                         public CharClient::ICraftingMgrNotify,
                         public MarkerClient::IMarkerNotify,
                         public EventClient::IEventBroadcastNotify,
                         public GadgetClient::IContextNotify {
public:
    // Registers with the character context and with every character it
    // already holds; reports go to the model context.
    // The party comes from the portal context, when there is one.
    CCharWorld(CharClient::CContext* characters, CContext* model, PortalClient::IContext* portal = nullptr);
    ~CCharWorld() override;
    CCharWorld(const CCharWorld&) = delete;
    CCharWorld& operator=(const CCharWorld&) = delete;

    // IWorld
    bool GetControlled(uint32_t* agentId, Vec3* position) override;
    bool GetControlledFacing(Vec2* facing) override;
    bool GetAgentPosition(uint32_t agentId, Vec3* position) override;
    CharacterFacts GetCharacter(uint32_t agentId) override;
    void EnumCharacters(std::vector<uint32_t>* agentIds) override;
    bool IsDemo() override;
    // The PvP module's play, or a map of types 9 to 12.
    bool IsPvp() override;
    // The instance module's boundary; false without one.
    bool GetInstanceBoundary(std::vector<Vec2>* outline) override;
    bool GetControlledLevel(uint32_t* level) override;
    uint32_t GetActiveDisciplines() override;
    // The marker module's filter for the controlled character; false
    // without one (or without its core stats, player or map).
    bool IsMarkerFiltered(uint32_t markerId, uint32_t disciplines) override;
    bool EnumPartyMembers(std::vector<PartyMemberId>* members) override { return m_party.EnumMembers(members); }
    PartyMemberFacts GetPartyMember(const PartyMemberId& member) override { return m_party.GetMember(member); }
    // The marker context's shown markers, by ids the adaptor hands out.
    void EnumMarkers(std::vector<uint32_t>* markerIds) override;
    MarkerFacts GetMarker(uint32_t markerId) override;
    MarkerClient::IMarker* GetMarkerObject(uint32_t markerId) override { return FindMarker(markerId); }

    // The event context's states; an event is active in state 2.
    bool IsEventActive(uint32_t eventId) override;
    bool GetEventState(uint32_t eventId, uint32_t* state) override;
    void EnumEventMarkers(uint32_t eventId, std::vector<uint32_t>* markerIds) override;
    // The events that the event's event-status objectives list.
    void EnumLinkedEvents(uint32_t eventId, std::vector<uint32_t>* eventIds) override;

    // The mission's current map and the map layout's continent that holds
    // it; a continent once built is kept while the world lives, since
    // labels point into it.
    uint32_t GetCurrentMapId() override;
    bool GetMapDefaultFloor(uint32_t mapId, uint32_t* floor) override;
    // The map layout's floor-region key of a position on the current map,
    // and the floor of a key (the map's default floor outside every region).
    uint64_t GetZoneKey(const Vec3& position) override;
    uint32_t GetFloor(uint64_t zoneKey) override;
    bool MapToContinentOf(uint32_t mapId, Vec2 position, Vec2* out) override;
    // A position of the current map; unchanged without a layout of it.
    Vec2 MapToContinent(Vec2 position) override;
    // Whether any sector the map's layout lists is revealed.
    bool IsAnySectorDiscovered(uint32_t mapId) override;
    const WmmContinentLayout* GetCurrentContinent() override;
    // The sector module's revealed sectors and the point-of-interest
    // module's known points; their reports reach the model context.
    bool IsSectorDiscovered(uint32_t sectorId) override;
    bool IsPointOfInterestKnown(uint32_t poiId) override;

    // The gadget context's gadgets by agent id; a gadget is active while it
    // can be interacted with.
    void EnumGadgets(std::vector<uint32_t>* agentIds) override;
    GadgetFacts GetGadget(uint32_t agentId) override;

    // GadgetClient::IContextNotify
    void OnGadgetCreated(GadgetClient::IGadget* gadget) override;
    void OnGadgetDeleted(GadgetClient::IGadget* gadget) override;
    void OnGadgetConcealed(GadgetClient::IGadget* gadget) override;
    void OnGadgetRevealed(GadgetClient::IGadget* gadget) override;

    // EventClient::IEventBroadcastNotify
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t oldState, uint32_t newState) override;
    // No observer stays through a reset: the context is followed again from
    // the next question.
    void OnEventsReset() override;

    // MarkerClient::IMarkerNotify
    void OnMarkerContextDestroyed() override;
    void OnMarkerAdded(MarkerClient::IMarker* marker) override;
    void OnMarkerRemoved(MarkerClient::IMarker* marker) override;
    void OnMarkerFloorChanged(MarkerClient::IMarker* marker, int32_t previousFloor) override;
    void OnMarkerFlagsChanged(MarkerClient::IMarker* marker, uint32_t previousFlags) override;
    void OnMarkerColorChanged(MarkerClient::IMarker* marker, const MarkerClient::MarkerColor& color) override;

    // CharClient::IContextNotify
    void OnCharacterCreated(CharClient::CCharacter* character) override;
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;

    // CharClient::ICraftingMgrNotify (the controlled player's manager)
    void OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t oldMask) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;
    CharClient::CCraftingMgr* GetFollowedCraftingMgr() const { return m_crafting; }

    // CharClient::ICharacterNotify
    void OnAttitudeChanged(CharClient::ICharacter* character, uint32_t attitude) override;
    void OnDestroy(CharClient::ICharacter* character) override;

    bool IsWatching(const CharClient::ICharacter* character) const;

private:
    void Watch(CharClient::ICharacter* character);
    void Unwatch(CharClient::ICharacter* character);
    // Registers with the thread's event context when not following it.
    void FollowEvents();
    // Follows the crafting manager of the controlled player.
    void FollowCrafting();
    // Registers with the thread's sector, point-of-interest and instance
    // contexts when not following them.
    void FollowLayoutModules();

    class CSectorFollower final : public SectorClient::ISectorNotify {
    public:
        explicit CSectorFollower(CCharWorld* world) : m_world(world) {}
        void OnRevealBitsReplaced() override;
        void OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) override;
        void OnSectorContextDestroyed() override { m_world->m_sectors = nullptr; }

    private:
        CCharWorld* m_world;
    };
    // The instance module's boundary changes rebuild the open model's mask.
    class CInstanceFollower final : public InstanceClient::IContextNotify {
    public:
        explicit CInstanceFollower(CCharWorld* world) : m_world(world) {}
        void OnInstanceBoundaryChanged() override;

    private:
        CCharWorld* m_world;
    };
    // Each resource-node gadget's changes reach the model's node object.
    class CGadgetFollower final : public GadgetClient::IGadgetNotify {
    public:
        explicit CGadgetFollower(CCharWorld* world) : m_world(world) {}
        void OnGadgetUpdated(GadgetClient::IGadget* gadget) override;
        void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;

    private:
        CCharWorld* m_world;
    };
    void FollowGadget(GadgetClient::IGadget* gadget);
    void LeaveGadget(GadgetClient::IGadget* gadget);

    class CPoiFollower final : public PointOfInterestClient::IPointOfInterestNotify {
    public:
        explicit CPoiFollower(CCharWorld* world) : m_world(world) {}
        void OnRevealBitsReplaced() override;
        void OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) override;

    private:
        CCharWorld* m_world;
    };

    // The id of a marker, handed out on first sight; 0 for none.
    uint32_t MarkerId(MarkerClient::IMarker* marker, bool add);
    MarkerClient::IMarker* FindMarker(uint32_t markerId) const;

    CharClient::CContext* m_characters;
    MarkerClient::IContext* m_markers = nullptr;
    EventClient::IContext* m_events = nullptr;
    GadgetClient::IContext* m_gadgets = nullptr;
    std::vector<GadgetClient::IGadget*> m_followedGadgets;
    CGadgetFollower m_gadgetFollower{this};
    std::vector<std::pair<MarkerClient::IMarker*, uint32_t>> m_markerIds;
    uint32_t m_nextMarkerId = 1;
    CContext* m_model;
    std::vector<CharClient::ICharacter*> m_watched;
    CharClient::CCraftingMgr* m_crafting = nullptr;
    CPortalParty m_party;
    SectorClient::IContext* m_sectors = nullptr;
    PointOfInterestClient::IContext* m_points = nullptr;
    CSectorFollower m_sectorFollower{this};
    CPoiFollower m_poiFollower{this};
    InstanceClient::IContext* m_instance = nullptr;
    CInstanceFollower m_instanceFollower{this};
    // The continents built, by the content's continent.
    std::vector<std::pair<const void*, std::unique_ptr<WmmContentContinent>>> m_continents;
};

}  // namespace WorldMapModel

// Installs a character world over the thread's character context as the
// world map model's world, reporting to the built-in model context (a
// second Create is an invariant failure; Destroy without one does nothing).
void WmmCharWorldCreate();
void WmmCharWorldDestroy();
