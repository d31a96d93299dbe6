/*
 * Prices waypoint travel, measures how far a player is from a point of interest, and counts
 * revealed points of a type. A price passes from the two map definitions through the free-travel
 * test, then the configuration values, then the distance in continent coordinates, and ends in
 * PoiTravelCost. A cost of 0 can mean either free travel or a failed lookup, so callers can't tell
 * them apart by the number. Nothing is cached here: maps, player and configuration are looked up
 * again on each call.
 */
#include "Game/Poi/PoiInt.h"

#include "Game/Poi/PoiCliContext.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Mission/MissionContext.h"

#include <cmath>

using namespace Content;

namespace {

constexpr uint32_t FREE_TRAVEL_MAP_TYPES[] = {2, 4, 7, 9, 10, 11, 12};
// Compared with the map's local name by PoiIsFreeTravelMap, so an entry has to match the name in
// the content.
constexpr const wchar* FREE_TRAVEL_MAP_NAMES[] = {u"Alpine Hall",   u"Regrown Citadel", u"Valley Arch",
                                                  u"Valley Sanctum", u"Wetland Complex", u"Wetland Grove"};
// The largest value the rounding takes.
constexpr float COST_MAX = 0x003FFFFF;

// The value type is checked before the definition is handed out, because callers read the value
// with a getter for that type. The last two strings go only into the log.
const CConfigurationDef* FindConfig(const wchar* key, uint32_t valueType, const char* missing, const char* wrong) {
    const NameKey name = {key, ContentHashName(key)};
    const auto* def = ContentDefCast<CConfigurationDef>(ContentContext()->FindByName(CConfigurationDef::TYPE, name));
    if (!def) {
        LogPrintf(LOG_ERROR, "Poi: configuration %S is missing (%s)", key, missing);
        return nullptr;
    }
    if (def->GetType() != valueType) {
        LogPrintf(LOG_ERROR, "Poi: configuration %S has value type %u (%s)", key, def->GetType(), wrong);
        return nullptr;
    }
    return def;
}

// On failure the output keeps its previous value.
bool ReadFloat(const wchar* key, const char* missing, const char* wrong, float* out) {
    const CConfigurationDef* def = FindConfig(key, CONTENT_TYPE_NUMBER, missing, wrong);
    if (def)
        *out = ContentVariantGetFloat(def->GetValue());
    return def != nullptr;
}

const CMapDef* MapOf(const IContentDef* def) {
    return ContentDefCast<CMapDef>(def);
}

CharClient::CPlayer* FindPlayer(uint32_t playerId) {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->PlayerFind(playerId) : nullptr;
}

// Takes the upper end of the level range. A missing map or a negative level gives 0, so it drops
// out of the maximum taken in PoiTravelCost.
uint32_t LevelMax(const CMapDef* map) {
    const int32_t level = map ? map->GetLevelRange()[1] : 0;
    return level > 0 ? static_cast<uint32_t>(level) : 0;
}

// Travel inside some maps is free.
bool FreeTravel(const CMapDef* currentMap, const CMapDef* destinationMap) {
    // An unknown map on either side means the trip is not free. The null tests must stay ahead of
    // the id comparison, which dereferences both.
    if (!currentMap || !destinationMap || currentMap->GetDataId() != destinationMap->GetDataId())
        return false;
    const uint32_t type = ContentContext()->GetMapContentType(currentMap->GetDataId());
    for (uint32_t freeType : FREE_TRAVEL_MAP_TYPES)
        if (type == freeType)
            return true;
    return PoiIsFreeTravelMap(currentMap);
}

}  // namespace

