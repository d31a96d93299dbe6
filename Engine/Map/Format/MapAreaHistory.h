#pragma once
// The "area" chunk's versions 1 to 3, which version 4 converts from:
// version 2 added the areas' flags and the tool records, version 3 the
// tools' render offset; version 4 changed no layout. Version 0 (the box form)
// is not described field by field and cannot be converted.

#include "Engine/Map/Format/MapLayouts.h"

namespace NMap::Layout {

inline constexpr PackTypeDef PackMapAreaV1[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "floor", nullptr, 0, nullptr},
    {PACK_DEF_STRUCT, "polygon", PackMapAreaPolygonV4, 0, nullptr},
    {PACK_DEF_STRUCT, "volume", PackMapAreaVolumeV4, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaV1", nullptr, 78, nullptr},
};
inline constexpr PackTypeDef PackMapAreasV1[] = {
    {PACK_DEF_ARRAY, "areas", PackMapAreaV1, 0, nullptr},
    {PACK_DEF_END, "PackMapAreasV1", nullptr, 8, nullptr},
};
inline constexpr PackTypeDef PackMapAreaToolV2[] = {
    {PACK_DEF_WSTRING, "annotation", nullptr, 0, nullptr},
    {PACK_DEF_END, "PackMapAreaToolV2", nullptr, 4, nullptr},
};
inline constexpr PackTypeDef PackMapAreasV2[] = {
    {PACK_DEF_ARRAY, "areas", PackMapAreaV4, 0, nullptr},
    {PACK_DEF_ARRAY, "areaTools", PackMapAreaToolV2, 0, nullptr},
    {PACK_DEF_END, "PackMapAreasV2", nullptr, 16, nullptr},
};

}  // namespace NMap::Layout

namespace NMap {

// Version 4: every area's flags gain 0x40, and 0x30 as well when bit 0x2 is
// clear.
void MapUpgradeAreasV4(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

}  // namespace NMap
