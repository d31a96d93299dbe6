#pragma once
// Markers: the icons that the world view, the world map, the compass and the
// name plates show at an agent or at a position. The server adds, moves,
// renames, recolours and removes its markers; the client makes markers of
// its own. The context decides, per agent, which marker is shown (its top
// marker) and which is its bang, and tells its observers of those only. It
// lives in module slot 34. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTypes.h"

#include <vector>

namespace Content {
class IContentDef;
struct CMarkerDef;
}  // namespace Content

namespace MarkerCommon {

// The server's marker types 0..17.
constexpr uint32_t MARKER_TYPES = 18;
constexpr uint32_t MARKER_TYPE_0 = 0;
constexpr uint32_t MARKER_TYPE_QUEST = 1;
constexpr uint32_t MARKER_TYPE_EVENT = 3;
constexpr uint32_t MARKER_TYPE_TASK_REGION = 5;
constexpr uint32_t MARKER_TYPE_10 = 10;
constexpr uint32_t MARKER_TYPE_11 = 11;
constexpr uint32_t MARKER_TYPE_TEAM_ANY = 13;
constexpr uint32_t MARKER_TYPE_RES_SHRINE = 14;
constexpr uint32_t MARKER_TYPE_16 = 16;
// The type of every plain client-made marker.
constexpr uint32_t MARKER_TYPE_CLIENT = 17;

// Coordinate types: continent (the world map's pixel space) and world.
constexpr uint32_t MARKER_COORD_TYPES = 2;
constexpr uint32_t MARKER_COORD_CONTINENT = 0;
constexpr uint32_t MARKER_COORD_WORLD = 1;

}  // namespace MarkerCommon

