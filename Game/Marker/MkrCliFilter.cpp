#include "Game/Marker/MkrCliFilter.h"

#include "Game/Content/ContentDefs.h"

#include <iterator>

uint32_t MarkerProfessionExclusionFlag(uint32_t profession) {
    constexpr uint32_t BITS[] = {14, 19, 13, 17, 18, 12, 15, 16};
    return profession >= 1 && profession <= std::size(BITS) ? 1u << BITS[profession - 1] : 0;
}

bool MarkerIsFiltered(const Content::CMarkerDef* markerDef, uint32_t markerKind, uint32_t disciplines,
                      uint32_t profession, uint32_t sideValue, const Content::CMapDef* mapDef, bool missionFlag10) {
    (void)markerKind, (void)disciplines, (void)sideValue;
    if (!markerDef)
        return false;
    const uint32_t flags = markerDef->GetFlags();
    if ((flags & MARKER_DEF_FLAG_INSTANCE_ONLY) && mapDef && mapDef->m_Type == MARKER_MAP_TYPE_INSTANCE &&
        !missionFlag10)
        return true;
    return (flags & MarkerProfessionExclusionFlag(profession)) != 0;
}
