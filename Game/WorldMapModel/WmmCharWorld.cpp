/*
 * Adapts the game's client contexts to the world map model: it answers the model's questions about
 * characters, markers, gadgets, events and the map layout, and passes their changes on to it. The
 * constructor registers with the contexts that exist and picks up what they already hold; the
 * destructor undoes this for contexts still in their slots. Modules that may appear later are
 * followed again when a query needs them. Markers have ids given out here, and a marker is read
 * through its id after checking that its context still lists it. WmmCharWorldCreate and
 * WmmCharWorldDestroy own the one instance.
 */
#include "Game/WorldMapModel/WmmCharWorld.h"

#include "Game/Content/ContentDefs.h"
#include "Services/File3/FileArchive.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/ContentContext.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/MapLayout/MlCliContext.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Marker/MkrCliFilter.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/WorldMapModel/WmmContext.h"

#include <algorithm>

namespace WorldMapModel {

namespace {

// Without an agent the position is left untouched, so callers must check the result before using
// it.
bool AgentPosition(Agent::IAgent* agent, Vec3* position) {
    if (!agent)
        return false;
    Point3f at;
    agent->GetPosition(&at);
    *position = Vec3{at.x, at.y, at.z};
    return true;
}

}  // namespace

CCharWorld::CCharWorld(CharClient::CContext* characters, CContext* model, PortalClient::IContext* portal)
    : m_characters(characters), m_model(model), m_party(portal, model) {
    m_characters->AddNotify(this);
    // Characters created before the adaptor are picked up by this walk; later ones come through
    // OnCharacterCreated.
    uint32_t iterator = 0;
    while (CharClient::CCharacter* character = m_characters->CharacterEnum(&iterator))
        Watch(character);
    FollowCrafting();
    m_markers = MarkerClientContext();
    if (m_markers)
        m_markers->AddNotify(this);
    FollowEvents();
    m_gadgets = GadgetClientContext();
    if (m_gadgets) {
        m_gadgets->AddNotify(this);
        // Gadgets that already exist are followed here, since OnGadgetCreated covers those that
        // come later.
        uint32_t index = 0;
        while (GadgetClient::IGadget* gadget = m_gadgets->GetNextGadget(index))
            FollowGadget(gadget);
    }
    FollowLayoutModules();
}

CCharWorld::~CCharWorld() {
    // A context destroyed before the adaptor has left its slot.
    if (m_markers && MarkerClientContext() == m_markers)
        m_markers->RemoveNotify(this);
    if (m_events && EventClientContext() == m_events)
        m_events->RemoveNotify(this);
    // The followed gadgets are touched under the same condition as their context. LeaveGadget
    // erases the entry it is given, so the loop ends.
    if (m_gadgets && GadgetClientContext() == m_gadgets) {
        m_gadgets->RemoveNotify(this);
        while (!m_followedGadgets.empty())
            LeaveGadget(m_followedGadgets.back());
    }
    if (m_sectors && SectorClientContext() == m_sectors)
        m_sectors->RemoveNotify(&m_sectorFollower);
    if (m_points && PointOfInterestClientContext() == m_points)
        m_points->RemoveNotify(&m_poiFollower);
    if (m_instance && InstanceClientContext() == m_instance)
        m_instance->RemoveNotify(&m_instanceFollower);
    // No slot has to be compared here, because OnCraftingMgrDestroyed clears the pointer when the
    // manager goes first.
    if (m_crafting)
        m_crafting->RemoveNotify(this);
    while (!m_watched.empty())
        Unwatch(m_watched.back());
    m_characters->RemoveNotify(this);
}

bool CCharWorld::IsWatching(const CharClient::ICharacter* character) const {
    return std::find(m_watched.begin(), m_watched.end(), character) != m_watched.end();
}

// Registers once per character, however often one is reported, so that a single RemoveNotify in
// Unwatch is enough.
void CCharWorld::Watch(CharClient::ICharacter* character) {
    if (IsWatching(character))
        return;
    character->AddNotify(this);
    m_watched.push_back(character);
}

// An unknown character is ignored, which lets both the context's report and the character's own
// OnDestroy lead here.
void CCharWorld::Unwatch(CharClient::ICharacter* character) {
    auto iter = std::find(m_watched.begin(), m_watched.end(), character);
    if (iter == m_watched.end())
        return;
    m_watched.erase(iter);
    character->RemoveNotify(this);
}

// Fails without a controlled character or while it has no agent; both outputs are then unchanged.
bool CCharWorld::GetControlled(uint32_t* agentId, Vec3* position) {
    CharClient::CCharacter* controlled = m_characters->GetControlledCharacter();
    if (!controlled || !AgentPosition(controlled->GetAgent(), position))
        return false;
    *agentId = controlled->GetAgentId();
    return true;
}

// Keeps the horizontal part of the facing and drops z. The vector is not normalized again, so it
// is shorter than the full one when the agent looks up or down.
bool CCharWorld::GetControlledFacing(Vec2* facing) {
    CharClient::CCharacter* controlled = m_characters->GetControlledCharacter();
    Agent::IAgent* agent = controlled ? controlled->GetAgent() : nullptr;
    if (!agent)
        return false;
    Vec3 direction;
    agent->GetFacing(&direction);
    *facing = {direction.x, direction.y};
    return true;
}

// Without a controlled player the mask is 0, no disciplines.
uint32_t CCharWorld::GetActiveDisciplines() {
    CharClient::CPlayer* player = m_characters->GetControlledPlayer();
    return player ? player->GetCraftingMgr()->GetActiveDisciplines() : 0;
}

// The character can exist before its stats do, so a missing level is reported as false and not as
// level 0.
bool CCharWorld::GetControlledLevel(uint32_t* level) {
    const CharClient::CCharacter* controlled = m_characters->GetControlledCharacter();
    const CharClient::CCoreStats* stats = controlled ? controlled->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    *level = stats->GetLevel();
    return true;
}

bool CCharWorld::GetAgentPosition(uint32_t agentId, Vec3* position) {
    CharClient::CCharacter* character = m_characters->CharacterFind(agentId);
    return character && AgentPosition(character->GetAgent(), position);
}

// An unknown agent gives default facts with exists unset, so callers need no separate lookup
// first.
CharacterFacts CCharWorld::GetCharacter(uint32_t agentId) {
    CharacterFacts facts;
    const CharClient::CCharacter* character = m_characters->CharacterFind(agentId);
    if (!character)
        return facts;
    // The context names its controlled character before the character
    // learns it, so the context is asked.
    const CharClient::CCharacter* controlled = m_characters->GetControlledCharacter();
    facts.exists = true;
    facts.isControlled = character == controlled;
    facts.isPlayer = character->IsPlayer();
    // Both sides are compared as ICharacter pointers, because a cast between a class and its base
    // may change the address.
    facts.ownedByControlled =
        controlled && character->HasOwner() &&
        character->GetOwner() == static_cast<const CharClient::ICharacter*>(controlled);
    facts.attitude = character->GetAttitudeTowardControlled();
    return facts;
}

void CCharWorld::EnumCharacters(std::vector<uint32_t>* agentIds) {
    agentIds->clear();
    uint32_t iterator = 0;
    while (CharClient::CCharacter* character = m_characters->CharacterEnum(&iterator))
        agentIds->push_back(character->GetAgentId());
}

bool CCharWorld::IsDemo() {
    return CharClient::CharHost()->IsDemo();
}

// True in a running PvP game or on a TvT map. The map's kind is asked after a map definition is
// known to exist.
bool CCharWorld::IsPvp() {
    const PvpClient::IContext* pvp = PvpClientContext();
    if (pvp && pvp->IsInGame())
        return true;
    return MissionGetMapDef() && MissionIsTvtMap();
}

// The outline is cleared before anything can fail, so false comes with an empty one. Following the
// modules first makes sure that a later boundary change reaches the model through
// CInstanceFollower.
bool CCharWorld::GetInstanceBoundary(std::vector<Vec2>* outline) {
    outline->clear();
    FollowLayoutModules();
    const InstanceClient::IContext* instance = InstanceClientContext();
    if (!instance || !instance->HasInstanceBoundary())
        return false;
    for (const InstanceClient::InstanceBoundaryPoint& point : instance->GetInstanceBoundary())
        outline->push_back({point.x, point.y});
    return true;
}

// Without a controlled character no marker is looked up and the filter rule gets null. The rule is
// given the address of this function's own copy of the mask, so the caller's value cannot change.
bool CCharWorld::IsMarkerFiltered(uint32_t markerId, uint32_t disciplines) {
    MarkerClient::IMarker* marker = m_characters->GetControlledCharacter() ? FindMarker(markerId) : nullptr;
    // The stats, the player and the map come with the server's messages: one
    // not there yet filters nothing.
    const char* missing = nullptr;
    const bool filtered = MarkerIsFilteredForControlled(m_characters, marker, &disciplines, &missing);
    if (missing)
        LogPrintf(LOG_ERROR, "World map: marker %u shown unfiltered without the controlled character's %s", markerId,
                  missing);
    return filtered;
}

// Watching does not depend on the map being open: a character that arrives while it is closed must
// still be in m_watched for later changes of control.
void CCharWorld::OnCharacterCreated(CharClient::CCharacter* character) {
    Watch(character);
    if (m_model->IsOpen())
        m_model->OnCharacterCreated(character->GetAgentId());
}

// Drops the watch first, so a later OnDestroy from the same character finds nothing to do and the
// model is told once.
void CCharWorld::OnCharacterDestroyed(CharClient::CCharacter* character) {
    Unwatch(character);
    if (m_model->IsOpen())
        m_model->OnCharacterDestroyed(character->GetAgentId());
}

void CCharWorld::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    // The rules measure every character against the controlled one: a
    // character that is now shown gets its object, and the one that gave
    // up control loses its object unless the rules still show it.
    if (!m_model->IsOpen())
        return;
    // A previous character that has been destroyed is no longer watched, so this check also keeps
    // its pointer from being read.
    if (previous && IsWatching(previous)) {
        const bool demo = IsDemo(), pvp = IsPvp();
        if (!WmmIsCharacterShown(GetCharacter(previous->GetAgentId()), demo, pvp))
            m_model->RemoveAgentModelById(previous->GetAgentId());
    }
    // Walks a copy, so a change to m_watched during the model's calls cannot invalidate the loop.
    for (CharClient::ICharacter* character : std::vector<CharClient::ICharacter*>(m_watched))
        m_model->OnCharacterCreated(character->GetAgentId());
    // Map levels are judged against the new character's level.
    m_model->UpdateMapLabelColors();
}

