/*
 * Holds the client's markers and tells registered listeners which of them to show. Markers live in
 * five lists: server markers on agents, client markers on agents, server markers at positions,
 * free client markers and sub-region markers. An agent can carry several, but one is its top
 * marker and one its bang marker, so a change on an agent notes both before and after and
 * ReportChange tells the difference. The lists own their markers, and a removed marker is kept
 * alive until its removal has been told. Update moves markers toward their targets, and character,
 * player and channel events rebuild markers, announce them again or clear waypoints.
 */
#include "Game/Marker/MkrCliContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Char/CharPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MarkerClient {

namespace {

// Indexed by client type, so the order must follow the MARKER_CLIENT_ values: index 5 is the
// waypoint and 6 to 8 are the squad markers. AddClientMarkerByKind relies on those four positions.
constexpr const wchar* KIND_DEF_NAMES[] = {
    u"Vlm.Common.Marker.Monster Called To Help",
    u"Vlm.Common.Marker.Non Player Resurrect",
    u"Vlm.Common.Marker.Player Finish",
    u"Vlm.Common.Marker.Player Revive",
    u"Vlm.Common.Marker.Player Resurrect",
    u"Vlm.Common.Marker.Waypoint",
    u"Vlm.Common.Marker.Common Marker TvT Squad Attack",
    u"Vlm.Common.Marker.Common Marker TvT Squad Defend",
    u"Vlm.Common.Marker.Common Marker TvT Squad Rally",
    u"Vlm.Common.Marker.Marker Sub Region Unchecked No Sticky",
    u"Vlm.Common.Marker.Marker Sub Region Unchecked Bang",
    u"Vlm.Common.Marker.Marker Sub Region Checked",
    u"Vlm.Common.Marker.Marker Sub Region Checked Bang",
    u"Vlm.Common.Marker.Marker Skill Challenge",
    u"Vlm.Common.Marker.Marker Skill Challenge Bang",
    u"Vlm.Common.Marker.Marker Skill Challenge Complete",
    u"Vlm.Common.Marker.Marker Skill Challenge Complete Bang",
};
// Checks the count but not the order. With 17 names, MARKER_CLIENT_CUSTOM is 17, the first kind
// without a name.
static_assert(std::size(KIND_DEF_NAMES) == MARKER_CLIENT_CUSTOM);

constexpr const wchar* ESCORT_LOCATION_NAME = u"Vlm.Common.Marker.Marker Event Escort Location";
constexpr uint32_t MAP_TYPE_INSTANCE = 4;

// A null text equals nothing, not even another null. The last comparison also settles different
// lengths: "ab" against "abc" stops at the end of "ab" and compares 0 with 'c', giving false.
bool SameText(const wchar* a, const wchar* b) {
    if (!a || !b)
        return false;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Definitions are looked up by text together with its hash. Null comes back when there is no
// content context, and callers treat that like a missing definition.
const Content::CMarkerDef* FindMarkerDefByName(const wchar* name) {
    Content::IContext* content = ContentContext();
    if (!content)
        return nullptr;
    return Content::ContentDefCast<Content::CMarkerDef>(
        content->FindByName(Content::CMarkerDef::TYPE, Content::NameKey{name, ContentHashName(name)}));
}

bool HasName(const Content::NameKey& key) {
    return key.str && key.str[0];
}

}  // namespace

const wchar* MarkerClientKindDefName(uint32_t clientType) {
    return clientType < std::size(KIND_DEF_NAMES) ? KIND_DEF_NAMES[clientType] : nullptr;
}

// A kind without a name is logged here. A named kind the content lacks returns null without a log
// line, so callers write their own.
const Content::CMarkerDef* MarkerClientKindDef(uint32_t clientType) {
    const wchar* name = MarkerClientKindDefName(clientType);
    if (!name) {
        LogPrintf(LOG_ERROR, "Marker: client kind %u has no definition (No valid case for switch variable 'marker')",
                  clientType);
        return nullptr;
    }
    return FindMarkerDefByName(name);
}

// ---------------------------------------------------------------------------
// CMarker

CMarker::CMarker(CContext* context, const MarkerInit& init)
    : m_context(context),
      m_agentId(init.agentId),
      m_dataId(init.dataId),
      m_coordType(init.coordType),
      m_floor(init.floor),
      m_clientType(init.clientType),
      m_flags(init.flags),
      m_markerDef(init.markerDef),
      m_name(init.name ? init.name : u""),
      m_rotation(init.rotation),
      m_subRegionId(init.subRegionId),
      m_markerType(init.markerType) {
    memcpy(m_position, init.position, sizeof(m_position));
    // The target starts at the position, so Smooth has no distance to cover until SetTarget is
    // called.
    memcpy(m_target, init.position, sizeof(m_target));
}

// A marker may have no definition; it then has no definition flags, and HasBang and HasTag are
// false for it.
uint32_t CMarker::DefFlags() const {
    return m_markerDef ? m_markerDef->GetFlags() : 0;
}

bool CMarker::HasBang() const {
    return m_markerDef && HasName(m_markerDef->GetFileBang());
}

bool CMarker::HasTag() const {
    return m_markerDef && m_markerDef->m_TextTag != 0;
}

// The first source that applies wins: the marker's own name, then the text of its event or quest,
// then the definition's description. An event that cannot be found falls through to the
// description, but a quest that is found without a name returns null at once.
const wchar* CMarker::GetName() const {
    if (!m_name.empty())
        return m_name.c_str();
    if (IsEventMarker()) {
        if (EventClient::IContext* events = EventClientContext())
            if (EventClient::IEvent* event = events->GetEvent(m_dataId))
                return event->GetText2();
    } else if (IsQuestMarker()) {
        if (Content::IContext* content = ContentContext())
            if (const auto* quest =
                    Content::ContentDefCast<Content::CQuestDef>(content->GetQuestDef(m_dataId)))
                return quest->m_TextName ? TextEncodeId(quest->m_TextName) : nullptr;
    }
    if (m_markerDef && m_markerDef->m_TextDescription)
        return TextEncodeId(m_markerDef->m_TextDescription);
    return nullptr;
}

// A marker on an agent reports where the agent is now. If the agent cannot be found, the stored
// position is used instead.
void CMarker::GetPosition(float out[3]) const {
    if (m_agentId) {
        if (Agent::IAgent* agent = AgentGet(m_agentId)) {
            Point3f position;
            agent->GetPosition(&position);
            out[0] = position.x;
            out[1] = position.y;
            out[2] = position.z;
            return;
        }
    }
    memcpy(out, m_position, sizeof(m_position));
}

// For these markers the data id is the id of a point of interest.
const Content::IContentDef* CMarker::GetResShrineDef() const {
    if (!IsResShrineMarker())
        return nullptr;
    Content::IContext* content = ContentContext();
    return content ? content->GetPointOfInterestDef(m_dataId) : nullptr;
}

bool CMarker::IsEventEscortLocation() const {
    return m_markerDef && SameText(m_markerDef->m_header.GetName().str, ESCORT_LOCATION_NAME);
}

bool CMarker::IsHidden() const {
    if (m_flags & MARKER_FLAG_HIDDEN)
        return true;
    // Either of these two flags alone does not hide the marker; both must be set together.
    if ((m_flags & (MARKER_FLAG_HIDE_A | MARKER_FLAG_HIDE_B)) == (MARKER_FLAG_HIDE_A | MARKER_FLAG_HIDE_B))
        return true;
    // Compared with the full mask, so the test holds even if MARKER_DEF_ALWAYS_HIDDEN has more
    // than one bit: all of them must be set.
    return (DefFlags() & MARKER_DEF_ALWAYS_HIDDEN) == MARKER_DEF_ALWAYS_HIDDEN;
}

// Limits event markers by their distance to the controlled character. Whatever cannot be measured
// counts as in range: other markers, instance maps and a missing character or agent.
bool CMarker::IsInRange() const {
    if (!IsEventMarker())
        return true;
    if (MissionGetCurrentMapType() == MAP_TYPE_INSTANCE)
        return true;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* controlled = characters ? characters->GetControlledCharacter() : nullptr;
    Agent::IAgent* agent = controlled ? AgentGet(controlled->GetAgentId()) : nullptr;
    if (!agent)
        return true;
    Point3f at;
    agent->GetPosition(&at);
    float position[3];
    GetPosition(position);
    const float dx = position[0] - at.x, dy = position[1] - at.y, dz = position[2] - at.z;
    // Squares are compared to avoid a root, and height counts too: offsets of 3, 4 and 12 give 9 +
    // 16 + 144 = 169.
    return dx * dx + dy * dy + dz * dz <= MARKER_EVENT_RANGE_SQUARED;
}

// Listeners get the old flags and can read the new ones from the marker. Setting bits that are
// already set tells nothing: flags 1 with bits 3 become 3 and are reported with 1, while a second
// call is silent.
void CMarker::SetFlags(uint32_t bits) {
    const uint32_t previous = m_flags;
    m_flags |= bits;
    if (m_flags != previous)
        m_context->Tell(&IMarkerNotify::OnMarkerFlagsChanged, static_cast<IMarker*>(this), previous);
}

void CMarker::ClearFlags(uint32_t bits) {
    const uint32_t previous = m_flags;
    m_flags &= ~bits;
    if (m_flags != previous)
        m_context->Tell(&IMarkerNotify::OnMarkerFlagsChanged, static_cast<IMarker*>(this), previous);
}

// A jump. The velocity must be cleared as well, or Smooth would carry the marker past its new
// place although position and target agree.
void CMarker::SetPosition(const float position[3]) {
    memcpy(m_position, position, sizeof(m_position));
    memcpy(m_target, position, sizeof(m_target));
    memset(m_velocity, 0, sizeof(m_velocity));
}

// Leaves position and velocity alone, so the marker glides there over the next updates and a
// change of target in mid-move causes no jerk.
void CMarker::SetTarget(const float target[3]) {
    memcpy(m_target, target, sizeof(m_target));
}

void CMarker::SetColor(const MarkerColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    m_context->Tell(&IMarkerNotify::OnMarkerColorChanged, static_cast<IMarker*>(this), color);
}

// Unlike SetColor, this tells listeners even when the floor stays the same.
void CMarker::SetFloor(int32_t floor) {
    const int32_t previous = m_floor;
    m_floor = floor;
    m_context->Tell(&IMarkerNotify::OnMarkerFloorChanged, static_cast<IMarker*>(this), previous);
}

// Moves the marker toward its target as a critically damped spring, which slows into the target
// without swinging around it.
void CMarker::Smooth(float seconds) {
    // Without a positive smoothing time there is no motion; the test also keeps the division below
    // from dividing by zero.
    if (!(m_smoothTime > 0.0f))
        return;
    const float omega = 2.0f / m_smoothTime;
    const float x = omega * seconds;
    // Approximates exp(-x) by one over the first four terms of the series for exp(x). It stays
    // between 0 and 1 for any x from 0 up, so a long frame cannot make the motion blow up.
    const float k = 1.0f / (1.0f + x + 0.5f * x * x + x * x * x / 6.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // With a smoothing time of 0.5 and a step of 0.25, omega is 4, x is 1 and k is 0.375. A
        // marker at rest 10 units off gets t = 10, ends (10 + 10) * 0.375 = 7.5 units off and has
        // a velocity of -40 * 0.375 = -15.
        const float c = m_position[axis] - m_target[axis];
        const float t = (m_velocity[axis] + omega * c) * seconds;
        m_position[axis] = m_target[axis] + (c + t) * k;
        m_velocity[axis] = (m_velocity[axis] - omega * t) * k;
    }
}

// ---------------------------------------------------------------------------
// CContext

CContext::CContext() {
    // The character context may be missing; then nothing is followed, and the handlers that use
    // m_characters test it for null.
    if ((m_characters = CharClientContext())) {
        m_characters->RegisterNotify(this);
        Follow(m_characters->GetControlledCharacter());
    }
}

CContext::~CContext() {
    // The context first leaves everything it listens to, so no event reaches it while the markers
    // are being destroyed.
    Follow(nullptr);
    FollowSkillMgr(nullptr);
    UnregisterSector();
    if (m_characters)
        m_characters->UnregisterNotify(this);
    Reset();
    // Told after Reset, when the markers are already freed. Listeners must drop marker pointers
    // they kept without reading them.
    m_notify.ForEach(&IMarkerNotify::OnMarkerContextDestroyed);
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

// The binary search needs m_agentMarkers sorted by agent, which AddAgentMarker keeps up. The
// returned pointer points into the vector and is void after any insert or erase there.
CContext::AgentRecord* CContext::FindAgent(AgentId agent) {
    auto it = std::lower_bound(m_agentMarkers.begin(), m_agentMarkers.end(), agent,
                               [](const AgentRecord& r, AgentId id) { return r.agent < id; });
    return it != m_agentMarkers.end() && it->agent == agent ? &*it : nullptr;
}

CContext::ClientAgentRecord* CContext::FindClientAgent(AgentId agent) {
    auto it = std::lower_bound(m_clientAgentMarkers.begin(), m_clientAgentMarkers.end(), agent,
                               [](const ClientAgentRecord& r, AgentId id) { return r.agent < id; });
    return it != m_clientAgentMarkers.end() && it->agent == agent ? &*it : nullptr;
}

// The one marker shown for an agent. A server marker wins over a client marker, and within each
// list the front has the lowest type or kind, since both are kept sorted.
CMarker* CContext::TopOf(AgentId agent) {
    if (AgentRecord* record = FindAgent(agent); record && !record->entries.empty())
        return record->entries.front().marker.get();
    if (ClientAgentRecord* record = FindClientAgent(agent); record && !record->markers.empty())
        return record->markers.front().get();
    return nullptr;
}

// Searches in the opposite order to TopOf: client markers come first. An agent can therefore show
// a server marker on top and the bang of a client marker.
CMarker* CContext::BangOf(AgentId agent) {
    if (ClientAgentRecord* record = FindClientAgent(agent))
        for (const auto& marker : record->markers)
            if (marker->HasBang())
                return marker.get();
    if (AgentRecord* record = FindAgent(agent))
        for (const AgentEntry& entry : record->entries)
            if (entry.marker->HasBang())
                return entry.marker.get();
    return nullptr;
}

// Compares the state before and after a change and tells listeners just the difference. The old
// pointers must still be alive here, so callers hold a removed marker until this returns. If a
// server marker covers an agent's client marker, the client marker is told as removed although it
// stays in its list, and is told as added again once it is back on top.
void CContext::ReportChange(CMarker* oldTop, CMarker* newTop, CMarker* oldBang, CMarker* newBang) {
    // A caller may pass no bang; an agent's top marker that has one then stands in. A marker
    // without an agent gets no bang report this way.
    if (!oldBang && oldTop && oldTop->IsAgentMarker() && oldTop->HasBang())
        oldBang = oldTop;
    if (!newBang && newTop && newTop->IsAgentMarker() && newTop->HasBang())
        newBang = newTop;
    if (oldTop != newTop) {
        if (oldTop) {
            Tell(&IMarkerNotify::OnMarkerRemoved, static_cast<IMarker*>(oldTop));
            if (oldTop->HasTag())
                Tell(&IMarkerNotify::OnMarkerTagRemoved, static_cast<IMarker*>(oldTop));
        }
        if (newTop) {
            Tell(&IMarkerNotify::OnMarkerAdded, static_cast<IMarker*>(newTop));
            if (newTop->HasTag())
                Tell(&IMarkerNotify::OnMarkerTagAdded, static_cast<IMarker*>(newTop));
        }
    }
    if (oldBang != newBang) {
        if (oldBang)
            Tell(&IMarkerNotify::OnMarkerBangRemoved, static_cast<IMarker*>(oldBang));
        if (newBang)
            Tell(&IMarkerNotify::OnMarkerBangAdded, static_cast<IMarker*>(newBang));
    }
}

bool CContext::HasAgentClientMarker(AgentId agent, uint32_t clientType) {
    if (!agent || clientType >= MARKER_CLIENT_TYPES)
        return false;
    if (ClientAgentRecord* record = FindClientAgent(agent))
        for (const auto& marker : record->markers)
            if (marker->GetClientMarkerType() == clientType)
                return true;
    return false;
}

// The caller starts the iterator at 0 and passes it back until null is returned, without changing
// the lists in between. Client records come first, then server records: with 2 and 3 of them,
// iterator 4 reads server record 2.
IMarker* CContext::NextAgentBangMarker(uint32_t& iterator) {
    while (iterator < m_clientAgentMarkers.size()) {
        CMarker* bang = BangOf(m_clientAgentMarkers[iterator++].agent);
        // An agent may be in both lists. The first loop takes bangs that are client markers and
        // the second takes the others, so no agent is returned twice.
        if (bang && bang->GetClientMarkerType() != MARKER_CLIENT_TYPES)
            return bang;
    }
    while (iterator < m_clientAgentMarkers.size() + m_agentMarkers.size()) {
        CMarker* bang = BangOf(m_agentMarkers[iterator++ - m_clientAgentMarkers.size()].agent);
        if (bang && bang->GetClientMarkerType() == MARKER_CLIENT_TYPES)
            return bang;
    }
    return nullptr;
}

// Walks the five lists as one sequence, with base as the sum of the sizes passed so far: after 3
// agent records, iterator 4 is index 1 of the client agent records. It takes the front of each
// agent record, so empty records must never stay in the lists.
IMarker* CContext::NextMarker(uint32_t& iterator) {
    size_t base = 0;
    if (iterator < base + m_agentMarkers.size())
        return m_agentMarkers[iterator++ - base].entries.front().marker.get();
    base += m_agentMarkers.size();
    while (iterator < base + m_clientAgentMarkers.size()) {
        const ClientAgentRecord& record = m_clientAgentMarkers[iterator++ - base];
        CMarker* first = record.markers.front().get();
        // Skipped when a server marker covers it; the first list has already returned that agent's
        // top marker.
        if (TopOf(record.agent) == first)
            return first;
    }
    base += m_clientAgentMarkers.size();
    if (iterator < base + m_positionMarkers.size())
        return m_positionMarkers[iterator++ - base].marker.get();
    base += m_positionMarkers.size();
    if (iterator < base + m_clientMarkers.size())
        return m_clientMarkers[iterator++ - base].get();
    base += m_clientMarkers.size();
    if (iterator < base + m_subRegionMarkers.size())
        return m_subRegionMarkers[iterator++ - base].get();
    return nullptr;
}

IMarker* CContext::GetAgentBangMarker(AgentId agent) {
    return BangOf(agent);
}

IMarker* CContext::GetAgentMarker(AgentId agent) {
    return TopOf(agent);
}

// Appends to the vector without clearing it. Of an agent's server markers just the front one, the
// one shown, is checked.
void CContext::GetEventMarkers(uint32_t eventId, std::vector<IMarker*>* out) {
    for (const PositionEntry& entry : m_positionMarkers)
        if (entry.marker->GetEventId() == eventId)
            out->push_back(entry.marker.get());
    for (const AgentRecord& record : m_agentMarkers)
        if (record.entries.front().marker->GetEventId() == eventId)
            out->push_back(record.entries.front().marker.get());
}

void CContext::GetTaskRegionMarkers(uint32_t taskRegionId, std::vector<IMarker*>* out) {
    for (const PositionEntry& entry : m_positionMarkers)
        if (entry.marker->GetTaskRegionId() == taskRegionId)
            out->push_back(entry.marker.get());
}

// A listener may be registered once at a time; adding it twice or removing one that is not
// registered trips an assertion.
void CContext::AddNotify(IMarkerNotify* notify) {
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IMarkerNotify* notify) {
    TagListIterator iterator = m_notify.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notify.Erase(iterator);
}

// Passes the time step on to Smooth. A marker already at its target and at rest does not move.
void CContext::Update(float seconds) {
    for (AgentRecord& record : m_agentMarkers)
        for (AgentEntry& entry : record.entries)
            entry.marker->Smooth(seconds);
    for (PositionEntry& entry : m_positionMarkers)
        entry.marker->Smooth(seconds);
    for (auto& marker : m_clientMarkers)
        marker->Smooth(seconds);
    for (auto& marker : m_subRegionMarkers)
        marker->Smooth(seconds);
}

// The floor lookup needs world coordinates, so a continent position is first converted with the
// current map. Its height is already in world units and is carried over as it is.
int32_t CContext::FloorOf(const float* position, uint32_t coordType) const {
    if (coordType == MarkerCommon::MARKER_COORD_CONTINENT) {
        float world[3];
        MapLayoutContinentToWorld(world, position, MissionGetCurrentMap());
        world[2] = position[2];
        return MapLayoutFloorAtPosition(world, 0);
    }
    return MapLayoutFloorAtPosition(position, 0);
}

// An agent carries each client kind at most once; a second request is logged and returns null. The
// hidden argument sets the marker's initial flag and nothing else.
IMarker* CContext::AddAgentClientMarker(AgentId agent, uint32_t clientType, uint32_t hidden) {
    if (!agent || clientType >= MARKER_CLIENT_TYPES) {
        LogPrintf(LOG_ERROR, "Marker: client marker of kind %u on agent %u refused", clientType, agent);
        return nullptr;
    }
    const Content::CMarkerDef* markerDef = MarkerClientKindDef(clientType);
    if (!markerDef) {
        LogPrintf(LOG_ERROR, "Marker: the content has no definition of client kind %u", clientType);
        return nullptr;
    }
    if (HasAgentClientMarker(agent, clientType)) {
        LogPrintf(LOG_ERROR, "Marker: agent %u carries client kind %u already", agent, clientType);
        return nullptr;
    }
    MarkerInit init;
    init.agentId = agent;
    init.clientType = clientType;
    init.flags = hidden ? MARKER_FLAG_HIDDEN : 0;
    init.markerDef = markerDef;
    // The agent need not exist yet. The marker is then made with the default position, and
    // GetPosition reads the agent's own place once it can be found.
    if (Agent::IAgent* carrier = AgentGet(agent)) {
        Point3f position;
        carrier->GetPosition(&position);
        init.position[0] = position.x;
        init.position[1] = position.y;
        init.position[2] = position.z;
    }
    init.floor = FloorOf(init.position, MarkerCommon::MARKER_COORD_WORLD);

    // Both must be read before the insert, as they are what ReportChange compares against.
    CMarker* oldTop = TopOf(agent);
    CMarker* oldBang = BangOf(agent);
    auto it = std::lower_bound(m_clientAgentMarkers.begin(), m_clientAgentMarkers.end(), agent,
                               [](const ClientAgentRecord& r, AgentId id) { return r.agent < id; });
    if (it == m_clientAgentMarkers.end() || it->agent != agent)
        it = m_clientAgentMarkers.insert(it, ClientAgentRecord{agent, {}});
    // Keeps the markers sorted by kind, so the lowest kind is in front and becomes the top one
    // when the agent has no server marker.
    auto at = std::lower_bound(
        it->markers.begin(), it->markers.end(), clientType,
        [](const std::unique_ptr<CMarker>& m, uint32_t kind) { return m->GetClientMarkerType() < kind; });
    CMarker* marker = it->markers.insert(at, std::make_unique<CMarker>(this, init))->get();
    ReportChange(oldTop, TopOf(agent), oldBang, BangOf(agent));
    return marker;
}

void CContext::RemoveAgentClientMarker(AgentId agent, uint32_t clientType) {
    ClientAgentRecord* record = FindClientAgent(agent);
    auto it = record ? std::find_if(record->markers.begin(), record->markers.end(),
                                    [clientType](const std::unique_ptr<CMarker>& m) {
                                        return m->GetClientMarkerType() == clientType;
                                    })
                     : decltype(record->markers.begin()){};
    if (!record || it == record->markers.end()) {
        LogPrintf(LOG_ERROR, "Marker: agent %u carries no client kind %u to remove", agent, clientType);
        return;
    }
    CMarker* oldTop = TopOf(agent);
    CMarker* oldBang = BangOf(agent);
    // Taken out of the list before the erase, so that oldTop and oldBang still point to a living
    // marker in ReportChange.
    std::unique_ptr<CMarker> removed = std::move(*it);
    record->markers.erase(it);
    // An empty record has to go, because NextMarker reads the front of each one. The index comes
    // from the record's offset in the vector, and the record pointer is void afterwards.
    if (record->markers.empty())
        m_clientAgentMarkers.erase(m_clientAgentMarkers.begin() + (record - m_clientAgentMarkers.data()));
    ReportChange(oldTop, TopOf(agent), oldBang, BangOf(agent));
}

// Removes the agent's client markers with a single report. If three of them go and one was on top,
// listeners hear one OnMarkerRemoved, not three. An agent without any is ignored without a log
// line.
void CContext::RemoveAgentClientMarkers(AgentId agent) {
    ClientAgentRecord* record = FindClientAgent(agent);
    if (!record)
        return;
    CMarker* oldTop = TopOf(agent);
    CMarker* oldBang = BangOf(agent);
    std::vector<std::unique_ptr<CMarker>> removed = std::move(record->markers);
    m_clientAgentMarkers.erase(m_clientAgentMarkers.begin() + (record - m_clientAgentMarkers.data()));
    ReportChange(oldTop, TopOf(agent), oldBang, BangOf(agent));
}

// The list takes ownership and is sorted by address; std::less gives a proper order even for
// unrelated pointers. The returned pointer stays valid while the list shifts, until the marker is
// removed or the context is reset.
CMarker* CContext::InsertClientMarker(std::unique_ptr<CMarker> marker) {
    CMarker* raw = marker.get();
    auto at = std::lower_bound(m_clientMarkers.begin(), m_clientMarkers.end(), raw,
                               [](const std::unique_ptr<CMarker>& m, const CMarker* p) {
                                   return std::less<const CMarker*>()(m.get(), p);
                               });
    m_clientMarkers.insert(at, std::move(marker));
    ReportChange(nullptr, raw, nullptr, nullptr);
    return raw;
}

// The definition may be null, since custom markers do not go through the table of names. The
// position must be in the given coordinate type.
IMarker* CContext::AddClientMarker(const float* position, const Content::CMarkerDef* markerDef, uint32_t coordType,
                                   uint32_t markerType) {
    if (!position)
        return nullptr;
    MarkerInit init;
    init.coordType = coordType;
    init.clientType = MARKER_CLIENT_CUSTOM;
    init.markerDef = markerDef;
    init.markerType = markerType;
    memcpy(init.position, position, sizeof(init.position));
    init.floor = FloorOf(position, coordType);
    return InsertClientMarker(std::make_unique<CMarker>(this, init));
}

IMarker* CContext::AddClientMarkerByKind(const float* position, uint32_t clientType) {
    if (!position)
        return nullptr;
    const Content::CMarkerDef* markerDef = MarkerClientKindDef(clientType);
    if (!markerDef) {
        LogPrintf(LOG_ERROR, "Marker: the content has no definition of client kind %u", clientType);
        return nullptr;
    }
    // Kinds 5 to 8 are the waypoint and the squad attack, defend and rally markers. They are
    // placed in continent coordinates, the other named kinds in world coordinates, and the
    // caller's position must match.
    const bool map = clientType >= 5 && clientType <= 8;
    MarkerInit init;
    init.coordType = map ? MarkerCommon::MARKER_COORD_CONTINENT : MarkerCommon::MARKER_COORD_WORLD;
    init.clientType = clientType;
    init.markerDef = markerDef;
    init.markerType = map ? MarkerCommon::MARKER_TYPE_0 : MarkerCommon::MARKER_TYPE_CLIENT;
    memcpy(init.position, position, sizeof(init.position));
    init.floor = FloorOf(position, init.coordType);
    return InsertClientMarker(std::make_unique<CMarker>(this, init));
}

IMarker* CContext::AddQuestMarker(const float* position, const Content::CMarkerDef* markerDef,
                                  const Content::IContentDef* questDef) {
    const auto* quest = Content::ContentDefCast<Content::CQuestDef>(questDef);
    // Without a marker definition the marker has no icon, as a client marker.
    if (!position || !quest) {
        LogPrintf(LOG_ERROR, "Marker: quest marker without its quest refused (questDef)");
        return nullptr;
    }
    MarkerInit init;
    // GetName uses this id to look up the quest's name.
    init.dataId = quest->GetDataId();
    init.clientType = MARKER_CLIENT_CUSTOM;
    init.markerDef = markerDef;
    init.markerType = MarkerCommon::MARKER_TYPE_QUEST;
    memcpy(init.position, position, sizeof(init.position));
    init.floor = FloorOf(position, init.coordType);
    return InsertClientMarker(std::make_unique<CMarker>(this, init));
}

void CContext::RemoveClientMarker(IMarker* marker) {
    // Found by address first: a marker the context does not hold is never read.
    auto it = std::find_if(m_clientMarkers.begin(), m_clientMarkers.end(),
                           [marker](const std::unique_ptr<CMarker>& m) { return m.get() == marker; });
    // The marker's kind may be read only after the search has found it, so the order of these
    // tests matters. A null or unknown marker is ignored.
    if (!marker || it == m_clientMarkers.end() || marker->GetClientMarkerType() == MARKER_CLIENT_TYPES)
        return;
    // Kept alive past the erase, since ReportChange still hands the marker to listeners.
    std::unique_ptr<CMarker> removed = std::move(*it);
    m_clientMarkers.erase(it);
    ReportChange(removed.get(), nullptr, nullptr, nullptr);
}

// Can be called repeatedly: once registered it does nothing, and without a portal context the flag
// stays clear so that a later call can succeed.
void CContext::RegisterPortalNotify() {
    if (IsPortalRegistered())
        return;
    if ((m_portal = PortalModelContext()) == nullptr)
        return;
    m_portal->AddNotify(this);
    m_flags |= BIT_PORTAL_REGISTERED;
}

void CContext::OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser*, uint32_t) {
    SquadChanged(channel);
}

void CContext::OnClientChannelLeave(PortalClient::IChannel* channel) {
    SquadChanged(channel);
}

// Joining or leaving a squad clears the controlled player's waypoints. Other channel types have no
// effect.
void CContext::SquadChanged(const PortalClient::IChannel* channel) {
    if (!channel || channel->GetType() != PortalClient::PORTAL_CHANNEL_TYPE_SQUAD)
        return;
    // The character module as it is now: at shutdown it may be gone already.
    CharClient::CContext* characters = CharClientContext();
    if (CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr)
        player->ClearWaypoints();
}

// Empties the context without telling listeners of each marker. The registrations with characters,
// skill manager and sectors stay; the destructor ends those itself.
void CContext::Reset() {
    if (IsPortalRegistered()) {
        // A portal context that went first is not touched.
        if (m_portal && m_portal == PortalModelContext())
            m_portal->RemoveNotify(this);
        m_portal = nullptr;
        m_flags &= ~BIT_PORTAL_REGISTERED;
    }
    // The floor changers let go of their end markers before those go.
    if (auto* layout = dynamic_cast<MapLayoutClient::CContext*>(MapLayoutClientContext()))
        layout->FloorChangers().Clear();
    m_agentMarkers.clear();
    m_positionMarkers.clear();
    m_clientAgentMarkers.clear();
    m_clientMarkers.clear();
    m_subRegionMarkers.clear();
}

// Stores a server marker on an agent; agent 0 is refused. The same marker id is not checked for,
// so each call adds another entry.
bool CContext::AddAgentMarker(const ServerMarker& m, AgentId agent) {
    if (!agent) {
        LogPrintf(LOG_ERROR, "Marker: agent marker %u without an agent dropped", m.markerId);
        return false;
    }
    CMarker* oldTop = TopOf(agent);
    CMarker* oldBang = BangOf(agent);
    auto it = std::lower_bound(m_agentMarkers.begin(), m_agentMarkers.end(), agent,
                               [](const AgentRecord& r, AgentId id) { return r.agent < id; });
    if (it == m_agentMarkers.end() || it->agent != agent)
        it = m_agentMarkers.insert(it, AgentRecord{agent, {}});
    // Types are ordered as signed numbers, so 0xFFFFFFFF counts as -1 and comes before type 0.
    const int32_t type = static_cast<int32_t>(m.markerType);
    // Among equal types the newest goes in front: a new type 3 in a list of 1, 3, 3 lands at index
    // 1. If it reaches index 0, it becomes the agent's top marker.
    auto at = std::lower_bound(it->entries.begin(), it->entries.end(), type,
                               [](const AgentEntry& e, int32_t t) { return e.markerType < t; });
    MarkerInit init;
    init.agentId = agent;
    init.dataId = m.dataId;
    init.floor = m.floor;
    init.flags = m.flags;
    init.markerDef = m.markerDef;
    init.name = m.name;
    init.markerType = m.markerType;
    memcpy(init.position, m.position, sizeof(init.position));
    CMarker* marker = it->entries.insert(at, AgentEntry{std::make_unique<CMarker>(this, init), m.markerId, type})
                          ->marker.get();
    // Set before the report, so a listener that gets OnMarkerAdded finds the color in place.
    marker->SetColor(m.color);
    ReportChange(oldTop, TopOf(agent), oldBang, BangOf(agent));
    return true;
}

// Position markers are sorted by id, which the binary searches in RemoveMarker, FindMarker and
// MoveMarker need. An unknown coordinate type is dropped before anything is stored.
bool CContext::AddPositionMarker(const ServerMarker& m, uint32_t coordType, float rotation, uint32_t subRegionId) {
    if (coordType >= MarkerCommon::MARKER_COORD_TYPES) {
        LogPrintf(LOG_ERROR, "Marker: position marker %u of coordinate type %u dropped", m.markerId, coordType);
        return false;
    }
    MarkerInit init;
    init.dataId = m.dataId;
    init.coordType = coordType;
    init.floor = m.floor;
    init.flags = m.flags;
    init.markerDef = m.markerDef;
    init.name = m.name;
    init.rotation = rotation;
    init.subRegionId = subRegionId;
    init.markerType = m.markerType;
    memcpy(init.position, m.position, sizeof(init.position));
    auto at = std::lower_bound(m_positionMarkers.begin(), m_positionMarkers.end(), m.markerId,
                               [](const PositionEntry& e, uint32_t id) { return e.markerId < id; });
    CMarker* marker =
        m_positionMarkers.insert(at, PositionEntry{m.markerId, std::make_unique<CMarker>(this, init)})->marker.get();
    marker->SetColor(m.color);
    // A position marker competes with no other, so it is reported as newly shown with nothing
    // before it.
    ReportChange(nullptr, marker, nullptr, nullptr);
    return true;
}

// Agent 0 selects the position markers; any other agent limits the search to its own server
// markers. Client markers cannot be removed this way.
bool CContext::RemoveMarker(AgentId agent, uint32_t markerId) {
    if (agent) {
        AgentRecord* record = FindAgent(agent);
        auto it = record ? std::find_if(record->entries.begin(), record->entries.end(),
                                        [markerId](const AgentEntry& e) { return e.markerId == markerId; })
                         : decltype(record->entries.begin()){};
        if (!record || it == record->entries.end()) {
            LogPrintf(LOG_ERROR, "Marker: removal of unknown marker %u of agent %u dropped", markerId, agent);
            return false;
        }
        CMarker* oldTop = TopOf(agent);
        CMarker* oldBang = BangOf(agent);
        std::unique_ptr<CMarker> removed = std::move(it->marker);
        record->entries.erase(it);
        // The record goes before TopOf and BangOf are asked again, and NextMarker never meets an
        // empty one.
        if (record->entries.empty())
            m_agentMarkers.erase(m_agentMarkers.begin() + (record - m_agentMarkers.data()));
        // The freed marker is reported before it goes.
        ReportChange(oldTop, TopOf(agent), oldBang, BangOf(agent));
        return true;
    }
    auto it = std::lower_bound(m_positionMarkers.begin(), m_positionMarkers.end(), markerId,
                               [](const PositionEntry& e, uint32_t id) { return e.markerId < id; });
    if (it == m_positionMarkers.end() || it->markerId != markerId) {
        LogPrintf(LOG_ERROR, "Marker: removal of unknown position marker %u dropped", markerId);
        return false;
    }
    std::unique_ptr<CMarker> removed = std::move(it->marker);
    m_positionMarkers.erase(it);
    ReportChange(removed.get(), nullptr, nullptr, nullptr);
    return true;
}

// The position markers are searched first and win if an agent marker has the same id. The agent
// lists are sorted by type, not by id, so they have to be walked.
CMarker* CContext::FindMarker(uint32_t markerId) {
    auto it = std::lower_bound(m_positionMarkers.begin(), m_positionMarkers.end(), markerId,
                               [](const PositionEntry& e, uint32_t id) { return e.markerId < id; });
    if (it != m_positionMarkers.end() && it->markerId == markerId)
        return it->marker.get();
    for (AgentRecord& record : m_agentMarkers)
        for (AgentEntry& entry : record.entries)
            if (entry.markerId == markerId)
                return entry.marker.get();
    return nullptr;
}

// The jump argument matters for position markers alone: 0 lets the marker glide to the place, any
// other value puts it there at once. A marker on an agent is set directly, as GetPosition prefers
// the agent's own position anyway.
bool CContext::MoveMarker(uint32_t markerId, AgentId agent, const float position[3], uint8_t jump) {
    if (agent) {
        AgentRecord* record = FindAgent(agent);
        if (record)
            for (AgentEntry& entry : record->entries)
                if (entry.markerId == markerId) {
                    entry.marker->SetPosition(position);
                    return true;
                }
        LogPrintf(LOG_ERROR, "Marker: move of unknown marker %u of agent %u dropped", markerId, agent);
        return false;
    }
    auto it = std::lower_bound(m_positionMarkers.begin(), m_positionMarkers.end(), markerId,
                               [](const PositionEntry& e, uint32_t id) { return e.markerId < id; });
    if (it == m_positionMarkers.end() || it->markerId != markerId) {
        LogPrintf(LOG_ERROR, "Marker: move of unknown position marker %u dropped", markerId);
        return false;
    }
    if (jump == 0)
        it->marker->SetTarget(position);
    else
        it->marker->SetPosition(position);
    return true;
}

bool CContext::SetMarkerFloor(uint32_t markerId, int32_t floor) {
    CMarker* marker = FindMarker(markerId);
    if (!marker)
        return false;
    marker->SetFloor(floor);
    return true;
}

// Keeps the context registered with at most one character. The same character again is a no-op, so
// it is never registered twice.
void CContext::Follow(CharClient::ICharacter* character) {
    if (character == m_followed)
        return;
    if (m_followed)
        m_followed->RemoveNotify(this);
    m_followed = character;
    if (m_followed)
        m_followed->AddNotify(this);
}

// The argument is not used; the character is read from the character context, so the current one
// is followed.
void CContext::OnControlledCharacterChanged(CharClient::CCharacter*) {
    Follow(m_characters ? m_characters->GetControlledCharacter() : nullptr);
}

void CContext::OnControlledPlayerChanged(CharClient::CPlayer*) {
    CharClient::CPlayer* player = m_characters ? m_characters->GetControlledPlayer() : nullptr;
    // Without a player the markers built for the previous one stay until the next player arrives.
    if (!player)
        return;
    BuildSubRegionMarkers(*player);
    BuildChallengeMarkers(*player);
}

void CContext::OnDisplayOptionsChanged(CharClient::ICharacter* character) {
    // Display options of characters other than the followed one do not matter here.
    if (character == m_followed)
        Reannounce();
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_followed)
        return;
    // The pointer must be cleared now, or the next Follow would call RemoveNotify on a destroyed
    // character.
    m_followed->RemoveNotify(this);
    m_followed = nullptr;
}

