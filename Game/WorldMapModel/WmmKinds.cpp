/*
 * Implements the kinds of things drawn on the world map: character icons, party members, trail
 * dots, pings with their ring, strokes and the instance boundary mask. Each answers for its
 * position, size and model, reading live facts from the world interface and building through the
 * graphics layer. Characters and party members run timers that move them between floors. Pings and
 * strokes keep one entry per renderer, made in OnAddRenderer and dropped in OnRemoveRenderer, and
 * a stroke needs that entry before its model can be created.
 */
#include "Game/WorldMapModel/WmmKinds.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmScene.h"

#include <algorithm>
#include <cmath>

namespace WorldMapModel {

namespace {

// 60 units squared, so distances can be compared without a square root. A move of (36, 48, 0)
// gives exactly 3600 and counts as far enough.
constexpr float FLOOR_CHECK_SQUARED = 3600.0f;
constexpr uint32_t PING_RED = 0xFFFF0000u;

float Squared(const Vec3& a, const Vec3& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
}

// Clamped before the cast, since converting a negative float to an unsigned integer is undefined.
// The fraction is cut off: 0.5 gives 127.
uint32_t OpacityByte(float opacity) {
    return static_cast<uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

// Character icon.

CWorldMapAgent::CWorldMapAgent(uint32_t agentId) : CWorldMapModel(WORLD_MAP_MODEL_TYPE_AGENT, 0), m_agentId(agentId) {
    IWorld* world = WmmWorld();
    world->GetAgentPosition(agentId, &m_lastPosition);
    m_zoneKey = world->GetZoneKey(m_lastPosition);
    m_floor = world->GetFloor(m_zoneKey);
    // m_floor remembers which floor was registered, so that CheckFloor can take off exactly that
    // one later.
    AddFloor(m_floor);
    Agent::CAgentTimerQueue::Schedule(KEY_FLOOR, FLOOR_CHECK_MS, nullptr);
}

CWorldMapAgent::~CWorldMapAgent() {
    // Covers both the floor check and a pending ShowFor, neither of which may fire on a destroyed
    // object.
    CancelAll();
}

// Limits the icon's life: when the time is up, OnQueuedTimer removes it by its agent id.
void CWorldMapAgent::ShowFor(uint32_t ms) {
    Agent::CAgentTimerQueue::Schedule(KEY_SHOW_FOR, ms, nullptr);
}

// The tests run from cheap to costly: distance moved, then zone key, then floor. An agent without
// a position keeps its floor.
void CWorldMapAgent::CheckFloor() {
    IWorld* world = WmmWorld();
    Vec3 position;
    if (!world->GetAgentPosition(m_agentId, &position))
        return;
    // m_lastPosition is not updated on this exit, so small steps add up: six steps of 10 in one
    // direction reach 60 and trigger the lookup.
    if (Squared(position, m_lastPosition) < FLOOR_CHECK_SQUARED)
        return;
    m_lastPosition = position;
    const uint64_t key = world->GetZoneKey(position);
    if (key == m_zoneKey)
        return;
    m_zoneKey = key;
    const uint32_t floor = world->GetFloor(key);
    // Two zones can share a floor, in which case just the key changes.
    if (floor != m_floor) {
        RemoveFloor(m_floor);
        AddFloor(floor);
        m_floor = floor;
    }
}

void CWorldMapAgent::OnQueuedTimer(uint32_t key, IParam* param) {
    (void)param;
    if (key == KEY_SHOW_FOR) {
        // Destroys this object: nothing may follow.
        WmmRemoveAgentModelById(m_agentId);
        return;
    }
    if (key == KEY_FLOOR) {
        CheckFloor();
        // Each check sets up the next one.
        Agent::CAgentTimerQueue::Schedule(KEY_FLOOR, FLOOR_CHECK_MS, nullptr);
    }
}

void CWorldMapAgent::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    // If the agent has no position at the moment, the icon stays where the last floor check saw
    // it.
    Vec3 position = m_lastPosition;
    WmmWorld()->GetAgentPosition(m_agentId, &position);
    out[0] = position.x;
    out[1] = position.y;
}

// The first match wins: the controlled character, then a running timed state (not in the demo),
// then a minion of the controlled character, then attitude. Attitude 3 shares the icon of 2,
// because the index is capped there. The outputs are meant to be read just when this returns true,
// as the caller does.
bool CWorldMapAgent::IconOf(const CharacterFacts& character, bool demo, uint32_t* fileId, float* size) {
    if (character.isControlled) {
        *fileId = WMM_TEX_CONTROLLED;
        *size = 32.0f;
        return true;
    }
    *size = 16.0f;
    if (!demo && character.isPlayer && character.timedStateRunning) {
        *fileId = WMM_TEX_TIMED_STATE;
        return true;
    }
    if (character.ownedByControlled) {
        *fileId = WMM_TEX_OWN_MINION;
        return true;
    }
    if (character.attitude > 3) {
        LogPrintf(LOG_ERROR, "WorldMapModel: attitude %u of a shown character is outside 0..3", character.attitude);
        return false;
    }
    *fileId = WMM_TEX_ATTITUDE[std::min(character.attitude, 2u)];
    return true;
}

float CWorldMapAgent::GetRotation(Renderer* renderer) {
    (void)renderer;
    Vec2 facing;
    if (!WmmWorld()->GetCharacter(m_agentId).isControlled || !WmmWorld()->GetControlledFacing(&facing))
        return 0.0f;
    // The y part is negated, so a facing of (0, 1) gives minus a quarter turn.
    return std::atan2(-facing.y, facing.x);
}

float CWorldMapAgent::GetScale(Renderer* renderer) {
    // The controlled character follows the renderer's scale directly; other characters use twice
    // the common model scale.
    if (WmmWorld()->GetCharacter(m_agentId).isControlled)
        return renderer->GetScale();
    return 2.0f * CWorldMapModel::GetScale(renderer);
}

void CWorldMapAgent::GetSize(float out[2], Renderer* renderer) {
    if (WmmWorld()->GetCharacter(m_agentId).isControlled) {
        out[0] = out[1] = 32.0f * GetScale(renderer);
        return;
    }
    out[0] = out[1] = 16.0f;
}

CIGrModel* CWorldMapAgent::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    const CharacterFacts character = WmmWorld()->GetCharacter(m_agentId);
    // Checked first, because the icon is chosen from these facts.
    if (!character.exists) {
        LogPrintf(LOG_ERROR, "WorldMapModel: no character for agent %u", m_agentId);
        return nullptr;
    }
    uint32_t fileId;
    float size;
    if (!IconOf(character, WmmWorld()->IsDemo(), &fileId, &size))
        return nullptr;
    return WmmCreateIcon(fileId, size, size);
}

// Party member.

CWorldMapParty::CWorldMapParty(const PartyMemberId& member)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PARTY, WORLD_MAP_MODEL_FLAG_EDGE), m_member(member) {
    IWorld* world = WmmWorld();
    const PartyMemberFacts facts = world->GetPartyMember(m_member);
    Vec3 position;
    // A live character position gives the exact floor. Without one, the default floor of the
    // member's map is used.
    if (facts.hasCharacter && world->GetAgentPosition(facts.agentId, &position)) {
        m_positionKnown = true;
        m_lastPosition = position;
        m_zoneKey = world->GetZoneKey(position);
        m_floor = world->GetFloor(m_zoneKey);
        AddFloor(m_floor);
    } else if (MapFloor(facts, &m_floor)) {
        AddFloor(m_floor);
    }
    Schedule(CHECK_MS);
}

