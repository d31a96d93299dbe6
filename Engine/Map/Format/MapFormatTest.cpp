/*
 * Checks the decoding of packfile type codes, the chunk tables of the map types, the sizes of the
 * layouts and the conversion of chunks on load. The conversion tests share one path: old records
 * are filled in memory, MapTest::WriteMapFile writes them under an old version number and layout,
 * MapTest::Parse opens the bytes, and MapFileApplyChunkFilters converts the packfile in place.
 * Converted chunks are read through LockChunk at the new version and compared with values worked
 * out by hand. A locked chunk is unlocked before its packfile is released. Captured log lines tell
 * a silent conversion from a reported one.
 */
#include "Engine/Map/Format/MapFormat.h"

#include "Engine/Map/Audio/MapAudioLayouts.h"

#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Format/MapTerrainHistory.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/PagedImage/PagedImageHistory.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

namespace {

// Reads the code from its lowest byte up and stops at the first zero byte, so a three-letter code
// gives three characters: 't' | 'r' << 8 | 'n' << 16 becomes "trn" without a trailing zero
// character.
std::string Name(uint32_t chunkId) {
    std::string name;
    for (uint32_t i = 0; i < 4 && ((chunkId >> (8 * i)) & 0xFF); ++i)
        name += static_cast<char>((chunkId >> (8 * i)) & 0xFF);
    return name;
}

// Keeps the order of the rows, so comparing the result with a vector checks the order of a table
// as well as its contents.
std::vector<std::string> TableNames(uint32_t mapType) {
    uint32_t count = 0;
    const PackFilterRow* rows = MapFileGetChunkFilters(mapType, &count);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back(Name(rows[i].chunkId));
    return names;
}

}  // namespace

// The low three bytes and the high byte are decoded independently: "xyzc" has an unknown mode (2)
// and still gives map type 1, while "mapx" has mode 0 and the unknown type 3. The comparison is
// case sensitive, so "Mapc" falls to mode 2.
TEST(MapFileType, ModeAndMapTypeComeFromTheTypeCode) {
    struct Case {
        const char* code;
        uint32_t mode;
        uint32_t mapType;
    };
    const Case cases[] = {
        {"mapr", 0, 0}, {"mapc", 0, 1}, {"maps", 0, 2}, {"ngmc", 1, 1},
        {"ngms", 1, 2}, {"mapx", 0, 3}, {"xyzc", 2, 1}, {"Mapc", 2, 1},
    };
    for (const Case& c : cases) {
        // PackChunkId takes a reference to an array of five characters, but the table holds plain
        // pointers. Each code is a literal of four letters and its zero byte, so the pointer can
        // be viewed as such an array; a shorter code in the table would be read past its end.
        const uint32_t code = PackChunkId(*reinterpret_cast<const char(*)[5]>(c.code));
        EXPECT_EQ(MapFileModeFromFileType(code), c.mode) << c.code;
        EXPECT_EQ(MapTypeFromFileType(code), c.mapType) << c.code;
    }
    // The reverse direction: map type and mode build the code, with the type letter last. Type 2
    // and mode 1 give "ngms".
    EXPECT_EQ(MapPackfileTypeOf(1, 0), FileType("mapc"));
    EXPECT_EQ(MapPackfileTypeOf(2, 1), FileType("ngms"));
    EXPECT_EQ(BlockPackfileTypeOf(1, 0), FileType("blkc"));
    EXPECT_EQ(BlockPackfileTypeOf(0, 1), FileType("ngbr"));
    EXPECT_EQ(BlockProjectFromFileType(FileType("blkc")), 0u);
    EXPECT_EQ(BlockProjectFromFileType(FileType("ngbs")), 1u);
    // A map file's code is neither "blk" nor "ngb", so it lands in the group for anything else.
    EXPECT_EQ(BlockProjectFromFileType(FileType("mapc")), 2u);
}

// The decoders answer 3 for an unknown type and 2 for an unknown mode, and neither answer may be
// passed back to the functions that build codes. Both calls stop the process with a message naming
// the switch variable; gtest runs each in a child process and matches its error output.
TEST(MapFileTypeDeathTest, ATypeCodeOutsideTheKnownTypesAndModesStops) {
    EXPECT_DEATH(BlockPackfileTypeOf(3, 0), "No valid case for switch variable 'type'");
    EXPECT_DEATH(MapPackfileTypeOf(1, 2), "No valid case for switch variable 'project'");
}