// Moves the registration to the current player's crafting manager. The same manager returns early,
// which avoids a second registration; no player means no manager, and the old one is left.
void CCharWorld::FollowCrafting() {
    CharClient::CPlayer* player = m_characters->GetControlledPlayer();
    CharClient::CCraftingMgr* crafting = player ? player->GetCraftingMgr() : nullptr;
    if (crafting == m_crafting)
        return;
    if (m_crafting)
        m_crafting->RemoveNotify(this);
    m_crafting = crafting;
    if (m_crafting)
        m_crafting->AddNotify(this);
}

// The crafting manager belongs to the player, so it is followed anew even while the map is closed.
// The label colors are updated only for an open map.
void CCharWorld::OnControlledPlayerChanged(CharClient::CPlayer* previous) {
    (void)previous;
    FollowCrafting();
    if (m_model->IsOpen())
        m_model->UpdateMapLabelColors();
}

// A report from a manager other than the followed one says nothing about the controlled player and
// is dropped.
void CCharWorld::OnActiveDisciplinesChanged(CharClient::CCraftingMgr* mgr, uint32_t oldMask) {
    if (mgr == m_crafting && m_model->IsOpen())
        m_model->OnActiveDisciplinesChanged(oldMask);
}

// The pointer has to be cleared here, or FollowCrafting and the destructor would later call a
// manager that no longer exists.
void CCharWorld::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    if (mgr != m_crafting)
        return;
    m_crafting->RemoveNotify(this);
    m_crafting = nullptr;
}