CWorldMapParty::~CWorldMapParty() {
    Cancel();
}

bool CWorldMapParty::MapFloor(const PartyMemberFacts& member, uint32_t* floor) {
    *floor = 0;
    if (!member.exists)
        return false;
    // A member with a local entry is taken to be on the current map, whatever map id the facts
    // carry.
    const uint32_t mapId = member.hasLocalEntry ? WmmWorld()->GetCurrentMapId() : member.mapId;
    return WmmWorld()->GetMapDefaultFloor(mapId, floor);
}

// The early return keeps an unchanged floor from being taken off and added again.
void CWorldMapParty::MoveToFloor(uint32_t floor) {
    if (floor == m_floor)
        return;
    RemoveFloor(m_floor);
    AddFloor(floor);
    m_floor = floor;
}

void CWorldMapParty::CheckFloor() {
    IWorld* world = WmmWorld();
    const PartyMemberFacts member = world->GetPartyMember(m_member);
    // A member that no longer exists keeps its last floor.
    if (!member.exists)
        return;
    Vec3 position;
    if (member.hasCharacter && world->GetAgentPosition(member.agentId, &position)) {
        // After a spell without a position, the stored position and key are just placeholders, so
        // neither shortcut below may be taken. The old flag is saved because it is overwritten on
        // the next line.
        const bool wasKnown = m_positionKnown;
        m_positionKnown = true;
        if (wasKnown && Squared(position, m_lastPosition) < FLOOR_CHECK_SQUARED)
            return;
        m_lastPosition = position;
        const uint64_t key = world->GetZoneKey(position);
        if (wasKnown && key == m_zoneKey)
            return;
        m_zoneKey = key;
        MoveToFloor(world->GetFloor(key));
        return;
    }
    // Forgets the last position and key, so that the next known position is looked up afresh.
    m_positionKnown = false;
    m_lastPosition = {WORLD_MAP_UNSET, WORLD_MAP_UNSET, WORLD_MAP_UNSET};
    m_zoneKey = ~uint64_t(0);
    uint32_t floor;
    // MapFloor writes 0 before it can fail, so floor has a value even when the result is ignored.
    MapFloor(member, &floor);
    MoveToFloor(floor);
}

