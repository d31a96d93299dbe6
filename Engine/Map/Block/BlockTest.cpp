/*
 * Runs the blocks module on small maps and checks which blocks load, stay and go. Each test gets a
 * temporary art root, writes the block files it needs there and then builds a map whose modules
 * read a packfile made in memory. A table of block names in that packfile, together with the
 * create flag, turns streaming on; without them the blocks are named after the map file. Block
 * files have to exist before their block is first pinned or requested, because a failed open is
 * remembered.
 */
#include "Engine/Map/Block/Block.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Services/Asset/Asset.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

using namespace NMap;

namespace {

// Shows that a block file was read: a packfile made for an empty block has no such chunk, so the
// chunk's version tells the two apart.
constexpr uint32_t MARKER_CHUNK = PackChunkId("mark");
const PackTypeDef MARKER_LAYOUT[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "Marker", nullptr, 4, nullptr},
};

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// A map of one type and file mode over a rectangle, built module by module
// from a map file, with an art root of its own for the block files.
class BlockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vl_block_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_root = pattern;
        const std::u16string root = Wide(m_root);
        ArtRootSetDefault(root.c_str());
        ArtRootReset();
        // Copied into a string because unsetenv may invalidate what getenv returned. An unset
        // variable and an empty one both end up as an empty string, and TearDown restores neither.
        m_savedArtRoot = getenv("ArtRoot2") ? getenv("ArtRoot2") : "";
        unsetenv("ArtRoot2");
    }
    void TearDown() override {
        if (m_map) {
            // The listeners are locals of a test body that has already ended. RemoveListener only
            // compares the pointers, and the block context asserts that none are left when it is
            // destroyed.
            for (IBlockNotify* listener : m_listeners)
                Blocks()->RemoveListener(listener);
            for (const MapModuleInfo* info : {TerrainModuleInfo(), BlockModuleInfo(), ParamsModuleInfo()}) {
                info->destroy(m_map->GetModule(info->id));
                m_map->SetModule(info->id, nullptr);
            }
            MemDelete(m_map);
        }
        if (!m_savedArtRoot.empty())
            setenv("ArtRoot2", m_savedArtRoot.c_str(), 1);
        ArtRootSetDefault(nullptr);
        ArtRootReset();
        std::filesystem::remove_all(m_root);
    }

    void WriteFile(const std::string& relative, const MapTest::Bytes& bytes) {
        const std::filesystem::path path = std::filesystem::path(m_root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static MapTest::Bytes BlockFile(uint32_t fileType, uint32_t marker) {
        return MapTest::WriteMapFile(fileType, {{MARKER_CHUNK, 0, MARKER_LAYOUT, &marker}});
    }

    // Creates the params, block and terrain modules; extra chunks go into the map file.
    void MakeMap(uint32_t mapType, uint32_t fileMode, const RectF& rect, uint32_t createFlags,
                 std::initializer_list<MapTest::Chunk> extra = {}) {
        const MapParamData params = MapTest::Params(rect);
        std::vector<MapTest::Chunk> chunks{{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params}};
        chunks.insert(chunks.end(), extra.begin(), extra.end());
        NPackFile::CPackFile* pf = PackFileCreate(MapPackfileTypeOf(mapType, fileMode));
        for (const MapTest::Chunk& chunk : chunks)
            ASSERT_GT(pf->WriteChunk(chunk.id, chunk.version, chunk.layout, chunk.root), 16u);
        TFArray<uint8_t> out;
        // The chunks are written out and read back, so the modules see them as they would in a map
        // file and not as the structs of the test.
        ASSERT_TRUE(pf->Write(&out));
        pf->Release();
        pf = PackFileFromMemory(0, out.Count(), out.Ptr());
        ASSERT_TRUE(pf);
        // The name decides where blocks are looked for without the chunk: block (1, 0) is
        // maps/test/Blocks/test_block_0001_0000.ablock under the art root.
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"maps/test.map", mapType, fileMode);
        m_map->SetModuleCount(MODULE_COUNT_MAX - 1);
        const MapCreateParams create{6144, 6144, RectF{0, 0, 0, 0}, createFlags};
        for (const MapModuleInfo* info : {ParamsModuleInfo(), BlockModuleInfo(), TerrainModuleInfo()}) {
            IMapModule* module = info->create(m_map, &create, pf);
            ASSERT_TRUE(module) << info->id;
            m_map->SetModule(info->id, module);
        }
        pf->Release();
    }
    IBlockContextTool* Blocks() const { return m_map->Module<IBlockContextTool>(MAP_MODULE_BLOCK); }
    ITerrainInternal* Terrain() const { return m_map->Module<ITerrainInternal>(MAP_MODULE_TERRAIN); }
    void Listen(IBlockNotify* listener) {
        Blocks()->AddListener(listener);
        m_listeners.push_back(listener);
    }

    std::string m_root;
    std::string m_savedArtRoot;
    CMap* m_map = nullptr;
    std::vector<IBlockNotify*> m_listeners;
};