TEST(MapFileFilters, EachMapTypeAdmitsItsChunkTypesWithTheSharedVersionLists) {
    // Chunk name and number of versions, in table order. Versions count from 0, so the newest
    // version is one less than the number: "trn" with 15 entries ends at version 14, "parm" with 1
    // has only version 0. Adding a version to a chunk means raising its number here.
    const std::vector<std::pair<std::string, uint32_t>> full = {
        {"area", 5}, {"audi", 8},  {"bloc", 1}, {"cube", 4},  {"havk", 15}, {"env", 71}, {"lght", 15}, {"msn", 3},
        {"nvms", 3}, {"nmex", 3},  {"obs", 3},  {"occ", 1},   {"parm", 1},  {"phys", 11}, {"pnvm", 3}, {"prp2", 21},
        {"rive", 3}, {"tlfs", 1},  {"shad", 2}, {"shex", 2},  {"shor", 4},  {"snd", 1},  {"surf", 3},  {"zon2", 21},
        {"trn", 15}, {"trni", 4},  {"watr", 1}, {"edit", 8},  {"dcal", 10},
    };
    uint32_t count = 0;
    const PackFilterRow* rows = MapFileGetChunkFilters(0, &count);
    // Stops here on a mismatch, because the loop below indexes the expected list by the table's
    // count.
    ASSERT_EQ(count, full.size());
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(Name(rows[i].chunkId), full[i].first);
        EXPECT_EQ(rows[i].versionCount, full[i].second) << full[i].first;
        // Version 0 has no upgrade function in any row, as there is no earlier version to convert
        // from.
        EXPECT_EQ(rows[i].versions[0].filterFunc, nullptr) << full[i].first;
        for (uint32_t v = 0; v < rows[i].versionCount; ++v) {
            // The skip mark is expected on just the last version of "shad" and "shex". Both have 2
            // versions, so version 1 is marked and version 0 is not.
            const bool newestShadow =
                (full[i].first == "shad" || full[i].first == "shex") && v + 1 == rows[i].versionCount;
            EXPECT_EQ(rows[i].versions[v].skip, newestShadow ? 1u : 0u) << full[i].first << " v" << v;
        }
    }
    // The client's table is the full one without the two navigation mesh chunks and the tool
    // chunk, in the same order: 29 names less 3 leaves 26.
    std::vector<std::string> client;
    for (const auto& [name, versions] : full)
        if (name != "nvms" && name != "nmex" && name != "tlfs")
            client.push_back(name);
    EXPECT_EQ(TableNames(1), client);
    // This table has an order of its own: "msn" follows "nmex" here, while in the full table it
    // comes before "nvms".
    EXPECT_EQ(TableNames(2), (std::vector<std::string>{"area", "bloc", "havk", "nvms", "nmex", "msn", "parm", "phys",
                                                        "pnvm", "surf", "trn"}));
    // Any other type uses the client's table.
    EXPECT_EQ(TableNames(3), client);
    // Three-letter codes end in a zero byte.
    EXPECT_EQ(MAP_CHUNK_TERRAIN, static_cast<uint32_t>('t' | ('r' << 8) | ('n' << 16)));
    // The rows of the tables are one list per chunk type.
    EXPECT_EQ(MapFileFindChunkFilter(1, MAP_CHUNK_TERRAIN)->versions,
              MapFileFindChunkFilter(2, MAP_CHUNK_TERRAIN)->versions);
}

