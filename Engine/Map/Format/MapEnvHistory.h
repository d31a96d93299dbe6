/*
 * Lets an environment chunk stored at version 69 be read and then brought to version 70. A layout
 * table points at the tables of its children, so the change in the particle field needs a new
 * table for each level above it: field, local and global record, and root. Tables outside that
 * chain are shared with version 70. The upgrade writes nothing but texFPS, so the new root must
 * already hold its records and their other values; it skips null records and stops at the shorter
 * of two arrays.
 */
#pragma once
// The environment chunk's version 69, which version 70 converts from: the
// particle fields' texFPS was a word. Every other record is version 70's.

#include "Engine/Map/Format/MapEnvLayouts.h"

namespace NMap::Layout {

// The fields before texFPS take 128 bytes, as in version 70, so texFPS starts at the same offset
// in both. After it come 2 + 4 + 1 + 4 bytes, which gives 139 against version 70's 141.
inline constexpr PackTypeDef PackMapEnvDataPFieldV69[] = {
    {PACK_DEF_FLOAT, "altitude", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "angle", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "clusterCount", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "clustering", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "depth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "deviation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "deviationSpeed", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "extent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fade", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "fieldDirection", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "opacity", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "particleCount", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "period", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scaleX", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scaleY", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "seed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "speed", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "texColRow", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "texFPS", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texPath", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataPFieldV69", nullptr, 139, nullptr},
};

// Matches VL_ENV_BASE_MEMBERS entry for entry except for particleFields, which points at the
// version 69 table. The order is the order in the file, so an entry moved here would shift every
// member after it. The last entry has no trailing comma; the tables that use the macro supply it.
#define VL_ENV_BASE_MEMBERS_V69                                                                  \
    {PACK_DEF_ARRAY, "lighting", PackMapEnvDataLightingV70, 0, nullptr},                         \
        {PACK_DEF_ARRAY, "lightingCharGroups", PackMapEnvDataLightingCharGroupV41, 0, nullptr},  \
        {PACK_DEF_PTR, "clouds", PackMapEnvDataCloudsV70, 0, nullptr},                           \
        {PACK_DEF_POINTER_ARRAY, "coloredLightRings", PackMapEnvDataColoredLightRingsV41, 0, nullptr}, \
        {PACK_DEF_POINTER_ARRAY, "effect", PackMapEnvDataEffectV70, 0, nullptr},                 \
        {PACK_DEF_POINTER_ARRAY, "haze", PackMapEnvDataHazeV70, 0, nullptr},                     \
        {PACK_DEF_POINTER_ARRAY, "particleFields", PackMapEnvDataPFieldV69, 0, nullptr},         \
        {PACK_DEF_ARRAY, "particleFieldCutouts", PackMapEnvDataPFieldCutoutV41, 0, nullptr},     \
        {PACK_DEF_PTR, "sky", PackMapEnvDataSkyV70, 0, nullptr},                                 \
        {PACK_DEF_PTR, "skyCards", PackMapEnvDataSkyCardsV70, 0, nullptr},                       \
        {PACK_DEF_PTR, "spawns", PackMapEnvDataSpawnGroupsV41, 0, nullptr},                      \
        {PACK_DEF_POINTER_ARRAY, "water", PackMapEnvDataWaterV70, 0, nullptr},                   \
        {PACK_DEF_POINTER_ARRAY, "wind", PackMapEnvDataWindV70, 0, nullptr},                     \
        {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},                                         \
        {PACK_DEF_ARRAY, "nightMods", PACK_TYPE_BYTE, 0, nullptr},                               \
        {PACK_DEF_QWORD, "bindTarget", nullptr, 0, nullptr}

// 108 shared bytes + 1 + 8 + 8 = 125, the same as version 70: the record holds only a count and a
// pointer for its particle fields, so their smaller size does not show here.
inline constexpr PackTypeDef PackMapEnvDataLocalV69[] = {
    VL_ENV_BASE_MEMBERS_V69,
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "shapeArray", PackMapEnvDataShapeV41, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLocalV69", nullptr, 125, nullptr},
};
// 108 shared bytes + 8 for the array + 4 for the file name = 120.
inline constexpr PackTypeDef PackMapEnvDataGlobalV69[] = {
    VL_ENV_BASE_MEMBERS_V69,
    {PACK_DEF_ARRAY, "skyModeTex", PackMapEnvDataSkyModeTexV70, 0, nullptr},
    {PACK_DEF_FILENAME, "starFile", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataGlobalV69", nullptr, 120, nullptr},
};
#undef VL_ENV_BASE_MEMBERS_V69
// An array takes 8 bytes in the file and a pointer 4, hence 12. The root differs from version 70
// only in the tables it leads to.
inline constexpr PackTypeDef PackMapEnvironmentV69[] = {
    {PACK_DEF_ARRAY, "dataLocalArray", PackMapEnvDataLocalV69, 0, nullptr},
    {PACK_DEF_PTR, "dataGlobal", PackMapEnvDataGlobalV69, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvironmentV69", nullptr, 12, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// Version 70: every particle field's texFPS takes the old word as a float,
// in the global record and in every local one.
void MapUpgradeEnvV70(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

}  // namespace NMap