void CWorldMapParty::OnTimer() {
    CheckFloor();
    Schedule(CHECK_MS);
}

uint32_t CWorldMapParty::GetCoordType() const {
    const PartyMemberFacts member = WmmWorld()->GetPartyMember(m_member);
    if (!member.exists)
        return WORLD_MAP_COORD_CONTINENT;
    // Map coordinates apply to members on the current map. Members elsewhere, and ones that no
    // longer exist, are placed on the continent.
    if (member.hasLocalEntry || member.mapId == WmmWorld()->GetCurrentMapId())
        return WORLD_MAP_COORD_MAP;
    return WORLD_MAP_COORD_CONTINENT;
}

void CWorldMapParty::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    IWorld* world = WmmWorld();
    const PartyMemberFacts member = world->GetPartyMember(m_member);
    // Set first, so that each early return below leaves a defined position.
    out[0] = out[1] = 0.0f;
    if (!member.exists)
        return;
    Vec3 position;
    // The reported position is the fallback; a live character position replaces it when there is
    // one.
    Vec2 at = {static_cast<float>(member.reported[0]), static_cast<float>(member.reported[1])};
    if (member.hasCharacter && world->GetAgentPosition(member.agentId, &position))
        at = {position.x, position.y};
    // Asks the same method the renderer side can ask, so that the numbers match the announced
    // coordinate type. The conversion uses the member's own map, not the current one.
    if (GetCoordType() == WORLD_MAP_COORD_CONTINENT) {
        Vec2 continent;
        if (!world->MapToContinentOf(member.mapId, at, &continent))
            return;
        at = continent;
    }
    out[0] = at.x;
    out[1] = at.y;
}

void CWorldMapParty::GetSize(float out[2], Renderer* renderer) {
    out[0] = out[1] = 32.0f * GetScale(renderer);
}

CIGrModel* CWorldMapParty::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    return WmmCreateIcon(WMM_TEX_PARTY, 32.0f, 32.0f);
}

// Trail dot.

CWorldMapPath::CWorldMapPath(Vec2 position, uint32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PATH, 0), m_position(position) {
    AddFloor(floor);
}

void CWorldMapPath::Age() {
    ++m_age;
    // The fade depends on the age, so the opacities are refreshed after the increment.
    UpdateAllOpacities();
}

float CWorldMapPath::GetFade() const {
    // Falls in a straight line from 1 at age 0 to 0 at WMM_TRAIL_POINTS. The test keeps the
    // subtraction from going below zero for older dots.
    return m_age >= WMM_TRAIL_POINTS ? 0.0f : static_cast<float>(WMM_TRAIL_POINTS - m_age) / WMM_TRAIL_POINTS;
}