// Guards the sizes twice, once as computed from the fields and once as written in the closing
// record. The second part compares the layouts with the packed structs that code lays over a chunk
// in memory, where a difference would shift the fields that follow it.
TEST(MapFileLayouts, CoreLayoutsHaveTheFileSizesOfTheFormat) {
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
    };
    using namespace NMap::Layout;
    // Sizes in the file's form, where a pointer, string or file name takes 4 bytes and an array 8,
    // a count and a pointer. PackMapAreaV4 for example is 8 + 1 + 1 + 4 + 12 + 56 = 82, with its
    // polygon and volume stored in place.
    const Case cases[] = {
        {MapParam, 36}, {PackMapBlock, 16}, {PackMapBlockRecord, 4}, {MapMission, 8}, {PackMapInterestPoint, 28},
        {PackMapAreasV4, 16}, {PackMapAreaV4, 82}, {PackMapAreaToolV4, 8}, {PackMapAreaPolygonV4, 12},
        {PackMapAreaVolumeV4, 56}, {PackMapAreaPortalV4, 36}, {MapSurfaces, 32}, {MapSurfaceAttribute, 20},
        {MapSurfaceAttributeTool, 12}, {MapSurfaceTerrainOverride, 16}, {MapSurfacePropOverride, 16},
        {MapSurfaceOverride, 16}, {MapOcclusions, 8}, {MapOcclusion, 20}, {MapObstacles, 8},
        {PackMapEditCollision, 36}, {PackMapTerrainV14, 40}, {PackMapTerrainChunkV14, 20},
        {PackMapTerrainMaterialsV14, 44}, {PackMapTerrainConstV14, 20}, {PackMapTerrainTexV14, 24},
        {PackMapTerrrainChunkMaterialV14, 79}, {PackMapTerrainMaterialV14, 24}, {PackMapTerrainChunkUVDataV14, 36},
        {MapTerrainImg, 8}, {PagedImageEmbeddedPagesDataV3, 16}, {PagedImageEmbeddedPageDataV3, 20},
        {PagedImageTableDataV3, 28}, {PagedImageLayerDataV3, 28}, {PagedImagePageDataV3, 24}, {MapEditData, 187},
        {MapEditLayers, 155}, {PackMapEditAnnotations, 8}, {PackMapEditAnnotation, 24}, {PackMapEditDirtyChunks, 12},
        {MapEditCamLocations, 24}, {PackMapEditFloodPoint, 16},
        // Older versions.
        {MapMissionV1, 8}, {PackMapInterestPointV1, 24}, {MapSurfacesV1, 16}, {PackMapEditCollisionV0, 24},
        {PackMapEditCollisionV1, 28}, {PackMapTerrainV10, 48}, {PackMapTerrrainChunkMaterialV10, 53},
        {PackMapTerrrainChunkMaterialV11, 55}, {PagedImageTableDataV0, 16}, {PagedImageTableDataV1, 16},
        {PagedImageTableDataV2, 20}, {PagedImageLayerDataV2, 28}, {PagedImagePageDataV0, 20},
        {PagedImagePageDataV1, 24}, {PagedImageEmbeddedPagesDataV0, 8}, {PagedImageEmbeddedPageDataV0, 28},
        {MapTerrainImgV0, 8}, {MapTerrainImgV1, 8}, {MapTerrainImgV2, 8}, {MapAudioV5, 24}, {MapAudioV6, 24},
        {PackMapAudioRegionV5, 80},
    };
    for (const Case& c : cases) {
        // The member count doubles as the index of the closing record, whose name labels a failure
        // and whose arrayCount field holds the record's size.
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
    }
    // The in-memory records the modules read.
    EXPECT_EQ(PackDefSize(Layout::MapParam, PACK_MEM_POINTER_BYTES), sizeof(MapParamData));
    // From here the sizes use the pointer width in memory, so they differ from the file sizes
    // above wherever a record holds pointers or arrays.
    EXPECT_EQ(PackDefSize(Layout::PackMapInterestPoint, PACK_MEM_POINTER_BYTES), sizeof(PackMapInterestPointData));
    EXPECT_EQ(PackDefSize(Layout::MapMission, PACK_MEM_POINTER_BYTES), sizeof(MapMissionData));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainV10, PACK_MEM_POINTER_BYTES), sizeof(TrnTerrainV10Data));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainMaterialsV10, PACK_MEM_POINTER_BYTES),
              sizeof(TrnMaterialsOldData<TrnChunkMaterialV10Data>));
    // The version 14 layout is matched with a struct named V13 because the materials did not
    // change between those versions: the layouts of terrain versions 13 and 14 refer to the same
    // materials record.
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrainMaterialsV14, PACK_MEM_POINTER_BYTES), sizeof(TrnMaterialsV13Data));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrrainChunkMaterialV10, PACK_MEM_POINTER_BYTES),
              sizeof(TrnChunkMaterialV10Data));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrrainChunkMaterialV11, PACK_MEM_POINTER_BYTES),
              sizeof(TrnChunkMaterialV11Data));
    EXPECT_EQ(PackDefSize(Layout::PackMapTerrrainChunkMaterialV14, PACK_MEM_POINTER_BYTES),
              sizeof(TrnChunkMaterialV13Data));
    EXPECT_EQ(PackDefSize(Layout::PagedImageTableDataV2, PACK_MEM_POINTER_BYTES), sizeof(PagedImageTableV2Data));
    EXPECT_EQ(PackDefSize(Layout::PagedImageTableDataV3, PACK_MEM_POINTER_BYTES), sizeof(PagedImageTableV3Data));
    EXPECT_EQ(PackDefSize(Layout::PagedImageEmbeddedPagesDataV0, PACK_MEM_POINTER_BYTES),
              sizeof(PagedImageEmbeddedPagesV0Data));
    EXPECT_EQ(PackDefSize(Layout::PagedImageEmbeddedPageDataV0, PACK_MEM_POINTER_BYTES),
              sizeof(PagedImageEmbeddedPageV0Data));
    EXPECT_EQ(PackDefSize(Layout::PagedImageEmbeddedPageDataV3, PACK_MEM_POINTER_BYTES),
              sizeof(PagedImageEmbeddedPageV3Data));
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_TERRAIN), Layout::PackMapTerrainV14);
    // "tlfs" has a row in the full table but no layout, so null does not mean that the chunk type
    // is unknown.
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_TOOL_FS), nullptr);
}

