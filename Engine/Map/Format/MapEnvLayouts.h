/*
 * Describes the environment chunk twice: as layout tables that give each record's fields in file
 * order, and as packed structs that are laid straight over the locked chunk. Tables come children
 * first, since a table can only point at one already declared, and they lead up to
 * PackMapEnvironmentV70, whose counterpart is MapEnvChunkData. Each table closes with an entry
 * holding its name and its size in the file, where pointers and strings take 4 bytes and arrays 8.
 * A field changed in a table has to change in its struct as well, or every later field is read
 * from the wrong offset.
 */
#pragma once
// The environment chunk ('env', version 70): its layouts, and the packed
// records in which a locked chunk lies in memory (pointers 8 bytes wide).

#include "Engine/Map/Format/MapLayouts.h"

namespace NMap::Layout {

// One-field tables like this one give fixed and counted arrays an element type, because an array
// entry points at a table and not at a plain field kind.
inline constexpr PackTypeDef EnvByte4[] = {
    {PACK_DEF_BYTE4, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "byte4", nullptr, 4, nullptr},
};
inline constexpr PackTypeDef EnvFloat4[] = {
    {PACK_DEF_FLOAT4, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float4", nullptr, 16, nullptr},
};
// 4 bytes per element in the file, but an 8-byte string pointer once in memory.
inline constexpr PackTypeDef EnvFileName[] = {
    {PACK_DEF_FILENAME, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "filename", nullptr, 4, nullptr},
};

// 3 + 4 + 12 = 19 bytes. The three-byte colour leaves every later field at an odd offset, so
// nothing here may rely on alignment.
inline constexpr PackTypeDef PackMapEnvDataLightV70[] = {
    {PACK_DEF_BYTE3, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "direction", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLightV70", nullptr, 19, nullptr},
};
// lights is an array of pointers, so its elements are reached through one more step than those of
// a plain array. The record itself takes 8 + 4 = 12 bytes however many lights it has.
inline constexpr PackTypeDef PackMapEnvDataLightingV70[] = {
    {PACK_DEF_POINTER_ARRAY, "lights", PackMapEnvDataLightV70, 0, nullptr},
    {PACK_DEF_FLOAT, "shadowInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLightingV70", nullptr, 12, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataLightingCharV41[] = {
    {PACK_DEF_FLOAT, "sunScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "saturation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "sunFill", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "ambScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "ambFill", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "flags", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLightingCharV41", nullptr, 21, nullptr},
};
// A group holds nothing but its own array, which makes lightingCharGroups in the base record an
// array of arrays.
inline constexpr PackTypeDef PackMapEnvDataLightingCharGroupV41[] = {
    {PACK_DEF_ARRAY, "lightingChar", PackMapEnvDataLightingCharV41, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLightingCharGroupV41", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataLayerAttributesV70[] = {
    {PACK_DEF_FLOAT, "brightness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "density", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "haze", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lightIntensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeWidth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeEnd", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLayerAttributesV70", nullptr, 32, nullptr},
};
// 5 floats, a file name, an array and a string: 20 + 4 + 8 + 4 = 36 bytes. The attributes lie
// outside the record and are counted per layer.
inline constexpr PackTypeDef PackMapEnvDataLayerV70[] = {
    {PACK_DEF_FLOAT, "altitude", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "cutOut", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "depth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "extent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texture", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "attributes", PackMapEnvDataLayerAttributesV70, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLayerV70", nullptr, 36, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataCloudsV70[] = {
    {PACK_DEF_ARRAY, "layers", PackMapEnvDataLayerV70, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataCloudsV70", nullptr, 8, nullptr},
};
// The fixed arrays lie inside the record and store no count; 6 is part of the format. That gives 8
// + 24 + 24 + 24 = 80 bytes, and the three arrays can be walked with one index.
inline constexpr PackTypeDef PackMapEnvDataColoredLightRingsV41[] = {
    {PACK_DEF_FLOAT2, "range", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "distances", Float, 6, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lightColors", EnvByte4, 6, nullptr},
    {PACK_DEF_FIXED_ARRAY, "shadowColors", EnvByte4, 6, nullptr},
    {PACK_DEF_END, "PackMapEnvDataColoredLightRingsV41", nullptr, 80, nullptr},
};
// Four byte colours, six single floats and two float pairs: 16 + 24 + 16 = 56 bytes.
inline constexpr PackTypeDef PackMapEnvDataEffectV70[] = {
    {PACK_DEF_BYTE4, "glow", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "tintColor", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "tintTargetColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "saturation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "tintAmount", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "tintFocus", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "glowLevel", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "glowAmplify", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "focalDepth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "focalRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "flatteningRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "flatteningCharacterRange", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataEffectV70", nullptr, 56, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataHazeV70[] = {
    {PACK_DEF_BYTE4, "nearColor", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "farColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "distRange", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "heightColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "heightRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "depthCue", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "sunDirRange", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataHazeV70", nullptr, 40, nullptr},
};
// texFPS is a float here and was a word in version 69. It starts at offset 128 in both, and the
// upgrade in MapEnvHistory.cpp depends on that: a field added, removed or resized before it breaks
// the static_assert there. The strings behind it take 4 bytes each, so the file size is 128 + 4 +
// 4 + 1 + 4 = 141.
inline constexpr PackTypeDef PackMapEnvDataPFieldV70[] = {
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
    {PACK_DEF_FLOAT, "texFPS", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texPath", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataPFieldV70", nullptr, 141, nullptr},
};
// One string and three groups of four floats: 4 + 48 = 52 bytes in the file, 56 in memory, where
// the string pointer is 4 bytes wider.
inline constexpr PackTypeDef PackMapEnvDataPFieldCutoutV41[] = {
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "x", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "y", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "z", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataPFieldCutoutV41", nullptr, 52, nullptr},
};
// One byte and 13 floats, 53 bytes. The struct keeps the floats as a plain array, so the order of
// these entries decides what each index there means.
inline constexpr PackTypeDef PackMapEnvDataSkyV70[] = {
    {PACK_DEF_BYTE, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayBrightness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayHazeBottom", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayHazeDensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayHazeFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayLightIntensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dayStarDensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightBrightness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightHazeBottom", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightHazeDensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightHazeFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightLightIntensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nightStarDensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "verticalOffset", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSkyV70", nullptr, 53, nullptr},
};
// 7 single floats, a pair, a group of four and a file name: 28 + 8 + 16 + 4 = 56, plus brightness
// as the last 4 bytes counted among the singles gives 8 singles and 60 in all.
inline constexpr PackTypeDef PackMapEnvDataSkyCardAttributesV70[] = {
    {PACK_DEF_FLOAT, "azimuth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "density", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "hazeDensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "latitude", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lightIntensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "minHaze", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "speed", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texture", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "textureUV", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "brightness", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSkyCardAttributesV70", nullptr, 60, nullptr},
};
// day and night are embedded rather than pointed to, so they are present in every card: 2 * 60 + 4
// + 4 = 128 bytes.
inline constexpr PackTypeDef PackMapEnvDataSkyCardV70[] = {
    {PACK_DEF_STRUCT, "day", PackMapEnvDataSkyCardAttributesV70, 0, nullptr},
    {PACK_DEF_STRUCT, "night", PackMapEnvDataSkyCardAttributesV70, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSkyCardV70", nullptr, 128, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataSkyCardsV70[] = {
    {PACK_DEF_ARRAY, "cards", PackMapEnvDataSkyCardV70, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSkyCardsV70", nullptr, 8, nullptr},
};
// Seven pairs take 56 bytes, probability, delay and flags 12, animSequence 8, the file name 4 and
// maxConcurrent 2, together 82. The odd half-word at the end means that the next element of an
// array starts off a 4-byte boundary.
inline constexpr PackTypeDef PackMapEnvDataSpawnModelDataV41[] = {
    {PACK_DEF_DWORD2, "spawnRange", nullptr, 0, nullptr},
    {PACK_DEF_DWORD2, "lifeSpan", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scaleRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "heightRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotXRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotYRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotZRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "delay", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "animSequence", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "modelFile", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "maxConcurrent", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSpawnModelDataV41", nullptr, 82, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataSpawnListV41[] = {
    {PACK_DEF_ARRAY, "spawns", PackMapEnvDataSpawnModelDataV41, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSpawnListV41", nullptr, 8, nullptr},
};
// Groups nest twice, spawnGroups to spawns, and targets is a separate list of 64-bit values with a
// count of its own.
inline constexpr PackTypeDef PackMapEnvDataSpawnGroupsV41[] = {
    {PACK_DEF_ARRAY, "spawnGroups", PackMapEnvDataSpawnListV41, 0, nullptr},
    {PACK_DEF_ARRAY, "targets", Qword, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSpawnGroupsV41", nullptr, 16, nullptr},
};
// The fixed part is 144 bytes, of which the three arrays take 8 each. constantTokens and
// constantValues carry separate counts, so code that walks them side by side has to check both.
inline constexpr PackTypeDef PackMapEnvDataWaterV70[] = {
    {PACK_DEF_DWORD, "waterFlags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "animAmplitude", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "animChoppiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "animWind", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpAmount", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpAngle0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpAngle1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpScale0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpScale1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpSpeed0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpSpeed1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpTile0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "bumpTile1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "patternAngle", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "patternTile", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "patternSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "patternEdge", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "surfaceShallowColor", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "surfaceDeepColor", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "patternColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "surfaceFresnel", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "distortAmount", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "depthAttenuation", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "materialFilename", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textureFilenames", EnvFileName, 0, nullptr},
    {PACK_DEF_ARRAY, "constantTokens", Dword, 0, nullptr},
    {PACK_DEF_ARRAY, "constantValues", EnvFloat4, 0, nullptr},
    {PACK_DEF_FLOAT, "foamSpawn", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "foamDissolve", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "foamDepthAttenuation", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "foamColor0", nullptr, 0, nullptr},
    {PACK_DEF_BYTE4, "foamColor1", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataWaterV70", nullptr, 144, nullptr},
};
// Seven single bytes with no padding, so consecutive records would lie 7 bytes apart.
inline constexpr PackTypeDef PackMapEnvDataWindV70[] = {
    {PACK_DEF_BYTE, "azimuth", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "elevation", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "noise", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "speed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "gust", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "gustFreq", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "gustSpeed", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataWindV70", nullptr, 7, nullptr},
};
// 12 + 4 * 4 + 8 + 1 = 37 bytes. The outline's points are two floats each and lie outside the
// record; height and the fades are stored once for the whole shape.
inline constexpr PackTypeDef PackMapEnvDataShapeV41[] = {
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeHorizInner", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeHorizOuter", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fadeVertical", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertexArray", Float2, 0, nullptr},
    {PACK_DEF_BYTE, "shapeType", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataShapeV41", nullptr, 37, nullptr},
};
inline constexpr PackTypeDef PackMapEnvDataSkyModeTexV70[] = {
    {PACK_DEF_FILENAME, "texPathNE", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texPathSW", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "texPathT", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataSkyModeTexV70", nullptr, 12, nullptr},
};

// The members the local and the global record share, offsets 0 to 103.
#define VL_ENV_BASE_MEMBERS                                                                      \
    {PACK_DEF_ARRAY, "lighting", PackMapEnvDataLightingV70, 0, nullptr},                         \
        {PACK_DEF_ARRAY, "lightingCharGroups", PackMapEnvDataLightingCharGroupV41, 0, nullptr},  \
        {PACK_DEF_PTR, "clouds", PackMapEnvDataCloudsV70, 0, nullptr},                           \
        {PACK_DEF_POINTER_ARRAY, "coloredLightRings", PackMapEnvDataColoredLightRingsV41, 0, nullptr}, \
        {PACK_DEF_POINTER_ARRAY, "effect", PackMapEnvDataEffectV70, 0, nullptr},                 \
        {PACK_DEF_POINTER_ARRAY, "haze", PackMapEnvDataHazeV70, 0, nullptr},                     \
        {PACK_DEF_POINTER_ARRAY, "particleFields", PackMapEnvDataPFieldV70, 0, nullptr},         \
        {PACK_DEF_ARRAY, "particleFieldCutouts", PackMapEnvDataPFieldCutoutV41, 0, nullptr},     \
        {PACK_DEF_PTR, "sky", PackMapEnvDataSkyV70, 0, nullptr},                                 \
        {PACK_DEF_PTR, "skyCards", PackMapEnvDataSkyCardsV70, 0, nullptr},                       \
        {PACK_DEF_PTR, "spawns", PackMapEnvDataSpawnGroupsV41, 0, nullptr},                      \
        {PACK_DEF_POINTER_ARRAY, "water", PackMapEnvDataWaterV70, 0, nullptr},                   \
        {PACK_DEF_POINTER_ARRAY, "wind", PackMapEnvDataWindV70, 0, nullptr},                     \
        {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},                                         \
        {PACK_DEF_ARRAY, "nightMods", PACK_TYPE_BYTE, 0, nullptr},                               \
        {PACK_DEF_QWORD, "bindTarget", nullptr, 0, nullptr}

// The shared members take 108 bytes, so type is at offset 108, guid at 109 and shapeArray at 117,
// which ends the record at 125. In memory these offsets are larger because of the wider pointers.
inline constexpr PackTypeDef PackMapEnvDataLocalV70[] = {
    VL_ENV_BASE_MEMBERS,
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "shapeArray", PackMapEnvDataShapeV41, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataLocalV70", nullptr, 125, nullptr},
};
// 108 shared bytes, then 8 for the array and 4 for the file name: 120.
inline constexpr PackTypeDef PackMapEnvDataGlobalV70[] = {
    VL_ENV_BASE_MEMBERS,
    {PACK_DEF_ARRAY, "skyModeTex", PackMapEnvDataSkyModeTexV70, 0, nullptr},
    {PACK_DEF_FILENAME, "starFile", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvDataGlobalV70", nullptr, 120, nullptr},
};
#undef VL_ENV_BASE_MEMBERS
// The local records lie one after another in an array, while the global one hangs on a pointer
// that can be null; the upgrade from version 69 checks it before use.
inline constexpr PackTypeDef PackMapEnvironmentV70[] = {
    {PACK_DEF_ARRAY, "dataLocalArray", PackMapEnvDataLocalV70, 0, nullptr},
    {PACK_DEF_PTR, "dataGlobal", PackMapEnvDataGlobalV70, 0, nullptr},
    {PACK_DEF_END, "PackMapEnvironmentV70", nullptr, 12, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// The locked chunk in memory.
#define VL_PACKED __attribute__((packed))
// Packing matters from the first struct on: with normal alignment intensity would move from offset
// 3 to 4 and the record would grow from 19 to 20 bytes, out of step with the chunk. It also means
// that a field's address may be unaligned, so plain pointers to fields are best avoided in favour
// of copies.
struct VL_PACKED MapEnvLightData {
    uint8_t color[3];
    float intensity;
    Vec3 direction;
};
// PackArray<T*> is the counterpart of a pointer array entry: data points at pointers, and each of
// those at a record.
struct VL_PACKED MapEnvLightingData {
    PackArray<MapEnvLightData*> lights;
    float shadowInfluence;
};
struct VL_PACKED MapEnvLightingCharData {
    float sunScale;
    float saturation;
    float sunFill;
    float ambScale;
    float ambFill;
    uint8_t flags;
};
// Here PackArray holds the records themselves, the counterpart of a plain array entry, so data[i]
// is a record and not a pointer.
struct VL_PACKED MapEnvLightingCharGroupData {
    PackArray<MapEnvLightingCharData> lightingChar;
};
struct VL_PACKED MapEnvLayerAttributesData {
    float brightness;
    float density;
    float haze;
    float lightIntensity;
    float velocity[2];
    float fadeWidth;
    float fadeEnd;
};
// texture and name are 8-byte pointers here against 4 bytes each in the file, so file offsets do
// not apply to the fields behind texture.
struct VL_PACKED MapEnvLayerData {
    float altitude;
    float cutOut;
    float depth;
    float extent;
    float scale;
    const wchar* texture;
    PackArray<MapEnvLayerAttributesData> attributes;
    const wchar* name;
};
struct VL_PACKED MapEnvCloudsData {
    PackArray<MapEnvLayerData> layers;
};
struct VL_PACKED MapEnvRingsData {
    float range[2];
    float distances[6];
    // First index is the ring, second the byte of its colour, matching six EnvByte4 elements.
    uint8_t lightColors[6][4];
    uint8_t shadowColors[6][4];
};
// Holds no pointer, so its memory form has the file's size, 56 bytes.
struct VL_PACKED MapEnvEffectData {
    uint8_t glow[4];
    uint8_t tintColor[4];
    uint8_t tintTargetColor[4];
    float saturation;
    float tintAmount;
    float tintFocus;
    uint8_t glowLevel[4];
    float glowAmplify;
    float focalDepth;
    float focalRange;
    float flatteningRange[2];
    float flatteningCharacterRange[2];
};
struct VL_PACKED MapEnvHazeData {
    uint8_t nearColor[4];
    uint8_t farColor[4];
    float distRange[2];
    uint8_t heightColor[4];
    float heightRange[2];
    float depthCue;
    float sunDirRange[2];
};
// In memory the record takes 128 + 4 + 8 + 1 + 8 = 149 bytes. MapUpgradeEnvV70 takes the offset of
// texFPS from this struct and uses it on version 69 records too, which is valid only while the
// fields before it are the same in both versions and hold no pointer.
struct VL_PACKED MapEnvPFieldData {
    float altitude;
    float angle[2];
    uint16_t clusterCount;
    float clustering[2];
    float depth;
    float deviation;
    float deviationSpeed[2];
    uint16_t extent;
    float fade;
    float fieldDirection[3];
    uint16_t flags;
    float lifetime[2];
    float opacity[2];
    uint16_t particleCount;
    float period[2];
    float rotation[2];
    float scaleX[2];
    float scaleY[2];
    uint32_t seed;
    float speed[2];
    uint32_t texColRow[2];
    float texFPS;
    const wchar* texPath;
    uint8_t type;
    const wchar* name;
};
struct VL_PACKED MapEnvPFieldCutoutData {
    const wchar* name;
    float x[4];
    float y[4];
    float z[4];
};
struct VL_PACKED MapEnvSkyData {
    uint8_t flags;
    // In table order: 0 to 5 are the day values from dayBrightness to dayStarDensity, 6 to 11 the
    // night values in the same order, and 12 is verticalOffset. A night value is thus its day
    // value's index plus 6; dayHazeDensity is 2 and nightHazeDensity 8.
    float values[13];
};
struct VL_PACKED MapEnvSkyCardAttributesData {
    float azimuth;
    float density;
    float hazeDensity;
    float latitude;
    float lightIntensity;
    float minHaze;
    float scale[2];
    float speed;
    const wchar* texture;
    float textureUV[4];
    float brightness;
};
// Both attribute sets are embedded, 64 bytes each in memory, so flags follows at offset 128 and
// the whole card takes 140 bytes.
struct VL_PACKED MapEnvSkyCardData {
    MapEnvSkyCardAttributesData day;
    MapEnvSkyCardAttributesData night;
    uint32_t flags;
    const wchar* name;
};
struct VL_PACKED MapEnvSkyCardsData {
    PackArray<MapEnvSkyCardData> cards;
};
// 86 bytes in memory, 4 more than in the file, all from modelFile. maxConcurrent comes after that
// pointer, so it is the one field whose offset differs between the two forms.
struct VL_PACKED MapEnvSpawnModelData {
    uint32_t spawnRange[2];
    uint32_t lifeSpan[2];
    float scaleRange[2];
    float heightRange[2];
    float rotXRange[2];
    float rotYRange[2];
    float rotZRange[2];
    float probability;
    float delay;
    uint32_t flags;
    uint64_t animSequence;
    const wchar* modelFile;
    uint16_t maxConcurrent;
};
struct VL_PACKED MapEnvSpawnListData {
    PackArray<MapEnvSpawnModelData> spawns;
};
// Reaching a model takes two steps, spawnGroups.data[i].spawns.data[j], each with its own count.
struct VL_PACKED MapEnvSpawnGroupsData {
    PackArray<MapEnvSpawnListData> spawnGroups;
    PackArray<uint64_t> targets;
};
struct VL_PACKED MapEnvWaterData {
    uint32_t waterFlags;
    float animAmplitude;
    float animChoppiness;
    float animWind[2];
    // Folds nine table entries into one array; bump[5], for example, is bumpSpeed0 and bump[8] is
    // bumpTile1.
    float bump[9];  // amount, angle 0 and 1, scale 0 and 1, speed 0 and 1, tile 0 and 1
    float patternAngle;
    float patternTile;
    float patternSpeed;
    float patternEdge;
    uint8_t surfaceShallowColor[4];
    uint8_t surfaceDeepColor[4];
    uint8_t patternColor[4];
    float surfaceFresnel;
    float distortAmount;
    float depthAttenuation;
    const wchar* materialFilename;
    // The table's element is a one-field record with a file name, which in memory is just a string
    // pointer.
    PackArray<const wchar*> textureFilenames;
    PackArray<uint32_t> constantTokens;
    // Four floats per element, so data[i][k] is component k of value i.
    PackArray<float[4]> constantValues;
    float foamSpawn;
    float foamDissolve;
    float foamDepthAttenuation;
    uint8_t foamColor0[4];
    uint8_t foamColor1[4];
};
struct VL_PACKED MapEnvWindData {
    uint8_t azimuth;
    uint8_t elevation;
    uint8_t noise;
    uint8_t speed;
    uint8_t gust;
    uint8_t gustFreq;
    uint8_t gustSpeed;
};
// vertexArray.data points outside the record, and shapeType sits behind the array as the last
// byte.
struct VL_PACKED MapEnvShapeData {
    Vec3 center;
    float height;
    float fadeHorizInner;
    float fadeHorizOuter;
    float fadeVertical;
    PackArray<Vec2> vertexArray;
    uint8_t shapeType;
};
struct VL_PACKED MapEnvSkyModeTexData {
    const wchar* texPathNE;
    const wchar* texPathSW;
    const wchar* texPathT;
};
// The part that local and global records have in common, in the order of VL_ENV_BASE_MEMBERS. Code
// that needs only these members can take a pointer to it and serve both kinds of record, as the
// version 69 upgrade does for particle fields. Single pointers such as clouds and sky are separate
// from the arrays, which carry a count.
struct VL_PACKED MapEnvBaseData {
    PackArray<MapEnvLightingData> lighting;
    PackArray<MapEnvLightingCharGroupData> lightingCharGroups;
    MapEnvCloudsData* clouds;
    PackArray<MapEnvRingsData*> coloredLightRings;
    PackArray<MapEnvEffectData*> effect;
    PackArray<MapEnvHazeData*> haze;
    PackArray<MapEnvPFieldData*> particleFields;
    PackArray<MapEnvPFieldCutoutData> particleFieldCutouts;
    MapEnvSkyData* sky;
    MapEnvSkyCardsData* skyCards;
    MapEnvSpawnGroupsData* spawns;
    PackArray<MapEnvWaterData*> water;
    PackArray<MapEnvWindData*> wind;
    const wchar* name;
    PackArray<uint8_t> nightMods;
    uint64_t bindTarget;
};
// base has to stay first, because the table starts with the shared members. The one-byte type
// behind it pushes guid and shapeArray off alignment.
struct VL_PACKED MapEnvLocalData {
    MapEnvBaseData base;
    uint8_t type;
    uint64_t guid;
    PackArray<MapEnvShapeData> shapeArray;
};
// Starts with the same base as a local record but continues differently, so the two are
// interchangeable only through base.
struct VL_PACKED MapEnvGlobalData {
    MapEnvBaseData base;
    PackArray<MapEnvSkyModeTexData> skyModeTex;
    const wchar* starFile;
};
// Root of the locked chunk, the type to which LockChunk's result is cast at version 70. dataGlobal
// may be null and dataLocalArray may be empty, so both need a check before use.
struct VL_PACKED MapEnvChunkData {
    PackArray<MapEnvLocalData> dataLocalArray;
    MapEnvGlobalData* dataGlobal;
};
#undef VL_PACKED

// The version that the tables and structs above describe and that MapUpgradeEnvV70 converts to. It
// belongs with them: a new number calls for matching layouts and a further upgrade step.
constexpr uint32_t MAP_ENV_CHUNK_VERSION = 70;

}  // namespace NMap
