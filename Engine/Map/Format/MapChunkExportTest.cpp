/*
 * Runs the export functions of the terrain, obstacle, decal and collision modules on map files
 * built in memory and checks what lands in the target file. The fixture parses the source bytes,
 * exports into a fresh pack file and owns both until TearDown. One test feeds each module a chunk
 * and reads the written result back; the other covers a map without the chunk and a chunk version
 * above the newest. Export overwrites both file pointers, so a loop has to release and clear them
 * between passes.
 */
#include "Engine/Map/Format/MapFormat.h"

#include "Engine/Map/Format/MapNavLayouts.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/Format/MapTerrainHistory.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Obstacle/MapObstacle.h"
#include "Engine/Map/MapTypes.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <vector>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

namespace {

// Obstacle record in the memory form of chunk version 0. It is packed because the writer reads it
// through Layout::MapObstaclesV0, where fields follow each other without padding.
struct __attribute__((packed)) ObstacleV0 {
    uint32_t token;
    uint32_t flags;
    PackArray<Vec3> bottmVertices;
    PackArray<Vec3> topVertices;
};
struct __attribute__((packed)) ObstaclesV0 {
    PackArray<ObstacleV0> obstacles;
};

class MapChunkExportTest : public testing::Test {
protected:
    // Exports the module's chunk of the source file into a new map file.
    uint32_t Export(const MapModuleInfo* info, const Bytes& file) {
        m_source = MapTest::Parse(file);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns uint32_t.
        EXPECT_TRUE(m_source);
        m_target = PackFileCreate(FileType("mapc"));
        return info->exportFn(m_source, m_target);
    }
    void TearDown() override {
        // The tests also call this by hand between loop passes, and gtest calls it once more at
        // the end. The null checks cover that last call, when the pointers were already cleared.
        if (m_source)
            m_source->Release();
        if (m_target)
            m_target->Release();
    }

    NPackFile::CPackFile* m_source = nullptr;
    NPackFile::CPackFile* m_target = nullptr;
    TestSupport::CLogLines m_log;
};

}  // namespace