//============================================================================
// Conversion on load
//============================================================================

namespace {

// The newest terrain record with its materials spelled out.
struct __attribute__((packed)) TerrainV14 {
    // The fields must follow PackMapTerrainV14 in order and width, since the converted chunk is
    // read by casting its bytes to this struct. It is packed because the layouts leave no padding
    // between fields.
    uint32_t dims[2];
    float swapDistance;
    PackArray<float> heightMapArray;
    PackArray<uint32_t> tileFlagArray;
    // The elements are left untyped, as no test here looks into the chunk records.
    PackArray<void> chunkArray;
    TrnMaterialsV13Data* materials;
};
using TerrainV10 = TrnTerrainV10Data;

// Holds the log capture for the whole of a test, so the error counts cover everything the test
// body does, and the shared check for files that must be refused.
class MapFileConversionTest : public testing::Test {
protected:
    // A file of a version 10 terrain and one more chunk that the program
    // cannot convert: the load fails with the one error, and the terrain
    // stays as written.
    void ExpectRefusedWithTerrainUnconverted(uint32_t chunk, uint32_t version, const std::u16string& error) {
        // These parameters serve as the bytes of the second chunk whatever its code. The refusal
        // has to come from the version number, before the contents matter.
        const MapParamData params = MapTest::Params(RectF{-3072, -3072, 3072, 3072});
        float heights[1] = {4.0f};
        TerrainV10 terrain{};
        terrain.heightMapArray = {1, heights};
        // The terrain stands first in the file and could be converted by itself. Finding it still
        // at version 10 afterwards shows that a refused chunk holds back the others too, not just
        // those after it.
        const Bytes file = MapTest::WriteMapFile(FileType("mapc"),
                                                 {{MAP_CHUNK_TERRAIN, 10, Layout::PackMapTerrainV10, &terrain},
                                                  {chunk, version, Layout::MapParam, &params}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
        const auto errors = m_log.Texts(LOG_ERROR);
        // Asserts before errors[0] is read. One line exactly: a second error would mean that the
        // conversion went on after the refusal.
        ASSERT_EQ(errors.size(), 1u);
        // Looks for the expected text within the line, so anything the log puts around it does not
        // matter.
        EXPECT_NE(errors[0].find(error), std::u16string::npos);
        EXPECT_EQ(pf->GetChunkVersion(MAP_CHUNK_TERRAIN), 10);
        pf->Release();
    }

    TestSupport::CLogLines m_log;
};

// Old heights in chunk order: the sample of vertex (x, y) is x + 1000 y.
std::vector<float> OldHeights(uint32_t width, uint32_t height) {
    // Version 10 stores the samples chunk by chunk, 32 x 32 each, rows inside a chunk before the
    // next chunk. For a map of 64 x 32 index 32 is vertex (0, 1) with value 1000, and index 1024
    // is the first sample of the second chunk, vertex (32, 0) with value 32. The values name their
    // vertex, so a misplaced sample shows where it came from.
    std::vector<float> heights;
    for (uint32_t cy = 0; cy < height / 32; ++cy)
        for (uint32_t cx = 0; cx < width / 32; ++cx)
            for (uint32_t y = 0; y < 32; ++y)
                for (uint32_t x = 0; x < 32; ++x)
                    heights.push_back(static_cast<float>(cx * 32 + x) + 1000.0f * static_cast<float>(cy * 32 + y));
    return heights;
}

}  // namespace

// Covers the whole chain from version 10 to 14 in one pass: heights rearranged into blocks with
// borders, the tiling byte spread over three, and a fader and fade ranges that the old record has
// no fields for.
TEST_F(MapFileConversionTest, AVersion10TerrainGetsItsTilingHeightBlocksAndFades) {
    // Two chunks wide, one high.
    std::vector<float> heights = OldHeights(64, 32);
    // One material per chunk, with different tilings, so that a mix-up of the two would show.
    TrnChunkMaterialV10Data material[2]{};
    material[0].tiling = 9;
    material[0].hiResMaterial.fvf = 0x1234;
    material[0].loResMaterial.fvf = 0x5678;
    material[1].tiling = 200;
    TrnMaterialsOldData<TrnChunkMaterialV10Data> materials{};
    materials.materials = {2, material};
    TerrainV10 terrain{};
    terrain.dims[0] = 64;
    terrain.dims[1] = 32;
    terrain.swapDistance = 9000.0f;
    // Has to be width x height, here 64 x 32 = 2048 samples; any other count would be reported and
    // left as it is.
    terrain.heightMapArray = {static_cast<uint32_t>(heights.size()), heights.data()};
    terrain.materials = &materials;
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_TERRAIN, 10, Layout::PackMapTerrainV10, &terrain}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);

    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
    EXPECT_EQ(pf->GetChunkVersion(MAP_CHUNK_TERRAIN), 14);
    uint32_t bytes = 0;
    // Asks for the chunk at version 14. The pointer is used only up to the UnlockChunk call below.
    const auto* converted = static_cast<const TerrainV14*>(pf->LockChunk(MAP_CHUNK_TERRAIN, 14, &bytes));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->dims[0], 64u);
    EXPECT_FLOAT_NEAR(converted->swapDistance, 9000.0f);

    // One 35 x 35 block per chunk over vertices -1 to 33, the map's edges
    // repeated outside it.
    ASSERT_EQ(converted->heightMapArray.count, 2u * 1225u);
    const float* blocks = converted->heightMapArray.data;
    struct Sample {
        uint32_t chunk;
        int32_t x, y;              // vertex within the chunk, -1 to 33
        uint32_t mapX, mapY;       // the map's vertex it holds
    };
    // Covers the inside, the seams and the outside. Vertex 33 of chunk 0 lies in chunk 1 and holds
    // map column 33; vertex 32 of chunk 1 would be column 64, past the last one, and repeats
    // column 63. In the same way rows -1 and 32 repeat rows 0 and 31.
    const Sample samples[] = {
        {0, 0, 0, 0, 0},    {0, -1, -1, 0, 0},  {0, 31, 5, 31, 5},   {0, 32, 5, 32, 5},  {0, 33, 31, 33, 31},
        {0, 10, 32, 10, 31}, {0, 10, 33, 10, 31}, {1, -1, 0, 31, 0},  {1, 0, 7, 32, 7},   {1, 31, 31, 63, 31},
        {1, 32, 0, 63, 0},  {1, 33, 33, 63, 31}, {1, 33, -1, 63, 0},
    };
    for (const Sample& s : samples) {
        // Adds 1 to both coordinates because a block starts at vertex -1. Chunk 0, vertex (31, 5)
        // is index 6 * 35 + 32 = 242 and must hold 5031; chunk 1, vertex (-1, 0) is 1225 + 35 =
        // 1260 and must hold 31, a sample of its neighbour.
        const float got = blocks[s.chunk * 1225 + static_cast<uint32_t>(s.y + 1) * 35 + static_cast<uint32_t>(s.x + 1)];
        EXPECT_FLOAT_NEAR(got, static_cast<float>(s.mapX) + 1000.0f * static_cast<float>(s.mapY))
            << "chunk " << s.chunk << " vertex " << s.x << ", " << s.y;
    }

    ASSERT_TRUE(converted->materials);
    const TrnMaterialsV13Data& out = *converted->materials;
    ASSERT_EQ(out.materials.count, 2u);
    const TrnChunkMaterialV13Data& first = out.materials.data[0];
    // The single old tiling value goes into the second and third entries, while the first stays 0.
    EXPECT_EQ(first.tiling[0], 0);
    EXPECT_EQ(first.tiling[1], 9);
    EXPECT_EQ(first.tiling[2], 9);
    EXPECT_EQ(first.hiResMaterial.fvf, 0x1234u);
    EXPECT_EQ(first.loResMaterial.fvf, 0x5678u);
    // Version 10 has no fader material, so the new field must come out empty and not as a copy of
    // one of the other two.
    EXPECT_EQ(first.faderMaterial.materialFile, nullptr);
    EXPECT_EQ(out.materials.data[1].tiling[1], 200);
    EXPECT_EQ(out.materials.data[1].tiling[2], 200);
    // The old file has no fade ranges; these four numbers come from the upgrade.
    EXPECT_FLOAT_NEAR(out.midFade[0], 450.0f);
    EXPECT_FLOAT_NEAR(out.midFade[1], 1500.0f);
    EXPECT_FLOAT_NEAR(out.farFade[0], 3500.0f);
    EXPECT_FLOAT_NEAR(out.farFade[1], 6500.0f);
    // The lock ends before the second pass, which works on the same chunk.
    pf->UnlockChunk(MAP_CHUNK_TERRAIN);

    // Now at its newest version: a second pass touches nothing.
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_UNCHANGED);
    pf->Release();
}

