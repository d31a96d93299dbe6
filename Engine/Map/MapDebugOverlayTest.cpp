#include "Engine/Map/MapDebugOverlay.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Engine/Map/Zones/ZoneTestSupport.h"
#include "Engine/Model/ModelPackTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace NMap {
namespace {

const Mat34 IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};

// Triangles whose normal z is the given value.
void Tilted(float nz, Vec3* a, Vec3* b, Vec3* c) {
    // A triangle in the plane with normal (sin, 0, cos).
    const float s = std::sqrt(1 - nz * nz);
    *a = {0, 0, 0};
    *b = {0, 10, 0};
    *c = {10 * nz, 0, -10 * s};
}

TEST(MapDebugOverlayTest, TerrainIsStrictAndMeshesInclusiveAtTheThreshold) {
    struct Case {
        float nz;
        bool terrain;
        bool mesh;
    } cases[] = {{0.0f, true, true}, {1.0f, false, false}, {0.5f, true, true}, {0.9f, false, false}};
    for (const Case& c : cases) {
        Vec3 a, b, d;
        Tilted(c.nz, &a, &b, &d);
        std::vector<Vec3> out;
        EXPECT_EQ(DebugAddTerrainTriangle(a, b, d, &out), c.terrain) << c.nz;
        EXPECT_EQ(DebugAddMeshTriangle(a, b, d, IDENTITY, &out), c.mesh) << c.nz;
    }
    std::vector<Vec3> out;
    const Vec3 p{0, 0, 0}, r{0, 10, 0};
    // A degenerate triangle never counts.
    EXPECT_FALSE(DebugAddMeshTriangle(p, p, r, IDENTITY, &out));
}

