#pragma once
// Whether a marker is hidden for the controlled character, by the marker
// rule (MarkerClient::MarkerIsHidden): its crafting disciplines, instance
// maps the mission has not opened, its profession and its side.

#include "Core/Basics/Types.h"

namespace Content {
struct CMarkerDef;
struct CMapDef;
}  // namespace Content
namespace CharClient {
class CContext;
}
namespace MarkerClient {
class IMarker;
}

// A definition flag that hides the marker on maps of type 4 unless the
// mission's player flag 0x10 is set.
constexpr uint32_t MARKER_DEF_FLAG_INSTANCE_ONLY = 1u << 11;
constexpr uint32_t MARKER_MAP_TYPE_INSTANCE = 4;

// The definition flag that excludes a profession (1 to 8); 0 for another.
uint32_t MarkerProfessionExclusionFlag(uint32_t profession);

// True when the marker is hidden.
bool MarkerIsFiltered(const Content::CMarkerDef* markerDef, uint32_t markerKind, uint32_t disciplines,
                      uint32_t profession, uint32_t sideValue, const Content::CMapDef* mapDef, bool missionFlag10);

// True when the marker is hidden from the controlled character of
// `characters`: its player's active crafting disciplines (or `disciplines`
// when given), its profession and side, and the mission's map. Without a
// controlled character nothing is hidden; nor is anything before its stats,
// its player and the map have come with the server's messages, and then
// `missing`, when given, names the first absent one ("stats", "map" or
// "player"; nullptr otherwise).
bool MarkerIsFilteredForControlled(const CharClient::CContext* characters, const MarkerClient::IMarker* marker,
                                   const uint32_t* disciplines = nullptr, const char** missing = nullptr);
