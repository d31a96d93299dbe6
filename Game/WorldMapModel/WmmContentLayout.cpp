/*
 * Copies one continent of the content's map layout into the model's own structures, walking
 * floors, regions, maps and then each map's sectors and points of interest.
 * WmmContinentFromContent drives the walk and hands each map to MapOf, which also stores the map's
 * definition in the continent and points the map layout at it. A null entry at any level is logged
 * and skipped, and so is a sector or point of interest whose definition can't be resolved. Results
 * are appended to the output, which is not cleared first.
 */
#include "Game/WorldMapModel/WmmContentLayout.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace WorldMapModel {

namespace {

// The definition a layout entry names; null when it names none of that kind.
template <typename T>
const T* DefOf(const Content::ContentRef& ref) {
    return ContentDefCast<T>(static_cast<const Content::IContentDef*>(ref.ptr));
}

// Each label opacity is named for the zoom level it applies at, as the
// floor's images are: level 0, the closest, is the sector's; 3, the
// farthest, the continent's.
template <typename T>
void Opacities(const T& entry, WmmLayoutEntry* out) {
    out->opacities[0] = entry.m_OpacitySector;
    out->opacities[1] = entry.m_OpacityMap;
    out->opacities[2] = entry.m_OpacityRegion;
    out->opacities[3] = entry.m_OpacityContinent;
}

// The signed coordinates are reinterpreted as unsigned, so a content value of -1 becomes
// 0xFFFFFFFF, which is how an unset label point arrives in the output.
void LabelPoint(const int32_t point[2], WmmLayoutEntry* out) {
    out->labelPoint[0] = static_cast<uint32_t>(point[0]);
    out->labelPoint[1] = static_cast<uint32_t>(point[1]);
}

void MapDefOf(const Content::CMapDef& def, WmmMapDef* out) {
    out->id = def.m_DataId;
    Content::IContext* content = ContentContext();
    // The map type is not a field of the definition: an installed content context is asked for it
    // by id, and ContentGetMapType answers when there is none.
    out->mapType = content ? content->GetMapContentType(def.m_DataId) : ContentGetMapType(def.m_DataId);
    out->name = def.m_MapName.str ? def.m_MapName.str : u"";
    out->flags = def.m_Flags;
    out->levelMin = static_cast<uint32_t>(def.m_LevelRange[0]);
    out->levelMax = static_cast<uint32_t>(def.m_LevelRange[1]);
    out->defaultFloor = static_cast<uint32_t>(def.m_WorldMapFloorDefault);
}

void MapOf(const Content::CMapLayoutMap& map, WmmContentContinent* continent, WmmMapLayout* out) {
    out->nameTextId = map.m_TextLabel;
    LabelPoint(map.m_CoordLabel, out);
    Opacities(map, out);
    // A map whose reference resolves to no definition is still kept with its label data and
    // sectors; it just gets no mapDef here, so readers must allow for that.
    if (const auto* def = DefOf<Content::CMapDef>(map.m_Name)) {
        MapDefOf(*def, &continent->mapDefs.emplace_back());
        // The address stays valid as further maps are added, because emplace_back on a deque does
        // not move existing elements; a vector could. It points into this continent's mapDefs, so
        // that deque must outlive the layout.
        out->mapDef = &continent->mapDefs.back();
    }
    for (uint32_t s = 0; s < map.m_Sector.count; ++s) {
        const Content::CMapLayoutSector* sector = map.m_Sector.data[s];
        const auto* def = sector ? DefOf<Content::CSectorDef>(sector->m_Name) : nullptr;
        // A null sector and one without a definition both end here, before anything is appended,
        // so out->sectors gets no half-filled entry.
        if (!def) {
            LogPrintf(LOG_ERROR, "WorldMapModel: a sector of the map layout without its sector (sectorLayout)");
            continue;
        }
        WmmSectorLayout& layout = out->sectors.emplace_back();
        layout.sectorId = def->m_DataId;
        layout.nameTextId = sector->m_TextLabel;
        Opacities(*sector, &layout);
        layout.offset = {sector->m_CoordLabel[0], sector->m_CoordLabel[1]};
        for (uint32_t v = 0; v < sector->m_Vertices.count; ++v)
            layout.polygon.push_back({sector->m_Vertices.data[v].v[0], sector->m_Vertices.data[v].v[1]});
    }
    for (uint32_t p = 0; p < map.m_PointOfInterest.count; ++p) {
        const Content::CMapLayoutPointOfInterest* poi = map.m_PointOfInterest.data[p];
        const auto* def = poi ? DefOf<Content::CPointOfInterestDef>(poi->m_Name) : nullptr;
        if (!def) {
            LogPrintf(LOG_ERROR, "WorldMapModel: a point of interest of the map layout without its definition "
                                 "(pointOfInterestDef)");
            continue;
        }
        WmmPoiLayout& layout = out->pointsOfInterest.emplace_back();
        layout.poiId = def->m_DataId;
        // The name comes from the definition, whereas a sector's comes from its layout entry.
        layout.nameTextId = def->m_TextName;
        Opacities(*poi, &layout);
        layout.offset = {poi->m_CoordLabel[0], poi->m_CoordLabel[1]};
        layout.worldPoint = {poi->m_WorldPosition[0], poi->m_WorldPosition[1]};
    }
}

}  // namespace

void WmmContinentFromContent(const Content::CMapLayoutContinent& continent, WmmContentContinent* out) {
    for (uint32_t f = 0; f < continent.m_Floor.count; ++f) {
        const Content::CMapLayoutContinentFloor* floor = continent.m_Floor.data[f];
        if (!floor) {
            LogPrintf(LOG_ERROR, "WorldMapModel: a continent floor of the map layout is missing (continentFloor != NULL)");
            continue;
        }
        // The reference is held through the nested loops, which is sound because nothing is added
        // to floors until the next pass.
        WmmFloorLayout& floorOut = out->layout.floors.emplace_back();
        floorOut.floorId = static_cast<uint32_t>(floor->m_Floor);
        floorOut.nameTextId = floor->m_TextLabel;
        LabelPoint(floor->m_CoordLabel, &floorOut);
        Opacities(*floor, &floorOut);
        for (uint32_t r = 0; r < floor->m_Region.count; ++r) {
            const Content::CMapLayoutRegion* region = floor->m_Region.data[r];
            if (!region) {
                LogPrintf(LOG_ERROR, "WorldMapModel: a region of the map layout is missing (regionLayout != NULL)");
                continue;
            }
            WmmRegionLayout& regionOut = floorOut.regions.emplace_back();
            regionOut.nameTextId = region->m_TextLabel;
            LabelPoint(region->m_CoordLabel, &regionOut);
            Opacities(*region, &regionOut);
            for (uint32_t m = 0; m < region->m_Map.count; ++m) {
                if (const Content::CMapLayoutMap* map = region->m_Map.data[m])
                    MapOf(*map, out, &regionOut.maps.emplace_back());
                else
                    LogPrintf(LOG_ERROR, "WorldMapModel: a map of the map layout is missing (mapLayout != NULL)");
            }
        }
    }
}

}  // namespace WorldMapModel
