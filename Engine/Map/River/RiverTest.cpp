#include "Engine/Map/River/RiverContext.h"

#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/River/RiverTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace NMap;

namespace {

class RiverImport : public ::testing::Test {
protected:
    void SetUp() override { MapFileTableAcquire(); }
    void TearDown() override { MapFileTableRelease(); }

    bool Load(CRiverContext* context, const RiverTest::Bytes& bytes) {
        NPackFile::CPackFile* pack = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        EXPECT_TRUE(pack);
        const bool ok = context->LoadRivers(pack);
        pack->Release();
        return ok;
    }

    // One river along x: reaches of 1000 units at y = 0.
    static RiverTest::River Straight(uint64_t guid, uint32_t reaches, uint32_t firstId, float y = 0) {
        RiverTest::River river;
        river.guid = guid;
        for (uint32_t k = 0; k <= reaches; ++k)
            river.points.push_back({k * 1000.0f, y, 0});
        for (uint32_t k = 0; k < reaches; ++k) {
            RiverTest::Reach reach;
            reach.width = 60;
            reach.broadId = firstId + k;
            river.reaches.push_back(reach);
        }
        return river;
    }
};

const RectF MAP{-20000, -20000, 20000, 20000};

// Loads reaches of one width between the points (broad-phase ids from 1).
bool LoadPlain(CRiver* river, const std::vector<Vec3>& points, float width, std::vector<RiReach*>* table) {
    std::vector<MapRiverReachData> reaches(points.size() - 1);
    for (uint32_t k = 0; k < reaches.size(); ++k) {
        reaches[k].width = width;
        reaches[k].curveLength = 72;
        reaches[k].broadId = k + 1;
        reaches[k].fvf = 0x379;
    }
    table->assign(reaches.size() + 1, nullptr);
    MapRiverData data{};
    data.xTiling = 1;
    data.points = {static_cast<uint32_t>(points.size()), const_cast<Vec3*>(points.data())};
    data.reaches = {static_cast<uint32_t>(reaches.size()), reaches.data()};
    return river->Load(data, table);
}

}  // namespace

TEST(RiverDepth, BoundsSnapOutwardAndGrowByTwoCells) {
    CRiverDepthField field;
    field.SetBounds({0, 0, 5, 24, 24, 9});
    EXPECT_FLOAT_NEAR(field.Bounds().x0, -48);
    EXPECT_FLOAT_NEAR(field.Bounds().y0, -48);
    EXPECT_FLOAT_NEAR(field.Bounds().x1, 72);
    EXPECT_FLOAT_NEAR(field.Bounds().y1, 72);
    EXPECT_EQ(field.Columns(), 5u);
    EXPECT_EQ(field.Rows(), 5u);
    EXPECT_EQ(field.Grid().size(), 30u);
    // The same bounds keep the grid.
    field.GridForTest()[7] = 99;
    field.SetBounds({0, 0, 5, 24, 24, 9});
    EXPECT_EQ(field.Grid()[7], 99);
    field.SetBounds({1, 0, 5, 24, 24, 9});
    EXPECT_EQ(field.Grid()[7], 0);
    // A locked field is not cleared.
    field.SetLocked(true);
    EXPECT_FALSE(field.Clear());
    EXPECT_EQ(field.Grid().size(), 30u);
    field.SetLocked(false);
    EXPECT_TRUE(field.Clear());
    EXPECT_TRUE(field.Grid().empty());
    // Bounds of broken data (a reach 100 km across) make no field; before,
    // they made one of 17 million cells, and larger ones took minutes to smooth.
    field.SetBounds({0, 0, 0, 100000, 100000, 1});
    EXPECT_TRUE(field.Grid().empty());
    EXPECT_EQ(field.Columns(), 0u);
    field.Fill(RectF{-1e6f, -1e6f, 1e6f, 1e6f}, [](float, float) { return 0.0f; }, CRiverDepthTexture{});
    EXPECT_TRUE(field.Grid().empty());
}