struct Listener final : IBlockNotify {
    std::vector<std::string> events;
    void OnBlockLoaded(const BlockCoord& c) override {
        events.push_back("+" + std::to_string(c.x) + "," + std::to_string(c.y));
    }
    void OnBlockUnloaded(const BlockCoord& c) override {
        events.push_back("-" + std::to_string(c.x) + "," + std::to_string(c.y));
    }
    size_t Count(char kind) const {
        size_t n = 0;
        for (const std::string& e : events)
            n += e[0] == kind;
        return n;
    }
};

RectF BlocksRect(uint32_t x, uint32_t y) {
    return RectF{0, 0, x * BLOCK_DIMS, y * BLOCK_DIMS};
}

// The "bloc" chunk of a map: dims and one file name per block.
struct BlocChunk {
    std::vector<std::u16string> names;
    std::vector<const wchar*> pointers;
    struct __attribute__((packed)) {
        uint32_t dims[2];
        PackArray<const wchar*> records;
    } root{};
    // Names run row by row with x fastest, the order in which BuildFromChunk reads them. They hold
    // a backslash, so missing\b_1_0.ablock leads to the file missing/b_1_0.ablock only if the
    // separators are converted. No such file exists unless a test writes it.
    BlocChunk(uint32_t x, uint32_t y) {
        for (uint32_t j = 0; j < y; ++j)
            for (uint32_t i = 0; i < x; ++i)
                names.push_back(u"missing\\b_" + Wide(std::to_string(i) + "_" + std::to_string(j)) + u".ablock");
        // The pointers are taken once names is complete, because a growing vector moves its
        // strings and can leave c_str() results dangling. root points into these vectors, so a
        // copy of the object would still refer to the first one's data.
        for (const std::u16string& name : names)
            pointers.push_back(name.c_str());
        root.dims[0] = x;
        root.dims[1] = y;
        root.records = {static_cast<uint32_t>(pointers.size()), pointers.data()};
    }
};

}  // namespace