void CCharWorld::OnAttitudeChanged(CharClient::ICharacter* character, uint32_t attitude) {
    // Attitude decides only for player characters in PvP play; elsewhere
    // an attitude of 0 would give every neutral character an object.
    if (m_model->IsOpen() && IsPvp() && character->IsPlayer())
        m_model->OnAttitudeChanged(character->GetAgentId(), attitude);
}

void CCharWorld::OnDestroy(CharClient::ICharacter* character) {
    // A character the context did not report leaving.
    if (IsWatching(character)) {
        // Had OnCharacterDestroyed run first, the character would be unwatched and this branch
        // skipped, so the model hears of the loss once.
        Unwatch(character);
        if (m_model->IsOpen())
            m_model->OnCharacterDestroyed(character->GetAgentId());
    }
}

}  // namespace WorldMapModel

namespace {

WorldMapModel::CCharWorld* s_charWorld = nullptr;

}  // namespace

// The character context must already exist, as the constructor registers with it at once. A second
// call keeps the first adaptor.
void WmmCharWorldCreate() {
    ASSERTMSG(!s_charWorld, "!s_charWorld");
    if (s_charWorld)
        return;
    s_charWorld = new WorldMapModel::CCharWorld(CharClientContext(), WorldMapModel::WmmContext(), PortalModelContext());
    WmmWorldSet(s_charWorld);
}