namespace PointOfInterestClient {

// Reading stops at the first value that fails, which leaves the later fields unwritten. The config
// may be used only when this returns true.
bool PoiReadTravelCostConfig(TravelCostConfig* config) {
    bool ok = ReadFloat(u"Vlm.Common.Configuration.Waypoint Travel Cost Base Map", "baseMap",
                        "baseMap->GetType() == Content::CONTENT_TYPE_NUMBER", &config->baseMap);
    ok = ok && ReadFloat(u"Vlm.Common.Configuration.Waypoint Travel Cost Distance Discount", "distanceConfig",
                         "distanceConfig->GetType() == Content::CONTENT_TYPE_NUMBER", &config->distanceDiscount);
    ok = ok && ReadFloat(u"Vlm.Common.Configuration.Waypoint Travel Cost Distance Multiplier", "distanceMultiplier",
                         "distanceMultiplier->GetType() == Content::CONTENT_TYPE_NUMBER",
                         &config->distanceMultiplier);
    ok = ok && ReadFloat(u"Vlm.Common.Configuration.Waypoint Travel Cost Loot Multiplier", "lootMultiplier",
                         "lootMultiplier->GetType() == Content::CONTENT_TYPE_NUMBER", &config->lootMultiplier);
    if (ok) {
        const CConfigurationDef* def =
            FindConfig(u"Vlm.Common.Configuration.Waypoint Travel Cost Revive Player Level Discount",
                       CONTENT_TYPE_INTEGER, "playerLevelDiscount",
                       "playerLevelDiscount->GetType() == Content::CONTENT_TYPE_INTEGER");
        ok = def != nullptr;
        if (def)
            config->revivePlayerLevelDiscount = ContentVariantGetU32(def->GetValue());
    }
    return ok && ReadFloat(u"Vlm.Common.Configuration.Waypoint Travel Cost Revive Multiplier",
                           "reviveMuliplierConfig", "reviveMuliplierConfig->GetType() == Content::CONTENT_TYPE_NUMBER",
                           &config->reviveMultiplier);
}

// Example: base 10, discount 1000, distance multiplier 0.5, distance 1040 and map level 80 give
// (10 + 20) * 80 = 2400. Reviving at player level 80 with level discount 30 and multiplier 2 adds
// 100, and a loot multiplier of 1.5 makes the result 3750.
uint32_t PoiTravelCost(const TravelCostConfig& config, const CMapDef* currentMap, const CMapDef* destinationMap,
                       float distance, uint32_t playerLevel, bool revive) {
    if (FreeTravel(currentMap, destinationMap))
        return 0;
    // The higher map level sets the price. If both are 0, the base and distance parts vanish and
    // only a revive surcharge can remain.
    const uint32_t level = std::max(LevelMax(currentMap), LevelMax(destinationMap));
    float v = (distance - config.distanceDiscount) * config.distanceMultiplier;
    // Distances within the discount add nothing. The negated comparison also turns NaN into 0,
    // which a plain "v <= 0" would let through.
    if (!(v > 0.0f))
        v = 0.0f;
    float cost = (config.baseMap + v) * static_cast<float>(level);
    if (revive) {
        // Both levels become floats before the subtraction; as unsigned values, level 10 minus
        // discount 30 would wrap to a huge number instead of giving -20, which is then clamped to
        // 0.
        float r = (static_cast<float>(playerLevel) - static_cast<float>(config.revivePlayerLevelDiscount)) *
                  config.reviveMultiplier;
        if (!(r > 0.0f))
            r = 0.0f;
        cost += r;
    }
    // Applied last, so it scales the revive surcharge as well.
    cost *= config.lootMultiplier;
    // Content values could push the cost out of the rounding's range.
    if (!(cost >= 0.0f))
        cost = 0.0f;
    if (cost > COST_MAX) {
        LogPrintf(LOG_ERROR, "Poi: travel cost %f beyond the largest cost; %u taken", cost,
                  static_cast<uint32_t>(COST_MAX));
        cost = COST_MAX;
    }
    return MathRoundToUnsigned(cost);
}

}  // namespace PointOfInterestClient

uint32_t PoiGetWaypointTravelCost(uint32_t pointOfInterestId, uint32_t playerId, bool revive) {
    if (!playerId || !pointOfInterestId) {
        LogPrintf(LOG_ERROR, "Poi: travel cost without %s", playerId ? "pointOfInterestId" : "playerId");
        return 0;
    }
    const auto* poi = ContentDefCast<CPointOfInterestDef>(ContentContext()->GetPointOfInterestDef(pointOfInterestId));
    const CMapDef* destination = poi ? MapOf(poi->GetMap()) : nullptr;
    if (!destination) {
        LogPrintf(LOG_ERROR, "Poi: travel cost to point %u without %s", pointOfInterestId,
                  poi ? "destinationMapDef" : "pointOfInterest");
        return 0;
    }
    const CMapDef* current = MapOf(MissionGetMapDef());
    // The mission's map is looked up again by id in the content context. If that yields null, the
    // trip isn't free and the destination's level alone sets the price.
    if (current)
        current = MapOf(ContentContext()->GetMapDef(current->GetDataId()));
    // PoiTravelCost repeats this test, but doing it here lets a free trip succeed without
    // configuration values, a player position or a layout entry.
    if (FreeTravel(current, destination))
        return 0;
    PointOfInterestClient::TravelCostConfig config;
    if (!PointOfInterestClient::PoiReadTravelCostConfig(&config))
        return 0;
    float distance = 0.0f;
    if (!PoiGetDistanceToPlayer(poi, playerId, &distance))
        return 0;
    return PointOfInterestClient::PoiTravelCost(config, current, destination, distance, PoiGetPlayerLevel(playerId),
                                                revive);
}