TEST_F(BlockFixture, FileModeZeroHasNoBlockFilesAndNeverStreams) {
    BlocChunk bloc(2, 2);
    // CreateBlock returns before it looks at the create flag or the chunk, yet the dimensions
    // still come from the map rectangle.
    MakeMap(MAP_TYPE_CLIENT, 0, BlocksRect(2, 2), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    EXPECT_FALSE(Blocks()->IsStreaming());
    EXPECT_FALSE(Blocks()->UsesBlockFiles());
    EXPECT_EQ(Blocks()->GetBlockDims()->x, 2u);
}

TEST_F(BlockFixture, PinnedBlocksReadTheirFilesAndRefuseFilesOfOtherMaps) {
    // Block (x, 0): its file's map type and project, or none.
    struct Case {
        bool present;
        uint32_t mapType, project;
        bool accepted;
    } cases[] = {
        {true, MAP_TYPE_CLIENT, 1, true}, {true, MAP_TYPE_FULL, 1, true}, {true, MAP_TYPE_SERVER, 1, false},
        {true, MAP_TYPE_CLIENT, 0, false}, {false, 0, 0, false},
    };
    // The map has type client and file mode 1. Files for client or full maps fit, while a server
    // file, a file of project 0 and a missing file leave the block empty.
    const uint32_t count = static_cast<uint32_t>(std::size(cases));
    for (uint32_t x = 0; x < count; ++x)
        if (cases[x].present) {
            char name[64];
            snprintf(name, sizeof(name), "maps/test/Blocks/test_block_%04u_0000.ablock", x);
            WriteFile(name, BlockFile(BlockPackfileTypeOf(cases[x].mapType, cases[x].project), 100 + x));
        }
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(count, 1), 0);
    EXPECT_FALSE(Blocks()->IsStreaming());
    EXPECT_TRUE(Blocks()->UsesBlockFiles());
    for (uint32_t x = 0; x < count; ++x) {
        TestSupport::CLogLines log;
        IBlock* block = Blocks()->PinBlock({x, 0});
        ASSERT_TRUE(block->IsLoaded()) << x;
        NPackFile::CPackFile* pf = block->GetPackFile();
        EXPECT_EQ(pf->GetChunkVersion(MARKER_CHUNK) >= 0, cases[x].accepted) << x;
        if (!cases[x].accepted) {
            // The empty packfile carries the type this map expects, not that of the refused file.
            EXPECT_EQ(pf->GetFileType(), BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1)) << x;
        }
        EXPECT_EQ(log.Has("not a block file", LOG_ERROR), cases[x].present && !cases[x].accepted) << x;
        block->Unpin();
        // A block named from the map's file stays loaded after its last pin.
        EXPECT_TRUE(block->IsLoaded());
    }
    // Without the "bloc" chunk, Update does nothing.
    Blocks()->Update(Vec3{100, 100, 0});
    EXPECT_EQ(Blocks()->GetPendingCount(), 0u);
}

TEST_F(BlockFixture, TheWindowFollowsTheFocusAndTellsListeners) {
    BlocChunk bloc(8, 2);
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(8, 2), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    ASSERT_TRUE(Blocks()->IsStreaming());
    Listener listener;
    Listen(&listener);
    // Near the minimum corner the window starts at block 0: x 0..2, y 0..1.
    Blocks()->Update(Vec3{100, 100, 0});
    // The block names lead to files that do not exist, so every open fails at once and Update
    // reports the empty blocks before it returns. The y end would be 3 and is limited to 2 rows,
    // which gives 3 * 2 blocks.
    EXPECT_EQ(listener.Count('+'), 6u);
    EXPECT_EQ(listener.Count('-'), 0u);
    // A move inside the same blocks changes nothing.
    listener.events.clear();
    Blocks()->Update(Vec3{300, 200, 0});
    EXPECT_TRUE(listener.events.empty());
    // Near the maximum it ends at the map's last block: x 5..7.
    Blocks()->Update(Vec3{7 * BLOCK_DIMS + 100, 100, 0});
    // The start is (7 * 12288 + 100 - 24576) / 12288 = 5.01, so 5, and the end 9.01 goes to 10 and
    // is limited to 8. Blocks 5 to 7 share nothing with 0 to 2, so all 6 old blocks go and 6 new
    // ones come.
    EXPECT_EQ(listener.Count('-'), 6u);
    EXPECT_EQ(listener.Count('+'), 6u);
    EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "+7,1"), listener.events.end());
    EXPECT_EQ(std::find(listener.events.begin(), listener.events.end(), "+4,0"), listener.events.end());
    // A block that left the window is unloaded; pinning it loads it again.
    IBlock* block = Blocks()->PinBlock({0, 0});
    EXPECT_TRUE(block->IsLoaded());
    block->Unpin();
    // Blocks of the chunk carry no file-name flag, so the last unpin outside the window unloads
    // them. The block pointer itself stays usable because the context keeps the record.
    EXPECT_FALSE(block->IsLoaded());
}

