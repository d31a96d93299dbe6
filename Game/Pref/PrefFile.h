#pragma once
// The "pref" chunk of the preference files: version 0 holds the location's
// preference data as one byte array.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/Packfile/PackTypes.h"

struct __attribute__((packed)) PackPrefOldV0 {
    PackArray<uint8_t> data;
};
static_assert(sizeof(PackPrefOldV0) == 12, "PackPrefOldV0");

inline constexpr uint32_t PREF_CHUNK_ID = PackChunkId("pref");

inline constexpr PackTypeDef PACK_TYPE_PACK_PREF_OLD_V0[] = {
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackPrefOldV0", nullptr, 8, nullptr},
};

inline constexpr PackFilterVersion PREF_CHUNK_VERSIONS[] = {
    {PACK_TYPE_PACK_PREF_OLD_V0, nullptr, 0},
};
