/*
 * Decides whether a marker is hidden by handing the viewer's values to
 * MarkerClient::MarkerIsHidden, which holds the rule. MarkerIsFiltered takes those values as
 * arguments and passes on the map's header, or null without a map. MarkerIsFilteredForControlled
 * gathers them from the controlled character, its player and the mission, then calls
 * MarkerIsFiltered.
 */
#include "Game/Marker/MkrCliFilter.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Marker/MarkerConst.h"
#include "Game/Mission/MissionContext.h"

#include <iterator>

// The bits follow no order, hence the table: profession 1 gives 1 << 14 (0x4000), 2 gives 1 << 19
// (0x80000). The lower bound keeps profession - 1 from wrapping at 0.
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

bool MarkerIsFilteredForControlled(const CharClient::CContext* characters, const MarkerClient::IMarker* marker,
                                   const uint32_t* disciplines, const char** missing) {
    if (missing)
        *missing = nullptr;
    const CharClient::CCharacter* controlled = characters ? characters->GetControlledCharacter() : nullptr;
    if (!controlled || !marker)
        return false;
    const CharClient::CCoreStats* stats = controlled->GetCoreStats();
    const CharClient::CPlayer* player = characters->GetControlledPlayer();
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    if (!stats || !player || !map) {
        // With several absent, stats is named before map, and map before player.
        if (missing)
            *missing = !stats ? "stats" : !map ? "map" : "player";
        return false;
    }
    // Being a pointer, disciplines can tell a given 0 from none given.
    return MarkerIsFiltered(marker->GetMarkerDef(), marker->GetMarkerType(),
                            disciplines ? *disciplines : player->GetCraftingMgr()->GetActiveDisciplines(),
                            stats->GetProfessionValue(), controlled->GetServerValue(), map, MissionHasPlayerFlag10());
}