TEST_F(BlockFixture, AMapWithoutTheCreateFlagDoesNotStream) {
    BlocChunk bloc(2, 2);
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(2, 2), 0, {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    EXPECT_FALSE(Blocks()->IsStreaming());
    Listener listener;
    Listen(&listener);
    Blocks()->Update(Vec3{100, 100, 0});
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(BlockFixture, ABlocChunkWhoseTableMissesItsDimsFallsBackToFileNames) {
    BlocChunk bloc(2, 2);
    // 3 x 2 blocks need 6 records and the table has 4. The chunk is refused before it changes the
    // dimensions, so x below is 2 from the map rectangle and not 3.
    bloc.root.dims[0] = 3;
    TestSupport::CLogLines log;
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(2, 2), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    EXPECT_TRUE(log.Has("\"bloc\"", LOG_ERROR));
    EXPECT_FALSE(Blocks()->IsStreaming());
    EXPECT_EQ(Blocks()->GetBlockDims()->x, 2u);
}

TEST_F(BlockFixture, BlockGeometry) {
    MakeMap(MAP_TYPE_CLIENT, 1, RectF{-20000, -10000, 20000, 10000}, 0);
    // 40000 / 12288 = 3.26 and 20000 / 12288 = 1.63, both rounded up.
    EXPECT_EQ(Blocks()->GetBlockDims()->x, 4u);
    EXPECT_EQ(Blocks()->GetBlockDims()->y, 2u);
    BlockCoord coord;
    // Both edges of the map are allowed: x lies on the minimum, and y on the maximum, 20000 units
    // in, which is 1.63 and so row 1.
    Blocks()->GetBlockCoord(&coord, Vec2{-20000, 10000});
    EXPECT_EQ(coord, (BlockCoord{0, 1}));
    Blocks()->GetBlockCoord(&coord, Vec2{5000, -9000});
    EXPECT_EQ(coord, (BlockCoord{2, 0}));
    BlockRange range;
    // In x the rectangle is cut to 0 to 13000 units, so the end 1.06 becomes 2. In y it runs from
    // 5000 to 10100 units, inside row 0, and ends at 1. The ends are exclusive.
    Blocks()->GetBlockRange(&range, RectF{-30000, -5000, -7000, 100});
    EXPECT_EQ(range, (BlockRange{0, 0, 2, 1}));
    RectF rect;
    Blocks()->GetBlockRect(&rect, {1, 1});
    EXPECT_FLOAT_NEAR(rect.x0, BLOCK_DIMS);
    EXPECT_FLOAT_NEAR(rect.y1, 2 * BLOCK_DIMS);
    Blocks()->GetBlockRangeRect(&rect, {0, 0, 1, 0});
    EXPECT_FLOAT_NEAR(rect.x1, 2 * BLOCK_DIMS);
    EXPECT_FLOAT_NEAR(rect.y1, BLOCK_DIMS);
}

// Heights kept in the block files: each chunk's heights come from the "btrn"
// chunk of its block when the chunk is pinned.
TEST_F(BlockFixture, TerrainHeightsComeFromTheBlockFiles) {
    // 8 x 4 chunks: blocks (0, 0) and (1, 0).
    const uint32_t columns = 8, rows = 4;
    // The chunk shows in the thousands and hundreds and the sample in the rest, so a height from a
    // wrong chunk stands out: chunk (2, 1), sample (3, 4) gives 2000 + 100 + 3 + 2 = 2105.
    auto heightOf = [](uint32_t cx, uint32_t cy, int i, int j) { return 1000.0f * cx + 100.0f * cy + i + 0.5f * j; };
    for (uint32_t bx = 0; bx < 2; ++bx) {
        std::vector<std::vector<float>> heights(16);
        std::vector<TrnBlockChunkData> records(16);
        for (uint32_t slot = 0; slot < 16; ++slot) {
            const uint32_t cx = bx * 4 + slot % 4;
            // Slots run along x and start at the row with the highest cy: slot 0 is in row 3 and
            // slot 15 in row 0. Each block holds 4 x 4 chunks, and each chunk 35 x 35 = 1225
            // samples, from -1 to 33 both ways.
            const uint32_t cy = rows - 1 - slot / 4;
            for (int j = -1; j <= 33; ++j)
                for (int i = -1; i <= 33; ++i)
                    heights[slot].push_back(heightOf(cx, cy, i, j));
            // Block 1 holds chunk (5, 3) where (4, 3) belongs.
            const uint32_t storedX = bx == 1 && slot == 0 ? 5 : cx;
            // The bounds are wider than the heights, so the check of GetChunkBounds further down
            // can only pass with the stored values.
            records[slot] = TrnBlockChunkData{{storedX, cy}, -5.0f, 5000.0f, {1225, heights[slot].data()}};
        }
        const TrnBlockData root{{16, records.data()}};
        char name[64];
        snprintf(name, sizeof(name), "maps/test/Blocks/test_block_%04u_0000.ablock", bx);
        WriteFile(name, MapTest::WriteMapFile(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1),
                                              {{TRN_CHUNK_BLOCK, 0, Layout::PackMapBlockTerrain, &root}}));
    }
    std::vector<uint32_t> tileFlags(256 * 128 / 16, 0);
    struct __attribute__((packed)) {
        uint32_t dims[2];
        float swapDistance;
        PackArray<float> heightMapArray;
        PackArray<uint32_t> tileFlagArray;
        PackArray<void> chunkArray;
        void* materials;
    } trn{{256, 128}, 6144.0f, {0, nullptr}, {static_cast<uint32_t>(tileFlags.size()), tileFlags.data()}, {}, nullptr};
    // The terrain chunk has an empty height array, so the heights have to come from the block
    // files. Its 256 x 128 tiles make 8 x 4 chunks of 32 tiles a side.
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(2, 1), 0, {{MAP_CHUNK_TERRAIN, 14, Layout::PackMapTerrainV14, &trn}});
    ITerrainInternal* terrain = Terrain();
    ASSERT_TRUE(terrain);
    ASSERT_EQ(terrain->GetChunkDims().x, columns);
    // Chunk rows are counted down from the maximum y edge, so a sample's y is taken off rect.y1.
    // Samples are 96 units apart: 12288 / (4 * 32).
    const RectF rect = terrain->GetRect();
    // Chunk (2, 1) not pinned yet: no heights.
    const float x = rect.x0 + 96.0f * (2 * 32 + 3), y = rect.y1 - 96.0f * (1 * 32 + 4);
    float h = 0;
    EXPECT_FALSE(terrain->HeightAt(x, y, &h));
    CTerrainMapMgr* mgr = terrain->GetMapMgr();
    mgr->PinChunk({2, 1});
    EXPECT_TRUE(terrain->HeightAt(x, y, &h));
    EXPECT_FLOAT_NEAR(h, heightOf(2, 1, 3, 4));
    // The reader hands out a pinned chunk's heights and ends at an unpinned one.
    TrnHeightReader reader;
    terrain->OpenReader(&reader, TrnRect{2 * 32 + 3, 32 + 4, 2 * 32 + 5, 32 + 5});
    ASSERT_TRUE(reader.current);
    EXPECT_FLOAT_NEAR(*reader.current, heightOf(2, 1, 3, 4));
    // The range starts in chunk (2, 1) and crosses into chunk (3, 1), which is not pinned. The
    // first run ends at sample 31, whose height runEnd points at, and the step to the next run
    // finds nothing.
    terrain->OpenReader(&reader, TrnRect{2 * 32 + 30, 32 + 4, 3 * 32 + 2, 32 + 5});
    ASSERT_TRUE(reader.current);
    EXPECT_FLOAT_NEAR(*reader.runEnd, heightOf(2, 1, 31, 4));
    reader.Next();
    EXPECT_EQ(reader.current, nullptr);
    terrain->OpenReader(&reader, TrnRect{3 * 32 + 1, 33, 3 * 32 + 3, 34});
    EXPECT_EQ(reader.current, nullptr);
    RectF square;
    float lo = 0, hi = 0;
    mgr->GetChunkBounds({2, 1}, rect, &square, &lo, &hi);
    EXPECT_FLOAT_NEAR(lo, -5.0f);
    EXPECT_FLOAT_NEAR(hi, 5000.0f);
    // A block record that names another chunk: logged, and the chunk lies flat at 0.
    TestSupport::CLogLines log;
    // Slot 0 of block 1 belongs to chunk (4, 3). The chunk still counts as pinned, so HeightAt
    // succeeds, with 0 and not the stored 4301.5.
    mgr->PinChunk({4, 3});
    EXPECT_TRUE(log.Has("holds chunk [5, 3]", LOG_ERROR));
    EXPECT_TRUE(terrain->HeightAt(rect.x0 + 96.0f * (4 * 32 + 1), rect.y1 - 96.0f * (3 * 32 + 1), &h));
    EXPECT_FLOAT_NEAR(h, 0.0f);
    mgr->UnpinChunk({4, 3});
    mgr->UnpinChunk({2, 1});
}