TEST(RiverDepth, VertexAlphaByDepthBelowTheGround) {
    CRiverDepthField field;
    field.SetBounds({0, 0, 0, 24, 24, 0});
    struct Case {
        float z;
        uint8_t alpha;
    } cases[] = {{1, 0}, {0, 0}, {-9, 127}, {-18, 255}, {-40, 255}, {-0.0001f, 0}, {-0.02f, 0}, {-0.1f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(field.VertexAlpha({10, 10, c.z}), c.alpha) << c.z;
    // Far outside the grid the lookups clamp to its edge.
    EXPECT_EQ(field.VertexAlpha({1e9f, -1e9f, -18}), 255);
}

TEST(RiverDepth, SmoothWeighsTheNeighbourhoodWithinTheImage) {
    CRiverDepthField field;
    field.SetBounds({0, 0, 0, 24, 24, 0});  // 5 x 5, grid rows 0..5
    std::vector<uint8_t>& grid = field.GridForTest();
    grid[1 * 5 + 0] = 100;  // image row 1, column 0: a corner of the image
    grid[5 * 5 + 4] = 200;  // grid row 5 lies outside the image
    field.Smooth();
    EXPECT_EQ(grid[0], 41);            // 100 * 2 / 4.829
    EXPECT_EQ(grid[1], 15);            // 100 * 1 / 6.658 (edge: two rows, three columns)
    EXPECT_EQ(grid[1 * 5 + 0], 15);    // image row 2: 100 * 1 / 6.658
    EXPECT_EQ(grid[2 * 5 + 0], 0);
    EXPECT_EQ(grid[4 * 5 + 4], 0);     // rows 4 and 5 keep their bytes; row 5 never counts
    EXPECT_EQ(grid[5 * 5 + 4], 200);

    // A spike inside the image spreads by the weights of each side and corner,
    // down to the image's last row; grid row 0 lies outside the image.
    CRiverDepthField spiked;
    spiked.SetBounds({0, 0, 0, 24, 24, 0});
    std::vector<uint8_t>& g = spiked.GridForTest();
    g[3 * 5 + 2] = 255;
    g[0 * 5 + 2] = 200;
    spiked.Smooth();
    const std::vector<uint8_t> want = {
        0, 0,  0,  0,  0,  //
        0, 23, 27, 23, 0,  // 255 * 0.829 / 9.316, 255 / 9.316
        0, 27, 55, 27, 0,  // 255 * 2 / 9.316
        0, 32, 38, 32, 0,  // the image's bottom border: 255 * 0.829 / 6.658, 255 / 6.658
        0, 0,  0,  0,  0,  //
        0, 0,  0,  0,  0,
    };
    EXPECT_EQ(g, want);
}

TEST(RiverDepth, FillTakesTheShallowerGroundOutsideNothing) {
    CRiverDepthField field;
    CRiverDepthTexture texture;
    texture.Setup({0, 0, 0, 24, 24, 0}, RIVER_DEPTH_RANGE);
    field.SetBounds({0, 0, 0, 24, 24, 0});
    // Outside the map: nothing is written.
    field.Fill(RectF{1000, 1000, 2000, 2000}, [](float, float) { return 9.0f; }, texture);
    for (uint8_t b : field.Grid())
        EXPECT_EQ(b, 0);
    // Ground at 9 of a range 0..18: half way; the texture's 18 is deeper.
    field.Fill(MAP, [](float, float) { return 9.0f; }, texture);
    for (size_t i = 0; i + 5 < field.Grid().size() - 5; ++i)
        EXPECT_EQ(field.Grid()[i], 127) << i;
}

TEST(RiverDepth, FillCoversTheCellsTheMapsEdgeReaches) {
    // The field of (0, 0)-(24, 24) spans -48..72 in 5 by 5 cells. A map edge
    // just past a cell's lattice line reaches that cell; one a hair beyond
    // the line does not.
    // The ground is clamped into the field's depth range.
    struct Case {
        float mapX1, mapY1, ground;
        uint32_t column1, row0;  // the filled cells: columns below column1, rows row0..4
        uint8_t byte;
    } cases[] = {{0.5f, 48.5f, 9, 3, 1, 127}, {0.05f, 48.05f, 9, 2, 2, 127}, {0.1f, 72, 9, 2, 1, 127},
                 {72, 72, 9, 5, 1, 127},     {72, 72, 100, 5, 1, 255},    {72, 72, -5, 5, 1, 0}};
    CRiverDepthTexture deep;
    deep.Setup({0, 0, 0, 24, 24, 0}, 1000);
    for (const Case& c : cases) {
        CRiverDepthField field;
        field.SetBounds({0, 0, 0, 24, 24, 0});
        field.Fill(RectF{-1000, -1000, c.mapX1, c.mapY1}, [&c](float, float) { return c.ground; }, deep);
        CRiverDepthField expected;
        expected.SetBounds({0, 0, 0, 24, 24, 0});
        for (uint32_t row = c.row0; row <= 4; ++row)
            for (uint32_t column = 0; column < c.column1; ++column)
                expected.GridForTest()[row * 5 + column] = c.byte;
        expected.Smooth();
        EXPECT_EQ(field.Grid(), expected.Grid()) << c.mapX1 << ", " << c.mapY1 << ", " << c.ground;
    }
    // Ground on a filled cell: a vertex half the range above it is half opaque.
    CRiverDepthField field;
    field.SetBounds({0, 0, 0, 24, 24, 0});
    field.GridForTest()[2 * 5 + 2] = 255;  // ground at 18
    EXPECT_EQ(field.VertexAlpha({-48 + 2 * 24 + 1, 72 - 2 * 24 - 1, 9}), 127);
    // The bottom row of the grid lies at the field's lower edge.
    field.GridForTest()[5 * 5 + 0] = 255;
    EXPECT_EQ(field.VertexAlpha({-48, -48, 0}), 255);
    // A field too big to make is filled with nothing.
    CRiverDepthField huge;
    huge.SetBounds({0, 0, 0, 100000, 100000, 1});
    huge.Fill(RectF{-1e6f, -1e6f, 1e6f, 1e6f}, [](float, float) { return 0.0f; }, CRiverDepthTexture{});
    EXPECT_TRUE(huge.Grid().empty());
}

TEST(RiverReach, TessellationLodAndRay) {
    CRiver river(5);
    std::vector<RiReach*> table(4, nullptr);
    MapRiverReachData data{};
    data.width = 30;
    data.curveLength = 72;
    data.broadId = 2;
    data.fvf = 0x379;
    const Vec3 points[] = {{0, 0, 0}, {10, 0, 0}};
    MapRiverData riverData{};
    riverData.xTiling = 1;
    riverData.points = {2, const_cast<Vec3*>(points)};
    riverData.reaches = {1, &data};
    ASSERT_TRUE(river.Load(riverData, &table));
    RiReach* reach = river.Reach(0);
    EXPECT_EQ(table[2], reach);
    EXPECT_EQ(reach->Along(), 1u);
    EXPECT_EQ(reach->Across(), 2u);
    EXPECT_EQ(reach->Curve(), 6u);
    EXPECT_TRUE(reach->TextureMaps().empty());
    struct Case {
        float distance;
        uint32_t lod;
    } cases[] = {{0, 0}, {2400, 0}, {3000, 1}, {3395, 2}, {1e6f, 2}};
    for (const Case& c : cases) {
        reach->UpdateLod({-c.distance, 0, 0});
        EXPECT_EQ(reach->Lod(), c.lod) << c.distance;
    }
    // Straight down (z grows downwards) onto the water plane.
    float distance = 100;
    EXPECT_TRUE(reach->RayTest({5, 10, -50}, {0, 0, 1}, &distance));
    EXPECT_FLOAT_NEAR(distance, 50);
    distance = 100;
    EXPECT_FALSE(reach->RayTest({5, 16, -50}, {0, 0, 1}, &distance));  // beyond half the width
    EXPECT_FALSE(reach->RayTest({5, 0, -150}, {0, 0, 1}, &distance));  // farther than allowed
    EXPECT_FLOAT_NEAR(distance, 100);
}

// Rays between a reach's end and the next one's start: the rectangles leave
// a wedge on the outer side of the bend, which the joint triangle fills; the
// last reach has none.
TEST(RiverReach, RaysMeetTheJointOnTheOuterSideOfTheBend) {
    CRiver river(6);
    std::vector<RiReach*> table;
    // Along +x, then a left turn along +y: the outer side is y < 0.
    ASSERT_TRUE(LoadPlain(&river, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}}, 30, &table));
    struct Case {
        uint32_t reach;
        float x, y;
        bool hit;
    } cases[] = {
        {0, 105, -5, true},    // inside the wedge (100, 0), (100, -15), (115, 0)
        {0, 114, -0.5f, true},
        {0, 100.5f, -14, true},
        {0, 109, -9, false},   // past the wedge's long edge
        {0, 105, 5, false},    // the inner side belongs to no reach of this one
        {0, 105, -16, false},  // beyond this reach's width
        {1, 105, 105, false},  // the last reach has no joint
        {1, 95, 105, false},
        {1, 105, 95, true},    // its own rectangle
        {0, 105, 0, true},     // the wedge's edges count: along the next reach's start
        {0, 107.5f, -7.5f, true},  // and its long edge
        {1, 100, 0, true},     // the last reach's own rectangle, edges included
        {1, 100, 0.5f, true},
        {1, 100, 100, true},
        {1, 115, 50, true},
        {1, 85, 50, true},
        {1, 112, 50, true},
        {1, 115.5f, 50, false},
        {1, 100, -0.5f, false},
        {1, 100, 100.5f, false},
    };
    for (const Case& c : cases) {
        float distance = 1000;
        EXPECT_EQ(river.Reach(c.reach)->RayTest({c.x, c.y, -50}, {0, 0, 1}, &distance), c.hit)
            << c.reach << " " << c.x << " " << c.y;
        EXPECT_FLOAT_NEAR(distance, c.hit ? 50.0f : 1000.0f);
    }
    // Turning right the wedge lies on the other side; at 45 degrees it is
    // (100, 0), (100, 15), (110.6, 10.6); straight on there is none.
    struct Turn {
        Vec3 next;
        float x, y;
        bool hit;
    } turns[] = {
        {{100, -100, 0}, 105, 5, true},  {{100, -100, 0}, 105, -5, false}, {{100, -100, 0}, 109, 9, false},
        {{200, -100, 0}, 103, 8, true},  {{200, -100, 0}, 103, -8, false}, {{200, 0, 0}, 105, 5, false},
        {{200, 0, 0}, 105, -5, false},
    };
    for (const Turn& t : turns) {
        CRiver turned(7);
        ASSERT_TRUE(LoadPlain(&turned, {{0, 0, 0}, {100, 0, 0}, t.next}, 30, &table));
        float distance = 1000;
        EXPECT_EQ(turned.Reach(0)->RayTest({t.x, t.y, -50}, {0, 0, 1}, &distance), t.hit)
            << t.next.x << " " << t.next.y << ": " << t.x << " " << t.y;
    }
}

