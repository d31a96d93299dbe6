#pragma once
// The map's developer tools: the debug overlay (Engine/Map/MapDebugOverlay.h)
// and the performance tool.

#include "Core/Basics/Vector.h"

namespace NMap {
class CMap;
}

// The overlay's per-frame step; it passes the camera on to the collision
// module's debug update.
void MapDebugUpdate(NMap::CMap* map, const Vec3& position, const Vec3& focus, const Vec3& up);
// 0 when asked to enable an overlay that is on already, else 1.
uint32_t MapDebugSetEnabled(NMap::CMap* map, uint32_t enabled);
uint32_t MapDebugIsEnabled();
// Flips the process-wide switch of map module 8's debug display and
// returns it; this client registers no module 8, so only the switch moves.
uint32_t MapDebugToggleModuleEight(NMap::CMap* map);
// The performance tool (Engine/Map/MapPerfTool.h).
void MapPerfUpdate(const Vec3& position, const Vec3& direction, float frameTime);
void MapPerfSetEnabled(uint32_t enabled);
uint32_t MapPerfIsEnabled();
// The models the map advanced and animated in the last frame, as the map
// reports them (0 until it does).
void MapPerfSetModelCounts(uint32_t advanced, uint32_t animated);
uint32_t MapPerfGetModelsAdvanced();
uint32_t MapPerfGetModelsAnimated();
// Reads the paged images' page tables whose loads have finished, once per
// frame (Engine/Map/PagedImage).
void PagedImagePumpLoads();