TEST(MapDebugOverlayTest, LiftedAlongTheNormalUpwards) {
    // A wall facing +x: lifted 1.1 along +x (its normal z is 0, so + normal).
    std::vector<Vec3> out;
    ASSERT_TRUE(DebugAddMeshTriangle({0, 0, 0}, {0, 0, -10}, {0, 10, 0}, IDENTITY, &out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(std::fabs(out[0].x), 1.1f, 1e-5);
    // Placement moves the corners.
    const Mat34 moved = {{1, 0, 0, 100, 0, 1, 0, 0, 0, 0, 1, 0}};
    out.clear();
    ASSERT_TRUE(DebugAddMeshTriangle({0, 0, 0}, {0, 0, -10}, {0, 10, 0}, moved, &out));
    EXPECT_NEAR(std::fabs(out[0].x - 100), 1.1f, 1e-5);
}

TEST(MapDebugOverlayTest, MeshIndicesBeyondTheVerticesAreSkipped) {
    const Vec3 v[] = {{0, 0, 0}, {0, 0, -10}, {0, 10, 0}};
    const uint16_t idx[] = {0, 1, 2, 0, 1, 7};
    std::vector<Vec3> out;
    EXPECT_EQ(DebugAddMesh(v, 3, idx, 6, IDENTITY, &out), 1u);
    EXPECT_EQ(out.size(), 3u);
}

bool Flat(void*, float, float, float* h) {
    *h = -100;
    return true;
}
bool Ramp(void*, float x, float, float* h) {
    *h = -2 * x;  // steep along x
    return true;
}

TEST(MapDebugOverlayTest, TerrainCells) {
    const RectF map{0, 0, 6144, 6144};
    const RectF cell{0, 3072, 3072, 6144};
    std::vector<Vec3> out;
    DebugAddTerrainCell(map, cell, 65, 65, Flat, nullptr, &out);
    EXPECT_TRUE(out.empty());
    // All 32 x 32 tiles of the cell, its last row and column too.
    DebugAddTerrainCell(map, cell, 65, 65, Ramp, nullptr, &out);
    EXPECT_EQ(out.size(), 32u * 32u * 2u * 3u);
    // The two cells side by side cover the 64 tiles of the row between them.
    std::vector<Vec3> left, right;
    DebugAddTerrainCell(map, RectF{0, 0, 3072, 3072}, 65, 65, Ramp, nullptr, &left);
    DebugAddTerrainCell(map, RectF{3072, 0, 6144, 3072}, 65, 65, Ramp, nullptr, &right);
    EXPECT_EQ(left.size() + right.size(), 64u * 32u * 2u * 3u);
    // The terrain's edge stops the walk.
    out.clear();
    DebugAddTerrainCell(map, cell, 17, 65, Ramp, nullptr, &out);
    EXPECT_EQ(out.size(), 16u * 32u * 2u * 3u);
}

bool RampWithHole(void*, float x, float, float* h) {
    *h = -2 * x;
    return x < 1536;  // no resident heights from x = 1536 on
}

// Where the cell's tiles come from: its corners' world places, the rows the
// terrain ends at, tiles without heights, and cells beside or above the map.
TEST(MapDebugOverlayTest, TerrainCellTilesAndTheirCorners) {
    const RectF map{0, 0, 6144, 6144};
    const RectF cell{0, 3072, 3072, 6144};
    std::vector<Vec3> out;
    DebugAddTerrainCell(map, cell, 65, 65, Ramp, nullptr, &out);
    ASSERT_EQ(out.size(), 32u * 32u * 2u * 3u);
    // The first tile: A (0, 0), B (1, 0), C (0, 1), D (1, 1) from the map's
    // top left, each lifted 1.1 along the unit normal of the ramp.
    const float nx = -2 / std::sqrt(5.0f), nz = -1 / std::sqrt(5.0f);
    const Vec3 expected[6] = {{0, 6144, 0}, {96, 6144, -192}, {0, 6048, 0},
                              {96, 6048, -192}, {0, 6048, 0}, {96, 6144, -192}};
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, expected[i].x + 1.1f * nx, 1e-3) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-3) << i;
        EXPECT_NEAR(out[i].z, expected[i].z + 1.1f * nz, 1e-3) << i;
    }
    const struct {
        const char* what;
        RectF cell;
        uint32_t dimY;
        DebugHeightFn heights;
        size_t tiles;
    } cases[] = {
        {"the terrain ends after 16 rows", cell, 17, Ramp, 16u * 32u},
        {"tiles past the resident heights", cell, 65, RampWithHole, 32u * 15u},
        {"a cell left of the map", RectF{-3072, 3072, 0, 6144}, 65, Ramp, 0},
        {"a cell above the map", RectF{0, 6144, 3072, 9216}, 65, Ramp, 0},
    };
    for (const auto& c : cases) {
        out.clear();
        DebugAddTerrainCell(map, c.cell, 65, c.dimY, c.heights, nullptr, &out);
        EXPECT_EQ(out.size(), c.tiles * 2u * 3u) << c.what;
    }
}

class CCountingOverlay final : public CMapDebugOverlay {
protected:
    CIGrModel* BuildCell(CMap*, const RectF&) override { return nullptr; }
};

TEST(MapDebugOverlayTest, OnlyCellsThatEnterAreBuilt) {
    CCountingOverlay overlay;
    const RectF map{-30720, -30720, 30720, 30720};
    overlay.Update(nullptr, {0, 0, 0});
    EXPECT_TRUE(overlay.Enable(nullptr, map));
    EXPECT_FALSE(overlay.Enable(nullptr, map));
    EXPECT_EQ(overlay.GetBuildCount(), 25u);
    overlay.Update(nullptr, {100, 100, 0});  // the same cells
    EXPECT_EQ(overlay.GetBuildCount(), 25u);
    overlay.Update(nullptr, {3072, 0, 0});  // one column over
    EXPECT_EQ(overlay.GetBuildCount(), 30u);
    overlay.Update(nullptr, {6144, 3072, 0});  // diagonally
    EXPECT_EQ(overlay.GetBuildCount(), 39u);
    overlay.Disable(nullptr);
    EXPECT_TRUE(overlay.Enable(nullptr, map));  // rebuilt at the last camera
    EXPECT_EQ(overlay.GetBuildCount(), 64u);
}

