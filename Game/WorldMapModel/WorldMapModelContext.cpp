/*
 * Keeps the world map's models in one list per type, owns them, and keeps them in step with the
 * game world. Open fills the lists from world queries, the On... handlers then adjust them one
 * change at a time, and Close empties them. Listeners registered through AddNotify hear of
 * additions and removals while the map is live. Queued timers drive the trail and expire pings and
 * strokes, with the key range telling OnQueuedTimer which kind fired. One static context backs the
 * accessors at the end, though one accessor can be redirected.
 */
#include "Game/WorldMapModel/WmmContext.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace WorldMapModel {

namespace {

// Maps a stroke's local id to its timer key. OnQueuedTimer compares against the same mapping to
// find the stroke again, so both sides must go through this function.
uint32_t StrokeKey(uint32_t localId) {
    return WMM_KEY_STROKE_FIRST + localId;
}

}  // namespace

CContext::CContext() = default;

// Timers are cancelled before the models go, since a queued ping expiry carries a pointer to its
// ping. Unlike DestroyAll, this path sends no notification.
CContext::~CContext() {
    CancelAll();
    for (auto& models : m_models) {
        for (IWorldMapModel* model : models)
            delete model;
        models.clear();
    }
}

void CContext::Advance(float seconds, float unscaledSeconds) {
    (void)unscaledSeconds;
    // Zero or negative time is dropped, so models do not age while the clock stands still or steps
    // back.
    if (seconds > 0.0f)
        Update(seconds);
}

void CContext::OnEnterWorld() {
    Open();
}

void CContext::OnDisconnect() {
    Close();
}

// Takes ownership: the model is deleted by a later removal, by DestroyAll or by the destructor.
// Listeners are told once the model is in its list, so they can already find it there.
void CContext::Add(IWorldMapModel* model) {
    m_models[model->GetType()].push_back(model);
    m_notifier.Notify(&IWorldMapModelContextNotify::OnModelAdded, model);
}

// Removes in constant time by moving the last model into the gap, so order is not kept: taking
// index 1 from A, B, C, D leaves A, D, C. The index must be in range. Listeners run after the
// model has left the list but before it is deleted, so they may still read it and must drop their
// pointers then.
void CContext::RemoveAt(uint32_t type, uint32_t index) {
    std::vector<IWorldMapModel*>& models = m_models[type];
    IWorldMapModel* model = models[index];
    models[index] = models.back();
    models.pop_back();
    m_notifier.Notify(&IWorldMapModelContextNotify::OnModelRemoved, model);
    delete model;
}

// Works from the back, where RemoveAt has nothing to move, and each model gets its own removal
// notice.
void CContext::RemoveAllOf(uint32_t type) {
    while (!m_models[type].empty())
        RemoveAt(type, static_cast<uint32_t>(m_models[type].size() - 1));
}

// Returns false and deletes nothing when the model is not in the list of its type. On true the
// pointer is dangling.
bool CContext::Remove(IWorldMapModel* model) {
    std::vector<IWorldMapModel*>& models = m_models[model->GetType()];
    auto iter = std::find(models.begin(), models.end(), model);
    if (iter == models.end())
        return false;
    RemoveAt(model->GetType(), static_cast<uint32_t>(iter - models.begin()));
    return true;
}

// The downcast is unchecked: type and T must name the same kind of model, or match reads the wrong
// class. Returns the first match, or null.
template <typename T, typename P>
T* CContext::FindOf(uint32_t type, P match) {
    for (IWorldMapModel* model : m_models[type]) {
        auto* object = static_cast<T*>(model);
        if (match(object))
            return object;
    }
    return nullptr;
}

// Shows, for a limited time, a character that the normal visibility rule leaves out. Characters
// that rule already shows return early, so their lasting model never gets a time limit. A repeated
// call reuses the model and passes it the new duration.
void CContext::ShowCharacter(uint32_t agentId, uint32_t durationMs) {
    IWorld* world = WmmWorld();
    const CharacterFacts character = world->GetCharacter(agentId);
    if (!character.exists || WmmIsCharacterShown(character, world->IsDemo(), world->IsPvp()))
        return;
    CWorldMapAgent* agent = FindAgentModel(agentId);
    if (!agent)
        agent = CreateAgentModel(agentId);
    agent->ShowFor(durationMs);
}

// Only pings and strokes are advanced by frame time; trail points age in AddTrailPoint instead. A
// model's Update must not add to or remove from the list being walked, as that would invalidate
// the loop's iterators.
void CContext::Update(float elapsedSeconds) {
    for (uint32_t type : {WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_TYPE_STROKE}) {
        for (IWorldMapModel* model : m_models[type])
            model->Update(elapsedSeconds);
    }
}