// A level that changes marks the reach for new indices; the same level, or a
// viewer that is not a number, does not.
TEST(RiverReach, ALevelChangeMarksTheReach) {
    CRiver river(5);
    std::vector<RiReach*> table;
    ASSERT_TRUE(LoadPlain(&river, {{0, 0, 0}, {10, 0, 0}}, 30, &table));
    RiReach* reach = river.Reach(0);
    reach->UpdateLod({-2400, 0, 0});
    EXPECT_FALSE(reach->Flags() & RIVER_REACH_LOD_CHANGED);
    reach->UpdateLod({std::nanf(""), 0, 0});
    EXPECT_EQ(reach->Lod(), 0u);
    EXPECT_FALSE(reach->Flags() & RIVER_REACH_LOD_CHANGED);
    reach->UpdateLod({-3000, 0, 0});
    EXPECT_EQ(reach->Lod(), 1u);
    EXPECT_TRUE(reach->Flags() & RIVER_REACH_LOD_CHANGED);
}

TEST_F(RiverImport, MissingChunkGivesEmptyBroadphase) {
    CRiverContext context(nullptr);
    EXPECT_TRUE(context.LoadRivers(nullptr));
    EXPECT_TRUE(context.Broadphase());
    EXPECT_EQ(context.RiverCount(), 0u);
    EXPECT_FLOAT_NEAR(context.ViewDistance(), RIVER_VIEW_DISTANCE_NEAR);
    EXPECT_FALSE(context.FindRiver(1));
    EXPECT_EQ(PackDefSize(Layout::PackMapRiversV2, PACK_FILE_POINTER_BYTES), 24u);
    EXPECT_EQ(PackDefSize(Layout::PackMapRiverV2, PACK_FILE_POINTER_BYTES), 32u);
    EXPECT_EQ(PackDefSize(Layout::PackMapRiverReachV2, PACK_FILE_POINTER_BYTES), 40u);
    EXPECT_EQ(PackDefSize(Layout::PackMapRiverMaterialV1, PACK_FILE_POINTER_BYTES), 36u);
    EXPECT_EQ(PackDefSize(Layout::PackMapRiverTextureMapV1, PACK_FILE_POINTER_BYTES), 17u);
    EXPECT_EQ(PackDefSize(Layout::PackMapRiversV2, PACK_MEM_POINTER_BYTES), sizeof(MapRiversData));
    EXPECT_EQ(MAP_CHUNK_RIVER, 0x65766972u);  // 72 69 76 65
}

