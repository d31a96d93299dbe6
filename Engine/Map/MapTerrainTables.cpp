/*
 * Fills the reciprocal table and seeds the environment generator in two startup entries, then
 * hands out pointers to both. The entries must have run before a caller reads through the
 * pointers.
 */
#include "Engine/Map/MapTerrainTables.h"

#include "Core/Common/Startup.h"

namespace {

uint32_t s_reciprocals[MAP_RECIPROCALS];
RandState s_environmentRand;

StartupExitFn MapTerrainTablesStartup() {
    // Entry 0 is set apart because the loop's division cannot take 0.
    s_reciprocals[0] = 0;
    for (uint32_t i = 1; i < MAP_RECIPROCALS; ++i)
        s_reciprocals[i] = MAP_RECIPROCALS / i;
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_MAP, "Engine.MapTerrainTables", MapTerrainTablesStartup);

StartupExitFn MapEnvironmentRandomStartup() {
    RandSeed(&s_environmentRand, MAP_ENVIRONMENT_RAND_SEED);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_MAP_ENVIRONMENT, "Engine.MapEnvironmentRandom", MapEnvironmentRandomStartup);

}  // namespace

const uint32_t* MapTerrainReciprocals() {
    return s_reciprocals;
}

RandState* MapEnvironmentRand() {
    return &s_environmentRand;
}