// Each pin holds a block named by the "bloc" chunk; so does the window, and
// the block goes when the last of them lets it go.
TEST_F(BlockFixture, PinsAndTheWindowEachHoldAStreamedBlock) {
    BlocChunk bloc(8, 1);
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(8, 1), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    ASSERT_TRUE(Blocks()->IsStreaming());
    Listener listener;
    Listen(&listener);
    IBlock* pinned = Blocks()->PinBlock({1, 0});
    ASSERT_TRUE(pinned->IsLoaded());
    const NPackFile::CPackFile* data = pinned->GetPackFile();
    EXPECT_EQ(Blocks()->PinBlock({1, 0}), pinned);
    EXPECT_EQ(pinned->GetPackFile(), data);
    Blocks()->UnpinBlock({1, 0});
    EXPECT_TRUE(pinned->IsLoaded());

    // Window x 0..2: the pinned block keeps its data and is reported like the others.
    Blocks()->Update(Vec3{100, 100, 0});
    EXPECT_EQ(listener.Count('+'), 3u);
    EXPECT_EQ(pinned->GetPackFile(), data);
    IBlock* windowed = Blocks()->PinBlock({2, 0});
    windowed->Unpin();
    EXPECT_TRUE(windowed->IsLoaded());

    // Window x 5..7: a block held only by the window goes, a pinned one stays
    // until its last pin.
    Blocks()->Update(Vec3{7 * BLOCK_DIMS + 100, 100, 0});
    // The pinned block is among the three: an unload is reported when a block leaves the window,
    // even if a pin still holds its data.
    EXPECT_EQ(listener.Count('-'), 3u);
    EXPECT_FALSE(windowed->IsLoaded());
    EXPECT_TRUE(pinned->IsLoaded());
    pinned->Unpin();
    EXPECT_FALSE(pinned->IsLoaded());
    // The failed open is remembered: a file that turns up later is not read.
    WriteFile("missing/b_1_0.ablock", BlockFile(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1), 5));
    // The first pin of this block already failed to open its file, and StartRead gives up as soon
    // as m_openError is set.
    IBlock* again = Blocks()->PinBlock({1, 0});
    EXPECT_LT(again->GetPackFile()->GetChunkVersion(MARKER_CHUNK), 0);
    again->Unpin();
}