namespace MarkerClient {

// Client marker kinds 0..17; a server marker carries MARKER_CLIENT_TYPES.
constexpr uint32_t MARKER_CLIENT_TYPES = 18;
constexpr uint32_t MARKER_CLIENT_PLAYER_REVIVE = 3;
constexpr uint32_t MARKER_CLIENT_WAYPOINT = 5;
constexpr uint32_t MARKER_CLIENT_SUB_REGION_UNCHECKED = 9;
constexpr uint32_t MARKER_CLIENT_SUB_REGION_CHECKED = 11;
constexpr uint32_t MARKER_CLIENT_SKILL_CHALLENGE = 13;
constexpr uint32_t MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE = 15;
// The kind of a marker made from a definition the caller gives.
constexpr uint32_t MARKER_CLIENT_CUSTOM = 17;

// Kept as the names callers of the client markers use.
constexpr uint32_t MARKER_COORD_WORLD = MarkerCommon::MARKER_COORD_WORLD;
constexpr uint32_t MARKER_TYPE_CLIENT = MarkerCommon::MARKER_TYPE_CLIENT;

// Display flags from the server (low byte).
constexpr uint32_t MARKER_FLAG_HIDDEN = 1u << 0;
constexpr uint32_t MARKER_FLAG_HIDE_A = 1u << 1;
constexpr uint32_t MARKER_FLAG_HIDE_B = 1u << 2;

// Four bytes, kept in the order the server sends them.
struct MarkerColor {
    uint8_t bytes[4];
    bool operator==(const MarkerColor&) const = default;
};

class IMarker;

class IMarkerNotify {
public:
    // The context goes away; the observer drops its pointer and does not
    // unregister afterwards.
    virtual void OnMarkerContextDestroyed() {}
    virtual void OnMarkerAdded(IMarker* marker) { (void)marker; }
    virtual void OnMarkerBangAdded(IMarker* marker) { (void)marker; }
    virtual void OnMarkerTagAdded(IMarker* marker) { (void)marker; }
    virtual void OnMarkerRemoved(IMarker* marker) { (void)marker; }
    virtual void OnMarkerBangRemoved(IMarker* marker) { (void)marker; }
    virtual void OnMarkerTagRemoved(IMarker* marker) { (void)marker; }
    virtual void OnMarkerFloorChanged(IMarker* marker, int32_t previousFloor) { (void)marker, (void)previousFloor; }
    virtual void OnMarkerFlagsChanged(IMarker* marker, uint32_t previousFlags) { (void)marker, (void)previousFlags; }
    virtual void OnMarkerColorChanged(IMarker* marker, const MarkerColor& color) { (void)marker, (void)color; }

protected:
    ~IMarkerNotify() = default;
};

class IMarker {
public:
    virtual AgentId GetAgentId() const = 0;
    virtual uint32_t GetClientMarkerType() const = 0;
    // The stored name, else the event's or quest's name, else the
    // definition's description (coded); null without any.
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetCoordType() const = 0;
    virtual uint32_t GetEventId() const = 0;
    virtual int32_t GetFloor() const = 0;
    virtual const Content::CMarkerDef* GetMarkerDef() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetMarkerType() const = 0;
    virtual MarkerColor GetColor() const = 0;
    // The carrying agent's position when it exists, else the shown one.
    virtual void GetPosition(float out[3]) const = 0;
    virtual uint32_t GetQuestId() const = 0;
    virtual const Content::IContentDef* GetResShrineDef() const = 0;
    virtual float GetRotation() const = 0;
    // -1 unless a skill-challenge marker.
    virtual int32_t GetSkillChallengeId() const = 0;
    virtual uint32_t GetTaskRegionId() const = 0;
    virtual uint32_t GetSubRegionId() const = 0;
    virtual bool IsAgentMarker() const = 0;
    virtual bool IsMarkerType0Or1Or10() const = 0;
    virtual bool IsEventEscortLocation() const = 0;
    virtual bool IsEventMarker() const = 0;
    virtual bool IsHiddenOrFlag2() const = 0;
    virtual bool IsHidden() const = 0;
    virtual bool IsHiddenOrFlag4() const = 0;
    virtual bool IsInRange() const = 0;
    virtual bool HasDefFlag22() const = 0;
    virtual bool IsMarkerType11() const = 0;
    virtual bool IsQuestMarker() const = 0;
    virtual bool IsResShrineMarker() const = 0;
    virtual bool HasDefFlag26() const = 0;
    virtual bool IsSkillChallengeMarker() const = 0;
    virtual bool IsTaskRegionMarker() const = 0;
    virtual bool IsMarkerType0() const = 0;
    virtual bool IsMarkerType16() const = 0;
    // Observers hear OnMarkerFlagsChanged when the flags change.
    virtual void SetFlags(uint32_t bits) = 0;
    virtual void ClearFlags(uint32_t bits) = 0;
    // A jump: target and shown position, velocity zero.
    virtual void SetPosition(const float position[3]) = 0;
    virtual void SetMarkerType(uint32_t type) = 0;
    // Observers hear OnMarkerColorChanged when it differs.
    virtual void SetColor(const MarkerColor& color) = 0;
    // Null or empty clears the name.
    virtual void SetName(const wchar* text) = 0;

protected:
    ~IMarker() = default;
};

class IContext {
public:
    virtual bool HasAgentClientMarker(AgentId agent, uint32_t clientType) = 0;
    // Walks the bang markers: client ones per agent, then server ones.
    virtual IMarker* NextAgentBangMarker(uint32_t& iterator) = 0;
    // Walks the shown markers.
    virtual IMarker* NextMarker(uint32_t& iterator) = 0;
    virtual IMarker* GetAgentBangMarker(AgentId agent) = 0;
    virtual IMarker* GetAgentMarker(AgentId agent) = 0;
    virtual void GetEventMarkers(uint32_t eventId, std::vector<IMarker*>* out) = 0;
    virtual void GetTaskRegionMarkers(uint32_t taskRegionId, std::vector<IMarker*>* out) = 0;
    virtual void AddNotify(IMarkerNotify* notify) = 0;
    virtual void RemoveNotify(IMarkerNotify* notify) = 0;
    // Advances the smoothed positions.
    virtual void Update(float seconds) = 0;
    // hidden not 0: the marker starts with its hidden flag. Null when the
    // agent, the kind or its definition is missing, or the agent carries
    // the kind already.
    virtual IMarker* AddAgentClientMarker(AgentId agent, uint32_t clientType, uint32_t hidden) = 0;
    // position: three floats. The context owns the markers it returns.
    virtual IMarker* AddClientMarker(const float* position, const Content::CMarkerDef* markerDef, uint32_t coordType,
                                     uint32_t markerType) = 0;
    virtual IMarker* AddClientMarkerByKind(const float* position, uint32_t clientType) = 0;
    virtual IMarker* AddQuestMarker(const float* position, const Content::CMarkerDef* markerDef,
                                    const Content::IContentDef* questDef) = 0;
    virtual void RemoveAgentClientMarker(AgentId agent, uint32_t clientType) = 0;
    virtual void RemoveAgentClientMarkers(AgentId agent) = 0;
    // Frees a client position marker the context holds; any other does nothing.
    virtual void RemoveClientMarker(IMarker* marker) = 0;
    // The view calls it when the game connection is made.
    virtual void RegisterPortalNotify() = 0;
    // Frees every marker without telling anyone.
    virtual void Reset() = 0;
    virtual ~IContext() = default;
};

// Test seam of MarkerClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace MarkerClient

// The marker context of the thread's module table (slot 34), or null.
inline MarkerClient::IContext* MarkerClientContext() {
    if (MarkerClient::s_contextOverride)
        return MarkerClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<MarkerClient::IContext*>(prop->slot[PROP_SLOT_MARKER_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void MarkerClientContextSet(MarkerClient::IContext* context) {
    MarkerClient::s_contextOverride = context;
}

void* MarkerClientContextCreate();
void MarkerClientContextDestroy(void* context);
