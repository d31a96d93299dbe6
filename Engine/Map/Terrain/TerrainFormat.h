#pragma once
// In-memory records of the terrain's chunks: "trn" (version 14) of the map
// file and "btrn" of a block file, with the "btrn" layout.

#include "Services/Packfile/PackFilter.h"

namespace NMap {

constexpr uint32_t TRN_CHUNK_BLOCK = PackChunkId("btrn");

struct __attribute__((packed)) TrnChunkData {
    uint32_t chunkFlags;
    PackArray<uint16_t> surfaceIndexArray;
    PackArray<uint64_t> surfaceTokenArray;
};
struct __attribute__((packed)) TrnTerrainData {
    uint32_t dims[2];
    float swapDistance;
    PackArray<float> heightMapArray;
    PackArray<uint32_t> tileFlagArray;
    PackArray<TrnChunkData> chunkArray;
    void* materials;
};

// One chunk of a block: 24 bytes in the file.
struct __attribute__((packed)) TrnBlockChunkData {
    uint32_t chunkCoord[2];
    float heightMin;
    float heightMax;
    PackArray<float> heights;
};
struct __attribute__((packed)) TrnBlockData {
    PackArray<TrnBlockChunkData> chunks;
};

namespace Layout {

inline constexpr PackTypeDef TrnFloat[] = {
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "float", nullptr, 4, nullptr},
};
inline constexpr PackTypeDef PackMapBlockTerrainChunk[] = {
    {PACK_DEF_DWORD2, "chunkCoord", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "heightMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "heightMax", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "heights", TrnFloat, 0, nullptr},
    {PACK_DEF_END, "PackMapBlockTerrainChunk", nullptr, 24, nullptr},
};
inline constexpr PackTypeDef PackMapBlockTerrain[] = {
    {PACK_DEF_ARRAY, "chunks", PackMapBlockTerrainChunk, 0, nullptr},
    {PACK_DEF_END, "PackMapBlockTerrain", nullptr, 8, nullptr},
};

}  // namespace Layout

}  // namespace NMap
