/*
 * Declares the map objects as pairs: a small interface with what callers may ask about one kind,
 * and a concrete class that joins it to CWorldMapModel. Overrides such as GetAgent, GetParty or
 * GetPing return the object as its own interface, so code holding a base pointer gets from the
 * general side to the specific one without casting. Drawing goes through CreateGrModel, which is
 * asked per renderer; pings and strokes also keep lists of their own with one record for a
 * renderer. Positions mean nothing without GetCoordType, because the kinds differ in the
 * coordinates they use.
 */
#pragma once
// The world map objects that follow the player and the players' pointing:
// character icons, trail dots, pings with their rings, strokes and the
// instance boundary mask.

#include "Engine/Agent/AgentTimer.h"
#include "Game/WorldMapModel/WmmGeometry.h"
#include "Game/WorldMapModel/WmmObject.h"
#include "Game/WorldMapModel/WmmWorld.h"

#include <vector>

// A declaration is enough because CWorldMapStroke handles this type through pointers; code that
// uses its members needs the full definition.
class CIGrAppDynaset;

namespace WorldMapModel {

// Texture file ids.
constexpr uint32_t WMM_TEX_CONTROLLED = 0x0101B328;
// Three entries, so an index must be 0 to 2. IconOf takes attitudes up to 3, so an attitude cannot
// be used as the index without a check.
constexpr uint32_t WMM_TEX_ATTITUDE[3] = {0x0100D7F0, 0x0100D7F1, 0x0100D7F2};
constexpr uint32_t WMM_TEX_OWN_MINION = 0x0100D7F4;
constexpr uint32_t WMM_TEX_TIMED_STATE = 0x0100D7EF;
constexpr uint32_t WMM_TEX_PARTY = 0x0100D7F5;
constexpr uint32_t WMM_TEX_TRAIL = 0x0100D7FA;
constexpr uint32_t WMM_TEX_HEIGHT_ARROW = 0x0100D7F7;
constexpr uint32_t WMM_TEX_PING = 0x0101B32E;
constexpr uint32_t WMM_TEX_PING_RING = 0x0101B32F;
constexpr uint32_t WMM_TEX_INSTANCE_MASK = 0x0100D7F6;
constexpr uint32_t WMM_TEX_POINT_OF_INTEREST = 0x01009274;
constexpr uint32_t WMM_TEX_RESOURCE_NODE[3] = {0x0101B7B4, 0x0101B7B5, 0x0101B7B6};

constexpr uint32_t WMM_TRAIL_POINTS = 200;

// Holds no state of its own; the concrete class supplies the id and the conversions.
class IWorldMapAgent : public IWorldMapModelBase {
public:
    virtual uint32_t GetAgentId() const = 0;
};

class IWorldMapPath : public IWorldMapModelBase {
public:
    virtual Vec2 GetPoint() const = 0;
};

// Adds nothing to the base. It exists as a separate type so that GetPing can return something that
// other kinds do not convert to.
class IWorldMapPing : public IWorldMapModelBase {};

class IWorldMapStroke : public IWorldMapModelBase {
public:
    virtual void SetLastPoint(float x, float y) = 0;
    virtual uint32_t GetStrokeId() const = 0;
    virtual uint8_t GetPlayerId() const = 0;
};

class IWorldMapInstanceBoundary : public IWorldMapModelBase {};

class IWorldMapParty : public IWorldMapModelBase {
public:
    virtual const PartyMemberId& GetMember() const = 0;
};

// The icon of a character in the current map.
class CWorldMapAgent final : public CWorldMapModel, public IWorldMapAgent, public Agent::CAgentTimerQueue {
public:
    // The two keys share one timer queue and are what OnQueuedTimer receives to tell the timers
    // apart, so they must stay different.
    static constexpr uint32_t KEY_SHOW_FOR = 0;
    static constexpr uint32_t KEY_FLOOR = 1;
    static constexpr uint32_t FLOOR_CHECK_MS = 1000;

    explicit CWorldMapAgent(uint32_t agentId);
    ~CWorldMapAgent() override;

    // The object removes itself (through the context) after ms.
    void ShowFor(uint32_t ms);
    void CheckFloor();
    uint32_t GetFloor() const { return m_floor; }