void WmmCharWorldDestroy() {
    if (!s_charWorld)
        return;
    // The slot is emptied before the delete so that WmmWorld does not return a deleted adaptor,
    // and only if it still holds this one: another world set since then stays.
    if (WmmWorld() == s_charWorld)
        WmmWorldSet(nullptr);
    delete s_charWorld;
    s_charWorld = nullptr;
}

namespace WorldMapModel {

// Gives a marker the same id for as long as it is known. With add set, a new marker takes the next
// number: if that is 5, it gets 5, the counter moves to 6 and asking again returns 5. With add
// unset, an unknown marker gives 0, which callers take as "no id"; null gives 0 either way.
uint32_t CCharWorld::MarkerId(MarkerClient::IMarker* marker, bool add) {
    for (const auto& [known, id] : m_markerIds)
        if (known == marker)
            return id;
    if (!add || !marker)
        return 0;
    m_markerIds.emplace_back(marker, m_nextMarkerId);
    return m_nextMarkerId++;
}

// Until the context is seen to list it, the stored pointer is compared but not dereferenced, since
// the marker behind it may be gone.
MarkerClient::IMarker* CCharWorld::FindMarker(uint32_t markerId) const {
    MarkerClient::IMarker* found = nullptr;
    for (const auto& [marker, id] : m_markerIds)
        if (id == markerId)
            found = marker;
    // The context's reset frees its markers without a word: only a marker it
    // still lists is read.
    MarkerClient::IContext* context = found ? MarkerClientContext() : nullptr;
    if (!context)
        return nullptr;
    uint32_t iterator = 0;
    while (MarkerClient::IMarker* marker = context->NextMarker(iterator))
        if (marker == found)
            return found;
    return nullptr;
}

// Ids of known markers survive the walk, so the model's ids stay usable. If A has 1 and B has 2,
// the next id is 3 and the context lists B and C, the result is 2 and 3 and A is forgotten. The
// old table is replaced after the walk because MarkerId searches it during the walk. Without a
// context the result is empty and the table is kept.
void CCharWorld::EnumMarkers(std::vector<uint32_t>* markerIds) {
    markerIds->clear();
    MarkerClient::IContext* context = MarkerClientContext();
    if (!context)
        return;
    std::vector<std::pair<MarkerClient::IMarker*, uint32_t>> listed;
    uint32_t iterator = 0;
    while (MarkerClient::IMarker* marker = context->NextMarker(iterator)) {
        markerIds->push_back(MarkerId(marker, true));
        listed.emplace_back(marker, markerIds->back());
    }
    // Ids of markers the context no longer lists are forgotten.
    m_markerIds = std::move(listed);
}

// Copies the marker's state into plain facts. An id that is unknown, or whose marker the context
// no longer lists, gives default facts with exists unset.
MarkerFacts CCharWorld::GetMarker(uint32_t markerId) {
    MarkerFacts facts;
    MarkerClient::IMarker* marker = FindMarker(markerId);
    if (!marker)
        return facts;
    facts.exists = true;
    facts.marker = marker;
    facts.kind = marker->GetMarkerType();
    // A task region's markers belong to the region.
    facts.ownerId = marker->IsTaskRegionMarker() ? marker->GetTaskRegionId() : marker->GetAgentId();
    facts.coordType = marker->GetCoordType();
    float position[3];
    marker->GetPosition(position);
    facts.position = {position[0], position[1], position[2]};
    facts.rotationDegrees = marker->GetRotation();
    facts.floor = static_cast<uint32_t>(marker->GetFloor());
    facts.flags = marker->GetFlags();
    facts.hidden = marker->IsHidden();
    facts.hiddenOnMap = marker->IsHiddenOrFlag2();
    facts.hiddenOnCompass = marker->IsHiddenOrFlag4();
    facts.eventId = marker->GetEventId();
    facts.clientType = marker->GetClientMarkerType();
    const wchar* name = marker->GetName();
    // An empty name counts as no text, the same as a null one.
    facts.hasText = name && *name;
    facts.escortLocation = marker->IsEventEscortLocation();
    facts.offersDirection = marker->IsMarkerType0Or1Or10();
    if (const Content::CMarkerDef* def = marker->GetMarkerDef()) {
        // The definition names its icon by a file-id path.
        const Content::NameKey icon = def->GetFileIcon();
        // A definition without an icon path gives file id 0.
        facts.iconFileId = icon.str ? FileConvertPathToId(icon.str, nullptr) : 0;
        facts.defFlags = def->GetFlags();
        const int32_t* dims = def->GetDimsTexture();
        // Both sides must be positive, or the default size stays; this also keeps a negative value
        // from becoming a huge unsigned one.
        if (dims[0] > 0 && dims[1] > 0)
            facts.iconSize[0] = static_cast<uint32_t>(dims[0]), facts.iconSize[1] = static_cast<uint32_t>(dims[1]);
    }
    return facts;
}

namespace {

// Returns 0 for a gadget without an agent. Callers treat 0 as "no id" and skip the gadget, as the
// model knows gadgets by agent id.
uint32_t GadgetAgentId(GadgetClient::IGadget* gadget) {
    Agent::IAgent* agent = gadget ? gadget->GetAgent() : nullptr;
    return agent ? agent->GetAgentId() : 0;
}

}  // namespace

void CCharWorld::EnumGadgets(std::vector<uint32_t>* agentIds) {
    agentIds->clear();
    GadgetClient::IContext* gadgets = GadgetClientContext();
    if (!gadgets)
        return;
    uint32_t index = 0;
    while (GadgetClient::IGadget* gadget = gadgets->GetNextGadget(index))
        if (const uint32_t id = GadgetAgentId(gadget))
            agentIds->push_back(id);
}

// An agent id of 0 is not looked up, matching GadgetAgentId. The gather type is filled in for
// resource nodes; other gadgets keep the default.
GadgetFacts CCharWorld::GetGadget(uint32_t agentId) {
    GadgetFacts facts;
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets && agentId ? gadgets->GetGadget(agentId) : nullptr;
    if (!gadget)
        return facts;
    facts.exists = true;
    facts.type = gadget->GetType();
    if (GadgetClient::IGadgetResourceNode* node = gadget->AsResourceNode())
        facts.gatherType = node->GetGatherType();
    facts.active = gadget->CanInteract();
    gadget->GetPosition(facts.position);
    return facts;
}

// A new gadget counts as revealed, so one path adds it to the model. Following comes first and
// applies to resource nodes alone, while the model is told of each gadget with an agent.
void CCharWorld::OnGadgetCreated(GadgetClient::IGadget* gadget) {
    FollowGadget(gadget);
    OnGadgetRevealed(gadget);
}

// The mirror of creation: the follower is taken off, then the model removes the gadget as if it
// had been concealed.
void CCharWorld::OnGadgetDeleted(GadgetClient::IGadget* gadget) {
    LeaveGadget(gadget);
    OnGadgetConcealed(gadget);
}

// A resource node hidden from the player leaves the map until it shows again.
void CCharWorld::OnGadgetConcealed(GadgetClient::IGadget* gadget) {
    if (const uint32_t id = GadgetAgentId(gadget); id && m_model)
        m_model->OnGadgetRemoved(id);
}

void CCharWorld::OnGadgetRevealed(GadgetClient::IGadget* gadget) {
    if (const uint32_t id = GadgetAgentId(gadget); id && m_model)
        m_model->OnGadgetAdded(id);
}

// Only resource nodes get the follower. The search prevents a second registration, which
// LeaveGadget's single RemoveNotify would not undo.
void CCharWorld::FollowGadget(GadgetClient::IGadget* gadget) {
    if (!gadget || !gadget->AsResourceNode())
        return;
    if (std::find(m_followedGadgets.begin(), m_followedGadgets.end(), gadget) != m_followedGadgets.end())
        return;
    gadget->AddNotify(&m_gadgetFollower);
    m_followedGadgets.push_back(gadget);
}

// Does nothing for a gadget that is not followed, so the context's delete and the gadget's own
// destruction can arrive in either order.
void CCharWorld::LeaveGadget(GadgetClient::IGadget* gadget) {
    const auto found = std::find(m_followedGadgets.begin(), m_followedGadgets.end(), gadget);
    if (found == m_followedGadgets.end())
        return;
    gadget->RemoveNotify(&m_gadgetFollower);
    m_followedGadgets.erase(found);
}

void CCharWorld::CGadgetFollower::OnGadgetUpdated(GadgetClient::IGadget* gadget) {
    if (const uint32_t id = GadgetAgentId(gadget); id && m_world->m_model)
        m_world->m_model->OnGadgetChanged(id);
}

// Ends the registration without telling the model; its removal goes through OnGadgetDeleted.
void CCharWorld::CGadgetFollower::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    m_world->LeaveGadget(gadget);
}

