/*
 * Checks how the obstacle context hands out tokens, builds wall and face meshes, and loads its
 * chunk. Most tests make a record with Prism, add it, find it again by the returned token and
 * inspect the lists filled by BuildMesh. Area2 gives the winding of a built triangle, so the tests
 * can tell a reversed face from a merely reordered one. The last test goes through the module's
 * create function with a packfile written in memory, checking both what is loaded and that the
 * chunk is gone afterwards.
 */
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Obstacle/MapObstacle.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace NMap {
namespace {

// Both rings come from the same outline in the same order, bottom at z 0 and top at z -10, so any
// difference in winding between the faces comes from BuildMesh.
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

// Counter-clockwise, with a doubled signed area of 200.
const std::vector<Vec2> SQUARE = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Cross product of two edges, positive for a counter-clockwise triangle, the same sign rule as the
// ring area in the context. For (0,0), (10,0), (10,10) it is 10 * 10 - 0 * 10 = 100.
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
    // The refused record leaves the count alone: five calls, four obstacles.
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
    // Bit 0x20 lies just outside the flag mask; it must be gone when the record is read back
    // below.
    const uint32_t walls = obstacles.Add(Prism(SQUARE, OBSTACLE_FLAG_WALLS | 0x20));
    std::vector<uint16_t> idx;
    std::vector<Vec3> verts;
    ASSERT_TRUE(obstacles.Find(walls)->BuildMesh(&idx, &verts));
    EXPECT_EQ(verts.size(), 8u);
    ASSERT_EQ(idx.size(), 18u);  // 6 triangles: three walls, the ring left open
    EXPECT_EQ(idx, (std::vector<uint16_t>{0, 1, 3, 3, 2, 0, 2, 3, 5, 5, 4, 2, 4, 5, 7, 7, 6, 4}));
    // Vertex 2k is top k, 2k + 1 bottom k.
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_NEAR(verts[2 * k].x, SQUARE[k].x);
        EXPECT_FLOAT_NEAR(verts[2 * k].y, SQUARE[k].y);
        EXPECT_FLOAT_NEAR(verts[2 * k].z, -10.0f);
        EXPECT_FLOAT_NEAR(verts[2 * k + 1].x, SQUARE[k].x);
        EXPECT_FLOAT_NEAR(verts[2 * k + 1].z, 0.0f);
    }
    ObstacleRecord back;
    obstacles.Find(walls)->GetRecord(&back);
    EXPECT_EQ(back.flags, OBSTACLE_FLAG_WALLS);

    const uint32_t faces = obstacles.Add(Prism(SQUARE, 0));
    // BuildMesh appends, so the lists are emptied before each reuse.
    idx.clear();
    verts.clear();
    ASSERT_TRUE(obstacles.Find(faces)->BuildMesh(&idx, &verts));
    // Two faces of two triangles with three unshared corners each: 2 * 2 * 3 = 12.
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

// Each face indexes its own corners only, the top facing the ring's way and
// the bottom the other, for rings of either turn and of an area below 1.
TEST(ObstacleTest, EachFaceIndexesItsOwnCorners) {
    // The doubled area is 0.25, which would be lost if the turn were measured in whole numbers.
    const std::vector<Vec2> tiny = {{0, 0}, {0.5f, 0}, {0, 0.5f}};
    const struct {
        const char* what;
        std::vector<Vec2> ring;
        double turn;
    } cases[] = {
        {"square", SQUARE, 1},
        {"square, clockwise", {SQUARE.rbegin(), SQUARE.rend()}, -1},
        {"small triangle", tiny, 1},
        {"small triangle, clockwise", {tiny.rbegin(), tiny.rend()}, -1},
    };
    for (const auto& c : cases) {
        CObstacleContext obstacles;
        std::vector<uint16_t> idx;
        std::vector<Vec3> verts;
        ASSERT_TRUE(obstacles.Find(obstacles.Add(Prism(c.ring, 0)))->BuildMesh(&idx, &verts)) << c.what;
        // A ring of n vertices is cut into n - 2 triangles: six indices a face for the square,
        // three for the triangle.
        const size_t a = 3 * (c.ring.size() - 2);
        ASSERT_EQ(idx.size(), 2 * a) << c.what;
        ASSERT_EQ(verts.size(), 2 * a) << c.what;
        std::vector<uint16_t> top(idx.begin(), idx.begin() + a), bottom(idx.begin() + a, idx.end());
        // Once sorted, a face's indices must be an unbroken run, 0 to a - 1 for the top and a to
        // 2a - 1 for the bottom; a wrong base or a repeated corner would show as a gap.
        std::sort(top.begin(), top.end());
        std::sort(bottom.begin(), bottom.end());
        for (size_t i = 0; i < a; ++i) {
            EXPECT_EQ(top[i], i) << c.what;
            EXPECT_EQ(bottom[i], a + i) << c.what;
        }
        for (size_t i = 0; i < a; i += 3) {
            // Multiplying by the turn lets one pair of checks serve both directions.
            EXPECT_GT(Area2(verts, &idx[i]) * c.turn, 0) << c.what;
            EXPECT_LT(Area2(verts, &idx[a + i]) * c.turn, 0) << c.what;
        }
    }
}

// Walls take two vertices a ring position: a ring of more than 32768 would
// need indices past 16 bits and builds nothing.
TEST(ObstacleTest, WallsStopAtSixteenBitIndices) {
    // The last ring length that fits and the first that does not: 65536 vertices against 65538.
    for (const uint32_t n : {32768u, 32769u}) {
        std::vector<Vec2> ring(n);
        // The points lie on one line, which is no obstacle to walls, as they are not triangulated.
        for (uint32_t i = 0; i < n; ++i)
            ring[i] = {static_cast<float>(i), 0};
        CObstacleContext obstacles;
        std::vector<uint16_t> idx;
        std::vector<Vec3> verts;
        const bool built = obstacles.Find(obstacles.Add(Prism(ring, OBSTACLE_FLAG_WALLS)))->BuildMesh(&idx, &verts);
        EXPECT_EQ(built, n == 32768u) << n;
        EXPECT_EQ(verts.size(), built ? 2u * n : 0u) << n;
        // An open strip has n - 1 wall sections of six indices: 6 * 32767 = 196602.
        EXPECT_EQ(idx.size(), built ? 6u * (n - 1) : 0u) << n;
        if (built) {
            EXPECT_EQ(*std::max_element(idx.begin(), idx.end()), 65535u);
        }
    }
}

TEST(ObstacleTest, AConcaveCapStaysInsideItsOutline) {
    // An L: clipping the reflex corner would cover the missing quarter.
    CObstacleContext obstacles;
    // Six corners give four triangles a cap, so 12 indices for the top and 24 in all.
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
    // The 10 by 10 square less its missing 6 by 6 corner: 100 - 36 = 64. A triangle outside the
    // outline would make the sum larger.
    EXPECT_FLOAT_NEAR(top, 64.0);
}

TEST(ObstacleTest, BadRingsBuildNothing) {
    CObstacleContext obstacles;
    ObstacleRecord uneven = Prism(SQUARE, 0);
    // Four bottom vertices against three top ones.
    uneven.topVertices.SetCount(3);
    std::vector<uint16_t> idx;
    std::vector<Vec3> verts;
    EXPECT_FALSE(obstacles.Find(obstacles.Add(uneven))->BuildMesh(&idx, &verts));
    EXPECT_TRUE(idx.empty() && verts.empty());
    // A two-point face and a line contribute no face.
    EXPECT_TRUE(obstacles.Find(obstacles.Add(Prism({{0, 0}, {1, 1}}, 0)))->BuildMesh(&idx, &verts));
    // Three points pass the count check but enclose no area. BuildMesh still reports success,
    // since the rings match in length.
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
    // The root points at the records, and those at the ring, so all three must stay alive until
    // the file is written.
    MapObstaclesData root{{static_cast<uint32_t>(records.size()), records.data()}};
    const MapTest::Bytes file = MapTest::WriteMapFile(
        MapTest::FileType("rmap"), {{MAP_CHUNK_OBSTACLE, MAP_OBSTACLE_CHUNK_VERSION, Layout::MapObstacles, &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    const MapModuleInfo* info = ObstacleModuleInfo();
    // The map and the parameters can be null because the create function ignores them; it loads
    // the chunk before returning.
    IMapModule* module = info->create(nullptr, nullptr, pf);
    auto* obstacles = static_cast<CObstacleContext*>(static_cast<IObstacleContext*>(module));
    EXPECT_EQ(obstacles->GetCount(), 2u);
    ASSERT_TRUE(obstacles->Find(5));
    ObstacleRecord r;
    obstacles->Find(5)->GetRecord(&r);
    EXPECT_EQ(r.flags, 1u);  // only the walls bit is kept from the file
    EXPECT_EQ(r.topVertices.Count(), 3u);
    // The counter starts at 0, which is not a valid token, so the first fresh one is 1.
    EXPECT_TRUE(obstacles->Find(1));
    // A negative version shows that loading removed the chunk.
    EXPECT_LT(pf->GetChunkVersion(MAP_CHUNK_OBSTACLE), 0);
    info->destroy(module);
    pf->Release();
}

}  // namespace
}  // namespace NMap
