#pragma once
// What the world map model asks of the character module and the world
// modules, behind one interface: the model reads characters by agent id
// through this seam. The view installs the world over the character module
// (WmmCharWorld.h); the built-in one, for tests and before the view starts,
// has no controlled character, no characters and no instance.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <string>
#include <vector>

namespace MarkerClient {
class IMarker;
}

namespace WorldMapModel {

struct WmmContinentLayout;

// What the population rules and the icons need of one character.
struct CharacterFacts {
    bool exists = false;
    bool isControlled = false;
    bool isPlayer = false;
    // The player's timed state still runs (remaining time above 0).
    bool timedStateRunning = false;
    // Its owner is the controlled character.
    bool ownedByControlled = false;
    // The controlled character's attitude toward it, 0 to 3.
    uint32_t attitude = 0;
};

// What the marker objects read of one marker of the marker module and its
// definition.
struct MarkerFacts {
    bool exists = false;
    uint32_t kind = 0;
    uint32_t ownerId = 0;
    uint32_t coordType = 1;
    Vec3 position = {0, 0, 0};
    float rotationDegrees = 0.0f;
    uint32_t color = 0xFFFFFFFFu;  // 0xAARRGGBB
    uint32_t floor = 0;
    uint32_t flags = 0;  // 0x8, 0x10
    // The marker reports itself hidden.
    bool hidden = false;
    // Hidden from the world map, from the compass (its own flag, or hidden
    // everywhere).
    bool hiddenOnMap = false;
    bool hiddenOnCompass = false;
    // The dynamic event it belongs to; 0 for none.
    uint32_t eventId = 0;
    // The client's own kind (5 to 8: the player's waypoints); 18 for a
    // server marker.
    uint32_t clientType = 18;
    // It carries a text of its own.
    bool hasText = false;
    // Its definition is the event escort location's.
    bool escortLocation = false;
    // Its type (0, 1 or 10) draws a direction arrow on the compass rim.
    bool offersDirection = false;
    // The definition: icon texture file id (0 for none), flags, icon size.
    uint32_t iconFileId = 0;
    uint32_t defFlags = 0;
    uint32_t iconSize[2] = {32, 32};
    // The marker module's marker; null when the world reads none.
    MarkerClient::IMarker* marker = nullptr;
};

// What the resource node objects read of one gadget.
struct GadgetFacts {
    bool exists = false;
    uint32_t type = 0;
    // The resource-node definition's gather type (0 to 2 are drawn).
    uint32_t gatherType = 0;
    bool active = true;
    Vec3 position = {0, 0, 0};
};
constexpr uint32_t WMM_GADGET_TYPE_RESOURCE_NODE = 12;
constexpr uint32_t WMM_GATHERING_TYPES = 3;

// A party member's 16-byte id.
struct PartyMemberId {
    uint8_t bytes[16] = {};
    bool operator==(const PartyMemberId&) const = default;
};

// What the party objects read of one member of the portal party.
struct PartyMemberFacts {
    bool exists = false;
    bool isLocalUser = false;
    bool joinedClient = false;
    // Known in the current map (the portal's local entry).
    bool hasLocalEntry = false;
    // The local entry's character and its agent.
    bool hasCharacter = false;
    uint32_t agentId = 0;
    uint32_t mapId = 0;
    int32_t reported[2] = {0, 0};
    // The member's display name.
    std::u16string name;
    // The portal gave no position for the member: without a character in
    // the current map it has nowhere to be drawn.
    bool noReportedPosition = false;
};

class IWorld {
public:
    virtual ~IWorld() = default;
    // The controlled agent's id and position; false without one.
    virtual bool GetControlled(uint32_t* agentId, Vec3* position) = 0;
    // The controlled character's facing (its agent view's); false without one.
    virtual bool GetControlledFacing(Vec2* facing) = 0;
    virtual bool GetAgentPosition(uint32_t agentId, Vec3* position) = 0;
    virtual CharacterFacts GetCharacter(uint32_t agentId) = 0;
    // The agent ids of every character.
    virtual void EnumCharacters(std::vector<uint32_t>* agentIds) = 0;
    // The current map's zone key of a position, and the floor of a key.
    virtual uint64_t GetZoneKey(const Vec3& position) = 0;
    virtual uint32_t GetFloor(uint64_t zoneKey) = 0;
    // PvP play, or a large-scale PvP map (types 9 to 12).
    virtual bool IsPvp() = 0;
    // The launch flag "demo".
    virtual bool IsDemo() = 0;
    // The current instance's outline; false without an instance.
    virtual bool GetInstanceBoundary(std::vector<Vec2>* outline) = 0;
    // A position of the current map in continent coordinates.
    virtual Vec2 MapToContinent(Vec2 position) = 0;
    // The controlled character's level (its core stats'); false without one.
    virtual bool GetControlledLevel(uint32_t* level) = 0;
    // Whether the sector module reports any sector of the map discovered.
    virtual bool IsAnySectorDiscovered(uint32_t mapId) = 0;

