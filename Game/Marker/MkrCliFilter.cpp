#include "Game/Marker/MkrCliFilter.h"

#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerConst.h"

#include <iterator>

uint32_t MarkerProfessionExclusionFlag(uint32_t profession) {
    constexpr uint32_t BITS[] = {14, 19, 13, 17, 18, 12, 15, 16};
    return profession >= 1 && profession <= std::size(BITS) ? 1u << BITS[profession - 1] : 0;
}

bool MarkerIsFiltered(const Content::CMarkerDef* markerDef, uint32_t markerKind, uint32_t disciplines,
                      uint32_t profession, uint32_t sideValue, const Content::CMapDef* mapDef, bool missionFlag10) {
    // The crafting disciplines are the viewer's categories, the profession
    // its display and the side its team.
    return MarkerClient::MarkerIsHidden(markerDef, markerKind, disciplines, profession, sideValue,
                                        mapDef ? &mapDef->m_header : nullptr, missionFlag10);
}