// Version 12 is written with the layout and struct of version 11. Its heights are already blocks
// of 35 x 35, so the rearranging done for version 10 must not run on them again, and the fader
// comes out empty because the old layout has none.
TEST_F(MapFileConversionTest, AVersion12TerrainKeepsItsBlocksAndLosesItsFader) {
    std::vector<float> blocks(1225);
    // A different value at each index, so that a shifted copy is noticed.
    for (uint32_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<float>(i) * 0.5f;
    const wchar hiResFile[] = u"hi.mat";
    TrnChunkMaterialV11Data material{};
    material.tiling[1] = 4;
    material.hiResMaterial.materialFile = hiResFile;
    TrnMaterialsOldData<TrnChunkMaterialV11Data> materials{};
    materials.materials = {1, &material};
    TrnTerrainV11Data terrain{};
    terrain.dims[0] = 32;
    terrain.dims[1] = 32;
    // One chunk of 32 x 32 with 1225 samples. Read as version 10 this would be a wrong count, as
    // 32 x 32 is 1024.
    terrain.heightMapArray = {1225, blocks.data()};
    terrain.materials = &materials;
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_TERRAIN, 12, Layout::PackMapTerrainV11, &terrain}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    const auto* converted = static_cast<const TerrainV14*>(pf->LockChunk(MAP_CHUNK_TERRAIN, 14, nullptr));
    ASSERT_TRUE(converted);
    ASSERT_EQ(converted->heightMapArray.count, 1225u);
    // The outer corner at vertex (-1, -1), then index 36 = 35 + 1, which is vertex (0, 0), and the
    // last sample.
    for (uint32_t i : {0u, 36u, 1224u})
        EXPECT_FLOAT_NEAR(converted->heightMapArray.data[i], blocks[i]);
    const TrnChunkMaterialV13Data& out = converted->materials->materials.data[0];
    // Tiling is already three bytes wide here and is carried over entry by entry, unlike the
    // single byte of version 10.
    EXPECT_EQ(out.tiling[1], 4);
    EXPECT_NE(out.hiResMaterial.materialFile, nullptr);
    EXPECT_EQ(out.faderMaterial.materialFile, nullptr);
    // The same value as for the version 10 terrain, although the swap distance is 0 here and 9000
    // there, so the range does not depend on it.
    EXPECT_FLOAT_NEAR(converted->materials->farFade[1], 6500.0f);
    pf->UnlockChunk(MAP_CHUNK_TERRAIN);
    pf->Release();
}