    // The object is known by this id and not by a character pointer, so the character has to be
    // looked up again when its facts are needed.
    uint32_t GetAgentId() const override { return m_agentId; }
    // The conversion adjusts the pointer to the interface base, which need not lie at the object's
    // own address; a reinterpreting cast would not do that.
    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapAgent* GetAgent() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    void GetPosition(float out[2], Renderer* renderer) override;
    // The controlled character's icon turns with its facing.
    float GetRotation(Renderer* renderer) override;
    // The controlled character's at the icon scale, the others' twice the
    // default.
    float GetScale(Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;
    // When the show time ends, this leads to WmmRemoveAgentModelById, which removes this object.
    // Nothing may touch the members after that call.
    void OnQueuedTimer(uint32_t key, IParam* param) override;

    // The texture file id and icon size of the character; false for an
    // attitude outside 0..3 (logged).
    static bool IconOf(const CharacterFacts& character, bool demo, uint32_t* fileId, float* size);

private:
    uint32_t m_agentId;
    Vec3 m_lastPosition = {0, 0, 0};
    uint32_t m_floor = 0;
    uint64_t m_zoneKey = 0;
};

// The icon of a member of the player's party, wherever the member is.
class CWorldMapParty final : public CWorldMapModel, public IWorldMapParty, public Agent::CAgentTimer {
public:
    static constexpr uint32_t CHECK_MS = 1000;

    explicit CWorldMapParty(const PartyMemberId& member);
    ~CWorldMapParty() override;
    // The floor check (every CHECK_MS).
    void CheckFloor();
    uint32_t GetFloor() const { return m_floor; }
    bool IsPositionKnown() const { return m_positionKnown; }

    const PartyMemberId& GetMember() const override { return m_member; }
    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapParty* GetParty() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    // Not a constant as in CWorldMapAgent: the member may be on another map, so callers must ask
    // and not assume map coordinates.
    uint32_t GetCoordType() const override;
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetScale(Renderer* renderer) override { return renderer->GetScale(); }
    void GetSize(float out[2], Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;
    void OnTimer() override;

private:
    void MoveToFloor(uint32_t floor);
    // The floor of the member's map (the current one when known locally
    // without a character); false without a map definition.
    bool MapFloor(const PartyMemberFacts& member, uint32_t* floor);

    uint32_t m_floor = 0;
    // WORLD_MAP_UNSET marks a position that has not been filled in, so these values must not be
    // used as coordinates; m_positionKnown starts false to match.
    Vec3 m_lastPosition = {WORLD_MAP_UNSET, WORLD_MAP_UNSET, WORLD_MAP_UNSET};
    // Starts with all bits set, so a zone key of 0 can still be told from the starting value.
    uint64_t m_zoneKey = ~uint64_t(0);
    bool m_positionKnown = false;
    PartyMemberId m_member;
};

// One dot of the player's trail.
class CWorldMapPath final : public CWorldMapModel, public IWorldMapPath {
public:
    CWorldMapPath(Vec2 position, uint32_t floor);
    // The class has neither a timer base nor an Update override, and m_age is private, so a dot
    // grows older through this call and its owner has to make it.
    void Age();
    uint32_t GetAge() const { return m_age; }

    Vec2 GetPoint() const override { return m_position; }
    float GetFade() const override;
    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapPath* GetPath() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    void GetPosition(float out[2], Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    uint32_t m_age = 0;
    Vec2 m_position;
};

// The ring and the ping point at each other, so one of them must be declared before it is defined.
class CWorldMapPing;

// Holds one graphics model and not a set per renderer, which is why the ping keeps a separate ring
// for a renderer.
class CWorldMapPingRing final : public IWorldMapObject {
public:
    explicit CWorldMapPingRing(CWorldMapPing* ping);
    ~CWorldMapPingRing() override;
    void UpdateScale();
    float GetRingScale() const { return m_scale; }

