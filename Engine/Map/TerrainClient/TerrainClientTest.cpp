/*
 * Checks the terrain client's normals, triangle lists and distances against small synthetic
 * terrains whose right answers can be worked out by hand. Heights turns a function of the vertex
 * into terrain data, and the fixture puts the resulting terrain into a map and creates the client
 * module on top of it. The tests then query the client at points given in vertex coordinates,
 * which At turns into world positions. The terrain has to be in the map before the client is
 * created, and TearDown takes the two apart in the opposite order.
 */
#include "Engine/Map/TerrainClient/TerrainClient.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace NMap;

namespace {

const uint32_t GUID[4] = {3, 1, 4, 1};

// Heights of a 64 x 64 terrain from a function of the vertex.
struct Heights {
    std::vector<float> samples;
    std::vector<uint32_t> tiles;
    TrnTerrainData data{};
    // Each of the four chunks stores 35 x 35 samples, its 33 x 33 vertices and a border of one
    // vertex on each side, so 4900 in all. The clamp repeats the edge height where the border
    // would leave the terrain: chunk 0 asks for vertex -1 and gets vertex 0.
    Heights(const std::function<float(int, int)>& fn, float swapDistance = 6144.0f) {
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 2; ++cx)
                for (int j = -1; j <= 33; ++j)
                    for (int i = -1; i <= 33; ++i)
                        samples.push_back(fn(std::clamp(cx * 32 + i, 0, 64), std::clamp(cy * 32 + j, 0, 64)));
        tiles.assign(64 * 64 / 16, 0);
        // The data holds bare pointers into the two vectors, so both must be filled by now and
        // must not grow afterwards. A copy of a Heights object would still point into the vectors
        // of the first one.
        data = TrnTerrainData{{64, 64}, swapDistance, {static_cast<uint32_t>(samples.size()), samples.data()},
                              {static_cast<uint32_t>(tiles.size()), tiles.data()}, {0, nullptr}, nullptr};
    }
};

// A map holding a terrain and its client.
class TerrainClientTest : public ::testing::Test {
protected:
    void Make(ITerrainInternal* terrain, NPackFile::CPackFile* packfile = nullptr) {
        ASSERT_TRUE(terrain);
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"maps/t.map", MAP_TYPE_CLIENT, 0);
        m_map->SetModuleCount(MODULE_COUNT_MAX - 1);
        // The client's create function receives the map, so the terrain is already in its slot by
        // then.
        m_map->SetModule(MAP_MODULE_TERRAIN, terrain);
        const MapCreateParams params{6144, 6144, RectF{0, 0, 0, 0}, 0};
        IMapModule* client = TerrainClientModuleInfo()->create(m_map, &params, packfile);
        ASSERT_TRUE(client);
        m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, client);
        m_terrain = terrain;
        m_client = static_cast<ITerrainClientTool*>(client);
    }
    void TearDown() override {
        if (!m_map)
            return;
        // The client goes before the terrain it was created over. Both slots are then emptied, so
        // that the map holds no pointer to a destroyed module when it is deleted itself.
        TerrainClientModuleInfo()->destroy(m_map->GetModule(MAP_MODULE_TERRAIN_CLIENT));
        TerrainModuleInfo()->destroy(m_map->GetModule(MAP_MODULE_TERRAIN));
        m_map->SetModule(MAP_MODULE_TERRAIN_CLIENT, nullptr);
        m_map->SetModule(MAP_MODULE_TERRAIN, nullptr);
        MemDelete(m_map);
    }
    ITerrainInternal* FromHeights(const Heights& h) {
        return TerrainCreateFromChunk(&h.data, sizeof(h.data), GUID, MAP_TYPE_CLIENT, RectF{0, 0, 6144, 6144}, nullptr,
                                      0);
    }
    // World position of a vertex, fractions allowed. A cell is 96 units wide and rows run downward
    // from the top edge: on the 6144 terrain, At(10, 40) is x 960 and y 6144 - 3840 = 2304.
    Vec2 At(float vx, float vy) const {
        const RectF r = m_terrain->GetRect();
        return Vec2{r.x0 + 96.0f * vx, r.y1 - 96.0f * vy};
    }

    CMap* m_map = nullptr;
    ITerrainInternal* m_terrain = nullptr;
    ITerrainClientTool* m_client = nullptr;
};

void ExpectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

}  // namespace

TEST_F(TerrainClientTest, AFlatTerrainPointsDownEverywhere) {
    Make(TerrainCreateFlat(GUID, RectF{0, 0, 6144, 6144}, nullptr, 0));
    Vec3 n{};
    // The third point lies off the terrain and must still get a normal.
    for (Vec2 p : {At(3.5f, 7.25f), At(63.9f, 0.1f), Vec2{-500, 9000}}) {
        m_client->GetNormal(p, &n);
        ExpectVec(n, 0, 0, -1);
    }
    // 95 and 96 stand on either side of the radius at which smoothing starts, and 5000 reaches
    // past the terrain on all sides.
    for (float radius : {0.0f, 95.0f, 96.0f, 500.0f, 5000.0f}) {
        m_client->GetSmoothNormal(TrnCircle{3000, 3000, radius}, &n);
        ExpectVec(n, 0, 0, -1);
    }
    // A circle off the terrain falls back to the nearest cell's normal.
    m_client->GetSmoothNormal(TrnCircle{-20000, -20000, 300}, &n);
    ExpectVec(n, 0, 0, -1);
}

TEST_F(TerrainClientTest, NormalsFollowTheSlopeAndTheCellDiagonal) {
    // The height grows by 3 per column and falls by 2 per row. Rows run against world y, so it
    // rises by 2 for each 96 units of y, and the downward normal is (3, 2, -96) divided by its
    // length.
    Heights plane([](int x, int y) { return 3.0f * x - 2.0f * y; });
    Make(FromHeights(plane));
    const float len = std::sqrt(9.0f + 4.0f + 96.0f * 96.0f);
    Vec3 n{};
    m_client->GetNormal(At(20.3f, 11.6f), &n);
    ExpectVec(n, 3 / len, 2 / len, -96 / len);
    m_client->GetSmoothNormal(TrnCircle{At(30, 30).x, At(30, 30).y, 700}, &n);
    ExpectVec(n, 3 / len, 2 / len, -96 / len);
}

TEST_F(TerrainClientTest, PointsOnTheDiagonalTakeTheSecondTriangle) {
    // The product is not a plane, so the two triangles of a cell have different slopes and the
    // test can tell which one was used. In cell (10, 40) the first rises by 40 along x, the second
    // by 41.
    Heights product([](int x, int y) { return static_cast<float>(x * y); });
    Make(FromHeights(product));
    // Cell (10, 40): h00 400, h10 440, h01 410, h11 451.
    Vec3 n{}, expected{};
    // The fractions add up to 1, which puts the point exactly on the diagonal from h10 to h01.
    m_client->GetNormal(At(10.5f, 40.5f), &n);
    expected = Vec3{96.0f * 41, 96.0f * -11, -9216};
    const float len = std::sqrt(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z);
    ExpectVec(n, expected.x / len, expected.y / len, expected.z / len);
    m_client->GetNormal(At(10.25f, 40.25f), &n);
    expected = Vec3{96.0f * 40, 96.0f * -10, -9216};
    const float len1 = std::sqrt(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z);
    ExpectVec(n, expected.x / len1, expected.y / len1, expected.z / len1);
    // Below 96 the smooth normal is the point's normal.
    Vec3 smooth{};
    m_client->GetSmoothNormal(TrnCircle{At(10.25f, 40.25f).x, At(10.25f, 40.25f).y, 95}, &smooth);
    EXPECT_FLOAT_NEAR(smooth.x, n.x);
    EXPECT_FLOAT_NEAR(smooth.y, n.y);
    EXPECT_FLOAT_NEAR(smooth.z, n.z);
}