void CWorldMapPath::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = m_position.x;
    out[1] = m_position.y;
}

void CWorldMapPath::GetSize(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = out[1] = 8.0f;
}

CIGrModel* CWorldMapPath::CreateGrModel(Renderer* renderer) {
    (void)renderer;
    return WmmCreateIcon(WMM_TEX_TRAIL, 8.0f, 8.0f);
}

// Ping and its ring.

CWorldMapPingRing::CWorldMapPingRing(CWorldMapPing* ping) : m_ping(ping) {
    m_model = WmmCreateIcon(WMM_TEX_PING_RING, 256.0f, 256.0f);
    if (m_model)
        WmmGraphics()->SetColor(m_model, PING_RED);
    // Comes after the model is made, so that it starts with the right opacity and not fully
    // opaque.
    UpdateScale();
}

CWorldMapPingRing::~CWorldMapPingRing() {
    if (m_model)
        WmmGraphics()->Release(m_model);
}

void CWorldMapPingRing::UpdateScale() {
    // The ring fades as it grows: at scale 0.5 the opacity is 1 - 0.25 = 0.75, or 191 as a byte.
    m_scale = WmmPingRingScale(TimeGetMs() - m_ping->GetCreated());
    if (m_model)
        WmmGraphics()->SetOpacity(m_model, OpacityByte(1.0f - m_scale * m_scale));
}

uint32_t CWorldMapPingRing::GetCoordType() const {
    return m_ping->GetCoordType();
}

CIGrModel* CWorldMapPingRing::GetGrModel(Renderer* renderer) {
    (void)renderer;
    return m_model;
}

void CWorldMapPingRing::GetPosition(float out[2], Renderer* renderer) {
    m_ping->GetPosition(out, renderer);
}

float CWorldMapPingRing::GetRotation(Renderer* renderer) {
    return m_ping->GetRotation(renderer);
}

float CWorldMapPingRing::GetScale(Renderer* renderer) {
    // The model is built at its full 256 units, and the growth comes from this factor on top of
    // the ping's own scale.
    return m_ping->GetScale(renderer) * m_scale;
}

CWorldMapPing::CWorldMapPing(Vec2 position, uint32_t coordType, uint32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_FLAG_EDGE),
      m_coordType(coordType),
      m_created(TimeGetMs()),
      m_position(position) {
    AddFloor(floor);
}

CWorldMapPing::~CWorldMapPing() {
    // The ping owns its rings through plain pointers; this frees the ones whose renderer is still
    // attached.
    for (Ring& ring : m_rings)
        delete ring.ring;
}

// The result points into m_rings, so it is no longer valid once an entry is added or removed.
CWorldMapPing::Ring* CWorldMapPing::Find(Renderer* renderer) {
    for (Ring& ring : m_rings) {
        if (ring.renderer == renderer)
            return &ring;
    }
    return nullptr;
}

CWorldMapPingRing* CWorldMapPing::FindRing(Renderer* renderer) {
    Ring* ring = Find(renderer);
    return ring ? ring->ring : nullptr;
}

void CWorldMapPing::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = m_position.x;
    out[1] = m_position.y;
}

float CWorldMapPing::GetScale(Renderer* renderer) {
    return renderer->GetScale();
}

void CWorldMapPing::GetSize(float out[2], Renderer* renderer) {
    out[0] = out[1] = 64.0f * GetScale(renderer);
}

float CWorldMapPing::GetFade() const {
    return WmmPingFade(TimeGetMs() - m_created);
}

void CWorldMapPing::OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    (void)layer, (void)rotation;
    // One ring per renderer: a second entry would never be found by the lookups.
    ASSERTMSG(!Find(renderer), "iter->renderer != renderer");
    m_rings.push_back({renderer, new CWorldMapPingRing(this)});
}

