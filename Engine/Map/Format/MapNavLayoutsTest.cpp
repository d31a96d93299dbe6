/*
 * Checks the map chunk layouts in two ways. The first test compares declared record sizes with
 * computed ones. The other two build an old chunk in memory, write it to file bytes, parse those
 * bytes and read the chunk back at a newer version. Locked chunks point into the parsed file, so
 * each block reads what it needs before it unlocks the chunk and releases the file.
 */
#include "Engine/Map/Format/MapNavLayouts.h"

#include "Engine/Map/Collide/CoGeometry.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;

TEST(MapNavLayouts, RecordsHaveTheFileSizesOfTheFormat) {
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
    };
    using namespace NMap::Layout;
    // Each size is for the file form with 4-byte pointers. The 9, 13 and 21 byte entries show that
    // records are packed without padding.
    const Case cases[] = {
        {PackMapCollideV13, 80}, {PackMapCollideCollisionV13, 32}, {PackMapCollideGeometryV13, 9},
        {MapCollide::PACK_MAP_COLLIDE_V14, 88}, {PackMapPhysicsV10, 32}, {PackMapPhysicsBlockV10, 72},
        {PackMapPhysicsObjectV10, 12}, {PackMapPhysicsGeometryV10, 21}, {PackMapPhysicsGeometryV9, 13},
        {PackMapPhysicsModelPropV10, 44}, {PackMapPhysicsModelZoneV8, 36}, {PackMapPhysicsModelObstacleV10, 16},
        {PackMapPhysicsMeshV10, 24}, {PackMapPhysicsObjectRefV10, 12}, {PackMapNavMeshV2, 48},
        {PackMapNavMeshV0, 40}, {PackMapNavMeshChunkV2, 48}, {PackMapNavMeshMoverV2, 32},
        {PackMapNavMeshExternalV2, 48}, {PackMapNavMeshChunkExternalV2, 28}, {PackMapPhysicsNavMeshV2, 44},
        {PackMapPhysicsNavMeshChunkV2, 24}, {PackMapWaterV0, 16}, {MapLegacy, 16},
    };
    for (const Case& c : cases) {
        // The member count is also the index of the closing record, whose arrayCount holds the
        // declared size. Comparing both the computed and the declared size with the table catches
        // a member change that left the closing number behind.
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
    }
    // With memory-size pointers the layout must match the C++ view exactly, because the tests read
    // and write chunk data directly through these views.
    EXPECT_EQ(PackDefSize(PackMapCollideCollisionV13, PACK_MEM_POINTER_BYTES), sizeof(MapCollideCollisionView));
    EXPECT_EQ(PackDefSize(PackMapNavMeshChunkV2, PACK_MEM_POINTER_BYTES), sizeof(MapNavMeshChunkView));
}

namespace {

// A version 13 collision chunk of one mesh whose MOPP code is the given bytes.
struct HavkV13 {
    // The records below hold raw pointers into these vectors and to the collision member. A copied
    // object would still point into its source, so the object is built in place and written from
    // there.
    std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<Vec3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<uint8_t> mopp;
    MapCollideCollisionView collision{};
    std::vector<uint8_t> root;

    explicit HavkV13(std::vector<uint8_t> code) : mopp(std::move(code)) {
        collision.indices = {3, indices.data()};
        collision.vertices = {3, vertices.data()};
        collision.moppCodeData = {static_cast<uint32_t>(mopp.size()), mopp.data()};
        // Sized for the whole version 13 record and zero-filled; the copy of the head sets only
        // the leading bytes, so whatever follows it stays empty.
        root.resize(PackDefSize(Layout::PackMapCollideV13, PACK_MEM_POINTER_BYTES));
        MapCollideRootView head{{-1, -1, -1}, {1, 1, 1}, {1, &collision}};
        memcpy(root.data(), &head, sizeof(head));
    }
    // Must run while the object is alive, since root only refers to the other members. A call on a
    // temporary is fine: it lives to the end of the full expression.
    Bytes Write() const {
        return MapTest::WriteMapFile(FileType("mapc"),
                                     {{MAP_CHUNK_COLLIDE, 13, Layout::PackMapCollideV13, root.data()}});
    }
};

// A MOPP header (three offsets, a scale, the code size) and the code.
std::vector<uint8_t> MoppBytes() {
    // 25 bytes in all: 16 of floats, 4 of size, then the five bytes A0 to A4 at offsets 20 to 24.
    std::vector<uint8_t> bytes(21 + 4);
    const float header[4] = {1, 2, 3, 0.5f};
    const uint32_t size = 4;
    memcpy(bytes.data(), header, 16);
    memcpy(bytes.data() + 16, &size, 4);
    for (uint32_t i = 0; i < 5; ++i)
        bytes[20 + i] = static_cast<uint8_t>(0xA0 + i);
    return bytes;
}

}  // namespace