// Returns WMM_ALREADY_OPEN without touching anything when already open, otherwise 0 after building
// every model the world currently calls for. Trail points, pings and strokes are not built here;
// they arrive later through timers and calls.
uint32_t CContext::Open() {
    if (IsOpen())
        return WMM_ALREADY_OPEN;
    m_flags |= WMM_BIT_OPEN;
    // Starts the trail; from here TrailTick reschedules itself for as long as the open flag stays
    // set.
    Agent::CAgentTimerQueue::Schedule(WMM_KEY_TRAIL, WMM_TRAIL_TICK_MS, nullptr);
    IWorld* world = WmmWorld();
    std::vector<uint32_t> agents;
    world->EnumCharacters(&agents);
    const bool demo = world->IsDemo(), pvp = world->IsPvp();
    for (uint32_t agentId : agents) {
        if (WmmIsCharacterShown(world->GetCharacter(agentId), demo, pvp) && !FindAgentModel(agentId))
            CreateAgentModel(agentId);
    }
    std::vector<uint32_t> gadgets;
    world->EnumGadgets(&gadgets);
    // The handler filters out gadgets that are not resource nodes and those that already have a
    // model.
    for (uint32_t agentId : gadgets)
        OnGadgetAdded(agentId);
    std::vector<uint32_t> markers;
    world->EnumMarkers(&markers);
    for (uint32_t markerId : markers)
        AddMarkerModel(markerId);
    RebuildInstanceBoundary();
    BuildLabels();
    AddPartyMembers();
    return 0;
}

void CContext::Close() {
    if (!IsOpen())
        return;
    // Cleared before the teardown, so anything that asks IsOpen during DestroyAll sees the context
    // as closed.
    m_flags &= ~WMM_BIT_OPEN;
    DestroyAll();
}

void CContext::DestroyAll() {
    // Listeners get this single notice instead of one per model, and get it while the models still
    // exist.
    m_notifier.ForEach(&IWorldMapModelContextNotify::OnModelsCleared);
    // The trail tick, ping and stroke expiries point at the objects going
    // now: none may fire on a destroyed (or reused) object.
    CancelAll();
    for (auto& models : m_models) {
        for (IWorldMapModel* model : models)
            delete model;
        models.clear();
    }
    // The trail refills from slot 0, so the slot of its oldest point must start at 0 again as
    // well.
    m_pathIndex = 0;
}

void CContext::RebuildLabels() {
    if (!IsOpen())
        return;
    RemoveAllOf(WORLD_MAP_MODEL_TYPE_LABEL);
    BuildLabels();
}

// Finds or creates the label for a layout's name and adds the floor to it. Labels are shared by
// name text: a map listed on floors 1 and 2 under one text id yields one label with both floors,
// built from the layout met first. The template lets floor, region and map layouts each reach
// their own label constructor.
template <typename L>
CWorldMapLabel* CContext::NamedLabel(uint32_t floor, const L* layout) {
    CWorldMapLabel* label = FindLabelByName(layout->nameTextId);
    if (!label) {
        label = new CWorldMapLabel(layout);
        Add(label);
    }
    label->AddFloor(floor);
    return label;
}

// Walks the continent from floors down to sectors and points of interest, adding to whatever
// labels exist. It removes nothing, so RebuildLabels clears the list first. Without a current
// continent there are no labels.
void CContext::BuildLabels() {
    IWorld* world = WmmWorld();
    const WmmContinentLayout* continent = world->GetCurrentContinent();
    if (!continent)
        return;
    const bool demo = world->IsDemo();
    const uint32_t currentMap = world->GetCurrentMapId();
    for (const WmmFloorLayout& floor : continent->floors) {
        if (floor.nameTextId)
            NamedLabel(floor.floorId, &floor);
        for (const WmmRegionLayout& region : floor.regions) {
            if (region.nameTextId)
                NamedLabel(floor.floorId, &region);
            for (const WmmMapLayout& map : region.maps) {
                const WmmMapDef* mapDef = map.mapDef;
                if (!mapDef) {
                    LogPrintf(LOG_ERROR, "WorldMapModel: a map of the continent layout has no map definition (mapDef)");
                    continue;
                }
                // In a demo a map outside the demo set is skipped together with its sectors and
                // points of interest.
                if (demo && !WmmIsDemoMap(mapDef->name))
                    continue;
                bool known = false;
                const bool labelled = WmmMapTypeLabelled(mapDef->mapType, mapDef->id == currentMap, &known);
                // An unknown map type is only logged; the labelled result still decides whether
                // the map is used.
                if (!known)
                    LogPrintf(LOG_ERROR, "WorldMapModel: map %u has map type %u, which has no labelling rule",
                              mapDef->id, mapDef->mapType);
                if (!labelled)
                    continue;
                if (map.nameTextId)
                    NamedLabel(floor.floorId, &map);
                for (const WmmSectorLayout& sector : map.sectors) {
                    // Discovery is tested here because AddSectorLabel does not test it, whereas
                    // AddPointOfInterestLabel checks its own conditions.
                    if (world->IsSectorDiscovered(sector.sectorId))
                        AddSectorLabel(floor.floorId, &sector, mapDef);
                }
                for (const WmmPoiLayout& poi : map.pointsOfInterest)
                    AddPointOfInterestLabel(floor.floorId, &poi, mapDef);
            }
        }
    }
}