// Tells every shown marker as removed and added again, so listeners can decide afresh how to show
// it. Tag and bang reports are not repeated.
void CContext::Reannounce() {
    std::vector<IMarker*> shown;
    uint32_t iterator = 0;
    // Gathered first, so that no listener runs while the iterator is still walking the lists.
    while (IMarker* marker = NextMarker(iterator))
        shown.push_back(marker);
    for (IMarker* marker : shown) {
        Tell(&IMarkerNotify::OnMarkerRemoved, marker);
        Tell(&IMarkerNotify::OnMarkerAdded, marker);
    }
}

namespace {

// Hands the create and destroy functions to the marker slot and registers the messages. The
// context itself is not made here, and there is no exit function to return.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_MARKER_CLIENT, MarkerClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_MARKER_CLIENT, MarkerClientContextDestroy);
    MarkerClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_MARKER, "Game.Marker.Client", Startup);

}  // namespace

}  // namespace MarkerClient

void* MarkerClientContextCreate() {
    // The cast to IContext comes before the pointer turns into void*. A class with several bases
    // can have a different address for each, so whoever reads the slot must get exactly this one.
    return static_cast<MarkerClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, MarkerClient::MARKER_MEM_CATEGORY, MarkerClient::CContext)());
}

void MarkerClientContextDestroy(void* context) {
    // Modules destroyed after this one find no context.
    if (PropContext* prop = PropContextGet(); prop && prop->slot[PROP_SLOT_MARKER_CLIENT] == context)
        prop->slot[PROP_SLOT_MARKER_CLIENT] = nullptr;
    // Undoes the casts of MarkerClientContextCreate in reverse: void* to IContext first, then to
    // CContext. Going straight to CContext could give a wrong address.
    MemDelete(static_cast<MarkerClient::CContext*>(static_cast<MarkerClient::IContext*>(context)));
}