TEST_F(MapChunkExportTest, TerrainObstacleDecalAndCollisionCopyTheirChunkAtItsNewestVersion) {
    std::vector<float> heights(32 * 32, -40.0f);
    heights[5] = 12.0f;  // vertex (5, 0)
    TrnTerrainV10Data terrain{};
    terrain.dims[0] = 32;
    terrain.dims[1] = 32;
    terrain.heightMapArray = {static_cast<uint32_t>(heights.size()), heights.data()};
    ObstacleV0 obstacle{7, 3, {}, {}};
    ObstaclesV0 obstacles{{1, &obstacle}};
    uint8_t decals[256]{};
    // Only the leading bounds carry values; the zeroed tail means that fields read after them come
    // out as zero.
    struct __attribute__((packed)) {
        Vec3 boundsMin;
        uint8_t rest[128];
    } collide{{1, 2, 3}, {}};

    struct Case {
        const MapModuleInfo* info;
        uint32_t chunkId;
        uint32_t version;
        const PackTypeDef* layout;
        const void* root;
        uint32_t newest;
    };
    // Terrain goes from 10 to 14 and obstacles from 0 to 2, so both need converting. Decals and
    // collision start at their newest version and must keep it.
    const Case cases[] = {
        {TerrainModuleInfo(), MAP_CHUNK_TERRAIN, 10, Layout::PackMapTerrainV10, &terrain, 14},
        {ObstacleModuleInfo(), MAP_CHUNK_OBSTACLE, 0, Layout::MapObstaclesV0, &obstacles, 2},
        {DecalModuleInfo(), MAP_CHUNK_DECAL, 9, Layout::PackMapDecalsV9, decals, 9},
        {CollideModuleInfo(), MAP_CHUNK_COLLIDE, 14, MapFileGetLayout(MAP_CHUNK_COLLIDE), &collide, 14},
    };
    for (const Case& c : cases) {
        const Bytes file = MapTest::WriteMapFile(FileType("mapr"), {{c.chunkId, c.version, c.layout, c.root}});
        ASSERT_EQ(Export(c.info, file), 1u);
        EXPECT_EQ(m_target->GetChunkVersion(c.chunkId), static_cast<int32_t>(c.newest));
        // What was written reads back as a map file.
        TFArray<uint8_t> out;
        ASSERT_TRUE(m_target->Write(&out));
        NPackFile::CPackFile* copy = PackFileFromMemory(0, out.Count(), out.Ptr());
        ASSERT_TRUE(copy);
        const void* root = copy->LockChunk(c.chunkId, c.newest, nullptr);
        ASSERT_TRUE(root);
        if (c.chunkId == MAP_CHUNK_TERRAIN) {
            const auto* trn = static_cast<const TrnTerrainV11Data*>(root);
            // 1225 is 35 * 35: the 32 * 32 grid gains one row and column in front and two behind.
            // Vertex (5, 0) therefore moves to column 6 of row 1, index 35 + 6 = 41, written here
            // as 36 + 5. Its right neighbour keeps the -40 fill.
            ASSERT_EQ(trn->heightMapArray.count, 1225u);
            EXPECT_FLOAT_NEAR(trn->heightMapArray.data[36 + 5], 12.0f);
            EXPECT_FLOAT_NEAR(trn->heightMapArray.data[36 + 6], -40.0f);
        } else if (c.chunkId == MAP_CHUNK_OBSTACLE) {
            const auto* obs = static_cast<const MapObstaclesData*>(root);
            ASSERT_EQ(obs->obstacles.count, 1u);
            EXPECT_EQ(obs->obstacles.data[0].token, 7u);
            EXPECT_EQ(obs->obstacles.data[0].flags, 3u);
        } else if (c.chunkId == MAP_CHUNK_COLLIDE) {
            EXPECT_FLOAT_NEAR(static_cast<const Vec3*>(root)->z, 3.0f);
        }
        copy->UnlockChunk(c.chunkId);
        copy->Release();
        TearDown();
        // Cleared so that gtest's own TearDown does not release the same files a second time.
        m_source = m_target = nullptr;
    }
    EXPECT_TRUE(m_log.Texts(LOG_ERROR).empty());
}

TEST_F(MapChunkExportTest, AMapWithoutTheChunkExportsNothingAndAChunkTooNewFails) {
    const Bytes empty = MapTest::WriteMapFile(FileType("mapr"), {});
    for (const MapModuleInfo* info : {TerrainModuleInfo(), ObstacleModuleInfo(), DecalModuleInfo(), CollideModuleInfo()}) {
        // A missing chunk counts as success: the export returns 1 and the target stays without it,
        // which a negative chunk version shows below.
        EXPECT_EQ(Export(info, empty), 1u);
        TFArray<uint8_t> out;
        ASSERT_TRUE(m_target->Write(&out));
        NPackFile::CPackFile* copy = PackFileFromMemory(0, out.Count(), out.Ptr());
        ASSERT_TRUE(copy);
        for (uint32_t id : {MAP_CHUNK_TERRAIN, MAP_CHUNK_OBSTACLE, MAP_CHUNK_DECAL, MAP_CHUNK_COLLIDE})
            EXPECT_LT(copy->GetChunkVersion(id), 0);
        copy->Release();
        TearDown();
        m_source = m_target = nullptr;
    }

    // Version 3 is one above the newest obstacle version, 2. The export must return 0, add no
    // chunk and log the error exactly once.
    ObstaclesV0 obstacles{};
    const Bytes newer =
        MapTest::WriteMapFile(FileType("mapr"), {{MAP_CHUNK_OBSTACLE, 3, Layout::MapObstaclesV0, &obstacles}});
    EXPECT_EQ(Export(ObstacleModuleInfo(), newer), 0u);
    EXPECT_LT(m_target->GetChunkVersion(MAP_CHUNK_OBSTACLE), 0);
    EXPECT_EQ(m_log.Count(u"Exe version is behind the latest data version", LOG_ERROR), 1u);
}