// Matches by sector id rather than by name, so two sectors sharing a name text keep separate
// labels. A sector without a name gets no label. The caller decides whether the sector may be
// shown.
void CContext::AddSectorLabel(uint32_t floor, const WmmSectorLayout* sector, const WmmMapDef* mapDef) {
    ASSERTMSG(sector, "sectorLayout != NULL");
    CWorldMapLabel* label = FindSectorLabel(sector);
    if (!label) {
        if (!sector->nameTextId)
            return;
        label = new CWorldMapLabel(mapDef, sector);
        Add(label);
    }
    label->AddFloor(floor);
}

// Adds nothing for a point that is marked as not shown, has no name or is not yet known. The
// lookup is by name text across labels of every kind, so a point whose name is already on the map
// only adds its floor to that label.
void CContext::AddPointOfInterestLabel(uint32_t floor, const WmmPoiLayout* pointOfInterest, const WmmMapDef* mapDef) {
    ASSERTMSG(pointOfInterest, "pointOfInterestLayout");
    if (pointOfInterest->notShown || !pointOfInterest->nameTextId ||
        !WmmWorld()->IsPointOfInterestKnown(pointOfInterest->poiId))
        return;
    CWorldMapLabel* label = FindLabelByName(pointOfInterest->nameTextId);
    if (!label) {
        label = new CWorldMapLabel(mapDef, pointOfInterest);
        Add(label);
    }
    label->AddFloor(floor);
}

template <typename F>
void CContext::ForEachMap(F visit) {
    const WmmContinentLayout* continent = WmmWorld()->GetCurrentContinent();
    if (!continent)
        return;
    for (const WmmFloorLayout& floor : continent->floors) {
        for (const WmmRegionLayout& region : floor.regions) {
            for (const WmmMapLayout& map : region.maps) {
                if (map.mapDef)
                    visit(floor.floorId, map);
            }
        }
    }
}

// Removes every match and keeps the survivors in order, at the price of shifting the tail on each
// erase; RemoveAt is cheaper but reorders. After an erase the index stays put, because the next
// model has moved into that slot: with B and C matching in A, B, C, both go at index 1.
template <typename T, typename P>
void CContext::RemoveInOrderIf(uint32_t type, P match) {
    std::vector<IWorldMapModel*>& models = m_models[type];
    for (size_t i = 0; i < models.size();) {
        IWorldMapModel* model = models[i];
        if (!match(static_cast<T*>(model))) {
            ++i;
            continue;
        }
        models.erase(models.begin() + static_cast<std::ptrdiff_t>(i));
        m_notifier.Notify(&IWorldMapModelContextNotify::OnModelRemoved, model);
        delete model;
    }
}

template <typename P>
void CContext::AddSectorLabelsIf(P which) {
    ForEachMap([&](uint32_t floor, const WmmMapLayout& map) {
        for (const WmmSectorLayout& sector : map.sectors) {
            if (which(sector))
                AddSectorLabel(floor, &sector, map.mapDef);
        }
    });
}

template <typename P>
void CContext::AddPointOfInterestLabelsIf(P which) {
    ForEachMap([&](uint32_t floor, const WmmMapLayout& map) {
        for (const WmmPoiLayout& poi : map.pointsOfInterest) {
            if (which(poi))
                AddPointOfInterestLabel(floor, &poi, map.mapDef);
        }
    });
}

// Visits every occurrence of the sector, so one lying on several floors ends up as one label
// carrying all of them. Takes the caller's word that the sector is discovered.
void CContext::OnSectorDiscovered(uint32_t sectorId) {
    AddSectorLabelsIf([&](const WmmSectorLayout& sector) { return sector.sectorId == sectorId; });
}

// Brings sector labels in line after a bulk change: labels of sectors no longer discovered go
// first, then discovered ones are added. Labels of other kinds have no sector layout and are left
// alone.
void CContext::OnSectorsChanged() {
    IWorld* world = WmmWorld();
    RemoveInOrderIf<CWorldMapLabel>(WORLD_MAP_MODEL_TYPE_LABEL, [&](CWorldMapLabel* label) {
        const WmmSectorLayout* sector = label->GetSectorLayout();
        return sector && !world->IsSectorDiscovered(sector->sectorId);
    });
    AddSectorLabelsIf([&](const WmmSectorLayout& sector) { return world->IsSectorDiscovered(sector.sectorId); });
}