TEST_F(TerrainClientTest, TrianglesCoverEveryCellOfTheRectangle) {
    Heights product([](int x, int y) { return static_cast<float>(x * 100 + y); });
    Make(FromHeights(product));
    TFArray<Vec3> points;
    // One cell high and one wide: two triangles.
    const Vec2 a = At(5, 8), b = At(6, 9);
    // Vertex row 9 lies below row 8 in the world, so b gives the lower y of the rectangle and a
    // the upper.
    m_client->GetTriangles(RectF{a.x, b.y, b.x, a.y}, &points);
    ASSERT_EQ(points.Count(), 6u);
    // Bottom right, bottom left, top right; bottom left, top left, top right.
    const float expected[6][3] = {{6, 9, 609}, {5, 9, 509}, {6, 8, 608}, {5, 9, 509}, {5, 8, 508}, {6, 8, 608}};
    for (uint32_t i = 0; i < 6; ++i) {
        const Vec2 p = At(expected[i][0], expected[i][1]);
        EXPECT_FLOAT_NEAR(points[i].x, p.x) << i;
        EXPECT_FLOAT_NEAR(points[i].y, p.y) << i;
        EXPECT_FLOAT_NEAR(points[i].z, expected[i][2]) << i;
    }
    // Three cells by two, the bottom row first, across the chunk border.
    points.SetCount(0);
    const Vec2 c = At(30, 40), d = At(33, 42);
    // Columns 30 to 32 and rows 40 and 41 make 6 cells, 12 triangles and 36 points. Point 1 is the
    // bottom left of the first cell, vertex (30, 42), and point 35 the top right of the last,
    // vertex (33, 40).
    m_client->GetTriangles(RectF{c.x, d.y, d.x, c.y}, &points);
    ASSERT_EQ(points.Count(), 36u);
    EXPECT_FLOAT_NEAR(points[1].z, 30 * 100 + 42.0f);
    EXPECT_FLOAT_NEAR(points[35].z, 33 * 100 + 40.0f);
    // The terrain's far corner reads its last vertex; off the terrain nothing.
    points.SetCount(0);
    m_client->GetTriangles(RectF{At(63, 64).x, At(63, 64).y, At(64, 63).x, At(64, 63).y}, &points);
    ASSERT_EQ(points.Count(), 6u);
    EXPECT_FLOAT_NEAR(points[0].z, 64 * 100 + 64.0f);
    points.SetCount(0);
    m_client->GetTriangles(RectF{-9000, -9000, -8000, -8000}, &points);
    EXPECT_EQ(points.Count(), 0u);
}

TEST_F(TerrainClientTest, NearDistanceAndBuildRadius) {
    Heights flat([](int, int) { return 0.0f; }, 20000.0f);
    const MapTest::Bytes bytes = MapTest::WriteMapFile(
        MapPackfileTypeOf(MAP_TYPE_CLIENT, 0), {{MAP_CHUNK_TERRAIN, 14, Layout::PackMapTerrainV14, &flat.data}});
    NPackFile::CPackFile* pf = MapTest::Parse(bytes);
    ASSERT_TRUE(pf);
    // The preference is set before the client exists, so the first near distance below already
    // shows it.
    TerrainClientSetPref(4, 0);
    Make(FromHeights(flat), pf);
    pf->Release();
    // swapDistance 20000 is 6.5 chunks, rounded to 7.
    EXPECT_FLOAT_NEAR(m_client->GetBuildDistance(), 7 * 3072.0f);
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 3072.0f);
    TerrainClientSetPref(4, 2);
    m_client->ApplyTerrainPrefs();
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 9216.0f);
    // 9216 is the upper limit of the standard range and still counts as standard.
    EXPECT_EQ(m_client->IsNearDistanceStandard(), 1u);
    m_client->SetNearDetail(0);
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 122880.0f);
    EXPECT_EQ(m_client->IsNearDistanceStandard(), 0u);
    // An unchanged quality leaves the distance alone.
    m_client->ApplyTerrainPrefs();
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 122880.0f);
    m_client->SetNearDetail(1);
    EXPECT_FLOAT_NEAR(m_client->GetNearDistance(), 6144.0f);
    // The preference lives outside the client, so a value left here would carry over into later
    // tests.
    TerrainClientSetPref(4, 1);
}