// A height map that does not fit is not a reason to refuse the load: the pass still counts as
// converted and the version moves on, with one error line and the samples passed through.
TEST_F(MapFileConversionTest, OldHeightsThatDoNotFitTheDimensionsAreReportedAndLeftForTheTerrainToRefuse) {
    // Sample counts other than width x height, or sides that are not whole
    // chunks; an empty height map is left empty without a word.
    const struct {
        // In the first case 3 is not 32 x 64 = 2048. In the next two the count does equal the
        // product, 1280, but one side of 40 is not a multiple of 32, which tests width and height
        // separately.
        uint32_t width, height, count;
        // Null means that no error may be logged.
        const char16_t* error;
    } cases[] = {
        {32, 64, 3, u"height map of 3 samples does not fit 32 x 64"},
        {40, 32, 1280, u"height map of 1280 samples does not fit 40 x 32"},
        {32, 40, 1280, u"height map of 1280 samples does not fit 32 x 40"},
        {32, 32, 0, nullptr},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count of 1 below is not raised by the cases before
        // it.
        TestSupport::CLogLines log;
        std::vector<float> heights(c.count, 1.5f);
        TerrainV10 terrain{};
        terrain.dims[0] = c.width;
        terrain.dims[1] = c.height;
        terrain.heightMapArray = {c.count, heights.data()};
        const Bytes file =
            MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_TERRAIN, 10, Layout::PackMapTerrainV10, &terrain}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
        if (c.error)
            EXPECT_EQ(log.Count(c.error, LOG_ERROR), 1u) << c.width << " x " << c.height;
        else
            EXPECT_TRUE(log.Texts(LOG_ERROR).empty());
        const auto* converted = static_cast<const TerrainV14*>(pf->LockChunk(MAP_CHUNK_TERRAIN, 14, nullptr));
        ASSERT_TRUE(converted);
        // The old number of samples is still there, 3 in the first case, rather than a whole
        // number of 1225-sample blocks. That lets the reader of the terrain notice the misfit.
        EXPECT_EQ(converted->heightMapArray.count, c.count) << c.width << " x " << c.height;
        // A terrain written without materials gets none made up for it, not even for the fade
        // ranges.
        EXPECT_EQ(converted->materials, nullptr);
        pf->UnlockChunk(MAP_CHUNK_TERRAIN);
        pf->Release();
    }
}