void CContext::OnPointOfInterestKnown(uint32_t poiId) {
    AddPointOfInterestLabelsIf([&](const WmmPoiLayout& poi) { return poi.poiId == poiId; });
}

void CContext::OnPointsOfInterestChanged() {
    IWorld* world = WmmWorld();
    RemoveInOrderIf<CWorldMapLabel>(WORLD_MAP_MODEL_TYPE_LABEL, [&](CWorldMapLabel* label) {
        const WmmPoiLayout* poi = label->GetPointOfInterestLayout();
        return poi && !world->IsPointOfInterestKnown(poi->poiId);
    });
    // Every point can be offered, since AddPointOfInterestLabel rejects those that may not be
    // shown.
    AddPointOfInterestLabelsIf([](const WmmPoiLayout&) { return true; });
}

void CContext::AddLabel(CWorldMapLabel* label) {
    ASSERT(label);
    Add(label);
}

CWorldMapLabel* CContext::FindLabelByName(uint32_t textId) {
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_LABEL]) {
        auto* label = static_cast<CWorldMapLabel*>(model);
        if (label->GetNameTextId() == textId)
            return label;
    }
    return nullptr;
}

CWorldMapLabel* CContext::FindSectorLabel(const WmmSectorLayout* sector) {
    ASSERTMSG(sector, "sectorDef");
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_LABEL]) {
        auto* label = static_cast<CWorldMapLabel*>(model);
        const WmmSectorLayout* layout = label->GetSectorLayout();
        if (layout && layout->sectorId == sector->sectorId)
            return label;
    }
    return nullptr;
}

void CContext::UpdateMapLabelColors() {
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_LABEL]) {
        auto* label = static_cast<CWorldMapLabel*>(model);
        if (label->GetLabelType() == WORLD_MAP_LABEL_TYPE_MAP)
            label->UpdateLevelColor();
    }
}

bool CContext::HasMarker(uint32_t markerId) {
    return FindMarkerModel(markerId) != nullptr;
}

CWorldMapMarker* CContext::FindMarkerModel(uint32_t markerId) {
    return FindOf<CWorldMapMarker>(WORLD_MAP_MODEL_TYPE_MARKER,
                                   [&](CWorldMapMarker* m) { return m->GetMarkerId() == markerId; });
}

// Creates a marker's model only if the marker exists, has no model yet, is neither hidden nor
// filtered by the active disciplines, and belongs to no event or to an active one. Returns true
// only when a model was made, so a marker without an icon also gives false.
bool CContext::AddMarkerModel(uint32_t markerId) {
    IWorld* world = WmmWorld();
    const MarkerFacts marker = world->GetMarker(markerId);
    if (!marker.exists || FindMarkerModel(markerId))
        return false;
    if (marker.eventId && !world->IsEventActive(marker.eventId))
        return false;
    if (world->IsMarkerFiltered(markerId, world->GetActiveDisciplines()) || marker.hidden)
        return false;
    return CreateMarkerModel(markerId) != nullptr;
}

CWorldMapMarker* CContext::CreateMarkerModel(uint32_t markerId) {
    ASSERTMSG(!FindMarkerModel(markerId), "wmMarker->GetMarker() != marker");
    if (!WmmWorld()->GetMarker(markerId).iconFileId)
        return nullptr;
    auto* marker = new CWorldMapMarker(markerId);
    Add(marker);
    return marker;
}

bool CContext::RemoveMarkerModel(uint32_t markerId) {
    CWorldMapMarker* marker = FindMarkerModel(markerId);
    return marker && Remove(marker);
}

// Appends to outMarkers without clearing it. The owner is asked of the world each time, not stored
// in the model. The pointers stay owned by this context and die with their models.
void CContext::GetMarkersByOwner(uint32_t ownerId, std::vector<IWorldMapMarker*>* outMarkers) {
    ASSERTMSG(outMarkers, "outMarkers");
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_MARKER]) {
        auto* marker = static_cast<CWorldMapMarker*>(model);
        if (WmmWorld()->GetMarker(marker->GetMarkerId()).ownerId == ownerId)
            outMarkers->push_back(marker);
    }
}