void CWorldMapPing::OnRemoveRenderer(Renderer* renderer) {
    Ring* ring = Find(renderer);
    ASSERTMSG(ring, "iter != term");
    // The ring leaves the scene before it is deleted, or the scene would be left with a dangling
    // pointer.
    WmmSceneRemove(renderer, ring->ring);
    delete ring->ring;
    *ring = m_rings.back();
    // The last entry has just been copied into the freed slot, so dropping the tail completes the
    // removal. The order of the entries does not matter.
    m_rings.pop_back();
}

void CWorldMapPing::OnShow(Renderer* renderer) {
    Ring* ring = Find(renderer);
    ASSERTMSG(ring, "iter != term");
    // The ring goes one layer after the ping's own.
    WmmSceneAdd(renderer, ring->ring, GetLayer(renderer) + 1);
}

void CWorldMapPing::OnHide(Renderer* renderer) {
    Ring* ring = Find(renderer);
    ASSERTMSG(ring, "iter != term");
    WmmSceneRemove(renderer, ring->ring);
}

void CWorldMapPing::Update(float elapsedSeconds) {
    (void)elapsedSeconds;
    // The elapsed time is not needed, because fade and ring scale are computed from the creation
    // time.
    UpdateAllOpacities();
    for (Ring& ring : m_rings)
        ring.ring->UpdateScale();
}

CIGrModel* CWorldMapPing::CreateGrModel(Renderer* renderer) {
    CIGrModel* model = WmmCreateIcon(WMM_TEX_PING, 64.0f, 64.0f);
    // The opacity becomes the top byte over pure red: 1.0 gives 0xFFFF0000 and 0.5 gives
    // 0x7FFF0000.
    if (model)
        WmmGraphics()->SetColor(model, (OpacityByte(GetOpacity(renderer)) << 24) | 0x00FF0000u);
    return model;
}

// Stroke.

CWorldMapStroke::CWorldMapStroke(uint32_t localId, uint32_t strokeId, uint8_t playerIndex, uint32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_STROKE, 0),
      m_strokeId(strokeId),
      m_playerIndex(playerIndex),
      m_localId(localId) {
    AddFloor(floor);
}

CWorldMapStroke::~CWorldMapStroke() {
    // The stroke owns one dynamic set for each renderer still attached.
    for (Dynaset& set : m_dynasets)
        WmmGraphics()->ReleaseDynaset(set.dynaset);
}

void CWorldMapStroke::AddPoint(float x, float y, float age) {
    // Points are joined in the order they are added.
    m_points.push_back({age, x, y});
}

void CWorldMapStroke::SetLastPoint(float x, float y) {
    // Needs an earlier AddPoint. Moving the point leaves its age as it was.
    ASSERTMSG(!m_points.empty(), "m_count");
    m_points.back().x = x;
    m_points.back().y = y;
}

// Null means either an unknown renderer or a set that could not be created; Update skips the
// latter.
CIGrAppDynaset* CWorldMapStroke::FindDynaset(Renderer* renderer) {
    for (Dynaset& set : m_dynasets) {
        if (set.renderer == renderer)
            return set.dynaset;
    }
    return nullptr;
}

void CWorldMapStroke::GetPosition(float out[2], Renderer* renderer) {
    const float origin[2] = {0.0f, 0.0f};
    // The vertices hold the points' own coordinates, so the model is placed where the continent's
    // origin falls in the renderer.
    WmmToRenderer(renderer, origin, WORLD_MAP_COORD_CONTINENT, out);
}

void CWorldMapStroke::GetSize(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = out[1] = WORLD_MAP_UNSET;
}

void CWorldMapStroke::OnAddRenderer(Renderer* renderer, uint32_t layer, float rotation) {
    (void)layer, (void)rotation;
    ASSERTMSG(!FindDynaset(renderer), "iter->renderer != renderer");
    // Has to happen before CreateGrModel, which looks this set up and builds the model on it.
    m_dynasets.push_back({WmmGraphics()->CreateDynaset(WMM_FVF_STROKE), renderer});
}

void CWorldMapStroke::OnRemoveRenderer(Renderer* renderer) {
    auto iter = std::find_if(m_dynasets.begin(), m_dynasets.end(),
                             [&](const Dynaset& set) { return set.renderer == renderer; });
    ASSERTMSG(iter != m_dynasets.end(), "iter != term");
    WmmGraphics()->ReleaseDynaset(iter->dynaset);
    *iter = m_dynasets.back();
    m_dynasets.pop_back();
}