    virtual void EnumMarkers(std::vector<uint32_t>* markerIds) = 0;
    virtual MarkerFacts GetMarker(uint32_t markerId) = 0;
    // The marker module's marker behind an id (tooltips read it); null
    // when there is none.
    virtual MarkerClient::IMarker* GetMarkerObject(uint32_t markerId) {
        (void)markerId;
        return nullptr;
    }
    // The gadgets by agent id.
    virtual void EnumGadgets(std::vector<uint32_t>* agentIds) = 0;
    virtual GadgetFacts GetGadget(uint32_t agentId) = 0;
    // The members of the portal's party channel; false without a party.
    virtual bool EnumPartyMembers(std::vector<PartyMemberId>* members) = 0;
    virtual PartyMemberFacts GetPartyMember(const PartyMemberId& member) = 0;
    // The current map's id, 0 without one.
    virtual uint32_t GetCurrentMapId() = 0;
    // The default floor of a map's definition; false without one.
    virtual bool GetMapDefaultFloor(uint32_t mapId, uint32_t* floor) = 0;
    // A position of a map in continent coordinates; false when the map lies
    // in no continent layout.
    virtual bool MapToContinentOf(uint32_t mapId, Vec2 position, Vec2* out) = 0;
    // An event is active when its state is 2 or any event of its group has
    // state 2; an unknown event is not.
    virtual bool IsEventActive(uint32_t eventId) = 0;
    // The event's state; false when the event module does not know it.
    virtual bool GetEventState(uint32_t eventId, uint32_t* state) = 0;
    // The markers of an event, and the events that its objectives of the
    // event-list type name.
    virtual void EnumEventMarkers(uint32_t eventId, std::vector<uint32_t>* markerIds) = 0;
    virtual void EnumLinkedEvents(uint32_t eventId, std::vector<uint32_t>* eventIds) = 0;
    // The controlled player's active crafting disciplines.
    virtual uint32_t GetActiveDisciplines() = 0;
    // Whether the marker module's filter hides the marker for the controlled
    // character with that disciplines mask; false without one.
    virtual bool IsMarkerFiltered(uint32_t markerId, uint32_t disciplines) = 0;
    // The continent of the current map; null without one.
    virtual const WmmContinentLayout* GetCurrentContinent() = 0;
    virtual bool IsSectorDiscovered(uint32_t sectorId) = 0;
    virtual bool IsPointOfInterestKnown(uint32_t poiId) = 0;
};

class CNoWorld : public IWorld {
public:
    bool GetControlled(uint32_t*, Vec3*) override { return false; }
    bool GetControlledFacing(Vec2*) override { return false; }
    bool GetAgentPosition(uint32_t, Vec3*) override { return false; }
    CharacterFacts GetCharacter(uint32_t) override { return {}; }
    void EnumCharacters(std::vector<uint32_t>* agentIds) override { agentIds->clear(); }
    uint64_t GetZoneKey(const Vec3&) override { return ~uint64_t(0); }
    uint32_t GetFloor(uint64_t) override { return 0; }
    bool IsPvp() override { return false; }
    bool IsDemo() override { return false; }
    bool GetInstanceBoundary(std::vector<Vec2>*) override { return false; }
    Vec2 MapToContinent(Vec2 position) override { return position; }
    bool GetControlledLevel(uint32_t*) override { return false; }
    bool IsAnySectorDiscovered(uint32_t) override { return false; }
    void EnumMarkers(std::vector<uint32_t>* markerIds) override { markerIds->clear(); }
    MarkerFacts GetMarker(uint32_t) override { return {}; }
    void EnumGadgets(std::vector<uint32_t>* agentIds) override { agentIds->clear(); }
    GadgetFacts GetGadget(uint32_t) override { return {}; }
    bool EnumPartyMembers(std::vector<PartyMemberId>* members) override {
        members->clear();
        return false;
    }
    PartyMemberFacts GetPartyMember(const PartyMemberId&) override { return {}; }
    uint32_t GetCurrentMapId() override { return 0; }
    bool GetMapDefaultFloor(uint32_t, uint32_t*) override { return false; }
    bool MapToContinentOf(uint32_t, Vec2, Vec2*) override { return false; }
    bool IsEventActive(uint32_t) override { return false; }
    bool GetEventState(uint32_t, uint32_t*) override { return false; }
    void EnumEventMarkers(uint32_t, std::vector<uint32_t>* markerIds) override { markerIds->clear(); }
    void EnumLinkedEvents(uint32_t, std::vector<uint32_t>* eventIds) override { eventIds->clear(); }
    uint32_t GetActiveDisciplines() override { return 0; }
    bool IsMarkerFiltered(uint32_t, uint32_t) override { return false; }
    const WmmContinentLayout* GetCurrentContinent() override { return nullptr; }
    bool IsSectorDiscovered(uint32_t) override { return false; }
    bool IsPointOfInterestKnown(uint32_t) override { return false; }
};

// Whether a character gets an agent object.
bool WmmIsCharacterShown(const CharacterFacts& character, bool demo, bool pvp);

}  // namespace WorldMapModel

WorldMapModel::IWorld* WmmWorld();
// Installs a world in place of the built-in one (null: the built-in again).
void WmmWorldSet(WorldMapModel::IWorld* world);