// Applies the event's new state to its own markers, then to those of its linked events. If event 7
// goes inactive its markers are removed outright; a linked inactive event 9 loses its markers only
// if its state can be read and is not 2.
void CContext::OnEventChanged(uint32_t eventId) {
    IWorld* world = WmmWorld();
    std::vector<uint32_t> markers;
    const auto apply = [&](uint32_t id, bool linked) {
        const bool active = world->IsEventActive(id);
        uint32_t state = 0;
        // A linked event loses its markers only when it is known and not active.
        if (!active && linked && (!world->GetEventState(id, &state) || state == 2))
            return;
        world->EnumEventMarkers(id, &markers);
        for (uint32_t markerId : markers) {
            if (active)
                AddMarkerModel(markerId);
            else
                RemoveMarkerModel(markerId);
        }
    };
    apply(eventId, false);
    std::vector<uint32_t> linkedEvents;
    world->EnumLinkedEvents(eventId, &linkedEvents);
    for (uint32_t linked : linkedEvents)
        apply(linked, true);
}

// Drops markers the new mask filters, then tries only those filtered under previousMask but not
// under the current one. A marker missing for some other reason under both masks is therefore not
// retried here. The world must already report the new mask, since it is read from there.
void CContext::OnActiveDisciplinesChanged(uint32_t previousMask) {
    IWorld* world = WmmWorld();
    const uint32_t mask = world->GetActiveDisciplines();
    // Hidden now: removed, the others keeping their order.
    RemoveInOrderIf<CWorldMapMarker>(WORLD_MAP_MODEL_TYPE_MARKER, [&](CWorldMapMarker* marker) {
        return world->IsMarkerFiltered(marker->GetMarkerId(), mask);
    });
    std::vector<uint32_t> markers;
    world->EnumMarkers(&markers);
    for (uint32_t markerId : markers) {
        if (world->IsMarkerFiltered(markerId, previousMask) && !world->IsMarkerFiltered(markerId, mask))
            AddMarkerModel(markerId);
    }
}

void CContext::OnMarkerFloorChanged(uint32_t markerId, uint32_t oldFloor) {
    if (CWorldMapMarker* marker = FindMarkerModel(markerId))
        marker->OnFloorChanged(oldFloor);
}

void CContext::OnMarkerFlagsChanged(uint32_t markerId) {
    if (CWorldMapMarker* marker = FindMarkerModel(markerId))
        marker->OnFlagsChanged();
}

void CContext::OnMarkerColorChanged(uint32_t markerId) {
    if (CWorldMapMarker* marker = FindMarkerModel(markerId))
        marker->OnColorChanged();
}

CWorldMapResourceNode* CContext::FindResourceNodeModel(uint32_t agentId) {
    return FindOf<CWorldMapResourceNode>(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE,
                                         [&](CWorldMapResourceNode* n) { return n->GetGadgetAgentId() == agentId; });
}

// The caller must make sure that the gadget is a resource node and has no model yet; both are
// asserted.
CWorldMapResourceNode* CContext::CreateResourceNodeModel(uint32_t agentId) {
    ASSERTMSG(WmmWorld()->GetGadget(agentId).type == WMM_GADGET_TYPE_RESOURCE_NODE,
              "gadget->GetType() == Content::GADGET_TYPE_RESOURCE_NODE");
    ASSERTMSG(!FindResourceNodeModel(agentId), "wmResourceNode->GetGadget() != gadget");
    auto* node = new CWorldMapResourceNode(agentId);
    Add(node);
    return node;
}

void CContext::RemoveResourceNodeModel(uint32_t agentId) {
    if (CWorldMapResourceNode* node = FindResourceNodeModel(agentId))
        Remove(node);
}

void CContext::OnGadgetAdded(uint32_t agentId) {
    if (WmmIsResourceNode(WmmWorld()->GetGadget(agentId)) && !FindResourceNodeModel(agentId))
        CreateResourceNodeModel(agentId);
}

void CContext::OnGadgetRemoved(uint32_t agentId) {
    RemoveResourceNodeModel(agentId);
}

void CContext::OnGadgetChanged(uint32_t agentId) {
    if (CWorldMapResourceNode* node = FindResourceNodeModel(agentId))
        node->OnGadgetChanged();
}

CWorldMapParty* CContext::FindPartyModel(const PartyMemberId& member) {
    return FindOf<CWorldMapParty>(WORLD_MAP_MODEL_TYPE_PARTY,
                                  [&](CWorldMapParty* p) { return p->GetMember() == member; });
}

// The member must exist and have joined the client, which is asserted; OnPartyMemberChanged checks
// both before calling. A member who already has a model is left as is.
void CContext::AddPartyMember(const PartyMemberId& member) {
    const PartyMemberFacts facts = WmmWorld()->GetPartyMember(member);
    ASSERTMSG(facts.exists, "member");
    ASSERTMSG(facts.joinedClient, "member->PartyHasJoinedClient()");
    if (!FindPartyModel(member))
        Add(new CWorldMapParty(member));
}

