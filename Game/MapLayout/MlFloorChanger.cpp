/*
 * Holds the links between two floors of a map, shows a marker at both ends of each, and finds the
 * cheapest-looking chain of them from one floor to another. Set builds the changers, grouped by
 * bottom floor, and one search node for each. FindPath runs a best-first search that only climbs
 * and puts the result in travel order, and ShowRoute highlights the end of each changer where the
 * character enters it. The route and the nodes hold plain pointers to changers, so they are valid
 * only until the next Clear or Set.
 */
#include "Game/MapLayout/MlFloorChanger.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentDefs.h"

#include <cmath>
#include <cstring>

namespace MapLayoutClient {

namespace {

// One row for each changer type, the bottom end's config first and the top end's second: type 1
// gives 56 and 49. A new type needs a row here.
constexpr uint32_t MARKER_CONFIGS[ML_FLOOR_CHANGER_TYPES][2] = {{48, 47}, {56, 49}, {51, 50}, {53, 52}, {55, 54}};

float Distance(const float* a, const float* b) {
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const Content::CMarkerDef* MarkerDef(uint32_t config) {
    uint32_t isConfiguration = 0;
    return Content::ContentDefCast<Content::CMarkerDef>(
        CfgTableGetDef(config, Content::CMarkerDef::TYPE, &isConfiguration));
}

}  // namespace

bool FloorChangerMarkerConfigs(uint32_t type, uint32_t* bottomConfig, uint32_t* topConfig) {
    // Leaves both outputs unwritten for an unknown type, so the result has to be checked before
    // they are used.
    if (type >= ML_FLOOR_CHANGER_TYPES)
        return false;
    *bottomConfig = MARKER_CONFIGS[type][0];
    *topConfig = MARKER_CONFIGS[type][1];
    return true;
}

//============================================================================
// One changer
//============================================================================

CFloorChanger::CFloorChanger(const FloorChangerRecord& record)
    : m_bottomFloor(record.bottomFloor), m_topFloor(record.topFloor), m_type(record.type) {
    // The positions must be in place before ShowMarkers, which puts the markers at them.
    memcpy(m_bottomPosition, record.bottomPosition, sizeof(m_bottomPosition));
    memcpy(m_topPosition, record.topPosition, sizeof(m_topPosition));
    ShowMarkers();
}

CFloorChanger::~CFloorChanger() {
    RemoveMarkers();
}

// Both pointers are cleared even when there is no marker context, so calling it again is harmless
// and no old marker is kept.
void CFloorChanger::RemoveMarkers() {
    MarkerClient::IContext* markers = MarkerClientContext();
    for (MarkerClient::IMarker** marker : {&m_bottomMarker, &m_topMarker}) {
        if (*marker && markers)
            markers->RemoveClientMarker(*marker);
        *marker = nullptr;
    }
}

void CFloorChanger::ShowMarkers() {
    // Old markers go first, so a repeated call replaces them instead of adding a second pair.
    // ClearRoute relies on this to turn a highlighted end back into a plain one.
    RemoveMarkers();
    MarkerClient::IContext* markers = MarkerClientContext();
    uint32_t bottomConfig = 0;
    uint32_t topConfig = 0;
    if (!markers || !FloorChangerMarkerConfigs(m_type, &bottomConfig, &topConfig))
        return;
    m_bottomMarker = markers->AddClientMarker(m_bottomPosition, MarkerDef(bottomConfig), MarkerClient::MARKER_COORD_WORLD,
                                              MarkerClient::MARKER_TYPE_CLIENT);
    m_topMarker = markers->AddClientMarker(m_topPosition, MarkerDef(topConfig), MarkerClient::MARKER_COORD_WORLD,
                                           MarkerClient::MARKER_TYPE_CLIENT);
    for (MarkerClient::IMarker* marker : {m_bottomMarker, m_topMarker})
        if (marker)
            marker->SetColor(ML_FLOOR_CHANGER_COLOR);
}

void CFloorChanger::HighlightEnd(const Content::IContentDef* questDef, uint32_t up) {
    MarkerClient::IContext* markers = MarkerClientContext();
    uint32_t bottomConfig = 0;
    uint32_t topConfig = 0;
    if (!markers || !FloorChangerMarkerConfigs(m_type, &bottomConfig, &topConfig))
        return;
    // up means the character climbs, so it enters at the bottom and that end is highlighted. The
    // reference makes the new marker replace the member itself, so RemoveMarkers later finds it
    // there.
    MarkerClient::IMarker*& marker = up ? m_bottomMarker : m_topMarker;
    if (marker)
        markers->RemoveClientMarker(marker);
    marker = markers->AddQuestMarker(up ? m_bottomPosition : m_topPosition, MarkerDef(up ? bottomConfig : topConfig),
                                     questDef);
    if (marker) {
        marker->SetFlags(ML_MARKER_FLAG_HIGHLIGHT);
        marker->SetColor(ML_FLOOR_CHANGER_HIGHLIGHT);
    }
}

//============================================================================
// The set and its path search
//============================================================================

class CFloorChangers::CNodePriority : public TBasePriority<CNode, CNodePriority> {
public:
    // The smaller estimate of the whole way goes first.
    bool IsBefore(const CNodePriority& other) const { return f < other.f; }
    float f = 0.0f;
};

// One node belongs to each changer and is reused by all searches. g is the distance walked so far,
// priority.f adds the straight line to the goal, and parent leads back toward the start.
// closedGeneration holds the number of the search that closed the node, so nothing has to be reset
// between searches.
struct CFloorChangers::CNode {
    CNodePriority priority;
    float g = 0.0f;
    CFloorChanger* changer = nullptr;
    uint32_t closedGeneration = 0;
    CNode* parent = nullptr;
};

CFloorChangers::CFloorChangers() : m_queue(std::make_unique<TPriQ<CNode, CNodePriority>>()) {
    // The queue links nodes through their priority member and must know where that lies before the
    // first Add.
    m_queue->SetLinkOffset(ListLinkOffset(&CNode::priority));
}

CFloorChangers::~CFloorChangers() {
    Clear();
}

void CFloorChangers::Clear() {
    // The route's changers go with the set.
    m_route.SetCount(0);
    // The queue is emptied before the nodes are freed, as it links the nodes themselves. The route
    // was emptied before the changers for a similar reason.
    m_queue->Clear();
    m_nodes.reset();
    m_byBottom.clear();
    m_count = 0;
}

void CFloorChangers::Set(const FloorChangerRecord* records, uint32_t count) {
    Clear();
    for (uint32_t i = 0; i < count; ++i) {
        FloorChangerRecord record;
        memcpy(&record, &records[i], sizeof(record));
        // A rejected record is not counted, so m_count is the number of changers kept and may be
        // smaller than count.
        if (record.type >= ML_FLOOR_CHANGER_TYPES) {
            LogPrintf(LOG_ERROR, "MapLayout: floor changer %u has type %u; left out (type)", i, record.type);
            continue;
        }
        const int32_t bottom = record.bottomFloor;
        m_byBottom[bottom].push_back(std::make_unique<CFloorChanger>(record));
        ++m_count;
    }
    // Node indexes follow the walk of the lists in order.
    uint32_t index = 0;
    // Indexes can be given only after all records are in, since a later record may join an earlier
    // list. With floor 0 holding two changers and walked first, floor 1 starts at index 2.
    for (auto& [floor, list] : m_byBottom)
        for (auto& changer : list)
            changer->SetNodeIndex(index++);
    m_nodes = std::make_unique<CNode[]>(m_count);
}

// The same walk as in Set, so the changer at place i has node index i. The pointers stay owned by
// the set.
std::vector<CFloorChanger*> CFloorChangers::All() const {
    std::vector<CFloorChanger*> all;
    for (const auto& [floor, list] : m_byBottom)
        for (const auto& changer : list)
            all.push_back(changer.get());
    return all;
}

bool CFloorChangers::ShowRoute(const Content::IContentDef* questDef, const float* fromPosition, int32_t fromFloor,
                               const float* toPosition, int32_t toFloor) {
    // Must come before the search, which empties m_route: the old changers would otherwise keep
    // their highlight.
    ClearRoute();
    const bool found = FindPath(fromPosition, fromFloor, toPosition, toFloor, &m_route);
    if (!found)
        m_route.SetCount(0);
    int32_t reached = fromFloor;
    for (IFloorChanger* changer : m_route) {
        // The direction follows from the floor reached so far. From floor 2 down over 1-2 and 0-1,
        // top 2 is not above 2, so reached becomes 1, and top 1 is not above 1, so both are
        // entered from the top.
        const bool up = changer->GetTopFloor() > reached;
        changer->HighlightEnd(questDef, up ? 1u : 0u);
        reached = up ? changer->GetTopFloor() : changer->GetBottomFloor();
    }
    return found;
}

void CFloorChangers::ClearRoute() {
    for (IFloorChanger* changer : m_route)
        changer->ShowMarkers();
    m_route.SetCount(0);
}

void CFloorChangers::Queue(CNode* node, float f) {
    // The new estimate is stored before the queue is told, since it orders nodes by it. A node
    // that already waits is moved, not added twice.
    node->priority.f = f;
    if (node->priority.IsLinked())
        node->priority.Update();
    else
        m_queue->Add(node);
}

// Being on the right floor already counts as success with an empty path. A way down is searched as
// the climb from the goal back to the start, because the lists are keyed by bottom floor.
bool CFloorChangers::FindPath(const float* fromPosition, int32_t fromFloor, const float* toPosition, int32_t toFloor,
                              TFArray<IFloorChanger*>* path) {
    path->SetCount(0);
    if (fromFloor == toFloor)
        return true;
    if (toFloor < fromFloor)
        return Search(toPosition, toFloor, fromPosition, fromFloor, path);
    if (!Search(fromPosition, fromFloor, toPosition, toFloor, path))
        return false;
    // Search lists the changer nearest its goal first. Climbing over 0-1 and 1-2 gives 1-2, 0-1,
    // which has to be turned round; for the way down that is already the travel order.
    const uint32_t n = path->Count();
    for (uint32_t i = 0; i < n / 2; ++i) {
        IFloorChanger* swap = (*path)[i];
        (*path)[i] = (*path)[n - 1 - i];
        (*path)[n - 1 - i] = swap;
    }
    return true;
}

bool CFloorChangers::Search(const float* start, int32_t startFloor, const float* goal, int32_t goalFloor,
                            TFArray<IFloorChanger*>* path) {
    // A new number makes the marks of earlier searches void at once.
    ++m_generation;
    m_queue->Clear();
    auto seed = m_byBottom.find(startFloor);
    if (seed == m_byBottom.end())
        return false;
    for (auto& changer : seed->second) {
        // A changer that ends above the goal floor is useless, as the search never goes down.
        if (changer->GetTopFloor() > goalFloor)
            continue;
        CNode* node = &m_nodes[changer->GetNodeIndex()];
        node->parent = nullptr;
        node->changer = changer.get();
        // With 30 units to the bottom end and 40 from the top end to the goal, g is 30 and f is
        // 70. The ride between the two ends costs nothing.
        node->g = Distance(start, changer->GetBottomPosition());
        // Closed as soon as it is queued, so no later step can give a starting changer a parent.
        node->closedGeneration = m_generation;
        Queue(node, node->g + Distance(changer->GetTopPosition(), goal));
    }
    while (CNode* popped = m_queue->Top()) {
        m_queue->Remove(0);
        // Tested when a node is taken out, not when it is queued, so an entry with a smaller
        // estimate is looked at first.
        if (popped->changer->GetTopFloor() == goalFloor) {
            for (CNode* node = popped; node; node = node->parent)
                path->Add(node->changer);
            m_queue->Clear();
            return true;
        }
        // Closed before its neighbours are walked: a changer with equal floors is in its own next
        // list and would otherwise become its own parent.
        popped->closedGeneration = m_generation;
        auto next = m_byBottom.find(popped->changer->GetTopFloor());
        if (next == m_byBottom.end())
            continue;
        for (auto& changer : next->second) {
            CNode* node = &m_nodes[changer->GetNodeIndex()];
            if (changer->GetTopFloor() > goalFloor || node->closedGeneration == m_generation)
                continue;
            // Reached again before it is popped: the newer parent and cost stand.
            node->parent = popped;
            node->changer = changer.get();
            // If the popped node has g = 30 and its top end is 20 units from this bottom end, g
            // becomes 50; with 40 left to the goal, f is 90.
            node->g = Distance(popped->changer->GetTopPosition(), changer->GetBottomPosition()) + popped->g;
            Queue(node, node->g + Distance(changer->GetTopPosition(), goal));
        }
    }
    return false;
}

}  // namespace MapLayoutClient
