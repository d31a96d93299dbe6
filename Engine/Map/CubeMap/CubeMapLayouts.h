/*
 * Describes each version of the chunk as a table of typed fields, then gives the newest version as
 * packed C++ structs. A table's PACK_DEF_END row carries the record size with pointers counted as
 * 4 bytes, while the structs hold 8-byte pointers, so the two sizes differ for the same record. A
 * chunk table refers to its sample and parameter tables, so those must be defined first. A change
 * to the version 3 tables has to be matched in the structs, because readers cast the locked chunk
 * straight to MapCubeChunkData.
 */
#pragma once
// The cube-map chunk ("cube", version 3) and its older versions: their
// layouts, and the packed records in which a locked chunk lies in memory
// (pointers 8 bytes wide).

#include "Core/Basics/Vector.h"
#include "Engine/Map/Format/MapLayouts.h"

namespace NMap {

// Passed to both LockChunk and WriteChunk, so it has to move together with the newest tables and
// the structs.
constexpr uint32_t MAP_CUBE_CHUNK_VERSION = 3;

namespace Layout {

// Versions 0 and 1 carried the images inside the chunk; version 2 named
// their files instead. Old image data is not carried over.
inline constexpr PackTypeDef PackMapCubeMapSampleV0[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "dataPtr", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapSampleV0", nullptr, 24, nullptr},
};
// An array counts 8 bytes here, 4 for the count and 4 for the pointer: 12 + 4 + 8 + 8 = 32.
inline constexpr PackTypeDef PackMapCubeMapSampleV1[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "dayPtr", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "nightPtr", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapSampleV1", nullptr, 32, nullptr},
};
// Four names at 4 bytes each after the position: 12 + 16 = 28.
inline constexpr PackTypeDef PackMapCubeMapSampleV2[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameDayDefault", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameNightDefault", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameDayScript", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameNightScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapSampleV2", nullptr, 28, nullptr},
};
// The 8-byte envID brings 28 to 36; in memory the four names grow by 4 bytes each, which gives the
// 52 of MapCubeSampleData.
inline constexpr PackTypeDef PackMapCubeMapSampleV3[] = {
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameDayDefault", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameNightDefault", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameDayScript", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filenameNightScript", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "envID", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapSampleV3", nullptr, 36, nullptr},
};
// Shared by chunk versions 0 to 2; only version 3 has its own parameter record.
inline constexpr PackTypeDef PackMapCubeMapParamsV0[] = {
    {PACK_DEF_DWORD, "modulateColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "brightness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "contrast", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "blurPasses", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapParamsV0", nullptr, 16, nullptr},
};
inline constexpr PackTypeDef PackMapCubeMapParamsV3[] = {
    {PACK_DEF_DWORD, "modulateColor", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "brightness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "contrast", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "blurPasses", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "envVolume", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapParamsV3", nullptr, 20, nullptr},
};
inline constexpr PackTypeDef PackMapCubeMapV0[] = {
    {PACK_DEF_ARRAY, "sampleArray", PackMapCubeMapSampleV0, 0, nullptr},
    {PACK_DEF_ARRAY, "paramsArray", PackMapCubeMapParamsV0, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapV0", nullptr, 16, nullptr},
};
inline constexpr PackTypeDef PackMapCubeMapV1[] = {
    {PACK_DEF_ARRAY, "sampleArray", PackMapCubeMapSampleV1, 0, nullptr},
    {PACK_DEF_ARRAY, "paramsArray", PackMapCubeMapParamsV0, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapV1", nullptr, 16, nullptr},
};
inline constexpr PackTypeDef PackMapCubeMapV2[] = {
    {PACK_DEF_ARRAY, "sampleArray", PackMapCubeMapSampleV2, 0, nullptr},
    {PACK_DEF_ARRAY, "paramsArray", PackMapCubeMapParamsV0, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapV2", nullptr, 16, nullptr},
};
// StripCubeMaps also hands this table to WriteChunk, so it describes writing as well as reading.
inline constexpr PackTypeDef PackMapCubeMapV3[] = {
    {PACK_DEF_ARRAY, "sampleArray", PackMapCubeMapSampleV3, 0, nullptr},
    {PACK_DEF_ARRAY, "paramsArray", PackMapCubeMapParamsV3, 0, nullptr},
    {PACK_DEF_END, "PackMapCubeMapV3", nullptr, 16, nullptr},
};

}  // namespace Layout

// Packing is required: ordinary alignment would put 4 bytes of padding between the 12-byte
// position and the first pointer. Fields may therefore lie unaligned, and Import copies a record
// out before using it.
struct __attribute__((packed)) MapCubeSampleData {
    Vec3 position;
    const wchar* filenameDayDefault;
    const wchar* filenameNightDefault;
    const wchar* filenameDayScript;
    const wchar* filenameNightScript;
    // Zero ties the cube map to no environment; CCubeMapManager::Select then takes it only while
    // no cube map of the current environment is found.
    uint64_t envID;
};
struct __attribute__((packed)) MapCubeParamsData {
    uint32_t modulateColor;
    float brightness;
    float contrast;
    uint32_t blurPasses;
    const wchar* envVolume;
};
struct __attribute__((packed)) MapCubeChunkData {
    PackArray<MapCubeSampleData> sampleArray;
    PackArray<MapCubeParamsData> paramsArray;
};
// 12 for the position, 4 x 8 for the names and 8 for envID.
static_assert(sizeof(MapCubeSampleData) == 52);
static_assert(sizeof(MapCubeParamsData) == 24);
// Two arrays of 12 bytes, a 4-byte count and an 8-byte pointer each.
static_assert(sizeof(MapCubeChunkData) == 24);

}  // namespace NMap