// A model file whose one collision mesh is a wall of one triangle facing
// x, or with no collision chunk.
std::vector<uint8_t> WallModelFile(bool withCollision) {
    using namespace ModelPackTest;
    CBuilder b;
    CPackRecord coll = b.New(Root(NModel::MODEL_CHUNK_COLL, NModel::MODEL_VERSION_COLL));
    if (!withCollision)
        return FileBytes({{NModel::MODEL_CHUNK_PRPS, 0, b.New(Root(NModel::MODEL_CHUNK_PRPS, 0))}});
    CPackRecord mesh = b.Array(coll, "meshes", 1);
    float wall[9] = {0, 0, 0, 0, 0, -100, 0, 100, 0};
    uint16_t triangle[3] = {0, 1, 2};
    mesh.SetArray("vertices", 3, wall);
    mesh.SetArray("indices", 3, triangle);
    return FileBytes({{NModel::MODEL_CHUNK_COLL, NModel::MODEL_VERSION_COLL, coll}});
}

// What each built cell collected, and no graphics.
class CCollectingOverlay final : public CMapDebugOverlay {
public:
    std::vector<size_t> collected;

protected:
    CIGrModel* BuildCell(CMap* map, const RectF& cell) override {
        std::vector<Vec3> vertices;
        CollectCell(map, cell, &vertices);
        collected.push_back(vertices.size());
        return nullptr;
    }
};

size_t Total(const std::vector<size_t>& counts) {
    size_t total = 0;
    for (size_t n : counts)
        total += n;
    return total;
}

