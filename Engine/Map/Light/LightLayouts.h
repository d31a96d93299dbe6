/*
 * Describes one light chunk twice: as tables handed to the packfile code, and as packed structs
 * that give typed access to the same fields in memory. The two must agree in field order and type,
 * because the structs are laid straight over the data. They differ in size alone: a string counts
 * 4 bytes and an array 8 in the tables, but 8 and 12 in the structs, where pointers are wide. The
 * root ties the four kinds of light to one broad-phase blob, whose boxes go by the lights'
 * broadId.
 */
#pragma once
// The light chunk ("lght", version 14): its layouts, and the packed records in
// which a locked chunk lies in memory (pointers 8 bytes wide).

#include "Core/Basics/Vector.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Services/Broadphase/Broadphase.h"

namespace NMap {

// Goes with PackMapLightsV14 when a chunk is written; the number and the layout must change
// together.
constexpr uint32_t MAP_LIGHT_CHUNK_VERSION = 14;

namespace Layout {

// The number in the END row is the record's size as the tables count it: 12 + 3 + 4 + 4 + 4 + 4 =
// 31 here. It must follow any field that is added or dropped.
inline constexpr PackTypeDef PackMapLight[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_BYTE3, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nearDistance", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "farDistance", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapLight", nullptr, 31, nullptr},
};
// Opens with the same six fields as PackMapLight, which is what lets MapSpotLightData embed a
// MapLightData at its start. The texture name counts 4 bytes: 31 + 12 + 4 + 4 + 4 = 55.
inline constexpr PackTypeDef PackMapPointLight[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_BYTE3, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nearDistance", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "farDistance", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "direction", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "innerAngle", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "outerAngle", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "textureName", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPointLight", nullptr, 55, nullptr},
};
inline constexpr PackTypeDef PackMapCurve[] = {
    {PACK_DEF_FLOAT, "gust", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gustFreq", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "phase", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "offset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "amplitude", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "curveType", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCurve", nullptr, 28, nullptr},
};
// Each array counts 8 bytes, so 8 + 8 + 8 + 2 = 26. In memory an array is a 4-byte count and an
// 8-byte pointer, which makes 34.
inline constexpr PackTypeDef PackMapPointLightgroups[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lights", PackMapLight, 0, nullptr},
    {PACK_DEF_ARRAY, "curves", PackMapCurve, 0, nullptr},
    {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapPointLightgroups", nullptr, 26, nullptr},
};
// Differs from the point groups only in the element table of its lights.
inline constexpr PackTypeDef PackMapSpotLightgroups[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lights", PackMapPointLight, 0, nullptr},
    {PACK_DEF_ARRAY, "curves", PackMapCurve, 0, nullptr},
    {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapSpotLightgroups", nullptr, 26, nullptr},
};
inline constexpr PackTypeDef PackMapProtalLight[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeCamera", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeLight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lighten", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "darken", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "points", Float3, 0, nullptr},
    {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapProtalLight", nullptr, 34, nullptr},
};
inline constexpr PackTypeDef PackMapVolumeImage[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "dims", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "format", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "image", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapVolumeImage", nullptr, 24, nullptr},
};
inline constexpr PackTypeDef PackMapVolumeLight[] = {
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "extents", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "intensities", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "pack", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "floodPoints", Float3, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "images", PackMapVolumeImage, 0, nullptr},
    {PACK_DEF_WORD, "broadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapVolumeLight", nullptr, 94, nullptr},
};
// Four arrays and the word take 34 of the 42 bytes, which leaves 8 for the broad-phase struct, the
// size of one array. MapLightChunkData therefore maps it as a single PackArray of bytes.
inline constexpr PackTypeDef PackMapLightsV14[] = {
    {PACK_DEF_ARRAY, "pointLights", PackMapPointLightgroups, 0, nullptr},
    {PACK_DEF_ARRAY, "portalLights", PackMapProtalLight, 0, nullptr},
    {PACK_DEF_ARRAY, "spotLights", PackMapSpotLightgroups, 0, nullptr},
    {PACK_DEF_ARRAY, "volumeLights", PackMapVolumeLight, 0, nullptr},
    {PACK_DEF_STRUCT, "broadPhase", BROADPHASE_PACK_TYPE, 0, nullptr},
    {PACK_DEF_WORD, "maxBroadId", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapLightsV14", nullptr, 42, nullptr},
};

}  // namespace Layout

// Packing is required: the three color bytes put intensity at offset 15, where an unpacked struct
// would pad to 16. Fields can thus be unaligned, so copy a value out instead of keeping a pointer
// or reference to it.
struct __attribute__((packed)) MapLightData {
    Vec3 position;
    uint8_t color[3];  // blue, green, red
    float intensity;
    float nearDistance;
    float farDistance;
    uint32_t flags;
};
struct __attribute__((packed)) MapSpotLightData {
    MapLightData light;
    Vec3 direction;
    float innerAngle;
    float outerAngle;
    const wchar* textureName;
};
struct __attribute__((packed)) MapLightCurveData {
    float gust;
    float gustFreq;
    float noise;
    float phase;
    float offset;
    float amplitude;
    uint32_t curveType;
};
// One shape serves both kinds because PackArray has the same size for either LIGHT; only the
// stride of the records changes, 31 or 59 bytes.
template <typename LIGHT>
struct __attribute__((packed)) MapLightGroupDataOf {
    uint64_t guid;
    PackArray<LIGHT> lights;
    PackArray<MapLightCurveData> curves;
    uint16_t broadId;
};
using MapPointGroupData = MapLightGroupDataOf<MapLightData>;
using MapSpotGroupData = MapLightGroupDataOf<MapSpotLightData>;
struct __attribute__((packed)) MapPortalLightData {
    uint64_t guid;
    float fadeCamera;
    float fadeLight;
    float lighten;
    float darken;
    PackArray<Vec3> points;
    uint16_t broadId;
};
struct __attribute__((packed)) MapVolumeImageData {
    const wchar* filename;
    uint32_t dims[2];
    uint32_t format;
    PackArray<uint8_t> image;
};
struct __attribute__((packed)) MapVolumeLightData {
    uint64_t guid;
    Vec3 position;
    Vec3 extents;
    Vec3 rotation;
    float intensities[2];
    float pack[4];
    const wchar* name;
    PackArray<Vec3> floodPoints;
    uint32_t flags;
    PackArray<MapVolumeImageData> images;
    uint16_t broadId;
};
struct __attribute__((packed)) MapLightChunkData {
    PackArray<MapPointGroupData> pointLights;
    PackArray<MapPortalLightData> portalLights;
    PackArray<MapSpotGroupData> spotLights;
    PackArray<MapVolumeLightData> volumeLights;
    PackArray<uint8_t> broadphaseData;
    uint16_t maxBroadId;
};
// These catch a size that drifts, but not two swapped fields of equal size, so the order has to be
// kept in step by hand. Each struct is its table's END size plus 4 for every string or array: 94 +
// 3 * 4 = 106 for the volume light.
static_assert(sizeof(MapLightData) == 31);
static_assert(sizeof(MapSpotLightData) == 59);
static_assert(sizeof(MapLightCurveData) == 28);
static_assert(sizeof(MapPointGroupData) == 34);
static_assert(sizeof(MapPortalLightData) == 38);
static_assert(sizeof(MapVolumeImageData) == 32);
static_assert(sizeof(MapVolumeLightData) == 106);
static_assert(sizeof(MapLightChunkData) == 62);

}  // namespace NMap
