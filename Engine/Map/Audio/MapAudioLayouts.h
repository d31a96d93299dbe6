/*
 * Describes the audio chunk twice: as field tables that give its packed form, and as structs
 * through which a locked chunk is read. A struct and its table have to list the same fields in the
 * same order; the size asserts notice a missing field, but not two swapped ones of equal size. The
 * tables for versions 5 and 6 let older chunks be read and converted. Field lists that several
 * tables share are macros, undefined again after the last table.
 */
#pragma once
// The audio chunk ("audi", version 7): its layout, and the packed records in
// which a locked chunk lies in memory (pointers 8 bytes wide). Only the
// strip step reads it; the game adds the regions itself.

#include "Core/Basics/Vector.h"
#include "Engine/Map/Format/MapLayouts.h"

namespace NMap {

constexpr uint32_t MAP_AUDIO_CHUNK_VERSION = 7;

namespace Layout {

// The version 5 region is built from this list too, so a field added here would change the layout
// of old chunks. A field new to one version goes into that version's table, as the interior file
// does below.
#define VL_AUDIO_REGION_HEAD \
    {PACK_DEF_DWORD, "regionType", nullptr, 0, nullptr}, \
    {PACK_DEF_DWORD, "overrideMode", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameSourceDay", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameAmbientDay", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameSourceNight", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameAmbientNight", nullptr, 0, nullptr}
#define VL_AUDIO_REGION_SHAPE \
    {PACK_DEF_ARRAY, "points", Float3, 0, nullptr}, \
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr}, \
    {PACK_DEF_FLOAT3, "orientation", nullptr, 0, nullptr}, \
    {PACK_DEF_FLOAT, "fadeBand", nullptr, 0, nullptr}, \
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr}, \
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr}, \
    {PACK_DEF_QWORD, "guid", nullptr, 0, nullptr}, \
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr}
#define VL_AUDIO_FILES \
    {PACK_DEF_FILENAME, "filenameAmbientDaySurface", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameAmbientDayUnderwater", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameAmbientNightSurface", nullptr, 0, nullptr}, \
    {PACK_DEF_FILENAME, "filenameAmbientNightUnderwater", nullptr, 0, nullptr}

// The number in the end entry counts 4 bytes for a reference and 8 for an array: 24 for the head,
// 12 for the three fields in between and 56 for the shape make 92.
inline constexpr PackTypeDef PackMapAudioRegion[] = {
    VL_AUDIO_REGION_HEAD,
    {PACK_DEF_FILENAME, "filenameInterior", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "exteriorVolume", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "priority", nullptr, 0, nullptr},
    VL_AUDIO_REGION_SHAPE,
    {PACK_DEF_END, "PackMapAudioRegion", nullptr, 92, nullptr},
};
inline constexpr PackTypeDef PackMapAudioRegionTool[] = {
    {PACK_DEF_WSTRING, "annotation", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAudioRegionTool", nullptr, 4, nullptr},
};
inline constexpr PackTypeDef MapAudio[] = {
    VL_AUDIO_FILES,
    {PACK_DEF_ARRAY, "audioRegions", PackMapAudioRegion, 0, nullptr},
    {PACK_DEF_ARRAY, "audioRegionTools", PackMapAudioRegionTool, 0, nullptr},
    {PACK_DEF_END, "MapAudio", nullptr, 32, nullptr},
};

// Version 5 dropped the music files and added the regions' flags; 6 added
// the interior file, the exterior volume and the priority; 7 the tool
// records. Older versions are not described field by field.
inline constexpr PackTypeDef PackMapAudioRegionV5[] = {
    VL_AUDIO_REGION_HEAD,
    VL_AUDIO_REGION_SHAPE,
    {PACK_DEF_END, "PackMapAudioRegionV5", nullptr, 80, nullptr},
};
inline constexpr PackTypeDef MapAudioV5[] = {
    VL_AUDIO_FILES,
    {PACK_DEF_ARRAY, "audioRegions", PackMapAudioRegionV5, 0, nullptr},
    {PACK_DEF_END, "MapAudioV5", nullptr, 24, nullptr},
};
// Version 6 shares the current region table, since version 7 changed the root alone. If the region
// changes again, this version needs a copy of the present table.
inline constexpr PackTypeDef MapAudioV6[] = {
    VL_AUDIO_FILES,
    {PACK_DEF_ARRAY, "audioRegions", PackMapAudioRegion, 0, nullptr},
    {PACK_DEF_END, "MapAudioV6", nullptr, 24, nullptr},
};

#undef VL_AUDIO_REGION_HEAD
#undef VL_AUDIO_REGION_SHAPE
#undef VL_AUDIO_FILES

}  // namespace Layout

struct __attribute__((packed)) MapAudioRegionData {
    uint32_t regionType;
    uint32_t overrideMode;
    const wchar* filenameSourceDay;
    const wchar* filenameAmbientDay;
    const wchar* filenameSourceNight;
    const wchar* filenameAmbientNight;
    const wchar* filenameInterior;
    float exteriorVolume;
    int32_t priority;
    PackArray<Vec3> points;
    Vec3 position;
    Vec3 orientation;
    float fadeBand;
    float height;
    float radius;
    uint64_t guid;
    uint32_t flags;
};
struct __attribute__((packed)) MapAudioChunkData {
    const wchar* filenameAmbientDaySurface;
    const wchar* filenameAmbientDayUnderwater;
    const wchar* filenameAmbientNightSurface;
    const wchar* filenameAmbientNightUnderwater;
    PackArray<MapAudioRegionData> audioRegions;
    // A tool record is a single string, so the records can be read as an array of plain pointers.
    PackArray<const wchar*> audioRegionTools;
};
// With 8-byte pointers the five names take 20 bytes more and the array 4 more, so 92 becomes 116.
// Without packing the size would be rounded up to a multiple of 8, and the records after the first
// would be read from the wrong place.
static_assert(sizeof(MapAudioRegionData) == 116);
static_assert(sizeof(MapAudioChunkData) == 56);

}  // namespace NMap
