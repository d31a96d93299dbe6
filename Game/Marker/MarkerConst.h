#pragma once
// The marker constants: the shared rule by which the world map, the name
// plates and the external-device view decide that a marker is hidden.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
struct CMarkerDef;
}  // namespace Content

namespace MarkerClient {

// Hidden for a viewer of the categories (bits 0..7), the display (1..8), the
// team id and the map; playerFlag is the mission's player flag 10.
bool MarkerIsHidden(const Content::CMarkerDef* markerDef, uint32_t markerType, uint32_t viewerCategories,
                    uint32_t display, uint32_t team, const Content::IContentDef* mapDef, bool playerFlag);

}  // namespace MarkerClient
