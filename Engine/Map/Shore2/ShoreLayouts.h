#pragma once
// The shore chunk ('shor'): its layouts (version 2 without the simplify
// values, version 3 current) and the packed record in which a locked chunk
// lies in memory (pointers 8 bytes wide).

#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Format/MapLayouts.h"

namespace NMap::Layout {

#define VL_SHORE_CHAIN_HEAD                                                      \
    {PACK_DEF_FLOAT, "offset", nullptr, 0, nullptr},                             \
        {PACK_DEF_FLOAT, "opacity", nullptr, 0, nullptr},                        \
        {PACK_DEF_FLOAT, "animationSpeed", nullptr, 0, nullptr},                 \
        {PACK_DEF_FLOAT2, "edgeSize", nullptr, 0, nullptr},                      \
        {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},                          \
        {PACK_DEF_ARRAY, "points", Float2, 0, nullptr},                          \
        {PACK_DEF_FILENAME, "materialFilename", nullptr, 0, nullptr},            \
        {PACK_DEF_ARRAY, "textureFilenames", FileName, 0, nullptr},           \
        {PACK_DEF_FLOAT, "restTime", nullptr, 0, nullptr},                       \
        {PACK_DEF_FIXED_ARRAY, "fadeRanges", Float2, 4, nullptr}

inline constexpr PackTypeDef PackMapShoreChainV2[] = {
    VL_SHORE_CHAIN_HEAD,
    {PACK_DEF_END, "MapShoreChain", nullptr, 80, nullptr},
};
inline constexpr PackTypeDef PackMapShoreChainV3[] = {
    VL_SHORE_CHAIN_HEAD,
    {PACK_DEF_FLOAT, "simplifyDistMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "simplifyDistMax", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "simplifyDot", nullptr, 0, nullptr},
    {PACK_DEF_END, "MapShoreChain", nullptr, 92, nullptr},
};
#undef VL_SHORE_CHAIN_HEAD

inline constexpr PackTypeDef PackMapShoreV2[] = {
    {PACK_DEF_ARRAY, "chains", PackMapShoreChainV2, 0, nullptr},
    {PACK_DEF_END, "MapShore", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapShoreV3[] = {
    {PACK_DEF_ARRAY, "chains", PackMapShoreChainV3, 0, nullptr},
    {PACK_DEF_END, "MapShore", nullptr, 8, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

constexpr uint32_t MAP_SHORE_CHUNK_VERSION = 3;
// Bit 0 of a chain's flags: the chain joins its last point to its first.
constexpr uint32_t MAP_SHORE_CHAIN_LOOPED = 0x1;

#define VL_PACKED __attribute__((packed))
struct VL_PACKED MapShoreChainData {
    float offset;
    float opacity;
    float animationSpeed;
    Vec2 edgeSize;
    uint32_t flags;
    PackArray<Vec2> points;
    const wchar* materialFilename;
    PackArray<const wchar*> textureFilenames;
    float restTime;
    Vec2 fadeRanges[4];
    float simplifyDistMin;
    float simplifyDistMax;
    float simplifyDot;
};
struct VL_PACKED MapShoreData {
    PackArray<MapShoreChainData> chains;
};
#undef VL_PACKED

// The values a version 2 chain takes for the fields it lacks.
constexpr float SHORE_SIMPLIFY_DIST_MIN = 150.0f;
constexpr float SHORE_SIMPLIFY_DIST_MAX = 300.0f;
constexpr float SHORE_SIMPLIFY_DOT = 0.98f;

}  // namespace NMap