// The event context may not exist when the adaptor is built, so GetEventState calls this again.
// Once one is followed, further calls do nothing until OnEventsReset.
void CCharWorld::FollowEvents() {
    if (m_events)
        return;
    m_events = EventClientContext();
    if (m_events)
        m_events->AddNotify(this);
}

// Clearing the pointer lets the next FollowEvents attach to whatever context is then in the slot.
void CCharWorld::OnEventsReset() {
    if (m_events)
        m_events->RemoveNotify(this);
    m_events = nullptr;
}

// Returns false and leaves the state alone when there is no event context or it does not know the
// event.
bool CCharWorld::GetEventState(uint32_t eventId, uint32_t* state) {
    FollowEvents();
    EventClient::IContext* events = EventClientContext();
    EventClient::IEvent* event = events ? events->GetEvent(eventId) : nullptr;
    if (!event)
        return false;
    *state = event->GetState();
    return true;
}

bool CCharWorld::IsEventActive(uint32_t eventId) {
    uint32_t state = 0;
    return GetEventState(eventId, &state) && state == EventClient::EVENT_STATE_ACTIVE;
}

// A marker not seen before gets its id here, so the ids returned can be passed to GetMarker like
// those from EnumMarkers.
void CCharWorld::EnumEventMarkers(uint32_t eventId, std::vector<uint32_t>* markerIds) {
    markerIds->clear();
    MarkerClient::IContext* context = MarkerClientContext();
    if (!context)
        return;
    std::vector<MarkerClient::IMarker*> markers;
    context->GetEventMarkers(eventId, &markers);
    for (MarkerClient::IMarker* marker : markers)
        markerIds->push_back(MarkerId(marker, true));
}