TEST_F(RiverImport, ReachesTakeTheirMaterialsAndFormats) {
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Straight(7, 3, 1));
    RiverTest::Reach& first = b.rivers[0].reaches[0];
    first.fvf = 0;
    RiverTest::Material one;
    one.file = u"River/one.amat";
    one.textures = {u"River/a.dds"};
    one.maps = {{2, 3, 4, 5, 1}};
    RiverTest::Material two;
    two.file = u"River/two.amat";
    two.textures = {u"River/b.dds", u"River/c.dds"};
    two.tokens = {0x1234};
    two.values = {{{1, 2, 3, 4}}};
    two.maps = {{6, 7, 8, 9, 0}};
    first.materials = {one, two};
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    CRiver* river = context.FindRiver(7);
    ASSERT_TRUE(river);
    ASSERT_EQ(river->ReachCount(), 3u);
    const RiReach* reach = river->Reach(0);
    EXPECT_EQ(reach->Fvf(), RIVER_FVF_PENDING);
    EXPECT_FALSE(reach->Flags() & RIVER_REACH_FVF_KNOWN);
    EXPECT_EQ(reach->Material().materialFile, u"River/two.amat");
    ASSERT_EQ(reach->Material().textureFiles.size(), 2u);
    EXPECT_EQ(reach->Material().textureFiles[1], u"River/c.dds");
    ASSERT_EQ(reach->Material().constantValues.size(), 1u);
    EXPECT_FLOAT_NEAR(reach->Material().constantValues[0][3], 4);
    ASSERT_EQ(reach->TextureMaps().size(), 2u);
    // Kept as (scale, speedY, speedX, tiling, uvIndex).
    EXPECT_FLOAT_NEAR(reach->TextureMaps()[0].speedY, 4);
    EXPECT_FLOAT_NEAR(reach->TextureMaps()[0].speedX, 3);
    EXPECT_EQ(reach->TextureMaps()[0].uvIndex, 1);
    EXPECT_FLOAT_NEAR(reach->TextureMaps()[1].scale, 6);
    EXPECT_EQ(river->Reach(1)->Fvf(), 0x379u);
    EXPECT_TRUE(river->Reach(1)->Flags() & RIVER_REACH_FVF_KNOWN);
    EXPECT_TRUE(river->Reach(1)->TextureMaps().empty());
    EXPECT_EQ(context.ReachTable().size(), 4u);
    EXPECT_EQ(context.ReachTable()[3], river->Reach(2));
}

