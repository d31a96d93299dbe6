/*
 * Tests a definition against four rules in turn, category, instance-only, display and team, and
 * stops at the first that hides it; a null definition counts as not hidden.
 */
#include "Game/Marker/MarkerConst.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Marker/MkrCliFilter.h"

namespace MarkerClient {

namespace {

constexpr uint32_t DEF_CATEGORY_SHIFT = 2;
constexpr uint32_t DEF_CATEGORY_MASK = 0xFFu << DEF_CATEGORY_SHIFT;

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
        // A set definition bit excludes that category, and one viewer category left over is
        // enough: flags 0x4 hide the marker from viewer 0x1 but not from 0x3, whose category 1 is
        // free.
        for (uint32_t i = 0; i < 8 && !shown; ++i)
            shown = (viewerCategories & (1u << i)) && !(flags & (1u << (DEF_CATEGORY_SHIFT + i)));
        if (!shown)
            return true;
    }
    if ((flags & MARKER_DEF_FLAG_INSTANCE_ONLY) && !playerFlag) {
        // When the map does not cast or no content context exists, this rule hides nothing.
        const auto* map = Content::ContentDefCast<Content::CMapDef>(mapDef);
        Content::IContext* content = ContentContext();
        if (map && content && content->GetMapContentType(map->GetDataId()) == MARKER_MAP_TYPE_INSTANCE)
            return true;
    }
    if (flags & MarkerProfessionExclusionFlag(display))
        return true;
    if (markerType != MarkerCommon::MARKER_TYPE_TEAM_ANY) {
        if (const Content::IContentDef* teamDef = markerDef->GetTeam())
            if (teamDef->GetUid() != team)
                return true;
    }
    return false;
}

}  // namespace MarkerClient
