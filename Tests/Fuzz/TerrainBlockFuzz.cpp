// The terrain heights of a block file from outside: the block's packfile,
// its "btrn" chunk and the chunk records, read as the terrain pins each
// chunk of the block, then the queries over the heights it gave.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Services/Packfile/PackFile.h"

#include <vector>

using namespace NMap;

namespace {

// One block whose packfile comes from the input.
class CFuzzBlocks final : public IBlockContextTool, public IBlock {
public:
    // Set and released by FuzzOne; this class only hands the pointer out and never releases it.
    NPackFile::CPackFile* packfile = nullptr;
    BlockCoord dims{1, 1};

    // The block counts as loaded from the start, with nothing streaming or pending, so no caller
    // has to wait for Poll.
    bool IsLoaded() const override { return true; }
    NPackFile::CPackFile* GetPackFile() const override { return packfile; }
    void Unpin() override {}
    bool IsStreaming() const override { return false; }
    bool UsesBlockFiles() const override { return true; }
    uint32_t GetPendingCount() const override { return 0; }
    void Poll() override {}
    // One object is both the tool and its single block, so any coordinate yields this. The unpin
    // calls do nothing because the object lives on FuzzOne's stack.
    IBlock* PinBlock(const BlockCoord&) override { return this; }
    void UnpinBlock(const BlockCoord&) override {}
    const BlockCoord* GetBlockDims() const override { return &dims; }
    void GetBlockRect(RectF* out, const BlockCoord&) const override { *out = {}; }
    void GetBlockRangeRect(RectF* out, const BlockRange&) const override { *out = {}; }
    void GetBlockCoord(BlockCoord* out, const Vec2&) const override { *out = {}; }
    void GetBlockRange(BlockRange* out, const RectF&) const override { *out = {}; }
    void AddListener(IBlockNotify*) override {}
    void RemoveListener(IBlockNotify*) override {}
};

const uint32_t GUID[4] = {9, 9, 9, 9};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzBlocks blocks;
    blocks.packfile = size ? PackFileFromMemory(0, static_cast<uint32_t>(size), data) : nullptr;
    // Empty or refused input falls back to a fresh packfile without chunks, so the steps below
    // always have one to read and release.
    if (!blocks.packfile)
        blocks.packfile = PackFileCreate(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1));
    // 128 * 128 / 16 gives 1024 zeroed words. The terrain data points into this vector, which
    // outlives the terrain.
    std::vector<uint32_t> tiles(128 * 128 / 16, 0);
    TrnTerrainData trn{{128, 128}, 0.0f, {0, nullptr}, {static_cast<uint32_t>(tiles.size()), tiles.data()}, {0, nullptr},
                       nullptr};
    ITerrainInternal* terrain =
        TerrainCreateFromChunk(&trn, sizeof(trn), GUID, MAP_TYPE_CLIENT, RectF{0, 0, 12288, 12288}, &blocks, 1);
    // The terrain data itself is fixed and does not come from the input, so creation must succeed
    // whatever the block holds.
    FUZZ_CHECK(terrain);
    CTerrainMapMgr* mgr = terrain->GetMapMgr();
    // All 16 chunks are pinned before the queries and unpinned after them, one unpin for each pin.
    for (uint32_t cy = 0; cy < 4; ++cy)
        for (uint32_t cx = 0; cx < 4; ++cx)
            mgr->PinChunk({cx, cy});
    float height = 0.0f, length = 30000.0f, t = 0.0f;
    Vec3 normal{};
    // The heights may be anything the input gave, so no answer of these queries is compared with
    // an expected one.
    terrain->HeightAt(6000.0f, 6000.0f, &height);
    terrain->CircleQuery(6000.0f, 6000.0f, 500.0f, &height, &normal);
    terrain->RayCast(Vec3{10, 12000, -20000}, Vec3{0.5f, -0.5f, 0.7f}, &length, 0.0f);
    terrain->SegmentCastPoints(Vec3{100, 100, -1e6f}, Vec3{12000, 12000, 1e6f}, &t);
    TrnHeightReader reader;
    terrain->OpenReader(&reader, terrain->GetVertexRect());
    float sum = 0.0f;
    // 128 steps have 129 vertex rows, 0 to 128; the row limit ends the walk even if current stays
    // set.
    while (reader.current && reader.y < 129) {
        // runEnd is the last float of the run, not one past it, hence the <=. Summing reads every
        // height.
        for (const float* s = reader.current; s <= reader.runEnd; ++s)
            sum += *s;
        reader.Next();
    }
    (void)sum;
    for (uint32_t cy = 0; cy < 4; ++cy)
        for (uint32_t cx = 0; cx < 4; ++cx)
            mgr->UnpinChunk({cx, cy});
    // The terrain goes first, since it was given blocks, which still hands out the packfile
    // pointer.
    terrain->Release();
    blocks.packfile->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Sized in full up front: the records keep pointers into the inner vectors, which must not
    // move before WriteChunk.
    std::vector<std::vector<float>> heights(16, std::vector<float>(TRN_BLOCK_FLOATS));
    std::vector<TrnBlockChunkData> records(16);
    for (uint32_t slot = 0; slot < 16; ++slot) {
        // Heights run from -100 to 99, inside the limits of -100 and 100 in the record. Slot 1, i
        // 10 gives 201 % 200 - 100 = -99.
        for (uint32_t i = 0; i < TRN_BLOCK_FLOATS; ++i)
            heights[slot][i] = static_cast<float>((slot * 131 + i * 7) % 200) - 100.0f;
        // Rows are stored from 3 down to 0: slot 5 is column 1, row 3 - 1 = 2.
        records[slot] = TrnBlockChunkData{{slot % 4, 3 - slot / 4}, -100.0f, 100.0f, {TRN_BLOCK_FLOATS, heights[slot].data()}};
    }
    const TrnBlockData root{{16, records.data()}};
    NPackFile::CPackFile* pf = PackFileCreate(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1));
    pf->WriteChunk(TRN_CHUNK_BLOCK, 0, Layout::PackMapBlockTerrain, &root);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    seeds->push_back({"block", FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
}