TEST_F(RiverImport, BrokenChunksAreRejectedWhole) {
    struct Case {
        const char* what;
        void (*edit)(RiverTest::CRiverChunkBuilder*);
    } cases[] = {
        {"id beyond the table", [](RiverTest::CRiverChunkBuilder* b) { b->nextBroadId = 2; }},
        {"duplicate guid", [](RiverTest::CRiverChunkBuilder* b) { b->rivers[1].guid = b->rivers[0].guid; }},
        {"shared id", [](RiverTest::CRiverChunkBuilder* b) { b->rivers[1].reaches[0].broadId = 1; }},
        {"unequal constants",
         [](RiverTest::CRiverChunkBuilder* b) {
             RiverTest::Material m;
             m.tokens = {1, 2};
             m.values = {{{0, 0, 0, 0}}};
             b->rivers[1].reaches[0].materials = {m};
         }},
        {"too few points", [](RiverTest::CRiverChunkBuilder* b) { b->rivers[1].points.resize(1); }},
    };
    for (const Case& c : cases) {
        RiverTest::CRiverChunkBuilder b;
        b.rivers.push_back(Straight(1, 1, 1));
        b.rivers.push_back(Straight(2, 1, 2, 500));
        c.edit(&b);
        CRiverContext context(nullptr);
        EXPECT_FALSE(Load(&context, b.Write())) << c.what;
        EXPECT_EQ(context.RiverCount(), 0u) << c.what;
        EXPECT_TRUE(context.Broadphase()) << c.what;
        float distance = 1000;
        EXPECT_FALSE(context.RayCast({500, 0, -10}, {0, 0, 1}, MAP, &distance)) << c.what;
    }
}

