#pragma once
// The "trn" chunk's in-memory records of versions 10 to 13 and the fix-ups
// that bring one version to the next: version 11 widened each material's
// tiling to three bytes, version 12 cut the height map into the terrain's
// 35 x 35 chunk blocks, version 13 added the fader material and the fades.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NMap {

struct __attribute__((packed)) TrnMaterialData {
    const wchar* materialFile;
    uint32_t fvf;
    PackArray<uint32_t> constIndexArray;
    PackArray<uint32_t> texIndexArray;
};
struct __attribute__((packed)) TrnChunkMaterialV10Data {
    uint8_t tiling;
    TrnMaterialData hiResMaterial;
    TrnMaterialData loResMaterial;
    void* uvData;
};
struct __attribute__((packed)) TrnChunkMaterialV11Data {
    uint8_t tiling[3];
    TrnMaterialData hiResMaterial;
    TrnMaterialData loResMaterial;
    void* uvData;
};
struct __attribute__((packed)) TrnChunkMaterialV13Data {
    uint8_t tiling[3];
    TrnMaterialData hiResMaterial;
    TrnMaterialData loResMaterial;
    TrnMaterialData faderMaterial;
    void* uvData;
};
template <typename MATERIAL>
struct __attribute__((packed)) TrnMaterialsOldData {
    const wchar* pagedImage;
    PackArray<void> constArray;
    PackArray<void> texFileArray;
    PackArray<MATERIAL> materials;
};
struct __attribute__((packed)) TrnMaterialsV13Data {
    const wchar* pagedImage;
    PackArray<void> constArray;
    PackArray<void> texFileArray;
    PackArray<TrnChunkMaterialV13Data> materials;
    float midFade[2];
    float farFade[2];
};
template <typename MATERIALS>
struct __attribute__((packed)) TrnTerrainOldData {
    uint32_t dims[2];
    float swapDistance;
    PackArray<float> heightMapArray;
    PackArray<uint32_t> tileFlagArray;
    PackArray<void> chunkArray;
    PackArray<uint64_t> typeArray;
    MATERIALS* materials;
};
using TrnTerrainV10Data = TrnTerrainOldData<TrnMaterialsOldData<TrnChunkMaterialV10Data>>;
using TrnTerrainV11Data = TrnTerrainOldData<TrnMaterialsOldData<TrnChunkMaterialV11Data>>;
using TrnTerrainV13Data = TrnTerrainOldData<TrnMaterialsV13Data>;

// The fades a version 13 chunk starts with.
inline constexpr float TRN_MID_FADE_DEFAULT[2] = {450.0f, 1500.0f};
inline constexpr float TRN_FAR_FADE_DEFAULT[2] = {3500.0f, 6500.0f};

// Version 11: each material's tiling t becomes (0, t, t).
void MapUpgradeTerrainV11(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// Version 12: the height map of 32 x 32 samples per chunk, chunk after
// chunk, becomes one 35 x 35 block per chunk covering vertices -1 to 33,
// samples off the map repeating the nearest edge sample.
void MapUpgradeTerrainV12(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// Version 13: no fader material; the mid and far fades get their defaults.
void MapUpgradeTerrainV13(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

// "trni" version 3: a page table or embedded pages of the old chunk are
// replaced by new ones that the paged image's own version 3 fix-ups fill.
void MapUpgradeTerrainImgV3(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

}  // namespace NMap