// Writes two floats, and only on success. The player needs a controlled character with an agent,
// and the mission a current map, whose id selects the conversion to continent coordinates.
bool PoiGetPlayerContinentPosition(float* out, uint32_t playerId) {
    CharClient::CPlayer* player = FindPlayer(playerId);
    CharClient::ICharacter* character = player ? player->GetControlledCharacter() : nullptr;
    Agent::IAgent* agent = character ? character->GetAgent() : nullptr;
    const CMapDef* current = MapOf(MissionGetMapDef());
    if (!agent || !current) {
        LogPrintf(LOG_ERROR, "Poi: no position of player %u (player)", playerId);
        return false;
    }
    Point3f position;
    agent->GetPosition(&position);
    const float world[3] = {position.x, position.y, position.z};
    float continent[3] = {};
    MapLayoutWorldToContinent(continent, world, current->GetDataId());
    out[0] = continent[0];
    out[1] = continent[1];
    return true;
}

// The distance is flat, ignoring height: a player at (100, 200) and a point at (400, 600) are 500
// apart. The output is written only on success.
bool PoiGetDistanceToPlayer(const CPointOfInterestDef* pointOfInterestDef, uint32_t playerId, float* distance) {
    const CMapDef* map = pointOfInterestDef ? MapOf(pointOfInterestDef->GetMap()) : nullptr;
    if (!map) {
        LogPrintf(LOG_ERROR, "Poi: distance without %s", pointOfInterestDef ? "mapDef" : "pointOfInterest");
        return false;
    }
    float player[2];
    if (!PoiGetPlayerContinentPosition(player, playerId))
        return false;
    const CMapLayoutPointOfInterest* layoutPoi = MapLayoutFindLayoutPoi(pointOfInterestDef->GetDataId(), nullptr);
    if (!layoutPoi) {
        LogPrintf(LOG_ERROR, "Poi: point %u is not in the map layout (mapLayoutPoi)",
                  pointOfInterestDef->GetDataId());
        return false;
    }
    float point[3] = {};
    // Converted with the point's own map, not the player's, so that points on other maps land in
    // the same continent space.
    MapLayoutWorldToContinent(point, layoutPoi->m_WorldPosition, map->GetDataId());
    const float dx = point[0] - player[0];
    const float dy = point[1] - player[1];
    *distance = std::sqrt(dx * dx + dy * dy);
    return true;
}

bool PoiIsFreeTravelMap(const CMapDef* mapDef) {
    const wchar* name = mapDef ? mapDef->m_header.GetLocalName().str : nullptr;
    if (!name)
        return false;
    for (const wchar* free : FREE_TRAVEL_MAP_NAMES)
        if (!StrCmp(name, free))
            return true;
    return false;
}

// Gives 0 when the player, character or stats are missing, without logging.
uint32_t PoiGetPlayerLevel(uint32_t playerId) {
    CharClient::CPlayer* player = FindPlayer(playerId);
    CharClient::ICharacter* character = player ? player->GetControlledCharacter() : nullptr;
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// Adds to the two counters without resetting them, so the caller must set them beforehand and may
// accumulate over several calls. A null mapDef counts points on any map.
void PoiCountRevealed(uint32_t type, const IContentDef* mapDef, uint32_t* revealed, uint32_t* total,
                      const uint32_t* revealBits, uint32_t wordCount) {
    if (!revealed || !total || type >= PointOfInterestClient::POINT_OF_INTEREST_TYPES) {
        LogPrintf(LOG_ERROR, "Poi: reveal counts asked wrongly (type < Content::POINT_OF_INTEREST_TYPES)");
        return;
    }
    IContext* content = ContentContext();
    uint32_t iterator = 0;
    while (const IContentDef* def = content->Iterate(CPointOfInterestDef::TYPE, &iterator)) {
        const auto* poi = ContentDefCast<CPointOfInterestDef>(def);
        if (!poi || poi->GetType() != type)
            continue;
        const IContentDef* map = poi->GetMap();
        if (mapDef && map != mapDef)
            continue;
        const CMapDef* mapOf = MapOf(map);
        // A point with a map counts only if that map has flag 0x80. A point without one passes,
        // but gets this far only when mapDef is null.
        if (map && !(mapOf && (mapOf->GetFlags() & 0x80)))
            continue;
        ++*total;
        const uint32_t id = poi->GetDataId();
        // Bits are indexed by data id, 32 to a word: id 70 is bit 6 of word 2. An id past the last
        // word counts as unrevealed though it is already in the total, and the bound must be
        // tested before the array is read.
        if (id / 32 < wordCount && (revealBits[id / 32] >> (id % 32) & 1))
            ++*revealed;
    }
}