TEST_F(RiverImport, QueriesFindTheReachesNearTheViewer) {
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Straight(1, 2, 1));
    b.rivers.push_back(Straight(2, 1, 3, 9000));
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    ASSERT_EQ(context.RiverCount(), 2u);
    EXPECT_FALSE(context.Update(0.1f, {500, 0, 0}, MAP, 2000));
    ASSERT_EQ(context.InView().size(), 2u);
    EXPECT_TRUE(context.InView()[0]->Flags() & RIVER_REACH_IN_VIEW);
    // A small move keeps the query; the far river is not in view.
    context.Update(0.1f, {600, 0, 0}, MAP, 2000);
    EXPECT_EQ(context.InView().size(), 2u);
    // A move into the other river's reach renews it.
    context.Update(0.1f, {500, 9000, 0}, MAP, 2000);
    ASSERT_EQ(context.InView().size(), 1u);
    EXPECT_EQ(context.InView()[0], context.FindRiver(2)->Reach(0));
    EXPECT_FALSE(context.FindRiver(1)->Reach(0)->Flags() & RIVER_REACH_IN_VIEW);
    // They left while building: they wait for their builds to end.
    EXPECT_EQ(context.WaitingForRelease().size(), 2u);
    // Beyond the margin nothing changes.
    context.Update(0.1f, {500, 40000, 0}, MAP, 2000);
    EXPECT_EQ(context.InView().size(), 1u);
    EXPECT_EQ(context.WaitingForRelease().size(), 2u);
    // Frames in real time: the jobs may run on workers.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!context.WaitingForRelease().empty() && std::chrono::steady_clock::now() < end) {
        context.Update(0.1f, {500, 9000, 0}, MAP, 2000);
        ThreadSleep(1);
    }
    EXPECT_TRUE(context.WaitingForRelease().empty());
    EXPECT_FALSE(context.FindRiver(1)->Reach(0)->Model());
}

TEST_F(RiverImport, TheViewerCountsUpToTheMarginAndTheQueryMovesBeyondTheThreshold) {
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Straight(1, 2, 1));
    const RiverTest::Bytes bytes = b.Write();
    // The map's bounds grown by 15360: from -35360 (inside) to 35360 (outside).
    struct Edge {
        Vec3 viewer;
        size_t inView;  // 0: the query moved there; 2: the frame was skipped
    } edges[] = {
        {{-35360, 0, 0}, 0}, {{35360, 0, 0}, 2}, {{500, -35360, 0}, 0}, {{500, 35360, 0}, 2},
    };
    for (const Edge& e : edges) {
        CRiverContext context(nullptr);
        ASSERT_TRUE(Load(&context, bytes));
        context.Update(0.1f, {500, 0, 0}, MAP, 2000);
        ASSERT_EQ(context.InView().size(), 2u);
        EXPECT_FALSE(context.Update(0.1f, e.viewer, MAP, 2000)) << e.viewer.x << " " << e.viewer.y;
        EXPECT_EQ(context.InView().size(), e.inView) << e.viewer.x << " " << e.viewer.y;
    }
    // The first reach's box starts at x = -30; a query from x = -2100 with
    // radius 2000 misses it. A move or a radius change of 111 keeps the old
    // query, 112 renews it.
    struct Move {
        float x;
        float radius;
        size_t inView;
    } moves[] = {{-1989, 2000, 0}, {-1988, 2000, 1}, {-2100, 2111, 0}, {-2100, 2112, 1}};
    for (const Move& m : moves) {
        CRiverContext context(nullptr);
        ASSERT_TRUE(Load(&context, bytes));
        context.Update(0.1f, {-2100, 0, 0}, MAP, 2000);
        ASSERT_EQ(context.InView().size(), 0u);
        context.Update(0.1f, {m.x, 0, 0}, MAP, m.radius);
        EXPECT_EQ(context.InView().size(), m.inView) << m.x << " " << m.radius;
    }
}