// Collects the events that this event's objectives refer to. An objective of the event-status type
// adds one id per entry, so two entries add two ids; other types and objectives not found add
// none. Repeated keys are kept.
void CCharWorld::EnumLinkedEvents(uint32_t eventId, std::vector<uint32_t>* eventIds) {
    eventIds->clear();
    EventClient::IContext* events = EventClientContext();
    EventClient::IEvent* event = events ? events->GetEvent(eventId) : nullptr;
    ObjectiveClient::IContext* objectives = ObjectiveClientContext();
    if (!event || !objectives)
        return;
    for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i) {
        ObjectiveClient::IObjective* objective = objectives->GetObjective(event->GetObjective(i));
        const ObjectiveClient::IObjectiveEventStatus* status =
            objective && objective->GetType() == ObjectiveClient::OBJECTIVE_TYPE_EVENT_STATUS
                ? objective->GetEventStatus()
                : nullptr;
        for (uint32_t entry = 0; status && entry < status->GetEntryCount(); ++entry)
            eventIds->push_back(status->GetEntryKey(entry));
    }
}

void CCharWorld::OnEventStateChanged(EventClient::IEvent* event, uint32_t oldState, uint32_t newState) {
    (void)oldState, (void)newState;
    // The model gets the event's key without the states; the current one can be asked for through
    // GetEventState.
    if (event && m_model)
        m_model->OnEventChanged(event->GetEventKey());
}