// The table of the map type decides which chunks are looked at. The same file passes quietly as a
// client map and draws an error as a full map, because "nvms" stands in the full table alone of
// the two.
TEST_F(MapFileConversionTest, AChunkTheMapTypeDoesNotNameIsLeftUnconverted) {
    const uint8_t raw[4] = {1, 2, 3, 4};
    struct __attribute__((packed)) {
        PackArray<const uint8_t> bytes;
    } blob{{4, raw}};
    // A layout made up for this test. The closing size is 8, a 4-byte count and a 4-byte pointer
    // in the file.
    const PackTypeDef blobLayout[] = {
        {PACK_DEF_ARRAY, "bytes", PACK_TYPE_BYTE, 0, nullptr},
        {PACK_DEF_END, "Blob", nullptr, 8, nullptr},
    };
    const Bytes file = MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_NAV_MESH, 0, blobLayout, &blob}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_UNCHANGED);
    EXPECT_EQ(pf->GetChunkVersion(MAP_CHUNK_NAV_MESH), 0);
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
    // The full map's table names it, and the bytes do not fit its layout:
    // the chunk is refused and nothing is converted.
    EXPECT_NE(MapFileApplyChunkFilters(pf, MAP_TYPE_FULL, nullptr), MAP_FILTER_CONVERTED);
    // The pass over the client's table left no errors, so this one line belongs to the pass over
    // the full table.
    EXPECT_EQ(m_log.Count(u"refused", LOG_ERROR), 1u);
    // Version 2 is the newest of the three versions of "nvms"; after the refusal there is no such
    // chunk to lock.
    EXPECT_EQ(pf->LockChunk(MAP_CHUNK_NAV_MESH, 2, nullptr), nullptr);
    pf->Release();
}

TEST_F(MapFileConversionTest, AChunkNewerThanTheProgramFailsWithTheVersionMessageAndConvertsNothing) {
    // "parm" has one version, 0, so 1 is the first number that is too new: the condition quoted at
    // the end of the message, 1 < 1, is false.
    ExpectRefusedWithTerrainUnconverted(MAP_CHUNK_PARAMS, 1,
                                        u"'parm' version 1: Exe version is behind the latest data version - if the exe "
                                        u"is synced to latest, ask the engine&tools teams to rebuild it. "
                                        u"chunk->version < filters[i].versionCount");
}

// A chunk older than the oldest version the program has a layout for fails
// the load with the version named, and nothing of the file is converted.
TEST_F(MapFileConversionTest, AChunkOlderThanTheOldestLayoutFailsAndConvertsNothing) {
    // Version 0 of "area" has no layout; its bytes are written with another.
    ExpectRefusedWithTerrainUnconverted(MAP_CHUNK_AREA, 0,
                                        u"'area' version 0 cannot be converted: version 0 has no layout "
                                        u"(filter.rootType)");
}