class MapDebugOverlayMapTest : public testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        m_wall = Write("wall.mdl", WallModelFile(true));
        m_bare = Write("bare.mdl", WallModelFile(false));
        m_missing = Wide(m_dir.File("missing.mdl"));
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"test.map", MAP_TYPE_CLIENT, 1);
        m_map->SetModuleCount(MODULE_COUNT_MAX - 1);
    }
    void TearDown() override {
        for (uint32_t id : {MAP_MODULE_PROP, MAP_MODULE_ZONE}) {
            if (m_map->HasModule(id)) {
                MemDelete(m_map->GetModule(id));
                m_map->SetModule(id, nullptr);
            }
        }
        MemDelete(m_map);
        if (m_pf)
            m_pf->Release();
        MapFileTableRelease();
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    std::u16string Write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(m_dir.File(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Wide(m_dir.File(name));
    }
    // The props, each a record of the given file at the given place.
    void AddProps(const std::vector<std::pair<const std::u16string*, Vec3>>& props) {
        std::vector<MapPropObjData> records;
        std::vector<PropTest::Box> boxes;
        for (const auto& [file, at] : props) {
            const uint16_t id = static_cast<uint16_t>(records.size() + 1);
            records.push_back(PropTest::Record(id, at, id));
            records.back().filename = file->c_str();
            boxes.push_back({id, PropTest::Around(at)});
        }
        std::vector<uint8_t> bp = PropTest::BroadphaseBytes(boxes);
        MapPropChunkData chunk{};
        chunk.propArray = {static_cast<uint32_t>(records.size()), records.data()};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), bp.data()};
        chunk.nextBroadId = static_cast<uint16_t>(records.size() + 1);
        const MapTest::Bytes file =
            MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
        m_pf = MapTest::Parse(file);
        ASSERT_TRUE(m_pf);
        ASSERT_NE(MapFileApplyChunkFilters(m_pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
        const MapCreateParams params{6144, 6144, {}, 0};
        m_map->SetModule(MAP_MODULE_PROP, PropModuleInfo()->create(nullptr, &params, m_pf));
        ASSERT_TRUE(m_map->HasModule(MAP_MODULE_PROP));
    }

    TestSupport::CTempDir m_dir;
    TestSupport::CLogLines m_log;
    std::u16string m_wall, m_bare, m_missing;
    CMap* m_map = nullptr;
    NPackFile::CPackFile* m_pf = nullptr;
    const RectF m_rect{-6144, -6144, 6144, 6144};
};

// Props add their collision meshes' steep triangles to the cell they stand
// in; a file read for one prop serves the others of the update, and a file
// without collision meshes or that cannot be read adds nothing.
TEST_F(MapDebugOverlayMapTest, PropsAddTheirCollisionMeshesOnceTheirFileIsRead) {
    AddProps({{&m_wall, {1500, 1500, 0}},
              {&m_wall, {1200, 2000, 0}},
              {&m_bare, {1700, 1000, 0}},
              {&m_missing, {-1500, 1500, 0}}});
    CCollectingOverlay overlay;
    ASSERT_TRUE(overlay.Enable(m_map, m_rect));
    // Two walls of one triangle, in one cell.
    EXPECT_EQ(Total(overlay.collected), 6u);
    EXPECT_EQ(std::count(overlay.collected.begin(), overlay.collected.end(), 6u), 1);
    EXPECT_EQ(overlay.GetModelFileLoads(), 3u);
    // Cells that stay are not built again; a new update reads the files again.
    overlay.Update(m_map, {3072, 0, 0});
    EXPECT_EQ(Total(overlay.collected), 6u);
    EXPECT_EQ(overlay.GetModelFileLoads(), 3u);
    overlay.Disable(m_map);
    ASSERT_TRUE(overlay.Enable(m_map, m_rect));
    EXPECT_EQ(Total(overlay.collected), 12u);
    EXPECT_EQ(overlay.GetModelFileLoads(), 6u);
}

// The zone models placed in a cell add theirs too.
TEST_F(MapDebugOverlayMapTest, ZoneModelsAddTheirCollisionMeshes) {
    ZoneTest::ZoneMap zones(2, {m_wall.c_str()});
    zones.EveryChunk();
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CZoneContext)(nullptr, 0);
    m_map->SetModule(MAP_MODULE_ZONE, context);
    ASSERT_TRUE(context->Load(&zones.Chunk(), sizeof(MapZoneChunkData), zones.Rect(), 0));
    TFArray<ZonePlacementRecord> placements;
    context->CollectPlacements(&placements, zones.Rect(), 1);
    ASSERT_EQ(placements.Count(), 4u);
    CCollectingOverlay overlay;
    ASSERT_TRUE(overlay.Enable(m_map, m_rect));
    // Upright walls stay steep whatever the placement's turn about z.
    EXPECT_EQ(Total(overlay.collected), 4u * 3u);
    EXPECT_EQ(overlay.GetModelFileLoads(), 1u);
}

// The map's switches: enabling twice answers 0 the second time; the module
// eight switch only flips, as this client has no module 8.
TEST_F(MapDebugOverlayMapTest, TheSwitchesAnswerWhatTheyDid) {
    auto* params = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMapParams)();
    params->SetRect(m_rect);
    m_map->SetModule(MAP_MODULE_PARAMS, params);
    EXPECT_EQ(MapDebugSetEnabled(m_map, 1), 1u);
    EXPECT_EQ(MapDebugSetEnabled(m_map, 1), 0u);
    EXPECT_EQ(MapDebugIsEnabled(), 1u);
    EXPECT_EQ(MapDebugSetEnabled(m_map, 0), 1u);
    EXPECT_EQ(MapDebugIsEnabled(), 0u);
    EXPECT_EQ(MapDebugSetEnabled(m_map, 1), 1u) << "on again after off";
    EXPECT_EQ(MapDebugSetEnabled(m_map, 0), 1u);
    const uint32_t first = MapDebugToggleModuleEight(m_map);
    EXPECT_EQ(MapDebugToggleModuleEight(m_map), first ^ 1u);
    EXPECT_EQ(MapDebugToggleModuleEight(nullptr), first);
    m_map->SetModule(MAP_MODULE_PARAMS, nullptr);
    MemDelete(params);
}

}  // namespace
}  // namespace NMap