void CContext::AddPartyMembers() {
    std::vector<PartyMemberId> members;
    if (!WmmWorld()->EnumPartyMembers(&members))
        return;
    for (const PartyMemberId& member : members)
        OnPartyMemberChanged(member);
}

void CContext::OnPartyMemberChanged(const PartyMemberId& member) {
    const PartyMemberFacts facts = WmmWorld()->GetPartyMember(member);
    if (!facts.exists || facts.isLocalUser || !facts.joinedClient)
        return;
    // A member is dropped only when there is neither a reported position nor a character to place
    // on the map; either one is enough to keep the model.
    if (facts.noReportedPosition && !facts.hasCharacter)
        RemovePartyMember(member);
    else
        AddPartyMember(member);
}

void CContext::RemovePartyMember(const PartyMemberId& member) {
    if (CWorldMapParty* party = FindPartyModel(member))
        Remove(party);
}

void CContext::RemoveAllPartyMembers() {
    RemoveAllOf(WORLD_MAP_MODEL_TYPE_PARTY);
}

void CContext::RefreshBugs() {
    // No object of the bug type is ever made: nothing to refresh.
}

// Gives the stroke a local id separate from the strokeId, which is unique only per player. The
// counter runs from 0 to WMM_STROKE_COUNTER_MAX inclusive and then wraps to 0, which keeps every
// timer key inside the stroke range that OnQueuedTimer tests.
CWorldMapStroke* CContext::CreateStroke(uint8_t playerIndex, uint32_t strokeId, uint32_t floor) {
    ASSERTMSG(!FindStroke(playerIndex, strokeId),
              "(stroke->GetStrokeId() != strokeId) || (stroke->GetPlayerId() != playerId)");
    auto* stroke = new CWorldMapStroke(m_strokeCounter, strokeId, playerIndex, floor);
    if (++m_strokeCounter > WMM_STROKE_COUNTER_MAX)
        m_strokeCounter = 0;
    Add(stroke);
    return stroke;
}

// The first point creates the stroke, and only then is floor used; later points join the stroke on
// its original floor. Each point schedules an expiry under the stroke's own key.
void CContext::AddStrokePoint(uint8_t playerIndex, uint32_t strokeId, const float position[2], uint32_t floor,
                              float initialAge) {
    auto* stroke = static_cast<CWorldMapStroke*>(FindStroke(playerIndex, strokeId));
    if (!stroke)
        stroke = CreateStroke(playerIndex, strokeId, floor);
    stroke->AddPoint(position[0], position[1], initialAge);
    Agent::CAgentTimerQueue::Schedule(StrokeKey(stroke->GetLocalId()), 3000, nullptr);
}

// Adds a ping and schedules its removal. An out-of-range coordType is logged and refused before
// anything is allocated.
bool CContext::AddPing(const float position[2], uint32_t coordType, uint32_t floor) {
    if (coordType >= WORLD_MAP_COORD_COUNT) {
        LogPrintf(LOG_ERROR, "WorldMapModel: ping dropped: coordType < WORLD_MAP_COORD_COUNT fails (%u)", coordType);
        return false;
    }
    auto* ping = new CWorldMapPing({position[0], position[1]}, coordType, floor);
    Add(ping);
    uint32_t next = m_lastPingKey + 1;
    // Ping keys cycle through 1 to WMM_KEY_PING_LAST. After the last key the next is 1, which must
    // have expired by then, as the assert checks.
    if (next > WMM_KEY_PING_LAST)
        next = 1;
    ASSERTMSG(!HasKey(next), "!TimerIsSet(nextTimer)");
    // The key does not identify the ping, so the timer carries the pointer for OnQueuedTimer to
    // look up.
    Agent::CAgentTimerQueue::Schedule(next, WMM_PING_LIFE_MS, new PingData(ping));
    m_lastPingKey = next;
    return true;
}

uint32_t CContext::GetModelCount() const {
    uint32_t count = 0;
    for (const auto& models : m_models)
        count += static_cast<uint32_t>(models.size());
    return count;
}

// Cursor-style walk: start *index at 0 and call until null. The index moves only when a label is
// returned. Adding or removing labels between calls changes what the index stands for.
IWorldMapLabel* CContext::GetNextLabel(uint32_t* index) {
    ASSERT(index);
    const auto& labels = m_models[WORLD_MAP_MODEL_TYPE_LABEL];
    if (*index >= labels.size())
        return nullptr;
    return labels[(*index)++]->GetLabel();
}

IWorldMapMarker* CContext::GetNextMarker(uint32_t* index) {
    ASSERT(index);
    const auto& markers = m_models[WORLD_MAP_MODEL_TYPE_MARKER];
    if (*index >= markers.size())
        return nullptr;
    return markers[(*index)++]->GetMarker();
}

