#pragma once
// Waypoint travel costs and the counting of revealed points of interest.

#include "Core/Basics/Types.h"

namespace Content {
class IContentDef;
struct CMapDef;
struct CPointOfInterestDef;
}  // namespace Content

namespace PointOfInterestClient {

// The configuration values a cost is computed from, read each time.
struct TravelCostConfig {
    float baseMap = 0.0f;
    float distanceDiscount = 0.0f;
    float distanceMultiplier = 0.0f;
    float lootMultiplier = 0.0f;
    uint32_t revivePlayerLevelDiscount = 0;
    float reviveMultiplier = 0.0f;
};

// False (logged) when a configuration definition is missing or of the
// wrong value type.
bool PoiReadTravelCostConfig(TravelCostConfig* config);

// The cost of travel from the current map to a waypoint of the destination
// map at a continent distance, for a player of the level.
uint32_t PoiTravelCost(const TravelCostConfig& config, const Content::CMapDef* currentMap,
                       const Content::CMapDef* destinationMap, float distance, uint32_t playerLevel, bool revive);

}  // namespace PointOfInterestClient

// 0 (logged) when the point, its map, the player or the configuration is
// unknown.
uint32_t PoiGetWaypointTravelCost(uint32_t pointOfInterestId, uint32_t playerId, bool revive);
// False (logged) when the point, the player or the layout of either is unknown.
bool PoiGetDistanceToPlayer(const Content::CPointOfInterestDef* pointOfInterestDef, uint32_t playerId,
                            float* distance);
bool PoiGetPlayerContinentPosition(float* out, uint32_t playerId);
bool PoiIsFreeTravelMap(const Content::CMapDef* mapDef);
uint32_t PoiGetPlayerLevel(uint32_t playerId);
// Adds to revealed and total; revealBits has wordCount words.
void PoiCountRevealed(uint32_t type, const Content::IContentDef* mapDef, uint32_t* revealed, uint32_t* total,
                      const uint32_t* revealBits, uint32_t wordCount);