// Blocks that the window requests are read in the background and reported
// once their data is there; a file that is missing or of another map gives
// an empty block.
TEST_F(BlockFixture, TheWindowReadsTheBlockFilesOfTheBlocChunk) {
    BlocChunk bloc(4, 1);
    WriteFile("missing/b_0_0.ablock", BlockFile(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1), 70));
    // A server file on a client map is read and refused, block 2 gets no file at all, and so only
    // block 0 can show its marker.
    WriteFile("missing/b_1_0.ablock", BlockFile(BlockPackfileTypeOf(MAP_TYPE_SERVER, 1), 71));
    WriteFile("missing/b_3_0.ablock", BlockFile(BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1), 73));
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(4, 1), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    Listener listener;
    Listen(&listener);
    TestSupport::CLogLines log;
    Blocks()->Update(Vec3{100, 100, 0});
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Blocks()->Poll();
        return Blocks()->GetPendingCount() == 0;
    }));
    // Reads finish in no fixed order, and block 2, whose open fails, does not wait for a read at
    // all.
    std::sort(listener.events.begin(), listener.events.end());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"+0,0", "+1,0", "+2,0"}));
    EXPECT_TRUE(log.Has("not a block file", LOG_ERROR));
    // Block 3 lies outside the window: never read.
    struct Case {
        uint32_t x;
        bool marked;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const Case& c : cases) {
        IBlock* block = Blocks()->PinBlock({c.x, 0});
        ASSERT_TRUE(block->IsLoaded()) << c.x;
        EXPECT_EQ(block->GetPackFile()->GetChunkVersion(MARKER_CHUNK) >= 0, c.marked) << c.x;
        EXPECT_EQ(block->GetPackFile()->GetFileType(), BlockPackfileTypeOf(MAP_TYPE_CLIENT, 1)) << c.x;
        block->Unpin();
    }
}

