#pragma once
// What the map component reaches in each module's own component: its
// registration record, and the process-wide preference records some modules
// keep.

#include "Engine/Map/MapTypes.h"

namespace NMap {

const MapModuleInfo* AreaModuleInfo();
const MapModuleInfo* AudioModuleInfo();
const MapModuleInfo* BlockModuleInfo();
const MapModuleInfo* CubeMapModuleInfo();
const MapModuleInfo* DecalModuleInfo();
const MapModuleInfo* EnvironmentModuleInfo();
const MapModuleInfo* LightModuleInfo();
const MapModuleInfo* MissionModuleInfo();
const MapModuleInfo* MorphRegionModuleInfo();
const MapModuleInfo* ObstacleModuleInfo();
const MapModuleInfo* ParamsModuleInfo();
const MapModuleInfo* PropModuleInfo();
const MapModuleInfo* RiverModuleInfo();
const MapModuleInfo* ShadowModuleInfo();
const MapModuleInfo* ShoreModuleInfo();
const MapModuleInfo* SurfaceModuleInfo();
const MapModuleInfo* TerrainModuleInfo();
const MapModuleInfo* TerrainClientModuleInfo();
const MapModuleInfo* ToolFsModuleInfo();
const MapModuleInfo* ZoneModuleInfo();
// Registered by the collision layer's map set-up.
const MapModuleInfo* CollideModuleInfo();
const MapModuleInfo* WaterModuleInfo();

// The terrain client's preference record: reflections (type 1) and terrain
// quality (type 4).
constexpr uint32_t MAP_PREF_REFLECTIONS_TERM = 3;
constexpr uint32_t MAP_PREF_TRN_QUALITY_TERM = 3;
void TerrainClientSetPref(uint32_t type, uint32_t value);
uint32_t TerrainClientGetPref(uint32_t type);
// The shadow module's record: quality (type 2) and map size (type 3).
void ShadowSetPref(uint32_t type, uint32_t value);
uint32_t ShadowGetPref(uint32_t type);
// The decal module's switch (type 6).
void DecalSetPrefEnabled(uint32_t value);
uint32_t DecalGetPrefEnabled();
// The prop component's detail value (type 7).
void PropSetDetailPref(uint32_t value);
uint32_t PropGetDetailPref();

}  // namespace NMap

// The collision layer's map set-up: registers the collision and water
// modules with the built-in ones (MapDataInit). Once per process is enough;
// later calls change nothing.
void MapCollideSetup();
