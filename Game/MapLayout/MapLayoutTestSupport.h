#pragma once
// Test helper: a map layout of continents, each of one floor and one region
// holding maps, with the maps' definitions. A test adds its maps, fills in
// what they hold (points of interest, pacing tasks, challenges), then links
// the layout; its content context answers with Layout() and MapDef().

#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace MapLayoutTest {

class CLayout {
public:
    CLayout() = default;
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    // A map of continent c (continents are numbered from 0 as they are
    // used): world rectangle (0, 0, 1000, 1000), continent rectangle (100,
    // 100, 200, 200).
    Content::CMapLayoutMap& AddMap(uint32_t continent, uint32_t mapId) {
        Content::CMapDef& def = m_maps.emplace_back();
        def = {};
        def.m_header.m_contentType = Content::CMapDef::TYPE;
        def.m_DataId = mapId;
        Content::CMapLayoutMap& map = m_layoutMaps.emplace_back();
        map = {};
        map.m_Name = {&def.m_header, 0};
        const float world[4] = {0, 0, 1000, 1000};
        const float continentRect[4] = {100, 100, 200, 200};
        std::copy(world, world + 4, map.m_MapRect);
        std::copy(continentRect, continentRect + 4, map.m_ContinentRectColor);
        if (m_mapPtrs.size() <= continent)
            m_mapPtrs.resize(continent + 1);
        m_mapPtrs[continent].push_back(&map);
        return map;
    }
    Content::CMapLayoutMap* LayoutMap(uint32_t mapId) {
        for (Content::CMapLayoutMap& map : m_layoutMaps)
            if (static_cast<const Content::IContentDef*>(map.m_Name.ptr) == MapDef(mapId))
                return &map;
        return nullptr;
    }
    // Wires the regions, floors and continents into the layout definition.
    void Link() {
        const size_t count = m_mapPtrs.size();
        m_regions.resize(count);
        m_regionPtrs.resize(count);
        m_floors.resize(count);
        m_floorPtrs.resize(count);
        m_continents.resize(count);
        m_continentPtrs.resize(count);
        for (size_t c = 0; c < count; ++c) {
            m_regions[c] = {};
            m_regions[c].m_Map = {m_mapPtrs[c].data(), static_cast<uint32_t>(m_mapPtrs[c].size())};
            m_regionPtrs[c] = &m_regions[c];
            m_floors[c] = {};
            m_floors[c].m_Region = {&m_regionPtrs[c], 1};
            m_floorPtrs[c] = &m_floors[c];
            m_continents[c] = {};
            m_continents[c].m_Floor = {&m_floorPtrs[c], 1};
            m_continentPtrs[c] = &m_continents[c];
        }
        m_layout.m_header.m_contentType = Content::CMapLayoutDef::TYPE;
        m_layout.m_Continent = {m_continentPtrs.data(), static_cast<uint32_t>(count)};
    }
    const Content::IContentDef* Layout() const { return &m_layout.m_header; }
    // The floor of continent c, once linked.
    Content::CMapLayoutContinentFloor& Floor(uint32_t continent) { return m_floors[continent]; }
    const Content::IContentDef* MapDef(uint32_t mapId) const {
        for (const Content::CMapDef& def : m_maps)
            if (def.m_DataId == mapId)
                return &def.m_header;
        return nullptr;
    }

private:
    std::deque<Content::CMapDef> m_maps;
    std::deque<Content::CMapLayoutMap> m_layoutMaps;
    std::vector<std::vector<const Content::CMapLayoutMap*>> m_mapPtrs;
    std::vector<Content::CMapLayoutRegion> m_regions;
    std::vector<const Content::CMapLayoutRegion*> m_regionPtrs;
    std::vector<Content::CMapLayoutContinentFloor> m_floors;
    std::vector<const Content::CMapLayoutContinentFloor*> m_floorPtrs;
    std::vector<Content::CMapLayoutContinent> m_continents;
    std::vector<const Content::CMapLayoutContinent*> m_continentPtrs;
    Content::CMapLayoutDef m_layout = {};
};

}  // namespace MapLayoutTest
