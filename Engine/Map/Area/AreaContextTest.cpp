/*
 * Checks area lookup, storage, chunk loading, module export and the conversion of older chunks
 * through CAreaContext and the module table. Square and Box build run-time areas for AddArea,
 * while AreaChunk and PolygonRecord build packed records that are written to a map file and parsed
 * before LoadPack or the export sees them. Packed records point into vectors owned by the test, so
 * those vectors must stay put until the bytes are written. Z grows downward: a point at -500
 * counts as above.
 */
#include "Engine/Map/Area/MapArea.h"
#include "Engine/Map/Format/MapAreaHistory.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {
namespace {

// The ring lies at z 0 and starts at its lowest corner: Square(100, 100, 10) covers x and y from
// 100 to 110.
AreaData Square(float x0, float y0, float size, uint32_t flags = 0) {
    AreaData data;
    data.type = AREA_TYPE_POLYGON;
    data.flags = flags;
    data.height = 50;
    const Vec3 pts[] = {{x0, y0, 0}, {x0 + size, y0, 0}, {x0 + size, y0 + size, 0}, {x0, y0 + size, 0}};
    data.points.AddArray(pts, 4);
    return data;
}

AreaData Box(Vec3 centre, Vec3 half) {
    AreaData data;
    data.type = AREA_TYPE_VOLUME;
    data.position = centre;
    data.extents = half;
    return data;
}

TEST(AreaContextTest, FindAreaAtFindsPolygonsByMaskAndNeverVolumes) {
    CAreaContext areas;
    // The box is centred on the query point and would hold it, so a miss here shows that volumes
    // are left out even with the widest masks.
    areas.AddArea(Box({5, 5, 0}, {100, 100, 100}), 7);
    EXPECT_EQ(areas.FindAreaAt({5, 5, 0}, ~0u, 0), AREA_ID_INVALID);

    areas.AddArea(Square(0, 0, 10, 0x1), 1);
    areas.AddArea(Square(100, 100, 10, 0x0), 2);
    EXPECT_EQ(areas.FindAreaAt({5, 5, 0}, 0x1, 0), 1u);
    // Include mask 0 finds only flagless areas; the exclude mask skips.
    EXPECT_EQ(areas.FindAreaAt({5, 5, 0}, 0, 0), AREA_ID_INVALID);
    EXPECT_EQ(areas.FindAreaAt({105, 105, 0}, 0, 0), 2u);
    // Include ~0u lets area 1 through, but its flag 0x1 also meets the exclude mask, and one
    // shared bit is enough to reject it.
    EXPECT_EQ(areas.FindAreaAt({5, 5, 0}, ~0u, 0x1), AREA_ID_INVALID);
    EXPECT_EQ(areas.FindAreaAt({50, 50, 0}, ~0u, 0), AREA_ID_INVALID);
    // A point far above the polygon's box is not a candidate.
    EXPECT_EQ(areas.FindAreaAt({5, 5, -500}, ~0u, 0), AREA_ID_INVALID);
    EXPECT_EQ(areas.FindAreaAt({NAN, 5, 0}, ~0u, 0), AREA_ID_INVALID);

    // Removal has to reach the box tree as well as the id map, so the query and HasArea are both
    // checked.
    areas.RemoveArea(1);
    EXPECT_EQ(areas.FindAreaAt({5, 5, 0}, ~0u, 0), AREA_ID_INVALID);
    EXPECT_FALSE(areas.HasArea(1));
}

TEST(AreaContextTest, DataComesBackAsGiven) {
    CAreaContext areas;
    AreaData box = Box({1, 2, 3}, {4, 5, 6});
    box.floor = -2;
    box.flags = 9;
    box.pointInterior = {7, 8, 9};
    // Run-time portals are ordered position, rotation, extents, so the third vector is the one
    // that extents.x is checked against below.
    box.portals.Add({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    // The id needs more than 32 bits; cut to its low half it would become 2.
    areas.AddArea(box, 0x100000002ull);
    AreaData out;
    areas.GetArea(0x100000002ull, &out);
    EXPECT_EQ(out.type, AREA_TYPE_VOLUME);
    EXPECT_EQ(out.floor, -2);
    EXPECT_EQ(out.flags, 9u);
    EXPECT_FLOAT_NEAR(out.position.z, 3);
    EXPECT_FLOAT_NEAR(out.extents.y, 5);
    EXPECT_FLOAT_NEAR(out.pointInterior.x, 7);
    ASSERT_EQ(out.portals.Count(), 1u);
    EXPECT_FLOAT_NEAR(out.portals[0].extents.x, 3);

    areas.AddArea(Square(0, 0, 10), AREA_ID_INVALID);
    TFArray<AreaId> ids;
    areas.GetAreaIds(&ids);
    EXPECT_EQ(ids.Count(), 2u);
    TFArray<AreaData> all;
    areas.EnumerateAreas(&all);
    ASSERT_EQ(all.Count(), 2u);
    // The areas sit in an unordered map, so neither one can be expected at index 0.
    const AreaData& poly = all[0].type == AREA_TYPE_POLYGON ? all[0] : all[1];
    EXPECT_EQ(poly.points.Count(), 4u);
    EXPECT_FLOAT_NEAR(poly.height, 50);
}

TEST(AreaContextDeathTest, ASecondAreaWithoutIdStops) {
    CAreaContext areas;
    // The reserved id is good for one area and the second add must abort. EXPECT_DEATH runs that
    // add in a child process and matches its message, so the test itself carries on.
    EXPECT_EQ(areas.AddArea(Square(0, 0, 10), AREA_ID_INVALID), AREA_ID_INVALID);
    EXPECT_DEATH(areas.AddArea(Square(0, 0, 10), AREA_ID_INVALID), "id != AREA_ID_INVALID");
}

//----------------------------------------------------------------------------
// The "area" chunk.

struct AreaChunk {
    std::vector<MapAreaRecordData> records;
    std::vector<Vec3> points;
    std::vector<MapAreaPortalData> portals;
    std::vector<MapAreaToolData> tools;
    MapAreasData root{};

    // The root is filled in here, once the records are complete, because push_back may move a
    // vector's storage and leave an earlier pointer stale.
    MapTest::Bytes Write() {
        root.areas = {static_cast<uint32_t>(records.size()), records.data()};
        root.areaTools = {static_cast<uint32_t>(tools.size()), tools.empty() ? nullptr : tools.data()};
        return MapTest::WriteMapFile(MapTest::FileType("rmap"),
                                     {{MAP_CHUNK_AREA, MAP_AREA_CHUNK_VERSION, Layout::PackMapAreasV4, &root}});
    }
};

// The record borrows its ring from store: the caller keeps store alive and unchanged until Write
// has run. A second call with the same store overwrites the ring that the first record points at.
MapAreaRecordData PolygonRecord(uint64_t token, std::vector<Vec3>* store) {
    store->assign({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    MapAreaRecordData r{};
    r.token = token;
    r.type = AREA_TYPE_POLYGON;
    r.floor = static_cast<int8_t>(-1);
    r.points = {4, store->data()};
    r.height = 20;
    return r;
}

// Six records go in and three areas come out: 11, 12 and the first one without an id. The unknown
// type, the second missing id and the repeated 11 are dropped, and LoadPack still returns true.
TEST(AreaContextTest, TheChunkLoadsAndBadRecordsAreSkipped) {
    AreaChunk chunk;
    chunk.records.push_back(PolygonRecord(11, &chunk.points));
    chunk.portals.push_back({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    MapAreaRecordData volume{};
    volume.token = 12;
    volume.type = AREA_TYPE_VOLUME;
    volume.portals = {1, chunk.portals.data()};
    volume.position = {0, 0, 0};
    volume.extents = {1, 1, 1};
    chunk.records.push_back(volume);
    MapAreaRecordData unknown = volume;
    unknown.token = 13;
    unknown.type = 5;
    chunk.records.push_back(unknown);
    MapAreaRecordData noId = chunk.records[0];
    noId.token = AREA_ID_INVALID;
    chunk.records.push_back(noId);
    chunk.records.push_back(noId);  // a second one without an id
    MapAreaRecordData repeat = chunk.records[0];
    chunk.records.push_back(repeat);  // id 11 again
    chunk.tools.push_back({nullptr, 1.0f});  // fewer tool records than areas
    const MapTest::Bytes file = chunk.Write();

    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    CAreaContext areas;
    EXPECT_TRUE(areas.LoadPack(0, pf));
    EXPECT_EQ(areas.GetAreaCount(), 3u);
    EXPECT_TRUE(areas.HasArea(11));
    EXPECT_TRUE(areas.HasArea(12));
    EXPECT_TRUE(areas.HasArea(AREA_ID_INVALID));
    EXPECT_FALSE(areas.HasArea(13));
    AreaData out;
    areas.GetArea(11, &out);
    // The record keeps floor in a signed byte, so it must be widened with its sign; read as
    // unsigned, -1 would come back as 255.
    EXPECT_EQ(out.floor, -1);
    EXPECT_EQ(out.points.Count(), 4u);
    // The file's portal holds (position, extents, rotation).
    areas.GetArea(12, &out);
    ASSERT_EQ(out.portals.Count(), 1u);
    EXPECT_FLOAT_NEAR(out.portals[0].rotation.x, 7);
    EXPECT_FLOAT_NEAR(out.portals[0].extents.x, 4);
    pf->Release();
}

TEST(AreaContextTest, TheModuleLoadsWithoutAChunkAndExportsWithoutTools) {
    const MapModuleInfo* info = AreaModuleInfo();
    const MapTest::Bytes empty = MapTest::WriteMapFile(MapTest::FileType("rmap"), {});
    NPackFile::CPackFile* pf = MapTest::Parse(empty);
    IMapModule* module = info->create(nullptr, nullptr, pf);
    TFArray<AreaId> ids;
    // The cast steps down through IAreaContext, the interface between the two; it is valid because
    // the module came from the area module's own create function.
    static_cast<CAreaContext*>(static_cast<IAreaContext*>(module))->GetAreaIds(&ids);
    EXPECT_EQ(ids.Count(), 0u);
    info->destroy(module);
    pf->Release();

    AreaChunk chunk;
    chunk.records.push_back(PolygonRecord(5, &chunk.points));
    chunk.tools.push_back({u"note", 2.0f});
    const MapTest::Bytes file = chunk.Write();
    NPackFile::CPackFile* source = MapTest::Parse(file);
    NPackFile::CPackFile* target = PackFileCreate(MapTest::FileType("rmap"));
    EXPECT_EQ(info->exportFn(source, target), 1u);
    uint32_t bytes = 0;
    const auto* copy = static_cast<const MapAreasData*>(target->LockChunk(MAP_CHUNK_AREA, 4, &bytes));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->areas.count, 1u);
    EXPECT_EQ(copy->areaTools.count, 0u);
    target->UnlockChunk(MAP_CHUNK_AREA);
    target->Release();
    source->Release();
}

}  // namespace
}  // namespace NMap

namespace NMap {
namespace {

TEST(AreaHistoryTest, OlderChunksConvertAndGainTheirFlags) {
    // These are sizes in the file, not in memory: a version 1 record has 62 bytes of plain fields
    // and two arrays of 8 bytes, 78 in all. The version 2 root is two such arrays, 16.
    EXPECT_EQ(PackDefSize(Layout::PackMapAreaV1, PACK_FILE_POINTER_BYTES), 78u);
    EXPECT_EQ(PackDefSize(Layout::PackMapAreasV2, PACK_FILE_POINTER_BYTES), 16u);
    // Version 1: no flags; version 4 gives them 0x70.
    std::vector<Vec3> ring = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    struct __attribute__((packed)) AreaV1 {
        uint64_t token;
        uint8_t type;
        int8_t floor;
        PackArray<Vec3> points;
        float height;
        PackArray<MapAreaPortalData> portals;
        Vec3 rest[4];
    } v1[1] = {};
    v1[0].token = 21;
    v1[0].points = {3, ring.data()};
    v1[0].height = 7;
    const struct __attribute__((packed)) {
        PackArray<AreaV1> areas;
    } root1{{1, v1}};
    // Version 3: flags 2 gain only 0x40, flags 1 gain 0x70.
    MapAreaRecordData v3[2] = {};
    // Type and points stay zero, which makes these polygons without a ring; the loader must still
    // keep them for the flag checks to run.
    v3[0].token = 31;
    v3[0].flags = 0x2;
    v3[1].token = 32;
    v3[1].flags = 0x1;
    const MapAreasData root3{{2, v3}, {}};
    struct Case {
        uint32_t version;
        const PackTypeDef* layout;
        const void* root;
        std::vector<std::pair<uint64_t, uint32_t>> flags;
    } cases[] = {
        {1, Layout::PackMapAreasV1, &root1, {{21, 0x70}}},
        {3, Layout::PackMapAreasV4, &root3, {{31, 0x42}, {32, 0x71}}},
    };
    for (const Case& c : cases) {
        const MapTest::Bytes file =
            MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_AREA, c.version, c.layout, c.root}});
        NPackFile::CPackFile* pf = MapTest::Parse(file);
        ASSERT_TRUE(pf);
        // The filters convert the chunk inside pf, so they run before LoadPack. For version 3 the
        // expected flags are 0x2 + 0x40 = 0x42 and 0x1 + 0x70 = 0x71.
        ASSERT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED) << c.version;
        CAreaContext areas;
        ASSERT_TRUE(areas.LoadPack(0, pf));
        for (const auto& [id, flags] : c.flags) {
            ASSERT_TRUE(areas.HasArea(id)) << id;
            AreaData out;
            areas.GetArea(id, &out);
            EXPECT_EQ(out.flags, flags) << id;
            if (id == 21) {
                EXPECT_EQ(out.points.Count(), 3u);
                EXPECT_FLOAT_NEAR(out.height, 7);
            }
        }
        pf->Release();
    }
}

}  // namespace
}  // namespace NMap
