/*
 * Describes the river chunk twice, as field tables for each version and as packed structs for the
 * current one. The tables nest from texture map through material, reach and river up to the
 * chunk's root, and each must follow the table its arrays refer to. Version 1 splits the texture
 * speed in two and names the river; version 2 adds the vertex format to the reach. The structs
 * mirror the version 2 chain field by field, so table and struct have to change together.
 */
#pragma once
// The river chunk ('rive'): its layouts (versions 0, 1 and 2, the last
// current) and the packed records in which a locked chunk lies in memory
// (pointers 8 bytes wide).

#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Broadphase/Broadphase.h"

namespace NMap::Layout {

// The number in the closing row is the record's size in the file: three floats and a byte make 13
// here, and the fourth float of the next version makes 17.
inline constexpr PackTypeDef PackMapRiverTextureMapV0[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "speed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "tiling", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapRiverTextureMap", nullptr, 13, nullptr},
};
inline constexpr PackTypeDef PackMapRiverTextureMapV1[] = {
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "speedX", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "speedY", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "tiling", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapRiverTextureMap", nullptr, 17, nullptr},
};

// Only the texture map table differs between versions, so it is the macro's parameter. The size 36
// counts pointers as 4 bytes: 4 for the file name and 8 for the count and pointer of each of the
// four arrays. In memory the record is larger.
#define VL_RIVER_MATERIAL(MAP)                                                 \
    {PACK_DEF_FILENAME, "materialFile", nullptr, 0, nullptr},                  \
        {PACK_DEF_ARRAY, "textureFiles", FileName, 0, nullptr},             \
        {PACK_DEF_ARRAY, "constantTokens", Dword, 0, nullptr},                 \
        {PACK_DEF_ARRAY, "constantValues", Float4, 0, nullptr},             \
        {PACK_DEF_ARRAY, "textureMaps", MAP, 0, nullptr},                      \
    {                                                                          \
        PACK_DEF_END, "MapRiverMaterial", nullptr, 36, nullptr                 \
    }
inline constexpr PackTypeDef PackMapRiverMaterialV0[] = {VL_RIVER_MATERIAL(PackMapRiverTextureMapV0)};
inline constexpr PackTypeDef PackMapRiverMaterialV1[] = {VL_RIVER_MATERIAL(PackMapRiverTextureMapV1)};
#undef VL_RIVER_MATERIAL

// Stops before the materials and carries no trailing comma, so version 2 can put fvf between the
// shared fields and the materials. The head takes 28 bytes; the materials array brings a reach to
// 36, and fvf to 40.
#define VL_RIVER_REACH_HEAD                                                    \
    {PACK_DEF_FLOAT, "width", nullptr, 0, nullptr},                            \
        {PACK_DEF_FLOAT, "curveLength", nullptr, 0, nullptr},                  \
        {PACK_DEF_FLOAT, "curvePercent", nullptr, 0, nullptr},                 \
        {PACK_DEF_DWORD, "xTessellation", nullptr, 0, nullptr},                \
        {PACK_DEF_DWORD2, "yTessellation", nullptr, 0, nullptr},               \
        {PACK_DEF_DWORD, "broadId", nullptr, 0, nullptr}
inline constexpr PackTypeDef PackMapRiverReachV0[] = {
    VL_RIVER_REACH_HEAD,
    {PACK_DEF_ARRAY, "materials", PackMapRiverMaterialV0, 0, nullptr},
    {PACK_DEF_END, "MapRiverReach", nullptr, 36, nullptr},
};
inline constexpr PackTypeDef PackMapRiverReachV1[] = {
    VL_RIVER_REACH_HEAD,
    {PACK_DEF_ARRAY, "materials", PackMapRiverMaterialV1, 0, nullptr},
    {PACK_DEF_END, "MapRiverReach", nullptr, 36, nullptr},
};
inline constexpr PackTypeDef PackMapRiverReachV2[] = {
    VL_RIVER_REACH_HEAD,
    {PACK_DEF_DWORD, "fvf", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materials", PackMapRiverMaterialV1, 0, nullptr},
    {PACK_DEF_END, "MapRiverReach", nullptr, 40, nullptr},
};
#undef VL_RIVER_REACH_HEAD

// Has no name, hence 28 bytes against the 32 of the later versions.
inline constexpr PackTypeDef PackMapRiverV0[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "xTiling", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "points", Float3, 0, nullptr},
    {PACK_DEF_ARRAY, "reaches", PackMapRiverReachV0, 0, nullptr},
    {PACK_DEF_END, "MapRiver", nullptr, 28, nullptr},
};
#define VL_RIVER(REACH)                                                        \
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr}, {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},           \
        {PACK_DEF_FLOAT, "xTiling", nullptr, 0, nullptr}, {PACK_DEF_ARRAY, "points", Float3, 0, nullptr},     \
        {PACK_DEF_ARRAY, "reaches", REACH, 0, nullptr}, {                                                     \
        PACK_DEF_END, "MapRiver", nullptr, 32, nullptr                                                        \
    }
