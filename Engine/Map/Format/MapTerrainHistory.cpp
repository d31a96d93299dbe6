/*
 * Patches terrain records after a version change. The terrain steps take a new root whose arrays
 * already stand, read old values where they need them and correct the new records in place. The
 * image step instead builds its root from zero and passes the tables on to the paged image's
 * fix-ups. Larger results are allocated on the caller's TempHeap, so the new root then points into
 * that heap and must not outlive it. A count or size that does not fit is logged and leaves the
 * new root as it came.
 */
#include "Engine/Map/Format/MapTerrainHistory.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/PagedImage/PagedImageHistory.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cstring>

namespace NMap {

namespace {

// Packed records are read and written through copies.
template <typename T>
T Load(const void* from) {
    T value;
    memcpy(&value, from, sizeof(value));
    return value;
}
template <typename T>
void Store(void* to, const T& value) {
    memcpy(to, &value, sizeof(value));
}

}  // namespace

void MapUpgradeTerrainV11(void*, const void* oldRoot, void* newRoot, TempHeap*) {
    const auto oldTrn = Load<TrnTerrainV10Data>(oldRoot);
    const auto newTrn = Load<TrnTerrainV11Data>(newRoot);
    if (!oldTrn.materials || !newTrn.materials)
        return;
    const auto oldMaterials = Load<TrnMaterialsOldData<TrnChunkMaterialV10Data>>(oldTrn.materials);
    const auto newMaterials = Load<TrnMaterialsOldData<TrnChunkMaterialV11Data>>(newTrn.materials);
    // One index walks both arrays below, so the counts must match; on a mismatch the new tilings
    // stay as they were.
    if (oldMaterials.materials.count != newMaterials.materials.count) {
        LogPrintf(LOG_ERROR, "Map: terrain version 11 holds %u materials where %u were read",
                  newMaterials.materials.count, oldMaterials.materials.count);
        return;
    }
    for (uint32_t i = 0; i < newMaterials.materials.count; ++i) {
        // The old record is two bytes shorter than the new one, so each array is indexed through
        // its own type. A tiling of 4 becomes 0, 4, 4.
        const uint8_t t = Load<TrnChunkMaterialV10Data>(&oldMaterials.materials.data[i]).tiling;
        auto material = Load<TrnChunkMaterialV11Data>(&newMaterials.materials.data[i]);
        material.tiling[0] = 0;
        material.tiling[1] = t;
        material.tiling[2] = t;
        Store(&newMaterials.materials.data[i], material);
    }
}

void MapUpgradeTerrainV12(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    const auto oldTrn = Load<TrnTerrainV11Data>(oldRoot);
    auto newTrn = Load<TrnTerrainV11Data>(newRoot);
    const uint32_t width = oldTrn.dims[0];
    const uint32_t height = oldTrn.dims[1];
    // Widened before multiplying, since a 32-bit product of two large dims could wrap and match a
    // small count.
    const uint64_t samples = static_cast<uint64_t>(width) * height;
    if (!oldTrn.heightMapArray.count)
        return;
    // These tests bound the copies below. As the count is not zero, they also leave width and
    // height nonzero, so height - 1 and width - 1 cannot wrap.
    if (!oldTrn.heightMapArray.data || !newTrn.heightMapArray.data ||
        oldTrn.heightMapArray.count != newTrn.heightMapArray.count || width % MAP_CHUNK_SIZE ||
        height % MAP_CHUNK_SIZE || samples > TRN_VERTS_MAX || samples != oldTrn.heightMapArray.count) {
        LogPrintf(LOG_ERROR, "Map: the version 11 terrain's height map of %u samples does not fit %u x %u vertices",
                  oldTrn.heightMapArray.count, width, height);
        return;
    }
    const uint32_t columns = width / MAP_CHUNK_SIZE;
    const uint32_t rows = height / MAP_CHUNK_SIZE;
    constexpr uint32_t CHUNK_SAMPLES = MAP_CHUNK_SIZE * MAP_CHUNK_SIZE;

    // Chunk order (rows of 32 within a chunk, chunk after chunk) to one map.
    auto* map = static_cast<float*>(TempHeapAlloc(heap, static_cast<uint32_t>(samples * sizeof(float))));
    const float* old = oldTrn.heightMapArray.data;
    for (uint32_t cy = 0; cy < rows; ++cy)
        for (uint32_t cx = 0; cx < columns; ++cx) {
            // On a 64 x 32 map, chunk 1 starts at old sample 1024, and its row 3 lands at 3 * 64 +
            // 32 = 224 in the map.
            const float* chunk = old + (static_cast<size_t>(cy) * columns + cx) * CHUNK_SAMPLES;
            for (uint32_t y = 0; y < MAP_CHUNK_SIZE; ++y)
                memcpy(map + (static_cast<size_t>(cy) * MAP_CHUNK_SIZE + y) * width + cx * MAP_CHUNK_SIZE,
                       chunk + y * MAP_CHUNK_SIZE, MAP_CHUNK_SIZE * sizeof(float));
        }

    const uint32_t count = columns * rows * TRN_BLOCK_FLOATS;
    auto* blocks = static_cast<float*>(TempHeapAlloc(heap, count * sizeof(float)));
    float* out = blocks;
    for (uint32_t cy = 0; cy < rows; ++cy)
        for (uint32_t cx = 0; cx < columns; ++cx)
            for (uint32_t r = 0; r < TRN_BLOCK_STRIDE; ++r) {
                // The sum is made signed before 1 is taken off, so the very first row gives -1 and
                // clamps to 0. With a height of 64, chunk row 1 covers 31 to 65, and 64 and 65
                // clamp to 63.
                const int64_t vy = std::clamp<int64_t>(static_cast<int64_t>(cy * MAP_CHUNK_SIZE + r) - 1, 0, height - 1);
                const float* line = map + static_cast<size_t>(vy) * width;
                for (uint32_t c = 0; c < TRN_BLOCK_STRIDE; ++c) {
                    const int64_t vx =
                        std::clamp<int64_t>(static_cast<int64_t>(cx * MAP_CHUNK_SIZE + c) - 1, 0, width - 1);
                    *out++ = line[vx];
                }
            }
    newTrn.heightMapArray = {count, blocks};
    Store(newRoot, newTrn);
}

void MapUpgradeTerrainV13(void*, const void*, void* newRoot, TempHeap*) {
    const auto newTrn = Load<TrnTerrainV13Data>(newRoot);
    if (!newTrn.materials)
        return;
    auto materials = Load<TrnMaterialsV13Data>(newTrn.materials);
    for (uint32_t i = 0; materials.materials.data && i < materials.materials.count; ++i) {
        auto material = Load<TrnChunkMaterialV13Data>(&materials.materials.data[i]);
        material.faderMaterial.materialFile = nullptr;
        Store(&materials.materials.data[i], material);
    }
    memcpy(materials.midFade, TRN_MID_FADE_DEFAULT, sizeof(materials.midFade));
    memcpy(materials.farFade, TRN_FAR_FADE_DEFAULT, sizeof(materials.farFade));
    // The materials sit behind a pointer, so the changed copy goes back there and the root needs
    // no store.
    Store(newTrn.materials, materials);
}

namespace {

struct __attribute__((packed)) TerrainImgData {
    void* tableData;
    void* pageData;
};

}  // namespace

void MapUpgradeTerrainImgV3(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    const auto from = Load<TerrainImgData>(oldRoot);
    TerrainImgData to{};
    // The new root starts zeroed, so a part the old chunk lacks stays null.
    if (from.tableData) {
        to.tableData = TempHeapAllocZero(heap, sizeof(PagedImageTableV3Data));
        PagedImageUpgradeTableV3(context, from.tableData, to.tableData, heap);
    }
    if (from.pageData) {
        to.pageData = TempHeapAllocZero(heap, sizeof(PagedImageEmbeddedPagesV3Data));
        PagedImageUpgradeEmbeddedPagesV3(context, from.pageData, to.pageData, heap);
    }
    Store(newRoot, to);
}

}  // namespace NMap