// Reports each known marker as removed by id alone, without reading the marker. Clearing m_markers
// keeps the destructor from calling the context that has gone.
void CCharWorld::OnMarkerContextDestroyed() {
    for (const auto& entry : m_markerIds)
        if (m_model)
            m_model->OnMarkerRemoved(entry.second);
    m_markerIds.clear();
    m_markers = nullptr;
}

void CCharWorld::OnMarkerAdded(MarkerClient::IMarker* marker) {
    const uint32_t id = MarkerId(marker, true);
    if (m_model)
        m_model->OnMarkerAdded(id);
}

void CCharWorld::OnMarkerRemoved(MarkerClient::IMarker* marker) {
    // Looked up without adding, so a marker the model was not told about does not get an id just
    // to be removed.
    const uint32_t id = MarkerId(marker, false);
    if (!id)
        return;
    if (m_model)
        m_model->OnMarkerRemoved(id);
    // The entry goes after the model's call, so the id is still in the table while the model
    // handles the removal.
    std::erase_if(m_markerIds, [marker](const auto& entry) { return entry.first == marker; });
}

// The previous floor is passed along because GetMarker can give just the current one.
void CCharWorld::OnMarkerFloorChanged(MarkerClient::IMarker* marker, int32_t previousFloor) {
    if (const uint32_t id = MarkerId(marker, false); id && m_model)
        m_model->OnMarkerFloorChanged(id, static_cast<uint32_t>(previousFloor));
}

// The earlier flags are dropped; the model gets the id and can read the present flags through
// GetMarker.
void CCharWorld::OnMarkerFlagsChanged(MarkerClient::IMarker* marker, uint32_t previousFlags) {
    (void)previousFlags;
    if (const uint32_t id = MarkerId(marker, false); id && m_model)
        m_model->OnMarkerFlagsChanged(id);
}

void CCharWorld::OnMarkerColorChanged(MarkerClient::IMarker* marker, const MarkerClient::MarkerColor& color) {
    (void)color;
    if (const uint32_t id = MarkerId(marker, false); id && m_model)
        m_model->OnMarkerColorChanged(id);
}

// The map layout and the modules that reveal its places.

void CCharWorld::FollowLayoutModules() {
    // Runs in the constructor and again from queries that need these modules, so one created after
    // the adaptor is picked up at the next question. Comparing pointers avoids registering twice
    // with the same context.
    if (SectorClient::IContext* sectors = SectorClientContext(); sectors && sectors != m_sectors) {
        m_sectors = sectors;
        m_sectors->AddNotify(&m_sectorFollower);
    }
    // A context that left its slot took its observers with it.
    PointOfInterestClient::IContext* points = PointOfInterestClientContext();
    if (points != m_points) {
        m_points = points;
        if (m_points)
            m_points->AddNotify(&m_poiFollower);
    }
    InstanceClient::IContext* instance = InstanceClientContext();
    if (instance != m_instance) {
        m_instance = instance;
        if (m_instance)
            m_instance->AddNotify(&m_instanceFollower);
    }
}

// A closed map has no boundary to rebuild; GetInstanceBoundary reads the current outline whenever
// it is asked.
void CCharWorld::CInstanceFollower::OnInstanceBoundaryChanged() {
    if (m_world->m_model && m_world->m_model->IsOpen())
        m_world->m_model->RebuildInstanceBoundary();
}

// The whole set of revealed sectors was replaced, so no single sector can be named and the model
// gets the general notice.
void CCharWorld::CSectorFollower::OnRevealBitsReplaced() {
    m_world->m_model->OnSectorsChanged();
}

void CCharWorld::CSectorFollower::OnSectorRevealed(const Content::CSectorDef* sectorDef, uint8_t flag) {
    (void)flag;
    // The model knows sectors by their index, the same value that IsSectorDiscovered takes.
    if (sectorDef)
        m_world->m_model->OnSectorDiscovered(SectorClient::SectorIndexOf(*sectorDef));
}

void CCharWorld::CPoiFollower::OnRevealBitsReplaced() {
    m_world->m_model->OnPointsOfInterestChanged();
}

// Points of interest are named by their definition's data id; a report without a definition is
// dropped.
void CCharWorld::CPoiFollower::OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
    (void)flag;
    if (def)
        m_world->m_model->OnPointOfInterestKnown(def->m_DataId);
}

// Returns 0 when there is no current map definition.
uint32_t CCharWorld::GetCurrentMapId() {
    const auto* map = ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return map ? map->m_DataId : 0;
}

