#include "Game/Marker/MarkerConst.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"

namespace MarkerClient {

namespace {

constexpr uint32_t DEF_CATEGORY_SHIFT = 2;
constexpr uint32_t DEF_CATEGORY_MASK = 0xFFu << DEF_CATEGORY_SHIFT;
constexpr uint32_t DEF_INSTANCE_RULE = 1u << 11;
constexpr uint32_t MAP_TYPE_INSTANCE = 4;
// The definition flag that hides a marker from displays 1..8.
constexpr uint32_t DISPLAY_HIDE_BITS[] = {14, 19, 13, 17, 18, 12, 15, 16};

}  // namespace

bool MarkerIsHidden(const Content::CMarkerDef* markerDef, uint32_t markerType, uint32_t viewerCategories,
                    uint32_t display, uint32_t team, const Content::IContentDef* mapDef, bool playerFlag) {
    if (!markerDef)
        return false;
    const uint32_t flags = markerDef->GetFlags();
    if (flags & DEF_CATEGORY_MASK) {
        if (!viewerCategories)
            return true;
        bool shown = false;
        for (uint32_t i = 0; i < 8 && !shown; ++i)
            shown = (viewerCategories & (1u << i)) && !(flags & (1u << (DEF_CATEGORY_SHIFT + i)));
        if (!shown)
            return true;
    }
    if ((flags & DEF_INSTANCE_RULE) && !playerFlag) {
        const auto* map = Content::ContentDefCast<Content::CMapDef>(mapDef);
        if (map && ContentGetMapType(map->GetDataId()) == MAP_TYPE_INSTANCE)
            return true;
    }
    if (display >= 1 && display <= 8 && (flags & (1u << DISPLAY_HIDE_BITS[display - 1])))
        return true;
    if (markerType != MarkerCommon::MARKER_TYPE_TEAM_ANY) {
        if (const Content::IContentDef* teamDef = markerDef->GetTeam())
            if (teamDef->GetUid() != team)
                return true;
    }
    return false;
}

}  // namespace MarkerClient