// Walks all lists as one sequence. With list sizes 2, 0 and 3, index 3 becomes 1 after the first
// list, stays 1 past the empty one and yields the third list's second model; index 5 gives null.
// The subtraction cannot wrap, as it runs only when at is not below the list's size.
IWorldMapModel* CContext::GetNextModel(uint32_t* index) {
    ASSERT(index);
    uint32_t at = *index;
    for (const auto& models : m_models) {
        if (at < models.size()) {
            ++*index;
            return models[at];
        }
        at -= static_cast<uint32_t>(models.size());
    }
    return nullptr;
}

// Both ids must match, because different players may use the same strokeId.
IWorldMapStroke* CContext::FindStroke(uint8_t playerIndex, uint32_t strokeId) {
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_STROKE]) {
        IWorldMapStroke* stroke = model->GetStroke();
        if (stroke->GetStrokeId() == strokeId && stroke->GetPlayerId() == playerIndex)
            return stroke;
    }
    return nullptr;
}

// Registering a listener twice has no further effect, so it is not notified twice.
void CContext::AddNotify(IWorldMapModelContextNotify* notify) {
    if (!m_notifier.Find(notify).IsValid())
        m_notifier.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IWorldMapModelContextNotify* notify) {
    m_notifier.Remove(notify);
}

CWorldMapAgent* CContext::FindAgentModel(uint32_t agentId) {
    for (IWorldMapModel* model : m_models[WORLD_MAP_MODEL_TYPE_AGENT]) {
        auto* agent = static_cast<CWorldMapAgent*>(model);
        if (agent->GetAgentId() == agentId)
            return agent;
    }
    return nullptr;
}

CWorldMapAgent* CContext::CreateAgentModel(uint32_t agentId) {
    ASSERTMSG(WmmWorld()->GetCharacter(agentId).exists, "character");
    ASSERTMSG(!FindAgentModel(agentId), "wmAgent->GetAgent() != agent");
    auto* agent = new CWorldMapAgent(agentId);
    Add(agent);
    return agent;
}

void CContext::RemoveAgentModelById(uint32_t agentId) {
    CWorldMapAgent* agent = FindAgentModel(agentId);
    if (agent)
        Remove(agent);
}

void CContext::OnCharacterCreated(uint32_t agentId) {
    IWorld* world = WmmWorld();
    if (WmmIsCharacterShown(world->GetCharacter(agentId), world->IsDemo(), world->IsPvp()) &&
        !FindAgentModel(agentId))
        CreateAgentModel(agentId);
}

void CContext::OnCharacterDestroyed(uint32_t agentId) {
    RemoveAgentModelById(agentId);
}

// Attitude 0 gives the character a model and any other value takes it away. The controlled
// character is left untouched.
void CContext::OnAttitudeChanged(uint32_t agentId, uint32_t attitude) {
    const CharacterFacts character = WmmWorld()->GetCharacter(agentId);
    if (!character.exists || character.isControlled)
        return;
    if (attitude != 0)
        RemoveAgentModelById(agentId);
    else if (!FindAgentModel(agentId))
        CreateAgentModel(agentId);
}

// Keeps at most one boundary. The old one goes first, so none remains when the world reports no
// outline.
void CContext::RebuildInstanceBoundary() {
    RemoveAllOf(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY);
    std::vector<Vec2> outline;
    if (WmmWorld()->GetInstanceBoundary(&outline))
        Add(new CWorldMapInstanceBoundary(std::move(outline)));
}

// Stores the trail as a ring. Until it holds WMM_TRAIL_POINTS points it grows at the end; after
// that each new point replaces the oldest, whose slot is m_pathIndex. It bypasses Add because the
// new point must take that exact slot.
void CContext::AddTrailPoint(Vec2 position, uint32_t floor) {
    std::vector<IWorldMapModel*>& path = m_models[WORLD_MAP_MODEL_TYPE_PATH];
    // Done before the new point is stored, so that point starts without this step of ageing.
    for (IWorldMapModel* model : path)
        static_cast<CWorldMapPath*>(model)->Age();
    auto* point = new CWorldMapPath(position, floor);
    if (path.size() < WMM_TRAIL_POINTS) {
        path.push_back(point);
    } else {
        IWorldMapModel* oldest = path[m_pathIndex];
        m_notifier.Notify(&IWorldMapModelContextNotify::OnModelRemoved, oldest);
        delete oldest;
        path[m_pathIndex] = point;
        // The slot after the one just filled now holds the oldest point: with m_pathIndex at 0,
        // slot 0 is replaced and 1 becomes the oldest.
        m_pathIndex = (m_pathIndex + 1) % WMM_TRAIL_POINTS;
    }
    m_notifier.Notify(&IWorldMapModelContextNotify::OnModelAdded, static_cast<IWorldMapModel*>(point));
}

