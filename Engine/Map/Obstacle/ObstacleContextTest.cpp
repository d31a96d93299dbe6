#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Obstacle/MapObstacle.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace NMap {
namespace {

ObstacleRecord Prism(const std::vector<Vec2>& ring, uint32_t flags, uint32_t token = 0) {
    ObstacleRecord r;
    r.token = token;
    r.flags = flags;
    for (const Vec2& p : ring) {
        r.bottomVertices.Add({p.x, p.y, 0});
        r.topVertices.Add({p.x, p.y, -10});
    }
    return r;
}

const std::vector<Vec2> SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

double Area2(const std::vector<Vec3>& v, const uint16_t* t) {
    const Vec3 &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

TEST(ObstacleTest, TokensAreUniqueAndNeverZero) {
    CObstacleContext obstacles;
    EXPECT_EQ(obstacles.Add(Prism(SQUARE, 0)), 1u);
    EXPECT_EQ(obstacles.Add(Prism(SQUARE, 0)), 2u);
    EXPECT_EQ(obstacles.Add(Prism(SQUARE, 0, 3)), 3u);
    EXPECT_EQ(obstacles.Add(Prism(SQUARE, 0, 3)), 0u);  // taken
    EXPECT_EQ(obstacles.Add(Prism(SQUARE, 0)), 4u);     // skips the taken 3
    EXPECT_EQ(obstacles.GetCount(), 4u);
    uint32_t seen = 0;
    for (CObstacle* o = obstacles.Next(nullptr); o; o = obstacles.Next(o))
        ++seen;
    EXPECT_EQ(seen, 4u);
    for (uint32_t t = 1; t <= 4; ++t)
        obstacles.Remove(t);
    EXPECT_EQ(obstacles.Next(nullptr), nullptr);
}

TEST(ObstacleTest, WallsAndFacesMeshes) {
    CObstacleContext obstacles;
    const uint32_t walls = obstacles.Add(Prism(SQUARE, OBSTACLE_FLAG_WALLS | 0x20));
    std::vector<uint16_t> idx;
    std::vector<Vec3> verts;
    ASSERT_TRUE(obstacles.Find(walls)->BuildMesh(&idx, &verts));
    EXPECT_EQ(verts.size(), 8u);
    ASSERT_EQ(idx.size(), 18u);  // 6 triangles: three walls, the ring left open
    EXPECT_EQ((std::vector<uint16_t>(idx.begin(), idx.begin() + 6)), (std::vector<uint16_t>{0, 1, 3, 3, 2, 0}));
    ObstacleRecord back;
    obstacles.Find(walls)->GetRecord(&back);
    EXPECT_EQ(back.flags, OBSTACLE_FLAG_WALLS);

    const uint32_t faces = obstacles.Add(Prism(SQUARE, 0));
    idx.clear();
    verts.clear();
    ASSERT_TRUE(obstacles.Find(faces)->BuildMesh(&idx, &verts));
    EXPECT_EQ(verts.size(), 12u);
    ASSERT_EQ(idx.size(), 12u);
    // The top faces the ring's own way, the bottom the other way.
    EXPECT_GT(Area2(verts, &idx[0]), 0);
    EXPECT_GT(Area2(verts, &idx[3]), 0);
    EXPECT_LT(Area2(verts, &idx[6]), 0);
    EXPECT_LT(Area2(verts, &idx[9]), 0);

    // A clockwise ring gives the same caps with reversed triangles.
    std::vector<Vec2> cw(SQUARE.rbegin(), SQUARE.rend());
    const uint32_t reversed = obstacles.Add(Prism(cw, 0));
    idx.clear();
    verts.clear();
    ASSERT_TRUE(obstacles.Find(reversed)->BuildMesh(&idx, &verts));
    ASSERT_EQ(idx.size(), 12u);
    EXPECT_LT(Area2(verts, &idx[0]), 0);
    EXPECT_GT(Area2(verts, &idx[6]), 0);
}

TEST(ObstacleTest, AConcaveCapStaysInsideItsOutline) {
    // An L: clipping the reflex corner would cover the missing quarter.
    CObstacleContext obstacles;
    const uint32_t t =
        obstacles.Add(Prism({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 0));
    std::vector<uint16_t> idx;
    std::vector<Vec3> verts;
    ASSERT_TRUE(obstacles.Find(t)->BuildMesh(&idx, &verts));
    ASSERT_EQ(idx.size(), 24u);
    double top = 0;
    for (size_t i = 0; i < 12; i += 3) {
        EXPECT_GT(Area2(verts, &idx[i]), 0);
        top += Area2(verts, &idx[i]) / 2;
    }
    EXPECT_FLOAT_NEAR(top, 64.0);
}

TEST(ObstacleTest, BadRingsBuildNothing) {
    CObstacleContext obstacles;
    ObstacleRecord uneven = Prism(SQUARE, 0);
    uneven.topVertices.SetCount(3);
    std::vector<uint16_t> idx;
    std::vector<Vec3> verts;
    EXPECT_FALSE(obstacles.Find(obstacles.Add(uneven))->BuildMesh(&idx, &verts));
    EXPECT_TRUE(idx.empty() && verts.empty());
    // A two-point face and a line contribute no face.
    EXPECT_TRUE(obstacles.Find(obstacles.Add(Prism({{0, 0}, {1, 1}}, 0)))->BuildMesh(&idx, &verts));
    EXPECT_TRUE(obstacles.Find(obstacles.Add(Prism({{0, 0}, {1, 0}, {2, 0}}, 0)))->BuildMesh(&idx, &verts));
    EXPECT_TRUE(idx.empty() && verts.empty());
}

TEST(ObstacleTest, TheChunkLoadsOnceAndLeavesThePackfile) {
    std::vector<Vec3> ring = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    std::vector<MapObstacleData> records = {
        {5, 0xFF, {3, ring.data()}, {3, ring.data()}, u"a", 1},
        {5, 0, {3, ring.data()}, {3, ring.data()}, nullptr, 0},  // repeats 5
        {0, 0, {3, ring.data()}, {3, ring.data()}, nullptr, 0},  // gets a fresh token
    };
    MapObstaclesData root{{static_cast<uint32_t>(records.size()), records.data()}};
    const MapTest::Bytes file = MapTest::WriteMapFile(
        MapTest::FileType("rmap"), {{MAP_CHUNK_OBSTACLE, MAP_OBSTACLE_CHUNK_VERSION, Layout::MapObstacles, &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    const MapModuleInfo* info = ObstacleModuleInfo();
    IMapModule* module = info->create(nullptr, nullptr, pf);
    auto* obstacles = static_cast<CObstacleContext*>(static_cast<IObstacleContext*>(module));
    EXPECT_EQ(obstacles->GetCount(), 2u);
    ASSERT_TRUE(obstacles->Find(5));
    ObstacleRecord r;
    obstacles->Find(5)->GetRecord(&r);
    EXPECT_EQ(r.flags, 1u);  // only the walls bit is kept from the file
    EXPECT_EQ(r.topVertices.Count(), 3u);
    EXPECT_TRUE(obstacles->Find(1));
    EXPECT_LT(pf->GetChunkVersion(MAP_CHUNK_OBSTACLE), 0);
    info->destroy(module);
    pf->Release();
}

}  // namespace
}  // namespace NMap