    uint32_t GetCoordType() const override;
    CIGrModel* GetGrModel(Renderer* renderer) override;
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetRotation(Renderer* renderer) override;
    float GetScale(Renderer* renderer) override;

private:
    CIGrModel* m_model;
    // A raw back pointer: the ping must stay alive for as long as the ring uses it.
    CWorldMapPing* m_ping;
    // Tiny but not zero; GetRingScale reports this value until the scale is first changed.
    float m_scale = 0.0001f;
};

class CWorldMapPing final : public CWorldMapModel, public IWorldMapPing {
public:
    // The creator chooses the coordinate type, and the position is to be read in that type. The
    // two are stored together and belong together.
    CWorldMapPing(Vec2 position, uint32_t coordType, uint32_t floor);
    ~CWorldMapPing() override;
    uint32_t GetCreated() const { return m_created; }
    CWorldMapPingRing* FindRing(Renderer* renderer);

    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapPing* GetPing() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    uint32_t GetCoordType() const override { return m_coordType; }
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetScale(Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    float GetFade() const override;
    void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    void OnRemoveRenderer(Renderer* renderer) override;
    void OnShow(Renderer* renderer) override;
    void OnHide(Renderer* renderer) override;
    void Update(float elapsedSeconds) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    struct Ring {
        Renderer* renderer;
        CWorldMapPingRing* ring;
    };
    // The result points into m_rings, so it is invalid once an entry is added or erased. FindRing
    // hands out the ring itself, which does not move with the vector.
    Ring* Find(Renderer* renderer);

    uint32_t m_coordType;
    uint32_t m_created;
    Vec2 m_position;
    std::vector<Ring> m_rings;
};

class CWorldMapStroke final : public CWorldMapModel, public IWorldMapStroke {
public:
    // The stroke id and the player are visible through IWorldMapStroke; the local id can be read
    // through the concrete class only.
    CWorldMapStroke(uint32_t localId, uint32_t strokeId, uint8_t playerIndex, uint32_t floor);
    ~CWorldMapStroke() override;
    void AddPoint(float x, float y, float age);
    uint32_t GetLocalId() const { return m_localId; }
    // A reference to the live vector: adding a point may reallocate it, so do not keep iterators
    // or element pointers across AddPoint.
    const std::vector<StrokePoint>& Points() const { return m_points; }
    CIGrAppDynaset* FindDynaset(Renderer* renderer);

    void SetLastPoint(float x, float y) override;
    uint32_t GetStrokeId() const override { return m_strokeId; }
    uint8_t GetPlayerId() const override { return m_playerIndex; }
    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapStroke* GetStroke() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_CONTINENT; }
    void GetPosition(float out[2], Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    void OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) override;
    void OnRemoveRenderer(Renderer* renderer) override;
    void Update(float elapsedSeconds) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    // Ties a dynaset to the renderer it belongs to, so FindDynaset can pick the right one when
    // several renderers show the same stroke.
    struct Dynaset {
        CIGrAppDynaset* dynaset;
        Renderer* renderer;
    };

    uint32_t m_strokeId;
    std::vector<Dynaset> m_dynasets;
    uint8_t m_playerIndex;
    std::vector<StrokePoint> m_points;
    uint32_t m_localId;
};

// The interface is the first base here, the reverse of CWorldMapAgent, so bases are constructed in
// that order and the CWorldMapModel part need not start at the object's address.
class CWorldMapInstanceBoundary final : public IWorldMapInstanceBoundary, public CWorldMapModel {
public:
    // Taken by value, so the object has an outline of its own and a caller can move one in.
    explicit CWorldMapInstanceBoundary(std::vector<Vec2> outline);
    const std::vector<MaskVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }

    IWorldMapModelBase* GetModelBase() override { return this; }
    IWorldMapInstanceBoundary* GetInstanceBoundary() override { return this; }
    IWorldMapModel* GetModel() override { return this; }
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    void GetPosition(float out[2], Renderer* renderer) override;
    void GetSize(float out[2], Renderer* renderer) override;
    CIGrModel* CreateGrModel(Renderer* renderer) override;

private:
    bool m_built = false;
    // Indices of 16 bits reach vertices 0 to 65535, so m_vertices must not need more than 65536
    // entries.
    std::vector<uint16_t> m_indices;
    std::vector<Vec2> m_outline;
    Vec2 m_centre = {0, 0};
    std::vector<MaskVertex> m_vertices;
};

// Called by an agent object whose show time ended (the context's
// RemoveAgentModelById).
void WmmRemoveAgentModelById(uint32_t agentId);

}  // namespace WorldMapModel