// Adds a point at the controlled character's position if it has moved far enough from the newest
// one. An empty trail takes the first position unconditionally.
void CContext::TrailTick() {
    IWorld* world = WmmWorld();
    uint32_t agentId;
    Vec3 position;
    if (world->GetControlled(&agentId, &position)) {
        const std::vector<IWorldMapModel*>& path = m_models[WORLD_MAP_MODEL_TYPE_PATH];
        bool add = true;
        if (!path.empty()) {
            // While the ring is filling, the newest point is the last element. Once full it sits
            // just before m_pathIndex, so index 3 means slot 2 and index 0 wraps to the last slot.
            const uint32_t newest = path.size() < WMM_TRAIL_POINTS
                                        ? static_cast<uint32_t>(path.size() - 1)
                                        : (m_pathIndex == 0 ? WMM_TRAIL_POINTS - 1 : m_pathIndex - 1);
            const Vec2 point = static_cast<CWorldMapPath*>(path[newest])->GetPoint();
            const float dx = position.x - point.x, dy = position.y - point.y;
            // Compares squared distances, which avoids a square root. Height is ignored, so purely
            // vertical movement adds no point.
            add = dx * dx + dy * dy >= WMM_TRAIL_SPACING_SQUARED;
        }
        if (add)
            AddTrailPoint({position.x, position.y}, world->GetFloor(world->GetZoneKey(position)));
    }
    // Rescheduled even when no character is controlled, so the trail resumes by itself; closing
    // the context ends the chain.
    if (IsOpen())
        Agent::CAgentTimerQueue::Schedule(WMM_KEY_TRAIL, WMM_TRAIL_TICK_MS, nullptr);
}

// Routes a fired timer by its key: trail, ping or stroke. The trail key is tested first so that it
// cannot be taken for one of the ranges below.
void CContext::OnQueuedTimer(uint32_t key, IParam* param) {
    if (key == WMM_KEY_TRAIL) {
        TrailTick();
        return;
    }
    if (key <= WMM_KEY_PING_LAST) {
        auto* data = static_cast<PingData*>(param);
        std::vector<IWorldMapModel*>& pings = m_models[WORLD_MAP_MODEL_TYPE_PING];
        for (uint32_t i = 0; data && i < pings.size(); ++i) {
            // The pointer is only compared, never followed, so a ping that has already been
            // removed simply finds no match.
            if (pings[i] == static_cast<IWorldMapModel*>(data->ping)) {
                RemoveAt(WORLD_MAP_MODEL_TYPE_PING, i);
                break;
            }
        }
        return;
    }
    if (key >= WMM_KEY_STROKE_FIRST && key <= WMM_KEY_STROKE_FIRST + WMM_STROKE_COUNTER_MAX) {
        std::vector<IWorldMapModel*>& strokes = m_models[WORLD_MAP_MODEL_TYPE_STROKE];
        for (uint32_t i = 0; i < strokes.size(); ++i) {
            if (StrokeKey(static_cast<CWorldMapStroke*>(strokes[i])->GetLocalId()) == key) {
                RemoveAt(WORLD_MAP_MODEL_TYPE_STROKE, i);
                // Must leave the loop here, since RemoveAt has just reordered the list and deleted
                // the stroke.
                return;
            }
        }
    }
}

void WmmRemoveAgentModelById(uint32_t agentId) {
    WmmContext()->RemoveAgentModelById(agentId);
}

}  // namespace WorldMapModel

namespace {

// Must stay above s_installed and s_uiLinked: statics in one source file are initialized in order,
// so the context is constructed before its address goes to the UI.
WorldMapModel::CContext s_context;
WorldMapModel::IContext* s_installed = &s_context;
// The world map services reach the model through the UI's slot.
const bool s_uiLinked = (UiSetWorldMapModel(&s_context), true);

}  // namespace

WorldMapModel::CContext* WorldMapModel::WmmContext() {
    return &s_context;
}

// Returns the installed context, which WorldMapModelContextSet may have replaced; WmmContext and
// WorldMapModelGet always return the built-in one.
WorldMapModel::IContext* WorldMapModelContext() {
    return s_installed;
}

// Passing null restores the built-in context. The pointer is kept without taking ownership, so a
// replacement must outlive its installation.
void WorldMapModelContextSet(WorldMapModel::IContext* context) {
    s_installed = context ? context : &s_context;
}

WorldMapModel::IWorldMapModelContext* WorldMapModelGet() {
    return &s_context;
}
