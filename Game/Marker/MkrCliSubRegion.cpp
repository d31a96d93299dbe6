// The sub-region (task) markers of the other maps of the current continent.

#include "Game/Marker/MkrCliContext.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"

#include <memory>
#include <unordered_set>

namespace MarkerClient {

namespace {

constexpr uint32_t MAP_TYPE_INSTANCE = 4;
constexpr uint32_t MAP_TYPE_TASK_MAPS = 5;

}  // namespace

// Moves the list out before any observer hears of a removal. A callback that walks the context
// then finds no sub-region markers, while the marker objects stay valid until this function ends.
void CContext::ClearSubRegionMarkers() {
    std::vector<std::unique_ptr<CMarker>> removed = std::move(m_subRegionMarkers);
    m_subRegionMarkers.clear();
    for (const auto& marker : removed)
        ReportChange(marker.get(), nullptr, nullptr, nullptr);
}

// Makes at most one marker for each sub-region the player has encountered. The old markers go
// first, so every early return leaves the list empty.
void CContext::BuildSubRegionMarkers(const CharClient::CPlayer& player) {
    // A player's markers never outlive the player they were built for.
    ClearSubRegionMarkers();
    if (MissionGetCurrentMapType() == MAP_TYPE_INSTANCE)
        return;
    Content::IContext* content = ContentContext();
    // A null content context also gives a null continent, so the one test below covers both. The
    // lambda relies on it, as it calls content without a check.
    const Content::CMapLayoutContinent* continent = content ? MapLayoutGetCurrentContinent() : nullptr;
    if (!continent)
        return;
    const Content::CMarkerDef* unchecked = MarkerClientKindDef(MARKER_CLIENT_SUB_REGION_UNCHECKED);
    const Content::CMarkerDef* checked = MarkerClientKindDef(MARKER_CLIENT_SUB_REGION_CHECKED);
    const CharClient::CTaskMgr* tasks = player.GetTaskMgr();
    const uint32_t currentMap = MissionGetCurrentMap();
    std::unordered_set<uint32_t> seen;
    MapLayoutForEachMap(continent, [&](const Content::CMapLayoutMap* map) {
        const uint32_t mapId = MapLayoutMapId(map);
        if (!mapId || mapId == currentMap || content->GetMapContentType(mapId) != MAP_TYPE_TASK_MAPS)
            return;
        for (uint32_t t = 0; t < map->GetPacingTaskCount(); ++t) {
            const Content::CMapLayoutPacingTask* task = map->GetPacingTask(t);
            const auto* subRegion = Content::ContentDefCast<Content::CTaskSubRegionCommonDef>(
                task ? task->GetCommonSubRegionDef() : nullptr);
            if (!subRegion)
                continue;
            const uint32_t id = subRegion->GetDataId();
            // The first map that names a sub-region decides its position; later ones are skipped.
            // An id counts as seen even when it is not encountered, which loses nothing because
            // that answer depends on the id alone.
            if (!seen.insert(id).second || !tasks->IsSubRegionEncountered(id))
                continue;
            const bool complete = tasks->IsSubRegionCompleted(id);
            const Content::CMarkerDef* markerDef = complete ? checked : unchecked;
            // A missing definition costs only the markers of its own kind. The id is already in
            // seen, so the error is logged once for each sub-region in a build.
            if (!markerDef) {
                LogPrintf(LOG_ERROR, "Marker: the content has no definition of client kind %u",
                          complete ? MARKER_CLIENT_SUB_REGION_CHECKED : MARKER_CLIENT_SUB_REGION_UNCHECKED);
                continue;
            }
            MarkerInit init;
            init.coordType = MarkerCommon::MARKER_COORD_CONTINENT;
            init.clientType = complete ? MARKER_CLIENT_SUB_REGION_CHECKED : MARKER_CLIENT_SUB_REGION_UNCHECKED;
            init.markerDef = markerDef;
            init.markerType = MarkerCommon::MARKER_TYPE_TASK_REGION;
            init.subRegionId = id;
            uint32_t textId = 0;
            subRegion->GetTextObjective(&textId);
            init.name = textId ? TextEncodeId(textId) : nullptr;
            const float* world = task->GetWorldPosition();
            MapLayoutWorldToContinent(init.position, world, mapId);
            // The height is taken from the world position as it is, and must be set before FloorOf
            // gets the position.
            init.position[2] = world[2];
            init.floor = FloorOf(init.position, init.coordType);
            // The marker is in the list before observers hear of it. Its address stays good when
            // the vector grows, since the vector holds owning pointers.
            CMarker* marker = m_subRegionMarkers.emplace_back(std::make_unique<CMarker>(this, init)).get();
            ReportChange(nullptr, marker, nullptr, nullptr);
        }
    });
}

}  // namespace MarkerClient