void CWorldMapStroke::Update(float elapsedSeconds) {
    for (StrokePoint& point : m_points)
        point.age += elapsedSeconds;
    // remove_if keeps the order of the remaining points, which the band relies on. A point of
    // exactly 3 seconds is dropped.
    m_points.erase(std::remove_if(m_points.begin(), m_points.end(),
                                  [](const StrokePoint& p) { return p.age >= WMM_STROKE_LIFE_SECONDS; }),
                   m_points.end());
    const uint32_t n = static_cast<uint32_t>(m_points.size());
    // The counts are defined from two points up; with none, n - 1 would wrap round to a huge
    // number.
    if (n < 2)
        return;
    for (Dynaset& set : m_dynasets) {
        if (!set.dynaset)
            continue;
        // Half the band's width, so a renderer scale of 2 gives a half width of 3 and a band 6
        // wide.
        const float w = set.renderer->GetScale() * 1.5f;
        // Both buffers are sized for the present number of points: 3 points need 51 vertices and
        // 192 indices.
        auto* vertices = static_cast<StrokeVertex*>(GrAppDynasetLockVertices(set.dynaset, WmmStrokeVertexCount(n)));
        uint16_t* indices = GrAppDynasetLockIndices(set.dynaset, WmmStrokeIndexCount(n));
        // An inverted box, which the build widens to fit the vertices.
        Vec3 lo = {WORLD_MAP_UNSET, WORLD_MAP_UNSET, WORLD_MAP_UNSET};
        Vec3 hi = {-WORLD_MAP_UNSET, -WORLD_MAP_UNSET, -WORLD_MAP_UNSET};
        if (vertices && indices)
            WmmStrokeBuild(m_points.data(), n, w, vertices, indices, &lo, &hi);
        GrAppDynasetUnlockVertices(set.dynaset, lo, hi);
        GrAppDynasetUnlockIndices(set.dynaset);
        // The geometry changed without passing through a setter of the graphics layer, so the
        // change is reported here.
        WorldMapNoteObjectLook();
    }
}

CIGrModel* CWorldMapStroke::CreateGrModel(Renderer* renderer) {
    CIGrAppDynaset* dynaset = FindDynaset(renderer);
    // The renderer must have been added first, as OnAddRenderer creates the set.
    ASSERT(dynaset);
    return WmmGraphics()->CreateStrokeModel(dynaset);
}

// Instance boundary mask.

CWorldMapInstanceBoundary::CWorldMapInstanceBoundary(std::vector<Vec2> outline)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY, 0), m_outline(std::move(outline)) {}

void CWorldMapInstanceBoundary::GetPosition(float out[2], Renderer* renderer) {
    (void)renderer;
    // m_centre is filled in by the mask build, so this is meaningful once CreateGrModel has run.
    out[0] = m_centre.x;
    out[1] = m_centre.y;
}

void CWorldMapInstanceBoundary::GetSize(float out[2], Renderer* renderer) {
    (void)renderer;
    out[0] = out[1] = WORLD_MAP_UNSET;
}

CIGrModel* CWorldMapInstanceBoundary::CreateGrModel(Renderer* renderer) {
    // The vertices, indices and centre are computed on the first request and reused after that.
    if (!m_built) {
        WmmMaskBuild(
            m_outline,
            [renderer](const float in[2], float out[2]) { WmmToRenderer(renderer, in, WORLD_MAP_COORD_MAP, out); },
            &m_vertices, &m_indices, &m_centre);
        m_built = true;
    }
    // The build leaves the vectors empty for an outline it refuses. m_built is set by then, so it
    // is not tried again and later requests end here too.
    if (m_vertices.empty()) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the instance outline has fewer than three points");
        return nullptr;
    }
    return WmmGraphics()->CreateMaskModel(WMM_TEX_INSTANCE_MASK, m_vertices.data(),
                                          static_cast<uint32_t>(m_vertices.size()), m_indices.data(),
                                          static_cast<uint32_t>(m_indices.size()));
}

}  // namespace WorldMapModel