inline constexpr PackTypeDef PackMapRiverV1[] = {VL_RIVER(PackMapRiverReachV1)};
inline constexpr PackTypeDef PackMapRiverV2[] = {VL_RIVER(PackMapRiverReachV2)};
#undef VL_RIVER

// The table gives the broad phase a pack type of its own, while MapRiversData sees the same field
// as a count and bytes.
#define VL_RIVERS(RIVER)                                                       \
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr}, {PACK_DEF_DWORD, "nextBroadId", nullptr, 0, nullptr},     \
        {PACK_DEF_ARRAY, "rivers", RIVER, 0, nullptr},                                                        \
        {PACK_DEF_STRUCT, "broadPhase", BROADPHASE_PACK_TYPE, 0, nullptr}, {                                  \
        PACK_DEF_END, "PackMapRivers", nullptr, 24, nullptr                                                   \
    }
inline constexpr PackTypeDef PackMapRiversV0[] = {VL_RIVERS(PackMapRiverV0)};
inline constexpr PackTypeDef PackMapRiversV1[] = {VL_RIVERS(PackMapRiverV1)};
inline constexpr PackTypeDef PackMapRiversV2[] = {VL_RIVERS(PackMapRiverV2)};
#undef VL_RIVERS

}  // namespace NMap::Layout

namespace NMap {

// Belongs to the tables ending in V2 and to the structs below, which cannot be laid over a record
// of an older version.
constexpr uint32_t MAP_RIVER_CHUNK_VERSION = 2;

// Without packing, the trailing byte of MapRiverTextureMapData would be padded from 17 to 20
// bytes, and array elements after the first would be read from the wrong place.
#define VL_PACKED __attribute__((packed))
struct VL_PACKED MapRiverTextureMapData {
    float scale;
    float speedX;
    float speedY;
    float tiling;
    uint8_t uvIndex;
};
struct VL_PACKED MapRiverMaterialData {
    const wchar* materialFile;
    PackArray<const wchar*> textureFiles;
    // Has to be as long as constantValues; a chunk in which the two differ is rejected on loading.
    PackArray<uint32_t> constantTokens;
    PackArray<MapFloat4> constantValues;
    PackArray<MapRiverTextureMapData> textureMaps;
};
struct VL_PACKED MapRiverReachData {
    float width;
    float curveLength;
    float curvePercent;
    uint32_t xTessellation;
    uint32_t yTessellation[2];
    // Unique across all rivers of the chunk and below nextBroadId, or the chunk is rejected as a
    // whole.
    uint32_t broadId;
    // 0 means the format is not known yet and stays pending after loading.
    uint32_t fvf;
    PackArray<MapRiverMaterialData> materials;
};
struct VL_PACKED MapRiverData {
    // Two rivers with the same guid make the whole chunk fail to load.
    uint64_t guid;
    const wchar* name;
    float xTiling;
    // Reach k runs from point k to point k + 1, so three reaches need four points.
    PackArray<Vec3> points;
    PackArray<MapRiverReachData> reaches;
};
struct VL_PACKED MapRiversData {
    uint32_t flags;
    uint32_t nextBroadId;
    PackArray<MapRiverData> rivers;
    PackArray<uint8_t> broadphaseData;
};
#undef VL_PACKED

}  // namespace NMap
