#pragma once
// The world map model's view of the content's map layout: one continent's
// floors, regions, maps, sectors and points of interest, with the names,
// label points and label opacities the labels read.

#include "Game/WorldMapModel/WmmLabel.h"

#include <deque>

namespace Content {
struct CMapLayoutContinent;
}

namespace WorldMapModel {

// A continent of the content's layout and the map definitions its maps
// point at (kept beside it so that the pointers stay put).
struct WmmContentContinent {
    WmmContinentLayout layout;
    std::deque<WmmMapDef> mapDefs;
};

// Builds the continent; entries without their definition are left out
// (logged).
void WmmContinentFromContent(const Content::CMapLayoutContinent& continent, WmmContentContinent* out);

}  // namespace WorldMapModel