TEST(MapNavLayouts, AVersion13CollisionChunkKeepsItsMoppCode) {
    const std::vector<uint8_t> mopp = MoppBytes();
    const Bytes file = HavkV13(mopp).Write();
    // Through the map's table ...
    {
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        // The file holds version 13, so the filter pass has to report a conversion before the
        // chunk can be locked as version 14.
        EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
        uint32_t bytes = 0;
        const auto* chunk =
            static_cast<const MapCollide::PackMapCollideV14*>(pf->LockChunk(MAP_CHUNK_COLLIDE, 14, &bytes));
        ASSERT_TRUE(chunk);
        ASSERT_EQ(chunk->collisions.count, 1u);
        MapCollide::PackMapCollideCollisionV14 c;
        // Copying the record out avoids relying on the alignment of packed chunk data.
        memcpy(&c, chunk->collisions.data, sizeof(c));
        ASSERT_EQ(c.moppCodeData.count, mopp.size());
        EXPECT_EQ(memcmp(c.moppCodeData.data, mopp.data(), mopp.size()), 0);
        EXPECT_EQ(c.indices.count, 3u);
        // The fixture supplies no navigation meshes, so the converted array must be empty.
        EXPECT_EQ(chunk->navMeshes.count, 0u);
        pf->UnlockChunk(MAP_CHUNK_COLLIDE);
        pf->Release();
    }
    // ... and through the collision geometry files' own.
    {
        // Parsed afresh, because the first block has already converted its own copy. No filter
        // call is made here: the lock itself must yield version 14.
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        const MapCollide::PackMapCollideV14* chunk = MapCollide::CollideChunkLock(pf);
        ASSERT_TRUE(chunk);
        MapCollide::PackMapCollideCollisionV14 c;
        memcpy(&c, chunk->collisions.data, sizeof(c));
        EXPECT_EQ(c.moppCodeData.count, mopp.size());
        pf->UnlockChunk(MAP_CHUNK_COLLIDE);
        pf->Release();
    }
}

TEST(MapNavLayouts, OldNavigationMeshesGetTheMediatorPrefix) {
    std::vector<uint8_t> mediator = {1, 2, 3};
    std::vector<uint8_t> mesh = {9};
    // Zeroed, and only the first chunk is filled, so the second covers the case of empty mediator
    // data.
    MapNavMeshChunkView chunks[2] = {};
    chunks[0].navMeshData = {1, mesh.data()};
    chunks[0].queryMediatorMoppData = {3, mediator.data()};
    MapNavMeshRootView root{{0, 0, 0}, {1, 1, 1}, {2, 1}, {2, chunks}};
    const Bytes file =
        MapTest::WriteMapFile(FileType("mapr"), {{MAP_CHUNK_NAV_MESH, 0, Layout::PackMapNavMeshV0, &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_FULL, nullptr), MAP_FILTER_CONVERTED);
    const auto* out = static_cast<const MapNavMeshRootView*>(pf->LockChunk(MAP_CHUNK_NAV_MESH, 2, nullptr));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->chunkArray.count, 2u);
    MapNavMeshChunkView c0, c1;
    memcpy(&c0, &out->chunkArray.data[0], sizeof(c0));
    memcpy(&c1, &out->chunkArray.data[1], sizeof(c1));
    // Three source bytes plus the four-byte prefix make 7.
    ASSERT_EQ(c0.queryMediatorMoppData.count, 7u);
    EXPECT_EQ(memcmp(c0.queryMediatorMoppData.data, "pp0m\x01\x02\x03", 7), 0);
    EXPECT_EQ(c0.navMeshData.count, 1u);
    EXPECT_EQ(c1.queryMediatorMoppData.count, 0u);  // empty stays empty
    pf->UnlockChunk(MAP_CHUNK_NAV_MESH);
    pf->Release();
}