// Fails, leaving the floor unchanged, when the content context or the map's definition is missing.
bool CCharWorld::GetMapDefaultFloor(uint32_t mapId, uint32_t* floor) {
    Content::IContext* content = ContentContext();
    const auto* map = content ? ContentDefCast<Content::CMapDef>(content->GetMapDef(mapId)) : nullptr;
    if (!map)
        return false;
    *floor = static_cast<uint32_t>(map->m_WorldMapFloorDefault);
    return true;
}

// The key holds the region and floor at a position; GetFloor takes the floor back out of it, so
// the two belong together.
uint64_t CCharWorld::GetZoneKey(const Vec3& position) {
    const float at[3] = {position.x, position.y, position.z};
    return MapLayoutGetFloorRegionKey(at, MapLayoutClient::MAP_LAYOUT_HINT_NONE);
}

uint32_t CCharWorld::GetFloor(uint64_t zoneKey) {
    uint32_t flags = 0;
    return static_cast<uint32_t>(MapLayoutFloorFromRegionKey(zoneKey, &flags));
}

// Maps a point from the map's rectangle to its rectangle on the continent. The conversion works on
// three coordinates, so z goes in as 0 and is dropped from the result. For an unknown map the
// output is not written.
bool CCharWorld::MapToContinentOf(uint32_t mapId, Vec2 position, Vec2* out) {
    const Content::CMapLayoutMap* map = MapLayoutFindLayoutMap(mapId, nullptr);
    if (!map)
        return false;
    const float world[3] = {position.x, position.y, 0.0f};
    float continent[3] = {0.0f, 0.0f, 0.0f};
    MapLayoutWorldToContinentIn(continent, world, map->m_MapRect, map->m_ContinentRectColor);
    *out = {continent[0], continent[1]};
    return true;
}

Vec2 CCharWorld::MapToContinent(Vec2 position) {
    // Starting from the input makes it the fallback: if the current map has no layout, the
    // position comes back unconverted.
    Vec2 continent = position;
    MapToContinentOf(GetCurrentMapId(), position, &continent);
    return continent;
}

// Stops at the first revealed sector. Without the sector module or a layout for the map the answer
// is false, and entries without a sector definition are skipped.
bool CCharWorld::IsAnySectorDiscovered(uint32_t mapId) {
    FollowLayoutModules();
    const Content::CMapLayoutMap* map = m_sectors ? MapLayoutFindLayoutMap(mapId, nullptr) : nullptr;
    if (!map)
        return false;
    for (uint32_t i = 0; i < map->m_Sector.count; ++i) {
        const Content::CMapLayoutSector* sector = map->m_Sector.Get(i);
        const auto* def = sector ? ContentDefCast<Content::CSectorDef>(sector->GetName()) : nullptr;
        if (def && m_sectors->IsSectorRevealed(SectorClient::SectorIndexOf(*def)))
            return true;
    }
    return false;
}

const WmmContinentLayout* CCharWorld::GetCurrentContinent() {
    FollowLayoutModules();
    // Before a map is loaded there is no continent to find.
    if (!MissionGetMapDef())
        return nullptr;
    const Content::CMapLayoutContinent* continent = MapLayoutGetCurrentContinent();
    if (!continent)
        return nullptr;
    // Each continent is converted once and found again by its content pointer on later calls.
    for (const auto& [key, built] : m_continents) {
        if (key == continent)
            return &built->layout;
    }
    // Held through a unique_ptr so that the layout keeps its address when m_continents grows;
    // pointers returned earlier stay valid.
    auto built = std::make_unique<WmmContentContinent>();
    WmmContinentFromContent(*continent, built.get());
    m_continents.emplace_back(continent, std::move(built));
    return &m_continents.back().second->layout;
}

// Undiscovered is the answer while there is no sector module.
bool CCharWorld::IsSectorDiscovered(uint32_t sectorId) {
    FollowLayoutModules();
    return m_sectors && m_sectors->IsSectorRevealed(sectorId);
}

// Likewise false until the point of interest module exists; poiId is the data id that
// OnPointOfInterestRevealed reports.
bool CCharWorld::IsPointOfInterestKnown(uint32_t poiId) {
    FollowLayoutModules();
    return m_points && m_points->IsRevealed(poiId);
}

}  // namespace WorldMapModel