// A terrain image chunk of version 0 to 2: its table and embedded pages are
// split into raw and stripped pages; one without either stays without.
TEST_F(MapFileConversionTest, AnOldTerrainImageChunkSplitsItsPagesIntoRawAndStrippedOnes) {
    // In the order of the version 2 layout: dims, rawDims, then the disk, raw and stripped
    // formats. The numbers all differ within a layer because version 3 orders the fields
    // differently and a plain copy of the bytes would mix them up.
    PagedImageLayerV2Data layers[2] = {{{64, 32}, {512, 256}, 7, 8, 9}, {{16, 16}, {128, 128}, 1, 2, 3}};
    // One page with a file name and one without, to check both through the split.
    PagedImagePageV1Data pages[2] = {{1, {2, 3}, u"pages/a.dds", 0, {1, 2, 3, 4}}, {0, {5, 6}, nullptr, 1, {9, 9, 9, 9}}};
    const PagedImageTableV2Data table{{2, layers}, {2, pages}, 1};
    uint8_t raw0[3] = {1, 2, 3}, packed0[2] = {7, 8};
    // Raw and packed bytes have different lengths, 3 and 2, so swapped lists would be caught by
    // the counts alone.
    PagedImageEmbeddedPageV0Data embedded[1] = {{4, {5, 6}, {3, raw0}, {2, packed0}}};
    const PagedImageEmbeddedPagesV0Data embeddedPages{{1, embedded}};
    // A table and embedded pages with empty lists keep them empty.
    const PagedImageTableV2Data noPages{{0, nullptr}, {0, nullptr}, 0};
    const PagedImageEmbeddedPagesV0Data noEmbedded{{0, nullptr}};
    struct __attribute__((packed)) Root {
        // Stands for the root record of MapTerrainImgV2: two pointers, the table first and the
        // embedded pages second.
        const void* tableData;
        const void* pageData;
    } full{&table, &embeddedPages}, empty{nullptr, nullptr}, emptyLists{&noPages, &noEmbedded};

    // Three roots: with pages, with null pointers, and with records whose lists are empty. Null
    // must stay null and an empty record must stay a record.
    for (const Root* root : {&full, &empty, &emptyLists}) {
        const Bytes file = MapTest::WriteMapFile(
            FileType("mapc"), {{MAP_CHUNK_TERRAIN_IMG, 2, Layout::MapTerrainImgV2, root}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
        EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
        const auto* img = static_cast<const uint8_t*>(pf->LockChunk(MAP_CHUNK_TERRAIN_IMG, 3, nullptr));
        ASSERT_TRUE(img);
        PagedImageTableV3Data* outTable;
        PagedImageEmbeddedPagesV3Data* outPages;
        // Copies the two pointers out of the chunk's bytes, which makes no demand on their
        // alignment. The second one follows at the width of a pointer in memory, not the file's 4
        // bytes.
        memcpy(&outTable, img, sizeof(outTable));
        memcpy(&outPages, img + sizeof(void*), sizeof(outPages));
        if (root == &empty) {
            EXPECT_EQ(outTable, nullptr);
            EXPECT_EQ(outPages, nullptr);
            // Both early branches unlock and release themselves, as continue skips the calls at
            // the end of the loop.
            pf->UnlockChunk(MAP_CHUNK_TERRAIN_IMG);
            pf->Release();
            continue;
        }
        if (root == &emptyLists) {
            ASSERT_TRUE(outTable);
            ASSERT_TRUE(outPages);
            EXPECT_EQ(outTable->layers.count, 0u);
            EXPECT_EQ(outTable->rawPages.count, 0u);
            EXPECT_EQ(outTable->strippedPages.count, 0u);
            EXPECT_EQ(outPages->rawPages.count, 0u);
            EXPECT_EQ(outPages->strippedPages.count, 0u);
            pf->UnlockChunk(MAP_CHUNK_TERRAIN_IMG);
            pf->Release();
            continue;
        }
        ASSERT_TRUE(outTable);
        ASSERT_EQ(outTable->layers.count, 2u);
        const PagedImageLayerV3Data& layer = outTable->layers.data[0];
        EXPECT_EQ(layer.rawDims[0], 512u);
        EXPECT_EQ(layer.rawDims[1], 256u);
        // The old dims become the stripped dimensions; the old rawDims keep their name and
        // meaning.
        EXPECT_EQ(layer.strippedDims[0], 64u);
        EXPECT_EQ(layer.strippedDims[1], 32u);
        EXPECT_EQ(layer.diskFormat, 7u);
        EXPECT_EQ(layer.rawFormat, 8u);
        EXPECT_EQ(layer.strippedFormat, 9u);
        EXPECT_EQ(outTable->layers.data[1].strippedDims[0], 16u);
        EXPECT_EQ(outTable->flags, 1u);
        ASSERT_EQ(outTable->rawPages.count, 2u);
        ASSERT_EQ(outTable->strippedPages.count, 2u);
        // Each old page appears in both lists with its layer, coordinates, colour and flags, so 2
        // pages become 2 raw and 2 stripped ones.
        for (const auto* list : {&outTable->rawPages, &outTable->strippedPages}) {
            const PagedImagePageV3Data& first = list->data[0];
            EXPECT_EQ(first.layer, 1u);
            EXPECT_EQ(first.coord[0], 2u);
            EXPECT_EQ(first.coord[1], 3u);
            EXPECT_EQ(first.solidColor[3], 4);
            EXPECT_EQ(list->data[1].flags, 1u);
            EXPECT_EQ(list->data[1].coord[1], 6u);
        }
        // The file name goes with the stripped page only; the raw copy of the same page has none.
        EXPECT_EQ(outTable->rawPages.data[0].filename, nullptr);
        ASSERT_TRUE(outTable->strippedPages.data[0].filename);
        EXPECT_EQ(std::u16string(outTable->strippedPages.data[0].filename), u"pages/a.dds");
        EXPECT_EQ(outTable->strippedPages.data[1].filename, nullptr);

        ASSERT_TRUE(outPages);
        ASSERT_EQ(outPages->rawPages.count, 1u);
        ASSERT_EQ(outPages->strippedPages.count, 1u);
        const PagedImageEmbeddedPageV3Data& raw = outPages->rawPages.data[0];
        const PagedImageEmbeddedPageV3Data& stripped = outPages->strippedPages.data[0];
        // Both halves of the one embedded page keep its layer and coordinates; they differ in
        // their bytes, rawData going to the raw page and compressedData to the stripped one.
        for (const PagedImageEmbeddedPageV3Data* page : {&raw, &stripped}) {
            EXPECT_EQ(page->layer, 4u);
            EXPECT_EQ(page->coord[0], 5u);
            EXPECT_EQ(page->coord[1], 6u);
        }
        ASSERT_EQ(raw.data.count, 3u);
        EXPECT_EQ(raw.data.data[2], 3);
        ASSERT_EQ(stripped.data.count, 2u);
        EXPECT_EQ(stripped.data.data[1], 8);
        pf->UnlockChunk(MAP_CHUNK_TERRAIN_IMG);
        pf->Release();
    }
}