TEST_F(BlockFixture, TheVerboseSwitchTracesEveryChange) {
    BlocChunk bloc(2, 1);
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(2, 1), MAP_CREATE_BLOCKS_FROM_PACKFILE,
            {{MAP_CHUNK_BLOCK, 0, Layout::PackMapBlock, &bloc.root}});
    TestSupport::CLogLines quiet;
    Blocks()->PinBlock({1, 0})->Unpin();
    EXPECT_FALSE(quiet.Has("block [", LOG_DEBUG));
    BlockSetVerbose(true);
    TestSupport::CLogLines log;
    Blocks()->PinBlock({1, 0});
    Blocks()->PinBlock({1, 0});
    Blocks()->UnpinBlock({1, 0});
    Blocks()->UnpinBlock({1, 0});
    // The switch is shared by the whole process, so it is turned off before the next test.
    BlockSetVerbose(false);
    std::vector<std::u16string> trace;
    for (const std::u16string& text : log.Texts(LOG_DEBUG))
        if (text.find(u"block [") != std::u16string::npos)
            trace.push_back(text);
    // The load is logged from inside the first Pin, ahead of its own line, and the unload after
    // the line of the last Unpin. The second pin loads nothing.
    EXPECT_EQ(trace,
              (std::vector<std::u16string>{u"Loaded block [1, 0]", u"Pinned block [1, 0] (count = 1)",
                                           u"Pinned block [1, 0] (count = 2)", u"Unpinned block [1, 0] (count = 1)",
                                           u"Unpinned block [1, 0] (count = 0)", u"Unloaded block [1, 0]"}));
}

TEST_F(BlockFixture, MisuseStopsWithItsAssertion) {
    MakeMap(MAP_TYPE_CLIENT, 1, BlocksRect(2, 1), 0);
    Listener listener;
    Listen(&listener);
    Listener stranger;
    struct Case {
        const char* message;
        std::function<void()> misuse;
    } cases[] = {
        {"m_pinCount > 0", [&] { Blocks()->UnpinBlock({0, 0}); }},
        {"blockCoord.x < m_blockDims.x", [&] { Blocks()->PinBlock({2, 0}); }},
        {"blockCoord.y < m_blockDims.y", [&] { Blocks()->UnpinBlock({0, 1}); }},
        {"RectContainsPointInclusive", [&] {
             BlockCoord coord;
             Blocks()->GetBlockCoord(&coord, Vec2{-1, 0});
         }},
        {"m_listeners.IndexOf\\(listener\\)", [&] { Blocks()->AddListener(&listener); }},
        {"listenerIndex < m_listeners.Count\\(\\)", [&] { Blocks()->RemoveListener(&stranger); }},
    };
    // EXPECT_DEATH runs each call in a child process, so one misuse leaves nothing behind for the
    // next. The message is matched as a regular expression, which is why the parentheses are
    // escaped.
    for (const Case& c : cases)
        EXPECT_DEATH(c.misuse(), c.message) << c.message;
}