TEST_F(RiverImport, RayCastSearchesOnlyNearTheOrigin) {
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Straight(1, 1, 1));
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    float distance = 1e6f;
    // From 7000 units away the reach lies outside the 6144-unit window.
    const Vec3 dir{-7000 / std::sqrt(7000.0f * 7000 + 100 * 100), 0, 100 / std::sqrt(7000.0f * 7000 + 100 * 100)};
    EXPECT_FALSE(context.RayCast({7500, 0, -100}, dir, MAP, &distance));
    EXPECT_FLOAT_NEAR(distance, 1e6f);
    EXPECT_TRUE(context.RayCast({500, 10, -40}, {0, 0, 1}, MAP, &distance));
    EXPECT_FLOAT_NEAR(distance, 40);
    // An origin outside the map gives an empty window.
    EXPECT_FALSE(context.RayCast({500, 30000, -40}, {0, 0, 1}, MAP, &distance));
}

TEST(RiverReach, FormatFromMaterialBytes) {
    struct Case {
        uint8_t flags, sets;
        uint32_t fvf;
    } cases[] = {
        {0, 0, 0x101}, {0x2, 1, 0x311}, {0x40, 2, 0x709}, {0x8, 0, 0x161}, {0x4A, 9, 0xFF79},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RiverFvfFromMaterialBytes(c.flags, c.sets), c.fvf) << int(c.flags) << " " << int(c.sets);
}

TEST_F(RiverImport, ReachUvRunsTheTilingAlongTheRiver) {
    RiverTest::CRiverChunkBuilder b;
    b.rivers.push_back(Straight(1, 3, 1));
    RiverTest::Material m;
    m.maps = {{1, 0, 0, 2, 0}, {1, 0, 0, 3, 1}};
    b.rivers[0].reaches[0].materials = {m};
    b.rivers[0].reaches[1].materials = {m};
    b.rivers[0].reaches[1].width = 120;
    CRiverContext context(nullptr);
    ASSERT_TRUE(Load(&context, b.Write()));
    const CRiver* river = context.FindRiver(1);
    ASSERT_TRUE(river);
    EXPECT_FLOAT_NEAR(river->WidestReach(), 120);
    const RiverReachUv uv = river->ReachUv(2, 3, 60);
    ASSERT_EQ(uv.start.size(), 3u);
    EXPECT_FLOAT_NEAR(uv.start[0], 4);  // 2 + 2
    EXPECT_FLOAT_NEAR(uv.start[1], 6);  // 3 + 3
    EXPECT_FLOAT_NEAR(uv.start[2], 1);  // the first reach adds 1 without the map
    EXPECT_FLOAT_NEAR(uv.acrossScale, 0.5f);
    EXPECT_FLOAT_NEAR(uv.acrossOffset, 0.25f);
    // The second reach starts after the first alone; the first at 0.
    const RiverReachUv second = river->ReachUv(1, 3, 60);
    EXPECT_FLOAT_NEAR(second.start[0], 2);
    EXPECT_FLOAT_NEAR(second.start[1], 3);
    EXPECT_FLOAT_NEAR(second.start[2], 1);
    for (float start : river->ReachUv(0, 3, 60).start)
        EXPECT_FLOAT_NEAR(start, 0);
}

// Across scale and offset by the widest reach; reaches of no width give
// none rather than a division by zero.
TEST(RiverReach, AcrossScaleFollowsTheWidestReach) {
    struct Case {
        float width;
        float scale;
    } cases[] = {{1, 1}, {0, 0}, {60, 1}};
    for (const Case& c : cases) {
        CRiver river(5);
        std::vector<RiReach*> table;
        ASSERT_TRUE(LoadPlain(&river, {{0, 0, 0}, {100, 0, 0}}, c.width, &table));
        const RiverReachUv uv = river.ReachUv(0, 1, c.width);
        EXPECT_FLOAT_NEAR(uv.acrossScale, c.scale) << c.width;
        EXPECT_FLOAT_NEAR(uv.acrossOffset, 0) << c.width;
    }
}
